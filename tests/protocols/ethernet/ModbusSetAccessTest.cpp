// The Modbus master tables: the checks with their messages and limits, the
// file the window writes and reads, and its showing through the program.
#include "TableWindowTest.h"

#include "protocols/ethernet/USetAccess.h"
#include "shellcore/EnglishTexts.h"

#include <vector>

namespace {

// A read row and a write row that pass every check.
const TCells Read_Row{{2, "1"}, {3, "Holding Register"}, {4, "0"}, {5, "1"}, {6, "1000"}, {7, "0"}, {8, "0"}};
// Each case lays its cells over one of these rows, so the cell it names is the only one expected
// to fail.
const TCells Write_Row{{2, "1"}, {3, "Holding Register"}, {4, "0"}, {5, "1"}, {6, "0"}, {9, "0"}, {10, "0"}};

class ModbusSetAccessTest : public TableWindowTest {
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        Window = FSetAccess;
        ASSERT_NE(nullptr, Window);
    }
    // Writes each cell with SetCells, converting the UTF-8 literal to text. Cells that are not
    // named keep whatever they held.
    static void Fill(TExColumnGrid* Grid, Integer ARow, const TCells& Cells)
    {
        for (const auto& [C, Text] : Cells)
            Grid->SetCells(C, ARow, QString::fromUtf8(Text));
    }

    TFSetAccess* Window = nullptr;
};

} // namespace

TEST_F(ModbusSetAccessTest, EachCheckGivesItsMessageAndLeavesTheFile)
{
    // Both sections are empty. A failing case must leave this file byte for byte, and a passing
    // case, which replaces the file, writes it back so that the next FormShow loads no rows.
    const QByteArray Old = "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></"
                           "EtherNetIP_to_Modbus>";
    WriteFile(File_ModbusM_SetAccess, Old);
    // The cases mark the limits. " 5" passes but "5 " and "0xF8" fail, while "$F7" passes. The
    // read count limit is 125, or 2000 with Input Status; the write limit is 123, or 1968 with
    // Coil Status. Count and position are checked together: 125 with position 1250 passes and 1251
    // fails, and 2000 coils from bit 7 pass only up to position 1249.
    const struct {
        bool Write;
        TCells Cells;
        String Message; // empty: passes
    } Cases[] = {
        {false, {{2, "0"}}, EnglishText(1669)},
        {false, {{2, "5 "}}, EnglishText(1669)},
        {false, {{2, "0xF8"}}, EnglishText(1669)},
        {false, {{2, " 5"}}, String()},
        {false, {{2, "$F7"}}, String()},
        {false, {{3, ""}}, EnglishText(1670)},
        {false, {{4, "65536"}}, EnglishText(1671)},
        {false, {{4, "65535"}}, String()},
        {false, {{5, "126"}}, EnglishText(1672, 125)},
        {false, {{3, "Input Status"}, {9, "0"}, {5, "2001"}}, EnglishText(1672, 2000)},
        {false, {{6, "999"}}, EnglishText(1673)},
        {false, {{6, "100000001"}}, EnglishText(1673)},
        {false, {{7, "-1"}}, EnglishText(1674)},
        {false, {{8, "1500"}}, EnglishText(1675, 1499)},
        {false, {{3, "Coil Status"}}, EnglishText(1676)},
        {false, {{5, "125"}, {8, "1250"}}, String()},
        {false, {{5, "125"}, {8, "1251"}}, EnglishText(1677)},
        {false, {{3, "Coil Status"}, {5, "2000"}, {9, "7"}, {8, "1249"}}, String()},
        {false, {{3, "Coil Status"}, {5, "2000"}, {9, "7"}, {8, "1250"}}, EnglishText(1677)},
        {true, {{2, "248"}}, EnglishText(1679)},
        {true, {{3, ""}}, EnglishText(1680)},
        {true, {{4, "x"}}, EnglishText(1681)},
        {true, {{3, "Coil Status"}, {11, "0"}, {5, "1969"}}, EnglishText(1682, 1968)},
        {true, {{5, "124"}}, EnglishText(1682, 123)},
        {true, {{6, "0"}}, String()},
        {true, {{6, "-1"}}, EnglishText(1683)},
        {true, {{9, "100000001"}}, EnglishText(1684)},
        {true, {{10, "1500"}}, EnglishText(1685, 1499)},
        {true, {{3, "Coil Status"}}, EnglishText(1686)},
        {true, {{5, "123"}, {10, "1255"}}, EnglishText(1687)},
        {true, {{5, "123"}, {10, "1254"}}, String()},
    };
    for (const auto& K : Cases) {
        // Reloading the empty file clears the rows filled by the previous case.
        Window->FormShow(Window);
        TExColumnGrid* Grid = K.Write ? Window->ECG_Modbus_Write : Window->ECG_Modbus_Read;
        Fill(Grid, 1, K.Write ? Write_Row : Read_Row);
        Fill(Grid, 1, K.Cells);
        Dialogs->Boxes.clear();
        // Labels a failed expectation with the case's message, or with "passes".
        const std::string Name = K.Message.isEmpty() ? "passes" : K.Message.toStdString();
        if (K.Message.isEmpty()) {
            // If a passing case fails, the joined box texts show which check stopped it.
            EXPECT_TRUE(Press_OK(Window)) << Name << Box_Texts().join(u'|').toStdString();
            WriteFile(File_ModbusM_SetAccess, Old);
            continue;
        }
        EXPECT_FALSE(Press_OK(Window)) << Name;
        // Exactly one box is expected, naming row 1 under text 1668 with the case's message.
        EXPECT_EQ(QStringList{EnglishRowError(1668, 1, K.Message)}, Box_Texts()) << Name;
        // A refused OK must not touch the file.
        EXPECT_EQ(Old, File_Bytes(File_ModbusM_SetAccess)) << Name;
    }
}

TEST_F(ModbusSetAccessTest, DisabledRowsAreSavedButNotChecked)
{
    Window->FormShow(Window);
    Fill(Window->ECG_Modbus_Write, 1, Write_Row);
    // Row 2 is disabled with N in column 1 and holds values that would fail, yet the error below
    // names row 3.
    Fill(Window->ECG_Modbus_Write, 2, {{1, "N"}, {2, "999"}, {5, "99999"}});
    Fill(Window->ECG_Modbus_Write, 3, Write_Row);
    Fill(Window->ECG_Modbus_Write, 3, {{5, "124"}});
    // Row 3's count of 124 is over the write limit of 123. Setting it to 2 lets OK pass.
    EXPECT_FALSE(Press_OK(Window));
    EXPECT_EQ(QStringList{EnglishRowError(1668, 3, EnglishText(1682, 123))}, Box_Texts());
    Fill(Window->ECG_Modbus_Write, 3, {{5, "2"}});
    EXPECT_TRUE(Press_OK(Window));
    const QByteArray Saved = File_Bytes(File_ModbusM_SetAccess);
    // The disabled row is saved with its out-of-range values, and the columns it never had are
    // written empty.
    EXPECT_TRUE(Saved.contains("<row Enable=\"N\" Slave_ID=\"999\" Type=\"\" "
                               "Address=\"\" NPoint=\"99999\""));
    // Only the three filled rows are written, not the empty rows after them.
    EXPECT_EQ(3, Saved.count("<row "));
}

TEST_F(ModbusSetAccessTest, TheFileRoundTrips)
{
    // The read row lacks Enable, Swap, SwapWord and Index_Topic, and the write row lacks OnCMD and
    // SwapWord. The save fills them with Y, N and -1, and it keeps given values such as Enable N
    // and Swap Y.
    WriteFile(File_ModbusM_SetAccess,
              "<EtherNetIP_to_Modbus><Modbus_Read>"
              "<row Slave_ID=\"3\" Type=\"Coil Status\" Address=\"10\" "
              "NPoint=\"16\" PollTime=\"1000\" MaxError=\"0\""
              " Position=\"4\" Bit=\"2\" "
              "Mnemonic=\"coils\"/></Modbus_Read><Modbus_Write>"
              "<row Enable=\"N\" Slave_ID=\"4\" Type=\"Holding Register\" "
              "Address=\"1\" NPoint=\"2\" PollTime=\"0\""
              " OnChange=\"Y\" MaxError=\"0\" Position=\"8\" Bit=\"\" Swap=\"Y\" "
              "Mnemonic=\"regs\"/></Modbus_Write>"
              "</EtherNetIP_to_Modbus>");
    ASSERT_TRUE(Show_And_OK(Window));
    // A complete file loads and saves without any box.
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(QByteArray("<EtherNetIP_to_Modbus><Modbus_Read>"
                         "<row Enable=\"Y\" Slave_ID=\"3\" Type=\"Coil Status\" "
                         "Address=\"10\" NPoint=\"16\""
                         " PollTime=\"1000\" MaxError=\"0\" Position=\"4\" Bit=\"2\" "
                         "Swap=\"N\" SwapWord=\"N\""
                         " Index_Topic=\"-1\" Mnemonic=\"coils\"/></Modbus_Read><Modbus_Write>"
                         "<row Enable=\"N\" Slave_ID=\"4\" Type=\"Holding Register\" "
                         "Address=\"1\" NPoint=\"2\""
                         " PollTime=\"0\" OnChange=\"Y\" OnCMD=\"N\" MaxError=\"0\" "
                         "Position=\"8\" Bit=\"\" Swap=\"Y\""
                         " SwapWord=\"N\" "
                         "Mnemonic=\"regs\"/></Modbus_Write></EtherNetIP_to_Modbus>"
                         "<!--SW_VERSION = 1.000-->"),
              File_Bytes(File_ModbusM_SetAccess));
    EXPECT_TRUE(Window->ECG_Modbus_Read->IsHiddenColumn(TFSetAccess::Read_Topic));
    // Item 1499 of the combo list of read column 8 is its own index as text.
    EXPECT_EQ(QStringLiteral("1499"), Window->ECG_Modbus_Read->Columns()->Items(8)->ComboItems()->Strings(1499));

    // A write row without "OnChange" stops the loading; OK then asks first.
    const QByteArray Broken = "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write>"
                              "<row Slave_ID=\"4\" Type=\"Holding Register\" Address=\"1\" "
                              "NPoint=\"2\" PollTime=\"0\""
                              " MaxError=\"0\" Position=\"8\" Bit=\"\" Mnemonic=\"\"/></Modbus_Write>"
                              "</EtherNetIP_to_Modbus>";
    WriteFile(File_ModbusM_SetAccess, Broken);
    Dialogs->Boxes.clear();
    // Loading stops at the missing OnChange. The first box, text 1508, names the file and the
    // reason, and OK then fails.
    EXPECT_FALSE(Show_And_OK(Window));
    ASSERT_LE(1u, Dialogs->Boxes.size());
    EXPECT_EQ(
        EnglishFormat(1508, {File_ModbusM_SetAccess, "row 1 of \"Modbus_Write\" has no attribute \"OnChange\""}),
        Dialogs->Boxes[0].Text);
    // The rows after the missing attribute stayed empty; once they are
    // filled in, OK asks before it replaces the file, and No keeps it.
    Window->FormShow(Window);
    // Columns 7, 9 and 10 complete the partly loaded row 1, so that OK gets past its checks to the
    // single confirmation asked below.
    Fill(Window->ECG_Modbus_Write, 1, {{7, "N"}, {9, "0"}, {10, "8"}});
    Dialogs->Boxes.clear();
    // The scripted answer No makes OK return false and leaves the broken file as it was.
    Dialogs->BoxAnswers = {mrNo};
    EXPECT_FALSE(Press_OK(Window));
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
    EXPECT_EQ(Broken, File_Bytes(File_ModbusM_SetAccess));
}

TEST_F(ModbusSetAccessTest, TopicIndexFollowsTheList)
{
    // "a" appears twice, at 0 and 2, to show how the second argument chooses between the
    // duplicates.
    Window->List_Publish_Topic.Add(QStringLiteral("a"));
    Window->List_Publish_Topic.Add(QStringLiteral("b"));
    Window->List_Publish_Topic.Add(QStringLiteral("a"));
    // With 2, where an "a" stands, the result is 2. With 1, where "b" stands, the result is the
    // first "a", 0. An absent topic gives -1.
    EXPECT_EQ(2, Window->Get_Index_From_Topic(QStringLiteral("a"), 2));
    EXPECT_EQ(0, Window->Get_Index_From_Topic(QStringLiteral("a"), 1));
    EXPECT_EQ(-1, Window->Get_Index_From_Topic(QStringLiteral("c"), 0));
    EXPECT_EQ(QStringLiteral("b"), Window->Get_Topic_From_Index(1));
    // An index past the end or below zero gives an empty string.
    EXPECT_EQ(String(), Window->Get_Topic_From_Index(3));
    EXPECT_EQ(String(), Window->Get_Topic_From_Index(-1));
}
