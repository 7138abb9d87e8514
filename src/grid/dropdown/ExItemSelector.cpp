/*
 * A scrollable grid of selectable items for pop-ups. An outer scrolling control owns the items and
 * their appearance, and hosts an inner panel that lays the items out in cells, paints them, and
 * tracks the selected and hot item. Any item change or layout setting makes the outer control call
 * ArrangeItems. ArrangeItems measures one cell size that fits every item's image or colour box and
 * caption, places the items row by row in Columns columns, and sizes the panel to fit. The panel
 * reads every setting back through its owner. Keyboard steps go through the outer control, which
 * scrolls the affected cell into view.
 */
#include "grid/dropdown/ExItemSelector.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/base/ExUtil.h"
#include "rtl/ImgList.h"

#include <algorithm>
#include <array>

namespace {

// The colours a preset loads, in the order of the table rows.
struct TSelectionPreset {
    TColor Hot, HotTo, MirrorHot, MirrorHotTo, BorderTop, BorderBottom, Border, Edge, Selected, SelectedTo,
        MirrorSelected, MirrorSelectedTo;
};

const TSelectionPreset* PresetOf(TSelectionColorStyle Style)
{
    static const std::array<TSelectionPreset, 3> Presets = {{
        {0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF, 0x8DD7D3, 0xC3D9DF, 0xA6FFFB, 0x04B9F4, 0x15C1FB,
         0x68E3F9},
        {0xFDF8F1, 0xFCEFD5, clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB, 0xFAEEDE, 0xFAE3B4, clNone,
         clNone},
        {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE, 0xF9D8B9, 0xFBCAA2, clNone,
         clNone},
    }};
    // Table rows follow the order scOffice2007, scWindowsVista, scWindows7; any other style,
    // scCustom included, has no preset.
    switch (Style) {
    case scOffice2007: return &Presets[0];
    case scWindowsVista: return &Presets[1];
    case scWindows7: return &Presets[2];
    default: return nullptr;
    }
}

// A canvas to measure on outside a paint.
struct TMeasureCanvas {
    TBitmap Bitmap;
    TMeasureCanvas()
    {
        // A 1x1 bitmap is enough to give a canvas a font, so captions can be measured when no
        // paint is in progress.
        Bitmap.SetSize(1, 1);
    }
    TCanvas* Canvas() { return Bitmap.Canvas(); }
};

} // namespace

TSize LayoutContentSize(TItemLayout Layout, TSize Image, TSize Caption, Integer Gap, Integer OffsetX,
                        Integer OffsetY)
{
    // The gap counts only when both the image and the caption have width.
    const Integer Between = Image.cx > 0 && Caption.cx > 0 ? Gap : 0;
    // Side-by-side layouts add the widths and take the taller height; stacked layouts add the
    // heights and take the wider width. Example: a 16x16 image, a 40x13 caption, gap 4 and offsets
    // 2, caption left: 4+16+4+40 = 64 wide and 16+4 = 20 high.
    if (Layout == ilCaptionLeft || Layout == ilCaptionRight)
        return {2 * OffsetX + Image.cx + Between + Caption.cx, std::max(Image.cy, Caption.cy) + 2 * OffsetY};
    return {std::max(Image.cx, Caption.cx) + 2 * OffsetX, 2 * OffsetY + Image.cy + Between + Caption.cy};
}

TSize PictureOrListImageSize(TPicture* Picture, TImageList* Images, Integer ImageIndex)
{
    // A non-empty picture of the item wins over the image list. With neither, the size is 0x0.
    if (Picture->Graphic() && !Picture->Graphic()->Empty())
        return {Picture->Width(), Picture->Height()};
    if (Images && ImageIndex >= 0)
        return {Images->Width(), Images->Height()};
    return {0, 0};
}

void DrawPictureOrListImage(TCanvas* Canvas, TPicture* Picture, TImageList* Images, Integer ImageIndex, bool Enabled,
                            Integer X, Integer Y)
{
    // Follows the same priority as PictureOrListImageSize, so what is drawn matches what was
    // measured. Enabled only affects the image-list drawing.
    if (Picture->Graphic() && !Picture->Graphic()->Empty())
        Canvas->Draw(X, Y, Picture->Graphic());
    else if (Images && ImageIndex >= 0)
        Images->Draw(Canvas, X, Y, ImageIndex, Enabled);
}

// ---------------------------------------------------------------- TSelectorItem

TSelectorItem::TSelectorItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FImage(std::make_unique<TPicture>())
{
}

TSelectorItem::~TSelectorItem() = default;

void TSelectorItem::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TSelectorItem*>(Source);
    if (!Other) {
        TCollectionItem::Assign(Source);
        return;
    }
    // Caption, Color and ImageIndex go through setters that report a change when the value
    // differs, so one Assign can raise the collection's OnChange up to three times. The picture is
    // copied directly and reports nothing.
    SetCaption(Other->Caption());
    SetColor(Other->Color());
    SetImageIndex(Other->ImageIndex());
    FImage->Assign(Other->Image());
    SetEnabled(Other->Enabled());
    SetHint(Other->Hint());
}

void TSelectorItem::ReportChange()
{
    // Only a TSelectorItems collection with an OnChange set hears about changes; an item in any
    // other collection stays silent.
    if (auto* Items = dynamic_cast<TSelectorItems*>(Collection()); Items && Items->OnChange)
        Items->OnChange(Items);
}

void TSelectorItem::SetCaption(const String& Value)
{
    // An equal caption is ignored, so setting the same text does not rearrange the owner.
    if (FCaption == Value)
        return;
    FCaption = Value;
    ReportChange();
}

void TSelectorItem::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    ReportChange();
}

void TSelectorItem::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    ReportChange();
}

// ---------------------------------------------------------------- TItemAppearance

TItemAppearance::TItemAppearance(TPersistent* AOwner) : FOwner(AOwner), FFont(std::make_unique<TFont>())
{
    FFont->SetName(QStringLiteral("Tahoma"));
    SetColorStyle(scOffice2007);
}

TItemAppearance::~TItemAppearance() = default;

void TItemAppearance::SetColorStyle(TSelectionColorStyle Value)
{
    // Setting the current style again does nothing. A preset style overwrites all twelve gradient
    // and border colours. scCustom only stores the style and keeps the colours.
    if (FColorStyle == Value)
        return;
    FColorStyle = Value;
    const TSelectionPreset* P = PresetOf(Value);
    if (!P)
        return;
    SetColorHot(P->Hot);
    SetColorHotTo(P->HotTo);
    SetColorMirrorHot(P->MirrorHot);
    SetColorMirrorHotTo(P->MirrorHotTo);
    SetBorderColorTop(P->BorderTop);
    SetBorderColorBottom(P->BorderBottom);
    SetBorderColor(P->Border);
    SetEdgeColor(P->Edge);
    SetColorSelected(P->Selected);
    SetColorSelectedTo(P->SelectedTo);
    SetColorMirrorSelected(P->MirrorSelected);
    SetColorMirrorSelectedTo(P->MirrorSelectedTo);
}

void TItemAppearance::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TItemAppearance*>(Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    // The colours are copied before ColorStyle. When the source style differs from the current one
    // and has a preset, SetColorStyle then replaces the colours just copied with that preset's
    // colours.
    SetColorMirrorHotTo(Other->ColorMirrorHotTo());
    SetBorderColor(Other->BorderColor());
    SetColorMirrorHot(Other->ColorMirrorHot());
    SetColorSelectedTo(Other->ColorSelectedTo());
    SetColorSelected(Other->ColorSelected());
    SetEdgeColor(Other->EdgeColor());
    SetColorHotTo(Other->ColorHotTo());
    SetBorderColorBottom(Other->BorderColorBottom());
    SetColorHot(Other->ColorHot());
    SetBorderColorTop(Other->BorderColorTop());
    SetColorMirrorSelectedTo(Other->ColorMirrorSelectedTo());
    SetColorMirrorSelected(Other->ColorMirrorSelected());
    SetFont(Other->Font());
    SetColorStyle(Other->ColorStyle());
    SetColorSelectedText(Other->ColorSelectedText());
    SetColorHotText(Other->ColorHotText());
    SetBorderColorHot(Other->BorderColorHot());
    SetBorderColorSelected(Other->BorderColorSelected());
}

// ---------------------------------------------------------------- TExCustomItemSelector

TExCustomItemSelector::TExCustomItemSelector(TComponent* AOwner)
    : TScrollingWinControl(AOwner),
      FItems(std::make_unique<TSelectorItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this))
{
    // Every item change rearranges the panel.
    FItems->OnChange = [this](TObject*) { UpdateSelectorPanel(); };
    SetAutoScroll(true);
    VertScrollBar()->SetTracking(true);
    // The panel is given this control as owner; its constructor throws for an owner of any other
    // type.
    FPanel = new TCustomItemSelector(this);
    FPanel->SetParent(this);
    // The panel's selection is passed on as this control's OnItemSelect, with this control as the
    // sender.
    FPanel->OnItemSelect = [this](TObject*) {
        if (OnItemSelect)
            OnItemSelect(this);
    };
    UpdateSelectorPanel();
}

TExCustomItemSelector::~TExCustomItemSelector()
{
    // The panel reads the items while it goes.
    delete FPanel;
    // Cleared so that later calls, which all check FPanel, skip the deleted panel.
    FPanel = nullptr;
}

void TExCustomItemSelector::UpdateSelectorPanel()
{
    if (FPanel)
        FPanel->ArrangeItems();
}

template <class T>
void TExCustomItemSelector::StoreAndArrange(T& Field, T Value)
{
    // The panel is rearranged only on a real change.
    if (Field == Value)
        return;
    Field = Value;
    UpdateSelectorPanel();
}

void TExCustomItemSelector::SetSelectorType(TSelectorType Value)
{
    StoreAndArrange(FSelectorType, Value);
}

void TExCustomItemSelector::SetColumns(Integer Value)
{
    // Values below 1 are ignored, since ArrangeItems wraps its rows by the column count.
    if (Value >= 1)
        StoreAndArrange(FColumns, Value);
}

void TExCustomItemSelector::SetColorBoxWidth(Integer Value)
{
    StoreAndArrange(FColorBoxWidth, Value);
}

void TExCustomItemSelector::SetColorBoxHeight(Integer Value)
{
    StoreAndArrange(FColorBoxHeight, Value);
}

void TExCustomItemSelector::SetImages(TImageList* Value)
{
    if (FImages == Value)
        return;
    // Free notifications move with the pointer, so Notification can clear FImages when the image
    // list is destroyed.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    UpdateSelectorPanel();
}

void TExCustomItemSelector::Notification(TComponent* AComponent, TOperation Operation)
{
    TScrollingWinControl::Notification(AComponent, Operation);
    // On removal, the pointer to the image list or to the panel is dropped, so no later call uses
    // a destroyed object.
    if (Operation != opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FPanel)
        FPanel = nullptr;
}

void TExCustomItemSelector::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

void TExCustomItemSelector::PanelStep(void (TCustomItemSelector::*Step)(), bool Hot)
{
    if (!FPanel)
        return;
    (FPanel->*Step)();
    // After a hot step the hot item is scrolled into view; after any other step, the selected
    // item.
    ScrollItemInView(Hot ? FPanel->ItemHot() : FPanel->ItemIndex());
}

void TExCustomItemSelector::SelectFirst()
{
    PanelStep(&TCustomItemSelector::SelectFirst, false);
}

void TExCustomItemSelector::SelectLast()
{
    PanelStep(&TCustomItemSelector::SelectLast, false);
}

void TExCustomItemSelector::SelectNext()
{
    PanelStep(&TCustomItemSelector::SelectNext, false);
}

void TExCustomItemSelector::SelectPrevious()
{
    PanelStep(&TCustomItemSelector::SelectPrevious, false);
}

void TExCustomItemSelector::HotNext()
{
    PanelStep(&TCustomItemSelector::HotNext, true);
}

void TExCustomItemSelector::HotPrevious()
{
    PanelStep(&TCustomItemSelector::HotPrevious, true);
}

Integer TExCustomItemSelector::ItemIndex() const
{
    return FPanel ? FPanel->ItemIndex() : -1;
}

void TExCustomItemSelector::SetItemIndex(Integer Value)
{
    if (!FPanel)
        return;
    FPanel->SetItemIndex(Value);
    ScrollItemInView(FPanel->ItemIndex());
}

Integer TExCustomItemSelector::ItemHot() const
{
    return FPanel ? FPanel->ItemHot() : -1;
}

bool TExCustomItemSelector::LookupItem(const String& S)
{
    return FPanel && FPanel->LookupItem(S);
}

void TExCustomItemSelector::ScrollItemInView(Integer Index)
{
    // Scrolls only for a valid index while the vertical bar shows.
    if (!FPanel || Index < 0 || Index >= FItems->Count() || !VertScrollBar()->IsScrollBarVisible())
        return;
    // The scroll bar's margin is 0: the cell itself must show.
    TRect R;
    FPanel->GetItemRect(Index, R);
    const Integer Position = VertScrollBar()->Position();
    // Top and Bottom are the cell's edges in view coordinates. Example: client height 100,
    // position 40, panel top 0. A cell at 120..140 gives Top 80 and Bottom 100, so there is no
    // scroll. A cell at 130..150 gives Bottom 110, so the position becomes 40 + 110 - 100 = 50.
    const Integer Top = FPanel->Top() + R.Top - Position;
    const Integer Bottom = FPanel->Top() + R.Bottom - Position;
    const Integer Height = ClientHeight();
    if (Top < 0)
        VertScrollBar()->SetPosition(Position + Top);
    else if (Bottom > Height)
        VertScrollBar()->SetPosition(Bottom - Top > Height ? Position + Top : Position + Bottom - Height);
}

Integer TExCustomItemSelector::GetVisibleItemCount()
{
    if (!FPanel || FItems->Count() == 0)
        return 0;
    // The cell height comes from item 0's rect, so it is 0 until ArrangeItems has run.
    const Integer CellHeight = FItems->GetItem(0)->Rect().Height();
    if (CellHeight <= 0)
        return 0;
    // 20 pixels are reserved while the horizontal bar shows. Example: height 130, cell 22, 3
    // columns gives 110 / 22 = 5 rows, so 15 items.
    const Integer Room = Height() - (HorzScrollBar()->IsScrollBarVisible() ? 20 : 0);
    return Room / CellHeight * FColumns;
}

void TExCustomItemSelector::GetPanelSize(TSize& Size) const
{
    // Without a panel the answer is 100x50, the same size ArrangeItems gives an empty panel.
    Size = FPanel ? TSize{FPanel->Width(), FPanel->Height()} : TSize{100, 50};
}

// ---------------------------------------------------------------- TCustomItemSelector

TCustomItemSelector::TCustomItemSelector(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The panel reads every setting through this pointer, so it refuses any owner that is not an
    // outer selector.
    FExItemSelector = dynamic_cast<TExCustomItemSelector*>(AOwner);
    if (!FExItemSelector)
        throw Exception(QStringLiteral("Invalid parent"));
    SetParentColor(true);
}

Integer TCustomItemSelector::Columns() const
{
    return FExItemSelector->Columns();
}

TSelectorItems* TCustomItemSelector::Items() const
{
    return FExItemSelector->Items();
}

TSelectorType TCustomItemSelector::SelectorType() const
{
    return FExItemSelector->SelectorType();
}

TItemLayout TCustomItemSelector::ItemLayout() const
{
    return FExItemSelector->ItemLayout();
}

TImageList* TCustomItemSelector::Images() const
{
    return FExItemSelector->Images();
}

TSelectionColorStyle TCustomItemSelector::ItemColorStyle() const
{
    return FExItemSelector->ItemAppearance()->ColorStyle();
}

TColor TCustomItemSelector::ItemColorHot() const
{
    return FExItemSelector->ItemAppearance()->ColorHot();
}

TColor TCustomItemSelector::ItemColorHotTo() const
{
    return FExItemSelector->ItemAppearance()->ColorHotTo();
}

TColor TCustomItemSelector::ItemColorSelected() const
{
    return FExItemSelector->ItemAppearance()->ColorSelected();
}

TColor TCustomItemSelector::ItemColorSelectedTo() const
{
    return FExItemSelector->ItemAppearance()->ColorSelectedTo();
}

Integer TCustomItemSelector::ColorBoxHeight() const
{
    return FExItemSelector->ColorBoxHeight();
}

Integer TCustomItemSelector::ColorBoxWidth() const
{
    return FExItemSelector->ColorBoxWidth();
}

bool TCustomItemSelector::ValidIndex(Integer Index) const
{
    return Index >= 0 && Index < Items()->Count();
}

bool TCustomItemSelector::IsDisabledItem(Integer Index) const
{
    return ValidIndex(Index) && !Items()->GetItem(Index)->Enabled();
}

void TCustomItemSelector::ChangeIndex(Integer& Field, Integer Value)
{
    // The old cell's index is cleared before that cell is invalidated; a negative new value
    // invalidates nothing new.
    if (Field >= 0 && Field != Value) {
        const Integer Old = Field;
        Field = -1;
        InvalidateItem(Old);
    }
    Field = Value;
    if (Value >= 0)
        InvalidateItem(Value);
}

void TCustomItemSelector::SetItemIndex(Integer Value)
{
    // Disabled items can't become the selection.
    if (IsDisabledItem(Value))
        return;
    ChangeIndex(FItemIndex, Value);
    // OnItemSelect fires for any non-negative value, even an unchanged one, but never for -1.
    if (Value >= 0 && OnItemSelect)
        OnItemSelect(this);
}

void TCustomItemSelector::SetItemHot(Integer Value)
{
    if (IsDisabledItem(Value))
        return;
    ChangeIndex(FItemHot, Value);
}

void TCustomItemSelector::StepIndex(bool Hot, Integer Target)
{
    // An empty list takes no step.
    if (Items()->Count() == 0)
        return;
    if (Hot)
        SetItemHot(Target);
    else
        SetItemIndex(Target);
}

void TCustomItemSelector::SelectFirst()
{
    StepIndex(false, 0);
}

void TCustomItemSelector::SelectLast()
{
    StepIndex(false, Items()->Count() - 1);
}

void TCustomItemSelector::SelectNext()
{
    // With no selection, both Next and Previous pick item 0. At either end they stop rather than
    // wrap.
    if (FItemIndex < 0)
        StepIndex(false, 0);
    else if (FItemIndex + 1 < Items()->Count())
        StepIndex(false, FItemIndex + 1);
}

void TCustomItemSelector::SelectPrevious()
{
    if (FItemIndex < 0)
        StepIndex(false, 0);
    else if (FItemIndex > 0)
        StepIndex(false, FItemIndex - 1);
}

void TCustomItemSelector::HotNext()
{
    // Same rules as SelectNext and SelectPrevious, applied to the hot item.
    if (FItemHot < 0)
        StepIndex(true, 0);
    else if (FItemHot + 1 < Items()->Count())
        StepIndex(true, FItemHot + 1);
}

void TCustomItemSelector::HotPrevious()
{
    if (FItemHot < 0)
        StepIndex(true, 0);
    else if (FItemHot > 0)
        StepIndex(true, FItemHot - 1);
}

bool TCustomItemSelector::LookupItem(const String& S)
{
    if (S.isEmpty())
        return false;
    for (Integer I = 0; I < Items()->Count(); ++I) {
        // Each caption is compared with its HTML tags removed, trimmed and upper-cased, so S has
        // to be upper case to match. The first match wins.
        if (StripHTMLTags(Items()->GetItem(I)->Caption()).trimmed().toUpper().startsWith(S)) {
            SetItemIndex(I);
            return true;
        }
    }
    return false;
}

void TCustomItemSelector::GetItemRect(Integer Index, TRect& R) const
{
    // An invalid index gives -1 on every side.
    R = ValidIndex(Index) ? Items()->GetItem(Index)->Rect() : TRect(-1, -1, -1, -1);
}

Integer TCustomItemSelector::ItemAtPos(Integer X, Integer Y) const
{
    for (Integer I = 0; I < Items()->Count(); ++I) {
        const TRect R = Items()->GetItem(I)->Rect();
        // Right and bottom edges are exclusive, so two neighbouring cells never both match a
        // point.
        if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom)
            return I;
    }
    return -1;
}

void TCustomItemSelector::GetItemArea(TRect& R) const
{
    R = ClientRect();
    // ArrangeItems starts the first cell at the top-left of this inset area.
    InflateRect(R, -FOffsetX, -FOffsetY);
}

void TCustomItemSelector::InvalidateItem(Integer Index)
{
    // What the design draws at once is a repaint of the cell.
    if (!ValidIndex(Index) || !HandleAllocated())
        return;
    const TRect R = Items()->GetItem(Index)->Rect();
    InvalidateRect(Handle(), &R, true);
}

TSize TCustomItemSelector::ItemImageSize(TSelectorItem* Item) const
{
    // A colour selector uses the fixed colour box size for every item.
    if (SelectorType() == stColor)
        return {ColorBoxWidth(), ColorBoxHeight()};
    return PictureOrListImageSize(Item->Image(), Images(), Item->ImageIndex());
}

TSize TCustomItemSelector::MeasureCaption(TCanvas* ACanvas, const String& Caption) const
{
    // An empty caption is 0x0; otherwise the caption is measured through RenderDropDownHTML inside
    // a 1000x500 box.
    if (Caption.isEmpty())
        return {0, 0};
    return RenderDropDownHTML(ACanvas, Caption, TRect(0, 0, 1000, 500), Images(), true, false, true, nullptr,
                              HandleAllocated() ? Handle() : nullptr);
}

void TCustomItemSelector::DrawCaption(TCanvas* ACanvas, const String& Caption, const TRect& R)
{
    if (!Caption.isEmpty())
        RenderDropDownHTML(ACanvas, Caption, R, Images(), false, false, true, nullptr, Handle());
}

void TCustomItemSelector::GetItemSize(TSize& Size)
{
    // OnItemSize, when set, decides the cell size alone.
    if (FExItemSelector->OnItemSize) {
        FExItemSelector->OnItemSize(this, Size);
        return;
    }
    TMeasureCanvas Measure;
    TCanvas* C = Measure.Canvas();
    C->SetFont(FExItemSelector->ItemAppearance()->Font());
    TSize Box{0, 0}, Text{0, 0};
    // Every cell gets the largest image and the largest caption of all items, measured in the
    // appearance font.
    for (Integer I = 0; I < Items()->Count(); ++I) {
        TSelectorItem* Item = Items()->GetItem(I);
        const TSize Image = ItemImageSize(Item);
        Box = {std::max(Box.cx, Image.cx), std::max(Box.cy, Image.cy)};
        const TSize Caption = MeasureCaption(C, Item->Caption());
        Text = {std::max(Text.cx, Caption.cx), std::max(Text.cy, Caption.cy)};
    }
    // 4 pixels are added to the width of a non-empty caption.
    if (Text.cx > 0)
        Text.cx += 4;
    Size = LayoutContentSize(ItemLayout(), Box, Text, FCaptionGap, FItemOffsetX, FItemOffsetY);
}

void TCustomItemSelector::ArrangeItems()
{
    const Integer Count = Items()->Count();
    if (Count == 0) {
        // An empty list only resizes the panel; the hot item and the painting are left as they
        // were.
        SetBounds(Left(), Top(), 100, 50);
        return;
    }
    // The hot item is reset because every cell moves.
    FItemHot = -1;
    TSize Cell{0, 0};
    GetItemSize(Cell);
    TRect Area;
    GetItemArea(Area);
    const Integer AreaLeft = Area.Left, AreaTop = Area.Top;
    Integer X = AreaLeft, Y = AreaTop, Widest = 0, InRow = 0;
    for (Integer I = 0; I < Count; ++I) {
        // Rows fill left to right and wrap after Columns items, and Widest keeps the rightmost
        // left edge. Example: 5 items, 2 columns, 30x20 cells, area at 2,2. The rows sit at y 2,
        // 22 and 42, and the panel becomes 32+30+2 = 64 wide and 42+20+2 = 64 high.
        Items()->GetItem(I)->SetRect(TRect(X, Y, X + Cell.cx, Y + Cell.cy));
        ++InRow;
        Widest = std::max(Widest, X);
        if (I + 1 < Count && InRow >= Columns()) {
            InRow = 0;
            X = AreaLeft;
            Y += Cell.cy;
        } else {
            X += Cell.cx;
        }
    }
    SetBounds(Left(), Top(), Widest + Cell.cx + AreaLeft, Y + Cell.cy + AreaTop);
    Invalidate();
}

void TCustomItemSelector::Paint()
{
    TCustomControl::Paint();
    DrawItems(Canvas());
}

void TCustomItemSelector::DrawItems(TCanvas* ACanvas)
{
    for (Integer I = 0; I < Items()->Count(); ++I)
        DrawItem(I, ACanvas);
}

void TCustomItemSelector::DrawCellBackground(TCanvas* ACanvas, Integer Index, const TRect& R)
{
    const TItemAppearance* A = FExItemSelector->ItemAppearance();
    TColor Border = A->BorderColor(), Top = A->BorderColorTop(), Bottom = A->BorderColorBottom(),
           Edge = A->EdgeColor();
    TColor Fill = clNone, FillTo = clNone, Mirror = clNone, MirrorTo = clNone;
    const auto Take = [&](TColor C, TColor CTo, TColor M, TColor MTo, TColor PlainBorder) {
        Fill = C;
        FillTo = CTo;
        Mirror = M;
        MirrorTo = MTo;
        // A set plain border for the state (hot or selected) replaces the four edge colours, which
        // makes the cell a simple bordered gradient rather than a gradient button.
        if (PlainBorder != clNone) {
            Border = PlainBorder;
            Top = Bottom = Edge = clNone;
        }
    };
    // Selected is applied after hot, so it wins when one cell is both.
    const bool Hot = Index == FItemHot, Selected = Index == FItemIndex;
    if (Hot)
        Take(A->ColorHot(), A->ColorHotTo(), A->ColorMirrorHot(), A->ColorMirrorHotTo(), A->BorderColorHot());
    if (Selected)
        Take(A->ColorSelected(), A->ColorSelectedTo(), A->ColorMirrorSelected(), A->ColorMirrorSelectedTo(),
             A->BorderColorSelected());
    if (!Hot && !Selected) {
        ACanvas->Brush()->SetStyle(bsSolid);
        ACanvas->Brush()->SetColor(Color());
        ACanvas->FillRect(R);
    } else if (Top != clNone) {
        DrawGradientButton(ACanvas, Fill, FillTo, Mirror, MirrorTo, Top, Bottom, Border, Edge, Color(), R, 0);
    } else {
        DrawBackground(ACanvas, R, Fill, FillTo, Border, 1, gdVertical);
    }
}

void TCustomItemSelector::DrawItemImage(TCanvas* ACanvas, TSelectorItem* Item, Integer X, Integer Y)
{
    if (SelectorType() == stColor) {
        ACanvas->Pen()->SetColor(clBlack);
        ACanvas->Pen()->SetWidth(1);
        ACanvas->Brush()->SetStyle(bsSolid);
        ACanvas->Brush()->SetColor(Item->Color());
        ACanvas->Rectangle(TRect(X, Y, X + ColorBoxWidth(), Y + ColorBoxHeight()));
    } else {
        DrawPictureOrListImage(ACanvas, Item->Image(), Images(), Item->ImageIndex(), Item->Enabled(), X, Y);
    }
}

void TCustomItemSelector::DrawItem(Integer Index, TCanvas* ACanvas)
{
    if (!ValidIndex(Index) || !ACanvas || !FExItemSelector)
        return;
    TSelectorItem* Item = Items()->GetItem(Index);
    const TRect R = Item->Rect();
    // Skips cells whose left and right are both negative, like the -1 rect of an unarranged item.
    if (R.Left < 0 && R.Right < 0)
        return;
    // The background is drawn even when OnDrawItem then draws the content.
    DrawCellBackground(ACanvas, Index, R);
    if (FExItemSelector->OnDrawItem) {
        FExItemSelector->OnDrawItem(this, ACanvas, R, Index);
        return;
    }
    TRect Content = R;
    InflateRect(Content, -FItemOffsetX, -FItemOffsetY);
    const TItemAppearance* A = FExItemSelector->ItemAppearance();
    ACanvas->SetFont(A->Font());
    if (Index == FItemIndex)
        ACanvas->Font()->SetColor(A->ColorSelectedText());
    else if (Index == FItemHot)
        ACanvas->Font()->SetColor(A->ColorHotText());
    ACanvas->Brush()->SetStyle(bsClear);

    const TSize Image = ItemImageSize(Item);
    const String& Caption = Item->Caption();
    const TSize Text = MeasureCaption(ACanvas, Caption);
    const Integer CenteredTop = Content.Top + (Content.Height() - Image.cy) / 2;
    const Integer CenteredLeft = Content.Left + (Content.Width() - Image.cx) / 2;
    const bool Box = SelectorType() == stColor;
    // The caption vertically centred in its area when it is shorter.
    const auto CentredCaption = [&](TRect Area) {
        if (Text.cy < Area.Height())
            Area.Top += (Area.Height() - Text.cy) / 2;
        DrawCaption(ACanvas, Caption, Area);
    };
    switch (ItemLayout()) {
    case ilCaptionLeft: {
        // With a caption on the left, the caption gets the width less the image, and the image
        // starts after the caption's measured width plus the gap.
        Integer ImageLeft = Content.Left;
        if (!Caption.isEmpty()) {
            CentredCaption(TRect(Content.Left, Content.Top, Content.Right - Image.cx, Content.Bottom));
            ImageLeft = Content.Left + Text.cx + FCaptionGap;
        }
        // Colour boxes sit at the top of the content area; pictures are centred vertically.
        DrawItemImage(ACanvas, Item, ImageLeft, Box ? Content.Top : CenteredTop);
        break;
    }
    case ilCaptionRight:
        DrawItemImage(ACanvas, Item, Content.Left, Box ? Content.Top : CenteredTop);
        CentredCaption(TRect(Content.Left + Image.cx + FCaptionGap, Content.Top, Content.Right, Content.Bottom));
        break;
    case ilCaptionTop:
        if (!Caption.isEmpty()) {
            DrawCaption(ACanvas, Caption, TRect(Content.Left, Content.Top, Content.Right, Content.Bottom - Image.cy));
            DrawItemImage(ACanvas, Item, CenteredLeft, Content.Top + Text.cy + FCaptionGap);
        } else {
            DrawItemImage(ACanvas, Item, CenteredLeft, CenteredTop);
        }
        break;
    case ilCaptionBottom: {
        // With no caption, the image is centred both ways instead of sitting at the top.
        const Integer ImageTop = Caption.isEmpty() ? CenteredTop : Content.Top;
        DrawItemImage(ACanvas, Item, CenteredLeft, ImageTop);
        DrawCaption(ACanvas, Caption,
                    TRect(Content.Left, ImageTop + Image.cy + FCaptionGap, Content.Right, Content.Bottom));
        break;
    }
    }
}

void TCustomItemSelector::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    const Integer Index = ItemAtPos(X, Y);
    // A press on an empty spot or a disabled item leaves the selection as it was.
    if (Index >= 0 && Items()->GetItem(Index)->Enabled())
        SetItemIndex(Index);
}

void TCustomItemSelector::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    const Integer Index = ItemAtPos(X, Y);
    if (Index < 0) {
        SetItemHot(-1);
        return;
    }
    // Moving within the current hot cell changes nothing.
    if (Index == FItemHot)
        return;
    TSelectorItem* Item = Items()->GetItem(Index);
    // A disabled item clears the hot item, but its hint is still set.
    SetItemHot(Item->Enabled() ? Index : -1);
    SetHint(Item->Hint());
    Application->CancelHint();
}

void TCustomItemSelector::CMMouseLeave(TMessage& Message)
{
    TCustomControl::CMMouseLeave(Message);
    // Leaving the panel clears the hot item.
    SetItemHot(-1);
}
