// The configuration check: each rule's exact message for a failing value and
// a pass at its boundary, the one warning, and nothing saved on an error.
#include "SetAccessTestEnv.h"

#include "shellcore/EnglishTexts.h"
#include "shellcore/ULanguage.h"

#include <functional>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace set_access_check_test {

using namespace setaccess_test;
using setaccess_test::TMessage; // not the runtime's, which its unity batch may bring in

namespace {

using TSetup = std::function<void(TSetAccessEnv&)>;

// Port 1 holds the valve in IO-Link mode; the other ports are off.
void PrepareValve(TSetAccessEnv& Env)
{
    Env.Core.Create_Channels();
    ASSERT_TRUE(Env.Core.Insert_IODD_File(0, CatalogFile(ValveFile)));
    Env.Ch(1).Pin4Mode = QStringLiteral("IO-Link");
}

// The valve's copy in the configuration gone: until the save, the copy
// waits under its staged name.
void RemoveValveCopy(TSetAccessEnv&)
{
    QDir IODD(Path_Project + QStringLiteral("/IODD"));
    const QStringList Staged = IODD.entryList({ValveFile + QStringLiteral(".~*.staged")}, QDir::Files);
    ASSERT_EQ(Staged.size(), 1);
    EXPECT_TRUE(IODD.remove(Staged[0]));
}

TVarObjValue& Var(TSetAccessEnv& Env, const char* Index, const char* SubIndex, Integer Port = 1)
{
    const Integer I = Env.Ch(Port).Get_Index(QLatin1String(Index), QLatin1String(SubIndex));
    EXPECT_GE(I, 0) << Index << "/" << SubIndex;
    return *Env.Ch(Port).Var_List.at(I);
}

TSetup SetVar(const char* Index, const char* SubIndex, const char* Value)
{
    return [=](TSetAccessEnv& Env) {
        TVarObjValue& V = Var(Env, Index, SubIndex);
        V.Enable = true;
        V.Value = QString::fromUtf8(Value);
    };
}

// Every item entry of a variable enabled with one value.
TSetup SetItems(const char* Index, const char* Value)
{
    return [=](TSetAccessEnv& Env) {
        for (auto& V : Env.Ch(1).Var_List)
            if (V->Index == QLatin1String(Index) && !V->SubIndex.isEmpty()) {
                V->Enable = true;
                V->Value = QString::fromUtf8(Value);
            }
    };
}

TSetup Both(TSetup A, TSetup B)
{
    return [=](TSetAccessEnv& Env) {
        A(Env);
        B(Env);
    };
}

TSetup Separator(char Sep, TSetup Then)
{
    return [=](TSetAccessEnv& Env) {
        platform::SetUserDecimalSeparator(QChar::fromLatin1(Sep));
        Then(Env);
    };
}

TProcDataObjValue& PD(TSetAccessEnv& Env, bool In, std::size_t Item = 0, Integer Port = 1)
{
    return *Env.Ch(Port).PD_List(In)->at(Item);
}

TSetup SetPD(bool In, QString TProcDataObjValue::*Field, const char* Value)
{
    return [=](TSetAccessEnv& Env) { PD(Env, In).*Field = QString::fromLatin1(Value); };
}

TSetup SetEvent(QString TEventObjValue::*Field, const char* Value)
{
    return [=](TSetAccessEnv& Env) { Env.Ch(1).Event_List.front().get()->*Field = QString::fromLatin1(Value); };
}

TSetup SetChannel(Integer Port, QString TChannel_IOLink::*Field, const char* Value)
{
    return [=](TSetAccessEnv& Env) { Env.Ch(Port).*Field = QString::fromLatin1(Value); };
}

// A second valve on port 2 with automatic positions.
void SecondValve(TSetAccessEnv& Env)
{
    ASSERT_TRUE(Env.Core.Insert_IODD_File(1, CatalogFile(ValveFile)));
    Env.Ch(2).Pin4Mode = QStringLiteral("IO-Link");
}

struct TCase {
    const char* Name;
    TSetup Setup;
    String Error; // empty: the check passes
    Integer Warnings = 0;
};

void RunCases(const std::vector<TCase>& Cases)
{
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSetAccessEnv Env;
        PrepareValve(Env);
        C.Setup(Env);
        const bool Passed = Env.Core.Check_Configuration();
        std::vector<TMessage> Got = Env.TakeMessages();
        Integer Warnings = 0;
        while (!Got.empty() && Got.front().Kind == imkWarning) {
            EXPECT_EQ(Got.front().Text, EnglishFormat(1728, {1, "64", ""}));
            Got.erase(Got.begin());
            ++Warnings;
        }
        EXPECT_EQ(Warnings, C.Warnings);
        if (C.Error.isEmpty()) {
            EXPECT_TRUE(Passed);
            EXPECT_TRUE(Got.empty()) << Got.front().Text.toStdString();
            continue;
        }
        EXPECT_FALSE(Passed);
        ASSERT_EQ(Got.size(), 1u) << "the check stops at its first error";
        EXPECT_EQ(Got[0].Kind, imkError);
        EXPECT_EQ(Got[0].Text, C.Error);
    }
}

TSetup Nothing() { return [](TSetAccessEnv&) {}; }

// The decoded description of port 1 loses the element type of an array or
// the items of a record.
TSetup EmptyComplexType(const char* VariableId)
{
    return [=](TSetAccessEnv& Env) {
        TIODD& IODD = *Env.Core.IODD_List[0];
        const TVariable* V = IODD.ProfileBody->DeviceFunction->VariableCollection->Get_Variables_IDs(
            QLatin1String(VariableId));
        ASSERT_NE(V, nullptr);
        TDataType* Type = V->DataType->IsDataTypeRef ? IODD.Resolve_DataType(V->DataType->Ref_DataTypeId, false)
                                                     : V->DataType.get();
        ASSERT_NE(Type, nullptr);
        Type->ComplexDataType->Arr_RecItem.clear();
    };
}

} // namespace

TEST(SetAccessCheck, PortsAndTheirSettings)
{
    RunCases({
        {"automatic positions pass", Nothing(), String()},
        {"a port off is never checked",
         Both(SetChannel(1, &TChannel_IOLink::Pin4Mode, "Disable"), SetChannel(1, &TChannel_IOLink::TimeOut, "x")),
         String()},
        {"an empty mode is off", Both(SetChannel(1, &TChannel_IOLink::Pin4Mode, ""), SetVar("64", "", "")), String()},
        {"IO-Link without a description", [](TSetAccessEnv& Env) { Env.Core.Delete_IODD(0); },
         EnglishFormat(1700, {1})},
        {"time-out at its limit", SetChannel(1, &TChannel_IOLink::TimeOut, "65000"), String()},
        {"time-out above", SetChannel(1, &TChannel_IOLink::TimeOut, "65001"),
         EnglishFormat(1732, {1})},
        {"time-out negative", SetChannel(1, &TChannel_IOLink::TimeOut, "-1"),
         EnglishFormat(1732, {1})},
        {"time-out no number", SetChannel(1, &TChannel_IOLink::TimeOut, "abc"),
         EnglishFormat(1732, {1})},
        {"IO-Link with its description file gone since", RemoveValveCopy,
         EnglishFormat(1738, {1, "Fixture-Valve-IODD1.1.xml"})},
        {"another mode with its description file gone",
         Both(RemoveValveCopy, SetChannel(1, &TChannel_IOLink::Pin4Mode, "DIn")), String()},
    });
}

// Read from the file: a port in IO-Link mode whose description is not in
// the "IODD" folder, or cannot be used, fails naming the port and the file;
// a port in another mode keeps its stored settings and passes.
TEST(SetAccessCheck, DescriptionsALoadCouldNotUseStopOnlyIOLinkPorts)
{
    const QString Broken = QStringLiteral("Broken-IODD1.1.xml");
    const struct {
        const char* File;
        const char* Mode;
        Integer Error; // 0: passes; the text, 1739 with the load's reason
    } Cases[] = {
        {"Gone-IODD1.1.xml", "IO-Link", 1738},
        {"../catalog/Fixture-Valve-IODD1.1.xml", "IO-Link", 1738},
        {"Broken-IODD1.1.xml", "IO-Link", 1739},
        {"Gone-IODD1.1.xml", "DIn", 0},
        {"Broken-IODD1.1.xml", "DOut", 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.File) + " " + C.Mode);
        TSetAccessEnv Env;
        CopyToProject(Broken);
        Env.WriteParGen(QStringLiteral("GV52303-A1-2A"));
        WriteBytes(File_IOLink_SetAccess, ConfigFile("<Channel><IODD_File FileName=\"" + QByteArray(C.File) + "\" Pin4Mode=\""
                                                     + C.Mode + "\" Pin4Pos=\"0\" Pin4Bit=\"0\"/></Channel>"));
        Env.Core.Create_Channels();
        ASSERT_TRUE(Env.Core.Load_Configuration());
        Env.TakeMessages();
        const String Reason = Env.Core.Description_Error(0);
        EXPECT_FALSE(Reason.isEmpty());
        EXPECT_EQ(C.Error == 0, Env.Core.Check_Configuration());
        if (C.Error != 0)
            Env.ExpectOneError(C.Error == 1739 ? EnglishFormat(1739, {1, C.File, Reason})
                                               : EnglishFormat(1738, {1, C.File}));
    }
}

TEST(SetAccessCheck, ValuesOfVariablesAgainstTheirTypes)
{
    RunCases({
        {"empty value", SetVar("64", "", "  "),
         EnglishFormat(1282, {1, "64", ""})},
        {"8 bits unsigned, top", SetVar("64", "", "255"), String()},
        {"8 bits unsigned, above", SetVar("64", "", "256"),
         EnglishFormat(1278, {1, "64", ""})},
        {"8 bits unsigned, negative", SetVar("64", "", "-1"),
         EnglishFormat(1278, {1, "64", ""})},
        {"8 bits unsigned, no number", SetVar("64", "", "abc"),
         EnglishFormat(1278, {1, "64", ""})},
        {"16 bits signed, bottom", SetVar("65", "", "-32768"), String()},
        {"16 bits signed, above", SetVar("65", "", "32768"),
         EnglishFormat(1278, {1, "65", ""})},
        {"boolean 1", SetVar("66", "", "1"), String()},
        {"boolean 2", SetVar("66", "", "2"), EnglishFormat(1278, {1, "66", ""})},
        {"float with the user's comma", Separator(',', SetVar("67", "", "1,5")), String()},
        {"float with a comma, user's point", Separator('.', SetVar("67", "", "1,5")),
         EnglishFormat(1278, {1, "67", ""})},
        {"float with the user's point", Separator('.', SetVar("67", "", "-1.5e3")), String()},
        {"string takes any text", SetVar("68", "", "any text"), String()},
        {"64 bits unsigned, top", SetVar("72", "1", "18446744073709551615"), String()},
        {"64 bits unsigned, above", SetVar("72", "1", "18446744073709551616"),
         EnglishFormat(1278, {1, "72", "1"})},
        {"64 bits unsigned, no number", SetVar("72", "0", "5000000000x"),
         EnglishFormat(1278, {1, "72", "0"})},
        {"40 bits signed, top", SetVar("73", "", "549755813887"), String()},
        {"40 bits signed, bottom", SetVar("73", "", "-549755813888"), String()},
        {"40 bits signed, above", SetVar("73", "", "549755813888"),
         EnglishFormat(1278, {1, "73", ""})},
        {"40 bits signed, no number", SetVar("73", "", "abc"),
         EnglishFormat(1278, {1, "73", ""})},
        // a device variable with index 1 is not shadowed by a standard one
        {"index 1, 2 bits, top", SetVar("1", "", "3"), String()},
        {"index 1, 2 bits, above", SetVar("1", "", "4"),
         EnglishFormat(1278, {1, "1", ""})},
        {"array elements 0 to count - 1", SetItems("70", "-32768"), String()},
        {"array element value", Both(SetItems("70", "1"), SetVar("70", "0", "40000")),
         EnglishFormat(1278, {1, "70", "0"})},
        {"array element beyond the count",
         Both(SetItems("70", "1"), [](TSetAccessEnv& Env) { Var(Env, "70", "2").SubIndex = QStringLiteral("3"); }),
         EnglishFormat(1279, {1, "70", "3"})},
        {"record items", Both(SetItems("71", "1"), SetVar("71", "3", "15")), String()},
        {"record item through a type reference", Both(SetItems("71", "1"), SetVar("71", "3", "16")),
         EnglishFormat(1278, {1, "71", "3"})},
        {"record item not in the record",
         Both(SetItems("71", "1"), [](TSetAccessEnv& Env) { Var(Env, "71", "3").SubIndex = QStringLiteral("9"); }),
         EnglishFormat(1279, {1, "71", "9"})},
        {"whole record", SetVar("71", "", "1"),
         EnglishFormat(1279, {1, "71", ""})},
        {"unknown variable",
         Both(SetVar("64", "", "1"), [](TSetAccessEnv& Env) { Var(Env, "64", "").Index = QStringLiteral("99"); }),
         EnglishFormat(1277, {1, "99", ""})},
        {"array without an element type", Both(SetVar("70", "", "1"), EmptyComplexType("V_Limits")),
         EnglishFormat(1280, {1, "70", ""})},
        {"record without items", Both(SetVar("71", "1", "1"), EmptyComplexType("V_Setup")),
         EnglishFormat(1280, {1, "71", "1"})},
        {"no description", Both(SetVar("64", "", "1"), [](TSetAccessEnv& Env) { Env.Core.IODD_List[0].reset(); }),
         EnglishFormat(1281, {1})},
    });
}

TEST(SetAccessCheck, PositionsReadTimesAndGroupsOfVariables)
{
    const auto Position = [](const char* Value) {
        return Both(SetVar("64", "", "1"), [=](TSetAccessEnv& Env) {
            Var(Env, "64", "").Position = QString::fromLatin1(Value);
        });
    };
    const auto ReadTime = [](const char* Value) {
        return Both(SetVar("64", "", "1"), [=](TSetAccessEnv& Env) {
            Var(Env, "64", "").ReadTime = QString::fromLatin1(Value);
        });
    };
    const auto Field = [](String TVarObjValue::*Member, const char* Value) {
        return Both(SetVar("64", "", "1"), [=](TSetAccessEnv& Env) {
            Var(Env, "64", "").*Member = QString::fromLatin1(Value);
        });
    };
    const String BadPosition = EnglishFormat(1727, {1, "64", ""});
    const String BadBit = EnglishFormat(1735, {1, "64", ""});
    const String BadTime = EnglishFormat(1736, {1, "64", ""});
    RunCases({
        {"no position", Position(""), String()},
        {"position 512", Position("512"), String()},
        {"position 1438", Position("1438"), String()},
        {"position beyond the gateway's data", Position("1439"), BadPosition},
        {"position the image would cut to 600", Position("66136"), BadPosition},
        {"start bit 7", Field(&TVarObjValue::Bit, "7"), String()},
        {"start bit 8", Field(&TVarObjValue::Bit, "8"), BadBit},
        {"start bit no number", Field(&TVarObjValue::Bit, "x"), BadBit},
        {"time 4294967295", Field(&TVarObjValue::Time, "4294967295"), String()},
        {"time beyond 32 bits", Field(&TVarObjValue::Time, "4294967296"), BadTime},
        {"negative time", Field(&TVarObjValue::Time, "-1"), BadTime},
        {"position 511 is advised against", Position("511"), String(), 1},
        {"position 0 is advised against", Position("0"), String(), 1},
        {"position -5", Position("-5"), BadPosition},
        {"position no number", Position("abc"), BadPosition},
        {"the check goes on after the advice", Both(Position("100"), ReadTime("65536")),
         EnglishFormat(1730, {1, "64", ""}), 1},
        {"read time 65535", ReadTime("65535"), String()},
        {"read time no number", ReadTime("1e3"),
         EnglishFormat(1730, {1, "64", ""})},
        {"record items one by one", SetVar("71", "1", "1"),
         EnglishFormat(1293, {1, "71"})},
        {"array element 0 counts in its group", SetVar("70", "0", "1"),
         EnglishFormat(1293, {1, "70"})},
        {"items that can be accessed one by one", SetVar("72", "0", "1"), String()},
    });
}

TEST(SetAccessCheck, ProcessDataEventsAndPins)
{
    const String InPosition =
        EnglishFormat(1286, {1, "PDI_Main", "1", 1438});
    const String EventBit = EnglishFormat(1734, {1, "16912"});
    const String Pin4Position = EnglishFormat(1703, {8, 1438});
    const auto Port8 = [](const char* Mode, const char* Pos, const char* Bit) {
        return [=](TSetAccessEnv& Env) {
            TChannel_IOLink& Ch = Env.Ch(8);
            Ch.Pin4Mode = QString::fromLatin1(Mode);
            Ch.Pin4_Pos = QString::fromLatin1(Pos);
            Ch.Pin4_Bit = QString::fromLatin1(Bit);
        };
    };
    RunCases({
        {"gradient no number", SetPD(true, &TProcDataObjValue::gradient, "abc"),
         EnglishFormat(1283, {1, "PDI_Main", "1"})},
        {"gradient with a point, user's comma", Separator(',', SetPD(true, &TProcDataObjValue::gradient, "0.5")),
         String()},
        {"gradient with a comma, user's point", Separator('.', SetPD(true, &TProcDataObjValue::gradient, "0,5")),
         String()},
        {"offset bottom", SetPD(true, &TProcDataObjValue::offset, "-32768"), String()},
        {"offset above", SetPD(true, &TProcDataObjValue::offset, "32768"),
         EnglishFormat(1284, {1, "PDI_Main", "1"})},
        {"offset with a fraction", SetPD(true, &TProcDataObjValue::offset, "1.5"),
         EnglishFormat(1284, {1, "PDI_Main", "1"})},
        {"position above", SetPD(true, &TProcDataObjValue::position, "1439"), InPosition},
        {"position no number", SetPD(true, &TProcDataObjValue::position, "x"), InPosition},
        {"start bit 7", SetPD(true, &TProcDataObjValue::bit, "7"), String()},
        {"start bit 8", SetPD(true, &TProcDataObjValue::bit, "8"),
         EnglishFormat(1287, {1, "PDI_Main", "1"})},
        {"out gradient", SetPD(false, &TProcDataObjValue::gradient, ""),
         EnglishFormat(1288, {1, "PDO_Main", ""})},
        {"out offset", SetPD(false, &TProcDataObjValue::offset, "-32769"),
         EnglishFormat(1289, {1, "PDO_Main", ""})},
        {"out position", SetPD(false, &TProcDataObjValue::position, "-1"),
         EnglishFormat(1291, {1, "PDO_Main", "", 1438})},
        {"out start bit", SetPD(false, &TProcDataObjValue::bit, ""),
         EnglishFormat(1292, {1, "PDO_Main", ""})},
        {"event time-out top", SetEvent(&TEventObjValue::TimeOut, "100000000"), String()},
        {"event time-out above", SetEvent(&TEventObjValue::TimeOut, "100000001"),
         EnglishFormat(1725, {1, "16912"})},
        {"event time-out empty", SetEvent(&TEventObjValue::TimeOut, ""),
         EnglishFormat(1725, {1, "16912"})},
        {"event position above", SetEvent(&TEventObjValue::Position, "1439"),
         EnglishFormat(1726, {1, "16912", 1438})},
        {"event start bit 7", SetEvent(&TEventObjValue::Bit, "7"), String()},
        {"event start bit 8", SetEvent(&TEventObjValue::Bit, "8"), EventBit},
        {"event start bit no number", SetEvent(&TEventObjValue::Bit, "x"), EventBit},
        {"pin 2 read", Both(SetChannel(1, &TChannel_IOLink::ReadPin2, "Y"), SetChannel(1, &TChannel_IOLink::Pin2_Pos, "1438")),
         String()},
        {"pin 2 position", Both(SetChannel(1, &TChannel_IOLink::ReadPin2, "Y"), SetChannel(1, &TChannel_IOLink::Pin2_Pos, "1439")),
         EnglishFormat(1701, {1, 1438})},
        {"pin 2 start bit", Both(SetChannel(1, &TChannel_IOLink::ReadPin2, "Y"), SetChannel(1, &TChannel_IOLink::Pin2_Bit, "8")),
         EnglishFormat(1702, {1})},
        {"pin 2 not read", SetChannel(1, &TChannel_IOLink::Pin2_Pos, "x"), String()},
        {"pin 2 of a class B port",
         Both(Both(SetChannel(1, &TChannel_IOLink::ReadPin2, "Y"), SetChannel(1, &TChannel_IOLink::Pin2_Pos, "x")),
              [](TSetAccessEnv& Env) { Env.Ch(1).TypeA = false; }),
         String()},
        {"DIn pin 4 in range", Port8("DIn", "1438", "7"), String()},
        {"DIn pin 4 position", Port8("DIn", "", "0"), Pin4Position},
        {"DOut pin 4 start bit", Port8("DOut", "0", "8"),
         EnglishFormat(1704, {8})},
        {"any other mode checks pin 4", Port8("Other", "1439", "0"), Pin4Position},
        {"pin 2 before pin 4",
         Both(Port8("DIn", "", ""), Both(SetChannel(8, &TChannel_IOLink::ReadPin2, "Y"),
                                         SetChannel(8, &TChannel_IOLink::Pin2_Bit, "9"))),
         EnglishFormat(1701, {8, 1438})},
    });
}

TEST(SetAccessCheck, PortsFollowEachOtherAndTheTotalsStayWithinTheData)
{
    RunCases({
        {"two ports with automatic positions", SecondValve, String()},
        // port 1's events sit at byte 5, bit 0: that byte is taken
        {"process data in over the previous port's events",
         Both(SecondValve, [](TSetAccessEnv& Env) { PD(Env, true, 0, 2).position = QStringLiteral("5"); }),
         EnglishFormat(1705, {2, 6}) + u' ' + EnglishFormat(1777, {1})},
        {"process data out over the previous port's",
         Both(SecondValve, [](TSetAccessEnv& Env) { PD(Env, false, 0, 2).position = QStringLiteral("0"); }),
         EnglishFormat(1706, {2, 1}) + u' ' + EnglishFormat(1777, {1})},
        {"a port without process data in keeps the end before it",
         [](TSetAccessEnv& Env) {
             ASSERT_TRUE(Env.Core.Insert_IODD_File(1, CatalogFile(SwitchFile)));
             ASSERT_TRUE(Env.Core.Insert_IODD_File(2, CatalogFile(ValveFile)));
             Env.Ch(2).Pin4Mode = QStringLiteral("IO-Link");
             Env.Ch(3).Pin4Mode = QStringLiteral("IO-Link");
             PD(Env, true, 0, 3).position = QStringLiteral("5");
         },
         // port 1's data ends there, not port 2's
         EnglishFormat(1705, {3, 6}) + u' ' + EnglishFormat(1777, {1})},
        {"input data up to byte 1437", SetEvent(&TEventObjValue::Position, "1437"), String()},
        {"input data to byte 1438", SetEvent(&TEventObjValue::Position, "1438"),
         EnglishFormat(1707, {1439})},
        {"output data up to byte 1437", SetPD(false, &TProcDataObjValue::position, "1437"), String()},
        {"output data to byte 1438", SetPD(false, &TProcDataObjValue::position, "1438"),
         EnglishFormat(1708, {1439})},
    });
}

TEST(SetAccessCheck, NothingIsSavedOnAnErrorAndAWarningStillSaves)
{
    TSetAccessEnv Env;
    PrepareValve(Env);
    Env.Ch(1).TimeOut = QStringLiteral("70000");
    EXPECT_FALSE(Env.Core.Check_And_Save());
    EXPECT_FALSE(QFile::exists(File_IOLink_SetAccess));
    Env.ExpectOneError(EnglishFormat(1732, {1}));

    Env.Ch(1).TimeOut.clear();
    SetVar("64", "", "1")(Env);
    Var(Env, "64", "").Position = QStringLiteral("10");
    EXPECT_TRUE(Env.Core.Check_And_Save());
    EXPECT_TRUE(QFile::exists(File_IOLink_SetAccess));
    const std::vector<TMessage> Got = Env.TakeMessages();
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_EQ(Got[0].Kind, imkWarning);
}

TEST(SetAccessCheck, MessagesComeFromTheTextTable)
{
    // The table as it was, for the tests that run after this one.
    struct TRestoreLang {
        QStringList Texts;
        TRestoreLang()
        {
            for (int I = 0; I < Lang.Count(); ++I)
                Texts.append(Lang.Strings(I));
        }
        ~TRestoreLang()
        {
            Lang.Clear();
            for (const QString& Text : Texts)
                Lang.Add(Text);
        }
    } Restore;
    Load_Lang_English();
    Lang.SetStrings(1700, QStringLiteral("Kanal #%.2d: keine Datei"));
    Lang.SetStrings(1732, QStringLiteral("Kanal %s"));   // does not fit: the built-in pattern serves

    struct TCase {
        const char* Name;
        TSetup Setup;
        String Error;
    };
    const TCase Cases[] = {
        {"a translated text", [](TSetAccessEnv& Env) { Env.Core.Delete_IODD(0); },
         QStringLiteral("Kanal #01: keine Datei")},
        {"a translation that does not fit", SetChannel(1, &TChannel_IOLink::TimeOut, "x"),
         EnglishFormat(1732, {1})},
        {"the event start bit with a blank table entry", SetEvent(&TEventObjValue::Bit, "8"),
         EnglishFormat(1734, {1, "16912"})},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSetAccessEnv Env;
        PrepareValve(Env);
        C.Setup(Env);
        EXPECT_FALSE(Env.Core.Check_Configuration());
        Env.ExpectOneError(C.Error);
    }

    Lang.SetStrings(1734, QStringLiteral("Kanal #%.2d Ereignis %s: Startbit"));
    TSetAccessEnv Env;
    PrepareValve(Env);
    SetEvent(&TEventObjValue::Bit, "9")(Env);
    EXPECT_FALSE(Env.Core.Check_Configuration());
    Env.ExpectOneError(QStringLiteral("Kanal #01 Ereignis 16912: Startbit"));
}

} // namespace set_access_check_test
