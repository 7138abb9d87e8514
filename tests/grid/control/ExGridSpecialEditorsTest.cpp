// The grid's special editors made on demand, its editors' command
// notifications (OnComboChange and the close-up of the combo editor), rich
// text cells through the rich editor, the cells of hidden rows and the
// controls hosted in cells.
// Suites: ExGridSpecialEditorsTest; ExGridCellControls (hosted controls).
#include "ExGridEditTestSupport.h"

#include "grid/control/ExGrid_DropDownEditors.h"
#include "grid/control/ExGrid_RichEdit.h"
#include "grid/control/ExGrid_Settings.h"
#include "rtl/RichText.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class ExGridSpecialEditorsTest : public ExGridEditTest {
protected:
    // The handler clears the combo list and then refills it on each call. Every opening of an
    // editor therefore shows exactly these items, never an accumulated list. The items are
    // captured by value, so they outlive this call.
    void ComboItems(const QStringList& Items)
    {
        Grid->OnGetEditorProp = [this, Items](TObject*, Integer, Integer, TEditLink*) {
            Grid->ClearComboString();
            for (const String& Item : Items)
                Grid->AddComboString(Item);
        };
    }
    // OnComboChange calls as (column, row, index, text).
    struct TComboCall {
        Integer Col, Row, Index;
        String Text;
        // The defaulted equality lets a test compare a whole vector of calls at once.
        bool operator==(const TComboCall&) const = default;
    };
    std::vector<TComboCall> Calls;
    // A list combo in column 2 opened on (2, 1), its list dropped and closed
    // on the second item.
    void PickTheSecondItemFromTheList()
    {
        EditorsByColumn({{2, edComboList}});
        ComboItems({"one", "two"});
        Open(2, 1);
        QComboBox* Box = Grid->Combobox()->ComboBox();
        Box->showPopup();
        Box->setCurrentIndex(1);
        Box->hidePopup();
        // Lets the queued notices caused by closing the popup be delivered before the calling test
        // checks the cell.
        QApplication::processEvents();
    }
    void Record()
    {
        // Appends every OnComboChange call. The tests clear Calls after Open, so the notices
        // raised by opening the editor are not counted.
        Grid->OnComboChange = [this](TObject*, Integer ACol, Integer ARow, Integer AIndex, const String& AText) {
            Calls.push_back({ACol, ARow, AIndex, AText});
        };
    }
};

template <class TEditor>
void ExpectMadeOnceHidden(TExStringGrid* Grid, TEditor* (TExStringGrid::*Getter)(), const char* Name)
{
    // The getter is called twice, and the second call must return the same pointer, so the editor
    // is made once and kept. ASSERT_TRUE leaves only this helper, so the remaining getters are
    // still checked.
    TEditor* First = (Grid->*Getter)();
    ASSERT_TRUE(First) << Name;
    EXPECT_EQ((Grid->*Getter)(), First) << Name;
    EXPECT_FALSE(First->Visible()) << Name;
    EXPECT_EQ(First->Owner(), Grid) << Name;
    EXPECT_EQ(First->Parent(), Grid) << Name;
}

TEST_F(ExGridSpecialEditorsTest, EachSpecialEditorIsOneInstanceMadeHidden)
{
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetSpinEdit, "spin");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetDatePicker, "date");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetDateAndTimePicker, "date and time");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetRichEdit, "rich");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetInplaceRichEdit, "in-place rich");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetTrackbarDropDown, "track bar");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetMemoDropDown, "memo");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetCalculatorDropDown, "calculator");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetTimePickerDropDown, "time picker");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetDetailPickerDropDown, "detail picker");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetGridDropDown, "grid");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetColorPickerDropDown, "colour picker");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetImagePickerDropDown, "image picker");
    ExpectMadeOnceHidden(Grid, &TExStringGrid::GetExGridDropDown, "grid drop-down");
    // The shared rich editor and the in-place one are separate objects, and the shared one starts
    // with a width of 0.
    EXPECT_NE(Grid->RichEdit(), Grid->InplaceRichEdit());
    EXPECT_TRUE(Grid->TrackbarDropDown()->EditorEnabled());
    EXPECT_GT(Grid->ColorPickerDropDown()->Colors()->Count(), 0);
    EXPECT_EQ(Grid->RichEdit()->Width(), 0);
}

TEST_F(ExGridSpecialEditorsTest, TheMemoDropDownWritesItsTextIntoTheCurrentCell)
{
    Grid->MoveToCell(2, 3);
    // No editor is opened: the memo's SetText alone writes into the current cell (2, 3).
    Grid->MemoDropDown()->SetText("memo text");
    EXPECT_EQ(Grid->Cells(2, 3), "memo text");
}

// The pickers' choices raise the grid's select events with the current
// cell, the colour and its text, or the image's index.
TEST_F(ExGridSpecialEditorsTest, ThePickersChoicesRaiseOnColorSelectAndOnImageSelect)
{
    EditorsByColumn({{2, edColorPickerDropDown}, {3, edImagePickerDropDown}});
    QStringList Calls;
    Grid->OnColorSelect = [&](TObject* Sender, Integer ACol, Integer ARow, TColor Color, const String& Value) {
        EXPECT_EQ(Sender, Grid);
        Calls << QStringLiteral("colour %1,%2 %3 %4").arg(ACol).arg(ARow).arg(Color).arg(Value);
    };
    Grid->OnImageSelect = [&](TObject*, Integer ACol, Integer ARow, Integer Index) {
        Calls << QStringLiteral("image %1,%2 %3").arg(ACol).arg(ARow).arg(Index);
    };
    Open(2, 1);
    TGridColorDropDown* Colours = Grid->ColorPickerDropDown();
    ASSERT_TRUE(Colours->Visible());
    Calls.clear(); // the opening sets the cell's colour
    Colours->SetItemIndex(2);
    ASSERT_EQ(Calls.size(), 1);
    // The expected text is built from the picker's own selected colour and text, so the check does
    // not depend on which colour sits at index 2.
    EXPECT_EQ(Calls[0], QStringLiteral("colour 2,1 %1 %2").arg(Colours->SelectedColor()).arg(Colours->SelectedColorText()));
    Key(Qt::Key_Escape);

    TGridImageDropDown* Images = Grid->ImagePickerDropDown();
    // The items are added before opening, so index 1 is the item captioned "second".
    for (const char* Caption : {"first", "second"})
        Images->Items()->Add()->SetCaption(QString::fromLatin1(Caption));
    Open(3, 2);
    ASSERT_TRUE(Images->Visible());
    Calls.clear();
    Images->SetItemIndex(1);
    ASSERT_EQ(Calls.size(), 1);
    EXPECT_EQ(Calls[0], QStringLiteral("image 3,2 1"));
}

// ---------------------------------------------------------------- combo notifications

TEST_F(ExGridSpecialEditorsTest, TypingInAnEditableComboRaisesComboChangeTwicePerChange)
{
    Grid->HideColumn(1);
    // Display column 1 is real column 2: a combo whichever the handler is told.
    EditorsByColumn({{1, edComboEdit}, {2, edComboEdit}});
    ComboItems({"one", "two"});
    Record();
    Open(1, 2);
    ASSERT_TRUE(Grid->Combobox()->Visible());
    Calls.clear();
    QTest::keyClicks(Grid->Combobox()->ComboBox()->lineEdit(), "t");
    // The real column with the item index, then the display column with -1.
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Col, 2);
    EXPECT_EQ(Calls[0].Row, 2);
    EXPECT_EQ(Calls[0].Index, Grid->Combobox()->ItemIndex());
    EXPECT_EQ(Calls[1].Col, 1);
    EXPECT_EQ(Calls[1].Row, 2);
    EXPECT_EQ(Calls[1].Index, -1);
    EXPECT_EQ(Calls[1].Text, Grid->Combobox()->Text());
    EXPECT_TRUE(Calls[1].Text.endsWith(u't')) << Calls[1].Text.toStdString();
    // A second keystroke adds two more calls, for a total of 4.
    QTest::keyClicks(Grid->Combobox()->ComboBox()->lineEdit(), "x");
    EXPECT_EQ(Calls.size(), 4u);
}

TEST_F(ExGridSpecialEditorsTest, APickInAListComboRaisesComboChangeOnce)
{
    EditorsByColumn({{2, edComboList}});
    ComboItems({"one", "two", "three"});
    std::vector<TObject*> Objects;
    Grid->OnComboObjectChange = [&](TObject*, Integer, Integer, Integer, const String&, TObject* AObject) {
        Objects.push_back(AObject);
    };
    Record();
    Open(2, 1);
    Calls.clear();
    Objects.clear();
    QComboBox* Box = Grid->Combobox()->ComboBox();
    Box->setCurrentIndex(2);
    // The index is set first and activated is then emitted by hand. The pick is reported once, as
    // column 2, row 1, index 2, "three", and OnComboObjectChange also fires once.
    emit Box->activated(2);
    EXPECT_EQ(Calls, (std::vector<TComboCall>{{2, 1, 2, "three"}}));
    EXPECT_EQ(Objects.size(), 1u);
}

TEST_F(ExGridSpecialEditorsTest, DirectComboCloseStoresThePickWithoutEnter)
{
    std::vector<std::pair<Integer, Integer>> ClosedUp;
    Grid->OnComboCloseUp = [&](TObject*, Integer ARow, Integer ACol) { ClosedUp.emplace_back(ARow, ACol); };
    Grid->MouseActions()->SetDirectComboClose(true);
    PickTheSecondItemFromTheList();
    EXPECT_EQ(Grid->Cells(2, 1), "two");
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_FALSE(Grid->Combobox()->Visible());
    // The close-up handler receives the row before the column, so the pick in (2, 1) is logged as
    // {1, 2}.
    EXPECT_EQ(ClosedUp, (std::vector<std::pair<Integer, Integer>>{{1, 2}}));
}

TEST_F(ExGridSpecialEditorsTest, WithoutDirectComboCloseTheListClosesIntoTheOpenEditor)
{
    Integer Dropped = 0;
    Grid->OnComboDropDown = [&](TObject*, Integer, Integer) { ++Dropped; };
    PickTheSecondItemFromTheList();
    EXPECT_EQ(Dropped, 1);
    EXPECT_TRUE(Grid->EditMode());
    // The list dropped once and the editor stays open, so the cell still holds "21" rather than
    // "two".
    EXPECT_EQ(Grid->Cells(2, 1), "21");
}

TEST_F(ExGridSpecialEditorsTest, TheSpinEditorsTextIsWrittenIntoTheCellAsItChanges)
{
    EditorsByColumn({{2, edSpinEdit}});
    // Live writing starts with the first text editor.
    Open(1, 1);
    Key(Qt::Key_Escape);
    Grid->SetCells(2, 1, "5");
    Open(2, 1);
    ASSERT_TRUE(Grid->SpinEdit()->Visible());
    // The spin editor's new text reaches cell (2, 1) at once, with no Enter or close needed.
    Grid->SpinEdit()->SetText("17");
    EXPECT_EQ(Grid->Cells(2, 1), "17");
}

// ---------------------------------------------------------------- rich-text cells

TEST_F(ExGridSpecialEditorsTest, ARichCellRoundTripsThroughTheRichEditor)
{
    const String Rtf = QStringLiteral("{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\b bold\\b0  \\cf1 red\\cf0  "
                                      "x\\up4 2\\up0\\par second}");
    Grid->SetCells(2, 2, Rtf);
    TExRichEdit* E = Grid->RichEdit();
    Grid->CellToRich(2, 2, E);
    // Paragraphs come back from the editor joined by "\r\n", and the formatting codes are dropped
    // from Text.
    EXPECT_EQ(E->Text(), "bold red x2\r\nsecond");
    EXPECT_EQ(Grid->Cells(2, 2), Rtf) << "loading leaves the cell as it was";
    Grid->RichToCell(3, 2, E);
    EXPECT_NE(Grid->Cells(3, 2), Rtf);
    // The text written back differs from the source RTF but reads back as the same document.
    // RichCellPlainText separates its paragraphs with a single "\r".
    EXPECT_EQ(ReadRtf(Grid->Cells(3, 2).toLatin1()), ReadRtf(Rtf.toLatin1()));
    EXPECT_EQ(RichCellPlainText(Grid->Cells(3, 2)), "bold red x2\rsecond");
}

// An edRichEdit cell opens the grid's rich editor over it with the cell's
// rich text; typed text and the formatting go back into the cell as rich
// text when the focus comes back to the grid.
TEST_F(ExGridSpecialEditorsTest, ARichCellEditsInTheInplaceRichEditor)
{
    EditorsByColumn({{2, edRichEdit}});
    Grid->SetCells(2, 2, QStringLiteral("{\\rtf1 {\\b bold} plain}"));
    Open(2, 2);
    TExRichEdit* E = Grid->InplaceRichEdit();
    ASSERT_TRUE(E->Visible());
    EXPECT_EQ(Grid->EditCtrl, E);
    EXPECT_EQ(E->Text(), "bold plain");
    EXPECT_TRUE(E->Focused());
    const TRect Cell = Grid->CellRect(2, 2);
    // The editor covers the cell, less one pixel on the right and at the bottom.
    EXPECT_EQ(E->BoundsRect(), TRect(Cell.Left, Cell.Top, Cell.Right - 1, Cell.Bottom - 1));
    // Ctrl+End puts the caret after "plain", so the typed " x" is added to the end of the text.
    Key(Qt::Key_End, Qt::ControlModifier);
    Type(QStringLiteral(" x"));
    // Moving the focus back to the grid hides the editor and writes its content back into the cell
    // as RTF.
    Grid->SetFocus();
    QApplication::processEvents();
    EXPECT_FALSE(E->Visible());
    const String Cell22 = Grid->Cells(2, 2);
    EXPECT_TRUE(Cell22.startsWith(QStringLiteral("{\\rtf"))) << Cell22.toStdString();
    EXPECT_EQ(RichCellPlainText(Cell22), "bold plain x");
    EXPECT_TRUE(ReadRtf(Cell22.toLatin1()).Paragraphs.front().Runs.front().Format.Bold) << "the bold run stays";
}

TEST_F(ExGridSpecialEditorsTest, EveryByteOfAnEscapeSurvivesTheCellRoundTrip)
{
    String Rtf = QStringLiteral("{\\rtf1 ");
    // Builds one hex escape for each byte value from 00 to ff, 256 in all, in a single paragraph.
    for (int B = 0; B < 256; ++B)
        Rtf += QStringLiteral("\\'%1").arg(B, 2, 16, QLatin1Char('0'));
    Rtf += u'}';
    Grid->SetCells(1, 1, Rtf);
    Grid->CellToRich(1, 1, Grid->RichEdit());
    Grid->RichToCell(1, 2, Grid->RichEdit());
    const TRichDocument Back = ReadRtf(Grid->Cells(1, 2).toLatin1());
    ASSERT_EQ(Back.Paragraphs.size(), 1u);
    const String Text = Back.Paragraphs[0].Text();
    ASSERT_EQ(Text.size(), 256);
    // Each of the 256 characters read back must map to its own byte, in the same order.
    for (int B = 0; B < 256; ++B)
        EXPECT_EQ(RtfCharToByte(Text[B]), B) << B;
}

TEST_F(ExGridSpecialEditorsTest, AnEmptyCellClearsTheRichEditor)
{
    TExRichEdit* E = Grid->RichEdit();
    E->SetText("left over");
    Grid->SetCells(1, 1, String());
    // Loading an empty cell replaces the editor's leftover text instead of keeping it.
    Grid->CellToRich(1, 1, E);
    EXPECT_EQ(E->Text(), "");
}

TEST_F(ExGridSpecialEditorsTest, SubAndSuperscriptReadBack)
{
    TExRichEdit* E = Grid->InplaceRichEdit();
    E->SetText("x2");
    EXPECT_TRUE(E->IsSelNormal());
    E->SetSelStart(1);
    E->SetSelLength(1);
    // Superscript and subscript exclude each other: setting one clears the other, and SelNormal
    // clears both.
    E->SelSuperscript();
    EXPECT_TRUE(E->IsSelSuperscript());
    EXPECT_FALSE(E->IsSelSubscript());
    E->SelSubscript();
    EXPECT_TRUE(E->IsSelSubscript());
    EXPECT_FALSE(E->IsSelSuperscript());
    E->SelNormal();
    EXPECT_TRUE(E->IsSelNormal());
}

TEST_F(ExGridSpecialEditorsTest, ARichCellMeasuresThroughTheRichEditor)
{
    Grid->SetCells(1, 1, "{\\rtf1 short}");
    const TSize One = Grid->GetCellTextSize(1, 1, false, false);
    Grid->SetCells(1, 1, "{\\rtf1 a much longer line of text\\par two\\par three}");
    const TSize Three = Grid->GetCellTextSize(1, 1, false, false);
    EXPECT_GT(One.cx, 0);
    EXPECT_GT(Three.cx, One.cx);
    EXPECT_GT(Three.cy, 2 * One.cy);
    // After measuring, the shared rich editor's ReqHeight equals the height of the last cell it
    // measured.
    EXPECT_EQ(Grid->RichEdit()->ReqHeight(), Three.cy);
}

TEST_F(ExGridSpecialEditorsTest, TheInplaceRichEditorGrowsItsRowWhileTypingUnlessLocked)
{
    Grid->SizeWhileTyping()->SetHeight(true);
    Grid->MoveToCell(1, 1);
    std::vector<Integer> Sized;
    Grid->OnEndRowSize = [&](TObject*, Integer ARow) { Sized.push_back(ARow); };
    TExRichEdit* E = Grid->InplaceRichEdit();
    E->SetWordWrap(false);
    const Integer Before = Grid->RowHeights(1);
    E->SetText("1\r\n2\r\n3\r\n4");
    // The resize request for four lines grows row 1 to the editor's height plus 1, and the grid
    // then reports the row through OnEndRowSize.
    E->Perform(EM_REQUESTRESIZE);
    EXPECT_GT(Grid->RowHeights(1), Before);
    EXPECT_EQ(E->Height() + 1, Grid->RowHeights(1));
    ASSERT_FALSE(Sized.empty());
    EXPECT_EQ(Sized.back(), 1);
    // While the editor is locked, a request for six lines leaves the row at the height it had
    // already grown to.
    E->Lock();
    const Integer Grown = Grid->RowHeights(1);
    E->SetText("1\r\n2\r\n3\r\n4\r\n5\r\n6");
    E->Perform(EM_REQUESTRESIZE);
    EXPECT_EQ(Grid->RowHeights(1), Grown);
    EXPECT_EQ(E->ReqHeight(), 0) << "only the shared editor keeps its size";
}

// ---------------------------------------------------------------- small services

TEST_F(ExGridSpecialEditorsTest, HiddenRowCellsAreTheSavedCells)
{
    Grid->HideRow(3);
    TStrings* Cells = Grid->GetHiddenRowCells(3);
    ASSERT_TRUE(Cells);
    // Strings(2) is the text of column 2 in the saved hidden row. A visible row gives nullptr, and
    // so does an index of -1.
    EXPECT_EQ(Cells->Strings(2), "23");
    EXPECT_EQ(Grid->GetHiddenRowCells(2), nullptr);
    EXPECT_EQ(Grid->GetHiddenRowCells(-1), nullptr);
}

TEST_F(ExGridSpecialEditorsTest, HTMLHintsSetTheApplicationsHintWindowClass)
{
    Grid->SetUseHTMLHints(true);
    EXPECT_TRUE(Grid->UseHTMLHints());
    ASSERT_TRUE(Application->HintWindowClass());
    // The class entry is a factory function: calling it with no owner makes a THTMLHintWindow,
    // which the unique_ptr then deletes.
    std::unique_ptr<THintWindow> Hint(Application->HintWindowClass()(nullptr));
    EXPECT_TRUE(dynamic_cast<THTMLHintWindow*>(Hint.get()));
    Grid->SetUseHTMLHints(false);
    // Turning HTML hints off clears the application's hint window class.
    EXPECT_EQ(Application->HintWindowClass(), nullptr);
}

TEST_F(ExGridSpecialEditorsTest, HostedControlsSitOverTheirCellsAndStayHiddenInHiddenColumns)
{
    // Forty rows give room to scroll, so that setting TopRow to 3 moves row 2 out of view.
    Grid->SetRowCount(40);
    auto* Over = new TEdit(Form.get());
    Over->SetParent(Grid);
    auto* InHidden = new TEdit(Form.get());
    InHidden->SetParent(Grid);
    Grid->CellProperties(2, 2)->SetControl(Over);
    Grid->CellProperties(3, 2)->SetControl(InHidden);
    Grid->HideColumn(3);
    Grid->CellControlsUpdate(true);
    const TRect Cell = Grid->CellRect(2, 2);
    // A hosted control covers its cell grown by one pixel on the left and at the top.
    EXPECT_EQ(Over->BoundsRect(), TRect(Cell.Left - 1, Cell.Top - 1, Cell.Right, Cell.Bottom));
    EXPECT_TRUE(Over->Visible());
    // The control in hidden column 3 stays hidden, both here and after the scroll below.
    EXPECT_FALSE(InHidden->Visible());
    Grid->SetTopRow(3);
    Grid->CellControlsUpdate(false);
    EXPECT_FALSE(InHidden->Visible());
    EXPECT_FALSE(Over->Visible()) << "scrolled out of view";
}

TEST(ExGridCellControls, NothingMovesBeforeTheGridHasAWindow)
{
    TExStringGrid Grid(nullptr);
    auto* Edit = new TEdit(&Grid);
    Edit->SetBounds(7, 7, 30, 20);
    Grid.CellProperties(1, 1)->SetControl(Edit);
    Grid.CellControlsUpdate(true);
    // The grid has no window yet, so the edit keeps its own bounds: 7 + 30 = 37 and 7 + 20 = 27.
    EXPECT_EQ(Edit->BoundsRect(), TRect(7, 7, 37, 27));
}

} // namespace
