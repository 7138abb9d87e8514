// The bridge from Qt's events to a control's messages: mouse, wheel, keys
// and paint.
#include "rtl/Controls.h"

#include "rtl/ControlBridge.h"
#include "rtl/Forms.h"
#include "rtl/Menus.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Key data of a key message: bit 22 for the numeric keypad, bit 29 for Alt,
// bit 30 for a repeat.
LongInt KeyDataOf(const QKeyEvent* E)
{
    LongInt Data = 1;
    if (E->modifiers() & Qt::KeypadModifier)
        Data |= 1 << 22;
    if (E->modifiers() & Qt::AltModifier)
        Data |= 1 << 29;
    if (E->isAutoRepeat())
        Data |= 1 << 30;
    return Data;
}

// The character a key event types, as the framework sees it: Ctrl+letter
// is the control character 1..26; Enter, Escape, Backspace and Tab are
// their control characters. 0 when the key types nothing.
char16_t CharOfKeyEvent(const QKeyEvent* E)
{
    const int Key = E->key();
    const Qt::KeyboardModifiers Mods = E->modifiers();
    if ((Mods & Qt::ControlModifier) && !(Mods & Qt::AltModifier)) {
        if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
            return char16_t(Key - Qt::Key_A + 1);
        return 0;
    }
    // A character sent as WM_CHAR comes without a key.
    if (Key == Qt::Key_unknown && E->text().size() == 1 && E->text().at(0).unicode() < 32)
        return E->text().at(0).unicode();
    switch (Key) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    default: break;
    }
    const QString T = E->text();
    if (T.isEmpty())
        return 0;
    const char16_t C = T.at(0).unicode();
    return (C < 32 || C == 127) ? 0 : C;
}

// A key event that types Ch instead of what the original typed.
QKeyEvent ReplacementKeyEvent(const QKeyEvent* E, char16_t Ch, bool KeepKey)
{
    int Key = E->key();
    Qt::KeyboardModifiers Mods = E->modifiers();
    QString Text;
    if (!KeepKey || Ch != 0) {
        switch (Ch) {
        case 0: Key = Qt::Key_unknown; break;
        case 8: Key = Qt::Key_Backspace; Mods = Qt::NoModifier; break;
        case 9: Key = Qt::Key_Tab; Mods = Qt::NoModifier; break;
        case 13: Key = Qt::Key_Return; Mods = Qt::NoModifier; break;
        case 27: Key = Qt::Key_Escape; Mods = Qt::NoModifier; break;
        default:
            Text = QString(QChar(Ch));
            Key = (Ch < 128) ? int(QChar(Ch).toUpper().unicode()) : Qt::Key_unknown;
            Mods &= Qt::ShiftModifier;
            break;
        }
    }
    if (Ch == 8 || Ch == 9 || Ch == 13 || Ch == 27)
        Text = QString(QChar(Ch));
    return QKeyEvent(E->type(), Key, Mods, Text, E->isAutoRepeat(), ushort(E->count()));
}

// The wheel event being routed through the framework, so the copies Qt
// propagates to parent widgets are handled natively only.
const QEvent* RoutedWheelEvent = nullptr;


Word VirtualKeyOfEvent(const QKeyEvent* E)
{
    const int Key = E->key();
    if (E->modifiers() & Qt::KeypadModifier) {
        if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
            return Word(VK_NUMPAD0 + (Key - Qt::Key_0));
        switch (Key) {
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Slash: return VK_DIVIDE;
        case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
        default: break;
        }
    }
    return QtKeyToVirtualKey(Key);
}

} // namespace

// ---------------------------------------------------------------- Qt events

void TControl::RunAsEvent(const std::function<void()>& Body)
{
    const std::shared_ptr<bool> Alive = FAlive;
    ++FEventDepth;
    try {
        Body();
    } catch (...) {
        if (*Alive)
            --FEventDepth;
        HandleEventException(*Alive ? this : nullptr);
        return;
    }
    if (*Alive)
        --FEventDepth;
}

bool TControl::WidgetEvent(QEvent* Event)
{
    if (ComponentState().Contains(csDestroying))
        return NativeEvent(Event);
    const std::shared_ptr<bool> Alive = FAlive;
    bool Result = true;
    RunAsEvent([&] {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            DispatchMouse(Event);
            break;
        case QEvent::Wheel:
            if (!DispatchWheel(Event))
                Result = NativeEvent(Event);
            break;
        case QEvent::Enter:
            if (!FMouseInControl) {
                FMouseInControl = true;
                ApplicationHintEnter(this);
                Perform(CM_MOUSEENTER, 0, LPARAM(this));
            }
            Result = NativeEvent(Event);
            break;
        case QEvent::Leave:
            MouseLeft();
            Result = NativeEvent(Event);
            break;
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            // No leave comes when the control or its window goes away or
            // another window takes over: the pointer is no longer on it.
            MouseLeft();
            Result = NativeEvent(Event);
            break;
        case QEvent::Resize:
            Result = NativeEvent(Event);
            if (*Alive)
                WidgetResized();
            break;
        case QEvent::ContextMenu:
            if (FPopupMenu) {
                const auto* CE = static_cast<QContextMenuEvent*>(Event);
                FPopupMenu->SetPopupComponent(this);
                FPopupMenu->Popup(CE->globalPos().x(), CE->globalPos().y());
            } else {
                Result = DefaultContextMenu(static_cast<QContextMenuEvent*>(Event));
            }
            break;
        case QEvent::ToolTip:
        case QEvent::WhatsThis:
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            if (!DeliverDragEvent(this, Event))
                Result = NativeEvent(Event);
            break;
        case QEvent::StyleChange:
            // A theme change of the desktop comes as a style change too.
            Result = NativeEvent(Event);
            if (*Alive)
                Perform(WM_THEMECHANGED);
            break;
        default:
            Result = NativeEvent(Event);
            break;
        }
    });
    return Result;
}

void TControl::MouseLeft()
{
    if (!FMouseInControl)
        return;
    FMouseInControl = false;
    ApplicationHintLeave(this);
    Perform(CM_MOUSELEAVE, 0, LPARAM(this));
}

bool TControl::DefaultContextMenu(QContextMenuEvent* Event)
{
    return NativeEvent(Event);
}

void TControl::DispatchMouse(QEvent* Event)
{
    auto* E = static_cast<QMouseEvent*>(Event);
    const std::shared_ptr<bool> Alive = FAlive;
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)
        ApplicationHintCancel();
    Cardinal Msg = WM_MOUSEMOVE;
    const bool Dbl = Event->type() == QEvent::MouseButtonDblClick;
    const bool Up = Event->type() == QEvent::MouseButtonRelease;
    if (Event->type() != QEvent::MouseMove) {
        switch (E->button()) {
        case Qt::LeftButton: Msg = Dbl ? WM_LBUTTONDBLCLK : Up ? WM_LBUTTONUP : WM_LBUTTONDOWN; break;
        case Qt::RightButton: Msg = Dbl ? WM_RBUTTONDBLCLK : Up ? WM_RBUTTONUP : WM_RBUTTONDOWN; break;
        case Qt::MiddleButton: Msg = Dbl ? WM_MBUTTONDBLCLK : Up ? WM_MBUTTONUP : WM_MBUTTONDOWN; break;
        default: NativeEvent(Event); return;
        }
    }
    // Positions in the control's own window (a category panel's header
    // included).
    const QPoint P = E->position().toPoint();
    const Word Keys = MouseKeys(E->buttons(), E->modifiers());
    const LPARAM Pos = LPARAM(Word(SmallInt(P.x()))) | (LPARAM(Word(SmallInt(P.y()))) << 16);
    // Native handling first for presses, so a control that takes the focus
    // on a click has it when MouseDown runs, as with the platform's controls.
    if (Msg != WM_MOUSEMOVE && !Up) {
        NativeEvent(Event);
        if (!*Alive)
            return;
        Perform(Msg, Keys, Pos);
    } else {
        Perform(Msg, Keys, Pos);
        if (!*Alive)
            return;
        NativeEvent(Event);
    }
    Event->accept();
}

bool TControl::DispatchWheel(QEvent* Event)
{
    if (RoutedWheelEvent == Event)
        return false;
    auto* E = static_cast<QWheelEvent*>(Event);
    const QPoint G = E->globalPosition().toPoint();
    const int Delta = E->angleDelta().y() != 0 ? E->angleDelta().y() : E->angleDelta().x();
    const Word Keys = MouseKeys(E->buttons(), E->modifiers());
    const QEvent* Saved = RoutedWheelEvent;
    RoutedWheelEvent = Event;
    LRESULT R = 0;
    try {
        R = Perform(WM_MOUSEWHEEL, WPARAM(Keys) | (WPARAM(Word(SmallInt(Delta))) << 16),
                    LPARAM(Word(SmallInt(G.x()))) | (LPARAM(Word(SmallInt(G.y()))) << 16));
    } catch (...) {
        RoutedWheelEvent = Saved;
        throw;
    }
    RoutedWheelEvent = Saved;
    if (R != 0) {
        Event->accept();
        return true;
    }
    RoutedWheelEvent = Event;
    return false;
}

bool TControl::WidgetPaint(QPaintEvent*)
{
    return false;
}

void TControl::DispatchKey(QEvent* Event)
{
    auto* E = static_cast<QKeyEvent*>(Event);
    const std::shared_ptr<bool> Alive = FAlive;
    Event->accept();
    const Word VK = VirtualKeyOfEvent(E);
    const LongInt Data = KeyDataOf(E);
    const bool Alt = E->modifiers() & Qt::AltModifier;
    if (Event->type() == QEvent::KeyRelease) {
        if (VK != 0) {
            TMessage CN{CN_KEYUP, VK, Data, 0};
            WindowProc(CN);
            if (!*Alive || CN.Result != 0)
                return;
            TMessage M{Alt ? WM_SYSKEYUP : WM_KEYUP, VK, Data, 0};
            WindowProc(M);
            if (!*Alive || M.WParam == 0)
                return;
        }
        NativeEvent(Event);
        return;
    }
    ApplicationHintCancel();
    bool KeyEaten = false;
    if (VK != 0) {
        TMessage CN{Alt ? CN_SYSKEYDOWN : CN_KEYDOWN, VK, Data, 0};
        WindowProc(CN);
        if (!*Alive || CN.Result != 0)
            return;
        TMessage M{Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VK, Data, 0};
        WindowProc(M);
        if (!*Alive)
            return;
        KeyEaten = M.WParam == 0;
    }
    const char16_t Original = CharOfKeyEvent(E);
    char16_t Ch = Original;
    if (Ch != 0) {
        if (Alt) {
            // Alt+character: an accelerator for the window's controls.
            if (TCustomForm* Form = GetParentForm(this)) {
                if (Form->Perform(CM_DIALOGCHAR, Ch, Data) != 0)
                    return;
                if (!*Alive)
                    return;
            }
        }
        TMessage M{Alt ? WM_SYSCHAR : WM_CHAR, Ch, Data, 0};
        WindowProc(M);
        if (!*Alive)
            return;
        Ch = char16_t(M.WParam);
    }
    // Backspace and Ctrl+letter do their work (delete, copy, paste, cut ...)
    // through their characters, as the platform's edits do: a swallowed one
    // does nothing.
    const bool WorkingCharSwallowed =
        Ch == 0 && (Original == 8 || (Original >= 1 && Original <= 26 && (E->modifiers() & Qt::ControlModifier)));
    // A swallowed Tab moves no focus either: the dialog keys had their turn
    // before the character, as on the platform.
    const bool TabSwallowed = Ch == 0 && Original == 9;
    // A control character without its key (sent as WM_CHAR) needs its key
    // to do its work.
    const bool KeylessControlChar = E->key() == Qt::Key_unknown && Ch != 0 && Ch < 32;
    if (!KeyEaten && Ch == Original && !KeylessControlChar) {
        NativeEvent(Event);
    } else if (WorkingCharSwallowed || TabSwallowed) {
        return;
    } else if (!KeyEaten || Ch != 0) {
        QKeyEvent Replacement = ReplacementKeyEvent(E, Ch, !KeyEaten);
        NativeEvent(&Replacement);
    }
}
