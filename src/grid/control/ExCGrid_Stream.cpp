// The column grid: the column stream, the items written and read as the
// property list of a TExColumnGridIO in the framework's component stream.
#include "grid/control/ExCGrid.h"

#include "grid/control/ExGrid_Editors.h"
#include "rtl/GraphicsNames.h"

#include <QHash>

#include <functional>
#include <limits>
#include <vector>

// ---------------------------------------------------------------- TExColumnGridIO

// The carrier's collection never reaches the grid through Update, not even
// while its items go.
TExColumnGridIO::TExColumnGridIO(TExColumnGrid* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TGridColumnCollection>(AOwner))
{
    FItems->SetNoRecursiveUpdate(true);
}

TExColumnGridIO::~TExColumnGridIO() = default;

// Named, not anonymous: the unity build joins this file with others.
namespace column_stream {

// This class name opens the record; it is written on saving and required on reading.
const QByteArrayView CarrierClass("TExColumnGridIO");
// This is the only property the carrier record may hold.
const QByteArrayView ItemsProperty("Items");
// This identifier stands for DEFAULT_CHARSET in place of a number.
const QByteArrayView DefaultCharsetIdent("DEFAULT_CHARSET");

// Every read failure goes through EReadError, which is the type LoadColumnsFromStream catches to
// put the stream back.
[[noreturn]] void Fail(const String& What)
{
    throw EReadError(What);
}

// Names and identifiers in the stream are Latin-1 bytes.
String Latin(QByteArrayView Bytes)
{
    return QString::fromLatin1(Bytes);
}

// ---------------------------------------------------------------- values

Integer ReadInt(TObjectRecordReader& R)
{
    // The stream holds 64-bit values, and one beyond Integer fails rather than being cut:
    // 2147483648 is refused, while 2147483647 is read.
    const Int64 Value = R.ReadInteger();
    if (Value < std::numeric_limits<Integer>::min() || Value > std::numeric_limits<Integer>::max())
        Fail(QStringLiteral("Integer value %1 out of range").arg(Value));
    return Integer(Value);
}

TColor ReadColor(TObjectRecordReader& R)
{
    // A colour is either a plain number or an identifier known to IdentToColor; any other
    // identifier fails.
    if (R.NextValueType() != vaIdent)
        return ReadInt(R);
    const QByteArrayView Ident = R.ReadIdent();
    TColor Color = clBlack;
    if (!IdentToColor(Latin(Ident), Color))
        Fail(QStringLiteral("Invalid colour \"%1\"").arg(Latin(Ident)));
    return Color;
}

template <typename Enum>
void WriteEnum(TObjectRecordWriter& W, QByteArrayView Name, Enum Value)
{
    W.WriteIdent(Name, GetEnumName(Value).toLatin1());
}

template <typename Enum>
Enum ReadEnum(TObjectRecordReader& R)
{
    const QByteArrayView Ident = R.ReadIdent();
    // A negative ordinal means the identifier is not a member of Enum.
    const Integer Ordinal = GetEnumValue<Enum>(Latin(Ident));
    if (Ordinal < 0)
        Fail(QStringLiteral("Invalid property value \"%1\"").arg(Latin(Ident)));
    return Enum(Ordinal);
}

// Members in enumeration order.
template <typename Set>
void WriteSetOf(TObjectRecordWriter& W, QByteArrayView Name, Set Value)
{
    using Enum = typename Set::EnumType;
    std::vector<QByteArray> Members;
    // Names come from the enumeration's type info by ordinal, so a written set holds only names
    // that ReadSetOf can look up again.
    const TEnumTypeInfo& Info = EnumTypeInfo(Enum{});
    for (Integer Ordinal = 0; Ordinal < Info.Count(); ++Ordinal)
        if (Value.Contains(Enum(Ordinal)))
            Members.push_back(Info.Names()[Ordinal].toLatin1());
    W.WriteSet(Name, Members);
}

template <typename Set>
Set ReadSetOf(TObjectRecordReader& R)
{
    using Enum = typename Set::EnumType;
    Set Value;
    // An unknown member fails the whole read, while a member named twice is simply included twice,
    // with no effect.
    for (const QByteArrayView Member : R.ReadSet()) {
        const Integer Ordinal = GetEnumValue<Enum>(Latin(Member));
        if (Ordinal < 0)
            Fail(QStringLiteral("Invalid set element \"%1\"").arg(Latin(Member)));
        Value.Include(Enum(Ordinal));
    }
    return Value;
}

// ---------------------------------------------------------------- the item's properties

using TItem = TGridColumnItem;

// How a property's value is written as text (SetColumnItemPropertyText).
enum TTextKind { tkInteger, tkBoolean, tkText, tkColor, tkIdent, tkSet, tkCharset, tkLines };

// One streamed property: Write leaves it out where the stream does.
struct TItemProperty {
    // This is the stream property name; font, pen and list settings use dotted names such as
    // Font.Color.
    QByteArray Name;
    // This picks how SetColumnItemPropertyText turns a text into a stream value for Read.
    TTextKind Kind;
    // Write gets the name to write under, and it may write nothing at all.
    std::function<void(TObjectRecordWriter&, QByteArrayView, const TItem&)> Write;
    // Read consumes exactly the property's value from the reader and sets it on the item.
    std::function<void(TObjectRecordReader&, TItem&)> Read;
};

using TItemProperties = std::vector<TItemProperty>;

void AddInteger(TItemProperties& P, const char* Name, Integer (TItem::*Get)() const, void (TItem::*Set)(Integer))
{
    // Integers are always written.
    P.push_back({Name, tkInteger, [Get](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) { W.WriteInteger(N, (I.*Get)()); },
                 [Set](TObjectRecordReader& R, TItem& I) { (I.*Set)(ReadInt(R)); }});
}

// PrintBorderCustom and PrintFontCustom (declared default True) are written
// only when False.
void AddBoolean(TItemProperties& P, const char* Name, bool (TItem::*Get)() const, void (TItem::*Set)(bool),
                bool DefaultTrue = false)
{
    P.push_back({Name, tkBoolean,
                 [Get, DefaultTrue](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     // Plain booleans are always written.
                     if (!DefaultTrue || !(I.*Get)())
                         W.WriteBoolean(N, (I.*Get)());
                 },
                 [Set](TObjectRecordReader& R, TItem& I) { (I.*Set)(R.ReadBoolean()); }});
}

// An empty text is left out, as the framework leaves it out, unless a new
// item's text is not empty: a reader would take that one for it ("" for
// CheckFalse read back as "N"). Written empty, any reader takes it.
void AddText(TItemProperties& P, const TItem& NewItem, const char* Name, const String& (TItem::*Get)() const,
             void (TItem::*Set)(const String&))
{
    // This is fixed once, when the table is built, from an item with initial values.
    const bool KeepEmpty = !(NewItem.*Get)().isEmpty();
    P.push_back({Name, tkText,
                 [Get, KeepEmpty](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     if (KeepEmpty || !(I.*Get)().isEmpty())
                         W.WriteString(N, (I.*Get)());
                 },
                 [Set](TObjectRecordReader& R, TItem& I) { (I.*Set)(R.ReadString()); }});
}

void AddColor(TItemProperties& P, const char* Name, TColor (TItem::*Get)() const, void (TItem::*Set)(TColor))
{
    // Colours are always written, through WriteColorProperty.
    P.push_back({Name, tkColor, [Get](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) { WriteColorProperty(W, N, (I.*Get)()); },
                 [Set](TObjectRecordReader& R, TItem& I) { (I.*Set)(ReadColor(R)); }});
}

template <typename Enum>
void AddEnum(TItemProperties& P, const char* Name, Enum (TItem::*Get)() const, void (TItem::*Set)(Enum))
{
    P.push_back({Name, tkIdent, [Get](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) { WriteEnum(W, N, (I.*Get)()); },
                 [Set](TObjectRecordReader& R, TItem& I) { (I.*Set)(ReadEnum<Enum>(R)); }});
}

void AddBorders(TItemProperties& P, const char* Name, TCellBorders (TItem::*Get)() const,
                void (TItem::*Set)(TCellBorders))
{
    P.push_back({Name, tkSet,
                 [Get](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) { WriteSetOf(W, N, (I.*Get)()); },
                 [Set](TObjectRecordReader& R, TItem& I) { (I.*Set)(ReadSetOf<TCellBorders>(R)); }});
}

// A component of the grid's owner, by name; a name it does not know reads
// as none.
template <typename Component>
void AddReference(TItemProperties& P, const char* Name, Component* (TItem::*Get)() const,
                  void (TItem::*Set)(Component*))
{
    P.push_back({Name, tkIdent,
                 [Get](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     // With no component nothing is written, so the reference reads back as the
                     // new item's.
                     if (Component* C = (I.*Get)())
                         W.WriteIdent(N, C->Name().toLatin1());
                 },
                 [Set](TObjectRecordReader& R, TItem& I) {
                     const String Ident = Latin(R.ReadIdent());
                     TExColumnGrid* G = I.Grid();
                     // The name is looked up among the components of the grid's owner. Without a
                     // grid or owner, or with a component of another type, the item gets null.
                     TComponent* Found = G && G->Owner() ? G->Owner()->FindComponent(Ident) : nullptr;
                     (I.*Set)(dynamic_cast<Component*>(Found));
                 }});
}

void AddFont(TItemProperties& P, const QByteArray& Prefix, TFont* (TItem::*Get)() const)
{
    // Each lambda fetches the font afresh from the item it is given, so one table serves every
    // item.
    auto Font = [Get](const TItem& I) { return (I.*Get)(); };
    P.push_back({Prefix + ".Charset", tkCharset,
                 [Font](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     // DEFAULT_CHARSET is written as an identifier, and every other charset as a
                     // number.
                     const TFontCharset Charset = Font(I)->Charset();
                     if (Charset == DEFAULT_CHARSET)
                         W.WriteIdent(N, DefaultCharsetIdent);
                     else
                         W.WriteInteger(N, Charset);
                 },
                 [Font](TObjectRecordReader& R, TItem& I) {
                     if (R.NextValueType() == vaIdent) {
                         const QByteArrayView Ident = R.ReadIdent();
                         // DEFAULT_CHARSET is the only identifier accepted here.
                         if (Ident != DefaultCharsetIdent)
                             Fail(QStringLiteral("Invalid property value \"%1\"").arg(Latin(Ident)));
                         Font(I)->SetCharset(DEFAULT_CHARSET);
                         return;
                     }
                     const Integer Charset = ReadInt(R);
                     // A numeric charset must fit one byte, 0 to 255, before the narrowing cast.
                     if (Charset < 0 || Charset > 255)
                         Fail(QStringLiteral("Invalid charset %1").arg(Charset));
                     Font(I)->SetCharset(TFontCharset(Charset));
                 }});
    // Colour, height, name and style are always written, and pitch only when it is not fpDefault.
    P.push_back({Prefix + ".Color", tkColor,
                 [Font](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) { WriteColorProperty(W, N, Font(I)->Color()); },
                 [Font](TObjectRecordReader& R, TItem& I) { Font(I)->SetColor(ReadColor(R)); }});
    P.push_back({Prefix + ".Height", tkInteger,
                 [Font](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) { W.WriteInteger(N, Font(I)->Height()); },
                 [Font](TObjectRecordReader& R, TItem& I) { Font(I)->SetHeight(ReadInt(R)); }});
    P.push_back({Prefix + ".Name", tkText,
                 [Font](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) { W.WriteString(N, Font(I)->Name()); },
                 [Font](TObjectRecordReader& R, TItem& I) { Font(I)->SetName(R.ReadString()); }});
    P.push_back({Prefix + ".Pitch", tkIdent,
                 [Font](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     if (Font(I)->Pitch() != fpDefault)
                         WriteEnum(W, N, Font(I)->Pitch());
                 },
                 [Font](TObjectRecordReader& R, TItem& I) { Font(I)->SetPitch(ReadEnum<TFontPitch>(R)); }});
    P.push_back({Prefix + ".Style", tkSet,
                 [Font](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) { WriteSetOf(W, N, Font(I)->Style()); },
                 [Font](TObjectRecordReader& R, TItem& I) { Font(I)->SetStyle(ReadSetOf<TFontStyles>(R)); }});
}

// Each setting only when it differs from the pen's declared default. The
// colour is also written when it equals that default but a new item's pen
// has another one, or a black border pen would read back as the new item's.
void AddPen(TItemProperties& P, const QByteArray& Prefix, TPen* (TItem::*Get)() const, TColor NewItemColor)
{
    // The pen is fetched from each item, as with the fonts.
    auto Pen = [Get](const TItem& I) { return (I.*Get)(); };
    P.push_back({Prefix + ".Color", tkColor,
                 [Pen, NewItemColor](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     const TColor Color = Pen(I)->Color();
                     if (Color != clBlack || Color != NewItemColor)
                         WriteColorProperty(W, N, Color);
                 },
                 [Pen](TObjectRecordReader& R, TItem& I) { Pen(I)->SetColor(ReadColor(R)); }});
    P.push_back({Prefix + ".Mode", tkIdent,
                 [Pen](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     // Mode, style and width are written only when they differ from pmCopy,
                     // psSolid and 1 respectively.
                     if (Pen(I)->Mode() != pmCopy)
                         WriteEnum(W, N, Pen(I)->Mode());
                 },
                 [Pen](TObjectRecordReader& R, TItem& I) { Pen(I)->SetMode(ReadEnum<TPenMode>(R)); }});
    P.push_back({Prefix + ".Style", tkIdent,
                 [Pen](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     if (Pen(I)->Style() != psSolid)
                         WriteEnum(W, N, Pen(I)->Style());
                 },
                 [Pen](TObjectRecordReader& R, TItem& I) { Pen(I)->SetStyle(ReadEnum<TPenStyle>(R)); }});
    P.push_back({Prefix + ".Width", tkInteger,
                 [Pen](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     if (Pen(I)->Width() != 1)
                         W.WriteInteger(N, Pen(I)->Width());
                 },
                 [Pen](TObjectRecordReader& R, TItem& I) { Pen(I)->SetWidth(ReadInt(R)); }});
}

void AddLines(TItemProperties& P, const QByteArray& Prefix, TStringList* (TItem::*Get)() const)
{
    P.push_back({Prefix + ".Strings", tkLines,
                 [Get](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) {
                     TStringList* Lines = (I.*Get)();
                     QStringList Texts;
                     for (int L = 0; L < Lines->Count(); ++L)
                         Texts.append(Lines->Strings(L));
                     // An empty list writes nothing, so it reads back as the new item's list.
                     if (!Texts.isEmpty())
                         W.WriteStringList(N, Texts);
                 },
                 [Get](TObjectRecordReader& R, TItem& I) {
                     TStringList* Lines = (I.*Get)();
                     const QStringList Texts = R.ReadStringList();
                     // Reading replaces the whole list, between BeginUpdate and EndUpdate.
                     Lines->BeginUpdate();
                     Lines->Clear();
                     for (const String& Text : Texts)
                         Lines->Add(Text);
                     Lines->EndUpdate();
                 }});
}

// Column widths from a file stay within what the grid can add up: a width
// near the integer limit made its scroll arithmetic overflow.
constexpr Integer MaxStreamedWidth = 32767;

void AddWidth(TItemProperties& P)
{
    P.push_back({"Width", tkInteger,
                 [](TObjectRecordWriter& W, QByteArrayView N, const TItem& I) { W.WriteInteger(N, I.Width()); },
                 [](TObjectRecordReader& R, TItem& I) {
                     const Integer Width = ReadInt(R);
                     // Accepted widths run from -1 to MaxStreamedWidth; 40000 or -2 fail the read.
                     if (Width < -1 || Width > MaxStreamedWidth)
                         Fail(QStringLiteral("Invalid column width %1").arg(Width));
                     I.SetWidth(Width);
                 }});
}

// In the order of the item's published properties.
TItemProperties MakeItemProperties()
{
    TItemProperties P;
    // This item belongs to no collection; AddText uses it only to see which texts start out
    // non-empty.
    const TItem NewItem(nullptr);
    AddInteger(P, "AutoMinSize", &TItem::AutoMinSize, &TItem::SetAutoMinSize);
    AddInteger(P, "AutoMaxSize", &TItem::AutoMaxSize, &TItem::SetAutoMaxSize);
    AddEnum(P, "Alignment", &TItem::Alignment, &TItem::SetAlignment);
    AddBorders(P, "Borders", &TItem::Borders, &TItem::SetBorders);
    // A new item's border pen is clSilver and its print border pen is clBlack; these are the
    // values AddPen compares with.
    AddPen(P, "BorderPen", &TItem::BorderPen, clSilver);
    AddText(P, NewItem, "CheckFalse", &TItem::CheckFalse, &TItem::SetCheckFalse);
    AddText(P, NewItem, "CheckTrue", &TItem::CheckTrue, &TItem::SetCheckTrue);
    AddColor(P, "Color", &TItem::Color, &TItem::SetColor);
    AddReference(P, "ColumnPopup", &TItem::ColumnPopup, &TItem::SetColumnPopup);
    AddEnum(P, "ColumnPopupType", &TItem::ColumnPopupType, &TItem::SetColumnPopupType);
    AddLines(P, "ComboItems", &TItem::ComboItems);
    AddInteger(P, "DropDownCount", &TItem::DropDownCount, &TItem::SetDropDownCount);
    AddInteger(P, "EditLength", &TItem::EditLength, &TItem::SetEditLength);
    AddReference(P, "EditLink", &TItem::EditLink, &TItem::SetEditLink);
    AddText(P, NewItem, "EditMask", &TItem::EditMask, &TItem::SetEditMask);
    AddEnum(P, "Editor", &TItem::Editor, &TItem::SetEditor);
    AddLines(P, "Filter", &TItem::Filter);
    AddBoolean(P, "FilterCaseSensitive", &TItem::FilterCaseSensitive, &TItem::SetFilterCaseSensitive);
    AddBoolean(P, "Fixed", &TItem::Fixed, &TItem::SetFixed);
    AddText(P, NewItem, "FloatFormat", &TItem::FloatFormat, &TItem::SetFloatFormat);
    AddFont(P, "Font", &TItem::Font);
    AddText(P, NewItem, "Header", &TItem::Header, &TItem::SetHeader);
    AddEnum(P, "HeaderAlignment", &TItem::HeaderAlignment, &TItem::SetHeaderAlignment);
    AddFont(P, "HeaderFont", &TItem::HeaderFont);
    AddInteger(P, "MinSize", &TItem::MinSize, &TItem::SetMinSize);
    AddInteger(P, "MaxSize", &TItem::MaxSize, &TItem::SetMaxSize);
    AddText(P, NewItem, "Name", &TItem::Name, &TItem::SetName);
    AddBoolean(P, "Password", &TItem::Password, &TItem::SetPassword);
    AddBoolean(P, "PrintBorderCustom", &TItem::PrintBorderCustom, &TItem::SetPrintBorderCustom, true);
    AddBorders(P, "PrintBorders", &TItem::PrintBorders, &TItem::SetPrintBorders);
    AddPen(P, "PrintBorderPen", &TItem::PrintBorderPen, clBlack);
    AddColor(P, "PrintColor", &TItem::PrintColor, &TItem::SetPrintColor);
    AddBoolean(P, "PrintFontCustom", &TItem::PrintFontCustom, &TItem::SetPrintFontCustom, true);
    AddFont(P, "PrintFont", &TItem::PrintFont);
    AddBoolean(P, "ReadOnly", &TItem::ReadOnly, &TItem::SetReadOnly);
    AddBoolean(P, "ShowBands", &TItem::ShowBands, &TItem::SetShowBands);
    AddEnum(P, "SortStyle", &TItem::SortStyle, &TItem::SetSortStyle);
    AddText(P, NewItem, "SortPrefix", &TItem::SortPrefix, &TItem::SetSortPrefix);
    AddText(P, NewItem, "SortSuffix", &TItem::SortSuffix, &TItem::SetSortSuffix);
    AddInteger(P, "SpinMax", &TItem::SpinMax, &TItem::SetSpinMax);
    AddInteger(P, "SpinMin", &TItem::SpinMin, &TItem::SetSpinMin);
    AddInteger(P, "SpinStep", &TItem::SpinStep, &TItem::SetSpinStep);
    AddInteger(P, "Tag", &TItem::Tag, &TItem::SetTag);
    AddWidth(P);
    return P;
}

const TItemProperties& ItemProperties()
{
    // The table is built once, on first use, and its elements stay in place from then on, which
    // the pointers in ItemProperty rely on.
    static const TItemProperties Properties = MakeItemProperties();
    return Properties;
}

const TItemProperty& ItemProperty(QByteArrayView Name)
{
    // The map is built once from the fixed table, so every pointer in it stays valid.
    static const QHash<QByteArray, const TItemProperty*> ByName = [] {
        QHash<QByteArray, const TItemProperty*> Map;
        for (const TItemProperty& Property : ItemProperties())
            Map.insert(Property.Name, &Property);
        return Map;
    }();
    const auto Found = ByName.constFind(Name.toByteArray());
    // A name outside the table fails the read, whether it comes from the stream or from
    // SetColumnItemPropertyText.
    if (Found == ByName.constEnd())
        Fail(QStringLiteral("Unknown property \"%1\"").arg(Latin(Name)));
    return **Found;
}

// ---------------------------------------------------------------- the carrier's stream

QByteArray CarrierStream(const TGridColumnCollection& Items)
{
    QByteArray Bytes;
    TObjectRecordWriter W(Bytes);
    // The record holds the class name, then the Items collection with one item per column, each
    // item's property list closed by EndList, and then the ends of the collection and the record.
    W.BeginRecord(CarrierClass);
    W.BeginCollection(ItemsProperty);
    for (int I = 0; I < Items.Count(); ++I) {
        W.BeginItem();
        // Every property is offered to every item in table order, and each Write decides whether
        // it appears.
        for (const TItemProperty& Property : ItemProperties())
            Property.Write(W, Property.Name, *Items.Items(I));
        W.EndList();
    }
    W.EndList();
    W.EndRecord();
    return Bytes;
}

// Items are made as the framework reads a collection: with the initial
// values, not those of the item before.
void ReadItems(TObjectRecordReader& R, TGridColumnCollection& Items)
{
    // The carrier is emptied first, so the items read replace all earlier ones.
    Items.Clear();
    R.BeginCollection();
    while (R.NextItem()) {
        // The collection's own Add gives a fresh item, and properties absent from the stream keep
        // the item's initial values.
        TItem& Item = *static_cast<TItem*>(Items.TCollection::Add());
        QByteArrayView Name;
        // Properties are applied in stream order, whatever that order is, and a later duplicate
        // overwrites an earlier one.
        while (R.NextItemProperty(Name))
            ItemProperty(Name).Read(R, Item);
    }
}

// Answers the bytes the stream took.
qsizetype ReadCarrier(QByteArrayView Bytes, TGridColumnCollection& Items)
{
    TObjectRecordReader R(Bytes);
    // Any other class name fails before anything is read.
    const QByteArrayView ClassName = R.BeginRecord();
    if (ClassName != CarrierClass)
        Fail(QStringLiteral("Class \"%1\" is no %2").arg(Latin(ClassName), Latin(CarrierClass)));
    QByteArrayView Name;
    while (R.NextProperty(Name)) {
        // Items is the only property the record may hold; if Items appears twice, the second list
        // replaces the first.
        if (Name != ItemsProperty)
            Fail(QStringLiteral("Unknown property \"%1\"").arg(Latin(Name)));
        ReadItems(R, Items);
    }
    // This returns the offset after the record, which the caller adds to its start position.
    return R.Position();
}

QByteArray RestOf(TStream* st)
{
    // A position past the end gives no bytes rather than a negative size. More than Integer can
    // count fails, because ReadBuffer takes an Integer.
    const Int64 Rest = st->Size() - st->Position();
    if (Rest > std::numeric_limits<Integer>::max())
        Fail(QStringLiteral("Column stream too large"));
    QByteArray Bytes(qsizetype(std::max<Int64>(Rest, 0)), Qt::Uninitialized);
    st->ReadBuffer(Bytes.data(), Integer(Bytes.size()));
    return Bytes;
}

// Every streamed property, the three that Assign leaves out included.
void CopyItems(const TGridColumnCollection& From, TGridColumnCollection& To)
{
    // To grows by Add, or loses its last items, until both counts match.
    while (To.Count() < From.Count())
        To.Add();
    while (To.Count() > From.Count())
        delete To.Items(To.Count() - 1);
    // Items are paired by index, and AssignAll copies onto the existing item in To.
    for (int I = 0; I < From.Count(); ++I)
        To.Items(I)->AssignAll(From.Items(I));
}

// ---------------------------------------------------------------- values as text

std::vector<QByteArray> SetMembersOfText(const String& Text)
{
    // "[a, b]" gives a and b; "[]" or "[ , ]" give no members, because empty parts are skipped.
    // Text without both brackets throws EConvertError.
    const String Inner = Text.trimmed();
    if (!Inner.startsWith(u'[') || !Inner.endsWith(u']'))
        throw EConvertError(QStringLiteral("\"%1\" is no set").arg(Text));
    std::vector<QByteArray> Members;
    for (const String& Member : Inner.mid(1, Inner.size() - 2).split(u',', Qt::SkipEmptyParts))
        Members.push_back(Member.trimmed().toLatin1());
    return Members;
}

bool BooleanOfText(const String& Text)
{
    // True or False are accepted in any letter case; anything else throws EConvertError.
    if (SameText(Text, QStringLiteral("True")))
        return true;
    if (SameText(Text, QStringLiteral("False")))
        return false;
    throw EConvertError(QStringLiteral("\"%1\" is no Boolean").arg(Text));
}

// The value in the stream's own form, after an empty name.
QByteArray StreamValueOfText(TTextKind Kind, const String& Text)
{
    // Each kind writes its value under an empty name, and SetColumnItemPropertyText reads it back
    // starting at offset 1.
    QByteArray Bytes;
    TObjectRecordWriter W(Bytes);
    switch (Kind) {
    case tkInteger:
        // StrToInt throws EConvertError on text that is not an integer.
        W.WriteInteger({}, StrToInt(Text));
        break;
    case tkBoolean:
        W.WriteBoolean({}, BooleanOfText(Text));
        break;
    case tkText:
        W.WriteString({}, Text);
        break;
    case tkColor:
        WriteColorProperty(W, {}, StringToColor(Text));
        break;
    case tkIdent:
        W.WriteIdent({}, Text.toLatin1());
        break;
    case tkSet:
        W.WriteSet({}, SetMembersOfText(Text));
        break;
    case tkCharset:
        // Only the exact text DEFAULT_CHARSET becomes an identifier; any other text must be a
        // number.
        if (Text == Latin(DefaultCharsetIdent))
            W.WriteIdent({}, DefaultCharsetIdent);
        else
            W.WriteInteger({}, StrToInt(Text));
        break;
    case tkLines:
        // Lines have no single-text form.
        throw EConvertError(QStringLiteral("A list takes its lines one by one"));
    }
    return Bytes;
}

// What the Header setter did for each streamed header while the framework
// read it, done once for all: row 0 and ColumnHeaders follow the items.
void ShowHeaders(TExColumnGrid& Grid)
{
    TGridColumnCollection& Items = *Grid.Columns();
    // With a header row, the header texts go into row 0, no further than the grid's column count,
    // and ColumnHeaders is updated once.
    if (Grid.FixedRows() > 0) {
        // An empty header leaves the cell's text as it was.
        for (int I = 0; I < Items.Count() && I < Grid.AllColCount(); ++I)
            if (!Items.Items(I)->Header().isEmpty())
                Grid.SetCells(I, 0, Items.Items(I)->Header());
        Grid.UpdateColumnHeaders();
        return;
    }
    // Without a header row the setter only rebuilds ColumnHeaders from
    // every item: once is enough.
    for (int I = Items.Count() - 1; I >= 0; --I)
        if (!Items.Items(I)->Header().isEmpty()) {
            // Searching from the last item, the first non-empty header is set again on its own
            // item, which is one call for all items; when no item has a header, nothing happens.
            Items.Items(I)->SetHeader(Items.Items(I)->Header());
            return;
        }
}

} // namespace column_stream

namespace colstream = column_stream;

void SetColumnItemPropertyText(TGridColumnItem* Item, const String& Name, const String& Value)
{
    // The text goes through the same Read as the stream, so the same checks hold: Width 40000 or
    // an unknown name fail with EReadError, and a non-numeric integer fails with EConvertError.
    const colstream::TItemProperty& Property = colstream::ItemProperty(Name.toLatin1());
    const QByteArray Bytes = colstream::StreamValueOfText(Property.Kind, Value);
    // Reading starts at offset 1, past the empty name that StreamValueOfText writes.
    TObjectRecordReader R(Bytes, 1);
    Property.Read(R, *Item);
}

void TExColumnGrid::SaveColumnsToStream(TStream* st)
{
    // The grid's items are copied into a carrier and written from there, so the grid's own
    // collection is only read.
    TExColumnGridIO Carrier(this);
    colstream::CopyItems(*Columns(), *Carrier.Items());
    const QByteArray Bytes = colstream::CarrierStream(*Carrier.Items());
    // The whole record is written as one buffer at the stream's position.
    st->WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
}

// The stream is read whole into the carrier before the grid changes, so a
// stream that breaks off or holds anything unknown leaves the grid as it
// was. Then ColCount follows the item count and only then do the columns
// take the widths read, so no width lands on a column that does not exist.
void TExColumnGrid::LoadColumnsFromStream(TStream* st)
{
    // The start is kept so the stream can be put back if the read fails.
    const Int64 Start = st->Position();
    const QByteArray Bytes = colstream::RestOf(st);
    TExColumnGridIO Carrier(this);
    try {
        // On success the stream moves just past the record, leaving any bytes after it for the
        // next reader.
        st->Seek(Start + colstream::ReadCarrier(Bytes, *Carrier.Items()), soBeginning);
    } catch (const EReadError&) {
        // A failed read puts the stream back at its start and passes the error on, with the grid
        // unchanged.
        st->Seek(Start, soBeginning);
        throw;
    }
    {
        // The guard holds back the collection's per-item updates during the copy.
        TNoRecursiveUpdate Guard(Columns());
        colstream::CopyItems(*Carrier.Items(), *Columns());
    }
    // A single update follows for the whole copy, after the guard is gone.
    Columns()->Update(nullptr);
    // Every width set makes all items remember the grid's widths: take the
    // widths read before the first one lands.
    std::vector<Integer> Widths;
    for (int I = 0; I < Columns()->Count(); ++I)
        Widths.push_back(Columns()->Items(I)->RememberedWidth());
    // Widths are set only after all were taken, matched by index, so none is lost to the
    // remembering.
    for (int I = 0; I < Columns()->Count(); ++I)
        Columns()->Items(I)->SetWidth(Widths[I]);
    // Headers are shown once, after the widths.
    colstream::ShowHeaders(*this);
    // Repaints the grid with the new columns.
    Invalidate();
}
