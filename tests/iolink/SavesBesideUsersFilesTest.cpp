// Every save of the program, run as cfgtool runs it, beside files and
// folders of the user's whose names look like the program's temporary
// files: "NAME.~old", "NAME.~1", "NAME.~Backup", "NAME.~backup", a hard
// link "NAME.~hl", a folder "bin.~old" with files in it, and
// "notes.txt.staged" in the configuration's "IODD" folder. Each stays as
// it was, through the save and the load after it. Two image builds, and
// two inserts, on one configuration at once take turns on its lock.
// Suites: SavesBesideUsersFiles; TwoImageBuildsAtOnce; TwoInsertsAtOnce.
#include "ToolRun.h"

#include "platform/XmlDoc.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace saves_beside_users_files_test {

using namespace toolrun;

namespace {

// "copy FILE" of a grid script: the selection's text into a file.
constexpr const char* GridCopy = "grid-copy";

TSave SaveOrCopy(const char* Name)
{
    if (QByteArrayView(Name) != GridCopy)
        return SaveOf(Name);
    return {GridCopy,
            {QStringLiteral("grid-run"), QStringLiteral("%W/grid/copy.script")},
            {{QStringLiteral("grid/out.copy")}},
            {QStringLiteral("grid")}};
}

std::vector<const char*> AllSaveNames()
{
    std::vector<const char*> Names(std::begin(SaveNames), std::end(SaveNames));
    for (const char* Table : TableSaveNames())
        Names.push_back(Table);
    Names.insert(Names.end(), std::begin(ExportSaveNames), std::end(ExportSaveNames));
    Names.insert(Names.end(), std::begin(OfficeExportSaveNames), std::end(OfficeExportSaveNames));
    Names.push_back(GridCopy);
    return Names;
}

// The user's files put beside the files Save replaces in Work, with their
// bytes.
std::map<QString, QByteArray> PutUsersFiles(const QString& Work, const TSave& Save)
{
    std::map<QString, QByteArray> Put;
    const auto Write = [&](const QString& Path, const QByteArray& Bytes) {
        WriteAll(Path, Bytes);
        Put[Path] = Bytes;
    };
    QStringList Targets;
    for (const QStringList& Group : Save.Groups)
        Targets << Group;
    for (const QString& Target : Targets) {
        const QString Path = Work + u'/' + Target;
        for (const char* Suffix : {".~old", ".~1", ".~Backup", ".~backup"})
            Write(Path + QLatin1String(Suffix), "the user's " + Target.toUtf8() + Suffix);
        EXPECT_EQ(::link(QFile::encodeName(Path + QStringLiteral(".~old")).constData(),
                         QFile::encodeName(Path + QStringLiteral(".~hl")).constData()),
                  0);
        Put[Path + QStringLiteral(".~hl")] = Put[Path + QStringLiteral(".~old")];
    }
    // Beside the images' folder: a folder named as its stage was, holding
    // what a stage holds, and files.
    Write(Work + QStringLiteral("/project/bin.~old/bank1.bin"), "the user's old image");
    Write(Work + QStringLiteral("/project/bin.~old/notes.txt"), "the user's notes");
    Write(Work + QStringLiteral("/project/bin.~1"), "the user's");
    Write(Work + QStringLiteral("/project/bin.~Backup"), "the user's");
    Write(Work + QStringLiteral("/project/IODD/notes.txt.staged"), "the user's staged notes");
    return Put;
}

class SavesBesideUsersFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(SavesBesideUsersFiles, KeepEveryFileOfTheUsersBesideThem)
{
    const TSave Save = SaveOrCopy(GetParam());
    QTemporaryDir Root;
    const QString Work = Root.path();
    MakeTemplate(Work);
    WriteAll(Work + QStringLiteral("/grid/copy.script"),
             "new 2 2 0 0\ncell 0 0 a\ncell 1 1 b\nselectrange 0 0 1 1\ncopy " + Work.toUtf8() + "/grid/out.copy\n");
    if (!Save.Setup.isEmpty())
        ASSERT_EQ(RunTool({}, ArgsIn(Save.Setup, Work)), 0) << Save.Setup.join(u' ').toStdString();
    const std::map<QString, QByteArray> Put = PutUsersFiles(Work, Save);

    ASSERT_EQ(RunTool({}, Save.ArgsIn(Work)), 0) << Save.Args.join(u' ').toStdString();
    if (!Save.Reader.isEmpty())
        ASSERT_EQ(RunTool({}, ArgsIn(Save.Reader, Work)), 0);
    for (const auto& [Path, Bytes] : Put)
        EXPECT_EQ(ReadAll(Path), Bytes) << Path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EverySave, SavesBesideUsersFiles, ::testing::ValuesIn(AllSaveNames()), SaveTestName);

// Two cfgtool runs started together: each one's exit code and output.
struct TTogether {
    int Code[2];
    QByteArray Output[2];
};

TTogether RunTogether(const QStringList& First, const QStringList& Second)
{
    QProcess Runs[2];
    const QStringList* Args[2] = {&First, &Second};
    for (int I = 0; I < 2; ++I) {
        Runs[I].setProcessEnvironment(ToolEnvironment());
        Runs[I].setProcessChannelMode(QProcess::MergedChannels);
        Runs[I].start(QStringLiteral(CFG_CFGTOOL), *Args[I]);
    }
    TTogether Result{};
    for (int I = 0; I < 2; ++I) {
        const bool Ended = Runs[I].waitForFinished(120000);
        Result.Output[I] = Runs[I].readAll();
        Result.Code[I] = !Ended || Runs[I].exitStatus() != QProcess::NormalExit ? -1 : Runs[I].exitCode();
    }
    ExpectNoSanitizerReport(First + QStringList{QStringLiteral("and")} + Second);
    return Result;
}

// Whether a run was told that another copy holds the configuration, as the
// program tells it (text 208).
bool Told(int Code, const QByteArray& Output)
{
    return Code == 1 && Output.contains("is open in another copy of the program") && Output.contains("error: ");
}

// Two image builds of one configuration started together, Rounds times:
// they take turns on its lock, the one that finds it held told so, also
// where a FIFO is under the lock file's name (Fifo: before a first build
// alone and before each round, since a take puts it out of the way for a
// lock file; before, the configuration then had no lock and both built,
// one after the other on the lock of the folder "bin" lies in). The images
// are those one build writes, the user's file in "bin" stays and nothing
// else is left.
void BuildTwiceAtOnce(bool Fifo, int Rounds)
{
    QTemporaryDir Root;
    const QString Work = Root.path();
    MakeTemplate(Work);
    const QString Project = Work + QStringLiteral("/project");
    const QStringList Args = ArgsIn(SaveOf("compile-bin").Args, Work);
    const QString Lock = Project + QStringLiteral("/.configuration.lock");
    if (Fifo)
        ASSERT_EQ(::mkfifo(QFile::encodeName(Lock).constData(), 0600), 0);
    ASSERT_EQ(RunTool({}, Args), 0);
    EXPECT_FALSE(QFileInfo::exists(Lock));
    const QByteArray Bank1 = ReadAll(Project + QStringLiteral("/bin/bank1.bin"));
    const QByteArray Bank2 = ReadAll(Project + QStringLiteral("/bin/bank2.bin"));
    WriteAll(Project + QStringLiteral("/bin/notes.txt"), "the user's notes");
    const QStringList ProjectEntries = QDir(Project).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (int Round = 1; Round <= Rounds; ++Round) {
        SCOPED_TRACE(Round);
        if (Fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(Lock).constData(), 0600), 0);
        const TTogether Builds = RunTogether(Args, Args);
        for (int I = 0; I < 2; ++I)
            EXPECT_TRUE(Builds.Code[I] == 0 || Told(Builds.Code[I], Builds.Output[I])) << Builds.Output[I].toStdString();
        EXPECT_TRUE(Builds.Code[0] == 0 || Builds.Code[1] == 0);
        EXPECT_EQ(ReadAll(Project + QStringLiteral("/bin/bank1.bin")), Bank1);
        EXPECT_EQ(ReadAll(Project + QStringLiteral("/bin/bank2.bin")), Bank2);
        EXPECT_EQ(ReadAll(Project + QStringLiteral("/bin/notes.txt")), QByteArray("the user's notes"));
        EXPECT_EQ(QDir(Project + QStringLiteral("/bin")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"), QStringLiteral("notes.txt")}));
        EXPECT_EQ(QDir(Project).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                  ProjectEntries);
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(TwoImageBuildsAtOnce, TakeTurnsOnTheConfigurationsLockAndLeaveNothingBehind)
{
    BuildTwiceAtOnce(false, 20);
}

TEST(TwoImageBuildsAtOnce, AFifoOfTheLockFilesNameIsPutAsideAndTheBuildsTakeTurns)
{
    BuildTwiceAtOnce(true, 20);
}

// The port each description of the configuration file is inserted in, by
// its position among the channels ("" for a port without one).
QStringList PortDescriptions(const QString& File)
{
    QStringList Names;
    xml::TXMLDocument Doc;
    Doc.LoadFromFile(File);
    const xml::TXMLNode List = Doc.DocumentElement().FindChild(QStringLiteral("IO-Link_Channels"));
    for (xml::TXMLNode Node = List ? List.FirstChild() : xml::TXMLNode(); Node; Node = Node.NextSibling()) {
        if (Node.NodeType() != xml::TNodeType::ntElement || Node.NodeName() != u"Channel")
            continue;
        const xml::TXMLNode Description = Node.FindChild(QStringLiteral("IODD_File"));
        Names << (Description ? Description.Attribute("FileName").value_or(String()) : String());
    }
    return Names;
}

// Two descriptions inserted into one configuration at once, each into a
// port of its own, 50 times: the one that finds the configuration held is
// told so and changes nothing, the other inserts; where both completed (one
// after the other), both are inserted. No staged copy nor temporary file
// is left, and every description the file names is in place. Before, the load of the
// one removed the copy the other had staged as a leftover, or its save
// took back the other's insert.
TEST(TwoInsertsAtOnce, TakeTurnsOnTheConfigurationsLockAndLoseNothing)
{
    QTemporaryDir Root;
    const QString Work = Root.path();
    MakeTemplate(Work);
    const QString Project = Work + QStringLiteral("/project");
    const QString Pristine = Work + QStringLiteral("/pristine");
    CopyTree(Project, Pristine);
    const QStringList Entries = QDir(Pristine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString Sensor = QStringLiteral("Fixture-Sensor-IODD1.1.xml");
    const QString Switch = QStringLiteral("Fixture-Switch-IODD1.1.xml");
    const QStringList Inserts[2] = {
        ArgsIn({QStringLiteral("iolink-insert"), QStringLiteral("%W/project"), QStringLiteral("2"), Switch,
                QStringLiteral("--exe"), QStringLiteral("%W/program")},
               Work),
        ArgsIn({QStringLiteral("iolink-insert"), QStringLiteral("%W/project"), QStringLiteral("1"),
                testpaths::Fixture(QStringLiteral("iolink/catalog/")) + Sensor, QStringLiteral("--exe"),
                QStringLiteral("%W/program")},
               Work)};
    const int Port[2] = {1, 0};
    const QString Inserted[2] = {Switch, Sensor};
    int Both = 0;
    for (int Round = 1; Round <= 50; ++Round) {
        SCOPED_TRACE(Round);
        QDir(Project).removeRecursively();
        CopyTree(Pristine, Project);
        const TTogether Runs = RunTogether(Inserts[0], Inserts[1]);
        const QStringList Ports = PortDescriptions(Project + QStringLiteral("/IOLink_SetAccess.xml"));
        for (int I = 0; I < 2; ++I) {
            EXPECT_TRUE(Runs.Code[I] == 0 || Told(Runs.Code[I], Runs.Output[I])) << Runs.Output[I].toStdString();
            if (Runs.Code[I] == 0)
                EXPECT_EQ(Ports.value(Port[I]), Inserted[I]) << Ports.join(u' ').toStdString();
        }
        EXPECT_TRUE(Runs.Code[0] == 0 || Runs.Code[1] == 0);
        Both += Runs.Code[0] == 0 && Runs.Code[1] == 0;
        EXPECT_EQ(QDir(Project).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), Entries);
        const QStringList Described =
            QDir(Project + QStringLiteral("/IODD")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& Entry : Described)
            EXPECT_TRUE(!Entry.contains(QStringLiteral(".staged")) && !Entry.contains(QStringLiteral(".~tmp-")))
                << Entry.toStdString();
        for (const QString& Name : Ports)
            EXPECT_TRUE(Name.isEmpty() || Described.contains(Name)) << Name.toStdString();
        if (::testing::Test::HasFailure())
            break;
    }
    RecordProperty("both_completed", Both);
}

} // namespace

} // namespace saves_beside_users_files_test
