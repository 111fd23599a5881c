// platform/qt/render.cpp: pictures of the device screen.
//
// A device window that is never shown is built for the current state and
// rendered into an image; the scenario runner's "shot" uses it, so a shot is
// what the program users run shows, without a display.
#include "platform/qt/render.h"

#include "platform/resources.h"

#include <QCoreApplication>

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
    // The first rendering gives the widgets their sizes; they finish their
    // layout (a text view's scroll bar) in events they post to themselves,
    // which are delivered here, and nothing else of the program's. The
    // second rendering is the picture.
    window.render(&image);
    for (QObject* object : window.findChildren<QObject*>())
        QCoreApplication::sendPostedEvents(object);
    QCoreApplication::sendPostedEvents(&window);
    image.fill(Qt::white);
    window.render(&image);
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace platform
