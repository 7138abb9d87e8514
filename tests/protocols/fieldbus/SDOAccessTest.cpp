// The CANopen SDO client and server table windows: their columns, every
// check with its message, the N Byte rule of the addresses, the files OK
// writes and the server's write grid without the window's events.
#include "CANopenTableTest.h"

#include "protocols/fieldbus/USet_SDO_Client_Access.h"
#include "protocols/fieldbus/USet_SDO_Server_Access.h"

namespace {

// A client file with one read row and one write row; the write row's On_Change flag sits between
// Poll_Time and the addresses, and the version comment follows the root.
const QByteArray Client_File =
    "<SDO_Client_CANopen><SDO_Read><row Device_ID=\"5\" Index=\"0x6000\" SubIndex=\"1\" NByte=\"2\""
    " Poll_Time=\"100\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"In\"/>"
    "</SDO_Read><SDO_Write><row Device_ID=\"6\" Index=\"0x6200\" SubIndex=\"2\" NByte=\"1\" Poll_Time=\"0\""
    " On_Change=\"Y\" Address_B1=\"3\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"Out\"/>"
    "</SDO_Write></SDO_Client_CANopen><!--SW_VERSION = 1.007-->";
// Cells matching Client_File, index 0 for the read grid and 1 for the write grid; in the write
// grid Add Byte1 is column 7 because column 6 holds On Change.
const TCells Client_Rows[2] = {{{1, "5"}, {2, "0x6000"}, {3, "1"}, {4, "2"}, {5, "100"}, {6, "0"}, {7, "1"}},
                               {{1, "6"}, {2, "0x6200"}, {3, "2"}, {4, "1"}, {5, "0"}, {7, "3"}}};

// Index 0x2000 with sub-index 1 on both pages, so the good data already holds the same index and
// sub-index across pages.
const QByteArray Server_File =
    "<SDO_Server_CANopen><SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"1\" Address_B1=\"0\""
    " Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"A\"/></SDO_Read><SDO_Write><row Index=\"0x2000\""
    " SubIndex=\"1\" NByte=\"4\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"2\" Address_B4=\"3\""
    " Mnemonic=\"B\"/></SDO_Write></SDO_Server_CANopen><!--SW_VERSION = 1.007-->";
// Cells matching Server_File; the read row uses N Byte 1 with one address, the write row N Byte 4
// with all four.
const TCells Server_Rows[2] = {{{1, "0x2000"}, {2, "1"}, {3, "1"}, {4, "0"}},
                               {{1, "0x2000"}, {2, "1"}, {3, "4"}, {4, "0"}, {5, "1"}, {6, "2"}, {7, "3"}}};

// One expected column: the grid, the column number and that column's header, width, colour and
// editor.
struct TColumn_Case {
    TExColumnGrid* Grid;
    Integer Col;
    const char* Header;
    Integer Width;
    TColor Color;
    TEditorType Editor;
};

// Colours shared by the column cases of both windows.
const TColor Blue = RGB(0xE0, 0xFA, 0xFE);
const TColor Green = RGB(0xA8, 0xFF, 0xA8);
const TColor Pink = RGB(0xFC, 0xD6, 0xF4);

class SDOAccessTest : public CANopenTableTest {
protected:
    // Both windows are checked for null before the short names are taken, so a missing window
    // stops the test before any use.
    void SetUp() override
    {
        CANopenTableTest::SetUp();
        ASSERT_NE(nullptr, FSet_SDO_Client_Access);
        ASSERT_NE(nullptr, FSet_SDO_Server_Access);
        Client = FSet_SDO_Client_Access;
        Server = FSet_SDO_Server_Access;
    }
    // Checks each listed column and that its grid allows editing; a header mismatch is traced by
    // column number, the other mismatches by header.
    static void Expect_Columns(std::initializer_list<TColumn_Case> Columns)
    {
        for (const auto& K : Columns) {
            const TGridColumnItem* Item = K.Grid->Columns()->Items(K.Col);
            EXPECT_EQ(QString::fromUtf8(K.Header), Item->Header()) << K.Col;
            EXPECT_EQ(K.Width, Item->Width()) << K.Header;
            EXPECT_EQ(K.Color, Item->Color()) << K.Header;
            EXPECT_EQ(K.Editor, Item->Editor()) << K.Header;
            EXPECT_TRUE(K.Grid->Options().Contains(goEditing));
        }
    }
    // Short names for the two windows, set by SetUp.
    TFSet_SDO_Client_Access* Client = nullptr;
    TFSet_SDO_Server_Access* Server = nullptr;
};

} // namespace

// Showing while the write page is active still opens on the read page, and loading fills row 1 of
// each grid from the file.
TEST_F(SDOAccessTest, ClientShowingAndColumns)
{
    WriteFile(File_SDO_Client_CANopen, Client_File);
    Client->PageControl1->SetActivePage(Client->TS_SDO_Write);
    Client->FormShow(Client);
    EXPECT_EQ(Client->TS_SDO_Read, Client->PageControl1->ActivePage());
    // Both limits are 1440, so the highest address the checks accept is 1439, the number their
    // messages carry.
    EXPECT_EQ(1440, Client->PROFINET_NByte_IN);
    EXPECT_EQ(1440, Client->PROFINET_NByte_OUT);
    // 257 rows: the header and data rows 1 to 256.
    EXPECT_EQ(257, Client->sga->RowCount());
    EXPECT_EQ(257, Client->sgb->RowCount());
    // This Row's list starts with the row number of column 0; the write row has one cell more, the
    // Y of On Change.
    EXPECT_EQ((QStringList{"1", "5", "0x6000", "1", "2", "100", "0", "1", "", "", "In"}), Row(Client->sga, 1));
    EXPECT_EQ((QStringList{"1", "6", "0x6200", "2", "1", "0", "Y", "3", "", "", "", "Out"}), Row(Client->sgb, 1));
    EXPECT_EQ(QSize(798, 337), QSize(Client->ClientWidth(), Client->ClientHeight()));
    EXPECT_EQ(QStringLiteral("SDO Write"), Client->TS_SDO_Write->Caption());
    Expect_Columns({
        {Client->sga, 1, "ID Device", 60, Blue, edNormal},
        {Client->sga, 2, "Index", 55, Blue, edNormal},
        {Client->sga, 4, "N Byte", 45, Blue, edNormal},
        {Client->sga, 5, "Poll Time", 60, Green, edNormal},
        {Client->sga, 6, "Add Byte1", 70, Pink, edNormal},
        {Client->sga, 10, "Mnemonic", 163, clWhite, edNormal},
        {Client->sgb, 6, "On Change", 68, Green, edDataCheckBox},
        {Client->sgb, 10, "Add Byte4", 70, Pink, edNormal},
        {Client->sgb, 11, "Mnemonic", 95, clWhite, edNormal},
    });
    // The write hint list holds one entry more than the read list.
    EXPECT_EQ(10, Client->Hint_SDO_Client_Read->Count());
    EXPECT_EQ(11, Client->Hint_SDO_Client_Write->Count());
}

// By their use, each case gives the page, 0 for read and 1 for write, the row its message names,
// the cells and the expected message, empty for a pass. Bounds pinned here: Index 0xFFF fails and
// 0x1000 passes, SubIndex 0xFF passes and 256 fails, and Poll Time 0 fails on the read page but
// passes on the write page.
TEST_F(SDOAccessTest, ClientChecks)
{
    Run_Cases(Client, Client_File, Client_Rows,
              {
                  {0, 1, {{1, "0"}}, EnglishRowError(2660, 1, EnglishText(2661))},
                  {1, 1, {{1, "128"}}, EnglishRowError(2660, 1, EnglishText(2670))},
                  {0, 1, {{2, "0xFFF"}}, EnglishRowError(2660, 1, EnglishText(2662))},
                  {0, 1, {{2, "0x1000"}, {3, "0xFF"}}, String()},
                  {1, 1, {{2, "65536"}}, EnglishRowError(2660, 1, EnglishText(2671))},
                  {0, 1, {{3, "256"}}, EnglishRowError(2660, 1, EnglishText(2663))},
                  {1, 1, {{3, ""}}, EnglishRowError(2660, 1, EnglishText(2672))},
                  {0, 1, {{4, "3"}}, EnglishRowError(2660, 1, EnglishText(2664))},
                  {1, 1, {{4, "8"}}, EnglishRowError(2660, 1, EnglishText(2673))},
                  {0, 1, {{5, "0"}}, EnglishRowError(2660, 1, EnglishText(2665))},
                  {1, 1, {{5, "0"}}, String()},
                  {1, 1, {{5, "100000001"}}, EnglishRowError(2660, 1, EnglishText(2674))},
                  // N Byte 1 looks at Add Byte1 only, 2 adds Add Byte2, 4 all four.
                  {0, 1, {{4, "1"}, {7, "x"}, {8, "-1"}, {9, "9999"}}, String()},
                  {0, 1, {{4, "1"}, {6, "1440"}}, EnglishRowError(2660, 1, EnglishText(2666, 1439))},
                  {0, 1, {{4, "2"}, {7, ""}, {8, "x"}}, EnglishRowError(2660, 1, EnglishText(2667, 1439))},
                  {0, 1, {{4, "4"}, {8, "2"}, {9, "1440"}}, EnglishRowError(2660, 1, EnglishText(2669, 1439))},
                  {1, 1, {{4, "4"}, {8, "1"}, {9, ""}}, EnglishRowError(2660, 1, EnglishText(2677, 1439))},
                  {1, 1, {{4, "2"}, {7, "0"}, {8, "1439"}, {9, "x"}}, String()},
                  {1, 1, {{6, "?"}, {11, "<>"}}, String()},
                  {1, 2, {{7, "-1"}}, EnglishRowError(2660, 2, EnglishText(2675, 1439))},
                  // An empty ID Device ends the table: the rest of its row is not checked.
                  {0, 2, {{1, ""}, {2, "1"}}, String()},
                  {0, 2, {{1, "200"}}, EnglishRowError(2660, 2, EnglishText(2661))},
              });
    // A read failure stops before the write table.
    WriteFile(File_SDO_Client_CANopen, Client_File);
    Client->FormShow(Client);
    Put(Client->sga, 1, {{4, "3"}});
    Put(Client->sgb, 1, {{1, "0"}});
    Dialogs->Boxes.clear();
    // One box only, with the read grid's message, although the write row's ID Device of 0 would
    // fail as well.
    EXPECT_FALSE(Press_OK(Client));
    EXPECT_EQ(QStringList{EnglishRowError(2660, 1, EnglishText(2664))}, Box_Texts());
}

// An ID Device of two blanks ends the write table at row 1, so the Poll Time of -5 and row 2's ID
// 200 go unchecked and the file gets an empty SDO_Write element; unlike the blank PGN of the frame
// windows, blanks count as empty here.
TEST_F(SDOAccessTest, ClientOkWritesAnEmptyWriteSection)
{
    WriteFile(File_SDO_Client_CANopen, Client_File);
    Client->FormShow(Client);
    Put(Client->sgb, 1, {{1, "  "}, {5, "-5"}});
    Put(Client->sgb, 2, {{1, "200"}});
    EXPECT_TRUE(Press_OK(Client));
    EXPECT_EQ(QByteArray("<SDO_Client_CANopen><SDO_Read><row Device_ID=\"5\" Index=\"0x6000\" SubIndex=\"1\""
                         " NByte=\"2\" Poll_Time=\"100\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"\""
                         " Address_B4=\"\" Mnemonic=\"In\"/></SDO_Read><SDO_Write/></SDO_Client_CANopen>"
                         "<!--SW_VERSION = 1.007-->"),
              File_Bytes(File_SDO_Client_CANopen));
}

// 501 rows give 500 data rows; only the read grid carries hint, click, double-click and key
// handlers, and the write grid also shows no hints.
TEST_F(SDOAccessTest, ServerShowingColumnsAndTheBareWriteGrid)
{
    WriteFile(File_SDO_Server_CANopen, Server_File);
    Server->FormShow(Server);
    EXPECT_EQ(Server->TS_SDO_Read, Server->PageControl1->ActivePage());
    EXPECT_EQ(501, Server->sga->RowCount());
    EXPECT_EQ(501, Server->sgb->RowCount());
    EXPECT_EQ((QStringList{"1", "0x2000", "1", "1", "0", "", "", "", "A"}), Row(Server->sga, 1));
    EXPECT_EQ((QStringList{"1", "0x2000", "1", "4", "0", "1", "2", "3", "B"}), Row(Server->sgb, 1));
    EXPECT_EQ(QSize(749, 337), QSize(Server->ClientWidth(), Server->ClientHeight()));
    EXPECT_EQ(QStringLiteral("SDO in Read"), Server->TS_SDO_Read->Caption());
    EXPECT_EQ(QStringLiteral("SDO in Write"), Server->TS_SDO_Write->Caption());
    Expect_Columns({
        {Server->sga, 1, "Index", 65, Blue, edNormal},
        {Server->sga, 2, "SubIndex", 61, Blue, edNormal},
        {Server->sga, 3, "N Byte", 55, Blue, edNormal},
        {Server->sga, 4, "Add Byte1", 80, Pink, edNormal},
        {Server->sga, 8, "Mnemonic", 170, clWhite, edNormal},
        {Server->sgb, 7, "Add Byte4", 80, Pink, edNormal},
        {Server->sgb, 8, "Mnemonic", 170, clWhite, edNormal},
    });
    EXPECT_EQ(8, Server->Hint_SDO_Client_Read->Count());
    EXPECT_EQ(8, Server->Hint_SDO_Client_Write->Count());
    EXPECT_EQ(Lang.Strings(2749), Server->Hint_SDO_Client_Write->Strings(7));

    // The read grid has the window's events, the write grid none.
    String Hint;
    Server->sga->OnGridHint(Server->sga, 0, 1, Hint);
    EXPECT_EQ(Lang.Strings(2734), Hint);
    // Passing 4 and then 0 selects row 4, so the first number is the row.
    Server->sga->OnClickCell(Server->sga, 4, 0);
    EXPECT_EQ(4, Server->sga->Selection().Top);
    EXPECT_FALSE(Server->sgb->OnGridHint);
    EXPECT_FALSE(Server->sgb->OnClickCell);
    EXPECT_FALSE(Server->sgb->OnDblClickCell);
    EXPECT_FALSE(Server->sgb->OnKeyPress);
    EXPECT_FALSE(Server->sgb->ShowHint());
}

// The Index range the cases show runs from 0x2000, the good rows, to 0x5FFF: 0x1FFF fails, and so
// does 24576, which is 0x6000 written in decimal. A sub-index of 0x100 on row 3 fails as -1 does,
// and the same index and sub-index on both pages or twice on one page pass.
TEST_F(SDOAccessTest, ServerChecks)
{
    Run_Cases(Server, Server_File, Server_Rows,
              {
                  {0, 1, {{1, "0x1FFF"}}, EnglishRowError(2750, 1, EnglishText(2751))},
                  {0, 1, {{1, "0x5FFF"}}, String()},
                  {1, 1, {{1, "24576"}}, EnglishRowError(2750, 1, EnglishText(2758))},
                  {0, 1, {{2, "256"}}, EnglishRowError(2750, 1, EnglishText(2752))},
                  {1, 1, {{2, "-1"}}, EnglishRowError(2750, 1, EnglishText(2759))},
                  {0, 1, {{3, "0"}}, EnglishRowError(2750, 1, EnglishText(2753))},
                  {1, 1, {{3, "3"}}, EnglishRowError(2750, 1, EnglishText(2760))},
                  // N Byte 2 looks at Add Byte1 and Add Byte2 only.
                  {0, 1, {{3, "2"}, {5, "1439"}, {6, "x"}, {7, "-1"}}, String()},
                  {0, 1, {{3, "2"}, {5, "1440"}}, EnglishRowError(2750, 1, EnglishText(2755, 1439))},
                  {0, 1, {{3, "1"}, {4, ""}}, EnglishRowError(2750, 1, EnglishText(2754, 1439))},
                  {1, 1, {{7, "1440"}}, EnglishRowError(2750, 1, EnglishText(2764, 1439))},
                  {1, 1, {{6, "x"}}, EnglishRowError(2750, 1, EnglishText(2763, 1439))},
                  // The same index and sub-index on both pages and twice on one.
                  {0, 2, {}, String()},
                  {1, 3, {{2, "0x100"}}, EnglishRowError(2750, 3, EnglishText(2759))},
              });
}

// The EDS makes an index of several sub-indices a record whose sub-index 0
// is their count: SubIndex 0 beside other sub-indices of the same index, on
// either page, is refused at the first row of that index, naming it; alone
// it passes. The good rows hold index 0x2000, sub-index 1, on both pages.
TEST_F(SDOAccessTest, ServerRefusesSubIndexZeroBesideOthers)
{
    // 8192 is 0x2000 in decimal, so the write row 2 case hits the same index and is still reported
    // at read row 1; 0x5FFF and 0x2001 have no other sub-index beside the zero and pass.
    const String Read_0x2000 = EnglishRowError(2750, 1, EnglishFormat(2766, {EnglishText(2714), "0x2000"}));
    Run_Cases(Server, Server_File, Server_Rows,
              {
                  {0, 1, {{2, "0"}}, Read_0x2000},
                  {1, 1, {{2, "0x0"}}, Read_0x2000},
                  {1, 2, {{1, "8192"}, {2, "0"}}, Read_0x2000},
                  {0, 2, {{1, "0x5FFF"}, {2, "0"}}, String()},
                  {1, 2, {{1, "0x2001"}, {2, "0"}}, String()},
              });
}

// An empty read Index ends the read table at row 1, so its N Byte of 9 is never checked, yet the
// write grid still is; the refused OK leaves the window open, so once N Byte is 4 the next OK
// passes without showing again and writes an empty read section.
TEST_F(SDOAccessTest, ServerOkWritesAnEmptyReadSectionAndStillChecksWrites)
{
    WriteFile(File_SDO_Server_CANopen, Server_File);
    Server->FormShow(Server);
    Put(Server->sga, 1, {{1, ""}, {3, "9"}});
    Put(Server->sgb, 1, {{3, "3"}});
    EXPECT_FALSE(Press_OK(Server));
    EXPECT_EQ(QStringList{EnglishRowError(2750, 1, EnglishText(2760))}, Box_Texts());
    Put(Server->sgb, 1, {{3, "4"}});
    EXPECT_TRUE(Press_OK(Server));
    EXPECT_EQ(QByteArray("<SDO_Server_CANopen><SDO_Read/><SDO_Write><row Index=\"0x2000\" SubIndex=\"1\""
                         " NByte=\"4\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"2\" Address_B4=\"3\""
                         " Mnemonic=\"B\"/></SDO_Write></SDO_Server_CANopen><!--SW_VERSION = 1.007-->"),
              File_Bytes(File_SDO_Server_CANopen));
}

// Copy on one page, paste on the other: refused on both windows; a file
// without a section is reported and OK asks before replacing it.
TEST_F(SDOAccessTest, CopyFlagsAndDamagedFiles)
{
    const struct {
        TTable_Form* Window;
        QByteArray No_Section;
        const char* Missing;
    } Cases[] = {
        {Client, "<SDO_Client_CANopen><SDO_Read/></SDO_Client_CANopen>", "SDO_Write"},
        {Server, "<SDO_Server_CANopen><SDO_Write/></SDO_Server_CANopen>", "SDO_Read"},
    };
    for (const auto& C : Cases) {
        TTable_Form* W = C.Window;
        SCOPED_TRACE(C.Missing);
        W->FormShow(W);
        // Row 1 is selected so the copy has a row to take.
        W->Table(0).Grid->SetRow(1);
        W->Btn_CopyRowClick(nullptr);
        // With the sheet of table 1 active the paste targets the other table, and the row copied
        // from table 0 is refused with one box.
        W->PageControl1->SetActivePage(W->Table(1).Sheet);
        Dialogs->Boxes.clear();
        W->Btn_PasteRowClick(nullptr);
        EXPECT_EQ(QStringList{Lang.Strings(1502)}, Box_Texts());

        WriteFile(W->File_Name(), C.No_Section);
        Dialogs->Boxes.clear();
        W->FormShow(W);
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        // The report begins like the 1508 format filled with the file name and an empty second
        // part, and names the missing section after that.
        EXPECT_TRUE(Box_Texts()[0].startsWith(LangFormat(1508, {W->File_Name(), String()})));
        EXPECT_TRUE(Box_Texts()[0].contains(QLatin1String(C.Missing)));
        // After the reload, table 0 holds no copied row.
        EXPECT_FALSE(W->Table(0).Copied);
        Dialogs->Boxes.clear();
        // No answers OK's question about replacing the damaged file; OK then fails with one box
        // and the file keeps the bytes written above.
        Dialogs->BoxAnswers = {mrNo};
        EXPECT_FALSE(Press_OK(W));
        EXPECT_EQ(QStringList{LangFormat(1507, {W->File_Name()})}, Box_Texts());
        EXPECT_EQ(C.No_Section, File_Bytes(W->File_Name()));
    }
}
