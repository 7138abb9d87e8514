// The NMEA 0183 listener window: its sentence list, loading, the checks and
// the duplicate pass, and the attributes of the step window it keeps.
#include "protocols/fieldbus/UNMEA_0183_Set_Access.h"

#include "NMEA0183WindowTest.h"

#include <QFile>
#include <QRegularExpression>

#include <array>

namespace {

using L = TFNMEA_0183_Set_Access;

// Fixture for the listener window with a column grid. Each test writes a file or fills cells, runs
// FormShow or presses OK, and reads Grid, Dialogs and the written bytes.
class NMEA0183ListenerWindowTest : public NMEA0183WindowTest<L, TExColumnGrid, &L::sga> {
protected:
    // Writes four cells of row R as text, Enable included. It neither validates nor recomputes
    // anything; that waits for OK.
    void Put(Integer R, const char* Enable, const char* Sentence, const char* Index, const char* Serial)
    {
        Grid->SetCells(L::Col_Enable, R, QLatin1String(Enable));
        Grid->SetCells(L::Col_Sentence, R, QLatin1String(Sentence));
        Grid->SetCells(L::Col_Index, R, QLatin1String(Index));
        Grid->SetCells(L::Col_Serial, R, QLatin1String(Serial));
    }
    // Clicks OK through Click() instead of the mouse. The modal result is reset first, so true
    // means this press was accepted.
    bool Press_OK()
    {
        Form->SetModalResult(mrNone);
        Form->Btn_OK->Click();
        return Form->ModalResult() == mrOk;
    }

    // Records each message box in Boxes and answers questions from BoxAnswers, in order.
    TScriptedDialogs Dialogs;
};

} // namespace

TEST_F(NMEA0183ListenerWindowTest, SentenceChoicesAreSortedWithTheProprietaryFirst)
{
    // The combo's item text, split on line breaks with empty pieces dropped: 25 sentences, the
    // proprietary $PJELA first, then the others from DBK to ZDA.
    const QStringList Items = Grid->Columns()->Items(L::Col_Sentence)->ComboItems()->Text().split(
        QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_EQ(25, Items.size());
    EXPECT_EQ(QStringLiteral("$PJELA"), Items.first());
    EXPECT_EQ(QStringLiteral("DBK"), Items[1]);
    EXPECT_EQ(QStringLiteral("ZDA"), Items.last());
}

TEST_F(NMEA0183ListenerWindowTest, LoadingConvertsTheOldChannelAndKeepsTheIndexOnlyWhereItCounts)
{
    // Row 1 has spaces around Sentence and Index and the old channel "RS485 1". It also has no
    // Enable, which loads as "Y". Row 3's lowercase "rs485 / rs422" is written back in uppercase.
    Write_File("<row Sentence=\" XDR \" Index=\" 3 \" Serial_Channel=\"RS485 1\" Mnemonic=\"m\"/>"
               "<row Sentence=\"GGA\" Index=\"3\" Serial_Channel=\"RS232\"/>"
               "<row Enable=\"N\" Sentence=\"$PJELA\" Index=\"7\" Serial_Channel=\"rs485 / rs422\"/>");
    Form->FormShow(Form);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ((QStringList{"Y", "XDR", "3", "RS485 / RS422", "m"}),
              (QStringList{Grid->Cells(1, 1), Grid->Cells(2, 1), Grid->Cells(3, 1), Grid->Cells(4, 1),
                           Grid->Cells(5, 1)}));
    // GGA loses its Index, and its Index cell is read only. XDR and $PJELA keep theirs and stay
    // editable.
    EXPECT_EQ(QString(), Grid->Cells(L::Col_Index, 2));
    EXPECT_EQ(QStringLiteral("7"), Grid->Cells(L::Col_Index, 3));
    EXPECT_EQ(QStringLiteral("RS485 / RS422"), Grid->Cells(L::Col_Serial, 3));
    EXPECT_FALSE(Grid->ReadOnly(L::Col_Index, 1));
    EXPECT_TRUE(Grid->ReadOnly(L::Col_Index, 2));
    EXPECT_FALSE(Grid->ReadOnly(L::Col_Index, 3));
}

TEST_F(NMEA0183ListenerWindowTest, ChecksAndTheDuplicatePass)
{
    // Worked cases. ABC is an unknown sentence, while a lowercase rmb passes. Index 10 passes, but
    // 11 and 0 are out of range. A bare "RS485" channel is refused, and a disabled row is not
    // checked. Two enabled rows with the same sentence and channel fail at row 1 naming row 2. A
    // different channel, a disabled second row, or a different XDR Index tells them apart.
    const struct {
        std::vector<std::array<const char*, 4>> Rows; // Enable, Sentence, Index, Serial
        String Message;                               // empty: passes
    } Cases[] = {
        {{{"Y", "ABC", "", "RS232"}}, EnglishRowError(3523, 1, EnglishText(3524))},
        {{{"Y", "rmb", "", "RS232"}}, String()},
        {{{"Y", "XDR", "11", "RS232"}}, EnglishRowError(3523, 1, EnglishText(3530))},
        {{{"Y", "$PJELA", "0", "RS232"}}, EnglishRowError(3523, 1, EnglishText(3530))},
        {{{"Y", "XDR", "10", "RS232"}}, String()},
        {{{"Y", "GGA", "", "RS485"}}, EnglishRowError(3523, 1, EnglishText(3525))},
        {{{"N", "ABC", "", ""}}, String()},
        {{{"Y", "GGA", "", "RS232"}, {"Y", "GGA", "", "RS232"}}, EnglishRowError(3523, 1, EnglishText(3526, 2))},
        {{{"Y", "GGA", "", "RS232"}, {"Y", "GGA", "", "RS485 2"}}, String()},
        {{{"Y", "GGA", "", "RS232"}, {"N", "GGA", "", "RS232"}}, String()},
        {{{"Y", "XDR", "1", "RS232"}, {"Y", "XDR", "2", "RS232"}}, String()},
        // A GGA row's Index is saved empty, so it does not tell the rows apart.
        {{{"Y", "GGA", "1", "RS232"}, {"Y", "GGA", "2", "RS232"}}, EnglishRowError(3523, 1, EnglishText(3526, 2))},
    };
    for (const auto& K : Cases) {
        Form->FormShow(Form);
        for (std::size_t I = 0; I < K.Rows.size(); ++I)
            Put(Integer(I) + 1, K.Rows[I][0], K.Rows[I][1], K.Rows[I][2], K.Rows[I][3]);
        Dialogs->Boxes.clear();
        // OK is accepted exactly when no message is expected. Otherwise the last box holds that
        // message.
        EXPECT_EQ(K.Message.isEmpty(), Press_OK()) << K.Message.toStdString();
        if (!K.Message.isEmpty())
            EXPECT_EQ(K.Message, Dialogs->Boxes.back().Text);
    }
}

TEST_F(NMEA0183ListenerWindowTest, SavingKeepsWhatTheStepWindowWrote)
{
    Write_File("<row Enable=\"Y\" Serial_Channel=\"RS232\" Sentence=\"GSV\" Index=\"2\" DataField=\"SNR\" "
               "PortOperation=\"x 10\" SwapAll=\"Y\" Swap16=\"N\" Position=\"7\" Mnemonic=\"a\"/>"
               "<row Enable=\"Y\" Serial_Channel=\"RS232\" Sentence=\"GGA\" DataField=\"Latitude\" Position=\"9\"/>");
    Form->FormShow(Form);
    // Insert a row on top: the kept attributes move down with their rows.
    Grid->SetRow(1);
    // Inserting at row 1 moves the file's rows to 2 and 3. The new XDR row has no kept attributes,
    // and the GSV Index is written empty as GGA's is.
    Form->Btn_InsRowClick(nullptr);
    Put(1, "Y", "XDR", "4", "RS485 2");
    ASSERT_TRUE(Press_OK());
    EXPECT_EQ(QByteArray("<NMEA_0183><NMEA_Listener>"
                         "<row Enable=\"Y\" Sentence=\"XDR\" Index=\"4\" Serial_Channel=\"RS485 2\" Mnemonic=\"\"/>"
                         "<row Enable=\"Y\" Sentence=\"GSV\" Index=\"\" Serial_Channel=\"RS232\" Mnemonic=\"a\" "
                         "DataField=\"SNR\" PortOperation=\"x 10\" SwapAll=\"Y\" Swap16=\"N\" Position=\"7\"/>"
                         "<row Enable=\"Y\" Sentence=\"GGA\" Index=\"\" Serial_Channel=\"RS232\" Mnemonic=\"\" "
                         "DataField=\"Latitude\" Position=\"9\"/>"
                         "</NMEA_Listener></NMEA_0183><!--SW_VERSION = 1.000-->"),
              File_Bytes());

    // Deleting row 1 moves them up; a pasted row loses them.
    Form->FormShow(Form);
    // Both questions this part asks are answered Yes. Deleting row 1 puts GSV first; it is copied
    // and pasted over the GGA row. The paste keeps Sentence and Mnemonic but not GGA's kept
    // attributes or GSV's. Its channel is then changed so the duplicate pass accepts the two GSV
    // rows.
    Dialogs->BoxAnswers = {mrYes, mrYes};
    Grid->SetRow(1);
    Form->Btn_DelRowClick(nullptr);
    Form->Btn_CopyRowClick(nullptr);
    Grid->SetRow(2);
    Form->Btn_PasteRowClick(nullptr);
    Grid->SetCells(L::Col_Serial, 2, QStringLiteral("RS485 2"));
    ASSERT_TRUE(Press_OK()) << Dialogs->Boxes.back().Text.toStdString();
    EXPECT_EQ(QByteArray("<NMEA_0183><NMEA_Listener>"
                         "<row Enable=\"Y\" Sentence=\"GSV\" Index=\"\" Serial_Channel=\"RS232\" Mnemonic=\"a\" "
                         "DataField=\"SNR\" PortOperation=\"x 10\" SwapAll=\"Y\" Swap16=\"N\" Position=\"7\"/>"
                         "<row Enable=\"Y\" Sentence=\"GSV\" Index=\"\" Serial_Channel=\"RS485 2\" Mnemonic=\"a\"/>"
                         "</NMEA_Listener></NMEA_0183><!--SW_VERSION = 1.000-->"),
              File_Bytes());
}

TEST_F(NMEA0183ListenerWindowTest, KeptAttributesAreWrittenOnceEachInTheirOrder)
{
    // A name twice keeps its first value; a name the writer refuses is
    // reported and left out, and OK asks before the file is replaced.
    const QByteArray Rows = "<row Sentence=\"GGA\" Serial_Channel=\"RS232\" Zeta=\"1\" Alpha=\"2\" Zeta=\"3\" "
                            "\xc2\xb7x=\"4\" Sentence=\"RMC\"/>";
    Write_File(Rows);
    Form->FormShow(Form);
    // Only the unwritable name ·x is reported at load. The second Zeta and the second Sentence are
    // dropped without a box.
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(EnglishFormat(1508, {File_NMEA_0183_Set_Access,
                                   "row 1 of \"NMEA_Listener\" holds an attribute \"\u00b7x\" that cannot be written "
                                   "again; it is left out"}),
              Dialogs->Boxes[0].Text);
    EXPECT_EQ(QStringLiteral("GGA"), Grid->Cells(L::Col_Sentence, 1));
    Dialogs->BoxAnswers = {mrYes};
    // Yes answers the question OK asks before replacing the file. Zeta keeps 1, its first value,
    // and stays ahead of Alpha, in first-seen order.
    ASSERT_TRUE(Press_OK());
    EXPECT_EQ(QByteArray("<NMEA_0183><NMEA_Listener>"
                         "<row Enable=\"Y\" Sentence=\"GGA\" Index=\"\" Serial_Channel=\"RS232\" Mnemonic=\"\" Zeta=\"1\" "
                         "Alpha=\"2\"/></NMEA_Listener></NMEA_0183><!--SW_VERSION = 1.000-->"),
              File_Bytes());

    // Many of them, each once, in the file's order.
    QByteArray Many = "<row Sentence=\"GGA\" Serial_Channel=\"RS232\"";
    QByteArray Written = "<row Enable=\"Y\" Sentence=\"GGA\" Index=\"\" Serial_Channel=\"RS232\" Mnemonic=\"\"";
    // Names run from k20000 down to k1, so file order differs from sorted order. Values repeat
    // every 7, so no value identifies an attribute. The written row must list them all, each once,
    // in the file's order.
    for (int I = 20000; I > 0; --I) {
        const QByteArray Attribute = " k" + QByteArray::number(I) + "=\"" + QByteArray::number(I % 7) + "\"";
        Many += Attribute;
        Written += Attribute;
    }
    Write_File(Many + "/>");
    Dialogs->Boxes.clear();
    Form->FormShow(Form);
    ASSERT_TRUE(Press_OK());
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ("<NMEA_0183><NMEA_Listener>" + Written + "/></NMEA_Listener></NMEA_0183><!--SW_VERSION = 1.000-->",
              File_Bytes());
}

// A kept value holding a character XML 1.0 cannot hold (read from a
// reference such as "&#1;") is reported and left out, as an unwritable
// name is, and OK asks before the file is replaced: the file written stays
// one that XML readers take.
TEST_F(NMEA0183ListenerWindowTest, KeptValuesXmlCannotHoldAreLeftOut)
{
    // &#1; and &#31; load as control characters. Both attributes are reported in one box, joined
    // by "; ", and left out, while SwapAll and Swap16 are kept.
    Write_File("<row Sentence=\"GGA\" Serial_Channel=\"RS232\" Position=\"&#1;\" SwapAll=\"Y\" "
               "DataField=\"a&#31;b\" Swap16=\"N\"/>");
    Form->FormShow(Form);
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(EnglishFormat(1508, {File_NMEA_0183_Set_Access,
                                   "row 1 of \"NMEA_Listener\" holds an attribute \"Position\" whose value XML cannot "
                                   "hold; it is left out; row 1 of \"NMEA_Listener\" holds an attribute \"DataField\" "
                                   "whose value XML cannot hold; it is left out"}),
              Dialogs->Boxes[0].Text);
    Dialogs->BoxAnswers = {mrYes};
    ASSERT_TRUE(Press_OK());
    EXPECT_EQ(QByteArray("<NMEA_0183><NMEA_Listener>"
                         "<row Enable=\"Y\" Sentence=\"GGA\" Index=\"\" Serial_Channel=\"RS232\" Mnemonic=\"\" "
                         "SwapAll=\"Y\" Swap16=\"N\"/></NMEA_Listener></NMEA_0183><!--SW_VERSION = 1.000-->"),
              File_Bytes());
}

TEST_F(NMEA0183ListenerWindowTest, HeaderHintsFollowTheLanguage)
{
    ASSERT_EQ(5, Form->Hint_Listener->Count());
    // Text 3529 is replaced and Set_Lang rereads it. The header hint of the Index column, asked
    // for row 0, shows the new text, while the header still reads "Index".
    Lang.SetStrings(3529, QStringLiteral("Indice 1..10"));
    Form->Set_Lang();
    String Hint;
    Grid->OnGridHint(Grid, 0, L::Col_Index, Hint);
    EXPECT_EQ(QStringLiteral("Indice 1..10"), Hint);
    EXPECT_EQ(QStringLiteral("Index"), Grid->Columns()->Items(L::Col_Index)->Header());
}
