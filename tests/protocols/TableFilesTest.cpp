// The table files of all seventeen table windows, read as their windows and
// the description writers read them: the files the windows write load
// again without a word; an element that is no row, a wrapped root and rows
// after a blank key are reported and asked about before OK replaces the
// file; a repeated section is read in file order. Every window is shown
// as the main window shows it, and OK is clicked.
#include "common/TestPaths.h"
#include "ethernet/TableWindowTest.h"
#include "protocols/UTable_Windows.h"
#include "protocols/ethernet/UBACnet_EDE_File.h"
#include "protocols/ethernet/USNMP_MIB.h"
#include "protocols/fieldbus/UEds.h"
#include "protocols/fieldbus/UEtherCAT_ESI_File.h"
#include "shellcore/EnglishTexts.h"

#include <QRegularExpression>

#include <functional>

namespace {

class TableFilesTest : public TableWindowTest {
protected:
    TTable_Form* Make(const TTable_Window_Kind& Kind)
    {
        TTable_Form* Window = Kind.Make(Owner.get());
        Window->DoCreate();
        return Window;
    }
    static QByteArray Fixture_Of(const TTable_Form* Window)
    {
        QFile F(testpaths::Fixture(QStringLiteral("tables/") + ExtractFileName(Window->File_Name())));
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }
    // Bytes as the window's file, shown and OK clicked, the boxes answered
    // with Answers; whether the window closed.
    bool Show_And_OK_On(TTable_Form* Window, const QByteArray& Bytes, std::deque<TModalResult> Answers = {})
    {
        WriteFile(Window->File_Name(), Bytes);
        Dialogs->Boxes.clear();
        Dialogs->BoxAnswers = std::move(Answers);
        return Show_And_OK(Window);
    }
    // What OK writes for the window's fixture.
    QByteArray Clean_Save(TTable_Form* Window)
    {
        EXPECT_TRUE(Show_And_OK_On(Window, Fixture_Of(Window))) << Box_Texts().join(u'|').toStdString();
        EXPECT_EQ(QStringList(), Box_Texts());
        return File_Bytes(Window->File_Name());
    }
    // The file is reported as read incompletely for Reason (a pattern),
    // OK asks first and No keeps the file.
    void Expect_Reported_And_Kept(TTable_Form* Window, const QByteArray& Bytes, const QString& Reason)
    {
        EXPECT_FALSE(Show_And_OK_On(Window, Bytes, {mrOk, mrNo}));
        const String File = Window->File_Name();
        ASSERT_EQ(2, Box_Texts().size()) << Box_Texts().join(u'|').toStdString();
        EXPECT_EQ(mtError, Dialogs->Boxes[0].DlgType);
        const QString Report = EnglishFormat(1508, {File, ""});
        EXPECT_TRUE(Box_Texts()[0].startsWith(Report)) << Box_Texts()[0].toStdString();
        const QRegularExpression Expected(QRegularExpression::anchoredPattern(Reason));
        EXPECT_TRUE(Expected.match(Box_Texts()[0].mid(Report.size())).hasMatch()) << Box_Texts()[0].toStdString();
        EXPECT_EQ(EnglishFormat(1507, {File}), Box_Texts()[1]);
        EXPECT_EQ(Bytes, File_Bytes(File));
    }
    // The name of the element holding the first row of Bytes.
    static QString First_Section(const QByteArray& Bytes)
    {
        const qsizetype Row = Bytes.indexOf("<row ");
        const qsizetype Open = Bytes.lastIndexOf('<', Row - 1);
        return QString::fromUtf8(Bytes.mid(Open + 1, Bytes.indexOf('>', Open) - Open - 1));
    }
    // Bytes with Insert placed after the first row element.
    static QByteArray After_First_Row(const QByteArray& Bytes, const QByteArray& Insert)
    {
        const qsizetype End = Bytes.indexOf("/>", Bytes.indexOf("<row ")) + 2;
        return Bytes.left(End) + Insert + Bytes.mid(End);
    }
    // Bytes with Insert placed inside the first row element.
    static QByteArray Inside_First_Row(const QByteArray& Bytes, const QByteArray& Insert)
    {
        const qsizetype End = Bytes.indexOf("/>", Bytes.indexOf("<row "));
        return Bytes.left(End) + ">" + Insert + "</row>" + Bytes.mid(End + 2);
    }
    // The row element at Start of Bytes with its key empty.
    static QString Key_Blanked(const TTable_Form::TTable& T, const QByteArray& Bytes, qsizetype Start)
    {
        QString Row = QString::fromUtf8(Bytes.mid(Start, Bytes.indexOf("/>", Start) + 2 - Start));
        for (const TTable_Attribute& A : T.Desc.Attributes)
            if (A.Column == T.Desc.Key_Column)
                Row.replace(QRegularExpression(QStringLiteral(" %1=\"[^\"]*\"").arg(QLatin1String(A.Name))),
                            QStringLiteral(" %1=\"\"").arg(QLatin1String(A.Name)));
        return Row;
    }
    // A copy of the first row, its key empty, before it.
    static QByteArray Blank_Key_First(const TTable_Form::TTable& T, const QByteArray& Bytes)
    {
        const qsizetype Start = Bytes.indexOf("<row ");
        return Bytes.left(Start) + Key_Blanked(T, Bytes, Start).toUtf8() + Bytes.mid(Start);
    }
};

} // namespace

TEST_F(TableFilesTest, EveryFixtureIsAFileItsWindowWritesAndReadsAgain)
{
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        SCOPED_TRACE(Kind.Name);
        TTable_Form* Window = Make(Kind);
        const QByteArray Fixture = Fixture_Of(Window);
        ASSERT_TRUE(Fixture.contains("<row ")) << Kind.Name;
        const QByteArray Saved = Clean_Save(Window);
        // The listener writes the step window's file in its own order.
        if (QByteArrayView(Kind.Name) != "nmea0183-listener")
            EXPECT_EQ(Fixture, Saved);
        EXPECT_TRUE(Show_And_OK_On(Window, Saved));
        EXPECT_EQ(QStringList(), Box_Texts());
        EXPECT_EQ(Saved, File_Bytes(Window->File_Name()));
    }
}

TEST_F(TableFilesTest, AnElementThatIsNoRowIsReportedLeftOutAndLosesNoRow)
{
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        SCOPED_TRACE(Kind.Name);
        TTable_Form* Window = Make(Kind);
        const QByteArray Clean = Clean_Save(Window);
        const QByteArray Noted = After_First_Row(Fixture_Of(Window), "<Note text=\"exported by tool X\"/>");
        Expect_Reported_And_Kept(Window, Noted,
                                 QStringLiteral("\"%1\" holds elements that are not rows; they are left out "
                                                "\\(1, the first \"Note\"\\)")
                                     .arg(First_Section(Noted)));
        // Yes writes every row, without the note.
        EXPECT_TRUE(Show_And_OK_On(Window, Noted, {mrOk, mrYes}));
        EXPECT_EQ(Clean, File_Bytes(Window->File_Name()));
    }
}

// Elements inside a row (a row in a row, a note) are left out as well:
// reported at the load, asked before OK drops them, every row kept.
TEST_F(TableFilesTest, ElementsInsideARowAreReportedLeftOutAndLoseNoRow)
{
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        SCOPED_TRACE(Kind.Name);
        TTable_Form* Window = Make(Kind);
        const QByteArray Clean = Clean_Save(Window);
        const QByteArray Nested = Inside_First_Row(Fixture_Of(Window), "<row/><Note text=\"checked\"><b/></Note>");
        Expect_Reported_And_Kept(Window, Nested,
                                 QStringLiteral("rows of \"%1\" hold elements; they are left out \\(2, the first "
                                                "\"row\" in row 1\\)")
                                     .arg(First_Section(Nested)));
        EXPECT_TRUE(Show_And_OK_On(Window, Nested, {mrOk, mrYes}));
        EXPECT_EQ(Clean, File_Bytes(Window->File_Name()));
    }
}

TEST_F(TableFilesTest, AWrappedRootIsReportedAndTheFileKeptOnNo)
{
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        SCOPED_TRACE(Kind.Name);
        TTable_Form* Window = Make(Kind);
        const QByteArray Fixture = Fixture_Of(Window);
        const QByteArray Wrapped = "<Export>" + Fixture.left(Fixture.indexOf("<!--")) + "</Export>";
        const QString Root = QString::fromUtf8(Fixture.mid(1, Fixture.indexOf('>') - 1));
        // The frame tables hold their rows under the root; the others miss their sections.
        Expect_Reported_And_Kept(
            Window, Wrapped,
            Window->Table(0).Desc.Section
                ? QStringLiteral("the section \"[A-Za-z_]+\" is missing")
                : QStringLiteral("\"Export\" holds elements that are not rows; they are left out \\(1, the first \"%1\"\\)")
                      .arg(Root));
    }
}

TEST_F(TableFilesTest, RowsAfterABlankKeyAreReportedBeforeOkDropsThem)
{
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        SCOPED_TRACE(Kind.Name);
        TTable_Form* Window = Make(Kind);
        const QByteArray Clean = Clean_Save(Window);
        const TTable_Form::TTable& T = Window->Table(0);
        const QByteArray Blank = Blank_Key_First(T, Fixture_Of(Window));
        if (T.Desc.Key_Ends_Table) {
            Expect_Reported_And_Kept(Window, Blank,
                                     QStringLiteral("row 1 of \"%1\" has an empty key: the table ends there, and the "
                                                    "rows after it would not be saved")
                                         .arg(First_Section(Blank)));
            continue;
        }
        // Where a blank key does not end the table, the rows after it are
        // read, checked and saved: nothing to report while loading.
        Show_And_OK_On(Window, Blank);
        for (const QString& Text : Box_Texts()) {
            EXPECT_FALSE(Text.startsWith(EnglishFormat(1508, {Window->File_Name(), ""}))) << Text.toStdString();
            EXPECT_NE(Text, EnglishFormat(1507, {Window->File_Name()}));
        }
    }
}

// A last row of the first table with values but its key emptied is read
// incompletely too: reported, asked about before OK drops it, the file
// kept on No; where a blank key does not end the table, the row's checks
// refuse it at OK instead, naming the row. A wholly empty last row ends
// the table without a word.
TEST_F(TableFilesTest, ALastRowWithValuesButNoKeyIsReportedAndAWhollyEmptyOneEndsTheTable)
{
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        SCOPED_TRACE(Kind.Name);
        TTable_Form* Window = Make(Kind);
        const QByteArray Clean = Clean_Save(Window);
        const TTable_Form::TTable& T = Window->Table(0);
        const QByteArray Fixture = Fixture_Of(Window);
        const QString Section = First_Section(Fixture);
        const qsizetype End = Fixture.indexOf("</" + Section.toUtf8() + ">");
        const qsizetype Last = Fixture.lastIndexOf("<row ", End);
        const qsizetype Rows = Fixture.left(End).count("<row ");
        QString Row = Key_Blanked(T, Fixture, Last);
        const QByteArray Keyless = Fixture.left(Last) + Row.toUtf8() + Fixture.mid(Fixture.indexOf("/>", Last) + 2);
        const QString Reason =
            QStringLiteral("row %1 of \"%2\" holds values but no key: it would not be saved").arg(Rows).arg(Section);
        if (T.Desc.Key_Ends_Table) {
            Expect_Reported_And_Kept(Window, Keyless, Reason);
        } else {
            EXPECT_FALSE(Show_And_OK_On(Window, Keyless, {mrOk}));
            ASSERT_EQ(1, Box_Texts().size());
            EXPECT_TRUE(Box_Texts()[0].startsWith(QStringLiteral("Error row %1!! ").arg(Rows)))
                << Box_Texts()[0].toStdString();
            EXPECT_EQ(Keyless, File_Bytes(Window->File_Name()));
        }

        Row.replace(QRegularExpression(QStringLiteral("=\"[^\"]*\"")), QStringLiteral("=\"\""));
        const QByteArray Empty = Fixture.left(End) + Row.toUtf8() + Fixture.mid(End);
        EXPECT_TRUE(Show_And_OK_On(Window, Empty)) << Box_Texts().join(u'|').toStdString();
        EXPECT_EQ(QStringList(), Box_Texts());
        EXPECT_EQ(Clean, File_Bytes(Window->File_Name()));
    }
}

TEST_F(TableFilesTest, ARepeatedSectionIsReadInFileOrder)
{
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        TTable_Form* Window = Make(Kind);
        if (!Window->Table(0).Desc.Section)
            continue;
        SCOPED_TRACE(Kind.Name);
        const QByteArray Clean = Clean_Save(Window);
        const QByteArray Fixture = Fixture_Of(Window);
        const QByteArray Section = First_Section(Fixture).toUtf8();
        ASSERT_GE(Fixture.count("<row "), 2);
        // Split after the first row: the rest follows in a second section of that name.
        const QByteArray Split = After_First_Row(Fixture, "</" + Section + "><" + Section + ">");
        EXPECT_TRUE(Show_And_OK_On(Window, Split)) << Box_Texts().join(u'|').toStdString();
        EXPECT_EQ(QStringList(), Box_Texts());
        EXPECT_EQ(Clean, File_Bytes(Window->File_Name()));
    }
}

// The description writers read a table file by the same rule as its window:
// an element that is no row left out, a repeated section read in order.
TEST_F(TableFilesTest, TheDescriptionWritersReadTheRowsAsTheWindowsDo)
{
    const TDateTime At = EncodeDate(2024, 5, 6);
    const auto Eds = [At] {
        TEds_Data Data;
        Read_PDO_Table(Data);
        Read_SDO_Server_Table(Data);
        return EDS_Lines(Data, At);
    };
    const String Esi = Dir.path() + QStringLiteral("/description.xml");
    const struct {
        String* File;
        std::function<QStringList()> Lines;
    } Writers[] = {
        {&File_SNMP_Trap, [] { Read_MIB_Lists(); return MIB_Lines(); }},
        {&File_BACnet_Slave_SetAccess, [At] { return EDE_Lines(At); }},
        {&File_PDO_CANopen, Eds},
        {&File_SDO_Server_CANopen, Eds},
        {&File_EtherCAT_Slave, [&Esi] {
             Build_ESI_File(Esi);
             QFile F(Esi);
             return F.open(QIODevice::ReadOnly) ? QStringList{QString::fromUtf8(F.readAll())} : QStringList();
         }},
    };
    for (const auto& W : Writers) {
        SCOPED_TRACE(W.File->toStdString());
        QFile F(testpaths::Fixture(QStringLiteral("tables/") + ExtractFileName(*W.File)));
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        const QByteArray Fixture = F.readAll();
        WriteFile(*W.File, Fixture);
        const QStringList Clean = W.Lines();
        ASSERT_GT(Clean.join(QString()).size(), 0);
        const QByteArray Section = First_Section(Fixture).toUtf8();
        WriteFile(*W.File, After_First_Row(Fixture, "<Note/></" + Section + "><" + Section + ">"));
        EXPECT_EQ(Clean, W.Lines());
        QFile::remove(*W.File);
    }
}
