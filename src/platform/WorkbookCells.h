#pragma once
// What the workbook readers and the writer share about cells: the number
// formats that show dates or times, date serials as day numbers, and the
// escapes a workbook package writes for characters XML cannot hold.
#include "platform/WorkbookReader.h"

#include <pugixml.hpp>

#include <optional>
#include <vector>

namespace platform {

// What a number format shows: a number, a date (perhaps with a time), or
// a time of day or a duration without a date.
enum class TFormatShows { fsNumber, fsDate, fsTime };

// By a d, m, y, h or s outside quotes, escapes and brackets (elapsed-time
// brackets such as [h] count); without d, y or a month name it shows a time.
TFormatShows FormatCodeShows(const String& Code);
TFormatShows BuiltInFormatShows(int Id);
// What each cell format (the cellXfs entries) of a package's styles shows,
// and what the cell format of a cell's "s" shows by that list.
std::vector<TFormatShows> CellFormatsShown(const pugi::xml_node& StyleSheet);
TFormatShows StyleShows(const std::vector<TFormatShows>& Shown, int Style);

// The day number (days since 1899-12-30, the time of day as its fraction)
// of a date cell's serial in its workbook's date system: the 1900 system
// counts 1900-01-01 as 1 and a 1900-02-29 that never was as 60, the 1904
// system 1904-01-01 as 0. A time format's value, and a serial below 1 in
// the 1900 system, is a time of day. nullopt for a serial that is no date
// up to 9999-12-31: negative, day 60 of 1900, beyond, or not finite.
std::optional<double> WorkbookDayNumber(double Serial, bool Date1904, bool TimeOnly);
TWorkbookCell NumberCell(double Number);
// A cell of a date or time format: its day number, or its serial as a
// number when that is no date.
TWorkbookCell DateCell(double Serial, bool Date1904, bool TimeOnly);

// Whether XML 1.0 holds the character as it is (a CR is read back as LF).
bool IsPlainXmlCharacter(QChar C);
// "_xHHHH_" is the UTF-16 unit HHHH; "_x005F_" before "xHHHH_" keeps that
// text literal. A malformed escape stays as it is.
String DecodeWorkbookEscapes(const String& Text);
// The inverse: every character XML cannot hold as "_xHHHH_", and the "_"
// of every literal "_xHHHH_" as "_x005F_".
String EscapeWorkbookText(const String& Text);

} // namespace platform
