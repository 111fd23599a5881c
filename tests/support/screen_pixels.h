// tests/support/screen_pixels.h: colours read back from drawn pictures, and
// the main menu's screen with its owner-drawn rows painted in one colour, for
// the presenter's tests.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"

#include <QRgb>

#include <string>

namespace testing_support {

constexpr platform::Color kRed{220, 0, 0};
constexpr platform::Color kGreen{0, 200, 0};
constexpr platform::Color kBlue{0, 0, 230};

// A pixel of a QImage as the platform's colour.
platform::Color colorOf(QRgb rgb);

// "(r, g, b)", for failure messages.
std::string describe(platform::Color c);

// A dialog procedure for a full screen with the shell's OK button whose
// owner-drawn buttons are painted kGreen (the main menu's rows, for one).
intptr_t paintedMenuProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                         platform::LParam second);

} // namespace testing_support
