// Qt's drag loop: the picture a drag carries where windows cannot follow
// the cursor, the source asked at the start and on every tick with the left
// button held, and a source that cancels ending the drag. The X11Drag cases
// run a real drag and need a window system where one runs (ctest runs them
// under Xvfb); elsewhere they skip.
// Suites: QtDragLoop, X11Drag.
#include "rtl/ActiveX_DragLoop.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The two arguments of one QueryContinueDrag call; the defaulted equality lets whole lists of asks
// be compared at once.
struct TAsk {
    bool Escape;
    DWORD KeyState;
    bool operator==(const TAsk&) const = default;
};

// Answers each ask with the next of Answers (S_OK once they run out).
class TScriptedSource : public TInterfacedObject, public IDropSource, public IDragPicture {
public:
    // Records the ask, then answers the n-th ask with Answers[n-1]; once the asks outnumber the
    // answers it gives S_OK, so two answers and a third ask give S_OK.
    HRESULT QueryContinueDrag(bool EscapePressed, DWORD KeyState) override
    {
        Asks.push_back({EscapePressed, KeyState});
        return Asks.size() <= Answers.size() ? Answers[Asks.size() - 1] : S_OK;
    }
    HRESULT GiveFeedback(DWORD) override { return S_OK; }
    // Counts every request; without a picture it returns false and leaves the outputs alone,
    // otherwise it gives a 30 by 20 red picture with its hot spot at (-4, -4).
    bool TakeDragPicture(QPixmap& Picture, QPoint& HotSpot) override
    {
        ++PictureTaken;
        if (!HasPicture)
            return false;
        Picture = QPixmap(30, 20);
        Picture.fill(Qt::red);
        HotSpot = QPoint(-4, -4);
        return true;
    }

    std::vector<HRESULT> Answers;
    std::vector<TAsk> Asks;
    bool HasPicture = true;
    int PictureTaken = 0;
};

// One CF_TEXT block holding x and a terminating zero, two bytes in all; the explicit length keeps
// the zero in the QByteArray.
TInterfacePtr<IDataObject> TextData()
{
    return DataObjectOfBlocks({{CF_TEXT, QByteArray("x\0", 2)}});
}

} // namespace

// The picture is requested only when WindowsFollow is false and carried only if the source then
// gives one; the drag already exists after construction, before any Run.
TEST(QtDragLoop, TheDragCarriesTheSourcesPictureOnlyWhereWindowsCannotFollow)
{
    struct TCase {
        bool WindowsFollow;
        bool HasPicture;
        int Taken;
        bool Carried;
    };
    for (const TCase& C : {TCase{true, true, 0, false}, TCase{false, true, 1, true}, TCase{false, false, 1, false}}) {
        TInterfacePtr<TScriptedSource> Source(new TScriptedSource);
        Source->HasPicture = C.HasPicture;
        const TInterfacePtr<IDataObject> Data = TextData();
        TQtDragLoop Loop(Data.get(), Source.get(), C.WindowsFollow);
        ASSERT_NE(Loop.Drag(), nullptr);
        EXPECT_EQ(Source->PictureTaken, C.Taken) << C.WindowsFollow << C.HasPicture;
        EXPECT_EQ(!Loop.Drag()->pixmap().isNull(), C.Carried) << C.WindowsFollow << C.HasPicture;
        if (C.Carried) {
            EXPECT_EQ(Loop.Drag()->pixmap().size(), QSize(30, 20));
            EXPECT_EQ(Loop.Drag()->hotSpot(), QPoint(-4, -4));
        }
        EXPECT_TRUE(Loop.Drag()->mimeData()->hasText());
    }
}

TEST(QtDragLoop, EachTickAsksWithTheLeftButtonHeldUntilTheSourceCancels)
{
    TInterfacePtr<TScriptedSource> Source(new TScriptedSource);
    Source->Answers = {S_OK, DRAGDROP_S_CANCEL};
    const TInterfacePtr<IDataObject> Data = TextData();
    TQtDragLoop Loop(Data.get(), Source.get(), true);
    Loop.Tick();
    EXPECT_FALSE(Loop.Cancelled());
    Loop.Tick();
    EXPECT_TRUE(Loop.Cancelled());
    Loop.Tick();
    // Two asks, both without Escape and with the left button: the third tick, after the cancel,
    // asks nothing.
    const std::vector<TAsk> Expected(2, TAsk{false, MK_LBUTTON});
    EXPECT_EQ(Source->Asks, Expected) << "no ask after the cancel";
    DWORD Effect = DROPEFFECT_COPY;
    // Run after a cancelled tick returns the cancel at once, sets Effect to none and asks the
    // source nothing more.
    EXPECT_EQ(Loop.Run(DROPEFFECT_COPY, Effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(Effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(Source->Asks.size(), 2u) << "a cancelled drag asks nothing at its end";
}

// The single answer cancels the first ask, which Run makes before the drag starts.
TEST(QtDragLoop, ASourceCancellingAtTheStartRunsNoDrag)
{
    TInterfacePtr<TScriptedSource> Source(new TScriptedSource);
    Source->Answers = {DRAGDROP_S_CANCEL};
    const TInterfacePtr<IDataObject> Data = TextData();
    TQtDragLoop Loop(Data.get(), Source.get(), true);
    DWORD Effect = DROPEFFECT_COPY;
    EXPECT_EQ(Loop.Run(DROPEFFECT_COPY | DROPEFFECT_MOVE, Effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(Effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(Source->Asks, (std::vector<TAsk>{{false, MK_LBUTTON}}));
    EXPECT_NE(Loop.Drag(), nullptr) << "the drag never ran, so it is still ours to free";
}

TEST(X11Drag, ASourceAnsweringCancelOnATickEndsARunningDrag)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system where a drag runs";
    QWidget Window;
    Window.resize(200, 100);
    Window.show();
    TInterfacePtr<TScriptedSource> Source(new TScriptedSource);
    // Going on for the start and four ticks, then cancelling.
    Source->Answers = {S_OK, S_OK, S_OK, S_OK, S_OK, DRAGDROP_S_CANCEL};
    bool Stuck = false;
    // If the drag has not ended after five seconds the watchdog cancels it and sets Stuck, so a
    // loop that ignores the source fails the test instead of hanging.
    QTimer Watchdog;
    Watchdog.setSingleShot(true);
    QObject::connect(&Watchdog, &QTimer::timeout, [&] {
        Stuck = true;
        QDrag::cancel();
    });
    Watchdog.start(5000);
    const TInterfacePtr<IDataObject> Data = TextData();
    TQtDragLoop Loop(Data.get(), Source.get(), true);
    DWORD Effect = DROPEFFECT_COPY;
    EXPECT_EQ(Loop.Run(DROPEFFECT_COPY, Effect), DRAGDROP_S_CANCEL);
    EXPECT_FALSE(Stuck) << "the drag ended only on the watchdog";
    EXPECT_TRUE(Loop.Cancelled());
    // Exactly six asks, so no tick asks after the cancel.
    EXPECT_EQ(Source->Asks.size(), 6u);
    for (const TAsk& A : Source->Asks)
        EXPECT_EQ(A, (TAsk{false, MK_LBUTTON}));
}
