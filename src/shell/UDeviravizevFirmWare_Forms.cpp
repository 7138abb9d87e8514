// The program's windows: created in their order at start-up (the table
// windows last, in the order of their table), relabelled together after a
// language change.
#include "shell/UDeviravizevFirmWare.h"

#include "iolink/UBoot.h"
#include "iolink/UIOLink_IODD_Catalog.h"
#include "iolink/UIO_Link_Set_Access_Form.h"
#include "protocols/UTable_Windows.h"
#include "protocols/ethernet/UBACnet_Eng_Unit.h"
#include "protocols/ethernet/UProfinetFileName.h"
#include "protocols/ethernet/UTopicTemplate.h"
#include "shell/UAbout.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UParGen.h"
#include "shell/USoftOptions.h"

namespace {

// Application->CreateForm's second half, for a form made by either owner.
void Form_Created(TComponent* Owner, TCustomForm* Form)
{
    // Under the application, Application->FormCreated takes the form, so the first form made this
    // way becomes the main form; under any other owner only the form's own creation event runs,
    // through DoCreate.
    if (Owner == Application)
        Application->FormCreated(Form);
    else
        Form->DoCreate();
}

// The global reference is filled before Form_Created runs, so the form's creation event, and any
// code it calls, already finds the form through its global.
template <class T>
void Forms_Create(TComponent* Owner, T*& Reference)
{
    Reference = new T(Owner);
    Form_Created(Owner, Reference);
}

} // namespace

// The main window comes first, so under the application it is the main form; the table windows
// come after the named ones, in the order Table_Window_Kinds lists them.
void Create_Forms(TComponent* Owner)
{
    Forms_Create(Owner, FDeviravizevFirmWare);
    Forms_Create(Owner, FIO_Link_Set_Access);
    Forms_Create(Owner, FNew_Project);
    Forms_Create(Owner, FOpenConf);
    Forms_Create(Owner, FAbout);
    Forms_Create(Owner, FSoftOptions);
    Forms_Create(Owner, FParGen);
    Forms_Create(Owner, FIOLink_IODD_Catalog);
    Forms_Create(Owner, FBoot);
    Forms_Create(Owner, FProfinetFileName);
    Forms_Create(Owner, FBACnet_Eng_Unit);
    Forms_Create(Owner, FTopicTemplate);
    // The global is set first, as CreateForm sets it before OnCreate.
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        Kind.Set_Window(Kind.Make(Owner));
        Form_Created(Owner, Kind.Window());
    }
}

// Only the references are cleared and no window is freed; freeing is left to the owner, which must
// already have done it.
void Forget_Forms()
{
    FDeviravizevFirmWare = nullptr;
    FIO_Link_Set_Access = nullptr;
    FNew_Project = nullptr;
    FOpenConf = nullptr;
    FAbout = nullptr;
    FSoftOptions = nullptr;
    FParGen = nullptr;
    FIOLink_IODD_Catalog = nullptr;
    FBoot = nullptr;
    FProfinetFileName = nullptr;
    FBACnet_Eng_Unit = nullptr;
    FTopicTemplate = nullptr;
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds())
        Kind.Set_Window(nullptr);
}

// The main window is relabelled first, then the windows in this array's order, then the table
// windows. A null reference, for a window not yet created or already forgotten, is skipped. The
// about box is not in the list and keeps its labels.
void TFDeviravizevFirmWare::Change_Language()
{
    Set_Lang();
    TShellForm* const Windows[] = {
        FNew_Project,         FOpenConf,
        FSoftOptions,         FBoot,
        FParGen,              FIO_Link_Set_Access,
        FIOLink_IODD_Catalog, FProfinetFileName,
        FBACnet_Eng_Unit,     FTopicTemplate,
    };
    for (TShellForm* Window : Windows)
        if (Window)
            Window->Set_Lang();
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds())
        if (TTable_Form* Window = Kind.Window())
            Window->Set_Lang();
}
