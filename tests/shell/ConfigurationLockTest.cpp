// The program beside cfgtool over every state of the configuration's lock
// file, and the main window's word where no lock can be had.
// Suites: ProgramBesideCfgtool; NoLocks.
#include "MainWindowFixture.h"

#include "common/LockFileStates.h"
#include "common/TestPaths.h"
#include "iolink/IOLinkWindowTestSupport.h"
#include "iolink/ToolRun.h"
#include "shell/UOpenConf.h"
#include "shellcore/EnglishTexts.h"
#include "shellcore/UConfiguration_Lock.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>

#include <sys/file.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace configuration_lock_test {

using namespace lockstates;

namespace {

const QString Sensor = QStringLiteral("Fixture-Sensor-IODD1.1.xml");
const QString Switch = QStringLiteral("Fixture-Switch-IODD1.1.xml");

QString Catalog(const QString& Name)
{
    return testpaths::Fixture(QStringLiteral("iolink/catalog/")) + Name;
}

// The description of each port of a configuration file, in port order.
QStringList PortDescriptions(const QString& File)
{
    QStringList Names;
    static const QRegularExpression Named(QStringLiteral("<IODD_File FileName=\"([^\"]*)\""));
    for (const QRegularExpressionMatch& M : Named.globalMatch(QString::fromUtf8(ReadBytes(File))))
        Names << M.captured(1);
    return Names;
}

// The configuration of the main window's tests: standard definitions and
// a description in the catalog of the program folder.
class LockedConfigurationTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QString Program = Dir.path();
        ASSERT_TRUE(QDir().mkpath(Program + QStringLiteral("/IOLink_StaDef")));
        ASSERT_TRUE(QDir().mkpath(Program + QStringLiteral("/IODD_Catalog")));
        ASSERT_TRUE(QFile::copy(testpaths::Fixture(QStringLiteral("iolink/stadef/IODD-StandardDefinitions1.1.xml")),
                                Program + QStringLiteral("/IOLink_StaDef/IODD-StandardDefinitions1.1.xml")));
        ASSERT_TRUE(QFile::copy(Catalog(Sensor), Program + QStringLiteral("/IODD_Catalog/") + Sensor));
        Outside = Program + QStringLiteral("/outside");
        PutOutside(Outside);
    }
    // A configuration of the gateway in PROJECTS, with State under its lock
    // file's name.
    void MakeConfiguration(const String& Name, const TLockState& State)
    {
        ASSERT_TRUE(ForceDirectories(Projects(Name)));
        WriteBytes(Projects(Name) + QStringLiteral("/ParGen.xml"),
                   "<ParGen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice></ParGen>");
        State.Put(LockOf(Name), Outside);
    }
    String LockOf(const String& Name) const
    {
        return Projects(Name) + QLatin1Char('/') + QLatin1String(C_Configuration_Lock_File);
    }
    // Opens the configuration of the open window's row Row by a click and OK.
    void OpenRow(Integer Row)
    {
        OnModal(FOpenConf, [Row] {
            const TRect R = FOpenConf->ListBox1->ItemRect(Row);
            QTest::mouseClick(FOpenConf->ListBox1->ListWidget()->viewport(), Qt::LeftButton, {},
                              QPoint(R.Left + 5, R.Top + 3));
            FOpenConf->SetModalResult(mrOk);
        });
        QTest::mouseClick(Main->Btn_Open->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
    }

    QString Outside;
};

// cfgtool's iolink-insert of Switch into port 2 of Folder: its exit code
// and what it printed.
int InsertByCfgtool(const QString& Folder, const QString& ExeDir, QByteArray& Output)
{
    QProcess P;
    P.setProcessEnvironment(toolrun::ToolEnvironment());
    P.setProcessChannelMode(QProcess::MergedChannels);
    P.start(QStringLiteral(CFG_CFGTOOL), {QStringLiteral("iolink-insert"), Folder, QStringLiteral("2"),
                                           Catalog(Switch), QStringLiteral("--exe"), ExeDir});
    const bool Ended = P.waitForFinished(60000);
    Output = P.readAll();
    toolrun::ExpectNoSanitizerReport({QStringLiteral("cfgtool iolink-insert")});
    return Ended && P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
}

} // namespace

using ProgramBesideCfgtool = LockedConfigurationTest;

// Over every state of the lock file's name, the program opens the
// configuration through the open window (no box; the name then a plain
// file of one name naming this copy, or a folder with a file in it locked
// as it is) and inserts a description into port 1 through its IO-Link
// window; while that window is open, cfgtool inserts into port 2: it is
// told this copy holds the configuration (text 208, exit 1), and the
// window's OK saves the program's insert alone. Before, all but the first
// four states opened unlocked: cfgtool's insert ended with exit 0 and the
// window's OK took it back.
TEST_F(ProgramBesideCfgtool, OverEveryStateTheOtherIsToldAndNothingIsLost)
{
    const std::vector<TLockState>& States = LockStates();
    for (std::size_t I = 0; I < States.size(); ++I)
        MakeConfiguration(QStringLiteral("State%1").arg(I, 2, 10, QLatin1Char('0')), States[I]);
    Start();
    Main->Show();
    for (std::size_t I = 0; I < States.size(); ++I) {
        const TLockState& State = States[I];
        SCOPED_TRACE(State.Name);
        const String Name = QStringLiteral("State%1").arg(I, 2, 10, QLatin1Char('0'));
        Dialogs->Boxes.clear();
        OpenRow(Integer(I));
        ASSERT_EQ(Name, Name_Project);
        EXPECT_TRUE(Dialogs->Boxes.empty());
        EXPECT_FALSE(Main->L_No_Lock->Visible());
        if (State.Stays)
            EXPECT_EQ(ReadBytes(KeptIn(LockOf(Name))), QByteArray("kept"));
        else
            EXPECT_TRUE(NamesProcess(LockOf(Name), QCoreApplication::applicationPid()));

        QByteArray Told;
        int Code = -2;
        OnModal(FIO_Link_Set_Access, [&] {
            iolinkwindow_test::ChooseInCatalog(Sensor);
            iolinkwindow_test::ClickCell(FIO_Link_Set_Access->ECG_IODD, TFIO_Link_Set_Access::colVendor, 1, true);
            Code = InsertByCfgtool(Path_Project, Dir.path(), Told);
            QTest::mouseClick(FIO_Link_Set_Access->Btn_OK->Handle(), Qt::LeftButton, {}, QPoint(20, 14));
        });
        QTest::mouseClick(Main->Btn_IOLink_Set_Access->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
        // Both changes are in the file, or cfgtool was told and changed
        // nothing; with the program holding the configuration, told.
        const QStringList Ports = PortDescriptions(File_IOLink_SetAccess);
        EXPECT_EQ(Ports.value(0), Sensor);
        EXPECT_EQ(Ports.value(1), Code == 0 ? Switch : QString()) << "cfgtool's exit code " << Code;
        EXPECT_EQ(Code, 1) << Told.toStdString();
        // A folder locked as it is cannot name its holder.
        const String Unknown = QStringLiteral("?");
        const String Held =
            State.Stays ? EnglishFormat(Configuration_Held_Text, {Name, Unknown, Unknown, Unknown})
                        : EnglishFormat(Configuration_Held_Text, {Name, QString::number(QCoreApplication::applicationPid()),
                                                                  QCoreApplication::applicationName(),
                                                                  QSysInfo::machineHostName()});
        EXPECT_TRUE(Told.contains(Held.toUtf8())) << Told.toStdString();
        ExpectUsersFilesKept(State, LockOf(Name), Outside);
    }
}

// Where no lock can be had (a file system without locks: flock and fcntl
// answer ENOLCK through a preloaded library; the suite runs only under it,
// as the test configurator_tests.no_locks), a configuration opens as before
// there was a lock, through the open window and at the start, and the main
// window says so right of its name (text 209) while it is open, with no box
// to answer; with no configuration open it says nothing.
using NoLocks = LockedConfigurationTest;

TEST_F(NoLocks, TheMainWindowSaysBesideTheNameThatTheConfigurationHasNoLock)
{
    QTemporaryFile Probe;
    ASSERT_TRUE(Probe.open());
    ASSERT_NE(::flock(Probe.handle(), LOCK_EX | LOCK_NB), 0) << "this process has locks: the suite runs without them";
    ASSERT_EQ(errno, ENOLCK);
    for (const char* Name : {"Alpha", "Beta"})
        MakeConfiguration(QLatin1String(Name), LockStates().front());
    Start();
    Main->Show();
    EXPECT_FALSE(Main->L_No_Lock->Visible());
    OpenRow(0);
    ASSERT_EQ(QStringLiteral("Alpha"), Name_Project);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_TRUE(Main->L_No_Lock->Visible());
    EXPECT_EQ(EnglishText(Configuration_Unlocked_Text), Main->L_No_Lock->Caption());
    // The note sits right of the configuration's frame, within the window.
    EXPECT_GE(Main->L_No_Lock->Left(), Main->Shape2->Left() + Main->Shape2->Width());
    EXPECT_LE(Main->L_No_Lock->Left() + Main->L_No_Lock->Width(), Main->ClientWidth());
    EXPECT_FALSE(Named(LockOf(QStringLiteral("Alpha"))));

    // Reopened at the start.
    Main->Close();
    Stop();
    ResetShellGlobals();
    Start();
    Main->Show();
    EXPECT_EQ(Projects(QStringLiteral("Alpha")), Path_Project);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_TRUE(Main->L_No_Lock->Visible());
}

} // namespace configuration_lock_test
