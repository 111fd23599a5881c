// platform/script/device_shot.h: the presenter's picture of the device
// screen for a scenario's "shot" lines (library vinalis_script_shot, which
// links the Qt presenter; the scripted driver itself does not).
#pragma once

#include <string>

namespace platform::script {

// The whole device screen as the device window shows it now, at scale 1,
// written as a PNG file at path; false when it could not be written. Needs
// a QApplication. Fits ScenarioOptions::shot.
bool saveDeviceShot(const std::string& path);

} // namespace platform::script
