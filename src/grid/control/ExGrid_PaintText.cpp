// The string grid's cell text: selection colours of the text, the filter
// glyph, the cell's slice of the background picture or gradient, the
// selection rectangle, then the text as mini-HTML, rich or plain text with
// URLs, password masking and the sort mark; the sort mark itself and the
// rich-text cell.
#include "grid/control/ExGrid_Paint.h"
#include "grid/control/ExGrid_RichEdit.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/base/ExUtil.h"
#include "grid/dropdown/ExDropDown_Draw.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

// The filter glyph's square, in pixels, at the cell's right edge; plain text gives up this much
// width on its right while the glyph shows.
constexpr Integer ExGridFilterGlyphWidth = 16;

// The five check-box cell types; a null graphic counts as none. ApplySelectedTextLook uses this to
// give a selected check-box cell the unselected colours even while the grid is focused.
bool ExGridHoldsCheckBox(TCellGraphic* Graphic)
{
    if (!Graphic)
        return false;
    const TCellType T = Graphic->CellType();
    return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox ||
           T == ctTriStateCheckBox;
}

// A cell whose graphic is a check box, radio or button takes the background gradient even when the
// cell has its own colour.
bool ExGridTakesBackgroundGradient(TCellGraphic* Graphic)
{
    if (!Graphic)
        return false;
    const TCellType T = Graphic->CellType();
    return ExGridHoldsCheckBox(Graphic) || T == ctRadio || T == ctButton || T == ctRadioButton;
}

} // namespace

// ---------------------------------------------------------------- the cell's text

void TExGridCellPainter::DrawCellText()
{
    // Links start in the URL colour; ApplySelectedTextLook and ApplyDisjunctLook may change it
    // before any text is drawn.
    LinkColor = G.URLColor();
    ApplySelectedTextLook();
    Integer Kind = 0;
    const String Text = CellDisplayText(Kind);

    TRect T = R;
    // A fixed cell's text starts one grid line in, past its edge.
    if (State.Contains(gdFixed)) {
        T.Left += G.GridLineWidth();
        T.Top += G.GridLineWidth();
    }
    // The glyph, the backgrounds and the selection rectangle are painted before the text, so the
    // text lands on top of them.
    if (FilterGlyph)
        PaintFilterGlyph(T);
    ApplyDisjunctLook();
    PaintBackgroundPicture(T);
    PaintBackgroundGradient(T);
    PaintSelectionRectangle(T);
    // Without TextAllowed the backgrounds and glyph are still painted, but no text and no sort
    // mark.
    if (TextAllowed) {
        MakeRoomForGraphic(T);
        // Kind comes from CellDisplayText: 1 mini-HTML, 2 rich text, anything else plain.
        if (Kind == 1)
            DrawHTMLCellText(T, Text);
        else if (Kind == 2)
            DrawRichCellText(T);
        else
            DrawPlainCellText(T, Text);
    }
}

void TExGridCellPainter::ApplySelectedTextLook()
{
    // With goRowSelect, a cell in the selection's rows counts as selected, but only in the
    // scrolling columns. For example, with FixedCols 1, ColCount 6 and FixedRightCols 1, only
    // columns 1 to 4 qualify.
    const bool RowSelected = G.Options().Contains(goRowSelect) && Row >= G.Selection().Top &&
                             Row <= G.Selection().Bottom && Col >= G.FixedCols() &&
                             Col < G.ColCount() - G.FixedRightCols();
    // Fixed cells never take the selection look.
    if (!(State.Contains(gdSelected) || RowSelected) || State.Contains(gdFixed))
        return;
    // With ShowSelection, the brush and font take the selection colours where they are set; the
    // font colour changes only while the grid is enabled. Without ShowSelection, a selected cell
    // looks unselected when the grid lacks focus or the cell holds a check box; otherwise its
    // colours stay.
    if (G.ShowSelection()) {
        if (G.SelectionColor() != clNone)
            C->Brush()->SetColor(G.SelectionColor());
        if (G.SelectionTextColor() != clNone && G.Enabled())
            C->Font()->SetColor(G.SelectionTextColor());
        LinkColor = G.SelectionTextColor();
    } else if (!G.Focused() || ExGridHoldsCheckBox(Graphic)) {
        C->Brush()->SetColor(G.FUnselectedBrushColor);
        C->Font()->SetColor(G.FUnselectedFontColor);
        LinkColor = G.URLColor();
    }
}

void TExGridCellPainter::ApplyDisjunctLook()
{
    const TMouseActions* M = G.MouseActions();
    // Fixed cells, and every cell while a drag selection is in progress, keep the look set so far.
    if (Col < G.FixedCols() || Row < G.FixedRows() || G.FGridState == gsSelecting)
        return;
    // In disjunct select mode, a cell whose row (tested at SelRow) or column is not selected is
    // repainted in the grid's plain colours and then passed through GetCellColor. This undoes any
    // selection look applied above.
    if (!((M->DisjunctRowSelect() && !G.RowSelect(SelRow)) || (M->DisjunctColSelect() && !G.ColSelect(Col))))
        return;
    LinkColor = G.URLColor();
    C->Brush()->SetColor(G.Color());
    C->Font()->SetColor(G.Font()->Color());
    G.GetCellColor(RCol, Row, State, C->Brush(), C->Font());
    // The zoom is added to the point size: size 8 with zoom 2 draws at 10.
    if (G.ZoomFactor() != 0)
        C->Font()->SetSize(C->Font()->Size() + G.ZoomFactor());
}

// The text to show and its kind (0 plain, 1 mini-HTML, 2 rich text).
String TExGridCellPainter::CellDisplayText(Integer& Kind)
{
    // The formatted text is tried first. If it is of kind 3, the compare text is used instead, and
    // its own kind is taken.
    String Text = G.GetFormattedCell(RCol, Row);
    Kind = GetCellTextKind(Text, G.EnableHTML());
    if (Kind == 3) {
        Text = G.GetCompareCell(RCol, Row);
        Kind = GetCellTextKind(Text, G.EnableHTML());
    }
    // A password cell shows one PasswordChar per character; for example, a five-character text
    // shows five.
    if (G.GetCellPassword(RCol, Row))
        Text = String(Text.size(), G.PasswordChar());
    return Text;
}

void TExGridCellPainter::PaintFilterGlyph(const TRect& T)
{
    const TFilterDropDown* F = G.FilterDropDown();
    // The active glyph marks a column that has a filter set.
    TBitmap* Glyph = G.Filter()->HasFilter(RCol) ? F->GlyphActive() : F->Glyph();
    // The square is flush with the full cell rectangle's right edge and level with the text
    // rectangle's top.
    const TRect At(R.Right - ExGridFilterGlyphWidth, T.Top, R.Right, T.Top + ExGridFilterGlyphWidth);
    // An empty glyph bitmap falls back to a built-in resource bitmap, drawn transparent against
    // the fixed colour.
    if (Glyph->Empty()) {
        DrawTransparentResBitmap(C, G.FixedColor(), At, QStringLiteral("ESGFILT"));
        return;
    }
    Glyph->SetTransparent(true);
    C->Draw(At.Left, At.Top, Glyph);
}

bool TExGridCellPainter::BackgroundCellKindMatches() const
{
    // The background picture or gradient applies to fixed cells only, to normal cells only, or to
    // all cells.
    switch (G.BackGround()->Cells()) {
    case bcFixed: return State.Contains(gdFixed);
    case bcNormal: return !State.Contains(gdFixed);
    default: return true;
    }
}

void TExGridCellPainter::PaintBackgroundPicture(const TRect& T)
{
    TBackGround* B = G.BackGround();
    // A cell keeps its own look when there is no bitmap, when the cell has its own colour, when it
    // is the wrong kind of cell, or when it is selected.
    if (B->Bitmap()->Empty() || G.Colors(RCol, Row) != clNone || !BackgroundCellKindMatches() ||
        State.Contains(gdSelected))
        return;
    const Integer GLW = G.GridLineWidth();
    // The area reaches left and up over the grid lines by the line width less one; with a 1-pixel
    // line it is T itself.
    const TRect Area(T.Left - GLW + 1, T.Top - GLW + 1, T.Right, T.Bottom);
    if (B->Display() == bdTile)
        PaintCellBackgroundTiled(Area);
    else
        PaintCellBackgroundBitmap(Area);
}

void TExGridCellPainter::PaintBackgroundGradient(const TRect& T)
{
    TBackGround* B = G.BackGround();
    if (B->Display() != bdGradientHorz && B->Display() != bdGradientVert)
        return;
    if (!(G.Colors(RCol, Row) == clNone || ExGridTakesBackgroundGradient(Graphic)) || !BackgroundCellKindMatches())
        return;
    // The selection colours win over the gradient. The exception is the focused cell when
    // goDrawFocusSelected is off, which is drawn unselected and so gets the gradient.
    const bool FocusedUnmarked = State.Contains(gdFocused) && !G.Options().Contains(goDrawFocusSelected);
    if (G.ShowSelection() && State.Contains(gdSelected) && !FocusedUnmarked)
        return;
    const Integer GLW = G.GridLineWidth();
    // The gradient reaches one pixel further left, and past the top and bottom by about the grid
    // line width.
    PaintCellBackgroundGradient(TRect(T.Left - 1, T.Top - GLW, T.Right, T.Bottom + GLW - 1));
}

void TExGridCellPainter::PaintSelectionRectangle(const TRect& T)
{
    if (!G.SelectionRectangle() || State.Contains(gdFixed))
        return;
    const TGridRect S = G.Selection();
    // A merged cell is tested by its base cell, so the whole merged block is inside or outside the
    // selection together.
    const TPoint Base = G.BaseCell(RCol, Row);
    const Integer BC = G.IsMergedCell(RCol, Row) ? G.DisplColIndex(Base.X) : Col;
    const Integer BR = G.IsMergedCell(RCol, Row) ? Base.Y : Row;
    if (BC < S.Left || BC > S.Right || BR < S.Top || BR > S.Bottom)
        return;
    const Integer GLW = G.GridLineWidth();
    const TColor Color = G.SelectionRectangleColor();
    const Integer L = T.Left - GLW + 1;
    const Integer Tp = T.Top - GLW + 1;
    const auto Bar = [&](Integer X1, Integer Y1, Integer X2, Integer Y2) { FillRectColor(C, TRect(X1, Y1, X2, Y2), Color); };
    // Two-pixel bars are drawn on each selection edge the cell lies on; the left bar needs the
    // base column to be the selection's left column.
    if (BC == S.Left)
        Bar(L, Tp, L + 2, T.Bottom + 1);
    // The right bar is drawn when the cell's display column is the last one, or when its base
    // column plus its span reaches it. For example, a base of 3 with a span X of 2 against S.Right
    // 5 draws the bar.
    if (Col == S.Right || BC + G.CellSpan(RCol, Row).X >= S.Right)
        Bar(T.Right - 2, Tp, T.Right, T.Bottom + 1);
    if (BR == S.Top)
        Bar(L, Tp, T.Right, Tp + 2);
    if (Row == S.Bottom || BR + G.CellSpan(RCol, Row).Y >= S.Bottom)
        Bar(L, T.Bottom - 1, T.Right, T.Bottom + 1);
    // The resizer is a small filled square in the bottom-right cell's corner, reaching the outer
    // cell rectangle R.
    if (G.SelectionResizer() && Col == S.Right && Row == S.Bottom)
        FillRectColor(C, TRect(T.Right - 4, T.Bottom - 4, R.Right, R.Bottom), Color);
}

void TExGridCellPainter::MakeRoomForGraphic(TRect& T)
{
    // The XY offset indents the left and top; the right edge is indented too unless the offset
    // applies to the top-left only.
    const TPoint Offset = G.XYOffset();
    T.Left += Offset.X;
    T.Top += Offset.Y;
    if (!G.XYOffsetTopLeftOnly())
        T.Right -= Offset.X;
    if (Graphic) {
        // haBeforeText moves the text past the graphic, and left-justified text also records the
        // graphic's width as GraphicIndent. haLeft only records the indent. haAfterText takes the
        // width from the right. DrawPlainCellText uses GraphicIndent to place the sort mark.
        switch (GraphicHAlign) {
        case haBeforeText:
            T.Left += GW;
            if (HA == taLeftJustify)
                GraphicIndent = GW;
            break;
        case haLeft: GraphicIndent = GW; break;
        case haAfterText: T.Right -= GW; break;
        default: break;
        }
        if (GraphicVAlign == vaAboveText)
            T.Top += GH;
        else if (GraphicVAlign == vaUnderText)
            T.Bottom -= GH;
    }
    // In column 0 of a grid with nodes, rows that are not nodes are indented by GetCellIndent.
    if (RCol == 0 && G.HasNodes() && !G.IsNode(Row))
        T.Left += G.GetCellIndent(Row);
}

bool TExGridCellPainter::ShowsSortMark() const
{
    return ShowsSortMark(G, Col, RCol, Row);
}

bool TExGridCellPainter::ShowsSortMark(TExStringGrid& G, Integer Col, Integer RCol, Integer Row)
{
    const TSortSettings* S = G.SortSettings();
    // FindIndex gives -1 for a column that is not among the sort indexes.
    const Integer Position = G.FSortIndexes->FindIndex(RCol);
    const bool Sorted = RCol == S->Column() || Position >= 0;
    // The mark needs fixed rows. Fixed columns show it only if the sort settings allow. A column
    // past the first sort position (Position above 0) shows it only with IndexShow; positions 0
    // and -1 pass.
    return G.HasSortIndicator(RCol, Row) && Sorted && G.FixedRows() > 0 &&
           (Col >= G.FixedCols() || S->FixedCols()) && (Position <= 0 || S->IndexShow());
}

Integer TExGridCellPainter::SortMarkY(const TRect& T) const
{
    // The mark's Y is 8 pixels inside the top or bottom, or in the middle. For example, Top 20 and
    // Bottom 40 centred give 30.
    switch (VA) {
    case vtaTop: return T.Top + 8;
    case vtaCenter: return T.Top + (T.Bottom - T.Top) / 2;
    default: return T.Bottom - 8;
    }
}

void TExGridCellPainter::DrawHTMLCellText(TRect T, const String& Text)
{
    // The right side gives up room for the filter glyph (18) and for the sort mark (10).
    if (FilterGlyph)
        T.Right -= 18;
    T.Left -= 1;
    if (ShowsSortMark())
        T.Right -= 10;
    // The hovered link index is passed only when this cell is the hovered fixed cell; otherwise
    // -1.
    const bool Hovered = G.FHoverFixedCell == TPoint(Col, Row);
    String Anchor, Strip, FocusAnchor, AnchorHint, CID, CV, CT;
    Integer XSize = 0, YSize = 0, Links = 0, MouseLink = 0;
    TRect HoverRect, CtrlRect;
    const bool Down = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    DrawHTMLText(C, Text, T, G.GetGridImages(), T.Left, T.Top, -1, Hovered ? G.FHoverLink : -1, 1, false, false,
                 false, false, G.FGridBlink, G.URLUnderlineOnHover(), !G.EnhTextSize(), Down, 0.0, LinkColor, clNone, clNone,
                 clGray, Anchor, Strip, FocusAnchor, AnchorHint, XSize, YSize, Links, MouseLink, HoverRect, CtrlRect,
                 CID, CV, CT, G.ImageCache(), G.PictureContainer(), G.Handle(), Integer(G.BiDiMode()));
    // The measured HTML width plus 2 is stored as the text width.
    TextWidth = XSize + 2;
    if (ShowsSortMark())
        G.DrawSortIndicator(C, RCol, SortMarkY(T), T.Right + 2);
}

void TExGridCellPainter::DrawRichCellText(TRect T)
{
    const bool SelectedUnfocused = State.Contains(gdSelected) && !State.Contains(gdFocused);
    // With the pen set to the brush colour, the rectangle fills the cell without a visible
    // outline. A selected, unfocused cell with no selection colour keeps its existing background.
    C->Pen()->SetColor(C->Brush()->Color());
    if (!(SelectedUnfocused && G.SelectionColor() == clNone))
        C->Rectangle(T);
    // A clear brush lets the rich edit paint without its own background; afterwards the solid
    // brush and a black font are set.
    C->Brush()->SetStyle(bsClear);
    G.DrawRichCell(RCol, Row, T, C);
    C->Brush()->SetStyle(bsSolid);
    C->Font()->SetColor(clBlack);
}

Cardinal TExGridCellPainter::PlainTextFlags(const String& Text) const
{
    // Any text in Multilinecells switches it on.
    const bool Multi = !G.Multilinecells().isEmpty();
    // Tabs are expanded, and & is drawn as itself rather than as an accelerator prefix.
    Cardinal Flags = DT_EXPANDTABS | DT_NOPREFIX;
    // One line without word wrap draws single-line, with an ellipsis under EnhTextSize. Wrapped
    // text gets an ellipsis only when Multilinecells is empty.
    if (CountLines(Text, Multi) <= 1 && !WW) {
        Flags |= DT_SINGLELINE;
        if (G.EnhTextSize())
            Flags |= DT_END_ELLIPSIS;
    } else if (WW && !Multi && G.EnhTextSize()) {
        Flags |= DT_END_ELLIPSIS;
    }
    Flags |= AlignmentDrawFlags(HA, VA);
    // Without wrap or Multilinecells, even text of several lines is drawn single-line, and below
    // only its first line is kept.
    if (WW || Multi)
        Flags |= DT_WORDBREAK | DT_EDITCONTROL;
    else
        Flags |= DT_SINGLELINE;
    if (G.BiDiMode() != bdLeftToRight)
        Flags |= DT_RTLREADING;
    return Flags;
}

void TExGridCellPainter::DrawPlainCellText(TRect T, String Text)
{
    const TSortSettings* SortSettings = G.SortSettings();
    // Centred text in the sort row of the sorted column moves 10 pixels right while the sort is
    // shown.
    if (HA == taCenter && Row == SortSettings->Row() && SortSettings->Show() && RCol == SortSettings->Column())
        T.Left += 10;
    const bool Sorted = ShowsSortMark();
    String Raw = G.Cells(RCol, Row);
    // The URL test reads the raw cell text, not the formatted text that is drawn.
    const bool URL = G.URLShow() && HasURLScheme(Raw);
    TFont* Font = C->Font();
    if (URL) {
        if (!G.URLFull())
            StripURLScheme(Text);
        TFontStyles Style = Font->Style();
        Style.Include(fsUnderline);
        Font->SetStyle(Style);
        Font->SetColor(LinkColor);
    }
    Cardinal Flags = PlainTextFlags(Text);
    // The grid keeps only the vertical alignment bits of the flags.
    G.FVAlign = Integer(Flags & (DT_VCENTER | DT_BOTTOM));
    if (Flags & DT_SINGLELINE) {
        String Rest = Text;
        Text = CutFirstLine(Rest, false);
    }
    C->Brush()->SetStyle(bsClear);
    if (FilterGlyph)
        T.Right -= ExGridFilterGlyphWidth;
    // The text is measured only when a graphic sits beside it, giving the text width.
    if (Graphic && !Text.isEmpty()) {
        TRect M = T;
        DrawText(C, Text, M, Flags | DT_CALCRECT);
        TextWidth = M.Width() + 2;
    }
    DrawText(C, Text, T, Flags);
    C->Brush()->SetStyle(bsSolid);
    if (Sorted) {
        TRect S = R;
        if (FilterGlyph)
            S.Right -= ExGridFilterGlyphWidth;
        // The room is the text width, capped at the cell width less 16 and never negative. For
        // example, a 100-pixel cell with 120 pixels of text gives 84, so left-justified text puts
        // the mark at Left + 84 + GraphicIndent + 10.
        const Integer Room = std::min(TextWidth, std::max(0, S.Right - S.Left - 16));
        const Integer X = HA == taLeftJustify    ? S.Left + Room + GraphicIndent + 10
                          : HA == taRightJustify ? S.Right - Room - 10
                                                 : S.Left + 8;
        G.DrawSortIndicator(C, RCol, SortMarkY(S), X);
    }
    // Only the underline is taken off again; the link colour stays in the font.
    if (URL) {
        TFontStyles Style = Font->Style();
        Style.Exclude(fsUnderline);
        Font->SetStyle(Style);
    }
}

// ---------------------------------------------------------------- the sort mark

void TExStringGrid::DrawSortIndicator(TCanvas* Canvas, Integer ACol, Integer Y, Integer X)
{
    const TSortSettings* S = FSortSettings.get();
    // Index mode uses the index glyphs, and other modes use the up and down glyphs. Both must be
    // non-empty for glyphs to be drawn; otherwise a polygon or lines are drawn instead.
    TBitmap* Up = S->IndexShow() ? S->IndexUpGlyph() : S->GetUpGlyph();
    TBitmap* Down = S->IndexShow() ? S->IndexDownGlyph() : S->GetDownGlyph();
    const bool Glyphs = !Up->Empty() && !Down->Empty();
    // The runtime grid lays its columns out left to right in every mode, so
    // the mark stays at X; its number is written left to right and the
    // painter's direction is put back afterwards.
    QPainter* Painter = Canvas->Painter();
    // The painter's layout direction is saved, forced left to right under right-to-left alignment,
    // and restored at the end.
    const Qt::LayoutDirection Orientation = Painter ? Painter->layoutDirection() : Qt::LeftToRight;
    if (Painter && UseRightToLeftAlignment())
        Painter->setLayoutDirection(Qt::LeftToRight);
    TPen* Pen = Canvas->Pen();
    const auto Line = [&](TColor Color, std::initializer_list<TPoint> Points) {
        Pen->SetColor(Color);
        Pen->SetWidth(1);
        auto P = Points.begin();
        Canvas->MoveTo(P->X, P->Y);
        for (++P; P != Points.end(); ++P)
            Canvas->LineTo(P->X, P->Y);
    };
    const auto Glyph = [&](TBitmap* B, Integer Offset) {
        B->SetTransparent(true);
        Canvas->Draw(X - Offset, Y - Offset, B);
    };
    // The column's position among the sort indexes is -1 when it has none, or when there are no
    // sort indexes.
    const Integer Index = FSortIndexes ? FSortIndexes->FindIndex(ACol) : -1;
    if (S->IndexShow()) {
        if (Index >= 0) {
            // A false sort direction counts as descending, which draws the Up glyph or the
            // downward polygon.
            const bool Descending = !FSortIndexes->SortDirections(Index);
            Canvas->Brush()->SetColor(S->IndexColor());
            Canvas->Font()->SetColor(clBlack);
            Canvas->Font()->SetSize(6);
            if (!Glyphs) {
                Pen->SetColor(clBlack);
                Canvas->Polygon(Descending ? std::vector<TPoint>{{X - 7, Y - 5}, {X + 7, Y - 5}, {X, Y + 8}}
                                           : std::vector<TPoint>{{X - 6, Y + 8}, {X + 6, Y + 8}, {X, Y - 4}});
            } else {
                Glyph(Descending ? Up : Down, 7);
            }
            Canvas->Brush()->SetStyle(bsClear);
            // The position number is shown one-based, so the first sort column shows 1 in a
            // 6-point font.
            Canvas->TextOut(X - 2, Descending ? Y - 4 : Y - 2, QString::number(Index + 1));
            Canvas->Brush()->SetStyle(bsSolid);
        }
    } else if (S->Direction() == sdDescending) {
        if (!Glyphs) {
            Line(clWhite, {{X + 4, Y - 4}, {X, Y + 4}});
            Line(clGray, {{X, Y + 4}, {X - 4, Y - 4}, {X + 4, Y - 4}});
        } else {
            Canvas->Brush()->SetColor(FixedColor());
            Glyph(Down, 4);
        }
    } else {
        if (!Glyphs) {
            Line(clWhite, {{X - 4, Y + 4}, {X + 4, Y + 4}, {X, Y - 4}});
            Line(clGray, {{X, Y - 4}, {X - 4, Y + 4}});
        } else {
            Canvas->Brush()->SetColor(FixedColor());
            Glyph(Up, 4);
        }
    }
    // The pen is left black for the painting that follows.
    Pen->SetColor(clBlack);
    if (Painter)
        Painter->setLayoutDirection(Orientation);
}

// ---------------------------------------------------------------- rich text

void TExStringGrid::DrawRichCell(Integer ACol, Integer ARow, TRect ARect, TCanvas* Canvas)
{
    if (IsDesigning())
        return;
    // The rich edit takes the canvas font, then the cell's content, and paints into the rectangle
    // shrunk by the offset.
    InflateRect(ARect, -FXYOffset.X, -FXYOffset.X);
    TExRichEdit* E = GetRichEdit();
    E->Font()->Assign(Canvas->Font());
    CellToRich(ACol, ARow, E);
    E->PaintTo(Canvas, ARect);
}

// ---------------------------------------------------------------- per-cell backgrounds

void TExGridCellPainter::PaintCellBackgroundBitmap(const TRect& Area)
{
    TBackGround* BG = G.BackGround();
    TBitmap* B = BG->Bitmap();
    // The picture sits at the background's Left and Top in grid coordinates, and only the part
    // overlapping the area is copied. For example, a picture at (10,10) and an area from (50,20)
    // copy from (40,10) of the bitmap.
    const TRect Picture(BG->Left(), BG->Top(), BG->Left() + B->Width(), BG->Top() + B->Height());
    TRect Overlap;
    if (!IntersectRect(Overlap, Area, Picture))
        return;
    const TRect Source(Overlap.Left - Picture.Left, Overlap.Top - Picture.Top, Overlap.Right - Picture.Left,
                       Overlap.Bottom - Picture.Top);
    C->CopyRect(Overlap, B->Canvas(), Source);
}

void TExGridCellPainter::PaintCellBackgroundTiled(const TRect& Area)
{
    TBackGround* BG = G.BackGround();
    TBitmap* B = BG->Bitmap();
    const Integer W = B->Width();
    const Integer H = B->Height();
    if (W <= 0 || H <= 0)
        return;
    // The tiles follow the scrolled grid: the sizes of the columns and rows
    // before the cell give the phase.
    const Integer FirstCol = BG->Cells() == bcNormal ? G.FixedCols() : 0;
    const Integer FirstRow = BG->Cells() == bcNormal ? G.FixedRows() : 0;
    Integer PhaseX = 0;
    for (Integer I = FirstCol; I < Col; ++I)
        PhaseX += G.ColWidths(I);
    Integer PhaseY = 0;
    for (Integer I = FirstRow; I < Row; ++I)
        PhaseY += G.RowHeights(I);
    PhaseX %= W;
    PhaseY %= H;
    // Tiles start one pixel up and left of the area, shifted back by the phase, and step by the
    // bitmap size; each is clipped to the area.
    for (Integer Y = Area.Top - 1 - PhaseY; Y < Area.Bottom; Y += H)
        for (Integer X = Area.Left - 1 - PhaseX; X < Area.Right; X += W) {
            TRect Dest;
            if (IntersectRect(Dest, TRect(X, Y, X + W, Y + H), Area))
                C->CopyRect(Dest, B->Canvas(), TRect(Dest.Left - X, Dest.Top - Y, Dest.Right - X, Dest.Bottom - Y));
        }
}

void TExGridCellPainter::PaintCellBackgroundGradient(const TRect& Area)
{
    TBackGround* BG = G.BackGround();
    const bool Horizontal = BG->Display() == bdGradientHorz;
    // The colours at the area's two edges are taken along the grid's whole width or height, so
    // neighbouring cells continue one gradient. The fill uses 128 steps, and the brush and pen are
    // left at the end colour.
    const Integer Extent = Horizontal ? G.Width() : G.Height();
    const TColor Start = GradientColorAt(BG->Color(), BG->ColorTo(), 0, Extent, Horizontal ? Area.Left : Area.Top);
    const TColor End = GradientColorAt(BG->Color(), BG->ColorTo(), 0, Extent, Horizontal ? Area.Right : Area.Bottom);
    C->Brush()->SetColor(End);
    C->Pen()->SetColor(End);
    FillGradient(C, Start, End, 128, Area, Horizontal);
}
