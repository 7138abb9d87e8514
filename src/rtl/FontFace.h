#pragma once
// The Qt side of a TFont, for the runtime's text drawing and measuring.
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <optional>

class QPaintDevice;

// A font description made into a Qt font for one device resolution, with its
// metrics and the widths of the short texts already measured in it. Building
// a font and shaping a text are the costly parts of measuring text, and a
// grid measures the same fonts and words over and over. Faces are made per
// thread and shared by every TFont of the same description; a face's font
// never changes. The metrics are taken at their first need: the first
// starts Qt's font database, which a control given a font but never
// measured or drawn does not need.
class TFontFace {
public:
    // Device (null: none) gives the resolution only.
    TFontFace(const QFont& Font, const QPaintDevice* Device);
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    const QFont& Font() const { return FFont; }
    const QFontMetrics& Metrics() const { return Measures().Metrics; }
    int Height() const { return Measures().Height; }
    int Ascent() const { return Measures().Ascent; }
    int Leading() const { return Measures().Leading; }
    // The resolution the metrics are for; 0 for the font's own.
    int Dpi() const { return FDpi; }
    // Metrics().horizontalAdvance(Text); short texts are remembered, unless
    // of late nearly every text was a new one.
    int Advance(const QString& Text) const;
    // Whether the face belongs to the calling thread.
    bool OfThisThread() const;

private:
    struct TMeasures {
        QFontMetrics Metrics;
        int Height;
        int Ascent;
        int Leading;
    };
    const TMeasures& Measures() const;

    QFont FFont;
    // The font at the device's resolution, which the metrics measure.
    QFont FMeasuredFont;
    int FDpi;
    mutable std::optional<TMeasures> FMeasures;
    const void* FThread;
    mutable QHash<QString, int> FAdvances;
    // Since the widths were last forgotten: texts looked for, texts found.
    mutable int FLookups = 0;
    mutable int FHits = 0;
    // Texts still to measure without looking: a run of new texts (a column
    // of distinct cells measured) pays for hashing and storing each text
    // and finds none again.
    mutable int FUnremembered = 0;
};
