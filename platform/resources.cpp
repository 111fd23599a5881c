// platform/resources.cpp: the program's installed templates and strings,
// the mapping of dialog units to pixels and the sizes of the bitmaps among
// the resources.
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

ProgramResources installed;
} // namespace

void installResources(const ProgramResources& resources)
{
    installed = resources;
}

const DialogTemplate* findTemplate(int templateId)
{
    const auto end = installed.templates.end();
    const auto found = std::lower_bound(installed.templates.begin(), end, templateId,
                                        [](const DialogTemplate& t, int id) { return t.id < id; });
    return found != end && found->id == templateId ? &*found : nullptr;
}

const char16_t* controlName(int templateId, int controlId)
{
    for (const ControlName& n : installed.names)
        if (n.templateId == templateId && n.controlId == controlId)
            return n.name;
    return nullptr;
}

std::span<const DialogTemplate> allTemplates()
{
    return installed.templates;
}

bool loadString(int stringId, Text& text)
{
    const auto end = installed.strings.end();
    const auto found = std::lower_bound(installed.strings.begin(), end, stringId,
                                        [](const StringResource& e, int id) { return e.id < id; });
    if (found == end || found->id != stringId) {
        // Like the platform's own call, a missing string leaves an empty text
        // behind rather than the previous content.
        text.clear();
        return false;
    }
    text = found->text;
    return true;
}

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
