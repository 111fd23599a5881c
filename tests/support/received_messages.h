// tests/support/received_messages.h: what a test's dialog procedure records
// of the messages it receives.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"
#include "platform/window.h"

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

// The kinds of message a test's dialog records (recordingDialog).
enum RecordedKinds : unsigned {
    kRecordCommands = 1,
    kRecordNotices = 2,
    kRecordScrolls = 4,
    kRecordMoves = 8,
};

// What the test dialogs' procedures share: WM_INITDIALOG sets the dialog
// up with initFlags, the messages of the kinds asked for are recorded
// (recordMessage), and OK ends the dialog with 7. Returns 0, as a dialog
// procedure that handles nothing else.
inline intptr_t recordingDialog(std::vector<Received>& received, unsigned kinds, uint32_t initFlags,
                                platform::Window* dialog, platform::Message message, platform::WParam first,
                                platform::LParam second)
{
    using namespace platform;
    const bool wanted =
        (message == WM_COMMAND && (kinds & kRecordCommands)) || (message == WM_NOTIFY && (kinds & kRecordNotices)) ||
        (message == WM_HSCROLL && (kinds & kRecordScrolls)) || (message == WM_MOUSEMOVE && (kinds & kRecordMoves));
    if (message == WM_INITDIALOG) {
        initDialog(dialog, initFlags);
    } else if (wanted) {
        recordMessage(received, message, first, second);
    }
    if (message == WM_COMMAND && lowWord(first) == IDOK) {
        endDialog(dialog, 7);
    }
    return 0;
}

} // namespace testing_support
