// The configuration check run on OK: every port's settings against the
// limits of the gateway's data and against its device description. It
// stops at the first error; only the position advice of variables warns.
#include "iolink/UIO_Link_Set_Access.h"

#include "iolink/UIO_Link_Set_Access_Internal.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

using namespace Qt::StringLiterals;
using iolink_sa::InRange;
using iolink_sa::IntDef;
using iolink_sa::ParseWide;
using iolink_sa::TWide;

namespace {

// Messages added to the text table.
constexpr Integer IOLinkEventBitText = 1734;
// 1735 is raised when an enabled variable's bit is not in 0 to 7, and 1736 when its time is not in
// 0 to the largest 32-bit unsigned value.
constexpr Integer IOLinkVariableBitText = 1735;
constexpr Integer IOLinkVariableTimeText = 1736;
// An IO-Link port whose description file is missing, or cannot be used.
constexpr Integer IOLinkMissingIODDText = 1738;
// Filled with the port number, the file name and the error text recorded when the description was
// loaded.
constexpr Integer IOLinkUnusableIODDText = 1739;
// After the order check's error: the port whose data ends where the port
// checked must start.
constexpr Integer IOLinkDataEndsText = 1777;

// The limit as a TWide, the type ParseWide yields, so a parsed position is compared with it
// directly.
const TWide IOLinkMaxPos = IOLink_Max_Position;

// The simple type a simple type stands for; null when its reference leads
// nowhere simple.
const TSimpleDataType* IOLinkResolveSimple(const TSimpleDataType* Type, const TIODD* IODD, Boolean VarRef)
{
    // A null type and a type that is not a reference are returned unchanged.
    if (!Type || !Type->IsSimpleDataRef)
        return Type;
    // VarRef is passed on to the lookup. A reference to an unknown id, or to a complex type, gives
    // null, which callers take as nothing to check.
    const TDataType* Found = IODD->Resolve_DataType(Type->DataTypeId, VarRef);
    return Found && Found->IsSimpleDataType ? Found->SimpleDataType.get() : nullptr;
}

} // namespace

Boolean TIO_Link_Set_Access_Core::Check_And_Save()
{
    // The save runs only when the whole check has passed.
    return Check_Configuration() && Save_Configuration();
}

Boolean TIO_Link_Set_Access_Core::Check_Configuration()
{
    // Read once before the ports are checked; Check_ProcessData parses every gradient with it.
    FDecSep = Get_Decimal_Separator();
    // Carried from port to port: where the input and output data end so far, and which port ends
    // them. Ports are checked in order, so each port's data must start at or after the previous
    // port's end.
    TCheckTotals Totals;
    for (Integer Port = 1; Port <= static_cast<Integer>(Channels.size()); ++Port) {
        const TChannel_IOLink& Ch = Channel(Port - 1);
        // Stored settings made with another description, whatever the
        // port's mode: saving would drop or change them.
        if (const String Unsettled = Stored_Settings_Error(Port - 1); !Unsettled.isEmpty()) {
            Error(Unsettled);
            return false;
        }
        // A disabled port, or one with no mode, skips every further check, but the stored-settings
        // check above has already run for it.
        if (Ch.Pin4Mode == u"Disable" || Ch.Pin4Mode.isEmpty())
            continue;
        // Any other non-empty mode only has its pin 2 and pin 4 places checked.
        if (Ch.Pin4Mode == u"IO-Link") {
            if (!Check_IOLink_Port(Port, Totals))
                return false;
        } else if (!Check_Pin2(Port) || !Check_Pin4(Port)) {
            return false;
        }
    }
    // After the loop, TotIn holds the end of the last input data or event byte, which must stay
    // within the gateway's limit.
    if (Totals.TotIn > IOLink_Max_Position) {
        Error(LangFormat(1707, {Totals.TotIn}));
        return false;
    }
    if (Totals.TotOut > IOLink_Max_Position) {
        Error(LangFormat(1708, {Totals.TotOut}));
        return false;
    }
    return true;
}

String TIO_Link_Set_Access_Core::IOLink_Description_Error(Integer index) const
{
    // An index out of range, a port that is not IO-Link, and a port with no file all give an empty
    // string. This is why Check_IOLink_Port reports a port with no file separately.
    if (!Valid_Port(index))
        return String();
    const TChannel_IOLink& Ch = Channel(index);
    if (Ch.Pin4Mode != u"IO-Link" || Ch.IODD_File.isEmpty())
        return String();
    // Looked for again: the file may have gone since it was read.
    if (Description_Path(index).isEmpty())
        return LangFormat(IOLinkMissingIODDText, {index + 1, Ch.IODD_File});
    // A port counts as unusable only when its description failed to load and an error was recorded
    // for it. A missing description with no recorded error passes.
    if (!Description(index) && !Description_Error(index).isEmpty())
        return LangFormat(IOLinkUnusableIODDText, {index + 1, Ch.IODD_File, Description_Error(index)});
    return String();
}

// The checks run in a fixed order and the first failure ends them: file, description, timeout,
// variables, groups, input data, output data, events, pin 2.
Boolean TIO_Link_Set_Access_Core::Check_IOLink_Port(Integer Port, TCheckTotals& Totals)
{
    const TChannel_IOLink& Ch = Channel(Port - 1);
    if (Ch.IODD_File.isEmpty()) {
        Error(LangFormat(1700, {Port}));
        return false;
    }
    if (const String Unusable = IOLink_Description_Error(Port - 1); !Unusable.isEmpty()) {
        Error(Unusable);
        return false;
    }
    // An empty timeout is accepted; any other value must lie in 0 to 65000.
    if (!Ch.TimeOut.isEmpty() && !InRange(Ch.TimeOut, 0, 65000)) {
        Error(LangFormat(1732, {Port}));
        return false;
    }
    if (!Check_Variables(Port) || !Check_Variable_Groups(Port))
        return false;
    // MaxIn is reset only by a port with process data in; a port without
    // keeps the previous port's end, which its events can only raise.
    if (Ch.ProcDataIn_List) {
        // TotIn is passed by value as the earliest allowed start. MaxIn is passed by reference and
        // is set to the end of this port's input data.
        if (!Check_ProcessData(Port, true, Totals.TotIn, Totals.TotIn_Port, Totals.MaxIn))
            return false;
        Totals.MaxIn_Port = Port;
    }
    if (Ch.ProcDataOut_List) {
        // Output data has no events, so its end directly replaces TotOut for the next port.
        Integer MaxOut = 0;
        if (!Check_ProcessData(Port, false, Totals.TotOut, Totals.TotOut_Port, MaxOut))
            return false;
        Totals.TotOut = MaxOut;
        Totals.TotOut_Port = Port;
    }
    if (!Check_Events(Port, Totals) || !Check_Pin2(Port))
        return false;
    // For example, if port 1's input ends at byte 4 and an event sits at position 9, MaxIn becomes
    // 10. Port 2's input data must then start at 10 or later.
    Totals.TotIn = Totals.MaxIn;
    Totals.TotIn_Port = Totals.MaxIn_Port;
    return true;
}

Boolean TIO_Link_Set_Access_Core::Check_Variables(Integer Port)
{
    const TChannel_IOLink& Ch = Channel(Port - 1);
    // J is passed on so that VarInRange can find the same entry again.
    for (std::size_t J = 0; J < Ch.Var_List.size(); ++J) {
        const TVarObjValue& E = *Ch.Var_List[J];
        if (!E.Enable)
            continue;
        // The value is trimmed only for checking; the stored text keeps its spaces.
        const String Value = E.Value.trimmed();
        if (Value.isEmpty()) {
            Error(LangFormat(1282, {Port, E.Index, E.SubIndex}));
            return false;
        }
        if (!VarInRange(Value, Port - 1, static_cast<Integer>(J)))
            return false;
        const String Position = E.Position.trimmed();
        if (!Position.isEmpty()) {
            // Beyond the gateway's data a position would reach the image
            // cut to its field, so it is refused like a negative one.
            TWide P = -1;
            // A position that does not parse, is negative, or lies beyond the limit is reported as
            // 1727.
            if (!ParseWide(Position, P) || P < 0 || P > IOLinkMaxPos) {
                Error(LangFormat(1727, {Port, E.Index, E.SubIndex}));
                return false;
            }
            // Positions 0 to 511 are accepted, but they raise warning 1728 and the check goes on.
            if (P < 512)
                Message(imkWarning, LangFormat(1728, {Port, E.Index, E.SubIndex}));
        }
        // An empty bit is accepted; any other bit must lie in 0 to 7.
        if (!E.Bit.trimmed().isEmpty() && !InRange(E.Bit.trimmed(), 0, 7)) {
            Error(LangFormat(IOLinkVariableBitText, {Port, E.Index, E.SubIndex}));
            return false;
        }
        if (!E.Time.trimmed().isEmpty() && !InRange(E.Time.trimmed(), 0, TWide(UINT32_MAX))) {
            Error(LangFormat(IOLinkVariableTimeText, {Port, E.Index, E.SubIndex}));
            return false;
        }
        const String ReadTime = E.ReadTime.trimmed();
        // An empty read time is accepted; any other must lie in 0 to 65535.
        if (!ReadTime.isEmpty() && !InRange(ReadTime, 0, 65535)) {
            Error(LangFormat(1730, {Port, E.Index, E.SubIndex}));
            return false;
        }
    }
    return true;
}

Boolean TIO_Link_Set_Access_Core::Check_Variable_Groups(Integer Port)
{
    // The items of a variable that cannot be accessed one by one are all
    // enabled or all disabled. A group is a run of entries of one index.
    const auto& List = Channel(Port - 1).Var_List;
    std::size_t I = 0;
    while (I < List.size()) {
        const String& Index = List[I]->Index;
        bool Enabled = false;
        bool Disabled = false;
        for (; I < List.size() && List[I]->Index == Index; ++I) {
            const TVarObjValue& E = *List[I];
            // Only entries carrying the flag, with subindexAccessSupported equal to "0" and a
            // sub-index, take part. Their enable state is noted as seen.
            if (E.SubindexAccSupPresent && E.subindexAccessSupported == u"0" && !E.SubIndex.isEmpty())
                (E.Enable ? Enabled : Disabled) = true;
        }
        // For example, index 64 with item 64/1 enabled and item 64/2 disabled fails with 1293.
        if (Enabled && Disabled) {
            Error(LangFormat(1293, {Port, Index}));
            return false;
        }
    }
    return true;
}

Boolean TIO_Link_Set_Access_Core::Check_ProcessData(Integer Port, Boolean PdIn, Integer Total, Integer Total_Port,
                                                    Integer& MaxEnd)
{
    // The input side reports texts 1283 to 1287, the output side 1288 to 1292.
    const Integer TGradient = PdIn ? 1283 : 1288;
    const Integer TOffset = PdIn ? 1284 : 1289;
    const Integer TPosition = PdIn ? 1286 : 1291;
    const Integer TBit = PdIn ? 1287 : 1292;
    // With an empty list, Min stays at 100000 and MaxEnd stays at 0.
    Integer Min = 100000;
    MaxEnd = 0;
    for (const auto& Item : *Channel(Port - 1).PD_List(PdIn)) {
        Single Gradient = 0;
        if (!Check_Float(Item->gradient, FDecSep, Gradient)) {
            Error(LangFormat(TGradient, {Port, Item->variableId, Item->SubIndex}));
            return false;
        }
        if (!InRange(Item->offset, -32768, 32767)) {
            Error(LangFormat(TOffset, {Port, Item->variableId, Item->SubIndex}));
            return false;
        }
        if (!InRange(Item->position, 0, IOLinkMaxPos)) {
            Error(LangFormat(TPosition, {Port, Item->variableId, Item->SubIndex, IOLink_Max_Position}));
            return false;
        }
        const Integer Position = IntDef(Item->position, 0);
        Min = qMin(Min, Position);
        // A length of the description may be anything; the end is clamped.
        MaxEnd = qMax(MaxEnd, iolink_sa::ClampPosition(Position + (qMax<Int64>(IntDef(Item->BitLength, 0), 0) + 7) / 8));
        if (!InRange(Item->bit, 0, 7)) {
            Error(LangFormat(TBit, {Port, Item->variableId, Item->SubIndex}));
            return false;
        }
    }
    // For example, if earlier input data ends at 8 (Total) and this port's lowest position is 6,
    // the check fails with 1705, followed by 1777 naming Total_Port.
    if (Min < Total) {
        // The port whose data it reaches into is named: it may be the one
        // the user changed.
        Error(LangFormat(PdIn ? 1705 : 1706, {Port, Total}) + u' ' + LangFormat(IOLinkDataEndsText, {Total_Port}));
        return false;
    }
    return true;
}

Boolean TIO_Link_Set_Access_Core::Check_Events(Integer Port, TCheckTotals& Totals)
{
    for (const auto& Event : Channel(Port - 1).Event_List) {
        // The timeout must lie in 0 to 100000000, the position in 0 to the limit, and the bit in 0
        // to 7.
        if (!InRange(Event->TimeOut, 0, 100000000)) {
            Error(LangFormat(1725, {Port, Event->Code}));
            return false;
        }
        if (!InRange(Event->Position, 0, IOLinkMaxPos)) {
            Error(LangFormat(1726, {Port, Event->Code, IOLink_Max_Position}));
            return false;
        }
        if (!InRange(Event->Bit, 0, 7)) {
            Error(LangFormat(IOLinkEventBitText, {Port, Event->Code}));
            return false;
        }
        // An event at bit 0 still takes its byte.
        if (const Integer End = IntDef(Event->Position, 0) + 1; End > Totals.MaxIn) {
            Totals.MaxIn = End;
            Totals.MaxIn_Port = Port;
        }
    }
    return true;
}

Boolean TIO_Link_Set_Access_Core::Check_Pin2(Integer Port)
{
    const TChannel_IOLink& Ch = Channel(Port - 1);
    // Pin 2 is checked only on a class A port whose pin 2 is read ("Y"); every other port passes.
    if (!Ch.TypeA || Ch.ReadPin2 != u"Y")
        return true;
    if (!InRange(Ch.Pin2_Pos, 0, IOLinkMaxPos)) {
        Error(LangFormat(1701, {Port, IOLink_Max_Position}));
        return false;
    }
    if (!InRange(Ch.Pin2_Bit, 0, 7)) {
        Error(LangFormat(1702, {Port}));
        return false;
    }
    return true;
}

Boolean TIO_Link_Set_Access_Core::Check_Pin4(Integer Port)
{
    const TChannel_IOLink& Ch = Channel(Port - 1);
    // Unlike pin 2, pin 4's place is always checked for a port that reaches here.
    if (!InRange(Ch.Pin4_Pos, 0, IOLinkMaxPos)) {
        Error(LangFormat(1703, {Port, IOLink_Max_Position}));
        return false;
    }
    if (!InRange(Ch.Pin4_Bit, 0, 7)) {
        Error(LangFormat(1704, {Port}));
        return false;
    }
    return true;
}

// ------------------------------------------------------- values of variables

Boolean TIO_Link_Set_Access_Core::VarInRange(const String& Value, Integer Ind_Chan, Integer Ind_Var)
{
    const Integer Port = Ind_Chan + 1;
    const bool ChannelKnown = Ind_Chan >= 0 && static_cast<std::size_t>(Ind_Chan) < Channels.size();
    // E is set only when both indexes lie within the lists. Otherwise the messages carry an empty
    // index and sub-index.
    const TVarObjValue* E = ChannelKnown && Ind_Var >= 0
                                    && static_cast<std::size_t>(Ind_Var) < Channel(Ind_Chan).Var_List.size()
                                ? Channel(Ind_Chan).Var_List[Ind_Var].get()
                                : nullptr;
    const String Index = E ? E->Index : String();
    const String SubIndex = E ? E->SubIndex : String();
    // Reports Text with the port, index and sub-index, and returns false so it can end a boolean
    // expression.
    const auto Fail = [&](Integer Text) {
        Error(LangFormat(Text, {Port, Index, SubIndex}));
        return false;
    };

    // The description list is bounds-checked as well as the channel list.
    if (!ChannelKnown || static_cast<std::size_t>(Ind_Chan) >= IODD_List.size() || !E)
        return Fail(1277);
    const TIODD* IODD = Description(Ind_Chan);
    if (!IODD) {
        Error(LangFormat(1281, {Port}));
        return false;
    }

    // The device's own variables first: every standard variable reference
    // carries index 1 and must not shadow a device variable.
    const TVariableCollection& Variables = *IODD->ProfileBody->DeviceFunction->VariableCollection;
    const TVariable* V = nullptr;
    // A non-numeric index gives -1. The first device variable with a matching numeric index wins,
    // and only without one is the lookup by index and sub-index strings used.
    const Integer Wanted = IntDef(Index, -1);
    for (const auto& Candidate : Variables.Var_List)
        if (Candidate->Index == Wanted) {
            V = Candidate.get();
            break;
        }
    if (!V)
        V = Variables.Get_Variables(Index, SubIndex);
    if (!V)
        return Fail(1277);
    // A standard variable reference is replaced by the standard definition with the same id.
    // VarRef also steers every later type lookup.
    const Boolean VarRef = V->VarType == vtStdVarRef;
    if (VarRef) {
        const TVariable* Standard = nullptr;
        for (const auto& Candidate : IODD->SD_VariableCollection->Var_List)
            if (Candidate->Id == V->Id)
                Standard = Candidate.get();   // the last one with that id
        if (!Standard)
            return Fail(1277);
        V = Standard;
    }

    const TDataType* Type = V->DataType.get();
    // A data type reference is followed once through the description.
    if (Type && Type->IsDataTypeRef)
        Type = IODD->Resolve_DataType(Type->Ref_DataTypeId, VarRef);
    if (!Type)
        return true;   // a type that cannot be resolved passes
    if (Type->IsSimpleDataType) {
        if (!Type->SimpleDataType)
            return true;
        const TSimpleDataType* Simple = IOLinkResolveSimple(Type->SimpleDataType.get(), IODD, VarRef);
        // Fail returns false, so the expression passes when no simple type is found or the value
        // fits, and otherwise fails with 1278.
        return !Simple || Check_SimpleDataType(Simple, Value) || Fail(1278);
    }
    const TComplexDataType* Complex = Type->ComplexDataType.get();
    if (!Complex)
        return true;
    const Integer Sub = IntDef(SubIndex, -1);
    // An array's element type is its first item, which must be simple, else 1280. For example,
    // with Count 4, sub-indexes 0 to 3 pass and 4 gives 1279.
    if (Complex->ActualComplexDataType == acdtArrayT) {
        const TSimpleDataType* Element = Complex->Arr_RecItem.empty()
                                             ? nullptr
                                             : dynamic_cast<const TSimpleDataType*>(Complex->Arr_RecItem[0].get());
        if (!Element)
            return Fail(1280);
        // Elements are numbered from 0, as the variable list holds them.
        if (Sub < 0 || Sub >= Complex->Count)
            return Fail(1279);
        const TSimpleDataType* Simple = IOLinkResolveSimple(Element, IODD, VarRef);
        return !Simple || Check_SimpleDataType(Simple, Value) || Fail(1278);
    }
    // The first record item with the sub-index is taken. A record with no items gives 1280, and no
    // matching item gives 1279.
    if (Complex->ActualComplexDataType == acdtRecordT) {
        const TRecordItem* Found = nullptr;
        bool AnyItem = false;
        for (const auto& Entry : Complex->Arr_RecItem) {
            const auto* Item = dynamic_cast<const TRecordItem*>(Entry.get());
            AnyItem = AnyItem || Item;
            if (Item && !Found && Item->SubIndex == Sub)
                Found = Item;
        }
        if (!AnyItem)
            return Fail(1280);
        if (!Found)
            return Fail(1279);
        const TSimpleDataType* Simple = IOLinkResolveSimple(Found->SimpleTD.get(), IODD, VarRef);
        return !Simple || Check_SimpleDataType(Simple, Value) || Fail(1278);
    }
    // Complex kinds other than arrays and records pass unchecked.
    return true;
}

Boolean TIO_Link_Set_Access_Core::Check_SimpleDataType(const TSimpleDataType* aSimpleDT, const String& Value) const
{
    if (!aSimpleDT)
        return true;
    // The bit length is bounded before shifting. For example, 8 bits allows 0 to 255 unsigned or
    // -128 to 127 signed. A null type, and kinds not listed here, pass.
    switch (aSimpleDT->ActualSimpleDataType) {
    case asdtBooleanT: return InRange(Value, 0, 1);
    case asdtUIntegerT: {
        const Integer Bits = qBound(0, aSimpleDT->BitLength, 64);
        return InRange(Value, 0, (TWide(1) << Bits) - 1);
    }
    case asdtIntegerT: {
        const Integer Bits = qBound(1, aSimpleDT->BitLength, 64);
        const TWide Half = TWide(1) << (Bits - 1);
        return InRange(Value, -Half, Half - 1);
    }
    case asdtFloat32T: {
        // A copy of FormatSettings takes the current decimal separator, leaving the shared
        // settings unchanged.
        TFormatSettings Settings = FormatSettings;
        Settings.DecimalSeparator = Get_Decimal_Separator();
        double Number = 0;
        return TryStrToFloat(Value, Number, Settings);
    }
    default: return true;
    }
}
