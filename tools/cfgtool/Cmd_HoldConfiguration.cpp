// hold-configuration PROJECT_DIR [--exe DIR]: opens a configuration as the
// program does, holding its lock, prints "held: " and the folder, and holds
// it until standard input ends. A configuration another copy holds is
// refused with the program's message ("error: ..."; exit code 1); one where
// no lock can be had opens unlocked: "unlocked: " and the folder, and the
// warning on standard error.
#include "Command.h"
#include "ProjectArgs.h"

#include "shellcore/UComon.h"
#include "shellcore/UConfiguration_Lock.h"

#include <cstdio>

namespace {

int HoldConfiguration(const QStringList& Argv)
{
    cfgtool::TProjectArgs Args;
    if (!cfgtool::ParseProjectArgs(Argv, 1, Args)) {
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("hold-configuration")));
        return 2;
    }
    if (!cfgtool::OpenProjectToChange(Args))
        return 1;
    cfgtool::Out((Configuration_Unlocked() ? QStringLiteral("unlocked: ") : QStringLiteral("held: ")) + Path_Project);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    Unlock_Configuration();
    return 0;
}

const cfgtool::CfgCommand HoldConfigurationCommand("hold-configuration", "PROJECT_DIR [--exe DIR]",
    "opens a configuration as the program does, holding its lock until standard input ends", HoldConfiguration);

} // namespace
