/*
 * Opens an office file's zip package through libzip, which is loaded lazily, and reads, edits or
 * builds its parts. A package opens on disk for reading or checking, or as an in-memory buffer for
 * editing or creating. Each read goes through TPartPieces, which checks the declared size before
 * it opens the part and ends with one extra read so that libzip compares the checksum. Writes add
 * libzip sources: either buffers held in FWritten or already deflated parts. Built closes the
 * archive into the buffer and reads it back, and Commit or CommitChecked puts those bytes in the
 * file's place. ReadXml records each part's text form in FForms, and a later WriteXml of that part
 * reuses it.
 */
#include "platform/OfficePackage.h"

#include "rtl/LazyLibrary.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// libzip, with the compression and crypto libraries it brings, is opened at
// the first office file; these stand for its functions in this file.
constexpr TSymbolName Libzip("libzip.so.4");

// These constants shadow libzip's functions for unqualified lookup inside this namespace, each
// typed by decltype of the real declaration, so the calls below keep libzip's signatures
// unchanged.
constexpr auto zip_close = LazyFunction<Libzip, "zip_close", decltype(&::zip_close)>;
constexpr auto zip_delete = LazyFunction<Libzip, "zip_delete", decltype(&::zip_delete)>;
constexpr auto zip_discard = LazyFunction<Libzip, "zip_discard", decltype(&::zip_discard)>;
constexpr auto zip_error_fini = LazyFunction<Libzip, "zip_error_fini", decltype(&::zip_error_fini)>;
constexpr auto zip_error_init = LazyFunction<Libzip, "zip_error_init", decltype(&::zip_error_init)>;
constexpr auto zip_error_init_with_code = LazyFunction<Libzip, "zip_error_init_with_code", decltype(&::zip_error_init_with_code)>;
constexpr auto zip_error_strerror = LazyFunction<Libzip, "zip_error_strerror", decltype(&::zip_error_strerror)>;
constexpr auto zip_fclose = LazyFunction<Libzip, "zip_fclose", decltype(&::zip_fclose)>;
constexpr auto zip_file_strerror = LazyFunction<Libzip, "zip_file_strerror", decltype(&::zip_file_strerror)>;
constexpr auto zip_file_add = LazyFunction<Libzip, "zip_file_add", decltype(&::zip_file_add)>;
constexpr auto zip_fopen = LazyFunction<Libzip, "zip_fopen", decltype(&::zip_fopen)>;
constexpr auto zip_fread = LazyFunction<Libzip, "zip_fread", decltype(&::zip_fread)>;
constexpr auto zip_get_name = LazyFunction<Libzip, "zip_get_name", decltype(&::zip_get_name)>;
constexpr auto zip_get_num_entries = LazyFunction<Libzip, "zip_get_num_entries", decltype(&::zip_get_num_entries)>;
constexpr auto zip_name_locate = LazyFunction<Libzip, "zip_name_locate", decltype(&::zip_name_locate)>;
constexpr auto zip_open = LazyFunction<Libzip, "zip_open", decltype(&::zip_open)>;
constexpr auto zip_open_from_source = LazyFunction<Libzip, "zip_open_from_source", decltype(&::zip_open_from_source)>;
constexpr auto zip_source_buffer = LazyFunction<Libzip, "zip_source_buffer", decltype(&::zip_source_buffer)>;
constexpr auto zip_source_buffer_create = LazyFunction<Libzip, "zip_source_buffer_create", decltype(&::zip_source_buffer_create)>;
constexpr auto zip_source_close = LazyFunction<Libzip, "zip_source_close", decltype(&::zip_source_close)>;
constexpr auto zip_source_free = LazyFunction<Libzip, "zip_source_free", decltype(&::zip_source_free)>;
constexpr auto zip_source_function = LazyFunction<Libzip, "zip_source_function", decltype(&::zip_source_function)>;
constexpr auto zip_source_keep = LazyFunction<Libzip, "zip_source_keep", decltype(&::zip_source_keep)>;
constexpr auto zip_source_open = LazyFunction<Libzip, "zip_source_open", decltype(&::zip_source_open)>;
constexpr auto zip_source_read = LazyFunction<Libzip, "zip_source_read", decltype(&::zip_source_read)>;
constexpr auto zip_source_stat = LazyFunction<Libzip, "zip_source_stat", decltype(&::zip_source_stat)>;
constexpr auto zip_stat = LazyFunction<Libzip, "zip_stat", decltype(&::zip_stat)>;
constexpr auto zip_stat_init = LazyFunction<Libzip, "zip_stat_init", decltype(&::zip_stat_init)>;
constexpr auto zip_strerror = LazyFunction<Libzip, "zip_strerror", decltype(&::zip_strerror)>;

} // namespace

bool HasZipSignature(const String& FileName)
{
    try {
        // A file that cannot be read counts as having no signature rather than raising.
        return ReadFileHead(FileName, 4) == QByteArray("PK\x03\x04", 4);
    } catch (const EStreamError&) {
        return false;
    }
}

namespace {

// Turns a code reported by zip_open into libzip's text for it. The error structure is finalised
// before returning, so the text is copied into a String first.
String ZipErrorText(int Code)
{
    zip_error_t Error;
    zip_error_init_with_code(&Error, Code);
    const String Text = String::fromUtf8(zip_error_strerror(&Error));
    zip_error_fini(&Error);
    return Text;
}

// A copy of Bytes for libzip to own and free; null when empty.
void* OwnedCopy(const QByteArray& Bytes)
{
    // An empty package gives a null buffer of size 0, which OpenInMemory passes to libzip without
    // asking it to free anything.
    if (Bytes.isEmpty())
        return nullptr;
    void* Copy = malloc(size_t(Bytes.size()));
    if (!Copy)
        throw std::bad_alloc();
    memcpy(Copy, Bytes.constData(), size_t(Bytes.size()));
    return Copy;
}

} // namespace

TOfficePackage::TOfficePackage(const String& FileName, TMode Mode) : FFileName(FileName)
{
    // Creating starts from an empty buffer with ZIP_TRUNCATE, so nothing is read from FileName
    // until Commit replaces it.
    if (Mode == TMode::pmCreate) {
        OpenInMemory(QByteArray(), ZIP_TRUNCATE);
        return;
    }
    if (Mode == TMode::pmEdit) {
        QFile File(FileName);
        // Fail never returns, so the reads below only run on a readable regular file.
        if (!QFileInfo(FileName).isFile() || !File.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("the file cannot be read"));
        const QByteArray Original = File.readAll();
        if (File.error() != QFileDevice::NoError)
            Fail(QStringLiteral("the file cannot be read"));
        // The whole file is copied into memory and opened from there with no flags, so edits never
        // touch the file itself.
        OpenInMemory(Original, 0);
        // The parts an edit leaves are copied as they are, a damaged one
        // with its checksum: the file is refused for it before anything.
        try {
            CheckPartNamesUnique();
            for (const std::string& Part : PartNames())
                CheckPart(Part);
        } catch (...) {
            // A constructor that throws runs no destructor, so the archive and buffer opened above
            // are released here before the error propagates.
            Discard();
            throw;
        }
        return;
    }
    int Error = 0;
    // pmRead and pmCheck open the file in place, read-only; pmCheck adds ZIP_CHECKCONS, which
    // makes libzip check the archive's consistency as it opens.
    FZip = zip_open(QFile::encodeName(FileName).constData(), Mode == TMode::pmCheck ? ZIP_RDONLY | ZIP_CHECKCONS : ZIP_RDONLY,
                    &Error);
    if (!FZip)
        Fail(ZipErrorText(Error));
    try {
        CheckPartNamesUnique();
    } catch (...) {
        Discard();
        throw;
    }
}

// Of two parts of one name libzip finds the first and other readers the
// last: such a package is refused for it (libzip's consistency check,
// which a written package passes, would call it "File already exists").
void TOfficePackage::CheckPartNamesUnique() const
{
    const auto Twice = [&](QByteArrayView Name) {
        Fail(QStringLiteral("the package holds two parts named %1").arg(textcodec::MessageText(Name)));
    };
    // For each entry, zip_name_locate returns the index libzip resolves that name to. For a
    // repeated name that is the earlier entry, so the later entry's own index differs. For
    // example, with entries a(0), b(1), a(2), I=2 finds 0 and the package is refused. Entries
    // without a name are skipped.
    const zip_int64_t Count = zip_get_num_entries(FZip, 0);
    for (zip_int64_t I = 0; I < Count; ++I)
        if (const char* Name = zip_get_name(FZip, zip_uint64_t(I), 0)) {
            const zip_int64_t Found = zip_name_locate(FZip, Name, 0);
            if (Found >= 0 && Found != I)
                Twice(QByteArrayView(Name));
        }
}

void TOfficePackage::OpenInMemory(const QByteArray& Original, int Flags)
{
    // libzip owns a copy of the bytes: writing clones the buffer and the
    // new package may free fragments it shares with the original.
    void* Copy = OwnedCopy(Original);
    zip_error_t Error;
    zip_error_init(&Error);
    // libzip is told to free the copy only when one exists. If the source cannot be created, the
    // copy was never handed over and is freed here.
    FSource = zip_source_buffer_create(Copy, zip_uint64_t(Original.size()), Copy ? 1 : 0, &Error);
    if (!FSource)
        free(Copy);
    else
        FZip = zip_open_from_source(FSource, Flags, &Error);
    // On success the archive owns the source. The extra reference lets FSource survive zip_close
    // (in Built) and zip_discard (in Discard), each of which drops the archive's reference.
    if (FZip) {
        // Kept past zip_close, which leaves the new package in it.
        zip_source_keep(FSource);
    } else if (FSource) {
        // When zip_open_from_source fails, the source remains the caller's, so it is freed here
        // and FSource cleared.
        zip_source_free(FSource);
        FSource = nullptr;
    }
    // The reason is copied before the error is finalised; it is only used when opening failed.
    const String Reason = String::fromUtf8(zip_error_strerror(&Error));
    zip_error_fini(&Error);
    if (!FZip)
        Fail(Reason);
}

TOfficePackage::~TOfficePackage()
{
    Discard();
}

void TOfficePackage::Discard()
{
    // The archive is discarded before FWritten is cleared, because its sources still point into
    // those buffers. FSource goes last, dropping the reference kept in OpenInMemory.
    if (FZip)
        zip_discard(std::exchange(FZip, nullptr));
    FWritten.clear();
    if (FSource)
        zip_source_free(std::exchange(FSource, nullptr));
}

void TOfficePackage::Fail(const String& Reason) const
{
    // Every message is prefixed with the package's file name. ReplaceWithCheckedPackage strips
    // that prefix when the package is a scratch file.
    throw EOfficeFileError(FFileName + QStringLiteral(": ") + Reason);
}

bool TOfficePackage::Has(const std::string& Part) const
{
    return zip_name_locate(FZip, Part.c_str(), 0) >= 0;
}

std::vector<std::string> TOfficePackage::PartNames() const
{
    std::vector<std::string> Names;
    const zip_int64_t Count = zip_get_num_entries(FZip, 0);
    for (zip_int64_t I = 0; I < Count; ++I)
        if (const char* Name = zip_get_name(FZip, zip_uint64_t(I), 0))
            Names.emplace_back(Name);
    return Names;
}

quint64 TOfficePackage::DeclaredSize(const std::string& Part) const
{
    std::optional<quint64> Size;
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    // A part with no entry, or whose size libzip cannot state, is reported as missing.
    if (zip_stat(FZip, Part.c_str(), 0, &Stat) == 0 && (Stat.valid & ZIP_STAT_SIZE))
        Size = Stat.size;
    if (!Size)
        Fail(QStringLiteral("part %1 is missing").arg(String::fromStdString(Part)));
    // The limit applies before anything is inflated or allocated. A small package that declares a
    // part of gigabytes is refused here, and Read never sizes a buffer from it.
    if (*Size > quint64(OfficeMaxPartBytes))
        Fail(QStringLiteral("part %1 inflates beyond %2 bytes").arg(String::fromStdString(Part)).arg(OfficeMaxPartBytes));
    return *Size;
}

zip_file* TOfficePackage::OpenPart(const std::string& Part) const
{
    // The caller owns the returned handle; TPartPieces closes it in its destructor.
    zip_file_t* File = zip_fopen(FZip, Part.c_str(), 0);
    if (!File)
        Fail(QStringLiteral("part %1 cannot be read").arg(String::fromStdString(Part)));
    return File;
}

QByteArray TOfficePackage::Read(const std::string& Part) const
{
    TPartPieces Pieces(*this, Part);
    // The buffer is sized from the declared size, which DeclaredSize has already bounded.
    QByteArray Bytes(qsizetype(Pieces.Left()), Qt::Uninitialized);
    // ReadInto raises rather than returning 0 while bytes are left, so this loop always ends with
    // the buffer full.
    for (qsizetype At = 0; At < Bytes.size();)
        At += Pieces.ReadInto(Bytes.data() + At, Bytes.size() - At);
    // Filling the buffer is not enough: only this extra read makes libzip compare the checksum.
    Pieces.ReadEnd();
    return Bytes;
}

std::vector<QByteArray> TOfficePackage::ReadPieces(const std::string& Part, qsizetype PieceBytes) const
{
    TPartPieces Pieces(*this, Part);
    std::vector<QByteArray> Read;
    while (Pieces.Left() > 0) {
        // A PieceBytes below 1 counts as 1. For example, a part declaring 150 KiB read in 64 KiB
        // pieces gives 64, 64 and 22 KiB.
        const quint64 Size = std::min(Pieces.Left(), quint64(std::max<qsizetype>(PieceBytes, 1)));
        QByteArray& Piece = Read.emplace_back(qsizetype(Size), Qt::Uninitialized);
        for (qsizetype At = 0; At < Piece.size();)
            At += Pieces.ReadInto(Piece.data() + At, Piece.size() - At);
    }
    Pieces.ReadEnd();
    return Read;
}

void TOfficePackage::CheckPart(const std::string& Part) const
{
    // The temporary is read to its end and then destroyed, closing the part.
    TPartPieces(*this, Part).ReadToEnd();
}

void TOfficePackage::FailDamaged(const std::string& Part, const String& Reason) const
{
    Fail(QStringLiteral("part %1 is damaged (%2)").arg(String::fromStdString(Part), Reason));
}

namespace {

// A processing instruction's line ends as a reader reports them (the
// parser normalises those of texts and comments itself), so that the only
// CR left in a tree is one a text's reference gave.
void NormaliseLineEndsOfInstructions(pugi::xml_node Node)
{
    // All descendants are visited, so instructions nested at any depth are normalised.
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        if (Child.type() == pugi::node_pi && std::strchr(Child.value(), '\r')) {
            std::string Value = Child.value();
            for (size_t At = 0; (At = Value.find('\r', At)) != std::string::npos;)
                Value.replace(At, At + 1 < Value.size() && Value[At + 1] == '\n' ? 2 : 1, "\n");
            Child.set_value(Value.c_str());
        }
        NormaliseLineEndsOfInstructions(Child);
    }
}

} // namespace

pugi::xml_document TOfficePackage::ReadXml(const std::string& Part) const
{
    const TPartText Text = ReadPartText(*this, Part);
    pugi::xml_document Doc;
    // Blanks between elements, comments, instructions and the declaration
    // are kept, so that the part is written back as it was.
    const pugi::xml_parse_result Result =
        Doc.load_buffer(Text.Utf8.constData(), size_t(Text.Utf8.size()),
                        pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi |
                            pugi::parse_declaration,
                        pugi::encoding_utf8);
    // The part reader has read the part whole: a refusal here is no
    // fault of the file's.
    if (!Result)
        Fail(QStringLiteral("part %1 cannot be edited (%2)")
                 .arg(String::fromStdString(Part), String::fromUtf8(Result.description())));
    // The tree is only walked when the text holds a CR at all.
    if (Text.Utf8.contains('\r'))
        NormaliseLineEndsOfInstructions(Doc);
    // The form is recorded for WriteXml; FForms is mutable because ReadXml is const. Reading the
    // part again overwrites the earlier entry.
    FForms[Part] = Text.Form;
    return Doc;
}

void TOfficePackage::Write(const std::string& Part, const QByteArray& Bytes)
{
    // Held, not copied (a sheet's part is megabytes), until the package is
    // built or discarded.
    FWritten.push_back(Bytes);
    // The source refers to the held bytes without copying them and is told not to free them; they
    // stay valid until Built or Discard clears FWritten.
    zip_source_t* Source = zip_source_buffer(FZip, FWritten.back().constData(), zip_uint64_t(Bytes.size()), 0);
    // ZIP_FL_OVERWRITE replaces a part already present under that name instead of failing on a
    // duplicate.
    if (!Source || zip_file_add(FZip, Part.c_str(), Source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // zip_file_add does not take the source when it fails, so it is freed here, and the held
        // bytes are dropped with it.
        if (Source)
            zip_source_free(Source);
        FWritten.pop_back();
        Fail(QStringLiteral("part %1 cannot be written").arg(String::fromStdString(Part)));
    }
}

struct TDeflatedPart::TState {
    z_stream Stream{};
    // The output buffer grows in steps of 64 KiB of free room; Used counts the bytes deflate has
    // actually written into it.
    QByteArray Compressed;
    qsizetype Used = 0;
    quint64 Size = 0;
    // crc32's value of no bytes.
    uLong Crc = 0;
    ~TState() { deflateEnd(&Stream); }
    // Deflates Bytes (less than 4 GiB) with Flush: Z_NO_FLUSH, or Z_FINISH
    // to the stream's end.
    void Deflate(QByteArrayView Bytes, int Flush)
    {
        Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.data()));
        Stream.avail_in = uInt(Bytes.size());
        int Result = Z_OK;
        do {
            constexpr qsizetype Room = qsizetype(64) << 10;
            // Deflate always gets at least 64 KiB of room past Used.
            if (Compressed.size() - Used < Room)
                Compressed.resize(Used + Room);
            Stream.next_out = reinterpret_cast<Bytef*>(Compressed.data() + Used);
            Stream.avail_out = uInt(Compressed.size() - Used);
            Result = deflate(&Stream, Flush);
            // Used is recomputed from what deflate left unused in the buffer.
            Used = Compressed.size() - qsizetype(Stream.avail_out);
            if (Result == Z_STREAM_ERROR)
                throw EOfficeFileError(QStringLiteral("a part cannot be compressed"));
        } while (Stream.avail_out == 0 || (Flush == Z_FINISH && Result != Z_STREAM_END));
    }
};

TDeflatedPart::TDeflatedPart() : F(std::make_unique<TState>())
{
    // Raw deflate, as a package's entries hold it.
    if (deflateInit2(&F->Stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

TDeflatedPart::~TDeflatedPart() = default;

void TDeflatedPart::Append(QByteArrayView Bytes)
{
    // Each call to crc32 or deflate takes at most 1 GiB, so the uInt casts below never truncate a
    // larger view. For example, 3 GiB goes in three slices.
    constexpr qsizetype Slice = qsizetype(1) << 30;
    for (qsizetype At = 0; At < Bytes.size(); At += Slice) {
        const QByteArrayView Piece = Bytes.sliced(At, std::min(Slice, Bytes.size() - At));
        F->Crc = crc32(F->Crc, reinterpret_cast<const Bytef*>(Piece.data()), uInt(Piece.size()));
        F->Size += quint64(Piece.size());
        F->Deflate(Piece, Z_NO_FLUSH);
    }
}

namespace {

// A part's deflated bytes as libzip reads them from a source: it copies
// them into the package as they are.
struct TDeflatedSource {
    QByteArray Compressed;
    quint64 Size;
    quint32 Crc;
    // The position of the next byte a read hands libzip.
    qsizetype At = 0;
};

zip_int64_t ReadDeflatedSource(void* Context, void* Data, zip_uint64_t Length, zip_source_cmd_t Command)
{
    auto* Source = static_cast<TDeflatedSource*>(Context);
    switch (Command) {
    case ZIP_SOURCE_OPEN:
        // Opening rewinds, so libzip can read the bytes again if it opens the source more than
        // once.
        Source->At = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // The read copies up to Length of what is left; once At reaches the end it returns 0,
        // which libzip takes as the end of the data.
        const qsizetype Count = qsizetype(std::min<zip_uint64_t>(Length, zip_uint64_t(Source->Compressed.size() - Source->At)));
        std::memcpy(Data, Source->Compressed.constData() + Source->At, size_t(Count));
        Source->At += Count;
        return Count;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (Length < sizeof(zip_stat_t))
            return -1;
        auto* Stat = static_cast<zip_stat_t*>(Data);
        zip_stat_init(Stat);
        // The stat gives the uncompressed size, the compressed size, the deflate method and the
        // CRC counted by Append. With these libzip knows the data is already deflated and has what
        // it needs for the entry's header.
        Stat->size = Source->Size;
        Stat->comp_size = zip_uint64_t(Source->Compressed.size());
        Stat->comp_method = ZIP_CM_DEFLATE;
        Stat->crc = Source->Crc;
        Stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        return zip_int64_t(sizeof(zip_stat_t));
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (Length < sizeof(zip_file_attributes_t))
            return -1;
        // The best compression in the flags' bits 1 and 2, as libzip marks
        // a part it deflates.
        auto* Attributes = static_cast<zip_file_attributes_t*>(Data);
        Attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        Attributes->general_purpose_bit_flags = 0x2;
        Attributes->general_purpose_bit_mask = 0x6;
        return zip_int64_t(sizeof(zip_file_attributes_t));
    }
    case ZIP_SOURCE_ERROR: {
        if (Length < 2 * sizeof(int))
            return -1;
        // The error reply is two ints, libzip's code and a system code; any failure reports
        // "operation not supported".
        const int Codes[2] = {ZIP_ER_OPNOTSUPP, 0};
        std::memcpy(Data, Codes, sizeof(Codes));
        return zip_int64_t(sizeof(Codes));
    }
    case ZIP_SOURCE_FREE:
        // libzip sends this once it no longer needs the source, and the context is deleted with
        // it.
        delete Source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The source is readable (open, read, close, stat, error, free) and also answers
        // file-attribute requests.
        return ZIP_SOURCE_SUPPORTS_READABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_SUPPORTS) |
               ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_GET_FILE_ATTRIBUTES);
    default:
        return -1;
    }
}

} // namespace

void TOfficePackage::Write(const std::string& Part, TDeflatedPart&& Bytes)
{
    TDeflatedPart::TState& Deflated = *Bytes.F;
    // The stream is finished and freed here. The unused room is then cut off, so the compressed
    // size reported by the stat is exact.
    Deflated.Deflate(QByteArrayView(), Z_FINISH);
    deflateEnd(&Deflated.Stream);
    Deflated.Compressed.truncate(Deflated.Used);
    // The compressed bytes move into the source; Bytes keeps only an empty buffer afterwards.
    auto* Source = new TDeflatedSource{std::move(Deflated.Compressed), Deflated.Size, quint32(Deflated.Crc)};
    zip_source_t* Zip = zip_source_function(FZip, &ReadDeflatedSource, Source);
    if (!Zip)
        delete Source;
    // libzip frees the source, and Source with it.
    if (!Zip || zip_file_add(FZip, Part.c_str(), Zip, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // Freeing an unadded source sends ZIP_SOURCE_FREE to ReadDeflatedSource, which deletes
        // Source as well.
        if (Zip)
            zip_source_free(Zip);
        Fail(QStringLiteral("part %1 cannot be written").arg(String::fromStdString(Part)));
    }
}

void TOfficePackage::WriteXml(const std::string& Part, const pugi::xml_document& Doc)
{
    const auto Form = FForms.find(Part);
    const bool WasRead = Form != FForms.end();
    std::ostringstream Out;
    // For a part that was read, its own declaration node, if it had one, is in the tree, so
    // pugixml is stopped from adding another one. An unread part gets pugixml's default UTF-8
    // declaration when its tree has none.
    Doc.save(Out, "", pugi::format_raw | (WasRead ? pugi::format_no_declaration : 0), pugi::encoding_utf8);
    std::string Text = Out.str();
    // The tree's writer puts a text's CR as it is, which a reader takes for
    // a line end: a reference keeps it.
    for (size_t At = 0; (At = Text.find('\r', At)) != std::string::npos;)
        Text.replace(At, 1, "&#13;");
    const QByteArray Utf8(Text.data(), qsizetype(Text.size()));
    // A part that was read is converted back to the encoding and mark it was read in; any other
    // part is written as UTF-8.
    Write(Part, WasRead ? EncodePartText(Utf8, Form->second) : Utf8);
}

void TOfficePackage::Remove(const std::string& Part)
{
    const zip_int64_t Index = zip_name_locate(FZip, Part.c_str(), 0);
    // Removing a part the package does not hold does nothing.
    if (Index >= 0)
        zip_delete(FZip, zip_uint64_t(Index));
}

QByteArray TOfficePackage::Built()
{
    // Only an in-memory package has a buffer to build into; one opened on disk is refused.
    if (!FSource)
        Fail(QStringLiteral("the package was opened for reading"));
    // zip_close writes the new package into FSource. If it fails, FZip is left set, so Discard
    // still frees the archive later.
    if (zip_close(FZip) != 0)
        Fail(String::fromUtf8(zip_strerror(FZip)));
    FZip = nullptr;
    // The sources of the written parts have been read, so their buffers can go.
    FWritten.clear();
    QByteArray Bytes;
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    // The whole built package is read back from the buffer source in one read; a short read counts
    // as failure.
    if (zip_source_stat(FSource, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE) || zip_source_open(FSource) != 0)
        Fail(QStringLiteral("the package cannot be read back"));
    Bytes.resize(qsizetype(Stat.size));
    const zip_int64_t Got = zip_source_read(FSource, Bytes.data(), Stat.size);
    zip_source_close(FSource);
    if (Got < 0 || zip_uint64_t(Got) != Stat.size)
        Fail(QStringLiteral("the package cannot be read back"));
    return Bytes;
}

void TOfficePackage::Commit()
{
    const QByteArray Bytes = Built();
    try {
        WriteFileAtomically(FFileName, Bytes);
    } catch (const Exception& E) {
        // A failure to write the file is re-raised with the package's file name in front.
        Fail(E.Message());
    }
}

void TOfficePackage::CommitChecked(const String& What, const std::function<void(const String& Written)>& Check)
{
    const QByteArray Bytes = Built();
    // Written into the held folder, so that no other save takes it for the
    // leftover of a killed one while it is checked. A failure names the
    // user's file with the system's reason.
    std::optional<TTemporaryFile> Scratch;
    try {
        // The scratch file is created from FFileName.
        Scratch.emplace(FFileName);
    } catch (const Exception& E) {
        Fail(E.Message());
    }
    try {
        Scratch->Fill(Bytes);
    } catch (const Exception& E) {
        Fail(E.Message());
    }
    // The package check and the atomic replace are done by ReplaceWithCheckedPackage.
    ReplaceWithCheckedPackage(FFileName, Scratch->Path(), What, Check);
}

void ReplaceWithCheckedPackage(const String& FileName, const String& Written, const String& What,
                               const std::function<void(const String& Written)>& Check)
{
    // Every failure is raised under FileName, the user's file, never under the scratch path.
    const auto Fail = [&](const String& Reason) { throw EOfficeFileError(FileName + QStringLiteral(": ") + Reason); };
    try {
        // Every part's header as the directory says and every part
        // inflating whole, the parts Check does not read too.
        const TOfficePackage Package(Written, TOfficePackage::TMode::pmCheck);
        for (const std::string& Part : Package.PartNames())
            Package.Read(Part);
        Check(Written);
    } catch (const EOfficeFileError& E) {
        String Reason = E.Message();
        // The package was opened under Written, so its messages start "<Written>: "; that prefix
        // is cut before the reason is embedded in the message about FileName.
        if (Reason.startsWith(Written + QStringLiteral(": ")))
            Reason.remove(0, Written.size() + 2);
        Fail(QStringLiteral("the %1 written is damaged (%2); the file was not replaced").arg(What, Reason));
    }
    // The bytes checked are the bytes that replace the file.
    QFile File(Written);
    if (!File.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("the written package cannot be read back"));
    const QByteArray Bytes = File.readAll();
    if (File.error() != QFileDevice::NoError)
        Fail(QStringLiteral("the written package cannot be read back"));
    try {
        WriteFileAtomically(FileName, Bytes);
    } catch (const Exception& E) {
        Fail(E.Message());
    }
}

void CheckXmlPart(const TOfficePackage& Package, const std::string& Part)
{
    TXmlPartReader Xml(Package, Part);
    // Passing -1 visits every element of the part. The loop ends once the root has closed and the
    // rest of the part has been checked.
    while (Xml.NextWithin(-1)) {
    }
}

TPartPieces::TPartPieces(const TOfficePackage& Package, const std::string& Part)
    : FPackage(Package), FPart(Part), FLeft(Package.DeclaredSize(Part)), FFile(Package.OpenPart(Part))
{
}

TPartPieces::~TPartPieces()
{
    // FFile is never null here: if OpenPart fails, the constructor throws and the destructor does
    // not run.
    zip_fclose(FFile);
}

qint64 TPartPieces::ReadBytes(char* To, quint64 Size)
{
    return zip_fread(FFile, To, Size);
}

String TPartPieces::ReadError() const
{
    return String::fromUtf8(zip_file_strerror(FFile));
}

qsizetype TPartPieces::ReadInto(char* To, qsizetype Size)
{
    // Reads never go past the declared size. For example, with 10 bytes left and a Size of 64, 10
    // are asked for; the next call finds 0 left, runs ReadEnd and returns 0.
    const quint64 Wanted = std::min(FLeft, quint64(Size));
    if (Wanted == 0) {
        ReadEnd();
        return 0;
    }
    const qint64 Got = ReadBytes(To, Wanted);
    if (Got < 0)
        FPackage.FailDamaged(FPart, ReadError());
    // libzip reaching the end before the declared size means the part is short.
    if (Got == 0)
        FPackage.FailDamaged(FPart, QStringLiteral("it holds fewer bytes than it declares"));
    FLeft -= quint64(Got);
    return qsizetype(Got);
}

// libzip compares a part's checksum and size once a read meets its end,
// not when the bytes read reach the size declared: one more read does.
void TPartPieces::ReadEnd()
{
    // The end is checked only once, however often ReadInto or ReadToEnd reach it.
    if (std::exchange(FEnded, true))
        return;
    char Beyond = 0;
    // A result of 0 means the end was reached and the checksum passed; a negative result carries
    // libzip's reason, such as a CRC error.
    const qint64 Got = ReadBytes(&Beyond, 1);
    if (Got < 0)
        FPackage.FailDamaged(FPart, ReadError());
    if (Got > 0)
        FPackage.FailDamaged(FPart, QStringLiteral("it holds more bytes than it declares"));
}

void TPartPieces::ReadToEnd()
{
    // One 64 KiB buffer is reused for every read; its contents are dropped.
    QByteArray Piece(qsizetype(64 * 1024), Qt::Uninitialized);
    while (ReadInto(Piece.data(), Piece.size()) > 0) {
    }
}

const QXmlStreamAttribute* StreamAttributeNamed(const QXmlStreamAttributes& Attributes, const char* Name)
{
    for (const QXmlStreamAttribute& A : Attributes)
        if (A.name() == QLatin1StringView(Name) && !A.qualifiedName().startsWith(QLatin1StringView("xmlns")))
            return &A;
    return nullptr;
}

std::string PartFolder(const std::string& Part)
{
    const size_t Slash = Part.rfind('/');
    // The folder keeps its trailing slash, and a part at the top level has an empty folder.
    return Slash == std::string::npos ? std::string() : Part.substr(0, Slash + 1);
}

std::string ResolvePartTarget(const std::string& Folder, const std::string& Target)
{
    // A target starting with '/' is taken from the package root; any other target is taken
    // relative to Folder.
    const std::string Joined = !Target.empty() && Target[0] == '/' ? Target.substr(1) : Folder + Target;
    // Split without a string stream: its locale would page in code of the
    // C++ library no other step of an import runs.
    std::vector<std::string> Segments;
    // The loop includes the position just past the end, so the last segment is taken even without
    // a trailing slash. Empty segments and "." are dropped, and a ".." at the root is ignored. For
    // example, "xl/worksheets/" with "../media/a.png" gives "xl/media/a.png".
    for (size_t At = 0; At <= Joined.size();) {
        const size_t Slash = std::min(Joined.find('/', At), Joined.size());
        const std::string Segment = Joined.substr(At, Slash - At);
        if (Segment == "..") {
            if (!Segments.empty())
                Segments.pop_back();
        } else if (!Segment.empty() && Segment != ".") {
            Segments.push_back(Segment);
        }
        At = Slash + 1;
    }
    std::string Part;
    for (const std::string& Segment : Segments)
        Part += (Part.empty() ? "" : "/") + Segment;
    return Part;
}

std::string RelationshipsPart(const std::string& Part)
{
    const std::string Folder = PartFolder(Part);
    // For example, "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a top-level "a.xml"
    // gives "_rels/a.xml.rels".
    return Folder + "_rels/" + Part.substr(Folder.size()) + ".rels";
}

} // namespace platform
