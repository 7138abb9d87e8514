#pragma once
// Pictures of many pixels in small files, made by the tests of the picture
// decoders' bounds: PNGs of two palette colours whose rows repeat, so that
// a picture of 20,000 x 20,000 pixels deflates to a few hundred KB.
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

// A PNG of Width x Height pixels in two palette colours: pixel (X, Y) is
// Second where IsSecond(X), else First; Adam7-interlaced when asked.
inline QByteArray TwoColourPng(quint32 Width, quint32 Height, QRgb First, QRgb Second,
                               const std::function<bool(quint32)>& IsSecond, bool Interlaced = false)
{
    QByteArray Png("\x89PNG\r\n\x1a\n", 8);
    QByteArray Header(13, '\0');
    qToBigEndian(Width, Header.data());
    qToBigEndian(Height, Header.data() + 4);
    Header[8] = 1;   // bits a pixel
    Header[9] = 3;   // palette
    Header[12] = Interlaced ? 1 : 0;
    detail::AppendChunk(Png, "IHDR", Header);
    const QByteArray Palette = QByteArray() + char(qRed(First)) + char(qGreen(First)) + char(qBlue(First)) +
                               char(qRed(Second)) + char(qGreen(Second)) + char(qBlue(Second));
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
        const QByteArray Line = detail::PackedLine(Width, P->X0, P->StepX, IsSecond);
        for (quint32 Y = P->Y0; Y < Height; Y += P->StepY)
            Feed(Line, Z_NO_FLUSH);
    }
    Feed(QByteArray(), Z_FINISH);
    deflateEnd(&Z);
    detail::AppendChunk(Png, "IDAT", Deflated);
    detail::AppendChunk(Png, "IEND", QByteArray());
    return Png;
}

} // namespace picturefiles
