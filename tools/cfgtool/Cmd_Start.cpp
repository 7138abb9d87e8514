// cfgtool start --exe DIR: the program's start-up with program folder DIR
// (all windows created, folders made, settings read), then the main window
// closes at once (settings written). Prints the folder the program used.
// The start's boxes (a last configuration another copy holds, folders
// that cannot be written) are printed as "error: " and the text before it,
// and answered, so the start never waits; a last configuration open
// without a lock is said on standard error.
#include "Command.h"
#include "PrintingDialogs.h"
#include "ProjectArgs.h"

#include "platform/ProgramFolder.h"
#include "rtl/Forms.h"
#include "shell/UDeviravizevFirmWare.h"
#include "shellcore/UComon.h"

#include <QDir>

namespace {

int Start(const QStringList& args)
{
    QString exeDir;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--exe") && i + 1 < args.size()) {
            exeDir = args[++i];
        } else {
            cfgtool::Err(cfgtool::UsageLine(QStringLiteral("start")));
            return 2;
        }
    }
    if (exeDir.isEmpty()) {
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("start")));
        return 2;
    }
    if (!DirectoryExists(exeDir)) {
        cfgtool::Err(QStringLiteral("start: no such folder: ") + exeDir);
        return 1;
    }
    qputenv(platform::ProgramDirEnv, QDir(exeDir).absolutePath().toLocal8Bit());
    std::unique_ptr<TDialogService> Previous = SetDialogService(std::make_unique<cfgtool::TPrintingDialogs>());
    Create_Forms(Application);
    cfgtool::TellWhenUnlocked();
    // Closing writes the settings, whose failure a box says: printed too.
    FDeviravizevFirmWare->Close();
    SetDialogService(std::move(Previous));
    cfgtool::Out(Path_Exe);
    DoneApplication();
    Forget_Forms();
    return 0;
}

const cfgtool::CfgCommand startCommand("start", "--exe DIR",
    "runs the program's start-up in program folder DIR, closes the main window and prints the folder used", Start);

} // namespace
