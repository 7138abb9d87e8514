#pragma once
// The string grid's filter drop-down lists and the window that never takes
// the focus (the translucent picture of a selection shows in it).
#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"

#include <functional>

class QObject;
class TExStringGrid;

// A drop-down entry "name=condition", or one text that is both: the name
// and the condition.
String EntryName(const String& Entry);
String EntryCondition(const String& Entry);

using TDropSelectEvent = std::function<void(TObject* Sender, Integer ItemIndex)>;

// Both lists close where the platform would send them cancel mode, which
// never comes here: when the focus leaves them, on a press outside them,
// when their window is deactivated, and on Escape and Alt+Up or Alt+Down.
// A press on the grid leaves the open column to the grid's release, so that
// the same header button closes the list instead of opening it again.

// The single-choice list: Enter and every mouse release over the items hide
// it and report the selected entry.
class TDropList : public TListBox {
public:
    // AGrid owns the list and is its parent.
    explicit TDropList(TExStringGrid* AGrid);
    // Closes no more: the grid may be going away with it.
    ~TDropList() override;

    TDropSelectEvent OnSelect;

protected:
    QWidget* CreateWidget() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Outside the list, the drop-down closes.
    void WMCancelMode(TMessage& Message) override;

private:
    void Choose();

    TExStringGrid* FGrid;
    QObject* FCloser = nullptr;
};

// The check list: every toggled check mark reports OnSelect with -1; a
// click on an entry's text ticks it as a click on its box does; Enter
// closes it.
class TDropCheckList : public TCheckListBox {
public:
    explicit TDropCheckList(TExStringGrid* AGrid);
    ~TDropCheckList() override;

    TDropSelectEvent OnSelect;

protected:
    QWidget* CreateWidget() override;
    void ClickCheck() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMCancelMode(TMessage& Message) override;

private:
    TExStringGrid* FGrid;
    QObject* FCloser = nullptr;
};

// A frameless window that never becomes active nor takes the focus, shown
// at 192/255 opacity, so that no window loses its activation to it.
class TNoActiveForm : public TForm {
public:
    explicit TNoActiveForm(TComponent* AOwner);
};
