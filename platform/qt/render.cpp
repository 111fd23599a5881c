// platform/qt/render.cpp: pictures of the device screen.
//
// A device window that is never shown is built for the current state and
// rendered into an image; the scenario runner's "shot" uses it, so a shot is
// what the program users run shows, without a display.
#include "platform/qt/render.h"

#include "platform/resources.h"

namespace platform {

QImage renderDeviceScreen(const MessageBoxView* box)
{
    DeviceWindow window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.syncNow();
    if (box)
        window.showMessageBox(*box);
    QImage image(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::white);
    window.render(&image);
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace platform
