// Reading and writing "IOLink_SetAccess.xml". The file keeps only what the
// user set and what identifies the items; names, types and lengths come
// from the description file again on every load.
#include "iolink/UIO_Link_Set_Access.h"

#include "iolink/UIO_Link_Set_Access_Internal.h"
#include "shellcore/UComon.h"
#include "shellcore/UConfiguration_Lock.h"
#include "shellcore/ULanguage.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using iolink_sa::BoolText;
using iolink_sa::IntDef;

namespace {

const String IOLinkVersionComment = u"SW_VERSION = "_s + C_SW_Version;

// A port names a description file that is not in the "IODD" folder, or
// one that cannot be used.
constexpr const char* SIOLinkMissingIODD = "Channel #%.2d: IODD file \"%s\" not found; its settings are kept as stored";
constexpr const char* SIOLinkKeptAsStored = "Channel #%.2d: %s; its settings are kept as stored";
constexpr const char* SIOLinkNotInFolder = "\"%s\" is not in \"%s\"";
// A file whose shape would lose ports or their data when read.
constexpr const char* SIOLinkUnreadable = "\"%s\" cannot be read: %s";
// Stored settings of a port that its description does not take.
constexpr Integer IOLinkUnfitSettingsText = 1747;
// The header of the port grid's "Read Pin 2" column.
constexpr Integer IOLinkReadPin2Header = 1298;
// A load failed, so the file is kept as it is.
constexpr const char* SIOLinkNotOverwritten = "\"%s\" could not be read and is not overwritten: %s";
// What a failed load says to do, and a failed setting aside.
constexpr Integer IOLinkSetAsideAdviceText = 1755;
constexpr Integer IOLinkSetAsideFailedText = 1757;
// The name a file that cannot be read is set aside under, before its
// extension; a number follows from the second on.
constexpr const char* IOLinkSetAsideMark = "unreadable";

[[noreturn]] void IOLinkUnreadable(const String& What)
{
    throw EXMLError(Format(SIOLinkUnreadable, {File_IOLink_SetAccess, What}));
}

// Elements of a channel that hold the description's items.
const char* const IOLinkItemElements[] = {"Variables", "ProcessData", "Events"};

template <class TFn>
void IOLinkForEachElement(const xml::TXMLNode& Parent, TFn Fn)
{
    for (xml::TXMLNode Child = Parent.FirstChild(); Child; Child = Child.NextSibling())
        if (Child.NodeType() == xml::TNodeType::ntElement)
            Fn(Child);
}

String IOLinkAttr(const xml::TXMLNode& Node, const char* Name, const String& Default = String())
{
    return Node.Attribute(Name).value_or(Default);
}

Boolean IOLinkFlag(const xml::TXMLNode& Node, const char* Name)
{
    return Node.Attribute(Name) == u"True"_s;
}

// The same for a value looked up already (null when missing).
String IOLinkAttr(const char* Value) { return Value ? String::fromUtf8(Value) : String(); }

Boolean IOLinkFlag(const char* Value) { return Value && std::strcmp(Value, "True") == 0; }

void IOLinkSetAttrs(xml::TXMLNode& Node, std::initializer_list<std::pair<const char*, String>> Attrs)
{
    for (const auto& [Name, Value] : Attrs)
        Node.SetAttribute(QString::fromLatin1(Name), Value);
}

bool IOLinkKeptNode(const xml::TXMLNode& Node)
{
    switch (Node.NodeType()) {
    case xml::TNodeType::ntElement:
    case xml::TNodeType::ntText:
    case xml::TNodeType::ntCData:
    case xml::TNodeType::ntComment: return true;
    default: return false;
    }
}

// A kept node must be written back as it was read; a name or comment the
// document would refuse to write makes the file one not to replace.
const String& IOLinkWritable(const String& Text, bool Writable)
{
    if (!Writable)
        IOLinkUnreadable(Format("it holds \"%s\", which cannot be written back", {Text}));
    return Text;
}

TChannelStoredNode IOLinkStoredNode(const xml::TXMLNode& Node, int Depth)
{
    TChannelStoredNode Stored;
    Stored.Depth = Depth;
    switch (Node.NodeType()) {
    case xml::TNodeType::ntElement:
        Stored.Name = IOLinkWritable(Node.NodeName(), xml::IsName(Node.NodeName()));
        for (int I = 0; I < Node.AttributeCount(); ++I) {
            const String Name = Node.AttributeName(I);
            Stored.Attributes.emplace_back(IOLinkWritable(Name, xml::IsName(Name)), Node.AttributeValue(I));
        }
        break;
    case xml::TNodeType::ntComment:
        Stored.Kind = TChannelStoredNode::snComment;
        Stored.Text = IOLinkWritable(Node.Text(), xml::IsCommentText(Node.Text()));
        break;
    default:
        Stored.Kind = TChannelStoredNode::snText;
        Stored.Text = Node.Text();
        break;
    }
    return Stored;
}

// Top and everything below it, in document order, without recursion.
void IOLinkStore(const xml::TXMLNode& Top, std::vector<TChannelStoredNode>& Into)
{
    xml::TXMLNode Node = Top;
    int Depth = 0;
    for (;;) {
        const bool Kept = IOLinkKeptNode(Node);
        if (Kept)
            Into.push_back(IOLinkStoredNode(Node, Depth));
        if (const xml::TXMLNode Child = Kept ? Node.FirstChild() : xml::TXMLNode()) {
            Node = Child;
            ++Depth;
            continue;
        }
        while (Depth > 0 && !Node.NextSibling()) {
            Node = Node.Parent();
            --Depth;
        }
        if (Depth == 0)
            return;
        Node = Node.NextSibling();
    }
}

// The stored nodes appended below Channel, without recursion.
void IOLinkRestore(xml::TXMLNode& Channel, const std::vector<TChannelStoredNode>& Stored)
{
    // Parents[d] takes the nodes of depth d.
    std::vector<xml::TXMLNode> Parents{Channel};
    for (const TChannelStoredNode& Node : Stored) {
        xml::TXMLNode& Parent = Parents.at(Node.Depth);
        switch (Node.Kind) {
        case TChannelStoredNode::snElement: {
            xml::TXMLNode Element = Parent.AppendElement(Node.Name);
            for (const auto& [Name, Value] : Node.Attributes)
                Element.SetAttribute(Name, Value);
            Parents.resize(Node.Depth + 1);
            Parents.push_back(Element);
            break;
        }
        case TChannelStoredNode::snText: Parent.AppendText(Node.Text); break;
        case TChannelStoredNode::snComment: Parent.AppendComment(Node.Text); break;
        }
    }
}

// Renames From (whatever it is: a file, a folder, a link, a FIFO) to To,
// never replacing what To holds; 0 or the error number.
int IOLinkRenameNoReplace(const String& From, const String& To)
{
    const QByteArray Old = QFile::encodeName(From);
    const QByteArray New = QFile::encodeName(To);
    if (::renameat2(AT_FDCWD, Old.constData(), AT_FDCWD, New.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: looked at first.
    struct stat St {};
    if (::lstat(New.constData(), &St) == 0)
        return EEXIST;
    return ::rename(Old.constData(), New.constData()) == 0 ? 0 : errno;
}

// A stored file name that is a plain name, not a path out of the folder.
bool IOLinkPlainFileName(const String& Name)
{
    return !Name.isEmpty() && Name != u"." && Name != u".." && !Name.contains(u'/') && !Name.contains(u'\\');
}

// The scaling the user typed over the description's: "Gradient Offset",
// "Gradient", "Offset" or empty.
String IOLinkTyped(const TProcDataObjValue& Item)
{
    QStringList Typed;
    if (Item.gradient != Item.IODD_gradient)
        Typed << u"Gradient"_s;
    if (Item.offset != Item.IODD_offset)
        Typed << u"Offset"_s;
    return Typed.join(u' ');
}

void IOLinkSaveChannel(xml::TXMLNode& Node, const TChannel_IOLink& Ch)
{
    xml::TXMLNode File = Node.AppendElement(u"IODD_File"_s);
    IOLinkSetAttrs(File, {
                             {"FileName", Ch.IODD_File},
                             {"Pin4Mode", Ch.Pin4Mode},
                             {"ReadPin2", Ch.ReadPin2},
                             {"Pin2Pos", Ch.Pin2_Pos},
                             {"Pin2Bit", Ch.Pin2_Bit},
                             {"Pin2Inv", Ch.Pin2_Inv},
                             {"Pin2InType", Ch.Pin2_In_Type},
                             {"Pin2Mne", Ch.Pin2_Mne},
                             {"Pin4Pos", Ch.Pin4_Pos},
                             {"Pin4Bit", Ch.Pin4_Bit},
                             {"Pin4Inv", Ch.Pin4_Inv},
                             {"Pin4Mne", Ch.Pin4_Mne},
                             {"TimeOut", Ch.TimeOut},
                         });
    if (Ch.IODD_File.isEmpty())
        return;
    if (Ch.Made_With.Known())
        IOLinkSetAttrs(File, {
                                 {"VendorId", Ch.Made_With.VendorId},
                                 {"DeviceId", Ch.Made_With.DeviceId},
                                 {"SHA256", Ch.Made_With.Digest},
                             });
    if (Ch.Stored_Elements) {
        IOLinkRestore(Node, *Ch.Stored_Elements);
        return;
    }

    xml::TXMLNode Variables = Node.AppendElement(u"Variables"_s);
    for (const auto& Var : Ch.Var_List) {
        xml::TXMLNode V = Variables.AppendElement(u"Variable"_s);
        IOLinkSetAttrs(V, {
                              {"Enable", BoolText(Var->Enable)},
                              {"Index", Var->Index},
                              {"SubIndex", Var->SubIndex},
                              {"Value", Var->Value},
                              {"Position", Var->Position},
                              {"Bit", Var->Bit},
                              {"Time", Var->Time},
                              {"On_CMD", BoolText(Var->On_CMD)},
                              {"On_Change", BoolText(Var->On_Change)},
                              {"On_Timer", BoolText(Var->On_Timer)},
                              {"Length", Var->Dimension},
                              {"Access", Var->Access},
                              {"ReadTime", Var->ReadTime},
                              {"Total_bit_length", Var->total_bit_length},
                              {"SubindexAccessSupported", Var->subindexAccessSupported},
                              {"Bit_offset", Var->bit_offset},
                          });
    }

    xml::TXMLNode ProcessData = Node.AppendElement(u"ProcessData"_s);
    ProcessData.AppendElement(u"processDataCondition"_s).SetText(IntToStr(Ch.ProcDataCondition));
    for (const Boolean PdIn : {true, false}) {
        const auto* List = Ch.PD_List(PdIn);
        if (!List)
            continue;
        xml::TXMLNode Records = ProcessData.AppendElement(PdIn ? u"ProcessDataIn"_s : u"ProcessDataOut"_s);
        for (const auto& Item : *List) {
            xml::TXMLNode R = Records.AppendElement(u"PD_Record"_s);
            IOLinkSetAttrs(R, {
                                  {"VariableId", Item->variableId},
                                  {"SubIndex", Item->SubIndex},
                                  {"BitLength", Item->BitLength},
                                  {"Gradient", Item->gradient},
                                  {"Offset", Item->offset},
                                  {"UnitCode", Item->unitCode},
                                  {"Position", Item->position},
                                  {"Bit", Item->bit},
                                  {"BitOffset", Item->BitOffset},
                              });
            if (const String Typed = IOLinkTyped(*Item); !Typed.isEmpty())
                R.SetAttribute(u"Typed"_s, Typed);
        }
    }

    xml::TXMLNode Events = Node.AppendElement(u"Events"_s);
    for (const auto& Event : Ch.Event_List) {
        xml::TXMLNode E = Events.AppendElement(u"Event"_s);
        IOLinkSetAttrs(E, {
                              {"Enable", BoolText(Event->Enable)},
                              {"Code", IntToStr(Event->RealCode)},
                              {"TimeOut", Event->TimeOut},
                              {"Position", Event->Position},
                              {"Bit", Event->Bit},
                              {"Mnemonic", Event->Mnemonic},
                          });
    }
}

// "variables 64, 65/1" for the stored items of one kind that are dropped.
void IOLinkAddDropped(QStringList& Dropped, const char* Kind, const QStringList& Keys)
{
    if (Keys.isEmpty())
        return;
    Dropped << QLatin1String(Kind) + u' ' + iolink_sa::FirstNamed(Keys).join(u", "_s);
}

String IOLinkItemKey(const String& Id, const String& SubIndex)
{
    return SubIndex.isEmpty() ? Id : Id + u'/' + SubIndex;
}

// The values a stored "PD_Record" gives an item.
void IOLinkApplyRecord(TProcDataObjValue& Item, const xml::TXMLNode& Record)
{
    Item.gradient = IOLinkAttr(Record, "Gradient");
    Item.offset = IOLinkAttr(Record, "Offset");
    Item.unitCode = IOLinkAttr(Record, "UnitCode");
    Item.position = IOLinkAttr(Record, "Position");
    Item.bit = IOLinkAttr(Record, "Bit");
}

// The items of List that no stored element took.
template <class T>
void IOLinkAddUntaken(const std::vector<bool>& Taken, const TChannelObjList<T>& List, std::vector<T*>& Into)
{
    for (std::size_t I = 0; I < Taken.size(); ++I)
        if (!Taken[I])
            Into.push_back(List[I].get());
}

// "Channel #07 (What)" for port Port (from 1).
String IOLinkPortWith(Integer Port, const String& What)
{
    return Format("Channel #%.2d (%s)", {Port, What});
}

String IOLinkShown(const String& Value)
{
    return Value.isEmpty() ? u"(none)"_s : Value;
}

// A stored "PD_Record" on an item of a description that replaced the one
// it was made with: the place and the scaling the user typed stay, the
// rest follows the description; what changes is added to Changes.
void IOLinkApplyToCurrent(TProcDataObjValue& Item, const xml::TXMLNode& Record, const char* Side,
                          QStringList& Changes)
{
    const QStringList Typed = IOLinkAttr(Record, "Typed").split(u' ', Qt::SkipEmptyParts);
    if (Typed.contains(u"Gradient"))
        Item.gradient = IOLinkAttr(Record, "Gradient");
    if (Typed.contains(u"Offset"))
        Item.offset = IOLinkAttr(Record, "Offset");
    Item.position = IOLinkAttr(Record, "Position");
    Item.bit = IOLinkAttr(Record, "Bit");
    QStringList What;
    const auto Compare = [&What, &Record](const char* Name, const char* Attribute, const String& Now) {
        if (const std::optional<String> Was = Record.Attribute(Attribute); Was && *Was != Now)
            What << Format(u"%s %s \u2192 %s"_s, {String::fromLatin1(Name), IOLinkShown(*Was), IOLinkShown(Now)});
    };
    Compare("gradient", "Gradient", Item.gradient);
    Compare("offset", "Offset", Item.offset);
    Compare("unit code", "UnitCode", Item.unitCode);
    Compare("bit length", "BitLength", Item.BitLength);
    if (!What.isEmpty())
        Changes << Format("%s %s: %s", {String::fromLatin1(Side), IOLinkItemKey(Item.variableId, Item.SubIndex),
                                         What.join(u", "_s)});
}

// The description a port's stored settings were made with; unknown for a
// file written before it was recorded.
TIODDIdentity IOLinkStoredIdentity(const xml::TXMLNode& File)
{
    return {IOLinkAttr(File, "VendorId"), IOLinkAttr(File, "DeviceId"), IOLinkAttr(File, "SHA256")};
}

} // namespace

// ------------------------------------------------------------------ writing

Boolean TIO_Link_Set_Access_Core::Save_Configuration()
{
    if (FLoad_Failed && FSet_Aside_As.isEmpty()) {
        Error(Format(SIOLinkNotOverwritten, {File_IOLink_SetAccess, FLoad_Error}));
        return false;
    }
    for (Integer Port = 0; Port < Integer(Channels.size()); ++Port)
        if (const String Unsettled = Stored_Settings_Error(Port); !Unsettled.isEmpty()) {
            Error(Unsettled);
            return false;
        }
    return Saying_After_Turn([this] { return Save_On_Turn(); });
}

Boolean TIO_Link_Set_Access_Core::Save_On_Turn()
{
    // What follows writes into the configuration: while this copy may.
    std::optional<TConfiguration_Save> Save;
    try {
        Save.emplace(Path_Project);
    } catch (const EConfigurationHeld& E) {
        Error(E.Message());
        return false;
    } catch (const EConfigurationWaitCancelled&) {
        // The user gave the wait up: the ports stay as entered.
        return false;
    }
    if (!Staged_Copies_Kept())
        return false;
    const Boolean Setting_Aside = FLoad_Failed;
    if (Setting_Aside && !Set_Aside_File())
        return false;
    try {
        xml::TXMLDocument Doc;
        Build_Configuration(Doc);
        if (File_IOLink_SetAccess.isEmpty())
            throw EXMLError(u"No configuration is open"_s);
        Doc.SaveToFile(File_IOLink_SetAccess, {}, Save->Fence());
    } catch (const Exception& E) {
        // The file set aside goes back: nothing is lost.
        if (Setting_Aside)
            IOLinkRenameNoReplace(FSet_Aside_As, File_IOLink_SetAccess);
        Error(Entries_Not_Saved_Message(E.Message()));
        return false;
    }
    if (Setting_Aside) {
        FLoad_Failed = false;
        FLoad_Error.clear();
        FSet_Aside_As.clear();
    }
    return Put_Staged_Copies_In_Place();
}

void TIO_Link_Set_Access_Core::Build_Configuration(xml::TXMLDocument& Doc) const
{
    xml::TXMLNode Root = Doc.AppendElement(u"IO-Link"_s);
    Doc.AppendComment(IOLinkVersionComment);
    xml::TXMLNode List = Root.AppendElement(u"IO-Link_Channels"_s);
    for (const auto& Ch : Channels) {
        xml::TXMLNode Node = List.AppendElement(u"Channel"_s);
        IOLinkSaveChannel(Node, *Ch);
    }
    IOLinkRestore(List, FBeyond_Ports);
}

String TIO_Link_Set_Access_Core::Configuration_Text() const
{
    xml::TXMLDocument Doc;
    Build_Configuration(Doc);
    return Doc.SaveToString();
}

String TIO_Link_Set_Access_Core::Set_Aside_Name() const
{
    const QFileInfo File(File_IOLink_SetAccess);
    const String Stem = File.path() + u'/' + File.completeBaseName() + u'.' + QLatin1String(IOLinkSetAsideMark);
    const String Suffix = File.suffix().isEmpty() ? String() : u'.' + File.suffix();
    // A folder that cannot be looked into ends the search: the rename
    // reports why.
    for (Integer N = 1;; ++N) {
        const String Name = N == 1 ? Stem + Suffix : Stem + u'-' + IntToStr(N) + Suffix;
        struct stat St {};
        if (::lstat(QFile::encodeName(Name).constData(), &St) != 0)
            return Name;
    }
}

Boolean TIO_Link_Set_Access_Core::Set_Aside_File()
{
    if (const int Failed = IOLinkRenameNoReplace(File_IOLink_SetAccess, FSet_Aside_As)) {
        const String Reason = QString::fromLocal8Bit(std::strerror(Failed));
        Error(LangFormat(IOLinkSetAsideFailedText, {File_IOLink_SetAccess, FSet_Aside_As, Reason}));
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ reading

namespace {

// The list of ports of a loaded file; a file of another shape is not one
// to read, nor to replace.
xml::TXMLNode IOLinkChannelList(const xml::TXMLDocument& Doc)
{
    const xml::TXMLNode Root = Doc.DocumentElement();
    if (Root.NodeName() != u"IO-Link")
        IOLinkUnreadable(Format("its root element is \"%s\", not \"IO-Link\"", {Root.NodeName()}));
    const xml::TXMLNode List = Root.FindChild(u"IO-Link_Channels"_s);
    if (!List)
        IOLinkUnreadable(u"it has no \"IO-Link_Channels\""_s);
    return List;
}

// The positions of the entries of a list by their key, so that applying a
// file looks each stored item up at once. They are handed out in list
// order: the n-th stored item of a key goes to the n-th entry of that key,
// so entries that share a key (a description may repeat one) each keep
// their stored values.
template <class TKey>
class TIOLinkPositions {
public:
    template <class TList, class TKeyOf>
    TIOLinkPositions(const TList& List, TKeyOf KeyOf)
    {
        FPositions.reserve(qsizetype(List.size()));
        for (std::size_t I = 0; I < List.size(); ++I)
            FPositions[KeyOf(*List[I])].first.append(Integer(I));
    }
    // The next entry of Key; -1 when there is none left.
    Integer Take(const TKey& Key)
    {
        const auto It = FPositions.find(Key);
        if (It == FPositions.end() || It->second >= It->first.size())
            return -1;
        return It->first.at(It->second++);
    }

private:
    QHash<TKey, std::pair<QList<Integer>, qsizetype>> FPositions;
};

template <class TList, class TKeyOf>
auto IOLinkPositions(const TList& List, TKeyOf KeyOf)
{
    return TIOLinkPositions<decltype(KeyOf(*List.front()))>(List, KeyOf);
}

} // namespace

Boolean TIO_Link_Set_Access_Core::Load_Configuration()
{
    // The ports read now replace those the copies were made for; the
    // copies are settled against the file below.
    FStaged.clear();
    FLoad_Failed = false;
    FLoad_Error.clear();
    FSet_Aside_As.clear();
    FDescription_Errors.assign(Channels.size(), String());
    FUnfit_Settings.assign(Channels.size(), QStringList());
    FReplaced.assign(Channels.size(), std::nullopt);
    FNew_Items.assign(Channels.size(), false);
    FClass_B_Pin2.clear();
    Drop_Ports_Beyond_Variant();
    // Only a file that is not there means "no port set"; an empty file, a
    // folder, a device or a broken link in its place is a damaged one.
    if (Configuration_File_Absent()) {
        Complete_Interrupted_Copies(xml::TXMLNode());
        return true;
    }
    // A later load reads the files again: they may have changed.
    const auto Forget = qScopeGuard([this] { FLoaded_Descriptions.clear(); });
    try {
        xml::TXMLDocument Doc;
        Doc.LoadFromFile(File_IOLink_SetAccess);
        const xml::TXMLNode List = IOLinkChannelList(Doc);
        Complete_Interrupted_Copies(List);
        // Ports beyond the variant's are kept as read while one of them has
        // a device: the user decides on OK.
        Integer k = 0;
        Integer Counter = 0;
        for (xml::TXMLNode Node = List.FirstChild(); Node; Node = Node.NextSibling())
            if (Node.NodeType() == xml::TNodeType::ntElement && Node.NodeName() == u"Channel") {
                if (k < Num_Channels)
                    Load_Channel(k, Node, Counter);
                else
                    Keep_Beyond_Variant(Node, k + 1);
                ++k;
            }
        // Ports without a device go without a word.
        if (FBeyond_Devices.isEmpty())
            FBeyond_Ports.clear();
        Place_New_Items();
    } catch (const Exception& E) {
        // What was read before the fault is not shown as the file's; saving
        // would replace the user's file with empty ports, unless it is set
        // aside first.
        Reset_Ports();
        FLoad_Failed = true;
        FLoad_Error = E.Message();
        Error(E.Message() + u'\n' + LangFormat(IOLinkSetAsideAdviceText, {}));
        return false;
    }
    for (Integer Port = 0; Port < Integer(FReplaced.size()); ++Port)
        if (FReplaced[Port])
            Message(imkWarning, Replacement_Notice(Port));
    return true;
}

Boolean TIO_Link_Set_Access_Core::Configuration_File_Absent()
{
    const QFileInfo Info(File_IOLink_SetAccess);
    return File_IOLink_SetAccess.isEmpty() || (!Info.exists() && !Info.isSymLink());
}

String TIO_Link_Set_Access_Core::IODD_File_Path(const String& Name)
{
    // A copy waiting under its staged name is no description yet (found
    // whatever the letter case of the name).
    if (!IOLinkPlainFileName(Name) || !StagedFileTarget(LowerCase(Name)).isEmpty())
        return String();
    const String Found = FindExistingName(IODD_Folder(), Name);
    return Found.isEmpty() ? String() : IODD_Folder() + u'/' + Found;
}

void TIO_Link_Set_Access_Core::Keep_Beyond_Variant(const xml::TXMLNode& Node, Integer Port)
{
    IOLinkStore(Node, FBeyond_Ports);
    const String File = IOLinkAttr(Node.FindChild(u"IODD_File"_s), "FileName");
    if (!File.isEmpty())
        FBeyond_Devices << IOLinkPortWith(Port, File);
}

void TIO_Link_Set_Access_Core::Drop_Ports_Beyond_Variant()
{
    FBeyond_Ports.clear();
    FBeyond_Devices.clear();
}

String TIO_Link_Set_Access_Core::Unfit_Settings(Integer index) const
{
    if (index < 0 || std::size_t(index) >= FUnfit_Settings.size() || FUnfit_Settings[index].isEmpty())
        return String();
    return LangFormat(IOLinkUnfitSettingsText, {index + 1, Channel(index).IODD_File, FUnfit_Settings[index].join(u"; "_s)});
}

void TIO_Link_Set_Access_Core::Drop_Unfit_Settings()
{
    FUnfit_Settings.assign(Channels.size(), QStringList());
}

String TIO_Link_Set_Access_Core::Description_Error(Integer index) const
{
    return index >= 0 && std::size_t(index) < FDescription_Errors.size() ? FDescription_Errors[index] : String();
}

const TIO_Link_Set_Access_Core::TLoadedDescription* TIO_Link_Set_Access_Core::Load_Description(Integer k,
                                                                                             const String& FileName)
{
    const String Path = IODD_File_Path(FileName);
    if (Path.isEmpty()) {
        FDescription_Errors[k] = Format(SIOLinkNotInFolder, {FileName, IODD_Folder()});
        Message(imkWarning, Format(SIOLinkMissingIODD, {k + 1, FileName}));
        return nullptr;
    }
    const auto [Loaded, New] = FLoaded_Descriptions.try_emplace(Path);
    TLoadedDescription& Description = Loaded->second;
    if (New) {
        Description.Path = Path;
        try {
            std::unique_ptr<TIODD> IODD = Decode(Path);
            if (const String TooLarge = Lists_Size_Error(IODD.get(), 0); !TooLarge.isEmpty())
                throw EIODDError(TooLarge);
            Description.Identity = Identity_Of(*IODD, Path);
            Description.IODD = std::move(IODD);
        } catch (const Exception& E) {
            Description.Error = E.Message();
        }
    }
    if (!Description.IODD) {
        FDescription_Errors[k] = Description.Error;
        Message(imkWarning, Format(SIOLinkKeptAsStored, {k + 1, Description.Error}));
        return nullptr;
    }
    return &Description;
}

void TIO_Link_Set_Access_Core::Load_Channel(Integer k, const xml::TXMLNode& Node, Integer& Counter)
{
    TChannel_IOLink& Ch = Channel(k);
    Ch.IODD_File.clear();
    const xml::TXMLNode File = Node.FindChild(u"IODD_File"_s);
    if (!File)
        return;

    // A mode that is none of the four is kept by no port: reading it as
    // "Disable" would drop the port from the device.
    const std::optional<String> Mode = File.Attribute("Pin4Mode");
    if (Mode && *Mode != u"Disable" && *Mode != u"IO-Link" && *Mode != u"DIn" && *Mode != u"DOut")
        IOLinkUnreadable(Format("channel #%.2d has the unknown Pin 4 mode \"%s\"", {k + 1, *Mode}));
    Ch.Pin4Mode = Mode.value_or(u"Disable"_s);
    Ch.IODD_File = IOLinkAttr(File, "FileName");
    // Written back as read while the description cannot be read.
    Ch.Made_With = IOLinkStoredIdentity(File);
    TReplacement* Replacement = nullptr;
    Integer Start = Counter;
    Integer FirstInEnd = Counter;
    if (!Ch.IODD_File.isEmpty()) {
        if (const TLoadedDescription* Loaded = Load_Description(k, Ch.IODD_File)) {
            IODD_List[k] = Loaded->IODD;
            Ch.Erase_Lists();
            Create_List_Variables(k);
            FirstInEnd = Create_List_ProcessDataIn(k, Start);
            const Integer OutEnd = Create_List_ProcessDataOut(k, FirstInEnd);
            Counter = Create_List_Event(k, OutEnd);
            // A file saved before the description was recorded was made
            // with the one it names, as far as anyone can tell.
            if (!Ch.Made_With.Known() || Same_Description(Ch.Made_With, Loaded->Identity, Loaded->Path))
                Ch.Made_With = Loaded->Identity;
            else
                Replacement = &FReplaced[k].emplace(TReplacement{Loaded->Identity, {}, {}, {}, {}});
        }
    }

    Ch.ReadPin2 = IOLinkAttr(File, "ReadPin2", u"N"_s);
    Ch.Pin2_Pos = IOLinkAttr(File, "Pin2Pos");
    Ch.Pin2_Bit = IOLinkAttr(File, "Pin2Bit");
    Ch.Pin2_Inv = IOLinkAttr(File, "Pin2Inv", u"N"_s);
    Ch.Pin2_In_Type = IOLinkAttr(File, "Pin2InType", u"None"_s);
    Ch.Pin2_Mne = IOLinkAttr(File, "Pin2Mne");
    Ch.Pin4_Pos = IOLinkAttr(File, "Pin4Pos");
    Ch.Pin4_Bit = IOLinkAttr(File, "Pin4Bit");
    Ch.Pin4_Inv = IOLinkAttr(File, "Pin4Inv", u"N"_s);
    Ch.Pin4_Mne = IOLinkAttr(File, "Pin4Mne");
    Ch.TimeOut = IOLinkAttr(File, "TimeOut");
    // A class B port cannot read pin 2: what was set for it while the port
    // was class A is not kept against this variant, and OK names it.
    if (!Ch.TypeA) {
        Note_Class_B_Pin2(k);
        Ch.ReadPin2 = u"N"_s;
        Ch.Pin2_In_Type = u"None"_s;
    }

    if (IODD_List[k]) {
        QStringList Dropped;
        Apply_Variables(k, Node, Dropped);
        Apply_ProcessData(k, Node, Start, FirstInEnd, Counter, Dropped, Replacement);
        Apply_Events(k, Node, Dropped, Replacement);
        FUnfit_Settings[k] = std::move(Dropped);
    } else if (!Ch.IODD_File.isEmpty()) {
        // Kept to be written back while the port names the same file.
        std::vector<TChannelStoredNode> Stored;
        IOLinkForEachElement(Node, [&Stored](const xml::TXMLNode& Child) {
            for (const char* Name : IOLinkItemElements)
                if (Child.NodeName() == QLatin1String(Name))
                    IOLinkStore(Child, Stored);
        });
        Ch.Stored_Elements = std::move(Stored);
    }
}

void TIO_Link_Set_Access_Core::Apply_Variables(Integer k, const xml::TXMLNode& Node, QStringList& Dropped)
{
    TChannel_IOLink& Ch = Channel(k);
    auto Positions =
        IOLinkPositions(Ch.Var_List, [](const TVarObjValue& V) { return std::pair(V.Index, V.SubIndex); });
    // A variable element carries sixteen attributes: they are read in one
    // walk, not looked up one by one.
    enum { aIndex, aSubIndex, aValue, aEnable, aPosition, aBit, aTime, aOnCMD, aOnChange, aOnTimer, aReadTime, aCount };
    static constexpr const char* Names[aCount] = {"Index", "SubIndex", "Value",     "Enable",   "Position", "Bit",
                                                  "Time",  "On_CMD",   "On_Change", "On_Timer", "ReadTime"};
    QStringList Unmatched;
    IOLinkForEachElement(Node.FindChild(u"Variables"_s), [&Ch, &Positions, &Unmatched](const xml::TXMLNode& V) {
        const char* A[aCount];
        V.AttributesUtf8(Names, A, aCount);
        const Integer I = Positions.Take(std::pair(IOLinkAttr(A[aIndex]), IOLinkAttr(A[aSubIndex])));
        if (I < 0) {
            Unmatched << IOLinkItemKey(IOLinkAttr(A[aIndex]), IOLinkAttr(A[aSubIndex]));
            return;
        }
        TVarObjValue& Var = *Ch.Var_List[I];
        Var.Value = IOLinkAttr(A[aValue]);
        Var.Enable = IOLinkFlag(A[aEnable]);
        Var.Position = IOLinkAttr(A[aPosition]);
        Var.Bit = IOLinkAttr(A[aBit]);
        // The image reads a missing time as 0 and an empty one as 1000: a
        // missing one is kept as 0, so a save does not change the image.
        Var.Time = A[aTime] ? IOLinkAttr(A[aTime]) : u"0"_s;
        Var.On_CMD = IOLinkFlag(A[aOnCMD]);
        Var.On_Change = IOLinkFlag(A[aOnChange]);
        Var.On_Timer = IOLinkFlag(A[aOnTimer]);
        Var.ReadTime = IOLinkAttr(A[aReadTime]);
    });
    IOLinkAddDropped(Dropped, "variables", Unmatched);
}

void TIO_Link_Set_Access_Core::Apply_ProcessData(Integer k, const xml::TXMLNode& Node, Integer Start,
                                                 Integer FirstInEnd, Integer& Counter, QStringList& Dropped,
                                                 TReplacement* Replacement)
{
    const xml::TXMLNode ProcessData = Node.FindChild(u"ProcessData"_s);
    if (!ProcessData)
        return;
    TChannel_IOLink& Ch = Channel(k);
    const xml::TXMLNode Condition = ProcessData.FindChild(u"processDataCondition"_s);
    Ch.ProcDataCondition = 0;
    if (Condition) {
        // An alternative the description does not have would lose the
        // stored process data: a file not to read, unless the description
        // was replaced, whose first alternative is taken then.
        const Integer Stored = IntDef(Condition.Text(), -1);
        if (Has_Alternative(k, Stored))
            Ch.ProcDataCondition = Stored;
        else if (Replacement)
            Dropped << Format("process data alternative %s", {Condition.Text()});
        else
            IOLinkUnreadable(Format("channel #%.2d names the process data alternative \"%s\", which \"%s\" lacks",
                                    {k + 1, Condition.Text(), Ch.IODD_File}));
    }
    Ch.ProcessData_Erase();
    Create_List_ProcessDataIn(k, Start);
    Counter = Create_List_ProcessDataOut(k, FirstInEnd);

    const auto KeyOf = [](const TProcDataObjValue& Item) { return std::pair(Item.variableId, Item.SubIndex); };
    const auto KeyOfRecord = [](const xml::TXMLNode& Record) {
        return std::pair(IOLinkAttr(Record, "VariableId"), IOLinkAttr(Record, "SubIndex"));
    };
    // In records by position while the position holds the same process
    // data, else by key; out records by key. A record no item takes is
    // dropped, and so is every record of a list the alternative lacks. The
    // records of a replaced description go by key only: its items may have
    // moved.
    for (const Boolean PdIn : {true, false}) {
        auto* List = Ch.PD_List(PdIn);
        const char* Side = PdIn ? "process data in" : "process data out";
        std::optional<TIOLinkPositions<std::pair<String, String>>> Positions;
        if (List)
            Positions.emplace(*List, KeyOf);
        std::vector<bool> Taken(List ? List->size() : 0);
        QStringList Unmatched;
        Integer N = 0;
        const auto Apply = [&](const xml::TXMLNode& Record) {
            const Integer Position = N++;
            if (!List)
                return false;
            Integer I = -1;
            if (!Replacement && PdIn && std::size_t(Position) < List->size()
                && (*List)[Position]->variableId == IOLinkAttr(Record, "VariableId"))
                I = Position;
            else
                I = Positions->Take(KeyOfRecord(Record));
            if (I < 0)
                return false;
            Taken[I] = true;
            if (Replacement)
                IOLinkApplyToCurrent(*(*List)[I], Record, Side, Replacement->Changes);
            else
                IOLinkApplyRecord(*(*List)[I], Record);
            return true;
        };
        IOLinkForEachElement(ProcessData.FindChild(PdIn ? u"ProcessDataIn"_s : u"ProcessDataOut"_s),
                             [&](const xml::TXMLNode& Record) {
                                 if (!Apply(Record))
                                     Unmatched << IOLinkItemKey(IOLinkAttr(Record, "VariableId"),
                                                                IOLinkAttr(Record, "SubIndex"));
                             });
        IOLinkAddDropped(Dropped, Side, Unmatched);
        if (Replacement && List)
            IOLinkAddUntaken(Taken, *List, PdIn ? Replacement->New_In : Replacement->New_Out);
    }
}

void TIO_Link_Set_Access_Core::Apply_Events(Integer k, const xml::TXMLNode& Node, QStringList& Dropped,
                                            TReplacement* Replacement)
{
    TChannel_IOLink& Ch = Channel(k);
    auto Positions = IOLinkPositions(Ch.Event_List, [](const TEventObjValue& E) { return E.RealCode; });
    QStringList Unmatched;
    std::vector<bool> Taken(Ch.Event_List.size());
    IOLinkForEachElement(Node.FindChild(u"Events"_s), [&](const xml::TXMLNode& E) {
        const Integer I = Positions.Take(IntDef(IOLinkAttr(E, "Code"), -1));
        if (I < 0) {
            Unmatched << IOLinkAttr(E, "Code");
            return;
        }
        Taken[I] = true;
        TEventObjValue& Event = *Ch.Event_List[I];
        Event.Enable = IOLinkFlag(E, "Enable");
        Event.TimeOut = IOLinkAttr(E, "TimeOut", u"1000"_s);
        Event.Position = IOLinkAttr(E, "Position", u"0"_s);
        Event.Bit = IOLinkAttr(E, "Bit", u"0"_s);
        Event.Mnemonic = IOLinkAttr(E, "Mnemonic", u"0"_s);
    });
    IOLinkAddDropped(Dropped, "events", Unmatched);
    if (Replacement)
        IOLinkAddUntaken(Taken, Ch.Event_List, Replacement->New_Events);
}

void TIO_Link_Set_Access_Core::Note_Class_B_Pin2(Integer k)
{
    const TChannel_IOLink& Ch = Channel(k);
    QStringList Lost;
    if (Ch.ReadPin2 == u"Y")
        Lost << LangFormat(IOLinkReadPin2Header, {});
    if (Ch.Pin2_In_Type != u"None")
        Lost << Ch.Pin2_In_Type;
    if (!Lost.isEmpty())
        FClass_B_Pin2 << IOLinkPortWith(k + 1, Lost.join(u", "_s));
}

QStringList TIO_Link_Set_Access_Core::Disabled_Ports_With_Devices() const
{
    QStringList Ports;
    for (Integer Port = 0; Port < Integer(Channels.size()); ++Port)
        if (Channel(Port).Pin4Mode == u"Disable" && !Channel(Port).IODD_File.isEmpty())
            Ports << IOLinkPortWith(Port + 1, Channel(Port).IODD_File);
    return Ports;
}
