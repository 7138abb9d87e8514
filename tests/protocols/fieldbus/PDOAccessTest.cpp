// The CANopen PDO table window: its columns, the showing, every check with
// its message, the file OK writes and the copy flags of the two pages.
#include "CANopenTableTest.h"

#include "protocols/fieldbus/USet_PDO_Access.h"

#include "common/ShowForm.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace pdoaccess_test {

namespace {

// Two rows that pass every check: a receive row of dimension 2 at addresses 0 and 1, and a
// transmit row of dimension 1 at address 4.
const QByteArray Good_File =
    "<PDO_CANopen><Receive_PDO><row COB-ID=\"0x181\" Dimension=\"2\" Address_B1=\"0\" Address_B2=\"1\""
    " Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\""
    " TimeOut=\"100\" Mnemonic=\"Speed\"/></Receive_PDO><Transmit_PDO><row COB-ID=\"0x201\" Dimension=\"1\""
    " Address_B1=\"4\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\""
    " Address_B7=\"\" Address_B8=\"\" Send_Time=\"50\" On_Change=\"Y\" Mnemonic=\"Set\"/></Transmit_PDO>"
    "</PDO_CANopen><!--SW_VERSION = 1.007-->";

// The same two rows as cells keyed by column number, receive first, listing only the non-empty
// cells.
const TCells Good_Rows[2] = {{{1, "0x181"}, {2, "2"}, {3, "0"}, {4, "1"}, {11, "100"}},
                             {{1, "0x201"}, {2, "1"}, {3, "4"}, {11, "50"}}};

class PDOAccessTest : public CANopenTableTest {
protected:
    void SetUp() override
    {
        CANopenTableTest::SetUp();
        // Stops the test before W is used if the base setup left no window.
        ASSERT_NE(nullptr, FSet_PDO_Access);
        W = FSet_PDO_Access;
    }
    TFSet_PDO_Access* W = nullptr;
};

} // namespace

TEST_F(PDOAccessTest, TheShowingClearsBothPagesAndLoadsTheFile)
{
    WriteFile(File_PDO_CANopen, Good_File);
    W->PageControl1->SetActivePage(W->TS_Transmit_PDO);
    W->PROFINET_NByte_IN = 5;
    W->sga->SetCells(1, 30, QStringLiteral("stale"));
    // The showing brings the receive page to the front, sets both PROFINET byte counts to 1440 and
    // clears stale cells such as row 30, then loads the file. Each grid has 31 rows (header plus
    // 30). A receive row has 13 cells: number, COB-ID, Dimension, eight addresses, TimeOut and
    // Mnemonic. A transmit row has 14 cells, adding On Change.
    W->FormShow(W);
    EXPECT_EQ(W->TS_Receive_PDO, W->PageControl1->ActivePage());
    EXPECT_EQ(1440, W->PROFINET_NByte_IN);
    EXPECT_EQ(1440, W->PROFINET_NByte_OUT);
    EXPECT_EQ((QStringList{"1", "0x181", "2", "0", "1", "", "", "", "", "", "", "100", "Speed"}), Row(W->sga, 1));
    EXPECT_EQ((QStringList{"1", "0x201", "1", "4", "", "", "", "", "", "", "", "50", "Y", "Set"}), Row(W->sgb, 1));
    EXPECT_EQ((QStringList{"30", "", "", "", "", "", "", "", "", "", "", "", ""}), Row(W->sga, 30));
    EXPECT_EQ(31, W->sga->RowCount());
    EXPECT_EQ(31, W->sgb->RowCount());
    EXPECT_EQ(QSize(798, 337), QSize(W->ClientWidth(), W->ClientHeight()));
    EXPECT_EQ(QStringLiteral("Receive PDO"), W->TS_Receive_PDO->Caption());
    EXPECT_EQ(QStringLiteral("Transmit PDO"), W->TS_Transmit_PDO->Caption());

    const struct {
        TExColumnGrid* Grid;
        Integer Col;
        const char* Header;
        Integer Width;
        TColor Color;
        TEditorType Editor;
    } Columns[] = {
        {W->sga, 1, "COB-ID", 65, RGB(0xE0, 0xFA, 0xFE), edNormal},
        {W->sga, 2, "Dimension", 65, RGB(0xE0, 0xFA, 0xFE), edNormal},
        {W->sga, 3, "Add B1", 45, RGB(0xFC, 0xD6, 0xF4), edNormal},
        {W->sga, 10, "Add B8", 45, RGB(0xFC, 0xD6, 0xF4), edNormal},
        {W->sga, 11, "TimeOut", 65, RGB(0xA8, 0xFF, 0xA8), edNormal},
        {W->sga, 12, "Mnemonic", 173, clWhite, edNormal},
        {W->sgb, 11, "Send Time", 65, RGB(0xA8, 0xFF, 0xA8), edNormal},
        {W->sgb, 12, "On Change", 68, RGB(0xA8, 0xFF, 0xA8), edDataCheckBox},
        {W->sgb, 13, "Mnemonic", 105, clWhite, edNormal},
    };
    for (const auto& K : Columns) {
        const TGridColumnItem* Item = K.Grid->Columns()->Items(K.Col);
        EXPECT_EQ(QString::fromUtf8(K.Header), Item->Header()) << K.Col;
        EXPECT_EQ(K.Width, Item->Width()) << K.Header;
        EXPECT_EQ(K.Color, Item->Color()) << K.Header;
        EXPECT_EQ(K.Editor, Item->Editor()) << K.Header;
    }
    // On Change stores "Y" when checked and "N" when not.
    EXPECT_EQ(QStringLiteral("Y"), W->sgb->Columns()->Items(12)->CheckTrue());
    EXPECT_EQ(QStringLiteral("N"), W->sgb->Columns()->Items(12)->CheckFalse());
    for (TExColumnGrid* Grid : {W->sga, W->sgb}) {
        // The cells are edited in place.
        EXPECT_TRUE(Grid->Options().Contains(goEditing));
        EXPECT_EQ(QStringLiteral("N"), Grid->Columns()->Items(0)->Header());
        EXPECT_EQ(40, Grid->Columns()->Items(0)->Width());
    }
    EXPECT_EQ(12, W->Hint_PDO_Receive->Count());
    EXPECT_EQ(13, W->Hint_PDO_Transmit->Count());
    String Hint;
    // Row 0 is the header row; the header hint of On Change is language text 2566.
    W->sgb->OnGridHint(W->sgb, 0, 12, Hint);
    EXPECT_EQ(Lang.Strings(2566), Hint);
}

TEST_F(PDOAccessTest, EveryCheckGivesItsMessageAndLeavesTheFile)
{
    // Each case gives the table (0 receive, 1 transmit), the row, the cells to set and the
    // expected message, which is empty when OK must pass. The limits traced from the cases: a
    // receive COB-ID runs from 0 to 0x7FF, and Dimension from 1 to 8. Each address up to Dimension
    // must be a number no greater than 1439 and must not be empty. TimeOut must be below 65536 and
    // not empty, while Send Time passes at 65536 and fails at 100000001.
    Run_Cases(W, Good_File, Good_Rows,
              {
                  {0, 1, {{1, "0x7FF"}}, String()},
                  {0, 1, {{1, "0x800"}}, EnglishRowError(2568, 1, EnglishText(2569))},
                  {0, 1, {{1, "-1"}}, EnglishRowError(2568, 1, EnglishText(2569))},
                  {1, 1, {{1, "0x800"}}, EnglishRowError(2568, 1, EnglishText(2580))},
                  {0, 1, {{2, "0"}}, EnglishRowError(2568, 1, EnglishText(2570))},
                  {0, 1, {{2, "9"}}, EnglishRowError(2568, 1, EnglishText(2570))},
                  {1, 1, {{2, "two"}}, EnglishRowError(2568, 1, EnglishText(2581))},
                  {0, 1, {{2, "2"}, {3, "10"}, {4, ""}}, EnglishRowError(2568, 1, EnglishText(2572, 1439))},
                  {0, 1, {{3, "1440"}}, EnglishRowError(2568, 1, EnglishText(2571, 1439))},
                  // Addresses beyond the Dimension are not looked at.
                  {0, 1, {{2, "1"}, {4, "x"}, {10, "-5"}}, String()},
                  {1, 1, {{2, "8"}, {4, "1"}, {5, "2"}, {6, "3"}, {7, "4"}, {8, "5"}, {9, "6"}, {10, "1440"}},
                   EnglishRowError(2568, 1, EnglishText(2589, 1439))},
                  {1, 1, {{2, "3"}, {4, "1439"}, {5, "$5A0"}}, EnglishRowError(2568, 1, EnglishText(2584, 1439))},
                  {0, 1, {{11, "65536"}}, EnglishRowError(2568, 1, EnglishText(2579))},
                  {0, 1, {{11, ""}}, EnglishRowError(2568, 1, EnglishText(2579))},
                  {1, 1, {{11, "65536"}}, String()},
                  {1, 1, {{11, "100000001"}}, EnglishRowError(2568, 1, EnglishText(2590))},
                  // On Change and Mnemonic are not checked.
                  {1, 1, {{12, "maybe"}, {13, "<&>"}}, String()},
                  {0, 3, {{3, "-1"}}, EnglishRowError(2568, 3, EnglishText(2571, 1439))},
                  // The receive table fails first; the transmit table is not looked at.
                  {0, 2, {{2, "9"}}, EnglishRowError(2568, 2, EnglishText(2570))},
              });
    // Both tables at fault: only the receive table's message.
    WriteFile(File_PDO_CANopen, Good_File);
    W->FormShow(W);
    Put(W->sgb, 1, {{1, "4000"}});
    // 70000 is above the receive TimeOut limit. The transmit COB-ID 4000 is also at fault, yet it
    // gives no box, because the check stops at the receive table.
    Put(W->sga, 1, {{11, "70000"}});
    Dialogs->Boxes.clear();
    EXPECT_FALSE(Press_OK(W));
    EXPECT_EQ(QStringList{EnglishRowError(2568, 1, EnglishText(2579))}, Box_Texts());
}

TEST_F(PDOAccessTest, OkWritesBothSectionsUpToTheFirstEmptyCOBID)
{
    W->FormShow(W);
    Put(W->sga, 1, {{1, " "}, {2, "1"}});
    Put(W->sga, 2, {{1, "0x181"}, {2, "1"}, {3, "0"}, {11, "0"}});
    Put(W->sgb, 1, {{1, "0x201"}, {2, "1"}, {3, "1439"}, {11, "0"}, {12, "N"}});
    Put(W->sgb, 2, {{1, "0x202"}, {2, "1"}, {3, "0"}, {11, "0"}});
    Put(W->sgb, 4, {{1, "0x203"}, {2, "99"}});
    // Writing stops at the first row with an empty COB-ID, and a lone space counts as empty.
    // Receive row 1 is blank there, so the section is written empty and the valid row 2 is
    // dropped. On the transmit side, rows 1 and 2 are written and row 3 ends the section. Row 4,
    // whose Dimension 99 would fail, is therefore neither written nor refused. On Change of row 2
    // was never set and is written as "".
    EXPECT_TRUE(Press_OK(W));
    EXPECT_EQ(QByteArray("<PDO_CANopen><Receive_PDO/><Transmit_PDO><row COB-ID=\"0x201\" Dimension=\"1\""
                         " Address_B1=\"1439\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Address_B5=\"\""
                         " Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" Send_Time=\"0\" On_Change=\"N\""
                         " Mnemonic=\"\"/><row COB-ID=\"0x202\" Dimension=\"1\" Address_B1=\"0\" Address_B2=\"\""
                         " Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\""
                         " Address_B8=\"\" Send_Time=\"0\" On_Change=\"\" Mnemonic=\"\"/></Transmit_PDO>"
                         "</PDO_CANopen><!--SW_VERSION = 1.007-->"),
              File_Bytes(File_PDO_CANopen));
}

TEST_F(PDOAccessTest, CopyFlagsBelongToOnePageAndOneShowing)
{
    WriteFile(File_PDO_CANopen, Good_File);
    W->FormShow(W);
    W->sga->SetRow(1);
    W->Btn_CopyRowClick(nullptr);
    EXPECT_TRUE(W->Table(0).Copied);
    W->PageControl1->SetActivePage(W->TS_Transmit_PDO);
    W->sgb->SetRow(3);
    // The copy was made on the receive page, so pasting on the transmit page shows text 1502 and
    // leaves the cell empty.
    W->Btn_PasteRowClick(nullptr);
    EXPECT_EQ(QStringList{Lang.Strings(1502)}, Box_Texts());
    EXPECT_EQ(QString(), W->sgb->Cells(1, 3));

    // A copy on the transmit page clears the receive page's flag.
    W->sgb->SetRow(1);
    W->Btn_CopyRowClick(nullptr);
    EXPECT_FALSE(W->Table(0).Copied);
    W->sgb->SetRow(3);
    W->Btn_PasteRowClick(nullptr);
    // The paste copies every cell except the number column, which mid(1) drops.
    EXPECT_EQ(Row(W->sgb, 1).mid(1), Row(W->sgb, 3).mid(1));

    // A later showing that stops at a damaged file forgets the copy too.
    WriteFile(File_PDO_CANopen, "<PDO_CANopen><Receive_PDO><row");
    // This showing stops partway on the damaged file, yet both copy flags are cleared by then.
    W->FormShow(W);
    EXPECT_FALSE(W->Table(0).Copied);
    EXPECT_FALSE(W->Table(1).Copied);
    W->PageControl1->SetActivePage(W->TS_Transmit_PDO);
    Dialogs->Boxes.clear();
    W->Btn_PasteRowClick(nullptr);
    EXPECT_EQ(QStringList{Lang.Strings(1502)}, Box_Texts());
}

TEST_F(PDOAccessTest, AFileWithoutASectionIsReportedAndReplacedOnlyOnYes)
{
    const QByteArray Damaged = "<PDO_CANopen><Receive_PDO><row COB-ID=\"0x181\" Dimension=\"1\" Address_B1=\"0\""
                               " Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\""
                               " Address_B7=\"\" Address_B8=\"\" TimeOut=\"0\" Mnemonic=\"\"/></Receive_PDO>"
                               "</PDO_CANopen>";
    const QByteArray No_Attribute = "<PDO_CANopen><Receive_PDO><row COB-ID=\"0x181\"/></Receive_PDO>"
                                    "<Transmit_PDO/></PDO_CANopen>";
    for (const QByteArray& File : {Damaged, No_Attribute}) {
        SCOPED_TRACE(File.toStdString());
        WriteFile(File_PDO_CANopen, File);
        Dialogs->Boxes.clear();
        // One file has no transmit section, and the other has a row with only a COB-ID. Each
        // showing gives exactly one box, starting with text 1508 formatted with the file path, and
        // still loads the COB-ID.
        W->FormShow(W);
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_TRUE(Box_Texts()[0].startsWith(LangFormat(1508, {File_PDO_CANopen, String()})));
        EXPECT_EQ(QStringLiteral("0x181"), W->sga->Cells(1, 1));

        // The rows pass their checks; OK asks before replacing the file.
        Put(W->sga, 1, Good_Rows[0]);
        Dialogs->Boxes.clear();
        // With valid rows, OK still asks before replacing the file (text 1507). Answering No fails
        // the OK and leaves the file byte for byte.
        Dialogs->BoxAnswers = {mrNo};
        EXPECT_FALSE(Press_OK(W));
        EXPECT_EQ(QStringList{LangFormat(1507, {File_PDO_CANopen})}, Box_Texts());
        EXPECT_EQ(File, File_Bytes(File_PDO_CANopen));
    }
    // After the loop the file is No_Attribute. A Yes lets OK replace it, and the transmit grid
    // loaded nothing, so the new file has an empty transmit section.
    Dialogs->BoxAnswers = {mrYes};
    EXPECT_TRUE(Press_OK(W));
    EXPECT_TRUE(File_Bytes(File_PDO_CANopen).contains("<Transmit_PDO/>"));
}

TEST_F(PDOAccessTest, AClickOnTheNumberSelectsTheRowOfThatGrid)
{
    W->FormShow(W);
    for (TExColumnGrid* Grid : {W->sga, W->sgb}) {
        // A click in the number cell of row 4 must make row 4 both the top and the bottom of the
        // selection.
        Grid->OnClickCell(Grid, 4, 0);
        EXPECT_EQ(4, Grid->Selection().Top);
        EXPECT_EQ(4, Grid->Selection().Bottom);
    }
}

// The cells take typed text in place, and the On Change box toggles "Y" / "N".
TEST_F(PDOAccessTest, CellsAreEditedInPlace)
{
    ShowWithFocus(W, W->sga);
    // Events are processed after each key so that the editor opens or commits before the next step
    // reads the cell.
    const auto Key = [](Qt::Key K) {
        QTest::keyClick(QApplication::focusWidget(), K);
        QApplication::processEvents();
    };
    W->sga->MoveToCell(1, 2);
    // F2 opens the in-place editor, the typed text goes into it, and Return stores it in the cell.
    Key(Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "0x185");
    Key(Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("0x185"), W->sga->Cells(1, 2));

    W->PageControl1->SetActivePage(W->TS_Transmit_PDO);
    W->sgb->SetFocus();
    W->sgb->SetCells(12, 1, QStringLiteral("N"));
    W->sgb->MoveToCell(12, 1);
    QApplication::processEvents();
    // Space toggles the On Change box from "N" to "Y".
    Key(Qt::Key_Space);
    EXPECT_EQ(QStringLiteral("Y"), W->sgb->Cells(12, 1));
    W->Hide();
}

} // namespace pdoaccess_test
