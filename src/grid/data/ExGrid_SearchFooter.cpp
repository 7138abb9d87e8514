// The string grid's side of the search bar: the panel taking the search
// footer settings, and typing, find next, find previous, highlight and
// close, by click or by Alt accelerator.
#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <utility>

// Panel height while the footer is visible. ApplySearchFooter sets the height to 0 when the footer
// is hidden, so a hidden panel takes no room at the bottom of the grid.
static constexpr Integer SearchBarHeight = 32;
// The edit's colour while its text is not found.
static constexpr TColor NotFoundColor = 255;

// The panel as it would be had it been made with the grid: in the grid
// once the grid's window was made (which told OnCreatedSearchFooter then),
// with what the footer last gave it.
TSearchPanel* TExStringGrid::SearchPanelNeeded()
{
    // The panel is made on first need, and every later call returns the same one.
    if (FSearchPanel)
        return FSearchPanel.get();
    // The panel has no owner component; the grid's unique_ptr holds it.
    FSearchPanel = std::make_unique<TSearchPanel>(nullptr);
    TSearchPanel& P = *FSearchPanel;
    P.SetAlign(alBottom);
    // The height stays 0 until ApplySearchFooter gives a visible footer SearchBarHeight.
    P.SetHeight(0);
    P.SetBorderWidth(0);
    // The panel is hidden before it is parented, so it does not show with default settings before
    // the stored setup reaches it.
    if (FSearchPanelParented) {
        P.SetVisible(false);
        if (FSearchPanelAligned)
            P.SetBounds(FSearchPanelAligned->Left, FSearchPanelAligned->Top, FSearchPanelAligned->Width(), 0);
        P.SetParent(this);
    }
    WireSearchPanel();
    // The settings that UpdateSearchFooter stored while no panel existed are moved out, so they
    // apply once and FSearchPanelSetup is left empty. Without stored settings, the panel keeps its
    // defaults until the next UpdateSearchFooter.
    if (const auto Setup = std::move(FSearchPanelSetup))
        ApplySearchFooter(P, *Setup, FSearchPanelLook);
    return FSearchPanel.get();
}

void TExStringGrid::WireSearchPanel()
{
    // Each panel event goes to the grid's matching handler. The lambdas capture this, and the
    // grid's FSearchPanel holds the panel.
    FSearchPanel->OnEditChange = [this](TObject* Sender) { SearchFooterEditChange(Sender); };
    FSearchPanel->OnBackwardClick = [this](TObject* Sender) { SearchFooterFindPrevious(Sender); };
    FSearchPanel->OnForwardClick = [this](TObject* Sender) { SearchFooterFindNext(Sender); };
    FSearchPanel->OnExitClick = [this](TObject* Sender) { SearchFooterClose(Sender); };
    FSearchPanel->OnHighlightClick = [this](TObject* Sender) { SearchFooterHighlight(Sender); };
    // OnCreated is passed on to the grid's user event with the grid as sender.
    FSearchPanel->OnCreated = [this](TObject*) {
        if (OnCreatedSearchFooter)
            OnCreatedSearchFooter(this);
    };
}

void TExStringGrid::UpdateSearchFooter()
{
    // While the component loads, nothing is stored or applied.
    if (ComponentState().Contains(csLoading))
        return;
    const TSearchFooter& SF = *FSearchFooter;
    // If there is no panel and the footer is hidden, no panel is made. The footer's settings and
    // the current look are copied aside, and SearchPanelNeeded applies them when the panel is
    // first needed.
    if (!FSearchPanel && !SF.Visible()) {
        // A hidden panel that is not made keeps what it would take.
        if (SF.AlwaysHighLight())
            UnHilightInGrid(false);
        // The setup object is made once and reused by later updates.
        if (!FSearchPanelSetup)
            FSearchPanelSetup = std::make_unique<TSearchFooter>(nullptr, false);
        FSearchPanelSetup->Assign(FSearchFooter.get());
        FSearchPanelLook = CurrentSearchPanelLook();
        return;
    }
    // Here either a panel exists or the footer is visible, so the panel is made if needed.
    TSearchPanel& P = *SearchPanelNeeded();
    // The whole grid is unhighlighted when a visible panel with its highlight button down is being
    // hidden, or whenever AlwaysHighLight is set.
    if ((P.HighlightButton()->Down() && P.Visible() && !SF.Visible()) || SF.AlwaysHighLight())
        UnHilightInGrid(false);
    ApplySearchFooter(P, SF, CurrentSearchPanelLook());
    // A visible footer covers the bottom rows, so the grid scrolls them above it.
    if (SF.Visible())
        ScrollAboveSearchFooter();
}

// Captions, fonts and visibilities are all set before PlaceControls, so the layout uses the final
// sizes. The height comes last.
void TExStringGrid::ApplySearchFooter(TSearchPanel& P, const TSearchFooter& SF, const TSearchPanelLook& Look)
{
    P.SetColor(SF.Color());
    P.SetColorTo(SF.ColorTo());
    P.SetLineColor(Look.LineColor);
    P.SetVisible(SF.Visible());
    P.ForwardButton()->SetCaption(SF.FindNextCaption());
    P.BackwardButton()->SetCaption(SF.FindPrevCaption());
    P.MatchCase()->SetCaption(SF.MatchCaseCaption());
    P.HighlightButton()->SetCaption(SF.HighLightCaption());
    P.Font()->Assign(SF.Font());
    // Only the three search buttons take the flat and themed look; the exit button and the
    // match-case box do not.
    for (TExGridButton* Button : {P.ForwardButton(), P.BackwardButton(), P.HighlightButton()}) {
        Button->SetFlat(Look.Flat);
        Button->SetAutoXPStyle(Look.Themed);
    }
    // A hint is shown only when its text is not empty; an empty HintClose turns ShowHint off for
    // the exit button.
    const auto Show = [](TControl* Control, bool Visible, const String& Hint) {
        Control->SetVisible(Visible);
        Control->SetHint(Hint);
        Control->SetShowHint(!Hint.isEmpty());
    };
    Show(P.HighlightButton(), SF.ShowHighLight(), SF.HintHighlight());
    Show(P.ExitButton(), SF.ShowClose(), SF.HintClose());
    Show(P.BackwardButton(), SF.ShowFindPrev(), SF.HintFindPrev());
    Show(P.ForwardButton(), SF.ShowFindNext(), SF.HintFindNext());
    P.MatchCase()->SetVisible(SF.ShowMatchCase());
    P.MatchCase()->SetTransparent(true);
    P.PlaceControls();
    P.SetHeight(SF.Visible() ? SearchBarHeight : 0);
}

TExStringGrid::TSearchPanelLook TExStringGrid::CurrentSearchPanelLook() const
{
    const TGridControlStyle Style = FControlLook->ControlStyle();
    TSearchPanelLook Look;
    Look.LineColor = GridLineColor();
    // This is true for csWinXP or csTheme whatever the adapt flag is, and for any style when
    // FAutoThemeAdapt is on.
    Look.Themed = FAutoThemeAdapt || Style == csWinXP || (Style == csTheme && !FAutoThemeAdapt);
    // The buttons are flat under auto-adapt or csFlat only.
    Look.Flat = FAutoThemeAdapt || Style == csFlat;
    return Look;
}

// ---------------------------------------------------------------- searching

bool TExStringGrid::SearchFooterHighlighting() const
{
    // Highlighting is on when the panel's button is down, or always when AlwaysHighLight is set.
    return SearchPanel()->HighlightButton()->Down() || FSearchFooter->AlwaysHighLight();
}

TFindParams TExStringGrid::SearchFooterParams()
{
    const TSearchFooter& SF = *FSearchFooter;
    // fnAutoGoto is always included; the other flags follow the panel's state and the footer's
    // settings.
    TFindParams P = fnAutoGoto;
    if (SearchPanel()->HighlightButton()->Down())
        P.Include(fnIgnoreHTMLTags);
    if (SearchPanel()->MatchCase()->Checked())
        P.Include(fnMatchCase);
    if (SF.SearchActiveColumnOnly())
        P.Include(fnFindInCurrentCol);
    if (SF.SearchMatchStart())
        P.Include(fnMatchStart);
    // A preset column is used only when it is within 0 .. ColCount-1, and it also sets FFindCol.
    // For example, SearchColumn -1 leaves FFindCol as it was and searches without a preset column.
    if (SF.SearchColumn() >= 0 && SF.SearchColumn() < ColCount()) {
        P.Include(fnFindInPresetCol);
        FFindCol = SF.SearchColumn();
    }
    return P;
}

void TExStringGrid::SearchFooterUnHighlight()
{
    // -1 means the whole grid; any other value goes to UnHilightInCol as it is.
    if (FSearchFooter->SearchColumn() == -1)
        UnHilightInGrid(false);
    else
        UnHilightInCol(false, FSearchFooter->SearchColumn());
}

void TExStringGrid::SearchFooterHighlightText()
{
    const String Text = SearchPanel()->EditControl()->Text();
    const bool DoCase = SearchPanel()->MatchCase()->Checked();
    if (FSearchFooter->SearchColumn() == -1)
        HilightInGrid(false, DoCase, Text);
    else
        HilightInCol(false, DoCase, FSearchFooter->SearchColumn(), Text);
}

void TExStringGrid::SetSearchEditColor(TColor Value)
{
    TRetEdit* Edit = SearchPanel()->EditControl();
    Edit->SetColor(Value);
    // One pixel wider and back, so that it repaints.
    Edit->SetWidth(Edit->Width() + 1);
    Edit->SetWidth(Edit->Width() - 1);
}

void TExStringGrid::SearchFooterEditChange(TObject*)
{
    const String Text = SearchPanel()->EditControl()->Text();
    bool DefaultSearch = true;
    // The handler can set DefaultSearch to false to take over the search.
    if (OnSearchEditChange)
        OnSearchEditChange(this, Text, DefaultSearch);
    // With the handler declining or AutoSearch off, typing does not search; Find Next and Find
    // Previous do the searching.
    if (!DefaultSearch || !FSearchFooter->AutoSearch())
        return;
    const TSearchFooter& SF = *FSearchFooter;
    TFindParams P = SearchFooterParams();
    // Fixed cells, hidden rows and the left-right direction are added here only. SearchFooterFind
    // adds just the direction, and only for forward searches.
    if (SF.SearchFixedCells())
        P.Include(fnIncludeFixed);
    if (SF.SearchHiddenRows())
        P.Include(fnIncludeHiddenRows);
    if (SF.SearchDirection() == sdLeftRight)
        P.Include(fnDirectionLeftRight);
    // The old highlight goes before any new search, also when the text became empty.
    if (SearchFooterHighlighting())
        SearchFooterUnHighlight();
    // An empty text resets the colour, keeps FSearchCell and fires no action.
    if (Text.isEmpty()) {
        SetSearchEditColor(clWindow);
        return;
    }
    // Each edit searches again from {-1, -1}, the same point SearchFooterFind restarts from when
    // the text changed.
    TPoint Start{-1, -1};
    FSearchCell = Find(Start, Text, P);
    // The action fires with the found cell, or with a negative column when nothing was found.
    DoSearchFooterAction(Text, FSearchCell.X, FSearchCell.Y, saFindFirst);
    if (FSearchCell.X < 0) {
        SetSearchEditColor(NotFoundColor);
        return;
    }
    SetSearchEditColor(clWindow);
    ScrollInView(FSearchCell.X, FSearchCell.Y);
    // The highlight is reapplied for the new text.
    if (SearchFooterHighlighting())
        SearchFooterHighlightText();
}

void TExStringGrid::SearchFooterFind(bool Backward)
{
    const String Text = SearchPanel()->EditControl()->Text();
    // Without AutoSearch, typing never moves FSearchCell, so LastSearch tracks the text. A changed
    // text restarts the search from {-1, -1}.
    if (!FSearchFooter->AutoSearch()) {
        if (Text != FSearchFooter->LastSearch())
            FSearchCell = TPoint{-1, -1};
        FSearchFooter->SetLastSearch(Text);
    }
    TFindParams P = SearchFooterParams();
    // fnBackward is used alone; the left-right flag applies to forward searches only.
    if (Backward)
        P.Include(fnBackward);
    else if (FSearchFooter->SearchDirection() == sdLeftRight)
        P.Include(fnDirectionLeftRight);
    TPoint Start = FSearchCell;
    FSearchCell = Find(Start, Text, P);
    // The row is adjusted before the scroll when going backward and after it when going forward.
    if (FSearchCell.X >= 0) {
        if (Backward)
            KeepFoundRowAboveFooter();
        ScrollInView(FSearchCell.X, FSearchCell.Y);
        if (!Backward)
            KeepFoundRowAboveFooter();
    }
    // The action fires also when nothing was found, with a negative column.
    DoSearchFooterAction(Text, FSearchCell.X, FSearchCell.Y, Backward ? saFindPrevious : saFindNext);
    SearchPanel()->Invalidate();
}

void TExStringGrid::DoSearchFooterAction(const String& Value, Integer ACol, Integer ARow, TSearchAction Action)
{
    if (OnSearchFooterAction)
        OnSearchFooterAction(this, Value, ACol, ARow, Action);
}

// Example: a visible floating footer, 10 visible rows and TopRow 5 give a limit of 5+10-3 = 12. A
// current row of 13, with more than 10+FixedRows+1 rows, moves TopRow to min(7, RowCount-1).
// Without the footer the limit is 13.
void TExStringGrid::KeepFoundRowAboveFooter()
{
    const bool Footer = FFloatingFooter->Visible();
    const Integer Visible = VisibleRowCount();
    if (Row() > TopRow() + Visible - 3 + (Footer ? 0 : 1) &&
        RowCount() > Visible + TBaseGrid::FixedRows() + (Footer ? 1 : 0))
        SetTopRow(std::min(TopRow() + 2, RowCount() - 1));
}

void TExStringGrid::SearchFooterFindNext(TObject*)
{
    SearchFooterFind(false);
}

void TExStringGrid::SearchFooterFindPrevious(TObject*)
{
    SearchFooterFind(true);
}

void TExStringGrid::SearchFooterHighlight(TObject*)
{
    if (SearchPanel()->HighlightButton()->Down())
        SearchFooterHighlightText();
    else
        SearchFooterUnHighlight();
}

void TExStringGrid::SearchFooterClose(TObject*)
{
    if (OnSearchFooterClose)
        OnSearchFooterClose(this);
    // OnSearchFooterClose runs before the footer is hidden.
    FSearchFooter->SetVisible(false);
}

// ---------------------------------------------------------------- accelerators

void TExStringGrid::CMDialogChar(TCMDialogChar& Message)
{
    // Accelerators apply only while the footer is visible. A match sets Result to 1 and skips the
    // base handler; otherwise the base grid handles the character.
    if (FSearchFooter->Visible() && RunSearchFooterAccelerator(Message.CharCode)) {
        Message.Result = 1;
        return;
    }
    TBaseGrid::CMDialogChar(Message);
}

// The highlight action runs with the button's state as it is, as its
// click does.
bool TExStringGrid::RunSearchFooterAccelerator(Word CharCode)
{
    // Only these three buttons take accelerators. If two captions share a character, the first
    // entry in this order wins.
    const std::pair<TExGridButton*, void (TExStringGrid::*)(TObject*)> Buttons[] = {
        {SearchPanel()->ForwardButton(), &TExStringGrid::SearchFooterFindNext},
        {SearchPanel()->BackwardButton(), &TExStringGrid::SearchFooterFindPrevious},
        {SearchPanel()->HighlightButton(), &TExStringGrid::SearchFooterHighlight},
    };
    for (const auto& [Button, Action] : Buttons) {
        // A hidden or disabled button never takes its accelerator.
        if (Button->Visible() && Button->Enabled() && IsAccel(CharCode, Button->Caption())) {
            (this->*Action)(this);
            return true;
        }
    }
    return false;
}
