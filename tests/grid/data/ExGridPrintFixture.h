#pragma once
// A grid printed into a PDF file on a replaced printer, read back with the
// poppler tools: page texts, page images and the logical-to-pixel mapping.
#include "grid/control/ExGridTestForm.h"

#include "common/PdfPages.h"
#include "rtl/Printers.h"

#include <QTemporaryDir>

#include <vector>

constexpr int ProbeDpi = 127; // 0.2 mm a pixel

class ExGridPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = Dir.filePath(QStringLiteral("grid.pdf"));
        OldPrinter = SetPrinter(TPrinter::CreatePdf(File, 10, 300));
        G.OnPrintGetPageNum = [this](TObject*, Integer, Integer, String& Text) { PageTexts.push_back(Text); };
    }
    void TearDown() override { SetPrinter(std::move(OldPrinter)); }

    // Cols x Rows cells "c,r", one fixed row and column, rows of 10 mm.
    void Make(Integer Cols, Integer Rows)
    {
        G.SetColCount(Cols);
        G.SetRowCount(Rows);
        G.SetFixedCols(1);
        G.SetFixedRows(1);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < Cols; ++C)
                G.SetCells(C, R, QStringLiteral("%1,%2").arg(C).arg(R));
        PS()->SetUseFixedHeight(true);
        PS()->SetFixedHeight(100);
    }
    TPrintSettings* PS() { return G.PrintSettings(); }
    int Pages() { return PdfPageCount(File); }
    QString Text(int Page) { return PdfPageText(File, Page); }
    QImage Image(int Page) { return PdfPageImage(File, Page, ProbeDpi); }
    // A logical point of the printable area as a pixel of the rendered page.
    static QPoint Pixel(Integer X, Integer Y) { return QPoint((100 + X) / 2, (100 - Y) / 2); }
    // The middle of cell (C, R) of the first page, with rows of Pitch.
    QPoint CellMiddle(Integer C, Integer R, Integer Pitch)
    {
        return Pixel((G.Indents[C] + G.Indents[C + 1]) / 2, -R * Pitch - Pitch / 2);
    }
    Integer Pitch()
    {
        // The line padding of the default print font.
        TBitmap B;
        B.SetSize(10, 10);
        B.Canvas()->SetMapMode(MM_LOMETRIC);
        B.Canvas()->Font()->Assign(PS()->Font());
        B.Canvas()->Font()->SetHeight(G.MapFontHeight(PS()->Font()->Size()));
        return 2 * (B.Canvas()->TextHeight(QStringLiteral("gh")) / 8) + PS()->FixedHeight();
    }

    QTemporaryDir Dir;
    QString File;
    std::unique_ptr<TPrinter> OldPrinter;
    std::vector<String> PageTexts;
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

inline bool Dark(const QImage& I, QPoint P) { return qGray(I.pixel(P)) < 128; }

// Any dark pixel within D pixels left and right of P.
inline bool DarkNear(const QImage& I, QPoint P, int D)
{
    for (int X = P.x() - D; X <= P.x() + D; ++X)
        if (Dark(I, QPoint(X, P.y())))
            return true;
    return false;
}

