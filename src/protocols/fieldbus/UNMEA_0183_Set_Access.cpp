/*
 * Edits the NMEA 0183 listener table and saves it to File_NMEA_0183_Set_Access: each row holds an
 * enable flag, a sentence, an Index used only by XDR and $PJELA, a serial channel and a mnemonic.
 * NMEA0183_Sentences lists the sentence names, each with an Offered flag. Find_Sentence and that
 * flag drive the Sentence list, the read-only state of the Index cell and the row checks. Row
 * attributes that the table does not describe are kept per row in FKept while loading, moved along
 * when rows are deleted or inserted, and appended again when the row is saved. Check_Row and
 * Check_Tables reject unknown sentences, out-of-range Index values, disabled channels and
 * duplicate enabled rows.
 */
#include "protocols/fieldbus/UNMEA_0183_Set_Access.h"

#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

#include <QSet>

#include <algorithm>

TFNMEA_0183_Set_Access* FNMEA_0183_Set_Access = nullptr;

// Entry 0 has an empty name, and the lookups here start at 1, so it is never offered and an empty
// Sentence cell finds nothing (-1).
const std::array<TNMEA0183_Sentence, 40> NMEA0183_Sentences = {{
    {"", false},      {"ZDA", true},  {"BWC", false}, {"BWR", false}, {"DBT", true},    {"DPT", true},
    {"DSC", false},   {"GGA", true},  {"GLL", true},  {"GSA", true},  {"GSV", true},    {"HDG", true},
    {"HDM", false},   {"HDT", true},  {"HSC", false}, {"MDA", true},  {"MTW", false},   {"MWD", true},
    {"MWV", true},    {"RMB", false}, {"RMC", true},  {"ROT", true},  {"RPM", false},   {"RSA", false},
    {"VBW", false},   {"VDM", false}, {"VDO", false}, {"VDR", false}, {"VHW", true},    {"VLW", false},
    {"VTG", true},    {"VWR", true},  {"XTE", true},  {"THS", true},  {"XDR", true},    {"$PJELA", true},
    {"DBK", true},    {"DBS", true},  {"DTM", true},  {"VWT", true},
}};

QStringList Offered_Sentence_Names()
{
    QStringList Names;
    // Keeps table order; Sorted_Offered_Names sorts the list for the combo.
    for (Integer I = 1; I <= NMEA0183_Sentence_Count; ++I)
        if (NMEA0183_Sentences[std::size_t(I)].Offered)
            Names << QLatin1String(NMEA0183_Sentences[std::size_t(I)].Name);
    return Names;
}

namespace {
namespace listener {

using W = TFNMEA_0183_Set_Access;

// Bit 0, 1 and 2 of Enable_Serial enable these channels in this order.
const char* const Serial_Channels[3] = {"RS232", "RS485 / RS422", "RS485 2"};

QStringList Sorted_Offered_Names()
{
    QStringList Names = Offered_Sentence_Names();
    // CompareText ignores letter case, so the combo order does not depend on case.
    std::sort(Names.begin(), Names.end(), [](const String& A, const String& B) { return CompareText(A, B) < 0; });
    return Names;
}

TTable_Desc Listener_Desc()
{
    const TColor Sentence_Color = RGB(0xE0, 0xFA, 0xFE);
    return TTable_Desc{"NMEA_Listener",
                       W::Data_Rows + 1,
                       W::Col_Sentence,
                       W::Col_Enable,
                       -1,
                       true,
                       {{3514, edNormal, 40},
                        {3515, edDataCheckBox, 50, RGB(0xFF, 0xD8, 0xB0)},
                        {3516, edComboList, 120, Sentence_Color, Sorted_Offered_Names()},
                        {3528, edNormal, 120, Sentence_Color},
                        {3517, edComboList, 120, RGB(0xA8, 0xFF, 0xA8)},
                        {3518, edNormal, 275, clWhite}},
                       {3519, 3520, 3529, 3521, 3522},
                       {{"Enable", W::Col_Enable, "Y"},
                        {"Sentence", W::Col_Sentence, ""},
                        {"Index", W::Col_Index, ""},
                        {"Serial_Channel", W::Col_Serial, ""},
                        {"Mnemonic", W::Col_Mnemonic, ""}}};
}

// The listener's rows take an Index only for these two.
bool Takes_Index(const String& Sentence)
{
    // Trimmed and uppercased first, so " xdr " takes an Index too.
    const Integer Index = W::Find_Sentence(Sentence.trimmed().toUpper());
    return Index == Sentence_XDR || Index == Sentence_PJELA;
}

bool Own_Attribute(const TTable_Form::TTable& T, const String& Name)
{
    // Used by Load_Row so the described attributes, which the base load already placed in cells,
    // are not also kept and saved twice.
    for (const TTable_Attribute& A : T.Desc.Attributes)
        if (Name == QLatin1String(A.Name))
            return true;
    return false;
}

} // namespace listener
} // namespace

// FKept gets Data_Rows + 1 slots so it can be indexed by the grid row number directly; sga and
// Hint_Listener point into the single table that Add_Table creates.
TFNMEA_0183_Set_Access::TFNMEA_0183_Set_Access(TComponent* AOwner)
    : TTable_Form(AOwner, Lang_First,
                  TTable_Window_Desc{"NMEA_0183", "1.000", &File_NMEA_0183_Set_Access, 750, 337,
                                     TTable_Texts{{3502, 3503, 3504, 3505, 3506, 3507},
                                                  {3508, 3509, 3510, 3511, 3512, 3513},
                                                  3523,
                                                  3527}}),
      FKept(std::size_t(Data_Rows + 1))
{
    TTable& T = Add_Table(listener::Listener_Desc());
    sga = T.Grid;
    Hint_Listener = T.Hints.get();
}

Integer TFNMEA_0183_Set_Access::Find_Sentence(const String& Sentence)
{
    // The match is exact and case-sensitive; callers trim and uppercase first where they need to.
    for (Integer I = 1; I <= NMEA0183_Sentence_Count; ++I)
        if (Sentence == QLatin1String(NMEA0183_Sentences[std::size_t(I)].Name))
            return I;
    return -1;
}

String TFNMEA_0183_Set_Access::Get_Serial_Channel(const String& Channel)
{
    // "RS485 1" in any case, with or without blanks, becomes "RS485 / RS422"; any other text is
    // returned untouched, not even trimmed.
    const String Key = Channel.trimmed().toUpper();
    if (Key == QLatin1String("RS485 / RS422") || Key == QLatin1String("RS485 1"))
        return QStringLiteral("RS485 / RS422");
    return Channel;
}

Boolean TFNMEA_0183_Set_Access::Check_Serial(const String& Channel) const
{
    // The channel names are uppercase, so they match the trimmed, uppercased text that Check_Row
    // passes.
    for (Integer Bit = 0; Bit < 3; ++Bit)
        if ((Enable_Serial & (1 << Bit)) && Channel == QLatin1String(listener::Serial_Channels[Bit]))
            return true;
    return false;
}

// ------------------------------------------------------------ showing

void TFNMEA_0183_Set_Access::Prepare_Tables()
{
    // 7 sets all three bits, so every channel is offered and accepted.
    Enable_Serial = 7;
    QStringList Channels;
    for (Integer Bit = 0; Bit < 3; ++Bit)
        if (Enable_Serial & (1 << Bit))
            Channels << QLatin1String(listener::Serial_Channels[Bit]);
    sga->Columns()->Items(Col_Serial)->ComboItems()->SetText(Channels.join(u'\n'));
    // Every row's kept attributes are emptied and the size stays Data_Rows + 1.
    FKept.assign(FKept.size(), {});
}

// In one walk over the row's attributes, each kept once (the first of a
// name counts, as for the own ones), so the save can append them unsearched.
void TFNMEA_0183_Set_Access::Load_Row(Integer Table_Index, const xml::TXMLNode& Row, Integer ARow)
{
    TTable_Form::Load_Row(Table_Index, Row, ARow);
    TAttributes& Kept = FKept[std::size_t(ARow)];
    QSet<String> Names;
    const auto Leave_Out = [&](const String& Name, const char* Why) {
        Note_Incomplete(QStringLiteral("row %1 of \"NMEA_Listener\" holds an attribute \"%2\" %3; it is left out")
                            .arg(ARow)
                            .arg(Name, QLatin1String(Why)));
    };
    for (auto& [Name, Value] : Row.Attributes()) {
        // Described attributes were loaded into cells by the base call; a repeated name keeps only
        // its first value.
        if (listener::Own_Attribute(Table(Table_Index), Name) || Names.contains(Name))
            continue;
        if (!xml::IsName(Name)) {
            Leave_Out(Name, "that cannot be written again");
            continue;
        }
        Names.insert(Name);
        // A character reference such as "&#1;" reads as a character XML
        // 1.0 cannot hold; written back, no XML reader would take the file.
        if (!xml::IsXmlText(Value)) {
            Leave_Out(Name, "whose value XML cannot hold");
            continue;
        }
        // Moving is enough here, because Name and Value are used no further in this pass.
        Kept.emplace_back(std::move(Name), std::move(Value));
    }
}

void TFNMEA_0183_Set_Access::Load_Value(Integer Table_Index, const TTable_Attribute& A, Integer ARow,
                                        const String& Value)
{
    String Kept = Value;
    if (A.Column == Col_Sentence || A.Column == Col_Index)
        Kept = Value.trimmed();
    // Reads the Sentence cell of the same row, so it needs that cell filled before the Index value
    // arrives; an Index loaded for another sentence is dropped, e.g. GGA with Index 3 loads an
    // empty cell.
    if (A.Column == Col_Index && !listener::Takes_Index(sga->Cells(Col_Sentence, ARow)))
        Kept.clear();
    else if (A.Column == Col_Serial)
        Kept = Get_Serial_Channel(Value);
    TTable_Form::Load_Value(Table_Index, A, ARow, Kept);
}

void TFNMEA_0183_Set_Access::After_Load()
{
    Enable_Index_Cell();
}

void TFNMEA_0183_Set_Access::Enable_Index_Cell()
{
    for (Integer R = 1; R <= Data_Rows; ++R) {
        // Uses the cell as it stands; Load_Value has already trimmed loaded sentences.
        const Integer Index = Find_Sentence(sga->Cells(Col_Sentence, R));
        sga->SetReadOnly(Col_Index, R, Index != Sentence_XDR && Index != Sentence_PJELA);
    }
}

// ------------------------------------------------------------ editing and rows

void TFNMEA_0183_Set_Access::Wire_Grid(Integer Table_Index)
{
    TTable_Form::Wire_Grid(Table_Index);
    // A sentence frees its Index cell when the cell takes it, not while its
    // list is open: Escape leaves both as they were.
    Table(Table_Index).Any_Grid->OnCellValidate = [this](TObject* Sender, Integer ACol, Integer ARow, String& Value,
                                                         bool&) { sgaComboChange(Sender, ACol, ARow, -1, Value); };
}

void TFNMEA_0183_Set_Access::sgaComboChange(TObject*, Integer ACol, Integer ARow, Integer, const String& ASelection)
{
    if (ACol != Col_Sentence)
        return;
    const Integer Index = Find_Sentence(ASelection);
    // Only a Sentence edit changes the Index cell's state; the Index text itself is left as it is.
    sga->SetReadOnly(Col_Index, ARow, Index != Sentence_XDR && Index != Sentence_PJELA);
}

// The kept attributes move with their rows; a pasted row has none.
void TFNMEA_0183_Set_Access::Rows_Moved(Integer, TRow_Move Move, Integer ARow)
{
    // Example: deleting row 3 moves row 4's kept attributes up to 3 and appends an empty slot, so
    // the size stays Data_Rows + 1; an insert adds an empty slot and drops the last one.
    const auto At = FKept.begin() + ARow;
    if (Move == rmDelete) {
        FKept.erase(At);
        FKept.emplace_back();
    } else if (Move == rmInsert) {
        FKept.insert(At, TAttributes());
        FKept.pop_back();
    } else
        At->clear();
    // Row contents have shifted, so the read-only state of every Index cell is set again from its
    // sentence.
    Enable_Index_Cell();
}

// ------------------------------------------------------------ checks and saving

String TFNMEA_0183_Set_Access::Saved_Index(Integer ARow)
{
    // Rows whose sentence takes no Index save an empty one, whatever the cell still holds.
    return listener::Takes_Index(sga->Cells(Col_Sentence, ARow)) ? sga->Cells(Col_Index, ARow) : String();
}

String TFNMEA_0183_Set_Access::Save_Value(Integer Table_Index, const TTable_Attribute& A, Integer ARow)
{
    if (A.Column == Col_Index)
        return Saved_Index(ARow);
    return TTable_Form::Save_Value(Table_Index, A, ARow);
}

void TFNMEA_0183_Set_Access::Row_Saved(Integer, Integer ARow, xml::TXMLNode& Row)
{
    // Appended after the described attributes, in the order Load_Row kept them.
    for (const auto& [Name, Value] : FKept[std::size_t(ARow)])
        Row.AppendAttribute(Name, Value);
}

std::optional<String> TFNMEA_0183_Set_Access::Check_Row(Integer, Integer ARow)
{
    const Integer Sentence = Find_Sentence(sga->Cells(Col_Sentence, ARow).trimmed().toUpper());
    // The text is trimmed and uppercased first, so " gga " is found.
    if (Sentence < 0)
        return Lang.Strings(3524);
    // XDR and $PJELA rows need an Index from 1 to 10, as In_Range checks it.
    if ((Sentence == Sentence_XDR || Sentence == Sentence_PJELA) && !In_Range(sga, Col_Index, ARow, 1, 10))
        return Lang.Strings(3530);
    // A channel whose bit is clear in Enable_Serial fails here, just like an unknown name.
    if (!Check_Serial(sga->Cells(Col_Serial, ARow).trimmed().toUpper()))
        return Lang.Strings(3525);
    return std::nullopt;
}

// Two enabled rows may not listen for the same sentence and Index, as
// saved, on one channel.
bool TFNMEA_0183_Set_Access::Check_Tables()
{
    const auto Key = [this](Integer R) {
        // Uses Saved_Index, so a leftover Index on a sentence that takes none makes no difference
        // to the key.
        return QStringList{sga->Cells(Col_Sentence, R).trimmed().toUpper(), Saved_Index(R).trimmed().toUpper(),
                           sga->Cells(Col_Serial, R).trimmed().toUpper()};
    };
    const Integer Rows = Used_Rows(0);
    // Every enabled pair is compared and the first duplicate ends the check; e.g. rows 2 and 5,
    // both GGA with no Index on RS232, give an error on row 2 naming row 5.
    for (Integer C = 1; C <= Rows; ++C) {
        if (!Row_Enabled(0, C))
            continue;
        for (Integer D = C + 1; D <= Rows; ++D)
            if (Row_Enabled(0, D) && Key(C) == Key(D)) {
                MessageDlg(Row_Prefixed(C, Lang.Strings(3526) + QString::number(D)), mtError,
                           TMsgDlgButtons{mbOK}, 0);
                return false;
            }
    }
    return true;
}
