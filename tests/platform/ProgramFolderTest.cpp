/*
 * Checks how the program folder and the user data folder are picked from the environment, and how
 * a folder is tested for writing. Each table case sets one variable through a ScopedEnv that lives
 * only for its loop iteration. The expected paths show the normalising: a trailing slash is
 * dropped, "." and ".." are resolved, and a relative value is made absolute against the current
 * folder.
 */
#include "platform/ProgramFolder.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace program_folder_test {

using namespace platform;

TEST(ProgramFolder, IsTheExecutablesFolderUnlessOverridden)
{
    // The expected default is the folder of the running test binary. /proc/self/exe is made
    // canonical first, so a symbolic link to the binary still yields its real folder.
    const QString exeDir = QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath();
    const struct {
        std::optional<QByteArray> Env;
        QString Expected;
    } cases[] = {
        {std::nullopt, exeDir},
        {QByteArray(), exeDir},
        {QByteArray("/opt/cfg/program/"), "/opt/cfg/program"},
        {QByteArray("/opt/cfg/./x/../program"), "/opt/cfg/program"},
        {QByteArray("relative/dir"), QDir::current().absoluteFilePath("relative/dir")},
    };
    for (const auto& c : cases) {
        // std::nullopt unsets the variable. An empty QByteArray sets it to empty, and the table
        // expects that to fall back to the executable's folder just like unset.
        ScopedEnv env(ProgramDirEnv, c.Env);
        EXPECT_EQ(ProgramFolder(), c.Expected) << (c.Env ? c.Env->constData() : "(unset)");
    }
}

TEST(ProgramFolder, UserDataFolderFollowsXdgDataHome)
{
    // HOME is pinned so that the fallback path is predictable: /home/tester/.local/share plus the
    // product.
    ScopedEnv home("HOME", QByteArray("/home/tester"));
    const struct {
        std::optional<QByteArray> Env;
        QString Product;
        QString Expected;
    } cases[] = {
        {QByteArray("/data/user/"), "Configurator", "/data/user/Configurator"},
        {std::nullopt, "Configurator", "/home/tester/.local/share/Configurator"},
        {QByteArray(), "Configurator", "/home/tester/.local/share/Configurator"},
        {QByteArray("not/absolute"), "Configurator", "/home/tester/.local/share/Configurator"},
        {QByteArray("/data/user"), "", "/data/user"},
    };
    // XDG_DATA_HOME is used only when it is a non-empty absolute path. Unset, empty and relative
    // values all fall back under HOME, and an empty product returns the base folder itself.
    for (const auto& c : cases) {
        ScopedEnv env("XDG_DATA_HOME", c.Env);
        EXPECT_EQ(UserDataFolder(c.Product), c.Expected) << (c.Env ? c.Env->constData() : "(unset)");
    }
}

TEST(ProgramFolder, WritableFolderIsTriedAndLeftClean)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("file.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString readOnly = dir.filePath("readonly");
    ASSERT_TRUE(QDir(dir.path()).mkdir("readonly"));
    // The owner loses the write bit here, so for a normal user the probe must fail.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);

    EXPECT_TRUE(IsFolderWritable(dir.path()));
    // Only the two prepared entries may remain, hidden ones included, so a probe file left behind
    // fails here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"file.txt", "readonly"}))
        << "the probe file must be removed";
    EXPECT_FALSE(IsFolderWritable(dir.filePath("missing")));
    EXPECT_FALSE(IsFolderWritable(file));
    EXPECT_FALSE(IsFolderWritable(""));
    // /proc is an existing folder in which files cannot be created.
    EXPECT_FALSE(IsFolderWritable("/proc"));
    // Permission bits do not bind the superuser; the probe tells the truth either way.
    EXPECT_EQ(IsFolderWritable(readOnly), ::geteuid() == 0);
    // Write permission is given back so that QTemporaryDir can delete the folder.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace program_folder_test
