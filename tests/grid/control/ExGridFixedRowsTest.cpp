// The fixed rows while rows are removed, inserted and counted anew: rows
// taken out that leave no data row hold the fixed count, and while it is
// held the rows it holds stay the header rows, first and in order; a row
// inserted at or above them goes below them. A lower count the grid's user
// writes lowers the fixed count as the base grid does; with FixedRowAlways,
// set then or later, the count last asked for comes back with the rows.
#include "ExGridTestForm.h"

#include "common/GridRowCheck.h"
#include "common/ShowForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>

namespace {

using gridrowcheck::TCellWrite;
using gridrowcheck::TRowEffect;
using gridrowcheck::TRowModel;

// A grid of two columns: Fixed header rows "H0" ... over three data rows
// "r1" ..., each row told by its key in column 0; every row a call makes is
// given a key of its own ("n1" ...), so that each stays told apart.
class TFixedRowsCase {
public:
    TFixedRowsCase(Integer Fixed, bool Always) : FAsked(Fixed), FAlways(Always)
    {
        G.SetColCount(2);
        G.SetRowCount(Fixed + 3);
        G.SetFixedCols(0);
        G.SetFixedRows(Fixed);
        G.SetFixedRowAlways(Always);
        for (Integer R = 0; R < G.RowCount(); ++R) {
            G.SetCells(0, R, R < Fixed ? QStringLiteral("H%1").arg(R) : QStringLiteral("r%1").arg(R - Fixed + 1));
            G.SetCells(1, R, QStringLiteral("v%1").arg(R));
        }
        FWant = Fixed;
        FModel = std::make_unique<TRowModel>(G);
    }

    // The calls, each checked; the faults found, one line each.
    void Remove(Integer At, Integer Count)
    {
        Step(QStringLiteral("removerows %1 %2").arg(At).arg(Count), TRowEffect::Removed(At, Count), true,
             [&] { G.RemoveRows(At, Count); });
    }
    void RemoveEveryDataRow() { Remove(FixedNow(), G.RowCount()); }
    void Insert(Integer At, Integer Count, bool Move)
    {
        // An insertion among the fixed rows of a grid that shows data rows
        // makes a fixed row, as the base grid does: only one while the
        // count is held keeps the fixed rows first.
        Step(QStringLiteral("insertrows %1 %2 %3").arg(At).arg(Count).arg(Move), TRowEffect::Inserted(At, Count, Move),
             G.HoldsFixedRows(), [&] { G.InsertRows(At, Count, Move); });
    }
    void Count(Integer Value)
    {
        if (!FAlways && Value < G.RowCount())
            FWant = std::min(FWant, std::max(Value, 1) - 1);
        Step(QStringLiteral("rowcount %1").arg(Value), TRowEffect::Counted(Value), true,
             [&] { G.SetRowCount(Value); });
    }

    // As narrowing sets it.
    void SetAlways()
    {
        FAlways = true;
        G.SetFixedRowAlways(true);
    }

    const QStringList& Faults() const { return FFaults; }
    TForm* Form() { return F.Form.get(); }
    const QStringList& Calls() const { return FCalls; }
    TTestExGrid& Grid() { return G; }

    // The keys of the shown rows, top down.
    QStringList ShownKeys()
    {
        QStringList Keys;
        for (Integer R = 0; R < G.ShownRowCount(); ++R)
            Keys << G.Cells(0, R);
        return Keys;
    }

private:
    Integer FixedNow() { return std::max(G.FixedRows(), Integer(G.HoldsFixedRows() ? G.ShownRowCount() : 0)); }

    template <class TCall>
    void Step(const QString& Name, const TRowEffect& Effect, bool HeadersStay, TCall&& Call)
    {
        FCalls << Name;
        const QStringList Headers = FixedKeys();
        Call();
        Fault(gridrowcheck::Faults(G));
        Fault(FModel->After(Effect));
        if (HeadersStay)
            CheckHeadersFirst(Headers);
        CheckFixedCount();
        KeyNewRows();
    }

    void Fault(const QStringList& Found)
    {
        for (const QString& F : Found)
            FFaults << FCalls.last() + QStringLiteral(": ") + F;
    }

    // The keys of the shown rows that are fixed cells.
    QStringList FixedKeys()
    {
        QStringList Keys;
        for (Integer R = 0; R < G.ShownRowCount() && G.IsFixedCell(1, R); ++R)
            Keys << G.Cells(0, R);
        return Keys;
    }

    // The header rows before the call that are still shown are the first
    // shown rows, in their order.
    void CheckHeadersFirst(const QStringList& Before)
    {
        const QStringList Shown = ShownKeys();
        QStringList Kept;
        for (const QString& Key : Before)
            if (Shown.contains(Key))
                Kept << Key;
        if (Shown.mid(0, Kept.size()) != Kept)
            Fault({QStringLiteral("the header rows %1 are not first: the rows are %2")
                       .arg(Kept.join(u' '), Shown.join(u' '))});
    }

    // The grid keeps the count the model says: the shown rows it covers are
    // fixed cells and the row after them is not; with the always flag a
    // grid whose rows cannot carry it keeps one row that is not fixed.
    void CheckFixedCount()
    {
        const Integer Want = FAlways ? FAsked : FWant;
        if (FAlways && Want >= G.RowCount())
            return;
        const Integer Shown = G.ShownRowCount();
        for (Integer R = 0; R < std::min(Want + 1, Shown); ++R)
            if (G.IsFixedCell(1, R) != (R < Want))
                Fault({QStringLiteral("shown row %1 of %2 is %3 with %4 fixed rows")
                           .arg(R)
                           .arg(Shown)
                           .arg(QLatin1String(R < Want ? "no fixed cell" : "a fixed cell"))
                           .arg(Want)});
        if (Want < G.RowCount() && G.FixedRows() != Want)
            Fault({QStringLiteral("FixedRows is %1, not %2").arg(G.FixedRows()).arg(Want)});
    }

    void KeyNewRows()
    {
        std::vector<TCellWrite> Keys;
        for (Integer R = 0; R < G.ShownRowCount(); ++R)
            if (G.Cells(0, R).isEmpty()) {
                const QString Key = QStringLiteral("n%1").arg(++FMade);
                G.SetCells(0, R, Key);
                Keys.push_back({0, int(G.RealRowIndex(R)), Key});
            }
        if (!Keys.empty())
            Fault(FModel->After(TRowEffect::Written(std::move(Keys))));
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    Integer FAsked;
    bool FAlways;
    Integer FWant = 0;
    int FMade = 0;
    std::unique_ptr<TRowModel> FModel;
    QStringList FCalls;
    QStringList FFaults;
};

QString Report(TFixedRowsCase& Case)
{
    return Case.Faults().join(u'\n') + QStringLiteral("\nafter: ") + Case.Calls().join(QStringLiteral("; "));
}

// How many random sequences a grid shape runs; more by hand with
// CFG_FIXED_ROWS_SEQUENCES (and CFG_FIXED_ROWS_SEED to repeat a run).
int SequencesToRun()
{
    const int Asked = qEnvironmentVariableIntValue("CFG_FIXED_ROWS_SEQUENCES");
    return Asked > 0 ? Asked : 40;
}

quint32 SeedToRun()
{
    bool Given = false;
    const quint32 Seed = quint32(qEnvironmentVariable("CFG_FIXED_ROWS_SEED").toUInt(&Given));
    return Given ? Seed : QRandomGenerator::system()->generate();
}

} // namespace

// The example: two fixed rows H0 and H1, every data row removed, a row
// inserted at row 1 goes below H1, and H0 and H1 stay the header; with
// one fixed row a row inserted at row 0 goes below H0.
TEST(ExGridFixedRows, ARowInsertedAtTheHeldHeaderRowsGoesBelowThem)
{
    for (const Integer Fixed : {1, 2}) {
        SCOPED_TRACE(Fixed);
        TFixedRowsCase Case(Fixed, false);
        Case.RemoveEveryDataRow();
        Case.Insert(Fixed - 1, 1, true);
        EXPECT_EQ(Case.Faults(), QStringList()) << qPrintable(Report(Case));
        EXPECT_EQ(Case.ShownKeys(), Fixed == 2 ? QStringList({"H0", "H1", "n1"}) : QStringList({"H0", "n1"}));
        EXPECT_EQ(Case.Grid().FixedRows(), Fixed);
        EXPECT_FALSE(Case.Grid().HoldsFixedRows());
    }
}

// A lower count lowers the fixed count, also once the rows come back; the
// always flag set afterwards (as narrowing sets it) brings back the count
// asked with the next count, the header rows first.
TEST(ExGridFixedRows, TheAlwaysFlagSetAfterALowerCountBringsBackTheCountAsked)
{
    for (const Integer Fixed : {1, 2}) {
        SCOPED_TRACE(Fixed);
        TFixedRowsCase Case(Fixed, false);
        Case.Count(1);
        Case.Count(Fixed + 3);
        EXPECT_EQ(Case.Grid().FixedRows(), 0);
        Case.SetAlways();
        Case.Count(Fixed + 3);
        EXPECT_EQ(Case.Faults(), QStringList()) << qPrintable(Report(Case));
        EXPECT_EQ(Case.Grid().FixedRows(), Fixed);
        EXPECT_EQ(Case.ShownKeys().mid(0, Fixed + 1),
                  Fixed == 2 ? QStringList({"H0", "H1", "r1"}) : QStringList({"H0", "r1"}));
    }
}

// Every way of removing every data row (at once, one by one from the top,
// from the bottom), then an insertion of one or two rows at every index
// and a second (at every index after the removal at once, else at the
// first's): the header rows stay first and fixed, the
// rows go where the model puts them, the fixed count is the one asked;
// with one and with two fixed rows, with and without FixedRowAlways.
TEST(ExGridFixedRows, AfterEveryDataRowWentRowsInsertedAtEveryIndexGoBelowTheHeader)
{
    for (const Integer Fixed : {1, 2})
        for (const bool Always : {false, true})
            for (const int Removal : {0, 1, 2})
                for (Integer At = -1; At <= Fixed + 2; ++At)
                    for (const Integer Count : {1, 2})
                        for (Integer Second = Removal == 0 ? -1 : At;
                             Second <= (Removal == 0 ? Fixed + Count + 1 : At); ++Second) {
                            TFixedRowsCase Case(Fixed, Always);
                            if (Removal == 0)
                                Case.RemoveEveryDataRow();
                            for (Integer I = 0; Removal != 0 && I < 3; ++I)
                                Case.Remove(Removal == 1 ? Fixed : Case.Grid().RowCount() - 1, 1);
                            Case.Insert(At, Count, Count == 1);
                            Case.Insert(Second, 1, Count != 1);
                            ASSERT_EQ(Case.Faults(), QStringList()) << qPrintable(Report(Case));
                        }
}

// Random sequences of removals (every data row among them), insertions at
// any index and new row counts, each call checked as above; the seed is
// printed, CFG_FIXED_ROWS_SEED repeats a run.
TEST(ExGridFixedRows, RandomRemovalsInsertionsAndCountsKeepTheHeaderRows)
{
    const quint32 Seed = SeedToRun();
    std::printf("ExGridFixedRows seed %u (CFG_FIXED_ROWS_SEED=%u repeats it)\n", Seed, Seed);
    RecordProperty("seed", std::to_string(Seed));
    QRandomGenerator Random(Seed);
    const int Sequences = SequencesToRun();
    for (const Integer Fixed : {1, 2})
        for (const bool Always : {false, true})
            for (int S = 0; S < Sequences; ++S) {
                TFixedRowsCase Case(Fixed, Always);
                for (int Call = 0; Call < 24; ++Call) {
                    const Integer Rows = Case.Grid().RowCount();
                    const int Kind = int(Random.bounded(8));
                    if (Kind == 0)
                        Case.RemoveEveryDataRow();
                    else if (Kind <= 2)
                        Case.Remove(Integer(Random.bounded(Rows + 2)) - 1, Integer(Random.bounded(Rows + 1)));
                    else if (Kind <= 5)
                        Case.Insert(Integer(Random.bounded(Rows + 3)) - 1, 1 + Integer(Random.bounded(3)),
                                    Random.bounded(2) == 1);
                    else
                        Case.Count(1 + Integer(Random.bounded(Rows + 3)));
                }
                ASSERT_EQ(Case.Faults(), QStringList())
                    << "seed " << Seed << ", fixed rows " << Fixed << (Always ? ", FixedRowAlways" : "") << ":\n"
                    << qPrintable(Report(Case));
            }
}

// The user's insertions on the shown grid after every data row went: the
// Insert key (the row before the current one, or after it) and a paste in
// insert mode with Ctrl+V on the last header row put their rows below the
// header rows, which stay fixed; the Insert key's cursor goes to the new
// row.
TEST(ExGridFixedRows, KeysInsertBelowTheHeldHeaderRows)
{
    struct TCase {
        const char* Name;
        TInsertPosition Position;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* NewRow; // the new row's texts, joined by "|"
    };
    const TCase Cases[] = {
        {"Insert, before", pInsertBefore, Qt::Key_Insert, Qt::NoModifier, "|"},
        {"Insert, after", pInsertAfter, Qt::Key_Insert, Qt::NoModifier, "|"},
        {"Ctrl+V in insert mode, at the current column", pInsertBefore, Qt::Key_V, Qt::ControlModifier, "|x"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TFixedRowsCase Case(2, false);
        TTestExGrid& G = Case.Grid();
        G.SetOptions(G.Options() + goEditing);
        G.Navigation()->SetAllowInsertRow(true);
        G.Navigation()->SetInsertPosition(C.Position);
        G.Navigation()->SetAllowClipboardShortCuts(true);
        G.Navigation()->SetAllowClipboardAlways(true);
        G.Navigation()->SetClipboardPasteAction(paInsert);
        QGuiApplication::clipboard()->setText(QStringLiteral("x\ty"));
        Case.RemoveEveryDataRow();
        ASSERT_TRUE(G.HoldsFixedRows());
        ShowWithFocus(Case.Form(), &G);
        ASSERT_EQ(G.Row(), 1);
        ASSERT_EQ(G.Col(), 1);
        QTest::keyClick(G.Handle(), C.Key, C.Modifiers);
        QApplication::processEvents();
        ASSERT_EQ(G.RowCount(), 3);
        EXPECT_EQ(Case.ShownKeys().mid(0, 2), QStringList({"H0", "H1"}));
        EXPECT_EQ(G.Cells(0, 2) + u'|' + G.Cells(1, 2), QString::fromLatin1(C.NewRow));
        EXPECT_EQ(G.FixedRows(), 2);
        EXPECT_FALSE(G.HoldsFixedRows());
        if (C.Key == Qt::Key_Insert)
            EXPECT_EQ(G.Row(), 2);
    }
}
