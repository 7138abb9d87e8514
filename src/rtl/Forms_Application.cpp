// TScreen and TApplication, and their global instances.
#include "rtl/Forms.h"

#include "rtl/ControlBridge.h"
#include "rtl/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>

// ---------------------------------------------------------------- TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

Integer TScreen::Width() const
{
    // With no primary screen, the size is 0.
    const QScreen* S = QGuiApplication::primaryScreen();
    return S ? S->geometry().width() : 0;
}

Integer TScreen::Height() const
{
    const QScreen* S = QGuiApplication::primaryScreen();
    return S ? S->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const
{
    const QScreen* S = QGuiApplication::primaryScreen();
    // The available geometry leaves out the parts the system reserves, such as task bars.
    return S ? FromQRect(S->availableGeometry()) : TRect();
}

TRect TScreen::MonitorWorkAreaAt(const TPoint& P) const
{
    // screenAt gives null for a point on no screen; the primary work area is used then.
    if (const QScreen* S = QGuiApplication::screenAt(QPoint(P.X, P.Y)))
        return FromQRect(S->availableGeometry());
    return WorkAreaRect();
}

void TScreen::SetCursor(TCursor Value)
{
    if (Value == FCursor)
        return;
    // This code keeps one override cursor set exactly while FCursor is not crDefault, so the old
    // one is restored before another is set.
    if (FCursor != crDefault)
        QApplication::restoreOverrideCursor();
    FCursor = Value;
    if (Value == crDefault)
        return;
    // Any standard cursor not listed below shows as the arrow.
    Qt::CursorShape Shape = Qt::ArrowCursor;
    switch (Value) {
    case crHourGlass: case crSQLWait: Shape = Qt::WaitCursor; break;
    case crAppStart: Shape = Qt::BusyCursor; break;
    case crHandPoint: Shape = Qt::PointingHandCursor; break;
    case crIBeam: Shape = Qt::IBeamCursor; break;
    case crCross: Shape = Qt::CrossCursor; break;
    case crNo: case crNoDrop: Shape = Qt::ForbiddenCursor; break;
    case crSizeAll: Shape = Qt::SizeAllCursor; break;
    case crSizeNS: Shape = Qt::SizeVerCursor; break;
    case crSizeWE: Shape = Qt::SizeHorCursor; break;
    case crNone: Shape = Qt::BlankCursor; break;
    default: break;
    }
    // A positive number uses the program's cursor from the table; one missing from the table falls
    // back to the arrow.
    const HCURSOR Own = Value > 0 ? Cursors(Value) : nullptr;
    QApplication::setOverrideCursor(Own ? *Own : QCursor(Shape));
}

HCURSOR TScreen::Cursors(TCursor Index) const
{
    const auto It = FCursors.find(Index);
    return It == FCursors.end() ? nullptr : It->second;
}

void TScreen::SetCursors(TCursor Index, HCURSOR Value)
{
    // Standard cursors cannot be replaced through the table.
    if (Index <= crDefault)
        return;
    // A null cursor removes the entry.
    if (Value)
        FCursors[Index] = std::move(Value);
    else
        FCursors.erase(Index);
}

HCURSOR LoadCursor(const String& ResName)
{
    // Example: the name "Drag" loads ":/cursors/Drag.png".
    const QImage Picture(QStringLiteral(":/cursors/") + ResName + QStringLiteral(".png"));
    if (Picture.isNull())
        return nullptr;
    const QStringList Spot = Picture.text(QStringLiteral("HotSpot")).split(QLatin1Char(','));
    // Example: the text "12,7" gives the hot spot (12, 7). A missing text or one without exactly
    // two parts gives (0, 0), and a part that is not a number counts as 0.
    const int X = Spot.size() == 2 ? Spot[0].toInt() : 0;
    const int Y = Spot.size() == 2 ? Spot[1].toInt() : 0;
    return std::make_shared<const QCursor>(QPixmap::fromImage(Picture), X, Y);
}

TCustomForm* TScreen::Forms(Integer Index) const
{
    // Out-of-range indexes throw, and the message holds the index.
    if (Index < 0 || Index >= FormCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FForms[std::size_t(Index)];
}

TCustomForm* TScreen::ActiveForm() const
{
    // null when no window is active or the active window is not a form.
    return dynamic_cast<TCustomForm*>(FindControl(QApplication::activeWindow()));
}

TWinControl* TScreen::ActiveControl() const
{
    const TCustomForm* F = ActiveForm();
    return F ? F->ActiveControl() : nullptr;
}

// ---------------------------------------------------------------- TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    FHintWindowClass = HintWindowClassOf<THintWindow>();
}

TApplication::~TApplication() = default;

String TApplication::Title() const
{
    if (!FTitle.isEmpty())
        return FTitle;
    // Example: a program at "C:/Prog/Tool.exe" is titled "Tool".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

String TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

void TApplication::FormCreated(TCustomForm* Form)
{
    // The first form created becomes the main form. After MainFormGone clears it, the next form
    // created takes its place.
    if (!FMainForm)
        FMainForm = Form;
    // OnCreate runs after the main form is set, so its handler already sees it.
    Form->DoCreate();
}

void TApplication::MainFormGone(TCustomForm* Form)
{
    if (FMainForm == Form)
        FMainForm = nullptr;
}

void TApplication::Run()
{
    FRunning = true;
    // Hiding or closing windows does not end the loop; only Terminate's quit does.
    QApplication::setQuitOnLastWindowClosed(false);
    // If Terminate was called before Run, for example in OnCreate, nothing is shown and no loop
    // starts.
    if (FMainForm && !FTerminated)
        FMainForm->Show();
    if (!FTerminated)
        QApplication::exec();
    FRunning = false;
}

void TApplication::Terminate()
{
    FTerminated = true;
    // A main window never shown has no widgets to hide.
    if (FMainForm && FMainForm->HandleAllocated())
        FMainForm->Handle()->hide();
    QCoreApplication::quit();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::HandleMessage()
{
    // Unlike ProcessMessages, this waits until at least one event arrives.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, Cardinal Flags)
{
    TMessageBoxRequest R;
    R.Text = Text;
    R.Caption = Caption;
    // The icon bits choose the dialog type; an unknown icon gives mtCustom.
    switch (Flags & MB_ICONMASK) {
    case MB_ICONERROR: R.DlgType = mtError; break;
    case MB_ICONQUESTION: R.DlgType = mtConfirmation; break;
    case MB_ICONWARNING: R.DlgType = mtWarning; break;
    case MB_ICONINFORMATION: R.DlgType = mtInformation; break;
    default: R.DlgType = mtCustom; break;
    }
    std::vector<TMsgDlgBtn> Buttons;
    switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL: Buttons = {mbOK, mbCancel}; break;
    case MB_ABORTRETRYIGNORE: Buttons = {mbAbort, mbRetry, mbIgnore}; break;
    case MB_YESNOCANCEL: Buttons = {mbYes, mbNo, mbCancel}; break;
    case MB_YESNO: Buttons = {mbYes, mbNo}; break;
    case MB_RETRYCANCEL: Buttons = {mbRetry, mbCancel}; break;
    default: Buttons = {mbOK}; break;
    }
    R.Buttons = TMsgDlgButtons();
    for (TMsgDlgBtn B : Buttons)
        R.Buttons.Include(B);
    // The default-button bits give a zero-based index, clamped to the last button. Example:
    // MB_YESNO with MB_DEFBUTTON2 gives 1, which is mbNo; MB_DEFBUTTON3 with MB_OK gives mbOK.
    const std::size_t Def = (Flags & MB_DEFMASK) >> 8;
    R.DefaultButton = Buttons[std::min(Def, Buttons.size() - 1)];
    return DialogService().MessageBox(R);
}

String TApplication::ExceptionText(const Exception* E)
{
    String Msg = E ? E->Message() : String();
    // The framework ends the message with a period unless it ends in one
    // (or in another punctuation mark below it).
    if (!Msg.isEmpty() && Msg.back() > QLatin1Char('.'))
        Msg += QLatin1Char('.');
    return Msg;
}

void TApplication::ShowException(const Exception* E)
{
    TMessageBoxRequest R;
    R.DlgType = mtError;
    R.Caption = Title();
    R.Text = ExceptionText(E);
    R.Buttons = TMsgDlgButtons{mbOK};
    try {
        DialogService().MessageBox(R);
    } catch (...) {
        // The error box itself failed: nothing more can be shown.
    }
}

void TApplication::HandleException(TObject* Sender)
{
    const std::exception_ptr P = std::current_exception();
    // Called outside a catch block, there is no exception to show.
    if (!P)
        return;
    try {
        try {
            // Rethrown so the handlers below can sort the exception by its type.
            std::rethrow_exception(P);
        } catch (const EAbort&) {
            return;
        } catch (Exception& E) {
            if (OnException)
                OnException(Sender, &E);
            else
                ShowException(&E);
        } catch (const std::exception& Std) {
            // Other standard exceptions are wrapped, with what() read as UTF-8.
            Exception E(String::fromUtf8(Std.what()));
            if (OnException)
                OnException(Sender, &E);
            else
                ShowException(&E);
        } catch (...) {
            Exception E(QStringLiteral("Unknown error"));
            if (OnException)
                OnException(Sender, &E);
            else
                ShowException(&E);
        }
    } catch (...) {
        // An exception from OnException is not shown again.
    }
}

void HandleEventException(TObject* Sender)
{
    Application->HandleException(Sender);
}

// Hints.

void TApplication::SetShowHint(bool Value)
{
    FShowHint = Value;
    // Turning hints off also stops a pending hint and hides a shown one.
    if (!Value)
        CancelHint();
}

void TApplication::StartHintTimer(Integer Ms)
{
    // Made at first use. Each start restarts the single shot, so only the last pause counts.
    if (!FHintTimer) {
        FHintTimer = new QTimer();
        FHintTimer->setSingleShot(true);
        QObject::connect(FHintTimer, &QTimer::timeout, [this] {
            // When the pause ends, the hint is for the control now under the mouse.
            GuardEvent(this, [&] { ActivateHint(Mouse->CursorPos()); });
        });
    }
    // A negative pause counts as 0.
    FHintTimer->start(std::max(Ms, 0));
}

namespace {

// The first control up the parents that shows hints, or that shows its
// caption cut short, gives the hint.
TControl* HintGiver(TControl* Control)
{
    // null when neither the control nor any of its parents gives a hint.
    while (Control && !Control->ShowHint() && Control->CutCaption().isEmpty())
        Control = Control->Parent();
    return Control;
}

// A caption cut short shows whole, above the control's own hint.
String HintTextOf(const TControl* Control)
{
    const String Own = Control->ShowHint() ? GetShortHint(Control->Hint()) : String();
    const String Cut = Control->CutCaption();
    // Example: with the cut text "Long name" and the own hint "Edit it", the hint is "Long
    // name\nEdit it". When both are the same, it shows once.
    if (Cut.isEmpty() || Own == Cut)
        return Own;
    return Own.isEmpty() ? Cut : Cut + QLatin1Char('\n') + Own;
}

} // namespace

void TApplication::HintMouseEnter(TControl* Control)
{
    if (!FShowHint)
        return;
    TControl* C = HintGiver(Control);
    // Moving among controls that share the giver whose hint is shown keeps that hint.
    if (C == FHintControl && FHintShown)
        return;
    HideHintWindow();
    FHintControl = C;
    // A control that shows hints may have none of its own and still hint
    // (a grid its cut cells): CM_HINTSHOW decides when the pause is over.
    if (C)
        StartHintTimer(FHintPause);
    else if (FHintTimer)
        FHintTimer->stop();
}

void TApplication::HintMouseLeave(TControl* Control)
{
    if (!FHintControl)
        return;
    // Leaving the hint control or any control inside it cancels the hint.
    for (TControl* C = Control; C; C = C->Parent())
        if (C == FHintControl) {
            CancelHint();
            return;
        }
}

void TApplication::HintControlGone(TControl* Control)
{
    if (Control == FHintControl) {
        CancelHint();
        FHintControl = nullptr;
    }
    // The hint window itself was destroyed, so it is made again at the next hint.
    if (Control == FHintWindow) {
        FHintWindow = nullptr;
        FHintShown = false;
    }
}

void TApplication::HideHintWindow()
{
    // Only the handle is released; the window object stays for reuse by the next hint of the same
    // class.
    if (FHintWindow && FHintShown)
        FHintWindow->ReleaseHandle();
    FHintShown = false;
    if (FHintHideTimer)
        FHintHideTimer->stop();
}

void TApplication::CancelHint()
{
    if (FHintTimer)
        FHintTimer->stop();
    HideHintWindow();
}

THintWindow* TApplication::HintWindow() const
{
    // null while no hint shows, even if the window object exists.
    return FHintShown ? FHintWindow : nullptr;
}

void TApplication::ActivateHint(const TPoint& CursorPos)
{
    if (!FShowHint)
        return;
    TControl* Control = FindControl(QApplication::widgetAt(QPoint(CursorPos.X, CursorPos.Y)));
    // With no framework control under the point, the hint control from the last enter is used.
    if (!Control)
        Control = FHintControl;
    Control = HintGiver(Control);
    if (!Control)
        return;
    FHintControl = Control;
    THintInfo Info;
    Info.HintControl = Control;
    Info.HintWindowClass = FHintWindowClass;
    Info.CursorPos = Control->ScreenToClient(CursorPos);
    // The hint is placed 20 pixels below the cursor.
    Info.HintPos = TPoint(CursorPos.X, CursorPos.Y + 20);
    Info.HintMaxWidth = Screen->Width();
    Info.HintColor = FHintColor;
    Info.CursorRect = Control->ClientRect();
    Info.HideTimeout = FHintHidePause;
    Info.HintStr = HintTextOf(Control);
    // The control's CM_HINTSHOW handler may change Info; a nonzero answer or an empty text cancels
    // the hint.
    if (Control->Perform(CM_HINTSHOW, 0, LPARAM(&Info)) != 0 || Info.HintStr.isEmpty())
        return;
    THintWindowClass Class = Info.HintWindowClass ? Info.HintWindowClass : FHintWindowClass;
    // A window made by another class is replaced, so a handler's own class takes effect.
    if (FHintWindow && FHintWindowMadeBy != Class) {
        delete FHintWindow;
        FHintWindow = nullptr;
    }
    if (!FHintWindow) {
        FHintWindow = Class(this);
        FHintWindowMadeBy = Class;
    }
    FHintWindow->SetColor(Info.HintColor);
    // The size is computed at the origin, then moved to HintPos.
    TRect R = FHintWindow->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
    OffsetRect(R, Info.HintPos.X, Info.HintPos.Y);
    FHintWindow->ActivateHintData(R, Info.HintStr, Info.HintData);
    FHintShown = true;
    // A timeout of 0 or less leaves the hint shown until it is cancelled.
    if (Info.HideTimeout > 0) {
        if (!FHintHideTimer) {
            FHintHideTimer = new QTimer();
            FHintHideTimer->setSingleShot(true);
            QObject::connect(FHintHideTimer, &QTimer::timeout, [this] { HideHintWindow(); });
        }
        FHintHideTimer->start(Info.HideTimeout);
    }
}

// These free functions hand the controls' hint events to the application object.
void ApplicationHintEnter(TControl* Control)
{
    Application->HintMouseEnter(Control);
}

void ApplicationHintLeave(TControl* Control)
{
    Application->HintMouseLeave(Control);
}

void ApplicationHintCancel()
{
    Application->CancelHint();
}

void ApplicationHintControlGone(TControl* Control)
{
    Application->HintControlGone(Control);
}

// ---------------------------------------------------------------- globals

namespace {
TApplication* MakeApplication()
{
    // The function-local static makes the object once, and it is never deleted.
    static TApplication* App = new TApplication(nullptr);
    return App;
}
TScreen* MakeScreen()
{
    static TScreen* S = new TScreen(nullptr);
    return S;
}
} // namespace

TApplication* const Application = MakeApplication();
TScreen* const Screen = MakeScreen();

void DoneApplication()
{
    // Stops the hint timers and hides the hint before the components go.
    Application->CancelHint();
    // Every widget made since the last run of the message loop (all of them
    // when none ran, as in cfgtool start) still waits for its polish
    // request, of no use once it goes. Dropped at once here: otherwise each
    // widget that goes searches the whole queue of posted events for its own.
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
    // Frees what the application owns, which includes the forms made by CreateForm.
    Application->DestroyComponents();
    Screen->DestroyComponents();
}
