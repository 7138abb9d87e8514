// The grid's print settings in one section of an INI file.
#include "grid/control/ExGrid.h"

#include "grid/base/ExUtil.h"
#include "rtl/IniFiles.h"

#include <variant>
#include <vector>

namespace {

using TPS = TPrintSettings;

// A plain integer key: the writer stores the getter's number, and the reader passes the stored
// number, or Default when the key is missing (20 for the spacings, 100 for the four sizes), to the
// setter without any range check.
struct TIntegerKey {
    const char* Key;
    Integer Default;
    // Get and Set are capture-free lambdas in the table, which convert to these plain function
    // pointers, so each entry is a constant aggregate with no state of its own.
    Integer (*Get)(const TPS&);
    void (*Set)(TPS&, Integer);
};
// "Y" or "N"; only "Y" reads as true.
struct TFlagKey {
    const char* Key;
    // Default is turned into "Y" or "N" and used as the read default, so a missing key yields
    // Default while a present key that holds any other text, such as "y" or "Yes", yields false.
    bool Default;
    bool (*Get)(const TPS&);
    void (*Set)(TPS&, bool);
};
// An ordinal below Count, default 0; another number leaves the value.
struct TOrdinalKey {
    const char* Key;
    // One past the last accepted ordinal, filled in the table as the enum's last member plus one,
    // so every member from 0 up to that last one is accepted on reading.
    Integer Count;
    Integer (*Get)(const TPS&);
    void (*Set)(TPS&, Integer);
};
// A TPrintPosition; a number outside it reads as ppNone.
struct TPositionKey {
    const char* Key;
    TPrintPosition (*Get)(const TPS&);
    void (*Set)(TPS&, TPrintPosition);
};
// A free text key; a missing key reads as an empty string, which still replaces the current value.
struct TTextKey {
    const char* Key;
    String (*Get)(const TPS&);
    void (*Set)(TPS&, const String&);
};
// Prefix + "Name", "Size", "Style" (bits: 1 bold, 2 italic, 4 underline,
// 8 strike-out; added to the font's style when read) and "Color".
struct TFontKeys {
    // Put before "Font" and the part name; the main font's empty prefix gives keys such as
    // "FontName", and "Header" gives "HeaderFontSize".
    const char* Prefix;
    // Hands out the settings' own font object, which the reader changes in place rather than
    // through a setter.
    TFont* (*Get)(const TPS&);
};
// The title lines as one text, line breaks as backslash and n.
struct TTitleLinesKey {
    // Only the key name is held: both visitors reach the title lines through TitleLines()
    // directly.
    const char* Key;
};
using TPrintKey = std::variant<TIntegerKey, TFlagKey, TOrdinalKey, TPositionKey, TTextKey, TFontKeys, TTitleLinesKey>;

// Built once, on the first call, as a function-local static; its order is the order in which keys
// are written to and read from the section. A new setting is one more entry, and std::visit
// refuses to compile if a new alternative has no overload in either visitor.
const std::vector<TPrintKey>& PrintKeys()
{
    static const std::vector<TPrintKey> Keys{
        TIntegerKey{"ColumnSpacing", 20, [](const TPS& P) { return P.ColumnSpacing(); },
                    [](TPS& P, Integer V) { P.SetColumnSpacing(V); }},
        TIntegerKey{"RowSpacing", 20, [](const TPS& P) { return P.RowSpacing(); },
                    [](TPS& P, Integer V) { P.SetRowSpacing(V); }},
        TIntegerKey{"TitleSpacing", 20, [](const TPS& P) { return P.TitleSpacing(); },
                    [](TPS& P, Integer V) { P.SetTitleSpacing(V); }},
        TIntegerKey{"FixedHeight", 0, [](const TPS& P) { return P.FixedHeight(); },
                    [](TPS& P, Integer V) { P.SetFixedHeight(V); }},
        TIntegerKey{"FixedWidth", 0, [](const TPS& P) { return P.FixedWidth(); },
                    [](TPS& P, Integer V) { P.SetFixedWidth(V); }},
        TFlagKey{"Centered", true, [](const TPS& P) { return P.Centered(); },
                 [](TPS& P, bool V) { P.SetCentered(V); }},
        TFlagKey{"NoAutoSize", false, [](const TPS& P) { return P.NoAutoSize(); },
                 [](TPS& P, bool V) { P.SetNoAutoSize(V); }},
        TFlagKey{"UseFixedHeight", false, [](const TPS& P) { return P.UseFixedHeight(); },
                 [](TPS& P, bool V) { P.SetUseFixedHeight(V); }},
        TFlagKey{"UseFixedWidth", false, [](const TPS& P) { return P.UseFixedWidth(); },
                 [](TPS& P, bool V) { P.SetUseFixedWidth(V); }},
        TFlagKey{"RepeatFixedRows", false, [](const TPS& P) { return P.RepeatFixedRows(); },
                 [](TPS& P, bool V) { P.SetRepeatFixedRows(V); }},
        TFlagKey{"RepeatFixedCols", false, [](const TPS& P) { return P.RepeatFixedCols(); },
                 [](TPS& P, bool V) { P.SetRepeatFixedCols(V); }},
        TFlagKey{"UseDisplFont", false, [](const TPS& P) { return P.UseDisplayFont(); },
                 [](TPS& P, bool V) { P.SetUseDisplayFont(V); }},
        TFlagKey{"UseDefOrientation", false, [](const TPS& P) { return P.UseDefaultOrientation(); },
                 [](TPS& P, bool V) { P.SetUseDefaultOrientation(V); }},
        TOrdinalKey{"Borders", pbCustom + 1, [](const TPS& P) { return Integer(P.Borders()); },
                    [](TPS& P, Integer V) { P.SetBorders(TPrintBorders(V)); }},
        TIntegerKey{"BorderColor", 0, [](const TPS& P) { return P.BorderColor(); },
                    [](TPS& P, Integer V) { P.SetBorderColor(V); }},
        TOrdinalKey{"BorderStyle", psInsideFrame + 1, [](const TPS& P) { return Integer(P.BorderStyle()); },
                    [](TPS& P, Integer V) { P.SetBorderStyle(TPenStyle(V)); }},
        TPositionKey{"Date", [](const TPS& P) { return P.Date(); }, [](TPS& P, TPrintPosition V) { P.SetDate(V); }},
        TPositionKey{"PageNr", [](const TPS& P) { return P.PageNr(); },
                     [](TPS& P, TPrintPosition V) { P.SetPageNr(V); }},
        TPositionKey{"Title", [](const TPS& P) { return P.Title(); },
                     [](TPS& P, TPrintPosition V) { P.SetTitle(V); }},
        TPositionKey{"Time", [](const TPS& P) { return P.Time(); }, [](TPS& P, TPrintPosition V) { P.SetTime(V); }},
        TTextKey{"DateFormat", [](const TPS& P) { return P.DateFormat(); },
                 [](TPS& P, const String& V) { P.SetDateFormat(V); }},
        TTextKey{"TitleText", [](const TPS& P) { return P.TitleText(); },
                 [](TPS& P, const String& V) { P.SetTitleText(V); }},
        TIntegerKey{"FooterSize", 100, [](const TPS& P) { return P.FooterSize(); },
                    [](TPS& P, Integer V) { P.SetFooterSize(V); }},
        TIntegerKey{"HeaderSize", 100, [](const TPS& P) { return P.HeaderSize(); },
                    [](TPS& P, Integer V) { P.SetHeaderSize(V); }},
        TIntegerKey{"LeftSize", 100, [](const TPS& P) { return P.LeftSize(); },
                    [](TPS& P, Integer V) { P.SetLeftSize(V); }},
        TIntegerKey{"RightSize", 100, [](const TPS& P) { return P.RightSize(); },
                    [](TPS& P, Integer V) { P.SetRightSize(V); }},
        TOrdinalKey{"FitToPage", fpCustom + 1, [](const TPS& P) { return Integer(P.FitToPage()); },
                    [](TPS& P, Integer V) { P.SetFitToPage(TFitToPage(V)); }},
        TFontKeys{"", [](const TPS& P) { return P.Font(); }},
        TFontKeys{"Header", [](const TPS& P) { return P.HeaderFont(); }},
        TFontKeys{"Footer", [](const TPS& P) { return P.FooterFont(); }},
        TTextKey{"PageNumSep", [](const TPS& P) { return P.PageNumSep(); },
                 [](TPS& P, const String& V) { P.SetPageNumSep(V); }},
        TTextKey{"PageSuffix", [](const TPS& P) { return P.PageSuffix(); },
                 [](TPS& P, const String& V) { P.SetPageSuffix(V); }},
        TTextKey{"PagePrefix", [](const TPS& P) { return P.PagePrefix(); },
                 [](TPS& P, const String& V) { P.SetPagePrefix(V); }},
        TOrdinalKey{"Orientation", poLandscape + 1, [](const TPS& P) { return Integer(P.Orientation()); },
                    [](TPS& P, Integer V) { P.SetOrientation(TPrinterOrientation(V)); }},
        TTitleLinesKey{"TitleLines"},
        TFlagKey{"PrintGraphics", false, [](const TPS& P) { return P.PrintGraphics(); },
                 [](TPS& P, bool V) { P.SetPrintGraphics(V); }},
    };
    return Keys;
}

// StyleBits[I] is the stored bit for BitStyles[I]: the two arrays must keep the same order, and
// the loops below rely on both having exactly four members.
constexpr Integer StyleBits[] = {1, 2, 4, 8};
constexpr TFontStyle BitStyles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};

// E.g. bold with underline gives 1 | 4 = 5.
Integer StyleToBits(TFontStyles Style)
{
    Integer Bits = 0;
    for (int I = 0; I < 4; ++I)
        if (Style.Contains(BitStyles[I]))
            Bits |= StyleBits[I];
    return Bits;
}

// Only the four known bits count: 5 gives bold and underline, 16 gives no style, and 0 gives none.
TFontStyles BitsToStyle(Integer Bits)
{
    TFontStyles Style;
    for (int I = 0; I < 4; ++I)
        if (Bits & StyleBits[I])
            Style.Include(BitStyles[I]);
    return Style;
}

// E.g. ("Header", "Color") gives "HeaderFontColor".
String FontKey(const char* Prefix, const char* Part)
{
    return QLatin1String(Prefix) + QLatin1String("Font") + QLatin1String(Part);
}

// The lines joined, without a break after the last.
String TitleLinesText(TStrings* Lines)
{
    String Text = LineBreaksToEscapes(Lines->Text());
    // Only the two characters of one trailing escape are chopped; empty text has no escape at the
    // end and stays empty.
    if (Text.endsWith(QLatin1String("\\n")))
        Text.chop(2);
    return Text;
}

// Compared as exact text on reading, so any other spelling reads as false.
const String FlagYes = QStringLiteral("Y");
const String FlagNo = QStringLiteral("N");

// Visitor for std::visit with one overload per key kind, each writing that key's current value. It
// keeps references to the settings, the file and the section, so it must not outlive the call that
// creates it, as in SavePrintSettings.
class TKeyWriter {
public:
    TKeyWriter(const TPS& P, TCustomIniFile& Ini, const String& Section) : FP(P), FIni(Ini), FSection(Section) {}

    void operator()(const TIntegerKey& K) { FIni.WriteInteger(FSection, K.Key, K.Get(FP)); }
    void operator()(const TFlagKey& K) { FIni.WriteString(FSection, K.Key, K.Get(FP) ? FlagYes : FlagNo); }
    void operator()(const TOrdinalKey& K) { FIni.WriteInteger(FSection, K.Key, K.Get(FP)); }
    // Stored as the enum's number, which the reader checks against its range.
    void operator()(const TPositionKey& K) { FIni.WriteInteger(FSection, K.Key, Integer(K.Get(FP))); }
    void operator()(const TTextKey& K) { FIni.WriteString(FSection, K.Key, K.Get(FP)); }
    // Four keys per font: the name, the point size, the style as the bit sum from StyleToBits, and
    // the colour as its integer.
    void operator()(const TFontKeys& K)
    {
        const TFont* F = K.Get(FP);
        FIni.WriteString(FSection, FontKey(K.Prefix, "Name"), F->Name());
        FIni.WriteInteger(FSection, FontKey(K.Prefix, "Size"), F->Size());
        FIni.WriteInteger(FSection, FontKey(K.Prefix, "Style"), StyleToBits(F->Style()));
        FIni.WriteInteger(FSection, FontKey(K.Prefix, "Color"), F->Color());
    }
    void operator()(const TTitleLinesKey& K) { FIni.WriteString(FSection, K.Key, TitleLinesText(FP.TitleLines())); }

private:
    const TPS& FP;
    TCustomIniFile& FIni;
    const String& FSection;
};

// Mirror of TKeyWriter: each overload reads its key with a default and applies the result through
// the setter, or straight to the font or the title lines; it holds the same three references.
class TKeyReader {
public:
    TKeyReader(TPS& P, TCustomIniFile& Ini, const String& Section) : FP(P), FIni(Ini), FSection(Section) {}

    void operator()(const TIntegerKey& K) { K.Set(FP, FIni.ReadInteger(FSection, K.Key, K.Default)); }
    void operator()(const TFlagKey& K)
    {
        K.Set(FP, FIni.ReadString(FSection, K.Key, K.Default ? FlagYes : FlagNo) == FlagYes);
    }
    void operator()(const TOrdinalKey& K)
    {
        // A missing key reads 0, which is accepted and sets the first ordinal; e.g. with Count 3 a
        // stored 2 is set, while a stored 3 or -1 keeps the current value.
        const Integer V = FIni.ReadInteger(FSection, K.Key, 0);
        if (V >= 0 && V < K.Count)
            K.Set(FP, V);
    }
    void operator()(const TPositionKey& K)
    {
        const Integer V = FIni.ReadInteger(FSection, K.Key, 0);
        K.Set(FP, V >= ppTopLeft && V <= ppBottomCenter ? TPrintPosition(V) : ppNone);
    }
    void operator()(const TTextKey& K) { K.Set(FP, FIni.ReadString(FSection, K.Key, String())); }
    void operator()(const TFontKeys& K)
    {
        TFont* F = K.Get(FP);
        // Missing keys give "Arial", size 10, no added style and colour 0.
        F->SetName(FIni.ReadString(FSection, FontKey(K.Prefix, "Name"), QStringLiteral("Arial")));
        F->SetSize(FIni.ReadInteger(FSection, FontKey(K.Prefix, "Size"), 10));
        F->SetStyle(F->Style() + BitsToStyle(FIni.ReadInteger(FSection, FontKey(K.Prefix, "Style"), 0)));
        F->SetColor(FIni.ReadInteger(FSection, FontKey(K.Prefix, "Color"), 0));
    }
    void operator()(const TTitleLinesKey& K)
    {
        // The stored escapes are turned back into line breaks and the whole text replaces the
        // lines, so a missing key leaves none.
        FP.TitleLines()->SetText(EscapesToLineBreaks(FIni.ReadString(FSection, K.Key, String())));
    }

private:
    TPS& FP;
    TCustomIniFile& FIni;
    const String& FSection;
};

} // namespace

// Key names the INI file; every table entry is written to Section of an in-memory copy, and
// UpdateFile then writes that copy to the file once.
void TExStringGrid::SavePrintSettings(const String& Key, const String& Section)
{
    TMemIniFile Ini(Key);
    TKeyWriter Writer(*FPrintSettings, Ini, Section);
    for (const TPrintKey& K : PrintKeys())
        std::visit(Writer, K);
    Ini.UpdateFile();
}

// Reads each entry in table order into the grid's settings; keys missing from Section take the
// default of their kind.
void TExStringGrid::LoadPrintSettings(const String& Key, const String& Section)
{
    TMemIniFile Ini(Key);
    TKeyReader Reader(*FPrintSettings, Ini, Section);
    for (const TPrintKey& K : PrintKeys())
        std::visit(Reader, K);
    Ini.UpdateFile();
}
