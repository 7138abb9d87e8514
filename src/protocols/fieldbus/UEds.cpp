/*
 * Generates the CANopen EDS text of the gateway from two XML table files. Read_PDO_Table and
 * Read_SDO_Server_Table fill a TEds_Data with receive and transmit PDO entries and with
 * manufacturer SDO indices; they check each row and raise ETableFileError naming the file and the
 * row. Sort_SDO_Sub_Indexs then orders the sub-indices. EDS_Lines appends, in this order, the file
 * and device info, the object lists, the fixed communication objects, the communication, mapping
 * and variable objects of each PDO, and the manufacturer objects into a TEds_Lines buffer.
 * Write_EDS_File runs the whole chain and stamps the result with the time from EdsClock, which
 * SetEdsClock can replace.
 */
#include "protocols/fieldbus/UEds.h"

#include "platform/TextCodec.h"
#include "protocols/tables/UTable_Files.h"
#include "shellcore/UComon.h"

#include <algorithm>

namespace {
namespace eds {

// Set by SetEdsClock and not owned here; while it is null, EdsClock returns its own static default
// clock.
TEdsClock* Eds_Clock_In_Use = nullptr;

const char* const File_Name_Text = "CANopen_IOLink.eds";
const char* const Description_Text = "Rodureved ER Orar / EVOZ";

// Accepted Index range of manufacturer SDO rows; Read_SDO_Section raises for any row outside it.
constexpr Integer Min_Server_Index = 0x2000;
constexpr Integer Max_Server_Index = 0x5FFF;

// Name prefixes of the one-byte entries of the RPDO variable objects, indexed by PDO position K.
// The cap in Read_PDO_Section keeps K below EDS_Max_PDO.
const char* const RPDO_Var_Prefix[EDS_Max_PDO] = {"b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",
                                                  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "al",
                                                  "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
// Same role for the TPDO variable objects: entry J of TPDO K is named prefix K followed by J, so
// the second TPDO's third entry is "m3".
const char* const TPDO_Var_Prefix[EDS_Max_PDO] = {"l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",
                                                  "ca", "cb", "cc", "cd", "ce", "cf", "cg", "ch", "ci", "cl",
                                                  "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};

// The communication objects every gateway has, block after block; the last
// block has no empty line after it.
const char* const Fixed_Objects[] = {
    "[1000]", "ParameterName=Device Type", "ObjectType=0x07", "DataType=0x0007", "AccessType=const",
    "DefaultValue=0x000101A4", "PDOMapping=0", "",
    "[1001]", "ParameterName=Error Register", "ObjectType=0x07", "DataType=0x0005", "AccessType=ro",
    "DefaultValue=0x00", "PDOMapping=0", "",
    "[1005]", "ParameterName=COB-ID SYNC", "ObjectType=0x07", "DataType=0x0007", "AccessType=rw",
    "DefaultValue=0x80000080", "PDOMapping=0", "",
    "[1006]", "ParameterName=Communication Cycle Period", "ObjectType=0x07", "DataType=0x0007", "AccessType=rw",
    "DefaultValue=0x00000000", "PDOMapping=0", "",
    "[1008]", "ParameterName=Manufacturer Device Name", "ObjectType=0x07", "DataType=0x0009",
    "AccessType=const", "DefaultValue=s1", "PDOMapping=0", "",
    "[1014]", "ParameterName=COB-ID EMCY", "ObjectType=0x07", "DataType=0x0007", "AccessType=ro",
    "DefaultValue=$NODEID+0x80", "PDOMapping=0", "",
    "[1016]", "SubNumber=3", "ParameterName=Heartbeat Consumer Entries", "ObjectType=0x08", "",
    "[1016sub0]", "ParameterName=Number of Entries", "ObjectType=0x07", "DataType=0x0005", "AccessType=ro",
    "DefaultValue=0x02", "PDOMapping=0", "",
    "[1016sub1]", "ParameterName=Consumer Heartbeat Time 1", "ObjectType=0x07", "DataType=0x0007",
    "AccessType=rw", "DefaultValue=0x00000000", "PDOMapping=0", "",
    "[1016sub2]", "ParameterName=Consumer Heartbeat Time 2", "ObjectType=0x07", "DataType=0x0007",
    "AccessType=rw", "DefaultValue=0x00000000", "PDOMapping=0", "",
    "[1017]", "ParameterName=Producer Heartbeat Time", "ObjectType=0x07", "DataType=0x0006", "AccessType=rw",
    "DefaultValue=0x000003E8", "PDOMapping=0", "",
    "[1018]", "SubNumber=5", "ParameterName=Identity Object", "ObjectType=0x09", "",
    "[1018sub0]", "ParameterName=number of entries", "ObjectType=0x07", "DataType=0x0005", "AccessType=ro",
    "DefaultValue=0x4", "PDOMapping=0", "",
    "[1018sub1]", "ParameterName=Vendor Id", "ObjectType=0x07", "DataType=0x0007", "AccessType=ro",
    "PDOMapping=0", "",
    "[1018sub2]", "ParameterName=Product Code", "ObjectType=0x07", "DataType=0x0007", "AccessType=ro",
    "PDOMapping=0", "",
    "[1018sub3]", "ParameterName=Revision number", "ObjectType=0x07", "DataType=0x0007", "AccessType=ro",
    "PDOMapping=0", "",
    "[1018sub4]", "ParameterName=Serial number", "ObjectType=0x07", "DataType=0x0007", "AccessType=ro",
    "PDOMapping=0", "",
    "[1029]", "SubNumber=2", "ParameterName=Error Behaviour", "ObjectType=0x08", "",
    "[1029sub0]", "ParameterName=Number of Entries", "ObjectType=0x07", "DataType=0x0005", "AccessType=ro",
    "DefaultValue=1", "PDOMapping=0", "",
    "[1029sub1]", "ParameterName=Communication Error", "ObjectType=0x07", "DataType=0x0005", "AccessType=rw",
    "DefaultValue=0x0", "PDOMapping=0", "",
    "[1280]", "SubNumber=4", "ParameterName=Client SDO Parameter 1", "ObjectType=0x09", "",
    "[1280sub0]", "ParameterName=Number of Entries", "ObjectType=0x07", "DataType=0x0005", "AccessType=ro",
    "DefaultValue=0x03", "PDOMapping=0", "",
    "[1280sub1]", "ParameterName=COB-ID Client -> Server", "ObjectType=0x07", "DataType=0x0007",
    "AccessType=rw", "PDOMapping=0", "",
    "[1280sub2]", "ParameterName=COB-ID Server -> Client", "ObjectType=0x07", "DataType=0x0007",
    "AccessType=rw", "PDOMapping=0", "",
    "[1280sub3]", "ParameterName=Node ID of the SDO Server", "ObjectType=0x07", "DataType=0x0005",
    "AccessType=rw", "PDOMapping=0",
};

String Hex(Integer Value, Integer Digits)
{
    return IntToHex(Value, Digits);
}

String Sub_Section(Integer Object, const String& Sub)
{
    // Header of a sub-entry section: Object 0x1400 with Sub "2" gives "[1400sub2]".
    return u'[' + Hex(Object, 4) + QStringLiteral("sub") + Sub + u']';
}

ETableFileError Row_Fault(const String& File, const xml::TXMLNode& Row, Integer Row_Number, const String& Fault)
{
    // The message names the file, the 1-based row number and the row's parent element name, which
    // is the table section the row sits in.
    return ETableFileError(
        Format("Error in the file \"%s\": row %d of \"%s\": %s", {File, Row_Number, Row.Parent().NodeName(), Fault}));
}

// ------------------------------------------------------------ reading

// A required attribute read as a number; a text that is none stops the
// generation naming the row.
Integer Number_Attribute(const TTable_File_Reader& Reader, const String& File, const xml::TXMLNode& Row,
                         Integer Row_Number, const char* Attribute)
{
    const String Text = Reader.Required(Row, Row_Number, Attribute);
    try {
        // StrToInt raises EConvertError for text that is not a number; that error is replaced by a
        // row fault quoting the attribute and its text.
        return StrToInt(Text);
    } catch (const EConvertError&) {
        throw Row_Fault(File, Row, Row_Number, Format("\"%s\" is no number: \"%s\"", {Attribute, Text}));
    }
}

std::vector<PDO_Entry> Read_PDO_Section(const TTable_File_Reader& Reader, const String& File, const char* Name)
{
    std::vector<PDO_Entry> List;
    const std::vector<xml::TXMLNode> Rows = Reader.Rows({Name});
    // The table holds EDS_Max_PDO rows; more come only from an edited file.
    const Integer Count = std::min<Integer>(Integer(Rows.size()), EDS_Max_PDO);
    for (Integer I = 0; I < Count; ++I) {
        const xml::TXMLNode& Row = Rows[std::size_t(I)];
        PDO_Entry Entry;
        Entry.COB_ID = Number_Attribute(Reader, File, Row, I + 1, "COB-ID");
        Integer Dimension = 0;
        // A Dimension that is not a number keeps the PDO_Entry default of 8; only a numeric value
        // outside 1..8 raises. So "x" gives 8, "0" throws and "3" gives 3.
        if (TryStrToInt(Reader.Required(Row, I + 1, "Dimension"), Dimension)) {
            if (Dimension < 1 || Dimension > 8)
                throw Row_Fault(File, Row, I + 1, QStringLiteral("the Dimension must be between 1 and 8"));
            Entry.Dimension = Dimension;
        }
        List.push_back(Entry);
    }
    return List;
}

void Add_SDO_Entry(TEds_Data& Data, Word Index, const SDO_Sub_Type& Entry)
{
    // An index seen for the first time is appended with this entry as its only sub-index, so
    // indices keep first-seen order, which the ManufacturerObjects list and the manufacturer
    // sections follow.
    const Integer At = Find_SDO_Index(Data, Index);
    if (At < 0) {
        Data.SDO_Index_List.push_back(SDO_Index{Index, {Entry}});
        return;
    }
    std::vector<SDO_Sub_Type>& Subs = Data.SDO_Index_List[std::size_t(At)].Sub_Indexs;
    const auto Same = std::find_if(Subs.begin(), Subs.end(), [&](const SDO_Sub_Type& S) { return S.Sub == Entry.Sub; });
    // One section per sub-index: the first row gives the size, a written row makes it rw.
    if (Same == Subs.end())
        Subs.push_back(Entry);
    else if (!Entry.Readonly)
        Same->Readonly = false;
}

void Read_SDO_Section(TEds_Data& Data, const TTable_File_Reader& Reader, const String& File, const char* Name,
                      bool Readonly)
{
    const std::vector<xml::TXMLNode> Rows = Reader.Rows({Name});
    for (Integer I = 0; I < Integer(Rows.size()); ++I) {
        const xml::TXMLNode& Row = Rows[std::size_t(I)];
        const Integer Index = Number_Attribute(Reader, File, Row, I + 1, "Index");
        const Integer Sub = Number_Attribute(Reader, File, Row, I + 1, "SubIndex");
        // NByte has no range check; only its low byte is kept as Quantity, so 258 becomes 2 and is
        // written as a 16-bit variable.
        const Integer NByte = Number_Attribute(Reader, File, Row, I + 1, "NByte");
        if (Index < Min_Server_Index || Index > Max_Server_Index)
            throw Row_Fault(File, Row, I + 1, QStringLiteral("the Index must be between 0x2000 and 0x5FFF"));
        if (Sub < 0 || Sub > 255)
            throw Row_Fault(File, Row, I + 1, QStringLiteral("the SubIndex must be between 0 and 255"));
        // Readonly comes from the section being read, true for SDO_Read and false for SDO_Write;
        // the Mnemonic is left empty.
        Add_SDO_Entry(Data, Word(Index), SDO_Sub_Type{Byte(Sub), Byte(NByte & 0xFF), Readonly, String()});
    }
}

// A file the table check never saw (an older version's) may still mix them.
void Refuse_Sub0_Beside_Others(const TEds_Data& Data, const String& File)
{
    // Only indices with more than one sub-index can fail; a lone SubIndex 0 passes and becomes a
    // single VAR object in Add_Manufacturer.
    for (const SDO_Index& Entry : Data.SDO_Index_List) {
        const auto& Subs = Entry.Sub_Indexs;
        if (Subs.size() > 1 &&
            std::any_of(Subs.begin(), Subs.end(), [](const SDO_Sub_Type& S) { return S.Sub == 0; }))
            throw ETableFileError(Format("Error in the file \"%s\": Index 0x%s uses SubIndex 0 together with other "
                                         "SubIndices (SubIndex 0 of such an index holds the number of its entries)",
                                         {File, Hex(Entry.Index, 4)}));
    }
}

// ------------------------------------------------------------ lines

class TEds_Lines {
public:
    // The output lines in order. EDS_Lines returns them unchanged as the file's content.
    QStringList Lines;

    void Add(const String& Line) { Lines << Line; }
    void Add(const char* Line) { Lines << QLatin1String(Line); }
    // A VAR entry of the communication and PDO objects; no DefaultValue line
    // when Default is empty.
    void Var(const String& Section, const String& Name, const char* Data_Type, const char* Access,
             const String& Default, const char* Mapping = "0")
    {
        Add(Section);
        Add(QStringLiteral("ParameterName=") + Name);
        Add("ObjectType=0x07");
        Add(QStringLiteral("DataType=") + QLatin1String(Data_Type));
        Add(QStringLiteral("AccessType=") + QLatin1String(Access));
        if (!Default.isEmpty())
            Add(QStringLiteral("DefaultValue=") + Default);
        Add(QStringLiteral("PDOMapping=") + QLatin1String(Mapping));
        Add("");
    }
    // The head of an ARRAY or RECORD object.
    void Object(Integer Index, Integer Sub_Number, const String& Name, const char* Type)
    {
        // Every object head ends with a blank line, as every other section of the file does.
        Add(u'[' + Hex(Index, 4) + u']');
        Add(QStringLiteral("SubNumber=") + QString::number(Sub_Number));
        Add(QStringLiteral("ParameterName=") + Name);
        Add(QStringLiteral("ObjectType=") + QLatin1String(Type));
        Add("");
    }
};

void Add_File_Info(TEds_Lines& L, TDateTime At)
{
    // The time and date are computed once, so the creation and modification stamps are always
    // identical.
    const String Time = EDS_Time(At);
    const String Date = EDS_Date(At);
    L.Add("[FileInfo]");
    L.Add(QStringLiteral("FileName=") + QLatin1String(File_Name_Text));
    L.Add("FileVersion=1");
    L.Add("FileRevision=0");
    L.Add("EDSVersion=4.0");
    L.Add(QStringLiteral("Description=") + QLatin1String(Description_Text));
    L.Add(QStringLiteral("CreationTime=") + Time);
    L.Add(QStringLiteral("CreationDate=") + Date);
    L.Add("CreatedBy=Tarnix");
    L.Add(QStringLiteral("ModificationTime=") + Time);
    L.Add(QStringLiteral("ModificationDate=") + Date);
    L.Add("ModifiedBy=Tarnix");
    L.Add("");
}

void Add_Device_Info(TEds_Lines& L, const TEds_Data& Data)
{
    L.Add("[DeviceInfo]");
    L.Add("VendorName=Tarnix");
    L.Add("VendorNumber=0x00");
    L.Add(QStringLiteral("ProductName=") + QLatin1String(Description_Text));
    L.Add(QStringLiteral("ProductNumber=0x") + IntToHex(EDS_Product_Number, 8));
    L.Add("RevisionNumber=0x0");
    L.Add(QStringLiteral("OrderCode=") + QLatin1String(EDS_Order_Code));
    for (const char* Line : {"BaudRate_10=1", "BaudRate_20=1", "BaudRate_50=1", "BaudRate_125=1", "BaudRate_250=1",
                             "BaudRate_500=1", "BaudRate_800=0", "BaudRate_1000=1", "DynamicChannelsSupported=0",
                             "GroupMessaging=0", "LSS_Supported=0", "Granularity=0", "SimpleBootUpSlave=1",
                             "SimpleBootUpMaster=0"})
        L.Add(Line);
    // These counts are the PDOs actually read, at most EDS_Max_PDO per direction and 0 when the
    // PDO file is missing.
    L.Add(QStringLiteral("NrOfRXPDO=") + QString::number(Data.PDO_Rx_List.size()));
    L.Add(QStringLiteral("NrOfTXPDO=") + QString::number(Data.PDO_Tx_List.size()));
    L.Add("");
}

void Add_Object_Lists(TEds_Lines& L, const TEds_Data& Data)
{
    L.Add("[Comments]");
    L.Add("Lines=0");
    L.Add("");
    L.Add("[DummyUsage]");
    // Writes Dummy0001 through Dummy0007, each set to 0.
    for (Integer I = 1; I <= 7; ++I)
        L.Add(QStringLiteral("Dummy000%1=0").arg(I));
    L.Add("");
    for (const char* Line : {"[MandatoryObjects]", "SupportedObjects=3", "1=0x1000", "2=0x1001", "3=0x1018", ""})
        L.Add(Line);

    const Integer Rx = Integer(Data.PDO_Rx_List.size());
    const Integer Tx = Integer(Data.PDO_Tx_List.size());
    L.Add("[OptionalObjects]");
    // Eight fixed optional objects, plus three per PDO (communication, mapping and variables) in
    // each direction: 2 Rx and 1 Tx PDOs give 3*2+3*1+8 = 17.
    L.Add(QStringLiteral("SupportedObjects=") + QString::number(3 * Rx + 3 * Tx + 8));
    for (const char* Line : {"1=0x1005", "2=0x1006", "3=0x1008", "4=0x1014", "5=0x1016", "6=0x1017", "7=0x1029",
                             "8=0x1280"})
        L.Add(Line);
    // Numbering continues after the eight fixed entries. With Rx = 2 the next lines are 9=0x1400,
    // 10=0x1401, 11=0x1600 and so on.
    Integer N = 9;
    // These bases must match the ones EDS_Lines passes to Add_Communication, Add_Mapping and
    // Add_Variables, or the list would name objects that are never written.
    const std::pair<Integer, Integer> Groups[] = {{0x1400, Rx}, {0x1600, Rx}, {0x1800, Tx},
                                                  {0x1A00, Tx}, {0x7000, Rx}, {0x7050, Tx}};
    for (const auto& [Base, Count] : Groups)
        for (Integer K = 0; K < Count; ++K)
            L.Add(QString::number(N++) + QStringLiteral("=0x") + Hex(Base + K, 4));
    L.Add("");

    L.Add("[ManufacturerObjects]");
    // One entry per SDO index, numbered from 1 in list order.
    L.Add(QStringLiteral("SupportedObjects=") + QString::number(Data.SDO_Index_List.size()));
    for (std::size_t I = 0; I < Data.SDO_Index_List.size(); ++I)
        L.Add(QString::number(I + 1) + QStringLiteral("=0x") + Hex(Data.SDO_Index_List[I].Index, 4));
    L.Add("");
}

void Add_Communication(TEds_Lines& L, const std::vector<PDO_Entry>& List, Integer Base, const char* Name)
{
    for (Integer K = 0; K < Integer(List.size()); ++K) {
        // PDO K (0-based) gets index Base+K and the name suffix K+1: the third receive PDO is
        // 0x1402, named with 3.
        const Integer X = Base + K;
        L.Object(X, 4, QLatin1String(Name) + QString::number(K + 1), "0x09");
        L.Var(Sub_Section(X, QStringLiteral("0")), QStringLiteral("Number of Entries"), "0x0005", "ro",
              QStringLiteral("0x03"));
        // The COB-ID read from the table is written as 8 hex digits.
        L.Var(Sub_Section(X, QStringLiteral("1")), QStringLiteral("COB-ID"), "0x0007", "rw",
              QStringLiteral("0x") + Hex(List[std::size_t(K)].COB_ID, 8));
        L.Var(Sub_Section(X, QStringLiteral("2")), QStringLiteral("Transmission Type"), "0x0005", "rw",
              QStringLiteral("0xFE"));
        L.Var(Sub_Section(X, QStringLiteral("3")), QStringLiteral("Inhibit Time"), "0x0006", "rw",
              QStringLiteral("0x0"));
    }
}

// Numbered: the object's name carries the PDO's number.
void Add_Mapping(TEds_Lines& L, const std::vector<PDO_Entry>& List, Integer Base, Integer Variables,
                 const char* Name, bool Numbered)
{
    for (Integer K = 0; K < Integer(List.size()); ++K) {
        const Integer X = Base + K;
        const Integer D = List[std::size_t(K)].Dimension;
        // With Numbered false every object of this direction gets the same name; EDS_Lines passes
        // false for the receive mapping and true for the transmit mapping.
        L.Object(X, D + 1, QLatin1String(Name) + (Numbered ? u' ' + QString::number(K + 1) : String()), "0x09");
        L.Var(Sub_Section(X, QStringLiteral("0")), QStringLiteral("Number of Entries"), "0x0005", "ro",
              QStringLiteral("0x") + Hex(D, 2));
        for (Integer J = 1; J <= D; ++J)
            L.Var(Sub_Section(X, QString::number(J)), QStringLiteral("Mapping Entry ") + QString::number(J),
                  "0x0007", "ro", QStringLiteral("0x") + Hex(Variables + K, 4) + Hex(J, 2) + QStringLiteral("08"));
    }
}

void Add_Variables(TEds_Lines& L, const std::vector<PDO_Entry>& List, Integer Base, const char* Name,
                   const char* const* Prefix, const char* Count_Access, const char* Byte_Access)
{
    for (Integer K = 0; K < Integer(List.size()); ++K) {
        const Integer X = Base + K;
        const Integer D = List[std::size_t(K)].Dimension;
        // These objects use ObjectType 0x08, while the communication and mapping objects use 0x09.
        L.Object(X, D + 1, QLatin1String(Name) + QString::number(K + 1), "0x08");
        L.Var(Sub_Section(X, QStringLiteral("0")), QStringLiteral("Number of Entries"), "0x0005", Count_Access,
              QStringLiteral("0x") + Hex(D, 2));
        for (Integer J = 1; J <= D; ++J)
            L.Var(Sub_Section(X, QString::number(J)), QLatin1String(Prefix[K]) + QString::number(J), "0x0005",
                  Byte_Access, QStringLiteral("0x00"), "1");
    }
}

// The lines of one application variable after its section line: its size
// gives the data type and limits, its page the access.
void Add_Application_Variable(TEds_Lines& L, const SDO_Sub_Type& Sub)
{
    L.Add("ParameterName=Application Variable");
    L.Add("ObjectType=0x7");
    // Quantity picks the type. 1 gives DataType 0x0005 with 8-bit limits, 2 gives 0x0006 with
    // 16-bit limits, and any other value, including 0 and 3, gives 0x0007 with 32-bit limits.
    if (Sub.Quantity == 1)
        for (const char* Line : {"DataType=0x0005", "LowLimit=0x00", "HighLimit=0xFF", "DefaultValue=0x00"})
            L.Add(Line);
    else if (Sub.Quantity == 2)
        for (const char* Line : {"DataType=0x0006", "LowLimit=0x0000", "HighLimit=0xFFFF", "DefaultValue=0x0000"})
            L.Add(Line);
    else
        for (const char* Line :
             {"DataType=0x0007", "LowLimit=0x00000000", "HighLimit=0xFFFFFFFF", "DefaultValue=0x00000000"})
            L.Add(Line);
    L.Add(Sub.Readonly ? "AccessType=ro" : "AccessType=rw");
    L.Add("PDOMapping=0");
    L.Add("");
}

// An index of SubIndex 0 alone is one variable (VAR); any other is a record
// whose sub-index 0 gives its largest sub-index (SubIndex 0 beside others is
// refused on reading).
void Add_Manufacturer(TEds_Lines& L, const SDO_Index& Entry)
{
    const Integer X = Entry.Index;
    L.Add(u'[' + Hex(X, 4) + u']');
    // Each index is created with one entry, so front() exists. After sorting, a SubIndex 0 in
    // front can only be the sole entry, because the reader refuses it beside others.
    if (Entry.Sub_Indexs.front().Sub == 0) {
        Add_Application_Variable(L, Entry.Sub_Indexs.front());
        return;
    }
    // SubNumber also counts sub 0: sub-indices 1, 2 and 5 give SubNumber=4, and back(), the
    // largest after sorting, gives 0x05.
    L.Add(QStringLiteral("SubNumber=") + QString::number(Entry.Sub_Indexs.size() + 1));
    L.Add("ParameterName=App Vars");
    L.Add("ObjectType=0x9");
    L.Add("");
    L.Add(Sub_Section(X, QStringLiteral("0")));
    L.Add("ParameterName=Largest Sub-Index supported");
    L.Add("ObjectType=0x7");
    L.Add("DataType=0x0005");
    L.Add("AccessType=ro");
    L.Add(QStringLiteral("DefaultValue=0x") + Hex(Entry.Sub_Indexs.back().Sub, 2));
    L.Add("PDOMapping=0");
    L.Add("");
    for (const SDO_Sub_Type& Sub : Entry.Sub_Indexs) {
        // Sub-section names use hex without padding: sub 10 of index 0x2000 gives "[2000subA]".
        L.Add(Sub_Section(X, Hex(Sub.Sub, 1)));
        Add_Application_Variable(L, Sub);
    }
}

} // namespace eds
} // namespace

TDateTime TEdsClock::Now()
{
    return ::Now();
}

TEdsClock& EdsClock()
{
    static TEdsClock Local;
    // A clock set through SetEdsClock takes precedence; otherwise the local instance, which reads
    // the system time, is used.
    return eds::Eds_Clock_In_Use ? *eds::Eds_Clock_In_Use : Local;
}

void SetEdsClock(TEdsClock* Clock)
{
    eds::Eds_Clock_In_Use = Clock;
}

void Read_PDO_Table(TEds_Data& Data)
{
    // Both lists are cleared first, so when the file is missing the PDO lists end empty and the
    // NrOf counts written are 0.
    Data.PDO_Rx_List.clear();
    Data.PDO_Tx_List.clear();
    if (!FileExists(File_PDO_CANopen))
        return;
    const TTable_File_Reader Reader(File_PDO_CANopen);
    Data.PDO_Rx_List = eds::Read_PDO_Section(Reader, File_PDO_CANopen, "Receive_PDO");
    Data.PDO_Tx_List = eds::Read_PDO_Section(Reader, File_PDO_CANopen, "Transmit_PDO");
}

void Read_SDO_Server_Table(TEds_Data& Data)
{
    // Unlike the PDO lists, the SDO list is not cleared; rows are merged into whatever Data
    // already holds.
    if (!FileExists(File_SDO_Server_CANopen))
        return;
    const TTable_File_Reader Reader(File_SDO_Server_CANopen);
    // Read rows are merged before written ones, so a sub-index present in both keeps the read
    // row's size and becomes rw. The sub-0 check runs last because it needs the merged list.
    eds::Read_SDO_Section(Data, Reader, File_SDO_Server_CANopen, "SDO_Read", true);
    eds::Read_SDO_Section(Data, Reader, File_SDO_Server_CANopen, "SDO_Write", false);
    eds::Refuse_Sub0_Beside_Others(Data, File_SDO_Server_CANopen);
}

Integer Find_SDO_Index(const TEds_Data& Data, Word Index)
{
    // Linear search that returns the first match.
    for (std::size_t I = 0; I < Data.SDO_Index_List.size(); ++I)
        if (Data.SDO_Index_List[I].Index == Index)
            return Integer(I);
    return -1;
}

void Sort_SDO_Sub_Indexs(TEds_Data& Data)
{
    for (SDO_Index& Entry : Data.SDO_Index_List)
        std::stable_sort(Entry.Sub_Indexs.begin(), Entry.Sub_Indexs.end(),
                         [](const SDO_Sub_Type& A, const SDO_Sub_Type& B) { return A.Sub < B.Sub; });
}

String EDS_Date(TDateTime At)
{
    Word Year, Month, Day;
    DecodeDate(At, Year, Month, Day);
    // Month, day, then year, with month and day padded to two digits: month 3 and day 5 give
    // "03-05-" followed by the year.
    return QStringLiteral("%1-%2-%3").arg(Month, 2, 10, QChar(u'0')).arg(Day, 2, 10, QChar(u'0')).arg(Year);
}

String EDS_Time(TDateTime At)
{
    Word Hour, Min, Sec, MSec;
    DecodeTime(At, Hour, Min, Sec, MSec);
    // Hours 0 and 12 both show as 12: 0:07 gives "12:07AM", 12:30 gives "12:30PM" and 13:45 gives
    // "01:45PM".
    const Integer Hour12 = Hour % 12 == 0 ? 12 : Hour % 12;
    return QStringLiteral("%1:%2").arg(Hour12, 2, 10, QChar(u'0')).arg(Min, 2, 10, QChar(u'0')) +
           QLatin1String(Hour < 12 ? "AM" : "PM");
}

QStringList EDS_Lines(const TEds_Data& Data, TDateTime At)
{
    eds::TEds_Lines L;
    // The sections are appended in file order, and each helper reads only Data, so the result
    // depends only on Data and At.
    eds::Add_File_Info(L, At);
    eds::Add_Device_Info(L, Data);
    eds::Add_Object_Lists(L, Data);
    for (const char* Line : eds::Fixed_Objects)
        L.Add(Line);
    eds::Add_Communication(L, Data.PDO_Rx_List, 0x1400, "Receive PDO Communication Parameter ");
    // Receive mapping objects stay unnumbered and transmit mapping objects are numbered; their
    // entries point at the variable objects at 0x7000 and 0x7050.
    eds::Add_Mapping(L, Data.PDO_Rx_List, 0x1600, 0x7000, "Receive PDO Mapping Parameter", false);
    eds::Add_Communication(L, Data.PDO_Tx_List, 0x1800, "Transmit PDO Communication Parameter ");
    eds::Add_Mapping(L, Data.PDO_Tx_List, 0x1A00, 0x7050, "Transmit PDO Mapping Parameter", true);
    // These bases must match the Variables arguments given to Add_Mapping just above, or the
    // mapping entries would point at the wrong objects.
    eds::Add_Variables(L, Data.PDO_Rx_List, 0x7000, "RPDO", eds::RPDO_Var_Prefix, "ro", "rww");
    eds::Add_Variables(L, Data.PDO_Tx_List, 0x7050, "TPDO", eds::TPDO_Var_Prefix, "rw", "rwr");
    for (const SDO_Index& Entry : Data.SDO_Index_List)
        eds::Add_Manufacturer(L, Entry);
    // A final empty line closes the last manufacturer section.
    L.Add("");
    return L.Lines;
}

void Write_EDS_File(const String& FileName)
{
    // Data is built fresh for each write, so the SDO merge starts from an empty list.
    TEds_Data Data;
    Read_PDO_Table(Data);
    Read_SDO_Server_Table(Data);
    // Sorting must come before EDS_Lines, because Add_Manufacturer takes front() as the lowest
    // sub-index and back() as the largest.
    Sort_SDO_Sub_Indexs(Data);
    // All lines are built before the write begins, so a fault found in the tables raises before
    // the file is touched; the clock is read once for every stamp.
    textcodec::WriteTextLines(FileName, EDS_Lines(Data, EdsClock().Now()), textcodec::TTextEncoding::teAnsi, false);
}

void Create_EDS_File(const String& FileName)
{
    Run_Description_Writer([&FileName] { Write_EDS_File(FileName); });
}
