#pragma once
// Command registry of cfgtool: each command file registers its commands with
// a static CfgCommand object (name, arguments, purpose), so commands can be
// added without touching main, and "cfgtool --help" describes every one.
#include <QStringList>

#include <functional>
#include <map>

namespace cfgtool {

using CommandFn = std::function<int(const QStringList& args)>;

struct TCommandEntry {
    QString Arguments; // the synopsis after the name, "" when none
    QString Purpose;   // one line
    CommandFn Run;
};

std::map<QString, TCommandEntry>& Registry();

struct CfgCommand {
    CfgCommand(const char* name, const char* arguments, const char* purpose, CommandFn fn)
        : CfgCommand(name, QString::fromLatin1(arguments), purpose, std::move(fn))
    {
    }
    // Arguments made from a table (the formats a command takes).
    CfgCommand(const char* name, const QString& arguments, const char* purpose, CommandFn fn)
    {
        Registry()[QString::fromLatin1(name)] = TCommandEntry{arguments, QString::fromLatin1(purpose), std::move(fn)};
    }
};

// "usage: cfgtool NAME ARGUMENTS", from the command's registration.
QString UsageLine(const QString& name);

// Writes a line to standard output / standard error in UTF-8.
void Out(const QString& line);
void Err(const QString& line);

} // namespace cfgtool
