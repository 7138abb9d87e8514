// cfgtool: the project's scripting driver for its libraries.
#include "Command.h"
#include "grid/control/ExGrid.h"
#include "rtl/FontConfigKept.h"
#include "rtl/ProcessThreads.h"
#include "shellcore/UConfiguration_Lock.h"

#include <QApplication>

#include <cstdio>

namespace cfgtool {

std::map<QString, TCommandEntry>& Registry()
{
    static std::map<QString, TCommandEntry> registry;
    return registry;
}

QString UsageLine(const QString& name)
{
    const TCommandEntry& entry = Registry().at(name);
    return QStringLiteral("usage: cfgtool ") + name +
           (entry.Arguments.isEmpty() ? QString() : QLatin1Char(' ') + entry.Arguments);
}

void Out(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

void Err(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
    std::fputc('\n', stderr);
}

} // namespace cfgtool

namespace {

// Every command with its arguments and, indented below, its purpose.
void PrintCommands(std::FILE* out)
{
    std::fprintf(out, "usage: cfgtool COMMAND [ARGS...]\ncommands:\n");
    for (const auto& [name, entry] : cfgtool::Registry()) {
        const QString synopsis = entry.Arguments.isEmpty() ? name : name + QLatin1Char(' ') + entry.Arguments;
        std::fprintf(out, "  %s\n      %s\n", synopsis.toUtf8().constData(), entry.Purpose.toUtf8().constData());
    }
}

int Usage()
{
    PrintCommands(stderr);
    return 2;
}

// A wait for a configuration's folder that lasts is said in one line on
// standard error ("waiting: ", the folder, ": " and the program's text),
// and waited out: nobody is there to give it up.
void SayConfigurationWaits()
{
    Set_Configuration_Wait_Shower([](const String& Folder, const String& Text) {
        cfgtool::Err(QStringLiteral("waiting: ") + Folder + QStringLiteral(": ") + Text);
        return std::unique_ptr<TConfiguration_Wait_View>();
    });
}

bool IsHelp(const QString& arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("help");
}

int RunCommandIn(QStringList args)
{
    if (args.isEmpty())
        return Usage();
    if (IsHelp(args.front())) {
        PrintCommands(stdout);
        return 0;
    }
    const auto found = cfgtool::Registry().find(args.takeFirst());
    if (found == cfgtool::Registry().end())
        return Usage();
    InitExGridUnit();
    SayConfigurationWaits();
    const int result = found->second.Run(args);
    DoneExGridUnit();
    return result;
}

int RunCommand(const QStringList& args, char** argv)
{
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const int result = RunCommandIn(args);
    // A command that drew no text never loaded the fonts: Qt's end does not
    // load them either.
    FreeFontConfigurationBeforeQtEnds();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // cfgtool never shows anything on a screen; windows it drives stay offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The arguments are read before Qt's, which would take some ("--style")
    // for itself.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const int result = RunCommand(args, argv);
    AwaitOtherThreadsEnd();
    return result;
}
