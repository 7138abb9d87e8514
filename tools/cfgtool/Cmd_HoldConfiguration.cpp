// hold-configuration PROJECT_DIR [--exe DIR]: opens a configuration as the
// program does, holding its lock, prints "held: " and the folder, and holds
// it until standard input ends; then prints "still held: " and the folder,
// or "lost: " and the folder (exit code 1) when its lock file was taken
// away meanwhile. A configuration another copy holds is refused with the
// program's message ("error: ..."; exit code 1); one where no lock can be
// had opens unlocked: "unlocked: " and the folder, and the warning on
// standard error.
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
    const bool Unlocked = Configuration_Unlocked();
    const bool Kept = Configuration_Lock_Kept();
    if (!Unlocked)
        cfgtool::Out((Kept ? QStringLiteral("still held: ") : QStringLiteral("lost: ")) + Path_Project);
    Unlock_Configuration();
    return Unlocked || Kept ? 0 : 1;
}

const cfgtool::CfgCommand HoldConfigurationCommand("hold-configuration", "PROJECT_DIR [--exe DIR]",
    "opens a configuration as the program does, holding its lock until standard input ends", HoldConfiguration);

} // namespace
