/*
 * Gives the system's dialogs one frame and one look, and guards against losing work on close.
 * TShellForm builds the title panel in its constructor, fills it from the language table at
 * creation through the virtual FormCreate and Set_Lang, and records a text of the window's work
 * right after each showing. A close by Escape or by the X sets a flag that CloseQuery takes and
 * clears; only then does it compare the current Work_Text with the recorded one and ask before
 * discarding. The free functions give buttons and grids the shared look.
 */
#include "shellcore/UShellForm.h"

#include "grid/control/ExGrid.h"
#include "rtl/Dialogs.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

#include <QEvent>

#include <algorithm>
#include <optional>
#include <utility>

void Shell_Window_Font(TFont* Font)
{
    Font->SetName(QStringLiteral("Verdana"));
    // A negative height sets the character height in pixels, without the internal leading.
    Font->SetHeight(-11);
}

void Shell_Button_Look(TLbButton* Button)
{
    Button->SetColor(Shell_Window_Color);
    Button->SetColorWhenDown(Shell_Button_Down_Color);
    Button->SetLightColor(clGray);
    Button->SetShowHint(true);
    Button->SetStyle(bsEncarta);
    Button->SetHotTrackColor(clYellow);
}

void Shell_Button_Glyph(TLbButton* Button, const char* Resource)
{
    TBitmap Picture;
    Picture.LoadFromResourceName(QLatin1String(Resource));
    Button->SetGlyph(&Picture);
    Button->SetNumGlyphs(1);
}

void Shell_Grid_Cut_Texts(TExStringGrid* Grid)
{
    Grid->SetEnhTextSize(true);
    Grid->SetHintShowLargeText(true);
    // Below the pointer: a hint window over the cell would take the pointer
    // from the grid, and with it the next cell's hint.
    Grid->SetHintShowLargeTextPos(hpCursor);
    Grid->SetShowHint(true);
}

TShellForm::TShellForm(TComponent* AOwner, Integer Caption_Text) : TForm(AOwner), FCaption_Text(Caption_Text)
{
    Init_Shell_Resources();
    SetBorderStyle(bsSingle);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetPosition(poScreenCenter);
    SetColor(Shell_Window_Color);
    Shell_Window_Font(Font());

    P_Title = new TPanel(this);
    P_Title->SetParent(this);
    P_Title->SetAlign(alTop);
    P_Title->SetHeight(69);
    P_Title->SetBevelOuter(bvNone);
    P_Title->SetColor(Shell_Window_Color);
    P_Title->SetShowCaption(false);

    L_SW_Code = new TLabel(this);
    L_SW_Code->SetParent(P_Title);
    L_SW_Code->SetParentFont(false);
    L_SW_Code->Font()->SetName(QStringLiteral("Verdana"));
    L_SW_Code->Font()->SetHeight(-32);
    L_SW_Code->Font()->SetColor(clGray);
    L_SW_Code->SetAutoSize(true);
    L_SW_Code->SetLeft(16);
    L_SW_Code->SetTop(8);

    L_SW_Desc = new TLabel(this);
    L_SW_Desc->SetParent(P_Title);
    L_SW_Desc->SetParentFont(false);
    Shell_Window_Font(L_SW_Desc->Font());
    L_SW_Desc->Font()->SetStyle(TFontStyles{fsBold});
    L_SW_Desc->Font()->SetColor(clGray);
    L_SW_Desc->SetAutoSize(true);
    L_SW_Desc->SetLeft(16);
    L_SW_Desc->SetTop(42);
    // A long translation ends in "…" within the window, whole in the hint.
    P_Title->OnResize = [this](TObject*) { L_SW_Desc->SetMaxWidth(P_Title->Width() - L_SW_Desc->Left() - 6); };

    // Routed through the virtual FormCreate, so a derived window's override runs at creation.
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

void TShellForm::FormCreate(TObject*)
{
    L_SW_Code->SetCaption(SW_Code);
    Set_Lang();
}

void TShellForm::Set_Lang()
{
    SetCaption(Lang.Strings(FCaption_Text));
    // The description is always the text right after the caption; with Caption_Text 100 the
    // caption is Lang[100] and the description Lang[101].
    L_SW_Desc->SetCaption(Lang.Strings(FCaption_Text + 1));
}

namespace {

// What a window holds now; a failure to tell counts as a change.
std::optional<String> Shell_Work_Text(TShellForm& Form)
{
    try {
        // Any exception from a derived Work_Text is caught here, so neither the showing nor a
        // close fails on it.
        return Form.Work_Text();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

} // namespace

void TShellForm::DoShow()
{
    // Each showing starts with no close marked as one that asks.
    FAsk_Before_Discard = false;
    // An edit left open when the window closed would take its text into
    // what this showing loads.
    for (Integer I = 0; I < ComponentCount(); ++I)
        if (auto* Grid = dynamic_cast<TExStringGrid*>(Components(I)))
            Grid->CancelInplaceEdit();
    TForm::DoShow();
    // Taken after the base showing, so whatever the showing itself sets up counts as the starting
    // state. When Work_Text throws here, the recorded text is empty.
    FShown_Work = Shell_Work_Text(*this).value_or(String());
}

Boolean TShellForm::Holds_Changes()
{
    const std::optional<String> Now = Shell_Work_Text(*this);
    // A text that cannot be had counts as a change, so the question is asked rather than skipped.
    return !Now || *Now != FShown_Work;
}

bool TShellForm::CloseQuery()
{
    // Read and cleared at once, so the mark applies only to this close, even when the base or the
    // user refuses it.
    const bool Ask = std::exchange(FAsk_Before_Discard, false);
    // The base's own refusal wins, and then nothing is asked.
    if (!TForm::CloseQuery())
        return false;
    // A habitual Escape, or the X, must not throw work away unasked; No
    // is the default, so Enter keeps it too.
    if (!Ask || !Holds_Changes())
        return true;
    return MessageDlg(Lang.Strings(Text_Discard_Changes), mtConfirmation, mbYesNo, 0, mbNo) == mrYes;
}

bool TShellForm::WidgetEvent(QEvent* Event)
{
    if (Event->type() == QEvent::Close)
        FAsk_Before_Discard = true;
    return TForm::WidgetEvent(Event);
}

void TShellForm::CMDialogKey(TCMDialogKey& Message)
{
    TForm::CMDialogKey(Message);
    // A non-zero Result means the base handled the key, and mrCancel means it closed the window
    // the way a Cancel button taking Escape does.
    if (Message.CharCode == VK_ESCAPE && Message.Result != 0 && ModalResult() == mrCancel)
        FAsk_Before_Discard = true;
}

void TShellForm::Add_Button_Panel()
{
    P_Button = new TPanel(this);
    P_Button->SetParent(this);
    P_Button->SetAlign(alBottom);
    P_Button->SetHeight(40);
    P_Button->SetBevelOuter(bvNone);
    P_Button->SetShowCaption(false);

    Btn_OK = new TLbButton(this);
    Btn_OK->SetParent(P_Button);
    Shell_Button_Look(Btn_OK);
    Shell_Button_Glyph(Btn_OK, "BTN_OK");

    Btn_Cancel = new TLbButton(this);
    Btn_Cancel->SetParent(P_Button);
    Shell_Button_Look(Btn_Cancel);
    Shell_Button_Glyph(Btn_Cancel, "BTN_CANCEL");
    // With mrCancel as its modal result, a click closes the window without setting the mark, so
    // the button's own click never asks.
    Btn_Cancel->SetModalResult(mrCancel);
    Btn_Cancel->SetCancel(true);
    Place_Buttons();
}

void TShellForm::Place_Buttons()
{
    // Windows without the button panel may call this too; it then does nothing.
    if (!P_Button)
        return;
    const Integer W = ClientWidth();
    // With a client width of 400, OK spans 164 to 274 and Cancel spans 282 to 392, leaving 8
    // pixels between them and 8 to the right edge.
    Btn_OK->SetBounds(W - 2 * 110 - 16, 6, 110, 28);
    Btn_Cancel->SetBounds(W - 110 - 8, 6, 110, 28);
}

TLabel* TShellForm::Add_Label(Integer Left, Integer Top)
{
    auto* Label = new TLabel(this);
    Label->SetParent(this);
    Label->SetAutoSize(true);
    Label->SetLeft(Left);
    Label->SetTop(Top);
    return Label;
}

void TShellForm::Keep_Client_Size(Integer Min_Width, Integer Max_Width, Integer Min_Height)
{
    // Only the width has an upper bound, and Min_Width must not exceed Max_Width, as std::clamp
    // requires. With bounds of 300 to 600, a width of 700 becomes 600 and a width of 250 becomes
    // 300.
    const Integer Width = std::clamp(ClientWidth(), Min_Width, Max_Width);
    if (ClientWidth() != Width)
        SetClientWidth(Width);
    if (ClientHeight() < Min_Height)
        SetClientHeight(Min_Height);
}
