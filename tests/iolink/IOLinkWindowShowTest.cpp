// The IO-Link Set Access window: its layout and texts, the port rows of the
// device variants, and every showing starting from the file.
// Suite: IOLinkWindowTest (with IOLinkWindowOKTest.cpp).
#include "iolink/IOLinkWindowTestSupport.h"

#include "grid/control/ExGrid_Editors.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace iolink_window_show_test {

using namespace setaccess_test;
using F = TFIO_Link_Set_Access;

// Runs on the window as SetUp leaves it, created by DoCreate with the English texts but never
// shown, so only what creation sets is checked.
TEST_F(IOLinkWindowTest, LayoutTextsAndPortColumns)
{
    // Client size, colour and panel heights are exact pixel values, so any change to the form's
    // layout shows up here.
    EXPECT_EQ(1270, W->ClientWidth());
    EXPECT_EQ(700, W->ClientHeight());
    EXPECT_EQ(TColor(RGB(248, 247, 237)), W->Color());
    EXPECT_EQ("IO-Link Set Access", W->Caption());
    EXPECT_EQ("IO-Link Set Access", W->L_SW_Desc->Caption());
    EXPECT_EQ(SW_Code, W->L_SW_Code->Caption());
    EXPECT_EQ("List of IO-Link Channels", W->L_IO_Channels_Title->Caption());
    EXPECT_EQ(69, W->P_Title->Height());
    EXPECT_EQ(234, W->P_Channels->Height());
    EXPECT_EQ(3, W->Splitter1->Height());
    EXPECT_EQ(40, W->P_Button->Height());

    // The table's text 1731 reads "TimeOut".
    const char* Headers[] = {"Channels", "Pin 4 Mode", "Read Pin 2", "Vendor", "Device", "FileName", "TimeOut"};
    // Headers, widths and read-only flags line up by index with columns colChannel to colTimeOut,
    // the same range PortRow reads.
    const Integer Widths[] = {100, 100, 100, 100, 100, 505, 80};
    // Only Pin 4 Mode, Read Pin 2 and TimeOut are editable at column level; Read Pin 2 can still
    // be read-only per row for class B ports.
    const bool ReadOnly[] = {true, false, false, true, true, true, false};
    ASSERT_EQ(7, Ports()->Columns()->Count());
    for (Integer C = 0; C < 7; ++C) {
        SCOPED_TRACE(C);
        TGridColumnItem* Item = Ports()->Columns()->Items(C);
        EXPECT_EQ(QLatin1String(Headers[C]), Item->Header());
        // With FixedRows at 1, row 0 is a fixed row whose cells also carry each header text, so
        // both places must match.
        EXPECT_EQ(QLatin1String(Headers[C]), Ports()->Cells(C, 0));
        EXPECT_EQ(Widths[C], Item->Width());
        EXPECT_EQ(ReadOnly[C], Item->ReadOnly());
    }
    EXPECT_EQ(edComboList, Ports()->Columns()->Items(F::colPin4Mode)->Editor());
    // The order matters: Disable at index 0 is the default a port shows, and one Down key in
    // PortEditsReachTheChannels moves from it to IO-Link.
    TStrings* Modes = Ports()->Columns()->Items(F::colPin4Mode)->ComboItems();
    ASSERT_EQ(4, Modes->Count());
    EXPECT_EQ("Disable", Modes->Strings(0));
    EXPECT_EQ("IO-Link", Modes->Strings(1));
    EXPECT_EQ("DIn", Modes->Strings(2));
    EXPECT_EQ("DOut", Modes->Strings(3));
    TGridColumnItem* Pin2 = Ports()->Columns()->Items(F::colReadPin2);
    // The check box stores the letters "Y" and "N" in the cell, which is why the channels'
    // ReadPin2 fields are compared with these letters.
    EXPECT_EQ(edDataCheckBox, Pin2->Editor());
    EXPECT_EQ("Y", Pin2->CheckTrue());
    EXPECT_EQ("N", Pin2->CheckFalse());
    EXPECT_EQ(taCenter, Pin2->Alignment());
    EXPECT_EQ(1, Ports()->FixedRows());
    EXPECT_EQ(0, Ports()->FixedCols());

    // OK, Cancel, Insert IODD, Delete IODD from the left.
    const TLbButton* Buttons[] = {W->Btn_OK, W->Btn_Cancel, W->Btn_InsIODD, W->Btn_DelIODD};
    const char* Captions[] = {"OK", "Cancel", "Insert IODD", "Delete IODD"};
    const char* Hints[] = {"Confirm and Save the current configuration of IO-Link Channels",
                           "Exit and Discard the current configuration", "Insert a IODD file in selected Channels",
                           "Delete the IODD file in selected Channels"};
    for (std::size_t I = 0; I < 4; ++I) {
        SCOPED_TRACE(Captions[I]);
        EXPECT_EQ(QLatin1String(Captions[I]), Buttons[I]->Caption());
        EXPECT_EQ(QLatin1String(Hints[I]), Buttons[I]->Hint());
        EXPECT_EQ(W->P_Button, Buttons[I]->Parent());
        if (I > 0) {
            // Each button must start right of the previous one's right edge, so they keep this
            // order and never overlap.
            EXPECT_LT(Buttons[I - 1]->Left() + Buttons[I - 1]->Width(), Buttons[I]->Left());
        }
    }
    // Cancel carries mrCancel as its ModalResult, so a click on it ends a modal showing with that
    // result.
    EXPECT_EQ(mrCancel, W->Btn_Cancel->ModalResult());
}

TEST_F(IOLinkWindowTest, LanguageFileRelabelsTheWindow)
{
    const QString File = Dir.path() + QStringLiteral("/Test.lng");
    // Keys 1200, 1204, 1208, 1210, 1297 and 1731 are the six texts checked below, in the same
    // order.
    WriteBytes(File, "STR1200 = Zugriff\nSTR1204 = Einfuegen\nSTR1208 = Beschreibung einfuegen\n"
                     "STR1210 = Kanaele\nSTR1297 = Modus Pin 4\nSTR1731 = Zeit (s)\n");
    // Reading the file alone changes no caption; Set_Lang must be called to push the texts into
    // the window.
    Read_Lang_File(File);
    W->Set_Lang();
    EXPECT_EQ("Zugriff", W->Caption());
    EXPECT_EQ("Einfuegen", W->Btn_InsIODD->Caption());
    EXPECT_EQ("Beschreibung einfuegen", W->Btn_InsIODD->Hint());
    EXPECT_EQ("Kanaele", W->L_IO_Channels_Title->Caption());
    EXPECT_EQ("Modus Pin 4", Ports()->Cells(F::colPin4Mode, 0));
    EXPECT_EQ("Zeit (s)", Ports()->Columns()->Items(F::colTimeOut)->Header());
    // Texts the file leaves alone stay English.
    EXPECT_EQ("Channels", Ports()->Cells(F::colChannel, 0));
    EXPECT_EQ("Delete IODD", W->Btn_DelIODD->Caption());
}

// Rows per variant, and the ports whose "Read Pin 2" is read-only (class B
// ports come first).
TEST_F(IOLinkWindowTest, PortRowsFollowTheDeviceVariant)
{
    // Each case gives the variant written to ParGen.xml, the number of port rows, how many leading
    // ports are class B, and how many message boxes the showing raises.
    struct Case {
        QString Variant; // empty: no "ParGen.xml"
        Integer Rows;
        Integer ClassB;
        size_t Boxes;
    };
    // "-A1-2A-4B" gives 6 rows with 4 class B ports, and its lower-case form gives the same; an
    // unknown variant gives 8 rows and one box, and a missing file gives 8 rows silently.
    const Case Cases[] = {
        {Get_Model_Code() + QStringLiteral("-A1-2A-4B"), 6, 4, 0},
        {(Get_Model_Code() + QStringLiteral("-A1-2A-4B")).toLower(), 6, 4, 0},
        {Get_Model_Code() + QStringLiteral("-A1-4B"), 4, 4, 0},
        {Get_Model_Code() + QStringLiteral("-A1-2A"), 2, 0, 0},
        {QStringLiteral("Unknown-Variant"), 8, 0, 1},
        {QString(), 8, 0, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Variant.toStdString());
        // Removed first so that a case with an empty variant really runs without ParGen.xml and
        // does not reuse the previous case's file.
        QFile::remove(File_ParGen);
        if (!C.Variant.isEmpty())
            WriteParGen(C.Variant);
        Dialogs->Boxes.clear();
        // Hiding before Show makes each case a fresh showing that reads ParGen.xml again and
        // rebuilds the rows.
        W->Hide();
        Show();
        EXPECT_EQ(C.Boxes, Dialogs->Boxes.size());
        // RowCount includes header row 0, so port N is grid row N and element N-1 of
        // Core.Channels.
        ASSERT_EQ(C.Rows + 1, Ports()->RowCount());
        ASSERT_EQ(std::size_t(C.Rows), W->Core.Channels.size());
        for (Integer Row = 1; Row <= C.Rows; ++Row) {
            SCOPED_TRACE(Row);
            const bool ClassB = Row <= C.ClassB;
            // The name has a literal 0 before the number, which only matches while there are fewer
            // than 10 rows.
            EXPECT_EQ(QStringLiteral("Channel #0%1").arg(Row), Cell(F::colChannel, Row));
            // On class B rows Read Pin 2 is both read-only and not editable, and the channel's
            // TypeA is false; class A rows are the opposite.
            EXPECT_EQ(ClassB, Ports()->ReadOnly(F::colReadPin2, Row));
            EXPECT_EQ(!ClassB, Ports()->IsEditable(F::colReadPin2, Row));
            EXPECT_EQ(!ClassB, Ch(Row).TypeA);
            EXPECT_EQ("Disable", Cell(F::colPin4Mode, Row));
            EXPECT_EQ("N", Cell(F::colReadPin2, Row));
        }
    }
}

// A click on the check box of a class B port changes nothing; on a class
// A port it reaches the channel. Typed time-outs are taken as typed.
TEST_F(IOLinkWindowTest, PortEditsReachTheChannels)
{
    // Following the cases above, this gives four ports with ports 1 and 2 class B, so row 1 holds
    // a read-only check box and row 3 an editable one.
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-2A-2B"));
    Show();
    ClickCell(F::colReadPin2, 1);
    EXPECT_EQ("N", Cell(F::colReadPin2, 1));
    EXPECT_EQ("N", Ch(1).ReadPin2);
    ClickCell(F::colReadPin2, 3);
    EXPECT_EQ("Y", Cell(F::colReadPin2, 3));
    EXPECT_EQ("Y", Ch(3).ReadPin2);
    // A second click sets "N" again, so each click flips the value rather than setting it.
    ClickCell(F::colReadPin2, 3);
    EXPECT_EQ("N", Ch(3).ReadPin2);

    // Letters, a number too big for any integer, non-Latin text and a plain number are all kept
    // verbatim, so no parsing or range check happens when a value is typed.
    for (const String& Text : {QStringLiteral("abc"), QStringLiteral("99999999999999999999"),
                               QStringLiteral("\u0442\u0430\u0439\u043c"), QStringLiteral("30")}) {
        // TypeInto selects all before typing, so each text replaces the previous one instead of
        // appending.
        TypeInto(F::colTimeOut, 2, Text);
        EXPECT_EQ(Text, Cell(F::colTimeOut, 2));
        EXPECT_EQ(Text, Ch(2).TimeOut);
    }

    OpenEditor(F::colPin4Mode, 4);
    ASSERT_TRUE(Ports()->EditorMode());
    QTest::keyClick(Ports()->Combobox()->Handle(), Qt::Key_Down);
    // The choice is the port's once Enter takes it.
    QTest::keyClick(Ports()->Combobox()->Handle(), Qt::Key_Return);
    // Lets the combo editor's commit reach the channel before the check.
    QApplication::processEvents();
    EXPECT_EQ("IO-Link", Ch(4).Pin4Mode);
    // Other ports keep theirs.
    EXPECT_EQ("Disable", Ch(3).Pin4Mode);
    EXPECT_EQ("", Ch(3).TimeOut);
}

// Cancel discards every edit: the next showing reloads cells and channels from the file, and the
// file stays byte for byte unchanged.
TEST_F(IOLinkWindowTest, CancelThenShowingAgainShowsTheFile)
{
    WriteParGen(Get_Model_Code() + QStringLiteral("-A1-4A"));
    WriteConfig("<Channel><IODD_File FileName=\"\" Pin4Mode=\"DIn\" ReadPin2=\"Y\" TimeOut=\"12\"/></Channel>"
                + EmptyPortXml);
    Show();
    // Channel name, Pin 4 Mode, Read Pin 2, three empty device columns for a port without an IODD
    // file, then TimeOut.
    const std::vector<String> Port1{"Channel #01", "DIn", "Y", "", "", "", "12"};
    EXPECT_EQ(Port1, PortRow(1));
    EXPECT_EQ("Disable", Cell(F::colPin4Mode, 2));
    // A snapshot of the file taken before editing, to prove that Cancel writes nothing.
    const QByteArray Before = ConfigBytes();

    TypeInto(F::colTimeOut, 1, QStringLiteral("77"));
    // Under "-A1-4A" both ports are class A, so the clicks toggle port 1 from Y to N and port 2
    // from N to Y.
    ClickCell(F::colReadPin2, 1);
    ClickCell(F::colReadPin2, 2);
    // These asserts prove the edits reached the channels, so the values seen after Cancel come
    // from a reload and not from an untouched model.
    ASSERT_EQ("77", Ch(1).TimeOut);
    ASSERT_EQ("N", Ch(1).ReadPin2);
    ASSERT_EQ("Y", Ch(2).ReadPin2);

    CancelAndShowAgain();
    EXPECT_EQ(Port1, PortRow(1));
    EXPECT_EQ("N", Cell(F::colReadPin2, 2));
    EXPECT_EQ("12", Ch(1).TimeOut);
    EXPECT_EQ("Y", Ch(1).ReadPin2);
    EXPECT_EQ("N", Ch(2).ReadPin2);
    EXPECT_EQ(Before, ConfigBytes());
}

} // namespace iolink_window_show_test
