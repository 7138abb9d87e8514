// Replays inputs through the fuzz targets' bodies in the test configuration
// (its sanitizers, without libFuzzer): fuzz_replay TARGET [--max-len N]
// PATH... runs the body of TARGET (a name of tests/fuzz/Targets.cmake) on
// every file under each PATH but a README, one after the other in one
// process, as a fuzz run starts on its seeds; a file longer than N bytes
// also as its first N bytes, as libFuzzer's -max_len reads it. A finding
// aborts; the table files' inputs must give every table window each table
// file. With CFG_FUZZ_WRITE_SEEDS naming a folder it writes the grid
// writers' seeds, the row operations', the pictures' and the metafiles'
// seeds there and ends, as the grid readers' targets, the row operations',
// the pictures' and the metafiles' targets do.
#include "ColumnStreamFuzzBody.h"
#include "EmfFuzzBody.h"
#include "FuzzBodies.h"
#include "GridOpsFuzzBody.h"
#include "GridReadersFuzzBody.h"
#include "IoddFuzzBody.h"
#include "PackageXmlFuzzBody.h"
#include "PictureFuzzBody.h"
#include "RtfFuzzBody.h"

#include "grid/control/ExGrid.h"
#include "protocols/UTable_Windows.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace {

using TFuzzBody = std::function<void(const QByteArray&)>;

std::map<std::string, TFuzzBody> FuzzBodiesByTarget(const QString& Fixtures)
{
    using namespace fuzzbodies;
    const QString StaDef = Fixtures + QStringLiteral("/iodd/stadef/");
    return {
        {"iodd", [StaDef](const QByteArray& B) { IoddDecode(B, StaDef); }},
        {"rtf", RtfText},
        {"emf", EmfDraw},
        {"picture", PictureDraw},
        {"setaccessfile", SetAccessFile},
        {"description", Description},
        {"pargenfile", ParGenFile},
        {"settingsfile", SettingsFile},
        {"languagefile", LanguageFile},
        {"tablefile", TableFile},
        {"colstream", ColumnStream},
        {"gridxml", GridXml},
        {"gridcsv", GridCsv},
        {"gridtext", GridText},
        {"gridbin", GridBin},
        {"workbook", Workbook},
        {"workbookwrite", WorkbookWrite},
        {"packagexml", PackageXml},
        {"gridops", GridOps},
    };
}

// The files under Path (itself, when it is one), in name order.
QStringList InputFiles(const QString& Path)
{
    if (QFileInfo(Path).isFile())
        return {Path};
    QStringList Files;
    QDirIterator It(Path, QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString File = It.next();
        if (QFileInfo(File).fileName() != u"README")
            Files << File;
    }
    Files.sort();
    return Files;
}

// Named before it runs, so that a crash names its input.
void RunNamed(const TFuzzBody& Body, const QByteArray& Bytes, const QString& Name)
{
    std::printf("%s\n", qPrintable(Name));
    std::fflush(stdout);
    Body(Bytes);
}

int ReplayInputs(const TFuzzBody& Body, qsizetype MaxLen, const QStringList& Paths)
{
    int Count = 0;
    for (const QString& Path : Paths) {
        for (const QString& File : InputFiles(Path)) {
            QFile Input(File);
            if (!Input.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(File));
                return 1;
            }
            const QByteArray Bytes = Input.readAll();
            RunNamed(Body, Bytes, File);
            if (MaxLen > 0 && Bytes.size() > MaxLen)
                RunNamed(Body, Bytes.left(MaxLen), QStringLiteral("%1, its first %2 bytes").arg(File).arg(MaxLen));
            ++Count;
        }
    }
    std::printf("%d inputs replayed\n", Count);
    return Count > 0 ? 0 : 1;
}

// The table windows that fewer inputs name on their first line ("modbus",
// "modbus+pargen") than there are table files: the seeds give every
// window each table file, with and without "ParGen.xml".
QStringList TableWindowsShortOfSeeds(const QStringList& Paths, const QString& Fixtures)
{
    const qsizetype Tables =
        QDir(Fixtures + QStringLiteral("/tables")).entryList({QStringLiteral("*.xml")}, QDir::Files).size();
    std::map<QByteArray, qsizetype> Named;
    for (const QString& Path : Paths)
        for (const QString& File : InputFiles(Path)) {
            QFile Input(File);
            if (Input.open(QIODevice::ReadOnly))
                ++Named[Input.readLine().trimmed()];
        }
    QStringList Short;
    for (const TTable_Window_Kind& Kind : Table_Window_Kinds()) {
        const QByteArray Name(Kind.Name);
        if (Named[Name] < Tables || Named[Name + "+pargen"] < Tables)
            Short << QLatin1String(Kind.Name);
    }
    return Short;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    InitExGridUnit();
    const QString Fixtures = QStringLiteral(CFG_FUZZ_FIXTURES_DIR);
    fuzzbodies::SetFixtures(Fixtures);
    if (const QString Seeds = qEnvironmentVariable("CFG_FUZZ_WRITE_SEEDS"); !Seeds.isEmpty()) {
        fuzzbodies::WriteSeeds(Seeds);
        fuzzbodies::WriteGridOpsSeeds(Seeds);
        fuzzbodies::WritePictureSeeds(Seeds);
        fuzzbodies::WriteMetafileSeeds(Seeds);
        DoneExGridUnit();
        return 0;
    }
    const auto Bodies = FuzzBodiesByTarget(Fixtures);
    const auto Body = argc >= 3 ? Bodies.find(argv[1]) : Bodies.end();
    if (Body == Bodies.end()) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET [--max-len N] PATH...; TARGET one of:");
        for (const auto& [Name, Unused] : Bodies)
            std::fprintf(stderr, " %s", Name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    int First = 2;
    qsizetype MaxLen = 0;
    if (argc >= 5 && std::string_view(argv[2]) == "--max-len") {
        MaxLen = QByteArray(argv[3]).toLongLong();
        First = 4;
    }
    QStringList Paths;
    for (int I = First; I < argc; ++I)
        Paths << QString::fromLocal8Bit(argv[I]);
    int Status = ReplayInputs(Body->second, MaxLen, Paths);
    const QStringList Short = Body->first == "tablefile" ? TableWindowsShortOfSeeds(Paths, Fixtures) : QStringList();
    if (!Short.isEmpty()) {
        std::fprintf(stderr, "not every table file is a seed of the table windows %s\n",
                     qPrintable(Short.join(QStringLiteral(", "))));
        Status = 1;
    }
    DoneExGridUnit();
    return Status;
}
