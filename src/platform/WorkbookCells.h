#pragma once
// What the workbook readers and the writer share about cells: the number
// formats that show dates or times, date serials as day numbers, and the
// escapes a workbook package writes for characters XML cannot hold.
#include "platform/WorkbookReader.h"

#include <pugixml.hpp>

#include <optional>
#include <vector>

namespace platform {

// What a number format shows: a number, a date (perhaps with a time), a
// time of day, or an elapsed time ("[h]:mm:ss": hours beyond a day).
enum class TFormatShows { fsNumber, fsDate, fsTime, fsElapsed };

// By a d, m, y, h or s outside quotes, escapes and brackets; without d, y
// or a month name it shows a time, an elapsed one with an elapsed-time
// bracket ([h], [mm], [ss]).
TFormatShows FormatCodeShows(const String& Code);
TFormatShows BuiltInFormatShows(int Id);

// A cell format as the readers take it: what it shows and, for an elapsed
// time, the code that says which units.
struct TCellFormat {
    TFormatShows Shows = TFormatShows::fsNumber;
    String ElapsedCode;
};
TCellFormat CellFormatOfCode(const String& Code);
TCellFormat BuiltInCellFormat(int Id);
// The cell formats (the cellXfs entries) of a package's styles, and the
// one of a cell's "s" by that list.
std::vector<TCellFormat> CellFormats(const pugi::xml_node& StyleSheet);
const TCellFormat& StyleFormat(const std::vector<TCellFormat>& Formats, int Style);

// The day number (days since 1899-12-30, the time of day as its fraction)
// of a date cell's serial in its workbook's date system: the 1900 system
// counts 1900-01-01 as 1 and a 1900-02-29 that never was as 60, the 1904
// system 1904-01-01 as 0; a 1900 serial below 1 is a time of day. nullopt
// for a serial that is no date up to 9999-12-31: negative, day 60 of 1900,
// beyond, or not finite.
std::optional<double> WorkbookDayNumber(double Serial, bool Date1904);
// The time of day of a serial (its fraction, whatever the date system);
// nullopt when negative or not finite.
std::optional<double> WorkbookTimeOfDay(double Serial);
// The text a spreadsheet shows for Days in an elapsed-time format: the
// bracketed unit counts on past its day, hour or minute ("36:05:00" for
// 1.5035 days in "[h]:mm:ss"), seconds rounded to the places shown, the
// smaller units below it; ':' and '.' as the user's time and decimal
// separators. nullopt for a value too large to count in seconds.
std::optional<String> ElapsedText(double Days, const String& Code);

TWorkbookCell NumberCell(double Number);
// The one rule of both readers for a number in its cell format: a date as
// its day number, a time format's value as its time of day, an elapsed
// time as its text, the number itself in a number format or where it is
// no date, time or duration.
TWorkbookCell FormattedCell(double Number, const TCellFormat& Format, bool Date1904);

// Whether XML 1.0 holds the character as it is (a CR is read back as LF).
bool IsPlainXmlCharacter(QChar C);
// "_xHHHH_" is the UTF-16 unit HHHH; "_x005F_" before "xHHHH_" keeps that
// text literal. A malformed escape stays as it is.
String DecodeWorkbookEscapes(const String& Text);
// The inverse: every character XML cannot hold as "_xHHHH_", and the "_"
// of every literal "_xHHHH_" as "_x005F_".
String EscapeWorkbookText(const String& Text);

} // namespace platform
