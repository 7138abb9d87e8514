#pragma once
// Pictures of many pixels in small files, made by the tests of the picture
// decoders' bounds: PNGs of two palette colours whose rows repeat and
// JPEGs of one colour, so that a picture of 20,000 x 20,000 pixels deflates
// to a few hundred KB; and small PNGs of any layout for the fuzz seeds.
#include <QByteArray>
#include <QRgb>
#include <QtEndian>

#include <zlib.h>

#include <functional>
#include <iterator>
#include <utility>

namespace picturefiles {

namespace detail {

inline void AppendChunk(QByteArray& Png, const char* Type, const QByteArray& Data)
{
    QByteArray Chunk(Type, 4);
    Chunk += Data;
    char Length[4];
    qToBigEndian(quint32(Data.size()), Length);
    char Crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(Chunk.constData()), uInt(Chunk.size()))), Crc);
    Png.append(Length, 4).append(Chunk).append(Crc, 4);
}

// One line of the pixels X0, X0 + Step ... below Width, one bit each, after
// its filter byte (none).
inline QByteArray PackedLine(quint32 Width, quint32 X0, quint32 Step, const std::function<bool(quint32)>& IsSecond)
{
    QByteArray Line(1, '\0');
    quint32 Bits = 0;
    for (quint32 X = X0; X < Width; X += Step, ++Bits) {
        if (Bits % 8 == 0)
            Line += '\0';
        if (IsSecond(X))
            Line[Line.size() - 1] = char(Line.back() | (0x80 >> (Bits % 8)));
    }
    return Line;
}

} // namespace detail

// A PNG of Width x Height pixels of Depth bits a sample in ColourType (with
// Palette's colours when it is not empty), Adam7-interlaced when asked:
// Line(Y, X0, StepX) gives row Y's pixels X0, X0 + StepX ... packed after
// their filter byte (none), row by row of each pass.
inline QByteArray PngOf(quint32 Width, quint32 Height, char Depth, char ColourType, bool Interlaced,
                        const QByteArray& Palette,
                        const std::function<QByteArray(quint32 Y, quint32 X0, quint32 StepX)>& Line)
{
    QByteArray Png("\x89PNG\r\n\x1a\n", 8);
    QByteArray Header(13, '\0');
    qToBigEndian(Width, Header.data());
    qToBigEndian(Height, Header.data() + 4);
    Header[8] = Depth;
    Header[9] = ColourType;
    Header[12] = Interlaced ? 1 : 0;
    detail::AppendChunk(Png, "IHDR", Header);
    if (!Palette.isEmpty())
        detail::AppendChunk(Png, "PLTE", Palette);

    z_stream Z{};
    deflateInit(&Z, Z_BEST_SPEED);
    QByteArray Deflated;
    const auto Feed = [&](const QByteArray& In, int Flush) {
        Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.constData()));
        Z.avail_in = uInt(In.size());
        do {
            char Out[65536];
            Z.next_out = reinterpret_cast<Bytef*>(Out);
            Z.avail_out = sizeof Out;
            deflate(&Z, Flush);
            Deflated.append(Out, qsizetype(sizeof Out - Z.avail_out));
        } while (Z.avail_out == 0);
    };
    // The passes' first row and column and their steps (one pass whole).
    struct TPass {
        quint32 Y0, X0, StepY, StepX;
    };
    static constexpr TPass Adam7[] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                      {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    static constexpr TPass Whole[] = {{0, 0, 1, 1}};
    const auto Passes = Interlaced ? std::pair(std::begin(Adam7), std::end(Adam7))
                                   : std::pair(std::begin(Whole), std::end(Whole));
    for (auto P = Passes.first; P != Passes.second; ++P) {
        if (P->X0 >= Width || P->Y0 >= Height)
            continue;
        for (quint32 Y = P->Y0; Y < Height; Y += P->StepY)
            Feed(Line(Y, P->X0, P->StepX), Z_NO_FLUSH);
    }
    Feed(QByteArray(), Z_FINISH);
    deflateEnd(&Z);
    detail::AppendChunk(Png, "IDAT", Deflated);
    detail::AppendChunk(Png, "IEND", QByteArray());
    return Png;
}

// A PNG of Width x Height pixels in two palette colours: pixel (X, Y) is
// Second where IsSecond(X), else First; Adam7-interlaced when asked.
inline QByteArray TwoColourPng(quint32 Width, quint32 Height, QRgb First, QRgb Second,
                               const std::function<bool(quint32)>& IsSecond, bool Interlaced = false)
{
    const QByteArray Palette = QByteArray() + char(qRed(First)) + char(qGreen(First)) + char(qBlue(First)) +
                               char(qRed(Second)) + char(qGreen(Second)) + char(qBlue(Second));
    // Every row of a pass is the same: packed once a pass.
    quint32 PassX0 = Width, PassStep = 0;
    QByteArray PassLine;
    return PngOf(Width, Height, 1, 3, Interlaced, Palette, [&](quint32, quint32 X0, quint32 StepX) {
        if (X0 != PassX0 || StepX != PassStep) {
            PassLine = detail::PackedLine(Width, X0, StepX, IsSecond);
            PassX0 = X0;
            PassStep = StepX;
        }
        return PassLine;
    });
}

// A JPEG of Width x Height pixels of one grey (128) in Components
// components (1 grey, 3 colour, 4 CMYK), none subsampled, sequential or
// progressive (its one scan the DC coefficients): every block's DC change
// and end of block are one zero bit each, so that a frame of 8,000 x 8,000
// pixels takes a few hundred KB.
inline QByteArray OneColourJpeg(quint16 Width, quint16 Height, int Components, bool Progressive)
{
    QByteArray Jpeg("\xFF\xD8", 2);
    const auto Segment = [&Jpeg](char Marker, const QByteArray& Body) {
        char Length[2];
        qToBigEndian(quint16(Body.size() + 2), Length);
        Jpeg.append('\xFF').append(Marker).append(Length, 2).append(Body);
    };
    Segment('\xDB', QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray Frame(1, '\x08');
    char Side[2];
    qToBigEndian(Height, Side);
    Frame.append(Side, 2);
    qToBigEndian(Width, Side);
    Frame.append(Side, 2).append(char(Components));
    for (int C = 1; C <= Components; ++C)
        Frame.append(char(C)).append('\x11').append('\0');
    Segment(Progressive ? '\xC2' : '\xC0', Frame);
    // One code of one bit: symbol 0, a DC change of none or an end of block.
    const QByteArray OneCode = QByteArray(1, '\1') + QByteArray(15, '\0') + QByteArray(1, '\0');
    Segment('\xC4', QByteArray(1, '\x00') + OneCode + (Progressive ? QByteArray() : QByteArray(1, '\x10') + OneCode));
    QByteArray Scan(1, char(Components));
    for (int C = 1; C <= Components; ++C)
        Scan.append(char(C)).append('\0');
    Scan.append('\0').append(Progressive ? '\0' : '\x3F').append('\0');
    Segment('\xDA', Scan);
    const qint64 Blocks = qint64((Width + 7) / 8) * ((Height + 7) / 8) * Components;
    const qint64 Bits = Blocks * (Progressive ? 1 : 2);
    Jpeg.append(QByteArray(qsizetype(Bits / 8), '\0'));
    if (Bits % 8 != 0)
        Jpeg.append(char(0xFF >> (Bits % 8)));
    return Jpeg.append("\xFF\xD9", 2);
}

} // namespace picturefiles
