// An inserted description and "IOLink_SetAccess.xml" change together: the
// copy waits under its staged name until the save, so a description of the
// same name and the ports made with it stay whole until then, and a load
// finishes or drops what an interrupted save left.
#include "SetAccessTestEnv.h"

#include <QCryptographicHash>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace set_access_staged_test {

using namespace setaccess_test;

namespace {

QByteArray Thermo(const char* Name)
{
    return ReadBytes(testpaths::Fixture(QStringLiteral("iodd/replaced/")) + QLatin1String(Name));
}

QString IODDCopy(const QString& Name) { return Path_Project + QStringLiteral("/IODD/") + Name; }

// The name a copy of Bytes waits under for the description Name.
QString StagedName(const QString& Name, const QByteArray& Bytes)
{
    return Name + QStringLiteral(".~")
           + QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex().left(16))
           + QStringLiteral(".staged");
}

QStringList IODDEntries()
{
    return QDir(Path_Project + QStringLiteral("/IODD")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The thermometer Bytes as "Thermo.xml" in a folder of its own under the
// test's folder, as a catalog holds it.
QString ThermoSource(TSetAccessEnv& Env, const char* Folder, const QByteArray& Bytes)
{
    const QString Dir = Env.Path() + u'/' + QLatin1String(Folder);
    QDir().mkpath(Dir);
    WriteBytes(Dir + QStringLiteral("/Thermo.xml"), Bytes);
    return Dir + QStringLiteral("/Thermo.xml");
}

// Port 1 made with the thermometer Bytes in IO-Link mode, saved.
void SaveThermoOnPort1(TSetAccessEnv& Env, const QByteArray& Bytes)
{
    Env.WriteParGen(QStringLiteral("GV52303-A1-2A"));
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Insert_IODD_File(0, ThermoSource(Env, "saved", Bytes)));
    Env.Ch(1).Pin4Mode = QStringLiteral("IO-Link");
    ASSERT_TRUE(Env.Core.Check_And_Save());
}

} // namespace

// Thermo B inserted over Thermo A of the same name, and the valve on port
// 2 under a new name: until the save neither copy is in place (the check
// reads them where they wait); going back to the file drops both, the save
// puts both in place.
TEST(SetAccessStaged, AnInsertedDescriptionTakesItsNameOnlyWithTheSave)
{
    const QByteArray ThermoA = Thermo("Thermo-A.xml"), ThermoB = Thermo("Thermo-B.xml");
    TSetAccessEnv Env;
    SaveThermoOnPort1(Env, ThermoA);
    const QByteArray Saved = ReadBytes(File_IOLink_SetAccess);
    for (const bool Save : {false, true}) {
        SCOPED_TRACE(Save ? "saved" : "shown again");
        Env.Core.Create_Channels();
        ASSERT_TRUE(Env.Core.Load_Configuration());
        ASSERT_TRUE(Env.Core.Insert_IODD_File(0, ThermoSource(Env, "newer", ThermoB)));
        ASSERT_TRUE(Env.Core.Insert_IODD_File(1, CatalogFile(ValveFile)));
        Env.Ch(2).Pin4Mode = QStringLiteral("IO-Link");
        ExpectSameBytes(ReadBytes(IODDCopy(QStringLiteral("Thermo.xml"))), ThermoA);
        EXPECT_FALSE(QFile::exists(IODDCopy(ValveFile)));
        ExpectSameBytes(ReadBytes(File_IOLink_SetAccess), Saved);
        EXPECT_TRUE(Env.Core.Check_Configuration());
        if (!Save) {
            Env.Core.Create_Channels();
            ExpectSameBytes(ReadBytes(IODDCopy(QStringLiteral("Thermo.xml"))), ThermoA);
            EXPECT_EQ(QStringList{QStringLiteral("Thermo.xml")}, IODDEntries());
            continue;
        }
        ASSERT_TRUE(Env.Core.Save_Configuration());
        ExpectSameBytes(ReadBytes(IODDCopy(QStringLiteral("Thermo.xml"))), ThermoB);
        ExpectSameBytes(ReadBytes(IODDCopy(ValveFile)), ReadBytes(CatalogFile(ValveFile)));
        EXPECT_EQ((QStringList{ValveFile, QStringLiteral("Thermo.xml")}), IODDEntries());
    }
    // Read again: each port was made with the description it names.
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    EXPECT_EQ(String(), Env.Core.Stored_Settings_Error(0));
    EXPECT_EQ(String(), Env.Core.Stored_Settings_Error(1));
    EXPECT_TRUE(Env.Core.Check_Configuration());
}

// What a kill leaves: Thermo A in place and Thermo B waiting beside it. A
// file saved for B (killed after the save) gets B in place; a file still
// made with A (killed before) keeps A. Either way nothing of the
// program's waits any more, and no port is taken as made with another
// description. No stored name reaches a staged copy. What the program did
// not stage stays: a user's "notes.txt.staged", a name of the old shape,
// a staged name whose bytes do not give its digits.
TEST(SetAccessStaged, ALoadPutsInPlaceACopyTheSavedFileRecordsAndDropsAnyOther)
{
    const QByteArray ThermoA = Thermo("Thermo-A.xml"), ThermoB = Thermo("Thermo-B.xml");
    const QString Waiting = StagedName(QStringLiteral("Thermo.xml"), ThermoB);
    const QStringList Users{QStringLiteral("Thermo.xml.staged"), QStringLiteral("Thermo.xml.~0000000000000000.staged"),
                            QStringLiteral("notes.txt.staged")};
    const struct {
        const char* Killed;
        QByteArray Saved;
    } Cases[] = {{"after the save", ThermoB}, {"before the save", ThermoA}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Killed);
        TSetAccessEnv Env;
        SaveThermoOnPort1(Env, Case.Saved);
        WriteBytes(IODDCopy(QStringLiteral("Thermo.xml")), ThermoA);
        WriteBytes(IODDCopy(Waiting), ThermoB);
        for (const QString& User : Users)
            WriteBytes(IODDCopy(User), ThermoB);
        for (const QString& Stored : {Waiting, Waiting.toUpper()})
            EXPECT_EQ(String(), TIO_Link_Set_Access_Core::IODD_File_Path(Stored)) << Stored.toStdString();

        Env.Core.Create_Channels();
        Env.TakeMessages();
        ASSERT_TRUE(Env.Core.Load_Configuration());
        ExpectSameBytes(ReadBytes(IODDCopy(QStringLiteral("Thermo.xml"))), Case.Saved);
        QStringList Expected = Users + QStringList{QStringLiteral("Thermo.xml")};
        Expected.sort();
        QStringList Entries = IODDEntries();
        Entries.sort();
        EXPECT_EQ(Expected, Entries);
        for (const QString& User : Users)
            ExpectSameBytes(ReadBytes(IODDCopy(User)), ThermoB);
        EXPECT_EQ(String(), Env.Core.Stored_Settings_Error(0));
        EXPECT_TRUE(Env.TakeMessages().empty());
    }
}

} // namespace set_access_staged_test
