// What the text exports share: the cells a code page cannot hold are named,
// a character outside the BMP takes one column, and no file is written that
// the grid could not read back.
#include "GridTextTestSupport.h"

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

// The grid reads its CSV, own and fixed-width files whole, up to 64 MB: a
// save beyond that is refused, the old file kept as it was.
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
