/*
 * Converts between bytes and characters of the ANSI code page. Bytes outside 0x80–0x9F map to the
 * code point of the same number, while those inside go through a 32-entry table, which the reverse
 * direction searches.
 */
#include "rtl/AnsiCodePage.h"

#include <algorithm>
#include <array>

namespace {

// Bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> Cp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

Char AnsiByteToChar(Byte B)
{
    return B >= 0x80 && B < 0xA0 ? QChar(Cp1252High[B - 0x80]) : QChar(B);
}

Integer AnsiCharToByte(Char C)
{
    const char16_t U = C.unicode();
    if (U < 0x80 || (U >= 0xA0 && U < 0x100))
        return U;
    const auto* At = std::find(Cp1252High.begin(), Cp1252High.end(), U);
    // A character found at index i gives byte 0x80 + i. One above 0xFF that is not in the table
    // gives -1.
    return At == Cp1252High.end() ? -1 : Integer(0x80 + (At - Cp1252High.begin()));
}

String AnsiBytesToString(QByteArrayView Bytes)
{
    String Text(Bytes.size(), Qt::Uninitialized);
    QChar* Out = Text.data();
    for (const char B : Bytes)
        *Out++ = AnsiByteToChar(Byte(B));
    return Text;
}
