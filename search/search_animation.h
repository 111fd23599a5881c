// search/search_animation.h: the search form's busy animation: its start
// and stop, its frames, and the two hooks through which the tests watch its
// thread.
#pragma once

#include "resources/ids.h"
#include "search/search_form.h"

#include <chrono>

namespace platform {
class Surface;
}

// The picture control of the search form that shows the animation.
constexpr int kAnimationControl = ids::search_form::kAnimation;
// The frames: bitmaps 148 to 153, shown in that order and then again from 148.
constexpr int kFirstAnimationFrame = ids::bitmap::kFirstAnimationFrame;
constexpr int kAnimationFrameCount = 6;
// The pause between two frames.
constexpr std::chrono::milliseconds kAnimationFramePeriod{80};

// Shows the animation control of the open form with its first frame, paints
// the form at once and starts the thread that draws the next frame every
// period on the control's own surface. A thread left from an earlier search
// is stopped first. With no form open no thread starts.
void startSearchAnimation();
// Stops the animation thread and waits for it (at most one frame's drawing),
// then hides the control of the open form. Safe to call again, and with no
// form open.
void stopSearchAnimation();

// Draws the frame frameIndex at the top-left corner of the form's
// animationSurface and advances frameIndex, after the last frame back to
// the first. A missing bitmap draws nothing but still advances.
void drawAnimationFrame(SearchForm& form);

// Hooks for the tests. Both are called on the animation thread; set them only
// while no animation runs (the thread reads them without a lock).
struct AnimationHooks {
    // Called as the thread starts, before its first look at the stop flag.
    void (*threadStarted)() = nullptr;
    // Draws one frame in place of Surface::drawBitmap(bitmapId, 0, 0): a
    // recorder that notes which frames were drawn, in which order, on which
    // surface and from which thread (and may then draw them itself).
    void (*drawFrame)(platform::Surface& surface, int bitmapId) = nullptr;
};
// Replaces the hooks; AnimationHooks{} puts the plain behaviour back.
void setAnimationHooks(const AnimationHooks& hooks);
