// Writers of their own, one of each kind, for the check that reads what the
// kernel sees of a save (tests/tools/cfgtool/save_trace.py): each kind run
// on a user's file must be found by it. The kinds "layer", "staged",
// "append" and "lock" write as the program does (the save layer, a staged
// copy, the append path, the configuration's lock) and must pass.
// Usage: planted_writer KIND FILE (FILE exists; its folder is the user's).
#include "platform/FileAppend.h"
#include "platform/FolderLock.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLockFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The flags or mode of the "variable" kinds, made at run time.
int RuntimeFlags(int Argc) { return Argc > 0 ? O_WRONLY | O_TRUNC : O_RDONLY; }
const char* RuntimeMode(int Argc) { return Argc > 0 ? "w" : "r"; }

bool WriteFd(int Fd)
{
    const bool Written = Fd >= 0 && ::write(Fd, "planted", 7) == 7;
    if (Fd >= 0)
        ::close(Fd);
    return Written;
}

using TKind = std::function<bool(const QString& File, const QString& Dir, int Argc)>;

const std::map<QString, TKind>& Kinds()
{
    static const std::map<QString, TKind> Table = {
        {"qfile-writeonly", [](const QString& File, const QString&, int) {
             QFile F(File);
             return F.open(QIODevice::WriteOnly) && F.write("planted") == 7;
         }},
        {"qfile-append", [](const QString& File, const QString&, int) {
             QFile F(File);
             return F.open(QIODevice::Append) && F.write("planted") == 7;
         }},
        {"ofstream", [](const QString& File, const QString&, int) {
             std::ofstream Out(File.toStdString());
             Out << "planted";
             return bool(Out);
         }},
        {"openat-constant", [](const QString& File, const QString&, int) {
             return WriteFd(::openat(AT_FDCWD, QFile::encodeName(File).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
         }},
        {"open-variable-flags", [](const QString& File, const QString&, int Argc) {
             return WriteFd(::open(QFile::encodeName(File).constData(), RuntimeFlags(Argc)));
         }},
        {"fopen-variable-mode", [](const QString& File, const QString&, int Argc) {
             FILE* F = std::fopen(QFile::encodeName(File).constData(), RuntimeMode(Argc));
             return F && std::fputs("planted", F) >= 0 && std::fclose(F) == 0;
         }},
        {"qpdfwriter", [](const QString& File, const QString&, int) {
             QPdfWriter Writer(File);
             QPainter Painter(&Writer);
             Painter.drawText(10, 10, QStringLiteral("planted"));
             return Painter.end();
         }},
        {"qimagewriter", [](const QString& File, const QString&, int) {
             QImage Image(4, 4, QImage::Format_RGB32);
             Image.fill(Qt::red);
             return QImageWriter(File, "png").write(Image);
         }},
        {"qtextdocumentwriter", [](const QString& File, const QString&, int) {
             QTextDocument Document(QStringLiteral("planted"));
             return QTextDocumentWriter(File, "plaintext").write(&Document);
         }},
        {"qsettings", [](const QString& File, const QString&, int) {
             QSettings Settings(File, QSettings::IniFormat);
             Settings.setValue(QStringLiteral("planted"), 1);
             Settings.sync();
             // The user's file is no INI file: read as one with a format
             // error, written all the same.
             return Settings.status() != QSettings::AccessError;
         }},
        {"pugixml-save-file", [](const QString& File, const QString&, int) {
             pugi::xml_document Document;
             Document.append_child("planted");
             return Document.save_file(QFile::encodeName(File).constData());
         }},
        {"tfilestream-create", [](const QString& File, const QString&, int) {
             TFileStream Stream(File, fmCreate);
             return Stream.Write("planted", 7) == 7;
         }},
        {"qfile-rename", [](const QString& File, const QString&, int) {
             return QFile::rename(File, File + QStringLiteral(".old"));
         }},
        {"rename", [](const QString& File, const QString& Dir, int) {
             // A file of its own beside, written through the layer, renamed over the user's.
             const QString Own = Dir + QStringLiteral("/own.txt");
             WriteFileAtomically(Own, "planted");
             return ::rename(QFile::encodeName(Own).constData(), QFile::encodeName(File).constData()) == 0;
         }},
        {"link", [](const QString& File, const QString& Dir, int) {
             return ::link(QFile::encodeName(File).constData(), QFile::encodeName(Dir + QStringLiteral("/backup")).constData()) == 0;
         }},
        {"symlink", [](const QString& File, const QString& Dir, int) {
             return ::symlink(QFile::encodeName(File).constData(), QFile::encodeName(Dir + QStringLiteral("/alias")).constData()) == 0;
         }},
        {"chmod", [](const QString& File, const QString&, int) {
             return ::chmod(QFile::encodeName(File).constData(), 0600) == 0;
         }},
        {"qfile-setpermissions", [](const QString& File, const QString&, int) {
             return QFile::setPermissions(File, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         }},
        {"copy-file", [](const QString& File, const QString&, int) {
             const std::filesystem::path Source = std::filesystem::temp_directory_path() / "planted-source";
             std::ofstream(Source) << "planted";
             const bool Copied = std::filesystem::copy_file(Source, File.toStdString(),
                                                            std::filesystem::copy_options::overwrite_existing);
             std::filesystem::remove(Source);
             return Copied;
         }},
        {"qlockfile", [](const QString& File, const QString&, int) {
             QLockFile Lock(File + QStringLiteral(".lock"));
             const bool Locked = Lock.tryLock(0);
             Lock.unlock();
             return Locked;
         }},
        {"mkfifo", [](const QString&, const QString& Dir, int) {
             return ::mkfifo(QFile::encodeName(Dir + QStringLiteral("/pipe")).constData(), 0644) == 0;
         }},
        {"lock-file-written", [](const QString&, const QString& Dir, int) {
             return WriteFd(::open(QFile::encodeName(Dir + QStringLiteral("/.configuration.lock")).constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
         }},
        // What the program does, which the check must let pass.
        {"layer", [](const QString& File, const QString&, int) {
             WriteFileAtomically(File, "new");
             return true;
         }},
        {"staged", [](const QString& File, const QString& Dir, int) {
             const QString Source = Dir + QStringLiteral("/../source.txt");
             WriteFileAtomically(Source, "new");
             PutStagedFileInPlace(StageFileCopy(Source, File));
             return true;
         }},
        {"append", [](const QString& File, const QString&, int) {
             platform::TFileAppend Append(File);
             Append.Append("new rows\n");
             return true;
         }},
        {"lock", [](const QString&, const QString& Dir, int) {
             platform::TFolderLock Lock(Dir, QStringLiteral(".configuration.lock"));
             platform::TLockHolder Holder;
             return Lock.Take(Holder) == platform::TFolderLock::TResult::lrTaken;
         }},
    };
    return Table;
}

} // namespace

int main(int Argc, char** Argv)
{
    QApplication App(Argc, Argv);
    if (Argc == 2 && std::strcmp(Argv[1], "--kinds") == 0) {
        for (const auto& Kind : Kinds())
            std::printf("%s\n", Kind.first.toUtf8().constData());
        return 0;
    }
    const auto Kind = Argc == 3 ? Kinds().find(QString::fromUtf8(Argv[1])) : Kinds().end();
    if (Kind == Kinds().end()) {
        std::fprintf(stderr, "usage: planted_writer KIND FILE, a KIND of planted_writer --kinds\n");
        return 2;
    }
    const QString File = QFile::decodeName(Argv[2]);
    try {
        return Kind->second(File, QFileInfo(File).absolutePath(), Argc) ? 0 : 1;
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s\n", E.Message().toUtf8().constData());
        return 1;
    }
}
