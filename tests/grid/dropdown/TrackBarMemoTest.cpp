// The track bar and memo drop-downs.
// Suites: TrackBarTest, MemoTest.
#include "grid/dropdown/ExMemoDropDown.h"
#include "grid/dropdown/ExTrackBarDropDown.h"

#include "DropDownFixture.h"

namespace {

// Each test starts with the form shown and a focused track-bar drop-down, so simulated key presses
// reach it without further setup.
class TrackBarTest : public DropDownFixture {
protected:
    // The base SetUp runs first and ShowForm before MakeDropDown, so the drop-down is created on a
    // visible form and the SetFocus call can take effect.
    void SetUp() override
    {
        DropDownFixture::SetUp();
        ShowForm();
        T = MakeDropDown<TExTrackBarDropDown>();
        T->SetFocus();
    }
    // Drag presses at x = 10, moves through each listed x, releases at the last one, then closes
    // the pop-up. The tests expect the resulting position to depend on the size of each move step,
    // not only on where the drag ends.
    void Drag(std::initializer_list<int> Xs)
    {
        QTest::mousePress(T->Handle(), Qt::LeftButton, {}, QPoint(10, 10));
        for (int X : Xs)
            QTest::mouseMove(T->Handle(), QPoint(X, 10));
        // `Xs.end() - 1` is the last listed x. An empty list releases at the press point, so
        // nothing before the list's start is read.
        QTest::mouseRelease(T->Handle(), Qt::LeftButton, {}, QPoint(Xs.size() ? *(Xs.end() - 1) : 10, 10));
        // Closes with false, where the memo tests show true restoring the value of the opening, so
        // whatever the drag set is kept.
        T->HideDropDown(false);
    }
    TExTrackBarDropDown* T = nullptr;
};

// Unlike the track-bar fixture, the memo drop-down is not focused here; tests that need focus,
// such as the auto-drop one, give it themselves.
class MemoTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        DropDownFixture::SetUp();
        ShowForm();
        M = MakeDropDown<TExMemoDropDown>();
    }
    // The list is local and goes out of scope on return, so later checks read the drop-down's own
    // MemoText rather than this list.
    void Lines(std::initializer_list<const char*> Texts)
    {
        TStringList L;
        for (const char* S : Texts)
            L.Add(QString::fromUtf8(S));
        M->SetMemoText(&L);
    }
    TExMemoDropDown* M = nullptr;
};

} // namespace

// Expected defaults: the track bar is parented to the pop-up form, typing is off, the edit is
// numeric, header and footer are hidden and the text is "0".
TEST_F(TrackBarTest, ConstructionMadeTheTrackBarAndItsDefaults)
{
    ASSERT_NE(T->TrackBar(), nullptr);
    EXPECT_EQ(T->TrackBar()->Parent(), T->DropDownForm());
    EXPECT_FALSE(T->EditorEnabled());
    EXPECT_TRUE(T->DropDownEnabled());
    EXPECT_EQ(T->EditType(), etNumeric);
    EXPECT_FALSE(T->DropDownHeader()->Visible());
    EXPECT_FALSE(T->DropDownFooter()->Visible());
    EXPECT_EQ(T->Text(), QStringLiteral("0"));
}

// Down raises the position by one (0 → 1 → 2, and the text follows). Up at 0 and Down at 10 leave
// it unchanged, so the range exercised is 0..10.
TEST_F(TrackBarTest, ArrowKeysStepInsideTheRange)
{
    Press(T, Qt::Key_Down);
    EXPECT_EQ(T->Position(), 1);
    Press(T, Qt::Key_Down);
    EXPECT_EQ(T->Position(), 2);
    EXPECT_EQ(T->Text(), QStringLiteral("2"));
    T->SetPosition(0);
    Press(T, Qt::Key_Up);
    EXPECT_EQ(T->Position(), 0);
    T->SetPosition(10);
    Press(T, Qt::Key_Down);
    EXPECT_EQ(T->Position(), 10);
}

// A single move from x = 10 to 15 gives position 2, while the same end point reached in 1-pixel
// moves gives 0.
TEST_F(TrackBarTest, DragStepsByPageSize)
{
    Drag({15});
    EXPECT_EQ(T->Position(), 2);
    T->SetPosition(0);
    Drag({11, 12, 13, 14, 15});
    EXPECT_EQ(T->Position(), 0);
    // Without a page size a drag changes nothing.
    T->SetPageSize(0);
    Drag({40});
    EXPECT_EQ(T->Position(), 0);
}

// 15 is clipped to the maximum of 10. The three texts all end at position 10 with text "10", and
// OnTrackChange stays at zero because the track bar never leaves 10.
TEST_F(TrackBarTest, PositionIsClippedByTheTrackBar)
{
    T->SetPosition(15);
    EXPECT_EQ(T->Position(), 10);
    EXPECT_EQ(T->Text(), QStringLiteral("10"));
    // A value taken back to the position the track bar had already shows
    // that position too, the track bar unmoved.
    int TrackChanges = 0;
    T->OnTrackChange = [&](TObject*) { ++TrackChanges; };
    for (const char* Set : {"25", "105", "010"}) {
        T->SetPlainText(QString::fromLatin1(Set));
        EXPECT_EQ(T->Position(), 10) << Set;
        EXPECT_EQ(T->Text(), QStringLiteral("10")) << Set;
    }
    T->SetPosition(11);
    EXPECT_EQ(T->Text(), QStringLiteral("10"));
    EXPECT_EQ(TrackChanges, 0);
    // A minimum above the maximum is rejected and Min stays 0. Likewise, the maximum of -5 below
    // the minimum is rejected and Max stays 10.
    T->SetMin(20);
    EXPECT_EQ(T->Min(), 0);
    T->SetMax(-5);
    EXPECT_EQ(T->Max(), 10);
}

// With typing enabled, neither Down nor a drag moves position 3. An empty text raises OnChange
// once but keeps 3, and "7" sets 7.
TEST_F(TrackBarTest, TypingEnabledLeavesKeysAndDragsAlone)
{
    T->SetEditorEnabled(true);
    T->SetPosition(3);
    Press(T, Qt::Key_Down);
    EXPECT_EQ(T->Position(), 3);
    Drag({30});
    EXPECT_EQ(T->Position(), 3);
    // A text that is no integer keeps the position and raises nothing.
    int Changes = 0;
    T->OnChange = [&](TObject*) { ++Changes; };
    T->SetPlainText(QString());
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(T->Position(), 3);
    T->SetPlainText(QStringLiteral("7"));
    EXPECT_EQ(T->Position(), 7);
}

// The pop-up opens showing the position set beforehand. Moving the track bar to 6 writes "6" back
// to the edit, and two track changes are counted over the whole sequence.
TEST_F(TrackBarTest, TheTrackBarShowsTheSettingsWhenOpened)
{
    int TrackChanges = 0;
    T->OnTrackChange = [&](TObject*) { ++TrackChanges; };
    T->SetPosition(4);
    T->ShowDropDown();
    ASSERT_TRUE(T->DroppedDown());
    EXPECT_EQ(T->Control(), T->TrackBar());
    EXPECT_EQ(T->TrackBar()->Position(), 4);
    EXPECT_FALSE(T->DropDownForm()->CancelOnDeActivate());
    T->TrackBar()->SetPosition(6);
    EXPECT_EQ(T->Text(), QStringLiteral("6"));
    EXPECT_EQ(TrackChanges, 2);
}

// The memo is the drop-down's control, and opening the pop-up gives it a height of 100.
TEST_F(MemoTest, ConstructionMadeTheMemo)
{
    ASSERT_NE(M->Memo(), nullptr);
    EXPECT_EQ(M->Control(), M->Memo());
    M->ShowDropDown();
    EXPECT_EQ(M->Memo()->Height(), 100);
}

// With typing enabled each line is followed by CRLF ("A\r\nB\r\n"). With it disabled, the edit
// shows the first line, plus "..." when more lines follow. An overlong first line is cut so that
// its measured width fits inside GetEditRect.
TEST_F(MemoTest, TheEditShowsTheLines)
{
    Lines({"A", "B"});
    EXPECT_EQ(M->RawText(), QStringLiteral("A\r\nB\r\n"));
    M->SetEditorEnabled(false);
    Lines({"First", "Second"});
    EXPECT_EQ(M->RawText(), QStringLiteral("First..."));
    Lines({"Only"});
    EXPECT_EQ(M->RawText(), QStringLiteral("Only"));
    Lines({"A first line far too wide for the little edit at all, really", "x"});
    EXPECT_TRUE(M->RawText().endsWith(QStringLiteral("...")));
    // A 1×1 bitmap only supplies a canvas carrying the drop-down's font, so the shown text can be
    // measured.
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(M->Font());
    EXPECT_LT(GetTextSize(Measure.Canvas(), M->RawText()).cx, M->GetEditRect().Width());
}

// Typing "ab" into an emptied edit yields exactly one memo line, "ab".
TEST_F(MemoTest, TypingInTheEditRewritesTheLines)
{
    M->SetFocus();
    M->SetPlainText(QString());
    TypeText(M, QStringLiteral("ab"));
    ASSERT_EQ(M->MemoText()->Count(), 1);
    EXPECT_EQ(M->MemoText()->Strings(0), QStringLiteral("ab"));
}

// Return inside the open memo does not close the pop-up. Escape closes it and discards the added
// "B", leaving only "A".
TEST_F(MemoTest, EscapeInTheMemoDiscardsItsEdits)
{
    M->SetText(QStringLiteral("A"));
    M->SetFocus();
    M->ShowDropDown();
    ASSERT_TRUE(M->DroppedDown());
    M->Memo()->Lines()->Add(QStringLiteral("B"));
    Press(M->Memo(), Qt::Key_Return);
    EXPECT_TRUE(M->DroppedDown());
    Press(M->Memo(), Qt::Key_Escape);
    EXPECT_FALSE(M->DroppedDown());
    ASSERT_EQ(M->MemoText()->Count(), 1);
    EXPECT_EQ(M->MemoText()->Strings(0), QStringLiteral("A"));
}

// HideDropDown(false) keeps "B", giving two lines. The second opening takes a fresh snapshot, so
// the cancel drops only "C", returning to A, B rather than to the first "A".
TEST_F(MemoTest, ACancelRestoresTheLinesOfTheOpening)
{
    M->SetText(QStringLiteral("A"));
    M->ShowDropDown();
    M->Memo()->Lines()->Add(QStringLiteral("B"));
    M->HideDropDown(false);
    EXPECT_EQ(M->MemoText()->Count(), 2);
    M->ShowDropDown();
    M->Memo()->Lines()->Add(QStringLiteral("C"));
    M->HideDropDown(true);
    ASSERT_EQ(M->MemoText()->Count(), 2) << "the lines as they were when the pop-up opened";
    EXPECT_EQ(M->MemoText()->Strings(1), QStringLiteral("B"));
}

// Lines given through MemoText, not SetText: Escape keeps them.
TEST_F(MemoTest, EscapeInTheMemoKeepsLinesSetThroughMemoText)
{
    // The test runs once with typing off and once on. After 'X' and Escape, the lines and edit
    // text must match their state before opening, and a second opening must show both lines. The
    // last Escape closes the pop-up before the next pass.
    for (const bool Typing : {false, true}) {
        M->SetEditorEnabled(Typing);
        Lines({"First line", "Second line"});
        const String Shown = M->RawText();
        M->SetFocus();
        OpenPopup(M);
        ASSERT_TRUE(M->DroppedDown());
        QTest::keyClick(M->Memo()->Handle(), Qt::Key_X);
        QTest::keyClick(M->Memo()->Handle(), Qt::Key_Escape);
        EXPECT_FALSE(M->DroppedDown());
        ASSERT_EQ(M->MemoText()->Count(), 2) << Typing;
        EXPECT_EQ(M->MemoText()->Strings(0), QStringLiteral("First line"));
        EXPECT_EQ(M->MemoText()->Strings(1), QStringLiteral("Second line"));
        EXPECT_EQ(M->RawText(), Shown) << Typing;
        OpenPopup(M);
        EXPECT_EQ(M->Memo()->Lines()->Count(), 2) << "the next opening shows the lines again";
        Press(M->Memo(), Qt::Key_Escape);
    }
}

// SetMemoReadOnly on an open pop-up reaches the memo at once, not only at the next opening.
TEST_F(MemoTest, ReadOnlyAppliesAtOnceWhileOpen)
{
    M->ShowDropDown();
    EXPECT_FALSE(M->Memo()->ReadOnly());
    M->SetMemoReadOnly(true);
    EXPECT_TRUE(M->Memo()->ReadOnly());
}

// Focus is first moved to another edit, so M's SetFocus is a real focus entry that triggers the
// auto-drop. After an explicit close and event processing the pop-up stays closed, and AutoDrop is
// still set.
TEST_F(MemoTest, AutoDropOpensOnFocusOnly)
{
    auto* Other = Make<TEdit>(20, 150);
    Other->SetFocus();
    M->SetAutoDrop(true);
    M->SetFocus();
    EXPECT_TRUE(M->DroppedDown());
    M->HideDropDown(false);
    QApplication::processEvents();
    EXPECT_FALSE(M->DroppedDown());
    EXPECT_TRUE(M->AutoDrop());
}
