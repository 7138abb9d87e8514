// The colour picker drop-down: its choosers, choosing, keys and the edit's
// painting.
#include "grid/dropdown/ExColorPickerDropDown.h"

namespace {

struct TDefaultColor {
    const char* Caption;
    Cardinal Color;
};

constexpr std::array<TDefaultColor, 16> DefaultColors = {{{"Black", 0x000000},
                                                          {"Maroon", 0x000080},
                                                          {"Green", 0x008000},
                                                          {"Olive", 0x008080},
                                                          {"Navy", 0x800000},
                                                          {"Purple", 0x800080},
                                                          {"Teal", 0x808000},
                                                          {"Gray", 0x808080},
                                                          {"Silver", 0xC0C0C0},
                                                          {"Red", 0x0000FF},
                                                          {"Lime", 0x00FF00},
                                                          {"Yellow", 0x00FFFF},
                                                          {"Blue", 0xFF0000},
                                                          {"Fuchsia", 0xFF00FF},
                                                          {"Aqua", 0xFFFF00},
                                                          {"White", 0xFFFFFF}}};

} // namespace

// The list's OnChange is given a handler that does nothing, so edits to Colors' captions or values
// raise no reaction from the picker itself.
TExColorPickerDropDown::TExColorPickerDropDown(TComponent* AOwner)
    : TExListPickerDropDown(AOwner), FColors(std::make_unique<TColorItems>(this))
{
    FColors->OnChange = [](TObject*) {};
}

TExColorPickerDropDown::~TExColorPickerDropDown() = default;

void TExColorPickerDropDown::AfterConstruction()
{
    // The base's construction steps run first, so the pop-up height of 200 and the hidden header
    // and footer replace whatever defaults it sets. SizeAroundPanel counts the header and footer
    // only while they are visible.
    TExListPickerDropDown::AfterConstruction();
    SetDropDownHeight(200);
    DropDownHeader()->SetVisible(false);
    DropDownFooter()->SetVisible(false);
}

void TExColorPickerDropDown::AddDefaultColors()
{
    // Appends without clearing, so a second call repeats all 16 entries. SetSelectedColor matches
    // the first equal entry, so the repeats are never found by colour.
    for (const TDefaultColor& D : DefaultColors) {
        TColorItem* Item = FColors->Add();
        Item->SetCaption(QString::fromLatin1(D.Caption));
        Item->SetColor(TColor(D.Color));
    }
}

void TExColorPickerDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TExListPickerDropDown::Notification(AComponent, Operation);
    // Only removals matter: a chooser pointer cleared here makes ChooserOf return nullptr, and
    // MakeChooser then builds that chooser anew.
    if (Operation != opRemove)
        return;
    if (AComponent == FColorSelector)
        FColorSelector = nullptr;
    if (AComponent == FColorCubePanel)
        FColorCubePanel = nullptr;
    if (AComponent == FSpectrumPanel)
        FSpectrumPanel = nullptr;
}

// ---------------------------------------------------------------- the choosers

TControl* TExColorPickerDropDown::ChooserOf(TColorSelectionStyle Style) const
{
    switch (Style) {
    case csList: return FItemSelector;
    case csDiscrete: return FColorSelector;
    case csColorCube: return FColorCubePanel;
    // Every style other than the three above, csSpectrum included, maps to the spectrum panel.
    default: return FSpectrumPanel;
    }
}

TControl* TExColorPickerDropDown::MakeChooser(TColorSelectionStyle Style)
{
    // The list is handed to CreateItemSelector on every call and is not guarded by the made-once
    // check below.
    if (Style == csList) {
        CreateItemSelector(stColor);
        return FItemSelector;
    }
    if (!ChooserOf(Style)) {
        TCustomControl* Chooser = nullptr;
        if (Style == csDiscrete) {
            FColorSelector = new TCustomColorSelector(this);
            FColorSelector->AddThemeColors();
            Chooser = FColorSelector;
        } else if (Style == csColorCube) {
            Chooser = FColorCubePanel = new TExColorCubePanel(this);
        } else {
            Chooser = FSpectrumPanel = new TExColorSpectrumPanel(this);
        }
        // A new panel sits at the form's origin at its own size, takes the pop-up's colour and
        // becomes the form's control. Later calls skip this block, so PrepareChooser calls
        // SetControl itself.
        Chooser->SetParent(DropDownForm());
        Chooser->SetBounds(0, 0, Chooser->Width(), Chooser->Height());
        Chooser->SetColor(DropDownColor());
        SetControl(Chooser);
    }
    // The selector's boxes are laid out on every call, the first included, after AddThemeColors
    // has filled them.
    if (FColorSelector && Style == csDiscrete)
        FColorSelector->ArrangeItems();
    return ChooserOf(Style);
}

void TExColorPickerDropDown::CreateDropDownForm()
{
    TExListPickerDropDown::CreateDropDownForm();
    // The chooser of the current style exists as soon as the form does, before the first
    // drop-down.
    MakeChooser(FColorSelectionStyle);
}

void TExColorPickerDropDown::PrepareChooser()
{
    if (!DropDownForm())
        return;
    // The chooser is set to alNone so it keeps its own size, which SizeAroundPanel reads.
    // SetColorSelectionStyle switches it to alClient only after sizing.
    TControl* Chooser = MakeChooser(FColorSelectionStyle);
    for (const TColorSelectionStyle S : {csList, csDiscrete, csColorCube, csSpectrum})
        if (TControl* Other = ChooserOf(S); Other && Other != Chooser)
            Other->SetVisible(false);
    Chooser->SetAlign(alNone);
    Chooser->SetVisible(true);
    SetControl(Chooser);
    if (FColorSelectionStyle == csList)
        PrepareListForDropDown();
    else
        PreparePanelChooser();
}

void TExColorPickerDropDown::PreparePanelChooser()
{
    // MakeChooser has just made the chooser of this style, so the pointer used in each case is
    // set.
    switch (FColorSelectionStyle) {
    case csDiscrete:
        // OnItemSelect is detached while the selector takes the picker's colour. Any selection
        // event raised meanwhile therefore skips ColorSelectorSelect, which would clear the entry
        // and close the pop-up.
        FColorSelector->OnItemSelect = nullptr;
        FColorSelector->SetSelectedColor(FSelectedColor);
        FColorSelector->ArrangeItems();
        FColorSelector->OnItemSelect = [this](TObject* Sender) { ColorSelectorSelect(Sender); };
        FColorSelector->SetItemColorStyle(SelectionColorStyle());
        break;
    case csColorCube:
        FColorCubePanel->SetSelectedColor(FSelectedColor);
        FColorCubePanel->InitCells();
        FColorCubePanel->ResetHotCell();
        // The handlers are assigned again on every opening; each reads the colour from its own
        // panel when the panel fires.
        FColorCubePanel->OnSelect = [this](TObject*) { PanelSelect(FColorCubePanel->SelectedColor()); };
        break;
    default:
        FSpectrumPanel->SetSelectedColor(FSelectedColor);
        FSpectrumPanel->ArrangePanel();
        FSpectrumPanel->OnSelect = [this](TObject*) { PanelSelect(FSpectrumPanel->SelectedColor()); };
        break;
    }
}

void TExColorPickerDropDown::DoBeforeDropDown()
{
    TExListPickerDropDown::DoBeforeDropDown();
    // The chooser is prepared before the choice is remembered, so a cancel returns to the colour
    // and entry shown when the pop-up opened.
    PrepareChooser();
    RememberChoice();
}

void TExColorPickerDropDown::RememberChoice()
{
    FOldSelectedColor = FSelectedColor;
    FOldItemIndex = FItemIndex;
}

void TExColorPickerDropDown::FillSelectorItems(TSelectorItems* Items)
{
    // Each colour entry becomes one selector item, in the same order, so a list index equals an
    // index into Colors.
    for (Integer I = 0; I < FColors->Count(); ++I) {
        TColorItem* Source = FColors->Items(I);
        TSelectorItem* Item = Items->Add();
        Item->SetCaption(Source->Caption());
        Item->SetColor(Source->Color());
        Item->SetHint(Source->Hint());
    }
}

void TExColorPickerDropDown::ApplySelectorSettings()
{
    // The list's boxes use the same sizes as the box DrawSelectedColor paints in the edit (14 by
    // default).
    FItemSelector->SetColorBoxHeight(ColorBoxHeight());
    FItemSelector->SetColorBoxWidth(ColorBoxWidth());
}

void TExColorPickerDropDown::SetColorSelectionStyle(TColorSelectionStyle Value)
{
    if (Value == FColorSelectionStyle)
        return;
    FColorSelectionStyle = Value;
    // At design time, or before the form exists, only the style is stored. The chooser is made
    // later by CreateDropDownForm or DoBeforeDropDown.
    if (ComponentState().Contains(csDesigning) || !DropDownForm())
        return;
    PrepareChooser();
    if (Value == csList)
        UpdateListDropDownSize();
    else
        SizeAroundPanel();
    // alClient is set after sizing, so the size is taken from the chooser itself and the chooser
    // then fills the form.
    ChooserOf(Value)->SetAlign(alClient);
    // A cancel after a switch gives back the state at the switch, not the state at opening.
    RememberChoice();
    DropDownForm()->Invalidate();
}

// ---------------------------------------------------------------- pop-up size

void TExColorPickerDropDown::SizeAroundPanel()
{
    TControl* Chooser = ChooserOf(FColorSelectionStyle);
    const bool Shown = Chooser && Chooser->Visible();
    const Integer Border = 2 * DropDownBorderWidth();
    // Example: border width 1, cube panel of 182 x 160, header and footer hidden: H = 2 + 160 =
    // 162 and width = 182 + 2 = 184. With no visible chooser the width falls back to the edit's
    // Width. Left and Top stay unchanged.
    Integer H = Border + (Shown ? Chooser->Height() : 0);
    if (DropDownHeader()->Visible())
        H += DropDownHeader()->Height();
    if (DropDownFooter()->Visible())
        H += DropDownFooter()->Height();
    DropDownForm()->SetBounds(DropDownForm()->Left(), DropDownForm()->Top(),
                              Shown ? Chooser->Width() + Border : Width(), H);
}

void TExColorPickerDropDown::UpdateDropDownSize()
{
    if (!DropDownForm())
        return;
    if (FColorSelectionStyle == csList)
        UpdateListDropDownSize();
    else
        SizeAroundPanel();
}

void TExColorPickerDropDown::PlaceDropDownControl()
{
    TExListPickerDropDown::PlaceDropDownControl();
    // Panel choosers have a fixed size, so their pop-up cannot be resized; the list keeps the
    // base's setting.
    if (DropDownForm() && FColorSelectionStyle != csList)
        DropDownForm()->SetSizeable(false);
}

// ---------------------------------------------------------------- choosing

void TExColorPickerDropDown::ColorSelectorSelect(TObject*)
{
    // SetSelectedColor may match a list entry, but the index is then cleared, so the edit shows
    // the value text. SetItemIndex(-1) raises OnSelect again. Inside InternalCall (key navigation,
    // cancel) the pop-up stays open.
    SetSelectedColor(FColorSelector->SelectedColor());
    SetItemIndex(-1);
    if (!IsInternalCall())
        DoHideDropDown(false);
}

void TExColorPickerDropDown::PanelSelect(TColor Color)
{
    // Unlike the selector, a cube or spectrum pick always closes the pop-up.
    SetSelectedColor(Color);
    SetItemIndex(-1);
    DoHideDropDown(false);
}

void TExColorPickerDropDown::DoHideDropDown(bool Cancel)
{
    // A cancel while closed changes nothing.
    const bool WasOpen = DropDownForm() && DropDownForm()->Visible();
    // The base closes the pop-up, which is why WasOpen is read before this call.
    TExListPickerDropDown::DoHideDropDown(Cancel);
    if (!Cancel || !WasOpen)
        return;
    // The selector shows the colour again without choosing it.
    if (FColorSelectionStyle == csDiscrete && FColorSelector)
        InternalCall([&] { FColorSelector->SetSelectedColor(FOldSelectedColor); });
    // Colour and entry as they were, also a colour no entry or box has: a
    // cancel never leaves the colour last moved to.
    FSelectedColor = FOldSelectedColor;
    RestoreOldItemIndex();
}

void TExColorPickerDropDown::DropDownFormDestroyed()
{
    TExListPickerDropDown::DropDownFormDestroyed();
    // While the picker itself is being destroyed the pointers are left alone. Otherwise the
    // choosers went with the form, and clearing the pointers makes MakeChooser build them again.
    if (ComponentState().Contains(csDestroying))
        return;
    FItemSelector = nullptr;
    FColorSelector = nullptr;
    FColorCubePanel = nullptr;
    FSpectrumPanel = nullptr;
}

void TExColorPickerDropDown::SetItemIndex(Integer Value)
{
    // Only the upper bound is checked. With 3 colours, 3 is ignored, while any negative value
    // clears the entry and keeps FSelectedColor. Each accepted value repaints and raises OnSelect.
    if (Value >= FColors->Count())
        return;
    FItemIndex = Value;
    if (Value >= 0)
        FSelectedColor = FColors->Items(Value)->Color();
    Invalidate();
    if (OnSelect)
        OnSelect(this);
}

void TExColorPickerDropDown::SetSelectedColor(TColor Value)
{
    // An unchanged colour returns here with no repaint and no OnSelect.
    if (Value == FSelectedColor)
        return;
    FSelectedColor = Value;
    Integer Index = -1;
    // The first entry of equal value wins. After AddDefaultColors, TColor(0x0000FF) finds index 9
    // ("Red"); a colour in no entry gives -1, and SetItemIndex(-1) keeps the colour just stored.
    for (Integer I = 0; I < FColors->Count() && Index < 0; ++I)
        if (FColors->Items(I)->Color() == Value)
            Index = I;
    SetItemIndex(Index);
    Invalidate();
}

String TExColorPickerDropDown::GetSelectedColorText()
{
    // Example: list style with entry 9 gives "Red". Panel styles always give the value text, which
    // is empty under cvtNone.
    if (FColorSelectionStyle == csList && FItemIndex >= 0)
        return FColors->Items(FItemIndex)->Caption();
    return ColorToValueText(FSelectedColor, ColorValueText());
}

void TExColorPickerDropDown::SetShowText(bool Value)
{
    if (Value == FShowText)
        return;
    FShowText = Value;
    Invalidate();
}

// ---------------------------------------------------------------- keys and wheel

void TExColorPickerDropDown::WMKeyDown(TWMKey& Message)
{
    const Word Key = Message.CharCode;
    bool HotChosen = false;
    // Enter is handled before the base sees the key, so the hot entry or box is chosen first.
    // HotChosen records that, so the Enter below raises no second OnSelect.
    if (Key == VK_RETURN && DroppedDown()) {
        if (FColorSelectionStyle == csList) {
            HotChosen = ChooseHotItem();
        } else if (FColorSelectionStyle == csDiscrete && FColorSelector && FColorSelector->ItemHot() >= 0) {
            FColorSelector->SetItemIndex(FColorSelector->ItemHot());
            HotChosen = true;
        }
    }
    TExListPickerDropDown::WMKeyDown(Message);
    if (FColorSelectionStyle == csList) {
        ListKeyDown(Key, HotChosen);
        return;
    }
    // Navigation runs only for the discrete selector, and not while Alt is held (GetKeyState below
    // zero means the key is down).
    if (FColorSelectionStyle != csDiscrete || !FColorSelector || !Enabled() || GetKeyState(VK_MENU) < 0)
        return;
    // InternalCall keeps ColorSelectorSelect from closing the pop-up while keys move the
    // selection.
    InternalCall([&] { FColorSelector->KeyNavigate(Key, EditorEnabled(), DroppedDown()); });
    if (Key == VK_RETURN && !HotChosen && OnSelect)
        OnSelect(this);
}

void TExColorPickerDropDown::SelectNext()
{
    if (FColorSelectionStyle == csList) {
        ListWheelStep(true);
    } else if (FColorSelectionStyle == csDiscrete && FColorSelector && Enabled() && !ReadOnly()) {
        // With the pop-up open only the hot box moves and the colour is unchanged; closed, the
        // next box is selected at once. The cube and spectrum ignore these steps.
        if (DroppedDown())
            FColorSelector->HotNext();
        else
            InternalCall([&] { FColorSelector->SelectNext(); });
    }
}

void TExColorPickerDropDown::SelectPrevious()
{
    if (FColorSelectionStyle == csList) {
        ListWheelStep(false);
    } else if (FColorSelectionStyle == csDiscrete && FColorSelector && Enabled() && !ReadOnly()) {
        // Mirrors SelectNext in the other direction.
        if (DroppedDown())
            FColorSelector->HotPrevious();
        else
            InternalCall([&] { FColorSelector->SelectPrevious(); });
    }
}

// ---------------------------------------------------------------- painting

void TExColorPickerDropDown::PaintOver(TCanvas* Canvas)
{
    TExListPickerDropDown::PaintOver(Canvas);
    DrawSelectedColor(Canvas);
}

void TExColorPickerDropDown::DrawSelectedColor(TCanvas* Canvas)
{
    // The area inside the edit's 1-pixel frame, left of the drop-down button.
    const TRect R(1, 1, Width() - 2 - DropDownButtonWidth(), Height() - 2);
    if (OnDrawSelectedColor) {
        // A handler replaces all of the drawing below, the box and the text both.
        OnDrawSelectedColor(this, Canvas, R);
        return;
    }
    // clNone draws neither box nor text.
    if (FSelectedColor == clNone)
        return;
    // Example: Height 22 and box height 14: top = (22 - 14) / 2 + 1 = 5, bottom = 19. Left = 5 and
    // right = 5 + 14 = 19.
    const TRect Box(R.Left + 4, (Height() - ColorBoxHeight()) / 2 + R.Top, R.Left + 4 + ColorBoxWidth(),
                    (Height() - ColorBoxHeight()) / 2 + R.Top + ColorBoxHeight());
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FSelectedColor);
    Canvas->Rectangle(Box);
    if (!FShowText)
        return;
    TRect TextR(Box.Right + 4, R.Top, R.Right, R.Bottom);
    Canvas->Font()->Assign(Font());
    // Focused, the text takes the highlight colours; otherwise the edit's font colour and
    // background colour.
    Canvas->Brush()->SetColor(Focused() ? clHighlight : Color());
    if (Focused())
        Canvas->Font()->SetColor(clHighlightText);
    DrawText(Canvas, GetSelectedColorText(), TextR, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}
