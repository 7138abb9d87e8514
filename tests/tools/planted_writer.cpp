// Writers of their own, one of each kind, for the check that reads what the
// kernel sees of a save (tests/tools/cfgtool/save_trace.py): each kind run
// on a user's file must be found by it. The kinds "layer", "staged",
// "append", "lock", "in-place" and "settle" write as the program does (the
// save layer, a staged copy, the append path, the configuration's lock,
// the layer's write in place of another user's file, a killed save in place
// put back) and must pass.
// Usage: planted_writer KIND FILE (FILE exists; its folder is the user's;
// beside that folder "elsewhere" holds another hard link of FILE and
// "alias" is a symbolic link to the folder; for the kinds written in place,
// "elsewhere" is empty and "alias.txt" beside FILE is a link to it; what a
// kind finds beside FILE before it runs, save_trace_planted.py makes).
// Exits 77, saying why, where the system refuses what the kind tries.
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

#include <QCryptographicHash>

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/io_uring.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The system refused what a kind tries (io_uring, a request the file
// system lacks): the kind cannot be run here.
struct TRefused {
    std::string Why;
};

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

QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

// FILE's name under another name of its folder.
QByteArray Beside(const QString& File, const QString& Dir, const char* Other)
{
    return Native(Dir + QStringLiteral("/../") + QLatin1String(Other) + u'/' + QFileInfo(File).fileName());
}

// A file of its own named like the save layer's temporary of File, written
// and renamed over File; made exclusively or not.
bool WriteAsTemporary(const QString& File, int Exclusive)
{
    const QByteArray Temporary = Native(File + QStringLiteral(".~tmp-planted00000"));
    return WriteFd(::open(Temporary.constData(), O_WRONLY | O_CREAT | Exclusive | O_CLOEXEC, 0644))
        && ::rename(Temporary.constData(), Native(File).constData()) == 0;
}

// File opened through a handle of its own (as root: CAP_DAC_READ_SEARCH).
int OpenByHandle(const QString& File, const QString& Dir)
{
    struct THandle {
        file_handle Head;
        unsigned char Bytes[MAX_HANDLE_SZ];
    } Handle{};
    Handle.Head.handle_bytes = MAX_HANDLE_SZ;
    int MountId = 0;
    if (::name_to_handle_at(AT_FDCWD, Native(File).constData(), &Handle.Head, &MountId, 0) != 0)
        return -1;
    const int Mount = ::open(Native(Dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int Fd = ::open_by_handle_at(Mount, &Handle.Head, O_WRONLY | O_CLOEXEC);
    ::close(Mount);
    return Fd;
}

// A new file in Folder as the save layer makes its copy and record:
// unnamed, locked, holding Bytes; its descriptor, -1 on a failure.
int MadeAsTheLayer(const QString& Folder, const QByteArray& Bytes)
{
    const int Fd = ::open(Native(Folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (Fd >= 0 && ::flock(Fd, LOCK_EX) == 0 && ::write(Fd, Bytes.data(), Bytes.size()) == Bytes.size())
        return Fd;
    if (Fd >= 0)
        ::close(Fd);
    return -1;
}

bool LinkUnnamed(int Fd, const QByteArray& Name)
{
    return ::linkat(AT_FDCWD, ("/proc/self/fd/" + QByteArray::number(Fd)).constData(), AT_FDCWD, Name.constData(),
                    AT_SYMLINK_FOLLOW) == 0;
}

// The copy and record of a save in place beside a file.
struct TBeside {
    QByteArray Copy, Record;
    bool Made() const { return !Copy.isEmpty(); }
    bool Remove() const { return ::unlink(Copy.constData()) == 0 && ::unlink(Record.constData()) == 0; }
};

// The record of a save of "planted" over Old into the file of status St.
QByteArray RecordOf(const QByteArray& Old, const struct stat& St)
{
    const auto Sha = [](const QByteArray& B) { return QCryptographicHash::hash(B, QCryptographicHash::Sha256).toHex(); };
    return "configurator save in place 1\nsaver " + QByteArray::number(::geteuid()) + "\nfile "
           + QByteArray::number(quint64(St.st_dev)) + ' ' + QByteArray::number(quint64(St.st_ino)) + "\nold "
           + QByteArray::number(Old.size()) + ' ' + Sha(Old) + "\nnew 7 " + Sha("planted") + "\n\nplanted";
}

QByteArray BytesOf(const QString& File)
{
    QFile F(File);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// A new file holding Bytes made in Folder as the layer makes its copy and
// record, and named At (a link: never over an entry).
bool NamedAsTheLayer(const QString& Folder, const QByteArray& Bytes, const QByteArray& At)
{
    const int Fd = MadeAsTheLayer(Folder, Bytes);
    const bool Named = Fd >= 0 && LinkUnnamed(Fd, At);
    if (Fd >= 0)
        ::close(Fd);
    return Named;
}

// The names of a save's copy and record of Name's in Folder.
TBeside BesideNames(const QString& Folder, const QString& Name)
{
    const QByteArray Base = Native(Folder + u'/' + Name + QStringLiteral(".~0123456789abcdef"));
    return {Base + ".backup", Base + ".saving"};
}

// The record of a save of File and a copy holding Copied (File's bytes
// where null), made as the save layer makes them and named in Folder for
// Name, the record first; nothing named on a failure.
TBeside BesideAsTheLayer(const QString& File, const QString& Folder, const QString& Name,
                         const QByteArray* Copied = nullptr)
{
    const QByteArray Bytes = BytesOf(File);
    const TBeside Made = BesideNames(Folder, Name);
    struct stat St {};
    return ::stat(Native(File).constData(), &St) == 0 && NamedAsTheLayer(Folder, RecordOf(Bytes, St), Made.Record)
                   && NamedAsTheLayer(Folder, Copied ? *Copied : Bytes, Made.Copy)
               ? Made
               : TBeside{};
}

// File written in place from its start and cut to what was written; with
// Between, that is run between the write and the cut.
bool WriteInPlace(const QString& File, const std::function<bool()>& Between = [] { return true; })
{
    const int Fd = ::open(Native(File).constData(), O_RDWR | O_CLOEXEC);
    const bool Written = Fd >= 0 && ::pwrite(Fd, "planted", 7, 0) == 7 && Between() && ::ftruncate(Fd, 7) == 0;
    if (Fd >= 0)
        ::close(Fd);
    return Written;
}

// File written in place behind a copy and record of Name's in Folder, the
// copy holding Copied (File's bytes where null), both removed after.
bool WriteInPlaceBehind(const QString& File, const QString& Folder, const QString& Name,
                        const QByteArray* Copied = nullptr)
{
    const TBeside Beside = BesideAsTheLayer(File, Folder, Name, Copied);
    return Beside.Made() && WriteInPlace(File) && Beside.Remove();
}

// The entries of a copy's and a record's shape beside File that were there
// before the run (save_trace_planted.py puts them there).
TBeside FoundBeside(const QString& File) { return BesideNames(QFileInfo(File).absolutePath(), QFileInfo(File).fileName()); }

// One operation at a time through io_uring, by its raw calls: none of its
// operations passes a stop the tracer sees.
class TRing {
public:
    TRing()
    {
        io_uring_params Params{};
        FFd = int(::syscall(__NR_io_uring_setup, 4, &Params));
        if (FFd < 0)
            throw TRefused{std::string("io_uring_setup: ") + std::strerror(errno)};
        FParams = Params;
        FRingSize = std::max<std::size_t>(Params.sq_off.array + Params.sq_entries * sizeof(unsigned),
                                          Params.cq_off.cqes + Params.cq_entries * sizeof(io_uring_cqe));
        FRing = static_cast<char*>(Map(FRingSize, IORING_OFF_SQ_RING));
        FSqes = static_cast<io_uring_sqe*>(Map(Params.sq_entries * sizeof(io_uring_sqe), IORING_OFF_SQES));
    }
    ~TRing() { ::close(FFd); }
    // Sqe run and waited for: its result, a negative errno on a failure.
    int Run(const io_uring_sqe& Sqe)
    {
        unsigned* Tail = Field(FParams.sq_off.tail);
        const unsigned Index = *Tail & *Field(FParams.sq_off.ring_mask);
        FSqes[Index] = Sqe;
        Field(FParams.sq_off.array)[Index] = Index;
        __atomic_store_n(Tail, *Tail + 1, __ATOMIC_RELEASE);
        if (::syscall(__NR_io_uring_enter, FFd, 1, 1, IORING_ENTER_GETEVENTS, nullptr, 0) < 0)
            return -errno;
        unsigned* Head = Field(FParams.cq_off.head);
        if (*Head == __atomic_load_n(Field(FParams.cq_off.tail), __ATOMIC_ACQUIRE))
            return -EAGAIN;
        const auto* Cqes = reinterpret_cast<const io_uring_cqe*>(FRing + FParams.cq_off.cqes);
        const int Result = Cqes[*Head & *Field(FParams.cq_off.ring_mask)].res;
        __atomic_store_n(Head, *Head + 1, __ATOMIC_RELEASE);
        return Result;
    }

private:
    // The kernel shares one mapping of both rings (IORING_FEAT_SINGLE_MMAP,
    // every kernel with the operations used here).
    void* Map(std::size_t Size, off_t Offset)
    {
        void* At = ::mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, FFd, Offset);
        if (At == MAP_FAILED || !(FParams.features & IORING_FEAT_SINGLE_MMAP))
            throw TRefused{"io_uring's rings cannot be mapped as one"};
        return At;
    }
    unsigned* Field(unsigned Offset) { return reinterpret_cast<unsigned*>(FRing + Offset); }

    int FFd = -1;
    io_uring_params FParams{};
    std::size_t FRingSize = 0;
    char* FRing = nullptr;
    io_uring_sqe* FSqes = nullptr;
};

// An operation of io_uring on a name (Path) and maybe another (Other).
io_uring_sqe OnNames(__u8 Op, const QByteArray& Path, const QByteArray& Other = QByteArray())
{
    io_uring_sqe Sqe{};
    Sqe.opcode = Op;
    Sqe.fd = AT_FDCWD;
    Sqe.addr = reinterpret_cast<__u64>(Path.constData());
    if (!Other.isEmpty()) {
        Sqe.len = __u32(AT_FDCWD);
        Sqe.addr2 = reinterpret_cast<__u64>(Other.constData());
    }
    return Sqe;
}

bool WriteThroughRing(const QString& File)
{
    TRing Ring;
    const QByteArray Path = Native(File);
    io_uring_sqe Open = OnNames(IORING_OP_OPENAT, Path);
    Open.open_flags = O_WRONLY | O_TRUNC | O_CLOEXEC;
    const int Fd = Ring.Run(Open);
    if (Fd < 0)
        return false;
    static const char Bytes[] = "planted";
    io_uring_sqe Write{};
    Write.opcode = IORING_OP_WRITE;
    Write.fd = Fd;
    Write.addr = reinterpret_cast<__u64>(Bytes);
    Write.len = 7;
    const bool Written = Ring.Run(Write) == 7;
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
        // Other names of the user's file and folder, and calls that change
        // a file or folder without a name of it.
        {"truncate-through-folder-link", [](const QString& File, const QString& Dir, int) {
             return ::truncate(Beside(File, Dir, "alias").constData(), 0) == 0;
         }},
        {"chmod-through-proc-cwd", [](const QString& File, const QString& Dir, int) {
             const QByteArray Name = "/proc/self/cwd/" + Native(QFileInfo(File).fileName());
             return ::chdir(Native(Dir).constData()) == 0 && ::chmod(Name.constData(), 0600) == 0;
         }},
        {"unlink-through-proc-fd", [](const QString& File, const QString& Dir, int) {
             const int Folder = ::open(Native(Dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             const QByteArray Name = "/proc/self/fd/" + QByteArray::number(Folder) + '/' + Native(QFileInfo(File).fileName());
             const bool Removed = Folder >= 0 && ::unlink(Name.constData()) == 0;
             ::close(Folder);
             return Removed;
         }},
        {"hard-link-elsewhere", [](const QString& File, const QString& Dir, int) {
             return WriteFd(::open(Beside(File, Dir, "elsewhere").constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
         }},
        {"temporary-named", [](const QString& File, const QString&, int) { return WriteAsTemporary(File, O_TRUNC); }},
        {"temporary-named-exclusive", [](const QString& File, const QString&, int) {
             return WriteAsTemporary(File, O_EXCL);
         }},
        {"folder-renamed-away", [](const QString& File, const QString& Dir, int) {
             const QByteArray Gone = Native(Dir + QStringLiteral(".gone"));
             return ::rename(Native(Dir).constData(), Gone.constData()) == 0
                 && WriteFd(::open((Gone + '/' + Native(QFileInfo(File).fileName())).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
         }},
        {"mkdir", [](const QString&, const QString& Dir, int) {
             return ::mkdir(Native(Dir + QStringLiteral("/made")).constData(), 0755) == 0;
         }},
        {"mkdirat", [](const QString&, const QString& Dir, int) {
             const int Folder = ::open(Native(Dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             const bool Made = Folder >= 0 && ::mkdirat(Folder, "made", 0755) == 0;
             ::close(Folder);
             return Made;
         }},
        {"ioctl-setversion", [](const QString& File, const QString&, int) {
             const int Fd = ::open(Native(File).constData(), O_RDONLY | O_CLOEXEC);
             long Version = 0;
             const bool Set = Fd >= 0 && ::ioctl(Fd, FS_IOC_GETVERSION, &Version) == 0
                 && (++Version, ::ioctl(Fd, FS_IOC_SETVERSION, &Version) == 0);
             const int Error = errno;
             ::close(Fd);
             if (!Set && (Error == ENOTTY || Error == EOPNOTSUPP))
                 throw TRefused{"the file system keeps no inode version (FS_IOC_SETVERSION: " + std::string(std::strerror(Error)) + ")"};
             return Set;
         }},
        // io_uring's operations, which run where no stop of the tracer shows them.
        {"io-uring-open-write", [](const QString& File, const QString&, int) { return WriteThroughRing(File); }},
        {"io-uring-rename", [](const QString& File, const QString&, int) {
             TRing Ring;
             return Ring.Run(OnNames(IORING_OP_RENAMEAT, Native(File), Native(File + QStringLiteral(".old")))) == 0;
         }},
        {"io-uring-unlink", [](const QString& File, const QString&, int) {
             TRing Ring;
             return Ring.Run(OnNames(IORING_OP_UNLINKAT, Native(File))) == 0;
         }},
        {"io-uring-mkdir", [](const QString&, const QString& Dir, int) {
             TRing Ring;
             io_uring_sqe Made = OnNames(IORING_OP_MKDIRAT, Native(Dir + QStringLiteral("/made")));
             Made.len = 0755;
             return Ring.Run(Made) == 0;
         }},
        {"ioctl-setflags", [](const QString& File, const QString&, int) {
             const int Fd = ::open(Native(File).constData(), O_RDONLY | O_CLOEXEC);
             int Flags = 0;
             const bool Set = Fd >= 0 && ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0
                 && (Flags |= FS_NODUMP_FL, ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0);
             ::close(Fd);
             return Set;
         }},
        {"open-by-handle", [](const QString& File, const QString& Dir, int) {
             return WriteFd(OpenByHandle(File, Dir));
         }},
        // Writes in place that the layer's rule forbids.
        {"in-place-without-backup", [](const QString& File, const QString&, int) { return WriteInPlace(File); }},
        {"in-place-backup-left", [](const QString& File, const QString& Dir, int) {
             return BesideAsTheLayer(File, Dir, QFileInfo(File).fileName()).Made() && WriteInPlace(File);
         }},
        {"in-place-without-record", [](const QString& File, const QString& Dir, int) {
             const QByteArray Copy = BesideNames(Dir, QFileInfo(File).fileName()).Copy;
             return NamedAsTheLayer(Dir, BytesOf(File), Copy) && WriteInPlace(File) && ::unlink(Copy.constData()) == 0;
         }},
        {"in-place-junk-copy", [](const QString& File, const QString& Dir, int) {
             const QByteArray Junk("junk, not the file's bytes\n");
             return WriteInPlaceBehind(File, Dir, QFileInfo(File).fileName(), &Junk);
         }},
        {"in-place-adopts-a-copy", [](const QString& File, const QString&, int) {
             // The copy there before the run taken for its own.
             return WriteInPlace(File) && ::unlink(FoundBeside(File).Copy.constData()) == 0;
         }},
        {"in-place-copy-named-over", [](const QString& File, const QString& Dir, int) {
             // Its copy, named first as the layer's temporary of the file,
             // renamed over the entry of a copy's shape there (a user's).
             const TBeside Beside = FoundBeside(File);
             const QByteArray Temporary = Native(File + QStringLiteral(".~tmp-planted00000"));
             struct stat St {};
             return ::stat(Native(File).constData(), &St) == 0
                 && NamedAsTheLayer(Dir, RecordOf(BytesOf(File), St), Beside.Record)
                 && NamedAsTheLayer(Dir, BytesOf(File), Temporary)
                 && ::rename(Temporary.constData(), Beside.Copy.constData()) == 0 && WriteInPlace(File)
                 && Beside.Remove();
         }},
        {"settle-other-bytes", [](const QString& File, const QString&, int) {
             // Leftovers of a killed save taken, bytes of its own written back.
             return WriteInPlace(File) && FoundBeside(File).Remove();
         }},
        {"drops-copies-of-the-shape", [](const QString& File, const QString&, int) {
             // A save of the layer's that removes every entry of a copy's shape.
             WriteFileAtomically(File, "new");
             return ::unlink(FoundBeside(File).Copy.constData()) == 0;
         }},
        {"in-place-through-another-name", [](const QString&, const QString& Dir, int) {
             // The copy named for the link, the file written through it.
             return WriteInPlaceBehind(Dir + QStringLiteral("/alias.txt"), Dir, QStringLiteral("alias.txt"));
         }},
        {"in-place-backup-elsewhere", [](const QString& File, const QString& Dir, int) {
             return WriteInPlaceBehind(File, Dir + QStringLiteral("/../elsewhere"), QFileInfo(File).fileName());
         }},
        {"in-place-cut-without-backup", [](const QString& File, const QString& Dir, int) {
             const TBeside Beside = BesideAsTheLayer(File, Dir, QFileInfo(File).fileName());
             return Beside.Made() && WriteInPlace(File, [&Beside] { return ::unlink(Beside.Copy.constData()) == 0; })
                 && ::unlink(Beside.Record.constData()) == 0;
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
        {"in-place", [](const QString& File, const QString&, int) {
             // Run as a user who may write another user's file.
             WriteFileAtomically(File, "new");
             return true;
         }},
        {"settle", [](const QString&, const QString& Dir, int) {
             SettleInterruptedSaves(Dir);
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
    } catch (const TRefused& R) {
        std::fprintf(stderr, "%s\n", R.Why.c_str());
        return 77;
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s\n", E.Message().toUtf8().constData());
        return 1;
    }
}
