// search/search_form.h: the wine search form (template 126) and its module
// object, which the result browser shares: the form starts the busy
// animation, and either side stops it.
#pragma once

#include "platform/dialog.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class Surface;
}

struct SearchForm {
    platform::Window* dialog = nullptr;          // the open form; null while no form is open
    const platform::Font* titleFont = nullptr;   // bold, 20 px, "Tahoma": the title 1000
    const platform::Font* labelFont = nullptr;   // bold, 13 px, "Tahoma": labels and the button 1011
    int16_t qualityClass = 0;                    // 0 "egal", 1-4 the quality classes
    std::thread animationThread;                 // the animation thread of the last search
    std::atomic<int32_t> frameIndex{0};          // index 0-5 of the next animation frame
    std::atomic<int32_t> stopAnimation{0};       // non-zero asks the animation thread to end

    // The surface of the picture 1075 that the running animation draws on:
    // set before its thread starts, dropped after the thread has been joined,
    // so the thread reads it without a lock.
    std::shared_ptr<platform::Surface> animationSurface;
    // The animation thread sleeps between frames in a wait on these, which a
    // stop ends at once; the mutex guards nothing but that wait.
    std::mutex animationMutex;
    std::condition_variable animationWake;

    SearchForm() = default;
    SearchForm(const SearchForm&) = delete;
    SearchForm& operator=(const SearchForm&) = delete;
    // A running animation is stopped and its thread joined first: a
    // std::thread must never be destroyed while it can still be joined.
    ~SearchForm();
};

// The form's dialog procedure: lists, slider, colour panels, input panel,
// and "Suche starten", which runs the search through the result browser.
intptr_t searchFormDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                              platform::LParam second);

// Refills the region combo 1014 of the open form: a single blank entry, then
// every region in the order of ID_REGION when allRegions is set, else the
// regions of the country chosen in the country combo 1013 in alphabetical
// order (none when the country has no row in Land). The combo shows no
// selection afterwards. Names and codes from the catalogue reach the
// statements with their single quotes doubled. Nothing happens while no
// form is open.
void refreshRegionList(bool allRegions);

// Shows the animation control 1075 of the open form with its first frame,
// paints the form at once and starts the animation thread, which draws the
// frames 148 to 153 in turn every 80 ms on the control's own surface. A
// thread left from an earlier search is stopped and joined first. With no
// form open only the frame index and the stop flag are reset and no thread
// starts.
void startSearchAnimation();
// Sets the stop flag, wakes the animation thread from its sleep and joins
// it, which takes at most the drawing of one frame (the thread never waits
// for this thread), then hides the control 1075 of the open form. With no
// thread running it only sets the flag, and with no form open nothing is
// hidden. Safe to call again.
void stopSearchAnimation();
