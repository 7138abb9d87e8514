// Packages of every form office writers and others give them (stored and
// deflated parts, descriptors after the data, extra fields, comments,
// names of every kind, two parts of one name), sound or damaged at random
// (bytes flipped in the data and in every header, checksums, sizes and
// methods declared wrong, the file cut short or run on), written here on
// zlib and read by the one package reader: a sound package reads every
// part as written, whole and in pieces of random sizes; a damaged one
// gives the bytes written or is refused naming why, never other bytes.
#include "platform/OfficePackage.h"
#include "platform/WorkbookReader.h"

#include "common/OfficeFiles.h"
#include "common/PackageReads.h"
#include "common/RunSeed.h"

#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <cstdlib>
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
            Form(Part);
            Part.CentralExtra = Chance(8) ? Extra() : QByteArray();
        }
        return Made;
    }
    // How a part is put into the package, at random, keeping the plain form.
    void Form(TGeneratedPart& Part)
    {
        Part.Deflated = !Chance(4);
        Part.Level = Pick(0, 9);
        Part.Strategy = Chance(5) ? Z_FIXED : (Chance(5) ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY);
        Part.Descriptor = Chance(4);
        Part.DescriptorSignature = !Chance(3);
        Part.Utf8Flag = Chance(4);
        Part.LocalExtra = Chance(4) ? Extra() : QByteArray();
        Part.Comment = Chance(6) ? Text(Pick(1, 20)) : QByteArray();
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
    // Set once an extra field was made that the zip format does not allow
    // (a run short of its length, a field libzip reads of random content).
    bool MalformedExtra = false;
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
        case 3: return QByteArray("x\x01\x05.xml");          // control characters: code page 437 to libzip
        case 4: case 5: case 6: return Text(Pick(1, 30));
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
        const int Size = Chance(6) ? Pick(0, 4) : (Chance(8) ? Pick(20000, 70000) : Pick(5, 3000));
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
            const quint16 Id = Ids[Pick(0, int(std::size(Ids)) - 1)];
            Put(Fields, Id, 2);
            Put(Fields, quint32(Data.size()), 2);
            Fields += Data;
            // Their contents are random: no such field of a sound package.
            MalformedExtra |= Id == 0x0001 || Id == 0x7075 || Id == 0x6375;
        }
        if (Chance(8)) {
            Fields.chop(Pick(1, 3));
            MalformedExtra = true;
        }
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

int Rounds()
{
    const char* Given = std::getenv("CFG_ZIP_ROUNDS");
    return Given ? std::atoi(Given) : 400;
}

} // namespace

// Every generated package reads as written or is refused naming why; at
// least a twentieth of them sound and read whole, and damaged ones both opened
// and refused, so that each rule is reached. Planted faults (the checksum
// left uncompared at a part's end; two parts of one name let through; a
// part's pieces read past a short read) made it fail.
TEST(OfficePackageZipTest, EveryPackageReadsAsWrittenOrIsRefusedNamingWhy)
{
    const unsigned Seed = RunSeed("OfficePackageZipTest.EveryPackageReadsAsWrittenOrIsRefusedNamingWhy");
    TPackageMaker Maker(Seed);
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("package.zip"));
    packagereads::TReadCounts Counts;
    int SoundRead = 0, DamagedOpened = 0;
    const int Count = Rounds();
    for (int Round = 0; Round < Count; ++Round) {
        Maker.MalformedExtra = false;
        const std::vector<TGeneratedPart> Parts = Maker.Parts();
        TWrittenPackage Package = WritePackage(Parts, Maker.Prefix(), Maker.Comment());
        const QByteArray Sound = Package.Bytes;
        Maker.Damage(Package);
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.write(Package.Bytes);
        Out.close();
        std::vector<packagereads::TMadePart> Made;
        for (const TGeneratedPart& Part : Parts)
            Made.push_back({Part.Name, Part.Bytes});
        const bool IsSound = Package.Bytes == Sound && !Maker.MalformedExtra;
        const int ReadBefore = Counts.ReadAsMade, OpenedBefore = Counts.Opened;
        const QString Fault =
            packagereads::FirstFault(File, Made, IsSound, unsigned(Maker.Pick(0, 1 << 30)), Counts);
        ASSERT_TRUE(Fault.isEmpty()) << Fault.toStdString() << " (round " << Round << " of seed " << Seed << ")";
        SoundRead += IsSound && Counts.ReadAsMade > ReadBefore;
        DamagedOpened += !IsSound && Counts.Opened > OpenedBefore;
    }
    std::printf("%d packages: %d sound ones read as written, %d damaged ones opened, %d refusals\n", Count, SoundRead,
                DamagedOpened, Counts.Refused);
    EXPECT_GE(SoundRead * 20, Count);
    EXPECT_GE(DamagedOpened * 20, Count);
    EXPECT_GT(Counts.Refused, 0);
}

namespace {

// A cell of a generated sheet: its element, a value of every kind the
// reader takes (numbers of several forms, shared and inline texts of any
// characters, Booleans, errors, dates by their style, formulas with their
// result), or none.
// A text as XML holds it: ASCII, references, Latin-1, Greek, CJK, beyond
// the BMP, blanks around it, or none.
QString TextXml(TPackageMaker& Maker)
{
    static const char* const Texts[] = {"plain", "a &amp; b &lt;c&gt;", "caf\xC3\xA9", "\xCE\xB1\xCE\xB2\xCE\xB3",
                                        "\xE6\xBC\xA2\xE5\xAD\x97", "\xF0\x9F\x98\x80 smile", "  spaced  ", ""};
    return QString::fromUtf8(Texts[Maker.Pick(0, int(std::size(Texts)) - 1)]);
}

QString CellXml(TPackageMaker& Maker, int Col, int Row, int SharedTexts)
{
    static const char* const Numbers[] = {"0", "-17", "3.25", "1E+300", "-2.5e-7", "123456789012345678", "0.1",
                                          "45000.75", "1e-320", "7.000"};
    const QString Ref = ColumnLetters(Col) + QString::number(Row);
    const auto Text = [&] { return TextXml(Maker); };
    const auto Number = [&] { return QLatin1String(Numbers[Maker.Pick(0, int(std::size(Numbers)) - 1)]); };
    switch (Maker.Pick(0, 8)) {
    case 0: return QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(Ref, Number());
    case 1: return QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(Ref).arg(Maker.Pick(0, SharedTexts - 1));
    case 2: return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>").arg(Ref, Text());
    case 3: return QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(Ref).arg(Maker.Pick(0, 1));
    case 4: return QStringLiteral("<c r=\"%1\" t=\"e\"><v>#N/A</v></c>").arg(Ref);
    case 5: return QStringLiteral("<c r=\"%1\" s=\"1\"><v>%2</v></c>").arg(Ref).arg(Maker.Pick(61, 80000));
    case 6: return QStringLiteral("<c r=\"%1\"><f>SUM(A1:B2)</f><v>%2</v></c>").arg(Ref, Number());
    case 7: return QStringLiteral("<c r=\"%1\" t=\"str\"><v>%2</v></c>").arg(Ref, Text());
    default: return QString();
    }
}

// The parts of a generated workbook of one or two sheets, its shared texts
// and its styles (a date style 1), as UTF-8.
std::vector<std::pair<std::string, QByteArray>> GeneratedBook(TPackageMaker& Maker)
{
    const int SharedTexts = Maker.Pick(1, 30);
    QString Shared;
    for (int I = 0; I < SharedTexts; ++I)
        Shared += QStringLiteral("<si><t xml:space=\"preserve\">%1 %2</t></si>").arg(TextXml(Maker)).arg(I);
    std::vector<std::pair<QString, QString>> Sheets;
    for (int Sheet = Maker.Pick(1, 2); Sheet > 0; --Sheet) {
        QString Rows;
        const int Cols = Maker.Pick(1, 8);
        for (int Row = 1, Last = Maker.Pick(1, 100); Row <= Last; ++Row) {
            Rows += QStringLiteral("<row r=\"%1\">").arg(Row);
            for (int Col = 1; Col <= Cols; ++Col)
                Rows += CellXml(Maker, Col, Row, SharedTexts);
            Rows += QStringLiteral("</row>");
        }
        Sheets.emplace_back(QStringLiteral("S%1").arg(Sheet), Rows);
    }
    const QString Main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const std::vector<officefiles::TBookPart> Parts{
        {QStringLiteral("sharedStrings.xml"), QStringLiteral("sharedStrings"),
         QStringLiteral("<sst xmlns=\"%1\">%2</sst>").arg(Main, Shared)},
        {QStringLiteral("styles.xml"), QStringLiteral("styles"),
         QStringLiteral("<styleSheet xmlns=\"%1\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
                        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>")
             .arg(Main)}};
    std::vector<std::pair<std::string, QByteArray>> Book;
    for (const auto& [Name, Text] : officefiles::WorkbookPackageTexts(Sheets, Parts))
        Book.emplace_back(Name, Text.toUtf8());
    return Book;
}

// Every sheet's cells as the reader hands them on, as text; or its refusal.
QString BookCells(const QString& File)
{
    try {
        const auto Reader = OpenWorkbook(File);
        QString Cells = Reader->SheetNames().join(u'|') + QStringLiteral(" active %1\n").arg(Reader->ActiveSheet());
        for (int Sheet = 0; Sheet < Reader->SheetNames().size(); ++Sheet) {
            TSheetVisitor Visitor;
            Visitor.OnRange = [&](const TCellRange& Range) {
                Cells += QStringLiteral("range %1:%2 %3:%4\n")
                             .arg(Range.FirstCol).arg(Range.FirstRow).arg(Range.LastCol).arg(Range.LastRow);
            };
            Visitor.OnCell = [&](const TWorkbookCell& Cell) {
                Cells += QStringLiteral("%1,%2 %3 [%4] %5 %6 %7 %8\n")
                             .arg(Cell.Col).arg(Cell.Row).arg(int(Cell.Kind))
                             .arg(Cell.Text)
                             .arg(std::bit_cast<quint64>(Cell.Number))
                             .arg(QString::fromLatin1(Cell.Written.toByteArray()))
                             .arg(Cell.IsFormula)
                             .arg(QString::fromUtf8(Cell.Formula.toByteArray()));
            };
            Reader->ReadSheet(Sheet, Visitor);
        }
        return Cells;
    } catch (const EOfficeFileError& E) {
        return QStringLiteral("refused: ") + E.Message();
    }
}

} // namespace

// Every cell of generated workbooks reads alike whatever form their
// package takes (parts stored or deflated at any level, descriptors, extra
// fields, comments, a second end record in its comment): as the book
// written by the writer's own package (TOfficePackage, pmCreate) gives it.
TEST(OfficePackageZipTest, EveryCellOfAGeneratedBookReadsAlikeInEveryFormOfItsPackage)
{
    const unsigned Seed = RunSeed("OfficePackageZipTest.EveryCellOfAGeneratedBookReadsAlikeInEveryFormOfItsPackage");
    TPackageMaker Maker(Seed);
    QTemporaryDir Dir;
    const QString Formed = Dir.filePath(QStringLiteral("formed.xlsx"));
    const QString Written = Dir.filePath(QStringLiteral("written.xlsx"));
    const auto Write = [](const QString& File, const QByteArray& Bytes) {
        QFile Out(File);
        return Out.open(QIODevice::WriteOnly | QIODevice::Truncate) && Out.write(Bytes) == Bytes.size();
    };
    qint64 CellsRead = 0;
    for (int Round = 0, Count = std::max(1, Rounds() / 15); Round < Count; ++Round) {
        std::vector<TGeneratedPart> Parts;
        TOfficePackage ByWriter(Written, TOfficePackage::TMode::pmCreate);
        for (auto& [Name, Bytes] : GeneratedBook(Maker)) {
            TGeneratedPart& Part = Parts.emplace_back();
            Part.Name = QByteArray::fromStdString(Name);
            Part.Bytes = Bytes;
            do {
                Maker.MalformedExtra = false;
                Maker.Form(Part);
            } while (Maker.MalformedExtra);
            ByWriter.Write(Name, Bytes);
        }
        ByWriter.Commit();
        const QByteArray Comment = Maker.Chance(2) ? QByteArray("PK\x05\x06 twice") : QByteArray("written here");
        ASSERT_TRUE(Write(Formed, WritePackage(Parts, {}, Comment).Bytes));
        const QString Read = BookCells(Formed);
        ASSERT_FALSE(Read.startsWith(QLatin1String("refused: "))) << Read.toStdString();
        ASSERT_EQ(Read.toStdString(), BookCells(Written).toStdString()) << "round " << Round << " of seed " << Seed;
        CellsRead += Read.count(u'\n');
    }
    std::printf("%lld cells and ranges read alike\n", CellsRead);
    EXPECT_GT(CellsRead, 1000);
}

} // namespace office_package_zip_test
