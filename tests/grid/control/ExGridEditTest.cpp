// Choosing and opening the cell editors, moving between cells with an
// editor open, and committing each kind.
// Suites: ExGridEditTest; ExGridChooseEditorTest (the editor a cell gets).
#include "ExGridEditTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>

#include <vector>

namespace {

struct TComboChange {
    Integer Col, Row, Index;
    String Item;
    TObject* Object = nullptr;
    bool operator==(const TComboChange&) const = default;
};

class ExGridChooseEditorTest : public ExGridEditTest {
protected:
    // Column 2 a list of "Alpha", "Beta", "Gamma", each with an object of
    // its own; its changes, with and without the object, and the grid's
    // edit changes kept.
    void ListComboInColumn2()
    {
        EditorsByColumn({{2, edComboList}});
        Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TEditLink*) {
            Grid->ClearComboString();
            for (std::size_t I = 0; I < std::size(ItemNames); ++I)
                Grid->AddComboStringObject(QString::fromLatin1(ItemNames[I]), &ItemObjects[I]);
        };
        Grid->OnComboChange = [this](TObject*, Integer C, Integer R, Integer I, const String& S) {
            Changes.push_back({C, R, I, S});
        };
        Grid->OnComboObjectChange = [this](TObject*, Integer C, Integer R, Integer I, const String& S, TObject* O) {
            ObjectChanges.push_back({C, R, I, S, O});
        };
        Grid->OnEditChange = [this](TObject*, Integer, Integer, const String& Value) { EditChanges << Value; };
    }
    void ForgetChanges()
    {
        Changes.clear();
        ObjectChanges.clear();
        EditChanges.clear();
    }
    static constexpr const char* ItemNames[] = {"Alpha", "Beta", "Gamma"};
    TObject ItemObjects[3];
    std::vector<TComboChange> Changes;
    std::vector<TComboChange> ObjectChanges;
    QStringList EditChanges;
};

TEST_F(ExGridChooseEditorTest, ListComboOpensOnTheCellTextsItem)
{
    ListComboInColumn2();
    Grid->SetCells(2, 1, QStringLiteral("Beta"));
    Open(2, 1);
    TGridCombo* Combo = Grid->Combobox();
    EXPECT_TRUE(Combo->Visible());
    EXPECT_EQ(Combo->Style(), csDropDownList);
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_TRUE(Changes.empty());
    EXPECT_EQ(Grid->EditControl(), edComboList);
}

// The list's show step over each kind of cell text: the item equal to the
// text as the item list compares (case apart), else the one equal to the
// text without its tags, else the first, which OnComboChange and
// OnComboObjectChange report once (with its object); for either of these
// the list's change runs (OnEditChange). An item SetComboSelection named
// stands for a text of none, unreported; a list of no items shows the
// text. Enter stores what the list shows, Escape leaves the cell as it
// was. (Over a text of no item the list showed it, chose none and raised
// nothing; "beta" opened with no item.)
TEST_F(ExGridChooseEditorTest, TheListShowsItsCellsItemOrTheFirstAndEnterStoresWhatItShows)
{
    ListComboInColumn2();
    const auto Items = Grid->OnGetEditorProp;
    const struct {
        const char* Cell;
        const char* Shown;
        // -1: no change reported; else the item reported.
        Integer Reported;
        bool ChangeRuns;
        const char* Named = nullptr;
        bool NoItems = false;
    } Cases[] = {
        {"Beta", "Beta", -1, false},
        {"beta", "Beta", -1, false},
        {"<b>Gamma</b>", "Gamma", -1, true},
        {"Delta", "Alpha", 0, true},
        {"", "Alpha", 0, true},
        {"Delta", "Gamma", -1, false, "Gamma"},
        {"Delta", "Delta", -1, false, nullptr, true},
    };
    TGridCombo* Combo = Grid->Combobox();
    for (const auto& C : Cases) {
        for (const Qt::Key Leave : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(C.Cell) + (C.Named ? " named " : "") + (C.NoItems ? " no items " : "") +
                         (Leave == Qt::Key_Return ? " Enter" : " Escape"));
            const String Cell = QString::fromLatin1(C.Cell);
            Grid->SetCells(2, 2, Cell);
            Grid->OnGetEditorProp = C.NoItems ? TGetEditorPropEvent([this](TObject*, Integer, Integer, TEditLink*) {
                Grid->ClearComboString();
            })
                                              : Items;
            Grid->SetComboSelection(-1);
            if (C.Named) {
                Items(Grid, 2, 2, nullptr);
                ASSERT_TRUE(Grid->SetComboSelectionString(QString::fromLatin1(C.Named)));
            }
            ForgetChanges();
            Open(2, 2);
            ASSERT_TRUE(Combo->Visible());
            EXPECT_EQ(Combo->Text(), QString::fromLatin1(C.Shown));
            EXPECT_EQ(Combo->ItemIndex(), C.NoItems ? -1 : Combo->Items()->IndexOf(QString::fromLatin1(C.Shown)));
            std::vector<TComboChange> Reported;
            if (C.Reported >= 0)
                Reported.push_back({2, 2, C.Reported, QString::fromLatin1(ItemNames[C.Reported])});
            EXPECT_EQ(Changes, Reported);
            if (C.Reported >= 0)
                Reported.front().Object = &ItemObjects[C.Reported];
            EXPECT_EQ(ObjectChanges, Reported);
            EXPECT_EQ(EditChanges, C.ChangeRuns ? QStringList{QString::fromLatin1(C.Shown)} : QStringList());
            Key(Leave);
            EXPECT_FALSE(Combo->Visible());
            EXPECT_EQ(Grid->Cells(2, 2), Leave == Qt::Key_Return ? QString::fromLatin1(C.Shown) : Cell);
        }
    }
}

// A list that opens its drop-down with its editor, over a text of no item,
// its window's handler filling the next cell from the item reported: the
// list shows its first item, highlighted in the open list, and the next
// cell is filled as it opens; the first Enter closes the list, the second
// stores the item. An item chosen in the open list is what Enter stores.
TEST_F(ExGridChooseEditorTest, AListOpenedWithItsEditorOverATextOfNoItemStoresTheItemItShows)
{
    ListComboInColumn2();
    Grid->OnComboChange = [this](TObject*, Integer C, Integer R, Integer, const String& S) {
        Grid->SetCells(C + 1, R, QStringLiteral("for ") + S);
    };
    Grid->ControlLook()->SetDropDownAlwaysVisible(true);
    Grid->SetCells(2, 2, QStringLiteral("Delta"));
    Open(2, 2);
    TGridCombo* Combo = Grid->Combobox();
    ASSERT_TRUE(Combo->DroppedDown());
    EXPECT_EQ(Combo->Text(), "Alpha");
    EXPECT_EQ(Combo->ComboBox()->view()->currentIndex().row(), 0);
    EXPECT_EQ(Grid->Cells(3, 2), "for Alpha");
    Key(Qt::Key_Return);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_TRUE(Combo->Visible()) << "the first Enter closes the list";
    EXPECT_EQ(Combo->Text(), "Alpha");
    Key(Qt::Key_Return);
    EXPECT_FALSE(Combo->Visible());
    EXPECT_EQ(Grid->Cells(2, 2), "Alpha");
    Grid->SetCells(2, 3, QStringLiteral("Delta"));
    Open(2, 3);
    ASSERT_TRUE(Combo->DroppedDown());
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(Combo->Text(), "Beta");
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(2, 3), "Beta");
}

TEST_F(ExGridChooseEditorTest, ComboSelectionStringThatIsNoItemKeepsTheIndex)
{
    ListComboInColumn2();
    Grid->OnGetEditorProp(Grid, 2, 1, nullptr);
    EXPECT_TRUE(Grid->SetComboSelectionString("Gamma"));
    EXPECT_EQ(Grid->FComboIdx, 2);
    EXPECT_FALSE(Grid->SetComboSelectionString("Delta"));
    EXPECT_EQ(Grid->FComboIdx, 2);
    EXPECT_TRUE(Grid->RemoveComboString("Beta"));
    EXPECT_FALSE(Grid->RemoveComboString("Beta"));
    EXPECT_EQ(Grid->GetComboCount(), 2);
    // ComboIndex asks the window for the items first.
    Grid->SetCells(2, 3, QStringLiteral("Gamma"));
    EXPECT_EQ(Grid->ComboIndex(2, 3), 2);
    Grid->SetComboIndex(2, 3, 0);
    EXPECT_EQ(Grid->Cells(2, 3), "Alpha");
}

TEST_F(ExGridChooseEditorTest, NoneAndCheckBoxCellsNeverOpenTheTextEditor)
{
    EditorsByColumn({{2, edNone}});
    Open(2, 1);
    EXPECT_FALSE(Grid->EditorMode() && TextEditor() && TextEditor()->Visible());
    EXPECT_FALSE(Grid->EditMode());
    Grid->AddCheckBox(3, 1, false, false);
    Open(3, 1);
    EXPECT_FALSE(TextEditor() && TextEditor()->Visible());
    // A normal cell does open it.
    Open(1, 1);
    ASSERT_TRUE(TextEditor());
    EXPECT_TRUE(TextEditor()->Visible());
    EXPECT_EQ(TextEditor()->Text(), "11");
}

TEST_F(ExGridChooseEditorTest, DatesOutsideThePickersRangeOpenJustInside)
{
    EditorsByColumn({{2, edDateEdit}});
    TGridDatePicker* Picker = Grid->DateTimePicker();
    Picker->SetMinDate(EncodeDate(2020, 1, 1));
    Picker->SetMaxDate(EncodeDate(2020, 12, 31));
    Grid->SetCells(2, 1, DateToStr(EncodeDate(2021, 6, 1)));
    Open(2, 1);
    EXPECT_TRUE(Picker->Visible());
    EXPECT_EQ(std::trunc(Picker->DateTime()), EncodeDate(2020, 12, 30));
    Grid->HideInplaceEdit();
    Grid->SetCells(2, 2, DateToStr(EncodeDate(2019, 6, 1)));
    Open(2, 2);
    EXPECT_EQ(std::trunc(Picker->DateTime()), EncodeDate(2020, 1, 2));
    // Closed unchanged, the cell keeps its date (it stored the one shown).
    Grid->HideInplaceEdit();
    EXPECT_EQ(Grid->Cells(2, 2), DateToStr(EncodeDate(2019, 6, 1)));
}

TEST_F(ExGridChooseEditorTest, WithoutTheDatePickerFlagDateCellsOpenNothing)
{
    const bool Saved = DoDatePicker;
    DoDatePicker = false;
    for (TEditorType Kind : {edDateEdit, edTimeEdit, edDateTimeEdit}) {
        EditorsByColumn({{2, Kind}});
        Open(2, 1);
        EXPECT_FALSE(Grid->DateTimePicker()->Visible()) << GetEnumName(Kind).toStdString();
        EXPECT_FALSE(Grid->DateAndTimePicker()->Visible()) << GetEnumName(Kind).toStdString();
        Grid->HideInplaceEdit();
        EXPECT_EQ(Grid->Cells(2, 1), "21");
    }
    DoDatePicker = Saved;
}

TEST_F(ExGridChooseEditorTest, EmptiedSpinCellThatAllowsEmptyValuesStoresAnEmptyText)
{
    EditorsByColumn({{2, edSpinEdit}});
    Grid->SpinEdit()->SetAllowEmptyValue(true);
    Grid->SetCells(2, 1, QStringLiteral("7"));
    Open(2, 1);
    EXPECT_TRUE(Grid->SpinEdit()->Visible());
    EXPECT_EQ(Grid->SpinEdit()->Value(), 7);
    Grid->SpinEdit()->SetText(String());
    Grid->HideInplaceEdit();
    EXPECT_EQ(Grid->Cells(2, 1), "");
    // A value is stored as a number.
    Grid->SetCells(2, 2, QStringLiteral("x"));
    Open(2, 2);
    EXPECT_EQ(Grid->SpinEdit()->Value(), 0);
    Grid->SpinEdit()->SetValue(12);
    Grid->HideInplaceEdit();
    EXPECT_EQ(Grid->Cells(2, 2), "12");
}

TEST_F(ExGridChooseEditorTest, ButtonEditorsArePlacedOverTheCell)
{
    EditorsByColumn({{2, edEditBtn}, {3, edButton}});
    Open(2, 1);
    const TRect R = Grid->CellRect(2, 1);
    EXPECT_EQ(Grid->BtnEdit()->Left(), R.Left);
    EXPECT_EQ(Grid->BtnEdit()->Top(), R.Top);
    EXPECT_EQ(Grid->BtnEdit()->Width(), R.Width() - 1);
    EXPECT_EQ(Grid->BtnEdit()->Text(), "21");
    Grid->HideInplaceEdit();
    Open(3, 1);
    const TRect B = Grid->CellRect(3, 1);
    EXPECT_EQ(Grid->Btn()->Left(), B.Left - 1);
    EXPECT_EQ(Grid->Btn()->Top(), B.Top - 1);
    EXPECT_EQ(Grid->Btn()->Width(), B.Width() + 1);
    EXPECT_EQ(Grid->Btn()->Height(), B.Height() + 1);
    EXPECT_EQ(Grid->Btn()->Caption(), "31");
}

// A combo editor is as high as its cell; its list is a window of its own,
// DropDownCount rows high, below the cell or, where the screen has no room
// below, above it: never over the cell, also on the last row.
TEST_F(ExGridChooseEditorTest, ComboEditorsHaveTheCellsHeightAndTheirListBesideTheCell)
{
    EditorsByColumn({{2, edComboEdit}, {3, edComboList}});
    Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TEditLink*) {
        Grid->ClearComboString();
        for (Integer I = 0; I < 30; ++I)
            Grid->AddComboString(QString::number(I));
    };
    const Integer DropCount = Grid->ControlLook()->DropDownCount();
    const QRect Screen = Form->Handle()->screen()->availableGeometry();
    // The form high on the screen, then with its last row near the bottom.
    for (const Integer FormTop : {Screen.top(), Screen.bottom() - Grid->CellRect(1, 5).Bottom - 40}) {
        Form->SetTop(FormTop);
        QApplication::processEvents();
        for (const Integer Col : {2, 3}) {
            for (const Integer Row : {1, 5}) {
                SCOPED_TRACE(QStringLiteral("form at %1, cell %2,%3").arg(FormTop).arg(Col).arg(Row).toStdString());
                Open(Col, Row);
                TGridCombo* Combo = Grid->Combobox();
                ASSERT_TRUE(Combo->Visible());
                const TRect R = Grid->CellRect(Col, Row);
                EXPECT_EQ(Combo->Top(), R.Top);
                EXPECT_EQ(Combo->Height(), R.Height() - 1);
                if (Col == 2)
                    EXPECT_EQ(Combo->Text(), QStringLiteral("2%1").arg(Row));
                Key(Qt::Key_Down, Qt::AltModifier);
                QAbstractItemView* View = Combo->ComboBox()->view();
                ASSERT_TRUE(View->window()->isVisible());
                const QRect List = View->window()->geometry();
                QWidget* Box = Combo->ComboBox();
                const QRect Edit(Box->mapToGlobal(QPoint(0, 0)), Box->size());
                // The list's frame may share the box's edge line, no more.
                EXPECT_TRUE(List.top() >= Edit.bottom() || List.bottom() <= Edit.top())
                    << List.top() << ".." << List.bottom() << " box " << Edit.top() << ".." << Edit.bottom();
                EXPECT_TRUE(Screen.contains(List));
                // DropDownCount rows, whole.
                const Integer RowHeight = View->sizeHintForRow(0);
                EXPECT_GE(View->viewport()->height(), DropCount * RowHeight);
                EXPECT_LT(View->viewport()->height(), (DropCount + 1) * RowHeight);
                Key(Qt::Key_Escape);
                Grid->HideInplaceEdit();
            }
        }
    }
}

// ---------------------------------------------------------------- moving between cells

TEST_F(ExGridEditTest, LeavingAReadOnlyCellSuspendsEditingUntilTheNextEditableCell)
{
    Grid->OnCanEditCell = [](TObject*, Integer ARow, Integer ACol, bool& CanEdit) {
        if (ACol == 2 && ARow == 1)
            CanEdit = false;
    };
    Grid->MoveToCell(2, 1);
    EXPECT_FALSE(Grid->Options().Contains(goEditing));
    EXPECT_TRUE(Grid->FEditDisable);
    EXPECT_TRUE(Grid->IsEditable(3, 1));
    Grid->MoveToCell(3, 1);
    EXPECT_TRUE(Grid->Options().Contains(goEditing));
    EXPECT_FALSE(Grid->FEditDisable);
}

TEST_F(ExGridEditTest, ACoveredMergedCellMovesToItsBaseCell)
{
    Grid->SetOptions(Grid->Options() - TGridOptions{goRangeSelect});
    Grid->MergeCells(1, 2, 2, 1);
    Grid->MoveToCell(2, 2);
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 2);
}

TEST_F(ExGridEditTest, RefusedValidationWithAnotherEditorOpenKeepsCellAndEditor)
{
    EditorsByColumn({{2, edEditBtn}});
    Grid->OnCellValidate = [](TObject*, Integer, Integer, String& Value, bool& Valid) { Valid = Value != "bad"; };
    Open(2, 1);
    Grid->BtnEdit()->SetText(QStringLiteral("bad"));
    Grid->MoveToCell(3, 1);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_TRUE(Grid->BtnEdit()->Visible());
    Grid->BtnEdit()->SetText(QStringLiteral("good"));
    Grid->MoveToCell(3, 1);
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Grid->Cells(2, 1), "good");
}

TEST_F(ExGridEditTest, RowUpdateReportsEachRowChangeOnce)
{
    std::vector<std::pair<Integer, Integer>> Updates;
    Grid->OnRowUpdate = [&](TObject*, Integer OldRow, Integer NewRow) { Updates.emplace_back(OldRow, NewRow); };
    Grid->MoveToCell(1, 2);
    Grid->MoveToCell(2, 2);
    Grid->MoveToCell(2, 4);
    ASSERT_EQ(Updates.size(), 2u);
    EXPECT_EQ(Updates[0].second, 2);
    EXPECT_EQ(Updates[1], std::make_pair(2, 4));
}

TEST_F(ExGridEditTest, AFixedLastRowFooterIsNeverEnteredAndRowsScrollAboveIt)
{
    Grid->SetRowCount(40);
    Grid->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
    Grid->FloatingFooter()->SetVisible(true);
    Grid->SetRow(30);
    EXPECT_EQ(Grid->Row(), 30);
    EXPECT_LE(Grid->CellRect(1, 30).Bottom, Grid->ClientHeight() - Grid->RowHeights(39));
    Grid->SetRow(39);
    EXPECT_EQ(Grid->Row(), 30);
    EXPECT_FALSE(Grid->SelectCell(1, 39));
}

TEST_F(ExGridEditTest, SharedEditorsTakeTheCellsColour)
{
    EditorsByColumn({{2, edSpinEdit}, {3, edEditBtn}});
    Grid->SetColors(2, 1, clAqua);
    Grid->SetColors(3, 1, clYellow);
    Open(2, 1);
    EXPECT_EQ(Grid->SpinEdit()->Color(), clAqua);
    Grid->HideInplaceEdit();
    Open(3, 1);
    EXPECT_EQ(Grid->BtnEdit()->Color(), clYellow);
}

} // namespace
