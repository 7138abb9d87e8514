/*
 * A drop-down for multi-line text: the value is the list of lines in FMemoText, edited in a memo
 * made with the pop-up form. DoBeforeDropDown copies the lines and the memo settings into the memo
 * at each opening. An accepted close copies the memo back in DropDownClosed, and a cancelled one
 * puts the stored lines back into the memo and skips that copy. Typing in the edit writes back
 * into the lines through Change, and FInternalUpdate keeps the edit's own shortened display from
 * being taken for typing. The memo keeps most keys and relays only Alt, Escape and F4 to the base.
 */
#include "grid/dropdown/ExMemoDropDown.h"

#include "rtl/Menus.h"

#include <QPlainTextEdit>

TExMemoDropDown::TExMemoDropDown(TComponent* AOwner)
    : TExCustomDropDown(AOwner), FMemoText(std::make_unique<TStringList>())
{
    // Any change to the lines, by Assign or SetText, records the old text and redraws the edit.
    FMemoText->OnChange = [this](TObject*) { LinesSet(); };
}

TExMemoDropDown::~TExMemoDropDown()
{
    // Detached so the list's own destruction cannot call LinesSet.
    FMemoText->OnChange = nullptr;
}

void TExMemoDropDown::CreateDropDownForm()
{
    TExCustomDropDown::CreateDropDownForm();
    // The memo is made once per component; it is handed to the base on every call.
    if (!FMemo) {
        FMemo = new TMemo(this);
        FMemo->SetParent(DropDownForm());
        FMemo->SetHeight(100);
        FMemo->OnChange = [this](TObject* Sender) { MemoChanged(Sender); };
        FMemo->TextEdit()->setFrameShape(QFrame::NoFrame);
    }
    SetControl(FMemo);
}

void TExMemoDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TExCustomDropDown::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMemo)
        FMemo = nullptr;
    if (Operation == opRemove && AComponent == FMemoPopup)
        FMemoPopup = nullptr;
}

void TExMemoDropDown::MemoChanged(TObject*)
{
    if (OnMemoChange)
        OnMemoChange(this);
}

void TExMemoDropDown::SetMemoText(TStrings* Value)
{
    FMemoText->Assign(Value);
    if (FMemo)
        FMemo->Lines()->Assign(Value);
}

void TExMemoDropDown::SetMemoReadOnly(bool Value)
{
    FMemoReadOnly = Value;
    // A closed pop-up takes the value at its next opening, in DoBeforeDropDown.
    if (FMemo && DroppedDown())
        FMemo->SetReadOnly(Value);
}

void TExMemoDropDown::DoBeforeDropDown()
{
    TExCustomDropDown::DoBeforeDropDown();
    // Leaving the pop-up does not count as a cancel, so lines being typed are not thrown away.
    DropDownForm()->SetCancelOnDeActivate(false);
    if (!FMemo)
        return;
    // Refilled at each opening, so edits left in a cancelled memo do not come back.
    FMemo->Lines()->SetText(FMemoText->Text());
    FMemo->SetPopupMenu(FMemoPopup);
    FMemo->SetMaxLength(MaxLength());
    FMemo->SetScrollBars(FMemoScrollBars);
    FMemo->SetReadOnly(FMemoReadOnly);
}

void TExMemoDropDown::LinesSet()
{
    // Lines given as lines (not typed) count as the text last set, so that
    // a cancelled pop-up gives them back as they were shown.
    FOldText = FMemoText->Text();
    UpdateEditText();
}

void TExMemoDropDown::DoHideDropDown(bool Cancel)
{
    // The focus coming back to the edit must not open the pop-up again.
    const bool SavedAutoDrop = FAutoDrop;
    FAutoDrop = false;
    // FCancelling stays true only for the span of this call; DropDownClosed reads it.
    FCancelling = Cancel;
    try {
        // The memo gets the stored lines back before the base closes the pop-up.
        if (Cancel && FMemo && DroppedDown())
            FMemo->Lines()->Assign(FMemoText.get());
        TExCustomDropDown::DoHideDropDown(Cancel);
        // The restored text shows shortened again where it cannot be typed.
        if (Cancel && !EditorEnabled())
            UpdateEditText();
    } catch (...) {
        // Both flags are restored on the failing path as on the normal one.
        FAutoDrop = SavedAutoDrop;
        FCancelling = false;
        throw;
    }
    FAutoDrop = SavedAutoDrop;
    FCancelling = false;
}

void TExMemoDropDown::DropDownClosed()
{
    TExCustomDropDown::DropDownClosed();
    // A cancelled close sets the old text next (the memo holds the lines
    // again): showing the lines first would be a change of its own.
    if (FCancelling)
        return;
    // Accepted: the memo's lines become the value, which through OnChange and LinesSet also
    // records FOldText.
    if (FMemo)
        FMemoText->SetText(FMemo->Lines()->Text());
    UpdateEditText();
    // The caret goes to the start with nothing selected.
    Perform(EM_SETSEL, 0, 0);
}

void TExMemoDropDown::DoEnter()
{
    TExCustomDropDown::DoEnter();
    if (FAutoDrop)
        DoShowDropDown();
}

void TExMemoDropDown::Change()
{
    // Text written by UpdateEditText is not copied back; OnChange is detached so that copying
    // typed text does not rewrite the edit under the caret.
    if (!FInternalUpdate) {
        const TNotifyEvent Saved = FMemoText->OnChange;
        FMemoText->OnChange = nullptr;
        FMemoText->SetText(GetText());
        FMemoText->OnChange = Saved;
    }
    TExCustomDropDown::Change();
}

void TExMemoDropDown::UpdateEditText()
{
    String Shown;
    // An empty list or a typeable edit shows the text whole.
    if (FMemoText->Count() == 0 || EditorEnabled()) {
        Shown = FMemoText->Text();
    } else {
        TBitmap Measure(1, 1);
        Measure.Canvas()->Font()->Assign(Font());
        const String First = FMemoText->Strings(0);
        const Integer Room = GetEditRect().Width();
        // A first line that fits is shown as it is, with "..." added when more lines follow, e.g.
        // "Alpha" and "Beta" show "Alpha..."; otherwise the first line is cut to the edit's width.
        if (GetTextSize(Measure.Canvas(), First).cx <= Room)
            Shown = FMemoText->Count() > 1 ? First + QStringLiteral("...") : First;
        else
            FitTextToWidth(Measure.Canvas(), First, Room, true, Shown);
    }
    // Set around the write so Change knows the editor wrote it.
    FInternalUpdate = true;
    SetPlainText(Shown);
    FInternalUpdate = false;
}

bool TExMemoDropDown::RelaysKey(Word Key)
{
    // GetKeyState below zero means Alt is held.
    return GetKeyState(VK_MENU) < 0 || Key == VK_ESCAPE || Key == VK_F4;
}

void TExMemoDropDown::ControlKeyDown(Word& Key, TShiftState Shift)
{
    // Ctrl+A selects the memo's whole text; the key still goes on to the base only if it is
    // relayed.
    if (Key == 'A' && Shift.Contains(ssCtrl) && FMemo)
        FMemo->SelectAll();
    if (RelaysKey(Key))
        TExCustomDropDown::ControlKeyDown(Key, Shift);
}

void TExMemoDropDown::ControlKeyUp(Word& Key, TShiftState Shift)
{
    if (RelaysKey(Key))
        TExCustomDropDown::ControlKeyUp(Key, Shift);
}

void TExMemoDropDown::ControlKeyPress(Char& Key)
{
    // Character 27 is Escape.
    if (GetKeyState(VK_MENU) < 0 || Key == QChar(27))
        TExCustomDropDown::ControlKeyPress(Key);
}
