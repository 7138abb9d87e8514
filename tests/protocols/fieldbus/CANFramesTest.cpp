// The CAN receive and transmit frame tables: their columns, the showing and
// loading with the attribute defaults, the checks with their messages, the
// file OK writes and the row buttons.
#include "protocols/ethernet/TableWindowTest.h"

#include "protocols/fieldbus/UReceiveCAN.h"
#include "protocols/fieldbus/UTransmitCAN.h"
#include "shellcore/EnglishTexts.h"
#include "shellcore/UComon.h"

#include <vector>

namespace {

using TCells = std::vector<std::pair<Integer, const char*>>;

// Copies the column's combo list into a QStringList so that the whole list can be compared with
// CAN_Types() in one EXPECT_EQ. An empty list gives an empty QStringList.
QStringList Combo_Items(TExColumnGrid* Grid, Integer ACol)
{
    const TStringList* Items = Grid->Columns()->Items(ACol)->ComboItems();
    QStringList L;
    for (Integer I = 0; I < Items->Count(); ++I)
        L << Items->Strings(I);
    return L;
}

// A receive row and a transmit row that pass every check.
const TCells Receive_Row{{2, "0x181"}, {3, "2.0A (11 bits)"}, {4, "8"}, {5, "0"}};
// Column 7 is OnTimer. With it at "N", the Time cell in column 8 is not checked, as the check
// cases with Time "-5" show, so this row passes with Time left empty.
const TCells Transmit_Row{{2, "0x201"}, {3, "2.0A (11 bits)"}, {4, "8"}, {7, "N"}};

// Runs on the shared table-window fixture. SetUp takes the two CAN grids out of their windows, and
// every test reaches cells only through Rx and Tx.
class CANFramesTest : public TableWindowTest {
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        // Stops the test here, before Rx and Tx are read through a null window.
        ASSERT_NE(nullptr, FReceiveCAN);
        ASSERT_NE(nullptr, FTransmitCAN);
        Rx = FReceiveCAN->ECG_CAN_Receive;
        Tx = FTransmitCAN->ECG_CAN_Transmit;
    }
    void TearDown() override
    {
        // SL_Copy_Row is the copy buffer the row buttons share. Clearing it before the base
        // TearDown keeps a row copied in one test from being pasted in the next.
        SL_Copy_Row.Clear();
        TableWindowTest::TearDown();
    }
    // Writes only the listed cells and leaves the rest of the row as it was, so a fault can be
    // laid over a good row by a second call.
    static void Fill(TExColumnGrid* Grid, Integer ARow, const TCells& Cells)
    {
        for (const auto& [C, Text] : Cells)
            Grid->SetCells(C, ARow, QString::fromUtf8(Text));
    }
    // Reads every column, including column 0 with the row number, which is why callers compare
    // with mid(1) or mid(n).
    static QStringList Row(TExColumnGrid* Grid, Integer ARow)
    {
        QStringList L;
        for (Integer C = 0; C < Grid->ColCount(); ++C)
            L << Grid->Cells(C, ARow);
        return L;
    }
    // Calls the grid's hint handler for the header row (row 0) of column ACol and returns the text
    // the handler wrote into Text.
    static String Hint(TExColumnGrid* Grid, Integer ACol)
    {
        String Text;
        Grid->OnGridHint(Grid, 0, ACol, Text);
        return Text;
    }

    TExColumnGrid* Rx = nullptr;
    TExColumnGrid* Tx = nullptr;
};

} // namespace

TEST_F(CANFramesTest, AFreshShowGivesNumberedRowsAndTheColumns)
{
    FReceiveCAN->FormShow(FReceiveCAN);
    FTransmitCAN->FormShow(FTransmitCAN);
    // Row 0 is the header and rows 1 to 512 hold frames, as the check of row 512 below shows.
    ASSERT_EQ(513, Rx->RowCount());
    ASSERT_EQ(513, Tx->RowCount());
    EXPECT_EQ(15, Rx->ColCount());
    EXPECT_EQ(18, Tx->ColCount());
    // Rows 1, 2 and 512 stand for the first, a middle and the last row. Each is numbered in column
    // 0, has Enable "Y", and has every other cell empty.
    for (Integer R : {1, 2, 512}) {
        EXPECT_EQ((QStringList{QString::number(R), "Y", "", "", "", "", "", "", "", "", "", "", "", "", ""}),
                  Row(Rx, R));
        EXPECT_EQ(QString::number(R), Tx->Cells(0, R));
        EXPECT_EQ(QStringLiteral("Y"), Tx->Cells(1, R));
        EXPECT_EQ(QString(), Tx->Cells(2, R));
    }
    EXPECT_FALSE(FReceiveCAN->PageControl1->Visible());
    // The client sizes differ only in width, because the transmit grid has three more columns.
    EXPECT_EQ(QSize(1010, 337), QSize(FReceiveCAN->ClientWidth(), FReceiveCAN->ClientHeight()));
    EXPECT_EQ(QSize(1100, 337), QSize(FTransmitCAN->ClientWidth(), FTransmitCAN->ClientHeight()));

    // One line per spot-checked column: its header, width, background colour and editor. Colours
    // are built with RGB so they compare as TColor values.
    const struct {
        TExColumnGrid* Grid;
        Integer Col;
        const char* Header;
        Integer Width;
        TColor Color;
        TEditorType Editor;
    } Columns[] = {
        {Rx, 1, "Enable", 50, RGB(0xFF, 0xD8, 0xB0), edDataCheckBox},
        {Rx, 2, "CobID", 90, RGB(0xE0, 0xFA, 0xFE), edNormal},
        {Rx, 3, "Type", 90, RGB(0xE0, 0xFA, 0xFE), edComboList},
        {Rx, 5, "TimeOut", 75, RGB(0xA8, 0xFF, 0xA8), edNormal},
        {Rx, 6, "Byte1", 48, RGB(0xFC, 0xD6, 0xF4), edComboList},
        {Rx, 13, "Byte8", 48, RGB(0xFC, 0xD6, 0xF4), edComboList},
        {Rx, 14, "Mnemonic", 185, clWindow, edNormal},
        {Tx, 5, "OnChange", 65, RGB(0xA8, 0xFF, 0xA8), edDataCheckBox},
        {Tx, 6, "OnCMD", 50, RGB(0xA8, 0xFF, 0xA8), edDataCheckBox},
        {Tx, 7, "OnTimer", 55, RGB(0xA8, 0xFF, 0xA8), edDataCheckBox},
        {Tx, 8, "Time", 70, RGB(0xA8, 0xFF, 0xA8), edNormal},
        {Tx, 9, "Byte1", 48, RGB(0xFC, 0xD6, 0xF4), edComboList},
        {Tx, 17, "Mnemonic", 110, clWindow, edNormal},
    };
    for (const auto& K : Columns) {
        const TGridColumnItem* Item = K.Grid->Columns()->Items(K.Col);
        EXPECT_EQ(QString::fromUtf8(K.Header), Item->Header()) << K.Col;
        EXPECT_EQ(K.Width, Item->Width()) << K.Header;
        EXPECT_EQ(K.Color, Item->Color()) << K.Header;
        EXPECT_EQ(K.Editor, Item->Editor()) << K.Header;
    }
    EXPECT_EQ(40, Rx->Columns()->Items(0)->Width());
    EXPECT_EQ(QStringLiteral("N"), Tx->Columns()->Items(0)->Header());
    // Both grids share the Type list in column 3. The byte columns run from 6 to 13 on receive and
    // from 9 to 16 on transmit, and only the first and last are checked.
    for (TExColumnGrid* Grid : {Rx, Tx}) {
        EXPECT_EQ(CAN_Types(), Combo_Items(Grid, 3));
        for (Integer C : {Grid == Rx ? 6 : 9, Grid == Rx ? 13 : 16}) {
            const TStringList* Items = Grid->Columns()->Items(C)->ComboItems();
            // 1441 items: "None" comes first, then "0" to "1439", so item I+1 holds the number I.
            ASSERT_EQ(1441, Items->Count());
            EXPECT_EQ(QStringLiteral("None"), Items->Strings(0));
            EXPECT_EQ(QStringLiteral("0"), Items->Strings(1));
            EXPECT_EQ(QStringLiteral("1439"), Items->Strings(1440));
        }
    }
    // Receive hints: columns 1 to 4 after 2328, the rest after 2329.
    EXPECT_EQ(Lang.Strings(2329), Hint(Rx, 1));
    // Worked from the rule above: column 4 gives 2328+4 = 2332, column 5 gives 2329+5 = 2334, and
    // column 14 gives 2329+14 = 2343.
    EXPECT_EQ(Lang.Strings(2332), Hint(Rx, 4));
    EXPECT_EQ(Lang.Strings(2334), Hint(Rx, 5));
    EXPECT_EQ(Lang.Strings(2343), Hint(Rx, 14));
    EXPECT_EQ(Lang.Strings(2463), Hint(Tx, 6));
    EXPECT_EQ(Lang.Strings(2446), Hint(Tx, 17));
}

TEST_F(CANFramesTest, LoadingGivesTheDefaultsAndOkWritesTheRawTexts)
{
    // The file has a declaration and a comment before the root, a comment between rows, an element
    // named "frame", rows with missing attributes, a blank COBID in row 3, and one more row after
    // it.
    WriteFile(File_CAN_Rec_Frames,
              "<?xml version=\"1.0\"?><!-- kept elsewhere --><Receive_Frames>"
              "<row COBID=\"0x181\" Dim=\"2\" Byte1=\"0\" Mnemonic=\"a&amp;b &lt;&quot;c&quot;&gt; \u00e9\"/>"
              "<!-- between --><frame COBID=\"7\"/><row Enable=\"N\" COBID=\"abc\" Dim=\"9\"/>"
              "<row Enable=\"Y\" COBID=\" \" Dim=\"1\"/><row COBID=\"5\" Dim=\"1\"/></Receive_Frames>");
    // The answers are used in order: Ok closes the load report, and Yes agrees to replace the file
    // when OK is pressed.
    Dialogs->BoxAnswers = {mrOk, mrYes};
    ASSERT_TRUE(Show_And_OK(FReceiveCAN)) << Box_Texts().join(u'|').toStdString();
    // An element of another name is no row; the blank COB-ID of row 3 ends
    // the table, so row 4 is neither checked nor saved: both are reported,
    // and OK asks before the file is replaced.
    const char* const Reasons = "\"Receive_Frames\" holds elements that are not rows; they are left out (1, the "
                                "first \"frame\"); row 3 of \"Receive_Frames\" has an empty key: the table ends "
                                "there, and the rows after it would not be saved";
    // Two boxes in order. Text 1508 names the file and joins the reasons when the file is loaded,
    // and text 1507 is the question asked on OK.
    EXPECT_EQ(
        (QStringList{EnglishFormat(1508, {File_CAN_Rec_Frames, Reasons}), EnglishFormat(1507, {File_CAN_Rec_Frames})}),
        Box_Texts());
    // The saved file drops the declaration and comments. It writes every attribute in column
    // order, fills in Enable "Y" and TimeOut "0", escapes the text again with ">" left plain,
    // writes é as the UTF-8 bytes C3 A9, and ends with the trailing comment.
    EXPECT_EQ(QByteArray("<Receive_Frames>"
                         "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"\" Dim=\"2\" TimeOut=\"0\" Byte1=\"0\""
                         " Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\""
                         " Mnemonic=\"a&amp;b &lt;&quot;c&quot;> \xc3\xa9\"/>"
                         "<row Enable=\"N\" COBID=\"abc\" CAN_Type=\"\" Dim=\"9\" TimeOut=\"0\" Byte1=\"\""
                         " Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"\"/>"
                         "</Receive_Frames><!--SW_VERSION = 1.004-->"),
              File_Bytes(File_CAN_Rec_Frames));
    // Row 4 is still shown in the grid with COBID "5", even though it was not saved.
    EXPECT_EQ(QStringLiteral("5"), Rx->Cells(2, 4));

    WriteFile(File_CAN_Send_Frames,
              "<Transmit_Frames><row COBID=\"0x201\" Dim=\"1\"/>"
              "<row COBID=\"0x202\" Dim=\"1\" OnTimer=\"Y\"/>"
              "<row COBID=\"0x203\" Dim=\"1\" OnTimer=\"Y\" Time=\"\" CAN_Type=\"2.0B (29 bits)\" OnChange=\"N\""
              " OnCMD=\"Y\"/></Transmit_Frames>");
    FTransmitCAN->FormShow(FTransmitCAN);
    // Defaults of a row that gives only COBID and Dim: Type "2.0A (11 bits)", OnChange "Y", OnCMD
    // "N", OnTimer "N" and an empty Time.
    EXPECT_EQ((QStringList{"1", "Y", "0x201", "2.0A (11 bits)", "1", "Y", "N", "N", ""}), Row(Tx, 1).mid(0, 9));
    // Time is given "0" only when the row is sent on the timer.
    EXPECT_EQ((QStringList{"Y", "N", "Y", "0"}), Row(Tx, 2).mid(5, 4));
    // Attributes given in the file are kept as read. Time stays empty here even with OnTimer "Y",
    // which is what makes the next OK fail.
    EXPECT_EQ((QStringList{"2.0B (29 bits)", "1", "N", "Y", "Y", ""}), Row(Tx, 3).mid(3, 6));
    Dialogs->Boxes.clear();
    EXPECT_FALSE(Press_OK(FTransmitCAN));
    // Row 3 sends on the timer with no Time, so the check stops at it with text 2451, and nothing
    // is written.
    EXPECT_EQ(QStringList{EnglishRowError(2447, 3, EnglishText(2451))}, Box_Texts());
    // 100000000 passes as a Time. Editing row 2's Mnemonic then shows that edited cells reach the
    // file.
    Fill(Tx, 3, {{8, "100000000"}});
    Fill(Tx, 2, {{17, "x"}});
    EXPECT_TRUE(Press_OK(FTransmitCAN));
    // The eight empty byte attributes that every transmit row below writes.
    const QByteArray No_Bytes = " Byte1=\"\" Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\"";
    EXPECT_EQ("<Transmit_Frames>"
              "<row Enable=\"Y\" COBID=\"0x201\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" OnChange=\"Y\" OnCMD=\"N\""
              " OnTimer=\"N\" Time=\"\"" + No_Bytes + " Mnemonic=\"\"/>"
              "<row Enable=\"Y\" COBID=\"0x202\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" OnChange=\"Y\" OnCMD=\"N\""
              " OnTimer=\"Y\" Time=\"0\"" + No_Bytes + " Mnemonic=\"x\"/>"
              "<row Enable=\"Y\" COBID=\"0x203\" CAN_Type=\"2.0B (29 bits)\" Dim=\"1\" OnChange=\"N\" OnCMD=\"Y\""
              " OnTimer=\"Y\" Time=\"100000000\"" + No_Bytes + " Mnemonic=\"\"/>"
              "</Transmit_Frames><!--SW_VERSION = 1.004-->",
              File_Bytes(File_CAN_Send_Frames));
}

TEST_F(CANFramesTest, EachCheckGivesItsMessageAndLeavesTheFile)
{
    // The files start as bare roots. A failing OK must leave them byte for byte, and after a
    // passing OK the loop writes them back.
    const QByteArray Old_Rx = "<Receive_Frames/>";
    const QByteArray Old_Tx = "<Transmit_Frames/>";
    WriteFile(File_CAN_Rec_Frames, Old_Rx);
    WriteFile(File_CAN_Send_Frames, Old_Tx);
    // Each case lays Cells over the good row in the order given. Message is the text that follows
    // the row prefix, sometimes two texts joined.
    const struct {
        bool Transmit;
        TCells Cells;
        String Message; // empty: passes
    } Cases[] = {
        // The number rule.
        {false, {{2, "0x7FF"}}, String()},
        {false, {{2, "$7FF"}}, String()},
        {false, {{2, " 2047"}}, String()},
        {false, {{2, "2047 "}}, EnglishText(2345)},
        {false, {{2, "2048"}}, EnglishText(2345)},
        {false, {{2, "0x"}}, EnglishText(2345)},
        {false, {{2, "99999999999"}}, EnglishText(2345)},
        // The Type cell chooses the range; anything but 11 bits is 29 bits.
        {false, {{3, ""}, {2, "4000"}}, String()},
        {false, {{3, "2.0B (29 bits)"}, {2, "0x1FFFFFFF"}}, String()},
        {false, {{3, " 2.0A (11 bits) "}, {2, "4000"}}, EnglishText(2345)},
        {false, {{3, "2.0B (29 bits)"}, {2, "0x20000000"}}, EnglishText(2346)},
        {false, {{3, "2.0B (29 bits)"}, {2, "0xFFFFFFFF"}}, EnglishText(2346)},
        {false, {{4, "0"}}, EnglishText(2347)},
        {false, {{4, "9"}}, EnglishText(2347)},
        {false, {{5, "100000001"}}, EnglishText(2348)},
        {false, {{5, ""}}, EnglishText(2348)},
        {false, {{6, "None"}, {7, " "}, {13, "1439"}}, String()},
        {false, {{4, "3"}, {9, "5000"}}, String()},
        {false, {{7, "1440"}}, EnglishText(2351, 1439) + EnglishText(2350)},
        {false, {{6, "x"}}, EnglishText(2349, 1439) + EnglishText(2350)},
        {false, {{13, "-1"}}, EnglishText(2357, 1439) + EnglishText(2350)},
        {true, {{2, "0x800"}}, EnglishText(2448)},
        {true, {{3, ""}, {2, "0x800"}}, String()},
        {true, {{3, "2.0B (29 bits)"}, {2, "536870912"}}, EnglishText(2449)},
        {true, {{4, ""}}, EnglishText(2450)},
        {true, {{8, "-5"}}, String()},
        {true, {{7, "y "}, {8, "-5"}}, EnglishText(2451)},
        {true, {{7, "Y"}, {8, "100000000"}}, String()},
        {true, {{10, "1440"}}, EnglishText(2454, 1439) + EnglishText(2453)},
        {true, {{4, "1"}, {10, "1440"}}, String()},
    };
    // Every case runs on a fresh showing of the old file, so the cells of the case before it are
    // gone.
    for (const auto& K : Cases) {
        TTable_Form* Window = K.Transmit ? static_cast<TTable_Form*>(FTransmitCAN) : FReceiveCAN;
        TExColumnGrid* Grid = K.Transmit ? Tx : Rx;
        Window->FormShow(Window);
        // Row 1 gets the faulty cells, row 2 is disabled and holds values that would fail, and row
        // 3 repeats the faulty row of row 1.
        Fill(Grid, 1, K.Transmit ? Transmit_Row : Receive_Row);
        Fill(Grid, 1, K.Cells);
        // A row below with Enable "n" is saved but never checked.
        Fill(Grid, 2, {{1, "n"}, {2, "abc"}, {4, "99"}});
        Fill(Grid, 3, K.Transmit ? Transmit_Row : Receive_Row);
        Fill(Grid, 3, K.Cells);
        Dialogs->Boxes.clear();
        // Labels a failure by its side and the text of its last cell, for example "rx 2048".
        const std::string Name = (K.Transmit ? "tx " : "rx ") + std::string(K.Cells.back().second);
        const QByteArray Old = K.Transmit ? Old_Tx : Old_Rx;
        const String& File = Window->File_Name();
        // The row prefix is text 2447 for transmit and 2344 for receive, followed by the row
        // number and the case's message.
        const Integer Error_Row = K.Transmit ? 2447 : 2344;
        if (K.Message.isEmpty()) {
            EXPECT_TRUE(Press_OK(Window)) << Name << Box_Texts().join(u'|').toStdString();
            // Three rows are saved, the disabled row 2 among them, which shows that it is kept
            // without being checked.
            EXPECT_EQ(3, File_Bytes(File).count("<row ")) << Name;
            WriteFile(File, Old);
            continue;
        }
        // Row 1 is the first enabled faulty row, so the one message names row 1.
        EXPECT_FALSE(Press_OK(Window)) << Name;
        EXPECT_EQ(QStringList{EnglishRowError(Error_Row, 1, K.Message)}, Box_Texts()) << Name;
        EXPECT_EQ(Old, File_Bytes(File)) << Name;
        // Row 3 carries the same fault, row 1 does not: the message names row 3.
        for (Integer C = 2; C < Grid->ColCount(); ++C)
            Grid->SetCells(C, 1, String());
        Fill(Grid, 1, K.Transmit ? Transmit_Row : Receive_Row);
        Dialogs->Boxes.clear();
        EXPECT_FALSE(Press_OK(Window)) << Name;
        EXPECT_EQ(QStringList{EnglishRowError(Error_Row, 3, K.Message)}, Box_Texts()) << Name;
    }
}

TEST_F(CANFramesTest, RowButtonsAskAndUseTheWindowsCopyFlag)
{
    FReceiveCAN->FormShow(FReceiveCAN);
    Fill(Rx, 12, Receive_Row);
    Rx->SetRow(12);
    // No to the first question keeps row 12, and Yes to the second deletes it.
    Dialogs->BoxAnswers = {mrNo, mrYes};
    FReceiveCAN->Btn_DelRowClick(nullptr);
    // The question is text 2358 with the row number appended.
    EXPECT_EQ(QStringList{Lang.Strings(2358) + QStringLiteral("12")}, Box_Texts());
    EXPECT_EQ(QStringLiteral("0x181"), Rx->Cells(2, 12));
    FReceiveCAN->Btn_DelRowClick(nullptr);
    EXPECT_EQ(QString(), Rx->Cells(2, 12));

    // Insert gives the new row Enable "Y".
    Fill(Rx, 3, Receive_Row);
    Rx->SetRow(3);
    // Inserting at row 3 shifts the filled row down to row 4 and leaves row 3 empty except for
    // Enable.
    FReceiveCAN->Btn_InsRowClick(nullptr);
    EXPECT_EQ(QStringLiteral("Y"), Rx->Cells(1, 3));
    EXPECT_EQ(QString(), Rx->Cells(2, 3));
    EXPECT_EQ(QStringLiteral("0x181"), Rx->Cells(2, 4));

    // Copy and paste within the window; a row of the receive window is not
    // pasted into the transmit window, and a new showing forgets the copy.
    Rx->SetRow(4);
    FReceiveCAN->Btn_CopyRowClick(nullptr);
    Rx->SetRow(6);
    FReceiveCAN->Btn_PasteRowClick(nullptr);
    // Column 0 holds each row's own number, so only the columns after it must match.
    EXPECT_EQ(Row(Rx, 4).mid(1), Row(Rx, 6).mid(1));
    FTransmitCAN->FormShow(FTransmitCAN);
    Dialogs->Boxes.clear();
    Tx->SetRow(1);
    // The copy was taken in the receive window, so pasting into the transmit window only shows
    // text 1502.
    FTransmitCAN->Btn_PasteRowClick(nullptr);
    EXPECT_EQ(QStringList{Lang.Strings(1502)}, Box_Texts());
    // Showing the window again forgets the copy. Paste then shows text 1502 and leaves row 1
    // empty.
    FReceiveCAN->FormShow(FReceiveCAN);
    Dialogs->Boxes.clear();
    FReceiveCAN->Btn_PasteRowClick(nullptr);
    EXPECT_EQ(QStringList{Lang.Strings(1502)}, Box_Texts());
    EXPECT_EQ(QString(), Rx->Cells(2, 1));

    FTransmitCAN->FormShow(FTransmitCAN);
    Tx->SetRow(7);
    Dialogs->Boxes.clear();
    // No keeps row 7. The question for the transmit window is text 2461 with the row number.
    Dialogs->BoxAnswers = {mrNo};
    FTransmitCAN->Btn_DelRowClick(nullptr);
    EXPECT_EQ(QStringList{Lang.Strings(2461) + QStringLiteral("7")}, Box_Texts());
}

TEST_F(CANFramesTest, ADamagedOrOverlongFileIsReportedAndGuarded)
{
    // 513 rows is one more than the grid's 512.
    QByteArray Long = "<Receive_Frames>";
    for (Integer I = 0; I < 513; ++I)
        Long += "<row COBID=\"" + QByteArray::number(I + 1) + "\" Dim=\"1\"/>";
    Long += "</Receive_Frames>";
    // One file is too long, and one is cut off inside an element. Both must be reported the same
    // way.
    for (const QByteArray& Bad : {Long, QByteArray("<Receive_Frames><row COBID=\"1\" Dim=\"1\"/><row")}) {
        WriteFile(File_CAN_Rec_Frames, Bad);
        Dialogs->Boxes.clear();
        // Ok closes the error box and No refuses the replacement, so OK returns false and the file
        // keeps its bytes.
        Dialogs->BoxAnswers = {mrOk, mrNo};
        EXPECT_FALSE(Show_And_OK(FReceiveCAN));
        ASSERT_EQ(2u, Dialogs->Boxes.size());
        EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(QStringLiteral("Error!! The file ") + File_CAN_Rec_Frames))
            << Dialogs->Boxes[0].Text.toStdString();
        EXPECT_EQ(mtConfirmation, Dialogs->Boxes[1].DlgType);
        EXPECT_EQ(Bad, File_Bytes(File_CAN_Rec_Frames));
        if (Bad == Long) {
            // From the overlong file, the first 512 rows are shown, so row 512 holds COBID "512".
            EXPECT_EQ(QStringLiteral("512"), Rx->Cells(2, 512));
        }
    }

    // Yes replaces the file with the rows shown.
    Dialogs->BoxAnswers = {mrOk, mrYes};
    FReceiveCAN->FormShow(FReceiveCAN);
    Fill(Rx, 1, Receive_Row);
    EXPECT_TRUE(Press_OK(FReceiveCAN));
    // Only the one row filled in is written.
    EXPECT_EQ(1, File_Bytes(File_CAN_Rec_Frames).count("<row "));
}
