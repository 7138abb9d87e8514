// Mini-HTML layout and drawing. DrawHTMLText lays the text out line by line:
// DrawHTMLLine measures a line (where it ends, how wide and high it is, what
// lies under the point), then draws it, or measures it again in its place to
// hit-test. The text is walked by index, so a long text costs what it holds.
#include "grid/base/EsgHTMLE.h"

#include "grid/base/ExXPVS.h"
#include "grid/base/PictureContainer.h"

#include "rtl/Controls.h"
#include "rtl/ImgList.h"
#include "rtl/ShellAPI.h"
#include "rtl/SysUtils.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Measure finds where a line ends and how big it is, and adds its runs to the plain text. HitTest
// lays the same line out again in its aligned place, only to find what lies under the point. Draw
// paints it. Calc() covers the first two; they track the position by L.Width, while Draw tracks it
// by L.X.
enum class THTMLPass { Measure, HitTest, Draw };

// What the caller hands DrawHTMLText besides the text.
struct THTMLDrawArgs {
    TCanvas* Canvas;
    TRect R;
    TImageList* Images;
    // The point that hit-testing looks for; PointIn tests it half-open.
    Integer XPos;
    Integer YPos;
    // FocusLink is compared with the anchor count before it is raised, so 0 names the first
    // anchor. HoverLink is compared after, so 1 names the first.
    Integer FocusLink;
    Integer HoverLink;
    // The shadow copy of a run is shifted by this amount both right and down.
    Integer ShadowOffset;
    bool CheckHotSpot;
    // CheckHeight: every line is measured only. Nothing is drawn or hit-tested, and the loop does
    // not stop at the rectangle's bottom.
    bool CheckHeight;
    bool Print;
    bool Selected;
    bool Blink;
    bool HoverStyle;
    bool WordWrap;
    bool Down;
    // Scales image sizes when printing (see DrawImage).
    double ResFactor;
    TColor URLColor;
    TColor HoverColor;
    TColor HoverFontColor;
    TColor ShadowColor;
    THTMLPictureCache* Cache;
    TPictureContainer* Container;
    HWND Wnd;
    Integer BiDiMode;
};

// Where DrawHTMLText leaves its results.
struct THTMLDrawResults {
    String& AnchorVal;
    String& StripVal;
    String& FocusAnchor;
    String& AnchorHint;
    Integer& XSize;
    Integer& YSize;
    Integer& HyperLinks;
    // The 1-based number of the anchor that was under the point when that anchor closed; -1 when
    // none.
    Integer& MouseLink;
    TRect& HoverRect;
    TRect& CtrlRect;
    // In hot-spot mode it comes in holding the ID of a control that should answer as if it were
    // hit.
    String& CID;
    String& CV;
    String& CT;
};

// The anchor and counter state both passes of a line start from.
struct THTMLAnchorState {
    bool InAnchor = false;
    String Href;
    String Title;
    // Anchors opened so far, 1-based once raised; its final value becomes HyperLinks.
    Integer Count = 0;
    // Nesting depth of UL tags; it sets the bullet shape and the indent.
    Integer ListLevel = 0;
    // IMG tags met so far. Each tag is counted even when its image is not placed, and the count is
    // matched against HoveredImage.
    Integer ImageCount = 0;
    // Whether the open anchor took the underline and hover colours, so that CloseAnchor gives back
    // only what OpenAnchor set.
    bool Styled = false;
};

// Per line, kept from the measuring pass into the second one.
struct THTMLLineMetrics {
    Integer Width = 0;  // without a trailing blank
    // Starts at the gh height and is raised by runs, images and controls.
    Integer Height = 0;
    // A quarter of the tallest sub or sup run's height, kept as room below or above the line; a
    // run 16 high gives 4.
    Integer SubExtra = 0;
    Integer SupExtra = 0;
    // How far the text bottom is lifted for TOP or MIDDLE images.
    Integer ImageOffset = 0;
    bool Sub = false;
    bool Sup = false;
};

// One pass over one line.
struct THTMLLinePass {
    THTMLPass Pass = THTMLPass::Measure;
    TRect Rect;
    Integer TextBottom = 0;
    Integer Width = 0;  // measuring: the line's width so far
    Integer X = 0;      // drawing: the next item's position
    // A break tag, or a run that does not stay, ends the line after what it has taken.
    bool Ended = false;
    // An item has to start the next line; its tag is left unread.
    bool Full = false;
    // Set once the line has taken anything, tag or run. PlaceItem lets a line that has taken
    // nothing keep an oversized item.
    bool Consumed = false;
    Integer Runs = 0;
    bool EndsWithBlank = false;
    // The width of a space in the current font when the last run ends with one; it is subtracted
    // from the measured width.
    Integer TrailingBlank = 0;
    bool ListItem = false;
    bool AnchorTextHit = false;
    bool ItemHit = false;
    qsizetype SourceEnd = -1;  // where the line's source ends when the rest was dropped
};

enum class THTMLImageKind { None, ListImage, ShellIcon, Picture };

// What an image source names and its size in pixels.
struct THTMLImage {
    THTMLImageKind Kind = THTMLImageKind::None;
    Integer Index = 0;
    std::unique_ptr<TBitmap> Icon;
    THTMLPicture* Picture = nullptr;
    // A picture refused for its size: its place is drawn as an empty frame.
    bool Refused = false;
    // WIDTH or HEIGHT was given; the picture is then stretched to Width x Height.
    bool SizeGiven = false;
    Integer Width = 0;
    Integer Height = 0;
};

// Pixels per list level, used both for the advance before a bullet and for the bullet's place.
constexpr Integer HTMLListIndent = 12;

// The sum is taken in 64 bits and then clamped to ±0x3FFFFFFF. Sizes and positions built from huge
// attribute values stop at that bound instead of wrapping.
Integer AddClamped(Integer A, Integer B)
{
    return Integer(std::clamp<Int64>(Int64(A) + B, -0x3FFFFFFF, 0x3FFFFFFF));
}

// "#" starts a hexadecimal colour; anything else is a colour name, and an unknown name gives 0.
TColor HTMLValueColor(const String& Value)
{
    return Value.startsWith(u'#') ? HTMLColorByHex(Value) : HTMLColorByName(Value);
}

// A picture refused for its size is reported once, as an exception of a
// grid event is (the program's error box, or its OnException), after the
// paint or measure that met it: a box shown inside a paint is painted over.
void ReportRefusal(THTMLPicture& Picture, HWND Wnd)
{
    if (!Picture.TakeRefusalReport())
        return;
    // The window is held by a QPointer. If it is destroyed before the timer fires, GuardEvent gets
    // a null control rather than a dangling one.
    const QPointer<QWidget> Window(Wnd);
    // A zero timeout runs the lambda from the event loop, after the current paint or measure has
    // returned. The message and size are captured now, by value.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [Window, Message = Picture.Refusal(), Size = Picture.RefusedSize()] {
                           GuardEvent(Window ? FindControl(Window) : nullptr,
                                      [&] { throw EGraphicTooLarge(Message, Size); });
                       });
}

// Past the end of the tag it gives a null character. The dispatch can therefore look at the second
// or third letter of a short tag such as "<B>" without reading beyond it.
Char HTMLTagChar(const String& Upper, qsizetype Index)
{
    return Index < Upper.size() ? Upper[Index] : Char();
}

// Puts the canvas brush's colour and style back when it goes.
class TBrushKeeper {
public:
    // Captures the brush's colour and style; the destructor writes both back, so a scope that
    // fills or frames with its own brush leaves the canvas as it found it. Copies are deleted so
    // that no second keeper restores the same state.
    explicit TBrushKeeper(TCanvas* Canvas)
        : C(Canvas), Color(Canvas->Brush()->Color()), Style(Canvas->Brush()->Style())
    {
    }
    ~TBrushKeeper()
    {
        C->Brush()->SetColor(Color);
        C->Brush()->SetStyle(Style);
    }
    TBrushKeeper(const TBrushKeeper&) = delete;
    TBrushKeeper& operator=(const TBrushKeeper&) = delete;

private:
    TCanvas* C;
    TColor Color;
    TBrushStyle Style;
};

// One renderer serves one DrawHTMLText call. Run walks the prepared text line by line. For each
// line, DrawHTMLLine runs a measuring pass and then, unless only heights are asked for, a drawing
// or hit-test pass over the same source range. Font, colours, alignment and open tags live in
// members across lines. L is rebuilt for each pass, while M carries from the first pass into the
// second.
class THTMLRenderer {
public:
    THTMLRenderer(const THTMLDrawArgs& Args, THTMLDrawResults& Results) : A(Args), Out(Results), C(Args.Canvas) {}
    bool Run(const String& S);

private:
    qsizetype DrawHTMLLine(THTMLPass Pass, qsizetype& Pos, qsizetype End, const TRect& Line);
    TRect PlaceLine(const TRect& Area, Integer Top, Integer Height) const;
    bool Calc() const { return L.Pass != THTMLPass::Draw; }
    bool Drawing() const { return L.Pass == THTMLPass::Draw; }
    // The height of "gh" in the current font. It is the least line height, and the height of focus
    // frames and of anchor hit bands.
    Integer GhHeight() const { return C->TextHeight(QStringLiteral("gh")); }
    Integer Available() const;
    Integer CurrentX() const;
    Integer Advance(Integer Width);
    bool PointIn(Integer Left, Integer Top, Integer Width, Integer Height) const;

    void LayOutRun(qsizetype& Pos, qsizetype End);
    Integer RunWidth(const String& Run) const;
    bool RunStays(Integer Width, bool& DropRest) const;
    void DrawRun(const String& Run, Integer Left, Integer Width);
    void DrawRunText(const String& Run, const TRect& R, TColor Color);
    void DrawErrorLine(Integer Left, Integer Right, Integer Bottom);
    Integer RunBottom() const;

    void HandleTagAt(qsizetype& Pos, qsizetype End);
    void OpeningTag(const String& Upper, const String& Tag);
    void ClosingTag(const String& Upper);
    void SetStyle(TFontStyle Style, bool On);
    void OpenAnchor(const String& Upper, const String& Tag);
    void CloseAnchor();
    void FontTag(const String& Upper);
    void CloseFont();
    void BodyTag(const String& Upper);
    void ParagraphTag(const String& Upper);
    void ListItem();
    void IndentTag(const String& Upper);
    void RotateTag(const String& Upper);
    void Highlight(bool On);
    void HorizontalRule();
    void EndLine() { L.Ended = true; }
    void FillLine(TColor Color);
    void DrawFocusFrame(Integer Right);

    THTMLImage ResolveImage(const String& Source, Integer Width, Integer Height);
    void PictureSize(THTMLImage& Image, Integer Width, Integer Height) const;
    void ImageTag(const String& Upper);
    bool PlaceItem(Integer RoomWidth);
    void DrawImage(const THTMLImage& Image, Integer Left, Integer Top);
    void ControlTag(const String& Tag);
    void DrawControl(const THTMLControl& Control, Integer Width, Integer Left, bool PointOn);
    void DrawControlBox(Integer Left, Integer Right, Integer Top, Integer Bottom);
    bool DrawThemed(const char* ClassName, Integer Part, Integer State, const TRect& R);

    void SetBrushColor(TColor Color);
    TColor BrushColor() const;

    // References to the caller's arguments and results; both live in DrawHTMLText for the
    // renderer's whole life.
    const THTMLDrawArgs& A;
    THTMLDrawResults& Out;
    TCanvas* C;
    // The prepared text from PrepareHTMLText; every position indexes into it.
    String Text;
    Cardinal Flags = 0;
    bool RightToLeft = false;
    bool Themed = false;
    // The canvas font at the start. Closing tags reset name, size and colour to it, and Run puts
    // it back at the end.
    TFont StartFont;
    // The brush colour before Run cleared it; BLINK text and the backgrounds of animated pictures
    // use it.
    TColor StartBrushColor = clNone;

    THTMLAnchorState Anchor;
    THTMLLineMetrics M;
    THTMLLinePass L;
    Integer LineIndex = 0;

    // Inside Z tags, runs go to the plain text only and take no room.
    bool Hidden = false;
    bool Shadow = false;
    bool ErrorLine = false;
    bool ParagraphBackground = false;
    // 0 left, 1 right, 2 centred, from P ALIGN. It stays until another P sets it, and PlaceLine
    // applies it.
    Integer Align = 0;
    // Pixels added to the shift of each placed line, from P INDENT.
    Integer Indent = 0;
    TRect Area;
    // The image count of the IMG under the point. A later pass that meets the image with that
    // count and an ALT uses ALT as its source.
    Integer HoveredImage = -1;
    // The orientation before the last R tag; any "</R" restores it.
    Integer RotationSaved = 0;

    // Each of these holds one saved colour: a second tag of the same kind before the close
    // overwrites it.
    TColor AnchorBrushSaved = clNone;
    TColor AnchorFontSaved = clNone;
    bool Highlighted = false;
    TColor HighlightFontSaved = clNone;
    TColor HighlightBrushSaved = clNone;
    TColor FontBrushSaved = clNone;
    TColor ParagraphBrushSaved = clNone;

    // Drawing is inside the anchor that FocusLink names; FocusStart is where its frame begins on
    // the current line.
    bool InFocusAnchor = false;
    TPoint FocusStart;
    // A run of the open anchor was under the point; CloseAnchor then records HoverRect from
    // HoverStart. HoverStartLine tells whether the anchor began on the line that closes it.
    bool MouseOnAnchor = false;
    TPoint HoverStart;
    Integer HoverStartLine = -1;
};

// ---------------------------------------------------------------------------
// The whole text

bool THTMLRenderer::Run(const String& S)
{
    // The pen is saved by hand and restored at the end; the brush is put back by the keeper when
    // Run returns.
    const TColor PenColor = C->Pen()->Color();
    const Integer PenWidth = C->Pen()->Width();
    const TBrushKeeper KeepBrush(C);
    StartFont.Assign(C->Font());
    StartBrushColor = BrushColor();
    // Runs start with a brush colour of clNone, while StartBrushColor keeps the original.
    C->Brush()->SetColor(clNone);

    // Runs are single lines aligned to the bottom of their box, so runs of different heights share
    // the line's text bottom; tabs are expanded.
    Flags = DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING;
    Flags = BiDiDrawFlags(Flags, A.BiDiMode);
    // Without word wrap, a run cut at the edge is drawn with an ellipsis.
    if (!A.WordWrap)
        Flags |= DT_END_ELLIPSIS;
    // Read after BiDiDrawFlags, so it reflects both the system and the mode; it makes lines fill
    // from the right.
    RightToLeft = Flags & DT_RTLREADING;
    Themed = IsWinXPOrLater && ThemeAPIBound && ThemeAPI.IsThemeActive();
    Text = PrepareHTMLText(S);

    Area = A.R;
    // One pixel of margin on the left.
    Area.Left += 1;
    // Tags change the canvas font in both passes. MeasureFont and DrawFont keep each pass's font
    // at the end of a line, so that its next line continues from it even though the canvas holds
    // the other pass's font in between.
    TFont MeasureFont;
    TFont DrawFont;
    MeasureFont.Assign(&StartFont);
    DrawFont.Assign(&StartFont);
    bool Result = false;
    Integer Y = Area.Top;
    qsizetype Pos = 0;
    // Each iteration lays out one line starting at Pos; the measuring pass moves Pos to where the
    // next line starts.
    while (Pos < Text.size()) {
        C->Font()->Assign(&MeasureFont);
        M = THTMLLineMetrics();
        // An empty line, such as the one between two BR tags, still takes one text height.
        M.Height = GhHeight();
        // Saved and Start let the second pass replay the same line with the same anchor and image
        // counts.
        const THTMLAnchorState Saved = Anchor;
        const qsizetype Start = Pos;
        // The line is measured in a box as wide as Area and reaching the rectangle's bottom. The
        // return value is the source end for the second pass; it is short of Pos when the rest was
        // dropped.
        const qsizetype SourceEnd =
            DrawHTMLLine(THTMLPass::Measure, Pos, Text.size(), TRect(Area.Left, Y, Area.Right, A.R.Bottom));
        MeasureFont.Assign(C->Font());
        const Integer LineHeight = AddClamped(M.Height, AddClamped(M.SubExtra, M.SupExtra));
        // With CheckHeight only sizes are wanted: there is no second pass, and the loop runs to
        // the end of the text.
        if (!A.CheckHeight) {
            Anchor = Saved;
            C->Font()->Assign(&DrawFont);
            qsizetype From = Start;
            // HitTest when the caller asked for the hot spot, Draw otherwise; either way the line
            // sits in its aligned place.
            DrawHTMLLine(A.CheckHotSpot ? THTMLPass::HitTest : THTMLPass::Draw, From, SourceEnd,
                         PlaceLine(Area, Y, LineHeight));
            DrawFont.Assign(C->Font());
            // The text bottom of the line, with the subscript room and the image offset lying
            // below it.
            const Integer Bottom = AddClamped(Y, LineHeight) - M.SubExtra - M.ImageOffset;
            if (L.ItemHit || (L.AnchorTextHit && Bottom - GhHeight() < A.YPos && A.YPos < Bottom))
                Result = true;
        }
        Y = AddClamped(Y, LineHeight);
        Out.YSize = AddClamped(Out.YSize, LineHeight);
        ++LineIndex;
        // Drawing stops before a line whose text would pass the bottom: Y 32 with gh 16 and a
        // bottom of 40 gives 48 > 40.
        if (!A.CheckHeight && AddClamped(Y, GhHeight()) > A.R.Bottom)
            break;
    }
    // The count after the last line laid out, so anchors below the cut are not counted unless
    // CheckHeight is set.
    Out.HyperLinks = Anchor.Count;

    C->Font()->Assign(&StartFont);
    C->Pen()->SetColor(PenColor);
    C->Pen()->SetWidth(PenWidth);
    // Even an empty text reports one line of height.
    if (Out.YSize == 0)
        Out.YSize = GhHeight();
    return Result;
}

// Right alignment moves the line so that its measured width ends at Area.Right, but only when it
// fits; centring splits the spare room. Example: Area 1..101 and width 40 give a shift of 60 for
// right and 30 for centre. Indent is added in every case.
TRect THTMLRenderer::PlaceLine(const TRect& Area, Integer Top, Integer Height) const
{
    Integer Shift = 0;
    if (Align == 1 && Area.Right - M.Width > Area.Left)
        Shift = Area.Right - M.Width - Area.Left;
    else if (Align == 2 && Area.Width() > M.Width)
        Shift = (Area.Width() - M.Width) / 2;
    Shift = AddClamped(Shift, Indent);
    return TRect(AddClamped(Area.Left, Shift), Top, AddClamped(Area.Right, Shift), AddClamped(Top, Height));
}

// ---------------------------------------------------------------------------
// One line

qsizetype THTMLRenderer::DrawHTMLLine(THTMLPass Pass, qsizetype& Pos, qsizetype End, const TRect& Line)
{
    // L is rebuilt for each pass, but M is not, so the second pass uses the first pass's heights.
    L = THTMLLinePass();
    L.Pass = Pass;
    L.Rect = Line;
    // The text bottom leaves SubExtra free below it for subscripts.
    L.TextBottom = Line.Bottom - M.SubExtra;
    // When reading right to left, drawing starts at the right edge and moves leftwards.
    L.X = RightToLeft ? Line.Right : Line.Left;
    // While a P BGCOLOR is open, each drawn line gets its background filled first.
    if (Drawing() && ParagraphBackground)
        FillLine(BrushColor());
    // A focused anchor spanning lines gets a frame on each one. The frame starts again at each
    // line's start and is drawn up to L.X at its end.
    if (Drawing() && InFocusAnchor)
        FocusStart = TPoint(L.X, Line.Top);
    // The loop stops at the source end, at a line break, or at an item left for the next line.
    while (Pos < End && !L.Ended && !L.Full) {
        if (Text[Pos] == u'<')
            HandleTagAt(Pos, End);
        else
            LayOutRun(Pos, End);
    }
    if (Pass == THTMLPass::Measure) {
        // The trailing blank is left out, so "word " broken at its space measures as "word".
        M.Width = L.Width - L.TrailingBlank;
        Out.XSize = std::max(Out.XSize, M.Width);
    }
    if (Drawing() && InFocusAnchor)
        DrawFocusFrame(L.X);
    // The end the second pass stops at: where the measure dropped the rest, otherwise where it
    // stopped.
    return L.SourceEnd >= 0 ? L.SourceEnd : Pos;
}

// The room left on the line: in calculating passes the width minus what is taken, while drawing
// the distance from X to the far edge.
Integer THTMLRenderer::Available() const
{
    if (Calc())
        return L.Rect.Width() - L.Width;
    return RightToLeft ? L.X - L.Rect.Left : L.Rect.Right - L.X;
}

// Calculating passes derive the position from the width taken, counted from the right edge when
// reading right to left.
Integer THTMLRenderer::CurrentX() const
{
    if (Calc())
        return RightToLeft ? L.Rect.Right - L.Width : L.Rect.Left + L.Width;
    return L.X;
}

// The left edge of an item of that width at the current position, which
// moves past it (leftwards when reading right to left).
Integer THTMLRenderer::Advance(Integer Width)
{
    // Example left to right: X 10 and width 30 give 10, and X becomes 40. Right to left at 100, it
    // gives 70 and X moves to 70.
    const Integer Left = RightToLeft ? CurrentX() - Width : CurrentX();
    if (Calc())
        L.Width = AddClamped(L.Width, Width);
    else
        L.X = RightToLeft ? Left : AddClamped(L.X, Width);
    return Left;
}

// Half-open on both axes: a point on the right or bottom edge is outside.
bool THTMLRenderer::PointIn(Integer Left, Integer Top, Integer Width, Integer Height) const
{
    return A.XPos >= Left && A.XPos < AddClamped(Left, Width) && A.YPos >= Top && A.YPos < AddClamped(Top, Height);
}

// ---------------------------------------------------------------------------
// Text runs

void THTMLRenderer::LayOutRun(qsizetype& Pos, qsizetype End)
{
    // A run ends at the next "<" or at the source end.
    qsizetype RunEnd = Text.indexOf(u'<', Pos);
    if (RunEnd < 0 || RunEnd > End)
        RunEnd = End;
    // With word wrap, a run ends after its first blank, so each word with its blank is one run:
    // "ab cd" gives "ab " and then "cd".
    if (A.WordWrap) {
        const qsizetype Blank = QStringView(Text).mid(Pos, RunEnd - Pos).indexOf(u' ');
        if (Blank >= 0)
            RunEnd = Pos + Blank + 1;
    }
    const String Run = DecodeRunEntities(Text.mid(Pos, RunEnd - Pos));
    const Integer RunHeight = C->TextHeight(Run);
    if (M.Sub)
        M.SubExtra = std::max(M.SubExtra, RunHeight / 4);
    if (M.Sup)
        M.SupExtra = std::max(M.SupExtra, RunHeight / 4);
    M.Height = std::max(M.Height, RunHeight);
    // A run goes into the plain text once, on the line that keeps it.
    const bool Measuring = L.Pass == THTMLPass::Measure;
    // Hidden runs are consumed and go to the plain text but take no room.
    if (Hidden) {
        if (Measuring)
            Out.StripVal += Run;
        Pos = RunEnd;
        L.Consumed = true;
        return;
    }
    const Integer Width = RunWidth(Run);
    bool DropRest = false;
    // Only calculating passes decide breaks. A run that does not stay ends the line without moving
    // Pos, so it starts the next line.
    if (Calc() && !RunStays(Width, DropRest)) {
        L.Ended = true;
        return;
    }
    if (Measuring)
        Out.StripVal += Run;
    Pos = RunEnd;
    // Without word wrap, a run that overflows after other runs drops the rest of the text: Pos
    // jumps to End, and SourceEnd keeps the second pass to this run.
    if (DropRest) {
        L.SourceEnd = RunEnd;
        Pos = End;
    }
    const Integer Left = Advance(Width);
    L.Consumed = true;
    ++L.Runs;
    L.EndsWithBlank = Run.endsWith(u' ');
    // A space's width in the current font, subtracted when the line is measured.
    L.TrailingBlank = L.EndsWithBlank ? C->TextWidth(QStringLiteral(" ")) : 0;
    if (Drawing()) {
        DrawRun(Run, Left, Width);
        return;
    }
    // In calculating passes the point is tested against the run's horizontal span only; Run does
    // the vertical check.
    if (Anchor.InAnchor && A.XPos >= Left && A.XPos < Left + Width) {
        L.AnchorTextHit = true;
        // Lines go top to bottom: the last line above the point wins.
        if (L.Rect.Top < A.YPos) {
            Out.AnchorVal = Anchor.Href;
            Out.AnchorHint = Anchor.Title;
            MouseOnAnchor = true;
        }
    }
}

Integer THTMLRenderer::RunWidth(const String& Run) const
{
    // Measured with the same flags the run is drawn with, in a box as wide as the room left on the
    // line.
    TRect R(0, 0, Available(), 0);
    DrawText(C, Run, R, Flags | DT_CALCRECT);
    return R.Width();
}

// Measuring: whether the run stays on the line; without a blank before it
// there is no place to break, so a word wider than the rectangle stays alone
// on a line of its own. Without word wrap it always stays, and a run that
// does not fit after others ends the text with its ellipsis.
bool THTMLRenderer::RunStays(Integer Width, bool& DropRest) const
{
    const Integer Room = L.Rect.Width();
    if (A.WordWrap)
        return AddClamped(L.Width, Width) < Room || !L.EndsWithBlank;
    // Without word wrap, a run wider than the room still counts as fitting. A run that would pass
    // the room after other runs drops the rest, e.g. room 100, 80 taken, run 30.
    const bool Fits = AddClamped(L.Width, Width) < Room || Width >= Room;
    DropRest = !Fits && L.Runs > 0;
    return true;
}

Integer THTMLRenderer::RunBottom() const
{
    // Example: with text bottom 20 and no image offset, a sup run with SupExtra 4 sits at 16 and a
    // sub run with SubExtra 4 at 24.
    Integer Bottom = L.TextBottom - M.ImageOffset;
    if (M.Sup)
        Bottom -= M.SupExtra;
    if (M.Sub)
        Bottom += M.SubExtra;
    return Bottom;
}

void THTMLRenderer::DrawRun(const String& Run, Integer Left, Integer Width)
{
    const TRect R(Left, L.Rect.Top, Left + Width, RunBottom());
    // The shadow copy is drawn first, so the run covers it.
    if (Shadow) {
        TRect Offset = R;
        OffsetRect(Offset, A.ShadowOffset, A.ShadowOffset);
        DrawRunText(Run, Offset, A.ShadowColor);
    }
    DrawRunText(Run, R, C->Font()->Color());
    // FocusAnchor receives the focused anchor's href once a run of that anchor is drawn.
    if (InFocusAnchor)
        Out.FocusAnchor = Anchor.Href;
    if (ErrorLine)
        DrawErrorLine(Left, Left + Width, R.Bottom);
}

void THTMLRenderer::DrawRunText(const String& Run, const TRect& R, TColor Color)
{
    const TColor Saved = C->Font()->Color();
    C->Font()->SetColor(Color);
    TRect Box = R;
    // The box is the run's own extent: nothing of it is clipped.
    DrawText(C, Run, Box, Flags | DT_NOCLIP);
    C->Font()->SetColor(Saved);
}

// A red zig-zag along the bottom, its phase fixed by x so that runs join.
void THTMLRenderer::DrawErrorLine(Integer Left, Integer Right, Integer Bottom)
{
    std::vector<TPoint> Points;
    // Points sit on even x and alternate by x modulo 4: x 4 up, 6 down, 8 up. Starting from Left
    // rounded down to even keeps adjacent runs in phase. The pen is left red until Run restores
    // it.
    for (Integer X = Left & ~1; X <= Right; X += 2)
        Points.emplace_back(X, X % 4 == 0 ? Bottom - 1 : Bottom + 1);
    C->Pen()->SetColor(clRed);
    C->Pen()->SetWidth(1);
    C->Polyline(Points);
}

// ---------------------------------------------------------------------------
// Tags

void THTMLRenderer::HandleTagAt(qsizetype& Pos, qsizetype End)
{
    const qsizetype Close = Text.indexOf(u'>', Pos);
    // With two characters or fewer left, only the "<" is skipped, and what follows is laid out as
    // text.
    if (End - Pos <= 2) {
        ++Pos;
    } else if (Close < 0 || Close >= End) {
        Pos = End;  // a tag without ">" drops the rest
    } else {
        const String Tag = Text.mid(Pos, Close - Pos + 1);
        const String Upper = UpperCase(Tag);
        // Closing tags need more than three characters left. Otherwise "</..." goes to OpeningTag,
        // which dispatches on "/" and does nothing.
        if (Upper[1] == u'/' && End - Pos > 3)
            ClosingTag(Upper);
        else
            OpeningTag(Upper, Tag);
        if (L.Full)
            return;  // the tag starts the next line
        Pos = Close + 1;
    }
    // A tag counts as taken for PlaceItem's check.
    L.Consumed = true;
}

void THTMLRenderer::SetStyle(TFontStyle Style, bool On)
{
    TFontStyles Styles = C->Font()->Style();
    if (On)
        Styles.Include(Style);
    else
        Styles.Exclude(Style);
    C->Font()->SetStyle(Styles);
}

// Dispatch goes leniently by the first and second letters. "<U>" underlines, but any other "<U..."
// such as "<UL>" opens a list level. "<S>" strikes out and "<SH..." shadows, while "<SUB>" and
// "<SUP>" need their full names.
void THTMLRenderer::OpeningTag(const String& Upper, const String& Tag)
{
    const Char Next = HTMLTagChar(Upper, 2);
    switch (HTMLTagChar(Upper, 1).unicode()) {
    case u'A': OpenAnchor(Upper, Tag); break;
    case u'B':
        if (Next == u'>') {
            SetStyle(fsBold, true);
        } else if (Next == u'R') {
            // BR adds a CR to the plain text once, in the measuring pass only.
            if (L.Pass == THTMLPass::Measure)
                Out.StripVal += u'\r';
            EndLine();
        } else if (Next == u'L') {
            // Unless Blink is set, BL gives the font the starting brush colour.
            if (!A.Blink)
                C->Font()->SetColor(StartBrushColor);
        } else if (Next == u'O') {
            BodyTag(Upper);
        }
        break;
    case u'C': ControlTag(Tag); break;
    case u'E':
        if (Drawing())
            ErrorLine = true;
        break;
    case u'F': FontTag(Upper); break;
    case u'H':
        if (Next == u'I')
            Highlight(true);
        else if (Next == u'R')
            HorizontalRule();
        break;
    case u'I':
        if (Next == u'>')
            SetStyle(fsItalic, true);
        else if (Next == u'M')
            ImageTag(Upper);
        else if (Next == u'N')
            IndentTag(Upper);
        break;
    case u'L': ListItem(); break;
    case u'P': ParagraphTag(Upper); break;
    case u'R': RotateTag(Upper); break;
    case u'S':
        if (Next == u'>')
            SetStyle(fsStrikeOut, true);
        else if (Next == u'H')
            Shadow = true;
        else if (Upper.startsWith(QLatin1String("<SUB>")))
            M.Sub = true;
        else if (Upper.startsWith(QLatin1String("<SUP>")))
            M.Sup = true;
        break;
    case u'U':
        if (Next == u'>') {
            SetStyle(fsUnderline, true);
        } else {
            // Each new list level ends the current line.
            ++Anchor.ListLevel;
            EndLine();
        }
        break;
    case u'Z': Hidden = true; break;
    default: break;
    }
}

// Closing tags dispatch on the letter after "/". "</B>" ends bold, and any other "</B..." restores
// the starting font colour. "</SU..." ends both sub and sup. "</U>" ends underline; any other
// "</U..." closes a list level, or ends underline when no list is open.
void THTMLRenderer::ClosingTag(const String& Upper)
{
    const Char Next = HTMLTagChar(Upper, 3);
    switch (HTMLTagChar(Upper, 2).unicode()) {
    case u'A': CloseAnchor(); break;
    case u'B':
        if (Next == u'>')
            SetStyle(fsBold, false);
        else
            C->Font()->SetColor(StartFont.Color());
        break;
    case u'E':
        if (Drawing())
            ErrorLine = false;
        break;
    case u'F': CloseFont(); break;
    case u'H': Highlight(false); break;
    case u'I': SetStyle(fsItalic, false); break;
    case u'L': EndLine(); break;
    case u'P':
        EndLine();
        if (Drawing() && ParagraphBackground) {
            ParagraphBackground = false;
            SetBrushColor(ParagraphBrushSaved);
        }
        break;
    case u'R': C->Font()->SetOrientation(RotationSaved); break;
    case u'S':
        if (Next == u'U')
            M.Sub = M.Sup = false;
        else if (Next == u'H')
            Shadow = false;
        else
            SetStyle(fsStrikeOut, false);
        break;
    case u'U':
        if (Next == u'>' || Anchor.ListLevel < 1)
            SetStyle(fsUnderline, false);
        else
            --Anchor.ListLevel;
        break;
    case u'Z': Hidden = false; break;
    default: break;
    }
}

// A clear brush reads as clNone, so restoring a saved clNone through SetBrushColor clears the
// brush again.
TColor THTMLRenderer::BrushColor() const
{
    return C->Brush()->Style() == bsClear ? clNone : C->Brush()->Color();
}

// clNone also clears the brush style, so nothing is filled.
void THTMLRenderer::SetBrushColor(TColor Color)
{
    C->Brush()->SetColor(Color);
    if (Color == clNone)
        C->Brush()->SetStyle(bsClear);
}

void THTMLRenderer::OpenAnchor(const String& Upper, const String& Tag)
{
    // The count before it is raised: FocusLink 0 frames the first anchor.
    if (Drawing() && Anchor.Count == A.FocusLink) {
        InFocusAnchor = true;
        FocusStart = TPoint(L.X, L.Rect.Top);
    }
    ++Anchor.Count;
    // With HoverStyle, only the hovered anchor (HoverLink, 1-based) gets the underline and hover
    // colours; without it, every anchor does. The underline is set only while drawing, so widths
    // are measured without it.
    Anchor.Styled = !A.HoverStyle || Anchor.Count == A.HoverLink;
    if (Anchor.Styled && Drawing()) {
        SetStyle(fsUnderline, true);
        if (A.HoverColor != clNone) {
            AnchorBrushSaved = BrushColor();
            SetBrushColor(A.HoverColor);
        }
        if (A.HoverFontColor != clNone) {
            AnchorFontSaved = C->Font()->Color();
            C->Font()->SetColor(A.HoverFontColor);
        }
    }
    // Links take URLColor unless the cell is selected or a hover font colour applies.
    if (!A.Selected && !(Anchor.Styled && A.HoverFontColor != clNone))
        C->Font()->SetColor(A.URLColor);
    Anchor.Href.clear();
    Anchor.Title.clear();
    // An anchor without a quoted HREF is still counted but is not reported as a link hit.
    Anchor.InAnchor = HTMLTagValue(Upper, Tag, "HREF", Anchor.Href);
    HTMLTagValue(Upper, Tag, "TITLE", Anchor.Title);
    // The start of the hover rectangle: where the anchor's text begins on this line.
    HoverStart = TPoint(CurrentX(), L.Rect.Top);
    HoverStartLine = LineIndex;
}

void THTMLRenderer::CloseAnchor()
{
    if (Anchor.Styled && Drawing()) {
        SetStyle(fsUnderline, false);
        if (A.HoverColor != clNone)
            SetBrushColor(AnchorBrushSaved);
        if (A.HoverFontColor != clNone)
            C->Font()->SetColor(AnchorFontSaved);
    }
    if (!A.Selected)
        C->Font()->SetColor(StartFont.Color());
    Anchor.InAnchor = false;
    // In calculating passes, when a run of the anchor was under the point, the rectangle runs from
    // the anchor's start to the current position. It starts at the line's left instead when the
    // anchor began on an earlier line. MouseLink is the anchor's 1-based number.
    if (Calc() && MouseOnAnchor) {
        const Integer Left = HoverStartLine == LineIndex ? HoverStart.X : L.Rect.Left;
        Out.HoverRect = TRect(Left, HoverStart.Y, CurrentX(), L.TextBottom);
        Out.MouseLink = Anchor.Count;
        MouseOnAnchor = false;
    }
    if (Drawing() && InFocusAnchor) {
        DrawFocusFrame(L.X);
        InFocusAnchor = false;
    }
}

void THTMLRenderer::DrawFocusFrame(Integer Right)
{
    const Integer Bottom = L.TextBottom - M.ImageOffset;
    // One pixel wider on each side, and one text height tall above the text bottom.
    C->DrawFocusRect(TRect(FocusStart.X - 1, Bottom - GhHeight(), Right + 1, Bottom));
}

void THTMLRenderer::FontTag(const String& Upper)
{
    String Value;
    // The face name is read from the upper-cased tag.
    if (HTMLTagValue(Upper, Upper, "FACE", Value))
        C->Font()->SetName(Value);
    // " COLOR", so that BGCOLOR is not taken for it.
    if (!A.Selected && HTMLTagValue(Upper, Upper, " COLOR", Value) && !Value.isEmpty())
        C->Font()->SetColor(HTMLValueColor(Value));
    if (Drawing() && !A.Selected && HTMLTagValue(Upper, Upper, "BGCOLOR", Value) && !Value.isEmpty()) {
        FontBrushSaved = BrushColor();
        SetBrushColor(HTMLValueColor(Value));
    }
    // SIZE 1..5 maps to points and other numbers are points; -1 (no SIZE) leaves the size as it
    // is.
    const Integer Size = HTMLFontSize(Upper);
    if (Size >= 0)
        C->Font()->SetSize(Size);
}

void THTMLRenderer::CloseFont()
{
    // Closing a font always restores its name and size. Colour and brush are restored only when
    // not selected; the brush goes back to the colour saved by the last FONT BGCOLOR.
    C->Font()->SetName(StartFont.Name());
    C->Font()->SetSize(StartFont.Size());
    if (A.Selected)
        return;
    C->Font()->SetColor(StartFont.Color());
    if (Drawing())
        SetBrushColor(FontBrushSaved);
}

void THTMLRenderer::Highlight(bool On)
{
    // A closing tag without its HI has nothing to give back.
    if (!Drawing() || On == Highlighted)
        return;
    Highlighted = On;
    if (On) {
        // The colours in use before HI are saved here and given back by its close.
        HighlightFontSaved = C->Font()->Color();
        HighlightBrushSaved = BrushColor();
    }
    C->Font()->SetColor(On ? HTMLHighlightTextColor : HighlightFontSaved);
    SetBrushColor(On ? HTMLHighlightColor : HighlightBrushSaved);
}

void THTMLRenderer::HorizontalRule()
{
    EndLine();
    if (!Drawing())
        return;
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetWidth(1);
    // The rule spans the whole rectangle, not just the line, one pixel below the text bottom; the
    // pen stays black until Run restores it.
    C->MoveTo(A.R.Left, L.TextBottom + 1);
    C->LineTo(A.R.Right, L.TextBottom + 1);
}

void THTMLRenderer::FillLine(TColor Color)
{
    const TBrushKeeper Keep(C);
    C->Brush()->SetColor(Color);
    // Covers Area's width and the line's measured height from its top.
    C->FillRect(TRect(Area.Left, L.Rect.Top, Area.Right, AddClamped(L.Rect.Top, M.Height)));
}

void THTMLRenderer::BodyTag(const String& Upper)
{
    // BODY acts only while drawing, on the line where the tag is met.
    if (!Drawing())
        return;
    String Value;
    // BACKGROUND tiles the picture over the rectangle from its top left, clipped to it.
    if (HTMLTagValue(Upper, Upper, "BACKGROUND", Value)) {
        const THTMLImage Image = ResolveImage(Value, 0, 0);
        if (Image.Picture && Image.Width > 0 && Image.Height > 0) {
            C->SaveClipping();
            C->IntersectClipRect(A.R);
            for (Integer Y = A.R.Top; Y < A.R.Bottom; Y += Image.Height)
                for (Integer X = A.R.Left; X < A.R.Right; X += Image.Width)
                    Image.Picture->Draw(C, TRect(X, Y, X + Image.Width, Y + Image.Height));
            C->RestoreClipping();
        }
    }
    if (!HTMLTagValue(Upper, Upper, "BGCOLOR", Value))
        return;
    TColor Color = clNone;
    // "CL" in the value picks a named colour and "#" a hex one; when both appear, the hex wins.
    // The whole rectangle is then filled.
    if (Value.contains(QLatin1String("CL")))
        Color = HTMLColorByName(Value);
    if (Value.contains(u'#'))
        Color = HTMLColorByHex(Value);
    if (Color == clNone)
        return;
    SetBrushColor(Color);
    C->FillRect(A.R);
}

void THTMLRenderer::ParagraphTag(const String& Upper)
{
    String Value;
    // ALIGN and INDENT are read in the measuring pass too. Since PlaceLine runs after that pass,
    // they already place the line that holds the tag.
    if (HTMLTagValue(Upper, Upper, "ALIGN", Value) && HTMLParagraphAlign(Value) >= 0)
        Align = HTMLParagraphAlign(Value);
    if (HTMLTagValue(Upper, Upper, "INDENT", Value))
        Indent = LeadingInt(Value);
    if (!Drawing() || !HTMLTagValue(Upper, Upper, "BGCOLOR", Value) || Value.isEmpty())
        return;
    const TColor Color = HTMLValueColor(Value);
    // The background stays on for the following lines until a "</P".
    ParagraphBackground = true;
    ParagraphBrushSaved = BrushColor();
    SetBrushColor(Color);
    C->Pen()->SetColor(Color);
    FillLine(Color);
}

void THTMLRenderer::ListItem()
{
    if (L.ListItem) {
        L.Full = true;  // a second bullet starts the next line
        return;
    }
    L.ListItem = true;
    // The advance is one indent per level: level 2 advances 24.
    const Integer Left = Advance(HTMLListIndent * Anchor.ListLevel);
    if (Drawing()) {
        // Odd levels get a filled bullet and even ones a hollow one. The bullet sits in the last
        // indent step: at level 2 it is 12 pixels from the start, with the text following at 24.
        const String Bullet(1, Anchor.ListLevel % 2 ? u'•' : u'◦');
        const Integer X = Left + (Anchor.ListLevel - 1) * HTMLListIndent;
        TRect R(X, L.Rect.Top, X + C->TextWidth(Bullet), RunBottom());
        DrawText(C, Bullet, R, Flags | DT_NOCLIP);
    }
}

void THTMLRenderer::IndentTag(const String& Upper)
{
    String Value;
    Integer Pixels = 0;
    // X must be a plain integer: "40" applies, "40px" is ignored.
    if (!HTMLTagValue(Upper, Upper, "X", Value) || !TryStrToInt(Value, Pixels))
        return;
    // The position only moves forward, to at least X pixels from the line's left.
    if (Calc())
        L.Width = std::max(L.Width, Pixels);
    else
        L.X = std::max(L.X, AddClamped(L.Rect.Left, Pixels));
}

void THTMLRenderer::RotateTag(const String& Upper)
{
    String Value;
    HTMLTagValue(Upper, Upper, "A", Value);
    RotationSaved = C->Font()->Orientation();
    // The A value in degrees, times ten; without A the orientation becomes 0.
    C->Font()->SetOrientation(LeadingInt(Value) * 10);
}

// ---------------------------------------------------------------------------
// Images

void THTMLRenderer::PictureSize(THTMLImage& Image, Integer Width, Integer Height) const
{
    THTMLPicture* P = Image.Picture;
    // A refused picture keeps the place its header's size gives it, or
    // the tag's where the header gives none.
    Image.Refused = !P->Refusal().isEmpty();
    const TSize Own = Image.Refused ? P->RefusedSize() : TSize(P->GetWidth(), P->GetHeight());
    // Otherwise a picture without a size takes no room.
    if ((Own.cx <= 0 || Own.cy <= 0) && !(Image.Refused && Width > 0 && Height > 0))
        return;
    Image.SizeGiven = Width > 0 || Height > 0;
    if (Width > 0 && Height > 0) {
        Image.Width = Width;
        Image.Height = Height;
    } else if (Width > 0) {
        Image.Width = Width;
        Image.Height = MulDiv(Width, Own.cy, Own.cx);
    } else if (Height > 0) {
        Image.Width = MulDiv(Height, Own.cx, Own.cy);
        Image.Height = Height;
    } else {
        // With neither given, the size is the refused size, or else the picture's maximum size.
        Image.Width = Image.Refused ? Own.cx : P->GetMaxWidth();
        Image.Height = Image.Refused ? Own.cy : P->GetMaxHeight();
    }
}

THTMLImage THTMLRenderer::ResolveImage(const String& Source, Integer Width, Integer Height)
{
    THTMLImage Image;
    // Sources come from the upper-cased tag, so prefixes are matched in upper case. "IDX:3" names
    // entry 3 of the image list and is used only when the list holds that entry.
    if (Source.startsWith(QLatin1String("IDX:"))) {
        Image.Index = LeadingInt(Source.mid(4));
        if (A.Images && Image.Index < A.Images->Count()) {
            Image.Kind = THTMLImageKind::ListImage;
            Image.Width = A.Images->Width();
            Image.Height = A.Images->Height();
        }
        return Image;
    }
    const bool Small = Source.startsWith(QLatin1String("SSYS:"));
    if (Small || Source.startsWith(QLatin1String("LSYS:"))) {
        // An index into the system image list: there is none here.
        const String Path = Source.mid(5);
        Integer Index = 0;
        auto Icon = std::make_unique<TBitmap>();
        // A numeric path names no icon. Otherwise the file's shell icon is used, large for LSYS.
        if (TryStrToInt(Path, Index) || !GetShellFileIcon(Path, !Small, Icon.get()))
            return Image;
        Image.Kind = THTMLImageKind::ShellIcon;
        Image.Icon = std::move(Icon);
        Image.Width = Image.Height = ShellIconSize(!Small);
        return Image;
    }
    // A URL picture is looked up in the cache by its source, and added and loaded when absent.
    if (Source.contains(QLatin1String("://"))) {
        if (A.Cache) {
            Image.Picture = A.Cache->FindPicture(Source);
            if (!Image.Picture) {
                Image.Picture = A.Cache->AddPicture();
                Image.Picture->LoadFromURL(Source);
            }
        }
    } else if (!Source.contains(u':') && A.Container) {
        Image.Picture = A.Container->FindPicture(Source);
    }
    if (Image.Picture) {
        Image.Kind = THTMLImageKind::Picture;
        // Checked each time the image is resolved, in every pass.
        ReportRefusal(*Image.Picture, A.Wnd);
        PictureSize(Image, Width, Height);
    }
    return Image;
}

void THTMLRenderer::ImageTag(const String& Upper)
{
    // Counted first, so each IMG tag gets its number even if its image ends up unplaced.
    ++Anchor.ImageCount;
    String Source;
    String Value;
    HTMLTagValue(Upper, Upper, "SRC", Source);
    // The image the point was on shows its ALT source instead.
    if (HoveredImage == Anchor.ImageCount && HTMLTagValue(Upper, Upper, "ALT", Value))
        Source = Value;
    const Integer Width = HTMLTagValue(Upper, Upper, "WIDTH", Value) ? LeadingInt(Value) : 0;
    const Integer Height = HTMLTagValue(Upper, Upper, "HEIGHT", Value) ? LeadingInt(Value) : 0;
    const THTMLImage Image = ResolveImage(Source, Width, Height);
    if (Image.Width <= 0 || Image.Height <= 0)
        return;
    // The room is scaled to the device: 32 pixels at 144 dpi take 48.
    const Integer RoomWidth = MulDiv(Image.Width, GetDeviceCaps(C, LOGPIXELSX), 96);
    const Integer RoomHeight = MulDiv(Image.Height, GetDeviceCaps(C, LOGPIXELSY), 96);
    if (!PlaceItem(RoomWidth))
        return;
    const Integer Left = Advance(RoomWidth);
    if (Anchor.InAnchor && PointIn(Left, L.Rect.Top, RoomWidth, RoomHeight)) {
        L.ItemHit = true;
        Out.AnchorVal = Anchor.Href;
        Out.AnchorHint = Anchor.Title;
        HoveredImage = Anchor.ImageCount;
    }
    if (Drawing())
        DrawImage(Image, Left, L.Rect.Top);
    M.Height = std::max(M.Height, RoomHeight);
    // A quoted value starting with TOP lifts the text bottom by the image's excess height, and
    // MIDDLE by half of it: an image 40 high with gh 16 gives 24 or 12.
    if (Upper.contains(QLatin1String("\"TOP")))
        M.ImageOffset = M.Height - GhHeight();
    else if (Upper.contains(QLatin1String("\"MIDDLE")))
        M.ImageOffset = (M.Height - GhHeight()) / 2;
}

// Measuring: an item narrower than the rectangle that does not fit in the
// rest of the line goes to the next one; on a line that has taken nothing
// yet it stays (and overflows), so that every line takes something.
bool THTMLRenderer::PlaceItem(Integer RoomWidth)
{
    if (!Calc() || RoomWidth >= A.R.Width() || AddClamped(L.Width, RoomWidth) < L.Rect.Width() || !L.Consumed)
        return true;
    L.Full = true;
    return false;
}

void THTMLRenderer::DrawImage(const THTMLImage& Image, Integer Left, Integer Top)
{
    const TRect Natural(Left, Top, Left + Image.Width, Top + Image.Height);
    // The size scaled by ResFactor, used when printing.
    const TRect Printed(Left, Top, Left + Integer(Round(Image.Width * A.ResFactor)),
                        Top + Integer(Round(Image.Height * A.ResFactor)));
    switch (Image.Kind) {
    case THTMLImageKind::ListImage:
        if (A.Print) {
            TBitmap Bitmap;
            // When printing, a list image is copied to a bitmap and stretched; on screen it is
            // drawn at its own size.
            if (A.Images->GetBitmap(Image.Index, &Bitmap))
                C->StretchDraw(Printed, &Bitmap);
        } else {
            A.Images->Draw(C, Left, Top, Image.Index);
        }
        break;
    case THTMLImageKind::ShellIcon: C->StretchDraw(A.Print ? Printed : Natural, Image.Icon.get()); break;
    case THTMLImageKind::Picture:
        if (Image.Refused) {
            const TBrushKeeper Keep(C);
            C->Brush()->SetColor(clGray);
            C->FrameRect(A.Print ? Printed : Natural);
        } else if (Image.SizeGiven) {
            // With a size from the tag, the picture is stretched into it.
            Image.Picture->SetStretched(true);
            Image.Picture->Draw(C, Natural);
        } else if (Image.Picture->FrameCount() > 1) {
            {
                const TBrushKeeper Keep(C);
                // Animated pictures get the starting brush behind them, then the current frame at
                // its own offset and size.
                C->Brush()->SetColor(StartBrushColor);
                C->FillRect(Natural);
            }
            const Integer X = Left + Image.Picture->FrameXPos();
            const Integer Y = Top + Image.Picture->FrameYPos();
            Image.Picture->Draw(C, TRect(X, Y, X + Image.Picture->FrameXSize(), Y + Image.Picture->FrameYSize()));
        } else {
            Image.Picture->Draw(C, Natural);
        }
        break;
    case THTMLImageKind::None: break;
    }
}

// ---------------------------------------------------------------------------
// Embedded controls

void THTMLRenderer::ControlTag(const String& Tag)
{
    // Skips the 8 characters of "<CONTROL" and the final ">".
    const THTMLControl Control = ParseHTMLControl(Tag.mid(8, Tag.size() - 9));
    Integer Width = 0;
    // A WIDTH that is not an integer leaves the control out entirely, taking no room.
    if (!TryStrToInt(Control.Width, Width))
        return;
    const bool Box = Control.Type == QLatin1String("CHECK") || Control.Type == QLatin1String("RADIO");
    const Integer BoxHeight = Control.BoxHeight();
    // This sets the line height rather than raising it: HEIGHT minus 2 when over 25, else 16 for
    // CHECK and RADIO and 23 for the others.
    M.Height = BoxHeight > 25 ? BoxHeight - 2 : Box ? 16 : 23;
    const Integer Height = GhHeight() + 10;
    const Integer RoomWidth = MulDiv(Width, GetDeviceCaps(C, LOGPIXELSX), 96);
    const Integer RoomHeight = MulDiv(Height, GetDeviceCaps(C, LOGPIXELSY), 96);
    if (!PlaceItem(RoomWidth))
        return;
    const Integer Left = Advance(RoomWidth);
    Integer HitWidth = Width;
    Integer HitHeight = Height;
    // While drawing, check and radio boxes are hit in 16 by 16, and buttons and combos in a height
    // of 25. Calculating passes use WIDTH by gh + 10.
    if (Drawing() && Box)
        HitWidth = HitHeight = 16;
    else if (Drawing() && (Control.Type == QLatin1String("BUTTON") || Control.Type == QLatin1String("COMBO")))
        HitHeight = 25;
    const bool PointOn = PointIn(Left, L.Rect.Top, HitWidth, HitHeight);
    if (Drawing())
        DrawControl(Control, Width, Left, PointOn);
    // With the hot spot asked for, a control named by the caller answers too.
    if (PointOn || (A.CheckHotSpot && !Out.CID.isEmpty() && Out.CID == Control.ID)) {
        L.ItemHit = true;
        Out.AnchorVal = QStringLiteral("ctrl");
        Out.CtrlRect = TRect(Left, L.Rect.Top, Left + HitWidth, L.Rect.Top + HitHeight);
        Out.CID = Control.ID;
        Out.CV = Control.Value;
        Out.CT = Control.Type;
        HoveredImage = Anchor.ImageCount;
    }
    M.Height = std::max(M.Height, RoomHeight);
}

bool THTMLRenderer::DrawThemed(const char* ClassName, Integer Part, Integer State, const TRect& R)
{
    if (!Themed)
        return false;
    // The theme is opened for each draw and closed after it. A false return lets the caller draw
    // the classic frame control.
    const HTHEME Theme = ThemeAPI.OpenThemeData(A.Wnd, QString::fromLatin1(ClassName));
    if (!Theme)
        return false;
    const HRESULT Result = ThemeAPI.DrawThemeBackground(Theme, C, Part, State, R, nullptr);
    ThemeAPI.CloseThemeData(Theme);
    return Result == S_OK;
}

void THTMLRenderer::DrawControlBox(Integer Left, Integer Right, Integer Top, Integer Bottom)
{
    // One fixed border colour when themed and another otherwise, over a white fill.
    C->Pen()->SetColor(Themed ? TColor(0xB99D7F) : TColor(0x808080));
    C->Brush()->SetColor(clWhite);
    C->Rectangle(Left, Top, Right, Bottom);
}

void THTMLRenderer::DrawControl(const THTMLControl& Control, Integer Width, Integer Left, bool PointOn)
{
    const TBrushKeeper Keep(C);
    const Integer Bottom = L.TextBottom;
    // Boxes hang from the text bottom by the line height: bottom 30 and M.Height 26 give a top at
    // 8, with the frame ending at 32.
    const Integer BoxTop = Bottom - M.Height + 4;
    // Checked when VALUE reads TRUE, in any case.
    const bool Checked = UpperCase(Control.Value) == QLatin1String("TRUE");
    const String& Type = Control.Type;
    // The value as typed: the prefix rule does not apply to it.
    const Cardinal ValueFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (Type == QLatin1String("EDIT") || Type == QLatin1String("PASSWORD") || Type == QLatin1String("MASK")) {
        DrawControlBox(Left, Left + Width, BoxTop, Bottom + 2);
        TRect R(Left + 2, BoxTop, Left + Width, Bottom);
        DrawText(C, Type == QLatin1String("PASSWORD") ? PasswordMask(Control.Value) : Control.Value, R, ValueFlags);
    } else if (Type == QLatin1String("COMBO")) {
        DrawControlBox(Left, Left + Width, BoxTop, Bottom + 2);
        // The value leaves 18 pixels at the right for the drop-down button.
        TRect R(Left + 4, BoxTop, Left + Width - 18, Bottom);
        DrawText(C, Control.Value, R, ValueFlags);
        TRect Button(Left + Width - 18, Bottom - M.Height + 5, Left + Width - 1, Bottom + 1);
        if (!DrawThemed("combobox", CP_DROPDOWNBUTTON, PointOn ? CBXS_HOT : CBXS_NORMAL, Button))
            DrawFrameControl(C, Button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    } else if (Type == QLatin1String("CHECK")) {
        TRect R(Left + 2, Bottom - 15, Left + 15, Bottom);
        if (!DrawThemed("button", BP_CHECKBOX, Checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, R))
            DrawFrameControl(C, R, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (Checked ? UINT(DFCS_CHECKED) : 0u));
    } else if (Type == QLatin1String("RADIO")) {
        TRect R(Left + 2, Bottom - 14, Left + 14, Bottom);
        if (!DrawThemed("button", BP_RADIOBUTTON, Checked ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL, R))
            DrawFrameControl(C, R, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_FLAT | (Checked ? UINT(DFCS_CHECKED) : 0u));
    } else if (Type == QLatin1String("BUTTON")) {
        TRect R(Left + 2, Bottom - Control.BoxHeight(), Left + Width - 2, Bottom);
        // Pressed when the point is on the button and Down is set; hot when only the point is on
        // it.
        const bool Pressed = PointOn && A.Down;
        if (!DrawThemed("button", BP_PUSHBUTTON, Pressed ? PBS_PRESSED : PointOn ? PBS_HOT : PBS_NORMAL, R))
            DrawFrameControl(C, R, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed ? UINT(DFCS_PUSHED) : 0u));
        TRect Caption(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
        // The caption is drawn over the button with a clear brush.
        SetBrushColor(clNone);
        DrawText(C, Control.Value, Caption, ValueFlags | DT_CENTER);
    }
}

} // namespace

Cardinal BiDiDrawFlags(Cardinal Flags, Integer BiDiMode)
{
    // On systems that do not read right to left, the flags come back unchanged.
    if (!SysLocaleMiddleEast())
        return Flags;
    // Mode 1 swaps right alignment with left, and centred text stays. Run passes neither, so there
    // mode 1 gives DT_RIGHT plus DT_RTLREADING.
    if (BiDiMode == 1) {
        if (Flags & DT_RIGHT)
            Flags &= ~DT_RIGHT;
        else if (!(Flags & DT_CENTER))
            Flags |= DT_RIGHT;
    }
    if (BiDiMode != 0)
        Flags |= DT_RTLREADING;
    return Flags;
}

bool DrawHTMLText(TCanvas* Canvas, const String& S, TRect R, TImageList* FImages, Integer XPos, Integer YPos,
                  Integer FocusLink, Integer HoverLink, Integer ShadowOffset, bool CheckHotSpot, bool CheckHeight,
                  bool Print, bool Selected, bool Blink, bool HoverStyle, bool WordWrap, bool Down,
                  double ResFactor, TColor URLColor, TColor HoverColor, TColor HoverFontColor, TColor ShadowColor,
                  String& AnchorVal, String& StripVal, String& FocusAnchor, String& AnchorHint, Integer& XSize,
                  Integer& YSize, Integer& HyperLinks, Integer& MouseLink, TRect& HoverRect, TRect& CtrlRect,
                  String& CID, String& CV, String& CT, THTMLPictureCache* ic, TPictureContainer* pc,
                  HWND WinHandle, Integer BiDiMode)
{
    // Outputs are reset before the canvas check, so a null canvas still leaves them empty.
    // AnchorVal and HoverRect are left as passed.
    StripVal.clear();
    FocusAnchor.clear();
    AnchorHint.clear();
    XSize = 0;
    YSize = 0;
    HyperLinks = 0;
    MouseLink = -1;
    CtrlRect = TRect(0, 0, 0, 0);
    // In hot-spot mode CID is kept, since it names the control that ControlTag should report.
    if (!CheckHotSpot)
        CID.clear();
    CV.clear();
    CT.clear();
    if (!Canvas)
        return false;
    const THTMLDrawArgs Args{.Canvas = Canvas,
                             .R = R,
                             .Images = FImages,
                             .XPos = XPos,
                             .YPos = YPos,
                             .FocusLink = FocusLink,
                             .HoverLink = HoverLink,
                             .ShadowOffset = ShadowOffset,
                             .CheckHotSpot = CheckHotSpot,
                             .CheckHeight = CheckHeight,
                             .Print = Print,
                             .Selected = Selected,
                             .Blink = Blink,
                             .HoverStyle = HoverStyle,
                             .WordWrap = WordWrap,
                             .Down = Down,
                             .ResFactor = ResFactor,
                             .URLColor = URLColor,
                             .HoverColor = HoverColor,
                             .HoverFontColor = HoverFontColor,
                             .ShadowColor = ShadowColor,
                             .Cache = ic,
                             .Container = pc,
                             .Wnd = WinHandle,
                             .BiDiMode = BiDiMode};
    // The results bind the caller's variables by reference, so the renderer writes straight into
    // them.
    THTMLDrawResults Results{AnchorVal, StripVal, FocusAnchor, AnchorHint, XSize, YSize, HyperLinks,
                             MouseLink, HoverRect, CtrlRect, CID, CV, CT};
    THTMLRenderer Renderer(Args, Results);
    return Renderer.Run(S);
}
