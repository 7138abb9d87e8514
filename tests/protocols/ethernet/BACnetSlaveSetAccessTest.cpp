// The BACnet object tables: the length ranges and their messages, the row
// limit by the general parameters, the default length of a write type and
// the unit picker on a double click, and the row numbers shown whole.
#include "TableWindowTest.h"

#include "protocols/ethernet/UBACnetSlaveSetAccess.h"
#include "protocols/ethernet/UBACnet_Eng_Unit.h"
#include "shellcore/EnglishTexts.h"

#include <QApplication>

namespace {

// A valid row: column 1 is the type, 2 the unit, 3 the position and 5 the length, with column 4
// (bit) left empty. Each check starts from this row and changes only some cells.
const TCells Row{{1, "Integer Value"}, {2, "95"}, {3, "0"}, {5, "1"}};

class BACnetSlaveSetAccessTest : public TableWindowTest {
protected:
    // Every test starts with the window shown, so its grids are filled.
    void SetUp() override
    {
        TableWindowTest::SetUp();
        Window = FBACnetSlaveSetAccess;
        ASSERT_NE(nullptr, Window);
        Window->FormShow(Window);
    }
    // Removes the table file and reshows the window so each call starts from empty grids. It then
    // fills row 1 of the read or write grid, presses OK, and returns the last message, or an empty
    // string if OK passed. OK must fail exactly when a box appears.
    String Message(bool Write, const TCells& Cells)
    {
        QFile::remove(File_BACnet_Slave_SetAccess);
        Window->FormShow(Window);
        TExColumnGrid* Grid = Write ? Window->ECG_BACnet_in_Write : Window->ECG_BACnet_in_Read;
        Put(Grid, 1, Row);
        Put(Grid, 1, Cells);
        Dialogs->Boxes.clear();
        const bool Passed = Press_OK(Window);
        EXPECT_EQ(Passed, Dialogs->Boxes.empty());
        return Dialogs->Boxes.empty() ? String() : Dialogs->Boxes.back().Text;
    }

    TFBACnetSlaveSetAccess* Window = nullptr;
};

} // namespace

TEST_F(BACnetSlaveSetAccessTest, EachCheckGivesItsMessage)
{
    // A unit of 65536 is out of range, and position 1440 exceeds the maximum 1439. Length 99 fits
    // at 1341 (1341 + 99 = 1440) but not at 1342, and Integer Value's length 4 at 1437 reaches
    // 1441. Analog Value allows up to 4 and Large Analog Value up to 8. Binary types need a bit
    // number. The read and write grids use different message numbers.
    const struct {
        bool Write;
        TCells Cells;
        String Message; // empty: passes
    } Cases[] = {
        {false, {}, String()},
        {false, {{2, "65536"}}, EnglishText(2133)},
        {true, {{2, ""}}, EnglishText(2147)},
        {false, {{3, "1440"}}, EnglishText(2134, 1439)},
        {true, {{3, "1440"}}, EnglishText(2148, 1439)},
        {false, {{1, "Binary Input"}, {4, ""}, {5, "99"}}, EnglishText(2145)},
        {false, {{1, "Binary Input"}, {4, "3"}, {3, "1439"}}, String()},
        {true, {{1, "Binary Out"}, {4, ""}}, EnglishText(2157)},
        {false, {{5, "99"}, {3, "1341"}}, String()},
        {false, {{5, "99"}, {3, "1342"}}, EnglishText(2146)},
        {true, {{1, "Integer Value"}, {5, "4"}, {3, "1437"}}, EnglishText(2158)},
        {false, {{1, "Analog Value"}, {5, "4"}}, String()},
        {false, {{1, "Analog Value"}, {5, "5"}}, EnglishText(2138)},
        {true, {{1, "Analog Value"}, {5, "5"}}, EnglishText(2150)},
        {false, {{1, "Large Analog Value"}, {5, "8"}}, String()},
        {true, {{1, "Large Analog Value"}, {5, "9"}}, EnglishText(2152)},
        {false, {{1, "Life Safety Zone"}, {5, "3"}}, EnglishText(2142)},
        {true, {{1, "Access Door"}, {5, "2"}}, EnglishText(2156)},
    };
    for (const auto& K : Cases) {
        // Each message is wrapped by 2132 together with row number 1.
        const String Expected = K.Message.isEmpty() ? String() : EnglishRowError(2132, 1, K.Message);
        EXPECT_EQ(Expected, Message(K.Write, K.Cells)) << K.Message.toStdString();
    }
}

TEST_F(BACnetSlaveSetAccessTest, LongNamesHalveTheTablesAndTheirLimit)
{
    // Full tables: one header row plus 2000 data rows.
    EXPECT_EQ(2001, Window->ECG_BACnet_in_Read->RowCount());
    // Desc_Chars_Limit 1 sets Desc_Lenght and halves each grid to 1000 data rows.
    WriteFile(File_ParGen, "<ParGen><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></ParGen>");
    Window->FormShow(Window);
    EXPECT_TRUE(Window->Desc_Lenght);
    EXPECT_EQ(1001, Window->ECG_BACnet_in_Read->RowCount());
    EXPECT_EQ(1001, Window->ECG_BACnet_in_Write->RowCount());
    // 1000 read rows plus one write row exceed the 1000 rows allowed for both tables together, so
    // OK fails with 2159 naming 1000.
    for (Integer R = 1; R <= 1000; ++R)
        Put(Window->ECG_BACnet_in_Read, R, Row);
    Put(Window->ECG_BACnet_in_Write, 1, Row);
    EXPECT_FALSE(Press_OK(Window));
    EXPECT_EQ(QStringList{EnglishText(2159, 1000)}, Box_Texts());
    // Clearing the write row's type takes it out of the count, so OK passes.
    Put(Window->ECG_BACnet_in_Write, 1, {{1, ""}});
    EXPECT_TRUE(Press_OK(Window));

    // Back to full tables: every row of the larger grid is cleared.
    WriteFile(File_ParGen, "<ParGen><BACnet_Desc_Chars_Limit>0</BACnet_Desc_Chars_Limit></ParGen>");
    // The table file is removed so the reshown grids have nothing to load; rows filled earlier
    // must not survive the resize.
    QFile::remove(File_BACnet_Slave_SetAccess);
    Window->FormShow(Window);
    EXPECT_FALSE(Window->Desc_Lenght);
    ASSERT_EQ(2001, Window->ECG_BACnet_in_Read->RowCount());
    EXPECT_EQ(QStringLiteral("2000"), Window->ECG_BACnet_in_Read->Cells(0, 2000));
    EXPECT_EQ(String(), Window->ECG_BACnet_in_Read->Cells(1, 500));
}

TEST_F(BACnetSlaveSetAccessTest, FileRoundTripsWithTheSwapDefaults)
{
    // The row in the file has no SwapWord attribute.
    WriteFile(File_BACnet_Slave_SetAccess,
              "<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"Analog Input\" Eng_Unit=\"62\" Position=\"4\""
              " Bit=\"\" Length=\"4\" Swap=\"Y\" Mnemonic=\"temp\"/></BACnet_in_Read><BACnet_in_Write/>"
              "</BACnet_to_Modbus>");
    ASSERT_TRUE(Show_And_OK(Window));
    // Saving adds SwapWord="N" right after Swap, keeps the other attributes, and appends the
    // version comment.
    EXPECT_EQ(QByteArray("<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"Analog Input\" Eng_Unit=\"62\""
                         " Position=\"4\" Bit=\"\" Length=\"4\" Swap=\"Y\" SwapWord=\"N\" Mnemonic=\"temp\"/>"
                         "</BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus><!--SW_VERSION = 1.001-->"),
              File_Bytes(File_BACnet_Slave_SetAccess));
    EXPECT_EQ(QStringLiteral("Swap Word"), Window->ECG_BACnet_in_Read->Columns()->Items(7)->Header());
    EXPECT_EQ(Lang.Strings(2123), Window->ECG_BACnet_in_Read->Columns()->Items(8)->Header());
}

TEST_F(BACnetSlaveSetAccessTest, AWriteTypeSetsItsDefaultLength)
{
    // As the grid reports a type the cell takes.
    const auto Take = [this](const char* Type) {
        String Value = QLatin1String(Type);
        bool Valid = true;
        // Validates column 1 (type) of row 3; the handler then sets column 5 (length) of the same
        // row.
        Window->ECG_BACnet_in_Write->OnCellValidate(Window->ECG_BACnet_in_Write, 1, 3, Value, Valid);
        EXPECT_TRUE(Valid);
    };
    Take("Large Analog Value");
    EXPECT_EQ(QStringLiteral("8"), Window->ECG_BACnet_in_Write->Cells(5, 3));
    Take("Binary Out");
    EXPECT_EQ(QStringLiteral("1"), Window->ECG_BACnet_in_Write->Cells(5, 3));
    // Only the write grid has the handler, so the read grid sets no default length.
    EXPECT_FALSE(Window->ECG_BACnet_in_Read->OnCellValidate);
}

TEST_F(BACnetSlaveSetAccessTest, ADoubleClickOnAUnitOpensThePicker)
{
    TExColumnGrid* Grid = Window->ECG_BACnet_in_Read;
    // Puts unit 62 in column 2 of row 4; the picker's label shows the name of the unit in the
    // cell.
    Grid->SetCells(2, 4, QStringLiteral("62"));
    String Shown;
    // OnModal runs while the picker is open: it reads the label, types 64 and confirms.
    OnModal(FBACnet_Eng_Unit, [&] {
        Shown = FBACnet_Eng_Unit->Label5->Caption();
        FBACnet_Eng_Unit->E_Selected_EU->SetText(QStringLiteral("64"));
        FBACnet_Eng_Unit->Btn_OK->Click();
    });
    // The arguments are row 4, column 2: the unit cell set above.
    Grid->OnDblClickCell(Grid, 4, 2);
    EXPECT_EQ(QStringLiteral("-> degrees-Celsius"), Shown);
    EXPECT_EQ(QStringLiteral("64"), Grid->Cells(2, 4));

    // Cancel keeps the cell; other columns open nothing.
    OnModal(FBACnet_Eng_Unit, [] { FBACnet_Eng_Unit->Btn_Cancel->Click(); });
    Grid->OnDblClickCell(Grid, 4, 2);
    EXPECT_EQ(QStringLiteral("64"), Grid->Cells(2, 4));
    // Column 3 of the same row is not a unit cell, so no picker opens.
    Grid->OnDblClickCell(Grid, 4, 3);
    EXPECT_FALSE(FBACnet_Eng_Unit->Modal());
}

// The largest tables (2,000 rows): the last row's number, as wide as the
// grid's canvas draws it at the fixed cells' font, fits inside its cell
// less the text margins, at the grid's font and at the larger ones a user's
// system font gives; the column never narrower than its 40 pixels.
TEST_F(BACnetSlaveSetAccessTest, TheRowNumberColumnShowsTheLastNumberWhole)
{
    // 0 leaves the fixed font as it is, while 14 and 16 points stand in for larger system fonts.
    for (const Integer Points : {0, 14, 16}) {
        SCOPED_TRACE(Points);
        // The checks run while the window is modal, so the grids have their shown size.
        OnModal(Window, [&] {
            for (Integer I = 0; I < Window->Table_Count(); ++I) {
                TTable_Form::TTable& T = Window->Table(I);
                // Each page is activated and events are processed so its grid is laid out before
                // measuring.
                Window->PageControl1->SetActivePage(T.Sheet);
                QApplication::processEvents();
                TExStringGrid* Grid = T.Any_Grid;
                const Integer Last = Grid->RowCount() - 1;
                // The last row's number equals Data_Rows, the widest number the column shows.
                ASSERT_EQ(Grid->Cells(0, Last), QString::number(TFBACnetSlaveSetAccess::Data_Rows));
                // The canvas measures at the fixed cells' font, the one the row numbers use.
                Grid->Canvas()->Font()->Assign(Grid->FixedFont());
                const TRect Cell = Grid->CellRect(0, 1);
                EXPECT_GE(Cell.Right - Cell.Left, 40);
                EXPECT_LE(Grid->Canvas()->TextWidth(Grid->Cells(0, Last)),
                          Cell.Right - Cell.Left - Grid->HorzCellMargin());
            }
            Window->Btn_Cancel->Click();
        });
        // The size is set before the next ShowModal, so each pass measures at the new size.
        for (Integer I = 0; Points > 0 && I < Window->Table_Count(); ++I)
            Window->Table(I).Any_Grid->FixedFont()->SetSize(Points);
        Window->ShowModal();
    }
}
