// Fills, dates and times in cells, the cell checker run, the edit mask, the
// spreadsheet switch, the edit length and the look and behaviour writers.
#include "ExGridTestForm.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/control/ExGrid_Editors.h"
#include "platform/ScopedEnv.h"
#include "rtl/Registry.h"
#include "rtl/SysUtils.h"

#include <QTemporaryDir>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_fills_test {

namespace {

class ExGridFillsTest : public ::testing::Test {
protected:
    ExGridFillsTest()
    {
        G.SetColCount(4);
        G.SetRowCount(6);
        G.SetFixedCols(1);
        G.SetFixedRows(1);
    }

    TExGridForm F;
    // G refers to the grid that F creates, so F has to be declared first: members are initialised
    // in declaration order, and a reversed order would bind G before the form exists.
    TTestExGrid& G = *F.Grid;
};

// Upper-cases the text and marks an "x" as an error.
class TUpperChecker : public TExStringGridCheck {
public:
    using TExStringGridCheck::TExStringGridCheck;
    // Column and row are ignored, and the whole text is upper-cased, so "ok" becomes "OK" and "A"
    // stays "A".
    String Correct(Integer, Integer, String S) override { return S.toUpper(); }
    String MarkError(Integer, Integer, String S) override
    {
        // The replace is case-sensitive and only wraps a capital X, so a lower-case x is marked
        // only once Correct has upper-cased it.
        return S.replace(QStringLiteral("X"), QStringLiteral("<E>X</E>"));
    }
    // StartCheck and StopCheck each bump a counter, so a test can check that one check run calls
    // each of them exactly once.
    void StartCheck() override { ++Starts; }
    void StopCheck() override { ++Stops; }
    Integer Starts = 0;
    Integer Stops = 0;
};

} // namespace

// LinearFill(false) writes "column:row" into the non-fixed cells only, so the fixed column 0 and
// fixed row 0 stay empty.
TEST_F(ExGridFillsTest, LinearAndTextFillsKeepTheFixedCellsUnlessAsked)
{
    G.LinearFill(false);
    EXPECT_EQ(G.Cells(1, 1), "1:1");
    EXPECT_EQ(G.Cells(3, 5), "3:5");
    EXPECT_EQ(G.Cells(0, 1), "");
    EXPECT_EQ(G.Cells(1, 0), "");
    // With 4 columns and 6 rows, the footer is row 5 and the right fixed column is column 3.
    // TextFill(false) then skips them and they keep their linear texts, while TextFill(true)
    // reaches every cell, corners included.
    G.SetFixedFooters(1);
    G.SetFixedRightCols(1);
    G.TextFill(false, QStringLiteral("t"));
    EXPECT_EQ(G.Cells(2, 4), "t");
    EXPECT_EQ(G.Cells(2, 5), "2:5");
    EXPECT_EQ(G.Cells(3, 1), "3:1");
    G.TextFill(true, QStringLiteral("all"));
    EXPECT_EQ(G.Cells(0, 0), "all");
    EXPECT_EQ(G.Cells(3, 5), "all");
}

// FormatFill gives the pattern the column and then the row: cell (3,2) gets "3/2". With true, the
// fixed cells are filled too, e.g. (0,5) gets "0/5".
TEST_F(ExGridFillsTest, FormatFillTakesColumnThenRowAndRefusesABadPatternFirst)
{
    G.FormatFill(true, QStringLiteral("%d/%d"));
    EXPECT_EQ(G.Cells(0, 5), "0/5");
    EXPECT_EQ(G.Cells(3, 2), "3/2");
    for (const char* Bad : {"%s", "%d/%d/%d", "%f"}) {
        // Each bad pattern throws EConvertError and leaves (0,0) at "0/0" from the first fill, so
        // the pattern is rejected before any cell is written.
        EXPECT_THROW(G.FormatFill(true, QString::fromLatin1(Bad)), EConvertError) << Bad;
        EXPECT_EQ(G.Cells(0, 0), "0/0") << Bad;
    }
}

TEST_F(ExGridFillsTest, RandomFillStaysInItsRange)
{
    // RandomFill(false, 3) is expected to put integers 0, 1 or 2 into every data cell. Ints reads
    // a cell back as an integer.
    G.RandomFill(false, 3);
    for (Integer R = 1; R < 6; ++R)
        for (Integer C = 1; C < 4; ++C) {
            const Integer V = G.Ints(C, R);
            EXPECT_TRUE(V >= 0 && V < 3) << V;
        }
    // A range of 0, or a negative one, is expected to fill with "0".
    G.RandomFill(false, 0);
    EXPECT_EQ(G.Cells(2, 2), "0");
    G.RandomFill(false, -5);
    EXPECT_EQ(G.Cells(3, 5), "0");
}

TEST_F(ExGridFillsTest, DatesAndTimesUseTheFormatSettings)
{
    // FormatSettings is global state, so it is saved here and restored at the end, letting later
    // tests see the original settings.
    const TFormatSettings Saved = FormatSettings;
    FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings.DateSeparator = u'/';
    const TDateTime Day = EncodeDate(2024, 3, 9);
    G.SetDates(1, 1, Day);
    // 9 March 2024 under "dd/mm/yyyy" with "/" gives "09/03/2024".
    EXPECT_EQ(G.Cells(1, 1), "09/03/2024");
    EXPECT_EQ(G.GetDates(1, 1), Day);
    G.SetShowNullDates(false);
    // Date value 0 is the null date: with ShowNullDates off it shows as an empty cell, and with it
    // on some text is written.
    G.SetDates(1, 1, 0);
    EXPECT_EQ(G.Cells(1, 1), "");
    G.SetShowNullDates(true);
    G.SetDates(1, 1, 0);
    EXPECT_FALSE(G.Cells(1, 1).isEmpty());
    const TDateTime Time = EncodeTime(13, 5, 7, 0);
    G.SetTimes(2, 1, Time);
    // The time is compared within 1e-6 of a day, about 0.09 seconds, because the text round trip
    // need not return the exact fraction.
    EXPECT_NEAR(G.GetTimes(2, 1), Time, 1e-6);
    G.SetCells(2, 2, QStringLiteral("no date"));
    // Text that is not a date or time makes both readers throw EConvertError.
    EXPECT_THROW(G.GetDates(2, 2), EConvertError);
    EXPECT_THROW(G.GetTimes(2, 2), EConvertError);
    FormatSettings = Saved;
}

// With no checker set, every check returns true and the cell text is not touched.
TEST_F(ExGridFillsTest, CheckingWithoutACheckerChangesNothing)
{
    G.SetCells(1, 1, QStringLiteral("x"));
    EXPECT_TRUE(G.CheckGrid(false));
    EXPECT_TRUE(G.CheckCell(1, 1));
    EXPECT_EQ(G.Cells(1, 1), "x");
}

TEST_F(ExGridFillsTest, TheCheckerCorrectsThenMarksEveryCell)
{
    TUpperChecker Checker(nullptr);
    G.SetCellChecker(&Checker);
    G.SetCells(1, 1, QStringLiteral("ok"));
    G.SetCells(2, 1, QStringLiteral("<E>x</E>"));
    G.SetCells(3, 1, QStringLiteral("A"));
    Checker.SetUseCorrect(true);
    Checker.SetUseMarkError(true);
    // CheckRow returns false here because a cell's text changed ("ok" became "OK"). StartCheck and
    // StopCheck bracket the one row run once each.
    EXPECT_FALSE(G.CheckRow(false, 1));
    EXPECT_EQ(G.Cells(1, 1), "OK");
    // The already marked "<E>x</E>" is expected to end as "<E>X</E>", not wrapped a second time.
    EXPECT_EQ(G.Cells(2, 1), "<E>X</E>");
    EXPECT_EQ(G.Cells(3, 1), "A");
    EXPECT_EQ(Checker.Starts, 1);
    EXPECT_EQ(Checker.Stops, 1);
    // Unchanged texts pass.
    EXPECT_TRUE(G.CheckCell(3, 1));
    Checker.SetUseMarkError(false);
    // With marking off, column 3 holds only "A", which upper-casing leaves unchanged, so the
    // column check passes.
    EXPECT_TRUE(G.CheckCol(false, 3));
    // With GotoCell the current cell comes back.
    Checker.SetGotoCell(true);
    G.FocusCell(2, 3);
    G.SetCells(1, 2, QStringLiteral("low"));
    // CheckGrid(true) returns false because "low" is corrected to "LOW". The current cell (2,3)
    // set by FocusCell is expected to be current again afterwards.
    EXPECT_FALSE(G.CheckGrid(true));
    EXPECT_EQ(G.Cells(1, 2), "LOW");
    EXPECT_EQ(G.Col(), 2);
    EXPECT_EQ(G.Row(), 3);
    // The checker is detached before the local Checker goes out of scope at the end of the test.
    G.SetCellChecker(nullptr);
}

TEST_F(ExGridFillsTest, EditMaskAndSpreadSheet)
{
    // SetEditMask gives one mask for every cell. OnGetEditMask may override it per cell; it
    // overrides only column 2, so column 1 still gets "999".
    G.SetEditMask(QStringLiteral("999"));
    EXPECT_EQ(G.GetEditMask(1, 1), "999");
    G.OnGetEditMask = [](TObject*, Integer ACol, Integer, String& Value) {
        if (ACol == 2)
            Value = QStringLiteral("AAA");
    };
    EXPECT_EQ(G.GetEditMask(2, 1), "AAA");
    EXPECT_EQ(G.GetEditMask(1, 1), "999");

    // With the spreadsheet switch off, the test expects the range selection, editing, smart
    // clipboard, selection rectangle and resizer settings to be on.
    G.SetSpreadSheet(false);
    EXPECT_FALSE(G.SpreadSheet());
    EXPECT_TRUE(G.SelectionRectangle());
    EXPECT_TRUE(G.SelectionResizer());
    EXPECT_TRUE(G.Navigation()->AllowSmartClipboard());
    EXPECT_TRUE(G.Options().Contains(goRangeSelect));
    EXPECT_TRUE(G.Options().Contains(goEditing));
    EXPECT_TRUE(G.MouseActions()->RangeSelectAndEdit());
}

// ---------------------------------------------------------------- edit length and look writers

TEST_F(ExGridFillsTest, TheEditLengthReachesTheTextEditorOnceItExists)
{
    // No text editor exists before the first edit, so the length limit can only be stored in
    // MaxEditLength at that point.
    EXPECT_EQ(G.NormalEdit(), nullptr);
    G.SetMaxEditLength(5);
    EXPECT_EQ(G.MaxEditLength(), 5);
    G.SetOptions(G.Options() + goEditing);
    ShowWithFocus(F.Form.get(), &G);
    G.MoveToCell(1, 1);
    G.SetEditorMode(true);
    ASSERT_NE(G.NormalEdit(), nullptr);
    EXPECT_EQ(G.NormalEdit(), G.InplaceEditor());
    // The editor created by entering edit mode takes the stored limit, and a later
    // SetMaxEditLength(3) reaches the existing editor at once.
    EXPECT_EQ(G.NormalEdit()->LengthLimit(), 5);
    G.SetMaxEditLength(3);
    EXPECT_EQ(G.NormalEdit()->LengthLimit(), 3);
}

TEST_F(ExGridFillsTest, TheLookWritersStoreCopyAndRepaint)
{
    // The highlight colours are global, so they are saved and put back with
    // SetHTMLHighlightColors, letting other tests see the original colours.
    const TColor SavedBack = HTMLHighlightColor;
    const TColor SavedText = HTMLHighlightTextColor;
    G.SetHighlightColor(clRed);
    G.SetHighlightTextColor(clYellow);
    EXPECT_EQ(HTMLHighlightColor, clRed) << "the mini-HTML renderer marks in the grid's colours";
    EXPECT_EQ(HTMLHighlightTextColor, clYellow);
    SetHTMLHighlightColors(SavedBack, SavedText);

    G.SetXYOffset(TPoint(5, 6));
    // UpdateXYOffset(7, 8) replaces the offset of (5, 6) that was set just before.
    G.UpdateXYOffset(7, 8);
    EXPECT_EQ(G.XYOffset(), TPoint(7, 8));

    TBitmap Indicator(6, 6);
    G.SetRowIndicator(&Indicator);
    EXPECT_EQ(G.RowIndicator()->Width(), 6);
    // The grid keeps its own bitmap and balloon settings: the values match the passed objects but
    // the pointers differ.
    EXPECT_NE(G.RowIndicator(), &Indicator);

    TBalloonSettings Balloon;
    Balloon.SetTextColor(clBlue);
    G.SetBalloon(&Balloon);
    EXPECT_EQ(G.Balloon()->TextColor(), clBlue);
    EXPECT_NE(G.Balloon(), &Balloon);
    TDragScrollOptions Drag;
    Drag.SetActive(true);
    G.SetDragScrollOptions(&Drag);
    EXPECT_TRUE(G.DragScrollOptions()->Active());
    TBackGround Back(nullptr);
    Back.SetDisplay(bdGradientHorz);
    G.SetBackGround(&Back);
    EXPECT_EQ(G.BackGround()->Display(), bdGradientHorz);

    G.SetArrowColor(clNavy);
    EXPECT_EQ(G.ArrowColor(), clNavy);
    // Setting the arrow colour must also reach each of the three arrow windows ArwD, ArwL and
    // ArwR.
    for (TArrowWindow* Arrow : {G.ArwD, G.ArwL, G.ArwR})
        EXPECT_EQ(Arrow->Color(), clNavy);
}

TEST_F(ExGridFillsTest, AdaptingToTheOfficeThemeRegistersTheWindowWithTheNotifier)
{
    QTemporaryDir Dir;
    // The registry is redirected to a file inside a temporary directory through CFG_REGISTRY_FILE,
    // so the keys written here stay inside this test.
    ScopedEnv RegistryFile{"CFG_REGISTRY_FILE", Dir.filePath("registry.ini").toLocal8Bit()};
    {
        TRegistry Reg;
        ASSERT_TRUE(Reg.OpenKey("Software\\Microsoft\\Office\\14.0\\Common", true));
        // Theme 3 under Office 14.0 is the value the grid is expected to read as ot2010Black as
        // soon as AutoThemeAdapt is set.
        Reg.WriteInteger("Theme", 3);
        ASSERT_TRUE(Reg.OpenKey("\\Software\\Microsoft\\Office\\14.0\\Common\\General", true));
    }
    G.SetAutoThemeAdapt(true);
    EXPECT_TRUE(G.AutoThemeAdapt());
    EXPECT_TRUE(G.SearchFooter()->AutoThemeAdapt());
    EXPECT_EQ(G.FOldOfficeTheme, ot2010Black) << "adapted at once";
    TRegMonitorThread* Thread = GetThemeNotifier(F.Form.get())->RegMonitorThread();
    ASSERT_NE(Thread, nullptr);
    // Switching adaptation on registers exactly the grid's window with the form's theme notifier
    // thread, and switching it off removes it again. The search footer follows both switches.
    EXPECT_EQ(Thread->Windows(), std::vector<HWND>{G.Handle()});
    G.SetAutoThemeAdapt(false);
    EXPECT_TRUE(Thread->Windows().empty());
    EXPECT_FALSE(G.SearchFooter()->AutoThemeAdapt());
}

} // namespace ex_grid_fills_test
