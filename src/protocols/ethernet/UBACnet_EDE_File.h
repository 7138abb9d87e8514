#pragma once
// The BACnet EDE file writer: a semicolon-separated list of every object of
// the BACnet object tables ("BACnet_Slave_SetAccess.xml") with its name,
// object type, instance number and engineering unit, for import into a
// BACnet client tool.
#include "rtl/Classes.h"

#include <QStringList>

// One object line of the file.
class TBACnet_EDE_Obj : public TObject {
public:
    String Keyname;
    String DevObjInstance;
    String ObjectName;
    String ObjectType;
    String ObjectInstance;
    String Description;
    String UnitCode;
};

// Write_EDE_File, with an error shown in an error box and its warning in a
// warning box.
void Create_EDE_File(const String& FileName);
// The file's lines, stamped Written_At: the seven header lines, then one
// line per row of the read table and of the write table. Device settings
// come from File_ParGen (missing or unreadable keys take their defaults);
// the rows from File_BACnet_Slave_SetAccess (none without the file).
// Raises when that file is no XML, lacks a section or a row lacks
// "Data_Type", "Eng_Unit" or "Mnemonic". Object names and keynames are
// unique and not blank: a blank name becomes "Object_<type>_<instance>",
// a name met again takes "_2", "_3" ... within its length.
QStringList EDE_Lines(TDateTime Written_At);
// Writes EDE_Lines to FileName: Windows-1252, CR LF, replacing any file;
// nothing is written when the lines cannot be built. The result is the
// warning (text 2161) naming the texts that held characters outside the
// code page, written as "?"; empty when there were none.
String Write_EDE_File(const String& FileName);
