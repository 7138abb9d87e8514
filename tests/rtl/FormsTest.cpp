// Forms: modal results, closing, key preview, placement; the application's
// message box and error box.
// Suites: FormsTest; FormsAccel (the accelerator character).
#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"

#include "rtl/DialogsTestService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs Body from the event loop that ShowModal runs.
void Later(int Ms, std::function<void()> Body)
{
    // The timer is given qApp as its context, so Body runs from whichever event loop is spinning
    // once Ms milliseconds have passed, including the nested loop ShowModal runs; if no loop
    // spins, Body never runs.
    QTimer::singleShot(Ms, qApp, std::move(Body));
}

class FormsTest : public ::testing::Test {
protected:
    // The tests read each box the application asked for from its Boxes and script the answers
    // through BoxAnswers, so no real dialog opens.
    TScriptedDialogs Dialogs;
};

} // namespace

TEST_F(FormsTest, ShowModalReturnsTheModalResultSetWhileItRuns)
{
    // Each result is set from inside the modal loop, which checks that ShowModal returns exactly
    // the value set rather than a fixed one.
    for (TModalResult Wanted : {mrOk, mrCancel, mrYes, mrNo, mrAbort}) {
        TForm Form(nullptr);
        std::vector<std::string> Events;
        Form.OnShow = [&](TObject*) { Events.push_back("show"); };
        Form.OnClose = [&](TObject*, TCloseAction& Action) {
            Events.push_back("close");
            // A modal form's close action starts as caHide, so closing only hides it.
            EXPECT_EQ(Action, caHide);
        };
        Later(0, [&] {
            EXPECT_TRUE(Form.Handle()->isVisible());
            EXPECT_TRUE(Form.Modal());
            Form.SetModalResult(Wanted);
        });
        // ShowModal blocks in its own loop until the timer's body sets a result, and it returns
        // that result.
        EXPECT_EQ(Form.ShowModal(), Wanted);
        EXPECT_FALSE(Form.Visible());
        EXPECT_FALSE(Form.Handle()->isVisible());
        EXPECT_EQ(Events, (std::vector<std::string>{"show", "close"}));
    }
}

TEST_F(FormsTest, CloseQueryAndCloseActionCanKeepAModalFormOpen)
{
    TForm Form(nullptr);
    int Asked = 0;
    // Worked through: the first attempt asks once (Asked 1, refused); the second gets past
    // CloseQuery (Asked 2) but the first OnClose sets caNone; the third passes both, giving Asked
    // 3 and Closes 2.
    Form.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++Asked >= 2; };
    int Closes = 0;
    Form.OnClose = [&](TObject*, TCloseAction& Action) {
        if (++Closes == 1)
            Action = caNone;
    };
    // Each step schedules the next, so a busy machine cannot reorder them.
    Later(0, [&] {
        Form.SetModalResult(mrOk);                   // refused by CloseQuery
        Later(10, [&] {
            // A refused close leaves ModalResult at mrNone, so the next SetModalResult is a fresh
            // attempt.
            EXPECT_EQ(Form.ModalResult(), mrNone);
            Form.SetModalResult(mrOk);               // refused by OnClose
            Later(10, [&] {
                EXPECT_EQ(Form.ModalResult(), mrNone);
                EXPECT_TRUE(Form.Handle()->isVisible());
                Form.SetModalResult(mrYes);          // accepted
            });
        });
    });
    EXPECT_EQ(Form.ShowModal(), mrYes);
    EXPECT_EQ(Asked, 3);
    EXPECT_EQ(Closes, 2);
}

TEST_F(FormsTest, EscapeDoesNotCloseAFormAndTheCloseButtonGivesCancel)
{
    TForm Form(nullptr);
    // Escape reaches the form before the close event is sent ten milliseconds later, so the
    // visibility check sees whether Escape closed it.
    Later(0, [&] { QTest::keyClick(Form.Handle(), Qt::Key_Escape); });
    Later(10, [&] {
        EXPECT_TRUE(Form.Handle()->isVisible());
        QCloseEvent Close;
        // sendEvent delivers the close event at once, as a click on the window's close button
        // would, and ShowModal ends with mrCancel.
        QApplication::sendEvent(Form.Handle(), &Close);
    });
    EXPECT_EQ(Form.ShowModal(), mrCancel);

    // A visible form cannot be shown modally.
    Form.Show();
    // The form is hidden afterwards so it is not left on screen for later tests.
    EXPECT_THROW(Form.ShowModal(), EInvalidOperation);
    Form.Hide();
}

TEST_F(FormsTest, KeyPreviewLetsTheFormSeeAndChangeKeysFirst)
{
    TForm Form(nullptr);
    auto* Edit = new TEdit(&Form);
    Edit->SetParent(&Form);
    std::vector<std::string> Order;
    // With KeyPreview on, the form's key handlers run before the focused edit's, and the changes
    // they make to Key carry on to the edit.
    Form.SetKeyPreview(true);
    Form.OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
        Order.push_back("form down " + std::to_string(Key));
        if (Key == VK_F2)
            Key = 0;
    };
    Form.OnKeyPress = [&](TObject*, Char& Key) {
        Order.push_back("form press");
        if (Key == QLatin1Char('x'))
            Key = QChar(0);
        else if (Key == QLatin1Char('a'))
            Key = QLatin1Char('b');
    };
    Edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { Order.push_back("edit down " + std::to_string(Key)); };
    Edit->OnKeyPress = [&](TObject*, Char&) { Order.push_back("edit press"); };
    Form.Show();
    // 'a' arrives as key down 65, the upper-case virtual key code; the form's press handler turns
    // it into 'b', which the edit then receives and types.
    QTest::keyClick(Edit->Handle(), 'a');
    // The form's press handler sets 'x' to character zero, so the edit's press handler is skipped
    // and nothing is typed.
    QTest::keyClick(Edit->Handle(), 'x');
    // F2 is code 113; the form's down handler zeroes it, so the edit sees neither a key down nor a
    // key press.
    QTest::keyClick(Edit->Handle(), Qt::Key_F2);
    EXPECT_EQ(Edit->Text(), QStringLiteral("b"));
    EXPECT_EQ(Order, (std::vector<std::string>{"form down 65", "edit down 65", "form press", "edit press",
                                               "form down 88", "edit down 88", "form press",
                                               "form down 113"}));
    Form.Hide();
}

TEST_F(FormsTest, ClientSizeBorderAndScreenCentre)
{
    TForm Form(nullptr);
    Form.SetBorderStyle(bsSingle);
    Form.SetBorderIcons(TBorderIcons{biSystemMenu});
    Form.SetPosition(poScreenCenter);
    Form.SetClientWidth(460);
    Form.SetClientHeight(300);
    Form.Show();
    EXPECT_EQ(Form.ClientWidth(), 460);
    EXPECT_EQ(Form.ClientHeight(), 300);
    EXPECT_EQ(Form.Handle()->size(), QSize(460, 300));
    // Not sizeable by the user.
    EXPECT_EQ(Form.Handle()->minimumSize(), Form.Handle()->maximumSize());
    const Qt::WindowFlags Flags = Form.Handle()->windowFlags();
    EXPECT_FALSE(Flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Flags & Qt::WindowMaximizeButtonHint);
    const TRect Work = Screen->WorkAreaRect();
    const TPoint Centre = CenterPoint(Form.BoundsRect());
    // One pixel of difference is allowed when the window's centre is compared with the work area's
    // centre.
    EXPECT_LE(std::abs(Centre.X - CenterPoint(Work).X), 1);
    EXPECT_LE(std::abs(Centre.Y - CenterPoint(Work).Y), 1);
    // The program may still resize it; OnResize follows.
    int Resized = 0;
    Form.OnResize = [&](TObject*) { ++Resized; };
    // A client size set after the form is shown resizes the window and raises OnResize exactly
    // once.
    Form.SetClientWidth(500);
    EXPECT_EQ(Form.Handle()->width(), 500);
    EXPECT_EQ(Resized, 1);
    Form.SetCaption(QStringLiteral("Set Communication"));
    EXPECT_EQ(Form.Handle()->windowTitle(), QStringLiteral("Set Communication"));
    Form.Hide();
}

TEST_F(FormsTest, CreateFormRaisesOnCreateAndScreenListsTheForm)
{
    struct TMyForm : public TForm {
        explicit TMyForm(TComponent* AOwner) : TForm(AOwner)
        {
            OnCreate = [this](TObject*) { Created = true; };
        }
        bool Created = false;
    };
    TMyForm* Form = nullptr;
    // CreateForm builds the form, stores it through the reference, and gives it Application as
    // owner; the constructor's OnCreate has already run when the call returns.
    Application->CreateForm(Form);
    bool DestroyedWhole = false;
    // The handler reads Created through Sender, so it shows the derived object is still whole when
    // OnDestroy fires.
    Form->OnDestroy = [&](TObject* Sender) { DestroyedWhole = static_cast<TMyForm*>(Sender)->Created; };
    ASSERT_NE(Form, nullptr);
    EXPECT_TRUE(Form->Created);
    EXPECT_EQ(Form->Owner(), Application);
    bool Listed = false;
    for (Integer I = 0; I < Screen->FormCount(); ++I)
        Listed = Listed || Screen->Forms(I) == Form;
    EXPECT_TRUE(Listed);
    delete Form;
    EXPECT_TRUE(DestroyedWhole);
    // Only the pointer values are compared after delete: the freed form must not remain the main
    // form or stay in the screen's list.
    EXPECT_NE(Application->MainForm(), static_cast<TCustomForm*>(Form));
    for (Integer I = 0; I < Screen->FormCount(); ++I)
        EXPECT_NE(Screen->Forms(I), static_cast<TCustomForm*>(Form));
}

TEST_F(FormsTest, CloseHidesOrFreesAModelessForm)
{
    auto* Form = new TForm(nullptr);
    Form->Show();
    // Without an OnClose handler, Close on a modeless form only hides it.
    Form->Close();
    EXPECT_FALSE(Form->Visible());

    // caFree: the form goes once the events being handled are done.
    struct TWatcher : public TComponent {
        using TComponent::TComponent;
        bool Gone = false;
        // FreeNotification makes the form send opRemove to this watcher when it is destroyed,
        // which is how the deferred free is seen without touching the freed form.
        void Notification(TComponent* C, TOperation Op) override
        {
            TComponent::Notification(C, Op);
            if (Op == opRemove && C == Watched)
                Gone = true;
        }
        TComponent* Watched = nullptr;
    } Watcher(nullptr);
    Watcher.Watched = Form;
    Form->FreeNotification(&Watcher);
    Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    Form->Show();
    Form->Close();
    // The form must still exist straight after Close; it is freed only once the event loop runs.
    EXPECT_FALSE(Watcher.Gone);
    // qWaitFor keeps the event loop running until the form is gone or its default timeout runs
    // out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watcher.Gone; }));
}

TEST_F(FormsTest, MessageBoxMapsFlagsToTheDialogServiceAndAnswersIds)
{
    struct Case {
        Cardinal Flags;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        TMsgDlgBtn Default;
    };
    // The icon flag picks the dialog type, and no icon gives mtCustom; the button flag picks the
    // buttons; MB_DEFBUTTON2 makes the second button the default, here mbNo of Yes, No and Cancel.
    const Case Cases[] = {
        {MB_OK | MB_ICONERROR, mtError, TMsgDlgButtons{mbOK}, mbOK},
        {MB_YESNO | MB_ICONQUESTION, mtConfirmation, mbYesNo, mbYes},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, mtWarning, mbYesNoCancel, mbNo},
        {MB_OKCANCEL | MB_ICONINFORMATION, mtInformation, mbOKCancel, mbOK},
        {MB_RETRYCANCEL, mtCustom, TMsgDlgButtons{mbRetry, mbCancel}, mbRetry},
    };
    for (const Case& C : Cases) {
        Dialogs->Boxes.clear();
        Dialogs->BoxAnswers = {mrNo};
        // The scripted answer mrNo comes back as the box's IDNO.
        EXPECT_EQ(Application->MessageBox(QStringLiteral("Text"), QStringLiteral("Caption"), C.Flags), IDNO);
        ASSERT_EQ(Dialogs->Boxes.size(), 1u);
        const TMessageBoxRequest& R = Dialogs->Boxes[0];
        EXPECT_EQ(R.DlgType, C.Type) << C.Flags;
        EXPECT_TRUE(R.Buttons == C.Buttons) << C.Flags;
        EXPECT_EQ(R.DefaultButton, C.Default) << C.Flags;
        EXPECT_EQ(R.Text, QStringLiteral("Text"));
        EXPECT_EQ(R.Caption, QStringLiteral("Caption"));
    }
}

TEST_F(FormsTest, TheErrorBoxEndsTheMessageWithAPeriodAsTheFrameworkDoes)
{
    // A period is added only when the text does not already end in '.', '!' or ')'; empty text
    // stays empty.
    const std::pair<const char*, const char*> Cases[] = {
        {"Invalid row accessed", "Invalid row accessed."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"Value (x)", "Value (x)"},
        {"", ""},
    };
    Application->SetTitle(QStringLiteral("Configurator"));
    for (const auto& [In, Out] : Cases) {
        Dialogs->Boxes.clear();
        try {
            throw Exception(QString::fromUtf8(In));
        } catch (...) {
            // HandleException works out the current exception by itself, as it is called inside
            // the catch with no sender.
            Application->HandleException(nullptr);
        }
        ASSERT_EQ(Dialogs->Boxes.size(), 1u);
        EXPECT_EQ(Dialogs->Boxes[0].Text, QString::fromUtf8(Out));
        EXPECT_EQ(Dialogs->Boxes[0].Caption, QStringLiteral("Configurator"));
        EXPECT_EQ(Dialogs->Boxes[0].DlgType, mtError);
    }
    // Other C++ exceptions are shown too; OnException replaces the box.
    Dialogs->Boxes.clear();
    try {
        throw std::runtime_error("bad state");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    // Exceptions that are not Exception show their what() text, with the same period rule.
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("bad state."));
    String Seen;
    Application->OnException = [&](TObject*, Exception* E) { Seen = E->Message(); };
    try {
        throw EConvertError(QStringLiteral("x"));
    } catch (...) {
        Application->HandleException(nullptr);
    }
    Application->OnException = nullptr;
    // The title and handler are put back so that the boxes of later tests are not affected.
    Application->SetTitle(String());
    EXPECT_EQ(Seen, QStringLiteral("x"));
    // While OnException is set, the handler gets the message and no box is added, so the count
    // stays at the earlier one.
    EXPECT_EQ(Dialogs->Boxes.size(), 1u);
}

TEST_F(FormsTest, ScreenCursorOverridesAndRestores)
{
    // crHourGlass is set as an application-wide override cursor, and crDefault removes the
    // override.
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_GT(Screen->Width(), 0);
    EXPECT_FALSE(IsRectEmpty(Screen->WorkAreaRect()));
}

TEST_F(FormsTest, CursorTableHoldsTheProgramsOwnCursorsByNumber)
{
    // The slot starts empty; the cursor stored there keeps its hot spot at (2, 5), which is what
    // the checks below look for.
    EXPECT_EQ(Screen->Cursors(60), nullptr);
    QPixmap Picture(8, 8);
    Picture.fill(Qt::black);
    Screen->SetCursors(60, std::make_shared<const QCursor>(Picture, 2, 5));
    ASSERT_NE(Screen->Cursors(60), nullptr);
    TForm Form(nullptr);
    auto* Edit = new TEdit(&Form);
    Edit->SetParent(&Form);
    Edit->SetCursor(60);
    EXPECT_EQ(Edit->Handle()->cursor().hotSpot(), QPoint(2, 5));
    Screen->SetCursor(60);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->hotSpot(), QPoint(2, 5));
    Screen->SetCursor(crDefault);
    // The standard cursors stay the platform's; a removed number falls back to the arrow.
    Screen->SetCursors(crArrow, Screen->Cursors(60));
    EXPECT_EQ(Screen->Cursors(crArrow), nullptr);
    Screen->SetCursors(60, nullptr);
    EXPECT_EQ(Screen->Cursors(60), nullptr);
    // Once number 60 is cleared, a control that uses it shows the arrow.
    Edit->SetCursor(60);
    EXPECT_EQ(Edit->Handle()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(LoadCursor(QStringLiteral("NoSuchCursor")), nullptr);
}

TEST(FormsAccel, TheAcceleratorIsTheCharacterAfterASingleAmpersand)
{
    struct TCase {
        Word VK;
        const char* Caption;
        bool Expected;
    };
    // Matching ignores case ('s' matches "&Save"); "&&" is a literal ampersand, so "A&&&B" has B
    // as its accelerator while "A&&B" has none; a trailing '&' gives none.
    const TCase Cases[] = {
        {'S', "&Save", true}, {'s', "&Save", true}, {'a', "&Save", false}, {'B', "A&&&B", true},
        {'&', "A&&B", false}, {'X', "X&", false},  {'C', "", false},     {'2', "Item &2", true},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(IsAccel(C.VK, C.Caption), C.Expected) << C.Caption << " " << char(C.VK);
}
