// The string grid's sort comparison: two cells by the column's sort style,
// and two rows by a column with its tie-break or by the sort index list.
#include "grid/data/ExGrid_SortKeys.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/base/ExUtil.h"

#include <numeric>

namespace {

// The highest bit of an index entry marks a descending column; the remaining bits give the column.
constexpr Integer DescendingEntryBit = Integer(0x80000000u);

// Maps any comparison result to -1, 0 or 1, since QString::compare and the Ansi comparisons can
// return any magnitude.
Integer SignOf(Integer Value)
{
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

template <class T>
Integer CompareValues(T A, T B)
{
    // Only < is used, so two values that are not ordered either way compare as 0.
    return A < B ? -1 : (B < A ? 1 : 0);
}

bool IsCheckBoxType(TCellType Type)
{
    return Type == ctCheckBox || Type == ctDataCheckBox || Type == ctVirtCheckBox || Type == ctRowCheckBox;
}

bool IsNumberKind(Integer Kind)
{
    return Kind == 0 || Kind == 1 || Kind == 5;
}

// The separator first at character 2 or 3 (1-based), not the last one,
// with number characters on both sides.
enum TSeparatorPlace { spElsewhere, spBetweenDigits, spNotBetweenDigits };

// Only the first separator is looked at. For example, "12/05" with '/' at index 2 and digits on
// both sides gives spBetweenDigits. "ab/cd" gives spNotBetweenDigits. "1234/5", "/12" and "12/"
// give spElsewhere.
TSeparatorPlace PlaceOfSeparator(const String& Text, QChar Separator)
{
    const qsizetype At = Text.indexOf(Separator);
    if (At != 1 && At != 2)
        return spElsewhere;
    if (At == Text.size() - 1)
        return spElsewhere;
    return IsNumberChar(Text[At - 1]) && IsNumberChar(Text[At + 1]) ? spBetweenDigits : spNotBetweenDigits;
}

// Prefix, suffix and (for financial texts) thousand separators taken off,
// the locale's decimal separator made a point.
String PreparedNumberText(const String& Text, const TSortColumn& Column, bool Financial)
{
    // Only the first occurrence of the prefix and of the suffix is removed. Every thousand
    // separator is removed for financial texts, so "1,234,567" with ',' becomes "1234567".
    String S = Text;
    if (!Column.Prefix.isEmpty()) {
        const qsizetype At = S.indexOf(Column.Prefix);
        if (At >= 0)
            S.remove(At, Column.Prefix.size());
    }
    if (!Column.Suffix.isEmpty()) {
        const qsizetype At = S.indexOf(Column.Suffix);
        if (At >= 0)
            S.remove(At, Column.Suffix.size());
    }
    if (Financial)
        S.remove(GetThousandSeparator());
    const QChar Decimal = GetDecimalSeparator();
    // Only the first decimal separator is changed to '.'.
    if (Decimal != u'.') {
        const qsizetype At = S.indexOf(Decimal);
        if (At >= 0)
            S[At] = u'.';
    }
    return S;
}

// The texts the blank rule looks at, as the style prepares them.
struct TPreparedBlanks {
    bool First;
    bool Second;
};

Integer WithBlankRule(const TSortSettings& S, Integer Result, TPreparedBlanks Blanks, TSortDirection Direction)
{
    if (!S.IgnoreBlanks() || Blanks.First == Blanks.Second)
        return Result;
    // Blanks go to BlankPos whatever the direction: the descending sort
    // reverses the negated answer again.
    const Integer FirstBlank = S.BlankPos() == blFirst ? -1 : 1;
    // Example with blFirst, where only the first text is blank: ascending returns -1 and
    // descending returns +1. Both place the blank first. If both texts are blank or neither is,
    // the result is left unchanged.
    const Integer Answer = Blanks.First ? FirstBlank : -FirstBlank;
    return Direction == sdAscending ? Answer : -Answer;
}

// The style the automatic detection gives for the pair, from the first cell.
TSortStyle AutomaticStyle(const TExStringGrid& Grid, TSortCell& A, TSortCell& B)
{
    // The style is chosen from the first cell A; B is consulted only for date and time shapes.
    if (A.IsCheckBox())
        return ssCheckBox;
    if (A.IsNumber())
        return ssNumeric;
    const TSortStyle TextStyle = Grid.SortSettings()->IgnoreCase() ? ssAlphaNoCase : ssAlphabetic;
    switch (A.Shape()) {
    // A date shape needs the second cell to contain a date separator as well. It becomes
    // ssDateTime when A also has a time separator.
    case TSortCellKey::shDate:
        if (!B.HasDateSeparator())
            return TextStyle;
        return A.HasTimeSeparator() ? ssDateTime : ssDate;
    case TSortCellKey::shTime:
        return B.HasTimeSeparator() ? ssTime : TextStyle;
    default:
        return TextStyle;
    }
}

TSortStyle ResolvedStyle(const TExStringGrid& Grid, TSortStyle Style, TSortCell& A, TSortCell& B)
{
    if (Style == ssAutomatic)
        return AutomaticStyle(Grid, A, B);
    // The numeric reading applies only when both cells are numbers; any mixed pair compares as
    // text.
    if (Style == ssAlphaNumeric || Style == ssAlphaNumericNoCase) {
        if (A.IsNumber() && B.IsNumber())
            return ssNumeric;
        return Style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
    }
    return Style;
}

// Example: "abc" against "5" compares as 0 against 5, giving -1. Number also overwrites Blanks
// with the emptiness of the prepared texts.
Integer CompareNumbers(TSortCell& A, TSortCell& B, bool Financial, TPreparedBlanks& Blanks)
{
    double X = 0, Y = 0;
    const bool ReadX = A.Number(X, Blanks.First, Financial);
    const bool ReadY = B.Number(Y, Blanks.Second, Financial);
    if (!ReadX && !ReadY)
        return 0;
    // A text that does not read counts as 0 against one that does.
    return CompareValues(ReadX ? X : 0.0, ReadY ? Y : 0.0);
}

// The comparison by the column's sort style; Blanks gets the emptiness of
// the prepared texts.
Integer CompareByStyle(TExStringGrid& Grid, TSortStyle Style, Integer ACol, TSortCell& A, TSortCell& B,
                       TPreparedBlanks& Blanks)
{
    // The raw texts' emptiness is the default; the HTML and numeric styles replace it with that of
    // the texts they actually compare.
    Blanks = {A.Text().isEmpty(), B.Text().isEmpty()};
    switch (Style) {
    case ssAlphabetic:
    case ssAlphaCase:
        // QString::compare is case-sensitive by default, so ssAlphabetic and ssAlphaCase compare
        // alike.
        return SignOf(QString::compare(A.Text(), B.Text()));
    case ssAlphaNoCase:
        return SignOf(QString::compare(A.Upper(), B.Upper()));
    case ssAnsiAlphaCase:
        return SignOf(AnsiCompareStr(A.Text(), B.Text()));
    case ssAnsiAlphaNoCase:
        return SignOf(AnsiCompareText(A.Text(), B.Text()));
    case ssHTML:
        Blanks = {A.Stripped().isEmpty(), B.Stripped().isEmpty()};
        return SignOf(QString::compare(A.Stripped(), B.Stripped()));
    case ssNumeric:
    case ssFinancial:
        return CompareNumbers(A, B, Style == ssFinancial, Blanks);
    case ssDate:
    case ssDateTime:
        // Texts that do not read as dates give 0, so they sort together at that value.
        return CompareValues(A.DateTime(), B.DateTime());
    case ssTime:
        return CompareValues(A.Time(), B.Time());
    case ssShortDateEU:
        return CompareValues(A.DayFirst(), B.DayFirst());
    case ssShortDateUS:
        return CompareValues(A.MonthFirst(), B.MonthFirst());
    case ssCheckBox:
        return CompareValues(A.Checked(), B.Checked());
    case ssImages:
        return CompareValues(A.ImageRef(), B.ImageRef());
    case ssCustom: {
        // Without a handler, Res stays 0 and every pair counts as equal.
        Integer Res = 0;
        if (Grid.OnCustomCompare)
            Grid.OnCustomCompare(&Grid, A.Text(), B.Text(), Res);
        return Res;
    }
    case ssRaw: {
        Integer Res = 0;
        if (Grid.OnRawCompare)
            Grid.OnRawCompare(&Grid, ACol, A.RowIndex(), B.RowIndex(), Res);
        return Res;
    }
    default:
        return 1;
    }
}

} // namespace

// ---------------------------------------------------------------- cell readings

const String& TSortCell::Text()
{
    // The text is read only when Needs asks for the key; otherwise the stored text is returned.
    // SortOnVirtualCells reads the displayed Cells instead of the stored cell.
    if (Needs(TSortCellKey::kText))
        Key.Text = Grid.SortSettings()->SortOnVirtualCells() ? Grid.Cells(Col, ReadRow) : Grid.GetGridCell(Col, ReadRow);
    return Key.Text;
}

bool TSortCell::IsCheckBox()
{
    if (Needs(TSortCellKey::kCheckBox))
        Key.IsCheckBox = IsCheckBoxType(Grid.GetCellType(Col, ReadRow));
    return Key.IsCheckBox;
}

bool TSortCell::Checked()
{
    if (Needs(TSortCellKey::kChecked)) {
        bool State = false;
        // A cell is checked only when GetCheckBoxState succeeds and reports true.
        Key.Checked = Grid.GetCheckBoxState(Col, ReadRow, State) && State;
    }
    return Key.Checked;
}

std::intptr_t TSortCell::ImageRef()
{
    if (Needs(TSortCellKey::kImage))
        Rare().ImageRef = Grid.GetCellImageRef(Col, ReadRow);
    return Rare().ImageRef;
}

bool TSortCell::IsNumber()
{
    if (Needs(TSortCellKey::kKind))
        Key.NumberKind = static_cast<signed char>(GetNumberKind(Text()));
    return IsNumberKind(Key.NumberKind);
}

bool TSortCell::Number(double& Value, bool& PreparedEmpty, bool Financial)
{
    // The prepared text's emptiness is recorded before the reading, and Number hands it back
    // through PreparedEmpty.
    if (Needs(TSortCellKey::kNumber)) {
        const String Prepared = PreparedNumberText(Text(), Column, Financial);
        Key.NumberTextEmpty = Prepared.isEmpty();
        Key.Number = 0;
        // The built-in settings never change: made once, not once a key
        // (their texts cost more than the reading).
        static const TFormatSettings BuiltIn = TFormatSettings::Create();
        Key.NumberRead = TryStrToFloat(Prepared, Key.Number, BuiltIn);
        // An empty cell reads as 0.
        if (!Key.NumberRead && Text().isEmpty()) {
            Key.Number = 0;
            Key.NumberRead = true;
        }
    }
    Value = Key.Number;
    PreparedEmpty = Key.NumberTextEmpty;
    return Key.NumberRead;
}

const String& TSortCell::Upper()
{
    if (Needs(TSortCellKey::kUpper))
        Rare().Upper = AnsiUpperCase(Text());
    return Rare().Upper;
}

const String& TSortCell::Stripped()
{
    if (Needs(TSortCellKey::kStripped))
        Rare().Stripped = StripHTMLTags(Text());
    return Rare().Stripped;
}

double TSortCell::DateTime()
{
    if (Needs(TSortCellKey::kDateTime)) {
        TDateTime Value = 0;
        // An empty text is not parsed and counts as 0, as does any text that does not read.
        Rare().DateTime = !Text().isEmpty() && TryStrToDateTime(Text(), Value) ? Value : 0;
    }
    return Rare().DateTime;
}

double TSortCell::Time()
{
    if (Needs(TSortCellKey::kTime)) {
        TDateTime Value = 0;
        Rare().Time = TryStrToTime(Text(), Value) ? Value : 0;
    }
    return Rare().Time;
}

double TSortCell::DayFirst()
{
    if (Needs(TSortCellKey::kDayFirst))
        Rare().DayFirst = DMYToDate(Text());
    return Rare().DayFirst;
}

double TSortCell::MonthFirst()
{
    if (Needs(TSortCellKey::kMonthFirst))
        Rare().MonthFirst = MDYToDate(Text());
    return Rare().MonthFirst;
}

// Shape and the two separator flags come from one reading that the three accessors share. The date
// separator decides first; the time separator is looked at only when the date separator lies
// elsewhere. For example, "12:30" gives shTime when the time separator is ':'.
void TSortCell::ReadShape()
{
    if (!Needs(TSortCellKey::kShape))
        return;
    const String& S = Text();
    const QChar DateSep = GetDateSeparator(), TimeSep = GetTimeSeparator();
    Key.HasDateSeparator = S.contains(DateSep);
    Key.HasTimeSeparator = S.contains(TimeSep);
    switch (PlaceOfSeparator(S, DateSep)) {
    case spBetweenDigits: Key.Shape = TSortCellKey::shDate; break;
    case spNotBetweenDigits: Key.Shape = TSortCellKey::shText; break;
    case spElsewhere:
        Key.Shape = PlaceOfSeparator(S, TimeSep) == spBetweenDigits ? TSortCellKey::shTime : TSortCellKey::shText;
        break;
    }
}

TSortCellKey::TShape TSortCell::Shape()
{
    ReadShape();
    return Key.Shape;
}

bool TSortCell::HasDateSeparator()
{
    ReadShape();
    return Key.HasDateSeparator;
}

bool TSortCell::HasTimeSeparator()
{
    ReadShape();
    return Key.HasTimeSeparator;
}

// ---------------------------------------------------------------- comparing

TSortColumn ReadSortColumn(TExStringGrid& Grid, Integer ACol)
{
    // The default style comes from AutoFormat and IgnoreCase; GetColFormat can replace it and
    // fills in the prefix and suffix.
    const TSortSettings* S = Grid.SortSettings();
    TSortColumn Column;
    Column.Style = S->AutoFormat() ? ssAutomatic : (S->IgnoreCase() ? ssAlphaNoCase : ssAlphabetic);
    Grid.GetColFormat(ACol, Column.Style, Column.Prefix, Column.Suffix);
    Column.Ignored = Grid.IsIgnoredColumn(ACol);
    return Column;
}

Integer CompareSortCells(TExStringGrid& Grid, const TSortColumn& Column, Integer ACol, TSortCell& A, TSortCell& B,
                         TSortDirection Direction)
{
    const TSortStyle Style = ResolvedStyle(Grid, Column.Style, A, B);
    TPreparedBlanks Blanks{};
    const Integer Result = CompareByStyle(Grid, Style, ACol, A, B, Blanks);
    return WithBlankRule(*Grid.SortSettings(), Result, Blanks, Direction);
}

// ---------------------------------------------------------------- the lead column

namespace {

// How one cell of the lead column compares with any other of the range.
enum TLeadClass { lcNumber, lcText, lcOther };

// The text style a pair of texts resolves to under the column's style.
TSortStyle LeadTextStyle(const TSortSettings& S, TSortStyle Style)
{
    // This matches what ResolvedStyle gives to a pair of texts under each column style.
    switch (Style) {
    case ssAutomatic: return S.IgnoreCase() ? ssAlphaNoCase : ssAlphabetic;
    case ssAlphaNumeric: return ssAlphabetic;
    case ssAlphaNumericNoCase: return ssAlphaNoCase;
    default: return Style;
    }
}

// As ResolvedStyle decides it for any pair that has this cell first: a
// class shared by every row means one style for every pair (a date or
// time shape would look at the second cell too, so it is lcOther).
TLeadClass LeadClassOf(TSortStyle Style, TSortCell& Cell)
{
    switch (Style) {
    case ssAutomatic:
        if (Cell.IsCheckBox())
            return lcOther;
        if (Cell.IsNumber())
            return lcNumber;
        return Cell.Shape() == TSortCellKey::shText ? lcText : lcOther;
    case ssNumeric:
    case ssFinancial: return lcNumber;
    case ssAlphabetic:
    case ssAlphaCase:
    case ssAlphaNoCase: return lcText;
    case ssAlphaNumeric:
    case ssAlphaNumericNoCase: return Cell.IsNumber() ? lcNumber : lcText;
    default: return lcOther;
    }
}

} // namespace

// Reads the lead column's number or text once for each row in Left .. Right, into arrays indexed
// by key number, so comparisons need no cell reads. It gives up, with Kind lkNone, when displayed
// texts depend on row position or the range is unkeyed. It also gives up when the column is
// ignored, any cell is lcOther, or the rows' classes differ. For example, "3" then "x" under
// ssAlphaNumeric gives lcNumber then lcText and returns false.
bool TExStringGrid::TSortLead::Read(TExStringGrid& Grid, TSortKeys& Keys, Integer Col, Integer Left, Integer Right)
{
    Kind = lkNone;
    const bool PlaceFree = !Grid.SortSettings()->SortOnVirtualCells() || Grid.SortTextsFollowRows();
    if (!PlaceFree || Left > Right || !Keys.HasRow(Left) || !Keys.HasRow(Right))
        return false;
    const TSortColumn& Column = Keys.Column(Grid, Col);
    if (Column.Ignored)
        return false;
    const TSortStyle TextStyle = LeadTextStyle(*Grid.SortSettings(), Column.Style);
    const bool Financial = Column.Style == ssFinancial;
    // The arrays are sized to the key count because they are indexed by key number, not by row.
    const std::size_t Count = std::size_t(Keys.KeyCount());
    Numbers.resize(Count);
    Texts.resize(Count);
    Blanks.resize(Count);
    TLeadClass Shared = lcOther;
    for (Integer R = Left; R <= Right; ++R) {
        TSortCell Cell(Grid, Column, Col, R, Keys.ReadRow(R), Keys.Key(Col, R));
        const TLeadClass Class = LeadClassOf(Column.Style, Cell);
        if (Class == lcOther || (R > Left && Class != Shared))
            return false;
        Shared = Class;
        const std::size_t K = std::size_t(Keys.KeyNumber(R));
        if (Class == lcNumber) {
            double Value = 0;
            bool Empty = false;
            Numbers[K] = Cell.Number(Value, Empty, Financial) ? Value : 0.0;
            Blanks[K] = Empty;
        } else {
            // These pointers refer into the column's cell keys. AskColumn reserved one key per key
            // number, so appending keys does not move them while the sort runs.
            Texts[K] = TextStyle == ssAlphaNoCase ? &Cell.Upper() : &Cell.Text();
            Blanks[K] = Cell.Text().isEmpty();
        }
    }
    Kind = Shared == lcNumber ? lkNumbers : lkTexts;
    return true;
}

Integer TExStringGrid::TSortLead::Compare(const TSortSettings& Settings, Integer KeyA, Integer KeyB) const
{
    const std::size_t A = std::size_t(KeyA), B = std::size_t(KeyB);
    const Integer Result = Kind == lkNumbers ? CompareValues(Numbers[A], Numbers[B])
                                             : SignOf(QString::compare(*Texts[A], *Texts[B]));
    // The blank rule applies as in CompareSortCells, with the direction taken from the settings.
    return WithBlankRule(Settings, Result, {Blanks[A] != 0, Blanks[B] != 0}, Settings.Direction());
}

std::unique_ptr<TExStringGrid::TSortKeys>& TExStringGrid::TSortKeys::Spare()
{
    // A single kept instance lets successive sorts reuse the allocated key storage.
    static std::unique_ptr<TSortKeys> Kept;
    return Kept;
}

std::unique_ptr<TExStringGrid::TSortKeys> TExStringGrid::TSortKeys::Take(Integer Rows)
{
    std::unique_ptr<TSortKeys> Keys = std::move(Spare());
    if (!Keys)
        Keys.reset(new TSortKeys);
    Keys->Reset(Rows);
    return Keys;
}

void TExStringGrid::TSortKeys::Give(std::unique_ptr<TSortKeys> Keys)
{
    // Clearing keeps the column entries and their storage, ready for the next Take.
    Keys->Clear();
    Spare() = std::move(Keys);
}

void TExStringGrid::TSortKeys::Reset(Integer Rows)
{
    // The mapping starts as identity: with 4 rows, RowKey and KeyRow are both [0,1,2,3].
    RowKey.resize(std::size_t(std::max(Rows, 0)));
    std::iota(RowKey.begin(), RowKey.end(), 0);
    KeyRow = RowKey;
}

void TExStringGrid::TSortKeys::Clear()
{
    for (auto& Entry : Columns)
        if (Entry) {
            // With Asked reset, the next AskColumn reads the column's format again and refills its
            // slots.
            Entry->Asked = false;
            Entry->Column = TSortColumn();
            Entry->Keys.clear();
        }
}

void TExStringGrid::TSortKeys::SwapRows(Integer ARow1, Integer ARow2)
{
    Integer& Key1 = RowKey[std::size_t(ARow1)];
    Integer& Key2 = RowKey[std::size_t(ARow2)];
    // Example: RowKey [0,1,2] with rows 0 and 2 swapped becomes [2,1,0], with KeyRow[2]=0 and
    // KeyRow[0]=2. The cached keys move with the swapped data.
    std::swap(Key1, Key2);
    KeyRow[std::size_t(Key1)] = ARow1;
    KeyRow[std::size_t(Key2)] = ARow2;
}

const TSortColumn& TExStringGrid::TSortKeys::AskColumn(TExStringGrid& Grid, Integer ACol)
{
    if (std::size_t(ACol) >= Columns.size())
        Columns.resize(std::size_t(ACol) + 1);
    auto& Entry = Columns[std::size_t(ACol)];
    if (!Entry)
        Entry = std::make_unique<TColumnKeys>();
    // A column's format and slots are set up once per sort; after that, only the cached column is
    // returned.
    if (!Entry->Asked) {
        Entry->Asked = true;
        Entry->Column = ReadSortColumn(Grid, ACol);
        Entry->Slot.assign(RowKey.size(), -1);
        Entry->Keys.reserve(RowKey.size());
    }
    return Entry->Column;
}

TSortCellKey& TExStringGrid::TSortKeys::Key(Integer ACol, Integer ARow)
{
    TColumnKeys& Entry = *Columns[std::size_t(ACol)];
    // Slots are indexed by key number, and -1 means no key yet. A key is appended on first use and
    // kept for the rest of the sort.
    Integer& Slot = Entry.Slot[std::size_t(RowKey[std::size_t(ARow)])];
    if (Slot < 0) {
        Slot = Integer(Entry.Keys.size());
        Entry.Keys.emplace_back();
    }
    return Entry.Keys[std::size_t(Slot)];
}

Integer TExStringGrid::CompareCells(Integer ACol, Integer ARow1, Integer ARow2, TSortDirection Direction)
{
    // The count goes up even for a column out of range, which compares as 0.
    ++Compares;
    if (ACol < 0 || ACol >= TotalColCount())
        return 0;
    if (FSortKeys && FSortKeys->HasRow(ARow1) && FSortKeys->HasRow(ARow2)) {
        const TSortColumn& Column = FSortKeys->Column(*this, ACol);
        TSortCell A(*this, Column, ACol, ARow1, FSortKeys->ReadRow(ARow1), FSortKeys->Key(ACol, ARow1));
        TSortCell B(*this, Column, ACol, ARow2, FSortKeys->ReadRow(ARow2), FSortKeys->Key(ACol, ARow2));
        return CompareSortCells(*this, Column, ACol, A, B, Direction);
    }
    // Without keys, the format is read on every call and the cell values are read afresh.
    const TSortColumn Column = ReadSortColumn(*this, ACol);
    TSortCellKey Key1, Key2;
    TSortCell A(*this, Column, ACol, ARow1, ARow1, Key1);
    TSortCell B(*this, Column, ACol, ARow2, ARow2, Key2);
    return CompareSortCells(*this, Column, ACol, A, B, Direction);
}

Integer TExStringGrid::CompareRowsFull(Integer ACol, Integer ARow1, Integer ARow2)
{
    const Integer LastCol = TotalColCount() - 1;
    const TSortDirection Direction = FSortSettings->Direction();
    const bool Full = FSortSettings->Full();
    // Columns from ACol rightwards break ties only when Full is set; otherwise the first column
    // decides, even with 0. An ignored column counts as 0 and passes on to the next column.
    for (Integer C = ACol; C >= 0 && C <= LastCol; ++C) {
        const bool Ignored = FSortKeys ? FSortKeys->Column(*this, C).Ignored : IsIgnoredColumn(C);
        const Integer Result = Ignored ? 0 : CompareCells(C, ARow1, ARow2, Direction);
        if (Result != 0 || !Full)
            return Result;
    }
    return 0;
}

Integer TExStringGrid::CompareRowsLed(const TSortLead& Lead, Integer Col, Integer ARow1, Integer ARow2)
{
    if (!Lead.Active())
        return CompareRowsFull(Col, ARow1, ARow2);
    ++Compares;
    const Integer Result = Lead.Compare(*FSortSettings, FSortKeys->KeyNumber(ARow1), FSortKeys->KeyNumber(ARow2));
    if (Result != 0 || !FSortSettings->Full())
        return Result;
    // Equal key numbers mean a row compared with its own pivot copy, so the shortcut applies.
    if (FSortKeys->KeyNumber(ARow1) == FSortKeys->KeyNumber(ARow2))
        return CompareRowWithItself(Col + 1, ARow1, ARow2);
    return CompareRowsFull(Col + 1, ARow1, ARow2);
}

// A row against its own copy (the pivot against the row it came from):
// every built-in style finds equal cells equal, so the columns to the
// right are asked for their format and counted as compared, not read.
// The user's comparisons still decide from the first column they own.
Integer TExStringGrid::CompareRowWithItself(Integer FromCol, Integer ARow1, Integer ARow2)
{
    for (Integer C = FromCol; C < TotalColCount(); ++C) {
        const TSortColumn& Column = FSortKeys->Column(*this, C);
        // Styles that come no later than ssAlphaNumericNoCase in the enum count as reflexive,
        // except ssCustom and ssRaw. The first non-reflexive column hands over to CompareRowsFull
        // from that column.
        const bool Reflexive = Column.Style <= ssAlphaNumericNoCase && Column.Style != ssCustom && Column.Style != ssRaw;
        if (!Reflexive)
            return CompareRowsFull(C, ARow1, ARow2);
        // Ignored columns are not counted, just as CompareRowsFull never calls CompareCells for
        // them.
        if (!Column.Ignored)
            ++Compares;
    }
    return 0;
}

Integer TExStringGrid::CompareRowsIndexed(Integer Index, Integer ARow1, Integer ARow2)
{
    const bool Full = FSortSettings->Full();
    // Example: entries [2, 0 with the high bit set] sort by column 2 ascending, then break ties by
    // column 0 descending. Entries for columns beyond TotalColCount are skipped.
    for (Integer I = std::max(Index, 0); I < FSortIndexes->Count(); ++I) {
        const Integer Entry = FSortIndexes->Items(I);
        const Integer C = Entry & ~DescendingEntryBit;
        const bool Descending = (Entry & DescendingEntryBit) != 0;
        if (C >= TotalColCount())
            continue;
        const bool Ignored = FSortKeys ? FSortKeys->Column(*this, C).Ignored : IsIgnoredColumn(C);
        const Integer Result =
            Ignored ? 0 : CompareCells(C, ARow1, ARow2, Descending ? sdDescending : sdAscending);
        // The negation reverses the order for descending entries. The blank rule in CompareCells
        // already negated its answer for sdDescending, so blanks stay at BlankPos.
        if (Result != 0 || !Full)
            return Descending ? -Result : Result;
    }
    return 0;
}
