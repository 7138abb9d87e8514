#pragma once
// A consistency check of a string grid's rows, run after every step of the
// row, hide, node, group, sort, filter and paste tests and after every call
// of the row-operation fuzz target, as a model tester re-checks a model
// after each change; and a plain model of the rows' values, compared with
// the grid after every call that keeps them.
#include <QStringList>

#include <optional>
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
// "l<row mod 2>", "m<row mod 4>" ...), the last column "<row>.<column>",
// so that a row stays its own when column 0 is grouped.
void KeyCells(TExStringGrid& Grid);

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

// One row of the grid by real row, shown or hidden: its texts over the real
// columns, and whether column 0 holds a node or a summary mark.
struct TRowImage {
    QStringList Cells;
    bool Hidden = false;
    bool Node = false;
    bool Summary = false;
};

// The grid's rows by real row, the one standing for none left out.
std::vector<TRowImage> RowImages(TExStringGrid& Grid);

// A plain model of the rows: the texts of every row by real row, and while
// the grid is grouped, which rows are header or summary rows and the value
// of the grouped column each other row must get back. After a call that
// keeps values it says what differs; after any call it follows the grid.
// Rows are told apart by their texts: a key column written at the start
// makes each one its own.
class TRowModel {
public:
    explicit TRowModel(TExStringGrid& Grid);

    // What differs after a call of that kind, one line each (empty when
    // nothing does); then the model takes the grid's rows.
    QStringList After(TCall Call);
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

    TExStringGrid& FGrid;
    std::vector<TModelRow> FRows;
    bool FGrouped = false;
    // While grouped: the grouped column's place among the columns, and
    // whether the group rows and values are known (a call that changes
    // values while grouped leaves them unknown until UnGroup).
    int FGroupCol = -1;
    bool FKnown = true;
};

} // namespace gridrowcheck
