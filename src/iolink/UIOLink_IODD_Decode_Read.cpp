// Reading a device description and the standard definitions into TIODD.
#include "iolink/UIOLink_IODD_Decode.h"
#include "iolink/UIOLink_IODD_Decode_Read.h"
#include "rtl/FileStamp.h"

#include <map>
#include <mutex>

#include <QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace iodd_read;

// ---------------------------------------------------------------- failures

void TIODD::Fail(const String& What) const
{
    // Fail never returns: it throws an EIODDError that names FReadingFile. While the standard
    // definitions are read, that field holds their path, so a fault there names that file and not
    // the device description.
    throw EIODDError(u"Cannot decode \"%1\": %2"_s.arg(FReadingFile, What));
}

String TIODD::Required_Text(const xml::TXMLNode& Node, const char* Name) const
{
    // Fetches the raw attribute and hands it to the three-argument overload, which turns an absent
    // attribute into a failure.
    return Required_Text(Node, Name, Node.AttributeUtf8(Name));
}

String TIODD::Required_Text(const xml::TXMLNode& Node, const char* Name, const char* Value, Boolean Pooled) const
{
    // Only a null pointer counts as absent. An attribute that is present but empty passes and
    // yields an empty string.
    if (!Value)
        Fail(u"element \"%1\" lacks the attribute \"%2\""_s.arg(Node.NodeName(), QLatin1StringView(Name)));
    // Pooled texts come from TValuePool::Text. Decode_IODD and Check_StandardDef each hold a
    // TValuePool for their whole read. Unpooled texts are fresh UTF-8 conversions.
    return Pooled ? TValuePool::Text(Value) : String::fromUtf8(Value);
}

Integer TIODD::Optional_Integer(const xml::TXMLNode& Node, const char* Name, Integer Current) const
{
    const char* Value = Node.AttributeUtf8(Name);
    // An absent attribute returns Current unchanged, so callers pass the field's present value as
    // the default. Read_ProcessDataInOut, for example, passes InOut.BitLength so that it keeps its
    // value.
    if (!Value)
        return Current;
    Integer Result = 0;
    // A present value that does not parse fails the decode instead of falling back to Current.
    if (!ToInteger(TValueView(Value).View(), Result))
        Fail(u"attribute \"%1\" of element \"%2\" is not an integer: \"%3\""_s.arg(
            QLatin1StringView(Name), Node.NodeName(), String::fromUtf8(Value)));
    return Result;
}

Integer TIODD::Limited_Integer(const xml::TXMLNode& Node, const char* Name, Integer Low, Integer High) const
{
    // An absent attribute gives 0, whatever Low and High are, so 0 need not lie inside the range.
    const char* Text = Node.AttributeUtf8(Name);
    if (!Text)
        return 0;
    Integer Plain = 0;
    bool Ok = PlainDecimal(Text, Plain);
    // PlainDecimal is tried first. Only if it fails is the text parsed in base 10 into Int64, so a
    // value too wide for Integer is still compared against the bounds.
    const Int64 Value = Ok ? Int64(Plain) : TValueView(Text).View().toLongLong(&Ok, 10);
    // Unlike Optional_Integer, text that does not parse at all silently gives 0 here rather than
    // failing.
    if (!Ok)
        return 0;
    // The bounds are compared in Int64 before the narrowing below, so an out-of-range value cannot
    // wrap into range. With Low 0 and High 255, "300" fails and "200" returns 200.
    if (Value < Low || Value > High)
        Fail(u"attribute \"%1\" of element \"%2\" is %3, outside %4 to %5"_s
                 .arg(QLatin1StringView(Name), Node.NodeName(), String::fromUtf8(Text))
                 .arg(Low)
                 .arg(High));
    return Integer(Value);
}

// ------------------------------------------------------------------ decode

namespace {

// FileExists in one stat, not two: catalogs decode thousands of files.
bool IoddIsFile(const String& FileName)
{
    struct stat Info {};
    // An empty name is rejected before any system call. The name goes through QFile::encodeName,
    // and stat follows symbolic links. Only directories are refused; any other kind of entry
    // counts as a file.
    return !FileName.isEmpty() && ::stat(QFile::encodeName(FileName).constData(), &Info) == 0
           && !S_ISDIR(Info.st_mode);
}

void IoddLoad(xml::TXMLDocument& Doc, const String& FileName)
{
    // Callers catch one exception type, because the XML error is rethrown as EIODDError carrying
    // the same message.
    try {
        Doc.LoadFromFile(FileName);
    } catch (const EXMLError& E) {
        // The message names the file and the place of the fault.
        throw EIODDError(E.Message());
    }
}

// The standard definitions of one file and the arena of their objects, in
// one block that lives while any decode holds one of them.
struct TIoddStandardStore {
    TIODDArena Arena;   // first, so it goes after the collections
    TExtTextCol Texts;
    TDataTypeCollection Types;
    TVariableCollection Variables;
    TEventCollection Events;
};

// The standard definitions of one file as decoded, shared by the decodes.
struct TIoddStandardDefs {
    // These four pointers alias one TIoddStandardStore. Holding any one of them, or any copy,
    // keeps the whole store alive, arena included.
    std::shared_ptr<TExtTextCol> Texts;
    std::shared_ptr<TDataTypeCollection> Types;
    std::shared_ptr<TVariableCollection> Variables;
    std::shared_ptr<TEventCollection> Events;
    // Arena does not own the arena. It stays valid only while at least one of the four pointers
    // above is held.
    TIODDArena* Arena = nullptr;   // for reading them

    static TIoddStandardDefs Empty()
    {
        const auto Store = std::make_shared<TIoddStandardStore>();
        // The aliasing constructor gives each pointer ownership of all of Store while it points at
        // a single member. The store is freed when the last of them goes.
        return {std::shared_ptr<TExtTextCol>(Store, &Store->Texts),
                std::shared_ptr<TDataTypeCollection>(Store, &Store->Types),
                std::shared_ptr<TVariableCollection>(Store, &Store->Variables),
                std::shared_ptr<TEventCollection>(Store, &Store->Events), &Store->Arena};
    }

    // Overwrites the IODD's four SD_ pointers. Whatever it held before is released by it, while
    // other holders keep theirs. The arena pointer is not handed over.
    void ShareWith(TIODD& IODD) const
    {
        IODD.SD_ExtTextCol = Texts;
        IODD.SD_DataTypeCollection = Types;
        IODD.SD_VariableCollection = Variables;
        IODD.SD_EventCollection = Events;
    }
};

// The standard definitions files decoded in this process, by path, with the
// stamp of the file they were read from. The files are read-only data, and
// every description decoded in full reads one of them.
class TIoddStandardCache {
public:
    // What was read from Path when its stamp is still Stamp. A file that
    // changed is forgotten, so a failing read leaves nothing to hide it.
    std::optional<TIoddStandardDefs> Find(const String& Path, const TFileStamp& Stamp)
    {
        // Decodes on several threads may look up and store at once, so each access to FEntries
        // takes the mutex.
        const std::lock_guard<std::mutex> Lock(FMutex);
        const auto Found = FEntries.find(Path);
        if (Found == FEntries.end())
            return std::nullopt;
        // On a hit the caller gets copies of the shared pointers, so every decode sees the same
        // objects.
        if (Found->second.Stamp == Stamp)
            return Found->second.Defs;
        // A stale entry is dropped here. Decodes that already hold its pointers keep its objects
        // alive until they finish.
        FEntries.erase(Found);
        return std::nullopt;
    }

    void Store(const String& Path, const TFileStamp& Stamp, const TIoddStandardDefs& Defs)
    {
        const std::lock_guard<std::mutex> Lock(FMutex);
        // insert_or_assign replaces an entry stored for the same path in the meantime. Both sets
        // of objects stay valid for the decodes that hold them.
        FEntries.insert_or_assign(Path, TEntry{Stamp, Defs});
    }

private:
    struct TEntry {
        TFileStamp Stamp;
        TIoddStandardDefs Defs;
    };
    std::mutex FMutex;
    std::map<String, TEntry> FEntries;
};

TIoddStandardCache& IoddStandardCache()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static TIoddStandardCache Cache;
    return Cache;
}

} // namespace

void TIODD::Decode_IODD(const String& IODD_FileName, Boolean Simple_Decode)
{
    // The pool must outlive every pooled text read in this decode, including those of the standard
    // definitions.
    const TValuePool Pool;
    // While this scope lives, objects created by the decode go to FArena. Read_StandardDef opens a
    // scope of its own for the standard objects.
    const TIODDArena::TScope Arena(FArena);
    // FReadingFile is set before the existence check so that even this first failure names the
    // file.
    FReadingFile = IODD_FileName;
    if (!IoddIsFile(IODD_FileName))
        Fail(u"the file does not exist"_s);
    // FIODD_FileName is recorded only once the path is known to be a file.
    FIODD_FileName = IODD_FileName;
    IoddLoad(Xml1, IODD_FileName);
    const xml::TXMLNode Root = Xml1.DocumentElement();
    if (!Root)
        Fail(u"the document has no root element"_s);
    if (Root.NodeName() != u"IODevice")
        Fail(u"not an IO-Link device description (the root element is \"%1\", not \"IODevice\")"_s
                 .arg(Root.NodeName()));

    // Read_ProfileHeader must run before Read_StandardDef, because StandardDef_File picks the file
    // by ProfileHeader->ProfileRevision. The standard definitions are read before the profile
    // body, whose StdEventRef entries Read_Event resolves with Get_Event_SD.
    if (!Simple_Decode) {
        Read_DocumentInfo();
        Read_ProfileHeader();
        Read_StandardDef();
    }
    // In a simple decode only the device identity and the device's own text collection are read.
    Read_ProfileBody(Simple_Decode);
    Read_ExternalTextCollection();
    if (!Simple_Decode)
        Read_CommNetworkProfile();
}

xml::TXMLNode TIODD::DeviceSection(const char* Name) const
{
    const xml::TXMLNode Root = Xml1.DocumentElement();
    // Returns a null node unless the root is IODevice, so every section reader then treats its
    // section as absent and returns false.
    return Root && HasName(Root, "IODevice") ? Root.FindChild(Name) : xml::TXMLNode();
}

xml::TXMLNode TIODD::StandardSection(const char* Name) const
{
    const xml::TXMLNode Root = Xml2.DocumentElement();
    // Works like DeviceSection, but on Xml2 and the IODDStandardDefinitions root.
    return Root && HasName(Root, "IODDStandardDefinitions") ? Root.FindChild(Name) : xml::TXMLNode();
}

// ------------------------------------------------------ document, header

Boolean TIODD::Read_DocumentInfo()
{
    const xml::TXMLNode Info = DeviceSection("DocumentInfo");
    // A missing DocumentInfo is not an error. One that is present must carry all three attributes.
    if (!Info)
        return false;
    DocumentInfo->SetVersion(Required_Text(Info, "version"));
    DocumentInfo->SetReleaseDate(Required_Text(Info, "releaseDate"));
    DocumentInfo->SetCopyright(Required_Text(Info, "copyright"));
    return true;
}

Boolean TIODD::Read_ProfileHeader()
{
    const xml::TXMLNode Header = DeviceSection("ProfileHeader");
    if (!Header)
        return false;
    // A missing child leaves the matching header field as it was; a present one passes its text to
    // the setter.
    const auto ChildText = [](const xml::TXMLNode& Parent, const char* Name, auto Set) {
        if (const xml::TXMLNode Child = Parent.FindChild(Name))
            Set(Child.Text());
    };
    TProfileHeader& H = *ProfileHeader;
    ChildText(Header, "ProfileIdentification", [&H](const String& V) { H.SetProfileIdentification(V); });
    // Only the exact text "1.1" selects prPR11; "1.0" or any other text gives prPR10.
    ChildText(Header, "ProfileRevision",
              [&H](const String& V) { H.SetProfileRevision(V == u"1.1" ? prPR11 : prPR10); });
    ChildText(Header, "ProfileName", [&H](const String& V) { H.SetProfileName(V); });
    ChildText(Header, "ProfileSource", [&H](const String& V) { H.SetProfileSource(V); });
    ChildText(Header, "ProfileClassID", [&H](const String& V) { H.SetProfileClassID(V); });
    if (const xml::TXMLNode Iso = Header.FindChild("ISO15745Reference")) {
        ChildText(Iso, "ISO15745Part", [&H](const String& V) { H.SetISO15745Part(V); });
        ChildText(Iso, "ISO15745Edition", [&H](const String& V) { H.SetISO15745Edition(V); });
        ChildText(Iso, "ProfileTechnology", [&H](const String& V) { H.SetProfileTechnology(V); });
    }
    return true;
}

// ----------------------------------------------------- standard definitions

void TIODD::SetStandardDef_Folders(const QStringList& Folders)
{
    // An empty list gives an empty primary path, which StandardDef_File rejects.
    FStandardDef_Path = Folders.value(0);
    FStandardDef_More = Folders.mid(1);
    // Empty entries are dropped only from the further folders. An empty first entry still counts
    // as no folder set.
    FStandardDef_More.removeAll(String());
}

String TIODD::StandardDef_File() const
{
    // The device's standard variables and events, and the texts and types
    // they use, live there: without them a decode would lose them quietly.
    if (FStandardDef_Path.isEmpty())
        Fail(u"no folder of the standard definitions is set"_s);
    // The revision read from the profile header decides which file name is searched for.
    const String Name = QLatin1StringView(ProfileHeader->ProfileRevision() == prPR11 ? StandardDef_File_1_1
                                                                                     : StandardDef_File_1_0_1);
    QStringList Tried;
    // Folder is a copy, so adding a slash leaves the stored folders untouched. The primary folder
    // is tried first, then the others in their order.
    for (String Folder : QStringList{FStandardDef_Path} + FStandardDef_More) {
        if (!Folder.endsWith(u'/') && !Folder.endsWith(u'\\'))
            Folder += u'/';
        String Path = Folder + Name;
        // replace rewrites Path in place. For folders "C:\defs" and "/opt/x/" the candidates are
        // "C:/defs/" plus Name and "/opt/x/" plus Name, and both are kept for the message.
        Tried.append(Path.replace(u'\\', u'/'));
        if (IoddIsFile(Tried.back()))
            return Tried.back();
    }
    // With a single folder the short message names the one path tried. Otherwise the file name is
    // given with every path joined by "and".
    if (Tried.size() == 1)
        Fail(u"the standard definitions file \"%1\" is missing"_s.arg(Tried.front()));
    Fail(u"the standard definitions file \"%1\" is missing: it was looked for as \"%2\""_s.arg(
        Name, Tried.join(u"\" and \""_s)));
    // Never reached, since Fail throws; it satisfies the return type.
    return String();
}

Boolean TIODD::Read_StandardDef()
{
    const String Path = StandardDef_File();
    // A stamp that matches one stored was taken of the file read then; any
    // other (a file changed since) is read again.
    const TFileStamp Stamp = FileStamp(Path);
    // A hit shares the stored objects and skips reading the file.
    if (const std::optional<TIoddStandardDefs> Shared = IoddStandardCache().Find(Path, Stamp)) {
        Shared->ShareWith(*this);
        return true;
    }

    // New objects: decodes that share the ones of an older file keep them.
    const TIoddStandardDefs Read = TIoddStandardDefs::Empty();
    Read.ShareWith(*this);
    // The device path is saved so that later failures of the device decode name the device file
    // again.
    const String DeviceFile = FReadingFile;
    // The objects go to the arena of the standard definitions, which
    // outlive this decode.
    const TIODDArena::TScope Arena(*Read.Arena);
    FReadingFile = Path;
    IoddLoad(Xml2, Path);
    Read_StandardDef_Document(Path);
    FReadingFile = DeviceFile;
    // The store happens only after a full read. A read that throws leaves no cache entry for this
    // path.
    IoddStandardCache().Store(Path, Stamp, Read);
    return true;
}

void TIODD::Read_StandardDef_Document(const String& Name)
{
    // Set here as well, because Check_StandardDef calls this function without going through
    // Read_StandardDef.
    FReadingFile = Name;
    const xml::TXMLNode Root = Xml2.DocumentElement();
    // Another file under the name would read as none of the definitions.
    if (!Root || !HasName(Root, "IODDStandardDefinitions"))
        Fail(u"not a standard definitions file (the root element is \"%1\", not \"IODDStandardDefinitions\")"_s
                 .arg(Root ? Root.NodeName() : String()));
    Read_SD_ExternalTextCollection();
    Read_SD_DatatypeCollection();
    Read_SD_VariableCollection();
    Read_SD_EventCollection();
}

void TIODD::Check_StandardDef(const QByteArray& Bytes, const String& Name)
{
    const TValuePool Pool;
    TIODD IODD;
    const TIoddStandardDefs Read = TIoddStandardDefs::Empty();
    Read.ShareWith(IODD);
    const TIODDArena::TScope Arena(*Read.Arena);
    try {
        IODD.Xml2.LoadFromBytes(Bytes, Name);
    } catch (const EXMLError& E) {
        throw EIODDError(E.Message());
    }
    IODD.Read_StandardDef_Document(Name);
}

Boolean TIODD::Read_TextList(const xml::TXMLNode& Collection, TExtTextCol& Texts, Boolean OnlyTextElements)
{
    // A null collection and a missing PrimaryLanguage both return false and leave Texts untouched,
    // since Erase_All is not reached.
    const xml::TXMLNode PrimaryLanguage = Collection ? Collection.FindChild("PrimaryLanguage") : xml::TXMLNode();
    if (!PrimaryLanguage)
        return false;
    const std::optional<String> Lang = PrimaryLanguage.AttributeNS(xml::XML_NAMESPACE, "lang");
    if (!Lang)
        Fail(u"element \"PrimaryLanguage\" lacks the attribute \"xml:lang\""_s);
    // The language is set before the old entries are erased. xml:lang is read through the XML
    // namespace.
    Texts.SetLang_Code_Primary(*Lang);
    Texts.Erase_All();
    std::size_t Count = 0;
    // A first pass counts the items to reserve both vectors once. It counts skipped non-Text items
    // too, so the reservation may exceed what is filled.
    ForEachItem(PrimaryLanguage, [&Count](const xml::TXMLNode&) { ++Count; });
    Texts.List_Ids.reserve(Count);
    Texts.PriLang_Values.reserve(Count);
    ForEachItem(PrimaryLanguage, [&](const xml::TXMLNode& Text) {
        // The standard file keeps only Text elements, while the device list (OnlyTextElements
        // false) takes every item.
        if (OnlyTextElements && !HasName(Text, "Text"))
            return;
        static constexpr const char* Names[] = {"id", "value"};
        const char* Values[2];
        // One call fetches both attributes; an absent one comes back null and fails in
        // Required_Text.
        Text.AttributesUtf8(Names, Values, 2);
        String Id = Required_Text(Text, Names[0], Values[0]);
        // Ids are shared with the items that named them before; texts hardly
        // repeat, so they are not worth a search of the pool.
        String Value = Required_Text(Text, Names[1], Values[1], false);
        // List_Ids and PriLang_Values stay parallel: entry i of one belongs to entry i of the
        // other.
        Texts.List_Ids.push_back(std::move(Id));
        Texts.PriLang_Values.push_back(std::move(Value));
    });
    return true;
}

Boolean TIODD::Read_SD_ExternalTextCollection()
{
    return Read_TextList(StandardSection("ExternalTextCollection"), *SD_ExtTextCol, true);
}

Boolean TIODD::Read_SD_DatatypeCollection()
{
    // The list is cleared before the section check, so a missing collection leaves it empty rather
    // than stale.
    SD_DataTypeCollection->ListDataType.clear();
    const xml::TXMLNode Collection = StandardSection("DatatypeCollection");
    if (!Collection)
        return false;
    ReadCollection(Collection, SD_DataTypeCollection->ListDataType,
                   [this](const xml::TXMLNode& Item, TDataType& Type) { return Read_DataType(Item, Type); });
    return true;
}

void TIODD::Read_VariableList(const xml::TXMLNode& Collection, TVariableCollection& Variables)
{
    ForEachItem(Collection, [&](const xml::TXMLNode& Item) {
        // A fresh variable is made per item. It is dropped when Read_Variable returns false, that
        // is, for elements that are neither a variable nor a standard variable reference.
        auto Var = IODDNew<TVariable>();
        Boolean VarRef = false;
        // The VarRef flag set by Read_Variable decides the list: standard references go to
        // StdVar_List, plain variables to Var_List.
        if (Read_Variable(Item, *Var, VarRef))
            (VarRef ? Variables.StdVar_List : Variables.Var_List).push_back(std::move(Var));
    });
}

Boolean TIODD::Read_SD_VariableCollection()
{
    const xml::TXMLNode Collection = StandardSection("VariableCollection");
    if (!Collection)
        return false;
    Read_VariableList(Collection, *SD_VariableCollection);
    return true;
}

void TIODD::Read_EventList(const xml::TXMLNode& Collection, TEventCollection& Events, Boolean Standard)
{
    ForEachItem(Collection, [&](const xml::TXMLNode& Item) {
        TEventReadResult Event;
        // Read_Event fills Owned for an Event element and refuses to work without it, so Owned is
        // created before the call.
        Event.Owned = IODDNew<TEventData>();
        Boolean EventRef = false;
        if (!Read_Event(Item, Event, EventRef))
            return;
        // The standard list keeps only events of its own; a reference is
        // never owned by the list that holds it.
        if (!EventRef)
            Events.Event_List.push_back(std::move(Event.Owned));
        else if (!Standard && Event.Reference)
            Events.StdEventRef_List.push_back(Event.Reference);
    });
}

Boolean TIODD::Read_SD_EventCollection()
{
    const xml::TXMLNode Collection = StandardSection("EventCollection");
    if (!Collection)
        return false;
    Read_EventList(Collection, *SD_EventCollection, true);
    return true;
}

// ------------------------------------------------------------- profile body

Boolean TIODD::Read_ProfileBody(Boolean Simple_Decode)
{
    // A missing ProfileBody returns false and reads nothing, not even the identity.
    const xml::TXMLNode Body = DeviceSection("ProfileBody");
    if (!Body)
        return false;
    Read_ProfileBody_DeviceIdentity(Body);
    if (Simple_Decode)
        return true;
    const xml::TXMLNode Function = Body.FindChild("DeviceFunction");
    // A body with no DeviceFunction still counts as read.
    if (!Function)
        return true;
    Read_ProfileBody_DeviceFunction_Features(Function);
    Read_ProfileBody_DeviceFunction_DataTypeCollection(Function);
    Read_ProfileBody_DeviceFunction_VariableCollection(Function);
    Read_ProfileBody_DeviceFunction_ProcessDataCollection(Function);
    Read_ProfileBody_DeviceFunction_EventCollection(Function);
    Read_ProfileBody_DeviceFunction_UserInterface(Function);
    return true;
}

Boolean TIODD::Read_ProfileBody_DeviceIdentity(const xml::TXMLNode& ProBody)
{
    const xml::TXMLNode Identity = ProBody.FindChild("DeviceIdentity");
    if (!Identity)
        return false;
    TDeviceIdentity& Id = *ProfileBody->DeviceIdentity;
    String Text;
    const auto Optional = [&Text, &Identity](const char* Name) {
        // Sets Text and returns true only when KeptAttribute yields a value; otherwise the setter
        // below is not called.
        const std::optional<String> Value = KeptAttribute(Identity, Name);
        return Value ? (Text = *Value, true) : false;
    };
    if (Optional("vendorId"))
        Id.SetVendorId(Text);
    if (Optional("vendorName"))
        Id.SetVendorName(Text);
    if (Optional("deviceId"))
        Id.SetDeviceId(Text);

    // A child that is there must carry its attribute.
    const auto ChildAttr = [this](const xml::TXMLNode& Parent, const char* Child, const char* Attr,
                                  auto Set) {
        // A missing child is fine, but a present child lacking Attr fails the decode through
        // Required_Text.
        if (const xml::TXMLNode Node = Parent.FindChild(Child))
            Set(Required_Text(Node, Attr));
    };
    const char* const TextId = "textId";
    ChildAttr(Identity, "VendorText", TextId, [&Id](const String& V) { Id.SetVendorText(V); });
    ChildAttr(Identity, "VendorUrl", TextId, [&Id](const String& V) { Id.SetVendorUrl(V); });
    ChildAttr(Identity, "VendorLogo", "name", [&Id](const String& V) { Id.SetVendorLogo(V); });
    ChildAttr(Identity, "DeviceName", TextId, [&Id](const String& V) { Id.SetDeviceName(V); });
    ChildAttr(Identity, "DeviceFamily", TextId, [&Id](const String& V) { Id.SetDeviceFamily(V); });

    // Items other than DeviceVariant are skipped. The variants keep their document order.
    ForEachItem(Identity.FindChild("DeviceVariantCollection"), [&](const xml::TXMLNode& Item) {
        if (!HasName(Item, "DeviceVariant"))
            return;
        auto Variant = IODDNew<TDeviceVariant>();
        TDeviceVariant& V = *Variant;
        if (const auto A = KeptAttribute(Item, "productId"))
            V.SetProductId(*A);
        if (const auto A = KeptAttribute(Item, "deviceSymbol"))
            V.SetDeviceSymbol(*A);
        if (const auto A = KeptAttribute(Item, "deviceIcon"))
            V.SetDeviceIcon(*A);
        ChildAttr(Item, "Name", TextId, [&V](const String& T) { V.SetName(T); });
        ChildAttr(Item, "Description", TextId, [&V](const String& T) { V.SetDescription(T); });
        Id.DeviceVariant_List.push_back(std::move(Variant));
    });
    return true;
}

Boolean TIODD::Read_ProfileBody_DeviceFunction_Features(const xml::TXMLNode& DevFun)
{
    const xml::TXMLNode Node = DevFun.FindChild("Features");
    if (!Node)
        return false;
    TFeatures& F = *ProfileBody->DeviceFunction->Features;
    F.SetBlockParameter(Flag(Node, "blockParameter"));
    F.SetDataStorage(Flag(Node, "dataStorage"));
    // Access locks are read only when the element exists; otherwise their fields keep their
    // values.
    if (const xml::TXMLNode Locks = Node.FindChild("SupportedAccessLocks")) {
        F.SetSAL_LocalUserInterface(Flag(Locks, "localUserInterface"));
        F.SetSAL_DataStorage(Flag(Locks, "dataStorage"));
        F.SetSAL_Parameter(Flag(Locks, "parameter"));
        F.SetSAL_LocalParameterization(Flag(Locks, "localParameterization"));
    }
    return true;
}

Boolean TIODD::Read_ProfileBody_DeviceFunction_DataTypeCollection(const xml::TXMLNode& DevFun)
{
    const xml::TXMLNode Collection = DevFun.FindChild("DatatypeCollection");
    if (!Collection)
        return false;
    ReadCollection(Collection, ProfileBody->DeviceFunction->DataTypeCollection->ListDataType,
                   [this](const xml::TXMLNode& Item, TDataType& Type) { return Read_DataType(Item, Type); });
    return true;
}

Boolean TIODD::Read_ProfileBody_DeviceFunction_VariableCollection(const xml::TXMLNode& DevFun)
{
    const xml::TXMLNode Collection = DevFun.FindChild("VariableCollection");
    if (!Collection)
        return false;
    Read_VariableList(Collection, *ProfileBody->DeviceFunction->VariableCollection);
    return true;
}

Boolean TIODD::Read_Variable(const xml::TXMLNode& XmlVar, TVariable& App_Var, Boolean& VarRef)
{
    VarRef = false;
    if (IsUpperName(XmlVar, "VARIABLE")) {
        // The enum indexes both Names and A, so the two must stay in the same order.
        enum { aId, aAccess, aDynamic, aModifies, aExcluded, aIndex, aDefault, aCount };
        static constexpr const char* Names[aCount] = {"id",    "accessRights", "dynamic", "modifiesOtherVariables",
                                                      "excludedFromDataStorage", "index", "defaultValue"};
        const char* A[aCount];
        XmlVar.AttributesUtf8(Names, A, aCount);
        App_Var.VarType = vtVariable;
        App_Var.Id = GuardedText(A[aId]);
        const char* Access = A[aAccess];
        // An absent accessRights, or any value other than rw or ro, gives arWO.
        App_Var.AccessRights = !Access                        ? arWO
                               : SameName(Access, "rw") ? arRW
                               : SameName(Access, "ro") ? arRO
                                                                : arWO;
        App_Var.Dynamic_V = Flag(A[aDynamic]);
        App_Var.ModifiesOtherVariables = Flag(A[aModifies]);
        App_Var.ExcludedFromDataStorage = Flag(A[aExcluded]);
        App_Var.Index = GuardedInteger(A[aIndex], 1);
        App_Var.DefaultValue = GuardedText(A[aDefault]);
        if (const xml::TXMLNode Child = XmlVar.FindChild("Name"))
            App_Var.Name = Required_Text(Child, "textId");
        if (const xml::TXMLNode Child = XmlVar.FindChild("Description"))
            App_Var.Description = Required_Text(Child, "textId");
        // Both element names are checked. If both are present, DatatypeRef is read last and its
        // type replaces the one from Datatype.
        for (const char* TypeElement : {"Datatype", "DatatypeRef"}) {
            if (const xml::TXMLNode Child = XmlVar.FindChild(TypeElement)) {
                auto Type = IODDNew<TDataType>();
                Read_DataType(Child, *Type);
                App_Var.DataType = std::move(Type);
            }
        }
        // Only children named RecordItemInfo are passed to Read_RecordItemInfo.
        ReadCollection(
            XmlVar, App_Var.RecordItemInfoList,
            [this](const xml::TXMLNode& Child, TRecordItemInfo& Info) { return Read_RecordItemInfo(Child, Info); },
            "RecordItemInfo");
        return true;
    }
    if (IsUpperName(XmlVar, "STDVARIABLEREF")) {
        App_Var.VarType = vtStdVarRef;
        // VarRef sends the variable to StdVar_List. A reference carries only id, defaultValue,
        // fixedLengthRestriction and excludedFromDataStorage.
        VarRef = true;
        App_Var.Id = GuardedText(XmlVar, "id");
        App_Var.DefaultValue = GuardedText(XmlVar, "defaultValue");
        App_Var.FixedLengthRestriction = GuardedInteger(XmlVar, "fixedLengthRestriction", 1);
        App_Var.ExcludedFromDataStorage = Flag(XmlVar, "excludedFromDataStorage");
        return true;
    }
    // Any other element yields false, and Read_VariableList discards the variable.
    return false;
}

Boolean TIODD::Read_RecordItemInfo(const xml::TXMLNode& XmlRII, TRecordItemInfo& App_RII)
{
    // Another element gives false.
    if (!IsUpperName(XmlRII, "RECORDITEMINFO"))
        return false;
    App_RII.Subindex = GuardedInteger(XmlRII, "subindex", 0);
    App_RII.DefaultValue = GuardedText(XmlRII, "defaultValue");
    App_RII.ModifiesOtherVariables = Flag(XmlRII, "modifiesOtherVariables");
    App_RII.ExcludedFromDataStorage = Flag(XmlRII, "excludedFromDataStorage");
    return true;
}

// ------------------------------------------------------------ process data

Boolean TIODD::Read_ProfileBody_DeviceFunction_ProcessDataCollection(const xml::TXMLNode& DevFun)
{
    const xml::TXMLNode Collection = DevFun.FindChild("ProcessDataCollection");
    if (!Collection)
        return false;
    ReadCollection(Collection, ProfileBody->DeviceFunction->ProcessDataCollection->ProcessData_List,
                   [this](const xml::TXMLNode& Item, TProcessData& Data) { return Read_ProcessData(Item, Data); });
    return true;
}

void TIODD::Read_ProcessDataInOut(const xml::TXMLNode& XmlIO, TProcessDataInOut& InOut)
{
    OptionalText(XmlIO, "id", InOut.Id);
    InOut.BitLength = Optional_Integer(XmlIO, "bitLength", InOut.BitLength);
    // The process data name is the element's text, not a textId attribute as elsewhere.
    if (const xml::TXMLNode Name = XmlIO.FindChild("Name"))
        InOut.Name = Name.Text();
    // When both elements are present, both are read into the same InOut.DataType, DatatypeRef
    // last.
    for (const char* TypeElement : {"Datatype", "DatatypeRef"})
        if (const xml::TXMLNode Child = XmlIO.FindChild(TypeElement))
            Read_DataType(Child, *InOut.DataType);
}

Boolean TIODD::Read_ProcessData(const xml::TXMLNode& XmlPD, TProcessData& App_PD)
{
    App_PD.Id = GuardedText(XmlPD, "id");
    // A Condition object is created only when the element exists, and its fields keep their
    // defaults for any absent attribute.
    if (const xml::TXMLNode Node = XmlPD.FindChild("Condition")) {
        auto Condition = IODDNew<TCondition>();
        OptionalText(Node, "variableId", Condition->VariableId);
        Condition->SubIndex = Optional_Integer(Node, "subindex", Condition->SubIndex);
        Condition->Value = Optional_Integer(Node, "value", Condition->Value);
        App_PD.Condition = std::move(Condition);
    }
    if (const xml::TXMLNode Node = XmlPD.FindChild("ProcessDataIn")) {
        App_PD.ProcessDataIn = IODDNew<TProcessDataInOut>();
        Read_ProcessDataInOut(Node, *App_PD.ProcessDataIn);
    }
    if (const xml::TXMLNode Node = XmlPD.FindChild("ProcessDataOut")) {
        App_PD.ProcessDataOut = IODDNew<TProcessDataInOut>();
        Read_ProcessDataInOut(Node, *App_PD.ProcessDataOut);
    }
    return true;
}

// ------------------------------------------------------------------ events

Boolean TIODD::Read_ProfileBody_DeviceFunction_EventCollection(const xml::TXMLNode& DevFun)
{
    const xml::TXMLNode Collection = DevFun.FindChild("EventCollection");
    if (!Collection)
        return false;
    Read_EventList(Collection, *ProfileBody->DeviceFunction->EventCollection, false);
    return true;
}

Boolean TIODD::Read_Event(const xml::TXMLNode& XmlEVE, TEventReadResult& App_Event, Boolean& EventRef)
{
    EventRef = false;
    if (IsUpperName(XmlEVE, "EVENT")) {
        // An absent code gives -1. That value and any other negative code reject the event, so the
        // caller drops it.
        const Integer Code = GuardedInteger(XmlEVE, "code", -1);
        if (Code < 0 || !App_Event.Owned)
            return false;
        TEventData& Event = *App_Event.Owned;
        Event.Code = Code;
        OptionalText(XmlEVE, "type", Event.EventType);
        Event.Name = ChildTextId(XmlEVE, "Name");
        Event.Description = ChildTextId(XmlEVE, "Description");
        return true;
    }
    if (IsUpperName(XmlEVE, "STDEVENTREF")) {
        EventRef = true;
        // Owned receives the code even when the lookup fails. That path returns false, and the
        // caller then discards the object.
        const Integer Code = GuardedInteger(XmlEVE, "code", -1);
        if (App_Event.Owned)
            App_Event.Owned->Code = Code;
        TEventData* Standard = Code >= 0 ? Get_Event_SD(Code) : nullptr;
        if (!Standard)
            return false;
        // Once the standard event is found, the unused owned object is freed and only the
        // reference is handed back.
        App_Event.Owned.reset();
        App_Event.Reference = Standard;
        return true;
    }
    return false;
}

// ------------------------------------------------------------------- menus

Boolean TIODD::Read_ProfileBody_DeviceFunction_UserInterface(const xml::TXMLNode& DevFun)
{
    const xml::TXMLNode UserInt = DevFun.FindChild("UserInterface");
    if (!UserInt)
        return false;
    // The result is that of the menu collection read, so a UserInterface without a MenuCollection
    // returns false.
    return Read_ProfileBody_DeviceFunction_UserInterface_MenuCollection(UserInt);
}

Boolean TIODD::Read_ProfileBody_DeviceFunction_UserInterface_MenuCollection(const xml::TXMLNode& UserInt)
{
    const xml::TXMLNode Collection = UserInt.FindChild("MenuCollection");
    if (!Collection)
        return false;
    ReadCollection(Collection, ProfileBody->DeviceFunction->UserInterface->MenuCollection->Menu_List,
                   [this](const xml::TXMLNode& Item, TMenu& Menu) { return Read_Menu(Item, Menu); });
    return true;
}

namespace {

// The attributes of a menu entry; a record item's also names its subindex.
enum { amVariableId, amGradient, amOffset, amUnitCode, amAccess, amDisplayFormat, amSubindex, amCount };
// The order must match the enum above, since the enum indexes this array and the fetched values.
constexpr const char* IoddMenuRefNames[amCount] = {"variableId", "gradient", "offset", "unitCode",
                                                   "accessRightRestriction", "displayFormat", "subindex"};

template <class TRef>
void IoddReadMenuRef(const char* const* A, TRef& Ref)
{
    // Each absent attribute leaves its field as it was.
    OptionalText(A[amVariableId], Ref.VariableId);
    OptionalText(A[amGradient], Ref.Gradient);
    OptionalText(A[amOffset], Ref.Offset);
    OptionalText(A[amUnitCode], Ref.UnitCode);
    OptionalText(A[amAccess], Ref.AccessRightRestriction);
    OptionalText(A[amDisplayFormat], Ref.DisplayFormat);
}

} // namespace

Boolean TIODD::Read_Menu(const xml::TXMLNode& XmlMC, TMenu& App_Menu)
{
    App_Menu.Id = GuardedText(XmlMC, "id");
    ForEachItem(XmlMC, [&](const xml::TXMLNode& Child) {
        if (HasName(Child, "Name")) {
            OptionalText(Child, "textId", App_Menu.Name);
        } else if (HasName(Child, "VariableRef")) {
            auto Ref = IODDNew<TMenuVariableRef>();
            const char* A[amCount];
            // Only the first six names are fetched, so A[amSubindex] stays unset. IoddReadMenuRef
            // never reads it.
            Child.AttributesUtf8(IoddMenuRefNames, A, amSubindex);
            IoddReadMenuRef(A, *Ref);
            App_Menu.MenuVariableRef_List.push_back(std::move(Ref));
        } else if (HasName(Child, "RecordItemRef")) {
            auto Ref = IODDNew<TMenuRecordItemRef>();
            const char* A[amCount];
            // All seven attributes are fetched, including the subindex a record item reference
            // carries.
            Child.AttributesUtf8(IoddMenuRefNames, A, amCount);
            IoddReadMenuRef(A, *Ref);
            OptionalText(A[amSubindex], Ref->SubIndex);
            // Both kinds of reference go into MenuVariableRef_List in document order.
            App_Menu.MenuVariableRef_List.push_back(std::move(Ref));
        }
    });
    return true;
}

// --------------------------------------------------------- texts, physical

Boolean TIODD::Read_ExternalTextCollection()
{
    // The device list keeps every item under PrimaryLanguage, not only Text elements.
    return Read_TextList(DeviceSection("ExternalTextCollection"), *ExtTextCol, false);
}

Boolean TIODD::Read_CommNetworkProfile()
{
    // Each step runs only if the one before found its element. A break anywhere in the path
    // returns false.
    xml::TXMLNode Node = DeviceSection("CommNetworkProfile");
    if (Node)
        Node = Node.FindChild("TransportLayers");
    if (Node)
        Node = Node.FindChild("PhysicalLayer");
    if (!Node)
        return false;
    TPhysicalLayer& P = *PhysicalLayer;
    String Text;
    const auto Optional = [&Text, &Node](const char* Name) {
        const std::optional<String> Value = KeptAttribute(Node, Name);
        return Value ? (Text = *Value, true) : false;
    };
    if (Optional("bitrate"))
        P.SetBitRate(Text);
    // bitrate and baudrate both feed SetBitRate. If both are present, baudrate is read last and
    // wins.
    if (Optional("baudrate"))
        P.SetBitRate(Text);
    if (Optional("minCycleTime"))
        P.SetMinCycleTime(Text);
    // The test is case-insensitive and ignores surrounding whitespace, so " TRUE " gives true. Any
    // other present text gives false.
    if (Optional("sioSupported"))
        P.SetSIOSupported(Text.toLower().trimmed() == u"true");
    if (Optional("mSequenceCapability"))
        P.SetMSequenceCapability(Text);
    return true;
}
