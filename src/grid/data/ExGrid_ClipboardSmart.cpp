// The paste into the selection and its smart rules: one value fills the
// selection, two values start a date, number or integer series, other
// blocks repeat.
#include "grid/data/ExGrid_Clipboard.h"

#include "grid/base/ExUtil.h"

#include <functional>

namespace {

Integer SelectionCellCount(const TGridRect& S)
{
    // Both bounds are inclusive: columns 2 to 4 of one row give 3.
    return (S.Right - S.Left + 1) * (S.Bottom - S.Top + 1);
}

// The selected cells column by column, each from top to bottom.
void ForEachSelectedCell(const TGridRect& S, const std::function<bool(Integer, Integer)>& Visit)
{
    // Column by column, so a 2×2 selection visits (L,T), (L,B), (R,T), (R,B). A false return from
    // Visit ends the whole walk.
    for (Integer C = S.Left; C <= S.Right; ++C)
        for (Integer R = S.Top; R <= S.Bottom; ++R)
            if (!Visit(C, R))
                return;
}

} // namespace

void TGridClipboard::PasteSelection()
{
    G.ImportNotification(isImportStart, -1);
    // Lines of a text paste here report isImportSelRow.
    G.FPasteAll = false;
    ExtendSelectionToMergedCells();
    const TGridRect S = G.Selection();
    // With row select, the paste starts at the first non-fixed column, whatever the selection's
    // left edge.
    const Integer PasteCol = G.Options().Contains(goRowSelect) ? G.FixedCols() : S.Left;
    {
        // One undo sequence covers both the paste and the smart rules.
        TClipUndoSequence Sequence(G);
        const TPasteResult Pasted = PasteAt(PasteCol, S.Top);
        const Integer Selected = SelectionCellCount(S);
        // A block of the selection's size fills it: nothing more to do.
        if (G.FNavigation->AllowSmartClipboard() && Pasted.Count != Selected) {
            bool Allow = true;
            // A second veto, this time for the smart step; PasteOwnFormat already asked for its
            // block.
            G.BeforePaste(S.Left, S.Top, Allow);
            if (Allow) {
                const bool OneLine = S.Left == S.Right || S.Top == S.Bottom;
                // The rules read what PasteAt left in the grid. For example, pasting "1\r\n2" into
                // a 5-row column gives a count of 2 on one line, and FillSeries writes 1 to 5. A
                // rich-text paste (count 0) into a 3×3 block takes the RepeatPaste branch with one
                // row.
                if (Pasted.Count == 1 && Selected > 1)
                    FillSingleValue(S);
                else if (Pasted.Count > 1 && OneLine && !FillSeries(S, Pasted))
                    RepeatBlock(S, Pasted);
                else if (!OneLine)
                    RepeatPaste(S, Pasted);
                G.AfterPaste(S.Left, S.Top);
            }
        }
    }
    G.ImportNotification(isImportDone, -1);
    G.DoCellsChanged(TRect(S.Left, S.Top, S.Right, S.Bottom));
    G.GridChanged();
}

void TGridClipboard::SmartWrite(const TGridRect& S, Integer ACol, Integer ARow, const String& Value)
{
    if (!MayPasteInto(ACol, ARow))
        return;
    const bool TopLeft = ACol == S.Left && ARow == S.Top;
    // A copy, so the before event can change the text that gets written.
    String Text = Value;
    bool Allow = true;
    if (!TopLeft && G.OnClipboardBeforePasteCell)
        G.OnClipboardBeforePasteCell(&G, ACol, ARow, Text, Allow);
    if (!Allow)
        return;
    G.PasteCell(ACol, ARow, Text);
    // Each written cell is marked on its own, with the origin of the last copy.
    G.MarkModifiedRect(G.FClipTopLeft, TRect(ACol, ARow, ACol, ARow), G.FClipLastOp);
    if (!TopLeft && G.OnClipboardAfterPasteCell)
        G.OnClipboardAfterPasteCell(&G, ACol, ARow, Text);
}

void TGridClipboard::FillSingleValue(const TGridRect& S)
{
    const Integer Real = G.RealColIndex(S.Left);
    // The value is re-read from the grid's top-left cell after the paste. A readable checkbox
    // state overrides its text.
    String Value = G.Cells(Real, S.Top);
    bool Checked = false;
    if (G.HasCheckBox(Real, S.Top) && G.GetCheckBoxState(Real, G.RealRowIndex(S.Top), Checked))
        Value = Checked ? G.CheckTrue() : G.CheckFalse();
    ForEachSelectedCell(S, [&](Integer C, Integer R) {
        // The top-left cell is rewritten as well, without events.
        SmartWrite(S, C, R, Value);
        return true;
    });
}

bool TGridClipboard::FillSeries(const TGridRect& S, const TPasteResult&)
{
    const bool Column = S.Top != S.Bottom;
    const String V1 = G.Cells(G.RealColIndex(S.Left), S.Top);
    const Integer NextCol = Column ? S.Left : S.Left + 1;
    const Integer NextRow = Column ? S.Top + 1 : S.Top;
    // A second cell outside the grid means no series, so the caller repeats the block.
    if (NextCol >= G.ColCount() || NextRow >= G.RowCount())
        return false;
    const String V2 = G.Cells(G.RealColIndex(NextCol), NextRow);
    const Char TimeSep = GetTimeSeparator();
    const Char DecSep = GetDecimalSeparator();
    if ((LooksLikeDate(V1) && LooksLikeDate(V2)) || (V1.contains(TimeSep) && V2.contains(TimeSep))) {
        TDateTime D1 = 0, D2 = 0;
        // Text that looks like a date but does not parse ends the rule with true. Nothing is
        // written, and no repeat follows.
        if (!TryStrToDateTime(V1, D1) || !TryStrToDateTime(V2, D2))
            return true;
        Word Y1, M1, Day1, Y2, M2, Day2;
        DecodeDate(D1, Y1, M1, Day1);
        DecodeDate(D2, Y2, M2, Day2);
        // The first value alone decides: with a date separator it writes dates, otherwise times.
        const bool AsDate = V1.contains(GetDateSeparator());
        TDateTime Value = D1;
        ForEachSelectedCell(S, [&](Integer C, Integer R) {
            SmartWrite(S, C, R, AsDate ? DateToStr(Value) : TimeToStr(Value));
            try {
                // Stepped after each write, from the Y/M/D differences and the raw difference of
                // the first two values.
                Value = StepDate(Y2 - Y1, M2 - M1, Day2 - Day1, Value, D2 - D1);
            } catch (const EConvertError&) {
                // A date that does not exist ends the series.
                return false;
            }
            return true;
        });
        return true;
    }
    if (V1.contains(DecSep) || V2.contains(DecSep)) {
        double F1 = 0, F2 = 0;
        if (!TryStrToFloat(V1, F1) || !TryStrToFloat(V2, F2))
            return true;
        Integer K = 0;
        ForEachSelectedCell(S, [&](Integer C, Integer R) {
            // K counts every visited cell, skipped ones too, so each cell keeps its place in the
            // series. For example, 1.5 and 2.0 give 1.5, 2.0, 2.5, formatted with FloatFormat().
            SmartWrite(S, C, R, Format(G.FloatFormat(), {F1 + K++ * (F2 - F1)}));
            return true;
        });
        return true;
    }
    Integer I1 = 0, I2 = 0;
    if (TryStrToInt(V1, I1) && TryStrToInt(V2, I2)) {
        Int64 Value = I1;
        ForEachSelectedCell(S, [&](Integer C, Integer R) {
            SmartWrite(S, C, R, QString::number(Value));
            // The step is taken in 64 bits. For example, 10 and 13 give 10, 13, 16, 19.
            Value += Int64(I2) - I1;
            return true;
        });
        return true;
    }
    return false;
}

void TGridClipboard::RepeatBlock(const TGridRect& S, const TPasteResult& Pasted)
{
    const bool Column = S.Top != S.Bottom;
    // The period is the pasted block's height in a column and its width in a row. A period below
    // one repeats nothing.
    const Integer Period = Column ? Pasted.Rows : Pasted.Cols;
    if (Period < 1)
        return;
    if (Column) {
        const Integer Real = G.RealColIndex(S.Left);
        // Each cell copies the one Period before it, which may already be a copy. With Period 2
        // over rows 5 to 9, row 7 takes row 5, row 8 takes row 6 and row 9 takes row 7.
        for (Integer R = S.Top + Period; R <= S.Bottom && R < G.RowCount(); ++R)
            if (MayPasteInto(S.Left, R))
                G.PasteCell(S.Left, R, G.Cells(Real, R - Period));
        // The mark covers cells that MayPasteInto skipped as well.
        G.MarkModifiedRect(G.FClipTopLeft, TRect(S.Left, S.Top + Period, S.Left, S.Bottom), G.FClipLastOp);
    } else {
        for (Integer C = S.Left + Period; C <= S.Right && C < G.ColCount(); ++C)
            if (MayPasteInto(C, S.Top))
                G.PasteCell(C, S.Top, G.Cells(G.RealColIndex(C - Period), S.Top));
        G.MarkModifiedRect(G.FClipTopLeft, TRect(S.Left + Period, S.Top, S.Right, S.Top), G.FClipLastOp);
    }
}

void TGridClipboard::RepeatPaste(const TGridRect& S, const TPasteResult& Pasted)
{
    if (Pasted.Rows == 1) {
        // Each row in turn becomes the current row and gets the clipboard pasted again; a paste
        // that spans rows and columns repeats nothing.
        for (Integer R = S.Top + 1; R <= S.Bottom; ++R) {
            G.SetRow(R);
            PasteAt(S.Left, R);
        }
    } else if (Pasted.Cols == 1) {
        for (Integer C = S.Left + 1; C <= S.Right; ++C) {
            G.SetCol(C);
            PasteAt(C, S.Top);
        }
    }
    // The selection S is set back after the cursor moves.
    G.SetSelection(S);
}
