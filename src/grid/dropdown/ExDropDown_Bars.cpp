/*
 * Implements a bounds-checked pointer list and the header and footer bars of a drop-down popup.
 * BindDropDown attaches a bar to a drop-down, taking its image list and copying its header or
 * footer settings into the bar's own appearance. CreateButtons then builds one TExButton per
 * configured item and tags each with its item index, so ButtonClick can report that index through
 * the subclass's RaiseButtonClick. ArrangeButtons lays the buttons out in the GetButtonArea
 * rectangle, and Paint draws the background, border, optional image and HTML caption. The footer
 * also draws a size grip and uses mouse down, move and up to resize its parent popup form,
 * restoring the cursor it saved on mouse enter.
 */
#include "grid/dropdown/ExDropDown.h"

#include "rtl/ImgList.h"

#include <QWidget>

#include <algorithm>

// ---------------------------------------------------------------- TDbgList

void TDbgList::AssignList(const TList& Other)
{
    // Clearing first leaves only Other's pointers, in Other's order; the pointer values are added,
    // not the objects behind them.
    Clear();
    for (int I = 0; I < Other.Count(); ++I)
        Add(Other.Items(I));
}

void* TDbgList::GetItemsEx(int Index) const
{
    // Valid indexes run from 0 to Count()-1, so an empty list rejects every index.
    if (Index < 0 || Index >= Count())
        throw Exception(QStringLiteral("Index out of bounds in list read access"));
    return Items(Index);
}

void TDbgList::SetItemsEx(int Index, void* Value)
{
    if (Index < 0 || Index >= Count())
        throw Exception(QStringLiteral("Index out of bounds in list write access"));
    SetItems(Index, Value);
}

// ---------------------------------------------------------------- TExDropDownBar

TExDropDownBar::TExDropDownBar(TComponent* AOwner, std::unique_ptr<TDropDownBarAppearance> AAppearance)
    : TCustomControl(AOwner), FAppearance(std::move(AAppearance)), FButtonList(std::make_unique<TDbgList>())
{
    // This replaces the whole style set; the footer constructor later adds csCaptureMouse to it.
    SetControlStyle(TControlStyle{csAcceptsControls, csClickEvents, csDoubleClicks});
    // Each appearance change reapplies the bar's visibility and height at once.
    FAppearance->OnChange = [this](TObject* Sender) { AppearanceChanged(Sender); };
}

TExDropDownBar::~TExDropDownBar() = default;

void TExDropDownBar::AppearanceChanged(TObject*)
{
    SetVisible(FAppearance->Visible());
    SetHeight(FAppearance->Height());
}

void TExDropDownBar::SetImages(TImageList* Value)
{
    // The free notification moves from the old list to the new one, so Notification can null
    // FImages if that list is destroyed.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
}

void TExDropDownBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

void TExDropDownBar::BindDropDown(TExCustomDropDown* Value)
{
    // A null value unbinds the bar and drops its images, but the appearance keeps its last
    // settings.
    FExDropDown = Value;
    if (!Value) {
        SetImages(nullptr);
        return;
    }
    SetImages(Value->Images());
    // Called only after a non-null drop-down is stored, which SourceAppearance in both subclasses
    // relies on.
    FAppearance->Assign(SourceAppearance());
}

void TExDropDownBar::InitButton(TExButton*, TDropDownBarButton*) {}

void TExDropDownBar::CreateButtons()
{
    TDropDownBarButtons* Items = SourceButtons();
    // When unbound or with no source items, nothing happens and any existing buttons stay.
    if (!FExDropDown || !Items)
        return;
    // Buttons are rebuilt from scratch on every call.
    DestroyButtons();
    const Integer AreaHeight = GetButtonArea().Height();
    for (int I = 0; I < Items->Count(); ++I) {
        auto* Item = static_cast<TDropDownBarButton*>(Items->Items(I));
        auto* B = new TExButton(this);
        B->SetParent(this);
        B->SetAppearance(FExDropDown->ButtonAppearance());
        B->SetCaption(Item->Caption());
        B->SetImages(FImages);
        B->SetImageIndex(Item->ImageIndex());
        B->SetEnabled(Item->Enabled());
        InitButton(B, Item);
        // Sizing runs in order: fit to content, then apply a positive item Width or Height, then
        // clamp the height to the area. For example, content height 30, item height 0 and area
        // height 20 give 20.
        B->SizeToContent();
        if (Item->Width() > 0)
            B->SetWidth(Item->Width());
        if (Item->Height() > 0)
            B->SetHeight(Item->Height());
        if (B->Height() > AreaHeight)
            B->SetHeight(AreaHeight);
        // The tag holds the item index that ButtonClick passes on.
        B->SetTag(I);
        B->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
        FButtonList->Add(B);
    }
    ArrangeButtons();
}

void TExDropDownBar::DestroyButtons()
{
    // Each button is deleted before the list is cleared, so the list keeps no stale pointers.
    for (int I = FButtonList->Count() - 1; I >= 0; --I)
        delete Button(I);
    FButtonList->Clear();
}

void TExDropDownBar::ArrangeButtons()
{
    if (FButtonList->Count() == 0)
        return;
    const TRect A = GetButtonArea();
    // Any alignment other than baRight packs buttons from the left edge.
    const bool FromRight = FAppearance->ButtonAlignment() == baRight;
    Integer X = FromRight ? A.Right : A.Left;
    for (int I = 0; I < FButtonList->Count(); ++I) {
        TExButton* B = Button(I);
        // The centring uses (Bottom - Height) / 2 rather than an offset from Top, and max keeps
        // the button at or below A.Top. With Top 2 and Bottom 17, a 20-high button gives -1, so it
        // goes at 2; an 11-high one goes at 3.
        const Integer Top = std::max(A.Top, (A.Bottom - B->Height()) / 2);
        // From the right, each button ends at X and X moves to its left edge. With Right 98 and
        // widths 30 and 20, the buttons span 68 to 98 and 48 to 68.
        const Integer BLeft = FromRight ? X - B->Width() : X;
        B->SetBounds(BLeft, Top, B->Width(), B->Height());
        X = FromRight ? BLeft : X + B->Width();
    }
}

void TExDropDownBar::UpdateButtons()
{
    TDropDownBarButtons* Items = SourceButtons();
    if (!FExDropDown || !Items)
        return;
    // Only existing buttons are refreshed; none are added or removed, and buttons past the item
    // count keep their old caption, image and enabled state.
    for (int I = 0; I < FButtonList->Count(); ++I) {
        TExButton* B = Button(I);
        B->SetAppearance(FExDropDown->ButtonAppearance());
        B->SetImages(FImages);
        if (I < Items->Count()) {
            auto* Item = static_cast<TDropDownBarButton*>(Items->Items(I));
            B->SetCaption(Item->Caption());
            B->SetImageIndex(Item->ImageIndex());
            B->SetEnabled(Item->Enabled());
        }
    }
    ArrangeButtons();
}

TRect TExDropDownBar::GetCaptionRect() const
{
    // The all -1 rectangle marks the case with no buttons; PaintCaption calls this only when
    // buttons exist.
    if (FButtonList->Count() == 0)
        return TRect(-1, -1, -1, -1);
    TRect R = GetButtonArea();
    R.Right = Button(FButtonList->Count() - 1)->Left() - 2;
    return R;
}

void TExDropDownBar::ButtonClick(TObject* Sender)
{
    // Clicks from senders that are not TExButton, or while unbound, are ignored.
    if (auto* B = dynamic_cast<TExButton*>(Sender); B && FExDropDown)
        RaiseButtonClick(Integer(B->Tag()));
}

void TExDropDownBar::WMSize(TWMSize& Message)
{
    TCustomControl::WMSize(Message);
    ArrangeButtons();
}

void TExDropDownBar::Paint()
{
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    // A handler here replaces all painting, including the border, image, caption and the footer's
    // grip.
    if (OnDrawBackGround) {
        OnDrawBackGround(this, C, R);
        return;
    }
    const TDropDownBarAppearance& A = *FAppearance;
    // A gradient wins when ColorTo is set; when both colours are clNone, no background is filled.
    if (A.ColorTo() != clNone) {
        FillGradient(C, A.Color(), A.ColorTo(), 80, R, A.GradientDirection() == gdHorizontal);
    } else if (A.Color() != clNone) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(A.Color());
        C->FillRect(R);
    }
    PaintBorder(R);
    TRect Area = R;
    // Content is inset by the border width. The image sits 4 pixels in, and the caption starts the
    // image width plus 8 to its right.
    InflateRect(Area, -A.BorderWidth(), -A.BorderWidth());
    if (A.ImageIndex() >= 0 && FImages) {
        FImages->Draw(C, Area.Left + 4, Area.Top + (Area.Height() - FImages->Height()) / 2, A.ImageIndex());
        Area.Left += FImages->Width() + 8;
    }
    PaintCaption(Area);
}

void TExDropDownBar::PaintBorder(const TRect& R)
{
    const TDropDownBarAppearance& A = *FAppearance;
    if (A.BorderColor() == clNone || A.BorderWidth() <= 0)
        return;
    TCanvas* C = Canvas();
    C->Pen()->SetWidth(A.BorderWidth());
    C->Pen()->SetColor(A.BorderColor());
    // The edge on the list side is always drawn; the other three sides are drawn only when the
    // popup itself has no border.
    const Integer ListY = ListSideIsTop() ? R.Top : R.Bottom - 1;
    C->MoveTo(R.Left, ListY);
    C->LineTo(R.Right, ListY);
    const bool PopupHasBorder = FExDropDown && FExDropDown->DropDownBorderWidth() > 0 &&
                                FExDropDown->DropDownBorderColor() != clNone;
    if (!PopupHasBorder) {
        // The three other sides, from the list side round to it.
        const Integer FarY = ListSideIsTop() ? R.Bottom - 1 : R.Top;
        C->Polyline({TPoint(R.Left, ListY), TPoint(R.Left, FarY), TPoint(R.Right - 1, FarY),
                     TPoint(R.Right - 1, ListY)});
    }
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(BlendColor(A.BorderColor(), clWhite, 20));
    C->Brush()->SetStyle(bsClear);
    // The lighter one-pixel inner rectangle is pulled in by the border width on the list side
    // only.
    TRect Inner = R;
    if (ListSideIsTop())
        Inner.Top += A.BorderWidth();
    else
        Inner.Bottom -= A.BorderWidth();
    C->Rectangle(Inner);
}

void TExDropDownBar::PaintCaption(TRect Area)
{
    String Text = FAppearance->Caption();
    if (OnGetText)
        OnGetText(this, Text);
    if (Text.isEmpty())
        return;
    // With buttons present, the caption ends two pixels left of the last button in the list.
    if (FButtonList->Count() > 0)
        Area.Right = GetCaptionRect().Right;
    TCanvas* C = Canvas();
    C->Font()->Assign(FAppearance->Font());
    C->Brush()->SetStyle(bsClear);
    // The size returned by this first call centres the text vertically before the second call,
    // with the flag false, renders it.
    const TSize Size = RenderDropDownHTML(C, Text, Area, FImages, true, false, false, nullptr, Handle());
    if (Size.cy < Area.Height())
        Area.Top += (Area.Height() - Size.cy) / 2;
    RenderDropDownHTML(C, Text, Area, FImages, false, false, false, nullptr, Handle());
}

// ---------------------------------------------------------------- TExHeader

TExHeader::TExHeader(TComponent* AOwner) : TExDropDownBar(AOwner, std::make_unique<THeaderAppearance>(AOwner)) {}

THeaderButtons* TExHeader::Buttons() const
{
    // Returns null while unbound.
    return ExDropDown() ? ExDropDown()->DropDownHeader()->Buttons() : nullptr;
}

TDropDownBarAppearance* TExHeader::SourceAppearance() const
{
    return ExDropDown()->DropDownHeader();
}

void TExHeader::UpdateHeader()
{
    if (ExDropDown())
        CreateButtons();
}

TRect TExHeader::GetButtonArea() const
{
    const TRect R = ClientRect();
    // The header's button area is inset 2 pixels on each side and 3 at the bottom.
    return TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 3);
}

void TExHeader::RaiseButtonClick(Integer ButtonIndex)
{
    if (ExDropDown()->OnDropDownHeaderButtonClick)
        ExDropDown()->OnDropDownHeaderButtonClick(ExDropDown(), ButtonIndex);
}

// ---------------------------------------------------------------- TExFooter

TExFooter::TExFooter(TComponent* AOwner) : TExDropDownBar(AOwner, std::make_unique<TFooterAppearance>(AOwner))
{
    // Mouse capture keeps move events coming to the footer while the grip is dragged.
    SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse});
    // The size grip's cursor follows the mouse without a button held.
    Handle()->setMouseTracking(true);
}

TFooterButtons* TExFooter::Buttons() const
{
    return ExDropDown() ? ExDropDown()->DropDownFooter()->Buttons() : nullptr;
}

TDropDownBarAppearance* TExFooter::SourceAppearance() const
{
    return ExDropDown()->DropDownFooter();
}

void TExFooter::UpdateFooter()
{
    if (ExDropDown())
        CreateButtons();
}

bool TExFooter::ShowSizeGrip() const
{
    // The grip needs the appearance flag, a bound drop-down and a sizeable drop-down all at once.
    return Appearance()->SizeGrip() && ExDropDown() && ExDropDown()->DropDownSizeable();
}

TRect TExFooter::GetButtonArea() const
{
    const TRect R = ClientRect();
    // With the grip shown, the right inset grows to 14 pixels so buttons leave room for it.
    return TRect(R.Left + 2, R.Top + 2, R.Right - (ShowSizeGrip() ? 14 : 2), R.Bottom - 2);
}

void TExFooter::InitButton(TExButton* Button, TDropDownBarButton* Item)
{
    Button->SetExDropDown(ExDropDown());
    // Footer items are TFooterButton, and their modal result is copied to the button.
    Button->SetModalResult(static_cast<TFooterButton*>(Item)->ModalResult());
}

void TExFooter::RaiseButtonClick(Integer ButtonIndex)
{
    if (ExDropDown()->OnDropDownFooterButtonClick)
        ExDropDown()->OnDropDownFooterButtonClick(ExDropDown(), ButtonIndex);
}

void TExFooter::Paint()
{
    TExDropDownBar::Paint();
    if (OnDrawBackGround || !ShowSizeGrip())
        return;
    const TRect R = ClientRect();
    const Integer BW = Appearance()->BorderWidth();
    // The grip rectangle is 15 pixels wide and ends just inside the right border.
    DrawSizeGrip(TRect(R.Right - BW - 16, 1, R.Right - BW - 1, R.Bottom));
}

void TExFooter::DrawSizeGrip(const TRect& R)
{
    const Integer L = R.Left, B = R.Bottom;
    // Six 2x2 squares form a staircase: three in the bottom row, two above, one at the top right.
    const TPoint Squares[] = {{L + 5, B - 4}, {L + 9, B - 4}, {L + 13, B - 4},
                              {L + 9, B - 8}, {L + 13, B - 8}, {L + 13, B - 12}};
    TCanvas* C = Canvas();
    C->Brush()->SetStyle(bsSolid);
    C->Pen()->SetWidth(1);
    const auto DrawSquares = [&](TColor Color, Integer Shift) {
        C->Brush()->SetColor(Color);
        C->Pen()->SetColor(Color);
        for (const TPoint& P : Squares)
            C->Rectangle(P.X - Shift, P.Y - Shift, P.X + 2 - Shift, P.Y + 2 - Shift);
    };
    DrawSquares(BlendColor(clWhite, clWhite, 50), 0);
    // The second pass, shifted one pixel up and left, is drawn over the first.
    DrawSquares(BlendColor(Appearance()->BorderColor(), clWhite, 100), 1);
}

bool TExFooter::InCorner(Integer X, Integer Y) const
{
    // The hot zone covers the last 11 pixel columns and the last 14 pixel rows.
    return X > Width() - 12 && Y > Height() - 15;
}

TDropDownForm* TExFooter::PopupForm() const
{
    // Null unless the footer's parent is a TDropDownForm.
    return dynamic_cast<TDropDownForm*>(Parent());
}

void TExFooter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TExDropDownBar::MouseDown(Button, Shift, X, Y);
    TDropDownForm* Form = PopupForm();
    if (Button != mbLeft || !InCorner(X, Y) || !ShowSizeGrip() || !Form)
        return;
    // A system resize is tried first; manual sizing from the screen point is the fallback.
    if (!Form->StartSystemResize())
        Form->BeginSizing(ClientToScreen(TPoint(X, Y)));
}

void TExFooter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TExDropDownBar::MouseMove(Shift, X, Y);
    TDropDownForm* Form = PopupForm();
    // While sizing, each move resizes the form and skips the cursor handling below.
    if (Form && Form->Sizing()) {
        Form->SizingTo(ClientToScreen(TPoint(X, Y)));
        return;
    }
    if (InCorner(X, Y) && ShowSizeGrip() && Form)
        Screen->SetCursor(crSizeNWSE);
    else
        RestoreCursor();
}

void TExFooter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TExDropDownBar::MouseUp(Button, Shift, X, Y);
    // EndSizing runs on every mouse-up, whatever the button and whether or not sizing began.
    if (TDropDownForm* Form = PopupForm())
        Form->EndSizing();
    RestoreCursor();
}

void TExFooter::CMMouseEnter(TMessage& Message)
{
    TExDropDownBar::CMMouseEnter(Message);
    // The resize cursor is never saved, so RestoreCursor cannot restore to it.
    if (Screen->Cursor() != crSizeNWSE)
        FOldCursor = Screen->Cursor();
}

void TExFooter::CMMouseLeave(TMessage& Message)
{
    TExDropDownBar::CMMouseLeave(Message);
    RestoreCursor();
}

void TExFooter::RestoreCursor()
{
    // The cursor is set only when it differs from the saved one.
    if (Screen->Cursor() != FOldCursor)
        Screen->SetCursor(FOldCursor);
}
