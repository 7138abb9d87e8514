// The IO-Link channel configuration of a project, without its window:
//   iolink-insert PROJECT_DIR PORT FILE [--exe DIR] [--answer yes|no]
//   iolink-resave PROJECT_DIR [--exe DIR]
//   iolink-check PROJECT_DIR [--exe DIR]
// DIR is the program folder (its "IOLink_StaDef", "IODD_Catalog" and
// language); FILE is a name in the catalog or a path to a description file.
// Messages are printed as "error: ..." or "warning: ..." on standard error.
// When the inserted description needs bytes of the ports after it, the
// window's question is printed as "confirmation: " and its text and
// answered with --answer (default yes): Yes moves those ports up, No leaves
// them where they are. The configuration is saved only when the check
// passes, as the window's OK saves it; else the check's error is printed
// and the exit code is 1.
#include "Command.h"
#include "ProjectArgs.h"

#include "iolink/UIO_Link_Set_Access.h"
#include "shellcore/UComon.h"

namespace {

// The channels of the project's device variant with its file loaded; false
// when the project or its file cannot be used. A command that changes the
// configuration (Change) holds its lock.
bool IOLinkOpen(const cfgtool::TProjectArgs& Args, TIO_Link_Set_Access_Core& Core, bool Change)
{
    Core.OnMessage = [](TIOLink_MsgKind Kind, const String& Text) {
        cfgtool::Err(QLatin1String(Kind == imkError ? "error: " : "warning: ") + Text);
    };
    if (!(Change ? cfgtool::OpenProjectToChange(Args) : cfgtool::OpenProject(Args)))
        return false;
    Core.Create_Channels();
    return Core.Load_Configuration();
}

int IOLinkInsert(const QStringList& Argv)
{
    QStringList Rest = Argv;
    bool Yes = true;
    cfgtool::TProjectArgs Args;
    if (!cfgtool::TakeAnswer(Rest, Yes) || !cfgtool::ParseProjectArgs(Rest, 3, Args)) {
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("iolink-insert")));
        return 2;
    }
    bool PortOk = false;
    const int Port = Args.Positional[1].toInt(&PortOk);
    if (!PortOk || Port < 1 || Port > 8) {
        cfgtool::Err(QStringLiteral("error: the port must be 1 to 8: ") + Args.Positional[1]);
        return 2;
    }
    TIO_Link_Set_Access_Core Core;
    if (!IOLinkOpen(Args, Core, true))
        return 1;
    if (Port > Core.Num_Channels) {
        cfgtool::Err(QStringLiteral("error: the device variant has %1 ports").arg(Core.Num_Channels));
        return 1;
    }
    QString File = Args.Positional[2];
    if (!File.contains(u'/') && !File.contains(u'\\')) {
        const String Found = Find_In_Folders(IODD_Catalog_Folders(), File);
        File = Found.isEmpty() ? Path_IODD_Catalog + PathDelim + File : Found;
    }
    if (!FileExists(File)) {
        cfgtool::Err(QStringLiteral("error: no such description file: ") + File);
        return 1;
    }
    if (!Core.Insert_IODD_File(Port - 1, File))
        return 1;
    if (const String Question = Core.Move_Following_Ports_Question(); !Question.isEmpty()) {
        cfgtool::Out(QStringLiteral("confirmation: ") + Question);
        if (Yes)
            Core.Move_Following_Ports();
    }
    // As the window's OK: nothing is saved that the check refuses.
    return Core.Check_And_Save() ? 0 : 1;
}

int IOLinkResave(const QStringList& Argv)
{
    cfgtool::TProjectArgs Args;
    if (!cfgtool::ParseProjectArgs(Argv, 1, Args)) {
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("iolink-resave")));
        return 2;
    }
    TIO_Link_Set_Access_Core Core;
    return IOLinkOpen(Args, Core, true) && Core.Save_Configuration() ? 0 : 1;
}

int IOLinkCheck(const QStringList& Argv)
{
    cfgtool::TProjectArgs Args;
    if (!cfgtool::ParseProjectArgs(Argv, 1, Args)) {
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("iolink-check")));
        return 2;
    }
    TIO_Link_Set_Access_Core Core;
    return IOLinkOpen(Args, Core, false) && Core.Check_Configuration() ? 0 : 1;
}

const cfgtool::CfgCommand IOLinkInsertCommand("iolink-insert", "PROJECT_DIR PORT FILE [--exe DIR] [--answer yes|no]",
    "inserts a device description into an IO-Link port of a configuration and saves it when the check passes, "
    "answering its question with --answer", IOLinkInsert);
const cfgtool::CfgCommand IOLinkResaveCommand("iolink-resave", "PROJECT_DIR [--exe DIR]",
    "loads a configuration's IO-Link settings and saves them again", IOLinkResave);
const cfgtool::CfgCommand IOLinkCheckCommand("iolink-check", "PROJECT_DIR [--exe DIR]",
    "checks a configuration's IO-Link settings and prints what the check reports", IOLinkCheck);

} // namespace
