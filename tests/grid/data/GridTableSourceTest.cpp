// Database tables into the grid: the loading rules through a source of the
// tests' own, the messages of bad files, and the published Access files.
#include "GridTextTestSupport.h"

#include "common/FifoWatchdog.h"
#include "common/TestPaths.h"
#include "platform/TableSource.h"

#include <QDir>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

class TListSource : public platform::ITableSource {
public:
    TListSource(QStringList Names, qint64 Count, std::vector<std::vector<platform::TFieldValue>> Rows)
        : FNames(std::move(Names)), FCount(Count), FRows(std::move(Rows))
    {
    }
    QStringList FieldNames() const override { return FNames; }
    qint64 RecordCount() const override { return FCount; }
    bool Next(std::vector<platform::TFieldValue>& Values) override
    {
        if (FNext >= FRows.size())
            return false;
        Values = FRows[FNext++];
        return true;
    }

private:
    QStringList FNames;
    qint64 FCount;
    std::vector<std::vector<platform::TFieldValue>> FRows;
    size_t FNext = 0;
};

class GridTableSourceTest : public GridTextTest {
protected:
    void TearDown() override { platform::SetTableSourceOpener(nullptr); }
    // The next load reads Rows (fields "id", "name") with the given count.
    void Serve(qint64 Count, std::vector<std::vector<platform::TFieldValue>> Rows)
    {
        platform::SetTableSourceOpener([=](const String&, const String&, bool) {
            return std::make_unique<TListSource>(QStringList{"id", "name"}, Count, Rows);
        });
    }
    void Fixed()
    {
        Put({{"h", "h", "h", "h"}, {"x", "x", "x", "x"}, {"y", "y", "y", "y"}});
        G.SetFixedRows(1);
        G.SetFixedCols(1);
    }
};

const std::vector<std::vector<platform::TFieldValue>> TwoRows{{{"1", false}, {"Ann", false}},
                                                              {{"2", false}, {"", true}}};

} // namespace

TEST_F(GridTableSourceTest, FieldNamesInTheLastFixedRowAndRowsFromTheCount)
{
    Fixed();
    Serve(2, TwoRows);
    G.LoadFromMDBTable("any.mdb", "People");
    EXPECT_EQ(G.ColCount(), 3);
    EXPECT_EQ(Texts(), (QStringList{"h|id|name", "x|1|Ann", "y|2|"}));
}

TEST_F(GridTableSourceTest, UnknownCountGrowsTheGridRowByRow)
{
    Fixed();
    G.SetRowCount(2);
    Serve(-1, TwoRows);
    G.LoadFromMDBSQL("any.mdb", "SELECT * FROM People");
    // The grown row shows what the store kept beyond the old count.
    EXPECT_EQ(G.RowCount(), 3);
    EXPECT_EQ(Texts(), (QStringList{"h|id|name", "x|1|Ann", "y|2|"}));
}

TEST_F(GridTableSourceTest, EmptyResultKeepsRowCountAndOtherCells)
{
    Fixed();
    Serve(-1, {});
    G.LoadFromMDBSQL("any.mdb", "SELECT * FROM People WHERE 0");
    EXPECT_EQ(Texts(), (QStringList{"h|id|name", "x|x|x", "y|y|y"}));
}

TEST_F(GridTableSourceTest, MissingAndForeignFilesNameTheFile)
{
    const String Missing = Path("missing.mdb");
    EXPECT_TRUE(RaisedMessage([&] { G.LoadFromMDBTable(Missing, "T"); }).contains(Missing));
    const String Text = WriteFile("text.mdb", QByteArray(8192, 'x'));
    const String Message = RaisedMessage([&] { G.LoadFromMDBTable(Text, "T"); });
    EXPECT_TRUE(Message.contains(Text)) << Message.toStdString();
    EXPECT_TRUE(Message.contains("no Access database")) << Message.toStdString();
}

// A table whose record count is more than the grid can take is refused
// before the grid changes (it grew to the count first).
TEST_F(GridTableSourceTest, ATableLargerThanTheGridCanTakeIsRefusedBeforeTheGridChanges)
{
    Fixed();
    Serve(platform::TableMaxCells / 2 + 1, TwoRows);
    const String Message = RaisedMessage([&] { G.LoadFromMDBTable("big.mdb", "People"); });
    EXPECT_EQ(Message, QStringLiteral("big.mdb: table People is larger than the grid can take: more than %1 cells")
                           .arg(platform::TableMaxCells));
    EXPECT_EQ(G.RowCount(), 3);
    EXPECT_EQ(Texts(), (QStringList{"h|h|h|h", "x|x|x|x", "y|y|y|y"}));
}

// A query result, whose size is known only as it is read, is refused at the
// row that brings more characters than the grid takes from a text file.
TEST_F(GridTableSourceTest, AQueryResultLargerThanTheGridCanTakeIsRefusedAtThatRow)
{
    Fixed();
    const QString Large(int(platform::TableMaxCharacters / 16 - 1), u'v');
    std::vector<std::vector<platform::TFieldValue>> Rows(20, {{"1", false}, {Large, false}});
    Serve(-1, Rows);
    const String Message = RaisedMessage([&] { G.LoadFromMDBSQL("big.mdb", "SELECT * FROM People"); });
    EXPECT_EQ(Message, QStringLiteral("big.mdb: the query result is larger than the grid can take: more than %1 "
                                      "characters of values")
                           .arg(platform::TableMaxCharacters));
    EXPECT_EQ(G.RowCount(), 1 + 16);
}

// A database larger than the files the grid reads whole is read: the
// library reads a page at a time, and the published file with 100 MB of
// empty pages after it loads as it is.
TEST_F(GridTableSourceTest, ADatabaseOfAHundredMegabytesLoads)
{
    const String Published = testpaths::SharedData() + "/mdb/nwind.mdb";
    if (testpaths::SharedData().isEmpty() || !QFile::exists(Published))
        GTEST_SKIP() << "no published Access file";
    const String File = Path("large.mdb");
    ASSERT_TRUE(QFile::copy(Published, File));
    QFile Large(File);
    ASSERT_TRUE(Large.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(Large.resize(Large.size() + (100 << 20)));
    G.SetFixedRows(1);
    G.SetFixedCols(0);
    G.LoadFromMDBTable(File, "Shippers");
    EXPECT_EQ(G.RowCount(), 1 + platform::OpenAccessTable(Published, "Shippers")->RecordCount());
    EXPECT_EQ(G.Cells(1, 1), "Speedy Express");
    G.LoadFromMDBSQL(File, "SELECT CompanyName FROM Shippers WHERE ShipperID = 3");
    EXPECT_EQ(G.Cells(0, 1), "Federal Shipping");
}

// A FIFO named as the database of a table or a query is refused without
// waiting for a writer (a watchdog opens it for writing after two seconds,
// freeing a reader that waits; the query waited for ever).
TEST_F(GridTableSourceTest, AFifoIsRefusedWithoutWaitingForATableAndAQuery)
{
    const QByteArray Fifo = QFile::encodeName(Path("pipe.mdb"));
    ASSERT_EQ(::mkfifo(Fifo.constData(), 0600), 0);
    for (const bool IsQuery : {false, true}) {
        SCOPED_TRACE(IsQuery ? "query" : "table");
        TFifoWatchdog Watchdog(Fifo, 2);
        const String Message = RaisedMessage([&] {
            if (IsQuery)
                G.LoadFromMDBSQL(QFile::decodeName(Fifo), "SELECT * FROM T");
            else
                G.LoadFromMDBTable(QFile::decodeName(Fifo), "T");
        });
        EXPECT_FALSE(Watchdog.Stop()) << "the load waited for a writer";
        EXPECT_TRUE(Message.contains("Not a regular file")) << Message.toStdString();
    }
}

// Every table of the published Access files loads with its field names and
// record count.
TEST_F(GridTableSourceTest, PublishedAccessFiles)
{
    const QDir Dir(testpaths::SharedData() + "/mdb");
    if (testpaths::SharedData().isEmpty() || !Dir.exists())
        GTEST_SKIP() << "no published Access files";
    const QStringList Files = Dir.entryList({"*.mdb"}, QDir::Files);
    ASSERT_FALSE(Files.isEmpty());
    const String File = Dir.filePath(Files.first());
    EXPECT_TRUE(RaisedMessage([&] { G.LoadFromMDBTable(File, "No Such Table"); }).contains("No Such Table"));
    auto Source = platform::OpenAccessTable(File, "Customers");
    G.SetFixedRows(1);
    G.SetFixedCols(0);
    G.LoadFromMDBTable(File, "Customers");
    EXPECT_EQ(G.RowCount(), 1 + Source->RecordCount());
    EXPECT_EQ(G.Cells(0, 0), Source->FieldNames().first());
    EXPECT_GT(Source->RecordCount(), 0);
}

// Every table the published Access files list loads with its field names
// and as many rows as the table gives records.
TEST_F(GridTableSourceTest, EveryTableOfThePublishedAccessFilesLoads)
{
    const QDir Dir(testpaths::SharedData() + "/mdb");
    if (testpaths::SharedData().isEmpty() || !Dir.exists())
        GTEST_SKIP() << "no published Access files";
    const QStringList Files = Dir.entryList({"*.mdb", "*.accdb"}, QDir::Files);
    ASSERT_FALSE(Files.isEmpty());
    for (const QString& Name : Files) {
        const String File = Dir.filePath(Name);
        const QStringList Tables = platform::AccessTableNames(File);
        EXPECT_FALSE(Tables.isEmpty()) << Name.toStdString();
        EXPECT_TRUE(Tables.filter(QRegularExpression("^MSys")).isEmpty()) << Tables.join(',').toStdString();
        for (const String& Table : Tables) {
            SCOPED_TRACE((Name + ": " + Table).toStdString());
            auto Source = platform::OpenAccessTable(File, Table);
            qint64 Fetched = 0;
            for (std::vector<platform::TFieldValue> Values; Source->Next(Values);)
                ++Fetched;
            EXPECT_EQ(Source->RecordCount(), Fetched);
            G.SetColCount(1);
            G.SetRowCount(2);
            G.SetFixedRows(1);
            G.SetFixedCols(0);
            G.LoadFromMDBTable(File, Table);
            QStringList Header;
            for (Integer C = 0; C < G.ColCount(); ++C)
                Header << G.Cells(C, 0);
            EXPECT_EQ(Header, Source->FieldNames());
            EXPECT_EQ(G.RowCount(), std::max<qint64>(2, 1 + Fetched));
        }
    }
}
