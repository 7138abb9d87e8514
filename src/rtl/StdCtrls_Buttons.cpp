// TCustomCheckBox, TButton, TRadioButton and TCustomGroupBox.
#include "rtl/StdCtrls.h"

#include "rtl/ControlBridge.h"
#include "rtl/StdCtrls_Internal.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// Shows Text on a check box or radio button, cut with "…" to the room its
// style leaves beside the box; a text with an accelerator shows as it is.
void ShowButtonCaption(QAbstractButton* Button, const String& Text, QStyle::SubElement Contents)
{
    QStyleOptionButton Option;
    Option.initFrom(Button);
    Option.rect = Button->rect();
    const Integer Room = Button->style()->subElementRect(Contents, &Option, Button).width();
    const QFontMetrics Metrics = Button->fontMetrics();
    const bool Fits = Text.contains(u'&') || Metrics.horizontalAdvance(Text) <= Room;
    Button->setText(Fits ? Text : Metrics.elidedText(Text, Qt::ElideRight, std::max<Integer>(Room, 0)));
}

// The whole caption while the button shows it cut.
String CutButtonCaption(const QAbstractButton* Button, const String& Text)
{
    return Button->text() == Text ? String() : Text;
}

void SetWindowColor(QWidget* W, TColor Color)
{
    const QColor C = ColorToQColor(Color);
    if (!C.isValid())
        return;
    QPalette P = W->palette();
    P.setColor(QPalette::Window, C);
    P.setColor(QPalette::Button, C);
    SetWidgetPalette(W, P);
}

} // namespace

// ---------------------------------------------------------------- TCustomCheckBox

// The widget waits for its first need; the state, caption and alignment are
// the control's until then.
TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetControlStyle(ControlStyle() - TControlStyle{csClickEvents});
    SetTabStop(true);
    SetBounds(Left(), Top(), 97, 17);
}

QWidget* TCustomCheckBox::CreateWidget()
{
    auto* B = new TBridge<QCheckBox>();
    ShowState(B);
    if (FAlignmentSet)
        B->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    QObject::connect(B, &QCheckBox::clicked, B, [this](bool) {
        RunAsEvent([&] {
            // Qt has moved the box already; the framework's Toggle decides.
            QCheckBox* Box = static_cast<QCheckBox*>(Handle());
            const QSignalBlocker Block(Box);
            Box->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
            Toggle();
        });
    });
    return B;
}

void TCustomCheckBox::ShowState(QCheckBox* Box) const
{
    const QSignalBlocker Block(Box);
    Box->setTristate(FAllowGrayed || FState == cbGrayed);
    Box->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCustomCheckBox::ApplyFocusPolicy()
{
    if (FWidget)
        FWidget->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCustomCheckBox::ApplyColor()
{
    if (FWidget)
        SetWindowColor(FWidget, Color());
}

void TCustomCheckBox::Toggle()
{
    switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    if (FWidget)
        ShowState(static_cast<QCheckBox*>(FWidget));
    // By program as by a click, with or without a widget.
    Click();
}

void TCustomCheckBox::SetAllowGrayed(bool Value)
{
    FAllowGrayed = Value;
    if (!Value && FState == cbGrayed)
        SetState(cbUnchecked);
    if (FWidget)
        static_cast<QCheckBox*>(FWidget)->setTristate(Value);
}

void TCustomCheckBox::SetAlignment(TLeftRight Value)
{
    FAlignment = Value;
    FAlignmentSet = true;
    if (FWidget)
        FWidget->setLayoutDirection(Value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

String TCustomCheckBox::GetText() const
{
    return FText;
}

void TCustomCheckBox::TextChanged()
{
    // A widget made later shows the caption when its font is applied.
    if (FWidget)
        ShowButtonCaption(static_cast<QCheckBox*>(FWidget), FText, QStyle::SE_CheckBoxContents);
}

void TCustomCheckBox::WidgetResized()
{
    TWinControl::WidgetResized();
    TextChanged();
}

void TCustomCheckBox::ApplyFont()
{
    TWinControl::ApplyFont();
    TextChanged();
}

// Cut to the widget's room: the widget is made for it.
String TCustomCheckBox::CutCaption() const
{
    return CutButtonCaption(static_cast<QCheckBox*>(Handle()), FText);
}

void TCustomCheckBox::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_BUTTON;
}

// ---------------------------------------------------------------- TButton

// The widget waits for its first need; the caption is the control's until
// then.
TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(Left(), Top(), 75, 25);
}

QWidget* TButton::CreateWidget()
{
    auto* B = new TBridge<QPushButton>();
    B->setText(FText);
    return B;
}

String TButton::GetText() const
{
    return FWidget ? static_cast<QPushButton*>(FWidget)->text() : FText;
}

void TButton::TextChanged()
{
    if (FWidget)
        static_cast<QPushButton*>(FWidget)->setText(FText);
}

void TButton::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_BUTTON;
}

void TButton::ApplyFocusPolicy()
{
    if (FWidget)
        FWidget->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---------------------------------------------------------------- TRadioButton

// The widget waits for its first need; the checked state, caption and
// alignment are the control's until then.
TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetControlStyle(ControlStyle() - TControlStyle{csClickEvents});
    SetTabStop(true);
    SetBounds(Left(), Top(), 113, 17);
}

QWidget* TRadioButton::CreateWidget()
{
    auto* B = new TBridge<QRadioButton>();
    B->setChecked(FChecked);
    if (FAlignmentSet)
        B->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    QObject::connect(B, &QRadioButton::clicked, B, [this](bool) { RunAsEvent([&] { Click(); }); });
    return B;
}

void TRadioButton::ApplyFocusPolicy()
{
    if (FWidget)
        FWidget->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioButton::ApplyColor()
{
    if (FWidget)
        SetWindowColor(FWidget, Color());
}

bool TRadioButton::Checked() const
{
    return FWidget ? static_cast<QRadioButton*>(FWidget)->isChecked() : FChecked;
}

void TRadioButton::ShowChecked(bool Value)
{
    FChecked = Value;
    auto* B = static_cast<QRadioButton*>(FWidget);
    if (!B)
        return;
    const QSignalBlocker Block(B);
    if (!Value)
        B->setAutoExclusive(false);
    B->setChecked(Value);
    B->setAutoExclusive(true);
}

void TRadioButton::SetChecked(bool Value)
{
    if (Checked() == Value)
        return;
    ShowChecked(Value);
    if (!Value)
        return;
    // Qt unchecks the siblings whose widgets share this one's parent widget;
    // the others (no widget yet, or one waiting for its parent's) are
    // unchecked here.
    if (Parent())
        for (Integer I = 0; I < Parent()->ControlCount(); ++I)
            if (auto* Sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(I));
                Sibling && Sibling != this && Sibling->Checked())
                Sibling->ShowChecked(false);
    Click();
}

void TRadioButton::SetAlignment(TLeftRight Value)
{
    FAlignment = Value;
    FAlignmentSet = true;
    if (FWidget)
        FWidget->setLayoutDirection(Value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

String TRadioButton::GetText() const
{
    return FText;
}

void TRadioButton::TextChanged()
{
    // A widget made later shows the caption when its font is applied.
    if (FWidget)
        ShowButtonCaption(static_cast<QRadioButton*>(FWidget), FText, QStyle::SE_RadioButtonContents);
}

void TRadioButton::WidgetResized()
{
    TWinControl::WidgetResized();
    TextChanged();
}

void TRadioButton::ApplyFont()
{
    TWinControl::ApplyFont();
    TextChanged();
}

// Cut to the widget's room: the widget is made for it.
String TRadioButton::CutCaption() const
{
    return CutButtonCaption(static_cast<QRadioButton*>(Handle()), FText);
}

void TRadioButton::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
}

// ---------------------------------------------------------------- TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner, new TBridge<QGroupBox>())
{
    SetWidget(Handle());
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetTabStop(false);
    SetBounds(Left(), Top(), 185, 105);
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    Rect.Top += rtl_stdctrls::MeasureCanvas(Font())->TextHeight(QStringLiteral("0"));
    InflateRect(Rect, -2, -2);
}

String TCustomGroupBox::GetText() const
{
    return static_cast<QGroupBox*>(Handle())->title();
}

void TCustomGroupBox::TextChanged()
{
    static_cast<QGroupBox*>(Handle())->setTitle(FText);
}
