// The multi-column drop-down's selection presets and component styles: the
// list drop-downs' table (ExDropDown_Styles.cpp), every style of it.
#include "grid/dropdown/ExMultiColumnDropDown.h"

namespace exmulticolumn {

void TExMultiColumnDropDown::SetSelectionColorStyle(TSelectionColorStyle Value)
{
    TakeListPresetColors(*this, Value);
    TExCustomDropDown::SetSelectionColorStyle(Value);
}

void TExMultiColumnDropDown::SetComponentStyle(TQVXStyle AStyle)
{
    TExCustomDropDown::SetComponentStyle(AStyle);
    if (const TListStyle* S = ListStyleOf(AStyle))
        ApplyListStyle(*this, *S);
}

} // namespace exmulticolumn
