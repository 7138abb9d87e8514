// Spreadsheet workbooks: the sheet list, loading a sheet's used range and
// writing the grid into a workbook.
#include "grid/data/ExGrid_Office.h"

#include "grid/base/ExUtil.h"
#include "platform/WorkbookCells.h"
#include "platform/WorkbookWriter.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Dates without a time show the date only, times of day (day numbers
// below 1) the time only.
String WorkbookDateText(double Days)
{
    if (Days >= 0 && Days < 1)
        return TimeToStr(Days);
    if (Days == std::floor(Days))
        return DateToStr(Days);
    return DateTimeToStr(Days);
}

// A cell's line breaks as the LF a spreadsheet's cell holds: CR LF and a
// lone CR, which the grid takes for a break too (removing it would join
// the lines).
String WithLFBreaks(String Text)
{
    CRLFToLF(Text);
    return CRToLF(Text);
}

// Which places of a range were given, a bit each, row by row; a row's
// room doubles when the range grows to the right.
class TGivenPlaces {
public:
    void Reset(const platform::TCellRange& Range)
    {
        FRange = Range;
        FStride = size_t(Range.LastCol - Range.FirstCol + 1);
        FWords.assign(WordsOf(FStride * size_t(Range.LastRow - Range.FirstRow + 1)), 0);
    }
    // The range grown at its last row or column.
    void Grow(const platform::TCellRange& Range)
    {
        const size_t Rows = size_t(Range.LastRow - Range.FirstRow + 1);
        const size_t Cols = size_t(Range.LastCol - Range.FirstCol + 1);
        if (Cols > FStride) {
            TGivenPlaces Wider;
            Wider.FStride = std::max(Cols, 2 * FStride);
            Wider.FWords.assign(WordsOf(Wider.FStride * Rows), 0);
            for (size_t Row = 0; Row < size_t(FRange.LastRow - FRange.FirstRow + 1); ++Row)
                for (size_t Col = 0; Col < FStride; ++Col)
                    if (IsSet(Row * FStride + Col))
                        Wider.Set(Row * Wider.FStride + Col);
            FWords = std::move(Wider.FWords);
            FStride = Wider.FStride;
        }
        FWords.resize(WordsOf(FStride * Rows), 0);
        FRange = Range;
    }
    // Marks the place; false when it was marked before.
    bool Mark(int Col, int Row)
    {
        const size_t At = size_t(Row - FRange.FirstRow) * FStride + size_t(Col - FRange.FirstCol);
        if (IsSet(At))
            return false;
        Set(At);
        return true;
    }

private:
    static size_t WordsOf(size_t Bits) { return (Bits + 63) / 64; }
    bool IsSet(size_t At) const { return FWords[At / 64] >> (At % 64) & 1; }
    void Set(size_t At) { FWords[At / 64] |= quint64(1) << (At % 64); }

    platform::TCellRange FRange;
    size_t FStride = 0;
    std::vector<quint64> FWords;
};

// Puts a sheet's cells into the grid as the reader hands them on: every
// place of the range its value's text, or an empty text where the sheet
// has none (emptied up to each cell as it comes, the rest at the end); an
// error cell keeps what the grid held; of a place given twice the first
// counts. The grid only grows while cells come, by half its rows or
// columns at a time (a sheet whose dimension says less than it holds costs
// no copy a row), and holds the range once they have come. A sheet begun
// anew puts every place again; an error cell then keeps what the first
// reading put there.
class TSheetFill : public platform::IWorkbookSheetSink {
public:
    explicit TSheetFill(TExStringGrid& Grid)
        : G(Grid), FOldFixedCols(G.FixedCols()), FOldFixedRows(G.FixedRows()),
          FX0(G.SaveFixedCells() || G.SaveFixedCols() ? 0 : FOldFixedCols),
          FY0(G.SaveFixedCells() || G.SaveFixedRows() ? 0 : FOldFixedRows)
    {
    }

    void Range(const platform::TCellRange& Range) override
    {
        const platform::TCellRange Old = std::exchange(FRange, Range);
        if (!platform::Grows(Range, Old)) {
            FGiven.Reset(Range);
            FNextCol = Range.FirstCol;
            FNextRow = Range.FirstRow;
            GrowCounts();
            return;
        }
        FGiven.Grow(Range);
        GrowCounts();
        // Rows already passed get the new columns' empty texts.
        for (int Row = Range.FirstRow; Row < FNextRow; ++Row)
            for (int Col = Old.LastCol + 1; Col <= Range.LastCol; ++Col)
                Put(Col, Row, String());
    }

    void Cell(const platform::TWorkbookCell& Cell) override
    {
        FLastCol = Cell.Col;
        FLastRow = Cell.Row;
        // Most cells come in the next place.
        if (Cell.Row == FNextRow && Cell.Col == FNextCol) {
            Advance();
        } else if (Cell.Row > FNextRow || (Cell.Row == FNextRow && Cell.Col > FNextCol)) {
            EmptyBefore(Cell.Col, Cell.Row);
            Advance();
        }
        if (FGiven.Mark(Cell.Col, Cell.Row) && Cell.Kind != platform::TWorkbookValueKind::wvError)
            PutValue(Cell);
    }

    // What a message of damage found while reading says of the grid: the
    // cells before the damage are in it, or none.
    String WhatWasRead() const
    {
        if (FLastRow == 0)
            return QStringLiteral("; nothing of the sheet was read");
        return QStringLiteral("; the rows before the damage were read, up to cell ") + platform::ColumnLetters(FLastCol) +
               String::number(FLastRow);
    }

    // Empties the places after the last cell; the grid holds the range.
    void Finish()
    {
        if (FRange.IsEmpty())
            return;
        EmptyBefore(FRange.FirstCol, FRange.LastRow + 1);
        SetCounts();
    }

private:
    Integer Cols() const { return FX0 + FRange.LastCol - FRange.FirstCol + 1; }
    Integer Rows() const { return FY0 + FRange.LastRow - FRange.FirstRow + 1; }

    void GrowCounts()
    {
        if (G.ColCount() < Cols())
            G.SetColCount(std::max(Cols(), G.ColCount() + G.ColCount() / 2));
        if (G.RowCount() < Rows())
            G.SetRowCount(std::max(Rows(), G.RowCount() + G.RowCount() / 2));
    }

    // The counts of the range; the fixed columns and rows the grid had are
    // set again where they fit.
    void SetCounts()
    {
        G.SetColCount(Cols());
        G.SetRowCount(Rows());
        if (FOldFixedCols < G.ColCount())
            G.SetFixedCols(FOldFixedCols);
        if (FOldFixedRows < G.RowCount())
            G.SetFixedRows(FOldFixedRows);
    }

    // The text of a value that has one is handed on as it is.
    void PutValue(const platform::TWorkbookCell& Cell)
    {
        switch (Cell.Kind) {
        case platform::TWorkbookValueKind::wvNumber: return Put(Cell.Col, Cell.Row, platform::WorkbookNumberText(Cell));
        case platform::TWorkbookValueKind::wvBoolean:
            return Put(Cell.Col, Cell.Row, Cell.Number != 0 ? QStringLiteral("True") : QStringLiteral("False"));
        case platform::TWorkbookValueKind::wvDate: return Put(Cell.Col, Cell.Row, FDates.Text(Cell.Number));
        default: return Put(Cell.Col, Cell.Row, Cell.Text);
        }
    }

    void Put(int Col, int Row, const String& Text)
    {
        G.PutLoadCell(FX0 + Col - FRange.FirstCol, FY0 + Row - FRange.FirstRow, Text);
    }

    void Advance()
    {
        if (++FNextCol > FRange.LastCol) {
            FNextCol = FRange.FirstCol;
            ++FNextRow;
        }
    }

    // Empty texts from the next place up to the one before (Col, Row).
    void EmptyBefore(int Col, int Row)
    {
        while (FNextRow < Row || (FNextRow == Row && FNextCol < Col)) {
            Put(FNextCol, FNextRow, String());
            Advance();
        }
    }

    TExStringGrid& G;
    const Integer FOldFixedCols;
    const Integer FOldFixedRows;
    const Integer FX0;
    const Integer FY0;
    platform::TCellRange FRange;
    // The first place not yet given or emptied, row by row.
    int FNextCol = 0;
    int FNextRow = 0;
    TGivenPlaces FGiven;
    const TWorkbookDateTexts FDates;
    // The place of the last cell the reader handed on; row 0 before one.
    int FLastCol = 0;
    int FLastRow = 0;
};

} // namespace

// ---------------------------------------------------------------- date texts

// The parts of the short date form as FormatDateTime reads them (ASCII
// letters in either case, a run of one letter a field): d, dd, m, mm, y
// to yyyy, the separators '/' and ':', texts in quotes and any other
// character but a letter of a name, a time or a nested form, which leave
// the form to the general formatting.
bool TWorkbookDateTexts::TakeForm(const String& Form)
{
    const auto Literal = [&](const String& Text) {
        if (FParts.empty() || FParts.back().Field != 0)
            FParts.push_back({});
        FParts.back().Literal += Text;
    };
    for (qsizetype I = 0; I < Form.size();) {
        const QChar Starter = Form[I];
        if (Starter.unicode() > 0x7F)
            return false;
        qsizetype Count = 1;
        while (I + Count < Form.size() && Form[I + Count] == Starter)
            ++Count;
        const char Token = char(Starter.toUpper().unicode());
        if (Token == 'Y' || ((Token == 'M' || Token == 'D') && Count <= 2)) {
            const char Field = Token == 'Y' ? (Count <= 2 ? 'y' : 'Y') : char(Starter.toLower().unicode());
            FParts.push_back({Field, Field == 'Y' ? 4 : Field == 'y' ? 2 : int(Count), String()});
            I += Count;
        } else if (QByteArrayView("DMHNSZTCA").contains(Token)) {
            return false;
        } else if (Starter == u'\'' || Starter == u'"') {
            const qsizetype Close = Form.indexOf(Starter, I + 1);
            const qsizetype End = Close < 0 ? Form.size() : Close;
            Literal(Form.mid(I + 1, End - I - 1));
            I = End + 1;
        } else {
            Literal(Starter == u'/'   ? String(FormatSettings.DateSeparator)
                    : Starter == u':' ? String(FormatSettings.TimeSeparator)
                                      : String(Starter));
            ++I;
        }
    }
    return true;
}

TWorkbookDateTexts::TWorkbookDateTexts()
{
    FTaken = TakeForm(FormatSettings.ShortDateFormat);
    if (FTaken)
        LayOut();
}

// Day 1 (1899-12-31) to 9999-12-31 have years of four digits, so a year of
// four digits, or of two, and a day and month of two are as long in every
// date.
void TWorkbookDateTexts::LayOut()
{
    String Layout;
    std::vector<std::pair<qsizetype, char>> Ends;
    for (const TPart& Part : FParts) {
        if (Part.Field == 0) {
            Layout += Part.Literal;
            continue;
        }
        const bool Fixed = Part.Field == 'Y' || Part.Field == 'y' || Part.Digits == 2;
        if (!Fixed)
            return;
        Layout += String(Part.Digits, u'0');
        Ends.emplace_back(Layout.size(), Part.Field);
    }
    FLayout = Layout;
    FNumberEnds = std::move(Ends);
}

String TWorkbookDateTexts::Text(double Days) const
{
    // 9999-12-31, the last whole day a date cell holds.
    constexpr double LastDay = 2958465;
    if (!FTaken || Days < 1 || Days > LastDay || Days != std::floor(Days))
        return WorkbookDateText(Days);
    Word Year = 0, Month = 0, Day = 0;
    DecodeDate(Days, Year, Month, Day);
    if (!FLayout.isEmpty()) {
        // Made in its length and filled: a copy of the layout would be
        // copied again as its digits are written.
        String Text(FLayout.size(), Qt::Uninitialized);
        QChar* const Digits = std::copy(FLayout.cbegin(), FLayout.cend(), Text.data()) - FLayout.size();
        // Two digits before End.
        const auto Write = [](QChar* End, int Value) {
            End[-2] = QChar(char16_t(u'0' + Value / 10));
            End[-1] = QChar(char16_t(u'0' + Value % 10));
        };
        for (const auto& [End, Field] : FNumberEnds) {
            Write(Digits + End, Field == 'd' ? Day : Field == 'm' ? Month : Year % 100);
            if (Field == 'Y')
                Write(Digits + End - 2, Year / 100);
        }
        return Text;
    }
    // Each number's digits, counted first: the text is made in its length.
    const auto Digits = [](const TPart& Part, int Value) {
        return std::max(Part.Digits, Value >= 1000 ? 4 : Value >= 100 ? 3 : Value >= 10 ? 2 : 1);
    };
    const auto ValueOf = [&](const TPart& Part) -> int {
        switch (Part.Field) {
        case 'd': return Day;
        case 'm': return Month;
        case 'y': return Year % 100;
        default: return Year;
        }
    };
    qsizetype Length = 0;
    for (const TPart& Part : FParts)
        Length += Part.Field == 0 ? Part.Literal.size() : Digits(Part, ValueOf(Part));
    String Text(Length, Qt::Uninitialized);
    QChar* Out = Text.data();
    for (const TPart& Part : FParts) {
        if (Part.Field == 0) {
            Out = std::copy(Part.Literal.cbegin(), Part.Literal.cend(), Out);
            continue;
        }
        int Value = ValueOf(Part);
        QChar* End = Out + Digits(Part, Value);
        for (QChar* At = End; At != Out; Value /= 10)
            *--At = QChar(u'0' + Value % 10);
        Out = End;
    }
    return Text;
}

std::unique_ptr<platform::IWorkbookReader> TGridOffice::OpenWorkbook(const String& FileName)
{
    try {
        return platform::OpenWorkbook(FileName);
    } catch (const EOfficeFileError& E) {
        throw EExGridError(QStringLiteral("Incorrect XLS file ") + E.Message());
    }
}

std::unique_ptr<TStringList> TGridOffice::Sheets(const String& FileName)
{
    auto List = std::make_unique<TStringList>();
    for (const String& Name : OpenWorkbook(FileName)->SheetNames())
        List->Add(Name);
    return List;
}

int TGridOffice::SheetIndex(const platform::IWorkbookReader& Reader, const String& SheetName)
{
    if (SheetName.isEmpty())
        return Reader.ActiveSheet();
    const int Index = platform::FindSheet(Reader.SheetNames(), SheetName);
    if (Index < 0)
        throw EExGridError(QStringLiteral("Excel worksheet ") + SheetName + QStringLiteral(" not found"));
    return Index;
}

// The grid is repainted once, after the load: a sheet's cells are mostly
// out of view, and each repaint asked for would cost its place worked out.
void TGridOffice::LoadWorkbook(const String& FileName, const String& SheetName)
{
    const TCustomGrid::TRepaintHold OneRepaint(G);
    try {
        auto Reader = OpenWorkbook(FileName);
        LoadRange(*Reader, SheetIndex(*Reader, SheetName));
    } catch (...) {
        G.DoCellsChanged(TRect(0, 0, G.ColCount(), G.RowCount()));
        G.GridChanged();
        throw;
    }
    G.DoCellsChanged(TRect(0, 0, G.ColCount(), G.RowCount()));
    G.GridChanged();
}

void TGridOffice::LoadRange(platform::IWorkbookReader& Reader, int Sheet)
{
    TSheetFill Fill(G);
    try {
        Reader.ReadSheet(Sheet, Fill);
    } catch (const EOfficeFileError& E) {
        Fill.Finish();
        throw EExGridError(QStringLiteral("Incorrect XLS file ") + E.Message() + Fill.WhatWasRead());
    }
    Fill.Finish();
}

// Rows SaveStartRow .. RowCount - 1, columns SaveStartCol .. ColCount - 1 as
// display columns' real columns.
std::vector<std::vector<String>> TGridOffice::SaveTexts()
{
    std::vector<std::vector<String>> Rows;
    G.ExportNotification(esExportStart, G.SaveStartRow());
    for (Integer Row = G.SaveStartRow(); Row < G.RowCount(); ++Row) {
        G.ExportNotification(esExportNextRow, Row);
        std::vector<String>& Texts = Rows.emplace_back();
        for (Integer Col = G.SaveStartCol(); Col < G.ColCount(); ++Col)
            Texts.push_back(WithLFBreaks(G.GetSaveCell(G.RealColIndex(Col), Row)));
    }
    G.ExportNotification(esExportDone, -1);
    return Rows;
}

void TGridOffice::SaveWorkbook(const String& FileName, const String& SheetName, bool NewWorkbook)
{
    if (!NewWorkbook && !platform::IsValidSheetName(SheetName))
        throw EExGridError(QStringLiteral("Invalid worksheet name \"") + SheetName + QStringLiteral("\": ") +
                           platform::SheetNameFault(SheetName));
    const auto Rows = SaveTexts();
    try {
        if (NewWorkbook)
            platform::WriteNewWorkbook(FileName, Rows);
        else
            platform::WriteWorkbookSheet(FileName, SheetName, Rows);
    } catch (const EOfficeFileError& E) {
        throw EExGridError(QStringLiteral("Workbook not written: ") + E.Message());
    }
}

// ---------------------------------------------------------------- the grid's methods

std::unique_ptr<TStringList> TExStringGrid::GetXLSSheets(const String& FileName)
{
    TGridHourGlass HourGlass;
    return TGridOffice(*this).Sheets(FileName);
}

void TExStringGrid::LoadFromXLS(const String& Filename)
{
    TGridHourGlass HourGlass;
    TGridOffice(*this).LoadWorkbook(Filename, String());
}

void TExStringGrid::LoadFromXLSSheet(const String& Filename, const String& SheetName)
{
    TGridHourGlass HourGlass;
    TGridOffice(*this).LoadWorkbook(Filename, SheetName);
}

// No spreadsheet application runs here: the grid always goes into a new
// workbook from row 1, saved as the file.
void TExStringGrid::SaveToXLS(const String& Filename, bool CreateNewSheet)
{
    Q_UNUSED(CreateNewSheet);
    TGridHourGlass HourGlass;
    TGridOffice(*this).SaveWorkbook(Filename, String(), true);
}

void TExStringGrid::SaveToXLSSheet(const String& Filename, const String& SheetName)
{
    TGridHourGlass HourGlass;
    TGridOffice(*this).SaveWorkbook(Filename, SheetName, false);
}
