// The settings file: reading value by value with defaults, the decisions on
// malformed files, and writing in the fixed order.
// Suite: SettingsFileTest.
#include "shellcore/USettingsFile.h"

#include "ShellState.h"
#include "platform/XmlDoc.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace usettings_file_test {

namespace {

// Tests for reading and writing the settings file, driven through the globals that Read_Settings
// and Write_Settings use. Current and SetCurrent copy those globals to and from a Settings value,
// so one EXPECT_EQ compares all seven at once. Before each read the globals are set to Stale,
// which differs from every default, so a value the reader failed to set or reset shows up. Most
// tests write raw bytes to Settings_File() first, then read or write and check the globals or the
// bytes on disk.
struct Settings {
    QString project, ip, language;
    bool internet, update, jump, autoSize;
    bool operator==(const Settings&) const = default;
};

// Lets gtest print a Settings value when EXPECT_EQ fails; the four flags print as bare 0/1 digits
// in the order internet, update, jump, autoSize.
std::ostream& operator<<(std::ostream& os, const Settings& s)
{
    return os << '{' << s.project.toStdString() << '|' << s.ip.toStdString() << '|' << s.language.toStdString()
              << '|' << s.internet << s.update << s.jump << s.autoSize << '}';
}

// The braces fill Settings in declaration order, so the globals must be listed in the same order
// as the fields.
Settings Current()
{
    return {Name_Project, Last_IP_Address, Language_Name, Enable_Internet, Enable_Update, Enable_Jump_Field_Tables,
            Double_Click_Auto_Size};
}

// Inverse of Current; Path_Project is not part of Settings, so tests that care about it set it
// separately.
void SetCurrent(const Settings& s)
{
    Name_Project = s.project;
    Last_IP_Address = s.ip;
    Language_Name = s.language;
    Enable_Internet = s.internet;
    Enable_Update = s.update;
    Enable_Jump_Field_Tables = s.jump;
    Double_Click_Auto_Size = s.autoSize;
}

// What a read must leave when the file is missing or unusable; the address and language are the
// only non-empty defaults, and the write test expects these same values on disk.
const Settings Defaults{"", "192.168.2.205", "English", false, false, false, false};
// Values unlike every default, so a default that is not applied shows.
const Settings Stale{"stale", "10.0.0.1", "Stale", true, true, true, true};

// A failing ASSERT here returns only from this helper, not from the calling test; Truncate stops a
// shorter case from keeping bytes left by the one before.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a file that fails
// to open records a failure and the test goes on.
QByteArray ReadFile(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Every group and element the reader knows, with each flag at exactly 1; several cases and tests
// reuse it.
const char* const FullFile =
    "<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj>"
    "<lastipadd><ipaddress>10.1.2.3</ipaddress></lastipadd>"
    "<lastlang><language>Lingua</language></lastlang>"
    "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
    "<enable_jump_field_tables>1</enable_jump_field_tables><Double_Click_Auto_Size>1</Double_Click_Auto_Size>"
    "</lastinternet></Conf_Settings>";

} // namespace

// All setup, including Dir and the folders behind Settings_File(), comes from ShellTest.
class SettingsFileTest : public ShellTest {};

TEST_F(SettingsFileTest, ReadsEachValueOnItsOwn)
{
    struct Case {
        const char* name;
        QByteArray xml;
        Settings expected;
    };
    // Worked results: "true", " 1" and "01" all read as false while "1" reads as true; LastProj,
    // IPAddress and double_click_auto_size are ignored for their case; a language nested under x
    // is ignored, and of two projectname elements the first wins.
    const Case cases[] = {
        {"every value", FullFile, {"Plant 1", "10.1.2.3", "Lingua", true, true, true, true}},
        {"only the language", "<Conf_Settings><lastlang><language>Lingua</language></lastlang></Conf_Settings>",
         {"", "192.168.2.205", "Lingua", false, false, false, false}},
        {"internet without update",
         "<Conf_Settings><lastinternet><enable_internet>1</enable_internet></lastinternet></Conf_Settings>",
         {"", "192.168.2.205", "English", true, false, false, false}},
        {"flags only when exactly 1",
         "<Conf_Settings><lastinternet><enable_internet>true</enable_internet><enable_update> 1</enable_update>"
         "<enable_jump_field_tables>01</enable_jump_field_tables><Double_Click_Auto_Size>1</Double_Click_Auto_Size>"
         "</lastinternet></Conf_Settings>",
         {"", "192.168.2.205", "English", false, false, false, true}},
        {"empty elements are empty texts",
         "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress></ipaddress></lastipadd>"
         "<lastlang><language/></lastlang></Conf_Settings>",
         {"", "", "", false, false, false, false}},
        {"names match with their case",
         "<Conf_Settings><LastProj><projectname>x</projectname></LastProj><lastipadd><IPAddress>1.1.1.1</IPAddress>"
         "</lastipadd><lastinternet><double_click_auto_size>1</double_click_auto_size>"
         "<enable_update>1</enable_update></lastinternet></Conf_Settings>",
         {"", "192.168.2.205", "English", false, true, false, false}},
        {"only direct children count",
         "<Conf_Settings><lastlang><x><language>Deep</language></x></lastlang>"
         "<lastproj><projectname>A</projectname><projectname>B</projectname></lastproj></Conf_Settings>",
         {"A", "192.168.2.205", "English", false, false, false, false}},
        {"declaration and comment before the root",
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- edited by hand -->\n") + FullFile,
         {"Plant 1", "10.1.2.3", "Lingua", true, true, true, true}},
        {"text with markup characters",
         "<Conf_Settings><lastproj><projectname>A &amp; B &lt;1&gt;</projectname></lastproj></Conf_Settings>",
         {"A & B <1>", "192.168.2.205", "English", false, false, false, false}},
        {"malformed", "<Conf_Settings><lastproj><projectname>x</projectname>", Defaults},
        {"not XML at all", "Conf_Settings = 1", Defaults},
        {"empty file", "", Defaults},
        {"only a comment", "<!-- nothing -->", Defaults},
    };
    // Every case overwrites the same file, so no case sees the bytes of another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Settings_File(), c.xml);
        // Stale comes first so that a value the reader neither reads nor resets fails the
        // comparison.
        SetCurrent(Stale);
        // Primed as in the missing-file test, but not checked in this loop.
        Path_Project = QStringLiteral("/stale");
        Read_Settings();
        EXPECT_EQ(Current(), c.expected);
    }
}

// Nothing is written first, so Read_Settings finds no file; besides the defaults, it must empty
// Path_Project.
TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndClosesTheConfiguration)
{
    SetCurrent(Stale);
    Path_Project = QStringLiteral("/stale");
    Read_Settings();
    EXPECT_EQ(Current(), Defaults);
    EXPECT_TRUE(Path_Project.isEmpty());
}

TEST_F(SettingsFileTest, WritesRootFirstInFixedOrder)
{
    // Right after a start without a settings file.
    Read_Settings();
    // The file holds the defaults left by reading with no settings file.
    ASSERT_TRUE(Write_Settings());
    const QByteArray bytes = ReadFile(Settings_File());
    // Checks the file begins with the root element itself, so there is no declaration or other
    // text before it.
    EXPECT_TRUE(bytes.startsWith("<Conf_Settings>")) << bytes.toStdString();

    xml::TXMLDocument doc;
    doc.LoadFromFile(Settings_File());
    const xml::TXMLNode root = doc.Node().FirstChild();
    ASSERT_EQ(root.NodeName(), QStringLiteral("Conf_Settings"));
    QStringList layout;
    // Flattens the two levels below the root into group/element=text entries, so any extra,
    // missing or reordered element changes the list.
    for (int g = 0; g < root.ChildCount(); ++g) {
        const xml::TXMLNode group = root.Child(g);
        for (int e = 0; e < group.ChildCount(); ++e)
            layout << group.NodeName() + QLatin1Char('/') + group.Child(e).NodeName() + QLatin1Char('=')
                          + group.Child(e).Text();
    }
    EXPECT_EQ(layout, QStringList({"lastproj/projectname=", "lastipadd/ipaddress=192.168.2.205",
                                   "lastlang/language=English", "lastinternet/enable_internet=0",
                                   "lastinternet/enable_update=0", "lastinternet/enable_jump_field_tables=0",
                                   "lastinternet/Double_Click_Auto_Size=0"}));
    // Nothing, such as a comment, may follow the root element.
    EXPECT_FALSE(root.NextSibling());
}

TEST_F(SettingsFileTest, WhatIsWrittenReadsBack)
{
    // The cases cover markup characters, non-ASCII text, an empty address, and leading and
    // trailing spaces, which must survive the round trip.
    const Settings cases[] = {
        {"Plant <1> & \"2\"", "10.1.2.3", "Lingua", true, false, true, false},
        {"Ölwerk ünd Söhne", "", "Français", false, true, false, true},
        {" spaced ", "192.168.2.205", "English", true, true, true, true},
    };
    for (const Settings& s : cases) {
        SCOPED_TRACE(s.project.toStdString());
        SetCurrent(s);
        ASSERT_TRUE(Write_Settings());
        // Stale between the write and the read makes the result come only from the file.
        SetCurrent(Stale);
        Read_Settings();
        EXPECT_EQ(Current(), s);
    }
}

TEST_F(SettingsFileTest, UnwritableFolderIsReportedNotRaised)
{
    WriteFile(Settings_File(), FullFile);
    // Points the program folders at a folder that does not exist, so the write must fail by
    // returning false.
    Set_Program_Folders(Dir.filePath(QStringLiteral("missing/folder")));
    SetCurrent(Defaults);
    EXPECT_FALSE(Write_Settings());
}

// A settings file nested 100,000 levels deep reads without recursion.
TEST_F(SettingsFileTest, DeepNestingIsRead)
{
    // Adds 100,000 nested x elements after the last group inside the root; the known values must
    // still read in full.
    QByteArray Deep = FullFile;
    Deep.replace("</Conf_Settings>",
                 QByteArray("<x>").repeated(100000) + QByteArray("</x>").repeated(100000) + "</Conf_Settings>");
    WriteFile(Settings_File(), Deep);
    SetCurrent(Stale);
    Read_Settings();
    EXPECT_EQ(Current(), (Settings{"Plant 1", "10.1.2.3", "Lingua", true, true, true, true}));
}

// The settings live in the data folder; a link there that leads out of it
// is not written through.
TEST_F(SettingsFileTest, NoWriteThroughALinkOutOfTheDataFolder)
{
    EXPECT_EQ(Settings_File(), Path_Data + QStringLiteral("/Pantovisor.xml"));
    const QString Outside = Dir.filePath(QStringLiteral("outside.xml"));
    WriteFile(Outside, "user's");
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("data"))));
    // The second argument makes Dir/data the data folder, which moves Settings_File() into it.
    Set_Program_Folders(Dir.path(), Dir.filePath(QStringLiteral("data")));
    // The settings path becomes a symbolic link to a file outside the data folder.
    ASSERT_TRUE(QFile::link(Outside, Settings_File()));
    SetCurrent(Defaults);
    EXPECT_FALSE(Write_Settings());
    // The outside file keeps its bytes.
    EXPECT_EQ(ReadFile(Outside), QByteArray("user's"));
}

// A file that cannot be written says why, naming it, for the box that
// tells the user; a file of several names (a backup by hard links) is
// replaced, the backup keeping its bytes.
TEST_F(SettingsFileTest, AFailureNamesTheFileAndWhyAndABackupByHardLinksStopsNoSave)
{
    // A FIFO at the settings path is a name that exists but is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Settings_File()).constData(), 0600), 0);
    String Failure;
    EXPECT_FALSE(Write_Settings(&Failure));
    // The message must hold both the path and the reason.
    EXPECT_TRUE(Failure.contains(Settings_File()) && Failure.contains(QStringLiteral("Not a regular file")))
        << Failure.toStdString();
    // Removing the FIFO lets the second half start with no settings file.
    ASSERT_TRUE(QFile::remove(Settings_File()));

    WriteFile(Settings_File(), FullFile);
    const QString Backup = Dir.filePath(QStringLiteral("backup.xml"));
    // A hard link gives the settings file a second name, Backup.
    ASSERT_EQ(::link(QFile::encodeName(Settings_File()).constData(), QFile::encodeName(Backup).constData()), 0);
    SetCurrent(Defaults);
    EXPECT_TRUE(Write_Settings(&Failure)) << Failure.toStdString();
    // The backup keeping the old bytes while the settings path gets new ones shows the file is
    // replaced, not rewritten in place.
    EXPECT_EQ(ReadFile(Backup), FullFile);
    EXPECT_NE(ReadFile(Settings_File()), FullFile);
}

} // namespace usettings_file_test
