#pragma once
// What the parts of the workbook writer share: how it fails, and the
// check that the rows written read back.
#include "platform/WorkbookReader.h"
#include "platform/WorkbookWriter.h"

#include <map>
#include <string>

namespace platform {

[[noreturn]] void WriterFail(const String& FileName, const String& Reason);
// A package written that does not read back as it should.
[[noreturn]] void PackageDamaged(const String& Reason);
// A sheet's name as the package carries it, in UTF-8.
std::string PackageName(const String& Name);
String CellRef(int Col, int Row);
// Whether a write of Rows from A1 covers the place.
bool IsWrittenPlace(const TTextRows* Rows, int Col, int Row);

// A sheet's cells read back by (row, column), of a place given twice the
// first; their views are not kept.
using TCellsRead = std::map<std::pair<int, int>, TWorkbookCell>;
// The cells read back hold the rows' texts in their places (an empty text
// no cell, none a formula); Only: and no cell beside them. Raises naming
// the first that does not.
void CheckRowsHeld(TCellsRead& Cells, const TTextRows& Rows, bool Only);
void CheckSheetHolds(IWorkbookReader& Reader, int Sheet, const TTextRows& Rows, bool Only);

// Writes the rows into the named sheet of an existing package
// (WorkbookWriter_Package.cpp).
void WriteIntoPackage(const String& FileName, const String& SheetName, const TTextRows& Rows);

} // namespace platform
