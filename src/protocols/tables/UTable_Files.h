#pragma once
// The step table files as the table windows and the description-file
// writers (GSDML, MIB, EDE, ESI) read them, and what the writers share:
// asking for the file to write and showing their failures.
#include "platform/XmlDoc.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class TSaveDialog;

// A table file that lacks what a writer needs.
RTL_DECLARE_EXCEPTION(ETableFileError, Exception)

// The rows of one table of a step table file: the elements named "row" of
// every section at Path, in file order (a hand-merged file may repeat a
// section). Path names the elements from Root down to the section; a null
// name is skipped, so the rows of a sectionless table stand under Root.
// The table windows and the description writers read a table alike.
struct TTable_Rows {
    std::vector<xml::TXMLNode> Rows;
    // The first name of Path that no element bears; null when all are there.
    const char* Missing = nullptr;
    // The other elements of the sections: they are no rows and left out.
    qsizetype Foreign = 0;
    String First_Foreign;
    // Elements inside rows (a row holds attributes only): left out too. The
    // first one's name and its row (from 1).
    qsizetype Nested = 0;
    String First_Nested;
    qsizetype First_Nested_Row = 0;
};
TTable_Rows Table_Rows(const xml::TXMLNode& Root, std::initializer_list<const char*> Path);

// A step table file loaded into a document of the writer's own; its root
// is the document element.
class TTable_File_Reader {
public:
    // Loads the file; EXMLError when it cannot be read or is no XML.
    explicit TTable_File_Reader(const String& FileName);

    xml::TXMLNode Root() const { return FDoc.DocumentElement(); }
    // The section of that name under the root; ETableFileError naming the
    // file and the section when it is missing.
    xml::TXMLNode Section(const char* Name) const;
    // The rows of the table at Path (Table_Rows); ETableFileError naming the
    // file and the section when a name of Path is missing.
    std::vector<xml::TXMLNode> Rows(std::initializer_list<const char*> Path) const;
    // An attribute a row must have; ETableFileError naming the file, the
    // section, the row (from 1) and the attribute when it is missing.
    String Required(const xml::TXMLNode& Row, int Row_Number, const char* Attribute) const;

private:
    String FFileName;
    xml::TXMLDocument FDoc;
};

// The child elements of Node in order (comments and texts left out).
std::vector<xml::TXMLNode> Child_Elements(const xml::TXMLNode& Node);

// True when FileName does not exist or the user allows replacing it
// (text 1505, Yes and No).
bool Confirm_Replace(const String& FileName);

// The file a description is written to: Dialog opened in the project
// folder, and an existing file replaced only as Confirm_Replace allows.
// Nothing when there is no dialog or the user stops.
std::optional<String> Ask_Description_File(TSaveDialog* Dialog);

// Runs a writer; an error it raises is shown in an error box with its text.
void Run_Description_Writer(const std::function<void()>& Writer);
