// table-ok TABLE PROJECT_DIR [--exe DIR] [--answer yes|no]: shows one
// protocol table window for that configuration (offscreen) as the main
// window would, its file loaded, presses OK and prints every message box as
// "kind: text", those of the showing first; questions are answered with
// --answer (default No). Prints "written: " and the file on success. Exit
// code 0 when the window closed with OK, 1 when it refused or the
// configuration cannot be opened, 2 on wrong arguments.
// TABLE is one of modbus, modbus-tcp, snmp, bacnet, mqtt, can-rx, can-tx,
// j1939-rx, j1939-tx, nmea2000-rx, nmea2000-tx, pdo, sdo-client, sdo-server,
// nmea0183, nmea0183-listener, ethercat.
// table-windows prints those names, one a line.
#include "Command.h"
#include "ProjectArgs.h"

#include "protocols/UTable_Windows.h"
#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"

#include <QTimer>

#include <memory>

namespace {

// Prints every box; a question is answered with Answer, any other box with
// its button.
class TPrintingDialogs : public TDialogService {
public:
    explicit TPrintingDialogs(TModalResult Answer) : FAnswer(Answer) {}
    TModalResult MessageBox(const TMessageBoxRequest& Request) override
    {
        static const char* const Kinds[] = {"warning", "error", "information", "confirmation", "message"};
        cfgtool::Out(QLatin1String(Kinds[Request.DlgType]) + QStringLiteral(": ") + Request.Text);
        if (Request.Buttons.Contains(mbYes) && Request.Buttons.Contains(mbNo))
            return FAnswer;
        if (Request.Buttons.Contains(mbNo))
            return mrNo;
        return ModalResultOfButton(Request.DefaultButton);
    }
    bool FileDialog(TFileDialogRequest&) override { return false; }

private:
    TModalResult FAnswer;
};


int TableOk(const QStringList& Arguments)
{
    cfgtool::TProjectArgs Args;
    const TTable_Window_Kind* Window_Kind = nullptr;
    QStringList Argv = Arguments;
    bool Yes = false;
    if (!cfgtool::TakeAnswer(Argv, Yes) || !cfgtool::ParseProjectArgs(Argv, 2, Args) ||
        !(Window_Kind = Find_Table_Window(Args.Positional.takeFirst()))) {
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("table-ok")));
        return 2;
    }
    if (!cfgtool::OpenProjectToChange(Args))
        return 1;

    std::unique_ptr<TDialogService> Previous = SetDialogService(std::make_unique<TPrintingDialogs>(Yes ? mrYes : mrNo));
    TModalResult Result = mrNone;
    String File;
    {
        TComponent Owner(nullptr);
        TTable_Form* Window = Window_Kind->Make(&Owner);
        Window->DoCreate();
        // OK once the window shows; a refusal leaves it open, so it is cancelled.
        QTimer::singleShot(0, [Window] {
            Window->Btn_OK->Click();
            if (Window->ModalResult() == mrNone)
                Window->SetModalResult(mrCancel);
        });
        Result = Window->ShowModal();
        File = Window->File_Name();
    }
    SetDialogService(std::move(Previous));
    if (Result != mrOk)
        return 1;
    cfgtool::Out(QStringLiteral("written: ") + File);
    return 0;
}

// The names table-ok takes, one a line, in the order of the table of
// windows: the fuzz seeds of the table files take them from here.
int TableWindows(const QStringList& Args)
{
    if (!Args.isEmpty()) {
        cfgtool::Err(cfgtool::UsageLine(QStringLiteral("table-windows")));
        return 2;
    }
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds())
        cfgtool::Out(QLatin1String(Kind.Name));
    return 0;
}

const cfgtool::CfgCommand TableOkCommand("table-ok", "modbus|modbus-tcp|snmp|bacnet|mqtt|can-rx|can-tx|j1939-rx|j1939-tx|nmea2000-rx|nmea2000-tx|pdo|sdo-client|sdo-server|nmea0183|nmea0183-listener|ethercat PROJECT_DIR [--exe DIR] [--answer yes|no]",
    "shows one protocol table window for a configuration, presses OK and prints its messages", TableOk);

const cfgtool::CfgCommand TableWindowsCommand("table-windows", "",
    "prints the names of the protocol table windows that table-ok takes, one a line", TableWindows);

} // namespace
