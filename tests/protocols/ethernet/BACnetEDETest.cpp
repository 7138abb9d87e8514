// The EDE writer: the device settings of "ParGen.xml", the objects of
// "BACnet_Slave_SetAccess.xml", the columns and the code page of the file.
#include "DescriptionTestEnv.h"

#include "common/PythonCsv.h"
#include "protocols/ethernet/UBACnet_EDE_File.h"
#include "shellcore/EnglishTexts.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace bacnet_edetest {

using namespace description_test;

namespace {

// Builds one object-table row. Only the type, unit and mnemonic vary; position, bit, length and
// the two swap flags are the same in every row these tests write.
QByteArray Object(const char* Type, const char* Unit, const QByteArray& Mnemonic)
{
    return QByteArray("<row Data_Type=\"") + Type + "\" Eng_Unit=\"" + Unit +
           "\" Position=\"0\" Bit=\"\" Length=\"4\" Swap=\"N\" SwapWord=\"N\" Mnemonic=\"" + Mnemonic + "\"/>";
}

// Wraps read rows and write rows in the two sections the writer requires. A missing section is an
// error, as IncompleteObjectFilesWriteNothing shows. The trailing version comment matches what the
// table window appends on saving.
QByteArray ObjectFile(const QByteArray& Read, const QByteArray& Write)
{
    return "<BACnet_to_Modbus><BACnet_in_Read>" + Read + "</BACnet_in_Read><BACnet_in_Write>" + Write +
           "</BACnet_in_Write></BACnet_to_Modbus><!--SW_VERSION = 1.001-->";
}

// The second row spells its type in lower case with blanks around it. The expected line still
// gives it type 2, so the type is matched regardless of case and surrounding blanks.
const QByteArray Demo_Read = Object("Analog Value", "62", "TemperatureSensor01") +
                             Object(" analog value ", "95", "Valve") + Object("Binary Input", "95", "Door");
// "Foo" is no known type. The expected output writes it as type 0 with instance 0.
const QByteArray Demo_Write = Object("Analog Value", "98", "SetPoint") + Object("Foo", "0", "X");

class BACnetEDETest : public DescriptionTest {
protected:
    // Stores Objects as the object table on disk, then writes the EDE file from it and reads it
    // back.
    QList<QByteArray> Write(const QByteArray& Objects)
    {
        WriteBytes(File_BACnet_Slave_SetAccess, Objects);
        return WriteFile();
    }
    // Writes the EDE file from whatever table is on disk and returns its lines as byte arrays, so
    // the expected strings compare the file's own bytes.
    QList<QByteArray> WriteFile()
    {
        Write_EDE_File(Ede());
        return AnsiLines(Ede());
    }
    // Every test writes to the same objects.csv in the test output folder.
    QString Ede() const { return Out(QStringLiteral("objects.csv")); }
};

} // namespace

TEST_F(BACnetEDETest, EveryRowBecomesALineWithItsTypeInstance)
{
    // Three read rows plus two write rows, added to the seven header lines, give 12 lines.
    const QList<QByteArray> Lines = Write(ObjectFile(Demo_Read, Demo_Write));
    ASSERT_EQ(12, Lines.size());
    EXPECT_EQ("PROJECT_NAME; Tarnix--Demo;;;;;;", Lines[0]);
    EXPECT_EQ("VERSION_OF_REFERENCEFILE;1.0;;;;;;", Lines[1]);
    // The timestamp changes with every run, so only its shape is checked: hh:mm:ss with hours 00
    // to 23, then a date, then the six empty fields every header line carries.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TIMESTAMP_OF_LAST_CHANGE;"
                                                  "([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d \\d\\d/\\d\\d/\\d{4};;;;;;$"))
                    .match(QString::fromLatin1(Lines[2]))
                    .hasMatch())
        << Lines[2].toStdString();
    const QList<QByteArray> Rest = Lines.mid(3);
    // Names longer than 16 characters are cut in the object-name and description columns:
    // TemperatureSensor01 (19 characters) becomes TemperatureSenso (16), while the keyname keeps
    // the full mnemonic. Instances count per type over both tables, so Analog Value gets 0 and 1
    // in the read table and 2 for SetPoint in the write table.
    EXPECT_EQ((QList<QByteArray>{
                  "AUTHOR_OF_LAST_CHANGE;Tarnix;;;;;;",
                  "VERSION_OF_LAYOUT;2;;;;;;",
                  "# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;",
                  "# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;",
                  "_TemperatureSensor01_0;;TemperatureSenso;2;0;TemperatureSenso;62;",
                  "_Valve_1;;Valve;2;1;Valve;95;",
                  "_Door_0;;Door;3;0;Door;95;",
                  "_SetPoint_2;;SetPoint;2;2;SetPoint;98;",
                  "_X_0;;X;0;0;X;0;",
              }),
              Rest);
}

TEST_F(BACnetEDETest, TheTimeStampIsTheTimeOfWriting)
{
    // A fixed time of 2013-01-09 07:05:03 comes out as 07:05:03 09/01/2013, so the day precedes
    // the month. With no object file only the seven header lines are written.
    const QStringList Lines = EDE_Lines(EncodeDate(2013, 1, 9) + EncodeTime(7, 5, 3, 0));
    ASSERT_EQ(7, Lines.size());
    EXPECT_EQ(QStringLiteral("TIMESTAMP_OF_LAST_CHANGE;07:05:03 09/01/2013;;;;;;"), Lines[2]);
}

TEST_F(BACnetEDETest, DeviceSettingsComeFromTheParameterFile)
{
    struct Case {
        QByteArray ParGen;
        QByteArray Line;
    };
    // Case 1: BACnet_Type 1 takes the device instance from BACnet_Ser_DEV_IDE (5), and limit 1
    // keeps the full 19-character name. Case 2: type 0 takes BACnet_DEV_IDE (7) and names are cut
    // to 16; a declaration and comment before the root are accepted. Case 3: a type that is no
    // number gives an empty device column, and limit 2 still cuts. Case 4: a truncated file falls
    // back to the defaults.
    const Case Cases[] = {
        {"<Par_Gen><BACnet_Type>1</BACnet_Type><BACnet_Ser_DEV_IDE>5</BACnet_Ser_DEV_IDE>"
         "<BACnet_DEV_IDE>7</BACnet_DEV_IDE><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></Par_Gen>",
         "5_TemperatureSensor01_0;5;TemperatureSensor01;2;0;TemperatureSensor01;62;"},
        {"<?xml version=\"1.0\"?><!-- before the root --><Par_Gen><BACnet_Type>0</BACnet_Type>"
         "<BACnet_Ser_DEV_IDE>5</BACnet_Ser_DEV_IDE><BACnet_DEV_IDE>7</BACnet_DEV_IDE></Par_Gen>",
         "7_TemperatureSensor01_0;7;TemperatureSenso;2;0;TemperatureSenso;62;"},
        {"<Par_Gen><BACnet_Type>one</BACnet_Type><BACnet_Ser_DEV_IDE>5</BACnet_Ser_DEV_IDE>"
         "<BACnet_Desc_Chars_Limit>2</BACnet_Desc_Chars_Limit></Par_Gen>",
         "_TemperatureSensor01_0;;TemperatureSenso;2;0;TemperatureSenso;62;"},
        {"<Par_Gen><BACnet_Type>1", "_TemperatureSensor01_0;;TemperatureSenso;2;0;TemperatureSenso;62;"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.ParGen.toStdString());
        WriteBytes(File_ParGen, C.ParGen);
        const QList<QByteArray> Lines = Write(ObjectFile(Demo_Read, Demo_Write));
        ASSERT_EQ(12, Lines.size());
        EXPECT_EQ(C.Line, Lines[7]);
    }
    // No parameter file, the truncated one included, raises a message box.
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

// Fields never shift or split the columns; the text is Windows-1252.
TEST_F(BACnetEDETest, FieldsKeepTheirColumnsAndCodePage)
{
    Name_Project = QStringLiteral("Pl;ant\u03A9");
    // The mnemonic holds ';', CR and LF as XML character references, and each becomes a blank.
    // That makes "Tank Level  High" exactly 16 characters with two blanks, and the cut keeps it.
    // The unit's ';' becomes a blank as well.
    const QList<QByteArray> Lines = Write(ObjectFile(
        Object("Analog Input", "6;2", "Tank;Level&#13;&#10;High12345") +
            Object("analog input", "62", "\xC3\xA9\xE2\x82\xAC\xCE\xA9"),
        ""));
    ASSERT_EQ(9, Lines.size());
    EXPECT_EQ("PROJECT_NAME; Tarnix--Pl ant?;;;;;;", Lines[0]);
    EXPECT_EQ("_Tank Level  High12345_0;;Tank Level  High;0;0;Tank Level  High;6 2;", Lines[7]);
    // Characters the code page holds are written as their single byte; the one it lacks becomes
    // '?'.
    EXPECT_EQ("_\xE9\x80?_1;;\xE9\x80?;0;1;\xE9\x80?;62;", Lines[8]);
}

TEST_F(BACnetEDETest, WithoutTheObjectFileOnlyTheHeaderIsWritten)
{
    // A missing table file and a file with both sections empty each give just the seven header
    // lines, with no error.
    EXPECT_EQ(7, WriteFile().size());
    EXPECT_EQ(7, Write(ObjectFile("", "")).size());
}

// A table file that lacks a section or a row attribute stops the writer:
// no file, the old one untouched, and an error naming the file.
TEST_F(BACnetEDETest, IncompleteObjectFilesWriteNothing)
{
    struct Case {
        QByteArray File;
        const char* Named;
    };
    // Each row lacks one required attribute. Every case must name the attribute or section that is
    // missing.
    const QByteArray No_Mnemonic = "<row Data_Type=\"Analog Value\" Eng_Unit=\"62\"/>";
    const QByteArray No_Unit = "<row Data_Type=\"Analog Value\" Mnemonic=\"A\"/>";
    const QByteArray No_Type = "<row Eng_Unit=\"62\" Mnemonic=\"A\"/>";
    const Case Cases[] = {
        {ObjectFile(Demo_Read + No_Mnemonic, ""), "Mnemonic"},
        {ObjectFile("", Demo_Write + No_Unit), "Eng_Unit"},
        {ObjectFile(No_Type, ""), "Data_Type"},
        {"<BACnet_to_Modbus><BACnet_in_Read/></BACnet_to_Modbus>", "BACnet_in_Write"},
        {"<BACnet_to_Modbus><BACnet_in_Write/></BACnet_to_Modbus>", "BACnet_in_Read"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Named);
        // The old content lets the final check prove that a failed write leaves an existing file
        // untouched.
        WriteBytes(Ede(), "old");
        WriteBytes(File_BACnet_Slave_SetAccess, C.File);
        // Cleared per case, so exactly one box from this case is counted.
        Dialogs->Boxes.clear();
        // Create_EDE_File reports through a dialog. The error text must contain both the table
        // file's path and the missing name.
        Create_EDE_File(Ede());
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
        const String Text = Dialogs->Boxes[0].Text;
        EXPECT_TRUE(Text.contains(File_BACnet_Slave_SetAccess)) << Text.toStdString();
        EXPECT_TRUE(Text.contains(QLatin1String(C.Named))) << Text.toStdString();
        EXPECT_EQ("old", ReadBytes(Ede()));
    }
}

// Each of the nineteen types counts its own instances over both tables.
TEST_F(BACnetEDETest, ObjectTypesOfTheStandard)
{
    // Twenty entries: the nineteen standard type names with their numbers, plus a blank type that
    // falls back to 0.
    const std::pair<const char*, const char*> Types[] = {
        {"Analog Input", "0"},        {"Analog Out", "1"},           {"Analog Value", "2"},
        {"Binary Input", "3"},        {"Binary Out", "4"},           {"Binary Value", "5"},
        {"Multi State Input", "13"},  {"Multi State Output", "14"},  {"Multi State Value", "19"},
        {"Life Safety Point", "21"},  {"Life Safety Zone", "22"},    {"Accumulator", "23"},
        {"Access Door", "30"},        {"CharacterString Value", "40"}, {"DateTime Value", "44"},
        {"Integer Value", "45"},      {"Large Analog Value", "46"},  {"Octet String", "47"},
        {"Positive Integer Value", "48"}, {"", "0"},
    };
    // Each type gets one row per table, so read lines come first in table order and the write
    // lines follow N lines later.
    QByteArray Read, Write;
    for (const auto& [Type, Number] : Types) {
        Read += Object(Type, "95", "r");
        Write += Object(Type, "95", "w");
    }
    const QList<QByteArray> Lines = this->Write(ObjectFile(Read, Write));
    const int N = int(std::size(Types));
    // With 20 types per table: 7 + 2 × 20 = 47 lines.
    ASSERT_EQ(7 + 2 * N, Lines.size());
    for (int K = 0; K < N; ++K) {
        const QList<QByteArray> R = Lines[7 + K].split(';');
        const QList<QByteArray> W = Lines[7 + N + K].split(';');
        EXPECT_EQ(Types[K].second, R[3]) << Types[K].first;
        EXPECT_EQ(Types[K].second, W[3]) << Types[K].first;
        // Type 0 is met twice per table: "Analog Input" and the blank type.
        const int Zero = K == 0 ? 0 : K == N - 1 ? 1 : -1;
        EXPECT_EQ(QByteArray::number(Zero >= 0 ? Zero : 0), R[4]) << Types[K].first;
        // Write instances continue after the read table's count for the same type, because
        // numbering runs over both tables.
        EXPECT_EQ(QByteArray::number(Zero >= 0 ? Zero + 2 : 1), W[4]) << Types[K].first;
    }
}

// BACnet wants object names unique and not empty within a device, and the
// keynames are the file's key: a blank name is made from the object, a name
// met again takes the first free number within the name's length.
TEST_F(BACnetEDETest, ObjectNamesAndKeynamesAreUniqueAndNeverBlank)
{
    // The read table holds two names that cut to the same 16 characters, an empty and a blank
    // mnemonic, and Door. The write table holds a name equal to a suffixed form and a second Door
    // of another type.
    const QList<QByteArray> Lines = Write(ObjectFile(
        Object("Analog Value", "62", "Vorlauftemperatur Kessel 1") +
            Object("Analog Value", "62", "Vorlauftemperatur Kessel 2") + Object("Analog Input", "62", "") +
            Object("Analog Input", "62", " ") + Object("Binary Input", "95", "Door"),
        Object("Analog Value", "62", "Vorlauftempera_2") + Object("Binary Value", "95", "Door")));
    ASSERT_EQ(14, Lines.size());
    // The second Kessel row also cuts to Vorlauftemperatu, so it needs a suffix. "_2" is held by
    // the write row's name, so it takes "_3", with the stem shortened to 14 characters so that 14
    // + 2 = 16. Empty or blank names become Object_<type>_<instance>. The write-table Door becomes
    // Door_2, and its keyname _Door_0, already used by the Binary Input, becomes _Door_0_2.
    EXPECT_EQ((QList<QByteArray>{
                  "_Vorlauftemperatur Kessel 1_0;;Vorlauftemperatu;2;0;Vorlauftemperatu;62;",
                  "_Vorlauftemperatur Kessel 2_1;;Vorlauftempera_3;2;1;Vorlauftempera_3;62;",
                  "_Object_0_0_0;;Object_0_0;0;0;Object_0_0;62;",
                  "_Object_0_1_1;;Object_0_1;0;1;Object_0_1;62;",
                  "_Door_0;;Door;3;0;Door;95;",
                  "_Vorlauftempera_2_2;;Vorlauftempera_2;2;2;Vorlauftempera_2;62;",
                  "_Door_0_2;;Door_2;5;0;Door_2;95;",
              }),
              Lines.mid(7));
}

// What an EDE reader of another tool sees: Python's csv module reads the
// columns; every object name is there once, and so is every keyname.
TEST_F(BACnetEDETest, AnOutsideReaderFindsUniqueNames)
{
    // The check needs python3; without it the test is skipped rather than failed.
    if (!pythoncsv::Available())
        GTEST_SKIP() << "python3 is not installed";
    QByteArray Rows;
    for (int K = 0; K < 40; ++K)
        Rows += Object(K % 2 ? "Analog Value" : "Binary Value", "62", K % 5 ? "Pumpe Heizkreis Nord" : "");
    Write(ObjectFile(Rows, Rows));
    // Reads the file as cp1252 with ';' as the delimiter.
    const QList<QStringList> Records = pythoncsv::Read(Ede(), "cp1252", u';');
    ASSERT_EQ(Records.size(), 7 + 80);
    QSet<QString> Names, Keynames;
    for (const QStringList& Record : Records.mid(7)) {
        // Eight fields: the seven columns plus the empty one after the trailing ';'.
        ASSERT_EQ(Record.size(), 8);
        EXPECT_FALSE(Record[2].trimmed().isEmpty());
        // The 16-character limit must still hold after suffixes are added.
        EXPECT_LE(Record[2].size(), 16);
        // The description column repeats the object name.
        EXPECT_EQ(Record[5], Record[2]);
        Names << Record[2];
        Keynames << Record[0];
    }
    EXPECT_EQ(Names.size(), 80);
    EXPECT_EQ(Keynames.size(), 80);
}

// A field holding a double quote or a tab is quoted as CSV readers take it
// back: a name that begins with a quote keeps its quotes, a tab stays in its
// field; the other fields are written as before.
TEST_F(BACnetEDETest, QuotesAndTabsReachAnOutsideReaderAsWritten)
{
    // The quotes in the project name force that header field into quotes.
    Name_Project = QStringLiteral("\"P\"");
    const QList<QByteArray> Lines = Write(ObjectFile(
        Object("Analog Value", "62", "&quot;Tank A&quot; level") + Object("Analog Value", "6&quot;2", "Tab&#9;Name"),
        ""));
    ASSERT_EQ(9, Lines.size());
    EXPECT_EQ("PROJECT_NAME;\" Tarnix--\"\"P\"\"\";;;;;;", Lines[0]);
    // The decoded name '"Tank A" level' is 15 characters, under the cut, so it arrives whole. The
    // keyname field is quoted too.
    EXPECT_EQ("\"_\"\"Tank A\"\" level_0\";;\"\"\"Tank A\"\" level\";2;0;\"\"\"Tank A\"\" level\";62;", Lines[7]);
    // The raw-byte checks above run without python; only the reading back needs it.
    if (!pythoncsv::Available())
        GTEST_SKIP() << "python3 is not installed";
    const QList<QStringList> Records = pythoncsv::Read(Ede(), "cp1252", u';');
    ASSERT_EQ(Records.size(), 9);
    EXPECT_EQ(Records[0][1], QStringLiteral(" Tarnix--\"P\""));
    EXPECT_EQ(Records[7], QStringList({"_\"Tank A\" level_0", "", "\"Tank A\" level", "2", "0", "\"Tank A\" level",
                                       "62", ""}));
    // The tab stays inside its field and the unit's quote comes back as written, so neither splits
    // nor shifts the columns.
    EXPECT_EQ(Records[8], QStringList({"_Tab\tName_1", "", "Tab\tName", "2", "1", "Tab\tName", "6\"2", ""}));
}

// The file is Windows-1252 only: what it cannot hold is written as "?", and
// the writer names the texts concerned; the step shows it in a warning box.
TEST_F(BACnetEDETest, TextsOutsideTheCodePageAreNamedInAWarning)
{
    // The project name and the first object name each hold a character outside Windows-1252; the
    // second object name fits.
    Name_Project = QStringLiteral("Anlage \u03A9");
    WriteBytes(File_BACnet_Slave_SetAccess,
               ObjectFile(Object("Analog Input", "62", "\xCE\x94p Filter") + Object("Analog Input", "62", "caf\xC3\xA9"),
                          ""));
    // Message 2161 lists each text concerned in double quotes, separated by ", ": here the project
    // name first, then the object name.
    const String Warning = EnglishFormat(2161, {QStringLiteral("\"Anlage \u03A9\", \"\u0394p Filter\"")});
    // Write_EDE_File writes the file and returns the warning text instead of showing it.
    EXPECT_EQ(Write_EDE_File(Ede()), Warning);
    const QList<QByteArray> Lines = AnsiLines(Ede());
    ASSERT_EQ(9, Lines.size());
    EXPECT_EQ("PROJECT_NAME; Tarnix--Anlage ?;;;;;;", Lines[0]);
    EXPECT_EQ("_?p Filter_0;;?p Filter;0;0;?p Filter;62;", Lines[7]);
    EXPECT_EQ("_caf\xE9_1;;caf\xE9;0;1;caf\xE9;62;", Lines[8]);

    // Create_EDE_File shows the same text, as a warning box rather than an error.
    Dialogs->Boxes.clear();
    Create_EDE_File(Ede());
    ASSERT_EQ(1u, Dialogs->Boxes.size());
    EXPECT_EQ(mtWarning, Dialogs->Boxes[0].DlgType);
    EXPECT_EQ(Warning, Dialogs->Boxes[0].Text);

    // With every text inside the code page, the writer returns an empty string and Create_EDE_File
    // shows no box.
    Name_Project = QStringLiteral("Anlage");
    WriteBytes(File_BACnet_Slave_SetAccess, ObjectFile(Object("Analog Input", "62", "caf\xC3\xA9"), ""));
    EXPECT_EQ(Write_EDE_File(Ede()), String());
    Dialogs->Boxes.clear();
    Create_EDE_File(Ede());
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

// cfgtool ede-gen writes the file all the same and prints the warning.
TEST_F(BACnetEDETest, TheToolPrintsTheWarning)
{
    // One object name outside the code page gives the tool a warning to print.
    WriteBytes(File_BACnet_Slave_SetAccess, ObjectFile(Object("Analog Input", "62", "\xCE\x94p"), ""));
    const QString Exe = Out(QStringLiteral("exe"));
    // The --exe argument gets a directory of its own, created first.
    ASSERT_TRUE(QDir().mkpath(Exe));
    QProcess Tool;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the Qt tool start without a display.
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Tool.setProcessEnvironment(Env);
    Tool.start(QStringLiteral(CFG_CFGTOOL), {QStringLiteral("ede-gen"), Path_Project, Ede(), QStringLiteral("--exe"), Exe});
    // The tool has two minutes to finish before the test fails.
    ASSERT_TRUE(Tool.waitForFinished(120000));
    EXPECT_EQ(Tool.exitCode(), 0);
    // Standard output holds only the confirmation with the target path and a line feed.
    EXPECT_EQ(QString::fromUtf8(Tool.readAllStandardOutput()), QStringLiteral("written: ") + Ede() + u'\n');
    // Qt may add notes of its own on standard error.
    QStringList Warnings;
    // Only lines starting with "warning: " count, and exactly one such line is expected.
    for (const QString& Line : QString::fromUtf8(Tool.readAllStandardError()).split(u'\n'))
        if (Line.startsWith(QStringLiteral("warning: ")))
            Warnings << Line;
    EXPECT_EQ(Warnings,
              QStringList(QStringLiteral("warning: ") + EnglishFormat(2161, {QStringLiteral("\"\u0394p\"")})));
    // value(7) yields an empty array if the file is shorter, so a short file fails the comparison
    // instead of crashing.
    EXPECT_EQ(AnsiLines(Ede()).value(7), "_?p_0;;?p;0;0;?p;62;");
}

} // namespace bacnet_edetest
