#pragma once
// "IO-Link Set Access": the ports of the device variant, one channel object
// and one decoded description per port, inserting and deleting a port's
// description, the file "IOLink_SetAccess.xml" and the configuration check.
//
// TIO_Link_Set_Access_Core is the part that needs no window; the window
// (TFIO_Link_Set_Access) owns one, shows its channels in its grids, writes
// every edit into them and drives its operations. Messages go to OnMessage:
// the window shows a box, cfgtool prints them, tests collect them.
#include "iolink/UIOLink_Channel.h"
#include "iolink/UIOLink_IODD_Decode.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

enum TIOLink_MsgKind { imkError, imkWarning };
using TIOLink_MessageEvent = std::function<void(TIOLink_MsgKind Kind, const String& Text)>;

// Limits of the gateway's data.
inline constexpr Integer IOLink_Max_Position = 1438;

class TIO_Link_Set_Access_Core {
public:
    TIO_Link_Set_Access_Core();
    ~TIO_Link_Set_Access_Core();
    TIO_Link_Set_Access_Core(const TIO_Link_Set_Access_Core&) = delete;
    TIO_Link_Set_Access_Core& operator=(const TIO_Link_Set_Access_Core&) = delete;

    // The decoded description of each port; null for a port without one.
    // Ports loaded with the same file share one, which no one changes.
    std::vector<std::shared_ptr<TIODD>> IODD_List;
    // One channel object per port, port 1 first.
    std::vector<std::unique_ptr<TChannel_IOLink>> Channels;
    // The ten device variant names (model code and suffix), in table order.
    TStringList Devices;
    Integer Num_Channels = 0;
    Integer NChannelsA = 0;
    Integer NChannelsB = 0;

    // Where messages go; nothing is shown while it is unset.
    TIOLink_MessageEvent OnMessage;

    // ----------------------------------------------------------- ports

    void IOLink_Get_Device_List();
    // Number of ports of the variant in File_ParGen (Device_Variant_Index);
    // sets NChannelsA and NChannelsB. No file or no key: 8 class A ports;
    // an unknown name too, reported as a warning (Variant_Error).
    Integer Get_ParGen_SelectDevice();
    // The report of an unknown variant at the last Get_ParGen_SelectDevice.
    const String& Variant_Error() const { return FVariant_Error; }
    // New channel objects for the variant in File_ParGen (class B ports
    // first, Pin 4 mode "Disable") and no descriptions.
    void Create_Channels();

    // ------------------------------------------------ descriptions of ports
    // Ports are counted from 0 here (the window's row minus one).

    // Copies the description file FileName (a full path; the window passes
    // the catalog's file) into the configuration's "IODD" folder, decodes it
    // and builds the port's lists with automatic positions. False, with the
    // port unchanged, when the file is gone (silently), does not decode, has
    // more entries than the image takes of a port (Lists_Size_Error) or
    // cannot be copied completely (with an error message). The copy waits
    // under its staged name (StageFileCopy) and takes the description's
    // name only once Save_Configuration has saved the file, so a
    // description of the same name, and the ports made with it, stay whole
    // until then.
    Boolean Insert_IODD_File(Integer index, const String& FileName);
    // The copies of inserted descriptions not put in place after a save
    // (the window closed without OK, a new showing, Create_Channels, the
    // core's end): each that the file as saved records for a port of its
    // name takes its place (a save that failed once the file was in place),
    // the others go.
    void Settle_Staged_Copies();
    // Opening a configuration (the program's, and every command's that
    // reads or writes one) settles what killed saves left: saves in place
    // in its folder, "bin" and "IODD" (SettleInterruptedSaves, unless
    // another copy holds the configuration), and the staged descriptions
    // of "IODD", against the file as saved, without a word (a copy that
    // cannot take its place waits for the window's load, which reports
    // it). What the user is to be told of leftovers left as they are.
    static QStringList Settle_Interrupted_Copies();
    // Frees the port's description and lists and empties its file name; the
    // Pin 4 mode, the Read Pin 2 flag and the time-out stay.
    void Delete_IODD(Integer index);
    // Switches a port with a description to process-data alternative
    // Condition and rebuilds its process-data lists from byte 0. False when
    // the port has no description or no such alternative, and (with an
    // error) when the alternative has more items than the image takes.
    Boolean Change_ProcessData_Condition(Integer index, Integer Condition);

    // First free input and output bytes after the ports before RowInUse.
    void Find_First_Address_Data_Free(Integer RowInUse, Integer& Num_In, Integer& Num_Out) const;
    void Create_List_Variables(Integer index);
    void Insert_Variable(Integer index, const TVariable* aVar, const TVariable* refVar, Boolean VarRef,
                         const TIODD* IODD);
    // Build the list of the alternative ProcDataCondition from byte
    // add_Data; the next free byte, or add_Data when nothing is built.
    Integer Create_List_ProcessDataIn(Integer index, Integer add_Data);
    Integer Create_List_ProcessDataOut(Integer index, Integer add_Data);
    Integer Create_List_ProcessData(Integer index, Boolean ProcessDataIN, Integer add_Data);
    Integer Insert_ProcessData(Integer index, const TProcessDataInOut* aProccData, Boolean ProcessDataIN,
                               const TIODD* IODD, Integer add_Data);
    // Events one bit each from bit 0 of byte add_Data; the next free byte.
    Integer Create_List_Event(Integer index, Integer add_Data);
    void Insert_Event(Integer index, const TEventData* aEvent, Boolean EventRef, const TIODD* IODD,
                      Integer& add_Data, Integer& Bit);

    // ---------------------------------------------- "IOLink_SetAccess.xml"

    // Reads File_IOLink_SetAccess, when it exists, into the channels that
    // Create_Channels made. First a copy that a save left under its staged
    // name (killed before it was put in place) takes its place when the
    // file records it for a port of its name, and goes otherwise. False
    // when the file cannot be read (empty, not a regular file), is not
    // well-formed, lacks the root "IO-Link" or its
    // "IO-Link_Channels", or holds a Pin 4 mode or a process-data
    // alternative that cannot be kept: the error is shown, every port is
    // left unset, and Save_Configuration refuses to replace the file until
    // a later load succeeds or it is set aside (Set_Aside_Unreadable_File).
    // Only "Channel" elements are ports. A port whose description cannot be
    // found or used keeps its stored items, with a warning; a port whose
    // description is not the one its settings were made with takes the
    // current description's values, with a warning (Replacement_Notice).
    Boolean Load_Configuration();
    // Writes File_IOLink_SetAccess from the channels, then the ports beyond
    // the variant that are kept, then puts the copies of inserted
    // descriptions in their places. False, with an error shown, when the
    // file could not be written, was unreadable at load and is not to be
    // set aside, a port's stored settings are unsettled
    // (Stored_Settings_Error), or a copy could not be put in place (the
    // next load puts it there when the file records it). The messages of
    // the writing are said once it let go of the configuration's turn.
    Boolean Save_Configuration();
    // The text of the document Save_Configuration would write now.
    String Configuration_Text() const;
    Boolean Load_Failed() const { return FLoad_Failed; }
    // Why the last load failed; empty when it did not.
    const String& Load_Error() const { return FLoad_Error; }
    // The first name beside the unreadable file that nothing holds:
    // "IOLink_SetAccess.unreadable.xml", then "...unreadable-2.xml" ...
    String Set_Aside_Name() const;
    // The next save first renames the file that could not be read to As
    // (never replacing anything there) and puts it back when the save fails.
    void Set_Aside_Unreadable_File(const String& As) { FSet_Aside_As = As; }
    // Where the next save sets the file aside; empty when it does not.
    const String& Set_Aside_As() const { return FSet_Aside_As; }
    // Whether File_IOLink_SetAccess is not there at all, which means "no
    // port set"; anything else in its place is read, and reported when it
    // cannot be.
    static Boolean Configuration_File_Absent();

    // Stored settings of a port that its description file no longer takes
    // (another device's or version's file under the same name): the error
    // naming the port, the file and what would be dropped; empty when all
    // fit. The check and Save_Configuration refuse such a port until
    // Drop_Unfit_Settings; inserting or deleting its description clears it.
    String Unfit_Settings(Integer index) const;
    void Drop_Unfit_Settings();
    // A port whose description file is not the one its settings were made
    // with (another device identity or content; Made_With): the error that
    // asks to confirm it in the window; empty otherwise. The load has given
    // the port the current description's values; Replacement_Notice names
    // the port, what changes and what is dropped.
    String Replaced_Description(Integer index) const;
    String Replacement_Notice(Integer index) const;
    // The first of Replaced_Description and Unfit_Settings: the check, the
    // save and the images stop at it.
    String Stored_Settings_Error(Integer index) const;
    // What OK takes on Yes: the current descriptions become the ones the
    // settings were made with, and the unfit settings are dropped.
    void Take_Current_Descriptions();
    // The description of a file: the device identity and the digest of
    // what it says (the line ends and a UTF-8 byte-order mark left out).
    // Raises when the file cannot be read.
    static TIODDIdentity Identity_Of(const TIODD& IODD, const String& FileName);
    // Ports of the file beyond the device variant's, when one of them has a
    // device: "Channel #07 (file)" for each such port. They are written back
    // as read after the variant's ports until Drop_Ports_Beyond_Variant.
    const QStringList& Ports_Beyond_Variant() const { return FBeyond_Devices; }
    void Drop_Ports_Beyond_Variant();
    // Class B ports of the variant whose file holds a "Read Pin 2" or a
    // Pin 2 input type (set while they were class A), which they cannot
    // keep: "Channel #01 (Read Pin 2, PNP (Pull Down))" for each.
    const QStringList& Class_B_Pin2_Losses() const { return FClass_B_Pin2; }
    void Forget_Class_B_Pin2_Losses() { FClass_B_Pin2.clear(); }
    // Ports that name a description while their Pin 4 mode is "Disable":
    // "Channel #01 (file)" for each.
    QStringList Disabled_Ports_With_Devices() const;

    // ------------------------------------------- room for a port's new items
    // Items the program adds to a port (a description inserted, the items
    // a replaced description adds) may need more bytes than lie before the
    // next port. The ports after it then move up by what is needed, each
    // keeping its own layout, once the user agrees: the question naming
    // them and their bytes, empty when none needs to move.
    String Move_Following_Ports_Question() const;
    void Move_Following_Ports();

    // ----------------------------------------------------------- the check

    // Stops at the first error (shown, False); the position advice of
    // variables is a warning after which the check goes on.
    Boolean Check_Configuration();
    // The check and, when it passes, the save: what OK does.
    Boolean Check_And_Save();
    Boolean VarInRange(const String& Value, Integer Ind_Chan, Integer Ind_Var);
    // Whether the text is a valid value of the simple type (already
    // resolved when it was a reference); shows nothing.
    Boolean Check_SimpleDataType(const TSimpleDataType* aSimpleDT, const String& Value) const;

    // Files of the open configuration.
    static String IODD_Folder();
    // The stored description name Name in the "IODD" folder (matched
    // ignoring case); empty for a name that is not a plain file name, so
    // no stored name reaches outside the folder, and for a missing file.
    static String IODD_File_Path(const String& Name);
    // Why the description of the port could not be used at the last load
    // (not found, or not decoded); empty when it could.
    String Description_Error(Integer index) const;
    // For a port in IO-Link mode that names a description file: the error,
    // naming the port and the file, when that file is not in the "IODD"
    // folder now or its description could not be used; empty otherwise.
    // The check and the images stop at it.
    String IOLink_Description_Error(Integer index) const;

    // What the image takes of a port: entries addressed by an 8-bit
    // sub-index, 255 process data items each way, and no more variable
    // entries or events than these.
    static constexpr Integer Max_SubIndex = 255;
    static constexpr Integer Max_ProcessData_Items = 255;
    static constexpr Integer Max_Port_Entries = 65535;
    // Why the lists of the description for alternative Condition would go
    // beyond what the image takes; empty when they would not.
    static String Lists_Size_Error(const TIODD* IODD, Integer Condition);
    // Whether a port may stand on alternative Condition: 0 always (the
    // writer's value for a description without process data), another
    // one only when the port's description has it.
    Boolean Has_Alternative(Integer index, Integer Condition) const;

private:
    Boolean FLoad_Failed = false;
    String FLoad_Error;
    String FSet_Aside_As;
    // A port whose description is not the one its settings were made with:
    // the current one, what its values change, and the items it adds,
    // placed once every port is read.
    struct TReplacement {
        TIODDIdentity Now;
        QStringList Changes;
        std::vector<TProcDataObjValue*> New_In, New_Out;
        std::vector<TEventObjValue*> New_Events;
    };
    std::vector<std::optional<TReplacement>> FReplaced;
    // Ports whose items the program placed since the load (inserted, or
    // added by a replaced description) and the ports after them have not
    // been moved for.
    std::vector<bool> FNew_Items;
    // A port after new items moved up By bytes of its input (In) or output
    // data, which it held from From to before To.
    struct TPortMove {
        Integer Port;
        Boolean In;
        Int64 From, To, By;
    };
    std::vector<TPortMove> Following_Port_Moves() const;
    QStringList FClass_B_Pin2;
    std::vector<String> FDescription_Errors;
    // What of each port's stored items no entry takes ("variables 80").
    std::vector<QStringList> FUnfit_Settings;
    // The "Channel" elements beyond the variant's ports, as read.
    std::vector<TChannelStoredNode> FBeyond_Ports;
    QStringList FBeyond_Devices;
    String FVariant_Error;
    // The decimal separator of the check running.
    Char FDecSep = u',';

    void Message(TIOLink_MsgKind Kind, const String& Text) const;
    void Error(const String& Text) const { Message(imkError, Text); }
    // Messages said while Work holds the configuration's turn wait until it
    // let go of it: a box the user has to answer would keep every other
    // copy waiting for the folder meanwhile. Nested, the outer one says them.
    Boolean Saying_After_Turn(const std::function<Boolean()>& Work);
    mutable std::optional<std::vector<std::pair<TIOLink_MsgKind, String>>> FHeld_Messages;
    // Save_Configuration's writing, on the configuration's turn.
    Boolean Save_On_Turn();
    TChannel_IOLink& Channel(Integer index) const { return *Channels[index]; }
    // A port with a channel object and a place for its description.
    Boolean Valid_Port(Integer index) const;
    const TIODD* Description(Integer index) const;
    void Erase_Port(Integer index);
    // The decoded file in full; raises EIODDError.
    static std::unique_ptr<TIODD> Decode(const String& FileName);
    // The digest Identity_Of records: of what the file says.
    static String Content_Digest(const String& FileName);

    // Copies of inserted descriptions waiting under their staged names for
    // the save (UIO_Link_Set_Access_Staged.cpp): the file each replaces,
    // the staged copy, the name ports give it and the description's
    // identity.
    struct TStagedCopy {
        String Target;
        String Staged;
        String Name;
        TIODDIdentity Identity;
    };
    std::vector<TStagedCopy> FStaged;
    // Copies Source to the staged name of Target for the ports that name it
    // Name, replacing a copy staged for Target before.
    void Stage_Copy(const String& Source, const String& Target, const String& Name, const TIODDIdentity& Identity);
    // The file a port's description is read from now: its staged copy
    // while the port names one, else IODD_File_Path; empty when missing.
    String Description_Path(Integer index) const;
    // On the save's turn, before the file that names them is written:
    // whether every copy staged is still there (a load of another copy that
    // held the configuration while this copy's lock was away settles them
    // as leftovers). False, with an error, when one is gone.
    Boolean Staged_Copies_Kept();
    // After the save: the copies take their places. False, with an error,
    // when one could not be put in place.
    Boolean Put_Staged_Copies_In_Place();
    // What a kill between the save and Put_Staged_Copies_In_Place left in
    // the "IODD" folder, read against the ports of List (none when null),
    // and what a kill while a copy was written left of it.
    void Complete_Interrupted_Copies(const xml::TXMLNode& List);
    // Complete_Interrupted_Copies against the file as saved; a file that
    // cannot be read leaves the copies.
    void Complete_Against_Saved_File();
    // The files decoded by the load running, by path: null for one that
    // cannot be used, with the reason.
    struct TLoadedDescription {
        std::shared_ptr<TIODD> IODD;
        TIODDIdentity Identity;
        String Path;
        String Error;
    };
    // Whether settings recorded as made with Recorded were made with the
    // description Now of FileName: the same identity and content, also as
    // the last version recorded it (a digest of the file's bytes).
    static Boolean Same_Description(const TIODDIdentity& Recorded, const TIODDIdentity& Now, const String& FileName);
    // The description of port k for a load; null, with a warning, when it
    // is missing or cannot be used. A file is decoded once per load.
    const TLoadedDescription* Load_Description(Integer k, const String& FileName);
    std::map<String, TLoadedDescription> FLoaded_Descriptions;

    // Reading one "Channel" element into port k, with the running counter
    // of automatic positions.
    void Load_Channel(Integer k, const xml::TXMLNode& Node, Integer& Counter);
    // Each adds what of the stored items no entry of the description
    // takes to Dropped. For a port whose description was replaced
    // (Replacement), the values the description gives follow the current
    // one, and the items the file does not name are noted as new.
    void Apply_Variables(Integer k, const xml::TXMLNode& Node, QStringList& Dropped);
    void Apply_ProcessData(Integer k, const xml::TXMLNode& Node, Integer Start, Integer FirstInEnd, Integer& Counter,
                           QStringList& Dropped, TReplacement* Replacement);
    void Apply_Events(Integer k, const xml::TXMLNode& Node, QStringList& Dropped, TReplacement* Replacement);
    void Keep_Beyond_Variant(const xml::TXMLNode& Node, Integer Port);
    // Every port unset, as after Create_Channels (a failed load).
    void Reset_Ports();
    // Notes the pin 2 settings port k holds as read when it is class B,
    // which it cannot keep.
    void Note_Class_B_Pin2(Integer k);
    // Places the new items of replaced ports right after each port's own
    // bytes and notes the ports as holding new items.
    void Place_New_Items();
    // "made for vendor 77 device 1001, now vendor 79 device 3003".
    String Identity_Change(Integer index) const;
    // Renames the unreadable file to FSet_Aside_As; false, with an error.
    Boolean Set_Aside_File();
    // The ports, then the ports beyond the variant that are kept.
    void Build_Configuration(xml::TXMLDocument& Doc) const;

    // Where the data of the ports checked so far ends, input and output,
    // and the port whose data ends there (from 1; 0 for none).
    struct TCheckTotals {
        Integer TotIn = 0, TotIn_Port = 0;
        Integer TotOut = 0, TotOut_Port = 0;
        Integer MaxIn = 0, MaxIn_Port = 0;
    };
    // The rules of the check for one port (from 1); False at the first error.
    Boolean Check_IOLink_Port(Integer Port, TCheckTotals& Totals);
    Boolean Check_Variables(Integer Port);
    Boolean Check_Variable_Groups(Integer Port);
    Boolean Check_ProcessData(Integer Port, Boolean PdIn, Integer Total, Integer Total_Port, Integer& MaxEnd);
    Boolean Check_Events(Integer Port, TCheckTotals& Totals);
    Boolean Check_Pin2(Integer Port);
    Boolean Check_Pin4(Integer Port);
};
