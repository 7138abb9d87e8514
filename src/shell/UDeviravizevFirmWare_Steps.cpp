// The main window's click dispatch and the steps it runs.
#include "shell/UDeviravizevFirmWare.h"

#include "iolink/UBoot.h"
#include "iolink/UIO_Link_Set_Access_Form.h"
#include "iolink/USaveBincc.h"
#include "protocols/UTable_Windows.h"
#include "protocols/ethernet/UProfinetFileName.h"
#include "shell/UAbout.h"
#include "shell/UParGen.h"
#include "shell/USoftOptions.h"
#include "shellcore/UComon.h"
#include "shellcore/UConfiguration_Lock.h"
#include "shellcore/ULanguage.h"

namespace {

// A window that is null, because it was never created or Forget_Forms cleared it, turns the click
// into nothing rather than a failure.
void Main_Show_Modal(TCustomForm* Form)
{
    if (Form)
        Form->ShowModal();
}

} // namespace

// The buttons that work without a configuration (new, open, close, about, options) are tested
// first; every button after the Project_Open test needs an open configuration.
void TFDeviravizevFirmWare::Btn_Click(TObject* Sender)
{
    if (Sender == Btn_New) {
        Create_New_Project();
        return;
    }
    if (Sender == Btn_Open) {
        Open_Project();
        return;
    }
    if (Sender == Btn_Close) {
        Close();
        return;
    }
    if (Sender == Btn_Info) {
        Main_Show_Modal(FAbout);
        return;
    }
    if (Sender == Btn_Opz) {
        // Settings are written only when the options dialog ends with OK. The timer then runs only
        // while both Enable_Internet and Enable_Update are set, so clearing either stops the
        // version check.
        if (FSoftOptions && FSoftOptions->ShowModal() == mrOk) {
            Save_Setting();
            Timer_Update->SetEnabled(Enable_Internet && Enable_Update);
        }
        return;
    }
    if (!Project_Open()) {
        // Text 18 is the refusal shown for any configuration step clicked while no configuration
        // is open.
        MessageDlg(Lang.Strings(18), mtError, TMsgDlgButtons{mbOK}, 0);
        return;
    }
    // Table windows load and save their own files.
    const std::pair<TLbButton*, TCustomForm*> Tables[] = {
        {Btn_Prm_Gen, FParGen},
        {Btn_IOLink_Set_Access, FIO_Link_Set_Access},
        {Btn_Modbus_Set_Access, Program_Table_Window("modbus")},
        {Btn_BACnet_SetAccess, Program_Table_Window("bacnet")},
        {Btn_CAN_Rec_Frame, Program_Table_Window("can-rx")},
        {Btn_CAN_Send_Frame, Program_Table_Window("can-tx")},
        {Btn_PDO_CANopen, Program_Table_Window("pdo")},
        {Btn_SDO_Client_CANopen, Program_Table_Window("sdo-client")},
        {Btn_SDO_Server_CANopen, Program_Table_Window("sdo-server")},
        {Btn_SNMP_Trap, Program_Table_Window("snmp")},
        {Btn_MQTT_Set_Topic, Program_Table_Window("mqtt")},
        {Btn_NMEA0183_Access, Program_Table_Window("nmea0183")},
        {Btn_EtherCAT_Set_Access, Program_Table_Window("ethercat")},
    };
    // Each table window is looked up by its key on every click; a key with no window gives null,
    // which Main_Show_Modal ignores.
    for (const auto& [Button, Form] : Tables)
        if (Sender == Button) {
            Main_Show_Modal(Form);
            return;
        }
    if (Sender == Btn_PROFINET_XML)
        PROFINET_XML();
    else if (Sender == Btn_BACnet_EDE_File)
        BACnet_EDE_File();
    else if (Sender == Btn_CANopen_EDS)
        Build_EDS_File();
    else if (Sender == Btn_SNMP_MIB) {
        // The MIB and ESI generators are optional routines; when one is unset, its button does
        // nothing.
        if (Step_Routines.Create_MIB_File)
            Step_Routines.Create_MIB_File();
    } else if (Sender == Btn_EtherCAT_ESI_File) {
        if (Step_Routines.Create_ESI_File)
            Step_Routines.Create_ESI_File();
    } else if (Sender == Btn_CreateBin)
        Update_Device();
}

void TFDeviravizevFirmWare::Update_Device()
{
    // The step reads the configuration's files and writes its images, each
    // on the folder's turn: one wait for them all, bounded from the click,
    // and a refusal that speaks of the images.
    TConfiguration_Step Step(Images_Not_Written);
    // What the images would leave out of the configuration is named first.
    const String Question = Check_Before_Build();
    // A cancelled wait for the configuration's folder ends the step before any question or build.
    if (Step.Cancelled())
        return;
    if (!Question.isEmpty()) {
        if (MessageDlg(Question, mtConfirmation, mbYesNo, 0) != mrYes)
            return;
        // Restart is called only after a yes, once the user has answered; with no question the
        // step runs on from the click.
        Step.Restart();
    }
    // The images are compiled before they are saved. Form_Type is set on every call because FBoot
    // is one shared window whose mode stays from its last use.
    Compile_Bin();
    Save_Bin();
    if (!FBoot)
        return;
    FBoot->Form_Type = TFBoot::Form_Ethernet;
    FBoot->ShowModal();
}

void TFDeviravizevFirmWare::PROFINET_XML()
{
    // A missing window or a dialog not closed with OK ends the step, and the chosen name comes
    // from Name_File_XML.
    if (!FProfinetFileName || FProfinetFileName->ShowModal() != mrOk)
        return;
    if (Step_Routines.Create_GSDML_File)
        Step_Routines.Create_GSDML_File(FProfinetFileName->Name_File_XML);
}

void TFDeviravizevFirmWare::BACnet_EDE_File()
{
    SD1->SetInitialDir(Path_Project);
    if (!SD1->Execute())
        return;
    String Name = SD1->FileName();
    // The extension test ignores case: "Data.Csv" stays as it is, while "data.txt" becomes
    // "data.txt.csv".
    if (UpperCase(Name.right(4)) != QLatin1String(".CSV"))
        Name += QStringLiteral(".csv");
    if (FileExists(Name)) {
        // Text 70 is blank in the built-in table: the table editors' own
        // overwrite question stands in until a language file fills it.
        const String Question = Trim(Lang.Strings(70)).isEmpty() ? Lang.Strings(1503) : Lang.Strings(70);
        // No and Cancel both leave the existing file untouched.
        if (MessageDlg(Question, mtConfirmation, mbYesNoCancel, 0) != mrYes)
            return;
    }
    if (Step_Routines.Create_EDE_File)
        Step_Routines.Create_EDE_File(Name);
}

void TFDeviravizevFirmWare::Build_EDS_File()
{
    SaveEDS->SetInitialDir(Path_Project);
    // The chosen name is used as it stands, with no extension added.
    if (SaveEDS->Execute() && Step_Routines.Create_EDS_File)
        Step_Routines.Create_EDS_File(SaveEDS->FileName());
}

Integer TFDeviravizevFirmWare::Get_Type_BACnet()
{
    if (File_ParGen.isEmpty() || !FileExists(File_ParGen))
        return 0;
    try {
        // Each call replaces XML1 with a fresh document, so whatever it held before is dropped.
        XML1 = std::make_unique<xml::TXMLDocument>();
        XML1->LoadFromFile(File_ParGen);
        const xml::TXMLNode Node = XML1->DocumentElement().FindChild(QStringLiteral("BACnet_Type"));
        if (!Node)
            return 0;
        bool Ok = false;
        // Worked example: <BACnet_Type>2</BACnet_Type> gives 2, while "2a" or an empty element
        // fails the conversion and gives 0.
        const int Value = Node.Text().toInt(&Ok, 10);
        return Ok ? Value : 0;
    } catch (const Exception&) {
        // A file that cannot be loaded or parsed raises inside the try, which returns 0, the same
        // as a missing file.
        return 0;
    }
}
