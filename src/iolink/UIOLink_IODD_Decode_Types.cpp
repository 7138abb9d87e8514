// Reading data types, record items and value lists.
#include "iolink/UIOLink_IODD_Decode.h"
#include "iolink/UIOLink_IODD_Decode_Read.h"

using namespace Qt::StringLiterals;
using namespace iodd_read;

namespace {

// The protocol's limits: integers of 1 to 64 bits, strings and records of
// at most 232 octets.
constexpr Integer IoddMaxIntegerBits = 64;
// Records take this limit in bits, 232 * 8 = 1856, as the upper bound of their bitLength; strings
// and octet strings take it in octets for fixedLength.
constexpr Integer IoddMaxOctets = 232;

// Ties an upper-cased xsi:type name, as TypeName returns it, to the tree's simple type enum.
struct TIoddSimpleKind {
    const char16_t* Name;
    TActualSimpleDataType Type;
    bool ValueList;   // whether single values and ranges are read
};

// ARRAYT and RECORDT are not listed, so Read_DataType sends them to its complex branch. Only the
// boolean and the number kinds read SingleValue and ValueRange children.
constexpr TIoddSimpleKind IoddSimpleKinds[] = {
    {u"BOOLEANT", asdtBooleanT, true},
    {u"UINTEGERT", asdtUIntegerT, true},
    {u"INTEGERT", asdtIntegerT, true},
    {u"FLOAT32T", asdtFloat32T, true},
    {u"STRINGT", asdtStringT, false},
    {u"OCTETSTRINGT", asdtOctetStringT, false},
    {u"TIMET", asdtTimeT, false},
    {u"TIMESPANT", asdtTimeSpanT, false},
};

// A linear search over the eight kinds. It returns null for any other name, including a missing
// xsi:type; callers take null to mean a complex type, or an item to drop.
const TIoddSimpleKind* IoddFindSimpleKind(const String& TypeName)
{
    for (const TIoddSimpleKind& Kind : IoddSimpleKinds)
        if (TypeName == QStringView(Kind.Name))
            return &Kind;
    return nullptr;
}

// A single value or a range of a number type, with the name of its child.
template <class TRange, class TValueRead, class TLimitRead>
TIODDPtr<TObject> IoddNumberValue(const xml::TXMLNode& Node, bool Single, TValueRead ReadValue,
                                         TLimitRead ReadLimit)
{
    auto V = IODDNew<TRange>();
    V->ValueType = Single;
    if (Single) {
        // Single values go through ReadValue, and limits through ReadLimit. A missing or
        // unreadable attribute gives 0.
        V->Value = ReadValue(Node, "value", 0);
    } else {
        V->LowerValue = ReadLimit(Node, "lowerValue", 0);
        V->UpperValue = ReadLimit(Node, "upperValue", 0);
    }
    V->Name = ChildTextId(Node, "Name");
    return V;
}

} // namespace

// Returns true only for a DATATYPE element. A DATATYPEREF fills the reference fields but still
// returns false, and any other element leaves App_DT untouched.
Boolean TIODD::Read_DataType(const xml::TXMLNode& XmlDT, TDataType& App_DT)
{
    if (!IsUpperName(XmlDT, "DATATYPE")) {
        if (IsUpperName(XmlDT, "DATATYPEREF")) {
            App_DT.IsDataTypeRef = true;
            App_DT.Ref_DataTypeId = Required_Text(XmlDT, "datatypeId");
        }
        return false;
    }
    // The reference fields are cleared, so a decoded DATATYPE carries no reference id left over
    // from an earlier read into App_DT.
    App_DT.IsDataTypeRef = false;
    App_DT.Ref_DataTypeId.clear();
    const String TypeName = iodd_read::TypeName(XmlDT);

    // Exactly one of SimpleDataType and ComplexDataType is set; the other is reset.
    if (IoddFindSimpleKind(TypeName)) {
        App_DT.IsSimpleDataType = true;
        App_DT.SimpleDataType = IODDNew<TSimpleDataType>();
        Decode_SimpleDataType(XmlDT, TypeName, *App_DT.SimpleDataType);
        App_DT.ComplexDataType.reset();
        return true;
    }

    // Every name outside the simple kinds lands here, not only ARRAYT and RECORDT. An unknown name
    // gets just the Id and the subindex flag.
    App_DT.IsSimpleDataType = false;
    App_DT.SimpleDataType.reset();
    App_DT.ComplexDataType = IODDNew<TComplexDataType>();
    TComplexDataType& Complex = *App_DT.ComplexDataType;
    Complex.Id = GuardedText(XmlDT, "id");
    Complex.SubIndexAccessSupPresent = true;
    // Present is set even when the attribute is missing; Flag then gives false.
    Complex.SubIndexAccessSup = Flag(XmlDT, "subindexAccessSupported");

    if (TypeName == u"ARRAYT") {
        Complex.ActualComplexDataType = acdtArrayT;
        Complex.Count = GuardedInteger(XmlDT, "count", 0);
        // An element type given by reference stays unknown.
        if (const xml::TXMLNode ElementNode = XmlDT.FindChild("SimpleDatatype")) {
            const String ElementType = iodd_read::TypeName(ElementNode);
            // An inline element of an unknown kind is dropped, leaving Arr_RecItem empty.
            if (IoddFindSimpleKind(ElementType)) {
                auto Simple = IODDNew<TSimpleDataType>();
                Decode_SimpleDataType(ElementNode, ElementType, *Simple);
                Complex.Arr_RecItem.push_back(std::move(Simple));
            }
        }
    } else if (TypeName == u"RECORDT") {
        Complex.ActualComplexDataType = acdtRecordT;
        Complex.BitLength = Limited_Integer(XmlDT, "bitLength", 0, IoddMaxOctets * 8);
        // Every element child is read as a record item, whatever its name; items without a usable
        // type are dropped below.
        ForEachItem(XmlDT, [&](const xml::TXMLNode& XmlItem) {
            auto Item = IODDNew<TRecordItem>();
            static constexpr const char* Names[] = {"subindex", "bitOffset"};
            const char* A[2];
            // One walk fetches both attributes. A null entry gives the defaults, subindex 1 and
            // bitOffset 0.
            XmlItem.AttributesUtf8(Names, A, 2);
            Item->SubIndex = GuardedInteger(A[0], 1);
            Item->BitOffset = GuardedInteger(A[1], 0);
            // An inline SimpleDatatype wins over a DatatypeRef. The item is kept only for a known
            // inline kind, or for a reference that carries a datatypeId.
            bool Keep = false;
            if (const xml::TXMLNode Simple = XmlItem.FindChild("SimpleDatatype")) {
                const String ItemType = iodd_read::TypeName(Simple);
                if (IoddFindSimpleKind(ItemType)) {
                    Item->SimpleTD = IODDNew<TSimpleDataType>();
                    Decode_SimpleDataType(Simple, ItemType, *Item->SimpleTD);
                    Keep = true;
                }
            } else if (const xml::TXMLNode Ref = XmlItem.FindChild("DatatypeRef")) {
                Item->SimpleTD = IODDNew<TSimpleDataType>();
                Item->SimpleTD->IsSimpleDataRef = true;
                if (const std::optional<String> Id = KeptAttribute(Ref, "datatypeId")) {
                    Item->SimpleTD->DataTypeId = *Id;
                    Keep = true;
                }
            }
            if (!Keep)
                return;
            Item->Name = ChildTextId(XmlItem, "Name");
            Item->Description = ChildTextId(XmlItem, "Description");
            Complex.Arr_RecItem.push_back(std::move(Item));
        });
    }
    return true;
}

void TIODD::Decode_SimpleDataType(const xml::TXMLNode& main_xml, const String& DataType, TSimpleDataType& app_SDT)
{
    app_SDT.Id = GuardedText(main_xml, "id");
    // For an unknown kind, ActualSimpleDataType keeps its previous value and no value list is
    // read. Integer bit lengths are bounded by 1 and 64.
    const TIoddSimpleKind* Kind = IoddFindSimpleKind(DataType);
    if (Kind) {
        app_SDT.ActualSimpleDataType = Kind->Type;
        switch (Kind->Type) {
        case asdtUIntegerT:
        case asdtIntegerT:
            app_SDT.BitLength = Limited_Integer(main_xml, "bitLength", 1, IoddMaxIntegerBits);
            break;
        case asdtStringT:
            app_SDT.Encodig = GuardedText(main_xml, "encoding");
            // A string reads its encoding and then shares the octet string's fixedLength read.
            [[fallthrough]];
        case asdtOctetStringT:
            // Bytes in the file, bits in the tree.
            app_SDT.FixedLength = Limited_Integer(main_xml, "fixedLength", 0, IoddMaxOctets) * 8;
            break;
        default:
            break;
        }
    }
    // Cleared first, so decoding into the same object twice does not stack values.
    app_SDT.SingleValueRange.clear();
    if (Kind && Kind->ValueList)
        ForEachItem(main_xml, [&](const xml::TXMLNode& Item) { Read_SingleValueRange(Item, app_SDT); });
}

void TIODD::Read_SingleValueRange(const xml::TXMLNode& XmlSVR, TSimpleDataType& app_SDT)
{
    // The name is matched trimmed and case-insensitively. Children of any other name are ignored.
    const bool Single = IsUpperName(XmlSVR, "SINGLEVALUE");
    if (!Single && !IsUpperName(XmlSVR, "VALUERANGE"))
        return;
    TIODDPtr<TObject> Value;
    switch (app_SDT.ActualSimpleDataType) {
    case asdtBooleanT:
        // Booleans take only single values, so a boolean ValueRange leaves Value null and adds
        // nothing.
        if (Single) {
            auto V = IODDNew<TBooleanValueT>();
            V->Value = Flag(XmlSVR, "value");
            V->Name = ChildTextId(XmlSVR, "Name");
            Value = std::move(V);
        }
        break;
    case asdtUIntegerT:
    case asdtIntegerT:
        // The cast picks the element-and-name overload of GuardedInteger. Single values are read
        // as Integer, while range limits are read as Int64.
        Value = IoddNumberValue<TIntegerValueRangeT>(
            XmlSVR, Single, static_cast<Integer (*)(const xml::TXMLNode&, const char*, Integer)>(GuardedInteger),
            GuardedInt64);
        break;
    case asdtFloat32T:
        // A value that does not parse, or is not finite, reads as 0.
        Value = IoddNumberValue<TFloat32ValueRangeT>(XmlSVR, Single, GuardedSingle, GuardedSingle);
        break;
    default:
        break;
    }
    // Value stays null for boolean ranges and for kinds without value lists.
    if (Value)
        app_SDT.SingleValueRange.push_back(std::move(Value));
}
