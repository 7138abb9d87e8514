// The grid drop-down: sizing and fitting of the pop-up, the chosen item in
// items and grid mode, choosing, cancelling, sorting and the keys of the
// closed edit, the list's events, the presets; then the typed lookup,
// narrowing and the completion of the edit's text.
// Suites: GridDropDownTest; GridDropDownLookupTest (the typed lookup).
#include "grid/control/ExCustomGridDropDown.h"

#include "DropDownFixture.h"

#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace grid_drop_down_test {

using namespace exgriddropdown;

namespace {

// Fixture for both suites: a shown form with one TCustomExGridDropDown in D. The helpers fill
// columns and items, open the list and drive its grid with clicks, wheel steps and keys.
class GridDropDownTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        // The form size is assigned before DropDownFixture::SetUp is called, so that call already
        // sees 700 by 400; D is made only after the form is shown.
        FormWidth = 700;
        FormHeight = 400;
        DropDownFixture::SetUp();
        ShowForm();
        D = MakeDropDown<TCustomExGridDropDown>();
    }
    // Adds one column definition per width, in the order given.
    void AddColumns(std::initializer_list<Integer> Widths)
    {
        for (Integer W : Widths)
            D->Columns()->Add()->SetWidth(W);
    }
    void AddItem(std::initializer_list<const char*> Texts)
    {
        TDropDownItem* Item = D->Items()->Add();
        for (const char* S : Texts)
            Item->Text()->Add(QString::fromUtf8(S));
    }
    // Adds one 80-wide column and Count items named with a two-digit, zero-padded number, so item
    // 3 reads "Item 03"; EndUpdate is called once, after all are added.
    void Numbered(Integer Count)
    {
        AddColumns({80});
        for (Integer I = 0; I < Count; ++I)
            D->Items()->Add()->Text()->Add(QStringLiteral("Item %1").arg(I, 2, 10, QChar(u'0')));
        D->EndUpdate();
    }
    // Lookup texts in column 0, a number in column 1.
    void Fruit()
    {
        AddColumns({80, 60});
        AddItem({"Cherry", "3"});
        AddItem({"Apple", "1"});
        AddItem({"Banana", "2"});
        D->EndUpdate();
    }
    // Gives D the focus before ShowDropDown and stops the test at once if the list did not open.
    void Open()
    {
        D->SetFocus();
        D->ShowDropDown();
        ASSERT_TRUE(D->DroppedDown());
    }
    TExColGrid* Grid() const { return D->GetGrid(); }
    // A point inside the cell: 5 pixels right of its left edge, halfway down; row 0 is the header,
    // so CellPoint(0, 0) hits a header cell.
    QPoint CellPoint(Integer ACol, Integer ARow) const
    {
        const TRect R = Grid()->CellRect(ACol, ARow);
        return {R.Left + 5, (R.Top + R.Bottom) / 2};
    }
    // Press and release both go to the grid's client widget, where the grid takes its mouse input.
    void Click(QPoint P) const
    {
        QTest::mousePress(Grid()->ClientWidget(), Qt::LeftButton, {}, P);
        QTest::mouseRelease(Grid()->ClientWidget(), Qt::LeftButton, {}, P);
    }
    // Sends one wheel event straight to the client widget at (5, 40) with vertical angle delta
    // Delta; in Qt's units of 120 per notch, -120 is one notch down the list.
    void Wheel(Integer Delta) const
    {
        const QPoint At(5, 40);
        QWidget* W = Grid()->ClientWidget();
        QWheelEvent E(At, W->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(W, &E);
    }
    // After a completion this is the appended rest of the found item.
    QString Selected() const { return D->LineEdit()->selectedText(); }

    // Made anew in SetUp for each test.
    TCustomExGridDropDown* D = nullptr;
};

} // namespace

// The two line colours checked here come back below as the scOffice2007 preset.
TEST_F(GridDropDownTest, ConstructionDefaults)
{
    EXPECT_EQ(D->GetVersionNr(), 0x06000101);
    EXPECT_EQ(D->ItemIndex(), -1);
    EXPECT_TRUE(D->UseItems());
    EXPECT_EQ(D->LookupMethod(), lmLookup);
    EXPECT_EQ(D->Style(), dsDropDown);
    EXPECT_EQ(D->DropDownRowHeight(), 22);
    EXPECT_EQ(D->HeaderHeight(), 25);
    EXPECT_EQ(D->LineColor(), TColor(0xF1EDEB));
    EXPECT_EQ(D->FixedLineColor(), TColor(0xD1BBA4));
    EXPECT_EQ(D->DropDownHeight(), 200);
    EXPECT_EQ(D->DropDownColor(), clWhite);
    EXPECT_EQ(D->Navigation()->HomeEndKey(), heFirstLastRow);
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(Grid()->Parent(), D->DropDownForm());
    EXPECT_EQ(Grid()->FixedRows(), 1);
    EXPECT_EQ(Grid()->FixedCols(), 0);
    EXPECT_TRUE(Grid()->FixedRowAlways());
    EXPECT_TRUE(Grid()->Options().Contains(goRowSelect));
    EXPECT_FALSE(Grid()->Options().Contains(goRangeSelect));
    D->SetStyle(dsDropDownList);
    EXPECT_FALSE(D->EditorEnabled());
}

TEST_F(GridDropDownTest, PopupHeightHoldsWholeRowsAndTheRowHeightIsAtLeastOne)
{
    // 200 is cut down to 185, which is the 25-pixel header plus 7 whole rows of 22 plus 6, the
    // same split the second expectation writes out; 8 rows would need 207.
    Integer H = 200;
    D->AdjustDropDownHeight(H);
    EXPECT_EQ(H, 185);
    // A row height of 0 is raised to 1.
    D->SetDropDownRowHeight(0);
    EXPECT_EQ(D->DropDownRowHeight(), 1);
    H = 100;
    D->AdjustDropDownHeight(H);
    // With 1-pixel rows the expected result, 104, is written as header, rows and the same 6.
    EXPECT_EQ(H, 25 + 73 + 6);
}

// Fitting scales the grid's columns to the popup: in both cases the new widths sum to the popup
// width less 2, which is 189 for 191 and 240 for 242. Four widths of 40 share 189 as 47, 47, 48,
// 47, the one extra pixel going to the third column; three widths of 80 already sum to 240 and
// stay.
TEST_F(GridDropDownTest, ColumnsFitThePopupWithTheErrorSum)
{
    struct Case {
        std::vector<Integer> Widths;
        Integer PopupWidth;
        std::vector<Integer> Expected;
    };
    const std::array<Case, 2> Cases = {{
        {{40, 40, 40, 40}, 191, {47, 47, 48, 47}},
        {{80, 80, 80}, 242, {80, 80, 80}},
    }};
    for (const Case& C : Cases) {
        // Each case starts from empty definitions and items; the single item has four lines, so
        // every column has text.
        D->Columns()->Clear();
        D->Items()->Clear();
        for (Integer W : C.Widths)
            D->Columns()->Add()->SetWidth(W);
        AddItem({"a", "b", "c", "d"});
        Open();
        // Resizes the open popup to the case's width at a height of 185 before fitting.
        D->DropDownForm()->SetBounds(D->DropDownForm()->Left(), D->DropDownForm()->Top(), C.PopupWidth, 185);
        ASSERT_FALSE(Grid()->RowsHidden());
        D->FitColumnsToDropDown();
        for (std::size_t I = 0; I < C.Expected.size(); ++I)
            EXPECT_EQ(Grid()->ColWidths(Integer(I)), C.Expected[I]) << C.PopupWidth << " column " << I;
        // The definitions keep their widths.
        EXPECT_EQ(D->Columns()->Items(0)->Width(), C.Widths[0]);
        // The list is closed, so the next case's Open builds it again.
        D->HideDropDown(true);
    }
}

TEST_F(GridDropDownTest, ItemIndexInItemsMode)
{
    // Fruit gives Cherry as item 0, Apple as 1 and Banana as 2.
    Fruit();
    D->SetItemIndex(1);
    EXPECT_EQ(D->Text(), QStringLiteral("Apple"));
    // Count is 3, one past the last item, so the index stays 1 and the text stays "Apple".
    D->SetItemIndex(D->Items()->Count());
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(D->Text(), QStringLiteral("Apple"));
    D->SetItemIndex(-1);
    EXPECT_EQ(D->ItemIndex(), -1);
    EXPECT_EQ(D->Text(), QString());
    // An item without the lookup line shows the empty text.
    D->Items()->Add();
    D->SetItemIndex(3);
    EXPECT_EQ(D->ItemIndex(), 3);
    EXPECT_EQ(D->Text(), QString());
}

// In grid mode the index counts data rows under the one fixed row: index 1 is grid row 2, and with
// 4 rows only 0 to 2 are valid, so 3 is refused and 1 stays.
TEST_F(GridDropDownTest, ItemIndexInGridModeIsADataRow)
{
    D->SetUseItems(false);
    // Column 1 holds "Row %1", so Text is read from it.
    D->SetLookupColumn(1);
    TExColGrid* G = Grid();
    G->SetColCount(2);
    G->SetRowCount(4);
    for (Integer R = 1; R < 4; ++R) {
        G->SetCells(0, R, QString::number(R));
        G->SetCells(1, R, QStringLiteral("Row %1").arg(R));
    }
    D->SetItemIndex(1);
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(D->Text(), QStringLiteral("Row 2"));
    D->SetItemIndex(3);
    EXPECT_EQ(D->ItemIndex(), 1);
    D->SetItemIndex(-1);
    EXPECT_EQ(D->Text(), QString());
    // Opening finds the edit's text among the rows; the columns get
    // definitions as the grid has them.
    D->SetText(QStringLiteral("Row 3"));
    // "Row 3" is found in grid row 3, which is data index 2.
    Open();
    EXPECT_EQ(G->Row(), 3);
    EXPECT_EQ(D->ItemIndex(), 2);
    EXPECT_EQ(D->Columns()->Count(), 2);
    // Up in the open grid moves the row and the index together; Return then closes and keeps index
    // 1.
    Press(G, Qt::Key_Up);
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(D->Text(), QStringLiteral("Row 2"));
    Press(G, Qt::Key_Return);
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_EQ(D->ItemIndex(), 1);
}

TEST_F(GridDropDownTest, OpeningFillsTheListWithItemIndexesInColumnZero)
{
    // Four items (Fruit plus "Date") give five rows; row 0 is the header with no item (-1) and row
    // R holds item R-1, so item 2 is current at row 3.
    Fruit();
    D->Items()->Add()->Text()->Add(QStringLiteral("Date"));
    D->SetItemIndex(2);
    Open();
    TExColGrid* G = Grid();
    ASSERT_EQ(G->RowCount(), 5);
    EXPECT_EQ(G->ItemAt(0), -1);
    for (Integer R = 1; R < 5; ++R)
        EXPECT_EQ(G->ItemAt(R), R - 1);
    // An item with fewer lines than columns shows empty cells.
    EXPECT_EQ(G->Cells(1, 4), QString());
    EXPECT_EQ(G->Row(), 3);
    EXPECT_EQ(D->ItemIndex(), 2);
}

TEST_F(GridDropDownTest, AWheelStepMovesTheHighlightAndClosingKeepsTheChoice)
{
    // Item 01 sits at grid row 2.
    Numbered(6);
    D->SetItemIndex(1);
    Open();
    EXPECT_EQ(Grid()->Row(), 2);
    // One notch down moves only the highlighted row; the chosen index and the text stay as they
    // were.
    Wheel(-120);
    EXPECT_GT(Grid()->Row(), 2);
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(D->Text(), QStringLiteral("Item 01"));
    // Closing with false keeps index 1, not the row the wheel reached.
    D->HideDropDown(false);
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(D->Text(), QStringLiteral("Item 01"));
}

TEST_F(GridDropDownTest, AHeaderClickSortKeepsTheChosenItemCurrent)
{
    Fruit();
    // With single-column sorting, a click on header cell (0, 0) sorts the rows by column 0: Apple,
    // Banana, Cherry.
    D->SetSorting(gsSingleColumn);
    D->SetItemIndex(0);
    Open();
    ASSERT_EQ(Grid()->Row(), 1);
    Click(CellPoint(0, 0));
    EXPECT_EQ(Grid()->Cells(0, 1), QStringLiteral("Apple"));
    EXPECT_EQ(Grid()->Cells(0, 3), QStringLiteral("Cherry"));
    // Cherry, item 0, moved from row 1 to row 3 and stays the current row, so the index is still
    // 0.
    EXPECT_EQ(Grid()->Row(), 3);
    EXPECT_EQ(D->ItemIndex(), 0);
    EXPECT_EQ(D->Text(), QStringLiteral("Cherry"));
    // The row follows its item: a click chooses the item shown.
    Click(CellPoint(0, 1));
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(D->Text(), QStringLiteral("Apple"));
}

TEST_F(GridDropDownTest, KeysInTheClosedEditMoveTheChoice)
{
    // Twelve items, 0 to 11. In dsDropDown, PageDown and PageUp step by 10 and stop at the ends (5
    // to 11, 0 to 10, 11 to 1, 5 to 0), and Up and Down step by 1 with the same stops. From no
    // choice (-1) every key tried here picks item 0. Home and End move only in dsDropDownList; in
    // dsDropDown they leave the index at 4.
    Numbered(12);
    struct Case {
        TDropDownStyle Style;
        Integer From;
        Qt::Key Key;
        Integer Expected;
    };
    const std::array<Case, 16> Cases = {{
        {dsDropDown, 5, Qt::Key_PageDown, 11},
        {dsDropDown, 0, Qt::Key_PageDown, 10},
        {dsDropDown, -1, Qt::Key_PageDown, 0},
        {dsDropDown, 11, Qt::Key_PageUp, 1},
        {dsDropDown, 5, Qt::Key_PageUp, 0},
        {dsDropDown, -1, Qt::Key_PageUp, 0},
        {dsDropDown, -1, Qt::Key_Up, 0},
        {dsDropDown, 0, Qt::Key_Up, 0},
        {dsDropDown, 4, Qt::Key_Up, 3},
        {dsDropDown, -1, Qt::Key_Down, 0},
        {dsDropDown, 4, Qt::Key_Down, 5},
        {dsDropDown, 11, Qt::Key_Down, 11},
        {dsDropDown, 4, Qt::Key_Home, 4},
        {dsDropDown, 4, Qt::Key_End, 4},
        {dsDropDownList, 4, Qt::Key_Home, 0},
        {dsDropDownList, 4, Qt::Key_End, 11},
    }};
    D->SetFocus();
    for (const Case& C : Cases) {
        D->SetStyle(C.Style);
        // Each case sets its own style and starting index, so no case depends on the one before.
        D->SetItemIndex(C.From);
        Press(D, C.Key);
        EXPECT_EQ(D->ItemIndex(), C.Expected) << C.From << " key " << C.Key;
    }
}

TEST_F(GridDropDownTest, EnterAClickAndEscapeInTheList)
{
    Fruit();
    // Counts the OnSelect calls; only Return and the click should add to it.
    Integer Selects = 0;
    D->OnSelect = [&](TObject*) { ++Selects; };
    D->SetItemIndex(0);
    Open();
    // Down moves the index live in the open list, from Cherry (0) to Apple (1).
    Press(Grid(), Qt::Key_Down);
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(D->Text(), QStringLiteral("Apple"));
    Press(Grid(), Qt::Key_Return);
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(Selects, 1);

    Open();
    // A click on grid row 3 chooses item 2, closes the list and raises OnSelect a second time.
    Click(CellPoint(0, 3));
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_EQ(D->ItemIndex(), 2);
    EXPECT_EQ(D->Text(), QStringLiteral("Banana"));
    EXPECT_EQ(Selects, 2);

    Open();
    Press(Grid(), Qt::Key_Up);
    EXPECT_EQ(D->ItemIndex(), 1);
    // Escape drops the Up's move and goes back to 2, the index held when the list opened, without
    // raising OnSelect.
    Press(Grid(), Qt::Key_Escape);
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_EQ(D->ItemIndex(), 2);
    EXPECT_EQ(D->Text(), QStringLiteral("Banana"));
    EXPECT_EQ(Selects, 2);
}

// A click outside the open list cancels, however the list was used
// before: after an Escape, after moves of the highlight; and a close with
// F4 after an Escape keeps the chosen row, not the first one.
TEST_F(GridDropDownTest, AClickOutsideCancelsAndKeepsTheChoice)
{
    // Thirty items; Other is a second shown form for the outside click to land on.
    Numbered(30);
    TForm Other(nullptr);
    Other.Show();
    struct TCase {
        const char* Name;
        std::vector<Qt::Key> Keys;
        bool F4;
    };
    const TCase Cases[] = {
        {"Escape, open, click outside", {Qt::Key_Escape}, false},
        {"moves, click outside", {Qt::Key_Down, Qt::Key_Down}, false},
        {"Escape, open, F4", {Qt::Key_Escape}, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        D->SetItemIndex(3);
        D->SetFocus();
        OpenPopup(D);
        ASSERT_TRUE(D->DroppedDown());
        for (const Qt::Key K : C.Keys)
            Press(Grid(), K);
        // After an Escape the list is closed, so it is reopened before the closing action is
        // tried.
        if (!D->DroppedDown())
            OpenPopup(D);
        ASSERT_TRUE(D->DroppedDown());
        if (C.F4)
            Press(Grid(), Qt::Key_F4);
        else
            ClickOutside(D, Other);
        EXPECT_FALSE(D->DroppedDown());
        // Every way of closing must leave item 3 and its text.
        EXPECT_EQ(D->ItemIndex(), 3);
        EXPECT_EQ(D->Text(), QStringLiteral("Item 03"));
    }
}

TEST_F(GridDropDownTest, EnteringAgainRemovesTheListsFilters)
{
    Fruit();
    // In lmNarrowDown a typed 'a' in the grid sets a filter level above 0.
    D->SetLookupMethod(lmNarrowDown);
    Open();
    QTest::keyClick(Grid()->Handle(), 'a');
    EXPECT_GT(Grid()->FilterLevel(), 0);
    D->HideDropDown(true);
    // Focus goes to another edit and back to D; processEvents lets the focus changes be handled
    // before the checks.
    auto* Other = Make<TEdit>(20, 100);
    Other->SetFocus();
    D->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(Grid()->FilterLevel(), 0);
    // The filter is gone: the header plus three items, and the typed entry is empty.
    EXPECT_EQ(Grid()->RowCount(), 4);
    EXPECT_EQ(D->LookupEntry(), QString());
}

TEST_F(GridDropDownTest, TheListsEventsReachTheDropDown)
{
    Fruit();
    // The two vectors record the sender of each forwarded grid event; BlockedInHandler records the
    // popup's BlockActivate while the anchor handler runs.
    std::vector<TObject*> AlignmentSenders, KeySenders;
    bool BlockedInHandler = false;
    D->OnGridGetAlignment = [&](TObject* S, Integer, Integer, TAlignment&, TVAlignment&) {
        AlignmentSenders.push_back(S);
    };
    D->OnGridKeyDown = [&](TObject* S, Word&, TShiftState) { KeySenders.push_back(S); };
    D->OnGridAnchorClick = [&](TObject*, Integer, Integer, const String&, bool&) {
        BlockedInHandler = D->DropDownForm()->BlockActivate();
    };
    // Column 1 gets right alignment and a colour; calling the grid's handlers directly for cell
    // (1, 1) shows that both are taken from the column definitions.
    D->Columns()->Items(1)->SetAlignment(taRightJustify);
    D->Columns()->Items(1)->SetColor(TColor(0x00FF00));
    Open();
    TExColGrid* G = Grid();
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    G->OnGetAlignment(G, 1, 1, HA, VA);
    EXPECT_EQ(HA, taRightJustify);
    TBrush Brush;
    TFont Font;
    G->OnGetCellColor(G, 1, 1, TGridDrawState{}, &Brush, &Font);
    EXPECT_EQ(Brush.Color(), TColor(0x00FF00));
    // A Down press makes the grid ask for alignments again; each sender is the grid, while the key
    // reaches OnGridKeyDown once, with D as the sender.
    Press(G, Qt::Key_Down);
    ASSERT_FALSE(AlignmentSenders.empty());
    EXPECT_EQ(std::count(AlignmentSenders.begin(), AlignmentSenders.end(), G), Integer(AlignmentSenders.size()));
    EXPECT_EQ(KeySenders, std::vector<TObject*>{D});
    bool Auto = true;
    // BlockActivate is true inside the anchor handler and false afterwards, and the list stays
    // open.
    G->OnAnchorClick(G, 1, 0, QStringLiteral("a"), Auto);
    EXPECT_TRUE(BlockedInHandler);
    EXPECT_FALSE(D->DropDownForm()->BlockActivate());
    EXPECT_TRUE(D->DroppedDown());
}

TEST_F(GridDropDownTest, ComponentStylesAndSelectionPresets)
{
    struct Case {
        TQVXStyle Style;
        TColor Header, HeaderTo, Line, FixedLine, SelectionText;
    };
    const std::array<Case, 5> Cases = {{
        {tsOffice2003Blue, 0xD68759, 0x933803, 0x962D00, 0x962D00, clBlack},
        {tsWindowsXP, clBtnFace, clBtnFace, clSilver, clBlack, TColor(0xFF00000E)},
        {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFCF2DA, clBlack},
        {tsWindows7, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFBD6B8, clBlack},
        {tsTerminal, clBtnFace, clBtnFace, 0x808080, 0x808080, TColor(0xFF00000E)},
    }};
    for (const Case& C : Cases) {
        // Each case sets a component style and checks the header, line and selection-text colours
        // it gives.
        D->SetComponentStyle(C.Style);
        EXPECT_EQ(D->HeaderColor(), C.Header) << C.Style;
        EXPECT_EQ(D->HeaderColorTo(), C.HeaderTo) << C.Style;
        // The style's line colours win over its preset's.
        EXPECT_EQ(D->LineColor(), C.Line) << C.Style;
        EXPECT_EQ(D->FixedLineColor(), C.FixedLine) << C.Style;
        EXPECT_EQ(D->SelectionTextColor(), C.SelectionText) << C.Style;
    }
    // tsCustom and the 2010 styles change nothing of the list.
    for (const TQVXStyle Style : {tsCustom, tsOffice2010Blue, tsOffice2010Silver, tsOffice2010Black}) {
        D->SetComponentStyle(Style);
        // The expected values are the ones tsTerminal, the table's last case, left in place.
        EXPECT_EQ(D->LineColor(), TColor(0x808080)) << Style;
        EXPECT_EQ(D->HeaderColor(), clBtnFace) << Style;
        EXPECT_EQ(D->SelectionTextColor(), TColor(0xFF00000E)) << Style;
    }
    // Selection colour styles set both line colours; scOffice2007 gives back the construction
    // defaults.
    D->SetSelectionColorStyle(scWindows7);
    EXPECT_EQ(D->LineColor(), TColor(0xECECF0));
    EXPECT_EQ(D->FixedLineColor(), TColor(0xD4D2D1));
    D->SetSelectionColorStyle(scOffice2007);
    EXPECT_EQ(D->LineColor(), TColor(0xF1EDEB));
    EXPECT_EQ(D->FixedLineColor(), TColor(0xD1BBA4));
}

// ---------------------------------------------------------------- lookup

namespace {

class GridDropDownLookupTest : public GridDropDownTest {
protected:
    // Alpha 0, beta 1, Bravo 2, Xray 3; the lower-case "beta" checks matching without regard to
    // case.
    void Letters()
    {
        AddColumns({80});
        AddItem({"Alpha"});
        AddItem({"beta"});
        AddItem({"Bravo"});
        AddItem({"Xray"});
        D->EndUpdate();
    }
};

} // namespace

TEST_F(GridDropDownLookupTest, TypingBChoosesTheFirstPrefixMatchWithTheRestSelected)
{
    Letters();
    D->SetFocus();
    // 'b' matches both "beta" and "Bravo"; the first in item order wins, and "eta" stays selected
    // after the typed "b".
    TypeText(D, QStringLiteral("b"));
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(D->Text(), QStringLiteral("beta"));
    EXPECT_EQ(Selected(), QStringLiteral("eta"));
    // Releasing the key applies the completed item and keeps the rest selected.
    EXPECT_EQ(D->LineEdit()->selectionStart(), 1);
}

TEST_F(GridDropDownLookupTest, AListOnlyDropDownRestartsWithTheLastCharacter)
{
    Letters();
    D->SetStyle(dsDropDownList);
    D->SetFocus();
    // In dsDropDownList LookupEntry gathers the keys: "b" finds beta; "bx" matches nothing, so the
    // entry restarts as "x" and finds Xray; "xq" and then "q" alone match nothing, so the entry is
    // cleared and Xray stays.
    TypeText(D, QStringLiteral("b"));
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(D->LookupEntry(), QStringLiteral("b"));
    TypeText(D, QStringLiteral("x"));
    EXPECT_EQ(D->ItemIndex(), 3);
    EXPECT_EQ(D->Text(), QStringLiteral("Xray"));
    EXPECT_EQ(D->LookupEntry(), QStringLiteral("x"));
    TypeText(D, QStringLiteral("q"));
    EXPECT_EQ(D->LookupEntry(), QString());
    EXPECT_EQ(D->ItemIndex(), 3);
}

TEST_F(GridDropDownLookupTest, NarrowingFollowsTheTypedTextAndAnEmptyTextRemovesTheFilters)
{
    Letters();
    D->SetLookupMethod(lmNarrowDown);
    Open();
    TExColGrid* G = Grid();
    // 'b' keeps beta and Bravo under the header (3 rows), and beta, the first, fills the text;
    // "br" leaves only Bravo (2 rows), and ItemIndex answers its item index 2, not its grid row 1.
    QTest::keyClick(G->Handle(), 'b');
    EXPECT_EQ(G->RowCount(), 3);
    EXPECT_EQ(G->Cells(0, 1), QStringLiteral("beta"));
    EXPECT_EQ(D->Text(), QStringLiteral("beta"));
    QTest::keyClick(G->Handle(), 'r');
    EXPECT_EQ(G->RowCount(), 2);
    EXPECT_EQ(G->Cells(0, 1), QStringLiteral("Bravo"));
    EXPECT_EQ(D->ItemIndex(), 2);
    // Backspace takes the selected rest first, then the typed characters.
    EXPECT_EQ(D->LookupChar(QChar(8)), -1);
    EXPECT_EQ(D->Text(), QStringLiteral("Br"));
    // The second backspace takes "r" from the entry "br" and the third takes "b"; each answers -1.
    EXPECT_EQ(D->LookupChar(QChar(8)), -1);
    EXPECT_EQ(D->LookupEntry(), QStringLiteral("b"));
    EXPECT_EQ(D->LookupChar(QChar(8)), -1);
    EXPECT_EQ(D->LookupEntry(), QString());
    // With the entry empty, character 9 answers the first data row (FixedRows); the filter is off,
    // and all four items are back under the header.
    EXPECT_EQ(D->LookupChar(QChar(9)), G->FixedRows());
    EXPECT_FALSE(G->FilterActive());
    EXPECT_EQ(G->RowCount(), 5);
}

TEST_F(GridDropDownLookupTest, FindLookupRow)
{
    AddColumns({80});
    AddItem({"Alpha"});
    AddItem({"Beta"});
    D->Items()->Add();
    // Both outputs start with other values to show that FindLookupRow overwrites them; the third
    // item has no text lines.
    String Found = QStringLiteral("x");
    Integer Row = 7;
    // "be" finds "Beta" at index 1 without regard to case; an empty search fails and sets Found
    // empty and Row to -1.
    EXPECT_TRUE(D->FindLookupRow(QStringLiteral("be"), Found, Row));
    EXPECT_EQ(Found, QStringLiteral("Beta"));
    EXPECT_EQ(Row, 1);
    EXPECT_FALSE(D->FindLookupRow(QString(), Found, Row));
    EXPECT_EQ(Found, QString());
    EXPECT_EQ(Row, -1);
    D->SetCaseSensitive(true);
    // Case-sensitive, "be" no longer matches "Beta".
    EXPECT_FALSE(D->FindLookupRow(QStringLiteral("be"), Found, Row));
    // Grid mode answers the grid row.
    D->SetUseItems(false);
    // A grid of 3 rows with "Gamma" in row 2 of column 0; Row answers grid row 2.
    Grid()->SetColCount(1);
    Grid()->SetRowCount(3);
    Grid()->SetCells(0, 2, QStringLiteral("Gamma"));
    EXPECT_TRUE(D->FindLookupRow(QStringLiteral("Ga"), Found, Row));
    EXPECT_EQ(Row, 2);
}

TEST_F(GridDropDownLookupTest, CompletionAppendsAtMost255AndKeepsItsSelection)
{
    AddColumns({80});
    // The item's text is "k" followed by 400 'z's, 401 characters in all.
    const String Long = QStringLiteral("k") + String(400, u'z');
    D->Items()->Add()->Text()->Add(Long);
    D->EndUpdate();
    // Without the typed lookup, which would show the whole text at once.
    D->SetLookupMethod(lmNone);
    D->SetFocus();
    // On the key press the completion appends 255 of the 400 remaining characters and selects
    // them, so the edit holds 256.
    QTest::keyPress(D->Handle(), 'k');
    EXPECT_EQ(D->Text().size(), 1 + 255);
    EXPECT_EQ(Selected().size(), 255);
    EXPECT_EQ(D->ItemIndex(), 0);
    // The key's release applies the item: its text as stored.
    QTest::keyRelease(D->Handle(), 'k');
    EXPECT_EQ(D->Text(), Long);
    EXPECT_EQ(D->LineEdit()->selectionStart(), 1);
    // All 400 characters after the typed "k" are selected.
    EXPECT_EQ(Selected().size(), Long.size() - 1);
}

TEST_F(GridDropDownLookupTest, TheCompletionsOwnRewriteKeepsItsRecord)
{
    Letters();
    D->SetFocus();
    // Between the typed change and the key's release the completed part
    // stays selected.
    QTest::keyPress(D->Handle(), 'b');
    // On the press alone the edit already shows "beta" with "eta" selected.
    EXPECT_EQ(D->Text(), QStringLiteral("beta"));
    EXPECT_EQ(Selected(), QStringLiteral("eta"));
    QTest::keyRelease(D->Handle(), 'b');
    EXPECT_EQ(D->ItemIndex(), 1);
    // The release applies item 1 and leaves the same selection in place.
    EXPECT_EQ(Selected(), QStringLiteral("eta"));
}

TEST_F(GridDropDownLookupTest, EnterTakesTheStoredFormAndEscapeTheListsPosition)
{
    Letters();
    D->SetFocus();
    D->SetText(QStringLiteral("BRAVO"));
    // Return with "BRAVO" matches Bravo without regard to case and writes the stored spelling.
    Press(D, Qt::Key_Return);
    EXPECT_EQ(D->Text(), QStringLiteral("Bravo"));
    EXPECT_EQ(D->ItemIndex(), 2);
    D->SetCanUndo(false);
    D->SetText(QStringLiteral("xray"));
    // With undo off, Escape on "xray" gives item 3 and its stored form "Xray"; "nothing" matches
    // no item, so the index becomes -1 and the text is cleared.
    Press(D, Qt::Key_Escape);
    EXPECT_EQ(D->ItemIndex(), 3);
    EXPECT_EQ(D->Text(), QStringLiteral("Xray"));
    D->SetText(QStringLiteral("nothing"));
    Press(D, Qt::Key_Escape);
    EXPECT_EQ(D->ItemIndex(), -1);
    EXPECT_EQ(D->Text(), QString());
}

} // namespace grid_drop_down_test
