// compile-bin PROJECT_DIR [--exe DIR] [--answer yes|no]: builds "bank1.bin"
// and "bank2.bin" of a project and writes them into its "bin" folder, as
// the update step does. DIR is the program folder (for "IOLink_StaDef"). A
// configuration without a saved "ParGen.xml", or one the IO-Link check
// refuses, is refused first. When the images would leave out what the
// IO-Link file holds (ports beyond the device variant, pin 2 settings of
// class B ports), the update step's question is printed as
// "confirmation: " and its text and answered with --answer (default yes);
// No builds nothing (exit code 1). On a failure the message goes to
// standard error, the exit code is 1 and old images stay as they were.
#include "Command.h"
#include "PrintingDialogs.h"
#include "ProjectArgs.h"

#include "iolink/USaveBincc.h"
#include "shellcore/UComon.h"

#include <QScopeGuard>

#include <memory>

namespace {

int CompileBin(const QStringList& Argv)
{
    QStringList Rest = Argv;
    bool Yes = true;
    cfgtool::TProjectArgs Args;
    if (!cfgtool::TakeAnswer(Rest, Yes) || !cfgtool::ParseProjectArgs(Rest, 1, Args)) {
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("compile-bin")));
        return 2;
    }
    if (!cfgtool::OpenProjectToChange(Args))
        return 1;
    std::unique_ptr<TDialogService> Previous = SetDialogService(std::make_unique<cfgtool::TPrintingDialogs>(!Yes));
    const auto Restore = qScopeGuard([&Previous] { SetDialogService(std::move(Previous)); });
    try {
        if (!Confirm_Before_Build())
            return 1;
        Compile_Bin();
        Save_Bin();
    } catch (const Exception& E) {
        cfgtool::Err(E.Message());
        return 1;
    }
    cfgtool::Out(Format("bank1.bin: %d bytes, bank2.bin: %d bytes", {Bin_Bank1().size(), Bin_Bank2().size()}));
    return 0;
}

const cfgtool::CfgCommand CompileBinCommand("compile-bin", "PROJECT_DIR [--exe DIR] [--answer yes|no]",
    "builds \"bank1.bin\" and \"bank2.bin\" of a configuration into its \"bin\" folder, as the update step does, "
    "answering its question with --answer", CompileBin);

} // namespace
