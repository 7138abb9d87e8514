// The colour presets of the drop-downs: component styles, colour tones and
// the selection presets, each typed in once as a row of data.
#include "grid/dropdown/ExDropDown.h"
#include "grid/dropdown/ExItemSelector.h"

#include "grid/base/ExUtil.h"

#include <array>

namespace {

// A table cell that leaves the current value.
constexpr TColor Keep = TColor(0x2FFFFFFF);

// The four colours WriteBar copies into a header or footer bar, in field order.
struct TBarColors {
    TColor Color, ColorTo, FontColor, BorderColor;
};

struct TPopupStyle {
    // One row per component style: the pop-up fill and its second gradient colour, the pop-up
    // border colour (Keep leaves the current one), and the header and footer bars.
    TQVXStyle Style;
    TColor DropDownColor, DropDownColorTo, DropDownBorderColor;
    TBarColors Header, Footer;
};

struct TButtonStyle {
    // One button colour set per style, for normal, hot, down, disabled and checked.
    // WriteButtonAppearance copies it field by field into the setters of the same names.
    TQVXStyle Style;
    TColor Color, ColorTo, BorderColor;
    TColor ColorHot, ColorHotTo, BorderColorHot;
    TColor ColorDown, ColorDownTo, BorderColorDown;
    TColor ColorDisabled, ColorDisabledTo;
    TColor ColorChecked, ColorCheckedTo, BorderColorChecked;
};

struct TItemStyle {
    // Hot and selected fills with their mirror pairs, then the border, top, bottom and edge
    // colours, and the selected text colour. SetItemAppearanceStyle copies these.
    TQVXStyle Style;
    TColor Hot, HotTo, MirrorHot, MirrorHotTo;
    TColor Selected, SelectedTo, MirrorSelected, MirrorSelectedTo;
    TColor Border, BorderTop, BorderBottom, Edge, SelectedText;
};

// Pop-up, header and footer.
constexpr std::array<TPopupStyle, 15> PopupStyles = {{
    {tsOffice2003Blue, 0xFFFFFF, clNone, Keep, {0xFCE1CB, 0xE0A57D, 0x000000, 0x000000},
     {0xFCE1CB, 0xE0A57D, 0x000000, 0x962D00}},
    {tsOffice2003Silver, 0xFFFFFF, clNone, Keep, {0xECE2E1, 0xB39698, 0x000000, 0x947C7C},
     {0xECE2E1, 0xB39698, 0x000000, 0x947C7C}},
    {tsOffice2003Olive, 0xFFFFFF, clNone, clNone, {0xCFF0EA, 0x8CC0B1, 0x000000, 0x588060},
     {0xCFF0EA, 0x8CC0B1, 0x000000, 0x588060}},
    {tsOffice2003Classic, 0xF2F2F2, 0xF2F2F2, clNone, {0x808080, 0x808080, 0xFFFFFF, 0x808080},
     {0x808080, 0x808080, 0xFFFFFF, 0x808080}},
    {tsOffice2007Luna, 0xF3E5DA, 0xF0DED0, clNone, {0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF},
     {0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF}},
    {tsOffice2007Obsidian, 0xFFFFFF, clNone, clNone, {0xF2F1F0, 0xC9C2BD, 0x433C37, 0x5C534C},
     {0xF2F1F0, 0xC9C2BD, 0x433C37, 0x5C534C}},
    {tsWindowsXP, 0xFFFFFF, clNone, Keep, {0xFFFFFF, clBtnFace, 0x000000, 0x808080},
     {0xFFFFFF, clBtnFace, 0x000000, 0x808080}},
    {tsWhidbey, 0xF5F9FA, 0xF5F9FA, clNone, {0xEBEEEF, 0x7E9898, 0xFFFFFF, 0x962D00},
     {0xEBEEEF, 0x7E9898, 0xFFFFFF, 0x962D00}},
    {tsOffice2007Silver, 0xF8F4F1, 0xF0E8E3, clNone, {0xF8F7F6, 0xE8E0DB, 0x8B4215, 0x74706F},
     {0xF8F7F6, 0xE8E0DB, 0x8B4215, 0x74706F}},
    {tsWindowsVista, 0xFFFFFF, 0xFFFFFF, 0x979797, {0xFFFDF9, 0xFFFAF0, 0x000000, 0xFCF2DA},
     {0xFFFAF0, 0xFFFDF9, 0x000000, 0xFCF2DA}},
    {tsWindows7, 0xFFFFFF, 0xFFFFFF, 0x979797, {0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8},
     {0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8}},
    {tsTerminal, 0xFFFFFF, 0xFFFFFF, 0x808080, {clBtnFace, clBtnFace, 0x000000, clNone},
     {clBtnFace, clBtnFace, 0x000000, clNone}},
    {tsOffice2010Blue, 0xFFFFFF, 0xF1EFED, 0xEDEDEC, {0xFDF6EF, 0xF0DAC7, 0x5B391E, 0xC7B29F},
     {0xFDF6EF, 0xF0DAC7, 0x5B391E, 0xC7B29F}},
    {tsOffice2010Silver, 0xFFFFFF, 0xF1EFED, 0xEDEDEC, {0xFFFFFF, 0xEDE5E0, 0x5B391E, 0xD2CDC8},
     {0xFFFFFF, 0xEDE5E0, 0x5B391E, 0xD2CDC8}},
    {tsOffice2010Black, 0xFFFFFF, 0xF1EFED, 0xEDEDEC, {0xBFBFBF, 0x919191, 0xD7D7D6, 0x6D6D6D},
     {0xBFBFBF, 0x919191, 0xD7D7D6, 0x6D6D6D}},
}};

// The button appearance: normal, hot, down, disabled, checked.
constexpr std::array<TButtonStyle, 15> ButtonStyles = {{
    {tsOffice2003Blue, 0xFCE1CB, 0xE0A57D, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
     0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2003Silver, 0xECE2E1, 0xB39698, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
     0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2003Olive, 0xCFF0EA, 0x8CC0B1, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
     0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2003Classic, 0xFFFFFF, 0xC9D1D5, clNone, 0xD2BDB6, 0xD2BDB6, 0x808080, 0xB59285, 0xB59285, 0x808080,
     0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0x808080},
    {tsOffice2007Luna, 0xFFEFE3, 0xFFDDC4, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
     0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
     0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsWindowsXP, 0xFFFFFF, clBtnFace, clNone, 0xEFD3C6, 0xEFD3C6, clHighlight, clInactiveCaption,
     clInactiveCaption, clHighlight, 0xB6B6B6, 0xB6B6B6, 0xB9D8DC, 0xB9D8DC, 0x000000},
    {tsWhidbey, 0xFFFFFF, 0xDFEDF0, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0xF2F2F2,
     0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2007Silver, 0xF9F8F8, 0xE4E2DF, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
     0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A,
     0xFFFFFF, 0xFFFFFF, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A},
    {tsWindows7, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFCEBDC, 0xFCDBC1, 0xCEA27D, 0xFFFFFF,
     0xFFFFFF, 0xFEF9F0, 0xFCDBC1, 0xCEA27D},
    {tsTerminal, clBtnFace, clBtnFace, clNone, 0xC0C0C0, 0xC0C0C0, 0x808080, clHighlight, clHighlight, 0x808080,
     clBtnFace, clBtnFace, clBtnFace, clBtnFace, clHighlight},
    {tsOffice2010Blue, 0xFDF6EF, 0xF0DAC7, 0xC7B29F, 0x8AE3FD, clNone, 0x58CAF1, 0x6CD0FF, clNone, 0x308AC2,
     0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone, 0x4FA0CE},
    {tsOffice2010Silver, 0xFFFFFF, 0xEDE5E0, 0xD2CDC8, 0x8AE3FD, clNone, 0x58CAF1, 0x6CD0FF, clNone, 0x308AC2,
     0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone, 0x4FA0CE},
    {tsOffice2010Black, 0xBFBFBF, 0x919191, 0xD7D7D6, 0x8AE3FD, clNone, 0x58CAF1, 0x6CD0FF, clNone, 0x308AC2,
     0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone, 0x4FA0CE},
}};

// An item appearance: hot, hot mirror, selected, selected mirror, border,
// top / bottom / edge, selected text.
constexpr std::array<TItemStyle, 15> ItemStyles = {{
    {tsOffice2003Blue, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE,
     clNone, clNone, clNone, 0x000000},
    {tsOffice2003Silver, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE,
     clNone, clNone, clNone, 0x000000},
    {tsOffice2003Olive, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE,
     clNone, clNone, clNone, 0x000000},
    {tsOffice2003Classic, 0xD2BDB6, 0xD2BDB6, clNone, clNone, 0xB59285, 0xB59285, clNone, clNone, 0x808080, clNone,
     clNone, clNone, 0x000000},
    {tsOffice2007Luna, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE,
     0xF4FEFF, 0xCAF8FF, 0xC3D9DF, 0x000000},
    {tsOffice2007Obsidian, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE,
     0xF4FEFF, 0xCAF8FF, 0xC3D9DF, 0x000000},
    {tsWindowsXP, 0xEFD3C6, 0xEFD3C6, clNone, clNone, clHighlight, clNone, clNone, clNone, clHighlight, clNone,
     clNone, clNone, clHighlightText},
    {tsWhidbey, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, clNone,
     clNone, clNone, 0x000000},
    {tsOffice2007Silver, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE,
     0xF4FEFF, 0xCAF8FF, 0xC3D9DF, 0x000000},
    {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, clNone, clNone, 0xFEF9F0, 0xFDF0D7, clNone, clNone, 0xFEDF9A, 0xFDFBF6,
     0xFDF5E7, 0xFCEDCB, 0x000000},
    {tsWindows7, 0xFDFBFA, 0xFDF3EB, clNone, clNone, 0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xCEA27D, 0xFDF4EB,
     0xFDEADB, 0xE0C5AE, 0x000000},
    {tsTerminal, 0xC0C0C0, 0xC0C0C0, clNone, clNone, clHighlight, clNone, clNone, clNone, 0x808080, clNone, clNone,
     clNone, clHighlightText},
    {tsOffice2010Blue, 0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF, 0x6CD0FF, 0x7BEEFF, 0x308AC2,
     clNone, clNone, clNone, 0x000000},
    {tsOffice2010Silver, 0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF, 0x6CD0FF, 0x7BEEFF, 0x308AC2,
     clNone, clNone, clNone, 0x000000},
    {tsOffice2010Black, 0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF, 0x6CD0FF, 0x7BEEFF, 0x308AC2,
     clNone, clNone, clNone, 0x000000},
}};

// The row of a style; null for tsCustom or a value outside the styles.
template <class Row, std::size_t N>
const Row* RowOf(const std::array<Row, N>& Table, TQVXStyle Style)
{
    // A linear search where the first row with the style wins, so a repeated style would hide its
    // later row. It returns null for tsCustom or for any style missing from the table, and each
    // caller checks for null before writing anything from the row.
    for (const Row& R : Table)
        if (R.Style == Style)
            return &R;
    return nullptr;
}

void WriteBar(TDropDownBarAppearance* Bar, const TBarColors& C)
{
    // Straight into the settings: their change events stay quiet.
    Bar->SetColor(C.Color);
    // Each setter is called once, so a bar takes all four colours of the row, clNone included.
    Bar->SetColorTo(C.ColorTo);
    Bar->Font()->SetColor(C.FontColor);
    Bar->SetBorderColor(C.BorderColor);
}

void WriteButtonAppearance(TExButtonAppearance* A, const TButtonStyle& S)
{
    // All fourteen colours are written, so every button state moves to the new style at once.
    // clNone cells are written as well, not skipped.
    A->SetColor(S.Color);
    A->SetColorTo(S.ColorTo);
    A->SetBorderColor(S.BorderColor);
    A->SetColorHot(S.ColorHot);
    A->SetColorHotTo(S.ColorHotTo);
    A->SetBorderColorHot(S.BorderColorHot);
    A->SetColorDown(S.ColorDown);
    A->SetColorDownTo(S.ColorDownTo);
    A->SetBorderColorDown(S.BorderColorDown);
    A->SetColorDisabled(S.ColorDisabled);
    A->SetColorDisabledTo(S.ColorDisabledTo);
    A->SetColorChecked(S.ColorChecked);
    A->SetColorCheckedTo(S.ColorCheckedTo);
    A->SetBorderColorChecked(S.BorderColorChecked);
}

// The edge colours of a selection preset, in the order DrawGradientButton
// takes them.
struct TSelectionEdges {
    TSelectionColorStyle Style;
    // DrawSelectionBackground passes these six to DrawGradientButton in the order MirrorStart,
    // MirrorEnd, UpperSide, LowerSide, TopBottom, InnerCorner.
    TColor InnerCorner, TopBottom, LowerSide, UpperSide, MirrorEnd, MirrorStart;
    // SetSelectionColorStyle turns these into the drop-down's selection colour pair.
    TColor Color, ColorTo;
};

// Three presets; scCustom has no row, so SelectionPresetOf returns null for it.
constexpr std::array<TSelectionEdges, 3> SelectionPresets = {{
    {scOffice2007, 0xC3D9DF, 0x8DD7D3, 0xCAF8FF, 0xF4FEFF, 0xB3F1FC, 0x58D4FC, 0xD7FFFD, 0x58D4FC},
    {scWindowsVista, 0xFCEDCB, 0xFDDE99, 0xFDF5E7, 0xFDFBF6, clNone, clNone, 0xFDF8F1, 0xFCEFD5},
    {scWindows7, 0xE0C5AE, 0xCEA27D, 0xFDEADB, 0xFDF4EB, clNone, clNone, 0xFCEBDC, 0xFCDBC1},
}};

const TSelectionEdges* SelectionPresetOf(TSelectionColorStyle Style)
{
    // The same first-match search as RowOf, keyed by selection style instead of component style.
    for (const TSelectionEdges& E : SelectionPresets)
        if (E.Style == Style)
            return &E;
    return nullptr;
}

} // namespace

void TExCustomDropDown::SetComponentStyle(TQVXStyle AStyle)
{
    // The style is stored even when no table has a row for it. tsCustom, or any other style
    // without rows, changes nothing else.
    FQVXStyle = AStyle;
    // PopupStyles and ButtonStyles list the same fifteen styles, so a style found in one updates
    // both. A row whose DropDownColorTo is clNone, such as tsOffice2003Blue, makes the pop-up
    // paint a solid fill rather than a gradient.
    if (const TPopupStyle* P = RowOf(PopupStyles, AStyle)) {
        SetDropDownColor(P->DropDownColor);
        SetDropDownColorTo(P->DropDownColorTo);
        // Rows holding Keep leave the border colour set before; for example, tsOffice2003Blue does
        // not touch it, while tsOffice2003Olive sets it to clNone.
        if (P->DropDownBorderColor != Keep)
            SetDropDownBorderColor(P->DropDownBorderColor);
        // The header and footer colours go straight into their appearance objects through
        // WriteBar. The pop-up colours go through the drop-down's own setters.
        WriteBar(FDropDownHeader.get(), P->Header);
        WriteBar(FDropDownFooter.get(), P->Footer);
    }
    if (const TButtonStyle* B = RowOf(ButtonStyles, AStyle))
        WriteButtonAppearance(FButtonAppearance.get(), *B);
}

void TExCustomDropDown::SetColorTones(const TColorTones& ATones)
{
    // With a button, the background fill and border go to the normal state, the hover fill to hot,
    // and the selected fill to down.
    if (FButton) {
        FButton->SetButtonColor(ATones.Background.BrushColor);
        FButton->SetButtonColorHot(ATones.Hover.BrushColor);
        FButton->SetButtonColorDown(ATones.Selected.BrushColor);
        FButton->SetButtonBorderColor(ATones.Background.BorderColor);
    }
    // The drop-down's border takes the background border colour whether or not a button exists.
    SetBorderColor(ATones.Background.BorderColor);
}

void TExCustomDropDown::SetSelectionColorStyle(TSelectionColorStyle Value)
{
    // The style is stored even without a preset. Only a preset overwrites SelectionColor and
    // SelectionColorTo, so scCustom keeps colours that were set by hand.
    FSelectionColorStyle = Value;
    if (const TSelectionEdges* E = SelectionPresetOf(Value)) {
        SetSelectionColor(E->Color);
        SetSelectionColorTo(E->ColorTo);
    }
}

// A null canvas draws nothing. scCustom fills and outlines R in the plain selection colour. A
// preset draws a gradient button from the selection colour pair and the preset's edge colours.
// CornerColor and Kind are only passed on to DrawGradientButton.
void TExCustomDropDown::DrawSelectionBackground(TCanvas* Canvas, const TRect& R, TColor CornerColor, Integer Kind)
{
    if (!Canvas)
        return;
    if (FSelectionColorStyle == scCustom) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(SelectionColor());
        Canvas->Pen()->SetColor(SelectionColor());
        Canvas->Rectangle(R);
        return;
    }
    if (const TSelectionEdges* E = SelectionPresetOf(FSelectionColorStyle))
        DrawGradientButton(Canvas, SelectionColor(), SelectionColorTo(), E->MirrorStart, E->MirrorEnd, E->UpperSide,
                           E->LowerSide, E->TopBottom, E->InnerCorner, CornerColor, R, Kind);
}

void TExCustomDropDown::DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, Integer Steps, const TRect& R,
                                     TGradientDirection Direction)
{
    // The direction becomes FillGradient's flag, true only for gdHorizontal.
    FillGradient(Canvas, FromColor, ToColor, Steps, R, Direction == gdHorizontal);
}

void TExCustomDropDown::SetItemAppearanceStyle(TItemAppearance* Appearance, TQVXStyle AStyle)
{
    // A null target or tsCustom leaves the appearance untouched.
    if (!Appearance || AStyle == tsCustom)
        return;
    // These resets run for any other style, even one with no row: the hot and selected borders
    // become clNone and both text colours black.
    Appearance->SetBorderColorHot(clNone);
    Appearance->SetBorderColorSelected(clNone);
    Appearance->SetColorHotText(clBlack);
    Appearance->SetColorSelectedText(clBlack);
    const TItemStyle* S = RowOf(ItemStyles, AStyle);
    if (!S)
        return;
    // A found row then overwrites the fills, the borders and the selected text colour; the hot
    // text colour stays black.
    Appearance->SetColorHot(S->Hot);
    Appearance->SetColorHotTo(S->HotTo);
    Appearance->SetColorMirrorHot(S->MirrorHot);
    Appearance->SetColorMirrorHotTo(S->MirrorHotTo);
    Appearance->SetColorSelected(S->Selected);
    Appearance->SetColorSelectedTo(S->SelectedTo);
    Appearance->SetColorMirrorSelected(S->MirrorSelected);
    Appearance->SetColorMirrorSelectedTo(S->MirrorSelectedTo);
    Appearance->SetBorderColor(S->Border);
    Appearance->SetBorderColorTop(S->BorderTop);
    Appearance->SetBorderColorBottom(S->BorderBottom);
    Appearance->SetEdgeColor(S->Edge);
    Appearance->SetColorSelectedText(S->SelectedText);
}

bool ListPresetColors(TSelectionColorStyle Value, TListPresetColors& Colors)
{
    // Vista and Windows 7 share one colour set. For any other value, scCustom included, the result
    // is false and Colors keeps what the caller put in it.
    switch (Value) {
    case scOffice2007: Colors = {TColor(0xF1EDEB), TColor(0xD1BBA4), TColor(0x5EC1F1)}; return true;
    case scWindowsVista:
    case scWindows7: Colors = {TColor(0xECECF0), TColor(0xD4D2D1), TColor(0xEACAB6)}; return true;
    default: return false;
    }
}

namespace {

// Used only in the tsWindowsXP and tsTerminal rows below.
constexpr TColor ListHighlight = TColor(0xFF00000D);
constexpr TColor ListHighlightText = TColor(0xFF00000E);

// Each row pairs a component style with a selection style. tsWindowsXP, tsTerminal and the three
// Office 2010 rows use scCustom; the Office 2010 rows also leave their second colour at clNone.
constexpr std::array<TListStyle, 15> ListStyles = {{
    {tsOffice2003Blue, 0xD68759, 0x933803, clWhite, scOffice2007, 0x962D00, 0x962D00, clNone, clBlack},
    {tsOffice2003Silver, 0xBDA4A5, 0x957475, KeepListColor, scOffice2007, 0x947C7C, 0x947C7C, clNone, clBlack},
    {tsOffice2003Olive, 0x82C0AF, 0x447A63, KeepListColor, scOffice2007, 0x588060, 0x588060, clNone, clBlack},
    {tsOffice2003Classic, 0x808080, 0x808080, KeepListColor, scOffice2007, 0x808080, 0x808080, clNone, clBlack},
    {tsOffice2007Luna, 0xFFEFE3, 0xFFD2AF, 0x723708, scOffice2007, 0xFFD2AF, 0xFFD2AF, clNone, clBlack},
    {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, 0x433C37, scOffice2007, 0x5C534C, 0x5C534C, clNone, clBlack},
    {tsWindowsXP, clBtnFace, clBtnFace, clBlack, scCustom, 0xC0C0C0, clBlack, ListHighlight, ListHighlightText},
    {tsWhidbey, 0xEBEEEF, 0x7E9898, clWhite, scOffice2007, 0x962D00, 0x962D00, clNone, clBlack},
    {tsOffice2007Silver, 0xF8F7F6, 0xE8E0DB, 0x8B4215, scOffice2007, 0x74706F, 0x74706F, clNone, clBlack},
    {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, clBlack, scWindowsVista, 0xFCF2DA, 0xFCF2DA, clNone, clBlack},
    {tsWindows7, 0xFDFBFA, 0xFDF3EB, clBlack, scWindows7, 0xFBD6B8, 0xFBD6B8, clNone, clBlack},
    {tsTerminal, clBtnFace, clBtnFace, clBlack, scCustom, 0x808080, 0x808080, ListHighlight, ListHighlightText},
    {tsOffice2010Blue, 0xEDDBCD, clNone, 0x5B391E, scCustom, 0xEEDDCF, 0xEEDDCF, 0x6CD0FF, clBlack},
    {tsOffice2010Silver, 0xEDE9E5, clNone, 0x5B391E, scCustom, 0xEEDDCF, 0xEEDDCF, 0x6CD0FF, clBlack},
    {tsOffice2010Black, 0x828282, clNone, 0xD7D7D6, scCustom, 0xEEDDCF, 0xEEDDCF, 0x6CD0FF, clBlack},
}};

} // namespace

const TListStyle* ListStyleOf(TQVXStyle Style)
{
    // Null for tsCustom or for any style without a row.
    return RowOf(ListStyles, Style);
}
