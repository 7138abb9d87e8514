// Windows metafiles: the header of a WMF (placeable or not) and of an EMF,
// the player that draws a WMF's records on a canvas, and the drawing of an
// EMF through libemf2svg and Qt's SVG image plugin, both opened at the first
// EMF drawn. Every read is checked against the data, so a damaged WMF draws
// what it can and stops; a damaged EMF draws nothing.
#include "rtl/AnsiCodePage.h"
#include "rtl/EmfRecords.h"
#include "rtl/Graphics_Internal.h"
#include "rtl/LazyLibrary.h"
#include "rtl/SysUtils.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>

#include <emf2svg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableSize = 22;
constexpr int WmfHeaderSize = 18;
constexpr int EmfSignatureAt = 40;
constexpr quint32 EmfSignature = 0x464D4520; // " EMF"
constexpr int ScreenDpi = 96;
constexpr int HundredthMmPerInch = 2540;

// Record functions of the drawn subset.
enum : quint16 {
    MetaEof = 0x0000, MetaSaveDC = 0x001E, MetaSetBkMode = 0x0102, MetaSetPolyFillMode = 0x0106,
    MetaRestoreDC = 0x0127, MetaSelectObject = 0x012D, MetaSetTextAlign = 0x012E, MetaDeleteObject = 0x01F0,
    MetaSetBkColor = 0x0201, MetaSetTextColor = 0x0209, MetaSetWindowOrg = 0x020B, MetaSetWindowExt = 0x020C,
    MetaLineTo = 0x0213, MetaMoveTo = 0x0214, MetaCreatePen = 0x02FA, MetaCreateFont = 0x02FB,
    MetaCreateBrush = 0x02FC, MetaPolygon = 0x0324, MetaPolyline = 0x0325, MetaEllipse = 0x0418,
    MetaRectangle = 0x041B, MetaSetPixel = 0x041F, MetaTextOut = 0x0521, MetaPolyPolygon = 0x0538,
    MetaRoundRect = 0x061C, MetaArc = 0x0817, MetaPie = 0x081A, MetaChord = 0x0830, MetaDibBitBlt = 0x0940,
    MetaExtTextOut = 0x0A32, MetaDibStretchBlt = 0x0B41, MetaStretchDib = 0x0F43,
    // Records that make an object the player does not draw with; each still
    // takes its place in the object table.
    MetaCreatePalette = 0x00F7, MetaDibCreatePatternBrush = 0x0142, MetaCreatePatternBrush = 0x01F9,
    MetaCreateRegion = 0x06FF
};

constexpr quint16 TextAlignRight = 2;
constexpr quint16 TextAlignCenter = 6;
constexpr quint16 TextAlignBottom = 8;
constexpr quint16 TextAlignBaseline = 24;
constexpr quint16 EtoOpaque = 2;
constexpr quint16 EtoClipped = 4;

// Little-endian reads that answer 0 beyond the data. Offsets and sizes are
// 64-bit, and a range is checked against what is left after its offset, so
// an offset or size a record declares (up to 2^32 - 1) overflows nothing.
class TWords {
public:
    TWords(const QByteArray& AData, int AStart, int AEnd) : Data(AData), Start(AStart), End(AEnd) {}

    bool Has(qint64 Offset, qint64 Count) const
    {
        return Offset >= 0 && Count >= 0 && Offset <= Size() && Count <= Size() - Offset;
    }
    quint8 Byte(qint64 Offset) const { return Has(Offset, 1) ? quint8(Data[qsizetype(Start + Offset)]) : 0; }
    quint16 U16(qint64 Offset) const { return quint16(Byte(Offset) | (Byte(Offset + 1) << 8)); }
    qint16 S16(qint64 Offset) const { return qint16(U16(Offset)); }
    quint32 U32(qint64 Offset) const { return quint32(U16(Offset)) | (quint32(U16(Offset + 2)) << 16); }
    // The n-th 16-bit parameter of a record.
    qint16 Param(int N) const { return S16(6 + 2 * qint64(N)); }
    QByteArray Bytes(qint64 Offset, qint64 Count) const
    {
        return Has(Offset, Count) ? Data.mid(qsizetype(Start + Offset), qsizetype(Count)) : QByteArray();
    }
    int Size() const { return End - Start; }

private:
    const QByteArray& Data;
    int Start;
    int End;
};

// A length or place scaled from the records' units, within what a canvas
// takes: the sums and differences of such values cannot overflow.
Integer CanvasUnits(double Value)
{
    constexpr double Bound = 1 << 30;
    return Integer(std::lround(std::clamp(Value, -Bound, Bound)));
}

TColor ColorRef(const TWords& W, int Offset)
{
    return TColor(W.U32(Offset) & 0xFFFFFF);
}

struct TWmfPen {
    TPenStyle Style = psSolid;
    Integer Width = 0;
    TColor Color = clBlack;
};

struct TWmfBrush {
    TBrushStyle Style = bsSolid;
    TColor Color = clWhite;
};

// A font of no height or face takes the default font's.
struct TWmfFont {
    Integer Height = 0;
    Integer Weight = MetafileDefaultFontWeight;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    Integer Escapement = 0;
    String Name;
};

// Palettes, regions and pattern brushes are Other: they hold their place in
// the table, and selecting one changes nothing.
struct TWmfObject {
    enum { NoObject, PenObject, BrushObject, FontObject, OtherObject } Kind = NoObject;
    TWmfPen Pen;
    TWmfBrush Brush;
    TWmfFont Font;
};

// What SaveDC keeps.
struct TWmfState {
    TPoint WindowOrg;
    TSize WindowExt;
    TWmfPen Pen;
    TWmfBrush Brush;
    TWmfFont Font;
    TColor TextColor = clBlack;
    TColor BkColor = clWhite;
    bool Opaque = true;
    quint16 TextAlign = 0;
    TPoint Position;
};

// The header: where the records start, the frame of a placeable file.
struct TWmfLayout {
    int Records = 0;
    std::optional<TRect> Frame;
    Integer Inch = 0;
};

std::optional<TWmfLayout> ReadWmfLayout(const QByteArray& Data)
{
    const TWords W(Data, 0, int(Data.size()));
    TWmfLayout L;
    int At = 0;
    if (W.U32(0) == PlaceableKey) {
        L.Frame = TRect(W.S16(6), W.S16(8), W.S16(10), W.S16(12));
        L.Inch = W.U16(14);
        At = PlaceableSize;
    }
    const quint16 Type = W.U16(At);
    if (!W.Has(At, WmfHeaderSize) || (Type != 1 && Type != 2) || W.U16(At + 2) != 9)
        return std::nullopt;
    L.Records = At + WmfHeaderSize;
    return L;
}

// Calls Record(function, words of the record) for each record up to the
// end record, the data's end or a record whose size cannot be.
template <class F>
void ForEachRecord(const QByteArray& Data, int From, F&& Record)
{
    int At = From;
    const int End = int(Data.size());
    while (At + 6 <= End) {
        const TWords Head(Data, At, End);
        const qint64 Bytes = qint64(Head.U32(0)) * 2;
        const quint16 Function = Head.U16(4);
        if (Function == MetaEof || Bytes < 6 || At + Bytes > End)
            return;
        Record(Function, TWords(Data, At, At + int(Bytes)));
        At += int(Bytes);
    }
}

// Pixels an RLE-compressed DIB may give a byte of its bits at most: a
// delta of 255 x 255 pixels in four bytes.
constexpr qint64 RlePixelsPerByte = 255 * 255 / 4 + 1;

// Whether the DIB's bits hold the rows its header declares: uncompressed,
// each row whole; run-length coded, no more pixels than its bytes can
// code. The BMP reader makes the image of the declared size before it
// reads, so a header of 16 million rows over a few bytes cost 134 MB and
// seconds for each drawing.
bool DibHoldsItsRows(const TWords& W, qint64 Offset, bool Core, int BitCount, quint32 Compression, qint64 BitsAt)
{
    const qint64 Width = Core ? W.U16(Offset + 4) : qint32(W.U32(Offset + 4));
    const qint64 Height = Core ? W.U16(Offset + 6) : qint32(W.U32(Offset + 8));
    const qint64 Held = W.Size() - Offset - BitsAt;
    if (Compression == 1 || Compression == 2)
        return std::abs(Width) * std::abs(Height) <= Held * RlePixelsPerByte;
    const qint64 Stride = (std::abs(Width) * BitCount + 31) / 32 * 4;
    return Height == 0 || Stride <= Held / std::abs(Height);
}

// A device-independent bitmap of a record as an image: the header, its
// colour table and the bits, read as a BMP file.
QImage DibImage(const TWords& W, qint64 Offset)
{
    const qint64 HeaderSize = W.U32(Offset);
    if (HeaderSize < 12 || !W.Has(Offset, HeaderSize))
        return QImage();
    const bool Core = HeaderSize == 12;
    const int BitCount = Core ? W.U16(Offset + 10) : W.U16(Offset + 14);
    const quint32 Compression = Core ? 0 : W.U32(Offset + 16);
    const quint32 Used = Core ? 0 : W.U32(Offset + 32);
    int Colors = BitCount <= 8 ? int(Used ? std::min<quint32>(Used, 256) : 1u << BitCount) : int(std::min<quint32>(Used, 256));
    int Masks = !Core && HeaderSize == 40 && (Compression == 3 || Compression == 6) ? (Compression == 3 ? 12 : 16) : 0;
    const qint64 Bits = HeaderSize + Colors * (Core ? 3 : 4) + Masks;
    const qint64 Size = W.Size() - Offset;
    if (Bits > Size || !DibHoldsItsRows(W, Offset, Core, BitCount, Compression, Bits))
        return QImage();
    QByteArray File("BM");
    auto Put32 = [&File](quint32 V) {
        for (int I = 0; I < 4; ++I)
            File.append(char((V >> (8 * I)) & 0xFF));
    };
    Put32(quint32(14 + Size));
    Put32(0);
    Put32(quint32(14 + Bits));
    File.append(W.Bytes(Offset, Size));
    return QImage::fromData(File, "BMP");
}

// Plays the records of one WMF on a canvas, mapping the window into R.
class TWmfPlayer {
public:
    TWmfPlayer(TCanvas* ACanvas, const TRect& AR, const TWmfLayout& Layout, TSize Size)
        : Canvas(ACanvas), R(AR)
    {
        if (Layout.Frame) {
            S.WindowOrg = TPoint(Layout.Frame->Left, Layout.Frame->Top);
            S.WindowExt = TSize(Layout.Frame->Width(), Layout.Frame->Height());
        } else {
            S.WindowExt = Size;
        }
        // The records start from the device context's defaults, whatever
        // the canvas was last drawn with.
        Canvas->Font()->Assign(&DefaultFont);
    }

    void Play(quint16 Function, const TWords& W);

private:
    TPoint Map(Integer X, Integer Y) const
    {
        const double Sx = S.WindowExt.cx ? double(R.Width()) / S.WindowExt.cx : 1.0;
        const double Sy = S.WindowExt.cy ? double(R.Height()) / S.WindowExt.cy : 1.0;
        return TPoint(CanvasUnits(R.Left + (double(X) - S.WindowOrg.X) * Sx),
                      CanvasUnits(R.Top + (double(Y) - S.WindowOrg.Y) * Sy));
    }
    Integer ScaleY(Integer Length) const
    {
        return S.WindowExt.cy ? CanvasUnits(std::abs(double(Length) * R.Height() / S.WindowExt.cy)) : Length;
    }
    Integer ScaleX(Integer Length) const
    {
        return S.WindowExt.cx ? CanvasUnits(std::abs(double(Length) * R.Width() / S.WindowExt.cx)) : Length;
    }
    // The rectangle of four parameters from First on: bottom, right, top, left.
    TRect Box(const TWords& W, int First) const
    {
        const TPoint A = Map(W.Param(First + 3), W.Param(First + 2));
        const TPoint B = Map(W.Param(First + 1), W.Param(First));
        return TRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
    }
    std::vector<TPoint> Points(const TWords& W, qint64 Offset, int Count) const
    {
        std::vector<TPoint> P;
        for (qint64 I = 0; I < Count && W.Has(Offset + 4 * I, 4); ++I)
            P.push_back(Map(W.S16(Offset + 4 * I), W.S16(Offset + 4 * I + 2)));
        return P;
    }

    void UsePen();
    void UseBrush();
    void UseFont();
    void AddObject(const TWmfObject& Object);
    void SelectObject(int Index);
    void Text(TPoint At, const QByteArray& Bytes, const std::optional<TRect>& Opaque);
    void Bitmap(const TWords& W, qint64 DibOffset, int DestFirst);

    TCanvas* Canvas;
    TRect R;
    // The device context's font before the records select one.
    TFont DefaultFont;
    TWmfState S;
    std::vector<TWmfState> Saved;
    std::vector<TWmfObject> Objects;
};

void TWmfPlayer::UsePen()
{
    TPen* P = Canvas->Pen();
    P->SetMode(pmCopy);
    P->SetStyle(S.Pen.Style);
    P->SetColor(S.Pen.Color);
    P->SetWidth(std::max<Integer>(1, ScaleX(S.Pen.Width)));
}

void TWmfPlayer::UseBrush()
{
    TBrush* B = Canvas->Brush();
    B->SetColor(S.Brush.Color);
    B->SetStyle(S.Brush.Style);
}

void TWmfPlayer::UseFont()
{
    TFont* F = Canvas->Font();
    F->SetName(S.Font.Name.isEmpty() ? DefaultFont.Name() : S.Font.Name);
    F->SetHeight(-std::max<Integer>(1, ScaleY(S.Font.Height ? S.Font.Height : MetafileDefaultFontHeight)));
    TFontStyles Styles;
    if (S.Font.Weight >= 600)
        Styles.Include(fsBold);
    if (S.Font.Italic)
        Styles.Include(fsItalic);
    if (S.Font.Underline)
        Styles.Include(fsUnderline);
    if (S.Font.StrikeOut)
        Styles.Include(fsStrikeOut);
    F->SetStyle(Styles);
    F->SetOrientation(S.Font.Escapement);
    F->SetColor(S.TextColor);
}

void TWmfPlayer::AddObject(const TWmfObject& Object)
{
    const auto Free = std::find_if(Objects.begin(), Objects.end(), [](const TWmfObject& O) { return O.Kind == TWmfObject::NoObject; });
    if (Free != Objects.end())
        *Free = Object;
    else
        Objects.push_back(Object);
}

void TWmfPlayer::SelectObject(int Index)
{
    if (Index < 0 || Index >= int(Objects.size()))
        return;
    const TWmfObject& O = Objects[std::size_t(Index)];
    switch (O.Kind) {
    case TWmfObject::PenObject: S.Pen = O.Pen; break;
    case TWmfObject::BrushObject: S.Brush = O.Brush; break;
    case TWmfObject::FontObject: S.Font = O.Font; break;
    default: break;
    }
}

void TWmfPlayer::Text(TPoint At, const QByteArray& Bytes, const std::optional<TRect>& Opaque)
{
    UseFont();
    const String Str = AnsiBytesToString(Bytes);
    if (Opaque) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(S.BkColor);
        Canvas->FillRect(*Opaque);
    }
    const TSize Extent = Canvas->TextExtent(Str);
    if ((S.TextAlign & TextAlignCenter) == TextAlignCenter)
        At.X -= Extent.cx / 2;
    else if (S.TextAlign & TextAlignRight)
        At.X -= Extent.cx;
    if ((S.TextAlign & TextAlignBaseline) == TextAlignBaseline)
        At.Y -= QFontMetrics(Canvas->Font()->ToQFont()).ascent();
    else if (S.TextAlign & TextAlignBottom)
        At.Y -= Extent.cy;
    Canvas->Brush()->SetStyle(S.Opaque ? bsSolid : bsClear);
    Canvas->Brush()->SetColor(S.BkColor);
    Canvas->TextOut(At.X, At.Y, Str);
}

void TWmfPlayer::Bitmap(const TWords& W, qint64 DibOffset, int DestFirst)
{
    // Destination: height, width, y, x from the parameter DestFirst on.
    const Integer H = W.Param(DestFirst), Wd = W.Param(DestFirst + 1);
    const TPoint A = Map(W.Param(DestFirst + 3), W.Param(DestFirst + 2));
    const TPoint B = Map(W.Param(DestFirst + 3) + Wd, W.Param(DestFirst + 2) + H);
    const QImage Image = DibImage(W, DibOffset);
    if (Image.isNull())
        return;
    TBitmap Picture;
    Picture.SetImage(Image);
    Canvas->StretchDraw(TRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)),
                        &Picture);
}

void TWmfPlayer::Play(quint16 Function, const TWords& W)
{
    switch (Function) {
    case MetaSaveDC: Saved.push_back(S); break;
    case MetaRestoreDC: {
        const int Back = W.Param(0) < 0 ? -W.Param(0) : 1;
        if (Back <= int(Saved.size())) {
            S = Saved[Saved.size() - std::size_t(Back)];
            Saved.resize(Saved.size() - std::size_t(Back));
        }
        break;
    }
    case MetaSetBkMode: S.Opaque = W.Param(0) == 2; break;
    case MetaSetBkColor: S.BkColor = ColorRef(W, 6); break;
    case MetaSetTextColor: S.TextColor = ColorRef(W, 6); break;
    case MetaSetTextAlign: S.TextAlign = quint16(W.Param(0)); break;
    case MetaSetWindowOrg: S.WindowOrg = TPoint(W.Param(1), W.Param(0)); break;
    case MetaSetWindowExt: S.WindowExt = TSize(W.Param(1), W.Param(0)); break;
    case MetaMoveTo: S.Position = TPoint(W.Param(1), W.Param(0)); break;
    case MetaLineTo: {
        UsePen();
        const TPoint From = Map(S.Position.X, S.Position.Y);
        S.Position = TPoint(W.Param(1), W.Param(0));
        Canvas->MoveTo(From.X, From.Y);
        const TPoint To = Map(S.Position.X, S.Position.Y);
        Canvas->LineTo(To.X, To.Y);
        break;
    }
    case MetaCreatePen: {
        TWmfObject O;
        O.Kind = TWmfObject::PenObject;
        const quint16 Style = quint16(W.Param(0)) & 0x0F;
        O.Pen.Style = Style <= 6 ? TPenStyle(Style) : psSolid;
        O.Pen.Width = W.Param(1);
        O.Pen.Color = ColorRef(W, 12);
        AddObject(O);
        break;
    }
    case MetaCreateBrush: {
        TWmfObject O;
        O.Kind = TWmfObject::BrushObject;
        const quint16 Style = quint16(W.Param(0));
        const quint16 Hatch = quint16(W.Param(3));
        O.Brush.Color = ColorRef(W, 8);
        O.Brush.Style = Style == 1 ? bsClear : Style == 2 && Hatch <= 5 ? TBrushStyle(bsHorizontal + Hatch) : bsSolid;
        AddObject(O);
        break;
    }
    case MetaCreateFont: {
        TWmfObject O;
        O.Kind = TWmfObject::FontObject;
        O.Font.Height = std::abs(W.Param(0));
        O.Font.Escapement = W.Param(2);
        O.Font.Weight = W.Param(4);
        O.Font.Italic = W.Byte(16) != 0;
        O.Font.Underline = W.Byte(17) != 0;
        O.Font.StrikeOut = W.Byte(18) != 0;
        const QByteArray Face = W.Bytes(24, std::min(32, W.Size() - 24));
        O.Font.Name = AnsiBytesToString(Face.left(Face.indexOf('\0') < 0 ? Face.size() : Face.indexOf('\0')));
        AddObject(O);
        break;
    }
    case MetaCreatePalette:
    case MetaDibCreatePatternBrush:
    case MetaCreatePatternBrush:
    case MetaCreateRegion: {
        TWmfObject O;
        O.Kind = TWmfObject::OtherObject;
        AddObject(O);
        break;
    }
    case MetaSelectObject: SelectObject(quint16(W.Param(0))); break;
    case MetaDeleteObject:
        if (quint16(W.Param(0)) < Objects.size())
            Objects[quint16(W.Param(0))].Kind = TWmfObject::NoObject;
        break;
    case MetaRectangle:
        UsePen();
        UseBrush();
        Canvas->Rectangle(Box(W, 0));
        break;
    case MetaRoundRect:
        UsePen();
        UseBrush();
        Canvas->RoundRect(Box(W, 2), ScaleX(W.Param(1)), ScaleY(W.Param(0)));
        break;
    case MetaEllipse:
        UsePen();
        UseBrush();
        Canvas->Ellipse(Box(W, 0));
        break;
    case MetaArc:
    case MetaPie:
    case MetaChord: {
        UsePen();
        UseBrush();
        const TRect B = Box(W, 4);
        const TPoint Start = Map(W.Param(3), W.Param(2));
        const TPoint End = Map(W.Param(1), W.Param(0));
        auto Shape = Function == MetaArc ? &TCanvas::Arc : Function == MetaPie ? &TCanvas::Pie : &TCanvas::Chord;
        (Canvas->*Shape)(B.Left, B.Top, B.Right, B.Bottom, Start.X, Start.Y, End.X, End.Y);
        break;
    }
    case MetaPolygon:
    case MetaPolyline: {
        UsePen();
        UseBrush();
        const std::vector<TPoint> P = Points(W, 8, quint16(W.Param(0)));
        if (Function == MetaPolygon)
            Canvas->Polygon(P);
        else
            Canvas->Polyline(P);
        break;
    }
    case MetaPolyPolygon: {
        UsePen();
        UseBrush();
        const int Count = quint16(W.Param(0));
        qint64 At = 8 + 2 * Count;
        for (int I = 0; I < Count; ++I) {
            const int N = quint16(W.Param(1 + I));
            Canvas->Polygon(Points(W, At, N));
            At += 4 * qint64(N);
        }
        break;
    }
    case MetaSetPixel: {
        const TPoint P = Map(W.Param(3), W.Param(2));
        Canvas->SetPixels(P.X, P.Y, ColorRef(W, 6));
        break;
    }
    case MetaTextOut: {
        const int Length = quint16(W.Param(0));
        const int Padded = (Length + 1) & ~1;
        const QByteArray Bytes = W.Bytes(8, Length);
        Text(Map(W.S16(8 + Padded + 2), W.S16(8 + Padded)), Bytes, std::nullopt);
        break;
    }
    case MetaExtTextOut: {
        const int Length = quint16(W.Param(2));
        const quint16 Options = quint16(W.Param(3));
        const bool HasRect = Options & (EtoOpaque | EtoClipped);
        std::optional<TRect> Opaque;
        if (HasRect && (Options & EtoOpaque)) {
            const TPoint A = Map(W.Param(4), W.Param(5));
            const TPoint B = Map(W.Param(6), W.Param(7));
            Opaque = TRect(A.X, A.Y, B.X, B.Y);
        }
        Text(Map(W.Param(1), W.Param(0)), W.Bytes(HasRect ? 22 : 14, Length), Opaque);
        break;
    }
    // The bitmap follows the parameters; the destination's height, width,
    // y and x are the parameters 7, 6 and 4 on. The two blits without a
    // bitmap are 14 and 12 words long.
    case MetaStretchDib: Bitmap(W, 28, 7); break;
    case MetaDibStretchBlt:
        if (W.Size() > 28)
            Bitmap(W, 26, 6);
        break;
    case MetaDibBitBlt:
        if (W.Size() > 24)
            Bitmap(W, 22, 4);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- EMF

constexpr int EmfFrameAt = 24;

constexpr TSymbolName Libemf2svg("libemf2svg.so.1");
constexpr auto emf2svg = LazyFunction<Libemf2svg, "emf2svg", decltype(&::emf2svg)>;

QByteArray EmfToSvg(const TPlayableEmf& Emf, TSize Size)
{
    generatorOptions Options{};
    char NoNamespace[] = "";
    Options.nameSpace = NoNamespace;
    Options.svgDelimiter = true;
    Options.imgWidth = Size.cx;
    Options.imgHeight = Size.cy;
    char* Out = nullptr;
    size_t Length = 0;
    // The converter takes the bytes as writable but only reads them.
    QByteArray Bytes = Emf.WithDeviceDefaults();
    const int Done = emf2svg(Bytes.data(), size_t(Bytes.size()), &Out, &Length, &Options);
    const QByteArray Svg = Done && Out ? QByteArray(Out, qsizetype(Length)) : QByteArray();
    std::free(Out);
    return Svg;
}

// The EMF drawn at Size; a null image when it cannot be, also when either
// library is missing.
QImage EmfImage(const QByteArray& Data, TSize Size)
{
    const std::optional<TPlayableEmf> Emf = PlayableEmf(Data);
    if (!Emf)
        return QImage();
    QByteArray Svg;
    try {
        Svg = EmfToSvg(*Emf, Size);
    } catch (const Exception&) {
        return QImage();
    }
    QBuffer Buffer(&Svg);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "svg");
    Reader.setAutoDetectImageFormat(false);
    Reader.setScaledSize(QSize(Size.cx, Size.cy));
    // A copy: the image read keeps the painter's engine that drew it, as
    // large again as its pixels.
    return Reader.read().copy();
}

} // namespace

bool TMetafile::IsWindowsMetafile(const QByteArray& Data)
{
    return ReadWmfLayout(Data).has_value();
}

bool TMetafile::IsEnhancedMetafile(const QByteArray& Data)
{
    const TWords W(Data, 0, int(Data.size()));
    return W.U32(0) == 1 && W.U32(EmfSignatureAt) == EmfSignature;
}

bool TMetafile::Drawable() const
{
    return !FEnhanced || PlayableEmf(Data()).has_value();
}

void TMetafile::LoadFromBytes(const QByteArray& Data)
{
    const std::optional<TWmfLayout> Layout = ReadWmfLayout(Data);
    FEnhanced = !Layout && IsEnhancedMetafile(Data);
    FSize = TSize();
    if (Layout && Layout->Frame && Layout->Inch > 0) {
        FSize = TSize(Integer(std::lround(double(std::abs(Layout->Frame->Width())) * ScreenDpi / Layout->Inch)),
                      Integer(std::lround(double(std::abs(Layout->Frame->Height())) * ScreenDpi / Layout->Inch)));
    } else if (FEnhanced) {
        // The frame, in hundredths of a millimetre, at screen resolution.
        const TWords W(Data, 0, int(Data.size()));
        const auto Pixels = [&W](int From) {
            const double Span = double(qint32(W.U32(From + 8))) - double(qint32(W.U32(From)));
            return Integer(std::lround(std::abs(Span) * ScreenDpi / HundredthMmPerInch));
        };
        FSize = TSize(Pixels(EmfFrameAt), Pixels(EmfFrameAt + 4));
    } else if (Layout) {
        // The window extent the records set, in pixels.
        ForEachRecord(Data, Layout->Records, [this](quint16 Function, const TWords& W) {
            if (Function == MetaSetWindowExt && FSize.cx == 0)
                FSize = TSize(std::abs(W.Param(1)), std::abs(W.Param(0)));
        });
    }
    FDigest.clear();
    TDataGraphic::LoadFromBytes(Data);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& R)
{
    if (FEnhanced) {
        DrawEnhanced(ACanvas, R);
        return;
    }
    const std::optional<TWmfLayout> Layout = ReadWmfLayout(Data());
    if (!Layout || IsRectEmpty(R))
        return;
    // The records select their own pen, brush and font; whoever draws next
    // on the canvas finds it as it was.
    const TKeepPenAndBrush KeepPenAndBrush(ACanvas);
    TFont Font;
    Font.Assign(ACanvas->Font());
    const TPoint PenPos = ACanvas->PenPos();
    ACanvas->SaveClipping();
    ACanvas->IntersectClipRect(R);
    TWmfPlayer Player(ACanvas, R, *Layout, FSize);
    ForEachRecord(Data(), Layout->Records, [&Player](quint16 Function, const TWords& W) { Player.Play(Function, W); });
    ACanvas->RestoreClipping();
    ACanvas->SetPenPos(PenPos);
    ACanvas->Font()->Assign(&Font);
}

void TMetafile::DrawEnhanced(TCanvas* ACanvas, const TRect& R)
{
    const TSize Size(std::abs(R.Width()), std::abs(R.Height()));
    if (Size.cx == 0 || Size.cy == 0)
        return;
    const QImage Image =
        rtl_graphics::CachedPictureImage(FDigest, Data(), Size, [this](TSize At) { return EmfImage(Data(), At); });
    if (!Image.isNull())
        DrawImage(ACanvas, R, Image);
}

QImage TMetafile::ToImage() const
{
    if (FSize.cx <= 0 || FSize.cy <= 0)
        return QImage();
    TBitmap Picture(FSize.cx, FSize.cy);
    const_cast<TMetafile*>(this)->Draw(Picture.Canvas(), TRect(0, 0, FSize.cx, FSize.cy));
    return Picture.ToImage();
}
