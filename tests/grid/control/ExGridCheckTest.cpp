// Check boxes of every kind, their states by real row, toggling, the hit
// test, radio groups and radio buttons.
#include "ExGridTestForm.h"

#include <map>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_check_test {

namespace {

// Stands for the column grid of the table windows: the data cells of a
// column whose editor is edDataCheckBox answer one shared virtual box and
// the column's own check texts.
class TCheckColumnGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;

    // Per-column settings; a column absent from Columns keeps the base grid's editor and check
    // texts.
    struct TColumn {
        TEditorType Editor = edNormal;
        String CheckTrue = "Y";
        String CheckFalse = "N";
    };
    // Keyed by the real column index, since GetCellGraphic looks up ACol before IsDataCell maps it
    // to a display column.
    std::map<Integer, TColumn> Columns;

    // A graphic the cell owns wins, so an explicitly added box overrides the column's virtual box.
    // Otherwise only data cells of an edDataCheckBox column answer the shared box.
    TCellGraphic* GetCellGraphic(Integer ACol, Integer ARow) override
    {
        if (TCellGraphic* Own = TExStringGrid::GetCellGraphic(ACol, ARow))
            return Own;
        const auto It = Columns.find(ACol);
        if (It == Columns.end() || It->second.Editor != edDataCheckBox || !IsDataCell(ACol, ARow))
            return nullptr;
        // Type and transparency are set again on every call because one object answers for every
        // cell; it is transparent only under the flat control style.
        FVirtualBox.SetCellType(ctVirtCheckBox);
        FVirtualBox.SetCellTransparent(ControlLook()->ControlStyle() == csFlat);
        return &FVirtualBox;
    }
    void GetCheckTrue(Integer ACol, Integer ARow, String& Value) override
    {
        // The base answer (default or event) is taken first and then replaced by the column's own
        // text when the column is in the map.
        TExStringGrid::GetCheckTrue(ACol, ARow, Value);
        if (const auto It = Columns.find(ACol); It != Columns.end())
            Value = It->second.CheckTrue;
    }
    void GetCheckFalse(Integer ACol, Integer ARow, String& Value) override
    {
        TExStringGrid::GetCheckFalse(ACol, ARow, Value);
        if (const auto It = Columns.find(ACol); It != Columns.end())
            Value = It->second.CheckFalse;
    }

private:
    bool IsDataCell(Integer ACol, Integer ARow)
    {
        const Integer C = DisplColIndex(ACol);
        // The row is compared as given, while the column goes through DisplColIndex. Fixed rows,
        // footer rows, left fixed columns and right fixed columns are all excluded.
        return ARow >= FixedRows() && C >= FixedCols() && ARow < RowCount() - FixedFooters() &&
               C < ColCount() - FixedRightCols();
    }

    // The one shared box returned for every virtual cell; the pointer stays valid while the grid
    // lives.
    TCellGraphic FVirtualBox;
};

class ExGridCheckTest : public ::testing::Test {
protected:
    ExGridCheckTest()
    {
        // The fixture gives a 600 by 400 form holding a 4-column, 8-row grid whose column 2 is a
        // virtual data check box column.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(600);
        Form->SetClientHeight(400);
        G = new TCheckColumnGrid(Form.get());
        G->SetParent(Form.get());
        G->SetColCount(4);
        G->SetRowCount(8);
        G->Columns[2].Editor = edDataCheckBox;
        G->OnCheckBoxChange = [this](TObject*, Integer C, Integer R, bool S) {
            // Each change is logged as "column row state", with 1 for checked and 0 for unchecked.
            Events << QString("%1 %2 %3").arg(C).arg(R).arg(S ? 1 : 0);
        };
    }

    std::unique_ptr<TForm> Form;
    TCheckColumnGrid* G = nullptr;
    QStringList Events;
};

} // namespace

// Column 1 has an added data box and column 2 a virtual one; both read only the exact CheckTrue
// text "Y" as checked. State starts opposite to the expected value, so a pass shows it was
// written. Writing false stores "N" and raises no event. Row 0 of column 2 is fixed, so it has no
// box.
TEST_F(ExGridCheckTest, DataAndVirtualBoxesReadOnlyTheExactCheckTrueText)
{
    G->AddCheckBox(1, 1, false, true);
    for (Integer C : {1, 2}) {
        SCOPED_TRACE(C);
        for (auto [Text, Checked] : {std::pair<const char*, bool>{"Y", true}, {"y", false}, {"", false}, {"N", false}}) {
            G->SetCells(C, 1, Text);
            bool State = !Checked;
            EXPECT_TRUE(G->GetCheckBoxState(C, 1, State));
            EXPECT_EQ(State, Checked) << Text;
        }
        EXPECT_TRUE(G->SetCheckBoxState(C, 1, false));
        EXPECT_EQ(G->Cells(C, 1), String("N"));
    }
    EXPECT_TRUE(Events.isEmpty()) << "writing a state raises no event";
    bool State = false;
    EXPECT_FALSE(G->GetCheckBoxState(2, 0, State)) << "fixed row of the column";
    EXPECT_FALSE(G->IsChecked(3, 1));
}

// Other text is overwritten with the check text for the requested state. An existing "N" wins over
// the requested true, so the box reads unchecked. An empty cell stays empty and unchecked.
TEST_F(ExGridCheckTest, AddingADataBoxWritesACheckTextOnlyOverOtherTexts)
{
    G->SetCells(1, 1, "abc");
    G->AddCheckBox(1, 1, true, true);
    EXPECT_EQ(G->Cells(1, 1), String("Y"));
    G->SetCells(1, 2, "N");
    G->AddCheckBox(1, 2, true, true);
    EXPECT_EQ(G->Cells(1, 2), String("N"));
    EXPECT_FALSE(G->IsChecked(1, 2));
    G->SetCells(1, 3, "");
    G->AddCheckBox(1, 3, false, false);
    EXPECT_EQ(G->Cells(1, 3), String("")) << "an empty cell keeps its empty text";
    EXPECT_FALSE(G->IsChecked(1, 3));
}

TEST_F(ExGridCheckTest, AddingOutsideTheGridRaisesInvalidCell)
{
    // Column 4 and row 8 are one past the 4-by-8 grid; -1 is below it on either axis. Every add
    // form must throw; ADD_FAILURE is reached only when nothing was thrown.
    for (const std::pair<int, int>& Cell : {std::pair{4, 1}, {1, 8}, {-1, 1}, {1, -1}}) {
        const int C = Cell.first, R = Cell.second;
        SCOPED_TRACE(QString("%1 %2").arg(C).arg(R).toStdString());
        for (const std::function<void()>& Add : std::initializer_list<std::function<void()>>{
                 [&] { G->AddCheckBox(C, R, true, false); }, [&] { G->AddCheckBox(C, R, cbGrayed); },
                 [&] { G->AddRadioButton(C, R, true); }}) {
            try {
                Add();
                ADD_FAILURE() << "no exception";
            } catch (const EExGridError& E) {
                EXPECT_EQ(E.Message(), String("Invalid cell"));
            }
        }
    }
}

// Each toggle of the virtual box writes the opposite text and raises one event carrying the new
// state. After the column's texts change to "1" and "0", "0" toggles to "1" with state 1. Column 3
// has no box, so toggling it fails.
TEST_F(ExGridCheckTest, ToggleFlipsTheCheckTextsWithOneEventEach)
{
    G->SetCells(2, 3, "Y");
    EXPECT_TRUE(G->ToggleCheckBox(2, 3));
    EXPECT_EQ(G->Cells(2, 3), String("N"));
    EXPECT_TRUE(G->ToggleCheckBox(2, 3));
    EXPECT_EQ(G->Cells(2, 3), String("Y"));
    EXPECT_EQ(Events, (QStringList{"2 3 0", "2 3 1"}));

    Events.clear();
    G->Columns[2].CheckTrue = "1";
    G->Columns[2].CheckFalse = "0";
    G->SetCells(2, 4, "0");
    G->ToggleCheckBox(2, 4);
    EXPECT_EQ(G->Cells(2, 4), String("1"));
    EXPECT_EQ(Events, QStringList{"2 4 1"});
    EXPECT_FALSE(G->ToggleCheckBox(3, 4)) << "no box";
}

// A tri-state box starting unchecked cycles through grayed, checked and unchecked, logged as 2, 1
// and 0 in that order. The bool overload of GetCheckBoxState refuses a tri-state box.
TEST_F(ExGridCheckTest, ATriStateBoxTogglesGrayedCheckedUnchecked)
{
    G->AddCheckBox(1, 2, cbUnchecked);
    QStringList States;
    for (int I = 0; I < 3; ++I) {
        G->ToggleCheckBox(1, 2);
        TCheckBoxState S = cbUnchecked;
        ASSERT_TRUE(G->GetCheckBoxState(1, 2, S));
        States << QString::number(int(S));
    }
    EXPECT_EQ(States, (QStringList{"2", "1", "0"}));
    EXPECT_TRUE(G->SetCheckBoxState(1, 2, cbGrayed));
    EXPECT_FALSE(G->SetCheckBoxState(3, 2, cbGrayed));
    bool B = false;
    EXPECT_FALSE(G->GetCheckBoxState(1, 2, B)) << "a tri-state box has no two-valued state";
}

// Rows 3 and 5 are hidden, yet the state calls still reach real row 5. Cells takes display rows,
// so the text for real row 6 is written through DisplRowIndex: with two hidden rows above it, real
// row 6 is display row 4. After unhiding, row 5 shows the "Y" written while hidden.
TEST_F(ExGridCheckTest, HiddenRowsAreReachedByTheirRealRow)
{
    G->AddCheckBox(1, 5, false, false);
    G->SetCells(2, 5, "N");
    G->HideRow(3);
    G->HideRow(5);
    EXPECT_TRUE(G->SetCheckBoxState(2, 5, true));
    EXPECT_TRUE(G->SetCheckBoxState(1, 5, true));
    bool State = false;
    EXPECT_TRUE(G->GetCheckBoxState(1, 5, State));
    EXPECT_TRUE(State);
    G->SetCells(2, G->DisplRowIndex(6), "Y");
    EXPECT_TRUE(G->GetCheckBoxState(2, 6, State)) << "real row 6 is display row 4";
    EXPECT_TRUE(State);
    G->UnHideRow(5);
    EXPECT_EQ(G->Cells(2, G->DisplRowIndex(5)), String("Y"));
    EXPECT_TRUE(G->IsChecked(1, 5));
}

// Without check-all, row 0 gets no box, and every data row 1 to 7 starts checked. With check-all,
// row 0 carries a data box too. CheckAll then changes the seven unchecked data rows, raising one
// event each.
TEST_F(ExGridCheckTest, ACheckBoxColumnStartsAtRowZeroWithCheckAllCheck)
{
    G->AddCheckBoxColumn(1, true, false);
    EXPECT_FALSE(G->HasCheckBox(1, 0));
    EXPECT_TRUE(G->HasCheckBox(1, 1));
    EXPECT_TRUE(G->IsChecked(1, 7));
    G->RemoveCheckBoxColumn(1);
    EXPECT_FALSE(G->HasCheckBox(1, 1));
    G->MouseActions()->SetCheckAllCheck(true);
    G->AddCheckBoxColumn(1, false, true);
    EXPECT_TRUE(G->HasCheckBox(1, 0));
    EXPECT_TRUE(G->HasDataCheckBox(1, 0));
    G->CheckAll(1);
    EXPECT_EQ(Events.size(), 7) << "rows 1 to 7 changed";
    EXPECT_EQ(G->Cells(1, 7), String("Y"));
    G->UnCheckAll(1);
    EXPECT_EQ(G->Cells(1, 7), String("N"));
}

TEST_F(ExGridCheckTest, ThePreciseHitTestFollowsTheBoxPlace)
{
    G->MouseActions()->SetPreciseCheckBoxCheck(true);
    G->SetRowHeights(2, 40);
    G->SetColWidths(1, 100);
    const Integer S = G->ControlLook()->CheckSize();
    struct TCase {
        TVAlignment V;
        TAlignment H;
    };
    for (TCase Case : {TCase{vtaTop, taLeftJustify}, {vtaCenter, taCenter}, {vtaBottom, taRightJustify}}) {
        G->SetVAlignment(Case.V);
        G->AddCheckBox(1, 2, false, false);
        G->CellProperties(1, 2)->SetAlignment(Case.H);
        const TRect R = G->CellRect(1, 2);
        // The box of size S sits 2 pixels in from the aligned edge, or is centred. For example,
        // with a 100-pixel-wide column and taCenter, Left is R.Left + (100 - S) / 2. The pixels
        // Left to Left+S-1 hit; Left-1 and Top+S miss.
        const Integer Top = Case.V == vtaTop ? R.Top + 2 : Case.V == vtaBottom ? R.Bottom - S - 2 : R.Top + (R.Height() - S) / 2;
        const Integer Left = Case.H == taLeftJustify ? R.Left + 2 : Case.H == taRightJustify ? R.Right - S - 2 : R.Left + (R.Width() - S) / 2;
        SCOPED_TRACE(int(Case.V));
        EXPECT_TRUE(G->IsInCheckBox(1, 2, Left, Top));
        EXPECT_TRUE(G->IsInCheckBox(1, 2, Left + S - 1, Top + S - 1));
        EXPECT_FALSE(G->IsInCheckBox(1, 2, Left - 1, Top));
        EXPECT_FALSE(G->IsInCheckBox(1, 2, Left, Top + S));
    }
    G->MouseActions()->SetPreciseCheckBoxCheck(false);
    // Without the precise test, any point counts for a cell that has a box, even (0,0) outside the
    // cell's rectangle, but column 3 has no box.
    EXPECT_TRUE(G->IsInCheckBox(1, 2, 0, 0));
    EXPECT_FALSE(G->IsInCheckBox(3, 2, 0, 0));
}

TEST_F(ExGridCheckTest, RadioButtonColumnKeepsOneRowChecked)
{
    G->AddRadioButtonColumn(1);
    // -1 means no row is chosen. Setting row 3 checks only that row, and a click on row 5 moves
    // the single check there.
    EXPECT_EQ(G->GetRadioButtonColumnIndex(1), -1);
    G->SetRadioButtonColumnIndex(1, 3);
    EXPECT_EQ(G->GetRadioButtonColumnIndex(1), 3);
    for (Integer R = 1; R < 8; ++R)
        EXPECT_EQ(G->IsRadioButtonChecked(1, R), R == 3) << R;
    EXPECT_TRUE(G->DoRadioButtonClick(1, 5, false));
    EXPECT_EQ(G->GetRadioButtonColumnIndex(1), 5);
    EXPECT_FALSE(G->IsRadioButtonChecked(1, 3));
    G->RemoveRadioButtonColumn(1);
    EXPECT_FALSE(G->HasRadioButton(1, 5));
}

TEST_F(ExGridCheckTest, ARadioGroupCyclesToItsFirstOption)
{
    // With no option chosen yet, selecting the next option wraps to index 0 and writes "a" into
    // the cell. GetRadioStrings hands back the same list object that CreateRadio returned.
    TStrings* Options = G->CreateRadio(1, 2, 0, 2);
    Options->Add("a");
    Options->Add("b");
    Options->Add("c");
    G->SelectNextRadio(1, 2, false);
    Integer Idx = -5;
    EXPECT_TRUE(G->GetRadioIdx(1, 2, Idx));
    EXPECT_EQ(Idx, 0);
    EXPECT_EQ(G->Cells(1, 2), String("a"));
    EXPECT_TRUE(G->IsClickControlCell(1, 2));
    EXPECT_EQ(G->GetRadioStrings(1, 2), Options);

    TStringList None;
    // A group with no options leaves the cell text alone, while index -1 empties it. After removal
    // the cell is no longer a radio cell and setting an index fails.
    G->AddRadio(1, 3, 1, 0, &None);
    G->SetCells(1, 3, "keep");
    G->SelectNextRadio(1, 3, false);
    EXPECT_EQ(G->Cells(1, 3), String("keep")) << "a group without options changes nothing";
    EXPECT_TRUE(G->SetRadioIdx(1, 3, -1));
    EXPECT_EQ(G->Cells(1, 3), String(""));
    G->RemoveRadio(1, 3);
    EXPECT_FALSE(G->IsRadio(1, 3));
    EXPECT_FALSE(G->SetRadioIdx(1, 3, 0));
}

TEST_F(ExGridCheckTest, UndoRestoresTheTextOfADataBoxOnly)
{
    TExGridUndoRedo Undo(nullptr);
    G->SetUndoRedo(&Undo);
    G->SetCells(2, 1, "N");
    G->ToggleCheckBox(2, 1);
    G->SetCells(1, 1, "caption");
    G->AddCheckBox(1, 1, false, false);
    G->ToggleCheckBox(1, 1);
    // After one Undo the data box in column 2 is back at "N", and column 1 still shows its
    // caption, since that box is not a data box.
    Undo.Undo();
    EXPECT_EQ(G->Cells(2, 1), String("N"));
    EXPECT_EQ(G->Cells(1, 1), String("caption"));
    // The undo object lives on the stack, so the grid is detached from it before it goes out of
    // scope.
    G->SetUndoRedo(nullptr);
}

TEST_F(ExGridCheckTest, TheRowBoxTogglesTheRowSelection)
{
    // Row selection by check box puts a row box in column 0; column -1 is outside and answers
    // ctEmpty. Toggling keeps the cell's text, selects row 3 and raises one event with state 1.
    // While only some rows are selected, row 0's box shows CellAngle 1.
    G->MouseActions()->SetHotmailRowSelect(true);
    EXPECT_EQ(G->GetCellType(0, 3), ctRowCheckBox);
    EXPECT_EQ(G->GetCellType(-1, 3), ctEmpty);
    G->SetCells(0, 3, "text");
    EXPECT_TRUE(G->ToggleCheckBox(0, 3));
    EXPECT_EQ(G->Cells(0, 3), String("text"));
    EXPECT_TRUE(G->RowSelect(3));
    EXPECT_EQ(Events, QStringList{"0 3 1"});
    EXPECT_EQ(G->GetCellGraphic(0, 0)->CellAngle(), 1) << "row 0 grays while some rows are selected";
    EXPECT_TRUE(G->IsChecked(0, 3));
    EXPECT_TRUE(HasDataGraphic(G, 0, 3));
}

} // namespace ex_grid_check_test
