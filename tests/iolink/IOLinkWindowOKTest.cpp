// OK of the IO-Link Set Access window: the check's messages as boxes of
// their kind, nothing written on a failure, the file written on a pass.
#include "iolink/IOLinkWindowTestSupport.h"

#include "platform/XmlDoc.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace iolink_window_oktest {

using namespace setaccess_test;
using F = TFIO_Link_Set_Access;

namespace {

const QByteArray EnabledModeVariable(const QByteArray& Position)
{
    return "<Variables><Variable Enable=\"True\" Index=\"64\" SubIndex=\"\" Value=\"5\" Position=\"" + Position
           + "\"/></Variables>";
}

} // namespace

TEST_F(IOLinkWindowTest, FailingCheckShowsItsErrorAndKeepsTheWindowAndTheFile)
{
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-4A"));
    WriteConfig(PortXml("", "IO-Link") + EmptyPortXml);
    Show();
    const QByteArray Before = ConfigBytes();
    ASSERT_TRUE(Dialogs->Boxes.empty());

    EXPECT_FALSE(PressOK());
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
    EXPECT_EQ(TMsgDlgButtons{mbOK}, Dialogs->Boxes[0].Buttons);
    EXPECT_EQ(LangFormat(1700, {1}), Dialogs->Boxes[0].Text);
    EXPECT_EQ(Before, ConfigBytes());

    // A time-out typed as text is refused by the check, naming the port.
    CopyToProject(ValveFile);
    WriteConfig(EmptyPortXml + PortXml(ValveFile.toUtf8(), "IO-Link"));
    CancelAndShowAgain();
    TypeInto(F::colTimeOut, 2, QStringLiteral("abc"));
    Dialogs->Boxes.clear();
    const QByteArray Second = ConfigBytes();
    EXPECT_FALSE(PressOK());
    EXPECT_EQ(std::vector<String>{LangFormat(1732, {2})}, BoxTexts());
    EXPECT_EQ(Second, ConfigBytes());
}

TEST_F(IOLinkWindowTest, PositionAdviceWarnsAndThePassingCheckWritesAndCloses)
{
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-4A"));
    CopyToProject(ValveFile);
    WriteConfig(PortXml(ValveFile.toUtf8(), "IO-Link", EnabledModeVariable("100")) + EmptyPortXml);
    Show();
    ASSERT_TRUE(Dialogs->Boxes.empty());
    TypeInto(F::colTimeOut, 1, QStringLiteral("25"));

    EXPECT_TRUE(PressOK());
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtWarning, Dialogs->Boxes[0].DlgType);
    EXPECT_EQ(LangFormat(1728, {1, QStringLiteral("64"), QString()}), Dialogs->Boxes[0].Text);

    // Four ports written, the edit among them, read back the same.
    xml::TXMLDocument Doc;
    Doc.LoadFromFile(File_IOLink_SetAccess);
    const xml::TXMLNode Channels = Doc.DocumentElement().FindChild(QStringLiteral("IO-Link_Channels"));
    ASSERT_EQ(4, Channels.ChildCount());
    const xml::TXMLNode File = Channels.Child(0).FindChild(QStringLiteral("IODD_File"));
    EXPECT_EQ(ValveFile, File.Attribute("FileName").value_or("-"));
    EXPECT_EQ("25", File.Attribute("TimeOut").value_or("-"));
    W->Hide();
    Show();
    EXPECT_EQ("25", Cell(F::colTimeOut, 1));
    EXPECT_EQ(ValveFile, Cell(F::colFileName, 1));
    EXPECT_EQ("100", Ch(1).Var_List.at(0)->Position);
}

// A configuration file that cannot be read: its error when the window
// opens, the ports unconfigured, and OK never replaces the file.
TEST_F(IOLinkWindowTest, UnreadableFileIsReportedAndNeverReplaced)
{
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-2A"));
    WriteBytes(File_IOLink_SetAccess, "<IO-Link><IO-Link_Channels><Channel>");
    const QByteArray Before = ConfigBytes();
    Show();
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
    for (Integer Row = 1; Row <= 2; ++Row) {
        const std::vector<String> Unconfigured{QStringLiteral("Channel #0%1").arg(Row), "Disable", "N", "", "", "", ""};
        EXPECT_EQ(Unconfigured, PortRow(Row));
    }
    EXPECT_FALSE(PressOK());
    ASSERT_EQ(2u, Dialogs->Boxes.size());
    EXPECT_EQ(mtError, Dialogs->Boxes[1].DlgType);
    EXPECT_EQ(Before, ConfigBytes());
}

// A description that is missing, or goes while the window is open, stops OK
// for a port in IO-Link mode with an error naming the port and the file; a
// port in another mode keeps its stored settings.
TEST_F(IOLinkWindowTest, MissingDescriptionOfAnIOLinkPortStopsOK)
{
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-4A"));
    CopyToProject(ValveFile);
    CopyToProject(SwitchFile);
    WriteConfig("<Channel><IODD_File FileName=\"Gone-IODD1.1.xml\" Pin4Mode=\"DIn\" Pin4Pos=\"30\" Pin4Bit=\"0\"/>"
                "</Channel>"
                + PortXml(SwitchFile.toUtf8(), "IO-Link") + PortXml(ValveFile.toUtf8(), "IO-Link"));
    Show();
    Dialogs->Boxes.clear();
    ASSERT_TRUE(PressOK()) << BoxTexts().back().toStdString();

    // The valve's file goes after the window opened.
    W->Hide();
    Show();
    ASSERT_TRUE(QFile::remove(Path_Project + QStringLiteral("/IODD/") + ValveFile));
    const QByteArray Before = ConfigBytes();
    Dialogs->Boxes.clear();
    EXPECT_FALSE(PressOK());
    EXPECT_EQ(std::vector<String>{LangFormat(1738, {3, ValveFile})}, BoxTexts());
    EXPECT_EQ("Error in Channel #03!! The IODD file Fixture-Valve-IODD1.1.xml is missing from the configuration",
              Dialogs->Boxes.back().Text);
    EXPECT_EQ(Before, ConfigBytes());

    // Opened without it, the same.
    CancelAndShowAgain();
    Dialogs->Boxes.clear();
    EXPECT_FALSE(PressOK());
    EXPECT_EQ(std::vector<String>{LangFormat(1738, {3, ValveFile})}, BoxTexts());
    EXPECT_EQ(Before, ConfigBytes());
}

// What the program fills in from a description passes its own check: the
// published descriptions and one whose menu gives a fractional process-data
// offset, each inserted into a port in IO-Link mode, pass OK with no edit.
TEST_F(IOLinkWindowTest, InsertedDescriptionsPassOKWithNoEdit)
{
    QTemporaryDir Catalog;
    const QString Fractional = QStringLiteral("Fractional-IODD1.1.xml");
    QByteArray Valve = ReadBytes(CatalogFile(ValveFile));
    const QByteArray Offset = "offset=\"-10\"";
    ASSERT_TRUE(Valve.contains(Offset));
    WriteBytes(Catalog.filePath(Fractional), Valve.replace(Offset, "offset=\"-17.777778\""));
    QStringList Names{Fractional};
    const QDir Published(testpaths::SharedData() + QStringLiteral("/iodd"));
    if (!testpaths::SharedData().isEmpty() && Published.exists()) {
        Path_IOLink_StaDef = Published.path() + u'/';
        for (const QString& Name : Published.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            if (!Name.startsWith(QLatin1String("IODD-StandardDefinitions"))
                && QFile::copy(Published.filePath(Name), Catalog.filePath(Name)))
                Names << Name;
    }
    ASSERT_LE(Names.size(), 8);
    Path_IODD_Catalog = Catalog.path();
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-8A"));
    Show();
    for (Integer K = 0; K < Integer(Names.size()); ++K) {
        SCOPED_TRACE(Names[K].toStdString());
        const Integer Row = K + 1;
        ChooseInCatalog(Names[K]);
        ClickCell(F::colChannel, Row, true);
        ASSERT_EQ(Names[K], Cell(F::colFileName, Row));
        OpenEditor(F::colPin4Mode, Row);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ("IO-Link", Ch(Row).Pin4Mode);
    }
    // The menu's offset for record item 3, rounded.
    const auto& Items = *Ch(1).PD_List(true);
    const auto Item3 = std::find_if(Items.begin(), Items.end(), [](const auto& I) { return I->SubIndex == u"3"; });
    ASSERT_NE(Items.end(), Item3);
    EXPECT_EQ("-18", (*Item3)->offset);
    Dialogs->Boxes.clear();
    EXPECT_TRUE(PressOK()) << (Dialogs->Boxes.empty() ? std::string() : Dialogs->Boxes.back().Text.toStdString());
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

} // namespace iolink_window_oktest
