#include "platform/WorkbookWriter.h"

#include "rtl/LazyLibrary.h"
#include "platform/WorkbookCells.h"
#include "platform/WorkbookWriter_Cells.h"
#include "platform/WorkbookWriter_Internal.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace platform {

namespace {

// libxlsxwriter, with the zip and crypto libraries it brings, is opened at
// the first workbook written; these stand for its functions in this file.
constexpr TSymbolName Libxlsxwriter("libxlsxwriter.so.4");

constexpr auto lxw_strerror = LazyFunction<Libxlsxwriter, "lxw_strerror", decltype(&::lxw_strerror)>;
constexpr auto workbook_add_worksheet = LazyFunction<Libxlsxwriter, "workbook_add_worksheet", decltype(&::workbook_add_worksheet)>;
constexpr auto workbook_close = LazyFunction<Libxlsxwriter, "workbook_close", decltype(&::workbook_close)>;
constexpr auto workbook_new_opt = LazyFunction<Libxlsxwriter, "workbook_new_opt", decltype(&::workbook_new_opt)>;
constexpr auto worksheet_write_number = LazyFunction<Libxlsxwriter, "worksheet_write_number", decltype(&::worksheet_write_number)>;
constexpr auto worksheet_write_string = LazyFunction<Libxlsxwriter, "worksheet_write_string", decltype(&::worksheet_write_string)>;

} // namespace

[[noreturn]] void WriterFail(const String& FileName, const String& Reason)
{
    throw EOfficeFileError(FileName + QStringLiteral(": ") + Reason);
}

// A sheet's name as the package carries it, in UTF-8.
std::string PackageName(const String& Name)
{
    return EscapeSheetName(Name).toStdString();
}

namespace {

void CheckSheetName(const String& FileName, const String& SheetName)
{
    if (!IsValidSheetName(SheetName))
        WriterFail(FileName, QStringLiteral("\"%1\" is no valid sheet name: %2").arg(SheetName, SheetNameFault(SheetName)));
}

// The library writes its failures to the standard error stream, the
// user's terminal. While it runs that stream is a buffer of ours (the
// variable is swapped, not the descriptor, so nothing else is caught), and
// the reason it wrote goes into the message instead.
class TLibraryLog {
public:
    TLibraryLog() : FTerminal(stderr)
    {
        if (FILE* Log = open_memstream(&FText, &FSize))
            stderr = Log;
    }
    ~TLibraryLog()
    {
        Restore();
        std::free(FText);
    }
    TLibraryLog(const TLibraryLog&) = delete;
    TLibraryLog& operator=(const TLibraryLog&) = delete;

    // The reasons the library wrote, without their "[ERROR][file:line]: "
    // heads, joined by "; ".
    String Reasons()
    {
        Restore();
        QStringList Lines;
        for (String Line : String::fromUtf8(FText, qsizetype(FSize)).split(u'\n', Qt::SkipEmptyParts)) {
            // "[ERROR][file:line]: text" or "[ERROR] text"
            if (Line.startsWith(u'[')) {
                const qsizetype Head = Line.indexOf(QLatin1String("]: "));
                Line.remove(0, Head > 0 ? Head + 3 : Line.indexOf(u']') + 1);
            }
            Lines << Line.trimmed();
        }
        return Lines.join(QStringLiteral("; "));
    }

private:
    void Restore()
    {
        if (stderr == FTerminal)
            return;
        std::fclose(stderr);
        stderr = FTerminal;
    }

    FILE* FTerminal;
    char* FText = nullptr;
    size_t FSize = 0;
};

String WithLibraryReasons(const String& Reason, TLibraryLog& Log)
{
    const String Logged = Log.Reasons();
    return Logged.isEmpty() ? Reason : Reason + QStringLiteral(" (") + Logged + u')';
}

void CheckSize(const String& FileName, const TTextRows& Rows)
{
    if (qint64(Rows.size()) > WorkbookMaxRows)
        WriterFail(FileName, QStringLiteral("more than %1 rows").arg(WorkbookMaxRows));
    for (const auto& Row : Rows)
        if (qint64(Row.size()) > WorkbookMaxCols)
            WriterFail(FileName, QStringLiteral("more than %1 columns").arg(WorkbookMaxCols));
}

// A cell's text as the package carries it, in UTF-8.
std::string PackageUtf8(const String& Text)
{
    return EscapeWorkbookText(Text).toStdString();
}

// The workbook library ignores failed writes of its parts: every part of
// the package must be there, not empty and well-formed, and the cells must
// read back as they were written. Raises with the reason.
void CheckNewWorkbook(const String& Path, const TTextRows& Rows)
{
    const TOfficePackage Package(Path, TOfficePackage::TMode::pmRead);
    for (const std::string& Part : Package.PartNames()) {
        if (Package.Read(Part).isEmpty())
            PackageDamaged(QStringLiteral("part %1 is empty").arg(String::fromStdString(Part)));
        if (EndsWith(Part.c_str(), ".xml") || EndsWith(Part.c_str(), ".rels"))
            CheckXmlPart(Package, Part);
    }
    const pugi::xml_document Types = Package.ReadXml("[Content_Types].xml");
    ForChildren(Types.document_element(), "Override", [&](const pugi::xml_node& Override) {
        const std::string Part = ResolvePartTarget("", Override.attribute("PartName").value());
        if (!Package.Has(Part))
            PackageDamaged(QStringLiteral("part %1 is missing").arg(String::fromStdString(Part)));
    });
    CheckSheetHolds(*OpenWorkbook(Path), 0, Rows, true);
}

} // namespace

String SheetNameFault(const String& Name)
{
    if (Name.isEmpty())
        return QStringLiteral("a sheet name is not empty");
    if (Name.size() > 31)
        return QStringLiteral("a sheet name is at most 31 characters long");
    for (const QChar C : Name) {
        if (QStringLiteral("[]:*?/\\").contains(C))
            return QStringLiteral("a sheet name holds none of [ ] : * ? / \\");
        if (!IsPlainXmlCharacter(C))
            return QStringLiteral("a sheet name holds no control character");
    }
    if (Name.startsWith(u'\'') || Name.endsWith(u'\''))
        return QStringLiteral("a sheet name neither begins nor ends with an apostrophe");
    return String();
}

bool IsValidSheetName(const String& Name)
{
    return SheetNameFault(Name).isEmpty();
}

void WriteNewWorkbook(const String& FileName, const TTextRows& Rows, const String& SheetName)
{
    if (!SheetName.isEmpty())
        CheckSheetName(FileName, SheetName);
    CheckSize(FileName, Rows);
    // The library builds the package and its parts in temporary files of a
    // held folder beside the target (a full system temporary folder cannot
    // empty them), which the next save of the target removes when a kill
    // left it.
    std::optional<TTemporaryFile> Scratch;
    try {
        Scratch.emplace(FileName);
    } catch (const Exception& E) {
        WriterFail(FileName, E.Message());
    }
    // The library names the file it writes, the temporary one: the user is
    // told of theirs.
    const auto Fail = [&](String Reason) {
        Reason.replace(Scratch->Path(), FileName).replace(Scratch->Folder(), ExtractFileDir(FileName));
        WriterFail(FileName, Reason);
    };
    QByteArray Folder = QFile::encodeName(Scratch->Folder());
    lxw_workbook_options Options = {LXW_FALSE, Folder.data(), LXW_FALSE};
    TLibraryLog Log;
    lxw_workbook* Book = workbook_new_opt(QFile::encodeName(Scratch->Path()).constData(), &Options);
    if (!Book)
        Fail(WithLibraryReasons(QStringLiteral("the workbook cannot be created"), Log));
    const std::string Name = PackageName(SheetName);
    lxw_worksheet* Sheet = workbook_add_worksheet(Book, Name.empty() ? nullptr : Name.c_str());
    if (!Sheet) {
        workbook_close(Book);
        Fail(WithLibraryReasons(QStringLiteral("the sheet cannot be added"), Log));
    }
    lxw_error Error = LXW_NO_ERROR;
    for (size_t R = 0; R < Rows.size() && Error == LXW_NO_ERROR; ++R)
        for (size_t C = 0; C < Rows[R].size() && Error == LXW_NO_ERROR; ++C) {
            const String& Text = Rows[R][C];
            double Number = 0;
            if (IsPlainNumber(Text, Number))
                Error = worksheet_write_number(Sheet, lxw_row_t(R), lxw_col_t(C), Number, nullptr);
            else if (!Text.isEmpty())
                Error = worksheet_write_string(Sheet, lxw_row_t(R), lxw_col_t(C), PackageUtf8(Text).c_str(), nullptr);
        }
    const lxw_error Closed = workbook_close(Book);
    if (Error != LXW_NO_ERROR || Closed != LXW_NO_ERROR)
        Fail(WithLibraryReasons(String::fromUtf8(lxw_strerror(Error != LXW_NO_ERROR ? Error : Closed)), Log));
    ReplaceWithCheckedPackage(FileName, Scratch->Path(), QStringLiteral("workbook"),
                              [&](const String& Written) { CheckNewWorkbook(Written, Rows); });
}

void WriteWorkbookSheet(const String& FileName, const String& SheetName, const TTextRows& Rows)
{
    CheckSheetName(FileName, SheetName);
    CheckSize(FileName, Rows);
    if (!QFile::exists(FileName)) {
        WriteNewWorkbook(FileName, Rows, SheetName);
        return;
    }
    // The book's other sheets are kept: one this user may not read cannot
    // be written into, whatever it holds.
    if (::access(QFile::encodeName(FileName).constData(), R_OK) != 0 && errno == EACCES)
        WriterFail(FileName, QStringLiteral("this user may write the book but not read it, and a sheet is written "
                                            "into a book with its other sheets kept; the book was not changed. Ask "
                                            "its owner to let this user read it, or write the sheet into a new book"));
    if (!HasZipSignature(FileName))
        WriterFail(FileName, QStringLiteral("the file cannot be read as an Office Open XML workbook"));
    WriteIntoPackage(FileName, SheetName, Rows);
}

} // namespace platform
