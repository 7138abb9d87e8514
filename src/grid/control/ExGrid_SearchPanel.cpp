// The search bar under the string grid: its edit box that reports Enter
// and Ctrl+Enter, its buttons and check box at fixed places, and its
// painting (a solid or gradient fill with a line along the top).
#include "grid/control/ExGrid_Settings.h"

#include "grid/base/ExUtil.h"
#include "grid/base/GridResources.h"
#include "rtl/Windows.h"

// ---------------------------------------------------------------- TRetEdit

void TRetEdit::KeyDown(Word& Key, TShiftState Shift)
{
    // Any key but Enter takes the edit's normal path; Enter never reaches TEdit::KeyDown.
    if (Key != VK_RETURN) {
        TEdit::KeyDown(Key, Shift);
        return;
    }
    // With Ctrl held OnCtrlReturn is chosen, else OnReturn; the panel's constructor wires them to
    // the backward and forward search events.
    const TNotifyEvent& Event = Shift.Contains(ssCtrl) ? OnCtrlReturn : OnReturn;
    if (Event)
        Event(this);
    // Zeroing the key marks Enter as handled for the caller.
    Key = 0;
}

void TRetEdit::KeyPress(Char& Key)
{
    // Carriage return and line feed are shown only to an assigned OnKeyPress. They are then zeroed
    // and returned early, so TEdit::KeyPress never receives them and they never land in the text.
    if (Key == u'\r' || Key == u'\n') {
        if (OnKeyPress)
            OnKeyPress(this, Key);
        Key = Char(0);
        return;
    }
    TEdit::KeyPress(Key);
}

// ---------------------------------------------------------------- TSearchPanel

namespace {

// The panel is both owner and parent of the new button, so the button shows inside the panel.
TExGridButton* MakeButton(TSearchPanel* Panel, const TNotifyEvent& Click)
{
    auto* Button = new TExGridButton(Panel);
    Button->SetParent(Panel);
    Button->OnClick = Click;
    return Button;
}

// Sets a glyph of the button from the grid's pictures by its name.
void SetGlyphFrom(TExGridButton* Button, void (TExGridButton::*Set)(TBitmap*), const char* Name)
{
    // The bitmap is local and lives only until this function returns; the setter is given its
    // address for the call.
    TBitmap Glyph;
    // The picture name is given as Latin-1 text and converted before the lookup.
    Glyph.LoadFromResourceName(QString::fromLatin1(Name));
    (Button->*Set)(&Glyph);
}

} // namespace

TSearchPanel::TSearchPanel(TComponent* AOwner) : TPanel(AOwner)
{
    FEdit = new TRetEdit(this);
    FEdit->SetParent(this);
    // Every text change runs EditChanged, which enables the search buttons only while the edit
    // holds text.
    FEdit->OnChange = [this](TObject*) { EditChanged(); };
    // Enter in the edit raises the same OnForwardClick as the forward button, and Ctrl+Enter
    // raises OnBackwardClick.
    FEdit->OnReturn = [this](TObject*) { if (OnForwardClick) OnForwardClick(this); };
    FEdit->OnCtrlReturn = [this](TObject*) { if (OnBackwardClick) OnBackwardClick(this); };
    // Fire turns a pointer to one of the panel's event members into a click handler that reads the
    // member at click time. Events assigned after construction therefore still fire.
    const auto Fire = [this](TNotifyEvent TSearchPanel::*Event) {
        return [this, Event](TObject*) {
            if (this->*Event)
                (this->*Event)(this);
        };
    };
    FForwardButton = MakeButton(this, Fire(&TSearchPanel::OnForwardClick));
    FBackwardButton = MakeButton(this, Fire(&TSearchPanel::OnBackwardClick));
    FExitButton = MakeButton(this, Fire(&TSearchPanel::OnExitClick));
    FHighlightButton = MakeButton(this, Fire(&TSearchPanel::OnHighlightClick));
    // The highlight button is a check-style button that may be left with no button down.
    FHighlightButton->SetStyle(tasCheck);
    FHighlightButton->SetAllowAllUp(true);
    // The three search buttons start disabled until text is typed; the exit button is left
    // enabled.
    for (TExGridButton* Button : {FForwardButton, FBackwardButton, FHighlightButton}) {
        Button->SetEnabled(false);
        Button->SetParentFont(true);
    }
    // The grid's resources are initialised before any glyph is loaded from them by name.
    Init_Grid_Resources();
    // Disabled pictures first: a glyph set without one makes its own grey
    // copy, pixel by pixel, which the picture would then replace.
    SetGlyphFrom(FForwardButton, &TExGridButton::SetGlyphDisabled, "ESGARDOWND");
    SetGlyphFrom(FForwardButton, &TExGridButton::SetGlyph, "ESGARDOWN");
    SetGlyphFrom(FBackwardButton, &TExGridButton::SetGlyphDisabled, "ESGARUPD");
    SetGlyphFrom(FBackwardButton, &TExGridButton::SetGlyph, "ESGARUP");
    SetGlyphFrom(FExitButton, &TExGridButton::SetGlyph, "ESGCLOSE");
    SetGlyphFrom(FExitButton, &TExGridButton::SetGlyphHot, "ESGCLOSEH");
    SetGlyphFrom(FExitButton, &TExGridButton::SetGlyphDown, "ESGCLOSED");
    SetGlyphFrom(FHighlightButton, &TExGridButton::SetGlyphDisabled, "ESGHID");
    SetGlyphFrom(FHighlightButton, &TExGridButton::SetGlyph, "ESGHI");
    FMatchCase = new TExCheckBox(this);
    FMatchCase->SetParent(this);
    // The layout runs once, after every child control exists.
    PlaceControls();
}

// Right to left, for example, with a panel 500 wide, Left 25 and width 110 become 500 - 25 - 110 =
// 365.
void TSearchPanel::Place(TControl* Control, Integer Left, Integer Top, Integer AWidth, Integer AHeight)
{
    // Right to left the controls keep their distance from the right edge.
    if (UseRightToLeftAlignment())
        Left = Width() - Left - AWidth;
    Control->SetBounds(Left, Top, AWidth, AHeight);
}

void TSearchPanel::CreateWnd()
{
    // OnCreated fires only after the base class has created the window.
    TPanel::CreateWnd();
    if (OnCreated)
        OnCreated(this);
}

void TSearchPanel::PlaceControls()
{
    // From the left: the exit button at 5 to 19, the edit at 25 to 135, then forward, backward and
    // highlight buttons 90 wide with 5 between them. A hidden button is given height 0.
    Place(FEdit, 25, 6, 110, FEdit->Height());
    Place(FForwardButton, 140, 5, 90, FForwardButton->Visible() ? 23 : 0);
    Place(FBackwardButton, 235, 5, 90, FBackwardButton->Visible() ? 23 : 0);
    Place(FExitButton, 5, 7, 14, 14);
    Place(FHighlightButton, 330, 5, 90, FHighlightButton->Visible() ? 23 : 0);
    // With the highlight button hidden, the check box takes its place at 330. The box is mirrored
    // here by hand, because it keeps its own width.
    const Integer BoxLeft = FHighlightButton->Visible() ? 425 : 330;
    // The box is mirrored by the same formula as Place, using the box's own width.
    FMatchCase->SetBounds(UseRightToLeftAlignment() ? Width() - BoxLeft - FMatchCase->Width() : BoxLeft, 8,
                          FMatchCase->Width(), FMatchCase->Visible() ? 18 : 0);
}

void TSearchPanel::SetColorTo(TColor Value)
{
    FColorTo = Value;
    Invalidate();
}

void TSearchPanel::EditChanged()
{
    // Empty text disables forward, backward and highlight alike.
    const bool HasText = !FEdit->Text().isEmpty();
    for (TExGridButton* Button : {FForwardButton, FBackwardButton, FHighlightButton})
        Button->SetEnabled(HasText);
    if (OnEditChange)
        OnEditChange(this);
}

void TSearchPanel::Paint()
{
    TPanel::Paint();
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    // With FColorTo at clNone the panel is filled with its own colour. Otherwise a gradient runs
    // from Color() to FColorTo.
    if (FColorTo == clNone) {
        C->Brush()->SetColor(Color());
        C->FillRect(R);
    } else {
        FillGradient(C, Color(), FColorTo, 32, R, false);
    }
    // The top line spans the whole client width, from R.Left to R.Right.
    C->Pen()->SetColor(FLineColor);
    C->MoveTo(R.Left, R.Top);
    C->LineTo(R.Right, R.Top);
}
