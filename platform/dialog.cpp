// platform/dialog.cpp: modal dialogs, message boxes, timers and the shell
// services, over the host in use (platform/host.h).
//
// A dialog's life: made from its template, WM_INITDIALOG, shown (unless it
// ended during its initialisation), its modal loop in the host, WM_DESTROY,
// removed. Whenever a dialog becomes the top one on the screen, by being
// shown or uncovered by a closed dialog or message box, it receives WM_PAINT,
// as a window does that the screen exposes.
#include "platform/dialog.h"

#include "platform/database/database.h"
#include "platform/host.h"
#include "platform/resources.h"
#include "platform/surface.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

// The one state that every function here shares, built on the first call, so code that runs before
// installHost finds it ready, with no directory set.
PlatformState& state()
{
    static PlatformState s;
    return s;
}

void installHost(Host* host, const Text& programDirectory)
{
    PlatformState& s = state();
    s.host = host;
    s.programDirectory = programDirectory;
    // moduleFileName appends the name directly, so the separator has to be here: "/app" becomes
    // "/app/", an empty directory becomes "/".
    if (s.programDirectory.empty() || s.programDirectory.back() != u'/')
        s.programDirectory += u'/';
}

Dialog* topDialog()
{
    auto& stack = state().stack;
    return stack.empty() ? nullptr : stack.back();
}

namespace {

// Compares addresses only and never reads through window, so null or a pointer to a dialog already
// closed simply gives false. The casts to Dialog in endDialog and initDialog rest on this answer,
// since the stack holds nothing but dialogs.
bool isOpen(const Window* window)
{
    const auto& stack = state().stack;
    return window && std::find(stack.begin(), stack.end(), window) != stack.end();
}

// Paints the top dialog when it is on the screen.
void exposeTop()
{
    Dialog* top = topDialog();
    // A dialog still in WM_INITDIALOG is not shown yet; a message box closing over it must not
    // paint it, as dialogBox sends its first WM_PAINT afterwards.
    if (top && top->shown && !top->ended)
        sendMessage(top, WM_PAINT, 0, 0);
}

std::unique_ptr<Dialog> makeDialog(const DialogTemplate& tpl, Dialog* owner, DialogProc proc)
{
    auto dialog = std::make_unique<Dialog>();
    const UnitScale scale = unitScaleFor(tpl);
    dialog->controlClass = ControlClass::Dialog;
    dialog->templateId = tpl.id;
    dialog->proc = proc;
    dialog->owner = owner;
    dialog->style = tpl.style;
    dialog->text = tpl.title ? tpl.title : u"";
    // A dialog is its own dialog, so updateWindow and the timer clean-up in dialogBox can follow
    // this pointer from a control and from the dialog alike.
    dialog->dialog = dialog.get();
    // Only the template's size counts; its position is dropped and the dialog starts at 0,0.
    dialog->rect = scale.toPixels(Rect{0, 0, tpl.rect.width, tpl.rect.height});
    // The surface has the full client size whatever the rect is, so initDialog can enlarge the
    // dialog without making a new one.
    dialog->surface = std::make_unique<Surface>(kClientWidth, kClientHeight, kWhite);
    for (const ControlTemplate& ct : tpl.controls) {
        auto control = std::make_unique<Window>();
        control->controlClass = ct.controlClass;
        control->id = ct.id;
        control->style = ct.style;
        control->text = ct.text ? ct.text : u"";
        control->rect = scale.toPixels(ct.rect);
        control->visible = ct.initially == Initially::Shown;
        control->enabled = (ct.style & WS_DISABLED) == 0;
        control->dialog = dialog.get();
        control->bitmap = ct.bitmap;
        if (ct.bitmap) {
            // A picture static takes the size of its picture.
            const BitmapInfo info = bitmapInfo(ct.bitmap);
            // Without a usable width the control keeps the size from its template; the position
            // comes from the template in either case.
            if (info.width > 0) {
                control->rect.width = info.width;
                control->rect.height = info.height;
            }
        }
        dialog->controls.push_back(std::move(control));
    }
    return dialog;
}

} // namespace

// Returns only after the dialog is closed and freed, with the result given to endDialog, or -1
// when the template or the procedure is missing; in that case nothing was put on the stack and no
// message was sent.
intptr_t dialogBox(int templateId, Window* owner, DialogProc proc, LParam param)
{
    PlatformState& s = state();
    const DialogTemplate* tpl = findTemplate(templateId);
    if (!tpl || !proc)
        return -1;
    Dialog* ownerDialog = owner && owner->is(ControlClass::Dialog) ? static_cast<Dialog*>(owner) : nullptr;
    std::unique_ptr<Dialog> dialog = makeDialog(*tpl, ownerDialog, proc);
    Dialog* d = dialog.get();
    // The first dialog of a run starts the program's first action.
    if (s.stack.empty())
        beginUserAction();
    // On the stack before WM_INITDIALOG, because initDialog and endDialog refuse a dialog that is
    // not there.
    s.stack.push_back(d);
    if (s.host)
        s.host->dialogCreated(d);

    proc(d, WM_INITDIALOG, 0, param);
    if (!d->ended) {
        d->shown = true;
        if (s.host)
            s.host->dialogShown(d);
        sendMessage(d, WM_PAINT, 0, 0);
        // The first WM_PAINT may already have ended the dialog, and then its loop must not start.
        // With no host there is no loop at all and the dialog goes straight on to WM_DESTROY.
        if (!d->ended && s.host)
            s.host->runModalLoop(d);
    }

    proc(d, WM_DESTROY, 0, 0);
    // Timers of the dialog and of its controls go before their windows are freed, or runDueTimers
    // would call with dangling pointers. This follows WM_DESTROY, so timers set during that
    // message are caught too; timers without a window stay.
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [d](const TimerEntry& t) { return t.window && t.window->dialog == d; }),
                   s.timers.end());
    s.stack.erase(std::remove(s.stack.begin(), s.stack.end(), d), s.stack.end());
    // Read only now, after WM_DESTROY, and copied because d is freed before the return.
    const intptr_t result = d->result;
    if (s.host) {
        s.host->dialogDestroyed(d, result);
        s.host->timersChanged();
    }
    dialog.reset();
    exposeTop();
    return result;
}

// Only marks the dialog; the teardown is left to dialogBox once the modal loop returns. The first
// result stands: after endDialog(d, 1), a call of endDialog(d, 2) also returns true, but dialogBox
// returns 1.
bool endDialog(Window* dialog, intptr_t result)
{
    if (!isOpen(dialog))
        return false;
    auto* d = static_cast<Dialog*>(dialog);
    if (!d->ended) {
        d->ended = true;
        d->result = result;
    }
    return true;
}

// Goes from the top dialog down to the first one. Dialogs that have already ended keep their
// result, the others get 0.
void endAllDialogs()
{
    auto& stack = state().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        endDialog(*it, 0);
}

bool initDialog(Window* dialog, uint32_t flags)
{
    if (!isOpen(dialog))
        return false;
    auto* d = static_cast<Dialog*>(dialog);
    d->shellFlags = flags;
    // The panel goes down with the dialog's set-up; the presenter shows it
    // with the dialog's change below. It is not a request of the screen's to
    // the input-panel service, so no panel notice is given.
    if (flags & SHIDIF_SIPDOWN)
        state().panelShown = false;
    if (flags & SHIDIF_SIZEDLGFULLSCREEN) {
        d->fullScreen = true;
        d->rect = Rect{0, 0, kClientWidth, kClientHeight};
        if (state().host)
            state().host->windowChanged(d);
        // Sent after the rect is set, so a handler that lays out the controls reads the new size.
        sendMessage(d, WM_SIZE, 0, makeLParam(kClientWidth, kClientHeight));
    } else if (state().host) {
        state().host->windowChanged(d);
    }
    return true;
}

void updateWindow(Window* window)
{
    // A control leads to its dialog, so the whole dialog is painted, not the control alone.
    Window* dialog = window ? window->dialog : nullptr;
    if (!isOpen(dialog) || !state().host)
        return;
    state().host->paintNow(static_cast<Dialog*>(dialog));
}

void busyTick()
{
    if (Host* host = state().host)
        host->busyTick();
}

void Host::waitForLock(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void waitForLock(uint32_t milliseconds)
{
    if (Host* host = state().host)
        host->waitForLock(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool setFullScreen(Window* window, uint32_t flags)
{
    if (!window)
        return false;
    if (state().host)
        state().host->fullScreenChanged(window, flags);
    return true;
}

int messageBox(Window* owner, const Text& text, const Text& caption, uint32_t flags)
{
    PlatformState& s = state();
    Dialog* ownerDialog = owner && owner->is(ControlClass::Dialog) ? static_cast<Dialog*>(owner) : nullptr;
    // The low four bits of flags choose the buttons, so icon bits do not disturb the test. With no
    // host to ask, a yes/no question counts as answered with no.
    const int answer =
        s.host ? s.host->messageBox(ownerDialog, caption, text, flags) : ((flags & 0xF) == MB_YESNO ? IDNO : IDOK);
    exposeTop();
    return answer;
}

// --- timers -----------------------------------------------------------------

uintptr_t setTimer(Window* window, uintptr_t id, uint32_t milliseconds, TimerProc proc)
{
    PlatformState& s = state();
    const uint64_t now = s.host ? s.host->now() : 0;
    // At least 1, because runDueTimers moves a timer on by its period until it lies past the
    // present; a period of 0 would keep it there forever.
    const uint32_t period = std::max<uint32_t>(milliseconds, 1);
    auto it = std::find_if(s.timers.begin(), s.timers.end(),
                           [&](const TimerEntry& t) { return t.window == window && t.id == id; });
    // Window and id together identify a timer, so setting the same pair again replaces the entry
    // and restarts it: at time 1000 with a period of 250 it is next due at 1250.
    TimerEntry entry{window, id, period, now + period, proc, ++s.timerSequence};
    if (it != s.timers.end())
        *it = entry;
    else
        s.timers.push_back(entry);
    if (s.host)
        s.host->timersChanged();
    return id;
}

bool killTimer(Window* window, uintptr_t id)
{
    PlatformState& s = state();
    auto it = std::find_if(s.timers.begin(), s.timers.end(),
                           [&](const TimerEntry& t) { return t.window == window && t.id == id; });
    if (it == s.timers.end())
        return false;
    s.timers.erase(it);
    if (s.host)
        s.host->timersChanged();
    return true;
}

uint64_t nextTimerDue()
{
    // The value returned when no timer is set. A timer that is overdue gives a time in the past.
    uint64_t due = UINT64_MAX;
    for (const TimerEntry& t : state().timers)
        due = std::min(due, t.due);
    return due;
}

// Runs due timers in order of due time, equal ones by the lower sequence, and searches afresh each
// round because a callback may change the list. Missed periods are made up one by one: due at 1000
// with period 100 and now at 1250, a timer fires for 1000, 1100 and 1200 and then waits for 1300.
void runDueTimers(uint64_t now)
{
    PlatformState& s = state();
    for (;;) {
        auto next = s.timers.end();
        for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
            if (it->due <= now && (next == s.timers.end() || it->due < next->due ||
                                   (it->due == next->due && it->sequence < next->sequence)))
                next = it;
        if (next == s.timers.end())
            break;
        // Reschedule before the call: the callback may kill or set timers.
        const TimerEntry fired = *next;
        next->due += next->period;
        // A new sequence number puts the timer behind others due at the same moment, so they take
        // turns.
        next->sequence = ++s.timerSequence;
        beginUserAction(); // each timer's run is an action of its own
        // The callback receives the time the timer was due, not the present one, cut to 32 bits.
        if (fired.proc)
            fired.proc(fired.window, WM_TIMER, fired.id, static_cast<uint32_t>(fired.due));
        else
            sendMessage(fired.window, WM_TIMER, fired.id, 0);
    }
    if (s.host)
        s.host->timersChanged();
}

// --- shell ------------------------------------------------------------------

Window* findWindow(const Text& className)
{
    // Static, so callers get the same two addresses each time and must not free them. Neither
    // window is on the dialog stack.
    static Window panel, button;
    if (!state().host || !state().host->hasInputPanel())
        return nullptr;
    for (Window* w : {&panel, &button}) {
        w->controlClass = ControlClass::Shell;
    }
    panel.text = u"SipWndClass";
    button.text = u"MS_SIPBUTTON";
    if (className == panel.text)
        return &panel;
    if (className == button.text)
        return &button;
    return nullptr;
}

bool launchBrowser(const Text& documentPath)
{
    return state().host ? state().host->launchBrowser(documentPath) : false;
}

Text moduleFileName()
{
    return state().programDirectory + u"vinalis";
}

void debugOutput(const Text& text)
{
    if (state().host)
        state().host->debugLine(text);
}

} // namespace platform
