// The RTF reader and writer of the rich edit.
#include "rtl/RichText.h"

#include "rtl/AnsiCodePage.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace {

// Stands for \line inside a paragraph, so that \par alone splits paragraphs.
constexpr Char LineBreakChar = QChar(0x2028);
// Nesting deeper than this keeps the state of the deepest group counted.
constexpr int MaxDepth = 512;
// Characters \uN may leave for readers without Unicode (\uc).
constexpr int MaxUnicodeSkip = 64;
// The largest \fs kept (1638 points).
constexpr int MaxHalfPoints = 3276;

} // namespace

// Both directions use the ANSI code page. RtfCharToByte gives a negative value for a character
// without a byte, and WriteText relies on that.
Char RtfByteToChar(Byte B)
{
    return AnsiByteToChar(B);
}

Integer RtfCharToByte(Char C)
{
    return AnsiCharToByte(C);
}

// Runs with equal formats that follow each other are merged, and empty text adds no run. Appending
// "a" bold and then "b" bold gives one run "ab".
void TRichParagraph::Append(const String& Text, const TRichCharFormat& Format)
{
    if (Text.isEmpty())
        return;
    if (!Runs.empty() && Runs.back().Format == Format)
        Runs.back().Text += Text;
    else
        Runs.push_back(TRichRun{Text, Format});
}

String TRichParagraph::Text() const
{
    String S;
    for (const TRichRun& Run : Runs)
        S += Run.Text;
    return S;
}

// Line breaks inside a paragraph also become LineBreak. Paragraphs "a" and "b"+U+2028+"c" joined
// by "\n" give "a\nb\nc".
String TRichDocument::PlainText(const String& LineBreak) const
{
    QStringList Lines;
    for (const TRichParagraph& P : Paragraphs)
        Lines << P.Text().replace(LineBreakChar, LineBreak);
    return Lines.join(LineBreak);
}

// ---------------------------------------------------------------- reader

namespace {

// Only Text reaches the document. FontTable collects names, ColorTable collects colours, and Skip
// drops everything.
enum class TDestination { Text, FontTable, ColorTable, Skip };

struct TGroupState {
    TRichCharFormat Format;
    TDestination Dest = TDestination::Text;
    int UnicodeSkip = 1;
};

class TRtfReader {
public:
    explicit TRtfReader(const QByteArray& In) : FIn(In) {}
    TRichDocument Read();

private:
    void OpenGroup();
    // False when the outermost group closed.
    bool CloseGroup();
    void ControlSequence();
    void ControlWord(const QByteArray& Word, bool HasParam, qint64 Param);
    bool Destination(const QByteArray& Word);
    void Literal(char Ch);
    void AppendText(const String& Text);
    void NewParagraph();
    int HexDigit(qsizetype At) const;

    // Only a reference is kept, so the array must outlive the reader; ReadRtf keeps it alive for
    // the call.
    const QByteArray& FIn;
    qsizetype FPos = 0;
    TRichDocument FDoc;
    TGroupState FState;
    std::vector<TGroupState> FStack;
    // Counts groups opened beyond MaxDepth that were not pushed, so their "}" restores nothing.
    int FOverflow = 0;
    // Right after "{": a destination word may follow.
    bool FGroupStart = false;
    // Characters of the fallback after \uN still to drop.
    int FPendingSkip = 0;
    QHash<qint64, String> FFonts;
    qint64 FFontIndex = 0;
    String FFontName;
    // Entry 0 comes from the table's leading ";" and is clNone, matching the 1-based \cf indices
    // the writer uses.
    std::vector<TColor> FColors;
    std::array<int, 3> FRgb{};
    bool FRgbSet = false;
};

TRichDocument TRtfReader::Read()
{
    // Raw CR and LF bytes are skipped, because only "\" followed by a line end makes a paragraph.
    while (FPos < FIn.size()) {
        const char Ch = FIn[FPos++];
        if (Ch == '\r' || Ch == '\n')
            continue;
        if (Ch == '{') {
            OpenGroup();
            continue;
        }
        const bool AtStart = FGroupStart;
        FGroupStart = false;
        if (Ch == '}') {
            FPendingSkip = 0;
            // Reading stops when the outermost group closes, or at an unbalanced "}"; bytes after
            // it are ignored.
            if (!CloseGroup())
                break;
        } else if (Ch == '\\') {
            // The start-of-group flag survives the backslash, so the control sequence can tell
            // whether it follows "{" directly; any literal clears it.
            FGroupStart = AtStart;
            ControlSequence();
        } else {
            Literal(Ch);
        }
    }
    return FDoc;
}

void TRtfReader::OpenGroup()
{
    FPendingSkip = 0;
    FGroupStart = true;
    // Past MaxDepth, the current state keeps serving the deeper groups unchanged.
    if (FStack.size() >= MaxDepth)
        ++FOverflow;
    else
        FStack.push_back(FState);
}

bool TRtfReader::CloseGroup()
{
    if (FOverflow > 0) {
        --FOverflow;
        return true;
    }
    if (FStack.empty())
        return false;
    // A font entry missing its ";" is still stored when its group closes.
    if (FState.Dest == TDestination::FontTable && !FFontName.trimmed().isEmpty())
        FFonts.insert(FFontIndex, FFontName.trimmed());
    FFontName.clear();
    FState = FStack.back();
    FStack.pop_back();
    // Returns false once the stack is empty again, that is when the "{" of "{\rtf1 ...}" has been
    // closed.
    return !FStack.empty();
}

// Gives -1 past the end or for a byte that is not a hex digit.
int TRtfReader::HexDigit(qsizetype At) const
{
    if (At >= FIn.size())
        return -1;
    const char C = FIn[At];
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

void TRtfReader::ControlSequence()
{
    if (FPos >= FIn.size())
        return;
    const char Ch = FIn[FPos++];
    const bool Letter = (Ch >= 'a' && Ch <= 'z') || (Ch >= 'A' && Ch <= 'Z');
    if (!Letter) {
        const bool AtStart = FGroupStart;
        FGroupStart = false;
        switch (Ch) {
        case '\'': {
            const int Hi = HexDigit(FPos);
            const int Lo = Hi < 0 ? -1 : HexDigit(FPos + 1);
            // A cut escape goes with the digit it has.
            if (Lo < 0) {
                FPos += Hi < 0 ? 0 : 1;
                return;
            }
            FPos += 2;
            if (FPendingSkip > 0)
                --FPendingSkip;
            else
                AppendText(String(RtfByteToChar(Byte(Hi * 16 + Lo))));
            return;
        }
        case '\\': case '{': case '}':
            Literal(Ch);
            return;
        case '~': AppendText(String(QChar(0x00A0))); return;
        case '_': AppendText(String(QChar(0x2011))); return;
        // A backslash before a line end acts as \par.
        case '\r': case '\n': NewParagraph(); return;
        case '*':
            // \* only counts directly after "{". Its group is then skipped, such as "{\*\generator
            // ...}".
            if (AtStart)
                FState.Dest = TDestination::Skip;
            return;
        default: return;
        }
    }
    const qsizetype WordStart = FPos - 1;
    while (FPos < FIn.size() && std::isalpha(static_cast<unsigned char>(FIn[FPos])))
        ++FPos;
    // All letters are consumed, but only the first 32 are compared, so overlong words match
    // nothing.
    const QByteArray Word = FIn.mid(WordStart, std::min<qsizetype>(FPos - WordStart, 32));
    bool Negative = false;
    if (FPos < FIn.size() && FIn[FPos] == '-') {
        Negative = true;
        ++FPos;
    }
    bool HasParam = false;
    qint64 Param = 0;
    while (FPos < FIn.size() && std::isdigit(static_cast<unsigned char>(FIn[FPos]))) {
        HasParam = true;
        Param = std::min<qint64>(Param * 10 + (FIn[FPos++] - '0'), std::numeric_limits<qint32>::max());
    }
    if (Negative)
        Param = -Param;
    // One space after a control word is its delimiter and is not text.
    if (FPos < FIn.size() && FIn[FPos] == ' ')
        ++FPos;
    // Right after "{", a destination word changes the group's destination instead of the format.
    if (!(FGroupStart && Destination(Word)))
        ControlWord(Word, HasParam, Param);
    FGroupStart = false;
}

// A word that makes its group hold something else than text.
bool TRtfReader::Destination(const QByteArray& Word)
{
    // Groups whose content is no body text; their text, paragraphs and formats are dropped.
    static const QSet<QByteArray> Skipped{"stylesheet", "info",    "pict",    "object",  "header",  "headerl",
                                          "headerr",    "headerf", "footer",  "footerl", "footerr", "footerf",
                                          "footnote",   "fldinst", "listtable", "listoverridetable"};
    if (Word == "fonttbl")
        FState.Dest = TDestination::FontTable;
    else if (Word == "colortbl")
        FState.Dest = TDestination::ColorTable;
    else if (Skipped.contains(Word))
        FState.Dest = TDestination::Skip;
    else
        return false;
    return true;
}

void TRtfReader::ControlWord(const QByteArray& Word, bool HasParam, qint64 Param)
{
    if (Word != "u")
        FPendingSkip = 0;
    TRichCharFormat& F = FState.Format;
    // A word without a number, or with one other than 0, turns on: \b is on and \b0 is off.
    const bool On = !HasParam || Param != 0;
    if (Word == "par") {
        NewParagraph();
    } else if (Word == "line") {
        AppendText(String(LineBreakChar));
    } else if (Word == "tab") {
        AppendText(QStringLiteral("\t"));
    } else if (Word == "u" && HasParam) {
        const qint64 Code = Param < 0 ? Param + 65536 : Param;
        if (Code >= 0 && Code <= 0xFFFF)
            AppendText(String(QChar(char16_t(Code))));
        FPendingSkip = FState.UnicodeSkip;
    } else if (Word == "uc") {
        // Clamped to 0..MaxUnicodeSkip and held in the group state, so it ends with the group.
        FState.UnicodeSkip = int(std::clamp<qint64>(Param, 0, MaxUnicodeSkip));
    } else if (Word == "b") {
        F.Bold = On;
    } else if (Word == "i") {
        F.Italic = On;
    } else if (Word == "ul") {
        F.Underline = On;
    } else if (Word == "ulnone") {
        F.Underline = false;
    } else if (Word == "strike") {
        F.StrikeOut = On;
    } else if (Word == "plain") {
        F = TRichCharFormat();
    } else if (Word == "f") {
        // In the font table \fN begins entry N. In text it sets the name found for N, which is
        // empty when N is unknown.
        if (FState.Dest == TDestination::FontTable) {
            FFontIndex = Param;
            FFontName.clear();
        } else {
            F.FontName = FFonts.value(Param);
        }
    } else if (Word == "fs") {
        F.HalfPoints = int(std::clamp<qint64>(Param, 0, MaxHalfPoints));
    } else if (Word == "cf") {
        // \cf0 and indices past the table give clNone, the automatic colour.
        F.Color = Param > 0 && Param < qint64(FColors.size()) ? FColors[std::size_t(Param)] : clNone;
    } else if (Word == "up" || Word == "dn") {
        const bool Shifted = !HasParam || Param != 0;
        F.VAlign = !Shifted ? rvNormal : Word == "up" ? rvSuperscript : rvSubscript;
    } else if (FState.Dest == TDestination::ColorTable && (Word == "red" || Word == "green" || Word == "blue")) {
        const int Index = Word == "red" ? 0 : Word == "green" ? 1 : 2;
        FRgb[std::size_t(Index)] = int(std::clamp<qint64>(Param, 0, 255));
        FRgbSet = true;
    }
}

void TRtfReader::Literal(char Ch)
{
    const Byte B = Byte(Ch);
    // ";" ends the font entry being named.
    if (FState.Dest == TDestination::FontTable && Ch == ';') {
        FFonts.insert(FFontIndex, FFontName.trimmed());
        FFontName.clear();
        return;
    }
    if (FState.Dest == TDestination::ColorTable && Ch == ';') {
        // An entry with no colour part, like the leading ";" of "{\colortbl ;\red255...}", becomes
        // clNone.
        FColors.push_back(FRgbSet ? RGB(Byte(FRgb[0]), Byte(FRgb[1]), Byte(FRgb[2])) : clNone);
        FRgb = {};
        FRgbSet = false;
        return;
    }
    // Line ends and other control bytes of the file are no text.
    if (B < 0x20 && Ch != '\t')
        return;
    if (FPendingSkip > 0) {
        --FPendingSkip;
        return;
    }
    AppendText(String(RtfByteToChar(B)));
}

void TRtfReader::AppendText(const String& Text)
{
    // Text in a skipped group or the colour table is dropped.
    if (FState.Dest == TDestination::FontTable)
        FFontName += Text;
    else if (FState.Dest == TDestination::Text)
        FDoc.Paragraphs.back().Append(Text, FState.Format);
}

void TRtfReader::NewParagraph()
{
    // A \par inside a skipped group does not split the text.
    if (FState.Dest == TDestination::Text)
        FDoc.Paragraphs.emplace_back();
}

} // namespace

TRichDocument ReadRtf(const QByteArray& Rtf)
{
    return TRtfReader(Rtf).Read();
}

// ---------------------------------------------------------------- writer

namespace {

// The distinct values of the runs in the order they first come.
template <class T, class TGet>
std::vector<T> TableOf(const TRichDocument& Doc, TGet Get, const T& None)
{
    // Uses a linear search, so building takes time quadratic in the number of distinct values.
    std::vector<T> Table;
    for (const TRichParagraph& P : Doc.Paragraphs)
        for (const TRichRun& Run : P.Runs) {
            const T Value = Get(Run.Format);
            if (Value != None && std::find(Table.begin(), Table.end(), Value) == Table.end())
                Table.push_back(Value);
        }
    return Table;
}

// The automatic colour for both markers, else the colour's RGB value.
TColor RgbOf(TColor C)
{
    // Colours are reduced to RGB, so two colours with the same RGB share one table entry and
    // compare equal in WriteFormat.
    return C == clNone || C == clDefault ? clNone : ColorToRGB(C);
}

// A ';' ends a name in the font table: there it is written as \'3b.
void WriteText(QByteArray& Out, const String& Text, bool InFontTable = false)
{
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        // The reader ends a font entry at ";", but reads \'3b as text into the name.
        if (U == ';' && InFontTable) {
            Out += "\\'3b";
        } else if (U == '\\' || U == '{' || U == '}') {
            Out += '\\';
            Out += char(U);
        } else if (U == '\t') {
            Out += "\\tab ";
        } else if (C == LineBreakChar) {
            Out += "\\line ";
        } else if (U >= 0x20 && U < 0x7F) {
            Out += char(U);
        } else if (const Integer B = RtfCharToByte(C); B >= 0) {
            // Lower-case hex padded to two digits: byte 9 is written as \'09.
            Out += "\\'" + QByteArray::number(B, 16).rightJustified(2, '0');
        } else {
            Out += "\\u" + QByteArray::number(U > 0x7FFF ? Integer(U) - 0x10000 : Integer(U)) + '?';
        }
    }
}

class TRtfWriter {
public:
    // Both tables are built before anything is written, so every index WriteFormat needs already
    // exists.
    explicit TRtfWriter(const TRichDocument& Doc)
        : FDoc(Doc),
          FFonts(TableOf<String>(Doc, [](const TRichCharFormat& F) { return F.FontName; }, String())),
          FColors(TableOf<TColor>(Doc, [](const TRichCharFormat& F) { return RgbOf(F.Color); }, clNone))
    {
    }

    QByteArray Write()
    {
        FOut = "{\\rtf1\\ansi\\ansicpg1252";
        WriteFontTable();
        WriteColorTable();
        FOut += "\\uc1\\pard";
        TRichCharFormat Current;
        for (std::size_t P = 0; P < FDoc.Paragraphs.size(); ++P) {
            // Written only between paragraphs, so N paragraphs give N-1 \par words.
            if (P > 0)
                FOut += "\\par";
            // True after \par or a format change, so the first text is set apart from the
            // preceding word by a space. Current carries over paragraphs, because \par does not
            // reset the reader's format.
            bool Delimit = true;
            for (const TRichRun& Run : FDoc.Paragraphs[P].Runs) {
                if (Run.Format != Current) {
                    WriteFormat(Run.Format);
                    Delimit = true;
                }
                Current = Run.Format;
                // A space ends the control word before the text.
                if (Delimit)
                    FOut += ' ';
                Delimit = false;
                WriteText(FOut, Run.Text);
            }
        }
        FOut += '}';
        return FOut;
    }

private:
    void WriteFontTable()
    {
        if (FFonts.empty())
            return;
        FOut += "{\\fonttbl";
        for (std::size_t I = 0; I < FFonts.size(); ++I) {
            // Each font's number is its position in the table.
            FOut += "{\\f" + QByteArray::number(qulonglong(I)) + "\\fnil ";
            WriteText(FOut, FFonts[I], true);
            FOut += ";}";
        }
        FOut += '}';
    }

    void WriteColorTable()
    {
        if (FColors.empty())
            return;
        // The empty first entry is the automatic colour, so real colours start at 1, hence the +1
        // in WriteFormat.
        FOut += "{\\colortbl ;";
        for (const TColor C : FColors)
            FOut += "\\red" + QByteArray::number(GetRValue(C)) + "\\green" + QByteArray::number(GetGValue(C)) +
                    "\\blue" + QByteArray::number(GetBValue(C)) + ';';
        FOut += '}';
    }

    // From \plain, so only what the format sets is written.
    void WriteFormat(const TRichCharFormat& F)
    {
        // Starting from \plain resets every field, so a change in any one field rewrites the whole
        // format.
        FOut += "\\plain";
        if (F.Bold)
            FOut += "\\b";
        if (F.Italic)
            FOut += "\\i";
        if (F.Underline)
            FOut += "\\ul";
        if (F.StrikeOut)
            FOut += "\\strike";
        if (!F.FontName.isEmpty())
            FOut += "\\f" + QByteArray::number(qulonglong(IndexIn(FFonts, F.FontName)));
        // HalfPoints 0 means the size is unset, so no \fs is written and the reader keeps its
        // default.
        if (F.HalfPoints > 0)
            FOut += "\\fs" + QByteArray::number(F.HalfPoints);
        if (RgbOf(F.Color) != clNone)
            FOut += "\\cf" + QByteArray::number(qulonglong(IndexIn(FColors, RgbOf(F.Color)) + 1));
        if (F.VAlign == rvSuperscript)
            FOut += "\\up4";
        else if (F.VAlign == rvSubscript)
            FOut += "\\dn4";
    }

    template <class T>
    static std::size_t IndexIn(const std::vector<T>& Table, const T& Value)
    {
        // Every font and colour of the runs went into the tables in the constructor, so each value
        // is found.
        return std::size_t(std::find(Table.begin(), Table.end(), Value) - Table.begin());
    }

    const TRichDocument& FDoc;
    std::vector<String> FFonts;
    std::vector<TColor> FColors;
    QByteArray FOut;
};

} // namespace

QByteArray WriteRtf(const TRichDocument& Doc)
{
    return TRtfWriter(Doc).Write();
}
