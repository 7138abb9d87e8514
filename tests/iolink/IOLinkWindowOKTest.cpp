// OK of the IO-Link Set Access window: the check's messages as boxes of
// their kind, nothing written on a failure, the file written on a pass.
// Suite: IOLinkWindowTest (with IOLinkWindowShowTest.cpp).
#include "iolink/IOLinkWindowTestSupport.h"

#include "platform/XmlDoc.h"
#include "shellcore/EnglishTexts.h"

#include <sys/stat.h>
#include <unistd.h>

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

// A configuration file that cannot be read, in each of its forms: its error
// when the window opens says what OK does, the ports show unconfigured, and
// OK asks first: No keeps the window and the file, Yes sets the file aside
// beside it (renamed as it is, never deleted) and saves the ports shown.
TEST_F(IOLinkWindowTest, UnreadableFileIsSetAsideOnlyWhenOKIsAnsweredYes)
{
    struct TCase {
        const char* Kind;
        std::function<void(const QByteArray& Path)> Make;
    };
    const QString Outside = Dir.path() + QStringLiteral("/outside.xml");
    WriteBytes(Outside, "<IO-Link><IO-Link_Channels><Channel>");
    const TCase Cases[] = {
        {"empty", [](const QByteArray& P) { WriteBytes(QString::fromUtf8(P), QByteArray()); }},
        {"damaged", [](const QByteArray& P) { WriteBytes(QString::fromUtf8(P), "<IO-Link><IO-Link_Channels><Channel>"); }},
        {"folder", [](const QByteArray& P) { ASSERT_EQ(0, ::mkdir(P.constData(), 0755)); }},
        {"fifo", [](const QByteArray& P) { ASSERT_EQ(0, ::mkfifo(P.constData(), 0644)); }},
        {"link to a device", [](const QByteArray& P) { ASSERT_EQ(0, ::symlink("/dev/null", P.constData())); }},
        {"link out of the configuration",
         [&Outside](const QByteArray& P) { ASSERT_EQ(0, ::symlink(QFile::encodeName(Outside).constData(), P.constData())); }},
        {"dangling link", [](const QByteArray& P) { ASSERT_EQ(0, ::symlink("gone.xml", P.constData())); }},
    };
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-2A"));
    const QByteArray File = QFile::encodeName(File_IOLink_SetAccess);
    const QString Aside = Path_Project + QStringLiteral("/IOLink_SetAccess.unreadable.xml");
    // What lies at a path: its kind and what it holds, a link not followed.
    const auto Entry = [](const QString& Path) {
        const QByteArray Native = QFile::encodeName(Path);
        struct stat St {};
        if (::lstat(Native.constData(), &St) != 0)
            return QByteArray("nothing");
        if (S_ISLNK(St.st_mode))
            return "link to " + QFile::symLinkTarget(Path).toUtf8();
        if (S_ISDIR(St.st_mode))
            return QByteArray("folder");
        if (S_ISFIFO(St.st_mode))
            return QByteArray("fifo");
        return "file " + ReadBytes(Path);
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Kind);
        W->Hide();
        for (const QString& Path : {File_IOLink_SetAccess, Aside})
            if (::unlink(QFile::encodeName(Path).constData()) != 0)
                ::rmdir(QFile::encodeName(Path).constData());
        C.Make(File);
        const QByteArray Before = Entry(File_IOLink_SetAccess);
        Dialogs->Boxes.clear();
        Show();
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
        EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(File_IOLink_SetAccess)) << Dialogs->Boxes[0].Text.toStdString();
        EXPECT_TRUE(Dialogs->Boxes[0].Text.endsWith(u'\n' + Lang.Strings(1755))) << Dialogs->Boxes[0].Text.toStdString();
        for (Integer Row = 1; Row <= 2; ++Row) {
            const std::vector<String> Unconfigured{QStringLiteral("Channel #0%1").arg(Row), "Disable", "N", "", "", "", ""};
            EXPECT_EQ(Unconfigured, PortRow(Row));
        }

        EXPECT_FALSE(ClickOK({mrNo}));
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
        EXPECT_EQ(mbYesNo, Dialogs->Boxes[0].Buttons);
        EXPECT_EQ(W->Core.Load_Error() + QStringLiteral("\n\n") + LangFormat(1756, {Aside}), Dialogs->Boxes[0].Text);
        EXPECT_EQ(Before, Entry(File_IOLink_SetAccess));
        EXPECT_EQ("nothing", Entry(Aside));

        // What the user set since is what is saved.
        TypeInto(F::colTimeOut, 2, QStringLiteral("9"));
        EXPECT_TRUE(ClickOK({mrYes}));
        EXPECT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(Before, Entry(Aside));
        const QByteArray Saved = Entry(File_IOLink_SetAccess);
        EXPECT_TRUE(Saved.startsWith("file <IO-Link><IO-Link_Channels>" + EmptyPortXml + "<Channel>")) << Saved.toStdString();
        EXPECT_TRUE(Saved.contains("TimeOut=\"9\"")) << Saved.toStdString();
    }
    EXPECT_EQ("<IO-Link><IO-Link_Channels><Channel>", ReadBytes(Outside));
}

// Ports that hold a description while their Pin 4 mode is "Disable" reach
// no device: once the check passed, OK names each and asks. No keeps the
// window and the file, Yes saves the ports as they are. A failing check
// asks nothing.
TEST_F(IOLinkWindowTest, DevicesOnDisabledPortsAreNamedAfterTheCheck)
{
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-4A"));
    CopyToProject(ValveFile);
    CopyToProject(SwitchFile);
    WriteConfig(PortXml(ValveFile.toUtf8(), "Disable") + EmptyPortXml + PortXml(SwitchFile.toUtf8(), "Disable")
                + PortXml("", "IO-Link"));
    Show();
    const QByteArray Before = ConfigBytes();

    EXPECT_FALSE(ClickOK({}));
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(LangFormat(1700, {4}), Dialogs->Boxes[0].Text);

    OpenEditor(F::colPin4Mode, 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ("Disable", Ch(4).Pin4Mode);
    EXPECT_FALSE(ClickOK({mrNo}));
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
    EXPECT_EQ(mbYesNo, Dialogs->Boxes[0].Buttons);
    EXPECT_EQ(LangFormat(1769, {QStringLiteral("Channel #01 (%1), Channel #03 (%2)").arg(ValveFile, SwitchFile)}),
              Dialogs->Boxes[0].Text);
    EXPECT_EQ(Before, ConfigBytes());

    EXPECT_TRUE(ClickOK({mrYes}));
    EXPECT_EQ(1u, Dialogs->Boxes.size());
    const QByteArray Saved = ConfigBytes();
    EXPECT_TRUE(Saved.contains("<IODD_File FileName=\"" + ValveFile.toUtf8() + "\" Pin4Mode=\"Disable\""));
    EXPECT_TRUE(Saved.contains("<IODD_File FileName=\"" + SwitchFile.toUtf8() + "\" Pin4Mode=\"Disable\""));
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
    EXPECT_EQ(std::vector<String>{EnglishFormat(1738, {3, ValveFile})}, BoxTexts());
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
