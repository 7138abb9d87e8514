// The colour presets of the drop-downs: the component styles, the colour
// tones and the selection presets.
#include "grid/dropdown/ExItemSelector.h"

#include "DropDownFixture.h"

#include <array>

namespace {

// A table cell that leaves the value as it was.
constexpr TColor Kept = TColor(0x3FFFFFFF);

// Checks the colour presets a drop-down applies. Each component style must set the pop-up, header,
// footer, button and item colours in its table row. A custom style must change nothing, a stored
// style number must only be recorded, and colour tones must reach only the border and the button.
// Each selection preset must set its colours and draw its edge pixels. In a row's Popup array,
// indices 0 to 2 belong to the pop-up, 3 to 6 to the header and 7 to 10 to the footer. Kept in a
// row means the target must still hold the value it had before, which ExpectColour resolves.
struct TStyleRow {
    TQVXStyle Style;
    // Pop-up colour, colour-to, border; header and footer colour, colour-to,
    // font colour, border.
    std::array<TColor, 11> Popup;
    // Normal, hot, down (colour, to, border), disabled (colour, to), checked
    // (colour, to, border).
    std::array<TColor, 14> Buttons;
    // Hot, hot mirror, selected, selected mirror (colour, to), border, top,
    // bottom, edge, selected text.
    std::array<TColor, 13> Items;
};

// The expected colours of each style, typed independently of the style code's tables.
const std::vector<TStyleRow> StyleRows = {
    {tsOffice2003Blue,
     {0xFFFFFF, clNone, Kept, 0xFCE1CB, 0xE0A57D, 0x000000, 0x000000, 0xFCE1CB, 0xE0A57D, 0x000000, 0x962D00},
     {0xFCE1CB, 0xE0A57D, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
     {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, clNone, clNone, clNone, 0x000000}},
    {tsOffice2003Silver,
     {0xFFFFFF, clNone, Kept, 0xECE2E1, 0xB39698, 0x000000, 0x947C7C, 0xECE2E1, 0xB39698, 0x000000, 0x947C7C},
     {0xECE2E1, 0xB39698, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
     {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, clNone, clNone, clNone, 0x000000}},
    {tsOffice2003Olive,
     {0xFFFFFF, clNone, clNone, 0xCFF0EA, 0x8CC0B1, 0x000000, 0x588060, 0xCFF0EA, 0x8CC0B1, 0x000000, 0x588060},
     {0xCFF0EA, 0x8CC0B1, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
     {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, clNone, clNone, clNone, 0x000000}},
    {tsOffice2003Classic,
     {0xF2F2F2, 0xF2F2F2, clNone, 0x808080, 0x808080, 0xFFFFFF, 0x808080, 0x808080, 0x808080, 0xFFFFFF, 0x808080},
     {0xFFFFFF, 0xC9D1D5, clNone, 0xD2BDB6, 0xD2BDB6, 0x808080, 0xB59285, 0xB59285, 0x808080, 0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0x808080},
     {0xD2BDB6, 0xD2BDB6, clNone, clNone, 0xB59285, 0xB59285, clNone, clNone, 0x808080, clNone, clNone, clNone, 0x000000}},
    {tsOffice2007Luna,
     {0xF3E5DA, 0xF0DED0, clNone, 0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF, 0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF},
     {0xFFEFE3, 0xFFDDC4, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
     {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, 0xF4FEFF, 0xCAF8FF, 0xC3D9DF, 0x000000}},
    {tsOffice2007Obsidian,
     {0xFFFFFF, clNone, clNone, 0xF2F1F0, 0xC9C2BD, 0x433C37, 0x5C534C, 0xF2F1F0, 0xC9C2BD, 0x433C37, 0x5C534C},
     {0xF2F1F0, 0xC9C2BD, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
     {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, 0xF4FEFF, 0xCAF8FF, 0xC3D9DF, 0x000000}},
    {tsWindowsXP,
     {0xFFFFFF, clNone, Kept, 0xFFFFFF, clBtnFace, 0x000000, 0x808080, 0xFFFFFF, clBtnFace, 0x000000, 0x808080},
     {0xFFFFFF, clBtnFace, clNone, 0xEFD3C6, 0xEFD3C6, clHighlight, clInactiveCaption, clInactiveCaption, clHighlight, 0xB6B6B6, 0xB6B6B6, 0xB9D8DC, 0xB9D8DC, 0x000000},
     {0xEFD3C6, 0xEFD3C6, clNone, clNone, clHighlight, clNone, clNone, clNone, clHighlight, clNone, clNone, clNone, clHighlightText}},
    {tsWhidbey,
     {0xF5F9FA, 0xF5F9FA, clNone, 0xEBEEEF, 0x7E9898, 0xFFFFFF, 0x962D00, 0xEBEEEF, 0x7E9898, 0xFFFFFF, 0x962D00},
     {0xFFFFFF, 0xDFEDF0, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
     {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, clNone, clNone, clNone, 0x000000}},
    {tsOffice2007Silver,
     {0xF8F4F1, 0xF0E8E3, clNone, 0xF8F7F6, 0xE8E0DB, 0x8B4215, 0x74706F, 0xF8F7F6, 0xE8E0DB, 0x8B4215, 0x74706F},
     {0xF9F8F8, 0xE4E2DF, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
     {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, 0xF4FEFF, 0xCAF8FF, 0xC3D9DF, 0x000000}},
    {tsWindowsVista,
     {0xFFFFFF, 0xFFFFFF, 0x979797, 0xFFFDF9, 0xFFFAF0, 0x000000, 0xFCF2DA, 0xFFFAF0, 0xFFFDF9, 0x000000, 0xFCF2DA},
     {0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A, 0xFFFFFF, 0xFFFFFF, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A},
     {0xFFFDF9, 0xFFFAF0, clNone, clNone, 0xFEF9F0, 0xFDF0D7, clNone, clNone, 0xFEDF9A, 0xFDFBF6, 0xFDF5E7, 0xFCEDCB, 0x000000}},
    {tsWindows7,
     {0xFFFFFF, 0xFFFFFF, 0x979797, 0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8, 0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8},
     {0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFCEBDC, 0xFCDBC1, 0xCEA27D, 0xFFFFFF, 0xFFFFFF, 0xFEF9F0, 0xFCDBC1, 0xCEA27D},
     {0xFDFBFA, 0xFDF3EB, clNone, clNone, 0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xCEA27D, 0xFDF4EB, 0xFDEADB, 0xE0C5AE, 0x000000}},
    {tsTerminal,
     {0xFFFFFF, 0xFFFFFF, 0x808080, clBtnFace, clBtnFace, 0x000000, clNone, clBtnFace, clBtnFace, 0x000000, clNone},
     {clBtnFace, clBtnFace, clNone, 0xC0C0C0, 0xC0C0C0, 0x808080, clHighlight, clHighlight, 0x808080, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clHighlight},
     {0xC0C0C0, 0xC0C0C0, clNone, clNone, clHighlight, clNone, clNone, clNone, 0x808080, clNone, clNone, clNone, clHighlightText}},
    {tsOffice2010Blue,
     {0xFFFFFF, 0xF1EFED, 0xEDEDEC, 0xFDF6EF, 0xF0DAC7, 0x5B391E, 0xC7B29F, 0xFDF6EF, 0xF0DAC7, 0x5B391E, 0xC7B29F},
     {0xFDF6EF, 0xF0DAC7, 0xC7B29F, 0x8AE3FD, clNone, 0x58CAF1, 0x6CD0FF, clNone, 0x308AC2, 0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone, 0x4FA0CE},
     {0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF, 0x6CD0FF, 0x7BEEFF, 0x308AC2, clNone, clNone, clNone, 0x000000}},
    {tsOffice2010Silver,
     {0xFFFFFF, 0xF1EFED, 0xEDEDEC, 0xFFFFFF, 0xEDE5E0, 0x5B391E, 0xD2CDC8, 0xFFFFFF, 0xEDE5E0, 0x5B391E, 0xD2CDC8},
     {0xFFFFFF, 0xEDE5E0, 0xD2CDC8, 0x8AE3FD, clNone, 0x58CAF1, 0x6CD0FF, clNone, 0x308AC2, 0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone, 0x4FA0CE},
     {0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF, 0x6CD0FF, 0x7BEEFF, 0x308AC2, clNone, clNone, clNone, 0x000000}},
    {tsOffice2010Black,
     {0xFFFFFF, 0xF1EFED, 0xEDEDEC, 0xBFBFBF, 0x919191, 0xD7D7D6, 0x6D6D6D, 0xBFBFBF, 0x919191, 0xD7D7D6, 0x6D6D6D},
     {0xBFBFBF, 0x919191, 0xD7D7D6, 0x8AE3FD, clNone, 0x58CAF1, 0x6CD0FF, clNone, 0x308AC2, 0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone, 0x4FA0CE},
     {0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF, 0x6CD0FF, 0x7BEEFF, 0x308AC2, clNone, clNone, clNone, 0x000000}},
};


class StylesTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        DropDownFixture::SetUp();
        // Made after the base setup, so each test starts from a new drop-down in its default
        // style, tsOffice2007Luna, as AStoredStyleIsNotApplied checks.
        D = MakeDropDown();
    }
    // Resolves the Kept sentinel. When the row holds Kept, the target must still hold Before, its
    // value before the style was applied; otherwise it must equal the row's colour exactly. What
    // names the target in the failure message.
    static void ExpectColour(TColor Actual, TColor Expected, TColor Before, const char* What)
    {
        EXPECT_EQ(Actual, Expected == Kept ? Before : Expected) << What;
    }
    // Set in SetUp; null until then.
    TExCustomDropDown* D = nullptr;
};

} // namespace

// Every row's style is applied to the same drop-down in turn. Each row's checks therefore also
// show that the previous style left nothing behind in the targets the row lists.
TEST_F(StylesTest, EveryStyleSetsEveryTargetOfItsRows)
{
    // Ties the table to the count of its rows, so a row dropped or added shows up here instead of
    // silently narrowing the test.
    ASSERT_EQ(StyleRows.size(), 15u);
    // A colour none of the rows lists, so a border the style kept can be told apart from one it
    // wrote.
    constexpr TColor Marker = 0x123456;
    for (const TStyleRow& Row : StyleRows) {
        // Names the style in every failure inside this iteration.
        SCOPED_TRACE(GetEnumName(Row.Style).toStdString());
        // Reset for each row. A row whose border is Kept must leave exactly this value, which also
        // shows that the previous row's border was overwritten by this call.
        D->SetDropDownBorderColor(Marker);
        // The handlers capture these counters by reference; assigning new handlers each row
        // restarts the count from zero.
        int HeaderEvents = 0, FooterEvents = 0;
        D->DropDownHeader()->OnChange = [&](TObject*) { ++HeaderEvents; };
        D->DropDownFooter()->OnChange = [&](TObject*) { ++FooterEvents; };
        D->SetComponentStyle(Row.Style);
        EXPECT_EQ(D->GetComponentStyle(), Row.Style);
        // Applying a style rewrites the header and footer colours but must not fire their
        // OnChange.
        EXPECT_EQ(HeaderEvents + FooterEvents, 0);
        const auto& P = Row.Popup;
        // Before is 0 for the pop-up colours because no row marks indices 0 or 1 as Kept, so it is
        // never used.
        ExpectColour(D->DropDownColor(), P[0], 0, "DropDownColor");
        ExpectColour(D->DropDownColorTo(), P[1], 0, "DropDownColorTo");
        ExpectColour(D->DropDownBorderColor(), P[2], Marker, "DropDownBorderColor");
        // First is 3 for the header and 7 for the footer; First + 0 to 3 then pick colour,
        // colour-to, font colour and border. These are compared directly, so rows must not use
        // Kept at indices 3 to 10.
        for (auto [Bar, First] : {std::pair<TDropDownBarAppearance*, int>{D->DropDownHeader(), 3},
                                  std::pair<TDropDownBarAppearance*, int>{D->DropDownFooter(), 7}}) {
            EXPECT_EQ(Bar->Color(), P[First]) << First;
            EXPECT_EQ(Bar->ColorTo(), P[First + 1]) << First;
            EXPECT_EQ(Bar->Font()->Color(), P[First + 2]) << First;
            EXPECT_EQ(Bar->BorderColor(), P[First + 3]) << First;
        }
        const TExButtonAppearance* B = D->ButtonAppearance();
        const std::array<TColor, 14> Buttons = {
            B->Color(),     B->ColorTo(),     B->BorderColor(),     B->ColorHot(),      B->ColorHotTo(),
            B->BorderColorHot(), B->ColorDown(), B->ColorDownTo(), B->BorderColorDown(), B->ColorDisabled(),
            B->ColorDisabledTo(), B->ColorChecked(), B->ColorCheckedTo(), B->BorderColorChecked()};
        for (size_t I = 0; I < Buttons.size(); ++I)
            EXPECT_EQ(Buttons[I], Row.Buttons[I]) << "button colour " << I;
        // An appearance with no owner receives the item colours, separate from anything the
        // drop-down holds.
        TItemAppearance A(nullptr);
        // Seeded with the marker, so the checks below show that the style writes clNone and
        // clBlack over these two rather than leaving them.
        A.SetBorderColorHot(Marker);
        A.SetColorHotText(Marker);
        // The same style value is passed again here because the item colours are applied to a
        // given appearance, not taken from the drop-down's current style.
        D->SetItemAppearanceStyle(&A, Row.Style);
        const std::array<TColor, 13> Items = {
            A.ColorHot(),      A.ColorHotTo(),     A.ColorMirrorHot(),  A.ColorMirrorHotTo(),
            A.ColorSelected(), A.ColorSelectedTo(), A.ColorMirrorSelected(), A.ColorMirrorSelectedTo(),
            A.BorderColor(),   A.BorderColorTop(), A.BorderColorBottom(), A.EdgeColor(), A.ColorSelectedText()};
        for (size_t I = 0; I < Items.size(); ++I)
            EXPECT_EQ(Items[I], Row.Items[I]) << "item colour " << I;
        // Properties outside the row's table that every style must set to the same value.
        EXPECT_EQ(A.BorderColorHot(), clNone);
        EXPECT_EQ(A.BorderColorSelected(), clNone);
        EXPECT_EQ(A.ColorHotText(), clBlack);
    }
}

// tsCustom is only recorded. The colours written by the previous style stay, and
// SetItemAppearanceStyle leaves the appearance alone for custom and ignores a null appearance.
TEST_F(StylesTest, CustomOnlyRecordsTheStyle)
{
    // A concrete style is applied first, so the captured colours are ones a style wrote and any
    // change would show.
    D->SetComponentStyle(tsWindows7);
    TItemAppearance A(nullptr);
    A.SetBorderColorHot(0x123456);
    // A sample of five targets spread over the pop-up, header, footer and button.
    const TColor Before[] = {D->DropDownColor(), D->DropDownBorderColor(), D->DropDownHeader()->Color(),
                             D->DropDownFooter()->BorderColor(), D->ButtonAppearance()->ColorHot()};
    D->SetComponentStyle(tsCustom);
    D->SetItemAppearanceStyle(&A, tsCustom);
    // A null appearance paired with a real style must be ignored without touching the drop-down.
    D->SetItemAppearanceStyle(nullptr, tsWindows7);
    EXPECT_EQ(D->GetComponentStyle(), tsCustom);
    const TColor After[] = {D->DropDownColor(), D->DropDownBorderColor(), D->DropDownHeader()->Color(),
                            D->DropDownFooter()->BorderColor(), D->ButtonAppearance()->ColorHot()};
    for (size_t I = 0; I < std::size(Before); ++I)
        EXPECT_EQ(After[I], Before[I]) << I;
    // The marker survives, so the custom call wrote nothing into the appearance.
    EXPECT_EQ(A.BorderColorHot(), TColor(0x123456));
}

// WriteQVXStyle and WriteSelectionColorStyle take a style as an integer and store it without
// applying its colours.
TEST_F(StylesTest, AStoredStyleIsNotApplied)
{
    EXPECT_EQ(D->GetComponentStyle(), tsOffice2007Luna);
    EXPECT_EQ(D->DropDownColor(), TColor(0xF3E5DA));
    // The integer form of a style; GetComponentStyle reports tsOffice2003Classic for 3.
    D->WriteQVXStyle(3);
    EXPECT_EQ(D->GetComponentStyle(), tsOffice2003Classic);
    // Still the default style's pop-up colour, not 0xF2F2F2 from the tsOffice2003Classic row.
    EXPECT_EQ(D->DropDownColor(), TColor(0xF3E5DA));
    D->WriteSelectionColorStyle(int(scWindows7));
    EXPECT_EQ(D->SelectionColorStyle(), scWindows7);
    // The colour does not move to scWindows7's 0xFCEBDC. It stays at 0xD7FFFD, the value
    // scOffice2007 yields in SelectionPresetsAndTheirEdges.
    EXPECT_EQ(D->SelectionColor(), TColor(0xD7FFFD));
}

// Only the targets checked here may change. Background[0] must reach the button face,
// Background[1] the control border and the button border, Hover[0] the hot colour and Selected[0]
// the down colour. The pop-up and header colours must stay as they were.
TEST_F(StylesTest, ColorTonesChangeTheBorderAndTheButtonOnly)
{
    TColorTones T;
    T.Background = {0x111111, 0x222222, 0x333333};
    T.Hover = {0x444444, 0x555555, 0x666666};
    T.Selected = {0x777777, 0x888888, 0x999999};
    const TColor PopUp = D->DropDownColor(), Header = D->DropDownHeader()->Color();
    D->SetColorTones(T);
    EXPECT_EQ(D->BorderColor(), TColor(0x222222));
    EXPECT_EQ(D->Button()->ButtonColor(), TColor(0x111111));
    EXPECT_EQ(D->Button()->ButtonColorHot(), TColor(0x444444));
    EXPECT_EQ(D->Button()->ButtonColorDown(), TColor(0x777777));
    EXPECT_EQ(D->Button()->ButtonBorderColor(), TColor(0x222222));
    EXPECT_EQ(D->DropDownColor(), PopUp);
    EXPECT_EQ(D->DropDownHeader()->Color(), Header);
}

TEST_F(StylesTest, SelectionPresetsAndTheirEdges)
{
    struct TCase {
        TSelectionColorStyle Style;
        TColor Color, ColorTo, TopLine, InnerCorner;
    };
    // For each preset: the colours it sets, then the pixels its background must draw at the middle
    // of the top row and at the pixel next to the top-left corner.
    const TCase Cases[] = {{scOffice2007, 0xD7FFFD, 0x58D4FC, 0x8DD7D3, 0xC3D9DF},
                           {scWindowsVista, 0xFDF8F1, 0xFCEFD5, 0xFDDE99, 0xFCEDCB},
                           {scWindows7, 0xFCEBDC, 0xFCDBC1, 0xCEA27D, 0xE0C5AE}};
    // TColor keeps red in the low byte and blue in the third byte, the reverse of QRgb, so the
    // bytes are swapped before comparing with QImage pixels. For example, 0xCEA27D becomes
    // qRgb(0x7D, 0xA2, 0xCE).
    const auto Rgb = [](TColor C) { return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); };
    for (const TCase& C : Cases) {
        D->SetSelectionColorStyle(C.Style);
        EXPECT_EQ(D->SelectionColor(), C.Color);
        EXPECT_EQ(D->SelectionColorTo(), C.ColorTo);
        TBitmap B;
        B.SetSize(40, 20);
        // clRed is the colour passed in. The corner pixel (0,0) must come out as clRed while its
        // neighbour (1,0) takes the preset's inner corner colour.
        D->DrawSelectionBackground(B.Canvas(), TRect(0, 0, 40, 20), clRed, 0);
        B.Canvas()->Release();
        const QImage Image = B.Image();
        EXPECT_EQ(Image.pixel(20, 0), Rgb(C.TopLine)) << int(C.Style);
        EXPECT_EQ(Image.pixel(1, 0), Rgb(C.InnerCorner)) << int(C.Style);
        // Each preset is drawn into a fresh 40 by 20 bitmap, so no earlier drawing affects these
        // pixels.
        EXPECT_EQ(Image.pixel(0, 0), Rgb(clRed)) << int(C.Style);
    }
    // Custom keeps the colours and fills the rectangle with them.
    D->SetSelectionColor(0x00FF00);
    // Switching to custom keeps the colour set just before it.
    D->SetSelectionColorStyle(scCustom);
    EXPECT_EQ(D->SelectionColor(), TColor(0x00FF00));
    TBitmap B;
    B.SetSize(10, 10);
    D->DrawSelectionBackground(B.Canvas(), TRect(0, 0, 10, 10), clRed, 0);
    B.Canvas()->Release();
    // Under custom the whole rectangle, corner and centre alike, is filled with the selection
    // colour, with no edge drawn in another colour.
    EXPECT_EQ(B.Image().pixel(0, 0), Rgb(0x00FF00));
    EXPECT_EQ(B.Image().pixel(5, 5), Rgb(0x00FF00));
}
