// The GSDML writer: the channel records it reads from "IOLink_SetAccess.xml"
// and the document it writes.
#include "DescriptionTestEnv.h"

#include "platform/XmlDoc.h"
#include "protocols/ethernet/UProfinetXML.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace profinet_xmltest {

using namespace description_test;

namespace {

// The configuration file with the given channel elements, after a prolog
// that the reader skips.
QByteArray SetAccessFile(const QByteArray& Channels)
{
    // The version comment also lies outside the root element, so the reader must pass over it too.
    return "<?xml version=\"1.0\"?><!-- hand-written --><IO-Link><IO-Link_Channels>" + Channels +
           "</IO-Link_Channels></IO-Link><!--SW_VERSION = 1.003-->";
}

// The first channel's two records cover bytes 10 to 12, and its one event is disabled. The DIn
// channel reads pin 2 at 5 and pin 4 at 7, the DOut channel has pin 4 at 20, and the fourth
// channel is disabled. Sensor.xml is found as SENSOR.xml.
const QByteArray Four_Channels =
    "<Channel><IODD_File FileName=\"Sensor.xml\" Pin4Mode=\"IO-Link\" ReadPin2=\"N\" Pin2Pos=\"\" Pin4Pos=\"\"/>"
    "<Variables/><ProcessData><processDataCondition>0</processDataCondition>"
    "<ProcessDataIn><PD_Record BitLength=\"16\" Position=\"10\"/><PD_Record BitLength=\"1\" Position=\"12\"/>"
    "</ProcessDataIn></ProcessData>"
    "<Events><Event Enable=\"False\" Code=\"16912\" Position=\"40\"/></Events></Channel>"
    "<Channel><IODD_File FileName=\"\" Pin4Mode=\"DIn\" ReadPin2=\"Y\" Pin2Pos=\"5\" Pin4Pos=\"7\"/></Channel>"
    "<Channel><IODD_File FileName=\"\" Pin4Mode=\"DOut\" ReadPin2=\"N\" Pin4Pos=\"20\"/></Channel>"
    "<Channel><IODD_File FileName=\"\" Pin4Mode=\"Disable\"/></Channel>";

class ProfinetXMLTest : public DescriptionTest {
protected:
    void SetUp() override
    {
        DescriptionTest::SetUp();
        // Names in the folder are matched ignoring case.
        WriteBytes(Path_Project + QStringLiteral("/IODD/SENSOR.xml"), "<IODevice/>");
    }
    // The document for these channels, parsed, with its raw bytes.
    xml::TXMLNode Write(const QByteArray& Channels)
    {
        // The configuration is rewritten on each call, so the cases in one test do not depend on
        // each other. Bytes keeps the raw output for checks that parsing would hide, such as the
        // byte-order mark and the line ends.
        WriteBytes(File_IOLink_SetAccess, SetAccessFile(Channels));
        Bytes = Written();
        Doc.LoadFromBytes(Bytes, QStringLiteral("GSDML"));
        return Doc.DocumentElement();
    }
    QByteArray Written()
    {
        const QString File = Out(QStringLiteral("device.xml"));
        // Write_GSDML reads the configuration and fills Dev_IOLink, which the tests inspect after
        // it returns.
        Write_GSDML(File);
        return ReadBytes(File);
    }
    xml::TXMLNode Process(const xml::TXMLNode& Root) const
    {
        return Root.FindChild("ProfileBody").FindChild("ApplicationProcess");
    }
    // (ModuleItemTarget, FixedInSlots) of every module reference.
    std::vector<std::pair<String, String>> References(const xml::TXMLNode& Root) const
    {
        std::vector<std::pair<String, String>> Found;
        const xml::TXMLNode Modules = Process(Root)
                                          .FindChild("DeviceAccessPointList")
                                          .FindChild("DeviceAccessPointItem")
                                          .FindChild("UseableModules");
        // References are collected in document order, so the comparisons check the slot order too.
        for (xml::TXMLNode Ref = Modules.FirstChild(); Ref; Ref = Ref.NextSibling())
            Found.emplace_back(*Ref.Attribute("ModuleItemTarget"), *Ref.Attribute("FixedInSlots"));
        return Found;
    }
    // The text ids of the external texts, in order.
    QStringList Text_Ids(const xml::TXMLNode& Root) const
    {
        QStringList Ids;
        const xml::TXMLNode Texts = Process(Root).FindChild("ExternalTextList").FindChild("PrimaryLanguage");
        // Every child of PrimaryLanguage counts as a text, in document order.
        for (xml::TXMLNode Text = Texts.FirstChild(); Text; Text = Text.NextSibling())
            Ids << *Text.Attribute("TextId");
        return Ids;
    }

    QByteArray Bytes;
    xml::TXMLDocument Doc;
};

// The data length a module declares in a direction; -1 without one.
int Declared_Length(const xml::TXMLNode& Module, const char* Direction)
{
    // Direction is "Input" or "Output". A module without a DataItem in that direction gives -1,
    // which the tests treat as not declared.
    const xml::TXMLNode IOData =
        Module.FindChild("VirtualSubmoduleList").FindChild("VirtualSubmoduleItem").FindChild("IOData");
    const xml::TXMLNode Item = IOData.FindChild(Direction).FindChild("DataItem");
    return Item ? Item.Attribute("Length")->toInt() : -1;
}

} // namespace

TEST_F(ProfinetXMLTest, ChannelsBecomeModulesWithTheirDataLengths)
{
    const xml::TXMLNode Root = Write(Four_Channels);
    // The output starts with a UTF-8 byte-order mark, unlike the ANSI files that AnsiLines reads.
    // The three bytes are cut off before the CR LF lines are split.
    ASSERT_TRUE(Bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> Lines = CrLfLines(Bytes.mid(3));
    ASSERT_GT(Lines.size(), 3);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", Lines[0]);
    EXPECT_EQ("<!-- A fieldbus integration example. -->", Lines[1]);
    EXPECT_EQ("<ISO15745Profile xmlns=\"http://www.profibus.com/GSDML/2003/11/DeviceProfile\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"http://www.profibus.com/GSDML/2003/11/DeviceProfile "
              "..\\xsd\\GSDML-DeviceProfile-v2.31.xsd\">",
              Lines[2]);

    ASSERT_EQ(QStringLiteral("ISO15745Profile"), Root.NodeName());
    const xml::TXMLNode Identity = Root.FindChild("ProfileBody").FindChild("DeviceIdentity");
    const QRegularExpression Hex_Id(QStringLiteral("^0x[0-9A-F]{4}$"));
    // VendorID must be written as 0x with four upper-case hex digits.
    EXPECT_TRUE(Hex_Id.match(*Identity.Attribute("VendorID")).hasMatch());
    EXPECT_EQ(QLatin1String(C_Profinet_VendorID), *Identity.Attribute("VendorID"));
    EXPECT_EQ(Get_Profinet_DeviceID(), *Identity.Attribute("DeviceID"));

    using Ref = std::pair<String, String>;
    // The disabled fourth channel gets no module, so three modules fill slots 1 to 3 in channel
    // order.
    EXPECT_EQ((std::vector<Ref>{{"IDM_1", "1"}, {"IDM_2", "2"}, {"IDM_3", "3"}}), References(Root));

    std::vector<xml::TXMLNode> Modules;
    const xml::TXMLNode List = Process(Root).FindChild("ModuleList");
    for (xml::TXMLNode M = List.FindChild("ModuleItem"); M; M = M.NextSibling())
        Modules.push_back(M);
    ASSERT_EQ(3u, Modules.size());
    struct Expected {
        const char* Id;
        const char* Ident;
        int In;
        int Out;
    };
    // Input length 3 is bytes 10 to 12 for the first channel and pins 5 to 7 for the DIn channel.
    // The DOut channel declares only an Output of length 1, byte 20.
    const Expected Want[] = {
        {"IDM_1", "0x00000001", 3, -1}, {"IDM_2", "0x00000002", 3, -1}, {"IDM_3", "0x00000003", -1, 1}};
    for (size_t K = 0; K < Modules.size(); ++K) {
        EXPECT_EQ(QLatin1String(Want[K].Id), *Modules[K].Attribute("ID"));
        EXPECT_EQ(QLatin1String(Want[K].Ident), *Modules[K].Attribute("ModuleIdentNumber"));
        EXPECT_EQ(Want[K].In, Declared_Length(Modules[K], "Input")) << K;
        EXPECT_EQ(Want[K].Out, Declared_Length(Modules[K], "Output")) << K;
    }
    // The two data lines as written, blanks included.
    QStringList Trimmed;
    // The lines are compared trimmed because the Input line keeps blanks around its DataItem and
    // the Output line has none.
    for (const QByteArray& Line : Lines)
        Trimmed << QString::fromUtf8(Line.trimmed());
    EXPECT_TRUE(Trimmed.contains(
        QStringLiteral("<Input> <DataItem DataType=\"OctetString\" Length=\"3\" TextId=\"IDT_Input_1\"/> </Input>")));
    EXPECT_TRUE(Trimmed.contains(
        QStringLiteral("<Output><DataItem DataType=\"OctetString\" Length=\"1\" TextId=\"IDT_Output_1\"/></Output>")));

    // Three texts per module lie between IDT_NAME_PS2 and IDT_Input_1, in module order.
    const QStringList Ids = Text_Ids(Root);
    const qsizetype From = Ids.indexOf(QStringLiteral("IDT_NAME_PS2"));
    const qsizetype To = Ids.indexOf(QStringLiteral("IDT_Input_1"));
    ASSERT_GE(From, 0);
    EXPECT_EQ(QStringList({"IDT_NAME_M1", "IDT_INFO_M1", "IDT_NAME_M1_IDT_REF_channel", "IDT_NAME_M2", "IDT_INFO_M2",
                           "IDT_NAME_M2_IDT_REF_channel", "IDT_NAME_M3", "IDT_INFO_M3", "IDT_NAME_M3_IDT_REF_channel"}),
              Ids.mid(From + 1, To - From - 1));

    // The records: bytes 10 to 12, 5 to 7, and byte 20 of the output data.
    EXPECT_EQ(10, Dev_IOLink[0].Min_ByteIn);
    // Max_ByteIn is one past the last byte: 13 - 10 gives the declared length of 3.
    EXPECT_EQ(13, Dev_IOLink[0].Max_ByteIn);
    EXPECT_EQ(5, Dev_IOLink[1].Min_ByteIn);
    EXPECT_EQ(20, Dev_IOLink[2].Min_ByteOut);
    // The disabled channel still has a record, with Enable false.
    EXPECT_FALSE(Dev_IOLink[3].Enable);
}

TEST_F(ProfinetXMLTest, WithoutConfigurationTheListsAreEmpty)
{
    const QString File = Out(QStringLiteral("device.xml"));
    // No configuration is written first, so the writer runs on an empty channel setup.
    Write_GSDML(File);
    xml::TXMLDocument Written;
    Written.LoadFromFile(File);
    const xml::TXMLNode Root = Written.DocumentElement();
    EXPECT_TRUE(References(Root).empty());
    const xml::TXMLNode List = Process(Root).FindChild("ModuleList");
    // ModuleList holds only its comment and no ModuleItem.
    EXPECT_EQ(1, List.ChildCount()); // its comment
    EXPECT_FALSE(List.FindChild("ModuleItem"));
    const QStringList Ids = Text_Ids(Root);
    // With no modules, IDT_Input_1 directly follows IDT_NAME_PS2.
    EXPECT_EQ(Ids.indexOf(QStringLiteral("IDT_NAME_PS2")) + 1, Ids.indexOf(QStringLiteral("IDT_Input_1")));
    // Dev_IOLink still has GSDML_Channels records.
    ASSERT_EQ(size_t(GSDML_Channels), Dev_IOLink.size());
}

TEST_F(ProfinetXMLTest, ANinthChannelGetsNoModule)
{
    QByteArray Channels;
    // Nine enabled DIn channels, with pin 4 at positions 0 to 8.
    for (int K = 0; K < 9; ++K)
        Channels += "<Channel><IODD_File Pin4Mode=\"DIn\" Pin4Pos=\"" + QByteArray::number(K) + "\"/></Channel>";
    const xml::TXMLNode Root = Write(Channels);
    const std::vector<std::pair<String, String>> Refs = References(Root);
    // Only eight get a module, and the last one is IDM_8.
    ASSERT_EQ(8u, Refs.size());
    EXPECT_EQ(QStringLiteral("IDM_8"), Refs.back().first);
}

// One channel each: what its record holds.
TEST_F(ProfinetXMLTest, ChannelRecordsFollowModesPinsAndItems)
{
    // Num and Min are compared only where In or Out is set. Num counts bytes from Min: 9 bits from
    // 20 and pin 2 at 30 span bytes 20 to 30, which is 11.
    struct Case {
        const char* Name;
        QByteArray Channel;
        bool Enable;
        bool In;
        Int64 Num_In, Min_In;
        bool Out;
        Int64 Num_Out, Min_Out;
    };
    // A record is disabled when its description file is missing, when FileName is a path, when the
    // mode is written in another letter case, or when there is no IODD_File. IO-Link with a found
    // file is enabled even with no data.
    const Case Cases[] = {
        {"description file missing",
         "<Channel><IODD_File FileName=\"Gone.xml\" Pin4Mode=\"IO-Link\"/><ProcessData><ProcessDataIn>"
         "<PD_Record BitLength=\"8\" Position=\"1\"/></ProcessDataIn></ProcessData></Channel>",
         false, false, 0, 0, false, 0, 0},
        {"description named by a path",
         "<Channel><IODD_File FileName=\"../Demo/IODD/SENSOR.xml\" Pin4Mode=\"IO-Link\"/></Channel>", false, false, 0,
         0, false, 0, 0},
        {"mode in other letter case", "<Channel><IODD_File Pin4Mode=\"din\" Pin4Pos=\"3\"/></Channel>", false, false,
         0, 0, false, 0, 0},
        {"no IODD_File element", "<Channel><ProcessData/></Channel>", false, false, 0, 0, false, 0, 0},
        {"events only, without positions",
         "<Channel><IODD_File FileName=\"Sensor.xml\" Pin4Mode=\"IO-Link\"/>"
         "<Events><Event Enable=\"True\"/><Event Enable=\"True\" Position=\"x\"/></Events></Channel>",
         true, false, 0, 0, false, 0, 0},
        {"event input and an out item without a numeric position",
         "<Channel><IODD_File FileName=\"Sensor.xml\" Pin4Mode=\"IO-Link\"/><ProcessData><ProcessDataOut>"
         "<PD_Record BitLength=\"24\" Position=\"x\"/></ProcessDataOut></ProcessData>"
         "<Events><Event Enable=\"True\" Position=\"40\"/><Event Enable=\"False\" Position=\"90\"/></Events></Channel>",
         true, true, 1, 40, true, 3, 0},
        {"pin 2 and items together",
         "<Channel><IODD_File FileName=\"Sensor.xml\" Pin4Mode=\"IO-Link\" ReadPin2=\"Y\" Pin2Pos=\"30\"/>"
         "<ProcessData><ProcessDataIn><PD_Record BitLength=\"9\" Position=\"20\"/></ProcessDataIn>"
         "<ProcessDataOut/></ProcessData></Channel>",
         true, true, 11, 20, false, 0, 0},
        {"far positions do not overflow",
         "<Channel><IODD_File FileName=\"Sensor.xml\" Pin4Mode=\"IO-Link\"/><ProcessData><ProcessDataIn>"
         "<PD_Record BitLength=\"2147483647\" Position=\"2147483647\"/><PD_Record Position=\"-2147483648\"/>"
         "</ProcessDataIn></ProcessData></Channel>",
         true, true, 2147483647LL + 268435456LL + 2147483648LL, -2147483648LL, false, 0, 0},
        {"DIn without Pin4Pos", "<Channel><IODD_File Pin4Mode=\"DIn\"/></Channel>", true, false, 0, 0, false, 0, 0},
        {"DIn with an unreadable pin 2",
         "<Channel><IODD_File Pin4Mode=\"DIn\" ReadPin2=\"Y\" Pin2Pos=\"abc\" Pin4Pos=\"3\"/></Channel>", true, true, 1,
         3, false, 0, 0},
        {"DOut without Pin4Pos", "<Channel><IODD_File Pin4Mode=\"DOut\" Pin4Pos=\"\"/></Channel>", true, false, 0, 0,
         false, 0, 0},
        {"DOut with pin 2",
         "<Channel><IODD_File Pin4Mode=\"DOut\" ReadPin2=\"Y\" Pin2Pos=\"8\" Pin4Pos=\"9\"/></Channel>",
         true, true, 1, 8, true, 1, 9},
    };
    // In the overflow case the input spans from -2147483648 to 2147483647, plus the 268435456
    // bytes that 2147483647 bits need. That sum is past the 32-bit range.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const xml::TXMLNode Root = Write(C.Channel);
        const TDev_IOLink& D = Dev_IOLink[0];
        // An enabled event adds one input byte at 40, and the disabled event at 90 adds nothing.
        // The out item with position "x" still gives its 24 bits as 3 bytes from 0.
        EXPECT_EQ(C.Enable, D.Enable);
        EXPECT_EQ(C.In, D.En_ByteIn);
        EXPECT_EQ(C.Out, D.En_ByteOut);
        if (C.In) {
            EXPECT_EQ(C.Num_In, D.Num_ByteIn);
            EXPECT_EQ(C.Min_In, D.Min_ByteIn);
        }
        if (C.Out) {
            EXPECT_EQ(C.Num_Out, D.Num_ByteOut);
            EXPECT_EQ(C.Min_Out, D.Min_ByteOut);
        }
        // No direction is ever declared with a length below one.
        EXPECT_EQ(!Bytes.contains("Length=\"-") && !Bytes.contains("Length=\"0\""), true);
        // An enabled channel gets exactly one module reference, and a disabled one none.
        EXPECT_EQ(C.Enable ? 1u : 0u, References(Root).size());
    }
}

// A configuration that is no XML stops the writer before anything is written.
TEST_F(ProfinetXMLTest, AnUnreadableConfigurationWritesNothing)
{
    const QString File = Out(QStringLiteral("device.xml"));
    // The old content shows whether the output was touched.
    WriteBytes(File, "old");
    WriteBytes(File_IOLink_SetAccess, "<IO-Link><IO-Link_Channels>");
    // The configuration's root and channel elements are never closed, so loading it throws
    // EXMLError.
    EXPECT_THROW(Write_GSDML(File), EXMLError);
    EXPECT_EQ("old", ReadBytes(File));
}

// Only a configuration that is not there means "no port set": an empty
// file, a folder or a broken link in its place stops the writer as well.
TEST_F(ProfinetXMLTest, ADamagedConfigurationInPlaceOfTheFileWritesNothing)
{
    const QString File = Out(QStringLiteral("device.xml"));
    const std::vector<std::pair<const char*, std::function<void()>>> Damages = {
        {"empty file", [] { WriteBytes(File_IOLink_SetAccess, ""); }},
        {"folder", [] { ASSERT_TRUE(QDir().mkpath(File_IOLink_SetAccess)); }},
        {"broken link",
         [] { ASSERT_TRUE(QFile::link(File_IOLink_SetAccess + QStringLiteral(".gone"), File_IOLink_SetAccess)); }},
    };
    for (const auto& [Name, Damage] : Damages) {
        SCOPED_TRACE(Name);
        WriteBytes(File, "old");
        QFile::remove(File_IOLink_SetAccess);
        // Both a file and a folder at the path are cleared before each damage, because the folder
        // case leaves a folder behind.
        QDir(File_IOLink_SetAccess).removeRecursively();
        Damage();
        // Any exception is accepted, since each damage fails in its own way.
        EXPECT_ANY_THROW(Write_GSDML(File));
        EXPECT_EQ("old", ReadBytes(File));
    }
    QDir(File_IOLink_SetAccess).removeRecursively();
}

} // namespace profinet_xmltest
