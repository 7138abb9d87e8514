#pragma once
// Writing rows of texts into workbooks, always as Office Open XML, from
// cell A1 on: a text in the invariant number form that reads back the same
// (FloatToStr's) as a number, every other text as a text, escaped where XML
// cannot hold a character. Failures raise EOfficeFileError naming the file;
// a file that is replaced stays as it was when writing fails.
#include "platform/OfficePackage.h"

#include <vector>

namespace platform {

using TTextRows = std::vector<std::vector<String>>;

// A name every reader shows as it is: not empty, at most 31 characters,
// none of [ ] : * ? / \, none that XML cannot hold, and no apostrophe at
// its start or end (the spreadsheet application refuses such a name, and
// LibreOffice leaves the sheet out without a word).
bool IsValidSheetName(const String& Name);
// The rule an invalid name breaks, as the words after "is no valid sheet
// name: "; empty for a valid name.
String SheetNameFault(const String& Name);

// A new workbook with one sheet (SheetName, or "Sheet1" when empty).
void WriteNewWorkbook(const String& FileName, const TTextRows& Rows, const String& SheetName = String());
// Writes the rows into the named sheet of an existing workbook (texts as
// inline strings), adding the sheet when it has none of that name; a sheet
// whose name differs only in case is that sheet, as the spreadsheet
// application takes it, and keeps its name. Every other cell and part
// stays. A missing file becomes a new workbook. An invalid name is refused
// before the file is touched.
void WriteWorkbookSheet(const String& FileName, const String& SheetName, const TTextRows& Rows);

} // namespace platform
