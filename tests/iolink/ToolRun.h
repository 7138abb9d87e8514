#pragma once
// Runs cfgtool on a configuration and program folder of its own, under a
// wrapper (strace, a mount namespace), for the tests that kill or starve
// the program's saves from outside.
#include "common/TestPaths.h"
#include "protocols/UTable_Windows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace toolrun {

inline QByteArray ReadAll(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

inline void WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        File.write(Bytes);
}

// Copies the folder From, with everything in it, to To.
inline void CopyTree(const QString& From, const QString& To)
{
    QDir().mkpath(To);
    for (const QFileInfo& Entry : QDir(From).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString Target = To + u'/' + Entry.fileName();
        if (Entry.isDir())
            CopyTree(Entry.filePath(), Target);
        else
            QFile::copy(Entry.filePath(), Target);
    }
}

// The table files as their windows write them (the two NMEA 0183 windows
// share one).
inline QStringList TableFiles()
{
    return QDir(testpaths::Fixture(QStringLiteral("tables")))
        .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

// The grid of the exports: a few cells, one of them not ASCII, one with a
// line break.
// The thermometers of one file name: "Thermo-A.xml" and its successor.
inline QString ReplacedDescription(const char* Name)
{
    return testpaths::Fixture(QStringLiteral("iodd/replaced/")) + QLatin1String(Name);
}

inline const char* const GridScript = "new 3 3 0 0\ncell 0 0 name\ncell 1 0 value\ncell 0 1 a&b\ncell 1 1 42\n"
                                      "cell 0 2 \\u00e9t\\u00e9\ncell 1 2 two\\nlines\n";

// A program folder ("program": standard definitions, a catalog, old
// settings and an old update job), a configuration ("project": general
// parameters, one port with a description, old images, every table file
// with a declaration its window does not write), a folder of old grid
// exports ("grid", with the script of the grid) and the successor of a
// device under its predecessor's file name ("newer/Thermo-A.xml"), each
// with files that the saves under test change.
inline void MakeTemplate(const QString& Root)
{
    const QString Program = Root + QStringLiteral("/program");
    const QString Project = Root + QStringLiteral("/project");
    const QString Catalog = testpaths::Fixture(QStringLiteral("iolink/catalog/"));
    QDir().mkpath(Program + QStringLiteral("/IOLink_StaDef"));
    QDir().mkpath(Program + QStringLiteral("/IODD_Catalog"));
    QFile::copy(testpaths::Fixture(QStringLiteral("iolink/stadef/IODD-StandardDefinitions1.1.xml")),
                Program + QStringLiteral("/IOLink_StaDef/IODD-StandardDefinitions1.1.xml"));
    for (const char* Name : {"Fixture-Valve-IODD1.1.xml", "Fixture-Switch-IODD1.1.xml"})
        QFile::copy(Catalog + QLatin1String(Name), Program + QStringLiteral("/IODD_Catalog/") + QLatin1String(Name));
    WriteAll(Program + QStringLiteral("/Pantovisor.xml"),
             "<!-- old --><Conf_Settings><lastlang><language>English</language></lastlang></Conf_Settings>");
    WriteAll(Program + QStringLiteral("/Ethernet_Update.xml"), "<Ethernet_Update>old job</Ethernet_Update>");

    WriteAll(Project + QStringLiteral("/ParGen.xml"),
             "<Par_Gen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice><EtherNetIP_IP4>9</EtherNetIP_IP4>"
             "</Par_Gen>");
    QDir().mkpath(Project + QStringLiteral("/IODD"));
    QFile::copy(Catalog + QStringLiteral("Fixture-Valve-IODD1.1.xml"),
                Project + QStringLiteral("/IODD/Fixture-Valve-IODD1.1.xml"));
    WriteAll(Project + QStringLiteral("/IOLink_SetAccess.xml"),
             "<IO-Link><IO-Link_Channels><Channel><IODD_File FileName=\"Fixture-Valve-IODD1.1.xml\" "
             "Pin4Mode=\"IO-Link\"/></Channel></IO-Link_Channels></IO-Link>");
    WriteAll(Project + QStringLiteral("/bin/bank1.bin"), "old bank1");
    WriteAll(Project + QStringLiteral("/bin/bank2.bin"), "old bank2");
    for (const QString& Table : TableFiles())
        WriteAll(Project + u'/' + Table,
                 "<?xml version=\"1.0\"?>" + ReadAll(testpaths::Fixture(QStringLiteral("tables/") + Table)));

    const QString Grid = Root + QStringLiteral("/grid");
    WriteAll(Grid + QStringLiteral("/cells.script"), GridScript);
    WriteAll(Grid + QStringLiteral("/old.script"), "new 1 1 0 0\ncell 0 0 old\n");
    for (const char* Old : {"out.bin", "out.txt", "out.csv", "out.fixed", "out.html", "out.xml"})
        WriteAll(Grid + u'/' + QLatin1String(Old), "old,export\r\n");

    WriteAll(Root + QStringLiteral("/newer/Thermo-A.xml"), ReadAll(ReplacedDescription("Thermo-B.xml")));
}

// Where the sanitizers of the programs started here write their reports. A
// finding ends a program with status 1, as a refused command does, and a
// run's output is not kept: only these files tell.
inline QString SanitizerReports()
{
    static const QTemporaryDir Folder;
    return Folder.path();
}

// Fails the running test with each report written since the last call,
// naming the command that was run, and removes the reports.
inline void ExpectNoSanitizerReport(const QStringList& Command)
{
    for (const QFileInfo& Report : QDir(SanitizerReports()).entryInfoList(QDir::Files)) {
        ADD_FAILURE() << "a sanitizer reported in the run of " << Command.join(u' ').toStdString() << ":\n"
                      << ReadAll(Report.filePath()).left(8000).toStdString();
        QFile::remove(Report.filePath());
    }
}

// The environment cfgtool runs in here; Traced for a run under strace or
// kill_at_call.
inline QProcessEnvironment ToolEnvironment(bool Traced = false)
{
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString LogPath = QStringLiteral("log_path=") + SanitizerReports() + QStringLiteral("/report");
    const auto Add = [&Env](const QString& Variable, const QString& Options) {
        const QString Before = Env.value(Variable);
        Env.insert(Variable, Before.isEmpty() ? Options : Before + u':' + Options);
    };
    // The leak check stops the world through ptrace, which a tracer holds.
    // The symbolizer a report starts is traced too, and a fault injected
    // into its answer would leave the report waiting for ever: a traced
    // report names addresses only.
    Add(QStringLiteral("ASAN_OPTIONS"), Traced ? QStringLiteral("detect_leaks=0:symbolize=0:") + LogPath : LogPath);
    Add(QStringLiteral("UBSAN_OPTIONS"), LogPath);
    Env.remove(QStringLiteral("CFG_PROGRAM_DIR"));
    return Env;
}

// Runs Prefix (a wrapper and its arguments; empty for none) with cfgtool
// and Args; the exit code, or -1 when the program was killed. A sanitizer's
// report of the run fails the test.
inline int RunTool(const QStringList& Prefix, const QStringList& Args)
{
    QProcess P;
    P.setProcessEnvironment(ToolEnvironment(Prefix.value(0) == u"strace" || Prefix.value(0) == QStringLiteral(CFG_KILL_AT_CALL)));
    P.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList Command = Prefix + QStringList{QStringLiteral(CFG_CFGTOOL)} + Args;
    P.start(Command.first(), Command.mid(1));
    const bool Ended = P.waitForFinished(120000);
    ExpectNoSanitizerReport(Command);
    if (!Ended)
        return -2;
    if (P.exitStatus() == QProcess::CrashExit || P.exitCode() >= 128)
        return -1;
    return P.exitCode();
}

// strace with Args. The program stops only at the calls traced (a seccomp
// filter; without it every call of a sanitized start stops, thousands),
// which needs "-f": a log's lines then begin with the process or thread
// id (ReadStraceLog) and "when=N" counts the calls of each thread apart.
// strace 6.1 drops a signal injected at a stop of the filter: a run that
// injects one goes without the filter and "-f", stopping at every call of
// the program's first thread (KillAt instead where it can).
inline QStringList Strace(const QStringList& Args)
{
    const bool Signals = std::any_of(Args.begin(), Args.end(), [](const QString& A) {
        return A.startsWith(QStringLiteral("inject=")) && A.contains(QStringLiteral(":signal="));
    });
    QStringList Command{QStringLiteral("strace"), QStringLiteral("-qq")};
    if (!Signals)
        Command << QStringLiteral("-f") << QStringLiteral("--seccomp-bpf");
    return Command + Args + QStringList{QStringLiteral("--")};
}

// A log of Strace() with "-o": its lines without the id that "-f" puts
// before each, and the ids they came from ("?" in a log without "-f",
// which traces the first thread only). The invocation numbers read from
// it are those an injection counts only while it holds one id.
struct TStraceLog {
    QByteArrayList Lines;
    QByteArrayList Ids;
};
inline TStraceLog ReadStraceLog(const QString& Path)
{
    TStraceLog Log;
    for (const QByteArray& Line : ReadAll(Path).split('\n')) {
        if (Line.isEmpty())
            continue;
        qsizetype Digits = 0;
        while (Digits < Line.size() && Line[Digits] >= '0' && Line[Digits] <= '9')
            ++Digits;
        qsizetype Text = Digits;
        while (Text < Line.size() && Line[Text] == ' ')
            ++Text;
        const QByteArray Id = Digits > 0 && Text > Digits ? Line.left(Digits) : QByteArray("?");
        if (!Log.Ids.contains(Id))
            Log.Ids << Id;
        Log.Lines << Line.mid(Id == "?" ? 0 : Text);
    }
    return Log;
}

// Whether kill_at_call can filter calls here (seccomp): it runs "true"
// rather than end with 125. Whether it kills where it should is for its
// test (ToolRun) to tell.
inline bool KillAtCallUsable()
{
    static const bool Usable = [] {
        QProcess P;
        P.start(QStringLiteral(CFG_KILL_AT_CALL),
                {QStringLiteral("write"), QStringLiteral("1"), QStringLiteral("/dev/null"), QStringLiteral("true")});
        return P.waitForFinished(20000) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
    }();
    return Usable;
}

// The wrapper that kills a program (SIGKILL) as it enters the Nth call of
// Call (counted in each thread apart), the calls it saw logged into Log as
// a log of Strace() with "-f" names them: kill_at_call, which stops the
// program only at those calls, or strace where seccomp cannot serve.
inline QStringList KillAt(const QString& Call, int Invocation, const QString& Log)
{
    if (KillAtCallUsable())
        return {QStringLiteral(CFG_KILL_AT_CALL), Call, QString::number(Invocation), Log};
    return Strace({QStringLiteral("-o"), Log, QStringLiteral("-e"), QStringLiteral("trace=") + Call, QStringLiteral("-e"),
                   QStringLiteral("inject=%1:signal=KILL:when=%2").arg(Call).arg(Invocation)});
}

// Why strace cannot serve here; empty when it can.
inline QString StraceUnusable()
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        return QStringLiteral("strace is not installed");
    QProcess P;
    const QStringList Probe = Strace({QStringLiteral("-e"), QStringLiteral("trace=none")}) << QStringLiteral("true");
    P.start(Probe.first(), Probe.mid(1));
    if (!P.waitForFinished(20000) || P.exitCode() != 0)
        return QStringLiteral("strace cannot trace here (ptrace is not permitted): ") + QString::fromLocal8Bit(P.readAll());
    return QString();
}

// Args with "%W" replaced by Work.
inline QStringList ArgsIn(const QStringList& Args, const QString& Work)
{
    QStringList Result;
    for (const QString& A : Args)
        Result << QString(A).replace(QStringLiteral("%W"), Work);
    return Result;
}

// One save of the program: the cfgtool command (Args, where "%W" stands
// for the work folder holding "program", "project" and "grid"), the files it
// replaces (those of a group must be replaced together), the folders that
// must hold no temporary file once a save has run to its end, whether
// its exit code reports a failed save (closing the program writes the
// settings without a word, as it always did), a cfgtool command that
// makes the file the save changes in the template, if it needs one, and
// one that reads the files as the program next reads them, if a save
// leaves what that reading completes (a description copied for the
// IO-Link configuration takes its place only after the configuration's
// save, so a kill between the two renames leaves the copy to the next
// load), and whether it appends to what the last save wrote, so that its
// result differs from one save to the next.
struct TSave {
    const char* Name;
    QStringList Args;
    std::vector<QStringList> Groups;
    QStringList Folders;
    bool Reports = true;
    QStringList Setup = {};
    QStringList Reader = {};
    bool Appends = false;

    QStringList ArgsIn(const QString& Work) const { return toolrun::ArgsIn(Args, Work); }
};

// The saves of the program: the description copy with the configuration
// (a new name, and the successor of a port's description under its name),
// the image pair, the general parameters, the settings and the update job.
inline const char* const SaveNames[] = {"iolink-insert", "iolink-insert-replacing", "compile-bin", "pargen-ok",
                                        "start", "update-job"};
// OK of every table window (as cfgtool table-ok names them), every question
// answered Yes.
inline std::vector<const char*> TableSaveNames()
{
    std::vector<const char*> Names;
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds())
        Names.push_back(Kind.Name);
    return Names;
}
// Every export of the grid into a file: "export-" and the cfgtool format,
// and the variants that append or write into an existing file.
inline const char* const ExportSaveNames[] = {
    "export-bin",  "export-bin-rect",   "export-text",  "export-ascii", "export-ascii-append", "export-csv",
    "export-csv-append", "export-fixed", "export-html", "export-html-append", "export-xml", "export-stream"};
// The office files among them: the workbook library makes and unlinks its
// parts' temporary files ("tmp.*") in the held folder the package is
// written in, which the next save removes when a kill left it.
inline const char* const OfficeExportSaveNames[] = {"export-xlsx", "export-xlsx-sheet", "export-docx",
                                                    "export-docx-append"};

// A table window's OK: the table files form one group, of which it
// changes its own.
inline TSave TableSaveOf(const char* Name)
{
    QStringList Tables;
    for (const QString& Table : TableFiles())
        Tables << QStringLiteral("project/") + Table;
    return {Name,
            {QStringLiteral("table-ok"), QLatin1String(Name), QStringLiteral("%W/project"), QStringLiteral("--exe"),
             QStringLiteral("%W/program"), QStringLiteral("--answer"), QStringLiteral("yes")},
            {Tables},
            {QStringLiteral("project")}};
}

inline TSave ExportSaveOf(const char* Name)
{
    const struct {
        const char* Name;
        const char* Format;
        const char* File;
        QStringList Options;
        bool Existing = false; // the file is one the format wrote first
    } Exports[] = {
        {"export-bin", "bin", "out.bin", {}},
        {"export-bin-rect", "bin", "out.bin", {QStringLiteral("--rect"), QStringLiteral("0,1,1,2")}},
        {"export-text", "text", "out.txt", {}},
        {"export-ascii", "ascii", "out.txt", {}},
        {"export-ascii-append", "ascii", "out.txt", {QStringLiteral("--append")}},
        {"export-csv", "csv", "out.csv", {}},
        {"export-csv-append", "csv", "out.csv", {QStringLiteral("--append")}},
        {"export-fixed", "fixed", "out.fixed", {}},
        {"export-html", "html", "out.html", {}},
        {"export-html-append", "html", "out.html", {QStringLiteral("--append")}},
        {"export-xml", "xml", "out.xml", {}},
        {"export-stream", "stream", "out.stream", {}},
        {"export-xlsx", "xlsx", "out.xlsx", {}, true},
        {"export-xlsx-sheet", "xlsx", "out.xlsx", {QStringLiteral("--sheet"), QStringLiteral("Extra")}, true},
        {"export-docx", "docx", "out.docx", {}, true},
        {"export-docx-append", "docx", "out.docx", {QStringLiteral("--append")}, true},
    };
    for (const auto& E : Exports) {
        if (QByteArrayView(E.Name) != Name)
            continue;
        const QString Out = QStringLiteral("%W/grid/") + QLatin1String(E.File);
        const QStringList Export{QStringLiteral("grid-export"), QLatin1String(E.Format),
                                 QStringLiteral("%W/grid/cells.script"), Out};
        // An existing office file is the grid's of an older script.
        const QStringList Setup = E.Existing ? QStringList{QStringLiteral("grid-export"), QLatin1String(E.Format),
                                                           QStringLiteral("%W/grid/old.script"), Out}
                                             : QStringList();
        return {E.Name,
                Export + E.Options,
                {{QStringLiteral("grid/") + QLatin1String(E.File)}},
                {QStringLiteral("grid")},
                true,
                Setup,
                {},
                E.Options.contains(QStringLiteral("--append"))};
    }
    return {};
}

inline TSave SaveOf(const char* Name)
{
    for (const char* Table : TableSaveNames())
        if (QByteArrayView(Table) == Name)
            return TableSaveOf(Name);
    if (QByteArrayView(Name).startsWith("export-"))
        return ExportSaveOf(Name);

    const QString Exe = QStringLiteral("--exe"), Program = QStringLiteral("%W/program");
    const QString Project = QStringLiteral("%W/project");
    const QStringList IOLinkCheck{QStringLiteral("iolink-check"), Project, Exe, Program};
    const TSave Saves[] = {
        {"iolink-insert",
         {QStringLiteral("iolink-insert"), Project, QStringLiteral("2"), QStringLiteral("Fixture-Switch-IODD1.1.xml"),
          Exe, Program},
         {{QStringLiteral("project/IOLink_SetAccess.xml"), QStringLiteral("project/IODD/Fixture-Switch-IODD1.1.xml")}},
         {QStringLiteral("project"), QStringLiteral("project/IODD")},
         true,
         {},
         IOLinkCheck},
        // Port 2 made with Thermo A, which gives way to its successor.
        {"iolink-insert-replacing",
         {QStringLiteral("iolink-insert"), Project, QStringLiteral("2"), QStringLiteral("%W/newer/Thermo-A.xml"), Exe,
          Program},
         {{QStringLiteral("project/IOLink_SetAccess.xml"), QStringLiteral("project/IODD/Thermo-A.xml")}},
         {QStringLiteral("project"), QStringLiteral("project/IODD")},
         true,
         {QStringLiteral("iolink-insert"), Project, QStringLiteral("2"), ReplacedDescription("Thermo-A.xml"), Exe,
          Program},
         IOLinkCheck},
        {"compile-bin",
         {QStringLiteral("compile-bin"), Project, Exe, Program},
         {{QStringLiteral("project/bin/bank1.bin"), QStringLiteral("project/bin/bank2.bin")}},
         {QStringLiteral("project"), QStringLiteral("project/bin")}},
        {"pargen-ok",
         {QStringLiteral("pargen-ok"), Project, Exe, Program},
         {{QStringLiteral("project/ParGen.xml")}},
         {QStringLiteral("project")}},
        {"start", {QStringLiteral("start"), Exe, Program}, {{QStringLiteral("program/Pantovisor.xml")}},
         {QStringLiteral("program")}, false},
        {"update-job",
         {QStringLiteral("update-job"), Exe, Program, QStringLiteral("--project"), Project, QStringLiteral("--choice"),
          QStringLiteral("0"), QStringLiteral("--address"), QStringLiteral("10.0.0.9")},
         {{QStringLiteral("program/Ethernet_Update.xml")}},
         {QStringLiteral("program")}},
    };
    for (const TSave& S : Saves)
        if (QByteArrayView(S.Name) == Name)
            return S;
    return {};
}

// The template of the saves, made once a process: a save runs on a copy.
inline QString SharedTemplate()
{
    static const QTemporaryDir Folder;
    static const bool Made = (MakeTemplate(Folder.path()), true);
    return Made ? Folder.path() : QString();
}

// A test of the saves, one instance per save, on the shared template, or
// on one of its own where the save needs a file made first.
class TSaveTest : public ::testing::TestWithParam<const char*> {
protected:
    // Skips the test with Why when there is one, else finds the template.
    void Prepare(const QString& Why)
    {
        if (!Why.isEmpty())
            GTEST_SKIP() << Why.toStdString();
        const QStringList Setup = SaveOf(GetParam()).Setup;
        if (Setup.isEmpty()) {
            FTemplate = SharedTemplate();
            return;
        }
        FTemplate = FOwnTemplate.path();
        CopyTree(SharedTemplate(), FTemplate);
        ASSERT_EQ(RunTool({}, ArgsIn(Setup, FTemplate)), 0) << Setup.join(u' ').toStdString();
    }
    const QString& Template() const { return FTemplate; }

private:
    QTemporaryDir FOwnTemplate;
    QString FTemplate;
};

// A test's name after the save's command ("iolink_insert").
inline std::string SaveTestName(const ::testing::TestParamInfo<const char*>& Info)
{
    return QString::fromLatin1(Info.param).replace(u'-', u'_').toStdString();
}

// An office file (a zip package) as its parts hold it, names and contents
// in order, without the core properties, whose dates change at every
// save; "broken package" when it cannot be read whole.
inline QByteArray PackageState(const QString& Path)
{
    QByteArray State;
    for (const QStringList& Args : {QStringList{QStringLiteral("-Z1"), Path},
                                    QStringList{QStringLiteral("-p"), Path, QStringLiteral("-x"),
                                                QStringLiteral("docProps/core.xml")}}) {
        QProcess Unzip;
        Unzip.start(QStringLiteral("unzip"), Args);
        if (!Unzip.waitForFinished(20000) || Unzip.exitStatus() != QProcess::NormalExit || Unzip.exitCode() != 0)
            return "broken package";
        State += Unzip.readAllStandardOutput();
    }
    return State;
}

// The contents of a group of files in Work, the path of the folder they
// were written in (Work unless given) written "%W" in them (the update job
// names files); "-" for one that is missing; an office file by its parts.
inline QByteArrayList GroupState(const QString& Work, const QStringList& Files, QString WrittenIn = QString())
{
    if (WrittenIn.isEmpty())
        WrittenIn = Work;
    QByteArrayList State;
    for (const QString& F : Files) {
        const QString Path = Work + u'/' + F;
        if (!QFile::exists(Path))
            State << QByteArray("-");
        else if (F.endsWith(QStringLiteral(".xlsx")) || F.endsWith(QStringLiteral(".docx")))
            State << PackageState(Path);
        else
            State << ReadAll(Path).replace(WrittenIn.toUtf8(), "%W");
    }
    return State;
}

// What a save left in the folders of Work that its complete run in
// Reference did not: temporary files and folders, whatever their names.
inline QStringList Leftovers(const QString& Work, const QString& Reference, const QStringList& Folders)
{
    const auto Entries = [](const QString& Folder) {
        return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QStringList Found;
    for (const QString& Folder : Folders) {
        const QStringList Expected = Entries(Reference + u'/' + Folder);
        for (const QString& Entry : Entries(Work + u'/' + Folder))
            if (!Expected.contains(Entry))
                Found << Folder + u'/' + Entry;
    }
    return Found;
}

} // namespace toolrun
