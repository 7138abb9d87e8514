// Pictures: the graphic base, bitmaps, GIF pictures, icons and TPicture.
#include "rtl/Graphics_Internal.h"

#include <typeinfo>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>

#include <cstdio>
#include <limits>

namespace {

// Reads from the stream's current position to its end, so the loader sees every byte left. When
// the position is already at or past the end, the result is empty. More bytes than an Integer can
// count raise an error before anything is read, because ReadBuffer takes an Integer count.
QByteArray ReadRestOfStream(TStream* Stream)
{
    const Int64 Count = Stream->Size() - Stream->Position();
    QByteArray Data;
    if (Count > 0) {
        if (Count > Int64(std::numeric_limits<Integer>::max()))
            throw EInvalidGraphic(QStringLiteral("Picture data too large"));
        Data.resize(qsizetype(Count));
        Stream->ReadBuffer(Data.data(), Integer(Count));
    }
    return Data;
}

// An empty array writes nothing, so a graphic with no content leaves the stream as it was.
void WriteToStream(TStream* Stream, const QByteArray& Data)
{
    if (!Data.isEmpty())
        Stream->WriteBuffer(Data.constData(), Integer(Data.size()));
}

// Names the file in the message of a picture error.
[[noreturn]] void RethrowWithFileName(EInvalidGraphic& E, const String& FileName)
{
    // Appends the quoted file name to the message, then rethrows the same exception object. The
    // bare throw needs an active exception, so this may only be called from a catch block.
    // Example: "Bitmap image is not valid" becomes Bitmap image is not valid ("a.bmp").
    E.SetMessage(QStringLiteral("%1 (\"%2\")").arg(E.Message(), FileName));
    throw;
}

// Picture classes recognised by content (SniffPicture) or by file suffix
// (PictureKindForExtension). Unknown means neither test matched.
enum class TPictureKind { Unknown, Bitmap, Jpeg, Png, Gif, Icon, Metafile };

[[noreturn]] void RaiseNotValid(const char* Kind)
{
    throw EInvalidGraphic(QStringLiteral("%1 image is not valid").arg(QLatin1String(Kind)));
}

// Raises, naming Kind, when Qt's reader of Format finds no size in the
// header of Data or one past the bound: before any pixel is decoded.
void CheckHeaderPixels(const QByteArray& Data, const char* Format, const char* Kind)
{
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    // size() reads only the header. A header that cannot be parsed, or that gives a zero
    // dimension, yields an empty size and raises here, so CheckPicturePixels never sees it.
    const QSize Size = QImageReader(&Buffer, Format).size();
    if (Size.isEmpty())
        RaiseNotValid(Kind);
    rtl_graphics::CheckPicturePixels(Kind, TSize(Size.width(), Size.height()));
}

// Each test looks only at leading signature bytes. B yields -1 past the end of D, so data shorter
// than a signature falls through to Unknown without reading outside the array. The metafile tests
// run last.
TPictureKind SniffPicture(const QByteArray& D)
{
    const auto B = [&D](int I) { return I < D.size() ? uchar(D[I]) : -1; };
    if (B(0) == 'B' && B(1) == 'M')
        return TPictureKind::Bitmap;
    if (B(0) == 0xFF && B(1) == 0xD8 && B(2) == 0xFF)
        return TPictureKind::Jpeg;
    if (D.startsWith("\x89PNG\r\n\x1a\n"))
        return TPictureKind::Png;
    if (D.startsWith("GIF8"))
        return TPictureKind::Gif;
    if (B(0) == 0 && B(1) == 0 && B(2) == 1 && B(3) == 0)
        return TPictureKind::Icon;
    if (TMetafile::IsWindowsMetafile(D) || TMetafile::IsEnhancedMetafile(D))
        return TPictureKind::Metafile;
    return TPictureKind::Unknown;
}

// Only the lowercased suffix counts. "Photo.JPEG" gives Jpeg; a name with no suffix, or an
// unlisted one, gives Unknown.
TPictureKind PictureKindForExtension(const String& FileName)
{
    const QString Ext = QFileInfo(FileName).suffix().toLower();
    if (Ext == u"bmp")
        return TPictureKind::Bitmap;
    if (Ext == u"jpg" || Ext == u"jpeg" || Ext == u"jpe" || Ext == u"jfif")
        return TPictureKind::Jpeg;
    if (Ext == u"png")
        return TPictureKind::Png;
    if (Ext == u"gif")
        return TPictureKind::Gif;
    if (Ext == u"ico")
        return TPictureKind::Icon;
    if (Ext == u"wmf" || Ext == u"emf")
        return TPictureKind::Metafile;
    return TPictureKind::Unknown;
}

// Returns an empty graphic of the kind. Unknown gives nullptr, which each caller must check.
std::unique_ptr<TGraphic> MakeGraphic(TPictureKind Kind)
{
    switch (Kind) {
    case TPictureKind::Bitmap: return std::make_unique<TBitmap>();
    case TPictureKind::Jpeg: return std::make_unique<TJPEGImage>();
    case TPictureKind::Png: return std::make_unique<TPngImage>();
    case TPictureKind::Gif: return std::make_unique<TGIFImage>();
    case TPictureKind::Icon: return std::make_unique<TIcon>();
    case TPictureKind::Metafile: return std::make_unique<TMetafile>();
    default: return nullptr;
    }
}

// A new graphic of Source's class with Source's content.
std::unique_ptr<TGraphic> CloneGraphic(TGraphic* Source)
{
    // The casts run in order, and dynamic_cast also matches derived classes, so an object of a
    // class derived from a listed one is cloned as the listed class.
    std::unique_ptr<TGraphic> G;
    if (auto* B = dynamic_cast<TBitmap*>(Source)) {
        auto N = std::make_unique<TBitmap>();
        N->Assign(B);
        G = std::move(N);
    } else if (auto* J = dynamic_cast<TJPEGImage*>(Source)) {
        auto N = std::make_unique<TJPEGImage>();
        N->Assign(J);
        G = std::move(N);
    } else if (auto* P = dynamic_cast<TPngImage*>(Source)) {
        auto N = std::make_unique<TPngImage>();
        N->Assign(P);
        G = std::move(N);
    } else if (auto* F = dynamic_cast<TGIFImage*>(Source)) {
        auto N = std::make_unique<TGIFImage>();
        N->Assign(F);
        G = std::move(N);
    } else if (auto* I = dynamic_cast<TIcon*>(Source)) {
        auto N = std::make_unique<TIcon>();
        N->Assign(I);
        G = std::move(N);
    } else if (auto* D = dynamic_cast<TDataGraphic*>(Source)) {
        G = D->Clone();
    } else {
        // Any other graphic becomes a bitmap of its pixels, so only here does the clone's class
        // differ from Source's.
        auto N = std::make_unique<TBitmap>();
        N->Assign(Source);
        G = std::move(N);
    }
    return G;
}

// Pixels of the transparent colour become fully transparent.
QImage KeyOutColor(const QImage& Source, QRgb Key)
{
    QImage Img = Source.convertToFormat(QImage::Format_ARGB32);
    Key &= 0xFFFFFF;
    for (int Y = 0; Y < Img.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
        for (int X = 0; X < Img.width(); ++X)
            if ((Line[X] & 0xFFFFFF) == Key)
                Line[X] = 0;
    }
    return Img;
}

} // namespace

// Only picks and creates the class by content; the data is not loaded. Returns nullptr when the
// content is not recognised.
std::unique_ptr<TGraphic> CreateGraphicForData(const QByteArray& Data) { return MakeGraphic(SniffPicture(Data)); }

// ---------------------------------------------------------------------------
// TGraphic

void TGraphic::SetWidth(Integer) {}
// Like SetWidth, this is a no-op in the base class, so SetSize has no effect on a graphic that
// overrides neither.
void TGraphic::SetHeight(Integer) {}

// Width first, then height, through the virtual setters. TBitmap overrides SetSize itself.
void TGraphic::SetSize(Integer AWidth, Integer AHeight)
{
    SetWidth(AWidth);
    SetHeight(AHeight);
}

// Only a real change marks the graphic modified and fires OnChange.
void TGraphic::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Changed();
}

// Setting the flag goes through Changed, so OnChange fires. Clearing it changes the flag silently.
void TGraphic::SetModified(bool Value)
{
    if (Value)
        Changed();
    else
        FModified = false;
}

// Every change funnels through here. TPicture sets OnChange on the graphic it owns so that it can
// forward the change.
void TGraphic::Changed()
{
    FModified = true;
    if (OnChange)
        OnChange(this);
}

// Errors from reading the file pass through untouched; only a decoding error gets the file name.
void TGraphic::LoadFromFile(const String& FileName)
{
    const QByteArray Data = ReadFileBytes(FileName);
    try {
        LoadFromBytes(Data);
    } catch (EInvalidGraphic& E) {
        RethrowWithFileName(E, FileName);
    }
}

// SaveToBytes runs before the file is written, so an encoding error throws before the file is
// touched.
void TGraphic::SaveToFile(const String& FileName) { WriteFileAtomically(FileName, SaveToBytes()); }

void TGraphic::LoadFromStream(TStream* Stream) { LoadFromBytes(ReadRestOfStream(Stream)); }

void TGraphic::SaveToStream(TStream* Stream) { WriteToStream(Stream, SaveToBytes()); }

// Does nothing when there is no canvas, image or area, or the canvas has no painter. The image is
// stretched to R without smoothing. save and restore leave the painter's state as it was.
void TGraphic::DrawImage(TCanvas* ACanvas, const TRect& R, const QImage& Image)
{
    if (!ACanvas || Image.isNull() || IsRectEmpty(R))
        return;
    QPainter* P = ACanvas->Painter();
    if (!P)
        return;
    P->save();
    P->setRenderHint(QPainter::SmoothPixmapTransform, false);
    P->setCompositionMode(QPainter::CompositionMode_SourceOver);
    P->drawImage(ToQRect(R), Image);
    P->restore();
}

// ---------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap() = default;

// Goes through TBitmap::SetSize, so negative sizes become 0 and the new pixels are white.
TBitmap::TBitmap(Integer AWidth, Integer AHeight) { SetSize(AWidth, AHeight); }

// The canvas paints on FImage, so it is destroyed in the body, before any member is destroyed.
TBitmap::~TBitmap() { FCanvas.reset(); }

// Only pf32bit keeps alpha (premultiplied). Every other format is held as RGB32 with no alpha;
// SaveToBytes converts to the lower depths only when writing.
QImage::Format TBitmap::ImageFormat() const
{
    return FPixelFormat == pf32bit ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// Assigning itself does nothing, and nullptr empties the bitmap. From a bitmap, the format and
// transparency settings are copied too. From any other graphic, only alpha forces pf32bit, else
// the current format stays. A picture hands over its graphic, so a picture with none empties the
// bitmap.
void TBitmap::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    if (Source == nullptr) {
        SetImage(QImage());
        return;
    }
    if (auto* B = dynamic_cast<TBitmap*>(Source)) {
        FPixelFormat = B->FPixelFormat;
        FTransparentColor = B->FTransparentColor;
        FTransparentMode = B->FTransparentMode;
        TGraphic::SetTransparent(B->Transparent());
        SetImage(B->ToImage());
        return;
    }
    if (auto* G = dynamic_cast<TGraphic*>(Source)) {
        const QImage Img = G->ToImage();
        if (Img.hasAlphaChannel())
            FPixelFormat = pf32bit;
        TGraphic::SetTransparent(G->Transparent());
        SetImage(Img);
        return;
    }
    if (auto* P = dynamic_cast<TPicture*>(Source)) {
        Assign(P->Graphic());
        return;
    }
    TPersistent::Assign(Source);
}

bool TBitmap::Empty() const { return FImage.isNull(); }
// An empty bitmap keeps the one dimension already set, so SetWidth and then
// SetHeight give a picture of both.
Integer TBitmap::Width() const { return FImage.isNull() ? FEmptyWidth : FImage.width(); }
Integer TBitmap::Height() const { return FImage.isNull() ? FEmptyHeight : FImage.height(); }
// Keeps the current height. Example: on an empty 0×0 bitmap, SetWidth(10) stores 10 in FEmptyWidth
// while the image stays null; SetHeight(5) then calls SetSize(10, 5) and makes a white 10×5 image.
void TBitmap::SetWidth(Integer Value) { SetSize(Value, Height()); }
void TBitmap::SetHeight(Integer Value) { SetSize(Width(), Value); }

// Negative sizes clamp to 0. An unchanged size returns before Changed. The canvas is released
// before FImage is replaced, since it paints on FImage.
void TBitmap::SetSize(Integer AWidth, Integer AHeight)
{
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (AWidth == Width() && AHeight == Height())
        return;
    if (FCanvas)
        FCanvas->Release();
    FEmptyWidth = AWidth;
    FEmptyHeight = AHeight;
    if (AWidth == 0 || AHeight == 0) {
        FImage = QImage();
    } else {
        // The old pixels stay at the top left; new ones are white.
        QImage N(AWidth, AHeight, ImageFormat());
        N.fill(QColor(255, 255, 255));
        if (!FImage.isNull()) {
            QPainter P(&N);
            P.setCompositionMode(QPainter::CompositionMode_Source);
            P.drawImage(0, 0, FImage);
        }
        FImage = N;
    }
    Changed();
}

// Created on first use on the address of FImage, which stays the same while FImage is reassigned.
// Every method here that reads or replaces FImage first calls Release on it.
TCanvas* TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(static_cast<QPaintDevice*>(&FImage));
    return FCanvas.get();
}

// Existing pixels are converted at once, so leaving pf32bit drops their alpha.
void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    if (Value == FPixelFormat)
        return;
    FPixelFormat = Value;
    if (!FImage.isNull()) {
        if (FCanvas)
            FCanvas->Release();
        FImage = FImage.convertToFormat(ImageFormat());
    }
    Changed();
}

// In tmFixed mode, returns the stored colour. Otherwise it takes the bottom-left pixel, or
// clDefault when the bitmap is empty.
TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed)
        return FTransparentColor;
    if (FImage.isNull())
        return clDefault;
    if (FCanvas)
        FCanvas->Release();
    return QColorToColor(QColor::fromRgb(FImage.pixel(0, FImage.height() - 1)));
}

// clDefault switches to automatic mode; any other colour fixes it. Changed fires even when the
// value is the same.
void TBitmap::SetTransparentColor(TColor Value)
{
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed();
}

// Going back to tmAuto forgets the fixed colour.
void TBitmap::SetTransparentMode(TTransparentMode Value)
{
    if (Value == FTransparentMode)
        return;
    FTransparentMode = Value;
    if (Value == tmAuto)
        FTransparentColor = clDefault;
    Changed();
}

void TBitmap::LoadFromResourceName(const String& ResName)
{
    // Resources do not change while the program runs, and every grid and
    // button loads the same few: each is decoded once (the copies share it).
    static QHash<String, QImage> Decoded;
    static QMutex DecodedLock;
    {
        const QMutexLocker Lock(&DecodedLock);
        if (const auto Found = Decoded.constFind(ResName); Found != Decoded.cend()) {
            const QImage Img = *Found;
            SetImage(Img);
            return;
        }
    }
    // Tries the name as given, then with .bmp, then with .png, under the resource prefix. The
    // first path that exists is used; later ones are never tried, even if it fails to decode.
    static const char* const Suffixes[] = {"", ".bmp", ".png"};
    for (const char* Suffix : Suffixes) {
        const QString Path = QStringLiteral(":/bitmaps/") + ResName + QLatin1String(Suffix);
        if (!QFile::exists(Path))
            continue;
        // The format named and no guessing: the guess asks every image
        // plugin installed (SVG among them), loading them all at the start.
        QImageReader Reader(Path, *Suffix ? Suffix + 1 : nullptr);
        // Suffix + 1 skips the dot, so ".png" names the format "png". Only the bare name, with no
        // format, may detect one.
        Reader.setAutoDetectImageFormat(!*Suffix);
        const QImage Img = Reader.read();
        // A decoding failure is not cached, so the next call reads the resource again.
        if (Img.isNull())
            throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid (resource %1)").arg(ResName));
        {
            const QMutexLocker Lock(&DecodedLock);
            // Two threads that miss the cache at once both decode; the second insert replaces the
            // first with an equal image.
            Decoded.insert(ResName, Img);
        }
        SetImage(Img);
        return;
    }
    // Reached only when none of the three paths exists.
    throw EResNotFound(QStringLiteral("Resource %1 not found").arg(ResName));
}

// The order is signature, then the header size bound, then the full decode. The size is thus
// checked before any pixel buffer is allocated. Alpha in the file picks pf32bit, else pf24bit.
void TBitmap::LoadFromBytes(const QByteArray& Data)
{
    if (SniffPicture(Data) != TPictureKind::Bitmap)
        RaiseNotValid("Bitmap");
    CheckHeaderPixels(Data, "BMP", "Bitmap");
    QImage Img;
    if (!Img.loadFromData(Data, "BMP"))
        RaiseNotValid("Bitmap");
    FPixelFormat = Img.hasAlphaChannel() ? pf32bit : pf24bit;
    SetImage(Img);
}

// An empty bitmap gives no bytes. The pixels are converted to the depth FPixelFormat names before
// the BMP encoder writes them; pf4bit is written as 8-bit indexed.
QByteArray TBitmap::SaveToBytes()
{
    QImage Img = ToImage();
    if (Img.isNull())
        return QByteArray();
    switch (FPixelFormat) {
    case pf1bit: Img = Img.convertToFormat(QImage::Format_Mono); break;
    case pf4bit:
    case pf8bit: Img = Img.convertToFormat(QImage::Format_Indexed8); break;
    case pf32bit: Img = Img.convertToFormat(QImage::Format_ARGB32); break;
    default: Img = Img.convertToFormat(QImage::Format_RGB32); break;
    }
    QByteArray Out;
    QBuffer Buf(&Out);
    Buf.open(QIODevice::WriteOnly);
    if (!Img.save(&Buf, "BMP"))
        throw EInvalidGraphicOperation(QStringLiteral("Cannot write the bitmap"));
    return Out;
}

// Encodes into memory first, so an encoding failure throws before the file is touched.
void SaveImageToFile(const QImage& Image, const String& FileName, const char* Format)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!Image.save(&Buffer, Format))
        throw EInvalidGraphicOperation(QStringLiteral("Cannot encode the picture of \"%1\"").arg(FileName));
    WriteFileAtomically(FileName, Bytes);
}

// Failures are printed to stderr instead of thrown, so the caller never learns that the screenshot
// was not saved.
void SaveScreenshot(const QImage& Image, const String& FileName)
{
    try {
        SaveImageToFile(Image, FileName, "PNG");
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
    }
}

// Draws with the transparent colour keyed out when Transparent is set.
void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) { DrawImage(ACanvas, R, MaskedImage()); }

// A colour that ColorToQColor maps to an invalid QColor leaves the pixels unmasked.
QImage TBitmap::MaskedImage() const
{
    const QImage Img = ToImage();
    if (Img.isNull() || !Transparent())
        return Img;
    const QColor Key = ColorToQColor(TransparentColor());
    return Key.isValid() ? KeyOutColor(Img, Key.rgb()) : Img;
}

// Const, yet it still releases the canvas like every other access to FImage. The returned QImage
// shares FImage's pixels until one of them is written.
QImage TBitmap::ToImage() const
{
    if (FCanvas)
        FCanvas->Release();
    return FImage;
}

// Writes through this reference bypass Changed, so OnChange does not fire for them.
QImage& TBitmap::Image()
{
    if (FCanvas)
        FCanvas->Release();
    return FImage;
}

// Pixels are converted to the current format. Clearing FEmptyWidth and FEmptyHeight makes Width
// and Height come from the image; a null Value leaves a 0×0 bitmap.
void TBitmap::SetImage(const QImage& Value)
{
    if (FCanvas)
        FCanvas->Release();
    FImage = Value.isNull() ? QImage() : Value.convertToFormat(ImageFormat());
    FEmptyWidth = FEmptyHeight = 0;
    Changed();
}

// ---------------------------------------------------------------------------
// TGIFImage

// ---------------------------------------------------------------------------
// TDataGraphic, TMetafile, TWICImage

void TDataGraphic::Assign(TPersistent* Source)
{
    // Bytes are copied only between objects of exactly the same dynamic class; a subclass or any
    // other graphic goes to TGraphic::Assign. The copy goes through this object's virtual
    // LoadFromBytes, so an override such as TPngImage's checks the bytes again.
    auto* D = dynamic_cast<TDataGraphic*>(Source);
    if (!D || typeid(*D) != typeid(*this)) {
        TGraphic::Assign(Source);
        return;
    }
    LoadFromBytes(D->FData);
}

// Stores the bytes without checking them.
void TDataGraphic::LoadFromBytes(const QByteArray& Data)
{
    FData = Data;
    Changed();
}

// ---------------------------------------------------------------------------

void TGIFImage::Assign(TPersistent* Source)
{
    // Unlike TPngImage, a GIF takes only another GIF; any other graphic goes to
    // TPersistent::Assign without its pixels being converted.
    if (Source == this)
        return;
    if (Source == nullptr) {
        Clear();
        Changed();
        return;
    }
    auto* G = dynamic_cast<TGIFImage*>(Source);
    if (!G) {
        TPersistent::Assign(Source);
        return;
    }
    TakeFrom(*G);
    TGraphic::SetTransparent(G->Transparent());
    Changed();
}

namespace {

// The first frame as Qt reads it, once the header is within the bound.
QImage ReadGif(const QByteArray& Data)
{
    // The header size bound is checked before the decode, and only the first frame is kept.
    QImage Img;
    if (SniffPicture(Data) != TPictureKind::Gif)
        RaiseNotValid("GIF");
    CheckHeaderPixels(Data, "GIF", "GIF");
    if (!Img.loadFromData(Data, "GIF"))
        RaiseNotValid("GIF");
    return Img;
}

} // namespace

// Keeps the file's bytes together with the size of the first frame. Transparent follows that
// frame's alpha.
void TGIFImage::LoadFromBytes(const QByteArray& Data)
{
    const QImage Img = ReadGif(Data);
    TakeData(Data, TSize(Img.width(), Img.height()));
    TGraphic::SetTransparent(Img.hasAlphaChannel());
    Changed();
}

// At its own size: the caller scales it.
QImage TGIFImage::Decode(const QByteArray& Data, TSize) const
{
    // Decodes the bytes again on each call and ignores the size argument.
    return ReadGif(Data).convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------------------
// TIcon

TIcon::TIcon() { TGraphic::SetTransparent(true); }

// Only an icon is copied; the copy shares the pixels until either one is written.
void TIcon::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    if (Source == nullptr) {
        FImage = QImage();
        Changed();
        return;
    }
    auto* I = dynamic_cast<TIcon*>(Source);
    if (!I) {
        TPersistent::Assign(Source);
        return;
    }
    FImage = I->FImage;
    Changed();
}

// The icon directory: a count and one 16-byte entry per image, each
// pointing at data inside the file.
namespace {
// Bytes are read little-endian. U16 indexes D without checks, so each call comes after a size
// test. Example: a count of 2 needs 6 + 2 × 16 = 38 bytes. Each entry's size and offset are at +8
// and +12, and their sum is taken in 64 bits so that a large offset cannot wrap round below
// D.size().
bool IconDirectoryValid(const QByteArray& D)
{
    const auto U16 = [&D](qsizetype I) { return uint(uchar(D[I])) | uint(uchar(D[I + 1])) << 8; };
    const auto U32 = [&](qsizetype I) { return quint64(U16(I)) | quint64(U16(I + 2)) << 16; };
    if (D.size() < 6)
        return false;
    const uint Count = U16(4);
    if (Count == 0 || 6 + quint64(Count) * 16 > quint64(D.size()))
        return false;
    for (uint I = 0; I < Count; ++I) {
        const qsizetype E = 6 + qsizetype(I) * 16;
        const quint64 Size = U32(E + 8);
        const quint64 Offset = U32(E + 12);
        if (Size == 0 || Offset + Size > quint64(D.size()))
            return false;
    }
    return true;
}
} // namespace

// The directory is checked before Qt's reader touches the data. Of all images, the one with the
// largest area wins; on a tie the earlier is kept. imageCount can be 0 or negative, so at least
// one read is made. A failed jump ends the search with what was found so far.
void TIcon::LoadFromBytes(const QByteArray& Data)
{
    if (SniffPicture(Data) != TPictureKind::Icon || !IconDirectoryValid(Data))
        throw EInvalidGraphic(QStringLiteral("Icon image is not valid"));
    QBuffer Buf;
    Buf.setData(Data);
    Buf.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buf, "ICO");
    QImage Best;
    const int Count = std::max(1, Reader.imageCount());
    for (int I = 0; I < Count; ++I) {
        if (I > 0 && !Reader.jumpToImage(I))
            break;
        QImage Img = Reader.read();
        if (!Img.isNull() && qint64(Img.width()) * Img.height() > qint64(Best.width()) * Best.height())
            Best = Img;
    }
    if (Best.isNull())
        throw EInvalidGraphic(QStringLiteral("Icon image is not valid"));
    FImage = Best.convertToFormat(QImage::Format_ARGB32);
    Changed();
}

// An empty icon gives no bytes. Qt's ICO writer writes the single image FImage.
QByteArray TIcon::SaveToBytes()
{
    if (FImage.isNull())
        return QByteArray();
    QByteArray Out;
    QBuffer Buf(&Out);
    Buf.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buf, "ICO");
    if (!Writer.write(FImage))
        throw EInvalidGraphicOperation(QStringLiteral("Cannot write the icon: %1").arg(Writer.errorString()));
    return Out;
}

// Drawn without keying, since the icon carries its own alpha.
void TIcon::Draw(TCanvas* ACanvas, const TRect& R) { DrawImage(ACanvas, R, FImage); }

// ---------------------------------------------------------------------------
// TPicture

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// Unlike TGraphic::Changed, there is no modified flag to set, only the event.
void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Replacing FGraphic destroys the old graphic. The new one's OnChange is set to forward to this
// picture, which owns it. Changed fires even when Value is null.
void TPicture::TakeGraphic(std::unique_ptr<TGraphic> Value)
{
    FGraphic = std::move(Value);
    if (FGraphic)
        FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

// A picture's graphic, or a graphic given directly, is cloned, never shared. nullptr leaves the
// picture empty.
void TPicture::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    if (Source == nullptr) {
        TakeGraphic(nullptr);
        return;
    }
    if (auto* P = dynamic_cast<TPicture*>(Source)) {
        SetGraphic(P->Graphic());
        return;
    }
    if (auto* G = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(G);
        return;
    }
    TPersistent::Assign(Source);
}

// The picture never takes ownership of Value; it keeps its own clone.
void TPicture::SetGraphic(TGraphic* Value)
{
    if (Value == FGraphic.get())
        return;
    TakeGraphic(Value ? CloneGraphic(Value) : nullptr);
}

// A graphic of another class is converted into a bitmap of its pixels and replaces the old
// graphic. The returned pointer is owned by the picture and dies with the next replacement.
TBitmap* TPicture::Bitmap()
{
    if (auto* B = dynamic_cast<TBitmap*>(FGraphic.get()))
        return B;
    auto B = std::make_unique<TBitmap>();
    if (FGraphic)
        B->Assign(FGraphic.get());
    TBitmap* Result = B.get();
    TakeGraphic(std::move(B));
    return Result;
}

void TPicture::SetBitmap(TBitmap* Value) { SetGraphic(Value); }

// Unlike Bitmap, the current graphic is thrown away without conversion, so the picture becomes an
// empty icon.
TIcon* TPicture::Icon()
{
    if (auto* I = dynamic_cast<TIcon*>(FGraphic.get()))
        return I;
    auto I = std::make_unique<TIcon>();
    TIcon* Result = I.get();
    TakeGraphic(std::move(I));
    return Result;
}

void TPicture::SetIcon(TIcon* Value) { SetGraphic(Value); }

Integer TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
Integer TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

// The content decides first; the suffix counts only when the bytes are not recognised. Example:
// "x.wmf" holding PNG bytes loads as PNG, while unrecognised bytes named ".bmp" go to TBitmap,
// whose LoadFromBytes raises. The graphic is replaced only after a successful load, so a failure
// keeps the old one.
void TPicture::LoadFromFile(const String& FileName)
{
    const QByteArray Data = ReadFileBytes(FileName);
    TPictureKind Kind = SniffPicture(Data);
    if (Kind == TPictureKind::Unknown)
        Kind = PictureKindForExtension(FileName);
    if (Kind == TPictureKind::Unknown)
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(QFileInfo(FileName).suffix()));
    // A metafile by its name only: its bytes are no metafile.
    if (Kind == TPictureKind::Metafile && SniffPicture(Data) != TPictureKind::Metafile)
        throw EInvalidGraphic(QStringLiteral("Invalid metafile (\"%1\")").arg(FileName));
    std::unique_ptr<TGraphic> G = MakeGraphic(Kind);
    try {
        G->LoadFromBytes(Data);
    } catch (EInvalidGraphic& E) {
        RethrowWithFileName(E, FileName);
    }
    TakeGraphic(std::move(G));
}

// A picture with no graphic writes no file.
void TPicture::SaveToFile(const String& FileName)
{
    if (FGraphic)
        FGraphic->SaveToFile(FileName);
}

// Only the content decides here; there is no file name to fall back on or to put in an error.
void TPicture::LoadFromBytes(const QByteArray& Data)
{
    std::unique_ptr<TGraphic> G = CreateGraphicForData(Data);
    if (!G)
        throw EInvalidGraphic(QStringLiteral("Unknown picture format"));
    G->LoadFromBytes(Data);
    TakeGraphic(std::move(G));
}

void TPicture::LoadFromStream(TStream* Stream) { LoadFromBytes(ReadRestOfStream(Stream)); }

void TPicture::SaveToStream(TStream* Stream) { WriteToStream(Stream, SaveToBytes()); }

QByteArray TPicture::SaveToBytes() { return FGraphic ? FGraphic->SaveToBytes() : QByteArray(); }

// Lightens as it greys: the brightness 0..255 maps to 128..255, so black becomes 128 and white
// stays 255 (128 + 255 / 2). Alpha is kept.
QImage GrayedImage(const QImage& Source)
{
    QImage Img = Source.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Img.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
        for (int X = 0; X < Img.width(); ++X) {
            const QRgb P = Line[X];
            const int Gray = 128 + qGray(P) / 2;
            Line[X] = qRgba(Gray, Gray, Gray, qAlpha(P));
        }
    }
    return Img;
}
