// Text blocks: their size, their insertion from a cell on (paste and text
// drop) and the selection as a text property.
#include "grid/data/ExGrid_Clipboard.h"

#include "grid/base/ExUtil.h"

namespace {

bool IsLineBreak(QChar C)
{
    return C == u'\r' || C == u'\n';
}

// Outside a field quoted whole, a field ends at the separator or a line
// break; which of the two it was tells whether the line goes on.
bool EndsField(QChar C)
{
    return C == ClipboardFieldSeparator || IsLineBreak(C);
}

bool IsSeparatorAt(const String& Text, qsizetype I)
{
    return I < Text.size() && Text[I] == ClipboardFieldSeparator;
}

// Where the field from Start ends when it is quoted whole: just after its
// closing quote (the first quote that is not doubled) when the separator,
// a line break or the text's end follows that quote; -1 when it is not so
// quoted.
qsizetype QuotedFieldEnd(const String& Text, qsizetype Start)
{
    if (Start >= Text.size() || Text[Start] != u'"')
        return -1;
    for (qsizetype I = Text.indexOf(u'"', Start + 1); I >= 0; I = Text.indexOf(u'"', I + 2)) {
        const qsizetype Next = I + 1;
        if (Next < Text.size() && Text[Next] == u'"')
            continue;
        return Next == Text.size() || EndsField(Text[Next]) ? Next : -1;
    }
    return -1;
}

// Where the field from Start ends: after the closing quote of a field
// quoted whole, else (a raw field, quotes and all) at the next separator
// or line break.
qsizetype FieldEnd(const String& Text, qsizetype Start)
{
    const qsizetype Quoted = QuotedFieldEnd(Text, Start);
    if (Quoted >= 0)
        return Quoted;
    qsizetype I = Start;
    while (I < Text.size() && !EndsField(Text[I]))
        ++I;
    return I;
}

// The fields of Text in order: Visit(End, Next) for each, End the index of
// the separator or line break after it (the text's size after the last),
// Next where the next field starts (past a CR LF as one break).
template <class F>
void ForEachField(const String& Text, F&& Visit)
{
    for (qsizetype End = FieldEnd(Text, 0);; ) {
        const bool CrLf = End + 1 < Text.size() && Text[End] == u'\r' && Text[End + 1] == u'\n';
        const qsizetype Next = End + (CrLf ? 2 : 1);
        Visit(End, Next);
        if (End == Text.size())
            return;
        End = FieldEnd(Text, Next);
    }
}

// CR LF, a lone CR or LF and character 11 each as the grid's own line
// break, as the editor gives it.
String WithCellLineBreaks(const String& S)
{
    String Out;
    Out.reserve(S.size());
    for (qsizetype I = 0; I < S.size(); ++I) {
        const QChar C = S[I];
        if (!IsLineBreak(C) && C != QChar(11)) {
            Out += C;
            continue;
        }
        if (C == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n')
            ++I;
        Out += QLatin1String("\r\n");
    }
    return Out;
}

} // namespace

QStringList ClipboardLines(const String& Text)
{
    QStringList Lines;
    qsizetype Start = 0;
    ForEachField(Text, [&](qsizetype End, qsizetype Next) {
        if (IsSeparatorAt(Text, End))
            return;
        Lines.append(Text.mid(Start, End - Start));
        Start = Next;
    });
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
    qsizetype Start = 0;
    ForEachField(Line, [&](qsizetype End, qsizetype Next) {
        if (End < Line.size() && !IsSeparatorAt(Line, End))
            return;
        Fields.append(Line.mid(Start, End - Start));
        Start = Next;
    });
    return Fields;
}

String UnquoteClipboardField(const String& Field)
{
    // A raw field is the cell's text as it stands, a character 11 in it too.
    if (QuotedFieldEnd(Field, 0) != Field.size())
        return Field;
    return WithCellLineBreaks(Field.mid(1, Field.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")));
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
    // Rows inserted go below the fixed rows a removal or hide holds.
    if (N.ClipboardPasteAction() == paInsert)
        ARow = G.BelowHeldFixedRows(ARow);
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
