// Legacy workbooks: the workbook's globals (sheets, active sheet, date
// system, code page, cell formats, shared texts) read at the opening, a
// sheet's cells from its records each time they are asked for.
#include "platform/WorkbookReader_Biff.h"

#include "platform/WorkbookCells.h"
#include "platform/WorkbookReader_Biff_Internal.h"

#include <QtEndian>

#include <bit>
#include <functional>
#include <map>

namespace platform {

namespace {

using namespace biff;

// The records' numbers and names are in WorkbookReader_Biff_Internal.h.

// BOF's version at byte 4 ([MS-XLS] section "BOF").
constexpr quint16 BiffVersion8 = 0x0600;
constexpr quint16 BiffVersion5 = 0x0500;
// A legacy workbook without a CODEPAGE record is in the ANSI code page.
constexpr int BiffDefaultCodePage = 1252;
// BOUNDSHEET's kind of a worksheet at byte 5 (others are charts, macro
// sheets, modules: [MS-XLS] section "BoundSheet8").
constexpr Byte BiffWorksheet = 0;

// The BOF record's numbers in the formats before BIFF5, by their version;
// [MS-XLS] covers none of these formats, and the reader only refuses them.
constexpr std::pair<quint16, int> OlderBofs[] = {{0x0009, 2}, {0x0209, 3}, {0x0409, 4}};

String OlderVersionReason(int Version)
{
    return QStringLiteral("the workbook is in BIFF%1, a format of older spreadsheet programs, which is not read; "
                          "saved as a newer workbook (.xls or .xlsx), it reads")
        .arg(Version);
}

// A record holds at least Bytes.
void NeedBytes(const TRecord& Record, qsizetype Bytes)
{
    if (Record.Data.size() < Bytes)
        RecordFail(Record, "is cut short");
}

// The string at At of a record that holds its strings alone.
String RecordString(const TRecord& Record, qsizetype At, int CountBytes, const TStringForm& Form)
{
    TSegments Data({Record.Data});
    String Text;
    if (!Data.SkipRaw(At) || !ReadString(Data, CountBytes, Form, Text))
        RecordFail(Record, "claims more characters than it holds");
    return Text;
}

// An RK number: 30 bits of an integer or the high bits of a double,
// divided by 100 when flagged ([MS-XLS] section "RkNumber").
double RkNumber(quint32 Rk)
{
    const double Number = (Rk & 0x02) ? double(qint32(Rk) >> 2) : std::bit_cast<double>(quint64(Rk & 0xFFFFFFFCu) << 32);
    return (Rk & 0x01) ? Number / 100 : Number;
}

// The texts of the error codes ([MS-XLS] section "BErr"), as a workbook
// package writes them.
String BiffErrorText(int Code)
{
    switch (Code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

// A Boolean or an error code by its flag ([MS-XLS] section "Bes").
TWorkbookCell BoolErrCell(bool IsError, int Value)
{
    TWorkbookCell Cell;
    Cell.Kind = IsError ? TWorkbookValueKind::wvError : TWorkbookValueKind::wvBoolean;
    Cell.Number = IsError ? 0 : Value != 0;
    if (IsError)
        Cell.Text = BiffErrorText(Value);
    return Cell;
}

// The shared texts of the SST record and its CONTINUE records (Segments).
void ReadSharedTexts(const TRecord& Sst, std::vector<QByteArrayView> Segments, const TStringForm& Form,
                     TTextTable& Table)
{
    TSegments Data(std::move(Segments));
    const std::optional<quint32> Total = Data.RawU32();
    const std::optional<quint32> Count = Total ? Data.RawU32() : std::nullopt;
    if (!Count)
        RecordFail(Sst, "is cut short");
    for (quint32 I = 0; I < *Count; ++I) {
        String Text;
        if (!Data.HasData() || !ReadString(Data, 2, Form, Text))
            Fail(QStringLiteral("shared text %1 is damaged").arg(qint64(I) + 1));
        Table.Append(Text);
    }
}

struct TBiffSheet {
    String Name;
    qsizetype Start = 0;  // of its BOF in the stream
};

// A formula whose text result comes in the STRING record after it (with
// shared or array formula records between, and CONTINUE records after).
struct TPendingText {
    TWorkbookCell Cell;
    std::vector<QByteArrayView> Segments;
};

class TBiffWorkbook : public IWorkbookReader {
public:
    TBiffWorkbook(const String& FileName, QByteArray Stream) : FFileName(FileName), FStream(std::move(Stream))
    {
        Guarded([&] { ReadGlobals(); });
    }

    QStringList SheetNames() const override
    {
        QStringList Names;
        for (const TBiffSheet& Sheet : FSheets)
            Names << Sheet.Name;
        return Names;
    }
    int ActiveSheet() const override { return FActive; }

    // The used range by a first walk of the records, then the cells as the
    // records give them.
    void ReadSheet(int Sheet, IWorkbookSheetSink& Sink) override
    {
        TCellRange Range;
        const auto Include = [&](int Col, int Row) { Range.Include(Col, Row); };
        WalkCells(Sheet, [&](const TWorkbookCell& Cell) { Include(Cell.Col, Cell.Row); }, Include);
        if (Range.CellCount() > WorkbookMaxCells)
            Refuse(QStringLiteral("the used range holds more than %1 cells").arg(WorkbookMaxCells));
        if (Range.IsEmpty())
            return;
        Sink.Range(Range);
        WalkCells(Sheet, [&](const TWorkbookCell& Cell) { Sink.Cell(Cell); }, [](int, int) {});
    }

private:
    [[noreturn]] void Refuse(const String& Reason) const
    {
        throw EOfficeFileError(FFileName + QStringLiteral(": ") + Reason);
    }

    // Damage found by Read, named with the file.
    template <typename TRead> void Guarded(TRead&& Read) const
    {
        try {
            Read();
        } catch (const EDamage& E) {
            Refuse(QStringLiteral("the workbook cannot be read (%1)").arg(E.Reason));
        }
    }

    void ReadGlobals();
    void ReadVersion();
    void UseCodePage(int CodePage);
    void ReadSheetList(const std::vector<TRecord>& BoundSheets, int ActiveTab);
    void ReadFormats(const std::vector<TRecord>& Formats, const std::vector<quint16>& XfFormats);
    const TCellFormat& XfFormat(quint16 Xf) const
    {
        static const TCellFormat Plain;
        return Xf < FXfFormats.size() ? FXfFormats[Xf] : Plain;
    }

    void WalkCells(int Sheet, const std::function<void(const TWorkbookCell&)>& Visit,
                   const std::function<void(int, int)>& Blank);
    void WalkSheet(const TBiffSheet& Sheet, const std::function<void(const TWorkbookCell&)>& Visit,
                   const std::function<void(int, int)>& Blank) const;
    void ReadCell(const TRecord& Record, const TBiffSheet& Sheet, const std::function<void(TWorkbookCell)>& Put,
                  const std::function<void(int, int)>& Blank, std::optional<TPendingText>& Pending) const;
    TWorkbookCell NumberOf(double Number, quint16 Xf) const { return FormattedCell(Number, XfFormat(Xf), FDate1904); }
    bool FormulaResult(const TRecord& Record, TWorkbookCell& Cell) const;
    void EndText(std::optional<TPendingText>& Pending, const TBiffSheet& Sheet,
                 const std::function<void(TWorkbookCell)>& Put) const;

    String FFileName;
    QByteArray FStream;
    TStringForm FForm;
    std::unique_ptr<textcodec::TCodePageDecoder> FCodePage;
    bool FDate1904 = false;
    std::vector<TCellFormat> FXfFormats;
    TTextTable FShared;
    std::vector<TBiffSheet> FSheets;
    int FActive = 0;
};

// The globals substream: the records that tell of the sheets and cells
// are taken as they come and read once the code page is known; a
// password's FILEPASS before them makes the rest unreadable.
void TBiffWorkbook::ReadGlobals()
{
    ReadVersion();
    std::vector<TRecord> BoundSheets;
    std::vector<TRecord> Formats;
    std::vector<quint16> XfFormats;
    TRecord Sst;
    std::vector<QByteArrayView> SstSegments;
    int CodePage = BiffDefaultCodePage;
    std::optional<int> ActiveTab;
    TRecords Records(FStream, 0);
    TRecord Record;
    while (Records.Next(Record)) {
        if (Record.Type == BiffFilePass)
            Refuse(QStringLiteral("the workbook is encrypted with a password; saved without one, it reads"));
        if (Record.Type == BiffBoundSheet) {
            BoundSheets.push_back(Record);
        } else if (Record.Type == BiffFormat) {
            Formats.push_back(Record);
        } else if (Record.Type == BiffXf) {
            NeedBytes(Record, 4);
            XfFormats.push_back(U16(Record.Data, 2));
        } else if (Record.Type == BiffSst && SstSegments.empty()) {
            Sst = Record;
            SstSegments = Records.WithContinues(Record);
        } else if (Record.Type == BiffDateMode && Record.Data.size() >= 2) {
            FDate1904 = U16(Record.Data, 0) == 1;
        } else if (Record.Type == BiffCodePage && Record.Data.size() >= 2) {
            CodePage = U16(Record.Data, 0);
        } else if (Record.Type == BiffWindow1 && Record.Data.size() >= 12 && !ActiveTab) {
            ActiveTab = U16(Record.Data, 10);  // the active tab
        }
    }
    if (!FForm.Biff8)
        UseCodePage(CodePage);
    if (!SstSegments.empty())
        ReadSharedTexts(Sst, std::move(SstSegments), FForm, FShared);
    ReadFormats(Formats, XfFormats);
    ReadSheetList(BoundSheets, ActiveTab.value_or(0));
}

// BIFF8 and BIFF5 are read; older workbooks are refused by their version.
void TBiffWorkbook::ReadVersion()
{
    const String NoBof = QStringLiteral("the workbook stream does not begin with the %1").arg(RecordName(BiffBof));
    if (FStream.size() < 8)
        Fail(NoBof);
    const quint16 Type = U16(FStream, 0);
    for (const auto& [Bof, Version] : OlderBofs)
        if (Type == Bof)
            Refuse(OlderVersionReason(Version));
    if (Type != BiffBof)
        Fail(NoBof);
    const quint16 Version = U16(FStream, 4);
    if (Version != BiffVersion8 && Version != BiffVersion5)
        Fail(QStringLiteral("the workbook stream's version %1 is not known").arg(Version, 4, 16, QChar(u'0')));
    FForm.Biff8 = Version == BiffVersion8;
}

void TBiffWorkbook::UseCodePage(int CodePage)
{
    try {
        FCodePage = std::make_unique<textcodec::TCodePageDecoder>(CodePage);
    } catch (const EConvertError&) {
        Refuse(QStringLiteral("the workbook's code page %1 is not known").arg(CodePage));
    }
    FForm.CodePage = FCodePage.get();
}

// The worksheets in the workbook's order; the active sheet by its tab,
// which counts charts and other sheets as well (a chart active: the first
// worksheet).
void TBiffWorkbook::ReadSheetList(const std::vector<TRecord>& BoundSheets, int ActiveTab)
{
    bool ActiveFound = false;
    for (int Tab = 0; Tab < int(BoundSheets.size()); ++Tab) {
        const TRecord& Record = BoundSheets[size_t(Tab)];
        NeedBytes(Record, 6);
        if (Byte(Record.Data[5]) == BiffWorksheet) {
            if (Tab == ActiveTab)
                FActive = int(FSheets.size());
            FSheets.push_back({RecordString(Record, 6, 1, FForm), qsizetype(U32(Record.Data, 0))});
        }
        ActiveFound |= Tab == ActiveTab;
    }
    if (!ActiveFound && ActiveTab != 0)
        Refuse(QStringLiteral("the active sheet %1 points nowhere").arg(ActiveTab));
}

// What each cell format (XF) shows, by its number format: a custom one of
// a FORMAT record or a built-in one.
void TBiffWorkbook::ReadFormats(const std::vector<TRecord>& Formats, const std::vector<quint16>& XfFormats)
{
    std::map<quint16, TCellFormat> Custom;
    for (const TRecord& Record : Formats) {
        NeedBytes(Record, 2);
        Custom[U16(Record.Data, 0)] = CellFormatOfCode(RecordString(Record, 2, FForm.Biff8 ? 2 : 1, FForm));
    }
    for (const quint16 Format : XfFormats) {
        const auto Found = Custom.find(Format);
        FXfFormats.push_back(Found != Custom.end() ? Found->second : BuiltInCellFormat(Format));
    }
}

void TBiffWorkbook::WalkCells(int Sheet, const std::function<void(const TWorkbookCell&)>& Visit,
                              const std::function<void(int, int)>& Blank)
{
    if (Sheet < 0 || Sheet >= int(FSheets.size()))
        Refuse(QStringLiteral("sheet %1 points nowhere").arg(Sheet + 1));
    Guarded([&] { WalkSheet(FSheets[size_t(Sheet)], Visit, Blank); });
}

// The cells of a worksheet's own records, not of a chart's inside it.
void TBiffWorkbook::WalkSheet(const TBiffSheet& Sheet, const std::function<void(const TWorkbookCell&)>& Visit,
                              const std::function<void(int, int)>& Blank) const
{
    if (Sheet.Start < 0 || Sheet.Start + 4 > FStream.size() || U16(FStream, Sheet.Start) != BiffBof)
        Fail(QStringLiteral("sheet %1 does not begin where the workbook says").arg(Sheet.Name));
    const auto Put = [&](TWorkbookCell Cell) { Visit(Cell); };
    std::optional<TPendingText> Pending;
    TRecords Records(FStream, Sheet.Start);
    TRecord Record;
    while (Records.Next(Record)) {
        if (Pending && Record.Type == BiffString && Pending->Segments.empty()) {
            Pending->Segments = Records.WithContinues(Record);
            continue;
        }
        if (Record.Type == BiffContinue ||
            (Pending && Pending->Segments.empty() &&
             (Record.Type == BiffShrFmla || Record.Type == BiffArray || Record.Type == BiffTable)))
            continue;
        EndText(Pending, Sheet, Put);
        if (!Records.Nested())
            ReadCell(Record, Sheet, Put, Blank, Pending);
    }
    EndText(Pending, Sheet, Put);
}

// The cell or cells of one record; a formula whose text is still to come
// becomes Pending.
void TBiffWorkbook::ReadCell(const TRecord& Record, const TBiffSheet& Sheet, const std::function<void(TWorkbookCell)>& Put,
                             const std::function<void(int, int)>& Blank, std::optional<TPendingText>& Pending) const
{
    const QByteArrayView Data = Record.Data;
    const auto At = [&](TWorkbookCell Cell, qsizetype ColAt) {
        Cell.Row = U16(Data, 0) + 1;
        Cell.Col = U16(Data, ColAt) + 1;
        return Cell;
    };
    switch (Record.Type) {
    case BiffNumber:
        NeedBytes(Record, 14);
        Put(At(NumberOf(qFromLittleEndian<double>(Data.data() + 6), U16(Data, 4)), 2));
        break;
    case BiffRk:
        NeedBytes(Record, 10);
        Put(At(NumberOf(RkNumber(U32(Data, 6)), U16(Data, 4)), 2));
        break;
    case BiffMulRk:
        NeedBytes(Record, 6);
        for (qsizetype Item = 4; Item + 6 + 2 <= Data.size(); Item += 6) {
            TWorkbookCell Cell = At(NumberOf(RkNumber(U32(Data, Item + 2)), U16(Data, Item)), 2);
            Cell.Col += int((Item - 4) / 6);
            Put(Cell);
        }
        break;
    case BiffLabel:
    case BiffRString: {
        NeedBytes(Record, 6);
        TWorkbookCell Cell;
        Cell.Text = RecordString(Record, 6, 2, FForm);
        Put(At(Cell, 2));
        break;
    }
    case BiffLabelSst: {
        NeedBytes(Record, 10);
        const quint32 Index = U32(Data, 6);
        TWorkbookCell Cell = At(TWorkbookCell(), 2);
        if (Index >= quint32(FShared.Count()))
            Fail(QStringLiteral("cell %1 of sheet %2: shared text %3 points nowhere")
                     .arg(ColumnLetters(Cell.Col) + String::number(Cell.Row), Sheet.Name)
                     .arg(Index + 1));
        Cell.Text = FShared.Text(qsizetype(Index));
        Put(Cell);
        break;
    }
    case BiffBoolErr:
        NeedBytes(Record, 8);
        Put(At(BoolErrCell(Byte(Data[7]) != 0, Byte(Data[6])), 2));
        break;
    case BiffFormula: {
        NeedBytes(Record, 20);
        TWorkbookCell Cell;
        if (FormulaResult(Record, Cell))
            Put(At(Cell, 2));
        else
            Pending = TPendingText{At(Cell, 2), {}};
        break;
    }
    case BiffBlank:
        NeedBytes(Record, 6);
        Blank(U16(Data, 2) + 1, U16(Data, 0) + 1);
        break;
    case BiffMulBlank:
        NeedBytes(Record, 6);
        for (qsizetype Item = 4; Item + 2 + 2 <= Data.size(); Item += 2)
            Blank(U16(Data, 2) + 1 + int((Item - 4) / 2), U16(Data, 0) + 1);
        break;
    default:
        break;
    }
}

// A formula's stored result: a number in its cell's format, a Boolean, an
// error, an empty text; false for a text still to come ([MS-XLS] section
// "FormulaValue").
bool TBiffWorkbook::FormulaResult(const TRecord& Record, TWorkbookCell& Cell) const
{
    const QByteArrayView Result = Record.Data.sliced(6, 8);
    if (U16(Result, 6) != 0xFFFF) {
        Cell = NumberOf(qFromLittleEndian<double>(Result.data()), U16(Record.Data, 4));
        return true;
    }
    switch (Byte(Result[0])) {
    case 0: return false;
    case 1: Cell = BoolErrCell(false, Byte(Result[2])); return true;
    case 2: Cell = BoolErrCell(true, Byte(Result[2])); return true;
    default: return true;
    }
}

void TBiffWorkbook::EndText(std::optional<TPendingText>& Pending, const TBiffSheet& Sheet,
                            const std::function<void(TWorkbookCell)>& Put) const
{
    if (!Pending)
        return;
    const String Cell = QStringLiteral("cell %1 of sheet %2: ")
                            .arg(ColumnLetters(Pending->Cell.Col) + String::number(Pending->Cell.Row), Sheet.Name);
    if (Pending->Segments.empty())
        Fail(Cell + QStringLiteral("the text its formula gave is missing"));
    TSegments Data(std::move(Pending->Segments));
    if (!ReadString(Data, 2, FForm, Pending->Cell.Text))
        Fail(Cell + QStringLiteral("the text its formula gave is cut short"));
    Put(std::move(Pending->Cell));
    Pending.reset();
}

} // namespace

bool IsBiffSignature(QByteArrayView Head)
{
    if (Head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0", 4)))
        return true;
    for (const auto& [Bof, Version] : OlderBofs)
        if (Head.size() >= 2 && qFromLittleEndian<quint16>(Head.data()) == Bof)
            return true;
    return false;
}

std::unique_ptr<IWorkbookReader> OpenBiffWorkbook(const String& FileName)
{
    QByteArray File;
    try {
        File = ReadFileBytes(FileName);
    } catch (const EStreamError& E) {
        throw EOfficeFileError(QStringLiteral("%1: %2").arg(FileName, E.Message()));
    }
    // An older workbook is its stream alone, without a compound file.
    if (!File.startsWith(QByteArrayView("\xD0\xCF\x11\xE0", 4)))
        return std::make_unique<TBiffWorkbook>(FileName, std::move(File));
    QByteArray Stream;
    try {
        Stream = WorkbookStream(File);
    } catch (const EDamage& E) {
        throw EOfficeFileError(QStringLiteral("%1: the workbook cannot be read (%2)").arg(FileName, E.Reason));
    }
    return std::make_unique<TBiffWorkbook>(FileName, std::move(Stream));
}

} // namespace platform
