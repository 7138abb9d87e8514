// The images pictures kept as their files' bytes are drawn from, shared by
// every picture of the same bytes and bounded in bytes; the pictures that
// decode into them when drawn (TEncodedImage).
#include "rtl/Graphics_Internal.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>

namespace {

// The images by the picture's digest and size; the most recently drawn first.
class TPictureImageCache {
public:
    QImage Image(const QByteArray& Digest, TSize Size, const std::function<QImage(TSize)>& Make)
    {
        const std::lock_guard Lock(FMutex);
        const TSize Kept = KeptSize(Size);
        const TKey Key{Digest, Kept.cx, Kept.cy};
        if (const auto Found = FIndex.find(Key); Found != FIndex.end()) {
            FEntries.splice(FEntries.begin(), FEntries, Found->second);
            return Found->second->Image;
        }
        QImage Made = Make(Kept);
        ++FConversions;
        const std::size_t Cost = EntryCost(Made);
        if (Cost <= FLimit) {
            FEntries.push_front({Key, Made, Cost});
            FIndex.emplace(Key, FEntries.begin());
            FBytes += Cost;
            Trim();
        }
        return Made;
    }

    TGraphic::TImageCacheState State()
    {
        const std::lock_guard Lock(FMutex);
        return {FBytes, FEntries.size(), FConversions};
    }

    void SetLimit(std::size_t Bytes)
    {
        const std::lock_guard Lock(FMutex);
        FLimit = Bytes;
        Trim();
    }

    void Clear()
    {
        const std::lock_guard Lock(FMutex);
        FIndex.clear();
        FEntries.clear();
        FBytes = 0;
    }

private:
    struct TKey {
        QByteArray Digest;
        Integer Width;
        Integer Height;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash {
        std::size_t operator()(const TKey& K) const
        {
            return std::size_t(qHash(K.Digest)) ^ (std::size_t(K.Width) << 20) ^ std::size_t(K.Height);
        }
    };
    struct TEntry {
        TKey Key;
        QImage Image;
        std::size_t Cost;
    };

    static constexpr std::size_t BytesPerPixel = 4;
    // What an entry and its key take beside the pixels.
    static constexpr std::size_t EntryOverhead = 256;

    // The pixels and the overhead (a picture that could not be drawn costs
    // that alone).
    static std::size_t EntryCost(const QImage& Image) { return std::size_t(Image.sizeInBytes()) + EntryOverhead; }

    // Size, or for an image larger than the bound the largest of its shape
    // that takes a quarter of it: such a picture is kept beside the others
    // instead of being made again at every paint. A side that would come to
    // less than a pixel keeps one, the other then takes the quarter.
    TSize KeptSize(TSize Size) const
    {
        const double Pixels = double(Size.cx) * double(Size.cy);
        if (Pixels * BytesPerPixel + EntryOverhead <= double(FLimit))
            return Size;
        const double MostPixels = double(FLimit / 4 / BytesPerPixel);
        const double Scale = std::sqrt(MostPixels / Pixels);
        const auto Side = [&](Integer Own, Integer Other) {
            const double Scaled = Other * Scale < 1 ? MostPixels : Own * Scale;
            return Integer(std::clamp(Scaled, 1.0, double(Own)));
        };
        return TSize(Side(Size.cx, Size.cy), Side(Size.cy, Size.cx));
    }

    void Trim()
    {
        while (FBytes > FLimit) {
            const TEntry& Last = FEntries.back();
            FBytes -= Last.Cost;
            FIndex.erase(Last.Key);
            FEntries.pop_back();
        }
    }

    std::mutex FMutex;
    std::list<TEntry> FEntries;
    std::unordered_map<TKey, std::list<TEntry>::iterator, TKeyHash> FIndex;
    std::size_t FBytes = 0;
    std::size_t FLimit = TGraphic::DefaultImageCacheLimit;
    Int64 FConversions = 0;
};

TPictureImageCache& PictureImages()
{
    static TPictureImageCache Cache;
    return Cache;
}

} // namespace

namespace rtl_graphics {

QImage CachedPictureImage(QByteArray& Digest, const QByteArray& Data, TSize Size,
                          const std::function<QImage(TSize)>& Make)
{
    if (Digest.isEmpty())
        Digest = QCryptographicHash::hash(Data, QCryptographicHash::Sha256);
    return PictureImages().Image(Digest, Size, Make);
}

void CheckPicturePixels(const char* Format, TSize Size)
{
    if (Int64(Size.cx) * Int64(Size.cy) <= TGraphic::MaxPicturePixels)
        return;
    throw EGraphicTooLarge(QStringLiteral("%1 picture of %2 x %3 pixels: more than the %4 pixels a picture may have")
                               .arg(QLatin1String(Format))
                               .arg(Size.cx)
                               .arg(Size.cy)
                               .arg(TGraphic::MaxPicturePixels),
                           Size);
}

} // namespace rtl_graphics

TGraphic::TImageCacheState TGraphic::ImageCache()
{
    return PictureImages().State();
}

void TGraphic::SetImageCacheLimit(std::size_t Bytes)
{
    PictureImages().SetLimit(Bytes);
}

void TGraphic::ClearImageCache()
{
    PictureImages().Clear();
}

// ---------------------------------------------------------------- TEncodedImage

void TEncodedImage::TakeData(const QByteArray& Data, TSize Size)
{
    FData = Data;
    FPixels = QImage();
    FSize = Size;
    FDigest.clear();
}

void TEncodedImage::TakePixels(const QImage& Pixels)
{
    FData.clear();
    FPixels = Pixels;
    FSize = TSize(Pixels.width(), Pixels.height());
    FDigest.clear();
}

void TEncodedImage::TakeFrom(const TEncodedImage& Source)
{
    FData = Source.FData;
    FPixels = Source.FPixels;
    FSize = Source.FSize;
    FDigest = Source.FDigest;
}

void TEncodedImage::Clear()
{
    TakeData(QByteArray(), TSize());
}

QImage TEncodedImage::DecodedAt(const QByteArray& Data, TSize Size) const
{
    const QImage Decoded = Decode(Data, Size);
    if (Decoded.isNull() || (Size.cx == Decoded.width() && Size.cy == Decoded.height()))
        return Decoded;
    return Decoded.scaled(Size.cx, Size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage TEncodedImage::DrawnImage() const
{
    if (HoldsPixels() || Empty())
        return FPixels;
    return rtl_graphics::CachedPictureImage(FDigest, FData, FSize, [this](TSize Size) {
        try {
            return DecodedAt(FData, Size);
        } catch (const Exception&) {
            // Checked when loaded: pixels that do not decode draw nothing.
            return QImage();
        }
    });
}

void TEncodedImage::Draw(TCanvas* ACanvas, const TRect& R)
{
    if (!ACanvas || Empty() || IsRectEmpty(R))
        return;
    DrawImage(ACanvas, R, DrawnImage());
}

QImage TEncodedImage::ToImage() const
{
    if (HoldsPixels() || Empty())
        return FPixels;
    const QImage Shared = DrawnImage();
    if (Shared.width() == FSize.cx && Shared.height() == FSize.cy)
        return Shared;
    // Kept smaller than the picture: its own pixels are wanted here.
    try {
        return DecodedAt(FData, FSize);
    } catch (const Exception&) {
        return QImage();
    }
}
