// The detail drop-down: choosing, completion while typing, key search,
// page keys, cancelling and the drawing of its cells.
#include "grid/dropdown/ExDetailDropDown.h"

#include "DropDownFixture.h"

#include <QColor>

namespace {

// Each test gets a 400 by 300 form holding one detail drop-down, D. Its OnSelect firings are
// counted in Selects, so a test can tell a silent change of ItemIndex from one that fired.
class DetailTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        // Runs the base set-up first, because everything after it uses Form.
        DropDownFixture::SetUp();
        FormWidth = 400;
        FormHeight = 300;
        Form->SetClientWidth(FormWidth);
        Form->SetClientHeight(FormHeight);
        // MakeDropDown makes D with Form as owner and parent, at (20, 20), so D is not deleted
        // here.
        D = MakeDropDown<TExDetailDropDown>();
        D->OnSelect = [this](TObject*) { ++Selects; };
    }
    void Captions(std::initializer_list<const char*> Texts)
    {
        // Adds one item per text in the order given, so the first text has index 0.
        for (const char* T : Texts)
            D->Items()->Add()->SetCaption(QString::fromLatin1(T));
    }
    void Numbered(int N)
    {
        // Captions read "Item 0" to "Item N-1", so an index can be checked against its caption. A
        // second call appends, giving "Item 0" again at index N.
        for (int I = 0; I < N; ++I)
            D->Items()->Add()->SetCaption(QStringLiteral("Item %1").arg(I));
    }
    void Focused()
    {
        // The form is shown before D takes the focus; the key tests call this before sending keys.
        ShowForm();
        D->SetFocus();
    }

    TExDetailDropDown* D = nullptr;
    int Selects = 0;
};

// Any pixel in R whose colour is Colour.
bool HasColour(const QImage& Image, const TRect& R, const QColor& Colour)
{
    // R is half open: rows Top to Bottom - 1 and columns Left to Right - 1. Colours must match
    // exactly, so blended edge pixels of text never count.
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
        for (Integer X = R.Left; X < R.Right; ++X)
            if (Image.pixelColor(X, Y) == Colour)
                return true;
    // An empty R finds nothing.
    return false;
}

} // namespace

TEST_F(DetailTest, CreatedWithItsDefaults)
{
    EXPECT_EQ(D->ItemIndex(), -1);
    EXPECT_EQ(D->ItemHeight(), 22);
    EXPECT_EQ(D->Layout(), ilCaptionRight);
    EXPECT_TRUE(D->EditorEnabled());
    EXPECT_TRUE(D->DropDownEnabled());
    EXPECT_FALSE(D->MatchCase());
    EXPECT_TRUE(D->MatchStart());
    EXPECT_FALSE(D->KeyTimerRunning());
    ASSERT_NE(D->ItemSelector(), nullptr);
    EXPECT_EQ(D->CaptionFont()->Name(), D->Font()->Name());
}

TEST_F(DetailTest, IndexOfIsCaseSensitiveAndAssignKeepsTheNotes)
{
    Captions({"Apple", "apple"});
    D->Items()->Items(0)->SetNotes(QStringLiteral("<b>red</b>"));
    D->Items()->Items(0)->SetTag(7);
    // "apple" matches index 1, not "Apple" at 0, and "APPLE" matches neither.
    EXPECT_EQ(D->Items()->IndexOf(QStringLiteral("apple")), 1);
    EXPECT_EQ(D->Items()->IndexOf(QStringLiteral("APPLE")), -1);
    // A collection with no owner, filled only through Assign.
    TDetailItems Copy(nullptr);
    Copy.Assign(D->Items());
    EXPECT_EQ(Copy.Items(0)->Notes(), QStringLiteral("<b>red</b>"));
    EXPECT_EQ(Copy.Items(0)->Tag(), 7);
}

TEST_F(DetailTest, TypingCompletesFromTheCaptions)
{
    Captions({"Apple", "Abbey"});
    Focused();
    // With MatchCase off, "a" completes to the first caption starting with it, "Apple", while the
    // text keeps the typed case: "apple".
    TypeText(D, QStringLiteral("a"));
    EXPECT_EQ(D->RawText(), QStringLiteral("apple"));
    TypeText(D, QStringLiteral("b"));
    // After "ab" the completion moves to "Abbey". The two typed letters stay and the tail "bey" is
    // selected, at start 2 with length 3.
    EXPECT_EQ(D->RawText(), QStringLiteral("abbey"));
    EXPECT_EQ(D->SelStart(), 2);
    EXPECT_EQ(D->SelLength(), 3);
    EXPECT_EQ(D->ItemIndex(), 1);
    // Completion moves ItemIndex to 1 without firing OnSelect.
    EXPECT_EQ(Selects, 0);
    D->SetPlainText(String());
    D->SetMatchCase(true);
    // With MatchCase on, lower-case "ab" matches no caption, so the text stays as typed with
    // nothing selected.
    TypeText(D, QStringLiteral("ab"));
    EXPECT_EQ(D->RawText(), QStringLiteral("ab"));
    EXPECT_EQ(D->SelLength(), 0);
}

TEST_F(DetailTest, ItemIndexSetsTheCaptionAndFiresOnlyOnAChange)
{
    Captions({"Apple", "Abbey", "Cherry"});
    // Choosing an index writes its caption and selects all of it: start 0, length 5.
    D->SetItemIndex(1);
    EXPECT_EQ(D->RawText(), QStringLiteral("Abbey"));
    EXPECT_EQ(D->SelStart(), 0);
    EXPECT_EQ(D->SelLength(), 5);
    EXPECT_EQ(Selects, 1);
    // The same index again fires nothing.
    D->SetItemIndex(1);
    EXPECT_EQ(Selects, 1);
    // 3 is one past the last of three items; each of these values leaves the index at 1.
    for (Integer Bad : {3, -2, 100}) {
        D->SetItemIndex(Bad);
        EXPECT_EQ(D->ItemIndex(), 1) << Bad;
    }
    // -1 clears the text and fires no OnSelect.
    D->SetItemIndex(-1);
    EXPECT_EQ(D->RawText(), QString());
    EXPECT_EQ(D->ItemIndex(), -1);
    EXPECT_EQ(Selects, 1);
}

TEST_F(DetailTest, SelectNextAndPreviousStayInTheList)
{
    Captions({"One", "Two", "Three"});
    // From no choice (-1), both SelectPrevious and SelectNext land on the first item; at either
    // end the index stays put.
    D->SelectPrevious();
    EXPECT_EQ(D->ItemIndex(), 0);
    D->SetItemIndex(-1);
    D->SelectNext();
    EXPECT_EQ(D->ItemIndex(), 0);
    D->SelectLast();
    D->SelectNext();
    EXPECT_EQ(D->ItemIndex(), 2);
    D->SelectFirst();
    D->SelectPrevious();
    EXPECT_EQ(D->ItemIndex(), 0);
}

TEST_F(DetailTest, CancellingRestoresTheEntryChosenBeforeOpening)
{
    Numbered(5);
    Focused();
    D->SetItemIndex(2);
    // Opening remembers index 2 as the value a cancel brings back.
    D->ShowDropDown();
    ASSERT_TRUE(D->DroppedDown());
    // Down in the open pop-up moves the choice to 3 at once and leaves the pop-up open.
    Press(D, Qt::Key_Down);
    EXPECT_EQ(D->ItemIndex(), 3);
    EXPECT_TRUE(D->DroppedDown());
    D->HideDropDown(true);
    EXPECT_EQ(D->ItemIndex(), 2);
    EXPECT_EQ(D->RawText(), QStringLiteral("Item 2"));
    // Nothing chosen before: the moved selection stays.
    D->SetItemIndex(-1);
    // From -1 the first Down goes to item 0 and the second to item 1; with nothing to restore, the
    // cancel keeps 1.
    D->ShowDropDown();
    Press(D, Qt::Key_Down);
    EXPECT_EQ(D->ItemIndex(), 0);
    Press(D, Qt::Key_Down);
    D->HideDropDown(true);
    EXPECT_EQ(D->ItemIndex(), 1);
}

TEST_F(DetailTest, AClickInThePopupChoosesAndCloses)
{
    Numbered(3);
    Focused();
    D->ShowDropDown();
    TCustomItemSelector* Panel = D->ItemSelector()->Panel();
    TRect Cell;
    // Cell gets the rectangle of item 1 in the panel's coordinates, and the click falls 5 pixels
    // inside its top-left corner.
    Panel->GetItemRect(1, Cell);
    QTest::mouseClick(Panel->Handle(), Qt::LeftButton, {}, QPoint(Cell.Left + 5, Cell.Top + 5));
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_FALSE(D->DroppedDown());
    EXPECT_EQ(D->RawText(), QStringLiteral("Item 1"));
}

TEST_F(DetailTest, KeySearchCollectsTheKeysUntilTheTimerTicks)
{
    Captions({"Banana", "Berry", "Cherry"});
    Focused();
    // The selector holds the items from the first opening on.
    D->ShowDropDown();
    D->HideDropDown(false);
    // With the pop-up closed, the keys go to the key search: B then E collect as "BE", which picks
    // "Berry" in the selector and as ItemIndex.
    Press(D, Qt::Key_B);
    Press(D, Qt::Key_E);
    EXPECT_EQ(D->CurSearch(), QStringLiteral("BE"));
    EXPECT_EQ(D->ItemSelector()->ItemIndex(), 1);
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_TRUE(D->KeyTimerRunning());
    // The tick ends the search and stops the timer, so C starts a new search, "C", which picks
    // "Cherry".
    D->KeyTimerTick();
    EXPECT_EQ(D->CurSearch(), QString());
    EXPECT_FALSE(D->KeyTimerRunning());
    Press(D, Qt::Key_C);
    EXPECT_EQ(D->CurSearch(), QStringLiteral("C"));
    EXPECT_EQ(D->ItemSelector()->ItemIndex(), 2);
}

TEST_F(DetailTest, PageDownMovesByTheVisibleCellsWithinTheList)
{
    Numbered(10);
    // No header or footer, two border pixels and five cells of 22.
    D->DropDownHeader()->SetVisible(false);
    D->DropDownFooter()->SetVisible(false);
    D->SetDropDownHeight(2 + 5 * 22 + 2);
    Focused();
    D->SetItemIndex(8);
    D->ShowDropDown();
    // At 114 pixels high the list shows exactly five cells, and the page moves below depend on
    // that count.
    ASSERT_EQ(D->ItemSelector()->GetVisibleItemCount(), 5);
    // From 8, a page of five would reach 13, so it stops at 9, the last of ten items.
    Press(D, Qt::Key_PageDown);
    EXPECT_EQ(D->ItemSelector()->ItemIndex(), 9);
    EXPECT_EQ(D->ItemIndex(), 9);
    EXPECT_TRUE(D->DroppedDown());
    // Page up from 9 goes back five to 4; from 4 it would reach -1, so it stops at 0.
    Press(D, Qt::Key_PageUp);
    EXPECT_EQ(D->ItemIndex(), 4);
    Press(D, Qt::Key_PageUp);
    EXPECT_EQ(D->ItemIndex(), 0);
    D->HideDropDown(false);
}

TEST_F(DetailTest, CellWidthFollowsThePopupAndTheScrollBar)
{
    // The expected widths take this system border width off twice, plus 4 more pixels.
    const Integer Border = GetSystemMetrics(SM_CXBORDER);
    Numbered(2);
    D->SetDropDownWidth(250);
    TSize S;
    D->ItemSize(D, S);
    // With a one-pixel border, 250 - 2 - 4 gives 244.
    EXPECT_EQ(S.cx, 250 - 2 * Border - 4);
    EXPECT_EQ(S.cy, 22);
    // The cell height follows ItemHeight, which is set back to 22 before the scroll-bar case.
    D->SetItemHeight(30);
    D->ItemSize(D, S);
    EXPECT_EQ(S.cy, 30);
    D->SetItemHeight(22);
    // Enough items for the selector's vertical scroll bar.
    Numbered(30);
    Focused();
    D->ShowDropDown();
    // 32 items in all, counting the earlier two.
    ASSERT_TRUE(D->ItemSelector()->VertScrollBar()->IsScrollBarVisible());
    D->ItemSize(D, S);
    // With the scroll bar showing, its width SM_CXVSCROLL comes off the cell as well.
    EXPECT_EQ(S.cx, 250 - GetSystemMetrics(SM_CXVSCROLL) - 2 * Border - 4);
    // Without a set width, the pop-up's own.
    D->SetDropDownWidth(0);
    D->ItemSize(D, S);
    // Width 0 falls back to the open pop-up's width, which is still the 250 it was opened with.
    EXPECT_EQ(S.cx, D->DropDownForm()->Width() - GetSystemMetrics(SM_CXVSCROLL) - 2 * Border - 4);
    EXPECT_EQ(D->DropDownForm()->Width(), 250);
    D->HideDropDown(false);
}

TEST_F(DetailTest, ItemImageCaptionAndNotesAreDrawnInPlace)
{
    TBitmap Picture(16, 16);
    Picture.Canvas()->Brush()->SetColor(clRed);
    Picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
    // The bottom-left pixel is the transparent colour.
    Picture.Canvas()->SetPixels(0, 15, clWhite);
    TDetailItem* Item = D->Items()->Add();
    Item->SetCaption(QStringLiteral("Caption"));
    Item->Image()->SetBitmap(&Picture);
    Item->SetNotes(QStringLiteral("<b>notes</b> here"));
    D->CaptionFont()->SetColor(clBlue);
    D->CaptionFont()->SetSize(10);
    D->NotesFont()->SetColor(clLime);
    D->NotesFont()->SetSize(9);
    TBitmap Cell(200, 48);
    Cell.Canvas()->Brush()->SetColor(clWhite);
    Cell.Canvas()->FillRect(TRect(0, 0, 200, 48));
    // Draws item 0 into the whole 200 by 48 cell on a white canvas.
    D->DrawItem(D, Cell.Canvas(), TRect(0, 0, 200, 48), 0);
    const QImage Image = Cell.ToImage();
    // Image at x 2, centred: rows 16 to 31.
    EXPECT_EQ(Image.pixelColor(10, 24), QColor(255, 0, 0));
    EXPECT_EQ(Image.pixelColor(10, 12), QColor(255, 255, 255));
    // Caption from x 16 + 4 + 4 = 24 at the top; notes below it.
    const Integer Line = Cell.Canvas()->TextHeight(QStringLiteral("gh"));
    EXPECT_TRUE(HasColour(Image, TRect(24, 2, 120, 2 + Line), QColor(0, 0, 255)));
    // No blue left of x 24, so the caption does not reach over the picture.
    EXPECT_FALSE(HasColour(Image, TRect(0, 0, 24, 48), QColor(0, 0, 255)));
    EXPECT_TRUE(HasColour(Image, TRect(24, 2 + Line, 150, 48), QColor(0, 255, 0)));
    // No green in the rows above 2 + Line / 2, so the notes begin lower.
    EXPECT_FALSE(HasColour(Image, TRect(0, 0, 200, 2 + Line / 2), QColor(0, 255, 0)));
}

TEST_F(DetailTest, LongTextsStayInTheirCell)
{
    TDetailItem* Item = D->Items()->Add();
    // 200 W's, and 300 M's at font size 20, are far wider than the cell.
    Item->SetCaption(QString(200, QChar(u'W')));
    Item->SetNotes(QStringLiteral("<font size=\"20\">") + QString(300, QChar(u'M')) + QStringLiteral("</font>"));
    D->CaptionFont()->SetColor(clBlack);
    D->NotesFont()->SetColor(clBlack);
    TBitmap Canvas(300, 120);
    Canvas.Canvas()->Brush()->SetColor(clWhite);
    Canvas.Canvas()->FillRect(TRect(0, 0, 300, 120));
    // The cell is 100 by 40 at (10, 10), inside a 300 by 120 white bitmap.
    D->DrawItem(D, Canvas.Canvas(), TRect(10, 10, 110, 50), 0);
    const QImage Image = Canvas.ToImage();
    EXPECT_TRUE(HasColour(Image, TRect(10, 10, 110, 50), QColor(0, 0, 0)));
    // Black must show inside the cell and nowhere right of x 110, below y 50 or left of x 10.
    for (const TRect& Outside : {TRect(110, 0, 300, 120), TRect(0, 50, 300, 120), TRect(0, 0, 10, 120)})
        EXPECT_FALSE(HasColour(Image, Outside, QColor(0, 0, 0)));
}

TEST_F(DetailTest, EnterOnACaptionChoosesIt)
{
    Captions({"Apple", "Abbey"});
    Focused();
    // Backspace switches completion off, so the text stays as written.
    Press(D, Qt::Key_Backspace);
    // Setting the text directly does not choose an item, so ItemIndex stays -1.
    D->SetPlainText(QStringLiteral("Abbey"));
    EXPECT_EQ(D->ItemIndex(), -1);
    // Return finds the caption "Abbey", chooses index 1 and fires OnSelect once, leaving the text
    // as it was.
    Press(D, Qt::Key_Return);
    EXPECT_EQ(D->ItemIndex(), 1);
    EXPECT_EQ(Selects, 1);
    EXPECT_EQ(D->RawText(), QStringLiteral("Abbey"));
}
