// search/search_animation.cpp: the search form's busy animation, which runs
// on a thread of its own while a search is under way.
//
// While the user-interface thread builds the statement and the result
// browser runs it, nothing on that thread can draw; so the animation thread
// draws every frame itself onto the picture control's own surface, which is
// safe from any thread, and the presenter shows that surface (also from the
// data-access layer's busy ticks while a statement runs). The two threads
// share the stop flag, the frame index and a wait on a condition variable
// and nothing else. Stopping joins the thread: the wait ends at once when
// the flag is set, so a join lasts at most one frame's drawing, and since
// the animation thread never waits for the user-interface thread, it cannot
// deadlock. The form joins the thread before it closes, so no frame is ever
// drawn into a closed form.
#include "search/search_animation.h"

#include "platform/surface.h"

using namespace platform;

namespace {

AnimationHooks hooks;

// Asks the form's thread to end and waits until it has. The flag is set
// under the wait's mutex, so that the thread cannot miss the wake-up between
// its look at the flag and the start of its wait.
void endAnimationThread(SearchForm& form)
{
    {
        std::lock_guard lock(form.animationMutex);
        form.stopAnimation = 1;
    }
    form.animationWake.notify_all();
    if (form.animationThread.joinable())
        form.animationThread.join();
    form.animationSurface.reset();
}

// The body of the animation thread: until the stop flag is set it draws a
// frame, then sleeps for one frame period in a wait that a stop ends at
// once. It looks at the flag before the first frame (a stop that came
// before the thread ran draws nothing), after each frame and after each
// sleep. It touches only the form's frame index, the stop flag, the wait
// and animationSurface, and never waits for the user-interface thread.
void runSearchAnimation(SearchForm& form)
{
    if (hooks.threadStarted)
        hooks.threadStarted();
    std::unique_lock lock(form.animationMutex);
    while (!form.stopAnimation) {
        // The frame is drawn without the lock, so a stop never waits for it
        // to set the flag.
        lock.unlock();
        drawAnimationFrame(form);
        lock.lock();
        if (form.stopAnimation)
            break;
        form.animationWake.wait_for(lock, kAnimationFramePeriod, [&form] { return form.stopAnimation != 0; });
    }
}

} // namespace

SearchForm::~SearchForm()
{
    endAnimationThread(*this);
}

void setAnimationHooks(const AnimationHooks& newHooks)
{
    hooks = newHooks;
}

void startSearchAnimation()
{
    SearchForm& form = *searchForm;
    endAnimationThread(form);

    Window* control = dialogItem(form.dialog, kAnimationControl);
    std::shared_ptr<Surface> surface = controlSurface(control);
    if (surface) {
        // The picture starts from the first frame, also when the last search
        // left another one on it; it is visible before the work starts.
        surface->drawBitmap(kFirstAnimationFrame, 0, 0);
        showWindow(control, Show::Show);
        updateWindow(form.dialog);
    }

    // Reset before the thread exists and never by the thread itself, so that
    // a stop that comes early is not lost.
    form.frameIndex = 0;
    form.stopAnimation = 0;
    if (!surface)
        return;
    form.animationSurface = std::move(surface);
    form.animationThread = std::thread(runSearchAnimation, std::ref(form));
}

void stopSearchAnimation()
{
    SearchForm& form = *searchForm;
    endAnimationThread(form);
    if (form.dialog)
        showWindow(dialogItem(form.dialog, kAnimationControl), Show::Hide);
}

void drawAnimationFrame(SearchForm& form)
{
    const int index = form.frameIndex;
    const int bitmapId = kFirstAnimationFrame + index;
    if (Surface* surface = form.animationSurface.get()) {
        if (hooks.drawFrame)
            hooks.drawFrame(*surface, bitmapId);
        else
            surface->drawBitmap(bitmapId, 0, 0);
    }
    form.frameIndex = index + 1 < kAnimationFrameCount ? index + 1 : 0;
}
