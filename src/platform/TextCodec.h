#pragma once
// Text codecs and text files. The system's "ANSI code page" is Windows-1252,
// whatever the locale of the machine; its text files are ANSI unless they
// begin with a byte-order mark.
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace textcodec {

// teOem is the OEM code page below; files never name it by a mark.
enum class TTextEncoding { teAnsi, teUtf8, teUtf16LE, teUtf16BE, teOem };

// Windows-1252 through iconv. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the control characters of the same
// number and encode back to their byte, as the platform's best-fit tables do,
// so every byte survives a round trip.
String AnsiToString(const QByteArray& Bytes);
// Characters outside Windows-1252 become '?', one per character.
QByteArray StringToAnsi(const String& Text);

// The OEM code page that goes with Windows-1252: code page 850, through
// iconv. Every byte has a character; characters outside it become '?'.
String OemToString(const QByteArray& Bytes);
QByteArray StringToOem(const String& Text);

// Texts in a code page named by its number, as legacy files name theirs
// (1250, 1251, 932 ...; 367 ASCII, 10000 and 32768 Mac Roman, 32769
// Windows-1252), through iconv. In a code page of one byte a character, a
// byte it leaves undefined is the character of the same number, as
// AnsiToString reads Windows-1252 (0x81 is U+0081); in the others a
// sequence the code page does not define, or one cut short at the end,
// becomes U+FFFD.
class TCodePageDecoder {
public:
    // Raises EConvertError for a code page iconv does not know.
    explicit TCodePageDecoder(int CodePage);
    ~TCodePageDecoder();
    TCodePageDecoder(const TCodePageDecoder&) = delete;
    TCodePageDecoder& operator=(const TCodePageDecoder&) = delete;

    String Decode(QByteArrayView Bytes);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// The characters of a code page of one byte a character, by iconv's name
// of it: each byte's character, or -1 where the code page leaves the byte
// undefined. nullopt where iconv does not know the name, or the code page
// is of another kind (a byte that waits for the next, one that gives two
// characters, or one held back to join the next, as Windows-1258's
// letters before their accents).
std::optional<std::array<int, 256>> SingleByteCodePage(const char* Name);
// The same as the readers on libxml2 (lxml, LibreOffice) read a text that
// declares Name: by iconv where it knows the name (as it is, in any case),
// else by the converters below (ICU's, which take a name in any case and
// without its '-' and '_'), -1 for a byte they leave undefined (ICU reads
// it as U+FFFD); nullopt where neither knows the name or it names an
// encoding of another kind.
std::optional<std::array<int, 256>> LibxmlCodePage(QByteArrayView Name);

// Encodings by the names XML declarations and MIME give them
// ("ISO-8859-15", "windows-1251", "KOI8-R", "Shift_JIS", "GB2312",
// "UTF-16LE" ... and their aliases), through Qt's converters, which know
// them by name (ICU): the one lookup by name that the XML reader and the
// grid's XML export share.

// Whether a converter knows Name ("Locale" and "System", the machine's own
// encoding, are no name of a file's encoding).
bool IsKnownEncoding(QByteArrayView Name);
// Whether Name is one of the Unicode forms (UTF-8, UTF-16, UTF-32 with or
// without byte order): the family's name ("UTF-8", "UTF-16", "UTF-32"),
// empty for any other encoding.
QByteArray UnicodeFamily(QByteArrayView Name);
// Text of Bytes in the encoding Name, a byte-order mark being text like
// any other ("UTF-16" and "UTF-32" without an order are big-endian);
// nullopt when Bytes hold a sequence the encoding does not define or end
// inside one. Raises EConvertError for a name no converter knows. A text
// that names ISO-8859-1 is read as Windows-1252, what such files hold in
// practice (the two differ only in 0x80-0x9F, control codes in ISO-8859-1).
// A UTF-8 mark at the start is text too.
std::optional<String> DecodeNamed(QByteArrayView Bytes, QByteArrayView Name);

// Texts into the encoding Name as one stream of bytes. "UTF-16" begins
// with its byte-order mark (little-endian), which a reader needs to take it;
// the forms that name their order have none; "UTF-32" is big-endian
// without a mark, as the Unicode standard reads it and XML readers detect
// it.
class TNamedEncoder {
public:
    // Raises EConvertError for a name no converter knows.
    explicit TNamedEncoder(QByteArrayView Name);
    ~TNamedEncoder();
    TNamedEncoder(const TNamedEncoder&) = delete;
    TNamedEncoder& operator=(const TNamedEncoder&) = delete;

    // Whether Text in this encoding reads back as it was, as DecodeNamed
    // reads it and as the readers on iconv (libxml2's) read it: every
    // character held (a lone surrogate is held by none), none whose bytes
    // the two read otherwise (a backslash and a tilde in Shift_JIS).
    bool Holds(QStringView Text);
    // Text's bytes, after those of the texts before (the mark only first).
    QByteArray Encode(QStringView Text);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// The encoding named by a byte-order mark at the start of Bytes (UTF-8
// EF BB BF, UTF-16 LE FF FE, UTF-16 BE FE FF) and the mark's length;
// nullopt without a mark.
std::optional<TTextEncoding> DetectBom(const QByteArray& Bytes, int* BomLength = nullptr);

// Whether Bytes are valid UTF-8 (ASCII is).
bool IsValidUtf8(QByteArrayView Bytes);
// Words a file or another program wrote, as a message quotes them: read
// as UTF-8, each run of blanks and line breaks one blank (none at either
// end), other control characters and bytes that are no UTF-8 as "\xHH",
// and no more than 300 characters, the rest as "...".
String MessageText(QByteArrayView Bytes);
// Whether Bytes are valid UTF-8 holding at least one multi-byte sequence:
// what other programs write as UTF-8 without a mark. A Windows-1252 text
// with letters beyond ASCII is almost never such bytes.
bool IsUtf8WithoutMark(QByteArrayView Bytes);
// The encoding of a text file's bytes: the one its byte-order mark names;
// without a mark UTF-8 when IsUtf8WithoutMark, else ANSI.
TTextEncoding DetectEncoding(const QByteArray& Bytes);

// Text by its byte-order mark, which is not part of the text; without a mark
// the bytes are ANSI, or UTF-8 when BomlessIsUtf8. Invalid UTF-8 becomes
// U+FFFD; an odd last byte of UTF-16 too.
String DecodeText(const QByteArray& Bytes, bool BomlessIsUtf8 = false);
// Text of Bytes in Encoding; a byte-order mark of that encoding at the
// start is not part of the text.
String DecodeAs(const QByteArray& Bytes, TTextEncoding Encoding);
// WithBom has no effect on ANSI, which has no mark.
QByteArray EncodeText(const String& Text, TTextEncoding Encoding, bool WithBom);

// Whether Encoding holds every character of Text: always for the Unicode
// forms; for a code page, only when it writes no '?' in place of one.
bool HoldsEveryCharacter(QStringView Text, TTextEncoding Encoding);

// The one writer of whole files, of the runtime (rtl/SysUtils.h).
using ::WriteFileAtomically;

// The line ends of text files: CR LF (what the writers write), LF, CR.
enum class TLineEnd { leCRLF, leLF, leCR };

// Whether Encoding is a code page (ANSI, OEM): one byte a character, no mark.
bool IsCodePage(TTextEncoding Encoding);

// The characters a writer stops at (TTextWriter::WriteAsciiWithout): four,
// one of them repeated to stop at fewer.
using TStopChars = std::array<char16_t, 4>;

// A text file built in memory: each text goes straight into the file's
// bytes in its encoding, with no string or conversion of its own, and the
// bytes are those EncodeText gives for the whole text. A code page writes
// '?' for what it cannot hold; a surrogate pair split between two writes
// counts as the one character it is, as it would in one text.
class TTextWriter {
public:
    // The byte-order mark goes first when asked (never for a code page).
    TTextWriter(TTextEncoding Encoding, bool WithBom);

    void Write(QStringView Text);
    // One character; an ASCII one (a delimiter) goes in without a loop.
    void WriteChar(QChar C)
    {
        if (C.unicode() >= 0x80 || FPending || Wide())
            return Write(QStringView(&C, 1));
        *Room(1) = char(C.unicode());
        ++FSize;
    }
    // Text of ASCII characters only.
    void WriteAscii(QLatin1StringView Text);
    // Text when each of its units is ASCII and not in Stops, in one pass
    // that checks and writes; whether it was written (nothing is written
    // when not). Such a text has the same bytes in every code page, which
    // holds each of its characters.
    bool WriteAsciiWithout(QStringView Text, const TStopChars& Stops);
    void WriteNumber(qint64 Value);
    // Bytes as they are (those a file held, taken over unread).
    void WriteBytes(QByteArrayView Bytes);
    // The line end EndLine writes; CR LF until set.
    void SetLineEnd(TLineEnd LineEnd) { FLineEnd = LineEnd; }
    void EndLine();
    void WriteLine(QStringView Line)
    {
        Write(Line);
        EndLine();
    }
    // The bytes written so far, also those already handed to a file.
    qsizetype Size() const { return FSaved + FSize; }
    // The bytes so far, of a writer that has not written into a file.
    QByteArrayView Bytes();
    // The bytes as the file, atomically.
    void SaveToFile(const String& FileName);
    // The bytes so far, then what Produce writes through this writer, as
    // the file, atomically: the bytes go into the file in pieces as they
    // fill, so a large file is never held whole. An exception from Produce
    // leaves the old file as it was.
    void SaveToFile(const String& FileName, const std::function<void()>& Produce);

private:
    // UTF-16: two bytes a unit.
    bool Wide() const { return FTable == nullptr && FEncoding != TTextEncoding::teUtf8; }
    // Count bytes to fill at the end; Used gives back what was not filled.
    char* Room(qsizetype Count) { return FBytes.size() - FSize >= Count ? FBytes.data() + FSize : Grow(Count); }
    char* Grow(qsizetype Count);
    // Hands the bytes so far to the file being written; the room is kept.
    void PassOn();
    void Used(const char* End) { FSize = End - FBytes.constData(); }
    char* WriteUtf8(char* Out, QStringView Text);
    char* WriteSingleByte(char* Out, QStringView Text);
    char* WriteUtf16(char* Out, QStringView Text) const;
    // A high surrogate that ended the last write: with the low one that
    // begins Text (taken from it), or alone.
    char* WritePending(char* Out, QStringView& Text);

    TTextEncoding FEncoding;
    // The code page's byte of each character; null for the Unicode forms.
    const unsigned char* FTable;
    // Room ahead of the bytes written, so a write does not resize: the
    // first FSize bytes are the text.
    QByteArray FBytes;
    qsizetype FSize = 0;
    // While a file is written in pieces: where they go, and how many bytes
    // went there.
    const TFilePieceWriter* FFile = nullptr;
    qsizetype FSaved = 0;
    char16_t FPending = 0;
    TLineEnd FLineEnd = TLineEnd::leCRLF;
};

// Writes Lines, each followed by CR LF, in Encoding, atomically, through
// TTextWriter.
void WriteTextLines(const String& FileName, const QStringList& Lines, TTextEncoding Encoding,
                    bool WithBom);
// Text split at CR LF, LF or CR; a line end at the end adds no empty line.
QStringList SplitTextLines(const String& Text);
// Reads a text file as DecodeText does and splits it at CR LF, LF or CR; a
// line end at the end of the file adds no empty line. Reads as ReadFileBytes
// does and raises as it does.
QStringList ReadTextLines(const String& FileName, bool BomlessIsUtf8 = false);
// The same in the encoding DetectEncoding finds.
QStringList ReadDetectedTextLines(const String& FileName);

} // namespace textcodec
