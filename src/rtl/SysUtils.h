#pragma once
// String, number, date and file routines, and the exception classes.
#include "rtl/System.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

// Base of every error the runtime and the system raise. Message() is the
// text shown to the user; what() gives it in UTF-8.
class Exception : public std::exception {
public:
    explicit Exception(const String& Msg);
    const String& Message() const { return FMessage; }
    void SetMessage(const String& Msg);
    const char* what() const noexcept override { return FWhat.constData(); }

private:
    String FMessage;
    QByteArray FWhat;
};

#define RTL_DECLARE_EXCEPTION(Name, Base)                    \
    class Name : public Base {                               \
    public:                                                  \
        using Base::Base;                                    \
    };

RTL_DECLARE_EXCEPTION(EAbort, Exception)
RTL_DECLARE_EXCEPTION(EConvertError, Exception)
RTL_DECLARE_EXCEPTION(EListError, Exception)
RTL_DECLARE_EXCEPTION(EStringListError, EListError)
RTL_DECLARE_EXCEPTION(EArgumentException, Exception)
RTL_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
RTL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
RTL_DECLARE_EXCEPTION(EInvalidPointer, Exception)
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception)
RTL_DECLARE_EXCEPTION(EInOutError, Exception)
RTL_DECLARE_EXCEPTION(EStreamError, Exception)
RTL_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
RTL_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
RTL_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
RTL_DECLARE_EXCEPTION(EReadError, EStreamError)
RTL_DECLARE_EXCEPTION(EWriteError, EStreamError)
RTL_DECLARE_EXCEPTION(EIntOverflow, Exception)
RTL_DECLARE_EXCEPTION(ERangeError, Exception)
RTL_DECLARE_EXCEPTION(EIniFileException, Exception)
RTL_DECLARE_EXCEPTION(EMathError, Exception)
RTL_DECLARE_EXCEPTION(EInvalidOp, EMathError)
RTL_DECLARE_EXCEPTION(EZeroDivide, EMathError)

// The framework's message texts, as patterns for Format.
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidDate = "'%s' is not a valid date";
inline constexpr const char* SInvalidTime = "'%s' is not a valid time";
inline constexpr const char* SInvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SDateEncodeError = "Invalid argument to date encode";
inline constexpr const char* STimeEncodeError = "Invalid argument to time encode";
inline constexpr const char* SInvalidOp = "Invalid floating point operation";
inline constexpr const char* SCannotCreateDir = "Unable to create directory";

// ---------------------------------------------------------------------------
// Format settings

struct TFormatSettings {
    Char DecimalSeparator = u'.';
    Char ThousandSeparator = u',';
    Char DateSeparator = u'/';
    Char TimeSeparator = u':';
    String ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    String LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    String ShortTimeFormat = QStringLiteral("hh:nn");
    String LongTimeFormat = QStringLiteral("hh:nn:ss");
    String TimeAMString = QStringLiteral("AM");
    String TimePMString = QStringLiteral("PM");
    String CurrencyString = QStringLiteral("$");
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"; negative forms 0..15 as the framework numbers them.
    Byte CurrencyFormat = 0;
    Byte NegCurrFormat = 0;
    Byte CurrencyDecimals = 2;
    String ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    String LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
    String ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    String LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

    // The built-in settings ('.' as decimal separator), independent of the global one.
    static TFormatSettings Create() { return TFormatSettings(); }
};

// The process's settings, used by every routine without an explicit one.
// Starts as TFormatSettings::Create(); the program sets it from the user's choices.
extern TFormatSettings FormatSettings;

// ---------------------------------------------------------------------------
// Format and its argument list

// One argument of Format, typed as the framework's open-array element.
// Unsigned 32-bit values are kept as Int64 so they print unsigned.
struct TVarRec {
    enum TVType { vtInteger, vtBoolean, vtChar, vtExtended, vtString, vtPointer, vtInt64, vtUInt64 };

    TVarRec(int V) : VType(vtInteger), VInteger(V) {}
    TVarRec(unsigned V) : VType(vtInt64), VInt64(V) {}
    TVarRec(long V) : VType(vtInt64), VInt64(V) {}
    TVarRec(long long V) : VType(vtInt64), VInt64(V) {}
    TVarRec(unsigned long V) : VType(vtUInt64), VUInt64(V) {}
    TVarRec(unsigned long long V) : VType(vtUInt64), VUInt64(V) {}
    TVarRec(bool V) : VType(vtBoolean), VBoolean(V) {}
    TVarRec(double V) : VType(vtExtended), VExtended(V) {}
    TVarRec(char V) : VType(vtChar), VChar(QChar::fromLatin1(V)) {}
    TVarRec(QChar V) : VType(vtChar), VChar(V) {}
    TVarRec(const char* V) : VType(vtString), VString(V ? QString::fromUtf8(V) : QString()) {}
    TVarRec(const QString& V) : VType(vtString), VString(V) {}
    TVarRec(const void* V) : VType(vtPointer), VPointer(V) {}
    TVarRec(std::nullptr_t) : VType(vtPointer), VPointer(nullptr) {}

    TVType VType;
    union {
        Integer VInteger;
        bool VBoolean;
        QChar VChar;
        double VExtended;
        const void* VPointer;
        Int64 VInt64;
        UInt64 VUInt64;
    };
    QString VString;
};

// "%" [index ":"] ["-"] [width] ["." prec] type, type one of d u e f g n m p
// s x (either case); index, width and prec may be "*" (taken from the next
// Integer argument); "%%" is a percent sign. A pattern that does not fit its
// arguments, a width or precision above 65535, or a text that would grow
// more than 64 K characters beyond its string arguments raises
// EConvertError (SInvalidFormat); extra arguments are ignored.
String Format(const String& Pattern, std::initializer_list<TVarRec> Args);
String Format(const String& Pattern, std::initializer_list<TVarRec> Args, const TFormatSettings& Settings);
String Format(const String& Pattern, std::span<const TVarRec> Args);
String Format(const String& Pattern, std::span<const TVarRec> Args, const TFormatSettings& Settings);
// False (Result untouched) where Format would raise.
bool TryFormat(const String& Pattern, std::initializer_list<TVarRec> Args, String& Result);
bool TryFormat(const String& Pattern, std::span<const TVarRec> Args, String& Result);
bool TryFormat(const String& Pattern, std::span<const TVarRec> Args, String& Result,
               const TFormatSettings& Settings);

// ---------------------------------------------------------------------------
// Integers

String IntToStr(Integer Value);
String IntToStr(Cardinal Value);
String IntToStr(Int64 Value);
String IntToStr(UInt64 Value);
String IntToStr(long long Value);
String IntToStr(unsigned long long Value);
// Upper-case digits, at least Digits of them; negative values in two's complement.
String IntToHex(Integer Value, Integer Digits);
String IntToHex(Cardinal Value, Integer Digits);
String IntToHex(Int64 Value, Integer Digits);
String IntToHex(UInt64 Value, Integer Digits);
String IntToHex(long long Value, Integer Digits);
String IntToHex(unsigned long long Value, Integer Digits);

// Leading blanks, one sign, decimal digits or hex after "$", "0x", "0X", "x",
// "X"; nothing may follow the digits. Hex may use the whole unsigned range
// ("$FFFFFFFF" is -1); decimal out of range is an error.
Integer StrToInt(const String& S);
Integer StrToIntDef(const String& S, Integer Default);
bool TryStrToInt(const String& S, Integer& Value);
Int64 StrToInt64(const String& S);
Int64 StrToInt64Def(const String& S, Int64 Default);
bool TryStrToInt64(const String& S, Int64& Value);

// Windows' MulDiv: a * b / c with a 64-bit product, rounded to nearest
// (halves away from zero); -1 when c is 0 or the result overflows.
Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator);

template <typename T> constexpr T Min(T A, T B) { return B < A ? B : A; }
template <typename T> constexpr T Max(T A, T B) { return A < B ? B : A; }

// ---------------------------------------------------------------------------
// Floating point

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Blanks around the number, one sign, digits with the settings' decimal
// separator, optional exponent ("E"/"e", sign, digits). No thousand separators.
double StrToFloat(const String& S);
double StrToFloat(const String& S, const TFormatSettings& Settings);
double StrToFloatDef(const String& S, double Default);
double StrToFloatDef(const String& S, double Default, const TFormatSettings& Settings);
bool TryStrToFloat(const String& S, double& Value);
bool TryStrToFloat(const String& S, double& Value, const TFormatSettings& Settings);

// Shortest form with up to 15 significant digits.
String FloatToStr(double Value);
String FloatToStr(double Value, const TFormatSettings& Settings);
String FloatToStrF(double Value, TFloatFormat Format, Integer Precision, Integer Digits);
String FloatToStrF(double Value, TFloatFormat Format, Integer Precision, Integer Digits,
                   const TFormatSettings& Settings);
// Patterns of "0", "#", ".", ",", "E+"/"E-", quoted literals, and up to three
// sections separated by ";" (positive; negative; zero).
String FormatFloat(const String& Pattern, double Value);
String FormatFloat(const String& Pattern, double Value, const TFormatSettings& Settings);

// ---------------------------------------------------------------------------
// Strings

// Strip every character up to and including the blank.
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);
// ASCII letters only.
String UpperCase(const String& S);
String LowerCase(const String& S);
// All letters.
String AnsiUpperCase(const String& S);
String AnsiLowerCase(const String& S);
// ASCII case-insensitive; < 0, 0 or > 0.
Integer CompareText(const String& S1, const String& S2);
bool SameText(const String& S1, const String& S2);
// Ordinal.
Integer CompareStr(const String& S1, const String& S2);
// By the runtime's fixed collation (lower case before upper case, accents
// after plain letters, the same on every machine); the Text forms ignore
// case in all letters. Only equal strings (without case: equal but for
// case) compare as 0.
Integer AnsiCompareText(const String& S1, const String& S2);
Integer AnsiCompareStr(const String& S1, const String& S2);
bool AnsiSameText(const String& S1, const String& S2);

String QuotedStr(const String& S);
String AnsiQuotedStr(const String& S, Char Quote);
// S without its quotes (doubled quotes inside become one); S itself when it
// is not quoted.
String AnsiDequotedStr(const String& S, Char Quote);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
// The set [rfReplaceAll, rfIgnoreCase] is written {rfReplaceAll, rfIgnoreCase}.
class TReplaceFlags {
public:
    TReplaceFlags() = default;
    TReplaceFlags(std::initializer_list<TReplaceFlag> Flags)
    {
        for (TReplaceFlag F : Flags)
            FBits |= F;
    }
    bool Contains(TReplaceFlag F) const { return (FBits & F) != 0; }

private:
    unsigned FBits = 0;
};
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags);

String StringOfChar(Char Ch, Integer Count);
// Any Unicode decimal digit, not only '0'..'9'.
bool IsDigit(Char Ch);
// Whether S[Index] (1-based) is one of Delimiters; false when out of range.
bool IsDelimiter(const String& Delimiters, const String& S, Integer Index);
// 1-based index of the last character of S that is in Delimiters, else 0.
Integer LastDelimiter(const String& Delimiters, const String& S);

// ---------------------------------------------------------------------------
// Dates and times

inline constexpr Integer HoursPerDay = 24;
inline constexpr Integer MinsPerDay = 24 * 60;
inline constexpr Integer SecsPerDay = 24 * 60 * 60;
inline constexpr Integer MSecsPerDay = SecsPerDay * 1000;

bool IsLeapYear(Word Year);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
// EConvertError (SDateEncodeError) on an invalid date.
TDateTime EncodeDate(Word Year, Word Month, Word Day);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
// EConvertError (STimeEncodeError) on an invalid time.
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
// 1 = Sunday .. 7 = Saturday.
Word DayOfWeek(TDateTime Date);
// Local time.
TDateTime Now();
TDateTime Date();

// Pattern letters: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n
// nn s ss z zzz t tt am/pm a/p ampm, "/" and ":" from the settings, text in
// single or double quotes as is. "m" after "h" is minutes.
String FormatDateTime(const String& Pattern, TDateTime DateTime);
String FormatDateTime(const String& Pattern, TDateTime DateTime, const TFormatSettings& Settings);
String DateToStr(TDateTime Date);
String TimeToStr(TDateTime Time);
String DateTimeToStr(TDateTime DateTime);

// A date or time field typed digit by digit is full after its last digit
// (MaxDigits), or after a first digit no second can follow (a day of 4-9
// with Limit 31, a month of 2-9 with 12, an hour of 3-9 with 23). Once a
// separator was typed (SeparatorTyped) a field ends only at its last digit
// or at a separator: "7.30" is the 7th of month 30, not of March.
bool TypedFieldFull(const String& Digits, Integer Limit, Integer MaxDigits, bool SeparatorTyped = false);
// A key that ends a date field: "/", "." or "-", or the format's
// Separator.
bool IsDateSeparatorKey(Char Key, Char Separator);
// Keys typed into a date from its first field that begin an ISO date (year,
// month, day): four digits and then "-", where the date's fields
// (FieldOrder, their letters "D", "M", "Y" in order) are a day, a month and
// a year and do not begin with the year.
bool BeginsIsoDate(const String& Keys, Char Key, const String& FieldOrder);
// A year typed with one or two digits: the one of the hundred years from
// 50 before the current year to 49 after it that ends in those digits
// (1976 to 2075 in 2026); a year of more digits as it is. The one window
// of every date reader and date editor.
Word ExpandYear(Word Year, Integer Digits);
// The same read in the year ThisYear.
Word ExpandYear(Word Year, Integer Digits, Word ThisYear);
// The date fields of a short date format in their order, each letter once
// ("DMY", "MDY", "YMD" ...); a format that does not name all three is
// read day first when its first field letter is "d", year first for "y",
// else month first.
String DateFieldOrder(const String& ShortDateFormat);
// Reading dates: two or three numbers split by the date separator, in the
// order of ShortDateFormat (DateFieldOrder); without a year the current
// one; a year of one or two digits by ExpandYear. Blanks around the
// numbers are skipped; anything else fails.
bool TryStrToDate(const String& S, TDateTime& Value);
bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Settings);
// EConvertError "'S' is not a valid date".
TDateTime StrToDate(const String& S);

// How a date editor reads a date typed or pasted into it: the field order,
// the separator of its format (besides "/", "." and "-"), the days it
// offers, and, for a picker, the field the keys began in and the day,
// month and year it shows for the fields they leave untyped (0: none).
struct TTypedDateForm {
    String Order = QStringLiteral("DMY");
    Char Separator = u'/';
    TDateTime First = -693593; // 1 January 1
    TDateTime Last = 2958465;  // 31 December 9999
    Integer FirstField = 0;
    Word ShownDay = 0;
    Word ShownMonth = 0;
    Word ShownYear = 0;
};
// The form of a text typed or pasted with Settings: its short date format's
// order and separator, every day of the years 1 to 9999, no fields shown.
TTypedDateForm TypedDateForm(const TFormatSettings& Settings);
// The one reader of a date typed or pasted into a date editor, the keys
// read as the editors type them:
// - eight digits from the first field, nothing else: the date in the
//   form's field order (two digits of the day and of the month, four of
//   the year: "25122026") where that is a day of the form's, else as
//   YYYYMMDD ("20120315");
// - four digits from the first field and then "-", where the order does
//   not begin with the year: an ISO date (year, month, day);
// - otherwise field by field in the form's order: a day or month that can
//   take a second digit waits for it, a full field moves on (after its last
//   digit, or a first digit no second can follow: TypedFieldFull), and "/",
//   ".", "-" or the form's separator end a field, or only the one just
//   moved on from; once a separator was typed a field ends only at its
//   last digit or at a separator. A separator ending no typed field or
//   after the last one, a digit past a full last field, and any other
//   character (blanks around the numbers aside) fit no date. A year of one
//   or two digits takes its century by ExpandYear.
// Fields the keys leave untyped are the form's shown ones; without them a
// date needs its day, month and year, but for a year left out where it
// comes last, which is the current one ("15/08"). The date must be one of
// the form's days.
bool TryReadTypedDate(const String& Keys, const TTypedDateForm& Form, TDateTime& Value);
// Eight digits read as TryReadTypedDate reads them.
bool TryEightDigitDate(const String& S, TDateTime& Value, const TTypedDateForm& Form);
// TryReadTypedDate with TypedDateForm(Settings) (FormatSettings): the one
// reader of what is typed or pasted into the date spin, a date picker cell
// or a picker of the settings' format.
bool TryStrToTypedDate(const String& S, TDateTime& Value);
bool TryStrToTypedDate(const String& S, TDateTime& Value, const TFormatSettings& Settings);
// A date a cell or an editor holds: as TryStrToDate reads it, or in a form
// TryStrToTypedDate takes.
bool TryTextToDate(const String& S, TDateTime& Value);
// Reading times: [AM/PM] hour [: minute [: second [. milliseconds]]] [AM/PM],
// with the time separator, the decimal separator and the settings' or the
// English AM/PM texts; 12-hour hours with AM/PM.
bool TryStrToTime(const String& S, TDateTime& Value);
bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& Settings);
// EConvertError "'S' is not a valid time".
TDateTime StrToTime(const String& S);
// The seconds a time-of-day text holds (TryReadTimeOfDay).
enum TTimeTextSeconds { ttsNone, ttsRequired, ttsOptional };
// The time editors' one reader of a time of day: hours and minutes, and
// seconds as Seconds says, each of one or two digits with blanks around it,
// joined by Separator ("7:5", " 9:30:15"); the bound is TryEncodeTime's
// (hours to 23, minutes and seconds to 59). The empty text is no time: an
// editor that takes an empty value asks for that first.
bool TryReadTimeOfDay(const String& Text, Char Separator, TTimeTextSeconds Seconds, TDateTime& Value);
// Reading date-times: a date as TryStrToDate reads it, optionally followed
// by blanks and a time as TryStrToTime reads it; a text without the date
// separator is read as a time alone.
bool TryStrToDateTime(const String& S, TDateTime& Value);
bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& Settings);
// EConvertError "'S' is not a valid date and time".
TDateTime StrToDateTime(const String& S);
// The same day NumberOfMonths calendar months on (or back), clipped to the
// length of that month; the time of day is kept.
TDateTime IncMonth(TDateTime Date, Integer NumberOfMonths = 1);

// The platform's date-time record.
struct TSystemTime {
    Word wYear = 0;
    Word wMonth = 0;
    Word wDayOfWeek = 0; // 0 = Sunday
    Word wDay = 0;
    Word wHour = 0;
    Word wMinute = 0;
    Word wSecond = 0;
    Word wMilliseconds = 0;
};
void DateTimeToSystemTime(TDateTime DateTime, TSystemTime& SystemTime);
// EConvertError for a record that is no date or time.
TDateTime SystemTimeToDateTime(const TSystemTime& SystemTime);

// ---------------------------------------------------------------------------
// Files. Names are split at '/' and '\' alike; paths that are built use '/'.

inline constexpr QChar PathDelim = u'/';
// The characters that split a file name.
inline constexpr const char* PathDelimiters = "/\\";

bool FileExists(const String& FileName);
bool DirectoryExists(const String& Directory);
bool CreateDir(const String& Dir);
// Creates every missing folder of the path; EInOutError for an empty name.
bool ForceDirectories(const String& Dir);
bool RemoveDir(const String& Dir);
// Replaces an existing target unless FailIfExists, through WriteFileAtomically
// from ReadFileBytes; false, with the old target as it was, on any failure.
bool CopyFile(const String& ExistingFileName, const String& NewFileName, bool FailIfExists);
bool DeleteFile(const String& FileName);
// Fails when NewName exists.
bool RenameFile(const String& OldName, const String& NewName);

// Whole files. The reader takes regular files only (a folder, device, FIFO
// or socket is refused, so a stored name can neither hang nor flood it) of
// at most MaxFileReadSize bytes; EFOpenError or EReadError name the file and
// the reason.
inline constexpr Int64 MaxFileReadSize = Int64(64) << 20;
QByteArray ReadFileBytes(const String& FileName);
// The same checks, without reading: for a library that opens the file by
// name itself, which would wait for ever on a FIFO.
void CheckFileToRead(const String& FileName);
// The same checks, then the first Count bytes (fewer in a shorter file).
QByteArray ReadFileHead(const String& FileName, qsizetype Count);
// How long the program waits for a lock another process holds before it
// gives up: the turn on a configuration's folder (platform/FolderLock.h),
// a file's flock for a save (WriteFileAtomically and its kin) or an append
// (platform/FileAppend.h). 10 s; CFG_LOCK_WAIT_SECONDS sets another whole
// number of seconds, for tests that would otherwise sleep it out, read at
// the first wait.
std::chrono::milliseconds LockWaitBound();
// For tests: the bound from now on, in place of 10 s.
void SetLockWaitBound(std::chrono::milliseconds Bound);
// The one way a file is replaced: Bytes go to a new file in the file's
// folder, unnamed where the file system makes one (a kill leaves nothing)
// and else named as TemporaryFileName gives, which is synced, named and
// renamed over the file; then the folder is synced.
// Leftovers of interrupted earlier saves go first (RemoveStaleTemporaries);
// the temporary file of a save still running stays. On
// any failure the old file is as it was and nothing is left behind;
// EFCreateError names the file and the reason. The new file takes the
// replaced one's owner, group, mode and extended attributes (its access
// lists, "user.*" and any other), the set-ID bits only where owner and
// group are both kept. Where the saver cannot give it every one of them
// (another user's file, written through its group, its mode or an
// access-list entry), the file is written in place instead, behind a
// backup copy of its old bytes beside it (SysUtils_FileIOInPlace.cpp), so
// that it never changes hands: every user keeps the access they had. A new
// file is made as a shell's ">" makes it, but one root makes inside Fence
// is the fence's owner's. Refused, saying which: a file the user may not
// write, one marked immutable or append-only, one in a folder the user may
// not write or that is so marked, a FIFO, a device and a folder.
// A symbolic link, or a chain of them, is
// written through to the name it leads to, also to a file not yet made
// (made there, as a shell's ">" makes it: the link stays a link); one that
// loops or leads into a missing folder is refused naming it. With a Fence
// folder a link is written through only when the file it leads to lies
// inside Fence, and the file's folder must lie inside Fence too (else
// nothing is written).
void WriteFileAtomically(const String& FileName, QByteArrayView Bytes, const String& Fence = String());
// The same with the bytes made while they are written: Produce hands each
// piece in order to the writer it is given, so a large file is never held
// whole. An exception from Produce leaves the old file as it was.
using TFilePieceWriter = std::function<void(QByteArrayView Piece)>;
void WriteFileAtomically(const String& FileName, const std::function<void(const TFilePieceWriter& Write)>& Produce,
                         const String& Fence = String());
// The file a save of FileName would replace after the checks of
// WriteFileAtomically (FileName, or where its links lead), for a save that
// puts files in place itself; EFCreateError names FileName and the reason.
String FileToReplace(const String& FileName, const String& Fence = String());
// Gives Made, a file or folder the program made to take Old's place (an
// image or the image folder), Old's attributes as a save gives them: the
// owner and group where the process may, the extended attributes (a
// folder's default list too) and the mode, a file's set-ID bits only where
// owner and group are both kept, a folder's set-group-ID bit where its
// group is. False when Made could not take every one of them (its place
// would then change hands). EFCreateError names Made.
bool KeepFileAttributes(const String& Old, const String& Made);
// Opens Made, a file or folder the program made new inside Fence (a
// user's configuration), to whoever the fence is open to, as a save makes
// its new files there: where Made's folder hands on no default access
// list, the fence folder's group, mode (a file's without execute bits) and
// access list, and an entry letting the fence's owner in where Made is
// another user's; root's Made is the fence owner's. EFCreateError names
// Made.
void GiveFenceLikeness(const String& Made, const String& Fence);
// A regular file opened to be changed in place (an append, a stream opened
// to write), through its links, without waiting on a FIFO: Access is
// O_WRONLY or O_RDWR, with O_APPEND or not. Every name of a file of several
// sees the change. The caller closes the descriptor; EFOpenError names the
// file and the reason.
int OpenFileInPlace(const String& FileName, int Access);
// ReadFileBytes of Source, WriteFileAtomically to Target; raises as they do.
void CopyFileAtomically(const String& Source, const String& Target, const String& Fence = String());
// A copy that must change together with another file: it is written whole
// beside its target (as WriteFileAtomically writes, with the same checks
// of the target and its fence, the target's attributes given) under a
// staged name, "<target>.~<first 16 hex digits of its bytes' SHA-256>.staged",
// and renamed over the target only once the other file is saved, so a
// failure or a kill before that leaves the old target. The name is the
// program's mark: a staged file is its own when its bytes give the digits
// of its name (IsOwnStagedFile). StageFileCopy gives the staged file's
// path; StagedFileTarget the target's name or path of a staged one, the
// shape read exactly (else empty): Target, or the file its link leads to.
// PutStagedFileInPlace renames a staged file over its target and syncs the
// folder, or, where the copy could not take every attribute of its target
// (another user's file), writes it into the target in place as a save does
// and removes it; both raise EFCreateError naming the target.
String StageFileCopy(const String& Source, const String& Target, const String& Fence = String());
void PutStagedFileInPlace(const String& Staged);
// Settles what saves in place that were killed before their end left in
// Folder: where the record of such a save proves that the save was its
// maker's, who may write the file, and the file is that same file, left
// between its old bytes and the new by the interruption, the old bytes
// from the copy go back into it; where the file holds either whole, the
// copy and record go. A file changed or replaced since, a copy its maker
// could not have written or that no record ties to the file now, is never
// written over: it is left as it is, and what the user is to be told of
// it (which file holds which bytes) is given back. A save running holds
// its file: its own leftovers stay.
QStringList SettleInterruptedSaves(const String& Folder);
String StagedFileTarget(const String& Staged);
bool IsOwnStagedFile(const String& Staged);
// fsync of a folder, so the renames in it last; EWriteError on failure.
void SyncFolder(const String& Dir);
// The temporary names beside FileName (files and folders a save makes):
// "<FileName>.~tmp-" and twelve random lower-case letters or digits, a
// shape nobody picks; IsTemporaryFileName tells such a name (Entry) of the
// name Name, both without folder, reading the shape exactly.
String TemporaryFileName(const String& FileName);
bool IsTemporaryFileName(const String& Entry, const String& Name);
// Whether an entry of a temporary folder is the program's: its name, and
// whether another link holds the same file (a file carried over).
using TOwnEntry = std::function<bool(const String& Name, bool Linked)>;
// Removes what killed saves of FileName left beside it: the files of its
// temporary names that no save running holds (a save holds its temporary
// file locked until it is in place), and the folders of those names no
// save holds whose every entry is the program's (a TTemporaryFile's:
// FileName's name, its temporary names, and "tmp." and ten letters or
// digits, what a library writing there makes; Own tells for other
// folders), those entries first. A folder holding anything else stays as
// it is. Every save of FileName does this first.
void RemoveStaleTemporaries(const String& FileName, const TOwnEntry& Own = TOwnEntry());
// A folder of temporary name beside Target, made exclusively and held (an
// exclusive flock on it) until it goes out of scope; then it is removed
// with its entries that Own tells are the program's, as what a killed
// save left is (RemoveStaleTemporaries), also when another folder took
// its place under its name. EFCreateError names Target.
class TTemporaryFolder {
public:
    TTemporaryFolder(const String& Target, TOwnEntry Own);
    ~TTemporaryFolder();
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;
    const String& Path() const { return FPath; }

private:
    TOwnEntry FOwn;
    String FPath;
    int FHeld = -1;
};
// A file for a library that writes by name what is then saved over
// Target: named as the file Target leads to in a TTemporaryFolder beside
// that file (the library's own temporary files go there too, Folder), made
// after the checks of WriteFileAtomically and after the leftovers of
// killed saves are removed, removed with the folder when it goes out of
// scope. EFCreateError names Target when it cannot be made or Target is
// refused.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const String& Target);
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    const String& Path() const { return FPath; }
    String Folder() const;
    // Bytes into the file at Path, made anew; EFCreateError names Target.
    void Fill(QByteArrayView Bytes) const;

private:
    std::unique_ptr<TTemporaryFolder> FFolder;
    String FPath;
    String FTarget;
};
// A file for a library that writes by name (a printer's document), kept in
// memory and reached by Path(), so the library's writes cannot fail for
// the disk; Save puts the bytes in Target through WriteFileAtomically,
// which sees every failure there. Target is checked as WriteFileAtomically
// checks it when the file is made, so a refused target costs no work.
// EFCreateError names Target and the reason.
class TMemoryFile {
public:
    explicit TMemoryFile(const String& Target);
    ~TMemoryFile();
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;
    const String& Path() const { return FPath; }
    // Refused, naming Target, when the bytes do not end with Tail (the end
    // of the library's format): a write of the library that failed unseen.
    void Save(QByteArrayView Tail) const;

private:
    String FTarget;
    String FPath;
    int FFd = -1;
};

// The folder part with its trailing delimiter.
String ExtractFilePath(const String& FileName);
// The folder part without its trailing delimiter (kept for a root).
String ExtractFileDir(const String& FileName);
String ExtractFileName(const String& FileName);
// The extension with its dot; empty when there is none.
String ExtractFileExt(const String& FileName);
String ChangeFileExt(const String& FileName, const String& Extension);
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
// Absolute, with "." and ".." resolved; the file need not exist.
String ExpandFileName(const String& FileName);

inline constexpr Integer faReadOnly = 0x01;
inline constexpr Integer faHidden = 0x02;
inline constexpr Integer faSysFile = 0x04;
inline constexpr Integer faVolumeID = 0x08;
inline constexpr Integer faDirectory = 0x10;
inline constexpr Integer faArchive = 0x20;
inline constexpr Integer faNormal = 0x80;
inline constexpr Integer faSymLink = 0x400;
inline constexpr Integer faAnyFile = 0x1FF;

struct TSearchRecState;

struct TSearchRec {
    // Packed date and time as the framework's file date.
    Integer Time = 0;
    Int64 Size = 0;
    Integer Attr = 0;
    String Name;
    Integer ExcludeAttr = 0;
    TDateTime TimeStamp = 0;
    std::shared_ptr<TSearchRecState> FindHandle;
};

// Lists the folder of Path whose names match its mask (case-insensitively;
// "*" any run, "?" one character, "*.*" everything) in case-insensitive name
// order. Folders, hidden names (starting with '.') and system entries come
// only when Attr asks for them; "." and ".." never come. 0 when an entry was
// found, else an error code.
Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F);
Integer FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
// The names FindFirst/FindNext would give for Dir and Mask.
QStringList FindFiles(const String& Dir, const String& Mask, Integer Attr);
// Whether Name matches Mask as FindFirst matches names.
bool MatchesMask(const String& Name, const String& Mask);
// The entry of Dir whose name equals Name ignoring case, as stored (the exact
// name when several differ only in case); empty when there is none.
String FindExistingName(const String& Dir, const String& Name);
// Path with every component looked up by FindExistingName ('/' and '\'
// separate them); Path itself when a component cannot be found.
String FindExistingPath(const String& Path);
