// Program entry: the application object, the generators of the hidden
// steps, the windows (the main window first), the message loop;
// the program ends when the main window closes.
#include "grid/control/ExGrid.h"
#include "iolink/UBoot.h"
#include "iolink/UIOLink_IODD_Catalog.h"
#include "iolink/UIO_Link_Set_Access_Form.h"
#include "protocols/UTable_Windows.h"
#include "protocols/ethernet/UBACnet_Eng_Unit.h"
#include "protocols/ethernet/UDescription_Steps.h"
#include "protocols/ethernet/UProfinetFileName.h"
#include "protocols/ethernet/UTopicTemplate.h"
#include "protocols/fieldbus/UEds.h"
#include "protocols/fieldbus/UEtherCAT_ESI_File.h"
#include "rtl/Forms.h"
#include "shell/UAbout.h"
#include "shell/UDeviravizevFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UParGen.h"
#include "shell/USoftOptions.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

// The window of that global ("FParGen", "FSetAccess" ...); null when none.
TCustomForm* Named_Window(const QString& Name)
{
    const std::pair<const char*, TCustomForm*> Windows[] = {
        {"FParGen", FParGen}, {"FBoot", FBoot}, {"FNew_Project", FNew_Project}, {"FOpenConf", FOpenConf},
        {"FIOLink_IODD_Catalog", FIOLink_IODD_Catalog}, {"FIO_Link_Set_Access", FIO_Link_Set_Access},
        {"FAbout", FAbout}, {"FSoftOptions", FSoftOptions}, {"FProfinetFileName", FProfinetFileName},
        {"FBACnet_Eng_Unit", FBACnet_Eng_Unit}, {"FTopicTemplate", FTopicTemplate},
    };
    for (const auto& [Global, Window] : Windows)
        if (Name == QLatin1String(Global))
            return Window;
    // The table windows, each with its configuration's file loaded.
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds())
        if (Name == QLatin1String(Kind.Global))
            return Kind.Window();
    return nullptr;
}

// The window CFG_SCREENSHOT_WINDOW names shown as its step shows it; the
// main window when it names none.
TCustomForm* Screenshot_Window()
{
    const QString Name = qEnvironmentVariable("CFG_SCREENSHOT_WINDOW");
    if (Name.isEmpty())
        return FDeviravizevFirmWare;
    // The update step shows its dialog in the Ethernet mode.
    if (FBoot)
        FBoot->Form_Type = TFBoot::Form_Ethernet;
    TCustomForm* Window = Named_Window(Name);
    if (!Window)
        return nullptr;
    Window->Show();
    // The IO-Link window's picture shows the first port's variables.
    if (Window == FIO_Link_Set_Access)
        FIO_Link_Set_Access->PageControl1->SetActivePage(FIO_Link_Set_Access->TS_Variables);
    return Window;
}

// CFG_SCREENSHOT=<file.png>: once the main window shows, its picture (or
// that of the window CFG_SCREENSHOT_WINDOW names) is written to the file and
// the program ends (for the documentation).
void Arm_Screenshot()
{
    const QString File = qEnvironmentVariable("CFG_SCREENSHOT");
    if (File.isEmpty())
        return;
    QTimer::singleShot(1000, [File] {
        if (!FDeviravizevFirmWare)
            return;
        if (TCustomForm* Window = Screenshot_Window()) {
            QCoreApplication::processEvents();
            SaveScreenshot(Window->Handle()->grab().toImage(), File);
        }
        FDeviravizevFirmWare->Close();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    Application->Initialize();
    InitExGridUnit();
    Application->SetMainFormOnTaskBar(true);
    Set_Ethernet_Step_Routines();
    Step_Routines.Create_EDS_File = Create_EDS_File;
    Step_Routines.Create_ESI_File = Create_ESI_File;
    Create_Forms(Application);
    Arm_Screenshot();
    Application->Run();
    DoneApplication();
    DoneExGridUnit();
    return 0;
}
