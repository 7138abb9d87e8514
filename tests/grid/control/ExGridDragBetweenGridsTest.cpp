// A drag of cells from one grid to another on the same form. Qt's own drag
// loop cannot run on the offscreen platform (its drag ends at once with no
// action), so the loop is replaced by one that hands the MIME data the
// source grid offers to the target grid as Qt's drag events, as a desktop
// drag would deliver them.
#include "ExGridMouse.h"
#include "ExGridTestForm.h"

#include "grid/control/ExGrid_Settings.h"
#include "rtl/ActiveX.h"

#include <QDropEvent>
#include <QMimeData>
#include <QStringList>

namespace {

// Fixture with two grids on one form. The left grid is a drop source holding a, b, c, d in columns
// 1 to 2 and rows 1 to 2. The right grid is an editable drop target.
struct TTwoGrids {
    TTwoGrids()
    {
        Form->SetClientWidth(700);
        Form->SetClientHeight(300);
        Source = MakeGrid(0);
        Target = MakeGrid(350);
        Source->SetCells(1, 1, QStringLiteral("a"));
        Source->SetCells(2, 1, QStringLiteral("b"));
        Source->SetCells(1, 2, QStringLiteral("c"));
        Source->SetCells(2, 2, QStringLiteral("d"));
        Source->DragDropSettings()->SetOleDropSource(true);
        Source->DragDropSettings()->SetShowCells(false);
        // Log collects the target's drop report and the source's stop report in arrival order, so
        // the test can check that the drop comes before the stop.
        Source->OnOleDragStop = [this](TObject*, Integer Effect) { Log << QStringLiteral("stop %1").arg(Effect); };
        Target->SetOptions(Target->Options() + goEditing);
        Target->OnOleDropped = [this](TObject*, Integer ARow, Integer ACol) {
            Log << QStringLiteral("dropped %1,%2").arg(ACol).arg(ARow);
        };
        // The replacement loop ignores the allowed-effects argument; the effect it reports comes
        // only from how the target answered the drop.
        SetDragLoop([this](IDataObject* Data, IDropSource* Src, DWORD, DWORD& Effect) {
            return DeliverToTarget(Data, Src, Effect);
        });
        Form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form->Handle()));
        Target->DragDropSettings()->SetOleDropTarget(true);
        // The selection covers the four filled cells, so a drag started on (1, 1) carries the
        // whole 2x2 block.
        Source->SetSelection(TGridRect{1, 1, 2, 2});
    }
    // Clears the replacement loop, because the lambda captures this fixture and would outlive it.
    ~TTwoGrids() { SetDragLoop({}); }

    TTestExGrid* MakeGrid(Integer Left)
    {
        // The form is both owner and parent; the fixture never deletes Source or Target itself.
        auto* G = new TTestExGrid(Form.get());
        G->SetParent(Form.get());
        // Source starts at 0 and Target at 350, each 340 wide, so the two never overlap on the
        // 700-wide form.
        G->SetBounds(Left, 0, 340, 280);
        G->SetColCount(5);
        G->SetRowCount(6);
        return G;
    }
    // Turns the source's data object into MIME data and records its formats in Offered. It then
    // sends enter, move and drop at the centre of target cell (2, 3) and tells the source the
    // button is up. The effect is none when the target refused the drop, move when it chose
    // MoveAction, and copy otherwise.
    HRESULT DeliverToTarget(IDataObject* Data, IDropSource* Src, DWORD& Effect)
    {
        const std::unique_ptr<QMimeData> Mime = MimeDataOfDataObject(Data);
        Offered = Mime->formats();
        QWidget* Client = Target->ClientWidget();
        const TRect R = Target->CellRect(2, 3);
        const QPoint At((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
        // Both actions are offered; the target chooses between them from Modifiers, which are sent
        // with every event.
        const Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent Enter(At, Actions, Mime.get(), Qt::LeftButton, Modifiers);
        QApplication::sendEvent(Client, &Enter);
        QDragMoveEvent Move(At, Actions, Mime.get(), Qt::LeftButton, Modifiers);
        QApplication::sendEvent(Client, &Move);
        QDropEvent Drop(At, Actions, Mime.get(), Qt::LeftButton, Modifiers);
        QApplication::sendEvent(Client, &Drop);
        // No escape and no button held: the release that ends the drag.
        Src->QueryContinueDrag(false, 0);
        Effect = !Drop.isAccepted()                      ? DROPEFFECT_NONE
                 : Drop.dropAction() == Qt::MoveAction ? DROPEFFECT_MOVE
                                                        : DROPEFFECT_COPY;
        return Effect == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
    }
    // Press on the source's cell (1, 1) and move 6 pixels with the button held.
    void DragOut()
    {
        // The test reads the results as soon as this returns, so the whole drag runs during the
        // move event.
        const TGridMouse M{Source};
        const QPoint P = M.At(1, 1, 5, 5);
        M.Press(P);
        const QPoint To = P + QPoint(6, 0);
        QMouseEvent Move(QEvent::MouseMove, To, M.Client()->mapToGlobal(To), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(M.Client(), &Move);
    }
    QStringList Block(TExStringGrid* G, Integer Left, Integer Top) const
    {
        // Cells in row order, (Left, Top), (Left + 1, Top), (Left, Top + 1), (Left + 1, Top + 1),
        // which for Source at (1, 1) gives a, b, c, d.
        return {G->Cells(Left, Top), G->Cells(Left + 1, Top), G->Cells(Left, Top + 1), G->Cells(Left + 1, Top + 1)};
    }

    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TTestExGrid* Source = nullptr;
    TTestExGrid* Target = nullptr;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    QStringList Offered;
    QStringList Log;
};

} // namespace

TEST(ExGridDragBetweenGrids, CellsMoveOrWithCtrlCopyIntoTheOtherGrid)
{
    const QStringList Cells{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // What the source block must hold after a move.
    const QStringList Empty{QString(), QString(), QString(), QString()};
    struct {
        Qt::KeyboardModifiers Modifiers;
        DWORD Effect;
    } Cases[] = {{Qt::NoModifier, DROPEFFECT_MOVE}, {Qt::ControlModifier, DROPEFFECT_COPY}};
    for (const auto& Case : Cases) {
        // A fresh fixture for each case, so the first case's move does not empty the source for
        // the second.
        TTwoGrids F;
        F.Modifiers = Case.Modifiers;
        F.DragOut();
        EXPECT_TRUE(F.Offered.contains(QStringLiteral("text/plain"))) << F.Offered.join(u' ').toStdString();
        // The block lands with its top-left corner at the drop cell (2, 3).
        EXPECT_EQ(F.Block(F.Target, 2, 3), Cells) << Case.Effect;
        EXPECT_EQ(F.Block(F.Source, 1, 1), Case.Effect == DROPEFFECT_MOVE ? Empty : Cells) << Case.Effect;
        // The target reports the column first, then the row, before the source reports its effect.
        EXPECT_EQ(F.Log, (QStringList{QStringLiteral("dropped 2,3"), QStringLiteral("stop %1").arg(Case.Effect)}));
    }
}
