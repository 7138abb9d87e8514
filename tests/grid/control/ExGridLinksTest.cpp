// Cell links and mini-HTML form controls: the link step of a press, the
// control editors and their values going back into the cell text.
#include "ExGridMouse.h"
#include "ExGridOnForm.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/control/ExGrid_Links.h"
#include "grid/control/ExGrid_Settings.h"
#include "rtl/StdCtrls.h"

#include <QStringList>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_links_test {

namespace {

// Re-declares the grid's HTML hit test and its result type in a public section, so the tests can
// probe the renderer directly and name what it returns.
class TLinkGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    using TExStringGrid::HitTestHTML;
    using TExStringGrid::THTMLHit;
};

// Shown form hosting a TLinkGrid with 4 columns and 8 rows. Column 1 is widened to 220 pixels for
// the cell text under test, and the URLs the grid asks to open are recorded in Opened rather than
// opened.
struct TLinkForm : TGridOnForm<TLinkGrid> {
    TLinkForm()
    {
        Grid->SetColCount(4);
        Grid->SetRowCount(8);
        Grid->SetDefaultRowHeight(30);
        // Find and every test place their text in column 1, so this width is the room the renderer
        // has to lay out links and controls.
        Grid->SetColWidths(1, 220);
        // Returning true reports the URL as opened. Each call appends one entry, so Opened.size()
        // counts how often the grid tried to open a link.
        SetGridURLOpener([this](const String& URL) {
            Opened << URL;
            return true;
        });
        Show();
    }
    // The opener captures this, so it is reset before the form goes away; otherwise a later grid
    // would call into a destroyed form.
    ~TLinkForm() { SetGridURLOpener({}); }

    // A point of cell (1, ARow) where the renderer finds what Wanted accepts.
    QPoint Find(Integer ARow, const std::function<bool(const TLinkGrid::THTMLHit&)>& Wanted)
    {
        // Scans every pixel of the cell, row by row and left to right, so the point returned is
        // the topmost and then leftmost one whose hit the predicate accepts.
        const TRect R = Grid->CellRect(1, ARow);
        const String Text = Grid->Cells(1, ARow);
        for (Integer Y = R.Top; Y < R.Bottom; ++Y)
            for (Integer X = R.Left; X < R.Right; ++X)
                if (Wanted(Grid->HitTestHTML(Text, 1, ARow, X, Y)))
                    return QPoint(X, Y);
        // A non-fatal failure: the test keeps running with a point 2 pixels inside the cell's
        // top-left corner and then fails on its own checks.
        ADD_FAILURE() << "nothing found in " << Text.toStdString();
        return QPoint(R.Left + 2, R.Top + 2);
    }
    QPoint FindControl(Integer ARow, const String& ID)
    {
        // Matches a hit on the control's ID (CID), so the point returned lies inside that
        // control's laid-out rectangle.
        return Find(ARow, [&](const TLinkGrid::THTMLHit& H) { return H.CID == ID; });
    }
    void Click(QPoint P) { TGridMouse{Grid}.Click(P); }

    QStringList Opened;
};

} // namespace

TEST(ExGridLinks, WebLinksOpenOnceUnlessTheHandlerTakesThemOtherSchemesNever)
{
    TLinkForm F;
    // With URL display on, a cell whose whole text is a URL is taken as a link. The three cells
    // below give one web scheme, one local scheme and one unknown scheme.
    F.Grid->SetURLShow(true);
    F.Grid->SetCells(1, 2, QStringLiteral("http://example.org/x"));
    F.Grid->SetCells(1, 3, QStringLiteral("file:///bin/sh"));
    F.Grid->SetCells(1, 4, QStringLiteral("ftp2://x"));
    QStringList Clicked;
    F.Grid->OnAnchorClick = [&](TObject*, Integer, Integer, const String& Anchor, bool&) { Clicked << Anchor; };

    // Offset (5, 5) lies inside the cell's text, so the press reaches the link step.
    F.Click(TGridMouse{F.Grid}.At(1, 2, 5, 5));
    EXPECT_EQ(F.Opened, QStringList{QStringLiteral("http://example.org/x")});
    F.Click(TGridMouse{F.Grid}.At(1, 3, 5, 5));
    F.Click(TGridMouse{F.Grid}.At(1, 4, 5, 5));
    // The file and ftp2 clicks added nothing, so the count is still the single http open.
    EXPECT_EQ(F.Opened.size(), 1);
    // The event is raised for every link, opened or not.
    EXPECT_EQ(Clicked.size(), 3);

    // Clearing AutoHandle takes the link from the grid, so the repeated click on the http cell
    // leaves Opened at one entry.
    F.Grid->OnAnchorClick = [](TObject*, Integer, Integer, const String&, bool& AutoHandle) { AutoHandle = false; };
    F.Click(TGridMouse{F.Grid}.At(1, 2, 5, 5));
    EXPECT_EQ(F.Opened.size(), 1);
}

TEST(ExGridLinks, OnlyWebAndMailSchemesAreOpenable)
{
    // Scheme matching ignores case ("HTTPS"), and mailto needs no "//".
    for (const char* Yes : {"http://a", "HTTPS://a", "ftp://a", "mailto:a@b"})
        EXPECT_TRUE(IsOpenableLink(QString::fromLatin1(Yes))) << Yes;
    for (const char* No : {"file:///bin/sh", "ftp2://x", "javascript:x", "", "cell://r1c1", "x http://a"})
        EXPECT_FALSE(IsOpenableLink(QString::fromLatin1(No))) << No;
}

TEST(ExGridLinks, CellAnchorsMoveTheCurrentCellWhenComplete)
{
    TLinkForm F;
    F.Grid->SetCells(1, 1, QStringLiteral("<a href=\"cell://R5C2\">go</a>"));
    // Tags and scheme in upper case, but the address names only a row.
    F.Grid->SetCells(1, 2, QStringLiteral("<A HREF=\"CELL://R5\">go</A>"));
    // Row 50 is past the grid's 8 rows. The test expects neither this link nor the one above to
    // move the current cell.
    F.Grid->SetCells(1, 3, QStringLiteral("<A HREF=\"CELL://R50C2\">go</A>"));
    auto IsAnchor = [](const TLinkGrid::THTMLHit& H) { return !H.Anchor.isEmpty(); };

    F.Click(F.Find(1, IsAnchor));
    EXPECT_EQ(F.Grid->Col(), 2);
    EXPECT_EQ(F.Grid->Row(), 5);

    // Moving to (3, 6) first makes any jump caused by the next two clicks visible.
    F.Grid->SetRow(6);
    F.Grid->SetCol(3);
    F.Click(F.Find(2, IsAnchor));
    F.Click(F.Find(3, IsAnchor));
    EXPECT_EQ(F.Grid->Col(), 3);
    EXPECT_EQ(F.Grid->Row(), 6);
    // Cell links go only to the grid's own navigation, never to the URL opener.
    EXPECT_TRUE(F.Opened.isEmpty());
}

TEST(ExGridLinks, TheEditControlsEditorSitsOnTheControlAndStoresItsValue)
{
    TLinkForm F;
    // MAXLEN becomes the editor's MaxLength, and VALUE its starting text.
    F.Grid->SetCells(1, 2, QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"abc\" MAXLEN=\"6\">"));
    String Done;
    // Output order is column then row, so the expected "1,2" means column 1, row 2.
    F.Grid->OnControlEditDone = [&](TObject*, Integer ARow, Integer ACol, const String& ID, const String&,
                                    const String& Value) {
        Done = QStringLiteral("%1,%2,%3,%4").arg(ACol).arg(ARow).arg(ID, Value);
    };
    F.Grid->StartHTMLControlEdit(F.Grid->Cells(1, 2), QStringLiteral("EDIT"), QStringLiteral("e1"),
                                 QStringLiteral("abc"), TRect(10, 20, 110, 40), 1, 1, 2);
    TControlEdit* E = F.Grid->HTMLControlEdit();
    ASSERT_NE(E, nullptr);
    // Against the control rectangle (10,20)-(110,40), the editor sits 1 pixel in and 8 pixels down
    // at (11, 28), is 96 wide (100 - 4) and 14 high. The fields are read as left, top, width,
    // height.
    EXPECT_EQ(TRect(E->Left(), E->Top(), E->Width(), E->Height()), TRect(11, 28, 96, 14));
    EXPECT_TRUE(E->Visible());
    EXPECT_EQ(E->MaxLength(), 6);
    EXPECT_EQ(E->Text(), QStringLiteral("abc"));

    E->SetText(QStringLiteral("xyz"));
    // Taking the focus back to the grid ends the edit once the events run. The value is written
    // into the cell's VALUE, the editor hides and OnControlEditDone fires.
    F.Grid->SetFocus();
    QApplication::processEvents();
    String V;
    ASSERT_TRUE(GetHTMLControlValue(F.Grid->Cells(1, 2), QStringLiteral("e1"), V));
    EXPECT_EQ(V, QStringLiteral("xyz"));
    EXPECT_FALSE(E->Visible());
    EXPECT_EQ(Done, QStringLiteral("1,2,e1,xyz"));
}

TEST(ExGridLinks, ACheckControlInAReadOnlyCellOnlyRaisesTheAnchorClick)
{
    TLinkForm F;
    // goEditing is on, so only the cell's read-only flag keeps the check box from toggling.
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    const String Text = QStringLiteral("<CONTROL TYPE=\"CHECK\" WIDTH=\"20\" ID=\"c1\" VALUE=\"FALSE\">");
    F.Grid->SetCells(1, 2, Text);
    F.Grid->SetReadOnly(1, 2, true);
    QStringList Anchors;
    F.Grid->OnAnchorClick = [&](TObject*, Integer, Integer, const String& Anchor, bool&) { Anchors << Anchor; };
    // In a read-only cell the press raises the anchor event with "ctrl" and leaves the cell text
    // byte for byte as it was.
    F.Click(F.FindControl(2, QStringLiteral("c1")));
    EXPECT_EQ(Anchors, QStringList{QStringLiteral("ctrl")});
    EXPECT_EQ(F.Grid->Cells(1, 2), Text);

    F.Grid->SetReadOnly(1, 2, false);
    // Once the cell is writable, the same press toggles FALSE to TRUE. The stored value is
    // compared in upper case, since its case is not fixed.
    F.Click(F.FindControl(2, QStringLiteral("c1")));
    String Value;
    ASSERT_TRUE(GetHTMLControlValue(F.Grid->Cells(1, 2), QStringLiteral("c1"), Value));
    EXPECT_EQ(Value.toUpper(), QStringLiteral("TRUE"));
    // The toggling click raises no further anchor event.
    EXPECT_EQ(Anchors.size(), 1);
}

TEST(ExGridLinks, ARadioClickClearsEveryRadioOfTheText)
{
    TLinkForm F;
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    // Two radios start TRUE, so the test proves that the click clears every other radio, not just
    // one.
    F.Grid->SetCells(1, 2, QStringLiteral("<CONTROL TYPE=\"RADIO\" WIDTH=\"20\" ID=\"a\" VALUE=\"FALSE\"> "
                                          "<CONTROL TYPE=\"RADIO\" WIDTH=\"20\" ID=\"b\" VALUE=\"TRUE\"> "
                                          "<CONTROL TYPE=\"RADIO\" WIDTH=\"20\" ID=\"c\" VALUE=\"TRUE\">"));
    F.Click(F.FindControl(2, QStringLiteral("a")));
    const String S = F.Grid->Cells(1, 2);
    for (const char* ID : {"a", "b", "c"}) {
        String V;
        ASSERT_TRUE(GetHTMLControlValue(S, QString::fromLatin1(ID), V));
        EXPECT_EQ(V.toUpper(), QString::fromLatin1(ID) == u"a" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
            << ID;
    }
}

TEST(ExGridLinks, AComboListedWithoutEditOpensAsAListAndStillShowsItsValue)
{
    TLinkForm F;
    // "other" is not among the items the handler supplies below.
    F.Grid->SetCells(1, 2, QStringLiteral("<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"other\">"));
    F.Grid->OnControlComboList = [](TObject*, Integer, Integer, const String&, const String&, const String&,
                                    TStrings* Values, bool& Edit, Integer& DropCount) {
        Values->Add(QStringLiteral("one"));
        Values->Add(QStringLiteral("two"));
        // Edit = false gives the csDropDownList style. DropCount sets how many rows the drop-down
        // shows.
        Edit = false;
        DropCount = 3;
    };
    F.Grid->StartHTMLControlEdit(F.Grid->Cells(1, 2), QStringLiteral("COMBO"), QStringLiteral("k"),
                                 QStringLiteral("other"), TRect(10, 20, 110, 40), 1, 1, 2);
    TControlCombo* C = F.Grid->HTMLControlCombo();
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->Style(), csDropDownList);
    // The value matches no item, so no item is selected (index -1), yet the combo's text still
    // shows "other".
    EXPECT_EQ(C->ItemIndex(), -1);
    EXPECT_EQ(C->Text(), QStringLiteral("other"));
    EXPECT_EQ(C->DropDownCount(), 3);
    // The list is closed before ending the edit, so no pop-up outlives the test.
    C->SetDroppedDown(false);
    F.Grid->EndHTMLControlEdit();
}

// The select event has the documented parameters (no control type): a
// handler written to them is assigned as it stands.
TEST(ExGridLinks, PickingAComboItemRaisesTheSelectEventWithItsIndexAndValue)
{
    TLinkForm F;
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    F.Grid->SetCells(1, 2, QStringLiteral("<CONTROL TYPE=\"COMBO\" WIDTH=\"120\" ID=\"k\" VALUE=\"one\">"));
    F.Grid->OnControlComboList = [](TObject*, Integer, Integer, const String&, const String&, const String&,
                                    TStrings* Values, bool& Edit, Integer&) {
        Values->Add(QStringLiteral("one"));
        Values->Add(QStringLiteral("two"));
        Edit = false;
    };
    QStringList Selected;
    F.Grid->OnControlComboSelect = [&](TObject* Sender, Integer ARow, Integer ACol, Integer ItemIndex,
                                       const String& CtrlID, const String& CtrlValue) {
        EXPECT_EQ(Sender, F.Grid);
        Selected << QStringLiteral("%1,%2,%3,%4,%5").arg(ARow).arg(ACol).arg(ItemIndex).arg(CtrlID, CtrlValue);
    };
    // With goEditing on, a click on the combo opens its editor over the control.
    F.Click(F.FindControl(2, QStringLiteral("k")));
    TControlCombo* C = F.Grid->HTMLControlCombo();
    ASSERT_NE(C, nullptr);
    ASSERT_TRUE(C->Visible());
    // With the list closed, the Down key goes to the combo itself and steps from "one" (index 0)
    // to "two" (index 1).
    C->SetDroppedDown(false);
    QTest::keyClick(C->Handle(), Qt::Key_Down);
    // Row 2, column 1, item index 1, ID "k", value "two".
    EXPECT_EQ(Selected, QStringList{QStringLiteral("2,1,1,k,two")});
    F.Grid->EndHTMLControlEdit();
}

TEST(ExGridLinks, EditingMovesToTheNextEditableControlOfTheCell)
{
    TLinkForm F;
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    // 400 pixels leaves room for the three controls (60 + 20 + 60 plus spaces) to lay out side by
    // side, which the B.Left > A.Left check relies on.
    F.Grid->SetColWidths(1, 400);
    F.Grid->SetCells(1, 2, QStringLiteral("<CONTROL TYPE=\"EDIT\" WIDTH=\"60\" ID=\"a\" VALUE=\"x\"> "
                                          "<CONTROL TYPE=\"CHECK\" WIDTH=\"20\" ID=\"c\" VALUE=\"FALSE\"> "
                                          "<CONTROL TYPE=\"EDIT\" WIDTH=\"60\" ID=\"b\" VALUE=\"y\">"));
    // Finds a point of the control, then reads the rectangle the renderer gave it from the hit at
    // that point.
    auto ControlRect = [&](const char* ID) {
        const QPoint P = F.FindControl(2, QString::fromLatin1(ID));
        return F.Grid->HitTestHTML(F.Grid->Cells(1, 2), 1, 2, P.x(), P.y()).CtrlRect;
    };
    const TRect A = ControlRect("a");
    const TRect B = ControlRect("b");
    ASSERT_GT(B.Left, A.Left);
    F.Grid->SetCol(1);
    F.Grid->SetRow(2);
    ShowWithFocus(F.Form.get(), F.Grid);
    // An empty ID opens the first editable control of the cell, here "a".
    F.Grid->EditHTMLControl(1, 2, String());
    QApplication::processEvents();
    TControlEdit* E = F.Grid->HTMLControlEdit();
    ASSERT_NE(E, nullptr);
    EXPECT_TRUE(E->Visible());
    EXPECT_EQ(E->Text(), QStringLiteral("x"));
    // The same 1-pixel and 8-pixel offsets from the control rectangle as in the edit-control test.
    EXPECT_EQ(TPoint(E->Left(), E->Top()), TPoint(A.Left + 1, A.Top + 8));

    // The next one after "a" skips the check box.
    E->SetText(QStringLiteral("x2"));
    F.Grid->EndHTMLControlEdit();
    // Passing "a" asks for the editable control after "a". The check box "c" is skipped, and the
    // same editor object opens on "b".
    F.Grid->EditHTMLControl(1, 2, QStringLiteral("a"));
    QApplication::processEvents();
    EXPECT_TRUE(E->Visible());
    EXPECT_EQ(E->Text(), QStringLiteral("y"));
    EXPECT_EQ(TPoint(E->Left(), E->Top()), TPoint(B.Left + 1, B.Top + 8));

    // After the last one the grid takes the focus, which ends the edit.
    F.Grid->EditHTMLControl(1, 2, QStringLiteral("b"));
    QApplication::processEvents();
    EXPECT_FALSE(E->Visible());
    EXPECT_TRUE(F.Grid->Focused());
    String V;
    ASSERT_TRUE(GetHTMLControlValue(F.Grid->Cells(1, 2), QStringLiteral("a"), V));
    // The "x2" set before EndHTMLControlEdit was written back to "a".
    EXPECT_EQ(V, QStringLiteral("x2"));
}

TEST(ExGridLinks, AControlTheRendererDoesNotLayOutOpensNoEditor)
{
    TLinkForm F;
    F.Grid->SetCells(1, 2, QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"x\">"));
    // The focus starts in another edit, so the grid taking the focus below is a visible effect of
    // the call.
    auto* Other = new TEdit(F.Form.get());
    Other->SetParent(F.Form.get());
    ShowWithFocus(F.Form.get(), Other);
    ASSERT_FALSE(F.Grid->Focused());
    // The test expects no editor for this control and the focus to move to the grid instead.
    F.Grid->EditHTMLControl(1, 2, String());
    EXPECT_EQ(F.Grid->HTMLControlEdit(), nullptr);
    EXPECT_TRUE(F.Grid->Focused());
}

TEST(ExGridLinks, TabWalksTheFormControlsOfACellAndEnterEndsTheEdit)
{
    TLinkForm F;
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    F.Grid->SetColWidths(1, 400);
    F.Grid->SetCells(1, 2, QStringLiteral("<CONTROL TYPE=\"EDIT\" WIDTH=\"60\" ID=\"a\" VALUE=\"x\"> "
                                          "<CONTROL TYPE=\"EDIT\" WIDTH=\"60\" ID=\"b\" VALUE=\"y\">"));
    // A control after the grid, where the platform's own Tab handling would
    // take the focus.
    auto* After = new TEdit(F.Form.get());
    After->SetParent(F.Form.get());
    // Placed just below the grid, so it comes next after the grid in the form.
    After->SetTop(F.Grid->Top() + F.Grid->Height() + 4);
    F.Grid->SetCol(1);
    F.Grid->SetRow(2);
    ShowWithFocus(F.Form.get(), F.Grid);
    auto Value = [&](const char* ID) {
        String V;
        EXPECT_TRUE(GetHTMLControlValue(F.Grid->Cells(1, 2), QString::fromLatin1(ID), V));
        return V;
    };
    auto Press = [&](QWidget* Target, Qt::Key Key) {
        QTest::keyClick(Target, Key);
        QApplication::processEvents();
    };
    // Typed at the end of the control's value.
    auto Type = [&](TControlEdit* Editor, const char* Text) {
        QTest::keyClick(Editor->Handle(), Qt::Key_End);
        QTest::keyClicks(Editor->Handle(), QString::fromLatin1(Text));
    };

    // Opens the first control "a", and the editor takes the focus.
    F.Grid->EditHTMLControl(1, 2, String());
    QApplication::processEvents();
    TControlEdit* E = F.Grid->HTMLControlEdit();
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(E->Focused());
    Type(E, "1");
    // Tab stores "x1" into "a" and reopens the same editor on "b", which keeps the focus instead
    // of passing it to After.
    Press(E->Handle(), Qt::Key_Tab);
    EXPECT_TRUE(E->Visible());
    EXPECT_TRUE(E->Focused());
    EXPECT_EQ(E->Text(), QStringLiteral("y"));
    EXPECT_EQ(Value("a"), QStringLiteral("x1"));

    Type(E, "2");
    // Tab on the last control stores "y2" and ends the edit, and the grid gets the focus.
    Press(E->Handle(), Qt::Key_Tab);
    EXPECT_FALSE(E->Visible());
    EXPECT_TRUE(F.Grid->Focused());
    EXPECT_EQ(Value("b"), QStringLiteral("y2"));

    F.Grid->EditHTMLControl(1, 2, String());
    QApplication::processEvents();
    ASSERT_TRUE(E->Focused());
    Type(E, "3");
    // Return ends the edit from the first control, storing "x13" in "a" and leaving "b" as it was.
    Press(E->Handle(), Qt::Key_Return);
    EXPECT_FALSE(E->Visible());
    EXPECT_TRUE(F.Grid->Focused());
    EXPECT_EQ(Value("a"), QStringLiteral("x13"));
    EXPECT_EQ(Value("b"), QStringLiteral("y2"));
}

} // namespace ex_grid_links_test
