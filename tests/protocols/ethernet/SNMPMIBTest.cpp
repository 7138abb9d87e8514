// The MIB writer: the lists it reads from "SNMP_Trap.xml", the module it
// writes, the names it refuses, and a MIB compiler's view of the module.
#include "DescriptionTestEnv.h"

#include "common/TestPaths.h"
#include "protocols/ethernet/USNMP_MIB.h"
#include "shellcore/EnglishTexts.h"

#include <QProcess>
#include <QStandardPaths>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace snmpmibtest {

using namespace description_test;

namespace {

// The table file, after a prolog that the reader skips.
QByteArray TrapFile(const QByteArray& Read, const QByteArray& Write)
{
    // Read and Write go in raw, so an empty argument gives an empty but present section; the tests
    // of a missing section build their XML by hand instead.
    return "<?xml version=\"1.0\"?><!-- hand-written --><SNMP_Trap><SNMP_Trap_Read>" + Read +
           "</SNMP_Trap_Read><SNMP_Trap_Write>" + Write +
           "</SNMP_Trap_Write></SNMP_Trap><!--SW_VERSION = 1.000-->";
}

QByteArray Row(const char* Enable, const char* Type, const char* Description)
{
    QByteArray Text = "<row";
    // A null Enable leaves the attribute out; the first test shows such a row is not written,
    // while "y" in lower case counts as enabled.
    if (Enable)
        Text += QByteArray(" Enable=\"") + Enable + '"';
    // Description is pasted without escaping, so a case can hand the reader an XML entity such as
    // &quot; and expect the decoded character in the refusal.
    return Text + " Community_Name=\"Public\" Type=\"" + Type + "\" Description=\"" + Description + "\"/>";
}

// The lines every module holds, before the read objects.
const char* const Fixed_Head[] = {
    "GATEWAY DEFINITIONS ::= BEGIN",
    "IMPORTS",
    "       MODULE-IDENTITY,OBJECT-TYPE,NOTIFICATION-TYPE",
    "         FROM SNMPv2-SMI",
    "         DisplayString, TimeStamp",
    "         FROM SNMPv2-TC",
    "         enterprises",
    "         FROM RFC1155-SMI;",
    "",
    "identity MODULE-IDENTITY",
    "    LAST-UPDATED \"201701310000Z\"",
    "    ORGANIZATION \"Tarnix\"",
    "    CONTACT-INFO",
    "\t \"Example Street 1",
    "    00000 Example Town",
    "    Example Country",
    "    email:    example.com\"",
    "    DESCRIPTION",
    "\t\"MIB objects for agent module \"",
    "    REVISION     \"201701310000Z\"",
    "    DESCRIPTION",
    "\t\"Corrected notification \"",
    "    REVISION     \"200202060000Z\"",
    "    DESCRIPTION",
    "\t\"First draft\"",
    "    ::= { tarnix 2 }",
    "tarnix          OBJECT IDENTIFIER ::= { enterprises 32473 }",
    "gateway OBJECT IDENTIFIER::= { tarnix 1 }",
    "application OBJECT IDENTIFIER::= { gateway 1 }",
    "data OBJECT IDENTIFIER::= { application 1 }",
    "hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  DESCRIPTION \"\" ::= { data 1}",
    "countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  DESCRIPTION \"\" ::= { data 2}",
    "countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  DESCRIPTION \"\" ::= { data 3}",
    "bufferin OBJECT IDENTIFIER::= { data 4 }",
};

// Eight block objects numbered 1 to 8 under Node, which leaves number 9 of Node to the val subtree
// that holds the table's objects; Blocks("bufferin", "read-only") starts with "bufferinblk1 ...
// ::= { bufferin 1 }".
QList<QByteArray> Blocks(const char* Node, const char* Access)
{
    QList<QByteArray> Lines;
    for (int B = 1; B <= 8; ++B)
        Lines << QString::asprintf("%sblk%d OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS %s STATUS current "
                                   "DESCRIPTION \"data block n.%d\" ::= { %s %d }",
                                   Node, B, Access, B, Node, B)
                     .toLatin1();
    return Lines;
}

class SNMPMIBTest : public DescriptionTest {
protected:
    // The module written for this table file.
    QList<QByteArray> Write(const QByteArray& File)
    {
        WriteBytes(File_SNMP_Trap, File);
        return WriteLists();
    }
    QList<QByteArray> WriteLists()
    {
        // Write_MIB works from the lists this call fills, so it has to come first.
        Read_MIB_Lists();
        Write_MIB(Mib());
        // Read back as lines, so each test compares whole lines, leading spaces included.
        return AnsiLines(Mib());
    }
    QString Mib() const { return Out(QStringLiteral("GATEWAY.mib")); }
};

} // namespace

// Of four read rows, "Y" and lower-case "y" are written, while "N" and a row without Enable are
// not; the disabled write row leaves the write subtree with only its fixed part.
TEST_F(SNMPMIBTest, EnabledRowsBecomeObjectsAndNotifications)
{
    const QList<QByteArray> Lines =
        Write(TrapFile(Row("Y", "Int", "temp") + Row("N", "Int", "off") + Row("y", "String", "") +
                           Row(nullptr, "Int", "noenable"),
                       Row("N", "Int", "w")));
    QList<QByteArray> Expected;
    for (const char* Line : Fixed_Head)
        Expected << Line;
    // Worked count: 34 fixed lines, 8 blocks, bufferinval, 2 objects, bufferout, 8 blocks,
    // bufferoutval, traps, trapsval, 2 notifications and END give the 60 checked below. The empty
    // description becomes bufferinval2, its node name plus its running number.
    Expected << Blocks("bufferin", "read-only") << " bufferinval OBJECT IDENTIFIER::= { bufferin 9 }"
             << "temp OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION \"temp\" ::= { "
                "bufferinval 1 }"
             << "bufferinval2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"\" "
                "::= { bufferinval 2 }"
             << "bufferout OBJECT IDENTIFIER::= { data 5 }" << Blocks("bufferout", "read-write")
             << " bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }" << "traps OBJECT IDENTIFIER::= { application 2 }"
             << " trapsval OBJECT IDENTIFIER::= { traps 1 }"
             << "trapval1 NOTIFICATION-TYPE OBJECTS { temp } STATUS current DESCRIPTION \"temp\" ::= { trapsval 1 }"
             << "trapval2 NOTIFICATION-TYPE OBJECTS { bufferinval2 } STATUS current DESCRIPTION \"\" ::= { trapsval 2 "
                "}"
             << "END";
    ASSERT_EQ(60, Lines.size());
    EXPECT_EQ(Expected, Lines);
    // The read list keeps one entry per enabled row in file order, with an empty description as an
    // empty string, and MIB_Type_Int.Read marks which of them are Int.
    ASSERT_EQ(2, SL_MIB_Read.Count());
    EXPECT_EQ(QStringLiteral("temp"), SL_MIB_Read.Strings(0));
    EXPECT_EQ(String(), SL_MIB_Read.Strings(1));
    EXPECT_EQ(std::vector<Boolean>({true, false}), MIB_Type_Int.Read);
    EXPECT_TRUE(MIB_Type_Int.Write.empty());
}

TEST_F(SNMPMIBTest, WithoutTheTableFileOnlyTheFixedPartIsWritten)
{
    // Nothing writes the table file in this test, so Read_MIB_Lists finds no table; the stale
    // entry added first shows the lists are emptied even then.
    SL_MIB_Read.Add(QStringLiteral("stale"));
    const QList<QByteArray> Lines = WriteLists();
    // 56 is the 60 of the first test less its two objects and two notifications; Lines[52] and
    // Lines[53] are where the empty val subtree of bufferout gives way to traps.
    ASSERT_EQ(56, Lines.size());
    EXPECT_EQ(0, SL_MIB_Read.Count());
    EXPECT_EQ(" bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }", Lines[52]);
    EXPECT_EQ("traps OBJECT IDENTIFIER::= { application 2 }", Lines[53]);
    EXPECT_EQ("END", Lines.last());
}

// More rows than the table window holds are written whole.
TEST_F(SNMPMIBTest, LongTablesAreWrittenWhole)
{
    QByteArray Read, Write;
    for (int K = 1; K <= 300; ++K) {
        Read += Row("Y", "Int", QByteArray("in" + QByteArray::number(K)).constData());
        Write += Row("Y", "String", QByteArray("out" + QByteArray::number(K)).constData());
    }
    const QList<QByteArray> Lines = this->Write(TrapFile(Read, Write));
    // Each enabled read row adds an object and a notification, and each enabled write row adds an
    // object, so 56 + 2 * 300 + 300 = 956.
    EXPECT_EQ(56 + 3 * 300, Lines.size());
    // The last write row keeps its running number 300 under bufferoutval, and the 300th
    // notification names the 300th read object.
    EXPECT_TRUE(Lines.contains("out300 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current "
                               "DESCRIPTION \"out300\" ::= { bufferoutval 300 }"));
    EXPECT_TRUE(Lines.contains("trapval300 NOTIFICATION-TYPE OBJECTS { in300 } STATUS current DESCRIPTION "
                               "\"in300\" ::= { trapsval 300 }"));
}

// A table file without one of its sections stops the writer; the old
// module stays.
TEST_F(SNMPMIBTest, AMissingSectionWritesNothing)
{
    // Seeded so that any write, even a partial one, would change it.
    WriteBytes(Mib(), "old");
    // The first file lacks SNMP_Trap_Write; the second lacks SNMP_Trap_Read and has no prolog.
    for (const QByteArray& File : {QByteArray("<SNMP_Trap><SNMP_Trap_Read>" + Row("Y", "Int", "a") +
                                              "</SNMP_Trap_Read></SNMP_Trap>"),
                                   QByteArray("<SNMP_Trap><SNMP_Trap_Write/></SNMP_Trap>")}) {
        WriteBytes(File_SNMP_Trap, File);
        // Both calls sit inside the try, so the test holds whichever of them throws.
        try {
            Read_MIB_Lists();
            Write_MIB(Mib());
            ADD_FAILURE() << "no error for " << File.toStdString();
        } catch (const Exception& E) {
            EXPECT_TRUE(E.Message().contains(File_SNMP_Trap)) << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains(QStringLiteral("SNMP_Trap_"))) << E.Message().toStdString();
        }
        EXPECT_EQ("old", ReadBytes(Mib()));
    }
}

// Object names that would not make a valid module are refused before
// anything is written, naming the name.
TEST_F(SNMPMIBTest, NamesThatCannotStandInTheModuleAreRefused)
{
    // 1 + 63 = 64 characters, the longest name accepted; Long65 is one over and refused.
    const QByteArray Long64 = "a" + QByteArray(63, 'b');
    const QByteArray Long65 = Long64 + "c";
    struct Case {
        QByteArray Read;
        QByteArray Write;
        QByteArray Refused;   // empty: accepted
    };
    // Refused are clashes with fixed names such as data or countin, and with generated names:
    // bufferinblk3, trapval1, and bufferinval2 or bufferoutval1 as given to an empty second or
    // first row. Also refused are the same name on both tables, a name not starting with a
    // lower-case letter or holding a hyphen or quote, SMI reserved words and a name over the
    // length limit. A case-only difference, trapval2 with one read row, and disabled rows pass.
    const Case Cases[] = {
        {Row("Y", "Int", "data"), "", "data"},
        {Row("Y", "Int", "traps"), "", "traps"},
        {Row("Y", "Int", "countin"), "", "countin"},
        {Row("Y", "Int", "enterprises"), "", "enterprises"},
        {Row("Y", "Int", "bufferinblk3"), "", "bufferinblk3"},
        {Row("Y", "Int", "trapval1"), "", "trapval1"},
        {Row("Y", "Int", "x") + Row("Y", "Int", "") + Row("Y", "Int", "bufferinval2"), "", "bufferinval2"},
        {Row("Y", "Int", "temp"), Row("Y", "Int", "temp"), "temp"},
        {"", Row("Y", "Int", "") + Row("Y", "Int", "bufferoutval1"), "bufferoutval1"},
        {Row("Y", "Int", "Temp"), "", "Temp"},
        {Row("Y", "Int", "1abc"), "", "1abc"},
        {Row("Y", "Int", "te-mp"), "", "te-mp"},
        {Row("Y", "Int", "te&quot;mp"), "", "te\"mp"},
        {Row("Y", "Int", "current"), "", "current"},
        {Row("Y", "Int", "temp") + Row("Y", "Int", "obsolete"), "", "obsolete"},
        {"", Row("Y", "String", "optional"), "optional"},
        {"", Row("Y", "Int", "deprecated"), "deprecated"},
        {"", Row("Y", "Int", "mandatory"), "mandatory"},
        {Row("Y", "Int", "currentLevel"), "", ""},
        {Row("N", "Int", "current"), "", ""},
        {Row("Y", "Int", Long65.constData()), "", Long65},
        {Row("Y", "Int", Long64.constData()), "", ""},
        {Row("Y", "Int", "temp") + Row("Y", "Int", "tEmp"), "", ""},
        {Row("Y", "Int", "trapval2"), "", ""},
        {Row("N", "Int", "data"), "", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Read.toStdString() + " / " + C.Write.toStdString());
        // Reset in each case, since an accepted case overwrites the module.
        WriteBytes(Mib(), "old");
        WriteBytes(File_SNMP_Trap, TrapFile(C.Read, C.Write));
        // Outside the try: reading must succeed for every case, and only Write_MIB may refuse.
        Read_MIB_Lists();
        if (C.Refused.isEmpty()) {
            EXPECT_NO_THROW(Write_MIB(Mib()));
            continue;
        }
        try {
            Write_MIB(Mib());
            ADD_FAILURE() << "accepted";
        } catch (const Exception& E) {
            // The message is English text 1509 filled with the refused name, decoded from the XML
            // as in the te&quot;mp case.
            EXPECT_EQ(EnglishFormat(1509, {QString::fromUtf8(C.Refused)}), E.Message());
        }
        EXPECT_EQ("old", ReadBytes(Mib()));
    }
}

// A MIB compiler reads the module without a message. The distribution's
// compiler comes without the base modules; small ones of our own stand in.
TEST_F(SNMPMIBTest, AMibCompilerAcceptsTheModule)
{
    // Empty when smilint is not on the PATH; the test is then skipped rather than failed.
    const QString Lint = QStandardPaths::findExecutable(QStringLiteral("smilint"));
    if (Lint.isEmpty())
        GTEST_SKIP() << "smilint (Debian package smitools) is not installed";
    // Named and empty descriptions on both tables, so the compiler also sees the generated names.
    Write(TrapFile(Row("Y", "Int", "temp") + Row("Y", "String", "") + Row("Y", "Int", "level2"),
                   Row("Y", "Int", "setpoint") + Row("Y", "String", "")));
    const auto Messages = [&](const QString& File) {
        QProcess Process;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        // SMIPATH points smilint at the fixture's base modules, which the written module imports.
        Env.insert(QStringLiteral("SMIPATH"), testpaths::Fixture(QStringLiteral("mib")));
        Process.setProcessEnvironment(Env);
        // The working directory is the output folder, so "./" + File names the module written
        // there.
        Process.setWorkingDirectory(Out(QString()));
        // Error level 3 through -l; any output at all on either stream fails the check below.
        Process.start(Lint, {QStringLiteral("-l"), QStringLiteral("3"), QStringLiteral("./") + File});
        // Waits up to 30 s; a hang fails this expectation, but whatever output was read is still
        // returned.
        EXPECT_TRUE(Process.waitForFinished(30000));
        return Process.readAllStandardOutput() + Process.readAllStandardError();
    };
    EXPECT_EQ(QByteArray(), Messages(QStringLiteral("GATEWAY.mib")));

    // The check can fail: a notification with the clauses of an object is
    // reported.
    QByteArray Broken = ReadBytes(Mib());
    // Gives the first notification the SYNTAX and MAX-ACCESS clauses of an object type, which the
    // compiler has to report.
    Broken.replace("NOTIFICATION-TYPE OBJECTS { temp }", "NOTIFICATION-TYPE SYNTAX INTEGER MAX-ACCESS read-only");
    WriteBytes(Out(QStringLiteral("BROKEN.mib")), Broken);
    EXPECT_NE(QByteArray(), Messages(QStringLiteral("BROKEN.mib")));
}

// A network manager's MIB loader (Net-SNMP's snmptranslate) reads the module
// and resolves its objects and notifications without a message; the base
// modules are the stand-ins of the compiler check. An object named by a word
// the SMI reserves makes it refuse the module, so the check can fail.
TEST_F(SNMPMIBTest, NetSnmpLoadsTheModule)
{
    const QString Translate = QStandardPaths::findExecutable(QStringLiteral("snmptranslate"));
    if (Translate.isEmpty())
        GTEST_SKIP() << "snmptranslate (Debian package snmp) is not installed";
    // temp and the empty read row become bufferinval 1 and 2, setpoint becomes bufferoutval 1, and
    // trapval1 names temp.
    Write(TrapFile(Row("Y", "Int", "temp") + Row("Y", "String", ""), Row("Y", "Int", "setpoint")));
    struct TAnswer {
        int Exit;
        QByteArray Out;
        QByteArray Err;
    };
    const auto Translate_In = [&](const QString& Dir, const QString& Name) {
        QProcess Process;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        // No configuration of the machine or the user, no files left behind.
        Env.insert(QStringLiteral("SNMPCONFPATH"), Out(QStringLiteral("snmp")));
        Env.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), Out(QStringLiteral("snmp")));
        // With MIBS and MIBDIRS gone, only -M and -m choose the modules, so no module elsewhere on
        // the machine can answer.
        Env.remove(QStringLiteral("MIBS"));
        Env.remove(QStringLiteral("MIBDIRS"));
        Process.setProcessEnvironment(Env);
        // -M lists the fixture's base modules and then Dir, -m loads GATEWAY, and -On prints the
        // numeric OID.
        Process.start(Translate, {QStringLiteral("-M"), testpaths::Fixture(QStringLiteral("mib")) + u':' + Dir,
                                  QStringLiteral("-m"), QStringLiteral("GATEWAY"), QStringLiteral("-On"), Name});
        EXPECT_TRUE(Process.waitForFinished(30000));
        // The tool says so when it makes its state folder on its first run.
        QByteArray Err;
        // Empty lines are dropped too, so Err is empty exactly when the tool said nothing else.
        for (const QByteArray& Line : Process.readAllStandardError().split('\n'))
            if (!Line.isEmpty() && !Line.startsWith("Created directory: "))
                Err += Line + '\n';
        return TAnswer{Process.exitCode(), Process.readAllStandardOutput(), Err};
    };
    const QString Module_Dir = Out(QStringLiteral("module"));
    ASSERT_TRUE(QDir().mkpath(Module_Dir));
    // The module gets a folder of its own, so the -M path holds it and nothing else from the
    // output folder.
    ASSERT_TRUE(QFile::copy(Mib(), Module_Dir + QStringLiteral("/GATEWAY.mib")));
    // Traced through the fixed part: enterprises .1.3.6.1.4.1, tarnix 32473, gateway 1,
    // application 1, data 1, bufferin 4, bufferinval 9, temp 1; bufferout is data 5, traps is
    // application 2 and trapsval is traps 1.
    const std::pair<const char*, const char*> Objects[] = {
        {"GATEWAY::temp", ".1.3.6.1.4.1.32473.1.1.1.4.9.1\n"},
        {"GATEWAY::bufferinval2", ".1.3.6.1.4.1.32473.1.1.1.4.9.2\n"},
        {"GATEWAY::setpoint", ".1.3.6.1.4.1.32473.1.1.1.5.9.1\n"},
        {"GATEWAY::trapval1", ".1.3.6.1.4.1.32473.1.1.2.1.1\n"},
    };
    for (const auto& [Name, Oid] : Objects) {
        const TAnswer A = Translate_In(Module_Dir, QLatin1String(Name));
        EXPECT_EQ(0, A.Exit) << Name;
        EXPECT_EQ(QByteArray(Oid), A.Out) << Name;
        EXPECT_EQ(QByteArray(), A.Err) << Name;
    }

    QByteArray Reserved = ReadBytes(Mib());
    // Every "temp" becomes "current", in the object, its description and the notification's
    // OBJECTS alike, so only the reserved word differs from the module that loaded.
    Reserved.replace("temp", "current");
    const QString Reserved_Dir = Out(QStringLiteral("reserved"));
    ASSERT_TRUE(QDir().mkpath(Reserved_Dir));
    WriteBytes(Reserved_Dir + QStringLiteral("/GATEWAY.mib"), Reserved);
    // A separate folder keeps the accepted module out of this run's -M path.
    const TAnswer A = Translate_In(Reserved_Dir, QStringLiteral("GATEWAY::current"));
    EXPECT_NE(0, A.Exit);
    // The loader has to name the word as reserved, not fail for some other reason.
    EXPECT_TRUE(A.Err.contains("current (is a reserved word)")) << A.Err.toStdString();
}

} // namespace snmpmibtest
