// Every save of the program, run as cfgtool runs it, beside files and
// folders of the user's whose names look like the program's temporary
// files: "NAME.~old", "NAME.~1", "NAME.~Backup", "NAME.~backup", a hard
// link "NAME.~hl", a folder "bin.~old" with files in it, and
// "notes.txt.staged" in the configuration's "IODD" folder. Each stays as
// it was, through the save and the load after it. Two image builds on one
// configuration at once both complete.
// Suites: SavesBesideUsersFiles; TwoImageBuildsAtOnce.
#include "ToolRun.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <map>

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

// Two image builds of one configuration started together, 50 times: both
// complete, the images are those one build writes, the user's file in
// "bin" stays and nothing else is left.
TEST(TwoImageBuildsAtOnce, BothCompleteAndLeaveNothingBehind)
{
    QTemporaryDir Root;
    const QString Work = Root.path();
    MakeTemplate(Work);
    const QString Project = Work + QStringLiteral("/project");
    const QStringList Args = ArgsIn(SaveOf("compile-bin").Args, Work);
    ASSERT_EQ(RunTool({}, Args), 0);
    const QByteArray Bank1 = ReadAll(Project + QStringLiteral("/bin/bank1.bin"));
    const QByteArray Bank2 = ReadAll(Project + QStringLiteral("/bin/bank2.bin"));
    WriteAll(Project + QStringLiteral("/bin/notes.txt"), "the user's notes");
    const QStringList ProjectEntries = QDir(Project).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (int Round = 1; Round <= 50; ++Round) {
        SCOPED_TRACE(Round);
        QProcess Builds[2];
        for (QProcess& P : Builds) {
            P.setProcessEnvironment(ToolEnvironment());
            P.setProcessChannelMode(QProcess::MergedChannels);
            P.start(QStringLiteral(CFG_CFGTOOL), Args);
        }
        for (QProcess& P : Builds) {
            ASSERT_TRUE(P.waitForFinished(120000));
            EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(P.exitCode(), 0) << P.readAll().toStdString();
        }
        EXPECT_EQ(ReadAll(Project + QStringLiteral("/bin/bank1.bin")), Bank1);
        EXPECT_EQ(ReadAll(Project + QStringLiteral("/bin/bank2.bin")), Bank2);
        EXPECT_EQ(ReadAll(Project + QStringLiteral("/bin/notes.txt")), QByteArray("the user's notes"));
        EXPECT_EQ(QDir(Project + QStringLiteral("/bin")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"), QStringLiteral("notes.txt")}));
        EXPECT_EQ(QDir(Project).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), ProjectEntries);
        if (HasFailure())
            break;
    }
}

} // namespace

} // namespace saves_beside_users_files_test
