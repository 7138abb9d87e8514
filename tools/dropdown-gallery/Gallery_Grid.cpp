// The grid drop-downs of the gallery: one from items, sorted on a header
// click and looked up while typing; one whose owner fills its grid, narrowed
// while typing.
#include "Gallery.h"
#include "grid/control/ExCustomGridDropDown.h"
#include "grid/control/ExGrid_DropDownEditors.h"
#include "grid/control/ExGrid_Graphic.h"
#include "rtl/ImgList.h"

#include <array>

using namespace exgriddropdown;

namespace {

// Six device kinds; the lists below name each device as Kinds[I % 6] followed by I / 6 + 1, so the
// kinds repeat in turn and each repeat raises the number, e.g. I = 7 gives "Temperature probe 2".
constexpr std::array<const char*, 6> Kinds = {"Pressure sensor", "Temperature probe", "Valve island",
                                              "Proximity switch", "Flow meter", "Signal lamp"};

// This file's own helper: it appends one column to a grid drop-down and sets the column's Latin-1
// header and its width in pixels.
void AddColumn(TCustomExGridDropDown* D, const char* Header, Integer Width)
{
    TDropDownColumn* C = D->Columns()->Add();
    C->SetHeader(QString::fromLatin1(Header));
    C->SetWidth(Width);
}

} // namespace

void AddGridExamples(TGallery& G)
{
    auto* D = G.Add<TCustomExGridDropDown>(QStringLiteral("grid"), QStringLiteral("Grid from items"));
    AddColumn(D, "Device", 140);
    AddColumn(D, "Port", 50);
    AddColumn(D, "Address", 80);
    // Column 1 is "Port", the second column added above.
    D->Columns()->Items(1)->SetAlignment(taCenter);
    // Thirty items, each holding three texts in column order: a device name, a port from 1 to 8 (I
    // % 8 + 1) and an address in hex, e.g. I = 29 gives 0x40 + 87 = 151, written "0x97".
    for (Integer I = 0; I < 30; ++I) {
        TStringList* Text = D->Items()->Add()->Text();
        Text->Add(QStringLiteral("%1 %2").arg(QString::fromLatin1(Kinds[std::size_t(I % 6)])).arg(I / 6 + 1));
        Text->Add(QString::number(I % 8 + 1));
        Text->Add(QStringLiteral("0x%1").arg(0x40 + I * 3, 2, 16, QLatin1Char('0')));
    }
    D->EndUpdate();
    D->SetSorting(gsSingleColumn);
    D->SetLookupMethod(lmLookup);
    D->SetDropDownHeight(260);
    // Selects the fourth item added, "Proximity switch 1" (3 % 6 = 3, 3 / 6 + 1 = 1).
    D->SetItemIndex(3);

    auto* N = G.Add<TCustomExGridDropDown>(QStringLiteral("grid-narrow"), QStringLiteral("Grid, narrowing"));
    // With items off, this example's rows come from the cells written into its grid below.
    N->SetUseItems(false);
    N->SetLookupMethod(lmNarrowDown);
    N->SetDropDownHeight(260);
    TExColGrid* Grid = N->GetGrid();
    // Row 0 holds the headers and rows 1 to 24 the data, so the loop's bound must follow the row
    // count.
    Grid->SetColCount(2);
    Grid->SetRowCount(25);
    Grid->SetCells(0, 0, QStringLiteral("Parameter"));
    Grid->SetCells(1, 0, QStringLiteral("Value"));
    for (Integer R = 1; R < 25; ++R) {
        // For example, R = 24 gives "Pressure sensor limit 24" with the value 600.
        Grid->SetCells(0, R, QStringLiteral("%1 limit %2").arg(QString::fromLatin1(Kinds[std::size_t(R % 6)])).arg(R));
        Grid->SetCells(1, R, QString::number(R * 25));
    }
}

// ---------------------------------------------------------------- the cell editors

namespace {

// Column by column: the editor kind, the header and the first row's value.
struct TEditorColumn {
    // The editor that OnGetEditorType hands out for grid column (position + 1).
    TEditorType Kind;
    const char* Header;
};

// The grid's columns 1 to 9 follow this order, with column 0 kept for row numbers; FillEditorCells
// writes each column by its fixed index, and CalculatorColumn points into this order, so a
// reordering must change both.
constexpr std::array<TEditorColumn, 9> EditorColumns = {{
    {edTrackbarDropDown, "Track bar"},
    {edMemoDropDown, "Memo"},
    {edCalculatorDropDown, "Calculator"},
    {edTimePickerDropDown, "Time"},
    {edDetailDropDown, "Detail"},
    {edGridDropDown, "Multi-column"},
    {edColorPickerDropDown, "Colour"},
    {edImagePickerDropDown, "Image"},
    {edExGridDropDown, "Grid"},
}};

// One header row and five data rows.
constexpr Integer EditorRows = 6;
// Grid column 3 is the third entry, the calculator, because column 0 comes first.
constexpr Integer CalculatorColumn = 3;
constexpr double CalculatorLimit = 1000;

// Four 14 by 14 lamps, each a filled circle on white, added in order as image indices 0 to 3;
// column 8 refers to them by R % 4.
TImageList* MakeLamps(TComponent* Owner)
{
    auto* Images = new TImageList(Owner, 14, 14);
    for (const TColor Lamp : {TColor(0x30A030), TColor(0x10A0F0), TColor(0x2020D0), TColor(0x909090)}) {
        TBitmap Picture(14, 14);
        TCanvas* C = Picture.Canvas();
        C->Brush()->SetColor(clWhite);
        C->FillRect(TRect(0, 0, 14, 14));
        C->Brush()->SetColor(Lamp);
        C->Ellipse(1, 1, 13, 13);
        Images->Add(&Picture, nullptr);
    }
    return Images;
}

// The lists the detail, multi-column and grid editors offer.
void FillEditorLists(TExStringGrid* Grid)
{
    // These captions are the same four words that column 5's cells cycle through.
    for (const char* Caption : {"Ready", "Warning", "Fault", "Off"})
        Grid->GetDetailPickerDropDown()->Items()->Add()->SetCaption(QString::fromLatin1(Caption));
    auto* Multi = Grid->GetGridDropDown();
    Multi->Columns()->Add()->SetHeader(QStringLiteral("Device"));
    Multi->Columns()->Add()->SetHeader(QStringLiteral("Port"));
    auto* Lookup = Grid->GetExGridDropDown();
    AddColumn(Lookup, "Device", 140);
    AddColumn(Lookup, "Port", 50);
    // Each of the twelve devices goes into both lists with the same name and port, so the
    // multi-column and grid editors offer the same rows; I = 11 gives "Signal lamp 2" on port 4.
    for (Integer I = 0; I < 12; ++I) {
        const String Name = QStringLiteral("%1 %2").arg(QString::fromLatin1(Kinds[std::size_t(I % 6)])).arg(I / 6 + 1);
        for (TStringList* Text : {Multi->Items()->Add()->Text(), Lookup->Items()->Add()->Text()}) {
            Text->Add(Name);
            Text->Add(QString::number(I % 8 + 1));
        }
    }
    Multi->EndUpdate();
    Lookup->EndUpdate();
    // Only the grid editor's list is given single-column sorting.
    Lookup->SetSorting(gsSingleColumn);
}

void FillEditorCells(TExStringGrid* Grid)
{
    for (Integer C = 0; C < Integer(EditorColumns.size()); ++C)
        Grid->SetCells(C + 1, 0, QString::fromLatin1(EditorColumns[std::size_t(C)].Header));
    for (Integer R = 1; R < EditorRows; ++R) {
        Grid->SetCells(0, R, QString::number(R));
        Grid->SetCells(1, R, QString::number(R * 2));
        Grid->SetCells(2, R, QStringLiteral("Line one of %1\nLine two").arg(R));
        // The calculator column starts at R * 12.5 with two decimals, e.g. R = 3 gives "37.50";
        // the largest value, 62.50, is below CalculatorLimit.
        Grid->SetCells(3, R, QString::number(R * 12.5, 'f', 2));
        // Hour 8 + R and minute R * 7 % 60, both two digits, e.g. R = 5 gives "13:35:00".
        Grid->SetCells(4, R, QStringLiteral("%1:%2:00").arg(8 + R, 2, 10, QLatin1Char('0')).arg(R * 7 % 60, 2, 10,
                                                                                               QLatin1Char('0')));
        Grid->SetCells(5, R, QString::fromLatin1(std::array{"Ready", "Warning", "Fault", "Off"}[std::size_t(R % 4)]));
        Grid->SetCells(6, R, QStringLiteral("%1 1").arg(QString::fromLatin1(Kinds[std::size_t(R % 6)])));
        Grid->SetColors(7, R, std::array{TColor(0x3030D0), TColor(0x30A030), TColor(0xD07030)}[std::size_t(R % 3)]);
        // The image and the cell text carry the same index, 0 to 3, into the lamps of MakeLamps.
        Grid->AddDataImage(8, R, R % 4, haCenter, vaCenter);
        Grid->SetCells(8, R, QString::number(R % 4));
        Grid->SetCells(9, R, QStringLiteral("%1 2").arg(QString::fromLatin1(Kinds[std::size_t(R % 6)])));
    }
}

} // namespace

TExStringGrid* AddGridEditorsExample(TGallery& G)
{
    auto* Grid = new TExStringGrid(G.Form);
    Grid->SetParent(G.Form);
    const Integer Left = G.Width() + 12;
    Grid->SetColCount(Integer(EditorColumns.size()) + 1);
    Grid->SetRowCount(EditorRows);
    Grid->SetDefaultColWidth(96);
    Grid->SetColWidths(0, 30);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goTabs});
    Grid->SetGridImages(MakeLamps(G.Form));
    // Width 30 + 96 × 9 + 4 = 898 and height 24 × 6 + 8 = 152.
    Grid->SetBounds(Left, 12, 30 + 96 * Integer(EditorColumns.size()) + 4, 24 * EditorRows + 8);
    Grid->OnGetEditorType = [](TObject*, Integer ACol, Integer, TEditorType& AEditor) {
        // Columns 0 and above 9 leave AEditor as it came.
        if (ACol >= 1 && ACol <= Integer(EditorColumns.size()))
            AEditor = EditorColumns[std::size_t(ACol - 1)].Kind;
    };
    // The calculator's column refuses values above the limit: the editor
    // stays open with the value, the cell keeps its own.
    Grid->OnCellValidate = [](TObject*, Integer ACol, Integer, String& Value, bool& Valid) {
        bool Number = false;
        if (ACol == CalculatorColumn && Value.toDouble(&Number) > CalculatorLimit && Number)
            Valid = false;
    };
    FillEditorLists(Grid);
    FillEditorCells(Grid);
    G.ExtraWidth += Grid->Width() + 24;
    // With Top at 12 this yields 12 + 152 + 12 = 176 when that is more than what is already there.
    G.ExtraHeight = std::max(G.ExtraHeight, Grid->Top() + Grid->Height() + 12);
    // "grid-editors" is not in Examples, so the program finds it among the Openers. The opener
    // puts the editor on column 3, row 2 (value "25.00"), and returns the calculator drop-down so
    // that its pop-up can be shown.
    G.Openers[QStringLiteral("grid-editors")] = [Grid] {
        Grid->SetFocus();
        Grid->MoveToCell(CalculatorColumn, 2);
        Grid->ShowInplaceEdit();
        return static_cast<TExCustomDropDown*>(Grid->GetCalculatorDropDown());
    };
    return Grid;
}
