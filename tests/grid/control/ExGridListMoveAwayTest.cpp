// A list's editor open on a cell, and the current cell moved away from it
// every way there is: the keys and the mouse on the shown window, and the
// calls a window makes from code (a "next field" button, a validation that
// jumps). Every way ends the edit alike: the cell holds what the list
// showed, never nothing, and no editor stays open on it.
// Suite: ExGridListMoveAway.
#include "ExGridEditTestSupport.h"

#include <functional>

namespace {

const QStringList Items = {"Auto", "Manual"};

// What a list shows as its editor opens over a cell's text, and so what
// closing it writes back: an editable combo shows the text itself; a list
// selects the item equal to the text, else item 0.
String ShownOverText(TEditorType Kind, const String& Text)
{
    if (Kind == edComboEdit || Items.contains(Text))
        return Text;
    return Items.first();
}

// The fixture's grid with goTabs, a list's kind in column 2 and one cell
// the window keeps from editing.
class ExGridListMoveAway : public ExGridEditTest {
public:
    ExGridListMoveAway()
    {
        Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
        Grid->OnGetEditorType = [this](TObject*, Integer ACol, Integer, TEditorType& AEditor) {
            if (ACol == 2)
                AEditor = Kind;
        };
        Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TEditLink*) {
            Grid->ClearComboString();
            for (const String& Item : Items)
                Grid->AddComboString(Item);
        };
        // Moving there closes the editor before the move is decided.
        Grid->OnCanEditCell = [](TObject*, Integer ARow, Integer ACol, bool& CanEdit) {
            if (ACol == 1 && ARow == 5)
                CanEdit = false;
        };
    }

    void Fill()
    {
        for (Integer R = 0; R < Grid->RowCount(); ++R)
            for (Integer C = 0; C < Grid->ColCount(); ++C)
                Grid->SetCells(C, R, QStringLiteral("%1%2").arg(C).arg(R));
    }
    // Keys as the window system gives them: to the window, which hands
    // them to the focused widget or the open pop-up.
    void Press(Qt::Key K)
    {
        QWindow* To = QGuiApplication::focusWindow();
        if (!To || !To->isVisible())
            To = Form->Handle()->windowHandle();
        QTest::keyClick(To, K);
        QApplication::processEvents();
    }
    void ClickCell(Integer ACol, Integer ARow)
    {
        const TRect R = Grid->CellRect(ACol, ARow);
        const QPoint At = Grid->ClientWidget()->mapToGlobal(QPoint(R.Left + 10, R.Top + 5));
        QTest::mouseClick(Form->Handle()->windowHandle(), Qt::LeftButton, {}, Form->Handle()->mapFromGlobal(At));
        QApplication::processEvents();
    }

    using ExGridEditTest::Grid;
    TEditorType Kind = edComboList;
};

struct TWayAway {
    const char* Name;
    // The way is one of leaving an open editor of this kind: Up and Down
    // step a list's item, Left and Right move an editable combo's caret,
    // and an open list's pop-up takes the arrows.
    std::function<bool(TEditorType, bool Dropped)> Leaves;
    std::function<void(ExGridListMoveAway&)> Move;
};

bool Always(TEditorType, bool)
{
    return true;
}

TEST_F(ExGridListMoveAway, EveryWayOfMovingAwayStoresWhatTheListShows)
{
    const TWayAway Ways[] = {
        {"Tab", Always, [](ExGridListMoveAway& T) { T.Press(Qt::Key_Tab); }},
        {"Down", [](TEditorType K, bool Dropped) { return K == edComboEdit && !Dropped; },
         [](ExGridListMoveAway& T) { T.Press(Qt::Key_Down); }},
        {"Right", [](TEditorType K, bool Dropped) { return K == edComboList && !Dropped; },
         [](ExGridListMoveAway& T) { T.Press(Qt::Key_Right); }},
        // With the list dropped a click elsewhere closes the list only.
        {"a click on another cell", [](TEditorType, bool Dropped) { return !Dropped; },
         [](ExGridListMoveAway& T) { T.ClickCell(4, 4); }},
        {"MoveToCell", Always, [](ExGridListMoveAway& T) { T.Grid->MoveToCell(4, 3); }},
        {"SetCol", Always, [](ExGridListMoveAway& T) { T.Grid->SetCol(4); }},
        {"SetRow", Always, [](ExGridListMoveAway& T) { T.Grid->SetRow(3); }},
        {"FocusCell", Always, [](ExGridListMoveAway& T) { T.Grid->FocusCell(3, 4, true); }},
        {"MoveToCell onto a cell kept from editing", Always, [](ExGridListMoveAway& T) { T.Grid->MoveToCell(1, 5); }},
    };
    const QStringList Texts = {"Manual", "zzz", ""};
    QStringList Failures;
    Integer Cases = 0;
    for (const TEditorType K : {edComboList, edComboEdit}) {
        for (const bool Dropped : {false, true}) {
            for (const String& Text : Texts) {
                for (const TWayAway& Way : Ways) {
                    if (!Way.Leaves(K, Dropped))
                        continue;
                    ++Cases;
                    Kind = K;
                    Grid->ControlLook()->SetDropDownAlwaysVisible(Dropped);
                    Fill();
                    Grid->SetCells(2, 2, Text);
                    Grid->MoveToCell(2, 2);
                    Grid->SetFocus();
                    QApplication::processEvents();
                    Grid->ShowInplaceEdit();
                    QApplication::processEvents();
                    const String Case = QStringLiteral("%1%2 over \"%3\", left by %4")
                                            .arg(GetEnumName(K), Dropped ? " (dropped)" : "", Text, Way.Name);
                    const String Shown = Grid->Combobox()->Text();
                    if (!Grid->FSpecialEditor || Shown != ShownOverText(K, Text)) {
                        Failures << Case + QStringLiteral(": the list opened showing \"%1\"").arg(Shown);
                        Grid->HideInplaceEdit();
                        continue;
                    }
                    QStringList Expected = CellTexts(Grid);
                    Expected[2 * Grid->ColCount() + 2] = Shown;
                    Way.Move(*this);
                    const QStringList After = CellTexts(Grid);
                    for (qsizetype I = 0; I < After.size(); ++I)
                        if (After[I] != Expected[I])
                            Failures << Case + QStringLiteral(": cell %1,%2 holds \"%3\", not \"%4\"")
                                                   .arg(I % Grid->ColCount())
                                                   .arg(I / Grid->ColCount())
                                                   .arg(After[I], Expected[I]);
                    if (Grid->Col() == 2 && Grid->Row() == 2)
                        Failures << Case + QStringLiteral(": the current cell stayed");
                    if (Grid->FSpecialEditor || Grid->Combobox()->Visible() || QApplication::activePopupWidget())
                        Failures << Case + QStringLiteral(": the list stayed open");
                    if (QApplication::activePopupWidget())
                        QApplication::activePopupWidget()->close();
                    Grid->HideInplaceEdit();
                }
            }
        }
    }
    EXPECT_GE(Cases, 60);
    EXPECT_TRUE(Failures.isEmpty()) << Failures.size() << " of " << Cases << " cases:\n"
                                    << Failures.join(u'\n').toStdString();
}

} // namespace
