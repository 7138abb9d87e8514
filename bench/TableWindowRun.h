#pragma once
// What the benchmarks of the table windows share: a configuration folder of
// their own with the English texts, and one showing of a window with OK.
#include "BenchSupport.h"
#include "NoDialogs.h"
#include "ProjectScope.h"

#include "protocols/tables/UTable_Form.h"
#include "shellcore/UComon.h"
#include "shellcore/ULanguage.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

// A configuration in a temporary folder, with the English texts; the table
// files' paths lead into it within a TProjectScope of Dir.
struct TTableProject {
    QTemporaryDir Dir;
    TTableProject()
    {
        EnsureApplication();
        Load_Lang_English();
    }
    TProjectScope Use() const { return TProjectScope(Dir.path()); }
    static void Write(const String& File, const QByteArray& Data)
    {
        QFile F(File);
        F.open(QIODevice::WriteOnly);
        F.write(Data);
    }
};

// Shows Window (its file loaded) and presses OK; false, with the run
// stopped and the reason given, when a box was shown or OK did not close it.
inline bool ShowAndOK(benchmark::State& State, TTable_Form& Window, const TNoDialogs& Dialogs)
{
    Window.FormShow(&Window);
    Window.SetModalResult(mrNone);
    Window.Btn_OKClick(&Window);
    if (Dialogs.Shown().isEmpty() && Window.ModalResult() == mrOk)
        return true;
    const std::string Reason = ("the window refused: " + Dialogs.Shown()).toStdString();
    State.SkipWithError(Reason.c_str());
    return false;
}

} // namespace bench
