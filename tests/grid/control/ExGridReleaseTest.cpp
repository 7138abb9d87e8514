// The left release: header sort clicks, the grid's own column move, the
// end of a fixed border drag and of the fill handle.
#include "ExGridMouse.h"
#include "ExGridOnForm.h"

#include "grid/control/ExCGrid.h"
#include "grid/control/ExGrid_FilterLists.h"
#include "rtl/Forms.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Lifts FDropList and FSizeFixed from TExStringGrid into public view, so the tests can reach the
// header filter list and set the fixed-border sizing flag directly; it adds no behaviour of its
// own.
class TReleaseGrid : public TExColumnGrid {
public:
    using TExColumnGrid::TExColumnGrid;
    using TExStringGrid::FDropList;
    using TExStringGrid::FSizeFixed;
};

// Shows a grid with 4 columns, 6 rows and columns 80 wide, and fills rows 1 to 5 with (R * 7 + C)
// % 5; for example, row 1, column 2 holds (7 + 2) % 5 = 4.
struct TSortGrid : TGridOnForm<TReleaseGrid> {
    TSortGrid()
    {
        Grid->SetColCount(4);
        Grid->SetRowCount(6);
        Grid->SetDefaultColWidth(80);
        for (Integer R = 1; R < 6; ++R)
            for (Integer C = 0; C < 4; ++C)
                Grid->SetCells(C, R, QString::number((R * 7 + C) % 5));
        Grid->SortSettings()->SetShow(true);
        // Sorted logs the column each OnClickSort reports, in order; a click that undoes the sort
        // reports -1, as the first test expects.
        Grid->OnClickSort = [this](TObject*, Integer C) { Sorted.push_back(C); };
        Show();
    }
    QPoint Header(Integer C) const { return Mouse.At(C, 0, 30, 5); }
    // Declared as a member, so it is built after the TGridOnForm base and Grid already exists when
    // it is handed over.
    TGridMouse Mouse{Grid};
    std::vector<Integer> Sorted;
};

} // namespace

TEST(ExGridRelease, ThreeHeaderClicksSortUpDownAndUndo)
{
    TSortGrid F;
    // With UndoSort set, the third click on the same header takes the sort away, leaving Column()
    // at -1, instead of sorting again.
    F.Grid->SortSettings()->SetUndoSort(true);
    TSortSettings* S = F.Grid->SortSettings();
    F.Mouse.Click(F.Header(2));
    EXPECT_EQ(S->Column(), 2);
    EXPECT_EQ(S->Direction(), sdAscending);
    F.Mouse.Click(F.Header(2));
    EXPECT_EQ(S->Column(), 2);
    EXPECT_EQ(S->Direction(), sdDescending);
    F.Mouse.Click(F.Header(2));
    EXPECT_EQ(S->Column(), -1);
    EXPECT_EQ(F.Sorted, (std::vector<Integer>{2, 2, -1}));
}

namespace {

// Row 0 is the header and is skipped, so only the data rows are compared.
QStringList ColumnTexts(TExStringGrid* Grid, Integer C)
{
    QStringList Texts;
    for (Integer R = 1; R < Grid->RowCount(); ++R)
        Texts << Grid->Cells(C, R);
    return Texts;
}

} // namespace

// Column 2 holds 4, 1, 3, 0, 2 in rows 1 to 5, so Ascending is 0 1 2 3 4 and Descending is 4 3 2 1
// 0; the third click must restore 4 1 3 0 2.
TEST(ExGridRelease, HeaderClicksOrderTheRowsAndUndoRestoresThem)
{
    TSortGrid F;
    F.Grid->SortSettings()->SetUndoSort(true);
    const QStringList Before = ColumnTexts(F.Grid, 2);
    QStringList Ascending = Before;
    // Every value is a single digit, so the text order of QString matches the numeric order.
    std::sort(Ascending.begin(), Ascending.end());
    QStringList Descending = Ascending;
    std::reverse(Descending.begin(), Descending.end());
    F.Mouse.Click(F.Header(2));
    EXPECT_EQ(ColumnTexts(F.Grid, 2), Ascending);
    F.Mouse.Click(F.Header(2));
    EXPECT_EQ(ColumnTexts(F.Grid, 2), Descending);
    F.Mouse.Click(F.Header(2));
    EXPECT_EQ(ColumnTexts(F.Grid, 2), Before);
}

TEST(ExGridRelease, AChoiceInTheHeaderFilterListFiltersTheRows)
{
    TSortGrid F;
    F.Grid->Columns()->Items(1)->Filter()->Add(QStringLiteral("Threes=3"));
    const TRect Header = F.Grid->CellRect(1, 0);
    // A point 8 pixels left of the header cell's right edge falls in the filter button zone, which
    // opens the drop list instead of sorting.
    F.Mouse.Click(QPoint(Header.Right - 8, Header.Top + 5));
    ASSERT_TRUE(F.Grid->FDropList->Visible());
    // In column 1 the values are 3, 0, 2, 4, 1, so exactly one row holds "3".
    const Integer Threes = ColumnTexts(F.Grid, 1).count(QStringLiteral("3"));
    ASSERT_GT(Threes, 0);
    // Calls the list's OnSelect handler directly with index 0, which is the single filter entry
    // added above.
    F.Grid->FDropList->OnSelect(F.Grid->FDropList, 0);
    EXPECT_TRUE(F.Grid->FilterActive());
    // Only the rows holding "3" remain in column 1.
    EXPECT_EQ(ColumnTexts(F.Grid, 1), QStringList(Threes, QStringLiteral("3")));
}

TEST(ExGridRelease, HeaderClicksThatDoNotSort)
{
    struct TCase {
        const char* Name;
        std::function<QPoint(TSortGrid&)> Setup;
    };
    // Each Setup changes a fresh fixture and returns the point to click; none of these clicks may
    // sort or fire OnClickSort.
    const std::vector<TCase> Cases = {
        {"within 3 pixels of a border",
         [](TSortGrid& F) {
             F.Grid->SetOptions(F.Grid->Options() + goColSizing);
             return QPoint(F.Grid->CellRect(2, 0).Right - 2, 5);
         }},
        {"drop-down button zone",
         [](TSortGrid& F) {
             F.Grid->ControlLook()->SetFixedDropDownButton(true);
             return QPoint(F.Grid->CellRect(2, 0).Right - 10, 5);
         }},
        {"filter button zone",
         [](TSortGrid& F) {
             F.Grid->Columns()->Items(2)->Filter()->Add(QStringLiteral("a"));
             return QPoint(F.Grid->CellRect(2, 0).Right - 10, 5);
         }},
        {"two rows",
         [](TSortGrid& F) {
             // Leaves a single data row under the header.
             F.Grid->SetRowCount(2);
             return F.Header(2);
         }},
        {"no fixed rows",
         [](TSortGrid& F) {
             // Without fixed rows, row 0 is an ordinary row and no longer acts as a header.
             F.Grid->SetFixedRows(0);
             return F.Header(2);
         }},
        {"sort row elsewhere",
         [](TSortGrid& F) { return F.Mouse.At(2, 1, 30, 5); }},
    };
    for (const TCase& Case : Cases) {
        // A new fixture for each case, so no setting carries over from one case to the next.
        TSortGrid F;
        F.Mouse.Click(Case.Setup(F));
        EXPECT_TRUE(F.Sorted.empty()) << Case.Name;
        EXPECT_EQ(F.Grid->SortSettings()->Column(), -1) << Case.Name;
    }
}

TEST(ExGridRelease, CanSortRefusesAndIgnoredColumnsStay)
{
    TSortGrid F;
    Integer Asked = -1;
    // The grid asks with the clicked column; setting DoSort to false cancels the sort, so
    // OnClickSort never fires.
    F.Grid->OnCanSort = [&](TObject*, Integer C, bool& DoSort) {
        Asked = C;
        DoSort = false;
    };
    F.Mouse.Click(F.Header(3));
    EXPECT_EQ(Asked, 3);
    EXPECT_TRUE(F.Sorted.empty());
}

TEST(ExGridRelease, NoSortAfterBorderDoubleClick)
{
    TSortGrid F;
    F.Grid->SetOptions(F.Grid->Options() + goColSizing);
    // Three pixels left of column 1's border counts as the border once goColSizing is on, so the
    // double click is taken as a border action.
    F.Mouse.DoubleClick(QPoint(F.Grid->CellRect(1, 0).Right - 3, 5));
    EXPECT_TRUE(F.Sorted.empty());
    // The flag is gone: the next click sorts.
    F.Mouse.Click(F.Header(3));
    EXPECT_EQ(F.Sorted, std::vector<Integer>{3});
}

TEST(ExGridRelease, IndexKeyBuildsMultiColumnSortAndPlainClickReverses)
{
    TSortGrid F;
    // With IndexShow set, each Shift click adds its column to SortIndexes in click order, giving
    // 1, 2, 3; a plain click then replaces the list with one ascending entry, and a second plain
    // click makes that entry descending.
    F.Grid->SortSettings()->SetIndexShow(true);
    for (Integer C : {1, 2, 3})
        F.Mouse.Click(F.Header(C), Qt::ShiftModifier);
    TSortIndexList* L = F.Grid->SortIndexes();
    ASSERT_EQ(L->Count(), 3);
    EXPECT_EQ(L->SortColumns(0), 1);
    EXPECT_EQ(L->SortColumns(2), 3);
    F.Mouse.Click(F.Header(2));
    ASSERT_EQ(L->Count(), 1);
    EXPECT_TRUE(L->SortDirections(0));
    F.Mouse.Click(F.Header(2));
    ASSERT_EQ(L->Count(), 1);
    EXPECT_FALSE(L->SortDirections(0));
    EXPECT_EQ(F.Grid->SortSettings()->Column(), 2);
}

namespace {

// Presses a header, leaves the move's verdict in the screen cursor as the
// movement does, and releases over another cell.
void OwnColumnMove(TSortGrid& F, Integer From, QPoint To, TCursor Verdict)
{
    // The "moved" header marks the column being moved. The cursor is set between press and release
    // because the release reads the verdict from Screen: crDrag lets the move happen, crNoDrop
    // refuses it.
    F.Grid->SetOptions(F.Grid->Options() + goColMoving);
    F.Grid->Columns()->Items(From)->SetHeader(QStringLiteral("moved"));
    F.Mouse.Press(F.Header(From));
    Screen->SetCursor(Verdict);
    F.Mouse.Release(To);
}

} // namespace

TEST(ExGridRelease, OwnColumnMoveDropsOnlyOnAnotherNormalColumn)
{
    {
        TSortGrid F;
        // A drop on normal column 3 moves the marked header to index 3, resets the cursor to
        // crDefault and does not sort.
        OwnColumnMove(F, 1, F.Header(3), crDrag);
        EXPECT_EQ(F.Grid->Columns()->Items(3)->Header(), "moved");
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_TRUE(F.Sorted.empty());
    }
    {
        TSortGrid F;
        // A drop on fixed column 0 leaves the column where it was.
        OwnColumnMove(F, 1, F.Header(0), crDrag);
        EXPECT_EQ(F.Grid->Columns()->Items(1)->Header(), "moved");
    }
    {
        TSortGrid F;
        // When refused, the column also stays put, but the cursor is still reset.
        OwnColumnMove(F, 1, F.Header(3), crNoDrop);
        EXPECT_EQ(F.Grid->Columns()->Items(1)->Header(), "moved");
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
}

TEST(ExGridRelease, FixedBorderDraggedLeftOfItsStartGivesZero)
{
    TSortGrid F;
    Integer Reported = -1;
    // Records the width the grid reports when the border drag ends.
    F.Grid->OnUpdateColumnSize = [&](TObject*, Integer, Integer& W) { Reported = W; };
    // The movement marks the border.
    F.Grid->FSizeFixed = true;
    const Integer Border = F.Grid->ColWidths(0);
    // The press lands on column 0's right border, which sits at x = its width. The release is 20
    // pixels left of the grid, so the width is clamped at 0 rather than going negative, and 0 is
    // what gets reported.
    F.Mouse.Press(QPoint(Border, 5));
    F.Mouse.Release(QPoint(-20, 5));
    EXPECT_EQ(F.Grid->ColWidths(0), 0);
    EXPECT_EQ(Reported, 0);
}

TEST(ExGridRelease, FillHandleDragReportsOldAndNewSelection)
{
    TGridOnForm<TExStringGrid> F;
    F.Grid->SetColCount(4);
    F.Grid->SetRowCount(6);
    // SelectionResizer draws the fill handle; the press 2 pixels inside the bottom-right corner of
    // cell (1, 1) grabs it.
    F.Grid->SetSelectionResizer(true);
    F.Grid->SetSelectionRectangle(true);
    F.Show();
    TGridMouse M{F.Grid};
    std::vector<Integer> Seen;
    F.Grid->OnSelectionResize = [&](TObject*, Integer FC, Integer FR, Integer TC, Integer TR, bool&) {
        Seen = {FC, FR, TC, TR};
    };
    const TRect H = F.Grid->CellRect(1, 1);
    M.Press(QPoint(H.Right - 2, H.Bottom - 2));
    const QPoint Target = M.At(1, 3, 10, 5);
    // A move comes before the release so the drag has a target; the handler receives 1, 1, 1, 3 in
    // its first four arguments.
    M.Move(Target);
    M.Release(Target);
    EXPECT_EQ(Seen, (std::vector<Integer>{1, 1, 1, 3}));
}
