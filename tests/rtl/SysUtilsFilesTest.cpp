// File names and folders: splitting and building names; listing, finding,
// copying, renaming; saves that leave a file whole or untouched.
// Suites: SysUtilsFiles, SysUtilsFolder.

#include "common/OtherUser.h"
#include "common/ShortLockWait.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace {

TEST(SysUtilsFiles, NamesSplitAtBothDelimiters)
{
    const struct {
        const char *Name, *Path, *Dir, *File, *Ext;
    } Cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir\\", "C:\\dir", "file.txt", ".txt"},
        {"/a/b/c.lng", "/a/b/", "/a/b", "c.lng", ".lng"},
        {"a\\b/c", "a\\b/", "a\\b", "c", ""},
        {"LANGUAGE\\English.LNG", "LANGUAGE\\", "LANGUAGE", "English.LNG", ".LNG"},
        {"a.b/c", "a.b/", "a.b", "c", ""},
        {"a/b.c.txt", "a/", "a", "b.c.txt", ".txt"},
        {"file", "", "", "file", ""},
        {"/c", "/", "/", "c", ""},
        {"dir/", "dir/", "dir", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(ExtractFilePath(C.Name), C.Path) << C.Name;
        EXPECT_EQ(ExtractFileDir(C.Name), C.Dir) << C.Name;
        EXPECT_EQ(ExtractFileName(C.Name), C.File) << C.Name;
        EXPECT_EQ(ExtractFileExt(C.Name), C.Ext) << C.Name;
    }
}

TEST(SysUtilsFiles, BuildingNames)
{
    EXPECT_EQ(ChangeFileExt("a/b.txt", ".bak"), "a/b.bak");
    EXPECT_EQ(ChangeFileExt("a.b\\c", ".x"), "a.b\\c.x");
    EXPECT_EQ(ChangeFileExt("f", ".x"), "f.x");
    EXPECT_EQ(ChangeFileExt("f.txt", ""), "f");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\"), "a\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a/"), "a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a\\"), "a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a"), "a");
    EXPECT_EQ(ExpandFileName("x/../y.txt"), QDir::currentPath() + "/y.txt");
    EXPECT_EQ(ExpandFileName("/a/./b/../c/"), "/a/c/");
}

class SysUtilsFolder : public ::testing::Test {
protected:
    QTemporaryDir Temp;
    String Dir;

    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        Dir = Temp.path();
    }

    String PathOf(const String& Name) const { return Dir + "/" + Name; }

    // Writes the file, and the folders it needs.
    void Write(const String& Name, const QByteArray& Bytes) const
    {
        QDir().mkpath(QFileInfo(PathOf(Name)).path());
        QFile F(PathOf(Name));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
    }

    QByteArray Read(const String& Name) const
    {
        QFile F(PathOf(Name));
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
    }

    QStringList Entries(const String& Folder = String()) const
    {
        return QDir(Folder.isEmpty() ? Dir : PathOf(Folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The message of the exception Body raises; empty when it raised none.
    template <class TException, class TBody>
    static String ErrorOf(TBody Body)
    {
        try {
            Body();
        } catch (const TException& E) {
            return E.Message();
        }
        return String();
    }
};

TEST_F(SysUtilsFolder, ListerMatchesMasksIgnoringCaseAndSortsNames)
{
    for (const char* Name : {"c.lng", "B.lng", "a.LNG", "d.txt", "noext", ".hidden.lng", "e.lngx"})
        Write(Name, "12345");
    ASSERT_TRUE(CreateDir(PathOf("Sub.Lng")));
    const struct {
        const char* Mask;
        Integer Attr;
        QStringList Names;
    } Cases[] = {
        {"*.lng", 0, {"a.LNG", "B.lng", "c.lng"}},
        {"*.LNG", faDirectory, {"a.LNG", "B.lng", "c.lng", "Sub.Lng"}},
        {"*.lng", faAnyFile, {".hidden.lng", "a.LNG", "B.lng", "c.lng", "Sub.Lng"}},
        {"*.*", 0, {"a.LNG", "B.lng", "c.lng", "d.txt", "e.lngx", "noext"}},
        {"*", 0, {"a.LNG", "B.lng", "c.lng", "d.txt", "e.lngx", "noext"}},
        {"?.TXT", 0, {"d.txt"}},
        {"?.lng?", 0, {"e.lngx"}},
        {"b*", 0, {"B.lng"}},
        {"*.xml", faAnyFile, {}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FindFiles(Dir, C.Mask, C.Attr), C.Names) << C.Mask;
    // The trailing delimiter of the folder may be either.
    EXPECT_EQ(FindFiles(Dir + "/", "b.LNG", 0), QStringList{"B.lng"});
}

TEST_F(SysUtilsFolder, FindFirstAndFindNextDescribeEachEntry)
{
    Write("b.bin", "12345");
    ASSERT_TRUE(CreateDir(PathOf("A")));
    TSearchRec F;
    ASSERT_EQ(FindFirst(PathOf("*"), faAnyFile, F), 0);
    EXPECT_EQ(F.Name, "A");
    EXPECT_TRUE(F.Attr & faDirectory);
    ASSERT_EQ(FindNext(F), 0);
    EXPECT_EQ(F.Name, "b.bin");
    EXPECT_EQ(F.Size, 5);
    EXPECT_FALSE(F.Attr & faDirectory);
    EXPECT_NE(F.Time, 0);
    Word Y, M, D;
    DecodeDate(F.TimeStamp, Y, M, D);
    EXPECT_GE(Y, 2024);
    EXPECT_NE(FindNext(F), 0);
    FindClose(F);
    EXPECT_NE(FindNext(F), 0);
    EXPECT_NE(FindFirst(PathOf("*.none"), faAnyFile, F), 0);
    EXPECT_NE(FindFirst(PathOf("missing/*"), faAnyFile, F), 0);
}

TEST_F(SysUtilsFolder, FindExistingNameAnswersTheStoredName)
{
    Write("English.LNG", "x");
    Write("x.txt", "lower");
    Write("X.txt", "upper");
    EXPECT_EQ(FindExistingName(Dir, "english.lng"), "English.LNG");
    EXPECT_EQ(FindExistingName(Dir, "English.LNG"), "English.LNG");
    EXPECT_EQ(FindExistingName(Dir, "x.txt"), "x.txt");
    EXPECT_EQ(FindExistingName(Dir, "X.txt"), "X.txt");
    EXPECT_EQ(FindExistingName(Dir, "X.TXT"), "X.txt");
    EXPECT_EQ(FindExistingName(Dir, "german.lng"), "");
    EXPECT_EQ(FindExistingName(Dir, ""), "");
    EXPECT_EQ(FindExistingName(PathOf("missing"), "x.txt"), "");
}

TEST_F(SysUtilsFolder, CreatingAndRemovingFolders)
{
    EXPECT_TRUE(CreateDir(PathOf("one")));
    EXPECT_FALSE(CreateDir(PathOf("one")));
    EXPECT_FALSE(CreateDir(PathOf("x/y")));
    EXPECT_TRUE(ForceDirectories(PathOf("a/b/c")));
    EXPECT_TRUE(ForceDirectories(PathOf("a/b/c")));
    EXPECT_TRUE(DirectoryExists(PathOf("a/b/c")));
    EXPECT_FALSE(FileExists(PathOf("a/b/c")));
    EXPECT_THROW(ForceDirectories(""), EInOutError);
    EXPECT_FALSE(RemoveDir(PathOf("a/b")));
    EXPECT_TRUE(RemoveDir(PathOf("a/b/c")));
    EXPECT_FALSE(DirectoryExists(PathOf("a/b/c")));
}

TEST_F(SysUtilsFolder, CopyDeleteAndRenameFiles)
{
    Write("src", "new");
    Write("dst", "old");
    EXPECT_TRUE(FileExists(PathOf("src")));
    EXPECT_FALSE(DirectoryExists(PathOf("src")));

    EXPECT_FALSE(CopyFile(PathOf("src"), PathOf("dst"), true));
    EXPECT_EQ(Read("dst"), "old");
    EXPECT_TRUE(CopyFile(PathOf("src"), PathOf("dst"), false));
    EXPECT_EQ(Read("dst"), "new");
    EXPECT_TRUE(CopyFile(PathOf("src"), PathOf("fresh"), true));
    EXPECT_EQ(Read("fresh"), "new");
    EXPECT_FALSE(CopyFile(PathOf("missing"), PathOf("dst"), false));
    EXPECT_FALSE(CopyFile(PathOf("src"), PathOf("nofolder/dst"), false));
    EXPECT_EQ(FindFiles(Dir, "*", faAnyFile), (QStringList{"dst", "fresh", "src"}));

    EXPECT_FALSE(RenameFile(PathOf("src"), PathOf("dst")));
    EXPECT_TRUE(RenameFile(PathOf("src"), PathOf("moved")));
    EXPECT_EQ(Read("moved"), "new");
    EXPECT_FALSE(FileExists(PathOf("src")));

    ASSERT_TRUE(CreateDir(PathOf("folder")));
    EXPECT_FALSE(DeleteFile(PathOf("folder")));
    EXPECT_TRUE(DeleteFile(PathOf("moved")));
    EXPECT_FALSE(DeleteFile(PathOf("moved")));
}

// A limit on the size of files the process writes: a write beyond it fails
// for any user, root included, as on a full disk.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FSaved);
        rlimit Limit = FSaved;
        Limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit FSaved{};
};

TEST_F(SysUtilsFolder, TheReaderTakesRegularFilesUpToItsCap)
{
    Write("plain.xml", "<a/>");
    EXPECT_EQ(ReadFileBytes(PathOf("plain.xml")), QByteArray("<a/>"));
    ASSERT_TRUE(QFile::link(PathOf("plain.xml"), PathOf("link.xml")));
    EXPECT_EQ(ReadFileBytes(PathOf("link.xml")), QByteArray("<a/>"));

    // A FIFO would hang a reader, a device would flood it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf("fifo.xml")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), PathOf("zero.xml")));
    ASSERT_TRUE(QDir().mkdir(PathOf("folder.xml")));
    Write("large.xml", "<");
    ASSERT_TRUE(QFile::resize(PathOf("large.xml"), MaxFileReadSize + 1));   // sparse: no disk space
    const std::pair<const char*, const char*> Refused[] = {
        {"fifo.xml", "Not a regular file"},
        {"zero.xml", "Not a regular file"},
        {"folder.xml", "directory"},
        {"large.xml", "larger than 64 MB"},
        {"missing.xml", "No such file"},
    };
    for (const auto& [Name, Reason] : Refused) {
        SCOPED_TRACE(Name);
        const String Message = ErrorOf<EFOpenError>([&, Name = Name] { ReadFileBytes(PathOf(QString::fromLatin1(Name))); });
        EXPECT_TRUE(Message.contains(PathOf(QString::fromLatin1(Name)))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(QString::fromLatin1(Reason), Qt::CaseInsensitive)) << Message.toStdString();
    }
    Write("exact.xml", "<");
    ASSERT_TRUE(QFile::resize(PathOf("exact.xml"), MaxFileReadSize));
    EXPECT_EQ(ReadFileBytes(PathOf("exact.xml")).size(), MaxFileReadSize);
}

// A full disk: a copy cut short must not replace the target, and both the
// copy and the save report it.
TEST_F(SysUtilsFolder, AWriteCutShortReplacesNothing)
{
    Write("source.xml", QByteArray(64 * 1024, 'n'));
    Write("target.xml", "old");
    {
        const TFileSizeLimit Limit(4096);
        EXPECT_FALSE(CopyFile(PathOf("source.xml"), PathOf("target.xml"), false));
        const String Message = ErrorOf<EFCreateError>(
            [&] { CopyFileAtomically(PathOf("source.xml"), PathOf("target.xml")); });
        EXPECT_TRUE(Message.contains(PathOf("target.xml"))) << Message.toStdString();
        EXPECT_FALSE(ErrorOf<EFCreateError>([&] { WriteFileAtomically(PathOf("target.xml"), Read("source.xml")); })
                         .isEmpty());
    }
    EXPECT_EQ(Read("target.xml"), QByteArray("old"));
    EXPECT_EQ(Entries(), QStringList({"source.xml", "target.xml"}));
    EXPECT_TRUE(CopyFile(PathOf("source.xml"), PathOf("target.xml"), false));
    EXPECT_EQ(Read("target.xml"), Read("source.xml"));
}

// A save of a file another program keeps locked past the wait (shortened
// to 1 s; it lets go after 4 s, which a longer wait would see) is refused
// at the bound, not before, saying the file was not saved and why; the
// file keeps its bytes and nothing is left beside it.
TEST_F(SysUtilsFolder, ASaveOfAFileKeptLockedPastTheWaitIsRefused)
{
    const TShortLockWait Short(std::chrono::seconds(1));
    Write("conf.xml", "old");
    const TFileKeptLocked Kept(PathOf("conf.xml"), std::chrono::seconds(4));
    ASSERT_TRUE(Kept.Kept());
    const auto Start = std::chrono::steady_clock::now();
    const String Message = ErrorOf<EFCreateError>([&] { WriteFileAtomically(PathOf("conf.xml"), "new"); });
    EXPECT_GE(std::chrono::steady_clock::now() - Start, std::chrono::seconds(1));
    EXPECT_EQ(Message, QStringLiteral("The file \"%1\" was not saved: another program is writing it (it holds its "
                                      "lock). Save again once that program is done.")
                           .arg(PathOf("conf.xml")));
    EXPECT_EQ(Read("conf.xml"), QByteArray("old"));
    EXPECT_EQ(Entries(), QStringList{"conf.xml"});
}

// A file made while it is written holds the pieces in order; a failure
// while they are made leaves the old file and no temporary file.
TEST_F(SysUtilsFolder, AFileWrittenInPiecesIsWholeOrNotWrittenAtAll)
{
    Write("cells.bin", "old");
    WriteFileAtomically(PathOf("cells.bin"), [](const TFilePieceWriter& Put) {
        Put("one ");
        Put(QByteArray(70000, 'p'));
        Put(" three");
    });
    EXPECT_EQ(Read("cells.bin"), "one " + QByteArray(70000, 'p') + " three");
    Write("cells.bin", "old");
    const String Message = ErrorOf<EReadError>([&] {
        WriteFileAtomically(PathOf("cells.bin"), [](const TFilePieceWriter& Put) {
            Put("half");
            throw EReadError(QStringLiteral("the source failed"));
        });
    });
    EXPECT_EQ(Message, "the source failed");
    EXPECT_EQ(Read("cells.bin"), QByteArray("old"));
    EXPECT_EQ(Entries(), QStringList({"cells.bin"}));
}

// Only what a killed save left goes: files of the temporary shape no save
// holds, and folders of that shape holding only what the program writes
// there. A user's files beside the file stay, whatever ".~" they carry,
// a hard link and a folder too.
TEST_F(SysUtilsFolder, LeftoversOfAnInterruptedSaveGoAtTheNextSaveOfThatFile)
{
    Write("conf.xml", "old");
    const QStringList Users = {"conf.xml.~a1b2", "conf.xml.~z", "conf.xml.~1", "conf.xml.~old", "conf.xml.~Backup",
                               "conf.xml.~backup", "conf.xml.~1~", "conf.xml.~", "conf.xml.bak",
                               "conf.xml.~tmp-", "conf.xml.~tmp-a1b2c3d4e5f", "conf.xml.~tmp-a1b2c3d4e5f6g",
                               "conf.xml.~tmp-A1B2C3D4E5F6", "conf.xml.~tmp_a1b2c3d4e5f6",
                               "other.xml.~tmp-a1b2c3d4e5f6"};
    for (const String& Name : Users)
        Write(Name, "the user's");
    ASSERT_TRUE(QFile::link(PathOf("conf.xml.~old"), PathOf("conf.xml.~link")));
    ASSERT_EQ(::link(QFile::encodeName(PathOf("conf.xml.~old")).constData(),
                     QFile::encodeName(PathOf("conf.xml.~hl")).constData()),
              0);
    ASSERT_TRUE(QDir().mkdir(PathOf("conf.xml.~dir")));
    // A folder of the temporary shape with a file the program never writes.
    Write("conf.xml.~tmp-000000000000/notes.txt", "the user's");
    // What killed saves left: a file, and a library's folder with its files.
    Write("conf.xml.~tmp-a1b2c3d4e5f6", "left");
    Write("conf.xml.~tmp-k3z9k3z9k3z9/conf.xml", "left");
    Write("conf.xml.~tmp-k3z9k3z9k3z9/tmp.AbCdEf0123", "left");
    // One a save still running holds.
    Write("conf.xml.~tmp-running00000", "held");
    const int Held = ::open(QFile::encodeName(PathOf("conf.xml.~tmp-running00000")).constData(), O_RDONLY);
    ASSERT_GE(Held, 0);
    ASSERT_EQ(::flock(Held, LOCK_EX), 0);

    WriteFileAtomically(PathOf("conf.xml"), "new");
    ::close(Held);
    EXPECT_EQ(Read("conf.xml"), QByteArray("new"));
    QStringList Kept = Users + QStringList{"conf.xml", "conf.xml.~dir", "conf.xml.~hl", "conf.xml.~link",
                                           "conf.xml.~tmp-000000000000", "conf.xml.~tmp-running00000"};
    Kept.sort();
    EXPECT_EQ(Entries(), Kept);
    for (const String& Name : Users + QStringList{"conf.xml.~hl", "conf.xml.~link"})
        EXPECT_EQ(Read(Name), QByteArray("the user's")) << Name.toStdString();
    EXPECT_EQ(Entries("conf.xml.~tmp-000000000000"), QStringList{"notes.txt"});

    EXPECT_TRUE(IsTemporaryFileName(QStringLiteral("bin.~tmp-k3z9k3z9k3z9"), QStringLiteral("bin")));
    for (const char* Other : {"bin.~k3z9", "bin.~tmp-K3Z9K3Z9K3Z9", "bin.~tmp-k3z9k3z9k3z", "bin.~tmp-k3z9k3z9k3z9a",
                              "bin.~old", "bins.~tmp-k3z9k3z9k3z9", "bin.~tmp-k3z9k3z9k3.9"})
        EXPECT_FALSE(IsTemporaryFileName(QString::fromLatin1(Other), QStringLiteral("bin"))) << Other;
    EXPECT_TRUE(IsTemporaryFileName(ExtractFileName(TemporaryFileName(PathOf("x"))), QStringLiteral("x")));
}

// The same for a file named beyond ASCII, in a folder of more entries than
// one read of it returns, some of them named as the file begins.
TEST_F(SysUtilsFolder, LeftoversOfAFileNamedBeyondAsciiGoFromALargeFolder)
{
    const String Name = String::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e.xml");
    for (int I = 0; I < 3000; ++I)
        Write(QStringLiteral("entry%1.xml").arg(I), "x");
    const QStringList Kept = {Name + QStringLiteral(".bak"), Name + QStringLiteral(".~"), Name + QStringLiteral(".~a1b2"),
                              String::fromUtf8("Gr\xC3\xB6sse.xml.~tmp-a1b2c3d4e5f6"),
                              QStringLiteral("entry7.xml.~tmp-a1b2c3d4e5f6")};
    for (const String& Entry : Kept + QStringList({Name + QStringLiteral(".~tmp-a1b2c3d4e5f6"),
                                                   Name + QStringLiteral(".~tmp-000000000000")}))
        Write(Entry, "left");
    WriteFileAtomically(PathOf(Name), "new");
    EXPECT_EQ(Read(Name), QByteArray("new"));
    const QStringList After = Entries();
    EXPECT_EQ(After.size(), 3000 + Kept.size() + 1);
    for (const String& Entry : Kept)
        EXPECT_TRUE(After.contains(Entry)) << Entry.toStdString();
}

// A save of FileName in a child process, stopped once its bytes are
// written and before its temporary file replaces the file: then killed, or
// let go on.
class TStoppedSave {
public:
    TStoppedSave(const String& FileName, const QByteArray& Bytes)
    {
        if (::pipe(FWritten) != 0 || ::pipe(FGoOn) != 0)
            return;
        FChild = ::fork();
        if (FChild == 0) {
            ::close(FWritten[0]);
            ::close(FGoOn[1]);
            try {
                WriteFileAtomically(FileName, [&](const TFilePieceWriter& Put) {
                    Put(Bytes);
                    char Signal = 'w';
                    if (::write(FWritten[1], &Signal, 1) != 1 || ::read(FGoOn[0], &Signal, 1) != 1)
                        ::_exit(3);
                });
            } catch (const Exception&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(FWritten[1]);
        ::close(FGoOn[0]);
        char Signal = 0;
        FStopped = FChild > 0 && ::read(FWritten[0], &Signal, 1) == 1;
    }
    ~TStoppedSave()
    {
        ::close(FWritten[0]);
        ::close(FGoOn[1]);
        if (FChild > 0)
            Kill();
    }
    // Whether the child got as far as the stop.
    bool Stopped() const { return FStopped; }
    void Kill()
    {
        ::kill(FChild, SIGKILL);
        ::waitpid(std::exchange(FChild, -1), nullptr, 0);
    }
    // Lets the save go on; whether it completed.
    bool GoOn()
    {
        const char Signal = 'g';
        int Status = -1;
        if (::write(FGoOn[1], &Signal, 1) != 1 || ::waitpid(std::exchange(FChild, -1), &Status, 0) <= 0)
            return false;
        return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    }

private:
    int FWritten[2] = {-1, -1};
    int FGoOn[2] = {-1, -1};
    pid_t FChild = -1;
    bool FStopped = false;
};

// A save killed between writing its temporary file and replacing the file
// leaves nothing where the file system makes unnamed files, else that
// temporary file, which the next save of the file removes. The temporary
// file of a save still running is its own: a save beside it keeps it, and
// both complete, the later one last.
TEST_F(SysUtilsFolder, TheNextSaveRemovesWhatAKilledSaveLeftButNotWhatARunningSaveWrites)
{
    for (const bool Killed : {true, false}) {
        SCOPED_TRACE(Killed ? "killed" : "running");
        Write("conf.xml", "old");
        TStoppedSave Stopped(PathOf("conf.xml"), "stopped save");
        ASSERT_TRUE(Stopped.Stopped());
        const QStringList During = Entries();
        ASSERT_LE(During.size(), 2) << During.join(u' ').toStdString();
        const QStringList Temporary = During.mid(1);
        for (const String& Name : Temporary)
            ASSERT_TRUE(IsTemporaryFileName(Name, QStringLiteral("conf.xml"))) << Name.toStdString();
        if (Killed)
            Stopped.Kill();

        WriteFileAtomically(PathOf("conf.xml"), "next save");
        EXPECT_EQ(Read("conf.xml"), QByteArray("next save"));
        if (!Killed) {
            EXPECT_EQ(Entries(), QStringList{"conf.xml"} + Temporary);
            EXPECT_TRUE(Stopped.GoOn());
            EXPECT_EQ(Read("conf.xml"), QByteArray("stopped save"));
        }
        EXPECT_EQ(Entries(), QStringList({"conf.xml"}));
    }
}

// The file a library writes by name before it is saved over its target
// (a workbook), with the library's own temporary files: in a folder made
// after what killed saves of the target left is gone, kept by a save of
// the target while it lives, removed with it.
TEST_F(SysUtilsFolder, AFileBesideATargetIsHeldAsTheTemporaryFileOfASave)
{
    Write("book.xlsx.~tmp-a1b2c3d4e5f6/book.xlsx", "left by a killed export");
    Write("book.xlsx.~tmp-a1b2c3d4e5f6/tmp.AbCdEf0123", "left by a killed export");
    Write("book.xlsx.~a1b2", "the user's");
    String Folder;
    {
        const TTemporaryFile Scratch(PathOf("book.xlsx"));
        Folder = ExtractFileName(Scratch.Folder());
        EXPECT_EQ(Scratch.Path(), Scratch.Folder() + QStringLiteral("/book.xlsx"));
        EXPECT_EQ(ExtractFilePath(Scratch.Folder()), Dir + u'/');
        EXPECT_TRUE(IsTemporaryFileName(Folder, QStringLiteral("book.xlsx"))) << Folder.toStdString();
        EXPECT_EQ(Entries(), QStringList({"book.xlsx.~a1b2", Folder}));
        Write(Folder + QStringLiteral("/book.xlsx"), "written by the library");
        Write(Folder + QStringLiteral("/tmp.0123456789"), "the library's own");
        WriteFileAtomically(PathOf("book.xlsx"), "saved");
        EXPECT_EQ(Entries(), QStringList({"book.xlsx", "book.xlsx.~a1b2", Folder}));
    }
    EXPECT_EQ(Entries(), QStringList({"book.xlsx", "book.xlsx.~a1b2"}));
    // A folder that cannot be made is reported for the target.
    const String Message = ErrorOf<EFCreateError>([&] { const TTemporaryFile Scratch(PathOf("none/book.xlsx")); });
    EXPECT_EQ(Message, QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(PathOf("none/book.xlsx")));
}

// A copy that must wait for another file's save: its target stays until
// the copy is put in place, then has the copy's bytes and its own
// permissions; a link out of the fence or a folder in the target's place
// is refused before anything is written. The staged name carries the
// digits of the copy's digest: only such a name whose bytes give its
// digits is the program's.
TEST_F(SysUtilsFolder, AStagedCopyReplacesItsTargetOnlyOnceItIsPutInPlace)
{
    const String Fence = PathOf("conf");
    Write("source.xml", "new");
    Write("outside.xml", "user's own file");
    Write("conf/target.xml", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("conf/target.xml")).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(PathOf("outside.xml"), PathOf("conf/out.xml")));
    ASSERT_TRUE(QDir().mkdir(PathOf("conf/folder.xml")));

    // The first 16 hex digits of the SHA-256 of "new".
    const String StagedName = QStringLiteral("target.xml.~11507a0e2f5e69d5.staged");
    EXPECT_EQ(StageFileCopy(PathOf("source.xml"), PathOf("conf/target.xml"), Fence), PathOf("conf/") + StagedName);
    EXPECT_EQ(Read("conf/target.xml"), QByteArray("old"));
    EXPECT_EQ(Read(QStringLiteral("conf/") + StagedName), QByteArray("new"));
    EXPECT_TRUE(IsOwnStagedFile(PathOf("conf/") + StagedName));
    for (const char* Refused : {"conf/out.xml", "conf/folder.xml"}) {
        SCOPED_TRACE(Refused);
        EXPECT_FALSE(ErrorOf<EFCreateError>([&] {
                         StageFileCopy(PathOf("source.xml"), PathOf(QString::fromLatin1(Refused)), Fence);
                     }).isEmpty());
    }
    EXPECT_EQ(Entries("conf"), QStringList({"folder.xml", "out.xml", "target.xml", StagedName}));

    PutStagedFileInPlace(PathOf("conf/") + StagedName);
    EXPECT_EQ(Read("conf/target.xml"), QByteArray("new"));
    struct stat St {};
    ASSERT_EQ(::stat(QFile::encodeName(PathOf("conf/target.xml")).constData(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries("conf"), QStringList({"folder.xml", "out.xml", "target.xml"}));
    EXPECT_EQ(Read("outside.xml"), QByteArray("user's own file"));
    // Nothing staged: nothing to put in place.
    const String Message = ErrorOf<EFCreateError>([&] { PutStagedFileInPlace(PathOf("conf/") + StagedName); });
    EXPECT_TRUE(Message.contains(PathOf("conf/target.xml"))) << Message.toStdString();

    EXPECT_EQ(StagedFileTarget(QStringLiteral("a.xml.~0123456789abcdef.staged")), QStringLiteral("a.xml"));
    EXPECT_EQ(StagedFileTarget(QStringLiteral("/c/a.xml.~0123456789abcdef.staged")), QStringLiteral("/c/a.xml"));
    for (const char* Other : {"a.xml.staged", "A.XML.STAGED", "notes.txt.staged", ".~0123456789abcdef.staged",
                              "/c/.~0123456789abcdef.staged", "a.xml.~0123456789ABCDEF.staged",
                              "a.xml.~0123456789abcde.staged", "a.xml.~0123456789abcdefa.staged",
                              "a.xml.~0123456789abcdeg.staged", "a.xml.-0123456789abcdef.staged", "a.xml"})
        EXPECT_EQ(StagedFileTarget(QString::fromLatin1(Other)), String()) << Other;
    // Bytes that do not give the name's digits: no copy of the program's.
    Write(QStringLiteral("conf/") + StagedName, "changed");
    Write("conf/notes.txt.staged", "new");
    EXPECT_FALSE(IsOwnStagedFile(PathOf("conf/") + StagedName));
    EXPECT_FALSE(IsOwnStagedFile(PathOf("conf/notes.txt.staged")));
    EXPECT_FALSE(IsOwnStagedFile(PathOf("conf/missing.xml.~11507a0e2f5e69d5.staged")));
}

// A configuration received with links: a save writes through a link only
// when the file it leads to lies inside the fence (the configuration).
TEST_F(SysUtilsFolder, LinksAreWrittenThroughOnlyInsideTheFence)
{
    const String Fence = PathOf("conf");
    Write("conf/sub/real.xml", "real");
    Write("outside.xml", "user's own file");
    ASSERT_TRUE(QDir().mkdir(PathOf("elsewhere")));
    ASSERT_TRUE(QFile::link(PathOf("conf/sub/real.xml"), PathOf("conf/inside.xml")));
    ASSERT_TRUE(QFile::link(PathOf("outside.xml"), PathOf("conf/out.xml")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../outside.xml"), PathOf("conf/relative.xml")));
    ASSERT_TRUE(QFile::link(PathOf("elsewhere"), PathOf("conf/bin")));

    WriteFileAtomically(PathOf("conf/inside.xml"), "through", Fence);
    EXPECT_EQ(Read("conf/sub/real.xml"), QByteArray("through"));
    EXPECT_TRUE(QFileInfo(PathOf("conf/inside.xml")).isSymLink());

    for (const char* Name : {"conf/out.xml", "conf/relative.xml", "conf/bin/image.bin"}) {
        SCOPED_TRACE(Name);
        const String Message =
            ErrorOf<EFCreateError>([&] { WriteFileAtomically(PathOf(QString::fromLatin1(Name)), "x", Fence); });
        EXPECT_TRUE(Message.contains(QStringLiteral("outside"))) << Message.toStdString();
    }
    EXPECT_EQ(Read("outside.xml"), QByteArray("user's own file"));
    EXPECT_TRUE(QFileInfo(PathOf("conf/out.xml")).isSymLink());
    EXPECT_TRUE(Entries("elsewhere").isEmpty());

    // Without a fence (a file the user chose) a link is followed anywhere.
    WriteFileAtomically(PathOf("conf/out.xml"), "chosen");
    EXPECT_EQ(Read("outside.xml"), QByteArray("chosen"));
}

// Every chain of one to three symbolic links, each hop relative in its own
// folder, absolute into another folder or relative into it, ending at a
// file, at no file, or in a folder that is missing: a save writes through
// the chain, making the last name as a shell's ">" makes it, and every link
// stays the link it was; where the last name's folder is missing it is
// refused naming the link, and nothing is made or removed. A save of the
// same kind (a TTemporaryFile) makes its scratch folder beside the file it
// will replace, never beside the link. Printed: each chain, as it is made.
TEST_F(SysUtilsFolder, EveryChainOfLinksIsWrittenThroughAndStaysAChainOfLinks)
{
    enum THop { hSameRelative, hOtherAbsolute, hOtherRelative };
    enum TEnd { eFile, eNoFile, eNoFolder };
    ASSERT_TRUE(QDir().mkpath(PathOf("a")) && QDir().mkpath(PathOf("b")));
    int Case = 0;
    for (int Length = 1; Length <= 3; ++Length) {
        int Shapes = 1;
        for (int I = 0; I < Length; ++I)
            Shapes *= 3;
        for (int Shape = 0; Shape < Shapes; ++Shape)
            for (const TEnd End : {eFile, eNoFile, eNoFolder}) {
                // Link I lies in Folders[I] and names link I + 1, the last
                // the file; the names are this case's own.
                const String Tag = QStringLiteral("c%1").arg(++Case);
                QStringList Folders{QStringLiteral("a")}, Texts, Described;
                for (int I = 0, Rest = Shape; I < Length; ++I, Rest /= 3) {
                    const auto Hop = THop(Rest % 3);
                    const String Here = Folders.last();
                    String There = Hop == hSameRelative ? Here : Here == QLatin1String("a") ? QStringLiteral("b")
                                                                                          : QStringLiteral("a");
                    if (I == Length - 1 && End == eNoFolder)
                        There += QStringLiteral("/missing");
                    const String Name = QStringLiteral("%1-%2").arg(Tag).arg(I + 1);
                    Texts << (Hop == hOtherAbsolute  ? PathOf(There + u'/' + Name)
                              : Hop == hSameRelative ? (There == Here ? Name : There.mid(Here.size() + 1) + u'/' + Name)
                                                     : QStringLiteral("../") + There + u'/' + Name);
                    Folders << There;
                    Described << Texts.last();
                }
                const String Start = Folders[0] + u'/' + Tag;
                const String Last = Folders.last() + u'/' + QStringLiteral("%1-%2").arg(Tag).arg(Length);
                SCOPED_TRACE((Start + QStringLiteral(" -> ") + Described.join(QStringLiteral(" -> "))).toStdString());
                for (int I = 0; I < Length; ++I) {
                    const String Link = I == 0 ? Start : Folders[I] + u'/' + QStringLiteral("%1-%2").arg(Tag).arg(I);
                    ASSERT_EQ(::symlink(QFile::encodeName(Texts[I]).constData(),
                                        QFile::encodeName(PathOf(Link)).constData()),
                              0);
                }
                if (End == eFile)
                    Write(Last, "old");
                const QStringList BeforeA = Entries("a"), BeforeB = Entries("b");

                const String Message = ErrorOf<EFCreateError>([&] { WriteFileAtomically(PathOf(Start), "new"); });
                if (End == eNoFolder) {
                    EXPECT_TRUE(Message.startsWith(QStringLiteral("Cannot create file \"%1\"").arg(PathOf(Start))))
                        << Message.toStdString();
                    EXPECT_EQ(Entries("a"), BeforeA);
                    EXPECT_EQ(Entries("b"), BeforeB);
                    EXPECT_FALSE(
                        ErrorOf<EFCreateError>([&] { const TTemporaryFile Scratch(PathOf(Start)); }).isEmpty());
                } else {
                    EXPECT_EQ(Message, String());
                    EXPECT_EQ(Read(Last), QByteArray("new"));
                    const TTemporaryFile Scratch(PathOf(Start));
                    EXPECT_EQ(QFileInfo(Scratch.Folder()).absolutePath(), QFileInfo(PathOf(Last)).absolutePath());
                    EXPECT_EQ(QFileInfo(Scratch.Path()).fileName(), QFileInfo(Last).fileName());
                }
                for (int I = 0; I < Length; ++I) {
                    const String Link = I == 0 ? Start : Folders[I] + u'/' + QStringLiteral("%1-%2").arg(Tag).arg(I);
                    char Text[4096];
                    const ssize_t N = ::readlink(QFile::encodeName(PathOf(Link)).constData(), Text, sizeof Text);
                    EXPECT_EQ(QFile::decodeName(QByteArray(Text, N > 0 ? int(N) : 0)), Texts[I]) << Link.toStdString();
                }
            }
    }
    // Nothing but the chains and their files: no temporary file was left.
    for (const char* Folder : {"a", "b"})
        for (const String& Entry : Entries(QString::fromLatin1(Folder)))
            EXPECT_TRUE(Entry.startsWith(u'c') && !Entry.contains(QStringLiteral(".~"))) << Entry.toStdString();
}

// What a save does not replace, whatever leads to it: a FIFO, a folder, a
// link that loops. Each is refused naming the name saved to, and every
// name stays as it was.
TEST_F(SysUtilsFolder, AFifoAFolderOrALoopIsRefusedAndKept)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(PathOf("pipe"), PathOf("to-pipe")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), PathOf("to-null")));
    ASSERT_TRUE(QDir().mkdir(PathOf("folder")));
    ASSERT_TRUE(QFile::link(PathOf("folder"), PathOf("to-folder")));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop-b"), PathOf("loop-a")));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop-a"), PathOf("loop-b")));
    const QStringList Before = Entries();
    const struct {
        const char* Name;
        const char* Reason;
    } Cases[] = {{"pipe", "Not a regular file"},    {"to-pipe", "Not a regular file"},
                 {"to-null", "Not a regular file"}, {"to-folder", "Is a directory"},
                 {"loop-a", "Too many levels of symbolic links"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const String Path = PathOf(QString::fromLatin1(C.Name));
        const String Message = ErrorOf<EFCreateError>([&] { WriteFileAtomically(Path, "new"); });
        EXPECT_TRUE(Message.startsWith(QStringLiteral("Cannot create file \"%1\"").arg(Path))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(QLatin1String(C.Reason))) << Message.toStdString();
        EXPECT_FALSE(ErrorOf<EFCreateError>([&] { const TTemporaryFile Scratch(Path); }).isEmpty());
    }
    EXPECT_EQ(Entries(), Before);
    for (const char* Link : {"to-pipe", "to-null", "to-folder", "loop-a", "loop-b"})
        EXPECT_TRUE(QFileInfo(PathOf(QString::fromLatin1(Link))).isSymLink()) << Link;
}

// A file of several names (a backup by hard links) is replaced under the
// name saved to, or the name its link leads to, by a new file of one name
// with the old permissions; its other names, in the folder and elsewhere,
// keep the old bytes, as a snapshot needs.
TEST_F(SysUtilsFolder, AFileOfSeveralNamesIsReplacedAndItsOtherNamesKeepTheOldBytes)
{
    for (const char* Saved : {"data.csv", "second.csv", "to-data.csv", "snapshot/data.csv"}) {
        SCOPED_TRACE(Saved);
        QDir(PathOf("snapshot")).removeRecursively();
        for (const char* Name : {"data.csv", "second.csv", "to-data.csv"})
            QFile::remove(PathOf(QLatin1String(Name)));
        Write("data.csv", "old");
        ASSERT_EQ(::chmod(QFile::encodeName(PathOf("data.csv")).constData(), 0640), 0);
        ASSERT_TRUE(QDir().mkdir(PathOf("snapshot")));
        for (const char* Other : {"second.csv", "snapshot/data.csv"})
            ASSERT_EQ(::link(QFile::encodeName(PathOf("data.csv")).constData(),
                             QFile::encodeName(PathOf(QLatin1String(Other))).constData()),
                      0);
        ASSERT_TRUE(QFile::link(QStringLiteral("data.csv"), PathOf("to-data.csv")));
        WriteFileAtomically(PathOf(QLatin1String(Saved)), "new");
        // The name written: the one saved to, or where its link leads.
        const QString Written = QByteArrayView(Saved) == "to-data.csv" ? QStringLiteral("data.csv") : QLatin1String(Saved);
        struct stat St {};
        ASSERT_EQ(::stat(QFile::encodeName(PathOf(Written)).constData(), &St), 0);
        EXPECT_EQ(St.st_nlink, 1u);
        EXPECT_EQ(St.st_mode & 07777, 0640u);
        for (const char* Name : {"data.csv", "second.csv", "snapshot/data.csv"})
            EXPECT_EQ(Read(QLatin1String(Name)), QLatin1String(Name) == Written ? QByteArray("new") : QByteArray("old"))
                << Name;
        EXPECT_TRUE(QFileInfo(PathOf("to-data.csv")).isSymLink());
    }
}

// A link into a folder the user may not write: refused naming the link,
// which stays; the folder is left as it was.
TEST_F(SysUtilsFolder, ALinkIntoAFolderTheUserMayNotWriteIsRefusedAndKept)
{
    Write("locked/kept.csv", "old");
    ASSERT_TRUE(QDir().mkdir(PathOf("mine")));
    ASSERT_TRUE(QFile::link(PathOf("locked/new.csv"), PathOf("mine/to-new.csv")));
    ASSERT_TRUE(QFile::link(PathOf("locked/kept.csv"), PathOf("mine/to-kept.csv")));
    ASSERT_EQ(::chmod(QFile::encodeName(Dir).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("locked")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("locked/kept.csv")).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("mine")).constData(), 0777), 0);
    std::string Why;
    const int Code = testuser::RunAsOtherUser(
        [&] {
            int Faults = 0;
            for (const char* Link : {"mine/to-new.csv", "mine/to-kept.csv"}) {
                const String Path = PathOf(QString::fromLatin1(Link));
                const String Message = ErrorOf<EFCreateError>([&] { WriteFileAtomically(Path, "new"); });
                // An existing file was not saved; a new one could not be made.
                const String Said = QLatin1String(Link) == QLatin1String("mine/to-kept.csv")
                                        ? QStringLiteral("The file \"%1\" was not saved: its folder").arg(Path)
                                        : QStringLiteral("Cannot create file \"%1\". Its folder").arg(Path);
                Faults += !Message.startsWith(Said);
                Faults += ErrorOf<EFCreateError>([&] { const TTemporaryFile Scratch(Path); }).isEmpty();
            }
            return Faults;
        },
        Why);
    if (Code < 0)
        GTEST_SKIP() << Why;
    EXPECT_EQ(Code, 0);
    EXPECT_EQ(Entries("locked"), QStringList{"kept.csv"});
    EXPECT_EQ(Read("locked/kept.csv"), QByteArray("old"));
    EXPECT_EQ(Entries("mine"), QStringList({"to-kept.csv", "to-new.csv"}));
    EXPECT_TRUE(QFileInfo(PathOf("mine/to-new.csv")).isSymLink());
}

TEST_F(SysUtilsFolder, AFileTheUserMayNotWriteIsNotReplaced)
{
    Write("shared/locked.xml", "keep");
    Write("shared/open.xml", "old");
    ASSERT_TRUE(QFile::setPermissions(PathOf("shared/locked.xml"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(PathOf("shared/open.xml"), QFileDevice::Permissions(0x7777)));
    // The other user may write the folder (and the files it owns), not the
    // read-only file.
    ASSERT_EQ(::chmod(QFile::encodeName(Dir).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("shared")).constData(), 0777), 0);
    std::string Why;
    const int Code = testuser::RunAsOtherUser(
        [&] {
            const String Locked = ErrorOf<EFCreateError>([&] { WriteFileAtomically(PathOf("shared/locked.xml"), "x"); });
            if (!Locked.contains(QStringLiteral("read-only")))
                return 1;
            WriteFileAtomically(PathOf("shared/open.xml"), "new");
            return 0;
        },
        Why);
    if (Code < 0)
        GTEST_SKIP() << Why;
    EXPECT_EQ(Code, 0);
    EXPECT_EQ(Read("shared/locked.xml"), QByteArray("keep"));
    EXPECT_EQ(Read("shared/open.xml"), QByteArray("new"));
    EXPECT_EQ(Entries("shared"), QStringList({"locked.xml", "open.xml"}));
}

} // namespace
