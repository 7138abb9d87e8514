// The grid as an HTML table: the table tag, rows and cells, style classes,
// spans, widths, links, escaping, pictures and the HTML file.
#include "GridTextTestSupport.h"

#include "common/PythonCsv.h"
#include "grid/base/ExUtil.h"
#include "platform/TextCodec.h"
#include "rtl/Graphics.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Helpers that save the grid to an HTML string and pick it apart. Each helper saves anew, so a
// setting changed between two calls shows in the next call.
class ExGridHTMLTest : public GridTextTest {
protected:
    // The 2 x 2 grid with one fixed row.
    void PutHeaded()
    {
        Put({{"h1", "h2"}, {"a", "b"}});
        // The first row becomes fixed, so its cells take the fixed colour that the first test
        // checks in class c0.
        G.SetFixedRows(1);
    }
    // Lines are split on CR LF, the separator the export writes. A string ending in CR LF leaves
    // one empty last entry, which the prolog test reads as L[End + 2].
    QStringList Lines(const String& Dir = String()) { return G.SaveToHTMLString(Dir).split(QStringLiteral("\r\n")); }
    QStringList CellLines(const String& Dir = String())
    {
        // Only lines starting with "<TD " count, so the style, TR and TABLE lines drop out. The
        // match is case-sensitive, so lower-case XHTML cells would not be found.
        return Lines(Dir).filter(QRegularExpression(QStringLiteral("^<TD ")));
    }
    // The style text of class N.
    String ClassStyle(const String& Html, Integer N)
    {
        // For N = 1 the pattern captures the text between the braces of ".c1 { ... }". A class
        // that does not exist gives an empty string, which the first test uses for c2.
        const QRegularExpression Re(QStringLiteral("\\.c%1 \\{([^}]*)\\}").arg(N));
        return Re.match(Html).captured(1);
    }
    THTMLSettings& H() { return *G.HTMLSettings(); }
};

} // namespace

// The string starts with the style block, then the table tag with border 1, spacing 0, padding 0
// and 100% width. The header row uses class c0 and the data row c1, and no third class is written.
TEST_F(ExGridHTMLTest, DefaultTableHasTheTagAHeaderRowAndADataRow)
{
    PutHeaded();
    const String Html = G.SaveToHTMLString(String());
    const QStringList L = Html.split(QStringLiteral("\r\n"));
    // The two spaces before WIDTH are part of the expected text and must match exactly.
    EXPECT_TRUE(L.contains(R"(<TABLE BORDER="1" CELLSPACING="0" CELLPADDING="0"  WIDTH="100%">)"));
    EXPECT_EQ(L.count("<TR>"), 2);
    EXPECT_EQ(L.count("</TR>"), 2);
    EXPECT_EQ(L.first(), "<style>");
    EXPECT_TRUE(Html.endsWith("</TABLE>\r\n"));
    const QStringList Cells = CellLines();
    ASSERT_EQ(Cells.size(), 4);
    EXPECT_EQ(Cells[0], R"(<TD class="c0">h1</td>)");
    EXPECT_EQ(Cells[1], R"(<TD class="c0">h2</td>)");
    EXPECT_EQ(Cells[2], R"(<TD class="c1">a</td>)");
    EXPECT_EQ(Cells[3], R"(<TD class="c1">b</td>)");
    // The expected hex is built from the grid's own fixed colour, so the check holds whatever that
    // colour is.
    const String Fixed = ColorToHex(ColorToRGB(G.FixedColor()));
    EXPECT_TRUE(ClassStyle(Html, 0).contains("background-color: #" + Fixed)) << ClassStyle(Html, 0).toStdString();
    EXPECT_TRUE(ClassStyle(Html, 0).contains("font-family: "));
    // The data class must not carry the header's background.
    EXPECT_FALSE(ClassStyle(Html, 1).contains("background-color: #" + Fixed));
    EXPECT_EQ(ClassStyle(Html, 2), "");
}

// A class is shared by cells with equal styles rather than given per cell. The bold cell gets c1,
// while the empty cell after it goes back to c0.
TEST_F(ExGridHTMLTest, CellsDifferingInBoldGetTwoClassesAndBlankCellsANonBreakingSpace)
{
    Put({{"x", "y", ""}, {"  ", "z", "w"}});
    // Arguments are column then row, so (1, 0) is "y".
    G.SetFontStyles(1, 0, TFontStyles{fsBold});
    const String Html = G.SaveToHTMLString(String());
    const QStringList Cells = CellLines();
    EXPECT_TRUE(Cells[0].startsWith(R"(<TD class="c0")"));
    EXPECT_TRUE(Cells[1].startsWith(R"(<TD class="c1")"));
    EXPECT_TRUE(Cells[2].startsWith(R"(<TD class="c0")"));
    EXPECT_FALSE(ClassStyle(Html, 0).contains("font-weight: bold"));
    EXPECT_TRUE(ClassStyle(Html, 1).contains("font-weight: bold"));
    // Both the empty cell and the cell holding two spaces become a single &nbsp;.
    EXPECT_TRUE(Cells[2].endsWith(">&nbsp;</td>"));
    EXPECT_TRUE(Cells[3].endsWith(">&nbsp;</td>"));
}

// Merging 2 x 2 from (0, 0) hides three of the nine cells, leaving six TD lines. The lines after
// the span are r and s, the first two rows of the right column.
TEST_F(ExGridHTMLTest, MergedCellsSpanAndTheirCoveredCellsAreLeftOut)
{
    Put({{"m", "", "r"}, {"", "", "s"}, {"t", "u", "v"}});
    G.MergeCells(0, 0, 2, 2);
    const QStringList Cells = CellLines();
    ASSERT_EQ(Cells.size(), 6);
    EXPECT_TRUE(Cells[0].contains(R"( COLSPAN="2" ROWSPAN="2")")) << Cells[0].toStdString();
    EXPECT_TRUE(Cells[1].endsWith(">r</td>"));
    EXPECT_TRUE(Cells[2].endsWith(">s</td>"));
}

TEST_F(ExGridHTMLTest, WrappingAndColumnWidths)
{
    PutHeaded();
    G.SetWordWrap(false);
    // Word wrap is off for the grid, so cells are written with nowrap. Only (1, 1), "b", is
    // wrapped again and drops it.
    G.SetWordWraps(1, 1, true);
    // ColWidths entries are written as WIDTH on the header row's cells, in column order.
    H().ColWidths()->Add(40);
    H().ColWidths()->Add(60);
    QStringList Cells = CellLines();
    EXPECT_EQ(Cells[0], R"(<TD class="c0" nowrap WIDTH=40>h1</td>)");
    EXPECT_EQ(Cells[1], R"(<TD class="c0" nowrap WIDTH=60>h2</td>)");
    EXPECT_TRUE(Cells[3].endsWith(R"(">b</td>)")) << Cells[3].toStdString();
    EXPECT_FALSE(Cells[3].contains("nowrap"));
    // Without a header row the data rows carry the widths.
    G.SetSaveFixedCells(false);
    // With the header row left out, two cells remain, and the width is written in lower case on
    // the first data row.
    Cells = CellLines();
    ASSERT_EQ(Cells.size(), 2);
    EXPECT_TRUE(Cells[0].contains(" width=40>"));
}

TEST_F(ExGridHTMLTest, LinksAreWrappedWhenShown)
{
    Put({{"http://h.test/p", "mailto:a@b.test", "x</b>://"}});
    // Keeps what lies between a cell line's first '>' and its end. chopped(5) removes the five
    // characters of "</td>".
    const auto Contents = [this] {
        QStringList Out;
        for (const String& Cell : CellLines())
            Out << Cell.mid(Cell.indexOf(u'>') + 1).chopped(5);
        return Out;
    };
    // With URLShow off, even real links stay plain text.
    EXPECT_EQ(Contents(), QStringList({"http://h.test/p", "mailto:a@b.test", "x</b>://"}));
    G.SetURLShow(true);
    EXPECT_EQ(Contents(), QStringList({"<a href=http://h.test/p>h.test/p</a>", "<a href=mailto:a@b.test>a@b.test</a>",
                                       "x</b>://"}));
    // URLFull keeps the scheme in the anchor text as well.
    G.SetURLFull(true);
    EXPECT_EQ(Contents()[0], "<a href=http://h.test/p>http://h.test/p</a>");
    EXPECT_EQ(Contents()[1], "<a href=mailto:a@b.test>mailto:a@b.test</a>");
}

TEST_F(ExGridHTMLTest, SpecialCharactersNonBreakingTextAndLineBreaks)
{
    Put({{"a & b <c>", "x\r\ny"}});
    QStringList Cells = CellLines();
    // Without ConvertSpecialChars, &, < and > go out raw.
    EXPECT_TRUE(Cells[0].endsWith(">a & b <c></td>"));
    // A CR LF inside a cell becomes "<br>" plus a lone LF, so the cell stays on one entry of the
    // CR LF split.
    EXPECT_TRUE(Cells[1].endsWith(">x<br>\ny</td>"));
    // With both flags, markup characters become entities and each space becomes &nbsp;.
    H().SetConvertSpecialChars(true);
    H().SetNonBreakingText(true);
    Cells = CellLines();
    EXPECT_TRUE(Cells[0].endsWith(">a&nbsp;&amp;&nbsp;b&nbsp;&lt;c&gt;</td>")) << Cells[0].toStdString();
}

// HTML as the table tag is spelled; XHTML the same in lower case inside
// its prolog.
TEST_F(ExGridHTMLTest, PrologPrefixSuffixSummaryAndTableStyle)
{
    Put({{"a"}});
    H().SetPrefixTag("<body>");
    H().SetSuffixTag("</body>");
    H().SetSummary("sum");
    H().SetTableStyle("class=\"t\"");
    H().SetBorderSize(2);
    H().SetCellSpacing(3);
    H().SetCellPadding(4);
    H().SetWidth(50);
    QStringList L = Lines();
    // The prefix tag goes straight before the style block, on the same line.
    EXPECT_EQ(L[0], "<body><style>");
    EXPECT_TRUE(L.contains(
        R"(<TABLE BORDER="2" CELLSPACING="3" CELLPADDING="4" SUMMARY="sum"  class="t"  WIDTH="50%">)"));
    // The suffix follows on the line after the closing table tag. The empty entry after it shows
    // that nothing else follows in HTML mode.
    qsizetype End = L.indexOf("</TABLE>");
    ASSERT_GT(End, 0);
    EXPECT_EQ(L[End + 1], "</body>");
    EXPECT_EQ(L[End + 2], "");

    // XHTML puts an XML declaration, a doctype and the html element ahead of the prefix. It
    // lower-cases the table tag and its attributes, and adds </html> after the suffix.
    H().SetXHTML(true);
    L = Lines();
    EXPECT_EQ(L[0], R"(<?xml version="1.0" encoding="utf-8"?>)");
    EXPECT_EQ(L[1], R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN")");
    EXPECT_EQ(L[2], R"("http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">)");
    EXPECT_EQ(L[3], R"(<html xmlns="http://www.w3.org/1999/xhtml" xml:lang="en" lang="en">)");
    EXPECT_EQ(L[4], "<body><style>");
    EXPECT_TRUE(L.contains(
        R"(<table border="2" cellspacing="3" cellpadding="4" summary="sum"  class="t"  width="50%">)"));
    End = L.indexOf("</table>");
    ASSERT_GT(End, 0);
    EXPECT_EQ(L[End + 1], "</body>");
    EXPECT_EQ(L[End + 2], "</html>");
}

// Given a folder, the export writes the bitmap as images/img1.jpg inside it. It then adds an img
// tag with a file URL after the cell text; the space after "src=" is expected.
TEST_F(ExGridHTMLTest, ABitmapCellIsWrittenAsAJpegPicture)
{
    Put({{"pic", ""}});
    TBitmap Bitmap;
    Bitmap.SetWidth(8);
    Bitmap.SetHeight(6);
    Bitmap.Canvas()->Brush()->SetColor(clRed);
    Bitmap.Canvas()->FillRect(TRect(0, 0, 8, 6));
    G.AddBitmap(0, 0, &Bitmap, false, haLeft, vaTop);
    // The folder ends in a slash, and the expected file path is joined straight onto it.
    const String Folder = Dir.path() + "/";
    const QStringList Cells = CellLines(Folder);
    const String File = Folder + "images/img1.jpg";
    EXPECT_EQ(Cells[0].mid(Cells[0].indexOf(u'>') + 1), "pic<img src= \"file://" + File + "\"></td>");
    TJPEGImage Jpeg;
    // Reading the JPEG back proves the file holds the bitmap's 8 x 6 size.
    Jpeg.LoadFromBytes(ReadFileBytes(File));
    EXPECT_EQ(Jpeg.Width(), 8);
    EXPECT_EQ(Jpeg.Height(), 6);
    // With ExportImages off only the text remains, even though a folder is given.
    G.HTMLSettings()->SetExportImages(false);
    EXPECT_TRUE(CellLines(Folder)[0].endsWith(">pic</td>"));
}

// The header file's text comes first and the footer's last. By default non-ASCII text is written
// as decimal references (é is 233, € is 8364), so no byte reaches 0x80.
TEST_F(ExGridHTMLTest, TheFileTakesHeaderAndFooterAppendsAndIsAsciiOrUtf16)
{
    Put({{QStringLiteral("\u00E9\u20AC").toUtf8().constData()}});
    G.SetFontNames(0, 0, QStringLiteral("Caf\u00E9"));
    H().SetHeaderFile(WriteFile("head.txt", "<html>\r\n"));
    H().SetFooterFile(WriteFile("foot.txt", "</html>\r\n"));
    const String File = Path("t.html");
    G.SaveToHTML(File);
    const QByteArray Bytes = ReadFileBytes(File);
    EXPECT_TRUE(Bytes.startsWith("<html>\r\n<style>\r\n"));
    EXPECT_TRUE(Bytes.endsWith("</TABLE>\r\n</html>\r\n"));
    EXPECT_TRUE(Bytes.contains(">&#233;&#8364;</td>"));
    // In the style, é becomes the CSS escape \e9; the following space ends the escape.
    EXPECT_TRUE(Bytes.contains("font-family: Caf\\e9 "));
    for (const char B : Bytes)
        EXPECT_LT(uchar(B), 0x80);

    // Appending writes the same output again after the existing bytes, header and footer included,
    // so the size doubles exactly.
    G.AppendToHTML(File);
    const QByteArray Twice = ReadFileBytes(File);
    EXPECT_TRUE(Twice.startsWith(Bytes));
    EXPECT_EQ(Twice.size(), 2 * Bytes.size());

    // The third argument writes UTF-16 little-endian with the mark FF FE, so the header's "<h"
    // appears as '<' 0 'h' 0.
    G.SaveToHTML(File, false, true);
    const QByteArray Wide = ReadFileBytes(File);
    EXPECT_TRUE(Wide.startsWith(QByteArray("\xFF\xFE<\0h\0", 6)));
    // Decoded, the characters appear as themselves, not as references.
    EXPECT_TRUE(textcodec::DecodeText(Wide).contains(QStringLiteral(">\u00E9\u20AC</td>")));

    // A missing footer file reaches the caller.
    H().SetFooterFile(Path("none.txt"));
    EXPECT_ANY_THROW(G.SaveToHTML(File));
}

// The XHTML file is XML: xmllint (Debian libxml2-utils) takes it, 7-bit and
// in UTF-8 (Unicode) alike, under its declaration; Python's XML reader
// finds every cell, attribute and style as the grid holds them.
TEST_F(ExGridHTMLTest, XhtmlFilesAreWellFormedXml)
{
    // The cells mix what XML is strict about: markup characters, CR LF, blank cells, a character
    // beyond 16 bits, an ampersand in a link and the control byte 0x01.
    Put({{"<h1> & h2", "h", "x"},
         {"a & b <c>", "x\r\ny", "  "},
         {"caf\u00E9 \u20AC \U0001F600", "http://h.test/p?a=1&b=2", "be\x01ll"},
         {"m", "", ""}});
    G.SetFixedRows(1);
    // Column 0 of row 3 spans two columns, so row 3 has two cells: "m" and the blank column 2 that
    // holds the bitmap.
    G.MergeCells(0, 3, 2, 1);
    G.SetWordWrap(false);
    G.SetURLShow(true);
    // Font names carry & and <, yet the parsed style text must show them unescaped.
    G.SetFontNames(0, 1, QStringLiteral("A&B <C>"));
    TBitmap Bitmap;
    Bitmap.SetWidth(4);
    Bitmap.SetHeight(4);
    G.AddBitmap(2, 3, &Bitmap, false, haLeft, vaTop);
    H().SetXHTML(true);
    H().SetNonBreakingText(true);
    H().SetSummary(QStringLiteral("say \"hi\" & <go>"));
    H().ColWidths()->Add(40);

    // Without xmllint the test is skipped before any file is written.
    const QString Lint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (Lint.isEmpty())
        GTEST_SKIP() << "xmllint (Debian package libxml2-utils) is not installed";
    // Parses the file in the XHTML namespace and prints JSON holding each td's text, the first
    // cell's width and nowrap, the summary, the style text, every href and every img src.
    static const QString Read_Back = QStringLiteral(
        "import json, sys, xml.etree.ElementTree as ET\n"
        "h = '{http://www.w3.org/1999/xhtml}'\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "cells = list(root.iter(h + 'td'))\n"
        "print(json.dumps({'cells': [''.join(c.itertext()) for c in cells],\n"
        "  'first': [cells[0].get('width'), cells[0].get('nowrap')],\n"
        "  'summary': root.find(h + 'table').get('summary'),\n"
        "  'style': root.find(h + 'style').text,\n"
        "  'href': [a.get('href') for a in root.iter(h + 'a')],\n"
        "  'img': [i.get('src') for i in root.iter(h + 'img')]}))\n");
    // NonBreakingText turns spaces into U+00A0, so the two-space cell keeps two and the empty
    // cells get one. <br> adds only the "\n" tail, the link loses its scheme, and 0x01 is dropped.
    const QStringList Cells = {QStringLiteral("<h1> & h2"), QStringLiteral("h"), QStringLiteral("x"),
                               QStringLiteral("a\u00A0&\u00A0b\u00A0<c>"), QStringLiteral("x\ny"),
                               QStringLiteral("\u00A0\u00A0"), QStringLiteral("caf\u00E9\u00A0\u20AC\u00A0\U0001F600"),
                               QStringLiteral("h.test/p?a=1&b=2"), QStringLiteral("bell"), QStringLiteral("m"),
                               QStringLiteral("\u00A0")};
    for (const bool Unicode : {false, true}) {
        SCOPED_TRACE(Unicode ? "Unicode" : "7-bit");
        const String File = Path(Unicode ? "u.html" : "a.html");
        G.SaveToHTML(File, false, Unicode);
        const QByteArray Bytes = ReadFileBytes(File);
        // Only the Unicode file starts with a UTF-8 byte-order mark and holds é as the raw bytes
        // C3 A9.
        EXPECT_EQ(Unicode, Bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
        EXPECT_EQ(Unicode, Bytes.contains("caf\xC3\xA9"));
        QProcess Process;
        Process.start(Lint, {QStringLiteral("--noout"), File});
        // waitForFinished returns false after 30 seconds, which stops this round before the exit
        // code is read.
        ASSERT_TRUE(Process.waitForFinished(30000));
        EXPECT_EQ(0, Process.exitCode()) << Process.readAllStandardError().toStdString();

        // Without Python only the xmllint check runs for each encoding.
        if (!pythoncsv::Available())
            continue;
        const QJsonObject Read = QJsonDocument::fromJson(pythoncsv::Run(Read_Back, {File})).object();
        QStringList Texts;
        for (const QJsonValue& Cell : Read[QLatin1String("cells")].toArray())
            Texts << Cell.toString();
        EXPECT_EQ(Cells, Texts);
        // The ColWidths entry and nowrap land on the first header cell, and nowrap reads back with
        // the value "nowrap".
        EXPECT_EQ(QJsonArray({"40", "nowrap"}), Read[QLatin1String("first")].toArray());
        EXPECT_EQ(QStringLiteral("say \"hi\" & <go>"), Read[QLatin1String("summary")].toString());
        EXPECT_TRUE(Read[QLatin1String("style")].toString().contains(QStringLiteral("font-family: A&B <C>;")));
        // Only the link cell becomes an anchor, and its href keeps the scheme and the &.
        EXPECT_EQ(QJsonArray({"http://h.test/p?a=1&b=2"}), Read[QLatin1String("href")].toArray());
        // Both encodings point to the same images/img1.jpg under the test folder.
        EXPECT_EQ(QJsonArray({QStringLiteral("file://") + Path("images/img1.jpg")}),
                  Read[QLatin1String("img")].toArray());
    }
}
