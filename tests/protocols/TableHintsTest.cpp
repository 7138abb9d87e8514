// The header hints of every table window: pointing at a column header shows
// that column's entry of the table's hint list, also right of the hidden
// columns the windows keep.
#include "ethernet/TableWindowTest.h"
#include "protocols/UTable_Windows.h"

#include "rtl/Controls.h"

#include <QApplication>

namespace {

class TableHintsTest : public TableWindowTest {
protected:
    // The hint the grid builds with the pointer in the middle of cell (ACol, 0).
    static String Header_Hint(TExStringGrid* Grid, Integer ACol)
    {
        const TRect Shown = Grid->CellRect(ACol, 0);
        if (Shown.Right <= Shown.Left || Shown.Right > Grid->ClientWidth())
            Grid->SetLeftCol(ACol);
        const TRect R = Grid->CellRect(ACol, 0);
        THintInfo Info;
        Info.HintControl = Grid;
        Info.CursorPos = TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
        Info.HintStr = QStringLiteral("own");
        Grid->Perform(CM_HINTSHOW, 0, LPARAM(&Info));
        return Info.HintStr;
    }
};

} // namespace

TEST_F(TableHintsTest, EveryHeaderHintNamesItsOwnColumn)
{
    Integer Right_Of_Hidden = 0;
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        TTable_Form* Window = Kind.Make(Owner.get());
        Window->DoCreate();
        OnModal(Window, [&] {
            for (Integer I = 0; I < Window->Table_Count(); ++I) {
                TTable_Form::TTable& T = Window->Table(I);
                TExStringGrid* Grid = T.Any_Grid;
                // Grids that show no hints are left out: nothing points there.
                if (!Grid->ShowHint() || T.Hints->Count() == 0)
                    continue;
                Window->PageControl1->SetActivePage(T.Sheet);
                QApplication::processEvents();
                bool Hidden_Before = false;
                for (Integer C = 1; C < Grid->ColCount(); ++C) {
                    const Integer Real = Grid->RealColIndex(C);
                    Hidden_Before = Hidden_Before || Real != C;
                    if (Real - 1 >= T.Hints->Count())
                        continue;
                    SCOPED_TRACE(QStringLiteral("%1 table %2 column %3 (real %4)")
                                     .arg(QLatin1String(Kind.Name))
                                     .arg(I)
                                     .arg(C)
                                     .arg(Real)
                                     .toStdString());
                    EXPECT_EQ(T.Hints->Strings(Real - 1), Header_Hint(Grid, C));
                    Right_Of_Hidden += Hidden_Before ? 1 : 0;
                }
            }
        });
        Window->ShowModal();
    }
    // The windows hide columns: some of the headers checked stand right of one.
    EXPECT_GT(Right_Of_Hidden, 0);
}
