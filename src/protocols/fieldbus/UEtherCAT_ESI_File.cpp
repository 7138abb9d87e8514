/*
 * Reads the gateway identity from File_ParGen and the enabled rows of both EtherCAT variable
 * tables from File_EtherCAT_Slave, then writes them out as an ESI XML file. Read_ESI_Sources fills
 * one TESI_Sources: the identity first, then the Slave To Master and Master To Slave entries, with
 * TESI_Byte_Count sizing the input area as the rows are read. TESI_Lines turns those sources into
 * text lines in a fixed order: header and sync managers, RxPdo blocks for the master's outputs,
 * TxPdo blocks for the inputs, then mailbox, clock modes and EEPROM data. Build_ESI_File joins
 * reading and writing and hands back the node-address warning, which Create_ESI_File shows after
 * the file is written.
 */
#include "protocols/fieldbus/UEtherCAT_ESI_File.h"

#include "platform/TextCodec.h"
#include "protocols/tables/UTable_Files.h"
#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/UShell_Services.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// The bytes a direction's PDO maps: a run of bit entries shares bytes (the
// gap entries fill the last one), every other entry takes its bit length.
// The sync managers are sized from this, not from the rows' Length, so
// that a row whose Length disagrees with its type cannot make the Outputs
// area start inside the Inputs' buffers.
class TESI_Byte_Count {
public:
    // Rule.Length is already in bits here, as Get_ESI_Data_Type left it, so dividing by 8 gives
    // bytes: an INT16 adds 2 and an Array of 4 bytes (32 bits) adds 4.
    void Add(const TEtherCAT_Rule& Rule)
    {
        if (Rule.DataType != u"BIT") {
            FBits = 0;
            FBytes += Rule.Length / 8;
        } else if (FBits == 0 || FBits == 8) {
            FBits = 1;
            ++FBytes;
        } else
            ++FBits;
    }
    Int64 Bytes() const { return FBytes; }

private:
    int FBits = 0;   // bits of the group's last byte; 0 outside a group
    Int64 FBytes = 0;
};

// The text of a key under the root of "ParGen.xml"; Default when missing.
String ESI_Key(const xml::TXMLNode& Root, const char* Name, const String& Default)
{
    // A missing key gives Default; a key that is present but empty gives its empty text.
    const xml::TXMLNode Node = Root.FindChild(Name);
    return Node ? Node.Text() : Default;
}

// Whether Text is written as a whole number (as StrToInt reads one: blanks
// before, a sign, decimal or hexadecimal), whatever its size.
bool ESI_Number_Text(const String& Text)
{
    // Used only to tell a number too large for TryStrToInt64 apart from a text that is no number
    // at all; blanks are allowed only before it.
    static const QRegularExpression Number(QStringLiteral("^\\s*[+-]?([0-9]+|(\\$|0[xX]|[xX])[0-9A-Fa-f]+)$"));
    return Number.match(Text).hasMatch();
}

// The revision, an unsigned 32-bit number written as given; a text that is
// no number gives 0, a number outside that range stops the generation.
Cardinal ESI_Revision(const String& Text)
{
    Int64 Value = 0;
    // Examples: "-1" reads but is below 0 and raises; a 25-digit number fails to read but matches
    // ESI_Number_Text and raises; "abc" gives 0.
    const bool Read = TryStrToInt64(Text, Value);
    if (Read && Value >= 0 && Value <= Int64(0xFFFFFFFFu))
        return Cardinal(Value);
    if (Read || ESI_Number_Text(Text))
        throw ETableFileError(Format("Error in the file \"%s\": the revision number \"%s\" is not a number from 0 "
                                     "to 4294967295",
                                     {File_ParGen, Text}));
    return 0;
}

void Read_ESI_Identity(TESI_Sources& Sources)
{
    // Without the file, every identity field keeps its TESI_Sources default.
    if (File_ParGen.isEmpty() || !FileExists(File_ParGen))
        return;
    const TTable_File_Reader Reader(File_ParGen);
    const xml::TXMLNode Root = Reader.Root();
    Sources.Revision = ESI_Revision(ESI_Key(Root, "EtherCAT_Slave_Revision_Number", QStringLiteral("0")));
    Sources.Device_Name = ESI_Key(Root, "EtherCAT_Slave_Name", Sources.Device_Name);
    // A missing key and an unreadable text both give address 1.
    const Int64 Address = StrToInt64Def(ESI_Key(Root, "EtherCAT_Slave_Node_Address", QStringLiteral("1")), 1);
    // Only the low 16 bits are kept, so 70000 becomes 4464 and -1 becomes 65535; either mismatch
    // with the read value sets the warning that Build_ESI_File returns.
    Sources.Node_Address = Word(Address & 0xFFFF);
    if (Address != Sources.Node_Address)
        Sources.Warning = Format("The node address %d in \"%s\" does not fit in 16 bits; the file holds %d",
                                 {Address, File_ParGen, Integer(Sources.Node_Address)});
}

// The entries of the enabled rows of one section; Bytes counts their size.
std::vector<TEtherCAT_Rule> Read_ESI_Section(const TTable_File_Reader& Reader, const char* Name,
                                             TESI_Byte_Count& Bytes)
{
    std::vector<TEtherCAT_Rule> Rules;
    // Counts every row, enabled or not, so an error names the row as it stands in the table.
    int Row_Number = 0;
    for (const xml::TXMLNode& Row : Reader.Rows({"EtherCAT_Slave_Variables", Name})) {
        ++Row_Number;
        // Only an exact "Y" enables a row; a missing attribute or any other text skips it.
        if (Row.Attribute("Enable") != QStringLiteral("Y"))
            continue;
        // Length is read in bytes; a missing or unreadable value becomes 0, which an Array rejects
        // below and which every other type replaces from its type.
        const Integer Length_Read = StrToIntDef(Row.Attribute("Length").value_or(String()), 0);
        const String Type = Row.Attribute("Type").value_or(String());
        if (ESI_Array_Type(Type) && Length_Read < 1)
            throw ETableFileError(Format("Error in the file \"%s\": row %d of \"%s\" is an Array with a Length below 1",
                                         {File_EtherCAT_Slave, Row_Number, Name}));
        if (ESI_Array_Type(Type) && Length_Read > ESI_Max_Array_Bytes)
            throw ETableFileError(Format("Error in the file \"%s\": row %d of \"%s\" is an Array of more than %d "
                                         "bytes (a process data entry holds at most 255 bits)",
                                         {File_EtherCAT_Slave, Row_Number, Name, ESI_Max_Array_Bytes}));
        TEtherCAT_Rule Rule;
        Rule.Length = Length_Read;
        // Turns the byte Length into bits: an Array gives its bytes times 8, a fixed type its own
        // width, anything else one BIT.
        Rule.DataType = Get_ESI_Data_Type(Type, Rule.Length);
        Rule.Name = Row.Attribute("Name").value_or(String());
        // Counted before the move below empties Rule.
        Bytes.Add(Rule);
        Rules.push_back(std::move(Rule));
    }
    return Rules;
}

void Read_ESI_Variables(TESI_Sources& Sources)
{
    if (File_EtherCAT_Slave.isEmpty() || !FileExists(File_EtherCAT_Slave))
        return;
    const TTable_File_Reader Reader(File_EtherCAT_Slave);
    TESI_Byte_Count Input;
    // Only the input count is kept, because the Inputs sync manager comes first and the Outputs
    // address is laid out after it.
    Sources.Slave_To_Master = Read_ESI_Section(Reader, "EtherCAT_Slave_To_Master", Input);
    Sources.Input_Bytes = Input.Bytes();
    TESI_Byte_Count Output;
    Sources.Master_To_Slave = Read_ESI_Section(Reader, "EtherCAT_Master_To_Slave", Output);
}

// One process-data direction of the file.
struct TPdo_Kind {
    // Tag is the element name; Sm is the position of the sync manager among the four Sm lines
    // Add_Head writes (MBoxOut 0, MBoxIn 1, Outputs 2, Inputs 3); the bases are the first PDO and
    // entry indexes.
    const char* Tag;
    const char* Sm;
    Integer Block_Base;
    const char* Block_Prefix;
    Integer Entry_Base;
};

// Master To Slave data are the slave's outputs (RxPdo on sync manager 2); Slave To Master data are
// its inputs (TxPdo on 3).
const TPdo_Kind Rx_Pdo{"RxPdo", "2", 0x1600, "Outputs_", 0x7000};
const TPdo_Kind Tx_Pdo{"TxPdo", "3", 0x1A00, "Inputs_", 0x6000};

// Builds the file's lines.
class TESI_Lines {
public:
    explicit TESI_Lines(const TESI_Sources& Sources) : FSources(Sources) {}

    // FLines is never cleared, so each call appends a whole file again; one call per object gives
    // one file.
    QStringList Build()
    {
        Add_Head();
        Add_Pdo_Blocks(FSources.Master_To_Slave, Rx_Pdo);
        Add_Pdo_Blocks(FSources.Slave_To_Master, Tx_Pdo);
        Add_Tail();
        return FLines;
    }

private:
    // Indents with spaces; Add_Tabbed, used only by gap entries, indents with tabs.
    void Add(int Indent, const String& Text) { FLines << String(Indent, u' ') + Text; }
    void Add(int Indent, const char* Text) { Add(Indent, QString::fromLatin1(Text)); }
    void Add_Tabbed(int Tabs, const String& Text) { FLines << String(Tabs, u'\t') + Text; }

    // A character XML cannot hold is dropped, as the EDE file drops what
    // would break its fields.
    static String Escaped(const String& Text) { return xml::XmlTextOnly(Text).toHtmlEscaped(); }
    // The same icon element is written for the vendor, the group and the device.
    static String Icon() { return QStringLiteral("<ImageData16x14>%1</ImageData16x14>").arg(QLatin1String(C_ESI_Vendor_Icon)); }
    // The Outputs sync manager follows three buffers of the input data,
    // rounded up to whole words of four bytes.
    String Outputs_Address() const
    {
        // Example: 5 input bytes give 3 × 5 = 15, rounded up to 16, so the address is 4096 + 16 =
        // 4112, written as 1010.
        const Int64 Address = 4096 + 4 * ((3 * FSources.Input_Bytes + 3) / 4);
        return IntToHex(Address, 4);
    }

    void Add_Head()
    {
        // Escaped once, then used in the Type line and both Name lines.
        const String Name = Escaped(FSources.Device_Name);
        Add(0, "<?xml version=\"1.0\"?>");
        Add(0, "<EtherCATInfo xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xsi:noNamespaceSchemaLocation=\"EtherCATInfo.xsd\" Version=\"1.6\">");
        Add(2, "<Vendor>");
        Add(4, QStringLiteral("<Id>#x%1</Id>").arg(QLatin1String(C_ESI_Vendor_Id)));
        Add(4, "<Name>Tarnix</Name>");
        Add(4, Icon());
        Add(2, "</Vendor>");
        Add(2, "<Descriptions>");
        Add(4, "<Groups>");
        Add(6, "<Group SortOrder=\"0\">");
        Add(8, "<Type>Tarnix Slaves</Type>");
        Add(8, "<Name LcId=\"1031\">Tarnix Slaves</Name>");
        Add(8, "<Name LcId=\"1033\">Tarnix Slaves</Name>");
        Add(8, Icon());
        Add(6, "</Group>");
        Add(4, "</Groups>");
        Add(4, "<Devices>");
        Add(6, "<Device Physics=\"YY\">");
        // The product code is written as given; the revision goes out as hexadecimal of at least
        // two digits, so 26 gives #x1A.
        Add(8, QStringLiteral("<Type ProductCode=\"#x%1\" RevisionNo=\"#x%2\">%3</Type>")
                   .arg(FSources.Product_Code, IntToHex(FSources.Revision, 2), Name));
        Add(8, QStringLiteral("<Name LcId=\"1033\">%1</Name>").arg(Name));
        Add(8, QStringLiteral("<Name LcId=\"1031\">%1</Name>").arg(Name));
        Add(8, "<Info>");
        Add(10, "<StateMachine>");
        Add(12, "<Timeout>");
        Add(14, "<PreopTimeout>2000</PreopTimeout>");
        Add(14, "<SafeopOpTimeout>9000</SafeopOpTimeout>");
        Add(14, "<BackToInitTimeout>5000</BackToInitTimeout>");
        Add(14, "<BackToSafeopTimeout>200</BackToSafeopTimeout>");
        Add(12, "</Timeout>");
        Add(10, "</StateMachine>");
        Add(10, "<Mailbox>");
        Add(12, "<Timeout>");
        Add(14, "<RequestTimeout>100</RequestTimeout>");
        Add(14, "<ResponseTimeout>2000</ResponseTimeout>");
        Add(12, "</Timeout>");
        Add(10, "</Mailbox>");
        Add(10, "<IdentificationReg134>true</IdentificationReg134>");
        Add(8, "</Info>");
        Add(8, "<GroupType>Tarnix Slaves</GroupType>");
        Add(8, "<Fmmu>Outputs</Fmmu>");
        Add(8, "<Fmmu>Inputs</Fmmu>");
        // Both mailbox sync managers are written but disabled with size 0; they hold positions 0
        // and 1, which keeps Outputs at 2 and Inputs at 3 for the Sm attribute of the PDOs.
        Add(8, "<Sm MinSize=\"0\" MaxSize=\"0\" DefaultSize=\"0\" StartAddress=\"#x1FFF\" ControlByte=\"#x26\" "
               "Enable=\"0\">MBoxOut</Sm>");
        Add(8, "<Sm MinSize=\"0\" MaxSize=\"0\" DefaultSize=\"0\" StartAddress=\"#x1FFF\" ControlByte=\"#x22\" "
               "Enable=\"0\">MBoxIn</Sm>");
        Add(8, QStringLiteral("<Sm StartAddress=\"#x%1\" ControlByte=\"#x64\" DefaultSize=\"1\" "
                              "Enable=\"1\">Outputs</Sm>")
                   .arg(Outputs_Address()));
        // Inputs start at 0x1000, which is 4096, the base that Outputs_Address counts from.
        Add(8, "<Sm StartAddress=\"#x1000\" ControlByte=\"#x20\" DefaultSize=\"1\" Enable=\"1\">Inputs</Sm>");
    }

    void Add_Block_Start(const TPdo_Kind& Kind, Integer Block)
    {
        Add(8, QStringLiteral("<%1 Mandatory=\"true\" Fixed=\"true\" Sm=\"%2\">")
                   .arg(QLatin1String(Kind.Tag), QLatin1String(Kind.Sm)));
        // Example: the third RxPdo block gets index 0x1602 and the name Outputs_002.
        Add(10, QStringLiteral("<Index>#x%1</Index>").arg(IntToHex(Kind.Block_Base + Block, 4)));
        Add(10, QStringLiteral("<Name>%1%2</Name>").arg(QLatin1String(Kind.Block_Prefix), Pad_PDO_Number(Block)));
        Add(0, String());
    }

    void Add_Entry(const TPdo_Kind& Kind, Integer Entry, const TEtherCAT_Rule& Rule)
    {
        Add(10, "<Entry>");
        // The entry index runs on across blocks, so the seventeenth TxPdo entry is 0x6010, not
        // 0x6000.
        Add(12, QStringLiteral("<Index>#x%1</Index>").arg(IntToHex(Kind.Entry_Base + Entry, 4)));
        Add(12, "<SubIndex>0</SubIndex>");
        Add(12, QStringLiteral("<BitLen>%1</BitLen>").arg(Rule.Length));
        Add(12, QStringLiteral("<Name>%1</Name>").arg(Escaped(Rule.Name)));
        Add(12, QStringLiteral("<DataType>%1</DataType>").arg(Rule.DataType));
        Add(10, "</Entry>");
        Add(0, String());
    }

    // The entry that fills the rest of a byte after a run of bits.
    void Add_Gap(int Bits)
    {
        // A padding entry has index 0 and no name or type, only the bit length that fills the
        // byte.
        Add_Tabbed(5, QStringLiteral("<Entry>"));
        Add_Tabbed(6, QStringLiteral("<Index>#x0</Index>"));
        Add_Tabbed(6, QStringLiteral("<SubIndex>0</SubIndex>"));
        Add_Tabbed(6, QStringLiteral("<BitLen>%1</BitLen>").arg(Bits));
        Add_Tabbed(5, QStringLiteral("</Entry>"));
        Add(0, String());
    }

    void Add_Block_End(const TPdo_Kind& Kind) { Add(8, QStringLiteral("</%1>").arg(QLatin1String(Kind.Tag))); }

    // Blocks of sixteen entries; gap entries are not counted.
    void Add_Pdo_Blocks(const std::vector<TEtherCAT_Rule>& Rules, const TPdo_Kind& Kind)
    {
        Integer Block = 0;
        // Bits still free in the current byte of a bit run; 8 means no byte is open.
        int Free_Bits = 8;
        const Integer Count = Integer(Rules.size());
        // A new block opens at entries 0, 16, 32 and so on; gap entries do not advance Entry.
        for (Integer Entry = 0; Entry < Count; ++Entry) {
            if (Entry % 16 == 0)
                Add_Block_Start(Kind, Block++);
            const TEtherCAT_Rule& Rule = Rules[size_t(Entry)];
            Add_Entry(Kind, Entry, Rule);
            // Trace: BOOL, BOOL, BOOL, INT16 leaves Free_Bits at 5 after the third BOOL, and
            // because the next entry is no BIT a gap of 5 bits follows it; eight BOOLs in a row
            // bring Free_Bits to 0, so no gap is written.
            if (Rule.DataType != u"BIT")
                Free_Bits = 8;
            else if (--Free_Bits == 0)
                Free_Bits = 8;
            else if (Entry + 1 == Count || Rules[size_t(Entry) + 1].DataType != u"BIT") {
                Add_Gap(Free_Bits);
                Free_Bits = 8;
            }
            if (Entry % 16 == 15)
                Add_Block_End(Kind);
        }
        // A full last block was already closed inside the loop; an empty list writes no block at
        // all.
        if (Count % 16 != 0)
            Add_Block_End(Kind);
    }

    void Add_Tail()
    {
        const Word Address = FSources.Node_Address;
        Add(8, "<Mailbox DataLinkLayer=\"true\">");
        Add(10, "<EoE />");
        Add(10, "<CoE SdoInfo=\"true\" SegmentedSdo=\"true\" CompleteAccess=\"true\" />");
        Add(10, "<FoE />");
        Add(8, "</Mailbox>");
        Add(8, "<Dc>");
        Add_Op_Mode("Synchron", "SM-Synchron", "#x0");
        Add_Op_Mode("DC", "DC-Synchron", "#x300");
        Add(8, "</Dc>");
        Add(8, "<Eeprom>");
        Add(10, "<ByteSize>2048</ByteSize>");
        // The node address goes in low byte first: 0x1234 is written as 3412.
        Add(10, QStringLiteral("<ConfigData>800F00CC8813ff00") + IntToHex(Integer(Address & 0xFF), 2) +
                    IntToHex(Integer(Address >> 8), 2) + QStringLiteral("00800000</ConfigData>"));
        Add(8, "</Eeprom>");
        Add(8, Icon());
        Add(6, "</Device>");
        Add(4, "</Devices>");
        Add(2, "</Descriptions>");
        Add(0, "</EtherCATInfo>");
    }

    void Add_Op_Mode(const char* Name, const char* Desc, const char* Assign_Activate)
    {
        Add(10, "<OpMode>");
        Add(12, QStringLiteral("<Name>%1</Name>").arg(QLatin1String(Name)));
        Add(12, QStringLiteral("<Desc>%1</Desc>").arg(QLatin1String(Desc)));
        Add(12, QStringLiteral("<AssignActivate>%1</AssignActivate>").arg(QLatin1String(Assign_Activate)));
        Add(12, "<CycleTimeSync0 Factor=\"1\">0</CycleTimeSync0>");
        Add(12, "<ShiftTimeSync0>0</ShiftTimeSync0>");
        Add(12, "<CycleTimeSync1 Factor=\"1\">0</CycleTimeSync1>");
        Add(10, "</OpMode>");
    }

    const TESI_Sources& FSources;
    QStringList FLines;
};

} // namespace

bool ESI_Array_Type(const String& Type_Text)
{
    // Blanks and letter case are ignored, so " array " counts.
    return UpperCase(Trim(Type_Text)) == u"ARRAY";
}

String Get_ESI_Data_Type(const String& Type_Text, Int64& Length)
{
    struct TFixed_Type {
        const char* Text;
        const char* DataType;
        Int64 Bits;
    };
    static const TFixed_Type Fixed_Types[] = {
        {"BOOL", "BIT", 1},      {"INT8", "SINT", 8},    {"INT16", "INT", 16},    {"INT32", "DINT", 32},
        {"UINT8", "USINT", 8},   {"UINT16", "UINT", 16}, {"UINT32", "UDINT", 32}, {"FLOAT32", "REAL", 32},
    };
    if (ESI_Array_Type(Type_Text)) {
        // Example: Length 4 gives "ARRAY [0..3] OF BYTE" and leaves Length at 32 bits.
        const String DataType = QStringLiteral("ARRAY [0..%1] OF BYTE").arg(Length - 1);
        Length *= 8;
        return DataType;
    }
    const String Type = UpperCase(Trim(Type_Text));
    for (const TFixed_Type& Fixed : Fixed_Types)
        if (Type == QLatin1String(Fixed.Text)) {
            Length = Fixed.Bits;
            return QLatin1String(Fixed.DataType);
        }
    // Any other text, the empty one included, is a single BIT whatever Length held.
    Length = 1;
    return QStringLiteral("BIT");
}

String Pad_PDO_Number(Integer Number)
{
    // 5 gives "005", 42 gives "042", and 123 or a negative number is written as it is.
    if (Number >= 0 && Number <= 9)
        return QStringLiteral("00") + IntToStr(Number);
    if (Number >= 10 && Number <= 99)
        return u'0' + IntToStr(Number);
    return IntToStr(Number);
}

TESI_Sources Read_ESI_Sources()
{
    TESI_Sources Sources;
    Read_ESI_Identity(Sources);
    // Always the fixed product code, whatever File_ParGen holds.
    Sources.Product_Code = QLatin1String(C_ESI_Product_Code);
    Read_ESI_Variables(Sources);
    return Sources;
}

void Write_ESI_File(const String& FileName, const TESI_Sources& Sources)
{
    // All lines are built in memory first and then handed to WriteTextLines in one call.
    textcodec::WriteTextLines(FileName, TESI_Lines(Sources).Build(), textcodec::TTextEncoding::teUtf8, false);
}

String Build_ESI_File(const String& FileName)
{
    const TESI_Sources Sources = Read_ESI_Sources();
    Write_ESI_File(FileName, Sources);
    return Sources.Warning;
}

void Create_ESI_File()
{
    const std::optional<String> FileName =
        Ask_Description_File(Main_Window_Dialogs.SaveESI);
    // When no file name comes back, nothing is read or written.
    if (FileName)
        Run_Description_Writer([&FileName] {
            const String Warning = Build_ESI_File(*FileName);
            // The warning box appears only when the node address had to be cut.
            if (!Warning.isEmpty())
                MessageDlg(Warning, mtWarning, TMsgDlgButtons{mbOK}, 0);
        });
}
