// Translated captions that do not fit their controls end in "…" and show
// whole in the hint; a label never runs under the control beside it; every
// size and position stays.
#include "MainWindowFixture.h"

#include "iolink/UBoot.h"
#include "iolink/UIOLink_IODD_Catalog.h"
#include "iolink/UIO_Link_Set_Access_Form.h"
#include "shell/UParGen.h"
#include "shellcore/ULanguage.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// German texts, longer than the English ones, as a translator writes them.
const std::pair<Integer, const char*> German[] = {
    {1, "Schritt 1"},
    {15, "Neue Konfiguration anlegen"},
    {20, "Kommunikation einstellen"},
    {1086, "Gerätename des Umsetzers im Netzwerk (Hostname)"},
    {1088, "IP-Adresse automatisch von einem DHCP-Server beziehen (DHCP für die Verbindung über das Kabel)"},
    {1092, "DNS aktivieren"},
    {675, "Anzahl der Eingangsbytes"},
    {1204, "IODD-Datei einfügen"},
    {1230, "Geräte-ID"},
    {1242, "Fähigkeit der M-Sequenzen des Geräts"},
    {1297, "Betriebsart des Anschlusses Pin 4"},
    {1298, "Pin 2 zusätzlich als digitalen Eingang lesen"},
    {1211, "Kanäle des Umsetzers"},
    {1213, "Gerät am Anschluss des Kanals"},
    {1733, "Art des Eingangs am Pin"},
    {1309, "Name des Geräts laut seiner Beschreibung"},
    {1403, "Aktualisierung des Geräts über die Ethernet-Schnittstelle des Umsetzers (UDP)"},
};

String German_Text(Integer Index)
{
    for (const auto& [I, Text] : German)
        if (I == Index)
            return String::fromUtf8(Text);
    return String();
}

} // namespace

class CaptionFitTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QByteArray Lines = "\xEF\xBB\xBF";
        for (const auto& [Index, Text] : German)
            Lines += "STR" + QByteArray::number(Index) + " = " + Text + "\r\n";
        ASSERT_TRUE(QDir().mkpath(Dir.path() + QStringLiteral("/LANGUAGE")));
        WriteFile(Dir.path() + QStringLiteral("/LANGUAGE/Deutsch.lng"), Lines);
        WriteFile(Dir.path() + QStringLiteral("/Pantovisor.xml"),
                  "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>");
        Start();
        ASSERT_EQ(QStringLiteral("Deutsch"), Language_Name);
    }

    // The picture of a grid's cell as it is drawn on the screen.
    static QImage Cell_Picture(TExStringGrid* Grid, Integer Col, Integer Row)
    {
        QWidget* Cells = static_cast<QAbstractScrollArea*>(Grid->Handle())->viewport();
        const TRect R = Grid->CellRect(Col, Row);
        return Cells->grab(QRect(R.Left, R.Top, R.Width(), R.Height())).toImage();
    }

    // The first words of Text that fit the cell whole and, put there by Set,
    // draw as the whole text does; empty when none does.
    static String Words_Drawn_Alike(TExStringGrid* Grid, Integer Col, Integer Row, const String& Text,
                                    const std::function<void(const String&)>& Set)
    {
        Set(Text);
        const QImage Whole = Cell_Picture(Grid, Col, Row);
        const QStringList Words = Text.split(u' ');
        TCanvas* Canvas = Grid->Canvas();
        String Alike;
        for (qsizetype N = 1; N < Words.size() && Alike.isEmpty(); ++N) {
            const String Shorter = Words.mid(0, N).join(u' ');
            // Well inside the cell, margins and all: drawn whole, no "..." of its own.
            Canvas->Font()->Assign(Grid->Font());
            const bool Fits = Canvas->TextWidth(Shorter + QStringLiteral("...")) < Grid->ColWidths(Col) - 8;
            Set(Shorter);
            if (Fits && Cell_Picture(Grid, Col, Row) == Whole)
                Alike = Shorter;
        }
        Set(Text);
        return Alike;
    }

    // The hint a grid gives with the pointer on the middle of a cell, as it
    // answers the application when the hint pause is over.
    static String Grid_Hint(TExStringGrid* Grid, Integer Col, Integer Row)
    {
        QWidget* Cells = static_cast<QAbstractScrollArea*>(Grid->Handle())->viewport();
        const TRect R = Grid->CellRect(Col, Row);
        const QPoint At = Cells->mapToGlobal(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
        THintInfo Info;
        Info.HintControl = Grid;
        Info.CursorPos = Grid->ScreenToClient(TPoint(At.x(), At.y()));
        Grid->Perform(CM_HINTSHOW, 0, LPARAM(&Info));
        return Info.HintStr;
    }

    // The hint shown with the pointer on Control.
    static String Hint_Shown(TControl* Control)
    {
        Application->ActivateHint(Control->ClientToScreen(TPoint(3, 3)));
        const THintWindow* Window = Application->HintWindow();
        const String Text = Window ? Window->Caption() : QStringLiteral("(no hint)");
        Application->CancelHint();
        return Text;
    }
};

// The step buttons keep 170 x 36: a caption that does not fit is cut with
// its sign and shows whole in the hint, above the button's own hint; one
// that fits shows whole. The step titles stay left of the buttons.
TEST_F(CaptionFitTest, MainWindowStepButtonsAndTitles)
{
    Main->Show();
    EXPECT_EQ(TRect(80, 112, 250, 148), Main->Btn_New->BoundsRect());
    EXPECT_EQ(German_Text(15), Main->Btn_New->Caption());
    EXPECT_EQ(German_Text(15), Main->Btn_New->CutCaption());
    EXPECT_EQ(German_Text(15) + u'\n' + Lang.Strings(22), Hint_Shown(Main->Btn_New));
    EXPECT_EQ(String(), Main->Btn_Open->CutCaption());
    for (TLabel* Title : {Main->L_Begin, Main->L_Step_1, Main->L_Step_2, Main->L_Step_3, Main->L_Step_4})
        EXPECT_LT(Title->BoundsRect().Right, Main->Btn_New->Left()) << Title->Caption().toStdString();
}

// In the Set Communication window no label runs under its value; a label
// or check box whose text does not fit ends in "…" and hints it whole.
TEST_F(CaptionFitTest, SetCommunicationLabelsStayLeftOfTheirValues)
{
    FParGen->Show();
    Integer Labels = 0;
    for (Integer I = 0; I < FParGen->ComponentCount(); ++I) {
        auto* Label = dynamic_cast<TLabel*>(FParGen->Components(I));
        if (!Label || Label->Left() != ParGen_Label_Left || !Label->Showing())
            continue;
        ++Labels;
        EXPECT_LE(Label->BoundsRect().Right, ParGen_Value_Left - 4) << Label->Caption().toStdString();
    }
    EXPECT_EQ(Labels, 11);   // the rows of the four panels with a label

    TLabel* Name = FParGen->L_EthConn_Device_Name;
    EXPECT_EQ(German_Text(1086), Name->Caption());
    EXPECT_EQ(German_Text(1086), Name->CutCaption());
    EXPECT_EQ(German_Text(1086), Hint_Shown(Name));
    // A label that fits sizes to its text and shows it whole.
    EXPECT_EQ(String(), FParGen->L_EtherNetIP_NByte_In->CutCaption());

    TCheckBox* Dhcp = FParGen->CB_EthConn_En_DHCP_Cable;
    EXPECT_EQ(415, Dhcp->Width());
    const QString Shown = static_cast<QCheckBox*>(Dhcp->Handle())->text();
    EXPECT_TRUE(Shown.endsWith(QChar(0x2026))) << Shown.toStdString();
    EXPECT_EQ(German_Text(1088), Dhcp->Caption());
    EXPECT_EQ(German_Text(1088) + u'\n' + Lang.Strings(1089), Hint_Shown(Dhcp));
    EXPECT_EQ(German_Text(1092), static_cast<QCheckBox*>(FParGen->CB_EthConn_Enable_DNS->Handle())->text());
}

// The IO-Link window: its buttons keep their size and say when they are
// cut; the captions of its pages stay left of their values.
TEST_F(CaptionFitTest, IOLinkWindowButtonsAndPageLabels)
{
    TFIO_Link_Set_Access* W = FIO_Link_Set_Access;
    W->Show();
    EXPECT_EQ(German_Text(1204), W->Btn_InsIODD->CutCaption());
    EXPECT_EQ(German_Text(1204) + u'\n' + Lang.Strings(1208), Hint_Shown(W->Btn_InsIODD));
    EXPECT_EQ(String(), W->Btn_OK->CutCaption());
    W->PageControl1->SetActivePage(W->TS_DeviceIdentity);
    for (std::size_t I = 0; I < W->L_Identity_Caption.size(); ++I)
        EXPECT_LT(W->L_Identity_Caption[I]->BoundsRect().Right, W->L_Identity_Value[I]->Left()) << I;
    EXPECT_EQ(String(), W->L_Identity_Caption[2]->CutCaption());
    W->PageControl1->SetActivePage(W->TS_TransportLayer);
    TLabel* Sequence = W->L_Transport_Caption[3];
    EXPECT_LT(Sequence->BoundsRect().Right, W->L_Transport_Value[3]->Left());
    EXPECT_EQ(German_Text(1242), Sequence->CutCaption());
}

// The port list: a header its column cuts shows whole in the hint when the
// pointer rests on it, and the next header the pointer moves to gives its
// own; a header that fits gives none.
TEST_F(CaptionFitTest, IOLinkPortListHintsACutHeaderWhole)
{
    TFIO_Link_Set_Access* W = FIO_Link_Set_Access;
    W->Show();
    TExColumnGrid* Grid = W->ECG_IODD;
    QWidget* Cells = static_cast<QAbstractScrollArea*>(Grid->Handle())->viewport();
    const auto Header_Point = [&](Integer Col) {
        const TRect R = Grid->CellRect(Col, 0);
        return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    };
    const auto Hint_After_Pause = [] {
        if (!QTest::qWaitFor([] { return Application->HintWindow() != nullptr; }, 500))
            return QStringLiteral("(no hint)");
        return Application->HintWindow()->Caption();
    };
    const Integer Saved_Pause = Application->HintPause();
    Application->SetHintPause(1);

    // The pointer comes onto the grid at the Pin 4 header and rests there.
    QCursor::setPos(Cells->mapToGlobal(Header_Point(TFIO_Link_Set_Access::colPin4Mode)));
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(Grid->Handle(), &Leave);
    QEnterEvent Enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(Grid->Handle(), &Enter);
    QTest::mouseMove(Cells, Header_Point(TFIO_Link_Set_Access::colPin4Mode));
    EXPECT_EQ(German_Text(1297), Hint_After_Pause());

    QTest::mouseMove(Cells, Header_Point(TFIO_Link_Set_Access::colReadPin2));
    EXPECT_EQ(German_Text(1298), Hint_After_Pause());

    QTest::mouseMove(Cells, Header_Point(TFIO_Link_Set_Access::colFileName));
    QTest::qWait(50);
    EXPECT_EQ(nullptr, Application->HintWindow());
    Application->CancelHint();
    Application->SetHintPause(Saved_Pause);
}

// A header or cell text its column cuts ends in the grid's "...": it never
// draws as the words of it that fit would, which showed nothing missing.
// The text shows whole in the hint of the cell.
TEST_F(CaptionFitTest, GridTextsThatDoNotFitEndInTheEllipsis)
{
    TFIO_Link_Set_Access* W = FIO_Link_Set_Access;
    // The variables grid's last column.
    const Integer Variable_Description = TFIO_Link_Set_Access::Var_Columns - 1;
    const String Description = QStringLiteral("Upper limit of the switching point of the process value");
    struct Case {
        const char* Name;
        TCustomForm* Window;
        TTabSheet* Page;
        TExStringGrid* Grid;
        Integer Col, Row;
        String Text;
    };
    const Case Cases[] = {
        {"channel header", W, nullptr, W->ECG_IODD, TFIO_Link_Set_Access::colChannel, 0, German_Text(1211)},
        {"device header", W, nullptr, W->ECG_IODD, TFIO_Link_Set_Access::colDevice, 0, German_Text(1213)},
        {"port row cell", W, nullptr, W->ECG_IODD, TFIO_Link_Set_Access::colDevice, 1, Description},
        {"input type header", W, W->TS_IO_Options, W->ECG_IO_Options, 5, 0, German_Text(1733)},
        {"variable description", W, W->TS_Variables, W->ESG_Var, Variable_Description, 1, Description},
        {"catalog header", FIOLink_IODD_Catalog, nullptr, FIOLink_IODD_Catalog->ESG_IODD_Cat, 1, 0,
         German_Text(1309)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Window->Show();
        if (C.Page)
            W->PageControl1->SetActivePage(C.Page);
        QApplication::setActiveWindow(C.Window->Handle());
        if (C.Grid->RowCount() <= C.Row)
            C.Grid->SetRowCount(C.Row + 1);
        // Where the column stands on the screen (hidden columns come out).
        const Integer Shown = C.Grid->DisplColIndex(C.Col);
        if (C.Grid->CellRect(Shown, C.Row).Width() == 0)
            C.Grid->SetLeftCol(Shown);
        ASSERT_GT(C.Grid->CellRect(Shown, C.Row).Width(), 0);
        TCanvas* Canvas = C.Grid->Canvas();
        Canvas->Font()->Assign(C.Grid->Font());
        ASSERT_GT(Canvas->TextWidth(C.Text), C.Grid->ColWidths(Shown)) << "the text must not fit";
        const auto Set = [&](const String& T) {
            if (auto* Columns = dynamic_cast<TExColumnGrid*>(C.Grid); Columns && C.Row == 0)
                Columns->Columns()->Items(C.Col)->SetHeader(T);
            else
                C.Grid->SetCells(C.Col, C.Row, T);
        };
        EXPECT_EQ(String(), Words_Drawn_Alike(C.Grid, Shown, C.Row, C.Text, Set));
        EXPECT_EQ(C.Text, Grid_Hint(C.Grid, Shown, C.Row));
    }
}

// The update dialog's description ends in "…" inside its window and shows
// whole in its hint.
TEST_F(CaptionFitTest, UpdateDialogDescriptionStaysInsideTheWindow)
{
    FBoot->Form_Type = TFBoot::Form_Ethernet;
    FBoot->Show();
    EXPECT_EQ(German_Text(1403), FBoot->L_SW_Desc->Caption());
    EXPECT_LE(FBoot->L_SW_Desc->BoundsRect().Right, FBoot->ClientWidth());
    EXPECT_EQ(German_Text(1403), FBoot->L_SW_Desc->CutCaption());
    EXPECT_EQ(German_Text(1403), Hint_Shown(FBoot->L_SW_Desc));
}
