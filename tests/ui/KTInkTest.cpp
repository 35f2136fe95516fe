// The contrast ratio against figures computed apart from the guidelines' formula, and colours
// made readable on a ground checked over generated colours.

#include "ui/KTInk.h"

#include <gtest/gtest.h>

#include <random>

TEST(KTInk, ContrastRatioMatchesTheGuidelinesFormula)
{
    const struct
    {
        QColor first, second;
        double expected;
    } rows[] = {
        {Qt::white, Qt::black, 21.0},
        {QColor(118, 118, 118), Qt::white, 4.542224959605253},
        {QColor(255, 0, 0), Qt::white, 3.9984767707539985},
        {QColor(176, 0, 0), QColor(239, 239, 239), 6.417079351883865},
        {QColor(0, 0, 255), QColor(53, 53, 53), 1.4275481653338442},
        {QColor(128, 128, 128), QColor(128, 128, 128), 1.0},
    };
    for (const auto& row : rows) {
        EXPECT_NEAR(KTContrastRatio(row.first, row.second), row.expected, 1e-12)
            << row.first.name().toStdString();
        EXPECT_DOUBLE_EQ(KTContrastRatio(row.second, row.first), row.expected);
    }
}

// An ink that reads stays; one that does not becomes the colour of its hue that reads, lighter
// on a dark ground and darker on a light one, no further from it in lightness than it must be.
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
        // Only the ends of the scale may fall short, where nothing of the hue reads.
        if (shown != QColor(Qt::white) && shown != QColor(Qt::black)) {
            EXPECT_GE(KTContrastRatio(shown, ground), least);
        }
        const bool lighter = lightness(shown) > lightness(ink);
        EXPECT_EQ(lighter, KTContrastRatio(Qt::white, ground) >= KTContrastRatio(Qt::black, ground));
        const float hue = ink.toHsl().hslHueF();
        if (ink.toHsl().hslSaturationF() > 0.2 && lightness(shown) > 0.15 && lightness(shown) < 0.85) {
            EXPECT_NEAR(shown.toHsl().hslHueF(), hue, 0.02);
        }
        // A fiftieth of the scale back towards the ink falls short.
        const float back = lightness(shown) + (lighter ? -0.02f : 0.02f);
        if ((back - lightness(ink)) * (lighter ? 1 : -1) > 0) {
            const QColor nearer(QColor::fromHslF(hue, ink.toHsl().hslSaturationF(), back).rgb());
            EXPECT_LT(KTContrastRatio(nearer, ground), least);
        }
    }
}
