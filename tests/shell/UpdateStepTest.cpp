// The update step from the main window: the images, the update dialog with
// the real echo to the loopback address, and the start of the updater; the
// steps' saves after a backup of the configuration by hard links.
#include "iolink/UBoot.h"
#include "iolink/UIO_Link_Set_Access_Form.h"
#include "protocols/ethernet/USetAccess.h"
#include "shell/MainWindowFixture.h"
#include "shell/UParGen.h"
#include "shellcore/EnglishTexts.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <map>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty when this process may open an ICMP socket of either kind.
std::string UpdateStep_Icmp_Unavailable()
{
    for (int Type : {SOCK_DGRAM, SOCK_RAW}) {
        const int Fd = ::socket(AF_INET, Type, IPPROTO_ICMP);
        if (Fd >= 0) {
            ::close(Fd);
            return {};
        }
    }
    return "no ICMP ping socket or raw socket may be opened here; allow one with the sysctl "
           "net.ipv4.ping_group_range or CAP_NET_RAW";
}

class UpdateStepTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        MainWindowTest::TearDown();
        Last_Update_Option = 0;
        Last_Read_Back = true;
    }
    // A program file in the program folder: a shell script, executable.
    String Script(const char* Name, const QByteArray& Body)
    {
        const String File = Dir.path() + QLatin1Char('/') + QLatin1String(Name);
        WriteFile(File, "#!/bin/sh\n" + Body);
        QFile(File).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return File;
    }
    bool Exists(const char* Name) const { return QFile::exists(Dir.path() + QLatin1Char('/') + QLatin1String(Name)); }
    QByteArray Read(const String& File) const
    {
        QFile F(File);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }
    // In the update dialog: the configuration alone to 127.0.0.1, Update clicked.
    static void Update_The_Loopback_Gateway()
    {
        FBoot->E_IP1->SetText(QStringLiteral("127"));
        FBoot->E_IP2->SetText(QStringLiteral("0"));
        FBoot->E_IP3->SetText(QStringLiteral("0"));
        FBoot->E_IP4->SetText(QStringLiteral("1"));
        FBoot->CB_Update_Options->SetItemIndex(Update_Configuration);
        QTest::mouseClick(FBoot->Btn_Update->Handle(), Qt::LeftButton, {}, QPoint(20, 14));
    }
    void Open_Configuration()
    {
        ASSERT_TRUE(ForceDirectories(Projects(QStringLiteral("Alpha"))));
        Name_Project = QStringLiteral("Alpha");
        Path_Project = Projects(QStringLiteral("Alpha"));
        Main->Set_Files();
    }
};

} // namespace

// The launcher waits for the program it started and passes its parameters;
// a program that cannot be started is reported at once.
TEST_F(UpdateStepTest, LauncherWaitsForTheProgram)
{
    // The marker is written after a pause, so a launcher that did not wait
    // would come back before it exists.
    const String Waits = Script("waits.sh", "sleep 0.2\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/ended\"\n");
    EXPECT_TRUE(TFDeviravizevFirmWare::Start_Program(Waits, QStringLiteral("-a \"b c\""), 0));
    EXPECT_EQ(QByteArray("-a|b c|"), Read(Dir.path() + QStringLiteral("/ended")));

    WriteFile(Dir.path() + QStringLiteral("/plain.txt"), "not a program");
    for (const String& Program : {Dir.path() + QStringLiteral("/missing.exe"), Dir.path() + QStringLiteral("/plain.txt")})
        EXPECT_FALSE(TFDeviravizevFirmWare::Start_Program(Program, String(), 0)) << Program.toStdString();
}

// A hidden start (tipo other than 0) runs the program detached: in a
// session of its own, without a terminal, its standard streams on the null
// device; it is still waited for. A shown start keeps the caller's session.
TEST_F(UpdateStepTest, AHiddenStartRunsTheProgramDetachedWithoutStreams)
{
    const String Tells = Script("tells.sh",
                                "i=$(readlink /proc/$$/fd/0); o=$(readlink /proc/$$/fd/1); e=$(readlink /proc/$$/fd/2)\n"
                                "s=$(cut -d' ' -f6,7 /proc/$$/stat)\n"
                                "sleep 0.2\n"
                                "printf '%s\\n' \"$i\" \"$o\" \"$e\" \"$s\" \"$$\" > \"$(dirname \"$0\")/told\"\n");
    const String Told = Dir.path() + QStringLiteral("/told");
    ASSERT_TRUE(TFDeviravizevFirmWare::Start_Program(Tells, String(), 1));
    const QList<QByteArray> Hidden = Read(Told).split('\n');
    ASSERT_GE(Hidden.size(), 5) << Read(Told).toStdString();
    EXPECT_EQ(Hidden[0], "/dev/null");
    EXPECT_EQ(Hidden[1], "/dev/null");
    EXPECT_EQ(Hidden[2], "/dev/null");
    EXPECT_EQ(Hidden[3], Hidden[4] + " 0") << "a session of its own, no controlling terminal";

    QFile::remove(Told);
    ASSERT_TRUE(TFDeviravizevFirmWare::Start_Program(Tells, String(), 0));
    const QList<QByteArray> Shown = Read(Told).split('\n');
    ASSERT_GE(Shown.size(), 5);
    EXPECT_NE(Shown[3].split(' ').value(0), Shown[4]) << "the caller's session";
}

// The whole road: the images, the dialog, the real echo to 127.0.0.1, the
// job written before the updater starts, the wait for it, the address
// remembered in the settings file. The dialog stays open afterwards.
TEST_F(UpdateStepTest, UpdateReachesTheLoopbackGatewayAndRunsTheUpdater)
{
    if (const std::string Why = UpdateStep_Icmp_Unavailable(); !Why.empty())
        GTEST_SKIP() << Why;
    Start();
    Open_Configuration();
    WriteFile(File_ParGen, "<Par_Gen><EtherNetIP_IP1>10</EtherNetIP_IP1></Par_Gen>");
    Script("Ethernet_Update.exe",
           "dir=$(dirname \"$0\")\n"
           "cp \"$dir/Ethernet_Update.xml\" \"$dir/job-seen.xml\"\n"
           "sleep 0.2\n"
           ": > \"$dir/updater-ended\"\n");
    Main->Show();

    bool Waited = false;
    bool Stayed = false;
    auto Open = OnModal(FBoot, [&] {
        Update_The_Loopback_Gateway();
        Waited = Exists("updater-ended");
        Stayed = FBoot->Modal() && FBoot->ModalResult() == mrNone;
    });
    QTest::mouseClick(Main->Btn_CreateBin->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
    EXPECT_TRUE(Dialogs->Boxes.empty()) << (Dialogs->Boxes.empty() ? "" : Dialogs->Boxes[0].Text.toStdString());
    EXPECT_TRUE(*Open);
    EXPECT_TRUE(Stayed);
    EXPECT_TRUE(Waited);

    // The updater found the finished job.
    const QByteArray Job = Read(Update_Job_File());
    ASSERT_FALSE(Job.isEmpty());
    EXPECT_EQ(Job, Read(Dir.path() + QStringLiteral("/job-seen.xml")));
    EXPECT_TRUE(Job.contains("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"));
    EXPECT_TRUE(Job.contains(("<Ope_FileName>" + Path_Project + "/bin/bank2.bin</Ope_FileName>").toUtf8()));
    EXPECT_FALSE(Job.contains("Sim52303.sim"));

    EXPECT_EQ(QStringLiteral("127.0.0.1"), Last_IP_Address);
    EXPECT_EQ(Update_Configuration, Last_Update_Option);
    EXPECT_TRUE(SettingsText().contains(QStringLiteral("<ipaddress>127.0.0.1</ipaddress>")));
    QTest::qWait(0);
}

// A build that fails names its file, and the dialog does not open.
TEST_F(UpdateStepTest, FailedBuildNamesTheFileAndKeepsTheDialogClosed)
{
    Start();
    Open_Configuration();
    WriteFile(File_ParGen, "<Par_Gen><EtherNetIP_IP1>");
    bool Shown = false;
    OnModal(FBoot, [&Shown] { Shown = true; });
    Main->Show();
    QTest::mouseClick(Main->Btn_CreateBin->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
    EXPECT_FALSE(Shown);
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
    EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QStringLiteral("ParGen.xml"))) << Dialogs->Boxes[0].Text.toStdString();
    EXPECT_FALSE(FileExists(Update_Job_File()));
    QTest::qWait(0);
}

// What the user never set or saved is not sent: before the communication
// parameters are saved the step asks for them, and an IO-Link file that is
// there but cannot be read is named. No images, no dialog either way.
TEST_F(UpdateStepTest, UnsavedOrUnreadableSettingsStopTheStep)
{
    Start();
    Open_Configuration();
    Main->Show();
    const auto Press = [this] {
        Dialogs->Boxes.clear();
        bool Shown = false;
        OnModal(FBoot, [&Shown] { Shown = true; });
        QTest::mouseClick(Main->Btn_CreateBin->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
        QTest::qWait(0);
        EXPECT_FALSE(Shown);
        EXPECT_FALSE(QDir(Path_Project + QStringLiteral("/bin")).exists());
        EXPECT_EQ(1u, Dialogs->Boxes.size());
        return Dialogs->Boxes.empty() ? TMessageBoxRequest() : Dialogs->Boxes[0];
    };

    const TMessageBoxRequest NoParGen = Press();
    EXPECT_EQ(mtError, NoParGen.DlgType);
    EXPECT_TRUE(NoParGen.Text.startsWith(LangFormat(1745, {File_ParGen}))) << NoParGen.Text.toStdString();
    // The step is named as its button is.
    EXPECT_TRUE(NoParGen.Text.contains(QLatin1Char('"') + EnglishText(20) + QLatin1Char('"')))
        << NoParGen.Text.toStdString();

    WriteFile(File_ParGen, "<Par_Gen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice></Par_Gen>");
    WriteFile(File_IOLink_SetAccess, QByteArray());
    const TMessageBoxRequest Empty = Press();
    EXPECT_EQ(mtError, Empty.DlgType);
    EXPECT_TRUE(Empty.Text.contains(File_IOLink_SetAccess)) << Empty.Text.toStdString();
}

// A port in IO-Link mode whose description file is missing stops the step
// with an error naming the port and the file: no images, no dialog.
TEST_F(UpdateStepTest, MissingDescriptionOfAnIOLinkPortStopsTheStep)
{
    Start();
    Open_Configuration();
    WriteFile(File_ParGen, "<Par_Gen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice></Par_Gen>");
    WriteFile(File_IOLink_SetAccess, "<IO-Link><IO-Link_Channels><Channel><IODD_File FileName=\"\" Pin4Mode=\"Disable\"/>"
                                     "</Channel><Channel><IODD_File FileName=\"Gone-IODD1.1.xml\" Pin4Mode=\"IO-Link\"/>"
                                     "</Channel></IO-Link_Channels></IO-Link>");
    bool Shown = false;
    OnModal(FBoot, [&Shown] { Shown = true; });
    Main->Show();
    QTest::mouseClick(Main->Btn_CreateBin->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
    EXPECT_FALSE(Shown);
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
    // The box ends the message with a full stop, as it does every error's.
    EXPECT_EQ((EnglishFormat(1738, {2, "Gone-IODD1.1.xml"}) + QLatin1Char('.')).toStdString(),
              Dialogs->Boxes[0].Text.toStdString());
    EXPECT_FALSE(QDir(Path_Project + QStringLiteral("/bin")).exists());
    QTest::qWait(0);
}

// A fresh program folder has no firmware: the default "Firmware +
// Configuration" names the two missing files and starts nothing; the
// configuration alone goes on to the echo without them.
TEST_F(UpdateStepTest, AFreshProgramFolderNamesTheMissingFirmwareAndStartsNothing)
{
    Start();
    Open_Configuration();
    WriteFile(File_ParGen, "<Par_Gen><EtherNetIP_IP1>10</EtherNetIP_IP1></Par_Gen>");
    Script("Ethernet_Update.exe", ": > \"$(dirname \"$0\")/updater-ran\"\n");
    Main->Show();
    Last_Update_Option = Update_Firmware_Configuration;
    auto Open = OnModal(FBoot, [] {
        QTest::mouseClick(FBoot->Btn_Update->Handle(), Qt::LeftButton, {}, QPoint(20, 14));
    });
    QTest::mouseClick(Main->Btn_CreateBin->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
    EXPECT_TRUE(*Open) << "the dialog stays open";
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(EnglishFormat(TFBoot::Text_Update_Files_Missing,
                            {Path_Master + QStringLiteral("/Sim52303.sim, ") + Path_Master +
                             QStringLiteral("/web_files_io_link.bin")}),
              Dialogs->Boxes[0].Text);
    EXPECT_FALSE(Exists("updater-ran"));
    EXPECT_FALSE(FileExists(Update_Job_File()));

    // The images were built; the configuration alone is not held up.
    EXPECT_TRUE(Missing_Update_Files(Update_Configuration).isEmpty());
    QTest::qWait(0);
}

namespace {

// Every file of a folder and below by its path within: its bytes and names.
std::map<String, std::pair<QByteArray, nlink_t>> Files_Below(const String& Folder)
{
    std::map<String, std::pair<QByteArray, nlink_t>> Files;
    QDirIterator It(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const String Path = It.next();
        QFile F(Path);
        struct stat St {};
        if (F.open(QIODevice::ReadOnly) && ::lstat(QFile::encodeName(Path).constData(), &St) == 0)
            Files[QDir(Folder).relativeFilePath(Path)] = {F.readAll(), St.st_nlink};
    }
    return Files;
}

} // namespace

// After a backup of the configuration by hard links (cp -al, as snapshot
// tools take them), the user's saves complete: Set Communication's OK, the
// IO-Link window's OK, a table window's OK and the update (the images and
// the job, the updater run); each file saved has one name again and the
// backup keeps the bytes it was taken with.
TEST_F(UpdateStepTest, EverySaveCompletesAfterABackupByHardLinksAndTheBackupKeepsItsBytes)
{
    if (const std::string Why = UpdateStep_Icmp_Unavailable(); !Why.empty())
        GTEST_SKIP() << Why;
    Start();
    Open_Configuration();
    Script("Ethernet_Update.exe", ": > \"$(dirname \"$0\")/updater-ended\"\n");
    Main->Show();
    Main->Btn_Modbus_Set_Access->SetVisible(true);
    // Each step's window, OK clicked as soon as it shows; whether it closed.
    const auto Confirm = [this](TLbButton* Step, TShellForm* Window, std::function<void()> Edit) {
        auto Open = OnModal(Window, [Window, Edit] {
            Edit();
            QTest::mouseClick(Window->Btn_OK->Handle(), Qt::LeftButton, {}, QPoint(20, 14));
        });
        QTest::mouseClick(Step->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
        return !*Open;
    };
    const auto Update = [this] {
        auto Open = OnModal(FBoot, [] { Update_The_Loopback_Gateway(); });
        QTest::mouseClick(Main->Btn_CreateBin->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
        return *Open;
    };
    const auto SaveEverything = [&](const String& Address) {
        EXPECT_TRUE(Confirm(Main->Btn_Prm_Gen, FParGen, [Address] { FParGen->E_EtherNetIP_IP4->SetText(Address); }));
        EXPECT_TRUE(Confirm(Main->Btn_IOLink_Set_Access, FIO_Link_Set_Access, [] {}));
        EXPECT_TRUE(Confirm(Main->Btn_Modbus_Set_Access, FSetAccess, [] {}));
        EXPECT_TRUE(Update()) << "the update dialog stays open after the update";
        for (const TMessageBoxRequest& Box : Dialogs->Boxes)
            ADD_FAILURE() << Box.Text.toStdString();
    };
    SaveEverything(QStringLiteral("9"));
    const String Backup = Projects(QStringLiteral("Alpha.snapshot"));
    ASSERT_EQ(0, QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-al"), Path_Project, Backup}));
    const auto Taken = Files_Below(Backup);
    for (const char* Name : {"ParGen.xml", "IOLink_SetAccess.xml", "ModbusM_SetAccess.xml", "bin/bank1.bin",
                             "bin/bank2.bin"})
        ASSERT_EQ(2u, Taken.count(Name) ? Taken.at(Name).second : 0) << Name << ": two names after the backup";
    ASSERT_TRUE(QFile::remove(Dir.path() + QStringLiteral("/updater-ended")));

    SaveEverything(QStringLiteral("77"));
    EXPECT_TRUE(Exists("updater-ended"));
    EXPECT_TRUE(Read(File_ParGen).contains("<EtherNetIP_IP4>77<"));
    for (const auto& [Name, File] : Files_Below(Path_Project))
        EXPECT_EQ(1u, File.second) << Name.toStdString() << " shares its bytes with the backup";
    std::map<String, QByteArray> Kept, Now;
    for (const auto& [Name, File] : Taken)
        Kept[Name] = File.first;
    for (const auto& [Name, File] : Files_Below(Backup))
        Now[Name] = File.first;
    EXPECT_EQ(Kept, Now) << "the backup changed";
    EXPECT_NE(Kept.at(QStringLiteral("ParGen.xml")), Read(File_ParGen));
    QTest::qWait(0);
}
