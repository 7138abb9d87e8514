#pragma once
// Copies of a file with one field of 2 or 4 bytes set to a value about the
// limits of 16 and 32 bits: the values a size, count or offset read from it
// overflows a sum or product with. For the tests of the readers' bounds
// checks, which run under the sanitizers.
#include <QByteArray>

#include <vector>

namespace limitfields {

inline constexpr quint32 Limits16[] = {0x7FFF, 0x8000, 0xFFFF};
inline constexpr quint32 Limits32[] = {0x7FFFFFF0, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

inline QByteArray WithField(QByteArray Bytes, qsizetype At, int Width, quint32 Value, bool BigEndian)
{
    for (int I = 0; I < Width; ++I) {
        const int Shift = 8 * (BigEndian ? Width - 1 - I : I);
        Bytes[At + I] = char((Value >> Shift) & 0xFF);
    }
    return Bytes;
}

// Every Step-th offset of the file.
inline std::vector<qsizetype> EveryOffset(const QByteArray& Bytes, qsizetype Step)
{
    std::vector<qsizetype> Offsets;
    for (qsizetype At = 0; At < Bytes.size(); At += Step)
        Offsets.push_back(At);
    return Offsets;
}

// Visit(copy) for a field of 2 and one of 4 bytes at each offset, set to
// each limit; fields that would run past the file's end are left out.
template <class F>
int ForEachLimitField(const QByteArray& Bytes, const std::vector<qsizetype>& Offsets, bool BigEndian, F&& Visit)
{
    int Count = 0;
    for (const qsizetype At : Offsets) {
        for (const quint32 Value : Limits16)
            if (At + 2 <= Bytes.size() && ++Count)
                Visit(WithField(Bytes, At, 2, Value, BigEndian));
        for (const quint32 Value : Limits32)
            if (At + 4 <= Bytes.size() && ++Count)
                Visit(WithField(Bytes, At, 4, Value, BigEndian));
    }
    return Count;
}

} // namespace limitfields
