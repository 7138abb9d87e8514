#include "platform/WorkbookReader_Biff.h"

#include "rtl/LazyLibrary.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

#include <optional>

namespace platform {

namespace {

// FreeXL is opened at the first legacy workbook; these stand for its
// functions in this file.
constexpr TSymbolName Libfreexl("libfreexl.so.1");
constexpr auto freexl_close = LazyFunction<Libfreexl, "freexl_close", decltype(&::freexl_close)>;
constexpr auto freexl_get_cell_value = LazyFunction<Libfreexl, "freexl_get_cell_value", decltype(&::freexl_get_cell_value)>;
constexpr auto freexl_get_info = LazyFunction<Libfreexl, "freexl_get_info", decltype(&::freexl_get_info)>;
constexpr auto freexl_get_worksheet_name = LazyFunction<Libfreexl, "freexl_get_worksheet_name", decltype(&::freexl_get_worksheet_name)>;
constexpr auto freexl_open = LazyFunction<Libfreexl, "freexl_open", decltype(&::freexl_open)>;
constexpr auto freexl_select_active_worksheet = LazyFunction<Libfreexl, "freexl_select_active_worksheet", decltype(&::freexl_select_active_worksheet)>;
constexpr auto freexl_worksheet_dimensions = LazyFunction<Libfreexl, "freexl_worksheet_dimensions", decltype(&::freexl_worksheet_dimensions)>;

// Days since 1899-12-30 of FreeXL's "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or
// "HH:MM:SS"; nullopt for a text that is no such date (FreeXL's calendar
// has a 2100-02-29).
std::optional<double> SerialOfDateText(const String& Text)
{
    const QDate Epoch(1899, 12, 30);
    double Days = 0;
    for (const String& Part : Text.split(u' ')) {
        if (Part.contains(u'-')) {
            const QDate Date = QDate::fromString(Part, QStringLiteral("yyyy-MM-dd"));
            if (!Date.isValid())
                return std::nullopt;
            Days += double(Epoch.daysTo(Date));
        } else {
            const QTime Time = QTime::fromString(Part, QStringLiteral("HH:mm:ss"));
            if (!Time.isValid())
                return std::nullopt;
            Days += Time.msecsSinceStartOfDay() / 86400000.0;
        }
    }
    return Days;
}

class TBiffWorkbook : public IWorkbookReader {
public:
    explicit TBiffWorkbook(const String& FileName) : FFileName(FileName), FFacts(ScanBiffWorkbook(FileName))
    {
        if (FFacts.UnreadableText >= 0)
            throw EOfficeFileError(
                QStringLiteral("%1: the workbook holds a text cell of %2 characters that FreeXL, the library reading "
                               "legacy workbooks, cannot read: it reads a text only when the text lies within two of "
                               "the file's records of 8,224 bytes, which texts of up to about 8,200 characters always do")
                    .arg(FileName)
                    .arg(FFacts.UnreadableText));
        Check(freexl_open(QFile::encodeName(FileName).constData(), &FHandle.Handle), QStringLiteral("cannot be opened"));
        unsigned int Count = 0;
        Check(freexl_get_info(FHandle, FREEXL_BIFF_SHEET_COUNT, &Count), QStringLiteral("lists no sheets"));
        unsigned int DateMode = 0;
        Check(freexl_get_info(FHandle, FREEXL_BIFF_DATEMODE, &DateMode), QStringLiteral("has no date system"));
        FDate1904 = DateMode == FREEXL_BIFF_DATEMODE_1904;
        for (unsigned int I = 0; I < Count; ++I) {
            const char* Name = nullptr;
            Check(freexl_get_worksheet_name(FHandle, static_cast<unsigned short>(I), &Name),
                  QStringLiteral("has an unreadable sheet name"));
            FNames << String::fromUtf8(Name);
        }
        MatchSheetFacts();
    }

    QStringList SheetNames() const override { return FNames; }
    int ActiveSheet() const override { return 0; }

    TCellRange UsedRange(int Sheet) override
    {
        TCellRange Range;
        WalkCells(Sheet, [&](const TWorkbookCell& Cell) { Range.Include(Cell.Col, Cell.Row); });
        return Range;
    }

    void ReadCells(int Sheet, const std::function<void(const TWorkbookCell&)>& Visit) override
    {
        WalkCells(Sheet, Visit);
    }

private:
    void Check(int Result, const String& What) const
    {
        if (Result != FREEXL_OK)
            throw EOfficeFileError(QStringLiteral("%1: the workbook %2 (FreeXL error %3)").arg(FFileName, What).arg(Result));
    }

    void WalkCells(int Sheet, const std::function<void(const TWorkbookCell&)>& Visit)
    {
        if (Sheet < 0 || Sheet >= FNames.size())
            throw EOfficeFileError(QStringLiteral("%1: sheet %2 points nowhere").arg(FFileName).arg(Sheet + 1));
        Check(freexl_select_active_worksheet(FHandle, static_cast<unsigned short>(Sheet)), QStringLiteral("has an unreadable sheet"));
        unsigned int Rows = 0;
        unsigned short Cols = 0;
        Check(freexl_worksheet_dimensions(FHandle, &Rows, &Cols), QStringLiteral("has an unreadable sheet"));
        if (qint64(Rows) * Cols > WorkbookMaxCells)
            throw EOfficeFileError(QStringLiteral("%1: the used range holds more than %2 cells").arg(FFileName).arg(WorkbookMaxCells));
        const TBiffSheetFacts& Facts = *FSheetFacts[size_t(Sheet)];
        for (unsigned int R = 0; R < Rows; ++R)
            for (unsigned short C = 0; C < Cols; ++C) {
                FreeXL_CellValue Value;
                Check(freexl_get_cell_value(FHandle, R, C, &Value), QStringLiteral("has an unreadable cell"));
                const quint32 Key = quint32(R) << 16 | C;
                TWorkbookCell Cell;
                const auto Fact = Facts.Cells.find(Key);
                if (Fact != Facts.Cells.end())
                    Cell = Fact->second;
                else if (!Convert(Value, Facts.DateNumbers, Key, Cell))
                    continue;
                Cell.Col = C + 1;
                Cell.Row = int(R) + 1;
                Visit(Cell);
            }
    }

    // The facts of each of FreeXL's sheets: by name, else by place when
    // the two lists agree in length.
    void MatchSheetFacts()
    {
        std::vector<bool> Taken(FFacts.Sheets.size());
        for (qsizetype I = 0; I < FNames.size(); ++I) {
            const TBiffSheetFacts* Found = nullptr;
            for (size_t J = 0; J < FFacts.Sheets.size() && !Found; ++J)
                if (!Taken[J] && FFacts.Sheets[J].Name == FNames[I]) {
                    Taken[J] = true;
                    Found = &FFacts.Sheets[J];
                }
            if (!Found && FFacts.Sheets.size() == size_t(FNames.size()))
                Found = &FFacts.Sheets[size_t(I)];
            FSheetFacts.push_back(Found ? Found : &FNoFacts);
        }
    }

    // A date cell from the number its record holds, else from FreeXL's text.
    bool Convert(const FreeXL_CellValue& Value, const std::unordered_map<quint32, double>& DateNumbers, quint32 Key,
                 TWorkbookCell& Cell) const
    {
        switch (Value.type) {
        case FREEXL_CELL_INT:
            Cell.Kind = TWorkbookValueKind::wvNumber;
            Cell.Number = Value.value.int_value;
            return true;
        case FREEXL_CELL_DOUBLE:
            Cell.Kind = TWorkbookValueKind::wvNumber;
            Cell.Number = Value.value.double_value;
            return true;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            Cell.Text = String::fromUtf8(Value.value.text_value);
            return true;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            const auto Number = DateNumbers.find(Key);
            if (Number != DateNumbers.end()) {
                Cell = DateCell(Number->second, FDate1904, Value.type == FREEXL_CELL_TIME);
            } else if (const std::optional<double> Days = SerialOfDateText(String::fromUtf8(Value.value.text_value))) {
                Cell.Kind = TWorkbookValueKind::wvDate;
                Cell.Number = *Days;
            } else {
                Cell.Text = String::fromUtf8(Value.value.text_value);
            }
            return true;
        }
        default:
            return false;
        }
    }

    // Closed also when the constructor fails.
    struct THandle {
        const void* Handle = nullptr;
        THandle() = default;
        THandle(const THandle&) = delete;
        THandle& operator=(const THandle&) = delete;
        ~THandle()
        {
            if (Handle)
                freexl_close(Handle);
        }
        operator const void*() const { return Handle; }
    };

    String FFileName;
    TBiffFacts FFacts;
    THandle FHandle;
    QStringList FNames;
    bool FDate1904 = false;
    TBiffSheetFacts FNoFacts;
    std::vector<const TBiffSheetFacts*> FSheetFacts;  // per entry of FNames
};

} // namespace

std::unique_ptr<IWorkbookReader> OpenBiffWorkbook(const String& FileName)
{
    return std::make_unique<TBiffWorkbook>(FileName);
}

} // namespace platform
