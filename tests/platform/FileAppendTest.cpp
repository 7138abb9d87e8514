// Adding to a file in place (TFileAppend), one case per promise it makes:
// only a plain file is opened, through a link; another appender takes its
// turn and what it adds stays; a lock kept past the wait is refused; a
// full disk leaves the file as it was; a
// file cut short meanwhile takes the rows at its new end; a file of any
// size is read where the caller asks.
#include "platform/FileAppend.h"

#include "common/OtherUser.h"
#include "common/ShortLockWait.h"
#include "rtl/SysUtils.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace file_append_test {

using platform::TFileAppend;

namespace {

class FileAppend : public ::testing::Test {
protected:
    QTemporaryDir Temp;

    String PathOf(const String& Name) const { return Temp.path() + u'/' + Name; }
    QByteArray NativeOf(const String& Name) const { return QFile::encodeName(PathOf(Name)); }

    void Write(const String& Name, const QByteArray& Bytes) const
    {
        QFile F(PathOf(Name));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(F.write(Bytes), Bytes.size());
    }

    QByteArray Read(const String& Name) const
    {
        QFile F(PathOf(Name));
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
    }
};

// The message of the exception Body raises; empty when it raised none.
template <class TException>
String ErrorOf(const std::function<void()>& Body)
{
    try {
        Body();
    } catch (const TException& E) {
        return E.Message();
    }
    return String();
}

// Every byte of the file an append holds open.
QByteArray AllOf(const TFileAppend& File)
{
    return File.Read(0, qsizetype(File.Size()));
}

// The descriptors of this process open on the file at Path.
int OpenedHere(const QByteArray& Path)
{
    int Count = 0;
    for (const QString& Fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        char Target[4096];
        const QByteArray Link = "/proc/self/fd/" + Fd.toLatin1();
        const ssize_t N = ::readlink(Link.constData(), Target, sizeof Target);
        Count += N > 0 && QByteArray(Target, int(N)) == Path;
    }
    return Count;
}

} // namespace

// A plain file, also through a symbolic link (the link stays, the rows go
// where it points); anything else is refused without waiting, naming the
// file: a missing file, a folder, a FIFO nobody reads, a device.
TEST_F(FileAppend, OnlyAPlainFileIsOpenedAlsoThroughALink)
{
    Write("log.csv", "a\r\n");
    ASSERT_TRUE(QFile::link(PathOf("log.csv"), PathOf("to-log.csv")));
    {
        TFileAppend File(PathOf("to-log.csv"));
        EXPECT_EQ(AllOf(File), QByteArray("a\r\n"));
        File.Append("b\r\n");
    }
    EXPECT_EQ(Read("log.csv"), QByteArray("a\r\nb\r\n"));
    EXPECT_TRUE(QFileInfo(PathOf("to-log.csv")).isSymLink());

    ASSERT_TRUE(QDir().mkdir(PathOf("folder")));
    ASSERT_EQ(::mkfifo(NativeOf("pipe").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), PathOf("to-null")));
    ASSERT_TRUE(QFile::link(PathOf("pipe"), PathOf("to-pipe")));
    const struct {
        const char* Name;
        const char* Reason;
    } Refused[] = {{"missing.csv", "No such file or directory"}, {"folder", "Is a directory"},
                   {"pipe", "Not a regular file"},               {"to-pipe", "Not a regular file"},
                   {"to-null", "Not a regular file"}};
    for (const auto& R : Refused) {
        SCOPED_TRACE(R.Name);
        const String Path = PathOf(QString::fromLatin1(R.Name));
        const String Message = ErrorOf<EFOpenError>([&] { TFileAppend File(Path); });
        EXPECT_EQ(Message, QStringLiteral("Cannot open file \"%1\". %2").arg(Path, QLatin1String(R.Reason)));
    }
    EXPECT_FALSE(QFileInfo::exists(PathOf("missing.csv")));
}

// Another appender: lines another program adds between the read and the
// append stay before the rows (each write goes at the end the system finds);
// another append of the program waits for the lock the first holds, then
// reads what the first added.
TEST_F(FileAppend, AnotherAppenderTakesItsTurnAndWhatItAddsStays)
{
    Write("log.csv", "old\n");
    {
        TFileAppend File(PathOf("log.csv"));
        EXPECT_EQ(AllOf(File), QByteArray("old\n"));
        const int Other = ::open(NativeOf("log.csv").constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(Other, 0);
        ASSERT_EQ(::write(Other, "theirs\n", 7), 7);
        ::close(Other);
        File.Append("ours\n");
    }
    EXPECT_EQ(Read("log.csv"), QByteArray("old\ntheirs\nours\n"));

    // The first holds the lock (as an append of the program does) while the
    // second opens the file and waits; the first adds and lets go.
    Write("turns.csv", "old\n");
    const int Holder = ::open(NativeOf("turns.csv").constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(Holder, 0);
    ASSERT_EQ(::flock(Holder, LOCK_EX), 0);
    std::optional<QByteArray> Seen;
    std::atomic<bool> Opened{false};
    String Failure;
    std::thread Second([&] {
        try {
            TFileAppend File(PathOf("turns.csv"));
            Opened = true;
            Seen = AllOf(File);
            File.Append("second\n");
        } catch (const Exception& E) {
            Failure = E.Message();
        }
    });
    // The second has the file open: it waits for the lock now.
    const QByteArray Canonical = QFile::encodeName(QFileInfo(PathOf("turns.csv")).canonicalFilePath());
    const QDeadlineTimer Deadline(10000);
    while (OpenedHere(Canonical) < 2 && !Deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_FALSE(Opened) << "the second append went on while the first held the lock";
    ASSERT_EQ(::write(Holder, "first\n", 6), 6);
    ::close(Holder);
    Second.join();
    EXPECT_EQ(Failure, String());
    EXPECT_EQ(Seen.value_or("<not read>"), QByteArray("old\nfirst\n"));
    EXPECT_EQ(Read("turns.csv"), QByteArray("old\nfirst\nsecond\n"));
}

// Another program keeping the file's lock past the wait (shortened to 1 s;
// it lets go after 4 s, which a longer wait would see): the append is
// refused at the bound, not before, saying why, and the file keeps its
// bytes.
TEST_F(FileAppend, ALockKeptPastTheWaitIsRefusedAndTheFileKeepsItsBytes)
{
    const TShortLockWait Short(std::chrono::seconds(1));
    Write("log.csv", "old\n");
    const TFileKeptLocked Kept(PathOf("log.csv"), std::chrono::seconds(4));
    ASSERT_TRUE(Kept.Kept());
    const auto Start = std::chrono::steady_clock::now();
    const String Message = ErrorOf<EFOpenError>([&] {
        TFileAppend File(PathOf("log.csv"));
        File.Append("new\n");
    });
    EXPECT_GE(std::chrono::steady_clock::now() - Start, std::chrono::seconds(1));
    EXPECT_EQ(Message, QStringLiteral("Cannot open file \"%1\". Another program holds it locked").arg(PathOf("log.csv")));
    EXPECT_EQ(Read("log.csv"), QByteArray("old\n"));
}

// A full disk (a small file system of the test's own): the rows that found
// room are cut off again, the file keeps its length, bytes, inode and
// permissions, and the failure names the file and the reason.
TEST_F(FileAppend, AFullDiskLeavesTheFileAsItWas)
{
    ASSERT_TRUE(QDir().mkdir(PathOf("small")));
    const String Path = PathOf("small/log.csv");
    const QByteArray Old(8192, 'o');
    std::string Why;
    const int Code = testuser::RunOnSmallFileSystem(
        QFile::encodeName(PathOf("small")).toStdString(), 64 * 1024,
        [&] {
            QFile F(Path);
            if (!F.open(QIODevice::WriteOnly) || F.write(Old) != Old.size())
                return 10;
            F.close();
            if (::chmod(QFile::encodeName(Path).constData(), 0640) != 0)
                return 11;
            struct stat Before {}, After {};
            ::stat(QFile::encodeName(Path).constData(), &Before);
            const String Message = ErrorOf<EFCreateError>([&] {
                TFileAppend File(Path);
                File.Append(QByteArray(256 * 1024, 'n'));
            });
            if (Message != QStringLiteral("Cannot append to file \"%1\". %2")
                               .arg(Path, QString::fromLocal8Bit(std::strerror(ENOSPC))))
                return 1;
            ::stat(QFile::encodeName(Path).constData(), &After);
            if (After.st_size != Before.st_size || After.st_ino != Before.st_ino || (After.st_mode & 07777) != 0640)
                return 2;
            if (!F.open(QIODevice::ReadOnly) || F.readAll() != Old)
                return 3;
            return 0;
        },
        Why);
    if (Code < 0)
        GTEST_SKIP() << Why;
    EXPECT_EQ(Code, 0) << "1: not refused as a full disk, 2: length, inode or permissions changed, 3: bytes changed";
}

// Another program cuts the file short (a log rotated) after it was read: the
// rows go at its new end, not after a hole where its old end was; and the
// size read after tells the new length.
TEST_F(FileAppend, AFileCutShortMeanwhileTakesTheRowsAtItsNewEnd)
{
    Write("log.csv", "line 1\nline 2\nline 3\n");
    TFileAppend File(PathOf("log.csv"));
    EXPECT_EQ(File.Size(), 21);
    ASSERT_EQ(::truncate(NativeOf("log.csv").constData(), 7), 0);
    EXPECT_EQ(File.Size(), 7);
    File.Append("new\n");
    EXPECT_EQ(Read("log.csv"), QByteArray("line 1\nnew\n"));
    ASSERT_EQ(::truncate(NativeOf("log.csv").constData(), 0), 0);
    File.Append("alone\n");
    EXPECT_EQ(Read("log.csv"), QByteArray("alone\n"));
}

// A file larger than any file the program reads whole (a sparse one, cheap
// to make): its size, its first and last bytes and bytes across the limit
// read where asked, and an append adds at its end.
TEST_F(FileAppend, AFileOfAnySizeIsReadWhereTheCallerAsks)
{
    const Int64 Size = Int64(MaxFileReadSize) + 4096 + 3;
    Write("big.csv", "head\n");
    {
        QFile F(PathOf("big.csv"));
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        ASSERT_TRUE(F.seek(MaxFileReadSize - 2));
        ASSERT_EQ(F.write("acrossx"), 7);
        ASSERT_TRUE(F.seek(Size - 5));
        ASSERT_EQ(F.write("tail\n"), 5);
    }
    TFileAppend File(PathOf("big.csv"));
    ASSERT_EQ(File.Size(), Size);
    EXPECT_EQ(File.Read(0, 5), QByteArray("head\n"));
    EXPECT_EQ(File.Read(MaxFileReadSize - 2, 6), QByteArray("across"));
    EXPECT_EQ(File.Read(Size - 5, 100), QByteArray("tail\n"));
    EXPECT_EQ(File.Read(Size, 10), QByteArray());
    File.Append("more\n");
    EXPECT_EQ(File.Size(), Size + 5);
    EXPECT_EQ(File.Read(Size - 5, 10), QByteArray("tail\nmore\n"));
}

} // namespace file_append_test
