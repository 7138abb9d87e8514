/*
 * Emulates Windows global memory, clipboard format registration and OLE data objects on top of
 * Qt's MIME data. A global-memory handle points to a heap block holding a byte vector, and the
 * lock and unlock calls do no real locking. Registered clipboard formats get ids from 0xC000
 * upward from one process-wide name list. A fixed table maps each clipboard format to a MIME type
 * and a block kind: BlockFromMime turns MIME data into Windows-style blocks (NUL-ended ANSI or
 * UTF-16 text, a DROPFILES list, raw bytes), and PutClipBlockIntoMimeData does the reverse.
 * TBlockDataObject serves such blocks as fresh global-memory media, and MimeDataOfDataObject walks
 * a data object's formats to rebuild a QMimeData.
 */
#include "rtl/ActiveX.h"

#include "rtl/AnsiCodePage.h"

#include <QMimeData>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <new>

// ---------------------------------------------------------------- global memory

struct TGlobalBlock {
    std::vector<Byte> Data;
};

// The flags are ignored; a block is always zero-filled and movable only in name. Null comes back
// for an oversized request or when allocation fails.
HGLOBAL GlobalAlloc(UINT, std::size_t Bytes)
{
    // Blocks of the design carry 32-bit sizes.
    if (Bytes > 0x7FFFFFFFu)
        return nullptr;
    // Both the new and the zero fill can throw bad_alloc; either way the caller gets null instead
    // of an exception.
    try {
        auto* Block = new TGlobalBlock;
        Block->Data.assign(Bytes, 0);
        return Block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Hands out the vector's own storage with no lock count, so the pointer stays valid until
// GlobalFree. For a zero-byte block it may be null, which is why the callers below skip memcpy
// when empty.
void* GlobalLock(HGLOBAL Mem)
{
    return Mem ? Mem->Data.data() : nullptr;
}

// Only reports whether the handle is non-null; there is no lock state to undo.
bool GlobalUnlock(HGLOBAL Mem)
{
    return Mem != nullptr;
}

std::size_t GlobalSize(HGLOBAL Mem)
{
    return Mem ? Mem->Data.size() : 0;
}

// Deleting a null handle does nothing; the result is always null, so callers can write h =
// GlobalFree(h).
HGLOBAL GlobalFree(HGLOBAL Mem)
{
    delete Mem;
    return nullptr;
}

// An empty array still gives a valid zero-byte block; null comes back only when GlobalAlloc fails.
HGLOBAL GlobalAllocBlock(const QByteArray& Bytes)
{
    HGLOBAL Mem = GlobalAlloc(GMEM_MOVEABLE, std::size_t(Bytes.size()));
    if (Mem && !Bytes.isEmpty())
        std::memcpy(GlobalLock(Mem), Bytes.constData(), std::size_t(Bytes.size()));
    GlobalUnlock(Mem);
    return Mem;
}

// Copies the whole block, terminators included; a null handle gives a null QByteArray.
QByteArray GlobalBlockBytes(HGLOBAL Mem)
{
    if (!Mem)
        return QByteArray();
    QByteArray Bytes(qsizetype(GlobalSize(Mem)), Qt::Uninitialized);
    if (!Bytes.isEmpty())
        std::memcpy(Bytes.data(), GlobalLock(Mem), std::size_t(Bytes.size()));
    GlobalUnlock(Mem);
    return Bytes;
}

// When pUnkForRelease is set, that object owns the storage and is only released. Otherwise an
// HGLOBAL medium is freed here. The reset makes a second release harmless.
void ReleaseStgMedium(STGMEDIUM& Medium)
{
    if (Medium.pUnkForRelease)
        Medium.pUnkForRelease->_Release();
    else if (Medium.tymed == TYMED_HGLOBAL)
        GlobalFree(Medium.hGlobal);
    Medium = STGMEDIUM();
}

// ---------------------------------------------------------------- block codecs

namespace {

// AnsiCharToByte reports a character the code page lacks as negative, and it becomes '?'.
char AnsiByteOf(QChar C)
{
    const Integer B = AnsiCharToByte(C);
    return B < 0 ? '?' : char(B);
}

QByteArray AnsiBytesOf(const String& Text)
{
    QByteArray Bytes;
    Bytes.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        // A character outside the code page is one '?', surrogate pair or not.
        if (Text.at(I).isHighSurrogate() && I + 1 < Text.size() && Text.at(I + 1).isLowSurrogate()) {
            Bytes.append('?');
            ++I;
            continue;
        }
        Bytes.append(AnsiByteOf(Text.at(I)));
    }
    return Bytes;
}

// The ANSI characters from Start up to a NUL or End.
String AnsiTextBetween(const char* Start, const char* End)
{
    // Stops at the first NUL, so a terminated block yields its text without the terminator; with
    // no NUL it reads up to End.
    const char* Nul = std::find(Start, End, '\0');
    return AnsiBytesToString(QByteArrayView(Start, Nul - Start));
}

// The UTF-16 characters from Start up to a NUL unit or End (an odd last
// byte is left out); Next is where reading stopped, after the NUL.
String UnicodeTextBetween(const char* Start, const char* End, const char** Next = nullptr)
{
    String Text;
    const char* P = Start;
    // Units are read little-endian. Example: bytes 41 00 42 00 00 00 give "AB" and leave Next at
    // offset 6, after the NUL unit; a lone trailing byte fails the loop test.
    while (End - P >= 2) {
        const char16_t C = char16_t(Byte(P[0]) | (Byte(P[1]) << 8));
        P += 2;
        if (C == 0)
            break;
        Text.append(QChar(C));
    }
    if (Next)
        *Next = P;
    return Text;
}

// Low byte first; the reserve leaves room for the NUL unit that UnicodeTextBlock appends.
QByteArray UnicodeBytesOf(const String& Text)
{
    QByteArray Bytes;
    Bytes.reserve((Text.size() + 1) * 2);
    for (const QChar C : Text) {
        Bytes.append(char(C.unicode() & 0xFF));
        Bytes.append(char(C.unicode() >> 8));
    }
    return Bytes;
}

// DROPFILES layout: the offset of the name list at byte 0 and the wide flag at byte 16, in a
// 20-byte header, so the names follow the header directly.
constexpr qsizetype DropFilesHeaderSize = 20;
constexpr qsizetype DropFilesWideFlag = 16;

} // namespace

QByteArray UnicodeTextBlock(const String& Text)
{
    return UnicodeBytesOf(Text) + QByteArray(2, '\0');
}

String UnicodeTextOfBlock(const QByteArray& Block)
{
    return UnicodeTextBetween(Block.constData(), Block.constData() + Block.size());
}

QByteArray AnsiTextBlock(const String& Text)
{
    return AnsiBytesOf(Text) + QByteArray(1, '\0');
}

String AnsiTextOfBlock(const QByteArray& Block)
{
    return AnsiTextBetween(Block.constData(), Block.constData() + Block.size());
}

// Example: {"a"} gives 20 header bytes, 4 bytes for "a" and its NUL unit, and a final NUL unit: 26
// bytes. The extra NUL unit is the empty name that ends the list on reading.
QByteArray DropFilesBlock(const QStringList& Files)
{
    QByteArray Block(DropFilesHeaderSize, '\0');
    qToLittleEndian<quint32>(DropFilesHeaderSize, Block.data());
    qToLittleEndian<quint32>(1, Block.data() + DropFilesWideFlag);
    for (const String& File : Files)
        Block += UnicodeTextBlock(File);
    return Block + QByteArray(2, '\0');
}

QStringList DropFilesOfBlock(const QByteArray& Block)
{
    QStringList Files;
    if (Block.size() < DropFilesHeaderSize)
        return Files;
    // The cleared low bit makes the offset even. An offset at or past the block's end yields no
    // files.
    const quint32 Offset = qFromLittleEndian<quint32>(Block.constData()) & ~1u;
    const bool Wide = qFromLittleEndian<quint32>(Block.constData() + DropFilesWideFlag) != 0;
    const char* End = Block.constData() + Block.size();
    const char* P = Offset < quint32(Block.size()) ? Block.constData() + Offset : End;
    // Reading ends at the first empty name, which is the list's closing NUL, or at the block's
    // end. In ANSI mode P advances by the name's length plus its NUL, clamped to End.
    while (P < End) {
        String Name;
        if (Wide) {
            Name = UnicodeTextBetween(P, End, &P);
        } else {
            Name = AnsiTextBetween(P, End);
            P += std::min<qsizetype>(End - P, Name.size() + 1);
        }
        if (Name.isEmpty())
            break;
        Files.append(Name);
    }
    return Files;
}

// ---------------------------------------------------------------- clipboard formats

namespace {

// Ids 0xC000 to 0xFFFF; an id's index in the name list is its value minus 0xC000.
constexpr UINT FirstRegisteredFormat = 0xC000;
constexpr UINT LastRegisteredFormat = 0xFFFF;

std::vector<String>& RegisteredFormatNames()
{
    static std::vector<String> Names;
    return Names;
}

} // namespace

// Names match without regard to case, so re-registering "html format" returns the id "HTML Format"
// got. The first new name gets 0xC000, the next 0xC001, and so on. Once the range is full, new
// names get 0, as does the empty name; names are never removed.
UINT RegisterClipboardFormat(const String& Name)
{
    if (Name.isEmpty())
        return 0;
    std::vector<String>& Names = RegisteredFormatNames();
    const auto It = std::find_if(Names.begin(), Names.end(),
                                 [&](const String& N) { return N.compare(Name, Qt::CaseInsensitive) == 0; });
    if (It != Names.end())
        return FirstRegisteredFormat + UINT(It - Names.begin());
    if (FirstRegisteredFormat + Names.size() > LastRegisteredFormat)
        return 0;
    Names.push_back(Name);
    return FirstRegisteredFormat + UINT(Names.size() - 1);
}

// An id below the range, or one never handed out, gives an empty name.
String GetClipboardFormatName(UINT Format)
{
    const std::vector<String>& Names = RegisteredFormatNames();
    if (Format < FirstRegisteredFormat || Format - FirstRegisteredFormat >= Names.size())
        return String();
    return Names[Format - FirstRegisteredFormat];
}

// There is no shared clipboard state to lock, so opening and closing always succeed.
bool OpenClipboard(HWND)
{
    return true;
}

bool CloseClipboard()
{
    return true;
}

// ---------------------------------------------------------------- the MIME table

namespace {

// UnicodeText and AnsiText travel as NUL-ended text blocks. AnsiBytes is MIME bytes with a
// trailing NUL, LocalFiles a DROPFILES list, RemoteUrl one encoded URL as ANSI text, and Bytes the
// MIME bytes unchanged.
enum class TBlockKind { UnicodeText, AnsiText, AnsiBytes, LocalFiles, RemoteUrl, Bytes };

struct TMimeFormat {
    CLIPFORMAT Standard; // 0 for a registered format
    const char* Name;
    const char* MimeType;
    TBlockKind Kind;
};

// Order matters: blocks are produced in this order, so CF_UNICODETEXT precedes CF_TEXT, and
// FindMimeFormat returns the first entry whose id matches.
const TMimeFormat MimeFormats[] = {
    {CF_UNICODETEXT, nullptr, "text/plain", TBlockKind::UnicodeText},
    {CF_TEXT, nullptr, "text/plain", TBlockKind::AnsiText},
    {0, "Rich Text Format", "text/rtf", TBlockKind::AnsiBytes},
    {0, "HTML Format", "text/html", TBlockKind::AnsiBytes},
    {CF_HDROP, nullptr, "text/uri-list", TBlockKind::LocalFiles},
    {0, "UniformResourceLocator", "text/uri-list", TBlockKind::RemoteUrl},
    {0, "TExStringGrid Cells", "application/x-exstringgrid-cells", TBlockKind::Bytes},
    {0, "Grid Column", "application/x-grid-column", TBlockKind::Bytes},
};

// Named entries are registered on first use, so their ids depend on the order in which names reach
// RegisterClipboardFormat.
UINT FormatIdOf(const TMimeFormat& F)
{
    return F.Standard != 0 ? F.Standard : RegisterClipboardFormat(QString::fromLatin1(F.Name));
}

const TMimeFormat* FindMimeFormat(UINT Format)
{
    for (const TMimeFormat& F : MimeFormats)
        if (FormatIdOf(F) == Format)
            return &F;
    return nullptr;
}

// A present but empty entry can come back as a null array; an empty non-null one keeps the format
// from being taken as absent.
QByteArray NonNull(QByteArray Bytes)
{
    return Bytes.isNull() ? QByteArray("") : Bytes;
}

// A null result means Mime does not hold this format; callers rely on that to list formats.
QByteArray BlockFromMime(const QMimeData& Mime, const TMimeFormat& F)
{
    const QString Type = QString::fromLatin1(F.MimeType);
    // Qt's text falls back to the URLs; dropped files are no text here.
    const bool HasText = Mime.hasFormat(QStringLiteral("text/plain"));
    switch (F.Kind) {
    case TBlockKind::UnicodeText:
        return HasText ? UnicodeTextBlock(Mime.text()) : QByteArray();
    case TBlockKind::AnsiText:
        return HasText ? AnsiTextBlock(Mime.text()) : QByteArray();
    case TBlockKind::AnsiBytes:
        // RTF and HTML blocks gain a NUL terminator; PutClipBlockIntoMimeData cuts them at the
        // first NUL again.
        return Mime.hasFormat(Type) ? Mime.data(Type) + QByteArray(1, '\0') : QByteArray();
    case TBlockKind::LocalFiles: {
        QStringList Files;
        for (const QUrl& Url : Mime.urls())
            if (Url.isLocalFile())
                Files.append(Url.toLocalFile());
        return Files.isEmpty() ? QByteArray() : DropFilesBlock(Files);
    }
    case TBlockKind::RemoteUrl:
        for (const QUrl& Url : Mime.urls())
            if (!Url.isLocalFile())
                return AnsiTextBlock(QString::fromLatin1(Url.toEncoded()));
        return QByteArray();
    case TBlockKind::Bytes:
        return Mime.hasFormat(Type) ? NonNull(Mime.data(Type)) : QByteArray();
    }
    return QByteArray();
}

// Both file and URL formats write text/uri-list, so new URLs are added to those already set, not
// put in their place.
void AppendUrls(QMimeData& Mime, const QList<QUrl>& More)
{
    if (More.isEmpty())
        return;
    QList<QUrl> Urls = Mime.urls();
    Urls.append(More);
    Mime.setUrls(Urls);
}

// Each format of the table that Mime holds, with its block.
TFormatBlocks BlocksOfMimeData(const QMimeData& Mime)
{
    TFormatBlocks Blocks;
    for (const TMimeFormat& F : MimeFormats) {
        QByteArray Block = BlockFromMime(Mime, F);
        if (!Block.isNull())
            Blocks.emplace_back(FormatIdOf(F), std::move(Block));
    }
    return Blocks;
}

} // namespace

// The ids of each table format that Mime holds, in table order.
std::vector<UINT> ClipFormatsOfMimeData(const QMimeData& Mime)
{
    std::vector<UINT> Formats;
    for (const auto& [Format, Block] : BlocksOfMimeData(Mime))
        Formats.push_back(Format);
    return Formats;
}

QByteArray ClipBlockFromMimeData(const QMimeData& Mime, UINT Format)
{
    const TMimeFormat* F = FindMimeFormat(Format);
    return F ? BlockFromMime(Mime, *F) : QByteArray();
}

String MimeTypeOfClipFormat(UINT Format)
{
    const TMimeFormat* F = FindMimeFormat(Format);
    return F ? QString::fromLatin1(F->MimeType) : String();
}

// Ids outside the table are ignored.
void PutClipBlockIntoMimeData(QMimeData& Mime, UINT Format, const QByteArray& Block)
{
    const TMimeFormat* F = FindMimeFormat(Format);
    if (!F)
        return;
    const QString Type = QString::fromLatin1(F->MimeType);
    switch (F->Kind) {
    case TBlockKind::UnicodeText:
        Mime.setText(UnicodeTextOfBlock(Block));
        break;
    case TBlockKind::AnsiText:
        // The Unicode text is the better one when both come.
        if (!Mime.hasFormat(QStringLiteral("text/plain")))
            Mime.setText(AnsiTextOfBlock(Block));
        break;
    case TBlockKind::AnsiBytes: {
        const qsizetype Nul = Block.indexOf('\0');
        Mime.setData(Type, Nul < 0 ? Block : Block.left(Nul));
        break;
    }
    case TBlockKind::LocalFiles: {
        QList<QUrl> Urls;
        for (const String& File : DropFilesOfBlock(Block))
            Urls.append(QUrl::fromLocalFile(File));
        AppendUrls(Mime, Urls);
        break;
    }
    case TBlockKind::RemoteUrl: {
        // The ANSI text is taken back to Latin-1 bytes for decoding; an invalid or empty URL adds
        // nothing.
        const QUrl Url = QUrl::fromEncoded(AnsiTextOfBlock(Block).toLatin1());
        AppendUrls(Mime, Url.isValid() && !Url.isEmpty() ? QList<QUrl>{Url} : QList<QUrl>());
        break;
    }
    case TBlockKind::Bytes:
        Mime.setData(Type, Block);
        break;
    }
}

// ---------------------------------------------------------------- data objects

HRESULT IDataObject::GetDataHere(const FORMATETC&, STGMEDIUM&)
{
    // Filling storage that the caller supplies is not supported; data is handed out only through
    // GetData.
    return DV_E_FORMATETC;
}

HRESULT IDataObject::GetCanonicalFormatEtc(const FORMATETC&, FORMATETC& FormatOut)
{
    // The target-device pointer is cleared so the caller's output refers to no device.
    FormatOut.ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT IDataObject::SetData(const FORMATETC&, STGMEDIUM&, bool)
{
    return DV_E_FORMATETC;
}

HRESULT IDataObject::DAdvise(const FORMATETC&, DWORD, IInterface*, DWORD&)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT IDataObject::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT IDataObject::EnumDAdvise(TInterfacePtr<IInterface>& EnumAdvise)
{
    EnumAdvise.reset();
    return OLE_E_ADVISENOTSUPPORTED;
}

// The start index lets a clone continue from the same position.
TFormatEtcEnumerator::TFormatEtcEnumerator(std::vector<FORMATETC> Formats, ULONG Index)
    : FIndex(Index), FFormats(std::move(Formats))
{
}

// Copies up to Count formats. S_OK only when all Count were filled: with 3 formats at index 2,
// Next(2) fills 1 and returns S_FALSE.
HRESULT TFormatEtcEnumerator::Next(ULONG Count, FORMATETC* Elements, ULONG* Fetched)
{
    ULONG Filled = 0;
    while (Filled < Count && FIndex < FFormats.size())
        Elements[Filled++] = FFormats[FIndex++];
    if (Fetched)
        *Fetched = Filled;
    return Filled == Count ? S_OK : S_FALSE;
}

HRESULT TFormatEtcEnumerator::Skip(ULONG Count)
{
    // Skipping past the end clamps: with 3 formats at index 1, Skip(5) moves to 3 and returns
    // S_FALSE.
    const ULONG Left = ULONG(FFormats.size()) - FIndex;
    FIndex += std::min(Count, Left);
    return Count <= Left ? S_OK : S_FALSE;
}

HRESULT TFormatEtcEnumerator::Reset()
{
    FIndex = 0;
    return S_OK;
}

HRESULT TFormatEtcEnumerator::Clone(TInterfacePtr<IEnumFORMATETC>& Enum)
{
    // The clone copies the list and position and then moves independently.
    Enum = new TFormatEtcEnumerator(FFormats, FIndex);
    return S_OK;
}

namespace {

// Data held as blocks; a drop's data is a copy of the MIME data's blocks,
// so it outlives the drag event.
class TBlockDataObject final : public TInterfacedObject, public IDataObject {
public:
    explicit TBlockDataObject(TFormatBlocks Blocks) : FBlocks(std::move(Blocks)) {}

    // Every call allocates a fresh copy of the block; the caller owns it and frees it with
    // ReleaseStgMedium.
    HRESULT GetData(const FORMATETC& Format, STGMEDIUM& Medium) override
    {
        Medium = STGMEDIUM();
        const QByteArray* Block = Find(Format);
        if (!Block)
            return DV_E_FORMATETC;
        Medium.hGlobal = GlobalAllocBlock(*Block);
        if (!Medium.hGlobal)
            return E_OUTOFMEMORY;
        Medium.tymed = TYMED_HGLOBAL;
        return S_OK;
    }

    HRESULT QueryGetData(const FORMATETC& Format) override { return Find(Format) ? S_OK : DV_E_FORMATETC; }

    // Only the get direction is listed; each format carries just its id, and its other members
    // keep FORMATETC's defaults.
    HRESULT EnumFormatEtc(DWORD Direction, TInterfacePtr<IEnumFORMATETC>& Enum) override
    {
        Enum.reset();
        if (Direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> Formats;
        for (const auto& [Id, Block] : FBlocks)
            Formats.push_back(FORMATETC{CLIPFORMAT(Id)});
        Enum = new TFormatEtcEnumerator(std::move(Formats));
        return S_OK;
    }

private:
    // Only the content aspect on an HGLOBAL medium matches; the first block with the requested id
    // is returned.
    const QByteArray* Find(const FORMATETC& Format) const
    {
        if (Format.dwAspect != DVASPECT_CONTENT || !(Format.tymed & TYMED_HGLOBAL))
            return nullptr;
        for (const auto& [Id, Block] : FBlocks)
            if (Id == Format.cfFormat)
                return &Block;
        return nullptr;
    }

    TFormatBlocks FBlocks;
};

} // namespace

TInterfacePtr<IDataObject> DataObjectOfBlocks(TFormatBlocks Blocks)
{
    return TInterfacePtr<IDataObject>(new TBlockDataObject(std::move(Blocks)));
}

// The blocks are copied out of Mime now, so the object does not depend on Mime afterwards.
TInterfacePtr<IDataObject> DataObjectOfMimeData(const QMimeData& Mime)
{
    return DataObjectOfBlocks(BlocksOfMimeData(Mime));
}

// Always returns a QMimeData, empty when DataObj is null or refuses to enumerate. Formats arrive
// in enumeration order, which decides whether CF_TEXT is used and how URLs accumulate. Each medium
// is released after its bytes are copied.
std::unique_ptr<QMimeData> MimeDataOfDataObject(IDataObject* DataObj)
{
    auto Mime = std::make_unique<QMimeData>();
    TInterfacePtr<IEnumFORMATETC> Enum;
    if (!DataObj || DataObj->EnumFormatEtc(DATADIR_GET, Enum) != S_OK || !Enum)
        return Mime;
    FORMATETC Format;
    ULONG Fetched = 0;
    while (Enum->Next(1, &Format, &Fetched) == S_OK && Fetched == 1) {
        STGMEDIUM Medium;
        if (DataObj->QueryGetData(Format) != S_OK || DataObj->GetData(Format, Medium) != S_OK)
            continue;
        // Media of other kinds are released without being read.
        if (Medium.tymed == TYMED_HGLOBAL)
            PutClipBlockIntoMimeData(*Mime, Format.cfFormat, GlobalBlockBytes(Medium.hGlobal));
        ReleaseStgMedium(Medium);
    }
    return Mime;
}
