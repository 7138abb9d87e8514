/*
 * Reads a file's status with lstat and its access lists through getfacl, and sets access lists
 * through setfacl; RunTool runs both tools as child processes. LookOf fills a TFileLook, whose
 * Text gives it as one line to compare before and after. AclMissing checks once whether the tools
 * and the folder's file system allow such comparisons.
 */
#include "FileAttributes.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace fileattr {

namespace {

// The program's output, or nothing when it did not run to a good end.
bool RunTool(const QString& Program, const QStringList& Args, QString* Output)
{
    QProcess P;
    P.start(Program, Args);
    // A tool that hangs past 60 seconds, crashes or exits nonzero counts as failed; stdout is read
    // only after a clean finish.
    if (!P.waitForFinished(60000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0)
        return false;
    if (Output)
        *Output = QString::fromLocal8Bit(P.readAllStandardOutput());
    return true;
}

} // namespace

std::string TFileLook::Text() const
{
    if (!Exists)
        return "missing";
    // Mode prints in octal with the kind's bits, so a regular file with 0644 reads 100644.
    return QStringLiteral("%1:%2 %3 links %4 [%5]")
        .arg(Owner)
        .arg(Group)
        .arg(QString::number(Mode, 8))
        .arg(Links)
        .arg(Acl.join(u' '))
        .toStdString();
}

TFileLook LookOf(const QString& Path)
{
    TFileLook Look;
    struct stat St {};
    // When lstat fails, Exists stays false and Text reads missing.
    if (::lstat(QFile::encodeName(Path).constData(), &St) != 0)
        return Look;
    Look.Exists = true;
    Look.Owner = St.st_uid;
    Look.Group = St.st_gid;
    Look.Mode = St.st_mode;
    Look.Links = St.st_nlink;
    QString Output;
    // Numbers, not names: the tests' users need no account.
    if (!S_ISLNK(St.st_mode) && RunTool(QStringLiteral("getfacl"), {"-c", "-n", "-p", "--", Path}, &Output))
        Look.Acl = Output.split(u'\n', Qt::SkipEmptyParts);
    return Look;
}

std::string AclMissing(const QString& Folder)
{
    for (const char* Tool : {"getfacl", "setfacl"})
        if (QStandardPaths::findExecutable(QLatin1String(Tool)).isEmpty())
            return std::string(Tool) + " (Debian package acl) is not installed: access lists are not compared";
    const QString Probe = Folder + QStringLiteral("/acl-probe");
    QFile F(Probe);
    const bool Made = F.open(QIODevice::WriteOnly);
    F.close();
    // Setting an entry on a fresh probe file shows that the file system stores access lists.
    const bool Set = Made && SetAcl(Probe, {"-m", "u:61999:r"});
    QFile::remove(Probe);
    return Set ? std::string() : "the file system of the tests' folder keeps no access lists";
}

bool SetAcl(const QString& Path, const QStringList& Args)
{
    return SetAcl(QStringList{Path}, Args);
}

bool SetAcl(const QStringList& Paths, const QStringList& Args)
{
    // The -- ends setfacl's options, so a path starting with a dash is not read as one.
    return RunTool(QStringLiteral("setfacl"), QStringList(Args) << QStringLiteral("--") << Paths, nullptr);
}

} // namespace fileattr
