// The grid's XML list: the file written, field names, empty cells, the
// encoding, and reading files back with their attributes and levels.
#include "GridTextTestSupport.h"

#include "common/PythonCsv.h"
#include "common/TestPaths.h"

#include <QProcess>
#include <QStandardPaths>

#include <iterator>
#include <vector>

namespace {

class ExGridXMLTest : public GridTextTest {
protected:
    QByteArray Saved(TStrings* Fields = nullptr, bool Empty = false)
    {
        G.SaveToXML(Path("s.xml"), "LIST", "ROW", Fields, Empty);
        return ReadFileBytes(Path("s.xml"));
    }
    void Load(const QByteArray& Bytes, bool LevelToRow = false, bool FieldNames = false)
    {
        G.LoadFromXML(WriteFile("l.xml", Bytes), LevelToRow, FieldNames);
    }
};

} // namespace

TEST_F(ExGridXMLTest, ARowIsARecordOfFieldsInCrLfLines)
{
    Put({{"a&b", "x"}});
    EXPECT_EQ(Saved(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<LIST>\r\n<ROW>\r\n"
                                  "<FIELD0>a&amp;b</FIELD0>\r\n<FIELD1>x</FIELD1>\r\n</ROW>\r\n</LIST>\r\n"));
}

TEST_F(ExGridXMLTest, FieldNamesEmptyCellsAndRefusedNames)
{
    Put({{"1", "", "3"}});
    TStringList Names;
    Names.Add("A");
    Names.Add("B");
    EXPECT_TRUE(Saved(&Names).contains("<A>1</A>\r\n<FIELD2>3</FIELD2>\r\n"));
    EXPECT_TRUE(Saved(&Names, true).contains("<A>1</A>\r\n<B>\"\"</B>\r\n<FIELD2>3</FIELD2>\r\n"));
    G.SetQuoteEmptyCells(false);
    EXPECT_TRUE(Saved(&Names, true).contains("<B></B>"));

    Names.Add("no name");
    DeleteFile(Path("s.xml"));
    EXPECT_EQ(RaisedMessage([&] { Saved(&Names); }), "Invalid XML name: \"no name\"");
    EXPECT_FALSE(FileExists(Path("s.xml")));
}

// A name cannot be written as character references, and a prefix needs a
// namespace the file does not declare: a list, record or field name the
// encoding cannot hold, or with a prefix, is refused by name before
// anything is written (every reader, the grid's own among them, refused
// such files).
TEST_F(ExGridXMLTest, NamesNoReaderTakesAreRefusedBeforeAnythingIsWritten)
{
    Put({{"1", "2"}});
    const struct {
        const char* Encoding;
        const char* List;
        const char* Record;
        const char* Field;
        const char* Message;
    } Cases[] = {
        {"ISO-8859-1", "\u0416\u0430\u0440", "ROW", "A",
         "The XML name \"\u0416\u0430\u0440\" cannot be written in the encoding ISO-8859-1; nothing was written"},
        {"US-ASCII", "LIST", "ROW", "Gr\u00F6\u00DFe",
         "The XML name \"Gr\u00F6\u00DFe\" cannot be written in the encoding US-ASCII; nothing was written"},
        {"windows-1251", "LIST", "K\u00E4lte", "A",
         "The XML name \"K\u00E4lte\" cannot be written in the encoding windows-1251; nothing was written"},
        {"UTF-8", "LIST", "ROW", "a:b",
         "Invalid XML name: \"a:b\" has a namespace prefix, which the file does not declare"},
        {"UTF-8", "x:LIST", "ROW", "A",
         "Invalid XML name: \"x:LIST\" has a namespace prefix, which the file does not declare"},
    };
    const QByteArray Old = "old";
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        G.SetXMLEncoding(QLatin1String(Case.Encoding));
        const String File = WriteFile("s.xml", Old);
        TStringList Fields;
        Fields.Add(String::fromUtf8(Case.Field));
        EXPECT_EQ(RaisedMessage([&] {
                      G.SaveToXML(File, String::fromUtf8(Case.List), String::fromUtf8(Case.Record), &Fields, false);
                  }),
                  String::fromUtf8(Case.Message));
        EXPECT_EQ(ReadFileBytes(File), Old);
    }
}

// A Python that has lxml: the system's, where Debian's package puts it,
// else the one first on the path; empty when none has it.
QString PythonWithLxml()
{
    for (const QString& Python : {QStringLiteral("/usr/bin/python3"), pythoncsv::Python()}) {
        if (Python.isEmpty())
            continue;
        QProcess Probe;
        Probe.start(Python, {QStringLiteral("-c"), QStringLiteral("import lxml")});
        if (Probe.waitForFinished(30000) && Probe.exitStatus() == QProcess::NormalExit && Probe.exitCode() == 0)
            return Python;
    }
    return QString();
}

// Names beyond ASCII that the encoding holds go into the file as its own
// characters: xmllint, lxml and the grid read the list back with its
// names.
TEST_F(ExGridXMLTest, NamesTheEncodingHoldsReadBackThroughXmllintLxmlAndTheGrid)
{
    const struct {
        const char* Encoding;
        const char* List;
        const char* Record;
        const char* Fields[2];
    } Cases[] = {
        {"ISO-8859-1", "Liste", "Zeile", {"Gr\u00F6\u00DFe", "K\u00E4lte"}},
        {"windows-1251", "\u0421\u043F\u0438\u0441\u043E\u043A", "\u0417\u0430\u043F\u0438\u0441\u044C",
         {"\u0416\u0430\u0440", "\u0412\u0435\u0441"}},
        {"UTF-8", "\u8868", "\u884C", {"\u6E29\u5EA6", "Gr\u00F6\u00DFe"}},
        {"UTF-16", "\u8868", "\u884C", {"\u6E29\u5EA6", "\u0416\u0430\u0440"}},
    };
    const QString Lint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString Lxml = PythonWithLxml();
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Encoding);
        G.Clear();
        Put({{"1", "a&b"}});
        G.SetXMLEncoding(QLatin1String(Case.Encoding));
        TStringList Fields;
        QStringList Names;
        for (const char* Field : Case.Fields) {
            Fields.Add(String::fromUtf8(Field));
            Names << String::fromUtf8(Field);
        }
        const String File = Path("s.xml");
        G.SaveToXML(File, String::fromUtf8(Case.List), String::fromUtf8(Case.Record), &Fields, false);

        G.Clear();
        Put({{""}, {""}});
        G.SetFixedRows(1);
        G.LoadFromXML(File, false, true);
        EXPECT_EQ(Texts(), QStringList({Names.join(u'|'), "1|a&b"}));

        if (!Lint.isEmpty()) {
            QProcess Process;
            Process.start(Lint, {QStringLiteral("--noout"), File});
            ASSERT_TRUE(Process.waitForFinished(30000));
            EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
        }
        if (!Lxml.isEmpty()) {
            QProcess Process;
            Process.start(Lxml, {QStringLiteral("-c"),
                                 QStringLiteral("import json, sys\nfrom lxml import etree\n"
                                                "root = etree.parse(sys.argv[1]).getroot()\n"
                                                "sys.stdout.buffer.write(json.dumps([root.tag, root[0].tag] + "
                                                "[f.tag + '=' + f.text for f in root[0]]).encode())"),
                                 File});
            ASSERT_TRUE(Process.waitForFinished(30000));
            EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
            const QByteArray Read = Process.readAllStandardOutput();
            QStringList Tags;
            for (const QJsonValue& Tag : QJsonDocument::fromJson(Read).array())
                Tags << Tag.toString();
            EXPECT_EQ(Tags, QStringList({String::fromUtf8(Case.List), String::fromUtf8(Case.Record),
                                         Names[0] + "=1", Names[1] + "=a&b"}));
        }
    }
    if (Lint.isEmpty() || Lxml.isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) or Python's lxml (python3-lxml) is not installed: read back by "
                        "the grid alone";
}

TEST_F(ExGridXMLTest, TextIsWrittenInTheNamedEncodingWithReferencesForTheRest)
{
    Put({{"\xC3\xA9\xE2\x82\xAC<\"\x01"}});
    EXPECT_TRUE(Saved().contains("<FIELD0>\xE9&#8364;&lt;&quot;</FIELD0>"));
    G.SetXMLEncoding("UTF-8");
    const QByteArray Utf8 = Saved();
    EXPECT_TRUE(Utf8.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"));
    EXPECT_TRUE(Utf8.contains("<FIELD0>\xC3\xA9\xE2\x82\xAC&lt;&quot;</FIELD0>"));
    G.SetXMLEncoding("NO-SUCH-CODE");
    DeleteFile(Path("s.xml"));
    EXPECT_ANY_THROW(Saved());
    EXPECT_FALSE(FileExists(Path("s.xml")));
}

// Texts of several scripts, one a cell, and the encodings the export
// writes with the cells each holds (the rest goes as references).
const char* const ScriptCells[] = {
    "K\u00E4lte Gr\u00FC\u00DFe", "\u017Dlu\u0165ou\u010Dk\u00FD", "\u0398\u03B5\u03C1\u03BC\u03CC\u03C4\u03B7\u03C4\u03B1",
    "\u0422\u0435\u043C\u043F\u0435\u0440\u0430\u0442\u0443\u0440\u0430", "\u6E29\u5EA6\u3067\u3059", "\u6E29\u5EA6",
    "\u20AC \u0153", "\U0001F600",
};
const struct {
    const char* Encoding;
    std::vector<int> Held;   // indices into ScriptCells; every one for a Unicode form
} Encodings[] = {
    {"UTF-8", {}}, {"UTF-16", {}}, {"UTF-16LE", {}}, {"UTF-16BE", {}}, {"UTF-32", {}}, {"UTF-32LE", {}},
    {"UTF-32BE", {}}, {"ISO-8859-1", {0}}, {"ISO-8859-2", {1}}, {"ISO-8859-7", {2}}, {"ISO-8859-15", {0, 6}},
    {"windows-1250", {1}}, {"windows-1251", {3}}, {"windows-1252", {0, 6}}, {"KOI8-R", {3}},
    {"Shift_JIS", {3, 4, 5}}, {"GB2312", {3, 5}},
};

const char* PythonCodecOf(const char* Encoding)
{
    const QLatin1String Name(Encoding);
    return Name == QLatin1String("UTF-32") ? "utf-32-be" : Name == QLatin1String("UTF-32LE") ? "utf-32-le" : nullptr;
}

// The texts of the first record's fields as Python's XML reader reads the
// file, decoded by Python's codec.
QStringList PythonFields(const String& File, const char* Codec)
{
    const QByteArray Read = pythoncsv::Run(
        QStringLiteral("import json, sys, xml.etree.ElementTree as T\n"
                       "root = T.fromstring(open(sys.argv[1], 'rb').read().decode(sys.argv[2]))\n"
                       "print(json.dumps([f.text for f in root[0]]))"),
        {File, QLatin1String(Codec)});
    QStringList Texts;
    for (const QJsonValue& Text : QJsonDocument::fromJson(Read).array())
        Texts << Text.toString();
    return Texts;
}

// Every encoding the export offers reads back, through the grid and
// through xmllint (its canonical form, UTF-8) or, where xmllint reads no
// such file, Python; what a code page holds is
// in the file as its own bytes, as Python's codec of that name reads them.
TEST_F(ExGridXMLTest, EveryEncodingReadsBackThroughTheGridAndXmllint)
{
    const Integer Count = Integer(std::size(ScriptCells));
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetRowCount(1);
    G.SetColCount(Count);
    QStringList Cells;
    for (Integer C = 0; C < Count; ++C) {
        Cells << String::fromUtf8(ScriptCells[C]);
        G.SetCells(C, 0, Cells.back());
    }
    const QString Lint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    for (const auto& Case : Encodings) {
        SCOPED_TRACE(Case.Encoding);
        G.SetXMLEncoding(QLatin1String(Case.Encoding));
        Saved();
        Put({{"old"}});
        G.LoadFromXML(Path("s.xml"));
        EXPECT_EQ(Texts(), QStringList{Cells.join(u'|')});
        G.SetRowCount(1);
        G.SetColCount(Count);
        for (Integer C = 0; C < Count; ++C)
            G.SetCells(C, 0, Cells[C]);

        // xmllint of libxml2 2.9 refuses every document that declares
        // UTF-32 or UTF-32LE, with a mark or without, Python's too: those
        // are read by Python's XML reader from its codec's text.
        if (const char* Codec = PythonCodecOf(Case.Encoding)) {
            if (pythoncsv::Available()) {
                EXPECT_EQ(PythonFields(Path("s.xml"), Codec), Cells);
            }
            continue;
        }
        if (Lint.isEmpty())
            continue;
        QProcess Process;
        Process.start(Lint, {QStringLiteral("--c14n"), Path("s.xml")});
        ASSERT_TRUE(Process.waitForFinished(30000));
        EXPECT_EQ(0, Process.exitCode()) << Process.readAllStandardError().toStdString();
        const String Canonical = String::fromUtf8(Process.readAllStandardOutput());
        for (Integer C = 0; C < Count; ++C)
            EXPECT_TRUE(Canonical.contains(QStringLiteral("<FIELD%1>%2</FIELD%1>").arg(C).arg(Cells[C])))
                << Canonical.toStdString();

        if (Case.Held.empty() || !pythoncsv::Available())
            continue;
        const String Decoded = String::fromUtf8(pythoncsv::Run(
            QStringLiteral("import sys\nsys.stdout.buffer.write(open(sys.argv[1], encoding=sys.argv[2]).read()"
                           ".encode('utf-8'))"),
            {Path("s.xml"), QLatin1String(Case.Encoding)}));
        for (const int Held : Case.Held)
            EXPECT_TRUE(Decoded.contains(QStringLiteral("<FIELD%1>%2</FIELD%1>").arg(Held).arg(Cells[Held])))
                << Decoded.toStdString();
    }
    if (Lint.isEmpty())
        GTEST_SKIP() << "xmllint (Debian package libxml2-utils) is not installed";
}

// One text in a 16- or 32-bit form: one mark at the start where the form
// needs one, line ends in the form too.
TEST_F(ExGridXMLTest, WideFormsAreOneTextWithOneMark)
{
    Put({{"a"}});
    const struct {
        const char* Encoding;
        QByteArray Start;
    } Cases[] = {
        {"UTF-16", QByteArray("\xFF\xFE<\0?\0", 6)},
        {"UTF-16LE", QByteArray("<\0?\0", 4)},
        {"UTF-16BE", QByteArray("\0<\0?", 4)},
        {"UTF-32", QByteArray("\0\0\0<\0\0\0?", 8)},
        {"UTF-32LE", QByteArray("<\0\0\0?\0\0\0", 8)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Encoding);
        G.SetXMLEncoding(QLatin1String(Case.Encoding));
        const QByteArray Bytes = Saved();
        EXPECT_TRUE(Bytes.startsWith(Case.Start));
        const bool Little = Case.Start.startsWith('<') || Case.Start.startsWith('\xFF');
        const int Unit = QByteArrayView(Case.Encoding).contains("32") ? 4 : 2;
        QByteArray LineEnd;
        for (const char C : {'\r', '\n'}) {
            QByteArray One(Unit, '\0');
            One[Little ? 0 : Unit - 1] = C;
            LineEnd += One;
        }
        EXPECT_TRUE(Bytes.endsWith(LineEnd));
        EXPECT_EQ(Bytes.size() % Unit, 0);
        EXPECT_EQ(Bytes.count(QByteArray("\xFF\xFE")) + Bytes.count(QByteArray("\xFE\xFF")),
                  Case.Start.startsWith('\xFF') ? 1 : 0);
    }
}

TEST_F(ExGridXMLTest, EveryTextReadsBack)
{
    Put({{"a&b", "&lt;", "<x y=\"1\">", "\xC3\xA9", ""}});
    G.SetXMLEncoding("UTF-8");
    Saved(nullptr, true);
    Put({{"", "", "", "", ""}, {"", "", "", "", ""}});
    G.LoadFromXML(Path("s.xml"));
    EXPECT_EQ(Texts(), QStringList({"a&b|&lt;|<x y=\"1\">|\xC3\xA9|"}));
    // The old writer's ampersand.
    Load("<LIST><ROW><F>a$amp;b</F></ROW></LIST>");
    EXPECT_EQ(G.Cells(0, 0), "a&b");
}

// What an XML reader would change comes back as it was: blanks alone
// (readers drop such a text) and every CR (readers make CR LF a LF) are
// written as character references; for the grid's reader and for Python's.
// A file of an older writer with CR LF in a field still reads as before.
TEST_F(ExGridXMLTest, BlanksAndCarriageReturnsReadBackAsTheyWere)
{
    const QStringList Cells = {QStringLiteral("   "), QStringLiteral(" \t\n"), QStringLiteral("a\r\nb"),
                               QStringLiteral("\r\n"), QStringLiteral("x\ry"), QStringLiteral(" a b ")};
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetRowCount(1);
    G.SetColCount(Integer(Cells.size()));
    for (Integer C = 0; C < Integer(Cells.size()); ++C)
        G.SetCells(C, 0, Cells[C]);
    G.SetXMLEncoding("UTF-8");
    EXPECT_TRUE(Saved().contains("<FIELD0>&#32;&#32;&#32;</FIELD0>\r\n<FIELD1>&#32;&#9;&#10;</FIELD1>\r\n"
                                 "<FIELD2>a&#13;\nb</FIELD2>\r\n<FIELD3>&#13;&#10;</FIELD3>\r\n"
                                 "<FIELD4>x&#13;y</FIELD4>\r\n<FIELD5> a b </FIELD5>"));
    Put({{""}});
    G.LoadFromXML(Path("s.xml"));
    EXPECT_EQ(Texts(), QStringList{Cells.join(u'|')});

    Load("<LIST><ROW><F>a\r\nb</F></ROW></LIST>");
    EXPECT_EQ(G.Cells(0, 0), "a\nb");

    if (!pythoncsv::Available())
        GTEST_SKIP() << "python3 is not installed";
    const QByteArray Read = pythoncsv::Run(QStringLiteral("import json, sys, xml.etree.ElementTree as T\n"
                                                          "print(json.dumps([f.text for f in "
                                                          "T.parse(sys.argv[1]).getroot()[0]]))"),
                                           {Path("s.xml")});
    QStringList Texts;
    for (const QJsonValue& Text : QJsonDocument::fromJson(Read).array())
        Texts << Text.toString();
    EXPECT_EQ(Texts, Cells);
}

// Characters XML cannot hold are left out; a text that is blanks only once
// they are gone is written as references as well, so its blanks come back
// (they came back as no text). The regression input is the fuzz target's.
TEST_F(ExGridXMLTest, BlanksBesideLeftOutCharactersReadBack)
{
    const struct {
        QString Cell;
        const char* Written;
        QString Read;
    } Cases[] = {
        {QStringLiteral("\x01\t\t"), "&#9;&#9;", QStringLiteral("\t\t")},
        {QStringLiteral(" \x1F"), "&#32;", QStringLiteral(" ")},
        {QStringLiteral("\n") + QChar(0xFFFF) + QStringLiteral("\x0B "), "&#10;&#32;", QStringLiteral("\n ")},
        {QStringLiteral("\x02" "a\t"), "a\t", QStringLiteral("a\t")},
        {QStringLiteral("\x03"), "", QString()},
    };
    Put({{"old"}});
    G.SetXMLEncoding("UTF-8");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Written);
        G.SetCells(0, 0, Case.Cell);
        EXPECT_TRUE(Saved(nullptr, true).contains(QByteArray("<FIELD0>") + Case.Written + "</FIELD0>"));
        G.SetCells(0, 0, QStringLiteral("old"));
        G.LoadFromXML(Path("s.xml"));
        EXPECT_EQ(G.Cells(0, 0), Case.Read);
    }
    // The fuzz target's input, read and written again.
    G.LoadFromXML(testpaths::Fixture(QStringLiteral("grid/regress/gridxml-control-and-blanks")));
    ASSERT_EQ(G.Cells(0, 0), QStringLiteral("\x01\t\t"));
    Saved();
    G.SetCells(0, 0, QStringLiteral("old"));
    G.LoadFromXML(Path("s.xml"));
    EXPECT_EQ(G.Cells(0, 0), QStringLiteral("\t\t"));
}

// Empty cells are not written by default: each field goes back to the
// column its "FIELDn" name carries; other names go to the next column.
TEST_F(ExGridXMLTest, FieldsGoToTheColumnsTheirNamesCarry)
{
    Put({{"a", "", "c", ""}, {"", "e", "", "g"}});
    TStringList Names;
    Names.Add("A");
    Saved(&Names);
    Put({{"", "", "", ""}, {"", "", "", ""}});
    G.LoadFromXML(Path("s.xml"));
    EXPECT_EQ(Texts(), QStringList({"a||c|", "|e||g"}));

    Put({{"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}});
    G.SetFixedRows(1);
    Load("<L><R><FIELD2>c</FIELD2><X>d</X><FIELD0>a</FIELD0></R><R><FIELD1>b</FIELD1><FIELD7/></R></L>", false, true);
    EXPECT_EQ(Texts(), QStringList({"FIELD0|FIELD1|FIELD2|X", "a||c|d", "|b||"}));
    // Not the writer's names: read in order, as before.
    Put({{"", "", ""}});
    Load("<L><R><FIELD01>x</FIELD01><FIELD>y</FIELD><FIELD-2>z</FIELD-2></R></L>");
    EXPECT_EQ(Texts(), QStringList({"x|y|z"}));
}

// Fields other than "FIELDn" go under their own names once the names are
// known (the first record's and each new one after): the grid's export
// with field names leaves empty cells out, an Access-style export its NULL
// fields; a name twice in a record is two fields; files whose records
// name no fields, and levels read into rows, stay positional.
TEST_F(ExGridXMLTest, FieldsGoUnderTheirNames)
{
    Put({{"1", "2", "3"}, {"", "5", ""}, {"7", "", "9"}});
    TStringList Names;
    Names.Add("A");
    Names.Add("B");
    Names.Add("C");
    Saved(&Names);
    Put({{""}});
    G.LoadFromXML(Path("s.xml"));
    EXPECT_EQ(Texts(), QStringList({"1|2|3", "|5|", "7||9"}));

    const struct {
        const char* File;
        QStringList Rows;
    } Cases[] = {
        {"<L><R><ID>1</ID><Name>a</Name><City>x</City></R><R><ID>2</ID><City>y</City></R>"
         "<R><ID>3</ID><Zip>9</Zip><Name>c</Name></R></L>",
         {"1|a|x|", "2||y|", "3|c||9"}},
        {"<L><R><c>1</c><c>2</c></R><R><c>3</c><c>4</c><c>5</c></R><R><d>6</d><c>7</c></R></L>",
         {"1|2||", "3|4|5|", "7|||6"}},
        {"<L><R id=\"1\"><A>a</A></R><R k=\"z\" id=\"2\"><A>b</A></R></L>", {"1|a|", "2|b|z"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File);
        G.Clear();
        Put({{""}});
        G.SetSaveFixedCells(false);
        Load(Case.File);
        EXPECT_EQ(Texts(), Case.Rows);
    }

    // With a fixed row the names head their columns, each once.
    G.Clear();
    Put({{""}, {""}});
    G.SetSaveFixedCells(true);
    G.SetFixedRows(1);
    Load(Cases[0].File, false, true);
    EXPECT_EQ(Texts(), QStringList({"ID|Name|City|Zip", "1|a|x|", "2||y|", "3|c||9"}));
    G.Clear();
    Put({{""}, {""}});
    G.SetFixedRows(1);
    Load("<L><R><A>1</A><C>3</C></R><R><A>4</A><B>5</B><C>6</C></R></L>", false, true);
    EXPECT_EQ(Texts(), QStringList({"A|C|B", "1|3|", "4|6|5"}));

    G.Clear();
    Put({{""}});
    G.SetSaveFixedCells(false);
    Load("<L><G><A>1</A><B>2</B></G><G><B>3</B><C>4</C></G></L>", true);
    EXPECT_EQ(Texts(), QStringList({"1|2", "3|4"}));
}

// A record of one field is a record, the field in its column; the fuzz
// target's finding is replayed with the other kept inputs.
TEST_F(ExGridXMLTest, ARecordOfOneFieldKeepsItsColumn)
{
    Put({{""}});
    Load("<LIST><ROW><FIELD2>x</FIELD2></ROW></LIST>");
    EXPECT_EQ(Texts(), QStringList({"||x"}));
    Put({{"a", "b"}, {"", "c"}});
    G.SetXMLEncoding("UTF-8");
    Saved();
    Put({{""}});
    G.LoadFromXML(Path("s.xml"));
    EXPECT_EQ(Texts(), QStringList({"a|b", "|c"}));
    // A record of one text stays a field of its own.
    Put({{""}});
    Load("<L><R>x</R><R>y</R></L>");
    EXPECT_EQ(Texts(), QStringList({"x", "y"}));
}

// A file that needs more columns or rows than an import may make is
// refused with a message before the grid changes.
TEST_F(ExGridXMLTest, ColumnsAndRowsBeyondTheCapsAreRefused)
{
    Put({{"keep", "me"}});
    const String Columns = RaisedMessage([&] { Load("<L><R><a>1</a><FIELD100000>x</FIELD100000></R></L>"); });
    EXPECT_EQ(Columns, "The XML file needs more than 100000 columns; nothing was read");
    QByteArray Many = "<L><R>";
    for (int I = 0; I < 100000; ++I)
        Many += "<a/>";
    Many += "<b id=\"1\">x</b></R></L>";
    EXPECT_EQ(RaisedMessage([&] { Load(Many); }), Columns);
    QByteArray Long = "<L>";
    for (int I = 0; I <= 1000000; ++I)
        Long += "<r>x</r>";
    Long += "</L>";
    EXPECT_EQ(RaisedMessage([&] { Load(Long); }), "The XML file needs more than 1000000 rows; nothing was read");
    EXPECT_EQ(Texts(), QStringList({"keep|me"}));
}

TEST_F(ExGridXMLTest, ThreeRecordsFillThreeRowsOfTwoColumns)
{
    Put({{"", "", "", ""}});
    Load("<L><R><A>1</A><B>2</B></R><R><A>3</A><B>4</B></R><R><A>5</A><B>6</B></R></L>");
    EXPECT_EQ(G.ColCount(), 2);
    EXPECT_EQ(G.RowCount(), 3);
    EXPECT_EQ(Texts(), QStringList({"1|2", "3|4", "5|6"}));
}

TEST_F(ExGridXMLTest, FieldNamesGoIntoTheFixedRow)
{
    Put({{"", ""}, {"", ""}});
    G.SetFixedRows(1);
    Load("<L><R><A>1</A><B>2</B></R><R><A>3</A><B>4</B></R></L>", false, true);
    EXPECT_EQ(Texts(), QStringList({"A|B", "1|2", "3|4"}));
}

// A record may leave out an attribute a later one has, as database
// exports leave out NULL columns: its cell stays empty. A field's name goes
// into row 0 only where that row holds the names, never into a record's
// data.
TEST_F(ExGridXMLTest, AnAttributeFirstMetInALaterRecordLeavesTheEarlierRecordsCellsEmpty)
{
    const QByteArray Attributes = "<L><R a=\"1\"/><R a=\"2\" b=\"x\"/><R b=\"y\" c=\"z\"/></L>";
    const QByteArray Elements = "<L><R><a>1</a></R><R><a>2</a><b>x</b></R><R><b>y</b><c>z</c></R></L>";
    for (const QByteArray& File : {Attributes, Elements}) {
        SCOPED_TRACE(File.toStdString());
        G.Clear();
        Put({{""}});
        Load(File);
        EXPECT_EQ(Texts(), QStringList({"1||", "2|x|", "|y|z"}));
        G.Clear();
        Put({{""}, {""}});
        G.SetFixedRows(1);
        Load(File);
        EXPECT_EQ(Texts(), QStringList({"1||", "2|x|", "|y|z"}));
        G.Clear();
        Put({{""}, {""}});
        G.SetFixedRows(1);
        Load(File, false, true);
        EXPECT_EQ(Texts(), QStringList({"a|b|c", "1||", "2|x|", "|y|z"}));
    }
}

TEST_F(ExGridXMLTest, AttributesAndLevelsToRows)
{
    const QByteArray Record = "<L><R id=\"7\" k=\"a$amp;b\"><A>1</A><B>2</B></R></L>";
    Put({{""}});
    Load(Record);
    EXPECT_EQ(Texts(), QStringList({"7|a&b|1|2"}));
    G.Clear();
    Put({{""}, {""}});
    G.SetFixedRows(1);
    Load(Record, false, true);
    EXPECT_EQ(Texts(), QStringList({"id|k|A|B", "7|a&b|1|2"}));

    G.Clear();
    Put({{""}});
    G.SetSaveFixedCells(false);
    Load("<L><R id=\"7\"><A>1</A><B>2</B></R><R id=\"8\"><A>3</A><B>4</B></R></L>", true);
    // A record's attributes share the row of the record before's last
    // children: its children start one row further, indented by the level.
    EXPECT_EQ(Texts(), QStringList({"7||", "8|1|2", "|3|4"}));

    G.Clear();
    Put({{""}});
    Load("<L><G><A>1</A><B>2</B></G><G><A>3</A><B>4</B></G></L>", true);
    EXPECT_EQ(Texts(), QStringList({"1|2", "3|4"}));
}

TEST_F(ExGridXMLTest, MissingAndMalformedFiles)
{
    Put({{"keep"}});
    EXPECT_EQ(RaisedMessage([&] { G.LoadFromXML(Path("none.xml")); }), "XML file not found");
    EXPECT_EQ(RaisedMessage([&] { Load("<L>\n<R>\n<A>1</B>\n</R></L>"); }), "XMLDOM Parsing error 14 on line 3");
    EXPECT_EQ(RaisedMessage([&] { Load("<L></L><M/>"); }).left(21), "XMLDOM Parsing error ");
    EXPECT_EQ(G.Cells(0, 0), "keep");
}

TEST_F(ExGridXMLTest, HostileFilesEndWithAnErrorOrTheCellsReadNeverACrash)
{
    Put({{""}});
    QByteArray Deep = "<L>";
    for (int I = 0; I < 20000; ++I)
        Deep += "<a><b/>";
    Deep += "<c>x</c>";
    for (int I = 0; I < 20000; ++I)
        Deep += "</a>";
    Deep += "</L>";
    Load(Deep);
    EXPECT_LE(G.ColCount(), 1000000);

    Load("<!DOCTYPE L [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><L><R><A>&e;</A></R></L>");
    EXPECT_FALSE(G.Cells(0, 0).contains("root"));
}
