// Database tables and query results into the grid.
#include "grid/data/ExGrid_Office.h"

#include "platform/TableSource.h"

// A table larger than the grid can take is refused before the grid
// changes when its record count tells, else at the row that makes it so.
void TGridOffice::LoadTable(const String& FileName, const String& TableOrSQL, bool IsQuery)
{
    // Errors of the table source become the grid's own error, with the source's message kept as it
    // is.
    try {
        const std::unique_ptr<platform::ITableSource> Source = platform::TableSourceOpener()(FileName, TableOrSQL, IsQuery);
        const QStringList Fields = Source->FieldNames();
        platform::TTableBudget Budget(FileName, TableOrSQL, IsQuery, Fields.size());
        // The record count is checked before StoreTable, the first step that changes the grid.
        Budget.CheckRecordCount(Source->RecordCount());
        StoreTable(*Source, Fields, Budget);
    } catch (const ETableSourceError& E) {
        throw EExGridError(E.Message());
    }
}

void TGridOffice::StoreTable(platform::ITableSource& Source, const QStringList& Fields, platform::TTableBudget& Budget)
{
    // Field names go into the last fixed row, starting at column FixedCols; with no fixed rows
    // they are not written. Records fill the rows below the fixed ones.
    const Integer FixedCols = G.FixedCols();
    const Integer FixedRows = G.FixedRows();
    G.SetColCount(FixedCols + Integer(Fields.size()));
    for (qsizetype I = 0; FixedRows > 0 && I < Fields.size(); ++I)
        G.SetCells(FixedCols + Integer(I), FixedRows - 1, Fields[I]);
    // A known count sizes the grid once: with FixedRows 1 and 10 records the grid gets 11 rows. A
    // count of 0 or less leaves the row count as it is, and rows are then added one at a time
    // below.
    if (Source.RecordCount() > 0)
        G.SetRowCount(FixedRows + Integer(Source.RecordCount()));
    std::vector<platform::TFieldValue> Values;
    for (Integer Row = FixedRows; Source.Next(Values); ++Row) {
        // Each record passes the budget before it goes into the grid, so a refusal leaves the rows
        // stored so far.
        Budget.Take(Values);
        if (Row >= G.RowCount())
            G.SetRowCount(Row + 1);
        // Values beyond the field count are dropped, and a short record leaves its remaining cells
        // as they were.
        for (size_t I = 0; I < Values.size() && I < size_t(Fields.size()); ++I)
            G.PutLoadCell(FixedCols + Integer(I), Row, Values[I].Empty ? String() : Values[I].Text);
    }
}

void TExStringGrid::LoadFromMDBTable(const String& Filename, const String& Table)
{
    TGridHourGlass HourGlass;
    TGridOffice(*this).LoadTable(Filename, Table, false);
}

void TExStringGrid::LoadFromMDBSQL(const String& Filename, const String& SQL)
{
    TGridHourGlass HourGlass;
    TGridOffice(*this).LoadTable(Filename, SQL, true);
}
