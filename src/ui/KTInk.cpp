#include "ui/KTInk.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double Linear(int channel)
{
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

/// The colour of the hue and saturation at the lightness, as a screen shows it (8 bits a channel).
QColor AtLightness(float hue, float saturation, double lightness)
{
    return QColor(QColor::fromHslF(hue, saturation, static_cast<float>(lightness)).rgb());
}

} // namespace

QColor KTGroundColour(const QPalette& palette, KTGround ground)
{
    switch (ground) {
    case KTGround::Base: return palette.color(QPalette::Base);
    case KTGround::Button: return palette.color(QPalette::Button);
    case KTGround::Chosen: return palette.color(QPalette::Highlight);
    case KTGround::Window: break;
    }
    return palette.color(QPalette::Window);
}

QColor KTInkColour(const QPalette& palette, KTGround ground)
{
    switch (ground) {
    case KTGround::Base: return palette.color(QPalette::Text);
    case KTGround::Button: return palette.color(QPalette::ButtonText);
    case KTGround::Chosen: return palette.color(QPalette::HighlightedText);
    case KTGround::Window: break;
    }
    return palette.color(QPalette::WindowText);
}

double KTContrastRatio(const QColor& first, const QColor& second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor KTReadableInk(const QColor& ink, const QColor& ground, double least)
{
    const QColor opaque(ink.toRgb().rgb());
    if (KTContrastRatio(opaque, ground) >= least)
        return opaque;
    // Towards the end of the scale that stands out more from the ground: white on a dark
    // ground, black on a light one.
    const double below = Luminance(ground) + 0.05;
    const bool lighter = 1.05 / below >= below / 0.05;
    float hue = 0, saturation = 0, lightness = 0;
    opaque.getHslF(&hue, &saturation, &lightness);
    // Lightness moves every channel one way, and the contrast with it: halve the interval
    // between a lightness that falls short and one that reaches (or the end of the scale).
    double near = lightness;
    double far = lighter ? 1.0 : 0.0;
    for (int step = 0; step < 24; ++step) {
        const double middle = (near + far) / 2;
        (KTContrastRatio(AtLightness(hue, saturation, middle), ground) >= least ? far : near) = middle;
    }
    return AtLightness(hue, saturation, far);
}
