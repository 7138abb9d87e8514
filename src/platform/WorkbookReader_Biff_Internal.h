#pragma once
// What the two sources of the legacy workbook reader share: the damage
// they report, the workbook stream of a compound file, the stream's
// records and the strings in them. Every length and index is checked
// against the bytes there are.
#include "platform/TextCodec.h"
#include "platform/WorkbookReader.h"

#include <QByteArrayView>

#include <optional>
#include <string_view>
#include <vector>

namespace platform::biff {

// A damaged container or record; the reader adds the file's name.
struct EDamage {
    String Reason;
};

[[noreturn]] void Fail(const String& Reason);

// Little-endian numbers; damage when they lie beyond Data (a record's
// length is checked before its fields are read: "is cut short").
quint16 U16(QByteArrayView Data, qsizetype At);
quint32 U32(QByteArrayView Data, qsizetype At);

// The workbook stream of a compound file, by one rule: among the streams
// directly in the root storage (the root entry's tree of children), the
// one named "Workbook", else the one named "Book", letter case ignored.
// Every entry of that tree has a name of its stated length ending in its
// one NUL; two streams of the name are damage. The container's layout is
// the published [MS-CFB]'s; "Workbook" is BIFF8's name ([MS-XLS] section
// "Workbook Stream"), "Book" BIFF5's.
QByteArray WorkbookStream(QByteArrayView File);

// ------------------------------------------------------------------ records
// The one table of the records the reader acts on: each record's number
// and the name the reader's messages give it ("text cell (LABEL)"; a
// number not here is "record 0x0200"). Beside each the section of the
// published format [MS-XLS] that gives its layout, which is BIFF8's; a
// record read in BIFF5 too is the BIFF8 record of the same number, and
// where BIFF5's layout differs in what the reader takes, its line says how.
struct TRecordKind {
    quint16 Type;
    std::string_view Code;  // the format's name of it
    std::string_view What;  // what it holds, in a message's words
};

inline constexpr TRecordKind RecordKinds[] = {
    // A substream: its first and last record; a record's data goes on in
    // CONTINUE records after it, a string's characters after an option
    // byte of their own (BIFF5 differs: its bytes go on without one).
    {0x0809, "BOF", "first record of a substream"},  // [MS-XLS] section "BOF"; BIFF5 differs in its version, 0x0500
    {0x000A, "EOF", "last record of a substream"},   // [MS-XLS] section "EOF"
    {0x003C, "CONTINUE", "continued record"},        // [MS-XLS] section "Continue"
    // The workbook's globals.
    {0x002F, "FILEPASS", "password"},                // [MS-XLS] section "FilePass"; only its presence is read
    {0x0042, "CODEPAGE", "code page"},               // [MS-XLS] section "CodePage"; used for BIFF5's texts
    {0x0022, "DATEMODE", "date system"},             // [MS-XLS] section "Date1904"
    {0x003D, "WINDOW1", "window"},                   // [MS-XLS] section "Window1"
    // [MS-XLS] section "Format"; BIFF5 differs in its string: a count of
    // one byte, then the code page's bytes without an option byte.
    {0x041E, "FORMAT", "number format"},
    // [MS-XLS] section "XF"; BIFF5 differs in its length (16 bytes to 20),
    // not in the number format's index at byte 2, all the reader takes.
    {0x00E0, "XF", "cell format"},
    {0x00FC, "SST", "table of shared texts"},        // [MS-XLS] section "SST"; BIFF8 only
    // [MS-XLS] section "BoundSheet8"; BIFF5 differs in its name: the code
    // page's bytes after the count, without an option byte.
    {0x0085, "BOUNDSHEET", "sheet name"},
    // A sheet's cells.
    {0x0203, "NUMBER", "number cell"},               // [MS-XLS] section "Number"
    {0x027E, "RK", "number cell"},                   // [MS-XLS] section "RK"
    {0x00BD, "MULRK", "number cells"},               // [MS-XLS] section "MulRk"
    // [MS-XLS] sections "Label" and "RString"; BIFF5 differs in the
    // string: the code page's bytes after the count, without an option
    // byte. RSTRING's formatting runs after it are not read.
    {0x0204, "LABEL", "text cell"},
    {0x00D6, "RSTRING", "text cell"},
    {0x00FD, "LABELSST", "text cell"},               // [MS-XLS] section "LabelSst"; BIFF8 only
    {0x0205, "BOOLERR", "Boolean or error cell"},    // [MS-XLS] section "BoolErr"
    {0x0201, "BLANK", "empty cell"},                 // [MS-XLS] section "Blank"
    {0x00BE, "MULBLANK", "empty cells"},             // [MS-XLS] section "MulBlank"
    {0x0006, "FORMULA", "formula cell"},             // [MS-XLS] section "Formula"
    // [MS-XLS] section "String"; BIFF5 differs as LABEL does.
    {0x0207, "STRING", "text of a formula"},
    // Shared and array formulas stand between a formula and its text;
    // they are stepped over.
    {0x04BC, "SHRFMLA", "shared formula"},           // [MS-XLS] section "ShrFmla"
    {0x0221, "ARRAY", "array formula"},              // [MS-XLS] section "Array"
    {0x0236, "TABLE", "data table formula"},         // [MS-XLS] section "Table"
};

// The number of the record the table names Code: a record the reader acts
// on cannot be left out of the table, nor named apart from it.
consteval quint16 RecordType(std::string_view Code)
{
    for (const TRecordKind& Kind : RecordKinds)
        if (Kind.Code == Code)
            return Kind.Type;
    throw "a record the reader acts on is missing from RecordKinds";
}

consteval bool RecordKindsDiffer()
{
    for (const TRecordKind& A : RecordKinds)
        for (const TRecordKind& B : RecordKinds)
            if (&A != &B && (A.Type == B.Type || A.Code == B.Code))
                return false;
    return true;
}
static_assert(RecordKindsDiffer(), "a record number or name is in RecordKinds twice");

constexpr quint16 BiffBof = RecordType("BOF");
constexpr quint16 BiffEof = RecordType("EOF");
constexpr quint16 BiffContinue = RecordType("CONTINUE");
constexpr quint16 BiffFilePass = RecordType("FILEPASS");
constexpr quint16 BiffCodePage = RecordType("CODEPAGE");
constexpr quint16 BiffDateMode = RecordType("DATEMODE");
constexpr quint16 BiffWindow1 = RecordType("WINDOW1");
constexpr quint16 BiffFormat = RecordType("FORMAT");
constexpr quint16 BiffXf = RecordType("XF");
constexpr quint16 BiffSst = RecordType("SST");
constexpr quint16 BiffBoundSheet = RecordType("BOUNDSHEET");
constexpr quint16 BiffNumber = RecordType("NUMBER");
constexpr quint16 BiffRk = RecordType("RK");
constexpr quint16 BiffMulRk = RecordType("MULRK");
constexpr quint16 BiffLabel = RecordType("LABEL");
constexpr quint16 BiffRString = RecordType("RSTRING");
constexpr quint16 BiffLabelSst = RecordType("LABELSST");
constexpr quint16 BiffBoolErr = RecordType("BOOLERR");
constexpr quint16 BiffBlank = RecordType("BLANK");
constexpr quint16 BiffMulBlank = RecordType("MULBLANK");
constexpr quint16 BiffFormula = RecordType("FORMULA");
constexpr quint16 BiffString = RecordType("STRING");
constexpr quint16 BiffShrFmla = RecordType("SHRFMLA");
constexpr quint16 BiffArray = RecordType("ARRAY");
constexpr quint16 BiffTable = RecordType("TABLE");

// A record: its number and length, then its data ([MS-XLS] section "Record").
struct TRecord {
    quint16 Type = 0;
    qsizetype Offset = 0;  // of its header in the stream
    QByteArrayView Data;
};

// "text cell (LABEL)" by the table; "record 0x0200" for a number not in it.
String RecordName(quint16 Type);

// Damage of a record, named by the table and placed by its byte in the
// stream: "the text cell (LABEL) at byte 1305 of the workbook stream What".
[[noreturn]] void RecordFail(const TRecord& Record, const char* What);

// The records of one substream, from its BOF at Start to the EOF that
// ends it. A substream inside it (a chart's on a worksheet) is walked too;
// Nested tells its records.
class TRecords {
public:
    TRecords(QByteArrayView Stream, qsizetype Start) : FStream(Stream), FAt(Start) {}
    // False after the last EOF or at the end of the stream.
    bool Next(TRecord& Record);
    bool Nested() const { return FDepth > 1; }
    // The data of the record just read and of the CONTINUE records right
    // after it (which Next gives after it as well).
    std::vector<QByteArrayView> WithContinues(const TRecord& Record) const;

private:
    QByteArrayView FStream;
    qsizetype FAt;
    int FDepth = 0;
    bool FDone = false;
};

// A record's data and the CONTINUE records after it, read as one run of
// bytes. BIFF8 characters broken over a record's end go on after an
// option byte that gives their width anew.
class TSegments {
public:
    explicit TSegments(std::vector<QByteArrayView> Segments) : FSegments(std::move(Segments)) {}

    std::optional<Byte> RawByte();
    std::optional<quint16> RawU16();
    std::optional<quint32> RawU32();
    bool SkipRaw(qint64 Count);
    // Count bytes, over the segments as they come.
    std::optional<QByteArray> RawBytes(qint64 Count);
    // Chars BIFF8 characters, 8 or 16 bits wide, appended to Text.
    bool Chars(qint64 Chars, bool Wide, String& Text);
    // Whether bytes are left.
    bool HasData() { return NextData(); }

private:
    // At the first byte of the next segment when the current one is used
    // up; false at the end of the last.
    bool NextData();
    bool NextSegment();
    qsizetype Room() const { return FSegments.empty() ? 0 : FSegments[FSegment].size() - FOffset; }

    std::vector<QByteArrayView> FSegments;
    size_t FSegment = 0;
    qsizetype FOffset = 0;
};

// How a workbook stores its strings: BIFF8's characters, or before it the
// bytes of its code page.
struct TStringForm {
    bool Biff8 = true;
    textcodec::TCodePageDecoder* CodePage = nullptr;
};

// A string with a count CountBytes wide: in BIFF8 an option byte follows
// the count (16-bit characters, formatting runs, an extra block, the last
// two skipped by their sizes: [MS-XLS] sections "ShortXLUnicodeString",
// "XLUnicodeString" and "XLUnicodeRichExtendedString"); BIFF5 differs in
// the count, which is of the code page's bytes, and has no option byte.
// Appended to Text; false when the data holds less than the string claims.
bool ReadString(TSegments& Data, int CountBytes, const TStringForm& Form, String& Text);

} // namespace platform::biff
