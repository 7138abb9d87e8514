#pragma once
// Legacy BIFF workbooks, read through FreeXL.
#include "platform/WorkbookReader.h"

#include <unordered_map>
#include <vector>

namespace platform {

std::unique_ptr<IWorkbookReader> OpenBiffWorkbook(const String& FileName);

// What FreeXL does not tell of a legacy workbook, read from its records
// (WorkbookReader_BiffScan.cpp): the Boolean and error cells of each
// sheet (FreeXL gives both as integers) and a text stored so that FreeXL
// cannot read it.
struct TBiffBoolErr {
    bool IsError = false;
    int Value = 0;  // 0 or 1, or the error code
};

struct TBiffSheetFacts {
    String Name;
    // By 0-based row << 16 | column.
    std::unordered_map<quint32, TBiffBoolErr> Cells;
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
