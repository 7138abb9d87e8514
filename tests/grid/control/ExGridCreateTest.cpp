// The string grid's construction, defaults, loading, assignment, sizing and
// destruction.
// Suites: ExGridCreateTest, ExGridLoaded, ExGridFormResize, ExGridFree.
#include "ExGridTestForm.h"

#include "rtl/Themes.h"
#include "grid/base/ExStyleIF.h"
#include "platform/ScopedEnv.h"
#include "rtl/Registry.h"

#include <QTemporaryDir>

#include <tuple>
#include <typeinfo>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_create_test {

namespace {

// Each test gets a fresh form and grid. F must stay declared before G: members initialise in
// declaration order, so G binds to *F.Grid only after F has built the grid, and swapping the two
// would dereference it before it exists.
class ExGridCreateTest : public ::testing::Test {
protected:
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

} // namespace

// Table-driven: each entry carries its own name, so a failing value reports which property it came
// from instead of only a pair of numbers.
TEST_F(ExGridCreateTest, NewGridHasEveryDefault)
{
    // Every number is widened to Int64 so enums, colours, characters and counts share one tuple
    // type; characters compare by code unit, as PasswordChar against u'*'. ScrollWidth and
    // QVXGradientTo are read from the running system, the latter masked to its low three bytes, so
    // those two rows follow the platform rather than a fixed value.
    const std::vector<std::tuple<const char*, Int64, Int64>> Numbers = {
        {"ColCount", G.ColCount(), 5},
        {"RowCount", G.RowCount(), 10},
        {"FixedCols", G.FixedCols(), 1},
        {"FixedRows", G.FixedRows(), 1},
        {"Width", G.Width(), 400},
        {"Height", G.Height(), 250},
        {"DefaultRowHeight", G.DefaultRowHeight(), 22},
        {"FixedRowHeight", G.FixedRowHeight(), 22},
        {"RowHeights[9]", G.RowHeights(9), 22},
        {"RowHeights[0]", G.RowHeights(0), 22},
        {"DefaultEditor", G.DefaultEditor(), edNormal},
        {"DefaultAlignment", G.DefaultAlignment(), taLeftJustify},
        {"VAlignment", G.VAlignment(), vtaTop},
        {"PasswordChar", G.PasswordChar().unicode(), u'*'},
        {"Delimiter", G.Delimiter().unicode(), 0},
        {"Look", G.Look(), glXP},
        {"GroupColumn", G.GroupColumn(), -1},
        {"XYOffset.X", G.XYOffset().X, 2},
        {"XYOffset.Y", G.XYOffset().Y, 2},
        {"ZoomFactor", G.ZoomFactor(), 0},
        {"PreviewPage", G.PreviewPage(), 1},
        {"PrintPageTo", G.PrintPageTo(), 1},
        {"SelectionColor", G.SelectionColor(), 0x00EACAB6},
        {"SelectionColorTo", G.SelectionColorTo(), clNone},
        {"SelectionMirrorColor", G.SelectionMirrorColor(), clNone},
        {"SelectionMirrorColorTo", G.SelectionMirrorColorTo(), clNone},
        {"SelectionTextColor", G.SelectionTextColor(), clBlack},
        {"SelectionColorMixerFactor", G.SelectionColorMixerFactor(), 50},
        {"SelectionRectangleColor", G.SelectionRectangleColor(), clBlack},
        {"ActiveCellColor", G.ActiveCellColor(), 0x00808080},
        {"ActiveCellColorTo", G.ActiveCellColorTo(), clNone},
        {"DisabledFontColor", G.DisabledFontColor(), 0x00C0C0C0},
        {"URLColor", G.URLColor(), 0x00FF0000},
        {"HintColor", G.HintColor(), TColor(0xFF000018)},
        {"HighlightColor", G.HighlightColor(), clHighlight},
        {"HighlightTextColor", G.HighlightTextColor(), clHighlightText},
        {"BorderColor", G.BorderColor(), 0x00B99D7F},
        {"QVXGradientFrom", G.QVXGradientFrom(), clWhite},
        {"QVXGradientTo", G.QVXGradientTo(), ColorToRGB(clBtnFace) & 0xFFFFFF},
        {"QVXGradientMirrorFrom", G.QVXGradientMirrorFrom(), clNone},
        {"QVXGradientMirrorTo", G.QVXGradientMirrorTo(), clNone},
        {"ScrollBars", G.ScrollBars(), ssBoth},
        {"ScrollType", G.ScrollType(), ssNormal},
        {"ScrollColor", G.ScrollColor(), clNone},
        {"ScrollWidth", G.ScrollWidth(), GetSystemMetrics(SM_CXVSCROLL)},
        {"HoverFixedCells", G.HoverFixedCells(), hfNone},
        {"HintShowLargeTextPos", G.HintShowLargeTextPos(), hpCell},
        {"FilterDropDownColumns", G.FilterDropDownColumns(), fdNormal},
        {"InvalidEntryIcon", G.InvalidEntryIcon(), ieWarning},
        {"MinRowHeight", G.MinRowHeight(), 0},
        {"MaxRowHeight", G.MaxRowHeight(), 0},
        {"MinColWidth", G.MinColWidth(), 0},
        {"MaxColWidth", G.MaxColWidth(), 0},
        {"NumHiddenColumns", G.NumHiddenColumns(), 0},
        {"NumHiddenRows", G.NumHiddenRows(), 0},
        {"FilterLevel", G.FilterLevel(), 0},
        {"EditControl", G.EditControl(), edNormal},
        {"FLastTabCol", G.FLastTabCol, -1},
        {"FLastTabRow", G.FLastTabRow, -1},
        {"FComboIdx", G.FComboIdx, -1},
        {"FFilterCol", G.FFilterCol, -1},
        {"FOldRowSel", G.FOldRowSel, -1},
        {"FMouseSelectStart", G.FMouseSelectStart, -1},
        {"FOldSize", G.FOldSize, -1},
        {"FMouseSelectMode", G.FMouseSelectMode, msNormal},
        {"FCurrentStyle", G.FCurrentStyle, tsWindowsXP},
        {"FOldOfficeTheme", G.FOldOfficeTheme, otUnknown},
        {"visible columns", std::count(G.FVisibleCol.begin(), G.FVisibleCol.end(), true), 513},
        {"link cursor", ExGridLinkCursor, -21},
    };
    // EXPECT_EQ is non-fatal, so the loop runs on past a wrong entry and one run lists every wrong
    // default, each labelled by the streamed name.
    for (const auto& [Name, Actual, Expected] : Numbers)
        EXPECT_EQ(Actual, Expected) << Name;

    // Text defaults, including the fixed font's face name and the version string, compared as
    // String.
    const std::vector<std::tuple<const char*, String, String>> Texts = {
        {"CheckTrue", G.CheckTrue(), "Y"},
        {"CheckFalse", G.CheckFalse(), "N"},
        {"FloatFormat", G.FloatFormat(), "%.2f"},
        {"XMLEncoding", G.XMLEncoding(), "ISO-8859-1"},
        {"FilterDropDownClear", G.FilterDropDownClear(), "(All)"},
        {"FixedFont", G.FixedFont()->Name(), "Tahoma"},
        {"Version", G.Version(), "6.2.1.3"},
    };
    for (const auto& [Name, Actual, Expected] : Texts)
        EXPECT_EQ(Actual, Expected) << Name;

    // FIsWinXP is expected to match IsThemeActive() on the machine running the test, so that flag
    // depends on the environment; every other flag has a fixed expectation.
    const std::vector<std::tuple<const char*, bool, bool>> Flags = {
        {"FixedFont bold", G.FixedFont()->Style().Contains(fsBold), true},
        {"ActiveCellFont bold", G.ActiveCellFont()->Style().Contains(fsBold), true},
        {"ActiveCellShow", G.ActiveCellShow(), false},
        {"UseDisabledFont", G.UseDisabledFont(), true},
        {"ShowSelection", G.ShowSelection(), true},
        {"EnableHTML", G.EnableHTML(), true},
        {"EnableWheel", G.EnableWheel(), true},
        {"IntelliZoom", G.IntelliZoom(), true},
        {"EnhRowColMove", G.EnhRowColMove(), true},
        {"ShowDesignHelper", G.ShowDesignHelper(), true},
        {"SaveFixedCells", G.SaveFixedCells(), true},
        {"SaveVirtCells", G.SaveVirtCells(), true},
        {"SaveWithHTML", G.SaveWithHTML(), true},
        {"LoadFirstRow", G.LoadFirstRow(), true},
        {"QuoteEmptyCells", G.QuoteEmptyCells(), true},
        {"ShowNullDates", G.ShowNullDates(), true},
        {"AutoFilterUpdate", G.AutoFilterUpdate(), true},
        {"FilterNormalCellsOnly", G.FilterNormalCellsOnly(), true},
        {"UseInternalHintClass", G.UseInternalHintClass(), true},
        {"FitCellsInGrid", G.FitCellsInGrid(), true},
        {"SaveFixedRows", G.SaveFixedRows(), false},
        {"SaveFixedCols", G.SaveFixedCols(), false},
        {"SaveHiddenCells", G.SaveHiddenCells(), false},
        {"AlwaysQuotes", G.AlwaysQuotes(), false},
        {"JavaCSV", G.JavaCSV(), false},
        {"NoDefaultDraw", G.NoDefaultDraw(), false},
        {"HideFocusRect", G.HideFocusRect(), false},
        {"FixedAsButtons", G.FixedAsButtons(), false},
        {"SizeGrowOnly", G.SizeGrowOnly(), false},
        {"ClearTextOnly", G.ClearTextOnly(), false},
        {"ExcelClipboardFormat", G.ExcelClipboardFormat(), false},
        {"PrinterDriverFix", G.PrinterDriverFix(), false},
        {"FilterIncremental", G.FilterIncremental(), false},
        {"AutoSize", G.AutoSize(), false},
        {"EditMode", G.EditMode(), false},
        {"FLastValidation", G.FLastValidation, true},
        {"FIsWinXP", G.FIsWinXP, IsThemeActive()},
        {"FIsWin7", G.FIsWin7, true},
        {"IsThemed", G.IsThemed(), true},
        {"FIsWinVista", G.FIsWinVista, true},
    };
    for (const auto& [Name, Actual, Expected] : Flags)
        EXPECT_EQ(Actual, Expected) << Name;
}

// The sub-objects exist right after construction, with column stretching off (StretchColumn -1),
// no column headers and a sorted filter list.
TEST_F(ExGridCreateTest, SubObjectsExistWithTheirOwnDefaults)
{
    EXPECT_NE(G.ControlLook(), nullptr);
    EXPECT_NE(G.SearchPanel(), nullptr);
    EXPECT_NE(G.SearchFooter(), nullptr);
    EXPECT_NE(G.Filter(), nullptr);
    EXPECT_NE(G.Balloon(), nullptr);
    EXPECT_NE(G.ShowModified(), nullptr);
    EXPECT_EQ(G.ColumnSize()->StretchColumn(), -1);
    EXPECT_FALSE(G.ColumnSize()->Stretch());
    EXPECT_EQ(G.ColumnHeaders()->Count(), 0);
    EXPECT_TRUE(G.FilterList()->Sorted());
}

// The expected heights fit the 22-pixel default rows: 250 with a single border becomes 11 * 22 + 4
// = 246, 268 is already 12 * 22 + 4 and stays, without a border 250 becomes 11 * 22 = 242, and
// with IntegralHeight off the request is applied as asked.
TEST_F(ExGridCreateTest, IntegralHeightFitsWholeRows)
{
    // Requested height, border, IntegralHeight: the height applied.
    const std::vector<std::tuple<Integer, TBorderStyle, bool, Integer>> Cases = {
        {250, bsSingle, true, 246},
        {268, bsSingle, true, 268},
        {250, bsNone, true, 242},
        {250, bsSingle, false, 250},
    };
    for (const auto& [Asked, Border, Integral, Expected] : Cases) {
        // Border and IntegralHeight are set before SetBounds because the check is on the height
        // SetBounds applies under those settings; each case runs on the grid the previous case
        // left.
        G.SetBorderStyle(Border);
        G.SetIntegralHeight(Integral);
        // Five columns of 64 pixels take 320 of the 400-pixel width.
        for (Integer C = 0; C < G.ColCount(); ++C)
            G.SetColWidths(C, 64);
        G.SetBounds(0, 0, 400, Asked);
        EXPECT_EQ(G.Height(), Expected) << Asked << " " << Border << " " << Integral;
    }
}

// Parenting a form-owned grid hooks the form's OnResize. The form's own handler must still run
// while the grid lives (first count) and after the grid is deleted (second count).
TEST(ExGridFormResize, GridFollowsTheFormAndGivesItsHandlerBack)
{
    auto Form = std::make_unique<TForm>(nullptr);
    Integer OwnRuns = 0;
    Form->OnResize = [&OwnRuns](TObject*) { ++OwnRuns; };
    auto* Grid = new TExStringGrid(Form.get());
    Grid->SetParent(Form.get());
    // Asserted first because calling an empty std::function throws std::bad_function_call.
    ASSERT_TRUE(Form->OnResize);
    Form->OnResize(Form.get());
    EXPECT_EQ(OwnRuns, 1);
    delete Grid;
    ASSERT_TRUE(Form->OnResize);
    // Recorded after the grid is gone, so Own is the handler type the form is left with; the loose
    // grid below must not change it.
    const std::type_info& Own = Form->OnResize.target_type();
    Form->OnResize(Form.get());
    EXPECT_EQ(OwnRuns, 2);

    // A grid owned by no form leaves the form's handler alone.
    {
        // No owner: parenting it to the form must leave OnResize untouched, both while it lives
        // and after it is destroyed at the end of the block.
        TExStringGrid Loose(nullptr);
        Loose.SetParent(Form.get());
        EXPECT_EQ(Form->OnResize.target_type(), Own);
    }
    EXPECT_EQ(Form->OnResize.target_type(), Own);
}

TEST_F(ExGridCreateTest, AssignCopiesSettingsSizesHeadersAndCells)
{
    // Source is a grid in its own form, so Assign reads a separate grid. The headers land in row
    // 0: with "A,B,C" over three columns, Cells(1, 0) is "B".
    TExGridForm Source;
    TTestExGrid& S = *Source.Grid;
    S.SetColCount(3);
    S.SetRowCount(4);
    S.SetColWidths(1, 91);
    S.SetRowHeights(2, 33);
    S.SetActiveCellColor(clRed);
    S.SetAutoNumAlign(true);
    S.SetInvalidEntryTitle(QStringLiteral("Bad"));
    S.Navigation()->SetAllowInsertRow(true);
    auto Headers = std::make_unique<TStringList>();
    Headers->SetCommaText(QStringLiteral("A,B,C"));
    S.SetColumnHeaders(Headers.get());
    S.SetCells(2, 3, QStringLiteral("last"));

    G.Assign(&S);
    EXPECT_EQ(G.ColCount(), 3);
    EXPECT_EQ(G.RowCount(), 4);
    EXPECT_EQ(G.ColWidths(1), 91);
    EXPECT_EQ(G.RowHeights(2), 33);
    EXPECT_EQ(G.ActiveCellColor(), clRed);
    EXPECT_TRUE(G.AutoNumAlign());
    EXPECT_EQ(G.InvalidEntryTitle(), "Bad");
    EXPECT_TRUE(G.Navigation()->AllowInsertRow());
    EXPECT_EQ(G.ColumnHeaders()->CommaText(), "A,B,C");
    EXPECT_EQ(G.Cells(1, 0), "B");
    EXPECT_EQ(G.Cells(2, 3), "last");

    // Any other source changes nothing.
    TStringList Other;
    // A string list is not a grid, so neither call may disturb the three columns or cell (2, 3)
    // that the earlier Assign set.
    G.Assign(&Other);
    G.AssignCells(&Other);
    EXPECT_EQ(G.ColCount(), 3);
    EXPECT_EQ(G.Cells(2, 3), "last");
}

// Loaded turns goAlwaysShowEditor into Navigation's AlwaysEdit and clears the option. It also sets
// the minimum column width to 10, the minimum row height to the 22-pixel default and FMaxRowCount
// to 10, the default row count.
TEST_F(ExGridCreateTest, LoadedMovesAlwaysShowEditorToNavigation)
{
    // goEditing is added too, so the editing option is on when Loaded runs.
    G.SetOptions(G.Options() + goEditing + goAlwaysShowEditor);
    G.Loaded();
    EXPECT_FALSE(G.Options().Contains(goAlwaysShowEditor));
    EXPECT_TRUE(G.Navigation()->AlwaysEdit());
    EXPECT_EQ(G.MinColWidth(), 10);
    EXPECT_EQ(G.MinRowHeight(), 22);
    EXPECT_EQ(G.FMaxRowCount, 10);
}

// A set FEditChange makes one Invalidate skip its repaint and clears the flag; the next Invalidate
// paints again.
TEST_F(ExGridCreateTest, InvalidateAfterAnEditChangeSkipsOneRepaint)
{
    ShowWithFocus(F.Form.get(), &G);
    // Draining events first lets the paints from showing the form finish before Paints is reset,
    // so they do not count against the zero expected below.
    QApplication::processEvents();
    G.Paints = 0;
    G.FEditChange = true;
    G.Invalidate();
    QApplication::processEvents();
    EXPECT_EQ(G.Paints, 0);
    EXPECT_FALSE(G.FEditChange);
    G.Invalidate();
    QApplication::processEvents();
    EXPECT_GT(G.Paints, 0);
}

// Once the fixture's form has created the grid's window, the search panel is the grid's child with
// height 0, and the wheel scroll line count has been read as a positive number.
TEST_F(ExGridCreateTest, WindowCreationStartsTheGridsSetUp)
{
    // The grid sits in its form: the panels are its children now.
    EXPECT_EQ(G.SearchPanel()->Parent(), &G);
    EXPECT_EQ(G.SearchPanel()->Height(), 0);
    EXPECT_GT(G.FWheelScrollLines, 0);
}

// The sanitizer build's leak check sees whatever the grid does not free.
TEST(ExGridFree, PropertiesAndGraphicsAreFreedEverywhere)
{
    // Cell properties go to row 3 and graphic objects to row 4 in all five columns. The graphics
    // are allocated here and left for the grid to free, which the leak check verifies.
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    F.Fill();
    for (Integer C = 0; C < 5; ++C) {
        G.CellProperties(C, 3)->SetBrushColor(clRed);
        G.SetGraphicObjects(C, 4, new TCellGraphic());
    }
    // Column 2 and rows 3 and 4 are hidden before RowCount drops to 2, and the hidden counts must
    // still read 2 rows and 1 column afterwards.
    G.HideColumn(2);
    G.HideRows(3, 4);
    G.SetRowCount(2);
    EXPECT_EQ(G.NumHiddenRows(), 2);
    EXPECT_EQ(G.NumHiddenColumns(), 1);
}

namespace {

// A grid built in code, marked as loading as a window's does.
class TLoadingGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    using TComponent::Loading;
};

} // namespace

// A grid loaded with AutoThemeAdapt takes part in the office theme changes:
// its window is one the theme notifier tells.
TEST(ExGridLoaded, AutoThemeAdaptRegistersTheGridWithTheThemeNotifier)
{
    // Points the registry at a file in a temporary directory, so the key created below lands
    // there.
    QTemporaryDir Dir;
    ScopedEnv RegistryFile{"CFG_REGISTRY_FILE", Dir.filePath("registry.ini").toLocal8Bit()};
    {
        // The Office key is created, and the TRegistry closed at block end, before the form asks
        // for its theme notifier; the monitor thread is then asserted to exist.
        TRegistry Reg;
        ASSERT_TRUE(Reg.OpenKey("Software\\Microsoft\\Office\\12.0\\Common\\General", true));
    }
    auto Form = std::make_unique<TForm>(nullptr);
    TThemeNotifier* Notifier = GetThemeNotifier(Form.get());
    ASSERT_NE(Notifier->RegMonitorThread(), nullptr);
    // TLoadingGrid exposes Loading so this grid, built in code, can be put in the loading state.
    // AutoThemeAdapt set while loading must not register the window, and Loaded must register
    // exactly the grid's handle.
    auto* G = new TLoadingGrid(Form.get());
    G->SetParent(Form.get());
    G->Loading();
    G->SetAutoThemeAdapt(true);
    EXPECT_TRUE(Notifier->RegMonitorThread()->Windows().empty()) << "not while loading";
    G->Loaded();
    EXPECT_EQ(Notifier->RegMonitorThread()->Windows(), std::vector<HWND>{G->Handle()});
}

} // namespace ex_grid_create_test
