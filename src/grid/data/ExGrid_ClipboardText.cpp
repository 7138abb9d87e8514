// Text blocks: their size, their insertion from a cell on (paste and text
// drop) and the selection as a text property.
#include "grid/data/ExGrid_Clipboard.h"

#include "grid/base/ExUtil.h"

namespace {

// The quoting of a text block as it is read: a quote opens a quoted field
// only at a field's start and when another quote follows in the text; in
// the field each quote turns the quoting off or on again.
class TFieldQuotes {
public:
    explicit TFieldQuotes(const String& Text)
        : FText(Text)
    {
    }
    bool Inside() const { return FInQuotes; }
    // After a tab outside quotes or a line's end.
    void NextField()
    {
        FFieldStart = true;
        FQuotedField = FInQuotes = false;
    }
    // The character at I, neither a line's end nor a tab between fields.
    void Read(qsizetype I)
    {
        const QChar C = FText[I];
        if (C == u'"' && FFieldStart)
            FQuotedField = FInQuotes = FText.indexOf(u'"', I + 1) >= 0;
        else if (C == u'"' && FQuotedField)
            FInQuotes = !FInQuotes;
        FFieldStart = false;
    }

private:
    const String& FText;
    bool FFieldStart = true;
    bool FQuotedField = false;
    bool FInQuotes = false;
};

} // namespace

QStringList ClipboardLines(const String& Text)
{
    QStringList Lines;
    TFieldQuotes Quotes(Text);
    qsizetype Start = 0;
    const auto EndLine = [&](qsizetype End, qsizetype Next) {
        Lines.append(Text.mid(Start, End - Start));
        Start = Next;
        Quotes.NextField();
    };
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (C == u'\r') {
            const bool CrLf = I + 1 < Text.size() && Text[I + 1] == u'\n';
            EndLine(I, CrLf ? I + 2 : I + 1);
            I += CrLf ? 1 : 0;
        } else if (C == u'\n' && !Quotes.Inside()) {
            EndLine(I, I + 1);
        } else if (C == u'\t' && !Quotes.Inside()) {
            Quotes.NextField();
        } else {
            Quotes.Read(I);
        }
    }
    Lines.append(Text.mid(Start));
    return Lines;
}

QStringList PastedLines(const String& Text)
{
    QStringList Lines = ClipboardLines(Text);
    if (Lines.last().isEmpty())
        Lines.removeLast();
    return Lines;
}

QStringList ClipboardFields(const String& Line)
{
    QStringList Fields;
    TFieldQuotes Quotes(Line);
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Line.size(); ++I) {
        if (Line[I] == u'\t' && !Quotes.Inside()) {
            Fields.append(Line.mid(Start, I - Start));
            Start = I + 1;
            Quotes.NextField();
        } else {
            Quotes.Read(I);
        }
    }
    Fields.append(Line.mid(Start));
    return Fields;
}

namespace {

// A quote at the start, its partner at the end, and every quote between
// doubled: the field as a spreadsheet or the grid's copy encloses it.
bool QuotedAsWhole(const String& Field)
{
    if (Field.size() < 2 || !Field.startsWith(u'"') || !Field.endsWith(u'"'))
        return false;
    return !Field.mid(1, Field.size() - 2).remove(QLatin1String("\"\"")).contains(u'"');
}

} // namespace

String UnquoteClipboardField(const String& Field)
{
    String S = Field;
    if (QuotedAsWhole(S)) {
        S = S.mid(1, S.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    } else if (S.startsWith(u'"') && (S.contains(u'\n') || S.contains(u'\t'))) {
        // A quoted field that is not quoted as a whole (no partner at the
        // end, a stray quote inside): only the quotes at its ends go.
        S.remove(0, 1);
        if (S.endsWith(u'"'))
            S.chop(1);
    } else {
        // Not quoted: the text is the cell's, a character 11 in it too.
        return S;
    }
    // The grid's own line break, as the editor and character 11 give it.
    S.replace(u'\n', QLatin1String("\r\n"));
    VTToCRLF(S);
    return S;
}

// ---------------------------------------------------------------- the grid's entries

void TExStringGrid::GetTextBlockSize(const String& Text, TPoint& Size)
{
    QStringList Lines = ClipboardLines(Text);
    if (Lines.size() > 1 && Lines.last().isEmpty())
        Lines.removeLast();
    Size = TPoint(0, Integer(Lines.size()) - 1);
    for (const String& Line : Lines)
        Size.X = std::max(Size.X, Integer(ClipboardFields(Line).size()));
}

Integer TExStringGrid::InsertTextBlock(Integer ACol, Integer ARow, const String& Text, Integer& Cols, Integer& Rows)
{
    const TPasteResult R = TGridClipboard(*this).InsertTextBlock(ACol, ARow, Text);
    Cols = R.Cols;
    Rows = R.Rows;
    return R.Count;
}

String TExStringGrid::GetSelectionAsText()
{
    return TGridClipboard(*this).RectText(Selection(), true);
}

void TExStringGrid::SetSelectionAsText(const String& Value)
{
    TGridClipboard(*this).SetSelectionText(Value);
}

// ---------------------------------------------------------------- insertion

Integer TGridClipboard::LastDataRowCount() const
{
    const TFloatingFooter& F = *G.FFloatingFooter;
    return F.Visible() && F.FooterStyle() == fsFixedLastRow ? G.RowCount() - 1 : G.RowCount();
}

Integer TGridClipboard::DataRowAt(Integer ARow) const
{
    const Integer Data = LastDataRowCount();
    return Data < G.RowCount() ? std::min(ARow, Data) : ARow;
}

void TGridClipboard::GrowRowsFor(Integer ARow, Integer Ahead)
{
    // Past the end after an empty line that had no row of its own (insert
    // mode at the row count) the row is made all the same.
    if (ARow >= LastDataRowCount() - Ahead && G.FNavigation->AllowClipboardRowGrow())
        G.SetRowCount(G.RowCount() + 1);
}

Integer TGridClipboard::InsertRowsForLines(const QStringList& Lines, qsizetype First, Integer ARow)
{
    Integer Count = 1;
    while (First + Count < Lines.size() && !Lines[First + Count].isEmpty())
        ++Count;
    G.InsertRows(ARow, Count);
    return Count;
}

void TGridClipboard::PasteField(Integer ACol, Integer ARow, String Field)
{
    if (ACol >= G.ColCount() || ARow >= LastDataRowCount() || !MayPasteInto(ACol, ARow))
        return;
    const bool Wide = GetCellTextKind(Field, false) == 5;
    if (Wide)
        Field = CellTextToWide(Field);
    bool Allow = true;
    const TClipboardBeforePasteEvent& Before = Wide ? G.OnClipboardBeforePasteWideCell : G.OnClipboardBeforePasteCell;
    if (Before)
        Before(&G, ACol, ARow, Field, Allow);
    if (!Allow)
        return;
    G.PasteCell(ACol, ARow, Field);
    const TClipboardAfterPasteEvent& After = Wide ? G.OnClipboardAfterPasteWideCell : G.OnClipboardAfterPasteCell;
    if (After)
        After(&G, ACol, ARow, Field);
}

TPasteResult TGridClipboard::InsertTextBlock(Integer ACol, Integer ARow, const String& Text)
{
    TPasteResult Result;
    const bool MayWrite = G.Options().Contains(goEditing) || G.FNavigation->AllowClipboardAlways() ||
                          G.FMouseActions->RangeSelectAndEdit();
    if (ACol < 0 || ARow < 0 || !MayWrite)
        return Result;
    TNavigation& N = *G.FNavigation;
    const QStringList Lines = PastedLines(Text);
    ARow = DataRowAt(ARow);
    // Overwriting at the end of the data makes the first line's row as the
    // next lines' rows are made (an empty table shows only its footer row,
    // and the cursor stands on it).
    if (N.ClipboardPasteAction() != paInsert)
        GrowRowsFor(ARow, 0);
    Integer Row = ARow;
    Integer RightCol = ACol;
    // Rows made for lines still to come: in insert mode the rows of a run of
    // lines go in at once, not one move of the rows below a line.
    Integer Ahead = 0;
    {
        TClipUndoSequence Sequence(G);
        for (qsizetype L = 0; L < Lines.size(); ++L) {
            const String& Line = Lines[L];
            ++Result.Rows;
            G.ImportNotification(G.FPasteAll ? isImportNewRow : isImportSelRow, Row);
            const bool Insert = N.ClipboardPasteAction() == paInsert;
            if (Insert && !Line.isEmpty() && Row <= LastDataRowCount()) {
                if (Ahead == 0)
                    Ahead = InsertRowsForLines(Lines, L, Row);
                --Ahead;
            }
            const QStringList Fields = ClipboardFields(Line);
            Integer Col = ACol;
            for (qsizetype F = 0; F < Fields.size(); ++F) {
                ++Result.Count;
                // An empty line inserts no row, so in insert mode it has no
                // row of its own to write.
                if (Line.isEmpty() && Insert)
                    continue;
                const bool LastField = F + 1 == Fields.size();
                const bool Stored = Col < G.ColCount() && Row < LastDataRowCount();
                PasteField(Col, Row, UnquoteClipboardField(Fields[F]));
                if (LastField && !Stored)
                    continue;
                RightCol = std::max(RightCol, Col);
                ++Col;
                if (!LastField && Col >= G.ColCount() && N.AllowClipboardColGrow())
                    G.SetColCount(Col + 1);
            }
            Result.Cols = Integer(Fields.size());
            // The row after this line, when more text follows.
            if (L + 1 < Lines.size()) {
                ++Row;
                GrowRowsFor(Row, Ahead);
            }
        }
    }
    const TRect Written(ACol, ARow, RightCol, std::min(Row, LastDataRowCount() - 1));
    G.MarkModifiedRect(G.FClipTopLeft, Written, G.FClipLastOp);
    G.DoCellsChanged(Written);
    return Result;
}

// ---------------------------------------------------------------- selection text

void TGridClipboard::SetSelectionText(const String& Value)
{
    const TGridRect S = G.Selection();
    const QStringList Lines = ClipboardLines(Value);
    Integer Row = S.Top;
    Integer RightCol = S.Left;
    for (qsizetype L = 0; L < Lines.size(); ++L) {
        const QStringList Fields = ClipboardFields(Lines[L]);
        for (qsizetype F = 0; F < Fields.size(); ++F) {
            const Integer Col = S.Left + Integer(F);
            if (Col >= G.ColCount())
                G.SetColCount(Col + 1);
            if (Row < G.RowCount())
                G.SetCells(G.RealColIndex(Col), Row, UnquoteClipboardField(Fields[F]));
            RightCol = std::max(RightCol, Col);
        }
        const bool MoreText = L + 1 < Lines.size() && !(L + 2 == Lines.size() && Lines.last().isEmpty());
        if (!MoreText)
            break;
        ++Row;
        if (Row == LastDataRowCount())
            G.SetRowCount(G.RowCount() + 1);
    }
    G.DoCellsChanged(TRect(S.Left, S.Top, RightCol, Row));
}
