/*
 * Tests the INI readers and writers: TIniFile, which sees changes others make to the file and
 * writes to it on each call, and TMemIniFile, which keeps what it read and writes only on
 * UpdateFile. Each test writes its input bytes into a fresh temporary folder through the IniFiles
 * fixture, opens readers on that path, and checks the values read or the exact bytes left on disk.
 * The shared Sample holds comments, blank lines, a line without an equals sign, a duplicate key
 * and a section repeated in another case, so the rules for case, trimming and which duplicate wins
 * are all checked.
 */
#include "rtl/IniFiles.h"
#include "RtlTestPrint.h"
#include "common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ini_files_test {

namespace {

// Each test gets its own temporary folder, removed with the fixture; SetUp stops the test at once
// if the folder could not be made.
class IniFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // Every test uses settings.ini unless it needs a second file beside it.
    String Path(const String& Name = "settings.ini") const { return Dir.filePath(Name); }

    // Truncate drops any longer earlier contents, so the file holds exactly these bytes; a failed
    // open ends only this helper, not the test.
    void Put(const QByteArray& Bytes, const String& Name = "settings.ini") const
    {
        QFile F(Path(Name));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Bytes);
    }

    QByteArray Get(const String& Name = "settings.ini") const
    {
        QFile F(Path(Name));
        // A missing file yields a marker, not empty bytes, so it can never compare equal to an
        // expected empty file.
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir Dir;
};

// Copies the list into a vector so one EXPECT_EQ compares the whole list and prints it on failure.
std::vector<String> Lines(const TStrings& S)
{
    std::vector<String> R;
    for (int I = 0; I < S.Count(); ++I)
        R.push_back(S.Strings(I));
    return R;
}

// "Col0 = 64" and "  col1=100  " need trimming, "; Col2=5" is a comment, "Col0=999" is a later
// duplicate that must lose, "[ Colours ]" has a padded name, "[Empty]" has no keys, and "[grid]"
// repeats Grid in another case.
const QByteArray Sample = "; settings of the grid\r\n"
                          "\r\n"
                          "[Grid]\r\n"
                          "Col0 = 64\r\n"
                          "  col1=100  \r\n"
                          "no equals sign here\r\n"
                          "; Col2=5\r\n"
                          "Col0=999\r\n"
                          "\r\n"
                          "; next the colours\r\n"
                          "[ Colours ]\r\n"
                          "Back=$FF\r\n"
                          "[Empty]\r\n"
                          "[grid]\r\n"
                          "Col3=7\r\n";

} // namespace

TEST_F(IniFiles, ReadsKeysWithoutCaseTrimmedAndTheFirstOfDuplicates)
{
    Put(Sample);
    // Both classes run the same checks; each lambda makes a fresh reader on the same file.
    for (auto Make : std::vector<std::function<TCustomIniFile*()>>{
             [&] { return new TIniFile(Path()); }, [&] { return new TMemIniFile(Path()); }}) {
        std::unique_ptr<TCustomIniFile> Ini(Make());
        EXPECT_EQ(Ini->ReadString("GRID", "col0", "x"), "64");
        EXPECT_EQ(Ini->ReadString("grid", "COL1", "x"), "100");
        EXPECT_EQ(Ini->ReadString("Grid", "Col2", "x"), "x");
        // Col3 sits only in the second, lower-case block, so only the first block of a repeated
        // section is read.
        EXPECT_EQ(Ini->ReadString("Grid", "Col3", "x"), "x");
        EXPECT_EQ(Ini->ReadString("colours", "back", "x"), "$FF");
        EXPECT_EQ(Ini->ReadString("Missing", "Col0", "dflt"), "dflt");

        TStringList S;
        Ini->ReadSections(&S);
        EXPECT_EQ(Lines(S), (std::vector<String>{"Grid", "Colours", "Empty"}));
        Ini->ReadSection("grid", &S);
        EXPECT_EQ(Lines(S), (std::vector<String>{"Col0", "col1"}));
        Ini->ReadSectionValues("Grid", &S);
        EXPECT_EQ(Lines(S), (std::vector<String>{"Col0=64", "col1=100"}));
        EXPECT_TRUE(Ini->SectionExists("COLOURS"));
        // Empty is listed by ReadSections yet reported as absent, since it has no keys.
        EXPECT_FALSE(Ini->SectionExists("Empty"));
        EXPECT_FALSE(Ini->SectionExists("Nowhere"));
        EXPECT_TRUE(Ini->ValueExists("Grid", "COL1"));
        EXPECT_FALSE(Ini->ValueExists("Grid", "Col2"));
    }
}

TEST_F(IniFiles, NumbersAndBooleansReadAsTheFrameworkConvertsThem)
{
    Put("[N]\r\na=10\r\nb=$1F\r\nc=0x1F\r\nd=010\r\ne=abc\r\nf=\r\ng=99999999999\r\nh=-7\r\n"
        "t=1\r\nu=0\r\nv=2\r\nw=yes\r\nx=1.5\r\ny=1,5\r\nz=1e3\r\n");
    TMemIniFile Ini(Path());
    // $1F and 0x1F both give 31, 010 gives 10 rather than 8, and text, an empty value and a number
    // too large for Integer all give the default.
    const std::vector<std::pair<const char*, Integer>> Ints{
        {"a", 10}, {"b", 31}, {"c", 31}, {"d", 10}, {"e", -1}, {"f", -1}, {"g", -1}, {"h", -7}, {"none", -1}};
    for (const auto& [Key, Expected] : Ints)
        EXPECT_EQ(Ini.ReadInteger("N", Key, -1), Expected) << Key;
    // "2" reads true as a nonzero number, while "yes" is not a number, so w returns whichever
    // default is passed.
    const std::vector<std::tuple<const char*, bool, bool>> Bools{
        {"t", false, true}, {"u", true, false}, {"v", false, true}, {"w", true, true}, {"w", false, false},
        {"none", true, true}};
    for (const auto& [Key, Default, Expected] : Bools)
        EXPECT_EQ(Ini.ReadBool("N", Key, Default), Expected) << Key;

    EXPECT_DOUBLE_EQ(Ini.ReadFloat("N", "x", 0), 1.5);
    // With '.' as the separator "1,5" does not parse and the default comes back.
    EXPECT_DOUBLE_EQ(Ini.ReadFloat("N", "y", -2), -2);
    EXPECT_DOUBLE_EQ(Ini.ReadFloat("N", "z", 0), 1000);
    EXPECT_DOUBLE_EQ(Ini.ReadFloat("N", "none", 4.25), 4.25);
    // The global settings are put back even when a check fails, as EXPECT does not end the test.
    const TFormatSettings Saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    EXPECT_DOUBLE_EQ(Ini.ReadFloat("N", "y", -2), 1.5);
    FormatSettings = Saved;

    // Integers are written in decimal with their sign and booleans as 1 and 0.
    Ini.WriteInteger("W", "i", -42);
    Ini.WriteBool("W", "t", true);
    Ini.WriteBool("W", "f", false);
    EXPECT_EQ(Ini.ReadString("W", "i", ""), "-42");
    EXPECT_EQ(Ini.ReadString("W", "t", ""), "1");
    EXPECT_EQ(Ini.ReadString("W", "f", ""), "0");
}

TEST_F(IniFiles, RewriteKeepsCommentsBlankLinesAndOrder)
{
    Put(Sample);
    {
        TIniFile Ini(Path());
        Ini.WriteString("GRID", "COL1", " 120 ");
        Ini.WriteInteger("Grid", "Col9", 9);
        Ini.WriteString("Empty", "k", "v");
        Ini.WriteString("New", "Key", "a b");
        Ini.DeleteKey("grid", "col0");
    }
    // The rewrite replaced "  col1=100  " in place, keeping the file's spelling col1 and trimming
    // " 120 "; both Col0 lines went; Col9 went after the section's last line before the blank
    // line; New was appended after a blank line.
    EXPECT_EQ(Get(), QByteArray("; settings of the grid\r\n"
                                "\r\n"
                                "[Grid]\r\n"
                                "col1=120\r\n"
                                "no equals sign here\r\n"
                                "; Col2=5\r\n"
                                "Col9=9\r\n"
                                "\r\n"
                                "; next the colours\r\n"
                                "[ Colours ]\r\n"
                                "Back=$FF\r\n"
                                "[Empty]\r\n"
                                "k=v\r\n"
                                "[grid]\r\n"
                                "Col3=7\r\n"
                                "\r\n"
                                "[New]\r\n"
                                "Key=a b\r\n"));

    TIniFile Ini(Path());
    // Erasing grid drops both blocks and every line from each header to the next, so the comment
    // and blank line before [ Colours ] go too; erasing a missing section changes nothing.
    Ini.EraseSection("grid");
    Ini.EraseSection("Nowhere");
    EXPECT_EQ(Get(), QByteArray("; settings of the grid\r\n"
                                "\r\n"
                                "[ Colours ]\r\n"
                                "Back=$FF\r\n"
                                "[Empty]\r\n"
                                "k=v\r\n"
                                "[New]\r\n"
                                "Key=a b\r\n"));
}

TEST_F(IniFiles, MissingFilesReadEmptyAndAreMadeOnTheFirstWrite)
{
    TIniFile Ini(Path("new.ini"));
    EXPECT_EQ(Ini.ReadString("S", "K", "d"), "d");
    TStringList L;
    Ini.ReadSections(&L);
    EXPECT_EQ(L.Count(), 0);
    // Reading a missing file does not create it.
    EXPECT_FALSE(QFile::exists(Path("new.ini")));
    Ini.WriteString("S", "K", "v");
    EXPECT_EQ(Get("new.ini"), QByteArray("[S]\r\nK=v\r\n"));

    TMemIniFile Mem(Path("mem.ini"));
    Mem.WriteString("S", "K", "v");
    Mem.WriteString("T", "L", "w");
    EXPECT_FALSE(QFile::exists(Path("mem.ini")));
    Mem.UpdateFile();
    // UpdateFile separates sections with one blank line.
    EXPECT_EQ(Get("mem.ini"), QByteArray("[S]\r\nK=v\r\n\r\n[T]\r\nL=w\r\n"));
}

TEST_F(IniFiles, IniFileSeesChangesMadeByOthersMemIniFileDoesNot)
{
    Put("[S]\r\nK=1\r\n");
    TIniFile A(Path()), B(Path());
    TMemIniFile Mem(Path());
    EXPECT_EQ(A.ReadString("S", "K", ""), "1");
    B.WriteString("S", "K", "2");
    B.WriteString("S", "L", "3");
    // A reads the file again, so it sees B's write.
    EXPECT_EQ(A.ReadString("S", "K", ""), "2");
    // A writes on top of what B wrote, not over it.
    A.WriteString("S", "M", "4");
    EXPECT_EQ(Get(), QByteArray("[S]\r\nK=2\r\nL=3\r\nM=4\r\n"));
    // Mem read the file when made and still returns the old value.
    EXPECT_EQ(Mem.ReadString("S", "K", ""), "1");
}

TEST_F(IniFiles, WritesThatWouldNotReadBackAreRefused)
{
    TMemIniFile Ini(Path());
    // Each write would read back differently: the line break splits the value, "a=b" would split
    // at its own equals sign, "; c" would read as a comment, "[x=y]" as a section header, and the
    // section name would inject a header.
    const std::vector<std::tuple<String, String, String>> Bad{
        {"S", "K", "two\r\nlines"}, {"S", "a=b", "v"}, {"S", "; c", "v"}, {"S", "[x", "y]"}, {"S\n[T]", "K", "v"}};
    for (const auto& [Section, Ident, Value] : Bad)
        EXPECT_THROW(Ini.WriteString(Section, Ident, Value), EIniFileException) << Ident.toStdString();
    TStringList L;
    Ini.ReadSections(&L);
    // The refused writes left no section behind.
    EXPECT_EQ(L.Count(), 0);
}

TEST_F(IniFiles, AFailedWriteLeavesTheOldFileAsItWas)
{
    const QByteArray Old = "; keep me\r\n[S]\r\nK=old\r\n";
    // A file size limit makes the write fail for any user, root included.
    auto LimitFileSize = [](rlim_t Limit) {
        rlimit R{};
        getrlimit(RLIMIT_FSIZE, &R);
        const rlimit Saved = R;
        R.rlim_cur = Limit;
        setrlimit(RLIMIT_FSIZE, &R);
        return Saved;
    };
    struct Provocation {
        const char* Name;
        std::function<void()> Start, Stop;
    };
    rlimit SavedLimit{};
    std::vector<Provocation> Ways{
        {"file size limit",
         [&] {
             // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending
             // the process.
             std::signal(SIGXFSZ, SIG_IGN);
             SavedLimit = LimitFileSize(8);
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &SavedLimit);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    // Root ignores folder permissions, so the read-only folder would not make its write fail.
    if (geteuid() != 0)
        Ways.push_back({"read-only folder",
                        [&] { QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner); },
                        [&] { QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }});

    for (const Provocation& Way : Ways) {
        Put(Old);
        TIniFile Ini(Path());
        TMemIniFile Mem(Path());
        // The change goes only to memory before the failure starts; it meets the failure at
        // UpdateFile below.
        Mem.WriteString("S", "K", "a value long enough to pass the limit");
        Way.Start();
        try {
            Ini.WriteString("S", "K", "a value long enough to pass the limit");
            ADD_FAILURE() << Way.Name;
        } catch (const EIniFileException& E) {
            // The save's own message follows, naming the file and why.
            EXPECT_TRUE(E.Message().startsWith("Unable to write to " + Path() + ": The file \"" + Path() + "\" was not saved: "))
                << Way.Name << ": " << E.what();
            // The message must be longer than the two paths plus its fixed text, so some reason
            // was appended.
            EXPECT_GT(E.Message().size(), 2 * Path().size() + 50) << "no reason given: " << E.what();
        }
        EXPECT_THROW(Mem.UpdateFile(), EFCreateError) << Way.Name;
        Way.Stop();
        EXPECT_EQ(Get(), Old) << Way.Name;
        // No other file was left in the folder by the failed saves.
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"settings.ini"}) << Way.Name;
        // The failed change is forgotten: the file is read again.
        EXPECT_EQ(Ini.ReadString("S", "K", ""), "old") << Way.Name;
    }
}

// An INI file a Windows program wrote in its ANSI code page: the euro sign,
// typographic quotes and dashes (bytes 0x80 to 0x9F) read as those
// characters, not as control characters; the bytes the code page leaves
// undefined come back as the control characters of the same number. The
// file written back is UTF-8 and reads the same.
TEST_F(IniFiles, AWindows1252FileReadsItsTypographicCharacters)
{
    QFile Fixture(testpaths::Fixture(QStringLiteral("text/windows-1252.ini")));
    ASSERT_TRUE(Fixture.open(QIODevice::ReadOnly));
    // The fixture's bytes go in unchanged, so the reader meets them in their original encoding.
    Put(Fixture.readAll());
    const String Unit = QStringLiteral(u"\u20AC per \u201Cpiece\u201D \u2013 net");
    const String Undefined = QStringLiteral(u"\u0081\u008D\u008F\u0090\u009D");
    {
        TMemIniFile Ini(Path());
        EXPECT_EQ(Ini.ReadString("Prices", "Unit", ""), Unit);
        EXPECT_EQ(Ini.ReadString("Prices", "Name", ""), QStringLiteral(u"Caf\u00E9"));
        EXPECT_EQ(Ini.ReadString("Prices", "Undefined", ""), Undefined);
        Ini.WriteString("Prices", "More", "x");
        Ini.UpdateFile();
    }
    // The value was written back as UTF-8, and a fresh reader gets the same strings from it.
    EXPECT_TRUE(Get().contains("Unit=\xE2\x82\xAC per \xE2\x80\x9C" "piece\xE2\x80\x9D \xE2\x80\x93 net"));
    TMemIniFile Again(Path());
    EXPECT_EQ(Again.ReadString("Prices", "Unit", ""), Unit);
    EXPECT_EQ(Again.ReadString("Prices", "Undefined", ""), Undefined);
}

} // namespace ini_files_test
