// Every writer of a file takes its turn, so no writer's bytes land in a
// file no name leads to: a replacing save waits for an append or a save in
// place holding the file, and one overtaken by another program is told
// its bytes were not saved. Suite: WritersTakeTurns.
#include "common/SavingUsers.h"
#include "platform/FileAppend.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace writers_take_turns_test {

using namespace savingusers;

class WritersTakeTurns : public ::testing::Test {
protected:
    QTemporaryDir Temp;

    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the writers are users of the test's choosing, which only root can become";
        ASSERT_TRUE(Temp.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(Temp.path()).constData(), 0755), 0);
    }

    QString Folder(const QString& Name, mode_t Mode)
    {
        const QString Path = Temp.filePath(Name);
        EXPECT_TRUE(QDir().mkdir(Path));
        Own(Path, Alice, Team, Mode);
        return Path;
    }
};

// Every writer of a file takes its turn: a replacing save waits while an
// append or a save in place holds the file, so their bytes are written
// while the name leads to them; a save in place or an append whose file
// another program replaced meanwhile is told its bytes were not saved.
TEST_F(WritersTakeTurns, EveryWriterOfAFileTakesItsTurn)
{
    const QString Dir = Folder(QStringLiteral("turns"), 02777);
    const QString File = Dir + QStringLiteral("/out.csv");
    const QByteArray Native = QFile::encodeName(File);

    // A replacing save while an append holds the file: it waits, and the
    // lines appended were in the file the name led to.
    Fill(File, "a;b\r\n");
    Own(File, Alice, Team, 0664);
    pid_t Appended = -1;
    {
        platform::TFileAppend Append(File);
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            // Not the append's descriptor: a lock lives while any holds it.
            ::close_range(3, ~0U, 0);
            try {
                WriteFileAtomically(File, "replaced\r\n");
            } catch (const Exception&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(Bytes(File), QByteArray("a;b\r\n")) << "the replacing save did not wait for the append";
        Append.Append("c;d\r\n");
        EXPECT_EQ(Bytes(File), QByteArray("a;b\r\nc;d\r\n"));
        EXPECT_EQ(::waitpid(Child, nullptr, WNOHANG), 0) << "the replacing save did not wait for the append";
        // The append ends here: the save goes on.
        Appended = Child;
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Appended, &Status, 0), Appended);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    EXPECT_EQ(Bytes(File), QByteArray("replaced\r\n"));

    // An append whose file another program replaced (no lock) while it was
    // open is told, and the file there keeps that program's bytes.
    {
        platform::TFileAppend Append(File);
        Fill(File + QStringLiteral(".other"), "other program\r\n");
        ASSERT_TRUE(::rename(QFile::encodeName(File + QStringLiteral(".other")).constData(), Native.constData()) == 0);
        try {
            Append.Append("lost?\r\n");
            ADD_FAILURE() << "an append into a file no name leads to was taken for saved";
        } catch (const EFCreateError& E) {
            EXPECT_TRUE(E.Message().contains(QStringLiteral("not in it"))) << E.Message().toStdString();
        }
        EXPECT_EQ(Bytes(File), QByteArray("other program\r\n"));
    }

    // A save in place waiting for the file's lock while another program
    // replaces the file is refused, saying its bytes were not saved.
    Fill(File, "alice's");
    Own(File, Alice, Team, 0664);
    const int Held = ::open(Native.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(Held, LOCK_EX), 0);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        ::close_range(3, ~0U, 0);
        if (::setgroups(Member.Groups.size(), Member.Groups.data()) != 0 || ::setgid(Member.Gid) != 0
            || ::setuid(Member.Uid) != 0)
            ::_exit(3);
        try {
            WriteFileAtomically(File, "bob's");
        } catch (const Exception& E) {
            ::_exit(E.Message().contains(QStringLiteral("was not saved")) ? 0 : 2);
        }
        ::_exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Fill(File + QStringLiteral(".other"), "other program");
    ASSERT_EQ(::rename(QFile::encodeName(File + QStringLiteral(".other")).constData(), Native.constData()), 0);
    ::close(Held);
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "1: taken for saved, 2: said otherwise";
    EXPECT_EQ(Bytes(File), QByteArray("other program"));
    EXPECT_EQ(Entries(Dir), QStringList{"out.csv"});
}

} // namespace writers_take_turns_test
