// Fuzz target of the enhanced metafile drawing (tests/fuzz/EmfFuzzBody.h).
// With CFG_FUZZ_WRITE_SEEDS set to a folder, it writes its seeds there and
// ends; with CFG_FUZZ_COUNT_HANDED_ON set to one, it says how many of its
// files reach the converter and ends.
#include "EmfFuzzBody.h"

#include "rtl/EmfRecords.h"

#include <QGuiApplication>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication App(*argc, *argv);
    if (const QString Seeds = qEnvironmentVariable("CFG_FUZZ_WRITE_SEEDS"); !Seeds.isEmpty()) {
        fuzzbodies::WriteMetafileSeeds(Seeds);
        std::exit(0);
    }
    if (const QString Inputs = qEnvironmentVariable("CFG_FUZZ_COUNT_HANDED_ON"); !Inputs.isEmpty()) {
        fuzzbodies::PrintHandedOn(Inputs);
        std::exit(0);
    }
    return 0;
}

namespace {

// The records handed to the converter as coverage libFuzzer counts, one
// counter for each kind after each kind (slot 0 for a type the format does
// not define): the converter is not instrumented, so pictures of other
// records would look alike and few of them would stay in the corpus.
constexpr std::size_t KindSlots = 123;
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t KindsHandedOn[KindSlots * KindSlots];

void CountKindsHandedOn(const QByteArray& Bytes)
{
    const std::optional<TPlayableEmf> Played = PlayableEmf(Bytes);
    if (!Played)
        return;
    const QByteArray& Emf = Played->Bytes();
    std::size_t Before = 0;
    // Every size in what PlayableEmf makes is a whole record of at least 8 bytes.
    for (qsizetype At = 0; At + 8 <= Emf.size(); At += qFromLittleEndian<quint32>(Emf.constData() + At + 4)) {
        const quint32 Type = qFromLittleEndian<quint32>(Emf.constData() + At);
        const std::size_t Kind = Type < KindSlots ? Type : 0;
        std::uint8_t& Counter = KindsHandedOn[Before * KindSlots + Kind];
        Counter += Counter < 255 ? 1 : 0;
        Before = Kind;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    fuzzbodies::EmfDraw(Bytes);
    CountKindsHandedOn(Bytes);
    return 0;
}
