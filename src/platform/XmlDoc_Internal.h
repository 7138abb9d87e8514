#pragma once
// What the two sources of the XML document layer share: a file's bytes as
// the text the parser takes (XmlDoc_Encoding.cpp), for the parse and its
// messages in XmlDoc.cpp.
#include "platform/XmlDoc.h"

#include <QByteArray>

#include <pugixml.hpp>

#include <functional>

namespace xml {

// UTF-8 for the parser from byte Skip on (a UTF-8 file's byte-order mark
// stays in front), and Pristine to give it again as it was before the
// parse, which works in place, changed it: a fault is located in that.
struct TXmlUtf8Text {
    QByteArray Utf8;
    qsizetype Skip = 0;
    std::function<QByteArray()> Pristine;
};

// The bytes of a file in the encoding they show or declare; Pristine gives
// Bytes again. Subject names the file in the messages of a refused
// encoding (EXMLError, "it is not read").
TXmlUtf8Text XmlUtf8Text(QByteArray Bytes, const String& Subject, std::function<QByteArray()> Pristine);

// A loaded document's texts are decoded and it is saved in UTF-8: a
// declaration that names another encoding is made to name UTF-8.
void XmlDeclareUtf8(pugi::xml_document& Doc);

} // namespace xml
