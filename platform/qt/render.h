// platform/qt/render.h: pictures of the device screen.
#pragma once

#include "platform/qt/device_window.h"

#include <QImage>

namespace platform {

// The whole 240 x 320 device screen as the device window shows it for the
// current platform state: title bar, the shown dialog with its controls,
// menu bar, the input panel when it is shown, and, when box is given, that
// message box over it. Drawn offscreen at scale 1 (independent of the
// screen's scale factor) into a 24-bit image. Needs a QApplication. Owner-
// drawn buttons are painted by their dialog procedures (WM_DRAWITEM) on the
// way, as when a screen comes up.
QImage renderDeviceScreen(const MessageBoxView* box = nullptr);

} // namespace platform
