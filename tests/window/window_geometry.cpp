// tests/window/window_geometry.cpp: prints where every control of every
// dialog template lies on the device screen, for the window tests
// (window_test.py), which click at points computed from it.
//
// One line per control: template id, control id, class, and the rectangle
// in client-area pixels (x y width height), mapped from dialog units as the
// dialogs map them, a picture taking its bitmap's size.
#include "platform/resources.h"
#include "resources/program_resources.h"

#include <cstdio>

int main()
{
    using namespace platform;
    installResources(resources::programResources());
    static const char* const classes[] = {"Dialog",  "Static",   "Button",     "CheckBox",  "Edit", "ComboBox",
                                          "ListBox", "TreeView", "TabControl", "ScrollBar", "Shell"};
    for (const DialogTemplate& tpl : allTemplates()) {
        const UnitScale scale = unitScaleFor(tpl);
        for (const ControlTemplate& control : tpl.controls) {
            Rect r = scale.toPixels(control.rect);
            if (control.bitmap) {
                const BitmapInfo info = bitmapInfo(control.bitmap);
                if (info.width > 0) {
                    r.width = info.width;
                    r.height = info.height;
                }
            }
            std::printf("%d %d %s %d %d %d %d\n", tpl.id, control.id, classes[static_cast<int>(control.controlClass)],
                        r.x, r.y, r.width, r.height);
        }
    }
    return 0;
}
