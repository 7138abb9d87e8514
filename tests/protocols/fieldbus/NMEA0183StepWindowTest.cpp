// The NMEA 0183 step window: showing and loading with its filters and
// defaults, the Index rule, the position proposal, the checks and the file.
#include "protocols/fieldbus/UNMEA_0183_Set_Access2.h"

#include "NMEA0183WindowTest.h"

#include <QFile>

namespace {

using W = TFNMEA_0183_Set_Access2;

// Fixture on the step window, reaching its grid through the ESG member. Dialogs records each
// message box in Boxes and gives the queued BoxAnswers to any question asked.
class NMEA0183StepWindowTest : public NMEA0183WindowTest<W, TExStringGrid, &W::ESG> {
protected:
    // Enable, channel, sentence, index, field, operation, swaps, position.
    QStringList Row(Integer R) const
    {
        // Check columns are read as "Y" or "N" so that a whole row compares as one string list.
        const auto Box = [this, R](Integer C) { return QLatin1String(Grid->IsChecked(C, R) ? "Y" : "N"); };
        // Nine entries, in the order of the expected lists in the tests; the number column and
        // Mnemonic are left out.
        return {Box(W::Col_Enable),
                Grid->Cells(W::Col_Serial, R),
                Grid->Cells(W::Col_Sentence, R),
                Grid->Cells(W::Col_Index, R),
                Grid->Cells(W::Col_DataField, R),
                Grid->Cells(W::Col_PostOpe, R),
                Box(W::Col_SwapAll),
                Box(W::Col_Swap16),
                Grid->Cells(W::Col_Position, R)};
    }
    // A complete row that passes the checks.
    void Put(Integer R, const char* Sentence, const char* Field, const char* Index = "", const char* Position = "0")
    {
        // RS232 and None pass the checks. Enable and the two swap boxes keep what the showing gave
        // them, so the row stays enabled unless a test clears it.
        Grid->SetCells(W::Col_Serial, R, QStringLiteral("RS232"));
        Grid->SetCells(W::Col_Sentence, R, QLatin1String(Sentence));
        Grid->SetCells(W::Col_Index, R, QLatin1String(Index));
        Grid->SetCells(W::Col_DataField, R, QLatin1String(Field));
        Grid->SetCells(W::Col_PostOpe, R, QStringLiteral("None"));
        Grid->SetCells(W::Col_Position, R, QLatin1String(Position));
    }
    bool Press_OK()
    {
        // Reset first because the form lives across presses; otherwise a leftover mrOk from an
        // earlier pass would make a failed check look like a pass.
        Form->SetModalResult(mrNone);
        Form->Btn_OK->Click();
        return Form->ModalResult() == mrOk;
    }
    void Choose(Integer ACol, Integer ARow, const char* Text)
    {
        // The handler runs with the new text as an argument before the cell is written, so it sees
        // the other cells as they were before the choice.
        Form->ESGComboChange(Grid, ACol, ARow, 0, QLatin1String(Text));
        Grid->SetCells(ACol, ARow, QLatin1String(Text));
    }
    bool Index_Editable(Integer R) { return !Grid->ReadOnly(W::Col_Index, R); }

    TScriptedDialogs Dialogs;
};

} // namespace

// With no file the grid is 101 rows (header plus 100) by 11 columns: the number column, the nine
// columns of Row, and Mnemonic.
TEST_F(NMEA0183StepWindowTest, AFreshShowGivesAHundredEnabledRows)
{
    Form->FormShow(Form);
    EXPECT_EQ(101, Grid->RowCount());
    EXPECT_EQ(11, Grid->ColCount());
    for (Integer R = 1; R <= 100; ++R) {
        ASSERT_EQ(QString::number(R), Grid->Cells(0, R));
        ASSERT_EQ((QStringList{"Y", "", "", "", "", "", "N", "N", ""}), Row(R)) << R;
        ASSERT_FALSE(Index_Editable(R));
    }
    EXPECT_EQ(QStringLiteral("Definition of NMEA 0183 Sentences"), Form->Caption());
    EXPECT_EQ(QStringLiteral("Index"), Grid->Cells(W::Col_Index, 0));
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

// Across these rows, a value that is present but not among the current choices becomes empty,
// while an absent attribute gets its default (Enable Y, channel RS232, operation None). Known
// values, and the Mnemonic with its entity decoded, load as written.
TEST_F(NMEA0183StepWindowTest, LoadingKeepsOnlyCurrentChoicesAndGivesDefaults)
{
    Write_File("<row Enable=\"N\" Serial_Channel=\"RS485 2\" Sentence=\"GSV\" Index=\"3\" DataField=\"SNR\" "
               "PortOperation=\"x 10\" SwapAll=\"Y\" Swap16=\"Y\" Position=\"12\" Mnemonic=\"a &amp; b\"/>"
               "<row Serial_Channel=\"RS232\" Sentence=\"RMB\" DataField=\"UTC Time\" PortOperation=\"/ 7\"/>"
               "<row Sentence=\"GGA\" DataField=\"SNR\"/>"
               "<row Serial_Channel=\"RS485 1\" Sentence=\"XDR\" DataField=\"Units\" PortOperation=\"None\"/>"
               // As the listener window writes it.
               "<row Enable=\"Y\" Sentence=\"$PJELA\" Index=\"4\" Serial_Channel=\"RS232\" Mnemonic=\"m\"/>");
    Form->FormShow(Form);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ((QStringList{"N", "RS485 2", "GSV", "3", "SNR", "x 10", "Y", "Y", "12"}), Row(1));
    EXPECT_EQ(QStringLiteral("a & b"), Grid->Cells(W::Col_Mnemonic, 1));
    // RMB, "UTC Time" and "/ 7" are not current choices, so only the channel survives.
    EXPECT_EQ((QStringList{"Y", "RS232", "", "", "", "", "N", "N", ""}), Row(2));
    EXPECT_EQ((QStringList{"Y", "RS232", "GGA", "", "", "None", "N", "N", ""}), Row(3));
    // "RS485 1" is present but unknown, so it is emptied rather than given RS232.
    EXPECT_EQ((QStringList{"Y", "", "XDR", "", "Units", "None", "N", "N", ""}), Row(4));
    EXPECT_EQ((QStringList{"Y", "RS232", "$PJELA", "4", "", "None", "N", "N", ""}), Row(5));
    // Index is editable for the GSV, XDR and $PJELA rows and read-only for GGA and the empty row.
    EXPECT_TRUE(Index_Editable(1));
    EXPECT_FALSE(Index_Editable(2));
    EXPECT_FALSE(Index_Editable(3));
    EXPECT_TRUE(Index_Editable(4));
    EXPECT_TRUE(Index_Editable(5));
}

TEST_F(NMEA0183StepWindowTest, IndexEditabilityFollowsMovedRows)
{
    Write_File("<row Sentence=\"GGA\"/><row Sentence=\"XDR\"/>");
    Form->FormShow(Form);
    Grid->SetRow(1);
    // After the insert at row 1, the GGA and XDR rows sit at 2 and 3, and the Index state moves
    // with them rather than staying with the row number.
    Form->Btn_InsRowClick(nullptr);
    EXPECT_FALSE(Index_Editable(1));
    EXPECT_FALSE(Index_Editable(2));
    EXPECT_TRUE(Index_Editable(3));

    Dialogs->BoxAnswers = {mrYes};
    // The delete's question is answered Yes. The XDR row ends at 2, and its Index is the only
    // editable one.
    Form->Btn_DelRowClick(nullptr);
    EXPECT_TRUE(Index_Editable(2));
    EXPECT_FALSE(Index_Editable(3));

    Grid->SetRow(2);
    Form->Btn_CopyRowClick(nullptr);
    Grid->SetRow(5);
    Form->Btn_PasteRowClick(nullptr);
    EXPECT_TRUE(Index_Editable(5));
    Grid->SetRow(1);
    Form->Btn_CopyRowClick(nullptr);
    Grid->SetRow(5);
    Dialogs->BoxAnswers = {mrYes};
    // Row 5 is filled now, so this paste's question gets a Yes.
    Form->Btn_PasteRowClick(nullptr);
    EXPECT_FALSE(Index_Editable(5));
}

TEST_F(NMEA0183StepWindowTest, ChoosingASentenceWritesItsFirstFieldAndProposesThePosition)
{
    Form->FormShow(Form);
    Choose(W::Col_Sentence, 1, "GSV"); // first field "Total Messages", dimension 1
    EXPECT_EQ(QStringLiteral("Total Messages"), Grid->Cells(W::Col_DataField, 1));
    EXPECT_EQ(QStringLiteral("1"), Grid->Cells(W::Col_Position, 1));
    // The Index rule follows the chosen sentence: GSV makes it editable and HDT makes it
    // read-only.
    EXPECT_TRUE(Index_Editable(1));
    Choose(W::Col_Sentence, 1, "HDT"); // "Heading True", dimension 4
    EXPECT_EQ(QStringLiteral("0"), Grid->Cells(W::Col_Position, 1));
    EXPECT_FALSE(Index_Editable(1));

    Put(4, "GGA", "latitude", "", "10"); // dimension 4 in any letter case
    Choose(W::Col_Sentence, 5, "DBT");
    // Row 4's field starts at 10 and is 4 wide, so the proposal for row 5 is 10 + 4 = 14.
    EXPECT_EQ(QStringLiteral("14"), Grid->Cells(W::Col_Position, 5));
    Choose(W::Col_DataField, 5, "Depth Meters");
    EXPECT_EQ(QStringLiteral("14"), Grid->Cells(W::Col_Position, 5));
    Choose(W::Col_Sentence, 5, "ZDA");
    Choose(W::Col_DataField, 5, "Day");
    EXPECT_EQ(QStringLiteral("15"), Grid->Cells(W::Col_Position, 5));
    // A disabled row 4 does not count; row 1 does.
    Grid->SetCheckBoxState(W::Col_Enable, 4, false);
    Choose(W::Col_DataField, 5, "UTC Time");
    // With row 4 disabled, only row 1's HDT field counts; it is at 0 and four wide, so the
    // proposal is 0 + 4 = 4.
    EXPECT_EQ(QStringLiteral("4"), Grid->Cells(W::Col_Position, 5));
}

// Each case fills row 1 and presses OK, and an empty message means OK must close. The limits
// traced from the cases: Position passes at 1999 and fails at 2000 or when empty. GSV satellite
// fields take Index 1 to 36, and Message Number passes at 9 but fails at 10. XDR needs 1 to 10.
// $PJELA passes at 50 but fails at 51 or on a non-number. Total Messages needs no Index. A lone
// space counts as no sentence or no field.
TEST_F(NMEA0183StepWindowTest, EveryCheckGivesItsMessage)
{
    const struct {
        const char* Sentence;
        const char* Field;
        const char* Index;
        const char* Position;
        String Message; // empty: passes
    } Cases[] = {
        {"GGA", "UTC Time", "", "2000", EnglishRowError(3633, 1, EnglishText(3638, 2000))},
        {"GGA", "UTC Time", "", "", EnglishRowError(3633, 1, EnglishText(3638, 2000))},
        {"GGA", "UTC Time", "", "1999", String()},
        {"GSV", "SNR", "37", "0", EnglishRowError(3633, 1, EnglishText(3644))},
        {"GSV", "Satellite Number", "0", "0", EnglishRowError(3633, 1, EnglishText(3644))},
        {"GSV", "Azimuth", "36", "0", String()},
        {"GSV", "Message Number", "10", "0", EnglishRowError(3633, 1, EnglishText(3645))},
        {"GSV", "Message Number", "9", "0", String()},
        {"GSV", "Total Messages", "", "0", String()},
        {"XDR", "Units", "11", "0", EnglishRowError(3633, 1, EnglishText(3642))},
        {"XDR", "Units", "0", "0", EnglishRowError(3633, 1, EnglishText(3642))},
        {"XDR", "Units", "10", "0", String()},
        {"$PJELA", "Value", "51", "0", EnglishRowError(3633, 1, EnglishText(3643))},
        {"$PJELA", "Value", "x", "0", EnglishRowError(3633, 1, EnglishText(3643))},
        {"$PJELA", "Value", "50", "0", String()},
        {" ", "UTC Time", "", "0", EnglishRowError(3633, 1, EnglishText(3635))},
        {"GGA", " ", "", "0", EnglishRowError(3633, 1, EnglishText(3636))},
    };
    for (const auto& K : Cases) {
        // Each pass shows the form again so row 1 starts from a fresh load. Boxes is cleared after
        // Put so that only the boxes from OK are compared.
        Form->FormShow(Form);
        Put(1, K.Sentence, K.Field, K.Index, K.Position);
        Dialogs->Boxes.clear();
        const bool Passed = Press_OK();
        EXPECT_EQ(K.Message.isEmpty(), Passed) << K.Message.toStdString();
        if (!K.Message.isEmpty())
            EXPECT_EQ(QStringList{K.Message}, QStringList{Dialogs->Boxes.back().Text});
        else
            EXPECT_TRUE(Dialogs->Boxes.empty()) << K.Sentence << K.Field;
    }

    Form->FormShow(Form);
    Put(1, "GGA", "UTC Time");
    Grid->SetCells(W::Col_PostOpe, 1, QString());
    EXPECT_FALSE(Press_OK());
    EXPECT_EQ(EnglishRowError(3633, 1, EnglishText(3637)), Dialogs->Boxes.back().Text);

    // A disabled row is not checked; a row without a channel but with a
    // sentence fails, enabled or not.
    Form->FormShow(Form);
    Put(1, "GGA", "UTC Time", "", "5000");
    Grid->SetCheckBoxState(W::Col_Enable, 1, false);
    Put(3, "GGA", "UTC Time");
    Grid->SetCheckBoxState(W::Col_Enable, 3, false);
    // A lone space counts as no channel. The message names row 3, which shows that the disabled
    // row 1 with Position 5000 was skipped.
    Grid->SetCells(W::Col_Serial, 3, QStringLiteral(" "));
    EXPECT_FALSE(Press_OK());
    EXPECT_EQ(EnglishRowError(3633, 3, EnglishText(3634)), Dialogs->Boxes.back().Text);
}

// Rows 1 and 3 have a channel and are written, the disabled one with Enable="N"; rows without a
// channel are left out. Attributes follow a fixed order, and an empty Index is written as
// Index="". Quote, less-than and ampersand become entities, while the non-ASCII letter stays as
// raw UTF-8.
TEST_F(NMEA0183StepWindowTest, OkSavesEveryRowWithAChannelInTheAttributeOrder)
{
    Form->FormShow(Form);
    Put(1, "GSV", "SNR", "2", "7");
    Grid->SetCells(W::Col_Mnemonic, 1, QString::fromUtf8("\"<\xc3\xa8&\""));
    Grid->SetCheckBoxState(W::Col_SwapAll, 1, true);
    Put(3, "HDT", "Heading True", "", "9");
    Grid->SetCheckBoxState(W::Col_Enable, 3, false);
    Grid->SetCheckBoxState(W::Col_Swap16, 3, true);
    ASSERT_TRUE(Press_OK());
    EXPECT_EQ(QByteArray("<NMEA_0183><NMEA_Listener>"
                         "<row Enable=\"Y\" Serial_Channel=\"RS232\" Sentence=\"GSV\" Index=\"2\" DataField=\"SNR\" "
                         "PortOperation=\"None\" SwapAll=\"Y\" Swap16=\"N\" Position=\"7\" "
                         "Mnemonic=\"&quot;&lt;\xc3\xa8&amp;&quot;\"/>"
                         "<row Enable=\"N\" Serial_Channel=\"RS232\" Sentence=\"HDT\" Index=\"\" "
                         "DataField=\"Heading True\" PortOperation=\"None\" SwapAll=\"N\" Swap16=\"Y\" "
                         "Position=\"9\" Mnemonic=\"\"/>"
                         "</NMEA_Listener></NMEA_0183><!--SW_VERSION = 1.000-->"),
              File_Bytes());
}

TEST_F(NMEA0183StepWindowTest, HeaderHintsFollowTheLanguage)
{
    // The hint list is filled when the window is created; no showing has happened yet in this
    // test.
    ASSERT_EQ(10, Form->Hint_Sentence->Count());
    Lang.SetStrings(3641, QStringLiteral("Indice"));
    Form->Set_Lang();
    String Hint;
    Grid->OnGridHint(Grid, 0, W::Col_Index, Hint);
    EXPECT_EQ(QStringLiteral("Indice"), Hint);
    // Cleared so that a leftover header hint cannot pass the check below; the data row 1 gets no
    // hint.
    Hint.clear();
    Grid->OnGridHint(Grid, 1, W::Col_Index, Hint);
    EXPECT_EQ(QString(), Hint);
}
