// The drop-down edit and its pop-up: construction, opening and closing,
// placement and size, deactivation, keys, the label, borders and Assign.
#include "DropDownFixture.h"
#include "common/ScopedThemes.h"

#include "rtl/Forms.h"

#include <QCursor>
#include <QEnterEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <stdexcept>
#include <vector>

namespace {

// Adds helpers over DropDownFixture: one for a pop-up holding a panel, one for whether the pop-up
// window shows, and one for an open, active pop-up.
class DropDownTest : public DropDownFixture {
protected:
    // A control hosted in the pop-up, so that the pop-up has a size.
    TPanel* Host(TExCustomDropDown* D, Integer W = 120, Integer H = 60)
    {
        // The panel is owned by D; its bounds set the size the pop-up first opens at, as the size
        // tests show.
        auto* P = new TPanel(D);
        P->SetBounds(0, 0, W, H);
        D->SetControl(P);
        return P;
    }
    // Reads the pop-up window's visibility, which the tests check apart from DroppedDown.
    static bool IsShown(TExCustomDropDown* D) { return D->DropDownForm()->Visible(); }
    // A drop-down on the shown form with its pop-up open and active.
    TExCustomDropDown* OpenActivePopup()
    {
        ShowForm();
        auto* D = MakeDropDown();
        Host(D);
        D->ShowDropDown();
        // The pop-up is made the active window, so a later activation of another window counts as
        // its deactivation.
        QApplication::setActiveWindow(D->DropDownForm()->Handle());
        return D;
    }
};

// Records what happens, in order.
struct TJournal {
    // Each handler appends a word, so a whole order of events can be compared in one vector.
    std::vector<std::string> Steps;
    void operator()(const char* S) { Steps.emplace_back(S); }
};

} // namespace

TEST_F(DropDownTest, ConstructionDefaults)
{
    auto* D = MakeDropDown();
    // The control is 200 by 21, with a 17-pixel button.
    EXPECT_EQ(D->Width(), 200);
    EXPECT_EQ(D->Height(), 21);
    EXPECT_EQ(D->DropDownButtonWidth(), 17);
    EXPECT_EQ(D->Version(), QStringLiteral("1.2.1.4"));
    EXPECT_EQ(D->EditType(), etString);
    EXPECT_EQ(D->DropPosition(), dpAuto);
    EXPECT_TRUE(D->EditorEnabled());
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_EQ(D->GetComponentStyle(), tsOffice2007Luna);
    EXPECT_EQ(D->SelectionColorStyle(), scOffice2007);
    ASSERT_NE(D->DropDownForm(), nullptr);
    EXPECT_FALSE(IsShown(D));
    EXPECT_TRUE(D->DropDownForm()->CancelOnDeActivate());
    EXPECT_EQ(D->Button()->SpeedButton()->ButtonStyle(), bsDropDown);
    // The button stands at the right edge inside the border.
    EXPECT_EQ(D->Button()->Left(), 200 - 17 - 4);
    EXPECT_EQ(D->Button()->Width(), 17);
}

TEST_F(DropDownTest, OpeningAndClosingRunInTheirOrder)
{
    ShowForm();
    auto* D = MakeDropDown();
    Host(D);
    // An edit inside the pop-up is set as the focus control, and opening moves the focus to it.
    auto* Focus = new TEdit(Form.get());
    Focus->SetParent(D->DropDownForm());
    D->SetFocusControl(Focus);
    TJournal J;
    // Each handler logs a word that depends on the state it sees: whether the header exists yet,
    // or whether DroppedDown is already true.
    D->OnBeforeDropDown = [&](TObject*) { J(D->DropDownForm()->Header() ? "before-with-header" : "before"); };
    D->OnDropDown = [&](TObject*, bool&) { J(D->DroppedDown() ? "dropdown-open" : "dropdown"); };
    D->OnBeforeDropUp = [&](TObject*) { J(D->DroppedDown() ? "beforeup-open" : "beforeup"); };
    D->OnDropUp = [&](TObject*, bool Cancelled) { J(Cancelled ? "up-cancelled" : "up"); };
    D->ShowDropDown();
    EXPECT_TRUE(D->DroppedDown());
    EXPECT_TRUE(IsShown(D));
    EXPECT_TRUE(Focus->Focused());
    // The header was made after OnBeforeDropDown.
    EXPECT_NE(D->DropDownForm()->Header(), nullptr);
    // SetText sets the value a cancel returns to; SetPlainText only changes what the edit shows.
    D->SetText(QStringLiteral("kept"));
    D->SetPlainText(QStringLiteral("typed"));
    D->HideDropDown(true);
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_EQ(D->Text(), QStringLiteral("kept"));
    // OnBeforeDropDown runs before the header exists and OnDropDown before DroppedDown turns true.
    // OnBeforeDropUp sees the pop-up still open, and OnDropUp learns the close was a cancel.
    EXPECT_EQ(J.Steps, (std::vector<std::string>{"before", "dropdown", "beforeup-open", "up-cancelled"}));
}

TEST_F(DropDownTest, ARefusedOpeningStaysHidden)
{
    ShowForm();
    auto* D = MakeDropDown();
    // A handler that sets Accept to false stops the opening.
    D->OnDropDown = [](TObject*, bool& Accept) { Accept = false; };
    D->ShowDropDown();
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_FALSE(IsShown(D));
    D->OnDropDown = nullptr;
    // A read-only drop-down does not open either.
    D->SetReadOnly(true);
    D->ShowDropDown();
    EXPECT_FALSE(IsShown(D));
}

TEST_F(DropDownTest, AHandlerThatRaisesLeavesThePopupClosed)
{
    ShowForm();
    auto* D = MakeDropDown();
    // The exception reaches the caller, and the pop-up is left closed.
    D->OnDropDown = [](TObject*, bool&) { throw Exception(QStringLiteral("refused")); };
    EXPECT_THROW(D->ShowDropDown(), Exception);
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_FALSE(IsShown(D));
    D->OnDropDown = nullptr;
    D->ShowDropDown();
    ASSERT_TRUE(IsShown(D));
    // An exception raised while closing still reaches the caller, but only after the pop-up has
    // closed.
    D->OnDropUp = [](TObject*, bool) { throw Exception(QStringLiteral("late")); };
    EXPECT_THROW(D->HideDropDown(false), Exception);
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_FALSE(IsShown(D));
}

TEST_F(DropDownTest, PlacementBelowAboveAndAtTheRightEdge)
{
    ShowForm();
    auto* D = MakeDropDown(20, 20);
    Host(D, 150, 80);
    const TRect WorkArea = Screen->MonitorWorkAreaAt(D->ClientToScreen(TPoint(0, 0)));
    const TPoint P = Form->ClientToScreen(TPoint(D->Left(), D->Top()));
    D->ShowDropDown();
    TDropDownForm* F = D->DropDownForm();
    // Below the edit, the pop-up's top overlaps the edit's bottom pixel, at P.Y + 21 - 1.
    EXPECT_EQ(F->Top(), P.Y + D->Height() - 1);
    EXPECT_EQ(F->Left(), P.X);
    D->HideDropDown(false);
    D->SetDropPosition(dpUp);
    D->ShowDropDown();
    // With dpUp, the pop-up's bottom meets the edit's top.
    EXPECT_EQ(F->Top() + F->Height(), P.Y);
    D->HideDropDown(false);
    // Near the bottom of the work area the automatic choice is above.
    D->SetDropPosition(dpAuto);
    // The form moves so the edit's top is 120 pixels above the work area's bottom; qWait lets the
    // move take effect before positions are read.
    Form->SetBounds(Form->Left(), WorkArea.Bottom - 120, Form->Width(), Form->Height());
    QTest::qWait(20);
    const TPoint Low = Form->ClientToScreen(TPoint(D->Left(), D->Top()));
    D->ShowDropDown();
    // Guards the case: opened below, the pop-up would reach past the work area, so dpAuto must put
    // it above.
    ASSERT_GE(Low.Y + F->Height(), WorkArea.Bottom);
    EXPECT_EQ(F->Top() + F->Height(), Low.Y);
    D->HideDropDown(false);
    // A pop-up crossing the right edge ends at it.
    Form->SetBounds(WorkArea.Right - 100, WorkArea.Top + 10, Form->Width(), Form->Height());
    QTest::qWait(20);
    D->ShowDropDown();
    // With the form 100 pixels from the right edge, the 150-pixel pop-up is shifted left until its
    // right side touches the edge.
    EXPECT_EQ(F->Left() + F->Width(), WorkArea.Right);
}

// A click on the button of an edit near the top or the bottom of the screen
// opens the pop-up on the work area: below the edit, else above it, else on
// the larger side cut to the work area.
TEST_F(DropDownTest, APopupOpenedByItsButtonLiesOnTheWorkArea)
{
    ShowForm();
    auto* D = MakeDropDown(20, 20);
    Host(D, 150, 80);
    TDropDownForm* F = D->DropDownForm();
    const TRect Area = Screen->MonitorWorkAreaAt(Form->ClientToScreen(TPoint(0, 0)));
    // There are four cases: the edit at a third or at two thirds of the work area's height, and a
    // pop-up half that height or twice it. With H = 900, an edit at 300 has 580 pixels below it,
    // room for 450. At 600 it has 280 below and 600 above, so the 450-pixel pop-up goes above.
    const Integer H = Area.Height();
    const auto Edit = [&] { return Form->ClientToScreen(TPoint(D->Left(), D->Top())); };
    for (const bool Tall : {false, true}) {
        for (const bool Low : {false, true}) {
            const Integer EditTop = Low ? H - H / 3 : H / 3;
            // Shifts the form by the gap between where the edit is and where it should be, so the
            // edit's top lands at Area.Top + EditTop.
            Form->SetBounds(Form->Left(), Form->Top() + Area.Top + EditTop - Edit().Y, Form->Width(), Form->Height());
            QTest::qWait(300); // the button takes no press just after a closing
            ASSERT_EQ(Edit().Y, Area.Top + EditTop);
            D->SetDropDownHeight(0); // the size of the last opening forgotten
            // Half the height fits only on the larger side of the edit.
            D->SetDropDownHeight(Tall ? 2 * H : H / 2);
            QWidget* Button = D->Button()->SpeedButton()->Handle();
            // Clicks the middle of the button.
            QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(Button->width() / 2, Button->height() / 2));
            ASSERT_TRUE(D->DroppedDown()) << "low " << Low << ", tall " << Tall;
            const TPoint P = Edit();
            const Integer Top = F->Top(), Bottom = F->Top() + F->Height();
            EXPECT_GE(Top, Area.Top);
            EXPECT_LE(Bottom, Area.Bottom);
            if (Low) {
                EXPECT_EQ(Bottom, P.Y) << "above, tall " << Tall;
                // Above the edit, a tall pop-up is cut to start at the work area's top, and a
                // half-height one starts H / 2 above the edit.
                EXPECT_EQ(Top, Tall ? Area.Top : P.Y - H / 2);
            } else {
                // Below the edit, the top overlaps the edit by a pixel, and a tall pop-up is cut
                // at the work area's bottom.
                EXPECT_EQ(Top, P.Y + D->Height() - 1) << "below, tall " << Tall;
                EXPECT_EQ(Bottom, Tall ? Area.Bottom : Top + H / 2);
            }
            // Escape in the pop-up closes it before the next case.
            PressInPopup(D, Qt::Key_Escape);
            ASSERT_FALSE(D->DroppedDown());
        }
    }
}

// The button was hot when a click opened the pop-up; the pointer went on
// while the pop-up was open, and no leave reached the button. Closing the
// pop-up takes the hot look away.
TEST_F(DropDownTest, TheHotLookGoesWhenThePopupCloses)
{
    ShowForm();
    auto* D = MakeDropDown(20, 20);
    Host(D, 150, 80);
    TExDropDownSpeedButton* B = D->Button()->SpeedButton();
    QWidget* W = B->Handle();
    const QPoint On(W->width() / 2, W->height() / 2);
    // An enter event sent straight to the button makes it hot.
    QEnterEvent Enter(On, On, W->mapToGlobal(On));
    QApplication::sendEvent(W, &Enter);
    ASSERT_TRUE(B->Hot());
    QTest::mouseClick(W, Qt::LeftButton, {}, On);
    ASSERT_TRUE(D->DroppedDown());
    // The cursor goes far off the form, but no leave event is sent to the button.
    QCursor::setPos(Form->Handle()->mapToGlobal(QPoint(-400, -400)));
    EXPECT_TRUE(B->Hot()) << "nothing told the button";
    PressInPopup(D, Qt::Key_Escape);
    ASSERT_FALSE(D->DroppedDown());
    // Closing the pop-up clears the hot state anyway.
    EXPECT_FALSE(B->Hot());
}

TEST_F(DropDownTest, TheSizeLeftAtClosingIsRemembered)
{
    ShowForm();
    auto* D = MakeDropDown();
    TPanel* P = Host(D, 150, 80);
    D->ShowDropDown();
    // On the first opening the width is that of the hosted panel, 150.
    EXPECT_EQ(D->DropDownForm()->Width(), 150);
    // Resizes the open pop-up to 300 by 200, and closing keeps that size.
    D->DropDownForm()->SizeTo(300, 200);
    D->HideDropDown(false);
    // The panel shrinks to 90 by 40, yet the next opening uses the remembered 300 by 200.
    P->SetBounds(0, 0, 90, 40);
    D->ShowDropDown();
    EXPECT_EQ(D->DropDownForm()->Width(), 300);
    EXPECT_EQ(D->DropDownForm()->Height(), 200);
    D->HideDropDown(false);
    // A set DropDownWidth wins over the remembered width, while the height stays 200.
    D->SetDropDownWidth(250);
    D->ShowDropDown();
    EXPECT_EQ(D->DropDownForm()->Width(), 250);
    EXPECT_EQ(D->DropDownForm()->Height(), 200);
    // Never below 80 x 50.
    D->DropDownForm()->SizeTo(10, 10);
    EXPECT_EQ(D->DropDownForm()->Width(), 80);
    EXPECT_EQ(D->DropDownForm()->Height(), 50);
}

TEST_F(DropDownTest, AButtonClickSoonAfterTheDeactivationDoesNotReopen)
{
    ShowForm();
    auto* D = MakeDropDown();
    Host(D);
    D->ShowDropDown();
    // Activating the pop-up and then the form is a deactivation, which closes the pop-up.
    QApplication::setActiveWindow(D->DropDownForm()->Handle());
    QApplication::setActiveWindow(Form->Handle());
    EXPECT_FALSE(IsShown(D));
    // A button click right after the deactivation does not reopen the pop-up; after 300 ms the
    // same click does.
    D->DoButtonClick();
    EXPECT_FALSE(IsShown(D));
    QTest::qWait(300);
    D->DoButtonClick();
    EXPECT_TRUE(IsShown(D));
}

TEST_F(DropDownTest, DeactivationByAnotherWindowClosesAndRestores)
{
    ShowForm();
    auto* D = MakeDropDown();
    Host(D);
    TForm Other(nullptr);
    Other.Show();
    D->SetText(QStringLiteral("old"));
    D->ShowDropDown();
    QApplication::setActiveWindow(D->DropDownForm()->Handle());
    // The shown text changes to "new" while the pop-up is active.
    D->SetPlainText(QStringLiteral("new"));
    // With CancelOnDeActivate on, activating another window closes the pop-up as a cancel, and
    // "old" comes back.
    QApplication::setActiveWindow(Other.Handle());
    EXPECT_FALSE(IsShown(D));
    EXPECT_EQ(D->Text(), QStringLiteral("old"));
    // Without CancelOnDeActivate the value stays.
    D->ShowDropDown();
    // With it turned off, the same deactivation closes without cancelling, and "new" stays.
    D->DropDownForm()->SetCancelOnDeActivate(false);
    QApplication::setActiveWindow(D->DropDownForm()->Handle());
    D->SetPlainText(QStringLiteral("new"));
    QApplication::setActiveWindow(Other.Handle());
    EXPECT_FALSE(IsShown(D));
    EXPECT_EQ(D->Text(), QStringLiteral("new"));
}

TEST_F(DropDownTest, OwnWindowsAndBlockedActivationLeaveThePopupOpen)
{
    TExCustomDropDown* D = OpenActivePopup();
    TDropDownForm* F = D->DropDownForm();
    // A window owned by the pop-up.
    TForm Owned(nullptr);
    // winId() creates the native window, so windowHandle() is not null when the transient parent
    // is set.
    Owned.Handle()->winId();
    Owned.Handle()->windowHandle()->setTransientParent(F->Handle()->windowHandle());
    Owned.Show();
    // Activating a window whose transient parent is the pop-up does not close the pop-up.
    QApplication::setActiveWindow(Owned.Handle());
    EXPECT_TRUE(IsShown(D));
    QApplication::setActiveWindow(F->Handle());
    // Anything while BlockActivate is set, with the stamp unchanged.
    const Cardinal Stamp = F->DeActivateTime();
    TForm Other(nullptr);
    Other.Show();
    F->SetBlockActivate(true);
    // The wait lets the clock move, so a new stamp would differ from the old one.
    QTest::qWait(5);
    QApplication::setActiveWindow(Other.Handle());
    EXPECT_TRUE(IsShown(D));
    EXPECT_EQ(F->DeActivateTime(), Stamp);
    F->SetBlockActivate(false);
}

TEST_F(DropDownTest, AModalDialogOpenedWhileBlockedLeavesThePopupOpen)
{
    TExCustomDropDown* D = OpenActivePopup();
    TDropDownForm* F = D->DropDownForm();
    F->SetBlockActivate(true);
    TForm Dialog(nullptr);
    bool WasOpen = false;
    // Runs inside ShowModal's event loop: it activates the dialog, records whether the pop-up is
    // still shown, then ends the dialog with mrOk.
    QTimer::singleShot(50, [&] {
        QApplication::setActiveWindow(Dialog.Handle());
        WasOpen = IsShown(D);
        Dialog.SetModalResult(mrOk);
    });
    Dialog.ShowModal();
    F->SetBlockActivate(false);
    // The pop-up stays open both during the modal dialog and after it.
    EXPECT_TRUE(WasOpen);
    EXPECT_TRUE(IsShown(D));
}

TEST_F(DropDownTest, ABorderOfThreeKeepsTheControlInside)
{
    TScopedThemesOff Classic;
    ShowForm();
    auto* D = MakeDropDown();
    TPanel* P = Host(D, 120, 60);
    // A 3-pixel border in TColor 0x0000FF, which is drawn as pure red.
    D->SetDropDownBorderWidth(3);
    D->SetDropDownBorderColor(TColor(0x0000FF));
    D->ShowDropDown();
    // The panel moves in by the border on the left and is 2 * 3 = 6 pixels narrower than the
    // pop-up.
    EXPECT_EQ(P->Left(), 3);
    EXPECT_EQ(P->Width(), D->DropDownForm()->Width() - 6);
    const QImage I = D->DropDownForm()->Handle()->grab().toImage();
    // Columns 0 and 2 both lie in the border, so both are red.
    EXPECT_EQ(I.pixel(0, 30), qRgb(255, 0, 0));
    EXPECT_EQ(I.pixel(2, 30), qRgb(255, 0, 0));
}

TEST_F(DropDownTest, EnterKeepsEscapeRestoresTheLastSetText)
{
    ShowForm();
    auto* D = MakeDropDown();
    D->SetFocus();
    D->SetText(QStringLiteral("abc"));
    std::vector<bool> Ups;
    D->OnDropUp = [&](TObject*, bool Cancelled) { Ups.push_back(Cancelled); };
    D->ShowDropDown();
    D->SetPlainText(QStringLiteral("changed"));
    // Escape, sent as a key-down message, closes as a cancel, and the text set before opening,
    // "abc", comes back.
    SendMessage(D->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(D->Text(), QStringLiteral("abc"));
    D->ShowDropDown();
    D->SetPlainText(QStringLiteral("changed"));
    // Return closes and keeps the changed text.
    SendMessage(D->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_EQ(D->Text(), QStringLiteral("changed"));
    // OnDropUp saw a cancel first, then a plain close.
    EXPECT_EQ(Ups, (std::vector<bool>{true, false}));
}

TEST_F(DropDownTest, F4AndAltDownToggleAlsoFromTheHostedControl)
{
    ShowForm();
    auto* D = MakeDropDown();
    auto* Inner = new TEdit(D);
    Inner->SetBounds(0, 0, 100, 21);
    D->SetControl(Inner);
    D->SetFocus();
    // F4 opens and a second F4 closes; Alt+Down opens as well.
    Press(D, Qt::Key_F4);
    EXPECT_TRUE(D->DroppedDown());
    Press(D, Qt::Key_F4);
    EXPECT_FALSE(D->DroppedDown());
    Press(D, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(D->DroppedDown());
    // Relayed from the hosted control: closes without cancelling.
    bool Cancelled = true;
    D->OnDropUp = [&](TObject*, bool C) { Cancelled = C; };
    // Alt+Down sent to the hosted edit closes the pop-up, and OnDropUp reports no cancel.
    Press(Inner, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_FALSE(Cancelled);
}

TEST_F(DropDownTest, WithoutTypingTheEditIsAButton)
{
    ShowForm();
    auto* D = MakeDropDown();
    Host(D);
    D->SetText(QStringLiteral("value"));
    D->SetEditorEnabled(false);
    D->SetFocus();
    // With the editor off, a typed X leaves the text unchanged.
    Press(D, Qt::Key_X);
    EXPECT_EQ(D->Text(), QStringLiteral("value"));
    Press(D, Qt::Key_F4);
    EXPECT_TRUE(D->DroppedDown());
    Press(D, Qt::Key_F4);
    EXPECT_FALSE(D->DroppedDown());
    // Waits past the short span after a close in which a click does not reopen.
    QTest::qWait(300);
    // A click on the edit body, not the button, opens the pop-up.
    QTest::mouseClick(D->Handle(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(D->DroppedDown());
    D->HideDropDown(false);
    // The focused value is drawn highlighted.
    D->SetFocus();
    const QImage I = Grab(Form.get()).copy(D->Left(), D->Top(), D->Width(), D->Height());
    const QColor Highlight = ColorToQColor(clHighlight);
    // Compares only the red, green and blue bytes.
    EXPECT_EQ(QColor(I.pixel(4, 10)).rgb() & 0xFFFFFF, Highlight.rgb() & 0xFFFFFF);
}

TEST_F(DropDownTest, WithoutDefaultHandlingEnterReachesTheParent)
{
    ShowForm();
    auto* D = MakeDropDown();
    int ParentEnters = 0, KeyPresses = 0;
    // Counts only the Return key-downs that reach the form.
    Form->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN)
            ++ParentEnters;
    };
    // Counts Return as character 13 in D's key presses.
    D->OnKeyPress = [&](TObject*, Char& Key) {
        if (Key == QChar(13))
            ++KeyPresses;
    };
    D->SetFocus();
    Press(D, Qt::Key_Return);
    // Lets anything posted by the key reach its handler before counting.
    QApplication::processEvents();
    // By default Return stays with D: OnKeyPress gets it, but the form's OnKeyDown does not.
    EXPECT_EQ(ParentEnters, 0);
    EXPECT_EQ(KeyPresses, 1);
    // With default handling off, Return also reaches the form's OnKeyDown.
    D->SetDefaultHandling(false);
    Press(D, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ParentEnters, 1);
}

TEST_F(DropDownTest, TheLabelStandsAtEachOfItsPlaces)
{
    ShowForm();
    auto* D = MakeDropDown(100, 100);
    D->SetLabelCaption(QStringLiteral("Label"));
    TLabel* L = D->EditLabel();
    ASSERT_NE(L, nullptr);
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(L->Font());
    // CW is the caption's width in the label's font, which the left-side cases need.
    const Integer CW = Measure.Canvas()->TextWidth(QStringLiteral("Label"));
    const Integer T = 100, Lf = 100, W = D->Width(), H = D->Height();
    // m is the 4-pixel gap between the label and the edit in the expected positions.
    const Integer h = L->Height(), w = L->Width(), m = 4;
    // Gives the expected top and left of the label for each position, from the edit at (100, 100)
    // sized W by H. With H = 21 and, say, h = 15, the centred cases give a top of 100 + 3 = 103.
    const struct {
        dropdown::TLabelPosition Position;
        Integer Top, Left;
    } Cases[] = {
        {dropdown::lpLeftTop, T, Lf - CW - m},           {dropdown::lpLeftCenter, T + (H - h) / 2, Lf - CW - m},
        {dropdown::lpLeftBottom, T + H - h, Lf - CW - m}, {dropdown::lpTopLeft, T - h - m, Lf},
        {dropdown::lpBottomLeft, T + H + m, Lf},          {dropdown::lpLeftTopLeft, T, Lf - m},
        {dropdown::lpLeftCenterLeft, T + (H - h) / 2, Lf - m}, {dropdown::lpLeftBottomLeft, T + H - h, Lf - m},
        {dropdown::lpTopCenter, T - h - m, Lf + (W - w) / 2}, {dropdown::lpBottomCenter, T + H + m, Lf + (W - w) / 2},
        {dropdown::lpRightTop, T, Lf + W + m},           {dropdown::lpRightCenter, T + (H - h) / 2, Lf + W + m},
        {dropdown::lpRighBottom, T + H - h, Lf + W + m}, {dropdown::lpTopRight, T - h - m, Lf + W - w},
        {dropdown::lpBottomRight, T + H + m, Lf + W - w},
    };
    for (const auto& C : Cases) {
        // Each set moves the label at once, and the enum name labels any failure.
        D->SetLabelPosition(C.Position);
        EXPECT_EQ(L->Top(), C.Top) << GetEnumName(C.Position).toStdString();
        EXPECT_EQ(L->Left(), C.Left) << GetEnumName(C.Position).toStdString();
    }
    EXPECT_TRUE(L->Visible());
    // Hiding the edit hides its label too.
    D->SetVisible(false);
    EXPECT_FALSE(L->Visible());
}

TEST_F(DropDownTest, BorderRules)
{
    TScopedThemesOff Classic;
    ShowForm();
    auto* D = MakeDropDown();
    auto* Other = Make<TEdit>(20, 100);
    // Returns the colour of pixel (0, 10) on the edit's left border after pending events are
    // processed, with alpha masked off.
    const auto Corner = [&] {
        QApplication::processEvents();
        return QColor(Grab(D).pixel(0, 10)).rgb() & 0xFFFFFF;
    };
    D->SetEnabled(false);
    // When disabled, the border is drawn 0xC0C0C0.
    EXPECT_EQ(Corner(), 0xC0C0C0u);
    D->SetEnabled(true);
    // TColor 0x0000FF shows as pure red, 0xFF0000 as RGB.
    D->SetBorderColor(TColor(0x0000FF));
    Other->SetFocus();
    // When unfocused, the border takes BorderColor.
    EXPECT_EQ(Corner(), 0xFF0000u);
    D->SetFocusBorderColor(TColor(0x00FF00));
    D->SetFocus();
    // When focused, the border uses FocusBorderColor.
    EXPECT_EQ(Corner(), 0x00FF00u);
    D->SetBorderColor(clNone);
    Other->SetFocus();
    // With BorderColor clNone and the edit unfocused, the focus colour is not drawn.
    EXPECT_NE(Corner(), 0x00FF00u);
}

TEST_F(DropDownTest, AssignCopiesDropDownsOnly)
{
    auto* A = MakeDropDown();
    auto* B = MakeDropDown(20, 60);
    B->SetDropDownColor(TColor(0x123456));
    B->SetPrefix(QStringLiteral("$"));
    B->SetDropDownButtonWidth(25);
    B->DropDownHeader()->SetCaption(QStringLiteral("Head"));
    // Colours, prefix, button width and header caption all come across.
    A->Assign(B);
    EXPECT_EQ(A->DropDownColor(), TColor(0x123456));
    EXPECT_EQ(A->Prefix(), QStringLiteral("$"));
    EXPECT_EQ(A->DropDownButtonWidth(), 25);
    EXPECT_EQ(A->DropDownHeader()->Caption(), QStringLiteral("Head"));
    TStringList NotADropDown;
    // A source that is not a drop-down is ignored without raising, so A keeps its prefix.
    A->Assign(&NotADropDown);
    EXPECT_EQ(A->Prefix(), QStringLiteral("$"));
}

TEST_F(DropDownTest, StreamedStylesAreStoredWithoutApplying)
{
    auto* D = MakeDropDown();
    D->SetSelectionColor(TColor(0x112233));
    // Through the streaming writers, 2 reads back as scWindowsVista and 3 as tsOffice2003Classic.
    D->WriteSelectionColorStyle(2);
    D->WriteQVXStyle(3);
    EXPECT_EQ(D->SelectionColorStyle(), scWindowsVista);
    EXPECT_EQ(D->GetComponentStyle(), tsOffice2003Classic);
    // The selection colour set before stays, so storing a style does not apply its colours.
    EXPECT_EQ(D->SelectionColor(), TColor(0x112233));
    EXPECT_EQ(D->ReadQVXStyle(), 3);
}
