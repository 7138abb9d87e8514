// The EtherCAT variable table window: its two grids, the position
// computation and every action that reruns it, the type rule, the loading
// and the file OK writes, and the row buttons on the active page.
#include "protocols/ethernet/TableWindowTest.h"

#include "../../grid/control/ExGridMouse.h"
#include "protocols/fieldbus/UEtherCATSlave.h"
#include "rtl/Clipbrd.h"
#include "shellcore/EnglishTexts.h"
#include "shellcore/UComon.h"

#include <QApplication>
#include <QTest>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ether_catslave_test {

namespace {

// Column indices shared by both grids. Column 0 is the "N" column, and the enum counts on from
// Enable = 1, so Type is 2, Length 3 and Name 4. Past Name the grids differ: StM has Init Value at
// 5 and Position at 6, while MtS has Position at 5.
enum { Col_Enable = 1, Col_Type, Col_Length, Col_Name };

// One variable row: enabled, type, length.
struct TVar {
    // Checkbox state of the Enable column. A false row keeps its place in the grid but, per the
    // position cases, takes no bytes or bits.
    bool Enable;
    // Cell text as written, not a choice from the combo, so unknown or blank types can reach the
    // computation.
    const char* Type;
    // Kept as text so that empty and negative lengths can be written into the cell.
    const char* Length;
};

// Sends the key to whatever widget has focus at that moment, such as the grid or an editor F2
// opened. It then processes events so the grid's handlers have run before the next step reads a
// cell.
void Key(Qt::Key K)
{
    QTest::keyClick(QApplication::focusWidget(), K);
    QApplication::processEvents();
}

class EtherCATSlaveTest : public TableWindowTest {
protected:
    // The base SetUp runs first, then the window and both grids are cached. StM is the Slave To
    // Master grid (9 columns), MtS the Master To Slave grid (8 columns).
    void SetUp() override
    {
        TableWindowTest::SetUp();
        W = FEtherCATSlave;
        StM = W->ESG_SlaveMaster;
        MtS = W->ESG_MasterSlave;
    }
    // A test may leave the window shown or a row copied. Hiding it and clearing SL_Copy_Row and
    // Copy_Row_CheckBox keeps a copy from one test out of the next test's Paste.
    void TearDown() override
    {
        if (W->Visible())
            W->Hide();
        SL_Copy_Row.Clear();
        Copy_Row_CheckBox.clear();
        TableWindowTest::TearDown();
    }
    // The window shown, its file loaded, the page of Grid active.
    void Show(TExStringGrid* Grid = nullptr)
    {
        W->Show();
        QApplication::processEvents();
        // The page is chosen only after showing. With no grid the page shown on opening stays,
        // which the layout test expects to be Slave To Master.
        if (Grid)
            W->PageControl1->SetActivePage(Grid == StM ? W->TS_SlaveToMaster : W->TS_MasterToSlave);
        QApplication::processEvents();
    }
    // Fills Enable, Type and Length of consecutive rows from From on. It leaves the other columns
    // alone and does not recompute positions: a test calls Calc_Position_Bit or performs an edit
    // for that.
    static void Put(TExStringGrid* Grid, Integer From, const std::vector<TVar>& Vars)
    {
        for (const TVar& V : Vars) {
            Grid->SetCheckBoxState(Col_Enable, From, V.Enable);
            Grid->SetCells(Col_Type, From, QLatin1String(V.Type));
            Grid->SetCells(Col_Length, From, QLatin1String(V.Length));
            ++From;
        }
    }
    // "Position/Start Bit" of rows 1 to Count.
    static QStringList Positions(TExStringGrid* Grid, Integer Count)
    {
        // Only StM has 9 columns, its Position sitting after Init Value at 6; in MtS it is 5.
        // Start Bit is always the next column. A row at byte 1, bit 0 reads "1/0"; a row whose two
        // cells are empty reads "/".
        const Integer Position = Grid->ColCount() == 9 ? 6 : 5;
        QStringList L;
        for (Integer R = 1; R <= Count; ++R)
            L << Grid->Cells(Position, R) + u'/' + Grid->Cells(Position + 1, R);
        return L;
    }
    // Writes "9" into both position cells of each row. A "9/9" left in an expected list therefore
    // marks a row the computation did not reach.
    static void Stale(TExStringGrid* Grid, Integer Count)
    {
        const Integer Position = Grid->ColCount() == 9 ? 6 : 5;
        for (Integer R = 1; R <= Count; ++R) {
            Grid->SetCells(Position, R, QStringLiteral("9"));
            Grid->SetCells(Position + 1, R, QStringLiteral("9"));
        }
    }
    // The grid takes focus before the cell is chosen, so later key clicks sent to the focus widget
    // reach this grid.
    void Focus(TExStringGrid* Grid, Integer ACol, Integer ARow)
    {
        Grid->SetFocus();
        Grid->FocusCell(ACol, ARow);
        QApplication::processEvents();
    }
    // Text typed into the cell's editor and Enter.
    void Type_Into(TExStringGrid* Grid, Integer ACol, Integer ARow, const QString& Text)
    {
        // F2 opens the cell editor, which becomes the focus widget. Ctrl+A selects its old text so
        // the typed text replaces it. Return commits through the grid's validation, which may
        // refuse the text and leave the editor open; the Length test then presses Escape.
        Focus(Grid, ACol, ARow);
        Key(Qt::Key_F2);
        QWidget* Editor = QApplication::focusWidget();
        QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Editor, Text);
        Key(Qt::Key_Return);
    }
    // Text pasted into the cell's editor over its old text, and Enter.
    void Paste_Into(TExStringGrid* Grid, Integer ACol, Integer ARow, const QString& Text)
    {
        Focus(Grid, ACol, ARow);
        Key(Qt::Key_F2);
        QWidget* Editor = QApplication::focusWidget();
        QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
        // The text goes in through the clipboard and Ctrl+V rather than as typed keys. This lets
        // characters such as \x01 or U+FFFF reach the cell in the XML test.
        Clipboard()->SetAsText(Text);
        QTest::keyClick(Editor, Qt::Key_V, Qt::ControlModifier);
        Key(Qt::Key_Return);
    }
    // OK clicked; whether the window took it.
    bool Click_OK()
    {
        // The modal result is reset and the recorded boxes are cleared. The returned result and
        // Box_Texts then describe only this click. The point (30, 14) falls inside the button.
        W->SetModalResult(mrNone);
        Dialogs->Boxes.clear();
        QTest::mouseClick(W->Btn_OK->Handle(), Qt::LeftButton, {}, QPoint(30, 14));
        QApplication::processEvents();
        return W->ModalResult() == mrOk;
    }
    // The Type combo opened and the item Index chosen with the keys.
    void Choose_Type(TExStringGrid* Grid, Integer ARow, Integer Index)
    {
        // F2 opens the Type combo and Home goes to its first item, Bool. Index presses of Down
        // then follow the VarType order checked in the layout test, so 3 picks Int32 and 8 picks
        // Array.
        Focus(Grid, Col_Type, ARow);
        Key(Qt::Key_F2);
        Key(Qt::Key_Home);
        for (Integer I = 0; I < Index; ++I)
            Key(Qt::Key_Down);
        Key(Qt::Key_Return);
    }
    void Click_Box(TExStringGrid* Grid, Integer ARow)
    {
        // Clicks the centre of the Enable cell through TGridMouse, as a user would. This runs the
        // grid's click handling, which toggles the box and reruns the computation.
        const TRect R = Grid->CellRect(Col_Enable, ARow);
        TGridMouse{Grid}.Click(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
        QApplication::processEvents();
    }

    TFEtherCATSlave* W = nullptr;
    TExStringGrid* StM = nullptr;
    TExStringGrid* MtS = nullptr;
};

} // namespace

TEST_F(EtherCATSlaveTest, TheTwoGridsFollowTheirLayout)
{
    EXPECT_EQ(QStringLiteral("EtherCAT Slave Set Access"), W->Caption());
    EXPECT_EQ(1200, W->ClientWidth());
    EXPECT_EQ(337, W->ClientHeight());
    EXPECT_EQ(W->TS_SlaveToMaster, W->PageControl1->ActivePage());
    EXPECT_EQ(QStringLiteral("Slave To Master"), W->TS_SlaveToMaster->Caption());
    EXPECT_EQ(QStringLiteral("Master To Slave"), W->TS_MasterToSlave->Caption());
    QStringList Types;
    for (Integer I = 0; I < W->VarType->Count(); ++I)
        Types << W->VarType->Strings(I);
    EXPECT_EQ((QStringList{"Bool", "Int8", "Int16", "Int32", "UInt8", "UInt16", "UInt32", "Float32", "Array"}),
              Types);

    struct TLayout {
        TExStringGrid* Grid;
        QStringList Headers;
        std::vector<Integer> Widths;
        std::vector<TColor> Colors;
        Integer Position;
        Integer Hints;
    };
    // The same three colours serve both grids: one for Enable, one for Type, Length and Name, one
    // for Position and Start Bit. Colors is indexed C - 1 because column 0 is not checked.
    const TColor Enable = RGB(0xFF, 0xD8, 0xB0), Var = RGB(0xE0, 0xFA, 0xFE), Pos = RGB(0xFC, 0xD6, 0xF4);
    const TLayout Layouts[] = {
        {StM,
         {"N", "Enable", "Type", "Length", "Name", "Init Value", "Position", "Start Bit", "Mnemonic"},
         {40, 50, 120, 100, 280, 100, 100, 100, 100},
         {Enable, Var, Var, Var, RGB(0xA8, 0xFF, 0xA8), Pos, Pos, RGB(0xFF, 0xFF, 0xFF)},
         6,
         8},
        {MtS,
         {"N", "Enable", "Type", "Length", "Name", "Position", "Start Bit", "Mnemonic"},
         {40, 50, 120, 100, 280, 100, 100, 100},
         {Enable, Var, Var, Var, Pos, Pos, RGB(0xFF, 0xFF, 0xFF)},
         5,
         7},
    };
    for (const TLayout& L : Layouts) {
        ASSERT_EQ(L.Headers.size(), L.Grid->ColCount());
        // A header row plus 256 variable rows. Rows 1 and 256 are sampled below as the first and
        // last.
        EXPECT_EQ(257, L.Grid->RowCount());
        for (Integer C = 0; C < L.Grid->ColCount(); ++C) {
            EXPECT_EQ(L.Headers[C], L.Grid->Cells(C, 0));
            EXPECT_EQ(L.Widths[std::size_t(C)], L.Grid->ColWidths(C)) << C;
        }
        for (Integer R : {1, 256}) {
            EXPECT_TRUE(L.Grid->HasCheckBox(Col_Enable, R));
            for (Integer C = 1; C < L.Grid->ColCount(); ++C)
                EXPECT_EQ(L.Colors[std::size_t(C - 1)], L.Grid->Colors(C, R)) << C;
            EXPECT_TRUE(L.Grid->ReadOnly(L.Position, R));
            EXPECT_TRUE(L.Grid->ReadOnly(L.Position + 1, R));
            EXPECT_FALSE(L.Grid->ReadOnly(Col_Name, R));
        }
    }
    EXPECT_EQ(8, W->Hint_StM->Count());
    EXPECT_EQ(QStringLiteral("Insert the Default Value of EtherCAT Slave Variable"), W->Hint_StM->Strings(4));
    EXPECT_EQ(7, W->Hint_MtS->Count());
    EXPECT_EQ(QStringLiteral("Internal array Position of EtherCAT Slave Variable (read only)"),
              W->Hint_MtS->Strings(4));
}

TEST_F(EtherCATSlaveTest, PositionsPackBitsIntoBytes)
{
    struct TCase {
        const char* Name;
        std::vector<TVar> Vars;
        QStringList Expected;
    };
    // Worked cases, written as byte/bit. A Bool takes the next free bit, and eight Bools fill byte
    // 0, so the ninth lands at 1/0. Any other type starts on a whole byte after the bits: Bool,
    // Bool, Int16 gives 1/0, and the Int16's 2 bytes put the next Bool at 3/0. A disabled row
    // shows 0/0 and takes nothing. An empty or negative Array length counts 0. An unknown type
    // takes its own Length. A Type of only a space ends the run and leaves later rows stale.
    const TVar Bool{true, "Bool", "1"};
    const TCase Cases[] = {
        {"bits around a word", {Bool, Bool, {true, "Int16", "2"}, Bool}, {"0/0", "0/1", "1/0", "3/0"}},
        {"nine bits", std::vector<TVar>(9, Bool), {"0/0", "0/1", "0/2", "0/3", "0/4", "0/5", "0/6", "0/7", "1/0"}},
        {"a disabled bit", {Bool, {false, "Bool", "1"}, Bool}, {"0/0", "0/0", "0/1"}},
        {"an array", {{true, "Array", "20"}, {true, "Int8", "1"}}, {"0/0", "20/0"}},
        {"an array without a length", {{true, "Array", ""}, {true, "Int8", "1"}}, {"0/0", "0/0"}},
        {"a negative length counts 0", {{true, "Array", "-6"}, {true, "Int32", "4"}, Bool}, {"0/0", "0/0", "4/0"}},
        {"four-byte values", {{true, "Float32", "4"}, {true, "UInt32", "4"}, {true, "UInt16", "2"}, Bool},
         {"0/0", "4/0", "8/0", "10/0"}},
        {"an unknown type takes its length", {{true, "Double", "8"}, Bool}, {"0/0", "8/0"}},
        {"an empty type ends it", {Bool, {true, " ", "1"}, Bool}, {"0/0", "9/9", "9/9"}},
    };
    for (TExStringGrid* Grid : {StM, MtS})
        for (const TCase& Case : Cases) {
            // FormShow is called directly, without showing the window, before each case; every
            // case runs on both grids.
            W->FormShow(W);
            Put(Grid, 1, Case.Vars);
            Stale(Grid, Integer(Case.Vars.size()));
            // The flag is true for StM and false for MtS, the same pairing the OK test passes.
            W->Calc_Position_Bit(Grid, Grid == StM);
            EXPECT_EQ(Case.Expected, Positions(Grid, Integer(Case.Vars.size()))) << Case.Name;
        }
}

TEST_F(EtherCATSlaveTest, TheTypeRuleSetsTheLengthAndItsEditability)
{
    Show(MtS);
    Choose_Type(MtS, 1, 8); // Array
    EXPECT_EQ(QStringLiteral("Array"), MtS->Cells(Col_Type, 1));
    // Choosing Array writes a Length of 10 and keeps it editable. A fixed-size type such as Int32
    // writes its byte count and makes the cell read only.
    EXPECT_EQ(QStringLiteral("10"), MtS->Cells(Col_Length, 1));
    EXPECT_FALSE(MtS->ReadOnly(Col_Length, 1));
    Choose_Type(MtS, 1, 3); // Int32
    EXPECT_EQ(QStringLiteral("Int32"), MtS->Cells(Col_Type, 1));
    EXPECT_EQ(QStringLiteral("4"), MtS->Cells(Col_Length, 1));
    EXPECT_TRUE(MtS->ReadOnly(Col_Length, 1));

    const std::pair<const char*, const char*> Rules[] = {{"Bool", "1"},   {"Int8", "1"},   {"UInt8", "1"},
                                                         {"Int16", "2"},  {"UInt16", "2"}, {"Int32", "4"},
                                                         {"UInt32", "4"}, {"Float32", "4"}};
    for (const auto& [Type, Length] : Rules) {
        // Array is applied first each time. Each fixed type therefore starts from an editable cell
        // and a length it must overwrite.
        W->VarSetLength(StM, QStringLiteral("Array"), 2);
        W->VarSetLength(StM, QLatin1String(Type), 2);
        EXPECT_EQ(QLatin1String(Length), StM->Cells(Col_Length, 2)) << Type;
        EXPECT_TRUE(StM->ReadOnly(Col_Length, 2)) << Type;
    }
    StM->SetCells(Col_Length, 2, QStringLiteral("7"));
    // An unknown type keeps whatever Length the cell holds, here 7, but still locks it.
    W->VarSetLength(StM, QStringLiteral("Double"), 2);
    EXPECT_EQ(QStringLiteral("7"), StM->Cells(Col_Length, 2));
    EXPECT_TRUE(StM->ReadOnly(Col_Length, 2));
}

// Choosing a type, a click on an Enable box and a validated Length rerun
// the computation; an Array refuses a Length below one byte.
TEST_F(EtherCATSlaveTest, EditsRecomputeThePositions)
{
    Show(StM);
    Put(StM, 1, {{true, "Bool", "1"}, {true, "Bool", "1"}, {true, "Int8", "1"}});
    Stale(StM, 3);
    Choose_Type(StM, 2, 8); // Array: 10 bytes after the first bit's byte
    // Bool at 0/0. The Array starts on the next whole byte, 1, and its 10 bytes put the Int8 at
    // 11/0.
    EXPECT_EQ((QStringList{"0/0", "1/0", "11/0"}), Positions(StM, 3));

    Type_Into(StM, Col_Length, 2, QStringLiteral("20"));
    EXPECT_EQ(QStringLiteral("20"), StM->Cells(Col_Length, 2));
    // With Length 20 the Int8 moves to 1 + 20 = 21.
    EXPECT_EQ((QStringList{"0/0", "1/0", "21/0"}), Positions(StM, 3));

    // Zero, negative, non-numeric and empty lengths are each refused. Escape then closes the
    // editor, leaving 20 in the cell and the positions as they were.
    for (const char* Refused : {"0", "-6", "abc", ""}) {
        Type_Into(StM, Col_Length, 2, QLatin1String(Refused));
        Key(Qt::Key_Escape);
        EXPECT_EQ(QStringLiteral("20"), StM->Cells(Col_Length, 2)) << Refused;
        EXPECT_EQ((QStringList{"0/0", "1/0", "21/0"}), Positions(StM, 3)) << Refused;
    }

    Click_Box(StM, 1);
    EXPECT_FALSE(StM->IsChecked(Col_Enable, 1));
    // With the first Bool disabled, the Array starts at byte 0. The disabled row shows 0/0, and
    // the Int8 lands at 0 + 20 = 20.
    EXPECT_EQ((QStringList{"0/0", "0/0", "20/0"}), Positions(StM, 3));
}

TEST_F(EtherCATSlaveTest, LoadingReplacesStoredPositionsAndEmptiesAMissingLength)
{
    WriteFile(File_EtherCAT_Slave,
              "<EtherCAT_Slave><EtherCAT_Slave_Variables><EtherCAT_Slave_To_Master>"
              "<row Enable=\"N\" Type=\"Bool\" Length=\"1\" Name=\"off\" Position=\"7\" BitStart=\"7\"/>"
              "<row Enable=\"y\" Type=\"Bool\" Length=\"1\" Name=\"on\" InitValue=\"1\" Position=\"7\" BitStart=\"7\"/>"
              "<row Type=\"Array\" Name=\"no length\" Mnemonic=\"m\"/>"
              "<row Enable=\"Y\" Type=\"Int16\" Length=\"2\" Name=\"w\"/>"
              "</EtherCAT_Slave_To_Master><EtherCAT_Master_To_Slave>"
              "<row Enable=\"Y\" Type=\"Array\" Length=\"3\" Name=\"a\"/><row Enable=\"Y\" Type=\"Int8\" Length=\"1\"/>"
              "</EtherCAT_Master_To_Slave></EtherCAT_Slave_Variables></EtherCAT_Slave>");
    Show();
    // The file loads without any message box.
    EXPECT_TRUE(Dialogs->Boxes.empty());
    // Enable "N" loads unchecked, lowercase "y" loads checked, and row 3, with no Enable
    // attribute, loads checked.
    EXPECT_FALSE(StM->IsChecked(Col_Enable, 1));
    EXPECT_TRUE(StM->IsChecked(Col_Enable, 2));
    EXPECT_TRUE(StM->IsChecked(Col_Enable, 3));
    EXPECT_EQ(QStringLiteral("1"), StM->Cells(5, 2));
    // An Array row with no Length attribute loads an empty Length that stays editable. The Int16
    // row's Length is locked by the type rule.
    EXPECT_EQ(QString(), StM->Cells(Col_Length, 3));
    EXPECT_FALSE(StM->ReadOnly(Col_Length, 3));
    EXPECT_TRUE(StM->ReadOnly(Col_Length, 4));
    EXPECT_EQ(QStringLiteral("m"), StM->Cells(8, 3));
    // The stored 7/7 pairs are not kept. Row 1 is disabled and shows 0/0, the Bool in row 2 is at
    // 0/0, and the Array starts at byte 1 with length 0, so the Int16 is also at 1/0. In MtS the
    // 3-byte Array puts the Int8 at 3/0.
    EXPECT_EQ((QStringList{"0/0", "0/0", "1/0", "1/0"}), Positions(StM, 4));
    EXPECT_EQ((QStringList{"0/0", "3/0"}), Positions(MtS, 2));
    // Row 5, past the file's rows, has its box checked and an empty Type.
    EXPECT_TRUE(StM->IsChecked(Col_Enable, 5));
    EXPECT_EQ(QString(), StM->Cells(Col_Type, 5));
}

TEST_F(EtherCATSlaveTest, AFileWithoutASectionIsReportedAndReplacedOnlyWhenAllowed)
{
    // Three files the loader rejects: sections missing their Variables wrapper, a Master To Slave
    // section missing, and a file cut short.
    const QByteArray Broken[] = {
        "<EtherCAT_Slave><EtherCAT_Slave_To_Master/><EtherCAT_Master_To_Slave/></EtherCAT_Slave>",
        "<EtherCAT_Slave><EtherCAT_Slave_Variables><EtherCAT_Slave_To_Master/></EtherCAT_Slave_Variables>"
        "</EtherCAT_Slave>",
        "<EtherCAT_Slave><EtherCAT_Slave_Variables>",
    };
    for (const QByteArray& File : Broken) {
        WriteFile(File_EtherCAT_Slave, File);
        Dialogs->Boxes.clear();
        // Each broken file gives two boxes. The first, answered OK, reports the file. The second,
        // 1507, asks whether to replace it, and No leaves its bytes as they were and OK fails.
        Dialogs->BoxAnswers = {mrOk, mrNo};
        EXPECT_FALSE(Show_And_OK(W));
        ASSERT_EQ(2u, Dialogs->Boxes.size());
        EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(EnglishFormat(1508, {File_EtherCAT_Slave, ""})));
        EXPECT_EQ(EnglishFormat(1507, {File_EtherCAT_Slave}), Dialogs->Boxes[1].Text);
        EXPECT_EQ(File, File_Bytes(File_EtherCAT_Slave));
    }
    // Answering Yes lets OK succeed and write a file with the proper wrapper.
    Dialogs->BoxAnswers = {mrOk, mrYes};
    EXPECT_TRUE(Show_And_OK(W));
    EXPECT_TRUE(File_Bytes(File_EtherCAT_Slave).startsWith("<EtherCAT_Slave><EtherCAT_Slave_Variables>"));
}

TEST_F(EtherCATSlaveTest, OkWritesBothSectionsUpToTheFirstEmptyType)
{
    Show();
    // The disabled Array in row 2 is still written, with Enable "N". Row 3's Type is empty, which
    // ends the write, so row 4 is dropped.
    Put(StM, 1, {{true, "Bool", "1"}, {false, "Array", "20"}});
    // The written Name escapes & and < but leaves > as it is.
    StM->SetCells(Col_Name, 1, QStringLiteral("b & <c>"));
    StM->SetCells(5, 1, QStringLiteral("1"));
    StM->SetCells(8, 2, QStringLiteral("text"));
    Put(StM, 4, {{true, "Int8", "1"}}); // after an empty Type: not saved
    Put(MtS, 1, {{true, "Int16", "2"}});
    // Put does not recompute, so both grids are computed here before OK writes Position and
    // BitStart. The MtS rows have no InitValue attribute.
    W->Calc_Position_Bit(StM, true);
    W->Calc_Position_Bit(MtS, false);
    ASSERT_TRUE(Press_OK(W));
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(std::string("<EtherCAT_Slave><EtherCAT_Slave_Variables><EtherCAT_Slave_To_Master>"
                         "<row Enable=\"Y\" Type=\"Bool\" Length=\"1\" Name=\"b &amp; &lt;c>\" InitValue=\"1\" "
                         "Position=\"0\" BitStart=\"0\" Mnemonic=\"\"/>"
                         "<row Enable=\"N\" Type=\"Array\" Length=\"20\" Name=\"\" InitValue=\"\" "
                         "Position=\"0\" BitStart=\"0\" Mnemonic=\"text\"/>"
                         "</EtherCAT_Slave_To_Master><EtherCAT_Master_To_Slave>"
                         "<row Enable=\"Y\" Type=\"Int16\" Length=\"2\" Name=\"\" Position=\"0\" BitStart=\"0\" "
                         "Mnemonic=\"\"/>"
                         "</EtherCAT_Master_To_Slave></EtherCAT_Slave_Variables></EtherCAT_Slave>"
                         "<!--SW_VERSION = 1.004-->"),
              File_Bytes(File_EtherCAT_Slave).toStdString());
}

// Delete (Yes or No), Insert and Paste rerun the computation on the active
// page's grid; a copy of one grid cannot be pasted into the other.
TEST_F(EtherCATSlaveTest, RowButtonsActOnTheActivePageAndRecompute)
{
    Show(MtS);
    Put(MtS, 1, {{true, "Bool", "1"}, {true, "Array", "20"}, {true, "Int8", "1"}});
    Put(StM, 1, {{true, "Int8", "1"}});
    const auto Press = [](TLbButton* Button) {
        Button->Click();
        QApplication::processEvents();
    };

    MtS->SetRow(2);
    Stale(MtS, 3);
    // Answering No to the delete question (text 3733 with row 2, Yes and No buttons) keeps the
    // row. The positions are still computed anew, replacing the stale 9s.
    Dialogs->BoxAnswers = {mrNo};
    Press(W->Btn_DelRow);
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(EnglishFormat(3733, {2}), Dialogs->Boxes[0].Text);
    EXPECT_TRUE(Dialogs->Boxes[0].Buttons == mbYesNo);
    EXPECT_EQ((QStringList{"0/0", "1/0", "21/0"}), Positions(MtS, 3));

    // Insert empties the row, whose blank Type ends the computation; the
    // rows above it are computed anew.
    Stale(MtS, 3);
    Press(W->Btn_InsRow);
    EXPECT_EQ(QString(), MtS->Cells(Col_Type, 2));
    EXPECT_TRUE(MtS->IsChecked(Col_Enable, 2));
    // Row 1 stays 0/0. The inserted row's position cells are empty, reading "/", and rows 3 and 4
    // keep the stale "9/9".
    EXPECT_EQ((QStringList{"0/0", "/", "9/9", "9/9"}), Positions(MtS, 4));
    Dialogs->BoxAnswers = {mrYes};
    Press(W->Btn_DelRow);
    EXPECT_EQ(QStringLiteral("Array"), MtS->Cells(Col_Type, 2));
    EXPECT_EQ((QStringList{"0/0", "1/0", "21/0"}), Positions(MtS, 3));

    // Copy the Array, paste it into an empty row: its Length stays 20.
    MtS->SetRow(2);
    // Copy sets the flag only on Table(1), the Master To Slave page's table.
    Press(W->Btn_CopyRow);
    EXPECT_TRUE(W->Table(1).Copied);
    EXPECT_FALSE(W->Table(0).Copied);
    MtS->SetRow(4);
    Dialogs->Boxes.clear();
    // Pasting into empty row 4 asks nothing. The row keeps the copied Length of 20 rather than the
    // 10 a chosen Array gets, and stays editable. The Int8 in row 3 ends at 22, where the pasted
    // Array starts.
    Press(W->Btn_PasteRow);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(QStringLiteral("Array"), MtS->Cells(Col_Type, 4));
    EXPECT_EQ(QStringLiteral("20"), MtS->Cells(Col_Length, 4));
    EXPECT_FALSE(MtS->ReadOnly(Col_Length, 4));
    EXPECT_EQ((QStringList{"0/0", "1/0", "21/0", "22/0"}), Positions(MtS, 4));

    // The other page: its copy flag is off.
    W->PageControl1->SetActivePage(W->TS_SlaveToMaster);
    StM->SetRow(2);
    // On the other page the copy flag is off, so Paste shows box 1502 and row 2 stays empty.
    Press(W->Btn_PasteRow);
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(EnglishText(1502), Dialogs->Boxes[0].Text);
    EXPECT_EQ(QString(), StM->Cells(Col_Type, 2));
}

// One process data entry of the ESI file holds at most 255 bits: OK refuses
// an enabled Array longer than 31 bytes on either page, and one of a Length
// below 1 that a file brought; a disabled one is not checked.
TEST_F(EtherCATSlaveTest, OkRefusesAnArrayLongerThanOneProcessDataEntry)
{
    // The refusal on the page named Page, at row ARow.
    const auto Too_Long = [](const char* Page, Integer ARow) {
        // The expected single box, message 3751 for row ARow wrapping 3752, with the page name and
        // the limit of 31.
        return QStringList{EnglishRowError(3751, ARow, EnglishFormat(3752, {Page, 31}))};
    };
    Show(StM);
    Put(StM, 1, {{true, "Int8", "1"}});
    Choose_Type(StM, 2, 8);
    Type_Into(StM, Col_Length, 2, QStringLiteral("32"));
    ASSERT_EQ(QStringLiteral("32"), StM->Cells(Col_Length, 2));
    // Length 32 on an enabled Array is refused and no file is written.
    EXPECT_FALSE(Click_OK());
    EXPECT_EQ(Too_Long("Slave To Master", 2), Box_Texts());
    EXPECT_FALSE(QFile::exists(File_EtherCAT_Slave));

    Type_Into(StM, Col_Length, 2, QStringLiteral("31"));
    W->PageControl1->SetActivePage(W->TS_MasterToSlave);
    QApplication::processEvents();
    // Length 31 passes on Slave To Master. The check also covers the page not shown, so 300 in MtS
    // row 1 is refused.
    Choose_Type(MtS, 1, 8);
    Type_Into(MtS, Col_Length, 1, QStringLiteral("300"));
    EXPECT_FALSE(Click_OK());
    EXPECT_EQ(Too_Long("Master To Slave", 1), Box_Texts());

    // Unchecking the row lets OK pass, and its Length of 300 is written unchanged.
    Click_Box(MtS, 1);
    EXPECT_TRUE(Click_OK());
    EXPECT_TRUE(Dialogs->Boxes.empty()) << Box_Texts().join(u'|').toStdString();
    EXPECT_TRUE(File_Bytes(File_EtherCAT_Slave).contains("Type=\"Array\" Length=\"300\""));

    // Rows that reach the check only through a file: an Array of Length 0, and a type written "
    // array " in lowercase with spaces, which this check still treats as an Array of 32.
    for (const char* Row : {"<row Enable=\"Y\" Type=\"Array\" Length=\"0\"/>",
                            "<row Enable=\"Y\" Type=\" array \" Length=\"32\"/>"}) {
        // The window is hidden so that the next Show opens it again on the new file.
        W->Hide();
        WriteFile(File_EtherCAT_Slave, QByteArray("<EtherCAT_Slave><EtherCAT_Slave_Variables><EtherCAT_Slave_To_Master>") +
                                           Row +
                                           "</EtherCAT_Slave_To_Master><EtherCAT_Master_To_Slave/>"
                                           "</EtherCAT_Slave_Variables></EtherCAT_Slave>");
        Show(StM);
        EXPECT_FALSE(Click_OK()) << Row;
        EXPECT_EQ(Too_Long("Slave To Master", 1), Box_Texts());
    }
}

// A character XML cannot hold, pasted into a cell, is refused at OK naming
// the page, the row and the column; the file stays as it was.
TEST_F(EtherCATSlaveTest, OkRefusesATextXmlCannotHold)
{
    Show(StM);
    Put(StM, 1, {{true, "Int8", "1"}, {false, "Int8", "1"}});
    // U+0001 in a Name and U+FFFF in a Mnemonic, the column at index 8. Row 2 is disabled, yet,
    // unlike the Array length, its text is checked.
    const std::pair<QString, const char*> Pasted[] = {
        {QStringLiteral("a\x01" "b"), "Name"},
        {QStringLiteral("x") + QChar(char16_t(0xFFFF)), "Mnemonic"},
    };
    for (const auto& [Text, Column] : Pasted) {
        const Integer Col = QLatin1String(Column) == u"Name" ? Col_Name : 8;
        Paste_Into(StM, Col, 2, Text);
        ASSERT_EQ(Text, StM->Cells(Col, 2));
        EXPECT_FALSE(Click_OK());
        // The refusal names row 2 through 3751 and the page and column through 1580.
        EXPECT_EQ(QStringList{EnglishRowError(3751, 2, EnglishFormat(1580, {"Slave To Master", Column}))}, Box_Texts());
        EXPECT_FALSE(QFile::exists(File_EtherCAT_Slave));
        // A tab replaces the bad text. It is accepted and written as the reference &#09;.
        Paste_Into(StM, Col, 2, QStringLiteral("tab\there"));
    }
    EXPECT_TRUE(Click_OK());
    EXPECT_TRUE(File_Bytes(File_EtherCAT_Slave).contains("Name=\"tab&#09;here\""));
}

} // namespace ether_catslave_test
