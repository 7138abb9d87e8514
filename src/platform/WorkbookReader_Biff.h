#pragma once
// Legacy BIFF workbooks, read through FreeXL.
#include "platform/WorkbookReader.h"

#include <unordered_map>
#include <vector>

namespace platform {

std::unique_ptr<IWorkbookReader> OpenBiffWorkbook(const String& FileName);

// Whether a number format shows a date or a time (WorkbookReader.cpp):
// a format code, and the built-in formats by their number.
bool IsDateFormatCode(const String& Code);
bool IsBuiltInDateFormat(int Id);

// What FreeXL does not tell of a legacy workbook, read from its records
// (WorkbookReader_BiffScan.cpp): the Boolean and error cells of each
// sheet (FreeXL gives both as integers), the stored results of its
// formulas (FreeXL gives none), and a text stored so that FreeXL cannot
// read it.
struct TBiffSheetFacts {
    String Name;
    // By 0-based row << 16 | column; Col and Row are not set.
    std::unordered_map<quint32, TWorkbookCell> Cells;
};

struct TBiffFacts {
    std::vector<TBiffSheetFacts> Sheets;
    // The characters of the first text FreeXL cannot read; -1 when none.
    qint64 UnreadableText = -1;
};

// Raises EOfficeFileError naming the file when its container or the
// workbook's records cannot be read.
TBiffFacts ScanBiffWorkbook(const String& FileName);

} // namespace platform
