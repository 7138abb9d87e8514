// The grid as an HTML table: the document text with its style classes and
// pictures, and the HTML file (saved or appended, with header and footer
// files).
#include "grid/control/ExGrid.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/base/ExUtil.h"
#include "grid/control/ExGrid_Graphic.h"
#include "grid/data/ExGrid_TextIO.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "platform/XmlDoc.h"
#include "rtl/ImgList.h"

#include <QUrl>

#include <optional>

namespace {

// Every line of the document, the style block included, ends with CR LF.
const String HtmlLineEnd = QStringLiteral("\r\n");

// Adds no escaping of its own, so callers pass numbers or text that has already gone through Data
// or XmlEscaped.
String Quoted(const String& Value)
{
    return u'"' + Value + u'"';
}

// The shown part of a link: the whole text with URLFull, else the part
// after its scheme mark; none when the text is no link.
std::optional<String> LinkShown(const String& Text, bool Full)
{
    // Text that already holds a closing tag is taken as markup and is not treated as a link.
    if (Text.contains(QLatin1String("</")))
        return std::nullopt;
    for (const QLatin1String Mark : {QLatin1String("://"), QLatin1String("mailto:")}) {
        const qsizetype At = Text.indexOf(Mark);
        if (At >= 0)
            return Full ? Text : Text.mid(At + Mark.size(), 255);
    }
    return std::nullopt;
}

// Used only for the HTML form: the href value is the whole text, unquoted and unescaped, and text
// that is not a link comes back unchanged.
String WrapLink(const String& Text, bool Full)
{
    const std::optional<String> Shown = LinkShown(Text, Full);
    return Shown ? QStringLiteral("<a href=") + Text + u'>' + *Shown + QStringLiteral("</a>") : Text;
}

// Text for XHTML: the characters XML cannot hold dropped, the others
// escaped, so that no cell, name or file breaks the document.
String XmlEscaped(const String& Text)
{
    return xml::XmlTextOnly(Text).toHtmlEscaped();
}

// Any value other than centre or bottom, vtaTop included, gives top.
String VerticalAlignStyle(TVAlignment VA)
{
    switch (VA) {
    case vtaCenter: return QStringLiteral("vertical-align: middle");
    case vtaBottom: return QStringLiteral("vertical-align: bottom");
    default: return QStringLiteral("vertical-align: top");
    }
}

// A character outside 7-bit ASCII, as a decimal reference or, inside a
// style block, as a CSS escape.
String SevenBitChar(char32_t Code, bool InStyle)
{
    // For example, U+00E9 becomes "&#233;", or "\e9 " inside a style block. The trailing space
    // ends the CSS escape, so a following hex digit is not read as part of it.
    return InStyle ? QStringLiteral("\\%1 ").arg(uint(Code), 0, 16) : QStringLiteral("&#%1;").arg(uint(Code));
}

} // namespace

// The text of one export; pictures go below the folder given.
class TGridHTML {
public:
    // S is the grid's own settings object. Whether the output is XHTML is read once, here, for the
    // whole export.
    TGridHTML(TExStringGrid& AGrid, const String& ADir)
        : G(AGrid), S(*AGrid.HTMLSettings()), FDir(ADir), FXml(S.XHTML())
    {
    }
    // Builds the table lines first and the head after them. FLines and FStyles only ever grow, so
    // one object makes one document.
    String Document();

private:
    // Fixed columns are exported when either SaveFixedCells or SaveFixedCols is set.
    bool WithFixedCols() const { return G.SaveFixedCells() || G.SaveFixedCols(); }
    bool WithFixedRows() const { return G.SaveFixedCells() || G.SaveFixedRows(); }
    void AddRow(Integer Row, Integer FirstCol, bool Header, bool Widths);
    String CellLine(Integer Col, Integer Row, Integer Index, bool Header, bool Widths);
    String CellText(Integer Real, Integer Row, bool Header);
    String XmlCellText(const String& Saved, bool Header) const;
    String XmlShownText(const String& Text, bool Header) const;
    // Markup as the HTML form spells it, lower-case for XHTML.
    String Markup(QLatin1String Html) const { return FXml ? String(Html).toLower() : String(Html); }
    // Data put into the document: as it is in HTML, escaped for XHTML.
    String Data(const String& Text) const { return FXml ? XmlEscaped(Text) : Text; }
    // The class text from what the visual-properties query gives.
    String CellStyle(const TBrush& Brush, const TFont& Font, TAlignment HA, TVAlignment VA, bool Fixed) const;
    Integer StyleClass(const String& Style);
    String Content(Integer Real, Integer Row, const String& Text);
    String PictureTag(TGraphic* Graphic);
    String ImageListTag(Integer Index);
    String Prolog() const;
    String TableTag() const;

    // Every query of colours, text, spans and pictures goes to this grid.
    TExStringGrid& G;
    THTMLSettings& S;
    String FDir;
    // XHTML: well-formed XML, lower-case markup, every text escaped.
    bool FXml;
    // The position of a style in this list is its class number, so entry 0 is written as ".c0".
    QStringList FStyles;
    // The table lines in output order, from the TABLE tag to the closing tags.
    QStringList FLines;
    // Number for the next picture file name, raised by one for each picture written.
    Integer FPicture = 0;
};

String TGridHTML::Document()
{
    // When fixed columns or rows are not exported, they are skipped by starting after them.
    const Integer FirstCol = WithFixedCols() ? 0 : G.FixedCols();
    Integer FirstRow = WithFixedRows() ? 0 : G.FixedRows();
    FLines << TableTag();
    // A header row exists only when the grid has fixed rows and they are exported. Only grid row 0
    // becomes that header, written with column widths, and the body rows then go without widths.
    // With no header row, every row carries the widths.
    const bool HeaderRow = G.FixedRows() > 0 && WithFixedRows();
    if (HeaderRow) {
        AddRow(0, FirstCol, true, true);
        FirstRow = 1;
    }
    // Body pictures are numbered from at least 1. A header row's pictures, written before this
    // point, may already have taken img0.jpg.
    if (FPicture == 0)
        FPicture = 1;
    // Start reports the first body row, each body row reports its index, and Done reports -1.
    G.ExportNotification(esExportStart, FirstRow);
    for (Integer Row = FirstRow; Row < G.RowCount(); ++Row) {
        G.ExportNotification(esExportNextRow, Row);
        AddRow(Row, FirstCol, false, !HeaderRow);
    }
    G.ExportNotification(esExportDone, -1);
    FLines << Markup(QLatin1String("</TABLE>"));
    if (!S.SuffixTag().isEmpty())
        FLines << S.SuffixTag();
    if (FXml)
        FLines << QStringLiteral("</html>");

    // The style block is built only after the table, so it holds every class the cells used. It is
    // still written before the table: prolog, prefix tag, styles, table, suffix tag, then the
    // closing html.
    String Text = Prolog() + S.PrefixTag() + QStringLiteral("<style>") + HtmlLineEnd;
    for (qsizetype N = 0; N < FStyles.size(); ++N)
        Text += QStringLiteral(".c%1 {%2}").arg(N).arg(Data(FStyles[N])) + HtmlLineEnd;
    Text += QStringLiteral("</style>") + HtmlLineEnd;
    for (const String& Line : FLines)
        Text += Line + HtmlLineEnd;
    return Text;
}

// The file is written in UTF-8 or 7-bit ASCII, so the declaration holds.
String TGridHTML::Prolog() const
{
    if (!FXml)
        return String();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                          "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n");
}

String TGridHTML::TableTag() const
{
    // For border 1, spacing 0, padding 2 and width 100, this gives <TABLE BORDER="1"
    // CELLSPACING="0" CELLPADDING="2"  WIDTH="100%">, lower-cased for XHTML. TableStyle is
    // inserted as it is.
    String Tag = Markup(QLatin1String("<TABLE BORDER=")) + Quoted(QString::number(S.BorderSize())) +
                 Markup(QLatin1String(" CELLSPACING=")) + Quoted(QString::number(S.CellSpacing())) +
                 Markup(QLatin1String(" CELLPADDING=")) + Quoted(QString::number(S.CellPadding())) + u' ';
    if (!S.Summary().isEmpty())
        Tag += Markup(QLatin1String("SUMMARY=")) + Quoted(Data(S.Summary())) + u' ';
    if (!S.TableStyle().isEmpty())
        Tag += u' ' + S.TableStyle() + u' ';
    return Tag + Markup(QLatin1String(" WIDTH=")) + Quoted(QString::number(S.Width()) + u'%') + u'>';
}

void TGridHTML::AddRow(Integer Row, Integer FirstCol, bool Header, bool Widths)
{
    // Index counts from the first exported column, so ColWidths item 0 belongs to that column
    // whether or not fixed columns are skipped.
    FLines << Markup(QLatin1String("<TR>"));
    for (Integer Col = FirstCol; Col < G.ColCount(); ++Col) {
        // Cells under a merged cell are part of it.
        if (G.IsMergedNonBaseCell(G.RealColIndex(Col), Row))
            continue;
        FLines << CellLine(Col, Row, Col - FirstCol, Header, Widths);
    }
    FLines << Markup(QLatin1String("</TR>"));
}

String TGridHTML::CellLine(Integer Col, Integer Row, Integer Index, bool Header, bool Widths)
{
    // Col is the displayed column, used for the visual-properties query. Real is the data column,
    // used for text, merging, alignment and pictures.
    const Integer Real = G.RealColIndex(Col);
    bool WordWrap = G.WordWrap();
    TBrush Brush;
    TFont Font;
    TColor ColorTo = clNone, Mirror = clNone, MirrorTo = clNone;
    auto [HA, VA] = G.GetCellAlignment(Real, Row);
    TCellGradientDirection GD = GradientVertical;
    TGridDrawState State;
    G.GetVisualProperties(Col, Row, State, false, false, true, &Brush, ColorTo, Mirror, MirrorTo, &Font, HA, VA,
                          WordWrap, GD);
    // Header and fixed cells take the grid's fixed colour as background instead of the brush
    // colour.
    const String Style = CellStyle(Brush, Font, HA, VA, Header || G.IsFixedCell(Real, Row));
    String Line = Markup(QLatin1String("<TD class=")) + Quoted(QStringLiteral("c%1").arg(StyleClass(Style)));
    if (G.IsMergedCell(Real, Row)) {
        // The span counts the extra cells beyond the base cell, so a span of X = 2 writes
        // COLSPAN="3". Zero spans write nothing.
        const TPoint Span = G.CellSpan(Real, Row);
        if (Span.X > 0)
            Line += Markup(QLatin1String(" COLSPAN=")) + Quoted(QString::number(Span.X + 1));
        if (Span.Y > 0)
            Line += Markup(QLatin1String(" ROWSPAN=")) + Quoted(QString::number(Span.Y + 1));
    }
    // XML attributes have values, and quoted ones.
    if (!WordWrap)
        Line += FXml ? QStringLiteral(" nowrap=\"nowrap\"") : QStringLiteral(" nowrap");
    // Widths are only written where ColWidths has an entry for this column index. In XHTML the
    // number is quoted.
    if (Widths && Index < S.ColWidths()->Count()) {
        const String Width = QString::number(S.ColWidths()->Items(Index));
        Line += Markup(Header ? QLatin1String(" WIDTH=") : QLatin1String(" width=")) + (FXml ? Quoted(Width) : Width);
    }
    // The cell closes with lower-case </td> in both forms.
    return Line + u'>' + Content(Real, Row, CellText(Real, Row, Header)) + QStringLiteral("</td>");
}

String TGridHTML::CellText(Integer Real, Integer Row, bool Header)
{
    // In the HTML path, body cells are escaped and given non-breaking blanks before line breaks
    // become <br> and links are wrapped. Header cells skip those first two steps.
    String Text = G.GetSaveCell(Real, Row);
    if (FXml)
        return XmlCellText(Text, Header);
    if (!Header) {
        if (S.ConvertSpecialChars())
            Text = EscapeHTML(Text, true);
        if (S.NonBreakingText())
            Text.replace(u' ', QStringLiteral("&nbsp;"));
    }
    Text = LineBreaksToBR(Text);
    if (G.URLShow())
        Text = WrapLink(Text, G.URLFull());
    // A body cell of blanks only becomes &nbsp;, while a header cell does so only when it is truly
    // empty.
    if ((Header ? Text : Text.trimmed()).isEmpty())
        Text = QStringLiteral("&nbsp;");
    return Text;
}

// In XHTML every cell is escaped (markup in a cell would be no XML), with
// or without ConvertSpecialChars; a blank is "&#160;", as XML knows no
// "&nbsp;" without the document type, which its readers do not load.
String TGridHTML::XmlCellText(const String& Saved, bool Header) const
{
    const String Text = xml::XmlTextOnly(Saved);
    // The link test runs on the cleaned text. The href is quoted and escaped, and the shown part
    // is escaped separately.
    const std::optional<String> Shown = G.URLShow() ? LinkShown(Text, G.URLFull()) : std::nullopt;
    const String Cell = Shown ? QStringLiteral("<a href=") + Quoted(XmlEscaped(Text)) + u'>' +
                                    XmlShownText(*Shown, Header) + QStringLiteral("</a>")
                              : XmlShownText(Text, Header);
    // As in the HTML path, a header cell is blanked only when empty, and a body cell also when it
    // holds only white space.
    return (Header ? Cell : Cell.trimmed()).isEmpty() ? QStringLiteral("&#160;") : Cell;
}

String TGridHTML::XmlShownText(const String& Text, bool Header) const
{
    // Escaping comes first, so the "&#160;" and "<br />" put in afterwards are not escaped again.
    // Each CR becomes a line break.
    String Shown = XmlEscaped(Text);
    if (!Header && S.NonBreakingText())
        Shown.replace(u' ', QStringLiteral("&#160;"));
    return Shown.replace(u'\r', QStringLiteral("<br />"));
}

String TGridHTML::CellStyle(const TBrush& Brush, const TFont& Font, TAlignment HA, TVAlignment VA, bool Fixed) const
{
    const TColor Background = Fixed ? G.FixedColor() : Brush.Color();
    QStringList Parts;
    // Colours are written only with SaveColor, and clNone is left out. Size, family and vertical
    // alignment are always written.
    if (Background != clNone && S.SaveColor())
        Parts << QStringLiteral("background-color: #") + ColorToHex(ColorToRGB(Background));
    if (Font.Color() != clNone && S.SaveColor())
        Parts << QStringLiteral("color: #") + ColorToHex(ColorToRGB(Font.Color()));
    Parts << QStringLiteral("font-size:%1pt").arg(Font.Size());
    if (Font.Style().Contains(fsItalic))
        Parts << QStringLiteral("font-style: italic");
    if (Font.Style().Contains(fsBold))
        Parts << QStringLiteral("font-weight: bold");
    Parts << QStringLiteral("font-family: ") + Font.Name();
    // Left justification adds nothing, as left is the default.
    if (HA == taRightJustify)
        Parts << QStringLiteral("text-align: right");
    else if (HA == taCenter)
        Parts << QStringLiteral("text-align: center");
    Parts << VerticalAlignStyle(VA);
    // With SaveColor off, a bold 10-point Arial cell, left aligned and at top, gives
    // "font-size:10pt;font-weight: bold;font-family: Arial;vertical-align: top".
    return Parts.join(u';');
}

Integer TGridHTML::StyleClass(const String& Style)
{
    // Identical style texts share one class. The first new style gets class 0, the next one class
    // 1, and so on.
    const qsizetype Found = FStyles.indexOf(Style);
    if (Found >= 0)
        return Integer(Found);
    FStyles << Style;
    return Integer(FStyles.size() - 1);
}

String TGridHTML::Content(Integer Real, Integer Row, const String& Text)
{
    // Pictures are added only with ExportImages. Bitmaps and pictures follow the text, image-list
    // pictures come before it, and a data image replaces the text entirely.
    TCellGraphic* Graphic = S.ExportImages() ? G.GetCellGraphic(Real, Row) : nullptr;
    if (!Graphic)
        return Text;
    TImageList* Images = G.GetGridImages();
    switch (Graphic->CellType()) {
    case ctBitmap:
        if (auto* Bitmap = dynamic_cast<TBitmap*>(Graphic->CellBitmap()))
            return Text + PictureTag(Bitmap);
        break;
    case ctPicture:
        if (auto* Picture = dynamic_cast<TPicture*>(Graphic->CellBitmap()); Picture && Picture->Graphic())
            return Text + PictureTag(Picture->Graphic());
        break;
    case ctImageList:
        if (Images && Graphic->CellIndex() >= 0 && Graphic->CellIndex() < Images->Count())
            return ImageListTag(Graphic->CellIndex()) + Text;
        break;
    case ctDataImage: {
        bool Ok = false;
        // The data image index is read from the raw grid cell, not from the saved text. A
        // non-number or out-of-range index leaves the cell empty.
        const Integer Index = G.GetGridCell(Real, Row).toInt(&Ok);
        return Ok && Images && Index >= 0 && Index < Images->Count() ? ImageListTag(Index) : String();
    }
    case ctNode:
        return u'+' + Text;
    case ctImages:
        if (TIntList* Indices = G.GetCellImages(Real, Row); Indices && Images) {
            String Tags;
            // Indices outside the image list are skipped, not written.
            for (Integer I = 0; I < Indices->Count(); ++I)
                if (Indices->Items(I) >= 0 && Indices->Items(I) < Images->Count())
                    Tags += ImageListTag(Indices->Items(I));
            return Tags + Text;
        }
        break;
    default:
        break;
    }
    return Text;
}

String TGridHTML::ImageListTag(Integer Index)
{
    TBitmap Bitmap;
    // The list's picture is copied to a bitmap and then stored like any other picture, as its own
    // JPEG file.
    G.GetGridImages()->GetBitmap(Index, &Bitmap);
    return PictureTag(&Bitmap);
}

String TGridHTML::PictureTag(TGraphic* Graphic)
{
    // The folder "images" is created beside the target file. If it can't be made, the exception
    // ends the whole export.
    const String Folder = FDir + QStringLiteral("images");
    if (!DirectoryExists(Folder) && !ForceDirectories(Folder))
        throw Exception(QStringLiteral("Cannot create ") + Folder);
    // Each call writes a new file img<N>.jpg, so one picture used in several cells is written
    // several times.
    const String File = Folder + QStringLiteral("/img%1.jpg").arg(FPicture++);
    TJPEGImage Jpeg;
    // A picture that is already JPEG is copied as it is.
    if (auto* Own = dynamic_cast<TJPEGImage*>(Graphic)) {
        Jpeg.Assign(Own);
    } else {
        // Drawn on a bitmap of its size, so that any kind of picture encodes.
        TBitmap Bitmap;
        Bitmap.SetWidth(Graphic->Width());
        Bitmap.SetHeight(Graphic->Height());
        Bitmap.Canvas()->Draw(0, 0, Graphic);
        Jpeg.Assign(&Bitmap);
    }
    WriteFileAtomically(File, Jpeg.SaveToBytes());
    if (FXml)
        return QStringLiteral("<img src=\"file://") + XmlEscaped(File) + QStringLiteral("\" alt=\"\" />");
    // In HTML the path goes into the src attribute without escaping. In XHTML it is escaped and
    // the tag is closed.
    return QStringLiteral("<img src= \"file://") + File + QStringLiteral("\">");
}

// ---------------------------------------------------------------- the grid's entries

namespace {

// A line of HTML as 7-bit text: characters beyond ASCII as references, in
// style blocks as CSS escapes; InStyle carries over from line to line.
String SevenBitHTML(const String& Text, bool& InStyle)
{
    // A tag's start is checked before the characters that follow it are converted. Tags themselves
    // are ASCII, so only text inside or outside style blocks is affected.
    String Out;
    Out.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] == u'<') {
            if (Text.mid(I, 6).compare(QLatin1String("<style"), Qt::CaseInsensitive) == 0)
                InStyle = true;
            else if (Text.mid(I, 7).compare(QLatin1String("</style"), Qt::CaseInsensitive) == 0)
                InStyle = false;
        }
        const QChar C = Text[I];
        if (C.unicode() < 0x80) {
            Out += C;
            continue;
        }
        char32_t Code = C.unicode();
        // A surrogate pair becomes one reference, so U+1F600 gives "&#128512;". A lone surrogate
        // is written as its own code unit.
        if (C.isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate())
            Code = QChar::surrogateToUcs4(C, Text[++I]);
        Out += SevenBitChar(Code, InStyle);
    }
    return Out;
}

void WriteHTMLFile(TExStringGrid& Grid, const String& FileName, bool Show, bool Unicode, bool Append)
{
    // The lines the old file yields for this mode come first, then the header file, the grid and
    // the footer file.
    QStringList Lines;
    try {
        Lines = ExistingLines(FileName, Append);
    } catch (const Exception&) {
        // An old file that cannot be read is started afresh.
    }
    THTMLSettings& S = *Grid.HTMLSettings();
    if (!S.HeaderFile().isEmpty())
        Lines << textcodec::ReadDetectedTextLines(S.HeaderFile());
    // The folder of the target file, with forward slashes, is where the pictures go.
    const String Dir = ExtractFilePath(FileName).replace(u'\\', u'/');
    // The document is split into lines so that header, footer and grid lines are joined and
    // converted alike.
    Lines << textcodec::SplitTextLines(Grid.SaveToHTMLString(Dir));
    if (!S.FooterFile().isEmpty())
        Lines << textcodec::ReadDetectedTextLines(S.FooterFile());
    if (Unicode) {
        // XHTML declares UTF-8; HTML declares nothing and is UTF-16.
        WriteLines(FileName, Lines,
                   S.XHTML() ? textcodec::TTextEncoding::teUtf8 : textcodec::TTextEncoding::teUtf16LE);
    } else {
        // The style state carries across all lines, old and header lines included, so a style
        // block that spans lines is escaped as CSS throughout.
        bool InStyle = false;
        for (String& Line : Lines)
            Line = SevenBitHTML(Line, InStyle);
        WriteLines(FileName, Lines, textcodec::TTextEncoding::teAnsi);
    }
    // The file is opened only after it has been fully written.
    if (Show || S.AutoPreview())
        platform::OpenURL(QUrl::fromLocalFile(FileName).toString());
}

} // namespace

String TExStringGrid::SaveToHTMLString(const String& Dir)
{
    // A fresh builder for each call, so style classes and picture numbers start over every time.
    return TGridHTML(*this, Dir).Document();
}

void TExStringGrid::SaveToHTML(const String& FileName, bool Show, bool Unicode)
{
    // Saving and appending differ only in whether the old file's lines are kept.
    WriteHTMLFile(*this, FileName, Show, Unicode, false);
}

void TExStringGrid::AppendToHTML(const String& FileName, bool Show, bool Unicode)
{
    WriteHTMLFile(*this, FileName, Show, Unicode, true);
}
