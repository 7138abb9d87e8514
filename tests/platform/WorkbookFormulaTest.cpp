// The texts of a package's formulas as the workbook writer takes them: a
// formula moved to another cell as openpyxl moves a shared formula to the
// cells of its group, and the sheets a formula can see.
#include "platform/WorkbookWriter_Formulas.h"

#include "common/OfficeFiles.h"
#include "common/RunSeed.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <random>

#include <gtest/gtest.h>

namespace workbook_formula_test {

using namespace platform;

namespace {

// A formula of references of every form (relative, absolute, mixed,
// columns, rows, on other sheets, quoted, spans of sheets), functions,
// texts, numbers, names, errors, operators and blanks, nested Depth deep.
QString RandomFormula(std::mt19937& Random, int Depth = 2)
{
    const auto Pick = [&](const std::vector<QString>& Items) { return Items[Random() % Items.size()]; };
    static const std::vector<QString> Operands = {
        "A1",    "$A$1",     "A$1",     "$B2",      "b3",        "C4:D5",      "$C$4:d$5",        "A:A",
        "$B:C",  "1:1",      "3:$5",    "Data!A1",  "'My Sheet'!B2:C3", "Data:Other!A1", "XFD1",  "ZZZ9",
        "AA10",  "1E+5",     "1.5",     "2",        "TRUE",      "Rate",       "#REF!",           "#N/A",
        "\"A1\"", "\"x\"\"y\"", "Data!$A$1:A2", "A1:B2:C3"};
    static const std::vector<QString> Functions = {"SUM(", "LOG10(", "IF(", "_xlfn.CONCAT("};
    static const std::vector<QString> Operators = {"+", "-", "*", "/", "&", "^", "=", "<>"};
    static const std::vector<QString> Blanks = {"", "", "", " ", "  ", "\n"};
    QString Formula;
    for (int Terms = 1 + int(Random() % 3), I = 0; I < Terms; ++I) {
        if (I > 0)
            Formula += Pick(Blanks) + Pick(Operators) + Pick(Blanks);
        if (Depth > 0 && Random() % 4 == 0) {
            Formula += Pick(Functions) + RandomFormula(Random, Depth - 1);
            if (Random() % 2)
                Formula += u',' + Pick(Blanks) + RandomFormula(Random, Depth - 1);
            Formula += u')';
        } else {
            Formula += Pick(Operands);
        }
        if (Random() % 8 == 0)
            Formula += u'%';
    }
    return Formula;
}

} // namespace

// Generated formulas (the seed printed, CFG_TEST_SEED) moved from T20 by
// rows and columns either way read as openpyxl's translator gives them,
// which is how openpyxl gives the cells of a shared formula their texts:
// the same text, or none where a reference leaves the sheet.
TEST(WorkbookFormulaTest, AFormulaMovesAsOpenpyxlMovesIt)
{
    std::mt19937 Random(RunSeed("WorkbookFormulaTest.AFormulaMovesAsOpenpyxlMovesIt"));
    struct TMove {
        QString Formula;
        int Rows;
        int Cols;
    };
    std::vector<TMove> Moves;
    QJsonArray Asked;
    for (int I = 0; I < 3000; ++I) {
        Moves.push_back({RandomFormula(Random), int(Random() % 50) - 19, int(Random() % 50) - 19});
        Asked.append(QJsonArray{Moves.back().Formula, Moves.back().Rows, Moves.back().Cols});
    }
    const std::optional<QByteArray> Printed = officefiles::RunPython(
        QStringLiteral("import sys, json\n"
                       "from openpyxl.formula.translate import Translator, TranslatorError\n"
                       "from openpyxl.utils import get_column_letter\n"
                       "out = []\n"
                       "for formula, rows, cols in json.load(sys.stdin):\n"
                       "    try:\n"
                       "        out.append(Translator('=' + formula, 'T20').translate_formula(get_column_letter(20 + cols) + str(20 + rows))[1:])\n"
                       "    except TranslatorError:\n"
                       "        out.append(None)\n"
                       "    except Exception as e:\n"
                       "        out.append({'refused': repr(e)})\n"
                       "print(json.dumps(out))\n"),
        {}, QJsonDocument(Asked).toJson(QJsonDocument::Compact));
    if (!Printed)
        GTEST_SKIP() << "python3-openpyxl is not installed: the formulas are not moved by it";
    const QJsonArray Given = QJsonDocument::fromJson(*Printed).array();
    ASSERT_EQ(Given.size(), qsizetype(Moves.size()));
    qsizetype Off = 0;
    for (size_t I = 0; I < Moves.size(); ++I) {
        const std::optional<String> Ours = MoveFormula(Moves[I].Formula, Moves[I].Rows, Moves[I].Cols);
        const QJsonValue Theirs = Given[qsizetype(I)];
        ASSERT_FALSE(Theirs.isObject()) << Moves[I].Formula.toStdString() << ": " << Theirs[u"refused"].toString().toStdString();
        Off += Theirs.isNull();
        EXPECT_EQ(Ours.value_or(QStringLiteral("(none)")), Theirs.isNull() ? QStringLiteral("(none)") : Theirs.toString())
            << Moves[I].Formula.toStdString() << " by " << Moves[I].Rows << ", " << Moves[I].Cols;
    }
    // Both outcomes are met.
    EXPECT_GT(Off, 100);
    EXPECT_LT(Off, qsizetype(Moves.size()) - 100);
}

namespace {

// A reference as a test writes it: "Data:Other!A1:B2", the sheets left
// out for the formula's own.
QString RefText(const TFormulaRef& Ref)
{
    const QString Sheets = Ref.FirstSheet.isEmpty()            ? QString()
                           : Ref.FirstSheet == Ref.LastSheet ? Ref.FirstSheet + u'!'
                                                             : Ref.FirstSheet + u':' + Ref.LastSheet + u'!';
    return Sheets + ColumnLetters(Ref.Area.FirstCol) + QString::number(Ref.Area.FirstRow) + u':' +
           ColumnLetters(Ref.Area.LastCol) + QString::number(Ref.Area.LastRow);
}

} // namespace

// What a formula's text tells of the cells it sees: the cells, columns
// and rows of its references on the sheets they name (quoted or not, in
// spans), the defined names it uses, nothing inside its texts, and where
// its text cannot tell (names the book lacks, tables, other books,
// functions that find their cells at run time or change by themselves, a
// book's own functions, a cell beyond the sheet, and a text it cannot read
// to its end: a tab, a CR or a no-break space beside a reference, "@",
// "#", the range operator beside what is no reference, a sheet's name of
// no form a reference gives). LibreOffice's union "~" is a union, each of
// its references seen. Moved as a shared formula's cell, its relative
// references move with it ("$" ones stay).
TEST(WorkbookFormulaTest, AFormulaNamesTheCellsItSeesOrCannotTell)
{
    struct TCase {
        const char* Formula;
        bool Unknown;
        QStringList Refs;
        QStringList Names = {};
        int Rows = 0;
        int Cols = 0;
    };
    const TCase Cases[] = {
        {"A1*2+SUM($B:$C,1:3)", false, {"A1:A1", "B1:C1048576", "A1:XFD3"}},
        {"Data!A1+'My Sheet'!B2:C3", false, {"Data!A1:A1", "My Sheet!B2:C3"}},
        {"'It''s'!A1&\"Other!A1\"", false, {"It's!A1:A1"}},
        {"SUM(Data:Other!A1)+SUM('Jan:Mar'!B2)", false, {"Data:Other!A1:A1", "Jan:Mar!B2:B2"}},
        {"SUM(Data:Other!A1:A1)", false, {"Data:Other!A1:A1"}},
        {"SUM(b3:$C$4)", false, {"B3:C4"}},
        {"LOG10(A1)+TRUE+1E+5-#REF!+Data!#REF!", false, {"A1:A1"}},
        {"Rate*2", false, {}, {"rate"}},
        {"Data!RATE", false, {}, {"rate"}},
        {"Nm2*2", false, {"NM2:NM2"}, {"nm2"}},
        {"tax*2", true, {}},
        {"XFE1+1", true, {}},
        {"INDIRECT(\"A1\")", true, {}},
        {"OFFSET(A1,1,1)", true, {"A1:A1"}},
        {"NOW()-A1", true, {"A1:A1"}},
        {"_xlfn.RANDARRAY(2)", true, {}},
        {"Table1[Col]", true, {}},
        {"[1]Sheet1!A1", true, {}},
        {"'[Book.xlsx]Sheet'!A1", true, {}},
        {"Double(A1)", true, {"A1:A1"}},
        {"_xludf.MINE(A1)", true, {"A1:A1"}},
        {"_xlfn.LET(x,1,x+A1)", true, {"A1:A1"}},
        {"SUM((Data!A1~Data!A2))", false, {"Data!A1:A1", "Data!A2:A2"}},
        {"SUM((A1:B2~'My Sheet'!C3~Rate))+'a~b'!A1", false, {"A1:B2", "My Sheet!C3:C3", "a~b!A1:A1"}, {"rate"}},
        {"=Données!A1", false, {"Données!A1:A1"}},
        {"SUM(\tData!A1)", true, {}},
        {"SUM(\tA1)", true, {}},
        {"@Data!A1", true, {}},
        {"@SUM(A1)", true, {"A1:A1"}},
        {"Data!A1\r\n+1", true, {}},
        {"A1\u00a0+B1", true, {"B1:B1"}},
        {"SUM(B1:INDEX(A:A,3))", true, {"A1:A1048576"}},
        {"SUM((A1):(B2))", true, {"A1:A1", "B2:B2"}},
        {"A1 : B2", true, {"A1:A1", "B2:B2"}},
        {"Data!A1:Data!B2", true, {}},
        {"Data'x'!A1+'Data'x!A1+2023!A1+':Data'!A1+'My Sheet!A1", true, {}},
        {"'a''!A1", true, {}},
        {"A1#+1", true, {}},
        {"#SPILL!+A1", true, {"A1:A1"}},
        {"A1#REF!", true, {}},
        {"_xlfn.ANCHORARRAY(A1)", true, {"A1:A1"}},
        // Moved three rows down and one column right.
        {"A1+$A1+A$1+$A$1+SUM(B:B,$C:$C,2:2)+Data!B2:C3", false,
         {"B4:B4", "A4:A4", "B1:B1", "A1:A1", "C1:C1048576", "C1:C1048576", "A5:XFD5", "Data!C5:D6"}, {}, 3, 1},
        {"A2+1", true, {}, {}, -2, 0},
        {"SUM(A1~$B$2~Data!C3)", false, {"B4:B4", "B2:B2", "Data!D6:D6"}, {}, 3, 1},
        {"XFD1", true, {}, {}, 0, 1},
    };
    const QSet<String> Defined{QStringLiteral("double"), QStringLiteral("rate"), QStringLiteral("nm2")};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Formula);
        const TFormulaReach Reach = TFormulaText(QString::fromUtf8(Case.Formula)).Reach(Case.Rows, Case.Cols, Defined);
        EXPECT_EQ(Reach.Unknown, Case.Unknown);
        QStringList Refs;
        for (const TFormulaRef& Ref : Reach.Refs)
            Refs << RefText(Ref);
        EXPECT_EQ(Refs, Case.Refs);
        EXPECT_EQ(Reach.Names, Case.Names);
    }
}

} // namespace workbook_formula_test
