// The runs of the kill, fault and full-disk tests fail on a sanitizer's
// report: a finding ends the program with status 1, as a refused save
// does, so its status alone would pass it.
#include "ToolRun.h"

#include <gtest/gtest-spi.h>

#include <algorithm>

using namespace toolrun;

namespace {

// The probe with a fault on request; the path of cfgtool that RunTool puts
// after it is its status argument, read as 0.
int RunProbe(const char* Fault)
{
    return RunTool({QStringLiteral(CFG_SANITIZER_REPORT_PROBE), QLatin1String(Fault)}, {});
}

// A report under strace, its first write failed as a fault test fails it.
int RunProbeWithFailedWrite()
{
    return RunTool(Strace({QStringLiteral("-e"), QStringLiteral("trace=write"), QStringLiteral("-e"),
                           QStringLiteral("inject=write:error=EIO:when=1")})
                       << QStringLiteral(CFG_SANITIZER_REPORT_PROBE) << QStringLiteral("overflow"),
                   {});
}

// What a shell writing "a", "b" and "c" in three calls wrote under
// Wrapper, and "killed" when a signal ended it.
QByteArray ThreeWrites(const QStringList& Wrapper)
{
    QProcess P;
    const QStringList Command = Wrapper + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                                      QStringLiteral("echo a; echo b; echo c")};
    P.start(Command.first(), Command.mid(1));
    if (!P.waitForFinished(20000))
        return "did not end";
    const bool Killed = P.exitStatus() == QProcess::CrashExit || P.exitCode() >= 128;
    return P.readAllStandardOutput() + (Killed ? "killed" : "");
}

}

// kill_at_call ends a program where strace, stopping it at every call,
// injects the kill, and logs the calls it let through and the one it
// stopped.
TEST(ToolRun, AKillAtACallEndsTheProgramWhereStraceDoes)
{
    if (const QString Why = StraceUnusable(); !Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    if (!KillAtCallUsable())
        GTEST_SKIP() << "seccomp cannot hand a program's calls over here";
    const QTemporaryDir Logs;
    for (const int N : {1, 2, 3, 4}) {
        SCOPED_TRACE(N);
        const QString Log = Logs.filePath(QStringLiteral("%1.log").arg(N));
        const QByteArray Killed = ThreeWrites(KillAt(QStringLiteral("write"), N, Log));
        EXPECT_EQ(Killed, ThreeWrites(Strace({QStringLiteral("-e"), QStringLiteral("trace=write"), QStringLiteral("-e"),
                                              QStringLiteral("inject=write:signal=KILL:when=%1").arg(N)})));
        EXPECT_EQ(Killed, QByteArray("a\nb\nc\n").left(2 * (N - 1)) + (N <= 3 ? "killed" : ""));
        const TStraceLog Calls = ReadStraceLog(Log);
        EXPECT_EQ(Calls.Lines, QByteArrayList(std::min(N, 3), "write"));
        EXPECT_EQ(Calls.Ids.size(), 1);
    }
}

TEST(ToolRun, ASanitizerReportFailsTheTestWhateverTheStatus)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(RunProbe("overflow"), 1), "runtime error: signed integer overflow");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(RunProbe("leak"), 1), "LeakSanitizer");
}

TEST(ToolRun, AReportUnderAnInjectedFaultEndsTheRunAtOnce)
{
    if (const QString Why = StraceUnusable(); !Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(RunProbeWithFailedWrite(), 1), "a sanitizer reported");
}

TEST(ToolRun, ARunWithoutAReportKeepsItsStatus)
{
    EXPECT_EQ(RunProbe("none"), 0);
}
