#include "shellcore/UConfiguration_Lock.h"

#include "platform/FolderLock.h"
#include "shellcore/ULanguage.h"

#include <QFileInfo>

#include <memory>

namespace {

struct THeldConfiguration {
    String Folder;
    // None while the configuration is open without a lock.
    std::unique_ptr<platform::TFolderLock> Lock;
};

// The lock of the open configuration, kept until the program ends.
THeldConfiguration& Held()
{
    static THeldConfiguration Configuration;
    return Configuration;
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

} // namespace

TConfiguration_Lock_Result Lock_Configuration(const String& Folder, const String& Name)
{
    const String Same = SameFolder(Folder);
    THeldConfiguration& Configuration = Held();
    if (Configuration.Lock && Configuration.Folder == Same)
        return {};
    auto Lock = std::make_unique<platform::TFolderLock>(Same, QLatin1String(C_Configuration_Lock_File));
    platform::TLockHolder Holder;
    switch (Lock->Take(Holder)) {
    case platform::TFolderLock::TResult::lrTaken:
        Configuration = {Same, std::move(Lock)};
        return {};
    case platform::TFolderLock::TResult::lrUnavailable:
        Configuration = {Same, nullptr};
        return {TConfiguration_Lock::clUnlocked, String()};
    case platform::TFolderLock::TResult::lrHeld:
        break;
    }
    return {TConfiguration_Lock::clHeld,
            LangFormat(Configuration_Held_Text,
                       {Name, Or_Unknown(Holder.Process > 0 ? String::number(Holder.Process) : String()),
                        Or_Unknown(Holder.Program), Or_Unknown(Holder.Host)})};
}

bool Configuration_Unlocked()
{
    const THeldConfiguration& Configuration = Held();
    return !Configuration.Folder.isEmpty() && !Configuration.Lock;
}

void Unlock_Configuration()
{
    Held() = THeldConfiguration();
}

bool Run_Unless_Held_Elsewhere(const String& Folder, const std::function<void()>& Work)
{
    const String Same = SameFolder(Folder);
    const THeldConfiguration& Configuration = Held();
    if (Same.isEmpty() || (Configuration.Lock && Configuration.Folder == Same)) {
        Work();
        return true;
    }
    platform::TFolderLock Lock(Same, QLatin1String(C_Configuration_Lock_File));
    platform::TLockHolder Holder;
    if (Lock.Take(Holder) == platform::TFolderLock::TResult::lrHeld)
        return false;
    Work();
    return true;
}
