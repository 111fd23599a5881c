// platform/script/transcript.h: the transcript of a scenario run: one JSON
// object a line for each thing that happens, in the order it happens, so
// that the same run always gives the same transcript.
#pragma once

#include "platform/host.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace platform::script {

class Transcript {
public:
    using json = nlohmann::ordered_json;

    explicit Transcript(std::ostream& out) : out_(out) {}

    // Writes one event as it is and flushes the stream.
    void record(const json& event);
    void flush();

    // The input panel and its button are set one after the other; the
    // transcript tells the pair once, at the next flushPanel() after a change.
    void panelChanged() { panelPending_ = true; }
    void flushPanel();

    void open(const Dialog& dialog);
    void close(const Dialog& dialog, intptr_t result);
    void box(const Text& caption, const Text& text, uint32_t flags);
    void answer(const std::string& button);
    void fullScreen(const Window* window);
    void debug(const Text& text);
    void browser(const Text& path, bool ok);
    void exit(int code);
    // The top dialog's state (null: none open) and the stack of open dialogs.
    void dump(const Dialog* top);
    void fail(int line, const json& expected, const json& actual);
    void error(int line, const std::string& message);

private:
    std::ostream& out_;
    bool panelPending_ = false;
};

} // namespace platform::script
