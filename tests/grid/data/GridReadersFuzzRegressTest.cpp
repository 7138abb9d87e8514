// The bodies of the grid readers' fuzz targets (tests/fuzz/
// GridReadersFuzzBody.h) over the seeds the grid's writers make, the
// legacy workbook fixtures and every input that once broke a target
// (tests/fixtures/grid/regress/<target>-*).
// Suite: GridReadersFuzz.
#include "common/TestPaths.h"
#include "fuzz/GridReadersFuzzBody.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(GridReadersFuzz, SeedsAndRegressionInputsKeepEveryInvariant)
{
    QTemporaryDir Seeds;
    fuzzbodies::WriteSeeds(Seeds.path());
    const std::pair<const char*, void (*)(const QByteArray&)> Bodies[] = {
        {"gridxml", fuzzbodies::GridXml}, {"gridcsv", fuzzbodies::GridCsv}, {"gridtext", fuzzbodies::GridText},
        {"gridbin", fuzzbodies::GridBin}, {"workbook", fuzzbodies::Workbook},
        {"workbookwrite", fuzzbodies::WorkbookWrite},
    };
    const QDir Regress(testpaths::Fixture(QStringLiteral("grid/regress")));
    for (const auto& [Prefix, Body] : Bodies) {
        const QStringList Pattern{QLatin1String(Prefix) + QStringLiteral("-*")};
        QStringList Inputs;
        // The workbook writer's seeds are the reader's packages.
        const QStringList SeedPattern =
            QByteArrayView(Prefix) == "workbookwrite" ? QStringList{QStringLiteral("workbook-*.xlsx")} : Pattern;
        for (const QString& Name : QDir(Seeds.path()).entryList(SeedPattern, QDir::Files))
            Inputs << Seeds.filePath(Name);
        for (const QString& Name : Regress.entryList(Pattern, QDir::Files))
            Inputs << Regress.filePath(Name);
        if (QByteArrayView(Prefix) == "workbook")
            Inputs << testpaths::Fixture(QStringLiteral("office/legacy.xls"))
                   << testpaths::Fixture(QStringLiteral("office/formulas.xls"))
                   << testpaths::Fixture(QStringLiteral("office/strings.xls"));
        ASSERT_FALSE(Inputs.isEmpty()) << Prefix;
        for (const QString& Input : Inputs) {
            SCOPED_TRACE(Input.toStdString());
            QFile File(Input);
            ASSERT_TRUE(File.open(QIODevice::ReadOnly));
            EXPECT_NO_THROW(Body(File.readAll()));
        }
    }
}
