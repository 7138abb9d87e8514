#pragma once
// The grid's clipboard: copy, cut and paste in plain text, the own cell
// block and rich text (ExGrid_Clipboard.cpp), the text block and the
// selection text (ExGrid_ClipboardText.cpp), the smart paste
// (ExGrid_ClipboardSmart.cpp). One object per call; the grid's methods hand
// over to it.
#include "grid/control/ExGrid.h"

#include <QStringList>

// What one paste at a cell did.
struct TPasteResult {
    // Fields processed (text), or cells of the block (own format).
    Integer Count = 0;
    // Lines of the text, or the block's rows: its height.
    Integer Rows = 0;
    // Fields of the last line, or the block's columns.
    Integer Cols = 0;
};

// One undo sequence around a paste or a cut; one begun inside another
// joins it, so a whole paste is taken back in one step.
class TClipUndoSequence {
public:
    explicit TClipUndoSequence(TExStringGrid& AGrid);
    ~TClipUndoSequence();
    TClipUndoSequence(const TClipUndoSequence&) = delete;
    TClipUndoSequence& operator=(const TClipUndoSequence&) = delete;

private:
    TExGridUndoRedo* FUndo = nullptr;
};

class TGridClipboard {
public:
    explicit TGridClipboard(TExStringGrid& AGrid) : G(AGrid) {}

    // The plain-text form of a rectangle of display cells; with Disjunct
    // only the flagged rows or columns of a disjunct selection.
    String RectText(const TGridRect& R, bool Disjunct);
    void CopyRect(const TGridRect& R, bool Disjunct);
    void CopySelection();
    void CutSelection();
    void CutSavableArea();
    TPasteResult PasteAt(Integer ACol, Integer ARow);
    TPasteResult InsertTextBlock(Integer ACol, Integer ARow, const String& Text);
    void SetSelectionText(const String& Value);
    void PasteSelection();
    // The selection grown to whole merged cells.
    void ExtendSelectionToMergedCells();

private:
    TGridRect SavableArea() const;
    String FieldText(Integer DisplCol, Integer ARow);
    bool MayPasteInto(Integer DisplCol, Integer ARow);
    void MarkRowsModified(Integer Top, Integer Bottom);
    TPasteResult PasteOwnFormat(Integer ACol, Integer ARow);
    TPasteResult PasteRichText(Integer ACol, Integer ARow);
    // Stores one field of a text block when the cell lies in the grid and
    // may take it, with the before and after events.
    void PasteField(Integer ACol, Integer ARow, String Field);
    // The row after ARow exists when growth allows. Ahead rows were made
    // for lines still to come, which the row count leaves out here.
    void GrowRowsFor(Integer ARow, Integer Ahead);
    // Insert mode: the rows of the run of non-empty lines from First on, made
    // at ARow at once; their number.
    Integer InsertRowsForLines(const QStringList& Lines, qsizetype First, Integer ARow);
    // The rows before a shown footer row (fsFixedLastRow), which is no
    // data: a paste never writes into it.
    Integer LastDataRowCount() const;
    // A paste's row: one on or after a shown footer row is the end of the
    // data, before it, as the row count is without a footer.
    Integer DataRowAt(Integer ARow) const;
    // The smart rules (ExGrid_ClipboardSmart.cpp).
    void FillSingleValue(const TGridRect& S);
    bool FillSeries(const TGridRect& S, const TPasteResult& Pasted);
    void RepeatBlock(const TGridRect& S, const TPasteResult& Pasted);
    void RepeatPaste(const TGridRect& S, const TPasteResult& Pasted);
    // Writes Value into a selected cell as the smart rules do: editable
    // cells only, the events for every cell but the top-left one.
    void SmartWrite(const TGridRect& S, Integer ACol, Integer ARow, const String& Value);

    TExStringGrid& G;
};

// Lines of a clipboard text, as a spreadsheet's text import reads them;
// fields are parted by ClipboardFieldSeparator (a tab). A field is quoted
// only when quoted whole: it begins with a quote, and its closing quote
// (the first quote inside that is not doubled) has the separator, a line
// break or the text's end after it; such a field may hold separators and
// line breaks (CR LF, CR, LF) of its own. Any other field is raw, quotes
// and all, up to the next separator or line break. Outside quoted fields a line
// ends at CR LF, at CR and at LF. The piece after a closing line break is
// kept (empty).
QStringList ClipboardLines(const String& Text);
// The lines a paste writes: those of ClipboardLines less the empty piece
// after a closing line break (or an empty text), which is no line.
QStringList PastedLines(const String& Text);
// Fields of a line of such a text: split at each separator outside a
// quoted field.
QStringList ClipboardFields(const String& Line);
// A field of a pasted text: one quoted whole loses its enclosing quotes and
// has its doubled quotes made single; its line breaks (CR LF, CR, LF and
// character 11) become CR LF, the grid's own. A raw field stays as it is.
String UnquoteClipboardField(const String& Field);
