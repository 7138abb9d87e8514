// The Modbus TCP master tables: the address and port checks, the smaller
// data area, the file and the grid events that only the write grid has.
#include "TableWindowTest.h"

#include "protocols/ethernet/UModbus_TCP_Master_Set_Access.h"
#include "shellcore/EnglishTexts.h"

namespace {

class ModbusTCPSetAccessTest : public TableWindowTest {
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        Window = FModbus_TCP_Master_Set_Access;
        ASSERT_NE(nullptr, Window);
        Window->FormShow(Window);
    }
    // A passing read row 1 with Cells over it; the message OK shows, empty
    // when it passes.
    String Read_Row_Message(TCells Cells)
    {
        Window->FormShow(Window);
        // The full passing row goes in first, so each case changes only the cells it names. A pass
        // must again mean that no box was shown.
        Put(Window->ECG_Modbus_Read, 1,
            {{2, "192.168.1.125"},
             {3, "502"},
             {4, "1"},
             {5, "Holding Register"},
             {6, "0"},
             {7, "1"},
             {8, "1000"},
             {9, "0"},
             {10, "0"}});
        Put(Window->ECG_Modbus_Read, 1, Cells);
        Dialogs->Boxes.clear();
        const bool Passed = Press_OK(Window);
        EXPECT_EQ(Passed, Dialogs->Boxes.empty());
        return Dialogs->Boxes.empty() ? String() : Dialogs->Boxes.back().Text;
    }

    TFModbus_TCP_Master_Set_Access* Window = nullptr;
};

} // namespace

TEST_F(ModbusTCPSetAccessTest, AddressesAreFourPartsOfZeroTo255)
{
    // Check_IP_Address returns true for an invalid address. Parts in "$" notation are accepted.
    // Empty parts, a sign, letters, a trailing blank, 256 and any count of parts other than four
    // are not.
    const std::pair<const char*, bool> Cases[] = {
        {"192.168.1.125", false}, {"0.0.0.0", false},  {"255.255.255.255", false},
        {"$C0.168.1.1", false},   {"", true},          {"192.168.1", true},
        {"1.2.3.4.5", true},      {"1.2.3.256", true}, {"1.2.3.4 ", true},
        {"a.b.c.d", true},        {"1..2.3", true},    {"-1.2.3.4", true},
    };
    for (const auto& [Text, Invalid] : Cases)
        EXPECT_EQ(Invalid, TFModbus_TCP_Master_Set_Access::Check_IP_Address(QLatin1String(Text))) << Text;
}

TEST_F(ModbusTCPSetAccessTest, ChecksNameTheRowWithTheirTexts)
{
    // Columns 7 and 10 are checked together: with 10 in column 7, 1418 in column 10 passes and
    // 1419 fails under text 1949. 1438 alone goes past the 1437 named by text 1947.
    const std::pair<TCells, String> Cases[] = {
        {{{2, "1.2.3"}}, EnglishRowError(1938, 1, EnglishText(1939))},
        {{{3, "65536"}}, EnglishRowError(1938, 1, EnglishText(1940))},
        {{{6, "1418"}, {7, "10"}, {10, "1418"}}, String()},
        {{{7, "10"}, {10, "1418"}}, String()},
        {{{7, "10"}, {10, "1419"}}, EnglishRowError(1938, 1, EnglishText(1949))},
        {{{10, "1438"}}, EnglishRowError(1938, 1, EnglishText(1947, 1437))},
        {{{8, "999"}}, EnglishRowError(1938, 1, EnglishText(1999))},
    };
    for (const auto& [Cells, Message] : Cases)
        EXPECT_EQ(Message, Read_Row_Message(Cells)) << Message.toStdString();

    // Removed so that the saved file below has an empty Modbus_Read, even though passing read
    // cases have written rows.
    QFile::remove(File_ModbusTCPM_SetAccess);
    Window->FormShow(Window);
    Put(Window->ECG_Modbus_Write, 1,
        {{2, "10.0.0.1"},
         {3, "-1"},
         {4, "1"},
         {5, "Coil Status"},
         {6, "0"},
         {7, "1"},
         {8, "0"},
         {11, "0"},
         {12, "0"},
         {13, "0"}});
    // A port of -1 fails, under text 1951.
    EXPECT_FALSE(Press_OK(Window));
    EXPECT_EQ(EnglishRowError(1938, 1, EnglishText(1951)), Box_Texts().last());
    // Once the port is fixed, column 12 fails at 1438 with the limit 1437 in the message. 1437
    // then passes.
    Put(Window->ECG_Modbus_Write, 1, {{3, "502"}, {12, "1438"}});
    EXPECT_FALSE(Press_OK(Window));
    EXPECT_EQ(EnglishRowError(1938, 1, EnglishText(1958, 1437)), Box_Texts().last());
    Put(Window->ECG_Modbus_Write, 1, {{12, "1437"}});
    EXPECT_TRUE(Press_OK(Window));
    // Columns that were never filled are saved as empty attributes, OnChange, OnCMD, Swap and
    // SwapWord among them.
    EXPECT_EQ(QByteArray("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read/><Modbus_Write>"
                         "<row Enable=\"Y\" IP_Address=\"10.0.0.1\" Port=\"502\" "
                         "Slave_ID=\"1\" Type=\"Coil Status\""
                         " Address=\"0\" NPoint=\"1\" PollTime=\"0\" OnChange=\"\" OnCMD=\"\" "
                         "MaxError=\"0\""
                         " Position=\"1437\" Bit=\"0\" Swap=\"\" SwapWord=\"\" "
                         "Mnemonic=\"\"/></Modbus_Write>"
                         "</PROFINET_Master_to_Modbus_TCP_Master><!--SW_VERSION = 1.000-->"),
              File_Bytes(File_ModbusTCPM_SetAccess));
}

TEST_F(ModbusTCPSetAccessTest, OnlyTheWriteGridJumpsOnEnterAndGivesHints)
{
    // Set before the key press, whose jump to the next column is expected below.
    Enable_Jump_Field_Tables = true;
    // The read grid has no key or hint handler at all. Only the write grid has them.
    EXPECT_FALSE(Window->ECG_Modbus_Read->OnKeyPress);
    EXPECT_FALSE(Window->ECG_Modbus_Read->OnGridHint);
    ASSERT_TRUE(Window->ECG_Modbus_Write->OnKeyPress);
    Window->ECG_Modbus_Write->SetCol(2);
    Window->ECG_Modbus_Write->SetRow(1);
    // Character 13, a carriage return, stands for Enter. It moves the current column from 2 to 3.
    Char Key(13);
    Window->ECG_Modbus_Write->OnKeyPress(Window->ECG_Modbus_Write, Key);
    EXPECT_EQ(3, Window->ECG_Modbus_Write->Col());
    String Hint;
    // A hint for column 0, row 16 gives language string 1997.
    Window->ECG_Modbus_Write->OnGridHint(Window->ECG_Modbus_Write, 0, 16, Hint);
    EXPECT_EQ(Lang.Strings(1997), Hint);
    EXPECT_EQ(QStringLiteral("Copy Row"), Window->Btn_CopyRow->Caption());
    EXPECT_EQ(Lang.Strings(1904), Window->Btn_DelRow->Caption());
}
