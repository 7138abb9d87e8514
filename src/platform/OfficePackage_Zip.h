#pragma once
// A zip package read with zlib alone (OfficePackage_Zip.cpp): how a package
// opened to read is read when it has the plain form every office writer
// gives it. libzip needs the cryptography library loaded beside it, 1.6 MB
// resident from the first package on; zlib is loaded with the program.
// Any package of another form is read by libzip as before: the plain form
// is what libzip reads without a choice of its own to make, so both read
// such a package alike (tests/platform/OfficePackageZipTest.cpp compares
// them).
#include "rtl/SysUtils.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct TZipEntry {
    std::string Name;
    // Where its stored bytes begin, and how many there are.
    quint64 DataAt = 0;
    quint64 StoredSize = 0;
    // Its size and checksum as the central directory declares them.
    quint64 Size = 0;
    quint32 Crc = 0;
    bool Deflated = false;
};

class TZipDirectory {
public:
    // The directory of the package in FileName, or null when the package
    // is not of the plain form (or the file is no regular file, or cannot
    // be read): one end record ending the file, one disk, no zip64
    // records, every entry stored or deflated without encryption, its name
    // printable ASCII, its data before the directory.
    static std::unique_ptr<TZipDirectory> Open(const String& FileName);
    ~TZipDirectory();
    TZipDirectory(const TZipDirectory&) = delete;
    TZipDirectory& operator=(const TZipDirectory&) = delete;

    // In the directory's order.
    const std::vector<TZipEntry>& Entries() const { return FEntries; }
    // The first entry of the name; null for none.
    const TZipEntry* Find(const std::string& Name) const;
    int Descriptor() const { return FFile; }

private:
    explicit TZipDirectory(int File) : FFile(File) {}
    bool ReadEntries(const QByteArray& Directory, quint64 DirectoryAt);
    bool FindData(TZipEntry& Entry, quint64 HeaderAt, quint64 DirectoryAt);

    int FFile = -1;
    std::vector<TZipEntry> FEntries;
    std::unordered_map<std::string, size_t> FNamed;
};

// An entry's bytes as they inflate. At their end (once a read finds no
// more) the checksum is compared with the one declared, a failure worded
// as libzip words it ("CRC error").
class TZipEntryReader {
public:
    TZipEntryReader(const TZipDirectory& Directory, const TZipEntry& Entry);
    ~TZipEntryReader();
    TZipEntryReader(const TZipEntryReader&) = delete;
    TZipEntryReader& operator=(const TZipEntryReader&) = delete;
    // Up to Size bytes into To: how many, 0 at the end, -1 when the entry
    // is damaged or cannot be read (Error says why; every later read is -1).
    qint64 Read(char* To, qint64 Size);
    const String& Error() const { return FError; }

private:
    struct TInflate;
    qint64 ReadStored(char* To, qint64 Size);
    qint64 ReadDeflated(char* To, qint64 Size);
    // The stored bytes not yet taken, FInput's room at most; false on a
    // read error.
    bool FillInput();
    qint64 Fail(const String& Why);
    // A read of the file failed (or found it shorter than its directory).
    qint64 FailRead();
    qint64 Ended();

    const TZipDirectory& FDirectory;
    const TZipEntry& FEntry;
    std::unique_ptr<TInflate> FInflate;
    quint64 FStoredTaken = 0;
    quint32 FCrc = 0;
    bool FAtEnd = false;
    String FError;
};

} // namespace platform
