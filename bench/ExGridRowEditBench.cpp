// The string grid's row edits that touch few rows of a large grid, against
// a QStandardItemModel doing the same, at 10,000 and 100,000 rows of 10
// columns, and 1,000,000 in a large run (argument: the rows):
// - removing the selected rows: the lower half as one selected block (the
//   model removes the same block with one removeRows), and every other row
//   of the upper half under disjunct row selection (not in a large run;
//   the model, at 10,000 rows only, removes the same rows one by one from the bottom up, as a
//   Qt program would);
// - appending rows one at a time with their texts (AddRow, appendRow);
// - inserting 1,000 single rows in the middle (InsertRows(Row, 1),
//   insertRow);
// - inserting 2,000 and 20,000 single rows at one place of a 1,000-row
//   grid, each before the rows inserted there before: in the middle, below
//   the data or at the top (arguments: the rows inserted, then 0, 1 or 2);
// - pasting 1,000 lines in insert mode in the middle (InsertTextBlock; the
//   model inserts a row a line and sets its items);
// - pasting 1,000 and 10,000 lines in insert mode in the middle of 100,000
//   rows (the model inserts the lines' rows at once and sets their items);
// - pasting one line of 2,000 and 20,000 fields into a row of a 1,000-row
//   grid, the columns growing with it (the model sets its column count to
//   the fields and sets their items), as a text with LF line ends comes:
//   its lines split at CR only.
// The grid of each size is filled once; what a run adds or removes is put
// back untimed, and each run checks the rows it left.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using bench::GridCols;
using bench::ModelRow;

constexpr Integer EditRows = 1000;

using TGrid = bench::TTextGrid<TExStringGrid>;

struct TEditGrid : TGrid {
    explicit TEditGrid(Integer Rows) : TGrid(Rows, 0) { Fill(0, Rows); }
};

struct TEditModel {
    explicit TEditModel(Integer Rows) : Model(0, GridCols)
    {
        bench::GridTexts(Rows);
        Fill(0, Rows);
    }

    void Fill(Integer From, Integer To)
    {
        for (Integer R = From; R < To; ++R)
            Model.insertRow(int(R), ModelRow(R));
    }

    QStandardItemModel Model;
};

// The grid has its Rows rows again, with their texts (every 997th row looked at).
bool GridRowsIntact(TExStringGrid& G, Integer Rows)
{
    if (G.RowCount() != Rows)
        return false;
    for (Integer R = 0; R < Rows; R += 997)
        if (G.Cells(GridCols - 1, R) != bench::GridText(GridCols - 1, R))
            return false;
    return true;
}

bool ModelRowsIntact(QStandardItemModel& M, Integer Rows)
{
    if (M.rowCount() != Rows)
        return false;
    for (Integer R = 0; R < Rows; R += 997)
        if (M.item(int(R), GridCols - 1)->text() != bench::GridText(GridCols - 1, R))
            return false;
    return true;
}

void BM_ExGridRemoveSelectedBlock(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    TEditGrid& E = bench::OnceOfSize<TEditGrid>(Rows);
    TExStringGrid& G = *E.Grid;
    G.MouseActions()->SetDisjunctRowSelect(false);
    for (auto _ : State) {
        G.SetSelection(TGridRect{0, Rows / 2, 0, Rows - 1});
        G.RemoveSelectedRows();
        State.PauseTiming();
        const bool Removed = G.RowCount() == Rows / 2;
        E.Fill(Rows / 2, Rows);
        State.ResumeTiming();
        if (!Removed)
            State.SkipWithError("rows not removed");
    }
    if (!GridRowsIntact(G, Rows))
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ExGridRemoveSelectedBlock)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ModelRemoveBlock(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    TEditModel& E = bench::OnceOfSize<TEditModel>(Rows);
    for (auto _ : State) {
        E.Model.removeRows(int(Rows / 2), int(Rows - Rows / 2));
        State.PauseTiming();
        E.Fill(Rows / 2, Rows);
        State.ResumeTiming();
    }
    if (!ModelRowsIntact(E.Model, Rows))
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ModelRemoveBlock)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

// Every other row of the grid's upper half: the other half keeps its place.
void BM_ExGridRemoveDisjunctRows(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    const Integer Half = Rows / 2;
    TEditGrid& E = bench::OnceOfSize<TEditGrid>(Rows);
    TExStringGrid& G = *E.Grid;
    G.MouseActions()->SetDisjunctRowSelect(true);
    for (auto _ : State) {
        State.PauseTiming();
        G.ClearRowSelect();
        for (Integer R = 0; R < Half; R += 2)
            G.SetRowSelect(R, true);
        State.ResumeTiming();
        G.RemoveSelectedRows();
        State.PauseTiming();
        const bool Removed = G.RowCount() == Rows - Half / 2 && G.Cells(0, 0) == bench::GridText(0, 1);
        G.RemoveRows(0, Half / 2);
        G.InsertRows(0, Half, true);
        E.Fill(0, Half);
        State.ResumeTiming();
        if (!Removed)
            State.SkipWithError("rows not removed");
    }
    G.MouseActions()->SetDisjunctRowSelect(false);
    if (!GridRowsIntact(G, Rows))
        State.SkipWithError("rows not in step");
}
// Not at LargeRows: selecting rows one by one (SetRowSelect, untimed)
// grows with the square of the rows selected, as each selection searches
// the list of the rows selected before it; a quarter of a million rows
// take minutes for every iteration.
BENCHMARK(BM_ExGridRemoveDisjunctRows)->Arg(10000)->Arg(bench::GridRows)->Unit(benchmark::kMillisecond);

void BM_ModelRemoveDisjunctRows(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    const Integer Half = Rows / 2;
    TEditModel& E = bench::OnceOfSize<TEditModel>(Rows);
    for (auto _ : State) {
        for (Integer R = Half - 2; R >= 0; R -= 2)
            E.Model.removeRows(int(R), 1);
        State.PauseTiming();
        const bool Removed = E.Model.item(0, 0)->text() == bench::GridText(0, 1);
        E.Model.removeRows(0, int(Half / 2));
        for (Integer R = 0; R < Half; ++R)
            E.Model.insertRow(int(R), ModelRow(R));
        State.ResumeTiming();
        if (!Removed)
            State.SkipWithError("rows not removed");
    }
    if (!ModelRowsIntact(E.Model, Rows))
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ModelRemoveDisjunctRows)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ExGridAddRowEach(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    bench::GridTexts(Rows);
    for (auto _ : State) {
        State.PauseTiming();
        auto B = std::make_unique<TGrid>(1, 0);
        TExStringGrid* G = B->Grid;
        State.ResumeTiming();
        for (Integer R = 1; R < Rows; ++R) {
            G->AddRow();
            for (Integer C = 0; C < GridCols; ++C)
                G->SetCells(C, R, bench::GridText(C, R));
        }
        State.PauseTiming();
        if (G->RowCount() != Rows || G->Cells(0, Rows - 1) != bench::GridText(0, Rows - 1))
            State.SkipWithError("rows not added");
        B.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ExGridAddRowEach)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ModelAppendRowEach(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    bench::GridTexts(Rows);
    for (auto _ : State) {
        State.PauseTiming();
        auto M = std::make_unique<QStandardItemModel>(0, GridCols);
        State.ResumeTiming();
        for (Integer R = 0; R < Rows; ++R)
            M->appendRow(ModelRow(R));
        State.PauseTiming();
        if (!ModelRowsIntact(*M, Rows))
            State.SkipWithError("rows not added");
        M.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ModelAppendRowEach)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ExGridInsertRowEach(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    TEditGrid& E = bench::OnceOfSize<TEditGrid>(Rows);
    TExStringGrid& G = *E.Grid;
    for (auto _ : State) {
        for (Integer I = 0; I < EditRows; ++I)
            G.InsertRows(Rows / 2, 1);
        State.PauseTiming();
        const bool Inserted = G.RowCount() == Rows + EditRows && G.Cells(0, Rows / 2).isEmpty();
        G.RemoveRows(Rows / 2, EditRows);
        State.ResumeTiming();
        if (!Inserted)
            State.SkipWithError("rows not inserted");
    }
    if (!GridRowsIntact(G, Rows))
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ExGridInsertRowEach)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ModelInsertRowEach(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    TEditModel& E = bench::OnceOfSize<TEditModel>(Rows);
    for (auto _ : State) {
        for (Integer I = 0; I < EditRows; ++I)
            E.Model.insertRow(int(Rows / 2));
        State.PauseTiming();
        const bool Inserted = E.Model.rowCount() == Rows + EditRows;
        E.Model.removeRows(int(Rows / 2), int(EditRows));
        State.ResumeTiming();
        if (!Inserted)
            State.SkipWithError("rows not inserted");
    }
    if (!ModelRowsIntact(E.Model, Rows))
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ModelInsertRowEach)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

constexpr Integer OnePlaceRows = 1000;

Integer OnePlace(const benchmark::State& State)
{
    switch (State.range(1)) {
    case 1:
        return OnePlaceRows;
    case 2:
        return 0;
    default:
        return OnePlaceRows / 2;
    }
}

void BM_ExGridInsertRowAtOnePlace(benchmark::State& State)
{
    const auto Inserts = Integer(State.range(0));
    const Integer At = OnePlace(State);
    TExStringGrid& G = *bench::OnceOfSize<TEditGrid>(OnePlaceRows).Grid;
    for (auto _ : State) {
        for (Integer I = 0; I < Inserts; ++I)
            G.InsertRows(At, 1);
        State.PauseTiming();
        const bool Inserted = G.RowCount() == OnePlaceRows + Inserts && G.Cells(0, At + Inserts - 1).isEmpty() &&
                              (At == OnePlaceRows || G.Cells(0, At + Inserts) == bench::GridText(0, At));
        G.RemoveRows(At, Inserts);
        State.ResumeTiming();
        if (!Inserted)
            State.SkipWithError("rows not inserted");
    }
    if (!GridRowsIntact(G, OnePlaceRows))
        State.SkipWithError("rows not in step");
}

void BM_ModelInsertRowAtOnePlace(benchmark::State& State)
{
    const auto Inserts = Integer(State.range(0));
    const Integer At = OnePlace(State);
    QStandardItemModel& M = bench::OnceOfSize<TEditModel>(OnePlaceRows).Model;
    for (auto _ : State) {
        for (Integer I = 0; I < Inserts; ++I)
            M.insertRow(int(At));
        State.PauseTiming();
        const bool Inserted = M.rowCount() == OnePlaceRows + Inserts;
        M.removeRows(int(At), int(Inserts));
        State.ResumeTiming();
        if (!Inserted)
            State.SkipWithError("rows not inserted");
    }
    if (!ModelRowsIntact(M, OnePlaceRows))
        State.SkipWithError("rows not in step");
}

void OnePlaceCounts(benchmark::internal::Benchmark* Case)
{
    for (const Integer Place : {0, 1, 2})
        for (const Integer Inserts : {2000, 20000})
            Case->Args({Inserts, Place});
}
BENCHMARK(BM_ExGridInsertRowAtOnePlace)->Apply(OnePlaceCounts)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelInsertRowAtOnePlace)->Apply(OnePlaceCounts)->Iterations(3)->Unit(benchmark::kMillisecond);

// Lines of 10 tab-separated fields each, the clipboard's CR LF after each.
const String& PasteLines(Integer Lines)
{
    static std::map<Integer, String> Texts;
    String& T = Texts[Lines];
    if (T.isEmpty()) {
        bench::GridTexts(Lines);
        for (Integer R = 0; R < Lines; ++R)
            for (Integer C = 0; C < GridCols; ++C)
                T += bench::GridText(C, R) + (C + 1 < GridCols ? QStringLiteral("\t") : QStringLiteral("\r\n"));
    }
    return T;
}

// Lines pasted in insert mode into the middle of the grid of Rows rows; the
// rows they made removed again untimed.
void PasteInsert(benchmark::State& State, Integer Rows, Integer Lines)
{
    TEditGrid& E = bench::OnceOfSize<TEditGrid>(Rows);
    TExStringGrid& G = *E.Grid;
    G.SetOptions(G.Options() + goEditing);
    G.Navigation()->SetClipboardPasteAction(paInsert);
    const String& Text = PasteLines(Lines);
    for (auto _ : State) {
        Integer Cols = 0, Pasted = 0;
        G.InsertTextBlock(0, Rows / 2, Text, Cols, Pasted);
        State.PauseTiming();
        const bool Inserted = G.RowCount() == Rows + Lines &&
                              G.Cells(GridCols - 1, Rows / 2 + Lines - 1) == bench::GridText(GridCols - 1, Lines - 1);
        G.RemoveRows(Rows / 2, Lines);
        State.ResumeTiming();
        if (!Inserted)
            State.SkipWithError("lines not inserted");
    }
    G.Navigation()->SetClipboardPasteAction(paReplace);
    if (!GridRowsIntact(G, Rows))
        State.SkipWithError("rows not in step");
}

void BM_ExGridPasteInsertLines(benchmark::State& State) { PasteInsert(State, Integer(State.range(0)), EditRows); }
BENCHMARK(BM_ExGridPasteInsertLines)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ModelInsertLines(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    TEditModel& E = bench::OnceOfSize<TEditModel>(Rows);
    const String& Text = PasteLines(EditRows);
    for (auto _ : State) {
        int Row = int(Rows / 2);
        for (const QStringView Line : QStringView(Text).split(u"\r\n", Qt::SkipEmptyParts)) {
            QList<QStandardItem*> Items;
            for (const QStringView Field : Line.split(u'\t'))
                Items.append(new QStandardItem(Field.toString()));
            E.Model.insertRow(Row++, Items);
        }
        State.PauseTiming();
        const bool Inserted = E.Model.rowCount() == Rows + EditRows;
        E.Model.removeRows(int(Rows / 2), int(EditRows));
        State.ResumeTiming();
        if (!Inserted)
            State.SkipWithError("lines not inserted");
    }
    if (!ModelRowsIntact(E.Model, Rows))
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ModelInsertLines)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ExGridPasteInsertBlock(benchmark::State& State) { PasteInsert(State, bench::GridRows, Integer(State.range(0))); }
BENCHMARK(BM_ExGridPasteInsertBlock)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ModelInsertBlock(benchmark::State& State)
{
    const Integer Rows = bench::GridRows;
    const Integer Lines = Integer(State.range(0));
    TEditModel& E = bench::OnceOfSize<TEditModel>(Rows);
    const String& Text = PasteLines(Lines);
    for (auto _ : State) {
        const QList<QStringView> Split = QStringView(Text).split(u"\r\n", Qt::SkipEmptyParts);
        const int Top = int(Rows / 2);
        E.Model.insertRows(Top, int(Split.size()));
        for (int L = 0; L < Split.size(); ++L) {
            int C = 0;
            for (const QStringView Field : Split[L].split(u'\t'))
                E.Model.setItem(Top + L, C++, new QStandardItem(Field.toString()));
        }
        State.PauseTiming();
        const bool Inserted = E.Model.rowCount() == Rows + Lines &&
                              E.Model.item(Top + int(Lines) - 1, GridCols - 1)->text() == bench::GridText(GridCols - 1, Lines - 1);
        E.Model.removeRows(Top, int(Lines));
        State.ResumeTiming();
        if (!Inserted)
            State.SkipWithError("lines not inserted");
    }
    if (!ModelRowsIntact(E.Model, Rows))
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ModelInsertBlock)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr Integer WideRows = 1000;

// One line of Fields tab-separated fields ("R1C0", "R1C1", ...).
const String& WideLine(Integer Fields)
{
    static std::map<Integer, String> Texts;
    String& T = Texts[Fields];
    if (T.isEmpty()) {
        const std::vector<String>& Cells = bench::GridTexts();
        for (Integer F = 0; F < Fields; ++F)
            T += (F > 0 ? QStringLiteral("\t") : String()) + Cells[std::size_t(F)];
    }
    return T;
}

void BM_ExGridPasteWideLine(benchmark::State& State)
{
    const Integer Fields = Integer(State.range(0));
    TEditGrid& E = bench::OnceOfSize<TEditGrid>(WideRows);
    TExStringGrid& G = *E.Grid;
    G.SetOptions(G.Options() + goEditing);
    const String& Text = WideLine(Fields);
    const Integer Row = WideRows / 2;
    for (auto _ : State) {
        Integer Cols = 0, Pasted = 0;
        G.InsertTextBlock(0, Row, Text, Cols, Pasted);
        State.PauseTiming();
        const bool Written = G.ColCount() == Fields && G.Cells(Fields - 1, Row) == bench::GridTexts()[std::size_t(Fields - 1)];
        // The row made anew, without the room the line grew it by.
        G.SetColCount(GridCols);
        G.RemoveRows(Row, 1);
        G.InsertRows(Row, 1);
        E.Fill(Row, Row + 1);
        State.ResumeTiming();
        if (!Written)
            State.SkipWithError("line not written");
    }
    if (!GridRowsIntact(G, WideRows))
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ExGridPasteWideLine)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ModelPasteWideLine(benchmark::State& State)
{
    const Integer Fields = Integer(State.range(0));
    TEditModel& E = bench::OnceOfSize<TEditModel>(WideRows);
    const String& Text = WideLine(Fields);
    const int Row = int(WideRows / 2);
    for (auto _ : State) {
        const QList<QStringView> Split = QStringView(Text).split(u'\t');
        if (Split.size() > E.Model.columnCount())
            E.Model.setColumnCount(int(Split.size()));
        for (int C = 0; C < Split.size(); ++C)
            E.Model.setItem(Row, C, new QStandardItem(Split[C].toString()));
        State.PauseTiming();
        const bool Written = E.Model.columnCount() == Fields &&
                             E.Model.item(Row, int(Fields) - 1)->text() == bench::GridTexts()[std::size_t(Fields - 1)];
        E.Model.setColumnCount(GridCols);
        E.Model.removeRow(Row);
        E.Model.insertRow(Row, ModelRow(Row));
        State.ResumeTiming();
        if (!Written)
            State.SkipWithError("line not written");
    }
    if (!ModelRowsIntact(E.Model, WideRows))
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ModelPasteWideLine)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
