// The unit's shared helpers, TControlStrings, TCustomLabel and TScrollBar.
#include "rtl/StdCtrls.h"

#include "rtl/ControlBridge.h"
#include "rtl/StdCtrls_Internal.h"

#include <QScrollBar>

#include <algorithm>

// Sets the colour through SetEnabledPaletteColor on the palette's Base role, which edit-style
// widgets fill their text area with; a TColor that ColorToQColor cannot turn into a valid QColor
// returns early and leaves the widget's palette as it was.
void SetBaseColor(QWidget* W, TColor Color)
{
    const QColor C = ColorToQColor(Color);
    if (!C.isValid())
        return;
    QPalette P = W->palette();
    SetEnabledPaletteColor(P, QPalette::Base, C);
    SetWidgetPalette(W, P);
}

namespace rtl_stdctrls {

// One 1×1 bitmap is made on the first call and reused by every later call. Each call copies Font
// onto its canvas, so the returned canvas carries only the latest caller's font and should be used
// before the next call.
TCanvas* MeasureCanvas(const TFont* Font)
{
    static TBitmap* Bitmap = new TBitmap(1, 1);
    Bitmap->Canvas()->Font()->Assign(const_cast<TFont*>(Font));
    return Bitmap->Canvas();
}

} // namespace rtl_stdctrls

// ---------------------------------------------------------------- TControlStrings

void TControlStrings::CheckIndex(int Index, int Limit) const
{
    // Limit is the highest index allowed. Reads, writes and deletes pass ItemCount() - 1, while
    // Insert passes ItemCount() so that appending at the end is allowed. With 3 items, Get accepts
    // 0..2 and Insert accepts 0..3; on an empty list every read index raises.
    if (Index < 0 || Index > Limit)
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

String TControlStrings::Get(int Index) const
{
    CheckIndex(Index, ItemCount() - 1);
    return ItemText(Index);
}

int TControlStrings::GetCount() const
{
    return ItemCount();
}

TObject* TControlStrings::GetObject(int Index) const
{
    CheckIndex(Index, ItemCount() - 1);
    return ItemObject(Index);
}

void TControlStrings::Put(int Index, const String& S)
{
    CheckIndex(Index, ItemCount() - 1);
    SetItemText(Index, S);
}

void TControlStrings::PutObject(int Index, TObject* AObject)
{
    CheckIndex(Index, ItemCount() - 1);
    SetItemObject(Index, AObject);
}

void TControlStrings::Clear()
{
    ClearItems();
}

void TControlStrings::Delete(int Index)
{
    CheckIndex(Index, ItemCount() - 1);
    RemoveItem(Index);
}

void TControlStrings::Insert(int Index, const String& S)
{
    CheckIndex(Index, ItemCount());
    InsertItem(Index, S);
}

void TControlStrings::InsertObject(int Index, const String& S, TObject* AObject)
{
    // The text goes in first and the object is attached at the same index, so a range error from
    // Insert leaves the list unchanged.
    Insert(Index, S);
    SetItemObject(Index, AObject);
}

int TControlStrings::Add(const String& S)
{
    return AddObject(S, nullptr);
}

int TControlStrings::AddObject(const String& S, TObject* AObject)
{
    // Unsorted entries go at the end. When Sorted, a linear scan walks past every entry comparing
    // less than or equal, so a new string lands after its equals. For example, items a, b, b, c
    // and S = b give index 3. The index used is returned.
    int Index = ItemCount();
    if (Sorted) {
        Index = 0;
        while (Index < ItemCount() && CompareStrings(ItemText(Index), S) <= 0)
            ++Index;
    }
    InsertObject(Index, S, AObject);
    return Index;
}

// ---------------------------------------------------------------- TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
    SetBounds(Left(), Top(), 65, 17);
    SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    // A right-justified label keeps its right edge while auto-sizing (see CanAutoSize), a case
    // AutoSizeCanWait does not let wait.
    if (Value == taRightJustify)
        AutoSizeNeeded();
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (Value)
        AutoSizeNeeded();
    FWordWrap = Value;
    AdjustSize();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    FTransparent = Value;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    FShowAccelChar = Value;
    AdjustSize();
    Invalidate();
}

void TCustomLabel::SetEllipsisPosition(TEllipsisPosition Value)
{
    FEllipsisPosition = Value;
    Invalidate();
}

void TCustomLabel::SetMaxWidth(Integer Value)
{
    // A negative width is stored as 0, which means no limit.
    FMaxWidth = std::max<Integer>(Value, 0);
    AdjustSize();
    Invalidate();
}

Integer TCustomLabel::CaptionWidth() const
{
    TRect R(0, 0, 0, 0);
    // DoDrawText is non-const; with DT_CALCRECT it only measures, on the shared measuring canvas,
    // widening R from zero to the caption's single-line extent.
    const_cast<TCustomLabel*>(this)->DoDrawText(R, DT_EXPANDTABS | DT_CALCRECT | DT_SINGLELINE);
    return R.Width();
}

String TCustomLabel::CutCaption() const
{
    // An empty result means nothing is cut. For example, a caption 120 px wide in a 100 px label
    // is returned whole, while one that fits returns empty.
    if (FWordWrap || Caption().isEmpty() || CaptionWidth() <= Width())
        return String();
    return Caption();
}

void TCustomLabel::DoDrawText(TRect& Rect, Cardinal Flags)
{
    String Text = Caption();
    // When measuring, an empty caption or a lone accelerator "&" would measure as nothing, so a
    // space is added to keep one line's height.
    if ((Flags & DT_CALCRECT) && (Text.isEmpty() || (FShowAccelChar && Text == QLatin1String("&"))))
        Text += QLatin1Char(' ');
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    // Measuring uses the shared off-screen canvas, so a size can be taken before the label ever
    // paints.
    TCanvas* C = (Flags & DT_CALCRECT) ? rtl_stdctrls::MeasureCanvas(Font()) : Canvas();
    C->Font()->Assign(Font());
    // The grey is applied only when drawing, so a disabled label measures the same as an enabled
    // one.
    if (!Enabled() && !(Flags & DT_CALCRECT))
        C->Font()->SetColor(clGrayText);
    // A label kept narrower than its caption says so; a caption with an
    // accelerator or a tab is drawn as it is.
    const Cardinal Whole = DT_CALCRECT | DT_WORDBREAK | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS;
    // The Whole mask keeps measuring, wrapping and explicit-ellipsis draws away from FitCaption; a
    // chosen ellipsis position is left to DrawText's own flag.
    if (FMaxWidth > 0 && !(Flags & Whole) && ((Flags & DT_NOPREFIX) || !Text.contains(u'&'))
        && !Text.contains(u'\t'))
        Text = FitCaption(C, Text, Rect.Width());
    DrawText(C, Text, -1, Rect, Flags);
}

void TCustomLabel::Paint()
{
    // Indexed by TEllipsisPosition in declaration order, so epNone adds no flag.
    static constexpr Cardinal EllipsisFlags[] = {0, DT_PATH_ELLIPSIS, DT_END_ELLIPSIS, DT_WORD_ELLIPSIS};
    TCanvas* C = Canvas();
    TRect R = ClientRect();
    // A transparent label skips the fill; the clear brush set next keeps the text from drawing a
    // background either way.
    if (!FTransparent) {
        C->Brush()->SetColor(Color());
        C->Brush()->SetStyle(bsSolid);
        C->FillRect(R);
    }
    C->Brush()->SetStyle(bsClear);
    Cardinal Flags = DT_EXPANDTABS;
    if (FWordWrap)
        Flags |= DT_WORDBREAK;
    else
        Flags |= EllipsisFlags[FEllipsisPosition];
    if (FAlignment == taRightJustify)
        Flags |= DT_RIGHT;
    else if (FAlignment == taCenter)
        Flags |= DT_CENTER;
    // The caption is measured with the same flags to place it vertically. With a client height of
    // 30 and text 17 high, tlBottom moves it down 13 and tlCenter down 6 (13 / 2, rounded down).
    if (FLayout != tlTop) {
        TRect Calc = R;
        DoDrawText(Calc, Flags | DT_CALCRECT);
        const Integer Offset = FLayout == tlBottom ? R.Height() - Calc.Height() : (R.Height() - Calc.Height()) / 2;
        R.Top += Offset;
    }
    DoDrawText(R, Flags);
}

bool TCustomLabel::AutoSizeCanWait() const
{
    return !FWordWrap && FAlignment != taRightJustify;
}

bool TCustomLabel::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    // Wrapped text is measured at the current width so that only the height grows; a single line
    // starts at width 0 so the measurement gives its natural width.
    TRect R(0, 0, FWordWrap ? Width() : 0, 0);
    DoDrawText(R, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
    // MaxWidth caps only single-line labels. A caption 180 wide with MaxWidth 120 gets width 120,
    // and DoDrawText then fits the caption into it.
    NewWidth = FMaxWidth > 0 && !FWordWrap ? std::min(R.Width(), FMaxWidth) : R.Width();
    NewHeight = R.Height();
    if (FAlignment == taRightJustify && !FWordWrap) {
        // The right edge stays where it was.
        const Integer Right = Left() + Width();
        // With Left 200 and Width 65, Right is 265; a new width of 90 puts Left at 175.
        SetBounds(Right - NewWidth, Top(), NewWidth, NewHeight);
    }
    return true;
}

// ---------------------------------------------------------------- TScrollBar

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner, new TBridge<QScrollBar>(Qt::Horizontal))
{
    auto* S = static_cast<QScrollBar*>(Handle());
    SetWidget(S);
    SetTabStop(true);
    SetBounds(Left(), Top(), 121, 17);
    ApplyRange();
    // Qt slider actions are mapped to scroll codes, and any other action returns without an event.
    // OnScroll receives the position by reference, and the value it leaves is written back to the
    // slider.
    QObject::connect(S, &QScrollBar::actionTriggered, S, [this](int Action) {
        RunAsEvent([&] {
            auto* Bar = static_cast<QScrollBar*>(Handle());
            TScrollCode Code = scPosition;
            switch (Action) {
            case QAbstractSlider::SliderSingleStepAdd: Code = scLineDown; break;
            case QAbstractSlider::SliderSingleStepSub: Code = scLineUp; break;
            case QAbstractSlider::SliderPageStepAdd: Code = scPageDown; break;
            case QAbstractSlider::SliderPageStepSub: Code = scPageUp; break;
            case QAbstractSlider::SliderToMinimum: Code = scTop; break;
            case QAbstractSlider::SliderToMaximum: Code = scBottom; break;
            case QAbstractSlider::SliderMove: Code = scTrack; break;
            default: return;
            }
            Integer Pos = Bar->sliderPosition();
            Scroll(Code, Pos);
            Bar->setSliderPosition(Pos);
        });
    });
    // FApplying is set while ApplyRange pushes values into the widget, so only user changes reach
    // here; OnChange runs only when the value differs from FPosition.
    QObject::connect(S, &QScrollBar::valueChanged, S, [this](int V) {
        if (FApplying)
            return;
        RunAsEvent([&] {
            if (V != FPosition) {
                FPosition = V;
                Change();
            }
        });
    });
    // On release, the handler reports scPosition and then scEndScroll, both starting from
    // FPosition.
    QObject::connect(S, &QScrollBar::sliderReleased, S, [this] {
        RunAsEvent([&] {
            Integer Pos = FPosition;
            Scroll(scPosition, Pos);
            Scroll(scEndScroll, Pos);
        });
    });
}

void TScrollBar::ApplyFocusPolicy()
{
    Handle()->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::NoFocus);
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
    if (FKind == Value)
        return;
    FKind = Value;
    static_cast<QScrollBar*>(Handle())->setOrientation(Value == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    // Width and height swap, so a 121×17 horizontal bar becomes 17×121.
    SetBounds(Left(), Top(), Height(), Width());
}

void TScrollBar::ApplyRange()
{
    auto* Bar = static_cast<QScrollBar*>(Handle());
    FApplying = true;
    // With a page size, Qt's maximum is the last start of the thumb. For example, Min 0, Max 100
    // and PageSize 10 give the range 0..91 with a page step of 10; with no page size the page step
    // is LargeChange.
    Bar->setRange(FMin, FPageSize > 0 ? std::max(FMin, FMax - FPageSize + 1) : FMax);
    Bar->setPageStep(FPageSize > 0 ? FPageSize : FLargeChange);
    Bar->setSingleStep(FSmallChange);
    Bar->setValue(FPosition);
    FApplying = false;
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax)
{
    // A Max below PageSize is also rejected. The position is clamped: with Position 150, Min 0,
    // Max 100 and PageSize 10 it becomes 91. OnChange runs after the widget is updated, and only
    // on a real change.
    if (AMax < AMin || AMax < FPageSize)
        throw EInvalidOperation(QStringLiteral("Scrollbar property out of range"));
    const Integer Top = FPageSize > 0 ? std::max(AMin, AMax - FPageSize + 1) : AMax;
    APosition = std::clamp(APosition, AMin, Top);
    FMin = AMin;
    FMax = AMax;
    const bool Changed = APosition != FPosition;
    FPosition = APosition;
    ApplyRange();
    if (Changed)
        Change();
}

void TScrollBar::SetPageSize(Integer Value)
{
    // The page may not exceed the whole range, so Min 0 and Max 100 allow 0..101; SetParams then
    // re-clamps the position.
    if (Value < 0 || Value > FMax - FMin + 1)
        throw EInvalidOperation(QStringLiteral("Scrollbar property out of range"));
    FPageSize = Value;
    SetParams(FPosition, FMin, FMax);
}

void TScrollBar::SetSmallChange(Integer Value)
{
    FSmallChange = Value;
    ApplyRange();
}

void TScrollBar::SetLargeChange(Integer Value)
{
    FLargeChange = Value;
    ApplyRange();
}

void TScrollBar::Change()
{
    if (OnChange)
        OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos)
{
    // The handler may adjust ScrollPos, and the callers use the adjusted value.
    if (OnScroll)
        OnScroll(this, ScrollCode, ScrollPos);
}
