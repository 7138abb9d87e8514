/*
 * Shared helpers for reading table files and writing description files. TTable_File_Reader loads
 * an XML document once, when it is constructed. Its Section and Required lookups throw
 * ETableFileError with a message naming the file, the section and, for rows, the row number. The
 * save helpers ask for a target under Path_Project and confirm overwriting, and
 * Run_Description_Writer turns a writer's Exception into an error box.
 */
#include "protocols/ethernet/UDescription_Files.h"

#include "protocols/ethernet/UBACnet_EDE_File.h"
#include "protocols/ethernet/UProfinetXML.h"
#include "protocols/ethernet/USNMP_MIB.h"
#include "rtl/Dialogs.h"
#include "shell/UComon.h"
#include "shell/ULanguage.h"
#include "shell/UDeviravizevFirmWare.h"

TTable_File_Reader::TTable_File_Reader(const String& FileName) : FFileName(FileName)
{
    FDoc.LoadFromFile(FileName);
}

xml::TXMLNode TTable_File_Reader::Section(const char* Name) const
{
    return Section(Root(), Name);
}

xml::TXMLNode TTable_File_Reader::Section(const xml::TXMLNode& Parent, const char* Name) const
{
    const xml::TXMLNode Node = Parent.FindChild(Name);
    if (!Node)
        throw ETableFileError(Format("Error in the file \"%s\": the section \"%s\" is missing", {FFileName, Name}));
    return Node;
}

String TTable_File_Reader::Required(const xml::TXMLNode& Row, int Row_Number, const char* Attribute) const
{
    const std::optional<String> Value = Row.Attribute(Attribute);
    if (!Value)
        throw ETableFileError(Format("Error in the file \"%s\": row %d of \"%s\" has no attribute \"%s\"",
                                     {FFileName, Row_Number, Row.Parent().NodeName(), Attribute}));
    return *Value;
}

std::vector<xml::TXMLNode> Child_Elements(const xml::TXMLNode& Node)
{
    std::vector<xml::TXMLNode> Elements;
    // Text, comment and other non-element children are skipped, so the result holds elements only,
    // in document order.
    for (xml::TXMLNode Child = Node.FirstChild(); Child; Child = Child.NextSibling())
        if (Child.NodeType() == xml::TNodeType::ntElement)
            Elements.push_back(Child);
    return Elements;
}

bool Confirm_Replace(const String& FileName)
{
    // FileExists short-circuits, so the question appears only when the file is already there; any
    // answer but Yes stops the save.
    return !FileExists(FileName) || MessageDlg(Lang.Strings(1505), mtConfirmation, mbYesNo, 0) == mrYes;
}

std::optional<String> Ask_Description_File(TSaveDialog* Dialog)
{
    // A missing dialog, a cancelled dialog and a refused overwrite all give an empty result, so
    // callers cannot tell these three cases apart.
    if (!Dialog)
        return std::nullopt;
    Dialog->SetInitialDir(Path_Project);
    if (!Dialog->Execute())
        return std::nullopt;
    const String FileName = Dialog->FileName();
    if (!Confirm_Replace(FileName))
        return std::nullopt;
    return FileName;
}

void Run_Description_Writer(const std::function<void()>& Writer)
{
    // Only Exception is caught and shown; any other exception type leaves this function.
    try {
        Writer();
    } catch (const Exception& E) {
        MessageDlg(E.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    }
}

void Set_Ethernet_Step_Routines()
{
    Step_Routines.Create_GSDML_File = Create_GSDML_File;
    Step_Routines.Create_EDE_File = Create_EDE_File;
    Step_Routines.Create_MIB_File = Create_MIB_File;
}
