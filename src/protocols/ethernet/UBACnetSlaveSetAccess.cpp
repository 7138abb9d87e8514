/*
 * Runs the BACnet object table window: a read grid and a write grid, each built from one column
 * description, sized from the general parameters and checked row by row. The constructor adds the
 * read table first and the write table second, so table index 0 is read and 1 is write, and it
 * wires the write grid's cell validation to the per-type default lengths. Variant_Setup reads the
 * long-names setting and sizes both grids from it; Prepare_Tables sets the byte counts and the
 * Position lists; Check_Row and Check_Tables use those byte counts and the row limit. Every
 * message is a number in the language table.
 */
#include "protocols/ethernet/UBACnetSlaveSetAccess.h"

#include "protocols/ethernet/UBACnet_Eng_Unit.h"
#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

#include <QFileInfo>

// Set through the window table's Set_Window; it stays null until then.
TFBACnetSlaveSetAccess* FBACnetSlaveSetAccess = nullptr;

// Named: the unity build joins the table windows' sources.
namespace bacnet_table {

// Column indexes within a row; they match the numbers in Desc's field list.
enum { Col_Type = 1, Col_Unit = 2, Col_Position = 3, Col_Start_Bit = 4, Col_Length = 5, Col_Swap_Word = 7 };

// Check_Row compares the Type cell against these names exactly.
QStringList Read_Types()
{
    return {QStringLiteral("Analog Input"),
            QStringLiteral("Analog Value"),
            QStringLiteral("Binary Input"),
            QStringLiteral("Binary Value"),
            QStringLiteral("Positive Integer Value"),
            QStringLiteral("Large Analog Value"),
            QStringLiteral("Integer Value"),
            QStringLiteral("Multi State Input"),
            QStringLiteral("Multi State Value"),
            QStringLiteral("Life Safety Point"),
            QStringLiteral("Life Safety Zone"),
            QStringLiteral("Access Door"),
            QStringLiteral("Accumulator")};
}

QStringList Write_Types()
{
    return {
        QStringLiteral("Analog Out"),    QStringLiteral("Analog Value"),           QStringLiteral("Binary Out"),
        QStringLiteral("Binary Value"),  QStringLiteral("Positive Integer Value"), QStringLiteral("Large Analog Value"),
        QStringLiteral("Integer Value"), QStringLiteral("Multi State Output"),     QStringLiteral("Multi State Value"),
        QStringLiteral("Access Door")};
}

// Start bits 0 to 7 within one byte.
QStringList Bit_Items()
{
    QStringList L;
    for (Integer I = 0; I < 8; ++I)
        L << QString::number(I);
    return L;
}

// The lengths a Data Type allows, and the text of its failure.
struct TLength_Range {
    const char* Type;
    // Low and High are inclusive; Text is the language number shown when the Length cell falls
    // outside them.
    Integer Low, High, Text;
};

// A read type with no entry here, such as "Integer Value", gets no length check, only the check
// against the byte count.
const TLength_Range Read_Lengths[] = {
    {"Analog Input", 1, 4, 2135},      {"Positive Integer Value", 1, 4, 2136}, {"Large Analog Value", 1, 8, 2137},
    {"Analog Value", 1, 4, 2138},      {"Multi State Input", 1, 4, 2139},      {"Multi State Value", 1, 4, 2140},
    {"Life Safety Point", 1, 2, 2141}, {"Life Safety Zone", 1, 2, 2142},       {"Access Door", 1, 1, 2143},
    {"Accumulator", 1, 4, 2144},
};
const TLength_Range Write_Lengths[] = {
    {"Analog Out", 1, 4, 2149},         {"Analog Value", 1, 4, 2150},  {"Positive Integer Value", 1, 4, 2151},
    {"Large Analog Value", 1, 8, 2152}, {"Integer Value", 1, 4, 2153}, {"Multi State Output", 1, 4, 2154},
    {"Multi State Value", 1, 4, 2155},  {"Access Door", 1, 1, 2156},
};

// The default length of a type chosen in the write grid (upper-cased name).
const std::pair<const char*, const char*> Default_Lengths[] = {
    {"ANALOG OUT", "4"},    {"ANALOG VALUE", "4"},       {"POSITIVE INTEGER VALUE", "4"},
    {"INTEGER VALUE", "4"}, {"MULTI STATE OUTPUT", "4"}, {"MULTI STATE VALUE", "4"},
    {"BINARY OUT", "1"},    {"BINARY VALUE", "1"},       {"ACCESS DOOR", "1"},
    {"OCTET STRING", "1"},  {"LARGE ANALOG VALUE", "8"},
};

// One grid's checks. Unit, Position, Bit and Too_Many are language numbers; a row whose type is
// one of Binary_Types needs a start bit instead of a length.
struct TTable_Texts_BACnet {
    Integer Unit, Position, Bit, Too_Many;
    const char* Binary_Types[2];
    std::span<const TLength_Range> Lengths;
};

const TTable_Texts_BACnet Read_Checks{2133, 2134, 2145, 2146, {"Binary Input", "Binary Value"}, Read_Lengths};
const TTable_Texts_BACnet Write_Checks{2147, 2148, 2157, 2158, {"Binary Out", "Binary Value"}, Write_Lengths};

// Headers take consecutive language numbers from First_Header. The column at index 7 has no number
// (-1), so the constructor gives it its header text. The last list maps each XML field to its
// column.
TTable_Desc Desc(const char* Section, Integer Tab_Text, Integer First_Header, const QStringList& Types)
{
    return TTable_Desc{
        Section,
        TFBACnetSlaveSetAccess::Data_Rows + 1,
        Col_Type,
        -1,
        Tab_Text,
        false,
        {{First_Header, edNormal, 40},
         {First_Header + 1, edComboList, 150, clWindow, Types},
         {First_Header + 2, edNormal, 100},
         {First_Header + 3, edComboList, 64},
         {First_Header + 4, edComboList, 64, clWindow, Bit_Items()},
         {First_Header + 5, edNormal, 64},
         {First_Header + 6, edDataCheckBox, 40},
         {-1, edDataCheckBox, 75},
         {First_Header + 7, edNormal, 277}},
        {},
        {{"Data_Type", 1},
         {"Eng_Unit", 2},
         {"Position", 3},
         {"Bit", 4},
         {"Length", 5},
         {"Swap", 6, "N"},
         {"SwapWord", 7, "N"},
         {"Mnemonic", 8}},
    };
}

// "BACnet_Desc_Chars_Limit" of the general parameters is "1"; any failure
// to read it counts as no.
bool Long_Names()
{
    // With no file name or no file, the answer is no.
    if (File_ParGen.isEmpty() || !QFileInfo::exists(File_ParGen))
        return false;
    // A load failure raises Exception, which is caught below, so the answer is no.
    try {
        xml::TXMLDocument Doc;
        Doc.LoadFromFile(File_ParGen);
        const xml::TXMLNode Node = Doc.DocumentElement().FindChild("BACnet_Desc_Chars_Limit");
        // Only the exact text "1" counts; " 1" or "true" give no.
        return Node && Node.Text() == QLatin1String("1");
    } catch (const Exception&) {
        return false;
    }
}

} // namespace bacnet_table

TFBACnetSlaveSetAccess::TFBACnetSlaveSetAccess(TComponent* AOwner)
    : TTable_Form(
          AOwner, Lang_First,
          TTable_Window_Desc{
              "BACnet_to_Modbus", "1.001", &File_BACnet_Slave_SetAccess, 920, 337,
              TTable_Texts{{2102, 2103, 2104, 2105, 2106, 2107}, {2110, 2111, 2112, 2113, 2114, 2115}, 2132, 2160}})
{
    using namespace bacnet_table;
    // Adding Read before Write makes read table index 0, which Check_Row and Check_Tables rely on.
    TTable& Read = Add_Table(Desc("BACnet_in_Read", 2108, 2116, Read_Types()));
    TTable& Write = Add_Table(Desc("BACnet_in_Write", 2109, 2124, Write_Types()));
    TS_BACnet_in_Read = Read.Sheet;
    ECG_BACnet_in_Read = Read.Grid;
    TS_BACnet_in_Write = Write.Sheet;
    ECG_BACnet_in_Write = Write.Grid;
    // Column 7 has no header number in Desc, so both grids get its header text here.
    for (TExColumnGrid* Grid : {ECG_BACnet_in_Read, ECG_BACnet_in_Write})
        Grid->Columns()->Items(Col_Swap_Word)->SetHeader(QStringLiteral("Swap Word"));
    // A type gives its length when the cell takes it, not while its list is
    // open: Escape leaves both as they were.
    ECG_BACnet_in_Write->OnCellValidate = [this](TObject* Sender, Integer ACol, Integer ARow, String& Value, bool&) {
        // Passes -1 as the item index; the handler uses only the column, the row and the text.
        ECG_BACnet_in_WriteComboChange(Sender, ACol, ARow, -1, Value);
    };
}

void TFBACnetSlaveSetAccess::Wire_Grid(Integer Table_Index)
{
    // The base wiring runs first; then its hint handler is removed and double clicks go to
    // Grid_DblClickCell with this grid captured.
    TTable_Form::Wire_Grid(Table_Index);
    TExColumnGrid* Grid = Table(Table_Index).Grid;
    Grid->OnGridHint = nullptr;
    Grid->OnDblClickCell = [this, Grid](TObject*, Integer ARow, Integer ACol) { Grid_DblClickCell(Grid, ARow, ACol); };
}

void TFBACnetSlaveSetAccess::Variant_Setup()
{
    TS_BACnet_in_Read->SetTabVisible(true);
    TS_BACnet_in_Write->SetTabVisible(true);
    // Check_Tables uses the value this call sets.
    Desc_Lenght = bacnet_table::Long_Names();
    // The row count first, so that the clearing stays within the grids.
    const Integer Rows = (Desc_Lenght ? Data_Rows_Long_Names : Data_Rows) + 1;
    ECG_BACnet_in_Read->SetRowCount(Rows);
    ECG_BACnet_in_Write->SetRowCount(Rows);
}

void TFBACnetSlaveSetAccess::Prepare_Tables()
{
    // Each grid addresses 1440 bytes, so Check_Row accepts positions 0 to 1439.
    NByte_IN = 1440;
    NByte_OUT = 1440;
    Fill_Items(ECG_BACnet_in_Read, bacnet_table::Col_Position, NByte_IN);
    Fill_Items(ECG_BACnet_in_Write, bacnet_table::Col_Position, NByte_OUT);
}

std::optional<String> TFBACnetSlaveSetAccess::Check_Row(Integer Table_Index, Integer ARow)
{
    using namespace bacnet_table;
    // Index 0 is the read grid; any other index is the write grid.
    const bool Read = Table_Index == 0;
    TExColumnGrid* Grid = Table(Table_Index).Grid;
    const TTable_Texts_BACnet& T = Read ? Read_Checks : Write_Checks;
    const Integer NByte = Read ? NByte_IN : NByte_OUT;
    if (!In_Range(Grid, Col_Unit, ARow, 0, 65535))
        return Lang.Strings(T.Unit);
    if (!In_Range(Grid, Col_Position, ARow, 0, NByte - 1))
        return Limit_Text(T.Position, NByte - 1);
    // This is read only after the range check, so it lies within 0..NByte-1.
    const Int64 Position = Cell_Number(Grid, Col_Position, ARow);
    const String Type = Grid->Cells(Col_Type, ARow);
    // A binary type occupies the byte at Position, so Last stays equal to Position.
    Int64 Last = Position;
    if (Type == QLatin1String(T.Binary_Types[0]) || Type == QLatin1String(T.Binary_Types[1])) {
        if (Grid->Cells(Col_Start_Bit, ARow).isEmpty())
            return Lang.Strings(T.Bit);
    } else {
        // A blank or non-numeric length becomes 0, which fails any listed range, since each listed
        // Low is 1.
        const Integer Length = StrToIntDef(Grid->Cells(Col_Length, ARow), 0);
        for (const TLength_Range& R : T.Lengths)
            if (Type == QLatin1String(R.Type) && (Length < R.Low || Length > R.High))
                return Lang.Strings(R.Text);
        // Large Analog Value at 1436 with length 8 gives Last 1443, beyond 1439, so the row gets
        // Too_Many; at 1432, Last is 1439 and the row passes.
        Last = Position + Length - 1;
    }
    if (Last >= NByte)
        return Lang.Strings(T.Too_Many);
    return std::nullopt;
}

bool TFBACnetSlaveSetAccess::Check_Tables()
{
    const Integer Limit = Desc_Lenght ? Data_Rows_Long_Names : Data_Rows;
    // The two grids share one limit: 600 read rows and 500 write rows pass against 2000, but fail
    // against 1000 when long names are set.
    if (Used_Rows(0) + Used_Rows(1) <= Limit)
        return true;
    MessageDlg(Limit_Text(2159, Limit), mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
}

void TFBACnetSlaveSetAccess::Grid_DblClickCell(TExColumnGrid* Grid, Integer ARow, Integer ACol)
{
    // The picker serves the data rows; the header row keeps the sizing gesture.
    if (FBACnet_Eng_Unit && ARow > 0 && Grid->RealColIndex(ACol) == bacnet_table::Col_Unit) {
        const String Cell = Grid->Cells(bacnet_table::Col_Unit, ARow);
        FBACnet_Eng_Unit->E_Selected_EU->SetText(Cell);
        FBACnet_Eng_Unit->Label5->SetCaption(QStringLiteral("-> ") +
                                             TFBACnet_Eng_Unit::Desc_Unit(StrToIntDef(Cell, -1)));
        // The cell changes only when the picker closes with OK.
        if (FBACnet_Eng_Unit->ShowModal() == mrOk)
            Grid->SetCells(bacnet_table::Col_Unit, ARow, FBACnet_Eng_Unit->E_Selected_EU->Text());
    }
    // Runs after every double click, following the picker when it was shown.
    DblClick_AutoSize_Col(Grid, ARow, ACol);
}

void TFBACnetSlaveSetAccess::ECG_BACnet_in_WriteComboChange(TObject*, Integer ACol, Integer ARow, Integer,
                                                            const String& ASelection)
{
    // Only the Data Type column sets a length.
    if (ACol != bacnet_table::Col_Type)
        return;
    // The text is upper-cased so the match ignores case; a text with no entry leaves the Length
    // cell unchanged.
    const String Choice = ASelection.toUpper();
    for (const auto& [Type, Length] : bacnet_table::Default_Lengths)
        if (Choice == QLatin1String(Type))
            ECG_BACnet_in_Write->SetCells(bacnet_table::Col_Length, ARow, QLatin1String(Length));
}
