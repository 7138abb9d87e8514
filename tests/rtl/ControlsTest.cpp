// Controls: Qt events arrive as the framework's messages and events, with
// its argument values; layout, ownership, timers and hints.
#include "rtl/Controls.h"
#include "rtl/ExtCtrls.h"
#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"

#include "common/FormFixture.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records what reaches it, in order.
class TProbe : public TCustomControl {
public:
    // Tab stop lets a probe take the focus and join the tab order. The 60 by 40 size keeps a probe
    // at left 70 clear of one at left 0, so a click at x = 200 lands outside it.
    explicit TProbe(TComponent* AOwner) : TCustomControl(AOwner)
    {
        SetTabStop(true);
        SetBounds(0, 0, 60, 40);
    }

    // Names of the handlers reached, in call order. ShowForm and several tests clear it so each
    // check sees only what its own step caused.
    std::vector<std::string> Log;
    // Returned as is by WMGetDlgCode. At zero the probe asks for no keys, so arrows and Tab stay
    // with the form and move the focus.
    Cardinal DlgCode = 0;
    TMouseButton LastButton = mbMiddle;
    // Written by both MouseDown and KeyDown, so it holds the state of whichever event came last.
    TShiftState LastShift;
    TPoint LastPos;
    std::vector<Word> KeysDown;
    std::vector<char16_t> Chars;
    // Identifiers of the WM_TIMER messages received, whether they came from Perform, SendMessage
    // or a running timer.
    std::vector<UINT_PTR> Timers;
    // The colour Paint fills the whole client area with. Tests read it back from a grab of the
    // form.
    TColor PaintColor = clRed;

    using TControl::Perform;

protected:
    // Logs before calling the inherited handler, so the entry comes before anything the base
    // raises from the same press.
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        Log.push_back("down");
        LastButton = Button;
        LastShift = Shift;
        LastPos = TPoint(X, Y);
        TCustomControl::MouseDown(Button, Shift, X, Y);
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        Log.push_back("up");
        TCustomControl::MouseUp(Button, Shift, X, Y);
    }
    // The tests expect "click" before "up": the click is raised on release, before MouseUp runs.
    void Click() override
    {
        Log.push_back("click");
        TCustomControl::Click();
    }
    void DblClick() override
    {
        Log.push_back("dblclick");
        TCustomControl::DblClick();
    }
    void KeyDown(Word& Key, TShiftState Shift) override
    {
        KeysDown.push_back(Key);
        LastShift = Shift;
        TCustomControl::KeyDown(Key, Shift);
    }
    void KeyPress(Char& Key) override
    {
        Chars.push_back(Key.unicode());
        TCustomControl::KeyPress(Key);
    }
    // The inherited handler is not called, so the result is exactly DlgCode and nothing the base
    // would add.
    void WMGetDlgCode(TWMGetDlgCode& Message) override { Message.Result = DlgCode; }
    // The inherited handler is not called; the identifier is only recorded.
    void WMTimer(TWMTimer& Message) override { Timers.push_back(Message.TimerID); }
    void CMMouseEnter(TMessage& Message) override
    {
        Log.push_back("enter");
        TCustomControl::CMMouseEnter(Message);
    }
    void CMMouseLeave(TMessage& Message) override
    {
        Log.push_back("leave");
        TCustomControl::CMMouseLeave(Message);
    }
    void CMEnabledChanged(TMessage& Message) override
    {
        Log.push_back("enabled");
        TCustomControl::CMEnabledChanged(Message);
    }
    void CMTextChanged(TMessage& Message) override
    {
        Log.push_back("text");
        TCustomControl::CMTextChanged(Message);
    }
    void CMFontChanged(TMessage& Message) override
    {
        Log.push_back("font");
        TCustomControl::CMFontChanged(Message);
    }
    // Records the new client size: SetBounds(1, 2, 33, 44) logs "size 33x44". The hiding test
    // strips these entries, since hiding and showing can resize.
    void WMSize(TWMSize& Message) override
    {
        Log.push_back("size " + std::to_string(Message.Width) + "x" + std::to_string(Message.Height));
        TCustomControl::WMSize(Message);
    }
    // Fills the full client rectangle: a probe at (10, 10) covers form pixels 10 to 69 across and
    // 10 to 49 down.
    void Paint() override
    {
        Canvas()->Brush()->SetColor(PaintColor);
        Canvas()->FillRect(TRect(0, 0, Width(), Height()));
    }
};

// Counts the removals it hears; forgets the component it watches when
// told of its free, and reads its name when freed itself.
class TListener : public TCustomControl {
public:
    // Shared by reference among all listeners of a test, so totals sum over every one of them.
    // Heard counts removal notifications, Cleared counts those naming the watched component, and
    // SeenAtFree holds names read by destructors.
    struct TCounts {
        int Heard = 0;
        int Cleared = 0;
        std::vector<String> SeenAtFree;
    };
    // The counts are held by reference and must outlive the listener.
    TListener(TComponent* AOwner, TCounts& ACounts) : TCustomControl(AOwner), Counts(ACounts) {}
    ~TListener() override
    {
        // A watched component freed unannounced is read after its free here
        // (the address sanitizer reports it).
        if (Watched)
            Counts.SeenAtFree.push_back(Watched->Name());
    }
    // FreeNotification registers this listener, so the free of C arrives here as opRemove and
    // clears Watched before it can dangle.
    void Watch(TComponent* C)
    {
        Watched = C;
        C->FreeNotification(this);
    }
    // The inherited handler runs first so the base keeps its own bookkeeping. Only removals are
    // counted; insertions are ignored.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TCustomControl::Notification(AComponent, Operation);
        if (Operation != opRemove)
            return;
        ++Counts.Heard;
        if (AComponent == Watched) {
            Watched = nullptr;
            ++Counts.Cleared;
        }
    }

    TComponent* Watched = nullptr;
    TCounts& Counts;
};

// Adds a list of the probes made through NewProbe, so their logs can be wiped after the form is
// shown.
class ControlsTest : public TFormFixture {
protected:
    // Hides the fixture's ShowForm rather than overriding it. Showing sends size, enter and
    // similar messages, and clearing afterwards leaves each test only the messages it causes.
    void ShowForm()
    {
        TFormFixture::ShowForm();
        for (TProbe* P : Probes)
            P->Log.clear();
    }
    // Probes made any other way are not in Probes, so ShowForm leaves their logs alone.
    TProbe* NewProbe(Integer Left = 0, Integer Top = 0)
    {
        TProbe* P = Make<TProbe>(Left, Top);
        Probes.push_back(P);
        return P;
    }

    std::vector<TProbe*> Probes;
};

} // namespace

TEST_F(ControlsTest, MouseEventsCarryButtonShiftAndClientPosition)
{
    // Clicks is false for the right and middle buttons: only the left button raises Click.
    struct Case {
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Mods;
        TMouseButton Expected;
        TShiftState Shift;
        bool Clicks;
    };
    const Case Cases[] = {
        {Qt::LeftButton, Qt::NoModifier, mbLeft, TShiftState{ssLeft}, true},
        {Qt::LeftButton, Qt::ShiftModifier, mbLeft, TShiftState{ssLeft, ssShift}, true},
        {Qt::RightButton, Qt::ControlModifier, mbRight, TShiftState{ssRight, ssCtrl}, false},
        {Qt::MiddleButton, Qt::AltModifier, mbMiddle, TShiftState{ssMiddle, ssAlt}, false},
    };
    TProbe* P = NewProbe(20, 30);
    ShowForm();
    for (const Case& C : Cases) {
        P->Log.clear();
        // (5, 7) is in widget coordinates, and the test expects the same point as the client
        // position handed to MouseDown.
        QTest::mouseClick(P->Handle(), C.Button, C.Mods, QPoint(5, 7));
        EXPECT_EQ(P->LastButton, C.Expected);
        EXPECT_TRUE(P->LastShift == C.Shift) << int(C.Button);
        EXPECT_EQ(P->LastPos, TPoint(5, 7));
        const std::vector<std::string> Expected =
            C.Clicks ? std::vector<std::string>{"down", "click", "up"} : std::vector<std::string>{"down", "up"};
        EXPECT_EQ(P->Log, Expected);
    }
}

// QTest::mouseDClick sends the double-click press alone, so the release is sent by hand to finish
// the platform's sequence.
TEST_F(ControlsTest, DoubleClickRaisesDblClickAndADoubleMouseDown)
{
    TProbe* P = NewProbe();
    ShowForm();
    // The platform's order: press, release, double-click press, release.
    QTest::mouseClick(P->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseDClick(P->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(P->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(P->Log, (std::vector<std::string>{"down", "click", "up", "dblclick", "down", "up"}));
    // Checked after the whole sequence: the double-click press is the last MouseDown, so its shift
    // state is the one kept.
    EXPECT_TRUE(P->LastShift.Contains(ssDouble));
}

// The release at x = 200 is past the probe's 60-pixel width. Down and up are still logged, but
// Click is not raised.
TEST_F(ControlsTest, ReleaseOutsideTheControlGivesNoClick)
{
    TProbe* P = NewProbe();
    ShowForm();
    QTest::mousePress(P->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(P->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 3));
    EXPECT_EQ(P->Log, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ControlsTest, KeysArriveAsVirtualKeyCodesWithShiftState)
{
    // Letters and digits map to their upper-case character codes. Named keys map to their VK
    // constants, with Page Down as VK_NEXT and the period key as VK_OEM_PERIOD.
    struct Case {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        Word VK;
        TShiftState Shift;
    };
    const Case Cases[] = {
        {Qt::Key_A, Qt::NoModifier, Word('A'), TShiftState()},
        {Qt::Key_A, Qt::ShiftModifier, Word('A'), TShiftState{ssShift}},
        {Qt::Key_7, Qt::NoModifier, Word('7'), TShiftState()},
        {Qt::Key_F5, Qt::ControlModifier, VK_F5, TShiftState{ssCtrl}},
        {Qt::Key_Delete, Qt::NoModifier, VK_DELETE, TShiftState()},
        {Qt::Key_Home, Qt::NoModifier, VK_HOME, TShiftState()},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT, TShiftState()},
        {Qt::Key_Period, Qt::NoModifier, VK_OEM_PERIOD, TShiftState()},
        {Qt::Key_Space, Qt::NoModifier, VK_SPACE, TShiftState()},
    };
    TProbe* P = NewProbe();
    ShowForm();
    for (const Case& C : Cases) {
        P->KeysDown.clear();
        // The modifier's own KeyDown lands earlier in KeysDown; the shift state that is checked is
        // the one from the last key.
        QTest::keyClick(P->Handle(), C.Key, C.Mods);
        // Modifier keys arrive as keys of their own first.
        ASSERT_FALSE(P->KeysDown.empty()) << C.Key;
        EXPECT_EQ(P->KeysDown.back(), C.VK) << C.Key;
        EXPECT_TRUE(P->LastShift == C.Shift) << C.Key;
    }
}

TEST_F(ControlsTest, KeyPressGivesTheFrameworkCharacters)
{
    // With Ctrl a letter becomes a control character numbered by its place in the alphabet: a is
    // 1, c is 3, z is 26. Backspace gives 8.
    struct Case {
        char Typed;
        Qt::KeyboardModifiers Mods;
        char16_t Char;
    };
    const Case Cases[] = {
        {'a', Qt::NoModifier, u'a'},
        {'A', Qt::ShiftModifier, u'A'},
        {'a', Qt::ControlModifier, 1},
        {'c', Qt::ControlModifier, 3},
        {'z', Qt::ControlModifier, 26},
        {'\b', Qt::NoModifier, 8},
        {'.', Qt::NoModifier, u'.'},
    };
    TProbe* P = NewProbe();
    // DLGC_WANTALLKEYS keeps Enter and Escape from being taken by the form as dialog keys, so they
    // arrive as characters 13 and 27.
    P->DlgCode = DLGC_WANTALLKEYS;
    ShowForm();
    for (const Case& C : Cases) {
        P->Chars.clear();
        QTest::keyClick(P->Handle(), C.Typed, C.Mods);
        ASSERT_EQ(P->Chars.size(), 1u) << C.Typed;
        EXPECT_EQ(P->Chars[0], C.Char) << C.Typed;
    }
    // Enter and Escape reach a control that asks for all keys.
    P->Chars.clear();
    QTest::keyClick(P->Handle(), Qt::Key_Return);
    QTest::keyClick(P->Handle(), Qt::Key_Escape);
    EXPECT_EQ(P->Chars, (std::vector<char16_t>{13, 27}));
    // No character for keys that type none.
    P->Chars.clear();
    QTest::keyClick(P->Handle(), Qt::Key_Left);
    QTest::keyClick(P->Handle(), Qt::Key_F2);
    EXPECT_TRUE(P->Chars.empty());
}

// A is at left 0 and B at left 70. Right moves from A to B, and with only two probes Tab from B
// wraps to A and Shift+Tab goes back to B.
TEST_F(ControlsTest, ArrowsAndTabMoveTheFocusUnlessTheControlAsksForThem)
{
    TProbe* A = NewProbe(0, 0);
    TProbe* B = NewProbe(70, 0);
    ShowForm();
    A->SetFocus();
    ASSERT_EQ(Form->ActiveControl(), A);

    // Not asked for: the window moves the focus and KeyDown never runs.
    QTest::keyClick(A->Handle(), Qt::Key_Right);
    EXPECT_TRUE(A->KeysDown.empty());
    EXPECT_EQ(Form->ActiveControl(), B);
    QTest::keyClick(B->Handle(), Qt::Key_Tab);
    EXPECT_EQ(Form->ActiveControl(), A);
    QTest::keyClick(A->Handle(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Form->ActiveControl(), B);

    // Asked for: the keys reach the control.
    B->DlgCode = DLGC_WANTARROWS | DLGC_WANTTAB;
    QTest::keyClick(B->Handle(), Qt::Key_Right);
    QTest::keyClick(B->Handle(), Qt::Key_Tab);
    EXPECT_EQ(B->KeysDown, (std::vector<Word>{VK_RIGHT, VK_TAB}));
    EXPECT_EQ(Form->ActiveControl(), B);
}

// Only A's exit and the two enters are hooked. The expected order shows the exit of the old
// control coming before the enter of the new one.
TEST_F(ControlsTest, FocusChangeRaisesExitThenEnter)
{
    std::vector<std::string> Order;
    TProbe* A = NewProbe(0, 0);
    TProbe* B = NewProbe(70, 0);
    A->OnEnter = [&](TObject*) { Order.push_back("enter A"); };
    A->OnExit = [&](TObject*) { Order.push_back("exit A"); };
    B->OnEnter = [&](TObject*) { Order.push_back("enter B"); };
    ShowForm();
    A->SetFocus();
    B->SetFocus();
    EXPECT_EQ(Order, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
    EXPECT_TRUE(B->Focused());
    // Focus cannot go to a hidden control.
    A->SetVisible(false);
    // A hidden control cannot take the focus, and SetFocus reports that by throwing
    // EInvalidOperation rather than doing nothing.
    EXPECT_FALSE(A->CanFocus());
    EXPECT_THROW(A->SetFocus(), EInvalidOperation);
}

// The controls told of a focus change (exit, enter, focus changed) see the
// focus where it went, so whatever they paint follows the real focus.
TEST_F(ControlsTest, AFocusChangeIsAnnouncedOnceTheFocusHasMoved)
{
    // Handlers are attached after A already has the focus, so A's enter is not recorded. "exit B"
    // means that when A's OnExit runs, B already holds the focus.
    TProbe* A = NewProbe(0, 0);
    TProbe* B = NewProbe(70, 0);
    ShowForm();
    A->SetFocus();
    std::vector<std::string> Seen;
    const auto Record = [&](const char* When) {
        Seen.push_back(std::string(When) + (A->Focused() ? " A" : "") + (B->Focused() ? " B" : ""));
    };
    A->OnExit = [&](TObject*) { Record("exit"); };
    B->OnEnter = [&](TObject*) { Record("enter"); };
    B->SetFocus();
    EXPECT_EQ(Seen, (std::vector<std::string>{"exit B", "enter B"}));
}

// No leave comes from the platform when a control or its window is hidden
// or another window is activated; the control is told all the same, once,
// and a later enter counts again.
TEST_F(ControlsTest, HidingOrDeactivationEndsTheMouseOver)
{
    TProbe* P = NewProbe();
    ShowForm();
    // Each case pairs a step that takes the pointer away without a platform leave with a step that
    // undoes it. Deactivation has nothing to undo.
    const struct {
        const char* Name;
        std::function<void()> Away;
        std::function<void()> Back;
    } Cases[] = {
        {"control hidden", [P] { P->SetVisible(false); }, [P] { P->SetVisible(true); }},
        {"window hidden", [this] { Form->Hide(); }, [this] { Form->Show(); }},
        {"window deactivated",
         [this] {
             // Sent straight to the form's widget, which reproduces deactivation without needing a
             // second window.
             QEvent Deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(Form->Handle(), &Deactivate);
         },
         [] {}},
    };
    // Per case: enter, clear the log, go away and back, enter again, then leave. The expected
    // "leave, enter, leave" shows the synthetic leave, a second enter that counts because the over
    // state was reset, and the real leave.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        QEnterEvent Enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(P->Handle(), &Enter);
        P->Log.clear();
        C.Away();
        C.Back();
        QApplication::sendEvent(P->Handle(), &Enter);
        QEvent Leave(QEvent::Leave);
        QApplication::sendEvent(P->Handle(), &Leave);
        // rfind with position 0 is a prefix test, so every "size WxH" entry is dropped.
        std::erase_if(P->Log, [](const std::string& L) { return L.rfind("size", 0) == 0; });
        EXPECT_EQ(P->Log, (std::vector<std::string>{"leave", "enter", "leave"}));
    }
}

// Runs before the form is shown. The log is cleared first because construction and parenting may
// already have logged.
TEST_F(ControlsTest, PerformDeliversToTheNamedHandlers)
{
    TProbe* P = NewProbe();
    P->Log.clear();
    P->SetEnabled(false);
    P->SetCaption(QStringLiteral("x"));
    // A negative height is a pixel height, and the change arrives as a font-changed message.
    P->Font()->SetHeight(-20);
    P->SetBounds(1, 2, 33, 44);
    EXPECT_EQ(P->Log, (std::vector<std::string>{"enabled", "text", "font", "size 33x44"}));
    // Setting what is already set sends nothing.
    P->Log.clear();
    P->SetBounds(1, 2, 33, 44);
    P->SetCaption(QStringLiteral("x"));
    EXPECT_TRUE(P->Log.empty());
    // Messages sent by the design go to the same handlers.
    P->Perform(CM_MOUSEENTER);
    P->Perform(WM_TIMER, 42);
    EXPECT_EQ(P->Log, (std::vector<std::string>{"enter"}));
    EXPECT_EQ(P->Timers, (std::vector<UINT_PTR>{42}));
    // SendMessage by handle reaches the same control.
    SendMessage(P->Handle(), WM_TIMER, 43, 0);
    EXPECT_EQ(P->Timers, (std::vector<UINT_PTR>{42, 43}));
}

// The OnMouseEnter and OnMouseLeave events must fire once each, the same as the message handlers.
TEST_F(ControlsTest, MouseEnterAndLeaveBecomeMessagesAndEvents)
{
    TProbe* P = NewProbe();
    int Enters = 0, Leaves = 0;
    P->OnMouseEnter = [&](TObject*) { ++Enters; };
    P->OnMouseLeave = [&](TObject*) { ++Leaves; };
    ShowForm();
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(P->Handle(), &Leave); // the pointer may start inside
    P->Log.clear();
    Enters = Leaves = 0;
    QEnterEvent Enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(P->Handle(), &Enter);
    QApplication::sendEvent(P->Handle(), &Enter); // no second enter while inside
    QApplication::sendEvent(P->Handle(), &Leave);
    EXPECT_EQ(P->Log, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(Enters, 1);
    EXPECT_EQ(Leaves, 1);
}

// P starts with ParentFont and ParentColor set, so it reads the form's values through.
TEST_F(ControlsTest, ParentFontAndColorFlowToChildrenUntilTheyHaveTheirOwn)
{
    TProbe* P = NewProbe();
    Form->Font()->SetName(QStringLiteral("Verdana"));
    Form->Font()->SetHeight(-11);
    Form->SetColor(RGB(248, 247, 237));
    EXPECT_EQ(P->Font()->Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(P->Font()->Height(), -11);
    EXPECT_EQ(P->Color(), RGB(248, 247, 237));
    EXPECT_TRUE(P->ParentFont());

    // Setting P's own font or colour clears the matching Parent flag. The later changes on the
    // form then no longer reach it.
    P->Font()->SetHeight(-30);
    P->SetColor(clRed);
    EXPECT_FALSE(P->ParentFont());
    EXPECT_FALSE(P->ParentColor());
    Form->Font()->SetHeight(-15);
    Form->SetColor(clBlue);
    EXPECT_EQ(P->Font()->Height(), -30);
    EXPECT_EQ(P->Color(), clRed);
}

// The widget shows the control's font and colours after every change, also
// when a value comes back that the widget held before.
TEST_F(ControlsTest, WidgetsShowTheirControlsFontAndColourAfterEveryChange)
{
    // The edit and the combo box sit on a panel, so the form's changes reach them through two
    // levels of parents.
    auto* Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    auto* Edit = new TEdit(Form.get());
    Edit->SetParent(Panel);
    auto* Combo = new TComboBox(Form.get());
    Combo->SetParent(Panel);
    // A panel paints its background in the Window role, while edit fields use Base. Text is
    // checked in the active group and WindowText in the inactive group, so both palette groups
    // must be updated.
    const auto Shown = [](TControl* C, QPalette::ColorRole Background) {
        const QWidget* W = C->Handle();
        const QFont F = C->Font()->ToQFont();
        return W->font().family() == F.family() && W->font().pixelSize() == F.pixelSize() &&
               W->font().bold() == F.bold() &&
               W->palette().color(QPalette::Active, QPalette::Text) == ColorToQColor(C->Font()->Color()) &&
               W->palette().color(QPalette::Inactive, QPalette::WindowText) == ColorToQColor(C->Font()->Color()) &&
               W->palette().color(QPalette::Active, Background) == ColorToQColor(C->Color());
    };
    const auto AllShown = [&] {
        return Shown(Panel, QPalette::Window) && Shown(Edit, QPalette::Base) && Shown(Combo, QPalette::Base);
    };
    EXPECT_TRUE(AllShown());
    // Each value is set and then set back. A widget that skipped an update because it had held the
    // value before would fail at the revert step.
    const std::vector<std::function<void()>> Steps = {
        [&] { Form->Font()->SetName(QStringLiteral("Verdana")); },
        [&] { Form->Font()->SetHeight(-11); },
        [&] { Form->SetColor(RGB(248, 247, 237)); },
        [&] { Form->Font()->SetStyle(TFontStyles{fsBold}); },
        [&] { Form->Font()->SetStyle(TFontStyles{}); },
        [&] { Form->Font()->SetColor(clRed); },
        [&] { Form->Font()->SetColor(clWindowText); },
        [&] { Edit->Font()->SetColor(clBlue); },
        [&] { Edit->Font()->SetColor(clWindowText); },
        [&] { Edit->SetColor(clYellow); },
        [&] { Edit->SetColor(clWindow); },
        [&] { Form->SetColor(clBlue); },
        [&] { Form->SetColor(RGB(248, 247, 237)); },
        [&] { Form->Font()->SetHeight(-15); },
        [&] { Form->Font()->SetHeight(-11); },
    };
    for (std::size_t I = 0; I < Steps.size(); ++I) {
        Steps[I]();
        EXPECT_TRUE(AllShown()) << "after step " << I;
    }
}

// With bvNone the panel's client area is its full 200 by 100. TRect is left, top, right, bottom.
TEST_F(ControlsTest, AlignLaysOutChildrenInTheFrameworkOrder)
{
    auto* Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBevelOuter(bvNone);
    Panel->SetBounds(0, 0, 200, 100);
    auto Child = [&](TAlign A, Integer W, Integer H) {
        auto* C = new TPanel(Form.get());
        C->SetParent(Panel);
        C->SetBounds(0, 0, W, H);
        C->SetAlign(A);
        return C;
    };
    TPanel* Top1 = Child(alTop, 10, 20);
    TPanel* Bottom = Child(alBottom, 10, 15);
    TPanel* Left = Child(alLeft, 30, 10);
    TPanel* Right = Child(alRight, 25, 10);
    TPanel* Client = Child(alClient, 1, 1);
    TPanel* Top2 = Child(alTop, 10, 5);
    // Top-aligned children stack in order of their top. At 50, Top2 goes under Top1's 20 rows,
    // giving rows 20 to 25.
    Top2->SetTop(50); // below Top1: stacked under it
    // Top and bottom take the full width first. Bottom takes rows 85 to 100, Left and Right share
    // the rows between 25 and 85, and Client gets the rest: columns 30 to 175.
    EXPECT_EQ(Top1->BoundsRect(), TRect(0, 0, 200, 20));
    EXPECT_EQ(Top2->BoundsRect(), TRect(0, 20, 200, 25));
    EXPECT_EQ(Bottom->BoundsRect(), TRect(0, 85, 200, 100));
    EXPECT_EQ(Left->BoundsRect(), TRect(0, 25, 30, 85));
    EXPECT_EQ(Right->BoundsRect(), TRect(175, 25, 200, 85));
    EXPECT_EQ(Client->BoundsRect(), TRect(30, 25, 175, 85));

    // The layout follows the parent's size and the children's visibility.
    Panel->SetBounds(0, 0, 300, 150);
    EXPECT_EQ(Client->BoundsRect(), TRect(30, 25, 275, 135));
    Top2->SetVisible(false);
    EXPECT_EQ(Client->BoundsRect(), TRect(30, 20, 275, 135));
}

// Top-right anchors keep the distance to the right edge, so the control moves and keeps its size.
// Anchors on all four sides keep every distance, so the control stretches.
TEST_F(ControlsTest, AnchorsKeepTheDistancesToTheParentEdges)
{
    auto* Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(0, 0, 460, 40);
    auto* Ok = new TPanel(Form.get());
    Ok->SetParent(Panel);
    Ok->SetBounds(217, 6, 110, 28);
    Ok->SetAnchors(TAnchors{akTop, akRight});
    auto* Wide = new TPanel(Form.get());
    Wide->SetParent(Panel);
    Wide->SetBounds(10, 5, 100, 30);
    Wide->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});

    // The panel grows by 40 across and 20 down. Ok moves from 217..327 to 257..367 at the same
    // height. Wide's right edge goes from 110 to 150 and its bottom from 35 to 55.
    Panel->SetBounds(0, 0, 500, 60);
    EXPECT_EQ(Ok->BoundsRect(), TRect(257, 6, 367, 34));
    EXPECT_EQ(Wide->BoundsRect(), TRect(10, 5, 150, 55));
}

TEST_F(ControlsTest, OwnerFreesControlsParentedElsewhereWithoutDoubleFree)
{
    auto* Outer = new TPanel(Form.get());
    Outer->SetParent(Form.get());
    auto* Inner = new TPanel(Form.get());
    Inner->SetParent(Outer);
    auto* Leaf = new TProbe(Form.get());
    Leaf->SetParent(Inner);
    // Outer, Inner and Leaf are all owned by the form, so freeing them must also take them off the
    // form's component list.
    const int Owned = Form->ComponentCount();
    // A parent frees its children even when someone else owns them.
    delete Outer;
    // Three components fewer: deleting Outer also frees Inner and Leaf, its parented descendants.
    // The owner's list no longer names them.
    EXPECT_EQ(Form->ComponentCount(), Owned - 3);
    EXPECT_EQ(Form->ControlCount(), 0);
    // And the owner frees what is left (checked by the sanitizer).
    auto* Again = new TPanel(Form.get());
    Again->SetParent(Form.get());
    (new TProbe(Form.get()))->SetParent(Again);
    Form.reset();
}

// No ShowForm: the timers are expected to run on a control that has not been shown.
TEST_F(ControlsTest, TimerByIdentifierDeliversWmTimer)
{
    TProbe* P = NewProbe();
    // Both the method and the free function return the identifier they were given. Both routes
    // deliver WM_TIMER to the same WMTimer.
    EXPECT_EQ(P->SetTimer(7, 5), UINT_PTR(7));
    EXPECT_EQ(SetTimer(P->Handle(), 9, 5), UINT_PTR(9));
    // Polls the event loop until both identifiers have been seen, since a 5 ms timer fires only
    // while events are processed.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::count(P->Timers.begin(), P->Timers.end(), 7) > 0 &&
               std::count(P->Timers.begin(), P->Timers.end(), 9) > 0;
    }));
    EXPECT_TRUE(P->KillTimer(7));
    EXPECT_TRUE(KillTimer(P->Handle(), 9));
    // A second kill of the same identifier returns false, since the timer was already stopped.
    EXPECT_FALSE(P->KillTimer(7));
}

TEST_F(ControlsTest, PaintDrawsOnTheCanvasAndTheWindowCanBeGrabbed)
{
    TProbe* P = NewProbe(10, 10);
    P->PaintColor = RGB(0, 0, 255);
    ShowForm();
    // Form pixel (20, 20) lies inside the probe at (10, 10), and (5, 5) lies outside it.
    const QImage Image = Form->Handle()->grab().toImage();
    EXPECT_EQ(Image.pixelColor(20, 20), QColor(0, 0, 255));
    EXPECT_NE(Image.pixelColor(5, 5), QColor(0, 0, 255));
}

// The framework catches the exception, records a dialog and keeps handling events, so the second
// click is still raised.
TEST_F(ControlsTest, ExceptionFromAClickHandlerIsShownAndTheProgramGoesOn)
{
    TProbe* P = NewProbe();
    int Clicks = 0;
    P->OnClick = [&](TObject*) {
        ++Clicks;
        throw EConvertError(QStringLiteral("'abc' is not a valid integer value"));
    };
    ShowForm();
    QTest::mouseClick(P->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseClick(P->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(Clicks, 2);
    ASSERT_EQ(Dialogs->Boxes.size(), 2u);
    EXPECT_EQ(Dialogs->Boxes[0].DlgType, mtError);
    // The text shown gets a period appended to the exception's message.
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("'abc' is not a valid integer value."));
    EXPECT_TRUE(Dialogs->Boxes[0].Buttons == TMsgDlgButtons{mbOK});
    // Exceptions from key handlers are caught as well; EAbort is silent.
    P->OnKeyDown = [](TObject*, Word&, TShiftState) { throw EAbort(QStringLiteral("quiet")); };
    QTest::keyClick(P->Handle(), Qt::Key_X);
    EXPECT_EQ(Dialogs->Boxes.size(), 2u);
}

// The probe does not handle the wheel, so the event climbs to the form's OnMouseWheel. Setting
// Handled stops it there.
TEST_F(ControlsTest, MouseWheelClimbsToTheFormUntilHandled)
{
    TProbe* P = NewProbe();
    std::vector<Integer> Deltas;
    Form->OnMouseWheel = [&](TObject*, TShiftState, Integer Delta, TPoint, bool& Handled) {
        Deltas.push_back(Delta);
        Handled = true;
    };
    ShowForm();
    // An angle delta of -120 is one notch toward the user, and it reaches the handler as Delta
    // -120.
    QWheelEvent Wheel(QPointF(5, 5), QPointF(P->Handle()->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(P->Handle(), &Wheel);
    EXPECT_EQ(Deltas, (std::vector<Integer>{-120}));
}

TEST_F(ControlsTest, HintShowsTheShortHintInTheHintColour)
{
    TProbe* P = NewProbe();
    // The short hint is the part before the bar, and it alone is shown as the caption.
    P->SetHint(QStringLiteral("Confirm|Long text"));
    P->SetShowHint(true);
    Application->SetHintColor(RGB(255, 255, 225));
    ShowForm();
    Application->ActivateHint(P->ClientToScreen(TPoint(3, 3)));
    THintWindow* Hint = Application->HintWindow();
    ASSERT_NE(Hint, nullptr);
    EXPECT_TRUE(Hint->IsHintShowing());
    EXPECT_EQ(Hint->Caption(), QStringLiteral("Confirm"));
    EXPECT_EQ(Hint->Color(), RGB(255, 255, 225));
    // A click hides it.
    QTest::mouseClick(P->Handle(), Qt::LeftButton);
    EXPECT_EQ(Application->HintWindow(), nullptr);

    // After the pause, entering the control shows it by itself. The pause
    // asks for the control under the pointer, which an earlier test may
    // have left elsewhere.
    QCursor::setPos(P->Handle()->mapToGlobal(QPoint(3, 3)));
    // A 1 ms pause lets qWaitFor see the hint appear almost at once.
    Application->SetHintPause(1);
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(P->Handle(), &Leave);
    QEnterEvent Enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(P->Handle(), &Enter);
    EXPECT_TRUE(QTest::qWaitFor([] { return Application->HintWindow() != nullptr; }));
    EXPECT_EQ(Application->HintControl(), P);
    // Set to 500 so the 1 ms pause does not carry into later tests.
    Application->CancelHint();
    Application->SetHintPause(500);
}

// PostMessage puts WM_KEYDOWN in the queue, and processEvents carries it through the message
// loop's dialog-key check. With DlgCode zero, Tab is taken there.
TEST_F(ControlsTest, APostedKeyDownTakesTheMessageLoopsWayThroughDialogKeys)
{
    TProbe* A = NewProbe(0, 0);
    TProbe* B = NewProbe(70, 0);
    ShowForm();
    A->SetFocus();
    // Tab is a dialog key: it moves the focus and KeyDown does not see it.
    ASSERT_TRUE(PostMessage(A->Handle(), WM_KEYDOWN, VK_TAB, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->ActiveControl(), B);
    EXPECT_TRUE(A->KeysDown.empty());
    // Other keys reach KeyDown.
    PostMessage(B->Handle(), WM_KEYDOWN, 'Q', 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(B->KeysDown, std::vector<Word>{'Q'});
}

// The box covers form pixels 10 to 49 across, so (20, 20) shows its colour or, with
// ParentBackground on, the form's.
TEST_F(ControlsTest, ParentBackgroundLetsTheParentShowWhereTheControlPaintsNothing)
{
    auto* Box = new TWinControl(Form.get());
    Box->SetParent(Form.get());
    Box->SetBounds(10, 10, 40, 30);
    Box->SetColor(RGB(0, 0, 255));
    Form->SetColor(RGB(255, 0, 0));
    ShowForm();
    EXPECT_EQ(Form->Handle()->grab().toImage().pixelColor(20, 20), QColor(0, 0, 255));
    Box->SetParentBackground(true);
    EXPECT_TRUE(Box->ParentBackground());
    EXPECT_EQ(Form->Handle()->grab().toImage().pixelColor(20, 20), QColor(255, 0, 0));
    Box->SetParentBackground(false);
    EXPECT_EQ(Form->Handle()->grab().toImage().pixelColor(20, 20), QColor(0, 0, 255));
    const TRect Part(0, 0, 5, 5);
    // InvalidateRect returns true for a live handle and false for a null one.
    EXPECT_TRUE(InvalidateRect(Box->Handle(), &Part, true));
    EXPECT_FALSE(InvalidateRect(nullptr, nullptr, false));
}

TEST_F(ControlsTest, AFreedWindowedChildLeavesTheTabOrder)
{
    // Gone is freed before the show, so the panel's list holds Stays alone, and SelectFirst must
    // land on it.
    auto* Panel = Make<TPanel>(0, 0);
    auto* Gone = Make<TEdit>(0, 0, Panel);
    auto* Stays = Make<TEdit>(0, 40, Panel);
    delete Gone;
    ShowForm();
    // The tab order walks the panel's list; the freed edit is not in it.
    Form->SelectFirst();
    EXPECT_TRUE(Stays->Focused());
    EXPECT_EQ(Panel->ControlCount(), 1);
}

TEST_F(ControlsTest, AFreedWindowAnnouncesOnlyTheControlsOthersAskedToHearOf)
{
    // Others alternate: odd indexes go on the panel, even ones on the form. So Others[7] is on the
    // panel, and it is the component Outside watches.
    constexpr int Count = 200;
    TListener::TCounts Counts, OutsideCounts;
    auto Listener = [&](TWinControl* Parent) {
        auto* L = new TListener(Form.get(), Counts);
        L->SetParent(Parent);
        return L;
    };
    // Children go last made first: the first watches the last, a sibling,
    // and a component of no owner watches one on a panel.
    TListener* Watcher = Listener(Form.get());
    auto* Panel = Make<TPanel>();
    std::vector<TListener*> Others;
    for (int I = 0; I < Count; ++I)
        Others.push_back(Listener(I % 2 ? static_cast<TWinControl*>(Panel) : Form.get()));
    TListener* Watched = Listener(Form.get());
    Watched->SetName(QStringLiteral("Watched"));
    Watcher->Watch(Watched);
    // A stack object with no owner, freed at the end of the scope. By then its Watched must
    // already be null, or its destructor would read a freed component.
    TListener Outside(nullptr, OutsideCounts);
    Others[7]->SetName(QStringLiteral("Seventh"));
    Outside.Watch(Others[7]);
    // Reset so that only removals announced while the form is being freed are counted.
    Counts.Heard = 0;

    Form.reset();
    EXPECT_EQ(Counts.Cleared, 1);
    EXPECT_EQ(OutsideCounts.Cleared, 1);
    EXPECT_EQ(Outside.Watched, nullptr);
    EXPECT_TRUE(Counts.SeenAtFree.empty());
    // The two watched controls are announced to the siblings left, no
    // other: calls in proportion to the controls, not to their pairs
    // (each free announced to every sibling made 200 * 200 / 2).
    EXPECT_LE(Counts.Heard, 2 * (Count + 2));
    EXPECT_GE(Counts.Heard, 2);
}
