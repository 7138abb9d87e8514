// Every writer of the grid read back by every reader of its format: one
// grid of awkward texts, one comparison, and each format's known
// differences listed in its row of the table, each with why.
#include "GridTextTestSupport.h"

#include "common/PythonCsv.h"
#include "rtl/Classes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <functional>
#include <vector>

namespace {

using TTable = QList<QStringList>;

// A change a format makes to what it reads back, and why it must.
struct TKnownDifference {
    // The reason, joined into the scoped trace of every trip that lists this difference.
    const char* Why;
    // Edits the expected table in place; the edits run in the order a trip lists them.
    std::function<void(TTable&)> Change;
};

// Lifts a text function to a table change applied to every cell of every row. Change is captured
// by copy, so the result outlives the argument.
TKnownDifference EachCell(const char* Why, const std::function<String(const String&)>& Change)
{
    return {Why, [Change](TTable& Table) {
                for (QStringList& Row : Table)
                    for (String& Cell : Row)
                        Cell = Change(Cell);
            }};
}

// Every lone CR or LF made a CR LF.
String CrLfBreaks(String Text)
{
    // Pairs are made LF first so they are not doubled, then each lone CR becomes LF, then every LF
    // becomes CR LF. For example, "a\r\nb\rc\nd" goes to "a\nb\nc\nd" and then to
    // "a\r\nb\r\nc\r\nd".
    return Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n')
        .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// indexOf gives -1 when there is no break, and left of a negative count is the whole text. So
// "two\r\nlines" gives "two", and "plain" stays "plain".
String FirstLine(const String& Text) { return Text.left(Text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")))); }

// The sample's characters beyond Windows-1252 (the Greek letter, the face).
String InWindows1252(String Text)
{
    // The face is one replaced string, so its surrogate pair becomes a single "?".
    return Text.replace(QStringLiteral("\u03A9"), QStringLiteral("?")).replace(QStringLiteral("\U0001F600"), QStringLiteral("?"));
}

// A lone CR made CR LF.
String CrLfForLoneCr(String Text)
{
    // Only a CR not followed by LF changes: "cr\ronly" becomes "cr\r\nonly", while "two\r\nlines"
    // is left as it is.
    return Text.replace(QRegularExpression(QStringLiteral("\r(?!\n)")), QStringLiteral("\r\n"));
}

// A text as a browser shows the grid's HTML of it.
String ShownInHtml(const String& Text)
{
    // An empty cell counts as blank too, so every empty cell of the sample is expected back as a
    // no-break space.
    if (Text.trimmed().isEmpty())
        return QStringLiteral("\u00A0");
    // Only CR marks a line. An LF stays in the line as white space, so "two\r\nlines" splits into
    // "two" and "\nlines", which becomes "lines"; the result is "two\nlines".
    QStringList Lines = Text.split(u'\r');
    for (String& Line : Lines) {
        // Runs of blanks, tabs, LF and form feed become one blank; then at most one blank is cut
        // from each end, which is all that can remain after the collapse.
        Line.replace(QRegularExpression(QStringLiteral("[ \t\n\f]+")), QStringLiteral(" "));
        Line = Line.mid(Line.startsWith(u' ') ? 1 : 0);
        Line.chop(Line.endsWith(u' ') ? 1 : 0);
    }
    return Lines.join(u'\n');
}

// The formats' known differences, each named in the rows of the table.
const TKnownDifference LoneBreaksAsCrLf = EachCell(
    "a lone LF or CR is a line break as CR LF is, and reads back as the grid's CR LF", CrLfBreaks);
// "two\r\nlines" is unchanged, and only "cr\ronly" gets an added LF.
const TKnownDifference LoneCrAsCrLf = EachCell(
    "the cell list codes a text's CR and LF; reading cuts lines at a CR only, so a lone CR comes back with CR LF",
    CrLfForLoneCr);
// CR LF is made one character 11 before single LFs are, so "two\r\nlines" becomes "two\vlines",
// not two characters 11.
const TKnownDifference BreaksAsCharacter11 =
    EachCell("a record is one line: a line break travels as character 11 in quotes, which other readers keep; "
             "a lone CR goes as it is",
             [](String Text) { return Text.replace(QStringLiteral("\r\n"), QStringLiteral("\v")).replace(u'\n', u'\v'); });
// Only texts holding a CR or an LF change: "tab\tand\r\nbreak" becomes "tab\rand\r\nbreak", while
// "tab\there" is kept.
const TKnownDifference TabAsCrInABrokenText =
    EachCell("the cell list codes CR as character 9, so a tab in a text holding a break reads back as CR",
             [](String Text) {
                 return Text.contains(u'\r') || Text.contains(u'\n') ? Text.replace(u'\t', u'\r') : Text;
             });
// All breaks are first made CR LF by CrLfBreaks, so a lone CR also ends up as LF.
const TKnownDifference BreaksAsLf = EachCell("a spreadsheet's cell holds its line breaks as LF", [](const String& Text) {
    return CrLfBreaks(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
});
const TKnownDifference QuestionMarksBeyond1252 =
    EachCell("a code page holds no other characters; each is written as \"?\", named in OnExportWarning", InWindows1252);
const TKnownDifference FirstLinesOnly =
    EachCell("a record is one line of fixed columns: a cell's first line only", FirstLine);
const TKnownDifference BlanksAroundTrimmed = EachCell(
    "fields are padded with blanks, so a trimmed field loses the blanks of its own edges", [](const String& Text) {
        return Text.trimmed();
    });
const TKnownDifference AsABrowserShowsIt = EachCell(
    "a browser makes blanks, tabs and line feeds between words one blank and drops them at a line's ends; "
    "a CR is written as <br>, the one line break; a text of blanks as &nbsp;, or the cell would collapse",
    ShownInHtml);

// The grid's texts, all rows and columns.
TTable GridTable(TExStringGrid& Grid)
{
    // Fixed rows and columns are included, and Cells takes the column first.
    TTable Table;
    for (Integer R = 0; R < Grid.RowCount(); ++R) {
        QStringList Row;
        for (Integer C = 0; C < Grid.ColCount(); ++C)
            Row << Grid.Cells(C, R);
        Table << Row;
    }
    return Table;
}

// A text shown with its control characters, cut where long, so that a
// failure shows where texts part.
String Shown(String Text)
{
    // Each control character becomes two visible characters before the cut, so the 60 characters
    // count the escaped form.
    Text.replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\v', QStringLiteral("\\v"));
    return Text.size() > 60 ? Text.left(60) + QStringLiteral("...") : Text;
}

// The one comparison: every cell of Read as in Expected, each cell that is
// not named with both texts.
void ExpectSameTable(const TTable& Expected, const TTable& Read)
{
    QStringList Differing;
    // Runs to the longer table. value returns an empty list past the end, so a missing row
    // compares as zero cells.
    for (qsizetype R = 0; R < std::max(Read.size(), Expected.size()); ++R) {
        const QStringList Want = Expected.value(R), Got = Read.value(R);
        // A row count or cell count mismatch is noted once per row; the cells both rows share are
        // still compared.
        if (R >= Read.size() || R >= Expected.size() || Want.size() != Got.size())
            Differing << QStringLiteral("row %1: %2 cells read, %3 expected").arg(R).arg(Got.size()).arg(Want.size());
        for (qsizetype C = 0; C < std::min(Want.size(), Got.size()); ++C)
            if (Got[C] != Want[C])
                Differing << QStringLiteral("[%1, %2]: \"%3\", expected \"%4\"").arg(C).arg(R).arg(Shown(Got[C]), Shown(Want[C]));
    }
    // One expectation carries all differences, so a single failure lists every differing cell of
    // the trip.
    EXPECT_TRUE(Differing.isEmpty()) << Differing.join(u'\n').toStdString();
}

// Counts code points, so the face counts as one character, not as its two UTF-16 units.
Integer Characters(const String& Text) { return Integer(Text.toUcs4().size()); }

// The field starts of a fixed-width reading (1-based, the last one the end)
// from the column widths of the writing.
void StartsFromWidths(const TIntList& Widths, TIntList& Starts)
{
    // Each start is the previous start plus a width: widths {3, 5} give starts {1, 4, 9}.
    Integer Start = 1;
    Starts.Add(Start);
    for (Integer I = 0; I < Widths.Count(); ++I)
        Starts.Add(Start += Widths.Items(I));
}

// Python's readers of the markup files: the texts of each table row's cells
// as a browser shows them (an HTML parser, entities decoded, a <br> a line
// break, other white space between words one blank) and of each record's
// fields, each in the column its name "FIELDn" gives (the XML parser); JSON
// rows of texts.
const char* HtmlCells = "import html.parser, json, re, sys\n"
                        "class P(html.parser.HTMLParser):\n"
                        "    rows, cell = [], None\n"
                        "    def handle_starttag(self, tag, attrs):\n"
                        "        if tag == 'tr': self.rows.append([])\n"
                        "        if tag == 'td': self.cell = ''\n"
                        "        if tag == 'br' and self.cell is not None: self.cell += '\\0'\n"
                        "    def handle_endtag(self, tag):\n"
                        "        if tag == 'td': self.rows[-1].append(shown(self.cell)); self.cell = None\n"
                        "    def handle_data(self, data):\n"
                        "        if self.cell is not None: self.cell += data\n"
                        "def shown(text):\n"
                        "    lines = re.sub('[ \\t\\r\\n\\f]+', ' ', text).split('\\0')\n"
                        "    return '\\n'.join(line.strip(' ') for line in lines)\n"
                        "p = P(convert_charrefs=True)\n"
                        "p.feed(open(sys.argv[1], encoding=sys.argv[2]).read())\n"
                        "print(json.dumps(p.rows))\n";
// f.tag[5:] drops the five characters of "FIELD". width is the largest index plus one, and a field
// absent from a record reads as "".
const char* XmlFields = "import json, sys, xml.etree.ElementTree as ET\n"
                        "rows = [{int(f.tag[5:]): f.text or '' for f in r} for r in ET.parse(sys.argv[1]).getroot()]\n"
                        "width = max(c for r in rows for c in r) + 1\n"
                        "print(json.dumps([[r.get(c, '') for c in range(width)] for r in rows]))\n";

// The sample's four columns as named fields.
const QStringList XmlFieldNames = {"Name", "Text", "Number", "Code"};

// Non-string JSON values give "" through toString. Unparsable output gives an empty array, which
// then shows as rows missing.
TTable JsonTable(const QByteArray& Json)
{
    TTable Table;
    for (const QJsonValue& Row : QJsonDocument::fromJson(Json).array()) {
        QStringList Cells;
        for (const QJsonValue& Cell : Row.toArray())
            Cells << Cell.toString();
        Table << Cells;
    }
    return Table;
}

using TWrite = std::function<void(const String& File)>;
using TRead = std::function<TTable(const String& File)>;

// A reader into a new grid of one empty cell: the texts it holds after Load.
TRead GridReader(const std::function<void(TExStringGrid&, const String& File)>& Load)
{
    // Each read builds a fresh form, so nothing of G, such as its size or settings, reaches the
    // reader. The single cell makes the reader size the grid itself.
    return [Load](const String& File) {
        TExGridForm Form;
        TExStringGrid& Grid = *Form.Grid;
        Grid.SetFixedRows(0);
        Grid.SetFixedCols(0);
        Grid.SetRowCount(1);
        Grid.SetColCount(1);
        // Cells may hold several lines, as the sample's do.
        Grid.SetMultilinecells(QStringLiteral("1"));
        // The table is taken after Load returns, with whatever size Load left.
        Load(Grid, File);
        return GridTable(Grid);
    };
}

class GridRoundTripTest : public GridTextTest {
protected:
    // Line breaks of each kind, a tab, quotes and a delimiter, blanks around,
    // characters in and beyond Windows-1252 and the BMP, a long text,
    // numbers of many digits, a date, empty cells and a row whose only text
    // is not in its first column.
    static TTable Sample()
    {
        // Grows by "long text N, " until at least 3000 code points; trimmed then drops the final
        // blank.
        String Long;
        for (Integer I = 0; Characters(Long) < 3000; ++I)
            Long += QStringLiteral("long text %1, ").arg(I);
        return {{"plain", "two\r\nlines", "lf\nonly", "cr\ronly"},
                {"tab\there", "say \"hi\" & <go>, 'yo'; ok", "  padded  ", ""},
                {QStringLiteral("Gr\u00FC\u00DFe \u20AC \u2013 \u03A9 \U0001F600"), Long.trimmed(), "12345678901234567890",
                 "3.14159265358979"},
                {"tab\tand\r\nbreak", "-0.000123456789", "2026-12-13", "007"},
                {"", "", "last", ""}};
    }
    // Without fixed rows or columns, every cell of the five-by-four sample is an ordinary cell
    // that writers write and GridTable reads.
    void PutSample()
    {
        const TTable Table = Sample();
        G.SetFixedRows(0);
        G.SetFixedCols(0);
        G.SetRowCount(Integer(Table.size()));
        G.SetColCount(Integer(Table[0].size()));
        for (Integer R = 0; R < G.RowCount(); ++R)
            for (Integer C = 0; C < G.ColCount(); ++C)
                G.SetCells(C, R, Table[R][C]);
    }
    // Stream writers go through memory into a file, so every trip is read from a file path like
    // the others.
    static void WriteStream(const String& File, const std::function<void(TStream*)>& Save)
    {
        TMemoryStream Stream;
        Save(&Stream);
        WriteFileAtomically(File, QByteArrayView(static_cast<const char*>(Stream.Memory()), Stream.Size()));
    }
    // WriteBuffer leaves the position at the end; it must go back to 0, or Load would read
    // nothing.
    static void ReadStream(const String& File, const std::function<void(TStream*)>& Load)
    {
        const QByteArray Bytes = ReadFileBytes(File);
        TMemoryStream Stream;
        Stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
        Stream.SetPosition(0);
        Load(&Stream);
    }
    // The script prints a JSON array of rows, and JsonTable turns it into cell texts.
    static TTable ReadWithPython(const char* Script, const QStringList& Args)
    {
        return JsonTable(pythoncsv::Run(QString::fromLatin1(Script), Args));
    }

    // The widths the fixed-width writer measured, which its reader needs.
    TIntList FixedWidths{0, 0};
};

// Writer and Reader name the trip in the trace and the skip list. NeedsPython trips are skipped
// when python3 is absent.
struct TRoundTrip {
    String Writer;
    TWrite Write;
    String Reader;
    TRead Read;
    std::vector<TKnownDifference> Differences;
    bool NeedsPython = false;
};

} // namespace

TEST_F(GridRoundTripTest, EveryWriterReadBackByEveryReaderOfItsFormat)
{
    PutSample();

    // Captures the test by reference and Unicode by value, so every writer made from it writes the
    // grid as it is at write time.
    const auto Csv = [&](bool Unicode) -> TWrite { return [&, Unicode](const String& F) { G.SaveToCSV(F, Unicode); }; };
    const TRead LoadCsv = GridReader([](TExStringGrid& Grid, const String& F) { Grid.LoadFromCSV(F); });
    // The rows inserted after the grid's one row.
    const TRead InsertCsv = [](const String& F) {
        // mid(1) drops row 0, the reader's starting empty row.
        return GridReader([](TExStringGrid& Grid, const String& File) { Grid.InsertFromCSV(File); })(F).mid(1);
    };
    const TRead LoadCsvStream = GridReader([](TExStringGrid& Grid, const String& F) {
        ReadStream(F, [&](TStream* S) { Grid.LoadFromCSVStream(S); });
    });
    const auto PythonCsv = [](const char* Encoding) -> TRead {
        // utf-8-sig also reads a leading byte order mark away, where plain utf-8 would keep it in
        // the first cell.
        return [Encoding](const String& F) { return TTable(pythoncsv::Read(F, Encoding, u',')); };
    };

    const auto OwnFile = [&](bool Unicode) -> TWrite { return [&, Unicode](const String& F) { G.SaveToFile(F, Unicode); }; };
    const TRead LoadOwnFile = GridReader([](TExStringGrid& Grid, const String& F) { Grid.LoadFromFile(F); });
    const TWrite TextStream = [&](const String& F) { WriteStream(F, [&](TStream* S) { G.SaveToStream(S); }); };
    const TRead LoadTextStream = GridReader([](TExStringGrid& Grid, const String& F) {
        ReadStream(F, [&](TStream* S) { Grid.LoadFromStream(S); });
    });

    // The widths are cleared and measured afresh on each write; LoadFixed reads them later, so a
    // trip's write must run before its read, as the loop does.
    const TWrite Fixed = [&](const String& F) {
        FixedWidths.Clear();
        G.SaveToFixed(F, &FixedWidths);
    };
    // Aligned text's columns are as wide as the fixed-width writer measures them.
    const auto Aligned = [&](bool Unicode) -> TWrite {
        return [&, Unicode](const String& F) {
            FixedWidths.Clear();
            G.SaveToFixed(F, &FixedWidths);
            // The file SaveToFixed wrote is overwritten; that call is made only for the widths it
            // fills.
            G.SaveToASCII(F, Unicode);
        };
    };
    // Runs after the differences listed before it, so a cell is padded after it has been cut to
    // its first line and had "?" put in. For example, width 7 and "plain" give "plain  "; max
    // keeps cells already at least that wide unchanged.
    const TKnownDifference PaddedToTheWidths = {
        "each field is padded with blanks to its column's width", [this](TTable& Table) {
            for (QStringList& Row : Table)
                for (Integer C = 0; C < Row.size(); ++C)
                    Row[C] += String(std::max(0, FixedWidths.Items(C) - Characters(Row[C])), u' ');
        }};
    // Starts are built at read time from whatever widths the preceding write measured. Trim
    // selects the trimmed reading.
    const auto LoadFixed = [&](bool Trim) -> TRead {
        return GridReader([this, Trim](TExStringGrid& Grid, const String& F) {
            TIntList Starts(0, 0);
            StartsFromWidths(FixedWidths, Starts);
            Grid.LoadFromFixed(F, &Starts, Trim);
        });
    };

    // Without names, the writer gets nullptr for the field list. The encoding is set on G before
    // each save because it stays on the grid from one trip to the next.
    const auto Xml = [&](const char* Encoding, bool Names, bool Empty) -> TWrite {
        return [&, Encoding, Names, Empty](const String& F) {
            TStringList Fields;
            for (const String& Name : XmlFieldNames)
                Fields.Add(Name);
            G.SetXMLEncoding(QString::fromLatin1(Encoding));
            G.SaveToXML(F, "LIST", "ROW", Names ? &Fields : nullptr, Empty);
        };
    };
    const TRead LoadXml = GridReader([](TExStringGrid& Grid, const String& F) { Grid.LoadFromXML(F); });
    // The names go into a fixed row above the records.
    const TRead LoadXmlByNames = GridReader([](TExStringGrid& Grid, const String& F) {
        // Two rows with one fixed give the names a row of their own above the first record.
        Grid.SetRowCount(2);
        Grid.SetFixedRows(1);
        Grid.LoadFromXML(F, false, true);
    });
    const TKnownDifference NamesAbove = {"the field names are read into the fixed row above the records",
                                         [](TTable& Table) { Table.prepend(XmlFieldNames); }};
    const TRead PythonXml = [](const String& F) { return ReadWithPython(XmlFields, {F}); };

    const auto Html = [&](bool XHTML, bool Unicode) -> TWrite {
        return [&, XHTML, Unicode](const String& F) {
            // Both settings are set before every save because HTMLSettings belong to G and would
            // otherwise carry over from the previous HTML trip.
            G.HTMLSettings()->SetXHTML(XHTML);
            G.HTMLSettings()->SetConvertSpecialChars(true);
            G.SaveToHTML(F, false, Unicode);
        };
    };
    // The encoding is passed to the script, which opens the file with it.
    const auto PythonHtml = [](const char* Encoding) -> TRead {
        return [Encoding](const String& F) { return ReadWithPython(HtmlCells, {F, QString::fromLatin1(Encoding)}); };
    };

    // SaveToXLS names its sheet itself; the table reads it back as "Sheet1".
    const TWrite Workbook = [&](const String& F) { G.SaveToXLS(F); };
    const TWrite WorkbookSheet = [&](const String& F) { G.SaveToXLSSheet(F, "Data"); };
    const auto LoadSheet = [](const char* Sheet) -> TRead {
        return GridReader([Sheet](TExStringGrid& Grid, const String& F) {
            Grid.LoadFromXLSSheet(F, QString::fromLatin1(Sheet));
        });
    };
    const TRead LoadWorkbook = GridReader([](TExStringGrid& Grid, const String& F) { Grid.LoadFromXLS(F); });

    // The binary trips list no differences: every cell must come back exactly.
    const TWrite BinFile = [&](const String& F) { G.SaveToBinFile(F); };
    const TWrite BinStream = [&](const String& F) { WriteStream(F, [&](TStream* S) { G.SaveToBinStream(S); }); };
    const TRead LoadBinFile = GridReader([](TExStringGrid& Grid, const String& F) { Grid.LoadFromBinFile(F); });
    const TRead LoadBinStream = GridReader([](TExStringGrid& Grid, const String& F) {
        ReadStream(F, [&](TStream* S) { Grid.LoadFromBinStream(S); });
    });

    // Each row is writer name, writer, reader name, reader, known differences in the order they
    // are applied, and whether python3 is needed.
    const std::vector<TRoundTrip> Trips = {
        {"CSV", Csv(false), "LoadFromCSV", LoadCsv, {LoneBreaksAsCrLf, QuestionMarksBeyond1252}},
        {"CSV", Csv(false), "InsertFromCSV", InsertCsv, {LoneBreaksAsCrLf, QuestionMarksBeyond1252}},
        {"CSV", Csv(false), "LoadFromCSVStream", LoadCsvStream, {LoneBreaksAsCrLf, QuestionMarksBeyond1252}},
        {"CSV", Csv(false), "Python's csv", PythonCsv("cp1252"), {BreaksAsCharacter11, QuestionMarksBeyond1252}, true},
        {"CSV UTF-8", Csv(true), "LoadFromCSV", LoadCsv, {LoneBreaksAsCrLf}},
        {"CSV UTF-8", Csv(true), "InsertFromCSV", InsertCsv, {LoneBreaksAsCrLf}},
        {"CSV UTF-8", Csv(true), "LoadFromCSVStream", LoadCsvStream, {LoneBreaksAsCrLf}},
        {"CSV UTF-8", Csv(true), "Python's csv", PythonCsv("utf-8-sig"), {BreaksAsCharacter11}, true},
        {"own file", OwnFile(false), "LoadFromFile", LoadOwnFile,
         {LoneCrAsCrLf, TabAsCrInABrokenText, QuestionMarksBeyond1252}},
        {"own file UTF-16", OwnFile(true), "LoadFromFile", LoadOwnFile, {LoneCrAsCrLf, TabAsCrInABrokenText}},
        {"text stream", TextStream, "LoadFromStream", LoadTextStream, {LoneCrAsCrLf, TabAsCrInABrokenText}},
        {"fixed width", Fixed, "LoadFromFixed trimmed", LoadFixed(true),
         {FirstLinesOnly, QuestionMarksBeyond1252, BlanksAroundTrimmed}},
        {"fixed width", Fixed, "LoadFromFixed", LoadFixed(false), {FirstLinesOnly, QuestionMarksBeyond1252, PaddedToTheWidths}},
        {"aligned text", Aligned(false), "LoadFromFixed trimmed", LoadFixed(true),
         {FirstLinesOnly, QuestionMarksBeyond1252, BlanksAroundTrimmed}},
        {"aligned text UTF-16", Aligned(true), "LoadFromFixed trimmed", LoadFixed(true),
         {FirstLinesOnly, BlanksAroundTrimmed}},
        {"workbook", Workbook, "LoadFromXLS", LoadWorkbook, {BreaksAsLf}},
        {"workbook", Workbook, "LoadFromXLSSheet", LoadSheet("Sheet1"), {BreaksAsLf}},
        {"workbook sheet", WorkbookSheet, "LoadFromXLSSheet", LoadSheet("Data"), {BreaksAsLf}},
        {"binary file", BinFile, "LoadFromBinFile", LoadBinFile, {}},
        {"binary stream", BinStream, "LoadFromBinStream", LoadBinStream, {}},
        {"HTML", Html(false, false), "Python's HTML parser", PythonHtml("ascii"), {AsABrowserShowsIt}, true},
        {"HTML UTF-16", Html(false, true), "Python's HTML parser", PythonHtml("utf-16"), {AsABrowserShowsIt}, true},
        {"XHTML", Html(true, false), "Python's HTML parser", PythonHtml("ascii"), {AsABrowserShowsIt}, true},
        {"XHTML UTF-8", Html(true, true), "Python's HTML parser", PythonHtml("utf-8-sig"), {AsABrowserShowsIt}, true},
    };
    // Copied so the XML trips generated below can be added to the fixed table.
    std::vector<TRoundTrip> All = Trips;
    // Every encoding the XML export offers; Python's XML parser reads no
    // UTF-32 and no code page of more than one byte a character.
    const struct {
        const char* Encoding;
        bool PythonReads;
    } XmlEncodings[] = {{"UTF-8", true},       {"UTF-16", true},       {"UTF-16LE", true},     {"UTF-16BE", true},
                        {"UTF-32", false},     {"UTF-32LE", false},    {"UTF-32BE", false},    {"ISO-8859-1", true},
                        {"ISO-8859-2", true},  {"ISO-8859-7", true},   {"ISO-8859-15", true},  {"windows-1250", true},
                        {"windows-1251", true}, {"windows-1252", true}, {"KOI8-R", true},      {"Shift_JIS", false},
                        {"GB2312", false}};
    // Each encoding adds a LoadFromXML trip, plus a Python trip where PythonReads is set. With 17
    // encodings, 12 of them readable by Python, this makes 29 trips.
    for (const auto& [Encoding, PythonReads] : XmlEncodings) {
        const String Name = QStringLiteral("XML ") + QString::fromLatin1(Encoding);
        All.push_back({Name, Xml(Encoding, false, false), "LoadFromXML", LoadXml, {}});
        if (PythonReads)
            All.push_back({Name, Xml(Encoding, false, false), "Python's XML parser", PythonXml, {}, true});
    }
    // The names are read back as a fixed first row, which NamesAbove adds to the expected table.
    All.push_back({"XML named fields", Xml("UTF-8", true, false), "LoadFromXML by names", LoadXmlByNames, {NamesAbove}});
    // The same reading with the writer's last flag set; the expected table is unchanged.
    All.push_back({"XML named fields, empty ones", Xml("UTF-8", true, true), "LoadFromXML by names", LoadXmlByNames, {NamesAbove}});

    // Trips that needed python3, collected for one skip message at the end.
    QStringList Skipped;
    for (const TRoundTrip& Trip : All) {
        QStringList Known;
        for (const TKnownDifference& Difference : Trip.Differences)
            Known << QString::fromUtf8(Difference.Why);
        // Every failure of this trip carries the writer, the reader and the reasons of its known
        // differences.
        SCOPED_TRACE((Trip.Writer + QStringLiteral(" read by ") + Trip.Reader + QStringLiteral("; known: ") +
                      (Known.isEmpty() ? QStringLiteral("none") : Known.join(QStringLiteral("; "))))
                         .toStdString());
        if (Trip.NeedsPython && !pythoncsv::Available()) {
            Skipped << Trip.Writer + QStringLiteral(" read by ") + Trip.Reader;
            continue;
        }
        // All trips share one file path. It is removed first, so a writer that writes nothing
        // leaves no earlier trip's output for the reader.
        const String File = Path("out");
        QFile::remove(File);
        try {
            Trip.Write(File);
            // Rebuilt for each trip, since Change edits the table in place; the differences apply
            // in the order listed.
            TTable Expected = Sample();
            for (const TKnownDifference& Difference : Trip.Differences)
                Difference.Change(Expected);
            ExpectSameTable(Expected, Trip.Read(File));
        } catch (const Exception& E) {
            ADD_FAILURE() << E.Message().toStdString();
        }
    }
    // The skip comes only after every other trip has run, and it names each trip skipped.
    if (!Skipped.isEmpty())
        GTEST_SKIP() << "python3 is not installed: " << Skipped.join(QStringLiteral(", ")).toStdString();
}
