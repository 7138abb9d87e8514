// The hourglass of the workbook, document and database operations: shown
// while cells are read or written, and the cursor before it back afterwards,
// also when the operation fails.
#include "GridTextTestSupport.h"

#include "platform/TableSource.h"
#include "rtl/Forms.h"

#include <functional>

namespace {

// Two fields and one row, then a failure of the database.
class TBrokenSource : public platform::ITableSource {
public:
    QStringList FieldNames() const override { return {"id", "name"}; }
    qint64 RecordCount() const override { return -1; }
    bool Next(std::vector<platform::TFieldValue>& Values) override
    {
        // The first call fills Values with one record and returns true; every later call throws,
        // so a load reads the cells of one row before it fails. That is why the broken.mdb case
        // counts as touching cells.
        if (FServed)
            throw ETableSourceError("broken.mdb: page 7 cannot be read");
        FServed = true;
        Values = {{"1", false}, {"Ann", false}};
        return true;
    }

private:
    // Set once the single row has been served, and never reset.
    bool FServed = false;
};

// One operation run against the grid and the test's folder. Fails expects a raised message, and
// TouchesCells expects OnSaveCell or OnLoadCell to have fired at least once.
struct TOfficeCase {
    const char* Name;
    std::function<void(TExStringGrid& G, const String& Folder)> Run;
    bool Fails;
    // Cells are read or written before the end (or the failure).
    bool TouchesCells;
};

class GridOfficeHourglassTest : public GridTextTest {
protected:
    void SetUp() override
    {
        // The workbook, the document and the text file are written before the cell handlers are
        // installed, so these saves add nothing to Seen. plain.txt stands as a file in no office
        // format.
        Put({{"a", "b"}, {"c", "d"}});
        G.SaveToXLS(Path("book.xlsx"));
        G.SaveToDOC(Path("doc.docx"));
        WriteFile("plain.txt", "no office file");
        // Any file name ending in broken.mdb gets TBrokenSource; other names go to
        // OpenAccessTable. For a query, that call gets an empty table name rather than TableOrSQL.
        platform::SetTableSourceOpener([](const String& FileName, const String& TableOrSQL, bool IsQuery) {
            if (FileName.endsWith("broken.mdb"))
                return std::unique_ptr<platform::ITableSource>(std::make_unique<TBrokenSource>());
            return platform::OpenAccessTable(FileName, IsQuery ? String() : TableOrSQL);
        });
        // The same recorder serves loading and saving: each cell event stores the screen cursor at
        // that moment.
        const auto Record = [this](TObject*, Integer, Integer, String&) { Seen << Screen->Cursor(); };
        G.OnSaveCell = Record;
        G.OnLoadCell = Record;
    }
    void TearDown() override
    {
        // Removes the opener so later tests do not get TBrokenSource, and puts back the default
        // cursor.
        platform::SetTableSourceOpener(nullptr);
        Screen->SetCursor(crDefault);
    }

    // The cursors recorded by the cell handlers, cleared before each case.
    QList<TCursor> Seen;
};

const TOfficeCase Cases[] = {
    {"GetXLSSheets", [](TExStringGrid& G, const String& D) { G.GetXLSSheets(D + "/book.xlsx"); }, false, false},
    {"GetXLSSheets of a text file", [](TExStringGrid& G, const String& D) { G.GetXLSSheets(D + "/plain.txt"); }, true, false},
    {"LoadFromXLS", [](TExStringGrid& G, const String& D) { G.LoadFromXLS(D + "/book.xlsx"); }, false, true},
    {"LoadFromXLS of a missing file", [](TExStringGrid& G, const String& D) { G.LoadFromXLS(D + "/none.xlsx"); }, true, false},
    {"LoadFromXLSSheet of an unknown sheet",
     [](TExStringGrid& G, const String& D) { G.LoadFromXLSSheet(D + "/book.xlsx", "Nowhere"); }, true, false},
    {"SaveToXLS", [](TExStringGrid& G, const String& D) { G.SaveToXLS(D + "/new.xlsx"); }, false, true},
    {"SaveToXLS into a missing folder",
     [](TExStringGrid& G, const String& D) { G.SaveToXLS(D + "/no/such/x.xlsx"); }, true, true},
    {"SaveToXLSSheet", [](TExStringGrid& G, const String& D) { G.SaveToXLSSheet(D + "/book.xlsx", "More"); }, false, true},
    {"SaveToXLSSheet into a text file",
     [](TExStringGrid& G, const String& D) { G.SaveToXLSSheet(D + "/plain.txt", "More"); }, true, true},
    {"SaveToXLSSheet with a refused name",
     [](TExStringGrid& G, const String& D) { G.SaveToXLSSheet(D + "/book.xlsx", "a:b"); }, true, false},
    {"SaveToDOC", [](TExStringGrid& G, const String& D) { G.SaveToDOC(D + "/new.docx"); }, false, true},
    {"SaveToDOC into a missing folder",
     [](TExStringGrid& G, const String& D) { G.SaveToDOC(D + "/no/such/x.docx"); }, true, true},
    {"AppendToDoc", [](TExStringGrid& G, const String& D) { G.AppendToDoc(D + "/doc.docx", ""); }, false, true},
    {"AppendToDoc to a text file",
     [](TExStringGrid& G, const String& D) { G.AppendToDoc(D + "/plain.txt", "here"); }, true, true},
    {"LoadFromMDBTable of a missing file",
     [](TExStringGrid& G, const String& D) { G.LoadFromMDBTable(D + "/none.mdb", "T"); }, true, false},
    {"LoadFromMDBTable of a text file",
     [](TExStringGrid& G, const String& D) { G.LoadFromMDBTable(D + "/plain.txt", "T"); }, true, false},
    {"LoadFromMDBSQL failing after a row",
     [](TExStringGrid& G, const String& D) { G.LoadFromMDBSQL(D + "/broken.mdb", "SELECT * FROM T"); }, true, true},
};

} // namespace

// All cases run in one test with a shared grid, so a case after a failing one starts from whatever
// state that failure left.
TEST_F(GridOfficeHourglassTest, CursorComesBackAfterEveryOperation)
{
    for (const TOfficeCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Seen.clear();
        // Crosshair is set so that a restored cursor differs from both the hourglass and the
        // default.
        Screen->SetCursor(crCross);
        // RaisedMessage gives the raised exception's message, or an empty string when nothing was
        // raised.
        const String Message = RaisedMessage([&] { Case.Run(G, Dir.path()); });
        EXPECT_EQ(!Message.isEmpty(), Case.Fails) << Message.toStdString();
        EXPECT_EQ(Screen->Cursor(), crCross);
        EXPECT_EQ(!Seen.isEmpty(), Case.TouchesCells);
        // Every recorded cursor must be the hourglass. When nothing was recorded, both sides are 0
        // and the check holds.
        EXPECT_EQ(Seen.count(crHourGlass), Seen.size());
    }
}
