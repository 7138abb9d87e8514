// The object tree of a decoded device description and its accessors.
#include "iolink/UIOLink_IODD_Decode.h"

#include <cstdint>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Maps each enumerator to the type name as the description writes it; a value outside the
// enumeration falls through to an empty string.
String IoddSimpleTypeName(TActualSimpleDataType Type)
{
    switch (Type) {
    case asdtNONE: return u"None"_s;
    case asdtBooleanT: return u"BooleanT"_s;
    case asdtUIntegerT: return u"UIntegerT"_s;
    case asdtIntegerT: return u"IntegerT"_s;
    case asdtFloat32T: return u"Float32T"_s;
    case asdtStringT: return u"StringT"_s;
    case asdtOctetStringT: return u"OctetStringT"_s;
    case asdtTimeT: return u"TimeT"_s;
    case asdtTimeSpanT: return u"TimeSpanT"_s;
    }
    return String();
}

// Gives the length in bits as display text. BooleanT, Float32T and TimeSpanT have fixed sizes,
// integers take BitLength and strings take FixedLength. For example, a UIntegerT with BitLength 16
// gives "16". TimeT and None give an empty string.
String IoddSimpleLength(const TSimpleDataType& Type)
{
    switch (Type.ActualSimpleDataType) {
    case asdtBooleanT: return u"1"_s;
    case asdtUIntegerT:
    case asdtIntegerT: return String::number(Type.BitLength);
    case asdtFloat32T: return u"32"_s;
    case asdtStringT:
    case asdtOctetStringT: return String::number(Type.FixedLength);
    case asdtTimeSpanT: return u"64"_s;
    case asdtTimeT:
    case asdtNONE: break;
    }
    return String();
}

// Only a RecordT has a length here: an ArrayT gives an empty string even though its Count is set.
String IoddComplexLength(const TComplexDataType& Type)
{
    return Type.ActualComplexDataType == acdtRecordT ? String::number(Type.BitLength) : String();
}

// Any value outside the three access rights gives an empty string.
String IoddAccessText(TAccessRights Rights)
{
    switch (Rights) {
    case arRO: return u"Read Only"_s;
    case arRW: return u"Read Write"_s;
    case arWO: return u"Write Only"_s;
    }
    return String();
}

// The simple type a simple type stands for: itself, or the simple type its
// reference names; null when the reference leads nowhere simple.
const TSimpleDataType* IoddResolveSimple(const TSimpleDataType& Type, const TIODD* aIODD, Boolean VarRef)
{
    // A type that is not a reference stands for itself. A reference is followed one step only, so
    // a found type that is itself a reference is returned as it is.
    if (!Type.IsSimpleDataRef)
        return &Type;
    // VarRef picks the shared standard data types; otherwise the device's own data types are
    // searched.
    const TDataType* Found = aIODD->Resolve_DataType(Type.DataTypeId, VarRef);
    if (!Found || !Found->IsSimpleDataType || !Found->SimpleDataType)
        return nullptr;
    return Found->SimpleDataType.get();
}

// A variable's type, resolved when it is a reference; null when unknown.
const TDataType* IoddVariableType(const TVariable& Var, const TIODD* aIODD, Boolean VarRef)
{
    // A variable without a DataType has no type, so every text derived from it is empty.
    if (!Var.DataType)
        return nullptr;
    if (!Var.DataType->IsDataTypeRef)
        return Var.DataType.get();
    // A reference whose id is in neither chosen collection gives null.
    return aIODD->Resolve_DataType(Var.DataType->Ref_DataTypeId, VarRef);
}

// A text of a type: of its simple or its complex part; empty for none.
template <class TSimpleText, class TComplexText>
String IoddTypeText(const TDataType* Type, TSimpleText SimpleText, TComplexText ComplexText)
{
    // Shared by the name and length getters: only the lambdas differ, and a missing type or
    // missing part always gives an empty string.
    if (!Type)
        return String();
    if (Type->IsSimpleDataType)
        return Type->SimpleDataType ? SimpleText(*Type->SimpleDataType) : String();
    return Type->ComplexDataType ? ComplexText(*Type->ComplexDataType) : String();
}

String IoddComplexName(const TComplexDataType& Type)
{
    return Type.Get_ActualComplexDataType();
}

// Which of the three menu values of process data is asked for.
enum TIoddMenuValue { imvGradient, imvOffset, imvUnitCode };

// Works for both menu reference classes because they carry fields with the same names.
template <class TRef>
String IoddMenuValue(const TRef& Ref, TIoddMenuValue Which)
{
    switch (Which) {
    case imvGradient: return Ref.Gradient;
    case imvOffset: return Ref.Offset;
    case imvUnitCode: return Ref.UnitCode;
    }
    return String();
}

// Scans every entry of every menu for references to the fixed input or output process data
// variable. A simple type matches TMenuVariableRef entries. A record matches TMenuRecordItemRef
// entries whose SubIndex text equals SubIndex exactly, so "01" does not match "1". Default is
// returned when nothing matches. For example, two matching entries with Gradient "0.1" and then
// "0.5" give "0.5".
String IoddProcessDataMenuValue(const TIODD* aIODD, Boolean SimpleDataType, Boolean ProcessDataIn,
                                const String& SubIndex, TIoddMenuValue Which, const String& Default)
{
    String Result = Default;
    const String VariableId = ProcessDataIn ? u"V_ProcessDataInput"_s : u"V_ProcessDataOutput"_s;
    // The TIODD, TProfileBody, TDeviceFunction and TUserInterface constructors create each link of
    // this chain, so it exists from construction on.
    const auto& Menus = aIODD->ProfileBody->DeviceFunction->UserInterface->MenuCollection->Menu_List;
    // Every entry that counts replaces the result: the last one wins.
    for (const auto& Menu : Menus) {
        for (const auto& Entry : Menu->MenuVariableRef_List) {
            if (SimpleDataType) {
                const auto* Ref = MenuEntryAs<TMenuVariableRef>(Entry.get());
                if (Ref && Ref->VariableId == VariableId)
                    Result = IoddMenuValue(*Ref, Which);
            } else {
                const auto* Ref = MenuEntryAs<TMenuRecordItemRef>(Entry.get());
                if (Ref && Ref->VariableId == VariableId && Ref->SubIndex == SubIndex)
                    Result = IoddMenuValue(*Ref, Which);
            }
        }
    }
    return Result;
}

} // namespace

// ---------------------------------------------------------------- storage

namespace {

// Below the size from which the allocator hands out pages of its own.
constexpr std::size_t IoddBlockSize = 32 * 1024;

// Blocks of arenas that went, kept for the next decode on the thread: a
// block new from the system costs its page faults once more.
struct TIoddSpareBlocks {
    // At most eight spare blocks are kept per thread; any block given back beyond that is freed.
    static constexpr int Max = 8;
    std::byte* Blocks[Max] = {};
    // Number of valid entries at the front of Blocks; the list is used as a stack.
    int Count = 0;
    // Arenas that go after the thread's storage (at the end of the
    // process) free their blocks at once.
    static inline thread_local bool Closed = false;

    // Runs when the thread's storage ends. It frees the kept blocks and sets Closed, so arenas
    // destroyed later delete their blocks directly instead of pushing them into a list that is
    // gone.
    ~TIoddSpareBlocks()
    {
        for (int I = 0; I < Count; ++I)
            delete[] Blocks[I];
        Closed = true;
    }
};

// One spare list per thread: a block given back goes to the list of the thread that destroys the
// arena.
thread_local TIoddSpareBlocks GIoddSpare;

// Reuses the most recently kept block when the list is still open. Otherwise it allocates a fresh
// block whose bytes are left uninitialised.
std::byte* IoddTakeBlock()
{
    if (!TIoddSpareBlocks::Closed && GIoddSpare.Count > 0)
        return GIoddSpare.Blocks[--GIoddSpare.Count];
    return new std::byte[IoddBlockSize];
}

// Keeps the block while the list is open and has room, else frees it.
void IoddGiveBlock(std::byte* Block)
{
    if (!TIoddSpareBlocks::Closed && GIoddSpare.Count < TIoddSpareBlocks::Max)
        GIoddSpare.Blocks[GIoddSpare.Count++] = Block;
    else
        delete[] Block;
}

} // namespace

// Only the small blocks go back to the spare list. The large buffers in FLarge are freed by their
// unique_ptrs. The objects in the blocks must already be destroyed, which TIODDDelete does without
// freeing.
TIODDArena::~TIODDArena()
{
    for (std::byte* Block : FBlocks)
        IoddGiveBlock(Block);
}

// Bump allocation. A request that could not fit one block even with worst-case padding gets its
// own buffer of Size + Align bytes. Those Align extra bytes leave room for std::align to move the
// start to the alignment. For example, Size 40000 and Align 8 give a 40008-byte buffer.
void* TIODDArena::Allocate(std::size_t Size, std::size_t Align)
{
    if (Size + Align > IoddBlockSize) {
        FLarge.push_back(std::make_unique_for_overwrite<std::byte[]>(Size + Align));
        void* Start = FLarge.back().get();
        std::size_t Space = Size + Align;
        return std::align(Align, Size, Start, Space);
    }
    // Bytes needed to bring FNext up to a multiple of Align. For an address ending in 3 with Align
    // 8, this gives (8 - 3) % 8 = 5. An aligned address gives 0 through the outer modulo. Align
    // must not be zero.
    const auto Padding = [this, Align] { return (Align - reinterpret_cast<std::uintptr_t>(FNext) % Align) % Align; };
    // A new block is started when there is none yet or when padding plus Size exceed what is left.
    // Any remainder of the old block stays unused.
    if (!FNext || Padding() + Size > FLeft) {
        FBlocks.reserve(FBlocks.size() + 1);   // so the block is not lost
        FBlocks.push_back(IoddTakeBlock());
        FNext = FBlocks.back();
        FLeft = IoddBlockSize;
    }
    // Computed again because FNext may now point to the start of a new block.
    const std::size_t Skip = Padding();
    void* Result = FNext + Skip;
    FNext += Skip + Size;
    FLeft -= Skip + Size;
    return Result;
}

// ------------------------------------------------------------------ texts

void TExtTextCol::Erase_All()
{
    // The primary language code is kept; only the lists are emptied.
    List_Ids.clear();
    PriLang_Values.clear();
    OtherLang.clear();
}

// Linear search, so with duplicate ids the first one wins.
Integer TExtTextCol::Find_ID(const String& ID) const
{
    // Letter case is folded unit by unit, so only ids of the same length
    // can match.
    for (std::size_t I = 0; I < List_Ids.size(); ++I)
        if (List_Ids[I].size() == ID.size() && List_Ids[I].compare(ID, Qt::CaseInsensitive) == 0)
            return static_cast<Integer>(I);
    return -1;
}

Boolean TExtTextCol::Get_Value_From_ID(const String& ID, String& Value) const
{
    const Integer I = Find_ID(ID);
    // Also fails when the id's position has no value because the parallel lists differ in length;
    // Value is cleared in both failing cases.
    if (I < 0 || static_cast<std::size_t>(I) >= PriLang_Values.size()) {
        Value.clear();
        return false;
    }
    Value = PriLang_Values[I];
    return true;
}

// ------------------------------------------------------------- data types

Integer TDataTypeCollection::GetDTIndex(const String& id) const
{
    // Compares the id of the part that IsSimpleDataType selects. A type whose selected part is
    // missing is skipped, and the first exact match wins.
    for (std::size_t I = 0; I < ListDataType.size(); ++I) {
        const TDataType& Type = *ListDataType[I];
        const String* TypeId = nullptr;
        if (Type.IsSimpleDataType) {
            if (Type.SimpleDataType)
                TypeId = &Type.SimpleDataType->Id;
        } else if (Type.ComplexDataType) {
            TypeId = &Type.ComplexDataType->Id;
        }
        if (TypeId && *TypeId == id)
            return static_cast<Integer>(I);
    }
    return -1;
}

// Resolves a reference first; an unresolvable one gives an empty string.
String TSimpleDataType::Get_ActualSimpleDataType(const TIODD* aIODD, Boolean VarRef) const
{
    const TSimpleDataType* Type = IoddResolveSimple(*this, aIODD, VarRef);
    return Type ? IoddSimpleTypeName(Type->ActualSimpleDataType) : String();
}

String TSimpleDataType::Get_Length(const TIODD* aIODD, Boolean VarRef) const
{
    const TSimpleDataType* Type = IoddResolveSimple(*this, aIODD, VarRef);
    return Type ? IoddSimpleLength(*Type) : String();
}

String TComplexDataType::Get_ActualComplexDataType() const
{
    switch (ActualComplexDataType) {
    case acdtNONE: return u"None"_s;
    case acdtArrayT: return u"ArrayT"_s;
    case acdtRecordT: return u"RecordT"_s;
    }
    return String();
}

String TRecordItem::GetAccessRightRestrictionStr() const
{
    return IoddAccessText(AccessRightRestriction);
}

// -------------------------------------------------------------- variables

String TVariable::Get_DataType(const TIODD* aIODD, Boolean VarRef) const
{
    // A simple type gives its simple type name, and a complex type gives ArrayT, RecordT or None.
    return IoddTypeText(
        IoddVariableType(*this, aIODD, VarRef),
        [&](const TSimpleDataType& T) { return T.Get_ActualSimpleDataType(aIODD, VarRef); }, IoddComplexName);
}

String TVariable::Get_Length(const TIODD* aIODD, Boolean VarRef) const
{
    return IoddTypeText(
        IoddVariableType(*this, aIODD, VarRef),
        [&](const TSimpleDataType& T) { return T.Get_Length(aIODD, VarRef); }, IoddComplexLength);
}

String TVariable::Get_AccessRights() const
{
    return IoddAccessText(AccessRights);
}

String TVariable::Get_SubIndAccSup(const TIODD* aIODD, Boolean VarRef) const
{
    const TDataType* Type = IoddVariableType(*this, aIODD, VarRef);
    // Only a complex type with both the presence flag and the value set counts; any other type, or
    // a missing one, gives "False".
    const bool Supported = Type && !Type->IsSimpleDataType && Type->ComplexDataType
                           && Type->ComplexDataType->SubIndexAccessSupPresent
                           && Type->ComplexDataType->SubIndexAccessSup;
    return Supported ? u"True"_s : u"False"_s;
}

// Only a standard variable reference has a target. It is found by its own Id among the standard
// variables, and null is returned when it is absent.
TVariable* TVariable::Get_Index_Var_Ref(const TIODD* aIODD) const
{
    if (VarType != vtStdVarRef)
        return nullptr;
    const Integer I = aIODD->Find_Var_SD(Id);
    return I < 0 ? nullptr : aIODD->SD_VariableCollection->Var_List[I].get();
}

// SubIndex is ignored. An Index that is not an integer becomes -1, so it matches only variables
// whose Index is -1. For example, "16" gives the first variable with Index 16, searching the
// standard references before the device's own variables.
TVariable* TVariableCollection::Get_Variables(const String& Index, const String& SubIndex) const
{
    Q_UNUSED(SubIndex);
    bool Ok = false;
    Integer Wanted = Index.toInt(&Ok);
    if (!Ok)
        Wanted = -1;
    for (const auto* List : {&StdVar_List, &Var_List})
        for (const auto& Var : *List)
            if (Var->Index == Wanted)
                return Var.get();
    return nullptr;
}

// Exact, case-sensitive comparison of ids.
TVariable* TVariableCollection::Get_Variables_IDs(const String& VarIDs) const
{
    for (const auto* List : {&StdVar_List, &Var_List})
        for (const auto& Var : *List)
            if (Var->Id == VarIDs)
                return Var.get();
    return nullptr;
}

// ------------------------------------------------------ process data

TProcessDataInOut::TProcessDataInOut()
    : DataType(IODDNew<TDataType>())
{
}

// References are resolved one step in the device's own data types only, never in the standard
// ones.
String TProcessDataInOut::Get_DataTypeStr(const TIODD* aIODD) const
{
    const TDataType* Type = DataType.get();
    if (Type && Type->IsDataTypeRef)
        Type = aIODD->Resolve_DataType(Type->Ref_DataTypeId, false);
    return IoddTypeText(
        Type, [&](const TSimpleDataType& T) { return T.Get_ActualSimpleDataType(aIODD, false); }, IoddComplexName);
}

// Unlike Get_DataTypeStr, an inline type that is not a reference gives null rather than itself.
TDataType* TProcessDataInOut::GetDataType(const TIODD* aIODD) const
{
    if (!DataType || !DataType->IsDataTypeRef)
        return nullptr;
    return aIODD->Resolve_DataType(DataType->Ref_DataTypeId, false);
}

String TProcessDataInOut::Get_Gradient(const TIODD* aIODD, Boolean SimpleDataType, Boolean ProcessDataIn,
                                       const String& SubIndex) const
{
    return IoddProcessDataMenuValue(aIODD, SimpleDataType, ProcessDataIn, SubIndex, imvGradient, u"1"_s);
}

String TProcessDataInOut::Get_Offset(const TIODD* aIODD, Boolean SimpleDataType, Boolean ProcessDataIn,
                                     const String& SubIndex) const
{
    return IoddProcessDataMenuValue(aIODD, SimpleDataType, ProcessDataIn, SubIndex, imvOffset, u"0"_s);
}

String TProcessDataInOut::Get_UnitCode(const TIODD* aIODD, Boolean SimpleDataType, Boolean ProcessDataIn,
                                       const String& SubIndex) const
{
    return IoddProcessDataMenuValue(aIODD, SimpleDataType, ProcessDataIn, SubIndex, imvUnitCode, String());
}

// ------------------------------------------------------- containers

TUserInterface::TUserInterface()
    : MenuCollection(std::make_unique<TMenuCollection>())
{
}

// Creates every collection, so a device without a given section still has an empty collection
// there.
TDeviceFunction::TDeviceFunction()
    : Features(std::make_unique<TFeatures>()),
      DataTypeCollection(std::make_unique<TDataTypeCollection>()),
      VariableCollection(std::make_unique<TVariableCollection>()),
      ProcessDataCollection(std::make_unique<TProcessDataCollection>()),
      EventCollection(std::make_unique<TEventCollection>()),
      UserInterface(std::make_unique<TUserInterface>())
{
}

TProfileBody::TProfileBody()
    : DeviceIdentity(std::make_unique<TDeviceIdentity>()),
      DeviceFunction(std::make_unique<TDeviceFunction>())
{
}

// Upper-cases and trims before searching, so " com2 " gives 2. The text after the first "COM" must
// be an integer once trimmed: "COM 3" gives 3, while "COM2x" or no "COM" at all gives 0.
Integer TPhysicalLayer::Get_BitRate() const
{
    const String Rate = FBitRate.toUpper().trimmed();
    const qsizetype At = Rate.indexOf(u"COM"_s);
    if (At < 0)
        return 0;
    bool Ok = false;
    const Integer Value = Rate.mid(At + 3).trimmed().toInt(&Ok);
    return Ok ? Value : 0;
}

// A value that is not a whole number, such as "1.5", gives 0.
Integer TPhysicalLayer::Get_MinCycleTime() const
{
    bool Ok = false;
    const Integer Value = FMinCycleTime.toInt(&Ok);
    return Ok ? Value : 0;
}

// ------------------------------------------------------------------- root

TIODD::TIODD()
    : DocumentInfo(std::make_unique<TDocumentInfo>()),
      ProfileHeader(std::make_unique<TProfileHeader>()),
      ProfileBody(std::make_unique<TProfileBody>()),
      ExtTextCol(std::make_unique<TExtTextCol>()),
      PhysicalLayer(std::make_unique<TPhysicalLayer>()),
      SD_ExtTextCol(std::make_shared<TExtTextCol>()),
      SD_DataTypeCollection(std::make_shared<TDataTypeCollection>()),
      SD_VariableCollection(std::make_shared<TVariableCollection>()),
      SD_EventCollection(std::make_shared<TEventCollection>())
{
}

TIODD::~TIODD() = default;

// A null collection gives -1.
Integer TIODD::Find_DataType(const String& ID_DataType, const TDataTypeCollection* DTC) const
{
    return DTC ? DTC->GetDTIndex(ID_DataType) : -1;
}

// Returns a pointer into the chosen list, which keeps ownership; null when no type has that id.
TDataType* TIODD::Resolve_DataType(const String& Id, Boolean VarRef) const
{
    const TDataTypeCollection* Types =
        VarRef ? SD_DataTypeCollection.get() : ProfileBody->DeviceFunction->DataTypeCollection.get();
    const Integer I = Types->GetDTIndex(Id);
    return I < 0 ? nullptr : Types->ListDataType[I].get();
}

// A missing id gives Text back unchanged, so a caller cannot tell a missing text from one equal to
// its id.
String TIODD::GetDesc_ExtTextCol(Boolean StdDef, const String& Text) const
{
    String Value;
    const TExtTextCol& Texts = StdDef ? *SD_ExtTextCol : *ExtTextCol;
    if (Texts.Get_Value_From_ID(Text, Value))
        return Value;
    return Text;
}

// Searches only the standard events, not the device's own, and returns the first one with that
// code.
TEventData* TIODD::Get_Event_SD(Integer Code) const
{
    for (const auto& Event : SD_EventCollection->Event_List)
        if (Event->Code == Code)
            return Event.get();
    return nullptr;
}

// Exact id match over the standard variables; the position found indexes
// SD_VariableCollection->Var_List.
Integer TIODD::Find_Var_SD(const String& ID) const
{
    const auto& Vars = SD_VariableCollection->Var_List;
    for (std::size_t I = 0; I < Vars.size(); ++I)
        if (Vars[I]->Id == ID)
            return static_cast<Integer>(I);
    return -1;
}
