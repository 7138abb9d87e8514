#include "PackageXmlFuzzBody.h"

#include "platform/OfficePackage.h"
#include "platform/TextCodec.h"

#include <QTemporaryDir>
#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace fuzzbodies {

namespace {

void PackageFuzzExpect(bool Holds, const char* What)
{
    if (Holds)
        return;
    std::fprintf(stderr, "fuzz finding: %s\n", What);
    std::abort();
}

void PutLittleEndian(QByteArray& To, quint32 Value, int Bytes)
{
    for (int I = 0; I < Bytes; ++I)
        To.append(char((Value >> (8 * I)) & 0xFF));
}

// A zip package of one part "x.xml" holding Bytes, stored: what the reader
// of the part gets is the input itself, with no file written to disk
// beyond it.
QByteArray PackageOfOnePart(const QByteArray& Bytes)
{
    const QByteArray Name("x.xml");
    const auto Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Bytes.constData()), uInt(Bytes.size())));
    QByteArray Common;
    PutLittleEndian(Common, 20, 2);  // version needed
    PutLittleEndian(Common, 0, 2);   // flags
    PutLittleEndian(Common, 0, 2);   // stored
    PutLittleEndian(Common, 0, 2);   // time
    PutLittleEndian(Common, 0x21, 2); // date 1980-01-01
    PutLittleEndian(Common, Crc, 4);
    PutLittleEndian(Common, quint32(Bytes.size()), 4);
    PutLittleEndian(Common, quint32(Bytes.size()), 4);
    PutLittleEndian(Common, quint32(Name.size()), 2);
    PutLittleEndian(Common, 0, 2);   // extra field
    QByteArray Zip = QByteArray("PK\x03\x04", 4) + Common + Name + Bytes;
    QByteArray Directory = QByteArray("PK\x01\x02", 4);
    PutLittleEndian(Directory, 20, 2); // version made by
    Directory += Common;
    PutLittleEndian(Directory, 0, 2);  // comment
    PutLittleEndian(Directory, 0, 2);  // disk
    PutLittleEndian(Directory, 0, 2);  // internal attributes
    PutLittleEndian(Directory, 0, 4);  // external attributes
    PutLittleEndian(Directory, 0, 4);  // local header
    Directory += Name;
    const auto DirectoryAt = quint32(Zip.size());
    Zip += Directory;
    Zip += QByteArray("PK\x05\x06", 4);
    PutLittleEndian(Zip, 0, 4);
    PutLittleEndian(Zip, 1, 2);
    PutLittleEndian(Zip, 1, 2);
    PutLittleEndian(Zip, quint32(Directory.size()), 4);
    PutLittleEndian(Zip, DirectoryAt, 4);
    PutLittleEndian(Zip, 0, 2);
    return Zip;
}

QString WriteOnePartPackage(const QByteArray& Bytes)
{
    // Removed when the run ends.
    static const QTemporaryDir Folder;
    const QString File = Folder.filePath(QStringLiteral("in.zip"));
    QFile Out(File);
    PackageFuzzExpect(Out.open(QIODevice::WriteOnly | QIODevice::Truncate) && Out.write(PackageOfOnePart(Bytes)) >= 0,
                      "the package cannot be written");
    return File;
}

void ExpectPackageUtf8(QByteArrayView Bytes, const char* What)
{
    PackageFuzzExpect(textcodec::IsValidUtf8(Bytes), What);
}

// Walks the part as the workbook reader does: every element's attributes
// asked for by name, the texts of some taken whole.
void ReadPackagePart(platform::TXmlPartReader& Xml)
{
    while (Xml.NextWithin(-1)) {
        PackageFuzzExpect(Xml.Depth() >= 0 && Xml.Depth() < 256, "an element deeper than the reader's bound");
        for (const char* Name : {"r", "t", "s", "r:id", "name", "Id", "Target"})
            ExpectPackageUtf8(Xml.AttributeUtf8(Name), "an attribute that is no UTF-8");
        PackageFuzzExpect(Xml.HasAttribute("r") == !Xml.AttributeUtf8("r").isNull(), "an attribute both there and not");
        if (Xml.IsNamed("t") || Xml.IsNamed("v") || Xml.IsNamed("is"))
            ExpectPackageUtf8(Xml.ElementUtf8(), "a text that is no UTF-8");
    }
}

} // namespace

void PackageXml(const QByteArray& Bytes)
{
    const QString File = WriteOnePartPackage(Bytes);
    try {
        const platform::TOfficePackage Package(File, platform::TOfficePackage::TMode::pmRead);
        platform::TXmlPartReader Xml(Package, "x.xml");
        ReadPackagePart(Xml);
    } catch (const EOfficeFileError& E) {
        PackageFuzzExpect(E.Message().startsWith(File + QStringLiteral(": part x.xml ")), "a refusal that does not name the part");
        PackageFuzzExpect(E.Message().size() < File.size() + 700, "a refusal that quotes at length");
    }
}

} // namespace fuzzbodies
