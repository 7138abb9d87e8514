// The release hook: the header filter drop-down (entries, checking, size
// and place, closing), a size dragged beyond the edge, and disjunct cell
// selection.
#include "ExGridOnForm.h"

#include "grid/control/ExGrid_FilterLists.h"
#include "rtl/StdCtrls.h"

#include <QListWidget>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace {

// The using-declarations make protected members readable from the tests: both drop-down lists, the
// column whose filter is open (-1 when none), the grid state and the list of disjunct selected
// cells.
class TFilterGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    using TExStringGrid::FDropCheckList;
    using TExStringGrid::FDropList;
    using TExStringGrid::FFilterCol;
    using TExStringGrid::FGridState;
    using TExStringGrid::FSelectedCells;
};

// Four columns of 64 pixels, rows of 20, entries "a=1" and "b c" for every
// column but 0.
struct TFilterFixture : TGridOnForm<TFilterGrid> {
    // The default width of 480 holds all four 64-pixel columns. The tests pass 300 or 120 to push
    // a list against the right edge.
    explicit TFilterFixture(Integer GridWidth = 480)
    {
        Grid->SetColCount(4);
        Grid->SetRowCount(6);
        Grid->SetDefaultColWidth(64);
        Grid->SetDefaultRowHeight(20);
        Grid->SetBounds(0, 0, GridWidth, 200);
        // Column 0 gets no entries. In "a=1" the part before "=" is the shown name, as the tests
        // expect "a" to be listed.
        Grid->OnGetColumnFilter = [](TObject*, Integer Column, TStrings* Filter) {
            if (Column > 0) {
                Filter->Add("a=1");
                Filter->Add("b c");
            }
        };
        Show();
    }
    QWidget* View() const { return Grid->ClientWidget(); }
    // The move event reports the left button as held without pressing it again, which is what a
    // drag between a press and a release needs. Its position is in view coordinates, and the
    // global point is mapped from it.
    void MoveHeld(QPoint P)
    {
        const QPointF At(P);
        QMouseEvent E(QEvent::MouseMove, At, View()->mapToGlobal(At), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View(), &E);
    }
    void Click(QPoint P, Qt::KeyboardModifiers Keys = {})
    {
        QTest::mouseClick(View(), Qt::LeftButton, Keys, P);
        // Pending events run after the click, so the list's opening or closing has happened before
        // the test looks at it.
        QApplication::processEvents();
    }
    // A point on the filter button of column C's header.
    QPoint OnButton(Integer C) const
    {
        const TRect R = Grid->CellRect(C, 0);
        // The point is 8 pixels left of the header's right edge and 5 down, inside the filter
        // button zone. The release test shows that 2 pixels from the edge, or 19 down, is outside
        // it.
        return QPoint(R.Right - 8, R.Top + 5);
    }
    QPoint In(Integer C, Integer R) const
    {
        const TRect Cell = Grid->CellRect(C, R);
        // The point lies 5 pixels inside the cell's top-left corner, clear of the grid lines.
        return QPoint(Cell.Left + 5, Cell.Top + 5);
    }
    QStringList Items(TCustomListBox* L) const
    {
        QStringList Texts;
        for (Integer I = 0; I < L->Count(); ++I)
            Texts << L->Items()->Strings(I);
        return Texts;
    }
};

} // namespace

TEST(ExGridFilterDrop, PlainListShowsTheNamesAndOpensBelowTheButton)
{
    TFilterFixture F;
    F.Click(F.OnButton(1));
    TDropList* L = F.Grid->FDropList;
    ASSERT_TRUE(L->Visible());
    EXPECT_EQ(F.Grid->FFilterCol, 1);
    // The list shows only the names ("a", not "a=1"), and its first entry is selected.
    EXPECT_EQ(F.Items(L), QStringList({"a", "b c"}));
    EXPECT_EQ(L->ItemIndex(), 0);
    const TRect R = F.Grid->CellRect(1, 0);
    // The list opens with its left edge 16 pixels before the header's right edge and its top 16
    // pixels below the header's top, and it is 150 by 150. For example, a header ending at 128
    // gives left 112 and right 262.
    EXPECT_EQ(L->BoundsRect(), TRect(R.Right - 16, R.Top + 16, R.Right - 16 + 150, R.Top + 16 + 150));

    // A second release on the same button closes it.
    F.Click(F.OnButton(1));
    EXPECT_FALSE(L->Visible());
    EXPECT_EQ(F.Grid->FFilterCol, -1);
}

TEST(ExGridFilterDrop, ListPassingTheRightEdgeIsPulledLeftButNeverBelowZero)
{
    // The last column ends at 257: 241 + 150 passes the grid's 300 pixels.
    TFilterFixture Near(300);
    Near.Click(Near.OnButton(3));
    const TRect R = Near.Grid->CellRect(3, 0);
    // The list is pulled left so that it ends at the column's right edge: 257 - 150 = 107.
    EXPECT_EQ(Near.Grid->FDropList->Left(), R.Right - 150);

    TFilterFixture Narrow(120);
    // With a 120-pixel grid and a 50-pixel column 1, R.Right - 150 would be negative, so the
    // list's left edge is expected to be held at 0.
    Narrow.Grid->SetColWidths(1, 50);
    Narrow.Click(Narrow.OnButton(1));
    ASSERT_TRUE(Narrow.Grid->FDropList->Visible());
    EXPECT_EQ(Narrow.Grid->FDropList->Left(), 0);
}

TEST(ExGridFilterDrop, AutoSizeAndColumnWidth)
{
    TFilterFixture F;
    F.Grid->FilterDropDown()->SetAutoSize(true);
    F.Click(F.OnButton(1));
    TDropList* L = F.Grid->FDropList;
    const QFontMetrics M(F.Grid->FilterDropDown()->Font()->ToQFont());
    // AutoSize fits the list to two entries plus 4 pixels in height, and to the wider text "b c"
    // plus 8 and 4 pixels in width.
    EXPECT_EQ(L->Height(), 2 * L->ItemHeight() + 4);
    EXPECT_EQ(L->Width(), M.horizontalAdvance("b c") + 8 + 4);
    // This click in a data cell closes the list before the ColumnWidth case opens it on column 2.
    F.Click(F.In(2, 2));

    F.Grid->FilterDropDown()->SetColumnWidth(true);
    F.Click(F.OnButton(2));
    const TRect R = F.Grid->CellRect(2, 0);
    // With ColumnWidth on, the list spans exactly the header cell of the column it belongs to.
    EXPECT_EQ(L->Left(), R.Left);
    EXPECT_EQ(L->Width(), R.Right - R.Left);
}

TEST(ExGridFilterDrop, ThousandsOfWideEntriesStayInsideTheGrid)
{
    TFilterFixture F;
    F.Grid->OnGetColumnFilter = [](TObject*, Integer, TStrings* Filter) {
        for (int I = 0; I < 3000; ++I)
            Filter->Add(QStringLiteral("%1 %2").arg(I, 5, 10, QChar('0')).arg(QString(300, 'W')));
    };
    F.Grid->FilterDropDown()->SetAutoSize(true);
    F.Click(F.OnButton(1));
    TDropList* L = F.Grid->FDropList;
    ASSERT_EQ(L->Count(), 3000);
    EXPECT_GE(L->Left(), 0);
    EXPECT_LE(L->Left() + L->Width(), F.Grid->Width());
    EXPECT_LE(L->Top() + L->Height(), F.Grid->Height());
}

TEST(ExGridFilterDrop, CheckListChecksTheQuotedConditionOfItsOwnColumnOnly)
{
    TFilterFixture F;
    F.Grid->SetFilterDropDownCheck(true);
    TFilterData* Item = F.Grid->Filter()->Add();
    Item->SetColumn(1);
    // The condition is quoted; the check list is expected to tick the entry whose name matches it
    // without the quotes, here "b c".
    Item->SetCondition("\"b c\"");
    F.Click(F.OnButton(1));
    TDropCheckList* L = F.Grid->FDropCheckList;
    ASSERT_TRUE(L->Visible());
    EXPECT_EQ(F.Items(L), QStringList({"a", "b c"}));
    EXPECT_FALSE(L->Checked(0));
    EXPECT_TRUE(L->Checked(1));
    EXPECT_EQ(F.Grid->Filter()->Count(), 1) << "opening chooses nothing";

    // The list is hidden directly rather than by a click, so the next click on another column's
    // button opens it rather than closing it.
    L->SetVisible(false);
    F.Click(F.OnButton(2));
    ASSERT_TRUE(L->Visible());
    EXPECT_FALSE(L->Checked(1)) << "the condition belongs to column 1";
}

TEST(ExGridFilterDrop, ReleaseOutsideTheButtonZoneClosesTheList)
{
    TFilterFixture F;
    const TRect R = F.Grid->CellRect(1, 0);
    // Both points are on column 1's header while the list is open for column 2. One is 2 pixels
    // from the right edge, the other 19 pixels down. Each must close the list and reset FFilterCol
    // to -1.
    for (const QPoint P : {QPoint(R.Right - 2, R.Top + 5), QPoint(R.Right - 8, R.Top + 19)}) {
        F.Click(F.OnButton(2));
        ASSERT_TRUE(F.Grid->FDropList->Visible());
        F.Click(P);
        EXPECT_FALSE(F.Grid->FDropList->Visible()) << P.x() << "," << P.y();
        EXPECT_EQ(F.Grid->FFilterCol, -1);
    }
}

TEST(ExGridFilterDrop, ColumnSizeDraggedBeyondTheRightEdgeIsDropped)
{
    TFilterFixture F(300);
    F.Grid->SetOptions(F.Grid->Options() + goColSizing);
    const TRect R = F.Grid->CellRect(3, 0);
    // A press on column 3's right border starts column sizing. The drag then ends at 340, beyond
    // the 300-pixel grid.
    QTest::mousePress(F.View(), Qt::LeftButton, {}, QPoint(R.Right, 5));
    ASSERT_EQ(F.Grid->FGridState, gsColSizing);
    F.MoveHeld(QPoint(340, 5));
    QTest::mouseRelease(F.View(), Qt::LeftButton, {}, QPoint(340, 5));
    // The size dragged past the edge is dropped: the width stays 64 and the grid state returns to
    // normal.
    EXPECT_EQ(F.Grid->ColWidths(3), 64);
    EXPECT_EQ(F.Grid->FGridState, gsNormal);
}

namespace {

// The listed disjunct cells as (column, row) pairs, in list order.
std::vector<std::pair<Integer, Integer>> Listed(TFilterGrid* G)
{
    std::vector<std::pair<Integer, Integer>> Cells;
    for (Integer I = 0; I < G->FSelectedCells->Count(); ++I)
        Cells.emplace_back(G->FSelectedCells->Items(I) & 0xFFFF, G->FSelectedCells->Items(I) >> 16);
    return Cells;
}

using TCells = std::vector<std::pair<Integer, Integer>>;

} // namespace

TEST(ExGridFilterDrop, DisjunctCellsByClickCtrlShiftAndDrag)
{
    TFilterFixture F;
    F.Grid->MouseActions()->SetDisjunctCellSelect(true);
    F.Click(F.In(1, 1));
    EXPECT_EQ(Listed(F.Grid), TCells({{1, 1}}));
    // Ctrl+click adds a cell, and a second Ctrl+click on the same cell removes it. Shift+click
    // adds without replacing, and a plain click replaces the list with its one cell.
    F.Click(F.In(3, 2), Qt::ControlModifier);
    EXPECT_EQ(Listed(F.Grid), TCells({{1, 1}, {3, 2}}));
    F.Click(F.In(3, 2), Qt::ControlModifier);
    EXPECT_EQ(Listed(F.Grid), TCells({{1, 1}})) << "Ctrl toggles";
    F.Click(F.In(2, 4), Qt::ShiftModifier);
    EXPECT_TRUE(F.Grid->IsSelected(2, 4)) << "Shift adds";
    F.Click(F.In(3, 3));
    EXPECT_EQ(Listed(F.Grid), TCells({{3, 3}})) << "a plain click starts again";

    QTest::mousePress(F.View(), Qt::LeftButton, {}, F.In(1, 1));
    F.MoveHeld(F.In(2, 2));
    QTest::mouseRelease(F.View(), Qt::LeftButton, {}, F.In(2, 2));
    TCells Cells = Listed(F.Grid);
    // The order in which a drag lists its cells is not fixed by the test, so the cells are sorted
    // before comparing. Each of the four cells must appear exactly once.
    std::sort(Cells.begin(), Cells.end());
    EXPECT_EQ(Cells, TCells({{1, 1}, {1, 2}, {2, 1}, {2, 2}})) << "four cells, once each";
}

TEST(ExGridFilterDrop, RefusedSelectCellLeavesTheListAndRaisesNoMouseUp)
{
    TFilterFixture F;
    F.Grid->MouseActions()->SetDisjunctCellSelect(true);
    int Ups = 0;
    // Ups counts OnMouseUp calls; the plain click just below sets the baseline of one.
    F.Grid->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Ups; };
    F.Click(F.In(1, 1));
    ASSERT_EQ(Ups, 1);
    // OnSelectCell refuses every cell in column 2. The refused Ctrl+click must neither change the
    // list nor fire OnMouseUp.
    F.Grid->OnSelectCell = [](TObject*, Integer ACol, Integer, bool& CanSelect) { CanSelect = ACol != 2; };
    // With Ctrl, since a plain press already starts a new list.
    F.Click(F.In(2, 3), Qt::ControlModifier);
    EXPECT_EQ(Listed(F.Grid), TCells({{1, 1}}));
    EXPECT_EQ(Ups, 1);
}

// The platform's cancel mode never comes here: the lists close where it
// would, and a second press on the same header button closes instead of
// opening again.
TEST(ExGridFilterDrop, AnOpenListClosesWhereCancelModeWouldCome)
{
    // Each case names an action performed while a list is open and focused, after which the list
    // must be hidden with FFilterCol at -1.
    struct TCase {
        const char* Name;
        std::function<void(TFilterFixture&, TCustomListBox*)> Act;
    };
    // The window is kept outside the loop so the case's lambda can capture it by reference. It is
    // reset after each case, so that window is gone before the next fixture.
    std::unique_ptr<TForm> OtherWindow;
    const auto Key = [](Qt::Key K, Qt::KeyboardModifiers Mods = {}) {
        // The keys go to the list's own widget, where the focus is while the list is open.
        return [K, Mods](TFilterFixture&, TCustomListBox* L) { QTest::keyClick(L->Handle(), K, Mods); };
    };
    const TCase Cases[] = {
        {"Escape", Key(Qt::Key_Escape)},
        {"Alt+Up", Key(Qt::Key_Up, Qt::AltModifier)},
        {"Alt+Down", Key(Qt::Key_Down, Qt::AltModifier)},
        {"a click in a cell", [](TFilterFixture& F, TCustomListBox*) { F.Click(F.In(1, 4)); }},
        {"the same header button", [](TFilterFixture& F, TCustomListBox*) { F.Click(F.OnButton(1)); }},
        {"the focus to another control",
         [](TFilterFixture& F, TCustomListBox*) {
             // The edit is given the form as its owner and parent, and then takes the focus away
             // from the list.
             auto* Other = new TEdit(F.Form.get());
             Other->SetParent(F.Form.get());
             Other->SetBounds(0, 250, 100, 21);
             Other->SetFocus();
         }},
        {"another window activated",
         [&OtherWindow](TFilterFixture&, TCustomListBox*) {
             OtherWindow = std::make_unique<TForm>(nullptr);
             OtherWindow->Show();
             QApplication::setActiveWindow(OtherWindow->Handle());
             (void)QTest::qWaitFor([&OtherWindow] { return QApplication::activeWindow() == OtherWindow->Handle(); });
         }},
    };
    // Every case runs against both the check list and the plain list, each time with a fresh
    // fixture.
    for (const bool Check : {true, false}) {
        for (const TCase& C : Cases) {
            TFilterFixture F;
            F.Grid->SetFilterDropDownCheck(Check);
            // The form is activated first so that the opened list can take the focus that the next
            // assertion requires.
            QApplication::setActiveWindow(F.Form->Handle());
            F.Click(F.OnButton(1));
            TCustomListBox* L = Check ? static_cast<TCustomListBox*>(F.Grid->FDropCheckList) : F.Grid->FDropList;
            ASSERT_TRUE(L->Visible()) << C.Name;
            ASSERT_TRUE(L->Focused()) << C.Name;
            C.Act(F, L);
            QApplication::processEvents();
            EXPECT_FALSE(L->Visible()) << C.Name << (Check ? ", check list" : ", list");
            EXPECT_EQ(F.Grid->FFilterCol, -1) << C.Name;
            OtherWindow.reset();
        }
    }
}

// Return closes the check list and keeps the ticks made, and the focus goes back to the grid. The
// next button click must reopen the list rather than be taken as a second press that closes it.
TEST(ExGridFilterDrop, EnterClosesTheCheckListAndKeepsItsMarks)
{
    TFilterFixture F;
    F.Grid->SetFilterDropDownCheck(true);
    F.Click(F.OnButton(1));
    TDropCheckList* L = F.Grid->FDropCheckList;
    ASSERT_TRUE(L->Visible());
    L->SetChecked(1, true);
    QTest::keyClick(L->Handle(), Qt::Key_Return);
    EXPECT_FALSE(L->Visible());
    EXPECT_TRUE(F.Grid->Focused()) << "the focus goes back to the grid";
    F.Click(F.OnButton(1));
    ASSERT_TRUE(L->Visible()) << "the next click opens it again";
}

TEST(ExGridFilterDrop, AClickOnAnEntrysTextTicksItAsItsBoxDoes)
{
    TFilterFixture F;
    F.Grid->SetFilterDropDownCheck(true);
    F.Click(F.OnButton(1));
    TDropCheckList* L = F.Grid->FDropCheckList;
    ASSERT_TRUE(L->Visible());
    // Clicks go to the list widget's viewport, because that is where the entry rectangles lie.
    QWidget* Items = L->ListWidget()->viewport();
    const TRect Entry = L->ItemRect(1);
    // The point is the middle of entry 1, on its text rather than on its check box.
    const QPoint OnText(Entry.Left + Entry.Width() / 2, (Entry.Top + Entry.Bottom) / 2);
    QTest::mouseClick(Items, Qt::LeftButton, {}, OnText);
    QApplication::processEvents();
    EXPECT_TRUE(L->Checked(1));
    ASSERT_EQ(F.Grid->Filter()->Count(), 1) << "the tick filters as a click on the box does";
    // Ticking adds one filter whose condition is the entry's name without quotes; the second click
    // removes it. Throughout, the list stays open.
    EXPECT_EQ(F.Grid->Filter()->Items(0)->Condition(), QStringLiteral("b c"));
    QTest::mouseClick(Items, Qt::LeftButton, {}, OnText);
    QApplication::processEvents();
    EXPECT_FALSE(L->Checked(1)) << "a second click takes the tick away";
    EXPECT_EQ(F.Grid->Filter()->Count(), 0);
    EXPECT_TRUE(L->Visible());
}

namespace {

// Name and Value over five rows valued 1 to 5; the value column offers
// "(All)" and "Over 5" (">5"), which no row passes.
struct THeaderFixture : TFilterFixture {
    // The fixture replaces the column filter handler, so only column 2 offers entries. "Over 5=>5"
    // shows as "Over 5" with the condition ">5", which none of the values 1 to 5 pass.
    explicit THeaderFixture(bool CheckList)
    {
        Grid->SetFilterDropDownCheck(CheckList);
        Grid->SetCells(1, 0, "Name");
        Grid->SetCells(2, 0, "Value");
        for (Integer R = 1; R <= 5; ++R) {
            Grid->SetCells(1, R, QStringLiteral("r%1").arg(R));
            Grid->SetCells(2, R, QString::number(R));
        }
        Grid->OnGetColumnFilter = [](TObject*, Integer Column, TStrings* Filter) {
            if (Column == 2) {
                Filter->Add("(All)");
                Filter->Add("Over 5=>5");
            }
        };
    }
    // The entry chosen as the user does: the plain list reached by the
    // arrow keys and taken by Enter, the check list's entry ticked by a
    // click on its text, then closed by Escape.
    void Choose(const String& Entry)
    {
        Click(OnButton(2));
        TCustomListBox* L = Grid->FilterDropDownCheck() ? static_cast<TCustomListBox*>(Grid->FDropCheckList)
                                                        : Grid->FDropList;
        ASSERT_TRUE(L->Visible());
        // The entry is found by its shown name, and its index drives either the click or the
        // number of Down presses.
        const Integer Index = Items(L).indexOf(Entry);
        ASSERT_GE(Index, 0) << Entry.toStdString();
        if (Grid->FilterDropDownCheck()) {
            const TRect R = Grid->FDropCheckList->ItemRect(Index);
            QTest::mouseClick(Grid->FDropCheckList->ListWidget()->viewport(), Qt::LeftButton, {},
                              QPoint(R.Left + R.Width() / 2, (R.Top + R.Bottom) / 2));
            QApplication::processEvents();
            // Ticking may leave the check list open, so Escape closes it only if it is still
            // visible.
            if (L->Visible())
                QTest::keyClick(L->Handle(), Qt::Key_Escape);
        } else {
            // Down is pressed Index times from the first entry, which is selected on opening, and
            // Return then takes that entry.
            for (Integer I = 0; I < Index; ++I)
                QTest::keyClick(L->Handle(), Qt::Key_Down);
            QTest::keyClick(L->Handle(), Qt::Key_Return);
        }
        QApplication::processEvents();
        // The form is reactivated and the grid refocused, so that the following Key calls reach
        // the grid.
        QApplication::setActiveWindow(Form->Handle());
        Grid->SetFocus();
        QApplication::processEvents();
    }
    void Key(Qt::Key K, Qt::KeyboardModifiers Mods = {})
    {
        // Keys go to whichever widget has the focus, which can be the grid or an editor opened by
        // a typed key.
        QTest::keyClick(QApplication::focusWidget(), K, Mods);
        QApplication::processEvents();
    }
    // Row 0, then the values of the data rows that hold one.
    QStringList Header() const { return {Grid->Cells(1, 0), Grid->Cells(2, 0)}; }
    QStringList Values() const
    {
        QStringList Texts;
        // Empty value cells are skipped, so a row added by Insert does not show up among the
        // values.
        for (Integer R = 1; R < Grid->RowCount(); ++R)
            if (!Grid->Cells(2, R).isEmpty())
                Texts << Grid->Cells(2, R);
        return Texts;
    }
};

} // namespace

// A choice no row passes leaves only the header row shown: the keys that
// act on rows and cells find no data row there, and taking the choice back
// shows every row under the header, which is still the fixed row.
TEST(ExGridFilterDrop, AChoiceNoRowPassesLeavesTheHeaderAHeader)
{
    struct TCase {
        const char* Name;
        std::function<void(THeaderFixture&)> Act;
    };
    const TCase Cases[] = {
        {"nothing", [](THeaderFixture&) {}},
        {"Delete removes a row",
         [](THeaderFixture& F) {
             F.Grid->Navigation()->SetAllowDeleteRow(true);
             F.Key(Qt::Key_Delete);
         }},
        {"Insert adds a row",
         [](THeaderFixture& F) {
             F.Grid->Navigation()->SetAllowInsertRow(true);
             F.Key(Qt::Key_Insert);
         }},
        {"a text typed",
         [](THeaderFixture& F) {
             F.Grid->SetOptions(F.Grid->Options() + goEditing);
             F.Key(Qt::Key_X);
             F.Key(Qt::Key_Return);
         }},
        {"Ctrl+A and Ctrl+X cut",
         [](THeaderFixture& F) {
             F.Grid->SetOptions(F.Grid->Options() + goEditing + goRangeSelect);
             F.Grid->Navigation()->SetAllowClipboardShortCuts(true);
             F.Key(Qt::Key_A, Qt::ControlModifier);
             F.Key(Qt::Key_X, Qt::ControlModifier);
         }},
    };
    for (const bool CheckList : {false, true}) {
        for (const TCase& C : Cases) {
            const std::string Name = std::string(C.Name) + (CheckList ? ", check list" : ", list");
            THeaderFixture F(CheckList);
            F.Choose("Over 5");
            // "Over 5" hides all five data rows, which leaves a row count of 1: the header alone.
            ASSERT_EQ(F.Grid->RowCount(), 1) << Name << ": no data row is left";
            C.Act(F);
            F.Choose("(All)");
            EXPECT_EQ(F.Grid->FixedRows(), 1) << Name;
            EXPECT_EQ(F.Header(), QStringList({"Name", "Value"})) << Name;
            EXPECT_EQ(F.Values(), QStringList({"1", "2", "3", "4", "5"})) << Name;
            // Only "Insert adds a row" starts with 'I', and it adds one row (7). Delete found no
            // data row to remove, so every other case keeps 6.
            EXPECT_EQ(F.Grid->RowCount(), C.Name[0] == 'I' ? 7 : 6) << Name;
        }
    }
}

// The same with the rows grouped on a kind column first: no data row
// passes the filter (chosen in the drop-down, or set by a call), the
// grouping is taken away (its header rows go, and only the fixed rows are
// left shown), and the rows come back (the choice taken back in the
// drop-down, or every hidden row shown by a call). The fixed rows are the
// fixed rows again, one or two: Ctrl+Home and a text typed reach the first
// data row, not the header.
TEST(ExGridFilterDrop, TheFixedRowsStayFixedWhenTheGroupingGoesWhileAFilterHidesEveryRow)
{
    // The test runs with one and with two fixed rows, and with the filter reached both through the
    // drop-down and through direct calls.
    for (const Integer Fixed : {1, 2}) {
        for (const bool ByDropDown : {false, true}) {
            const std::string Name = std::to_string(Fixed) + (ByDropDown ? " fixed, drop-down" : " fixed, calls");
            THeaderFixture F(false);
            F.Grid->SetOptions(F.Grid->Options() + goEditing);
            F.Grid->SetFixedRows(Fixed);
            for (Integer R = 1; R <= 5; ++R)
                F.Grid->SetCells(3, R, R < 3 ? "p" : "q");
            F.Grid->Group(3);
            ASSERT_EQ(F.Grid->GroupColumn(), 3) << Name;
            if (ByDropDown) {
                F.Choose("Over 5");
            } else {
                // The direct route adds the same ">5" condition on column 2 and activates
                // filtering, so every data row is hidden just as by the drop-down.
                TFilterData* Over = F.Grid->Filter()->Add();
                Over->SetColumn(2);
                Over->SetCondition(">5");
                F.Grid->SetFilterActive(true);
            }
            F.Grid->UnGroup();
            if (ByDropDown)
                F.Choose("(All)");
            else
                F.Grid->UnHideRowsAll();
            ASSERT_EQ(F.Grid->RowCount(), 6) << Name;
            EXPECT_EQ(F.Grid->FixedRows(), Fixed) << Name;
            // Ctrl+Home, then X and Return, must land in the first data row (row Fixed) and leave
            // the header texts untouched.
            F.Key(Qt::Key_Home, Qt::ControlModifier);
            F.Key(Qt::Key_X);
            F.Key(Qt::Key_Return);
            EXPECT_EQ(F.Header(), QStringList({"Name", "Value"})) << Name;
            EXPECT_EQ(F.Grid->Cells(1, Fixed).toStdString(), "x") << Name;
        }
    }
}
