#pragma once
// The program's main window over configurations whose lock the tests meddle
// with: the configurations, opening one by the open window, the boxes shown,
// and the check that no box shows while this copy holds a folder's turn.
#include "ConfigurationHolder.h"
#include "MainWindowFixture.h"

#include "common/LockFileStates.h"
#include "common/TestPaths.h"
#include "shell/UOpenConf.h"
#include "shellcore/LbButton.h"
#include "shellcore/UConfiguration_Lock.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace locked_configuration {

using namespace lockstates;

inline const QString Sensor = QStringLiteral("Fixture-Sensor-IODD1.1.xml");
inline const QString Switch = QStringLiteral("Fixture-Switch-IODD1.1.xml");

inline QString Catalog(const QString& Name)
{
    return testpaths::Fixture(QStringLiteral("iolink/catalog/")) + Name;
}

// The description of each port of a configuration file, in port order.
inline QStringList PortDescriptions(const QString& File)
{
    QStringList Names;
    static const QRegularExpression Named(QStringLiteral("<IODD_File FileName=\"([^\"]*)\""));
    for (const QRegularExpressionMatch& M : Named.globalMatch(QString::fromUtf8(ReadBytes(File))))
        Names << M.captured(1);
    return Names;
}

// The configuration of the main window's tests: standard definitions and
// a description in the catalog of the program folder.
class LockedConfigurationTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QString Program = Dir.path();
        ASSERT_TRUE(QDir().mkpath(Program + QStringLiteral("/IOLink_StaDef")));
        ASSERT_TRUE(QDir().mkpath(Program + QStringLiteral("/IODD_Catalog")));
        ASSERT_TRUE(QFile::copy(testpaths::Fixture(QStringLiteral("iolink/stadef/IODD-StandardDefinitions1.1.xml")),
                                Program + QStringLiteral("/IOLink_StaDef/IODD-StandardDefinitions1.1.xml")));
        ASSERT_TRUE(QFile::copy(Catalog(Sensor), Program + QStringLiteral("/IODD_Catalog/") + Sensor));
        Outside = Program + QStringLiteral("/outside");
        PutOutside(Outside);
        // No box shows while this copy holds a configuration folder's turn:
        // every other copy would wait on it for as long as the user reads.
        Dialogs->OnBox = [this](const TMessageBoxRequest& Box) {
            for (const QString& Name : QDir(Projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                EXPECT_FALSE(HoldsFolderLock(Projects(Name))) << "the box \"" << Box.Text.toStdString()
                                                             << "\" showed with the turn of " << Name.toStdString();
        };
    }
    // A configuration of the gateway in PROJECTS, with State under its lock
    // file's name.
    void MakeConfiguration(const String& Name, const TLockState& State)
    {
        ASSERT_TRUE(ForceDirectories(Projects(Name)));
        WriteBytes(Projects(Name) + QStringLiteral("/ParGen.xml"),
                   "<ParGen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice></ParGen>");
        State.Put(LockOf(Name), Outside);
    }
    String LockOf(const String& Name) const
    {
        return Projects(Name) + QLatin1Char('/') + QLatin1String(C_Configuration_Lock_File);
    }
    // The configuration "Alpha", the only one, opened through the open window
    // of the program started.
    void OpenAlpha()
    {
        MakeConfiguration(QStringLiteral("Alpha"), LockStates().front());
        Start();
        Main->Show();
        OpenRow(0);
    }
    // Opens the configuration of the open window's row Row by a click and OK.
    void OpenRow(Integer Row)
    {
        OnModal(FOpenConf, [Row] {
            const TRect R = FOpenConf->ListBox1->ItemRect(Row);
            QTest::mouseClick(FOpenConf->ListBox1->ListWidget()->viewport(), Qt::LeftButton, {},
                              QPoint(R.Left + 5, R.Top + 3));
            FOpenConf->SetModalResult(mrOk);
        });
        QTest::mouseClick(Main->Btn_Open->Handle(), Qt::LeftButton, {}, QPoint(20, 18));
    }

    // The error boxes shown since the boxes were cleared.
    QStringList Errors() const
    {
        QStringList Texts;
        for (const TMessageBoxRequest& Box : Dialogs->Boxes)
            if (Box.DlgType == mtError)
                Texts << Box.Text;
        return Texts;
    }

    QString Outside;
};

// Every file below Folder but its lock file, staged copies and temporary
// files, with its bytes: what a save would change.
inline QMap<QString, QByteArray> FilesOf(const QString& Folder)
{
    QMap<QString, QByteArray> Files;
    QDirIterator It(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString File = It.next();
        // Staged copies and temporary files replace nothing.
        if (!File.endsWith(QLatin1Char('/') + QLatin1String(C_Configuration_Lock_File)) &&
            !It.fileName().contains(QStringLiteral(".~")))
            Files.insert(File, ReadBytes(File));
    }
    return Files;
}

inline void Click(TLbButton* Button)
{
    QTest::mouseClick(Button->Handle(), Qt::LeftButton, {}, QPoint(20, 14));
}

} // namespace locked_configuration
