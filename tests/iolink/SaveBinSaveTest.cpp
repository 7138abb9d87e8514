// Writing the two images: the "bin" folder, failures and old images.
#include "SaveBinTestSupport.h"

#include "common/FileAttributes.h"
#include "common/OtherUser.h"
#include "common/ShortLockWait.h"
#include "iolink/USaveBincc.h"
#include "shellcore/UConfiguration_Lock.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace save_bin_save_test {

using namespace savebin_test;

namespace {

class SaveBinSaveTest : public TBinProject {
protected:
    // Old images that a failed step must leave as they are.
    void WriteOldImages()
    {
        ASSERT_TRUE(QDir(PathIn(QString())).mkpath(QStringLiteral("bin")));
        WriteFile(BinFile("bank1.bin"), "old bank1");
        WriteFile(BinFile("bank2.bin"), "old bank2");
    }
    void ExpectOldImages()
    {
        EXPECT_EQ(ReadFile(BinFile("bank1.bin")), QByteArray("old bank1"));
        EXPECT_EQ(ReadFile(BinFile("bank2.bin")), QByteArray("old bank2"));
    }
    QStringList BinEntries() const
    {
        return QDir(PathIn(QStringLiteral("bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    String SaveError()
    {
        try {
            Save_Bin();
        } catch (const ESaveBinError& E) {
            return E.Message();
        }
        ADD_FAILURE() << "Save_Bin reported no error";
        return String();
    }
};

TEST_F(SaveBinSaveTest, CreatesTheBinFolderAndWritesBothImages)
{
    WriteParGen({{"EtherNetIP_IP4", "9"}});
    Compile_Bin();
    ASSERT_FALSE(QDir(PathIn(QStringLiteral("bin"))).exists());
    Save_Bin();
    EXPECT_EQ(ReadFile(BinFile("bank1.bin")), Bin_Bank1());
    EXPECT_EQ(ReadFile(BinFile("bank1.bin")).size(), 2048);
    EXPECT_EQ(ReadFile(BinFile("bank2.bin")), Bin_Bank2());
    EXPECT_EQ(BinEntries(), QStringList({QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
}

TEST_F(SaveBinSaveTest, ReplacesOldImagesAndKeepsTheStoredLetterCase)
{
    ASSERT_TRUE(QDir(PathIn(QString())).mkpath(QStringLiteral("BIN")));
    WriteFile(PathIn(QStringLiteral("BIN/BANK1.BIN")), "old bank1");
    Compile_Bin();
    Save_Bin();
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("BIN/BANK1.BIN"))), Bin_Bank1());
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("BIN/bank2.bin"))), Bin_Bank2());
    EXPECT_FALSE(QDir(PathIn(QStringLiteral("bin"))).exists());
}

// The configuration folder's own flock kept by another process (a backup
// or sync tool) past the wait the program gives any lock: the build writes
// nothing and says the configuration is held, as a take does. Before, it
// waited without end while it held the configuration. The wait shortened
// to 1 s.
TEST_F(SaveBinSaveTest, AFolderLockKeptPastTheWaitIsSaidAndNothingIsWritten)
{
    const TShortLockWait Short(std::chrono::seconds(1));
    WriteOldImages();
    WriteParGen({{"EtherNetIP_IP4", "9"}});
    Compile_Bin();
    const int Keeper = ::open(QFile::encodeName(PathIn(QString())).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(Keeper, 0);
    ASSERT_EQ(::flock(Keeper, LOCK_EX), 0);
    // Let go at the latest after 4 s, so that a build that waits for it
    // without end, or past the bound, ends too and writes.
    std::atomic<bool> Done{false};
    std::thread Later([&] {
        for (int Waited = 0; !Done && Waited < 4000; Waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(Keeper);
    });
    EXPECT_THROW(Save_Bin(), EConfigurationHeld);
    Done = true;
    Later.join();
    ExpectOldImages();
}

TEST_F(SaveBinSaveTest, FailedCompileWritesNothing)
{
    WriteOldImages();
    Compile_Bin();   // a good build first: the failed one must not leave it behind
    WriteFile(File_ParGen, "<Par_Gen>");
    EXPECT_THROW(Compile_Bin(), ESaveBinError);
    EXPECT_THROW(Save_Bin(), ESaveBinError);
    ExpectOldImages();
}

TEST_F(SaveBinSaveTest, EveryWriteFailureIsReportedAndNothingIsReplaced)
{
    struct TCase {
        const char* Name;
        std::vector<const char*> InTheWay;   // folders where an image should go
        std::vector<const char*> Named;      // files the message must name
    };
    const TCase Cases[] = {
        {"first image", {"bank1.bin"}, {"bank1.bin"}},
        {"second image", {"bank2.bin"}, {"bank2.bin"}},
        {"both images", {"bank1.bin", "bank2.bin"}, {"bank1.bin", "bank2.bin"}},
    };
    Compile_Bin();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        QDir(PathIn(QStringLiteral("bin"))).removeRecursively();
        WriteOldImages();
        for (const char* Name : C.InTheWay) {
            ASSERT_TRUE(QFile::remove(BinFile(Name)));
            ASSERT_TRUE(QDir().mkpath(BinFile(Name)));
        }
        const String Message = SaveError();
        for (const char* Name : C.Named)
            EXPECT_TRUE(Message.contains(BinFile(Name))) << Message.toStdString();
        // The image that could be written did not replace its old file, and
        // no temporary file is left.
        for (const char* Name : {"bank1.bin", "bank2.bin"}) {
            if (QFileInfo(BinFile(Name)).isFile()) {
                EXPECT_EQ(ReadFile(BinFile(Name)), QByteArray("old ") + QByteArray(Name).left(5));
            }
        }
        EXPECT_EQ(BinEntries().size(), 2) << BinEntries().join(u' ').toStdString();
    }
}

// The pair is replaced as one: the images keep their old files' mode, other
// files of the folder stay, and the folder of an interrupted save goes;
// the user's folders and files of like names stay.
TEST_F(SaveBinSaveTest, ThePairIsReplacedAsOneKeepingWhatElseIsThere)
{
    WriteOldImages();
    ASSERT_EQ(::chmod(QFile::encodeName(BinFile("bank1.bin")).constData(), 0640), 0);
    WriteFile(BinFile("notes.txt"), "the user's notes");
    for (const char* Folder : {"bin.~k3z9k3z9k3z9", "bin.~tmp-k3z9k3z9k3z9", "bin.~old"})
        ASSERT_TRUE(QDir().mkpath(PathIn(QLatin1String(Folder))));
    WriteFile(PathIn(QStringLiteral("bin.~k3z9k3z9k3z9/bank1.bin")), "half");
    WriteFile(PathIn(QStringLiteral("bin.~tmp-k3z9k3z9k3z9/bank1.bin")), "half");
    WriteFile(PathIn(QStringLiteral("bin.~old/bank1.bin")), "the user's");
    WriteFile(BinFile("bank2.bin.~tmp-x1x1x1x1x1x1"), "half");
    WriteFile(BinFile("bank2.bin.~x1"), "the user's");
    Compile_Bin();
    Save_Bin();
    EXPECT_EQ(ReadFile(BinFile("bank1.bin")), Bin_Bank1());
    EXPECT_EQ(ReadFile(BinFile("bank2.bin")), Bin_Bank2());
    struct stat Image {};
    ASSERT_EQ(::stat(QFile::encodeName(BinFile("bank1.bin")).constData(), &Image), 0);
    EXPECT_EQ(Image.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(BinFile("notes.txt")), QByteArray("the user's notes"));
    EXPECT_EQ(BinEntries(), QStringList({"bank1.bin", "bank2.bin", "bank2.bin.~x1", "notes.txt"}));
    EXPECT_EQ(QDir(PathIn(QString())).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"bin", "bin.~k3z9k3z9k3z9", "bin.~old"}));
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("bin.~old/bank1.bin"))), QByteArray("the user's"));

    // A folder inside "bin" cannot go along with an exchange of folders:
    // the images are then replaced one after the other.
    ASSERT_TRUE(QDir().mkpath(BinFile("keep/inner")));
    WriteOldImages();
    Save_Bin();
    EXPECT_EQ(ReadFile(BinFile("bank1.bin")), Bin_Bank1());
    EXPECT_EQ(ReadFile(BinFile("bank2.bin")), Bin_Bank2());
    EXPECT_EQ(BinEntries(), QStringList({"bank1.bin", "bank2.bin", "bank2.bin.~x1", "keep", "notes.txt"}));
}

// A configuration of an ordinary user built by root (a build under sudo):
// the "bin" folder (2775, a default access list) and the images (0640 with
// an access list, 4777) keep owner, group, mode and lists, an image new in
// the folder is the folder owner's, and the user's own next build succeeds.
// Then another member of the folder's group builds: the images stay in the
// group, a 0660 image readable by it, the set-ID bit of the one not kept
// for its new owner.
TEST_F(SaveBinSaveTest, ImagesOfAnotherUserKeepTheirOwnerGroupModeAndAccessLists)
{
    constexpr uid_t User = 61001, Member = 61002;
    constexpr gid_t Team = 61000;
    if (geteuid() != 0)
        GTEST_SKIP() << "the configuration of another user and its builders need root";
    if (const std::string Missing = fileattr::AclMissing(PathIn(QString())); !Missing.empty())
        GTEST_SKIP() << Missing;
    using fileattr::LookOf;
    const auto Own = [](const QString& Path, uid_t Uid, gid_t Gid, mode_t Mode) {
        ASSERT_EQ(::chown(QFile::encodeName(Path).constData(), Uid, Gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), Mode), 0);
    };
    WriteOldImages();
    WriteParGen({{"EtherNetIP_IP4", "9"}});
    Own(PathIn(QString()), User, Team, 02775);
    Own(File_ParGen, User, User, 0644);
    Own(PathIn(QStringLiteral("bin")), User, Team, 02775);
    ASSERT_TRUE(fileattr::SetAcl(PathIn(QStringLiteral("bin")), {"-m", "d:u:61009:r"}));
    Own(BinFile("bank1.bin"), User, Team, 0640);
    ASSERT_TRUE(fileattr::SetAcl(BinFile("bank1.bin"), {"-m", "u:61009:r"}));
    Own(BinFile("bank2.bin"), User, User, 04777);
    const fileattr::TFileLook Folder = LookOf(PathIn(QStringLiteral("bin")));
    const fileattr::TFileLook First = LookOf(BinFile("bank1.bin"));
    const fileattr::TFileLook Second = LookOf(BinFile("bank2.bin"));
    Compile_Bin();
    Save_Bin();
    EXPECT_EQ(ReadFile(BinFile("bank1.bin")), Bin_Bank1());
    EXPECT_EQ(LookOf(PathIn(QStringLiteral("bin"))).Text(), Folder.Text());
    EXPECT_EQ(LookOf(BinFile("bank1.bin")).Text(), First.Text());
    EXPECT_EQ(LookOf(BinFile("bank2.bin")).Text(), Second.Text());

    // An image new in the folder: the folder owner's and group's.
    ASSERT_TRUE(QFile::remove(BinFile("bank2.bin")));
    Save_Bin();
    const fileattr::TFileLook Made = LookOf(BinFile("bank2.bin"));
    EXPECT_EQ(Made.Owner, User);
    EXPECT_EQ(Made.Group, Team);
    EXPECT_EQ(Made.Mode & 06000, 0u) << Made.Text();

    std::string Why;
    const auto BuildAs = [&](uid_t Uid, std::vector<gid_t> Groups) {
        return testuser::RunAsIds(Uid, Groups.front(), Groups, [] {
            try {
                Save_Bin();
                return 0;
            } catch (const Exception& E) {
                std::fprintf(stderr, "%s\n", E.Message().toLocal8Bit().constData());
                return 1;
            }
        }, Why);
    };
    EXPECT_EQ(BuildAs(User, {User, Team}), 0) << Why;
    EXPECT_EQ(LookOf(BinFile("bank1.bin")).Text(), First.Text());

    // Writable for the group: the list's group entry too, which a mode
    // alone does not change. A member's build writes both images in place:
    // each keeps its owner, group, mode and list, so the owner and the team
    // keep what they may do and the member's own group gains nothing.
    Own(BinFile("bank1.bin"), User, Team, 02660);
    ASSERT_TRUE(fileattr::SetAcl(BinFile("bank1.bin"), {"-m", "g::rw"}));
    Own(BinFile("bank2.bin"), User, Team, 0664);
    ASSERT_TRUE(fileattr::SetAcl(BinFile("bank2.bin"), {"-m", "g::rw"}));
    const fileattr::TFileLook FirstBefore = LookOf(BinFile("bank1.bin"));
    const fileattr::TFileLook SecondBefore = LookOf(BinFile("bank2.bin"));
    ASSERT_EQ(BuildAs(Member, {Member, Team}), 0) << Why;
    EXPECT_EQ(ReadFile(BinFile("bank1.bin")), Bin_Bank1());
    EXPECT_EQ(LookOf(BinFile("bank1.bin")).Text(), FirstBefore.Text());
    EXPECT_EQ(LookOf(BinFile("bank2.bin")).Text(), SecondBefore.Text());
    const fileattr::TFileLook FolderByMember = LookOf(PathIn(QStringLiteral("bin")));
    EXPECT_EQ(FolderByMember.Text(), Folder.Text());
}

// A "bin" that leads out of the configuration is not written into, nor is
// an image the user may not write replaced.
TEST_F(SaveBinSaveTest, LinksOutAndReadOnlyImagesAreRefused)
{
    Compile_Bin();
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("../elsewhere"))));
    ASSERT_TRUE(QFile::link(PathIn(QStringLiteral("../elsewhere")), PathIn(QStringLiteral("bin"))));
    EXPECT_TRUE(SaveError().contains(QStringLiteral("outside"))) << SaveError().toStdString();
    EXPECT_TRUE(QDir(PathIn(QStringLiteral("../elsewhere"))).isEmpty());
    ASSERT_TRUE(QFile::remove(PathIn(QStringLiteral("bin"))));

    // A link to a folder inside the configuration is followed.
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("images"))));
    ASSERT_TRUE(QFile::link(PathIn(QStringLiteral("images")), PathIn(QStringLiteral("bin"))));
    Save_Bin();
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("images/bank2.bin"))), Bin_Bank2());
    EXPECT_TRUE(QFileInfo(PathIn(QStringLiteral("bin"))).isSymLink());

    ASSERT_EQ(::chmod(QFile::encodeName(PathIn(QString())).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(PathIn(QStringLiteral("images"))).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(PathIn(QStringLiteral("images/bank1.bin"))).constData(), 0444), 0);
    const QByteArray Old = ReadFile(PathIn(QStringLiteral("images/bank1.bin")));
    std::string Why;
    const int Code = testuser::RunAsOtherUser(
        [&] {
            try {
                Save_Bin();
            } catch (const ESaveBinError& E) {
                return E.Message().contains(QStringLiteral("read-only")) ? 0 : 1;
            }
            return 2;
        },
        Why);
    if (Code < 0)
        GTEST_SKIP() << Why;
    EXPECT_EQ(Code, 0);
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("images/bank1.bin"))), Old);
}

TEST_F(SaveBinSaveTest, BinFolderThatCannotBeMadeIsReported)
{
    WriteFile(PathIn(QStringLiteral("bin")), "a file, not a folder");
    Compile_Bin();
    EXPECT_TRUE(SaveError().contains(PathIn(QStringLiteral("bin"))));
}

// An image behind a symbolic link is written where the link leads (inside
// the configuration), the link staying, with the mode of the file it leads
// to; a dangling link's file is made. An image of several names is
// replaced under its name in "bin", the other names keeping the old bytes.
TEST_F(SaveBinSaveTest, ImagesAreWrittenThroughTheirLinksAndPartedFromTheirOtherNames)
{
    const auto Native = [](const QString& Path) { return QFile::encodeName(Path); };
    Compile_Bin();
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("bin"))));
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("mine"))));
    WriteFile(PathIn(QStringLiteral("mine/bank1.bin")), "the user's old image");
    ASSERT_EQ(::chmod(Native(PathIn(QStringLiteral("mine/bank1.bin"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("../mine/bank1.bin"), BinFile("bank1.bin")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../mine/bank2.bin"), BinFile("bank2.bin")));
    Save_Bin();
    for (const char* Name : {"bank1.bin", "bank2.bin"})
        EXPECT_TRUE(QFileInfo(BinFile(Name)).isSymLink()) << Name;
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("mine/bank1.bin"))), Bin_Bank1());
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("mine/bank2.bin"))), Bin_Bank2());
    struct stat St {};
    ASSERT_EQ(::stat(Native(PathIn(QStringLiteral("mine/bank1.bin"))).constData(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0600u);
    EXPECT_EQ(BinEntries(), QStringList({"bank1.bin", "bank2.bin"}));

    QDir(PathIn(QStringLiteral("bin"))).removeRecursively();
    WriteOldImages();
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("backup"))));
    ASSERT_EQ(::link(Native(BinFile("bank1.bin")).constData(), Native(PathIn(QStringLiteral("backup/bank1.bin"))).constData()), 0);
    Save_Bin();
    EXPECT_EQ(ReadFile(BinFile("bank1.bin")), Bin_Bank1());
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("backup/bank1.bin"))), QByteArray("old bank1"));
    ASSERT_EQ(::stat(Native(BinFile("bank1.bin")).constData(), &St), 0);
    EXPECT_EQ(St.st_nlink, 1u);
}

// What no image is written into, behind its name or its link: a FIFO, a
// device, a loop, a link out of the configuration. Refused naming the
// entry and why; both old images stay.
TEST_F(SaveBinSaveTest, AFifoADeviceALoopOrALinkOutIsRefusedNamingTheImage)
{
    const auto Native = [](const QString& Path) { return QFile::encodeName(Path); };
    Compile_Bin();
    const struct {
        const char* Name;
        std::function<void(const QString&)> Make;
        const char* Reason;
    } Cases[] = {
        {"FIFO", [&](const QString& P) { ASSERT_EQ(::mkfifo(Native(P).constData(), 0600), 0); }, "FIFO"},
        {"link to a FIFO", [&](const QString& P) {
             ASSERT_EQ(::mkfifo(Native(PathIn(QStringLiteral("pipe"))).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(PathIn(QStringLiteral("pipe")), P));
         }, "Not a regular file"},
        {"link to /dev/null", [](const QString& P) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), P)); },
         "outside"},
        {"loop", [](const QString& P) { ASSERT_TRUE(QFile::link(QStringLiteral("bank1.bin"), P)); },
         "Too many levels of symbolic links"},
        {"link out", [](const QString& P) { ASSERT_TRUE(QFile::link(QStringLiteral("/tmp/elsewhere.bin"), P)); },
         "outside"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        QDir(PathIn(QStringLiteral("bin"))).removeRecursively();
        QFile::remove(PathIn(QStringLiteral("pipe")));
        WriteOldImages();
        ASSERT_TRUE(QFile::remove(BinFile("bank1.bin")));
        C.Make(BinFile("bank1.bin"));
        const String Message = SaveError();
        EXPECT_TRUE(Message.contains(BinFile("bank1.bin"))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(QLatin1String(C.Reason))) << Message.toStdString();
        EXPECT_EQ(ReadFile(BinFile("bank2.bin")), QByteArray("old bank2"));
        EXPECT_EQ(QDir(PathIn(QStringLiteral("bin"))).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"bank1.bin", "bank2.bin"}));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/elsewhere.bin")));
    }
}

TEST_F(SaveBinSaveTest, NothingBuiltNothingWritten)
{
    // A failed build empties the images of an earlier one.
    Compile_Bin();
    WriteFile(File_ParGen, "not xml");
    EXPECT_THROW(Compile_Bin(), ESaveBinError);
    EXPECT_FALSE(SaveError().isEmpty());
    EXPECT_FALSE(QDir(PathIn(QStringLiteral("bin"))).exists());
}

} // namespace

} // namespace save_bin_save_test
