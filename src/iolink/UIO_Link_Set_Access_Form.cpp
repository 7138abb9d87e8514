// The window's layout, texts and showing, the port grid, inserting and
// deleting a port's description, and OK.
#include "iolink/UIO_Link_Set_Access_Form.h"

#include "iolink/UIOLink_IODD_Catalog.h"
#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

using namespace Qt::StringLiterals;

TFIO_Link_Set_Access* FIO_Link_Set_Access = nullptr;

namespace {

constexpr Integer Port_Columns = 7;
constexpr std::array<Integer, Port_Columns> Port_Header_Texts{1211, 1297, 1298, 1212, 1213, 1214, 1731};
constexpr std::array<Integer, Port_Columns> Port_Column_Widths{100, 100, 100, 100, 100, 505, 80};
constexpr Integer Port_Panel_Height = 234;
constexpr Integer Button_Width = 110;

// Texts of the buttons OK, Cancel, Insert IODD, Delete IODD: captions from
// 1202, hints from 1206.
constexpr Integer Button_Caption_Texts = 1202, Button_Hint_Texts = 1206;
constexpr Integer Text_Channels_Title = 1210;
// The question of Delete names the port and its device.
constexpr Integer Text_Delete_Port_Question = 1737;
// Questions of OK before it drops ports of a smaller variant, or stored
// settings a description no longer takes.
constexpr Integer Text_Ports_Beyond_Question = 1746;
constexpr Integer Text_Drop_Unfit_Question = 1748;
// ... before it sets an unreadable file aside, takes replaced
// descriptions, loses class B ports' pin 2 settings, or saves devices on
// disabled ports.
constexpr Integer Text_Set_Aside_Question = 1756;
constexpr Integer Text_Take_Descriptions_Question = 1764;
constexpr Integer Text_Class_B_Pin2 = 1765, Text_Save_Without_Them = 1766;
constexpr Integer Text_Disabled_Devices_Question = 1769;

Boolean Asked_Yes(const String& Question)
{
    return MessageDlg(Question, mtConfirmation, mbYesNo, 0) == mrYes;
}

String Port_Caption(Integer Port)
{
    return u"Channel #0"_s + IntToStr(Port);
}

} // namespace

TFIO_Link_Set_Access::TFIO_Link_Set_Access(TComponent* AOwner) : TShellForm(AOwner, Lang_First)
{
    P_Channels = new TPanel(this);
    P_Channels->SetParent(this);
    P_Channels->SetAlign(alTop);
    P_Channels->SetTop(P_Title->Height());
    P_Channels->SetHeight(Port_Panel_Height);
    P_Channels->SetBevelOuter(bvNone);
    P_Channels->SetColor(Shell_Window_Color);
    P_Channels->SetShowCaption(false);

    L_IO_Channels_Title = new TLabel(this);
    L_IO_Channels_Title->SetParent(P_Channels);
    L_IO_Channels_Title->SetAutoSize(true);
    L_IO_Channels_Title->SetLeft(16);
    L_IO_Channels_Title->SetTop(4);

    Create_Port_Grid();

    Splitter1 = new TSplitter(this);
    Splitter1->SetParent(this);
    Splitter1->SetAlign(alTop);
    Splitter1->SetTop(P_Channels->Top() + P_Channels->Height());
    Splitter1->SetHeight(3);

    Add_Button_Panel();
    Btn_InsIODD = new TLbButton(this);
    Btn_InsIODD->SetParent(P_Button);
    Shell_Button_Look(Btn_InsIODD);
    Btn_DelIODD = new TLbButton(this);
    Btn_DelIODD->SetParent(P_Button);
    Shell_Button_Look(Btn_DelIODD);
    // From the left: OK, Cancel, Insert IODD, Delete IODD.
    const std::array<TLbButton*, 4> Buttons{Btn_OK, Btn_Cancel, Btn_InsIODD, Btn_DelIODD};
    for (std::size_t I = 0; I < Buttons.size(); ++I)
        Buttons[I]->SetBounds(8 + Integer(I) * (Button_Width + 8), 6, Button_Width, 28);
    Btn_OK->OnClick = [this](TObject* Sender) { Btn_OKClick(Sender); };
    Btn_InsIODD->OnClick = [this](TObject* Sender) { Btn_InsIODDClick(Sender); };
    Btn_DelIODD->OnClick = [this](TObject* Sender) { Btn_DelIODDClick(Sender); };

    Create_Pages();

    Core.OnMessage = [](TIOLink_MsgKind Kind, const String& Text) {
        MessageDlg(Text, Kind == imkError ? mtError : mtWarning, TMsgDlgButtons{mbOK}, 0);
    };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    // Descriptions inserted and not saved go with the window.
    OnHide = [this](TObject*) { Core.Settle_Staged_Copies(); };
}

void TFIO_Link_Set_Access::Create_Port_Grid()
{
    ECG_IODD = new TExColumnGrid(this);
    ECG_IODD->SetParent(P_Channels);
    ECG_IODD->SetBounds(8, 22, 1254, Port_Panel_Height - 26);
    ECG_IODD->SetColCount(Port_Columns);
    ECG_IODD->SetRowCount(2);
    ECG_IODD->SetFixedRows(1);
    ECG_IODD->SetFixedCols(0);
    ECG_IODD->SetOptions(ECG_IODD->Options() + TGridOptions{goEditing});
    TGridColumnCollection* Columns = ECG_IODD->Columns();
    for (Integer C = 0; C < Port_Columns; ++C)
        Columns->Items(C)->SetWidth(Port_Column_Widths[std::size_t(C)]);
    for (const Integer C : {colChannel, colVendor, colDevice, colFileName})
        Columns->Items(C)->SetReadOnly(true);
    TGridColumnItem* Mode = Columns->Items(colPin4Mode);
    Mode->SetEditor(edComboList);
    Mode->ComboItems()->SetText(u"Disable\nIO-Link\nDIn\nDOut"_s);
    TGridColumnItem* Pin2 = Columns->Items(colReadPin2);
    Pin2->SetEditor(edDataCheckBox);
    Pin2->SetCheckTrue(u"Y"_s);
    Pin2->SetCheckFalse(u"N"_s);
    Pin2->SetAlignment(taCenter);

    ECG_IODD->OnClickCell = [this](TObject* Sender, Integer ARow, Integer ACol) {
        ECG_IODDClickCell(Sender, ARow, ACol);
    };
    ECG_IODD->OnRowUpdate = [this](TObject* Sender, Integer OldRow, Integer NewRow) {
        // The grid's teardown moves its row after the window has gone.
        if (!static_cast<TComponent*>(Sender)->ComponentState().Contains(csDestroying))
            ECG_IODDRowUpdate(Sender, OldRow, NewRow);
    };
    ECG_IODD->OnDblClickCell = [this](TObject* Sender, Integer ARow, Integer ACol) {
        ECG_IODDDblClickCell(Sender, ARow, ACol);
    };
    ECG_IODD->OnCheckBoxChange = [this](TObject* Sender, Integer ACol, Integer ARow, bool State) {
        ECG_IODDCheckBoxChange(Sender, ACol, ARow, State);
    };
    ECG_IODD->OnCellValidate = [this](TObject* Sender, Integer ACol, Integer ARow, String& Value, bool& Valid) {
        ECG_IODDCellValidate(Sender, ACol, ARow, Value, Valid);
    };
    Shell_Grid_Cut_Texts(ECG_IODD);
}

void TFIO_Link_Set_Access::FormCreate(TObject* Sender)
{
    SetClientWidth(1270);
    SetClientHeight(700);
    TShellForm::FormCreate(Sender);
}

void TFIO_Link_Set_Access::Set_Lang()
{
    TShellForm::Set_Lang();
    const std::array<TLbButton*, 4> Buttons{Btn_OK, Btn_Cancel, Btn_InsIODD, Btn_DelIODD};
    for (std::size_t I = 0; I < Buttons.size(); ++I) {
        Buttons[I]->SetCaption(Lang.Strings(Button_Caption_Texts + Integer(I)));
        Buttons[I]->SetHint(Lang.Strings(Button_Hint_Texts + Integer(I)));
    }
    L_IO_Channels_Title->SetCaption(Lang.Strings(Text_Channels_Title));
    for (Integer C = 0; C < Port_Columns; ++C)
        ECG_IODD->Columns()->Items(C)->SetHeader(Lang.Strings(Port_Header_Texts[std::size_t(C)]));
    Set_Lang_Pages();
}

// ------------------------------------------------------------------ showing

void TFIO_Link_Set_Access::FormShow(TObject*)
{
    Core.Create_Channels();
    ECG_IODD->SetRowCount(Core.Num_Channels + 1);
    const Integer Real_Columns = ECG_IODD->ColCount() + ECG_IODD->NumHiddenColumns();
    for (Integer Port = 0; Port < Core.Num_Channels; ++Port) {
        const Integer Row = Port + 1;
        ECG_IODD->SetCells(colChannel, Row, Port_Caption(Row));
        for (Integer C = colChannel + 1; C < Real_Columns; ++C)
            ECG_IODD->SetAllCells(C, Row, String());
        // Only class A ports can read pin 2.
        ECG_IODD->SetReadOnly(colReadPin2, Row, !Core.Channels[Port]->TypeA);
    }
    Init_Var_Table();
    Make_Placement_Editable();
    Core.Load_Configuration();
    for (Integer Port = 0; Port < Core.Num_Channels; ++Port)
        Show_Port_Row(Port);
    if (Current_Port() >= 0)
        Show_Data_IODD(Current_Port());
}

void TFIO_Link_Set_Access::Make_Placement_Editable()
{
    const std::pair<TExColumnGrid*, std::array<Integer, 2>> Placement[] = {
        {ECG_ProcessDataIn, {PD_Col_Pos, PD_Col_Bit}},
        {ECG_ProcessDataOut, {PD_Col_Pos, PD_Col_Bit}},
        {ECG_IO_Options, {IO_Col_Pos, IO_Col_Bit}},
        {ECG_Events, {Ev_Col_Pos, Ev_Col_Bit}},
    };
    for (const auto& [Grid, Columns] : Placement)
        for (const Integer C : Columns)
            Grid->Columns()->Items(C)->SetReadOnly(false);
}

void TFIO_Link_Set_Access::Show_Port_Row(Integer Port)
{
    const TChannel_IOLink& Ch = *Core.Channels[Port];
    const Integer Row = Port + 1;
    ECG_IODD->SetCells(colPin4Mode, Row, Ch.Pin4Mode);
    ECG_IODD->SetCells(colReadPin2, Row, Ch.ReadPin2);
    ECG_IODD->SetCells(colTimeOut, Row, Ch.TimeOut);
    Show_Port_Description(Port);
}

void TFIO_Link_Set_Access::Show_Port_Description(Integer Port)
{
    const TIODD* IODD = Core.IODD_List[Port].get();
    const Integer Row = Port + 1;
    String Vendor, Device;
    if (IODD) {
        const TDeviceIdentity& Identity = *IODD->ProfileBody->DeviceIdentity;
        Vendor = IODD->GetDesc_ExtTextCol(false, Identity.VendorName());
        Device = IODD->GetDesc_ExtTextCol(false, Identity.DeviceName());
    }
    ECG_IODD->SetCells(colVendor, Row, Vendor);
    ECG_IODD->SetCells(colDevice, Row, Device);
    // The stored name also when its file is gone, so the user sees what OK
    // saves and can delete it.
    ECG_IODD->SetCells(colFileName, Row, Core.Channels[Port]->IODD_File);
}

Integer TFIO_Link_Set_Access::Port_Of_Row(Integer ARow) const
{
    return ARow >= 1 && ARow <= Core.Num_Channels ? ARow - 1 : -1;
}

Integer TFIO_Link_Set_Access::Current_Port() const
{
    return Port_Of_Row(ECG_IODD->Row());
}

// ---------------------------------------------------------------- port grid

void TFIO_Link_Set_Access::ECG_IODDClickCell(TObject*, Integer ARow, Integer)
{
    Show_Port_Of_Row(ARow);
}

// Whatever moved the current row (mouse, arrows, pages, Home/End, Tab), the
// pages follow it, so they and Delete always mean the same port.
void TFIO_Link_Set_Access::ECG_IODDRowUpdate(TObject*, Integer, Integer NewRow)
{
    Show_Port_Of_Row(NewRow);
}

void TFIO_Link_Set_Access::Show_Port_Of_Row(Integer ARow)
{
    if (const Integer Port = Port_Of_Row(ARow); Port >= 0)
        Show_Data_IODD(Port);
}

void TFIO_Link_Set_Access::ECG_IODDCheckBoxChange(TObject*, Integer ACol, Integer ARow, bool)
{
    const Integer Port = Port_Of_Row(ARow);
    if (ACol == colReadPin2 && Port >= 0)
        Core.Channels[Port]->ReadPin2 = ECG_IODD->Cells(colReadPin2, ARow);
}

// The end of an accepted edit: a Pin 4 mode taken from its list (not
// while the list is open, so Escape leaves it), or any time-out text (the
// check on OK judges it).
void TFIO_Link_Set_Access::ECG_IODDCellValidate(TObject*, Integer ACol, Integer ARow, String& Value, bool&)
{
    const Integer Port = Port_Of_Row(ARow);
    if (Port < 0)
        return;
    if (ACol == colPin4Mode)
        Core.Channels[Port]->Pin4Mode = Value;
    else if (ACol == colTimeOut)
        Core.Channels[Port]->TimeOut = Value;
}

void TFIO_Link_Set_Access::Btn_OKClick(TObject*)
{
    // A device on a disabled port is asked about once the check passed, so
    // a failing check does not ask it again and again.
    if (Confirm_Drops() && Core.Check_Configuration() && Confirm_Disabled_Devices() && Core.Save_Configuration())
        SetModalResult(mrOk);
}

Boolean TFIO_Link_Set_Access::Confirm_Drops()
{
    return Confirm_Set_Aside() && Confirm_Descriptions() && Confirm_Following_Ports() && Confirm_Ports_Beyond()
           && Confirm_Class_B_Pin2();
}

// A file that could not be read: set aside (renamed, kept) only on Yes.
Boolean TFIO_Link_Set_Access::Confirm_Set_Aside()
{
    if (!Core.Load_Failed() || !Core.Set_Aside_As().isEmpty())
        return true;
    const String As = Core.Set_Aside_Name();
    if (!Asked_Yes(Core.Load_Error() + u"\n\n"_s + LangFormat(Text_Set_Aside_Question, {As})))
        return false;
    Core.Set_Aside_Unreadable_File(As);
    return true;
}

// Ports whose description is not the one their settings were made with,
// and stored settings a description no longer takes: taken only on Yes.
Boolean TFIO_Link_Set_Access::Confirm_Descriptions()
{
    QStringList Notices;
    Boolean Replaced = false;
    for (Integer Port = 0; Port < Core.Num_Channels; ++Port) {
        if (const String Notice = Core.Replacement_Notice(Port); !Notice.isEmpty()) {
            Notices << Notice;
            Replaced = true;
        } else if (const String Unfit = Core.Unfit_Settings(Port); !Unfit.isEmpty()) {
            Notices << Unfit;
        }
    }
    if (Notices.isEmpty())
        return true;
    const Integer Question = Replaced ? Text_Take_Descriptions_Question : Text_Drop_Unfit_Question;
    if (!Asked_Yes(Notices.join(u'\n') + u"\n\n"_s + Lang.Strings(Question)))
        return false;
    Core.Take_Current_Descriptions();
    return true;
}

// Ports after new items that need their bytes: moved up only on Yes.
Boolean TFIO_Link_Set_Access::Confirm_Following_Ports()
{
    const String Question = Core.Move_Following_Ports_Question();
    if (Question.isEmpty())
        return true;
    if (!Asked_Yes(Question))
        return false;
    Core.Move_Following_Ports();
    return true;
}

// Ports with devices that the device variant no longer has: Yes drops
// them, No keeps them in the file, Cancel stays in the window.
Boolean TFIO_Link_Set_Access::Confirm_Ports_Beyond()
{
    const QStringList& Beyond = Core.Ports_Beyond_Variant();
    if (Beyond.isEmpty())
        return true;
    const String Question = LangFormat(Text_Ports_Beyond_Question, {Core.Num_Channels, Beyond.join(u", "_s)});
    switch (MessageDlg(Question, mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: Core.Drop_Ports_Beyond_Variant(); return true;
    case mrNo: return true;
    default: return false;
    }
}

// Pin 2 settings that ports class B in this variant cannot keep.
Boolean TFIO_Link_Set_Access::Confirm_Class_B_Pin2()
{
    const QStringList& Lost = Core.Class_B_Pin2_Losses();
    if (Lost.isEmpty())
        return true;
    if (!Asked_Yes(LangFormat(Text_Class_B_Pin2, {Lost.join(u", "_s)}) + u' ' + Lang.Strings(Text_Save_Without_Them)))
        return false;
    Core.Forget_Class_B_Pin2_Losses();
    return true;
}

// A description on a port whose Pin 4 mode is "Disable" reaches nothing;
// Yes saves the port as it is.
Boolean TFIO_Link_Set_Access::Confirm_Disabled_Devices()
{
    const QStringList Ports = Core.Disabled_Ports_With_Devices();
    return Ports.isEmpty() || Asked_Yes(LangFormat(Text_Disabled_Devices_Question, {Ports.join(u", "_s)}));
}

// -------------------------------------------------------- insert and delete

void TFIO_Link_Set_Access::ECG_IODDDblClickCell(TObject*, Integer ARow, Integer)
{
    if (Port_Of_Row(ARow) >= 0)
        Insert_IODD_File(ARow);
}

void TFIO_Link_Set_Access::Btn_InsIODDClick(TObject*)
{
    if (Current_Port() >= 0)
        Insert_IODD_File(ECG_IODD->Row());
}

void TFIO_Link_Set_Access::Insert_IODD_File(Integer ARoW)
{
    const Integer Port = Port_Of_Row(ARoW);
    if (Port < 0 || !FIOLink_IODD_Catalog || FIOLink_IODD_Catalog->ShowModal() != mrOk)
        return;
    const String Name = FIOLink_IODD_Catalog->Chosen_File();
    if (Name.isEmpty())
        return;
    // A file gone since the listing changes nothing.
    const String File = Find_In_Folders(IODD_Catalog_Folders(), Name);
    if (File.isEmpty() || !Core.Insert_IODD_File(Port, File))
        return;
    Confirm_Following_Ports();
    // The stored time-out stays, and so does its cell.
    Show_Port_Description(Port);
    Show_Data_IODD(Port);
}

void TFIO_Link_Set_Access::Btn_DelIODDClick(TObject*)
{
    const Integer Port = Current_Port();
    const String File = Trim(ECG_IODD->Cells(colFileName, ECG_IODD->Row()));
    if (Port < 0 || File.isEmpty())
        return;
    // A port whose description could not be read shows no device; its file
    // names it then.
    const String Device = Trim(ECG_IODD->Cells(colDevice, ECG_IODD->Row()));
    const String Question = LangFormat(Text_Delete_Port_Question, {Device.isEmpty() ? File : Device, Port + 1});
    if (MessageDlg(Question, mtConfirmation, mbYesNoCancel, 0) != mrYes)
        return;
    // Pin 4 mode, Read Pin 2 and the time-out stay, in the port and its row.
    Core.Delete_IODD(Port);
    Show_Port_Description(Port);
    Show_Data_IODD(Port);
}
