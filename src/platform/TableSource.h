#pragma once
// Database tables and query results read row by row: Access files through
// mdbtools. The grid loads through this interface; tests put their own
// source in place with SetTableSourceOpener.
#include "rtl/SysUtils.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

RTL_DECLARE_EXCEPTION(ETableSourceError, Exception)

namespace platform {

struct TFieldValue {
    String Text;
    bool Empty = true; // empty or null
};

class ITableSource {
public:
    virtual ~ITableSource() = default;
    virtual QStringList FieldNames() const = 0;
    // -1 when unknown (query results).
    virtual qint64 RecordCount() const = 0;
    // The next row's values; false at the end.
    virtual bool Next(std::vector<TFieldValue>& Values) = 0;
};

// Raise ETableSourceError naming the file or the table. A database is read
// a page at a time: a file of any size is opened, what the grid takes from
// it is bounded by TTableBudget.
std::unique_ptr<ITableSource> OpenAccessTable(const String& FileName, const String& Table);
std::unique_ptr<ITableSource> OpenAccessQuery(const String& FileName, const String& SQL);
// The user tables of an Access file in catalog order, system tables left out.
QStringList AccessTableNames(const String& FileName);

// The most a table or query result brings into the grid: as many cells
// (rows times fields) as a workbook's used range may hold, as many
// characters of values as the largest text file the grid reads.
inline constexpr qint64 TableMaxCells = 10000000;
inline constexpr qint64 TableMaxCharacters = MaxFileReadSize;

// Counts what a load takes from a source; raises ETableSourceError naming
// the file and the table or query once that is more than the grid can take.
class TTableBudget {
public:
    TTableBudget(const String& FileName, const String& TableOrSQL, bool IsQuery, qsizetype Fields);
    // A record count the source knows, before any row is read.
    void CheckRecordCount(qint64 Count) const;
    void Take(const std::vector<TFieldValue>& Values);

private:
    [[noreturn]] void FailLarger(const String& What) const;

    String FFileName;
    String FSource;
    qint64 FCellsARow;
    qint64 FCells = 0;
    qint64 FCharacters = 0;
};

// How the grid opens a source: a table by name, or SQL when IsQuery.
using TTableSourceOpener =
    std::function<std::unique_ptr<ITableSource>(const String& FileName, const String& TableOrSQL, bool IsQuery)>;
TTableSourceOpener TableSourceOpener();
// An empty opener brings back the Access one.
void SetTableSourceOpener(TTableSourceOpener Opener);

} // namespace platform
