#pragma once
// What the two sources of the legacy workbook reader share: the damage
// they report, the workbook stream of a compound file, the stream's
// records and the strings in them. Every length and index is checked
// against the bytes there are.
#include "platform/TextCodec.h"
#include "platform/WorkbookReader.h"

#include <QByteArrayView>

#include <optional>
#include <vector>

namespace platform::biff {

// A damaged container or record; the reader adds the file's name.
struct EDamage {
    String Reason;
};

[[noreturn]] void Fail(const String& Reason);

// Little-endian numbers; "a record ends early" beyond Data.
quint16 U16(QByteArrayView Data, qsizetype At);
quint32 U32(QByteArrayView Data, qsizetype At);

// The workbook stream of a compound file, by one rule: among the streams
// directly in the root storage (the root entry's tree of children), the
// one named "Workbook", else the one named "Book", letter case ignored.
// Every entry of that tree has a name of its stated length ending in its
// one NUL; two streams of the name are damage.
QByteArray WorkbookStream(QByteArrayView File);

constexpr quint16 BiffBof = 0x0809;
constexpr quint16 BiffEof = 0x000A;
constexpr quint16 BiffContinue = 0x003C;

struct TRecord {
    quint16 Type = 0;
    qsizetype Offset = 0;  // of its header in the stream
    QByteArrayView Data;
};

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
// two skipped by their sizes); before BIFF8 the count is of bytes. Appended
// to Text; false when the data holds less than the string claims.
bool ReadString(TSegments& Data, int CountBytes, const TStringForm& Form, String& Text);

} // namespace platform::biff
