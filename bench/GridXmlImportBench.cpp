// The string grid's XML import at 10,000 to 100,000 records of 10 fields
// ("R12345C6" texts, the file the grid's own export writes) and of one
// record of 20,000 fields, beside a plain Qt reading of the same file
// (QXmlStreamReader, a row of QStandardItems per record).
#include "BenchSupport.h"
#include "HeadlessGrid.h"

#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// The file of Rows records of Cols fields, written once by the grid.
const String& XmlFile(Integer Rows, Integer Cols)
{
    static QTemporaryDir Dir;
    static std::map<std::pair<Integer, Integer>, String> Files;
    String& File = Files[{Rows, Cols}];
    if (File.isEmpty()) {
        bench::THeadlessGrid B;
        B.Grid->SetColCount(Cols);
        B.Grid->SetRowCount(Rows);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < Cols; ++C)
                B.Grid->SetCells(C, R, QStringLiteral("R%1C%2").arg(R + 1).arg(C));
        File = Dir.filePath(QStringLiteral("grid-%1x%2.xml").arg(Rows).arg(Cols));
        B.Grid->SaveToXML(File, QStringLiteral("LIST"), QStringLiteral("ROW"), nullptr, false);
    }
    return File;
}

void BM_GridLoadXML(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0)), Cols = Integer(State.range(1));
    const String& File = XmlFile(Rows, Cols);
    for (auto _ : State) {
        State.PauseTiming();
        auto B = std::make_unique<bench::THeadlessGrid>();
        State.ResumeTiming();
        B->Grid->LoadFromXML(File, false, false);
        if (B->Grid->RowCount() != Rows || B->Grid->ColCount() != Cols)
            State.SkipWithError("the file did not load");
        State.PauseTiming();
        B.reset();
        State.ResumeTiming();
    }
    State.counters["bytes"] = double(QFile(File).size());
}

void BM_QtReadXML(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0)), Cols = Integer(State.range(1));
    const String& File = XmlFile(Rows, Cols);
    for (auto _ : State) {
        State.PauseTiming();
        auto Model = std::make_unique<QStandardItemModel>(0, Cols);
        State.ResumeTiming();
        QFile F(File);
        F.open(QIODevice::ReadOnly);
        QXmlStreamReader In(&F);
        In.readNextStartElement();   // the list
        while (In.readNextStartElement()) {
            QList<QStandardItem*> Items;
            while (In.readNextStartElement())
                Items << new QStandardItem(In.readElementText());
            Model->appendRow(Items);
        }
        if (Model->rowCount() != Rows)
            State.SkipWithError("the file did not read");
        State.PauseTiming();
        Model.reset();
        State.ResumeTiming();
    }
}

void SizesOfXml(benchmark::internal::Benchmark* B)
{
    for (const Integer Rows : {10000, 25000, 50000, 100000})
        B->Args({Rows, 10});
    B->Args({1, 20000});
}

BENCHMARK(BM_GridLoadXML)->Apply(SizesOfXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtReadXML)->Apply(SizesOfXml)->Unit(benchmark::kMillisecond);

} // namespace
