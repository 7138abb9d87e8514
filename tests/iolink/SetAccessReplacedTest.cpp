// A description file replaced under the same name after the port's settings
// were saved: the port is named, its values follow the current description
// where they come from it, what the user typed stays where the description
// still takes it, the items it adds are placed right after the port's own
// bytes, and nothing is saved or built until the change is taken.
#include "SetAccessTestEnv.h"

#include "shellcore/ULanguage.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace set_access_replaced_test {

using namespace setaccess_test;
using setaccess_test::TMessage; // not the runtime's, which its unity batch may bring in

namespace {

const QString ThermoFile = QStringLiteral("Thermo-A.xml");

QString Replaced(const char* Name) { return testpaths::Fixture(QStringLiteral("iodd/replaced/")) + QLatin1String(Name); }

const TProcDataObjValue& In(TSetAccessEnv& Env, std::size_t Item) { return *Env.Ch(1).PD_List(true)->at(Item); }

// Port 1 made with Thermo A in IO-Link mode: variables 64 and 65 set, the
// gradient of the second process data item typed, the first event set;
// port 2, when asked, with the valve after it. Saved.
void SaveMadeWithThermoA(TSetAccessEnv& Env, bool ValveAfter)
{
    Env.WriteParGen(QStringLiteral("GV52303-A1-2A"));
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Insert_IODD_File(0, Replaced("Thermo-A.xml")));
    if (ValveAfter)
        ASSERT_TRUE(Env.Core.Insert_IODD_File(1, CatalogFile(ValveFile)));
    TChannel_IOLink& Port = Env.Ch(1);
    Port.Pin4Mode = QStringLiteral("IO-Link");
    for (const auto& [Index, Value] : {std::pair{"64", "5"}, std::pair{"65", "7"}}) {
        TVarObjValue& Var = *Port.Var_List.at(std::size_t(Port.Get_Index(QLatin1String(Index), QString())));
        Var.Enable = true;
        Var.Value = QLatin1String(Value);
    }
    Port.PD_List(true)->at(1)->gradient = QStringLiteral("5");
    Port.Event_List.front()->Enable = true;
    Port.Event_List.front()->TimeOut = QStringLiteral("300");
    ASSERT_TRUE(Env.Core.Check_And_Save());
    Env.TakeMessages();
}

} // namespace

// Thermo B copied over Thermo A's file: another device whose temperature
// scales otherwise, with a new item and event and without variable 65.
TEST(SetAccessReplaced, CurrentDescriptionGivesItsValuesAndTheUserKeepsWhatHeTyped)
{
    struct TCase {
        bool ValveAfter;
        // The new item and event go right after the port's own bytes; where
        // the next port's lie, that port moves up on Yes.
        const char* NewItemByte;
        const char* NewEventByte;
        const char* Moves;
    };
    for (const TCase& C : {TCase{false, "5", "6", ""}, TCase{true, "5", "6", "Channel #02: input bytes 5-10 to 7-12"}}) {
        SCOPED_TRACE(C.ValveAfter ? "valve after it" : "alone");
        TSetAccessEnv Env;
        SaveMadeWithThermoA(Env, C.ValveAfter);
        const QString Copy = Path_Project + QStringLiteral("/IODD/") + ThermoFile;
        ASSERT_TRUE(QFile::remove(Copy));
        ASSERT_TRUE(QFile::copy(Replaced("Thermo-B.xml"), Copy));
        const QByteArray Saved = ReadBytes(File_IOLink_SetAccess);

        Env.Core.Create_Channels();
        ASSERT_TRUE(Env.Core.Load_Configuration());
        const String Changes =
            QStringLiteral("process data in PDI_Main/1: gradient 0.055556 \u2192 0.01, offset -18 \u2192 0; "
                           "process data in PDI_Main/2: offset 1 \u2192 4; "
                           "new process data in PDI_Main/3 at byte %1, bit 0; new event 6145 at byte %2, bit 1")
                .arg(QLatin1String(C.NewItemByte), QLatin1String(C.NewEventByte));
        const String Identity = LangFormat(1760, {QStringLiteral("90"), QStringLiteral("1"), QStringLiteral("90"),
                                                  QStringLiteral("2")});
        const String Notice = LangFormat(1758, {1, ThermoFile, Identity}) + u' ' + LangFormat(1762, {Changes}) + u' '
                              + LangFormat(1763, {QStringLiteral("variables 65")});
        const std::vector<TMessage> Got = Env.TakeMessages();
        ASSERT_EQ(1u, Got.size());
        EXPECT_EQ(imkWarning, Got[0].Kind);
        EXPECT_EQ(Notice, Got[0].Text);
        EXPECT_EQ(Notice, Env.Core.Replacement_Notice(0));

        // From the description: the first item's scaling, the second's
        // offset; typed: the second's gradient; the places stay.
        EXPECT_EQ("0.01", In(Env, 0).gradient);
        EXPECT_EQ("0", In(Env, 0).offset);
        EXPECT_EQ("0", In(Env, 0).position);
        EXPECT_EQ("5", In(Env, 1).gradient);
        EXPECT_EQ("4", In(Env, 1).offset);
        EXPECT_EQ("2", In(Env, 1).position);
        EXPECT_EQ(C.NewItemByte, In(Env, 2).position);
        EXPECT_EQ("5", Env.Ch(1).Get_Value(QStringLiteral("64"), QString()));
        EXPECT_TRUE(Env.Ch(1).Get_Enable(QStringLiteral("64"), QString()));
        EXPECT_TRUE(Env.Ch(1).Event_List.at(0)->Enable);
        EXPECT_EQ("300", Env.Ch(1).Event_List.at(0)->TimeOut);
        EXPECT_EQ(C.NewEventByte, Env.Ch(1).Event_List.at(1)->Position);

        // Neither the check nor a save passes it until the change is taken.
        const String Error = LangFormat(1759, {1, ThermoFile, Identity});
        EXPECT_EQ(Error, Env.Core.Replaced_Description(0));
        EXPECT_FALSE(Env.Core.Check_Configuration());
        Env.ExpectOneError(Error);
        EXPECT_FALSE(Env.Core.Save_Configuration());
        Env.ExpectOneError(Error);
        ExpectSameBytes(ReadBytes(File_IOLink_SetAccess), Saved);

        Env.Core.Take_Current_Descriptions();
        EXPECT_TRUE(Env.Core.Replacement_Notice(0).isEmpty());
        EXPECT_EQ(*C.Moves ? LangFormat(1776, {QStringLiteral("Channel #01"), QString::fromLatin1(C.Moves)}) : String(),
                  Env.Core.Move_Following_Ports_Question());
        Env.Core.Move_Following_Ports();
        ASSERT_TRUE(Env.Core.Check_And_Save());
        const QByteArray Taken = ReadBytes(File_IOLink_SetAccess);
        EXPECT_TRUE(Taken.contains(MadeWithXml("90", "2", Replaced("Thermo-B.xml")))) << Taken.toStdString();
        EXPECT_FALSE(Taken.left(Taken.indexOf("</Channel>")).contains("Index=\"65\"")) << Taken.toStdString();

        // Read again: made with Thermo B, no word, the same values.
        Env.TakeMessages();
        Env.Core.Create_Channels();
        ASSERT_TRUE(Env.Core.Load_Configuration());
        EXPECT_TRUE(Env.TakeMessages().empty());
        EXPECT_EQ("0.01", In(Env, 0).gradient);
        EXPECT_EQ("5", In(Env, 1).gradient);
        EXPECT_EQ(C.NewItemByte, In(Env, 2).position);
    }
}

// What tells a replaced description: its device identity or its content.
// A file saved before the description was recorded names none: it is taken
// as made with the file it names, and only what no longer fits is named.
TEST(SetAccessReplaced, IdentityOrContentTellsAReplacedDescription)
{
    struct TCase {
        const char* Name;
        QByteArray (*Replacement)();
        bool Recorded;
        // The identity part of the notice; empty when the port is not taken
        // for a replaced one.
        const char* Identity;
        const char* Unfit;
        // The device the save records once the change is taken.
        const char* SavedDevice;
    };
    const TCase Cases[] = {
        {"same file", [] { return ReadBytes(Replaced("Thermo-A.xml")); }, true, "", "", "1"},
        {"same device, other content",
         [] { return ReadBytes(Replaced("Thermo-A.xml")).replace("V1.0", "V1.1"); }, true, "1761", "", "1"},
        {"other device", [] { return ReadBytes(Replaced("Thermo-B.xml")); }, true, "1760", "variables 65", "2"},
        {"not recorded, other device", [] { return ReadBytes(Replaced("Thermo-B.xml")); }, false, "",
         "variables 65", "2"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSetAccessEnv Env;
        SaveMadeWithThermoA(Env, false);
        if (!C.Recorded) {
            QByteArray Old = ReadBytes(File_IOLink_SetAccess);
            const qsizetype From = Old.indexOf(" VendorId=");
            Old.remove(From, Old.indexOf("/>", From) - From);
            WriteBytes(File_IOLink_SetAccess, Old);
        }
        WriteBytes(Path_Project + QStringLiteral("/IODD/") + ThermoFile, C.Replacement());
        Env.Core.Create_Channels();
        ASSERT_TRUE(Env.Core.Load_Configuration());
        const String Notice = Env.Core.Replacement_Notice(0);
        const std::vector<TMessage> Got = Env.TakeMessages();
        if (QByteArray(C.Identity).isEmpty()) {
            EXPECT_TRUE(Notice.isEmpty()) << Notice.toStdString();
            EXPECT_TRUE(Got.empty());
        } else {
            const String Identity = QByteArray(C.Identity) == "1761"
                                        ? LangFormat(1761, {})
                                        : LangFormat(1760, {QStringLiteral("90"), QStringLiteral("1"),
                                                            QStringLiteral("90"), QStringLiteral("2")});
            EXPECT_TRUE(Notice.startsWith(LangFormat(1758, {1, ThermoFile, Identity}))) << Notice.toStdString();
            ASSERT_EQ(1u, Got.size());
            EXPECT_EQ(Notice, Got[0].Text);
        }
        EXPECT_EQ(QByteArray(C.Unfit).isEmpty() ? String()
                                                : LangFormat(1747, {1, ThermoFile, QString::fromLatin1(C.Unfit)}),
                  Env.Core.Unfit_Settings(0));
        // Taken, the save names the description there now, also for a file
        // that named none.
        Env.Core.Take_Current_Descriptions();
        ASSERT_TRUE(Env.Core.Save_Configuration());
        EXPECT_TRUE(ReadBytes(File_IOLink_SetAccess)
                        .contains(MadeWithXml("90", C.SavedDevice, Path_Project + QStringLiteral("/IODD/") + ThermoFile)));
    }
}

// A description whose only change is how its bytes are laid out (its line
// ends, a UTF-8 byte-order mark) is the same description: for a record of
// what it says, and for a record of the last version, which digested the
// file's bytes as they were then, in any of those layouts. The next save
// records what it says.
TEST(SetAccessReplaced, LineEndsAndAByteOrderMarkLeaveTheDescriptionTheSame)
{
    const QByteArray Lf = ReadBytes(Replaced("Thermo-A.xml"));
    ASSERT_FALSE(Lf.contains('\r'));
    const QByteArray CrLf = QByteArray(Lf).replace("\n", "\r\n");
    const QByteArray Mark("\xEF\xBB\xBF");
    const std::pair<const char*, QByteArray> Layouts[] = {
        {"LF", Lf}, {"CR LF", CrLf}, {"mark, LF", Mark + Lf}, {"mark, CR LF", Mark + CrLf},
        {"CR", QByteArray(Lf).replace('\n', '\r')},
    };
    const auto Digest = [](const QByteArray& Bytes) {
        return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex();
    };
    // The records: this version's, and the last version's of each layout
    // but the rare one.
    for (std::size_t Was = 0; Was < std::size(Layouts) - 1; ++Was)
        for (const auto& [Now, Bytes] : Layouts) {
            SCOPED_TRACE(std::string("recorded ") + Layouts[Was].first + ", now " + Now);
            TSetAccessEnv Env;
            SaveMadeWithThermoA(Env, false);
            QByteArray Saved = ReadBytes(File_IOLink_SetAccess);
            ASSERT_TRUE(Saved.contains("SHA256=\"" + Digest(Lf) + "\""));
            Saved.replace(Digest(Lf), Digest(Layouts[Was].second));
            WriteBytes(File_IOLink_SetAccess, Saved);
            WriteBytes(Path_Project + QStringLiteral("/IODD/") + ThermoFile, Bytes);

            Env.Core.Create_Channels();
            ASSERT_TRUE(Env.Core.Load_Configuration());
            EXPECT_TRUE(Env.TakeMessages().empty());
            EXPECT_EQ(String(), Env.Core.Stored_Settings_Error(0));
            EXPECT_EQ("5", In(Env, 1).gradient);
            EXPECT_TRUE(Env.Core.Check_And_Save());
            EXPECT_TRUE(ReadBytes(File_IOLink_SetAccess).contains("SHA256=\"" + Digest(Lf) + "\""));
        }

    // Anything else it says is another version of its file.
    TSetAccessEnv Env;
    SaveMadeWithThermoA(Env, false);
    WriteBytes(Path_Project + QStringLiteral("/IODD/") + ThermoFile, QByteArray(CrLf).replace("V1.0", "V1.1"));
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    EXPECT_EQ(LangFormat(1759, {1, ThermoFile, LangFormat(1761, {})}), Env.Core.Replaced_Description(0));
}

// The valve's settings on its third process data alternative; the sensor,
// with two, takes the valve's file name. The port goes back to the first
// alternative, the stored one named among what is dropped; the file is
// still read.
TEST(SetAccessReplaced, AnAlternativeTheCurrentDescriptionLacksIsDroppedNotTheFile)
{
    TSetAccessEnv Env;
    Env.WriteParGen(QStringLiteral("GV52303-A1-2A"));
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Insert_IODD_File(0, CatalogFile(ValveFile)));
    ASSERT_TRUE(Env.Core.Change_ProcessData_Condition(0, 2));
    ASSERT_TRUE(Env.Core.Save_Configuration());
    WriteBytes(Path_Project + QStringLiteral("/IODD/") + ValveFile, ReadBytes(CatalogFile(QStringLiteral("Fixture-Sensor-IODD1.1.xml"))));

    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Load_Configuration());
    EXPECT_FALSE(Env.Core.Load_Failed());
    EXPECT_EQ(0, Env.Ch(1).ProcDataCondition);
    const String Notice = Env.Core.Replacement_Notice(0);
    EXPECT_TRUE(Notice.contains(QStringLiteral("process data alternative 2; process data in PDI_Many/1, PDI_Many/2")))
        << Notice.toStdString();
    Env.Core.Take_Current_Descriptions();
    ASSERT_TRUE(Env.Core.Save_Configuration());
    EXPECT_TRUE(ReadBytes(File_IOLink_SetAccess).contains("<processDataCondition>0</processDataCondition>"));
}

} // namespace set_access_replaced_test
