// The unit's free functions: cursors, keys and shift states, controls by
// handle and the messages sent to them, hints, the mouse and window regions.
#include "rtl/Controls.h"

#include "rtl/ControlBridge.h"
#include "rtl/Forms.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPolygon>
#include <QRegion>
#include <QTimer>

// ---------------------------------------------------------------- helpers

namespace {

// Maps cursor codes to Qt shapes, with several codes sharing one shape. Any code not listed gets
// the arrow.
Qt::CursorShape QtCursorShape(TCursor Cursor)
{
    switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: case crSQLWait: return Qt::WaitCursor;
    case crDrag: case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

// A cursor of the screen's table for a positive number, else the standard one.
QCursor CursorOf(TCursor Cursor)
{
    // Only positive numbers are looked up in the screen's table. A positive number with no cursor
    // registered falls through to the shape map and so gets the arrow.
    if (Cursor > 0)
        if (const HCURSOR Own = Screen->Cursors(Cursor))
            return *Own;
    return QCursor(QtCursorShape(Cursor));
}

// Alt has no MK_ flag, so it is lost here; KeysToShiftState reads it from the keyboard instead.
Word MouseKeys(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Mods)
{
    Word Keys = 0;
    if (Buttons & Qt::LeftButton)
        Keys |= MK_LBUTTON;
    if (Buttons & Qt::RightButton)
        Keys |= MK_RBUTTON;
    if (Buttons & Qt::MiddleButton)
        Keys |= MK_MBUTTON;
    if (Mods & Qt::ShiftModifier)
        Keys |= MK_SHIFT;
    if (Mods & Qt::ControlModifier)
        Keys |= MK_CONTROL;
    return Keys;
}

bool SysLocaleMiddleEast() { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

// Letters and digits map to their ASCII codes, so Key_C gives 'C'. Only F1 to F12 are covered. A
// shifted symbol shares the code of its key, so Key_Plus and Key_Equal both give VK_OEM_PLUS. Any
// other key gives 0.
Word QtKeyToVirtualKey(int Key)
{
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
        return Word('A' + (Key - Qt::Key_A));
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
        return Word('0' + (Key - Qt::Key_0));
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12)
        return Word(VK_F1 + (Key - Qt::Key_F1));
    switch (Key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

// Buttons, Shift and Ctrl come from the flags. Alt comes from its live key state, because MK_
// flags have no bit for it.
TShiftState KeysToShiftState(Word Keys)
{
    TShiftState S;
    if (Keys & MK_SHIFT)
        S.Include(ssShift);
    if (Keys & MK_CONTROL)
        S.Include(ssCtrl);
    if (Keys & MK_LBUTTON)
        S.Include(ssLeft);
    if (Keys & MK_RBUTTON)
        S.Include(ssRight);
    if (Keys & MK_MBUTTON)
        S.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0)
        S.Include(ssAlt);
    return S;
}

// GetKeyState is negative while a key or button is held down.
TShiftState KeyboardStateToShiftState()
{
    TShiftState S;
    if (GetKeyState(VK_SHIFT) < 0)
        S.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        S.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0)
        S.Include(ssAlt);
    if (GetKeyState(VK_LBUTTON) < 0)
        S.Include(ssLeft);
    if (GetKeyState(VK_RBUTTON) < 0)
        S.Include(ssRight);
    if (GetKeyState(VK_MBUTTON) < 0)
        S.Include(ssMiddle);
    return S;
}

namespace {

// The controls without a widget whose notifications run, innermost last.
std::vector<TControl*>& NotifyingWithoutWidget()
{
    // As a function-local static, the list is created on first use.
    static std::vector<TControl*> Senders;
    return Senders;
}

} // namespace

HWND NotificationHandle(TControl* Sender)
{
    // The control pointer itself serves as the handle. It is no widget, so FindControl checks it
    // before walking any widget parents.
    return reinterpret_cast<HWND>(Sender);
}

// The destructor pops the sender even if Send throws, and nested calls stack with the innermost
// last.
void WithNotificationHandle(TControl* Sender, const std::function<void()>& Send)
{
    std::vector<TControl*>& Senders = NotifyingWithoutWidget();
    Senders.push_back(Sender);
    struct TPop {
        std::vector<TControl*>& S;
        ~TPop() { S.pop_back(); }
    } Pop{Senders};
    Send();
}

TControl* FindControl(HWND Wnd)
{
    for (TControl* C : NotifyingWithoutWidget())
        if (Wnd == NotificationHandle(C))
            return C;
    for (QWidget* W = Wnd; W; W = W->parentWidget())
        if (auto* Link = dynamic_cast<TWidgetLink*>(W); Link && Link->Control)
            return Link->Control;
    return nullptr;
}

TCustomForm* GetParentForm(TControl* Control)
{
    // Climbs to the top control and returns it only if that control is a form.
    while (Control && Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

String GetShortHint(const String& Hint)
{
    // Returns the text before the first '|': "Save|Saves the file" gives "Save", and text with no
    // '|' is returned whole.
    const qsizetype I = Hint.indexOf(QLatin1Char('|'));
    return I < 0 ? Hint : Hint.left(I);
}

String GetLongHint(const String& Hint)
{
    // Returns the text after the first '|': the same hint gives "Saves the file".
    const qsizetype I = Hint.indexOf(QLatin1Char('|'));
    return I < 0 ? Hint : Hint.mid(I + 1);
}

// ---------------------------------------------------------------- messages by handle

namespace {

// The Qt key of a virtual key code (0 when there is none).
int VirtualKeyToQtKey(Word VK)
{
    // Built once by asking QtKeyToVirtualKey about every key in these ranges. try_emplace keeps
    // the first Qt key found for each code, so VK_OEM_PLUS maps back to Key_Plus, which comes
    // before Key_Equal, and VK_TAB maps to Key_Tab rather than Key_Backtab.
    static const std::map<Word, int> Keys = [] {
        std::map<Word, int> M;
        auto Add = [&](int Key) {
            if (const Word V = QtKeyToVirtualKey(Key))
                M.try_emplace(V, Key);
        };
        for (int Key = Qt::Key_Space; Key <= Qt::Key_AsciiTilde; ++Key)
            Add(Key);
        for (int Key = Qt::Key_Escape; Key <= Qt::Key_F12; ++Key)
            Add(Key);
        Add(Qt::Key_Menu);
        Add(Qt::Key_Help);
        return M;
    }();
    const auto It = Keys.find(VK);
    return It == Keys.end() ? 0 : It->second;
}

// A key message sent or posted to a control arrives as a key of the
// keyboard would: through the control's handlers to its widget.
QKeyEvent* KeyEventOfMessage(Cardinal Msg, WPARAM WParam)
{
    // A character alone: no key goes down, the character is typed.
    if (Msg == WM_CHAR)
        return new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(char16_t(WParam))));
    // Any message other than WM_CHAR or a key down or up gets no event.
    const bool Down = Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN;
    if (!Down && Msg != WM_KEYUP && Msg != WM_SYSKEYUP)
        return nullptr;
    const int Key = VirtualKeyToQtKey(Word(WParam));
    if (Key == 0)
        return nullptr;
    QString Text;
    // For letters the typed text is lowercase, so VK 'A' types "a".
    if (Key == Qt::Key_Tab || Key == Qt::Key_Return || Key == Qt::Key_Escape || Key == Qt::Key_Backspace)
        Text = QChar(char16_t(WParam)); // these codes are their characters
    else if (Key >= Qt::Key_Space && Key <= Qt::Key_AsciiTilde)
        Text = QChar(char16_t(Key)).toLower();
    // Messages with the SYS prefix carry Alt.
    const Qt::KeyboardModifiers Mods = Msg == WM_SYSKEYDOWN || Msg == WM_SYSKEYUP ? Qt::AltModifier : Qt::NoModifier;
    return new QKeyEvent(Down ? QEvent::KeyPress : QEvent::KeyRelease, Key, Mods, Text);
}

// An unknown handle gives 0. Messages that map to a key are delivered synchronously to the
// control's widget as Qt key events and return 0; any other message gets what Perform returns.
LRESULT SendOnMainThread(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    TControl* C = FindControl(Wnd);
    if (!C)
        return 0;
    if (const std::unique_ptr<QKeyEvent> Key{KeyEventOfMessage(Msg, WParam)}) {
        QCoreApplication::sendEvent(C->Handle(), Key.get());
        return 0;
    }
    return C->Perform(Msg, WParam, LParam);
}

} // namespace

LRESULT SendMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    if (IsMainThread())
        return SendOnMainThread(Wnd, Msg, WParam, LParam);
    // From another thread the handler runs on the windows' thread while the
    // sender waits; a window that is gone by then gets nothing.
    LRESULT Result = 0;
    // Synchronize blocks until the lambda has run. Only handles that are still live widgets are
    // served.
    TThread::Synchronize([&] {
        if (!QApplication::allWidgets().contains(Wnd))
            return;
        if (TControl* C = FindControl(Wnd))
            GuardEvent(C, [&] { Result = SendOnMainThread(Wnd, Msg, WParam, LParam); });
    });
    return Result;
}

// Returns false only when no control is found. Key events are handed to Qt's queue, which takes
// ownership of them. Any other message runs after a zero timer whose context is Wnd, so it is
// dropped if the widget is destroyed first.
bool PostMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    TControl* C = FindControl(Wnd);
    if (!C)
        return false;
    if (QKeyEvent* Key = KeyEventOfMessage(Msg, WParam)) {
        QCoreApplication::postEvent(C->Handle(), Key);
        return true;
    }
    QPointer<QWidget> Target(Wnd);
    QTimer::singleShot(0, Wnd, [Target, Msg, WParam, LParam] {
        if (TControl* C = Target ? FindControl(Target) : nullptr)
            GuardEvent(C, [&] {
                // Key messages reach this path only when their key has no Qt equivalent. They try
                // the CN_ form first and fall back to the plain message when that returns 0.
                const bool KeyMessage = Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN || Msg == WM_KEYUP;
                if (!KeyMessage || C->Perform(CN_BASE + Msg, WParam, LParam) == 0)
                    C->Perform(Msg, WParam, LParam);
            });
    });
    return true;
}

bool InvalidateRect(HWND Wnd, const TRect* R, bool)
{
    TControl* C = FindControl(Wnd);
    if (!C)
        return false;
    if (R) {
        // A rectangle is in client coordinates, so for windowed controls the client widget is
        // repainted.
        auto* W = dynamic_cast<TWinControl*>(C);
        (W ? W->ClientWidget() : C->Handle())->update(ToQRect(*R));
    } else {
        C->Invalidate();
    }
    return true;
}

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse, void*)
{
    // Timers belong only to windowed controls; any other handle gives 0.
    auto* W = dynamic_cast<TWinControl*>(FindControl(Wnd));
    return W ? W->SetTimer(IDEvent, Elapse) : 0;
}

bool KillTimer(HWND Wnd, UINT_PTR IDEvent)
{
    auto* W = dynamic_cast<TWinControl*>(FindControl(Wnd));
    return W && W->KillTimer(IDEvent);
}

// ---------------------------------------------------------------- TMouse

namespace {
// A single instance backs the global Mouse pointer.
TMouse TheMouse;
}
TMouse* const Mouse = &TheMouse;

TPoint TMouse::CursorPos() const
{
    // The position is in global screen coordinates.
    const QPoint P = QCursor::pos();
    return TPoint(P.x(), P.y());
}

void TMouse::SetCursorPos(const TPoint& Value)
{
    QCursor::setPos(Value.X, Value.Y);
}

Integer TMouse::WheelScrollLines() const
{
    return QApplication::wheelScrollLines();
}

// ---------------------------------------------------------------- window regions

bool SetWindowRgn(HWND Wnd, const std::vector<TPoint>& Polygon, bool Redraw)
{
    // A null handle fails. An empty polygon removes the mask. Otherwise the winding fill rule
    // counts overlapping parts of the polygon as inside.
    if (!Wnd)
        return false;
    if (Polygon.empty()) {
        Wnd->clearMask();
    } else {
        QPolygon Points;
        for (const TPoint& P : Polygon)
            Points << QPoint(P.X, P.Y);
        Wnd->setMask(QRegion(Points, Qt::WindingFill));
    }
    if (Redraw)
        Wnd->update();
    return true;
}
