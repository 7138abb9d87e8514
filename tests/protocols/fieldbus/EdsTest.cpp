// The CANopen EDS writer: whole files against hand-written ones, the PDO and
// manufacturer objects, the time stamp, and the table files it refuses.
#include "common/PythonCsv.h"
#include "common/TestPaths.h"
#include "protocols/ethernet/DescriptionTestEnv.h"

#include "protocols/fieldbus/UEds.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <map>
#include <set>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace eds_test {

using namespace description_test;

namespace {

// Now() returns At, so the time stamps in FileInfo depend only on At, and a test can set At to
// choose the hour.
class TFixedClock : public TEdsClock {
public:
    // 12:30 is written as "12:30PM" in the fixtures and in the checks that use this default.
    TDateTime At = EncodeDate(2026, 12, 8) + EncodeTime(12, 30, 0, 0);
    TDateTime Now() override { return At; }
};

// One PDO row: Address_B1 is "0", the other addresses are empty and TimeOut is "0". COB_ID and
// Dimension go in as given, without escaping.
QByteArray Pdo_Row(const QByteArray& COB_ID, const QByteArray& Dimension)
{
    return "<row COB-ID=\"" + COB_ID + "\" Dimension=\"" + Dimension +
           "\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\""
           " Address_B7=\"\" Address_B8=\"\" TimeOut=\"0\" Mnemonic=\"\"/>";
}

// Both pages are always present. An empty argument gives a page with no rows.
QByteArray Pdo_File(const QByteArray& Receive, const QByteArray& Transmit)
{
    return "<PDO_CANopen><Receive_PDO>" + Receive + "</Receive_PDO><Transmit_PDO>" + Transmit +
           "</Transmit_PDO></PDO_CANopen><!--SW_VERSION = 1.007-->";
}

// One SDO row: Address_B1 is "0" and the other addresses are empty. Index, SubIndex and NByte go
// in as given.
QByteArray Sdo_Row(const QByteArray& Index, const QByteArray& Sub, const QByteArray& NByte)
{
    return "<row Index=\"" + Index + "\" SubIndex=\"" + Sub + "\" NByte=\"" + NByte +
           "\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>";
}

QByteArray Sdo_File(const QByteArray& Read, const QByteArray& Write)
{
    return "<SDO_Server_CANopen><SDO_Read>" + Read + "</SDO_Read><SDO_Write>" + Write +
           "</SDO_Write></SDO_Server_CANopen><!--SW_VERSION = 1.007-->";
}

// Splitting on '\n' leaves an empty piece after the final newline, and removeLast drops it. An
// empty fixture gives an empty list, which Expect_Same_Lines rejects.
QList<QByteArray> Expected_Lines(const char* Name)
{
    QList<QByteArray> Lines = ReadBytes(testpaths::Fixture(QStringLiteral("eds/") + QLatin1String(Name))).split('\n');
    Lines.removeLast();
    return Lines;
}

// The file as a strict INI reader takes it: every line a section, a key=value
// or empty; no section and no key of a section twice.
std::map<QByteArray, std::map<QByteArray, QByteArray>> Strict_Ini(const QList<QByteArray>& Lines)
{
    std::map<QByteArray, std::map<QByteArray, QByteArray>> Sections;
    // Stays null until the first section header, so a key line before any section fails the check
    // below.
    std::map<QByteArray, QByteArray>* Current = nullptr;
    for (const QByteArray& Line : Lines) {
        if (Line.isEmpty())
            continue;
        if (Line.startsWith('[') && Line.endsWith(']')) {
            const QByteArray Name = Line.mid(1, Line.size() - 2);
            // A repeated header fails but reuses the same map, so later duplicate keys are
            // reported too.
            EXPECT_FALSE(Sections.count(Name)) << "section twice: " << Line.toStdString();
            Current = &Sections[Name];
            continue;
        }
        // Equal > 0 needs a non-empty key, so "=x" and a line with no '=' both fail.
        const qsizetype Equal = Line.indexOf('=');
        EXPECT_TRUE(Current && Equal > 0) << "no key line: " << Line.toStdString();
        if (!Current || Equal <= 0)
            continue;
        const QByteArray Key = Line.left(Equal);
        EXPECT_FALSE(Current->count(Key)) << "key twice: " << Line.toStdString();
        (*Current)[Key] = Line.mid(Equal + 1);
    }
    return Sections;
}

using TSections = std::map<QByteArray, std::map<QByteArray, QByteArray>>;

// The objects as the EDS format defines them: a VAR has a data type and
// access and no sub-index sections; an ARRAY or RECORD has SubNumber
// sections, no data type of its own, and a sub-index 0 of UNSIGNED8 (the
// largest sub-index).
void Expect_Objects_As_Defined(const TSections& Sections)
{
    // Object sections are four upper-case hex digits. A sub-index section is such a name followed
    // by "sub" and a hex number, and the first capture is its parent.
    const QRegularExpression Object(QStringLiteral("^[0-9A-F]{4}$"));
    const QRegularExpression Sub(QStringLiteral("^([0-9A-F]{4})sub[0-9A-F]+$"));
    std::map<QByteArray, int> Subs;
    // The first pass counts the sub-index sections of each parent and requires the parent section
    // to exist.
    for (const auto& [Name, Keys] : Sections)
        if (const auto Match = Sub.match(QString::fromLatin1(Name)); Match.hasMatch()) {
            const QByteArray Parent = Match.captured(1).toLatin1();
            ++Subs[Parent];
            EXPECT_TRUE(Sections.count(Parent)) << "no object of " << Name.toStdString();
        }
    for (const auto& [Name, Keys] : Sections) {
        if (!Object.match(QString::fromLatin1(Name)).hasMatch())
            continue;
        SCOPED_TRACE(Name.toStdString());
        // ObjectType is read as hex. A missing one gives -1, which the ASSERT below rejects.
        const int Type = Keys.count("ObjectType") ? Keys.at("ObjectType").toInt(nullptr, 16) : -1;
        if (Type == 7) {
            EXPECT_FALSE(Keys.count("SubNumber"));
            EXPECT_TRUE(Keys.count("DataType") && Keys.count("AccessType"));
            EXPECT_EQ(0, Subs[Name]);
            continue;
        }
        ASSERT_TRUE(Type == 8 || Type == 9) << Type;
        EXPECT_FALSE(Keys.count("DataType"));
        ASSERT_TRUE(Keys.count("SubNumber"));
        // SubNumber counts sub0 too. For example, an object with sub0 and sub1 must say 2.
        EXPECT_EQ(Keys.at("SubNumber").toInt(), Subs[Name]);
        const QByteArray Sub0 = Name + "sub0";
        ASSERT_TRUE(Sections.count(Sub0));
        EXPECT_EQ("0x0005", Sections.at(Sub0).at("DataType"));
    }
}

// Node's CANopen reader (the EDS part of the npm package "canopen", which
// scripts/install-deps puts in build-node/ without building its native
// checksum module): empty when it or node is not installed.
QString Canopen_Reader_Node()
{
    // An empty module path, or no canopen package in it, counts as not installed.
    const QString Modules = testpaths::NodeModules();
    if (Modules.isEmpty() || !QFile::exists(Modules + QStringLiteral("/canopen/package.json")))
        return QString();
    // findExecutable returns an empty string when node is not on the PATH, and that skips the node
    // checks.
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

// Each object of Indices as the reader takes it from File: its object type,
// data type, access and SubNumber (null when it has none).
QJsonObject Canopen_Read(const QString& Node, const QString& File, const QStringList& Indices)
{
    // With -e, process.argv[1] is the file and the rest are hex indices. Each index maps to null
    // when the entry is missing, and each field to null when it is undefined.
    static const QString Script = QStringLiteral(
        "const {Eds} = require('canopen/source/eds');\n"
        "const eds = Eds.fromFile(process.argv[1]);\n"
        "const out = {};\n"
        "for (const index of process.argv.slice(2)) {\n"
        "  const o = eds.getEntry(parseInt(index, 16));\n"
        "  out[index] = o ? {type: o.objectType, dataType: o.dataType === undefined ? null : o.dataType,\n"
        "    access: o.accessType === undefined ? null : o.accessType,\n"
        "    subNumber: o.subNumber === undefined ? null : o.subNumber} : null;\n"
        "}\n"
        "console.log(JSON.stringify(out));\n");
    QProcess Process;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    // NODE_PATH lets require find the canopen package in the test's module folder.
    Env.insert(QStringLiteral("NODE_PATH"), testpaths::NodeModules());
    Process.setProcessEnvironment(Env);
    Process.start(Node, QStringList{QStringLiteral("-e"), Script, File} + Indices);
    // Waits up to 30 seconds. A timeout, a crash or a non-zero exit fails the test and prints
    // stderr.
    const bool Done = Process.waitForFinished(30000) && Process.exitStatus() == QProcess::NormalExit &&
                      Process.exitCode() == 0;
    EXPECT_TRUE(Done) << Process.readAllStandardError().toStdString();
    // Output that is not a JSON object gives an empty object, so later lookups read null and fail
    // there.
    return QJsonDocument::fromJson(Process.readAllStandardOutput()).object();
}

class EdsTest : public DescriptionTest {
protected:
    void SetUp() override
    {
        DescriptionTest::SetUp();
        // Installs the fixed clock. TearDown removes it again before the base TearDown runs.
        SetEdsClock(&Clock);
    }
    void TearDown() override
    {
        SetEdsClock(nullptr);
        DescriptionTest::TearDown();
    }
    // Every generation is read back, checked as strict INI, and checked against the object rules
    // before a test looks at it.
    QList<QByteArray> Generate(const QString& Name = QStringLiteral("gateway.eds"))
    {
        Write_EDS_File(Out(Name));
        const QList<QByteArray> Lines = AnsiLines(Out(Name));
        Expect_Objects_As_Defined(Strict_Ini(Lines));
        return Lines;
    }
    std::map<QByteArray, std::map<QByteArray, QByteArray>> Sections() { return Strict_Ini(Generate()); }
    // Compares up to the shorter length. The first differing line stops with its 1-based number,
    // and the line counts are compared after that.
    static void Expect_Same_Lines(const char* Expected_Name, const QList<QByteArray>& Actual)
    {
        const QList<QByteArray> Expected = Expected_Lines(Expected_Name);
        ASSERT_FALSE(Expected.isEmpty()) << Expected_Name;
        for (qsizetype I = 0; I < std::min(Expected.size(), Actual.size()); ++I)
            ASSERT_EQ(Expected[I], Actual[I]) << Expected_Name << " line " << I + 1;
        EXPECT_EQ(Expected.size(), Actual.size()) << Expected_Name;
    }

    TFixedClock Clock;
};

} // namespace

TEST_F(EdsTest, WithoutTableFilesOnlyTheFixedObjects)
{
    const QList<QByteArray> Lines = Generate();
    EXPECT_EQ(250, Lines.size());
    Expect_Same_Lines("no_tables.eds", Lines);
    // The file ends with the last key line followed by one empty line.
    EXPECT_TRUE(ReadBytes(Out(QStringLiteral("gateway.eds"))).endsWith("PDOMapping=0\r\n\r\n"));
}

TEST_F(EdsTest, WholeFilesOfPdosAndManufacturerObjects)
{
    WriteBytes(File_PDO_CANopen, Pdo_File(Pdo_Row("0x201", "2"), ""));
    Expect_Same_Lines("one_rx.eds", Generate());

    // "$181" is hex in the other notation and is accepted like "0x".
    WriteBytes(File_PDO_CANopen, Pdo_File(Pdo_Row("0x201", "2"), Pdo_Row("$181", "1")));
    Expect_Same_Lines("rx_tx.eds", Generate());

    // Without the PDO file, the fixture holds only the manufacturer objects. 12288 is 0x3000
    // written in decimal, so it joins the 0x3000 row.
    QFile::remove(File_PDO_CANopen);
    WriteBytes(File_SDO_Server_CANopen,
               Sdo_File(Sdo_Row("0x2000", "1", "2") + Sdo_Row("0x3000", "3", "1") + Sdo_Row("12288", "1", "1"),
                        Sdo_Row("0x2000", "2", "4") + Sdo_Row("0x2001", "10", "4")));
    Expect_Same_Lines("manufacturer.eds", Generate());
}

// An index with SubIndex 0 alone is one variable (VAR) of the row's size and
// access, no record: a reader would take a record's sub-index 0 for the
// count of its entries. Python's configparser and node's CANopen reader
// read the file as written.
TEST_F(EdsTest, AnIndexOfSubIndexZeroAloneIsOneVariable)
{
    // NByte 4 gives 0x0007, 1 gives 0x0005 and 2 gives 0x0006. 2000 is only read (ro), 3000 only
    // written (rw), and 2002 is on both pages (rw) with the size of its first row, 2.
    const struct {
        const char* Index;
        const char* Data_Type;
        const char* Access;
        int Type_Code;
    } Variables[] = {{"2000", "0x0007", "ro", 7}, {"3000", "0x0005", "rw", 5}, {"2002", "0x0006", "rw", 6}};
    // The PDO row adds object 1600 as a record, which the node check below reads as a contrast.
    WriteBytes(File_PDO_CANopen, Pdo_File(Pdo_Row("0x201", "2"), ""));
    WriteBytes(File_SDO_Server_CANopen,
               Sdo_File(Sdo_Row("0x2000", "0", "4") + Sdo_Row("0x2001", "1", "1") + Sdo_Row("0x2002", "0", "2"),
                        Sdo_Row("0x3000", "0", "1") + Sdo_Row("0x2002", "0", "4")));
    auto S = Sections();
    for (const auto& V : Variables) {
        SCOPED_TRACE(V.Index);
        auto& Keys = S[V.Index];
        EXPECT_FALSE(Keys.count("SubNumber"));
        EXPECT_EQ("0x7", Keys["ObjectType"]);
        EXPECT_EQ(V.Data_Type, Keys["DataType"]);
        EXPECT_EQ(V.Access, Keys["AccessType"]);
        EXPECT_FALSE(S.count(QByteArray(V.Index) + "sub0"));
    }
    // Four objects: 2000, 2001, 2002 and 3000.
    EXPECT_EQ("4", S["ManufacturerObjects"]["SupportedObjects"]);
    const QString File = Out(QStringLiteral("gateway.eds"));

    // The checks in C++ above have already run when the external readers are skipped.
    if (!pythoncsv::Available())
        GTEST_SKIP() << "python3 is not installed";
    // strict=True rejects repeated sections and keys, optionxform=str keeps the case of keys, and
    // the file is read as cp1252.
    const QString Script = QStringLiteral("import configparser, sys\n"
                                          "p = configparser.ConfigParser(strict=True, interpolation=None)\n"
                                          "p.optionxform = str\n"
                                          "p.read(sys.argv[1], encoding='cp1252')\n"
                                          "print(p['2000']['ObjectType'], p['2000']['DataType'], "
                                          "p['2000']['AccessType'], 'SubNumber' in p['2000'], '2000sub0' in p, "
                                          "p['2001']['SubNumber'], p['2001sub0']['ParameterName'])");
    // 2001 has only SubIndex 1, so it is a record with sub0 and sub1, giving SubNumber 2.
    EXPECT_EQ(pythoncsv::Run(Script, {File}).trimmed(), "0x7 0x0007 ro False False 2 Largest Sub-Index supported");

    const QString Node = Canopen_Reader_Node();
    if (Node.isEmpty())
        GTEST_SKIP() << "node's CANopen reader is not installed (scripts/install-deps puts it in build-node/)";
    const QJsonObject Read = Canopen_Read(Node, File, {"2000", "3000", "2002", "2001", "1600"});
    for (const auto& V : Variables) {
        SCOPED_TRACE(V.Index);
        const QJsonObject Object = Read[QLatin1String(V.Index)].toObject();
        EXPECT_EQ(7, Object["type"].toInt());
        EXPECT_EQ(V.Type_Code, Object["dataType"].toInt());
        EXPECT_EQ(QLatin1String(V.Access), Object["access"].toString());
        EXPECT_TRUE(Object["subNumber"].isNull());
    }
    EXPECT_EQ(9, Read["2001"].toObject()["type"].toInt());
    EXPECT_EQ(2, Read["2001"].toObject()["subNumber"].toInt());
    // Dimension 2 gives 1600 a sub0 and two mapping entries, 3 in all.
    EXPECT_EQ(3, Read["1600"].toObject()["subNumber"].toInt());
}

TEST_F(EdsTest, TheFileNameLineKeepsItsName)
{
    const QList<QByteArray> Lines = Generate(QStringLiteral("Other Name.EDS"));
    ASSERT_GT(Lines.size(), 1);
    EXPECT_EQ("FileName=CANopen_IOLink.eds", Lines[1]);
}

// The first 30 rows a direction count; lists, counts and objects agree.
TEST_F(EdsTest, ThirtyPdosADirectionAtMost)
{
    // 30 and 31 rows must give the same file, so the 31st row of each direction is left out.
    for (const int Rows : {30, 31}) {
        SCOPED_TRACE(Rows);
        QByteArray Receive, Transmit;
        for (int K = 0; K < Rows; ++K) {
            // COB-IDs are written in decimal: 512+K for receive and 384+K for transmit.
            Receive += Pdo_Row(QByteArray::number(0x200 + K), "1");
            Transmit += Pdo_Row(QByteArray::number(0x180 + K), "1");
        }
        WriteBytes(File_PDO_CANopen, Pdo_File(Receive, Transmit));
        auto S = Sections();
        EXPECT_EQ("30", S["DeviceInfo"]["NrOfRXPDO"]);
        EXPECT_EQ("30", S["DeviceInfo"]["NrOfTXPDO"]);
        // Entries 1 to 188 plus the SupportedObjects key make 189 keys.
        EXPECT_EQ("188", S["OptionalObjects"]["SupportedObjects"]);
        EXPECT_EQ(189u, S["OptionalObjects"].size());
        // The 30th row has K = 29 = 0x1D, so the last receive communication object is 0x1400+0x1D
        // = 0x141D, and the last transmit one is 0x7050+0x1D = 0x706D.
        EXPECT_EQ("0x141D", S["OptionalObjects"]["38"]);
        EXPECT_EQ("0x706D", S["OptionalObjects"]["188"]);
        EXPECT_TRUE(S.count("706D"));
        EXPECT_FALSE(S.count("141E"));
        EXPECT_FALSE(S.count("706E"));
        EXPECT_EQ("av1", S["701Dsub1"]["ParameterName"]);
        EXPECT_EQ("cv1", S["706Dsub1"]["ParameterName"]);
        // The 30th transmit COB-ID is 384+29 = 413 = 0x19D.
        EXPECT_EQ("0x0000019D", S["181Dsub1"]["DefaultValue"]);
    }
}

// A Dimension that is no number takes 8; a COB-ID is written as read, a
// negative one in its 32 bits (one that is no number is refused below).
TEST_F(EdsTest, PdoValuesThatAreNoNumberTakeTheirDefaults)
{
    // " $7FF" with its leading space is read as 0x7FF. "eight" takes 8, giving 1600 nine entries.
    // "-1" is written as 0xFFFFFFFF, and the empty Dimension also takes 8.
    WriteBytes(File_PDO_CANopen, Pdo_File(Pdo_Row(" $7FF", "eight"), Pdo_Row("-1", "")));
    auto S = Sections();
    EXPECT_EQ("0x000007FF", S["1400sub1"]["DefaultValue"]);
    EXPECT_EQ("9", S["1600"]["SubNumber"]);
    EXPECT_EQ("0x08", S["7000sub0"]["DefaultValue"]);
    EXPECT_EQ("0x70000808", S["1600sub8"]["DefaultValue"]);
    EXPECT_EQ("0xFFFFFFFF", S["1800sub1"]["DefaultValue"]);
    EXPECT_EQ("9", S["7050"]["SubNumber"]);
}

TEST_F(EdsTest, TimeStampsOfTheTwelveHourClock)
{
    const struct {
        int Hour, Minute;
        const char* Time;
    } Cases[] = {{12, 30, "12:30PM"}, {0, 15, "12:15AM"}, {13, 5, "01:05PM"}, {12, 0, "12:00PM"},
                 {11, 59, "11:59AM"}, {23, 7, "11:07PM"}, {1, 0, "01:00AM"}};
    for (const auto& C : Cases) {
        // Hour 0 gives 12AM, 12 gives 12PM, and 13 gives 01PM, each with two digits.
        Clock.At = EncodeDate(2026, 12, 8) + EncodeTime(Word(C.Hour), Word(C.Minute), 0, 0);
        auto S = Sections();
        EXPECT_EQ(C.Time, S["FileInfo"]["CreationTime"]) << C.Hour << ":" << C.Minute;
        EXPECT_EQ(C.Time, S["FileInfo"]["ModificationTime"]);
        EXPECT_EQ("12-08-2026", S["FileInfo"]["CreationDate"]);
        EXPECT_EQ("12-08-2026", S["FileInfo"]["ModificationDate"]);
    }
    // The date is month, day and year, each zero-padded and joined by '-'.
    EXPECT_EQ(QStringLiteral("03-01-2027"), EDS_Date(EncodeDate(2027, 3, 1)));
}

// A sub-index named twice gives one section: size of its first row, rw
// when any of its rows is written; the counts see it once.
TEST_F(EdsTest, ASubIndexNamedTwiceIsOneEntry)
{
    // Sub1 appears twice on the read page (2 bytes, then 4) and once on the write page. Sub3 is on
    // both pages. The sections are sub0, sub1 and sub3, so SubNumber is 3 and sub0 holds 0x03.
    WriteBytes(File_SDO_Server_CANopen,
               Sdo_File(Sdo_Row("0x2000", "1", "2") + Sdo_Row("0x2000", "1", "4") + Sdo_Row("0x2000", "3", "1"),
                        Sdo_Row("0x2000", "1", "1") + Sdo_Row("0x2000", "3", "1")));
    auto S = Sections();
    EXPECT_EQ("1", S["ManufacturerObjects"]["SupportedObjects"]);
    EXPECT_EQ("3", S["2000"]["SubNumber"]);
    EXPECT_EQ("0x03", S["2000sub0"]["DefaultValue"]);
    EXPECT_EQ("0x0006", S["2000sub1"]["DataType"]);
    EXPECT_EQ("rw", S["2000sub1"]["AccessType"]);
    EXPECT_EQ("rw", S["2000sub3"]["AccessType"]);

    // Named twice, but only on the read page, it stays ro. The sections are sub0 and sub1.
    WriteBytes(File_SDO_Server_CANopen, Sdo_File(Sdo_Row("0x2000", "1", "2") + Sdo_Row("0x2000", "1", "4"), ""));
    S = Sections();
    EXPECT_EQ("ro", S["2000sub1"]["AccessType"]);
    EXPECT_EQ("2", S["2000"]["SubNumber"]);
}

// N Byte keeps its low 8 bits; anything but 1 or 2 is UNSIGNED32.
TEST_F(EdsTest, TheByteCountChoosesTheDataType)
{
    // 258 keeps 258 & 0xFF = 2 and becomes UNSIGNED16. -1 and 0x7FFFFFFF keep 0xFF, and 3 stays 3,
    // so all of them become UNSIGNED32.
    WriteBytes(File_SDO_Server_CANopen,
               Sdo_File(Sdo_Row("0x2000", "1", "1") + Sdo_Row("0x2000", "2", "258") + Sdo_Row("0x2000", "3", "3") +
                            Sdo_Row("0x2000", "4", "-1"),
                        Sdo_Row("0x2000", "5", "0x7FFFFFFF")));
    auto S = Sections();
    EXPECT_EQ("0x0005", S["2000sub1"]["DataType"]);
    EXPECT_EQ("0x0006", S["2000sub2"]["DataType"]);
    EXPECT_EQ("0x0007", S["2000sub3"]["DataType"]);
    EXPECT_EQ("0x0007", S["2000sub4"]["DataType"]);
    EXPECT_EQ("0x0007", S["2000sub5"]["DataType"]);
    EXPECT_EQ("0xFFFFFFFF", S["2000sub5"]["HighLimit"]);
}

// A table file at fault stops the generation: an error naming the file
// (and the row), no file written, an old one byte for byte as it was.
TEST_F(EdsTest, TableFilesAtFaultWriteNothing)
{
    // The SDO file here is valid, so in the PDO cases the PDO file is the only one at fault.
    const QByteArray Good_Sdo = Sdo_File(Sdo_Row("0x2000", "1", "1"), "");
    const struct {
        QByteArray Pdo;
        QByteArray Sdo;
        const char* Named;
    } Cases[] = {
        {"<PDO_CANopen><Receive_PDO/></PDO_CANopen>", Good_Sdo, "Transmit_PDO"},
        {"<PDO_CANopen><Transmit_PDO/></PDO_CANopen>", Good_Sdo, "Receive_PDO"},
        {Pdo_File("<row COB-ID=\"1\"/>", ""), Good_Sdo, "Dimension"},
        {Pdo_File("", Pdo_Row("1", "1") + "<row Dimension=\"1\"/>"), Good_Sdo, "COB-ID"},
        {Pdo_File(Pdo_Row("1", "9"), ""), Good_Sdo, "row 1"},
        {Pdo_File(Pdo_Row("abc", "1"), ""), Good_Sdo, "row 1 of \"Receive_PDO\": \"COB-ID\" is no number: \"abc\""},
        {Pdo_File(Pdo_Row("1", "1") + Pdo_Row("", "1"), ""), Good_Sdo,
         "row 2 of \"Receive_PDO\": \"COB-ID\" is no number: \"\""},
        {Pdo_File("", Pdo_Row("99999999999", "1")), Good_Sdo,
         "row 1 of \"Transmit_PDO\": \"COB-ID\" is no number: \"99999999999\""},
        {Pdo_File("", Pdo_Row("0x201 ", "1")), Good_Sdo, "row 1 of \"Transmit_PDO\": \"COB-ID\" is no number"},
        {Pdo_File(Pdo_Row("1", "1") + Pdo_Row("1", "0"), ""), Good_Sdo, "row 2"},
        {"<PDO_CANopen><Receive_PDO>", Good_Sdo, ""},
        {"", "<SDO_Server_CANopen><SDO_Read/></SDO_Server_CANopen>", "SDO_Write"},
        {"", Sdo_File("<row Index=\"0x2000\" SubIndex=\"1\"/>", ""), "NByte"},
        {"", Sdo_File("", Sdo_Row("0x2000", "one", "1")), "SubIndex"},
        {"", Sdo_File(Sdo_Row("0x2000", "1", "1") + Sdo_Row("0x1FFF", "1", "1"), ""), "row 2"},
        {"", Sdo_File("", Sdo_Row("0x6000", "1", "1")), "row 1"},
        {"", Sdo_File(Sdo_Row("0x12000", "0", "1"), ""), "row 1"},
        {"", Sdo_File(Sdo_Row("0x2000", "256", "1"), ""), "row 1"},
        {"", Sdo_File(Sdo_Row("0x2000", "-1", "1"), ""), "row 1"},
        {"", Sdo_File(Sdo_Row("0x2000", "1", "4 bytes"), ""), "NByte"},
        {"", "<SDO_Server_CANopen><SDO_Read><row", ""},
        // SubIndex 0 beside other sub-indices, on one page or across both,
        // as a file the table check never saw may hold it.
        {"", Sdo_File(Sdo_Row("0x2000", "0", "1") + Sdo_Row("0x2000", "1", "1"), ""),
         "Index 0x2000 uses SubIndex 0 together with other SubIndices"},
        {"", Sdo_File(Sdo_Row("0x2000", "1", "1") + Sdo_Row("0x3000", "2", "1"), Sdo_Row("0x3000", "0", "4")),
         "Index 0x3000 uses SubIndex 0"},
    };
    const QString Target = Out(QStringLiteral("gateway.eds"));
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pdo.toStdString() + " / " + C.Sdo.toStdString());
        // An empty Pdo leaves no PDO file at all, while the SDO file is always written.
        QFile::remove(File_PDO_CANopen);
        QFile::remove(File_SDO_Server_CANopen);
        if (!C.Pdo.isEmpty())
            WriteBytes(File_PDO_CANopen, C.Pdo);
        WriteBytes(File_SDO_Server_CANopen, C.Sdo);
        // The cases of an SDO server file at fault come without a PDO file.
        const String Faulty = C.Pdo.isEmpty() ? File_SDO_Server_CANopen : File_PDO_CANopen;

        QFile::remove(Target);
        Dialogs->Boxes.clear();
        // Create_EDS_File reports the fault in one error box and writes no file.
        Create_EDS_File(Target);
        EXPECT_FALSE(QFile::exists(Target));
        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
        const String Text = Dialogs->Boxes[0].Text;
        EXPECT_TRUE(Text.contains(Faulty)) << Text.toStdString();
        EXPECT_TRUE(Text.contains(QLatin1String(C.Named))) << Text.toStdString();

        WriteBytes(Target, "old\r\n");
        // The writer called directly throws Exception instead, and the old file keeps its bytes.
        EXPECT_THROW(Write_EDS_File(Target), Exception);
        EXPECT_EQ("old\r\n", ReadBytes(Target));
    }
}

} // namespace eds_test
