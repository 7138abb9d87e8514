// english-lng FILE: writes the built-in English texts as a language file.
// The build puts it into the program folder's "LANGUAGE", so that English is
// offered beside the other languages and can be chosen again. Every line
// reads back to exactly its built-in text: a text with blanks at either end
// is quoted with pilcrows, and a text the format cannot hold (a comment
// mark, a pilcrow, a line break, nothing) stops the build.
#include "shellcore/ULanguage.h"

#include "rtl/SysUtils.h"

#include <cstdio>

namespace {

constexpr char16_t Pilcrow = u'\u00B6';

bool Writable_As_Line(const String& Text)
{
    return !Text.isEmpty() && !Text.contains(QLatin1String("/#/")) && !Text.contains(QChar(Pilcrow)) &&
           !Text.contains(u'\r') && !Text.contains(u'\n');
}

// "STR<index> = <text>", quoted when the reader's trimming would change it.
QByteArray Text_Line(Integer Index, const String& Text)
{
    const String Value = Trim(Text) == Text ? Text : QChar(Pilcrow) + Text + QChar(Pilcrow);
    return (QStringLiteral("STR") + QString::number(Index) + QStringLiteral(" = ") + Value).toUtf8() + "\r\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: english-lng FILE\n");
        return 2;
    }
    const QString FileName = QString::fromLocal8Bit(argv[1]);
    // UTF-8 with its mark, so every character of the table survives.
    QByteArray Bytes("\xEF\xBB\xBF");
    Bytes += "The English texts built into the program: \"STR<number> = <text>\" sets one text.\r\n";
    for (Integer I = 0; I < Lang_English_Count; ++I) {
        const String Text = Lang_English(I);
        if (!Writable_As_Line(Text)) {
            std::fprintf(stderr, "english-lng: text %d cannot be written as a language file line\n", I);
            return 1;
        }
        Bytes += Text_Line(I, Text);
    }
    try {
        if (const String Dir = ExtractFileDir(FileName); !Dir.isEmpty())
            ForceDirectories(Dir);
        WriteFileAtomically(FileName, Bytes);
    } catch (const Exception& E) {
        std::fprintf(stderr, "english-lng: %s\n", qPrintable(E.Message()));
        return 1;
    }
    return 0;
}
