// Dragging cells out of the string grid: the drag start of the mouse
// movement and what a move does to the source, with the drag loop replaced
// by one that answers as a drop target elsewhere would.
#include "ExGridMouse.h"
#include "ExGridOnForm.h"

#include "grid/control/ExGrid_Settings.h"
#include "rtl/ActiveX.h"
#include "rtl/StdCtrls.h"

#include <QMimeData>
#include <QStringList>

namespace {

// Exposes the grid's FGridState so a test can check which state a refused drag leaves the grid in.
class TDragGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    using TCustomGrid::FGridState;
};

// Sets up 4 columns and 5 rows. The texts a, b, c and d fill the selected block from (1, 1) to (2,
// 2), and e sits at (1, 3), just outside it. Every drag runs through the replacement loop set
// here.
struct TDragOutForm : TGridOnForm<TDragGrid> {
    TDragOutForm()
    {
        Grid->SetColCount(4);
        Grid->SetRowCount(5);
        Grid->SetCells(1, 1, QStringLiteral("a"));
        Grid->SetCells(2, 1, QStringLiteral("b"));
        Grid->SetCells(1, 2, QStringLiteral("c"));
        Grid->SetCells(2, 2, QStringLiteral("d"));
        Grid->SetCells(1, 3, QStringLiteral("e"));
        Grid->DragDropSettings()->SetOleDropSource(true);
        Grid->DragDropSettings()->SetShowCells(false);
        // The effect is logged as a number, so "stop 1" means a copy and "stop 2" a move (the COM
        // DROPEFFECT values).
        Grid->OnOleDragStop = [this](TObject*, Integer Effect) { Log << QStringLiteral("stop %1").arg(Effect); };
        // Stands in for the drop target. It logs the dragged text, asks the source once whether to
        // go on, and sets the effect to Answer. DROPEFFECT_NONE returns a cancel and any other
        // answer returns a drop, so a cancelled drag logs no "stop" line.
        SetDragLoop([this](IDataObject* Data, IDropSource* Source, DWORD, DWORD& Effect) {
            const auto Mime = MimeDataOfDataObject(Data);
            Log << QStringLiteral("drag ") + Mime->text();
            // Escape is not pressed and the key state is 0, meaning no mouse button is still held.
            Source->QueryContinueDrag(false, 0);
            Effect = Answer;
            return Answer == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
        });
        Show();
        // The text of this block reaches the loop with tabs between columns and CR LF between
        // rows, as in "a\tb\r\nc\td".
        Grid->SetSelection(TGridRect{1, 1, 2, 2});
    }
    // The loop captures this form, so it is cleared before the form is destroyed.
    ~TDragOutForm() { SetDragLoop({}); }

    // Press on cell (1, 1) of the selection and move by (DX, DY) with the button held.
    void PressAndMove(Integer DX, Integer DY)
    {
        const QPoint P = Mouse.At(1, 1, 5, 5);
        Mouse.Press(P);
        const QPoint To = P + QPoint(DX, DY);
        // Qt::NoButton is the button that changed, and the left button is listed as still held, so
        // the grid sees a drag movement.
        QMouseEvent Move(QEvent::MouseMove, To, Mouse.Client()->mapToGlobal(To), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Mouse.Client(), &Move);
    }
    TGridMouse Mouse{Grid};
    QStringList Log;
    // Defaults to a copy; tests set DROPEFFECT_MOVE or DROPEFFECT_NONE before pressing.
    DWORD Answer = DROPEFFECT_COPY;
};

} // namespace

TEST(ExGridDragOut, FourPixelsStartADragOfTheSelectedTextThreeDoNot)
{
    TDragOutForm F;
    F.PressAndMove(3, 0);
    EXPECT_TRUE(F.Log.isEmpty());
    // Releases the first press, 3 pixels to the right of where it started.
    F.Mouse.Release(F.Mouse.At(1, 1, 8, 5));

    TDragOutForm G;
    G.PressAndMove(0, 4);
    EXPECT_EQ(G.Log, (QStringList{QStringLiteral("drag a\tb\r\nc\td"), QStringLiteral("stop 1")}));
    EXPECT_EQ(G.Grid->Cells(1, 1), QStringLiteral("a"));
}

TEST(ExGridDragOut, ARefusedDragSelectsARangeInstead)
{
    TDragOutForm F;
    Integer Asked = 0;
    F.Grid->OnOleDrag = [&](TObject*, Integer ARow, Integer ACol, const String& Data, bool& Allow) {
        // The handler takes the row before the column, but the string is built column first. So
        // "1,1,a" is the pressed cell and its text.
        EXPECT_EQ(QStringLiteral("%1,%2,%3").arg(ACol).arg(ARow).arg(Data), QStringLiteral("1,1,a"));
        ++Asked;
        Allow = false;
    };
    F.PressAndMove(0, 6);
    EXPECT_EQ(Asked, 1);
    EXPECT_TRUE(F.Log.isEmpty());
    // Once OnOleDrag refuses, no drag loop runs and the same movement selects a range instead.
    EXPECT_EQ(F.Grid->FGridState, gsSelecting);
}

TEST(ExGridDragOut, AMoveClearsOrRemovesTheSourceUnlessCopyAlwaysAndACancelReportsNothing)
{
    {
        TDragOutForm F;
        F.Answer = DROPEFFECT_MOVE;
        F.PressAndMove(6, 0);
        EXPECT_EQ(F.Log.last(), QStringLiteral("stop 2"));
        EXPECT_EQ(F.Grid->Cells(1, 1), QString());
        EXPECT_EQ(F.Grid->Cells(2, 2), QString());
        // A move empties only the selected cells; e, outside the block, stays.
        EXPECT_EQ(F.Grid->Cells(1, 3), QStringLiteral("e"));
    }
    {
        TDragOutForm F;
        F.Answer = DROPEFFECT_MOVE;
        F.Grid->DragDropSettings()->SetOleCopyAlways(true);
        F.PressAndMove(6, 0);
        EXPECT_EQ(F.Grid->Cells(1, 1), QStringLiteral("a"));
    }
    {
        TDragOutForm F;
        F.Answer = DROPEFFECT_MOVE;
        F.Grid->SetOptions(F.Grid->Options() + goRowSelect);
        F.Grid->DragDropSettings()->SetOleRemoveRows(true);
        // With row select and OleRemoveRows, a move deletes the selected rows 1 and 2. The row
        // count drops from 5 to 3, and e moves up to row 1.
        F.Grid->SetSelection(TGridRect{1, 1, 3, 2});
        F.PressAndMove(6, 0);
        EXPECT_EQ(F.Grid->RowCount(), 3);
        EXPECT_EQ(F.Grid->Cells(1, 1), QStringLiteral("e"));
    }
    {
        TDragOutForm F;
        F.Answer = DROPEFFECT_NONE;
        F.PressAndMove(6, 0);
        // A cancel logs the drag but no "stop" line, and the source is kept.
        EXPECT_EQ(F.Log, QStringList{QStringLiteral("drag a\tb\r\nc\td")});
        EXPECT_EQ(F.Grid->Cells(1, 1), QStringLiteral("a"));
    }
}

// A drag out of the grid is one block of focus changes, told by
// OnStartBlockFocus and OnEndBlockFocus; afterwards the grid raises OnEnter
// when the focus comes back to it.
TEST(ExGridDragOut, ADragIsOneFocusBlockAndTheGridIsEnteredAgainAfterIt)
{
    TDragOutForm F;
    F.Grid->OnStartBlockFocus = [&](TObject*) { F.Log << QStringLiteral("block"); };
    F.Grid->OnEndBlockFocus = [&](TObject*) { F.Log << QStringLiteral("unblock"); };
    F.PressAndMove(0, 6);
    // Released 6 pixels below the press. The block and unblock lines wrap the whole drag,
    // including its stop.
    F.Mouse.Release(F.Mouse.At(1, 1, 5, 11));
    EXPECT_EQ(F.Log, (QStringList{QStringLiteral("block"), QStringLiteral("drag a\tb\r\nc\td"),
                                  QStringLiteral("stop 1"), QStringLiteral("unblock")}));

    // Another control on the form takes the focus. The click on cell (2, 3) must then give focus
    // back to the grid and raise OnEnter exactly once.
    auto* Other = new TEdit(F.Form.get());
    Other->SetParent(F.Form.get());
    Other->SetBounds(0, 285, 100, 15);
    Other->SetFocus();
    Integer Entered = 0;
    F.Grid->OnEnter = [&](TObject*) { ++Entered; };
    F.Mouse.Click(F.Mouse.At(2, 3, 5, 5));
    // Runs the queued focus events before checking them.
    QApplication::processEvents();
    EXPECT_TRUE(F.Grid->Focused());
    EXPECT_EQ(Entered, 1);
}
