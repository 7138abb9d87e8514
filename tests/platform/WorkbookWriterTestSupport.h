#pragma once
// What the workbook writer's tests (WorkbookWriter_CellsTest.cpp,
// WorkbookWriter_KeptTest.cpp, WorkbookWriter_PackageTest.cpp) share: the
// fixture, a book as each reader reads it, and the first change between
// two reads.
#include "platform/WorkbookReader.h"

#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "common/OfficeFiles.h"

namespace workbook_writer_test {

using namespace platform;

class WorkbookWriterTest : public ::testing::Test {
protected:
    // The strict workbooks of the fixture script; empty with the reason.
    QString StrictWorkbook(const char* Name, QString& Why)
    {
        Why = officefiles::RunFixtureScript(QStringLiteral("office/make_strict_workbook.py"), {FDir.path()});
        return Why.isEmpty() ? FDir.filePath(QLatin1String(Name)) : QString();
    }
    QTemporaryDir FDir;
};

// The elements of a part read namespace-aware: "{uri}local" each, with its
// attributes "name=value" in order.
QStringList ElementsOf(const QByteArray& Xml);

// What one reader read of a workbook: why it could not, or its sheets'
// names and each sheet's cells by place ("B2"), each as a text that shows
// what the reader holds.
struct TBookRead {
    std::optional<QString> Refused;
    QStringList Names;
    std::map<QString, std::map<QString, QString>> Cells;
};

TBookRead ReadByOurReader(const QString& File);
// Each workbook as openpyxl reads it, in one run (a formula as its text,
// or as its stored result where DataOnly); empty without it.
std::vector<TBookRead> ReadByOpenpyxl(const QStringList& Files, bool DataOnly = false);
// Each workbook as LibreOffice shows it, in one run (the names of its
// sheets in no order); empty with the reason in Why.
std::vector<TBookRead> ShownByLibreOffice(const QStringList& Files, const QString& OutDir, QString& Why,
                                          bool Recalculated = false);
// The first old sheet or cell After does not read as Before read it, but
// the places Written of the sheet Sheet; empty when none. Ordered: the old
// sheets come first in their order.
QString FirstChange(const TBookRead& Before, const TBookRead& After, const QString& Sheet, const QStringList& Written,
                    bool Ordered);

// A number or a text of the model as ReadByOurReader gives it.
QString AsOurReaderReadsIt(const QString& Value);
// What a reader read at Sheet!Place; empty for nothing.
QString ReadAt(const TBookRead& Read, const QString& Sheet, const QString& Place);
QString Place(int Col, int Row);
QString FileBytes(const QString& File);
// A book of one sheet "Data" of the rows given ("<row ...>...</row>").
void WriteOneSheetBook(const QString& File, const QString& Rows);

extern const QString SpreadsheetMain;

} // namespace workbook_writer_test
