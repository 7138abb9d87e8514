// The ESI writer: whole files against files written by hand, the identity
// from "ParGen.xml", the names escaped, the refused tables and the type
// mapping.
#include "protocols/ethernet/DescriptionTestEnv.h"

#include "common/TestPaths.h"
#include "platform/XmlDoc.h"
#include "protocols/fieldbus/UEtherCAT_ESI_File.h"
#include "protocols/tables/UTable_Files.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtEndian>

#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ether_catesitest {

using namespace description_test;

namespace {

// Each row gets the same Position, BitStart and empty Mnemonic; only Enable, Type, Length and Name
// differ between rows.
QByteArray Row(const char* Enable, const char* Type, const char* Length, const QByteArray& Name)
{
    return QByteArray("<row Enable=\"") + Enable + "\" Type=\"" + Type + "\" Length=\"" + Length + "\" Name=\"" +
           Name + "\" Position=\"9\" BitStart=\"9\" Mnemonic=\"\"/>";
}

// Count enabled rows named Prefix0 up to Prefix(Count-1); for example, Rows("Bool", "1", "b", 3)
// gives b0, b1 and b2.
QByteArray Rows(const char* Type, const char* Length, const char* Prefix, int Count)
{
    QByteArray All;
    for (int I = 0; I < Count; ++I)
        All += Row("Y", Type, Length, Prefix + QByteArray::number(I));
    return All;
}

// Both sections are always present, even when empty, and a version comment follows the root
// element.
QByteArray Table(const QByteArray& Slave_To_Master, const QByteArray& Master_To_Slave)
{
    return "<EtherCAT_Slave><EtherCAT_Slave_Variables><EtherCAT_Slave_To_Master>" + Slave_To_Master +
           "</EtherCAT_Slave_To_Master><EtherCAT_Master_To_Slave>" + Master_To_Slave +
           "</EtherCAT_Master_To_Slave></EtherCAT_Slave_Variables></EtherCAT_Slave><!--SW_VERSION = 1.004-->";
}

QList<QByteArray> Fixture_Lines(const char* Name)
{
    QByteArray Bytes = ReadBytes(testpaths::Fixture(QStringLiteral("esi/") + QLatin1String(Name)));
    EXPECT_FALSE(Bytes.isEmpty()) << Name;
    // Drops the file's last byte, the final newline, so that the split gives no empty last line.
    Bytes.chop(1);
    return Bytes.split('\n');
}

// The file written by hand for no tables and no parameters, with the
// maker's values put in, Outputs at Address and Blocks after the Inputs
// sync manager.
QList<QByteArray> Expected_File(const char* Address, const std::vector<const char*>& Blocks)
{
    QList<QByteArray> Lines;
    for (QByteArray Line : Fixture_Lines("no_tables.xml")) {
        Line.replace("@VENDOR_ID@", C_ESI_Vendor_Id)
            .replace("@PRODUCT_CODE@", C_ESI_Product_Code)
            .replace("@ICON@", C_ESI_Vendor_Icon);
        // Only the Outputs sync manager line has its #x1000 start replaced, for example by #x1018
        // when 8 bytes of inputs are mapped.
        if (Line.contains(">Outputs</Sm>"))
            Line.replace("#x1000", QByteArray("#x") + Address);
        Lines << Line;
        // Checked after the line is appended, so the blocks come right after the Inputs line, in
        // the order given.
        if (Line.contains(">Inputs</Sm>"))
            for (const char* Block : Blocks)
                Lines << Fixture_Lines(Block);
    }
    return Lines;
}

// Line by line, up to the first difference.
void Expect_Lines(const QList<QByteArray>& Expected, const QList<QByteArray>& Actual, const char* Case)
{
    // A difference in size is reported, but the lines are still compared up to the shorter length;
    // the line numbers in the message count from 1.
    EXPECT_EQ(Expected.size(), Actual.size()) << Case;
    for (qsizetype I = 0; I < std::min(Expected.size(), Actual.size()); ++I)
        if (Expected[I] != Actual[I]) {
            ADD_FAILURE() << Case << ", line " << I + 1 << ":\n  wanted: " << Expected[I].toStdString()
                          << "\n  got:    " << Actual[I].toStdString();
            return;
        }
}

// Fixture whose output is gateway.xml under Out(); the table and parameter files are rewritten
// before each build.
class EtherCATESITest : public DescriptionTest {
protected:
    QString Esi() const { return Out(QStringLiteral("gateway.xml")); }
    QList<QByteArray> Build(const QByteArray& Table_File)
    {
        WriteBytes(File_EtherCAT_Slave, Table_File);
        return Build();
    }
    QList<QByteArray> Build()
    {
        Build_ESI_File(Esi());
        const QByteArray Bytes = ReadBytes(Esi());
        // The file must start without a UTF-8 byte order mark.
        EXPECT_FALSE(Bytes.startsWith("\xEF\xBB\xBF"));
        // The file uses CRLF line ends, as the step test shows after the XML declaration, so it is
        // split with CrLfLines.
        return CrLfLines(Bytes);
    }
    // The message Build_ESI_File raises; the output is left as it was.
    std::string Refusal()
    {
        // Writing "old" first lets the test see that a refused build leaves an existing output
        // untouched.
        WriteBytes(Esi(), "old");
        try {
            Build_ESI_File(Esi());
        } catch (const Exception& E) {
            EXPECT_EQ("old", ReadBytes(Esi()));
            return E.Message().toStdString();
        }
        // A build that does not throw fails the test and returns an empty message.
        ADD_FAILURE() << "no error";
        return std::string();
    }
};

// One whole-file case: Address is the hex start expected for Outputs, and Blocks are the fixture
// snippets placed after the Inputs sync manager.
struct TFile_Case {
    const char* Name;
    QByteArray Slave_To_Master;
    QByteArray Master_To_Slave;
    const char* Address;
    std::vector<const char*> Blocks;
};

} // namespace

TEST_F(EtherCATESITest, WholeFilesFollowTheTables)
{
    // Each Address is three times the bytes mapped from slave to master, rounded up to a multiple
    // of four: 4 + 4 bytes give 24, so 0x1018; one bit pads to 1 byte, 3 rounds to 4, so 0x1004;
    // 10 bytes give 30, rounded to 32, so 0x1020.
    const TFile_Case Cases[] = {
        {"master to slave bits then a word", {},
         Row("Y", "Bool", "1", "b0") + Row("Y", "Bool", "1", "b1") + Row("Y", "Bool", "1", "b2") +
             Row("Y", "Int16", "2", "w"),
         "1000", {"rx_bool3_int16.txt"}},
        {"slave to master four-byte values", Row("Y", "Int32", "4", "count") + Row("Y", "Float32", "4", "level"), {},
         "1018", {"tx_int32_float32.txt"}},
        {"one bit", Row("Y", "Bool", "1", "on"), {}, "1004", {"tx_bool.txt"}},
        {"eight bits", {}, Rows("Bool", "1", "b", 8), "1000", {"rx_bool8.txt"}},
        {"nine bits", {}, Rows("Bool", "1", "b", 9), "1000", {"rx_bool9.txt"}},
        {"seventeen bytes", {}, Rows("Int8", "1", "v", 17), "1000", {"rx_int8_17.txt"}},
        {"an array", Row("Y", " array ", "10", "text"), {}, "1020", {"tx_array10.txt"}},
        {"both directions", Row("Y", "Int32", "4", "count") + Row("Y", "Float32", "4", "level"),
         Rows("Bool", "1", "b", 8), "1018", {"rx_bool8.txt", "tx_int32_float32.txt"}},
    };
    Expect_Lines(Expected_File("1000", {}), Build(), "no tables");
    // Building again over the existing output gives the same 77 lines as the no-tables file.
    EXPECT_EQ(77, Build().size());
    for (const TFile_Case& Case : Cases)
        Expect_Lines(Expected_File(Case.Address, Case.Blocks), Build(Table(Case.Slave_To_Master, Case.Master_To_Slave)),
                     Case.Name);
}

// Bits on both sides of a disabled row share one byte.
TEST_F(EtherCATESITest, ADisabledRowDoesNotBreakARunOfBits)
{
    // Four enabled bits with a disabled Int32 among them: 4 bits pad to one byte, and three
    // buffers of 1 byte round up to 0x1004.
    const QList<QByteArray> Lines = Build(Table(Rows("Bool", "1", "b", 3) + Row("N", "Int32", "4", "off") +
                                                    Row("Y", "Bool", "1", "b3"),
                                                {}));
    EXPECT_TRUE(Lines.contains(R"(        <Sm StartAddress="#x1004" ControlByte="#x64" DefaultSize="1" Enable="1">Outputs</Sm>)"));
    // A disabled row gets no entry.
    EXPECT_FALSE(Lines.contains("            <Name>off</Name>"));
    // b3 takes index 0x6003, right after b0 to b2, so the disabled row uses no index.
    EXPECT_TRUE(Lines.contains("            <Index>#x6003</Index>"));
    // The tab-indented entry of 4 bits fills the byte after the four bits: 4 + 4 = 8.
    EXPECT_TRUE(Lines.contains("\t\t\t\t\t\t<BitLen>4</BitLen>"));
}

TEST_F(EtherCATESITest, TheIdentityComesFromTheParameterFile)
{
    WriteBytes(File_ParGen, "<Par_Gen><EtherCAT_Slave_Revision_Number>26</EtherCAT_Slave_Revision_Number>"
                            "<EtherCAT_Slave_Name>GW 1</EtherCAT_Slave_Name>"
                            "<EtherCAT_Slave_Node_Address>258</EtherCAT_Slave_Node_Address></Par_Gen>");
    // Revision 26 is written as #x1A; node address 258 is 0x0102, written low byte first as 0201
    // where the default writes 0100, that is address 1.
    QList<QByteArray> Expected = Expected_File("1000", {});
    for (QByteArray& Line : Expected)
        Line.replace("RevisionNo=\"#x00\"", "RevisionNo=\"#x1A\"")
            .replace(">EtherCAT Slave<", ">GW 1<")
            .replace("ff00010000800000", "ff00020100800000");
    Expect_Lines(Expected, Build(), "identity");

    // Missing keys keep their defaults; texts that are no number give 0 and
    // 1; the address keeps its low 16 bits.
    const std::pair<QByteArray, std::vector<QByteArray>> Cases[] = {
        {"<Par_Gen/>", {"RevisionNo=\"#x00\">EtherCAT Slave</Type>", "ff00010000800000"}},
        {"<Par_Gen><EtherCAT_Slave_Revision_Number>x</EtherCAT_Slave_Revision_Number>"
         "<EtherCAT_Slave_Node_Address>y</EtherCAT_Slave_Node_Address></Par_Gen>",
         {"RevisionNo=\"#x00\">EtherCAT Slave</Type>", "ff00010000800000"}},
        {"<Par_Gen><EtherCAT_Slave_Revision_Number>300</EtherCAT_Slave_Revision_Number>"
         "<EtherCAT_Slave_Node_Address>65538</EtherCAT_Slave_Node_Address></Par_Gen>",
         {"RevisionNo=\"#x12C\"", "ff00020000800000"}},
    };
    // Each case rewrites ParGen.xml and checks only the given parts of the joined file.
    for (const auto& [ParGen, Wanted] : Cases) {
        WriteBytes(File_ParGen, ParGen);
        const QByteArray Text = Build().join('\n');
        for (const QByteArray& Part : Wanted)
            EXPECT_TRUE(Text.contains(Part)) << ParGen.toStdString() << " lacks " << Part.toStdString();
    }
}

// The revision is an unsigned 32-bit number, written as given; a number
// outside that range is refused naming it, the old file kept. A node
// address that does not fit in 16 bits is cut, and the writer says so.
TEST_F(EtherCATESITest, TheRevisionIsAnUnsigned32BitNumberAndACutAddressIsTold)
{
    const auto Par_Gen = [](const QByteArray& Revision, const QByteArray& Address) {
        return "<Par_Gen><EtherCAT_Slave_Revision_Number>" + Revision +
               "</EtherCAT_Slave_Revision_Number><EtherCAT_Slave_Node_Address>" + Address +
               "</EtherCAT_Slave_Node_Address></Par_Gen>";
    };
    // Decimal, $-prefixed and 0x-prefixed texts are all read; a small value is written with at
    // least two hex digits, and a text that is no number gives 0.
    const std::pair<QByteArray, QByteArray> Written[] = {
        {"2147483648", "RevisionNo=\"#x80000000\""}, {"4294967295", "RevisionNo=\"#xFFFFFFFF\""},
        {"$FFFFFFFF", "RevisionNo=\"#xFFFFFFFF\""},  {"0x12345678", "RevisionNo=\"#x12345678\""},
        {"7", "RevisionNo=\"#x07\""},               {"seven", "RevisionNo=\"#x00\""},
    };
    for (const auto& [Revision, Wanted] : Written) {
        WriteBytes(File_ParGen, Par_Gen(Revision, "3"));
        EXPECT_TRUE(Build().join('\n').contains(Wanted)) << Revision.toStdString();
        // A revision that is accepted, together with the address 3, gives no message from the
        // writer.
        EXPECT_EQ(String(), Build_ESI_File(Esi()));
    }
    // Negative values, 2^32, a value too large for 64 bits and a hex value above 32 bits are all
    // refused, and each message quotes the text as written.
    for (const QByteArray Revision : {"-1", "4294967296", "99999999999999999999999", "$1FFFFFFFF"}) {
        WriteBytes(File_ParGen, Par_Gen(Revision, "3"));
        const std::string Message = Refusal();
        EXPECT_NE(std::string::npos, Message.find("ParGen.xml")) << Message;
        EXPECT_NE(std::string::npos, Message.find("the revision number \"" + Revision.toStdString() + "\""))
            << Message;
    }

    // 65538 is 0x10002; its low 16 bits are 2, written as 0200, and the returned text names both
    // numbers and the file.
    WriteBytes(File_ParGen, Par_Gen("1", "65538"));
    EXPECT_EQ(Build_ESI_File(Esi()), QStringLiteral("The node address 65538 in \"%1\" does not fit in 16 bits; the "
                                                    "file holds 2")
                                         .arg(File_ParGen));
    EXPECT_TRUE(ReadBytes(Esi()).contains("ff00020000800000"));
    // A negative address is also reported as not fitting.
    WriteBytes(File_ParGen, Par_Gen("1", "-1"));
    EXPECT_TRUE(Build_ESI_File(Esi()).contains(QStringLiteral("address -1 ")));
    // 65535 is the largest address that fits, so no message is returned.
    WriteBytes(File_ParGen, Par_Gen("1", "65535"));
    EXPECT_EQ(String(), Build_ESI_File(Esi()));
}

TEST_F(EtherCATESITest, NamesAreEscapedAndWrittenInUtf8)
{
    const String Device = QStringLiteral("A&B <\"Grüße\"> Ωmega");
    const String Variable = QStringLiteral("x<1 & \"y\" > ß");
    xml::TXMLDocument ParGen;
    // The name is set through the XML document, so it is escaped when the file is saved.
    ParGen.AppendElement(QStringLiteral("Par_Gen")).AppendElement(QStringLiteral("EtherCAT_Slave_Name")).SetText(Device);
    ParGen.SaveToFile(File_ParGen);
    WriteBytes(File_EtherCAT_Slave,
               Table(Row("Y", "Int8", "1", Variable.toHtmlEscaped().toUtf8()), Row("Y", "Bool", "1", "plain")));
    Build_ESI_File(Esi());

    const QByteArray Bytes = ReadBytes(Esi());
    QStringDecoder Utf8(QStringDecoder::Utf8);
    // A strict UTF-8 decode: hasError catches any byte sequence in the output that is not valid
    // UTF-8.
    const String Text = Utf8(Bytes);
    EXPECT_FALSE(Utf8.hasError());
    // The raw text must hold each special character as an entity and each non-ASCII letter as
    // UTF-8.
    EXPECT_TRUE(Text.contains(QStringLiteral("<Name LcId=\"1033\">A&amp;B &lt;&quot;Grüße&quot;&gt; Ωmega</Name>")));

    xml::TXMLDocument Written;
    Written.LoadFromFile(Esi());
    const xml::TXMLNode Device_Node = Written.DocumentElement()
                                          .FindChild("Descriptions")
                                          .FindChild("Devices")
                                          .FindChild("Device");
    EXPECT_EQ(Device, Device_Node.FindChild("Type").Text());
    EXPECT_EQ(Device, Device_Node.FindChild("Name").Text());
    // The Int8 row is in EtherCAT_Slave_To_Master and shows up under TxPdo; the Master_To_Slave
    // row shows up under RxPdo.
    EXPECT_EQ(Variable, Device_Node.FindChild("TxPdo").FindChild("Entry").FindChild("Name").Text());
    EXPECT_EQ(QStringLiteral("plain"), Device_Node.FindChild("RxPdo").FindChild("Entry").FindChild("Name").Text());
}

// Characters XML cannot hold, read back from character references of the
// table and parameter files, are dropped from the names, so that an XML
// reader other than ours takes the file.
TEST_F(EtherCATESITest, CharactersXmlCannotHoldAreDroppedFromTheNames)
{
    // The references decode to characters XML 1.0 does not allow; only the decoded &amp; is kept,
    // as "&".
    WriteBytes(File_ParGen, "<Par_Gen><EtherCAT_Slave_Name>Gate&#7;way &amp;&#xFFFE; 1</EtherCAT_Slave_Name></Par_Gen>");
    WriteBytes(File_EtherCAT_Slave, Table(Row("Y", "Int8", "1", "in&#1;&#x1F;put"), Row("Y", "Bool", "1", "&#xFFFF;out")));
    Build_ESI_File(Esi());

    xml::TXMLDocument Written;
    Written.LoadFromFile(Esi());
    const xml::TXMLNode Device = Written.DocumentElement().FindChild("Descriptions").FindChild("Devices").FindChild("Device");
    EXPECT_EQ(QStringLiteral("Gateway & 1"), Device.FindChild("Type").Text());
    EXPECT_EQ(QStringLiteral("Gateway & 1"), Device.FindChild("Name").Text());
    EXPECT_EQ(QStringLiteral("input"), Device.FindChild("TxPdo").FindChild("Entry").FindChild("Name").Text());
    EXPECT_EQ(QStringLiteral("out"), Device.FindChild("RxPdo").FindChild("Entry").FindChild("Name").Text());

    // The checks above run even when xmllint is missing; only the outside parse is skipped.
    const QString Lint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (Lint.isEmpty())
        GTEST_SKIP() << "xmllint (Debian package libxml2-utils) is not installed";
    QProcess Process;
    Process.start(Lint, {QStringLiteral("--noout"), Esi()});
    // Waits up to 30 seconds for xmllint; --noout makes it only parse, so the exit code is what
    // tells the result.
    ASSERT_TRUE(Process.waitForFinished(30000));
    EXPECT_EQ(0, Process.exitCode()) << Process.readAllStandardError().toStdString();
}

TEST_F(EtherCATESITest, BrokenSourcesAreReportedAndNothingIsWritten)
{
    // A table file that is not well formed is refused, and the message names the file.
    WriteBytes(File_EtherCAT_Slave, "<EtherCAT_Slave><EtherCAT_Slave_Variables>");
    EXPECT_NE(std::string::npos, Refusal().find("EtherCAT_Slave.xml"));

    // Each file lacks one of the three sections, and the refusal must name both the file and the
    // section that is missing.
    const std::pair<QByteArray, const char*> Missing[] = {
        {"<EtherCAT_Slave/>", "EtherCAT_Slave_Variables"},
        {"<EtherCAT_Slave><EtherCAT_Slave_Variables><EtherCAT_Master_To_Slave/></EtherCAT_Slave_Variables>"
         "</EtherCAT_Slave>",
         "EtherCAT_Slave_To_Master"},
        {"<EtherCAT_Slave><EtherCAT_Slave_Variables><EtherCAT_Slave_To_Master/></EtherCAT_Slave_Variables>"
         "</EtherCAT_Slave>",
         "EtherCAT_Master_To_Slave"},
    };
    for (const auto& [File, Section] : Missing) {
        WriteBytes(File_EtherCAT_Slave, File);
        const std::string Message = Refusal();
        EXPECT_NE(std::string::npos, Message.find("EtherCAT_Slave.xml")) << Message;
        EXPECT_NE(std::string::npos, Message.find(Section)) << Message;
    }

    // A valid table with a parameter file that is not well formed: the message names ParGen.xml.
    WriteBytes(File_EtherCAT_Slave, Table({}, {}));
    WriteBytes(File_ParGen, "<Par_Gen><EtherCAT_Slave_Name>x</Par_Gen>");
    EXPECT_NE(std::string::npos, Refusal().find("ParGen.xml"));
}

// An Array must hold one byte at least; a disabled one is left out anyway.
TEST_F(EtherCATESITest, AnArrayBelowOneByteIsRefused)
{
    // Zero, negative, empty and non-numeric lengths are all refused; the disabled Array is skipped
    // but still counted, so "bad" is row 2.
    for (const char* Length : {"0", "-6", "", "many"}) {
        WriteBytes(File_EtherCAT_Slave, Table(Row("Y", "Int8", "1", "a"),
                                              Row("N", "Array", "-6", "off") + Row("Y", "Array", Length, "bad")));
        EXPECT_EQ("Error in the file \"" + File_EtherCAT_Slave.toStdString() +
                      "\": row 2 of \"EtherCAT_Master_To_Slave\" is an Array with a Length below 1",
                  Refusal())
            << Length;
    }
    // A disabled Array alone, even one of Length -6, gives the same file as no tables.
    WriteBytes(File_EtherCAT_Slave, Table(Row("N", "Array", "-6", "off"), {}));
    Expect_Lines(Expected_File("1000", {}), Build(), "disabled array");
}

// The areas are sized from what the PDOs map: a fixed type's stored Length,
// however large, does not count (it was counted in full).
TEST_F(EtherCATESITest, AFixedTypesStoredLengthDoesNotSizeTheAreas)
{
    // The huge Length values are ignored: 4 + 4 bytes give 24, so 0x1018, and no overflow occurs.
    const QList<QByteArray> Lines =
        Build(Table(Row("Y", "UInt32", "2147483647", "big") + Row("Y", "Int32", "2147483647", "odd"), {}));
    EXPECT_TRUE(Lines.contains(R"(        <Sm StartAddress="#x1018" ControlByte="#x64" DefaultSize="1" Enable="1">Outputs</Sm>)"));
}

// The Inputs sync manager holds three buffers of what the TxPdo maps, its
// entries' bit lengths with the gap entries: the Outputs area starts after
// them, whatever Length a row of a fixed type keeps (the table window keeps
// what the file holds).
TEST_F(EtherCATESITest, TheSyncManagerAreasNeverOverlap)
{
    const struct {
        const char* Name;
        QByteArray Slave_To_Master;
        Int64 Outputs;
    } Cases[] = {
        {"a four-byte value of Length 1", Row("Y", "Int32", "1", "a"), 0x100C},
        {"a bit then a four-byte value of Length 1", Row("Y", "Bool", "1", "b") + Row("Y", "Int32", "1", "a"), 0x1010},
        {"a byte of Length 4", Row("Y", "UInt8", "4", "a"), 0x1004},
        {"Lengths 0 and none", Row("Y", "Int16", "0", "a") + Row("Y", "Float32", "", "b"), 0x1014},
        {"an array, then two bytes of Length 1", Row("Y", "Array", "3", "a") + Row("Y", "UInt16", "1", "b"), 0x1010},
        {"nine bits, then a byte of Length 0", Rows("Bool", "1", "b", 9) + Row("Y", "Int8", "0", "a"), 0x100C},
        {"an unknown type of Length 8", Row("Y", "Double", "8", "a"), 0x1004},
        {"a disabled row between", Row("Y", "Int32", "4", "a") + Row("N", "Int32", "100", "x") +
                                       Row("Y", "UInt32", "2", "b"),
         0x1018},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Every case maps one Int32 from master to slave, so an Outputs sync manager is always
        // written.
        WriteBytes(File_EtherCAT_Slave, Table(Case.Slave_To_Master, Row("Y", "Int32", "1", "out")));
        Build_ESI_File(Esi());
        xml::TXMLDocument Written;
        Written.LoadFromFile(Esi());
        const xml::TXMLNode Device =
            Written.DocumentElement().FindChild("Descriptions").FindChild("Devices").FindChild("Device");
        Int64 Input_Bits = 0;
        // Starts at -1, so a missing Outputs sync manager fails the checks below.
        Int64 Outputs = -1;
        // Adds the BitLen of every TxPdo entry, gap entries included, and reads the Outputs start
        // by dropping "#x" and parsing the rest as hex.
        for (xml::TXMLNode Node = Device.FirstChild(); Node; Node = Node.NextSibling()) {
            if (Node.NodeName() == u"TxPdo")
                for (xml::TXMLNode Entry = Node.FirstChild(); Entry; Entry = Entry.NextSibling())
                    if (Entry.NodeName() == u"Entry")
                        Input_Bits += Entry.FindChild("BitLen").Text().toLongLong();
            if (Node.NodeName() == u"Sm" && Node.Text() == u"Outputs")
                Outputs = Node.Attribute("StartAddress").value_or(String()).mid(2).toLongLong(nullptr, 16);
        }
        // The mapped bits must fill whole bytes.
        EXPECT_EQ(0, Input_Bits % 8);
        // Outputs must start at or after the end of three input buffers counted from 0x1000.
        EXPECT_GE(Outputs, 0x1000 + 3 * Input_Bits / 8);
        EXPECT_EQ(Case.Outputs, Outputs);
    }
}

// A CoE mapping entry gives its bit length in 8 bits: an enabled Array of
// more than 31 bytes (248 bits) is refused naming its row; 31 bytes is the
// longest entry written.
TEST_F(EtherCATESITest, AnArrayLongerThanOneEntryIsRefused)
{
    // 32 bytes are 256 bits, one more than 255; the lower-case "array" counts as an Array, and the
    // disabled row before it makes this row 2.
    for (const char* Length : {"32", "300", "2147483647"}) {
        WriteBytes(File_EtherCAT_Slave, Table(Row("N", "Array", "300", "off") + Row("Y", "array", Length, "long"), {}));
        EXPECT_EQ("Error in the file \"" + File_EtherCAT_Slave.toStdString() +
                      "\": row 2 of \"EtherCAT_Slave_To_Master\" is an Array of more than 31 bytes (a process data "
                      "entry holds at most 255 bits)",
                  Refusal())
            << Length;
    }
    const QList<QByteArray> Lines = Build(Table(Row("N", "Array", "300", "off") + Row("Y", "Array", "31", "a"), {}));
    EXPECT_TRUE(Lines.contains("            <BitLen>248</BitLen>"));
    // 31 bytes give 248 bits, and the array bounds run from 0 to Length - 1.
    EXPECT_TRUE(Lines.contains("            <DataType>ARRAY [0..30] OF BYTE</DataType>"));
}

TEST_F(EtherCATESITest, TypesMapToTheirDataTypesAndBitLengths)
{
    // Each tuple is a type, a Length in bytes, the data type expected and the Length expected
    // afterwards: Get_ESI_Data_Type takes Length by reference and leaves the bit count in it.
    const std::tuple<const char*, Int64, const char*, Int64> Cases[] = {
        {"Bool", 5, "BIT", 1},          {" bool ", 0, "BIT", 1},          {"Int8", 1, "SINT", 8},
        {"Int16", 2, "INT", 16},        {"Int32", 4, "DINT", 32},         {"UInt8", 1, "USINT", 8},
        {"UInt16", 2, "UINT", 16},      {"UInt32", 4, "UDINT", 32},       {"Float32", 4, "REAL", 32},
        {"Array", 10, "ARRAY [0..9] OF BYTE", 80}, {"ARRAY", 0, "ARRAY [0..-1] OF BYTE", 0},
        {"Double", 8, "BIT", 1},        {"", 3, "BIT", 1},
    };
    // Types are trimmed and compared without regard to case; an unknown or empty type maps to BIT
    // of 1 bit, and an Array of 0 bytes gives [0..-1] with 0 bits.
    for (const auto& [Type, Bytes, Data_Type, Bits] : Cases) {
        Int64 Length = Bytes;
        EXPECT_EQ(QLatin1String(Data_Type), Get_ESI_Data_Type(QLatin1String(Type), Length)) << Type;
        EXPECT_EQ(Bits, Length) << Type;
    }
    // Pad_PDO_Number pads to three digits and leaves longer numbers as they are.
    const std::pair<Integer, const char*> Numbers[] = {{0, "000"}, {9, "009"}, {10, "010"}, {99, "099"},
                                                       {100, "100"}, {1234, "1234"}};
    for (const auto& [Number, Text] : Numbers)
        EXPECT_EQ(QLatin1String(Text), Pad_PDO_Number(Number));
}

// The icon is a whole 16 x 14 bitmap file in upper-case hexadecimal.
TEST_F(EtherCATESITest, TheVendorIconIsA16By14Bitmap)
{
    const QByteArray Hex(C_ESI_Vendor_Icon);
    // The hex must be upper case and hold whole bytes: fromHex must use every character.
    EXPECT_EQ(Hex.toUpper(), Hex);
    const QByteArray Bmp = QByteArray::fromHex(Hex);
    ASSERT_EQ(Hex.size(), 2 * Bmp.size());
    // A bitmap file header and info header together take 54 bytes, so every field read below lies
    // inside the data.
    ASSERT_GE(Bmp.size(), 54);
    const auto Le32 = [&Bmp](int At) { return qFromLittleEndian<qint32>(Bmp.constData() + At); };
    EXPECT_TRUE(Bmp.startsWith("BM"));
    // The file size at offset 2 must equal the bytes given; offsets 18 and 22 hold the width and
    // height.
    EXPECT_EQ(Bmp.size(), Le32(2));
    EXPECT_EQ(16, Le32(18));
    EXPECT_EQ(14, Le32(22));
}

} // namespace ether_catesitest
