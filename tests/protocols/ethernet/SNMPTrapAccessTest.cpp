// The SNMP trap tables: running numbers of the enabled rows, the guarded
// loading, every check with its message and the unique descriptions.
#include "TableWindowTest.h"

#include "protocols/ethernet/USNMP_Trap_Access.h"
#include "shellcore/EnglishTexts.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace snmptrap_access_test {

namespace {

const TCells Read_Row{{2, "Public"}, {3, "Int"},           {6, "N"},    {8, "0"}, {9, "0"}, {10, "8"},
                      {11, "temp1"}, {12, "192.168.1.10"}, {13, "None"}};
const TCells Write_Row{{2, "Public"}, {3, "Int"}, {4, "0"}, {5, "0"}, {6, "8"}, {7, "out1"}, {8, "None"}};

class SNMPTrapAccessTest : public TableWindowTest {
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        Window = FSNMP_Trap_Access;
        ASSERT_NE(nullptr, Window);
        Window->FormShow(Window);
    }
    // OK over one passing row of the table with Cells over it: the message
    // shown, empty when the row passes.
    String Message(bool Write, const TCells& Cells)
    {
        QFile::remove(File_SNMP_Trap);
        Window->FormShow(Window);
        TExColumnGrid* Grid = Write ? Window->ECG_SNMP_Write : Window->ECG_SNMP_Read;
        Put(Grid, 1, Write ? Write_Row : Read_Row);
        Put(Grid, 1, Cells);
        Dialogs->Boxes.clear();
        const bool Passed = Press_OK(Window);
        EXPECT_EQ(Passed, Dialogs->Boxes.empty());
        return Dialogs->Boxes.empty() ? String() : Dialogs->Boxes.back().Text;
    }

    TFSNMP_Trap_Access* Window = nullptr;
};

} // namespace

TEST_F(SNMPTrapAccessTest, RowsAreNumberedByEnable)
{
    WriteFile(File_SNMP_Trap,
              "<SNMP_Trap><SNMP_Trap_Read><row Community_Name=\"Public\"/>"
              "<row Enable=\"N\" Community_Name=\"Public\"/><row Enable=\"y\" Community_Name=\"x\"/>"
              "</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>");
    Window->PageControl1->SetActivePage(Window->TS_SNMP_Write);
    Window->FormShow(Window);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(Window->TS_SNMP_Write, Window->PageControl1->ActivePage());
    const QStringList Expected{"1", "", "2", "3", "4"};
    for (Integer R = 1; R <= 5; ++R)
        EXPECT_EQ(Expected[R - 1], Window->ECG_SNMP_Read->Cells(0, R)) << R;
    EXPECT_EQ(QStringLiteral("None"), Window->ECG_SNMP_Read->Cells(13, 1));
    EXPECT_EQ(QStringLiteral("N"), Window->ECG_SNMP_Read->Cells(6, 1));
    EXPECT_EQ(String(), Window->ECG_SNMP_Read->Cells(7, 1));
    EXPECT_EQ(QStringLiteral("256"), Window->ECG_SNMP_Write->Cells(0, 256));

    // A click on an Enable box renumbers that grid.
    Window->ECG_SNMP_Read->SetCells(1, 1, QStringLiteral("N"));
    Window->ECG_SNMP_Read->OnCheckBoxClick(Window->ECG_SNMP_Read, 1, 1, false);
    EXPECT_EQ(String(), Window->ECG_SNMP_Read->Cells(0, 1));
    EXPECT_EQ(QStringLiteral("1"), Window->ECG_SNMP_Read->Cells(0, 3));
}

TEST_F(SNMPTrapAccessTest, EachCheckGivesItsMessage)
{
    const struct {
        bool Write;
        TCells Cells;
        String Message; // empty: passes
    } Cases[] = {
        {false, {}, String()},
        {false, {{2, "Pub lic"}}, EnglishText(3276)},
        {false, {{2, "Pub-lic"}}, EnglishText(3276)},
        {false, {{3, " "}}, EnglishText(3261)},
        {false, {{6, "Y"}, {7, "0"}}, EnglishText(3262)},
        {false, {{6, "Y"}, {7, "1000000000"}}, String()},
        {false, {{6, "N"}, {7, ""}}, String()},
        {false, {{8, ""}}, EnglishText(3263)},
        {false, {{9, ""}}, EnglishText(3264)},
        {false, {{3, "String"}, {9, "3"}}, EnglishText(3265)},
        {false, {{3, "String"}, {10, "16"}}, String()},
        {false, {{3, "String"}, {10, "17"}}, EnglishText(3267)},
        {false, {{10, "64"}}, String()},
        {false, {{10, "65"}}, EnglishText(3266)},
        {false, {{11, "Temp1"}}, EnglishText(3277)},
        {false, {{11, "1temp"}}, EnglishText(3277)},
        {false, {{11, "t\xc3\xa8mp"}}, EnglishText(3277)},
        {false, {{11, ""}}, String()},
        {false, {{12, "192.168.1"}}, EnglishText(3268)},
        {false, {{13, ""}}, EnglishText(3285)},
        {true, {}, String()},
        {true, {{2, "a b"}}, EnglishText(3278)},
        {true, {{3, ""}}, EnglishText(3269)},
        {true, {{3, "String"}, {5, "1"}}, EnglishText(3272)},
        {true, {{6, "0"}}, EnglishText(3273)},
        {true, {{7, "Out"}}, EnglishText(3279)},
        {true, {{8, ""}}, EnglishText(3286)},
    };
    for (const auto& K : Cases) {
        const String Expected = K.Message.isEmpty() ? String() : EnglishRowError(3260, 1, K.Message);
        EXPECT_EQ(Expected, Message(K.Write, K.Cells)) << K.Message.toStdString();
    }
}

TEST_F(SNMPTrapAccessTest, DescriptionsOfEnabledRowsMustDiffer)
{
    const String Same = EnglishText(3280);
    Put(Window->ECG_SNMP_Read, 1, Read_Row);
    Put(Window->ECG_SNMP_Write, 1, Write_Row);
    Put(Window->ECG_SNMP_Write, 1, {{7, "temp1"}});
    EXPECT_FALSE(Press_OK(Window));
    EXPECT_EQ(QStringList{Same}, Box_Texts());

    // Letter case counts; a disabled row does not.
    Put(Window->ECG_SNMP_Write, 1, {{7, "tEMP1"}});
    Put(Window->ECG_SNMP_Write, 2, Write_Row);
    Put(Window->ECG_SNMP_Write, 2, {{1, "N"}, {7, "temp1"}});
    Dialogs->Boxes.clear();
    EXPECT_TRUE(Press_OK(Window));
    EXPECT_TRUE(Dialogs->Boxes.empty());

    // Two empty descriptions are the same.
    Window->FormShow(Window);
    Put(Window->ECG_SNMP_Read, 1, Read_Row);
    Put(Window->ECG_SNMP_Read, 2, Read_Row);
    Put(Window->ECG_SNMP_Read, 1, {{11, ""}});
    Put(Window->ECG_SNMP_Read, 2, {{11, ""}});
    EXPECT_FALSE(Press_OK(Window));
    EXPECT_EQ(Same, Box_Texts().last());
}

// The MIB names its objects after the descriptions: the words the SMI
// reserves that a description may spell are refused with the MIB's message,
// on either table; a word that only holds one, or differs in letter case,
// passes, and so does a disabled row.
TEST_F(SNMPTrapAccessTest, ReservedWordsOfTheMibAreRefused)
{
    const struct {
        bool Write;
        const char* Description;
        bool Refused;
    } Cases[] = {
        {false, "current", true},    {false, "deprecated", true}, {false, "obsolete", true},
        {true, "mandatory", true},   {true, "optional", true},    {false, "currentValue", false},
        {false, "cURRENT", false},   {true, "optional2", false},  {false, "integer", false},
    };
    for (const auto& K : Cases) {
        const String Expected = K.Refused ? EnglishFormat(1509, {K.Description}) : String();
        EXPECT_EQ(Expected, Message(K.Write, {{K.Write ? 7 : 11, K.Description}})) << K.Description;
        if (K.Refused)
            EXPECT_FALSE(QFile::exists(File_SNMP_Trap));
    }
    EXPECT_EQ(String(), Message(false, {{1, "N"}, {11, "current"}}));
}

} // namespace snmptrap_access_test
