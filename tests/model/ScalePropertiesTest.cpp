// The property editors' rules beyond one setting: the scale clock's nine-minute rule and the
// weight profile's lines.
#include "model/ScaleProperties.h"

#include <gtest/gtest.h>

using namespace pondra;

// The clock is compared in whole minutes, with seconds dropped from both times, and is reset when
// they are more than nine minutes apart in either direction. For example, 08:20:59 becomes 08:20,
// ten minutes before 08:30, so it is reset.
TEST(ScalePropertiesRules, TheClockIsResetOnlyWhenMoreThanNineWholeMinutesOff)
{
    const QDateTime pc(QDate(2026, 12, 13), QTime(8, 30, 0));
    const struct {
        QDateTime scale;
        bool reset;
    } cases[] = {
        {pc.addSecs(9 * 60), false},
        {pc.addSecs(-9 * 60), false},
        {pc.addSecs(10 * 60), true},
        {pc.addSecs(-10 * 60), true},
        {pc.addSecs(9 * 60 + 59), false},       // 08:39:59 is whole minute 08:39
        {pc.addSecs(-(9 * 60 + 1)), true},      // 08:20:59 is whole minute 08:20, ten before
        {pc.addDays(1), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScaleProperties::clockNeedsReset(c.scale, pc), c.reset) << c.scale.toString().toStdString();
}

// Without a scale the lines show the stored integers. With 1.0 the weight values are divided by
// ten and shown to two decimals (1234 gives 123.40, -8 gives -0.80), while the trend values stay
// as stored.
TEST(ScalePropertiesRules, ProfileLinesAsStoredOrAsWeights)
{
    TScaleProfileInfo profile;
    profile.PenQuartile1[2] = 1234;
    profile.PenADG0[2] = -8;
    profile.PenTrend1[2] = 4;
    const QStringList stored = ScaleProperties::profileLines(profile);
    ASSERT_EQ(stored.size(), 22);
    EXPECT_EQ(stored[7], QStringLiteral("PenQuartile[2] - 0 1234 0"));
    EXPECT_EQ(stored[8], QStringLiteral("PenADG[2] - -8 0 0"));
    EXPECT_EQ(stored[9], QStringLiteral("PenTrend[2] - 0 4 0"));
    const QStringList kilograms = ScaleProperties::profileLines(profile, 1.0);
    EXPECT_EQ(kilograms[7], QStringLiteral("PenQuartile[2] - 0.00 123.40 0.00"));
    EXPECT_EQ(kilograms[8], QStringLiteral("PenADG[2] - -0.80 0.00 0.00"));
    EXPECT_EQ(kilograms[9], QStringLiteral("PenTrend[2] - 0 4 0"));
}
