#pragma once
// Legacy workbooks (.xls): BIFF8 and BIFF5 in a compound file, read by our
// own reader (WorkbookReader_Biff.cpp, WorkbookReader_BiffRecords.cpp);
// the older BIFF2 to BIFF4 are refused naming their version.
#include "platform/WorkbookReader.h"

namespace platform {

// Whether the first bytes of a file are those of a compound file or of an
// older workbook's BOF record.
bool IsBiffSignature(QByteArrayView Head);

// Raises EOfficeFileError naming the file when it cannot be read; a sheet's
// damage is found when its cells are read.
std::unique_ptr<IWorkbookReader> OpenBiffWorkbook(const String& FileName);

} // namespace platform
