// The runs of the kill, fault and full-disk tests fail on a sanitizer's
// report: a finding ends the program with status 1, as a refused save
// does, so its status alone would pass it.
#include "ToolRun.h"

#include <gtest/gtest-spi.h>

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
