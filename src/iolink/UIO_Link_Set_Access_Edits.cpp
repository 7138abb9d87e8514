// The edits of the pages: each goes at once into the channel object of the
// port the pages show. No text is refused here; the check on OK judges it.
#include "iolink/UIO_Link_Set_Access_Form.h"

using namespace Qt::StringLiterals;

namespace {

// The field of a variable entry that an edited real column of the
// variables grid holds; null for a column without one.
String* Var_Text_Field(TVarObjValue& Entry, Integer ACol)
{
    // Real column numbers of the variables grid. Any other column gives null, so Store drops the
    // edit.
    switch (ACol) {
    case 12: return &Entry.Value;
    case 13: return &Entry.Position;
    case 14: return &Entry.Bit;
    case 18: return &Entry.Time;
    case 19: return &Entry.ReadTime;
    default: return nullptr;
    }
}

// The three trigger checkboxes; every other column gives null.
Boolean* Var_Check_Field(TVarObjValue& Entry, Integer ACol)
{
    switch (ACol) {
    case 15: return &Entry.On_CMD;
    case 16: return &Entry.On_Change;
    case 17: return &Entry.On_Timer;
    default: return nullptr;
    }
}

// The four editable columns of a process data grid, the same for the input and output sides.
String* PD_Field(TProcDataObjValue& Item, Integer ACol)
{
    switch (ACol) {
    case 5: return &Item.gradient;
    case 6: return &Item.offset;
    case 7: return &Item.position;
    case 8: return &Item.bit;
    default: return nullptr;
    }
}

// Position, start bit, invert, input type (pin 2 only) and mnemonic of pin
// 2 or pin 4 by column.
String* Pin_Field(TChannel_IOLink& Ch, Integer Pin, Integer ACol)
{
    // Column 5, the input type, exists only for pin 2. For pin 4 it gives null and the edit is
    // dropped.
    const Boolean Pin2 = Pin == 2;
    switch (ACol) {
    case 2: return Pin2 ? &Ch.Pin2_Pos : &Ch.Pin4_Pos;
    case 3: return Pin2 ? &Ch.Pin2_Bit : &Ch.Pin4_Bit;
    case 4: return Pin2 ? &Ch.Pin2_Inv : &Ch.Pin4_Inv;
    case 5: return Pin2 ? &Ch.Pin2_In_Type : nullptr;
    case 6: return Pin2 ? &Ch.Pin2_Mne : &Ch.Pin4_Mne;
    default: return nullptr;
    }
}

String* Event_Field(TEventObjValue& Event, Integer ACol)
{
    switch (ACol) {
    case 4: return &Event.TimeOut;
    case 5: return &Event.Position;
    case 6: return &Event.Bit;
    case 7: return &Event.Mnemonic;
    default: return nullptr;
    }
}

template <class T>
void Store(T* Field, const T& Value)
{
    // A null field marks a column with no backing value, so nothing is written.
    if (Field)
        *Field = Value;
}

} // namespace

// -------------------------------------------------------------- variables

TVarObjValue* TFIO_Link_Set_Access::Var_Entry_Of_Row(Integer ARow) const
{
    TChannel_IOLink* Ch = Page_Channel();
    if (!Ch)
        return nullptr;
    // The entry is found by the index and sub-index shown in columns 1 and 2, not by the row's
    // number. An unknown pair gives null.
    const Integer I = Ch->Get_Index(ESG_Var->Cells(1, ARow), ESG_Var->Cells(2, ARow));
    return I < 0 ? nullptr : Ch->Var_List[std::size_t(I)].get();
}

void TFIO_Link_Set_Access::ESG_VarCellValidate(TObject*, Integer ACol, Integer ARow, String& Value, bool&)
{
    if (TVarObjValue* Entry = Var_Entry_Of_Row(ARow))
        Store(Var_Text_Field(*Entry, ACol), Value);
}

void TFIO_Link_Set_Access::ESG_VarCheckBoxClick(TObject*, Integer ACol, Integer ARow, bool State)
{
    TVarObjValue* Entry = Var_Entry_Of_Row(ARow);
    if (!Entry)
        return;
    // Real column 0 is the enable box; other boxes go to the trigger flags.
    const Integer RealCol = ESG_Var->RealColIndex(ACol);
    if (RealCol != 0) {
        Store(Var_Check_Field(*Entry, RealCol), Boolean(State));
        return;
    }
    // A whole record or array is enabled through its items only.
    if (Entry->SubIndex_Present) {
        // The click is undone in both the entry and the grid, so the box shows unticked again.
        Entry->Enable = false;
        ESG_Var->SetCheckBoxState(0, ARow, false);
        return;
    }
    Entry->Enable = State;
}

// ------------------------------------------------------------- process data

void TFIO_Link_Set_Access::ProcessData_CellValidate(Boolean PdIn, TExColumnGrid* Grid, Integer ACol, Integer ARow,
                                                    const String& Value)
{
    TChannel_IOLink* Ch = Page_Channel();
    // No page channel, or no list for this side, drops the edit.
    auto* List = Ch ? Ch->PD_List(PdIn) : nullptr;
    if (!List)
        return;
    // The item is found by the id and sub-index shown in the row.
    const Integer I = Ch->PD_Get_Index(PdIn, Grid->Cells(PD_Col_Id, ARow), Grid->Cells(PD_Col_SubIndex, ARow));
    if (I >= 0)
        Store(PD_Field(*(*List)[std::size_t(I)], ACol), Value);
}

void TFIO_Link_Set_Access::ECG_ProcessDataInCellValidate(TObject*, Integer ACol, Integer ARow, String& Value, bool&)
{
    ProcessData_CellValidate(true, ECG_ProcessDataIn, ACol, ARow, Value);
}

void TFIO_Link_Set_Access::ECG_ProcessDataOutCellValidate(TObject*, Integer ACol, Integer ARow, String& Value, bool&)
{
    ProcessData_CellValidate(false, ECG_ProcessDataOut, ACol, ARow, Value);
}

// -------------------------------------------------------------- I/O options

Integer TFIO_Link_Set_Access::IO_Pin_Of_Row(const TChannel_IOLink& Ch, Integer ARow) const
{
    // By real row: a hidden pin 2 row does not move the pin 4 row.
    const Integer RealRow = ECG_IO_Options->RealRowIndex(ARow);
    if (RealRow == IO_Row_Pin2)
        return Ch.TypeA ? 2 : 0;
    return RealRow == IO_Row_Pin4 ? 4 : 0;
}

void TFIO_Link_Set_Access::ECG_IO_OptionsCellValidate(TObject*, Integer ACol, Integer ARow, String& Value, bool&)
{
    TChannel_IOLink* Ch = Page_Channel();
    if (const Integer Pin = Ch ? IO_Pin_Of_Row(*Ch, ARow) : 0)
        Store(Pin_Field(*Ch, Pin, ACol), Value);
}

void TFIO_Link_Set_Access::ECG_IO_OptionsCheckBoxChange(TObject*, Integer ACol, Integer ARow, bool State)
{
    TChannel_IOLink* Ch = Page_Channel();
    const Integer Pin = Ch ? IO_Pin_Of_Row(*Ch, ARow) : 0;
    // The invert state is stored as "Y" or "N", the same text the loader defaults to.
    if (Pin && ACol == IO_Col_Invert)
        Store(Pin_Field(*Ch, Pin, ACol), State ? u"Y"_s : u"N"_s);
}

// ------------------------------------------------------------------- events

TEventObjValue* TFIO_Link_Set_Access::Event_Of_Row(Integer ARow) const
{
    TChannel_IOLink* Ch = Page_Channel();
    // Grid row n holds event n-1, so rows below 1 or past the list give null.
    const bool Exists = Ch && ARow >= 1 && std::size_t(ARow) <= Ch->Event_List.size();
    return Exists ? Ch->Event_List[std::size_t(ARow - 1)].get() : nullptr;
}

void TFIO_Link_Set_Access::ECG_EventsCellValidate(TObject*, Integer ACol, Integer ARow, String& Value, bool&)
{
    if (TEventObjValue* Event = Event_Of_Row(ARow))
        Store(Event_Field(*Event, ACol), Value);
}

void TFIO_Link_Set_Access::ECG_EventsCheckBoxChange(TObject*, Integer ACol, Integer ARow, bool State)
{
    TEventObjValue* Event = Event_Of_Row(ARow);
    // Only the enable column changes the event; other boxes are ignored.
    if (Event && ACol == Ev_Col_Enable)
        Event->Enable = State;
}
