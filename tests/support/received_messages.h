// tests/support/received_messages.h: what a test's dialog procedure records
// of the messages it receives.
#pragma once

#include "platform/types.h"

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

} // namespace testing_support
