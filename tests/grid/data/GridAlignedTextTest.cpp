// Aligned text, fixed width, CellToReal and the end of every import.
#include "GridTextTestSupport.h"

#include "common/ScopedFormatSettings.h"
#include "rtl/Classes.h"
#include "rtl/Forms.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Tests of the grid's aligned text export, appending, fixed-width save and load, CellToReal, and
// the change notification every import raises. PutAligned fills two rows and gives three cells a
// right or centre alignment. SavedASCII writes out.txt and returns its bytes, so each check
// compares whole files byte for byte. Each test starts from Put, and errors are compared through
// the message RaisedMessage returns.
class GridAlignedTextTest : public GridTextTest {
protected:
    // Column 0 right-aligned in row 0, column 1 centred.
    void PutAligned()
    {
        Put({{"ab", "x\r\nyyy", "c"}, {"abcde", "m", ""}});
        G.CellProperties(0, 0)->SetAlignment(taRightJustify);
        G.CellProperties(1, 0)->SetAlignment(taCenter);
        G.CellProperties(1, 1)->SetAlignment(taCenter);
    }
    QByteArray SavedASCII(bool Unicode = false)
    {
        G.SaveToASCII(Path("out.txt"), Unicode);
        return ReadFileBytes(Path("out.txt"));
    }
};

} // namespace

TEST_F(GridAlignedTextTest, ColumnsArePaddedAndAligned)
{
    PutAligned();
    // Column 0 is as wide as "abcde", so "ab" right-justified becomes "   ab". Column 1 counts
    // only the first line "x" here, so every cell is followed by one blank.
    EXPECT_EQ(SavedASCII(), QByteArray("   ab x c \r\nabcde m   \r\n"));
    G.SetMultilinecells(QStringLiteral("1"));
    // With multiline cells column 1 is as wide as "yyy", so "x" centres to " x ", and the second
    // line gets a row of its own, indented past column 0.
    EXPECT_EQ(SavedASCII(), QByteArray("   ab  x  c \r\n      yyy\r\nabcde  m    \r\n"));
    // The Unicode form starts with the FF FE mark, then the padding blanks as two-byte units.
    EXPECT_EQ(SavedASCII(true).left(6), QByteArray("\xFF\xFE \0 \0", 6));
}

TEST_F(GridAlignedTextTest, WidthsAreNotLimitedToOneByte)
{
    const String Long(300, u'w');
    Put({{"", "b"}, {"", "c"}});
    G.SetCells(0, 0, Long);
    // Widths above 255 are kept: the empty cell below is padded to 300 blanks plus the separator,
    // 301 in all.
    EXPECT_EQ(SavedASCII(), (Long + QStringLiteral(" b \r\n") + String(301, u' ') + QStringLiteral("c \r\n")).toLatin1());
}

TEST_F(GridAlignedTextTest, AppendKeepsTheFile)
{
    Put({{"a"}});
    WriteFile("out.txt", "old\r\n");
    G.AppendToASCII(Path("out.txt"));
    EXPECT_EQ(ReadFileBytes(Path("out.txt")), QByteArray("old\r\na \r\n"));
}

TEST_F(GridAlignedTextTest, HiddenColumnsAreSavedAndTheCountAndCursorComeBackAfterAFailure)
{
    Put({{"a", "hid", "c"}});
    G.HideColumn(1);
    G.SetSaveHiddenCells(true);
    // Saving hidden cells puts the hidden column back between the others. The count read
    // afterwards is the same before and after the failed save.
    EXPECT_EQ(SavedASCII(), QByteArray("a hid c \r\n"));
    EXPECT_EQ(G.ColCount(), 2);
    Screen->SetCursor(crCross);
    const String Bad = Path("missing/out.txt");
    EXPECT_FALSE(RaisedMessage([&] { G.SaveToASCII(Bad); }).isEmpty());
    EXPECT_EQ(G.ColCount(), 2);
    // A failed save must still restore the cursor that was set before it.
    EXPECT_EQ(Screen->Cursor(), crCross);
    Screen->SetCursor(crDefault);
}

TEST_F(GridAlignedTextTest, FixedWidthWritesTheGivenAndTheMeasuredWidths)
{
    Put({{"ab", "c"}, {"abcd", "ef\r\nlonger"}});
    TIntList Widths(0, 0);
    Widths.Add(3);
    G.SaveToFixed(Path("fixed.txt"), &Widths);
    // Column 0 has the given width 3, so "abcd" is cut to "abc". Column 1 is measured, and that
    // width is added to the list.
    EXPECT_EQ(ReadFileBytes(Path("fixed.txt")), QByteArray("ab c  \r\nabcef \r\n"));
    EXPECT_EQ(Widths.StrValue(), "3,3");
    EXPECT_EQ(RaisedMessage([&] { G.SaveToFixed(Path("missing/f.txt"), &Widths); }),
              "Cannot Create file " + Path("missing/f.txt") + ". No such file or directory");
}

TEST_F(GridAlignedTextTest, FixedWidthReads)
{
    const String File = WriteFile("in.txt", "ab  cd  \r\n  e fgh \r\nlast\r\n");
    struct Case {
        const char* Positions;
        bool Trim;
        Integer MaxRows;
        QStringList Expected;
    };
    // Positions are 1-based start columns. With "1,5,9" the line "ab  cd  " splits into "ab  " and
    // "cd  ", which trim to "ab" and "cd". MaxRows limits the rows read.
    const std::vector<Case> Cases = {
        {"1,5,9", true, -1, {"ab|cd", "e|fgh", "last|"}},
        {"9,1,5", true, 2, {"ab|cd", "e|fgh"}},
        {"1,5,9", false, 1, {"ab  |cd  "}},
        {"1,50,60", true, -1, {"ab  cd|", "e fgh|", "last|"}},
        // Fields that overlap or start before the line.
        {"-3,2,100", true, -1, {"ab  c|b  cd", "e f|e fgh", "last|ast"}},
    };
    for (const Case& C : Cases) {
        Put({{""}});
        TIntList Positions(0, 0);
        Positions.SetStrValue(QString::fromLatin1(C.Positions));
        G.LoadFromFixed(File, &Positions, C.Trim, C.MaxRows);
        // Only the expected rows are compared, since the grid may keep rows from earlier reads.
        EXPECT_EQ(Texts().mid(0, C.Expected.size()), C.Expected) << C.Positions;
    }
    TIntList Positions(0, 0);
    Positions.SetStrValue(QStringLiteral("1,2"));
    EXPECT_EQ(RaisedMessage([&] { G.LoadFromFixed(Path("none.txt"), &Positions, true, -1); }),
              "File " + Path("none.txt") + " not found");
}

// A file that is there but cannot be opened raises the grid's own error, as
// a missing one does, with the reason after the message.
TEST_F(GridAlignedTextTest, FixedWidthFileThatCannotBeOpenedRaisesTheGridError)
{
    const String Fifo = Path("fifo.txt");
    // The FIFO and the folder both exist but are not regular files, so each must raise the same
    // error as a missing file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const String Folder = Path("folder.txt");
    ASSERT_TRUE(QDir().mkdir(Folder));
    const struct {
        String File;
        const char* Reason;
    } Cases[] = {{Fifo, "Not a regular file"}, {Folder, "Is a directory"}};
    for (const auto& C : Cases) {
        TIntList Positions(0, 0);
        Positions.SetStrValue(QStringLiteral("1,2"));
        try {
            G.LoadFromFixed(C.File, &Positions, true, -1);
            ADD_FAILURE() << C.Reason << ": no error";
        } catch (const EExGridError& E) {
            // The reason follows the not-found message after a full stop and a blank.
            EXPECT_EQ(E.Message(), "File " + C.File + " not found. " + C.Reason);
        } catch (const Exception& E) {
            ADD_FAILURE() << C.Reason << ": another class: " << E.what();
        }
    }
}

TEST_F(GridAlignedTextTest, CellToReal)
{
    TScopedFormatSettings Settings;
    Settings->DecimalSeparator = u'.';
    Settings->ThousandSeparator = u',';
    Put({{"", "12.5", "1,234.5", "(3)", "abc 7"}, {"1.2.3", "-", "1e", "abc", "x"}});
    const std::vector<Double> Numbers = {0, 12.5, 1234.5, -3, 7};
    for (Integer C = 0; C < 5; ++C)
        EXPECT_DOUBLE_EQ(G.CellToReal(C, 0), Numbers[std::size_t(C)]) << C;
    // Error positions are 1-based: "1.2.3" fails at 4, the second dot; "-" at 2; "1e" at 3; "abc"
    // and "x" at 1.
    const QStringList Positions = {"4", "2", "3", "1", "1"};
    for (Integer C = 0; C < 5; ++C)
        EXPECT_EQ(RaisedMessage([&] { G.CellToReal(C, 1); }),
                  QStringLiteral("Error at position: %1 in Cell [%2, 1].").arg(Positions[C]).arg(C));
}

TEST_F(GridAlignedTextTest, EveryImportEndsWithTheChangeNotification)
{
    Put({{"a", "b"}, {"c", "d"}});
    G.SaveToFile(Path("own.txt"));
    G.SaveToCSV(Path("in.csv"));
    TMemoryStream Cells;
    G.SaveToStream(&Cells);
    TIntList Positions(0, 0);
    Positions.SetStrValue(QStringLiteral("1,2,3"));
    // Every way of loading cells is listed, so each is held to exactly one notification.
    const std::vector<std::function<void()>> Imports = {
        [&] { G.LoadFromFile(Path("own.txt")); },
        [&] {
            // The stream is rewound because the save left its position at the end.
            Cells.SetPosition(0);
            G.LoadFromStream(&Cells);
        },
        [&] { G.LoadFromCSV(Path("in.csv")); },
        [&] { G.InsertFromCSV(Path("in.csv")); },
        [&] {
            TFileStream S(Path("in.csv"), fmOpenRead);
            G.LoadFromCSVStream(&S);
        },
        [&] { G.LoadFromFixed(Path("in.csv"), &Positions, true, -1); },
    };
    for (std::size_t I = 0; I < Imports.size(); ++I) {
        std::vector<TRect> Changed;
        // A new handler and list for each import, so each import's notifications are counted
        // alone.
        G.OnCellsChanged = [&](TObject*, TRect R) { Changed.push_back(R); };
        Imports[I]();
        ASSERT_EQ(Changed.size(), 1u) << I;
        // The one rectangle must span the whole grid as it stands after the import.
        EXPECT_EQ(Changed[0], TRect(0, 0, G.ColCount(), G.RowCount())) << I;
    }
}
