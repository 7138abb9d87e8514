// Files and folders, file names, the folder lister, and how long a lock
// another holds is waited for.
#include "rtl/SysUtils.h"
#include "rtl/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

namespace {

// Built once, on the first call, from PathDelimiters, and shared by every extractor below.
const String& Delimiters()
{
    static const String D = QString::fromLatin1(PathDelimiters);
    return D;
}

// Both slashes count here whatever PathDelimiters holds, so the trailing-delimiter helpers and
// ExpandFileName also treat a backslash as a separator.
bool IsPathDelimiter(QChar C) { return C == u'/' || C == u'\\'; }

// LockWaitBound in milliseconds: the environment's whole seconds where it
// names a positive number, else 10 s.
std::atomic<std::chrono::milliseconds::rep>& LockWaitSetting()
{
    // The lambda runs once, on the first call. For example, CFG_LOCK_WAIT_SECONDS=3 gives 3000; an
    // unset, zero, negative or non-numeric value gives 10000.
    static std::atomic<std::chrono::milliseconds::rep> Bound{[] {
        const int Seconds = qEnvironmentVariableIntValue("CFG_LOCK_WAIT_SECONDS");
        return std::chrono::milliseconds(std::chrono::seconds(Seconds > 0 ? Seconds : 10)).count();
    }()};
    return Bound;
}

} // namespace

// The atomic lets SetLockWaitBound on one thread change what a waiter on another reads.
std::chrono::milliseconds LockWaitBound() { return std::chrono::milliseconds(LockWaitSetting().load()); }

// Replaces the environment's value for the rest of the process; the count is stored as given, with
// no floor.
void SetLockWaitBound(std::chrono::milliseconds Bound) { LockWaitSetting() = Bound.count(); }

// False for an empty name and for folders; a link counts by what it leads to, so a dangling one
// gives false.
bool FileExists(const String& FileName)
{
    const QFileInfo Info(FileName);
    return !FileName.isEmpty() && Info.exists() && !Info.isDir();
}

// stat follows links; when it fails (no such file, no access) the stamp is returned as
// default-constructed.
TFileStamp FileStamp(const String& FileName)
{
    TFileStamp Stamp;
    struct stat Info {};
    if (::stat(QFile::encodeName(FileName).constData(), &Info) == 0) {
        Stamp.Exists = true;
        Stamp.Device = Info.st_dev;
        Stamp.Inode = Info.st_ino;
        Stamp.Size = Info.st_size;
        Stamp.Seconds = Info.st_mtim.tv_sec;
        Stamp.Nanoseconds = Info.st_mtim.tv_nsec;
    }
    return Stamp;
}

bool DirectoryExists(const String& Directory)
{
    return !Directory.isEmpty() && QFileInfo(Directory).isDir();
}

// Makes only the last level, so it fails when the parent is missing or the folder already exists.
bool CreateDir(const String& Dir) { return !Dir.isEmpty() && QDir().mkdir(Dir); }

bool ForceDirectories(const String& Dir)
{
    // Unlike its neighbours, an empty name throws instead of returning false.
    if (Dir.isEmpty())
        throw EInOutError(SCannotCreateDir);
    return QDir().mkpath(Dir);
}

bool RemoveDir(const String& Dir) { return !Dir.isEmpty() && QDir().rmdir(Dir); }

bool CopyFile(const String& ExistingFileName, const String& NewFileName, bool FailIfExists)
{
    // With FailIfExists false, an existing NewFileName is replaced by the atomic copy.
    if (FailIfExists && QFileInfo::exists(NewFileName))
        return false;
    try {
        CopyFileAtomically(ExistingFileName, NewFileName);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// Removes files only: a folder or a missing name gives false without a call.
bool DeleteFile(const String& FileName) { return FileExists(FileName) && QFile::remove(FileName); }

bool RenameFile(const String& OldName, const String& NewName)
{
    // Never replaces: an existing NewName refuses the rename.
    if (OldName.isEmpty() || NewName.isEmpty() || QFileInfo::exists(NewName) || !QFileInfo::exists(OldName))
        return false;
    return QDir().rename(OldName, NewName);
}

// The 1-based position of the last delimiter is the length kept: "/a/b.txt" gives 3, so "/a/"; no
// delimiter gives 0, so "".
String ExtractFilePath(const String& FileName) { return Copy(FileName, 1, LastDelimiter(Delimiters(), FileName)); }

String ExtractFileDir(const String& FileName)
{
    Integer I = LastDelimiter(Delimiters(), FileName);
    // Keep the delimiter of a root ("/") or of a doubled delimiter.
    if (I > 1 && !IsDelimiter(Delimiters(), FileName, I - 1))
        --I;
    return Copy(FileName, 1, I);
}

String ExtractFileName(const String& FileName)
{
    // With no delimiter the position is 0, so the whole name is returned.
    return Copy(FileName, LastDelimiter(Delimiters(), FileName) + 1);
}

String ExtractFileExt(const String& FileName)
{
    // The dot is searched together with the delimiters, so a dot inside a folder name is never
    // taken: "x.tar.gz" gives ".gz", "a.b/c" gives "".
    const Integer I = LastDelimiter(Delimiters() + u'.', FileName);
    if (I > 0 && FileName[I - 1] == u'.')
        return Copy(FileName, I);
    return String();
}

String ChangeFileExt(const String& FileName, const String& Extension)
{
    Integer I = LastDelimiter(Delimiters() + u'.', FileName);
    if (I == 0 || FileName[I - 1] != u'.')
        I = Length(FileName) + 1;
    return Copy(FileName, 1, I - 1) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S)
{
    if (!S.isEmpty() && IsPathDelimiter(S.back()))
        return S;
    return S + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& S)
{
    if (!S.isEmpty() && IsPathDelimiter(S.back()))
        return S.left(S.size() - 1);
    return S;
}

String ExpandFileName(const String& FileName)
{
    if (FileName.isEmpty())
        return String();
    // Relative to the process's current folder; cleanPath resolves "." and ".." and doubled
    // separators. A trailing delimiter is put back: "sub/" in "/home" gives "/home/sub/".
    String R = QDir::cleanPath(QDir::current().absoluteFilePath(FileName));
    if (IsPathDelimiter(FileName.back()) && !R.endsWith(u'/'))
        R += u'/';
    return R;
}

// ---------------------------------------------------------------------------
// The lister

struct TSearchRecState {
    // A snapshot taken by FindFirst; Next is the index of the entry FindNext hands out next.
    std::vector<TSearchRec> Entries;
    size_t Next = 0;
};

namespace {

// The codes FindFirst and FindNext return; 0 means an entry was filled in.
constexpr Integer ErrorFileNotFound = 2;
constexpr Integer ErrorPathNotFound = 3;
constexpr Integer ErrorNoMoreFiles = 18;

// "*" matches any run, "?" one character, others compare case-folded. On a mismatch after a star,
// the star takes one more character and matching resumes: "a.txt" against "*.t?t" retries once at
// N=1, then matches through to the end.
bool MatchesFrom(QStringView Name, QStringView Mask)
{
    // Iterative wildcard match with one back-tracking point for the last "*".
    qsizetype N = 0, M = 0, StarM = -1, StarN = 0;
    while (N < Name.size()) {
        if (M < Mask.size() && Mask[M] == u'*') {
            StarM = M++;
            StarN = N;
        } else if (M < Mask.size() &&
                   (Mask[M] == u'?' || Mask[M].toCaseFolded() == Name[N].toCaseFolded())) {
            ++M;
            ++N;
        } else if (StarM >= 0) {
            M = StarM + 1;
            N = ++StarN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "ab*" matches "ab".
    while (M < Mask.size() && Mask[M] == u'*')
        ++M;
    return M == Mask.size();
}

// Packs the date and time as 16-bit halves: 1990-03-15 12:30:45 gives date 5231 (10<<9|3<<5|15)
// and time 25558 (12<<11|30<<5|22, seconds halved). The year field holds 0..127, hence the range
// check; years from 2044 set bit 31, so the result is negative.
Integer DosDateTime(const QDateTime& DT)
{
    const QDate D = DT.date();
    const QTime T = DT.time();
    if (D.year() < 1980 || D.year() > 2107)
        return 0;
    const quint32 DatePart = quint32(D.year() - 1980) << 9 | quint32(D.month()) << 5 | quint32(D.day());
    const quint32 TimePart = quint32(T.hour()) << 11 | quint32(T.minute()) << 5 | quint32(T.second() / 2);
    return static_cast<Integer>(DatePart << 16 | TimePart);
}

Integer AttributesOf(const QFileInfo& Info)
{
    Integer A = 0;
    // Exactly one of faDirectory, faArchive or faSysFile is set; isDir follows links, so a link to
    // a folder is faDirectory|faSymLink.
    if (Info.isDir())
        A |= faDirectory;
    else if (Info.isFile())
        A |= faArchive;
    else
        A |= faSysFile; // devices, sockets, pipes
    if (Info.fileName().startsWith(u'.'))
        A |= faHidden;
    // The file's own mode, as the attribute belongs to the file: whether
    // this user may write it is another matter.
    if (!(Info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        A |= faReadOnly;
    if (Info.isSymLink())
        A |= faSymLink;
    return A;
}

bool CaseInsensitiveLess(const TSearchRec& A, const TSearchRec& B)
{
    const int C = A.Name.compare(B.Name, Qt::CaseInsensitive);
    // Names equal but for case fall back to a case-sensitive order, so the sort is total: "A"
    // before "a".
    return C != 0 ? C < 0 : A.Name < B.Name;
}

} // namespace

bool MatchesMask(const String& Name, const String& Mask)
{
    // "*.*" stands for every name, with or without a dot.
    if (Mask == u"*.*")
        return true;
    return MatchesFrom(Name, Mask);
}

Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F)
{
    FindClose(F);
    const String DirPart = ExtractFilePath(Path);
    const String Mask = ExtractFileName(Path);
    const QDir Dir(DirPart.isEmpty() ? QStringLiteral(".") : DirPart);
    if (!Dir.exists())
        return ErrorPathNotFound;
    // Of these four attributes, those Attr does not ask for exclude an entry; faReadOnly,
    // faArchive and faSymLink never do. With Attr 0, folders, dotted names and devices are all
    // dropped.
    const Integer Exclude = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    auto State = std::make_shared<TSearchRecState>();
    const QFileInfoList Infos =
        Dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& Info : Infos) {
        if (!MatchesMask(Info.fileName(), Mask))
            continue;
        TSearchRec R;
        R.Name = Info.fileName();
        R.Attr = AttributesOf(Info);
        if (R.Attr & Exclude)
            continue;
        R.Size = Info.isFile() ? Info.size() : 0;
        const QDateTime Modified = Info.lastModified();
        R.Time = DosDateTime(Modified);
        const QDate D = Modified.date();
        // The day from EncodeDate plus the elapsed fraction of the day: 18:00 adds 0.75.
        R.TimeStamp = EncodeDate(Word(D.year()), Word(D.month()), Word(D.day())) +
                      Modified.time().msecsSinceStartOfDay() / double(MSecsPerDay);
        R.ExcludeAttr = Exclude;
        State->Entries.push_back(std::move(R));
    }
    // F keeps the empty handle FindClose left, so FindNext on it gives ErrorNoMoreFiles.
    if (State->Entries.empty())
        return ErrorFileNotFound;
    std::sort(State->Entries.begin(), State->Entries.end(), CaseInsensitiveLess);
    F.FindHandle = State;
    // FindNext hands out the first sorted entry.
    return FindNext(F);
}

Integer FindNext(TSearchRec& F)
{
    // FindHandle is shared, so copies of F advance one position together.
    TSearchRecState* State = F.FindHandle.get();
    if (!State || State->Next >= State->Entries.size())
        return ErrorNoMoreFiles;
    const TSearchRec& E = State->Entries[State->Next++];
    F.Name = E.Name;
    F.Size = E.Size;
    F.Attr = E.Attr;
    F.Time = E.Time;
    F.TimeStamp = E.TimeStamp;
    F.ExcludeAttr = E.ExcludeAttr;
    return 0;
}

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

QStringList FindFiles(const String& Dir, const String& Mask, Integer Attr)
{
    QStringList Names;
    TSearchRec F;
    // Any FindFirst failure, missing folder or no match alike, leaves the list empty.
    for (Integer R = FindFirst(IncludeTrailingPathDelimiter(Dir) + Mask, Attr, F); R == 0; R = FindNext(F))
        Names.append(F.Name);
    FindClose(F);
    return Names;
}

String FindExistingName(const String& Dir, const String& Name)
{
    if (Name.isEmpty())
        return String();
    const QDir D(Dir.isEmpty() ? QStringLiteral(".") : Dir);
    // An exact name wins; only otherwise are case-insensitive matches collected.
    if (QFileInfo::exists(D.filePath(Name)))
        return Name;
    QStringList Matches;
    for (const QString& Entry : D.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (Entry.compare(Name, Qt::CaseInsensitive) == 0)
            Matches.append(Entry);
    if (Matches.isEmpty())
        return String();
    // Several spellings ("Conf", "conf") resolve to the first in code-unit order, here "Conf".
    std::sort(Matches.begin(), Matches.end());
    return Matches.first();
}

String FindExistingPath(const String& Path)
{
    // Backslashes become slashes before splitting, and empty parts are skipped, so "a//b" resolves
    // as "a/b".
    const QStringList Parts = String(Path).replace(u'\\', u'/').split(u'/');
    // An absolute path (or a resource path, ":/...") starts at its root.
    String Found = Path.startsWith(u':') ? Parts.first() + u'/' : Path.startsWith(u'/') ? QStringLiteral("/") : String();
    for (qsizetype I = Found.isEmpty() ? 0 : 1; I < Parts.size(); ++I) {
        if (Parts[I].isEmpty())
            continue;
        const String Name = FindExistingName(Found, Parts[I]);
        // One part that is not found returns Path as given, not a half-corrected path.
        if (Name.isEmpty())
            return Path;
        // A separator is added only between a non-empty prefix and the next name, so the root "/"
        // is not doubled.
        Found += (Found.isEmpty() || Found.endsWith(u'/') ? String() : QStringLiteral("/")) + Name;
    }
    return Found;
}
