// The J1939 and NMEA 2000 frame tables: their columns, the showing and
// loading with the attribute defaults (and the older trigger attribute),
// the checks with their messages, the byte sums over the rows and the file
// OK writes.
#include "protocols/ethernet/TableWindowTest.h"

#include "protocols/fieldbus/UReceiveJ1939.h"
#include "protocols/fieldbus/UReceiveNMEA.h"
#include "protocols/fieldbus/UTransmitJ1939.h"
#include "protocols/fieldbus/UTransmitNMEA.h"
#include "shellcore/EnglishTexts.h"
#include "shellcore/UComon.h"

#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace pgnframes_test {

namespace {

using TCells = std::vector<std::pair<Integer, const char*>>;

// Copies the combo list of column ACol, as the grid's column definition holds it, into a
// QStringList in order, so a test can compare the whole list against one literal.
QStringList Combo_Items(TExColumnGrid* Grid, Integer ACol)
{
    const TStringList* Items = Grid->Columns()->Items(ACol)->ComboItems();
    QStringList L;
    for (Integer I = 0; I < Items->Count(); ++I)
        L << Items->Strings(I);
    return L;
}

// Each value indexes both Windows, which SetUp fills in this order, and Good_Rows, so the three
// orders must stay the same; reordering one alone would pair a window with another window's good
// row.
enum TWindow { J1939_Rx, J1939_Tx, NMEA_Rx, NMEA_Tx };

// A row of each window that passes every check and counts 8 bytes.
const TCells Good_Rows[] = {
    {{1, "0"}, {2, "0xFEF1"}, {3, "0"}},
    {{1, "3"}, {2, "0"}, {3, "0xFEF1"}, {4, "0"}, {5, "8"}},
    {{1, "0x1F801"}, {2, "0"}},
    {{1, "2"}, {2, "0x1F801"}, {3, "0"}, {5, "8"}},
};

class PGNFramesTest : public TableWindowTest {
protected:
    // The base SetUp runs first, then Windows is filled in TWindow order; a null window is a fatal
    // failure inside SetUp, so the test body is skipped instead of dereferencing it.
    void SetUp() override
    {
        TableWindowTest::SetUp();
        Windows = {FReceiveJ1939, FTransmitJ1939, FReceiveNMEA, FTransmitNMEA};
        for (TTable_Form* W : Windows)
            ASSERT_NE(nullptr, W);
    }
    TExColumnGrid* Grid(TWindow W) { return Windows[W]->Table(0).Grid; }
    // Writes only the listed columns of row ARow and leaves the others as they were, so filling a
    // good row and then a case's cells lays the case over the good row; texts are read as UTF-8,
    // so multibyte literals arrive as their characters.
    void Fill(TWindow W, Integer ARow, const TCells& Cells)
    {
        for (const auto& [C, Text] : Cells)
            Grid(W)->SetCells(C, ARow, QString::fromUtf8(Text));
    }
    // Reads columns 1 to ColCount-1 and leaves out column 0, which holds the row number; a J1939
    // receive grid of 11 columns thus gives 10 texts, the length of the lists in the loading test.
    QStringList Row(TWindow W, Integer ARow)
    {
        QStringList L;
        for (Integer C = 1; C < Grid(W)->ColCount(); ++C)
            L << Grid(W)->Cells(C, ARow);
        return L;
    }

    std::vector<TTable_Form*> Windows;
};

} // namespace

// Nothing is written to the files before these shows, and a window is shown again for each of its
// cases, so every show must give the same empty, numbered rows and column layout.
TEST_F(PGNFramesTest, AFreshShowGivesNumberedEmptyRowsAndTheColumns)
{
    // Rows counts the header row, so 513 leaves data rows 1 to 512 for J1939 and 63 leaves 1 to 62
    // for NMEA 2000; Col picks the one column whose header, width, colour and editor the case
    // checks.
    const struct {
        TWindow W;
        Integer Rows, Cols, Width;
        Integer Col;
        const char* Header;
        Integer Col_Width;
        TColor Color;
        TEditorType Editor;
    } Cases[] = {
        {J1939_Rx, 513, 11, 876, 1, "Data Page", 65, RGB(0xE0, 0xFA, 0xFE), edComboList},
        {J1939_Rx, 513, 11, 876, 4, "Transport Protocol", 113, RGB(0xFF, 0xFF, 0xA8), edDataCheckBox},
        {J1939_Rx, 513, 11, 876, 9, "Time(ms)", 65, RGB(0xFF, 0xD8, 0xB0), edNormal},
        {J1939_Rx, 513, 11, 876, 10, "Mnemonic", 120, clWhite, edNormal},
        {J1939_Tx, 513, 11, 800, 5, "N Bytes", 60, RGB(0xFF, 0xFF, 0xA8), edNormal},
        {J1939_Tx, 513, 11, 800, 8, "On Timer", 60, RGB(0xCA, 0xFF, 0xCA), edDataCheckBox},
        {NMEA_Rx, 63, 9, 810, 4, "Fast Packet", 73, RGB(0xFF, 0xFF, 0xA8), edDataCheckBox},
        {NMEA_Rx, 63, 9, 810, 7, "Cancel Data", 74, RGB(0xFC, 0xD6, 0xF4), edDataCheckBox},
        {NMEA_Rx, 63, 9, 810, 8, "Mnemonic", 195, clWindow, edNormal},
        {NMEA_Tx, 63, 11, 810, 4, "Fast Packet", 75, RGB(0xFC, 0xD6, 0xF4), edDataCheckBox},
        {NMEA_Tx, 63, 11, 810, 9, "Send Timer", 75, RGB(0xCA, 0xFF, 0xCA), edNormal},
    };
    for (const auto& K : Cases) {
        TTable_Form* Window = Windows[K.W];
        Window->FormShow(Window);
        TExColumnGrid* G = Grid(K.W);
        ASSERT_EQ(K.Rows, G->RowCount()) << K.Header;
        EXPECT_EQ(K.Cols, G->ColCount()) << K.Header;
        EXPECT_EQ(K.Width, Window->ClientWidth()) << K.Header;
        // Only the first and last data rows are checked; the last is RowCount minus one, for
        // example 512 when RowCount is 513.
        for (Integer R : {1, K.Rows - 1}) {
            EXPECT_EQ(QString::number(R), G->Cells(0, R));
            // The expected list has as many empty strings as Row returns, so every cell after the
            // number column must be blank.
            EXPECT_EQ(QStringList(Row(K.W, R).size(), String()), Row(K.W, R)) << K.Header;
        }
        const TGridColumnItem* Item = G->Columns()->Items(K.Col);
        EXPECT_EQ(QString::fromUtf8(K.Header), Item->Header());
        EXPECT_EQ(K.Col_Width, Item->Width()) << K.Header;
        EXPECT_EQ(K.Color, Item->Color()) << K.Header;
        EXPECT_EQ(K.Editor, Item->Editor()) << K.Header;
    }
    // Column 1 of the receive grid and column 2 of the transmit grid both offer exactly 0 and 1,
    // in that order.
    EXPECT_EQ((QStringList{"0", "1"}), Combo_Items(Grid(J1939_Rx), 1));
    EXPECT_EQ((QStringList{"0", "1"}), Combo_Items(Grid(J1939_Tx), 2));
    String Hint;
    Grid(NMEA_Tx)->OnGridHint(Grid(NMEA_Tx), 0, 10, Hint);
    EXPECT_EQ(QStringLiteral("Insert a description of the NMEA 2000 Frame"), Hint);
}

// Loading fills attributes missing from a row with defaults, keeps an empty OnReq_Time empty but
// turns an empty TP_NByte into 8, and on the J1939 transmit window lets a T_Type attribute decide
// the three flag columns.
TEST_F(PGNFramesTest, LoadingGivesTheDefaultsAndReadsTheOlderTrigger)
{
    WriteFile(File_J1939_Rec_Frames, "<Receive_J1939><row PGN=\"1\"/><row PGN=\"2\" TP=\"Y\" OnReq_Time=\"\"/>"
                                     "</Receive_J1939>");
    FReceiveJ1939->FormShow(FReceiveJ1939);
    // Row 1 names only PGN: TP and columns 7 and 8 become N and Time(ms) becomes 1000, while
    // columns with no default, such as Data Page, stay blank.
    EXPECT_EQ((QStringList{"", "1", "", "N", "", "", "N", "N", "1000", ""}), Row(J1939_Rx, 1));
    // An OnReq_Time written empty stays empty rather than taking 1000, and the Y of TP is read as
    // given.
    EXPECT_EQ((QStringList{"", "2", "", "Y", "", "", "N", "N", "", ""}), Row(J1939_Rx, 2));

    WriteFile(File_J1939_Send_Frames,
              "<Transmit_J1939><row PGN=\"1\"/>"
              "<row PGN=\"2\" TP_NByte=\"\" T_Type=\"on TIMER\" On_Request=\"Y\" On_Data_Change=\"Y\"/>"
              "<row PGN=\"3\" TP_NByte=\"4\" T_Type=\"On Data Change\"/>"
              "<row PGN=\"4\" T_Type=\"On Request\" On_Request=\"Y\"/>"
              "<row PGN=\"5\" On_Request=\"Y\" On_Timer=\"Y\" SendTimer=\"10\"/></Transmit_J1939>");
    FTransmitJ1939->FormShow(FTransmitJ1939);
    EXPECT_EQ((QStringList{"", "", "1", "", "8", "N", "N", "N", "", ""}), Row(J1939_Tx, 1));
    // A T_Type of on TIMER, in that mixed case, sets only column 8 and overrides the On_Request
    // and On_Data_Change flags written beside it; the empty TP_NByte still becomes 8.
    EXPECT_EQ((QStringList{"", "", "2", "", "8", "N", "N", "Y", "", ""}), Row(J1939_Tx, 2));
    EXPECT_EQ((QStringList{"", "", "3", "", "4", "N", "Y", "N", "", ""}), Row(J1939_Tx, 3));
    // On Request in T_Type leaves all three flag columns at N, even with On_Request set to Y on
    // the same row.
    EXPECT_EQ((QStringList{"", "", "4", "", "8", "N", "N", "N", "", ""}), Row(J1939_Tx, 4));
    // Without T_Type the flags are read directly: On_Request and On_Timer give Y in columns 6 and
    // 8, and SendTimer fills column 9.
    EXPECT_EQ((QStringList{"", "", "5", "", "8", "Y", "N", "Y", "10", ""}), Row(J1939_Tx, 5));

    WriteFile(File_NMEA_Rec_Frames, "<Receive_NMEA_2000><row PGN=\"1\"/></Receive_NMEA_2000>");
    FReceiveNMEA->FormShow(FReceiveNMEA);
    EXPECT_EQ((QStringList{"1", "", "N", "N", "", "", "N", ""}), Row(NMEA_Rx, 1));
    // The transmit file is written here under the same root element as the receive file, the root
    // the OK test below also finds in the written transmit file.
    WriteFile(File_NMEA_Send_Frames, "<Receive_NMEA_2000><row PGN=\"1\"/></Receive_NMEA_2000>");
    FTransmitNMEA->FormShow(FTransmitNMEA);
    // Columns 4 and 6 to 8 default to N, while column 5, written as TP_NByte on save, gets no
    // default here, unlike the 8 of the J1939 transmit window.
    EXPECT_EQ((QStringList{"", "1", "", "N", "", "N", "N", "N", "", ""}), Row(NMEA_Tx, 1));
}

// Each case lays its cells over its window's good row on rows 1 to Rows; an empty Message means OK
// must pass and save Rows rows, any other means OK must refuse with that one message and leave the
// file's bytes alone. Limits pinned: two rows of 300 in column 5 make 600, past the 512 the
// message names, while one row of 512 passes.
TEST_F(PGNFramesTest, EachCheckGivesItsMessageAndLeavesTheFile)
{
    // More bounds from the cases: the J1939 transmit PGN 0x1FFFF passes and 0x20000 fails, while
    // on the receive window 0x10000 already fails; with column 8 at Y, Time(ms) 1 fails and 2
    // passes, and with N any text passes.
    const struct {
        TWindow W;
        // Cells of row 1 over the good row; more rows repeat the good row.
        TCells Cells;
        String Message; // empty: passes
        Integer Rows = 1;
    } Cases[] = {
        {J1939_Rx, {{1, ""}}, EnglishRowError(2835, 1, EnglishText(2836))},
        {J1939_Rx, {{2, "0x10000"}}, EnglishRowError(2835, 1, EnglishText(2837))},
        // A PGN of blanks does not end the table: it is checked.
        {J1939_Rx, {{2, " "}}, EnglishRowError(2835, 1, EnglishText(2837))},
        {J1939_Rx, {{3, "240"}}, EnglishRowError(2835, 1, EnglishText(2838))},
        {J1939_Rx, {{4, "Y"}, {5, "1786"}, {6, "0"}}, EnglishRowError(2835, 1, EnglishText(2839))},
        {J1939_Rx, {{4, "Y"}, {5, "1000"}, {6, "785"}}, String()},
        {J1939_Rx, {{4, "Y"}, {5, "1000"}, {6, "786"}}, EnglishRowError(2835, 1, EnglishText(2840))},
        {J1939_Rx, {{4, "Y"}, {5, "0"}, {6, ""}}, EnglishRowError(2835, 1, EnglishText(2840))},
        {J1939_Rx, {{5, "3"}, {6, "5"}}, String()},
        {J1939_Rx, {{5, "3"}, {6, "6"}}, EnglishRowError(2835, 1, EnglishText(2844))},
        {J1939_Rx, {{5, "3"}}, EnglishRowError(2835, 1, EnglishText(2841))},
        {J1939_Rx, {{6, "3"}}, EnglishRowError(2835, 1, EnglishText(2841))},
        {J1939_Rx, {{5, "0"}, {6, "1"}}, EnglishRowError(2835, 1, EnglishText(2842))},
        {J1939_Rx, {{5, "1"}, {6, "9"}}, EnglishRowError(2835, 1, EnglishText(2843))},
        {J1939_Rx, {{8, "Y"}, {9, "1"}}, EnglishRowError(2835, 1, EnglishText(2846))},
        {J1939_Rx, {{8, "Y"}, {9, "2"}}, String()},
        {J1939_Rx, {{8, "Y"}, {9, "10000001"}}, EnglishRowError(2835, 1, EnglishText(2846))},
        {J1939_Rx, {{8, "N"}, {9, "x"}}, String()},
        // 180 whole frames fill the 1440 bytes; the 181st is one too many.
        {J1939_Rx, {}, String(), 180},
        {J1939_Rx, {}, EnglishText(2845, 1440), 181},
        {J1939_Tx, {{1, "8"}}, EnglishRowError(2935, 1, EnglishText(2936))},
        {J1939_Tx, {{1, ""}}, EnglishRowError(2935, 1, EnglishText(2936))},
        {J1939_Tx, {{2, ""}}, EnglishRowError(2935, 1, EnglishText(2937))},
        {J1939_Tx, {{3, "0x1FFFF"}}, String()},
        {J1939_Tx, {{3, "0x20000"}}, EnglishRowError(2935, 1, EnglishText(2938))},
        {J1939_Tx, {{4, "255"}}, String()},
        {J1939_Tx, {{4, "256"}}, EnglishRowError(2935, 1, EnglishText(2939))},
        {J1939_Tx, {{5, "513"}}, EnglishRowError(2935, 1, EnglishText(2940, 512))},
        {J1939_Tx, {{5, "512"}}, String()},
        {J1939_Tx, {{5, "300"}}, EnglishText(2941, 512), 2},
        {J1939_Tx, {{8, "Y"}, {9, "0"}}, EnglishRowError(2935, 1, EnglishText(2942))},
        {J1939_Tx, {{8, "Y"}, {9, "65535"}}, String()},
        {NMEA_Rx, {{1, "0x20000"}}, EnglishRowError(3031, 1, EnglishText(3032))},
        {NMEA_Rx, {{2, "240"}}, EnglishRowError(3031, 1, EnglishText(3033))},
        // Transport Protocol wins over Fast Packet.
        {NMEA_Rx, {{3, "Y"}, {4, "Y"}, {5, "1000"}, {6, "100"}}, String()},
        {NMEA_Rx, {{3, "Y"}, {5, "1786"}, {6, "0"}}, EnglishRowError(3031, 1, EnglishText(3034))},
        {NMEA_Rx, {{4, "Y"}, {5, "200"}, {6, "23"}}, String()},
        {NMEA_Rx, {{4, "Y"}, {5, "200"}, {6, "24"}}, EnglishRowError(3031, 1, EnglishText(3037))},
        {NMEA_Rx, {{4, "Y"}, {5, "224"}, {6, "0"}}, EnglishRowError(3031, 1, EnglishText(3036))},
        {NMEA_Rx, {{5, "8"}, {6, "1"}}, EnglishRowError(3031, 1, EnglishText(3041))},
        {NMEA_Rx, {{5, " "}, {6, "1"}}, EnglishRowError(3031, 1, EnglishText(3038))},
        {NMEA_Rx, {{4, "Y"}, {5, "0"}, {6, "200"}}, EnglishText(3042, 512), 3},
        // 62 single frames count 496 bytes, within the limit.
        {NMEA_Rx, {}, String(), 62},
        {NMEA_Tx, {{1, "-1"}}, EnglishRowError(3135, 1, EnglishText(3136))},
        {NMEA_Tx, {{2, "131072"}}, EnglishRowError(3135, 1, EnglishText(3137))},
        {NMEA_Tx, {{3, "240"}}, EnglishRowError(3135, 1, EnglishText(3138))},
        {NMEA_Tx, {{5, "0"}}, String()},
        {NMEA_Tx, {{5, ""}}, EnglishRowError(3135, 1, EnglishText(3139, 512))},
        {NMEA_Tx, {{5, "300"}}, EnglishText(3140, 512), 2},
        {NMEA_Tx, {{8, "Y"}, {9, "65536"}}, EnglishRowError(3135, 1, EnglishText(3141))},
        {NMEA_Tx, {{8, "N"}, {9, "65536"}}, String()},
    };
    // Written before each show; a refused OK must leave exactly these bytes, so any write on
    // refusal would show up as a difference.
    const QByteArray Old = "<old/>";
    for (const auto& K : Cases) {
        TTable_Form* Window = Windows[K.W];
        const String& File = Window->File_Name();
        WriteFile(File, Old);
        Window->FormShow(Window);
        // Row 0 is the header, so case rows start at 1; each gets the good row first and the
        // case's cells over it, since the reverse order would overwrite the case with good values.
        for (Integer R = 1; R <= K.Rows; ++R) {
            Fill(K.W, R, Good_Rows[K.W]);
            Fill(K.W, R, K.Cells);
        }
        // Drops any box raised while showing or filling, so Box_Texts holds only what OK raises.
        Dialogs->Boxes.clear();
        const std::string Name = std::to_string(K.W) + " " +
                                 (K.Message.isEmpty() ? "passes" : K.Message.toStdString()) + " " +
                                 std::to_string(K.Rows);
        if (K.Message.isEmpty()) {
            EXPECT_TRUE(Press_OK(Window)) << Name << Box_Texts().join(u'|').toStdString();
            // Each saved row begins with this text, so counting it gives the number of rows
            // written.
            EXPECT_EQ(K.Rows, File_Bytes(File).count("<row ")) << Name;
            continue;
        }
        EXPECT_FALSE(Press_OK(Window)) << Name;
        EXPECT_EQ(QStringList{K.Message}, Box_Texts()) << Name;
        EXPECT_EQ(Old, File_Bytes(File)) << Name;
    }
}

// In the transmit windows an empty PGN ends the table even when other cells of that row hold text,
// while an empty Priority does not.
TEST_F(PGNFramesTest, TheTransmitTablesEndAtTheFirstEmptyPGN)
{
    for (TWindow W : {J1939_Tx, NMEA_Tx}) {
        TTable_Form* Window = Windows[W];
        const Integer PGN = W == J1939_Tx ? 3 : 2;
        Window->FormShow(Window);
        // Row 2 has a Priority but no PGN: it ends the table, and the rows
        // below it are neither checked nor saved.
        Fill(W, 1, Good_Rows[W]);
        Fill(W, 2, {{1, "9"}});
        Fill(W, 3, Good_Rows[W]);
        // Row 3 gets a Priority of x, which a check would refuse, so a passing OK shows the scan
        // stops at row 2 and only row 1 is saved.
        Fill(W, 3, {{1, "x"}});
        Dialogs->Boxes.clear();
        EXPECT_TRUE(Press_OK(Window)) << Box_Texts().join(u'|').toStdString();
        EXPECT_EQ(1, File_Bytes(Window->File_Name()).count("<row ")) << W;

        // A row with a PGN but no Priority is checked.
        Fill(W, 2, Good_Rows[W]);
        Fill(W, 2, {{1, ""}});
        EXPECT_EQ(String(), Grid(W)->Cells(1, 2));
        EXPECT_NE(String(), Grid(W)->Cells(PGN, 2));
        EXPECT_FALSE(Press_OK(Window));
        // Only the row 2 message comes back, though row 3 still holds its bad Priority because the
        // window is not shown again, so checking stops at the first failing row.
        EXPECT_EQ(QStringList{W == J1939_Tx ? EnglishRowError(2935, 2, EnglishText(2936))
                                            : EnglishRowError(3135, 2, EnglishText(3136))},
                  Box_Texts());
    }
}

// OK rewrites the loaded file with the root, the rows and the attribute texts as read, drops the
// XML declaration, the comment and every row from the first empty key on, and appends the version
// comment after the root.
TEST_F(PGNFramesTest, OkWritesTheRootTheVersionAndTheRawTexts)
{
    WriteFile(File_J1939_Rec_Frames,
              "<?xml version=\"1.0\"?><Receive_J1939><row DP=\"0\" PGN=\"0xFEF1\" SA=\"0\" TP=\"N\" TP_Start=\"\""
              " TP_NByte=\"\" Delete=\"Y\" OnRequest=\"N\" OnReq_Time=\"1000\" Mnemonic=\"a&amp;b &lt;&quot;c&quot;&gt;\"/>"
              "<!-- a comment is not a row --><row DP=\"1\" PGN=\"\" SA=\"1\"/><row PGN=\"7\"/></Receive_J1939>");
    // The empty PGN of row 2 ends the table: that is reported, and OK asks
    // before row 3 is dropped.
    Dialogs->BoxAnswers = {mrOk, mrYes};
    // The first answer acknowledges the load report; the second answers OK's question about
    // dropping the later rows with Yes, which lets the save go ahead.
    ASSERT_TRUE(Show_And_OK(FReceiveJ1939)) << Box_Texts().join(u'|').toStdString();
    EXPECT_EQ(EnglishFormat(1508, {File_J1939_Rec_Frames, "row 2 of \"Receive_J1939\" has an empty key: the table ends "
                                                          "there, and the rows after it would not be saved"})
                  .toStdString(),
              Box_Texts().value(0).toStdString());
    // Row 1 comes back with its attributes in the same order; in the Mnemonic the ampersand, the
    // less-than sign and the quotes stay escaped while the closing greater-than sign is written
    // bare, which XML allows in attribute values.
    EXPECT_EQ(QByteArray("<Receive_J1939><row DP=\"0\" PGN=\"0xFEF1\" SA=\"0\" TP=\"N\" TP_Start=\"\" TP_NByte=\"\""
                         " Delete=\"Y\" OnRequest=\"N\" OnReq_Time=\"1000\""
                         " Mnemonic=\"a&amp;b &lt;&quot;c&quot;>\"/></Receive_J1939><!--SW_VERSION = 1.000-->"),
              File_Bytes(File_J1939_Rec_Frames));

    FTransmitNMEA->FormShow(FTransmitNMEA);
    Fill(NMEA_Tx, 1, Good_Rows[NMEA_Tx]);
    // A non-ASCII character as two UTF-8 bytes, split from the e so the hex escape does not
    // swallow it.
    Fill(NMEA_Tx, 1, {{10, "Stra\xc3\x9f" "e"}});
    ASSERT_TRUE(Press_OK(FTransmitNMEA));
    // Blank cells are written as empty attributes, with FP and the three flags empty rather than
    // the N a load would give, and the Mnemonic's UTF-8 bytes come back unchanged.
    EXPECT_EQ(QByteArray("<Receive_NMEA_2000><row Priority=\"2\" PGN=\"0x1F801\" SA=\"0\" FP=\"\" TP_NByte=\"8\""
                         " On_Request=\"\" On_Data_Change=\"\" On_Timer=\"\" SendTimer=\"\" Mnemonic=\"Stra\xc3\x9f"
                         "e\"/></Receive_NMEA_2000><!--SW_VERSION = 1.000-->"),
              File_Bytes(File_NMEA_Send_Frames));

    FReceiveNMEA->FormShow(FReceiveNMEA);
    Fill(NMEA_Rx, 1, Good_Rows[NMEA_Rx]);
    ASSERT_TRUE(Press_OK(FReceiveNMEA));
    EXPECT_TRUE(File_Bytes(File_NMEA_Rec_Frames).startsWith("<Receive_NMEA_2000><row PGN=\"0x1F801\" SA=\"0\" TP=\"\""));

    // Cancel writes nothing.
    const QByteArray Before = File_Bytes(File_J1939_Rec_Frames);
    // The Cancel click is handed to OnModal before ShowModal is called, since ShowModal returns
    // only once the window closes.
    OnModal(FReceiveJ1939, [] { FReceiveJ1939->Btn_Cancel->Click(); });
    EXPECT_EQ(mrCancel, FReceiveJ1939->ShowModal());
    EXPECT_EQ(Before, File_Bytes(File_J1939_Rec_Frames));
}

// The NMEA 2000 receive grid holds 62 data rows; a file of 63 is reported on load, and answering
// No to OK's question leaves the file as it was while the grid keeps the first 62 rows.
TEST_F(PGNFramesTest, AFileWithMoreRowsThanTheGridIsReportedAndGuarded)
{
    QByteArray Long = "<Receive_NMEA_2000>";
    // PGNs run 1 to 63, so the last row kept must read 62.
    for (Integer I = 0; I < 63; ++I)
        Long += "<row PGN=\"" + QByteArray::number(I + 1) + "\" SA=\"0\"/>";
    Long += "</Receive_NMEA_2000>";
    WriteFile(File_NMEA_Rec_Frames, Long);
    Dialogs->BoxAnswers = {mrOk, mrNo};
    EXPECT_FALSE(Show_And_OK(FReceiveNMEA));
    ASSERT_EQ(2u, Dialogs->Boxes.size());
    EXPECT_EQ(EnglishFormat(1508, {File_NMEA_Rec_Frames, "\"Receive_NMEA_2000\" holds 63 rows, the table only 62"}),
              Dialogs->Boxes[0].Text);
    EXPECT_EQ(Long, File_Bytes(File_NMEA_Rec_Frames));
    EXPECT_EQ(QStringLiteral("62"), Grid(NMEA_Rx)->Cells(1, 62));
}

} // namespace pgnframes_test
