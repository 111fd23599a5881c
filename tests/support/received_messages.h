// tests/support/received_messages.h: what a test's dialog procedure records
// of the messages it receives.
#pragma once

#include "platform/types.h"

#include <vector>

namespace testing_support {

// One message a dialog procedure received: the command's control id and
// notification code, or the stylus point.
struct Received {
    platform::Message message;
    int id;
    int code;
    int x;
    int y;
};

// Records a message of the kinds the tests look at into received: a
// command with its control id (id) and notification code (code), a notice
// (WM_NOTIFY) with its control id, a scroll step (WM_HSCROLL) with its scroll
// code (id), and a stylus move with its point. Any other message is left
// out.
inline void recordMessage(std::vector<Received>& received, platform::Message message, platform::WParam first,
                          platform::LParam second)
{
    using namespace platform;
    switch (message) {
    case WM_COMMAND:
        received.push_back({message, lowWord(first), highWord(first), 0, 0});
        break;
    case WM_NOTIFY:
        received.push_back({message, static_cast<int>(first), 0, 0, 0});
        break;
    case WM_HSCROLL:
        received.push_back({message, lowWord(first), 0, 0, 0});
        break;
    case WM_MOUSEMOVE:
        received.push_back({message, 0, 0, pointX(second), pointY(second)});
        break;
    default:
        break;
    }
}

} // namespace testing_support
