/*
 * Checks that TLazyFunction finds a function by library and symbol name and calls it, and that
 * LazySymbol throws an Exception naming the library when either the library or the symbol is
 * absent.
 */
#include "rtl/LazyLibrary.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(LazyLibrary, CallsTheFunctionOfTheOpenedLibrary)
{
    using TCubeRoot = double (*)(double);
    EXPECT_DOUBLE_EQ((TLazyFunction<"libm.so.6", "cbrt", TCubeRoot>::Call(27.0)), 3.0);
    EXPECT_DOUBLE_EQ((TLazyFunction<"libm.so.6", "cbrt", TCubeRoot>::Call(-8.0)), -2.0);
}

TEST(LazyLibrary, AMissingLibraryOrFunctionIsAnErrorNamingTheLibrary)
{
    const struct {
        const char* Library;
        const char* Name;
    } Cases[] = {{"libcfg-absent.so.1", "cbrt"}, {"libm.so.6", "cfg_absent_function"}};
    // One case lacks the library, the other only the function; each must throw.
    for (const auto& Case : Cases) {
        try {
            LazySymbol(Case.Library, Case.Name);
            ADD_FAILURE() << Case.Library << " " << Case.Name << " was found";
        } catch (const Exception& E) {
            EXPECT_TRUE(E.Message().contains(QString::fromUtf8(Case.Library))) << E.Message().toStdString();
        }
    }
}
