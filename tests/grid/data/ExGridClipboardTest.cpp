// The grid's clipboard on the offscreen platform's in-process clipboard:
// copy, cut, paste in text, own block and rich text, text blocks, the
// selection text and the smart paste.
// Suites: ExGridClipboardTest; ExGridClipboardBlock (the own block).
#include "GridTextTestSupport.h"

#include "common/GridRowWatch.h"
#include "common/PythonCsv.h"

#include "grid/base/BaseGrid.h"
#include "rtl/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <tuple>
#include <vector>

namespace {

// A grid that records what MarkModifiedRect is told.
class TMarkingGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    // Records each call's arguments in call order before passing them on to the base grid. The
    // block tests read these records to see which source corner and target cells a paste of the
    // grid's own block reports. A paste within the same grid reports the corner the block was
    // copied from, such as (1, 1). A paste into another grid reports (-1, -1).
    void MarkModifiedRect(TPoint TopLeft, TRect R, TClipOperation Operation) override
    {
        Marks.emplace_back(TopLeft, R, Operation);
        TExStringGrid::MarkModifiedRect(TopLeft, R, Operation);
    }
    // One tuple per call, in call order, and never cleared, so its size is the number of marks
    // since the grid was made.
    std::vector<std::tuple<TPoint, TRect, TClipOperation>> Marks;
};

class ExGridClipboardTest : public GridTextTest {
protected:
    // The clipboard is shared by every test, so it is emptied first. goEditing is needed because
    // without it InsertTextBlock writes nothing unless AllowClipboardAlways is set, as a later
    // test shows.
    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        G.SetOptions(G.Options() + goEditing);
    }
    // Dereferences mimeData(), which after clear() can be null (the keys test asserts exactly
    // that). Call it only after a copy has put data on the clipboard.
    static QByteArray ClipText() { return QGuiApplication::clipboard()->mimeData()->data("text/plain"); }
    TGridRowWatch Watch{G};
    static void SetClipText(const char* Text) { Clipboard()->SetAsText(String::fromUtf8(Text)); }
    // Sets only the selection, not the cursor, unlike the keys test's Select.
    void Select(Integer L, Integer T, Integer R, Integer B) { G.SetSelection(TGridRect{L, T, R, B}); }
    // A column of Rows empty cells in a one-column grid, selected whole.
    void EmptyColumn(Integer Rows)
    {
        // Clears the grid and drops the fixed row and column, so cell (0, 0) is data. With Rows 5,
        // the selection is (0, 0) to (0, 4).
        G.Clear();
        G.SetFixedRows(0);
        G.SetFixedCols(0);
        G.SetColCount(1);
        G.SetRowCount(Rows);
        Select(0, 0, 0, Rows - 1);
    }
    String ColumnText(Integer C) const
    {
        QStringList Texts;
        for (Integer R = 0; R < G.RowCount(); ++R)
            Texts << G.Cells(C, R);
        // Empty cells still take their place between spaces, so "1  " reads as "1" followed by two
        // empty cells.
        return Texts.join(u' ');
    }

    // The id under which the rich-text bytes are written and read through Clipboard().
    static UINT Rtf() { return RegisterClipboardFormat(QStringLiteral("Rich Text Format")); }
};

// A form with a marking grid, for pastes between two grids.
struct TMarkingForm {
    TMarkingForm()
    {
        Form.SetClientWidth(400);
        Form.SetClientHeight(300);
        Grid = new TMarkingGrid(&Form);
        Grid->SetParent(&Form);
        Grid->SetFixedRows(0);
        Grid->SetFixedCols(0);
        Grid->SetColCount(3);
        Grid->SetRowCount(3);
        Grid->SetOptions(Grid->Options() + goEditing);
        // Own format on, so each copy carries the block that a paste into either grid can load
        // with colours and origin.
        Grid->Navigation()->SetAllowFmtClipboard(true);
    }
    TForm Form{nullptr};
    TMarkingGrid* Grid = nullptr;
};

} // namespace

// ---------------------------------------------------------------- copy

TEST_F(ExGridClipboardTest, ABlockCopiesAsTabsAndLineBreaksAndOneCellWithoutBreak)
{
    Put({{"a", "b"}, {"c", "d"}});
    Select(0, 0, 1, 1);
    G.CopySelectionToClipboard();
    EXPECT_EQ(ClipText(), QByteArray("\x61\x09\x62\x0D\x0A\x63\x09\x64\x0D\x0A"));
    // A single cell is copied bare, with no line break after it.
    Select(0, 0, 0, 0);
    G.CopySelectionToClipboard();
    EXPECT_EQ(ClipText(), "a");
    Select(0, 1, 1, 1);
    // SelectionAsText gives the second row without a closing break, unlike the copied block above
    // it, where every row ends in CR LF.
    EXPECT_EQ(G.SelectionAsText(), "c\td");
}

TEST_F(ExGridClipboardTest, FieldsAreQuotedMultiLineStrippedOrExcelFormed)
{
    Put({{"x\r\ny", "<B>bold</B>", "{\\rtf1\\ansi plain}"}});
    const auto Copied = [this](Integer C) {
        Select(C, 0, C, 0);
        G.CopySelectionToClipboard();
        return ClipText();
    };
    // A cell holding CR LF is quoted and its break written as LF. A tagged cell keeps its tags by
    // default, and a rich-text cell is copied as its plain text.
    EXPECT_EQ(Copied(0), "\"x\ny\"");
    EXPECT_EQ(Copied(1), "<B>bold</B>");
    EXPECT_EQ(Copied(2), "plain");
    G.Navigation()->SetCopyHTMLTagsToClipboard(false);
    EXPECT_EQ(Copied(1), "bold");
    G.SetExcelClipboardFormat(true);
    // With ExcelClipboardFormat, the break inside the quoted field is written as character 11 (the
    // \x0B escape) instead of LF.
    EXPECT_EQ(Copied(0), "\"x\x0By\"");
}

TEST_F(ExGridClipboardTest, MergedCellsExtendTheCopiedSelection)
{
    Put({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    G.MergeCells(0, 0, 2, 1);
    G.MergeCells(1, 1, 2, 2);
    // The selected column touches both merged areas, so the copy widens it to their union, all of
    // (0, 0) to (2, 2). Three rows of three cells give 3 × 2 = 6 tabs and one CR LF per row, 3 in
    // all.
    Select(1, 0, 1, 1);
    G.CopySelectionToClipboard();
    EXPECT_EQ(G.Selection(), (TGridRect{0, 0, 2, 2}));
    EXPECT_EQ(ClipText().count('\t'), 6);
    EXPECT_EQ(ClipText().count("\r\n"), 3);
}

TEST_F(ExGridClipboardTest, DisjunctRowsAndColumnsCopyOnlyTheFlaggedOnes)
{
    Put({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    G.MouseActions()->SetDisjunctRowSelect(true);
    G.SetRowSelect(0, true);
    G.SetRowSelect(2, true);
    G.CopySelectionToClipboard();
    // Only the flagged rows 0 and 2 are copied, each whole and each ending in CR LF.
    EXPECT_EQ(ClipText(), "a\tb\tc\r\ng\th\ti\r\n");

    G.MouseActions()->SetDisjunctRowSelect(false);
    // Clears the row flags so the column half is not mixed with the rows flagged above.
    G.ClearRowSelect();
    G.MouseActions()->SetDisjunctColSelect(true);
    G.SetColSelect(1, true);
    G.CopySelectionToClipboard();
    // Only column 1 is flagged. The expected text fixes each of the three lines as that column's
    // cell, a tab, then CR LF.
    EXPECT_EQ(ClipText(), "b\t\r\ne\t\r\nh\t\r\n");
}

TEST_F(ExGridClipboardTest, TheOwnFormatHoldsTheBlockOfTheRectangle)
{
    Put({{"a", "b"}, {"c", "d"}});
    G.Navigation()->SetAllowFmtClipboard(true);
    Select(0, 0, 1, 0);
    G.CopySelectionToClipboard();
    TMemoryStream Stream;
    // TRect(0, 0, 1, 0) is the same rectangle as the selection, so the stream must match the
    // own-format bytes exactly.
    G.SaveRectToBinStream(TRect(0, 0, 1, 0), &Stream);
    const QByteArray Expected(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("application/x-exstringgrid-cells"), Expected);
    // A one-row selection is copied without a closing break, like a single cell.
    EXPECT_EQ(ClipText(), "a\tb");
    // Off, no block goes with the text.
    G.Navigation()->SetAllowFmtClipboard(false);
    G.CopySelectionToClipboard();
    // The text is still written, but the own-format block is left off.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-exstringgrid-cells"));
}

TEST(ExGridClipboardBlock, APasteIntoItsOwnGridPassesWhereTheBlockCameFrom)
{
    QGuiApplication::clipboard()->clear();
    TMarkingForm A, B;
    A.Grid->SetCells(1, 1, "x");
    // A font colour gives the block something beyond text, which a plain-text paste could not
    // carry.
    A.Grid->SetFontColors(1, 1, clRed);
    A.Grid->SetSelection(TGridRect{1, 1, 1, 1});
    A.Grid->CopySelectionToClipboard();

    A.Grid->SetSelection(TGridRect{0, 2, 0, 2});
    // Within the same grid the paste loads the block and makes exactly one mark: source corner (1,
    // 1), target rectangle (0, 2, 0, 2), operation coCopy.
    A.Grid->PasteSelectionFromClipboard();
    EXPECT_EQ(A.Grid->Cells(0, 2), "x");
    EXPECT_EQ(A.Grid->FontColors(0, 2), clRed);
    ASSERT_EQ(A.Grid->Marks.size(), 1u);
    EXPECT_EQ(std::get<0>(A.Grid->Marks[0]), TPoint(1, 1));
    EXPECT_EQ(std::get<1>(A.Grid->Marks[0]), TRect(0, 2, 0, 2));
    EXPECT_EQ(std::get<2>(A.Grid->Marks[0]), coCopy);

    B.Grid->SetSelection(TGridRect{2, 0, 2, 0});
    // In the second grid the block still pastes its text, but the source corner is reported as
    // (-1, -1).
    B.Grid->PasteSelectionFromClipboard();
    EXPECT_EQ(B.Grid->Cells(2, 0), "x");
    ASSERT_EQ(B.Grid->Marks.size(), 1u);
    EXPECT_EQ(std::get<0>(B.Grid->Marks[0]), TPoint(-1, -1));
}

TEST(ExGridClipboardBlock, ABadBlockLeavesTheGridAsItWas)
{
    TMarkingForm A;
    A.Grid->SetCells(0, 0, "keep");
    // Insert mode, so any rows added before the load failed would show up in RowCount.
    A.Grid->Navigation()->SetClipboardPasteAction(paInsert);
    TMemoryStream Stream;
    A.Grid->SaveRectToBinStream(TRect(0, 0, 1, 1), &Stream);
    const QByteArray Good(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
    // Three broken blocks: the first half of a good one, two arbitrary bytes, and nothing at all.
    // Each must throw and leave size and cells untouched.
    for (const QByteArray& Bad : {Good.left(Good.size() / 2), QByteArray("\x01\x02"), QByteArray()}) {
        // Written straight under the block format, bypassing any copy.
        Clipboard()->SetAsBytes(CF_GRIDCELLS, Bad);
        A.Grid->SetSelection(TGridRect{2, 2, 2, 2});
        EXPECT_ANY_THROW(A.Grid->PasteSelectionFromClipboard());
        EXPECT_EQ(A.Grid->ColCount(), 3);
        EXPECT_EQ(A.Grid->RowCount(), 3);
        EXPECT_EQ(A.Grid->Cells(0, 0), "keep");
    }
}

TEST_F(ExGridClipboardTest, RichTextIsCopiedAndPasted)
{
    const char* Rich = "{\\rtf1\\ansi hello}";
    Put({{Rich, ""}});
    G.Navigation()->SetAllowRTFClipboard(true);
    Select(0, 0, 0, 0);
    G.CopySelectionToClipboard();
    // The text form holds only the rich text's plain words, while the RTF format holds the cell's
    // bytes unchanged, and pasting those brings the cell back whole.
    EXPECT_EQ(ClipText(), "hello");
    EXPECT_EQ(Clipboard()->AsBytes(Rtf()), Rich);
    Select(1, 0, 1, 0);
    G.PasteSelectionFromClipboard();
    EXPECT_EQ(G.Cells(1, 0), Rich);
    // Without a zero at its end, and with one inside.
    Clipboard()->SetAsBytes(Rtf(), QByteArray("{\\rtf1 a}\0tail", 14));
    G.PasteSelectionFromClipboard();
    EXPECT_EQ(G.Cells(1, 0), "{\\rtf1 a}");
}

// ---------------------------------------------------------------- text blocks

TEST_F(ExGridClipboardTest, TextBlockSize)
{
    const struct {
        const char* Text;
        TPoint Size;
    } Cases[] = {
        {"a\tb\r\nc\r\n", TPoint(2, 1)},
        {"a", TPoint(1, 0)},
        {"a\r\nb\tc\td", TPoint(3, 1)},
        {"a\rb\n", TPoint(1, 1)},
        {"", TPoint(1, 0)},
        // A tab in a quoted field is the field's; without a partner quote
        // it parts fields.
        {"\"a\tb\"\tc\r\nd", TPoint(2, 1)},
        {"\"a\tb\tc", TPoint(3, 0)},
        // Line breaks of every kind in a field quoted whole are the field's;
        // a quote that does not end its field makes the field raw.
        {"\"a\rb\r\nc\nd\"\te\rf", TPoint(2, 1)},
        {"\"a\"b\tc\nd", TPoint(2, 1)},
    };
    for (const auto& Case : Cases) {
        TPoint Size;
        // Size.x is the widest line's field count, and Size.y is the line count minus one. For
        // example, "a\tb\r\nc\r\n" has two lines, the first with two fields, so (2, 1): the
        // closing break adds no line. An empty text sizes like "a", as (1, 0).
        G.GetTextBlockSize(String::fromUtf8(Case.Text), Size);
        EXPECT_EQ(Size, Case.Size) << Case.Text;
    }
}

TEST_F(ExGridClipboardTest, InsertTextBlockCountsFieldsLinesAndUnquotes)
{
    Put({{"", "", ""}, {"", "", ""}, {"", "", ""}});
    Integer Cols = 0, Rows = 0;
    // Returns the count of fields written: a, x\ny, b and c, so 4. Rows and Cols come out as 2 by
    // 2, and the quoted field loses its quotes, its LF stored as CR LF.
    EXPECT_EQ(G.InsertTextBlock(0, 0, "a\t\"x\ny\"\r\nb\tc\r\n", Cols, Rows), 4);
    EXPECT_EQ(Rows, 2);
    EXPECT_EQ(Cols, 2);
    EXPECT_EQ(Texts(), QStringList({"a|x\r\ny|", "b|c|", "||"}));
    // Character 11 inside a quoted field becomes a CR LF line break in the cell.
    EXPECT_EQ(G.InsertTextBlock(2, 0, "\"p\x0Bq\"", Cols, Rows), 1);
    EXPECT_EQ(G.Cells(2, 0), "p\r\nq");
    // Not editing: nothing, unless the clipboard may always write.
    G.SetOptions(G.Options() - goEditing);
    EXPECT_EQ(G.InsertTextBlock(0, 2, "z", Cols, Rows), 0);
    EXPECT_EQ(G.Cells(0, 2), "");
    G.Navigation()->SetAllowClipboardAlways(true);
    EXPECT_EQ(G.InsertTextBlock(0, 2, "z", Cols, Rows), 1);
    EXPECT_EQ(G.Cells(0, 2), "z");
    // A negative column writes nothing and returns 0.
    EXPECT_EQ(G.InsertTextBlock(-1, 0, "z", Cols, Rows), 0);
}

// A text block's count is of what it holds: the empty piece after a
// closing line break (or an empty text) is no line and no field.
TEST_F(ExGridClipboardTest, InsertTextBlockCountsWhatThePasteWrote)
{
    const struct {
        const char* Text;
        Integer Count;
        Integer Rows;
    } Cases[] = {
        {"x", 1, 1},         {"x\r\n", 1, 1},   {"x\n", 1, 1},         {"x\r\ny\r\n", 2, 2}, {"x\ry", 2, 2},
        {"x\ty\r\nz\r\n", 3, 2}, {"", 0, 0}, {"\r\n", 1, 1}, {"x\r\n\r\n", 2, 2},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Put({{"", ""}, {"", ""}, {"", ""}});
        Integer Cols = 0, Rows = 0;
        // "\r\n" counts as one empty line and one field, and "x\ry" as two, since a lone CR ends a
        // line. Each text fits the three rows, so RowCount stays 3.
        EXPECT_EQ(G.InsertTextBlock(0, 0, String::fromUtf8(Case.Text), Cols, Rows), Case.Count);
        EXPECT_EQ(Rows, Case.Rows);
        EXPECT_EQ(G.RowCount(), 3);
    }
}

TEST_F(ExGridClipboardTest, ABlockWiderAndTallerThanTheGridGrowsItOnlyWhenAllowed)
{
    Put({{"", ""}});
    SetClipText("a\tb\tc\r\nd\te\tf");
    Select(0, 0, 0, 0);
    // The two-by-three block is wider and taller than the one-row, two-column grid, and growth is
    // on here, so the grid grows to hold it all.
    G.PasteSelectionFromClipboard();
    EXPECT_EQ(Texts(), QStringList({"a|b|c", "d|e|f"}));

    Put({{"", ""}});
    G.Navigation()->SetAllowClipboardColGrow(false);
    G.Navigation()->SetAllowClipboardRowGrow(false);
    G.PasteSelectionFromClipboard();
    EXPECT_EQ(Texts(), QStringList({"a|b"}));

    // A long block without growth touches nothing beyond the grid.
    String Long;
    for (Integer I = 0; I < 100000; ++I)
        Long += QStringLiteral("v%1\tw\r\n").arg(I);
    Clipboard()->SetAsText(Long);
    Select(1, 0, 1, 0);
    G.PasteSelectionFromClipboard();
    // Pasted at column 1 with growth off, only "v0" lands. Its "w" falls past the last column and
    // all other lines past the last row, so none of the 100000 lines grows the grid.
    EXPECT_EQ(Texts(), QStringList({"a|v0"}));
}

TEST_F(ExGridClipboardTest, InsertModeAddsARowForEveryNonEmptyLine)
{
    Put({{"1"}, {"2"}});
    G.Navigation()->SetClipboardPasteAction(paInsert);
    SetClipText("x\r\ny\r\n");
    Select(0, 1, 0, 1);
    G.PasteSelectionFromClipboard();
    // Inserted before row "2": each line gets a new row, and the closing break adds none.
    EXPECT_EQ(ColumnText(0), "1 x y 2");
    // An empty line inserts no row and overwrites none.
    Put({{"1"}, {"2"}});
    SetClipText("x\r\n\r\ny");
    G.PasteSelectionFromClipboard();
    // The position of "y" after the empty line is not fixed here, only that it is pasted somewhere
    // below.
    EXPECT_EQ(ColumnText(0).left(5), "1 x 2");
    EXPECT_TRUE(ColumnText(0).contains("y"));
}

// A paste in insert mode, at the start, middle and end, with empty lines,
// without row growth and with a footer row, into a new grid of three rows:
// the result, the texts, the rows and the undo entries stay those of a row
// inserted before each line, as recorded from that way of inserting. A
// shown footer row is no data: a paste on or after it goes in before it,
// each line in a row of its own, as at the row count without a footer.
TEST_F(ExGridClipboardTest, InsertModeKeepsTheRowsAndUndoOfARowALine)
{
    struct TCase {
        const char* Text;
        Integer Row;
        bool Footer;
        bool RowGrow;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"x\r\ny\r\nz", 1, false, true, "3 1x3 | 1|a/x|/y|/z|/2|b/3|c | -1,-1:>[ 0,1:>x 0,2:>y 0,3:>z -1,-1:>]"},
        {"x\ty\r\nz\r\n", 0, false, true, "3 1x2 | x|y/z|/1|a/2|b/3|c | -1,-1:>[ 0,0:>x 1,0:>y 0,1:>z -1,-1:>]"},
        {"x\r\n\r\ny\r\nz\r\n", 1, false, true, "4 1x4 | 1|a/x|/2|b/y|/z|/3|c | -1,-1:>[ 0,1:>x 0,3:>y 0,4:>z -1,-1:>]"},
        {"\r\nx\r\ny", 2, false, true, "3 1x3 | 1|a/2|b/3|c/x|/y|/| | -1,-1:>[ 0,3:>x 0,4:>y -1,-1:>]"},
        {"x\r\ny\r\nz", 3, false, true, "3 1x3 | 1|a/2|b/3|c/x|/y|/z|/| | -1,-1:>[ 0,3:>x 0,4:>y 0,5:>z -1,-1:>]"},
        {"x\r\ny\r\n\r\nz\r\n", 3, false, true, "4 1x4 | 1|a/2|b/3|c/x|/y|/|/z|/| | -1,-1:>[ 0,3:>x 0,4:>y 0,6:>z -1,-1:>]"},
        {"x\r\ny\r\nz", 3, false, false, "3 1x3 | 1|a/2|b/3|c/x|/y|/z| | -1,-1:>[ 0,3:>x 0,4:>y 0,5:>z -1,-1:>]"},
        {"x\r\n\r\ny\tv\tw", 2, false, false, "5 3x3 | 1|a|/2|b|/x||/3|c|/y|v|w | -1,-1:>[ 0,2:>x 0,4:>y 1,4:>v 2,4:>w -1,-1:>]"},
        {"x\r\ny\r\nz", 1, true, true, "3 1x3 | 1|a/x|/y|/z|/2|b/3|c | -1,-1:>[ 0,1:>x 0,2:>y 0,3:>z -1,-1:>]"},
        {"x\r\ny\r\nz\r\n", 2, true, true, "3 1x3 | 1|a/2|b/x|/y|/z|/|/3|c | -1,-1:>[ 0,2:>x 0,3:>y 0,4:>z -1,-1:>]"},
        {"x\r\ny\r\nz", 3, true, true, "3 1x3 | 1|a/2|b/x|/y|/z|/|/3|c | -1,-1:>[ 0,2:>x 0,3:>y 0,4:>z -1,-1:>]"},
        {"x\r\n\r\ny\r\nz", 3, true, false, "4 1x4 | 1|a/2|b/x|/3|c | -1,-1:>[ 0,2:>x -1,-1:>]"},
        {"x\r\ny", 2, true, false, "2 1x2 | 1|a/2|b/x|/y|/3|c | -1,-1:>[ 0,2:>x 0,3:>y -1,-1:>]"},
        {"\r\nx\r\ny\r\n", 2, true, true, "3 1x3 | 1|a/2|b/|/x|/y|/|/3|c | -1,-1:>[ 0,3:>x 0,4:>y -1,-1:>]"},
        {"\r\nx\r\ny\r\n", 3, false, true, "3 1x3 | 1|a/2|b/3|c/|/x|/y|/| | -1,-1:>[ 0,4:>x 0,5:>y -1,-1:>]"},
        {"x\r\n\r\n\r\ny\r\nz", 0, false, true, "5 1x5 | x|/1|a/2|b/y|/z|/3|c | -1,-1:>[ 0,0:>x 0,3:>y 0,4:>z -1,-1:>]"},
    };
    for (const TCase& Case : Cases) {
        // A fresh form per case, so no rows, footer or settings from the previous case carry over.
        TExGridForm Form;
        TExStringGrid& Grid = *Form.Grid;
        Grid.SetFixedRows(0);
        Grid.SetFixedCols(0);
        Grid.SetColCount(2);
        Grid.SetRowCount(3);
        for (Integer R = 0; R < 3; ++R) {
            Grid.SetCells(0, R, QString::number(R + 1));
            Grid.SetCells(1, R, QString(QChar(u'a' + R)));
        }
        Grid.SetOptions(Grid.Options() + goEditing);
        Grid.FloatingFooter()->SetVisible(Case.Footer);
        Grid.Navigation()->SetAllowClipboardRowGrow(Case.RowGrow);
        Grid.Navigation()->SetClipboardPasteAction(paInsert);
        // Attached only around InsertTextBlock, so the entries are exactly those of the paste.
        TExGridUndoRedo Undo(nullptr);
        Grid.SetUndoRedo(&Undo);
        Integer Cols = 0, Rows = 0;
        const Integer Count = Grid.InsertTextBlock(0, Case.Row, String::fromUtf8(Case.Text), Cols, Rows);
        // Detached because Undo, declared after the form, is destroyed before it, so the grid must
        // hold no pointer to it by then.
        Grid.SetUndoRedo(nullptr);
        QStringList Entries;
        for (Integer I = 0; I < Undo.Items()->Count(); ++I) {
            const TUndoRedoItem* E = Undo.Items()->Items(I);
            // Each entry reads "col,row:old>new" followed by "[" or "]" for the start or end of a
            // sequence. So "-1,-1:>[" opens the sequence, and "0,1:>x" writes x over an empty cell
            // at column 0, row 1.
            Entries << QStringLiteral("%1,%2:%3>%4%5%6")
                           .arg(E->Col())
                           .arg(E->Row())
                           .arg(E->OrigValue(), E->Value(), E->SequenceStart() ? "[" : "", E->SequenceStop() ? "]" : "");
        }
        // Example, the first case: "x\r\ny\r\nz" at row 1 writes 3 fields, 1 column by 3 rows, and
        // inserts a row before "2|b" for each line.
        const String Result =
            QStringLiteral("%1 %2x%3 | %4 | %5").arg(Count).arg(Cols).arg(Rows).arg(RowTexts(Grid).join(u'/'), Entries.join(u' '));
        EXPECT_EQ(Result.toStdString(), Case.Expected) << "at row " << Case.Row;
    }
}

TEST_F(ExGridClipboardTest, SelectionTextWritesFromTheSelectionAndGrows)
{
    // Lines end at CR LF, CR, or an LF outside quotes.
    for (const char* Text : {"a\tb\r\n\"c\nd\"\r\n", "a\tb\n\"c\nd\"\n", "a\tb\r\"c\nd\""}) {
        SCOPED_TRACE(Text);
        Put({{"", ""}, {"", ""}});
        Select(1, 1, 1, 1);
        G.SetSelectionAsText(QString::fromLatin1(Text));
        // All three line-end forms give the same grid. The block starts at (1, 1), the grid grows
        // to three rows and three columns, and the LF inside quotes stays in the field as CR LF.
        EXPECT_EQ(Texts(), QStringList({"||", "|a|b", "|c\r\nd|"}));
    }
}

// A spreadsheet's multi-line cells, with LF or character 11, and a field
// the grid's copy quoted: their own quotes doubled inside the enclosing
// ones, made single again. A field not quoted as a whole stays as it came.
TEST_F(ExGridClipboardTest, SelectionTextMakesTheDoubledQuotesOfAQuotedFieldSingle)
{
    Put({{"", "", ""}, {"", "", ""}});
    Select(0, 0, 0, 0);
    // The first field is quoted whole, so its doubled quotes become single and its LF becomes CR
    // LF. x"y"z and "a"b are not quoted whole, so they stay as they came.
    G.SetSelectionAsText("\"say \"\"hi\"\"\nbye\"\t\"p\"\"\x0Bq\"\r\n\"one\"\"line\"\tx\"y\"z\t\"a\"b\r\n");
    EXPECT_EQ(Texts(), QStringList({"say \"hi\"\r\nbye|p\"\r\nq|", "one\"line|x\"y\"z|\"a\"b"}));
}

// Python's csv with tabs reads the copied text as a spreadsheet would: the
// cells as the grid holds them, quotes and line breaks inside.
TEST_F(ExGridClipboardTest, PythonsCsvReadsTheCopiedCellsAsTheyAre)
{
    if (!pythoncsv::Available())
        GTEST_SKIP() << "python3 is not installed";
    // Line breaks as the editor stores them: the reader sees each as one.
    Put({{"He said \"hi\"\r\nbye", "5\" pipe\r\nx", "a\"b"},
         {"\"quoted\"\r\n\"", "plain", "two\nlines"},
         {"tab\there", "\"q\"\tx", "end"},
         {"\"Main\" 3/4\" pipe", "\"Pump", "\"A"}});
    // Three columns by four rows: the whole table.
    Select(0, 0, 2, 3);
    G.CopySelectionToClipboard();
    const QList<QStringList> Cells = {{"He said \"hi\"\nbye", "5\" pipe\nx", "a\"b"},
                                      {"\"quoted\"\n\"", "plain", "two\nlines"},
                                      {"tab\there", "\"q\"\tx", "end"},
                                      {"\"Main\" 3/4\" pipe", "\"Pump", "\"A"}};
    // Read with UTF-8 and a tab delimiter. The expected lists hold each of the cells' CR LF breaks
    // as a single LF.
    EXPECT_EQ(pythoncsv::Read(WriteFile("copied.txt", ClipText()), "utf-8", u'\t'), Cells);
}

TEST_F(ExGridClipboardTest, TextFieldsGoThroughThePasteEvents)
{
    Put({{"", ""}});
    std::vector<String> After;
    // Only column 0 is allowed, and its value is uppercased. The "b" for column 1 is refused, so
    // that cell stays empty.
    G.OnClipboardBeforePasteCell = [](TObject*, Integer ACol, Integer, String& Value, bool& Allow) {
        Allow = ACol == 0;
        Value = Value.toUpper();
    };
    // Called only for written cells, so only "A" is recorded.
    G.OnClipboardAfterPasteCell = [&](TObject*, Integer, Integer, const String& Value) { After.push_back(Value); };
    std::vector<String> Wide;
    // The text made by WideToCellText goes through the wide-cell event, which sees the character
    // itself, and that character is what the cell gets.
    G.OnClipboardBeforePasteWideCell = [&](TObject*, Integer, Integer, String& Value, bool&) { Wide.push_back(Value); };
    SetClipText("a\tb");
    Select(0, 0, 0, 0);
    G.PasteSelectionFromClipboard();
    EXPECT_EQ(Texts(), QStringList({"A|"}));
    EXPECT_EQ(After, std::vector<String>({"A"}));
    Clipboard()->SetAsText(WideToCellText(QStringLiteral("\u20AC")));
    Select(1, 0, 1, 0);
    G.PasteSelectionFromClipboard();
    EXPECT_EQ(Wide, std::vector<String>({QStringLiteral("\u20AC")}));
    EXPECT_EQ(G.Cells(1, 0), QStringLiteral("\u20AC"));
}

// ---------------------------------------------------------------- cut and undo

TEST_F(ExGridClipboardTest, CutEmptiesExactlyTheCopiedEditableCells)
{
    Put({{"a", "b", "c"}, {"d", "e", "f"}});
    G.SetReadOnly(1, 0, true);
    Select(0, 0, 1, 0);
    G.CutSelectionToClipboard();
    EXPECT_EQ(ClipText(), "a\tb");
    // Read-only (1, 0) is copied but not emptied. Only "a" is cleared.
    EXPECT_EQ(Texts(), QStringList({"|b|c", "d|e|f"}));

    // CutToClipboard takes the whole grid, not the selection. Its text shows "a" already empty,
    // and afterwards only read-only "b" remains.
    G.CutToClipboard();
    EXPECT_EQ(ClipText(), "\tb\tc\r\nd\te\tf\r\n");
    EXPECT_EQ(Texts(), QStringList({"|b|", "||"}));
}

TEST_F(ExGridClipboardTest, UndoTakesAPasteBackInOneStep)
{
    Put({{"a", "b"}, {"c", "d"}});
    TExGridUndoRedo Undo(nullptr);
    G.SetUndoRedo(&Undo);
    G.Navigation()->SetAllowSmartClipboard(true);
    SetClipText("1\r\n2\r\n");
    Select(0, 0, 1, 1);
    // A two-line column pasted over a 2 × 2 selection, with smart paste on.
    G.PasteSelectionFromClipboard();
    EXPECT_NE(Texts(), QStringList({"a|b", "c|d"}));
    // A single Undo call restores every cell the paste changed.
    Undo.Undo();
    EXPECT_EQ(Texts(), QStringList({"a|b", "c|d"}));
    // Detached before the local Undo goes away, since the fixture's grid outlives it.
    G.SetUndoRedo(nullptr);
}

// ---------------------------------------------------------------- smart paste

TEST_F(ExGridClipboardTest, SmartPasteFillsAndContinuesSeries)
{
    G.Navigation()->SetAllowSmartClipboard(true);
    const auto PasteInto = [this](Integer Rows, const String& Clip) {
        EmptyColumn(Rows);
        Clipboard()->SetAsText(Clip);
        G.PasteSelectionFromClipboard();
        return ColumnText(0);
    };
    EXPECT_EQ(PasteInto(5, "1"), "1 1 1 1 1");
    // Two values set the step: 1 and 3 continue by 2 to 11 over six cells.
    EXPECT_EQ(PasteInto(6, "1\r\n3\r\n"), "1 3 5 7 9 11");
    const String Dec(GetDecimalSeparator());
    G.SetFloatFormat("%.2f");
    // With the "%.2f" format, 1.5 and 2 continue by 0.5. The decimal separator is the locale's,
    // both in the input and in the expected text.
    EXPECT_EQ(PasteInto(4, "1" + Dec + "5\r\n2\r\n"),
              QStringList({"1.50", "2.00", "2.50", "3.00"}).join(u' ').replace(u'.', GetDecimalSeparator()));
    // Text values cannot form a series, so they repeat in turn.
    EXPECT_EQ(PasteInto(5, "x\r\ny\r\n"), "x y x y x");

    const String Jan = DateToStr(EncodeDate(2024, 1, 15));
    const String Feb = DateToStr(EncodeDate(2024, 2, 15));
    // Two dates a month apart continue by one month.
    EXPECT_EQ(PasteInto(3, Jan + "\r\n" + Feb + "\r\n"),
              QStringList({Jan, Feb, DateToStr(EncodeDate(2024, 3, 15))}).join(u' '));
    // Two months after 31 July is a day that does not exist: the series
    // ends there, keeping what it wrote.
    const QStringList Days{DateToStr(EncodeDate(2024, 3, 31)), DateToStr(EncodeDate(2024, 5, 31)),
                           DateToStr(EncodeDate(2024, 7, 31))};
    // The step is two months, so after 31 July would come a 31 September, which does not exist.
    // The fourth cell stays empty, which is why the expected text ends in a space.
    EXPECT_EQ(PasteInto(4, Days[0] + "\r\n" + Days[1] + "\r\n").toStdString(), (Days.join(u' ') + " ").toStdString());
}

TEST_F(ExGridClipboardTest, SmartPasteFillsRowsAndRepeatsARowOverTheSelection)
{
    G.Navigation()->SetAllowSmartClipboard(true);
    Put({{"", "", ""}, {"", "", ""}});
    G.SetReadOnly(1, 1, true);
    SetClipText("k");
    Select(0, 0, 2, 1);
    G.PasteSelectionFromClipboard();
    // One value fills the whole selection except read-only (1, 1).
    EXPECT_EQ(Texts(), QStringList({"k|k|k", "k||k"}));

    Put({{"", "", ""}, {"", "", ""}});
    G.SetReadOnly(1, 1, false);
    SetClipText("p\tq");
    Select(0, 0, 2, 1);
    G.PasteSelectionFromClipboard();
    // A one-row block repeats on each selected row. It is two cells wide, so the third column
    // stays empty, and the selection is left as it was.
    EXPECT_EQ(Texts(), QStringList({"p|q|", "p|q|"}));
    EXPECT_EQ(G.Selection(), (TGridRect{0, 0, 2, 1}));
}

TEST_F(ExGridClipboardTest, WithoutSmartPasteOnlyTheBlockIsWritten)
{
    EmptyColumn(3);
    SetClipText("1");
    G.PasteSelectionFromClipboard();
    // Without smart paste the single value lands only in the top cell, leaving the other two
    // empty.
    EXPECT_EQ(ColumnText(0), "1  ");
}

TEST_F(ExGridClipboardTest, HTMLCopyPutsTheTableAsHTMLAndAsText)
{
    Put({{"\xC3\xA9"}});
    G.CopyToClipBoardAsHTML();
    const QMimeData* Mime = QGuiApplication::clipboard()->mimeData();
    const QByteArray Html = Mime->data("text/html");
    // The HTML starts with a style block, and the cell's bytes appear unchanged as a td's text.
    EXPECT_TRUE(Html.startsWith("<style>"));
    EXPECT_TRUE(Html.contains(">\xC3\xA9</td>"));
    // The plain text on the clipboard is the same HTML, not tab-separated cells.
    EXPECT_EQ(Mime->text(), String::fromUtf8(Html));
}
