#pragma once
// Zip packages of office files (workbooks and documents): parts read with a
// size limit, whole or as a stream of XML, parts written and the whole
// package replaced atomically.
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QByteArrayView>

#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct zip;
struct zip_file;
struct zip_source;
class QStringDecoder;
class QXmlStreamAttribute;
class QXmlStreamAttributes;

RTL_DECLARE_EXCEPTION(EOfficeFileError, Exception)

namespace platform {

// No part of a package is inflated beyond this: as much as the grid reads
// of any file, though a package of a few hundred kilobytes may declare
// gigabytes.
inline constexpr qint64 OfficeMaxPartBytes = MaxFileReadSize;

// True when the file begins with the zip signature "PK\3\4".
bool HasZipSignature(const String& FileName);

class TOfficePackage {
public:
    enum class TMode { pmRead, pmEdit, pmCreate };
    // Raises EOfficeFileError when the file is no zip package (pmCreate
    // starts an empty one that replaces the file on Commit). A package to
    // edit or create is built in memory; the file changes only on Commit.
    TOfficePackage(const String& FileName, TMode Mode);
    ~TOfficePackage();
    TOfficePackage(const TOfficePackage&) = delete;
    TOfficePackage& operator=(const TOfficePackage&) = delete;

    bool Has(const std::string& Part) const;
    // Every part, in the package's order.
    std::vector<std::string> PartNames() const;
    // The part's bytes; raises when it is missing or inflates beyond
    // OfficeMaxPartBytes.
    QByteArray Read(const std::string& Part) const;
    // The part parsed; raises when it is not well-formed. For the parts
    // that hold no data of their own (their tree costs many times their
    // bytes); the others are read with TXmlPartReader.
    pugi::xml_document ReadXml(const std::string& Part) const;
    void Write(const std::string& Part, const QByteArray& Bytes);
    void WriteXml(const std::string& Part, const pugi::xml_document& Doc);
    void Remove(const std::string& Part);
    // Replaces the file with the package through WriteFileAtomically
    // (synced, the old file kept on any failure, leftovers of an earlier
    // interrupted save removed).
    void Commit();

private:
    friend class TPartPieces;
    friend class TXmlPartReader;
    [[noreturn]] void Fail(const String& Reason) const;
    void OpenInMemory(const QByteArray& Original, int Flags);
    // The part opened to inflate, with the size it declares (checked
    // against OfficeMaxPartBytes).
    zip_file* OpenPart(const std::string& Part, quint64& Size) const;

    String FFileName;
    zip* FZip = nullptr;
    // The package in memory (pmEdit, pmCreate).
    zip_source* FSource = nullptr;
};

// A part's bytes a piece at a time as they inflate, never beyond the size
// the part declares.
class TPartPieces {
public:
    TPartPieces(const TOfficePackage& Package, const std::string& Part);
    ~TPartPieces();
    TPartPieces(const TPartPieces&) = delete;
    TPartPieces& operator=(const TPartPieces&) = delete;
    // The next piece; empty at the end. Raises naming the part when it
    // cannot be read.
    QByteArray Next();

private:
    const TOfficePackage& FPackage;
    std::string FPart;
    zip_file* FFile = nullptr;
    quint64 FLeft = 0;
};

// A part's XML read as a stream while it inflates (OfficePackage_Xml.cpp),
// for the parts a workbook is read from: nothing of it is held but the
// token being read and what the caller keeps. Our own reader of the XML
// that packages hold, several times as fast as a general one: UTF-8 (or
// UTF-16 by its byte-order mark), no document type declaration (a package
// holds none), elements, attributes, texts, references to characters and
// the five predefined entities, CDATA sections, comments and processing
// instructions, each checked as XML 1.0 wants it (names matched, no
// attribute twice, only characters XML allows, valid UTF-8). Names of
// elements and attributes are compared without their prefix, as LocalName
// does.
class TXmlPartReader {
public:
    TXmlPartReader(const TOfficePackage& Package, const std::string& Part);
    ~TXmlPartReader();
    TXmlPartReader(const TXmlPartReader&) = delete;
    TXmlPartReader& operator=(const TXmlPartReader&) = delete;
    // Moves to the next start of an element inside the one open at depth
    // Parent (-1: the part, whose first element is its root); false once
    // that one has ended. Raises naming the part when it is not
    // well-formed.
    bool NextWithin(int Parent);
    // Elements open around the current one (0 for the root).
    int Depth() const { return FDepth; }
    bool IsNamed(const char* Name) const;
    // An attribute by its name without prefix ("r:id" as "id"; namespace
    // declarations left out); empty when absent.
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
    // Raises EOfficeFileError "<file>: part <part> <What>".
    [[noreturn]] void Refuse(const String& What) const;

private:
    // An attribute of the element just read, by where its parts lie in
    // the buffer.
    struct TAttributeSpan {
        qsizetype Name;
        qsizetype NameSize;
        qsizetype Local;  // its name without prefix
        qsizetype Value;
        qsizetype ValueSize;
        bool Plain;        // no reference, no white space to normalise
        bool Declaration;  // xmlns, xmlns:x
    };
    // tkNothing: a comment, a processing instruction, the declaration.
    enum class TToken { tkStart, tkEnd, tkText, tkNothing, tkEndOfPart };
    // How the characters of a token are read.
    enum class TCharacters { ccText, ccValue, ccCData };
    enum class TParsed { psDone, psNeedMore };

    [[noreturn]] void FailNotWellFormed(const String& Reason) const;
    [[noreturn]] void FailCharacter(char32_t Character) const;
    TToken NextToken();
    // The end of the part: only white space may be left.
    TToken EndOfPart();
    // One token from FAt, or psNeedMore when the buffer holds only part
    // of it.
    TParsed ParseToken();
    TParsed ParseMarkup(qsizetype At);
    TParsed ParseStartTag(qsizetype At);
    void CheckAttributesOnce() const;
    TParsed ParseEndTag(qsizetype At);
    TParsed ParseText(qsizetype At);
    // A comment, CDATA section or processing instruction from At, its
    // content checked; Open is the length of its opening.
    TParsed ParseEnclosed(qsizetype At, qsizetype Open, const char* Close, TCharacters Characters);
    void CheckDeclaration(qsizetype At, qsizetype End);
    // The end of a name that begins at At; -1 when the buffer ends first.
    qsizetype NameEnd(qsizetype At) const;
    qsizetype SkipSpaces(qsizetype At) const;
    // Checks that the characters from At to End are all XML allows;
    // Plain: no reference, no line end or white space to normalise.
    void CheckCharacters(qsizetype At, qsizetype End, TCharacters Characters, bool& Plain) const;
    // Checks the reference at At (its "&"); the position after its ";".
    qsizetype CheckReference(qsizetype At, qsizetype End) const;
    // Appends the characters from At to End to Out as UTF-8: references
    // resolved (not in CDATA), line ends as LF, in a value white space as
    // blanks.
    void Decode(qsizetype At, qsizetype End, TCharacters Characters, QByteArray& Out) const;
    const TAttributeSpan* FindAttribute(const char* Name) const;
    // More of the part, what is read dropped first; false at its end.
    bool Fill();
    void Take(QByteArray Piece);
    QByteArrayView Bytes(qsizetype At, qsizetype Size) const { return QByteArrayView(FBuffer).sliced(At, Size); }

    const TOfficePackage& FPackage;
    std::string FPart;
    TPartPieces FPieces;
    // UTF-16 parts are turned into UTF-8 as they come.
    std::unique_ptr<QStringDecoder> FUtf16;
    bool FStarted = false;
    bool FPiecesEnded = false;
    // The declaration may stand only first.
    bool FDeclarationAllowed = true;
    QByteArray FBuffer;
    qsizetype FAt = 0;
    // The token just read.
    TToken FToken = TToken::tkEndOfPart;
    qsizetype FTokenAt = 0;
    qsizetype FTokenSize = 0;
    TCharacters FTokenCharacters = TCharacters::ccText;
    bool FTokenPlain = true;
    bool FEmptyElement = false;
    std::vector<TAttributeSpan> FAttributes;
    // The open elements' names, the root first, and where their names
    // without prefix begin.
    struct TOpenElement {
        std::string Name;
        size_t Local;
    };
    std::vector<TOpenElement> FOpen;
    bool FRootEnded = false;
    int FDepth = -1;
    mutable QByteArray FScratch;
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

// An attribute by its local name ("r:id" as "id").
inline pugi::xml_attribute AttributeNamed(const pugi::xml_node& Node, const char* Name)
{
    for (pugi::xml_attribute A = Node.first_attribute(); A; A = A.next_attribute()) {
        const char* Colon = std::strchr(A.name(), ':');
        if (std::strcmp(Colon ? Colon + 1 : A.name(), Name) == 0 && std::strncmp(A.name(), "xmlns", 5) != 0)
            return A;
    }
    return pugi::xml_attribute();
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
