// tests/support/stub_host.h: a host without a window for the tests that open
// a dialog and look at it, and the scope that installs a host for one test.
#pragma once

#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"

#include <functional>
#include <vector>

namespace testing_support {

// The modal loop of the first dialog runs the test's checks and then ends
// that dialog; message boxes are answered OK and remembered.
class StubHost final : public platform::Host {
public:
    std::function<void(platform::Dialog*)> inLoop;
    std::vector<platform::Text> boxes;
    void runModalLoop(platform::Dialog* dialog) override
    {
        if (inLoop) {
            auto checks = std::move(inLoop);
            inLoop = nullptr;
            checks(dialog);
        }
        platform::endDialog(dialog, 0);
    }
    int messageBox(platform::Dialog*, const platform::Text&, const platform::Text& text, uint32_t) override
    {
        boxes.push_back(text);
        return platform::IDOK;
    }
    bool launchBrowser(const platform::Text&) override { return false; }
    uint64_t now() override { return 0; }
    bool hasInputPanel() override { return true; }
};

// Installs a host with its program directory for one test and leaves the
// platform's host and input panel as they were before.
class HostScope {
public:
    explicit HostScope(platform::Host* host, const platform::Text& programDirectory = u"/tmp/")
    {
        platform::installHost(host, programDirectory);
    }
    ~HostScope()
    {
        platform::installHost(nullptr, u"/tmp/");
        platform::state().panelShown = false;
        platform::state().buttonShown = false;
    }
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;
};

} // namespace testing_support
