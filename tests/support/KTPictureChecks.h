#pragma once
// Cheap facts about grabbed pictures: how much ink an area holds and in how many colours.

#include <QImage>
#include <QRect>

#include <map>
#include <set>
#include <vector>

namespace kttest {

/// Ink in an area of a picture: pixels that differ from the background colour, and the number
/// of different colours among them.
struct InkFacts
{
    int pixels = 0;
    int colours = 0;
};

/// The area is clipped to the picture; `background` is compared without alpha. Pixels at least
/// half transparent are no ink.
inline InkFacts InkIn(const QImage& picture, const QRect& area, QRgb background)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRect clipped = area.intersected(image.rect());
    InkFacts facts;
    std::set<QRgb> colours;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 128 || (pixel & 0xFFFFFFu) == (background & 0xFFFFFFu))
                continue;
            ++facts.pixels;
            colours.insert(pixel | 0xFF000000u);
        }
    facts.colours = static_cast<int>(colours.size());
    return facts;
}

/// The colour most pixels of the area have.
inline QRgb CommonColour(const QImage& picture, const QRect& area)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRect clipped = area.intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb common = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            common = colour;
            most = count;
        }
    return common;
}

/// Pieces of ink in a picture: pixels darker than `lightest` grey joined through their eight
/// neighbours, so that two glyphs with no white pixel between them are one piece.
inline int InkPieces(const QImage& picture, int lightest = 224)
{
    QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    const auto take = [&](int x, int y) { // unvisited ink at (x, y), now visited
        if (!image.rect().contains(x, y) || image.scanLine(y)[x] >= lightest)
            return false;
        image.scanLine(y)[x] = 255;
        return true;
    };
    int pieces = 0;
    std::vector<QPoint> stack;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!take(x, y))
                continue;
            ++pieces;
            for (stack.push_back(QPoint(x, y)); !stack.empty();) {
                const QPoint p = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (take(p.x() + dx, p.y() + dy))
                            stack.push_back(QPoint(p.x() + dx, p.y() + dy));
            }
        }
    return pieces;
}

} // namespace kttest
