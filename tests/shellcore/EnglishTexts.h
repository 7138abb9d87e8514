#pragma once
// The messages the tests expect, taken from the built-in English text
// table: a reworded text changes only the test that holds the wording
// (LangEnglish.TheMessagesTheTestsExpectKeepTheirWording).
#include "rtl/SysUtils.h"
#include "shellcore/ULanguage.h"

#include <initializer_list>

// Text Index as a message shows it.
inline String EnglishText(Integer Index)
{
    return Lang_English(Index);
}

// Text Index with the number a message appends (a range's limit, a row).
inline String EnglishText(Integer Index, Int64 Number)
{
    return Lang_English(Index) + QString::number(Number);
}

// Pattern Index filled with Args.
inline String EnglishFormat(Integer Index, std::initializer_list<TVarRec> Args)
{
    return Format(Lang_English(Index), Args);
}

// A table window's row check as OK shows it: the window's "Error row " text
// (ErrorRowText), the row's number, then the check's message.
inline String EnglishRowError(Integer ErrorRowText, Integer ARow, const String& Message)
{
    return Lang_English(ErrorRowText) + QString::number(ARow) + Message;
}
