// An EMF whose ExtTextOutA is 12 bytes, shorter than its fixed part, before
// a comment holding the glyph option where the converter read the text's
// options, shown after a cell of CJK text on each path a picture arrives
// in a grid by: an HTML image, a picture cell, a grid file, the clipboard.
// The converter looked the font up and shut fontconfig down under the
// grid's text: the process aborted. The picture, damaged, now reaches the
// converter on no path. Each path runs in a process of its own.
#include "../control/ExGridTestForm.h"

#include "common/TestPaths.h"
#include "rtl/FontConfigKept.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace ex_grid_emf_picture_paths_test {

namespace {

const QString Cjk = QStringLiteral(u"\u6F22\u5B57");

QByteArray ShortTextEmf()
{
    QFile File(testpaths::Fixture(QStringLiteral("pictures/regress/emf-short-text-record.emf")));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void LayOut(TTestExGrid& G)
{
    G.SetColCount(3);
    G.SetRowCount(3);
    G.SetFixedCols(0);
    G.SetFixedRows(0);
    G.SetDefaultColWidth(80);
    G.SetDefaultRowHeight(40);
    G.Navigation()->SetAllowFmtClipboard(true);
}

// Puts the picture, written to Dir, into the cell (1, 1) of G.
using TPath = std::function<void(TTestExGrid& G, const QByteArray& Emf, const QString& Dir)>;
// Whether the picture is in the cell (1, 1) of G as Shot shows it, Drawn
// telling whether the grid's painting took it to be drawn.
using TArrived = std::function<bool(TTestExGrid& G, const QImage& Shot, bool Drawn)>;

// An HTML image refused as damaged: the grey frame of its place.
bool Framed(TTestExGrid& G, const QImage& Shot, bool)
{
    const TRect Cell = G.CellRect(1, 1);
    for (int Y = Cell.Top; Y < Cell.Bottom; ++Y)
        for (int X = Cell.Left; X < Cell.Right; ++X)
            if (Shot.pixel(X, Y) == qRgb(128, 128, 128))
                return true;
    return false;
}

// A cell's picture: the cell's painting draws it (and the damaged EMF
// gives nothing to draw).
bool DrawnInItsCell(TTestExGrid& G, const QImage&, bool Drawn)
{
    return G.HasPicture(1, 1) && Drawn;
}

void AsHtmlImage(TTestExGrid& G, const QByteArray& Emf, const QString& Dir)
{
    const QString File = Dir + QStringLiteral("/short-text.emf");
    QFile Out(File);
    if (Out.open(QIODevice::WriteOnly))
        Out.write(Emf);
    G.SetCells(1, 1, QStringLiteral("<IMG src=\"file://%1\">").arg(File));
}

void AsPictureCell(TTestExGrid& G, const QByteArray& Emf, const QString&)
{
    G.CreatePicture(1, 1, false, Stretch, 0, haLeft, vaTop)->LoadFromBytes(Emf);
}

void FromGridFile(TTestExGrid& G, const QByteArray& Emf, const QString& Dir)
{
    TExGridForm Other;
    LayOut(*Other.Grid);
    Other.Grid->SetCells(0, 0, Cjk);
    Other.Grid->CreatePicture(1, 1, false, Stretch, 0, haLeft, vaTop)->LoadFromBytes(Emf);
    const QString File = Dir + QStringLiteral("/grid.bin");
    Other.Grid->SaveToBinFile(File);
    G.LoadFromBinFile(File);
}

void FromClipboard(TTestExGrid& G, const QByteArray& Emf, const QString&)
{
    TExGridForm Other;
    LayOut(*Other.Grid);
    Other.Grid->CreatePicture(0, 0, false, Stretch, 0, haLeft, vaTop)->LoadFromBytes(Emf);
    Other.Grid->SetSelection(TGridRect{0, 0, 0, 0});
    Other.Grid->CopySelectionToClipboard();
    G.SetSelection(TGridRect{1, 1, 1, 1});
    G.PasteSelectionFromClipboard();
}

// 0 when the grid, drawn with the CJK text and then with the picture come
// by Path, shows the text as before, the picture arrived, and fontconfig
// was not asked to shut down; else 1 and why.
int DrawnWithTheFontsKept(const TPath& Path, const TArrived& Arrived)
{
    QTemporaryDir Dir;
    const QByteArray Emf = ShortTextEmf();
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    LayOut(G);
    G.SetCells(0, 0, Cjk);
    ShowWithFocus(F.Form.get(), &G);
    const TRect Text = G.CellRect(0, 0);
    const QRect TextArea(Text.Left, Text.Top, Text.Right - Text.Left, Text.Bottom - Text.Top);
    const QImage Before = G.ClientWidget()->grab().toImage().copy(TextArea);
    const Int64 Conversions = TGraphic::ImageCache().Conversions;
    Path(G, Emf, Dir.path());
    const QImage After = G.ClientWidget()->grab().toImage();
    const char* Failure = nullptr;
    if (Emf.size() != 324)
        Failure = "the picture's fixture is missing";
    else if (!Arrived(G, After, TGraphic::ImageCache().Conversions != Conversions))
        Failure = "the picture did not arrive";
    else if (FontConfigShutdownsRefused() != 0)
        Failure = "the converter asked to shut fontconfig down";
    else if (After.copy(TextArea) != Before)
        Failure = "the CJK text is drawn otherwise";
    if (Failure)
        std::fprintf(stderr, "%s\n", Failure);
    return Failure ? 1 : 0;
}

} // namespace

TEST(ExGridEmfPicturePaths, AShortTextRecordAfterCjkTextTakesNothingDownOnAnyPath)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* Name;
        TPath Path;
        TArrived Arrived;
    } Paths[] = {{"an HTML image", AsHtmlImage, Framed},
                 {"a picture cell", AsPictureCell, DrawnInItsCell},
                 {"a grid file", FromGridFile, DrawnInItsCell},
                 {"the clipboard", FromClipboard, DrawnInItsCell}};
    for (const auto& P : Paths)
        EXPECT_EXIT(std::_Exit(DrawnWithTheFontsKept(P.Path, P.Arrived)), testing::ExitedWithCode(0), "") << P.Name;
}

} // namespace ex_grid_emf_picture_paths_test
