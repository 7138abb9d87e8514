// Shared main of every test executable: a QApplication on the offscreen
// platform, so windows can be created, shown, clicked and grabbed headless.
#include "rtl/FontConfigKept.h"
#include "rtl/ProcessThreads.h"

#include <QApplication>
#include <gmock/gmock.h>

#include <cstring>

namespace {

// Fails a test during which FcFini was called: nothing the program runs may
// shut the font configuration down (rtl/FontConfigKept.h), so the runtime's
// refusal is kept for what no test reaches. FontConfigKept's cases call the
// converter's shutdown on purpose.
class TFontConfigShutdownCheck : public ::testing::EmptyTestEventListener {
    Integer AtStart = 0;

    void OnTestStart(const ::testing::TestInfo&) override { AtStart = FontConfigShutdownsRefused(); }

    void OnTestEnd(const ::testing::TestInfo& Info) override
    {
        if (std::strcmp(Info.test_suite_name(), "FontConfigKept") != 0)
            EXPECT_EQ(FontConfigShutdownsRefused(), AtStart) << "FcFini was called while the test ran";
    }
};

int RunAllTests(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFontConfigShutdownCheck);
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
