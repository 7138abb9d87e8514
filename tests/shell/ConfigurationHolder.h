#pragma once
// Another copy of the program holding a configuration, for the tests of
// the configuration's lock.
#include "iolink/ToolRun.h"
#include "rtl/System.h"

#include <QProcess>

// Another copy of the program holding a configuration: cfgtool
// hold-configuration, which holds its lock as the program does until its
// standard input ends.
class THolder {
public:
    THolder(const String& Folder, const String& ExeDir)
    {
        FProcess.setProcessEnvironment(toolrun::ToolEnvironment());
        FProcess.start(QStringLiteral(CFG_CFGTOOL),
                       {QStringLiteral("hold-configuration"), Folder, QStringLiteral("--exe"), ExeDir});
        while (!FOutput.contains("held: ") && FProcess.waitForReadyRead(60000))
            FOutput += FProcess.readAllStandardOutput();
    }
    ~THolder() { Release(); }
    bool Holds() const { return FOutput.contains("held: "); }
    qint64 Process() const { return FProcess.processId(); }
    void Release()
    {
        FProcess.closeWriteChannel();
        FProcess.waitForFinished(60000);
        toolrun::ExpectNoSanitizerReport({QStringLiteral("cfgtool hold-configuration")});
    }
    // Lets go, and what it said at its end ("still held: " or "lost: " and
    // the folder).
    QByteArray End()
    {
        Release();
        return FOutput + FProcess.readAllStandardOutput();
    }
    void Kill()
    {
        FProcess.kill();
        FProcess.waitForFinished(60000);
    }

private:
    QProcess FProcess;
    QByteArray FOutput;
};
