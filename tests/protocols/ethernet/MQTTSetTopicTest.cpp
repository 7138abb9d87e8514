// The MQTT topic tables and the template editor: the variant's hidden
// columns, the checks of shown columns, the template rule and the editing
// of a Template cell.
#include "TableWindowTest.h"

#include "protocols/ethernet/UMQTT_Set_Topic.h"
#include "protocols/ethernet/UTopicTemplate.h"
#include "shellcore/EnglishTexts.h"

namespace {

// A publish row and a subscribe row that pass, as the empty cases of ChecksRunOnShownColumns show.
// The keys are grid column indexes, and only Pub_Row sets column 12.
const TCells Pub_Row{{1, "plant/t1"}, {2, "N"}, {3, "0"}, {4, "Int"}, {5, "2"}, {6, "0"}, {12, "N"}};
const TCells Sub_Row{{1, "plant/cmd"}, {2, "N"}, {3, "1"}, {4, "Float"}, {5, "4"}, {6, "0"}};

class MQTTSetTopicTest : public TableWindowTest {
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        Window = FMQTT_Set_Topic;
        ASSERT_NE(nullptr, Window);
        Window->FormShow(Window);
    }
    // Runs OK on row 1 of the chosen grid and returns the last box text, or an empty string when
    // OK passed. The EXPECT_EQ requires that OK passes exactly when no box was shown.
    String Message(bool Sub, const TCells& Cells)
    {
        // Without this, FormShow would load back a row that an earlier passing case had saved.
        QFile::remove(File_MQTT_Set_Topic);
        Window->FormShow(Window);
        TExColumnGrid* Grid = Sub ? Window->ECG_Sub : Window->ECG_Pub;
        Put(Grid, 1, Sub ? Sub_Row : Pub_Row);
        // The case's cells go over the passing row, so each case differs from a passing row only
        // in the cells it names.
        Put(Grid, 1, Cells);
        // Cleared so that boxes from the previous case are not read as this case's message.
        Dialogs->Boxes.clear();
        const bool Passed = Press_OK(Window);
        EXPECT_EQ(Passed, Dialogs->Boxes.empty());
        return Dialogs->Boxes.empty() ? String() : Dialogs->Boxes.back().Text;
    }

    TFMQTT_Set_Topic* Window = nullptr;
};

} // namespace

TEST_F(MQTTSetTopicTest, ChecksRunOnShownColumns)
{
    // Some cells accept other spellings: "int" with 8 passes, and "y " in column 12 counts as Y,
    // so column 13 then fails when it is empty as well as when it is 0. In the subscribe grid a
    // lone "$" fails in column 11 but passes in column 10.
    const struct {
        bool Sub;
        TCells Cells;
        String Message; // empty: passes
    } Cases[] = {
        {false, {}, String()},
        {false, {{4, " "}}, EnglishText(3352)},
        {false, {{4, "Int"}, {5, "3"}}, EnglishText(3353)},
        {false, {{4, "int"}, {5, "8"}}, String()},
        {false, {{4, "Float"}, {5, "2"}}, EnglishText(3354)},
        {false, {{4, "String"}, {5, "0"}}, EnglishText(3355)},
        {false, {{4, "Base64"}, {5, "1"}}, String()},
        {false, {{6, "1440"}}, EnglishText(3356, 1439)},
        {false, {{9, "$VALUE"}}, EnglishText(3378)},
        {false, {{9, "{\"v\": $VALUE$, \"w\": $VALUE$}"}}, String()},
        {false, {{9, "plain"}}, String()},
        {false, {{12, "Y"}, {13, "1000000000"}}, String()},
        {false, {{12, "Y"}, {13, "0"}}, EnglishText(3389)},
        {false, {{12, "y "}, {13, ""}}, EnglishText(3389)},
        {false, {{12, "N"}, {13, ""}}, String()},
        // Hidden columns are not checked: the address and the input template.
        {false, {{7, "not an address"}, {8, "$"}}, String()},
        {true, {}, String()},
        {true, {{5, "2"}}, EnglishText(3359)},
        {true, {{6, "1440"}}, EnglishText(3361, 1439)},
        {true, {{11, "$"}}, EnglishText(3380)},
        {true, {{8, "99999"}, {10, "$"}}, String()},
    };
    for (const auto& K : Cases) {
        // A failing case expects its message wrapped as the error of row 1 under text 3351. A
        // passing case expects an empty string, which is what Message returns.
        const String Expected = K.Message.isEmpty() ? String() : EnglishRowError(3351, 1, K.Message);
        EXPECT_EQ(Expected, Message(K.Sub, K.Cells)) << K.Message.toStdString();
    }
}

TEST_F(MQTTSetTopicTest, HiddenSavedColumnsRoundTrip)
{
    // The shown publish column 9 is checked, as the template cases above prove. The hidden columns
    // named here are not.
    EXPECT_TRUE(Window->ECG_Sub->IsHiddenColumn(2));
    EXPECT_TRUE(Window->ECG_Pub->IsHiddenColumn(7));
    EXPECT_FALSE(Window->ECG_Pub->IsHiddenColumn(9));
    EXPECT_EQ(1025, Window->ECG_Pub->RowCount());
    // The input has no OnTimer attribute. The saved file adds OnTimer="N" and a version comment
    // after the root, and it keeps the subscribe row's IPAddress, Port and EthType.
    const QByteArray File =
        "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a/b\" Retained=\"Y\" QoS=\"1\" DataType=\"Int\" Dimension=\"2\""
        " Position=\"3\" IPAddress=\"\" InputTemplate=\"\" Template=\"$VALUE$\" OnChange=\"Y\" Time=\"\""
        " Mnemonic=\"m\"/></MQTT_Publish><MQTT_Subscribe><row Topic=\"c\" Retained=\"Y\" QoS=\"0\" DataType=\"Float\""
        " Dimension=\"4\" Position=\"0\" IPAddress=\"10.0.0.2\" Port=\"7\" EthType=\"UDP\" InputTemplate=\"\""
        " Template=\"\" Mnemonic=\"\"/></MQTT_Subscribe></MQTT_Set_Topic>";
    WriteFile(File_MQTT_Set_Topic, File);
    ASSERT_TRUE(Show_And_OK(Window));
    EXPECT_EQ(QByteArray("<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a/b\" Retained=\"Y\" QoS=\"1\" DataType=\"Int\""
                         " Dimension=\"2\" Position=\"3\" IPAddress=\"\" InputTemplate=\"\" Template=\"$VALUE$\""
                         " OnChange=\"Y\" OnTimer=\"N\" Time=\"\" Mnemonic=\"m\"/></MQTT_Publish><MQTT_Subscribe>"
                         "<row Topic=\"c\" Retained=\"Y\" QoS=\"0\" DataType=\"Float\" Dimension=\"4\" Position=\"0\""
                         " IPAddress=\"10.0.0.2\" Port=\"7\" EthType=\"UDP\" InputTemplate=\"\" Template=\"\""
                         " Mnemonic=\"\"/></MQTT_Subscribe></MQTT_Set_Topic><!--SW_VERSION = 1.003-->"),
              File_Bytes(File_MQTT_Set_Topic));
    EXPECT_EQ(QStringLiteral("N"), Window->ECG_Pub->Cells(15, 1));
    EXPECT_EQ(QStringLiteral("N"), Window->ECG_Sub->Cells(13, 1));
    EXPECT_EQ(String(), Window->ECG_Pub->Cells(11, 1));

    // Without "Mnemonic" the loading stops.
    QByteArray Broken = File;
    // Only the publish row loses Mnemonic, so the message names row 1 of "MQTT_Publish".
    Broken.replace(" Mnemonic=\"m\"", "");
    WriteFile(File_MQTT_Set_Topic, Broken);
    Dialogs->Boxes.clear();
    // FormShow reads the broken file again and reports it in one box under text 1508, with the
    // path and the reason.
    Window->FormShow(Window);
    EXPECT_EQ(QStringList{EnglishFormat(
                  1508, {File_MQTT_Set_Topic, "row 1 of \"MQTT_Publish\" has no attribute \"Mnemonic\""})},
              Box_Texts());
}

TEST_F(MQTTSetTopicTest, TheTemplateEditorEditsTheCell)
{
    TExColumnGrid* Grid = Window->ECG_Sub;
    Put(Grid, 1, Sub_Row);
    Grid->SetCells(TFMQTT_Set_Topic::Sub_Template, 1, QStringLiteral("$VALUE$"));
    // The column is set through DisplColIndex because the double-click below passes Grid->Col() as
    // the cell that is opened.
    Grid->SetCol(Grid->DisplColIndex(TFMQTT_Set_Topic::Sub_Template));
    Grid->SetRow(1);
    String Caption;
    Integer Keyword_Rows = 0;
    // The script runs in the editor that the double-click below opens. It records the caption and
    // the keyword count, types a template with CR LF breaks and confirms.
    OnModal(FTopicTemplate, [&] {
        Caption = FTopicTemplate->Caption();
        Keyword_Rows = FTopicTemplate->ESG_Keywords->RowCount();
        FTopicTemplate->RE_TopicTemplate->SetText(QStringLiteral("{\r\n$VALUE$\r\n}"));
        FTopicTemplate->Btn_OK->Click();
    });
    Grid->OnDblClickCell(Grid, 1, Grid->Col());
    EXPECT_EQ(QStringLiteral("Set Template"), Caption);
    EXPECT_EQ(2, Keyword_Rows);
    // Pub_Sub is 1 after the editor is opened from the subscribe grid.
    EXPECT_EQ(1, FTopicTemplate->Pub_Sub);
    const String Typed = Grid->Cells(TFMQTT_Set_Topic::Sub_Template, 1);
    // Only a line feed is required, so the check holds whether or not the carriage returns are
    // kept in the cell.
    EXPECT_TRUE(Typed.contains(u'\n'));

    // Cancel leaves the cell.
    OnModal(FTopicTemplate, [] {
        // Text is typed and then dropped, to prove that Cancel leaves the cell unchanged.
        FTopicTemplate->RE_TopicTemplate->SetText(QStringLiteral("changed"));
        FTopicTemplate->Btn_Cancel->Click();
    });
    Grid->OnDblClickCell(Grid, 1, Grid->Col());
    EXPECT_EQ(Typed, Grid->Cells(TFMQTT_Set_Topic::Sub_Template, 1));

    // Saved and read back unchanged, line breaks included.
    ASSERT_TRUE(Press_OK(Window));
    // FormShow reads back the file that OK just wrote, so the multi-line template has to survive
    // the XML round trip.
    Window->FormShow(Window);
    EXPECT_EQ(Typed, Window->ECG_Sub->Cells(TFMQTT_Set_Topic::Sub_Template, 1));
}
