#pragma once
// A choice in a list cell editor as the user makes it on a shown grid: F2
// opens the editor, Alt+Down its list, the arrow keys reach the item and
// Enter takes it there; the list closes and the editor stays open.
#include "grid/control/ExGrid.h"
#include "grid/control/ExGrid_Editors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QtTest/QTest>
#include <gtest/gtest.h>

// Item picked in the list of the grid's open list editor: Alt+Down drops
// the list, the arrow keys reach the item, Enter takes it.
inline void PickInOpenList(TExStringGrid* Grid, const String& Item)
{
    TGridCombo* Combo = Grid->Combobox();
    ASSERT_TRUE(Combo->Visible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    QAbstractItemView* View = Combo->ComboBox()->view();
    ASSERT_TRUE(View->isVisible());
    const int Target = Combo->ComboBox()->findText(Item);
    ASSERT_GE(Target, 0) << Item.toStdString();
    View->setFocus();
    while (View->currentIndex().row() < Target)
        QTest::keyClick(View, Qt::Key_Down);
    while (View->currentIndex().row() > Target)
        QTest::keyClick(View, Qt::Key_Up);
    QTest::keyClick(View, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(View->isVisible());
    ASSERT_EQ(Combo->Text(), Item);
}

// ACol is the real column.
inline void PickInList(TExStringGrid* Grid, Integer ACol, Integer ARow, const String& Item)
{
    QApplication::setActiveWindow(Grid->Handle()->window());
    Grid->SetFocus();
    Grid->FocusCell(Grid->DisplColIndex(ACol), ARow);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    PickInOpenList(Grid, Item);
    // The closed list leaves no window active on the offscreen platform.
    QApplication::setActiveWindow(Grid->Handle()->window());
    QApplication::processEvents();
}
