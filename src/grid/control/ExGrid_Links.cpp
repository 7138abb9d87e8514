// Cell links and mini-HTML form controls: the link step of a left press,
// the editors over EDIT, PASSWORD, MASK and COMBO controls and the way
// their values go back into the cell text.
#include "grid/control/ExGrid_Links.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/base/ExUtil.h"
#include "grid/control/ExGrid_Settings.h"
#include "platform/Process.h"

#include <QComboBox>

#include <memory>

namespace {

// Mini-HTML text kind of GetCellTextKind.
constexpr Integer LinkHTMLKind = 1;
// The renderer's anchor for an embedded control.
const String ControlAnchor = QStringLiteral("ctrl");

// Holds whatever opener SetGridURLOpener installed, as a function-local static that stays empty
// until one is set.
TGridURLOpener& URLOpener()
{
    static TGridURLOpener Opener;
    return Opener;
}

// Uses the installed opener whenever it is non-empty and returns its answer; otherwise the
// platform opens the URL.
bool OpenLink(const String& URL)
{
    if (URLOpener())
        return URLOpener()(URL);
    return platform::OpenURL(URL);
}

// The control types edited through TControlEdit; COMBO goes to TControlCombo, and any other type
// gets no editor at all.
bool IsEditType(const String& CtrlType)
{
    return CtrlType == u"EDIT" || CtrlType == u"PASSWORD" || CtrlType == u"MASK";
}

} // namespace

void SetGridURLOpener(TGridURLOpener Opener)
{
    // Moving an empty function in makes OpenLink fall back to platform::OpenURL again.
    URLOpener() = std::move(Opener);
}

bool IsOpenableLink(const String& URL)
{
    const String Upper = URL.trimmed().toUpper();
    for (const char* Scheme : {"HTTP://", "HTTPS://", "FTP://", "MAILTO:"})
        if (Upper.startsWith(QLatin1String(Scheme)))
            return true;
    return false;
}

// ---------------------------------------------------------------- the link step

bool TExStringGrid::PrepareHTMLHitTest(Integer ACol, Integer ARow, TRect& R, Integer& Pos)
{
    // Lays out the text area of the cell. A vertical scroll bar's width comes off the right,
    // FXYOffset insets both sides and the top, and a check box's width comes off the left. The
    // canvas font and the per-cell visual properties are set so that measuring matches the cell's
    // look; only the word-wrap flag is returned.
    R = CellRect(ACol, ARow);
    Pos = 0;
    // For a scrolled cell, Pos is the scroll position. The bottom grows by it so text scrolled
    // above still gets laid out, and HitTestHTML adds Pos to Y to match.
    if (HasScrollBar(ACol, ARow)) {
        Pos = GetScrollPosition(ACol, ARow);
        R.Right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    R.Right -= FXYOffset.X;
    R.Left += 1 + FXYOffset.X;
    R.Top += 1 + FXYOffset.Y;
    R.Bottom += Pos;
    if (HasCheckBox(RealColIndex(ACol), ARow))
        R.Left += FControlLook->CheckSize();
    TCanvas* C = Canvas();
    // GetVisualProperties receives the canvas font and may change it per cell; the brush, colours,
    // alignments and gradient are locals that are discarded.
    C->Font()->Assign(IsFixed(ACol, ARow) ? FixedFont() : Font());
    TBrush Brush;
    TGridDrawState State;
    TColor ColorTo = clNone, Mirror = clNone, MirrorTo = clNone;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = false;
    TCellGradientDirection GD{};
    GetVisualProperties(ACol, ARow, State, false, false, true, &Brush, ColorTo, Mirror, MirrorTo, C->Font(), HA, VA, WW,
                        GD);
    return WW;
}

TExStringGrid::THTMLHit TExStringGrid::HitTestHTML(const String& Text, Integer ACol, Integer ARow, Integer X,
                                                   Integer Y, const String& WantedID)
{
    // DrawHTMLText runs with the press point, Y shifted by the scroll position, and fills the
    // anchor, control rectangle, ID, value and type into Hit. WantedID goes in through Hit.CID,
    // which the call receives by reference.
    TRect R;
    Integer Pos = 0;
    const bool WW = PrepareHTMLHitTest(ACol, ARow, R, Pos);
    TCanvas* C = Canvas();
    THTMLHit Hit;
    Hit.CID = WantedID;
    String Strip, FocusAnchor, AnchorHint;
    Integer XSize = 0, YSize = 0, Links = 0, MouseLink = -1;
    TRect HoverRect;
    const bool Found =
        DrawHTMLText(C, Text, R, GetGridImages(), X, Y + Pos, -1, -1, 0, true, false, false, false, false, false, WW,
                     false, 1.0, FURLColor, clNone, clNone, clGray, Hit.Anchor, Strip, FocusAnchor, AnchorHint, XSize,
                     YSize, Links, MouseLink, HoverRect, Hit.CtrlRect, Hit.CID, Hit.CV, Hit.CT, FImageCache.get(),
                     FContainer, nullptr, 0);
    // On a miss every field is reset, so callers only need to test Anchor and CID for emptiness.
    if (!Found)
        Hit = THTMLHit{};
    return Hit;
}

// Returns true when the press is taken as a link or control press. Returns false when the cell
// shows neither, e.g. plain text with FURLShow off or text without a URL scheme.
bool TExStringGrid::LinkPress(Integer ACol, Integer RealCol, Integer ARow, Integer OrigCol, Integer OrigRow,
                              Integer X, Integer Y)
{
    String Text = Cells(RealCol, ARow);
    // Plain text only counts while URLs are shown, and then the whole cell text is the anchor if
    // HasURLScheme accepts it.
    const bool HTML = GetCellTextKind(Text, FEnableHTML) == LinkHTMLKind;
    if (!FURLShow && !HTML)
        return false;
    THTMLHit Hit;
    if (HTML)
        Hit = HitTestHTML(Text, ACol, ARow, X, Y);
    else if (HasURLScheme(Text))
        Hit.Anchor = Text;
    // No anchor lies under the point. A mini-HTML cell whose text holds "<CONTROL" in any case
    // still takes the press; any other cell returns false.
    if (Hit.Anchor.isEmpty()) {
        if (!HTML || !Text.toUpper().contains(QStringLiteral("<CONTROL")))
            return false;
        // A press beside the cell's controls only selects the cell.
        if (OnClickCell)
            OnClickCell(this, OrigRow, OrigCol);
        HideInplaceEdit();
        SetSelection(TGridRect{ACol, ARow, ACol, ARow});
        return true;
    }
    bool AutoHandle = true;
    // Editing needs goEditing or FEditDisable, and a column that is not read-only. DoCanEditCell
    // may change the answer, but it is only asked when a control was hit.
    bool CanEdit = (Options().Contains(goEditing) || FEditDisable) && !ReadOnly(RealColIndex(OrigCol), OrigRow);
    if (!Hit.CID.isEmpty())
        DoCanEditCell(OrigCol, OrigRow, CanEdit);
    // An editable control hit goes to ControlClick and skips the anchor event. A control that may
    // not be edited falls through to OnAnchorClick, and its "ctrl" anchor is never handled
    // further.
    if (!Hit.CID.isEmpty() && CanEdit) {
        ControlClick(Text, Hit, ACol, RealCol, ARow);
        return true;
    }
    if (OnAnchorClick)
        OnAnchorClick(this, ARow, ACol, Hit.Anchor, AutoHandle);
    if (AutoHandle && Hit.Anchor != ControlAnchor)
        HandleAnchor(Hit.Anchor);
    return true;
}

bool TExStringGrid::ControlClick(String& Text, const THTMLHit& Hit, Integer ACol, Integer RealCol, Integer ARow)
{
    // An edit still open on another control is ended first. Ending it writes its value into that
    // cell, so Text is re-read to keep the changes below from overwriting that value.
    if (FCtrlEditing) {
        EndHTMLControlEdit();
        Text = Cells(RealCol, ARow);
    }
    // BUTTON only records the pressed cell in FCtrlXY and FCtrlDown and repaints it; its value and
    // the cell text stay as they were.
    if (Hit.CT == u"BUTTON") {
        FCtrlXY = TPoint(RealCol, ARow);
        FCtrlDown = true;
        RepaintCell(ACol, ARow);
    } else if (Hit.CT == u"CHECK") {
        // CHECK toggles: "TRUE" in any case becomes "FALSE", and any other value, empty included,
        // becomes "TRUE".
        SetHTMLControlValue(Text, Hit.CID, Hit.CV.toUpper() == u"TRUE" ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
        SetCells(RealCol, ARow, Text);
    } else if (Hit.CT == u"RADIO") {
        // RADIO first turns off every radio in the cell, then turns the hit one on, so at most one
        // per cell stays TRUE.
        Text = ClearHTMLRadioControls(Text);
        SetHTMLControlValue(Text, Hit.CID, QStringLiteral("TRUE"));
        SetCells(RealCol, ARow, Text);
    }
    // OnControlClick sees the cell after the change, but Hit.CV still holds the value read before
    // it.
    if (OnControlClick)
        OnControlClick(this, ARow, ACol, Hit.CID, Hit.CT, Hit.CV);
    // Called for every type; it only opens an editor for EDIT, PASSWORD, MASK and COMBO.
    StartHTMLControlEdit(Text, Hit.CT, Hit.CID, Hit.CV, Hit.CtrlRect, ACol, RealCol, ARow);
    return true;
}

void TExStringGrid::HandleAnchor(const String& Anchor)
{
    const Integer At = Anchor.toUpper().indexOf(QStringLiteral("CELL://"));
    if (At >= 0) {
        TPoint Cell;
        if (!ParseRowColRef(Anchor.mid(At + 7), Cell))
            return;
        // A reference outside the grid does nothing.
        if (Cell.X < 0 || Cell.X >= ColCount() || Cell.Y < 0 || Cell.Y >= RowCount())
            return;
        // The row is set before the column, then the cell is scrolled into view. ColCount and
        // RowCount bound the reference, fixed cells included.
        SetRow(Cell.Y);
        SetCol(Cell.X);
        ScrollInView(Cell.X, Cell.Y);
        return;
    }
    // Any other anchor is opened only if IsOpenableLink accepts its scheme; the rest are ignored.
    if (IsOpenableLink(Anchor))
        OpenLink(Anchor);
}

// ---------------------------------------------------------------- control editors

void TExStringGrid::StartHTMLControlEdit(const String& Text, const String& CtrlType, const String& CtrlID,
                                         const String& CtrlVal, TRect CtrlRect, Integer ACol, Integer RealCol,
                                         Integer ARow)
{
    // Types without an editor return before any state is touched. For the others, FCtrlXY (with
    // the real column), FCtrlID, FCtrlType and FCtrlEditing are what EndHTMLControlEdit later
    // reads to write the value back.
    const bool Edit = IsEditType(CtrlType);
    if (!Edit && CtrlType != u"COMBO")
        return;
    FCtrlXY = TPoint(RealCol, ARow);
    FCtrlID = CtrlID;
    FCtrlType = CtrlType;
    FCtrlEditing = true;
    const Integer L = CtrlRect.Left, T = CtrlRect.Top, Rt = CtrlRect.Right;
    if (Edit) {
        // Each editor is created on first use with the grid as owner, and is reused for every
        // later control.
        if (!FEditControl)
            FEditControl = new TControlEdit(this);
        TControlEdit* E = FEditControl;
        E->SetWidth(0);
        // PASSWORD shows '*' and other types clear the password char. Only MASK takes an edit
        // mask, read from the control's properties in the cell text.
        E->SetPasswordChar(CtrlType == u"PASSWORD" ? u'*' : Char(0));
        E->SetEditMask(CtrlType == u"MASK" ? GetHTMLControlProp(Text, CtrlID) : String());
        E->OnExit = [this](TObject*) { EndHTMLControlEdit(); };
        E->SetText(CtrlVal);
        E->SetBorderStyle(bsNone);
        // The editor sits inside the control's rectangle at a fixed height. For a rectangle from
        // left 10, top 20 to right 110, it gets left 11, top 28, width 96 and height 14.
        E->SetBounds(L + 1, T + 8, Rt - L - 4, 14);
        E->SetMaxLength(GetHTMLControlMaxLen(Text, CtrlID));
        E->SetParent(this);
        E->SetVisible(true);
        E->BringToFront();
        E->SetFocus();
        return;
    }
    if (!FComboControl)
        FComboControl = new TControlCombo(this);
    TControlCombo* Cb = FComboControl;
    Cb->SetIsWinXP(FIsWinXP);
    Cb->SetWidth(0);
    // By default typing is allowed and eight rows drop down; OnControlComboList may fill the items
    // and change both settings.
    bool Editable = true;
    Integer DropCount = 8;
    Cb->SetFlat(false);
    Cb->SetBounds(L - 1, T + 4, Rt - L, Cb->Height());
    Cb->OnSelect = [this](TObject* Sender) { ControlComboSelect(Sender); };
    Cb->SetParent(this);
    // The list is cleared each time, so without OnControlComboList the combo opens empty.
    Cb->Items()->Clear();
    if (OnControlComboList)
        OnControlComboList(this, ARow, ACol, CtrlID, CtrlType, CtrlVal, Cb->Items(), Editable, DropCount);
    Cb->SetStyle(Editable ? csDropDown : csDropDownList);
    // IndexOf yields -1 for a value that is not among the items, leaving no selection; SetText
    // then still shows that value.
    Cb->SetItemIndex(Cb->Items()->IndexOf(CtrlVal));
    // A value outside the items still shows.
    Cb->SetText(CtrlVal);
    Cb->SetDropDownCount(DropCount);
    Cb->OnExit = [this](TObject*) { EndHTMLControlEdit(); };
    Cb->SetMaxLength(GetHTMLControlMaxLen(Text, CtrlID));
    Cb->SetVisible(true);
    Cb->SetDroppedDown(true);
    Cb->SetFocus();
}

// Writes the open editor's text into the control FCtrlID of the cell at FCtrlXY, hides the editor
// and raises OnControlEditDone.
void TExStringGrid::EndHTMLControlEdit()
{
    if (!FCtrlEditing)
        return;
    // The flag drops first, so a nested call made while this one runs returns at once.
    FCtrlEditing = false;
    const bool Edit = IsEditType(FCtrlType);
    TWinControl* Editor = Edit ? static_cast<TWinControl*>(FEditControl) : FComboControl;
    const String Value = Edit ? FEditControl->Text() : FComboControl->Text();
    // The cell text is read again here, so changes made to the cell since the edit began are kept;
    // only this control's value is replaced.
    String S = Cells(FCtrlXY.X, FCtrlXY.Y);
    SetHTMLControlValue(S, FCtrlID, Value);
    SetCells(FCtrlXY.X, FCtrlXY.Y, S);
    Editor->SetVisible(false);
    if (OnControlEditDone)
        OnControlEditDone(this, FCtrlXY.Y, FCtrlXY.X, FCtrlID, FCtrlType, Value);
    // Only the type is cleared; FCtrlID and FCtrlXY keep the last control's values.
    FCtrlType.clear();
}

// Reports only when both a handler and the combo exist. With no selected item, Index is -1 and the
// item text is empty; the column passed is the real column from FCtrlXY.
void TExStringGrid::ControlComboSelect(TObject*)
{
    if (!OnControlComboSelect || !FComboControl)
        return;
    const Integer Index = FComboControl->ItemIndex();
    const String Item = Index >= 0 ? FComboControl->Items()->Strings(Index) : String();
    OnControlComboSelect(this, FCtrlXY.Y, FCtrlXY.X, Index, FCtrlID, Item);
}

// Enter ends the edit and gives the grid the focus; Tab ends it and moves to
// the next cell (AdvanceAuto) or the cell's next form control.
void TExStringGrid::EndHTMLControlEditByKey(bool Tab)
{
    // The ID and cell are copied before the edit ends, so the Tab step goes from the control just
    // closed.
    const String ID = FCtrlID;
    const TPoint Cell = FCtrlXY;
    EndHTMLControlEdit();
    if (!Tab) {
        if (CanFocus())
            SetFocus();
        return;
    }
    // AdvanceToNextCell starts from the grid's current Col and Row. EditHTMLControl takes a
    // display column, so the stored real column is converted back through DisplColIndex.
    if (FNavigation->AdvanceAuto())
        AdvanceToNextCell(Col(), Row(), false, true, true, false, true);
    else
        EditHTMLControl(DisplColIndex(Cell.X), Cell.Y, ID);
}

// ---------------------------------------------------------------- the editors' keys

namespace {

// Only Enter or Tab, in an editor whose parent is a TExStringGrid, ends the edit. The key is
// zeroed and true is returned so the caller skips the base class's handling.
bool EndsControlEdit(TWinControl* Control, Char& Key)
{
    auto* Grid = dynamic_cast<TExStringGrid*>(Control->Parent());
    if (!Grid || (Key != Char(VK_RETURN) && Key != Char(VK_TAB)))
        return false;
    const bool Tab = Key == Char(VK_TAB);
    Key = Char(0);
    Grid->EndHTMLControlEditByKey(Tab);
    return true;
}

} // namespace

// Adding DLGC_WANTTAB makes Windows deliver Tab to the control instead of moving dialog focus, so
// KeyPress can see it.
void TControlEdit::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TMaskEdit::WMGetDlgCode(Message);
    Message.Result |= DLGC_WANTTAB;
}

void TControlEdit::KeyPress(Char& Key)
{
    if (!EndsControlEdit(this, Key))
        TMaskEdit::KeyPress(Key);
}

void TControlCombo::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TEsgUnlistedCombo::WMGetDlgCode(Message);
    Message.Result |= DLGC_WANTTAB;
}

void TControlCombo::KeyPress(Char& Key)
{
    if (!EndsControlEdit(this, Key))
        TEsgUnlistedCombo::KeyPress(Key);
}

// A list cannot select a text outside its items; it shows it as the text
// of no selection instead.
void TControlCombo::TextChanged()
{
    // After the base handling, the current text is kept as the unlisted value while ShowsUnlisted
    // holds, and dropped otherwise.
    TEsgUnlistedCombo::TextChanged();
    if (ShowsUnlisted())
        ShowUnlisted(TControl::GetText());
    else
        ForgetUnlisted();
}
