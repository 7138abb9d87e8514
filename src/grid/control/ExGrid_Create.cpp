// The string grid: construction, window creation, loading from a form,
// assignment, sizing and destruction.
#include "grid/control/ExGrid.h"
#include "grid/control/ExGrid_Editors.h"
#include "grid/control/ExGrid_FilterLists.h"

#include "rtl/Forms.h"
#include "rtl/Themes.h"

// Shared by every grid in the process: it starts as the default cursor and each constructed grid
// sets it to the hand cursor.
TCursor ExGridLinkCursor = crDefault;

namespace {

// Timer identifier and period that CreateWnd passes to SetTimer each time the window is created.
constexpr UINT_PTR GridTimerID = 111;
constexpr UINT GridTimerPeriod = 500;
// Height of the search panel while the search footer is visible; when the footer is hidden,
// CreateWnd gives the panel a height of 0.
constexpr Integer SearchPanelHeight = 32;

} // namespace

// ---------------------------------------------------------------- construction

TExStringGrid::TExStringGrid(TComponent* AOwner) : TBaseGrid(AOwner)
{
    // Both start as null, so FreeScrollControls can delete them even when
    // InstallThinScrollControls never ran.
    vscrlctrl = nullptr;
    hscrlctrl = nullptr;
    // The grid parents child controls to itself: the drop lists below, the footer panel and the
    // search panel in CreateWnd.
    SetControlStyle(ControlStyle() + csAcceptsControls);
    // CreateSubObjects runs before SetDefaults and before the row height is set to 22 below. The
    // floating footer therefore receives the base grid's default row height, not 22.
    CreateSubObjects();
    SetDefaults();
    FBalloonSettings = std::make_unique<TBalloonSettings>();
    FBalloonSettings->OnEnableChange = [this](TObject*) {
        // Changes made while streaming are ignored here; Loaded calls BalloonInit itself once
        // loading ends and Enable is set.
        if (ComponentState().Contains(csLoading))
            return;
        if (FBalloonSettings->Enable())
            BalloonInit();
        else
            BalloonDone();
    };
    FShowModified = std::make_unique<TShowModified>();
    // Modified rows are marked in column 0.
    FShowModified->OnChange = [this](TObject*) { RepaintCol(0); };
    // Paired with GiveBackFormResize in the destructor, which runs only outside design time.
    TakeOverFormResize();

    // Every entry of FVisibleCol starts as visible.
    FVisibleCol.fill(true);
    FFloatFormat = QStringLiteral("%.2f");
    FPasswordChar = u'*';
    FCheckTrue = QStringLiteral("Y");
    FCheckFalse = QStringLiteral("N");
    SetDefaultRowHeight(22);
    FFixedRowHeight = 22;
    FLook = glXP;
    FQVXGradientFrom = clWhite;
    // The mask keeps the low three bytes of the button face colour, so the top byte is always
    // zero.
    FQVXGradientTo = ColorToRGB(clBtnFace) & 0x00FFFFFF;

    // This system answers as a Windows 7 class system with common controls 6.
    FIsWinXP = true;
    // These flags are set unconditionally. CreateWnd then reduces FIsWinXP to false when no theme
    // is active.
    FIsWin7 = true;
    FIsComCtl6 = true;
    FIsWinVista = true;
    // Takes FIsWinXP before CreateWnd narrows it, so the editors keep the value the grid had at
    // construction.
    FEditorsWinXP = FIsWinXP;
    // FIsWinXP was just set to true, so the first branch is taken here.
    FBorderColor = FIsWinXP ? TColor(0x00B99D7F) : clGray;
    FScrollType = ssNormal;
    FScrollColor = clNone;
    // The scroll width starts at the system's vertical scroll bar width.
    FScrollWidth = GetSystemMetrics(SM_CXVSCROLL);

    FNotifierList = std::make_unique<TList>();
    // An empty FColumnOrder means no custom order: ColumnStatesToString writes 0..N-1 when its
    // count is 0.
    FColumnOrder = std::make_unique<TIntList>(0, 0);
    FCellGraphic = std::make_unique<TCellGraphic>();
    FIgnoreColumns = std::make_unique<TIntList>(0, 0);
    FFilterDropDown = std::make_unique<TFilterDropDown>(this);
    FFilterDropDown->OnChange = [this](TObject* Sender) { SettingsChanged(Sender); };
    // Both drop lists are created with plain new and parented to the grid; their selections go to
    // the filter handlers.
    FDropList = new TDropList(this);
    FDropList->OnSelect = [this](TObject* Sender, Integer ItemIndex) { FilterDropListSelect(Sender, ItemIndex); };
    FDropCheckList = new TDropCheckList(this);
    FDropCheckList->OnSelect = [this](TObject* Sender, Integer ItemIndex) { FilterCheckListDone(Sender, ItemIndex); };
    // Each list is parented to the grid, given zero bounds and hidden until a filter drop-down
    // shows it.
    for (TCustomListBox* List : {static_cast<TCustomListBox*>(FDropList), static_cast<TCustomListBox*>(FDropCheckList)}) {
        List->SetParent(this);
        List->SetBounds(0, 0, 0, 0);
        List->SetVisible(false);
    }
    // Sorted with duplicates ignored, so adding "b", "a", "b" leaves two entries, "a" then "b".
    FFilterList = std::make_unique<TStringList>();
    FFilterList->SetSorted(true);
    FFilterList->SetDuplicates(dupIgnore);
    // The starting scroll position is recorded here so a later change can be detected against it.
    FOldLeftCol = LeftCol();
    FOldTopRow = TopRow();

    // FWindowObjects records whether FFocusWindow and MoveButton exist; at design time neither is
    // created.
    FWindowObjects = !IsDesigning();
    if (FWindowObjects)
        CreateWindowObjects();
    ExGridLinkCursor = crHandPoint;
    // RegisterWindowMessage returns the same number for the same string system-wide, so every grid
    // shares this message.
    FEditDoneMessage = RegisterWindowMessage(QStringLiteral("GridEditDone"));
}

void TExStringGrid::CreateSubObjects()
{
    // The footer starts bottom-aligned with height 0. CreateWnd parents it and shows it only when
    // the floating footer is visible.
    FFooterPanel = std::make_unique<TFooterPanel>(nullptr, this);
    FFooterPanel->SetAlign(alBottom);
    FFooterPanel->SetHeight(0);
    FFooterPanel->SetBorderWidth(0);
    cf = std::make_unique<TFont>();
    FFocusHelper = std::make_unique<TFocusHelper>(this);
    // True only for a grid placed at design time whose owner is neither reading nor loading. This
    // means a new grid rather than one streamed from a form.
    const bool InitDesign = IsDesigning() && Owner() &&
                            !Owner()->ComponentState().Contains(csReading) &&
                            !Owner()->ComponentState().Contains(csLoading);
    FSearchFooter = std::make_unique<TSearchFooter>(this, InitDesign);
    FSearchFooter->OnChange = [this](TObject*) { UpdateSearchFooter(); };
    FFloatingFooter = std::make_unique<TFloatingFooter>(this, DefaultRowHeight());
    FFloatingFooter->OnChange = [this](TObject*) { UpdateFooter(); };
    FPrintSettings = std::make_unique<TPrintSettings>(this);
    FHTMLSettings = std::make_unique<THTMLSettings>();
    FSortSettings = std::make_unique<TSortSettings>(this);
    // Most settings objects send their OnChange to SettingsChanged, which only invalidates the
    // grid.
    FSortSettings->OnChange = [this](TObject* Sender) { SettingsChanged(Sender); };
    FDragDropSettings = std::make_unique<TDragDropSettings>(this);
    FDragDropSettings->OnDropTargetChange = [this](TObject* Sender) { DropTargetChanged(Sender); };
    FDragScrollOptions = std::make_unique<TDragScrollOptions>();
    FControlLook = std::make_unique<TControlLook>(this);
    FControlLook->OnChange = [this](TObject* Sender) { SettingsChanged(Sender); };
    FControlLook->OnGradientColor = [this](TObject*, TFixedGradientColor Role, TColor Value) {
        GradientColorChanged(Role, Value);
    };
    FNavigation = std::make_unique<TNavigation>();
    FColumnSize = std::make_unique<TColumnSize>(this);
    FCellNode = std::make_unique<TCellNode>(this);
    FCellNode->OnChange = [this](TObject* Sender) { SettingsChanged(Sender); };
    FBands = std::make_unique<TBands>();
    FBands->OnChange = [this](TObject* Sender) { SettingsChanged(Sender); };
    FSizeWhileTyping = std::make_unique<TSizeWhileTyping>();
    FMouseActions = std::make_unique<TMouseActions>(this);
    // The mouse actions object has no view of the component state, so it asks the grid through the
    // out parameter.
    FMouseActions->OnIsDesigning = [this](TObject*, bool& Designing) { Designing = IsDesigning(); };
    FMouseActions->OnInvalidate = [this](TObject*) { InvalidateGrid(); };
    FGrouping = std::make_unique<TGrouping>(this);
    FColumnHeaders = std::make_unique<TStringList>();
    FColumnHeaders->OnChange = [this](TObject* Sender) { ColumnHeadersListChanged(Sender); };
    FImageCache = std::make_unique<THTMLPictureCache>();
    FOrigColSizes = std::make_unique<TIntList>(0, 0);
    FFixedFont = std::make_unique<TFont>();
    FFixedFont->SetName(QStringLiteral("Tahoma"));
    FFixedFont->SetStyle(TFontStyles{fsBold});
    FFixedFont->OnChange = [this](TObject* Sender) { SettingsChanged(Sender); };
    FActiveCellFont = std::make_unique<TFont>();
    FActiveCellFont->SetStyle(TFontStyles{fsBold});
    // The active cell font is always bold, but only a grid created at design time gets the Tahoma
    // name.
    if (IsDesigning())
        FActiveCellFont->SetName(QStringLiteral("Tahoma"));
    FActiveCellFont->OnChange = [this](TObject* Sender) { SettingsChanged(Sender); };
    FRowHeaders = std::make_unique<TStringList>();
    FRowHeaders->OnChange = [this](TObject* Sender) { RowHeadersListChanged(Sender); };
    FSortlist = std::make_unique<TStringList>();
    FLookupItems = std::make_unique<TStringList>();
    FRowSelect = std::make_unique<TList>();
    FColSelect = std::make_unique<TList>();
    FSortIndexes = std::make_unique<TSortIndexList>();
    FSortRowXRef = std::make_unique<TIntList>(0, 0);
    FUnSortRowXRef = std::make_unique<TIntList>(0, 0);
    FMergedColumns = std::make_unique<TIntList>(0, 0);
    // The row and column arguments of the change event are dropped; only the sender is passed on.
    FMergedColumns->OnChange = [this](TObject* Sender, Integer, Integer) { MergedColumnsChanged(Sender); };
    FSelectedCells = std::make_unique<TIntList>(0, 0);
    FSelectedRows = std::make_unique<TIntList>(0, 0);
    FModifiedRows = std::make_unique<TIntList>(0, 0);
    FEnabledRows = std::make_unique<TIntList>(0, 0);
    FRowIndicator = std::make_unique<TBitmap>();
    FBackGround = std::make_unique<TBackGround>(this);
    FBackGround->OnChange = [this](TObject* Sender) { SettingsChanged(Sender); };
    FControlList = std::make_unique<TControlList>();
    FProgressAppearance = std::make_unique<TGridProgressAppearance>();
    FProgressAppearance->OnChange = [this](TObject* Sender) { SettingsChanged(Sender); };
    FSyncGrid = std::make_unique<TSyncGrid>(this);
}

void TExStringGrid::SetDefaults()
{
    FInvalidEntryIcon = ieWarning;
    FSearchTicks = 0;
    // Row count, width and height are the starting values for a new grid; a streamed form
    // overrides them.
    SetRowCount(10);
    SetWidth(400);
    SetHeight(250);
    FGridItems = std::make_unique<TGridItems>();
    FFilter = std::make_unique<TFilter>(this);
    FFilter->OnColumnFilterRemoved = [this](TObject*, Integer ACol) {
        // ACol is a logical column. It is checked against all columns, including hidden ones.
        // Hidden columns have no header to repaint. DisplColIndex maps the column to its displayed
        // position in header row 0.
        if (ACol >= 0 && ACol < AllColCount() && !IsHiddenColumn(ACol))
            RepaintCell(DisplColIndex(ACol), 0);
    };
    FAutoSize = false;
    FXMLEncoding = QStringLiteral("ISO-8859-1");
    FFilterDropDownClear = QStringLiteral("(All)");
    // A zero character as the delimiter.
    FDelimiter = Char(0);
}

void TExStringGrid::CreateWindowObjects()
{
    FFocusWindow = new TGridFocusWindow(this);
    MoveButton = new THeaderDragButton(this);
    MoveButton->SetParent(this);
    MoveButton->SetGrid(this);
    // The header drag button starts hidden and disabled.
    MoveButton->SetVisible(false);
    MoveButton->SetEnabled(false);
}

// ---------------------------------------------------------------- destruction

TExStringGrid::~TExStringGrid()
{
    // Set first, so a window recreation during teardown returns at the top of CreateWnd.
    FDestroying = true;
    // The window hook must not reach a grid that is gone.
    HideFocusWindow();
    FreeScrollControls();
    if (!IsDesigning()) {
        BalloonDone();
        GiveBackFormResize();
    }
    // SaveColSizes opens its store for saving, and that open rethrows its failure, so the call
    // needs its own catch.
    if (FColumnSize->Save()) {
        try {
            SaveColSizes();
        } catch (const Exception&) {
            // A store that cannot be written loses the widths; a destructor may not raise.
        }
    }
    FClearTextOnly = false;
    FSaveHiddenCells = false;
    UnHideColumnsAll();
    FreeHiddenRowObjects();
    // Only when no rows are hidden and no nodes exist, the base counts grow back to the largest
    // loaded size. For example, a grid loaded with 10 rows and shrunk to 4 is set back to 10
    // before the cells are freed.
    if (NumHiddenRows() == 0 && !HasNodes()) {
        TBaseGrid::SetRowCount(std::max(RowCount(), FMaxRowCount));
        TBaseGrid::SetColCount(std::max(ColCount(), FMaxColCount));
    }
    FreeAllCellObjects();
    if (Cursor() != FOldCursor)
        TControl::SetCursor(FOldCursor);
}

// Every cell of the store, also beyond the counts, gives back its graphic
// and properties; the base grid frees what remains.
void TExStringGrid::FreeAllCellObjects()
{
    // The column extent is read once, while the row extent is read again on each pass of the outer
    // loop.
    const Integer Cols = SlotColExtent();
    for (Integer R = 0; R < SlotRowExtent(); ++R)
        for (Integer C = 0; C < Cols; ++C)
            if (TObject* Obj = SlotObject(C, R)) {
                // The slot is cleared before the object is freed, so no slot points at a deleted
                // object.
                SetSlotObject(C, R, nullptr);
                FreeCellObject(Obj);
            }
}

void TExStringGrid::FreeCellObject(TObject* AObject)
{
    auto* Props = dynamic_cast<TCellProperties*>(AObject);
    // Only cell property objects are deleted here; for any other object this returns without
    // freeing it.
    if (!Props)
        return;
    // The graphic is read from Props, so it must be fetched before Props is deleted.
    TObject* Graphic = GetPropertiesGraphic(Props);
    delete Props;
    delete Graphic;
}

void TExStringGrid::FreeHiddenRowObjects()
{
    // Every slot of every stored row is set to null and its object freed; then the stored rows are
    // cleared.
    FGridItems->ForEachRow([this](TStringGrid::TSlotRow& Row) {
        for (auto& Slot : Row)
            FreeCellObject(std::exchange(Slot.Object, nullptr));
    });
    FGridItems->Clear();
}

void TExStringGrid::FreeScrollControls()
{
    // std::exchange sets each field to null, so a second call deletes nothing.
    delete std::exchange(vscrlctrl, nullptr);
    delete std::exchange(hscrlctrl, nullptr);
}

// ---------------------------------------------------------------- window

void TExStringGrid::CreateWnd()
{
    // During destruction the window is not rebuilt, and none of the setup below runs.
    if (FDestroying)
        return;
    TBaseGrid::CreateWnd();
    // Without a parent, only the base window is created; the footer, search panel, timer and
    // column widths wait for a later creation.
    if (!Parent())
        return;
    if (!IsDesigning() && FScrollType == ssMetro)
        InstallThinScrollControls();
    if (!IsDesigning() && FBalloonSettings->Enable())
        BalloonInit();
    FFooterPanel->SetParent(this);
    FFooterPanel->SetVisible(FFloatingFooter->Visible());
    // The search panel is created on demand when it already exists or the search footer is
    // visible. Its height is SearchPanelHeight or 0, following that visibility.
    if (FSearchPanel || FSearchFooter->Visible()) {
        TSearchPanel* Panel = SearchPanelNeeded();
        Panel->SetParent(this);
        Panel->SetVisible(FSearchFooter->Visible());
        Panel->SetHeight(FSearchFooter->Visible() ? SearchPanelHeight : 0);
    } else if (!FSearchPanelParented) {
        // The panel waits for its first need; its window would exist now.
        if (!FSearchPanelSetup) {
            // Records a zero-height strip at the bottom of the client area. For example, a client
            // rect of 0,0,400,250 gives 0,250,400,250.
            const TRect R = ClientRect();
            FSearchPanelAligned = TRect(R.Left, R.Bottom, R.Right, R.Bottom);
        }
        if (OnCreatedSearchFooter)
            OnCreatedSearchFooter(this);
    }
    // Set after the first creation, so later window recreations skip the else branch above and its
    // event.
    FSearchPanelParented = true;
    // Widths are loaded on each window creation when Save is set, in addition to the load in
    // Loaded.
    if (FColumnSize->Save())
        LoadColSizes();
    TWinControl::SetTimer(GridTimerID, GridTimerPeriod);
    if (IsDesigning() && !FGridLoaded && !ComponentState().Contains(csLoading))
        Font()->SetName(QStringLiteral("Tahoma"));
    // This can only narrow the flag: once themes are found inactive, FIsWinXP stays false on later
    // recreations.
    FIsWinXP = FIsWinXP && IsThemeActive();
    // The return value is not used here.
    WheelLinesFromSystem();
}

// Lines per wheel notch; a page setting scrolls what is in view.
bool TExStringGrid::WheelLinesFromSystem()
{
    const Integer Lines = Mouse->WheelScrollLines();
    // Wheel lines of -1 stand for page scrolling. With 12 rows in view, one notch then moves 12
    // rows, and the method returns true.
    FWheelScrollLines = Lines == -1 ? VisibleRowCount() : Lines;
    return Lines == -1;
}

// ---------------------------------------------------------------- loading

void TExStringGrid::Loaded()
{
    TBaseGrid::Loaded();
    FOldCursor = Cursor();
    ShowColumnHeaders();
    ShowRowHeaders();
    if (FLook == glQVX) {
        // FLook is set to a different value first, so SetLook receives glQVX as a change and
        // applies that look again.
        FLook = glCustom;
        SetLook(glQVX);
    }
    if (FAutoSize)
        AutoSizeColumns(false, 4);
    if (FColumnSize->Save())
        LoadColSizes();
    // Minimum fixed counts, row height and column width come from the values just streamed in.
    // FMaxRowCount is later used by the destructor to grow the row count back.
    FFixedRowsMin = TBaseGrid::FixedRows();
    FFixedColsMin = TBaseGrid::FixedCols();
    FMinRowHeight = DefaultRowHeight();
    FMinColWidth = 10;
    FMaxRowCount = RowCount();
    FGridLoaded = true;
    // The base option is removed and kept as the navigation setting AlwaysEdit instead.
    if (Options().Contains(goAlwaysShowEditor)) {
        SetOptions(Options() - goAlwaysShowEditor);
        FNavigation->SetAlwaysEdit(true);
    }
    // At run time without an active theme, a themed control style falls back to the classic style.
    if (!IsThemeActive() && FControlLook->ControlStyle() == csTheme && !IsDesigning())
        FControlLook->SetControlStyle(csClassic);
    FSearchFooter->SetAutoThemeAdapt(FAutoThemeAdapt);
    UpdateSearchFooter();
    UpdateScrollBarAlways(false);
    if (FAutoThemeAdapt && !IsDesigning()) {
        AdaptToOfficeTheme();
        GetThemeNotifier(this)->RegisterWindow(Handle());
    }
    InitOrigColSizes();
    SetColumnOrder();
    // This stands in for the enable handler, which ignored changes while the form was loading.
    if (FBalloonSettings->Enable())
        BalloonInit();
    ApplyVCLStyleColors();
}

// ---------------------------------------------------------------- assignment

void TExStringGrid::Assign(TPersistent* Source)
{
    auto* From = dynamic_cast<TExStringGrid*>(Source);
    // Only another TExStringGrid is copied, and assigning a grid to itself does nothing. Settings
    // go first, so the counts are in place before the cells are streamed in.
    if (!From || From == this)
        return;
    AssignSettings(From);
    AssignCells(From);
}

void TExStringGrid::AssignSettings(TExStringGrid* Source)
{
    Font()->Assign(Source->Font());
    FActiveCellColor = Source->FActiveCellColor;
    FActiveCellColorTo = Source->FActiveCellColorTo;
    FActiveCellFont->Assign(Source->FActiveCellFont.get());
    FActiveCellShow = Source->FActiveCellShow;
    SetActiveRowShow(Source->ActiveRowShow());
    SetAlign(Source->Align());
    FFilterDropDown->Assign(Source->FFilterDropDown.get());
    FAnchorHint = Source->FAnchorHint;
    FAutoNumAlign = Source->FAutoNumAlign;
    SetAutoSize(Source->FAutoSize);
    FAutoThemeAdapt = Source->FAutoThemeAdapt;
    FAutoFilterUpdate = Source->FAutoFilterUpdate;
    FMouseActions->Assign(Source->FMouseActions.get());
    FNavigation->Assign(Source->FNavigation.get());
    FGrouping->Assign(Source->FGrouping.get());
    FSearchFooter->Assign(Source->FSearchFooter.get());
    FPrintSettings->Assign(Source->FPrintSettings.get());
    FFilter->Assign(Source->FFilter.get());
    FHTMLSettings->Assign(Source->FHTMLSettings.get());
    FBands->Assign(Source->FBands.get());
    FCellNode->Assign(Source->FCellNode.get());
    FSortSettings->Assign(Source->FSortSettings.get());
    FDragScrollOptions->Assign(Source->FDragScrollOptions.get());
    FDragDropSettings->Assign(Source->FDragDropSettings.get());
    FProgressAppearance->Assign(Source->FProgressAppearance.get());
    FColumnSize->Assign(Source->FColumnSize.get());
    FSyncGrid->Assign(Source->FSyncGrid.get());
    FFocusHelper->Assign(Source->FFocusHelper.get());
    FFixedRowAlways = Source->FFixedRowAlways;
    // Counts are set before the width and height loops below, so those loops run over the counts
    // just copied from Source.
    SetColCount(Source->ColCount());
    SetRowCount(Source->RowCount());
    SetFixedRows(Source->TBaseGrid::FixedRows());
    SetFixedCols(Source->TBaseGrid::FixedCols());
    SetDefaultColWidth(Source->DefaultColWidth());
    SetDefaultRowHeight(Source->DefaultRowHeight());
    SetFixedRowHeight(Source->FixedRowHeight());
    SetFixedColWidth(Source->FixedColWidth());
    FInvalidEntryTitle = Source->FInvalidEntryTitle;
    FInvalidEntryIcon = Source->FInvalidEntryIcon;
    FInvalidEntryText = Source->FInvalidEntryText;
    SetOptions(Source->Options());
    for (Integer C = 0; C < ColCount(); ++C)
        SetColWidths(C, Source->ColWidths(C));
    SetColumnHeaders(Source->ColumnHeaders());
    for (Integer R = 0; R < RowCount(); ++R)
        SetRowHeights(R, Source->RowHeights(R));
    FScrollProportional = Source->FScrollProportional;
    FScrollSynch = Source->FScrollSynch;
    FScrollWidth = Source->FScrollWidth;
    FScrollHints = Source->FScrollHints;
    SetScrollBarAlways(Source->FScrollBarAlways);
    SetScrollBars(Source->ScrollBars());
    FScrollColor = Source->FScrollColor;
    FScrollType = Source->FScrollType;
    SetScrollWidth(Source->FScrollWidth);
}

void TExStringGrid::AssignCells(TPersistent* Source)
{
    auto* From = dynamic_cast<TExStringGrid*>(Source);
    if (!From || From == this)
        return;
    // Cells are copied through a memory stream, and the position is reset to 0 so loading reads
    // from the start.
    TMemoryStream Stream;
    From->SaveToStream(&Stream);
    Stream.SetPosition(0);
    LoadFromStream(&Stream);
}

// ---------------------------------------------------------------- painting and sizes

void TExStringGrid::Invalidate()
{
    // FEditChange swallows exactly one invalidation and then clears itself.
    if (FEditChange) {
        FEditChange = false;
        return;
    }
    if (RepaintHeld())
        return;
    TBaseGrid::Invalidate();
    TBaseGrid::InvalidateGrid();
    // The footer panel is also repainted when the floating footer is visible and the form is not
    // loading.
    if (!ComponentState().Contains(csLoading) && FFloatingFooter->Visible())
        FFooterPanel->Invalidate();
}

void TExStringGrid::Resize()
{
    TBaseGrid::Resize();
    if (OnGridResize)
        OnGridResize(this);
    const TBackGroundDisplay Display = FBackGround->Display();
    // A horizontal or vertical gradient spans the whole client area, so a resize repaints
    // everything.
    if ((Display == bdGradientHorz || Display == bdGradientVert) && FBackGround->ColorTo() != clNone)
        Invalidate();
    UpdateScrollBarAlways(false);
    CellControlsUpdate(false);
    if (IsDesigning())
        Invalidate();
}

Integer TExStringGrid::IntegralHeightFor(Integer AHeight) const
{
    const bool ColumnsFit = VisibleColCount() + TBaseGrid::FixedCols() >= ColCount();
    const Integer S = ColumnsFit ? 0 : GetSystemMetrics(SM_CYHSCROLL);
    const Integer B = BorderStyle() == bsSingle ? 2 : 0;
    // Rounds the height down to whole rows. For example, with height 250, rows of 22, no scroll
    // bar and a single border: (250-0-2)%22 is 6, giving 250+2-6 = 246.
    return AHeight + B - ((AHeight - S - B) % DefaultRowHeight());
}

void TExStringGrid::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Skipped during updates, and skipped when the row height is 0, which also avoids a modulo by
    // zero.
    if (FIntegralHeight && FUpdateCount == 0 && DefaultRowHeight() > 0)
        AHeight = IntegralHeightFor(AHeight);
    TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (Parent() && Parent()->HandleAllocated())
        PaintBorder();
}

void TExStringGrid::SetBorderColor(TColor Value)
{
    if (Value == FBorderColor)
        return;
    FBorderColor = Value;
    if (Parent() && Parent()->HandleAllocated())
        PaintBorder();
}

void TExStringGrid::UpdateScrollBarAlways(bool Force)
{
    // Nothing to show or hide: no walk over the rows in view.
    if (FScrollBarAlways == saNone && !Force)
        return;
    const bool RowsFit = VisibleRowCount() + TBaseGrid::FixedRows() >= RowCount();
    const bool ColsFit = VisibleColCount() + TBaseGrid::FixedCols() >= ColCount();
    // A bar is shown only where its contents fit. It is then disabled, so it stays visible but
    // inert. With saVert and all rows fitting, the vertical bar is shown and disabled.
    if (FScrollBarAlways != saNone) {
        if (RowsFit)
            ShowScrollBar(SB_VERT, FScrollBarAlways == saVert || FScrollBarAlways == saBoth);
        if (ColsFit)
            ShowScrollBar(SB_HORZ, FScrollBarAlways == saHorz || FScrollBarAlways == saBoth);
        EnableScrollBar(SB_VERT, !RowsFit);
        EnableScrollBar(SB_HORZ, !ColsFit);
    } else if (Force) {
        if (RowsFit)
            ShowScrollBar(SB_VERT, false);
        if (ColsFit)
            ShowScrollBar(SB_HORZ, false);
    }
}

void TExStringGrid::SetScrollBarAlways(TScrollBarAlways Value)
{
    FScrollBarAlways = Value;
    // Forced, so switching to saNone hides bars that were previously shown.
    UpdateScrollBarAlways(true);
}

void TExStringGrid::SettingsChanged(TObject*)
{
    Invalidate();
}

void TExStringGrid::SetFilterDropDownRow(Integer Value)
{
    // Only a fixed row is accepted; any other value leaves FFilterRow unchanged.
    if (Value < TBaseGrid::FixedRows())
        FFilterRow = Value;
}

template <class T>
void TExStringGrid::KeepLinked(T*& Field, T* Value)
{
    // FreeNotification makes the linked component tell the grid when it is freed; a null value
    // clears the link without registering anything.
    Field = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TExStringGrid::SetCellChecker(TExStringGridCheck* Value)
{
    KeepLinked(FCellChecker, Value);
}

void TExStringGrid::SetFixedDropDownMenu(TPopupMenu* Value)
{
    KeepLinked(FFixedDropDownMenu, Value);
}

void TExStringGrid::SetGridImages(TImageList* Value)
{
    KeepLinked(FGridImages, Value);
}

void TExStringGrid::SetPictureContainer(TPictureContainer* Value)
{
    KeepLinked(FContainer, Value);
}

// ---------------------------------------------------------------- column size settings

void TColumnSize::Assign(TPersistent* Source)
{
    auto* From = dynamic_cast<TColumnSize*>(Source);
    if (!From)
        return;
    FRows = From->FRows;
    FSave = From->FSave;
    FKey = From->FKey;
    FSection = From->FSection;
    FStretch = From->FStretch;
    FStretchColumn = From->FStretchColumn;
    FSynchWithGrid = From->FSynchWithGrid;
    FSynchNormalCellsOnly = From->FSynchNormalCellsOnly;
    FLocation = From->FLocation;
}

void TColumnSize::SetStretch(bool Value)
{
    FStretch = Value;
    // Changing the stretch re-stretches the column immediately only when the grid has a parent.
    // This happens even when the value is set to false, as ApplyColumnWidths does.
    if (FOwner->Parent())
        FOwner->StretchColumn(FStretchColumn);
}
