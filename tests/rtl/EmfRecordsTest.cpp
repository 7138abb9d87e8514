// What of an EMF reaches the converter (rtl/EmfRecords.h), and the font
// configuration the converter would shut down (rtl/FontConfigKept.h).
// Suites: EmfRecords (the table against the converter, the rule over every
// kind at every short length and over mutated pictures, the committed fuzz
// seeds); EmfRecordsDrawn (the short records drawn); FontConfigKept (FcFini
// of the process).
#include "rtl/EmfRecords.h"
#include "rtl/FontConfigKept.h"
#include "rtl/Graphics.h"
#include "rtl/LazyLibrary.h"
#include "rtl/SysUtils.h"

#include "ImageCacheTest.h"
#include "common/EmfRecordSamples.h"
#include "common/RunSeed.h"
#include "common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <emf2svg.h>

#include <dlfcn.h>

#include <random>
#include <set>
#include <vector>

extern "C" void FcFini();

namespace {

using namespace metafilefiles;

constexpr quint32 EmrComment = 70;
constexpr quint32 EmrEof = 14;
constexpr quint32 EtoNoRect = 0x100;

QByteArray Le32(quint32 V)
{
    QByteArray B;
    TWmfWriter::Put32(B, V);
    return B;
}

// A record of Type claiming Size bytes, its fields random; a text record's
// options are Options where the record holds them.
QByteArray RecordOf(quint32 Type, quint32 Size, const TEmfRecordKind& Kind, quint32 Options, std::mt19937& Random)
{
    QByteArray R = Le32(Type) + Le32(Size);
    while (R.size() < qsizetype(Size))
        R.append(char(Random() & 0xFF));
    if (Kind.OptionsAt > 0 && qsizetype(Kind.OptionsAt) + 4 <= R.size())
        R.replace(Kind.OptionsAt, 4, Le32(Options));
    return R;
}

// A comment whose data are words of 16: a record before it that is read past
// its end finds a count of 16 characters at 16 bytes and text given as glyph
// numbers (option 16).
QByteArray Trap()
{
    QByteArray Data = Le32(64);
    for (int I = 0; I < 16; ++I)
        Data += Le32(16);
    return Le32(EmrComment) + Le32(quint32(8 + Data.size())) + Data;
}

QByteArray Rectangle()
{
    return Le32(43) + Le32(24) + Le32(10) + Le32(10) + Le32(90) + Le32(40);
}

QByteArray EndRecord()
{
    return Le32(EmrEof) + Le32(20) + Le32(0) + Le32(16) + Le32(20);
}

// The header of an EMF of 100 x 50 pixels counting Records and Bytes.
QByteArray Header(quint32 Bytes, quint32 Records)
{
    QByteArray H = TEmfWriter().File(100, 50).left(88);
    H.replace(48, 4, Le32(Bytes));
    H.replace(52, 4, Le32(Records));
    return H;
}

QByteArray EmfOf(const std::vector<QByteArray>& Records)
{
    QByteArray Body;
    for (const QByteArray& R : Records)
        Body += R;
    return Header(quint32(88 + Body.size()), quint32(Records.size() + 1)) + Body;
}

// The fixed part of Kind's records with Options.
quint32 FixedPart(const TEmfRecordKind& Kind, quint32 Options)
{
    return quint32(Kind.FixedSize) - ((Kind.OptionsAt > 0 && (Options & EtoNoRect)) ? 16 : 0);
}

struct TShortCase {
    const TEmfRecordKind* Kind;
    quint32 Size;
    quint32 Options;
};

// Every kind at every size below its fixed part and at it, with and without
// the rectangle for text.
std::vector<TShortCase> ShortCases()
{
    std::vector<TShortCase> Cases;
    for (const TEmfRecordKind& Kind : EmfRecordKinds())
        for (const quint32 Options : Kind.OptionsAt > 0 ? std::vector<quint32>{0, EtoNoRect} : std::vector<quint32>{0})
            for (quint32 Size = 0; Size <= FixedPart(Kind, Options); ++Size)
                Cases.push_back({&Kind, Size, Options});
    return Cases;
}

bool AnyDark(const QImage& I)
{
    for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X < I.width(); ++X)
            if (qGray(I.pixel(X, Y)) < 96)
                return true;
    return false;
}

QImage Drawn(const QByteArray& Bytes)
{
    TMetafile M;
    M.LoadFromBytes(Bytes);
    TBitmap B(48, 24);
    B.Canvas()->StretchDraw(TRect(0, 0, 48, 24), &M);
    B.Canvas()->Release();
    return B.ToImage();
}

class EmfRecordsDrawn : public ImageCacheTest {};

} // namespace

namespace {

// The converter and its record library, for the names and the checks of
// the kinds; nullptr when either is missing.
struct TConverterLibraries {
    void* Converter = dlopen("libemf2svg.so.1", RTLD_NOW | RTLD_LOCAL);
    void* Records = dlopen("libuemf.so.0", RTLD_NOW | RTLD_LOCAL);
    bool Present() const { return Converter && Records; }
    // The library's name of the type, without "U_EMR_".
    QByteArray Name(int Type) const
    {
        using TNames = char* (*)(int);
        return QByteArray(reinterpret_cast<TNames>(dlsym(Records, "U_emr_names"))(Type)).mid(6);
    }
    bool Draws(int Type) const { return dlsym(Converter, ("U_EMR" + Name(Type) + "_draw").constData()); }
    // Whether the record library's check takes a record of Size zero bytes.
    bool Takes(quint32 Type, quint32 Size) const
    {
        using TSafe = int (*)(const char*);
        const auto Safe = reinterpret_cast<TSafe>(dlsym(Records, "U_emf_record_safe"));
        QByteArray Record = Le32(Type) + Le32(Size);
        Record.append(qsizetype(Size) - 8, '\0');
        return Safe(Record.constData());
    }
};

} // namespace

// The kinds the converter has a drawing function for (its symbol
// U_EMR<NAME>_draw, the name as its record library gives it for the type)
// are kinds of the table, by the same name; the table holds each type once.
TEST(EmfRecords, TheTableHoldsEveryKindTheConverterDraws)
{
    const TConverterLibraries Libraries;
    if (!Libraries.Present())
        GTEST_SKIP() << "libemf2svg1 (with libuemf0) is not installed: the converter's kinds cannot be listed";
    int Drawn = 0;
    for (int Type = 1; Type <= 200; ++Type) {
        if (!Libraries.Draws(Type))
            continue;
        ++Drawn;
        const TEmfRecordKind* Kind = FindEmfRecordKind(quint32(Type));
        ASSERT_NE(Kind, nullptr) << "the converter draws records of type " << Type;
        EXPECT_EQ(QByteArray(Kind->Name), Libraries.Name(Type)) << Type;
    }
    EXPECT_GT(Drawn, 100);
    std::set<quint32> Types;
    for (const TEmfRecordKind& Kind : EmfRecordKinds()) {
        EXPECT_TRUE(Types.insert(Kind.Type).second) << Kind.Name;
        EXPECT_EQ(FindEmfRecordKind(Kind.Type), &Kind) << Kind.Name;
        EXPECT_GE(Kind.FixedSize, 8) << Kind.Name;
    }
    EXPECT_EQ(Types.size(), 119u);
    for (const quint32 Unused : {0u, 69u, 107u, 117u, 123u})
        EXPECT_EQ(FindEmfRecordKind(Unused), nullptr) << Unused;
}

// The fixed parts against the structures the converter reads records
// through (its record library's check): for every kind the converter draws
// whose record of zero bytes that check can judge at some size up to 2 KiB,
// the smallest size it takes is the table's. Two take more there, the
// converter reading nothing of either: the colour space, whose name is
// 1,024 bytes there and 260 in the format, and the framed region, 8 bytes
// past its stroke's size.
TEST(EmfRecords, TheFixedPartsAreTheSizesTheConvertersRecordsHave)
{
    const TConverterLibraries Libraries;
    if (!Libraries.Present())
        GTEST_SKIP() << "libemf2svg1 (with libuemf0) is not installed: the converter's records cannot be checked";
    const std::set<quint32> TakenLonger{99, 72};
    int Judged = 0;
    QStringList NotJudged;
    for (const TEmfRecordKind& Kind : EmfRecordKinds()) {
        if (!Libraries.Draws(int(Kind.Type)))
            continue;
        quint32 Smallest = 0;
        for (quint32 Size = 8; Size <= 2048 && Smallest == 0; Size += 4)
            Smallest = Libraries.Takes(Kind.Type, Size) ? Size : 0;
        if (Smallest == 0) {
            NotJudged << QString::fromLatin1(Kind.Name);
            continue;
        }
        ++Judged;
        if (TakenLonger.count(Kind.Type))
            EXPECT_GT(Smallest, quint32(Kind.FixedSize)) << Kind.Name;
        else
            EXPECT_EQ(Smallest, quint32(Kind.FixedSize)) << Kind.Name;
    }
    std::printf("%d kinds judged; not judged: %s\n", Judged, qPrintable(NotJudged.join(u' ')));
    EXPECT_GT(Judged, 100);
}

// Every kind at every size from 0 to its fixed part, its fields random,
// between a rectangle and a trap (a record read past its end reads the
// trap's words as text given as glyph numbers): a record shorter than its
// kind's fixed part is damage and refuses the picture, as a size off the
// 4-byte grid or below 8 does; a record of its fixed part reaches the
// converter whole, with the rest unchanged.
TEST(EmfRecords, ARecordShorterThanItsKindsFixedPartNeverReachesTheConverter)
{
    std::mt19937 Random(RunSeed("EmfRecords.ShortRecords"));
    int Refused = 0, Kept = 0;
    for (const TShortCase& C : ShortCases()) {
        const QByteArray Record = RecordOf(C.Kind->Type, C.Size, *C.Kind, C.Options, Random);
        const QByteArray Emf = EmfOf({Rectangle(), Record, Trap(), EndRecord()});
        const std::optional<TPlayableEmf> Played = PlayableEmf(Emf);
        const std::string What = std::string(C.Kind->Name) + " of " + std::to_string(C.Size) + " bytes, options " +
                                 std::to_string(C.Options);
        if (C.Size < FixedPart(*C.Kind, C.Options)) {
            EXPECT_FALSE(Played) << What;
            ++Refused;
            continue;
        }
        ASSERT_TRUE(Played) << What;
        EXPECT_EQ(Played->Bytes(), C.Kind->Type == EmrEof ? EmfOf({Rectangle(), Record}) : Emf) << What;
        EXPECT_EQ(EmfRecordRuleBroken(Played->Bytes()), QString()) << What;
        ++Kept;
    }
    EXPECT_GT(Refused, 4000);
    EXPECT_EQ(Kept, 122); // every kind, and three of text without their rectangle
}

// Text given as glyph numbers is left out at any length, as before.
TEST(EmfRecords, TextGivenAsGlyphNumbersNeverReachesTheConverter)
{
    std::mt19937 Random(RunSeed("EmfRecords.GlyphText"));
    for (const TEmfRecordKind& Kind : EmfRecordKinds()) {
        if (Kind.OptionsAt == 0)
            continue;
        for (const quint32 Options : {0x10u, 0x10u | EtoNoRect, 0xFFFFFFFFu}) {
            const QByteArray Emf =
                EmfOf({Rectangle(), RecordOf(Kind.Type, quint32(Kind.FixedSize + 8), Kind, Options, Random), EndRecord()});
            const std::optional<TPlayableEmf> Played = PlayableEmf(Emf);
            ASSERT_TRUE(Played) << Kind.Name;
            EXPECT_EQ(Played->Bytes(), EmfOf({Rectangle(), EndRecord()})) << Kind.Name << " " << Options;
        }
    }
}

// The header's description, wherever it points (inside the header, at or
// past the data's end) and however long, is not handed on: the converter
// read it up to a zero past the data (a fuzz finding).
TEST(EmfRecords, TheHeadersDescriptionNeverReachesTheConverter)
{
    for (const quint32 At : {0u, 88u, 128u, 0x7FFFFFF0u})
        for (const quint32 Chars : {0u, 4u, 0xFFFFFFFFu}) {
            QByteArray Emf = EmfOf({Rectangle(), EndRecord()});
            Emf.replace(60, 4, Le32(Chars));
            Emf.replace(64, 4, Le32(At));
            const std::optional<TPlayableEmf> Played = PlayableEmf(Emf);
            ASSERT_TRUE(Played) << At << " " << Chars;
            EXPECT_EQ(Played->Bytes(), EmfOf({Rectangle(), EndRecord()})) << At << " " << Chars;
        }
    QFile Found(testpaths::Fixture(QStringLiteral("pictures/regress/emf-description-past-the-data.emf")));
    ASSERT_TRUE(Found.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Found.readAll();
    ASSERT_EQ(qFromLittleEndian<quint32>(Bytes.constData() + 64), quint32(Bytes.size()));
    const std::optional<TPlayableEmf> Played = PlayableEmf(Bytes);
    ASSERT_TRUE(Played);
    EXPECT_EQ(EmfRecordRuleBroken(Played->Bytes()), QString());
    // Drawn without reading past the data (the sanitizers' check).
    Drawn(Bytes);
}

// Pictures of every kind's sample mutated at random (a word overwritten
// with a small number, a size or a type, bytes cut, inserted or repeated):
// whatever reaches the converter keeps the rule.
TEST(EmfRecords, MutatedPicturesOfEveryKindReachTheConverterOnlyByTheRule)
{
    std::mt19937 Random(RunSeed("EmfRecords.Mutated"));
    std::vector<QByteArray> Samples;
    for (const TEmfRecordKind& Kind : EmfRecordKinds())
        Samples.push_back(EmfOfKind(Kind));
    int Handed = 0;
    const int Rounds = 40000;
    for (int Round = 0; Round < Rounds; ++Round) {
        QByteArray B = Samples[Random() % Samples.size()];
        for (int Change = 1 + int(Random() % 4); Change > 0; --Change) {
            const qsizetype At = qsizetype(Random() % quint32(B.size())) & ~qsizetype(3);
            switch (Random() % 5) {
            case 0: B.replace(At, 4, Le32(Random() % 160)); break;
            case 1: B.replace(At, 4, Le32(4 * (Random() % 40))); break;
            case 2: B.remove(At, 4 * (1 + Random() % 8)); break;
            case 3: B.insert(At, B.mid(At, 4 * (1 + Random() % 8))); break;
            default: B[At + Random() % 4] = char(Random() & 0xFF); break;
            }
        }
        if (const std::optional<TPlayableEmf> Played = PlayableEmf(B)) {
            ++Handed;
            ASSERT_EQ(EmfRecordRuleBroken(Played->Bytes()), QString()) << "round " << Round;
        }
    }
    std::printf("%d of %d mutated pictures reached the converter\n", Handed, Rounds);
    EXPECT_GT(Handed, Rounds / 10);
}

// Every short case drawn: no record read past its end takes the converter
// to its font look-up (FcFini stays uncalled), and each picture is refused
// as damaged (not drawable, nothing drawn of its rectangle). The picture
// that aborted grid-run too, a 12-byte ExtTextOutA before a comment
// holding the glyph option where the converter read the text's options.
TEST_F(EmfRecordsDrawn, ShortRecordsOfEveryKindReachNoFontLookUp)
{
    std::mt19937 Random(RunSeed("EmfRecords.ShortDrawn"));
    const Integer Before = FontConfigShutdownsRefused();
    int Pictures = 0, Refused = 0;
    const auto Draw = [&](const QByteArray& Bytes) {
        TMetafile M;
        M.LoadFromBytes(Bytes);
        Refused += !M.Drawable() && !AnyDark(Drawn(Bytes)) ? 1 : 0;
        ++Pictures;
    };
    for (const TShortCase& C : ShortCases()) {
        if (C.Size >= FixedPart(*C.Kind, C.Options))
            continue;
        Draw(EmfOf({Rectangle(), RecordOf(C.Kind->Type, C.Size, *C.Kind, C.Options, Random), Trap(), EndRecord()}));
        ASSERT_EQ(FontConfigShutdownsRefused(), Before) << C.Kind->Name << " of " << C.Size << " bytes";
    }
    QFile Found(testpaths::Fixture(QStringLiteral("pictures/regress/emf-short-text-record.emf")));
    ASSERT_TRUE(Found.open(QIODevice::ReadOnly));
    Draw(Found.readAll());
    EXPECT_EQ(FontConfigShutdownsRefused(), Before);
    EXPECT_EQ(Refused, Pictures);
    EXPECT_GT(Pictures, 4000);
}

// The seeds of the metafile fuzz target (tests/fixtures/pictures/emf-kinds)
// are what EmfOfKind writes, one a kind; each reaches the converter with
// its sample record. CFG_WRITE_EMF_SEEDS=FOLDER writes them there instead.
TEST(EmfRecords, TheCommittedFuzzSeedsHoldARecordOfEveryKindHandedOn)
{
    const QString Written = qEnvironmentVariable("CFG_WRITE_EMF_SEEDS");
    const QDir Seeds(Written.isEmpty() ? testpaths::Fixture(QStringLiteral("pictures/emf-kinds")) : Written);
    for (const TEmfRecordKind& Kind : EmfRecordKinds()) {
        const QByteArray Emf = EmfOfKind(Kind);
        QFile Seed(Seeds.filePath(QStringLiteral("emf-kind-%1.emf").arg(QString::fromLatin1(Kind.Name).toLower())));
        if (!Written.isEmpty()) {
            ASSERT_TRUE(Seed.open(QIODevice::WriteOnly) && Seed.write(Emf) == Emf.size()) << Seed.fileName().toStdString();
            continue;
        }
        ASSERT_TRUE(Seed.open(QIODevice::ReadOnly)) << Seed.fileName().toStdString();
        EXPECT_EQ(Seed.readAll(), Emf) << Kind.Name << ": write the seeds again with CFG_WRITE_EMF_SEEDS";
        const std::optional<TPlayableEmf> Played = PlayableEmf(Emf);
        ASSERT_TRUE(Played) << Kind.Name;
        EXPECT_TRUE(Played->Bytes().contains(EmfRecordSample(Kind.Type))) << Kind.Name;
    }
    EXPECT_EQ(Seeds.entryList({QStringLiteral("*.emf")}, QDir::Files).size(), qsizetype(EmfRecordKinds().size()));
}

namespace {

// Text drawn with the font configuration: CJK characters (looked up in
// every font, none of which may hold them), then Latin ones.
QImage TextDrawn()
{
    TBitmap B(120, 30);
    B.Canvas()->Font()->SetName(QStringLiteral("DejaVu Sans"));
    B.Canvas()->TextOut(2, 2, QStringLiteral(u"\u6F22\u5B57 Ab"));
    B.Canvas()->Release();
    return B.ToImage();
}

} // namespace

// FcFini of the process is the runtime's (the one the dynamic linker binds
// a library's call to, not fontconfig's): the converter called directly on
// text given as glyph numbers, which it maps by looking the font up and
// then shutting fontconfig down, reaches it, and text after it draws as
// before. Before, the converter's call shut fontconfig down under Qt's
// cached fonts: fontconfig asserted and the process aborted.
TEST(FontConfigKept, TheConvertersShutdownOfTheFontConfigurationIsRefused)
{
    void* Bound = dlsym(RTLD_DEFAULT, "FcFini");
    EXPECT_EQ(Bound, reinterpret_cast<void*>(&FcFini));
    if (void* FontConfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD))
        EXPECT_NE(dlsym(FontConfig, "FcFini"), Bound);

    const QImage Before = TextDrawn();
    TEmfWriter Glyphs;
    Glyphs.Text(10, 10, QStringLiteral("HH"), true);
    QByteArray Emf = Glyphs.File(100, 50);
    generatorOptions Options{};
    char NoNamespace[] = "";
    Options.nameSpace = NoNamespace;
    Options.imgWidth = 100;
    Options.imgHeight = 50;
    char* Out = nullptr;
    size_t Length = 0;
    const Integer Refused = FontConfigShutdownsRefused();
    using TConvert = decltype(&::emf2svg);
    try {
        const auto Convert = reinterpret_cast<TConvert>(LazySymbol("libemf2svg.so.1", "emf2svg"));
        Convert(Emf.data(), size_t(Emf.size()), &Out, &Length, &Options);
    } catch (const Exception& E) {
        GTEST_SKIP() << "libemf2svg1 is not installed: " << E.Message().toStdString();
    }
    std::free(Out);
    EXPECT_GT(FontConfigShutdownsRefused(), Refused);
    EXPECT_EQ(TextDrawn(), Before);
}
