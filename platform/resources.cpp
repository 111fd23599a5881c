// platform/resources.cpp: the mapping of dialog units to pixels and the
// sizes of the bitmaps among the resources.
#include "platform/resources.h"

#include "platform/qt_support.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Base units of an 8-point template font: 6 px average width, 13 px height;
// a horizontal dialog unit is a quarter of the width, a vertical one an
// eighth of the height.
constexpr double kBaseHorizontal = 1.5;
constexpr double kBaseVertical = 1.625;
constexpr int kBasePoints = 8;
} // namespace

Rect UnitScale::toPixels(const Rect& units) const
{
    // Edges are rounded, not sizes, so that adjacent controls stay adjacent.
    const int left = static_cast<int>(std::lround(units.x * horizontal));
    const int top = static_cast<int>(std::lround(units.y * vertical));
    const int right = static_cast<int>(std::lround((units.x + units.width) * horizontal));
    const int bottom = static_cast<int>(std::lround((units.y + units.height) * vertical));
    return Rect{left, top, right - left, bottom - top};
}

UnitScale unitScaleFor(const DialogTemplate& dialogTemplate)
{
    const int points = dialogTemplate.fontPoints > 0 ? dialogTemplate.fontPoints : kBasePoints;
    UnitScale scale{kBaseHorizontal * points / kBasePoints, kBaseVertical * points / kBasePoints};
    // A large template font would push the template off the screen; it is
    // scaled down to fit the client area instead.
    const Rect& r = dialogTemplate.rect;
    if (r.width > 0 && (r.x + r.width) * scale.horizontal > kClientWidth)
        scale.horizontal = static_cast<double>(kClientWidth) / (r.x + r.width);
    if (r.height > 0 && (r.y + r.height) * scale.vertical > kClientHeight)
        scale.vertical = static_cast<double>(kClientHeight) / (r.y + r.height);
    return scale;
}

int templateFontCellHeight(const DialogTemplate& dialogTemplate)
{
    // The base height of 13 px belongs to an 8-point font; the cell grows
    // with the vertical unit.
    const UnitScale scale = unitScaleFor(dialogTemplate);
    return std::max(8, static_cast<int>(std::lround(scale.vertical * 8)));
}

BitmapInfo bitmapInfo(int bitmapId)
{
    const QImage image = bitmapImage(bitmapId);
    if (image.isNull())
        return BitmapInfo{};
    return BitmapInfo{image.width(), image.height()};
}

} // namespace platform
