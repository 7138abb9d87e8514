// The IODD catalog window: what it lists, adding a file, choosing one.
#include "common/TestPaths.h"
#include "grid/control/ExGridMouse.h"
#include "iolink/UIOLink_IODD_Catalog.h"
#include "shell/MainWindowFixture.h"
#include "shellcore/UComon.h"
#include "shellcore/EnglishTexts.h"
#include "shellcore/ULanguage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ioddcatalog_window_test {

namespace {

// Fixture descriptions under "iolink/catalog/"; the tests also give the catalog copies these same
// names, so they fill the FileName column of Valve_Row and Switch_Row. Compared ignoring case,
// "fixture-switch" sorts before "fixture-valve", so a listing of both shows the Switch row first.
const QString ValveFile = QStringLiteral("Fixture-Valve-IODD1.1.xml");
const QString SwitchFile = QStringLiteral("Fixture-Switch-IODD1.1.xml");

// A fixture that cannot be opened is recorded as a failure that names it, and the test goes on
// with whatever readAll gives back.
QByteArray Fixture_Bytes(const QString& Name)
{
    QFile F(testpaths::Fixture(QStringLiteral("iolink/catalog/") + Name));
    EXPECT_TRUE(F.open(QIODevice::ReadOnly)) << Name.toStdString();
    return F.readAll();
}

// Answers an empty array for a path that cannot be opened. A file that Add should have written but
// did not then fails the byte comparison instead of stopping the test.
QByteArray File_Bytes(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

using TRows = std::vector<QStringList>;

// Each test gets the catalog form of the started main window and a fresh temporary folder,
// Sources, for files the user picks from outside the catalog. Dialogs, from the base fixture,
// hands out the queued answers to the file dialog and the message boxes and records what was
// asked.
class IODDCatalogWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The form is read only after Start(). A failed ASSERT here ends SetUp, and Google Test
        // then skips the test body.
        Start();
        Catalog = FIOLink_IODD_Catalog;
        ASSERT_NE(nullptr, Catalog);
        ASSERT_TRUE(Sources.isValid());
    }

    void Put_In_Catalog(const QString& Name, const QByteArray& Bytes)
    {
        // Writes straight into the catalog folder, without going through the window, so a test can
        // set up what the catalog holds before a showing.
        WriteFile(Path_IODD_Catalog + u'/' + Name, Bytes);
    }
    // A file outside the catalog, as the user picks it in the open dialog.
    QString Source_File(const QString& Name, const QByteArray& Bytes)
    {
        // A test queues the returned full path as the open dialog's answer. The name may match a
        // catalog file in any letter case.
        const QString Path = Sources.path() + u'/' + Name;
        WriteFile(Path, Bytes);
        return Path;
    }
    QStringList Catalog_Entries() const
    {
        // Lists only files, hidden ones included, so a leftover temporary file or a second copy
        // whose name differs only in case would show up here. Directories are left out.
        return QDir(Path_IODD_Catalog).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }

    // Every row of the grid, header included.
    TRows Grid_Rows() const
    {
        // Row 0 is the fixed header. The three columns read here are the ColCount checked in
        // LayoutAndTexts.
        TRows Rows;
        TExStringGrid* G = Catalog->ESG_IODD_Cat;
        for (Integer R = 0; R < G->RowCount(); ++R)
            Rows.push_back({G->Cells(0, R), G->Cells(1, R), G->Cells(2, R)});
        return Rows;
    }

    // Shows the catalog modally, runs Action inside it and answers how it closed.
    TModalResult Show_Catalog(std::function<void()> Action)
    {
        // OnModal has to be set before ShowModal, which returns the modal result only once the
        // window has closed.
        OnModal(Catalog, std::move(Action));
        return Catalog->ShowModal();
    }

    // The rows a showing lists.
    TRows Rows_Shown()
    {
        TRows Rows;
        // The grid is read inside the showing, since each showing lists the catalog folder anew.
        // The modal result is not needed here.
        Show_Catalog([&] { Rows = Grid_Rows(); });
        return Rows;
    }

    // Add IODD clicked inside the shown window, the dialog answering Picked
    // and the overwrite question Answer; the rows listed afterwards.
    TRows Add(const QString& Picked, TModalResult Answer = mrYes)
    {
        // Queues one path for the open dialog and one answer for an overwrite question, in case
        // one is asked.
        Dialogs->FileAnswers.push_back(Picked);
        Dialogs->BoxAnswers.push_back(Answer);
        TRows Rows;
        Show_Catalog([&] {
            Catalog->Btn_Add_IODD->Click();
            // The rows are read after the click and still inside the showing, so they are the ones
            // the window lists after Add.
            Rows = Grid_Rows();
        });
        // A new name asks nothing, which leaves the queued answer unused. Clearing it keeps it
        // from answering a box in a later showing.
        Dialogs->BoxAnswers.clear();
        return Rows;
    }

    // The English header texts, the row an empty catalog shows, and the vendor and device names
    // that the two fixtures carry.
    const QStringList Header{QStringLiteral("Vendor"), QStringLiteral("Device Name"), QStringLiteral("FileName")};
    const QStringList Empty_Row{QString(), QString(), QString()};
    const QStringList Valve_Row{QStringLiteral("Fixture Valves"), QStringLiteral("Fixture Valve"), ValveFile};
    const QStringList Switch_Row{QStringLiteral("Fixture Switches"), QStringLiteral("Fixture Switch"), SwitchFile};

    // Taken from FIOLink_IODD_Catalog in SetUp. The fixture does not delete it.
    TFIOLink_IODD_Catalog* Catalog = nullptr;
    // Default construction creates a unique folder, which is removed with its contents when the
    // fixture is destroyed.
    QTemporaryDir Sources;
};

TEST_F(IODDCatalogWindowTest, LayoutAndTexts)
{
    EXPECT_EQ(800, Catalog->ClientWidth());
    EXPECT_EQ(400, Catalog->ClientHeight());
    EXPECT_EQ(QStringLiteral("IO-Link IODD Catalog"), Catalog->Caption());
    EXPECT_EQ(QStringLiteral("IO-Link IODD Catalog"), Catalog->L_SW_Desc->Caption());
    EXPECT_EQ(SW_Code, Catalog->L_SW_Code->Caption());

    TExStringGrid* G = Catalog->ESG_IODD_Cat;
    EXPECT_EQ(3, G->ColCount());
    EXPECT_EQ(0, G->FixedCols());
    EXPECT_EQ(1, G->FixedRows());
    // The widths add up to 100 + 100 + 570 = 770 pixels, which fits inside the client width of
    // 800.
    EXPECT_EQ((std::vector<Integer>{100, 100, 570}), (std::vector<Integer>{G->ColWidths(0), G->ColWidths(1),
                                                                          G->ColWidths(2)}));
    EXPECT_TRUE(G->Options().Contains(goRowSelect));
    EXPECT_TRUE(G->Options().Contains(goColSizing));
    EXPECT_EQ(ssBoth, G->ScrollBars());
    EXPECT_TRUE(G->HoverRow());
    // The filter is in "description|pattern" form. The open dialog of Add is checked for the same
    // text.
    EXPECT_EQ(QStringLiteral("IODD File (*.xml)|*.xml"), Catalog->OD_IODD->Filter());

    const std::tuple<TLbButton*, const char*, const char*> Buttons[] = {
        {Catalog->Btn_OK, "OK", "Confirm the IO-Link Device to use"},
        {Catalog->Btn_Cancel, "Cancel", "Exit Without Select the IO-Link Device"},
        {Catalog->Btn_Add_IODD, "Add IODD", "Insert a New IO-Link Device in Catalog"},
    };
    for (const auto& [Button, Caption, Hint] : Buttons) {
        SCOPED_TRACE(Caption);
        EXPECT_EQ(QString::fromLatin1(Caption), Button->Caption());
        EXPECT_EQ(QString::fromLatin1(Hint), Button->Hint());
        // All three buttons sit on the P_Button panel, so the Left and BoundsRect values compared
        // below share one coordinate system.
        EXPECT_EQ(Catalog->P_Button, Button->Parent());
    }
    // The three buttons side by side inside the window.
    EXPECT_LT(Catalog->Btn_Add_IODD->BoundsRect().Right, Catalog->Btn_OK->Left());
    EXPECT_LT(Catalog->Btn_OK->BoundsRect().Right, Catalog->Btn_Cancel->Left());
    EXPECT_LE(Catalog->Btn_Cancel->BoundsRect().Right, Catalog->ClientWidth());
}

TEST_F(IODDCatalogWindowTest, AnEmptyCatalogShowsTheHeaderAndOneEmptyRowAndOKStillCloses)
{
    TRows Rows;
    // Starts non-empty so that the check below fails if the action never ran. Chosen_File has to
    // yield the empty string itself.
    String Chosen = QStringLiteral("earlier");
    const TModalResult Result = Show_Catalog([&] {
        Rows = Grid_Rows();
        // OK on the empty row still closes the window with mrOk, and no file is chosen.
        Catalog->Btn_OK->Click();
        Chosen = Catalog->Chosen_File();
    });
    EXPECT_EQ((TRows{Header, Empty_Row}), Rows);
    EXPECT_EQ(mrOk, Result);
    EXPECT_EQ(String(), Chosen);
}

// Only plain "*.xml" files in any letter case, in name order ignoring case;
// a file that is no description is listed with empty names and the rest
// follow; no leftover of a copy is taken for a description.
TEST_F(IODDCatalogWindowTest, ListsTheDescriptionFilesInNameOrderIgnoringCase)
{
    // Ignoring case, the listed names sort as "a-valve", "b-valve", "broken", "fixture-switch".
    // "b-" comes before "br" because '-' comes before 'r'.
    const QByteArray Valve = Fixture_Bytes(ValveFile);
    Put_In_Catalog(QStringLiteral("b-valve.XML"), Valve);
    Put_In_Catalog(QStringLiteral("A-valve.xml"), Valve);
    Put_In_Catalog(SwitchFile, Fixture_Bytes(SwitchFile));
    // The broken XML still gets a row, with empty vendor and device names, in its place in the
    // name order.
    Put_In_Catalog(QStringLiteral("Broken.xml"), "<IODevice><ProfileBody>");
    Put_In_Catalog(QStringLiteral("notes.txt"), "not listed");
    // A name starting with a dot is not listed, although its content is a valid description.
    Put_In_Catalog(QStringLiteral(".hidden.xml"), Valve);
    // What a killed copy leaves: an Add's temporary file, a staged copy.
    Put_In_Catalog(QStringLiteral("A-valve.xml.~k3z9"), Valve);
    Put_In_Catalog(QStringLiteral("A-valve.xml.staged"), Valve);
    // A directory named like a description is not listed either.
    ASSERT_TRUE(QDir(Path_IODD_Catalog).mkdir(QStringLiteral("folder.xml")));

    const QStringList Valve_Names{QStringLiteral("Fixture Valves"), QStringLiteral("Fixture Valve")};
    EXPECT_EQ((TRows{Header,
                     Valve_Names + QStringList{QStringLiteral("A-valve.xml")},
                     Valve_Names + QStringList{QStringLiteral("b-valve.XML")},
                     {QString(), QString(), QStringLiteral("Broken.xml")},
                     Switch_Row}),
              Rows_Shown());
}

// Each showing lists the folder again: files gone leave no rows behind.
TEST_F(IODDCatalogWindowTest, EveryShowingListsTheFolderAgain)
{
    Put_In_Catalog(ValveFile, Fixture_Bytes(ValveFile));
    Put_In_Catalog(SwitchFile, Fixture_Bytes(SwitchFile));
    EXPECT_EQ((TRows{Header, Switch_Row, Valve_Row}), Rows_Shown());

    // The file is removed between two showings. The next showing lists only the one file that is
    // left.
    ASSERT_TRUE(QFile::remove(Path_IODD_Catalog + u'/' + SwitchFile));
    EXPECT_EQ((TRows{Header, Valve_Row}), Rows_Shown());

    ASSERT_TRUE(QFile::remove(Path_IODD_Catalog + u'/' + ValveFile));
    // With the last file gone, the grid is back to what an empty catalog shows: the header and one
    // empty row.
    EXPECT_EQ((TRows{Header, Empty_Row}), Rows_Shown());
}

TEST_F(IODDCatalogWindowTest, OKAndADoubleClickOnARowChooseItsFileCancelAndTheHeaderDoNot)
{
    Put_In_Catalog(ValveFile, Fixture_Bytes(ValveFile));
    Put_In_Catalog(SwitchFile, Fixture_Bytes(SwitchFile));
    TExStringGrid* G = Catalog->ESG_IODD_Cat;
    // Double clicks go through the grid's mouse helper and land in column 2 of the given row.
    const TGridMouse Mouse{G};
    const auto Double_Click = [&Mouse](Integer Row) { Mouse.DoubleClick(Mouse.At(2, Row, 5, 5)); };
    struct TCase {
        const char* Name;
        std::function<void()> Action;
        TModalResult Result;
        QString Chosen;
    };
    // Row 1 holds the Switch file and row 2 the Valve file. Chosen_File answers the file of the
    // current row in every case, even after Cancel or a header double click. A choice shows only
    // in the modal result, mrOk against mrCancel. The header case selects row 2 first, which is
    // why its Chosen is ValveFile.
    const TCase Cases[] = {
        {"OK on row 2", [&] { G->SetRow(2); Catalog->Btn_OK->Click(); }, mrOk, ValveFile},
        // Every showing starts on the first file.
        {"OK at once", [&] { Catalog->Btn_OK->Click(); }, mrOk, SwitchFile},
        {"double click on row 2", [&] { Double_Click(2); }, mrOk, ValveFile},
        {"double click on row 1", [&] { Double_Click(1); }, mrOk, SwitchFile},
        {"double click on the header", [&] { G->SetRow(2); Double_Click(0); }, mrCancel, ValveFile},
        {"Cancel", [&] { G->SetRow(1); Catalog->Btn_Cancel->Click(); }, mrCancel, SwitchFile},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QString Chosen;
        const TModalResult Result = Show_Catalog([&] {
            Case.Action();
            Chosen = Catalog->Chosen_File();
        });
        EXPECT_EQ(Case.Result, Result);
        EXPECT_EQ(Case.Chosen, Chosen);
        // Checked again after ShowModal has returned, so the name is still available to the caller
        // once the window is closed.
        EXPECT_EQ(Case.Chosen, Catalog->Chosen_File());
    }
}

TEST_F(IODDCatalogWindowTest, AddCopiesANewFileAtOnceAndListsIt)
{
    const QString Picked = Source_File(ValveFile, Fixture_Bytes(ValveFile));
    EXPECT_EQ((TRows{Header, Valve_Row}), Add(Picked));
    // A new name raises no overwrite question. The queued Yes stays unused, and Add clears it.
    EXPECT_TRUE(Dialogs->Boxes.empty());
    ASSERT_EQ(1u, Dialogs->FileDialogs.size());
    // The open dialog of Add uses the same filter text as OD_IODD.
    EXPECT_EQ(QStringLiteral("IODD File (*.xml)|*.xml"), Dialogs->FileDialogs[0].Filter);
    // The catalog copy has exactly the fixture's bytes.
    EXPECT_EQ(Fixture_Bytes(ValveFile), File_Bytes(Path_IODD_Catalog + u'/' + ValveFile));
}

// A name already in the catalog, in any letter case, asks first; only Yes
// replaces that very file, so no second file of the same name appears.
TEST_F(IODDCatalogWindowTest, AddOfAnExistingNameAsksAndOnlyYesReplaces)
{
    const QByteArray Old = Fixture_Bytes(SwitchFile);
    const QByteArray New = Fixture_Bytes(ValveFile);
    // Old_Row and New_Row differ only in the names read from the content. The file name stays
    // "sensor.xml" in both.
    const QStringList Old_Row{QStringLiteral("Fixture Switches"), QStringLiteral("Fixture Switch"),
                              QStringLiteral("sensor.xml")};
    const QStringList New_Row{QStringLiteral("Fixture Valves"), QStringLiteral("Fixture Valve"),
                              QStringLiteral("sensor.xml")};
    struct TCase {
        const char* Picked;
        TModalResult Answer;
        bool Replaced;
    };
    // The picked names come in three letter cases. Answering mrCancel to the question has the same
    // effect as No.
    const TCase Cases[] = {
        {"sensor.xml", mrYes, true}, {"Sensor.XML", mrYes, true},  {"Sensor.XML", mrNo, false},
        {"sensor.xml", mrNo, false}, {"SENSOR.xml", mrCancel, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Picked) + " answered " + std::to_string(Case.Answer));
        // The Yes cases replace the content, so each case restores the old file and clears the
        // recorded boxes. This leaves index 0 for this case's question.
        Put_In_Catalog(QStringLiteral("sensor.xml"), Old);
        Dialogs->Boxes.clear();

        const TRows Rows = Add(Source_File(QString::fromLatin1(Case.Picked), New), Case.Answer);

        ASSERT_EQ(1u, Dialogs->Boxes.size());
        EXPECT_EQ(mtConfirmation, Dialogs->Boxes[0].DlgType);
        EXPECT_EQ(EnglishText(1311), Dialogs->Boxes[0].Text);
        EXPECT_EQ(mbYesNoCancel, Dialogs->Boxes[0].Buttons);
        // There is still one entry, in the catalog's own lower-case spelling, even after Yes to
        // "Sensor.XML". The existing file is overwritten in place, and no temporary file is left
        // behind.
        EXPECT_EQ(QStringList{QStringLiteral("sensor.xml")}, Catalog_Entries());
        EXPECT_EQ(Case.Replaced ? New : Old, File_Bytes(Path_IODD_Catalog + QStringLiteral("/sensor.xml")));
        // The grid follows the content of "sensor.xml": the Valve names after a replacement, the
        // Switch names otherwise.
        EXPECT_EQ((TRows{Header, Case.Replaced ? New_Row : Old_Row}), Rows);
    }
}

// Add replacing a catalog file keeps the user's files beside it, whatever
// ".~" their names carry.
TEST_F(IODDCatalogWindowTest, AddKeepsTheUsersFilesBesideTheFileItReplaces)
{
    Put_In_Catalog(QStringLiteral("sensor.xml"), Fixture_Bytes(SwitchFile));
    const QStringList Users{QStringLiteral("sensor.xml.~1"), QStringLiteral("sensor.xml.~Backup"),
                            QStringLiteral("sensor.xml.~backup"), QStringLiteral("sensor.xml.~old")};
    for (const QString& User : Users)
        Put_In_Catalog(User, "the user's " + User.toUtf8());

    // Yes to replacing "sensor.xml", which is the name that all of the user's files begin with.
    Add(Source_File(QStringLiteral("sensor.xml"), Fixture_Bytes(ValveFile)), mrYes);

    EXPECT_EQ(Fixture_Bytes(ValveFile), File_Bytes(Path_IODD_Catalog + QStringLiteral("/sensor.xml")));
    QStringList Entries = Catalog_Entries();
    // Sorted again case-sensitively to match the order of Users: '1' (0x31) < 'B' (0x42) < 'b'
    // (0x62) < 'o'. "sensor.xml" comes first as a prefix of all the others.
    Entries.sort();
    EXPECT_EQ(QStringList{QStringLiteral("sensor.xml")} + Users, Entries);
    for (const QString& User : Users)
        EXPECT_EQ("the user's " + User.toUtf8(), File_Bytes(Path_IODD_Catalog + u'/' + User)) << User.toStdString();
}

// The list is read again after Add also when the dialog was cancelled.
TEST_F(IODDCatalogWindowTest, ACancelledAddStillReadsTheListAgain)
{
    // An empty path answers the open dialog as if the user had cancelled it.
    Dialogs->FileAnswers.push_back(QString());
    TRows Rows;
    Show_Catalog([&] {
        // The file is written after the showing has listed the folder, so it can appear only if
        // the cancelled Add reads the folder again.
        Put_In_Catalog(ValveFile, Fixture_Bytes(ValveFile));
        Catalog->Btn_Add_IODD->Click();
        Rows = Grid_Rows();
    });
    EXPECT_EQ(1u, Dialogs->FileDialogs.size());
    EXPECT_EQ((TRows{Header, Valve_Row}), Rows);
}

// A file that cannot be read is reported with its name; the catalog keeps
// what it had, also a file of that name the user agreed to replace.
TEST_F(IODDCatalogWindowTest, AFileThatCannotBeCopiedIsReportedAndChangesNothing)
{
    Put_In_Catalog(ValveFile, Fixture_Bytes(ValveFile));
    // Gone is never written, so it names a file that does not exist, under a name the catalog
    // already holds. The overwrite question comes first, is answered Yes, and is followed by the
    // error: two boxes. Folder.xml is a directory with a new name, so only the error appears: one
    // box.
    const QString Gone = Sources.path() + u'/' + ValveFile;
    const QString Folder = Sources.path() + QStringLiteral("/Folder.xml");
    ASSERT_TRUE(QDir().mkpath(Folder));
    struct TCase {
        QString Picked;
        size_t Boxes;
    };
    const TCase Cases[] = {{Gone, 2}, {Folder, 1}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Picked.toStdString());
        Dialogs->Boxes.clear();
        EXPECT_EQ((TRows{Header, Valve_Row}), Add(Case.Picked, mrYes));
        ASSERT_EQ(Case.Boxes, Dialogs->Boxes.size());
        const TMessageBoxRequest& Error = Dialogs->Boxes.back();
        EXPECT_EQ(mtError, Error.DlgType);
        // The error text is English format 1312, filled with the bare file name rather than the
        // full path.
        EXPECT_EQ(EnglishFormat(1312, {ExtractFileName(Case.Picked)}), Error.Text);
        EXPECT_EQ(QStringList{ValveFile}, Catalog_Entries());
        // Even after Yes to replacing it, the catalog's file keeps the valve content, and nothing
        // else is added.
        EXPECT_EQ(Fixture_Bytes(ValveFile), File_Bytes(Path_IODD_Catalog + u'/' + ValveFile));
    }
}

TEST_F(IODDCatalogWindowTest, ALanguageChangeRelabelsButtonsHintsAndHeaders)
{
    // Builds a language file with lines "STR1300 = T1300" up to "STR1310 = T1310", each ending in
    // CR LF, so every text on screen shows which number it came from.
    QByteArray Lng;
    for (Integer I = 1300; I <= 1310; ++I)
        Lng += "STR" + QByteArray::number(I) + " = T" + QByteArray::number(I) + "\r\n";
    WriteFile(Path_Language + QStringLiteral("/Numbers.lng"), Lng);
    Language_Name = QStringLiteral("Numbers");
    // The texts are loaded before Change_Language, which does the relabelling.
    Load_Language();
    Main->Change_Language();

    // The numbers map as follows: window caption 1300, label 1301, button captions 1302 to 1304,
    // hints 1305 to 1307, and grid headers 1308 to 1310.
    EXPECT_EQ(QStringLiteral("T1300"), Catalog->Caption());
    EXPECT_EQ(QStringLiteral("T1301"), Catalog->L_SW_Desc->Caption());
    EXPECT_EQ(QStringLiteral("T1302"), Catalog->Btn_OK->Caption());
    EXPECT_EQ(QStringLiteral("T1303"), Catalog->Btn_Cancel->Caption());
    EXPECT_EQ(QStringLiteral("T1304"), Catalog->Btn_Add_IODD->Caption());
    EXPECT_EQ(QStringLiteral("T1305"), Catalog->Btn_OK->Hint());
    EXPECT_EQ(QStringLiteral("T1306"), Catalog->Btn_Cancel->Hint());
    EXPECT_EQ(QStringLiteral("T1307"), Catalog->Btn_Add_IODD->Hint());
    // The headers are read through a showing, as row 0 of the grid.
    EXPECT_EQ((QStringList{QStringLiteral("T1308"), QStringLiteral("T1309"), QStringLiteral("T1310")}),
              Rows_Shown()[0]);
}

} // namespace

// When the program folder cannot be written, the user's own catalog holds
// what Add copies; both are listed, a shipped file first when both hold a name.
TEST_F(IODDCatalogWindowTest, TheUsersCatalogIsListedBesideTheShippedOneAndTakesWhatIsAdded)
{
    // The user catalog is a folder under the base fixture's Dir, and Path_User_IODD_Catalog is set
    // to it.
    const QString User = Dir.path() + QStringLiteral("/user-catalog");
    ASSERT_TRUE(QDir().mkpath(User));
    Path_User_IODD_Catalog = User;
    Put_In_Catalog(ValveFile, Fixture_Bytes(ValveFile));
    // Uses the shipped valve file's name in upper case but holds the Switch content. It is not
    // listed, because the shipped file holds that name ignoring case, so the grid shows Valve_Row
    // alone.
    WriteFile(User + u'/' + ValveFile.toUpper(), Fixture_Bytes(SwitchFile));
    const QString Added = QStringLiteral("added.xml");

    EXPECT_EQ((TRows{Header, Valve_Row}), Rows_Shown());
    // Ignoring case, "added.xml" sorts before "fixture-valve…", so its row comes first. It carries
    // the Valve names because it holds the valve fixture.
    EXPECT_EQ((TRows{Header, {Valve_Row[0], Valve_Row[1], Added}, Valve_Row}),
              Add(Source_File(Added, Fixture_Bytes(ValveFile))));
    // The shipped catalog still has just its one file, because Add wrote into the user catalog.
    EXPECT_EQ(QStringList{ValveFile}, Catalog_Entries());
    EXPECT_EQ(Fixture_Bytes(ValveFile), File_Bytes(User + u'/' + Added));
    // The user's file of the same name stays hidden and untouched.
    EXPECT_EQ(Fixture_Bytes(SwitchFile), File_Bytes(User + u'/' + ValveFile.toUpper()));
}

} // namespace ioddcatalog_window_test
