/*
 * A numeric drop-down whose pop-up holds a track bar, with the edit's text and the bar's position
 * following each other. The range, step and page size live in fields here and are pushed to the
 * bar each time the pop-up opens, so values set before the bar exists still reach it. Typed text
 * goes through Change to SetPosition, which lets the bar adjust it and rewrites the text; moving
 * the bar goes through TrackChange to the text and OnTrackChange. Up and Down keys and mouse drags
 * also step the position.
 */
#include "grid/dropdown/ExTrackBarDropDown.h"

TExTrackBarDropDown::TExTrackBarDropDown(TComponent* AOwner) : TExCustomDropDown(AOwner) {}

void TExTrackBarDropDown::AfterConstruction()
{
    TExCustomDropDown::AfterConstruction();
    SetEditorEnabled(false);
    SetDropDownEnabled(true);
    SetEditType(etNumeric);
    DropDownHeader()->SetVisible(false);
    DropDownFooter()->SetVisible(false);
    SetForceShadow(true);
}

void TExTrackBarDropDown::CreateDropDownForm()
{
    TExCustomDropDown::CreateDropDownForm();
    if (!FTrackBar) {
        FTrackBar = new TTrackBar(this);
        FTrackBar->SetParent(DropDownForm());
        FTrackBar->SetBounds(0, 0, FTrackBar->Width(), 40);
    }
    // Assigned on every call, outside the creation branch, so the handler is set even when the bar
    // already existed.
    FTrackBar->OnChange = [this](TObject* Sender) { TrackChange(Sender); };
}

void TExTrackBarDropDown::DoBeforeDropDown()
{
    TExCustomDropDown::DoBeforeDropDown();
    DropDownForm()->SetCancelOnDeActivate(false);
    if (!FTrackBar)
        return;
    FTrackBar->SetMin(FMin);
    FTrackBar->SetMax(FMax);
    FTrackBar->SetPosition(FPosition);
    FTrackBar->SetPageSize(FPageSize);
    FTrackBar->SetFrequency(FFrequency);
    // The bar takes the edit's width at each opening.
    FTrackBar->SetWidth(Width());
    SetControl(FTrackBar);
}

void TExTrackBarDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TExCustomDropDown::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FTrackBar)
        FTrackBar = nullptr;
}

void TExTrackBarDropDown::SetPosition(Integer Value)
{
    // Stored first, so a position set while no bar exists is applied at the next opening.
    FPosition = Value;
    if (!FTrackBar)
        return;
    FTrackBar->SetPosition(Value);
    // Read back so FPosition holds the value the bar kept, not the one asked for.
    FPosition = FTrackBar->Position();
    // The track bar tells only a move: a value it took back to the position
    // it had ("22" or "105" to 10) would stay shown, and be stored, as
    // typed.
    if (GetText() != IntToStr(FPosition))
        ShowPosition();
}

void TExTrackBarDropDown::SetMin(Integer Value)
{
    FMin = Value;
    if (!FTrackBar)
        return;
    FTrackBar->SetMin(Value);
    // As with the position, the bar's own value is kept.
    FMin = FTrackBar->Min();
}

void TExTrackBarDropDown::SetMax(Integer Value)
{
    FMax = Value;
    if (!FTrackBar)
        return;
    FTrackBar->SetMax(Value);
    FMax = FTrackBar->Max();
}

void TExTrackBarDropDown::SetFrequency(Integer Value)
{
    FFrequency = Value;
    if (FTrackBar)
        FTrackBar->SetFrequency(Value);
}

void TExTrackBarDropDown::SetPageSize(Integer Value)
{
    FPageSize = Value;
    if (FTrackBar)
        FTrackBar->SetPageSize(Value);
}

void TExTrackBarDropDown::TrackChange(TObject*)
{
    if (!FTrackBar)
        return;
    FPosition = FTrackBar->Position();
    ShowPosition();
    if (OnTrackChange)
        OnTrackChange(this);
}

void TExTrackBarDropDown::ShowPosition()
{
    SetPlainText(IntToStr(FPosition));
}

void TExTrackBarDropDown::Change()
{
    TExCustomDropDown::Change();
    Integer Value = 0;
    // Text that is no integer leaves the position unchanged.
    if (TryStrToInt(GetText(), Value))
        SetPosition(Value);
}

void TExTrackBarDropDown::WMKeyDown(TWMKey& Message)
{
    const Word Key = Message.CharCode;
    TExCustomDropDown::WMKeyDown(Message);
    // Keys step only with the editor off and Alt not held. Up lowers by Frequency and Down raises
    // it; a step that would pass Min or Max is skipped, not clamped: Position 3, Frequency 5, Min
    // 0 leaves Up without effect.
    if (EditorEnabled() || GetKeyState(VK_MENU) < 0)
        return;
    if (Key == VK_UP && FPosition - FFrequency >= FMin)
        SetPosition(FPosition - FFrequency);
    else if (Key == VK_DOWN && FPosition + FFrequency <= FMax)
        SetPosition(FPosition + FFrequency);
}

void TExTrackBarDropDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TExCustomDropDown::MouseDown(Button, Shift, X, Y);
    if (!CanDrag())
        return;
    FMouseX = X;
    FMouseDragging = true;
}

void TExTrackBarDropDown::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TExCustomDropDown::MouseMove(Shift, X, Y);
    if (!FMouseDragging || !CanDrag())
        return;
    // FMouseX is renewed on every move and the division truncates, so each move counts alone: D 25
    // with PageSize 10 steps 2, while D 4 steps 0.
    const Integer D = X - FMouseX;
    FMouseX = X;
    // Without a page size a drag has no step.
    if (FPageSize > 0)
        SetPosition(FPosition + D / FPageSize);
}

void TExTrackBarDropDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TExCustomDropDown::MouseUp(Button, Shift, X, Y);
    // Any button's release ends the drag.
    FMouseDragging = false;
}
