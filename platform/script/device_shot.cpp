// platform/script/device_shot.cpp: "shot" for the scripted driver, drawn by
// the Qt presenter offscreen.
#include "platform/script/device_shot.h"

#include "platform/qt/render.h"

#include <QImage>
#include <QString>

namespace platform::script {

bool saveDeviceShot(const std::string& path)
{
    const QImage image = renderDeviceScreen();
    return image.save(QString::fromStdString(path), "PNG");
}

} // namespace platform::script
