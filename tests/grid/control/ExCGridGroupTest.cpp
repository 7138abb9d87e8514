// The column grid around grouping: the grouped column's item leaves with
// its column and comes back as the same object with every setting, the
// other items stay the same objects, and calls that group nothing leave
// the items alone.
// Suites: ExCGridGroupTest; ExCGridGroupLifetimeTest (a grid freed while
// grouped).
#include "ExGridOnForm.h"

#include "grid/control/ExCGrid.h"

#include <array>

namespace {

// Five columns (column 0 fixed), a header row and four data rows; column 2
// holds A, A, B, B and an item with settings of every kind, the three
// that a plain Assign leaves out included.
class ExCGridGroupTest : public ::testing::Test {
protected:
    ExCGridGroupTest()
    {
        G.SetColCount(5);
        G.SetRowCount(5);
        for (Integer C = 0; C < 5; ++C) {
            G.SetCells(C, 0, QStringLiteral("H%1").arg(C));
            for (Integer R = 1; R < 5; ++R)
                G.SetCells(C, R, QStringLiteral("%1.%2").arg(C).arg(R));
        }
        for (Integer R = 1; R < 5; ++R)
            G.SetCells(2, R, R < 3 ? "A" : "B");
        TGridColumnItem& Item = *G.Columns()->Items(2);
        Item.SetEditor(edComboList);
        Item.ComboItems()->Add("A");
        Item.ComboItems()->Add("B");
        Item.SetReadOnly(true);
        Item.SetAlignment(taRightJustify);
        Item.SetColor(RGB(10, 20, 30));
        Item.Font()->SetStyle(TFontStyles{fsBold});
        Item.SetName("Kind");
        Item.SetTag(7);
        Item.SetWidth(77);
        Item.SetColumnPopupType(cpAllCellsLClick);
        Item.SetPrintFontCustom(false);
        Item.SetPrintBorderCustom(true);
        for (int I = 0; I < 5; ++I)
            Items[I] = G.Columns()->Items(I);
    }

    // Every item at its place, column 2's with its settings and width.
    void ExpectItemsAsBefore()
    {
        ASSERT_EQ(G.Columns()->Count(), 5);
        for (int I = 0; I < 5; ++I)
            EXPECT_EQ(G.Columns()->Items(I), Items[I]) << "item " << I;
        const TGridColumnItem& Item = *G.Columns()->Items(2);
        EXPECT_EQ(Item.Editor(), edComboList);
        EXPECT_EQ(Item.ComboItems()->Count(), 2);
        EXPECT_TRUE(Item.ReadOnly());
        EXPECT_EQ(Item.Alignment(), taRightJustify);
        EXPECT_EQ(Item.Color(), RGB(10, 20, 30));
        EXPECT_TRUE(Item.Font()->Style().Contains(fsBold));
        EXPECT_EQ(Item.Name(), "Kind");
        EXPECT_EQ(Item.Tag(), 7);
        EXPECT_EQ(Item.ColumnPopupType(), cpAllCellsLClick);
        EXPECT_FALSE(Item.PrintFontCustom());
        EXPECT_TRUE(Item.PrintBorderCustom());
        EXPECT_EQ(G.ColWidths(2), 77);
        EXPECT_EQ(Item.Width(), 77);
        EXPECT_EQ(G.Cells(2, 0), "H2");
        EXPECT_EQ(G.Cells(2, 1), "A");
        EXPECT_EQ(G.Cells(2, 4), "B");
        EXPECT_EQ(G.Cells(3, 1), "3.1");
    }

    TGridOnForm<TExColumnGrid> F;
    TExColumnGrid& G = *F.Grid;
    std::array<TGridColumnItem*, 5> Items{};
};

} // namespace

TEST_F(ExCGridGroupTest, TheGroupedItemLeavesWithItsColumnAndComesBackTheSame)
{
    G.Group(2);
    ASSERT_EQ(G.ColCount(), 4);
    ASSERT_EQ(G.Columns()->Count(), 4);
    EXPECT_EQ(G.Columns()->Items(2), Items[3]) << "the next column's item moves up with it";
    EXPECT_EQ(G.Columns()->Items(1), Items[1]);
    G.UnGroup();
    ExpectItemsAsBefore();
}

TEST_F(ExCGridGroupTest, TheGroupColumnPropertyUngroupsThroughTheColumnGrid)
{
    G.SetGroupColumn(2);
    EXPECT_EQ(G.Columns()->Count(), 4);
    G.SetGroupColumn(-1);
    ExpectItemsAsBefore();
}

// Grouping another column while grouped first gives the kept item back.
TEST_F(ExCGridGroupTest, RegroupingGivesTheFirstItemBackFirst)
{
    G.Group(2);
    G.Group(3);
    EXPECT_EQ(G.Columns()->Count(), 4);
    EXPECT_EQ(G.Columns()->Items(2), Items[2]);
    G.UnGroup();
    ExpectItemsAsBefore();
}

// Calls that group nothing or ungroup nothing change no item.
TEST_F(ExCGridGroupTest, CallsThatGroupNothingLeaveTheItems)
{
    G.Group(99);
    G.Group(-3);
    G.Group(0);
    ExpectItemsAsBefore();
    G.UnGroup();
    ExpectItemsAsBefore();
    // A sub-grouping outside a grouping sets GroupColumn, but UnGroup has
    // no column to give back.
    G.SubGroup(2);
    G.SubUnGroup(2);
    G.UnGroup();
    ExpectItemsAsBefore();
}

// A grid freed while grouped frees the kept item (the leak check sees it).
TEST(ExCGridGroupLifetimeTest, AGridFreedWhileGroupedFreesTheKeptItem)
{
    TGridOnForm<TExColumnGrid> F;
    F.Grid->SetColCount(3);
    F.Grid->SetRowCount(3);
    F.Grid->Group(1);
    EXPECT_EQ(F.Grid->Columns()->Count(), 2);
}
