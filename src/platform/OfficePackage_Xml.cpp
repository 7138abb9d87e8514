// Our own reader of a package part's XML (TXmlPartReader): tokens read
// straight from the inflated bytes, each checked as XML 1.0 wants it. A
// token is read once the buffer holds all of it; the buffer grows by at
// least what it holds, so that a token of many pieces is scanned a few
// times, not once a piece.
#include "platform/OfficePackage.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr qsizetype FillBytes = 64 * 1024;

// What the open elements and the attributes of one cost is bounded: the
// parts a workbook is read from nest a dozen deep and give an element a
// few dozen attributes, and a part of 64 MB could otherwise open millions.
constexpr int MaxDepth = 256;
constexpr size_t MaxAttributes = 1024;

bool IsSpace(char C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

// Letters, digits, ".-_:" and every byte of a character beyond ASCII.
bool IsNameByte(char C)
{
    const auto U = static_cast<unsigned char>(C);
    return U >= 0x80 || (U >= 'a' && U <= 'z') || (U >= 'A' && U <= 'Z') || (U >= '0' && U <= '9') || U == '.' ||
           U == '-' || U == '_' || U == ':';
}

bool IsNameStart(char C)
{
    return IsNameByte(C) && !(C >= '0' && C <= '9') && C != '.' && C != '-';
}

bool IsXmlCharacter(char32_t C)
{
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
           (C >= 0x10000 && C <= 0x10FFFF);
}

// The character of the UTF-8 sequence at P and its length; 0 for a
// sequence that is not valid UTF-8 (cut short, overlong, a surrogate).
int Utf8Sequence(const unsigned char* P, const unsigned char* End, char32_t& C)
{
    const unsigned char Lead = P[0];
    int Length = 0;
    char32_t Least = 0;
    if (Lead < 0x80) {
        C = Lead;
        return 1;
    }
    if ((Lead & 0xE0) == 0xC0) {
        Length = 2, C = Lead & 0x1F, Least = 0x80;
    } else if ((Lead & 0xF0) == 0xE0) {
        Length = 3, C = Lead & 0x0F, Least = 0x800;
    } else if ((Lead & 0xF8) == 0xF0) {
        Length = 4, C = Lead & 0x07, Least = 0x10000;
    } else {
        return 0;
    }
    if (End - P < Length)
        return 0;
    for (int I = 1; I < Length; ++I) {
        if ((P[I] & 0xC0) != 0x80)
            return 0;
        C = (C << 6) | (P[I] & 0x3F);
    }
    return C >= Least && C <= 0x10FFFF && !(C >= 0xD800 && C <= 0xDFFF) ? Length : 0;
}

void AppendUtf8(QByteArray& Out, char32_t C)
{
    if (C < 0x80) {
        Out.append(char(C));
    } else if (C < 0x800) {
        Out.append(char(0xC0 | (C >> 6))).append(char(0x80 | (C & 0x3F)));
    } else if (C < 0x10000) {
        Out.append(char(0xE0 | (C >> 12))).append(char(0x80 | ((C >> 6) & 0x3F))).append(char(0x80 | (C & 0x3F)));
    } else {
        Out.append(char(0xF0 | (C >> 18)))
            .append(char(0x80 | ((C >> 12) & 0x3F)))
            .append(char(0x80 | ((C >> 6) & 0x3F)))
            .append(char(0x80 | (C & 0x3F)));
    }
}

// The character a reference names between its "&" and ";" ("amp", "#38",
// "#x26"); 0 when it names none XML allows.
char32_t ReferencedCharacter(QByteArrayView Name)
{
    static const std::pair<const char*, char32_t> Entities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [Entity, C] : Entities)
        if (Name == Entity)
            return C;
    if (Name.size() < 2 || Name[0] != '#')
        return 0;
    const bool Hex = Name[1] == 'x';
    const QByteArrayView Digits = Name.sliced(Hex ? 2 : 1);
    if (Digits.isEmpty() || Digits.size() > 8)
        return 0;
    char32_t C = 0;
    for (const char D : Digits) {
        int Value = -1;
        if (D >= '0' && D <= '9')
            Value = D - '0';
        else if (Hex && D >= 'a' && D <= 'f')
            Value = D - 'a' + 10;
        else if (Hex && D >= 'A' && D <= 'F')
            Value = D - 'A' + 10;
        if (Value < 0)
            return 0;
        C = C * (Hex ? 16 : 10) + char32_t(Value);
    }
    return IsXmlCharacter(C) ? C : 0;
}

// At most Count bytes of a view, for messages.
QByteArrayView Head(QByteArrayView Bytes, qsizetype Count)
{
    return Bytes.first(std::min(Count, Bytes.size()));
}

// The longest reference: "&#x10FFFF;" with room for leading zeros.
constexpr qsizetype LongestReference = 12;

} // namespace

TXmlPartReader::TXmlPartReader(const TOfficePackage& Package, const std::string& Part)
    : FPackage(Package), FPart(Part), FPieces(Package, Part)
{
}

TXmlPartReader::~TXmlPartReader() = default;

void TXmlPartReader::FailNotWellFormed(const String& Reason) const
{
    Refuse(QStringLiteral("is not well-formed XML (%1)").arg(Reason));
}

void TXmlPartReader::Refuse(const String& What) const
{
    FPackage.Fail(QStringLiteral("part %1 %2").arg(String::fromStdString(FPart), What));
}

// A UTF-16 part (by its byte-order mark) is turned into UTF-8 as it comes;
// a UTF-8 one loses its mark.
void TXmlPartReader::Take(QByteArray Piece)
{
    if (!FStarted) {
        FStarted = true;
        if (Piece.startsWith("\xFF\xFE") || Piece.startsWith("\xFE\xFF"))
            FUtf16 = std::make_unique<QStringDecoder>(Piece.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                                    : QStringDecoder::Utf16BE);
        else if (Piece.startsWith("\xEF\xBB\xBF"))
            Piece.remove(0, 3);
    }
    if (FUtf16)
        FBuffer += QString((*FUtf16)(Piece)).toUtf8();
    else
        FBuffer += Piece;
}

bool TXmlPartReader::Fill()
{
    FBuffer.remove(0, FAt);
    FAt = 0;
    const qsizetype Wanted = FBuffer.size() + std::max(FBuffer.size(), FillBytes);
    const qsizetype Before = FBuffer.size();
    while (!FPiecesEnded && FBuffer.size() < Wanted) {
        QByteArray Piece = FPieces.Next();
        if (Piece.isEmpty())
            FPiecesEnded = true;
        else
            Take(std::move(Piece));
    }
    if (FUtf16 && FUtf16->hasError())
        FailNotWellFormed(QStringLiteral("UTF-16 that does not decode"));
    return FBuffer.size() > Before;
}

bool TXmlPartReader::NextWithin(int Parent)
{
    for (;;) {
        const TToken Token = NextToken();
        if (Token == TToken::tkStart)
            return true;
        if ((Token == TToken::tkEnd && FDepth < Parent) || Token == TToken::tkEndOfPart)
            return false;
    }
}

TXmlPartReader::TToken TXmlPartReader::NextToken()
{
    if (FEmptyElement) {
        FEmptyElement = false;
        FOpen.pop_back();
        FRootEnded = --FDepth < 0;
        return FToken = TToken::tkEnd;
    }
    for (;;) {
        if (FAt < FBuffer.size() && ParseToken() == TParsed::psDone) {
            FDeclarationAllowed = false;
            if (FToken != TToken::tkNothing)
                return FToken;
        } else if (!Fill()) {
            return EndOfPart();
        }
    }
}

TXmlPartReader::TToken TXmlPartReader::EndOfPart()
{
    if (!FRootEnded)
        FailNotWellFormed(FOpen.empty() ? QStringLiteral("it holds no element")
                                        : QStringLiteral("it ends inside <%1>").arg(String::fromStdString(FOpen.back().Name)));
    for (; FAt < FBuffer.size(); ++FAt)
        if (!IsSpace(FBuffer[FAt]))
            FailNotWellFormed(QStringLiteral("it holds text after its root element"));
    return FToken = TToken::tkEndOfPart;
}

TXmlPartReader::TParsed TXmlPartReader::ParseToken()
{
    return FBuffer[FAt] == '<' ? ParseMarkup(FAt) : ParseText(FAt);
}

TXmlPartReader::TParsed TXmlPartReader::ParseText(qsizetype At)
{
    const char* const Data = FBuffer.constData();
    const void* Lt = std::memchr(Data + At, '<', size_t(FBuffer.size() - At));
    if (!Lt)
        return TParsed::psNeedMore;
    const qsizetype End = static_cast<const char*>(Lt) - Data;
    if (FDepth < 0) {
        for (qsizetype I = At; I < End; ++I)
            if (!IsSpace(Data[I]))
                FailNotWellFormed(QStringLiteral("it holds text outside its root element"));
        FToken = TToken::tkNothing;
    } else {
        CheckCharacters(At, End, TCharacters::ccText, FTokenPlain);
        FToken = TToken::tkText;
        FTokenCharacters = TCharacters::ccText;
    }
    FTokenAt = At;
    FTokenSize = End - At;
    FAt = End;
    return TParsed::psDone;
}

TXmlPartReader::TParsed TXmlPartReader::ParseMarkup(qsizetype At)
{
    if (At + 1 >= FBuffer.size())
        return TParsed::psNeedMore;
    switch (FBuffer[At + 1]) {
    case '/': return ParseEndTag(At);
    case '?': return ParseEnclosed(At, 2, "?>", TCharacters::ccText);
    case '!': break;
    default: return ParseStartTag(At);
    }
    const QByteArrayView Rest = QByteArrayView(FBuffer).sliced(At);
    // Enough to tell the declarations apart.
    if (Rest.size() < 9 && !FPiecesEnded)
        return TParsed::psNeedMore;
    if (Rest.startsWith("<!--"))
        return ParseEnclosed(At, 4, "-->", TCharacters::ccText);
    if (Rest.startsWith("<![CDATA[")) {
        if (FDepth < 0)
            FailNotWellFormed(QStringLiteral("it holds a CDATA section outside its root element"));
        return ParseEnclosed(At, 9, "]]>", TCharacters::ccCData);
    }
    if (Rest.startsWith("<!DOCTYPE"))
        Refuse(QStringLiteral("declares a document type, which the parts of a package do not"));
    FailNotWellFormed(QStringLiteral("it holds a declaration XML does not know"));
}

// Comments and processing instructions are checked and passed over; the
// declaration, first in the part, says its encoding; a CDATA section is
// text.
TXmlPartReader::TParsed TXmlPartReader::ParseEnclosed(qsizetype At, qsizetype Open, const char* Close,
                                                      TCharacters Characters)
{
    const qsizetype Closed = FBuffer.indexOf(Close, At + Open);
    if (Closed < 0)
        return TParsed::psNeedMore;
    bool Plain = true;
    CheckCharacters(At + Open, Closed, TCharacters::ccCData, Plain);
    const QByteArrayView Inside = Bytes(At + Open, Closed - At - Open);
    if (Open == 4 && (Inside.contains("--") || Inside.endsWith('-')))
        FailNotWellFormed(QStringLiteral("it holds \"--\" inside a comment"));
    FToken = TToken::tkNothing;
    if (Open == 2) {
        const qsizetype Target = NameEnd(At + 2);
        if (Target <= At + 2)
            FailNotWellFormed(QStringLiteral("it holds a processing instruction without a name"));
        if (Bytes(At + 2, Target - At - 2).compare("xml", Qt::CaseInsensitive) == 0) {
            if (!FDeclarationAllowed)
                FailNotWellFormed(QStringLiteral("its XML declaration does not stand first"));
            CheckDeclaration(Target, Closed);
        }
    } else if (Characters == TCharacters::ccCData) {
        FToken = TToken::tkText;
        FTokenCharacters = TCharacters::ccCData;
        FTokenPlain = Plain;
    }
    FTokenAt = At + Open;
    FTokenSize = Closed - At - Open;
    FAt = Closed + qsizetype(std::strlen(Close));
    return TParsed::psDone;
}

// The encoding a declaration names is the one the part is read in:
// UTF-8, or UTF-16 by the mark that began it.
void TXmlPartReader::CheckDeclaration(qsizetype At, qsizetype End)
{
    const QByteArrayView Declaration = Bytes(At, End - At);
    const qsizetype Name = Declaration.indexOf("encoding");
    if (Name < 0)
        return;
    qsizetype Quote = Name + 8;
    while (Quote < Declaration.size() && (IsSpace(Declaration[Quote]) || Declaration[Quote] == '='))
        ++Quote;
    if (Quote >= Declaration.size() || (Declaration[Quote] != '"' && Declaration[Quote] != '\''))
        FailNotWellFormed(QStringLiteral("its XML declaration names no encoding"));
    const qsizetype Close = Declaration.indexOf(Declaration[Quote], Quote + 1);
    if (Close < 0)
        FailNotWellFormed(QStringLiteral("its XML declaration names no encoding"));
    const QByteArrayView Encoding = Declaration.sliced(Quote + 1, Close - Quote - 1);
    const bool Utf8 = Encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 || Encoding.compare("UTF8", Qt::CaseInsensitive) == 0;
    const bool Utf16 = Head(Encoding, 6).compare("UTF-16", Qt::CaseInsensitive) == 0;
    if (FUtf16 ? !Utf16 : !Utf8)
        Refuse(QStringLiteral("is in the encoding %1; the parts of a package are in UTF-8 or UTF-16")
                   .arg(String::fromLatin1(Head(Encoding, 40))));
}

qsizetype TXmlPartReader::NameEnd(qsizetype At) const
{
    qsizetype End = At;
    while (End < FBuffer.size() && IsNameByte(FBuffer[End]))
        ++End;
    return End < FBuffer.size() ? End : -1;
}

qsizetype TXmlPartReader::SkipSpaces(qsizetype At) const
{
    while (At < FBuffer.size() && IsSpace(FBuffer[At]))
        ++At;
    return At;
}

TXmlPartReader::TParsed TXmlPartReader::ParseStartTag(qsizetype At)
{
    const char* const Data = FBuffer.constData();
    if (!IsNameStart(Data[At + 1]))
        FailNotWellFormed(QStringLiteral("it holds a \"<\" that begins no element"));
    if (FRootEnded)
        FailNotWellFormed(QStringLiteral("it holds an element after its root element"));
    const qsizetype Name = At + 1;
    qsizetype P = NameEnd(Name);
    if (P < 0)
        return TParsed::psNeedMore;
    const qsizetype NameSize = P - Name;
    FAttributes.clear();
    bool Empty = false;
    for (;;) {
        const qsizetype Spaced = SkipSpaces(P);
        if (Spaced >= FBuffer.size())
            return TParsed::psNeedMore;
        if (Data[Spaced] == '>') {
            P = Spaced + 1;
            break;
        }
        if (Data[Spaced] == '/') {
            if (Spaced + 1 >= FBuffer.size())
                return TParsed::psNeedMore;
            if (Data[Spaced + 1] != '>')
                FailNotWellFormed(QStringLiteral("a \"/\" in a tag that does not end it"));
            P = Spaced + 2;
            Empty = true;
            break;
        }
        if (Spaced == P || !IsNameStart(Data[Spaced]))
            FailNotWellFormed(QStringLiteral("an attribute without a blank before it, or without a name"));
        if (FAttributes.size() == MaxAttributes)
            Refuse(QStringLiteral("holds an element of more than %1 attributes").arg(MaxAttributes));
        TAttributeSpan A{};
        A.Name = Spaced;
        const qsizetype NameEndAt = NameEnd(Spaced);
        if (NameEndAt < 0)
            return TParsed::psNeedMore;
        A.NameSize = NameEndAt - Spaced;
        const QByteArrayView Qualified = Bytes(A.Name, A.NameSize);
        const qsizetype Colon = Qualified.indexOf(':');
        A.Local = Colon < 0 ? A.Name : A.Name + Colon + 1;
        A.Declaration = Qualified == "xmlns" || Qualified.startsWith("xmlns:");
        const qsizetype Equals = SkipSpaces(NameEndAt);
        if (Equals >= FBuffer.size())
            return TParsed::psNeedMore;
        if (Data[Equals] != '=')
            FailNotWellFormed(QStringLiteral("an attribute without its value in quotes"));
        const qsizetype Quote = SkipSpaces(Equals + 1);
        if (Quote >= FBuffer.size())
            return TParsed::psNeedMore;
        if (Data[Quote] != '"' && Data[Quote] != '\'')
            FailNotWellFormed(QStringLiteral("an attribute without its value in quotes"));
        const void* Close = std::memchr(Data + Quote + 1, Data[Quote], size_t(FBuffer.size() - Quote - 1));
        if (!Close)
            return TParsed::psNeedMore;
        A.Value = Quote + 1;
        A.ValueSize = static_cast<const char*>(Close) - Data - A.Value;
        CheckCharacters(A.Value, A.Value + A.ValueSize, TCharacters::ccValue, A.Plain);
        FAttributes.push_back(A);
        P = A.Value + A.ValueSize + 1;
    }
    CheckAttributesOnce();
    if (FDepth + 1 >= MaxDepth)
        Refuse(QStringLiteral("nests elements more than %1 deep").arg(MaxDepth));
    const QByteArrayView Qualified = Bytes(Name, NameSize);
    const qsizetype Colon = Qualified.indexOf(':');
    FOpen.push_back({std::string(Qualified.data(), size_t(NameSize)), size_t(Colon < 0 ? 0 : Colon + 1)});
    ++FDepth;
    FEmptyElement = Empty;
    FToken = TToken::tkStart;
    FAt = P;
    return TParsed::psDone;
}

// No attribute twice: the few of an element compared pairwise, many by
// their names sorted.
void TXmlPartReader::CheckAttributesOnce() const
{
    const auto NameOf = [&](const TAttributeSpan& A) { return Bytes(A.Name, A.NameSize); };
    bool Twice = false;
    if (FAttributes.size() <= 8) {
        for (size_t I = 0; I < FAttributes.size() && !Twice; ++I)
            for (size_t J = I + 1; J < FAttributes.size() && !Twice; ++J)
                Twice = NameOf(FAttributes[I]) == NameOf(FAttributes[J]);
    } else {
        std::vector<QByteArrayView> Names;
        Names.reserve(FAttributes.size());
        for (const TAttributeSpan& A : FAttributes)
            Names.push_back(NameOf(A));
        std::sort(Names.begin(), Names.end());
        Twice = std::adjacent_find(Names.begin(), Names.end()) != Names.end();
    }
    if (Twice)
        FailNotWellFormed(QStringLiteral("an element holds an attribute twice"));
}

TXmlPartReader::TParsed TXmlPartReader::ParseEndTag(qsizetype At)
{
    const qsizetype Name = At + 2;
    const qsizetype End = NameEnd(Name);
    if (End < 0)
        return TParsed::psNeedMore;
    const qsizetype Close = SkipSpaces(End);
    if (Close >= FBuffer.size())
        return TParsed::psNeedMore;
    if (FBuffer[Close] != '>')
        FailNotWellFormed(QStringLiteral("an end tag that does not end in \">\""));
    const QByteArrayView Closed = Bytes(Name, End - Name);
    if (FOpen.empty())
        FailNotWellFormed(QStringLiteral("the end tag </%1> closes nothing").arg(String::fromUtf8(Head(Closed, 64))));
    if (Closed != QByteArrayView(FOpen.back().Name.data(), qsizetype(FOpen.back().Name.size())))
        FailNotWellFormed(QStringLiteral("the end tag </%1> does not close <%2>")
                              .arg(String::fromUtf8(Head(Closed, 64)), String::fromStdString(FOpen.back().Name.substr(0, 64))));
    FOpen.pop_back();
    FRootEnded = --FDepth < 0;
    FToken = TToken::tkEnd;
    FAt = Close + 1;
    return TParsed::psDone;
}

void TXmlPartReader::FailCharacter(char32_t Character) const
{
    FailNotWellFormed(QStringLiteral("it holds the character U+%1, which XML does not allow")
                          .arg(String::number(uint(Character), 16).toUpper().rightJustified(4, u'0')));
}

void TXmlPartReader::CheckCharacters(qsizetype At, qsizetype End, TCharacters Characters, bool& Plain) const
{
    const auto* const Data = reinterpret_cast<const unsigned char*>(FBuffer.constData());
    const unsigned char* const Stop = Data + End;
    Plain = true;
    for (const unsigned char* P = Data + At; P < Stop;) {
        const unsigned char C = *P;
        if (C >= 0x20 && C < 0x80) {
            if (C == '&' && Characters != TCharacters::ccCData) {
                P = Data + CheckReference(P - Data, End);
                Plain = false;
                continue;
            }
            if (C == '<' && Characters == TCharacters::ccValue)
                FailNotWellFormed(QStringLiteral("an attribute value holds \"<\""));
            if (C == '>' && Characters == TCharacters::ccText && P - Data >= At + 2 && P[-1] == ']' && P[-2] == ']')
                FailNotWellFormed(QStringLiteral("a text holds \"]]>\""));
            ++P;
        } else if (C < 0x20) {
            if (C != '\t' && C != '\n' && C != '\r')
                FailCharacter(C);
            Plain = Plain && C != '\r' && Characters != TCharacters::ccValue;
            ++P;
        } else {
            char32_t Character = 0;
            const int Length = Utf8Sequence(P, Stop, Character);
            if (Length == 0)
                FailNotWellFormed(QStringLiteral("it holds bytes that are not UTF-8"));
            if (!IsXmlCharacter(Character))
                FailCharacter(Character);
            P += Length;
        }
    }
}

qsizetype TXmlPartReader::CheckReference(qsizetype At, qsizetype End) const
{
    const qsizetype Semicolon = QByteArrayView(FBuffer).sliced(0, End).indexOf(';', At);
    if (Semicolon < 0 || Semicolon - At > LongestReference || ReferencedCharacter(Bytes(At + 1, Semicolon - At - 1)) == 0)
        FailNotWellFormed(QStringLiteral("an \"&\" that begins no reference to a character XML allows"));
    return Semicolon + 1;
}

void TXmlPartReader::Decode(qsizetype At, qsizetype End, TCharacters Characters, QByteArray& Out) const
{
    const char* const Data = FBuffer.constData();
    const bool Value = Characters == TCharacters::ccValue;
    for (qsizetype I = At; I < End; ++I) {
        const char C = Data[I];
        if (C == '&' && Characters != TCharacters::ccCData) {
            const qsizetype Semicolon = QByteArrayView(FBuffer).sliced(0, End).indexOf(';', I);
            AppendUtf8(Out, ReferencedCharacter(Bytes(I + 1, Semicolon - I - 1)));
            I = Semicolon;
        } else if (C == '\r') {
            if (I + 1 < End && Data[I + 1] == '\n')
                ++I;
            Out.append(Value ? ' ' : '\n');
        } else if (Value && (C == '\t' || C == '\n')) {
            Out.append(' ');
        } else {
            Out.append(C);
        }
    }
}

bool TXmlPartReader::IsNamed(const char* Name) const
{
    const TOpenElement& Element = FOpen.back();
    return std::strcmp(Element.Name.c_str() + Element.Local, Name) == 0;
}

const TXmlPartReader::TAttributeSpan* TXmlPartReader::FindAttribute(const char* Name) const
{
    const QByteArrayView Wanted(Name);
    for (const TAttributeSpan& A : FAttributes)
        if (!A.Declaration && Bytes(A.Local, A.Name + A.NameSize - A.Local) == Wanted)
            return &A;
    return nullptr;
}

bool TXmlPartReader::HasAttribute(const char* Name) const
{
    return FindAttribute(Name) != nullptr;
}

QByteArrayView TXmlPartReader::AttributeUtf8(const char* Name) const
{
    const TAttributeSpan* A = FindAttribute(Name);
    if (!A)
        return QByteArrayView();
    if (A->Plain)
        return Bytes(A->Value, A->ValueSize);
    FScratch.resize(0);
    Decode(A->Value, A->Value + A->ValueSize, TCharacters::ccValue, FScratch);
    return FScratch;
}

String TXmlPartReader::Attribute(const char* Name) const
{
    return String::fromUtf8(AttributeUtf8(Name));
}

QByteArrayView TXmlPartReader::ElementUtf8()
{
    const int Depth = FDepth;
    FScratch.resize(0);
    for (;;) {
        const TToken Token = NextToken();
        if (Token == TToken::tkText) {
            if (FTokenPlain)
                FScratch.append(Bytes(FTokenAt, FTokenSize));
            else
                Decode(FTokenAt, FTokenAt + FTokenSize, FTokenCharacters, FScratch);
        } else if ((Token == TToken::tkEnd && FDepth < Depth) || Token == TToken::tkEndOfPart) {
            return FScratch;
        }
    }
}

String TXmlPartReader::ElementText()
{
    return String::fromUtf8(ElementUtf8());
}

} // namespace platform
