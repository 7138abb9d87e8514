// The program beside cfgtool over every state of the configuration's lock
// file and whatever is done to it after the take, every save's check of
// the lock, and the main window's word where no lock can be had.
// Suites: ProgramBesideCfgtool; ConfigurationSaves; NoLocks.
#include "LockedConfigurationFixture.h"

#include "common/RunSeed.h"
#include "common/TestPaths.h"
#include "iolink/IOLinkWindowTestSupport.h"
#include "iolink/ToolRun.h"
#include "protocols/UTable_Windows.h"
#include "protocols/tables/UTable_Form.h"
#include "shell/UOpenConf.h"
#include "shell/UParGen.h"
#include "shellcore/EnglishTexts.h"
#include "shellcore/UConfiguration_Lock.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <random>

#include <sys/file.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace configuration_lock_test {

using namespace locked_configuration;

namespace {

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

// Every save of the program (Set Communication's OK, the IO-Link window's
// OK, every table window's OK, the update step's images) checks that this
// copy still holds the configuration. Once its lock file was removed and
// another copy (cfgtool) took the lock, each is refused with text 211
// naming that copy and saying the changes were not saved and are still in
// the window: the window stays open with what was entered, and no file
// changes; the update step with text 221, its images not written and the
// update to be started again. (Before, the refusal was an open's, text 208: "it was not
// opened here ... then open it here again", which throws the entries away.) Once the other let go without saving, the next OK takes
// the lock again and saves. Once another copy saved while the lock was
// away, a save is refused with text 210 until the configuration is opened
// again. Before, every save went through and took back the other's work.
TEST_F(ProgramBesideCfgtool, EverySaveChecksThatThisCopyStillHoldsTheConfiguration)
{
    OpenAlpha();
    ASSERT_EQ(QStringLiteral("Alpha"), Name_Project);
    const String Lock = LockOf(QStringLiteral("Alpha"));
    ASSERT_TRUE(QFile::remove(Lock));
    auto Other = std::make_unique<THolder>(Path_Project, Dir.path());
    ASSERT_TRUE(Other->Holds());
    const String Held =
        EnglishFormat(Configuration_Held_Save_Text, {QStringLiteral("Alpha"), QString::number(Other->Process()),
                                                     QStringLiteral("cfgtool"), QSysInfo::machineHostName()});
    const QMap<QString, QByteArray> Before = FilesOf(Path_Project);

    struct TSaveCase {
        std::string Name;
        TCustomForm* Window;
        TLbButton* Ok;
        // What shows the window; none: it is shown as it is.
        TLbButton* Shows = nullptr;
        // What is entered before OK, and checked to be kept after it.
        std::function<void()> Enter;
        std::function<void()> ExpectKept;
    };
    std::vector<TSaveCase> Saves = {
        {"Set Communication", FParGen, FParGen->Btn_OK, Main->Btn_Prm_Gen,
         [] { FParGen->E_EtherNetIP_IP4->SetText(QStringLiteral("77")); },
         [] { EXPECT_EQ(QStringLiteral("77"), FParGen->E_EtherNetIP_IP4->Text()); }},
        {"IO-Link window", FIO_Link_Set_Access, FIO_Link_Set_Access->Btn_OK, Main->Btn_IOLink_Set_Access,
         [] {
             iolinkwindow_test::ChooseInCatalog(Sensor);
             iolinkwindow_test::ClickCell(FIO_Link_Set_Access->ECG_IODD, TFIO_Link_Set_Access::colVendor, 1, true);
         },
         [] { EXPECT_EQ(Sensor, FIO_Link_Set_Access->ECG_IODD->Cells(TFIO_Link_Set_Access::colFileName, 1)); }},
    };
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds())
        Saves.push_back({Kind.Name, Kind.Window(), Kind.Window()->Btn_OK});
    for (const TSaveCase& Save : Saves) {
        SCOPED_TRACE(Save.Name);
        Dialogs->Boxes.clear();
        const auto Open = OnModal(Save.Window, [&Save] {
            if (Save.Enter)
                Save.Enter();
            Click(Save.Ok);
            if (Save.ExpectKept)
                Save.ExpectKept();
        });
        if (Save.Shows)
            Click(Save.Shows);
        else
            Save.Window->ShowModal();
        EXPECT_TRUE(*Open) << "the window did not stay open";
        EXPECT_EQ(Held, Errors().join(u'\n'));
    }
    // The update step speaks of its images, and of starting the update again.
    Dialogs->Boxes.clear();
    Click(Main->Btn_CreateBin);
    EXPECT_EQ(EnglishFormat(Configuration_Held_Update_Text, {QStringLiteral("Alpha"), QString::number(Other->Process()),
                                                             QStringLiteral("cfgtool"), QSysInfo::machineHostName()}),
              Errors().join(u'\n'))
        << "the update step";
    EXPECT_EQ(Before, FilesOf(Path_Project));
    EXPECT_TRUE(NamesProcess(Lock, Other->Process()));

    // The other let go without saving: taken again, and saved.
    EXPECT_TRUE(Other->End().contains("still held: "));
    Other.reset();
    Dialogs->Boxes.clear();
    OnModal(FParGen, [] { Click(FParGen->Btn_OK); });
    Click(Main->Btn_Prm_Gen);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_NE(Before.value(File_ParGen), ReadBytes(File_ParGen));
    EXPECT_TRUE(NamesProcess(Lock, QCoreApplication::applicationPid()));

    // Another copy saved while the lock was away: refused until opened again.
    ASSERT_TRUE(QFile::remove(Lock));
    QByteArray Told;
    ASSERT_EQ(0, InsertByCfgtool(Path_Project, Dir.path(), Told)) << Told.toStdString();
    const QByteArray Inserted = ReadBytes(File_IOLink_SetAccess);
    const String Lost = EnglishFormat(Configuration_Lost_Text, {QStringLiteral("Alpha")});
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        Dialogs->Boxes.clear();
        const auto Open = OnModal(FIO_Link_Set_Access, [] { Click(FIO_Link_Set_Access->Btn_OK); });
        Click(Main->Btn_IOLink_Set_Access);
        EXPECT_TRUE(*Open);
        EXPECT_EQ(Lost, Errors().join(u'\n'));
    }
    EXPECT_EQ(Inserted, ReadBytes(File_IOLink_SetAccess));
    Dialogs->Boxes.clear();
    OpenRow(0);
    EXPECT_TRUE(Errors().isEmpty());
    OnModal(FIO_Link_Set_Access, [] { Click(FIO_Link_Set_Access->Btn_OK); });
    Click(Main->Btn_IOLink_Set_Access);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_EQ(PortDescriptions(File_IOLink_SetAccess).value(1), Switch);
}

// A description inserted in the IO-Link window waits staged for the save;
// once the lock file was removed, another process's load (cfgtool
// iolink-check) takes the lock for the while and settles the staged copy
// as a leftover. The window's OK then saves nothing and says the
// description must be inserted again. Before, the file was saved naming a
// description that was not there.
TEST_F(ProgramBesideCfgtool, ADescriptionSettledByAnotherLoadIsNotNamedBySave)
{
    OpenAlpha();
    ASSERT_EQ(QStringLiteral("Alpha"), Name_Project);
    Dialogs->Boxes.clear();
    const auto Open = OnModal(FIO_Link_Set_Access, [this] {
        iolinkwindow_test::ChooseInCatalog(Sensor);
        iolinkwindow_test::ClickCell(FIO_Link_Set_Access->ECG_IODD, TFIO_Link_Set_Access::colVendor, 1, true);
        ASSERT_FALSE(QDir(Path_Project + QStringLiteral("/IODD")).entryList({QStringLiteral("*.staged")}).isEmpty());
        ASSERT_TRUE(QFile::remove(LockOf(QStringLiteral("Alpha"))));
        QProcess Check;
        Check.setProcessEnvironment(toolrun::ToolEnvironment());
        Check.start(QStringLiteral(CFG_CFGTOOL), {QStringLiteral("iolink-check"), Path_Project, QStringLiteral("--exe"), Dir.path()});
        ASSERT_TRUE(Check.waitForFinished(60000));
        EXPECT_TRUE(QDir(Path_Project + QStringLiteral("/IODD")).entryList({QStringLiteral("*.staged")}).isEmpty())
            << "the load left the staged copy (the case tests nothing)";
        Click(FIO_Link_Set_Access->Btn_OK);
    });
    Click(Main->Btn_IOLink_Set_Access);
    EXPECT_TRUE(*Open);
    ASSERT_EQ(1, Errors().size()) << Errors().join(u'\n').toStdString();
    EXPECT_TRUE(Errors()[0].contains(QStringLiteral("\"") + Sensor + QStringLiteral("\" inserted here was removed meanwhile")))
        << Errors()[0].toStdString();
    EXPECT_FALSE(QFile::exists(File_IOLink_SetAccess));
}

// Two writers, the program's IO-Link window (port 1) and cfgtool's
// iolink-insert (port 2), while a third process removes the lock file,
// puts a file, a FIFO, a link or a folder in its place, or holds the
// folder's own flock up to 3 s, at random moments (seeded: CFG_TEST_SEED;
// CFG_LOCK_ROUNDS rounds, 3 by default): each writer that ended without a
// word has its change in the file, each that did not was told (text 208 or
// 210 as an open, 211 or 213 as a save) and changed nothing. Never both
// ended well with one change lost.
TEST_F(ProgramBesideCfgtool, WithTheLockFileMeddledWithNoChangeIsLostWithoutAWord)
{
    const QString Meddler = testpaths::Fixtures() + QStringLiteral("/../tools/cfgtool/lock_meddler.sh");
    const int Rounds = qEnvironmentVariableIsSet("CFG_LOCK_ROUNDS") ? qEnvironmentVariableIntValue("CFG_LOCK_ROUNDS") : 3;
    std::mt19937 Random(RunSeed("program beside cfgtool, the lock meddled with"));
    for (int Round = 0; Round < Rounds; ++Round)
        MakeConfiguration(QStringLiteral("R%1").arg(Round, 4, 10, QLatin1Char('0')), LockStates().front());
    Start();
    Main->Show();
    // What follows the configuration's name in the refusals, or that a
    // description inserted here was settled by the other's load while this
    // copy's lock was away.
    QStringList Refusals{QStringLiteral("inserted here was removed meanwhile")};
    for (const Integer Text : {Configuration_Held_Text, Configuration_Lost_Text, Configuration_Held_Save_Text,
                               Configuration_Busy_Text, Configuration_Busy_Save_Text})
        Refusals << EnglishText(Text).section(QStringLiteral("%s"), 1, 1);
    const auto Told = [&](const QString& Text) {
        return std::any_of(Refusals.begin(), Refusals.end(), [&Text](const QString& R) { return Text.contains(R); });
    };
    int Both = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
        SCOPED_TRACE(Round);
        const String Name = QStringLiteral("R%1").arg(Round, 4, 10, QLatin1Char('0'));
        OpenRow(Round);
        ASSERT_EQ(Name, Name_Project);
        Dialogs->Boxes.clear();
        QProcess Meddling;
        Meddling.setProcessChannelMode(QProcess::MergedChannels);
        Meddling.start(QStringLiteral("bash"), {Meddler, Path_Project, QString::number(Random() % 100000),
                                                 QString::number(1000 + Random() % 3000)});
        ASSERT_TRUE(Meddling.waitForStarted());
        QProcess Insert;
        Insert.setProcessEnvironment(toolrun::ToolEnvironment());
        Insert.setProcessChannelMode(QProcess::MergedChannels);
        const int Wait = int(Random() % 1500);
        OnModal(FIO_Link_Set_Access, [&] {
            iolinkwindow_test::ChooseInCatalog(Sensor);
            iolinkwindow_test::ClickCell(FIO_Link_Set_Access->ECG_IODD, TFIO_Link_Set_Access::colVendor, 1, true);
            Insert.start(QStringLiteral(CFG_CFGTOOL), {QStringLiteral("iolink-insert"), Path_Project, QStringLiteral("2"),
                                                       Catalog(Switch), QStringLiteral("--exe"), Dir.path()});
            QTest::qWait(Wait);
            Click(FIO_Link_Set_Access->Btn_OK);
        });
        Click(Main->Btn_IOLink_Set_Access);
        // Either may have ended while the window's loop ran.
        for (QProcess* P : {&Insert, &Meddling})
            ASSERT_TRUE(P->state() == QProcess::NotRunning || P->waitForFinished(60000));
        const QString Said = QString::fromUtf8(Insert.readAll());
        const int Code = Insert.exitStatus() == QProcess::NormalExit ? Insert.exitCode() : -1;
        toolrun::ExpectNoSanitizerReport({QStringLiteral("cfgtool iolink-insert")});
        const QStringList Ports = PortDescriptions(File_IOLink_SetAccess);
        const QStringList Said_Here = Errors();
        const bool ProgramSaved = Said_Here.isEmpty();
        if (ProgramSaved)
            EXPECT_EQ(Ports.value(0), Sensor) << "the program's save lost";
        else {
            EXPECT_TRUE(Said_Here.size() == 1 && Told(Said_Here[0])) << Said_Here.join(u'\n').toStdString();
            EXPECT_NE(Ports.value(0), Sensor);
        }
        if (Code == 0)
            EXPECT_EQ(Ports.value(1), Switch) << "cfgtool's insert lost";
        else {
            EXPECT_EQ(Code, 1) << Said.toStdString();
            EXPECT_TRUE(Told(Said)) << Said.toStdString();
            EXPECT_NE(Ports.value(1), Switch);
        }
        EXPECT_FALSE(Said.contains(EnglishText(Configuration_Unlocked_Text))) << Said.toStdString();
        Both += ProgramSaved && Code == 0;
        if (HasFailure()) {
            std::printf("the meddler did: %s\n", Meddling.readAll().constData());
            break;
        }
    }
    std::printf("both wrote in %d of %d rounds\n", Both, Rounds);
}

// Every write into a configuration's folder takes its fence from a
// TConfiguration_Save, had only after the check of the lock: no write in
// the program's sources passes the open configuration's folder
// (Path_Project) itself, nor writes a file of the configuration without a
// save's fence, and the images are written under one. A new save that
// skips the check fails here. (A description staged beside its target
// replaces nothing until the IO-Link save puts it in place, under one.)
TEST(ConfigurationSaves, EveryWriteIntoAConfigurationTakesItsFenceFromASave)
{
    const QString Root = testpaths::Fixtures() + QStringLiteral("/../..");
    static const QRegularExpression Write(
        QStringLiteral(R"(\b(SaveToFile|WriteFileAtomically|CopyFileAtomically|SaveToBinFile)\s*\(([^;]*)\);)"));
    static const QRegularExpression ConfigurationPath(QStringLiteral(R"(\bPath_Project\b|\bFile_\w+|FWindow\.File)"));
    int Saves = 0;
    for (const QString& Folder : {QStringLiteral("/src"), QStringLiteral("/tools")}) {
        QDirIterator It(Root + Folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (It.hasNext()) {
            const QString File = It.next();
            const QString Text = QString::fromUtf8(ReadBytes(File));
            for (const QRegularExpressionMatch& M : Write.globalMatch(Text)) {
                const QString Args = M.captured(2);
                if (!ConfigurationPath.match(Args).hasMatch())
                    continue;
                const int Line = int(Text.left(M.capturedStart()).count(QLatin1Char('\n'))) + 1;
                EXPECT_TRUE(Args.contains(QStringLiteral(".Fence()")) || Args.contains(QStringLiteral("->Fence()")))
                    << File.toStdString() << ":" << Line << ": " << M.captured(0).toStdString();
                ++Saves;
            }
        }
    }
    // Set Communication, the IO-Link window, the table windows.
    EXPECT_GE(Saves, 3);
    const QString Images = QString::fromUtf8(ReadBytes(Root + QStringLiteral("/src/iolink/USaveBincc.cpp")));
    EXPECT_TRUE(Images.contains(QStringLiteral("TConfiguration_Save Lock(Path_Project);")))
        << "the images are written without the check of the lock";
}

// Where no lock can be had (a file system without locks: flock and fcntl
// answer ENOLCK through a preloaded library; the suite runs only under it,
// as the test configurator_tests.no_locks), a configuration opens as before
// there was a lock, through the open window and at the start, and the main
// window says so right of its name (text 209) while it is open, with no box
// to answer; with no configuration open it says nothing. A language file
// made for texts that kept index 209 blank holds a blank there: the note
// is English.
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

    Main->Close();
    Stop();
    ResetShellGlobals();
    ChooseOldLanguageFile(QStringLiteral("Alpha"));
    Start();
    Main->Show();
    ASSERT_EQ(QStringLiteral("Inizio"), Lang.Strings(0));
    EXPECT_TRUE(Main->L_No_Lock->Visible());
    EXPECT_EQ(EnglishText(Configuration_Unlocked_Text), Main->L_No_Lock->Caption());
}

} // namespace configuration_lock_test
