// Pictures of mini-HTML text: the picture with its GIF frames, the
// container of named pictures and the cache of URL pictures.
#include "grid/base/PictureContainer.h"

#include "rtl/Windows.h"

#include <QFile>

#include <algorithm>

namespace {

// The frame parts of a GIF: a graphic control extension (0x21 0xF9 0x04,
// packed byte, delay word, transparent index, terminator) directly followed
// by an image descriptor (0x2C, left, top, width, height).
constexpr Integer GifDescriptorOffset = 8;
// The descriptor is its 0x2C byte plus four 16-bit words, 1 + 4 × 2 = 9 bytes. The extension
// before it is 3 + 1 + 2 + 1 + 1 = 8 bytes, which gives the offset of 8.
constexpr Integer GifDescriptorSize = 9;
// A GIF header is six signature bytes followed by the logical screen width and height words at
// offsets 6 and 8, so both words are present only from 10 bytes on.
constexpr Integer GifScreenEnd = 10;

// Data that gives no picture to draw; the size its header gives, 0 x 0
// where none does.
class EUndrawablePicture : public Exception {
public:
    // Carries the header's size so LoadFromFile can record it in the refusal beside the message.
    EUndrawablePicture(const char* Message, TSize Size) : Exception(QString::fromLatin1(Message)), FSize(Size) {}
    TSize Size() const { return FSize; }

private:
    TSize FSize;
};

// Each undrawable-data failure in LoadPicture goes through here, giving one exception type that
// LoadFromFile tells apart from other Exceptions.
[[noreturn]] void PictureLoadError(const char* Message, TSize Size = TSize())
{
    throw EUndrawablePicture(Message, Size);
}

} // namespace

THTMLPicture::THTMLPicture() = default;

THTMLPicture::~THTMLPicture() = default;

// ---------------------------------------------------------------- the data and its decoding

Integer THTMLPicture::DataWord(Integer Offset) const
{
    // Fields the data does not reach read as 0.
    if (Offset < 0 || Offset + 1 >= FDatastream.size())
        return 0;
    // Little-endian, as GIF stores words: bytes 0x10 0x02 give 0x0210 = 528.
    return Byte(FDatastream[Offset]) | (Byte(FDatastream[Offset + 1]) << 8);
}

bool THTMLPicture::GetIsGIF() const
{
    // "GIF8" plus at least one more byte.
    return FDatastream.size() >= 5 && FDatastream.startsWith("GIF8");
}

std::vector<THTMLPicture::TFrameInfo> THTMLPicture::ScanFrames() const
{
    // Every byte offset P is tried, not only block boundaries; with 30 bytes of data P runs 0 to
    // 13, since P + 8 + 9 must stay within 30. The delay word follows 0x21 0xF9 0x04 and the
    // packed byte, at P + 4.
    std::vector<TFrameInfo> Frames;
    const auto* D = reinterpret_cast<const Byte*>(FDatastream.constData());
    const Integer Size = Integer(FDatastream.size());
    // A frame counts only when its image descriptor ends inside the data.
    for (Integer P = 0; P + GifDescriptorOffset + GifDescriptorSize <= Size; ++P)
        if (D[P] == 0x21 && D[P + 1] == 0xF9 && D[P + 2] == 0x04 && D[P + GifDescriptorOffset] == 0x2C)
            Frames.push_back({P, DataWord(P + 4)});
    return Frames;
}

Integer THTMLPicture::GetFrameCount()
{
    // Scanned once and cached until ResetAnimation puts -1 back.
    if (FFrameCount < 0 && GetIsGIF())
        FFrameCount = Integer(ScanFrames().size());
    // Non-GIF data reports -1 whatever is cached.
    return GetIsGIF() ? FFrameCount : -1;
}

Integer THTMLPicture::GetFrameTime(Integer i) const
{
    if (!GetIsGIF())
        return -1;
    // Rescans the whole data on each call; i counts from 1, so i = 1 reads Frames[0].
    const std::vector<TFrameInfo> Frames = ScanFrames();
    return i >= 1 && i <= Integer(Frames.size()) ? Frames[std::size_t(i - 1)].Delay : -1;
}

void THTMLPicture::LoadPicture()
{
    FFrameXPos = FFrameYPos = FFrameXSize = FFrameYSize = 0;
    FAnimMaxX = FAnimMaxY = 0;
    // Data is a copy that may be cut; the offsets below are still read from FDatastream, whose
    // positions the cut does not move.
    QByteArray Data = FDatastream;
    const std::vector<TFrameInfo> Frames = GetIsGIF() ? ScanFrames() : std::vector<TFrameInfo>();
    if (!Frames.empty()) {
        if (FDatastream.size() >= GifScreenEnd) {
            FAnimMaxX = Word(DataWord(6));
            FAnimMaxY = Word(DataWord(8));
        }
        // The wanted frame becomes the first image of a GIF of its own.
        FFrame = std::clamp(FFrame, 1, Integer(Frames.size()));
        // FFrame has just been written back clamped, so an out-of-range frame set earlier becomes
        // 1 or the last frame.
        const Integer From = Frames.front().Start;
        const Integer To = Frames[std::size_t(FFrame - 1)].Start;
        // Removing the span from the first frame's extension up to the wanted one puts the wanted
        // frame where the first was: frames at 800 and 1500 with FFrame 2 remove 700 bytes at 800;
        // frame 1 removes nothing.
        Data.remove(From, To - From);
        const Integer Descriptor = To + GifDescriptorOffset;
        // Left, top, width and height follow the descriptor's 0x2C byte at offsets 1, 3, 5 and 7.
        FFrameXPos = Word(DataWord(Descriptor + 1));
        FFrameYPos = Word(DataWord(Descriptor + 3));
        FFrameXSize = Word(DataWord(Descriptor + 5));
        FFrameYSize = Word(DataWord(Descriptor + 7));
    }
    // Dropped before decoding so a failure below leaves no stale picture of another frame or file.
    gpPicture.reset();
    std::unique_ptr<TGraphic> Decoded = CreateGraphicForData(Data);
    if (!Decoded)
        PictureLoadError("Could not load image. Invalid format");
    try {
        Decoded->LoadFromBytes(Data);
    } catch (const EGraphicTooLarge&) {
        // Rethrown unchanged so LoadFromFile can record it as a size refusal; other decoder errors
        // become the single invalid-format error.
        throw;  // its message names the picture's size and the bound
    } catch (const Exception&) {
        PictureLoadError("Could not load image. Invalid format");
    }
    if (Decoded->Empty())
        PictureLoadError("Could not load image");
    // An EMF that cannot be drawn would show nothing in its place.
    if (const auto* Metafile = dynamic_cast<const TMetafile*>(Decoded.get()); Metafile && !Metafile->Drawable())
        PictureLoadError("Could not load image. Invalid format", TSize(Metafile->Width(), Metafile->Height()));
    gpPicture = std::move(Decoded);
}

void THTMLPicture::ResetAnimation()
{
    // -1 makes GetFrameCount rescan; with FNextCount and FTimerCount at -1 the first Step only
    // counts and the second moves to frame 2.
    FFrameCount = -1;
    FNextCount = -1;
    FTimerCount = -1;
    FFrame = 1;
}

void THTMLPicture::LoadData(const QByteArray& Data)
{
    // The refusal and animation are reset and FIsEmpty cleared before decoding, and Changed fires
    // only after LoadPicture returns without throwing.
    FRefusal = TRefusal();
    FDatastream = Data;
    ResetAnimation();
    FIsEmpty = false;
    LoadPicture();
    Changed();
}

void THTMLPicture::LoadFromBytes(const QByteArray& Data)
{
    LoadData(Data);
}

void THTMLPicture::LoadFromStream(TStream* Stream)
{
    if (!Stream)
        return;
    // The bytes left from the current position, 0 if it is past the end; the array is then shrunk
    // to what Read actually returned.
    QByteArray Data(qsizetype(std::max<Int64>(Stream->Size() - Stream->Position(), 0)), Qt::Uninitialized);
    Data.resize(Stream->Read(Data.data(), Integer(Data.size())));
    LoadData(Data);
}

void THTMLPicture::ClearData()
{
    // Leaves FRefusal alone; LoadFromFile sets it after calling this.
    FDatastream.clear();
    gpPicture.reset();
    FIsEmpty = true;
}

void THTMLPicture::LoadFromFile(const String& FileName)
{
    // Cleared first so a success or an unrecognised failure leaves no refusal from a previous
    // file.
    FRefusal = TRefusal();
    try {
        QFile File(FileName);
        if (!File.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Could not open image file"));
        LoadData(File.readAll());
    } catch (const EGraphicTooLarge& E) {
        ClearData();
        // Named as a picture cell's load names it.
        FRefusal = {QStringLiteral("%1 (\"%2\")").arg(E.Message(), FileName), E.Size(), true};
    } catch (const EUndrawablePicture& E) {
        ClearData();
        // Only the size refusal above is marked unreported, so TakeRefusalReport returns true once
        // for it and never for this one.
        FRefusal = {QStringLiteral("%1 (\"%2\")").arg(E.Message(), FileName), E.Size(), false};
    } catch (const Exception&) {
        // A file that cannot be opened lands here too: empty, nothing recorded.
        ClearData();
    }
}

void THTMLPicture::LoadFromResourceName(const String& ResName)
{
    const String Path = FindExistingPath(QStringLiteral(":/rcdata/") + ResName);
    // An absent resource leaves the picture as it was.
    if (QFile::exists(Path))
        LoadFromFile(Path);
}

void THTMLPicture::LoadFromResourceID(Integer ResID)
{
    // The number is used as it stands, and absence throws instead of doing nothing.
    const String Path = QStringLiteral(":/rcdata/") + IntToStr(ResID);
    if (!QFile::exists(Path))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(ResID));
    LoadFromFile(Path);
}

void THTMLPicture::LoadFromURL(const String& url)
{
    const String Upper = url.toUpper();
    if (Upper.startsWith(QLatin1String("RES://"))) {
        FID = url;
        LoadFromResourceName(url.mid(6));
    } else if (Upper.startsWith(QLatin1String("FILE://"))) {
        FID = url;
        // Mini-HTML hands sources over upper-cased.
        LoadFromFile(FindExistingPath(url.mid(7)));
    } else if (!FThreadBusy || !FAsynch) {
        // No download is made; the cache finds the picture under its URL.
        FURL = url;
        FID = url;
        // While asynch is on, the first such URL sets FThreadBusy and later ones are ignored; with
        // asynch off every URL is recorded.
        FThreadBusy = FAsynch;
    }
}

void THTMLPicture::Assign(TPersistent* Source)
{
    // Everything is cleared first, so a source of another type leaves an empty picture with no
    // data.
    FRefusal = TRefusal();
    FIsEmpty = true;
    gpPicture.reset();
    ResetAnimation();
    const auto* S = dynamic_cast<const THTMLPicture*>(Source);
    if (!S) {
        FDatastream.clear();
        return;
    }
    LoadData(S->FDatastream);
}

// ---------------------------------------------------------------- size and drawing

Integer THTMLPicture::GetWidth() const
{
    return gpPicture ? gpPicture->Width() : 0;
}

Integer THTMLPicture::GetHeight() const
{
    return gpPicture ? gpPicture->Height() : 0;
}

Integer THTMLPicture::GetMaxWidth() const
{
    // FAnimMaxX stays 0 for non-GIF data and for GIFs too short for the screen words, so the
    // decoded size is used.
    return FAnimMaxX ? FAnimMaxX : GetWidth();
}

Integer THTMLPicture::GetMaxHeight() const
{
    return FAnimMaxY ? FAnimMaxY : GetHeight();
}

QImage THTMLPicture::ToImage() const
{
    return gpPicture ? gpPicture->ToImage() : QImage();
}

void THTMLPicture::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (FIsEmpty || !gpPicture)
        return;
    if (FStretched) {
        gpPicture->Draw(ACanvas, Rect);
        return;
    }
    // Sizes are taken at 96 dots per inch: a 100-pixel-wide picture draws 150 wide on a 144 DPI
    // canvas; only Rect's top-left is used.
    const Integer W = MulDiv(GetWidth(), GetDeviceCaps(ACanvas, LOGPIXELSX), 96);
    const Integer H = MulDiv(GetHeight(), GetDeviceCaps(ACanvas, LOGPIXELSY), 96);
    gpPicture->Draw(ACanvas, Bounds(Rect.Left, Rect.Top, W, H));
}

// ---------------------------------------------------------------- animation

void THTMLPicture::SetFrame(Integer Value)
{
    // Stored unclamped; LoadPicture clamps it only for a GIF with frames, and empty data neither
    // decodes nor fires OnFrameChange.
    FFrame = Value;
    if (FDatastream.isEmpty())
        return;
    LoadPicture();
    if (OnFrameChange)
        OnFrameChange(this);
}

void THTMLPicture::FrameNext()
{
    // Wraps from the last frame to 1.
    SetFrame(FFrame >= GetFrameCount() ? 1 : FFrame + 1);
}

void THTMLPicture::FramePrev()
{
    // Wraps from frame 1 to the last.
    SetFrame(FFrame <= 1 ? GetFrameCount() : FFrame - 1);
}

bool THTMLPicture::Step()
{
    if (GetFrameCount() < 2 || FIsEmpty)
        return false;
    bool Changed = false;
    // Ticks times 10 are compared with hundredths: after a move at timer count 0 to a frame of
    // delay 50, FNextCount is 49, and the next move comes at count 5, when 50 ≥ 49.
    if (FTimerCount * 10 >= FNextCount) {
        FrameNext();
        FNextCount += GetFrameTime(FFrame);
        Changed = true;
    }
    ++FTimerCount;
    return Changed;
}

// ---------------------------------------------------------------- THTMLPictureCache

THTMLPictureCache::~THTMLPictureCache()
{
    ClearPictures();
}

THTMLPicture* THTMLPictureCache::AddPicture()
{
    // The cache owns the new picture; ClearPictures and the destructor delete it.
    auto* Picture = new THTMLPicture();
    Add(Picture);
    return Picture;
}

THTMLPicture* THTMLPictureCache::GetPicture(Integer Index) const
{
    // Items are taken to be THTMLPicture, as AddPicture adds them.
    return static_cast<THTMLPicture*>(Items(Index));
}

void THTMLPictureCache::SetPicture(Integer Index, THTMLPicture* Value)
{
    SetItems(Index, Value);
}

THTMLPicture* THTMLPictureCache::FindPicture(const String& ID) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (GetPicture(I)->ID() == ID)
            return GetPicture(I);
    return nullptr;
}

void THTMLPictureCache::ClearPictures()
{
    for (Integer I = 0; I < Count(); ++I)
        delete GetPicture(I);
    // Clear comes after the deletes so the list holds no pointers to freed pictures.
    Clear();
}

bool THTMLPictureCache::Animate()
{
    bool Changed = false;
    // Step comes before ||, so every picture steps even after one has changed.
    for (Integer I = 0; I < Count(); ++I)
        Changed = GetPicture(I)->Step() || Changed;
    return Changed;
}

// ---------------------------------------------------------------- container

TPictureItem::TPictureItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FPicture(std::make_unique<THTMLPicture>())
{
}

TPictureItem::~TPictureItem() = default;

void TPictureItem::Assign(TPersistent* Source)
{
    const auto* S = dynamic_cast<const TPictureItem*>(Source);
    if (!S) {
        TCollectionItem::Assign(Source);
        return;
    }
    FName = S->FName;
    FTag = S->FTag;
    // The picture is copied by decoding the source's bytes again, so each item owns its own data
    // and frame.
    FPicture->Assign(S->FPicture.get());
}

TPictureCollection::TPictureCollection(TPictureContainer* AOwner)
    : TCollection(CollectionItemClass<TPictureItem>(), AOwner), FOwner(AOwner)
{
}

bool TPictureCollection::Animate()
{
    bool Changed = false;
    // Step comes before || here too, so no picture misses a tick.
    for (int I = 0; I < Count(); ++I)
        Changed = GetItem(I)->Picture()->Step() || Changed;
    return Changed;
}

TPictureContainer::TPictureContainer(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TPictureCollection>(this))
{
}

TPictureContainer::~TPictureContainer() = default;

void TPictureContainer::SetItems(TPictureCollection* Value)
{
    FItems->Assign(Value);
}

THTMLPicture* TPictureContainer::FindPicture(const String& Name) const
{
    // Both sides are upper-cased, so "Logo" finds an item named "LOGO".
    const String Wanted = Name.toUpper();
    for (int I = 0; I < FItems->Count(); ++I)
        if (FItems->GetItem(I)->Name().toUpper() == Wanted)
            return FItems->GetItem(I)->Picture();
    return nullptr;
}
