// Which stored results a write into a workbook drops, by what each
// formula's text sees.
#include "platform/WorkbookWriter_Reach.h"

#include <gtest/gtest.h>

namespace workbook_reach_test {

using namespace platform;

// A write of Data!A1 into a book of the sheets Data and Calc, the sheet
// Gone added by the write where a case says so (all of it written). The
// formula of the case at Calc!J1, J2 "=J1+1" beside it and J3
// "=Data!B9", which no write reaches. A formula drops its result where
// what it sees is written or cannot be told, and J2 with it: a sheet the
// book lacks (but the one added), a text not read to its end ("@", a tab),
// a name that names such a sheet. LibreOffice's union "~" is followed to
// each of its references: written or not. Before, a sheet the book lacks
// saw nothing, and a text read as naming such a sheet kept its result.
TEST(WorkbookReachTest, AResultDropsWhereWhatItSeesIsWrittenOrCannotBeTold)
{
    struct TCase {
        const char* Formula;
        const char* Added;
        bool Drops;
    };
    const TCase Cases[] = {
        {"SUM((Data!A1~Data!A2))", "", true},
        {"SUM((Data!B1~Data!A2))", "", false},
        {"SUM(Data!A1:B2)-Data!B1", "", true},
        {"SUM(Data!B1:C3)+Calc!A1", "", false},
        {"Gone!B5", "", true},
        {"Data:Gone!B5", "", true},
        {"Gone!B5", "Gone", true},
        {"Data!B5+Calc!B5", "Gone", false},
        {"@Data!B5", "", true},
        {"SUM(\tData!B5)", "", true},
        {"Rate*2", "", true},
        {"Far*2", "", false},
        {"Lost*2", "", true},
        {"Lost*2", "Gone", true},
    };
    TDefinedNames Names;
    Names.Add(QStringLiteral("Rate"), QStringLiteral("Data!$A$1"));
    Names.Add(QStringLiteral("Far"), QStringLiteral("Data!$H$9"));
    Names.Add(QStringLiteral("Lost"), QStringLiteral("Gone!$A$1"));
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Formula) + " adding " + Case.Added);
        TResultDrops Drops({QStringLiteral("Data"), QStringLiteral("Calc")}, QString::fromUtf8(Case.Added), Names);
        const auto Add = [&](int Row, const char* Text) {
            Drops.AddFormula(1, 10, Row, TCellRange(), FormulaReach(QString::fromUtf8(Text), Names.Names()));
        };
        Add(1, Case.Formula);
        Add(2, "J1+1");
        Add(3, "Data!B9");
        Drops.AddWritten(0, TCellRange{1, 1, 1, 1});
        if (*Case.Added)
            Drops.AddWritten(Drops.AddedSheet(), TCellRange{1, 1, WorkbookMaxCols, WorkbookMaxRows});
        Drops.Resolve();
        EXPECT_EQ(Drops.Drops(1, 10, 1), Case.Drops);
        EXPECT_EQ(Drops.Drops(1, 10, 2), Case.Drops);
        EXPECT_FALSE(Drops.Drops(1, 10, 3));
    }
}

} // namespace workbook_reach_test
