#include "shellcore/UConfiguration_Lock.h"

#include "platform/FolderLock.h"
#include "rtl/Dialogs.h"
#include "shellcore/ULanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

#include <sys/stat.h>

namespace {

using platform::TFolderLock;
using platform::TLockHolder;
using platform::TLockTurn;
using std::chrono::milliseconds;

struct THeldConfiguration {
    String Folder;
    String Name;
    // None while the configuration is open without a lock.
    std::unique_ptr<TFolderLock> Lock;
    // The folder's files as this copy took the lock or last wrote them: a
    // lock taken away is taken again only while they are as they were.
    QByteArray Stamp;
    // Its lock was taken away and the files may have changed since: no save
    // until it is opened again.
    bool Stale = false;
};

// The lock of the open configuration, kept until the program ends.
THeldConfiguration& Held()
{
    static THeldConfiguration Configuration;
    return Configuration;
}

// The folder of the save this thread runs, for the saves within it.
String& Saving_Folder()
{
    thread_local String Folder;
    return Folder;
}

// The folder as the file system names it, so that one configuration
// reached by two paths has one lock.
String SameFolder(const String& Folder)
{
    const String Canonical = QFileInfo(Folder).canonicalFilePath();
    return Canonical.isEmpty() ? Folder : Canonical;
}

String Or_Unknown(const String& Text)
{
    return Text.isEmpty() ? QStringLiteral("?") : Text;
}

String Wait_Seconds()
{
    return String::number(std::chrono::duration_cast<std::chrono::seconds>(TLockTurn::Wait_Bound).count());
}

// Who keeps a folder's own lock: named where the system names it.
String Keeper_Phrase(const TLockHolder& Keeper)
{
    if (Keeper.Process > 0)
        return LangFormat(Configuration_Keeper_Text, {String::number(Keeper.Process), Or_Unknown(Keeper.Program)});
    return LangFormat(Configuration_Keeper_Unknown_Text, {});
}

// Why the configuration Name (its folder Folder) was not opened, or a save
// into it refused (Saving), as Holder tells who holds it and how.
String Refusal(const String& Folder, const String& Name, const TLockHolder& Holder, bool Saving)
{
    switch (Holder.Kind) {
    case TLockHolder::TKind::lkFolderKept:
        return LangFormat(Saving ? Configuration_Busy_Save_Text : Configuration_Busy_Text,
                          {Name, Keeper_Phrase(Holder), Folder, Wait_Seconds()});
    case TLockHolder::TKind::lkUnreadable:
        return LangFormat(Saving ? Configuration_Unreadable_Save_Text : Configuration_Unreadable_Text,
                          {Name, Holder.File, Or_Unknown(Holder.Owner)});
    case TLockHolder::TKind::lkCopy:
        break;
    }
    return LangFormat(Saving ? Configuration_Held_Save_Text : Configuration_Held_Text,
                      {Name, Or_Unknown(Holder.Process > 0 ? String::number(Holder.Process) : String()),
                       Or_Unknown(Holder.Program), Or_Unknown(Holder.Host)});
}

TConfiguration_Wait_Shower& Wait_Shower()
{
    static TConfiguration_Wait_Shower Shower;
    return Shower;
}

// The program's wait: a box over the window in front, with Cancel.
class TWait_Box_View : public TConfiguration_Wait_View {
public:
    explicit TWait_Box_View(const String& Text)
        : FBox(LangFormat(Configuration_Wait_Caption, {}), Text, LangFormat(Configuration_Wait_Cancel, {}),
               Integer(TLockTurn::Wait_Bound.count()))
    {
    }
    bool Go_On(milliseconds Waited) override { return FBox.Step(Integer(Waited.count())); }

private:
    TWaitBox FBox;
};

// The turn of the configuration Name's folder Folder. A wait that lasts is
// shown, and gone again when the turn is had or given up, before any
// message about it.
std::unique_ptr<TLockTurn> Turn_Of(const String& Folder, const String& Name)
{
    std::unique_ptr<TConfiguration_Wait_View> View;
    bool Shown = false;
    return std::make_unique<TLockTurn>(Folder, [&](const TLockTurn& Turn, milliseconds Waited) {
        if (Waited < Configuration_Wait_Shown)
            return true;
        if (!std::exchange(Shown, true)) {
            const String Text =
                LangFormat(Configuration_Wait_Text, {Name, Keeper_Phrase(Turn.Keeper()), Wait_Seconds()});
            const TConfiguration_Wait_Shower& Shower = Wait_Shower();
            View = Shower ? Shower(Folder, Text) : std::make_unique<TWait_Box_View>(Text);
        }
        return !View || View->Go_On(Waited);
    });
}

// Each file below Folder (links not followed) by name, identity, size and
// time, in name order: any save in between changes them. Left out are the
// lock file and what comes and goes beside a holder's work without saving
// anything: temporary files of saves and staged copies (".~" in the name).
void Add_Stamp(const String& Folder, const String& Relative, int Depth, QByteArray& Stamp)
{
    const QStringList Names =
        QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const String& Name : Names) {
        if (Name.contains(QLatin1String(".~")) ||
            (Relative.isEmpty() && Name == QLatin1String(C_Configuration_Lock_File)))
            continue;
        const String Path = Folder + u'/' + Name;
        struct stat St {};
        if (::lstat(QFile::encodeName(Path).constData(), &St) != 0)
            continue;
        if (S_ISDIR(St.st_mode)) {
            if (Depth > 0)
                Add_Stamp(Path, Relative + Name + u'/', Depth - 1, Stamp);
            continue;
        }
        Stamp += (Relative + Name).toUtf8() + ' ' + QByteArray::number(quint64(St.st_ino)) + ' ' +
                 QByteArray::number(qint64(St.st_size)) + ' ' + QByteArray::number(qint64(St.st_mtim.tv_sec)) +
                 '.' + QByteArray::number(qint64(St.st_mtim.tv_nsec)) + '\n';
    }
}

QByteArray Configuration_Stamp(const String& Folder)
{
    // A configuration holds its files, "bin" and the descriptions' folder.
    constexpr int Depth = 3;
    QByteArray Stamp;
    Add_Stamp(Folder, String(), Depth, Stamp);
    return Stamp;
}

// Whether the open configuration, whose lock this copy took, may be written
// now, on Turn: its lock file is still the one held, or nobody else holds
// the lock and this copy takes it again, the folder's files as it left
// them. Otherwise the message saying why not.
TConfiguration_Lock_Result Keep_Held(const TLockTurn& Turn)
{
    THeldConfiguration& C = Held();
    if (!C.Stale && C.Lock->Intact())
        return {};
    TLockHolder Holder;
    if (!C.Stale) {
        switch (C.Lock->Retake(Turn, Holder)) {
        case TFolderLock::TResult::lrHeld:
            return {TConfiguration_Lock::clHeld, Refusal(C.Folder, C.Name, Holder, true)};
        case TFolderLock::TResult::lrTaken:
            if (Configuration_Stamp(C.Folder) == C.Stamp)
                return {};
            break;
        case TFolderLock::TResult::lrUnavailable:
            break;
        }
        C.Stale = true;
    }
    return {TConfiguration_Lock::clHeld, LangFormat(Configuration_Lost_Text, {C.Name})};
}

} // namespace

void Set_Configuration_Wait_Shower(TConfiguration_Wait_Shower Shower)
{
    Wait_Shower() = std::move(Shower);
}

TConfiguration_Lock_Result Lock_Configuration(const String& Folder, const String& Name)
{
    const String Same = SameFolder(Folder);
    const std::unique_ptr<TLockTurn> Waited = Turn_Of(Same, Name);
    const TLockTurn& Turn = *Waited;
    if (Turn.Cancelled())
        return {TConfiguration_Lock::clCancelled, String()};
    THeldConfiguration& Configuration = Held();
    // Opened again: its windows show what is there now.
    if (Configuration.Lock && Configuration.Folder == Same && Configuration.Lock->Intact()) {
        Configuration.Stamp = Configuration_Stamp(Same);
        Configuration.Stale = false;
        return {};
    }
    auto Lock = std::make_unique<TFolderLock>(Same, QLatin1String(C_Configuration_Lock_File));
    TLockHolder Holder;
    switch (Lock->Take(Turn, Holder)) {
    case TFolderLock::TResult::lrTaken:
        Configuration = {Same, Name, std::move(Lock), Configuration_Stamp(Same)};
        return {};
    case TFolderLock::TResult::lrUnavailable:
        Configuration = {Same, Name, nullptr};
        return {TConfiguration_Lock::clUnlocked, String()};
    case TFolderLock::TResult::lrHeld:
        break;
    }
    return {TConfiguration_Lock::clHeld, Refusal(Same, Name, Holder, false)};
}

bool Configuration_Unlocked()
{
    const THeldConfiguration& Configuration = Held();
    return !Configuration.Folder.isEmpty() && !Configuration.Lock;
}

bool Configuration_Lock_Kept()
{
    const THeldConfiguration& Configuration = Held();
    return Configuration.Lock && !Configuration.Stale && Configuration.Lock->Intact();
}

void Unlock_Configuration()
{
    Held() = THeldConfiguration();
}

TConfiguration_Save::TConfiguration_Save(const String& Folder) : FFolder(Folder), FSame(SameFolder(Folder))
{
    if (FSame.isEmpty() || Saving_Folder() == FSame)
        return;
    const THeldConfiguration& Configuration = Held();
    const bool Open_Here = Configuration.Folder == FSame;
    const String Name = Open_Here ? Configuration.Name : QFileInfo(FSame).fileName();
    FTurn = Turn_Of(FSame, Name);
    if (FTurn->Cancelled())
        throw EConfigurationWaitCancelled(String());
    if (FTurn->Busy())
        throw EConfigurationHeld(Refusal(FSame, Name, FTurn->Keeper(), true));
    if (Open_Here && Configuration.Lock) {
        const TConfiguration_Lock_Result Kept = Keep_Held(*FTurn);
        if (Kept.Outcome == TConfiguration_Lock::clHeld)
            throw EConfigurationHeld(Kept.Message);
    } else if (!Open_Here) {
        FWhile = std::make_unique<TFolderLock>(FSame, QLatin1String(C_Configuration_Lock_File));
        TLockHolder Holder;
        if (FWhile->Take(*FTurn, Holder) == TFolderLock::TResult::lrHeld)
            throw EConfigurationHeld(Refusal(FSame, Name, Holder, true));
    }
    Saving_Folder() = FSame;
}

TConfiguration_Save::~TConfiguration_Save()
{
    if (!FTurn)
        return;
    THeldConfiguration& Configuration = Held();
    if (Configuration.Lock && Configuration.Folder == FSame)
        Configuration.Stamp = Configuration_Stamp(FSame);
    Saving_Folder().clear();
}

bool Run_Unless_Held_Elsewhere(const String& Folder, const std::function<void()>& Work)
{
    std::optional<TConfiguration_Save> Save;
    try {
        Save.emplace(Folder);
    } catch (const EConfigurationHeld&) {
        return false;
    } catch (const EConfigurationWaitCancelled&) {
        return false;
    }
    Work();
    return true;
}
