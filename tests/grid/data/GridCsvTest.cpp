// CSV writing and reading.
// Suites: GridCsvTest; GridCsvLineBreakTest.
#include "GridTextTestSupport.h"

#include "common/PythonCsv.h"
#include "platform/TextCodec.h"
#include "rtl/Classes.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// Fixture whose helpers save to out.csv and load from in.csv, so a test can compare the bytes
// written, or load bytes it made itself.
class GridCsvTest : public GridTextTest {
protected:
    // Writes the grid with SaveToCSV and returns the file's bytes. Unicode true gives the UTF-8
    // form, which the encoding test shows starts with the byte order mark EF BB BF.
    QByteArray Saved(bool Unicode = false)
    {
        G.SaveToCSV(Path("out.csv"), Unicode);
        return ReadFileBytes(Path("out.csv"));
    }
    // MaxRows 0 is the default. FirstRowOffAndMaxRows shows that a positive value limits the rows
    // read.
    void Load(const QByteArray& Bytes, Integer MaxRows = 0) { G.LoadFromCSV(WriteFile("in.csv", Bytes), MaxRows); }
};

} // namespace

TEST_F(GridCsvTest, WritesCommasQuotesEmptyAndTwoLineCells)
{
    Put({{"a,b", "say \"hi\"", "", "x\r\ny"}, {"plain", "1", "2", "3"}});
    // A field holding the delimiter or a quote is quoted, with its quotes doubled. An empty cell
    // is written as "" by default. The CR LF inside a cell becomes the single byte 0x0B inside
    // quotes, so each grid row stays one line of the file.
    EXPECT_EQ(Saved(), QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"\",\"x\x0By\"\r\nplain,1,2,3\r\n"));
}

// A text that needs coding is coded wherever its mark falls, and a plain
// one goes as it stands, also at the lengths where the writer takes units
// in blocks: each mark at each place of texts of 1 to 17 units, beside a
// plain cell, with either delimiter, in each encoding of a CSV file; the
// cells whose characters the code page lacks are named in the warning.
TEST_F(GridCsvTest, EachFieldIsCodedWhereverItsMarkFalls)
{
    // The marks are both delimiters, the quote, CR, LF and é, which both single-byte files are
    // expected to hold. The last two, U+0100 and U+8000, are the ones the warning is expected to
    // name.
    const char16_t Marks[] = {u',', u';', u'"', u'\r', u'\n', 0xE9, 0x100, 0x8000};
    std::vector<std::pair<String, String>> Rows;
    // For a length L there are L places times eight marks, so 8·L rows. Lengths 1 to 17 give 8·153
    // = 1224 rows in column 0, each with a plain text in column 1.
    for (int Length = 1; Length <= 17; ++Length) {
        for (int At = 0; At < Length; ++At) {
            for (const char16_t Mark : Marks) {
                String Text, Plain;
                for (int I = 0; I < Length; ++I) {
                    Text += QChar(I == At ? Mark : char16_t(u'a' + I));
                    Plain += QChar(char16_t(u'A' + I));
                }
                Rows.emplace_back(Text, Plain);
            }
        }
    }
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetColCount(2);
    G.SetRowCount(Integer(Rows.size()));
    for (std::size_t R = 0; R < Rows.size(); ++R) {
        G.SetCells(0, Integer(R), Rows[R].first);
        G.SetCells(1, Integer(R), Rows[R].second);
    }
    QStringList Warnings;
    G.OnExportWarning = [&](TObject*, const String& Message) { Warnings << Message; };
    const struct {
        textcodec::TTextEncoding Encoding;
        bool Unicode;
        bool Oem;
    } Files[] = {{textcodec::TTextEncoding::teAnsi, false, false},
                 {textcodec::TTextEncoding::teOem, false, true},
                 {textcodec::TTextEncoding::teUtf8, true, false}};
    for (const Char Delimiter : {Char(u','), Char(u';')}) {
        String Lines;
        for (const auto& [Text, Plain] : Rows) {
            String Field = Text;
            // Builds the field the writer is expected to give: quotes doubled and LF turned into
            // code 11. The field is quoted when that changed it, or when it holds the delimiter or
            // a CR. The plain texts, upper-case letters only, never need quotes.
            Field.replace(QStringLiteral("\""), QStringLiteral("\"\"")).replace(u'\n', QChar(11));
            if (Field != Text || Text.contains(Delimiter) || Text.contains(u'\r'))
                Field = u'"' + Field + u'"';
            Lines += Field + Delimiter + Plain + QStringLiteral("\r\n");
        }
        G.SetDelimiter(Delimiter);
        for (const auto& File : Files) {
            SCOPED_TRACE(testing::Message() << "encoding " << int(File.Encoding) << ", delimiter "
                                            << char(Delimiter.unicode()));
            G.SetOemConvert(File.Oem);
            Warnings.clear();
            // The expected bytes come from the same codec the file uses, so only the coding of the
            // fields is under test.
            const QByteArray Expected = textcodec::EncodeText(Lines, File.Encoding, File.Unicode);
            const QByteArray Written = Saved(File.Unicode);
            qsizetype Differs = 0;
            // Finds the first byte where the two differ, so that a failure prints the 40 bytes
            // around it instead of two whole files.
            while (Differs < Written.size() && Differs < Expected.size() && Written[Differs] == Expected[Differs])
                ++Differs;
            // In the single-byte files, 153 places times the two marks U+0100 and U+8000 give the
            // 306 cells. Rows 6 and 7 are those marks in the length-1 text (rows 0 to 7). Row 14
            // is U+0100 at place 0 of length 2 (rows 8 to 15).
            EXPECT_TRUE(Written == Expected) << "first difference at byte " << Differs << ": "
                                             << Written.mid(std::max<qsizetype>(0, Differs - 20), 40).toHex(' ').toStdString();
            // U+0100 and U+8000: two cells of each length and place.
            if (File.Unicode)
                EXPECT_TRUE(Warnings.isEmpty());
            else
                EXPECT_TRUE(Warnings.size() == 1 && Warnings[0].contains(QStringLiteral("in 306 cells: [0, 6], [0, 7], [0, 14]")))
                    << Warnings.join(u'\n').toStdString();
        }
    }
}

// The save reads a plain stored text in place where nothing can make the
// cell's save text differ from it; everywhere else it takes the save text
// (GetSaveCell). With a save event, which the grid cannot see into, every
// cell takes that route: the file must be the same byte for byte, for each
// setting that changes a cell's save text, and each setting must show.
TEST_F(GridCsvTest, ATextReadInPlaceIsTheCellsSaveText)
{
    using TGrid = TExStringGrid;
    // Each case pairs a setting that changes a cell's save text with a fragment the file must
    // contain, showing that the setting took effect.
    const struct {
        const char* Setting;
        std::function<void(TGrid&)> Apply;
        const char* Shows;
    } Cases[] = {
        {"nothing", [](TGrid&) {}, "plain,<B>bold</B>,rich,yes,"},
        {"mini-HTML stripped", [](TGrid& Grid) { Grid.SetSaveWithHTML(false); }, "plain,bold,"},
        {"rich text kept", [](TGrid& Grid) { Grid.SetSaveWithRTF(true); }, "{\\rtf1 rich}"},
        {"a display hook",
         [](TGrid& Grid) { Grid.OnGetDisplText = [](TObject*, Integer, Integer, String& V) { V += u'!'; }; },
         "plain!,"},
        {"URLs shown as links", [](TGrid& Grid) { Grid.SetURLShowInText(true); }, "<a href"},
        {"a number format",
         [](TGrid& Grid) {
             // Every cell is treated as a float with three decimals, so the "3.5" cell must appear
             // as 3.500.
             Grid.OnGetFloatFormat = [](TObject*, Integer, Integer, bool& IsFloat, String& Format) {
                 IsFloat = true;
                 Format = QStringLiteral("%.3f");
             };
         },
         "3.500"},
        {"stored texts, a display hook",
         [](TGrid& Grid) {
             // With SaveVirtCells off, the display hook must not reach the file. The stored
             // "plain" and the tagged "<B>bold</B>" are expected unchanged.
             Grid.SetSaveVirtCells(false);
             Grid.OnGetDisplText = [](TObject*, Integer, Integer, String& V) { V += u'!'; };
         },
         "plain,<B>bold</B>,"},
        {"a merged area", [](TGrid& Grid) { Grid.MergeCells(3, 1, 2, 2); }, "merged,merged"},
        {"a hidden column saved",
         [](TGrid& Grid) {
             // Column 1 is hidden but saved. The expected "plain," shows that the first row still
             // opens with column 0.
             Grid.SetSaveHiddenCells(true);
             Grid.HideColumn(1);
         },
         "plain,"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Setting);
        TExGridForm Form;
        TGrid& Grid = *Form.Grid;
        Grid.SetFixedRows(0);
        Grid.SetFixedCols(0);
        Grid.SetColCount(6);
        Grid.SetRowCount(3);
        // The cells touch each route: tags, rich text, an empty cell, a number, a web address, a
        // text starting with "=", and a "<" that opens no tag.
        const char* Rows[3][6] = {{"plain", "<B>bold</B>", "{\\rtf1 rich}", "", "3.5", "www.example.com"},
                                  {"=1+2", "a<b", "", "merged", "x", "12"},
                                  {"last", "<I>it</I>", "c", "d", "7.25", "e"}};
        for (Integer R = 0; R < 3; ++R)
            for (Integer C = 0; C < 6; ++C)
                Grid.SetCells(C, R, QString::fromLatin1(Rows[R][C]));
        // The checked box at (3,0) sits on an empty cell. With CheckTrue "yes", the "nothing" case
        // expects "yes," there, so the box's state is what gets written.
        Grid.AddCheckBox(3, 0, true, false);
        Grid.AddCheckBox(2, 1, false, false);
        Grid.SetCheckTrue(QStringLiteral("yes"));
        Grid.SetCheckFalse(QStringLiteral("no"));
        Case.Apply(Grid);
        const String File = Path("route.csv");
        Grid.SaveToCSV(File);
        const QByteArray InPlace = ReadFileBytes(File);
        // An empty OnSaveCell handler changes no text, but it sends every cell through the
        // save-text route. The second file must equal the first byte for byte.
        Grid.OnSaveCell = [](TObject*, Integer, Integer, String&) {};
        Grid.SaveToCSV(File);
        EXPECT_EQ(InPlace, ReadFileBytes(File));
        EXPECT_TRUE(InPlace.contains(Case.Shows)) << InPlace.constData();
    }
}

TEST_F(GridCsvTest, WritingSettings)
{
    struct Case {
        const char* Name;
        std::function<void(TExStringGrid&)> Set;
        QByteArray Expected;
    };
    // Each case sets one option on a grid reset to its defaults. The one row shows how that option
    // changes quoting, empty cells and line breaks. Under JavaCSV the expected output leaves "a,b"
    // unquoted, writes the empty cell as ^ and the line break as ~.
    const std::vector<Case> Cases = {
        {"AlwaysQuotes", [](TExStringGrid& T) { T.SetAlwaysQuotes(true); },
         "\"a,b\",\"\",\"x\ny\",\"q\"\"\"\r\n"},
        {"JavaCSV", [](TExStringGrid& T) { T.SetJavaCSV(true); }, "a,b,^,x~y,\"q\"\"\"\r\n"},
        {"QuoteEmptyCells off", [](TExStringGrid& T) { T.SetQuoteEmptyCells(false); },
         "\"a,b\",,\"x\x0By\",\"q\"\"\"\r\n"},
        {"Delimiter", [](TExStringGrid& T) { T.SetDelimiter(u';'); }, "a,b;\"\";\"x\x0By\";\"q\"\"\"\r\n"},
    };
    for (const Case& C : Cases) {
        // Every option is reset on each pass because G is shared by the cases. Delimiter 0 gives
        // the comma that the other cases expect.
        G.SetAlwaysQuotes(false);
        G.SetJavaCSV(false);
        G.SetQuoteEmptyCells(true);
        G.SetDelimiter(Char(0));
        Put({{"a,b", "", "x\r\ny", "q\""}});
        C.Set(G);
        EXPECT_EQ(Saved(), C.Expected) << C.Name;
    }
}

TEST_F(GridCsvTest, EncodingsAndOemConversionBothWays)
{
    // "\xC3\xA9" is é in UTF-8. The ANSI file writes it as E9, the Unicode file as the byte order
    // mark plus its UTF-8 bytes, and OemConvert as the single byte 0x82.
    Put({{"\xC3\xA9", "b"}});
    EXPECT_EQ(Saved(), QByteArray("\xE9,b\r\n"));
    EXPECT_EQ(Saved(true), QByteArray("\xEF\xBB\xBF\xC3\xA9,b\r\n"));
    G.SetOemConvert(true);
    EXPECT_EQ(Saved(), QByteArray("\x82,b\r\n"));
    G.SetCells(0, 0, String());
    // OemConvert is still on, so loading maps 0x82 back to é.
    G.LoadFromCSV(Path("out.csv"));
    EXPECT_EQ(G.Cells(0, 0), String::fromUtf8("\xC3\xA9"));
}

TEST_F(GridCsvTest, AppendKeepsTheLinesOfTheFile)
{
    Put({{"a", "b"}});
    WriteFile("out.csv", "old\r\n");
    // The grid's row is written after the line already in the file, not over it.
    G.AppendToCSV(Path("out.csv"));
    EXPECT_EQ(ReadFileBytes(Path("out.csv")), QByteArray("old\r\na,b\r\n"));
}

TEST_F(GridCsvTest, DelimiterDetection)
{
    const std::vector<std::pair<QByteArray, QStringList>> Cases = {
        // Same counts of ";" and "," in both lines: the earlier candidate.
        {"a;b,c\r\nd;e,f\r\n", {"a;b|c|", "d;e|f|"}},
        // One line: the candidate with most occurrences.
        {"a;b;c,d\r\n", {"a|b|c,d"}},
        // Counts that differ: the most in either line.
        {"a|b\r\nc|d|e\r\n", {"a|b|", "c|d|e"}},
        // None: each line is one field.
        {"a b\r\n", {"a b||"}},
    };
    for (const auto& [Bytes, Expected] : Cases) {
        Put({{"", "", ""}});
        Load(Bytes);
        EXPECT_EQ(Texts(), Expected) << Bytes.constData();
        // The detected delimiter serves only that load; the Delimiter property stays 0.
        EXPECT_EQ(G.Delimiter(), Char(0));
    }
}

TEST_F(GridCsvTest, ReadsQuotesLeadingBlanksAndLineBreakCodes)
{
    Put({{"", "", "", ""}});
    // Blanks before a quote and after its closing quote are dropped, as are blanks before an
    // unquoted field. A quoted 0x0B becomes CR LF. Without JavaCSV, ~ and ^ are read as they
    // stand.
    Load("  \"a,b\" ,  c,\"say \"\"hi\"\"\",d\r\n\"x\x0By\",e~f,^,\"last\"\r\n");
    EXPECT_EQ(Texts(), QStringList({"a,b|c|say \"hi\"|d", "x\r\ny|e~f|^|last"}));
    // With JavaCSV, ~ reads as CR LF and ^ as an empty cell.
    G.SetJavaCSV(true);
    Load("e~f,^,g\r\n");
    EXPECT_EQ(G.Cells(0, 0), "e\r\nf");
    EXPECT_EQ(G.Cells(1, 0), "");
}

TEST_F(GridCsvTest, LineEndingWithTheDelimiterLeavesTheLastCell)
{
    Put({{"o", "o", "o"}});
    // The empty field after the last comma does not overwrite the third cell, which keeps "o".
    Load("a,b,\r\n");
    EXPECT_EQ(Texts(), QStringList({"a|b|o"}));
}

TEST_F(GridCsvTest, FirstRowOffAndMaxRows)
{
    Put({{"", ""}});
    G.SetLoadFirstRow(false);
    // LoadFirstRow off skips the header line. MaxRows 2 stops after "a,b" and "c,d", so "e,f" is
    // never read.
    Load("h1,h2\r\na,b\r\nc,d\r\ne,f\r\n", 2);
    EXPECT_EQ(Texts(), QStringList({"a|b", "c|d"}));
}

TEST_F(GridCsvTest, InsertGoesBehindTheLastRow)
{
    Put({{"k", "l"}, {"m", "n"}});
    // The lines go below row 1. The widest line has three fields, so every row gets a third
    // column.
    G.InsertFromCSV(WriteFile("in.csv", "a,b,c\r\nd,e\r\n"));
    EXPECT_EQ(Texts(), QStringList({"k|l|", "m|n|", "a|b|c", "d|e|"}));
}

TEST_F(GridCsvTest, ImportsKeepTheFloatingFooterRowLast)
{
    for (const bool Insert : {true, false}) {
        Put({{"k", "l"}, {"m", "n"}, {"F", "G"}});
        G.FloatingFooter()->SetEnableCalculation(false);
        G.FloatingFooter()->SetVisible(true);
        const String File = WriteFile("in.csv", "a,b\r\nc,d\r\n");
        // Whether the lines are inserted or loaded, the footer row "F|G" stays below them.
        Insert ? G.InsertFromCSV(File) : G.LoadFromCSV(File);
        EXPECT_EQ(Texts(), Insert ? QStringList({"k|l", "m|n", "a|b", "c|d", "F|G"})
                                  : QStringList({"a|b", "c|d", "F|G"}));
        G.FloatingFooter()->SetVisible(false);
    }
}

TEST_F(GridCsvTest, GrowsByAThousandRowsAndEndsWithTheRowsNeeded)
{
    // Ten rows, and then one fixed footer, before the load.
    Put({{""}, {""}, {""}, {""}, {""}, {""}, {""}, {""}, {""}, {""}});
    G.SetFixedFooters(1);
    QByteArray Bytes;
    for (int I = 0; I < 2500; ++I)
        Bytes += "v" + QByteArray::number(I) + "\r\n";
    std::set<Integer> Counts;
    // Records the row count seen at each loaded cell, so each growth step shows up once in the
    // set.
    G.OnLoadCell = [&](TObject*, Integer, Integer, String&) { Counts.insert(G.RowCount()); };
    Load(Bytes);
    // While 2500 lines load, the count steps by 999 from 10 to 3007. Afterwards it is trimmed to
    // 2501, one more than the lines, and FMaxRowCount matches it.
    EXPECT_EQ(Counts, std::set<Integer>({10, 1009, 2008, 3007}));
    EXPECT_EQ(G.RowCount(), 2501);
    EXPECT_EQ(G.FMaxRowCount, 2501);
    EXPECT_EQ(G.Cells(0, 2499), "v2499");
}

TEST_F(GridCsvTest, ProgressByLinesFiresOnChange)
{
    Put({{""}});
    QList<SmallInt> Seen;
    G.OnFileProgress = [&](TObject*, SmallInt P) { Seen << P; };
    Load("a\r\nb\r\nc\r\n");
    // Progress is the rounded share of lines read: 1 of 3 gives 33, 2 of 3 gives 67, 3 of 3 gives
    // 100. Each value is reported once.
    EXPECT_EQ(Seen, QList<SmallInt>({33, 67, 100}));
    EXPECT_EQ(G.RowCount(), 3);
}

TEST_F(GridCsvTest, EmptyFileChangesNothingAndAnEmptyStreamRaises)
{
    Put({{"k", "l"}});
    Integer Changes = 0;
    // Counting change notifications proves that the empty file touches nothing.
    G.OnCellsChanged = [&](TObject*, TRect) { ++Changes; };
    Load(QByteArray());
    EXPECT_EQ(Texts(), QStringList({"k|l"}));
    EXPECT_EQ(Changes, 0);
    TMemoryStream Empty;
    // An empty stream and a file holding only the UTF-8 byte order mark both raise, while a file
    // of no bytes returns quietly.
    EXPECT_EQ(RaisedMessage([&] { G.LoadFromCSVStream(&Empty); }), "File is empty");
    EXPECT_EQ(RaisedMessage([&] { Load("\xEF\xBB\xBF"); }), "File is empty");
}

TEST_F(GridCsvTest, QuotedLineBreaksReadBack)
{
    for (const bool Always : {false, true}) {
        // A quoted CR LF, quotes around a line break and an unbalanced quote must each survive a
        // save and a load, both with minimal quoting and with AlwaysQuotes.
        Put({{"x\r\ny", "p"}, {"say \"a\r\nb\"", "q"}, {"a,\"b\r\nc", "r"}});
        G.SetAlwaysQuotes(Always);
        G.SaveToCSV(Path("out.csv"));
        TExGridForm Other;
        Other.Grid->LoadFromCSV(Path("out.csv"));
        for (Integer R = 0; R < 3; ++R)
            for (Integer C = 0; C < 2; ++C)
                EXPECT_EQ(Other.Grid->Cells(C, R), G.Cells(C, R)) << Always << " " << C << "," << R;
        // Three rows means that no line break inside a cell split a record.
        EXPECT_EQ(Other.Grid->RowCount(), 3);
    }
}

TEST_F(GridCsvTest, HostileFilesGiveTheCellsThatCanBeRead)
{
    Put({{""}});
    // An unclosed quote takes the rest of the file into one record.
    Load("\"open,b\r\nc,d\r\n");
    EXPECT_EQ(G.RowCount(), 1);
    // Only the third field of that single record is checked.
    EXPECT_EQ(G.Cells(2, 0), "d");
    // The NUL byte stays inside the cell; it does not end the text.
    Load(QByteArray("a\0b,c\r\n", 7));
    EXPECT_EQ(G.Cells(0, 0), QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    // Quotes that span lines must load without raising; nothing else is checked.
    Load("\"\"\"\r\n\",\r\n");
    QByteArray Wide;
    for (int I = 0; I < 100000; ++I)
        Wide += "x,";
    // 100000 commas make 100001 fields, so the grid widens to that many columns.
    Load(Wide + "end\r\n");
    EXPECT_EQ(G.ColCount(), 100001);
    EXPECT_EQ(G.Cells(100000, 0), "end");
}

// A cell's line breaks of any kind keep it one field, also a lone LF (the
// grid's workbook and XML imports give them) and a lone CR: for the grid's
// own reader, which gives them back as the grid's line breaks, and for
// Python's csv module.
namespace {

// One way of saving cells with lone breaks: the option to set, the bytes expected, and the rows
// Python's csv reader must give, with fields joined by "|".
struct TLineBreakCase {
    const char* Name;
    std::function<void(TExStringGrid&)> Set;
    QByteArray Bytes;
    QStringList Python;
};

const std::vector<TLineBreakCase>& LineBreakCases()
{
    // By default a lone LF is written as 0x0B and a lone CR as itself, both inside quotes.
    // AlwaysQuotes keeps the LF itself. JavaCSV writes either as ~, quoting only the text that
    // holds a quote.
    static const std::vector<TLineBreakCase> Cases = {
        {"default", [](TExStringGrid&) {}, "\"lf1\x0Blf2\",x\r\n\"cr1\rcr2\",y\r\n\"say \"\"a\nb\"\"\",z\r\n",
         {"lf1\x0Blf2|x", "cr1\rcr2|y", "say \"a\nb\"|z"}},
        {"AlwaysQuotes", [](TExStringGrid& T) { T.SetAlwaysQuotes(true); },
         "\"lf1\nlf2\",\"x\"\r\n\"cr1\rcr2\",\"y\"\r\n\"say \"\"a\nb\"\"\",\"z\"\r\n",
         {"lf1\nlf2|x", "cr1\rcr2|y", "say \"a\nb\"|z"}},
        {"JavaCSV", [](TExStringGrid& T) { T.SetJavaCSV(true); },
         "lf1~lf2,x\r\ncr1~cr2,y\r\n\"say \"\"a~b\"\"\",z\r\n", {"lf1~lf2|x", "cr1~cr2|y", "say \"a~b\"|z"}},
    };
    // A function-local static, so the table is built once, on first use.
    return Cases;
}

class GridCsvLineBreakTest : public GridCsvTest {
protected:
    QByteArray SavedWith(const TLineBreakCase& C)
    {
        // Resets the two options a case may set, because the fixture's grid is reused.
        G.SetAlwaysQuotes(false);
        G.SetJavaCSV(false);
        Put({{"lf1\nlf2", "x"}, {"cr1\rcr2", "y"}, {"say \"a\nb\"", "z"}});
        C.Set(G);
        return Saved();
    }
};

} // namespace

TEST_F(GridCsvLineBreakTest, LoneLineFeedsAndCarriageReturnsReadBackAsOneCell)
{
    for (const TLineBreakCase& C : LineBreakCases()) {
        SCOPED_TRACE(C.Name);
        TExGridForm Form;
        TTestExGrid& Grid = *Form.Grid;
        // The reading grid gets the writer's option, so under JavaCSV its ~ is decoded.
        EXPECT_EQ(SavedWith(C), C.Bytes);
        C.Set(Grid);
        Grid.LoadFromCSV(Path("out.csv"));
        EXPECT_EQ(Grid.RowCount(), 3);
        // Every kind of break comes back as CR LF.
        EXPECT_EQ(Grid.Cells(0, 0), "lf1\r\nlf2");
        EXPECT_EQ(Grid.Cells(0, 1), "cr1\r\ncr2");
        EXPECT_EQ(Grid.Cells(0, 2), "say \"a\r\nb\"");
        EXPECT_EQ(Grid.Cells(1, 2), "z");
    }
}

TEST_F(GridCsvLineBreakTest, PythonsCsvModuleReadsOneFieldPerCell)
{
    // GTEST_SKIP ends the test here when no Python can be run.
    if (!pythoncsv::Available())
        GTEST_SKIP() << "python3 is not installed";
    for (const TLineBreakCase& C : LineBreakCases()) {
        SCOPED_TRACE(C.Name);
        SavedWith(C);
        QStringList Rows;
        // Python reads the file as cp1252 with a comma delimiter. The rows must match, so no break
        // splits a field.
        for (const QStringList& Record : pythoncsv::Read(Path("out.csv"), "cp1252", u','))
            Rows << Record.join(u'|');
        EXPECT_EQ(Rows, C.Python);
    }
}
