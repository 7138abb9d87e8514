// Drag and drop of the design's interfaces over Qt's.
#include "rtl/ActiveX.h"
#include "rtl/ActiveX_DragLoop.h"

#include "rtl/ControlBridge.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>

namespace {

// A window's drop target, kept as a child of the window's widget so that
// it goes with it.
class TDropRegistration final : public QObject {
public:
    // Parenting the registration to Window lets Qt delete it with the window's widget, and with it
    // the registration's reference to the target.
    TDropRegistration(QWidget* Window, IDropTarget* ATarget) : QObject(Window), Target(ATarget) {}
    TInterfacePtr<IDropTarget> Target;
};

// Only direct children are searched. A null window, or one never registered, gives null, which
// RegisterDragDrop, RevokeDragDrop and DeliverDragEvent read as "not registered".
TDropRegistration* RegistrationOf(QWidget* Window)
{
    if (Window)
        for (QObject* Child : Window->children())
            if (auto* R = dynamic_cast<TDropRegistration*>(Child))
                return R;
    return nullptr;
}

// Qt delivers drags of a scroll area to its viewport.
void SetAcceptDrops(QWidget* Window, bool Accept)
{
    Window->setAcceptDrops(Accept);
    if (auto* Area = qobject_cast<QAbstractScrollArea*>(Window))
        Area->viewport()->setAcceptDrops(Accept);
}

// Each Qt action bit maps to its DROPEFFECT bit. For example, Copy|Move gives 1|2 = 3, and
// IgnoreAction gives DROPEFFECT_NONE.
DWORD EffectsOfActions(Qt::DropActions Actions)
{
    DWORD Effects = DROPEFFECT_NONE;
    if (Actions & Qt::CopyAction)
        Effects |= DROPEFFECT_COPY;
    if (Actions & Qt::MoveAction)
        Effects |= DROPEFFECT_MOVE;
    if (Actions & Qt::LinkAction)
        Effects |= DROPEFFECT_LINK;
    return Effects;
}

Qt::DropActions ActionsOfEffects(DWORD Effects)
{
    Qt::DropActions Actions = Qt::IgnoreAction;
    if (Effects & DROPEFFECT_COPY)
        Actions |= Qt::CopyAction;
    if (Effects & DROPEFFECT_MOVE)
        Actions |= Qt::MoveAction;
    if (Effects & DROPEFFECT_LINK)
        Actions |= Qt::LinkAction;
    return Actions;
}

// The one action of a target's answer (move before copy before link).
Qt::DropAction ActionOfEffect(DWORD Effect)
{
    // For example, an effect of COPY|LINK (5) picks CopyAction, and an effect with no known bit
    // gives IgnoreAction.
    const Qt::DropActions Actions = ActionsOfEffects(Effect);
    for (const Qt::DropAction A : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction})
        if (Actions & A)
            return A;
    return Qt::IgnoreAction;
}

// Accepting only a non-zero effect tells Qt whether this spot takes the drop. An effect holding
// only unknown bits is accepted with IgnoreAction as its action.
void AnswerDragEvent(QDropEvent* Event, DWORD Effect)
{
    Event->setDropAction(ActionOfEffect(Effect));
    Event->setAccepted(Effect != DROPEFFECT_NONE);
}

// A drop event without MIME data still gets a data object, built over an empty QMimeData, so the
// target is not handed null from here.
TInterfacePtr<IDataObject> DataObjectOfEvent(const QDropEvent* Event)
{
    const QMimeData Empty;
    return DataObjectOfMimeData(Event->mimeData() ? *Event->mimeData() : Empty);
}

// A function-local static, so the hook exists on first use. While it is empty, DoDragDrop runs
// Qt's drag.
TDragLoop& DragLoopHook()
{
    static TDragLoop Loop;
    return Loop;
}

} // namespace

// The checks run in this order, so a null window reports DRAGDROP_E_INVALIDHWND even when Target
// is null too. A second registration of a window is refused and does not replace the first.
HRESULT RegisterDragDrop(HWND Wnd, IDropTarget* Target)
{
    if (!Wnd)
        return DRAGDROP_E_INVALIDHWND;
    if (!Target)
        return E_INVALIDARG;
    if (RegistrationOf(Wnd))
        return DRAGDROP_E_ALREADYREGISTERED;
    // The new object is owned by the window as its child, so nothing keeps the pointer here.
    new TDropRegistration(Wnd, Target);
    SetAcceptDrops(Wnd, true);
    return S_OK;
}

HRESULT RevokeDragDrop(HWND Wnd)
{
    TDropRegistration* Registration = RegistrationOf(Wnd);
    if (!Registration)
        return DRAGDROP_E_NOTREGISTERED;
    // Deleting the registration drops its reference to the target.
    delete Registration;
    SetAcceptDrops(Wnd, false);
    return S_OK;
}

// Answers false when the control's window has no registration, leaving the event to the caller.
// DragLeave carries no position or data, so it is handled before the cast. Any other type besides
// DragEnter and DragMove is taken as a drop.
bool DeliverDragEvent(TControl* Control, QEvent* Event)
{
    const TDropRegistration* Registration = RegistrationOf(Control->Handle());
    if (!Registration)
        return false;
    // The target stays while it works, even when it revokes itself.
    const TInterfacePtr<IDropTarget> Target = Registration->Target;
    if (Event->type() == QEvent::DragLeave) {
        Target->DragLeave();
        Event->accept();
        return true;
    }
    auto* E = static_cast<QDropEvent*>(Event);
    const DWORD KeyState = MouseKeys(E->buttons(), E->modifiers());
    // Qt gives the position in widget coordinates, while IDropTarget takes screen points.
    const QPoint Screen = Control->Handle()->mapToGlobal(E->position().toPoint());
    const TPoint Pt(Screen.x(), Screen.y());
    // Effect goes in holding the effects the source allows; the target narrows it in place and
    // AnswerDragEvent reports what is left. The targets' HRESULTs are not looked at.
    DWORD Effect = EffectsOfActions(E->possibleActions());
    switch (Event->type()) {
    case QEvent::DragEnter:
        // Enter and drop each build a fresh data object over the event's MIME data; DragOver gets
        // none.
        Target->DragEnter(DataObjectOfEvent(E).get(), KeyState, Pt, Effect);
        break;
    case QEvent::DragMove:
        Target->DragOver(KeyState, Pt, Effect);
        break;
    default:
        Target->Drop(DataObjectOfEvent(E).get(), KeyState, Pt, Effect);
        break;
    }
    AnswerDragEvent(E, Effect);
    return true;
}

HRESULT DoDragDrop(IDataObject* DataObj, IDropSource* Source, DWORD OkEffects, DWORD& Effect)
{
    // Cleared before the argument checks, so the caller reads DROPEFFECT_NONE even on
    // E_INVALIDARG.
    Effect = DROPEFFECT_NONE;
    if (!DataObj || !Source)
        return E_INVALIDARG;
    const TDragLoop& Loop = DragLoopHook();
    if (Loop)
        return Loop(DataObj, Source, OkEffects, Effect);
    TQtDragLoop Drag(DataObj, Source, WindowsFollowDrag());
    return Drag.Run(OkEffects, Effect);
}

void SetDragLoop(TDragLoop Loop)
{
    DragLoopHook() = std::move(Loop);
}

// ---------------------------------------------------------------- Qt's drag

bool WindowsFollowDrag()
{
    // True on every platform whose name does not start with "wayland".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The drag is parented to the application object. The MIME data is released into QDrag, which
// takes ownership of it.
TQtDragLoop::TQtDragLoop(IDataObject* DataObj, IDropSource* Source, bool WindowsFollow)
    : FSource(Source), FDrag(new QDrag(QApplication::instance()))
{
    FDrag->setMimeData(MimeDataOfDataObject(DataObj).release());
    auto* Picturing = dynamic_cast<IDragPicture*>(Source);
    QPixmap Picture;
    QPoint HotSpot;
    // The picture is taken only where windows cannot follow the cursor; elsewhere the source's own
    // window is left to show the drag.
    if (!WindowsFollow && Picturing && Picturing->TakeDragPicture(Picture, HotSpot)) {
        FDrag->setPixmap(Picture);
        FDrag->setHotSpot(HotSpot);
    }
}

// Once exec has run, Qt frees the drag itself. Deleting it only when the drag never ran keeps it
// from being freed twice.
TQtDragLoop::~TQtDragLoop()
{
    if (!FRan)
        delete FDrag;
}

void TQtDragLoop::Tick()
{
    // After a cancel, later timer ticks do nothing, so QDrag::cancel is called once. A
    // DRAGDROP_S_DROP answered here is ignored; only cancel acts mid-drag.
    if (FCancelled)
        return;
    const DWORD KeyState = MouseKeys(Qt::LeftButton, QGuiApplication::queryKeyboardModifiers());
    HRESULT Answer = S_OK;
    GuardEvent(nullptr, [&] { Answer = FSource->QueryContinueDrag(false, KeyState); });
    if (Answer == DRAGDROP_S_CANCEL) {
        FCancelled = true;
        QDrag::cancel();
    }
}

HRESULT TQtDragLoop::Run(DWORD OkEffects, DWORD& Effect)
{
    Effect = DROPEFFECT_NONE;
    // The source is asked once before any drag starts. A cancel at that point returns without
    // calling exec, and the destructor then deletes the unused drag.
    Tick();
    if (FCancelled)
        return DRAGDROP_S_CANCEL;
    IDropSource* Source = FSource.get();
    // The raw pointer stays valid because FSource holds its reference for the whole of Run.
    QObject::connect(FDrag, &QDrag::actionChanged, [Source](Qt::DropAction Action) {
        GuardEvent(nullptr, [&] { Source->GiveFeedback(EffectsOfActions(Action)); });
    });
    QTimer Ticker;
    Ticker.setInterval(TickInterval);
    QObject::connect(&Ticker, &QTimer::timeout, [this] { Tick(); });
    Ticker.start();
    // Qt frees the drag object when the drag is over.
    FRan = true;
    // The default action follows ActionOfEffect: OkEffects of COPY|MOVE (3) offers both and
    // proposes Move.
    const Qt::DropAction Taken = FDrag->exec(ActionsOfEffects(OkEffects), ActionOfEffect(OkEffects));
    Ticker.stop();
    if (FCancelled)
        return DRAGDROP_S_CANCEL;
    // Qt does not tell Escape from a drop refused: a button still held means
    // the drag was broken off.
    const Qt::MouseButtons Buttons = QGuiApplication::mouseButtons();
    // Escape with the button still down gives IgnoreAction with the left button held, so
    // EscapePressed is true. A release over a refusing target gives IgnoreAction with the button
    // up, so it is false.
    const bool EscapePressed = Taken == Qt::IgnoreAction && (Buttons & Qt::LeftButton);
    const HRESULT Answer =
        FSource->QueryContinueDrag(EscapePressed, MouseKeys(Buttons, QGuiApplication::keyboardModifiers()));
    Effect = EffectsOfActions(Taken);
    // DROP needs both the source's final DRAGDROP_S_DROP and an action a target took. Effect still
    // reports the taken action when the source's answer turns the result into cancel; for example,
    // a final S_OK gives DRAGDROP_S_CANCEL.
    return Answer == DRAGDROP_S_DROP && Taken != Qt::IgnoreAction ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}
