/*
 * Writes the XML job that an external updater program reads to load firmware, web pages and
 * configuration banks into a device over Ethernet, and runs the dialog that starts it. The Update
 * button is the only path through: it checks that the chosen files exist, pings the typed address
 * through a replaceable clock, saves the choices to the shared Last_* settings, writes the job
 * file and then launches the updater. Boot_Operations decides the file list from the combo index,
 * and both the job builder and the missing-file check use it, so they always agree. FTesting
 * blocks closing and a second click while the ping runs.
 */
#include "iolink/UBoot.h"

#include "iolink/USaveBincc.h"
#include "platform/IcmpEcho.h"
#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"
#include "shellcore/USettingsFile.h"
#include "shellcore/UShell_Services.h"

TFBoot* FBoot = nullptr;

// ---------------------------------------------------------------- job file

namespace {

// Fixed values of the job that the updater expects.
constexpr const char* Boot_Job_Version = "1000";
constexpr const char* Boot_Application_Port = "10000";
constexpr const char* Boot_Port = "2008";
constexpr const char* Boot_Port_Sec = "2007";
constexpr const char* Boot_Address_Protection = "0x07800";
constexpr const char* Boot_Firmware_File = "Sim52303.sim";
constexpr const char* Boot_WebPages_File = "web_files_io_link.bin";

// One write operation of the job.
struct TBoot_Operation {
    // Full path of the image written verbatim into Ope_FileName; the same path is checked with
    // FileExists before the job is written.
    String FileName;
    // Addresses, bank type and the CSS flag are kept as the exact text the job file carries, so no
    // number formatting happens on the way out.
    const char* Start_Address;
    const char* Bank_Type;
    const char* Write_CSS;
    bool GoToApp_After;
};

// Choice is the update combo's item index. Update_Firmware_Configuration yields four operations,
// firmware and web pages first and then the two configuration banks; Update_Firmware or
// Update_Configuration yields two. Any other value gives an empty list, which makes a job with no
// Operation elements and an empty missing-file list.
std::vector<TBoot_Operation> Boot_Operations(Integer Choice)
{
    const bool Firmware = Choice == Update_Firmware_Configuration || Choice == Update_Firmware;
    const bool Configuration = Choice == Update_Firmware_Configuration || Choice == Update_Configuration;
    std::vector<TBoot_Operation> Operations;
    if (Firmware) {
        Operations.push_back({Path_Master + PathDelim + QLatin1String(Boot_Firmware_File), "0x8000", "1", "1", false});
        Operations.push_back({Path_Master + PathDelim + QLatin1String(Boot_WebPages_File), "0xC0000", "1", "0", false});
    }
    if (Configuration) {
        // Where Save_Bin put them.
        Operations.push_back({Bin_Image_File("bank1.bin"), "0x07000", "2", "0", false});
        Operations.push_back({Bin_Image_File("bank2.bin"), "0x80000", "2", "0", false});
    }
    // The device starts its application after the last write.
    if (!Operations.empty())
        Operations.back().GoToApp_After = true;
    // After the flag above, exactly one operation in a non-empty list carries GoToApp_After, and
    // it is the last.
    return Operations;
}

// The gateway's device identifier as "0x" and upper-case hex digits
// without leading zeros.
String Boot_Protection()
{
    // mid(2) drops the first two characters of the identifier before parsing it as hex, e.g.
    // "0x00ab" becomes "00ab", then 171, then "0xAB". A string that does not parse gives "0x0"
    // rather than an error.
    bool Ok = false;
    const uint Id = Get_Profinet_DeviceID().mid(2).toUInt(&Ok, 16);
    return QStringLiteral("0x") + QString::number(Ok ? Id : 0, 16).toUpper();
}

} // namespace

String Update_Job_File()
{
    return Path_Data + PathDelim + QLatin1String(Update_Job_File_Name);
}

void Build_Update_Job(xml::TXMLDocument& Doc, const String& Address, Integer Choice, bool Read_Back)
{
    // Clearing first lets the same document be built again without the new job being appended to
    // an old one.
    Doc.Clear();
    xml::TXMLNode Root = Doc.AppendElement(QStringLiteral("Ethernet_Update"));
    // An empty Text still creates the element, so fields such as Ope_Protection_Enabled and
    // Ope_IP_Address appear in the job as empty elements.
    const auto Add = [](xml::TXMLNode& Parent, const char* Name, const String& Text) {
        xml::TXMLNode Node = Parent.AppendElement(QLatin1String(Name));
        if (!Text.isEmpty())
            Node.SetText(Text);
    };
    Add(Root, "Version", QLatin1String(Boot_Job_Version));
    Add(Root, "Title", QStringLiteral("Tarnix - ") + QLatin1String(C_SW_Code) + QStringLiteral(" Ethernet Update"));
    Add(Root, "IP_Address_Dev", Address);
    Add(Root, "Application_Port", QLatin1String(Boot_Application_Port));
    Add(Root, "Boot_Port", QLatin1String(Boot_Port));
    Add(Root, "Boot_Port_Sec", QLatin1String(Boot_Port_Sec));
    Add(Root, "Address_Protection", QLatin1String(Boot_Address_Protection));
    xml::TXMLNode Protections = Root.AppendElement(QStringLiteral("Protections"));
    Add(Protections, "Protection", Boot_Protection());
    xml::TXMLNode Operations = Root.AppendElement(QStringLiteral("Operations"));
    // Each Operation repeats the same fixed fields. Only the file name, start address, bank type,
    // CSS flag, read-back flag and go-to-application flag differ between operations.
    for (const TBoot_Operation& Op : Boot_Operations(Choice)) {
        xml::TXMLNode O = Operations.AppendElement(QStringLiteral("Operation"));
        Add(O, "Ope_Protection_Enabled", String());
        Add(O, "Ope_GoToBoot_Before", QStringLiteral("0"));
        Add(O, "Ope_GoToApp_Before", QStringLiteral("0"));
        Add(O, "Ope_IP_Address", String());
        Add(O, "Ope_Port", QLatin1String(Boot_Port));
        Add(O, "Ope_Port_Sec", QLatin1String(Boot_Port_Sec));
        Add(O, "Ope_Erase_Memory", QStringLiteral("0"));
        Add(O, "Ope_FileName", Op.FileName);
        Add(O, "Ope_Start_Address", QLatin1String(Op.Start_Address));
        Add(O, "Ope_Memory_Type", QStringLiteral("0"));
        Add(O, "Ope_Bank_Type", QLatin1String(Op.Bank_Type));
        Add(O, "Ope_Read_Back", Read_Back ? QStringLiteral("1") : QStringLiteral("0"));
        Add(O, "Ope_Write_CSS", QLatin1String(Op.Write_CSS));
        Add(O, "Ope_Address_CSS", QStringLiteral("0x07A00"));
        Add(O, "Ope_Command_CSS", QStringLiteral("0x02"));
        Add(O, "Ope_Write_Internal_Data", QStringLiteral("0"));
        Add(O, "Ope_WID_Address", QStringLiteral("0x07810"));
        Add(O, "Ope_WID_Command", QStringLiteral("0x02"));
        Add(O, "Ope_WID_Data", QStringLiteral("0x00, 0x00, 0x00, 0x01"));
        Add(O, "Ope_GoToApp_After", Op.GoToApp_After ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// Uses the same operation list as the job, so the files it reports are exactly those the updater
// would be asked to write.
QStringList Missing_Update_Files(Integer Choice)
{
    QStringList Missing;
    for (const TBoot_Operation& Op : Boot_Operations(Choice))
        if (!FileExists(Op.FileName))
            Missing << Op.FileName;
    return Missing;
}

bool Device_Address(const String& Typed, String& Address)
{
    String Parts[4];
    if (!Split_IP_Address(Typed, Parts[0], Parts[1], Parts[2], Parts[3]))
        return false;
    QStringList Numbers;
    for (const String& Part : Parts)
        Numbers << IntToStr(StrToInt(Part));
    Address = Numbers.join(u'.');
    // Nothing answers for these two as a device.
    return Address != u"0.0.0.0" && Address != u"255.255.255.255";
}

void Write_Update_Job(const String& Address, Integer Choice, bool Read_Back)
{
    String Device;
    // The text reused here for an unusable address is the same one the Update button shows when no
    // ping could be sent.
    if (!Device_Address(Address, Device))
        throw EConvertError(LangFormat(1437, {}));
    xml::TXMLDocument XML1;
    Build_Update_Job(XML1, Device, Choice, Read_Back);
    XML1.SaveToFile(Update_Job_File(), {}, Path_Data);
}

// ---------------------------------------------------------------- clock

DWORD TBootClock::Ticks()
{
    // The tick count is an unsigned millisecond value that wraps. Callers compare differences of
    // two readings, which stay correct across the wrap.
    return GetTickCount();
}

void TBootClock::Pause(DWORD Ms)
{
    Sleep(Ms);
    // Processing messages after each sleep keeps the dialog painting and answering input while
    // Send_Ping waits.
    Application->ProcessMessages();
}

namespace {

TBootClock* Boot_Clock_In_Use = nullptr;

} // namespace

TBootClock& BootClock()
{
    // A clock set with SetBootClock replaces the real one until SetBootClock(nullptr). The caller
    // keeps ownership of that clock, and it must outlive its use.
    static TBootClock Real;
    return Boot_Clock_In_Use ? *Boot_Clock_In_Use : Real;
}

void SetBootClock(TBootClock* Clock)
{
    Boot_Clock_In_Use = Clock;
}

// ---------------------------------------------------------------- dialog

TFBoot::TFBoot(TComponent* AOwner) : TShellForm(AOwner, Lang_First)
{
    P_IP_Address = new TPanel(this);
    P_IP_Address->SetParent(this);
    P_IP_Address->SetBounds(0, 69, 449, 49);
    P_IP_Address->SetAlign(alTop);
    P_IP_Address->SetBevelOuter(bvNone);
    P_IP_Address->SetShowCaption(false);
    P_IP_Address->SetParentColor(true);

    L_IP_Address = new TLabel(this);
    L_IP_Address->SetParent(P_IP_Address);
    L_IP_Address->SetAutoSize(true);
    L_IP_Address->SetBounds(16, 6, 300, 14);

    // The four edits sit 48 pixels apart, at x = 16, 64, 112 and 160. The dots go 5 pixels left of
    // the second, third and fourth edits. Tab orders 0 to 3 apply inside the address panel.
    TEdit** const Parts[4] = {&E_IP1, &E_IP2, &E_IP3, &E_IP4};
    for (int I = 0; I < 4; ++I) {
        if (I > 0) {
            auto* Dot = new TLabel(this);
            Dot->SetParent(P_IP_Address);
            Dot->SetAutoSize(true);
            Dot->SetBounds(16 + 48 * I - 5, 26, 4, 14);
            Dot->SetCaption(QStringLiteral("."));
        }
        auto* Edit = new TEdit(this);
        Edit->SetParent(P_IP_Address);
        Edit->SetBounds(16 + 48 * I, 22, 41, 21);
        Edit->SetText(QStringLiteral("0"));
        Edit->SetShowHint(true);
        Edit->SetTabOrder(I);
        Edit->OnKeyPress = [this](TObject* Sender, Char& Key) { KeyPress(Sender, Key); };
        *Parts[I] = Edit;
    }

    P_Options = new TPanel(this);
    P_Options->SetParent(this);
    P_Options->SetBounds(0, 118, 449, 72);
    P_Options->SetAlign(alTop);
    P_Options->SetBevelOuter(bvNone);
    P_Options->SetShowCaption(false);
    P_Options->SetParentColor(true);

    L_Update_Option = new TLabel(this);
    L_Update_Option->SetParent(P_Options);
    L_Update_Option->SetAutoSize(true);
    L_Update_Option->SetBounds(16, 6, 300, 14);

    CB_Update_Options = new TComboBox(this);
    CB_Update_Options->SetParent(P_Options);
    CB_Update_Options->SetStyle(csDropDownList);
    CB_Update_Options->SetBounds(16, 22, 233, 22);
    CB_Update_Options->SetShowHint(true);
    CB_Update_Options->SetTabOrder(0);

    CB_Update_Option_Read_Back = new TCheckBox(this);
    CB_Update_Option_Read_Back->SetParent(P_Options);
    CB_Update_Option_Read_Back->SetBounds(16, 50, 300, 17);
    CB_Update_Option_Read_Back->SetChecked(true);
    CB_Update_Option_Read_Back->SetShowHint(true);
    CB_Update_Option_Read_Back->SetTabOrder(1);

    P_Button = new TPanel(this);
    P_Button->SetParent(this);
    P_Button->SetAlign(alBottom);
    P_Button->SetHeight(40);
    P_Button->SetBevelOuter(bvNone);
    P_Button->SetShowCaption(false);

    Btn_Update = new TLbButton(this);
    Btn_Update->SetParent(P_Button);
    Shell_Button_Look(Btn_Update);
    Shell_Button_Glyph(Btn_Update, "STEP_UPDATE");
    Btn_Update->SetBounds(133, 6, 190, 28);
    Btn_Update->OnClick = [this](TObject* Sender) { Btn_UpdateClick(Sender); };

    Btn_Cancel = new TLbButton(this);
    Btn_Cancel->SetParent(P_Button);
    Shell_Button_Look(Btn_Cancel);
    Shell_Button_Glyph(Btn_Cancel, "BTN_CANCEL");
    Btn_Cancel->SetBounds(331, 6, 110, 28);
    // The cancel button closes the modal dialog with mrCancel and also answers the Escape key.
    Btn_Cancel->SetModalResult(mrCancel);
    Btn_Cancel->SetCancel(true);

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    // Closing while the test runs would leave it to update a closed dialog.
    OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = !FTesting; };
}

void TFBoot::FormShow(TObject*)
{
    // Set_Lang refills the combo and selects item 0, so the last-used option has to be restored
    // after it and not before.
    Set_Lang();
    L_SW_Code->SetCaption(SW_Code);
    SetClientWidth(449);
    SetClientHeight(P_Title->Height() + P_IP_Address->Height() + P_Options->Height() + P_Button->Height());
    P_Title->SetTabOrder(0);
    P_IP_Address->SetTabOrder(1);
    P_Options->SetTabOrder(2);
    P_Button->SetTabOrder(3);

    String A, B, C, D;
    // A saved address is put back only when it splits into four parts; otherwise the edits keep
    // the "0" text they were created with.
    if (!Last_IP_Address.isEmpty() && Split_IP_Address(Last_IP_Address, A, B, C, D)) {
        E_IP1->SetText(A);
        E_IP2->SetText(B);
        E_IP3->SetText(C);
        E_IP4->SetText(D);
    }
    CB_Update_Options->SetItemIndex(Last_Update_Option);
    // A saved index outside the three items leaves no selection, and the full
    // firmware-and-configuration update is chosen instead.
    if (CB_Update_Options->ItemIndex() < 0)
        CB_Update_Options->SetItemIndex(Update_Firmware_Configuration);
    CB_Update_Option_Read_Back->SetChecked(Last_Read_Back);
    if (E_IP1->CanFocus())
        E_IP1->SetFocus();
}

void TFBoot::Set_Lang()
{
    // The Ethernet form takes its caption and description from the two strings after Lang_First.
    const Integer First = Form_Type == Form_Ethernet ? Lang_First + 2 : Lang_First;
    SetCaption(Lang.Strings(First));
    L_SW_Desc->SetCaption(Lang.Strings(First + 1));
    L_IP_Address->SetCaption(Lang.Strings(1406));
    L_Update_Option->SetCaption(Lang.Strings(1414));
    TStrings* Items = CB_Update_Options->Items();
    Items->Clear();
    // The combo's item index is passed on as the update Choice, so these three strings must stay
    // in the order of the Update_* values.
    for (Integer I = 1415; I <= 1417; ++I)
        Items->Add(Lang.Strings(I));
    CB_Update_Options->SetItemIndex(0);
    CB_Update_Option_Read_Back->SetCaption(Lang.Strings(1418));
    Btn_Cancel->SetCaption(Lang.Strings(1419));
    Btn_Update->SetCaption(Lang.Strings(1420));
    Integer Hint = 1421;
    for (TEdit* Edit : {E_IP1, E_IP2, E_IP3, E_IP4})
        Edit->SetHint(Lang.Strings(Hint++));
    CB_Update_Options->SetHint(Lang.Strings(1432));
    CB_Update_Option_Read_Back->SetHint(Lang.Strings(1433));
    Btn_Cancel->SetHint(Lang.Strings(1434));
    Btn_Update->SetHint(Lang.Strings(1435));
}

// A typed dot moves focus to the next octet and is always swallowed, even in the fourth edit, so
// the edits never hold a dot themselves.
void TFBoot::KeyPress(TObject* Sender, Char& Key)
{
    if (Key != QChar(u'.'))
        return;
    TEdit* Next = Sender == E_IP1 ? E_IP2 : Sender == E_IP2 ? E_IP3 : Sender == E_IP3 ? E_IP4 : nullptr;
    if (Next && Next->CanFocus())
        Next->SetFocus();
    Key = QChar(0);
}

String TFBoot::Address_Text() const
{
    // Joins the edits' raw text. Normalising and validating it is left to Device_Address.
    return E_IP1->Text() + QLatin1Char('.') + E_IP2->Text() + QLatin1Char('.') + E_IP3->Text() + QLatin1Char('.') +
           E_IP4->Text();
}

void TFBoot::PingReply(TObject*, Integer Received_Bytes)
{
    // Any reply with zero or fewer bytes counts as unanswered.
    ping_res = Received_Bytes > 0 ? Ping_Answered : Ping_Not_Answered;
}

// Sends echoes until two have been answered in total, or until Ping_Time_Limit_Ms has passed since
// the start. The answers need not be consecutive: answered, silent, answered stops after the third
// echo with true. The result is the state of the last round only, so running out of time right
// after a silent echo gives false even if one echo was answered earlier. An unusable address
// returns false with ping_res still Ping_Unknown.
bool TFBoot::Send_Ping()
{
    TBootClock& Clock = BootClock();
    ping_res = Ping_Unknown;
    Ping_Unavailable.clear();
    const DWORD T0 = Clock.Ticks();
    // Nothing is sent to an address that is not a device's; the echo goes
    // to the address the job will name.
    String Destination;
    if (!Device_Address(Address_Text(), Destination))
        return false;
    Integer Answered = 0;
    try {
        for (;;) {
            const DWORD T1 = Clock.Ticks();
            // The request carries the address as the edits hold it now.
            PingReply(this, platform::EchoService().Echo(Destination, Address_Text(), Echo_Timeout_Ms));
            // PingReply has already set ping_res from the echo's return, so this normally pauses
            // once per round. The pause spaces the echoes apart and lets messages run between
            // them.
            do
                Clock.Pause(Ping_Pause_Ms);
            while (ping_res == Ping_Unknown && Clock.Ticks() - T1 <= Echo_Timeout_Ms);
            if (ping_res == Ping_Answered && ++Answered >= 2)
                break;
            if (Clock.Ticks() - T0 > Ping_Time_Limit_Ms)
                break;
        }
    } catch (const EIcmpUnavailable& E) {
        // The platform's message is kept so the caller can report that no test was possible,
        // rather than blaming the address.
        Ping_Unavailable = E.Message();
        return false;
    } catch (const Exception&) {
        // Other failures of the library's Exception type count as unreachable. Anything else
        // propagates to the caller.
        return false;
    }
    return ping_res == Ping_Answered;
}

void TFBoot::Set_Testing(bool Value)
{
    // While FTesting is set, close requests are refused and further clicks on Update return early.
    FTesting = Value;
    Btn_Update->SetEnabled(!Value);
    Btn_Cancel->SetEnabled(!Value);
}

void TFBoot::Btn_UpdateClick(TObject*)
{
    // Only the Ethernet form runs an update. A click that arrives while a ping is in progress,
    // through the message processing in Pause, is ignored.
    if (Form_Type != Form_Ethernet || FTesting)
        return;
    // The updater would meet the missing files only after it has begun.
    if (const QStringList Missing = Missing_Update_Files(CB_Update_Options->ItemIndex()); !Missing.isEmpty()) {
        MessageDlg(LangFormat(Text_Update_Files_Missing, {Missing.join(QStringLiteral(", "))}), mtError,
                   TMsgDlgButtons{mbOK}, 0);
        return;
    }
    Set_Testing(true);
    bool Reached = false;
    try {
        Reached = Send_Ping();
    } catch (...) {
        Set_Testing(false);
        throw;
    }
    Set_Testing(false);
    if (!Reached) {
        // The address is not to blame when it could not be tested.
        if (!Ping_Unavailable.isEmpty())
            MessageDlg(LangFormat(Text_Ping_Unavailable, {Ping_Unavailable}), mtError, TMsgDlgButtons{mbOK}, 0);
        else if (ping_res == Ping_Not_Answered)
            MessageDlg(Lang.Strings(1436), mtWarning, TMsgDlgButtons{mbOK}, 0);
        else
            MessageDlg(Lang.Strings(1437), mtError, TMsgDlgButtons{mbOK}, 0);
        return;
    }
    // The choices are remembered only once the device has answered, so a failed attempt leaves the
    // saved address unchanged.
    Last_IP_Address = Address_Text();
    Last_Update_Option = CB_Update_Options->ItemIndex();
    Last_Read_Back = CB_Update_Option_Read_Back->Checked();
    // The main window writes the settings again when it closes; a failure
    // here is not the update's concern.
    Write_Settings();
    // The job is rebuilt from the controls as they are now, then the updater is started.
    Compile_XML_Parameter_New_Boot();
    const String Updater = Path_Exe + PathDelim + QLatin1String(Updater_File_Name);
    if (!Start_Program(Updater, String(), 0))
        MessageDlg(LangFormat(1438, {Updater}), mtError, TMsgDlgButtons{mbOK}, 0);
}

void TFBoot::Compile_XML_Parameter_New_Boot()
{
    // Reads the address, option and read-back choice from the controls, so it has to run while
    // they still hold the values that were tested.
    Write_Update_Job(Address_Text(), CB_Update_Options->ItemIndex(), CB_Update_Option_Read_Back->Checked());
}
