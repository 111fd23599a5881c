// search/search_form.h: the wine search form (template 126) and its module
// object, which the result browser shares: the form starts the busy
// animation (search/search_animation.h), and either side stops it.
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
    platform::Window* dialog = nullptr; // the open form; null while no form is open
    const platform::Font* titleFont = nullptr; // bold, 20 px, "Tahoma": the title 1000
    const platform::Font* labelFont = nullptr; // bold, 13 px, "Tahoma": labels and the button 1011
    int16_t qualityClass = 0; // 0 "egal", 1-4 the quality classes
    // The screen that runs the statement and shows its hits: the result
    // browser's procedure, handed in when the module objects are made.
    platform::DialogProc resultScreen = nullptr;
    std::thread animationThread; // the animation thread of the last search
    std::atomic<int32_t> frameIndex{0}; // index 0-5 of the next animation frame
    std::atomic<int32_t> stopAnimation{0}; // non-zero asks the animation thread to end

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
extern SearchForm* searchForm; // made and released by app/modules.cpp

// The form's dialog procedure: lists, slider, colour panels, input panel,
// and "Suche starten", which runs the search through resultScreen.
intptr_t searchFormDialogProc(platform::Window* dialog, platform::Message message, platform::WParam first,
                              platform::LParam second);

// Refills the region combo of the open form after a blank entry: every
// region (allRegions), or the chosen country's regions in alphabetical
// order. Nothing happens while no form is open.
void refreshRegionList(bool allRegions);
