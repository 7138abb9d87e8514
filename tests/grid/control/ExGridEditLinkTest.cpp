// The custom editor link on a line edit: in place and in the pop-up style.
#include "ExGridOnForm.h"

#include "grid/control/ExGrid_EditLink.h"
#include "grid/control/ExGrid_Editors.h"
#include "grid/control/ExGrid_Settings.h"
#include "rtl/StdCtrls.h"
#include "rtl/Windows.h"

#include <QtTest/QTest>

namespace {

// The link a program would write: a line edit as the editor.
class TLineEditLink : public TEditLink {
public:
    using TEditLink::TEditLink;

    // Returns null until CreateEditor first runs.
    TWinControl* GetEditControl() override { return Edit; }
    void CreateEditor(TWinControl* AParent) override
    {
        if (!Edit) {
            Edit = new TEdit(this);
            Edit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
            Edit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
        }
        Edit->SetParent(AParent);
    }
    // Only hides the edit, so the same edit is reused. A hidden edit is how the tests tell that an
    // edit ended.
    void DestroyEditor() override { Edit->SetVisible(false); }
    String GetEditorValue() override { return Edit->Text(); }
    void SetEditorValue(const String& S) override { Edit->SetText(S); }

    // Owned by the link, since it is created with the link as its owner.
    TEdit* Edit = nullptr;
};

class TLinkGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
};

// Each cell holds its column and row as text, so (1, 2) holds "12". The link's pop-up is 120 by
// 24. Every column from 1 on uses the custom editor, and the grid starts focused on (1, 2).
struct TLinkForm : TGridOnForm<TLinkGrid> {
    explicit TLinkForm(TEditStyle Style = esInplace)
    {
        Grid->SetColCount(4);
        Grid->SetRowCount(6);
        Grid->SetOptions(Grid->Options() + goEditing);
        for (Integer R = 1; R < 6; ++R)
            for (Integer C = 1; C < 4; ++C)
                Grid->SetCells(C, R, QStringLiteral("%1%2").arg(C).arg(R));
        Link = new TLineEditLink(Form.get());
        Link->SetEditStyle(Style);
        Link->SetPopupWidth(120);
        Link->SetPopupHeight(24);
        Grid->SetEditLink(Link);
        Grid->OnGetEditorType = [](TObject*, Integer ACol, Integer, TEditorType& E) {
            if (ACol >= 1)
                E = edCustom;
        };
        ShowWithFocus(Form.get(), Grid);
        Grid->SetCol(1);
        Grid->SetRow(2);
    }
    void Open()
    {
        Grid->ShowInplaceEdit();
        QApplication::processEvents();
        // Fails and returns from Open only; the calling test goes on.
        ASSERT_NE(Link->Edit, nullptr);
    }
    void Key(int K, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        // Keys go to the edit's own widget, not to the grid.
        QTest::keyClick(Link->Edit->Handle(), Qt::Key(K), Mods);
        QApplication::processEvents();
    }
    TLineEditLink* Link = nullptr;
};

} // namespace

TEST(ExGridEditLink, EditsInPlaceAndEscapeRestoresTheCellText)
{
    // Both styles must behave alike. Escape throws the typed text away, and Down stores it and
    // moves from row 2 to row 3. The second Open reuses the same edit.
    for (const TEditStyle Style : {esInplace, esPopup}) {
        TLinkForm F(Style);
        F.Open();
        EXPECT_TRUE(F.Link->Edit->Visible());
        EXPECT_EQ(F.Link->Edit->Text(), QStringLiteral("12"));
        EXPECT_EQ(F.Link->EditCell(), TPoint(1, 2));
        EXPECT_EQ(F.Link->GetParent(), Style == esPopup ? static_cast<TWinControl*>(F.Link->PopupForm()) : F.Grid);
        F.Link->Edit->SetText(QStringLiteral("changed"));
        F.Key(Qt::Key_Escape);
        EXPECT_EQ(F.Grid->Cells(1, 2), QStringLiteral("12")) << GetEnumName(Style).toStdString();

        F.Open();
        F.Link->Edit->SetText(QStringLiteral("kept"));
        F.Key(Qt::Key_Down);
        EXPECT_EQ(F.Grid->Cells(1, 2), QStringLiteral("kept")) << GetEnumName(Style).toStdString();
        EXPECT_EQ(F.Grid->Row(), 3);
    }
}

TEST(ExGridEditLink, HomeEndAndPageKeysEndTheEditUnlessWanted)
{
    struct TCase {
        int Key;
        bool WantHomeEnd;
        bool Ends;
    };
    // Home, End, PageUp and PageDown end the edit unless Home and End are wanted. A letter never
    // ends it. No case wants the page keys.
    const TCase Cases[] = {{Qt::Key_Home, false, true}, {Qt::Key_End, false, true},
                           {Qt::Key_PageUp, false, true}, {Qt::Key_PageDown, false, true},
                           {Qt::Key_Home, true, false}, {Qt::Key_End, true, false},
                           {Qt::Key_A, false, false}};
    for (const TCase& C : Cases) {
        TLinkForm F;
        F.Link->SetWantKeyHomeEnd(C.WantHomeEnd);
        F.Open();
        F.Key(C.Key);
        EXPECT_EQ(!F.Link->Edit->Visible(), C.Ends) << C.Key << " " << C.WantHomeEnd;
    }
}

TEST(ExGridEditLink, PopupLeftMinusOneWithATopPlacesTheFormAtTheCell)
{
    TLinkForm F(esPopup);
    // Only PopupTop is set, to 100. The form still lands on the cell's top-left corner in screen
    // coordinates, with the link's 120 by 24 size.
    F.Link->SetPopupTop(100);
    F.Open();
    TCustomForm* P = F.Link->PopupForm();
    ASSERT_NE(P, nullptr);
    const TRect R = F.Grid->CellRect(1, 2);
    const TPoint At = F.Grid->ClientToScreen(TPoint(R.Left, R.Top));
    EXPECT_EQ(TPoint(P->Left(), P->Top()), At);
    EXPECT_EQ(P->Width(), 120);
    EXPECT_EQ(P->Height(), 24);
    // Closes the pop-up before the form is destroyed.
    F.Key(Qt::Key_Escape);
}

TEST(ExGridEditLink, TabToNextAtEndMovesOnAndReopensTheEditor)
{
    TLinkForm F;
    F.Grid->SetOptions(F.Grid->Options() + goTabs);
    F.Grid->Navigation()->SetTabToNextAtEnd(true);
    F.Open();
    F.Link->Edit->SetText(QStringLiteral("t"));
    // Tab stores "t", moves to column 2 on the same row, and opens the editor again on the text
    // "22".
    F.Key(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(F.Grid->Cells(1, 2), QStringLiteral("t"));
    EXPECT_EQ(F.Grid->Col(), 2);
    EXPECT_EQ(F.Grid->Row(), 2);
    EXPECT_TRUE(F.Link->Edit->Visible());
    EXPECT_EQ(F.Link->Edit->Text(), QStringLiteral("22"));
}

TEST(ExGridEditLink, TwoLinksKeepTheirOwnPopupFormsAndOutliveEachOther)
{
    TLinkForm F(esPopup);
    // A second link with its own pop-up size on the same form. Each link must keep its own pop-up
    // form.
    auto* Second = new TLineEditLink(F.Form.get());
    Second->SetEditStyle(esPopup);
    Second->SetPopupWidth(80);
    Second->SetPopupHeight(20);
    F.Open();
    TCustomForm* First = F.Link->PopupForm();
    F.Key(Qt::Key_Escape);

    F.Grid->SetEditLink(Second);
    F.Grid->SetCol(2);
    F.Grid->ShowInplaceEdit();
    QApplication::processEvents();
    ASSERT_NE(Second->PopupForm(), nullptr);
    EXPECT_NE(Second->PopupForm(), First);
    EXPECT_EQ(F.Link->PopupForm(), First);
    // Closes the second link's editor before the grid goes back to the first link.
    QTest::keyClick(Second->Edit->Handle(), Qt::Key_Escape);

    F.Grid->SetEditLink(F.Link);
    // Deleted only after the grid no longer uses it. The first link's pop-up and editing must
    // still work afterwards.
    delete Second;
    F.Grid->SetCol(1);
    F.Open();
    EXPECT_EQ(F.Link->PopupForm(), First);
    F.Link->Edit->SetText(QStringLiteral("still"));
    F.Key(Qt::Key_Down);
    EXPECT_EQ(F.Grid->Cells(1, 2), QStringLiteral("still"));
}

TEST(ExGridEditLink, AFailingValidationKeepsEnterInTheEditor)
{
    TLinkForm F;
    F.Grid->OnCellValidate = [](TObject*, Integer, Integer, String& Value, bool& Valid) {
        // Refuses only the exact text "bad".
        Valid = Value != QStringLiteral("bad");
    };
    F.Open();
    F.Link->Edit->SetText(QStringLiteral("bad"));
    F.Key(Qt::Key_Return);
    // A refused value keeps the editor open on row 2.
    EXPECT_TRUE(F.Link->Edit->Visible());
    EXPECT_EQ(F.Grid->Row(), 2);

    // Tab does not move on from a refused value either.
    F.Grid->SetOptions(F.Grid->Options() + goTabs);
    F.Grid->Navigation()->SetTabToNextAtEnd(true);
    F.Link->Edit->SetText(QStringLiteral("bad"));
    F.Key(Qt::Key_Tab);
    EXPECT_TRUE(F.Link->Edit->Visible());
    EXPECT_EQ(TPoint(F.Grid->Col(), F.Grid->Row()), TPoint(1, 2));

    // Enter advances as it does in the grid.
    F.Grid->Navigation()->SetAdvanceOnEnter(true);
    F.Link->Edit->SetText(QStringLiteral("good"));
    F.Key(Qt::Key_Return);
    EXPECT_EQ(F.Grid->Cells(1, 2), QStringLiteral("good"));
    // Only checks that the cell changed; the direction of the advance is not checked.
    EXPECT_NE(TPoint(F.Grid->Col(), F.Grid->Row()), TPoint(1, 2));
}
