// The image builder's two entries and the images they share.
#include "iolink/USaveBincc.h"

#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/UConfiguration_Lock.h"
#include "shellcore/ULanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Asks for the communication parameters before a build.
constexpr Integer Bin_No_ParGen_Text = 1745;

struct TBin_Images {
    QByteArray Bank1;
    QByteArray Bank2;
};

TBin_Images& Bin_Images()
{
    static TBin_Images Images;
    return Images;
}

// A name in Dir as it is stored there, ignoring case, so an existing "BIN"
// or "BANK1.BIN" of a configuration made elsewhere is used, not doubled.
String Bin_Stored_Name(const String& Dir, const char* Name)
{
    const String Stored = FindExistingName(Dir, QLatin1String(Name));
    return Dir + PathDelim + (Stored.isEmpty() ? QLatin1String(Name) : Stored);
}

QByteArray Bin_Native(const String& Path) { return QFile::encodeName(Path); }

String Bin_Reason(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

[[noreturn]] void Bin_Fail(const String& File, const String& Reason)
{
    throw ESaveBinError(Format("Cannot write \"%s\": %s", {File, Reason}));
}

// Bytes into a new file at Path, a temporary of the image Image: a
// failure names the image, the user's file, not the temporary.
void Bin_Write(const String& Path, const QByteArray& Bytes, const String& Image)
{
    try {
        WriteFileAtomically(Path, Bytes);
    } catch (const Exception& E) {
        throw ESaveBinError(String(E.Message()).replace(Path, Image));
    }
}

// The "bin" folder of the configuration; a link is followed only when it
// leads to a folder inside the configuration.
String Bin_Folder()
{
    const String Dir = Bin_Stored_Name(Path_Project, "bin");
    const QFileInfo Info(Dir);
    if (!Info.isSymLink())
        return Dir;
    const String Target = Info.canonicalFilePath();
    const String Root = QFileInfo(Path_Project).canonicalFilePath();
    if (Target.isEmpty() || !Target.startsWith(Root + u'/'))
        Bin_Fail(Dir, Format("it leads outside \"%s\"; nothing was written", {Path_Project}));
    return Target;
}

// One image: its name in the folder, the file a link of that name leads
// to (empty for a plain entry), and whether there is an old file it replaces.
struct TBin_File {
    String Name;
    const QByteArray* Bytes;
    String Link_Target = {};
    bool Existed = false;
    // For a new image, the other image's old file, whose attributes it takes.
    String Like = {};
};

// What a stage folder holds of the program's: the images and their
// temporary files, and the files carried over from the old folder (which
// another link holds). A stage of a killed save, or the old folder an
// exchange left under the stage's name, holds nothing else.
TOwnEntry Bin_Own(const std::vector<TBin_File>& Files)
{
    QStringList Images;
    for (const TBin_File& F : Files)
        Images << F.Name;
    return [Images](const String& Entry, bool Linked) {
        return Linked || std::any_of(Images.begin(), Images.end(), [&Entry](const String& Image) {
                   return Entry.compare(Image, Qt::CaseInsensitive) == 0 || IsTemporaryFileName(Entry, Image);
               });
    };
}

// Where an image is written: the file its link leads to, or its entry.
String Bin_Written_File(const String& Dir, const TBin_File& F)
{
    return F.Link_Target.isEmpty() ? Dir + PathDelim + F.Name : F.Link_Target;
}

// Keep (a call of KeepFileAttributes or GiveFenceLikeness) run on Made, which
// takes the place of the user's file Image; a failure names Image. Keep's
// result.
template <typename TKeep>
auto Bin_Keep(const TKeep& Keep, const String& Made, const String& Image)
{
    try {
        return Keep();
    } catch (const Exception& E) {
        throw ESaveBinError(String(E.Message()).replace(Made, Image));
    }
}

// What a new image or a new "bin" folder Made takes: the attributes of the
// other image's old file Like as far as the saver may give them, so that
// whoever may write the one may write the other; else what every file made
// new in the configuration takes, so that whoever may save its files may
// build the images again.
void Bin_New_Owner(const String& Made, const String& Image, const String& Like = String())
{
    if (!Like.isEmpty())
        Bin_Keep([&] { return KeepFileAttributes(Like, Made); }, Made, Image);
    else
        Bin_Keep([&] { GiveFenceLikeness(Made, Path_Project); }, Made, Image);
}

// The image F written at Path, a temporary of the image in Dir, with the
// old image's attributes where there is one (Bin_New_Owner's else). False
// when it could not take every one of them: the image would change hands.
bool Bin_Write_Image(const String& Path, const String& Dir, const TBin_File& F)
{
    const String Image = Dir + PathDelim + F.Name;
    const String Written = Bin_Written_File(Dir, F);
    Bin_Write(Path, *F.Bytes, Image);
    if (F.Existed)
        return Bin_Keep([&] { return KeepFileAttributes(Written, Path); }, Path, Image);
    Bin_New_Owner(Path, Image, F.Like);
    return true;
}

// The images of Files written into Stage with their old files' attributes,
// and every other entry of the old folder Dir carried over as a hard link.
// False when something of the old folder cannot be carried over, or an
// image could not take its old file's attributes.
bool Bin_Fill_Stage(const String& Stage, const String& Dir, const std::vector<TBin_File>& Files)
{
    for (const TBin_File& F : Files)
        if (!Bin_Write_Image(Stage + PathDelim + F.Name, Dir, F))
            return false;
    if (!DirectoryExists(Dir))
        return true;
    for (const QFileInfo& Entry : QDir(Dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                          | QDir::NoDotAndDotDot)) {
        // The old images, and leftovers of an interrupted save, stay behind.
        const bool Image = std::any_of(Files.begin(), Files.end(), [&](const TBin_File& F) {
            return F.Name == Entry.fileName() || IsTemporaryFileName(Entry.fileName(), F.Name);
        });
        if (Image)
            continue;
        if ((Entry.isDir() && !Entry.isSymLink())
            || ::link(Bin_Native(Entry.filePath()).constData(),
                      Bin_Native(Stage + PathDelim + Entry.fileName()).constData())
                   != 0)
            return false;
    }
    return true;
}

// Whether the filled stage can take the place of the folder Dir: it takes
// the old folder's attributes, all of them (a folder the owner may not
// write is one still), or it is the first folder, root's made the
// configuration's owner's.
bool Bin_Stage_Takes_Place(const String& Stage, const String& Dir)
{
    if (!DirectoryExists(Dir)) {
        Bin_New_Owner(Stage, Dir);
        return true;
    }
    return Bin_Keep([&] { return KeepFileAttributes(Dir, Stage); }, Stage, Dir);
}

// Both images replace their old files in one step: the stage takes the old
// folder's place by an exchange of the two names, or by a rename when there
// was no folder. False when the file system cannot exchange folders.
bool Bin_Exchange(const String& Stage, const String& Dir)
{
    if (!DirectoryExists(Dir)) {
        if (::rename(Bin_Native(Stage).constData(), Bin_Native(Dir).constData()) != 0)
            Bin_Fail(Dir, Bin_Reason(errno));
        return true;
    }
    if (::renameat2(AT_FDCWD, Bin_Native(Stage).constData(), AT_FDCWD, Bin_Native(Dir).constData(),
                    RENAME_EXCHANGE)
        == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        return false;
    Bin_Fail(Dir, Bin_Reason(errno));
}

// A new image written beside its place under a temporary name, given the
// owner Bin_New_Owner gives it there, then renamed into place.
void Bin_Put_New_Image(const String& Dir, const TBin_File& F)
{
    const String Written = Bin_Written_File(Dir, F);
    const String Temporary = TemporaryFileName(Written);
    try {
        Bin_Write_Image(Temporary, Dir, F);
        if (::rename(Bin_Native(Temporary).constData(), Bin_Native(Written).constData()) != 0)
            Bin_Fail(Dir + PathDelim + F.Name, Bin_Reason(errno));
    } catch (const Exception&) {
        ::unlink(Bin_Native(Temporary).constData());
        throw;
    }
}

// The first image as it was before a pair's save failed at the second: its
// old bytes, or no file where there was none. The second's failure is what
// the user is told, so one here is not said over it.
void Bin_Put_Back(const String& First, const std::optional<QByteArray>& Old_First)
{
    try {
        if (Old_First)
            WriteFileAtomically(First, *Old_First);
        else
            ::unlink(Bin_Native(First).constData());
    } catch (const Exception&) {
    }
}

// Without a folder exchange (images behind links, which are written where
// they lead; a file system that cannot exchange folders; a folder or an
// image whose new one would change hands): the images are saved one after
// the other, each as any file is (replaced, or written in place where a
// new file would not keep its owner), and the old first image is put back
// when the second fails.
void Bin_Save_One_By_One(const String& Dir, const std::vector<TBin_File>& Files)
{
    const String First = Bin_Written_File(Dir, Files[0]);
    const std::optional<QByteArray> Old_First =
        Files[0].Existed ? std::optional<QByteArray>(ReadFileBytes(First)) : std::nullopt;
    for (std::size_t I = 0; I < Files.size(); ++I) {
        const String Written = Bin_Written_File(Dir, Files[I]);
        const String Image = Dir + PathDelim + Files[I].Name;
        try {
            if (Files[I].Existed)
                Bin_Write(Written, *Files[I].Bytes, Image);
            else
                Bin_Put_New_Image(Dir, Files[I]);
        } catch (const Exception&) {
            if (I > 0)
                Bin_Put_Back(First, Old_First);
            throw;
        }
    }
}

// The failure that keeps the image at Path from being written, empty when
// none: a folder, FIFO or device in its place, an image the user may not
// write, a link a save refuses (WriteFileAtomically's rules: a loop, a
// missing folder, a target outside the configuration). F gets the file
// written and whether there is one.
String Bin_Check_Image(const String& Path, TBin_File& F)
{
    struct stat Old {};
    const QByteArray Native = Bin_Native(Path);
    if (::lstat(Native.constData(), &Old) != 0)
        return String();
    if (S_ISLNK(Old.st_mode)) {
        try {
            F.Link_Target = FileToReplace(Path, Path_Project);
        } catch (const Exception& E) {
            return E.Message();
        }
        F.Existed = ::stat(Bin_Native(F.Link_Target).constData(), &Old) == 0;
        return String();
    }
    F.Existed = true;
    if (S_ISDIR(Old.st_mode))
        return Format("Cannot write \"%s\": a folder of that name is in the way", {Path});
    if (!S_ISREG(Old.st_mode))
        return Format("Cannot write \"%s\": it is no regular file (a FIFO or a device); it was not replaced", {Path});
    // A save's own checks: an image the user may not write, said as a save says it.
    try {
        FileToReplace(Path, Path_Project);
    } catch (const Exception& E) {
        return E.Message();
    }
    return String();
}

} // namespace

const QByteArray& Bin_Bank1() { return Bin_Images().Bank1; }
const QByteArray& Bin_Bank2() { return Bin_Images().Bank2; }

String Bin_Image_File(const char* Name)
{
    if (Path_Project.isEmpty())
        return String();
    return Bin_Stored_Name(Bin_Stored_Name(Path_Project, "bin"), Name);
}

void Compile_Bin()
{
    TBin_Images& Images = Bin_Images();
    Images = {};
    if (Path_Project.isEmpty())
        throw ESaveBinError(QStringLiteral("No configuration is open"));

    try {
        TGeneral_Block Block;
        TIO_Link_Channels Channels;
        if (FileExists(File_ParGen))
            Read_General_Block(File_ParGen, Block);
        Read_IO_Link_Channels(Channels);
        Block.IOLink_Address = Bank2_Address;
        Block.WebPages_Address = WebPages_Address;
        QByteArray Bank2 = Bank2_Bytes(Channels);
        Block.IOLink_Channels = Used_Channels(Channels);
        Images.Bank1 = Bank1_Bytes(Block);
        Images.Bank2 = std::move(Bank2);
    } catch (const ESaveBinError&) {
        throw;
    } catch (const Exception& E) {
        // An unreadable file: the message names it.
        throw ESaveBinError(E.Message());
    }
}

String Check_Before_Build()
{
    if (Path_Project.isEmpty())
        throw ESaveBinError(QStringLiteral("No configuration is open"));
    if (!FileExists(File_ParGen))
        throw ESaveBinError(LangFormat(Bin_No_ParGen_Text, {File_ParGen}));
    try {
        return Check_IO_Link_Configuration();
    } catch (const ESaveBinError&) {
        throw;
    } catch (const Exception& E) {
        throw ESaveBinError(E.Message());
    }
}

Boolean Confirm_Before_Build()
{
    const String Question = Check_Before_Build();
    return Question.isEmpty() || MessageDlg(Question, mtConfirmation, mbYesNo, 0) == mrYes;
}

void Save_Bin()
{
    const TBin_Images& Images = Bin_Images();
    if (Path_Project.isEmpty())
        throw ESaveBinError(QStringLiteral("No configuration is open"));
    if (Images.Bank1.isEmpty())
        throw ESaveBinError(QStringLiteral("No device images have been built"));

    const String Dir = Bin_Folder();
    if (QFileInfo::exists(Dir) && !DirectoryExists(Dir))
        throw ESaveBinError(Format("Cannot create the folder \"%s\"", {Dir}));
    std::vector<TBin_File> Files;
    QStringList Failures;
    for (const auto& [Name, Bytes] : {std::pair{"bank1.bin", &Images.Bank1}, std::pair{"bank2.bin", &Images.Bank2}}) {
        const String Path = Bin_Stored_Name(Dir, Name);
        TBin_File F{ExtractFileName(Path), Bytes};
        if (const String Failure = Bin_Check_Image(Path, F); !Failure.isEmpty())
            Failures << Failure;
        Files.push_back(F);
    }
    if (!Failures.isEmpty())
        throw ESaveBinError(Failures.join(u'\n'));
    for (TBin_File& F : Files)
        for (const TBin_File& Other : Files)
            if (!F.Existed && Other.Existed)
                F.Like = Bin_Written_File(Dir, Other);

    const QFileInfo DirInfo(Dir);
    // Image builds of one configuration replace the pair one after the
    // other, and only while this copy may write the configuration: each
    // holds its save (the folder's own flock, waited for a bounded while,
    // and the check of the lock) while it does, so that neither exchanges
    // the other's stage away. A file system without locks lets them run
    // together.
    const TConfiguration_Save Lock(Path_Project);
    // The stage is locked while it is written, so no other save takes it
    // for a leftover.
    const TOwnEntry Own = Bin_Own(Files);
    RemoveStaleTemporaries(Dir, Own);
    std::optional<TTemporaryFolder> Stage;
    try {
        Stage.emplace(Dir, Own);
    } catch (const Exception& E) {
        Bin_Fail(Dir, E.Message());
    }
    // An image behind a link is written where the link leads, which no
    // exchange of folders reaches.
    const bool Linked = std::any_of(Files.begin(), Files.end(), [](const TBin_File& F) { return !F.Link_Target.isEmpty(); });
    // The stage becomes the folder once it is filled.
    const bool Carried =
        !Linked && Bin_Fill_Stage(Stage->Path(), Dir, Files) && Bin_Stage_Takes_Place(Stage->Path(), Dir);
    try {
        SyncFolder(Stage->Path());
    } catch (const Exception& E) {
        Bin_Fail(Dir, E.Message());
    }
    if (!Carried || !Bin_Exchange(Stage->Path(), Dir))
        Bin_Save_One_By_One(Dir, Files);
    try {
        SyncFolder(DirInfo.absolutePath());
        SyncFolder(Dir);
    } catch (const Exception& E) {
        Bin_Fail(Dir, E.Message());
    }
}
