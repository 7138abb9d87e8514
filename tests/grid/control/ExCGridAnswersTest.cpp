// The column grid's per-cell answers from its items, on the fixture grid of
// a table window: check boxes, combo editors, edit permission, validation,
// colours and fonts, number formats, size limits, moved columns and the
// column pop-up menus.
#include "ColumnGridFixture.h"
#include "ExGridTestForm.h"

#include "grid/control/ExGrid_Editors.h"
#include "platform/UserLocale.h"

#include <QtTest/QTest>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_cgrid_answers_test {

using namespace colgrid;

namespace {

// Wraps the fixture form F, which owns the column grid, and adds small helpers that ask the grid
// for one answer or drive its editor from the keyboard.
class ExCGridAnswersTest : public ::testing::Test {
protected:
    TExColumnGrid* G() const { return F.Grid; }
    // Maps a real column to the index it is shown at. It differs whenever a hidden column lies to
    // its left.
    Integer Displ(Integer Real) const { return F.Grid->DisplColIndex(Real); }
    bool CanEdit(Integer RealCol, Integer Row) const
    {
        // Starts at true so the result shows whether CanEditCell cleared the flag. A method that
        // never writes it reads as editable.
        bool Can = true;
        F.Grid->CanEditCell(RealCol, Row, Can);
        return Can;
    }
    // Opens the editor with F2 on a display cell of the shown grid.
    void TryOpen(Integer DisplCol, Integer Row)
    {
        // Closes any editor still open from an earlier call, so EditorMode() afterwards reflects
        // only this attempt.
        F.Grid->SetEditorMode(false);
        F.Grid->MoveToCell(DisplCol, Row);
        F.Grid->SetFocus();
        // Lets focus and cursor changes be processed before the key goes to whichever widget holds
        // focus.
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        // Processes the F2 press so the editor is open, or not, before the caller checks
        // EditorMode().
        QApplication::processEvents();
    }
    void Show() { ShowWithFocus(F.Form.get(), F.Grid); }

    TColumnGridForm F;
};

} // namespace

TEST_F(ExCGridAnswersTest, CheckBoxColumnAnswersInTheDataAreaOnly)
{
    EXPECT_EQ(G()->GetCellType(ColEnabled, 1), ctDataCheckBox);
    EXPECT_EQ(G()->GetCellType(ColEnabled, RowCount - 1), ctDataCheckBox);
    // Every data row of the check box column answers with the same graphic object, as the
    // comparison at row 7 shows.
    TCellGraphic* Shared = G()->GetCellGraphic(ColEnabled, 1);
    ASSERT_NE(Shared, nullptr);
    EXPECT_EQ(Shared->CellType(), ctVirtCheckBox);
    EXPECT_EQ(G()->GetCellGraphic(ColEnabled, 7), Shared);
    // Header row 0 has neither a check box type nor a graphic, and neither does a column with
    // another editor.
    EXPECT_EQ(G()->GetCellType(ColEnabled, 0), ctEmpty);
    EXPECT_EQ(G()->GetCellGraphic(ColEnabled, 0), nullptr);
    EXPECT_EQ(G()->GetCellType(ColName, 1), ctEmpty);
    EXPECT_EQ(G()->GetCellGraphic(ColName, 1), nullptr);
    // A footer row is outside the data area.
    G()->SetFixedFooters(1);
    EXPECT_EQ(G()->GetCellType(ColEnabled, RowCount - 1), ctEmpty);

    // In flat style the shared check box graphic is drawn transparent.
    G()->ControlLook()->SetControlStyle(csFlat);
    EXPECT_TRUE(G()->GetCellGraphic(ColEnabled, 1)->CellTransparent());
}

TEST_F(ExCGridAnswersTest, ToggleSwitchesTheColumnTextsOverTheEventsAndReportsTheRealColumn)
{
    // The event answers "T", yet data row 2 still gets the item's "Y". Only header row 0 returns
    // the event's value.
    G()->OnGetCheckTrue = [](TObject*, Integer, Integer, String& Value) { Value = QStringLiteral("T"); };
    Integer ChangedCol = -1;
    bool ChangedState = false;
    G()->OnCheckBoxChange = [&](TObject*, Integer ACol, Integer, bool State) {
        ChangedCol = ACol;
        ChangedState = State;
    };
    String Value;
    G()->GetCheckTrue(ColEnabled, 2, Value);
    EXPECT_EQ(Value, "Y");
    G()->GetCheckTrue(ColEnabled, 0, Value);
    EXPECT_EQ(Value, "T");

    ASSERT_EQ(G()->Cells(ColEnabled, 3), "N");
    // Each toggle flips the cell between the item's texts ("N" to "Y" and back) and fires
    // OnCheckBoxChange with the real column and the new state.
    EXPECT_TRUE(G()->DoToggleCheckBox(ColEnabled, 3, false));
    EXPECT_EQ(G()->Cells(ColEnabled, 3), "Y");
    EXPECT_EQ(ChangedCol, ColEnabled);
    EXPECT_TRUE(ChangedState);
    EXPECT_TRUE(G()->DoToggleCheckBox(ColEnabled, 3, false));
    EXPECT_EQ(G()->Cells(ColEnabled, 3), "N");
    EXPECT_FALSE(ChangedState);
}

TEST_F(ExCGridAnswersTest, ComboColumnsLoadTheirItemsIntoTheComboEditor)
{
    Show();
    TryOpen(Displ(ColType), 5);
    ASSERT_TRUE(G()->EditorMode());
    // Opening the editor copies the column item's combo items and drop-down count into the grid's
    // single shared combo box. Opening a second column replaces them.
    EXPECT_EQ(G()->Combobox()->Items()->Text(), G()->Columns()->Items(ColType)->ComboItems()->Text());
    EXPECT_EQ(G()->Combobox()->DropDownCount(), TypeDropDownCount);
    TryOpen(Displ(ColUnit), 5);
    ASSERT_TRUE(G()->EditorMode());
    EXPECT_EQ(G()->Combobox()->Items()->Text(), G()->Columns()->Items(ColUnit)->ComboItems()->Text());
    EXPECT_EQ(G()->Combobox()->DropDownCount(), UnitDropDownCount);
    // HasComboBox answers true only in data rows of a combo column: false for header row 0 and for
    // the names column.
    EXPECT_TRUE(G()->HasComboBox(ColUnit, 5));
    EXPECT_FALSE(G()->HasComboBox(ColUnit, 0));
    EXPECT_FALSE(G()->HasComboBox(ColName, 5));
}

TEST_F(ExCGridAnswersTest, EditPermissionTable)
{
    // Sets the read-only flag on one cell only, so row 4 of the names column is locked while row 3
    // stays editable.
    G()->SetReadOnly(ColName, 4, true);
    struct TCase {
        const char* What;
        Integer Col;
        Integer Row;
        bool Expected;
    };
    const TCase Cases[] = {
        {"plain cell", ColName, 3, true},          {"read-only column", ColAddress, 3, false},
        {"fixed column", ColLength, 3, false},     {"cell read-only flag", ColName, 4, false},
        {"header row", ColName, 0, false},         {"fixed column 0", ColN, 3, false},
        {"beyond the items", ColCount + 2, 3, false},
    };
    // First pass: asks CanEditCell directly, which covers every case, including cells the cursor
    // cannot reach.
    for (const TCase& C : Cases)
        EXPECT_EQ(CanEdit(C.Col, C.Row), C.Expected) << C.What;

    Show();
    for (const TCase& C : Cases) {
        // Second pass, through the keyboard: the header row, column ColN and columns past the
        // items are left out, and the rest must open an editor exactly when CanEditCell allowed
        // it.
        if (C.Row == 0 || C.Col == ColN || C.Col >= ColCount)
            continue;
        TryOpen(Displ(C.Col), C.Row);
        EXPECT_EQ(G()->EditorMode(), C.Expected) << C.What;
    }
}

TEST_F(ExCGridAnswersTest, CanEditCellEventHasTheLastWordWithTheBaseCell)
{
    Integer AskedCol = -1;
    Integer AskedRow = -1;
    // The event receives the row before the column. Its answer replaces the grid's own, so only
    // ColAddress stays editable.
    G()->OnCanEditCell = [&](TObject*, Integer ARow, Integer ACol, bool& Can) {
        AskedCol = ACol;
        AskedRow = ARow;
        Can = ACol == ColAddress;
    };
    EXPECT_TRUE(CanEdit(ColAddress, 3));
    EXPECT_FALSE(CanEdit(ColName, 3));
    // Merges a block of 2 columns by 2 rows starting at (ColName, 5). Asking for (ColName + 1, 6)
    // inside it reaches the event as the base cell (ColName, 5).
    G()->MergeCells(ColName, 5, 2, 2);
    CanEdit(ColName + 1, 6);
    EXPECT_EQ(AskedCol, ColName);
    EXPECT_EQ(AskedRow, 5);
}

TEST_F(ExCGridAnswersTest, NothingIsEditableWhileLoading)
{
    // Between Loading() and Loaded() every cell refuses editing. Afterwards the same cell is
    // editable again.
    F.Grid->Loading();
    EXPECT_FALSE(CanEdit(ColName, 3));
    F.Grid->Loaded();
    EXPECT_TRUE(CanEdit(ColName, 3));
}

TEST_F(ExCGridAnswersTest, CellValidateReportsTheRealColumnRightOfTheHiddenOne)
{
    Integer ValidatedCol = -1;
    String ValidatedValue;
    G()->OnCellValidate = [&](TObject*, Integer ACol, Integer, String& Value, bool&) {
        ValidatedCol = ACol;
        ValidatedValue = Value;
    };
    Show();
    // A hidden column lies to the left, so ColValue is shown one place further left. This makes
    // the real and display indices differ.
    ASSERT_EQ(Displ(ColValue), ColValue - 1);
    TryOpen(Displ(ColValue), 6);
    ASSERT_TRUE(G()->EditorMode());
    // Ctrl+A selects the cell's current text, so the typed "77" replaces it instead of being added
    // to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
    // Return commits the edit. OnCellValidate then receives the real column and the typed value,
    // and the cell keeps it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ValidatedCol, ColValue);
    EXPECT_EQ(ValidatedValue, "77");
    EXPECT_EQ(G()->Cells(ColValue, 6), "77");
}

TEST_F(ExCGridAnswersTest, ColoursAndFontsFromTheItems)
{
    TBrush Brush;
    TFont Font;
    const TColor GridColor = G()->Color();
    // Resets the brush and font before each query, so every check sees only what GetCellColor set
    // for that cell.
    auto Ask = [&](Integer Col, Integer Row) {
        Brush.SetColor(GridColor);
        Font.Assign(G()->Font());
        G()->GetCellColor(Col, Row, TGridDrawState(), &Brush, &Font);
    };
    Ask(ColAddress, 3);
    EXPECT_EQ(Brush.Color(), AddressColor);
    EXPECT_FALSE(Font.Style().Contains(fsBold));
    // The header row does not take the item's colour and is drawn bold.
    Ask(ColAddress, 0);
    EXPECT_NE(Brush.Color(), AddressColor);
    EXPECT_TRUE(Font.Style().Contains(fsBold));
    // A fixed column takes the grid's FixedColor instead of its item's colour.
    Ask(ColLength, 3);
    EXPECT_EQ(Brush.Color(), G()->FixedColor());

    // Per-cell colours set on the grid win over the item's colour for that cell.
    G()->SetColors(ColAddress, 4, clLime);
    G()->SetFontColors(ColAddress, 4, clRed);
    Ask(ColAddress, 4);
    EXPECT_EQ(Brush.Color(), clLime);
    EXPECT_EQ(Font.Color(), clRed);

    // Column alignment, and the header alignment on the fixed row.
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    G()->QueryCellAlignment(ColEnabled, 3, HA, VA);
    EXPECT_EQ(HA, taCenter);
    // HA is taCenter from the previous call, so getting taLeftJustify shows the header row writes
    // its own alignment.
    G()->QueryCellAlignment(ColEnabled, 0, HA, VA);
    EXPECT_EQ(HA, taLeftJustify);
}

TEST_F(ExCGridAnswersTest, NewCellPropertiesStartFromTheItem)
{
    TFont Font;
    TBrush Brush;
    // The out values are preset to differ from the item's settings, so each check proves
    // GetCellDefaults wrote them.
    TColor To = clRed, Mirror = clRed, MirrorTo = clRed;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = true;
    TCellGradientDirection GD = GradientHorizontal;
    F.Grid->GetCellDefaults(ColAddress, 3, &Font, &Brush, To, Mirror, MirrorTo, HA, VA, WW, GD);
    EXPECT_EQ(Brush.Color(), AddressColor);
    EXPECT_EQ(To, clNone);
    EXPECT_EQ(HA, taRightJustify);
    EXPECT_EQ(GD, GradientVertical);
    // For the fixed column the brush comes back clNone instead of an item colour.
    F.Grid->GetCellDefaults(ColLength, 3, &Font, &Brush, To, Mirror, MirrorTo, HA, VA, WW, GD);
    EXPECT_EQ(Brush.Color(), clNone);
}

TEST_F(ExCGridAnswersTest, FloatFormatShowsNumbersOnlyWithTheUsersSeparator)
{
    G()->Columns()->Items(ColValue)->SetFloatFormat(QStringLiteral("%.2f"));
    struct TCase {
        const char* Text;
        const char* Dot;
        const char* Comma;
    };
    const TCase Cases[] = {
        {"12.5", "12.50", "12,50"}, {"12", "12.00", "12,00"}, {"abc", "abc", "abc"}, {"1E5", "1E5", "1E5"}};
    // Runs every case under both decimal separators. Only texts read as plain decimals are
    // reformatted, while "abc" and "1E5" come back unchanged.
    for (const Char Separator : {Char(u'.'), Char(u',')}) {
        platform::SetUserDecimalSeparator(Separator);
        for (const TCase& C : Cases) {
            G()->SetCells(ColValue, 9, QString::fromLatin1(C.Text));
            EXPECT_EQ(G()->GetFormattedCell(ColValue, 9), QString::fromLatin1(Separator == u'.' ? C.Dot : C.Comma))
                << C.Text << " with " << QString(Separator).toStdString();
        }
    }
    // Clears the forced separator so later tests use the platform's own.
    platform::SetUserDecimalSeparator(std::nullopt);
    G()->SetCells(ColName, 9, QStringLiteral("12.5"));
    // The names column has no float format, so its text is shown as stored.
    EXPECT_EQ(G()->GetFormattedCell(ColName, 9), "12.5");
}

TEST_F(ExCGridAnswersTest, ColumnFormatBecomesTheGridsOnceAnEditorIsAsked)
{
    G()->Columns()->Items(ColValue)->SetFloatFormat(QStringLiteral("%.3f"));
    TEditorType Kind = edNormal;
    // Asking for the editor of a ColValue cell copies the column's format into the grid's
    // FloatFormat. After that, GetFloatFormat returns it even for ColName.
    G()->GetCellEditor(ColValue, 0, Kind);
    EXPECT_EQ(G()->FloatFormat(), "%.3f");
    String Format;
    bool IsFloat = true;
    G()->GetFloatFormat(ColName, 1, IsFloat, Format);
    EXPECT_EQ(Format, "%.3f");
}

TEST_F(ExCGridAnswersTest, ColumnSizeLimits)
{
    TGridColumnItem* Item = G()->Columns()->Items(ColName);
    // With a minimum of 20, a requested width of 5 is raised to 20. With no maximum set, 5000
    // passes unchanged.
    Item->SetMinSize(20);
    Integer W = 5;
    G()->UpdateColumnSize(ColName, W);
    EXPECT_EQ(W, 20);
    W = 5000;
    G()->UpdateColumnSize(ColName, W);
    EXPECT_EQ(W, 5000);
    // Once a maximum of 300 is set, the 5000 left in W is lowered to 300.
    Item->SetMaxSize(300);
    G()->UpdateColumnSize(ColName, W);
    EXPECT_EQ(W, 300);
    // The automatic sizing path uses its own maximum: 150 becomes 100.
    Item->SetAutoMaxSize(100);
    W = 150;
    G()->UpdateAutoColumnSize(ColName, W);
    EXPECT_EQ(W, 100);
    W = 5;
    // For a column past the items no limit applies, and W stays 5.
    G()->UpdateColumnSize(ColCount + 3, W);
    EXPECT_EQ(W, 5);
}

TEST_F(ExCGridAnswersTest, EditLimitAndMaskFromTheDisplayedColumnsItem)
{
    G()->Columns()->Items(ColValue)->SetEditLength(6);
    G()->Columns()->Items(ColValue)->SetEditMask(QStringLiteral("999"));
    // GetEditLimit takes no column, so the cursor is moved onto the cell first. The limit then
    // comes from the item of the column shown there.
    G()->MoveToCell(Displ(ColValue), 2);
    EXPECT_EQ(F.Grid->GetEditLimit(), 6);
    EXPECT_EQ(F.Grid->GetEditMask(Displ(ColValue), 2), "999");
    // Once OnGetEditMask is set, its value replaces the item's mask.
    G()->OnGetEditMask = [](TObject*, Integer, Integer, String& Value) { Value = QStringLiteral("AAA"); };
    EXPECT_EQ(F.Grid->GetEditMask(Displ(ColValue), 2), "AAA");
}

TEST_F(ExCGridAnswersTest, MovedColumnTakesItsItemWithEverySetting)
{
    TGridColumnItem* Enabled = G()->Columns()->Items(ColEnabled);
    Enabled->SetColumnPopupType(cpAllCellsLClick);
    Enabled->SetPrintBorderCustom(false);
    Enabled->SetPrintFontCustom(false);
    Enabled->SetWidth(40);
    Integer MovedFrom = -1;
    Integer MovedTo = -1;
    G()->OnAfterColumnMoved = [&](TObject*, Integer From, Integer To) {
        MovedFrom = From;
        MovedTo = To;
    };
    // Display 2 is real 3 (the hidden column 2 lies left of it); display 6 is real 7.
    G()->MoveColumn(Displ(ColEnabled), Displ(ColLength));
    EXPECT_EQ(MovedFrom, ColEnabled);
    EXPECT_EQ(MovedTo, ColLength);
    // The same item object moves with the column, keeping its editor, popup type, print flags and
    // width, along with the column's cells and header text.
    EXPECT_EQ(G()->Columns()->Items(ColLength), Enabled);
    EXPECT_EQ(Enabled->Editor(), edDataCheckBox);
    EXPECT_EQ(Enabled->ColumnPopupType(), cpAllCellsLClick);
    EXPECT_FALSE(Enabled->PrintBorderCustom());
    EXPECT_FALSE(Enabled->PrintFontCustom());
    EXPECT_EQ(Enabled->Width(), 40);
    EXPECT_EQ(G()->ColWidths(Displ(ColLength)), 40);
    EXPECT_EQ(G()->Cells(ColLength, 0), "Enabled");
    EXPECT_EQ(G()->Cells(ColLength, 3), "N");
    // The answers follow the item to its new place.
    EXPECT_EQ(G()->GetCellType(ColLength, 3), ctDataCheckBox);
    EXPECT_EQ(G()->GetCellType(ColEnabled, 3), ctEmpty);
    // The item that stood at ColLength shifts one place left. The collection keeps its count.
    EXPECT_EQ(G()->Columns()->Items(ColLength - 1)->Header(), "Length");
    EXPECT_EQ(G()->Columns()->Count(), ColCount);
    EXPECT_EQ(G()->ColumnHeaders()->Strings(ColLength), "Enabled");
}

TEST_F(ExCGridAnswersTest, ColumnPopupOfTheRealColumnOnlyForItsClicks)
{
    TPopupMenu Menu(nullptr);
    Integer Opened = 0;
    Menu.OnPopup = [&](TObject*) { ++Opened; };
    G()->Columns()->Items(ColUnit)->SetColumnPopup(&Menu);
    Integer ReportedCol = -1;
    G()->OnColumnPopup = [&](TObject*, Integer ACol, Integer, TPopupMenu* P) {
        ReportedCol = ACol;
        EXPECT_EQ(P, &Menu);
    };
    // The display index of the real column 5 is 4, whose item (real 4) has no menu.
    F.Grid->ColumnPopupClick(mbLeft, Displ(ColUnit), 0);
    EXPECT_EQ(Opened, 0);
    // A right click in data row 3 fires OnColumnPopup with this menu but does not open it.
    F.Grid->ColumnPopupClick(mbRight, Displ(ColUnit), 3);
    EXPECT_EQ(Opened, 0);
    EXPECT_EQ(ReportedCol, Displ(ColUnit));
    // A right click in the header row opens the menu once, and the column without a menu opens
    // nothing.
    F.Grid->ColumnPopupClick(mbRight, Displ(ColUnit), 0);
    EXPECT_EQ(Opened, 1);
    F.Grid->ColumnPopupClick(mbRight, Displ(ColType), 0);
    EXPECT_EQ(Opened, 1);
    // Closes the menu before the grid is shown, so the mouse test below starts with no popup open.
    Menu.ClosePopup();

    // A right click into the header cell through the grid's own mouse path.
    Show();
    const TRect R = G()->CellRect(Displ(ColUnit), 0);
    // Clicks 5 pixels inside the header cell on the grid's client widget, so the real mouse
    // handling reaches the popup and the counter rises to 2.
    QTest::mouseClick(G()->ClientWidget(), Qt::RightButton, Qt::NoModifier, QPoint(R.Left + 5, R.Top + 5));
    QApplication::processEvents();
    EXPECT_EQ(Opened, 2);
    Menu.ClosePopup();
    // Detaches the menu before the local object on the stack is destroyed.
    G()->Columns()->Items(ColUnit)->SetColumnPopup(nullptr);
}

TEST_F(ExCGridAnswersTest, FilterListOfFriendlyNamesAndTheChosenCondition)
{
    TGridColumnItem* Unit = G()->Columns()->Items(ColUnit);
    // Lines of the form Name=Condition list only their name. A line without "=", such as ">bar",
    // is listed whole.
    Unit->Filter()->SetText(QStringLiteral("Current=mA\nVoltage=V\n>bar"));
    Unit->SetFilterCaseSensitive(false);
    G()->SetFilterDropDownAuto(true);
    TStringList List;
    EXPECT_TRUE(G()->GetFilterList(ColUnit, &List));
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Strings(0), "Current");
    EXPECT_EQ(List.Strings(1), "Voltage");
    EXPECT_EQ(List.Strings(2), ">bar");
    // The column of names fills the list automatically, yet offers none.
    EXPECT_FALSE(G()->GetFilterList(ColName, &List));

    G()->SetAutoFilterUpdate(false);
    F.Grid->SetAutoFilterDisplay(true);
    // Sets the filtered column by hand, as the drop-down would. Selecting index 1 ("Voltage=V")
    // stores "V" as the condition, copies the case setting, renames the header, and resets
    // FFilterCol to -1.
    F.Grid->FFilterCol = ColUnit;
    G()->FilterDropListSelect(nullptr, 1);
    TFilterData* Data = G()->Filter()->GetColFilter(ColUnit);
    EXPECT_EQ(Data->Condition(), "V");
    EXPECT_FALSE(Data->CaseSensitive());
    EXPECT_EQ(Unit->Header(), "Voltage");
    EXPECT_EQ(G()->Cells(ColUnit, 0), "Voltage");
    EXPECT_EQ(F.Grid->FFilterCol, -1);
}

TEST_F(ExCGridAnswersTest, BordersPasswordAndSortFormatFromTheItem)
{
    TGridColumnItem* Item = G()->Columns()->Items(ColValue);
    Item->SetBorders(TCellBorders{cbLeft, cbBottom});
    Item->BorderPen()->SetColor(clRed);
    Item->SetPrintBorderCustom(false);
    Item->SetPassword(true);
    Item->SetSortStyle(ssNumeric);
    Item->SetSortPrefix(QStringLiteral("$"));
    TPen Pen;
    TCellBorders Borders;
    // The item's borders and pen colour apply in data rows. Header row 0 comes back with no
    // borders.
    G()->GetCellBorder(ColValue, 3, &Pen, Borders);
    EXPECT_EQ(Borders, (TCellBorders{cbLeft, cbBottom}));
    EXPECT_EQ(Pen.Color(), clRed);
    Borders = TCellBorders();
    G()->GetCellBorder(ColValue, 0, &Pen, Borders);
    EXPECT_EQ(Borders, TCellBorders());
    // The print borders follow the shown results: none for ColValue, all four sides for ColName.
    G()->GetCellPrintBorder(ColValue, 3, &Pen, Borders);
    EXPECT_EQ(Borders, TCellBorders());
    G()->GetCellPrintBorder(ColName, 3, &Pen, Borders);
    EXPECT_EQ(Borders, (TCellBorders{cbTop, cbLeft, cbRight, cbBottom}));
    bool Password = false;
    // The password flag is reported even for header row 0.
    G()->IsPasswordCell(ColValue, 0, Password);
    EXPECT_TRUE(Password);
    TSortStyle Style = ssAutomatic;
    String Prefix;
    String Suffix;
    G()->GetColFormat(ColValue, Style, Prefix, Suffix);
    EXPECT_EQ(Style, ssNumeric);
    EXPECT_EQ(Prefix, "$");
}

TEST_F(ExCGridAnswersTest, FreedMenuLeavesTheItems)
{
    auto* Menu = new TPopupMenu(nullptr);
    G()->Columns()->Items(ColName)->SetColumnPopup(Menu);
    // Deleting the menu clears the item's reference to it. The click that follows then runs with
    // no menu set.
    delete Menu;
    EXPECT_EQ(G()->Columns()->Items(ColName)->ColumnPopup(), nullptr);
    F.Grid->ColumnPopupClick(mbRight, Displ(ColName), 0);
}

TEST_F(ExCGridAnswersTest, ScalingChangesTheFontsOfTheShownColumns)
{
    TGridColumnItem* Item = G()->Columns()->Items(ColName);
    Item->Font()->SetSize(10);
    Item->HeaderFont()->SetSize(8);
    // Scales by 3/2: font size 10 becomes 15 and header font size 8 becomes 12.
    G()->ChangeScale(3, 2);
    EXPECT_EQ(Item->Font()->Size(), 15);
    EXPECT_EQ(Item->HeaderFont()->Size(), 12);
}

} // namespace ex_cgrid_answers_test
