// The item selector: layout, selection, lookup, painting and mouse.
#include "grid/dropdown/ExItemSelector.h"

#include "DropDownFixture.h"

#include <optional>

namespace {

// Colours in TColor byte order, red in the low byte and blue in the high one, which is the order
// Rgb below unpacks.
constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Green = 0x00FF00;

// Each test gets a 400 by 300 form with one item selector S at 10,10, sized 360 by 260. The cells
// the tests check live on S's panel, which P returns.
class ItemSelectorTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        DropDownFixture::SetUp();
        // The sizes are set after the base SetUp has built the form, so the client size is also
        // applied to the form directly.
        FormWidth = 400;
        FormHeight = 300;
        Form->SetClientWidth(FormWidth);
        Form->SetClientHeight(FormHeight);
        S = Make<TExCustomItemSelector>(10, 10);
        S->SetBounds(10, 10, 360, 260);
    }
    TCustomItemSelector* P() const { return S->Panel(); }
    // Adds Count captions "Item 0", "Item 1" and so on, then lays the panel out again. With a Cell
    // size, the OnItemSize handler forces every cell to that size, so positions follow from plain
    // arithmetic. std::nullopt installs no handler and leaves the built-in measure in charge.
    void AddItems(int Count, std::optional<TSize> Cell = TSize{40, 20})
    {
        if (Cell)
            S->OnItemSize = [Cell](TObject*, TSize& Size) { Size = *Cell; };
        for (int I = 0; I < Count; ++I)
            S->Items()->Add()->SetCaption(QStringLiteral("Item %1").arg(I));
        // Cell reads the rectangles of the last layout, so without this rebuild the new items
        // would have no place yet.
        S->UpdateSelectorPanel();
    }
    TRect Cell(int I) const
    {
        TRect R;
        P()->GetItemRect(I, R);
        return R;
    }
    QImage GrabPanel() { return P()->Handle()->grab().toImage(); }
    // Unpacks a TColor into the QRgb that grabbed images hold, so pixels compare directly with
    // Red, Blue or Green.
    static QRgb Rgb(TColor C) { return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
    // The bounding box of the pixels of colour C inside R.
    static TRect BoxOf(const QImage& Image, QRgb C, const TRect& R)
    {
        // The box starts inverted, with left and top at R's bottom right and right and bottom at
        // -1, so the first match sets every side. With no match it stays inverted and its width is
        // negative.
        TRect Box(R.Right, R.Bottom, -1, -1);
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X)
                if (Image.pixel(X, Y) == C) {
                    Box.Left = std::min(Box.Left, X);
                    Box.Top = std::min(Box.Top, Y);
                    Box.Right = std::max(Box.Right, X + 1);
                    Box.Bottom = std::max(Box.Bottom, Y + 1);
                }
        return Box;
    }
    // Plain solid colours for the hot and the selected cell.
    void PlainColours()
    {
        // A custom style with no borders and no second gradient colour fills a hot cell with solid
        // red and a selected one with solid blue, so a single pixel tells which colour a cell got.
        TItemAppearance* A = S->ItemAppearance();
        A->SetColorStyle(scCustom);
        A->SetBorderColorTop(clNone);
        A->SetBorderColor(clNone);
        A->SetColorHot(Red);
        A->SetColorHotTo(clNone);
        A->SetColorSelected(Blue);
        A->SetColorSelectedTo(clNone);
    }
    TExCustomItemSelector* S = nullptr;
};

} // namespace

TEST_F(ItemSelectorTest, SevenItemsInThreeColumnsMakeRowsOfThreeThreeAndOne)
{
    S->SetColumns(3);
    AddItems(7);
    const TRect Expected[] = {{2, 2, 42, 22},   {42, 2, 82, 22},   {82, 2, 122, 22}, {2, 22, 42, 42},
                              {42, 22, 82, 42}, {82, 22, 122, 42}, {2, 42, 42, 62}};
    for (int I = 0; I < 7; ++I)
        EXPECT_EQ(Cell(I), Expected[I]) << I;
    TSize Size;
    S->GetPanelSize(Size);
    EXPECT_EQ(Size.cx, 2 + 3 * 40 + 2);
    EXPECT_EQ(Size.cy, 2 + 3 * 20 + 2);
}

// With the items cleared, the panel falls back to 100 by 50 instead of shrinking to its margins.
TEST_F(ItemSelectorTest, NoItemsGiveAHundredByFifty)
{
    AddItems(3);
    S->Items()->Clear();
    S->UpdateSelectorPanel();
    TSize Size;
    S->GetPanelSize(Size);
    EXPECT_EQ(Size.cx, 100);
    EXPECT_EQ(Size.cy, 50);
}

TEST_F(ItemSelectorTest, ColumnsBelowOneAreIgnored)
{
    S->SetColumns(2);
    // Neither 0 nor -3 replaces the 2 set before.
    for (int Bad : {0, -3}) {
        S->SetColumns(Bad);
        EXPECT_EQ(S->Columns(), 2);
    }
}

TEST_F(ItemSelectorTest, BuiltInMeasureOfColourBoxesAndCaptions)
{
    S->SetSelectorType(stColor);
    S->Items()->Add();
    S->UpdateSelectorPanel();
    // Box only: 2 x offset 4 + box 14 either way.
    EXPECT_EQ(Cell(0).Width(), 22);
    EXPECT_EQ(Cell(0).Height(), 22);
    // No UpdateSelectorPanel follows, so the caption change by itself must lay the cell out again
    // for Cell to see the wider width.
    S->Items()->GetItem(0)->SetCaption(QStringLiteral("Wide caption"));
    const TRect WithCaption = Cell(0);
    // The caption beside the box adds its text width plus gaps to the 22.
    EXPECT_GT(WithCaption.Width(), 22 + 4 + 4);
    // Stacking the caption above the box trades width for height compared with the previous
    // layout.
    S->SetItemLayout(ilCaptionTop);
    S->UpdateSelectorPanel();
    EXPECT_LT(Cell(0).Width(), WithCaption.Width());
    EXPECT_GT(Cell(0).Height(), WithCaption.Height());
}

// From no selection, both SelectNext and SelectPrevious land on 0, and at either end they stay
// put.
TEST_F(ItemSelectorTest, SelectNextAndPreviousStartAtZeroAndStopAtTheEndsAndBeforeDisabled)
{
    AddItems(3);
    S->SelectNext();
    EXPECT_EQ(S->ItemIndex(), 0);
    S->SetItemIndex(-1);
    S->SelectPrevious();
    EXPECT_EQ(S->ItemIndex(), 0);
    S->SelectPrevious();
    EXPECT_EQ(S->ItemIndex(), 0);
    S->SelectLast();
    S->SelectNext();
    EXPECT_EQ(S->ItemIndex(), 2);
    // With item 1 disabled, SelectNext from 0 stops rather than jumping over it to 2.
    // SetItemIndex(1) is refused, leaving 0.
    S->Items()->GetItem(1)->SetEnabled(false);
    S->SelectFirst();
    S->SelectNext();
    EXPECT_EQ(S->ItemIndex(), 0);
    S->SetItemIndex(1);
    EXPECT_EQ(S->ItemIndex(), 0);
    // The hot item follows the same rule and stops at 0, before the disabled item.
    S->HotNext();
    EXPECT_EQ(S->ItemHot(), 0);
    S->HotNext();
    EXPECT_EQ(S->ItemHot(), 0);
}

TEST_F(ItemSelectorTest, LookupMatchesThePlainUpperCasedCaptionStart)
{
    // No items and no OnItemSize handler, so the two captions below are measured by the built-in
    // code.
    AddItems(0, std::nullopt);
    S->Items()->Add()->SetCaption(QStringLiteral("xyz"));
    S->Items()->Add()->SetCaption(QStringLiteral("  <b>abc</b>"));
    S->UpdateSelectorPanel();
    // Lower-case "ab" fails although the caption's text starts with "abc". The caption, taken
    // without its leading spaces and markup, is upper-cased before comparing, while the search
    // text is compared as given.
    EXPECT_FALSE(S->LookupItem(QStringLiteral("ab")));
    EXPECT_EQ(S->ItemIndex(), -1);
    // An empty search text matches nothing rather than every caption.
    EXPECT_FALSE(S->LookupItem(QString()));
    EXPECT_TRUE(S->LookupItem(QStringLiteral("AB")));
    EXPECT_EQ(S->ItemIndex(), 1);
}

TEST_F(ItemSelectorTest, SettingTheSameIndexFiresOnItemSelectAgain)
{
    AddItems(3);
    std::vector<TObject*> Senders;
    // Collects the sender of each event.
    S->OnItemSelect = [&](TObject* Sender) { Senders.push_back(Sender); };
    S->SetItemIndex(1);
    S->SetItemIndex(1);
    S->SetItemIndex(-1);
    // Two calls with 1 fire twice, while -1 fires none.
    ASSERT_EQ(Senders.size(), 2u);
    EXPECT_EQ(Senders[0], S);
    // An index a program sets outside the items is stored, never read.
    S->SetItemIndex(9);
    EXPECT_EQ(S->ItemIndex(), 9);
    // Painting and lookup must still run with index 9 stored: the grab gives an image, and a
    // lookup finds no item.
    ShowForm();
    EXPECT_FALSE(GrabPanel().isNull());
    EXPECT_FALSE(S->LookupItem(QStringLiteral("NOTHING")));
}

TEST_F(ItemSelectorTest, AHotSelectedCellUsesTheSelectedColoursAndText)
{
    AddItems(2, TSize{80, 30});
    // A large font gives the caption enough ink to find among the cell's pixels.
    S->Items()->GetItem(0)->SetCaption(QStringLiteral("<font size=\"14\">MMMM</font>"));
    PlainColours();
    S->ItemAppearance()->SetColorHotText(Red);
    S->ItemAppearance()->SetColorSelectedText(Green);
    ShowForm();
    // Hot first, then selected, then hot moved away and back, so the last change repaints cell 0
    // as both hot and selected.
    P()->SetItemHot(0);
    S->SetItemIndex(0);
    P()->SetItemHot(1);
    P()->SetItemHot(0);
    const QImage Image = GrabPanel();
    const TRect R = Cell(0);
    // Three pixels in from the bottom right corner lies inside the fill, clear of any edge or
    // text.
    EXPECT_EQ(Image.pixel(R.Right - 3, R.Bottom - 3), Rgb(Blue));
    bool GreenInk = false, RedInk = false;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X) {
            const QColor C(Image.pixel(X, Y));
            // Loose thresholds let antialiased text edges still count. Red ink would mean the hot
            // text colour was used.
            GreenInk |= C.green() > 120 && C.red() < 80;
            RedInk |= C.red() > 120 && C.green() < 80 && C.blue() < 80;
        }
    EXPECT_TRUE(GreenInk);
    EXPECT_FALSE(RedInk);
    // Only hot: the hot colour.
    const TRect R1 = Cell(1);
    P()->SetItemHot(1);
    EXPECT_EQ(GrabPanel().pixel(R1.Right - 3, R1.Bottom - 3), Rgb(Red));
}

TEST_F(ItemSelectorTest, BorderColorHotGivesThePlainLookInsteadOfTheFramedPreset)
{
    AddItems(1, TSize{60, 24});
    ShowForm();
    P()->SetItemHot(0);
    const TRect R = Cell(0);
    // The point 1,1 lies outside every cell, since the cells start at 2, so it shows the panel's
    // own colour.
    const QRgb PanelColour = GrabPanel().pixel(1, 1);
    // The framed look leaves the panel colour in the outermost corner.
    EXPECT_EQ(GrabPanel().pixel(R.Left, R.Top), PanelColour);
    S->ItemAppearance()->SetBorderColorHot(Red);
    // Invalidate repaints the hot cell so the next grab shows the new border.
    P()->Invalidate();
    const QImage Plain = GrabPanel();
    EXPECT_EQ(Plain.pixel(R.Left, R.Top), Rgb(Red));
    EXPECT_EQ(Plain.pixel(R.Left + R.Width() / 2, R.Top), Rgb(Red));
}

TEST_F(ItemSelectorTest, MovingOverADisabledItemClearsTheHotItemButShowsItsHint)
{
    AddItems(2);
    S->Items()->GetItem(0)->SetHint(QStringLiteral("first"));
    S->Items()->GetItem(1)->SetHint(QStringLiteral("second"));
    S->Items()->GetItem(1)->SetEnabled(false);
    ShowForm();
    const TRect R0 = Cell(0), R1 = Cell(1);
    // Moves are sent to the panel's widget, 5 pixels inside each cell.
    QTest::mouseMove(P()->Handle(), QPoint(R0.Left + 5, R0.Top + 5));
    EXPECT_EQ(S->ItemHot(), 0);
    EXPECT_EQ(P()->Hint(), QStringLiteral("first"));
    QTest::mouseMove(P()->Handle(), QPoint(R1.Left + 5, R1.Top + 5));
    // Over the disabled item no cell is hot, yet the panel's hint is still that item's.
    EXPECT_EQ(S->ItemHot(), -1);
    EXPECT_EQ(P()->Hint(), QStringLiteral("second"));
    // A click on the disabled item leaves the selection at -1, while a click on item 0 selects it.
    QTest::mouseClick(P()->Handle(), Qt::LeftButton, {}, QPoint(R1.Left + 5, R1.Top + 5));
    EXPECT_EQ(S->ItemIndex(), -1);
    QTest::mouseClick(P()->Handle(), Qt::LeftButton, {}, QPoint(R0.Left + 5, R0.Top + 5));
    EXPECT_EQ(S->ItemIndex(), 0);
}

TEST_F(ItemSelectorTest, ScrollItemInViewOnlyWithTheVerticalBar)
{
    AddItems(30);
    ShowForm();
    // The assert checks that at 650 high all 30 cells fit without a bar, so ScrollItemInView
    // leaves the position at 0.
    Form->SetClientHeight(700);
    S->SetBounds(10, 10, 200, 650);
    ASSERT_FALSE(S->VertScrollBar()->IsScrollBarVisible());
    S->ScrollItemInView(29);
    EXPECT_EQ(S->VertScrollBar()->Position(), 0);
    // At 100 pixels high the cells no longer fit, and the bar appears.
    S->SetBounds(10, 10, 200, 100);
    ASSERT_TRUE(S->VertScrollBar()->IsScrollBarVisible());
    // SetItemIndex scrolls the chosen cell into view by itself.
    S->SetItemIndex(29);
    const TRect R = Cell(29);
    const Integer Position = S->VertScrollBar()->Position();
    EXPECT_GT(Position, 0);
    // The panel's top plus the cell's bottom, less the scroll position, is where the cell ends in
    // S's client area. That point must not pass the client's height.
    EXPECT_LE(P()->Top() + R.Bottom - Position, S->ClientHeight());
    // Back up: the cell's top comes to the client's top.
    S->SetItemIndex(0);
    EXPECT_EQ(S->VertScrollBar()->Position(), Cell(0).Top);
}

TEST_F(ItemSelectorTest, VisibleItemCountIsZeroBeforeLayoutAndRowsTimesColumnsAfter)
{
    S->Items()->Add();
    S->Items()->Add();
    // Before any UpdateSelectorPanel there is no layout, so the count is 0 even with two items.
    EXPECT_EQ(S->GetVisibleItemCount(), 0);
    S->SetColumns(2);
    AddItems(0);
    S->SetBounds(10, 10, 200, 65);
    // 65 / 20 gives 3 whole rows, and 3 rows times 2 columns makes 6.
    EXPECT_EQ(S->GetVisibleItemCount(), 65 / 20 * 2);
}

TEST_F(ItemSelectorTest, OnDrawItemRunsAfterTheBackgroundIsPainted)
{
    AddItems(2);
    PlainColours();
    std::vector<Integer> Drawn;
    // The handler draws nothing, so whatever the cell shows was painted before it ran.
    S->OnDrawItem = [&](TObject* Sender, TCanvas*, const TRect&, Integer Index) {
        // The sender is the panel, unlike OnItemSelect, which passes S.
        EXPECT_EQ(Sender, P());
        Drawn.push_back(Index);
    };
    ShowForm();
    S->SetItemIndex(1);
    const QImage Image = GrabPanel();
    const TRect R = Cell(1);
    // The centre of the selected cell keeps the solid blue background.
    EXPECT_EQ(Image.pixel(R.Left + R.Width() / 2, R.Top + R.Height() / 2), Rgb(Blue));
    EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), 1), Drawn.end());
}

TEST_F(ItemSelectorTest, TheFourCaptionLayoutsPlaceCaptionAndBox)
{
    S->SetSelectorType(stColor);
    S->Items()->Add()->SetCaption(QStringLiteral("<font size=\"12\">WWW</font>"));
    S->Items()->GetItem(0)->SetColor(Red);
    ShowForm();
    struct TCase {
        TItemLayout Layout;
        // Where the box lies against the content's left and top (-1: not
        // at it), and whether it is centred across.
        bool AtLeft, AtTop, CentredAcross;
    };
    // For each layout the test checks whether the box's fill starts at the content's left, at the
    // centre across, or elsewhere, and whether its top is at the content's top.
    for (const TCase& C : {TCase{ilCaptionRight, true, true, false}, TCase{ilCaptionLeft, false, true, false},
                           TCase{ilCaptionBottom, false, true, true}, TCase{ilCaptionTop, false, false, true}}) {
        S->SetItemLayout(C.Layout);
        S->UpdateSelectorPanel();
        const TRect R = Cell(0);
        const TRect Box = BoxOf(GrabPanel(), Rgb(Red), R);
        // The red fill is the 14-pixel box less its 1-pixel black frame on each side, so 12
        // pixels.
        ASSERT_EQ(Box.Width(), 14 - 2) << int(C.Layout);
        // The box's inside (its frame is black) at content left + 1.
        EXPECT_EQ(Box.Left == R.Left + 4 + 1, C.AtLeft) << int(C.Layout);
        EXPECT_EQ(Box.Top == R.Top + 4 + 1, C.AtTop) << int(C.Layout);
        // Content starts 4 in and is the cell width less 8. Centring the 14-pixel box in it and
        // adding 1 for the frame gives the fill's left. For a cell 60 wide: 4 + (60 - 8 - 14) / 2
        // + 1 = 24 from the cell's left.
        const Integer Centre = R.Left + 4 + (R.Width() - 8 - 14) / 2 + 1;
        EXPECT_EQ(Box.Left == Centre, C.CentredAcross) << int(C.Layout);
        if (C.Layout == ilCaptionLeft) {
            // Caption left puts the box in the right half of the cell, and caption top puts it in
            // the bottom half.
            EXPECT_GT(Box.Left, R.Left + R.Width() / 2);
        }
        if (C.Layout == ilCaptionTop) {
            EXPECT_GT(Box.Top, R.Top + R.Height() / 2);
        }
    }
}

TEST_F(ItemSelectorTest, APanelNeedsAnItemSelectorAsOwner)
{
    try {
        // A panel whose owner is the form rather than an item selector throws on construction.
        // Reaching FAIL means nothing was thrown.
        TCustomItemSelector Panel(Form.get());
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Invalid parent"));
    }
}

TEST_F(ItemSelectorTest, AppearancePresetsAndAssignOrder)
{
    // Two appearances without an owner, so presets and Assign are tested on their own.
    TItemAppearance A(nullptr), B(nullptr);
    EXPECT_EQ(A.ColorStyle(), scOffice2007);
    EXPECT_EQ(A.ColorHot(), TColor(0xD7FFFD));
    // Applying scWindows7 replaces the preset's colours, setting the hot mirror colour to clNone
    // among them.
    A.SetColorStyle(scWindows7);
    EXPECT_EQ(A.ColorMirrorHot(), clNone);
    EXPECT_EQ(A.BorderColor(), TColor(0xCEA27D));
    // The source's preset differs from B's: its colours win over the copied ones.
    A.SetColorHot(Red);
    B.Assign(&A);
    EXPECT_EQ(B.ColorStyle(), scWindows7);
    // B's hot colour is therefore the Windows 7 preset's, not A's red.
    EXPECT_EQ(B.ColorHot(), TColor(0xFCEBDC));
    // The same preset: the copied colour stays.
    B.SetColorHot(Green);
    A.Assign(&B);
    EXPECT_EQ(A.ColorHot(), Green);
    // Switching to scCustom applies no preset colours, so Green stays.
    A.SetColorStyle(scCustom);
    EXPECT_EQ(A.ColorHot(), Green);
}
