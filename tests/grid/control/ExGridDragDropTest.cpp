// Drops on the string grid: Qt's drag events with MIME data sent to the
// grid's client area, as another program's drag would deliver them.
// Suite: ExGridDrop.
#include "ExGridOnForm.h"

#include "grid/control/ExGrid_Links.h"
#include "grid/control/ExGrid_Settings.h"
#include "rtl/StdCtrls.h"

#include "common/FifoWatchdog.h"
#include "common/OfficeFiles.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <fstream>

#include <sys/stat.h>

namespace {

class TDropGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    using TExStringGrid::ArwD;
    using TExStringGrid::ArwL;
    using TExStringGrid::ArwU;
    using TExStringGrid::FDropSelection;
};

struct TDropForm : TGridOnForm<TDropGrid> {
    TDropForm()
    {
        Grid->SetColCount(5);
        Grid->SetRowCount(6);
        Grid->SetOptions(Grid->Options() + goEditing);
        for (Integer R = 1; R < 6; ++R)
            for (Integer C = 1; C < 5; ++C)
                Grid->SetCells(C, R, QStringLiteral("%1%2").arg(C).arg(R));
        Grid->OnOleDropped = [this](TObject*, Integer, Integer) { ++Dropped; };
        Show();
        Grid->DragDropSettings()->SetOleDropTarget(true);
    }
    QPoint CellCentre(Integer ACol, Integer ARow) const
    {
        const TRect R = Grid->CellRect(ACol, ARow);
        return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    }
    // Enter, move and drop at the client point; false when the move was refused.
    bool Drop(QMimeData* Mime, QPoint At)
    {
        const bool Accepted = Hover(Mime, At);
        QDropEvent DropEvent(At, Qt::CopyAction | Qt::MoveAction, Mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Grid->ClientWidget(), &DropEvent);
        return Accepted;
    }
    // Enter and move without a drop; false when the move was refused.
    bool Hover(QMimeData* Mime, QPoint At)
    {
        QWidget* Client = Grid->ClientWidget();
        const Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent Enter(At, Actions, Mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Client, &Enter);
        QDragMoveEvent Move(At, Actions, Mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Client, &Move);
        return Move.isAccepted();
    }
    void Leave()
    {
        QDragLeaveEvent E;
        QApplication::sendEvent(Grid->ClientWidget(), &E);
    }
    bool DropText(const String& Text, QPoint At)
    {
        QMimeData Mime;
        Mime.setText(Text);
        return Drop(&Mime, At);
    }
    bool DropFiles(const QList<QUrl>& Urls)
    {
        QMimeData Mime;
        Mime.setUrls(Urls);
        return Drop(&Mime, CellCentre(2, 2));
    }
    Integer Dropped = 0;
};

// A column of a grid as the drag of a column header carries it.
void SetColumn(QMimeData& Mime, qint32 Column)
{
    Mime.setData(QStringLiteral("application/x-grid-column"),
                 QByteArray(reinterpret_cast<const char*>(&Column), sizeof Column));
}

// Where the arrows stand, in screen coordinates; (-1, -1) for a hidden one.
TPoint ArrowAt(TControl* Arrow)
{
    return Arrow->Visible() ? TPoint(Arrow->Left(), Arrow->Top()) : TPoint(-1, -1);
}

} // namespace

TEST(ExGridDrop, ATextBlockInsertsItsRowsFillsThemAndSelectsThem)
{
    // Lines from programs that end them with LF alone break the same way.
    for (const char* Text : {"a\tb\r\nc\td", "a\tb\nc\td\n"}) {
        TDropForm F;
        F.Grid->DragDropSettings()->SetOleInsertRows(true);
        EXPECT_TRUE(F.DropText(QString::fromLatin1(Text), F.CellCentre(2, 3))) << Text;
        EXPECT_EQ(F.Grid->RowCount(), 8) << Text;
        EXPECT_EQ(F.Grid->Cells(2, 3), QStringLiteral("a"));
        EXPECT_EQ(F.Grid->Cells(3, 3), QStringLiteral("b"));
        EXPECT_EQ(F.Grid->Cells(2, 4), QStringLiteral("c"));
        EXPECT_EQ(F.Grid->Cells(3, 4), QStringLiteral("d"));
        EXPECT_EQ(F.Grid->Cells(1, 3), QString());
        EXPECT_EQ(F.Grid->Cells(1, 5), QStringLiteral("13"));
        EXPECT_EQ(F.Grid->Selection(), (TGridRect{2, 3, 3, 4}));
        EXPECT_EQ(F.Dropped, 1);
    }
}

// An LF inside a quoted field, as the grid's own copy marks a multi-line
// cell, stays a line break of that cell.
TEST(ExGridDrop, AQuotedFieldKeepsItsLineBreakInItsCell)
{
    TDropForm F;
    F.DropText(QStringLiteral("\"x\ny\"\tb\nc\td\n"), F.CellCentre(2, 2));
    EXPECT_EQ(F.Grid->Cells(2, 2), QStringLiteral("x\r\ny"));
    EXPECT_EQ(F.Grid->Cells(3, 2), QStringLiteral("b"));
    EXPECT_EQ(F.Grid->Cells(2, 3), QStringLiteral("c"));
    EXPECT_EQ(F.Grid->Cells(3, 3), QStringLiteral("d"));
    EXPECT_EQ(F.Grid->Cells(2, 4), QStringLiteral("24"));
}

// The text a drag of a row carries, dropped on another row: every cell
// back whole, one beginning with a quote or holding a tab or a line break
// among them, in both forms of the text.
TEST(ExGridDrop, DraggedCellsAReaderWouldMisreadDropBackWhole)
{
    const QStringList Cells{QStringLiteral("\"Main\" 3/4\" pipe"), QStringLiteral("\"Pump"),
                            QStringLiteral("a\tb"), QStringLiteral("two\r\n\"lines\"")};
    for (const bool ExcelForm : {false, true}) {
        SCOPED_TRACE(ExcelForm ? "spreadsheet form" : "plain form");
        TDropForm F;
        F.Grid->SetExcelClipboardFormat(ExcelForm);
        F.Grid->SetMultilinecells(QStringLiteral("1"));
        for (Integer C = 1; C <= 4; ++C)
            F.Grid->SetCells(C, 1, Cells[C - 1]);
        F.Grid->SelectCells(1, 1, 4, 1);
        const String Dragged = F.Grid->SelectedText();
        EXPECT_TRUE(F.DropText(Dragged, F.CellCentre(1, 3)));
        for (Integer C = 1; C <= 4; ++C)
            EXPECT_EQ(F.Grid->Cells(C, 3), Cells[C - 1]) << "column " << C;
        EXPECT_EQ(F.Grid->Cells(1, 4), QStringLiteral("14"));
    }
}

// A spreadsheet's multi-line cell dropped: its doubled quotes made single.
TEST(ExGridDrop, AQuotedFieldHasItsDoubledQuotesMadeSingle)
{
    TDropForm F;
    F.DropText(QStringLiteral("\"say \"\"hi\"\"\nbye\"\tb\n"), F.CellCentre(2, 2));
    EXPECT_EQ(F.Grid->Cells(2, 2), QStringLiteral("say \"hi\"\r\nbye"));
    EXPECT_EQ(F.Grid->Cells(3, 2), QStringLiteral("b"));
}

TEST(ExGridDrop, WithoutInsertRowsTheBlockOverwritesInPlace)
{
    TDropForm F;
    F.DropText(QStringLiteral("x\ty"), F.CellCentre(3, 2));
    EXPECT_EQ(F.Grid->RowCount(), 6);
    EXPECT_EQ(F.Grid->Cells(3, 2), QStringLiteral("x"));
    EXPECT_EQ(F.Grid->Cells(4, 2), QStringLiteral("y"));
    EXPECT_EQ(F.Grid->Cells(3, 3), QStringLiteral("33"));
    EXPECT_EQ(F.Grid->Selection(), (TGridRect{3, 2, 4, 2}));
}

TEST(ExGridDrop, ARefusedTextDropWritesNothingAndReportsTheSelectionUnchanged)
{
    TDropForm F;
    F.Grid->DragDropSettings()->SetOleInsertRows(true);
    F.Grid->SetSelection(TGridRect{1, 1, 1, 1});
    String Seen;
    F.Grid->OnOleDrop = [&](TObject*, Integer ARow, Integer ACol, const String& Data, bool& Allow) {
        Seen = QStringLiteral("%1,%2,%3").arg(ACol).arg(ARow).arg(Data);
        Allow = false;
    };
    Integer DroppedRow = -1;
    F.Grid->OnOleDropped = [&](TObject*, Integer ARow, Integer) { DroppedRow = ARow; };
    F.DropText(QStringLiteral("q"), F.CellCentre(2, 4));
    EXPECT_EQ(Seen, QStringLiteral("2,4,q"));
    EXPECT_EQ(F.Grid->RowCount(), 6);
    EXPECT_EQ(F.Grid->Cells(2, 4), QStringLiteral("24"));
    EXPECT_EQ(F.Grid->Selection(), (TGridRect{1, 1, 1, 1}));
    EXPECT_EQ(DroppedRow, 1);
}

TEST(ExGridDrop, TheHeaderRowRefusesTextExceptInAHeaderOnlyGrid)
{
    TDropForm F;
    EXPECT_FALSE(F.DropText(QStringLiteral("h"), F.CellCentre(2, 0)));
    EXPECT_EQ(F.Grid->Cells(2, 0), QString());
    EXPECT_EQ(F.Grid->Cells(2, 1), QStringLiteral("21"));

    TDropForm H;
    H.Grid->SetFixedRowAlways(true);
    H.Grid->SetRowCount(1);
    H.Grid->DragDropSettings()->SetOleInsertRows(true);
    EXPECT_TRUE(H.DropText(QStringLiteral("h"), H.CellCentre(2, 0)));
    EXPECT_EQ(H.Grid->Cells(2, 0), QString());
    ASSERT_EQ(H.Grid->RowCount(), 2);
    EXPECT_EQ(H.Grid->Cells(2, 1), QStringLiteral("h"));
}

TEST(ExGridDrop, BelowTheLastRowTextAppendsOnlyWithEntireAndAppendRows)
{
    TDropForm F;
    const TRect Last = F.Grid->CellRect(1, 5);
    const QPoint Below((Last.Left + Last.Right) / 2, Last.Bottom + 10);
    F.Grid->DragDropSettings()->SetOleInsertRows(true);
    EXPECT_FALSE(F.DropText(QStringLiteral("n"), Below));
    EXPECT_EQ(F.Grid->RowCount(), 6);

    F.Grid->DragDropSettings()->SetOleEntireRows(true);
    F.Grid->DragDropSettings()->SetOleAppendRows(true);
    EXPECT_TRUE(F.DropText(QStringLiteral("n\r\nm"), Below));
    ASSERT_EQ(F.Grid->RowCount(), 8);
    EXPECT_EQ(F.Grid->Cells(1, 5), QStringLiteral("15"));
    EXPECT_EQ(F.Grid->Cells(1, 6), QStringLiteral("n"));
    EXPECT_EQ(F.Grid->Cells(1, 7), QStringLiteral("m"));
}

TEST(ExGridDrop, RowsDroppedAboveTheDraggedRowsShiftTheSourceBlock)
{
    TDropForm F;
    F.Grid->DragDropSettings()->SetOleInsertRows(true);
    F.Grid->DragDropSettings()->SetOleRemoveRows(true);
    F.Grid->FDropSelection = TGridRect{1, 5, 4, 6};
    F.Grid->SetRowCount(7);
    F.DropText(QStringLiteral("r5\r\nr6"), F.CellCentre(1, 2));
    EXPECT_EQ(F.Grid->FDropSelection, (TGridRect{1, 7, 4, 8}));

    // Below the dragged rows the block stays.
    F.DropText(QStringLiteral("z"), F.CellCentre(1, 8));
    EXPECT_EQ(F.Grid->FDropSelection.Top, 7);
}

TEST(ExGridDrop, AUrlLandsAsPlainTextAndIsNotOpened)
{
    TDropForm F;
    QStringList Opened;
    SetGridURLOpener([&](const String& URL) {
        Opened << URL;
        return true;
    });
    const QUrl Url(QStringLiteral("http://example.org/x"));
    // Without the text a browser sends along, the cell keeps its own.
    F.DropFiles({Url});
    EXPECT_EQ(F.Grid->Cells(2, 2), QStringLiteral("22"));

    String Reported;
    F.Grid->OnOleDropURL = [&](TObject*, Integer, Integer, const String& URL, bool&) { Reported = URL; };
    QMimeData Mime;
    Mime.setUrls({Url});
    Mime.setText(Url.toString());
    F.Drop(&Mime, F.CellCentre(2, 2));
    SetGridURLOpener({});
    EXPECT_EQ(Reported, Url.toString());
    EXPECT_EQ(F.Grid->Cells(2, 2), Url.toString());
    EXPECT_TRUE(Opened.isEmpty());
}

TEST(ExGridDrop, OneCsvFileLoadsUnlessRefusedTwoFilesNothing)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Name = Dir.filePath(QStringLiteral("list.Csv.txt"));
    {
        std::ofstream Out(Name.toStdString());
        Out << "p,q\nr,s\n";
    }
    const QUrl File = QUrl::fromLocalFile(Name);
    struct {
        bool RefuseFile;
        bool RefuseDrop;
        bool Loads;
    } Cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const auto& Case : Cases) {
        TDropForm F;
        QStringList Asked;
        F.Grid->OnOleDropFile = [&](TObject*, Integer, Integer, const String& FileName, bool& Allow) {
            Asked << FileName;
            Allow = !Case.RefuseFile;
        };
        F.Grid->OnOleDrop = [&](TObject*, Integer, Integer, const String&, bool& Allow) { Allow = !Case.RefuseDrop; };
        F.DropFiles({File});
        EXPECT_EQ(Asked, QStringList{Name});
        EXPECT_EQ(F.Grid->Cells(1, 1) == QStringLiteral("s") || F.Grid->Cells(0, 0) == QStringLiteral("p"), Case.Loads)
            << Case.RefuseFile << Case.RefuseDrop;
    }
    TDropForm Two;
    Two.DropFiles({File, File});
    EXPECT_EQ(Two.Grid->Cells(0, 0), QString());
    EXPECT_EQ(Two.Grid->Cells(1, 1), QStringLiteral("11"));
}

TEST(ExGridDrop, AColumnDroppedRightOfTheLastColumnBecomesTheLastWithReorder)
{
    for (const bool Reorder : {false, true}) {
        TDropForm F;
        F.Grid->DragDropSettings()->SetOleColumnReorder(Reorder);
        QStringList Dropped;
        F.Grid->OnOleDropCol = [&](TObject*, Integer, Integer ACol, Integer DropCol, bool&) {
            Dropped << QStringLiteral("%1>%2").arg(DropCol).arg(ACol);
        };
        const TRect Last = F.Grid->CellRect(4, 0);
        ASSERT_LT(Last.Right + 20, F.Grid->ClientWidth());
        QMimeData Mime;
        const qint32 Column = 1;
        Mime.setData(QStringLiteral("application/x-grid-column"),
                     QByteArray(reinterpret_cast<const char*>(&Column), sizeof Column));
        EXPECT_TRUE(F.Drop(&Mime, QPoint(Last.Right + 20, 5))) << Reorder;
        EXPECT_EQ(Dropped, QStringList{Reorder ? QStringLiteral("1>4") : QStringLiteral("1>5")});
        EXPECT_EQ(F.Grid->Cells(4, 1), Reorder ? QStringLiteral("11") : QStringLiteral("41"));
        EXPECT_EQ(F.Grid->Cells(1, 1), Reorder ? QStringLiteral("21") : QStringLiteral("11"));
    }
}

TEST(ExGridDrop, OneWorkbookFileLoadsThroughTheSpreadsheetLoaderUnlessRefused)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    // ".XLS" in any case, anywhere in the name.
    const QString Name = Dir.filePath(QStringLiteral("sample.Xlsx"));
    officefiles::MakeSampleWorkbook(Name);
    for (const bool Refuse : {false, true}) {
        TDropForm F;
        QStringList Dropped;
        F.Grid->OnOleDrop = [&](TObject*, Integer ARow, Integer ACol, const String& Data, bool& Allow) {
            Dropped << QStringLiteral("%1,%2,%3").arg(ACol).arg(ARow).arg(Data);
            Allow = !Refuse;
        };
        F.DropFiles({QUrl::fromLocalFile(Name)});
        EXPECT_EQ(Dropped, QStringList{QStringLiteral("-1,-1,") + Name});
        // The grid saves its fixed cells, so the used range lands at the origin.
        EXPECT_EQ(F.Grid->Cells(0, 0), Refuse ? QString() : QStringLiteral("Text")) << Refuse;
        EXPECT_EQ(F.Grid->Cells(1, 0), Refuse ? QString() : QStringLiteral("42.5")) << Refuse;
        EXPECT_EQ(F.Grid->Cells(1, 2), Refuse ? QStringLiteral("12") : QStringLiteral("-7")) << Refuse;
    }
}

TEST(ExGridDrop, AFileThatIsNoWorkbookIsReportedAndChangesNothing)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Name = Dir.filePath(QStringLiteral("note.xls"));
    {
        std::ofstream Out(Name.toStdString());
        Out << "no workbook";
    }
    QStringList Reported;
    const auto Saved = Application->OnException;
    Application->OnException = [&](TObject*, Exception* E) { Reported << E->Message(); };
    TDropForm F;
    F.DropFiles({QUrl::fromLocalFile(Name)});
    Application->OnException = Saved;
    ASSERT_EQ(Reported.size(), 1);
    EXPECT_TRUE(Reported[0].startsWith(QStringLiteral("Incorrect XLS file "))) << Reported[0].toStdString();
    EXPECT_EQ(F.Grid->Cells(1, 1), QStringLiteral("11"));
}

// A FIFO dropped as a workbook or a CSV file is refused with the reason,
// the grid as it was, and the program does not wait for a writer: from
// ten seconds on a watchdog opens the FIFO for writing again and again,
// which frees a reader blocked in its open, and reports that it had to.
TEST(ExGridDrop, AFifoDroppedAsAWorkbookOrCsvFileIsRefusedWithoutWaiting)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    for (const char* Name : {"pipe.xls", "pipe.xlsx", "pipe.csv"}) {
        SCOPED_TRACE(Name);
        const QByteArray Fifo = QFile::encodeName(Dir.filePath(QLatin1String(Name)));
        ASSERT_EQ(::mkfifo(Fifo.constData(), 0600), 0);
        TFifoWatchdog Watchdog(Fifo, 10);
        QStringList Reported;
        const auto Saved = Application->OnException;
        Application->OnException = [&](TObject*, Exception* E) { Reported << E->Message(); };
        TDropForm F;
        F.DropFiles({QUrl::fromLocalFile(QFile::decodeName(Fifo))});
        const bool Freed = Watchdog.Stop();
        Application->OnException = Saved;
        EXPECT_FALSE(Freed) << "the drop waited for a writer";
        ASSERT_EQ(Reported.size(), 1);
        EXPECT_TRUE(Reported[0].contains(QStringLiteral("Not a regular file"))) << Reported[0].toStdString();
        EXPECT_EQ(F.Grid->Cells(1, 1), QStringLiteral("11"));
        EXPECT_EQ(F.Grid->RowCount(), 6);
    }
}

TEST(ExGridDrop, TheArrowsMarkTheRowOrColumnPositionAndHideWhenRefusedOrLeft)
{
    TDropForm F;
    // The screen point of a cell's top-left (or bottom-left) corner, moved by (DX, DY).
    auto Screen = [&](Integer ACol, Integer ARow, bool Bottom, Integer DX, Integer DY) {
        const TRect R = F.Grid->CellRect(ACol, ARow);
        const TPoint P = F.Grid->ClientToScreen(TPoint(R.Left, Bottom ? R.Bottom : R.Top));
        return TPoint(P.X + DX, P.Y + DY);
    };
    const TPoint Hidden(-1, -1);
    QMimeData Text;
    Text.setText(QStringLiteral("x"));

    // Text on a cell: the row arrow 10 pixels before the cell at its top.
    ASSERT_TRUE(F.Hover(&Text, F.CellCentre(3, 3)));
    EXPECT_EQ(ArrowAt(F.Grid->ArwL), Screen(3, 3, false, -10, 0));
    EXPECT_EQ(ArrowAt(F.Grid->ArwD), Hidden);

    // Whole rows: before the first normal column.
    F.Grid->DragDropSettings()->SetOleEntireRows(true);
    ASSERT_TRUE(F.Hover(&Text, F.CellCentre(3, 3)));
    EXPECT_EQ(ArrowAt(F.Grid->ArwL), Screen(1, 3, false, -10, 0));

    // Appending below the last row: at that row's bottom.
    F.Grid->DragDropSettings()->SetOleAppendRows(true);
    const TRect Last = F.Grid->CellRect(2, 5);
    ASSERT_LT(Last.Bottom + 10, F.Grid->ClientHeight());
    ASSERT_TRUE(F.Hover(&Text, QPoint(Last.Left + 5, Last.Bottom + 10)));
    EXPECT_EQ(ArrowAt(F.Grid->ArwL), Screen(1, 5, true, -10, 0));

    // Refused over the header row: every arrow hides.
    EXPECT_FALSE(F.Hover(&Text, F.CellCentre(2, 0)));
    EXPECT_EQ(ArrowAt(F.Grid->ArwL), Hidden);

    // A column on a header cell: the down arrow 8 pixels above it, the up
    // arrow at its bottom, both at its left edge.
    QMimeData Column;
    SetColumn(Column, 1);
    ASSERT_TRUE(F.Hover(&Column, F.CellCentre(3, 0)));
    EXPECT_EQ(ArrowAt(F.Grid->ArwD), Screen(3, 0, false, 0, -8));
    EXPECT_EQ(ArrowAt(F.Grid->ArwU), Screen(3, 0, true, 0, 0));
    EXPECT_EQ(ArrowAt(F.Grid->ArwL), Hidden);
    // ... and refused over a normal row.
    EXPECT_FALSE(F.Hover(&Column, F.CellCentre(3, 2)));
    EXPECT_EQ(ArrowAt(F.Grid->ArwD), Hidden);

    ASSERT_TRUE(F.Hover(&Column, F.CellCentre(3, 0)));
    F.Leave();
    for (TControl* Arrow : {F.Grid->ArwD, F.Grid->ArwU, F.Grid->ArwL})
        EXPECT_FALSE(Arrow->Visible());
}

TEST(ExGridDrop, AHiddenColumnPickedFromAListIsShownAtTheDropPosition)
{
    TDropForm F;
    F.Grid->HideColumn(3);
    ASSERT_EQ(F.Grid->ColCount(), 4);
    auto* List = new TListBox(F.Form.get());
    List->SetParent(F.Form.get());
    List->Items()->Add(QStringLiteral("third"));
    List->Items()->Add(QStringLiteral("other"));
    QStringList Dropped;
    F.Grid->OnOleDropCol = [&](TObject*, Integer, Integer ACol, Integer DropCol, bool&) {
        Dropped << QStringLiteral("%1>%2").arg(DropCol).arg(ACol);
    };
    F.Grid->OleColumnDragStart(3, 0, List);
    QMimeData Column;
    SetColumn(Column, 3);
    EXPECT_TRUE(F.Drop(&Column, F.CellCentre(1, 0)));
    EXPECT_EQ(F.Grid->ColCount(), 5);
    EXPECT_FALSE(F.Grid->IsHiddenColumn(3));
    EXPECT_EQ(F.Grid->Cells(1, 1), QStringLiteral("31"));
    EXPECT_EQ(F.Grid->Cells(2, 1), QStringLiteral("11"));
    EXPECT_EQ(F.Grid->Cells(4, 1), QStringLiteral("41"));
    EXPECT_EQ(List->Items()->Count(), 1);
    EXPECT_EQ(List->Items()->Strings(0), QStringLiteral("other"));
    EXPECT_EQ(Dropped, QStringList{QStringLiteral("3>1")});

    // The pick is used once: the next column drop, without reordering, moves nothing.
    EXPECT_TRUE(F.Drop(&Column, F.CellCentre(4, 0)));
    EXPECT_EQ(F.Grid->Cells(1, 1), QStringLiteral("31"));
    EXPECT_EQ(List->Items()->Count(), 1);
}
