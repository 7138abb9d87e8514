/*
 * Reads step table files for the description writers and finds table rows for the table windows as
 * well. Table_Rows walks a path of element names down from the root, collecting every matching
 * element at each step, and gathers the row elements of the sections it ends at while counting
 * what it leaves out. TTable_File_Reader wraps one loaded document and turns a missing section or
 * attribute into ETableFileError naming the file; the free helpers ask for an output file and show
 * a writer's errors.
 */
#include "protocols/tables/UTable_Files.h"

#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

#include <cstring>

TTable_File_Reader::TTable_File_Reader(const String& FileName) : FFileName(FileName)
{
    FDoc.LoadFromFile(FileName);
}

namespace {

ETableFileError Missing_Section(const String& FileName, const char* Name)
{
    return ETableFileError(Format("Error in the file \"%s\": the section \"%s\" is missing", {FileName, Name}));
}

// The child elements of the Parents named Name, in file order.
std::vector<xml::TXMLNode> Children_Named(const std::vector<xml::TXMLNode>& Parents, const char* Name)
{
    std::vector<xml::TXMLNode> Found;
    // Every parent is searched, so a step below repeated sections finds children under each of
    // them, in parent order.
    for (const xml::TXMLNode& Parent : Parents)
        for (const xml::TXMLNode& Child : Child_Elements(Parent))
            if (std::strcmp(Child.NameUtf8(), Name) == 0)
                Found.push_back(Child);
    return Found;
}

} // namespace

TTable_Rows Table_Rows(const xml::TXMLNode& Root, std::initializer_list<const char*> Path)
{
    TTable_Rows Table;
    std::vector<xml::TXMLNode> Sections{Root};
    for (const char* Name : Path) {
        // Skipping null names lets a caller pass an optional level, as Load_File does with a
        // window that has no sections parent.
        if (!Name)
            continue;
        Sections = Children_Named(Sections, Name);
        // Once a level comes out empty the search stops; Rows stays empty and Missing names that
        // level.
        if (Sections.empty()) {
            Table.Missing = Name;
            return Table;
        }
    }
    for (const xml::TXMLNode& Section : Sections)
        for (const xml::TXMLNode& Child : Child_Elements(Section)) {
            if (std::strcmp(Child.NameUtf8(), "row") != 0) {
                if (Table.Foreign++ == 0)
                    Table.First_Foreign = Child.NodeName();
                continue;
            }
            Table.Rows.push_back(Child);
            const std::vector<xml::TXMLNode> Inside = Child_Elements(Child);
            // Only the first row holding elements is recorded; its number is the row's 1-based
            // place in Rows, taken right after the push, so elements inside the third row give
            // First_Nested_Row 3.
            if (!Inside.empty() && Table.Nested == 0) {
                Table.First_Nested = Inside.front().NodeName();
                Table.First_Nested_Row = qsizetype(Table.Rows.size());
            }
            Table.Nested += qsizetype(Inside.size());
        }
    return Table;
}

xml::TXMLNode TTable_File_Reader::Section(const char* Name) const
{
    const xml::TXMLNode Node = Root().FindChild(Name);
    if (!Node)
        throw Missing_Section(FFileName, Name);
    return Node;
}

std::vector<xml::TXMLNode> TTable_File_Reader::Rows(std::initializer_list<const char*> Path) const
{
    TTable_Rows Table = Table_Rows(Root(), Path);
    if (Table.Missing)
        throw Missing_Section(FFileName, Table.Missing);
    return std::move(Table.Rows);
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
    for (xml::TXMLNode Child = Node.FirstChild(); Child; Child = Child.NextSibling())
        if (Child.NodeType() == xml::TNodeType::ntElement)
            Elements.push_back(Child);
    return Elements;
}

bool Confirm_Replace(const String& FileName)
{
    // The question is shown only when the file already exists.
    return !FileExists(FileName) || MessageDlg(Lang.Strings(1505), mtConfirmation, mbYesNo, 0) == mrYes;
}

std::optional<String> Ask_Description_File(TSaveDialog* Dialog)
{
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
    try {
        // Only exceptions derived from Exception are caught; their message is shown and the call
        // then returns normally.
        Writer();
    } catch (const Exception& E) {
        MessageDlg(E.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    }
}
