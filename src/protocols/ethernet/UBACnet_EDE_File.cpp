#include "protocols/ethernet/UBACnet_EDE_File.h"

#include "platform/TextCodec.h"
#include "protocols/tables/UTable_Files.h"
#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// The device settings of "ParGen.xml".
struct TEDE_Device {
    String Instance;
    bool Long_Names = false;
};

// The texts the warning names; the others are left to "...".
constexpr qsizetype EDE_Named_Texts = 5;

// One run of the writer: the device, one instance counter per type, and the
// texts the code page could not hold.
struct TEDE_Run {
    TEDE_Device Device;
    std::map<int, int> Next_Instance;
    std::vector<std::unique_ptr<TBACnet_EDE_Obj>> Objects;
    QStringList Unfaithful;

    // Text as the file holds it: a ";" or a line break would shift or split
    // the columns and becomes a blank; a character outside Windows-1252
    // becomes "?", and the text is noted for the warning.
    String Field(const String& Text)
    {
        String Field = Text;
        for (QChar& C : Field)
            if (C == u';' || C == u'\r' || C == u'\n')
                C = u' ';
        if (textcodec::HoldsEveryCharacter(Field, textcodec::TTextEncoding::teAnsi))
            return Field;
        if (!Unfaithful.contains(Text))
            Unfaithful << Text;
        return textcodec::AnsiToString(textcodec::StringToAnsi(Field));
    }
};

int EDE_Object_Type(const String& Data_Type)
{
    static const std::map<String, int> Types = {
        {QStringLiteral("ANALOG INPUT"), 0},
        {QStringLiteral("ANALOG OUT"), 1},
        {QStringLiteral("ANALOG VALUE"), 2},
        {QStringLiteral("BINARY INPUT"), 3},
        {QStringLiteral("BINARY OUT"), 4},
        {QStringLiteral("BINARY VALUE"), 5},
        {QStringLiteral("MULTI STATE INPUT"), 13},
        {QStringLiteral("MULTI STATE OUTPUT"), 14},
        {QStringLiteral("MULTI STATE VALUE"), 19},
        {QStringLiteral("LIFE SAFETY POINT"), 21},
        {QStringLiteral("LIFE SAFETY ZONE"), 22},
        {QStringLiteral("ACCUMULATOR"), 23},
        {QStringLiteral("ACCESS DOOR"), 30},
        {QStringLiteral("CHARACTERSTRING VALUE"), 40},
        {QStringLiteral("DATETIME VALUE"), 44},
        {QStringLiteral("INTEGER VALUE"), 45},
        {QStringLiteral("LARGE ANALOG VALUE"), 46},
        {QStringLiteral("OCTET STRING"), 47},
        {QStringLiteral("POSITIVE INTEGER VALUE"), 48},
    };
    const auto Found = Types.find(UpperCase(Trim(Data_Type)));
    return Found == Types.end() ? 0 : Found->second;
}

// The text of a key under the root; nullopt when it is missing.
std::optional<String> EDE_Key(const xml::TXMLNode& Root, const char* Name)
{
    const xml::TXMLNode Node = Root.FindChild(Name);
    return Node ? std::optional<String>(Node.Text()) : std::nullopt;
}

int EDE_Name_Length(const TEDE_Device& Device) { return Device.Long_Names ? 32 : 16; }

TEDE_Device EDE_Read_Device()
{
    TEDE_Device Device;
    if (File_ParGen.isEmpty() || !FileExists(File_ParGen))
        return Device;
    try {
        const TTable_File_Reader Reader(File_ParGen);
        const xml::TXMLNode Root = Reader.Root();
        const int Type = StrToIntDef(EDE_Key(Root, "BACnet_Type").value_or(String()), 0);
        Device.Instance = EDE_Key(Root, Type == 1 ? "BACnet_Ser_DEV_IDE" : "BACnet_DEV_IDE").value_or(String());
        Device.Long_Names = EDE_Key(Root, "BACnet_Desc_Chars_Limit") == QStringLiteral("1");
    } catch (const Exception&) {
        // An unreadable file gives the defaults, as missing keys do.
    }
    return Device;
}

void EDE_Read_Section(TEDE_Run& Run, const TTable_File_Reader& Reader, const char* Section)
{
    int Row_Number = 0;
    for (const xml::TXMLNode& Row : Reader.Rows({Section})) {
        ++Row_Number;
        const int Type = EDE_Object_Type(Reader.Required(Row, Row_Number, "Data_Type"));
        const String Unit = Reader.Required(Row, Row_Number, "Eng_Unit");
        const String Mnemonic = Run.Field(Reader.Required(Row, Row_Number, "Mnemonic"));
        auto Obj = std::make_unique<TBACnet_EDE_Obj>();
        Obj->ObjectInstance = IntToStr(Run.Next_Instance[Type]++);
        Obj->ObjectType = IntToStr(Type);
        // BACnet wants a name; a row without one is named by its object.
        const String Object_Name = QStringLiteral("Object_") + Obj->ObjectType + u'_' + Obj->ObjectInstance;
        const String Name = Mnemonic.left(EDE_Name_Length(Run.Device));
        Obj->DevObjInstance = Run.Field(Run.Device.Instance);
        Obj->Keyname = Obj->DevObjInstance + u'_' + (Trim(Mnemonic).isEmpty() ? Object_Name : Mnemonic) + u'_' +
                       Obj->ObjectInstance;
        Obj->ObjectName = Trim(Name).isEmpty() ? Object_Name : Name;
        Obj->UnitCode = Run.Field(Unit);
        Run.Objects.push_back(std::move(Obj));
    }
}

// Names unique: each name met again is cut to leave room for "_" and the
// first number from 2 on that gives a name no other object has; the first
// of each name keeps it. Max_Length 0: no limit.
void EDE_Make_Unique(const std::vector<String*>& Names, int Max_Length)
{
    std::set<String> Taken, Met;
    for (const String* Name : Names)
        Taken.insert(*Name);
    for (String* Name : Names) {
        if (Met.insert(*Name).second)
            continue;
        for (int N = 2;; ++N) {
            const String Suffix = u'_' + IntToStr(N);
            const String Candidate = (Max_Length > 0 ? Name->left(Max_Length - Suffix.size()) : *Name) + Suffix;
            if (Taken.insert(Candidate).second) {
                *Name = Candidate;
                break;
            }
        }
    }
}

// Object names and keynames unique within the device, as BACnet requires;
// the description repeats the name.
void EDE_Unique_Names(TEDE_Run& Run)
{
    std::vector<String*> Names, Keynames;
    for (const auto& Obj : Run.Objects) {
        Names.push_back(&Obj->ObjectName);
        Keynames.push_back(&Obj->Keyname);
    }
    EDE_Make_Unique(Names, EDE_Name_Length(Run.Device));
    EDE_Make_Unique(Keynames, 0);
    for (const auto& Obj : Run.Objects)
        Obj->Description = Obj->ObjectName;
}

// A field as CSV readers take it back: one holding a double quote or a tab
// is enclosed in double quotes with each quote doubled; a quote at the
// start would otherwise open a quoted field and be lost, and a tab is a
// separator to readers that detect theirs.
String EDE_Csv_Field(const String& Text)
{
    if (!Text.contains(u'"') && !Text.contains(u'\t'))
        return Text;
    return u'"' + String(Text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

String EDE_Time(TDateTime Time)
{
    Word Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
    DecodeDate(Time, Year, Month, Day);
    DecodeTime(Time, Hour, Minute, Second, MSec);
    return Format("%.2d:%.2d:%.2d %.2d/%.2d/%.4d", {Hour, Minute, Second, Day, Month, Year});
}

// The file's lines and the texts it could not hold.
TEDE_Run EDE_Build(TDateTime Written_At, QStringList& Lines)
{
    TEDE_Run Run;
    const String Project = Run.Field(Name_Project);
    Run.Device = EDE_Read_Device();
    if (!File_BACnet_Slave_SetAccess.isEmpty() && FileExists(File_BACnet_Slave_SetAccess)) {
        const TTable_File_Reader Reader(File_BACnet_Slave_SetAccess);
        EDE_Read_Section(Run, Reader, "BACnet_in_Read");
        EDE_Read_Section(Run, Reader, "BACnet_in_Write");
    }
    EDE_Unique_Names(Run);
    Lines = QStringList{
        QStringLiteral("PROJECT_NAME;") + EDE_Csv_Field(QStringLiteral(" Tarnix--") + Project) +
            QStringLiteral(";;;;;;"),
        QStringLiteral("VERSION_OF_REFERENCEFILE;1.0;;;;;;"),
        QStringLiteral("TIMESTAMP_OF_LAST_CHANGE;") + EDE_Time(Written_At) + QStringLiteral(";;;;;;"),
        QStringLiteral("AUTHOR_OF_LAST_CHANGE;Tarnix;;;;;;"),
        QStringLiteral("VERSION_OF_LAYOUT;2;;;;;;"),
        QStringLiteral("# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;"),
        QStringLiteral("# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;"),
    };
    for (const auto& Obj : Run.Objects) {
        String Line;
        for (const String* Field : {&Obj->Keyname, &Obj->DevObjInstance, &Obj->ObjectName, &Obj->ObjectType,
                                    &Obj->ObjectInstance, &Obj->Description, &Obj->UnitCode})
            Line += EDE_Csv_Field(*Field) + u';';
        Lines << Line;
    }
    return Run;
}

} // namespace

QStringList EDE_Lines(TDateTime Written_At)
{
    QStringList Lines;
    EDE_Build(Written_At, Lines);
    return Lines;
}

String Write_EDE_File(const String& FileName)
{
    QStringList Lines;
    const TEDE_Run Run = EDE_Build(Now(), Lines);
    textcodec::WriteTextLines(FileName, Lines, textcodec::TTextEncoding::teAnsi, false);
    if (Run.Unfaithful.isEmpty())
        return String();
    QStringList Named;
    for (const String& Text : Run.Unfaithful.mid(0, EDE_Named_Texts))
        Named << u'"' + Text + u'"';
    if (Run.Unfaithful.size() > EDE_Named_Texts)
        Named << QStringLiteral("...");
    return LangFormat(2161, {Named.join(QStringLiteral(", "))});
}

void Create_EDE_File(const String& FileName)
{
    Run_Description_Writer([&FileName] {
        const String Warning = Write_EDE_File(FileName);
        if (!Warning.isEmpty())
            MessageDlg(Warning, mtWarning, TMsgDlgButtons{mbOK}, 0);
    });
}
