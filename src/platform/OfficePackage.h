#pragma once
// Zip packages of office files (workbooks and documents): parts read with a
// size limit, whole or as a stream of XML, parts written and the whole
// package replaced atomically.
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QByteArrayView>

#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct zip;
struct zip_file;
struct zip_source;
class QXmlStreamAttribute;
class QXmlStreamAttributes;

RTL_DECLARE_EXCEPTION(EOfficeFileError, Exception)

namespace platform {

struct TPartEncoding;

// How a part's bytes hold its text: the encoding it is in (null: UTF-8),
// whether a byte-order mark begins it, and UTF-16's byte order.
struct TPartForm {
    const TPartEncoding* Encoding = nullptr;
    bool Mark = false;
    bool BigEndian = false;
};

// No part of a package is inflated beyond this: as much as the grid reads
// of any file, though a package of a few hundred kilobytes may declare
// gigabytes.
inline constexpr qint64 OfficeMaxPartBytes = MaxFileReadSize;

// XML's blank characters (its "S" production).
inline bool IsXmlBlank(char C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// True when the file begins with the zip signature "PK\3\4".
bool HasZipSignature(const String& FileName);

// A part's bytes compressed as they come, so that a part of megabytes is
// not held whole while it is made: deflated as libzip deflates a part
// (the best compression), its checksum and size counted.
class TDeflatedPart {
public:
    TDeflatedPart();
    ~TDeflatedPart();
    TDeflatedPart(const TDeflatedPart&) = delete;
    TDeflatedPart& operator=(const TDeflatedPart&) = delete;
    void Append(QByteArrayView Bytes);

private:
    friend class TOfficePackage;
    struct TState;
    std::unique_ptr<TState> F;
};

class TOfficePackage {
public:
    // pmCheck reads as pmRead, each part's local header checked against the
    // central directory first.
    enum class TMode { pmRead, pmCheck, pmEdit, pmCreate };
    // Raises EOfficeFileError when the file is no zip package, with libzip's
    // reason (pmCreate starts an empty one that replaces the file on
    // Commit). Every package is read and written by libzip. A package to
    // edit or create is built in memory; the file changes only on Commit.
    // A package to edit has every part checked (CheckPart) as it opens.
    TOfficePackage(const String& FileName, TMode Mode);
    ~TOfficePackage();
    TOfficePackage(const TOfficePackage&) = delete;
    TOfficePackage& operator=(const TOfficePackage&) = delete;

    bool Has(const std::string& Part) const;
    // Every part, in the package's order.
    std::vector<std::string> PartNames() const;
    // The part's bytes; raises when it is missing, inflates beyond
    // OfficeMaxPartBytes or is damaged ("part P is damaged (CRC error)":
    // its bytes fail the checksum or the size its header gives).
    QByteArray Read(const std::string& Part) const;
    // The same in pieces of PieceBytes or less, in order, for a reader
    // that lets each piece go once it has taken it: the part is held
    // whole only until its reading begins.
    std::vector<QByteArray> ReadPieces(const std::string& Part, qsizetype PieceBytes = qsizetype(64) << 10) const;
    // Inflates the part to its end, keeping nothing: raises as Read does.
    // For a part read as a stream after its first bytes were taken, whose
    // damage shows only at its end.
    void CheckPart(const std::string& Part) const;
    // The part parsed as the part reader reads it (ReadPartText): in the
    // encodings it reads, refused as it refuses a part, naming the part
    // and why; comments, blanks and the declaration kept. For the parts an
    // edit changes (their tree costs many times their bytes); the others
    // are read with TXmlPartReader.
    pugi::xml_document ReadXml(const std::string& Part) const;
    void Write(const std::string& Part, const QByteArray& Bytes);
    // The part as Bytes took it, compressed.
    void Write(const std::string& Part, TDeflatedPart&& Bytes);
    // A part read by ReadXml goes back in the form it was read in (its
    // encoding, mark and declaration), so that what the edit left reads as
    // it read; any other part as UTF-8 after a declaration.
    void WriteXml(const std::string& Part, const pugi::xml_document& Doc);
    void Remove(const std::string& Part);
    // Replaces the file with the package through WriteFileAtomically
    // (synced, the old file kept on any failure, leftovers of an earlier
    // interrupted save removed).
    void Commit();
    // The same for a package that changes an existing file: written beside
    // the file first and put in its place only once Check has read it back
    // there (ReplaceWithCheckedPackage).
    void CommitChecked(const String& What, const std::function<void(const String& Written)>& Check);

private:
    friend class TPartPieces;
    friend class TXmlPartReader;
    [[noreturn]] void Fail(const String& Reason) const;
    [[noreturn]] void FailDamaged(const std::string& Part, const String& Reason) const;
    // The package as its file will hold it; the package is closed.
    QByteArray Built();
    void OpenInMemory(const QByteArray& Original, int Flags);
    // Closes the package without writing it.
    void Discard();
    // Raises naming a part the package holds twice.
    void CheckPartNamesUnique() const;
    // The size the part declares, checked against OfficeMaxPartBytes;
    // raises when the package has no such part.
    quint64 DeclaredSize(const std::string& Part) const;
    // The part opened to inflate (by libzip).
    zip_file* OpenPart(const std::string& Part) const;

    String FFileName;
    // The form of each part ReadXml read.
    mutable std::map<std::string, TPartForm> FForms;
    zip* FZip = nullptr;
    // The package in memory (pmEdit, pmCreate).
    zip_source* FSource = nullptr;
    // The bytes of the parts written, which libzip reads as it builds.
    std::vector<QByteArray> FWritten;
};

// Replaces FileName with the package written at Written (a scratch file
// beside it) once its parts are consistent with its directory and inflate
// whole, and Check has read it back: Check raises EOfficeFileError
// with what is wrong, and FileName then stays as it was, the failure
// raised as "<FileName>: the <What> written is damaged (<reason>); the
// file was not replaced". No file is replaced by one its reader refuses.
void ReplaceWithCheckedPackage(const String& FileName, const String& Written, const String& What,
                               const std::function<void(const String& Written)>& Check);

// Reads a part's XML to its end: raises naming the part when it is not
// well-formed.
void CheckXmlPart(const TOfficePackage& Package, const std::string& Part);

// A part's bytes a piece at a time as they inflate, never beyond the size
// the part declares; at that size the part's end is read, where its
// checksum is compared.
class TPartPieces {
public:
    TPartPieces(const TOfficePackage& Package, const std::string& Part);
    ~TPartPieces();
    TPartPieces(const TPartPieces&) = delete;
    TPartPieces& operator=(const TPartPieces&) = delete;
    // Up to Size of the next bytes into To, their count; 0 at the end,
    // once ReadEnd passed. Raises naming the part when it cannot be read
    // or is damaged.
    qsizetype ReadInto(char* To, qsizetype Size);
    // The bytes the part has left by the size it declares.
    quint64 Left() const { return FLeft; }
    // The part's end, once every declared byte was read: raises "part P is
    // damaged (CRC error)" when the part fails its checksum, and when it
    // holds more than it declares.
    void ReadEnd();
    // What is left of the part read and dropped, then its end: raises as
    // ReadEnd does.
    void ReadToEnd();

private:
    qint64 ReadBytes(char* To, quint64 Size);
    String ReadError() const;
    const TOfficePackage& FPackage;
    std::string FPart;
    // The size is checked before the part is opened.
    quint64 FLeft = 0;
    zip_file* FFile = nullptr;
    bool FEnded = false;
};

// Whether expat may put off parsing an unfinished tag again until twice its
// bytes have come (its reparse deferral, of 2.6 and Debian's security
// updates of 2.5): as the library has it, or set where this build can set
// it (XmlReparseDeferralSwitchable). A part reads the same either way.
enum class TReparseDeferral : quint8 { rdLibrary, rdOn, rdOff };
bool XmlReparseDeferralSwitchable();

// What a part's reader holds at a time: the bytes it hands the parser at
// once (the parser's buffer is about their size: a small sheet's import
// holds little beside its cells), and the longest tag, comment or
// processing instruction (read whole) it takes. Other bounds, and a
// deferral set, serve tests that split a part into small pieces.
struct TXmlPartBounds {
    qsizetype PieceBytes = 16 * 1024;
    qint64 MaxMarkupBytes = qint64(4) << 20;
    TReparseDeferral Deferral = TReparseDeferral::rdLibrary;
};

// An encoding a part may be in: those openpyxl, lxml and LibreOffice all
// read alike, by the names all three know (PartEncodings).
struct TPartEncoding {
    // The registered name, as messages and the documents give it.
    const char* Name;
    // Its other names, each followed by a blank: of a Unicode form the
    // names as they are; of a code page its names in Python, each in a
    // spelling the three readers read it by (in lower case).
    const char* Aliases;
};
// UTF-8, UTF-16, US-ASCII and ISO-8859-1, which expat reads by itself, and
// the code pages of one byte a character, through iconv; in the order the
// documents list them (docs/grid.md).
std::span<const TPartEncoding> PartEncodings();
// The encoding of a declaration's name, or null. A Unicode form by one of
// its names in any case; a code page by a name the three readers take for
// it: one of its names in any case, each run of '-' and '_' one separator
// as Python compares them, and taken for it by libxml2 as well
// (textcodec::LibxmlCodePage: iconv's names as they are, ICU's without
// their separators).
const TPartEncoding* FindPartEncoding(QByteArrayView Name);

// A part's text as TXmlPartReader reads it (the same checks, the same
// encodings), read whole: as UTF-8 and with its markup, references and
// line ends as the part holds them (its byte-order mark left out), and
// the form it was in. Raises as the reader does.
struct TPartText {
    QByteArray Utf8;
    TPartForm Form;
};
TPartText ReadPartText(const TOfficePackage& Package, const std::string& Part);
// Text (UTF-8) as a part's bytes in Form: a character its code page lacks
// as a reference ("&#8364;"), which XML reads as the character in a text
// or an attribute's value, where the writers put every character of
// their own.
QByteArray EncodePartText(QByteArrayView Utf8, const TPartForm& Form);

// An element's start as a walk of a part hands it on
// (TXmlPartReader::Walk): valid while the handler's Start runs.
class TXmlStart {
public:
    // Whether the element has this local name in a main namespace.
    bool IsNamed(const char* Name) const
    {
        if (!FMain)
            return false;
        // A name holds no NUL: a shorter Name differs at its end.
        for (qsizetype I = 0; I < FLocal.size(); ++I)
            if (FLocal[I] != Name[I])
                return false;
        return Name[FLocal.size()] == '\0';
    }
    // An attribute as TXmlPartReader::AttributeUtf8 finds it; null when
    // absent. A name without namespace is the attribute's name as the
    // parser gives it (a name in a namespace holds its separator).
    QByteArrayView AttributeUtf8(const char* Name) const
    {
        if (Name[0] == 'r' && Name[1] == ':')
            return RelationshipAttribute(Name + 2);
        for (const char* const* A = FAttributes; *A; A += 2) {
            const char* Given = A[0];
            qsizetype I = 0;
            while (Given[I] == Name[I] && Name[I])
                ++I;
            if (Given[I] == Name[I])
                return QByteArrayView(A[1], qsizetype(std::strlen(A[1])));
        }
        return QByteArrayView();
    }

    // Visit(Name, Value) of each attribute, as the parser gives them
    // (ending in a NUL): a name in a namespace as its namespace, a byte 1
    // and its local name; a name without namespace as it is.
    template <typename TVisit> void ForEachAttribute(TVisit&& Visit) const
    {
        for (const char* const* A = FAttributes; *A; A += 2)
            Visit(A[0], A[1]);
    }

private:
    friend class TXmlPartReader;
    QByteArrayView RelationshipAttribute(const char* Local) const;
    TXmlStart(bool Main, QByteArrayView Local, const char* const* Attributes)
        : FMain(Main), FLocal(Local), FAttributes(Attributes)
    {
    }
    bool FMain;
    QByteArrayView FLocal;
    // As the parser gives them: name and value in turn, a null at the end.
    const char* const* FAttributes;
};

// What a walk of a part hands on, in the part's order: each element's
// start and end with its depth (0 the root), and its texts, a text
// perhaps in several pieces.
class IXmlPartHandler {
public:
    virtual ~IXmlPartHandler() = default;
    virtual void Start(int Depth, const TXmlStart& Element) = 0;
    virtual void End(int Depth) = 0;
    virtual void Text(QByteArrayView Utf8) = 0;
};

// A part's XML read as a stream while it inflates (OfficePackage_Xml.cpp),
// for the parts a workbook is read from: nothing of it is held but the
// events of the last piece read and what the caller keeps. Read by expat,
// namespace-aware, as XML 1.0 and its namespaces want it, in the encodings
// of PartEncodings: the one its declaration names (UTF-8 without one),
// UTF-16 by its mark or first bytes (a lone surrogate refused); no
// document type (a package holds none). A part reads the same wherever its
// pieces split: the declaration is read before the parser sees the part.
// Elements are matched by their namespace: the main namespaces of a
// workbook (transitional and strict) and of a package's relationships.
// Bounded: elements nest at most 256 deep, an element has at most 1,024
// attributes, and a tag, comment or processing instruction is refused
// beyond the bound (4 MiB).
class TXmlPartReader {
public:
    TXmlPartReader(const TOfficePackage& Package, const std::string& Part, const TXmlPartBounds& Bounds = {});
    // The part's Bytes, read whole before (TOfficePackage::Read, which
    // checks its checksum), for a part whose damage must be refused before
    // anything of it is used.
    TXmlPartReader(const TOfficePackage& Package, const std::string& Part, QByteArray Bytes,
                   const TXmlPartBounds& Bounds = {});
    // The part's bytes read whole in pieces (TOfficePackage::ReadPieces),
    // each let go once the parser has taken it.
    TXmlPartReader(const TOfficePackage& Package, const std::string& Part, std::vector<QByteArray> Pieces,
                   const TXmlPartBounds& Bounds = {});
    ~TXmlPartReader();
    TXmlPartReader(const TXmlPartReader&) = delete;
    TXmlPartReader& operator=(const TXmlPartReader&) = delete;
    // Moves to the next start of an element inside the one open at depth
    // Parent (-1: the part, whose first element is its root); false once
    // that one has ended. Raises naming the part when it is not
    // well-formed; once the root has ended, the rest of the part is read
    // and checked.
    bool NextWithin(int Parent);
    // Elements open around the current one (0 for the root).
    int Depth() const;
    // Whether the current element has this local name in a main namespace.
    bool IsNamed(const char* Name) const;
    // An attribute without namespace by its name ("t"), or with "r:" one
    // of the relationships namespace ("r:id", whatever prefix the part
    // binds to it); empty when absent.
    String Attribute(const char* Name) const;
    bool HasAttribute(const char* Name) const;
    // The same as UTF-8, its references resolved; valid until the reader
    // moves on.
    QByteArrayView AttributeUtf8(const char* Name) const;
    // The text of the current element and of the elements in it, up to its
    // end (the next NextWithin continues after it).
    String ElementText();
    // The same as UTF-8; valid until the reader moves on.
    QByteArrayView ElementUtf8();
    // The part from its start handed to Handler as the parser reports it,
    // without a queue (the parts of many elements), until Handler asks
    // for a Pause (true; the next Walk goes on from there) or the part
    // has ended (false; the rest of it checked as NextWithin checks it).
    // Raises as NextWithin does once Handler has taken every event before
    // the damage, and what Handler raises, the parser stopped there. A
    // part is either walked or read by NextWithin.
    bool Walk(IXmlPartHandler& Handler);
    // From a call of the handler: the walk returns once the call has.
    void Pause();
    // Raises EOfficeFileError "<file>: part <part> <What>", or "part <part>
    // is damaged (...)" when the rest of a part read as it inflates fails
    // its checksum or declared size: that is read first.
    [[noreturn]] void Refuse(const String& What) const;

private:
    friend TPartText ReadPartText(const TOfficePackage& Package, const std::string& Part);
    struct TState;
    std::unique_ptr<TState> F;
};
// The tags of a part's text (UTF-8 with its markup as the part holds it,
// as ReadPartText gives it: read by the part reader before) found in
// order by the same parser, for an edit of the text in place: each start
// tag (an element's whole where it closes itself) and end tag with its
// place in the text, its name as written and its attributes (namespace
// declarations among them) as written, in order, each value between its
// quotes as written and as the parser reads it. Comments, processing
// instructions and CDATA sections are no tags; the texts between the tags
// are handed on as the parser reads them (references resolved, CDATA
// sections' insides, line ends as XML reads them).
class TXmlTagScan {
public:
    struct TAttribute {
        QByteArrayView Name;
        QByteArrayView Raw;
        QByteArrayView Value;
    };
    struct TTag {
        enum TKind { tkStart, tkEmpty, tkEnd } Kind = tkStart;
        qsizetype From = 0;
        qsizetype To = 0;
        QByteArrayView Name;
        std::vector<TAttribute> Attributes;
        const TAttribute* Attribute(QByteArrayView Wanted) const
        {
            for (const TAttribute& A : Attributes)
                if (A.Name == Wanted)
                    return &A;
            return nullptr;
        }
        // The value as the parser reads it; empty when absent.
        QByteArrayView Value(QByteArrayView Wanted) const
        {
            const TAttribute* A = Attribute(Wanted);
            return A ? A->Value : QByteArrayView();
        }
        // Values that differ from their text as written; a copy of the tag
        // shares them (and its views stay valid when this one is filled
        // anew).
        QByteArray Decoded;
    };
    // The text is read where it stands: it outlives the scan.
    explicit TXmlTagScan(QByteArrayView Utf8);
    ~TXmlTagScan();
    TXmlTagScan(const TXmlTagScan&) = delete;
    TXmlTagScan& operator=(const TXmlTagScan&) = delete;
    // The next tag into Tag; false at the text's end. Raises
    // EOfficeFileError where the parser refuses the text (which the part
    // reader read before).
    bool Next(TTag& Tag);
    // The text between the tag before and the last one Next gave.
    QByteArrayView TextBefore() const;

private:
    struct TState;
    std::unique_ptr<TState> F;
};

// An attribute of a stream's element by its name without prefix ("r:id" as
// "id"; namespace declarations left out); null when absent.
const QXmlStreamAttribute* StreamAttributeNamed(const QXmlStreamAttributes& Attributes, const char* Name);

// Element names compared without their namespace prefix.
inline const char* LocalName(const pugi::xml_node& Node)
{
    const char* Name = Node.name();
    const char* Colon = std::strchr(Name, ':');
    return Colon ? Colon + 1 : Name;
}

inline bool IsNamed(const pugi::xml_node& Node, const char* Name)
{
    return Node.type() == pugi::node_element && std::strcmp(LocalName(Node), Name) == 0;
}

inline pugi::xml_node ChildNamed(const pugi::xml_node& Parent, const char* Name)
{
    for (pugi::xml_node Child = Parent.first_child(); Child; Child = Child.next_sibling())
        if (IsNamed(Child, Name))
            return Child;
    return pugi::xml_node();
}

template <typename F> void ForChildren(const pugi::xml_node& Parent, const char* Name, F&& Visit)
{
    for (pugi::xml_node Child = Parent.first_child(); Child; Child = Child.next_sibling())
        if (IsNamed(Child, Name))
            Visit(Child);
}

inline bool EndsWith(const char* Text, const char* Tail)
{
    const size_t N = std::strlen(Text);
    const size_t M = std::strlen(Tail);
    return N >= M && std::strcmp(Text + N - M, Tail) == 0;
}

// Part names of a package: the folder of a part ("xl/" of "xl/workbook.xml")
// and a relationship's target resolved against a folder.
std::string PartFolder(const std::string& Part);
std::string ResolvePartTarget(const std::string& Folder, const std::string& Target);
// The relationships part of a part ("xl/_rels/workbook.xml.rels").
std::string RelationshipsPart(const std::string& Part);

} // namespace platform
