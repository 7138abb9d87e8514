#pragma once
// The states the name of a configuration's lock file can be in, as a take
// of its lock finds them, for the lock's tests at each floor: nothing, a
// file a killed copy left, 0 bytes, 1 MB, a file with a second name in a
// backup, a link to a file, a dangling link, a FIFO, a socket, an empty
// folder and a folder with a file in it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lockstates {

inline void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly)) << Path.toStdString();
    F.write(Bytes);
}

inline QByteArray ReadBytes(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("(unreadable)");
}

// What a copy of the program that has been killed left in its lock file:
// its process (one that no longer runs), program and host.
inline QByteArray LeftByKilledCopy()
{
    const pid_t Gone = fork();
    if (Gone == 0)
        _exit(0);
    waitpid(Gone, nullptr, 0);
    return QByteArray::number(Gone) + "\nconfigurator\n" + QSysInfo::machineHostName().toUtf8() + '\n';
}

inline void MakeSocket(const QString& Path)
{
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const QByteArray Name = QFile::encodeName(Path);
    ASSERT_LT(std::size_t(Name.size()), sizeof Address.sun_path);
    std::memcpy(Address.sun_path, Name.constData(), std::size_t(Name.size()));
    ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    ::close(Fd);
}

// Outside holds what the states lead to: "notes.txt", the user's file a
// link leads to, and "backup.lock", the second name of a file.
inline QString NotesIn(const QString& Outside) { return Outside + QStringLiteral("/notes.txt"); }
inline QString BackupIn(const QString& Outside) { return Outside + QStringLiteral("/backup.lock"); }
inline QString KeptIn(const QString& Lock) { return Lock + QStringLiteral("/keep.txt"); }

// A state: what Put makes under the name Lock, and whether it stays there
// whatever a take does, locked as it is (a folder with a file in it).
struct TLockState {
    const char* Name;
    std::function<void(const QString& Lock, const QString& Outside)> Put;
    bool Stays = false;
};

inline const std::vector<TLockState>& LockStates()
{
    using Path = const QString&;
    static const std::vector<TLockState> States = {
        {"none", [](Path, Path) {}},
        {"left by a killed copy", [](Path Lock, Path) { WriteBytes(Lock, LeftByKilledCopy()); }},
        {"0 bytes", [](Path Lock, Path) { WriteBytes(Lock, QByteArray()); }},
        {"1 MB", [](Path Lock, Path) { WriteBytes(Lock, QByteArray(1 << 20, 'x')); }},
        {"a second name in a backup",
         [](Path Lock, Path Outside) {
             WriteBytes(Lock, LeftByKilledCopy());
             const QByteArray Backup = QFile::encodeName(BackupIn(Outside));
             ASSERT_EQ(::link(QFile::encodeName(Lock).constData(), Backup.constData()), 0);
         }},
        {"a link to a file", [](Path Lock, Path Outside) { ASSERT_TRUE(QFile::link(NotesIn(Outside), Lock)); }},
        {"a dangling link",
         [](Path Lock, Path Outside) { ASSERT_TRUE(QFile::link(Outside + QStringLiteral("/nowhere"), Lock)); }},
        {"a FIFO", [](Path Lock, Path) { ASSERT_EQ(::mkfifo(QFile::encodeName(Lock).constData(), 0600), 0); }},
        {"a socket", [](Path Lock, Path) { MakeSocket(Lock); }},
        {"an empty folder", [](Path Lock, Path) { ASSERT_TRUE(QDir().mkdir(Lock)); }},
        {"a folder with a file in it",
         [](Path Lock, Path) {
             ASSERT_TRUE(QDir().mkdir(Lock));
             WriteBytes(KeptIn(Lock), "kept");
         },
         true},
    };
    return States;
}

// Outside with the user's file a link leads to.
inline void PutOutside(const QString& Outside)
{
    ASSERT_TRUE(QDir().mkpath(Outside));
    WriteBytes(NotesIn(Outside), "the user's notes");
}

// What the user owns beside State is as it was after takes over it.
inline void ExpectUsersFilesKept(const TLockState& State, const QString& Lock, const QString& Outside)
{
    EXPECT_EQ(ReadBytes(NotesIn(Outside)), QByteArray("the user's notes"));
    if (QFile::exists(BackupIn(Outside)))
        EXPECT_TRUE(ReadBytes(BackupIn(Outside)).endsWith("\nconfigurator\n" + QSysInfo::machineHostName().toUtf8() + '\n'));
    if (State.Stays)
        EXPECT_EQ(ReadBytes(KeptIn(Lock)), QByteArray("kept"));
}

// Whether something is under the name Lock, a link or not.
inline bool Named(const QString& Lock)
{
    struct stat St {};
    return ::lstat(QFile::encodeName(Lock).constData(), &St) == 0;
}

// Whether Lock is a plain file of one name whose first line is Process.
inline ::testing::AssertionResult NamesProcess(const QString& Lock, qint64 Process)
{
    struct stat St {};
    if (::lstat(QFile::encodeName(Lock).constData(), &St) != 0 || !S_ISREG(St.st_mode) || St.st_nlink != 1)
        return ::testing::AssertionFailure() << "no plain file of one name";
    if (!ReadBytes(Lock).startsWith(QByteArray::number(Process) + '\n'))
        return ::testing::AssertionFailure() << "it says " << ReadBytes(Lock).left(80).toStdString();
    return ::testing::AssertionSuccess();
}

// Removes what a state left, for the next.
inline void Clear(const QString& Lock, const QString& Outside)
{
    if (!QFile::remove(Lock))
        QDir(Lock).removeRecursively();
    QFile::remove(BackupIn(Outside));
}

} // namespace lockstates
