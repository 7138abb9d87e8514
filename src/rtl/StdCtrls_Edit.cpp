// TCustomEdit and TCustomMemo, and the strings of a text document.
#include "rtl/StdCtrls.h"

#include "rtl/ControlBridge.h"
#include "rtl/TextEditSelection.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- TCustomEdit

namespace {

Qt::Alignment HorizontalAlignment(TAlignment A)
{
    switch (A) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// The edit's maximum length limits what the user types or pastes, not the
// text a program sets: a longer stored text is shown and kept whole, and the
// user can still shorten it.
class TEditLengthLimit : public QValidator {
public:
    // The validator is parented to the line edit, and it starts from the edit's current text
    // length, so a text already longer than the limit counts as accepted.
    TEditLengthLimit(QLineEdit* Edit, Integer Max, const bool* SettingText)
        : QValidator(Edit), FMax(Max), FSettingText(SettingText), FLastLength(Edit->text().length())
    {
    }

    // Rejects an input only when no program text is being set, the input exceeds the maximum and
    // it grew since the last accepted input. Example: max 30 and a stored text of 40; deleting to
    // 39 is accepted, and typing back to 40 is rejected because 40 > 39 and 40 > 30.
    State validate(QString& Input, int&) const override
    {
        if (!*FSettingText && Input.length() > FMax && Input.length() > FLastLength)
            return Invalid;
        // Each accepted length becomes the bar for the next check; it is mutable because validate
        // is const.
        FLastLength = Input.length();
        return Acceptable;
    }

private:
    Integer FMax;
    // Points at the edit's FSettingText flag, which is read on every validation.
    const bool* FSettingText;
    mutable qsizetype FLastLength;
};

// The multi-line edit's widget. Return, Enter and Tab keys alone type
// nothing: the edit types them as characters, as the platform's edit does.
// The viewport's mouse events go the control's way in the widget's
// coordinates, and back to the viewport for the native handling.
class TPlainEditWidget final : public TBridge<QPlainTextEdit> {
public:
    // No frame, no scroll bars and no document margin. Mouse tracking lets moves without a pressed
    // button reach the viewport.
    TPlainEditWidget()
    {
        setFrameStyle(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document()->setDocumentMargin(0);
        viewport()->setMouseTracking(true);
    }

    void SetMargins(const QMargins& M) { setViewportMargins(M); }

    // Return, Enter, Tab or Backtab presses that carry no text are accepted and stopped here, so
    // QPlainTextEdit's own handling never inserts them.
    bool BaseEvent(QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress) {
            const auto* K = static_cast<QKeyEvent*>(Event);
            const int Key = K->key();
            if ((Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Tab || Key == Qt::Key_Backtab) &&
                K->text().isEmpty()) {
                Event->accept();
                return true;
            }
        }
        // Mouse events reaching the widget are in its own coordinates; shifting by minus the
        // viewport's position gives viewport coordinates for the native handling.
        if (IsMouse(Event)) {
            QMouseEvent Inner = Moved(static_cast<QMouseEvent*>(Event), -viewport()->pos());
            return QPlainTextEdit::viewportEvent(&Inner);
        }
        return QPlainTextEdit::event(Event);
    }

protected:
    // With a control attached, viewport mouse events are shifted into widget coordinates and
    // handed to the control, and context menus go to it unchanged. Without a control, the native
    // handling applies.
    bool viewportEvent(QEvent* Event) override
    {
        if (Control && IsMouse(Event)) {
            QMouseEvent Outer = Moved(static_cast<QMouseEvent*>(Event), viewport()->pos());
            return Control->WidgetEvent(&Outer);
        }
        if (Control && Event->type() == QEvent::ContextMenu)
            return Control->WidgetEvent(Event);
        return QPlainTextEdit::viewportEvent(Event);
    }

private:
    static bool IsMouse(const QEvent* Event)
    {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return true;
        default:
            return false;
        }
    }

    // Copies the event with only its local position moved; global position, button, buttons and
    // modifiers stay.
    static QMouseEvent Moved(const QMouseEvent* E, QPoint By)
    {
        return QMouseEvent(E->type(), E->position() + QPointF(By), E->globalPosition(), E->button(), E->buttons(),
                           E->modifiers());
    }
};

// Positions in the edit's text (line breaks CR LF) and in the plain text
// widget's document (one character per line break).
int DocumentPosition(const QString& Plain, Integer TextPos)
{
    // Walks the plain text, taking two text positions for each line break and one for any other
    // character. Example: "ab\ncd" (text "ab\r\ncd") at TextPos 3, between CR and LF, leaves Left
    // at -1 on the break and returns 2, before it; TextPos 4 returns 3. A position past the end
    // gives the plain size.
    Integer Left = TextPos;
    int Pos = 0;
    while (Pos < Plain.size() && Left > 0) {
        Left -= Plain.at(Pos) == QLatin1Char('\n') ? 2 : 1;
        if (Left >= 0)
            ++Pos;
    }
    return Pos;
}

Integer TextPosition(const QString& Plain, int DocPos)
{
    // Adds one for each line break before DocPos. Example: "ab\ncd" at 3 gives 4.
    return Integer(DocPos + Plain.left(DocPos).count(QLatin1Char('\n')));
}

String PlainToText(QString Plain)
{
    return Plain.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString TextToPlain(String Text)
{
    // CR LF is turned into LF before lone CRs are, otherwise each CR LF would become two line
    // breaks.
    return Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Longer texts the line edit cuts, whoever sets them.
constexpr Integer LineEditTextLimit = 32767;

// The rectangle's fields are used as margins; the multi-line widget takes them as viewport
// margins, and any other widget is taken as a line edit.
void ApplyEditMargins(QWidget* W, const TRect& Margins)
{
    const QMargins M(Margins.Left, Margins.Top, Margins.Right, Margins.Bottom);
    if (auto* P = dynamic_cast<TPlainEditWidget*>(W))
        P->SetMargins(M);
    else
        static_cast<QLineEdit*>(W)->setTextMargins(M);
}

// Programmatic changes raise OnChange too, as the platform's edit does: the
// widget's text change comes as the edit's notification through the parent,
// which CNCommand turns into Change.
void ConnectTextChanged(QWidget* W, const std::function<void()>& Notify)
{
    // The widget is the connection's context, so the connection ends with the widget; the line
    // edit's text argument is dropped.
    if (auto* P = qobject_cast<QPlainTextEdit*>(W))
        QObject::connect(P, &QPlainTextEdit::textChanged, P, Notify);
    else
        QObject::connect(static_cast<QLineEdit*>(W), &QLineEdit::textChanged, W, [Notify](const QString&) { Notify(); });
}

} // namespace

// The widget waits for the edit's first need (CreateWidget): most edits of
// the program sit in windows that never show.
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    // Focusable by Tab, window-coloured, and 121 by 21 pixels.
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 121, 21);
}

TCustomEdit::~TCustomEdit() = default;

// The kind of widget follows FMultiLine at the time of the call.
QWidget* TCustomEdit::NewWidget()
{
    if (FMultiLine)
        return new TPlainEditWidget();
    return new TBridge<QLineEdit>();
}

// RunAsEvent wraps the EN_CHANGE notification that CNCommand turns into Change.
void TCustomEdit::NotifyChange()
{
    // Through the parent, also while the edit has no widget.
    RunAsEvent([&] { SendCommandNotification(EN_CHANGE); });
}

QWidget* TCustomEdit::CreateWidget()
{
    // The kept content first, so that giving it raises no notification.
    QWidget* W = NewWidget();
    const TUnmadeContent& C = FContent;
    if (auto* P = qobject_cast<QPlainTextEdit*>(W)) {
        // Modified is set after the text because setting a plain text resets the document's
        // modified state.
        P->setPlainText(C.Text);
        P->document()->setModified(C.Modified);
        // Anchor first and then the caret with KeepAnchor, so a backward selection keeps its
        // direction.
        QTextCursor Cursor(P->document());
        Cursor.setPosition(int(C.Anchor));
        Cursor.setPosition(int(C.Caret), QTextCursor::KeepAnchor);
        P->setTextCursor(Cursor);
        P->setReadOnly(C.ReadOnly);
        if (C.Frame)
            P->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        P->setLineWrapMode(FLineWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        if (FAlignment != taLeftJustify) {
            QTextOption O = P->document()->defaultTextOption();
            O.setAlignment(HorizontalAlignment(FAlignment));
            P->document()->setDefaultTextOption(O);
        }
    } else {
        auto* E = static_cast<QLineEdit*>(W);
        E->setText(C.Text);
        E->setModified(C.Modified);
        // The length is Caret minus Anchor, so the caret ends at Caret.
        E->setSelection(int(C.Anchor), int(C.Caret - C.Anchor));
        E->setReadOnly(C.ReadOnly);
        E->setFrame(C.Frame);
        if (FPasswordChar.unicode() != 0)
            E->setEchoMode(QLineEdit::Password);
        if (FAlignment != taLeftJustify)
            E->setAlignment(HorizontalAlignment(FAlignment) | Qt::AlignVCenter);
        // With a maximum length of 0 the line edit gets no validator.
        if (FMaxLength > 0)
            E->setValidator(new TEditLengthLimit(E, FMaxLength, &FSettingText));
    }
    // Margins saved by SetFormattingRect while there was no widget take effect now.
    if (FEditMargins)
        ApplyEditMargins(W, *FEditMargins);
    // Connected only after the content is given, so the steps above raise no OnChange.
    ConnectTextChanged(W, [this] { NotifyChange(); });
    return W;
}

// Replaces an existing widget when the line mode changes, carrying text, read-only state, border,
// echo mode, alignment, wrapping, length limit, formatting rectangle and focus across.
void TCustomEdit::BuildWidget()
{
    QWidget* Old = Handle();
    // All of these are read from the old widget before SetWidget replaces it.
    const bool HadFocus = Old->hasFocus();
    const String Keep = Text();
    const bool KeepReadOnly = ReadOnly();
    const bool KeepFrame = BorderStyle() != bsNone;
    // The old widget's signals are blocked so its teardown raises no change notification.
    Old->blockSignals(true);
    QWidget* W = NewWidget();
    // Connected before the text is set, so setting the kept text raises OnChange.
    ConnectTextChanged(W, [this] { NotifyChange(); });
    SetWidget(W);
    const std::shared_ptr<bool> Alive = FAlive;
    // FSettingText lets a kept text longer than the maximum pass the validator.
    FSettingText = true;
    SetText(Keep);
    // OnChange may have freed the edit; then no member may be touched.
    if (!*Alive)
        return;
    FSettingText = false;
    SetReadOnly(KeepReadOnly);
    if (LineEdit() && FPasswordChar.unicode() != 0)
        LineEdit()->setEchoMode(QLineEdit::Password);
    SetBorderStyle(KeepFrame ? bsSingle : bsNone);
    SetAlignment(FAlignment);
    SetLineWrap(FLineWrap);
    ApplyMaxLength();
    // The margins are computed again against the current client rectangle.
    if (FEditRect)
        SetFormattingRect(*FEditRect);
    if (HadFocus)
        Handle()->setFocus();
}

// Used when the line mode changes before any widget exists. Keep comes in the CR LF form read
// under the old mode.
void TCustomEdit::ConvertContent(const String& Keep)
{
    // As a new widget takes the text: read-only state and border stay. A
    // new multi-line widget reads as modified (its document's margin was
    // set) until a text is set.
    FContent.Text.clear();
    FContent.Anchor = FContent.Caret = 0;
    FContent.Modified = FMultiLine;
    if (FEditRect)
        SetFormattingRect(*FEditRect);
    // The shared flag outlives the edit, so it shows whether OnChange freed the edit during
    // SetText.
    const std::shared_ptr<bool> Alive = FAlive;
    FSettingText = true;
    // An empty kept text matches the cleared content, so nothing is set and Modified stays as set
    // above.
    SetText(Keep);
    if (*Alive)
        FSettingText = false;
}

void TCustomEdit::SetMultiLine(bool Value)
{
    if (FMultiLine == Value)
        return;
    // Read before FMultiLine changes because GetText converts according to the current mode. With
    // a widget, BuildWidget reads the old widget itself.
    const String Keep = FWidget ? String() : Text();
    FMultiLine = Value;
    if (FWidget)
        BuildWidget();
    else
        ConvertContent(Keep);
}

void TCustomEdit::SetLineWrap(bool Value)
{
    // Kept for a widget made later; only a multi-line widget takes it.
    FLineWrap = Value;
    if (auto* P = qobject_cast<QPlainTextEdit*>(FWidget))
        P->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

QLineEdit* TCustomEdit::LineEdit() const
{
    return qobject_cast<QLineEdit*>(Handle());
}

QPlainTextEdit* TCustomEdit::TextEdit() const
{
    return qobject_cast<QPlainTextEdit*>(Handle());
}

void TCustomEdit::ApplyFocusPolicy()
{
    if (FWidget)
        FWidget->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCustomEdit::ApplyColor()
{
    if (FWidget)
        SetBaseColor(FWidget, Color());
}

String TCustomEdit::GetText() const
{
    // Unmade multi-line content is stored with one LF per line break and given out with CR LF.
    if (!FWidget)
        return FMultiLine ? PlainToText(FContent.Text) : FContent.Text;
    if (const QPlainTextEdit* P = TextEdit())
        return PlainToText(P->toPlainText());
    return LineEdit()->text();
}

// Applies the cased text to the widget or the unmade content; an equal text is left alone and
// raises no OnChange.
void TCustomEdit::TextChanged()
{
    const String T = Cased(FText);
    if (GetText() == T)
        return;
    if (!FWidget) {
        SetContentText(T);
        return;
    }
    // OnChange may free the edit.
    const std::shared_ptr<bool> Alive = FAlive;
    // Setting the widget's text raises OnChange through its signal, and FSettingText keeps the
    // validator from cutting a program's text.
    FSettingText = true;
    if (QPlainTextEdit* P = TextEdit())
        P->setPlainText(TextToPlain(T));
    else
        LineEdit()->setText(T);
    if (*Alive)
        FSettingText = false;
}

// A single-line text is cut to LineEditTextLimit characters, so a 40000-character text keeps
// 32767. A single-line text equal to the stored one raises no notification.
void TCustomEdit::SetContentText(const String& T)
{
    // As the widgets take a text set by program: caret at the line's end or
    // the document's start, nothing modified, and the multi-line widget
    // notifies even when its plain text stays.
    const String New = FMultiLine ? TextToPlain(T) : T.left(LineEditTextLimit);
    const bool Changed = FMultiLine || New != FContent.Text;
    FContent.Text = New;
    // The unmade content's positions are in its own units: plain-text positions for multi-line,
    // characters for single-line.
    FContent.Anchor = FContent.Caret = FMultiLine ? 0 : Integer(New.size());
    FContent.Modified = false;
    if (Changed)
        NotifyChange();
}

String TCustomEdit::Cased(const String& S) const
{
    switch (FCharCase) {
    case ecUpperCase: return S.toUpper();
    case ecLowerCase: return S.toLower();
    default: return S;
    }
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

Integer TCustomEdit::MaxLength() const
{
    return FMaxLength;
}

void TCustomEdit::SetMaxLength(Integer Value)
{
    // A negative length becomes 0, which means no limit.
    FMaxLength = std::max<Integer>(0, Value);
    ApplyMaxLength();
}

// Putting in a new validator also resets its last accepted length to the current text.
void TCustomEdit::ApplyMaxLength()
{
    // The multi-line edit limits typing in WMChar; an unmade edit gets the
    // limit with its widget.
    auto* E = qobject_cast<QLineEdit*>(FWidget);
    if (!E)
        return;
    const QValidator* Old = E->validator();
    // The old validator is deleted only after the edit holds the new one, so the edit never points
    // at a freed validator.
    E->setValidator(FMaxLength > 0 ? new TEditLengthLimit(E, FMaxLength, &FSettingText) : nullptr);
    delete Old;
}

bool TCustomEdit::ReadOnly() const
{
    if (!FWidget)
        return FContent.ReadOnly;
    if (const QPlainTextEdit* P = TextEdit())
        return P->isReadOnly();
    return LineEdit()->isReadOnly();
}

void TCustomEdit::SetReadOnly(bool Value)
{
    // Goes through Dispatch, where EM_SETREADONLY sets the unmade content or the widget.
    Perform(EM_SETREADONLY, Value ? 1 : 0);
}

void TCustomEdit::SetPasswordChar(Char Value)
{
    FPasswordChar = Value;
    // A password character forces single-line mode, which can rebuild the widget.
    if (Value.unicode() != 0)
        SetMultiLine(false);
    if (auto* E = qobject_cast<QLineEdit*>(FWidget))
        E->setEchoMode(Value.unicode() == 0 ? QLineEdit::Normal : QLineEdit::Password);
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    FCharCase = Value;
    // Only the cases that change text re-case the current text; going back to ecNormal leaves it
    // as it is.
    if (Value != ecNormal)
        SetText(Cased(Text()));
}

bool TCustomEdit::Modified() const
{
    if (!FWidget)
        return FContent.Modified;
    if (const QPlainTextEdit* P = TextEdit())
        return P->document()->isModified();
    return LineEdit()->isModified();
}

void TCustomEdit::SetModified(bool Value)
{
    if (!FWidget) {
        FContent.Modified = Value;
        return;
    }
    if (QPlainTextEdit* P = TextEdit())
        P->document()->setModified(Value);
    else
        LineEdit()->setModified(Value);
}

void TCustomEdit::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    if (!FWidget)
        return;
    // The multi-line widget aligns through its document's default text option; the line edit is
    // also centred vertically.
    if (QPlainTextEdit* P = TextEdit()) {
        QTextOption O = P->document()->defaultTextOption();
        O.setAlignment(HorizontalAlignment(Value));
        P->document()->setDefaultTextOption(O);
        return;
    }
    LineEdit()->setAlignment(HorizontalAlignment(Value) | Qt::AlignVCenter);
}

TBorderStyle TCustomEdit::BorderStyle() const
{
    if (!FWidget)
        return FContent.Frame ? bsSingle : bsNone;
    if (const QPlainTextEdit* P = TextEdit())
        return P->frameShape() == QFrame::NoFrame ? bsNone : bsSingle;
    return LineEdit()->hasFrame() ? bsSingle : bsNone;
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    if (!FWidget) {
        FContent.Frame = Value != bsNone;
        return;
    }
    if (QPlainTextEdit* P = TextEdit())
        P->setFrameStyle(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel | QFrame::Sunken);
    else
        LineEdit()->setFrame(Value != bsNone);
}

void TCustomEdit::SelectAll()
{
    if (!FWidget) {
        // Both ends are in the content's own units: plain-text positions for multi-line.
        FContent.Anchor = 0;
        FContent.Caret = Integer(FContent.Text.size());
        return;
    }
    if (QPlainTextEdit* P = TextEdit())
        P->selectAll();
    else
        LineEdit()->selectAll();
}

void TCustomEdit::ClearSelection()
{
    if (QPlainTextEdit* P = TextEdit())
        P->textCursor().removeSelectedText();
    else
        LineEdit()->del();
}

void TCustomEdit::Clear()
{
    SetText(String());
}

Integer TCustomEdit::ContentPosition(Integer Pos) const
{
    // Unmade multi-line positions are plain-text positions; this gives them in CR LF units.
    return FMultiLine ? TextPosition(FContent.Text, int(Pos)) : Pos;
}

Integer TCustomEdit::SelStart() const
{
    if (!FWidget)
        return ContentPosition(std::min(FContent.Anchor, FContent.Caret));
    if (const QPlainTextEdit* P = TextEdit())
        return TextPosition(P->toPlainText(), P->textCursor().selectionStart());
    const QLineEdit* E = LineEdit();
    // Without a selection the line edit's start is its caret.
    return E->hasSelectedText() ? E->selectionStart() : E->cursorPosition();
}

void TCustomEdit::SetSelStart(Integer Value)
{
    // The caret alone, at Value.
    if (!FWidget) {
        // An end before the start means a caret without selection in SetContentSelection.
        SetContentSelection(Value, Value - 1);
        return;
    }
    if (QPlainTextEdit* P = TextEdit()) {
        QTextCursor C = P->textCursor();
        // Setting the position without KeepAnchor drops any selection.
        C.setPosition(DocumentPosition(P->toPlainText(), Value));
        P->setTextCursor(C);
        return;
    }
    LineEdit()->setCursorPosition(Value);
}

Integer TCustomEdit::SelLength() const
{
    if (!FWidget)
        return ContentPosition(std::max(FContent.Anchor, FContent.Caret)) -
               ContentPosition(std::min(FContent.Anchor, FContent.Caret));
    if (const QPlainTextEdit* P = TextEdit()) {
        const QTextCursor C = P->textCursor();
        const QString Plain = P->toPlainText();
        return TextPosition(Plain, C.selectionEnd()) - TextPosition(Plain, C.selectionStart());
    }
    return LineEdit()->selectionLength();
}

void TCustomEdit::SetSelLength(Integer Value)
{
    const Integer Start = SelStart();
    // A negative length selects nothing, and the selection always runs forward from SelStart.
    SetSelection(Start, Start + std::max<Integer>(Value, 0));
}

String TCustomEdit::SelText() const
{
    if (!FWidget) {
        const Integer From = std::min(FContent.Anchor, FContent.Caret);
        const String Selected = FContent.Text.mid(From, std::max(FContent.Anchor, FContent.Caret) - From);
        return FMultiLine ? PlainToText(Selected) : Selected;
    }
    if (const QPlainTextEdit* P = TextEdit())
        return PlainToText(P->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')));
    return LineEdit()->selectedText();
}

void TCustomEdit::SetSelText(const String& Value)
{
    // The value replaces the selection, or goes in at the caret.
    if (QPlainTextEdit* P = TextEdit())
        P->insertPlainText(TextToPlain(Value));
    else
        LineEdit()->insert(Value);
}

void TCustomEdit::CopyToClipboard()
{
    // The clipboard actions go through messages so that Dispatch handles them as it does the keys.
    Perform(WM_COPY);
}

void TCustomEdit::CutToClipboard()
{
    Perform(WM_CUT);
}

void TCustomEdit::PasteFromClipboard()
{
    Perform(WM_PASTE);
}

void TCustomEdit::Undo()
{
    if (QPlainTextEdit* P = TextEdit())
        P->undo();
    else
        LineEdit()->undo();
}

void TCustomEdit::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Tab and Return are not asked for, so the dialog keeps them.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
}

namespace {

// The clipboard message a typed control character (Ctrl+V, Ctrl+X, Ctrl+C)
// or a key with Shift or Ctrl (Shift+Insert, Shift+Delete, Ctrl+Insert)
// stands for; 0 for none.
Cardinal ClipboardMessageOfChar(Word Ch)
{
    switch (Ch) {
    case 22: return WM_PASTE;
    case 24: return WM_CUT;
    case 3: return WM_COPY;
    default: return 0;
    }
}

Cardinal ClipboardMessageOfKey(Word Key, TShiftState Shift)
{
    // The shift state must match exactly, so Ctrl+Shift+Insert is no paste.
    if (Key == VK_INSERT && Shift == TShiftState{ssShift})
        return WM_PASTE;
    if (Key == VK_DELETE && Shift == TShiftState{ssShift})
        return WM_CUT;
    if (Key == VK_INSERT && Shift == TShiftState{ssCtrl})
        return WM_COPY;
    return 0;
}

} // namespace

void TCustomEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PASTE: WMPaste(Message); break;
    case WM_CUT: WMCut(Message); break;
    case WM_COPY: WMCopy(Message); break;
    // Both messages take a TRect pointed to by LParam; a null pointer is ignored.
    case EM_SETRECT: case EM_SETRECTNP:
        if (Message.LParam)
            SetFormattingRect(*reinterpret_cast<const TRect*>(Message.LParam));
        break;
    case EM_GETRECT:
        if (Message.LParam)
            *reinterpret_cast<TRect*>(Message.LParam) = FormattingRect();
        break;
    // WParam is the start and LParam the end; an end before the start places only the caret.
    case EM_SETSEL: SetSelection(Integer(Message.WParam), Integer(Message.LParam)); break;
    // The point comes as signed 16-bit X and Y in LParam's low and high words.
    case EM_CHARFROMPOS: Message.Result = CharFromPos(TPoint(SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi()))); break;
    case EM_POSFROMCHAR: {
        const TPoint P = PosFromChar(Integer(Message.WParam));
        // X goes into the low word and Y into the high word, each cut to 16 bits, so an X of -1
        // gives 0xFFFF.
        Message.Result = LRESULT(Word(SmallInt(P.X))) | (LRESULT(Word(SmallInt(P.Y))) << 16);
        break;
    }
    case EM_SETREADONLY:
        // Read-only is stored for an unmade edit and given to the widget when it is made.
        if (!FWidget)
            FContent.ReadOnly = Message.WParam != 0;
        else if (QPlainTextEdit* P = TextEdit())
            P->setReadOnly(Message.WParam != 0);
        else
            LineEdit()->setReadOnly(Message.WParam != 0);
        break;
    case CN_COMMAND: CNCommand(Message); break;
    default: TWinControl::Dispatch(Message); break;
    }
}

// Pos is in the widget's coordinates; the multi-line widget needs it in viewport coordinates, and
// the result is in CR LF units.
Integer TCustomEdit::CharFromPos(TPoint Pos) const
{
    const QPoint At(Pos.X, Pos.Y);
    if (const QPlainTextEdit* P = TextEdit())
        return TextPosition(P->toPlainText(), P->cursorForPosition(At - P->viewport()->pos()).position());
    return LineEdit()->cursorPositionAt(At);
}

TPoint TCustomEdit::PosFromChar(Integer Index) const
{
    if (const QPlainTextEdit* P = TextEdit()) {
        QTextCursor C(P->document());
        // characterCount includes the final paragraph separator, so count minus 1 is the last
        // valid cursor position.
        C.setPosition(std::clamp<int>(DocumentPosition(P->toPlainText(), Index), 0, P->document()->characterCount() - 1));
        // The cursor rectangle is in viewport coordinates; mapping to the parent gives the
        // widget's.
        const QPoint At = P->viewport()->mapToParent(P->cursorRect(C).topLeft());
        return TPoint(At.x(), At.y());
    }
    // The line edit tells only its caret's place: the character's is that
    // less the text between them.
    const QLineEdit* E = LineEdit();
    // The displayed text is measured, so password echo characters set the widths.
    const QString Text = E->displayText();
    const int Caret = E->cursorPosition();
    const int At = std::clamp<int>(Index, 0, int(Text.length()));
    const QFontMetrics Metrics(E->font());
    const QRect CaretRect = E->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Example: caret at 5 and Index 2 moves left by the width of characters 2 to 4.
    const int Between = At <= Caret ? -Metrics.horizontalAdvance(Text.mid(At, Caret - At))
                                    : Metrics.horizontalAdvance(Text.mid(Caret, At - Caret));
    return TPoint(CaretRect.left() + Between, CaretRect.top());
}

void TCustomEdit::SetSelection(Integer Start, Integer End)
{
    if (!FWidget) {
        SetContentSelection(Start, End);
        return;
    }
    if (QPlainTextEdit* P = TextEdit()) {
        const QString Plain = P->toPlainText();
        QTextCursor C = P->textCursor();
        C.setPosition(DocumentPosition(Plain, Start));
        // Without a forward range only the caret moves, to Start.
        if (End >= Start)
            C.setPosition(DocumentPosition(Plain, End), QTextCursor::KeepAnchor);
        P->setTextCursor(C);
        return;
    }
    if (End < Start)
        LineEdit()->setCursorPosition(Start);
    else
        LineEdit()->setSelection(Start, End - Start);
}

void TCustomEdit::SetContentSelection(Integer Start, Integer End)
{
    TUnmadeContent& C = FContent;
    if (FMultiLine) {
        // The document's cursor, at positions kept inside the text.
        C.Anchor = DocumentPosition(C.Text, Start);
        C.Caret = End >= Start ? DocumentPosition(C.Text, End) : C.Anchor;
        return;
    }
    // The line edit's: a caret or a selection starting past the end is
    // ignored, a selection ends at the end at most.
    const auto Length = Integer(C.Text.size());
    if (End < Start) {
        // A negative caret position goes to 0, and one past the end leaves the content unchanged.
        if (Start <= Length)
            C.Anchor = C.Caret = std::max<Integer>(Start, 0);
        return;
    }
    if (Start < 0 || Start > Length)
        return;
    C.Anchor = Start;
    // Example: with 5 characters, (3, 10) selects from 3 to 5.
    C.Caret = std::min(End, Length);
}

void TCustomEdit::CNCommand(TMessage& Message)
{
    // The high word of WParam carries the notification code.
    if (Message.WParamHi() == EN_CHANGE)
        Change();
}

void TCustomEdit::SetFormattingRect(const TRect& R)
{
    // The rectangle is kept so a rebuilt widget gets it against its client rectangle.
    FEditRect = R;
    const TRect C = ClientRect();
    // Margins are the rectangle's distances from the client edges, never negative. Example: client
    // 0,0,121,21 and rectangle 2,1,119,20 give margins 2,1,2,1.
    FEditMargins = TRect(std::max(R.Left, 0), std::max(R.Top, 0), std::max(C.Right - R.Right, 0),
                         std::max(C.Bottom - R.Bottom, 0));
    // Without a widget, CreateWidget applies the margins later.
    if (FWidget)
        ApplyEditMargins(FWidget, *FEditMargins);
}

TRect TCustomEdit::FormattingRect() const
{
    return FEditRect.value_or(ClientRect());
}

void TCustomEdit::WMPaste(TMessage&)
{
    if (QPlainTextEdit* P = TextEdit())
        P->paste();
    else
        LineEdit()->paste();
}

void TCustomEdit::WMCut(TMessage&)
{
    if (QPlainTextEdit* P = TextEdit())
        P->cut();
    else
        LineEdit()->cut();
}

void TCustomEdit::WMCopy(TMessage&)
{
    if (QPlainTextEdit* P = TextEdit())
        P->copy();
    else
        LineEdit()->copy();
}

void TCustomEdit::WMKeyDown(TWMKey& Message)
{
    TWinControl::WMKeyDown(Message);
    // Mouse buttons are taken out so that a held button does not stop a key from matching.
    const TShiftState Shift = KeyboardStateToShiftState() - TShiftState{ssLeft, ssRight, ssMiddle};
    if (const Cardinal Msg = ClipboardMessageOfKey(Message.CharCode, Shift)) {
        // Clearing the key keeps it from further handling before the clipboard message runs.
        Message.CharCode = 0;
        Perform(Msg);
    }
}

void TCustomEdit::WMChar(TWMKey& Message)
{
    TWinControl::WMChar(Message);
    if (const Cardinal Msg = ClipboardMessageOfChar(Message.CharCode)) {
        Message.CharCode = 0;
        Perform(Msg);
        return;
    }
    // The multi-line edit's maximum length: characters past it are not typed.
    if (TextEdit() && FMaxLength > 0 && Message.CharCode >= 32 && Text().length() - SelLength() >= FMaxLength) {
        Message.CharCode = 0;
        return;
    }
    // The edit types the character in its case.
    if (Message.CharCode >= 32 && FCharCase != ecNormal)
        Message.CharCode = Cased(QString(QChar(char16_t(Message.CharCode)))).at(0).unicode();
}

bool TCustomEdit::DefaultContextMenu(QContextMenuEvent* Event)
{
    // The line edit's own menu, whose clipboard entries go through the
    // edit's messages like the keys.
    QPlainTextEdit* Plain = TextEdit();
    QMenu* Menu = Plain ? Plain->createStandardContextMenu() : LineEdit()->createStandardContextMenu();
    // The menu frees itself on close, and the QPointer notices a widget freed while the menu is
    // open.
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QWidget> Edit(Handle());
    // The entries are known by their (translated) captions, before the
    // shortcut that follows a tab.
    const char* Context = Plain ? "QWidgetTextControl" : "QLineEdit";
    // The captions are translated under the widget's translation context, so they match the menu's
    // entries in the running language.
    const std::pair<QString, Cardinal> Routes[] = {{QCoreApplication::translate(Context, "&Paste"), WM_PASTE},
                                                   {QCoreApplication::translate(Context, "Cu&t"), WM_CUT},
                                                   {QCoreApplication::translate(Context, "&Copy"), WM_COPY}};
    for (QAction* A : Menu->actions()) {
        const QString Caption = A->text().section(QLatin1Char('\t'), 0, 0);
        const auto Route = std::find_if(std::begin(Routes), std::end(Routes),
                                        [&](const auto& R) { return R.first == Caption; });
        if (Route == std::end(Routes))
            continue;
        const Cardinal Msg = Route->second;
        // The entry's own handlers are dropped; at trigger time the control is looked up from the
        // widget, and nothing runs when the widget is gone.
        QObject::disconnect(A, &QAction::triggered, nullptr, nullptr);
        QObject::connect(A, &QAction::triggered, Menu, [Edit, Msg] {
            if (TControl* C = Edit ? FindControl(Edit) : nullptr)
                C->RunAsEvent([&] { C->Perform(Msg); });
        });
    }
    // Returning true marks the context menu as handled.
    Menu->popup(Event->globalPos());
    return true;
}

void TCustomEdit::CMEnter(TMessage& Message)
{
    // Focus by a left click keeps the click's caret rather than selecting all.
    if (FAutoSelect && !ControlState().Contains(csLButtonDown))
        SelectAll();
    TWinControl::CMEnter(Message);
}

// ---------------------------------------------------------------- TCustomMemo

namespace {

// Binds the strings to the memo's widget document, which exists from the memo's construction on.
class TMemoStrings : public TTextDocumentStrings {
public:
    explicit TMemoStrings(TCustomMemo* AMemo) : Memo(AMemo) {}

protected:
    QTextDocument* Doc() const override { return Memo->TextEdit()->document(); }

private:
    TCustomMemo* Memo;
};

} // namespace

// ---------------------------------------------------------------- TTextDocumentStrings

void TTextDocumentStrings::SetText(const String& Value)
{
    // Line breaks are made single LFs, and one trailing break is dropped, so "a\r\nb\r\n" gives
    // two lines and not an empty third.
    String T = Value;
    T.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    T.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (T.endsWith(QLatin1Char('\n')))
        T.chop(1);
    Doc()->setPlainText(T);
}

int TTextDocumentStrings::ItemCount() const
{
    // An empty document has no lines.
    return Doc()->isEmpty() ? 0 : Doc()->blockCount();
}

String TTextDocumentStrings::ItemText(int Index) const
{
    return Doc()->findBlockByNumber(Index).text();
}

void TTextDocumentStrings::SetItemText(int Index, const String& S)
{
    // From the block's start to its end is selected and replaced, so its line break stays.
    QTextCursor C(Doc()->findBlockByNumber(Index));
    C.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    C.insertText(S);
}

void TTextDocumentStrings::InsertItem(int Index, const String& S)
{
    const int Count = ItemCount();
    // An empty document has one empty block, so the first line replaces the whole text.
    if (Count == 0) {
        Doc()->setPlainText(S);
        return;
    }
    // Appending puts the line break before the new text.
    if (Index == Count) {
        QTextCursor C(Doc());
        C.movePosition(QTextCursor::End);
        C.insertText(QLatin1Char('\n') + S);
    } else {
        // At the start of the line Index, the text and a break push that line down. Example: lines
        // a and b, inserting x at 1 gives a, x, b.
        QTextCursor C(Doc()->findBlockByNumber(Index));
        C.insertText(S + QLatin1Char('\n'));
    }
}

void TTextDocumentStrings::RemoveItem(int Index)
{
    const int Count = ItemCount();
    QTextCursor C(Doc()->findBlockByNumber(Index));
    // The only line leaves an empty document.
    if (Count == 1) {
        Doc()->clear();
        return;
    }
    if (Index == Count - 1) {
        // The last line goes with the line break before it.
        C.movePosition(QTextCursor::PreviousBlock);
        C.movePosition(QTextCursor::EndOfBlock);
        C.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        // From the line's start to the next line's start, so its own break goes too.
        C.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    }
    C.removeSelectedText();
}

void TTextDocumentStrings::ClearItems()
{
    Doc()->clear();
}

// Unlike TCustomEdit, the memo's widget exists from construction, and the strings are made after
// SetWidget since they read its document.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TWinControl(AOwner, new TBridge<QPlainTextEdit>())
{
    auto* E = static_cast<QPlainTextEdit*>(Handle());
    SetWidget(E);
    FLines = std::make_unique<TMemoStrings>(this);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 185, 89);
    // The scroll bars come before word wrap, because SetWordWrap applies the wrap through
    // SetScrollBars.
    SetScrollBars(ssNone);
    SetWordWrap(true);
    // Every text change, by the user or by the program, raises OnChange as an event.
    QObject::connect(E, &QPlainTextEdit::textChanged, E, [this] { RunAsEvent([&] { Change(); }); });
}

TCustomMemo::~TCustomMemo() = default;

QPlainTextEdit* TCustomMemo::TextEdit() const
{
    return static_cast<QPlainTextEdit*>(Handle());
}

void TCustomMemo::ApplyFocusPolicy()
{
    Handle()->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCustomMemo::ApplyColor()
{
    SetBaseColor(Handle(), Color());
}

void TCustomMemo::SetLines(TStrings* Value)
{
    FLines->Assign(Value);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    QPlainTextEdit* E = TextEdit();
    E->setVerticalScrollBarPolicy(Value == ssVertical || Value == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    E->setHorizontalScrollBarPolicy(Value == ssHorizontal || Value == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar turns wrapping off, as the platform's memo does.
    E->setLineWrapMode(FWordWrap && Value != ssHorizontal && Value != ssBoth ? QPlainTextEdit::WidgetWidth
                                                                             : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    SetScrollBars(FScrollBars);
}

bool TCustomMemo::ReadOnly() const
{
    return TextEdit()->isReadOnly();
}

void TCustomMemo::SetReadOnly(bool Value)
{
    TextEdit()->setReadOnly(Value);
}

void TCustomMemo::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    QTextOption O = TextEdit()->document()->defaultTextOption();
    O.setAlignment(HorizontalAlignment(Value));
    TextEdit()->document()->setDefaultTextOption(O);
}

void TCustomMemo::SelectAll()
{
    TextEdit()->selectAll();
}

void TCustomMemo::Clear()
{
    TextEdit()->clear();
}

Integer TCustomMemo::SelStart() const
{
    // Positions are the document's, one per line break.
    return TextEdit()->textCursor().selectionStart();
}

void TCustomMemo::SetSelStart(Integer Value)
{
    SetEditorSelStart(TextEdit(), Value);
}

Integer TCustomMemo::SelLength() const
{
    return EditorSelLength(TextEdit());
}

void TCustomMemo::SetSelLength(Integer Value)
{
    SetEditorSelLength(TextEdit(), Value);
}

String TCustomMemo::SelText() const
{
    return EditorSelText(TextEdit());
}

void TCustomMemo::Change()
{
    if (OnChange)
        OnChange(this);
}

String TCustomMemo::GetText() const
{
    return TextEdit()->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TCustomMemo::TextChanged()
{
    // Text goes in through the lines, which normalize line breaks and drop one trailing break.
    FLines->SetText(FText);
}

void TCustomMemo::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // DLGC_WANTALLKEYS stays only with FWantReturns; the Tab key is taken only with FWantTabs.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
    if (FWantTabs)
        Message.Result |= DLGC_WANTTAB;
    if (!FWantReturns)
        Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
}

void TCustomMemo::WMChar(TWMKey& Message)
{
    TWinControl::WMChar(Message);
    const Word C = Message.CharCode;
    // A read-only memo keeps the character as it is.
    if (ReadOnly())
        return;
    if (C == 13 && !FWantReturns)
        Message.CharCode = 0;
    // MaxLength: characters past it are not typed.
    if (FMaxLength > 0 && C >= 32 && TextEdit()->document()->characterCount() - 1 - SelLength() >= FMaxLength)
        Message.CharCode = 0;
}
