// Reading and writing "IOLink_SetAccess.xml": its exact layout, the defaults
// of hand-edited files, ports beyond the device variant, a description file
// that has gone, and a file that is not well-formed.
#include "SetAccessTestEnv.h"

#include "shellcore/ULanguage.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace set_access_file_test {

using namespace setaccess_test;
using setaccess_test::TMessage; // not the runtime's, which its unity batch may bring in

// Loads a hand-written four-port fixture and checks what the channel objects hold. It then expects
// a save to reproduce the fixture byte for byte, apart from the attributes the writer adds. A
// second load and save must give those same bytes again.
TEST(SetAccessFile, HandWrittenFileLoadsAndSavesByteForByte)
{
    TSetAccessEnv Env;
    // Both descriptions are copied into the project so that each port naming one loads with it;
    // the port without a file name needs none.
    CopyToProject(ValveFile);
    CopyToProject(SwitchFile);
    // A variant under which all four channels of the fixture are read, as the checks on Ch(4)
    // below require.
    Env.WriteParGen(QStringLiteral("GV52303-A1-2A-2B"));
    const QByteArray Original = ReadBytes(testpaths::Fixture(QStringLiteral("iolink/SetAccess-4-ports.xml")));
    WriteBytes(File_IOLink_SetAccess, Original);

    // Channels are built first and Load_Configuration fills them; each later load in these tests
    // also rebuilds them first, so nothing of an earlier load is left over.
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    // No message at all: every port's settings fitted its description.
    EXPECT_TRUE(Env.Messages.empty());

    // what the file set, as the channel objects hold it
    const TChannel_IOLink& P1 = Env.Ch(1);
    EXPECT_EQ(P1.Pin4Mode, QStringLiteral("IO-Link"));
    EXPECT_EQ(P1.TimeOut, QStringLiteral("30"));
    // An empty sub-index addresses the whole variable, as in the hand-edited file of the next
    // tests.
    EXPECT_TRUE(P1.Get_Enable(QStringLiteral("64"), QString()));
    EXPECT_EQ(P1.Get_ReadTime(QStringLiteral("64"), QString()), QStringLiteral("250"));
    EXPECT_TRUE(P1.Get_On_Timer(QStringLiteral("64"), QString()));
    EXPECT_EQ(P1.Get_Value(QStringLiteral("72"), QStringLiteral("1")), QStringLiteral("18446744073709551615"));
    // The first argument picks the list: true for process data in, false for process data out, as
    // PD_List(true) and PD_List(false) hold them.
    EXPECT_EQ(P1.PD_Get_Offset(true, QStringLiteral("PDI_Main"), QStringLiteral("3")), QStringLiteral("-273"));
    EXPECT_EQ(P1.PD_Get_Gradient(false, QStringLiteral("PDO_Main"), QString()), QStringLiteral("2"));
    // The escaped characters of the stored mnemonic come back as plain text, and are escaped again
    // on save for the bytes to match.
    EXPECT_EQ(P1.Event_List[0]->Mnemonic, QStringLiteral("Leak & <drip> \"A\""));
    EXPECT_EQ(Env.Ch(2).Pin4Mode, QStringLiteral("DIn"));
    EXPECT_EQ(Env.Ch(2).Get_Value(QStringLiteral("80"), QString()), QStringLiteral("1000"));
    // Port 3 names no description, yet keeps its pin settings.
    EXPECT_TRUE(Env.Ch(3).IODD_File.isEmpty());
    EXPECT_EQ(Env.Ch(3).Pin2_In_Type, QStringLiteral("NPN (Pull UP)"));
    EXPECT_EQ(Env.Ch(4).ProcDataCondition, 2);
    EXPECT_EQ(Env.Ch(4).PD_List(true)->size(), 9u);

    // Written back as read, with what the writer adds: the description each
    // port's settings were made with (the one there at the load, for a file
    // that does not name it) and the scaling the user typed over the
    // description's.
    QByteArray Expected = Original;
    // The fragment the writer appends to a port made with the valve description; ports 1 and 3
    // both name that file, so one fragment serves both.
    const QByteArray Valve = MadeWithXml("77", "1001", CatalogFile(ValveFile));
    // Each pattern is the end of one port's IODD_File element, told apart by its Pin4Mne and
    // TimeOut pair. If the fixture changes so that a pattern is no longer unique or present, the
    // replacement lands elsewhere or nowhere, and the byte comparison fails. The port without a
    // description gets nothing appended.
    Expected.replace("Pin4Mne=\"\" TimeOut=\"30\"/>", "Pin4Mne=\"\" TimeOut=\"30\"" + Valve + "/>");
    Expected.replace("Pin4Mne=\"Door\" TimeOut=\"\"/>",
                     "Pin4Mne=\"Door\" TimeOut=\"\"" + MadeWithXml("78", "2002", CatalogFile(SwitchFile)) + "/>");
    Expected.replace("Pin4Mne=\"Valve out\" TimeOut=\"\"/>", "Pin4Mne=\"Valve out\" TimeOut=\"\"" + Valve + "/>");
    // The records whose scaling is not the menu's (the menu gives record
    // items 1 and 3 of every process data in "0,25" and "0.5"/"-10").
    const std::pair<const char*, const char*> Typed[] = {
        {"Offset=\"-273\" UnitCode=\"1001\" Position=\"1\" Bit=\"0\" BitOffset=\"4\"", "Gradient Offset"},
        {"Offset=\"5\" UnitCode=\"-1\" Position=\"0\" Bit=\"0\" BitOffset=\"0\"", "Gradient Offset"},
        {"Position=\"10\" Bit=\"0\" BitOffset=\"8\"", "Gradient"},
        {"Position=\"10\" Bit=\"2\" BitOffset=\"6\"", "Gradient Offset"},
    };
    // The closing "/>" is part of the match, so only the end of each listed record changes. The
    // Typed attribute names which of its scaling values differ from the menu's.
    for (const auto& [Record, Which] : Typed)
        Expected.replace(QByteArray(Record) + "/>", QByteArray(Record) + " Typed=\"" + Which + "\"/>");
    // With the old file gone, the saved bytes can come only from the loaded channel objects.
    ASSERT_TRUE(QFile::remove(File_IOLink_SetAccess));
    ASSERT_TRUE(Env.Core.Save_Configuration());
    ExpectSameBytes(ReadBytes(File_IOLink_SetAccess), Expected);

    // Read again, it is the same file once more.
    Env.Core.Create_Channels();
    // The round trip must be stable: reading what was written and saving it changes nothing
    // further.
    ASSERT_TRUE(Env.Core.Load_Configuration());
    EXPECT_TRUE(Env.Messages.empty());
    ASSERT_TRUE(Env.Core.Save_Configuration());
    ExpectSameBytes(ReadBytes(File_IOLink_SetAccess), Expected);
}

// Saves eight ports, then reads the file under a four-port variant.
TEST(SetAccessFile, EightPortsReadWithAFourPortVariantKeepFour)
{
    TSetAccessEnv Env;
    Env.Core.Create_Channels();
    // No variant is written here, so the core builds eight channels.
    ASSERT_EQ(Env.Core.Num_Channels, 8);
    // Insert_IODD_File takes a zero-based port index: 0 is port 1 and 5 is port 6, as the "Channel
    // #06" text below shows.
    ASSERT_TRUE(Env.Core.Insert_IODD_File(0, CatalogFile(ValveFile)));
    ASSERT_TRUE(Env.Core.Insert_IODD_File(5, CatalogFile(SwitchFile)));
    // Every port gets the same time-out, so a kept port can be told from one left at its defaults.
    for (auto& Ch : Env.Core.Channels)
        Ch->TimeOut = QStringLiteral("7");
    ASSERT_TRUE(Env.Core.Save_Configuration());
    EXPECT_EQ(ReadBytes(File_IOLink_SetAccess).count("<Channel>"), 8);

    Env.WriteParGen(QStringLiteral("GV52303-A1-4A"));
    // A second core, separate from Env.Core, reads the file written above under the new variant.
    TIO_Link_Set_Access_Core Four;
    Four.Create_Channels();
    ASSERT_TRUE(Four.Load_Configuration());
    ASSERT_EQ(Four.Num_Channels, 4);
    ASSERT_EQ(Four.Channels.size(), 4u);
    EXPECT_EQ(Four.Channels[0]->IODD_File, ValveFile);
    // IODD_List runs in step with Channels, so entry 0 is port 1's loaded description.
    EXPECT_NE(Four.IODD_List[0], nullptr);
    EXPECT_EQ(Four.Channels[3]->TimeOut, QStringLiteral("7"));
    // Port 6 has a device: it stays until the ports beyond are dropped.
    EXPECT_EQ(Four.Ports_Beyond_Variant(), QStringList{QStringLiteral("Channel #06 (%1)").arg(SwitchFile)});
    // Saving before the drop still writes all eight ports, the switch file named once, so nothing
    // beyond the variant is lost.
    ASSERT_TRUE(Four.Save_Configuration());
    EXPECT_EQ(ReadBytes(File_IOLink_SetAccess).count("<Channel>"), 8);
    EXPECT_EQ(ReadBytes(File_IOLink_SetAccess).count(SwitchFile.toUtf8()), 1);
    // Only after Drop_Ports_Beyond_Variant does a save write just the four ports of the variant.
    Four.Drop_Ports_Beyond_Variant();
    ASSERT_TRUE(Four.Save_Configuration());
    const QByteArray Saved = ReadBytes(File_IOLink_SetAccess);
    EXPECT_EQ(Saved.count("<Channel>"), 4);
    EXPECT_FALSE(Saved.contains(SwitchFile.toUtf8())) << "port 6 is gone with the variant";
}

// Reads a hand-edited two-port file with attributes left out, unknown codes and a port beyond the
// variant. It checks the defaults that fill the gaps, and that the unfit items block a save until
// they are dropped.
TEST(SetAccessFile, HandEditedValuesLoadWithTheirDefaults)
{
    // The language texts are loaded so that the message built through LangFormat below has its
    // text to compare.
    Load_Lang_English();
    TSetAccessEnv Env;
    CopyToProject(ValveFile);
    // Two ports, so the third Channel element of the file lies beyond the variant.
    Env.WriteParGen(QStringLiteral("GV52303-A1-2A"));
    WriteBytes(File_IOLink_SetAccess,
               ConfigFile("<Channel><IODD_File FileName=\"Fixture-Valve-IODD1.1.xml\"/>"
                          "<Variables>"
                          "<Variable Index=\"64\" Value=\"9\" Enable=\"true\"/>"   // no sub-index: the whole variable
                          "<Variable Index=\"70\" SubIndex=\"1\" Enable=\"True\" Position=\"abc\"/>"
                          "<Variable Index=\"99\" SubIndex=\"\" Value=\"dropped\" Enable=\"True\"/>"
                          "<!-- a comment is skipped -->"
                          "</Variables>"
                          "<ProcessData><ProcessDataIn><PD_Record VariableId=\"PDI_Main\"/></ProcessDataIn></ProcessData>"
                          "<Events><Event Code=\"6144\" Enable=\"True\"/><Event Code=\"abc\" Enable=\"True\"/>"
                          "<Event Code=\"99\" Enable=\"True\"/></Events></Channel>"
                          "<Channel><IODD_File FileName=\"\" Pin4Mode=\"DOut\" Pin4Pos=\"3\"/>"
                          "<Variables><Variable Index=\"64\" Enable=\"True\"/></Variables><Events/></Channel>"
                          "<Channel><IODD_File FileName=\"Fixture-Valve-IODD1.1.xml\" Pin4Mode=\"IO-Link\"/></Channel>"));
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    EXPECT_TRUE(Env.Messages.empty());

    const TChannel_IOLink& P1 = Env.Ch(1);
    // With no Pin4Mode attribute the mode is "Disable", and the other pin attributes take the
    // values checked below.
    EXPECT_EQ(P1.Pin4Mode, QStringLiteral("Disable")) << "a missing mode";
    EXPECT_EQ(P1.ReadPin2, QStringLiteral("N"));
    EXPECT_EQ(P1.Pin2_Inv, QStringLiteral("N"));
    EXPECT_EQ(P1.Pin2_In_Type, QStringLiteral("None"));
    EXPECT_EQ(P1.Pin4_Inv, QStringLiteral("N"));
    EXPECT_TRUE(P1.Pin2_Pos.isEmpty());
    EXPECT_TRUE(P1.TimeOut.isEmpty());
    EXPECT_EQ(P1.Get_Value(QStringLiteral("64"), QString()), QStringLiteral("9"));
    // The attribute reads Enable="true" in lower case, and that does not set the flag.
    EXPECT_FALSE(P1.Get_Enable(QStringLiteral("64"), QString())) << "only \"True\" sets a flag";
    EXPECT_TRUE(P1.Get_Enable(QStringLiteral("70"), QStringLiteral("1")));
    // The position is kept as the text it was written as, even though it is not a number.
    EXPECT_EQ(P1.Get_Position(QStringLiteral("70"), QStringLiteral("1")), QStringLiteral("abc"));
    // The description has no variable 99, so it is not in the list and its index is -1.
    EXPECT_EQ(P1.Get_Index(QStringLiteral("99"), QString()), -1);
    // With no processDataCondition element, the alternative stays 0.
    EXPECT_EQ(P1.ProcDataCondition, 0);
    // a record without values empties the item's values
    const TProcDataObjValue& First = *P1.PD_List(true)->front();
    EXPECT_TRUE(First.gradient.isEmpty());
    EXPECT_TRUE(First.position.isEmpty());
    // The event list holds the description's events. Of the stored codes 6144, abc and 99, only
    // 6144 is one of them.
    ASSERT_EQ(P1.Event_List.size(), 3u);
    const TEventObjValue& Named = *P1.Event_List[P1.Event_Get_Index(6144)];
    EXPECT_TRUE(Named.Enable);
    // Event 6144 was stored with only Enable, so its other fields take these reading defaults
    // rather than the values it was built with.
    EXPECT_EQ(Named.TimeOut, QStringLiteral("1000"));
    EXPECT_EQ(Named.Position, QStringLiteral("0"));
    EXPECT_EQ(Named.Bit, QStringLiteral("0"));
    EXPECT_EQ(Named.Mnemonic, QStringLiteral("0"));
    const TEventObjValue& Unnamed = *P1.Event_List[P1.Event_Get_Index(16912)];
    EXPECT_FALSE(Unnamed.Enable);
    // Event 16912 has no element in the file and keeps the values it was built with, so its
    // time-out is "0", not the "1000" that reading gives.
    EXPECT_EQ(Unnamed.TimeOut, QStringLiteral("0")) << "not in the file: as built";

    // no file name: no lists, whatever the channel holds
    EXPECT_EQ(Env.Ch(2).Pin4Mode, QStringLiteral("DOut"));
    EXPECT_TRUE(Env.Ch(2).Var_List.empty());
    EXPECT_EQ(Env.Core.IODD_List[1], nullptr);
    // the third channel is beyond the two ports
    ASSERT_EQ(Env.Core.Channels.size(), 2u);
    EXPECT_EQ(Env.Core.Ports_Beyond_Variant(), QStringList{QStringLiteral("Channel #03 (%1)").arg(ValveFile)});

    // What the description does not take is named, and saved over only
    // once dropped.
    EXPECT_EQ(Env.Core.Unfit_Settings(0),
              LangFormat(1747, {1, ValveFile, QStringLiteral("variables 99; events abc, 99")}));
    // While unfit settings remain, a save fails with exactly that text as its one error.
    EXPECT_FALSE(Env.Core.Save_Configuration());
    Env.ExpectOneError(Env.Core.Unfit_Settings(0));
    Env.Core.Drop_Unfit_Settings();
    ASSERT_TRUE(Env.Core.Save_Configuration());
    const QByteArray Saved = ReadBytes(File_IOLink_SetAccess);
    // After the drop, port 2 is written with every pin attribute, filled from its defaults, and
    // with no Variables or Events element.
    EXPECT_TRUE(Saved.contains("<Channel><IODD_File FileName=\"\" Pin4Mode=\"DOut\" ReadPin2=\"N\" Pin2Pos=\"\" "
                               "Pin2Bit=\"\" Pin2Inv=\"N\" Pin2InType=\"None\" Pin2Mne=\"\" Pin4Pos=\"3\" Pin4Bit=\"\" "
                               "Pin4Inv=\"N\" Pin4Mne=\"\" TimeOut=\"\"/></Channel>"))
        << Saved.toStdString();
}

// Checks that positions filled in while reading continue one counter across ports and lists.
TEST(SetAccessFile, AutomaticPositionsWhileReadingFollowOneRunningCounter)
{
    // Name labels the trace; FirstChannelItems goes inside port 1; SecondStart is the position
    // expected for port 2's first in item.
    struct TCase {
        const char* Name;
        QByteArray FirstChannelItems;
        Integer SecondStart;
    };
    // Port 1 builds its in list from 0 (ends at 4), its out list from there
    // (ends at 5) and its events from there (end at 6); a stored alternative
    // rebuilds the lists and leaves the counter at the end of the out list.
    const TCase Cases[] = {
        {"no stored process data", "", 6},
        {"stored process data", "<ProcessData><processDataCondition>0</processDataCondition></ProcessData>", 5},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSetAccessEnv Env;
        CopyToProject(ValveFile);
        const QByteArray Port = "<Channel><IODD_File FileName=\"Fixture-Valve-IODD1.1.xml\" Pin4Mode=\"IO-Link\"/>";
        WriteBytes(File_IOLink_SetAccess, ConfigFile(Port + C.FirstChannelItems + "</Channel>" + Port + "</Channel>"));
        Env.Core.Create_Channels();
        ASSERT_TRUE(Env.Core.Load_Configuration());
        // Port 1 starts the counter at 0, and its out list starts at 4, where the in list ended.
        EXPECT_EQ(Env.Ch(1).PD_List(true)->front()->position, QStringLiteral("0"));
        EXPECT_EQ(Env.Ch(1).PD_List(false)->front()->position, QStringLiteral("4"));
        // Port 2 does not restart at 0. It continues from wherever port 1 left the counter: 6
        // after its events, or 5 when a stored alternative rebuilt the lists.
        EXPECT_EQ(Env.Ch(2).PD_List(true)->front()->position, QString::number(C.SecondStart));
    }
}

// Checks how stored process-data records are matched to items: in records by position while the id
// matches, otherwise by key; out records by key alone.
TEST(SetAccessFile, ProcessDataInRecordsApplyByPositionWhileTheIdMatchesElseByKey)
{
    TSetAccessEnv Env;
    CopyToProject(ValveFile);
    // Builds one record with gradient 1 and offset 0, and with the given id, sub-index and
    // position.
    const auto Record = [](const char* VarId, const char* Sub, const char* Pos) {
        return QByteArray("<PD_Record VariableId=\"") + VarId + "\" SubIndex=\"" + Sub + "\" Gradient=\"1\" Offset=\"0\""
               " UnitCode=\"\" Position=\"" + Pos + "\" Bit=\"0\"/>";
    };
    WriteBytes(File_IOLink_SetAccess,
               ConfigFile("<Channel><IODD_File FileName=\"Fixture-Valve-IODD1.1.xml\" Pin4Mode=\"IO-Link\"/>"
                          "<ProcessData><processDataCondition>0</processDataCondition><ProcessDataIn>"
                          + Record("PDI_Main", "4", "40")      // by position: item 1, whatever its sub-index
                          + Record("PDI_Other", "2", "99")     // another id at item 2: no match by key either
                          + Record("PDI_Main", "3", "30")      // item 3
                          + Record("PDI_Main", "1", "10")      // item 4
                          + Record("PDI_Main", "2", "20")      // beyond the list: by key, item 2
                          + "</ProcessDataIn><ProcessDataOut>" + Record("PDO_Main", "1", "50")   // no such key
                          + Record("PDO_Main", "", "60") + "</ProcessDataOut></ProcessData></Channel>"));
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    const auto& In = *Env.Ch(1).PD_List(true);
    // Traced: the 1st record sets item 1 to 40, the 2nd (another id) sets nothing, the 3rd and 4th
    // set items 3 and 4 to 30 and 10, and the 5th, past the four items, finds item 2 by its
    // sub-index and sets it to 20.
    const char* Expected[] = {"40", "20", "30", "10"};
    for (std::size_t I = 0; I < 4; ++I)
        EXPECT_EQ(In[I]->position, QLatin1String(Expected[I])) << "item " << I + 1;
    // Among the out records, sub-index 1 matches no item, and the record with the empty sub-index
    // sets the first out item to 60.
    EXPECT_EQ(Env.Ch(1).PD_List(false)->front()->position, QStringLiteral("60"));
}

// Checks that a port whose description cannot be loaded keeps its stored items as they stand until
// another description is put on the port.
TEST(SetAccessFile, PortWhoseDescriptionIsGoneKeepsItsStoredItemsUntilAnotherInsertion)
{
    TSetAccessEnv Env;
    // Only the broken file is copied: "Gone" is not in the project at all, and the catalog path
    // points outside the "IODD" folder.
    CopyToProject(QStringLiteral("Broken-IODD1.1.xml"));
    // The stored items carry an attribute the reader does not know, and an escaped mnemonic; both
    // must survive the save untouched.
    const QByteArray Items =
        "<Variables><Variable Enable=\"True\" Index=\"64\" SubIndex=\"\" Value=\"5\" Extra=\"kept\"/></Variables>"
        "<ProcessData><processDataCondition>1</processDataCondition><ProcessDataIn><PD_Record VariableId=\"PDI\" "
        "Position=\"2\"/></ProcessDataIn></ProcessData><Events><Event Enable=\"True\" Code=\"6144\" "
        "Mnemonic=\"a &amp; b\"/></Events>";
    const auto Port = [&Items](const char* File) {
        return QByteArray("<Channel><IODD_File FileName=\"") + File
               + "\" Pin4Mode=\"IO-Link\" ReadPin2=\"N\" Pin2Pos=\"4\" Pin2Bit=\"0\" Pin2Inv=\"N\" Pin2InType=\"None\" "
                 "Pin2Mne=\"\" Pin4Pos=\"4\" Pin4Bit=\"1\" Pin4Inv=\"N\" Pin4Mne=\"\" TimeOut=\"\"/>"
               + Items + "</Channel>";
    };
    // Ports 1 to 3 each lose their description in a different way: the file is absent, the file is
    // broken, or the name has a folder. Port 4 is empty.
    const QByteArray Original = ConfigFile(Port("Gone-IODD1.1.xml") + Port("Broken-IODD1.1.xml")
                                           + Port("../catalog/Fixture-Valve-IODD1.1.xml") + EmptyPortXml);
    Env.WriteParGen(QStringLiteral("GV52303-A1-4A"));
    WriteBytes(File_IOLink_SetAccess, Original);

    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    const std::vector<TMessage> Warnings = Env.TakeMessages();
    // One warning for each port whose description did not load; the empty port gives none.
    ASSERT_EQ(Warnings.size(), 3u);
    for (const TMessage& M : Warnings)
        EXPECT_EQ(M.Kind, imkWarning);
    EXPECT_EQ(Warnings[0].Text,
              QStringLiteral("Channel #01: IODD file \"Gone-IODD1.1.xml\" not found; its settings are kept as stored"));
    // Only the file name is checked here, since the reason given for a broken file is not fixed.
    EXPECT_TRUE(Warnings[1].Text.contains(QStringLiteral("Broken-IODD1.1.xml"))) << Warnings[1].Text.toStdString();
    // a name with a folder in it is not looked for outside the "IODD" folder
    EXPECT_EQ(Warnings[2].Text, QStringLiteral("Channel #03: IODD file \"../catalog/Fixture-Valve-IODD1.1.xml\" "
                                               "not found; its settings are kept as stored"));
    // The loop counts ports from 1, while IODD_List is zero-based.
    for (Integer Port = 1; Port <= 3; ++Port) {
        EXPECT_EQ(Env.Core.IODD_List[Port - 1], nullptr);
        EXPECT_TRUE(Env.Ch(Port).Var_List.empty());
        EXPECT_FALSE(Env.Ch(Port).IODD_File.isEmpty());
    }
    // the check stops at the first port in IO-Link mode without its file
    EXPECT_FALSE(Env.Core.Check_Configuration());
    Env.ExpectOneError(LangFormat(1738, {1, QStringLiteral("Gone-IODD1.1.xml")}));

    // A save with nothing changed writes back the original bytes, the kept items included.
    ASSERT_TRUE(Env.Core.Save_Configuration());
    ExpectSameBytes(ReadBytes(File_IOLink_SetAccess), Original);

    // another description on the port drops what was kept
    ASSERT_TRUE(Env.Core.Insert_IODD_File(0, CatalogFile(SwitchFile)));
    Env.Core.Delete_IODD(1);
    ASSERT_TRUE(Env.Core.Save_Configuration());
    const QByteArray Saved = ReadBytes(File_IOLink_SetAccess);
    EXPECT_EQ(Saved.count("Extra=\"kept\""), 1) << "only port 3 still keeps its items";
    // Port 1 is now written from the switch description, whose variable 80 is stored disabled.
    EXPECT_TRUE(Saved.contains("<Variable Enable=\"False\" Index=\"80\""));
}

// Checks that a file that is not well-formed fails to load, is named in one error, and is left as
// it is by every save until it reads again.
TEST(SetAccessFile, MalformedFileIsReportedAndNeverOverwritten)
{
    TSetAccessEnv Env;
    // The IODD_File element is never closed, so the XML is not well-formed.
    const QByteArray Malformed = "<IO-Link><IO-Link_Channels><Channel><IODD_File FileName=\"x.xml\"></Channel>";
    WriteBytes(File_IOLink_SetAccess, Malformed);
    Env.Core.Create_Channels();
    EXPECT_FALSE(Env.Core.Load_Configuration());
    EXPECT_TRUE(Env.Core.Load_Failed());
    const std::vector<TMessage> Load = Env.TakeMessages();
    ASSERT_EQ(Load.size(), 1u);
    EXPECT_EQ(Load[0].Kind, imkError);
    EXPECT_TRUE(Load[0].Text.contains(QStringLiteral("IOLink_SetAccess.xml"))) << Load[0].Text.toStdString();
    // Nothing of the broken file reaches the channels.
    for (auto& Ch : Env.Core.Channels)
        EXPECT_TRUE(Ch->IODD_File.isEmpty());

    // Both the plain save and the check-and-save refuse; together they leave two messages.
    EXPECT_FALSE(Env.Core.Save_Configuration());
    EXPECT_FALSE(Env.Core.Check_And_Save());
    const std::vector<TMessage> Save = Env.TakeMessages();
    ASSERT_EQ(Save.size(), 2u);
    EXPECT_TRUE(Save[0].Text.startsWith(QStringLiteral("\"") + File_IOLink_SetAccess
                                        + QStringLiteral("\" could not be read and is not overwritten: ")))
        << Save[0].Text.toStdString();
    ExpectSameBytes(ReadBytes(File_IOLink_SetAccess), Malformed);

    // once the file reads again, saving works again
    WriteBytes(File_IOLink_SetAccess, ConfigFile(EmptyPortXml));
    Env.Core.Create_Channels();
    EXPECT_TRUE(Env.Core.Load_Configuration());
    EXPECT_TRUE(Env.Core.Save_Configuration());
    EXPECT_EQ(ReadBytes(File_IOLink_SetAccess).count("<Channel>"), 8);
}

// A file of another shape, or with a value no port can keep, would load as
// ports that lose their data and be written back so: it is reported and
// never overwritten.
TEST(SetAccessFile, FileOfAnotherShapeIsReportedAndNeverOverwritten)
{
    // One environment serves every case; each case writes its own file, rebuilds the channels and
    // reloads.
    TSetAccessEnv Env;
    CopyToProject(ValveFile);
    const QByteArray Port = "<Channel><IODD_File FileName=\"Fixture-Valve-IODD1.1.xml\" Pin4Mode=\"IO-Link\"/>"
                            "<ProcessData><processDataCondition>0</processDataCondition></ProcessData></Channel>";
    struct TCase {
        const char* Name;
        QByteArray File;
        const char* Reason;
    };
    const TCase Cases[] = {
        {"wrapped in another root", "<Backup><IO-Link><IO-Link_Channels>" + Port + "</IO-Link_Channels></IO-Link></Backup>",
         "its root element is \"Backup\""},
        {"list renamed", "<IO-Link><Channels>" + Port + "</Channels></IO-Link>", "it has no \"IO-Link_Channels\""},
        {"mode in another letter case", ConfigFile(QByteArray(Port).replace("IO-Link\"", "io-link\"")),
         "channel #01 has the unknown Pin 4 mode \"io-link\""},
        {"mode of another product", ConfigFile(QByteArray(Port).replace("IO-Link\"", "Analog\"")),
         "unknown Pin 4 mode \"Analog\""},
        {"alternative that is no number", ConfigFile(QByteArray(Port).replace(">0<", ">x<")),
         "channel #01 names the process data alternative \"x\""},
        {"alternative the description lacks", ConfigFile(QByteArray(Port).replace(">0<", ">5<")),
         "process data alternative \"5\", which \"Fixture-Valve-IODD1.1.xml\" lacks"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case replaces the whole file, so no earlier case leaves anything behind.
        WriteBytes(File_IOLink_SetAccess, C.File);
        Env.Core.Create_Channels();
        EXPECT_FALSE(Env.Core.Load_Configuration());
        const std::vector<TMessage> Load = Env.TakeMessages();
        ASSERT_FALSE(Load.empty());
        // Only the last message has to be the error, and it has to carry the case's reason.
        EXPECT_EQ(Load.back().Kind, imkError);
        EXPECT_TRUE(Load.back().Text.contains(QString::fromUtf8(C.Reason))) << Load.back().Text.toStdString();
        EXPECT_FALSE(Env.Core.Save_Configuration());
        // The save's own messages are discarded so that the next case starts with none.
        Env.TakeMessages();
        // A refused save leaves the case's file exactly as written.
        ExpectSameBytes(ReadBytes(File_IOLink_SetAccess), C.File);
    }
}

// Only "Channel" elements are ports: anything else between them shifts none.
TEST(SetAccessFile, OnlyChannelElementsArePorts)
{
    // The Note and Spare elements and the comment come before or between the two ports, yet each
    // port lands on its own channel.
    TSetAccessEnv Env;
    WriteBytes(File_IOLink_SetAccess,
               ConfigFile("<Note/><Channel><IODD_File FileName=\"\" Pin4Mode=\"DIn\" Pin4Pos=\"1\"/></Channel>"
                          "<!-- between --><Spare><IODD_File Pin4Mode=\"DOut\"/></Spare>"
                          "<Channel><IODD_File FileName=\"\" Pin4Mode=\"DOut\" Pin4Pos=\"2\"/></Channel>"));
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    EXPECT_EQ(Env.Ch(1).Pin4Mode, QStringLiteral("DIn"));
    EXPECT_EQ(Env.Ch(1).Pin4_Pos, QStringLiteral("1"));
    EXPECT_EQ(Env.Ch(2).Pin4Mode, QStringLiteral("DOut"));
    EXPECT_EQ(Env.Ch(2).Pin4_Pos, QStringLiteral("2"));
    // The file has only two ports, so port 3 keeps its default mode.
    EXPECT_EQ(Env.Ch(3).Pin4Mode, QStringLiteral("Disable"));

    // An empty file is a damaged one, not "no port set": named, and kept.
    WriteBytes(File_IOLink_SetAccess, QByteArray());
    // Messages are cleared so that only this load's messages are counted.
    Env.Messages.clear();
    Env.Core.Create_Channels();
    EXPECT_FALSE(Env.Core.Load_Configuration());
    ASSERT_EQ(1u, Env.Messages.size());
    EXPECT_TRUE(Env.Messages[0].Text.contains(File_IOLink_SetAccess)) << Env.Messages[0].Text.toStdString();
    EXPECT_FALSE(Env.Core.Save_Configuration());
    // A refused save leaves the empty file empty.
    EXPECT_TRUE(ReadBytes(File_IOLink_SetAccess).isEmpty());
}

// Checks that a project with no configuration file loads without failing, leaves every port
// disabled, and saves eight empty ports.
TEST(SetAccessFile, NoFileLeavesEveryPortUnconfigured)
{
    TSetAccessEnv Env;
    Env.Core.Create_Channels();
    EXPECT_TRUE(Env.Core.Load_Configuration());
    EXPECT_FALSE(Env.Core.Load_Failed());
    for (auto& Ch : Env.Core.Channels) {
        EXPECT_TRUE(Ch->IODD_File.isEmpty());
        EXPECT_EQ(Ch->Pin4Mode, QStringLiteral("Disable"));
    }
    ASSERT_TRUE(Env.Core.Save_Configuration());
    QByteArray Eight;
    for (int I = 0; I < 8; ++I)
        Eight += EmptyPortXml;
    // The saved file is exactly the configuration wrapper around eight empty ports, with no other
    // text.
    ExpectSameBytes(ReadBytes(File_IOLink_SetAccess), ConfigFile(Eight));
    EXPECT_TRUE(Env.Messages.empty());
}

// Checks that ports naming the same file share one decoded description, and that each port with a
// broken file gets its own warning.
TEST(SetAccessFile, PortsNamingTheSameFileShareOneDecodeAndEachGetsItsWarning)
{
    TSetAccessEnv Env;
    CopyToProject(ValveFile);
    CopyToProject(SwitchFile);
    CopyToProject(QStringLiteral("Broken-IODD1.1.xml"));
    Env.WriteParGen(QStringLiteral("GV52303-A1-4A"));
    WriteBytes(File_IOLink_SetAccess,
               ConfigFile(PortXml(ValveFile.toUtf8(), "IO-Link") + PortXml("Broken-IODD1.1.xml", "IO-Link")
                          + PortXml(ValveFile.toUtf8(), "IO-Link") + PortXml("Broken-IODD1.1.xml", "IO-Link")));
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    const auto& List = Env.Core.IODD_List;
    ASSERT_NE(List[0], nullptr);
    // Ports 1 and 3 point to the same loaded description, not to two copies.
    EXPECT_EQ(List[0], List[2]);
    EXPECT_EQ(Env.Ch(1).Var_List.size(), Env.Ch(3).Var_List.size());
    const std::vector<TMessage> Warnings = Env.TakeMessages();
    ASSERT_EQ(Warnings.size(), 2u);
    for (const Integer Port : {2, 4}) {
        SCOPED_TRACE(Port);
        EXPECT_EQ(List[Port - 1], nullptr);
        EXPECT_FALSE(Env.Core.Description_Error(Port - 1).isEmpty());
        // The warnings come in port order, so Port / 2 - 1 maps port 2 to the first and port 4 to
        // the second.
        EXPECT_TRUE(Warnings[Port / 2 - 1].Text.startsWith(QStringLiteral("Channel #0%1").arg(Port)))
            << Warnings[Port / 2 - 1].Text.toStdString();
    }
    // Both ports naming the broken file report the same error text.
    EXPECT_EQ(Env.Core.Description_Error(1), Env.Core.Description_Error(3));

    // a later load reads the files again
    const QString Broken = Env.Core.IODD_File_Path(QStringLiteral("Broken-IODD1.1.xml"));
    // The valve file is removed and the broken file is replaced by a copy of the switch
    // description. A fresh load must then reread both files instead of reusing what it read
    // before.
    ASSERT_TRUE(QFile::remove(Env.Core.IODD_File_Path(ValveFile)));
    ASSERT_TRUE(QFile::remove(Broken));
    ASSERT_TRUE(QFile::copy(CatalogFile(SwitchFile), Broken));
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    // List refers to Env.Core.IODD_List, so it shows the result of this new load.
    EXPECT_EQ(List[0], nullptr);
    EXPECT_NE(List[1], nullptr);
    EXPECT_EQ(List[1], List[3]);
}

} // namespace set_access_file_test
