// The grid's colours, fonts and looks as a file of "Key=Value" lines (ANSI,
// CR LF), so that a look can move to another grid or be kept between runs.
#include "grid/control/ExGrid.h"
#include "grid/data/ExGrid_TextIO.h"

#include "platform/TextCodec.h"
#include "rtl/Graphics.h"
#include "rtl/TypInfo.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

namespace {

using TGrid = TExStringGrid;

// The values of a file by upper-cased key; the first line of a key counts.
class TVisualValues {
public:
    // Taken last to first, since a later insert replaces.
    explicit TVisualValues(const QStringList& Lines)
    {
        // Walking from the last line to the first means a key's earlier line is inserted last and
        // so wins: with "Color=clRed" above "color=clBlue", both go under "COLOR" and the stored
        // value is clRed.
        for (auto It = Lines.crbegin(); It != Lines.crend(); ++It) {
            const String& Line = *It;
            // Only the first '=' splits, so "Font.Name=A=B" gives key "FONT.NAME" and value "A=B";
            // neither side is trimmed, so "Color =clRed" lands under "COLOR " and matches no key.
            const qsizetype Eq = Line.indexOf(u'=');
            // Eq is -1 for a line with no '=' and 0 for one that starts with it; both are skipped,
            // so blank lines and lines with an empty key add nothing.
            if (Eq > 0)
                FValues.insert(Line.left(Eq).toUpper(), Line.mid(Eq + 1));
        }
    }
    // Empty when the key is missing.
    String Value(const char* Key) const { return FValues.value(String::fromLatin1(Key).toUpper()); }

private:
    // Keys are stored upper-cased and Value upper-cases the key it looks up, so the file's keys
    // match in any case.
    QHash<String, String> FValues;
};

// Each kind of setting pairs its file key with plain function pointers; the captureless lambdas in
// the table convert to them, so every entry is a constant that holds no state.
struct TColorProp {
    const char* Key;
    TColor (*Get)(const TGrid&);
    void (*Set)(TGrid&, TColor);
};
struct TBoolProp {
    const char* Key;
    bool (*Get)(const TGrid&);
    void (*Set)(TGrid&, bool);
};
struct TIntegerProp {
    const char* Key;
    Integer (*Get)(const TGrid&);
    void (*Set)(TGrid&, Integer);
};
// Written as Key.Color, Key.Style, Key.Size and Key.Name.
struct TFontProp {
    // No setter: the reader changes the font's parts through the pointer Get returns.
    const char* Key;
    TFont* (*Get)(const TGrid&);
};
// A value name; a name that matches none leaves the setting.
struct TChoiceProp {
    const char* Key;
    String (*Get)(const TGrid&);
    void (*Set)(TGrid&, const String&);
};
using TVisualProp = std::variant<TColorProp, TBoolProp, TIntegerProp, TFontProp, TChoiceProp>;

// The enum value of a name through GetEnumValue, or none when it gives a negative number, which
// the choice setters take as leaving the setting as it is.
template <class E>
std::optional<E> NamedValue(const String& Name)
{
    const Integer V = GetEnumValue<E>(Name);
    return V < 0 ? std::nullopt : std::optional<E>(E(V));
}

// A look by its name, except the custom look: a file naming glCustom, or no known look, leaves the
// grid's look unchanged.
std::optional<TGridLook> LookByName(const String& Name)
{
    const auto Look = NamedValue<TGridLook>(Name);
    // An empty optional compares unequal to glCustom, so an unknown name stays empty here as well.
    return Look == glCustom ? std::nullopt : Look;
}

// Kept outside the table so that LoadVisualProps can apply it before all the others and IsLookProp
// can pick out its copy in the table.
const TChoiceProp LookProp{
    "Look", [](const TGrid& G) { return TGrid::LookToString(G.Look()); },
    [](TGrid& G, const String& V) {
        if (const auto L = LookByName(V))
            G.SetLook(*L);
    }};

// The keys in the order they are written.
const std::vector<TVisualProp>& VisualProps()
{
    // Built once, on the first call, and kept for the rest of the run; SaveVisualProps writes in
    // this order and LoadVisualProps reads in it, the look apart.
    static const std::vector<TVisualProp> Props{
        TColorProp{"Color", [](const TGrid& G) { return G.Color(); }, [](TGrid& G, TColor V) { G.SetColor(V); }},
        TColorProp{"HintColor", [](const TGrid& G) { return G.HintColor(); },
                   [](TGrid& G, TColor V) { G.SetHintColor(V); }},
        TColorProp{"SelectionColor", [](const TGrid& G) { return G.SelectionColor(); },
                   [](TGrid& G, TColor V) { G.SetSelectionColor(V); }},
        TColorProp{"SelectionColorTo", [](const TGrid& G) { return G.SelectionColorTo(); },
                   [](TGrid& G, TColor V) { G.SetSelectionColorTo(V); }},
        TColorProp{"SelectionMirrorColor", [](const TGrid& G) { return G.SelectionMirrorColor(); },
                   [](TGrid& G, TColor V) { G.SetSelectionMirrorColor(V); }},
        TColorProp{"SelectionMirrorColorTo", [](const TGrid& G) { return G.SelectionMirrorColorTo(); },
                   [](TGrid& G, TColor V) { G.SetSelectionMirrorColorTo(V); }},
        TColorProp{"SelectionTextColor", [](const TGrid& G) { return G.SelectionTextColor(); },
                   [](TGrid& G, TColor V) { G.SetSelectionTextColor(V); }},
        TColorProp{"URLColor", [](const TGrid& G) { return G.URLColor(); },
                   [](TGrid& G, TColor V) { G.SetURLColor(V); }},
        TBoolProp{"URLShow", [](const TGrid& G) { return G.URLShow(); }, [](TGrid& G, bool V) { G.SetURLShow(V); }},
        TBoolProp{"URLShowInText", [](const TGrid& G) { return G.URLShowInText(); },
                  [](TGrid& G, bool V) { G.SetURLShowInText(V); }},
        TColorProp{"ScrollColor", [](const TGrid& G) { return G.ScrollColor(); },
                   [](TGrid& G, TColor V) { G.SetScrollColor(V); }},
        TColorProp{"ActiveRowColor", [](const TGrid& G) { return G.ActiveRowColor(); },
                   [](TGrid& G, TColor V) { G.SetActiveRowColor(V); }},
        TBoolProp{"ActiveRowShow", [](const TGrid& G) { return G.ActiveRowShow(); },
                  [](TGrid& G, bool V) { G.SetActiveRowShow(V); }},
        TBoolProp{"ActiveCellShow", [](const TGrid& G) { return G.ActiveCellShow(); },
                  [](TGrid& G, bool V) { G.SetActiveCellShow(V); }},
        TFontProp{"Font", [](const TGrid& G) { return G.Font(); }},
        TColorProp{"ActiveCellColor", [](const TGrid& G) { return G.ActiveCellColor(); },
                   [](TGrid& G, TColor V) { G.SetActiveCellColor(V); }},
        TColorProp{"ActiveCellColorTo", [](const TGrid& G) { return G.ActiveCellColorTo(); },
                   [](TGrid& G, TColor V) { G.SetActiveCellColorTo(V); }},
        TFontProp{"ActiveCellFont", [](const TGrid& G) { return G.ActiveCellFont(); }},
        TFontProp{"FixedFont", [](const TGrid& G) { return G.FixedFont(); }},
        TColorProp{"Balloon.BackgroundColor", [](const TGrid& G) { return G.Balloon()->BackgroundColor(); },
                   [](TGrid& G, TColor V) { G.Balloon()->SetBackgroundColor(V); }},
        TColorProp{"Balloon.TextColor", [](const TGrid& G) { return G.Balloon()->TextColor(); },
                   [](TGrid& G, TColor V) { G.Balloon()->SetTextColor(V); }},
        // A byte: a number beyond it is taken as its nearest end, not cut.
        TIntegerProp{"Balloon.Transparency", [](const TGrid& G) { return Integer(G.Balloon()->Transparency()); },
                     [](TGrid& G, Integer V) { G.Balloon()->SetTransparency(Byte(std::clamp(V, 0, 255))); }},
        TColorProp{"Bands.PrimaryColor", [](const TGrid& G) { return G.Bands()->PrimaryColor(); },
                   [](TGrid& G, TColor V) { G.Bands()->SetPrimaryColor(V); }},
        TColorProp{"Bands.SecondaryColor", [](const TGrid& G) { return G.Bands()->SecondaryColor(); },
                   [](TGrid& G, TColor V) { G.Bands()->SetSecondaryColor(V); }},
        TBoolProp{"Bands.Active", [](const TGrid& G) { return G.Bands()->Active(); },
                  [](TGrid& G, bool V) { G.Bands()->SetActive(V); }},
        TColorProp{"SortSettings.IndexColor", [](const TGrid& G) { return G.SortSettings()->IndexColor(); },
                   [](TGrid& G, TColor V) { G.SortSettings()->SetIndexColor(V); }},
        TColorProp{"FloatingFooter.Color", [](const TGrid& G) { return G.FloatingFooter()->Color(); },
                   [](TGrid& G, TColor V) { G.FloatingFooter()->SetColor(V); }},
        TIntegerProp{"ControlLook.CheckSize", [](const TGrid& G) { return G.ControlLook()->CheckSize(); },
                     [](TGrid& G, Integer V) { G.ControlLook()->SetCheckSize(V); }},
        TColorProp{"ControlLook.Color", [](const TGrid& G) { return G.ControlLook()->Color(); },
                   [](TGrid& G, TColor V) { G.ControlLook()->SetColor(V); }},
        TColorProp{"ControlLook.CommentColor", [](const TGrid& G) { return G.ControlLook()->CommentColor(); },
                   [](TGrid& G, TColor V) { G.ControlLook()->SetCommentColor(V); }},
        TChoiceProp{"ControlLook.ControlStyle",
                    [](const TGrid& G) { return GetEnumName(G.ControlLook()->ControlStyle()); },
                    [](TGrid& G, const String& V) {
                        if (const auto S = NamedValue<TGridControlStyle>(V))
                            G.ControlLook()->SetControlStyle(*S);
                    }},
        TColorProp{"ControlLook.FixedGradientFrom",
                   [](const TGrid& G) { return G.ControlLook()->FixedGradientFrom(); },
                   [](TGrid& G, TColor V) { G.ControlLook()->SetFixedGradientFrom(V); }},
        TColorProp{"ControlLook.FixedGradientTo", [](const TGrid& G) { return G.ControlLook()->FixedGradientTo(); },
                   [](TGrid& G, TColor V) { G.ControlLook()->SetFixedGradientTo(V); }},
        TIntegerProp{"ControlLook.RadioSize", [](const TGrid& G) { return G.ControlLook()->RadioSize(); },
                     [](TGrid& G, Integer V) { G.ControlLook()->SetRadioSize(V); }},
        TBoolProp{"ControlLook.FlatButton", [](const TGrid& G) { return G.ControlLook()->FlatButton(); },
                  [](TGrid& G, bool V) { G.ControlLook()->SetFlatButton(V); }},
        TColorProp{"ControlLook.ProgressBorderColor",
                   [](const TGrid& G) { return G.ControlLook()->ProgressBorderColor(); },
                   [](TGrid& G, TColor V) { G.ControlLook()->SetProgressBorderColor(V); }},
        TBoolProp{"ControlLook.ProgressXP", [](const TGrid& G) { return G.ControlLook()->ProgressXP(); },
                  [](TGrid& G, bool V) { G.ControlLook()->SetProgressXP(V); }},
        LookProp,
        TColorProp{"SearchFooter.Color", [](const TGrid& G) { return G.SearchFooter()->Color(); },
                   [](TGrid& G, TColor V) { G.SearchFooter()->SetColor(V); }},
        TColorProp{"SearchFooter.ColorTo", [](const TGrid& G) { return G.SearchFooter()->ColorTo(); },
                   [](TGrid& G, TColor V) { G.SearchFooter()->SetColorTo(V); }},
        TColorProp{"Grouping.HeaderColor", [](const TGrid& G) { return G.Grouping()->HeaderColor(); },
                   [](TGrid& G, TColor V) { G.Grouping()->SetHeaderColor(V); }},
        TColorProp{"Grouping.HeaderColorTo", [](const TGrid& G) { return G.Grouping()->HeaderColorTo(); },
                   [](TGrid& G, TColor V) { G.Grouping()->SetHeaderColorTo(V); }},
        TColorProp{"Grouping.HeaderTextColor", [](const TGrid& G) { return G.Grouping()->HeaderTextColor(); },
                   [](TGrid& G, TColor V) { G.Grouping()->SetHeaderTextColor(V); }},
        TBoolProp{"Grouping.HeaderUnderline", [](const TGrid& G) { return G.Grouping()->HeaderUnderline(); },
                  [](TGrid& G, bool V) { G.Grouping()->SetHeaderUnderline(V); }},
        TColorProp{"Grouping.HeaderLineColor", [](const TGrid& G) { return G.Grouping()->HeaderLineColor(); },
                   [](TGrid& G, TColor V) { G.Grouping()->SetHeaderLineColor(V); }},
        TIntegerProp{"Grouping.HeaderLineWidth", [](const TGrid& G) { return G.Grouping()->HeaderLineWidth(); },
                     [](TGrid& G, Integer V) { G.Grouping()->SetHeaderLineWidth(V); }},
        TColorProp{"Grouping.SummaryColor", [](const TGrid& G) { return G.Grouping()->SummaryColor(); },
                   [](TGrid& G, TColor V) { G.Grouping()->SetSummaryColor(V); }},
        TColorProp{"Grouping.SummaryColorTo", [](const TGrid& G) { return G.Grouping()->SummaryColorTo(); },
                   [](TGrid& G, TColor V) { G.Grouping()->SetSummaryColorTo(V); }},
        TColorProp{"Grouping.SummaryTextColor", [](const TGrid& G) { return G.Grouping()->SummaryTextColor(); },
                   [](TGrid& G, TColor V) { G.Grouping()->SetSummaryTextColor(V); }},
        TBoolProp{"Grouping.SummaryLine", [](const TGrid& G) { return G.Grouping()->SummaryLine(); },
                  [](TGrid& G, bool V) { G.Grouping()->SetSummaryLine(V); }},
        TColorProp{"Grouping.SummaryLineColor", [](const TGrid& G) { return G.Grouping()->SummaryLineColor(); },
                   [](TGrid& G, TColor V) { G.Grouping()->SetSummaryLineColor(V); }},
        TIntegerProp{"Grouping.SummaryLineWidth", [](const TGrid& G) { return G.Grouping()->SummaryLineWidth(); },
                     [](TGrid& G, Integer V) { G.Grouping()->SetSummaryLineWidth(V); }},
        TColorProp{"GridLineColor", [](const TGrid& G) { return G.GridLineColor(); },
                   [](TGrid& G, TColor V) { G.SetGridLineColor(V); }},
        TColorProp{"GridFixedLineColor", [](const TGrid& G) { return G.GridFixedLineColor(); },
                   [](TGrid& G, TColor V) { G.SetGridFixedLineColor(V); }},
        TIntegerProp{"BackGround.Top", [](const TGrid& G) { return G.BackGround()->Top(); },
                     [](TGrid& G, Integer V) { G.BackGround()->SetTop(V); }},
        TIntegerProp{"BackGround.Left", [](const TGrid& G) { return G.BackGround()->Left(); },
                     [](TGrid& G, Integer V) { G.BackGround()->SetLeft(V); }},
        TChoiceProp{"BackGround.Display", [](const TGrid& G) { return GetEnumName(G.BackGround()->Display()); },
                    [](TGrid& G, const String& V) {
                        if (const auto D = NamedValue<TBackGroundDisplay>(V))
                            G.BackGround()->SetDisplay(*D);
                    }},
        TChoiceProp{"BackGround.Cells", [](const TGrid& G) { return GetEnumName(G.BackGround()->Cells()); },
                    [](TGrid& G, const String& V) {
                        if (const auto C = NamedValue<TBackGroundCells>(V))
                            G.BackGround()->SetCells(*C);
                    }},
        TColorProp{"BackGround.Color", [](const TGrid& G) { return G.BackGround()->Color(); },
                   [](TGrid& G, TColor V) { G.BackGround()->SetColor(V); }},
        TColorProp{"BackGround.ColorTo", [](const TGrid& G) { return G.BackGround()->ColorTo(); },
                   [](TGrid& G, TColor V) { G.BackGround()->SetColorTo(V); }},
    };
    return Props;
}

// "Key=Value" with the key taken as Latin-1: Line("Color", "clRed") is "Color=clRed".
String Line(const char* Key, const String& Value) { return String::fromLatin1(Key) + u'=' + Value; }
// The key of one part of a font: SubKey("Font", "Size") is "Font.Size".
String SubKey(const char* Key, const char* Part) { return String::fromLatin1(Key) + u'.' + QLatin1String(Part); }

// The styles that are set, in the fixed order bold, italic, underline, strike-out, as their enum
// names joined by commas with no spaces; a font with no style gives an empty value.
String StyleText(TFontStyles Style)
{
    QStringList Names;
    for (const TFontStyle S : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (Style.Contains(S))
            Names << GetEnumName(S);
    return Names.join(u',');
}

// Each name found anywhere in the text, with its case.
TFontStyles StyleFromText(const String& Text)
{
    // Starts empty, so a missing or empty Style value clears every style.
    TFontStyles Style;
    // QString::contains is case-sensitive here, so a name in another case is not found;
    // separators, spaces and order do not matter, only whether each name occurs.
    for (const TFontStyle S : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (Text.contains(GetEnumName(S)))
            Style.Include(S);
    return Style;
}

// An empty or missing value is clNone; anything else a colour name or a
// number (EConvertError otherwise).
TColor ReadColor(const String& Value) { return Value.isEmpty() ? clNone : StringToColor(Value); }
// Only "true" in any case is true; an empty or missing value, "1" or "yes" are all false.
bool ReadBool(const String& Value) { return Value.toUpper() == QLatin1String("TRUE"); }
// Written in lower case; ReadBool takes it back in any case.
String BoolText(bool Value) { return Value ? QStringLiteral("true") : QStringLiteral("false"); }

// The visitor that std::visit hands each table entry to: one overload per kind of setting, each
// appending the entry's lines to the list it was given, so the lines follow the table's order.
class TPropWriter {
public:
    TPropWriter(const TGrid& G, QStringList& Lines) : FG(G), FLines(Lines) {}

    void operator()(const TColorProp& P) { FLines << Line(P.Key, ColorToString(P.Get(FG))); }
    void operator()(const TBoolProp& P) { FLines << Line(P.Key, BoolText(P.Get(FG))); }
    void operator()(const TIntegerProp& P) { FLines << Line(P.Key, IntToStr(P.Get(FG))); }
    void operator()(const TChoiceProp& P) { FLines << Line(P.Key, P.Get(FG)); }
    // Four lines per font, in the order Color, Style, Size, Name, each under the font's key, a dot
    // and the part.
    void operator()(const TFontProp& P)
    {
        const TFont* F = P.Get(FG);
        FLines << SubKey(P.Key, "Color") + u'=' + ColorToString(F->Color())
               << SubKey(P.Key, "Style") + u'=' + StyleText(F->Style())
               << SubKey(P.Key, "Size") + u'=' + IntToStr(F->Size()) << SubKey(P.Key, "Name") + u'=' + F->Name();
    }

private:
    const TGrid& FG;
    QStringList& FLines;
};

// The visitor for loading: each overload looks its key up in the values and hands the result to
// the entry's setter, so a key missing from the file still sets its setting from an empty value (a
// colour to clNone, a flag to false; a choice is left).
class TPropReader {
public:
    TPropReader(TGrid& G, const TVisualValues& Values) : FG(G), FValues(Values) {}

    void operator()(const TColorProp& P) { P.Set(FG, ReadColor(FValues.Value(P.Key))); }
    void operator()(const TBoolProp& P) { P.Set(FG, ReadBool(FValues.Value(P.Key))); }
    void operator()(const TIntegerProp& P) { P.Set(FG, StrToInt(FValues.Value(P.Key))); }
    void operator()(const TChoiceProp& P) { P.Set(FG, FValues.Value(P.Key)); }
    // Each part is read under its own key, so a file that holds only Font.Name still sets the
    // colour, style and size from empty values.
    void operator()(const TFontProp& P)
    {
        TFont* F = P.Get(FG);
        F->SetColor(ReadColor(Sub(P.Key, "Color")));
        F->SetStyle(StyleFromText(Sub(P.Key, "Style")));
        F->SetSize(StrToInt(Sub(P.Key, "Size")));
        F->SetName(Sub(P.Key, "Name"));
    }

private:
    // The sub-key goes through Latin-1 bytes to fit Value's const char* parameter and is
    // upper-cased there; the temporary bytes last until Value has returned.
    String Sub(const char* Key, const char* Part) const { return FValues.Value(SubKey(Key, Part).toLatin1()); }

    TGrid& FG;
    // Held by reference: the values must outlive the reader, as the local in LoadVisualProps does.
    const TVisualValues& FValues;
};

// True only for the look entry; the keys are compared as pointers, which match because the table's
// entry is a copy of LookProp and holds the same Key pointer.
bool IsLookProp(const TVisualProp& P)
{
    const auto* Choice = std::get_if<TChoiceProp>(&P);
    return Choice && Choice->Key == LookProp.Key;
}

} // namespace

// Every line is made before the file is opened, so a getter that raises leaves the file untouched.
void TExStringGrid::SaveVisualProps(const String& FileName)
{
    QStringList Lines;
    // The writer holds Lines by reference, so each visit below appends to this list.
    TPropWriter Writer(*this, Lines);
    for (const TVisualProp& P : VisualProps())
        std::visit(Writer, P);
    try {
        textcodec::WriteTextLines(FileName, Lines, textcodec::TTextEncoding::teAnsi, false);
    } catch (const Exception& E) {
        RaiseWithReason(QStringLiteral("Cannot Create ") + FileName, E);
    }
}

void TExStringGrid::LoadVisualProps(const String& FileName)
{
    QStringList Lines;
    try {
        Lines = textcodec::ReadTextLines(FileName);
    } catch (const Exception&) {
        // Unlike the save, the reader's reason is dropped: any failure to read comes out as
        // "Cannot open file <name>", with nothing in the grid changed yet.
        throw EExGridError(QStringLiteral("Cannot open file ") + FileName);
    }
    // Built once from all the lines; the reader keeps a reference to it for every visit below.
    const TVisualValues Values(Lines);
    TPropReader Reader(*this, Values);
    // The look first: its preset would overwrite the colours read before it.
    Reader(LookProp);
    // Visits every other entry in table order; a value that raises, such as a colour that is
    // neither a name nor a number, stops the load here with the entries before it already applied.
    for (const TVisualProp& P : VisualProps())
        if (!IsLookProp(P))
            std::visit(Reader, P);
}
