// The grid drop-down's selection presets and component styles: the list
// drop-downs' table (ExDropDown_Styles.cpp) but for the 2010 styles, which
// leave its list as the base style does.
#include "grid/control/ExCustomGridDropDown.h"

namespace exgriddropdown {

namespace {

bool IsGridDropDownListStyle(TQVXStyle Style)
{
    return Style != tsOffice2010Blue && Style != tsOffice2010Silver && Style != tsOffice2010Black;
}

} // namespace

void TCustomExGridDropDown::SetSelectionColorStyle(TSelectionColorStyle Value)
{
    TakeListPresetColors(*this, Value);
    TExCustomDropDown::SetSelectionColorStyle(Value);
}

void TCustomExGridDropDown::SetComponentStyle(TQVXStyle AStyle)
{
    TExCustomDropDown::SetComponentStyle(AStyle);
    const TListStyle* S = ListStyleOf(AStyle);
    if (S && IsGridDropDownListStyle(AStyle))
        ApplyListStyle(*this, *S);
}

} // namespace exgriddropdown
