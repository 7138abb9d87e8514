#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include <sys/stat.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace text_codec_test {

using namespace textcodec;

namespace {

QByteArray ReadBytes(const QString& FileName)
{
    QFile file(FileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return file.readAll();
}

void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(Bytes), Bytes.size());
}

std::string Hex(const QByteArray& Bytes) { return Bytes.toHex(' ').toStdString(); }

QByteArray EveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    return all;
}

} // namespace

TEST(TextCodec, Windows1252MapsTheBytes80To9FBothWays)
{
    struct Case {
        unsigned char Byte;
        char16_t Unicode;
    };
    const Case cases[] = {
        {0x80, u'\u20AC'}, // euro sign
        {0x82, u'\u201A'}, // single low-9 quotation mark
        {0x83, u'\u0192'}, {0x84, u'\u201E'}, {0x85, u'\u2026'}, {0x86, u'\u2020'},
        {0x87, u'\u2021'}, {0x88, u'\u02C6'}, {0x89, u'\u2030'},
        {0x8A, u'\u0160'}, // S with caron
        {0x8B, u'\u2039'}, {0x8C, u'\u0152'}, {0x8E, u'\u017D'},
        {0x91, u'\u2018'}, {0x92, u'\u2019'}, {0x93, u'\u201C'}, {0x94, u'\u201D'},
        {0x95, u'\u2022'}, {0x96, u'\u2013'}, {0x97, u'\u2014'}, {0x98, u'\u02DC'},
        {0x99, u'\u2122'}, {0x9A, u'\u0161'}, {0x9B, u'\u203A'}, {0x9C, u'\u0153'},
        {0x9E, u'\u017E'},
        {0x9F, u'\u0178'}, // Y with diaeresis
        // The five bytes the code page leaves undefined.
        {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x9D, u'\u009D'},
        // Outside 0x80-0x9F the code page is Latin-1.
        {0x41, u'A'}, {0xA0, u'\u00A0'}, {0xC4, u'\u00C4'}, {0xDF, u'\u00DF'}, {0xFF, u'\u00FF'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.Byte));
        const QByteArray byte(1, char(c.Byte));
        const String text(QChar(c.Unicode));
        EXPECT_EQ(AnsiToString(byte), text);
        EXPECT_EQ(Hex(StringToAnsi(text)), Hex(byte));
    }
}

TEST(TextCodec, EveryAnsiByteSurvivesARoundTrip)
{
    const QByteArray all = EveryByte();
    const String text = AnsiToString(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Hex(StringToAnsi(text)), Hex(all));
}

TEST(TextCodec, CharactersOutsideTheAnsiCodePageBecomeQuestionMarks)
{
    struct Case {
        const char16_t* Text;
        QByteArray Ansi;
    };
    const Case cases[] = {
        {u"a\u20ACb", QByteArray("a\x80" "b")},
        {u"\u0141odz", QByteArray("?odz")},           // L with stroke is not in the code page
        {u"x\U0001F600y", QByteArray("x?y")},          // one mark for a surrogate pair
        {u"\u0080", QByteArray("?")},                  // a C1 code that 1252 puts a glyph on
        {u"\u65E5\u672C", QByteArray("??")},
    };
    for (const Case& c : cases) {
        const String text = String::fromUtf16(c.Text);
        EXPECT_EQ(Hex(StringToAnsi(text)), Hex(c.Ansi)) << text.toStdString();
    }
    // A lone surrogate, at the end and inside.
    String lone = QStringLiteral("a");
    lone.append(QChar(0xD800));
    EXPECT_EQ(StringToAnsi(lone), QByteArray("a?"));
    lone.append(QChar(u'b'));
    EXPECT_EQ(StringToAnsi(lone), QByteArray("a?b"));
}

TEST(TextCodec, OemCodePage850DefinesEveryByte)
{
    const QByteArray all = EveryByte();
    const String text = OemToString(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Hex(StringToOem(text)), Hex(all));
    EXPECT_EQ(text.mid(0x80, 4), String::fromUtf16(u"\u00C7\u00FC\u00E9\u00E2"));
    EXPECT_EQ(text[0xB0], QChar(0x2591));
    EXPECT_EQ(StringToOem(String::fromUtf16(u"\u00E9\u20AC\U0001F600")), QByteArray("\x82??"));
    // The ANSI code page's own characters sit elsewhere in 850.
    EXPECT_EQ(StringToOem(AnsiToString("\xE9")), QByteArray("\x82"));
}

TEST(TextCodec, DecodeTextFollowsTheByteOrderMark)
{
    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool BomlessIsUtf8;
        std::optional<TTextEncoding> Bom;
        String Text;
    };
    const String euroA = String::fromUtf16(u"\u20ACa\u00E9");
    const Case cases[] = {
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF\xE2\x82\xAC" "a\xC3\xA9"), false, TTextEncoding::teUtf8, euroA},
        {"UTF-16 LE", QByteArray("\xFF\xFE\xAC\x20" "a\0\xE9\0", 8), false, TTextEncoding::teUtf16LE, euroA},
        {"UTF-16 BE", QByteArray("\xFE\xFF\x20\xAC\0" "a\0\xE9", 8), false, TTextEncoding::teUtf16BE, euroA},
        {"ANSI", QByteArray("\x80" "a\xE9"), false, std::nullopt, euroA},
        {"UTF-8 without mark when asked", QByteArray("\xE2\x82\xAC" "a\xC3\xA9"), true, std::nullopt, euroA},
        {"a mark wins over the flag", QByteArray("\xFF\xFE\xAC\x20", 4), true, TTextEncoding::teUtf16LE,
         String::fromUtf16(u"\u20AC")},
        {"odd UTF-16 byte", QByteArray("\xFF\xFE" "a\0b", 5), false, TTextEncoding::teUtf16LE,
         String::fromUtf16(u"a\uFFFD")},
        {"only a mark", QByteArray("\xEF\xBB\xBF"), false, TTextEncoding::teUtf8, String()},
        {"nothing", QByteArray(), false, std::nullopt, String()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int bomLength = -1;
        EXPECT_EQ(DetectBom(c.Bytes, &bomLength), c.Bom);
        EXPECT_EQ(bomLength, !c.Bom ? 0 : *c.Bom == TTextEncoding::teUtf8 ? 3 : 2);
        EXPECT_EQ(DecodeText(c.Bytes, c.BomlessIsUtf8), c.Text);
    }
}

// Without a mark, bytes that are valid UTF-8 with a multi-byte sequence are
// UTF-8; anything else is ANSI as before, so Windows-1252 texts with
// accented letters (almost never valid UTF-8) read as they did.
TEST(TextCodec, DetectEncodingTakesValidUtf8WithoutAMark)
{
    struct Case {
        const char* Name;
        QByteArray Bytes;
        TTextEncoding Encoding;
        String Text;
    };
    const Case cases[] = {
        {"UTF-8", QByteArray("M\xC3\xBCller \xE2\x82\xAC"), TTextEncoding::teUtf8,
         String::fromUtf16(u"M\u00FCller \u20AC")},
        {"four bytes", QByteArray("\xF0\x9F\x98\x80"), TTextEncoding::teUtf8, String::fromUtf16(u"\U0001F600")},
        {"ASCII", QByteArray("Mueller"), TTextEncoding::teAnsi, QStringLiteral("Mueller")},
        {"Windows-1252", QByteArray("M\xFCller \x80"), TTextEncoding::teAnsi, String::fromUtf16(u"M\u00FCller \u20AC")},
        {"UTF-8, then a lone byte", QByteArray("\xC3\xBC \xFC"), TTextEncoding::teAnsi,
         String::fromUtf16(u"\u00C3\u00BC \u00FC")},
        {"cut at the end", QByteArray("ab\xE2\x82"), TTextEncoding::teAnsi, String::fromUtf16(u"ab\u00E2\u201A")},
        {"overlong", QByteArray("\xC0\xAF"), TTextEncoding::teAnsi, String::fromUtf16(u"\u00C0\u00AF")},
        {"surrogate", QByteArray("\xED\xA0\x80"), TTextEncoding::teAnsi, String::fromUtf16(u"\u00ED\u00A0\u20AC")},
        {"beyond Unicode", QByteArray("\xF4\x90\x80\x80"), TTextEncoding::teAnsi,
         String::fromUtf16(u"\u00F4\u0090\u20AC\u20AC")},
        // The rare Windows-1252 text that is also UTF-8 reads as UTF-8.
        {"A-tilde, copyright", QByteArray("\xC3\xA9"), TTextEncoding::teUtf8, String::fromUtf16(u"\u00E9")},
        {"a mark first", QByteArray("\xFF\xFE" "a\0", 4), TTextEncoding::teUtf16LE, QStringLiteral("a")},
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF" "a"), TTextEncoding::teUtf8, QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DetectEncoding(c.Bytes), c.Encoding);
        EXPECT_EQ(DecodeAs(c.Bytes, DetectEncoding(c.Bytes)), c.Text);
    }
}

TEST(TextCodec, EncodeTextWritesTheMarkOnlyWhenAsked)
{
    const String text = String::fromUtf16(u"A\u20AC");
    struct Case {
        TTextEncoding Encoding;
        bool WithBom;
        QByteArray Bytes;
    };
    const Case cases[] = {
        {TTextEncoding::teAnsi, true, QByteArray("A\x80")},
        {TTextEncoding::teUtf8, false, QByteArray("A\xE2\x82\xAC")},
        {TTextEncoding::teUtf8, true, QByteArray("\xEF\xBB\xBF" "A\xE2\x82\xAC")},
        {TTextEncoding::teUtf16LE, true, QByteArray("\xFF\xFE" "A\0\xAC\x20", 6)},
        {TTextEncoding::teUtf16BE, true, QByteArray("\xFE\xFF\0" "A\x20\xAC", 6)},
        {TTextEncoding::teUtf16BE, false, QByteArray("\0" "A\x20\xAC", 4)},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = EncodeText(text, c.Encoding, c.WithBom);
        EXPECT_EQ(Hex(bytes), Hex(c.Bytes));
        if (c.WithBom || c.Encoding == TTextEncoding::teAnsi) {
            EXPECT_EQ(DecodeText(bytes), text);
        }
    }
}

TEST(TextCodec, TextLinesEndWithCrLfInTheirEncoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("out.txt"));
    const QStringList lines{QStringLiteral("[FileInfo]"), QString(), String::fromUtf16(u"Name=\u20AC\u00E4")};

    WriteTextLines(name, lines, TTextEncoding::teAnsi, false);
    EXPECT_EQ(Hex(ReadBytes(name)), Hex(QByteArray("[FileInfo]\r\n\r\nName=\x80\xE4\r\n")));
    EXPECT_EQ(ReadTextLines(name), lines);

    WriteTextLines(name, lines, TTextEncoding::teUtf8, true);
    EXPECT_EQ(Hex(ReadBytes(name)), Hex(QByteArray("\xEF\xBB\xBF[FileInfo]\r\n\r\nName=\xE2\x82\xAC\xC3\xA4\r\n")));
    EXPECT_EQ(ReadTextLines(name), lines);

    WriteTextLines(name, QStringList(), TTextEncoding::teAnsi, false);
    EXPECT_TRUE(ReadBytes(name).isEmpty());
    EXPECT_TRUE(ReadTextLines(name).isEmpty());
}

namespace {

// Every UTF-16 unit once, lone surrogates among them (the last high one and
// the first low one make a pair), and pairs of every plane's edges.
String EveryUnitAndPairs()
{
    String Text;
    for (int Unit = 0; Unit < 0x10000; ++Unit)
        Text += QChar(char16_t(Unit));
    return Text + String::fromUtf16(u"a\U0001F600b\U00010000\U0010FFFF");
}

const TTextEncoding AllEncodings[] = {TTextEncoding::teAnsi, TTextEncoding::teOem, TTextEncoding::teUtf8,
                                      TTextEncoding::teUtf16LE, TTextEncoding::teUtf16BE};

// The first byte where two byte strings differ, for a short message.
qsizetype FirstDifference(QByteArrayView A, QByteArrayView B)
{
    qsizetype I = 0;
    while (I < A.size() && I < B.size() && A[I] == B[I])
        ++I;
    return I == A.size() && I == B.size() ? -1 : I;
}

} // namespace

// The writer writes what EncodeText writes for the whole text, however the
// text is cut into writes: a surrogate pair split between two writes is
// still one character.
TEST(TextCodec, TheWriterWritesWhatEncodeTextWrites)
{
    const String Whole = EveryUnitAndPairs();
    for (const TTextEncoding Encoding : AllEncodings) {
        for (const bool WithBom : {false, true}) {
            const QByteArray Expected = EncodeText(Whole, Encoding, WithBom);
            for (const qsizetype Step : {Whole.size(), qsizetype(1), qsizetype(2), qsizetype(7)}) {
                SCOPED_TRACE(testing::Message() << "encoding " << int(Encoding) << ", mark " << WithBom << ", writes of "
                                                << Step);
                TTextWriter Writer(Encoding, WithBom);
                for (qsizetype I = 0; I < Whole.size(); I += Step)
                    Writer.Write(QStringView(Whole).mid(I, Step));
                EXPECT_EQ(FirstDifference(Writer.Bytes(), Expected), -1);
                EXPECT_EQ(Writer.Size(), Expected.size());
            }
        }
    }
}

// Written into a file, the writer hands its bytes on in pieces as they fill:
// the file holds what the writer holds when it writes the same texts whole
// (which is what EncodeText writes, above), also where a piece ends inside
// a character or between the halves of a pair; what was written before the
// file began (the mark, a first line) goes first.
TEST(TextCodec, TheWriterWritesAFileInPiecesAsItWouldWholly)
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("pieces.txt"));
    const String FirstLine = QStringLiteral("first\r\n");
    // Characters of one to four UTF-8 bytes, two pairs among them, in a
    // run of ten units: writes of seven cut it at every place in turn.
    const String Whole = String::fromUtf16(u"ab\u00E9\u20AC\U0001F600c\u4E2D\U00010000").repeated(300000);
    const auto WriteAll = [&](TTextWriter& Writer) {
        for (qsizetype I = 0; I < Whole.size(); I += 7)
            Writer.Write(QStringView(Whole).mid(I, 7));
    };
    for (const TTextEncoding Encoding : AllEncodings) {
        SCOPED_TRACE(int(Encoding));
        TTextWriter Held(Encoding, true);
        Held.Write(FirstLine);
        WriteAll(Held);
        const QByteArray Expected = Held.Bytes().toByteArray();
        TTextWriter Writer(Encoding, true);
        Writer.Write(FirstLine);
        Writer.SaveToFile(File, [&] { WriteAll(Writer); });
        EXPECT_GT(Expected.size(), 2 * 1024 * 1024);
        const QByteArray Written = ReadBytes(File);
        if (Written != Expected)
            ADD_FAILURE() << "first difference at byte " << FirstDifference(Written, Expected);
        EXPECT_EQ(Writer.Size(), Expected.size());
    }
}

// A failure while the pieces are written leaves the old file as it was and
// no piece of the new one beside it.
TEST(TextCodec, AFailureAmidThePiecesKeepsTheOldFile)
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("kept.txt"));
    WriteBytes(File, "old");
    TTextWriter Writer(TTextEncoding::teUtf8, false);
    const String Line(100000, u'x');
    EXPECT_THROW(Writer.SaveToFile(File,
                                   [&] {
                                       for (int I = 0; I < 40; ++I)
                                           Writer.WriteLine(Line);
                                       throw Exception(QStringLiteral("stopped"));
                                   }),
                 Exception);
    EXPECT_GT(Writer.Size(), 2 * 1024 * 1024);
    EXPECT_EQ(ReadBytes(File), QByteArray("old"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("kept.txt")}));
}

TEST(TextCodec, TheWriterWritesNumbersAsciiAndLineEnds)
{
    const String High(QChar(0xD83D));
    for (const TTextEncoding Encoding : AllEncodings) {
        SCOPED_TRACE(int(Encoding));
        TTextWriter Writer(Encoding, false);
        Writer.Write(QStringLiteral("x"));
        Writer.WriteNumber(-12);
        Writer.WriteAscii(QLatin1StringView(","));
        Writer.WriteNumber(Q_INT64_C(9007199254740993));
        Writer.WriteLine(QStringLiteral("\u00E9"));
        // A high surrogate that no low one follows is a character of its own.
        Writer.Write(High);
        Writer.WriteAscii(QLatin1StringView("a"));
        Writer.Write(High);
        Writer.EndLine();
        Writer.Write(High);
        EXPECT_EQ(Hex(Writer.Bytes().toByteArray()),
                  Hex(EncodeText(QStringLiteral("x-12,9007199254740993\u00E9\r\n") + High + u'a' + High +
                                     QStringLiteral("\r\n") + High,
                                 Encoding, false)));
    }
}

// WriteAsciiWithout takes a text only when each unit is ASCII and none is a
// stop, with the bytes Write gives it, and leaves nothing otherwise. The
// mark stands at each place of texts of 1 to 20 units (one block of four
// or eight, two overlapping, several, and the ends where the last block
// overlaps); the marks are the stops, the edges of ASCII, and units whose
// low byte is a stop (0x13B, 0x8022) or none (0x100).
TEST(TextCodec, AsciiWithoutStopsGoesInWholeOrNotAtAll)
{
    const TStopChars Stops{u'"', u';', u'\r', u'\n'};
    const char16_t Marks[] = {u'"', u';', u'\r', u'\n', 0x7F, 0x80, 0xE9, 0x100, 0x13B, 0x8022, 0xFF80, 0xFFFF, 0xD83D};
    for (const TTextEncoding Encoding : AllEncodings) {
        int Wrong = 0;
        for (int Length = 1; Length <= 20; ++Length) {
            for (int At = 0; At < Length; ++At) {
                for (const char16_t Mark : Marks) {
                    String Text;
                    for (int I = 0; I < Length; ++I)
                        Text += QChar(I == At ? Mark : char16_t(u'a' + I));
                    const bool Taken = Mark < 0x80 && std::find(Stops.begin(), Stops.end(), Mark) == Stops.end();
                    TTextWriter Writer(Encoding, false);
                    Writer.Write(u"<");
                    const bool Written = Writer.WriteAsciiWithout(Text, Stops);
                    Writer.Write(u">");
                    const QByteArray Expected =
                        EncodeText(QStringLiteral("<") + (Taken ? Text : String()) + QStringLiteral(">"), Encoding, false);
                    if ((Written != Taken || Writer.Bytes().toByteArray() != Expected) && ++Wrong <= 3)
                        ADD_FAILURE() << "encoding " << int(Encoding) << ", mark " << int(Mark) << " at " << At
                                      << " of " << Length << ": " << Hex(Writer.Bytes().toByteArray());
                }
            }
        }
        EXPECT_EQ(Wrong, 0) << int(Encoding);
        // After a high surrogate that may wait for its low half, the text
        // goes in as Write would write it.
        const String High(QChar(0xD83D));
        TTextWriter Writer(Encoding, false);
        Writer.Write(High);
        if (!Writer.WriteAsciiWithout(u"abcdef", Stops))
            Writer.Write(u"abcdef");
        EXPECT_EQ(Hex(Writer.Bytes().toByteArray()), Hex(EncodeText(High + QStringLiteral("abcdef"), Encoding, false)));
    }
}

// WriteChar writes one character as Write writes it: an ASCII one, one
// beyond ASCII or beyond the code page, the halves of a pair one by one,
// and a high surrogate that an ASCII character follows.
TEST(TextCodec, OneCharacterGoesInAsTheTextOfIt)
{
    const char16_t Units[] = {u',', u'a', 0xE9, 0x100, 0xD83D, 0xDE00, 0xD83D, u',', u'\r', u'\n'};
    const String Whole = String::fromUtf16(Units, std::size(Units));
    for (const TTextEncoding Encoding : AllEncodings) {
        TTextWriter Writer(Encoding, false);
        for (const char16_t Unit : Units)
            Writer.WriteChar(QChar(Unit));
        EXPECT_EQ(Hex(Writer.Bytes().toByteArray()), Hex(EncodeText(Whole, Encoding, false))) << int(Encoding);
    }
}

TEST(TextCodec, ACodePageHoldsWhatItWritesWithoutAQuestionMark)
{
    for (const TTextEncoding Encoding : {TTextEncoding::teAnsi, TTextEncoding::teOem}) {
        qsizetype Held = 0;
        for (int Unit = 0; Unit < 0x10000; ++Unit) {
            const QChar C{char16_t(Unit)};
            const bool Holds = HoldsEveryCharacter(QStringView(&C, 1), Encoding);
            EXPECT_EQ(Holds, C == u'?' || EncodeText(String(C), Encoding, false) != "?") << int(C.unicode());
            Held += Holds ? 1 : 0;
        }
        EXPECT_EQ(Held, 256) << int(Encoding);
        EXPECT_FALSE(HoldsEveryCharacter(u"ok\U0001F600", Encoding));
        EXPECT_TRUE(HoldsEveryCharacter(u"ok \u00E9", Encoding));
    }
    for (const TTextEncoding Encoding : {TTextEncoding::teUtf8, TTextEncoding::teUtf16LE, TTextEncoding::teUtf16BE})
        EXPECT_TRUE(HoldsEveryCharacter(EveryUnitAndPairs(), Encoding));
}

// A legacy file's code page of one byte a character reads a byte it
// leaves undefined as the character of the same number, as the ANSI reader
// of the XML and INI files does (0x81 of Windows-1252 is U+0081, not
// U+FFFD); a code page of several bytes a character still marks what it
// does not define.
TEST(TextCodec, CodePagesReadTheBytesTheyLeaveUndefinedAsTheAnsiReaderDoes)
{
    const QByteArray All = EveryByte();
    EXPECT_EQ(TCodePageDecoder(1252).Decode(All), AnsiToString(All));
    EXPECT_EQ(TCodePageDecoder(1252).Decode("\x81\x8D\x8F\x90\x9D"), QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));
    // 0x98 is the one byte code page 1251 leaves undefined.
    EXPECT_EQ(TCodePageDecoder(1251).Decode("\xC0\x98\xFF"), QString::fromUtf16(u"\u0410\u0098\u044F"));
    EXPECT_EQ(TCodePageDecoder(932).Decode("\x82\xA0"), QString::fromUtf16(u"\u3042"));
    EXPECT_EQ(TCodePageDecoder(932).Decode("a\x82"), QString::fromUtf16(u"a\uFFFD"));
}

// Decoding by name reads only what the encoding defines: Qt's own 16- and
// 32-bit converters would pass a lone surrogate and a code beyond Unicode.
TEST(TextCodec, DecodingByNameRefusesWhatTheEncodingDoesNotDefine)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
        std::optional<String> Text;
    } Cases[] = {
        {"KOI8-R", "\xF6", String(QChar(0x0416))},
        {"ISO-8859-1", "\x80", String(QChar(0x20AC))},
        {"UTF-8", "\xEF\xBB\xBF" "a", String(QChar(0xFEFF)) + u'a'},
        {"UTF-16LE", QByteArray("=\xD8\0\xDE", 4), String::fromUtf16(u"\U0001F600")},
        {"UTF-16", QByteArray("\xD8=\xDE\0", 4), String::fromUtf16(u"\U0001F600")},
        {"UTF-16LE", QByteArray("=\xD8" "a\0", 4), std::nullopt},
        {"UTF-16BE", QByteArray("\0a\0", 3), std::nullopt},
        {"UTF-32LE", QByteArray("\0\0\x11\0", 4), std::nullopt},
        {"UTF-32BE", QByteArray("\0\0\xD8\0", 4), std::nullopt},
        {"Shift_JIS", "a\x82", std::nullopt},
        {"UTF-8", "a\xE4", std::nullopt},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(DecodeNamed(Case.Bytes, Case.Name), Case.Text);
    }
    EXPECT_THROW(DecodeNamed("a", "X-NO-SUCH"), EConvertError);
    EXPECT_FALSE(IsKnownEncoding("Locale"));
    EXPECT_TRUE(IsKnownEncoding("latin2"));
}

// One stream a file: the mark once, where the form needs it; what the
// encoding lacks, as read back, is not held.
TEST(TextCodec, TheNamedEncoderWritesOneStream)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
    } Streams[] = {
        {"UTF-16", QByteArray("\xFF\xFE" "a\0b\0", 6)},
        {"UTF-16BE", QByteArray("\0a\0b", 4)},
        {"UTF-32", QByteArray("\0\0\0a\0\0\0b", 8)},
        {"UTF-32LE", QByteArray("a\0\0\0b\0\0\0", 8)},
        {"windows-1251", "ab"},
    };
    for (const auto& Stream : Streams) {
        SCOPED_TRACE(Stream.Name);
        TNamedEncoder Encoder(Stream.Name);
        QByteArray Bytes = Encoder.Encode(u"a");
        Bytes += Encoder.Encode(u"b");
        EXPECT_EQ(Bytes, Stream.Bytes);
    }
    const struct {
        const char* Name;
        const char16_t* Text;
        bool Held;
    } Holds[] = {
        {"ISO-8859-15", u"\u20AC\u00E4", true}, {"ISO-8859-1", u"\u00E4", true},
        {"ISO-8859-1", u"\u20AC", false},       {"ISO-8859-1", u"\u0080", false},
        {"Shift_JIS", u"\u3042", true},         {"Shift_JIS", u"\u0416\u00E4", false},
        {"UTF-8", u"\U0001F600", true},         {"UTF-8", u"\xD800", false},
        // Bytes the readers on iconv (lxml, xmllint) read otherwise: a yen
        // sign and an overline there.
        {"Shift_JIS", u"a\\b", false},          {"Shift_JIS", u"a~b", false},
        {"EUC-JP", u"a\\b~", true},             {"GBK", u"a\\b~", true},
    };
    for (const auto& Hold : Holds) {
        SCOPED_TRACE(Hold.Name);
        TNamedEncoder Encoder(Hold.Name);
        EXPECT_EQ(Encoder.Holds(QStringView(Hold.Text)), Hold.Held);
    }
    EXPECT_THROW(TNamedEncoder("X-NO-SUCH"), EConvertError);
}

TEST(TextCodec, ReadTextLinesSplitsAtEveryKindOfLineEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("in.txt"));
    struct Case {
        QByteArray Bytes;
        QStringList Lines;
    };
    const Case cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        WriteBytes(name, c.Bytes);
        EXPECT_EQ(ReadTextLines(name), c.Lines) << Hex(c.Bytes);
    }
}

// The words of a file or a program in a message: on one line, every
// character that is no text shown by its code, and no longer than a
// message wants.
TEST(TextCodec, MessageTextQuotesWordsEscapedAndShortened)
{
    const QByteArray Long(64 * 1024, 'w');
    const struct {
        QByteArray Words;
        QString Quoted;
    } Cases[] = {
        {"ping: connect: Network is unreachable\n", "ping: connect: Network is unreachable"},
        {"  PING 10.0.0.9\r\n\n\t--- statistics ---\n", "PING 10.0.0.9 --- statistics ---"},
        {QByteArray("UTF\0-8", 6), "UTF\\x00-8"},
        {"\x1B[2J\x07\x7F", "\\x1B[2J\\x07\\x7F"},
        {"Gr\xC3\xB6\xC3\x9F" "e \xC2\x85 \xE2\x82\xAC",
         QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e \\x85 \xE2\x82\xAC")},
        {"Gr\xF6\xDF" "e \xE2\x82", "Gr\\xF6\\xDF" "e \\xE2\\x82"},
        {Long, QString(300, u'w') + "..."},
        {QByteArray(299, 'w') + '\x01', QString(299, u'w') + "..."},
        {"", ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Hex(Case.Words.left(40)));
        EXPECT_EQ(textcodec::MessageText(Case.Words), Case.Quoted);
    }
}

TEST(TextCodec, FileErrorsNameTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.lng"));
    try {
        ReadTextLines(missing);
        ADD_FAILURE() << "reading a missing file raised nothing";
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.what();
    }
    try {
        ReadTextLines(dir.path());
        ADD_FAILURE() << "reading a folder raised nothing";
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message().contains(dir.path())) << e.what();
    }
    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/folder.eds"));
    try {
        WriteTextLines(inMissingFolder, {QStringLiteral("x")}, TTextEncoding::teAnsi, false);
        ADD_FAILURE() << "writing into a missing folder raised nothing";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.Message().contains(inMissingFolder)) << e.what();
    }
}

TEST(TextCodec, AtomicWriteKeepsPermissionsAndWritesThroughLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target.xml"));
    WriteBytes(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = dir.filePath(QStringLiteral("link.xml"));
    ASSERT_TRUE(QFile::link(target, link));

    WriteFileAtomically(link, "new content");

    EXPECT_EQ(ReadBytes(target), QByteArray("new content"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2)
        << "a temporary file was left behind";
}

} // namespace text_codec_test
