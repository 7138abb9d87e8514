// The picture of the dragged cells: made when a drag of cells starts with
// ShowCells on, following the cursor at +4, +4 while the drag runs and
// freed when it ends. The drag loop is replaced by one that moves the
// cursor and asks the source whether to go on with the button held, as the
// platform's drag loop does on each movement.
#include "ExGridMouse.h"
#include "ExGridOnForm.h"

#include "grid/control/ExGrid_Settings.h"
#include "rtl/ActiveX.h"

#include <QCursor>

#include <vector>

namespace {

class TPictureGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    using TExStringGrid::MoveForm;
};

// Where the picture was and how large, each time the source was asked.
struct TSeen {
    bool Shown = false;
    TRect Bounds;
};

struct TPictureForm : TGridOnForm<TPictureGrid> {
    TPictureForm()
    {
        Grid->SetColCount(4);
        Grid->SetRowCount(5);
        Grid->SetCells(1, 1, QStringLiteral("a"));
        Grid->SetCells(2, 2, QStringLiteral("d"));
        Grid->DragDropSettings()->SetOleDropSource(true);
        SetDragLoop([this](IDataObject*, IDropSource* Source, DWORD, DWORD& Effect) {
            for (const QPoint& P : Cursor) {
                QCursor::setPos(P);
                EXPECT_EQ(Source->QueryContinueDrag(false, MK_LBUTTON), S_OK);
                Seen.push_back(Picture());
            }
            // The button released: the drop.
            Effect = DROPEFFECT_COPY;
            return Source->QueryContinueDrag(false, 0);
        });
        Show();
        Grid->SetSelection(TGridRect{1, 1, 2, 2});
    }
    ~TPictureForm() { SetDragLoop({}); }

    TSeen Picture() const
    {
        const TCustomForm* F = Grid->MoveForm;
        if (!F)
            return {};
        return {F->Visible(), TRect(F->Left(), F->Top(), F->Left() + F->ClientWidth(), F->Top() + F->ClientHeight())};
    }
    // Press on cell (1, 1) of the selection and move 6 pixels with the button held.
    void DragOut()
    {
        const QPoint P = Mouse.At(1, 1, 5, 5);
        Mouse.Press(P);
        const QPoint To = P + QPoint(6, 0);
        QMouseEvent Move(QEvent::MouseMove, To, Mouse.Client()->mapToGlobal(To), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Mouse.Client(), &Move);
    }

    TGridMouse Mouse{Grid};
    std::vector<QPoint> Cursor{QPoint(600, 400), QPoint(250, 90)};
    std::vector<TSeen> Seen;
};

} // namespace

TEST(ExGridDragCellsPicture, ThePictureOfTheSelectedCellsFollowsTheCursorAndGoesAtTheEnd)
{
    TPictureForm F;
    F.Grid->DragDropSettings()->SetShowCells(true);
    const TRect First = F.Grid->CellRect(1, 1);
    const TRect Last = F.Grid->CellRect(2, 2);
    F.DragOut();
    ASSERT_EQ(F.Seen.size(), F.Cursor.size());
    for (size_t I = 0; I < F.Seen.size(); ++I) {
        const TSeen& S = F.Seen[I];
        EXPECT_TRUE(S.Shown) << I;
        EXPECT_EQ(TPoint(S.Bounds.Left, S.Bounds.Top), TPoint(F.Cursor[I].x() + 4, F.Cursor[I].y() + 4)) << I;
        EXPECT_EQ(S.Bounds.Right - S.Bounds.Left, Last.Right - First.Left + 1) << I;
        EXPECT_EQ(S.Bounds.Bottom - S.Bounds.Top, Last.Bottom - First.Top + 1) << I;
    }
    EXPECT_EQ(F.Grid->MoveForm, nullptr);
}

TEST(ExGridDragCellsPicture, WithoutShowCellsNoPictureIsMade)
{
    TPictureForm F;
    F.Grid->DragDropSettings()->SetShowCells(false);
    F.DragOut();
    ASSERT_EQ(F.Seen.size(), F.Cursor.size());
    for (const TSeen& S : F.Seen)
        EXPECT_FALSE(S.Shown);
    EXPECT_EQ(F.Grid->MoveForm, nullptr);
}
