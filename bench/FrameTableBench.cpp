// The CAN receive frame table with a full file of 512 rows: showing it
// (clearing, the Byte lists, loading) and pressing OK (checks, document,
// atomic replace), beside a bare parse and attribute walk of the same file.
#include "TableWindowRun.h"

#include "protocols/fieldbus/UReceiveCAN.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

// Every row enabled, eight bytes each, all checks passing.
QByteArray Full_File()
{
    // Builds one row element per TFReceiveCAN::Data_Rows, and each row has eight Byte attributes
    // with the value (R * 8 + K) % 1440. For example, row R = 2 with K = 3 gives 19, so every
    // value stays between 0 and 1439.
    QByteArray Data = "<Receive_Frames>";
    for (Integer R = 0; R < TFReceiveCAN::Data_Rows; ++R) {
        Data += "<row Enable=\"Y\" COBID=\"" + QByteArray::number(R + 1) +
                "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"8\" TimeOut=\"100\"";
        for (Integer K = 1; K <= 8; ++K)
            Data += " Byte" + QByteArray::number(K) + "=\"" + QByteArray::number((R * 8 + K) % 1440) + "\"";
        Data += " Mnemonic=\"frame " + QByteArray::number(R) + "\"/>";
    }
    return Data + "</Receive_Frames><!--SW_VERSION = 1.004-->";
}


// Once builds the file text a single time for both benchmarks, and Write stores it as
// File_CAN_Rec_Frames, so the window and the bare parser read identical bytes.
struct TFixture : bench::TTableProject {
    QByteArray Data = Full_File();
    void Write() const { bench::TTableProject::Write(File_CAN_Rec_Frames, Data); }
};

void BM_ReceiveCAN_ShowAndOK(benchmark::State& State)
{
    TFixture& F = bench::Once<TFixture>();
    const bench::TProjectScope Scope(F.Dir.path());
    // The file is written after the scope opens in both benchmarks, so each one reads the file
    // from the fixture's directory.
    F.Write();
    const bench::TNoDialogs Dialogs;
    TComponent Owner(nullptr);
    // The window gets the stack Owner as its owner and is created once, outside the timed loop.
    auto* Window = new TFReceiveCAN(&Owner);
    Window->DoCreate();
    // The loop stops at the first failed ShowAndOK, so iterations(), and with it the bytes
    // processed, counts only the runs made.
    for (auto _ : State)
        if (!bench::ShowAndOK(State, *Window, Dialogs))
            break;
    State.SetBytesProcessed(State.iterations() * F.Data.size());
}

void BM_ReceiveCAN_BareParseAndWalk(benchmark::State& State)
{
    TFixture& F = bench::Once<TFixture>();
    const bench::TProjectScope Scope(F.Dir.path());
    F.Write();
    const QByteArray Path = QFile::encodeName(File_CAN_Rec_Frames);
    std::int64_t Characters = 0;
    for (auto _ : State) {
        // A fresh document each pass, so parse and node allocation are timed every time. The
        // return after SkipWithError leaves the loop, as the benchmark library requires.
        pugi::xml_document Doc;
        if (!Doc.load_file(Path.constData())) {
            State.SkipWithError("the parser refused the file");
            return;
        }
        Characters = 0;
        // Counts the UTF-16 length of every attribute value on each child of the root, so each
        // value is converted as well as visited.
        for (pugi::xml_node Row = Doc.document_element().first_child(); Row; Row = Row.next_sibling())
            for (pugi::xml_attribute A = Row.first_attribute(); A; A = A.next_attribute())
                Characters += QString::fromUtf8(A.value()).size();
        benchmark::DoNotOptimize(Characters);
    }
    State.SetBytesProcessed(State.iterations() * F.Data.size());
}

} // namespace

BENCHMARK(BM_ReceiveCAN_ShowAndOK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveCAN_BareParseAndWalk)->Unit(benchmark::kMillisecond);
