#pragma once
// What the workbook readers and the writer share about cells: the number
// formats that show dates or times, date serials as day numbers, and the
// escapes a workbook package writes for characters XML cannot hold.
#include "platform/WorkbookReader.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// What a number format shows: a number, a date (perhaps with a time), a
// time of day, or an elapsed time ("[h]:mm:ss": hours beyond a day).
enum class TFormatShows { fsNumber, fsDate, fsTime, fsElapsed };

// The longest number format a spreadsheet program writes. A longer one
// reads as General: its units and texts would go into every cell's text
// ("[" and a million "h" are a million digits a cell).
inline constexpr qsizetype WorkbookMaxFormatLength = 255;
// The most cell formats and number formats a package's styles may hold
// (a legacy workbook numbers its formats in 16 bits).
inline constexpr qsizetype WorkbookMaxStyleFormats = 65536;

// By a d, m, y, h or s outside quotes, escapes and brackets; without d, y
// or a month name it shows a time, an elapsed one with an elapsed-time
// bracket ([h], [mm], [ss]). A code beyond WorkbookMaxFormatLength shows
// a number.
TFormatShows FormatCodeShows(const String& Code);
TFormatShows BuiltInFormatShows(int Id);

// An elapsed-time format taken apart into its units and texts, once for
// every cell in it.
struct TElapsedFormat;

// A cell format as the readers take it: what it shows and, for an elapsed
// time, its parts (shared by the copies of the format).
struct TCellFormat {
    TFormatShows Shows = TFormatShows::fsNumber;
    std::shared_ptr<const TElapsedFormat> Elapsed;
};
TCellFormat CellFormatOfCode(const String& Code);
TCellFormat BuiltInCellFormat(int Id);
// The cell formats (the cellXfs entries) of a package's styles part, read
// as a stream; raises naming the part beyond WorkbookMaxStyleFormats. The
// one of a cell's "s" by that list.
std::vector<TCellFormat> CellFormats(const TOfficePackage& Package, const std::string& StylesPart);
const TCellFormat& StyleFormat(const std::vector<TCellFormat>& Formats, int Style);

// The day number (days since 1899-12-30, the time of day as its fraction)
// of a date cell's serial in its workbook's date system: the 1900 system
// counts 1900-01-01 as 1 and a 1900-02-29 that never was as 60, the 1904
// system 1904-01-01 as 0; a 1900 serial below 1 is a time of day. nullopt
// for a serial that is no date up to 9999-12-31: negative, day 60 of 1900,
// beyond, or not finite.
std::optional<double> WorkbookDayNumber(double Serial, bool Date1904);
// The last millisecond of 9999-12-31, where the dates of a workbook end.
inline constexpr double WorkbookLastDayNumber = 2958465 + 86399999 / 86400000.0;
// The time of day of a serial (its fraction, whatever the date system);
// nullopt when negative or not finite.
std::optional<double> WorkbookTimeOfDay(double Serial);
// The text a spreadsheet shows for Days in an elapsed-time format: the
// bracketed unit counts on past its day, hour or minute ("36:05:00" for
// 1.5035 days in "[h]:mm:ss"), seconds rounded to the places shown, the
// smaller units below it; ':' and '.' as the user's time and decimal
// separators when the format was taken apart. nullopt for a value too
// large to count in seconds, or a format that shows no elapsed time.
std::optional<String> ElapsedText(double Days, const TCellFormat& Format);

// A number cell's value as a package writes it, read as QByteArrayView's
// toDouble reads it (Ok false where that refuses it): the plain decimal
// form ("-12.25", "1E-3": a minus, digits, places, an exponent) directly,
// any other through toDouble.
double WorkbookNumberValue(QByteArrayView Written, bool& Ok);
TWorkbookCell NumberCell(double Number);
// The text of a number cell as FloatToStr gives it: the number as the
// package wrote it, its point the user's decimal separator, where that is
// already FloatToStr's form (IsFloatToStrForm), which it is for most
// cells; else FloatToStr of the number.
String WorkbookNumberText(const TWorkbookCell& Cell);
// Whether FloatToStr gives back Text for the number Text reads as (its
// point the decimal separator): at most 15 significant digits, which a
// double keeps and FloatToStr's 15 give back, no exponent, no sign but a
// minus before a number other than zero, no zeros that FloatToStr leaves
// out (before the point, at the end of the places), and no more than 15
// digits before the point or three zeros after "0.", where FloatToStr
// writes an exponent.
bool IsFloatToStrForm(QByteArrayView Text);
// The one rule of both readers for a number in its cell format: a date as
// its day number, a time format's value as its time of day, an elapsed
// time as its text, the number itself in a number format or where it is
// no date, time or duration.
TWorkbookCell FormattedCell(double Number, const TCellFormat& Format, bool Date1904);
// The same into a cell of no value yet, whose text and number it sets.
void SetFormattedValue(TWorkbookCell& Cell, double Number, const TCellFormat& Format, bool Date1904);

// Texts kept as one run of bytes with their ends: a table of many short
// texts (a workbook's shared texts) takes little more than its characters,
// a text of Latin-1 characters alone one byte a character, any other its
// UTF-16 units as they are. At most 4 GB, beyond any file the grid reads.
class TTextTable {
public:
    void Append(const String& Text);
    qsizetype Count() const { return qsizetype(FEnds.size()); }
    String Text(qsizetype Index) const;

private:
    QByteArray FBytes;
    std::vector<quint32> FEnds;
    // Whether each text is kept in UTF-16 units.
    std::vector<bool> FWide;
};

// Whether XML 1.0 holds the character as it is (a CR is read back as LF).
bool IsPlainXmlCharacter(QChar C);
// A cell's text (a shared or inline text, a formula's text result) with
// its escapes decoded as LibreOffice decodes them: "_xHHHH_" (the hex
// digits in either case) is the UTF-16 unit HHHH where that is one XML
// cannot hold (below U+0020, a surrogate, U+FFFE, U+FFFF) or "_" (so
// "_x005F_x0041_" is "_x0041_"); another ("_x00E9_", "_x0041_") stays as
// it stands, as both LibreOffice and openpyxl show it. A malformed one
// stays as it is.
String DecodeWorkbookEscapes(const String& Text);
// A sheet's name: every "_xHHHH_" decoded, as LibreOffice reads names.
String DecodeSheetNameEscapes(const String& Name);
// The inverses: every character XML cannot hold as "_xHHHH_", and the "_"
// of every literal escape the decoding would take as "_x005F_".
String EscapeWorkbookText(const String& Text);
String EscapeSheetName(const String& Name);

} // namespace platform
