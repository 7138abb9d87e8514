#pragma once
// Zip packages written from their parts, every header holding the part's
// sizes, checksum and offset: the packages the fuzz bodies hand the
// package reader.
#include <QByteArray>

#include <vector>

namespace fuzzbodies {

struct TZipPart {
    QByteArray Name;
    // 0 stored, 8 deflated.
    quint16 Method = 0;
    // The part's bytes as they stand in the package.
    QByteArray Packed;
    quint32 Size = 0;
    quint32 Crc = 0;
};

inline void PutLittleEndian(QByteArray& To, quint32 Value, int Bytes)
{
    for (int I = 0; I < Bytes; ++I)
        To.append(char((Value >> (8 * I)) & 0xFF));
}

inline QByteArray ZipPackage(const std::vector<TZipPart>& Parts)
{
    QByteArray Package;
    QByteArray Directory;
    for (const TZipPart& Part : Parts) {
        QByteArray Common;
        PutLittleEndian(Common, 20, 2);   // version needed
        PutLittleEndian(Common, 0, 2);    // flags
        PutLittleEndian(Common, Part.Method, 2);
        PutLittleEndian(Common, 0, 2);    // time
        PutLittleEndian(Common, 0x21, 2); // date 1980-01-01
        PutLittleEndian(Common, Part.Crc, 4);
        PutLittleEndian(Common, quint32(Part.Packed.size()), 4);
        PutLittleEndian(Common, Part.Size, 4);
        PutLittleEndian(Common, quint32(Part.Name.size()), 2);
        PutLittleEndian(Common, 0, 2);    // extra field
        Directory += QByteArray("PK\x01\x02", 4);
        PutLittleEndian(Directory, 20, 2); // version made by
        Directory += Common;
        Directory.append(10, '\0');        // comment, disk, internal and external attributes
        PutLittleEndian(Directory, quint32(Package.size()), 4);
        Directory += Part.Name;
        Package += QByteArray("PK\x03\x04", 4) + Common + Part.Name + Part.Packed;
    }
    const auto DirectoryAt = quint32(Package.size());
    Package += Directory;
    Package += QByteArray("PK\x05\x06", 4);
    PutLittleEndian(Package, 0, 4);
    PutLittleEndian(Package, quint32(Parts.size()), 2);
    PutLittleEndian(Package, quint32(Parts.size()), 2);
    PutLittleEndian(Package, quint32(Directory.size()), 4);
    PutLittleEndian(Package, DirectoryAt, 4);
    PutLittleEndian(Package, 0, 2);
    return Package;
}

} // namespace fuzzbodies
