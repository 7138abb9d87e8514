#pragma once
// The grid's spreadsheet workbooks (ExGrid_Office.cpp), word-processor
// documents (ExGrid_OfficeDoc.cpp) and database tables
// (ExGrid_OfficeTable.cpp). One object per call; the grid's methods hand
// over to it under the hourglass.
#include "grid/control/ExGrid.h"
#include "grid/data/ExGrid_TextIO.h"
#include "platform/WordDocument.h"
#include "platform/WorkbookReader.h"

#include <vector>

namespace platform {
class ITableSource;
class TTableBudget;
} // namespace platform

// The text of a workbook's date cell as the grid shows it: a day number
// below 1 as its time (TimeToStr), a whole day as its date (DateToStr),
// another as both (DateTimeToStr). The short date form is taken apart
// once for a whole sheet: where it is made of day, month and year numbers,
// separators and quoted texts alone, a whole day is written from its
// parts (where every number has digits of its own count, "dd/mm/yyyy",
// into a copy of the form's text); any other form, and any other value,
// goes through the general formatting. Of the settings (FormatSettings)
// as they are when it is made.
class TWorkbookDateTexts {
public:
    TWorkbookDateTexts();
    String Text(double Days) const;

private:
    // A number of the date ('d', 'm', 'y' for two digits, 'Y' for four)
    // with its least digits, or a Literal text (Field 0).
    struct TPart {
        char Field = 0;
        int Digits = 0;
        String Literal;
    };
    bool TakeForm(const String& Form);
    void LayOut();

    std::vector<TPart> FParts;
    // Whether the form was taken apart (else every date is formatted).
    bool FTaken = false;
    // Where every number's digits are as many for every date: the text of
    // a date with its numbers' digits zeros, and where each number ends.
    String FLayout;
    std::vector<std::pair<qsizetype, char>> FNumberEnds;
};

class TGridOffice {
public:
    explicit TGridOffice(TExStringGrid& AGrid) : G(AGrid) {}

    std::unique_ptr<TStringList> Sheets(const String& FileName);
    // An empty SheetName loads the active sheet.
    void LoadWorkbook(const String& FileName, const String& SheetName);
    // A new workbook, or the named sheet written into the file.
    void SaveWorkbook(const String& FileName, const String& SheetName, bool NewWorkbook);

    // A new document, or the table appended to the file at Bookmark.
    void SaveDocument(const String& FileName, const String& Bookmark, bool Append);
    // A table by name, or the result of SQL when IsQuery.
    void LoadTable(const String& FileName, const String& TableOrSQL, bool IsQuery);

private:
    std::unique_ptr<platform::IWorkbookReader> OpenWorkbook(const String& FileName);
    int SheetIndex(const platform::IWorkbookReader& Reader, const String& SheetName);
    void LoadRange(platform::IWorkbookReader& Reader, int Sheet);
    void StoreTable(platform::ITableSource& Source, const QStringList& Fields, platform::TTableBudget& Budget);
    // The save texts of every row and column, CR removed.
    std::vector<std::vector<String>> SaveTexts();
    // Every row and column, fixed ones included, with the cells' alignment.
    platform::TDocTable DocumentTable();

    TExStringGrid& G;
};
