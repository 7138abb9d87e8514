// A picture of many pixels in a small cell, a picture cell and an HTML
// cell's image alike, drawn within a bound of memory and time: in a
// process of its own, so that the bounds are its alone.
#include "ExGridTestForm.h"

#include "common/PictureFiles.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace ex_grid_huge_picture_test {

namespace {

constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
// 4,096 x 4,096 pixels, 64 MiB decoded whole.
constexpr int Side = 4096;
// What the drawing may add to the process's peak memory: the decoded
// images are kept at 4 MiB each.
constexpr long long GrowthLimitKiB = 32 * 1024;

// A field of /proc/self/status in KiB.
long long StatusKiB(const char* Field)
{
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind(Field, 0) == 0)
            return std::stoll(Line.substr(std::string(Field).size() + 1));
    return -1;
}

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    if (File.open(QIODevice::WriteOnly))
        File.write(Bytes);
}

// The two halves, red and blue, as a PNG (a few KB) and a JPEG.
void WritePictures(const QString& Png, const QString& Jpeg)
{
    WriteBytes(Png, picturefiles::TwoColourPng(Side, Side, Red, Blue, [](quint32 X) { return X >= Side / 2; }));
    QImage Halves(Side, Side, QImage::Format_RGB32);
    Halves.fill(Red);
    QPainter(&Halves).fillRect(Side / 2, 0, Side / 2, Side, QColor(Blue));
    QImageWriter(Jpeg, "JPEG").write(Halves);
}

// The middle of the left and the right half of a cell are red and blue.
bool DrawnInHalves(const QImage& Shot, const TRect& Cell)
{
    const int Y = (Cell.Top + Cell.Bottom) / 2;
    const auto Near = [](QRgb A, QRgb B) {
        return std::abs(qRed(A) - qRed(B)) < 40 && std::abs(qGreen(A) - qGreen(B)) < 40 &&
               std::abs(qBlue(A) - qBlue(B)) < 40;
    };
    return Near(Shot.pixel(Cell.Left + (Cell.Right - Cell.Left) / 4, Y), Red) &&
           Near(Shot.pixel(Cell.Right - (Cell.Right - Cell.Left) / 4 - 1, Y), Blue);
}

// Writes the pictures, bounds the process (processor time; address space
// as a guard against a runaway, far above the limit checked), then shows a
// grid of 16 x 16 cells holding the pictures, as picture cells and as HTML
// images: 0 when every cell shows its picture and the peak memory grew by
// less than GrowthLimitKiB, else 1 and why.
int DrawnWithinBounds()
{
    QTemporaryDir Dir;
    const QString Png = Dir.filePath(QStringLiteral("halves.png"));
    const QString Jpeg = Dir.filePath(QStringLiteral("halves.jpg"));
    WritePictures(Png, Jpeg);
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    G.SetColCount(4);
    G.SetRowCount(1);
    G.SetFixedCols(0);
    G.SetFixedRows(0);
    G.SetDefaultColWidth(16);
    G.SetDefaultRowHeight(16);
    // Shown and drawn empty first, so that what the first window of the
    // process costs is not counted.
    ShowWithFocus(F.Form.get(), &G);
    G.ClientWidget()->grab();

    const rlimit Seconds{20, 20};
    setrlimit(RLIMIT_CPU, &Seconds);
    const rlimit Space{rlim_t(StatusKiB("VmSize:") + 1024 * 1024) * 1024, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &Space);
    // The peak set back to the memory in use, from which it is measured.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long long Before = StatusKiB("VmHWM:");
    G.CreatePicture(0, 0, false, Stretch, 0, haLeft, vaTop)->LoadFromFile(Png);
    G.CreatePicture(1, 0, false, Stretch, 0, haLeft, vaTop)->LoadFromFile(Jpeg);
    for (const auto& [Col, File] : {std::pair(2, Png), std::pair(3, Jpeg)})
        G.SetCells(Col, 0, QStringLiteral("<IMG src=\"file://%1\" WIDTH=\"16\" HEIGHT=\"16\">").arg(File));
    const QImage Shot = G.ClientWidget()->grab().toImage();

    const long long Growth = StatusKiB("VmHWM:") - Before;
    for (Integer Col = 0; Col < 4; ++Col)
        if (!DrawnInHalves(Shot, G.CellRect(Col, 0))) {
            std::fprintf(stderr, "cell %d does not show its picture\n", int(Col));
            return 1;
        }
    if (Growth >= GrowthLimitKiB) {
        std::fprintf(stderr, "the peak memory grew by %lld KiB\n", Growth);
        return 1;
    }
    return 0;
}

} // namespace

// A PNG and a JPEG of 4,096 x 4,096 pixels (64 MiB decoded whole) in
// cells of 16 x 16 pixels, as picture cells and as HTML images: each is
// decoded once, at the size the shared images keep (4 MiB), and the cells
// show it scaled; the peak memory grows by less than 32 MiB. (A PNG of
// 20,000 x 20,000 pixels took 3.2 GB and 35 s at its first drawing.)
TEST(ExGridHugePictureTest, APictureOfManyPixelsIsDrawnInASmallCellWithinABoundOfMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(DrawnWithinBounds()), testing::ExitedWithCode(0), "");
}

} // namespace ex_grid_huge_picture_test
