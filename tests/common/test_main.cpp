// Shared main of every test executable: a QApplication on the offscreen
// platform, so windows can be created, shown, clicked and grabbed headless.
#include "rtl/ProcessThreads.h"

#include <QApplication>
#include <gmock/gmock.h>

namespace {

int RunAllTests(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int result = RunAllTests(argc, argv);
    AwaitOtherThreadsEnd();
    return result;
}
