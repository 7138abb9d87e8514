/*
 * Tests how the user's decimal and thousand separators are chosen: a separator given to the setter
 * comes first, then an environment variable holding a single character, then the system locale.
 */
#include "platform/UserLocale.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QLocale>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace user_locale_test {

using namespace platform;

TEST(UserLocale, EnvironmentOverridesTheLocaleWhenItHoldsOneCharacter)
{
    const QChar system = QLocale::system().decimalPoint().at(0);
    // Each case pairs an environment value with the separator expected; empty, two-character and
    // blank values all fall back to the locale, so only one non-blank character counts.
    const struct {
        std::optional<QByteArray> Env;
        QChar Expected;
    } cases[] = {
        {std::nullopt, system},
        {QByteArray(","), u','},
        {QByteArray("."), u'.'},
        {QByteArray(""), system},
        {QByteArray(",."), system},
        {QByteArray(" "), system},
    };
    for (const auto& c : cases) {
        ScopedEnv env(DecimalSeparatorEnv, c.Env);
        // Streams the environment value, or "(unset)", so a failing case can be told apart.
        EXPECT_EQ(UserDecimalSeparator(), c.Expected) << (c.Env ? c.Env->constData() : "(unset)");
    }
}

TEST(UserLocale, SetterOverridesEverything)
{
    ScopedEnv env(DecimalSeparatorEnv, QByteArray(","));
    SetUserDecimalSeparator(QChar(u'.'));
    EXPECT_EQ(UserDecimalSeparator(), QChar(u'.'));
    SetUserDecimalSeparator(QChar(u','));
    EXPECT_EQ(UserDecimalSeparator(), QChar(u','));
    {
        ScopedEnv dot(DecimalSeparatorEnv, QByteArray("."));
        // Clearing the setter hands the choice back to the environment, which now holds ".".
        SetUserDecimalSeparator(std::nullopt);
        EXPECT_EQ(UserDecimalSeparator(), QChar(u'.'));
    }
}

TEST(UserLocale, ThousandSeparatorFromSetterEnvironmentOrLocale)
{
    const QString Group = QLocale::system().groupSeparator();
    // A locale with no group separator is expected to yield ','.
    const QChar System = Group.isEmpty() ? QChar(u',') : Group.at(0);
    {
        ScopedEnv env(ThousandSeparatorEnv, std::nullopt);
        EXPECT_EQ(UserThousandSeparator(), System);
    }
    ScopedEnv env(ThousandSeparatorEnv, QByteArray("."));
    EXPECT_EQ(UserThousandSeparator(), QChar(u'.'));
    SetUserThousandSeparator(QChar(u'\''));
    EXPECT_EQ(UserThousandSeparator(), QChar(u'\''));
    // Once cleared, the environment's "." shows through again.
    SetUserThousandSeparator(std::nullopt);
    EXPECT_EQ(UserThousandSeparator(), QChar(u'.'));
}

} // namespace user_locale_test
