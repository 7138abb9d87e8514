/*
 * Builds the CANopen SDO server window with a read table and a write table that share one layout,
 * differing only in texts and whether hints are shown. Before_Check scans both tables and records
 * each index used with sub-index 0 and also with another sub-index. Check_Row checks index,
 * sub-index, N Byte and addresses, then rejects any row whose index is in that record.
 * Before_Check must therefore run before the rows of a pass are checked. Only the read grid is
 * wired to the window's events.
 */
#include "protocols/fieldbus/USet_SDO_Server_Access.h"

#include "protocols/fieldbus/UReceiveCAN.h"
#include "protocols/fieldbus/USet_PDO_Access.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

#include <map>

TFSet_SDO_Server_Access* FSet_SDO_Server_Access = nullptr;

namespace {
namespace sdo_server {

// Addresses take columns 4 to 7, so the mnemonic is at column 8.
enum { Index = 1, SubIndex, NByte, Address_B1, Mnemonic = 8 };
enum { Read, Write };

// The manufacturer-specific part of the object dictionary.
constexpr Integer Min_Index = 0x2000;
constexpr Integer Max_Index = 0x5FFF;

constexpr Integer Text_Sub0_Mixed = 2766;

struct TTexts {
    Integer Index, SubIndex, NByte, Address_B1;
};
const TTexts Texts[2] = {{2751, 2752, 2753, 2754}, {2758, 2759, 2760, 2761}};

// The Hints flag is passed through to the table. Each table gets eight hint texts from First_Hint
// on.
TTable_Desc Desc(const char* Section, Integer Tab_Text, Integer First_Header, Integer First_Hint, bool Hints)
{
    TTable_Desc D{Section,
                  TFSet_SDO_Server_Access::Data_Rows + 1,
                  Index,
                  -1,
                  Tab_Text,
                  Hints,
                  {{First_Header, edNormal, 40},
                   {First_Header + 1, edNormal, 65, CAN_Frame_Color},
                   {First_Header + 2, edNormal, 61, CAN_Frame_Color},
                   {First_Header + 3, edNormal, 55, CAN_Frame_Color}},
                  {},
                  {{"Index", Index}, {"SubIndex", SubIndex}, {"NByte", NByte}}};
    static const char* const Names[4] = {"Address_B1", "Address_B2", "Address_B3", "Address_B4"};
    for (Integer K = 0; K < 4; ++K) {
        D.Columns.push_back({First_Header + 4 + K, edNormal, 80, CAN_Byte_Color});
        D.Attributes.push_back({Names[K], Address_B1 + K});
    }
    D.Columns.push_back({First_Header + 8, edNormal, 170, clWhite});
    D.Attributes.push_back({"Mnemonic", Mnemonic});
    for (Integer Text = First_Hint; Text < First_Hint + 8; ++Text)
        D.Hint_Texts.push_back(Text);
    return D;
}

} // namespace sdo_server
} // namespace

TFSet_SDO_Server_Access::TFSet_SDO_Server_Access(TComponent* AOwner)
    : TTable_Form(AOwner, Lang_First,
                  TTable_Window_Desc{"SDO_Server_CANopen", "1.007", &File_SDO_Server_CANopen, 749, 337,
                                     TTable_Texts{{2702, 2703, 2704, 2705, 2706, 2707},
                                                  {2708, 2709, 2710, 2711, 2712, 2713},
                                                  2750,
                                                  2765}})
{
    TTable& Read = Add_Table(sdo_server::Desc("SDO_Read", 2714, 2716, 2734, true));
    // The write table is built without hints.
    TTable& Write = Add_Table(sdo_server::Desc("SDO_Write", 2715, 2725, 2742, false));
    TS_SDO_Read = Read.Sheet;
    TS_SDO_Write = Write.Sheet;
    sga = Read.Grid;
    sgb = Write.Grid;
    Hint_SDO_Client_Read = Read.Hints.get();
    Hint_SDO_Client_Write = Write.Hints.get();
}

void TFSet_SDO_Server_Access::Wire_Grid(Integer Table_Index)
{
    // Other table indices skip the base wiring entirely.
    if (Table_Index == sdo_server::Read)
        TTable_Form::Wire_Grid(Table_Index);
}

void TFSet_SDO_Server_Access::Prepare_Tables()
{
    PROFINET_NByte_IN = 1440;
    PROFINET_NByte_OUT = 1440;
}

std::optional<String> TFSet_SDO_Server_Access::Check_Row(Integer Table_Index, Integer ARow)
{
    using namespace sdo_server;
    TExColumnGrid* Grid = Table(Table_Index).Grid;
    const TTexts& T = Texts[Table_Index];
    if (!In_Range(Grid, Index, ARow, Min_Index, Max_Index))
        return Lang.Strings(T.Index);
    if (!In_Range(Grid, SubIndex, ARow, 0, 255))
        return Lang.Strings(T.SubIndex);
    const Integer Bytes = Cell_Number(Grid, NByte, ARow);
    if (!SDO_NByte_Valid(Bytes))
        return Lang.Strings(T.NByte);
    if (std::optional<String> Error =
            CANopen_Address_Error(Grid, ARow, Address_B1, SDO_Address_Count(Bytes),
                                  Table_Index == Read ? PROFINET_NByte_IN : PROFINET_NByte_OUT, T.Address_B1))
        return Error;
    // FSub0_Mixed comes from this pass's Before_Check. An index of 0x2001 is shown as "0x2001"
    // together with the table's label.
    const Integer The_Index = Cell_Number(Grid, Index, ARow);
    if (FSub0_Mixed.count(The_Index))
        return LangFormat(Text_Sub0_Mixed, {Table_Label(Table_Index), QStringLiteral("0x") + IntToHex(The_Index, 4)});
    return std::nullopt;
}

// The EDS declares an index with several sub-indices as a record whose
// sub-index 0 is the number of entries: a value of its own there is read
// as that number.
void TFSet_SDO_Server_Access::Before_Check()
{
    using namespace sdo_server;
    // Maps each index to whether any row of either table uses sub-index 0 and whether any row uses
    // another sub-index.
    std::map<Integer, std::pair<bool, bool>> Uses; // SubIndex 0, another
    for (Integer I = 0; I < Table_Count(); ++I) {
        TExColumnGrid* Grid = Table(I).Grid;
        // Rows run from 1 to Used_Rows, so row 0 is never read.
        const Integer Last = Used_Rows(I);
        for (Integer R = 1; R <= Last; ++R) {
            // Rows with an index or sub-index out of range are left out here, because their own
            // Check_Row reports them.
            if (!In_Range(Grid, Index, R, Min_Index, Max_Index) || !In_Range(Grid, SubIndex, R, 0, 255))
                continue;
            auto& [Sub0, Other] = Uses[Cell_Number(Grid, Index, R)];
            (Cell_Number(Grid, SubIndex, R) == 0 ? Sub0 : Other) = true;
        }
    }
    // The set is rebuilt on each pass. If a read row uses 0x2000 with sub-index 0 and a write row
    // uses 0x2000 with sub-index 1, 0x2000 is recorded and every row with that index fails.
    FSub0_Mixed.clear();
    for (const auto& [The_Index, Use] : Uses)
        if (Use.first && Use.second)
            FSub0_Mixed.insert(The_Index);
}
