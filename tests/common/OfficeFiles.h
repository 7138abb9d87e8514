#pragma once
// Workbooks the office-file tests build with libxlsxwriter, and edits of
// package parts for the bad-input cases.
#include "platform/OfficePackage.h"
#include "platform/TextCodec.h"
#include "platform/WorkbookReader.h"

#include "common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <xlsxwriter.h>
#include <zlib.h>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace officefiles {

// Three sheets "First", "Data" (active) and "Last"; "Data" holds B2:D4:
//   B2 "Text"    C2 42.5        D2 TRUE
//   B3 "second"  C3 2024-03-15  D3 (empty)
//   B4 FALSE     C4 -7          D4 (left to the test)
// "First" holds A1 "one"; "Last" holds C3 "single".
inline void MakeSampleWorkbook(const QString& FileName)
{
    lxw_workbook* Book = workbook_new(QFile::encodeName(FileName).constData());
    lxw_worksheet* First = workbook_add_worksheet(Book, "First");
    lxw_worksheet* Data = workbook_add_worksheet(Book, "Data");
    lxw_worksheet* Last = workbook_add_worksheet(Book, "Last");
    lxw_format* DateFormat = workbook_add_format(Book);
    format_set_num_format(DateFormat, "yyyy-mm-dd");
    worksheet_write_string(First, 0, 0, "one", nullptr);
    worksheet_write_string(Data, 1, 1, "Text", nullptr);
    worksheet_write_number(Data, 1, 2, 42.5, nullptr);
    worksheet_write_boolean(Data, 1, 3, 1, nullptr);
    worksheet_write_string(Data, 2, 1, "second", nullptr);
    lxw_datetime Date = {2024, 3, 15, 0, 0, 0};
    worksheet_write_datetime(Data, 2, 2, &Date, DateFormat);
    worksheet_write_boolean(Data, 3, 1, 0, nullptr);
    worksheet_write_number(Data, 3, 2, -7, nullptr);
    worksheet_write_string(Last, 2, 2, "single", nullptr);
    worksheet_activate(Data);
    workbook_close(Book);
}

// The range a reader gives last for a sheet, its used range: the sheet read
// whole.
inline platform::TCellRange UsedRange(platform::IWorkbookReader& Reader, int Sheet)
{
    platform::TCellRange Range;
    platform::TSheetVisitor Visitor;
    Visitor.OnRange = [&](const platform::TCellRange& Given) { Range = Given; };
    Reader.ReadSheet(Sheet, Visitor);
    return Range;
}

// A sheet's cells by column and row as the grid takes them: of a place
// given twice the first, and all anew when a range does not grow the one
// before.
using TSheetCells = std::map<std::pair<int, int>, platform::TWorkbookCell>;
inline TSheetCells SheetCells(platform::IWorkbookReader& Reader, int Sheet)
{
    TSheetCells Cells;
    platform::TCellRange Range;
    platform::TSheetVisitor Visitor;
    Visitor.OnRange = [&](const platform::TCellRange& Given) {
        if (!platform::Grows(Given, Range))
            Cells.clear();
        Range = Given;
    };
    Visitor.OnCell = [&](const platform::TWorkbookCell& Cell) { Cells.emplace(std::pair(Cell.Col, Cell.Row), Cell); };
    Reader.ReadSheet(Sheet, Visitor);
    return Cells;
}

// Replaces the text of one part of a package by Edit's result.
inline void EditPart(const QString& FileName, const std::string& Part,
                     const std::function<QByteArray(const QByteArray&)>& Edit)
{
    platform::TOfficePackage Package(FileName, platform::TOfficePackage::TMode::pmEdit);
    Package.Write(Part, Edit(Package.Read(Part)));
    Package.Commit();
}

// The sample's "Data" sheet part.
inline const std::string DataSheetPart = "xl/worksheets/sheet2.xml";

// Puts an error cell at D4 of the sample's "Data" sheet.
inline void AddErrorCell(const QString& FileName)
{
    EditPart(FileName, DataSheetPart, [](QByteArray Xml) {
        const qsizetype RowEnd = Xml.indexOf("</row>", Xml.indexOf("<row r=\"4\""));
        return Xml.insert(RowEnd, "<c r=\"D4\" t=\"e\"><v>#DIV/0!</v></c>");
    });
}

// Rewrites a field a package declares for Part in its central directory
// entry (at CentralAt) and its local header (at LocalAt), leaving the data
// as it is. The package must have no zip64 fields.
inline void DeclarePartField(const QString& FileName, const std::string& Part, qsizetype CentralAt, qsizetype LocalAt,
                             quint32 Value)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadWrite))
        throw std::runtime_error("package cannot be opened");
    QByteArray Zip = File.readAll();
    const qsizetype End = Zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const auto U16 = [&](qsizetype At) { return qFromLittleEndian<quint16>(Zip.constData() + At); };
    const auto U32 = [&](qsizetype At) { return qFromLittleEndian<quint32>(Zip.constData() + At); };
    const auto Put32 = [&](qsizetype At, quint32 Value) { qToLittleEndian(Value, Zip.data() + At); };
    if (End < 0)
        throw std::runtime_error("no end of central directory");
    qsizetype Entry = U32(End + 16);
    for (int I = 0; I < U16(End + 10); ++I) {
        const quint16 NameLength = U16(Entry + 28);
        if (Zip.mid(Entry + 46, NameLength) == QByteArray::fromStdString(Part)) {
            if (U32(Entry + 24) == 0xFFFFFFFFu)
                throw std::runtime_error("zip64 entry");
            Put32(Entry + CentralAt, Value);
            Put32(qsizetype(U32(Entry + 42)) + LocalAt, Value);
            File.seek(0);
            File.write(Zip);
            return;
        }
        Entry += 46 + NameLength + U16(Entry + 30) + U16(Entry + 32);
    }
    throw std::runtime_error("part not in the package");
}

// The uncompressed size a package declares for Part.
inline void DeclarePartSize(const QString& FileName, const std::string& Part, quint32 Size)
{
    DeclarePartField(FileName, Part, 24, 22, Size);
}

// The CRC-32 a package declares for Part.
inline void DeclarePartCrc(const QString& FileName, const std::string& Part, quint32 Crc)
{
    DeclarePartField(FileName, Part, 16, 14, Crc);
}

// A part of a package the test writes itself, its bytes given a piece at a
// time (empty at the end), so that a part of gigabytes is never held.
struct TPartPieces {
    std::string Name;
    std::function<QByteArray()> Next;
};

// A part of Bytes.
inline TPartPieces WholePart(const std::string& Name, const QByteArray& Bytes)
{
    return {Name, [Bytes, Given = false]() mutable { return std::exchange(Given, true) ? QByteArray() : Bytes; }};
}

// A part of Head, Count times Repeated and Tail.
inline TPartPieces RepeatedPart(const std::string& Name, const QByteArray& Head, const QByteArray& Repeated,
                                qint64 Count, const QByteArray& Tail)
{
    const qint64 PerPiece = std::max<qint64>(1, (1 << 20) / Repeated.size());
    return {Name, [=, Step = 0, Left = Count]() mutable {
                switch (Step) {
                case 0: ++Step; return Head;
                case 1:
                    if (Left > 0) {
                        const qint64 Now = std::min(Left, PerPiece);
                        Left -= Now;
                        return Repeated.repeated(qsizetype(Now));
                    }
                    ++Step;
                    return Tail;
                default: return QByteArray();
                }
            }};
}

// Writes a zip package of the parts, each deflated by zlib as its pieces
// come, as other programs write packages (no data descriptors, no zip64).
inline void WritePackage(const QString& FileName, const std::vector<TPartPieces>& Parts)
{
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw std::runtime_error("package cannot be written");
    const auto Le = [](QByteArray& To, quint64 Value, int Bytes) {
        for (int I = 0; I < Bytes; ++I)
            To.append(char((Value >> (8 * I)) & 0xFF));
    };
    QByteArray Directory;
    for (const TPartPieces& Part : Parts) {
        z_stream Zip{};
        deflateInit2(&Zip, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        QByteArray Data;
        uLong Crc = crc32(0, nullptr, 0);
        quint64 Size = 0;
        char Out[1 << 16];
        for (bool Last = false; !Last;) {
            QByteArray Piece = Part.Next();
            Last = Piece.isEmpty();
            Crc = crc32(Crc, reinterpret_cast<const Bytef*>(Piece.constData()), uInt(Piece.size()));
            Size += quint64(Piece.size());
            Zip.next_in = reinterpret_cast<Bytef*>(Piece.data());
            Zip.avail_in = uInt(Piece.size());
            do {
                Zip.next_out = reinterpret_cast<Bytef*>(Out);
                Zip.avail_out = sizeof Out;
                deflate(&Zip, Last ? Z_FINISH : Z_NO_FLUSH);
                Data.append(Out, qsizetype(sizeof Out - Zip.avail_out));
            } while (Zip.avail_out == 0);
        }
        deflateEnd(&Zip);
        if (Size > 0xFFFFFFFFu)
            throw std::runtime_error("part too large for a zip without zip64");
        QByteArray Common;
        Le(Common, 20, 2);                      // version needed
        Le(Common, 0, 2);                       // flags
        Le(Common, 8, 2);                       // deflated
        Le(Common, 0, 2);                       // time
        Le(Common, 0x21, 2);                    // date 1980-01-01
        Le(Common, Crc, 4);
        Le(Common, quint64(Data.size()), 4);
        Le(Common, Size, 4);
        Le(Common, Part.Name.size(), 2);
        Le(Common, 0, 2);                       // extra field
        QByteArray Entry("PK\x01\x02", 4);
        Le(Entry, 20, 2);                       // version made by
        Entry += Common;
        Le(Entry, 0, 2);                        // comment
        Le(Entry, 0, 2);                        // disk
        Le(Entry, 0, 2);                        // internal attributes
        Le(Entry, 0, 4);                        // external attributes
        Le(Entry, quint64(File.pos()), 4);      // local header
        Directory += Entry + QByteArray::fromStdString(Part.Name);
        File.write(QByteArray("PK\x03\x04", 4) + Common + QByteArray::fromStdString(Part.Name));
        File.write(Data);
    }
    QByteArray End("PK\x05\x06", 4);
    Le(End, 0, 4);                              // disks
    Le(End, Parts.size(), 2);
    Le(End, Parts.size(), 2);
    Le(End, quint64(Directory.size()), 4);
    Le(End, quint64(File.pos()), 4);
    Le(End, 0, 2);                              // comment
    File.write(Directory + End);
}

// The texts of a workbook of one sheet, without their declarations: the
// sheet's name, the rows of its sheetData ("<row ...>...</row>"), the
// shared texts ("<t>...</t>" each, the inside of an "si") and the inside
// of a styles part ("<numFmts>...</numFmts><cellXfs>...</cellXfs>"; no
// styles part when empty), all as XML.
struct TBookTexts {
    QString SheetName = QStringLiteral("S");
    QString SheetData;
    QStringList Shared;
    QString Styles;
};

// A part of a workbook package beside its sheets, in "xl/": its name, the
// workbook's relationship type to it and its content type ("sharedStrings"
// for both), and its text.
struct TBookPart {
    QString Name;
    QString Kind;
    QString Text;
};

// The parts of a workbook package, each as its text without a declaration
// and in order: the content types, the package's and the workbook's
// relationships, the workbook of the sheets (each a name and its rows,
// "<row ...>...</row>") with After after its sheets, the Parts, and the
// sheets' parts ("xl/worksheets/sheet1.xml" on).
inline std::vector<std::pair<std::string, QString>> WorkbookPackageTexts(const std::vector<std::pair<QString, QString>>& Sheets,
                                                                         const std::vector<TBookPart>& Parts = {},
                                                                         const QString& After = {})
{
    const QString Main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString Office = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    const QString Rels = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
    const QString Types = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");
    QString Overrides, Listed, Related;
    const auto Relate = [&](const QString& Part, const QString& Kind) {
        Overrides += QStringLiteral("<Override PartName=\"/xl/%1\" ContentType=\"%2%3+xml\"/>").arg(Part, Types, Kind);
        Related += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/%3\" Target=\"%4\"/>")
                       .arg(Related.count(QStringLiteral("<Relationship ")) + 1)
                       .arg(Office, Kind, Part);
    };
    std::vector<std::pair<std::string, QString>> SheetParts;
    for (size_t I = 1; I <= Sheets.size(); ++I) {
        Relate(QStringLiteral("worksheets/sheet%1.xml").arg(I), QStringLiteral("worksheet"));
        Listed += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(Sheets[I - 1].first).arg(I);
        SheetParts.emplace_back("xl/worksheets/sheet" + std::to_string(I) + ".xml",
                                QStringLiteral("<worksheet xmlns=\"%1\"><sheetData>%2</sheetData></worksheet>")
                                    .arg(Main, Sheets[I - 1].second));
    }
    for (const TBookPart& Part : Parts)
        Relate(Part.Name, Part.Kind);
    std::vector<std::pair<std::string, QString>> Texts = {
        {"[Content_Types].xml",
         QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"%1sheet.main+xml\"/>%2</Types>")
             .arg(Types, Overrides)},
        {"_rels/.rels", QStringLiteral("<Relationships xmlns=\"%1\"><Relationship Id=\"rId1\" Type=\"%2/officeDocument\" "
                                       "Target=\"xl/workbook.xml\"/></Relationships>")
                            .arg(Rels, Office)},
        {"xl/workbook.xml", QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>%3</sheets>%4</workbook>")
                                .arg(Main, Office, Listed, After)},
        {"xl/_rels/workbook.xml.rels", QStringLiteral("<Relationships xmlns=\"%1\">%2</Relationships>").arg(Rels, Related)},
    };
    for (const TBookPart& Part : Parts)
        Texts.emplace_back("xl/" + Part.Name.toStdString(), Part.Text);
    Texts.insert(Texts.end(), SheetParts.begin(), SheetParts.end());
    return Texts;
}

// Writes the workbook, each part's text made bytes by Encode (which puts
// its declaration, mark and encoding): the content types, the package's
// and the workbook's relationships, the workbook, the shared texts and
// the sheet.
inline void WriteWorkbookOfTexts(const QString& FileName, const TBookTexts& Book,
                                 const std::function<QByteArray(const std::string& Part, const QString& Text)>& Encode)
{
    QString Shared;
    for (const QString& Text : Book.Shared)
        Shared += QStringLiteral("<si>") + Text + QStringLiteral("</si>");
    const TBookPart SharedTexts{QStringLiteral("sharedStrings.xml"), QStringLiteral("sharedStrings"),
                                QStringLiteral("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                               "count=\"%1\" uniqueCount=\"%1\">%2</sst>")
                                    .arg(Book.Shared.size())
                                    .arg(Shared)};
    std::vector<TBookPart> BookParts{SharedTexts};
    if (!Book.Styles.isEmpty())
        BookParts.push_back({QStringLiteral("styles.xml"), QStringLiteral("styles"),
                             QStringLiteral("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">%1</styleSheet>")
                                 .arg(Book.Styles)});
    std::vector<TPartPieces> Parts;
    for (const auto& [Part, Text] : WorkbookPackageTexts({{Book.SheetName, Book.SheetData}}, BookParts))
        Parts.push_back(WholePart(Part, Encode(Part, Text)));
    WritePackage(FileName, Parts);
}

// Text as the bytes of a code page of one byte a character, given by the
// character of each byte (textcodec::LibxmlCodePage); a character it
// lacks is a fault of the test's.
inline QByteArray InCodePage(const QString& Text, const std::array<int, 256>& Characters)
{
    QByteArray Bytes;
    for (const char32_t C : Text.toUcs4()) {
        const auto Byte = std::find(Characters.begin(), Characters.end(), int(C));
        if (Byte == Characters.end())
            throw std::runtime_error("a character the code page lacks");
        Bytes += char(Byte - Characters.begin());
    }
    return Bytes;
}

// Text as UTF-16 of either byte order, its mark first when asked.
inline QByteArray InUtf16(const QString& Text, bool BigEndian, bool Mark)
{
    QByteArray Bytes = !Mark ? QByteArray() : BigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar C : Text) {
        const char High = char(C.unicode() >> 8), Low = char(C.unicode() & 0xFF);
        Bytes.append(BigEndian ? High : Low).append(BigEndian ? Low : High);
    }
    return Bytes;
}

// A part's Text after a declaration naming the encoding by Name (one of
// its names, as a part may spell it): UTF-16 after its mark, or in the
// order the name gives without one; UTF-8 as it is; a code page by its
// characters.
inline QByteArray DeclaredIn(const QString& Text, const platform::TPartEncoding& Encoding, const QByteArray& Name)
{
    const QString Whole = QStringLiteral("<?xml version=\"1.0\" encoding=\"") + QLatin1String(Name) +
                          QStringLiteral("\" standalone=\"yes\"?>\n") + Text;
    const QByteArray Family = Encoding.Name;
    if (Family == "UTF-16")
        return InUtf16(Whole, Name.toUpper() == "UTF-16BE", Name.toUpper() == "UTF-16");
    if (Family == "UTF-8")
        return Whole.toUtf8();
    const std::optional<std::array<int, 256>> Characters = textcodec::LibxmlCodePage(Encoding.Name);
    if (!Characters)
        throw std::runtime_error("no such code page");
    return InCodePage(Whole, *Characters);
}

// The random source of the tests that generate encodings' spellings and
// workbooks in them, of the seed CFG_ENCODING_SEED, else a fixed one;
// the seed printed, naming What is generated.
inline std::mt19937 EncodingRandom(const char* What)
{
    bool Given = false;
    unsigned Seed = qEnvironmentVariable("CFG_ENCODING_SEED").toUInt(&Given);
    if (!Given)
        Seed = 135u;
    std::printf("%s of seed %u (CFG_ENCODING_SEED)\n", What, Seed);
    return std::mt19937(Seed);
}

// What Script (run by /usr/bin/python3 with Args, Input on its standard
// input) printed; nullopt when it could not run or failed.
inline std::optional<QByteArray> RunPython(const QString& Script, const QStringList& Args, const QByteArray& Input = {})
{
    QProcess Python;
    Python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Script} + Args);
    Python.write(Input);
    Python.closeWriteChannel();
    if (!Python.waitForFinished(600000) || Python.exitStatus() != QProcess::NormalExit || Python.exitCode() != 0)
        return std::nullopt;
    return Python.readAllStandardOutput();
}

// Every name of an encoding on the list (platform::PartEncodings), its
// registered one first.
inline QList<QByteArray> EncodingNames(const platform::TPartEncoding& Encoding)
{
    QList<QByteArray> Names{Encoding.Name};
    for (const QByteArray& Alias : QByteArray(Encoding.Aliases).split(' '))
        if (!Alias.isEmpty())
            Names << Alias;
    return Names;
}

// Every character an encoding holds beyond ASCII but the control codes,
// after an "x"; of the Unicode forms a few, one beyond the BMP.
inline QString EveryCharacterOf(const platform::TPartEncoding& Encoding)
{
    if (QByteArray(Encoding.Name).startsWith("UTF"))
        return QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    const std::optional<std::array<int, 256>> Characters = textcodec::LibxmlCodePage(Encoding.Name);
    if (!Characters)
        throw std::runtime_error("no such code page");
    QString Text = QStringLiteral("x");
    for (int Byte = 0x80; Byte < 0x100; ++Byte)
        if (const int C = (*Characters)[size_t(Byte)]; C >= 0xA0)
            Text += QChar(char16_t(C));
    return Text;
}

// Name spelled as a declaration may spell it: each letter in the case
// Random gives, each run of '-' and '_' between its words as Separators
// says (bit I for the I-th run: '_' when set, else '-').
inline QByteArray Spelled(const QByteArray& Name, unsigned Separators, std::mt19937& Random)
{
    QByteArray Spelling;
    int Run = 0;
    for (qsizetype I = 0; I < Name.size(); ++I) {
        const char C = Name[I];
        if (C == '-' || C == '_') {
            if (I > 0 && Name[I - 1] != '-' && Name[I - 1] != '_')
                Spelling += Separators >> Run++ & 1 ? '_' : '-';
            continue;
        }
        const bool Upper = Random() & 1;
        Spelling += Upper ? char(std::toupper(uchar(C))) : char(std::tolower(uchar(C)));
    }
    return Spelling;
}

// The spellings of Name (every choice of separators, the case of each
// letter Random's) the reader takes for Encoding.
inline QList<QByteArray> ReadSpellings(const QByteArray& Name, const platform::TPartEncoding& Encoding, std::mt19937& Random)
{
    const int Runs = int(QByteArray(Name).replace('_', '-').split('-').size()) - 1;
    QList<QByteArray> Read;
    for (unsigned Separators = 0; Separators < (1u << std::min(Runs, 6)); ++Separators) {
        const QByteArray Spelling = Spelled(Name, Separators, Random);
        if (platform::FindPartEncoding(Spelling) == &Encoding)
            Read << Spelling;
    }
    return Read;
}

// Every part of a package, in its order.
inline std::vector<TPartPieces> PackageParts(const QString& FileName)
{
    const platform::TOfficePackage Package(FileName, platform::TOfficePackage::TMode::pmRead);
    std::vector<TPartPieces> Parts;
    for (const std::string& Name : Package.PartNames())
        Parts.push_back(WholePart(Name, Package.Read(Name)));
    return Parts;
}

// Runs Prelude, Script and Save with /usr/bin/python3, FileName as sys.argv[1],
// its standard output into Output when given; the reason when it cannot
// (Package missing), else empty.
inline QString WriteWithPython(const QString& FileName, const QString& Package, const QString& Prelude,
                               const QString& Script, const QString& Save, QString* Output = nullptr)
{
    QProcess Python;
    Python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), Prelude + Script + Save, FileName});
    if (!Python.waitForFinished(60000) || Python.exitStatus() != QProcess::NormalExit || Python.exitCode() != 0)
        return Package + QStringLiteral(" cannot handle a workbook here: ") +
               QString::fromLocal8Bit(Python.readAllStandardError()).trimmed();
    if (Output)
        *Output = QString::fromUtf8(Python.readAllStandardOutput());
    return QString();
}

// Runs the fixture script Script (below tests/fixtures, with
// /usr/bin/python3) with Args; the reason when it cannot (the script
// needs python3-xlwt), else empty.
inline QString RunFixtureScript(const QString& Script, const QStringList& Args)
{
    QProcess Python;
    Python.start(QStringLiteral("/usr/bin/python3"), QStringList{testpaths::Fixture(Script)} + Args);
    if (!Python.waitForFinished(60000) || Python.exitStatus() != QProcess::NormalExit || Python.exitCode() != 0)
        return Script + QStringLiteral(" cannot run here: ") + QString::fromLocal8Bit(Python.readAllStandardError()).trimmed();
    return QString();
}

// Writes a legacy workbook with python3-xlwt, as other programs make them:
// Script fills "sheet", the first sheet "S" of "book". The reason when it
// cannot (python3-xlwt missing), else empty.
inline QString WriteLegacyWorkbook(const QString& FileName, const QString& Script)
{
    return WriteWithPython(FileName, QStringLiteral("python3-xlwt"),
                           QStringLiteral("import sys, xlwt\nbook = xlwt.Workbook()\nsheet = book.add_sheet('S')\n"),
                           Script, QStringLiteral("\nbook.save(sys.argv[1])\n"));
}

// The same with python3-openpyxl: Script fills "sheet", the active sheet of
// "book", and may import more.
inline QString WriteOpenpyxlWorkbook(const QString& FileName, const QString& Script)
{
    return WriteWithPython(FileName, QStringLiteral("python3-openpyxl"),
                           QStringLiteral("import sys, openpyxl\nbook = openpyxl.Workbook()\nsheet = book.active\n"),
                           Script, QStringLiteral("\nbook.save(sys.argv[1])\n"));
}

// Opens FileName with python3-openpyxl as "book", its active sheet as
// "sheet", and runs Script; what it prints goes to Output. The reason when
// it cannot, else empty.
inline QString ReadWithOpenpyxl(const QString& FileName, const QString& Script, QString& Output)
{
    return WriteWithPython(FileName, QStringLiteral("python3-openpyxl"),
                           QStringLiteral("import sys, openpyxl\nbook = openpyxl.load_workbook(sys.argv[1])\n"
                                          "sheet = book.active\n"),
                           Script, QString(), &Output);
}

// Converts Sources with LibreOffice, in one run, into Format ("xls",
// "xlsx", or with a filter "csv:<filter>:<options>") in the folder OutDir,
// with a user profile of its own there; the files LibreOffice wrote, or
// none with the reason in Why (LibreOffice not installed or failing).
inline QStringList ConvertAllWithLibreOffice(const QStringList& Sources, const QString& Format, const QString& OutDir,
                                             QString& Why)
{
    const QString Program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (Program.isEmpty()) {
        Why = QStringLiteral("LibreOffice is not installed");
        return {};
    }
    QProcess Office;
    Office.start(Program, QStringList{QStringLiteral("-env:UserInstallation=file://") + OutDir + QStringLiteral("/profile"),
                                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), Format,
                                      QStringLiteral("--outdir"), OutDir} +
                              Sources);
    const bool Ran = Office.waitForFinished(240000);
    const QString Output = QString::fromLocal8Bit(Office.readAllStandardOutput());
    QStringList Written;
    // "convert IN -> OUT using filter ...", or "Writing sheet NAME -> OUT" for each sheet of a CSV.
    for (const QString& Line : Output.split(u'\n')) {
        const qsizetype Arrow = Line.indexOf(QStringLiteral(" -> "));
        if (Arrow < 0)
            continue;
        const QString Out = Line.mid(Arrow + 4).section(QStringLiteral(" using filter"), 0, 0).trimmed();
        if (QFileInfo::exists(Out) && !Written.contains(Out))
            Written << Out;
    }
    if (!Ran || Written.isEmpty())
        Why = QStringLiteral("LibreOffice did not convert ") + Sources.join(u' ') + QStringLiteral(": ") + Output +
              QString::fromLocal8Bit(Office.readAllStandardError()).trimmed();
    return Written;
}

// The same for one file: the file written, or empty with the reason in Why.
inline QString ConvertWithLibreOffice(const QString& Source, const QString& Format, const QString& OutDir, QString& Why)
{
    const QString Converted = OutDir + u'/' + QFileInfo(Source).completeBaseName() + u'.' + Format.section(u':', 0, 0);
    const QStringList Written = ConvertAllWithLibreOffice({Source}, Format, OutDir, Why);
    if (!Written.contains(Converted)) {
        Why = QStringLiteral("LibreOffice did not convert ") + Source + QStringLiteral(": ") + Why;
        return QString();
    }
    return Converted;
}

// What LibreOffice shows in each cell of every sheet of each of Sources,
// as the text it writes when it saves them as CSV "as shown" (a tab
// between cells, UTF-8): by the file's base name and the sheet's name,
// the rows of cell texts; empty with the reason in Why when it cannot.
// Recalculated: LibreOffice computes every formula as it loads the files
// (its setting for Office Open XML files, in a profile of its own),
// rather than showing the results they store.
using TShownSheets = std::map<QString, std::map<QString, std::vector<QStringList>>>;
inline TShownSheets ShownByLibreOffice(const QStringList& Sources, const QString& OutDir, QString& Why,
                                       bool Recalculated = false)
{
    if (Recalculated) {
        QDir().mkpath(OutDir + QStringLiteral("/profile/user"));
        QFile Settings(OutDir + QStringLiteral("/profile/user/registrymodifications.xcu"));
        if (!Settings.open(QIODevice::WriteOnly) ||
            Settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">"
                           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
                           "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>"
                           "</oor:items>\n") < 0) {
            Why = QStringLiteral("LibreOffice's profile cannot be written in ") + OutDir;
            return {};
        }
    }
    const QString Filter = QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76,1,,1033,false,false,true,false,false,-1");
    TShownSheets Shown;
    for (const QString& Csv : ConvertAllWithLibreOffice(Sources, Filter, OutDir, Why)) {
        // "<base>-<sheet>.csv"
        const QString Name = QFileInfo(Csv).completeBaseName();
        for (const QString& Source : Sources) {
            const QString Base = QFileInfo(Source).completeBaseName();
            if (!Name.startsWith(Base + u'-'))
                continue;
            QFile File(Csv);
            if (!File.open(QIODevice::ReadOnly))
                continue;
            std::vector<QStringList>& Rows = Shown[Base][Name.mid(Base.size() + 1)];
            for (const QString& Line : QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts))
                Rows.push_back(QString(Line).remove(u'\r').split(u'\t'));
        }
    }
    return Shown;
}

} // namespace officefiles
