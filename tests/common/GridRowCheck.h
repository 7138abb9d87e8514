#pragma once
// A consistency check of a string grid's rows, run after every step of the
// row, hide, node, group, sort, filter and paste tests and after every call
// of the row-operation fuzz target, as a model tester re-checks a model
// after each change; and a plain model of the rows' values, compared with
// the grid after every call that keeps them.
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

class TExStringGrid;

namespace gridrowcheck {

// What does not hold, one line each; empty when the rows are consistent:
// - the counts: all rows are the shown rows and the hidden ones, and a row
//   standing for none is the only one shown;
// - the maps: the real rows of the shown rows ascend, none of them is
//   hidden, and each maps back to its own display row;
// - the hidden rows: each stands for its own real row, not below 0, so
//   that it can come back, and holds no cell beyond the real columns;
// - the cell objects: each is held by one cell only, shown or hidden (a
//   second holder would free it twice);
// - the nodes: a node's span is not negative (0: up to the next node; the
//   readers of a span cut it to the rows there are).
QStringList Faults(TExStringGrid& Grid);

// Every cell of the grid's real columns and shown rows, fixed ones too,
// holds "<row>.<column>", so that a row's cells tell where they came from.
void TagCells(TExStringGrid& Grid);

// Every shown row, fixed ones too, keyed: column 0 holds "r<row>", the
// columns between values that repeat down the rows ("k<row mod 3>",
// "l<row mod 2>", "m<row mod 4>" ...), the last column "<row>.<column>t",
// so that a row stays its own when column 0 is grouped. Each text names
// its column, the first and the last its row too (TRowContract); no
// number the grid writes (a sum, a count) reads as a name.
void KeyCells(TExStringGrid& Grid);
// The text KeyCells writes into column Col of row Row of Cols columns.
QString KeyText(int Row, int Col, int Cols);

// A text's name, as KeyCells writes it into a grid of Cols columns: the row
// it names (-1: none) and its column ("r" the first column's, "t<column>"
// the last column's, the letter of a column between); none for any other
// text.
struct TCellName {
    int Row = -1;
    QString Column;
};
std::optional<TCellName> NameOf(const QString& Text, int Cols);

// A cell by real column and display row.
struct TCellAt {
    int Col;
    int Row;
    bool operator<(const TCellAt& O) const { return Col != O.Col ? Col < O.Col : Row < O.Row; }
};

// The contract every call keeps, whatever it does, checked after each call
// as a model tester checks a model's contract after each change; the cells
// named by KeyCells, shown and hidden rows alike:
// - every row's cells together: a row whose first and last names (key and
//   tag) both name a row names one;
// - in their columns: among those rows, the names of one real column are
//   of one column;
// - a shown footer's row of the fixed-last-row style is the last row, and
//   a call that does not write into it leaves its texts and calculation
//   kinds as they were, its columns moved as the call moves columns.
// A cell a call writes by its kind (a swap of two cells, an undo) is
// passed over; the caller then takes its name out (a text that names
// nothing), as the call may put any row's text there.
class TRowContract {
public:
    TRowContract(TExStringGrid& Grid, int Cols);
    // Before a call: the footer's row as it is.
    void Before();
    // After the call, what does not hold. Columns: for each real column
    // now, the real column it was before (-1: a new one, any text); empty:
    // the columns as they were. WritesFooter: the call may write into the
    // footer's row. Written: the cells the call may fill with any text.
    QStringList After(bool WritesFooter, const std::vector<int>& Columns = {},
                      const std::vector<TCellAt>& Written = {}) const;

private:
    using TFooterCells = std::vector<std::pair<QString, int>>;
    std::optional<TFooterCells> FooterCells() const;

    TExStringGrid& FGrid;
    int FCols;
    std::optional<TFooterCells> FFooter;
};

// The row each shown row came from by its tags (the text of real column
// Col up to the "."), top to bottom; "-" for a row without a tag there.
QStringList ShownOrigins(TExStringGrid& Grid, int Col);

// What a call does to the rows' values.
enum class TCall {
    InPlace,     // every row keeps its values and its place among the rows
                 // (hiding, showing, contracting, expanding, filtering, nodes)
    Sorted,      // the shown rows change places among theirs, hidden rows
                 // keep theirs
    Grouped,     // Group: the column goes, every row keeps the rest, header
                 // and summary rows come; a shown row goes under the header
                 // of its own value
    UnGrouped,   // UnGroup: header and summary rows go, every row gets back
                 // its own value of the column, in the places they have
    GroupValues, // values written into node and summary rows only
    Changing,    // may change values: the model takes the rows as they are
};

// One row of the grid by real row, shown or hidden: its real row, its texts
// over the real columns, and whether column 0 holds a node or a summary
// mark.
struct TRowImage {
    int Real = -1;
    QStringList Cells;
    // The calculating footer's row: the cells read as empty for the
    // calculation they show.
    QList<bool> Calculated;
    bool Hidden = false;
    bool Node = false;
    bool Summary = false;
};

// One cell written: its real column and real row, and the text it holds.
struct TCellWrite {
    int Col;
    int RealRow;
    QString Text;
};

// A header or summary row that became the footer's row (the fixed-last-row
// style) stays that row when the grouping goes, a row of no data row: its
// texts (a header's caption, the footer's text of the grouped column given
// back) may name any row, and the contract passes over them. Taken before
// a call that may take a grouping by Group away (Grouped: one is in
// force), asked after it.
class TFooterGroupRow {
public:
    TFooterGroupRow(TExStringGrid& Grid, bool Grouped);
    // Its cells by real column and display row once the grouping went;
    // none else.
    std::vector<TCellAt> After() const;

private:
    TExStringGrid& FGrid;
    bool FGroupRow = false;
};

// The names in those cells taken out (the text with "~" before it, which
// names nothing), so that the contract holds them to no row or column from
// now on; the cells written, for the model.
std::vector<TCellWrite> Unname(TExStringGrid& Grid, const std::vector<TCellAt>& Cells, int Cols);

// What a structural call does to the rows, by display rows as the call
// takes its arguments, refusals included (a call out of range changes
// nothing): to the shown rows, to the real rows of the hidden ones and to
// the rows the store keeps beyond a lowered count, which a higher count
// brings back. The row standing for none is no row. Each is stated by the
// rows it names: rows cut out of the list of rows, rows put in before a
// row of it, two exchanged; a shown footer's row of the fixed-last-row
// style is the last row, which no call but a write into it changes.
class TRowEffect {
public:
    // InsertRows: Count empty rows before the shown row at At (the first
    // for an At before the rows; past the data rows, after them, before a
    // shown footer's row; they take the place of the row standing for
    // none), after the data rows while the grid holds its fixed rows (rows
    // taken out left no data row). With UpdateCellControls the hidden rows
    // from their place on move down with the rows; without it they keep
    // their real rows.
    static TRowEffect Inserted(int At, int Count, bool UpdateCellControls = false);
    // AddRow: one empty row after the data rows, before a shown footer's
    // row.
    static TRowEffect Added();
    // RemoveRows, RemoveRowsEx: Count shown rows from At on gone (cut to the
    // rows before a shown footer's row of the fixed-last-row style, which
    // stays), the others in order, each hidden row up by the rows gone
    // before it. A grid left without rows holds one: the first row the
    // store kept beyond the count, or an empty one.
    static TRowEffect Removed(int At, int Count);
    // MoveRow: shown row From at To, the rows between one place on (none
    // moves from or to a shown fixed-last-row footer's row); the hidden rows
    // keep their real rows.
    static TRowEffect Moved(int From, int To);
    // MoveRows: Count shown rows from From cut out and put before the row
    // that stood at To (a target past the data rows: after them, above a
    // shown footer's row), as the block removed and inserted there; a
    // target inside the block or right after it, or a block holding a
    // shown footer's row, moves nothing.
    static TRowEffect MovedBlock(int From, int To, int Count);
    // SwapRows: the two shown rows exchanged (nothing where one is a shown
    // fixed-last-row footer's row); the hidden rows keep their real rows.
    static TRowEffect Swapped(int Row1, int Row2);
    // ClearRows: every cell of Count shown rows from At on empty.
    static TRowEffect Cleared(int At, int Count);
    // SetRowCount: the rows past a lower count go to the store, before the
    // rows it kept already; a higher count brings kept rows back first,
    // then empty ones. The hidden rows keep their real rows; but a shown
    // footer's row leaves the rows and comes back as the last one, the last
    // real row too: the rows hidden after rows past a lower count move up
    // by them, those after the last data row down by the rows coming.
    static TRowEffect Counted(int Count);
    // The cells written hold their texts; every other cell is as it was.
    static TRowEffect Written(std::vector<TCellWrite> Cells);

private:
    friend class TRowModel;
    enum class TKind { Inserted, Added, Removed, Moved, MovedBlock, Swapped, Cleared, Counted, Written };
    TRowEffect(TKind Kind, int A, int B = 0, int C = 0, bool Flag = true)
        : FKind(Kind), FA(A), FB(B), FC(C), FFlag(Flag)
    {
    }

    TKind FKind;
    int FA;
    int FB;
    int FC;
    bool FFlag;
    std::vector<TCellWrite> FCells;
};

// What a call does to the rows: its kind, or the effect it names.
using TExpected = std::variant<TCall, TRowEffect>;

// The grid's rows by real row, the one standing for none left out, a shown
// floating footer's row last (rows hidden after it come back before it);
// the calculating footer's cells of a calculation kind read as empty.
std::vector<TRowImage> RowImages(TExStringGrid& Grid);

// A plain model of the rows: the texts of every row by real row, the rows
// the store keeps beyond a lowered count (taken to be none at the start,
// known only across structural calls and writes),
// and while the grid is grouped, which rows are header or summary rows and
// the value of the grouped column each other row must get back. After a
// call that keeps values, or one whose effect it names, it says what
// differs; after any call it follows the grid. Rows are told apart by their
// texts: a key column written at the start makes each one its own.
class TRowModel {
public:
    explicit TRowModel(TExStringGrid& Grid);

    // What differs after a call of that kind, one line each (empty when
    // nothing does); then the model takes the grid's rows.
    QStringList After(TCall Call);
    // What differs from the effect of a structural call.
    QStringList After(const TRowEffect& Effect);
    QStringList After(const TExpected& Expected);
    // Grouped by Group, as the model follows it.
    bool Grouped() const { return FGrouped; }

private:
    struct TModelRow {
        TRowImage Image;
        // While grouped: the row keeps a value of the grouped column (a row
        // grouped), and that value (none: unknown). A node or summary row
        // that keeps none is a header or summary row of the groups.
        bool Holds = false;
        std::optional<QString> Held;
        bool GroupRow() const { return !Holds && (Image.Node || Image.Summary); }
    };

    QStringList InPlace(const std::vector<TRowImage>& Now, bool NodesToo) const;
    QStringList Sorted(const std::vector<TRowImage>& Now) const;
    QStringList Grouped(const std::vector<TRowImage>& Now, std::vector<TModelRow>& Next);
    std::vector<std::optional<std::size_t>> GroupedFrom(const std::vector<TRowImage>& Now, int Col) const;
    QStringList UnderTheirHeaders(const std::vector<TModelRow>& Rows) const;
    QStringList UnGrouped(const std::vector<TRowImage>& Now) const;
    std::vector<TModelRow> Carried(const std::vector<TRowImage>& Now, bool InPlace) const;

    // The rows as a structural call sees them (GridRowCheck.cpp).
    struct TRowsState;
    TRowsState State() const;
    // The rows as the grid has them now, and the grid's shape.
    void Take(std::vector<TModelRow> Next);

    TExStringGrid& FGrid;
    std::vector<TModelRow> FRows;
    // The rows the store keeps beyond the count, first to come back first
    // (none: not known), and whether the rows after them are known to be
    // empty.
    std::vector<std::optional<QStringList>> FKept;
    bool FKeptKnown = true;
    // The grid when the rows were taken: its row count (the row standing
    // for none, a footer row included), whether one row stands for none,
    // its real columns, and a shown footer row and whether it is fixed as
    // the last row.
    int FRowCount = 0;
    bool FNone = false;
    int FCols = 0;
    bool FFooter = false;
    bool FFooterLast = false;
    // Whether the grid held its fixed rows.
    bool FHeldFixed = false;
    bool FGrouped = false;
    // While grouped: the grouped column's place among the columns, and
    // whether the group rows and values are known (a call that changes
    // values while grouped leaves them unknown until UnGroup).
    int FGroupCol = -1;
    bool FKnown = true;
};

} // namespace gridrowcheck
