// The grid's clipboard: copy and cut of rectangles, the paste at a cell in
// the own format, rich text or plain text, and the grid's paste hooks.
#include "grid/data/ExGrid_Clipboard.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/base/ExUtil.h"
#include "platform/TextCodec.h"
#include "rtl/Clipbrd.h"

namespace {

// Nesting depth of clip undo sequences on this thread. Only the object that raises it from zero
// can start a sequence, so inner cuts and pastes add no start or stop of their own.
thread_local Integer ClipUndoDepth = 0;

// The format is looked up by its name on every call. Copy and paste therefore meet on the same
// name without keeping an id.
UINT RichTextClipFormat()
{
    return RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
}

// A case-sensitive test for markup: a closing tag, or an opening tag starting with B or I. For
// example, "<b>x" has no closing tag, so it does not count.
bool HoldsTags(const String& S)
{
    return S.contains(QLatin1String("</")) || S.contains(QLatin1String("<B")) || S.contains(QLatin1String("<I"));
}

} // namespace

// ---------------------------------------------------------------- undo

TClipUndoSequence::TClipUndoSequence(TExStringGrid& AGrid)
{
    // The count rises for every object. FUndo is set only for the outermost one, and only when the
    // grid has an undo object. Inner objects keep a null FUndo, and their destructors stop
    // nothing.
    if (ClipUndoDepth++ == 0 && AGrid.UndoRedo()) {
        FUndo = AGrid.UndoRedo();
        FUndo->StartSequence();
    }
}

TClipUndoSequence::~TClipUndoSequence()
{
    // The count falls for every object, matching the constructor, so the next outermost sequence
    // starts afresh.
    --ClipUndoDepth;
    if (FUndo)
        FUndo->StopSequence();
}

// ---------------------------------------------------------------- the grid's entries

void TExStringGrid::CopySelectionToClipboard()
{
    TGridClipboard(*this).CopySelection();
}

void TExStringGrid::CopyToClipBoard()
{
    TGridClipboard Clip(*this);
    // Copies the savable area rather than the selection, and never as a disjunct selection.
    Clip.CopyRect({SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()}, false);
    // Later pastes hand FClipLastOp to MarkModifiedRect, so they know whether a copy or a cut came
    // before.
    FClipLastOp = coCopy;
}

// The HTML text in UTF-8 and as plain text; no offsets header, which the
// desktop's programs do not expect.
void TExStringGrid::CopyToClipBoardAsHTML()
{
    const String Html = SaveToHTMLString(String());
    TClipboard& Clip = *Clipboard();
    Clip.Open();
    // Clear first, so an older grid cell block or rich text cannot sit beside the new HTML.
    Clip.Clear();
    Clip.SetAsText(Html);
    Clip.SetAsBytes(RegisterClipboardFormat(QStringLiteral("HTML Format")), Html.toUtf8());
    Clip.Close();
}

void TExStringGrid::CutSelectionToClipboard()
{
    TGridClipboard(*this).CutSelection();
}

void TExStringGrid::CutToClipboard()
{
    TGridClipboard(*this).CutSavableArea();
}

void TExStringGrid::PasteFromClipboard()
{
    // The import notifications bracket the paste. While FPasteAll is true, InsertTextBlock reports
    // each line as isImportNewRow instead of isImportSelRow.
    ImportNotification(isImportStart, -1);
    FPasteAll = true;
    try {
        TGridClipboard(*this).PasteAt(SaveStartCol(), SaveStartRow());
    } catch (...) {
        // Reset before rethrowing, so a later paste into the selection is not taken for a
        // paste-all.
        FPasteAll = false;
        throw;
    }
    FPasteAll = false;
    ImportNotification(isImportDone, -1);
    GridChanged();
}

void TExStringGrid::PasteSelectionFromClipboard()
{
    TGridClipboard(*this).PasteSelection();
}

// ---------------------------------------------------------------- hooks

void TExStringGrid::PasteCell(Integer ACol, Integer ARow, const String& Value)
{
    // ACol is a display column. The undo record, the checkbox and the stored text use the real
    // column, which can differ from it.
    const Integer Real = RealColIndex(ACol);
    // Registered before the write, so the undo record captures the old text.
    if (UndoRedo())
        UndoRedo()->RegisterChange(Real, ARow, Cells(Real, ARow), Value);
    // A checkbox cell takes the value as its state: only text equal to CheckTrue() checks it, and
    // any other text, the empty text of a cut too, unchecks it.
    if (HasCheckBox(Real, ARow))
        SetCheckBoxState(Real, RealRowIndex(ARow), Value == CheckTrue());
    else
        SetCells(Real, ARow, Value);
    if (Real != ACol)
        RepaintCell(ACol, ARow);
}

// The default hooks do nothing. BeforePaste leaves Allow true, so the paste goes ahead.
void TExStringGrid::BeforePaste(Integer, Integer, bool&) {}
void TExStringGrid::AfterPaste(Integer, Integer) {}

void TExStringGrid::MarkModifiedRect(TPoint, TRect R, TClipOperation)
{
    if (!FShowModified->Enabled())
        return;
    // Only whole rows are flagged; the origin, the columns and the operation play no part here.
    // Rows are clamped to the grid: R.Top -1 and R.Bottom 5 with 3 rows flag rows 0 to 2.
    for (Integer Row = std::max(0, R.Top); Row <= R.Bottom && Row < RowCount(); ++Row)
        SetRowModified(Row, true);
}

bool TExStringGrid::AllowFmtClipboard()
{
    return FNavigation->AllowFmtClipboard();
}

// ---------------------------------------------------------------- copy

TGridRect TGridClipboard::SavableArea() const
{
    return {G.SaveStartCol(), G.SaveStartRow(), G.SaveEndCol(), G.SaveEndRow()};
}

String TGridClipboard::FieldText(Integer DisplCol, Integer ARow)
{
    const Integer Real = G.RealColIndex(DisplCol);
    String S = G.GetSaveCell(Real, ARow);
    // PasteField makes the same conversion when such text comes back.
    if (GetCellTextKind(S, false) == 5)
        S = CellTextToWide(S);
    // The two branches are exclusive. When tags may be copied, a cell holding both tags and "{\"
    // goes out as the plain text of its rich text.
    if (!G.FNavigation->CopyHTMLTagsToClipboard() && HoldsTags(S))
        S = G.GetStrippedCell(Real, ARow);
    else if (S.contains(QLatin1String("{\\")))
        S = RichCellPlainText(S);
    // Quoted where a tab-separated reader would read it otherwise, so that
    // a paste here or in a spreadsheet gets the cell back whole.
    return ClipboardCellText(S, G.FExcelClipboardFormat);
}

String TGridClipboard::RectText(const TGridRect& R, bool Disjunct)
{
    TMouseActions& M = *G.FMouseActions;
    // With both disjunct modes on, columns are filtered and every row is kept.
    const bool SkipRows = Disjunct && M.DisjunctRowSelect() && !M.DisjunctColSelect();
    const bool SkipCols = Disjunct && M.DisjunctColSelect();
    // Records the copy's origin. PasteOwnFormat hands it on only when the block's ID matches this
    // grid.
    G.FClipTopLeft = TPoint(R.Left, R.Top);
    G.ExportNotification(esExportStart, -1);
    String Text;
    try {
        for (Integer Row = R.Top; Row <= R.Bottom; ++Row) {
            if (SkipRows && !G.RowSelect(Row))
                continue;
            G.ExportNotification(esExportNextRow, M.RowSelectPersistent() ? G.RealRowIndex(Row) : Row);
            for (Integer C = R.Left; C <= R.Right; ++C) {
                if (SkipCols && !G.ColSelect(C))
                    continue;
                Text += FieldText(C, Row);
                // Separators go between fields only: a row of a, b and c gives "a\tb\tc".
                if (C != R.Right)
                    Text += ClipboardFieldSeparator;
            }
            // A line break ends each row only when the rectangle spans rows. Copying a single cell
            // therefore gives its bare text with no trailing CR LF.
            if (R.Bottom > R.Top)
                Text += QLatin1String("\r\n");
        }
    } catch (...) {
        // The done notification is also sent on failure, so every start stays paired with a done.
        G.ExportNotification(esExportDone, -1);
        throw;
    }
    G.ExportNotification(esExportDone, -1);
    return Text;
}

void TGridClipboard::CopyRect(const TGridRect& R, bool Disjunct)
{
    const String Text = RectText(R, Disjunct);
    QByteArray Rich;
    // Rich text comes from the top-left cell alone. Its raw RTF source goes out as ANSI bytes,
    // even when the rectangle holds many cells.
    const String TopLeft = G.Cells(G.RealColIndex(R.Left), R.Top);
    if (G.FNavigation->AllowRTFClipboard() && TopLeft.contains(QLatin1String("{\\")))
        Rich = textcodec::StringToAnsi(TopLeft);
    QByteArray Block;
    if (G.AllowFmtClipboard()) {
        TMemoryStream Stream;
        // The own-format block is the binary dump of the same inclusive rectangle as the text.
        G.SaveRectToBinStream(TRect(R.Left, R.Top, R.Right, R.Bottom), &Stream);
        Block = QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
    }
    TClipboard& Clip = *Clipboard();
    Clip.Open();
    Clip.Clear();
    Clip.SetAsText(Text);
    if (!Rich.isEmpty())
        Clip.SetAsBytes(RichTextClipFormat(), Rich);
    if (G.AllowFmtClipboard())
        Clip.SetAsBytes(CF_GRIDCELLS, Block);
    Clip.Close();
}

void TGridClipboard::ExtendSelectionToMergedCells()
{
    const TGridRect S = G.Selection();
    TGridRect N = S;
    // Only the two corners are checked. A selection from (2,2) to (4,4) whose corner (2,2) lies in
    // a merge based at (1,1) grows to start at (1,1).
    if (G.IsMergedCell(S.Left, S.Top)) {
        const TPoint B = G.BaseCell(S.Left, S.Top);
        N.Left = std::min(N.Left, B.X);
        N.Top = std::min(N.Top, B.Y);
    }
    if (G.IsMergedCell(S.Right, S.Bottom)) {
        const TRect Full = G.FullCell(S.Right, S.Bottom);
        N.Right = std::max(N.Right, Full.Right);
        N.Bottom = std::max(N.Bottom, Full.Bottom);
    }
    if (!(N == S))
        G.SetSelection(N);
}

void TGridClipboard::CopySelection()
{
    ExtendSelectionToMergedCells();
    const bool Fmt = G.AllowFmtClipboard();
    // Without the own format, a disjunct row selection is copied across all columns between the
    // fixed ones. With 10 columns, 1 fixed on the left and 2 fixed on the right, that is columns 1
    // to 7, and RectText drops the unselected rows.
    if (G.FMouseActions->DisjunctRowSelect() && !Fmt)
        CopyRect({G.FixedCols(), G.SaveStartRow(), G.ColCount() - G.FixedRightCols() - 1, G.SaveEndRow()}, true);
    else if (G.FMouseActions->DisjunctColSelect() && !Fmt)
        CopyRect(SavableArea(), true);
    else
        CopyRect(G.Selection(), false);
    G.FClipLastOp = coCopy;
}

// ---------------------------------------------------------------- cut

bool TGridClipboard::MayPasteInto(Integer DisplCol, Integer ARow)
{
    // AllowClipboardAlways lets cuts and pastes write even into cells that are not editable.
    return G.FNavigation->AllowClipboardAlways() || G.IsEditable(DisplCol, ARow);
}

void TGridClipboard::MarkRowsModified(Integer Top, Integer Bottom)
{
    if (!G.FShowModified->Enabled())
        return;
    for (Integer Row = Top; Row <= Bottom; ++Row)
        G.SetRowModified(Row, true);
}

void TGridClipboard::CutSelection()
{
    CopySelection();
    // Set after CopySelection, which wrote coCopy.
    G.FClipLastOp = coCut;
    const TGridRect S = G.Selection();
    if (G.FMouseActions->DisjunctRowSelect()) {
        // Disjunct rows and columns are emptied through ClearRows and ClearCols. These calls
        // bypass PasteCell, MayPasteInto and the undo sequence.
        for (Integer Row = G.FixedRows(); Row < G.RowCount(); ++Row)
            if (G.RowSelect(Row)) {
                G.ClearRows(Row, 1);
                MarkRowsModified(Row, Row);
            }
    } else if (G.FMouseActions->DisjunctColSelect()) {
        for (Integer C = G.FixedCols(); C < G.ColCount(); ++C)
            if (G.ColSelect(C))
                G.ClearCols(C, 1);
    } else {
        // The sequence lasts until the end of this branch, so the whole rectangle is undone in one
        // step.
        TClipUndoSequence Sequence(G);
        const bool WithProperties = G.AllowFmtClipboard();
        for (Integer Row = S.Top; Row <= S.Bottom; ++Row)
            for (Integer C = S.Left; C <= S.Right; ++C)
                if (MayPasteInto(C, Row)) {
                    // Emptying goes through PasteCell, so each cleared cell gets an undo record
                    // and its checkbox handling.
                    G.PasteCell(C, Row, String());
                    // The block carried them; a cell left alone keeps its
                    // own (its read-only flag above all).
                    if (WithProperties)
                        G.FreeCellProperties(G.RealColIndex(C), Row);
                }
        MarkRowsModified(S.Top, S.Bottom);
    }
    // S was read before the clear, and all three branches report the same rectangle.
    if (G.OnCellsChanged)
        G.OnCellsChanged(&G, TRect(S.Left, S.Top, S.Right, S.Bottom));
    if (G.NumHiddenColumns() > 0)
        G.Invalidate();
}

void TGridClipboard::CutSavableArea()
{
    const TGridRect A = SavableArea();
    CopyRect(A, false);
    G.FClipLastOp = coCut;
    // Unlike CutSelection, this cut keeps the cells' properties and raises no cells-changed event.
    TClipUndoSequence Sequence(G);
    for (Integer Row = A.Top; Row <= A.Bottom; ++Row)
        for (Integer C = A.Left; C <= A.Right; ++C)
            if (MayPasteInto(C, Row))
                G.PasteCell(C, Row, String());
    MarkRowsModified(A.Top, A.Bottom);
}

// ---------------------------------------------------------------- paste at a cell

TPasteResult TGridClipboard::PasteAt(Integer ACol, Integer ARow)
{
    TClipboard& Clip = *Clipboard();
    // Formats are tried in a fixed order: the own block, then rich text, then plain text, each
    // behind its own option. When none is present, the result is all zero.
    if (G.AllowFmtClipboard() && Clip.HasFormat(CF_GRIDCELLS))
        return PasteOwnFormat(ACol, ARow);
    if (G.FNavigation->AllowRTFClipboard() && Clip.HasFormat(RichTextClipFormat()))
        return PasteRichText(ACol, ARow);
    if (Clip.HasFormat(CF_TEXT))
        return InsertTextBlock(ACol, ARow, Clip.AsText());
    return {};
}

TPasteResult TGridClipboard::PasteOwnFormat(Integer ACol, Integer ARow)
{
    // The block is read before the veto, and the header is checked before the grid changes.
    const QByteArray Block = Clipboard()->AsBytes(CF_GRIDCELLS);
    // A block without a readable header changes nothing.
    const TBinBlockHeader Header = BinBlockHeader(Block);
    bool Allow = true;
    // A veto here leaves the grid's size untouched.
    G.BeforePaste(ACol, ARow, Allow);
    if (!Allow)
        return {};
    TNavigation& N = *G.FNavigation;
    const Integer OldCols = G.ColCount();
    const Integer OldRows = G.RowCount();
    // The block's rows are data: a shown footer row stays after them.
    ARow = DataRowAt(ARow);
    // Insert mode needs a row no further than the row count and a block that has rows.
    const bool Insert = N.ClipboardPasteAction() == paInsert && ARow <= G.RowCount() && Header.RowCount > 0;
    if (Insert) {
        ARow = G.BelowHeldFixedRows(ARow);
        G.InsertRows(ARow, Header.RowCount);
    }
    // The >= grows even when the block just fits. ACol 2 with 4 block columns in a 6-column grid
    // sets 6, which changes nothing. ACol 3 sets 7.
    if (N.AllowClipboardColGrow() && ACol + Header.ColCount >= G.ColCount())
        G.SetColCount(ACol + Header.ColCount);
    // The rows after the data, such as a shown footer, are kept. With 10 rows, a footer, ARow 8
    // and a 3-row block, the new count is 8 + 3 + 1 = 12.
    if (N.AllowClipboardRowGrow() && ARow + Header.RowCount >= LastDataRowCount())
        G.SetRowCount(ARow + Header.RowCount + G.RowCount() - LastDataRowCount());
    TMemoryStream Stream;
    Stream.WriteBuffer(Block.constData(), Integer(Block.size()));
    // The stream is rewound, so the load reads the block from its start.
    Stream.SetPosition(0);
    try {
        G.LoadAtPointFromBinStream(TPoint(ACol, ARow), &Stream);
    } catch (...) {
        // The block was refused before any cell changed: the room made for
        // it goes again.
        if (Insert)
            G.RemoveRows(ARow, Header.RowCount);
        // The old counts are restored after removing the inserted rows, undoing any growth as
        // well.
        G.SetRowCount(OldRows);
        G.SetColCount(OldCols);
        throw;
    }
    // A block from another grid marks its rows with no origin, (-1,-1).
    const TPoint From = Header.ID == G.BlockID() ? G.FClipTopLeft : TPoint(-1, -1);
    G.MarkModifiedRect(From, TRect(ACol, ARow, ACol + Header.ColCount - 1, ARow + Header.RowCount - 1),
                       G.FClipLastOp);
    G.AfterPaste(ACol, ARow);
    // Count is the block's cell count. PasteSelection compares it with the number of selected
    // cells.
    return {Header.ColCount * Header.RowCount, Header.RowCount, Header.ColCount};
}

TPasteResult TGridClipboard::PasteRichText(Integer ACol, Integer ARow)
{
    QByteArray Bytes = Clipboard()->AsBytes(RichTextClipFormat());
    // Everything from the first NUL on is dropped before decoding.
    const qsizetype Nul = Bytes.indexOf('\0');
    if (Nul >= 0)
        Bytes.truncate(Nul);
    // The whole RTF source lands in one cell. The result always reports a count of 0 for one row
    // and one column, whether or not the cell took it.
    if (ACol < G.ColCount() && ARow < G.RowCount() && G.IsEditable(ACol, ARow))
        G.PasteCell(ACol, ARow, textcodec::AnsiToString(Bytes));
    return {0, 1, 1};
}
