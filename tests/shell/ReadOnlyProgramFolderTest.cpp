// An installed copy: its program folder is read-only (a read-only bind
// mount in a mount namespace of the test, so that it holds for root too)
// and the per-user data folder takes what the program writes. The start
// reports nothing, so it does not wait for anyone to close a box.
#include "iolink/ToolRun.h"

#include <QRegularExpression>

using namespace toolrun;

TEST(ReadOnlyProgramFolder, TheStartUsesTheUserFolderWithoutABox)
{
    QTemporaryDir Work;
    ASSERT_TRUE(Work.isValid());
    const QString Program = Work.filePath(QStringLiteral("program"));
    const QString Data = Work.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(Program + QStringLiteral("/LANGUAGE")));
    const QString Script = QStringLiteral(
        "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 90\n"
        "touch \"$1/probe\" 2>/dev/null && exit 91\n"
        "XDG_DATA_HOME=\"$2\" exec \"$3\" start --exe \"$1\"\n");
    // A container or chroot may refuse the namespace itself.
    QProcess Probe;
    Probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    if (!Probe.waitForFinished(20000) || Probe.exitStatus() != QProcess::NormalExit || Probe.exitCode() != 0)
        GTEST_SKIP() << "the system refuses a mount namespace of the test (unshare -rm): "
                     << (Probe.error() == QProcess::FailedToStart ? Probe.errorString()
                                                                  : QString::fromLocal8Bit(Probe.readAllStandardError()))
                                .toStdString();
    QProcess P;
    P.setProcessEnvironment(ToolEnvironment());
    P.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), Script,
                                        QStringLiteral("sh"), Program, Data, QStringLiteral(CFG_CFGTOOL)});
    if (!P.waitForFinished(60000)) {
        P.kill();
        P.waitForFinished();
        FAIL() << "the start did not end: it waits for a box to be closed";
    }
    ExpectNoSanitizerReport({QStringLiteral("cfgtool start")});
    const QByteArray Errors = P.readAllStandardError();
    // cfgtool prints a box of the start instead of waiting on it.
    const QByteArray Boxes = P.readAllStandardOutput();
    if (P.exitCode() == 90 || P.exitCode() == 91)
        GTEST_SKIP() << "no read-only bind mount in a namespace of the test (unshare -rm): " << Errors.toStdString();
    ASSERT_EQ(0, P.exitCode()) << Errors.toStdString();
    EXPECT_FALSE(QString::fromUtf8(Boxes).contains(
        QRegularExpression(QStringLiteral("^(warning|error|information|confirmation|message): "),
                           QRegularExpression::MultilineOption)))
        << Boxes.toStdString();
    EXPECT_TRUE(QFile::exists(Data + QStringLiteral("/QP11211/Pantovisor.xml")));
    EXPECT_FALSE(QFile::exists(Program + QStringLiteral("/Pantovisor.xml")));
}
