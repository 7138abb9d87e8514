// Every save of the program, killed or failed at its write-side system
// calls (strace injects SIGKILL, ENOSPC or EIO there): a saved file is
// always its old or its new complete self as the program next reads it,
// files that change together (the two images, a description and the
// IO-Link configuration naming it) belong together, a failure is never
// reported as success, and a save after an interruption leaves no
// temporary file behind. The test suite tries the calls that
// decide (every rename and link killed, the first write and folder made
// killed or refused for room, the first sync failed); with
// CFG_FAULT_SWEEP=all (scripts/fault-sweep) it tries every fault at every
// call. The table windows' saves take one path through the save layer:
// the faults are tried in the first one's, and each other's reference run
// must take the same calls (all of them tried with CFG_FAULT_SWEEP=all).
// Each case prints the faults it reaches ("fault NAME inject=...").
// FaultInjectionInPlace tries every fault at every call of a save that
// an ordinary user makes of another user's configuration, which the save
// layer writes in place: each file is old or new whole (after a kill, once
// its owner put back what the kill left) and open to the same users.
// Suites: FaultInjection; TableSaveCalls (the other table saves);
// FaultInjectionThenSave (the save after a kill); FaultInjectionInPlace.
#include "ToolRun.h"

#include "common/FileAttributes.h"
#include "common/OtherUser.h"
#include "rtl/SysUtils.h"

#include <QDirIterator>

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include <unistd.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace fault_injection_test {

using namespace toolrun;

namespace {

// The system calls that change files.
const QString FaultCalls = QStringLiteral("openat,write,pwrite64,ftruncate,fsync,fdatasync,rename,renameat,renameat2,"
                                          "link,linkat,mkdir,mkdirat,fchmod,unlink,unlinkat");

// Why a trace must hold the calls of one thread: the invocation numbers
// read from it are those strace counts in each thread apart.
const char* const OneThread = "the traced calls come from more than one thread or process";

// The table save all the faults are tried in.
const char* SweptTable() { return TableSaveNames().front(); }

// The table saves but that one.
std::vector<const char*> OtherTableSaves()
{
    std::vector<const char*> Names = TableSaveNames();
    Names.erase(Names.begin());
    return Names;
}

struct TFault {
    QString Call;
    int Invocation;
    QString Kind;   // "signal=KILL", "error=ENOSPC", "error=EIO"
};

class FaultInjection : public TSaveTest {
protected:
    void SetUp() override { Prepare(StraceUnusable()); }

    // What a case of a suite of its own changes: how a copy of the template
    // is laid out, who saves (setpriv's arguments), how the files are read
    // back after a fault (Killed: a kill's), what else holds of them, and
    // whether every fault is tried at every call.
    virtual void Arrange(const QString&) {}
    virtual QStringList Saver() const { return {}; }
    virtual void ReadBack(const TSave& Save, const QString& Work, bool /*Killed*/)
    {
        if (!Save.Reader.isEmpty())
            RunTool({}, ArgsIn(Save.Reader, Work));
    }
    virtual void CheckFiles(const TSave&, const QString&) {}
    virtual bool EveryFault() const { return false; }

    // Runs the save in a fresh copy of the template, under the wrapper
    // given; the exit code (-1 when killed) and the copy's folder.
    int Run(const TSave& Save, const QString& Work, const QStringList& Prefix)
    {
        CopyTree(Template(), Work);
        Arrange(Work);
        return RunTool(Prefix + Saver(), Save.ArgsIn(Work));
    }

    // A call of the reference run that changes something in the work
    // folder, with its invocation number among the calls of its name,
    // whether it is on the configuration's lock file rather than the save,
    // and its line in the trace.
    struct TCall {
        QString Call;
        int Invocation;
        bool Lock;
        QString Text;
    };
    static std::vector<TCall> TouchingCalls(const QByteArrayList& Log, const QString& Work)
    {
        std::vector<TCall> Calls;
        std::map<QString, int> Count;
        static const QRegularExpression Line(QStringLiteral("^([a-z0-9_]+)\\("));
        for (const QByteArray& Raw : Log) {
            const QString Text = QString::fromUtf8(Raw);
            const QRegularExpressionMatch M = Line.match(Text);
            if (!M.hasMatch())
                continue;
            const int N = ++Count[M.captured(1)];
            // The unnamed file a save writes is made as a named one is
            // (a probe of the folder opening one for reading too is no save).
            const bool Unnamed = Text.contains(QStringLiteral("O_WRONLY")) && Text.contains(QStringLiteral("O_TMPFILE"));
            const bool Reads = M.captured(1) == u"openat" && !Text.contains(QStringLiteral("O_CREAT")) && !Unnamed;
            if (Text.contains(Work + u'/') && !Reads)
                Calls.push_back({M.captured(1), N, Text.contains(QStringLiteral("/.configuration.lock")), Text});
        }
        return Calls;
    }

    // The faults to try at the calls of the reference run: the suite's
    // first calls of a kind are the save's own, the lock file's calls
    // before them tried by the sweep; with EveryCall, every fault at every
    // call of the save.
    static std::vector<TFault> FaultsAt(const std::vector<TCall>& Calls, bool EveryCall)
    {
        const bool Swept = qEnvironmentVariable("CFG_FAULT_SWEEP") == u"all";
        const bool Sweep = Swept || EveryCall;
        std::vector<TFault> Faults;
        std::set<QString> Tried;
        for (const TCall& C : Calls) {
            const QString& Call = C.Call;
            const int N = C.Invocation;
            if (C.Lock && !Swept)
                continue;
            const bool First = !C.Lock && Tried.insert(Call).second;
            const bool Commits = Call.startsWith(u"rename") || Call.startsWith(u"link");
            const bool Writes = Call == u"write" || Call == u"pwrite64";
            const bool Makes = Writes || Call == u"openat" || Call.startsWith(u"mkdir") || Call.startsWith(u"link");
            if (Sweep || Commits || (First && Call == u"write"))
                Faults.push_back({Call, N, QStringLiteral("signal=KILL")});
            if (Makes && (Sweep || (First && (Call == u"write" || Call == u"openat"))))
                Faults.push_back({Call, N, QStringLiteral("error=ENOSPC")});
            if ((Call == u"fsync" || Call == u"ftruncate" || Commits || Writes) && (Sweep || (First && Call == u"fsync")))
                Faults.push_back({Call, N, QStringLiteral("error=EIO")});
        }
        return Faults;
    }

    // The save run to its end in Folder, traced at the calls that change
    // files: those calls; none when the run failed.
    std::vector<TCall> ReferenceCalls(const TSave& Save, const QString& Folder)
    {
        const QString Log = Folder + QStringLiteral(".log");
        const int Code = Run(Save, Folder, Strace({QStringLiteral("-o"), Log, QStringLiteral("-y"), QStringLiteral("-e"),
                                                   QStringLiteral("trace=") + FaultCalls}));
        const TStraceLog Traced = ReadStraceLog(Log);
        EXPECT_EQ(Code, 0) << "the reference run of " << Save.Name;
        EXPECT_EQ(Traced.Ids.size(), 1) << OneThread << ": " << Traced.Ids.join(' ').toStdString();
        return Code == 0 && Traced.Ids.size() == 1 ? TouchingCalls(Traced.Lines, Folder) : std::vector<TCall>();
    }

    // The calls of a table save's reference run as they are the same for
    // every table: the work folder, the file of the table (the one it
    // changed from the template), the random part of a temporary file's
    // name, the numbers of descriptors and of an unnamed file's inode
    // taken out, and of a write (pwrite64: the lock file's holder, its
    // process number among it) only the file written.
    static QStringList CallsOfATableSave(const std::vector<TCall>& Calls, const QString& Template, const QString& Work)
    {
        QStringList Changed;
        for (const QString& Table : TableFiles())
            if (ReadAll(Template + QStringLiteral("/project/") + Table) != ReadAll(Work + QStringLiteral("/project/") + Table))
                Changed << Table;
        EXPECT_EQ(Changed.size(), 1) << "the table files the save changed: " << Changed.join(u' ').toStdString();
        static const QRegularExpression Temporary(QStringLiteral("\\.~tmp-[A-Za-z0-9]+"));
        static const QRegularExpression Descriptor(QStringLiteral("\\b\\d+<"));
        static const QRegularExpression SelfDescriptor(QStringLiteral("/proc/self/fd/\\d+"));
        static const QRegularExpression Inode(QStringLiteral("/#\\d+"));
        static const QRegularExpression Write(QStringLiteral("^(p?write(?:64)?)\\((<[^>]*>).*$"));
        QStringList Lines;
        for (const TCall& C : Calls) {
            QString Line = C.Text;
            Line.replace(Work, QStringLiteral("%W"));
            if (Changed.size() == 1)
                Line.replace(Changed[0], QStringLiteral("%T"));
            Line.replace(Temporary, QStringLiteral(".~tmp-*"))
                .replace(Descriptor, QStringLiteral("<"))
                .replace(SelfDescriptor, QStringLiteral("/proc/self/fd/N"))
                .replace(Inode, QStringLiteral("/#N"))
                .replace(Write, QStringLiteral("\\1(\\2)"));
            Lines << Line;
        }
        return Lines;
    }

    // The swept table save's calls (CallsOfATableSave), kept from its case
    // in this process.
    static QStringList& SweptTableCalls()
    {
        static QStringList Calls;
        return Calls;
    }

    // Prints the faults tried in Save (or, for a table save, those that
    // its calls share with the swept one).
    static void ListFaults(const char* Save, const std::vector<TFault>& Faults)
    {
        for (const TFault& F : Faults)
            std::printf("fault %s inject=%s:%s:when=%d\n", Save, qPrintable(F.Call), qPrintable(F.Kind), F.Invocation);
        std::fflush(stdout);
    }

    void CheckSave(const TSave& Save)
    {
        QTemporaryDir Runs;
        const QString Reference = Runs.filePath(QStringLiteral("reference"));
        const std::vector<TCall> Calls = ReferenceCalls(Save, Reference);
        ASSERT_FALSE(HasFailure());
        if (QByteArrayView(Save.Name) == SweptTable())
            SweptTableCalls() = CallsOfATableSave(Calls, Template(), Reference);
        // The save run once more on its result where it appends: what the
        // next save gives after a kill that came once the file was new.
        // Any other gives its result again.
        const QString Twice = Runs.filePath(QStringLiteral("twice"));
        if (Save.Appends) {
            CopyTree(Reference, Twice);
            ASSERT_EQ(RunTool(Saver(), Save.ArgsIn(Twice)), 0);
        }
        std::vector<QByteArrayList> Old, New, Again;
        for (const QStringList& Group : Save.Groups) {
            Old.push_back(GroupState(Template(), Group));
            New.push_back(GroupState(Reference, Group));
            Again.push_back(Save.Appends ? GroupState(Twice, Group) : New.back());
            ASSERT_NE(Old.back(), New.back()) << "the save changes nothing: " << Group.join(u' ').toStdString();
        }
        if (Save.Appends)
            ASSERT_NE(Again, New) << "the second save appended nothing";
        const std::vector<TFault> Faults = FaultsAt(Calls, EveryFault());
        ASSERT_FALSE(Faults.empty());
        RecordProperty("faults", int(Faults.size()));
        ListFaults(Save.Name, Faults);
        int I = 0;
        for (const TFault& F : Faults) {
            const QString Fault = QStringLiteral("inject=%1:%2:when=%3").arg(F.Call, F.Kind).arg(F.Invocation);
            SCOPED_TRACE(Fault.toStdString());
            const QString Work = Runs.filePath(QStringLiteral("run%1").arg(++I));
            const bool Kill = F.Kind == u"signal=KILL";
            // strace injects only into calls it traces.
            const QString FaultLog = Work + QStringLiteral(".log");
            const int Code = Run(Save, Work,
                                 Kill ? KillAt(F.Call, F.Invocation, FaultLog)
                                      : Strace({QStringLiteral("-o"), FaultLog, QStringLiteral("-e"),
                                                QStringLiteral("trace=") + F.Call, QStringLiteral("-e"), Fault}));
            ASSERT_NE(Code, -2) << "the run did not end";
            ASSERT_TRUE(Kill ? Code == -1 : ReadAll(FaultLog).contains("(INJECTED)")) << "the fault was not injected";
            const TStraceLog Faulted = ReadStraceLog(FaultLog);
            ASSERT_EQ(Faulted.Ids.size(), 1) << OneThread << ": " << Faulted.Ids.join(' ').toStdString();
            ReadBack(Save, Work, Code == -1);
            CheckFiles(Save, Work);
            std::vector<bool> LeftNew;
            for (std::size_t G = 0; G < Save.Groups.size(); ++G) {
                const QByteArrayList State = GroupState(Work, Save.Groups[G]);
                LeftNew.push_back(State == New[G]);
                EXPECT_TRUE(State == Old[G] || State == New[G]) << Save.Groups[G].join(u' ').toStdString();
                if (Code == 0 && Save.Reports) {
                    EXPECT_EQ(State, New[G]) << "a failed save reported success";
                }
            }
            if (Code >= 0) {
                EXPECT_EQ(Leftovers(Work, Reference, Save.Folders), QStringList());
                QDir(Work).removeRecursively();
                continue;
            }
            // The next save completes and clears what the kill left; on a
            // file the kill left new, an append appends once more.
            EXPECT_EQ(RunTool(Saver(), Save.ArgsIn(Work)), 0);
            CheckFiles(Save, Work);
            for (std::size_t G = 0; G < Save.Groups.size(); ++G)
                EXPECT_EQ(GroupState(Work, Save.Groups[G]), LeftNew[G] ? Again[G] : New[G]);
            EXPECT_EQ(Leftovers(Work, Reference, Save.Folders), QStringList());
            QDir(Work).removeRecursively();
        }
    }

};

// A configuration of another user's, in the owner's team's group, that an
// ordinary user of no group of its files saves, allowed by an entry of each
// file's access list: a new file could not keep their group, so the save
// layer writes them in place behind a backup copy. Every fault at every
// call; after a kill, the file's owner puts back what the kill left (as
// opening the configuration does). Each file is then old or new whole and
// open to the same users: the owner, a member of the team, the saver, an
// outsider.
class FaultInjectionInPlace : public FaultInjection {
protected:
    static constexpr uid_t Owner = 61001, Member = 61005, Outsider = 61004;
    static constexpr gid_t Team = 61000;
    const testuser::TUser SavingUser{"saver", 61002, 61002, {61002}};

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "another user's configuration and its saver are users of the test's choosing, which only "
                            "root can become";
        const std::string Missing = fileattr::AclMissing(QDir::tempPath());
        if (!Missing.empty())
            GTEST_SKIP() << Missing;
        FaultInjection::SetUp();
    }

    void Arrange(const QString& Work) override
    {
        // The runs' folder, the test's own, reached by every user.
        ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(Work).path()).constData(), 0755), 0);
        QDirIterator It(Work, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList Paths{Work};
        while (It.hasNext())
            Paths << It.next();
        QStringList Files;
        for (const QString& Path : Paths) {
            const QByteArray Native = QFile::encodeName(Path);
            const bool Folder = QFileInfo(Path).isDir();
            ASSERT_EQ(::chown(Native.constData(), Owner, Team), 0) << Path.toStdString();
            ASSERT_EQ(::chmod(Native.constData(), Folder ? 0777 : 0660), 0) << Path.toStdString();
            if (!Folder)
                Files << Path;
        }
        // One run for all: a run of its own for each file was a fork of this
        // whole process each, most of the case's time.
        ASSERT_TRUE(fileattr::SetAcl(Files, {QStringLiteral("-m"), QStringLiteral("u:61002:rw")}));
    }

    QStringList Saver() const override
    {
        return {QStringLiteral("setpriv"), QStringLiteral("--reuid=61002"), QStringLiteral("--regid=61002"),
                QStringLiteral("--groups=61002")};
    }

    // A failed save has put the old bytes back itself; what a kill left
    // is put back by the owner.
    void ReadBack(const TSave& Save, const QString& Work, bool Killed) override
    {
        std::string Why;
        for (const QString& Folder : Killed ? Save.Folders : QStringList())
            EXPECT_EQ(testuser::RunAsIds(Owner, Owner, {Owner, Team}, [&] {
                SettleInterruptedSaves(Work + u'/' + Folder);
                return 0;
            }, Why), 0) << Why;
        FaultInjection::ReadBack(Save, Work, Killed);
    }

    std::vector<testuser::TUser> Users() const
    {
        return {{"owner", Owner, Owner, {Owner, Team}}, {"team", Member, Member, {Member, Team}}, SavingUser,
                {"outsider", Outsider, Outsider, {Outsider}}};
    }

    // The users of each file of the save as in the template laid out.
    void CheckFiles(const TSave& Save, const QString& Work) override
    {
        for (const QStringList& Group : Save.Groups)
            for (const QString& File : Group)
                EXPECT_EQ(testuser::AccessMatrix(QFile::encodeName(Work + u'/' + File).toStdString(), Users()),
                          "owner:rw- team:rw- saver:rw- outsider:--- ")
                    << File.toStdString();
    }

    bool EveryFault() const override { return true; }
};

// Saves killed at one call, chosen in a complete run's trace, then saved
// again: the next save removes the temporary files the killed one left.
class FaultInjectionThenSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString Why = StraceUnusable(); !Why.isEmpty())
            GTEST_SKIP() << Why.toStdString();
        MakeTemplate(Reference);
        MakeTemplate(Work);
    }

    // Runs Args ("%W" for the folder) to its end in Reference, tracing
    // Call with descriptors shown as paths; the invocation of Call whose
    // line first holds Marker, 0 when none does.
    int InvocationHolding(const QString& Call, const QStringList& Args, const QByteArray& Marker)
    {
        const QString Log = Runs.filePath(QStringLiteral("reference.log"));
        if (RunTool(Strace({QStringLiteral("-o"), Log, QStringLiteral("-y"), QStringLiteral("-e"),
                            QStringLiteral("trace=") + Call}),
                    ArgsIn(Args, Reference))
            != 0)
            return 0;
        const TStraceLog Traced = ReadStraceLog(Log);
        if (Traced.Ids.size() != 1) {
            ADD_FAILURE() << OneThread << ": " << Traced.Ids.join(' ').toStdString();
            return 0;
        }
        int Invocation = 0;
        for (const QByteArray& Line : Traced.Lines) {
            if (!Line.startsWith(Call.toLatin1() + '('))
                continue;
            ++Invocation;
            if (Line.contains(Marker))
                return Invocation;
        }
        return 0;
    }

    // Runs Args in Work, killed at that invocation of Call; whether it was.
    bool KilledAt(const QString& Call, int Invocation, const QStringList& Args)
    {
        return RunTool(KillAt(Call, Invocation, Runs.filePath(QStringLiteral("killed.log"))), ArgsIn(Args, Work)) == -1;
    }

    // The entries of Folder in Work that a complete run in Reference did not leave.
    QStringList Left(const QString& Folder) const
    {
        QStringList Names;
        for (const QString& Entry : Leftovers(Work, Reference, {Folder}))
            Names << Entry.mid(Folder.size() + 1);
        return Names;
    }

    QTemporaryDir Runs;
    const QString Reference = Runs.filePath(QStringLiteral("reference"));
    const QString Work = Runs.filePath(QStringLiteral("work"));
};

// A description's copy killed before its rename leaves its temporary
// file; the next save of the configuration, which copies nothing, leaves
// none.
TEST_F(FaultInjectionThenSave, ACopyKilledBeforeItsRenameLeavesNothingAfterTheNextSave)
{
    const QStringList Insert{QStringLiteral("iolink-insert"), QStringLiteral("%W/project"), QStringLiteral("2"),
                             QStringLiteral("Fixture-Switch-IODD1.1.xml"), QStringLiteral("--exe"),
                             QStringLiteral("%W/program")};
    const int Rename = InvocationHolding(QStringLiteral("rename"), Insert, ".staged\")");
    ASSERT_GT(Rename, 0);
    ASSERT_TRUE(KilledAt(QStringLiteral("rename"), Rename, Insert));
    const QStringList Killed = Left(QStringLiteral("project/IODD"));
    ASSERT_EQ(Killed.size(), 1) << Killed.join(u' ').toStdString();
    const QString Staged = Killed[0].left(Killed[0].lastIndexOf(QStringLiteral(".~tmp-")));
    EXPECT_EQ(StagedFileTarget(Staged), QStringLiteral("Fixture-Switch-IODD1.1.xml")) << Killed[0].toStdString();
    EXPECT_TRUE(IsTemporaryFileName(Killed[0], Staged)) << Killed[0].toStdString();

    ASSERT_EQ(RunTool({}, ArgsIn({QStringLiteral("iolink-resave"), QStringLiteral("%W/project"),
                                  QStringLiteral("--exe"), QStringLiteral("%W/program")},
                                 Work)),
              0);
    EXPECT_EQ(QDir(Work + QStringLiteral("/project/IODD")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Fixture-Valve-IODD1.1.xml")});
    EXPECT_EQ(Left(QStringLiteral("project")), QStringList());
}

// A workbook export killed while the library writes its file leaves the
// folder it writes in; the next export removes it as it starts, so exports
// killed one after the other leave one folder, not one each, and a
// complete one none.
TEST_F(FaultInjectionThenSave, AWorkbookExportRemovesWhatTheKilledOneBeforeLeftAsItStarts)
{
    const QStringList Export{QStringLiteral("grid-export"), QStringLiteral("xlsx"), QStringLiteral("%W/grid/cells.script"),
                             QStringLiteral("%W/grid/out.xlsx")};
    const int Write = InvocationHolding(QStringLiteral("write"), Export, "/grid/out.xlsx.~");
    ASSERT_GT(Write, 0);
    for (const int Run : {1, 2}) {
        SCOPED_TRACE(Run);
        ASSERT_TRUE(KilledAt(QStringLiteral("write"), Write, Export));
        const QStringList Killed = Left(QStringLiteral("grid"));
        ASSERT_EQ(Killed.size(), 1) << Killed.join(u' ').toStdString();
        EXPECT_TRUE(IsTemporaryFileName(Killed[0], QStringLiteral("out.xlsx"))) << Killed[0].toStdString();
    }
    ASSERT_EQ(RunTool({}, ArgsIn(Export, Work)), 0);
    EXPECT_EQ(Left(QStringLiteral("grid")), QStringList());
}

// Every other table save takes the swept one's calls in the same order:
// the faults tried there are those it would reach.
// Registered before the sweeps, so that a shard holds them together
// (cmake/TestShards.cmake forms shards in the order of the listing).
class TableSaveCalls : public FaultInjection {};

TEST_P(TableSaveCalls, AreThoseOfTheSweptTableSave)
{
    const TSave Save = SaveOf(GetParam());
    if (SweptTableCalls().isEmpty()) {
        QTemporaryDir Runs;
        const QString Swept = Runs.filePath(QStringLiteral("swept"));
        const std::vector<TCall> Calls = ReferenceCalls(SaveOf(SweptTable()), Swept);
        ASSERT_FALSE(HasFailure());
        SweptTableCalls() = CallsOfATableSave(Calls, Template(), Swept);
    }
    QTemporaryDir Runs;
    const QString Reference = Runs.filePath(QStringLiteral("reference"));
    const std::vector<TCall> Calls = ReferenceCalls(Save, Reference);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(CallsOfATableSave(Calls, Template(), Reference).join(u'\n').toStdString(),
              SweptTableCalls().join(u'\n').toStdString())
        << "the calls of " << Save.Name << " (left) against those of " << SweptTable();
    if (qEnvironmentVariable("CFG_FAULT_SWEEP") == u"all")
        CheckSave(Save);
    else
        ListFaults(Save.Name, FaultsAt(Calls, false));
}

TEST_P(FaultInjection, EachFileIsOldOrNewAfterEveryFault) { CheckSave(SaveOf(GetParam())); }

TEST_P(FaultInjectionInPlace, EachFileIsOldOrNewAndOpenToTheSameUsersAfterEveryFault) { CheckSave(SaveOf(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Saves, FaultInjection, ::testing::ValuesIn(SaveNames), SaveTestName);
INSTANTIATE_TEST_SUITE_P(Saves, FaultInjectionInPlace, ::testing::Values("pargen-ok"), SaveTestName);
INSTANTIATE_TEST_SUITE_P(TableSaves, FaultInjection, ::testing::Values(SweptTable()), SaveTestName);
INSTANTIATE_TEST_SUITE_P(TableSaves, TableSaveCalls, ::testing::ValuesIn(OtherTableSaves()), SaveTestName);
INSTANTIATE_TEST_SUITE_P(GridExports, FaultInjection, ::testing::ValuesIn(ExportSaveNames), SaveTestName);
INSTANTIATE_TEST_SUITE_P(OfficeExports, FaultInjection, ::testing::ValuesIn(OfficeExportSaveNames), SaveTestName);

} // namespace

} // namespace fault_injection_test
