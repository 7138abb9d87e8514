#pragma once
// Legacy BIFF workbooks, read through FreeXL.
#include "platform/WorkbookCells.h"

#include <unordered_map>
#include <vector>

namespace platform {

std::unique_ptr<IWorkbookReader> OpenBiffWorkbook(const String& FileName);

// What FreeXL does not tell of a legacy workbook, read from its records
// (WorkbookReader_BiffScan.cpp): the Boolean and error cells of each
// sheet (FreeXL gives both as integers), the stored results of its
// formulas (FreeXL gives none; a date or time result as a date cell
// reads), the numbers of its date cells (FreeXL gives a date text, wrong
// from 2100-03-01 on), and a text stored so that FreeXL cannot read it.
struct TBiffSheetFacts {
    String Name;
    // By 0-based row << 16 | column; Col and Row are not set.
    std::unordered_map<quint32, TWorkbookCell> Cells;
    // The numbers of the cells whose format shows a date, as stored; by
    // the same key.
    std::unordered_map<quint32, double> DateNumbers = {};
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
