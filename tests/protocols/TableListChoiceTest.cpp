// The list cells of the protocol table windows as a user ends a choice: a
// choice made in the open list and cancelled with Escape leaves the cell
// and what the window derives from it (a length, an editable Index cell, a
// field and position, a topic's index) as they were; Enter takes both.
#include "protocols/ethernet/TableWindowTest.h"

#include "grid/control/ExGridListPick.h"
#include "protocols/ethernet/UBACnetSlaveSetAccess.h"
#include "protocols/ethernet/USetAccess.h"
#include "protocols/fieldbus/UEtherCATSlave.h"
#include "protocols/fieldbus/UNMEA_0183_Set_Access.h"
#include "protocols/fieldbus/UNMEA_0183_Set_Access2.h"

#include <functional>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace table_list_choice_test {

namespace {

using TProbe = std::function<QString(TExStringGrid*)>;

QString Editable(TExStringGrid* Grid, Integer ACol)
{
    return Grid->ReadOnly(ACol, 1) ? QStringLiteral("read-only") : QStringLiteral("editable");
}

struct TCase {
    const char* Window;
    std::function<TTable_Form*()> Form;
    Integer Table;
    Integer Col; // real column of the list
    const char* Pick;
    TProbe Derived;    // what the window derives from the list cell of row 1
    const char* Taken; // Derived after Enter
};

class TableListChoiceTest : public TableWindowTest {
protected:
    void TearDown() override
    {
        for (TTable_Form* Form : Shown)
            Form->Hide();
        SL_Copy_Row.Clear();
        Copy_Row_CheckBox.clear();
        TableWindowTest::TearDown();
    }
    // Form shown with the page of its table Table active; its grid.
    TExStringGrid* Show(TTable_Form* Form, Integer Table)
    {
        Form->Show();
        Shown.push_back(Form);
        QApplication::processEvents();
        Form->PageControl1->SetActivePage(Form->Table(Table).Sheet);
        QApplication::processEvents();
        return Form->Table(Table).Any_Grid;
    }

    std::vector<TTable_Form*> Shown;
};

} // namespace

TEST_F(TableListChoiceTest, AChoiceReachesTheDerivedDataOnlyWhenTheCellTakesIt)
{
    using namespace Qt::Literals::StringLiterals;
    const TCase Cases[] = {
        {"BACnet write type",
         [] { return FBACnetSlaveSetAccess; },
         1,
         1,
         "Large Analog Value",
         [](TExStringGrid* G) { return G->Cells(5, 1); },
         "8"},
        {"EtherCAT type",
         [] { return FEtherCATSlave; },
         1,
         2,
         "Array",
         [](TExStringGrid* G) { return G->Cells(3, 1) + u' ' + Editable(G, 3); },
         "10 editable"},
        {"NMEA 0183 listener sentence",
         [] { return FNMEA_0183_Set_Access; },
         0,
         TFNMEA_0183_Set_Access::Col_Sentence,
         "XDR",
         [](TExStringGrid* G) { return Editable(G, TFNMEA_0183_Set_Access::Col_Index); },
         "editable"},
        {"NMEA 0183 step sentence",
         [] { return FNMEA_0183_Set_Access2; },
         0,
         TFNMEA_0183_Set_Access2::Col_Sentence,
         "XDR",
         [](TExStringGrid* G) {
             return G->Cells(TFNMEA_0183_Set_Access2::Col_DataField, 1) + u' '
                    + Editable(G, TFNMEA_0183_Set_Access2::Col_Index);
         },
         "Transducer Type editable"},
        {"Modbus read topic",
         [] { return FSetAccess; },
         0,
         TFSetAccess::Read_Topic,
         "plant/b",
         [](TExStringGrid*) { return QString::number(FSetAccess->ComboItem_Topic[0]); },
         "1"},
    };
    for (const TCase& C : Cases) {
        for (const Qt::Key Ending : {Qt::Key_Escape, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(C.Window) + (Ending == Qt::Key_Escape ? " Escape" : " Enter"));
            TTable_Form* Form = C.Form();
            ASSERT_NE(nullptr, Form);
            TExStringGrid* Grid = Show(Form, C.Table);
            // The topic column is hidden, its list empty: shown and given
            // two topics here.
            if (Form == FSetAccess) {
                TExColumnGrid* Read = FSetAccess->ECG_Modbus_Read;
                Read->UnHideColumn(C.Col);
                TStrings* Topics = Read->Columns()->Items(C.Col)->ComboItems();
                Topics->Clear();
                Topics->Add(u"plant/a"_s);
                Topics->Add(u"plant/b"_s);
            }
            const String Cell = Grid->Cells(C.Col, 1);
            const QString Before = C.Derived(Grid);
            ASSERT_NO_FATAL_FAILURE(PickInList(Grid, C.Col, 1, QLatin1String(C.Pick)));
            QTest::keyClick(QApplication::focusWidget(), Ending);
            QApplication::processEvents();
            if (Ending == Qt::Key_Escape) {
                EXPECT_EQ(Cell, Grid->Cells(C.Col, 1));
                EXPECT_EQ(Before, C.Derived(Grid));
            } else {
                EXPECT_EQ(QLatin1String(C.Pick), Grid->Cells(C.Col, 1));
                EXPECT_EQ(QLatin1String(C.Taken), C.Derived(Grid));
            }
            Form->Hide();
            QApplication::processEvents();
        }
    }
}

} // namespace table_list_choice_test
