#pragma once
// The system's ANSI code page, Windows-1252, as the runtime reads and
// writes it: bytes 0x80 to 0x9F are the euro sign, typographic quotes,
// dashes and the like; the rest are Latin-1. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same number, so every byte has a character and comes
// back.
#include "rtl/System.h"

#include <QByteArrayView>

Char AnsiByteToChar(Byte B);
// -1 for a character without a byte.
Integer AnsiCharToByte(Char C);
String AnsiBytesToString(QByteArrayView Bytes);
