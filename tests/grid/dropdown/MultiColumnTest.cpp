// The multi-column drop-down: the chosen item and its steps, sizing and
// fitting of the pop-up, choosing in the list, completion in the edit, the
// presets and the drawing of the list's cells.
#include "grid/dropdown/ExMultiColumnDropDown.h"

#include "DropDownFixture.h"

#include "rtl/ImgList.h"

#include <QWheelEvent>

#include <array>
#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace multi_column_test {

using namespace exmulticolumn;

namespace {

// Each test gets a shown 700 by 400 form holding one multi-column drop-down M. Open focuses it and
// drops it down. The list in the pop-up is the grid from Grid(); its row 0 is the header, so item
// n is grid row n + 1.
class MultiColumnTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        // The sizes are set before the base SetUp runs, unlike the item selector tests, which
        // resize the form after it.
        FormWidth = 700;
        FormHeight = 400;
        DropDownFixture::SetUp();
        ShowForm();
        M = MakeDropDown<TExMultiColumnDropDown>();
    }
    void AddColumns(std::initializer_list<Integer> Widths)
    {
        for (Integer W : Widths)
            M->Columns()->Add()->SetWidth(W);
    }
    // Adds one string per text to the new item's Text list. An item with fewer texts than columns
    // has no string in the later columns, which some tests use on purpose. ImageIndex -1 leaves
    // the item without an image.
    void AddItem(std::initializer_list<const char*> Texts, Integer ImageIndex = -1)
    {
        TDropDownItem* Item = M->Items()->Add();
        for (const char* S : Texts)
            Item->Text()->Add(QString::fromUtf8(S));
        Item->SetImageIndex(ImageIndex);
    }
    void AddNumberedItems(Integer Count)
    {
        // Each item gets a single string: "Item 0", "Item 1" and so on.
        for (Integer I = 0; I < Count; ++I)
            M->Items()->Add()->Text()->Add(QStringLiteral("Item %1").arg(I));
    }
    // Fruit in the lookup column 0, a number in column 1.
    void Fruit()
    {
        AddColumns({80, 60});
        AddItem({"Apple", "1"});
        AddItem({"Banana", "2"});
        AddItem({"Berry", "3"});
        AddItem({"Cherry", "4"});
        AddItem({"Xigua", "5"});
        // Completion in the edit uses the lookup list built at the last EndUpdate, so the edit
        // only finds the five fruits after this call.
        M->EndUpdate();
    }
    void Open()
    {
        M->SetFocus();
        M->ShowDropDown();
        // Stops the test at once if the pop-up did not open, so later steps never run against a
        // closed list.
        ASSERT_TRUE(M->DroppedDown());
    }
    TExColGrid* Grid() const { return M->ExColGrid(); }
    // A client point of the list in the middle of data row Row.
    QPoint RowPoint(Integer Row) const
    {
        const TRect R = Grid()->CellRect(0, Row);
        return {R.Left + 5, (R.Top + R.Bottom) / 2};
    }
    void Wheel(Integer Delta)
    {
        // The event goes straight to the list's client widget at 5,40. A delta of -120 moves the
        // highlight one row down, as the wheel test shows.
        const QPoint At(5, 40);
        QWidget* W = Grid()->ClientWidget();
        QWheelEvent E(At, W->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(W, &E);
    }
    // The list as the screen shows it, in the list's client coordinates.
    QImage GrabList() const { return Grid()->ClientWidget()->grab().toImage(); }
    // Packs the pixel back into TColor order, red in the low byte, so grabbed colours compare with
    // TColor constants and GetRValue and GetGValue read them.
    static TColor Pixel(const QImage& I, Integer X, Integer Y)
    {
        const QRgb P = I.pixel(X, Y);
        return TColor(qRed(P) | (qGreen(P) << 8) | (qBlue(P) << 16));
    }

    TExMultiColumnDropDown* M = nullptr;
};

// Records LineColor each time a selection preset is applied.
class RecordingDropDown : public TExMultiColumnDropDown {
public:
    using TExMultiColumnDropDown::TExMultiColumnDropDown;
    // Each call records the line colour in force just before the preset changes it.
    void SetSelectionColorStyle(TSelectionColorStyle Value) override
    {
        LineColorsBefore.push_back(LineColor());
        TExMultiColumnDropDown::SetSelectionColorStyle(Value);
    }
    std::vector<TColor> LineColorsBefore;
};

} // namespace

TEST_F(MultiColumnTest, ConstructionDefaults)
{
    // These are the values right after construction. The two line colours match the scOffice2007
    // values checked in SelectionPresets.
    EXPECT_EQ(M->ItemIndex(), -1);
    EXPECT_EQ(M->LookupColumn(), 0);
    EXPECT_TRUE(M->DropDownAutoWidth());
    EXPECT_TRUE(M->ColumnSizeWithDropDown());
    EXPECT_FALSE(M->ColumnSizing());
    EXPECT_EQ(M->DropDownRowHeight(), 22);
    EXPECT_EQ(M->HeaderHeight(), 25);
    EXPECT_EQ(M->HeaderColor(), clWhite);
    EXPECT_EQ(M->HeaderColorTo(), TColor(0x808080));
    EXPECT_EQ(M->LineColor(), TColor(0xF1EDEB));
    EXPECT_EQ(M->FixedLineColor(), TColor(0xD1BBA4));
    EXPECT_EQ(M->SelectionTextColor(), clBlack);
    EXPECT_EQ(M->DropDownHeight(), 200);
    EXPECT_EQ(M->DropDownColor(), clWhite);
    EXPECT_TRUE(M->MatchStart());
    EXPECT_FALSE(M->MatchCase());
    ASSERT_NE(Grid(), nullptr);
    // The list sits in the pop-up form, and its default drawing is off, so the drop-down draws the
    // cells, as CellDrawing checks.
    EXPECT_EQ(Grid()->Parent(), M->DropDownForm());
    EXPECT_FALSE(Grid()->DefaultDrawing());

    // The last record shows 0xC0C0C0 in place when the preset ran, and the preset then sets
    // 0xF1EDEB.
    auto* R = NewObject<RecordingDropDown>(Form.get());
    ASSERT_FALSE(R->LineColorsBefore.empty());
    // The control's own defaults come before its preset.
    EXPECT_EQ(R->LineColorsBefore.back(), TColor(0xC0C0C0));
    EXPECT_EQ(R->LineColor(), TColor(0xF1EDEB));
}

TEST_F(MultiColumnTest, RowHeightBelowOneIsStoredAsOne)
{
    // Zero and negative row heights both clamp to 1.
    M->SetDropDownRowHeight(0);
    EXPECT_EQ(M->DropDownRowHeight(), 1);
    M->SetDropDownRowHeight(-5);
    EXPECT_EQ(M->DropDownRowHeight(), 1);
    Integer H = 100;
    // With rows 1 pixel high, any height holds whole rows, so 100 stays: 25 + (100 - 27) * 1 + 2 =
    // 100.
    M->AdjustDropDownHeight(H);
    EXPECT_EQ(H, 100);
}

TEST_F(MultiColumnTest, ItemIndexSetsTheLookupText)
{
    Fruit();
    // A sixth item with no strings at all.
    AddItem({});
    M->SetItemIndex(1);
    EXPECT_EQ(M->Text(), QStringLiteral("Banana"));
    // An index equal to Count is past the end and is ignored, keeping item 1 and its text.
    M->SetItemIndex(M->Items()->Count());
    EXPECT_EQ(M->ItemIndex(), 1);
    EXPECT_EQ(M->Text(), QStringLiteral("Banana"));
    M->SetItemIndex(-1);
    EXPECT_EQ(M->ItemIndex(), -1);
    EXPECT_EQ(M->Text(), QString());
    // An item without a string in the lookup column gives an empty text.
    M->SetItemIndex(5);
    EXPECT_EQ(M->ItemIndex(), 5);
    EXPECT_EQ(M->Text(), QString());
    // With lookup column 1, the text comes from the second string, "4" for item 3. With -1 no
    // column is used, so the text is empty.
    M->SetLookupColumn(1);
    M->SetItemIndex(3);
    EXPECT_EQ(M->Text(), QStringLiteral("4"));
    M->SetLookupColumn(-1);
    M->SetItemIndex(2);
    EXPECT_EQ(M->Text(), QString());
}

TEST_F(MultiColumnTest, FindingItemsByText)
{
    Fruit();
    AddItem({"Short"});
    // The match is exact and case-sensitive here, so "berry" finds nothing.
    EXPECT_EQ(M->GetItemIndex(QStringLiteral("Berry")), 2);
    EXPECT_EQ(M->GetItemIndex(QStringLiteral("berry")), -1);
    EXPECT_EQ(M->Items()->IndexInColumn(1, QStringLiteral("4")), 3);
    // The short item has no second string and never matches there.
    EXPECT_EQ(M->Items()->IndexInColumn(1, QString()), -1);
    // A column beyond every item's strings finds nothing.
    EXPECT_EQ(M->Items()->IndexInColumn(7, QStringLiteral("1")), -1);
}

TEST_F(MultiColumnTest, SteppingTheItemIndex)
{
    AddNumberedItems(100);
    struct Case {
        const char* Name;
        Integer From;
        void (*Step)(TExMultiColumnDropDown*);
        Integer Expected;
    };
    // Pages are 10 items: 15 steps to 5 and 20 to 30, while 7 and 95 clamp to 0 and 99. From no
    // item, every step lands on 0.
    const std::array<Case, 14> Cases = {{
        {"previous page from 15", 15, [](TExMultiColumnDropDown* D) { D->SelectPreviousPage(); }, 5},
        {"previous page from 7", 7, [](TExMultiColumnDropDown* D) { D->SelectPreviousPage(); }, 0},
        {"previous page from none", -1, [](TExMultiColumnDropDown* D) { D->SelectPreviousPage(); }, 0},
        {"next page from 95", 95, [](TExMultiColumnDropDown* D) { D->SelectNextPage(); }, 99},
        {"next page from 20", 20, [](TExMultiColumnDropDown* D) { D->SelectNextPage(); }, 30},
        {"next page from none", -1, [](TExMultiColumnDropDown* D) { D->SelectNextPage(); }, 0},
        {"next from none", -1, [](TExMultiColumnDropDown* D) { D->SelectNextItem(); }, 0},
        {"next at the end", 99, [](TExMultiColumnDropDown* D) { D->SelectNextItem(); }, 99},
        {"next from 4", 4, [](TExMultiColumnDropDown* D) { D->SelectNextItem(); }, 5},
        {"previous from none", -1, [](TExMultiColumnDropDown* D) { D->SelectPreviousItem(); }, 0},
        {"previous at 0", 0, [](TExMultiColumnDropDown* D) { D->SelectPreviousItem(); }, 0},
        {"previous from 4", 4, [](TExMultiColumnDropDown* D) { D->SelectPreviousItem(); }, 3},
        {"first", 50, [](TExMultiColumnDropDown* D) { D->SelectFirstItem(); }, 0},
        {"last", 50, [](TExMultiColumnDropDown* D) { D->SelectLastItem(); }, 99},
    }};
    // Each case sets its start index first, so no case depends on another.
    for (const Case& C : Cases) {
        M->SetItemIndex(C.From);
        C.Step(M);
        EXPECT_EQ(M->ItemIndex(), C.Expected) << C.Name;
    }
    // The last case leaves item 99, and the edit shows its text.
    EXPECT_EQ(M->Text(), QStringLiteral("Item 99"));
}

TEST_F(MultiColumnTest, KeysInTheClosedEditStepTheItem)
{
    Fruit();
    M->SetFocus();
    // Down from no item selects 0, the next Down selects 1, and Up goes back to 0.
    Press(M, Qt::Key_Down);
    EXPECT_EQ(M->ItemIndex(), 0);
    Press(M, Qt::Key_Down);
    EXPECT_EQ(M->Text(), QStringLiteral("Banana"));
    Press(M, Qt::Key_Up);
    EXPECT_EQ(M->ItemIndex(), 0);
    // A page of 10 from 0 clamps to the last of the five items, 4.
    Press(M, Qt::Key_PageDown);
    EXPECT_EQ(M->ItemIndex(), 4);
    // Home and End step only when the edit cannot be typed into.
    Press(M, Qt::Key_Home);
    EXPECT_EQ(M->ItemIndex(), 4);
    // With the editor disabled, Home and End select the first and last items.
    M->SetEditorEnabled(false);
    Press(M, Qt::Key_Home);
    EXPECT_EQ(M->ItemIndex(), 0);
    Press(M, Qt::Key_End);
    EXPECT_EQ(M->ItemIndex(), 4);
}

TEST_F(MultiColumnTest, PopupHeightHoldsWholeRows)
{
    Integer H = 200;
    M->AdjustDropDownHeight(H);
    // 200 less the 25-pixel header and 2 border pixels leaves 173. That holds 7 whole rows of 22
    // (154 pixels), so the height drops to 181.
    EXPECT_EQ(H, 25 + 7 * 22 + 2);
    M->DropDownHeader()->SetVisible(true);
    const Integer Bar = M->DropDownHeader()->Height();
    H = 200;
    M->AdjustDropDownHeight(H);
    // A visible header bar is subtracted first, then the rows are fitted into what remains.
    EXPECT_EQ(H, Bar + 25 + ((200 - Bar - 27) / 22) * 22 + 2);
}

TEST_F(MultiColumnTest, ColumnsFitThePopupWithTheCarry)
{
    struct Case {
        std::vector<Integer> Widths;
        Integer PopupWidth;
        std::vector<Integer> Expected;
    };
    const std::array<Case, 3> Cases = {{
        {{80, 80, 80}, 300, {100, 100, 100}},
        // 618 / 501 makes each 123.35: the carry passes 1 at the third.
        {{100, 100, 100, 100, 100}, 618, {123, 123, 124, 123, 123}},
        // A negative width counts as 0.
        {{-20, 99}, 200, {0, 198}},
    }};
    // Each case starts from fresh columns and one item, and closes the pop-up before the next
    // case.
    for (const Case& C : Cases) {
        M->Columns()->Clear();
        for (Integer W : C.Widths)
            M->Columns()->Add()->SetWidth(W);
        M->Items()->Clear();
        AddItem({"a", "b"});
        // With auto width off, the pop-up keeps the given width and the columns are spread to fill
        // it.
        M->SetDropDownAutoWidth(false);
        M->SetDropDownWidth(C.PopupWidth);
        Open();
        // Confirms the pop-up took the width before the column widths are compared.
        ASSERT_EQ(M->DropDownForm()->Width(), C.PopupWidth);
        for (std::size_t I = 0; I < C.Expected.size(); ++I)
            EXPECT_EQ(Grid()->ColWidths(Integer(I)), C.Expected[I]) << C.PopupWidth << " column " << I;
        M->HideDropDown(true);
    }
}

TEST_F(MultiColumnTest, AutomaticWidthFollowsTheList)
{
    AddColumns({60, 70});
    AddItem({"a", "b"});
    // Columns keep their own widths here, so the list's optimal width is their sum, 60 + 70 = 130,
    // and the pop-up adds one border on each side.
    M->SetColumnSizeWithDropDown(false);
    Open();
    EXPECT_EQ(Grid()->GetOptimalWidth(), 130);
    EXPECT_EQ(M->DropDownForm()->Width(), 130 + 2 * M->DropDownBorderWidth());
    M->HideDropDown(true);
    // Rows that do not all fit add a vertical scroll bar (on a drop-down
    // that has no size left by the user).
    M = MakeDropDown<TExMultiColumnDropDown>(20, 60);
    AddColumns({60, 70});
    AddNumberedItems(30);
    M->SetColumnSizeWithDropDown(false);
    Open();
    // The system's vertical scroll bar width is added to the same 130 and the two borders.
    EXPECT_EQ(M->DropDownForm()->Width(), 130 + GetSystemMetrics(SM_CXVSCROLL) + 2 * M->DropDownBorderWidth());
}

TEST_F(MultiColumnTest, AutomaticColumnWidthsAndWrappedRowHeights)
{
    // One 16 by 30 image becomes image 0, used by the image column and the rows.
    auto* Images = new TImageList(Form.get(), 16, 30);
    TBitmap Picture(16, 30);
    Images->Add(&Picture, nullptr);
    M->SetImages(Images);
    AddColumns({40, 50, 60});
    // Column 0 sizes to its widest text, column 1 shows images and sizes to them, and column 2
    // wraps its words.
    M->Columns()->Items(0)->SetAutoSize(true);
    M->Columns()->Items(1)->SetColumnType(ctImage);
    M->Columns()->Items(1)->SetAutoSize(true);
    M->Columns()->Items(2)->SetWordwrap(true);
    AddItem({"Wide text here", "", "short"}, 0);
    AddItem({"x", "img", "many words that wrap over several lines in sixty pixels"}, 0);
    // The third item has no image and empty strings.
    AddItem({"y", "", ""}, -1);
    M->SetColumnSizeWithDropDown(false);
    Open();
    // A 1 by 1 bitmap with column 0's font measures text the same way the list does, so expected
    // widths can be computed.
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(M->Columns()->Items(0)->Font());
    // The widest text of column 0 plus 6.
    const Integer TextWide = Measure.Canvas()->TextWidth(QStringLiteral("Wide text here")) + 6;
    EXPECT_EQ(Grid()->ColWidths(0), TextWide);
    // The list's copy of the column takes the width.
    EXPECT_EQ(Grid()->Columns()->Items(0)->Width(), TextWide);
    // M's own column keeps its 40; only the list's copy grows.
    EXPECT_EQ(M->Columns()->Items(0)->Width(), 40);
    // The image column: image + 4, and its text + 6 beside it.
    const Integer ImageAndText = 16 + 4 + Measure.Canvas()->TextWidth(QStringLiteral("img")) + 6;
    EXPECT_EQ(Grid()->ColWidths(1), ImageAndText);
    // Word-wrapped rows: at least 24, more for text over several lines.
    EXPECT_EQ(Grid()->RowHeights(1), 24);
    EXPECT_GT(Grid()->RowHeights(2), 2 * Measure.Canvas()->TextHeight(QStringLiteral("m")) + 6);
    EXPECT_EQ(Grid()->RowHeights(3), 24);
    EXPECT_EQ(Grid()->RowHeights(0), 25);
}

TEST_F(MultiColumnTest, TypingInTheOpenListSearchesTheLookupColumn)
{
    Fruit();
    Open();
    // Keys go to the list's widget, not to the edit.
    TWinControl* List = Grid();
    struct Step {
        char Key;
        const char* Entry;
        Integer Item;
    };
    // Each step gives the key, the lookup entry after it, and the item it selects.
    const std::array<Step, 6> Steps = {{
        {'b', "b", 1},
        {'e', "be", 2},
        // "bex" continues nothing, "x" starts Xigua.
        {'x', "x", 4},
        // Nothing starts with "q": the entry is cleared, the item stays.
        {'q', "", 4},
        {'C', "C", 3},
        {'h', "Ch", 3},
    }};
    for (const Step& S : Steps) {
        QTest::keyClick(List->Handle(), S.Key);
        EXPECT_EQ(M->LookupEntry(), QString::fromLatin1(S.Entry)) << S.Key;
        EXPECT_EQ(M->ItemIndex(), S.Item) << S.Key;
        // The grid's current row follows the item, one below it because of the header.
        EXPECT_EQ(Grid()->Row(), S.Item + 1) << S.Key;
    }
    // The typed part stays, the rest is selected.
    EXPECT_EQ(M->Text(), QStringLiteral("Cherry"));
    // The typed "Ch" stays unselected (start 2), and the 4 letters "erry" after it are selected.
    EXPECT_EQ(M->SelStart(), 2);
    EXPECT_EQ(M->SelLength(), 4);
    // With case-sensitive search, "Cha" matches nothing. "a" alone matches nothing either, since
    // "Apple" starts with a capital, so the entry is cleared.
    M->SetCaseSensitive(true);
    QTest::keyClick(List->Handle(), 'a');
    EXPECT_EQ(M->LookupEntry(), QString());
}

TEST_F(MultiColumnTest, AWheelStepMovesTheHighlightWithoutChoosing)
{
    Fruit();
    M->SetItemIndex(1);
    Open();
    // Item 1 shows in grid row 2.
    EXPECT_EQ(Grid()->Row(), 2);
    Wheel(-120);
    EXPECT_EQ(Grid()->Row(), 3);
    EXPECT_EQ(M->ItemIndex(), 1);
    // No confirmation is pending after a wheel step.
    EXPECT_FALSE(Grid()->ConfirmSelection());
    // Closing without a key or a click keeps the item.
    M->HideDropDown(false);
    EXPECT_EQ(M->ItemIndex(), 1);
    EXPECT_EQ(M->Text(), QStringLiteral("Banana"));
}

TEST_F(MultiColumnTest, EnterAClickAndEscapeClose)
{
    Fruit();
    Integer Selects = 0;
    // Counting OnSelect calls tells confirmed choices apart from mere highlights.
    M->OnSelect = [&](TObject*) { ++Selects; };
    M->SetItemIndex(0);
    Open();
    // A key in the open list changes ItemIndex and the text at once.
    Press(Grid(), Qt::Key_Down);
    EXPECT_EQ(M->ItemIndex(), 1);
    EXPECT_EQ(M->Text(), QStringLiteral("Banana"));
    // Return closes the list and confirms, firing one OnSelect.
    Press(Grid(), Qt::Key_Return);
    EXPECT_FALSE(M->DroppedDown());
    EXPECT_EQ(M->ItemIndex(), 1);
    EXPECT_EQ(Selects, 1);

    Open();
    // Grid row 4 is item 3. The click closes the list and confirms, firing a second OnSelect.
    QTest::mouseClick(Grid()->ClientWidget(), Qt::LeftButton, {}, RowPoint(4));
    EXPECT_FALSE(M->DroppedDown());
    EXPECT_EQ(M->ItemIndex(), 3);
    EXPECT_EQ(M->Text(), QStringLiteral("Cherry"));
    EXPECT_EQ(Selects, 2);

    Open();
    // Two Ups from item 3 highlight item 1 and set ItemIndex to it.
    Press(Grid(), Qt::Key_Up);
    Press(Grid(), Qt::Key_Up);
    EXPECT_EQ(M->ItemIndex(), 1);
    // Escape closes the list and restores the item chosen when it opened, 3, without firing
    // OnSelect.
    Press(Grid(), Qt::Key_Escape);
    EXPECT_FALSE(M->DroppedDown());
    EXPECT_EQ(M->ItemIndex(), 3);
    EXPECT_EQ(M->Text(), QStringLiteral("Cherry"));
    EXPECT_EQ(Selects, 2);
}

// A click outside the open list cancels the rows the keys highlighted.
TEST_F(MultiColumnTest, AClickOutsideCancelsAndKeepsTheChoice)
{
    Fruit();
    M->SetItemIndex(1);
    // A second shown form gives a place to click outside the drop-down and its pop-up.
    TForm Other(nullptr);
    Other.Show();
    Open();
    Press(Grid(), Qt::Key_Down);
    Press(Grid(), Qt::Key_Down);
    EXPECT_EQ(M->ItemIndex(), 3);
    // The keys had moved ItemIndex to 3; the outside click brings back item 1 with its text.
    ClickOutside(M, Other);
    EXPECT_FALSE(M->DroppedDown());
    EXPECT_EQ(M->ItemIndex(), 1);
    EXPECT_EQ(M->Text(), QStringLiteral("Banana"));
}

TEST_F(MultiColumnTest, ReturnIsTabMovesTheFocusAndDropsEnter)
{
    Fruit();
    // An edit made after M, which is expected to receive the focus.
    auto* Next = Make<TEdit>(20, 100);
    M->SetReturnIsTab(true);
    std::vector<int> Pressed;
    M->OnKeyPress = [&](TObject*, Char& Key) { Pressed.push_back(Key.unicode()); };
    M->SetFocus();
    // Lets the focus change be delivered before the key is sent, and again before the check.
    QApplication::processEvents();
    Press(M, Qt::Key_Return);
    QApplication::processEvents();
    // Return moved the focus on, and OnKeyPress saw no key at all.
    EXPECT_TRUE(Next->Focused());
    EXPECT_TRUE(Pressed.empty());
}

TEST_F(MultiColumnTest, EscapeInTheEditKeepsOnlyALookupEntry)
{
    Fruit();
    M->SetCanUndo(false);
    M->SetFocus();
    // "zz" starts no item, so it stays as typed.
    TypeText(M, QStringLiteral("zz"));
    EXPECT_EQ(M->Text(), QStringLiteral("zz"));
    // Escape with text that matches no item clears both the text and the item.
    Press(M, Qt::Key_Escape);
    EXPECT_EQ(M->Text(), QString());
    EXPECT_EQ(M->ItemIndex(), -1);
    // "berry" matches item 2 ignoring case, and Escape replaces it with the stored "Berry".
    M->SetText(QStringLiteral("berry"));
    Press(M, Qt::Key_Escape);
    EXPECT_EQ(M->ItemIndex(), 2);
    EXPECT_EQ(M->Text(), QStringLiteral("Berry"));
}

TEST_F(MultiColumnTest, CompletionUsesTheLookupListOfTheLastEndUpdate)
{
    AddColumns({80});
    AddItem({"Apple"});
    M->EndUpdate();
    AddItem({"Berry"});
    M->SetFocus();
    // "Berry" was added after the last EndUpdate, so "b" completes nothing and no item is chosen.
    TypeText(M, QStringLiteral("b"));
    EXPECT_EQ(M->Text(), QStringLiteral("b"));
    EXPECT_EQ(M->ItemIndex(), -1);
    M->EndUpdate();
    M->SetText(QString());
    // After the second EndUpdate, "be" completes to item 1. "Be" stays as typed, and "rry" is
    // selected from start 2 with length 3.
    TypeText(M, QStringLiteral("be"));
    EXPECT_EQ(M->ItemIndex(), 1);
    EXPECT_EQ(M->Text(), QStringLiteral("Berry"));
    EXPECT_EQ(M->SelStart(), 2);
    EXPECT_EQ(M->SelLength(), 3);
    // Backspace switches completion off.
    Press(M, Qt::Key_Backspace);
    // The selected "rry" is deleted, and no new completion replaces it.
    EXPECT_EQ(M->Text(), QStringLiteral("Be"));
    M->SetMatchCase(true);
    M->SetText(QString());
    // With MatchCase on, lower-case "a" does not complete "Apple".
    TypeText(M, QStringLiteral("a"));
    EXPECT_EQ(M->Text(), QStringLiteral("a"));
    // Loading rebuilds the list too.
    AddItem({"cherry"});
    // Loaded rebuilds the lookup list as EndUpdate does, so "ch" finds the new "cherry" as item 2.
    M->Loaded();
    M->SetText(QString());
    TypeText(M, QStringLiteral("ch"));
    EXPECT_EQ(M->ItemIndex(), 2);
}

TEST_F(MultiColumnTest, EnterTakesTheLookupEntryAsStored)
{
    Fruit();
    M->SetFocus();
    // The text is typed in lower case, yet Enter picks item 3 and the edit takes its stored
    // capitalised text.
    M->SetText(QStringLiteral("cherry"));
    Press(M, Qt::Key_Return);
    EXPECT_EQ(M->Text(), QStringLiteral("Cherry"));
    EXPECT_EQ(M->ItemIndex(), 3);
}

TEST_F(MultiColumnTest, ChoosingAnItemWhoseTextStartsAnEarlierOneKeepsIt)
{
    AddColumns({80});
    // "Ab" is the start of the earlier "Abbey".
    AddItem({"Abbey"});
    AddItem({"Ab"});
    M->EndUpdate();
    // Setting index 1 puts "Ab" into the edit. The text must not be completed to "Abbey", and the
    // index must not move to 0.
    M->SetItemIndex(1);
    EXPECT_EQ(M->ItemIndex(), 1);
    EXPECT_EQ(M->Text(), QStringLiteral("Ab"));
}

TEST_F(MultiColumnTest, AssignCopiesTheListSettings)
{
    Fruit();
    M->SetItemIndex(2);
    M->SetHeaderHeight(30);
    M->SetLookupColumn(1);
    M->SetCaseSensitive(true);
    auto* Other = MakeDropDown<TExMultiColumnDropDown>(20, 60);
    // Other starts empty at 20,60 and takes M's items, columns, chosen item and list settings.
    Other->Assign(M);
    EXPECT_EQ(Other->Items()->Count(), 5);
    EXPECT_EQ(Other->Columns()->Count(), 2);
    EXPECT_EQ(Other->Columns()->Items(1)->Width(), 60);
    EXPECT_EQ(Other->ItemIndex(), 2);
    EXPECT_EQ(Other->HeaderHeight(), 30);
    EXPECT_EQ(Other->LookupColumn(), 1);
    EXPECT_TRUE(Other->CaseSensitive());
    // Item strings are copied too, with Cherry at index 3.
    EXPECT_EQ(Other->Items()->Items(3)->Text()->Strings(0), QStringLiteral("Cherry"));
}

TEST_F(MultiColumnTest, SelectionPresets)
{
    // The Windows 7 preset's line colours.
    M->SetSelectionColorStyle(scWindows7);
    EXPECT_EQ(M->LineColor(), TColor(0xECECF0));
    EXPECT_EQ(M->FixedLineColor(), TColor(0xD4D2D1));
    // scCustom applies no colours, so a line colour set by hand stays.
    M->SetLineColor(TColor(0x123456));
    M->SetSelectionColorStyle(scCustom);
    EXPECT_EQ(M->LineColor(), TColor(0x123456));
    // Office 2007 restores the same line colours as the construction defaults.
    M->SetSelectionColorStyle(scOffice2007);
    EXPECT_EQ(M->LineColor(), TColor(0xF1EDEB));
    EXPECT_EQ(M->FixedLineColor(), TColor(0xD1BBA4));
}

TEST_F(MultiColumnTest, ComponentStyles)
{
    // Header font colour set before each style. A row expecting it means that style leaves the
    // font colour alone.
    constexpr TColor Unchanged = TColor(0x00ABCDEF);
    struct Row {
        TQVXStyle Style;
        TColor Header, HeaderTo, HeaderFont, Line, FixedLine;
        TSelectionColorStyle Preset;
        TColor Selection, SelectionText;
    };
    // Selection colours of the custom rows only (the others come from the
    // preset).
    const std::array<Row, 16> Rows = {{
        {tsOffice2003Blue, 0xD68759, 0x933803, clWhite, 0x962D00, 0x962D00, scOffice2007, clNone, clBlack},
        {tsOffice2003Silver, 0xBDA4A5, 0x957475, Unchanged, 0x947C7C, 0x947C7C, scOffice2007, clNone, clBlack},
        {tsOffice2003Olive, 0x82C0AF, 0x447A63, Unchanged, 0x588060, 0x588060, scOffice2007, clNone, clBlack},
        {tsOffice2003Classic, 0x808080, 0x808080, Unchanged, 0x808080, 0x808080, scOffice2007, clNone, clBlack},
        {tsOffice2007Luna, 0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF, 0xFFD2AF, scOffice2007, clNone, clBlack},
        {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, 0x433C37, 0x5C534C, 0x5C534C, scOffice2007, clNone, clBlack},
        {tsWindowsXP, clBtnFace, clBtnFace, clBlack, 0xC0C0C0, clBlack, scCustom, TColor(0xFF00000D),
         TColor(0xFF00000E)},
        {tsWhidbey, 0xEBEEEF, 0x7E9898, clWhite, 0x962D00, 0x962D00, scOffice2007, clNone, clBlack},
        {tsOffice2007Silver, 0xF8F7F6, 0xE8E0DB, 0x8B4215, 0x74706F, 0x74706F, scOffice2007, clNone, clBlack},
        {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, clBlack, 0xFCF2DA, 0xFCF2DA, scWindowsVista, clNone, clBlack},
        {tsWindows7, 0xFDFBFA, 0xFDF3EB, clBlack, 0xFBD6B8, 0xFBD6B8, scWindows7, clNone, clBlack},
        {tsTerminal, clBtnFace, clBtnFace, clBlack, 0x808080, 0x808080, scCustom, TColor(0xFF00000D),
         TColor(0xFF00000E)},
        {tsOffice2010Blue, 0xEDDBCD, clNone, 0x5B391E, 0xEEDDCF, 0xEEDDCF, scCustom, 0x6CD0FF, clBlack},
        {tsOffice2010Silver, 0xEDE9E5, clNone, 0x5B391E, 0xEEDDCF, 0xEEDDCF, scCustom, 0x6CD0FF, clBlack},
        {tsOffice2010Black, 0x828282, clNone, 0xD7D7D6, 0xEEDDCF, 0xEEDDCF, scCustom, 0x6CD0FF, clBlack},
        {tsCustom, 0x010101, 0x020202, Unchanged, 0x030303, 0x040404, scWindows7, clNone, TColor(0x050505)},
    }};
    // Every style starts from the same known values, so a row equal to them, as tsCustom's is,
    // means the style changed nothing.
    for (const Row& R : Rows) {
        M->SetHeaderColor(TColor(0x010101));
        M->SetHeaderColorTo(TColor(0x020202));
        M->HeaderFont()->SetColor(Unchanged);
        M->SetSelectionColorStyle(scWindows7);
        M->SetLineColor(TColor(0x030303));
        M->SetFixedLineColor(TColor(0x040404));
        M->SetSelectionTextColor(TColor(0x050505));
        M->SetComponentStyle(R.Style);
        EXPECT_EQ(M->HeaderColor(), R.Header) << R.Style;
        EXPECT_EQ(M->HeaderColorTo(), R.HeaderTo) << R.Style;
        EXPECT_EQ(M->HeaderFont()->Color(), R.HeaderFont) << R.Style;
        EXPECT_EQ(M->LineColor(), R.Line) << R.Style;
        EXPECT_EQ(M->FixedLineColor(), R.FixedLine) << R.Style;
        EXPECT_EQ(M->SelectionColorStyle(), R.Preset) << R.Style;
        EXPECT_EQ(M->SelectionTextColor(), R.SelectionText) << R.Style;
        // clNone in a row means the selection colours come from its preset, so they are not
        // checked.
        if (R.Selection != clNone) {
            EXPECT_EQ(M->SelectionColor(), R.Selection) << R.Style;
            EXPECT_EQ(M->SelectionColorTo(), R.Selection) << R.Style;
        }
    }
}

TEST_F(MultiColumnTest, CellDrawing)
{
    // One solid red 12 by 12 image becomes image 0.
    auto* Images = new TImageList(Form.get(), 12, 12);
    TBitmap Red(12, 12);
    Red.Canvas()->Brush()->SetColor(TColor(0x0000FF));
    Red.Canvas()->FillRect(TRect(0, 0, 12, 12));
    Images->Add(&Red, nullptr);
    M->SetImages(Images);
    AddColumns({80, 80, 80});
    // Column 0 gets its own light background, column 1 shows images, and column 2 is
    // right-aligned.
    M->Columns()->Items(0)->SetColor(TColor(0xE0FFE0));
    M->Columns()->Items(1)->SetColumnType(ctImage);
    M->Columns()->Items(2)->SetAlignment(taRightJustify);
    M->Columns()->Items(0)->SetHeader(QStringLiteral("Name"));
    AddItem({"Anna", "", "12"}, 0);
    AddItem({"Bert", "", "34"}, 0);
    AddItem({"Cleo", "", "56"}, 0);
    M->SetHeaderColor(TColor(0xFFFFFF));
    M->SetHeaderColorTo(TColor(0x000000));
    M->SetSelectionColorStyle(scCustom);
    M->SetSelectionColor(TColor(0x00FF00));
    M->SetItemIndex(1);
    // With auto width and column sizing off, the columns keep 80 each in a 260-wide pop-up, so
    // fixed x values land in known columns. x 79 is column 0's last pixel, and x 200 is in column
    // 2.
    M->SetDropDownAutoWidth(false);
    M->SetDropDownWidth(260);
    M->SetColumnSizeWithDropDown(false);
    Open();
    // Lets the pop-up paint before it is grabbed.
    QApplication::processEvents();
    const QImage I = GrabList();
    const TRect Head = Grid()->CellRect(0, 0);
    const TRect Plain = Grid()->CellRect(0, 1);
    const TRect Chosen = Grid()->CellRect(0, 2);
    // Header: the gradient runs from white at the top to black at the bottom.
    EXPECT_GT(GetRValue(Pixel(I, 40, Head.Top)), 0xF0);
    EXPECT_LT(GetRValue(Pixel(I, 40, Head.Bottom - 3)), 0x30);
    // The line down the header's right edge at x 79 uses the default FixedLineColor.
    EXPECT_EQ(Pixel(I, 79, Head.Top + 5), TColor(0xD1BBA4)) << "header line";
    // A plain row in its column's colour with the line below and beside it.
    EXPECT_EQ(Pixel(I, 60, Plain.Top + 3), TColor(0xE0FFE0));
    // The row's bottom pixel and column 0's last pixel at x 79 both show LineColor.
    EXPECT_EQ(Pixel(I, 60, Plain.Bottom - 1), M->LineColor());
    EXPECT_EQ(Pixel(I, 79, Plain.Top + 3), M->LineColor());
    // The chosen row in the selection colour across its columns.
    EXPECT_EQ(Pixel(I, 60, Chosen.Top + 3), TColor(0x00FF00));
    // x 200, in column 2, shows the selection too.
    EXPECT_EQ(Pixel(I, 200, Chosen.Top + 3), TColor(0x00FF00));
    // The image at left + 2 (+1 for the line), centred in the row.
    const TRect ImageCell = Grid()->CellRect(1, 1);
    // The image is centred vertically in the cell less its 1-pixel lines. For a row 22 high, top +
    // 1 + (22 - 2 - 12) / 2 puts the image 5 pixels below the cell top.
    const Integer ImageTop = ImageCell.Top + 1 + (ImageCell.Height() - 2 - 12) / 2;
    // Left + 3 is inside the image, which starts at left + 2 plus the line; left + 1 is to the
    // left of it.
    EXPECT_EQ(Pixel(I, ImageCell.Left + 3, ImageTop + 6), TColor(0x0000FF));
    EXPECT_NE(Pixel(I, ImageCell.Left + 1, ImageTop + 6), TColor(0x0000FF));
    // Text: left-aligned from left + 2, right-aligned against the right.
    const auto DarkIn = [&](Integer X0, Integer X1, const TRect& Row) {
        for (Integer X = X0; X < X1; ++X)
            for (Integer Y = Row.Top; Y < Row.Bottom; ++Y)
                if (GetGValue(Pixel(I, X, Y)) < 0x80)
                    return true;
        return false;
    };
    // Grid row 1 is item 0, "Anna": its text shows near the left of column 0, and nothing dark
    // appears from x 40 to 78.
    EXPECT_TRUE(DarkIn(3, 20, Plain));
    EXPECT_FALSE(DarkIn(40, 78, Plain));
    const TRect Right = Grid()->CellRect(2, 1);
    // "12" sits against column 2's right edge, with nothing dark near its left.
    EXPECT_TRUE(DarkIn(Right.Right - 20, Right.Right - 2, Right));
    EXPECT_FALSE(DarkIn(Right.Left + 2, Right.Left + 40, Right));
}

TEST_F(MultiColumnTest, ADrawingHandlerReplacesTheBuiltInDrawing)
{
    Fruit();
    std::vector<std::pair<Integer, Integer>> Drawn;
    // The handler paints the whole cell in one colour and records which cells it was given.
    M->OnDropDownDrawItem = [&](TObject*, Integer Col, Integer Row, TCanvas* C, TRect R) {
        Drawn.emplace_back(Col, Row);
        C->Brush()->SetColor(TColor(0x804020));
        C->FillRect(R);
    };
    Open();
    QApplication::processEvents();
    const QImage I = GrabList();
    EXPECT_FALSE(Drawn.empty());
    // The point 10,10 lies in the header row, so the handler also draws header cells, and nothing
    // the list draws covers its fill.
    EXPECT_EQ(Pixel(I, 10, 10), TColor(0x804020));
}

} // namespace multi_column_test
