// The frame of the protocol table windows on a small window of two tables:
// showing, loading (also of damaged files), the checks walk, OK and the row
// buttons.
#include "protocols/tables/UTable_Form.h"

#include "rtl/DialogsTestService.h"
#include "shellcore/EnglishTexts.h"
#include "shellcore/ShellState.h"

#include <QFile>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace table_form_test {

namespace {

// Row 0 is the header row, so data rows run from 1 to 6. A section holding 8 rows is reported as
// too many.
constexpr Integer Rows = 7; // six data rows
enum { Col_N, Col_Enable, Col_Slave, Col_Number, Col_Swap, Col_Mnemonic };

// Section names the XML element that wraps this table's rows, and Tab_Text is the text id of its
// tab. Slave is the key column. The hint list maps column C to entry C - 1: Col_Swap, column 4,
// shows 1646.
TTable_Desc Test_Desc(const char* Section, Integer Tab_Text)
{
    return TTable_Desc{
        Section,
        Rows,
        Col_Slave,
        Col_Enable,
        Tab_Text,
        true,
        {{1616}, {1617, edDataCheckBox, 50}, {1618}, {1620}, {1626, edDataCheckBox, 40}, {1627, edNormal, 120}},
        {1643, 1644, 1645, 1646, 1652},
        {{"Enable", Col_Enable, "Y"},
         {"Slave_ID", Col_Slave},
         {"Number", Col_Number},
         {"Swap", Col_Swap, "N"},
         {"Mnemonic", Col_Mnemonic}},
    };
}

class TTest_Table_Form : public TTable_Form {
public:
    explicit TTest_Table_Form(TComponent* AOwner)
        : TTable_Form(
              AOwner, 1600,
              TTable_Window_Desc{
                  "Test_Root", "1.000", &File_ModbusM_SetAccess, 600, 300,
                  TTable_Texts{{1602, 1603, 1604, 1605, -1, -1}, {1608, 1609, 1610, 1611, 1612, 1613}, 1668, 1688}})
    {
        Add_Table(Test_Desc("Read", 1614));
        Add_Table(Test_Desc("Write", 1615));
    }

protected:
    // The first failing check decides the message: the slave range comes first, with a different
    // text for each table, then the number range 0 to 10.
    std::optional<String> Check_Row(Integer Table_Index, Integer ARow) override
    {
        TExColumnGrid* Grid = Table(Table_Index).Grid;
        if (!In_Range(Grid, Col_Slave, ARow, 1, 247))
            return Lang.Strings(Table_Index == 0 ? 1669 : 1679);
        if (!In_Range(Grid, Col_Number, ARow, 0, 10))
            return Limit_Text(1672, 10);
        return std::nullopt;
    }
};

class TableFormTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Load_Lang_English();
        Path_Project = Dir.path();
        File_ModbusM_SetAccess = Dir.path() + QStringLiteral("/Table.xml");
        Owner = std::make_unique<TComponent>(nullptr);
        // The form builds both tables from its constructor. The column grids are reached through
        // Grid, unlike the string-grid variant.
        Form = new TTest_Table_Form(Owner.get());
        Form->DoCreate();
        Read = Form->Table(0).Grid;
        Write = Form->Table(1).Grid;
    }
    void TearDown() override
    {
        // Resetting Owner destroys the form. The copy buffer is cleared so a copied row cannot
        // carry into the next test.
        Owner.reset();
        File_ModbusM_SetAccess.clear();
        SL_Copy_Row.Clear();
        ShellTest::TearDown();
    }
    void Write_File(const QByteArray& Data)
    {
        QFile F(File_ModbusM_SetAccess);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Data);
    }
    QByteArray File_Bytes() const
    {
        QFile F(File_ModbusM_SetAccess);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }
    // A row of the read or write grid: slave, number, mnemonic.
    static void Put(TExColumnGrid* Grid, Integer R, const char* Slave, const char* Number, const char* Mnemonic = "")
    {
        Grid->SetCells(Col_Slave, R, QLatin1String(Slave));
        Grid->SetCells(Col_Number, R, QLatin1String(Number));
        Grid->SetCells(Col_Mnemonic, R, QLatin1String(Mnemonic));
    }
    // A column grid holds the Y/N states as cell text, so all six columns read as plain strings.
    static QStringList Row(TExColumnGrid* Grid, Integer R)
    {
        QStringList L;
        for (Integer C = 0; C <= Col_Mnemonic; ++C)
            L << Grid->Cells(C, R);
        return L;
    }
    QStringList Box_Texts() const
    {
        QStringList L;
        for (const auto& B : Dialogs->Boxes)
            L << B.Text;
        return L;
    }
    // OK pressed; whether the window closed with OK.
    bool Press_OK()
    {
        // Reset first, so only this press can produce mrOk.
        Form->SetModalResult(mrNone);
        Form->Btn_OK->Click();
        return Form->ModalResult() == mrOk;
    }

    TScriptedDialogs Dialogs;
    std::unique_ptr<TComponent> Owner;
    TTest_Table_Form* Form = nullptr;
    TExColumnGrid* Read = nullptr;
    TExColumnGrid* Write = nullptr;
};

// The XML prolog, the comment and the unknown attribute must all be accepted on loading. The first
// row has no Enable or Swap, so it takes the defaults Y and N.
const QByteArray Good_File = "<?xml version=\"1.0\"?><!-- written elsewhere --><Test_Root>"
                             "<Read><row Slave_ID=\"7\" Number=\"3\" Mnemonic=\"first\" Unknown=\"x\"/>"
                             "<row Enable=\"N\" Slave_ID=\"8\" Number=\"4\" Swap=\"Y\" "
                             "Mnemonic=\"\"/></Read>"
                             "<Write><row Enable=\"Y\" Slave_ID=\"9\" Number=\"5\" Swap=\"N\" "
                             "Mnemonic=\"w\"/></Write>"
                             "</Test_Root>";

} // namespace

TEST_F(TableFormTest, ShowingClearsAndLoadsWithDefaults)
{
    // Showing has to clear this stale row 5, since the file fills only rows 1 and 2.
    Put(Read, 5, "stale", "1");
    Write_File(Good_File);
    Form->FormShow(Form);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ((QStringList{"1", "Y", "7", "3", "N", "first"}), Row(Read, 1));
    EXPECT_EQ((QStringList{"2", "N", "8", "4", "Y", ""}), Row(Read, 2));
    // A cleared row gets Enable "Y" but an empty Swap. The "N" default applies only to rows read
    // from the file.
    EXPECT_EQ((QStringList{"5", "Y", "", "", "", ""}), Row(Read, 5));
    EXPECT_EQ((QStringList{"1", "Y", "9", "5", "N", "w"}), Row(Write, 1));
    EXPECT_EQ((QStringList{"6", "Y", "", "", "", ""}), Row(Write, 6));
    // Showing activates the first table's page.
    EXPECT_EQ(Form->Table(0).Sheet, Form->PageControl1->ActivePage());

    // Without a file the tables stay empty.
    QFile::remove(File_ModbusM_SetAccess);
    Form->FormShow(Form);
    EXPECT_EQ((QStringList{"1", "Y", "", "", "", ""}), Row(Read, 1));
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(TableFormTest, OkWritesRowsUpToTheFirstBlankKey)
{
    Form->FormShow(Form);
    // Row 2 is disabled, so its out-of-range values are saved unchecked. Row 4 is blank, so row 5
    // is dropped. Swap is written as its empty cell text, "&" is escaped, and the empty Write
    // table becomes <Write/>.
    Put(Read, 1, "1", "0", "a & b");
    Put(Read, 2, "300", "99", "disabled, not checked");
    Read->SetCells(Col_Enable, 2, QStringLiteral("N"));
    Put(Read, 3, "247", "10");
    Put(Read, 5, "5", "5", "after a blank key: dropped");
    ASSERT_TRUE(Press_OK());
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(QByteArray("<Test_Root><Read>"
                         "<row Enable=\"Y\" Slave_ID=\"1\" Number=\"0\" "
                         "Swap=\"\" Mnemonic=\"a &amp; b\"/>"
                         "<row Enable=\"N\" Slave_ID=\"300\" Number=\"99\" "
                         "Swap=\"\" Mnemonic=\"disabled, not checked\"/>"
                         "<row Enable=\"Y\" Slave_ID=\"247\" Number=\"10\" "
                         "Swap=\"\" Mnemonic=\"\"/>"
                         "</Read><Write/></Test_Root><!--SW_VERSION = 1.000-->"),
              File_Bytes());
}

TEST_F(TableFormTest, AFailingCheckNamesTheRowAndLeavesTheFile)
{
    Write_File(Good_File);
    // Each case reloads Good_File through FormShow, so edits never carry over, and Enable is
    // forced to "Y" so the row is checked. The cases show the parsing rules: a trailing space
    // fails while a leading one passes, "0xF8" (248) fails while "$F7" (247) passes, and "+0", a
    // too-long number and a non-ASCII letter are refused.
    const struct {
        Integer Table;
        Integer Row;
        const char* Slave;
        const char* Number;
        String Message;
    } Cases[] = {
        {0, 1, "0", "3", EnglishRowError(1668, 1, EnglishText(1669))},
        {0, 2, "248", "3", EnglishRowError(1668, 2, EnglishText(1669))},
        {0, 1, "5 ", "3", EnglishRowError(1668, 1, EnglishText(1669))},
        {0, 1, "0xF8", "3", EnglishRowError(1668, 1, EnglishText(1669))},
        {0, 1, "99999999999999999999", "3", EnglishRowError(1668, 1, EnglishText(1669))},
        {0, 1, "\xc3\xa8", "3", EnglishRowError(1668, 1, EnglishText(1669))},
        {0, 1, "7", "11", EnglishRowError(1668, 1, EnglishText(1672, 10))},
        {0, 1, "7", "-1", EnglishRowError(1668, 1, EnglishText(1672, 10))},
        {1, 1, "+0", "1", EnglishRowError(1668, 1, EnglishText(1679))},
    };
    for (const auto& K : Cases) {
        Form->FormShow(Form);
        TExColumnGrid* Grid = Form->Table(K.Table).Grid;
        Grid->SetCells(Col_Slave, K.Row, QString::fromUtf8(K.Slave));
        Grid->SetCells(Col_Number, K.Row, QLatin1String(K.Number));
        Grid->SetCells(Col_Enable, K.Row, QStringLiteral("Y"));
        Dialogs->Boxes.clear();
        // A refused OK keeps the window open with exactly one message and leaves the stored file
        // byte for byte as it was.
        EXPECT_FALSE(Press_OK()) << K.Message.toStdString();
        EXPECT_EQ(QStringList{K.Message}, Box_Texts());
        EXPECT_EQ(Good_File, File_Bytes()) << K.Message.toStdString();
    }
    // Passing boundaries and number forms.
    const char* Passing[] = {" 5", "$F7", "247", "1", "x10", "0x1"};
    for (const char* Slave : Passing) {
        Form->FormShow(Form);
        Put(Read, 1, Slave, "10");
        Put(Read, 2, "", "");
        Dialogs->Boxes.clear();
        EXPECT_TRUE(Press_OK()) << Slave;
        EXPECT_TRUE(Dialogs->Boxes.empty()) << Slave;
    }
}

TEST_F(TableFormTest, ADamagedFileIsReportedAndReplacedOnlyOnYes)
{
    // Each case loads a file broken in a different way: a section missing, an attribute missing,
    // or 8 rows for a table of 6.
    const struct {
        QByteArray File;
        const char* Reason;
    } Cases[] = {
        {"<Test_Root><Read><row Slave_ID=\"7\" Number=\"3\" "
         "Mnemonic=\"\"/></Read></Test_Root>",
         "the section \"Write\" is missing"},
        {"<Test_Root><Read><row Slave_ID=\"7\" Number=\"3\" Mnemonic=\"\"/><row "
         "Slave_ID=\"7\" Number=\"1\"/></Read>"
         "<Write/></Test_Root>",
         "row 2 of \"Read\" has no attribute \"Mnemonic\""},
        {"<Test_Root><Read>" + QByteArray("<row Slave_ID=\"7\" Number=\"3\" Mnemonic=\"\"/>").repeated(8) +
             "</Read><Write/></Test_Root>",
         "\"Read\" holds 8 rows, the table only 6"},
    };
    for (const auto& K : Cases) {
        Write_File(K.File);
        Dialogs->Boxes.clear();
        Form->FormShow(Form);
        ASSERT_EQ(1u, Dialogs->Boxes.size()) << K.Reason;
        EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
        // The error names the file and the reason, and row 1, read before the fault, is still
        // loaded.
        EXPECT_EQ(EnglishFormat(1508, {File_ModbusM_SetAccess, K.Reason}), Dialogs->Boxes[0].Text);
        EXPECT_EQ(QStringLiteral("7"), Read->Cells(Col_Slave, 1));
        // After a damaged load, OK asks before replacing the file. No keeps both the file and the
        // window.
        Dialogs->BoxAnswers = {mrNo};
        EXPECT_FALSE(Press_OK());
        EXPECT_EQ(EnglishFormat(1507, {File_ModbusM_SetAccess}), Dialogs->Boxes.back().Text);
        EXPECT_EQ(K.File, File_Bytes());
    }
    // The last case, the 8-row file, is still loaded, and Yes overwrites it with the rows the grid
    // holds.
    Dialogs->BoxAnswers = {mrYes};
    EXPECT_TRUE(Press_OK());
    EXPECT_TRUE(File_Bytes().startsWith("<Test_Root><Read><row Enable=\"Y\" Slave_ID=\"7\""));

    // Not XML at all: the parser's message; after a clean load nothing is asked.
    Write_File("not xml");
    Dialogs->Boxes.clear();
    Form->FormShow(Form);
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    // Plain text gets the same message with an empty reason, followed by the parser's own text.
    EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(EnglishFormat(1508, {File_ModbusM_SetAccess, ""})));
    // A clean load clears the damaged state, so the next OK asks nothing.
    Write_File(Good_File);
    Form->FormShow(Form);
    Dialogs->Boxes.clear();
    EXPECT_TRUE(Press_OK());
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

// What the project read back from character references, no other XML
// reader takes: OK refuses such a text in any saved row, enabled or not,
// naming table, row and column, before the row checks; the file stays.
TEST_F(TableFormTest, ATextXmlCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    // The message names the table by its tab caption and the column by its header. In case 2 the
    // disabled row with slave 0 is still refused for its text and not for its slave, so this check
    // runs first. Tab, CR and LF pass and are written back as character references.
    const struct {
        const char* Read_Rows;
        const char* Write_Rows;
        String Message; // empty: passes
    } Cases[] = {
        {"<row Slave_ID=\"7\" Number=\"3\" Mnemonic=\"a&#1;b\"/>", "",
         EnglishRowError(1668, 1, EnglishFormat(1580, {"Modbus Read", "Mnemonic"}))},
        {"<row Slave_ID=\"7\" Number=\"3\" Mnemonic=\"\"/><row Enable=\"N\" Slave_ID=\"0\" Number=\"&#x1F;\" "
         "Mnemonic=\"\"/>",
         "", EnglishRowError(1668, 2, EnglishFormat(1580, {"Modbus Read", "Address"}))},
        {"", "<row Slave_ID=\"7\" Number=\"3\" Mnemonic=\"&#xFFFE;\"/>",
         EnglishRowError(1668, 1, EnglishFormat(1580, {"Modbus Write", "Mnemonic"}))},
        {"<row Slave_ID=\"7&#xFFFF;\" Number=\"3\" Mnemonic=\"\"/>", "",
         EnglishRowError(1668, 1, EnglishFormat(1580, {"Modbus Read", "Slave ID"}))},
        {"<row Slave_ID=\"7\" Number=\"3\" Mnemonic=\"tab&#9;cr&#13;lf&#10;\"/>", "", String()},
    };
    for (const auto& K : Cases) {
        const QByteArray File = QByteArray("<Test_Root><Read>") + K.Read_Rows + "</Read><Write>" + K.Write_Rows +
                                "</Write></Test_Root>";
        Write_File(File);
        Form->FormShow(Form);
        Dialogs->Boxes.clear();
        if (K.Message.isEmpty()) {
            EXPECT_TRUE(Press_OK());
            EXPECT_TRUE(File_Bytes().contains("Mnemonic=\"tab&#09;cr&#13;lf&#10;\"")) << File_Bytes().toStdString();
            continue;
        }
        EXPECT_FALSE(Press_OK()) << K.Message.toStdString();
        EXPECT_EQ(QStringList{K.Message}, Box_Texts());
        EXPECT_EQ(File, File_Bytes());
    }
    // A text of the rows after the table's end is never saved, so not checked.
    Form->FormShow(Form);
    Put(Read, 2, "", "");
    Put(Read, 3, "7", "3", "\x02");
    Dialogs->Boxes.clear();
    EXPECT_TRUE(Press_OK());
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(TableFormTest, AWriteFailureIsShownAndTheWindowStaysOpen)
{
    // The path points into a directory that does not exist, so writing fails. The error box
    // appears and the grid keeps the entered row.
    File_ModbusM_SetAccess = Dir.path() + QStringLiteral("/missing/Table.xml");
    Form->FormShow(Form);
    Put(Read, 1, "7", "1");
    EXPECT_FALSE(Press_OK());
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
    EXPECT_EQ(QStringLiteral("7"), Read->Cells(Col_Slave, 1));
}

TEST_F(TableFormTest, RowButtonsActOnTheActiveTable)
{
    Write_File(Good_File);
    Form->FormShow(Form);
    // Copy in the read table, paste in the write table: refused.
    Read->SetRow(1);
    Form->Btn_CopyRowClick(nullptr);
    Form->PageControl1->SetActivePage(Form->Table(1).Sheet);
    Write->SetRow(3);
    Form->Btn_PasteRowClick(nullptr);
    EXPECT_EQ(QStringList{Lang.Strings(1502)}, Box_Texts());
    EXPECT_EQ(QString(), Write->Cells(Col_Slave, 3));

    // Within the write table it pastes.
    Write->SetRow(1);
    Form->Btn_CopyRowClick(nullptr);
    Write->SetRow(3);
    Form->Btn_PasteRowClick(nullptr);
    // Column 0 is the row number, so only the columns after it must match.
    EXPECT_EQ(Row(Write, 1).mid(1), Row(Write, 3).mid(1));

    // Delete names the row; No changes nothing, Yes moves the rows up.
    Dialogs->BoxAnswers = {mrNo, mrYes};
    Write->SetRow(1);
    Form->Btn_DelRowClick(nullptr);
    EXPECT_EQ(EnglishText(1688, 1), Box_Texts().last());
    EXPECT_EQ(QStringLiteral("9"), Write->Cells(Col_Slave, 1));
    Form->Btn_DelRowClick(nullptr);
    EXPECT_EQ(QString(), Write->Cells(Col_Slave, 1));
    EXPECT_EQ(QStringLiteral("9"), Write->Cells(Col_Slave, 2));

    // Insert sets Enable in the new row; the read table is untouched.
    Write->SetRow(2);
    Write->SetCells(Col_Enable, 2, QStringLiteral("N"));
    Form->Btn_InsRowClick(nullptr);
    EXPECT_EQ((QStringList{"2", "Y", "", "", "", ""}), Row(Write, 2));
    EXPECT_EQ(QStringLiteral("9"), Write->Cells(Col_Slave, 3));
    EXPECT_EQ(QStringLiteral("7"), Read->Cells(Col_Slave, 1));
    EXPECT_EQ(QStringLiteral("8"), Read->Cells(Col_Slave, 2));

    // A new showing forgets the copy.
    Form->FormShow(Form);
    Form->PageControl1->SetActivePage(Form->Table(1).Sheet);
    Dialogs->Boxes.clear();
    Form->Btn_PasteRowClick(nullptr);
    EXPECT_EQ(QStringList{Lang.Strings(1502)}, Box_Texts());
}

TEST_F(TableFormTest, LanguageTextsReachButtonsTabsHeadersAndHints)
{
    EXPECT_EQ(Lang.Strings(1600), Form->Caption());
    EXPECT_EQ(QStringLiteral("Delete Row"), Form->Btn_DelRow->Caption());
    EXPECT_EQ(QStringLiteral("Copy Row"), Form->Btn_CopyRow->Caption());
    Lang.SetStrings(1604, QStringLiteral("Zeile l\u00f6schen"));
    Lang.SetStrings(1615, QStringLiteral("Schreiben"));
    Lang.SetStrings(1618, QStringLiteral("Sklave"));
    Lang.SetStrings(1646, QStringLiteral("Tausch"));
    // Set_Lang applies the changed texts to buttons, tabs and headers again.
    Form->Set_Lang();
    EXPECT_EQ(QStringLiteral("Zeile l\u00f6schen"), Form->Btn_DelRow->Caption());
    EXPECT_EQ(QStringLiteral("Schreiben"), Form->Table(1).Sheet->Caption());
    EXPECT_EQ(QStringLiteral("Sklave"), Write->Columns()->Items(Col_Slave)->Header());
    String Hint = QStringLiteral("unchanged");
    // Col_Swap is column 4, so row 0 shows hint entry 3, id 1646. A data row (row 1) leaves the
    // hint unchanged.
    Write->OnGridHint(Write, 0, Col_Swap, Hint);
    EXPECT_EQ(QStringLiteral("Tausch"), Hint);
    Hint = QStringLiteral("unchanged");
    Write->OnGridHint(Write, 1, Col_Swap, Hint);
    EXPECT_EQ(QStringLiteral("unchanged"), Hint);
}

} // namespace table_form_test
