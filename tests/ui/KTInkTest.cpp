// The colours the dialogs' own pieces draw in: the contrast ratio against the accessibility
// guidelines' own figures, and a colour made readable on a ground checked over generated colours.

#include "ui/KTInk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

TEST(KTInk, ContrastRatioMatchesTheGuidelinesFormula)
{
    // Expected values from (L1 + 0.05) / (L2 + 0.05) of the sRGB luminances, computed apart.
    const struct
    {
        QColor first, second;
        double expected;
    } rows[] = {
        {QColor(255, 255, 255), QColor(0, 0, 0), 21.0},
        {QColor(118, 118, 118), QColor(255, 255, 255), 4.542224959605253},
        {QColor(255, 0, 0), QColor(255, 255, 255), 3.9984767707539985},
        {QColor(176, 0, 0), QColor(239, 239, 239), 6.417079351883865},
        {QColor(0, 0, 255), QColor(53, 53, 53), 1.4275481653338442},
        {QColor(0, 128, 0), QColor(255, 255, 255), 5.137402780824574},
        {QColor(128, 128, 128), QColor(128, 128, 128), 1.0},
    };
    for (const auto& row : rows) {
        EXPECT_NEAR(KTContrastRatio(row.first, row.second), row.expected, 1e-12)
            << row.first.name().toStdString();
        EXPECT_DOUBLE_EQ(KTContrastRatio(row.second, row.first), KTContrastRatio(row.first, row.second));
    }
}

// Over generated inks and grounds: an ink that reads stays as it is; one that does not becomes
// the colour of its hue that reads, lighter on a dark ground and darker on a light one, and
// no further from it in lightness than it must be.
TEST(KTInk, ReadableInkKeepsTheHueAndMovesNoFurtherThanItMust)
{
    std::mt19937 generator(55);
    std::uniform_int_distribution<int> channel(0, 255);
    const auto lightness = [](const QColor& colour) { return colour.toHsl().lightnessF(); };
    for (int i = 0; i < 3000; ++i) {
        const QColor ink(channel(generator), channel(generator), channel(generator));
        const QColor ground(channel(generator), channel(generator), channel(generator));
        const double least = i % 2 == 0 ? KTTextContrast : KTLineContrast;
        const QColor shown = KTReadableInk(ink, ground, least);
        SCOPED_TRACE(ink.name().toStdString() + " on " + ground.name().toStdString());
        if (KTContrastRatio(ink, ground) >= least) {
            EXPECT_EQ(shown, ink);
            continue;
        }
        const bool white = shown == QColor(Qt::white);
        const bool black = shown == QColor(Qt::black);
        // Only the ends of the scale may fall short, where nothing of the hue reads.
        if (!white && !black) {
            EXPECT_GE(KTContrastRatio(shown, ground), least);
        }
        const bool lighter = lightness(shown) > lightness(ink);
        EXPECT_EQ(lighter, KTContrastRatio(Qt::white, ground) >= KTContrastRatio(Qt::black, ground));
        const double hue = ink.toHsl().hslHueF();
        if (ink.toHsl().hslSaturationF() > 0.2 && lightness(shown) > 0.15 && lightness(shown) < 0.85) {
            EXPECT_NEAR(shown.toHsl().hslHueF(), hue, 0.02);
        }
        // A fiftieth of the scale back towards the ink falls short.
        const double back = lightness(shown) + (lighter ? -0.02 : 0.02);
        if ((back - lightness(ink)) * (lighter ? 1 : -1) > 0) {
            const QColor nearer = QColor::fromHslF(hue < 0 ? -1.f : static_cast<float>(hue),
                                                   ink.toHsl().hslSaturationF(), static_cast<float>(back));
            EXPECT_LT(KTContrastRatio(QColor(nearer.rgb()), ground), least);
        }
    }
}
