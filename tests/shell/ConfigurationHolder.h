#pragma once
// Another copy of the program holding a configuration, another program
// keeping a configuration's folder, and what the kernel says of this
// process's locks, for the tests of the configuration's lock.
#include "iolink/ToolRun.h"
#include "rtl/System.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Another copy of the program holding a configuration: cfgtool
// hold-configuration, which holds its lock as the program does until its
// standard input ends.
class THolder {
public:
    THolder(const String& Folder, const String& ExeDir)
    {
        FProcess.setProcessEnvironment(toolrun::ToolEnvironment());
        FProcess.start(QStringLiteral(CFG_CFGTOOL),
                       {QStringLiteral("hold-configuration"), Folder, QStringLiteral("--exe"), ExeDir});
        while (!FOutput.contains("held: ") && FProcess.waitForReadyRead(60000))
            FOutput += FProcess.readAllStandardOutput();
    }
    ~THolder() { Release(); }
    bool Holds() const { return FOutput.contains("held: "); }
    qint64 Process() const { return FProcess.processId(); }
    void Release()
    {
        FProcess.closeWriteChannel();
        FProcess.waitForFinished(60000);
        toolrun::ExpectNoSanitizerReport({QStringLiteral("cfgtool hold-configuration")});
    }
    // Lets go, and what it said at its end ("still held: " or "lost: " and
    // the folder).
    QByteArray End()
    {
        Release();
        return FOutput + FProcess.readAllStandardOutput();
    }
    void Kill()
    {
        FProcess.kill();
        FProcess.waitForFinished(60000);
    }

private:
    QProcess FProcess;
    QByteArray FOutput;
};

// Another program keeping a folder's own flock, as a backup or sync tool
// or a user's `flock DIR cmd` does: flock(1) holds it for Seconds (its
// command does not hold it, so it ends with flock).
class TFolderKeeper {
public:
    TFolderKeeper(const String& Folder, int Seconds)
    {
        FProcess.start(QStringLiteral("flock"),
                       {QStringLiteral("-o"), Folder, QStringLiteral("sleep"), QString::number(Seconds)});
        FProcess.waitForStarted();
        // Named the same once it has ended.
        FProcessId = FProcess.processId();
        // Until the folder's lock is kept: a descriptor of this process
        // cannot have it then.
        const int Fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int Look = 0; Fd >= 0 && Look < 6000 && FProcess.state() == QProcess::Running; ++Look) {
            if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
                FKeeps = true;
                break;
            }
            ::flock(Fd, LOCK_UN);
            QThread::msleep(5);
        }
        if (Fd >= 0)
            ::close(Fd);
    }
    ~TFolderKeeper() { End(); }
    TFolderKeeper(const TFolderKeeper&) = delete;
    TFolderKeeper& operator=(const TFolderKeeper&) = delete;
    bool Keeps() const { return FKeeps; }
    qint64 Process() const { return FProcessId; }
    void End()
    {
        FProcess.kill();
        FProcess.waitForFinished(60000);
    }

private:
    QProcess FProcess;
    qint64 FProcessId = 0;
    bool FKeeps = false;
};

// Whether this process holds a flock on Folder itself, as the system's
// table of locks shows it: a take or a save holding the folder's turn.
inline bool HoldsFolderLock(const String& Folder)
{
    struct stat St {};
    QFile Table(QStringLiteral("/proc/locks"));
    if (::stat(QFile::encodeName(Folder).constData(), &St) != 0 || !Table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Inode = QByteArray::number(quint64(St.st_ino));
    const QByteArray Device = QByteArray::number(major(St.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(St.st_dev), 16).rightJustified(2, '0');
    // "1: FLOCK  ADVISORY  WRITE 4242 fe:00:1234 0 EOF"; a waiter's line
    // has "->" after the number.
    for (const QByteArray& Line : Table.readAll().split('\n')) {
        const QList<QByteArray> Fields = Line.simplified().split(' ');
        if (Fields.size() >= 6 && Fields[1] == "FLOCK" && Fields[4].toLongLong() == ::getpid() &&
            Fields[5] == Device + ':' + Inode)
            return true;
    }
    return false;
}
