// The picture of the dragged cells: made when a drag of cells starts with
// ShowCells on, following the cursor at +4, +4 while the drag runs and
// freed when it ends, or handed to the drag where windows cannot follow.
// The drag loop is replaced by one that moves the cursor and asks the source
// whether to go on with the button held, as Qt's loop does on each tick;
// the X11Drag case runs Qt's own loop (ctest runs it under Xvfb).
#include "ExGridMouse.h"
#include "ExGridOnForm.h"

#include "grid/control/ExGrid_Settings.h"
#include "rtl/ActiveX.h"
#include "rtl/ActiveX_DragLoop.h"

#include <QCursor>
#include <QDrag>
#include <QPixmap>
#include <QTimer>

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

TEST(ExGridDragCellsPicture, WhereWindowsCannotFollowTheDragCarriesThePictureInstead)
{
    TPictureForm F;
    F.Grid->DragDropSettings()->SetShowCells(true);
    QSize FormSize;
    QPixmap Carried;
    QPoint HotSpot;
    bool Taken = false;
    SetDragLoop([&](IDataObject*, IDropSource* Source, DWORD, DWORD&) -> HRESULT {
        auto* Picturing = dynamic_cast<IDragPicture*>(Source);
        if (!F.Grid->MoveForm || !Picturing) {
            ADD_FAILURE() << "no picture shown, or a source that cannot give it";
            return DRAGDROP_S_CANCEL;
        }
        FormSize = QSize(F.Grid->MoveForm->ClientWidth(), F.Grid->MoveForm->ClientHeight());
        Taken = Picturing->TakeDragPicture(Carried, HotSpot);
        EXPECT_EQ(F.Grid->MoveForm, nullptr) << "the window goes once the drag carries the picture";
        EXPECT_EQ(Source->QueryContinueDrag(false, MK_LBUTTON), S_OK);
        QPixmap Again;
        EXPECT_FALSE(Picturing->TakeDragPicture(Again, HotSpot)) << "nothing left to take";
        return Source->QueryContinueDrag(true, MK_LBUTTON);
    });
    F.DragOut();
    ASSERT_TRUE(Taken);
    EXPECT_EQ(Carried.size(), FormSize);
    EXPECT_EQ(HotSpot, QPoint(-4, -4));
    // As translucent as the window was.
    EXPECT_NEAR(Carried.toImage().pixelColor(Carried.width() / 2, Carried.height() / 2).alpha(), 192, 1);
}

TEST(X11Drag, ThePictureFollowsTheCursorDuringQtsOwnDrag)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system where a drag runs";
    TPictureForm F;
    SetDragLoop({});
    F.Grid->DragDropSettings()->SetShowCells(true);
    const QPoint To(300, 200);
    const TPoint Wanted(To.x() + 4, To.y() + 4);
    TSeen Seen;
    bool Reached = false;
    // While the drag runs: the cursor moves, and the picture is looked at on
    // every tick of the drag loop until it stands by the cursor (or twenty
    // seconds pass), then the drag is broken off. Not a fixed wait: on a busy
    // machine the move and the look can come late and together.
    QTimer Move, Look, Watchdog;
    Move.setSingleShot(true);
    Watchdog.setSingleShot(true);
    Look.setInterval(TQtDragLoop::TickInterval);
    QObject::connect(&Move, &QTimer::timeout, [&] {
        QCursor::setPos(To);
        Look.start();
    });
    QObject::connect(&Look, &QTimer::timeout, [&] {
        Seen = F.Picture();
        if (Seen.Shown && TPoint(Seen.Bounds.Left, Seen.Bounds.Top) == Wanted) {
            Reached = true;
            Look.stop();
            QDrag::cancel();
        }
    });
    QObject::connect(&Watchdog, &QTimer::timeout, [&] {
        Look.stop();
        QDrag::cancel();
    });
    Move.start(50);
    Watchdog.start(20000);
    F.DragOut();
    EXPECT_TRUE(Reached) << "the picture did not reach the cursor in twenty seconds";
    EXPECT_TRUE(Seen.Shown);
    EXPECT_EQ(TPoint(Seen.Bounds.Left, Seen.Bounds.Top), Wanted);
    EXPECT_EQ(F.Grid->MoveForm, nullptr);
}
