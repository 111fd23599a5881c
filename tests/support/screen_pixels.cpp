// tests/support/screen_pixels.cpp: colours of drawn pictures and the painted
// main menu (see screen_pixels.h).
#include "support/screen_pixels.h"

#include "platform/input.h"
#include "platform/surface.h"

namespace testing_support {

using namespace platform;

// Turns picture pixels into the platform's colours, dropping alpha, and colours into text, so that
// a test can compare and print them. The dialog procedure supplies a known colour to look for,
// filling the rectangle of each owner-drawn item.
Color colorOf(QRgb rgb)
{
    return Color{static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)), static_cast<uint8_t>(qBlue(rgb))};
}

std::string describe(Color c)
{
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
}

intptr_t paintedMenuProc(Window* dialog, Message message, WParam, LParam second)
{
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
        return 0;
    case WM_DRAWITEM: {
        // For this message second carries the address of a DrawItem, so the cast belongs in this
        // case alone.
        const auto* item = reinterpret_cast<const DrawItem*>(second);
        item->surface->rectangle(item->rect, Pen{}, Brush{Brush::Style::Solid, kGreen});
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace testing_support
