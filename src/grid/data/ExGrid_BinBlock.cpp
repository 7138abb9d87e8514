// The grid's own binary cell block: a header record, then for every cell of
// a rectangle a cell record, its properties, graphic and payload records,
// each in the runtime's object-record form. A block is checked whole
// before the grid is touched, so a damaged block leaves the grid as it was.
#include "grid/control/ExGrid.h"

#include <QScopeGuard>

#include <atomic>
#include <cstring>
#include <optional>

namespace {

// ------------------------------------------------------------------ names

constexpr QByteArrayView BinHeaderClass("TGridPropIO");
constexpr QByteArrayView BinCellClass("TGridCellIO");
constexpr QByteArrayView BinPropClass("TGridCellPropIO");
constexpr QByteArrayView BinGraphicClass("TGridGraphicIO");
constexpr QByteArrayView BinBitmapClass("TGridBMPIO");
constexpr QByteArrayView BinIconClass("TGridIconIO");
constexpr QByteArrayView BinPictureClass("TGridPicIO");
constexpr QByteArrayView BinFilePictureClass("TGridFilePicIO");
constexpr QByteArrayView BinStringsClass("TGridSLIO");
constexpr QByteArrayView BinTag("Tag");

// A cell record holds at least the signature, its class name, the empty
// name, Col, Row and HasProp with one-byte values, and the two end bytes.
constexpr qsizetype BinMinCellRecord = 4 + 1 + 11 + 1 + (1 + 3 + 2) * 2 + (1 + 7 + 1) + 2;

// Beyond this a full-grid block's first cell is no fixed-cell offset.
constexpr Integer BinMaxFixedOffset = 65536;

// A property or class name against the one expected: most names differ in
// length or first byte, so few need their bytes compared.
inline bool BinNameIs(QByteArrayView Name, QByteArrayView Expected)
{
    return Name.size() == Expected.size() && !Name.isEmpty() && Name.front() == Expected.front() &&
           std::memcmp(Name.data(), Expected.data(), std::size_t(Expected.size())) == 0;
}

[[noreturn]] void BinInvalid()
{
    TObjectRecordReader::InvalidFormat();
}

Integer BinInteger(TObjectRecordReader& R)
{
    const Int64 Value = R.ReadInteger();
    if (Value < std::numeric_limits<Integer>::min() || Value > std::numeric_limits<Integer>::max())
        BinInvalid();
    return Integer(Value);
}

template <typename Enum>
QByteArray BinEnumName(Enum Value)
{
    return GetEnumName(Value).toLatin1();
}

template <typename Enum>
Enum BinReadEnum(TObjectRecordReader& R)
{
    const Integer Ordinal = GetEnumValue<Enum>(QString::fromLatin1(R.ReadIdent()));
    if (Ordinal < 0)
        BinInvalid();
    return Enum(Ordinal);
}

TColor BinReadColor(TObjectRecordReader& R)
{
    if (R.NextValueType() != vaIdent)
        return TColor(BinInteger(R));
    TColor Color = clNone;
    if (!IdentToColor(QString::fromLatin1(R.ReadIdent()), Color))
        BinInvalid();
    return Color;
}

// Ascending, as the writer gives them.
std::vector<QByteArray> BinFontStyleNames(TFontStyles Styles)
{
    std::vector<QByteArray> Names;
    for (Integer Ord = 0; Ord < EnumTypeInfo(TFontStyle{}).Count(); ++Ord)
        if (Styles.Contains(TFontStyle(Ord)))
            Names.push_back(BinEnumName(TFontStyle(Ord)));
    return Names;
}

TFontStyles BinReadFontStyles(TObjectRecordReader& R)
{
    TFontStyles Styles;
    for (QByteArrayView Name : R.ReadSet()) {
        const Integer Ordinal = GetEnumValue<TFontStyle>(QString::fromLatin1(Name));
        if (Ordinal < 0)
            BinInvalid();
        Styles.Include(TFontStyle(Ordinal));
    }
    return Styles;
}

// ------------------------------------------------------------------ properties record

using TPropApply = std::function<void(TCellProperties& P)>;

// One property of the properties record: how it is written from a cell's
// properties and how a read value is applied to the target's.
struct TBinPropField {
    QByteArrayView Name;
    std::function<void(TObjectRecordWriter& W, QByteArrayView Name, const TCellProperties& P)> Write;
    std::function<TPropApply(TObjectRecordReader& R)> Read;
};

template <typename T, typename Writer, typename Reader>
TBinPropField BinField(QByteArrayView Name, T (TCellProperties::*Get)() const, void (TCellProperties::*Set)(T),
                       Writer WriteValue, Reader ReadValue)
{
    return {Name,
            [Get, WriteValue](TObjectRecordWriter& W, QByteArrayView N, const TCellProperties& P) {
                WriteValue(W, N, (P.*Get)());
            },
            [Set, ReadValue](TObjectRecordReader& R) -> TPropApply {
                const T Value = ReadValue(R);
                return [Set, Value](TCellProperties& P) { (P.*Set)(Value); };
            }};
}

TBinPropField BinIntField(QByteArrayView Name, Integer (TCellProperties::*Get)() const,
                          void (TCellProperties::*Set)(Integer))
{
    return BinField(Name, Get, Set, [](TObjectRecordWriter& W, QByteArrayView N, Integer V) { W.WriteInteger(N, V); },
                    BinInteger);
}

TBinPropField BinBoolField(QByteArrayView Name, bool (TCellProperties::*Get)() const,
                           void (TCellProperties::*Set)(bool))
{
    return BinField(Name, Get, Set, [](TObjectRecordWriter& W, QByteArrayView N, bool V) { W.WriteBoolean(N, V); },
                    [](TObjectRecordReader& R) { return R.ReadBoolean(); });
}

TBinPropField BinColorField(QByteArrayView Name, TColor (TCellProperties::*Get)() const,
                            void (TCellProperties::*Set)(TColor))
{
    return BinField(Name, Get, Set, WriteColorProperty, BinReadColor);
}

template <typename Enum>
TBinPropField BinEnumField(QByteArrayView Name, Enum (TCellProperties::*Get)() const,
                           void (TCellProperties::*Set)(Enum))
{
    return BinField(
        Name, Get, Set, [](TObjectRecordWriter& W, QByteArrayView N, Enum V) { W.WriteIdent(N, BinEnumName(V)); },
        BinReadEnum<Enum>);
}

// The properties in the record's order.
const std::vector<TBinPropField>& BinPropFields()
{
    using P = TCellProperties;
    static const std::vector<TBinPropField> Fields = {
        BinBoolField("CellProperties.IsBaseCell", &P::IsBaseCell, &P::SetIsBaseCell),
        BinIntField("CellProperties.CellSpanX", &P::CellSpanX, &P::SetCellSpanX),
        BinIntField("CellProperties.CellSpanY", &P::CellSpanY, &P::SetCellSpanY),
        BinEnumField("CellProperties.Alignment", &P::Alignment, &P::SetAlignment),
        BinColorField("CellProperties.BorderColor", &P::BorderColor, &P::SetBorderColor),
        BinIntField("CellProperties.BorderWidth", &P::BorderWidth, &P::SetBorderWidth),
        BinColorField("CellProperties.BrushColor", &P::BrushColor, &P::SetBrushColor),
        BinColorField("CellProperties.BrushColorTo", &P::BrushColorTo, &P::SetBrushColorTo),
        BinEnumField("CellProperties.BrushStyle", &P::BrushStyle, &P::SetBrushStyle),
        // A pointer-sized value: beyond 32 bits as the 8-byte integer.
        {"CellProperties.CellObject",
         [](TObjectRecordWriter& W, QByteArrayView N, const P& Props) {
             W.WriteInteger(N, Int64(reinterpret_cast<std::intptr_t>(Props.CellObject())));
         },
         [](TObjectRecordReader& R) -> TPropApply {
             const Int64 Value = R.ReadInteger();
             return [Value](P& Props) { Props.SetCellObject(reinterpret_cast<TObject*>(std::intptr_t(Value))); };
         }},
        BinColorField("CellProperties.FontColor", &P::FontColor, &P::SetFontColor),
        // Written also when empty (the grid's font): left out, the reader
        // keeps the target's name, which a new cell's properties take from
        // the grid's font.
        {"CellProperties.FontName",
         [](TObjectRecordWriter& W, QByteArrayView N, const P& Props) { W.WriteString(N, Props.FontName()); },
         [](TObjectRecordReader& R) -> TPropApply {
             const String Value = R.ReadString();
             return [Value](P& Props) { Props.SetFontName(Value); };
         }},
        BinIntField("CellProperties.FontSize", &P::FontSize, &P::SetFontSize),
        BinField("CellProperties.FontStyle", &P::FontStyle, &P::SetFontStyle,
                 [](TObjectRecordWriter& W, QByteArrayView N, TFontStyles V) { W.WriteSet(N, BinFontStyleNames(V)); },
                 BinReadFontStyles),
        BinEnumField("CellProperties.Editor", &P::Editor, &P::SetEditor),
        BinEnumField("CellProperties.GradientDirection", &P::GradientDirection, &P::SetGradientDirection),
        BinBoolField("CellProperties.ReadOnly", &P::ReadOnly, &P::SetReadOnly),
        BinEnumField("CellProperties.VAlignment", &P::VAlignment, &P::SetVAlignment),
        BinBoolField("CellProperties.WordWrap", &P::WordWrap, &P::SetWordWrap),
        BinIntField("CellProperties.NodeLevel", &P::NodeLevel, &P::SetNodeLevel),
    };
    return Fields;
}

constexpr QByteArrayView BinControlName("CellProperties.Control");
constexpr QByteArrayView BinHasGraphicName("HasGraphic");

// ------------------------------------------------------------------ graphic record

// The graphic record's fields from a graphic, and back into a new one.
void BinWriteGraphicFields(TObjectRecordWriter& W, const TCellGraphic& G)
{
    W.WriteIdent("CellGraphic.CellType", BinEnumName(G.CellType()));
    W.WriteIdent("CellGraphic.CellVAlign", BinEnumName(G.CellVAlign()));
    W.WriteIdent("CellGraphic.CellHAlign", BinEnumName(G.CellHAlign()));
    W.WriteInteger("CellGraphic.CellIndex", G.CellIndex());
    W.WriteBoolean("CellGraphic.CellTransparent", G.CellTransparent());
    W.WriteBoolean("CellGraphic.CellCreated", G.CellCreated());
    W.WriteBoolean("CellGraphic.CellBoolean", G.CellBoolean());
    W.WriteIdent("CellGraphic.CellCheckBoxState", BinEnumName(G.CellCheckBoxState()));
    W.WriteInteger("CellGraphic.CellAngle", G.CellAngle());
    if (G.CellValue() != 0)
        W.WriteFloat("CellGraphic.CellValue", G.CellValue());
    W.WriteInteger("CellGraphic.CellErrFrom", G.CellErrFrom());
    W.WriteInteger("CellGraphic.CellErrLen", G.CellErrLen());
    if (!G.CellText().isEmpty())
        W.WriteString("CellGraphic.CellText", G.CellText());
}

// A field absent from the record keeps the new graphic's default (the
// record object is not carried over from the cell before).
void BinReadGraphicField(TObjectRecordReader& R, QByteArrayView Name, TCellGraphic& G)
{
    if (BinNameIs(Name, "CellGraphic.CellType"))
        G.SetCellType(BinReadEnum<TCellType>(R));
    else if (BinNameIs(Name, "CellGraphic.CellVAlign"))
        G.SetCellVAlign(BinReadEnum<TCellVAlign>(R));
    else if (BinNameIs(Name, "CellGraphic.CellHAlign"))
        G.SetCellHAlign(BinReadEnum<TCellHAlign>(R));
    else if (BinNameIs(Name, "CellGraphic.CellIndex"))
        G.SetCellIndex(BinInteger(R));
    else if (BinNameIs(Name, "CellGraphic.CellTransparent"))
        G.SetCellTransparent(R.ReadBoolean());
    else if (BinNameIs(Name, "CellGraphic.CellCreated"))
        G.SetCellCreated(R.ReadBoolean());
    else if (BinNameIs(Name, "CellGraphic.CellBoolean"))
        G.SetCellBoolean(R.ReadBoolean());
    else if (BinNameIs(Name, "CellGraphic.CellCheckBoxState"))
        G.SetCellCheckBoxState(BinReadEnum<TCheckBoxState>(R));
    else if (BinNameIs(Name, "CellGraphic.CellAngle"))
        G.SetCellAngle(BinInteger(R));
    else if (BinNameIs(Name, "CellGraphic.CellValue"))
        G.SetCellValue(R.ReadFloat());
    else if (BinNameIs(Name, "CellGraphic.CellErrFrom"))
        G.SetCellErrFrom(BinInteger(R));
    else if (BinNameIs(Name, "CellGraphic.CellErrLen"))
        G.SetCellErrLen(BinInteger(R));
    else if (BinNameIs(Name, "CellGraphic.CellText"))
        G.SetCellText(R.ReadString());
    else if (BinNameIs(Name, BinTag))
        R.ReadInteger();
    else
        BinInvalid();
}

// ------------------------------------------------------------------ payload records

enum class TBinPayload { None, Bitmap, Icon, Strings, Images, Picture, FilePicture };

TBinPayload BinPayloadOf(TCellType Type)
{
    switch (Type) {
    case ctBitmap:
    case ctBitButton:
        return TBinPayload::Bitmap;
    case ctIcon:
        return TBinPayload::Icon;
    case ctRadio:
        return TBinPayload::Strings;
    case ctImages:
        return TBinPayload::Images;
    case ctPicture:
        return TBinPayload::Picture;
    case ctFilePicture:
        return TBinPayload::FilePicture;
    default:
        return TBinPayload::None;
    }
}

QByteArray BinLengthPrefixed(const QByteArray& Data)
{
    QByteArray Out;
    const auto Size = std::uint32_t(Data.size());
    for (int I = 0; I < 4; ++I)
        Out.append(char(Byte(Size >> (8 * I))));
    return Out + Data;
}

// The 4-byte length and the bytes it counts, within Data.
QByteArray BinUnprefixed(QByteArrayView Data)
{
    if (Data.size() < 4)
        BinInvalid();
    std::uint32_t Size = 0;
    for (int I = 0; I < 4; ++I)
        Size |= std::uint32_t(Byte(Data[I])) << (8 * I);
    if (Size > std::uint32_t(Data.size() - 4))
        BinInvalid();
    return Data.sliced(4, Size).toByteArray();
}

// The picture kinds by their class names; a bitmap carries its length.
const char* BinPictureKind(const TGraphic* G)
{
    if (dynamic_cast<const TBitmap*>(G))
        return "TBitmap";
    if (dynamic_cast<const TIcon*>(G))
        return "TIcon";
    if (dynamic_cast<const TJPEGImage*>(G))
        return "TJPEGImage";
    if (dynamic_cast<const TPngImage*>(G))
        return "TPngImage";
    if (dynamic_cast<const TGIFImage*>(G))
        return "TGIFImage";
    if (dynamic_cast<const TMetafile*>(G))
        return "TMetafile";
    return "TWICImage";
}

std::unique_ptr<TGraphic> BinGraphicOfKind(QByteArrayView Kind)
{
    if (Kind == "TBitmap")
        return std::make_unique<TBitmap>();
    if (Kind == "TIcon")
        return std::make_unique<TIcon>();
    if (Kind == "TJPEGImage")
        return std::make_unique<TJPEGImage>();
    if (Kind == "TPngImage")
        return std::make_unique<TPngImage>();
    if (Kind == "TGIFImage")
        return std::make_unique<TGIFImage>();
    if (Kind == "TMetafile")
        return std::make_unique<TMetafile>();
    if (Kind == "TWICImage")
        return std::make_unique<TWICImage>();
    BinInvalid();
}

QByteArray BinPictureData(TPicture* Picture)
{
    TGraphic* G = Picture->Graphic();
    const QByteArray Kind(BinPictureKind(G));
    const QByteArray Data = G->SaveToBytes();
    return char(Kind.size()) + Kind + (Kind == "TBitmap" ? BinLengthPrefixed(Data) : Data);
}

std::unique_ptr<TPicture> BinPictureFromData(QByteArrayView Data)
{
    auto Picture = std::make_unique<TPicture>();
    if (Data.isEmpty())
        BinInvalid();
    const qsizetype KindSize = Byte(Data[0]);
    if (KindSize + 1 > Data.size())
        BinInvalid();
    const QByteArrayView Kind = Data.sliced(1, KindSize);
    const QByteArrayView Rest = Data.sliced(1 + KindSize);
    std::unique_ptr<TGraphic> G = BinGraphicOfKind(Kind);
    G->LoadFromBytes(Kind == "TBitmap" ? BinUnprefixed(Rest) : Rest.toByteArray());
    Picture->SetGraphic(G.get());
    return Picture;
}

// ------------------------------------------------------------------ the temporary form

struct TBinHeader {
    Integer ColCount = 0;
    Integer RowCount = 0;
    std::vector<Integer> ColWidths;
    std::vector<Integer> RowHeights;
    bool FullGrid = false;
    Int64 ID = 0;
};

// What a cell carries besides its text, read by the checking walk and
// kept for the storing walk, which passes over its records up to End.
struct TBinCellExtra {
    std::vector<TPropApply> Props;
    QByteArray Control;
    std::unique_ptr<TCellGraphic> Graphic;
    std::unique_ptr<TObject> Object;  // bitmap, icon, picture, file picture or captions
    std::vector<Integer> Images;
    qsizetype End = 0;
};

struct TBinCell {
    Integer Col = 0;
    Integer Row = 0;
    String Text;
    bool HasProp = false;
};

std::vector<Integer> BinSizeList(const String& Text, Integer Count)
{
    const QStringList Items = Text.split(u',');
    if (Count > 0 && Items.size() < Count)
        BinInvalid();
    std::vector<Integer> Sizes;
    for (Integer I = 0; I < Count; ++I) {
        bool Ok = false;
        Sizes.push_back(Items[I].toInt(&Ok));
        if (!Ok)
            BinInvalid();
    }
    return Sizes;
}

void BinExpectClass(TObjectRecordReader& R, QByteArrayView ClassName)
{
    if (!BinNameIs(R.BeginRecord(), ClassName))
        BinInvalid();
}

TBinHeader BinReadHeader(TObjectRecordReader& R)
{
    BinExpectClass(R, BinHeaderClass);
    TBinHeader H;
    String Widths, Heights;
    QByteArrayView Name;
    while (R.NextProperty(Name)) {
        if (BinNameIs(Name, "ColCount"))
            H.ColCount = BinInteger(R);
        else if (BinNameIs(Name, "RowCount"))
            H.RowCount = BinInteger(R);
        else if (BinNameIs(Name, "ColWidths"))
            Widths = R.ReadString();
        else if (BinNameIs(Name, "RowHeights"))
            Heights = R.ReadString();
        else if (BinNameIs(Name, "FullGrid"))
            H.FullGrid = R.ReadBoolean();
        else if (BinNameIs(Name, "ID"))
            H.ID = R.ReadInteger();
        else if (BinNameIs(Name, BinTag))
            R.ReadInteger();
        else
            BinInvalid();
    }
    // Every cell of the block has a record of its own.
    if (H.ColCount < 0 || H.RowCount < 0 ||
        Int64(H.ColCount) * H.RowCount > R.Remaining() / BinMinCellRecord)
        BinInvalid();
    if (H.FullGrid) {
        H.ColWidths = BinSizeList(Widths, H.ColCount);
        H.RowHeights = BinSizeList(Heights, H.RowCount);
    }
    return H;
}

// The cell record, its text only when WithText (a parameter of the
// template, so that each walk's reading is made for it).
template <bool WithText>
void BinReadCell(TObjectRecordReader& R, TBinCell& Cell)
{
    BinExpectClass(R, BinCellClass);
    std::optional<Integer> Col, Row;
    std::optional<bool> HasProp;
    QByteArrayView Name;
    while (R.NextProperty(Name)) {
        if (BinNameIs(Name, "Col"))
            Col = BinInteger(R);
        else if (BinNameIs(Name, "Row"))
            Row = BinInteger(R);
        else if (BinNameIs(Name, "Cell") && WithText)
            Cell.Text = R.ReadString();
        else if (BinNameIs(Name, "Cell"))
            R.SkipString();
        else if (BinNameIs(Name, "HasProp"))
            HasProp = R.ReadBoolean();
        else if (BinNameIs(Name, BinTag))
            R.ReadInteger();
        else
            BinInvalid();
    }
    if (!Col || !Row || !HasProp)
        BinInvalid();
    Cell.Col = *Col;
    Cell.Row = *Row;
    Cell.HasProp = *HasProp;
}

// The properties record; true when HasGraphic.
bool BinReadProps(TObjectRecordReader& R, TBinCellExtra& Extra)
{
    BinExpectClass(R, BinPropClass);
    bool HasGraphic = false;
    QByteArrayView Name;
    while (R.NextProperty(Name)) {
        const auto& Fields = BinPropFields();
        const auto Field =
            std::find_if(Fields.begin(), Fields.end(), [&](const TBinPropField& F) { return BinNameIs(Name, F.Name); });
        if (Field != Fields.end())
            Extra.Props.push_back(Field->Read(R));
        else if (BinNameIs(Name, BinControlName))
            Extra.Control = R.ReadIdent().toByteArray();
        else if (BinNameIs(Name, BinHasGraphicName))
            HasGraphic = R.ReadBoolean();
        else if (BinNameIs(Name, BinTag))
            R.ReadInteger();
        else
            BinInvalid();
    }
    return HasGraphic;
}

std::unique_ptr<TCellGraphic> BinReadGraphic(TObjectRecordReader& R)
{
    BinExpectClass(R, BinGraphicClass);
    auto G = std::make_unique<TCellGraphic>();
    QByteArrayView Name;
    while (R.NextProperty(Name))
        BinReadGraphicField(R, Name, *G);
    return G;
}

// The one property a payload record may hold, read by Read; absent when
// the record is empty.
template <typename F>
void BinReadPayloadRecord(TObjectRecordReader& R, QByteArrayView ClassName, QByteArrayView PropName, F&& Read)
{
    BinExpectClass(R, ClassName);
    QByteArrayView Name;
    while (R.NextProperty(Name)) {
        if (BinNameIs(Name, PropName))
            Read();
        else if (BinNameIs(Name, BinTag))
            R.ReadInteger();
        else
            BinInvalid();
    }
}

void BinReadPayload(TObjectRecordReader& R, TBinCellExtra& Extra)
{
    switch (BinPayloadOf(Extra.Graphic->CellType())) {
    case TBinPayload::Bitmap: {
        auto Bitmap = std::make_unique<TBitmap>();
        BinReadPayloadRecord(R, BinBitmapClass, "Bitmap.Data",
                             [&] { Bitmap->LoadFromBytes(BinUnprefixed(R.ReadBinary())); });
        Extra.Object = std::move(Bitmap);
        break;
    }
    case TBinPayload::Icon: {
        auto Icon = std::make_unique<TIcon>();
        BinReadPayloadRecord(R, BinIconClass, "Icon.Data", [&] { Icon->LoadFromBytes(R.ReadBinary().toByteArray()); });
        Extra.Object = std::move(Icon);
        break;
    }
    case TBinPayload::Strings: {
        auto Captions = std::make_unique<TStringList>();
        BinReadPayloadRecord(R, BinStringsClass, "Strings.Strings", [&] {
            for (const String& S : R.ReadStringList())
                Captions->Add(S);
        });
        Extra.Object = std::move(Captions);
        break;
    }
    case TBinPayload::Images:
        BinReadPayloadRecord(R, BinStringsClass, "Strings.Strings", [&] {
            for (const String& S : R.ReadStringList()) {
                bool Ok = false;
                Extra.Images.push_back(S.toInt(&Ok));
                if (!Ok)
                    BinInvalid();
            }
        });
        break;
    case TBinPayload::Picture: {
        std::unique_ptr<TPicture> Picture = std::make_unique<TPicture>();
        BinReadPayloadRecord(R, BinPictureClass, "Picture.Data",
                             [&] { Picture = BinPictureFromData(R.ReadBinary()); });
        Extra.Object = std::move(Picture);
        break;
    }
    case TBinPayload::FilePicture: {
        auto FilePicture = std::make_unique<TFilePicture>();
        BinReadPayloadRecord(R, BinFilePictureClass, "Picture.Filename", [&] {
            // The name is kept also where the file cannot be read here.
            try {
                FilePicture->SetFilename(R.ReadString());
            } catch (const EFileStreamError&) {
            } catch (const EInvalidGraphic&) {
            } catch (const EReadError&) {
            }
        });
        Extra.Object = std::move(FilePicture);
        break;
    }
    case TBinPayload::None:
        break;
    }
}

// ------------------------------------------------------------------ the block's bytes

// A file is read in pieces of this size, and a walk reads on when fewer
// than a margin's bytes are left in view.
constexpr qsizetype BinReadPiece = qsizetype(1) << 20;
constexpr qsizetype BinViewMargin = qsizetype(64) << 10;

// The block's bytes as the walks read them: all of them where they are (a
// memory stream's own memory), or a stream's read a piece at a time into
// one buffer, once for each walk, so that a file is never held whole. A
// walk reads a cell's records from their start; records that run past the
// bytes in view are read again from their start with more in view.
class TBinBytes {
public:
    explicit TBinBytes(QByteArrayView Whole) : FSize(Whole.size()), FView(Whole) {}
    TBinBytes(TStream& Stream, Int64 Start) : FStream(&Stream), FStart(Start), FSize(Stream.Size() - Start)
    {
        if (FSize < 0)
            FSize = 0;
    }

    qsizetype Size() const { return FSize; }

    // Read(R) over the records from Position; the position after them.
    template <typename ReadFn>
    qsizetype Walk(qsizetype Position, ReadFn&& Read)
    {
        for (qsizetype Want = BinViewMargin;; Want = 2 * (FViewStart + FView.size() - Position)) {
            Show(Position, Want);
            TObjectRecordReader R(FView, Position - FViewStart, FSize - FViewStart - FView.size());
            try {
                Read(R);
                return FViewStart + R.Position();
            } catch (const TObjectRecordReader::TViewEnd&) {
            }
        }
    }

private:
    // Want bytes from Position in view, or all up to the end: the bytes
    // still wanted move to the buffer's start, the rest is read after them.
    void Show(qsizetype Position, qsizetype Want)
    {
        const qsizetype ViewEnd = FViewStart + FView.size();
        const qsizetype Until = std::min(FSize, Position + Want);
        if (!FStream || (Position >= FViewStart && Until <= ViewEnd))
            return;
        const qsizetype Kept = Position >= FViewStart && Position < ViewEnd ? ViewEnd - Position : 0;
        const qsizetype Count = std::min(FSize - Position, std::max(Want, BinReadPiece));
        if (FBuffer.size() < Count)
            FBuffer.resize(Count);
        if (Kept > 0)
            std::memmove(FBuffer.data(), FBuffer.constData() + (Position - FViewStart), std::size_t(Kept));
        FStream->SetPosition(FStart + Position + Kept);
        for (qsizetype Done = Kept; Done < Count;) {
            const auto Piece = Integer(std::min<qsizetype>(Count - Done, qsizetype(1) << 30));
            FStream->ReadBuffer(FBuffer.data() + Done, Piece);
            Done += Piece;
        }
        FView = QByteArrayView(FBuffer.constData(), Count);
        FViewStart = Position;
    }

    TStream* FStream = nullptr;
    Int64 FStart = 0;
    qsizetype FSize;
    QByteArray FBuffer;
    QByteArrayView FView;
    qsizetype FViewStart = 0;
};

// The checking walk over a block: its header, every record, the cells'
// place and what cells with properties carry, before the grid changes.
struct TBinCheckedBlock {
    TBinHeader Header;
    qsizetype CellsStart = 0;
    qsizetype End = 0;
    TPoint Origin;
    TPoint High{-1, -1};  // the last column and row from the origin
    std::vector<TBinCellExtra> Extras;  // in the order of their cells
};

TBinCheckedBlock BinCheckBlock(TBinBytes& Bytes)
{
    TBinCheckedBlock Block;
    qsizetype Position = Bytes.Walk(0, [&](TObjectRecordReader& R) { Block.Header = BinReadHeader(R); });
    Block.CellsStart = Position;
    TPoint Low(std::numeric_limits<Integer>::max(), std::numeric_limits<Integer>::max());
    bool First = true;
    // A single trailing byte is ignored.
    while (Bytes.Size() - Position > 1) {
        TBinCell Cell;
        Position = Bytes.Walk(Position, [&](TObjectRecordReader& R) { BinReadCell<false>(R, Cell); });
        // The origin: (0, 0) for a full-grid block, else its first cell.
        // Every cell lies inside the block's own rectangle from there.
        if (First && !Block.Header.FullGrid)
            Block.Origin = TPoint(Cell.Col, Cell.Row);
        First = false;
        const Int64 X = Int64(Cell.Col) - Block.Origin.X;
        const Int64 Y = Int64(Cell.Row) - Block.Origin.Y;
        if (X < 0 || Y < 0 ||
            (Block.Header.FullGrid && (X >= BinMaxFixedOffset + Int64(Block.Header.ColCount) ||
                                       Y >= BinMaxFixedOffset + Int64(Block.Header.RowCount))))
            BinInvalid();
        Low = TPoint(std::min<Integer>(Low.X, Integer(X)), std::min<Integer>(Low.Y, Integer(Y)));
        Block.High = TPoint(std::max<Integer>(Block.High.X, Integer(X)), std::max<Integer>(Block.High.Y, Integer(Y)));
        if (!Cell.HasProp)
            continue;
        TBinCellExtra Extra;
        Position = Bytes.Walk(Position, [&](TObjectRecordReader& R) {
            Extra = TBinCellExtra();
            if (BinReadProps(R, Extra)) {
                Extra.Graphic = BinReadGraphic(R);
                BinReadPayload(R, Extra);
            }
        });
        Extra.End = Position;
        Block.Extras.push_back(std::move(Extra));
    }
    if (!First && (Block.High.X - Low.X >= Block.Header.ColCount || Block.High.Y - Low.Y >= Block.Header.RowCount))
        BinInvalid();
    Block.End = Position;
    return Block;
}

// ------------------------------------------------------------------ writing a cell

// Kinds that keep an object: a graphic is stored only where the grid made it.
bool BinGraphicStored(const TCellGraphic* G)
{
    if (!G || G->CellType() == ctEmpty)
        return false;
    switch (G->CellType()) {
    case ctBitmap:
    case ctIcon:
    case ctRadio:
    case ctImages:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
        return G->CellCreated();
    default:
        return true;
    }
}

void BinWritePayload(TObjectRecordWriter& W, const TCellGraphic& G)
{
    TObject* Object = G.CellBitmap();
    switch (BinPayloadOf(G.CellType())) {
    case TBinPayload::Bitmap: {
        W.BeginRecord(BinBitmapClass);
        auto* Bitmap = dynamic_cast<TBitmap*>(Object);
        if (Bitmap && !Bitmap->Empty())
            W.WriteBinary("Bitmap.Data", BinLengthPrefixed(Bitmap->SaveToBytes()));
        break;
    }
    case TBinPayload::Icon:
        W.BeginRecord(BinIconClass);
        if (G.CellIcon() && !G.CellIcon()->Empty())
            W.WriteBinary("Icon.Data", G.CellIcon()->SaveToBytes());
        break;
    case TBinPayload::Strings: {
        W.BeginRecord(BinStringsClass);
        auto* Captions = dynamic_cast<TStrings*>(Object);
        if (Captions && Captions->Count() > 0) {
            QStringList Items;
            for (int I = 0; I < Captions->Count(); ++I)
                Items.append(Captions->Strings(I));
            W.WriteStringList("Strings.Strings", Items);
        }
        break;
    }
    case TBinPayload::Images: {
        W.BeginRecord(BinStringsClass);
        auto* Images = dynamic_cast<TIntList*>(Object);
        if (Images && Images->Count() > 0) {
            QStringList Items;
            for (int I = 0; I < Images->Count(); ++I)
                Items.append(QString::number(Images->Items(I)));
            W.WriteStringList("Strings.Strings", Items);
        }
        break;
    }
    case TBinPayload::Picture: {
        W.BeginRecord(BinPictureClass);
        auto* Picture = dynamic_cast<TPicture*>(Object);
        if (Picture && Picture->Graphic() && !Picture->Graphic()->Empty())
            W.WriteBinary("Picture.Data", BinPictureData(Picture));
        break;
    }
    case TBinPayload::FilePicture: {
        W.BeginRecord(BinFilePictureClass);
        auto* FilePicture = dynamic_cast<TFilePicture*>(Object);
        if (FilePicture && !FilePicture->Filename().isEmpty())
            W.WriteString("Picture.Filename", FilePicture->Filename());
        break;
    }
    case TBinPayload::None:
        return;
    }
    W.EndRecord();
}

} // namespace

// A cell as the save reads it: its properties looked up once, its text
// where the store holds it, not copied.
class TGridBinCells {
public:
    // Null also outside the store, as HasCellProperties answers.
    static const TCellProperties* Properties(const TExStringGrid& Grid, Integer C, Integer R)
    {
        if (C < 0 || C >= Grid.TotalColCount() || R < 0 || R >= Grid.RowCount())
            return nullptr;
        return static_cast<const TCellProperties*>(Grid.SlotObject(C, R));
    }
    // Raises as GridCells does outside the store.
    static const String& Text(const TExStringGrid& Grid, Integer C, Integer R)
    {
        Grid.CheckStore(C, R);
        return Grid.SlotText(C, R);
    }
};

namespace {

void BinWriteCell(TExStringGrid& Grid, TObjectRecordWriter& W, Integer C, Integer R)
{
    const TCellProperties* Properties = TGridBinCells::Properties(Grid, C, R);
    const TPoint Base = Properties ? Properties->GetBaseCell(C, R) : TPoint(C, R);
    const String& Text = TGridBinCells::Text(Grid, Base.X, Base.Y);
    const bool HasProp = Properties != nullptr;
    W.BeginRecord(BinCellClass);
    W.WriteInteger("Col", C);
    W.WriteInteger("Row", R);
    if (!Text.isEmpty())
        W.WriteString("Cell", Text);
    W.WriteBoolean("HasProp", HasProp);
    W.EndRecord();
    if (!HasProp)
        return;
    const TCellProperties& Props = *Properties;
    const TCellGraphic* Graphic = Grid.GetCellGraphic(C, R);
    const bool HasGraphic = BinGraphicStored(Graphic);
    W.BeginRecord(BinPropClass);
    for (const TBinPropField& Field : BinPropFields())
        Field.Write(W, Field.Name, Props);
    if (Props.Control() && !Props.Control()->Name().isEmpty())
        W.WriteIdent(BinControlName, Props.Control()->Name().toUtf8());
    W.WriteBoolean(BinHasGraphicName, HasGraphic);
    W.EndRecord();
    if (!HasGraphic)
        return;
    W.BeginRecord(BinGraphicClass);
    BinWriteGraphicFields(W, *Graphic);
    W.EndRecord();
    BinWritePayload(W, *Graphic);
}

// ------------------------------------------------------------------ applying a checked block

void BinApplyGraphic(TExStringGrid& Grid, Integer C, Integer R, TBinCellExtra& Extra)
{
    const TCellGraphic& Read = *Extra.Graphic;
    TCellGraphic* Target = Grid.CreateCellGraphic(C, R);
    if (Read.CellType() == ctImages) {
        // A list of its own that repaints the cell when it changes, also in
        // a grid without images yet.
        Target->SetMultiImage(C, R, Read.CellBoolean() ? 0 : 1, Read.CellHAlign(), Read.CellVAlign(),
                              [&Grid](TObject*, Integer IC, Integer IR) {
                                  Grid.RepaintCell(Grid.DisplColIndex(IC), IR);
                              });
    }
    Target->Assign(Extra.Graphic.get());
    Target->SetCellCheckBoxState(Read.CellCheckBoxState());
    switch (BinPayloadOf(Read.CellType())) {
    case TBinPayload::Icon:
        Target->OwnCellIcon(std::unique_ptr<TIcon>(static_cast<TIcon*>(Extra.Object.release())));
        break;
    case TBinPayload::Images:
        for (const Integer Index : Extra.Images)
            Grid.GetCellImages(C, R)->Add(Index);
        break;
    case TBinPayload::None:
        break;
    default:
        Target->OwnCellBitmap(std::move(Extra.Object));
        break;
    }
}

void BinApplyExtra(TExStringGrid& Grid, Integer C, Integer R, TBinCellExtra& Extra)
{
    TCellProperties* Props = Grid.CellProperties(C, R);
    for (const TPropApply& Apply : Extra.Props)
        Apply(*Props);
    Props->SetOwnerCol(C);
    Props->SetOwnerRow(R);
    if (!Extra.Control.isEmpty()) {
        TComponent* Found = Grid.Owner() ? Grid.Owner()->FindComponent(QString::fromUtf8(Extra.Control)) : nullptr;
        Props->SetControl(dynamic_cast<TControl*>(Found));
    }
    if (Extra.Graphic)
        BinApplyGraphic(Grid, C, R, Extra);
}

} // namespace

// Loaded texts written into their row while it is out of the store, so that
// a cell costs no repaint of its own: the grid is repainted once at the
// end. A cell that holds properties (a merged cell's text goes to its base
// cell) is written as any edit writes it.
class TGridBinRows {
public:
    explicit TGridBinRows(TExStringGrid& Grid) : FGrid(Grid) {}
    ~TGridBinRows() { PutBack(); }
    TGridBinRows(const TGridBinRows&) = delete;
    TGridBinRows& operator=(const TGridBinRows&) = delete;

    void SetText(Integer C, Integer R, const String& Text)
    {
        FGrid.CheckStore(C, R);
        if (R != FRow) {
            PutBack();
            FLine = FGrid.TakeSlotRow(R);
            FRow = R;
        }
        const auto Index = std::size_t(C);
        if ((Index < FLine.size() && FLine[Index].Object) || TellsMore(C, R)) {
            PutBack();
            FGrid.SetCells(C, R, Text);
            return;
        }
        if (Index >= FLine.size()) {
            if (Text.isEmpty())
                return;
            FLine.reserve(std::max<std::size_t>(Index + 1, std::size_t(FGrid.ColCount())));
            FLine.resize(Index + 1);
        }
        FLine[Index].Text = Text;
    }

    // The row being written back in the store, before anything reads the grid.
    void PutBack()
    {
        if (FRow < 0)
            return;
        FGrid.PutSlotRow(std::exchange(FRow, -1), std::move(FLine));
        FLine.clear();
    }

    // The one repaint for every cell written.
    void Finish()
    {
        PutBack();
        FGrid.Invalidate();
    }

private:
    // The editor's cell and a hidden last row tell the editor and the
    // footer of their change.
    bool TellsMore(Integer C, Integer R) const
    {
        return (C == FGrid.Col() && R == FGrid.Row()) || (FGrid.FHideLastRow && R == FGrid.RowCount() - 1);
    }

    TExStringGrid& FGrid;
    Integer FRow = -1;
    TStringGrid::TSlotRow FLine;
};

namespace {

class TBinUpdateLock {
public:
    explicit TBinUpdateLock(TExStringGrid& Grid) : FGrid(Grid) { FGrid.BeginUpdate(); }
    ~TBinUpdateLock() { FGrid.EndUpdate(); }
    TBinUpdateLock(const TBinUpdateLock&) = delete;
    TBinUpdateLock& operator=(const TBinUpdateLock&) = delete;

private:
    TExStringGrid& FGrid;
};

// The checked block into the grid: a full-grid block clears and sizes it
// first; the grid grows to hold every cell. The storing walk reads the
// cell records again, now with their texts, and passes over the records
// the checking walk kept.
void BinApply(TExStringGrid& Grid, TBinBytes& Bytes, TBinCheckedBlock& Block, TPoint Point)
{
    TBinUpdateLock Lock(Grid);
    const TBinHeader& Header = Block.Header;
    if (Header.FullGrid) {
        Grid.Clear();
        Grid.SetRowCount(Header.RowCount);
        Grid.SetColCount(Header.ColCount);
        for (Integer I = 0; I < Header.ColCount; ++I)
            Grid.SetColWidths(I, Header.ColWidths[I]);
        for (Integer J = 0; J < Header.RowCount; ++J)
            Grid.SetRowHeights(J, Header.RowHeights[J]);
    }
    if (Block.High.X >= 0) {
        const Int64 NeedCols = Int64(Point.X) + Block.High.X + 1;
        const Int64 NeedRows = Int64(Point.Y) + Block.High.Y + 1;
        if (NeedCols > Grid.TotalColCount())
            Grid.SetColCount(Integer(Grid.ColCount() + NeedCols - Grid.TotalColCount()));
        if (NeedRows > Grid.RowCount())
            Grid.SetRowCount(Integer(NeedRows));
    }
    auto Extra = Block.Extras.begin();
    TGridBinRows Rows(Grid);
    Integer LastRow = -1;
    Integer LastProgress = -1;
    qsizetype Position = Block.CellsStart;
    while (Position < Block.End) {
        TBinCell Cell;
        Position = Bytes.Walk(Position, [&](TObjectRecordReader& R) { BinReadCell<true>(R, Cell); });
        TBinCellExtra* CellExtra = nullptr;
        if (Cell.HasProp) {
            // Only a stream whose bytes changed since the checking walk
            // has more cells with properties than it found.
            if (Extra == Block.Extras.end())
                BinInvalid();
            CellExtra = &*Extra++;
            Position = CellExtra->End;
        }
        const Integer C = Cell.Col - Block.Origin.X + Point.X;
        const Integer Row = Cell.Row - Block.Origin.Y + Point.Y;
        if (C < 0 || Row < 0)
            continue;
        Rows.SetText(C, Row, Cell.Text);
        if (Row != LastRow && Grid.OnFileProgress) {
            const Integer Progress = Integer(Round(Row * 100.0 / std::max(1, Grid.RowCount())));
            if (Progress != LastProgress) {
                Rows.PutBack();
                Grid.OnFileProgress(&Grid, SmallInt(Progress));
            }
            LastProgress = Progress;
        }
        LastRow = Row;
        if (CellExtra) {
            Rows.PutBack();
            BinApplyExtra(Grid, C, Row, *CellExtra);
        }
    }
    Rows.Finish();
}

std::atomic<Integer> BinBlockCounter{0};

// The block goes to its stream in pieces of about this size, so it is
// never held twice.
constexpr qsizetype BinWriteChunk = qsizetype(1) << 20;

// Hands what is written on to a file's writer: the block goes to the file
// in the save's pieces and is never held whole.
class TBinPieceStream : public TStream {
public:
    explicit TBinPieceStream(const TFilePieceWriter& Put) : FPut(Put) {}
    Integer Read(void*, Integer) override { return 0; }
    Integer Write(const void* Buffer, Integer Count) override
    {
        FPut(QByteArrayView(static_cast<const char*>(Buffer), Count));
        FSize += Count;
        return Count;
    }
    Int64 Seek(Int64, TSeekOrigin) override { return FSize; }

private:
    const TFilePieceWriter& FPut;
    Int64 FSize = 0;
};

} // namespace

TBinBlockHeader BinBlockHeader(const QByteArray& Block)
{
    TObjectRecordReader Reader(Block);
    const TBinHeader H = BinReadHeader(Reader);
    return {H.ColCount, H.RowCount, H.ID};
}

// ---------------------------------------------------------------------------
// Writing

Integer TExStringGrid::BlockID()
{
    if (FBlockID == 0)
        FBlockID = ++BinBlockCounter;
    return FBlockID;
}

void TExStringGrid::SaveToBinFile(const String& FileName)
{
    WriteFileAtomically(FileName, [this](const TFilePieceWriter& Put) {
        TBinPieceStream Stream(Put);
        SaveToBinStream(&Stream);
    });
}

void TExStringGrid::SaveToBinStream(TStream* Stream)
{
    SaveRectToBinStream(TRect(SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()), Stream);
}

void TExStringGrid::SaveRectToBinStream(TRect Rect, TStream* Stream)
{
    QByteArray Out;
    Out.reserve(BinWriteChunk + BinWriteChunk / 4);
    TObjectRecordWriter W(Out);
    const Integer Cols = Rect.Right - Rect.Left + 1;
    const Integer Rows = Rect.Bottom - Rect.Top + 1;
    const bool FullGrid = FSaveFixedCells ? Rows == RowCount() && Cols == ColCount()
                                          : Rows == RowCount() - FixedRows() && Cols == ColCount() - FixedCols();
    QStringList Widths, Heights;
    for (Integer C = Rect.Left; C <= Rect.Right; ++C)
        Widths.append(QString::number(ColWidths(C)));
    for (Integer R = Rect.Top; R <= Rect.Bottom; ++R)
        Heights.append(QString::number(RowHeights(R)));
    W.BeginRecord(BinHeaderClass);
    W.WriteInteger("ColCount", Cols);
    W.WriteInteger("RowCount", Rows);
    if (!Widths.isEmpty())
        W.WriteString("ColWidths", Widths.join(u','));
    if (!Heights.isEmpty())
        W.WriteString("RowHeights", Heights.join(u','));
    W.WriteBoolean("FullGrid", FullGrid);
    W.WriteInteger("ID", BlockID());
    W.EndRecord();

    ExportNotification(esExportStart, Rect.Top);
    Integer LastProgress = -1;
    for (Integer R = Rect.Top; R <= Rect.Bottom; ++R) {
        ExportNotification(esExportNextRow, R);
        for (Integer C = Rect.Left; C <= Rect.Right; ++C)
            BinWriteCell(*this, W, C, R);
        if (Out.size() >= BinWriteChunk) {
            Stream->WriteBuffer(Out.constData(), Integer(Out.size()));
            Out.resize(0);   // keeps its room for the next rows
        }
        if (OnFileProgress) {
            const Integer Progress = Integer(Round(R * 100.0 / std::max(1, Rect.Bottom - Rect.Top)));
            if (Progress != LastProgress)
                OnFileProgress(this, SmallInt(Progress));
            LastProgress = Progress;
        }
    }
    ExportNotification(esExportDone, -1);
    Stream->WriteBuffer(Out.constData(), Integer(Out.size()));
}

// ---------------------------------------------------------------------------
// Reading

void TExStringGrid::LoadFromBinFile(const String& FileName)
{
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromBinStream(&Stream);
}

void TExStringGrid::LoadFromBinStream(TStream* Stream)
{
    LoadAtPointFromBinStream(TPoint(0, 0), Stream);
    FNumNodes = 0;
    for (Integer R = FixedRows(); R < RowCount(); ++R)
        if (GetCellType(0, R) == ctNode)
            ++FNumNodes;
    if (FNumNodes > 0)
        RepaintCol(0);
}

void TExStringGrid::LoadAtPointFromBinStream(TPoint Point, TStream* Stream)
{
    const Int64 Start = Stream->Position();
    // A memory stream is read where it is; any other stream a piece at a
    // time, once for each walk. The stream is left at the block's end, or
    // at its own end when the block is refused, as a whole read left it.
    if (auto* Memory = dynamic_cast<TMemoryStream*>(Stream); Memory && Start <= Memory->Size()) {
        TBinBytes Bytes(
            QByteArrayView(static_cast<const char*>(Memory->Memory()) + Start, qsizetype(Memory->Size() - Start)));
        TBinCheckedBlock Block = BinCheckBlock(Bytes);
        Stream->SetPosition(Start + Block.End);
        BinApply(*this, Bytes, Block, Point);
        return;
    }
    TBinBytes Bytes(*Stream, Start);
    Int64 After = Start + Bytes.Size();
    const auto Leave = qScopeGuard([&] { Stream->SetPosition(After); });
    TBinCheckedBlock Block = BinCheckBlock(Bytes);
    After = Start + Block.End;
    BinApply(*this, Bytes, Block, Point);
}
