#include "shellcore/UConfiguration_Lock.h"

#include "platform/FolderLock.h"
#include "rtl/Dialogs.h"
#include "rtl/SysUtils.h"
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
using std::chrono::steady_clock;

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

// An open refused.
constexpr TConfiguration_Refusal_Texts Not_Opened{Configuration_Held_Text, Configuration_Busy_Text,
                                                  Configuration_Unreadable_Text};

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

String Seconds(milliseconds Time)
{
    return String::number(std::chrono::ceil<std::chrono::seconds>(Time).count());
}

String Wait_Seconds()
{
    return Seconds(LockWaitBound());
}

// Who keeps a folder's own lock: named where the system names it.
String Keeper_Phrase(const TLockHolder& Keeper)
{
    if (Keeper.Process > 0)
        return LangFormat(Configuration_Keeper_Text, {String::number(Keeper.Process), Or_Unknown(Keeper.Program)});
    return LangFormat(Configuration_Keeper_Unknown_Text, {});
}

// Why the configuration Name (its folder Folder) was not opened, or a write
// into it refused, in Texts' words, as Holder tells who holds it and how.
String Refusal(const String& Folder, const String& Name, const TLockHolder& Holder,
               const TConfiguration_Refusal_Texts& Texts)
{
    switch (Holder.Kind) {
    case TLockHolder::TKind::lkFolderKept:
        return LangFormat(Texts.Busy, {Name, Keeper_Phrase(Holder), Folder, Wait_Seconds()});
    case TLockHolder::TKind::lkUnreadable:
        return LangFormat(Texts.Unreadable, {Name, Holder.File, Or_Unknown(Holder.Owner)});
    case TLockHolder::TKind::lkCopy:
        break;
    }
    return LangFormat(Texts.Held, {Name, Or_Unknown(Holder.Process > 0 ? String::number(Holder.Process) : String()),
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
               Integer(LockWaitBound().count()))
    {
    }
    bool Go_On(milliseconds Waited) override { return FBox.Step(Integer(Waited.count())); }

private:
    TWaitBox FBox;
};

} // namespace

// The user's action this thread runs, if any.
struct TConfiguration_Step::TState {
    steady_clock::time_point Since;
    TConfiguration_Refusal_Texts Refusals;
    bool Cancelled = false;
};

namespace {

TConfiguration_Step::TState*& Current_Step()
{
    thread_local TConfiguration_Step::TState* Step = nullptr;
    return Step;
}

bool Step_Cancelled()
{
    return Current_Step() && Current_Step()->Cancelled;
}

const TConfiguration_Refusal_Texts& Save_Refusals()
{
    return Current_Step() ? Current_Step()->Refusals : Entries_Not_Saved;
}

// The turn of the configuration Name's folder Folder, waited for up to the
// bound of the user's action (of this wait without one). A wait that lasts
// is shown, with the time left, and gone again when the turn is had or
// given up, before any message about it.
std::unique_ptr<TLockTurn> Turn_Of(const String& Folder, const String& Name)
{
    TConfiguration_Step::TState* const Step = Current_Step();
    const steady_clock::time_point Began = steady_clock::now();
    const steady_clock::time_point Since = Step ? Step->Since : Began;
    std::unique_ptr<TConfiguration_Wait_View> View;
    bool Shown = false;
    auto Turn = std::make_unique<TLockTurn>(
        Folder,
        [&](const TLockTurn& Turn, milliseconds Waited) {
            if (steady_clock::now() - Began < Configuration_Wait_Shown)
                return true;
            if (!std::exchange(Shown, true)) {
                const auto Left = std::chrono::duration_cast<milliseconds>(Since + LockWaitBound() - Began);
                const String Text =
                    LangFormat(Configuration_Wait_Text, {Name, Keeper_Phrase(Turn.Keeper()), Seconds(Left)});
                const TConfiguration_Wait_Shower& Shower = Wait_Shower();
                View = Shower ? Shower(Folder, Text) : std::make_unique<TWait_Box_View>(Text);
            }
            return !View || View->Go_On(Waited);
        },
        Since);
    if (Step && Turn->Cancelled())
        Step->Cancelled = true;
    return Turn;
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
            return {TConfiguration_Lock::clHeld, Refusal(C.Folder, C.Name, Holder, Save_Refusals())};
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
    if (Step_Cancelled())
        return {TConfiguration_Lock::clCancelled, String()};
    const String Same = SameFolder(Folder);
    const std::unique_ptr<TLockTurn> Waited = Turn_Of(Same, Name);
    const TLockTurn& Turn = *Waited;
    if (Turn.Cancelled())
        return {TConfiguration_Lock::clCancelled, String()};
    THeldConfiguration& Configuration = Held();
    // Opened again: its windows show what is there now; but not while
    // another program keeps the folder, which the opening settles.
    if (Configuration.Lock && Configuration.Folder == Same && Configuration.Lock->Intact()) {
        if (Turn.Busy())
            return {TConfiguration_Lock::clHeld, Refusal(Same, Name, Turn.Keeper(), Not_Opened)};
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
    return {TConfiguration_Lock::clHeld, Refusal(Same, Name, Holder, Not_Opened)};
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
    if (Step_Cancelled())
        throw EConfigurationWaitCancelled(String());
    const THeldConfiguration& Configuration = Held();
    const bool Open_Here = Configuration.Folder == FSame;
    const String Name = Open_Here ? Configuration.Name : QFileInfo(FSame).fileName();
    FTurn = Turn_Of(FSame, Name);
    if (FTurn->Cancelled())
        throw EConfigurationWaitCancelled(String());
    if (FTurn->Busy())
        throw EConfigurationHeld(Refusal(FSame, Name, FTurn->Keeper(), Save_Refusals()));
    if (Open_Here && Configuration.Lock) {
        const TConfiguration_Lock_Result Kept = Keep_Held(*FTurn);
        if (Kept.Outcome == TConfiguration_Lock::clHeld)
            throw EConfigurationHeld(Kept.Message);
    } else if (!Open_Here) {
        FWhile = std::make_unique<TFolderLock>(FSame, QLatin1String(C_Configuration_Lock_File));
        TLockHolder Holder;
        if (FWhile->Take(*FTurn, Holder) == TFolderLock::TResult::lrHeld)
            throw EConfigurationHeld(Refusal(FSame, Name, Holder, Save_Refusals()));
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

TConfiguration_Step::TConfiguration_Step(const TConfiguration_Refusal_Texts& Refusals)
{
    if (Current_Step())
        return;
    FOwn = std::make_unique<TState>(TState{steady_clock::now(), Refusals});
    Current_Step() = FOwn.get();
}

TConfiguration_Step::~TConfiguration_Step()
{
    if (FOwn)
        Current_Step() = nullptr;
}

bool TConfiguration_Step::Cancelled() const
{
    return Step_Cancelled();
}

void TConfiguration_Step::Restart()
{
    Current_Step()->Since = steady_clock::now();
}

String Entries_Not_Saved_Message(const String& Reason)
{
    return Reason + QStringLiteral("\n\n") + LangFormat(Entries_Still_Text, {});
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
