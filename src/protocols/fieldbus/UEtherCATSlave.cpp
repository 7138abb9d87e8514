/*
 * Sets up the EtherCAT slave table window with two grids, slave-to-master and master-to-slave,
 * built by the TTable_Form base from the descriptions in Table_Desc. A row holds an enable box, a
 * type, a length and a name (plus an init value for slave-to-master), then a byte Position and
 * Start Bit that the form computes and keeps read-only, then a mnemonic. Edits to enable, type or
 * length, loading, moving, pasting and deleting rows all end in Recompute, which lays out the
 * changed grid again. Check_Row lets the base refuse Array rows whose length the ESI writer cannot
 * take.
 */
#include "protocols/fieldbus/UEtherCATSlave.h"

#include "protocols/fieldbus/UEtherCAT_ESI_File.h"
#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

#include <algorithm>
#include <optional>

TFEtherCATSlave* FEtherCATSlave = nullptr;

namespace {
namespace ethercat {

// Grid column numbers shared by both tables; Name is column 4, and the columns after it depend on
// the direction.
enum { Enable = 1, Type, Length };
enum { Slave_To_Master, Master_To_Slave };

// Language text of the message for an Array length out of range.
constexpr Integer Text_Array_Length = 3752;

constexpr TColor Enable_Color = RGB(0xFF, 0xD8, 0xB0);
constexpr TColor Variable_Color = RGB(0xE0, 0xFA, 0xFE);
constexpr TColor Init_Color = RGB(0xA8, 0xFF, 0xA8);
constexpr TColor Position_Color = RGB(0xFC, 0xD6, 0xF4);
constexpr TColor Mnemonic_Color = RGB(0xFF, 0xFF, 0xFF);

const QStringList Var_Types{QStringLiteral("Bool"),  QStringLiteral("Int8"),   QStringLiteral("Int16"),
                            QStringLiteral("Int32"), QStringLiteral("UInt8"),  QStringLiteral("UInt16"),
                            QStringLiteral("UInt32"), QStringLiteral("Float32"), QStringLiteral("Array")};

// Position and Start Bit columns of a table.
Integer Position_Column(bool Slave_To_Master) { return Slave_To_Master ? 6 : 5; }

// The Length a type sets, and whether the cell stays editable.
struct TType_Length {
    // Text written into the Length cell. Editable false makes that cell read-only.
    const char* Length;
    bool Editable;
};

std::optional<TType_Length> Type_Length(const String& Type)
{
    // Fixed-size types set their byte count and lock the cell; Array presets 10 and stays
    // editable. Bool sets 1 here, while Calc_Position_Bit packs Bool rows into bits.
    static const std::pair<const char*, TType_Length> Rules[] = {
        {"Bool", {"1", false}},  {"Int8", {"1", false}},    {"UInt8", {"1", false}},
        {"Int16", {"2", false}}, {"UInt16", {"2", false}},  {"Int32", {"4", false}},
        {"UInt32", {"4", false}}, {"Float32", {"4", false}}, {"Array", {"10", true}},
    };
    for (const auto& [Name, Rule] : Rules)
        if (Type == QLatin1String(Name))
            return Rule;
    // For a type not in the list there is no rule, so callers leave the Length cell as it is.
    return std::nullopt;
}

// Bytes a variable of Type takes; an Array or unknown type takes its Length
// (0 when no number, and never less).
Int64 Type_Size(const String& Type, const String& Length_Text)
{
    // Bool is not listed because Calc_Position_Bit handles it before calling this. An Array with
    // length "abc" or "-5" takes 0 bytes.
    if (Type == u"Int8" || Type == u"UInt8")
        return 1;
    if (Type == u"Int16" || Type == u"UInt16")
        return 2;
    if (Type == u"Int32" || Type == u"UInt32" || Type == u"Float32")
        return 4;
    return std::max<Int64>(StrToIntDef(Length_Text, 0), 0);
}

TTable_Desc Table_Desc(bool Slave_To_Master)
{
    TTable_Desc D;
    D.Section = Slave_To_Master ? "EtherCAT_Slave_To_Master" : "EtherCAT_Master_To_Slave";
    // One header row plus Data_Rows data rows.
    D.Row_Count = TFEtherCATSlave::Data_Rows + 1;
    D.Key_Column = Type;
    D.Enable_Column = Enable;
    D.Tab_Text = Slave_To_Master ? 3734 : 3735;
    D.Show_Hints = true;
    D.String_Grid = true;
    const Integer First = Slave_To_Master ? 3714 : 3736;
    // Column texts run from First: slave-to-master uses 3714 to 3717 and then 3719,
    // master-to-slave uses 3736 to 3740.
    D.Columns = {{First, edNormal, 40},
                 {First + 1, edDataCheckBox, 50, Enable_Color},
                 {First + 2, edComboList, 120, Variable_Color, Var_Types},
                 {First + 3, edNormal, 100, Variable_Color},
                 // Text 3718 names a column no table has.
                 {Slave_To_Master ? 3719 : First + 4, edNormal, 280, Variable_Color}};
    D.Attributes = {{"Enable", Enable, "Y"}, {"Type", Type, ""}, {"Length", Length, ""}, {"Name", 4, ""}};
    // Only slave-to-master has the InitValue column 5, which moves its Position to column 6;
    // Position_Column must agree with this.
    if (Slave_To_Master) {
        D.Columns.push_back({3720, edNormal, 100, Init_Color});
        D.Attributes.push_back({"InitValue", 5, ""});
    }
    const Integer Position = Position_Column(Slave_To_Master);
    // Slave-to-master continues at 3721 after InitValue's 3720; master-to-slave continues at First
    // + 5 = 3741.
    const Integer Next_Text = Slave_To_Master ? 3721 : First + 5;
    D.Columns.push_back({Next_Text, edNormal, 100, Position_Color});
    D.Columns.push_back({Next_Text + 1, edNormal, 100, Position_Color});
    D.Columns.push_back({Next_Text + 2, edNormal, 100, Mnemonic_Color});
    D.Attributes.push_back({"Position", Position, ""});
    D.Attributes.push_back({"BitStart", Position + 1, ""});
    D.Attributes.push_back({"Mnemonic", Position + 2, ""});
    D.Hint_Texts = Slave_To_Master ? std::vector<Integer>{3724, 3725, 3726, 3728, 3729, 3730, 3731, 3732}
                                   : std::vector<Integer>{3744, 3745, 3746, 3747, 3748, 3749, 3750};
    return D;
}

} // namespace ethercat
} // namespace

TFEtherCATSlave::TFEtherCATSlave(TComponent* AOwner)
    : TTable_Form(AOwner, Lang_First,
                  TTable_Window_Desc{"EtherCAT_Slave", "1.004", &File_EtherCAT_Slave, 1200, 337,
                                     TTable_Texts{{3702, 3703, 3704, 3705, 3706, 3707},
                                                  {3708, 3709, 3710, 3711, 3712, 3713},
                                                  3751,
                                                  3733},
                                     "EtherCAT_Slave_Variables"}),
      VarType(std::make_unique<TStringList>())
{
    // VarType holds the same type names as the combo list, one per line.
    VarType->SetText(ethercat::Var_Types.join(u'\n'));
    TTable& StM = Add_Table(ethercat::Table_Desc(true));
    TTable& MtS = Add_Table(ethercat::Table_Desc(false));
    TS_SlaveToMaster = StM.Sheet;
    TS_MasterToSlave = MtS.Sheet;
    ESG_SlaveMaster = StM.Any_Grid;
    ESG_MasterSlave = MtS.Any_Grid;
    Hint_StM = StM.Hints.get();
    Hint_MtS = MtS.Hints.get();
    // The Position and Start Bit cells of every data row are read-only, because Calc_Position_Bit
    // writes them.
    for (TExStringGrid* Grid : {ESG_SlaveMaster, ESG_MasterSlave}) {
        const Integer Position = ethercat::Position_Column(Grid == ESG_SlaveMaster);
        for (Integer R = 1; R <= Data_Rows; ++R) {
            Grid->SetReadOnly(Position, R, true);
            Grid->SetReadOnly(Position + 1, R, true);
        }
    }
    PageControl1->SetActivePage(TS_SlaveToMaster);
    // The question names the row inside its text.
    Btn_DelRow->OnClick = [this](TObject*) { Btn_DelRow_Click(); };
}

void TFEtherCATSlave::Wire_Grid(Integer Table_Index)
{
    // The base wiring runs first. Assigning these two events afterwards makes the handlers below
    // the ones in effect.
    TTable_Form::Wire_Grid(Table_Index);
    TExStringGrid* Grid = Table(Table_Index).Any_Grid;
    Grid->OnCheckBoxChange = [this, Grid](TObject*, Integer ACol, Integer, bool) {
        // Toggling Enable changes which rows take space, so the layout is computed again.
        if (ACol == ethercat::Enable)
            Recompute(Grid);
    };
    Grid->OnCellValidate = [this, Grid](TObject*, Integer ACol, Integer ARow, String& Value, bool& Valid) {
        // Only Enable, Type and Length are handled here; other columns return with Valid
        // unchanged.
        if (ACol < ethercat::Enable || ACol > ethercat::Length)
            return;
        // Only a Length value is checked, through Length_Valid; Enable and Type values always
        // pass.
        Valid = ACol != ethercat::Length || Length_Valid(Grid, ARow, Value);
        if (!Valid)
            return;
        // A type taken from its list (not while the list is open, so that
        // Escape leaves the length) gives its length.
        if (ACol == ethercat::Type)
            VarSetLength(Grid, Value, ARow);
        // The cell is written before Recompute because Calc_Position_Bit reads the grid cells, not
        // Value.
        Grid->SetCells(ACol, ARow, Value);
        Recompute(Grid);
    };
}

bool TFEtherCATSlave::Length_Valid(TExStringGrid* Grid, Integer ARow, const String& Value)
{
    // A shorter Array would move the variables after it back over it.
    return Grid->Cells(ethercat::Type, ARow) != u"Array" || StrToIntDef(Value, 0) >= 1;
}

std::optional<String> TFEtherCATSlave::Check_Row(Integer Table_Index, Integer ARow)
{
    TExStringGrid* Grid = Table(Table_Index).Any_Grid;
    // Rows that are not of an array type are never refused here.
    if (!ESI_Array_Type(Grid->Cells(ethercat::Type, ARow)))
        return std::nullopt;
    // Read as the ESI writer reads it.
    const Integer Bytes = StrToIntDef(Grid->Cells(ethercat::Length, ARow), 0);
    if (Bytes >= 1 && Bytes <= ESI_Max_Array_Bytes)
        return std::nullopt;
    return LangFormat(ethercat::Text_Array_Length, {Table_Label(Table_Index), ESI_Max_Array_Bytes});
}

void TFEtherCATSlave::VarSetLength(TExStringGrid* Grid, const String& Type, Integer ARow)
{
    // An unknown type changes nothing, neither the Length text nor its read-only state.
    if (const std::optional<ethercat::TType_Length> Rule = ethercat::Type_Length(Type)) {
        Grid->SetCells(ethercat::Length, ARow, QLatin1String(Rule->Length));
        Grid->SetReadOnly(ethercat::Length, ARow, !Rule->Editable);
    }
}

void TFEtherCATSlave::Length_Editable_By_Type(TExStringGrid* Grid, Integer ARow)
{
    // Only the read-only state follows the type; the Length text is kept.
    if (const std::optional<ethercat::TType_Length> Rule = ethercat::Type_Length(Grid->Cells(ethercat::Type, ARow)))
        Grid->SetReadOnly(ethercat::Length, ARow, !Rule->Editable);
}

void TFEtherCATSlave::Calc_Position_Bit(TExStringGrid* Grid, bool Slave_To_Master)
{
    const Integer Position = ethercat::Position_Column(Slave_To_Master);
    const auto Put = [Grid, Position](Integer ARow, Int64 Byte, Integer Bit) {
        Grid->SetCells(Position, ARow, QString::number(Byte));
        Grid->SetCells(Position + 1, ARow, QString::number(Bit));
    };
    // Running byte offset and bit within it. Rows Bool, Bool, Int16, Bool, Array(3), UInt8 get
    // 0/0, 0/1, 1/0, 3/0, 4/0 and 7/0.
    Int64 Byte = 0;
    Integer Bit = 0;
    bool Bool_Run = false;
    for (Integer R = 1; R <= Data_Rows; ++R) {
        const String Type = Grid->Cells(ethercat::Type, R);
        // The first row with an empty Type ends the table; rows after it are not updated.
        if (Type.trimmed().isEmpty())
            break;
        // A disabled row shows 0/0, takes no space and does not end a run of Bools.
        if (!Is_Checked(Grid, ethercat::Enable, R)) {
            Put(R, 0, 0);
            continue;
        }
        if (Type == u"Bool") {
            Put(R, Byte, Bool_Run ? Bit : 0);
            Bit = Bool_Run ? Bit + 1 : 1;
            Bool_Run = true;
            // The eighth Bool fills the byte, so the next row starts on the next byte at bit 0.
            if (Bit == 8) {
                Bit = 0;
                ++Byte;
            }
            continue;
        }
        // A partly filled Bool byte is closed before a non-Bool row, which always starts on a
        // whole byte.
        if (Bool_Run && Bit > 0)
            ++Byte;
        Bit = 0;
        Bool_Run = false;
        Put(R, Byte, 0);
        Byte += ethercat::Type_Size(Type, Grid->Cells(ethercat::Length, R));
    }
}

void TFEtherCATSlave::Recompute(TExStringGrid* Grid)
{
    // The direction is chosen by which grid is passed, because Position_Column differs between the
    // two.
    Calc_Position_Bit(Grid, Grid == ESG_SlaveMaster);
}

void TFEtherCATSlave::Row_Loaded(Integer Table_Index, Integer ARow)
{
    // A loaded row keeps its stored Length; its type only decides whether that cell is editable.
    Length_Editable_By_Type(Table(Table_Index).Any_Grid, ARow);
}

void TFEtherCATSlave::After_Load()
{
    // Both grids are laid out after loading, since loading writes cells without the edit handlers.
    Recompute(ESG_SlaveMaster);
    Recompute(ESG_MasterSlave);
}

void TFEtherCATSlave::Rows_Moved(Integer Table_Index, TRow_Move Move, Integer ARow)
{
    TExStringGrid* Grid = Table(Table_Index).Any_Grid;
    // A pasted row keeps its Length; its type only sets the editability.
    if (Move == rmPaste)
        Length_Editable_By_Type(Grid, ARow);
    Recompute(Grid);
}

void TFEtherCATSlave::Btn_DelRow_Click()
{
    TExStringGrid* Grid = Active_Table().Any_Grid;
    const Integer Row = Grid->Row();
    // The question text 3733 takes the current row number as its argument.
    if (MessageDlg(LangFormat(3733, {Row}), mtConfirmation, mbYesNo, 0) == mrYes)
        Delete_Row_ESG(Row, Grid, true);
    // Recompute runs even when the answer is No; it does no harm then.
    Recompute(Grid);
}
