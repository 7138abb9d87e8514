// What the text exports share: the cells a code page cannot hold are named,
// a character outside the BMP takes one column, and no file is written that
// the grid could not read back.
#include "GridTextTestSupport.h"

#include "common/PythonCsv.h"
#include "common/TestPaths.h"
#include "platform/TextCodec.h"
#include "rtl/Classes.h"

#include <QDir>

#include <functional>
#include <vector>

namespace {

class GridTextExportsTest : public GridTextTest {
protected:
    void SetUp() override
    {
        G.OnExportWarning = [this](TObject*, const String& Message) { Warnings << Message; };
    }
    void SaveFixed(const char* Name, std::initializer_list<Integer> Widths = {})
    {
        TIntList List(0, 0);
        for (const Integer W : Widths)
            List.Add(W);
        G.SaveToFixed(Path(Name), &List);
    }

    QStringList Warnings;
};

} // namespace

TEST_F(GridTextExportsTest, CodePageExportsNameTheCellsTheyCannotHold)
{
    Put({{"\u0394p Filter", "ok", "caf\u00E9"}, {"x", "\U0001F600", "\u20AC"}});
    const std::vector<std::pair<const char*, std::function<void()>>> Exports = {
        {"text", [&] { G.SaveToFile(Path("out")); }},
        {"ascii", [&] { G.SaveToASCII(Path("out")); }},
        {"csv", [&] { G.SaveToCSV(Path("out")); }},
        {"fixed", [&] { SaveFixed("out"); }},
    };
    for (const auto& [Name, Export] : Exports) {
        SCOPED_TRACE(Name);
        Warnings.clear();
        Export();
        EXPECT_EQ(Warnings,
                  QStringList({"Characters outside Windows-1252 were written as \"?\" in 2 cells: [0, 0], [1, 1]"}));
        const QByteArray Bytes = ReadFileBytes(Path("out"));
        EXPECT_TRUE(Bytes.contains("?p Filter")) << Bytes.toStdString();
        EXPECT_TRUE(Bytes.contains("caf\xE9")) << Bytes.toStdString();
    }

    // Code page 850 holds the accent but not the euro sign.
    Warnings.clear();
    G.SetOemConvert(true);
    G.SaveToCSV(Path("out"));
    EXPECT_EQ(Warnings, QStringList({"Characters outside code page 850 were written as \"?\" in 3 cells: [0, 0], "
                                     "[1, 1], [2, 1]"}));
    EXPECT_EQ(ReadFileBytes(Path("out")), QByteArray("?p Filter,ok,caf\x82\r\nx,?,?\r\n"));

    // The Unicode forms hold every character and say nothing.
    Warnings.clear();
    for (const auto& Export : std::vector<std::function<void()>>{[&] { G.SaveToFile(Path("u"), true); },
                                                                  [&] { G.SaveToASCII(Path("u"), true); },
                                                                  [&] { G.SaveToCSV(Path("u"), true); }}) {
        Export();
        EXPECT_TRUE(textcodec::DecodeText(ReadFileBytes(Path("u"))).contains(QStringLiteral("\u0394p Filter")));
    }
    EXPECT_EQ(Warnings, QStringList());
}

TEST_F(GridTextExportsTest, TheWarningNamesTheFirstCellsAndCountsTheRest)
{
    Put({{"\u03A9", "\u03A9", "\u03A9", "\u03A9"}, {"\u03A9", "\u03A9", "\u03A9", "ok"}});
    G.SaveToCSV(Path("out"));
    EXPECT_EQ(Warnings, QStringList({"Characters outside Windows-1252 were written as \"?\" in 7 cells: [0, 0], "
                                     "[1, 0], [2, 0], [3, 0], [0, 1] and 2 more"}));
}

// An emoji is one character: it takes one column of a fixed-width or
// aligned file, as the "?" that ANSI writes for it does.
TEST_F(GridTextExportsTest, ACharacterOutsideTheBmpTakesOneColumn)
{
    Put({{"a\U0001F600b", "x"}, {"abc", "y"}});
    TIntList Widths(0, 0);
    G.SaveToFixed(Path("f.txt"), &Widths);
    EXPECT_EQ(Widths.Count(), 2);
    EXPECT_EQ(Widths.Items(0), 4);
    EXPECT_EQ(ReadFileBytes(Path("f.txt")), QByteArray("a?b x \r\nabc y \r\n"));
    // A cut keeps the pair whole.
    SaveFixed("cut.txt", {2, 2});
    EXPECT_EQ(ReadFileBytes(Path("cut.txt")), QByteArray("a?x \r\naby \r\n"));

    G.SaveToASCII(Path("a.txt"), true);
    EXPECT_EQ(textcodec::ReadTextLines(Path("a.txt")),
              QStringList({QStringLiteral("a\U0001F600b x "), QStringLiteral("abc y ")}));
}

// A line feed ends the first line of a cell as a CR does, so that no record
// of a fixed-width or aligned file splits.
TEST_F(GridTextExportsTest, OnlyTheFirstLineOfALoneLineFeedCellIsWritten)
{
    Put({{"lf1\nlf2", "x"}});
    SaveFixed("f.txt");
    EXPECT_EQ(ReadFileBytes(Path("f.txt")), QByteArray("lf1 x \r\n"));
    G.SaveToASCII(Path("a.txt"));
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), QByteArray("lf1 x \r\n"));
}

// The grid reads its CSV, own, fixed-width and XML files whole, up to 64 MB:
// a save beyond that is refused, the old file kept as it was.
TEST_F(GridTextExportsTest, FilesTheGridCouldNotReadBackAreRefusedAndTheOldFileKept)
{
    // 64 rows of one text, a MiB with its line end: exactly the limit.
    const String Text(String(MaxFileReadSize / 64 - 2, u'x'));
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetColCount(1);
    G.SetRowCount(64);
    for (Integer R = 0; R < 64; ++R)
        G.SetCells(0, R, Text);
    G.SaveToCSV(Path("limit.csv"));
    EXPECT_EQ(ReadFileBytes(Path("limit.csv")).size(), MaxFileReadSize);

    G.SetCells(0, 63, Text + u'x');
    const std::vector<std::pair<const char*, std::function<void()>>> Exports = {
        {"csv", [&] { G.SaveToCSV(Path("out")); }},
        {"text", [&] { G.SaveToFile(Path("out")); }},
        {"fixed", [&] { SaveFixed("out"); }},
        {"xml", [&] { G.SaveToXML(Path("out"), "LIST", "ROW", nullptr, false); }},
    };
    for (const auto& [Name, Export] : Exports) {
        SCOPED_TRACE(Name);
        WriteFile("out", "old");
        EXPECT_EQ(RaisedMessage(Export), "File " + Path("out") +
                                             " not written: it would be larger than 64 MB, more than the grid reads "
                                             "back");
        EXPECT_EQ(ReadFileBytes(Path("out")), "old");
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"limit.csv", "out"}));
    }
}

// A text file without a byte-order mark whose bytes are valid UTF-8 with
// accented letters is read as UTF-8 by each import that detects its
// encoding (CSV, the own file, fixed width); one in Windows-1252 as before.
TEST_F(GridTextExportsTest, ImportsReadUtf8WithoutAMarkAndAnsiAsBefore)
{
    const String Name = String::fromUtf16(u"M\u00FCller \u20AC");
    const struct {
        const char* Form;
        QByteArray Text;
        std::function<void(const String&)> Load;
    } Imports[] = {
        {"csv", "x;" + Name.toUtf8() + "\r\n", [&](const String& File) { G.LoadFromCSV(File); }},
        {"text", "2,1\r\n1,0," + Name.toUtf8() + "\r\n", [&](const String& File) { G.LoadFromFile(File); }},
        {"fixed", "x " + Name.toUtf8() + "\r\n",
         [&](const String& File) {
             TIntList Positions(0, 0);
             Positions.SetStrValue(QStringLiteral("1,3,20"));
             G.LoadFromFixed(File, &Positions, true, -1);
         }},
    };
    for (const auto& I : Imports) {
        SCOPED_TRACE(I.Form);
        for (const bool Ansi : {false, true}) {
            Put({{"", ""}});
            const QByteArray Bytes =
                Ansi ? textcodec::StringToAnsi(textcodec::DecodeAs(I.Text, textcodec::TTextEncoding::teUtf8)) : I.Text;
            I.Load(WriteFile("in.txt", Bytes));
            EXPECT_EQ(G.Cells(1, 0), Name) << (Ansi ? "Windows-1252" : "UTF-8");
        }
    }
}

// What Python's csv module writes (UTF-8 without a mark, as most programs
// do) and, in Windows-1252, what it wrote before.
TEST_F(GridTextExportsTest, CsvThatPythonWroteReadsAsWritten)
{
    if (!pythoncsv::Available())
        GTEST_SKIP() << "python3 is not installed";
    const QList<QStringList> Records = {{QStringLiteral("Name"), QStringLiteral("Ort")},
                                        {String::fromUtf16(u"M\u00FCller"), String::fromUtf16(u"K\u00F6ln \u20AC")},
                                        {String::fromUtf16(u"\u00C5se \"A\""), QStringLiteral("x")}};
    for (const char* Encoding : {"utf-8", "cp1252"}) {
        SCOPED_TRACE(Encoding);
        pythoncsv::Write(Path("py.csv"), Encoding, u',', Records);
        Put({{""}});
        G.LoadFromCSV(Path("py.csv"));
        QStringList Expected;
        for (const QStringList& Record : Records)
            Expected << Record.join(u'|');
        EXPECT_EQ(Texts(), Expected);
    }
}

// An append in Windows-1252 onto a file in a Unicode form writes the new
// lines in that form after the old bytes, so the file keeps every
// character; onto an ANSI file (or none) it writes as asked. UTF-8 asked of
// an ANSI file is refused and leaves it as it was (the whole file was
// written again in UTF-8 with a mark).
TEST_F(GridTextExportsTest, AppendsKeepTheEncodingOfAUnicodeFile)
{
    const String Old = String::fromUtf16(u"\u03A9 M\u00FCller");
    const QByteArray New = String::fromUtf16(u"Stra\u00DFe").toUtf8();
    const struct {
        const char* Name;
        QByteArray File;
        std::function<void()> Append;
        QByteArray Expected;
    } Cases[] = {
        {"csv, UTF-8 with mark", "\xEF\xBB\xBF" + Old.toUtf8() + "\r\n", [&] { G.AppendToCSV(Path("out")); },
         "\xEF\xBB\xBF" + Old.toUtf8() + "\r\n" + New + "\r\n"},
        {"csv, UTF-8 without mark", Old.toUtf8() + "\r\n", [&] { G.AppendToCSV(Path("out")); },
         Old.toUtf8() + "\r\n" + New + "\r\n"},
        {"csv, ANSI", "\xFC\r\n", [&] { G.AppendToCSV(Path("out")); }, "\xFC\r\nStra\xDF" "e\r\n"},
        {"ascii, UTF-16",
         textcodec::EncodeText(Old + QStringLiteral("\r\n"), textcodec::TTextEncoding::teUtf16LE, true),
         [&] { G.AppendToASCII(Path("out")); },
         textcodec::EncodeText(Old + QStringLiteral("\r\n") + String::fromUtf8(New) + QStringLiteral(" \r\n"),
                               textcodec::TTextEncoding::teUtf16LE, true)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Put({{"Stra\xC3\x9F" "e"}});
        WriteFile("out", C.File);
        C.Append();
        EXPECT_EQ(ReadFileBytes(Path("out")), C.Expected);
    }
    WriteFile("out", "\xFC\r\n");
    EXPECT_EQ(RaisedMessage([&] { G.AppendToCSV(Path("out"), true); }),
              "File " + Path("out") +
                  " not appended to: its text is in Windows-1252, not in UTF-8 as asked; the file was left as it was");
    EXPECT_EQ(ReadFileBytes(Path("out")), QByteArray("\xFC\r\n"));
    if (!pythoncsv::Available())
        GTEST_SKIP() << "python3 is not installed";
    WriteFile("out.csv", "\xEF\xBB\xBF" + Old.toUtf8() + "\r\n");
    G.AppendToCSV(Path("out.csv"));
    EXPECT_EQ(pythoncsv::Read(Path("out.csv"), "utf-8-sig", u','),
              (QList<QStringList>{{Old}, {String::fromUtf8(New)}}));
}

// A file a Windows program wrote in its ANSI code page, Windows-1252: every
// text reader of the grid takes the euro sign, typographic quotes, dashes
// and the ellipsis (bytes 0x80 to 0x9F) as those characters; the CSV
// written back in ANSI has the file's bytes, and Python's csv module reads
// it in cp1252 as the grid does.
TEST_F(GridTextExportsTest, Windows1252FilesReadAsWrittenAndComeBackByteForByte)
{
    const String Fixture = testpaths::Fixture(QStringLiteral("text/windows-1252.csv"));
    const QByteArray Bytes = ReadFileBytes(Fixture);
    ASSERT_FALSE(Bytes.isEmpty());
    const QStringList Expected = {QStringLiteral(u"\u201CFilter\u201D \u2013 A|\u20AC 12"),
                                  QStringLiteral(u"Caf\u00E9|\u2026")};

    Put({{""}});
    G.LoadFromCSV(Fixture);
    EXPECT_EQ(Texts(), Expected);
    G.SaveToCSV(Path("out.csv"));
    EXPECT_EQ(ReadFileBytes(Path("out.csv")), Bytes);
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join(u'\n').toStdString();
    if (pythoncsv::Available()) {
        QStringList Python;
        for (const QStringList& Record : pythoncsv::Read(Path("out.csv"), "cp1252", u','))
            Python << Record.join(u'|');
        EXPECT_EQ(Python, Expected);
    }

    Put({{""}});
    TIntList Positions(0, 0);
    Positions.SetStrValue(QStringLiteral("1,100"));
    G.LoadFromFixed(Fixture, &Positions, true, -1);
    EXPECT_EQ(Texts().mid(0, 2), QStringList({QStringLiteral(u"\u201CFilter\u201D \u2013 A,\u20AC 12"),
                                              QStringLiteral(u"Caf\u00E9,\u2026")}));

    G.HTMLSettings()->SetHeaderFile(Fixture);
    G.SaveToHTML(Path("t.html"), false, true);
    EXPECT_TRUE(textcodec::DecodeText(ReadFileBytes(Path("t.html"))).startsWith(QStringLiteral(u"\u201CFilter\u201D \u2013 A,\u20AC 12\r\n")));
}
