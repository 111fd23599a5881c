// search/search_animation.h: the parts of the search form's busy animation
// beside startSearchAnimation and stopSearchAnimation (search_form.h): its
// frames, the body of its thread, and the two hooks through which the tests
// watch that thread.
#pragma once

#include "search/search_form.h"

#include <chrono>

namespace platform {
class Surface;
}

// The picture control of the search form that shows the animation.
constexpr int kAnimationControl = 1075;
// The frames: bitmaps 148 to 153, shown in that order and then again from 148.
constexpr int kFirstAnimationFrame = 148;
constexpr int kAnimationFrameCount = 6;
// The pause between two frames.
constexpr std::chrono::milliseconds kAnimationFramePeriod{80};

// The body of the animation thread of form: until the stop flag is set it
// draws a frame, then sleeps for one frame period in a wait that a stop ends
// at once. It looks at the flag before the first frame (a stop that came
// before the thread ran draws nothing), after each frame and after each
// sleep. It touches only the form's frame index, the stop flag, the wait and
// the surface in animationSurface, and never waits for the user-interface
// thread.
void runSearchAnimation(SearchForm& form);

// Draws the frame frameIndex (bitmap 148 + frameIndex) at the top-left
// corner of the form's animationSurface and advances frameIndex, from 5 back
// to 0. A missing bitmap draws nothing but still advances.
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
