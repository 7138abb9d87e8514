/*
 * Opens Access files through mdbtools, which is loaded on first use, and serves either a named
 * table or an SQL query result as ITableSource rows. TAccessFile opens the file and reads its
 * catalog. TAccessTable binds one buffer per column and copies those buffers out on each fetched
 * row. TAccessQuery runs SQL through the library's SQL layer and refuses a query with a condition
 * the library cannot evaluate. TTableBudget counts the cells and characters a load takes and
 * raises ETableSourceError once the grid's bounds are passed; TableSourceOpener returns either the
 * opener set with SetTableSourceOpener or the Access one.
 */
#include "platform/TableSource.h"

#include "rtl/Classes.h"
#include "rtl/LazyLibrary.h"

#include <QFile>

#include <mdbsql.h>

namespace platform {

namespace {

// mdbtools is opened at the first Access file; these stand for its functions
// in this file.
constexpr TSymbolName Libmdb("libmdb.so.3");
constexpr TSymbolName Libmdbsql("libmdbsql.so.3");
constexpr auto mdb_bind_column = LazyFunction<Libmdb, "mdb_bind_column", decltype(&::mdb_bind_column)>;
constexpr auto mdb_close = LazyFunction<Libmdb, "mdb_close", decltype(&::mdb_close)>;
constexpr auto mdb_fetch_row = LazyFunction<Libmdb, "mdb_fetch_row", decltype(&::mdb_fetch_row)>;
constexpr auto mdb_free_tabledef = LazyFunction<Libmdb, "mdb_free_tabledef", decltype(&::mdb_free_tabledef)>;
constexpr auto mdb_is_system_table = LazyFunction<Libmdb, "mdb_is_system_table", decltype(&::mdb_is_system_table)>;
constexpr auto mdb_open = LazyFunction<Libmdb, "mdb_open", decltype(&::mdb_open)>;
constexpr auto mdb_read_catalog = LazyFunction<Libmdb, "mdb_read_catalog", decltype(&::mdb_read_catalog)>;
constexpr auto mdb_read_columns = LazyFunction<Libmdb, "mdb_read_columns", decltype(&::mdb_read_columns)>;
constexpr auto mdb_read_table_by_name = LazyFunction<Libmdb, "mdb_read_table_by_name", decltype(&::mdb_read_table_by_name)>;
constexpr auto mdb_rewind_table = LazyFunction<Libmdb, "mdb_rewind_table", decltype(&::mdb_rewind_table)>;
constexpr auto mdb_sql_exit = LazyFunction<Libmdbsql, "mdb_sql_exit", decltype(&::mdb_sql_exit)>;
constexpr auto mdb_sql_fetch_row = LazyFunction<Libmdbsql, "mdb_sql_fetch_row", decltype(&::mdb_sql_fetch_row)>;
constexpr auto mdb_sql_free_tree = LazyFunction<Libmdbsql, "mdb_sql_free_tree", decltype(&::mdb_sql_free_tree)>;
constexpr auto mdb_sql_init = LazyFunction<Libmdbsql, "mdb_sql_init", decltype(&::mdb_sql_init)>;
constexpr auto mdb_sql_open = LazyFunction<Libmdbsql, "mdb_sql_open", decltype(&::mdb_sql_open)>;
constexpr auto mdb_sql_run_query = LazyFunction<Libmdbsql, "mdb_sql_run_query", decltype(&::mdb_sql_run_query)>;

// Every failure message names what failed, then a colon, then the reason, for example "data.mdb:
// table Orders not found".
[[noreturn]] void SourceFail(const String& What, const String& Reason)
{
    throw ETableSourceError(What + QStringLiteral(": ") + Reason);
}

// The library opens the file by name: what is no regular file (a FIFO would
// keep it waiting for ever) is refused first, as a file stream refuses it.
// Its size is no reason: the library reads a page at a time.
void CheckDatabaseFile(const String& FileName)
{
    if (!QFile::exists(FileName))
        SourceFail(FileName, QStringLiteral("the file does not exist"));
    try {
        // The stream is opened for reading and dropped at once; if it refuses, its EStreamError
        // message becomes the reason.
        const TFileStream Probe(FileName, fmOpenRead);
    } catch (const EStreamError& E) {
        SourceFail(FileName, E.Message());
    }
}

// Bound column buffers of one row.
struct TBoundRow {
    std::vector<std::vector<char>> Buffers;
    std::vector<int> Lengths;
    std::vector<TFieldValue> Values() const
    {
        std::vector<TFieldValue> Out;
        for (size_t I = 0; I < Buffers.size(); ++I) {
            // The library fills Lengths through mdb_bind_column; a length of zero or less marks an
            // empty or null value. The buffer is read as zero-terminated text.
            const bool Empty = Lengths[I] <= 0;
            Out.push_back({Empty ? String() : String::fromUtf8(Buffers[I].data()), Empty});
        }
        return Out;
    }
};

// An open Access file with its table catalog read.
class TAccessFile {
public:
    explicit TAccessFile(const String& FileName) : FFileName(FileName)
    {
        CheckDatabaseFile(FileName);
        // encodeName gives the name in the file system's encoding, the form the C library expects.
        FHandle = mdb_open(QFile::encodeName(FileName).constData(), MDB_NOFLAGS);
        if (!FHandle)
            SourceFail(FileName, QStringLiteral("the file is no Access database"));
        // A throwing constructor gets no destructor call, so the handle is closed here before
        // failing.
        if (!mdb_read_catalog(FHandle, MDB_TABLE)) {
            mdb_close(FHandle);
            SourceFail(FileName, QStringLiteral("the database catalog cannot be read"));
        }
    }
    ~TAccessFile() { mdb_close(FHandle); }
    TAccessFile(const TAccessFile&) = delete;
    TAccessFile& operator=(const TAccessFile&) = delete;

    MdbHandle* Handle() const { return FHandle; }
    const String& FileName() const { return FFileName; }
    QStringList UserTableNames() const
    {
        QStringList Names;
        // The catalog holds objects of every kind; only tables that are not system tables are
        // named, in catalog order.
        for (unsigned int I = 0; I < FHandle->num_catalog; ++I) {
            auto* Entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(FHandle->catalog, I));
            if (Entry->object_type == MDB_TABLE && !mdb_is_system_table(Entry))
                Names << String::fromUtf8(Entry->object_name);
        }
        return Names;
    }

private:
    String FFileName;
    MdbHandle* FHandle = nullptr;
};

class TAccessTable : public ITableSource {
public:
    // FFile is built first, so file errors are raised before Open runs. If Open throws, Close
    // frees the table definition, and FFile, already constructed, still closes the file.
    TAccessTable(const String& FileName, const String& Table) : FFile(FileName)
    {
        try {
            Open(Table);
        } catch (...) {
            Close();
            throw;
        }
    }
    ~TAccessTable() override { Close(); }
    TAccessTable(const TAccessTable&) = delete;
    TAccessTable& operator=(const TAccessTable&) = delete;

    QStringList FieldNames() const override { return FNames; }
    // The table definition knows its row count before any row is read, so the budget can be
    // checked up front.
    qint64 RecordCount() const override { return FTable->num_rows; }
    bool Next(std::vector<TFieldValue>& Values) override
    {
        // mdb_fetch_row fills the bound buffers; Values is replaced whole on each row.
        if (!mdb_fetch_row(FTable))
            return false;
        Values = FRow.Values();
        return true;
    }

private:
    void Open(const String& Table)
    {
        QByteArray Name = Table.toUtf8();
        FTable = mdb_read_table_by_name(FFile.Handle(), Name.data(), MDB_TABLE);
        if (!FTable)
            SourceFail(FFile.FileName(), QStringLiteral("table %1 not found").arg(Table));
        // FTable is already set when this fails, so the constructor's catch frees it.
        if (!mdb_read_columns(FTable))
            SourceFail(FFile.FileName(), QStringLiteral("the columns of table %1 cannot be read").arg(Table));
        mdb_rewind_table(FTable);
        // Every buffer is zero-filled and one byte longer than MDB_BIND_SIZE. Both vectors are
        // sized before any binding and never resized afterwards, because the library keeps
        // pointers into them.
        FRow.Buffers.assign(FTable->num_cols, std::vector<char>(MDB_BIND_SIZE + 1, '\0'));
        FRow.Lengths.assign(FTable->num_cols, 0);
        for (unsigned int I = 0; I < FTable->num_cols; ++I) {
            FNames << String::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(FTable->columns, I))->name);
            // mdb_bind_column counts columns from 1.
            mdb_bind_column(FTable, int(I) + 1, FRow.Buffers[I].data(), &FRow.Lengths[I]);
        }
    }
    // The table goes before the file that holds it.
    void Close()
    {
        if (FTable)
            mdb_free_tabledef(FTable);
        // Clearing FTable makes a second Close do nothing.
        FTable = nullptr;
    }

    // FFile is declared before FTable and is destroyed after the destructor's Close, so the file
    // outlives its table.
    TAccessFile FFile;
    MdbTableDef* FTable = nullptr;
    QStringList FNames;
    TBoundRow FRow;
};

// Access's names of the column types.
String AccessTypeName(int Type)
{
    switch (Type) {
    case MDB_BOOL: return QStringLiteral("Yes/No");
    case MDB_BYTE: return QStringLiteral("Byte");
    case MDB_INT: return QStringLiteral("Integer");
    case MDB_LONGINT: return QStringLiteral("Long Integer");
    case MDB_MONEY: return QStringLiteral("Currency");
    case MDB_FLOAT: return QStringLiteral("Single");
    case MDB_DOUBLE: return QStringLiteral("Double");
    case MDB_DATETIME: return QStringLiteral("Date/Time");
    case MDB_BINARY: return QStringLiteral("Binary");
    case MDB_TEXT: return QStringLiteral("Text");
    case MDB_OLE: return QStringLiteral("OLE Object");
    case MDB_MEMO: return QStringLiteral("Memo");
    case MDB_REPID: return QStringLiteral("Replication ID");
    case MDB_NUMERIC: return QStringLiteral("Decimal");
    // An unlisted type is shown by number, for example "type 99".
    default: return QStringLiteral("type %1").arg(Type);
    }
}

bool IsComparison(int Op)
{
    return Op == MDB_EQUAL || Op == MDB_GT || Op == MDB_LT || Op == MDB_GTEQ || Op == MDB_LTEQ || Op == MDB_NEQ;
}

// Whether the database library gives the right answer for a condition on
// a column, as tried on the shared sample database: Yes/No and integer
// columns against whole numbers, Single and Double against numbers,
// Date/Time against day numbers with a fraction ("< 34655.0"), Text and
// Memo against texts, also with LIKE. It lets every row pass a condition
// on any other type (Currency among them) and answers null tests and
// other constants wrongly.
bool LibraryEvaluates(const MdbSargNode& Node)
{
    // A Long Integer column against 5 with ">" is evaluated (true). A Currency column against 3
    // with "=" falls to default and gives false.
    const bool Compares = IsComparison(Node.op);
    switch (Node.col->col_type) {
    case MDB_BOOL:
    case MDB_INT:
    case MDB_LONGINT:
        return Compares && Node.val_type == MDB_INT;
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return Compares && (Node.val_type == MDB_INT || Node.val_type == MDB_DOUBLE);
    case MDB_DATETIME:
        return Compares && Node.val_type == MDB_DOUBLE;
    case MDB_TEXT:
    case MDB_MEMO:
        return (Compares || Node.op == MDB_LIKE || Node.op == MDB_ILIKE) && Node.val_type == MDB_TEXT;
    default:
        return false;
    }
}

String ConditionKind(const MdbSargNode& Node)
{
    if (Node.op == MDB_ISNULL || Node.op == MDB_NOTNULL)
        return QStringLiteral("a null test");
    if (Node.op == MDB_LIKE || Node.op == MDB_ILIKE)
        return QStringLiteral("a LIKE pattern");
    switch (Node.val_type) {
    case MDB_INT: return QStringLiteral("a whole number");
    case MDB_DOUBLE: return QStringLiteral("a decimal number");
    case MDB_TEXT: return QStringLiteral("a text");
    default: return QStringLiteral("a value");
    }
}

// The first condition of the query's tree the library cannot evaluate,
// null when it can evaluate them all. The tree is walked without
// recursion (a long chain of ANDs is deep).
const MdbSargNode* UnevaluatedCondition(const MdbSargNode* Root)
{
    // An explicit stack replaces recursion. Right is pushed before left, so left children pop
    // first and the leftmost failing condition is reported. Null children, such as a missing side
    // of NOT, are skipped.
    std::vector<const MdbSargNode*> Pending{Root};
    while (!Pending.empty()) {
        const MdbSargNode* Node = Pending.back();
        Pending.pop_back();
        if (!Node)
            continue;
        if (Node->op == MDB_AND || Node->op == MDB_OR || Node->op == MDB_NOT) {
            Pending.push_back(Node->right);
            Pending.push_back(Node->left);
        } else if (Node->col && !LibraryEvaluates(*Node)) {
            return Node;
        }
    }
    return nullptr;
}

// The library leaves the condition tree of the query's table behind.
void ExitQuery(MdbSQL* Sql)
{
    // The tree is freed and its pointer cleared before mdb_sql_exit runs.
    if (Sql->cur_table && Sql->cur_table->sarg_tree) {
        mdb_sql_free_tree(Sql->cur_table->sarg_tree);
        Sql->cur_table->sarg_tree = nullptr;
    }
    mdb_sql_exit(Sql);
}

class TAccessQuery : public ITableSource {
public:
    // FSql is created in the initializer, so every failure in Open releases it through ExitQuery.
    TAccessQuery(const String& FileName, const String& SQL) : FSql(mdb_sql_init())
    {
        try {
            Open(FileName, SQL);
        } catch (...) {
            ExitQuery(FSql);
            throw;
        }
    }
    void Open(const String& FileName, const String& SQL)
    {
        CheckDatabaseFile(FileName);
        QByteArray Name = QFile::encodeName(FileName);
        if (!mdb_sql_open(FSql, Name.data()))
            SourceFail(FileName, QStringLiteral("the file is no Access database"));
        // The return value of mdb_sql_run_query is not used; an error is read afterwards, and a
        // query left with no current table fails too.
        mdb_sql_run_query(FSql, SQL.toUtf8().constData());
        if (mdb_sql_has_error(FSql) || !FSql->cur_table)
            SourceFail(FileName, QStringLiteral("the query failed: %1").arg(String::fromUtf8(mdb_sql_last_error(FSql))));
        // Never the unfiltered table in place of the result.
        if (const MdbSargNode* Node = UnevaluatedCondition(FSql->cur_table->sarg_tree))
            SourceFail(FileName, QStringLiteral("the query cannot be run: the database library cannot evaluate the "
                                                "condition on column %1 (%2) with %3")
                                     .arg(String::fromUtf8(Node->col->name), AccessTypeName(Node->col->col_type),
                                          ConditionKind(*Node)));
        // The field names are the query's result columns, in their order.
        for (unsigned int I = 0; I < FSql->num_columns; ++I)
            FNames << String::fromUtf8(static_cast<MdbSQLColumn*>(g_ptr_array_index(FSql->columns, I))->name);
    }
    ~TAccessQuery() override { ExitQuery(FSql); }
    TAccessQuery(const TAccessQuery&) = delete;
    TAccessQuery& operator=(const TAccessQuery&) = delete;

    QStringList FieldNames() const override { return FNames; }
    // A query's row count is not known until every row has been fetched.
    qint64 RecordCount() const override { return -1; }
    bool Next(std::vector<TFieldValue>& Values) override
    {
        if (!mdb_sql_fetch_row(FSql, FSql->cur_table))
            return false;
        Values.clear();
        for (unsigned int I = 0; I < FSql->num_columns; ++I) {
            // Each result column comes as text; a null pointer and an empty string both give an
            // empty value.
            const char* Text = static_cast<const char*>(g_ptr_array_index(FSql->bound_values, I));
            const bool Empty = !Text || !*Text;
            Values.push_back({Empty ? String() : String::fromUtf8(Text), Empty});
        }
        return true;
    }

private:
    MdbSQL* FSql;
    QStringList FNames;
};

TTableSourceOpener& CurrentOpener()
{
    // A function-local static is built on first use and stays empty until SetTableSourceOpener
    // fills it.
    static TTableSourceOpener Opener;
    return Opener;
}

} // namespace

std::unique_ptr<ITableSource> OpenAccessTable(const String& FileName, const String& Table)
{
    return std::make_unique<TAccessTable>(FileName, Table);
}

QStringList AccessTableNames(const String& FileName)
{
    // The temporary TAccessFile closes the file once the names are copied out.
    return TAccessFile(FileName).UserTableNames();
}

std::unique_ptr<ITableSource> OpenAccessQuery(const String& FileName, const String& SQL)
{
    return std::make_unique<TAccessQuery>(FileName, SQL);
}

// FCellsARow is at least 1, so a source with no fields still counts one cell per row, and
// CheckRecordCount never divides by zero.
TTableBudget::TTableBudget(const String& FileName, const String& TableOrSQL, bool IsQuery, qsizetype Fields)
    : FFileName(FileName),
      FSource(IsQuery ? QStringLiteral("the query result") : QStringLiteral("table %1").arg(TableOrSQL)),
      FCellsARow(std::max<qint64>(Fields, 1))
{
}

void TTableBudget::FailLarger(const String& What) const
{
    SourceFail(FFileName, QStringLiteral("%1 is larger than the grid can take: more than %2").arg(FSource, What));
}

void TTableBudget::CheckRecordCount(qint64 Count) const
{
    // Dividing the limit avoids overflow in Count times FCellsARow. Example: with 1000 fields the
    // limit is 10000 records, so 10001 fails.
    if (Count > TableMaxCells / FCellsARow)
        FailLarger(QStringLiteral("%1 cells").arg(TableMaxCells));
}

void TTableBudget::Take(const std::vector<TFieldValue>& Values)
{
    // Cells are added before the test, so the row that crosses the limit raises. With 3 fields,
    // row 3333334 brings the count to 10000002.
    FCells += FCellsARow;
    if (FCells > TableMaxCells)
        FailLarger(QStringLiteral("%1 cells").arg(TableMaxCells));
    for (const TFieldValue& Value : Values)
        FCharacters += Value.Text.size();
    if (FCharacters > TableMaxCharacters)
        FailLarger(QStringLiteral("%1 characters of values").arg(TableMaxCharacters));
}

TTableSourceOpener TableSourceOpener()
{
    // A set opener wins, which is how tests put their own source in place.
    if (CurrentOpener())
        return CurrentOpener();
    // The default opener opens SQL as a query and anything else as a table name.
    return [](const String& FileName, const String& TableOrSQL, bool IsQuery) {
        return IsQuery ? OpenAccessQuery(FileName, TableOrSQL) : OpenAccessTable(FileName, TableOrSQL);
    };
}

void SetTableSourceOpener(TTableSourceOpener Opener)
{
    // Moving an empty function in clears the opener, so the next TableSourceOpener call returns
    // the Access lambda again.
    CurrentOpener() = std::move(Opener);
}

} // namespace platform
