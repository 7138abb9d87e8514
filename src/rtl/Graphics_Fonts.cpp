// Font faces: the Qt fonts of the runtime's font descriptions, kept per
// thread so that measuring and drawing text builds no font and shapes a
// short text once.
#include "rtl/FontFace.h"
#include "rtl/Graphics.h"

#include <QPaintDevice>

#include <memory>

namespace {

// What a face is made from: the description's parts that reach the Qt font,
// and the resolution.
struct TFaceKey {
    QString Name;
    Integer Height;
    int Style;
    int Pitch;
    Integer PixelsPerInch;
    bool Antialiased;
    int Dpi;
    bool operator==(const TFaceKey&) const = default;
};

size_t qHash(const TFaceKey& K, size_t Seed)
{
    return qHashMulti(Seed, K.Name, K.Height, K.Style, K.Pitch, K.PixelsPerInch, K.Antialiased, K.Dpi);
}

int StyleBits(TFontStyles Style)
{
    int Bits = 0;
    for (TFontStyle S : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (Style.Contains(S))
            Bits |= 1 << S;
    return Bits;
}

// Bounds, so that a program that meets many fonts or texts does not grow.
constexpr qsizetype MaxFaces = 64;
constexpr qsizetype MaxAdvances = 2048;
constexpr qsizetype MaxRememberedLength = 64;
// Remembering pays while at least one text in this many is found again;
// below that the face measures this many tables' worth of texts unremembered
// before it tries again.
constexpr int UsefulHitShare = 8;
constexpr int UnrememberedRuns = 8;

thread_local QHash<TFaceKey, std::shared_ptr<const TFontFace>> Faces;

// Whether a kept face still stands for its font here and now.
bool Current(const std::shared_ptr<const TFontFace>& Face)
{
    const bool Antialiased = !(Face->Font().styleStrategy() & QFont::NoAntialias);
    return Face->OfThisThread() && Antialiased == CanvasTextAntialiasing();
}

} // namespace

TFontFace::TFontFace(const QFont& Font, const QPaintDevice* Device)
    : FFont(Font), FMeasuredFont(Device ? QFont(Font, Device) : Font), FDpi(Device ? Device->logicalDpiY() : 0),
      FThread(&Faces)
{
}

const TFontFace::TMeasures& TFontFace::Measures() const
{
    if (!FMeasures) {
        const QFontMetrics Metrics(FMeasuredFont);
        FMeasures.emplace(TMeasures{Metrics, Metrics.height(), Metrics.ascent(), Metrics.leading()});
    }
    return *FMeasures;
}

int TFontFace::Advance(const QString& Text) const
{
    const QFontMetrics& Metrics = Measures().Metrics;
    if (Text.size() > MaxRememberedLength)
        return Metrics.horizontalAdvance(Text);
    if (FUnremembered > 0) {
        --FUnremembered;
        return Metrics.horizontalAdvance(Text);
    }
    ++FLookups;
    const auto Known = FAdvances.constFind(Text);
    if (Known != FAdvances.cend()) {
        ++FHits;
        return *Known;
    }
    if (FAdvances.size() >= MaxAdvances) {
        if (FHits < FLookups / UsefulHitShare)
            FUnremembered = int(MaxAdvances) * UnrememberedRuns;
        FAdvances.clear();
        FLookups = 0;
        FHits = 0;
    }
    const int Width = Metrics.horizontalAdvance(Text);
    FAdvances.insert(Text, Width);
    return Width;
}

bool TFontFace::OfThisThread() const { return FThread == &Faces; }

QFont TFont::ToQFont() const
{
    if (FFace && Current(FFace))
        return FFace->Font();
    return Face(nullptr).Font();
}

const TFontFace& TFont::Face(const QPaintDevice* Device) const
{
    const int Dpi = Device ? Device->logicalDpiY() : 0;
    if (FFace && FFace->Dpi() == Dpi && Current(FFace))
        return *FFace;
    const TFaceKey Key{FName, FHeight, StyleBits(FStyle), int(FPitch), FPixelsPerInch, CanvasTextAntialiasing(), Dpi};
    auto Found = Faces.constFind(Key);
    if (Found == Faces.cend()) {
        if (Faces.size() >= MaxFaces)
            Faces.clear();
        Found = Faces.insert(Key, std::make_shared<const TFontFace>(BuildQFont(), Device));
    }
    FFace = *Found;
    return *FFace;
}
