// The workbook writer's fuzz target mutates a package a part at a time: the
// part's text (a deflated part inflated, and stored from then on) takes
// libFuzzer's mutation and the package is written anew around it, so that
// the zip stays sound and most mutations reach the sheets, the shared
// texts and the workbook's parts rather than the bytes around them. One
// input in sixteen, and any that is no package, is mutated as its bytes,
// which keeps damaged packages coming. Fifteen mutations of a part in
// sixteen change one of its values alone (a text between tags, an
// attribute's value) into UTF-8 of characters XML holds there, which keeps
// the part well-formed: libFuzzer mutates an input a few times over, and a
// part broken once is refused before any write.
#include "GridReadersFuzzBody.h"
#include "ZipPackage.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* Data, size_t Size, size_t MaxSize);

namespace {

// The part's text; empty where a deflated one does not inflate.
QByteArray PartText(const fuzzbodies::TZipPart& Part)
{
    if (Part.Method == 0)
        return Part.Packed;
    QByteArray Text(qsizetype(Part.Size), Qt::Uninitialized);
    z_stream Z{};
    if (inflateInit2(&Z, -MAX_WBITS) != Z_OK)
        return QByteArray();
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Part.Packed.constData()));
    Z.avail_in = uInt(Part.Packed.size());
    Z.next_out = reinterpret_cast<Bytef*>(Text.data());
    Z.avail_out = uInt(Text.size());
    const int Status = inflate(&Z, Z_FINISH);
    inflateEnd(&Z);
    return Status == Z_STREAM_END ? Text : QByteArray();
}

// A text between two tags or an attribute's value of an XML part, as its
// start and length; none found gives length -1.
std::pair<qsizetype, qsizetype> PickValue(const QByteArray& Xml, std::minstd_rand& Random)
{
    std::vector<std::pair<qsizetype, qsizetype>> Values;
    // Not the declaration's, which names the part's version and encoding.
    const qsizetype Declared = Xml.indexOf("?>");
    for (qsizetype At = Declared >= 0 && Declared < 256 ? Declared + 2 : 0; At < Xml.size(); ++At) {
        const char C = Xml[At];
        const char Close = C == '>' ? '<' : C == '"' ? '"' : '\0';
        const qsizetype End = Close ? Xml.indexOf(Close, At + 1) : -1;
        if (End > At + 1 && (C == '>' || (At > 0 && Xml[At - 1] == '='))) {
            Values.emplace_back(At + 1, End - At - 1);
            At = End - 1;
        }
    }
    return Values.empty() ? std::pair<qsizetype, qsizetype>(0, -1) : Values[Random() % Values.size()];
}

// Text mutated in place of the value at At: a value's characters stay
// those its place holds ('<', '&' and '"' made others), so that the part
// stays well-formed and the mutation reaches what reads the value (a
// cell's address, type and value, a formula's text, a sheet's name).
QByteArray WithValueMutated(QByteArray Xml, std::pair<qsizetype, qsizetype> Value, size_t Room)
{
    QByteArray Text = Xml.mid(Value.first, Value.second);
    Text.resize(qsizetype(std::max<size_t>(Room, size_t(Text.size()))));
    Text.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(Text.data()), size_t(Value.second), size_t(Text.size()))));
    // UTF-8 kept whole (ASCII in a part of another encoding), and no
    // character XML cannot hold there.
    const bool Utf8 = !Xml.startsWith("<?xml") || Xml.left(Xml.indexOf("?>")).toUpper().contains("UTF-8") ||
                      !Xml.left(Xml.indexOf("?>")).contains("encoding");
    Text = QString::fromUtf8(Text).toUtf8();
    for (char& C : Text)
        if (C == '<' || C == '&' || C == '"' || C == '>' || (quint8(C) < 0x20 && C != '\t' && C != '\n') || (!Utf8 && quint8(C) >= 0x80))
            C = C == '<' ? '(' : C == '&' ? '+' : C == '"' ? '\'' : C == '>' ? ')' : '?';
    return Xml.replace(Value.first, Value.second, Text);
}

// How often a part is the one mutated: the sheets and the shared texts
// most, the workbook and its relationships next.
unsigned PartWeight(const QByteArray& Name)
{
    if (Name.contains("worksheets/") || Name.contains("sharedStrings"))
        return 4;
    return Name.contains("workbook") ? 2 : 1;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* Data, size_t Size, size_t MaxSize, unsigned int Seed)
{
    // With CFG_FUZZ_PLAIN_MUTATION set every input is mutated as its bytes,
    // for a run to compare with.
    static const bool Plain = qEnvironmentVariableIsSet("CFG_FUZZ_PLAIN_MUTATION");
    if (Plain)
        return LLVMFuzzerMutate(Data, Size, MaxSize);
    std::minstd_rand Random(Seed);
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    std::vector<fuzzbodies::TZipPart> Parts = Random() % 16 == 0 ? std::vector<fuzzbodies::TZipPart>() : fuzzbodies::FoundParts(Bytes);
    unsigned Total = 0;
    for (const fuzzbodies::TZipPart& Part : Parts)
        Total += PartWeight(Part.Name);
    if (Parts.empty())
        return LLVMFuzzerMutate(Data, Size, MaxSize);
    size_t Chosen = 0;
    for (unsigned Pick = unsigned(Random() % Total); Pick >= PartWeight(Parts[Chosen].Name); ++Chosen)
        Pick -= PartWeight(Parts[Chosen].Name);
    fuzzbodies::TZipPart& Part = Parts[Chosen];
    QByteArray Text = PartText(Part);
    const qsizetype Room = qsizetype(MaxSize) - qsizetype(Size) + Part.Packed.size();
    if (Text.isEmpty() || Room <= Text.size())
        return LLVMFuzzerMutate(Data, Size, MaxSize);
    // Most of the time a value alone, keeping the part well-formed.
    const std::pair<qsizetype, qsizetype> Value = Random() % 16 ? PickValue(Text, Random) : std::pair<qsizetype, qsizetype>(0, -1);
    if (Value.second >= 0 && Room > Text.size() + 64) {
        Text = WithValueMutated(Text, Value, size_t(Value.second) + 64);
    } else {
        const qsizetype Was = Text.size();
        Text.resize(Room);
        Text.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(Text.data()), size_t(Was), size_t(Room))));
    }
    Part.Method = 0;
    Part.Packed = Text;
    Part.Size = quint32(Text.size());
    Part.Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Text.constData()), uInt(Text.size())));
    const QByteArray Package = fuzzbodies::ZipPackage(Parts);
    if (size_t(Package.size()) > MaxSize)
        return LLVMFuzzerMutate(Data, Size, MaxSize);
    std::memcpy(Data, Package.constData(), size_t(Package.size()));
    return size_t(Package.size());
}
