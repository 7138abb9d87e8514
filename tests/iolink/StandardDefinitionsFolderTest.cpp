// The standard definitions of an installed copy: read from the per-user
// folder as well, taken by "Add IODD" from beside the description the user
// adds, refused by name when damaged, never half-written.
// Suites: StandardDefinitionsFolderTest; StandardDefinitionsFolders (the
// folders read in turn).
#include "common/TestPaths.h"
#include "iolink/IODDTestFiles.h"
#include "iolink/UIOLink_IODD_Catalog.h"
#include "iolink/UIOLink_IODD_Decode.h"
#include "iolink/UIO_Link_Set_Access.h"
#include "shell/MainWindowFixture.h"
#include "shellcore/EnglishTexts.h"
#include "shellcore/UComon.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace stadef_folder_test {

namespace {

const QString StaDef = QStringLiteral("IODD-StandardDefinitions1.1.xml");
const QString Valve = QStringLiteral("Fixture-Valve-IODD1.1.xml");

QByteArray Bytes_Of(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

QByteArray Fixture_StaDef() { return Bytes_Of(testpaths::Fixture(QStringLiteral("iolink/stadef/") + StaDef)); }
QByteArray Fixture_Valve() { return Bytes_Of(testpaths::Fixture(QStringLiteral("iolink/catalog/") + Valve)); }

// Every entry of a folder, hidden ones (a leftover of a write) included.
QStringList Entries(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// The program started as an installed copy: the program folder holds the
// shipped data, what the user adds goes to a folder of their own.
class StandardDefinitionsFolderTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(User.isValid());
        ASSERT_TRUE(Package.isValid());
        Start();
        Set_Program_Folders(Dir.path(), User.path());
        Create_Program_Folders();
        Path_Project = Projects(QStringLiteral("P"));
        ASSERT_TRUE(ForceDirectories(Path_Project));
        Set_Table_Files();
        Core.OnMessage = [this](TIOLink_MsgKind, const String& Text) { Messages.append(Text); };
    }

    // A description package: the device file and what ships beside it.
    QString Package_File(const QString& Name, const QByteArray& Bytes)
    {
        const QString Path = Package.path() + u'/' + Name;
        WriteFile(Path, Bytes);
        return Path;
    }

    // "Add IODD" in the shown catalog, the open dialog answering Picked
    // (a description the catalog does not hold yet).
    void Add(const QString& Picked)
    {
        QFile::remove(Path_User_IODD_Catalog + u'/' + ExtractFileName(Picked));
        Dialogs->FileAnswers.push_back(Picked);
        OnModal(FIOLink_IODD_Catalog, [] { FIOLink_IODD_Catalog->Btn_Add_IODD->Click(); });
        FIOLink_IODD_Catalog->ShowModal();
    }

    // File inserted into port 1 as the IO-Link window does it.
    bool Insert(const QString& File)
    {
        Core.Create_Channels();
        return Core.Insert_IODD_File(0, File);
    }

    QString User_StaDef() const { return ExcludeTrailingPathDelimiter(Path_User_IOLink_StaDef); }

    QTemporaryDir User, Package;
    TIO_Link_Set_Access_Core Core;
    QStringList Messages;
};

// Without the file anywhere the insertion fails naming both folders; after
// "Add IODD" of a package that ships it, the user's folder holds it and the
// insertion reads it, its standard event included.
TEST_F(StandardDefinitionsFolderTest, AddTakesTheFileBesideTheDescriptionAndInsertReadsIt)
{
    ASSERT_NE(ExcludeTrailingPathDelimiter(Path_IOLink_StaDef), User_StaDef());
    const QString Device = Package_File(Valve, Fixture_Valve());
    EXPECT_FALSE(Insert(Device));
    ASSERT_EQ(1, Messages.size());
    EXPECT_TRUE(Messages[0].contains(Path_IOLink_StaDef + StaDef)) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(Path_User_IOLink_StaDef + StaDef)) << Messages[0].toStdString();

    Package_File(StaDef, Fixture_StaDef());
    Add(Device);
    EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes.front().Text.toStdString();
    EXPECT_EQ(QStringList{StaDef}, Entries(User_StaDef()));
    EXPECT_EQ(Fixture_StaDef(), Bytes_Of(User_StaDef() + u'/' + StaDef));
    EXPECT_TRUE(Entries(Path_IOLink_StaDef).isEmpty());

    Messages.clear();
    // The description as the catalog now holds it, in the user's folder.
    ASSERT_TRUE(Insert(Find_In_Folders(IODD_Catalog_Folders(), Valve))) << Messages.join(u'\n').toStdString();
    EXPECT_EQ(3u, Core.Channels[0]->Event_List.size());   // the standard one and two of the device's
}

// A file the folders hold already is not taken again: the shipped one comes
// first and is never shadowed, the user's is not replaced.
TEST_F(StandardDefinitionsFolderTest, AFileAFolderHoldsIsNotTakenAgain)
{
    const QByteArray Other = Fixture_StaDef() + "<!-- another copy -->\n";
    const QString Device = Package_File(Valve, Fixture_Valve());
    Package_File(StaDef, Other);
    for (const QString& Folder : {ExcludeTrailingPathDelimiter(Path_IOLink_StaDef), User_StaDef()}) {
        SCOPED_TRACE(Folder.toStdString());
        ASSERT_TRUE(QDir(User_StaDef()).removeRecursively());
        ASSERT_TRUE(QDir(ExcludeTrailingPathDelimiter(Path_IOLink_StaDef)).removeRecursively());
        ASSERT_TRUE(ForceDirectories(Folder));
        Dialogs->Boxes.clear();
        WriteFile(Folder + u'/' + StaDef, Fixture_StaDef());
        Add(Device);
        EXPECT_TRUE(Dialogs->Boxes.empty());
        EXPECT_EQ(Fixture_StaDef(), Bytes_Of(Folder + u'/' + StaDef));
        EXPECT_EQ(Folder == User_StaDef() ? QStringList{StaDef} : QStringList(), Entries(User_StaDef()));
    }
}

// A damaged file, or one that is no standard definitions file, is refused
// naming it, and nothing reaches the user's folder; a sound one beside it
// is still taken.
TEST_F(StandardDefinitionsFolderTest, ABadFileIsRefusedByNameAndNotCopied)
{
    const QString Other = QStringLiteral("IODD-StandardDefinitions1.0.1.xml");
    const QByteArray Sound = Fixture_StaDef();
    struct TCase {
        const char* What;
        QByteArray Bytes;
        const char* Reason;   // part of the message
    };
    const TCase Cases[] = {
        {"cut short", Sound.left(Sound.size() / 2), "line"},
        {"a device description", Fixture_Valve(), "not a standard definitions file"},
        {"empty", QByteArray(), ""},
        {"texts without their language", QByteArray(Sound).replace(" xml:lang=\"en\"", ""), "xml:lang"},
    };
    const QString Device = Package_File(Valve, Fixture_Valve());
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        ASSERT_NE(Case.Bytes, Sound);
        ASSERT_TRUE(QDir(User_StaDef()).removeRecursively());
        Dialogs->Boxes.clear();
        const QString Bad = Package_File(StaDef, Case.Bytes);
        Package_File(Other, Sound);
        Add(Device);
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
        const QString Text = Dialogs->Boxes[0].Text;
        EXPECT_TRUE(Text.startsWith(EnglishFormat(1314, {Bad, ""})))
            << Text.toStdString();
        EXPECT_TRUE(Text.contains(QLatin1String(Case.Reason))) << Text.toStdString();
        EXPECT_EQ(QStringList{Other}, Entries(User_StaDef()));
        EXPECT_EQ(Sound, Bytes_Of(User_StaDef() + u'/' + Other));
        ASSERT_TRUE(QFile::remove(Package.path() + u'/' + Other));
    }
}

// What is no file to read, picked or beside the picked description (a
// FIFO no writer opens, a link to /dev/zero, a file beyond 64 MB), is
// refused with a message without waiting, and nothing is written.
TEST_F(StandardDefinitionsFolderTest, AFifoADeviceOrAnOversizedFileIsRefusedAndNothingWritten)
{
    struct TShape {
        const char* What;
        std::function<void(const QString&)> Make;
        const char* Reason;
    };
    const TShape Shapes[] = {
        {"a FIFO", [](const QString& Path) { ASSERT_EQ(::mkfifo(QFile::encodeName(Path).constData(), 0600), 0); },
         "Not a regular file"},
        {"a link to /dev/zero", [](const QString& Path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path)); },
         "Not a regular file"},
        {"an oversized file",
         [this](const QString& Path) {
             WriteFile(Path, "<");
             ASSERT_TRUE(QFile::resize(Path, MaxFileReadSize + 1));
         },
         "larger than 64 MB"},
    };
    const QString Device = Package_File(Valve, Fixture_Valve());
    for (const TShape& Shape : Shapes) {
        SCOPED_TRACE(Shape.What);
        // Beside the description: the description is added, the standard
        // definitions are not.
        ASSERT_TRUE(QDir(User_StaDef()).removeRecursively());
        const QString Beside = Package.path() + u'/' + StaDef;
        QFile::remove(Beside);
        Shape.Make(Beside);
        Dialogs->Boxes.clear();
        Add(Device);
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(EnglishFormat(1314, {Beside, ""})))
            << Dialogs->Boxes[0].Text.toStdString();
        EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QLatin1String(Shape.Reason))) << Dialogs->Boxes[0].Text.toStdString();
        EXPECT_EQ(QStringList(), Entries(User_StaDef()));
        EXPECT_EQ(Fixture_Valve(), Bytes_Of(Path_User_IODD_Catalog + u'/' + Valve));
        ASSERT_TRUE(QFile::remove(Beside));

        // Picked: refused by name, the catalog as it was.
        const QString Picked = Package.path() + QStringLiteral("/Picked-IODD1.1.xml");
        Shape.Make(Picked);
        const QStringList Catalog = Entries(Path_User_IODD_Catalog);
        Dialogs->Boxes.clear();
        Add(Picked);
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(EnglishFormat(1312, {"Picked-IODD1.1.xml"}), Dialogs->Boxes[0].Text);
        EXPECT_EQ(Catalog, Entries(Path_User_IODD_Catalog));
        ASSERT_TRUE(QFile::remove(Picked));
    }
}

// The decoder looks in its folders in order and names every file it looked
// for when none holds it.
TEST(StandardDefinitionsFolders, TheFirstFolderThatHoldsTheFileIsRead)
{
    QTemporaryDir Empty, Other;
    ASSERT_TRUE(Empty.isValid() && Other.isValid());
    const QString Device = testpaths::Fixture(QStringLiteral("iolink/catalog/") + Valve);
    TIODD Found;
    Found.SetStandardDef_Folders({Empty.path() + u'/', QString(), testpaths::Fixture(QStringLiteral("iolink/stadef/"))});
    Found.Decode_IODD(Device, false);
    EXPECT_EQ(1u, Found.ProfileBody->DeviceFunction->EventCollection->StdEventRef_List.size());

    TIODD Missing;
    Missing.SetStandardDef_Folders({Empty.path() + u'/', Other.path()});
    try {
        Missing.Decode_IODD(Device, false);
        ADD_FAILURE() << "decoded without standard definitions";
    } catch (const EIODDError& E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("\"%1/%2\" and \"%3/%2\"").arg(Empty.path(), StaDef, Other.path())))
            << E.what();
    }
}

} // namespace stadef_folder_test
