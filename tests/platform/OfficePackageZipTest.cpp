// A package opened to read is read without libzip where it has the plain
// form (OfficePackage_Zip.h); libzip is the witness: generated packages of
// every form office writers and others give them (stored and deflated
// parts, descriptors after the data, extra fields, comments, names of
// every kind, two parts of one name), sound or damaged at random (bytes
// flipped in the data and in every header, checksums, sizes and methods
// declared wrong, the file cut short or run on), each read by both (the
// same package opened, its parts listed, looked up, read whole and in
// pieces of random sizes) with the same outcome: the same bytes, or the
// same refusal.
#include "platform/OfficePackage.h"

#include "common/RunSeed.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include <gtest/gtest.h>

namespace office_package_zip_test {

using namespace platform;

namespace {

void Put(QByteArray& To, quint32 Value, int Bytes)
{
    for (int I = 0; I < Bytes; ++I)
        To.append(char((Value >> (8 * I)) & 0xFF));
}

void PutAt(QByteArray& To, qsizetype At, quint32 Value, int Bytes)
{
    for (int I = 0; I < Bytes && At + I < To.size(); ++I)
        To[At + I] = char((Value >> (8 * I)) & 0xFF);
}

// One part as the generator writes it.
struct TGeneratedPart {
    QByteArray Name;
    QByteArray Bytes;
    bool Deflated = true;
    int Level = 6;
    int Strategy = Z_DEFAULT_STRATEGY;
    bool Descriptor = false;
    bool DescriptorSignature = true;
    bool Utf8Flag = false;
    QByteArray LocalExtra;
    QByteArray CentralExtra;
    QByteArray Comment;
};

// Where the writer put each piece of a part, for the damage.
struct TPartPlaces {
    qsizetype Local = 0;
    qsizetype Data = 0;
    qsizetype DataSize = 0;
    qsizetype Central = 0;
};

struct TWrittenPackage {
    QByteArray Bytes;
    std::vector<TPartPlaces> Places;
    qsizetype End = 0;
};

QByteArray Deflate(const TGeneratedPart& Part)
{
    z_stream Zip{};
    deflateInit2(&Zip, Part.Level, Z_DEFLATED, -MAX_WBITS, 8, Part.Strategy);
    QByteArray Out(qsizetype(deflateBound(&Zip, uLong(Part.Bytes.size()))) + 16, Qt::Uninitialized);
    Zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Part.Bytes.constData()));
    Zip.avail_in = uInt(Part.Bytes.size());
    Zip.next_out = reinterpret_cast<Bytef*>(Out.data());
    Zip.avail_out = uInt(Out.size());
    deflate(&Zip, Z_FINISH);
    Out.resize(qsizetype(Zip.total_out));
    deflateEnd(&Zip);
    return Out;
}

TWrittenPackage WritePackage(const std::vector<TGeneratedPart>& Parts, const QByteArray& Prefix, const QByteArray& Comment)
{
    TWrittenPackage Written;
    QByteArray& Zip = Written.Bytes;
    Zip = Prefix;
    QByteArray Directory;
    std::vector<qsizetype> CentralAt;
    for (const TGeneratedPart& Part : Parts) {
        const QByteArray Data = Part.Deflated ? Deflate(Part) : Part.Bytes;
        const quint32 Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Part.Bytes.constData()), uInt(Part.Bytes.size())));
        const quint16 Flags = quint16((Part.Descriptor ? 0x0008 : 0) | (Part.Utf8Flag ? 0x0800 : 0));
        const auto Fields = [&](QByteArray& To, bool Local) {
            Put(To, 20, 2);
            Put(To, Flags, 2);
            Put(To, Part.Deflated ? 8 : 0, 2);
            Put(To, 0x6000, 2);
            Put(To, 0x5A21, 2);
            const bool Zeroed = Local && Part.Descriptor;
            Put(To, Zeroed ? 0 : Crc, 4);
            Put(To, Zeroed ? 0 : quint32(Data.size()), 4);
            Put(To, Zeroed ? 0 : quint32(Part.Bytes.size()), 4);
            Put(To, quint32(Part.Name.size()), 2);
            Put(To, quint32((Local ? Part.LocalExtra : Part.CentralExtra).size()), 2);
        };
        TPartPlaces Places;
        Places.Local = Zip.size();
        QByteArray Central("PK\x01\x02", 4);
        Put(Central, 20, 2);
        Fields(Central, false);
        Put(Central, quint32(Part.Comment.size()), 2);
        Put(Central, 0, 2);
        Put(Central, 0, 2);
        Put(Central, 0, 4);
        Put(Central, quint32(Zip.size()), 4);
        Central += Part.Name + Part.CentralExtra + Part.Comment;
        QByteArray Local("PK\x03\x04", 4);
        Fields(Local, true);
        Zip += Local + Part.Name + Part.LocalExtra;
        Places.Data = Zip.size();
        Places.DataSize = Data.size();
        Zip += Data;
        if (Part.Descriptor) {
            if (Part.DescriptorSignature)
                Zip += QByteArray("PK\x07\x08", 4);
            Put(Zip, Crc, 4);
            Put(Zip, quint32(Data.size()), 4);
            Put(Zip, quint32(Part.Bytes.size()), 4);
        }
        Places.Central = Directory.size();
        Directory += Central;
        Written.Places.push_back(Places);
    }
    const qsizetype DirectoryAt = Zip.size();
    for (TPartPlaces& Places : Written.Places)
        Places.Central += DirectoryAt;
    Zip += Directory;
    Written.End = Zip.size();
    Zip += QByteArray("PK\x05\x06", 4);
    Put(Zip, 0, 4);
    Put(Zip, quint32(Parts.size()), 2);
    Put(Zip, quint32(Parts.size()), 2);
    Put(Zip, quint32(Directory.size()), 4);
    Put(Zip, quint32(DirectoryAt), 4);
    Put(Zip, quint32(Comment.size()), 2);
    Zip += Comment;
    return Written;
}

// ---------------------------------------------------------------- generated packages

class TPackageMaker {
public:
    explicit TPackageMaker(unsigned Seed) : FRandom(Seed) {}

    std::vector<TGeneratedPart> Parts()
    {
        std::vector<TGeneratedPart> Made(size_t(Pick(0, 6) == 0 ? 0 : Pick(1, 6)));
        for (size_t I = 0; I < Made.size(); ++I) {
            TGeneratedPart& Part = Made[I];
            // Two parts of one name now and then.
            Part.Name = Chance(30) ? Made.front().Name : Name() + (I > 0 ? QByteArray::number(I) : QByteArray());
            Part.Bytes = Content();
            Part.Deflated = !Chance(4);
            Part.Level = Pick(0, 9);
            Part.Strategy = Chance(5) ? Z_FIXED : (Chance(5) ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY);
            Part.Descriptor = Chance(4);
            Part.DescriptorSignature = !Chance(3);
            Part.Utf8Flag = Chance(4);
            Part.LocalExtra = Chance(4) ? Extra() : QByteArray();
            Part.CentralExtra = Chance(8) ? Extra() : QByteArray();
            Part.Comment = Chance(6) ? Text(Pick(1, 20)) : QByteArray();
        }
        return Made;
    }
    QByteArray Prefix() { return Chance(10) ? Text(Pick(1, 64)) : QByteArray(); }
    QByteArray Comment()
    {
        if (!Chance(5))
            return {};
        QByteArray Comment = Text(Pick(0, 40));
        if (Chance(4))
            Comment.insert(Pick(0, int(Comment.size())), QByteArray("PK\x05\x06", 4));
        return Comment;
    }

    // Damage at random, none in about a third of the packages.
    void Damage(TWrittenPackage& Package)
    {
        const int Damages = Chance(3) ? 0 : Pick(1, 2);
        for (int I = 0; I < Damages; ++I)
            DamageOnce(Package);
    }

    int Pick(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(FRandom); }
    bool Chance(int OneIn) { return Pick(1, OneIn) == 1; }

private:
    QByteArray Name()
    {
        static const char* const Common[] = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                             "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/", "a b.xml",
                                             "docProps/core.xml", ""};
        switch (Pick(0, 39)) {
        case 0: return QByteArray("x\xC3\xA9.xml");          // UTF-8
        case 1: return QByteArray("x\xE9\x82.xml");          // no UTF-8: code page 437 to libzip
        case 2: return QByteArray("a\0b", 3);                 // a NUL
        case 3: case 4: case 5: return Text(Pick(1, 30));
        default: return Common[Pick(0, int(std::size(Common)) - 1)];
        }
    }
    QByteArray Text(int Size)
    {
        QByteArray Made;
        for (int I = 0; I < Size; ++I)
            Made.append(char(Pick(0x20, 0x7E)));
        return Made;
    }
    QByteArray Content()
    {
        const int Size = Chance(6) ? Pick(0, 4) : (Chance(3) ? Pick(20000, 70000) : Pick(5, 3000));
        QByteArray Made;
        if (Chance(2)) {
            while (Made.size() < Size)
                Made += "<row r=\"" + QByteArray::number(Pick(1, 999)) + "\"><c><v>" + QByteArray::number(Pick(0, 99999)) +
                        "</v></c></row>";
            Made.truncate(Size);
        } else {
            for (int I = 0; I < Size; ++I)
                Made.append(char(Pick(0, 255)));
        }
        return Made;
    }
    // Extra fields: ordinary ones, those libzip reads into an entry (zip64,
    // Unicode name or comment), or a run that does not fill its length.
    QByteArray Extra()
    {
        static const quint16 Ids[] = {0x5455, 0x000A, 0x7875, 0xCAFE, 0x5455, 0x000A, 0x7875, 0x0001, 0x7075, 0x6375};
        QByteArray Fields;
        for (int I = Pick(1, 2); I > 0; --I) {
            const QByteArray Data = Text(Pick(0, 12));
            Put(Fields, Ids[Pick(0, int(std::size(Ids)) - 1)], 2);
            Put(Fields, quint32(Data.size()), 2);
            Fields += Data;
        }
        if (Chance(8))
            Fields.chop(Pick(1, 3));
        return Fields;
    }
    void DamageOnce(TWrittenPackage& Package)
    {
        QByteArray& Zip = Package.Bytes;
        const auto Places = [&]() -> const TPartPlaces* {
            return Package.Places.empty() ? nullptr : &Package.Places[size_t(Pick(0, int(Package.Places.size()) - 1))];
        };
        const auto Flip = [&](qsizetype From, qsizetype Size) {
            if (Size > 0 && From + Size <= Zip.size())
                Zip[From + Pick(0, int(Size) - 1)] ^= char(1 << Pick(0, 7));
        };
        const TPartPlaces* Part = Places();
        // The damage a plain package keeps its form through (its data, checksums, sizes) twice as often.
        const int Kind = Pick(0, 15);
        switch (Kind > 11 ? Kind - 10 : Kind) {
        case 0: Flip(0, Zip.size()); break;
        case 1: if (Part) Flip(Part->Data, Part->DataSize); break;
        case 2: if (Part) PutAt(Zip, Part->Central + 16, quint32(FRandom()), 4); break;                       // checksum
        case 3: if (Part) PutAt(Zip, Part->Central + 24, quint32(std::max(0, Pick(-3, 3) + int(Part->DataSize))), 4); break;
        case 4: if (Part) PutAt(Zip, Part->Central + 20, quint32(std::max(0, Pick(-3, 3) + int(Part->DataSize))), 4); break;
        case 5: if (Part) PutAt(Zip, Part->Central + 10, quint32(std::vector<int>{0, 8, 12, 99}[size_t(Pick(0, 3))]), 2); break;
        case 6: if (Part) PutAt(Zip, Part->Central + 8, quint32(Pick(0, 1) | (Pick(0, 1) << 3) | (Pick(0, 1) << 6)), 2); break;
        case 7: if (Part) PutAt(Zip, Part->Local + 26 + 2 * Pick(0, 1), quint32(Pick(0, 40)), 2); break;   // local lengths
        case 8: Zip.truncate(Pick(0, int(Zip.size()))); break;
        case 9: Zip += Text(Pick(1, 30)); break;
        case 10: Flip(Package.End, Zip.size() - Package.End); break;
        default: if (Part) Flip(Part->Central, 46); break;
        }
    }

    std::mt19937 FRandom;
};

// ---------------------------------------------------------------- what a reader makes of a package

// Everything a reader of a package does, as text: the refusal to open,
// else the parts listed, each name of the generator looked up and each
// part read whole and in pieces (the bytes, or the refusal).
QString Outcome(const QString& File, TOfficePackage::TMode Mode, const std::vector<QByteArray>& Asked, unsigned Seed,
                bool& ReadWithZlibAlone)
{
    QString Told;
    const auto Try = [&](const std::function<QString()>& Read) {
        try {
            return Read();
        } catch (const EOfficeFileError& E) {
            return QStringLiteral("refused: ") + E.Message();
        }
    };
    std::mt19937 Sizes(Seed);
    Told += Try([&] {
        const TOfficePackage Package(File, Mode);
        ReadWithZlibAlone = Package.ReadWithZlibAlone();
        QString Read = QStringLiteral("opened\n");
        for (const std::string& Name : Package.PartNames())
            Read += QStringLiteral("part %1\n").arg(QByteArray::fromStdString(Name).toHex());
        for (const QByteArray& Name : Asked) {
            const std::string Part = Name.toStdString();
            Read += QStringLiteral("%1 %2\n").arg(QString::fromLatin1(Name.toHex()), Package.Has(Part) ? "held" : "absent");
            if (!Package.Has(Part))
                continue;
            Read += Try([&] { return QStringLiteral("whole %1\n").arg(qHash(Package.Read(Part))); }) + u'\n';
            const int Piece = std::uniform_int_distribution<int>(1, 70000)(Sizes);
            Read += Try([&] {
                        QByteArray Bytes;
                        TPartPieces Pieces(Package, Part);
                        QByteArray Buffer(Piece, Qt::Uninitialized);
                        while (const qsizetype Got = Pieces.ReadInto(Buffer.data(), Buffer.size()))
                            Bytes += Buffer.left(Got);
                        return QStringLiteral("in pieces %1\n").arg(qHash(Bytes));
                    }) + u'\n';
        }
        return Read;
    });
    return Told;
}

int Rounds()
{
    const char* Given = std::getenv("CFG_ZIP_ROUNDS");
    return Given ? std::atoi(Given) : 600;
}

} // namespace

// Every generated package reads alike by libzip and without it; at least a
// third of them, and a twelfth damaged, without it (so that a reader that
// handed every package to libzip fails), and none of the others. A planted
// fault (the size left uncompared at a part's end, a descriptor's local
// sizes taken, the first of two parts of one name not the one found) made
// it fail.
TEST(OfficePackageZipTest, EveryPackageReadsAsLibzipReadsIt)
{
    const unsigned Seed = RunSeed("OfficePackageZipTest.EveryPackageReadsAsLibzipReadsIt");
    TPackageMaker Maker(Seed);
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("package.zip"));
    int Plain = 0, PlainDamaged = 0, PlainRefusals = 0;
    const int Count = Rounds();
    for (int Round = 0; Round < Count; ++Round) {
        const std::vector<TGeneratedPart> Parts = Maker.Parts();
        TWrittenPackage Package = WritePackage(Parts, Maker.Prefix(), Maker.Comment());
        const QByteArray Sound = Package.Bytes;
        Maker.Damage(Package);
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.write(Package.Bytes);
        Out.close();
        std::vector<QByteArray> Asked{QByteArray("absent.xml")};
        for (const TGeneratedPart& Part : Parts)
            Asked.push_back(Part.Name);
        const unsigned Pieces = unsigned(Maker.Pick(0, 1 << 30));
        bool WithoutLibzip = false, ByLibzip = false;
        const QString Read = Outcome(File, TOfficePackage::TMode::pmRead, Asked, Pieces, WithoutLibzip);
        const QString Witness = Outcome(File, TOfficePackage::TMode::pmReadByLibzip, Asked, Pieces, ByLibzip);
        ASSERT_EQ(Read.toStdString(), Witness.toStdString()) << "round " << Round << " of seed " << Seed;
        ASSERT_FALSE(ByLibzip);
        Plain += WithoutLibzip;
        PlainDamaged += WithoutLibzip && Package.Bytes != Sound;
        PlainRefusals += WithoutLibzip && Read.contains(QLatin1String("refused: "));
    }
    std::printf("%d packages, %d read without libzip, %d of them damaged, %d refused in part\n", Count, Plain,
                PlainDamaged, PlainRefusals);
    EXPECT_GE(Plain * 3, Count);
    EXPECT_GE(PlainDamaged * 12, Count);
    EXPECT_GT(PlainRefusals, 0);
}

} // namespace office_package_zip_test
