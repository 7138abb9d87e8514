// The XML document layer's encodings: what a file's bytes say of their
// encoding (a byte-order mark, the first bytes of a 16- or 32-bit form, a
// declaration), the refusal of a file whose bytes and declaration disagree
// or that names what no converter knows, and its decoding into the UTF-8
// the parser takes; a loaded declaration then names UTF-8, the encoding a
// document is saved in. A source of its own beside XmlDoc.cpp, the unit's
// other one, because it is one rule, read and changed on its own (which
// files are read, and how), that uses nothing of the node handles.
#include "platform/XmlDoc_Internal.h"

#include "platform/TextCodec.h"

#include <QStringConverter>

#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace xml {

namespace {

// The encoding the declaration at the start of Text names (its bytes as
// written); nullopt without a declaration or without an encoding in it.
std::optional<QByteArray> XmlDeclaredEncoding(QByteArrayView Text)
{
    if (!Text.startsWith("<?xml"))
        return std::nullopt;
    const qsizetype end = Text.indexOf("?>");
    if (end < 0)
        return std::nullopt;
    const QByteArrayView declaration = Text.first(end);
    qsizetype i = declaration.indexOf("encoding");
    if (i < 0)
        return std::nullopt;
    i += 8;
    auto skipBlanks = [&] {
        while (i < declaration.size() && QChar::isSpace(uchar(declaration[i])))
            ++i;
    };
    skipBlanks();
    if (i >= declaration.size() || declaration[i] != '=')
        return std::nullopt;
    ++i;
    skipBlanks();
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return std::nullopt;
    const char quote = declaration[i++];
    const qsizetype close = declaration.sliced(i).indexOf(quote);
    if (close < 0)
        return std::nullopt;
    return declaration.sliced(i, close).toByteArray();
}

// What the first bytes of a file say of its encoding: a byte-order mark,
// or the "<" of a 16- or 32-bit form without one (as the parser detected
// them). Form is empty for an encoding of single bytes or UTF-8 without a
// mark, whose declaration is read from its bytes.
struct TXmlStart {
    const char* Form;
    qsizetype Mark;
};

TXmlStart XmlStartOf(QByteArrayView Bytes)
{
    static constexpr struct {
        std::string_view Start;
        TXmlStart What;
    } Starts[] = {
        {{"\x00\x00\xFE\xFF", 4}, {"UTF-32BE", 4}}, {{"\xFF\xFE\x00\x00", 4}, {"UTF-32LE", 4}},
        {"\xEF\xBB\xBF", {"UTF-8", 3}},          {"\xFE\xFF", {"UTF-16BE", 2}},
        {"\xFF\xFE", {"UTF-16LE", 2}},            {{"\x00\x00\x00\x3C", 4}, {"UTF-32BE", 0}},
        {{"\x3C\x00\x00\x00", 4}, {"UTF-32LE", 0}}, {{"\x00\x3C", 2}, {"UTF-16BE", 0}},
        {{"\x3C\x00", 2}, {"UTF-16LE", 0}},
    };
    for (const auto& S : Starts)
        if (Bytes.startsWith(QByteArrayView(S.Start.data(), qsizetype(S.Start.size()))))
            return S.What;
    return {"", 0};
}

// The three ways a file's encoding is refused; nothing of it is read. A
// name the file declares is its words, quoted as a message quotes them.
[[noreturn]] void XmlRaiseUnknownEncoding(const String& Subject, const QByteArray& Declared)
{
    throw EXMLError(QStringLiteral("%1 declares the encoding \"%2\", which no converter here knows; it is not read")
                        .arg(Subject, textcodec::MessageText(Declared)));
}

[[noreturn]] void XmlRaiseNotInEncoding(const String& Subject, const QByteArray& Encoding, const char* Source)
{
    throw EXMLError(QStringLiteral("%1 holds bytes that are not %2, the encoding %3; it is not read")
                        .arg(Subject, textcodec::MessageText(Encoding), QLatin1String(Source)));
}

[[noreturn]] void XmlRaiseMarkAgainstDeclaration(const String& Subject, const TXmlStart& Start,
                                                 const QByteArray& Declared)
{
    throw EXMLError(QStringLiteral("%1 %2 %3 but declares the encoding \"%4\"; it is not read")
                        .arg(Subject,
                             Start.Mark ? QStringLiteral("begins with the byte-order mark of")
                                        : QStringLiteral("begins as"),
                             QLatin1String(Start.Form), textcodec::MessageText(Declared)));
}

// Whether a declared name agrees with the form the first bytes show: the
// same family, and the same byte order where the name gives one.
bool XmlFormAgrees(const TXmlStart& Start, const QByteArray& Declared)
{
    if (textcodec::UnicodeFamily(Declared) != textcodec::UnicodeFamily(Start.Form))
        return false;
    const auto Named = QStringConverter::encodingForName(Declared.constData());
    return Named == QStringConverter::Utf8 || Named == QStringConverter::Utf16 || Named == QStringConverter::Utf32 ||
           Named == QStringConverter::encodingForName(Start.Form);
}


} // namespace

// A file is read in the encoding its byte-order mark or first bytes show
// (a declaration must agree), else in the one it declares; one that
// declares none is UTF-8 when its bytes are, else Windows-1252, the code
// page of the system's other text files. Nothing is replaced: a name no
// converter knows and bytes that are not of the encoding are refused.
TXmlUtf8Text XmlUtf8Text(QByteArray Bytes, const String& Subject, std::function<QByteArray()> Pristine)
{
    const TXmlStart Start = XmlStartOf(Bytes);
    const QByteArrayView Body = QByteArrayView(Bytes).sliced(Start.Mark);
    const bool Wide = *Start.Form && std::strcmp(Start.Form, "UTF-8") != 0;
    if (Wide) {
        const std::optional<String> Text = textcodec::DecodeNamed(Body, Start.Form);
        if (!Text)
            XmlRaiseNotInEncoding(Subject, Start.Form, Start.Mark ? "its byte-order mark names" : "its first bytes show");
        QByteArray Utf8 = Text->toUtf8();
        if (const auto Declared = XmlDeclaredEncoding(Utf8); Declared && !XmlFormAgrees(Start, *Declared))
            XmlRaiseMarkAgainstDeclaration(Subject, Start, *Declared);
        return {std::move(Utf8), 0, [Bytes = std::move(Bytes), Start] {
                    return textcodec::DecodeNamed(QByteArrayView(Bytes).sliced(Start.Mark), Start.Form)->toUtf8();
                }};
    }

    const std::optional<QByteArray> Declared = XmlDeclaredEncoding(Body);
    if (Declared && *Start.Form && !XmlFormAgrees(Start, *Declared))
        XmlRaiseMarkAgainstDeclaration(Subject, Start, *Declared);
    // A UTF-8 mark without a declaration names UTF-8 as a declaration would.
    const bool NamesUtf8 = Declared ? textcodec::UnicodeFamily(*Declared) == "UTF-8" : *Start.Form != 0;
    if (NamesUtf8 || !Declared) {
        const bool Valid = textcodec::IsValidUtf8(Body);
        if (NamesUtf8 && !Valid)
            XmlRaiseNotInEncoding(Subject, "UTF-8", Declared ? "it declares" : "its byte-order mark names");
        if (Valid)
            return {std::move(Bytes), Start.Mark, std::move(Pristine)};
    }
    const QByteArray Codec = Declared ? *Declared : QByteArray("windows-1252");
    if (!textcodec::IsKnownEncoding(Codec))
        XmlRaiseUnknownEncoding(Subject, Codec);
    // A 16- or 32-bit form named by an 8-bit file reads as no such text.
    std::optional<String> Text =
        textcodec::UnicodeFamily(Codec).isEmpty() ? textcodec::DecodeNamed(Body, Codec) : std::nullopt;
    if (!Text)
        XmlRaiseNotInEncoding(Subject, Codec, "it declares");
    QByteArray Utf8 = Text->toUtf8();
    return {std::move(Utf8), 0, [Text = std::move(*Text)] { return Text.toUtf8(); }};
}

void XmlDeclareUtf8(pugi::xml_document& Doc)
{
    const pugi::xml_node First = Doc.first_child();
    if (First.type() == pugi::node_declaration) {
        pugi::xml_attribute Encoding = First.attribute("encoding");
        if (Encoding && QByteArray(Encoding.value()).compare("UTF-8", Qt::CaseInsensitive) != 0)
            Encoding.set_value("UTF-8");
    }
}

} // namespace xml
