// The colour selector of theme colours, the colour texts and the colour
// picker drop-down in its four styles, driven by keys, clicks and the wheel.
// Suites: ColorSelectorTest, ColorTexts, ColorPickerTest.
#include "grid/dropdown/ExColorPickerDropDown.h"

#include "DropDownFixture.h"

#include <QColor>
#include <QWheelEvent>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace color_picker_test {

namespace {

// Resolves system colours through ColorToRGB first, so clHighlight compares with the pixels
// painted for it.
QRgb Rgb(TColor C)
{
    const TColor R = ColorToRGB(C);
    return qRgb(GetRValue(R), GetGValue(R), GetBValue(R));
}

// Counts matching pixels in a half-open rectangle: Right and Bottom are excluded.
int CountPixels(const QImage& Image, QRgb C, const TRect& R)
{
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            N += Image.pixel(X, Y) == C;
    return N;
}

// Sends one wheel notch, an angle delta of 120, synchronously at local point (5, 5); a negative
// delta stands for turning down.
void Wheel(TWinControl* C, bool Down)
{
    const QPointF At(5, 5);
    QWheelEvent E(At, C->Handle()->mapToGlobal(At), QPoint(), QPoint(0, Down ? -120 : 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(C->Handle(), &E);
}

// The selector is filled with the theme colours and arranged before each test; every OnItemSelect
// adds one to Selects.
class ColorSelectorTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        DropDownFixture::SetUp();
        ShowForm();
        S = Make<TCustomColorSelector>(0, 0);
        S->AddThemeColors();
        S->ArrangeItems();
        S->OnItemSelect = [this](TObject*) { ++Selects; };
    }
    TCustomColorSelector* S = nullptr;
    int Selects = 0;
};

// The picker gets the default colour list and the focus, so key presses in tests reach it.
class ColorPickerTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        DropDownFixture::SetUp();
        ShowForm();
        P = MakeDropDown<TExColorPickerDropDown>();
        P->AddDefaultColors();
        P->OnSelect = [this](TObject*) { ++Selects; };
        P->SetFocus();
    }
    // Opening is asserted, so a test stops here if the pop-up did not drop down.
    void Open()
    {
        OpenPopup(P);
        ASSERT_TRUE(P->DroppedDown());
    }
    void PressInPopup(Qt::Key K) { DropDownFixture::PressInPopup(P, K); }
    TExColorPickerDropDown* P = nullptr;
    int Selects = 0;
};

} // namespace

// ---------------------------------------------------------------- the colour selector

TEST_F(ColorSelectorTest, ThemeColoursMakeAGridOf165By84)
{
    // The 60 boxes form 10 columns of 12-pixel boxes, 16 pixels apart from x 4 to 148; the base
    // row ends at y 16 and the shade rows start at 20 and follow each other every 12 pixels, from
    // 20 to 68.
    ASSERT_EQ(S->Items()->Count(), 60);
    EXPECT_EQ(S->Width(), 165);
    EXPECT_EQ(S->Height(), 84);
    // The base row stands apart; the five shade rows touch.
    EXPECT_EQ(S->Items()->Items(0)->Rect(), TRect(4, 4, 16, 16));
    EXPECT_EQ(S->Items()->Items(9)->Rect(), TRect(148, 4, 160, 16));
    EXPECT_EQ(S->Items()->Items(10)->Rect(), TRect(4, 20, 16, 32));
    EXPECT_EQ(S->Items()->Items(20)->Rect(), TRect(4, 32, 16, 44));
    EXPECT_EQ(S->Items()->Items(59)->Rect(), TRect(148, 68, 160, 80));
    // Boxes 0 to 9 stand alone, row 10 to 19 is the top of each column of shades, rows 20 to 49
    // the middle and 50 to 59 the bottom.
    EXPECT_EQ(S->Items()->Items(0)->ColorBoxPos(), ipStandAlone);
    EXPECT_EQ(S->Items()->Items(15)->ColorBoxPos(), ipTop);
    EXPECT_EQ(S->Items()->Items(35)->ColorBoxPos(), ipMiddle);
    EXPECT_EQ(S->Items()->Items(55)->ColorBoxPos(), ipBottom);
    // With no items, arranging falls back to a 100 by 50 selector.
    S->Items()->Clear();
    S->ArrangeItems();
    EXPECT_EQ(S->Width(), 100);
    EXPECT_EQ(S->Height(), 50);
}

// While dropped down Up and Down move by a row of ten and stop at the first or last row; while
// closed they step by one. Left with the editor enabled and closed leaves the index, PageUp and
// Home go to 0, PageDown and End to 59, steps stop at both ends and Return and Tab move nothing.
// From -1, Up goes to box 0.
TEST_F(ColorSelectorTest, KeysMoveTheSelectionByBoxesAndByRows)
{
    struct {
        Integer From;
        Word Key;
        bool EditorEnabled, DroppedDown;
        Integer To;
    } const Cases[] = {{15, VK_UP, false, true, 5},       {3, VK_UP, false, true, 3},
                       {5, VK_DOWN, false, true, 15},     {55, VK_DOWN, false, true, 55},
                       {-1, VK_UP, false, true, 0},       {15, VK_UP, false, false, 14},
                       {15, VK_DOWN, false, false, 16},   {15, VK_LEFT, false, false, 14},
                       {15, VK_LEFT, true, false, 15},    {15, VK_RIGHT, true, true, 16},
                       {15, VK_PRIOR, false, true, 0},    {15, VK_HOME, false, true, 0},
                       {15, VK_NEXT, false, true, 59},    {15, VK_END, false, false, 59},
                       {59, VK_RIGHT, false, true, 59},   {0, VK_LEFT, false, true, 0},
                       {15, VK_RETURN, false, true, 15},  {15, VK_TAB, false, true, 15}};
    for (const auto& C : Cases) {
        S->SetItemIndex(C.From);
        S->KeyNavigate(C.Key, C.EditorEnabled, C.DroppedDown);
        EXPECT_EQ(S->ItemIndex(), C.To) << C.From << " key " << C.Key;
    }
}

TEST_F(ColorSelectorTest, SelectionFollowsTheColourAndRefusesIndexesBeyondTheBoxes)
{
    // Finding the colour's box raises OnItemSelect once.
    S->SetSelectedColor(TColor(0x7F7F7F));
    EXPECT_EQ(S->ItemIndex(), 11);
    EXPECT_EQ(Selects, 1);
    S->SetSelectedColor(TColor(0x123456));
    EXPECT_EQ(S->ItemIndex(), -1);
    S->SetItemIndex(4);
    EXPECT_EQ(S->SelectedColor(), TColor(0xBD814F));
    // Indexes of 60 and beyond, and the index of a disabled box, are refused and leave box 4
    // selected.
    S->SetItemIndex(60);
    S->SetItemIndex(1000);
    EXPECT_EQ(S->ItemIndex(), 4);
    S->Items()->Items(7)->SetEnabled(false);
    S->SetItemIndex(7);
    EXPECT_EQ(S->ItemIndex(), 4);
}

TEST_F(ColorSelectorTest, MouseMakesHotAndSelectsAndFramesShowBoth)
{
    const TRect Box3 = S->Items()->Items(3)->Rect();
    QTest::mouseMove(S->Handle(), QPoint(Box3.Left + 5, Box3.Top + 5));
    EXPECT_EQ(S->ItemHot(), 3);
    QImage Image = S->Handle()->grab().toImage();
    // A hot box has two frames, an outer and an inner one, around its own colour.
    EXPECT_EQ(Image.pixel(Box3.Left, Box3.Top + 5), Rgb(TColor(0x3694F2)));
    EXPECT_EQ(Image.pixel(Box3.Left + 1, Box3.Top + 5), Rgb(TColor(0x94E2FF)));
    EXPECT_EQ(Image.pixel(Box3.Left + 5, Box3.Top + 5), Rgb(TColor(0x7D491F)));
    QTest::mouseClick(S->Handle(), Qt::LeftButton, {}, QPoint(Box3.Left + 5, Box3.Top + 5));
    EXPECT_EQ(S->ItemIndex(), 3);
    EXPECT_EQ(Selects, 1);
    Image = S->Handle()->grab().toImage();
    // A selected box's outer frame is pure red, since 0x0000FF keeps red in the low byte.
    EXPECT_EQ(Image.pixel(Box3.Left, Box3.Top + 5), Rgb(TColor(0x0000FF)));
    // A plain box has its grey border; a gap selects nothing.
    const TRect Box0 = S->Items()->Items(0)->Rect();
    EXPECT_EQ(Image.pixel(Box0.Left, Box0.Top + 5), Rgb(TColor(0xC5C5C5)));
    // Point (2, 2) lies left of and above the first box, which starts at (4, 4).
    QTest::mouseClick(S->Handle(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(S->ItemIndex(), 3);
    EXPECT_EQ(Selects, 1);
}

// ---------------------------------------------------------------- colour texts

TEST(ColorTexts, ValueFormsOfAColour)
{
    // The bytes of 0x123456 give red 0x56 = 86, green 0x34 = 52 and blue 0x12 = 18: the HTML form
    // writes them as #RRGGBB, the hex form writes the TColor as stored, and a colour with no web
    // name falls back to the HTML form.
    const TColor C = TColor(0x00123456);
    EXPECT_EQ(ColorToValueText(C, cvtHTML), QStringLiteral("#563412"));
    EXPECT_EQ(ColorToValueText(C, cvtHex), QStringLiteral("123456"));
    EXPECT_EQ(ColorToValueText(C, cvtRGB), QStringLiteral("Red:86,Green:52,Blue:18"));
    EXPECT_EQ(ColorToValueText(C, cvtWebName), QStringLiteral("#563412"));
    EXPECT_TRUE(ColorToValueText(C, cvtNone).isEmpty());
    EXPECT_EQ(ColorToValueText(TColor(0x0000FF), cvtHex), QStringLiteral("0000FF"));
    EXPECT_EQ(ColorToValueText(clNone, cvtHex), QStringLiteral("1FFFFFFF"));
    // Any value is shown; system colours are resolved first.
    EXPECT_EQ(ColorToValueText(TColor(0xFFFFFFFF), cvtHex), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(ColorToValueText(clHighlight, cvtHTML), ColorToValueText(ColorToRGB(clHighlight), cvtHTML));
    EXPECT_EQ(ColorToValueText(clHighlight, cvtWebName), ColorWebName(ColorToRGB(clHighlight)));
}

// Where CSS gives a value two names the first in alphabetical order wins, such as aqua over cyan
// and fuchsia over magenta; a value with no name comes out in #RRGGBB form.
TEST(ColorTexts, WebNamesTakeTheFirstNameOfAValue)
{
    struct {
        TColor Color;
        const char* Name;
    } const Cases[] = {{RGB(0, 255, 255), "aqua"},    {RGB(128, 128, 128), "gray"},  {RGB(255, 0, 255), "fuchsia"},
                       {RGB(102, 51, 153), "rebeccapurple"}, {RGB(240, 248, 255), "aliceblue"},
                       {RGB(154, 205, 50), "yellowgreen"}, {RGB(1, 2, 3), "#010203"}, {clNone, "#FFFFFF"}};
    for (const auto& C : Cases)
        EXPECT_EQ(ColorWebName(C.Color), QString::fromLatin1(C.Name));
}

TEST(ColorTexts, NamedColourTableIsTheAlphabeticalCssList)
{
    const std::span<const TNamedColor> Names = NamedWebColors();
    // Each name must sort strictly after the one before, so the 148 entries hold no duplicate
    // names.
    ASSERT_EQ(Names.size(), 148u);
    for (std::size_t I = 1; I < Names.size(); ++I)
        EXPECT_LT(std::string(Names[I - 1].Name), std::string(Names[I].Name));
    // Every name the platform's colour parser knows has the same value.
    for (const TNamedColor& N : Names) {
        // Names the platform parser does not know are skipped rather than failed.
        if (!QColor::isValidColorName(QLatin1String(N.Name)))
            continue;
        const QColor Q = QColor::fromString(QLatin1String(N.Name));
        EXPECT_EQ(NamedColorValue(N), RGB(Byte(Q.red()), Byte(Q.green()), Byte(Q.blue()))) << N.Name;
    }
}

// ---------------------------------------------------------------- the picker

TEST_F(ColorPickerTest, SelectedColourFindsItsEntryAndPaintsItsBoxAndName)
{
    // Entry 9 of the 16 defaults is named Red and holds 0x0000FF.
    ASSERT_EQ(P->Colors()->Count(), 16);
    P->SetSelectedColor(TColor(0x0000FF));
    EXPECT_EQ(P->ItemIndex(), 9);
    EXPECT_EQ(P->SelectedColorText(), QStringLiteral("Red"));
    EXPECT_EQ(Selects, 1);
    const QImage Image = Grab(P);
    // The colour box is 14 pixels tall and centred in the edit one pixel down; it starts at x 5,
    // so its centre is (12, BoxTop + 7) and x 5 is its black border.
    const Integer BoxTop = (P->Height() - 14) / 2 + 1;
    EXPECT_EQ(Image.pixel(5 + 7, BoxTop + 7), Rgb(clRed));
    EXPECT_EQ(Image.pixel(5, BoxTop + 7), Rgb(clBlack));
    // Focused: the text on the highlight colour.
    const TRect TextArea(5 + 14 + 4, 1, P->Width() - 2 - P->DropDownButtonWidth(), P->Height() - 2);
    EXPECT_GT(CountPixels(Image, Rgb(clHighlight), TextArea), 10);
    // Focusing a second picker takes the focus from P, so the highlight behind the text must go.
    MakeDropDown<TExColorPickerDropDown>(20, 60)->SetFocus();
    ASSERT_FALSE(P->Focused());
    const QImage Unfocused = Grab(P);
    EXPECT_EQ(CountPixels(Unfocused, Rgb(clHighlight), TextArea), 0);
    EXPECT_EQ(Unfocused.pixel(5 + 7, BoxTop + 7), Rgb(clRed));
}

TEST_F(ColorPickerTest, ColourOfNoEntryShowsItsValueText)
{
    P->SetSelectedColor(TColor(0x00123456));
    EXPECT_EQ(P->ItemIndex(), -1);
    // Before any value form is set a colour of no entry shows no text.
    EXPECT_TRUE(P->SelectedColorText().isEmpty());
    P->SetColorValueText(cvtHTML);
    EXPECT_EQ(P->SelectedColorText(), QStringLiteral("#563412"));
    P->SetColorValueText(cvtHex);
    EXPECT_EQ(P->SelectedColorText(), QStringLiteral("123456"));
    P->SetColorValueText(cvtRGB);
    EXPECT_EQ(P->SelectedColorText(), QStringLiteral("Red:86,Green:52,Blue:18"));
    // Outside list style an entry's colour shows its value text too.
    P->SetSelectedColor(TColor(0x00FFFF00));
    P->SetColorValueText(cvtWebName);
    EXPECT_EQ(P->SelectedColorText(), QStringLiteral("Aqua"));
    P->SetColorSelectionStyle(csDiscrete);
    EXPECT_EQ(P->SelectedColorText(), QStringLiteral("aqua"));
    P->SetSelectedColor(clNone);
    EXPECT_EQ(P->ItemIndex(), -1);
}

TEST_F(ColorPickerTest, ItemIndexRaisesOnSelectAlwaysAndIgnoresIndexesBeyondTheColours)
{
    // Setting the same index again still raises OnSelect.
    P->SetItemIndex(3);
    P->SetItemIndex(3);
    EXPECT_EQ(Selects, 2);
    EXPECT_EQ(P->SelectedColor(), TColor(0x008080));
    // Index 16 is one past the last of the 16 colours, so it is ignored without an OnSelect.
    P->SetItemIndex(16);
    EXPECT_EQ(P->ItemIndex(), 3);
    EXPECT_EQ(Selects, 2);
    // Clearing the index to -1 keeps the last selected colour.
    P->SetItemIndex(-1);
    EXPECT_EQ(P->ItemIndex(), -1);
    EXPECT_EQ(P->SelectedColor(), TColor(0x008080));
}

// From no choice the first Down goes to entry 0; Down at 15 and Up at 0 stay put, and Left and
// Right do not move the choice.
TEST_F(ColorPickerTest, KeysOfTheClosedEditStepThroughTheColours)
{
    struct {
        Qt::Key Key;
        Integer Index;
    } const Steps[] = {{Qt::Key_Down, 0},  {Qt::Key_Down, 1},  {Qt::Key_End, 15},
                       {Qt::Key_Down, 15}, {Qt::Key_Up, 14},   {Qt::Key_Home, 0},
                       {Qt::Key_Up, 0},    {Qt::Key_Left, 0},  {Qt::Key_Right, 0}};
    for (const auto& S : Steps) {
        Press(P, S.Key);
        EXPECT_EQ(P->ItemIndex(), S.Index) << S.Key;
    }
    const int Before = Selects;
    Press(P, Qt::Key_Return);
    EXPECT_EQ(Selects, Before + 1);
    EXPECT_FALSE(P->DroppedDown());
    // Escape on the closed edit keeps the choice, also after an opening.
    Press(P, Qt::Key_F4);
    Press(P, Qt::Key_Return);
    Press(P, Qt::Key_Down);
    Press(P, Qt::Key_Escape);
    EXPECT_EQ(P->ItemIndex(), 1);
}

TEST_F(ColorPickerTest, TypeAheadSearchesForTheLettersUntilTheTimerFires)
{
    Open();
    QWidget* Popup = P->DropDownForm()->Handle();
    // The first letter selects the first entry it matches and starts the 500 ms timer that clears
    // the search.
    QTest::keyClick(Popup, Qt::Key_B);
    EXPECT_EQ(P->ItemIndex(), 0);
    EXPECT_TRUE(P->KeyTimer()->Enabled());
    EXPECT_EQ(P->KeyTimer()->Interval(), 500u);
    QTest::keyClick(Popup, Qt::Key_L);
    QTest::keyClick(Popup, Qt::Key_U);
    EXPECT_EQ(P->CurSearch(), QStringLiteral("BLU"));
    EXPECT_EQ(P->ItemIndex(), 12);
    EXPECT_TRUE(P->DroppedDown());
    // Calling the handler directly stands for the timer firing: it stops the timer and empties the
    // search, so the next letter begins a new one.
    P->KeyTimer()->OnTimer(P->KeyTimer());
    EXPECT_FALSE(P->KeyTimer()->Enabled());
    EXPECT_TRUE(P->CurSearch().isEmpty());
    QTest::keyClick(Popup, Qt::Key_T);
    EXPECT_EQ(P->ItemIndex(), 6);
}

TEST_F(ColorPickerTest, TheTimerClearsTheSearchHalfASecondAfterTheFirstLetter)
{
    // F4, which opens the pop-up, and Shift are no letters of the search.
    Open();
    QTest::keyClick(P->DropDownForm()->Handle(), Qt::Key_Shift);
    QTest::keyClick(P->DropDownForm()->Handle(), Qt::Key_S);
    EXPECT_EQ(P->CurSearch(), QStringLiteral("S"));
    EXPECT_EQ(P->ItemIndex(), 8);
    // 700 ms is longer than the 500 ms interval, so the timer has fired by then.
    QTest::qWait(700);
    EXPECT_TRUE(P->CurSearch().isEmpty());
}

TEST_F(ColorPickerTest, EscapeInTheOpenListRestoresTheEntryChosenBefore)
{
    // Two Downs from entry 3 reach 5 while the list stays open; Escape then brings back 3 and its
    // colour.
    P->SetItemIndex(3);
    PressInPopup(Qt::Key_Down);
    PressInPopup(Qt::Key_Down);
    EXPECT_EQ(P->ItemIndex(), 5);
    EXPECT_TRUE(P->DroppedDown());
    PressInPopup(Qt::Key_Escape);
    EXPECT_FALSE(P->DroppedDown());
    EXPECT_EQ(P->ItemIndex(), 3);
    EXPECT_EQ(P->SelectedColor(), TColor(0x008080));
    // A colour of no entry comes back with it, not the entry moved to.
    P->SetSelectedColor(TColor(0x123456));
    PressInPopup(Qt::Key_Down);
    EXPECT_EQ(P->ItemIndex(), 0);
    PressInPopup(Qt::Key_Escape);
    EXPECT_EQ(P->ItemIndex(), -1);
    EXPECT_EQ(P->SelectedColor(), TColor(0x123456));
}

TEST_F(ColorPickerTest, EnterOnTheHotEntryAndAClickChooseAndClose)
{
    Open();
    TExCustomItemSelector* List = P->ItemSelector();
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->Items()->Count(), 16);
    // Two HotNext calls leave entry 1 hot, and Return chooses the hot entry.
    List->HotNext();
    List->HotNext();
    PressInPopup(Qt::Key_Return);
    EXPECT_FALSE(P->DroppedDown());
    EXPECT_EQ(P->ItemIndex(), 1);
    Open();
    TRect R;
    // The click lands 3 pixels inside entry 4's rectangle in the list panel.
    List->Panel()->GetItemRect(4, R);
    QTest::mouseClick(List->Panel()->Handle(), Qt::LeftButton, {}, QPoint(R.Left + 3, R.Top + 3));
    EXPECT_FALSE(P->DroppedDown());
    EXPECT_EQ(P->ItemIndex(), 4);
    EXPECT_EQ(P->SelectedColor(), TColor(0x800000));
}

TEST_F(ColorPickerTest, WheelMovesTheHotEntryWhileOpenAndTheChoiceWhileClosed)
{
    // Closed, the wheel steps the list as the last opening filled it.
    P->SetItemIndex(2);
    Open();
    PressInPopup(Qt::Key_Escape);
    // Turning down on the closed edit moves the choice from 2 to 3, and turning up moves it back.
    Wheel(P, true);
    EXPECT_EQ(P->ItemIndex(), 3);
    Wheel(P, false);
    EXPECT_EQ(P->ItemIndex(), 2);
    Open();
    // While open the wheel moves only the hot entry, here to 0, and the choice stays at 2.
    Wheel(P, true);
    EXPECT_EQ(P->ItemSelector()->ItemHot(), 0);
    EXPECT_EQ(P->ItemIndex(), 2);
    EXPECT_TRUE(P->DroppedDown());
}

TEST_F(ColorPickerTest, PopUpSizeOfTheListStyle)
{
    Open();
    TSize Panel;
    P->ItemSelector()->GetPanelSize(Panel);
    EXPECT_EQ(P->DropDownForm()->Height(), 200);
    // Sixteen entries overflow 200 pixels: the scroll bar widens the pop-up.
    ASSERT_GT(Panel.cy, 200);
    // The width is the panel's width plus the width of a vertical scroll bar.
    EXPECT_EQ(P->DropDownForm()->Width(), Panel.cx + GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(ColorPickerTest, PopUpSizesOfThePanelStyles)
{
    struct {
        TColorSelectionStyle Style;
        Integer Width, Height;
    } const Cases[] = {{csDiscrete, 167, 86}, {csColorCube, 184, 162}, {csSpectrum, 152, 176}};
    for (const auto& C : Cases) {
        auto* Q = MakeDropDown<TExColorPickerDropDown>(20, 60);
        Q->SetColorSelectionStyle(C.Style);
        Q->SetFocus();
        Press(Q, Qt::Key_F4);
        ASSERT_TRUE(Q->DroppedDown());
        EXPECT_EQ(Q->DropDownForm()->Width(), C.Width) << C.Style;
        EXPECT_EQ(Q->DropDownForm()->Height(), C.Height) << C.Style;
        EXPECT_FALSE(Q->DropDownForm()->Sizeable());
        Press(Q, Qt::Key_Escape);
    }
}

TEST_F(ColorPickerTest, DiscreteStyleChoosesABoxAndEscapeRestoresTheColour)
{
    P->SetColorSelectionStyle(csDiscrete);
    P->SetSelectedColor(TColor(0xFFFFFF));
    Open();
    TCustomColorSelector* S = P->ColorSelector();
    ASSERT_NE(S, nullptr);
    EXPECT_FALSE(P->ItemSelector()->Visible());
    // White is box 0, the first of the base row.
    EXPECT_EQ(S->ItemIndex(), 0);
    // While dropped down Down moves a row of ten, to box 10, and its colour is applied at once; as
    // no list entry holds 0xF2F2F2 the index is -1.
    PressInPopup(Qt::Key_Down);
    EXPECT_EQ(S->ItemIndex(), 10);
    EXPECT_EQ(P->SelectedColor(), TColor(0xF2F2F2));
    EXPECT_EQ(P->ItemIndex(), -1);
    EXPECT_TRUE(P->DroppedDown());
    PressInPopup(Qt::Key_Escape);
    EXPECT_EQ(P->SelectedColor(), TColor(0xFFFFFF));
    Open();
    const TRect Box = S->Items()->Items(5)->Rect();
    QTest::mouseClick(S->Handle(), Qt::LeftButton, {}, QPoint(Box.Left + 4, Box.Top + 4));
    EXPECT_FALSE(P->DroppedDown());
    EXPECT_EQ(P->SelectedColor(), TColor(0x4D50C0));
    // After the click on box 5, the wheel on the closed edit moves to the colour of the box after
    // it.
    Wheel(P, true);
    EXPECT_EQ(P->SelectedColor(), TColor(0x59BB9B));
}

TEST_F(ColorPickerTest, CubeAndSpectrumChooseTheClickedColourAndClose)
{
    P->SetColorSelectionStyle(csColorCube);
    Open();
    ASSERT_NE(P->ColorCubePanel(), nullptr);
    // Point (55, 20) is the centre of cube cell 1, which holds 0x663300.
    QTest::mouseClick(P->ColorCubePanel()->Handle(), Qt::LeftButton, {}, QPoint(55, 20));
    EXPECT_FALSE(P->DroppedDown());
    EXPECT_EQ(P->SelectedColor(), TColor(0x663300));
    EXPECT_EQ(P->ItemIndex(), -1);
    P->SetColorSelectionStyle(csSpectrum);
    Open();
    ASSERT_NE(P->SpectrumPanel(), nullptr);
    EXPECT_FALSE(P->ColorCubePanel()->Visible());
    // The spectrum panel takes over the colour chosen in the cube.
    EXPECT_EQ(P->SpectrumPanel()->SelectedColor(), TColor(0x663300));
    QWidget* Picture = P->SpectrumPanel()->SpectrumImage()->Handle();
    // The pointer is moved over the point before the click, as in the panel test, where a move
    // sets the hot colour.
    MoveMouse(Picture, QPoint(64, 63));
    QTest::mouseClick(Picture, Qt::LeftButton, {}, QPoint(64, 63));
    EXPECT_FALSE(P->DroppedDown());
    EXPECT_EQ(P->SelectedColor(), SpectrumColor(64, 63));
    // The wheel leaves these styles alone.
    Wheel(P, true);
    EXPECT_EQ(P->SelectedColor(), SpectrumColor(64, 63));
}

TEST_F(ColorPickerTest, StyleChangeMakesTheChooserOnceAndSizesThePopUp)
{
    // Setting the style makes the cube and sizes the pop-up at once, without opening it.
    P->SetColorSelectionStyle(csColorCube);
    TExColorCubePanel* Cube = P->ColorCubePanel();
    ASSERT_NE(Cube, nullptr);
    EXPECT_EQ(P->DropDownForm()->Width(), 184);
    P->SetColorSelectionStyle(csList);
    // Switching back reuses the cube made first, and no colour selector is made on the way.
    P->SetColorSelectionStyle(csColorCube);
    EXPECT_EQ(P->ColorCubePanel(), Cube);
    EXPECT_EQ(P->ColorSelector(), nullptr);
}

TEST_F(ColorPickerTest, OwnPaintingReplacesTheBoxAndText)
{
    P->SetSelectedColor(TColor(0x0000FF));
    TRect Given;
    P->OnDrawSelectedColor = [&](TObject* Sender, TCanvas* Canvas, const TRect& R) {
        EXPECT_EQ(Sender, P);
        Given = R;
        Canvas->Brush()->SetColor(clLime);
        Canvas->FillRect(R);
    };
    const QImage Image = Grab(P);
    // The handler gets the edit's inner rectangle: one pixel inside the edge and ending before the
    // drop-down button.
    EXPECT_EQ(Given, TRect(1, 1, P->Width() - 2 - P->DropDownButtonWidth(), P->Height() - 2));
    // No red pixels in that rectangle means the box and text of the red entry were not painted.
    EXPECT_EQ(CountPixels(Image, Rgb(clRed), Given), 0);
    EXPECT_EQ(Image.pixel(10, 10), Rgb(clLime));
}

} // namespace color_picker_test
