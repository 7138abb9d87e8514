// Print settings in an INI section: defaults of missing keys, the file
// written back, value forms, ranges, added style bits and title lines.
#include "GridTextTestSupport.h"

#include "rtl/Graphics.h"
#include "rtl/IniFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Fixture for print settings of the grid G: helpers write a [Print] section into print.ini, load
// that section into G, and read single keys back from the file.
class ExGridVisualPropsPrintTest : public GridTextTest {
protected:
    // Returned by reference, so a setter called in a test changes the same object that Load fills
    // and that the assertions read.
    TPrintSettings& P() { return *G.PrintSettings(); }
    String Ini() const { return Path("print.ini"); }
    // The settings file holding these lines in section [Print].
    void PutSection(const QByteArray& Lines) { WriteFile("print.ini", "[Print]\r\n" + Lines); }
    // Per the first test, loading from a file that does not exist creates the file and resets the
    // settings to their defaults.
    void Load() { G.LoadPrintSettings(Ini(), "Print"); }
    // Reads a fresh TMemIniFile each call, so it sees whatever the last save or load wrote to
    // disk; "<missing>" marks an absent key, which an empty value cannot.
    String Read(const char* Key)
    {
        TMemIniFile F(Ini());
        return F.ReadString("Print", Key, "<missing>");
    }
};

} // namespace

// Missing file: every field returns to its default, even ones set beforehand, and the file exists
// afterwards.
TEST_F(ExGridVisualPropsPrintTest, AMissingFileGivesTheDefaultsAndIsCreated)
{
    // Values set away from the defaults, so each assertion below proves that Load overwrote the
    // field rather than leaving it.
    P().SetColumnSpacing(1);
    P().SetTitleSpacing(1);
    P().SetLeftSize(0);
    P().SetCentered(false);
    P().SetTitle(ppTopLeft);
    P().SetBorders(pbAround);
    P().SetPageNumSep("/");
    P().HeaderFont()->SetName("Courier");
    P().HeaderFont()->SetSize(30);
    P().TitleLines()->Add("old");
    ASSERT_FALSE(QFileInfo::exists(Ini()));

    Load();
    EXPECT_TRUE(QFileInfo::exists(Ini()));
    EXPECT_EQ(P().ColumnSpacing(), 20);
    EXPECT_EQ(P().RowSpacing(), 20);
    EXPECT_EQ(P().TitleSpacing(), 20);
    // All four margin sizes default to 100.
    for (const Integer Size : {P().FooterSize(), P().HeaderSize(), P().LeftSize(), P().RightSize()})
        EXPECT_EQ(Size, 100);
    // All three fonts default to Arial, size 10, colour 0.
    for (const TFont* F : {P().Font(), P().HeaderFont(), P().FooterFont()}) {
        EXPECT_EQ(F->Name(), "Arial");
        EXPECT_EQ(F->Size(), 10);
        EXPECT_EQ(F->Color(), 0);
    }
    EXPECT_TRUE(P().Centered());
    EXPECT_EQ(P().Title(), ppNone);
    EXPECT_EQ(P().Borders(), pbNoborder);
    EXPECT_EQ(P().PageNumSep(), "");
    EXPECT_EQ(P().TitleLines()->Count(), 0);
    EXPECT_FALSE(P().UseDisplayFont());
}

// Saves non-default values, checks their written forms, then loads them into a second grid that
// starts from its own defaults.
TEST_F(ExGridVisualPropsPrintTest, SavedSettingsReadBackOnAnotherGrid)
{
    P().SetColumnSpacing(31);
    P().SetFixedWidth(250);
    P().SetCentered(false);
    P().SetRepeatFixedCols(true);
    P().SetUseDisplayFont(false);
    P().SetBorders(pbAroundHorizontal);
    P().SetBorderColor(clBtnFace);
    P().SetBorderStyle(psDashDotDot);
    P().SetPageNr(ppBottomRight);
    P().SetDateFormat("yyyy-mm-dd");
    P().SetLeftSize(55);
    P().SetFitToPage(fpShrink);
    P().Font()->SetName("Courier");
    P().Font()->SetSize(12);
    P().FooterFont()->SetStyle(TFontStyles{fsBold, fsUnderline});
    P().HeaderFont()->SetColor(0x00123456);
    P().SetPagePrefix("p.");
    P().SetOrientation(poLandscape);
    P().TitleLines()->Add("A");
    P().TitleLines()->Add("B");
    P().SetPrintGraphics(true);
    G.SavePrintSettings(Ini(), "Print");

    // The two title lines become one value, joined by a literal backslash and n: "A" and "B" give
    // A\nB.
    EXPECT_EQ(Read("TitleLines"), "A\\nB");
    // Booleans are written as Y or N.
    EXPECT_EQ(Read("Centered"), "N");
    EXPECT_EQ(Read("RepeatFixedCols"), "Y");
    EXPECT_EQ(Read("UseDisplFont"), "N");
    // Enumerations are written as numbers: pbAroundHorizontal as 7, ppBottomRight as 5 and
    // poLandscape as 1.
    EXPECT_EQ(Read("Borders"), "7");
    EXPECT_EQ(Read("BorderColor"), QString::number(clBtnFace));
    EXPECT_EQ(Read("PageNr"), "5");
    // The font style is written as a bit sum: fsBold plus fsUnderline gives 5.
    EXPECT_EQ(Read("FooterFontStyle"), "5");
    EXPECT_EQ(Read("HeaderFontColor"), QString::number(0x00123456));
    EXPECT_EQ(Read("Orientation"), "1");

    TExGridForm Second;
    TPrintSettings& Q = *Second.Grid->PrintSettings();
    Second.Grid->LoadPrintSettings(Ini(), "Print");
    EXPECT_EQ(Q.ColumnSpacing(), 31);
    EXPECT_EQ(Q.FixedWidth(), 250);
    EXPECT_FALSE(Q.Centered());
    EXPECT_TRUE(Q.RepeatFixedCols());
    EXPECT_FALSE(Q.UseDisplayFont());
    EXPECT_EQ(Q.Borders(), pbAroundHorizontal);
    EXPECT_EQ(Q.BorderColor(), clBtnFace);
    EXPECT_EQ(Q.BorderStyle(), psDashDotDot);
    EXPECT_EQ(Q.PageNr(), ppBottomRight);
    EXPECT_EQ(Q.DateFormat(), "yyyy-mm-dd");
    EXPECT_EQ(Q.LeftSize(), 55);
    EXPECT_EQ(Q.FitToPage(), fpShrink);
    EXPECT_EQ(Q.Font()->Name(), "Courier");
    EXPECT_EQ(Q.Font()->Size(), 12);
    EXPECT_EQ(Q.FooterFont()->Style(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(Q.HeaderFont()->Color(), 0x00123456);
    EXPECT_EQ(Q.PagePrefix(), "p.");
    EXPECT_EQ(Q.Orientation(), poLandscape);
    // Read back, the title lines form a list whose Text ends each line with CRLF.
    EXPECT_EQ(Q.TitleLines()->Text(), "A\r\nB\r\n");
    EXPECT_TRUE(Q.PrintGraphics());
}

TEST_F(ExGridVisualPropsPrintTest, ChoicesOutsideTheirRangesAreIgnoredAndPositionsBecomeNone)
{
    // One case: the single line of the section, a getter for the field it sets, and the value
    // expected after loading.
    struct Case {
        const char* Line;
        std::function<Integer()> Field;
        Integer Expected;
    };
    // Every field starts at 3 (positions at ppTopCenter).
    const std::vector<Case> Cases{
        {"Orientation=2", [&] { return Integer(P().Orientation()); }, poLandscape},
        {"Orientation=-1", [&] { return Integer(P().Orientation()); }, poLandscape},
        {"Orientation=0", [&] { return Integer(P().Orientation()); }, poPortrait},
        {"Borders=9", [&] { return Integer(P().Borders()); }, 3},
        {"Borders=8", [&] { return Integer(P().Borders()); }, pbCustom},
        {"Borders=-1", [&] { return Integer(P().Borders()); }, 3},
        {"BorderStyle=7", [&] { return Integer(P().BorderStyle()); }, 3},
        {"BorderStyle=6", [&] { return Integer(P().BorderStyle()); }, psInsideFrame},
        {"FitToPage=5", [&] { return Integer(P().FitToPage()); }, 3},
        {"FitToPage=4", [&] { return Integer(P().FitToPage()); }, fpCustom},
        {"FitToPage=2147483647", [&] { return Integer(P().FitToPage()); }, 3},
        {"Date=7", [&] { return Integer(P().Date()); }, ppNone},
        {"Date=6", [&] { return Integer(P().Date()); }, ppBottomCenter},
        {"PageNr=-3", [&] { return Integer(P().PageNr()); }, ppNone},
        {"Title=0", [&] { return Integer(P().Title()); }, ppNone},
        {"Time=1", [&] { return Integer(P().Time()); }, ppTopLeft},
        {"Time=x", [&] { return Integer(P().Time()); }, ppNone},
    };
    // All fields are reset before each case, so a value left by an earlier case cannot pass for an
    // ignored one.
    for (const Case& C : Cases) {
        P().SetOrientation(poLandscape);
        P().SetBorders(TPrintBorders(3));
        P().SetBorderStyle(TPenStyle(3));
        P().SetFitToPage(TFitToPage(3));
        // Member-function pointers set all four position fields to the same value in one loop.
        for (auto Set : {&TPrintSettings::SetDate, &TPrintSettings::SetPageNr, &TPrintSettings::SetTitle,
                         &TPrintSettings::SetTime})
            (P().*Set)(ppTopCenter);
        PutSection(QByteArray(C.Line) + "\r\n");
        Load();
        // Streaming the line into the assertion names the failing case in the output.
        EXPECT_EQ(C.Field(), C.Expected) << C.Line;
    }
}

TEST_F(ExGridVisualPropsPrintTest, FlagsNumbersAndStylesAsTheyAreRead)
{
    // Styles set beforehand show that loading adds bits: underline plus FontStyle=1 gives bold and
    // underline, and FooterFontStyle=0 leaves italic in place.
    P().Font()->SetStyle(TFontStyles{fsUnderline});
    P().FooterFont()->SetStyle(TFontStyles{fsItalic});
    // Only an exact "Y" reads as true, so "y" and "Yes" give false. "abc" falls back to the
    // default 20, "$10" is read as hex 16, negative sizes are kept, and the title text loses its
    // outer spaces.
    PutSection("Centered=y\r\nNoAutoSize=Y\r\nPrintGraphics=Yes\r\nColumnSpacing=abc\r\nRowSpacing=$10\r\n"
               "FontStyle=1\r\nFooterFontStyle=0\r\nHeaderFontStyle=8\r\nLeftSize=-40\r\nFontSize=-12\r\n"
               "TitleText= one title \r\n");
    Load();
    EXPECT_FALSE(P().Centered());
    EXPECT_TRUE(P().NoAutoSize());
    EXPECT_FALSE(P().PrintGraphics());
    EXPECT_EQ(P().ColumnSpacing(), 20);
    EXPECT_EQ(P().RowSpacing(), 16);
    EXPECT_EQ(P().LeftSize(), -40);
    // The style bits read are added to the font's own.
    EXPECT_EQ(P().Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(P().FooterFont()->Style(), TFontStyles{fsItalic});
    // HeaderFontStyle=8 is the strike-out bit alone.
    EXPECT_EQ(P().HeaderFont()->Style(), TFontStyles{fsStrikeOut});
    EXPECT_EQ(P().Font()->Size(), -12);
    EXPECT_EQ(P().TitleText(), "one title");
}

TEST_F(ExGridVisualPropsPrintTest, TitleLinesTravelAsBackslashN)
{
    // In the file, backslash and n are two plain characters; they split the value into three lines
    // and leave the markup as it is.
    PutSection("TitleLines=First\\nSecond\\n<b>Third</b>\r\n");
    Load();
    ASSERT_EQ(P().TitleLines()->Count(), 3);
    EXPECT_EQ(P().TitleLines()->Strings(0), "First");
    EXPECT_EQ(P().TitleLines()->Strings(1), "Second");
    EXPECT_EQ(P().TitleLines()->Strings(2), "<b>Third</b>");
    // Loading writes the file back with every key it read untouched.
    EXPECT_EQ(Read("TitleLines"), "First\\nSecond\\n<b>Third</b>");
    // A key absent from the section is not added when loading writes the file back.
    EXPECT_EQ(Read("ColumnSpacing"), "<missing>");

    G.SavePrintSettings(Ini(), "Other");
    TMemIniFile F(Ini());
    EXPECT_EQ(F.ReadString("Other", "TitleLines", ""), "First\\nSecond\\n<b>Third</b>");
    EXPECT_EQ(F.ReadString("Print", "TitleLines", ""), "First\\nSecond\\n<b>Third</b>");
}

TEST_F(ExGridVisualPropsPrintTest, OutlandishNumbersLoadAndThePreviewEnds)
{
    PutSection("ColumnSpacing=100000\r\nRowSpacing=100000\r\nTitleSpacing=-5000\r\nFontSize=5000\r\n"
               "HeaderSize=-300\r\nFooterSize=99999999999\r\nLeftSize=-100000\r\nRightSize=100000\r\n"
               "FixedWidth=-7\r\nUseFixedWidth=Y\r\nPageNr=1\r\nTitle=2\r\nTitleText=T\r\n");
    Load();
    // 99999999999 does not fit in 32 bits and gives the default 100, while 100000 for
    // ColumnSpacing is kept as it is.
    EXPECT_EQ(P().FooterSize(), 100);
    EXPECT_EQ(P().ColumnSpacing(), 100000);
    // A grid of 4 columns and 30 rows with its cells filled, previewed on a 400 by 560 bitmap; the
    // preview must return.
    G.SetColCount(4);
    G.SetRowCount(30);
    F.Fill();
    TBitmap Page;
    Page.SetWidth(400);
    Page.SetHeight(560);
    G.PrintPreview(Page.Canvas(), TRect(0, 0, 400, 560));
    // No room for more than one column or row: every cell on a page of its own.
    EXPECT_EQ(G.PrintPageNum(), G.ColCount() * G.RowCount());
}

TEST_F(ExGridVisualPropsPrintTest, ATextThatWouldNotReadBackIsRefusedAndTheFileKept)
{
    const QByteArray Old = "[Print]\r\nTitleText=kept\r\n";
    WriteFile("print.ini", Old);
    // A CRLF inside the value could not be read back as one INI line, so the save throws
    // EIniFileException.
    P().SetTitleText("two\r\nlines");
    EXPECT_THROW(G.SavePrintSettings(Ini(), "Print"), EIniFileException);
    QFile Raw(Ini());
    ASSERT_TRUE(Raw.open(QIODevice::ReadOnly));
    // The byte-for-byte comparison shows that the refused save left the old file untouched.
    EXPECT_EQ(Raw.readAll(), Old);
}
