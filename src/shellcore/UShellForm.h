#pragma once
// The common frame of the system's dialogs: background 15595512, Verdana
// 11 pixels, centred on the screen, a single border with only the system
// menu, a title panel P_Title (69 pixels) holding the software code
// L_SW_Code in large grey letters and the window's description L_SW_Desc in
// bold grey. Set_Lang takes the caption from the first text of the window's
// block and the description from the second; windows with more texts
// override it.
#include "rtl/ExtCtrls.h"
#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"
#include "shellcore/LbButton.h"

// Colour of every window of the system: RGB(248, 247, 237).
inline constexpr TColor Shell_Window_Color = 15595512;
// Pressed colour of the windows' buttons: RGB(255, 128, 0).
inline constexpr TColor Shell_Button_Down_Color = 33023;

// Gives Font the windows' font: Verdana, 11 pixels.
void Shell_Window_Font(TFont* Font);
// The look every window gives its push buttons (face 15595512, pressed
// 33023, light colour grey, hint shown, style bsEncarta, hot-track yellow).
void Shell_Button_Look(TLbButton* Button);
// A picture of the program's resources ("STEP_NEW", "BTN_OK" ...) as the
// button's glyph of one frame.
void Shell_Button_Glyph(TLbButton* Button, const char* Resource);

class TExStringGrid;
// A header or cell text the grid's column cuts ends in the drawing
// routine's "..." and shows whole in the cell's hint, below the pointer.
void Shell_Grid_Cut_Texts(TExStringGrid* Grid);

class TShellForm : public TForm {
public:
    // Caption_Text is the first text of the window's block.
    TShellForm(TComponent* AOwner, Integer Caption_Text);

    // Caption := text Caption_Text, L_SW_Desc := the next one.
    virtual void Set_Lang();
    Integer Caption_Text() const { return FCaption_Text; }

    // The question before a close by Escape or by the window's X discards
    // changes.
    static constexpr Integer Text_Discard_Changes = 61;
    // What OK would save now, as text, in a window whose Cancel discards
    // work; empty (the default) in the others. The work the window holds
    // is what differs from the text right after the showing.
    virtual String Work_Text() { return {}; }
    Boolean Holds_Changes();
    // After the window's own: a close by Escape or by the window's X asks
    // before it discards changes; No keeps the window open. The Cancel
    // button's own click, and a close by code, ask nothing.
    bool CloseQuery() override;
    // The window's X marks its close as one that asks.
    bool WidgetEvent(QEvent* Event) override;

    TPanel* P_Title = nullptr;
    TLabel* L_SW_Code = nullptr;
    TLabel* L_SW_Desc = nullptr;
    // Only in windows that call Add_Button_Panel.
    TPanel* P_Button = nullptr;
    TLbButton* Btn_OK = nullptr;
    TLbButton* Btn_Cancel = nullptr;

protected:
    // The window's creation: L_SW_Code := SW_Code, then Set_Lang.
    virtual void FormCreate(TObject* Sender);
    // Every grid's edit left open ended untaken, the showing, then the text
    // of the work as shown.
    void DoShow() override;
    // An Escape that closes the window marks its close as one that asks.
    void CMDialogKey(TCMDialogKey& Message) override;
    // Adds P_Button (40 pixels, at the bottom) with Btn_OK and Btn_Cancel
    // (110 x 28) at its right end; Cancel, and Escape, close with Cancel.
    void Add_Button_Panel();
    // Places the two buttons for the current client width.
    void Place_Buttons();
    // A label sized to its text at (Left, Top) of the window.
    TLabel* Add_Label(Integer Left, Integer Top);
    // Puts the client size back within the bounds after the user resized
    // the window (a sizeable window's resize handler calls it).
    void Keep_Client_Size(Integer Min_Width, Integer Max_Width, Integer Min_Height);

private:
    Integer FCaption_Text;
    String FShown_Work;
    // The close under way came from Escape or the window's X.
    bool FAsk_Before_Discard = false;
};
