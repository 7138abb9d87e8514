/*
 * Paints and lays out panels, shapes, images, bevels and splitters on the runtime's canvas, and
 * wraps a QTimer and a QLabel as a timer and a link label. Frame3D is the shared edge painter: the
 * panel and the bevel call it, each call drawing nested one-pixel rings and leaving the rectangle
 * inside them. Most setters store the value and repaint, but the panel's bevel and border setters
 * realign children first, since AdjustClientRect insets by those widths. The splitter keeps its
 * drag state across MouseDown, MouseMove and MouseUp. The timer and link label route their Qt
 * signals through GuardEvent into the component's events.
 */
#include "rtl/ExtCtrls.h"

#include "rtl/ControlBridge.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

// ---------------------------------------------------------------- Frame3D

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width)
{
    // Width is forced to 1 because each pass draws one ring and the Width argument counts passes,
    // not pen pixels.
    TPen* Pen = Canvas->Pen();
    Pen->SetWidth(1);
    Pen->SetStyle(psSolid);
    // Right and Bottom are exclusive, so stepping them in puts the right and bottom lines on the
    // last pixels inside Rect; the increments after the loop undo this.
    --Rect.Bottom;
    --Rect.Right;
    for (Integer I = 0; I < Width; ++I) {
        Pen->SetColor(TopColor);
        // Each pass draws the left and top edges in TopColor, then the right and bottom in
        // BottomColor, then shrinks by one so the next ring sits inside.
        Canvas->MoveTo(Rect.Left, Rect.Bottom);
        Canvas->LineTo(Rect.Left, Rect.Top);
        Canvas->LineTo(Rect.Right, Rect.Top);
        Pen->SetColor(BottomColor);
        Canvas->LineTo(Rect.Right, Rect.Bottom);
        // Ends at Left - 1 so the bottom edge, in BottomColor, runs through the Left column as
        // well.
        Canvas->LineTo(Rect.Left - 1, Rect.Bottom);
        InflateRect(Rect, -1, -1);
    }
    // Rect comes back as the area inside the frame: (0,0,10,10) with Width 2 returns as (2,2,8,8);
    // with Width 0 it returns unchanged.
    ++Rect.Bottom;
    ++Rect.Right;
}

// ---------------------------------------------------------------- TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Takes child controls and paints its own whole area.
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csOpaque} - TControlStyle{csSetCaption});
    SetParentColor(false);
    SetColor(clBtnFace);
    // Keeps the position and gives the default 185 by 41 size.
    SetBounds(Left(), Top(), 185, 41);
}

// Bevel and border changes move the area children align in, so children are realigned before the
// repaint.
void TCustomPanel::Relayout()
{
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value)
{
    FBevelOuter = Value;
    Relayout();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value)
{
    FBevelInner = Value;
    Relayout();
}

void TCustomPanel::SetBevelWidth(Integer Value)
{
    FBevelWidth = Value;
    Relayout();
}

void TCustomPanel::SetBorderWidth(Integer Value)
{
    FBorderWidth = Value;
    Relayout();
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment Value)
{
    FVerticalAlignment = Value;
    Invalidate();
}

void TCustomPanel::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    Invalidate();
}

// Shrinks the area children align in by the border plus one BevelWidth for each bevel that is not
// bvNone: BorderWidth 2, both bevels on and BevelWidth 1 inset 4 on each side, so a 185 by 41 rect
// leaves 177 by 33.
void TCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    Integer Inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        Inset += FBevelWidth;
    if (FBevelInner != bvNone)
        Inset += FBevelWidth;
    InflateRect(Rect, -Inset, -Inset);
}

void TCustomPanel::Paint()
{
    TCanvas* C = Canvas();
    TRect R = ClientRect();
    // bvLowered puts the shadow on the top and left and the highlight on the bottom and right;
    // every other cut gets the reverse.
    auto Colors = [](TPanelBevel Bevel, TColor& Top, TColor& Bottom) {
        Top = Bevel == bvLowered ? clBtnShadow : clBtnHighlight;
        Bottom = Bevel == bvLowered ? clBtnHighlight : clBtnShadow;
    };
    TColor Top, Bottom;
    // Outer bevel, border and inner bevel are painted from the outside in, each Frame3D call
    // leaving R inside what it drew, so R ends as the area for the fill and the caption.
    if (FBevelOuter != bvNone) {
        Colors(FBevelOuter, Top, Bottom);
        Frame3D(C, R, Top, Bottom, FBevelWidth);
    }
    // The border is a frame in the panel's own color on all sides; BorderWidth 0 draws nothing.
    Frame3D(C, R, Color(), Color(), FBorderWidth);
    if (FBevelInner != bvNone) {
        Colors(FBevelInner, Top, Bottom);
        Frame3D(C, R, Top, Bottom, FBevelWidth);
    }
    // With ParentBackground on, the inner area is not filled and what lies behind shows through.
    if (!ParentBackground()) {
        C->Brush()->SetColor(Color());
        C->Brush()->SetStyle(bsSolid);
        C->FillRect(R);
    }
    if (FShowCaption && !Caption().isEmpty()) {
        // A clear brush keeps the caption from painting a background box over the fill.
        C->Brush()->SetStyle(bsClear);
        C->Font()->Assign(Font());
        Cardinal Flags = DT_EXPANDTABS | DT_SINGLELINE;
        // Anything other than centered or right is drawn left, and anything other than vertical
        // center or bottom is drawn at the top.
        Flags |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
        Flags |= FVerticalAlignment == taVerticalCenter ? DT_VCENTER
                 : FVerticalAlignment == taAlignBottom   ? DT_BOTTOM
                                                         : DT_TOP;
        DrawText(C, Caption(), -1, R, Flags);
    }
}

// ---------------------------------------------------------------- TShape

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    SetBounds(Left(), Top(), 65, 65);
    // A change to the owned pen or brush that raises OnChange repaints the shape.
    FPen->OnChange = [this](TObject*) { Invalidate(); };
    FBrush->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType Value)
{
    FShape = Value;
    Invalidate();
}

void TShape::Paint()
{
    TCanvas* C = Canvas();
    // The shape's own pen and brush are assigned to the canvas, so every paint starts from the
    // shape's settings.
    C->Pen()->Assign(FPen.get());
    C->Brush()->Assign(FBrush.get());
    const Integer PW = FPen->Width();
    // The outline is centered on the path, so the figure moves in by half the pen and shrinks by
    // the pen width: Width 65 with a 3 pixel pen gives X 1 and W 63, right edge 64.
    Integer X = PW / 2;
    Integer Y = X;
    Integer W = Width() - PW + 1;
    Integer H = Height() - PW + 1;
    // A zero-width pen gets the same box as a one-pixel pen: 65 wide gives W 65 either way.
    if (PW == 0) {
        --W;
        --H;
    }
    // Square kinds take the shorter side and center it along the longer: 100 by 60 with a 1 pixel
    // pen gives S 60 and X 20. S also makes round corners a quarter of the shorter side, 15 here.
    const Integer S = std::min(W, H);
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        X += (W - S) / 2;
        Y += (H - S) / 2;
        W = S;
        H = S;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare:
        C->Rectangle(X, Y, X + W, Y + H);
        break;
    case stRoundRect:
    case stRoundSquare:
        C->RoundRect(X, Y, X + W, Y + H, S / 4, S / 4);
        break;
    case stEllipse:
    case stCircle:
        C->Ellipse(X, Y, X + W, Y + H);
        break;
    }
}

// ---------------------------------------------------------------- TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    SetBounds(Left(), Top(), 105, 105);
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() = default;

void TImage::PictureChanged()
{
    // Transparent on is pushed to whatever graphic the picture now holds; with it off the
    // graphic's own setting is kept.
    if (TGraphic* G = FPicture->Graphic())
        if (FTransparent)
            G->SetTransparent(true);
    AdjustSize();
    Invalidate();
}

void TImage::SetStretch(bool Value)
{
    FStretch = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    Invalidate();
}

void TImage::SetProportional(bool Value)
{
    FProportional = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    FTransparent = Value;
    if (TGraphic* G = FPicture->Graphic())
        G->SetTransparent(Value);
    Invalidate();
}

TRect TImage::DestRect() const
{
    Integer W = FPicture->Width();
    Integer H = FPicture->Height();
    const Integer CW = ClientWidth();
    const Integer CH = ClientHeight();
    // Scales when Stretch is on, or when Proportional is on and the picture exceeds the client on
    // either side; a smaller picture with only Proportional keeps its own size.
    if (FStretch || (FProportional && (W > CW || H > CH))) {
        // Fits inside the client keeping the aspect ratio, starting from the longer side: 200 by
        // 100 in 150 by 150 gives W 150, H 75; 100 by 300 gives H 150, W 50. The inner check
        // refits along the other side when the first fit overflows.
        if (FProportional && W > 0 && H > 0) {
            const double Aspect = double(W) / H;
            if (W > H) {
                W = CW;
                H = Integer(CW / Aspect);
                if (H > CH) {
                    H = CH;
                    W = Integer(CH * Aspect);
                }
            } else {
                H = CH;
                W = Integer(CH * Aspect);
                if (W > CW) {
                    W = CW;
                    H = Integer(CW / Aspect);
                }
            }
        } else {
            // Without Proportional, or for a picture with zero width or height, the picture fills
            // the client.
            W = CW;
            H = CH;
        }
    }
    TRect R(0, 0, W, H);
    // An unscaled picture larger than the client gets a negative offset and is cropped equally on
    // both sides; without Center it sits at the top left.
    if (FCenter)
        OffsetRect(R, (CW - W) / 2, (CH - H) / 2);
    return R;
}

void TImage::Paint()
{
    // Always drawn through StretchDraw, with DestRect deciding whether the size changes.
    if (TGraphic* G = FPicture->Graphic(); G && !G->Empty())
        Canvas()->StretchDraw(DestRect(), G);
}

bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    // Refuses to autosize while the picture has no width or height.
    if (FPicture->Width() <= 0 || FPicture->Height() <= 0)
        return false;
    NewWidth = FPicture->Width();
    NewHeight = FPicture->Height();
    return true;
}

// ---------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 50, 50);
}

void TBevel::SetShape(TBevelShape Value)
{
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    FStyle = Value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas* C = Canvas();
    // Color1 is the top or left shade and Color2 the bottom or right; bsLowered puts the shadow
    // first.
    const TColor Color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor Color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    C->Pen()->SetWidth(1);
    auto Line = [&](TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
        C->Pen()->SetColor(Color);
        C->MoveTo(X1, Y1);
        C->LineTo(X2, Y2);
    };
    const Integer W = Width(), H = Height();
    TRect R = ClientRect();
    switch (FShape) {
    case bsBox:
        Frame3D(C, R, Color1, Color2, 1);
        break;
    case bsFrame:
        // bsFrame overlays two one-pixel rings offset by one: Color1 on the rect shortened at
        // right and bottom, then Color2 on the rect moved in at left and top, giving an etched
        // line.
        R.Right -= 1;
        R.Bottom -= 1;
        Frame3D(C, R, Color1, Color1, 1);
        R = ClientRect();
        R.Left += 1;
        R.Top += 1;
        Frame3D(C, R, Color2, Color2, 1);
        break;
    case bsTopLine:
        // Each edge-line kind draws a Color1 line beside a Color2 line, the Color1 line always
        // nearer the top or left.
        Line(Color1, 0, 0, W, 0);
        Line(Color2, 0, 1, W, 1);
        break;
    case bsBottomLine:
        Line(Color1, 0, H - 2, W, H - 2);
        Line(Color2, 0, H - 1, W, H - 1);
        break;
    case bsLeftLine:
        Line(Color1, 0, 0, 0, H);
        Line(Color2, 1, 0, 1, H);
        break;
    case bsRightLine:
        Line(Color1, W - 2, 0, W - 2, H);
        Line(Color2, W - 1, 0, W - 1, H);
        break;
    case bsSpacer:
        break;
    }
}

// ---------------------------------------------------------------- TSplitter

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // Defaults to a 3 pixel wide bar docked on the left, with the horizontal split cursor.
    SetAlign(alLeft);
    SetBounds(Left(), Top(), 3, 100);
    SetCursor(crHSplit);
}

TControl* TSplitter::FindResizeControl() const
{
    TWinControl* P = Parent();
    if (!P)
        return nullptr;
    // Picks the first visible sibling with the same Align whose facing edge touches the splitter:
    // for alLeft its right edge must equal the splitter's Left. Other alignments find nothing, so
    // no drag starts.
    for (Integer I = 0; I < P->ControlCount(); ++I) {
        TControl* C = P->Controls(I);
        if (C == this || !C->Visible() || C->Align() != Align())
            continue;
        switch (Align()) {
        case alLeft: if (C->Left() + C->Width() == Left()) return C; break;
        case alRight: if (C->Left() == Left() + Width()) return C; break;
        case alTop: if (C->Top() + C->Height() == Top()) return C; break;
        case alBottom: if (C->Top() == Top() + Height()) return C; break;
        default: break;
        }
    }
    return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FControl = FindResizeControl();
    if (!FControl)
        return;
    FDragging = true;
    // Screen coordinates are kept because the splitter itself may move while its neighbour is
    // resized, which would shift client coordinates mid-drag.
    FDownPos = ClientToScreen(TPoint(X, Y));
    // The neighbour's width for side alignments, its height for top and bottom.
    FStartSize = (Align() == alLeft || Align() == alRight) ? FControl->Width() : FControl->Height();
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging || !FControl)
        return;
    const TPoint P = ClientToScreen(TPoint(X, Y));
    Integer NewSize = FStartSize;
    switch (Align()) {
    // The size grows as the mouse moves away from the neighbour: for alRight, a start size of 100
    // and a drag 20 pixels left gives 120.
    case alLeft: NewSize += P.X - FDownPos.X; break;
    case alRight: NewSize -= P.X - FDownPos.X; break;
    case alTop: NewSize += P.Y - FDownPos.Y; break;
    case alBottom: NewSize -= P.Y - FDownPos.Y; break;
    default: return;
    }
    // Clamped to MinSize before OnCanResize, which may still change NewSize or refuse; there is no
    // upper bound.
    NewSize = std::max(NewSize, FMinSize);
    bool Accept = true;
    if (OnCanResize)
        OnCanResize(this, NewSize, Accept);
    if (!Accept)
        return;
    if (Align() == alLeft || Align() == alRight)
        FControl->SetWidth(NewSize);
    else
        FControl->SetHeight(NewSize);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Dragging is cleared before the base handler runs, and OnMoved fires only if a drag had
    // started; FControl is kept for ResizeControl.
    const bool Was = FDragging;
    FDragging = false;
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Was && OnMoved)
        OnMoved(this);
}

void TSplitter::Paint()
{
    TCanvas* C = Canvas();
    C->Brush()->SetColor(Color());
    C->FillRect(ClientRect());
}

// ---------------------------------------------------------------- TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(new QTimer())
{
    // The QTimer itself is the connection's context, so the connection ends when it is freed.
    QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] {
        // This copy of the alive flag outlives the component if OnTimer frees it, so FFiring is
        // only written while the component still exists.
        const std::shared_ptr<bool> Alive = FAlive;
        FFiring = true;
        GuardEvent(this, [&] { Timer(); });
        if (*Alive)
            FFiring = false;
    });
    // Starts at once with the defaults, Enabled and 1000 ms.
    UpdateTimer();
}

TTimer::~TTimer()
{
    *FAlive = false;
    // Freed by its own OnTimer: the Qt timer goes when its signal is done.
    FTimer->stop();
    if (FFiring) {
        // Disconnected so no later timeout reaches the freed component before deleteLater removes
        // the QTimer.
        FTimer->disconnect();
        FTimer->deleteLater();
    } else {
        // No timeout of it is running, so it can go at once.
        delete FTimer;
    }
}

void TTimer::UpdateTimer()
{
    // QTimer::start restarts the countdown, so each SetEnabled(true) or SetInterval call begins a
    // full interval from now; Interval 0 stops it.
    if (FEnabled && FInterval > 0)
        FTimer->start(int(FInterval));
    else
        FTimer->stop();
}

void TTimer::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value)
{
    FInterval = Value;
    UpdateTimer();
}

void TTimer::Timer()
{
    // Descendants may override Timer; the base raises OnTimer only while Enabled.
    if (FEnabled && OnTimer)
        OnTimer(this);
}

// ---------------------------------------------------------------- TLinkLabel

namespace {

struct TLinkPart {
    String Text;
    String Link;
    TSysLinkType Type = sltURL;
    bool IsLink = false;
};

std::vector<TLinkPart> ParseLinkCaption(const String& Caption)
{
    // Matches an anchor with an optional href or id attribute in double quotes and takes its text
    // lazily up to the first closing tag, ignoring case and across line breaks; built once for all
    // calls. An anchor with single quotes or another attribute does not match and stays plain
    // text.
    static const QRegularExpression Anchor(
        QStringLiteral(R"re(<a(?:\s+(href|id)\s*=\s*"([^"]*)")?\s*>(.*?)</a>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Splits the caption into plain and link parts in caption order: plain text, an anchor to x
    // reading docs, then more plain text give three parts.
    std::vector<TLinkPart> Parts;
    qsizetype Pos = 0;
    auto It = Anchor.globalMatch(Caption);
    while (It.hasNext()) {
        const QRegularExpressionMatch M = It.next();
        if (M.capturedStart() > Pos)
            Parts.push_back({Caption.mid(Pos, M.capturedStart() - Pos), String(), sltURL, false});
        TLinkPart L;
        L.Text = M.captured(3);
        L.IsLink = true;
        // Only id makes an sltID link; href and a bare anchor are sltURL.
        L.Type = M.captured(1).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ? sltID : sltURL;
        // An anchor without an address hands over its text.
        L.Link = M.captured(1).isEmpty() ? L.Text : M.captured(2);
        Parts.push_back(L);
        Pos = M.capturedEnd();
    }
    if (Pos < Caption.size())
        Parts.push_back({Caption.mid(Pos), String(), sltURL, false});
    return Parts;
}

} // namespace

TLinkLabel::TLinkLabel(TComponent* AOwner) : TWinControl(AOwner, new TBridge<QLabel>())
{
    auto* L = static_cast<QLabel*>(Handle());
    // Rich text lets the label show the generated anchors; external opening is off so a click
    // raises linkActivated instead of opening the address.
    L->setTextFormat(Qt::RichText);
    L->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    L->setOpenExternalLinks(false);
    SetWidget(L);
    // Auto fill off lets the parent's background show behind the text.
    Handle()->setAutoFillBackground(false);
    SetBounds(Left(), Top(), 53, 17);
    SetAutoSize(true);
    QObject::connect(L, &QLabel::linkActivated, L, [this](const QString& Ref) {
        // The widget's link target is the anchor's number set in TextChanged, so toInt gives the
        // index into Links.
        GuardEvent(this, [&] { ClickLink(Ref.toInt()); });
    });
}

void TLinkLabel::ApplyColor()
{
    TWinControl::ApplyColor();
    // Kept off after the base applies the color, so the label stays see-through.
    Handle()->setAutoFillBackground(false);
}

std::vector<std::pair<String, TSysLinkType>> TLinkLabel::Links() const
{
    std::vector<std::pair<String, TSysLinkType>> Result;
    // Reparses the caption on every call; the order matches TextChanged's numbering because both
    // walk ParseLinkCaption's parts the same way.
    for (const TLinkPart& P : ParseLinkCaption(FText))
        if (P.IsLink)
            Result.emplace_back(P.Link, P.Type);
    return Result;
}

void TLinkLabel::ClickLink(Integer Index)
{
    const auto L = Links();
    // An index outside Links, negative ones included, raises EListError naming the index.
    if (Index < 0 || Index >= Integer(L.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    DoOnLinkClick(L[std::size_t(Index)].first, L[std::size_t(Index)].second);
}

void TLinkLabel::DoOnLinkClick(const String& Link, TSysLinkType LinkType)
{
    if (OnLinkClick)
        OnLinkClick(this, Link, LinkType);
}

void TLinkLabel::TextChanged()
{
    // The text is shown as it stands; only the anchors are links. The link
    // target in the widget is the anchor's number.
    String Html;
    // Link numbers count from 0 in caption order, matching the indexes of Links.
    int N = 0;
    for (const TLinkPart& P : ParseLinkCaption(FText)) {
        if (P.IsLink)
            Html += QStringLiteral("<a href=\"%1\">%2</a>").arg(N++).arg(P.Text.toHtmlEscaped());
        else
            Html += P.Text.toHtmlEscaped();
    }
    static_cast<QLabel*>(Handle())->setText(Html);
    AdjustSize();
}

bool TLinkLabel::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    // Measures the label's size hint for its current text and never refuses.
    const QSize S = static_cast<QLabel*>(Handle())->sizeHint();
    NewWidth = S.width();
    NewHeight = S.height();
    return true;
}
