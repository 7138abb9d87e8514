// The text forms of a colour value, with the named colours of CSS.
#include "grid/dropdown/ExColorPickerDropDown.h"

namespace {

// The named colours of CSS (Color Module Level 4) in that list's order,
// values as CSS writes them (0xRRGGBB).
constexpr std::array<TNamedColor, 148> CssColors = {{
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
}};

// Formats one channel as two upper-case hex digits, padded with a leading zero, so 10 gives "0A"
// and 255 gives "FF".
String HexByte(Byte B)
{
    return QStringLiteral("%1").arg(B, 2, 16, QLatin1Char('0')).toUpper();
}

// Builds the "#RRGGBB" text from the red, green and blue parts in that order; pure red (255, 0, 0)
// gives "#FF0000".
String HtmlText(TColor C)
{
    return QStringLiteral("#") + HexByte(GetRValue(C)) + HexByte(GetGValue(C)) + HexByte(GetBValue(C));
}

} // namespace

// Returns the whole table of 148 entries as a read-only view over the constant array, so callers
// walk it without a copy and the view stays valid for the program's life.
std::span<const TNamedColor> NamedWebColors()
{
    return CssColors;
}

// Splits the 0xRRGGBB value into three bytes, each Byte cast keeping only the low eight bits of
// its shift: 0xF0F8FF gives red 0xF0, green 0xF8 and blue 0xFF.
TColor NamedColorValue(const TNamedColor& Named)
{
    const Cardinal V = Named.Value;
    return RGB(Byte(V >> 16), Byte(V >> 8), Byte(V));
}

String ColorWebName(TColor Color)
{
    // The colour is passed through ColorToRGB first, and the first table entry with an equal value
    // wins, so a value with two names gets the earlier one: 0x00FFFF yields "aqua" rather than
    // "cyan", 0xFF00FF "fuchsia" rather than "magenta", and 0x808080 "gray" rather than "grey".
    const TColor C = ColorToRGB(Color);
    for (const TNamedColor& Named : CssColors)
        if (NamedColorValue(Named) == C)
            return QString::fromLatin1(Named.Name);
    // A colour with no CSS name falls back to its "#RRGGBB" text, so this never returns an empty
    // string.
    return HtmlText(C);
}

String ColorToValueText(TColor Color, TColorValueText Form)
{
    const TColor C = ColorToRGB(Color);
    switch (Form) {
    // Six upper-case hex digits of the numeric value of Color, padded with leading zeros, so a
    // value of 0xFF gives "0000FF".
    case cvtHex: return QStringLiteral("%1").arg(Cardinal(Color), 6, 16, QLatin1Char('0')).toUpper();
    case cvtWebName: return ColorWebName(Color);
    case cvtRGB:
        // Channels appear in decimal with no spaces, for example "Red:255,Green:128,Blue:0".
        return QStringLiteral("Red:%1,Green:%2,Blue:%3").arg(GetRValue(C)).arg(GetGValue(C)).arg(GetBValue(C));
    case cvtHTML: return HtmlText(C);
    // Any form not handled above yields an empty string.
    default: return String();
    }
}
