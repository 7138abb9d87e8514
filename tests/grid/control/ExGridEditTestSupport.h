#pragma once
// A shown string grid with focus for the editing tests: 5 columns and 6
// rows (one fixed of each), editing on, driven with keys sent to the
// widget that has the focus.
#include "ExGridTestForm.h"

#include "grid/control/ExGrid_Editors.h"
#include "rtl/DialogsTestService.h"

#include <QtTest/QTest>

class TEditTestGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    using TExStringGrid::CanEditShow;
    using TExStringGrid::FCellCache;
    using TExStringGrid::FEditDisable;
    using TExStringGrid::EditCheck;
    using TExStringGrid::EditCtrl;
    using TExStringGrid::FSpecialEditor;
    using TExStringGrid::LButFlg;
    using TExStringGrid::SelectCell;
    using TCustomGrid::FocusCell;
};

// Every kind whose editor the grid offers, to the enumeration's end: the
// text editor's kinds, the shared controls, the drop-downs; edNone and
// edDataCheckBox open none, edCustom's editor is the program's own link.
inline std::vector<TEditorType> GridEditorKinds()
{
    std::vector<TEditorType> Kinds;
    for (Integer K = 0; K < EnumTypeInfo(edNormal).Count(); ++K)
        if (K != edNone && K != edDataCheckBox && K != edCustom)
            Kinds.push_back(TEditorType(K));
    return Kinds;
}

// Every cell's text, row by row.
inline QStringList CellTexts(TExStringGrid* Grid)
{
    QStringList Texts;
    for (Integer R = 0; R < Grid->RowCount(); ++R)
        for (Integer C = 0; C < Grid->ColCount(); ++C)
            Texts << Grid->Cells(C, R);
    return Texts;
}

// K sent to the widget that has the focus, and its events run.
inline void KeyToFocus(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), K, M);
    QApplication::processEvents();
}

// The cell's editor opened with F2, the grid focused on the cell.
inline void OpenCellEditor(TExStringGrid* Grid, Integer ACol, Integer ARow)
{
    Grid->MoveToCell(ACol, ARow);
    Grid->SetFocus();
    QApplication::processEvents();
    KeyToFocus(Qt::Key_F2);
}

class ExGridEditTest : public ::testing::Test {
protected:
    ExGridEditTest()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(600);
        Form->SetClientHeight(400);
        Grid = new TEditTestGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 560, 380);
        Grid->SetColCount(5);
        Grid->SetRowCount(6);
        Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
        for (Integer R = 1; R < 6; ++R)
            for (Integer C = 1; C < 5; ++C)
                Grid->SetCells(C, R, QStringLiteral("%1%2").arg(C).arg(R));
        ShowWithFocus(Form.get(), Grid);
        Grid->MoveToCell(1, 1);
    }

    // Editors by cell: column -> kind.
    void EditorsByColumn(std::map<Integer, TEditorType> Kinds)
    {
        Grid->OnGetEditorType = [Kinds](TObject*, Integer ACol, Integer, TEditorType& AEditor) {
            if (const auto It = Kinds.find(ACol); It != Kinds.end())
                AEditor = It->second;
        };
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    static void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { KeyToFocus(K, M); }
    static void Type(const QString& Text)
    {
        QTest::keyClicks(Focus(), Text);
        QApplication::processEvents();
    }
    void Open(Integer ACol, Integer ARow) { OpenCellEditor(Grid, ACol, ARow); }
    TExInplaceEdit* TextEditor() const { return dynamic_cast<TExInplaceEdit*>(Grid->InplaceEditor()); }

    // A message box an editor shows is answered and kept, not shown
    // modally (the tests count them).
    TScriptedDialogs Dialogs;
    std::unique_ptr<TForm> Form;
    TEditTestGrid* Grid = nullptr;
};
