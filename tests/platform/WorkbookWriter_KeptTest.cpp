// The cells a write leaves (WorkbookWriter_Kept.cpp): every old cell reads
// back as it did, and the stored results a written cell can change are
// dropped (with the calculation chain), so that spreadsheets compute them
// anew, in books of formulas of every shape and in generated books checked
// against LibreOffice. Suite: WorkbookWriterTest.
#include "WorkbookWriterTestSupport.h"

#include "platform/WorkbookWriter.h"

#include "common/OfficeFiles.h"
#include "common/RunSeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <future>
#include <numeric>
#include <random>
#include <tuple>

#include <gtest/gtest.h>

namespace workbook_writer_test {

namespace {

// A book of formulas with their stored results, as a spreadsheet saves
// it: sheet "Data" holds numbers in A1:A<K>, their sum below them,
// B1:B<K> a shared formula doubling each, C1 a text formula; sheet "Other"
// a text in A1 and formulas over Data's cells in B1:B3, one over Data's
// sum. A calculation chain and a calculation element where the case has
// them.
struct TFormulaBook {
    QString File;
    std::vector<int> Numbers;
    bool CalcChain = false;
    bool CalcProperties = false;
    // The write: into "Data", a number from A1 down each; into "Other" a
    // text at A1.
    QString Sheet;
    TTextRows Rows;
};

void WriteFormulaBook(const TFormulaBook& Book)
{
    const int K = int(Book.Numbers.size());
    const std::vector<int>& A = Book.Numbers;
    const int Sum = std::accumulate(A.begin(), A.end(), 0);
    QString Data;
    for (int R = 1; R <= K; ++R) {
        Data += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%2</v></c>").arg(R).arg(A[size_t(R - 1)]);
        Data += R == 1 ? QStringLiteral("<c r=\"B1\"><f t=\"shared\" ref=\"B1:B%1\" si=\"0\">A1*2</f><v>%2</v></c>"
                                        "<c r=\"C1\" t=\"str\"><f>\"n\"&amp;A1</f><v>n%3</v></c>")
                             .arg(K)
                             .arg(2 * A[0])
                             .arg(A[0])
                       : QStringLiteral("<c r=\"B%1\"><f t=\"shared\" si=\"0\"/><v>%2</v></c>").arg(R).arg(2 * A[size_t(R - 1)]);
        Data += QStringLiteral("</row>");
    }
    Data += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><f>SUM(A1:A%2)</f><v>%3</v></c></row>").arg(K + 1).arg(K).arg(Sum);
    const QString Other = QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>keep</t></is></c>"
                                         "<c r=\"B1\"><f>Data!A1*2</f><v>%1</v></c></row>"
                                         "<row r=\"2\"><c r=\"B2\"><f>SUM(Data!A1:A%2)</f><v>%3</v></c></row>"
                                         "<row r=\"3\"><c r=\"B3\"><f>Data!A%4+1</f><v>%5</v></c></row>")
                              .arg(2 * A[0])
                              .arg(K)
                              .arg(Sum)
                              .arg(K + 1)
                              .arg(Sum + 1);
    QString Chain = QStringLiteral("<calcChain xmlns=\"%1\"><c r=\"A%2\" i=\"1\"/>").arg(SpreadsheetMain).arg(K + 1);
    for (int R = 1; R <= K; ++R)
        Chain += QStringLiteral("<c r=\"B%1\"/>").arg(R);
    Chain += QStringLiteral("<c r=\"C1\"/><c r=\"B1\" i=\"2\"/><c r=\"B2\"/><c r=\"B3\"/></calcChain>");
    std::vector<officefiles::TBookPart> Parts;
    if (Book.CalcChain)
        Parts.push_back({QStringLiteral("calcChain.xml"), QStringLiteral("calcChain"), Chain});
    std::vector<officefiles::TPartPieces> Pieces;
    for (const auto& [Name, Xml] :
         officefiles::WorkbookPackageTexts({{QStringLiteral("Data"), Data}, {QStringLiteral("Other"), Other}}, Parts,
                                           Book.CalcProperties ? QStringLiteral("<calcPr calcId=\"191029\"/>") : QString()))
        Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
    officefiles::WritePackage(Book.File, Pieces);
}

// Each sheet's cells as a spreadsheet computes them after the write
// ("Data" by place, then "Other"), whole numbers as it shows them.
std::map<QString, std::map<QString, QString>> ComputedCells(const TFormulaBook& Book)
{
    std::vector<int> A = Book.Numbers;
    if (Book.Sheet == u"Data")
        for (size_t R = 0; R < Book.Rows.size(); ++R)
            A[R] = Book.Rows[R][0].toInt();
    const int K = int(A.size());
    const int Sum = std::accumulate(A.begin(), A.end(), 0);
    std::map<QString, std::map<QString, QString>> Cells;
    for (int R = 1; R <= K; ++R) {
        Cells[QStringLiteral("Data")][QStringLiteral("A%1").arg(R)] = QString::number(A[size_t(R - 1)]);
        Cells[QStringLiteral("Data")][QStringLiteral("B%1").arg(R)] = QString::number(2 * A[size_t(R - 1)]);
    }
    Cells[QStringLiteral("Data")][QStringLiteral("C1")] = QStringLiteral("n%1").arg(A[0]);
    Cells[QStringLiteral("Data")][QStringLiteral("A%1").arg(K + 1)] = QString::number(Sum);
    Cells[QStringLiteral("Other")] = {{QStringLiteral("A1"), Book.Sheet == u"Other" ? Book.Rows[0][0] : QStringLiteral("keep")},
                                      {QStringLiteral("B1"), QString::number(2 * A[0])},
                                      {QStringLiteral("B2"), QString::number(Sum)},
                                      {QStringLiteral("B3"), QString::number(Sum + 1)}};
    return Cells;
}

// Whether the write drops the stored result of the formula at Sheet!Place:
// a cell it sees is written, or a formula's whose result goes. No formula
// sees Other!A1; in Data, B<r> sees A<r> alone, C1 sees A1, the sum all
// of A, and Other's formulas A1, A1:A<K> and the sum.
bool Dropped(const TFormulaBook& Book, const QString& Sheet, const QString& Place)
{
    if (Book.Sheet != u"Data")
        return false;
    if (Sheet == u"Data" && Place.startsWith(u'B'))
        return Place.mid(1).toInt() <= int(Book.Rows.size());
    return true;
}

// The places of the book's formulas, by sheet.
std::map<QString, QStringList> FormulaPlaces(const TFormulaBook& Book)
{
    const int K = int(Book.Numbers.size());
    QStringList Data{QStringLiteral("C1"), QStringLiteral("A%1").arg(K + 1)};
    for (int R = 1; R <= K; ++R)
        Data << QStringLiteral("B%1").arg(R);
    return {{QStringLiteral("Data"), Data}, {QStringLiteral("Other"), {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}}};
}

// A book of the table of formula shapes: the cells whose stored results a
// write into its sheet "Data" and one into a new sheet drop, as the rule
// gives them (a formula that sees a cell written or a result that goes,
// one whose cells its text cannot tell, and the cells of its array that
// hold a result alone).
struct TShapeBook {
    QString File;
    QStringList DroppedByData;
    QStringList DroppedByNew;
};

// The writes of the table: over A1:C1 of "Data" (its first shared or
// filled formula's first cell), and a new sheet.
const TTextRows DataRows{{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}};
const TTextRows NewRows{{QStringLiteral("new"), QStringLiteral("1.5")}};
const QStringList DataPlaces{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")};

// The table's books in Folder: by hand in the shape a spreadsheet saves
// them (tests/fixtures/office/make_formula_workbooks.py), those of them
// LibreOffice saves again in its own shape, and one openpyxl writes (no
// stored results); the reasons for those that cannot be made in Why.
std::vector<TShapeBook> ShapeBooks(const QString& Folder, QStringList& Why)
{
    const QString Made = officefiles::RunFixtureScript(QStringLiteral("office/make_formula_workbooks.py"), {Folder});
    if (!Made.isEmpty()) {
        Why << Made;
        return {};
    }
    // Over A1:C1 of Data: B1 (=A1*2) and C1 are written; B2:B4 see A2:A4
    // alone; the data table sees its formula H1 (=F1*10) and inputs G2:G4.
    std::vector<TShapeBook> Books = {
        {QStringLiteral("formulas-shared"), {"Data!D1", "Data!E1"}, {}},
        {QStringLiteral("formulas-array"), {"Data!D1", "Data!D2", "Data!E1"}, {}},
        {QStringLiteral("formulas-sheets"), {"Other!B1", "Third!B1", "Span!B1"}, {}},
        {QStringLiteral("formulas-names"), {"Other!B1", "Other!B2"}, {"Other!B2"}},
        {QStringLiteral("formulas-table"), {}, {}},
    };
    QStringList Again;
    for (TShapeBook& Book : Books) {
        Book.File = Folder + u'/' + Book.File + QStringLiteral(".xlsx");
        if (!Book.File.contains(QStringLiteral("shared")))
            Again << Book.File;
    }
    QString NotSaved;
    const QStringList Saved = officefiles::ConvertAllWithLibreOffice(Again, QStringLiteral("xlsx"), Folder + QStringLiteral("/lo"), NotSaved);
    if (Saved.size() != Again.size())
        Why << NotSaved;
    for (const QString& File : Saved) {
        const auto Hand = std::find_if(Books.begin(), Books.end(),
                                       [&](const TShapeBook& Book) { return QFileInfo(Book.File).fileName() == QFileInfo(File).fileName(); });
        TShapeBook Book = *Hand;
        Book.File = Folder + QStringLiteral("/lo-") + QFileInfo(File).fileName();
        QFile::copy(File, Book.File);
        Books.push_back(Book);
    }
    const QString Openpyxl = Folder + QStringLiteral("/openpyxl-book.xlsx");
    const QString NotWritten = officefiles::WriteOpenpyxlWorkbook(
        Openpyxl, QStringLiteral("from openpyxl.workbook.defined_name import DefinedName\n"
                                 "sheet.title = 'Data'\n"
                                 "for r in range(1, 5):\n"
                                 "    sheet['A%d' % r] = r\n"
                                 "    sheet['B%d' % r] = '=A%d*2' % r\n"
                                 "sheet['D1'] = '=A1:A2*10'\n"
                                 "sheet.formula_attributes['D1'] = {'t': 'array', 'ref': 'D1:D2'}\n"
                                 "other = book.create_sheet('Other')\n"
                                 "other['A1'] = 7; other['B1'] = '=Data!A1*2'; other['B2'] = '=SUM(Data:Other!A1)'\n"
                                 "book.create_sheet('Named')['B1'] = '=Rate*2'\n"
                                 "calm = book.create_sheet('Calm'); calm['A1'] = 5; calm['B1'] = '=A1*3'\n"
                                 "book.defined_names.append(DefinedName('Rate', attr_text='Data!$A$1'))\n"));
    if (NotWritten.isEmpty())
        Books.push_back({Openpyxl, {"Data!D1", "Data!D2", "Other!B1", "Other!B2", "Named!B1"}, {}});
    else
        Why << NotWritten;
    return Books;
}

// What a reader read of a book before a write, as it reads it after the
// write drops the stored results of the cells Dropped ("Data!D1"): their
// results gone, but the formulas' texts where a reader gives them
// (FormulaTexts: openpyxl's "'=A1*2'").
TBookRead WithoutDroppedResults(TBookRead Read, const QStringList& Dropped, bool FormulaTexts)
{
    for (const QString& Cell : Dropped) {
        const QString Sheet = Cell.section(u'!', 0, 0), Place = Cell.section(u'!', 1);
        std::map<QString, QString>& Cells = Read.Cells[Sheet];
        if (!FormulaTexts || !Cells[Place].startsWith(QStringLiteral("'=")))
            Cells.erase(Place);
    }
    return Read;
}

// The calculation parts of a package: its chain's part, and the
// workbook's calculation element as read namespace-aware.
QString CalculationOf(const QString& File)
{
    const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
    return (Package.Has("xl/calcChain.xml") ? QStringLiteral("chain; ") : QStringLiteral("no chain; ")) +
           ElementsOf(Package.Read("xl/workbook.xml")).filter(QStringLiteral("calcPr")).join(u' ');
}

// The sheets of the generated books; a write may add "New" after them.
const QStringList GenSheets{QStringLiteral("Data"), QStringLiteral("Other"), QStringLiteral("Calm")};

// A formula of a generated book as its generator knows it, apart from the
// writer's reading of its text: its cell and element, the cells its
// results stand in (an array's or a data table's range), the cells it is
// computed from by sheet, or that they cannot be told (it finds them at
// run time or changes by itself), and its value in each cell of Own.
struct TGenFormula {
    int Sheet;
    int Col;
    int Row;
    QString Element;
    TCellRange Own;
    std::vector<std::pair<int, TCellRange>> From;
    bool Unknown = false;
    std::vector<QString> Values;
    bool Text = false;
};

struct TGenBook {
    QString Before;
    // Each sheet's numbers by (column, row).
    std::vector<std::map<std::pair<int, int>, int>> Numbers;
    std::vector<TGenFormula> Formulas;
    QString Names;
};

TCellRange Cells(int FirstCol, int FirstRow, int LastCol, int LastRow)
{
    TCellRange Range;
    Range.Include(FirstCol, FirstRow);
    Range.Include(LastCol, LastRow);
    return Range;
}

QString RangeRef(const TCellRange& Range)
{
    return Place(Range.FirstCol, Range.FirstRow) + u':' + Place(Range.LastCol, Range.LastRow);
}

QString SheetRef(int Sheet, bool Quoted)
{
    return Quoted ? u'\'' + GenSheets[Sheet] + QStringLiteral("'!") : GenSheets[Sheet] + u'!';
}

// A book of every formula shape, placed at random (Random's): on each
// sheet numbers in A1:A6, and from column B on a shape a column (a data
// table three): a cell's own formula, a sum of a range, a text, a formula
// over another sheet (quoted or not), over a span of sheets, through a
// defined name, a volatile one, INDIRECT, a chain over an earlier formula
// of any sheet, a shared formula down four rows, an array of two cells, a
// data table of one input (Data's first an array, Other's a data table).
// Values are worked out here from the numbers.
TGenBook GenerateBook(std::mt19937& Random, const QString& File)
{
    TGenBook Book;
    Book.Before = File;
    Book.Numbers.resize(size_t(GenSheets.size()));
    std::map<std::tuple<int, int, int>, int> Value;
    for (int Sheet = 0; Sheet < GenSheets.size(); ++Sheet)
        for (int Row = 1; Row <= 6; ++Row)
            Value[{Sheet, 1, Row}] = Book.Numbers[size_t(Sheet)][{1, Row}] = int(Random() % 41) - 20;
    const auto A = [&](int Sheet, int Row) { return Value.at({Sheet, 1, Row}); };
    const auto Cell = [](int Col, int Row) { return TCellRange{Col, Row, Col, Row}; };
    const auto Add = [&](TGenFormula Formula, const std::vector<int>& Numbers) {
        for (size_t I = 0; I < Numbers.size(); ++I)
            Formula.Values.push_back(QString::number(Numbers[I]));
        for (int Row = Formula.Own.FirstRow, I = 0; Row <= Formula.Own.LastRow; ++Row, ++I)
            if (!Formula.Text)
                Value[{Formula.Sheet, Formula.Col, Row}] = Numbers[size_t(I)];
        Book.Formulas.push_back(std::move(Formula));
    };
    int NameCount = 0;
    for (int Sheet = 0; Sheet < GenSheets.size(); ++Sheet)
        for (int Col = 2; Col <= 8;) {
            const int Row = 1 + int(Random() % 5), Other = (Sheet + 1 + int(Random() % 2)) % 3;
            // Data begins with an array, Other with a data table.
            const int Shape = Col == 2 && Sheet < 2 ? 10 + Sheet : int(Random() % 12);
            TGenFormula F{Sheet, Col, Row, QString(), Cell(Col, Row), {}, false, {}, false};
            const auto Element = [](const QString& Text) { return QStringLiteral("<f>%1</f>").arg(Text.toHtmlEscaped()); };
            switch (Shape) {
            case 0:
                F.Element = Element(QStringLiteral("A%1*2").arg(Row));
                F.From = {{Sheet, Cell(1, Row)}};
                Add(F, {2 * A(Sheet, Row)});
                break;
            case 1:
                F.Element = Element(QStringLiteral("SUM(A%1:A%2)").arg(Row).arg(Row + 1));
                F.From = {{Sheet, Cells(1, Row, 1, Row + 1)}};
                Add(F, {A(Sheet, Row) + A(Sheet, Row + 1)});
                break;
            case 2:
                F.Element = Element(QStringLiteral("\"t\"&A%1").arg(Row));
                F.From = {{Sheet, Cell(1, Row)}};
                F.Text = true;
                F.Values = {QStringLiteral("t%1").arg(A(Sheet, Row))};
                Book.Formulas.push_back(F);
                break;
            case 3:
                F.Element = Element(SheetRef(Other, Random() % 2) + QStringLiteral("A%1+1").arg(Row));
                F.From = {{Other, Cell(1, Row)}};
                Add(F, {A(Other, Row) + 1});
                break;
            case 4:
                F.Element = Element(QStringLiteral("SUM(Data:Other!A%1)").arg(Row));
                F.From = {{0, Cell(1, Row)}, {1, Cell(1, Row)}};
                Add(F, {A(0, Row) + A(1, Row)});
                break;
            case 5: {
                const QString Name = QStringLiteral("Nm%1").arg(++NameCount);
                Book.Names += QStringLiteral("<definedName name=\"%1\">%2$A$%3</definedName>").arg(Name, SheetRef(Other, false)).arg(Row);
                F.Element = Element(Name + QStringLiteral("*2"));
                F.From = {{Other, Cell(1, Row)}};
                Add(F, {2 * A(Other, Row)});
                break;
            }
            case 6:
                F.Element = Element(QStringLiteral("NOW()*0+A%1").arg(Row));
                F.Unknown = true;
                Add(F, {A(Sheet, Row)});
                break;
            case 7:
                F.Element = Element(QStringLiteral("INDIRECT(\"A%1\")").arg(Row));
                F.Unknown = true;
                Add(F, {A(Sheet, Row)});
                break;
            case 8: {
                std::vector<const TGenFormula*> Earlier;
                for (const TGenFormula& Formula : Book.Formulas)
                    if (!Formula.Text)
                        Earlier.push_back(&Formula);
                if (Earlier.empty())
                    continue;
                const TGenFormula& Seen = *Earlier[Random() % Earlier.size()];
                F.Element = Element((Seen.Sheet == Sheet ? QString() : SheetRef(Seen.Sheet, false)) + Place(Seen.Col, Seen.Row) +
                                    QStringLiteral("+1"));
                F.From = {{Seen.Sheet, Cell(Seen.Col, Seen.Row)}};
                Add(F, {Value.at({Seen.Sheet, Seen.Col, Seen.Row}) + 1});
                break;
            }
            case 9:
                for (int R = 1; R <= 4; ++R) {
                    TGenFormula Cell4{Sheet, Col, R, QString(), Cell(Col, R), {{Sheet, Cell(1, R)}}, false, {}, false};
                    Cell4.Element = R == 1 ? QStringLiteral("<f t=\"shared\" ref=\"%1\" si=\"%2\">A1*3</f>")
                                                 .arg(RangeRef(Cells(Col, 1, Col, 4)))
                                                 .arg(Sheet * 10 + Col)
                                           : QStringLiteral("<f t=\"shared\" si=\"%1\"/>").arg(Sheet * 10 + Col);
                    Add(Cell4, {3 * A(Sheet, R)});
                }
                break;
            case 10:
                F.Own = Cells(Col, Row, Col, Row + 1);
                F.Element = QStringLiteral("<f t=\"array\" ref=\"%1\">A%2:A%3*10</f>").arg(RangeRef(F.Own)).arg(Row).arg(Row + 1);
                F.From = {{Sheet, Cells(1, Row, 1, Row + 1)}};
                Add(F, {10 * A(Sheet, Row), 10 * A(Sheet, Row + 1)});
                break;
            case 11: {
                // The input cell at Col row 1, the inputs down the next
                // column, the formula and the table in the one after.
                if (Col + 2 > 8)
                    continue;
                Value[{Sheet, Col, 1}] = Book.Numbers[size_t(Sheet)][{Col, 1}] = 2;
                for (int R = 2; R <= 4; ++R)
                    Value[{Sheet, Col + 1, R}] = Book.Numbers[size_t(Sheet)][{Col + 1, R}] = R - 1;
                TGenFormula Top{Sheet, Col + 2, 1, Element(Place(Col, 1) + QStringLiteral("*10")), Cell(Col + 2, 1),
                                {{Sheet, Cell(Col, 1)}}, false, {}, false};
                Add(Top, {20});
                TGenFormula Table{Sheet, Col + 2, 2, QString(), Cells(Col + 2, 2, Col + 2, 4),
                                  {{Sheet, Cell(Col + 2, 1)}, {Sheet, Cells(Col + 1, 2, Col + 1, 4)}, {Sheet, Cell(Col, 1)}}, false, {}, false};
                Table.Element = QStringLiteral("<f t=\"dataTable\" ref=\"%1\" dt2D=\"0\" dtr=\"0\" r1=\"%2\"/>")
                                    .arg(RangeRef(Table.Own), Place(Col, 1));
                Add(Table, {10, 20, 30});
                Col += 2;
                break;
            }
            }
            ++Col;
        }
    return Book;
}

// The book's package, each formula with its stored values.
void WriteGenBook(const TGenBook& Book)
{
    std::vector<std::map<std::pair<int, int>, QString>> Cells(size_t(GenSheets.size()));
    for (size_t Sheet = 0; Sheet < Book.Numbers.size(); ++Sheet)
        for (const auto& [At, Number] : Book.Numbers[Sheet])
            Cells[Sheet][{At.second, At.first}] = QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(Place(At.first, At.second)).arg(Number);
    for (const TGenFormula& F : Book.Formulas)
        for (int Row = F.Own.FirstRow; Row <= F.Own.LastRow; ++Row)
            Cells[size_t(F.Sheet)][{Row, F.Col}] = QStringLiteral("<c r=\"%1\"%2>%3<v>%4</v></c>")
                                                       .arg(Place(F.Col, Row), F.Text ? QStringLiteral(" t=\"str\"") : QString(),
                                                            Row == F.Row ? F.Element : QString(), F.Values[size_t(Row - F.Own.FirstRow)]);
    std::vector<std::pair<QString, QString>> Sheets;
    for (int Sheet = 0; Sheet < GenSheets.size(); ++Sheet) {
        QString Rows;
        int Open = 0;
        for (const auto& [At, Xml] : Cells[size_t(Sheet)]) {
            if (At.first != Open)
                Rows += (Open ? QStringLiteral("</row>") : QString()) + QStringLiteral("<row r=\"%1\">").arg(At.first);
            Open = At.first;
            Rows += Xml;
        }
        Sheets.emplace_back(GenSheets[Sheet], Rows + QStringLiteral("</row>"));
    }
    std::vector<officefiles::TPartPieces> Pieces;
    for (const auto& [Name, Xml] : officefiles::WorkbookPackageTexts(
             Sheets, {}, Book.Names.isEmpty() ? QString() : QStringLiteral("<definedNames>%1</definedNames>").arg(Book.Names)))
        Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
    officefiles::WritePackage(Book.Before, Pieces);
}

// A write of the table: into a sheet (its index; GenSheets.size() for
// "New", added) rows from A1 of numbers and empty texts, of one length or
// ragged.
struct TGenWrite {
    const TGenBook* Book;
    int Sheet;
    TTextRows Rows;
    QString File;
};

TTextRows GenerateRows(std::mt19937& Random)
{
    const int Count = 1 + int(Random() % 7), Width = 1 + int(Random() % 9);
    const bool Ragged = Random() % 3 == 0;
    TTextRows Rows{size_t(Count)};
    for (auto& Row : Rows)
        for (int Col = 0, Length = Ragged ? int(Random() % (Width + 1)) : Width; Col < Length; ++Col)
            Row.push_back(Random() % 6 == 0 ? QString() : QString::number(int(Random() % 100) - 50));
    return Rows;
}

bool IsWritten(const TGenWrite& Write, int Sheet, int Col, int Row)
{
    return Sheet == Write.Sheet && size_t(Row - 1) < Write.Rows.size() && size_t(Col - 1) < Write.Rows[size_t(Row - 1)].size();
}

// Whether the write covers some of an array's or a data table's cells
// but not all.
bool CoversInPart(const TGenWrite& Write)
{
    for (const TGenFormula& F : Write.Book->Formulas) {
        int Covered = 0;
        for (int Row = F.Own.FirstRow; Row <= F.Own.LastRow; ++Row)
            Covered += IsWritten(Write, F.Sheet, F.Col, Row);
        if (Covered > 0 && Covered < F.Own.LastRow - F.Own.FirstRow + 1)
            return true;
    }
    return false;
}

// The rule as a user states it, over what the generator knows: a
// formula's results can change where it cannot tell its cells, or where
// a cell it is computed from is written or holds a result that can
// change; followed until none joins. By formula, in the book's order.
std::vector<bool> CanChange(const TGenWrite& Write)
{
    const std::vector<TGenFormula>& Formulas = Write.Book->Formulas;
    std::vector<bool> Changes(Formulas.size());
    std::set<std::tuple<int, int, int>> Changed;
    for (size_t Row = 0; Row < Write.Rows.size(); ++Row)
        for (size_t Col = 0; Col < Write.Rows[Row].size(); ++Col)
            Changed.insert({Write.Sheet, int(Col) + 1, int(Row) + 1});
    for (bool Joined = true; Joined;) {
        Joined = false;
        for (size_t I = 0; I < Formulas.size(); ++I) {
            const TGenFormula& F = Formulas[I];
            bool Sees = F.Unknown;
            for (const auto& [Sheet, Range] : F.From)
                for (int Col = Range.FirstCol; Col <= Range.LastCol; ++Col)
                    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
                        Sees |= Changed.count({Sheet, Col, Row}) > 0;
            if (Changes[I] || !Sees)
                continue;
            Changes[I] = Joined = true;
            for (int Row = F.Own.FirstRow; Row <= F.Own.LastRow; ++Row)
                Changed.insert({F.Sheet, F.Col, Row});
        }
    }
    return Changes;
}

} // namespace

// A write into a book of formulas drops the stored results a written cell
// can change, the calculation chain with them, and asks for a full
// calculation on load: books generated (the seed printed and settable by
// CFG_TEST_SEED), each with a chain and a calculation element or not,
// written into its sheet of numbers (some of them), where each formula
// that sees a number written, or a result that goes, loses its result
// (a doubled number not written keeps it), or into its other sheet at a
// cell no formula sees, where every formula keeps its result and the
// chain stays. LibreOffice shows
// every formula as it computes it from the cells the write left (the sums
// of the new numbers, across the sheets too); openpyxl reads every formula
// as it was and a stored result only where it was kept; our reader reads
// a formula's cell without its result as empty, and every other cell as
// the model has it. Before the results were dropped, the stale ones
// stayed: LibreOffice, openpyxl and our reader showed them.
TEST_F(WorkbookWriterTest, AWriteDropsTheStoredResultsAWrittenCellCanChangeSoSpreadsheetsComputeTheNewOnes)
{
    std::mt19937 Random(RunSeed("formula books"));
    std::vector<TFormulaBook> Books(8);
    QStringList Files;
    for (size_t I = 0; I < Books.size(); ++I) {
        TFormulaBook& Book = Books[I];
        Book.File = FDir.filePath(QStringLiteral("formulas-%1.xlsx").arg(I));
        Book.Numbers.resize(2 + Random() % 4);
        for (int& Number : Book.Numbers)
            Number = int(Random() % 200) - 100;
        Book.CalcChain = Random() % 2;
        Book.CalcProperties = Random() % 2;
        Book.Sheet = I % 4 == 3 ? QStringLiteral("Other") : QStringLiteral("Data");
        if (Book.Sheet == u"Other")
            Book.Rows = {{QStringLiteral("changed")}};
        else
            for (size_t R = 0, Count = 1 + Random() % Book.Numbers.size(); R < Count; ++R)
                Book.Rows.push_back({QString::number(int(Random() % 1000))});
        WriteFormulaBook(Book);
        WriteWorkbookSheet(Book.File, Book.Sheet, Book.Rows);
        Files << Book.File;
    }
    for (const TFormulaBook& Book : Books) {
        SCOPED_TRACE(Book.File.toStdString());
        const std::map<QString, QStringList> Formulas = FormulaPlaces(Book);
        const TBookRead Ours = ReadByOurReader(Book.File);
        ASSERT_FALSE(Ours.Refused) << Ours.Refused->toStdString();
        for (const auto& [Sheet, Cells] : ComputedCells(Book))
            for (const auto& [Place, Value] : Cells) {
                const QString Read = ReadAt(Ours, Sheet, Place);
                if (Formulas.at(Sheet).contains(Place) && Dropped(Book, Sheet, Place))
                    EXPECT_EQ(Read, QString()) << Sheet.toStdString() << "!" << Place.toStdString();
                else
                    EXPECT_EQ(Read, AsOurReaderReadsIt(Value)) << Sheet.toStdString() << "!" << Place.toStdString();
            }
        // The chain goes and a full calculation is asked for where a
        // result went.
        const bool AnyDropped = Book.Sheet == u"Data";
        const bool Chain = Book.CalcChain && !AnyDropped;
        const TOfficePackage Package(Book.File, TOfficePackage::TMode::pmRead);
        EXPECT_EQ(Package.Has("xl/calcChain.xml"), Chain);
        EXPECT_EQ(Package.Read("[Content_Types].xml").contains("calcChain"), Chain);
        EXPECT_EQ(Package.Read("xl/_rels/workbook.xml.rels").contains("calcChain"), Chain);
        const QString CalcId = Book.CalcProperties ? QStringLiteral(" calcId=191029") : QString();
        const QString Calculation = u'{' + SpreadsheetMain + QStringLiteral("}calcPr") + CalcId +
                                    (AnyDropped ? QStringLiteral(" fullCalcOnLoad=1") : QString());
        EXPECT_EQ(ElementsOf(Package.Read("xl/workbook.xml")).filter(QStringLiteral("calcPr")),
                  AnyDropped || Book.CalcProperties ? QStringList{Calculation} : QStringList());
    }

    QStringList NotRun;
    const std::vector<TBookRead> Values = ReadByOpenpyxl(Files, true);
    const std::vector<TBookRead> Formulas = ReadByOpenpyxl(Files);
    if (Values.empty() || Formulas.empty())
        NotRun << QStringLiteral("python3-openpyxl is not installed: the workbooks are not read by it");
    for (size_t I = 0; I < Values.size() && I < Formulas.size(); ++I) {
        const TFormulaBook& Book = Books[I];
        SCOPED_TRACE(Book.File.toStdString());
        ASSERT_FALSE(Values[I].Refused || Formulas[I].Refused);
        const int K = int(Book.Numbers.size());
        for (const auto& [Sheet, Places] : FormulaPlaces(Book))
            for (const QString& Place : Places) {
                const QString Value = ComputedCells(Book).at(Sheet).at(Place);
                EXPECT_EQ(ReadAt(Values[I], Sheet, Place),
                          Dropped(Book, Sheet, Place) ? QString() : Place == u"C1" ? u'\'' + Value + u'\'' : Value)
                    << Sheet.toStdString() << "!" << Place.toStdString();
                EXPECT_TRUE(ReadAt(Formulas[I], Sheet, Place).startsWith(QStringLiteral("'="))) << Place.toStdString();
            }
        EXPECT_EQ(ReadAt(Formulas[I], QStringLiteral("Data"), QStringLiteral("A%1").arg(K + 1)), QStringLiteral("'=SUM(A1:A%1)'").arg(K));
        EXPECT_EQ(ReadAt(Formulas[I], QStringLiteral("Other"), QStringLiteral("B2")), QStringLiteral("'=SUM(Data!A1:A%1)'").arg(K));
        EXPECT_EQ(ReadAt(Formulas[I], QStringLiteral("Data"), QStringLiteral("C1")), QStringLiteral("'=\"n\"&A1'"));
    }

    QString Why;
    const std::vector<TBookRead> Office = ShownByLibreOffice(Files, FDir.filePath(QStringLiteral("office")), Why);
    if (Office.empty())
        NotRun << Why;
    for (size_t I = 0; I < Office.size(); ++I) {
        SCOPED_TRACE(Books[I].File.toStdString());
        ASSERT_FALSE(Office[I].Refused) << "LibreOffice shows nothing of it";
        EXPECT_EQ(Office[I].Cells, ComputedCells(Books[I]));
    }
    if (!NotRun.isEmpty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
}

// A table of books of every formula shape (shared formulas, of one column
// and two, arrays, data tables, formulas across sheets and spans of them,
// through a defined name and INDIRECT), made by hand as a spreadsheet
// saves them, saved again by LibreOffice, and written by openpyxl; each
// written into its sheet "Data" over A1:C1 (over the first cell of a
// shared formula and one of two columns) and into a new sheet. Every
// formula outside the cells written keeps its text as openpyxl gives it
// (a shared formula's cells theirs, moved); our reader and openpyxl read
// every stored result no written cell can change as before, and none of
// the cells the rule drops; LibreOffice shows what it computes when it
// computes every formula (no stale result); the calculation chain goes
// and a full calculation is asked for only where a result was dropped or
// a formula written over.
// Before, a shared formula whose first cell was written lost its text
// (openpyxl read "=", LibreOffice nothing), and every result of the book
// was dropped.
TEST_F(WorkbookWriterTest, BooksOfEveryFormulaShapeKeepTheirFormulasAndTheResultsNoWrittenCellCanChange)
{
    QStringList NotRun;
    const std::vector<TShapeBook> Books = ShapeBooks(FDir.path(), NotRun);
    if (Books.empty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
    struct TCase {
        const TShapeBook* Book;
        QString Before;
        QString Written;
        QString Sheet;
        QStringList Dropped;
    };
    std::vector<TCase> Cases;
    for (const TShapeBook& Book : Books)
        for (const bool IntoData : {true, false}) {
            const QString Written = QString(Book.File).replace(QStringLiteral(".xlsx"), IntoData ? QStringLiteral("-data.xlsx")
                                                                                                  : QStringLiteral("-new.xlsx"));
            QFile::copy(Book.File, Written);
            const QString Sheet = IntoData ? QStringLiteral("Data") : QStringLiteral("New");
            WriteWorkbookSheet(Written, Sheet, IntoData ? DataRows : NewRows);
            Cases.push_back({&Book, Book.File, Written, Sheet, IntoData ? Book.DroppedByData : Book.DroppedByNew});
        }
    QStringList Before, Written;
    for (const TCase& Case : Cases) {
        Before << Case.Before;
        Written << Case.Written;
    }
    const auto Place = [](const TCase& Case) { return Case.Sheet == u"Data" ? DataPlaces : QStringList(); };

    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Written.toStdString());
        const TBookRead Expected = WithoutDroppedResults(ReadByOurReader(Case.Before), Case.Dropped, false);
        const TBookRead After = ReadByOurReader(Case.Written);
        EXPECT_EQ(FirstChange(Expected, After, QStringLiteral("Data"), Place(Case), true).toStdString(), "");
        EXPECT_EQ(After.Names.size(), Expected.Names.size() + (Case.Sheet == u"New" ? 1 : 0));
        // Every book's Data!B1 is a formula, which a write into Data
        // takes away.
        const QString Calculation = CalculationOf(Case.Written);
        if (Case.Dropped.isEmpty() && Case.Sheet != u"Data")
            EXPECT_EQ(Calculation, CalculationOf(Case.Before));
        else
            EXPECT_TRUE(Calculation.startsWith(QStringLiteral("no chain; ")) && Calculation.endsWith(QStringLiteral("fullCalcOnLoad=1")))
                << Calculation.toStdString();
    }

    const std::vector<TBookRead> FormulasBefore = ReadByOpenpyxl(Before), FormulasAfter = ReadByOpenpyxl(Written);
    const std::vector<TBookRead> ValuesBefore = ReadByOpenpyxl(Before, true), ValuesAfter = ReadByOpenpyxl(Written, true);
    if (FormulasAfter.empty() || ValuesAfter.empty())
        NotRun << QStringLiteral("python3-openpyxl is not installed: the workbooks are not read by it");
    for (size_t I = 0; I < Cases.size() && !FormulasAfter.empty() && !ValuesAfter.empty(); ++I) {
        const TCase& Case = Cases[I];
        SCOPED_TRACE(Case.Written.toStdString());
        ASSERT_FALSE(FormulasBefore[I].Refused || FormulasAfter[I].Refused || ValuesBefore[I].Refused || ValuesAfter[I].Refused);
        const TBookRead Texts = WithoutDroppedResults(FormulasBefore[I], Case.Dropped, true);
        EXPECT_EQ(FirstChange(Texts, FormulasAfter[I], QStringLiteral("Data"), Place(Case), true).toStdString(), "");
        const TBookRead Expected = WithoutDroppedResults(ValuesBefore[I], Case.Dropped, false);
        EXPECT_EQ(FirstChange(Expected, ValuesAfter[I], QStringLiteral("Data"), Place(Case), true).toStdString(), "");
    }

    // LibreOffice shows the results a book stores, computing only some
    // formulas anew: shown so and computed whole, every sheet reads alike.
    // It shows a data table's cells only when it computes every formula.
    // The two runs, each of a profile of its own, side by side.
    QString Why, WhyNotComputed;
    std::future<std::vector<TBookRead>> ComputedLater = std::async(std::launch::async, [&] {
        return ShownByLibreOffice(Written, FDir.filePath(QStringLiteral("computed")), WhyNotComputed, true);
    });
    const std::vector<TBookRead> Shown = ShownByLibreOffice(Written, FDir.filePath(QStringLiteral("shown")), Why);
    const std::vector<TBookRead> Computed = ComputedLater.get();
    if (Shown.empty() || Computed.empty())
        NotRun << (Why.isEmpty() ? WhyNotComputed : Why);
    for (size_t I = 0; I < Cases.size() && !Shown.empty() && !Computed.empty(); ++I) {
        SCOPED_TRACE(Cases[I].Written.toStdString());
        ASSERT_FALSE(Shown[I].Refused || Computed[I].Refused);
        TBookRead Stored = Shown[I];
        if (Cases[I].Book->File.endsWith(QStringLiteral("/formulas-table.xlsx"))) {
            EXPECT_EQ(Computed[I].Cells.at(QStringLiteral("Data")).at(QStringLiteral("H4")), QStringLiteral("30"));
            for (const char* Place : {"H2", "H3", "H4"})
                Stored.Cells[QStringLiteral("Data")][QLatin1String(Place)] = Computed[I].Cells.at(QStringLiteral("Data")).at(QLatin1String(Place));
        }
        EXPECT_EQ(FirstChange(Computed[I], Stored, QString(), {}, false).toStdString(), "");
        EXPECT_EQ(FirstChange(Stored, Computed[I], QString(), {}, false).toStdString(), "");
    }
    if (!NotRun.isEmpty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
}

// The books of the issue: sheet "Old" holds A1 3, A2 =A1*2 (6), A3
// ="t"&A1 (t3) and B1 a formula whose cells cannot be told from its own
// text alone or at all (=SUM(Nm) with the name Nm = Old!$A$1, =TODAY()>0,
// =INDIRECT("A1")). A write into a new sheet that no formula names keeps
// A2 6 and A3 t3 for our reader and openpyxl; B1 keeps its result where
// its name resolves to a cell not written, and drops it where it cannot
// be told. Before, every result of the sheet went.
TEST_F(WorkbookWriterTest, AWriteIntoANewSheetKeepsTheResultsBesideAFormulaOfUnknownReach)
{
    struct TCase {
        const char* Name;
        QString Formula;
        QString Names;
        bool Kept;
    };
    const TCase Cases[] = {
        {"named", QStringLiteral("<f>SUM(Nm)</f><v>3</v>"), QStringLiteral("<definedNames><definedName name=\"Nm\">Old!$A$1</definedName></definedNames>"), true},
        {"volatile", QStringLiteral("<f>TODAY()&gt;0</f><v>1</v>"), QString(), false},
        {"indirect", QStringLiteral("<f>INDIRECT(\"A1\")</f><v>3</v>"), QString(), false},
    };
    QStringList Files;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = FDir.filePath(QLatin1String(Case.Name) + QStringLiteral(".xlsx"));
        const QString Rows = QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>3</v></c><c r=\"B1\"%1>%2</c></row>"
                                            "<row r=\"2\"><c r=\"A2\"><f>A1*2</f><v>6</v></c></row>"
                                            "<row r=\"3\"><c r=\"A3\" t=\"str\"><f>\"t\"&amp;A1</f><v>t3</v></c></row>")
                                 .arg(Case.Formula.contains(QStringLiteral("TODAY")) ? QStringLiteral(" t=\"b\"") : QString(), Case.Formula);
        std::vector<officefiles::TPartPieces> Pieces;
        for (const auto& [Name, Xml] : officefiles::WorkbookPackageTexts({{QStringLiteral("Old"), Rows}}, {}, Case.Names))
            Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
        officefiles::WritePackage(File, Pieces);
        WriteWorkbookSheet(File, QStringLiteral("New"), {{QStringLiteral("new")}});
        const TBookRead Read = ReadByOurReader(File);
        ASSERT_FALSE(Read.Refused) << Read.Refused->toStdString();
        EXPECT_EQ(ReadAt(Read, QStringLiteral("Old"), QStringLiteral("A2")), AsOurReaderReadsIt(QStringLiteral("6")));
        EXPECT_EQ(ReadAt(Read, QStringLiteral("Old"), QStringLiteral("A3")), AsOurReaderReadsIt(QStringLiteral("t3")));
        EXPECT_EQ(ReadAt(Read, QStringLiteral("Old"), QStringLiteral("B1")).isEmpty(), !Case.Kept);
        Files << File;
    }
    const std::vector<TBookRead> Values = ReadByOpenpyxl(Files, true);
    if (Values.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbooks are not read by it";
    for (size_t I = 0; I < Values.size(); ++I) {
        SCOPED_TRACE(Cases[I].Name);
        EXPECT_EQ(ReadAt(Values[I], QStringLiteral("Old"), QStringLiteral("A2")), QStringLiteral("6"));
        EXPECT_EQ(ReadAt(Values[I], QStringLiteral("Old"), QStringLiteral("A3")), QStringLiteral("'t3'"));
        EXPECT_EQ(ReadAt(Values[I], QStringLiteral("Old"), QStringLiteral("B1")).isEmpty(), !Cases[I].Kept);
    }
}

// A table of generated books of every formula shape (the seed printed,
// CFG_TEST_SEED), each written into at random ranges from A1 (of one
// length or ragged) in two of its sheets, into a new sheet, and over the
// first cell of one of its arrays or data tables. A write
// over part of an array or a data table is refused, the book as it was;
// after any other, every stored result our reader still reads is the one
// LibreOffice computes when it computes every formula of the book
// written, openpyxl reads the same, and a result is kept exactly where no
// written cell can change it by the rule (a model of its words over what
// the generator knows of each formula, not of its text): never one that
// can change, never one dropped that cannot. The books before the write
// read in LibreOffice as the generator computed them.
TEST_F(WorkbookWriterTest, EveryKeptResultIsTheOneLibreOfficeComputesAndNoneAWrittenCellCanChange)
{
    std::mt19937 Random(RunSeed("WorkbookWriterTest.EveryKeptResultIsTheOneLibreOfficeComputes"));
    std::vector<TGenBook> Books;
    for (int I = 0; I < 6; ++I) {
        Books.push_back(GenerateBook(Random, FDir.filePath(QStringLiteral("gen%1-before.xlsx").arg(I))));
        WriteGenBook(Books.back());
    }
    std::vector<TGenWrite> Writes;
    QStringList Files, Befores;
    int Refused = 0;
    for (const TGenBook& Book : Books) {
        Befores << Book.Before;
        // Over the first cell of a range, which the rows cover to its
        // column down to its first row.
        std::vector<const TGenFormula*> Ranged;
        for (const TGenFormula& F : Book.Formulas)
            if (F.Own.CellCount() > 1)
                Ranged.push_back(&F);
        const TGenFormula& Over = *Ranged[Random() % Ranged.size()];
        const TTextRows OverFirst(size_t(Over.Own.FirstRow), std::vector<QString>(size_t(Over.Col), QStringLiteral("1")));
        for (const auto& [Sheet, Rows] : {std::pair(0, GenerateRows(Random)), std::pair(1 + int(Random() % 2), GenerateRows(Random)),
                                          std::pair(int(GenSheets.size()), TTextRows{{QStringLiteral("new"), QStringLiteral("1.5")}}),
                                          std::pair(Over.Sheet, OverFirst)}) {
            TGenWrite Write{&Book, Sheet, Rows, QString(Book.Before).replace(QStringLiteral("before"), QStringLiteral("w%1").arg(Files.size() + Refused))};
            QFile::copy(Book.Before, Write.File);
            const QString Name = Sheet < GenSheets.size() ? GenSheets[Sheet] : QStringLiteral("New");
            try {
                WriteWorkbookSheet(Write.File, Name, Write.Rows);
                EXPECT_FALSE(CoversInPart(Write)) << Write.File.toStdString() << ": written over part of a range";
                Writes.push_back(Write);
                Files << Write.File;
            } catch (const EOfficeFileError& E) {
                EXPECT_TRUE(CoversInPart(Write)) << E.Message().toStdString();
                EXPECT_TRUE(FileBytes(Write.File) == FileBytes(Book.Before)) << "a refused write changed the book";
                ++Refused;
            }
        }
    }
    int Kept = 0, Dropped = 0;
    const auto ForEachResult = [&](const TGenWrite& Write, auto&& Check) {
        const std::vector<bool> Changes = CanChange(Write);
        for (size_t I = 0; I < Write.Book->Formulas.size(); ++I) {
            const TGenFormula& F = Write.Book->Formulas[I];
            for (int Row = F.Own.FirstRow; Row <= F.Own.LastRow; ++Row)
                if (!IsWritten(Write, F.Sheet, F.Col, Row))
                    Check(GenSheets[F.Sheet], Place(F.Col, Row), F.Values[size_t(Row - F.Own.FirstRow)], F.Text, bool(Changes[I]));
        }
    };
    for (const TGenWrite& Write : Writes) {
        SCOPED_TRACE(Write.File.toStdString());
        const TBookRead Ours = ReadByOurReader(Write.File);
        ASSERT_FALSE(Ours.Refused) << Ours.Refused->toStdString();
        ForEachResult(Write, [&](const QString& Sheet, const QString& At, const QString& Value, bool, bool Changes) {
            EXPECT_EQ(ReadAt(Ours, Sheet, At), Changes ? QString() : AsOurReaderReadsIt(Value))
                << Sheet.toStdString() << "!" << At.toStdString() << (Changes ? " can change" : " cannot change");
            (Changes ? Dropped : Kept) += 1;
        });
    }
    std::printf("%zu writes (%d refused), %d results kept, %d dropped\n", Writes.size() + size_t(Refused), Refused, Kept, Dropped);
    EXPECT_GT(Refused, 0);
    EXPECT_GT(Kept, 0);
    EXPECT_GT(Dropped, 0);

    QStringList NotRun;
    const std::vector<TBookRead> Values = ReadByOpenpyxl(Files, true);
    if (Values.empty())
        NotRun << QStringLiteral("python3-openpyxl is not installed: the workbooks are not read by it");
    for (size_t I = 0; I < Values.size(); ++I) {
        SCOPED_TRACE(Writes[I].File.toStdString());
        ASSERT_FALSE(Values[I].Refused);
        ForEachResult(Writes[I], [&](const QString& Sheet, const QString& At, const QString& Value, bool Text, bool Changes) {
            EXPECT_EQ(ReadAt(Values[I], Sheet, At), Changes ? QString() : Text ? u'\'' + Value + u'\'' : Value)
                << Sheet.toStdString() << "!" << At.toStdString();
        });
    }
    QString Why;
    const std::vector<TBookRead> Computed = ShownByLibreOffice(Befores + Files, FDir.filePath(QStringLiteral("computed")), Why, true);
    if (Computed.empty())
        NotRun << Why;
    for (size_t I = 0; I < Computed.size(); ++I) {
        ASSERT_FALSE(Computed[I].Refused) << "LibreOffice shows nothing of it";
        if (I < Books.size()) {
            SCOPED_TRACE(Books[I].Before.toStdString());
            ForEachResult(TGenWrite{&Books[I], -1, {}, QString()}, [&](const QString& Sheet, const QString& At, const QString& Value, bool, bool) {
                EXPECT_EQ(ReadAt(Computed[I], Sheet, At), Value) << Sheet.toStdString() << "!" << At.toStdString();
            });
            continue;
        }
        const TGenWrite& Write = Writes[I - Books.size()];
        SCOPED_TRACE(Write.File.toStdString());
        const TBookRead Ours = ReadByOurReader(Write.File);
        ForEachResult(Write, [&](const QString& Sheet, const QString& At, const QString&, bool, bool) {
            const QString Read = ReadAt(Ours, Sheet, At);
            if (!Read.isEmpty())
                EXPECT_EQ(AsOurReaderReadsIt(ReadAt(Computed[I], Sheet, At)), Read) << Sheet.toStdString() << "!" << At.toStdString();
        });
    }
    if (!NotRun.isEmpty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
}

} // namespace workbook_writer_test
