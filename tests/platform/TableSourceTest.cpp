// Queries on the shared sample database: a condition the database library
// evaluates selects the rows a walk over the whole table selects; one it
// cannot evaluate is refused naming the column and its type, never
// answered with the unfiltered table.
// The bounds of what a table brings into the grid.
// Suites: AccessQueryTest (the queries), TableBudgetTest (the bounds).
#include "platform/TableSource.h"

#include "common/TestPaths.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// Returns an empty string when the shared data root is unset or the file is absent, and the
// fixture skips on that. Checking the root first keeps an empty root from turning File into the
// absolute "/mdb/nwind.mdb".
QString SampleDatabase()
{
    const QString File = testpaths::SharedData() + QStringLiteral("/mdb/nwind.mdb");
    return !testpaths::SharedData().isEmpty() && QFile::exists(File) ? File : QString();
}

// Drains Source through Next until it returns false, reusing one Values vector for every row, and
// counts the rows Keep accepts. The source is consumed once it returns.
qint64 CountRows(ITableSource& Source, const std::function<bool(const std::vector<TFieldValue>&)>& Keep)
{
    qint64 Count = 0;
    for (std::vector<TFieldValue> Values; Source.Next(Values);)
        Count += Keep(Values) ? 1 : 0;
    return Count;
}

double Number(const TFieldValue& Value)
{
    return Value.Text.toDouble();
}

// Days since 1899-12-30 of the library's "MM/DD/YY HH:MM:SS".
double DaySerial(const TFieldValue& Value)
{
    // Only the date part is read: the first eight characters, with the time dropped. Qt reads "yy"
    // as 19yy, and 1899-12-30 is day 0. So 01/01/95 gives 34700, and the condition "< 34700.0"
    // keeps orders dated before 1995.
    const QDate Date = QDate::fromString(Value.Text.left(8), QStringLiteral("MM/dd/yy"));
    return double(QDate(1899, 12, 30).daysTo(Date));
}

// Every test of this fixture is skipped, not failed, when the sample database is missing.
class AccessQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFile = SampleDatabase();
        if (FFile.isEmpty())
            GTEST_SKIP() << "the shared sample database is absent";
    }
    QString FFile;
};

} // namespace

// For each case, the rows the library's WHERE returns must equal the rows a full walk of the table
// keeps by the same test in C++. The count must also lie strictly between zero and the table's
// total, so a condition that was ignored (the whole table) or that matches nothing fails.
TEST_F(AccessQueryTest, ConditionsTheLibraryEvaluatesSelectTheRowsOfATableWalk)
{
    struct TCase {
        const char* Table;
        const char* Column;
        const char* Condition;
        std::function<bool(const TFieldValue&)> Keep;
    };
    const TCase Cases[] = {
        {"Products", "ProductID", "> 50", [](const TFieldValue& V) { return Number(V) > 50; }},
        {"Products", "UnitsInStock", ">= 40", [](const TFieldValue& V) { return Number(V) >= 40; }},
        {"Products", "Discontinued", "= 1", [](const TFieldValue& V) { return V.Text == "1"; }},
        {"Products", "ProductName", "LIKE 'C%'", [](const TFieldValue& V) { return V.Text.startsWith('C'); }},
        {"Products", "ProductName", "> 'M'", [](const TFieldValue& V) { return V.Text > QStringLiteral("M"); }},
        {"Order Details", "Discount", "> 0.15", [](const TFieldValue& V) { return Number(V) > 0.15; }},
        {"Orders", "OrderDate", "< 34700.0", [](const TFieldValue& V) { return DaySerial(V) < 34700; }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Column) + " " + Case.Condition);
        const QString Column = QString::fromLatin1(Case.Column);
        // %1 fills both the column list and the condition, for example "SELECT ProductID FROM
        // [Products] WHERE ProductID > 50". The brackets let table names with spaces, such as
        // Order Details, through.
        auto Query = OpenAccessQuery(FFile, QStringLiteral("SELECT %1 FROM [%2] WHERE %1 %3")
                                                .arg(Column, QString::fromLatin1(Case.Table),
                                                     QString::fromLatin1(Case.Condition)));
        const qint64 Selected = CountRows(*Query, [](const std::vector<TFieldValue>&) { return true; });
        auto Table = OpenAccessTable(FFile, QString::fromLatin1(Case.Table));
        const int Index = int(Table->FieldNames().indexOf(Column));
        ASSERT_GE(Index, 0);
        const qint64 Total = Table->RecordCount();
        // The walk selects the column by its index in FieldNames, because it reads every column of
        // the row.
        EXPECT_EQ(Selected, CountRows(*Table, [&](const std::vector<TFieldValue>& V) { return Case.Keep(V[size_t(Index)]); }));
        EXPECT_GT(Selected, 0);
        EXPECT_LT(Selected, Total);
    }
}

// Each query must throw ETableSourceError whose message starts with the file path and names the
// column with its type. Where the case says so, the message also names the kind of operand. A
// refused column is caught even inside AND, OR or NOT.
TEST_F(AccessQueryTest, ConditionsTheLibraryCannotEvaluateAreRefusedNamingColumnAndType)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"SELECT ProductName, UnitPrice FROM Products WHERE UnitPrice > 50", "UnitPrice (Currency) with a whole number"},
        {"SELECT * FROM Products WHERE ProductID > 50 AND UnitPrice > 50 OR ProductID = 3", "UnitPrice (Currency)"},
        {"SELECT * FROM Products WHERE NOT UnitPrice > 50", "UnitPrice (Currency)"},
        {"SELECT * FROM Orders WHERE ShipRegion IS NULL", "ShipRegion (Text) with a null test"},
        {"SELECT * FROM [Order Details] WHERE Quantity < 10.5", "Quantity (Integer) with a decimal number"},
        {"SELECT * FROM Orders WHERE OrderDate > '1995-01-01 00:00:00'", "OrderDate (Date/Time) with a text"},
        {"SELECT * FROM Orders WHERE ShipVia > '2'", "ShipVia (Long Integer) with a text"},
        {"SELECT * FROM Categories WHERE Picture IS NOT NULL", "Picture (OLE Object) with a null test"},
    };
    for (const auto& [SQL, Named] : Cases) {
        SCOPED_TRACE(SQL);
        try {
            OpenAccessQuery(FFile, QString::fromLatin1(SQL));
            // Reached only when no exception was thrown; any other exception type escapes and
            // fails the test.
            ADD_FAILURE() << "the query ran";
        } catch (const ETableSourceError& E) {
            EXPECT_TRUE(E.Message().startsWith(FFile)) << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains(QStringLiteral("cannot evaluate the condition on column ") +
                                             QString::fromLatin1(Named)))
                << E.Message().toStdString();
        }
    }
}

// The bounds themselves: a row more than the cells, and the values of all
// the rows, not of one.
TEST(TableBudgetTest, CellsAndCharactersAreCountedOverAllRows)
{
    // Row holds 1000 values, matching the 1000 given here. The row limit is therefore
    // TableMaxCells / 1000: that many rows pass, and one more throws.
    TTableBudget Cells("f.mdb", "T", false, 1000);
    std::vector<TFieldValue> Row(1000);
    EXPECT_NO_THROW(Cells.CheckRecordCount(TableMaxCells / 1000));
    EXPECT_THROW(Cells.CheckRecordCount(TableMaxCells / 1000 + 1), ETableSourceError);
    // Take keeps counting across calls: after the allowed rows, one more row throws.
    for (qint64 I = 0; I < TableMaxCells / 1000; ++I)
        Cells.Take(Row);
    EXPECT_THROW(Cells.Take(Row), ETableSourceError);
    // Each Half row carries TableMaxCharacters / 2 characters in one text field plus an empty
    // field flagged true. Two such rows reach the character limit, and a single further character
    // throws.
    TTableBudget Characters("f.mdb", "", true, 2);
    const std::vector<TFieldValue> Half{{QString(int(TableMaxCharacters / 2), u'a'), false}, {"", true}};
    Characters.Take(Half);
    Characters.Take(Half);
    EXPECT_THROW(Characters.Take({{"a", false}, {"", true}}), ETableSourceError);
}
