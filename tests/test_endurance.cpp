// tests/test_endurance.cpp: long runs in one process: 10,000 searches and
// 1,000 bookmark save-and-delete cycles through the real screens, and 1,000
// quick start-stop cycles of the search animation.
//
// In the normal build these show that nothing fails on the thousandth
// round and that the heap in use does not grow between an early and the
// last round (mallinfo2; a leak of one statement's texts per search would
// add megabytes). tools/sanitizers.sh runs the same programs under
// LeakSanitizer (asan) and ThreadSanitizer (tsan), which report any leak or
// race of these rounds.
#include "app/main_menu.h"
#include "app/modules.h"
#include "platform/dialog.h"
#include "platform/script/scenario.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "search/search_animation.h"
#include "support/catalog_fixture.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <iostream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Heap bytes in use, or 0 where the allocator does not tell (the
// sanitizers' allocators).
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// A transcript that keeps only its last few thousand characters, so that
// the transcript of thousands of rounds does not itself grow the heap.
class TailBuffer : public std::streambuf {
public:
    const std::string& tail() const { return tail_; }

protected:
    int overflow(int c) override
    {
        if (c != EOF) {
            const char ch = static_cast<char>(c);
            xsputn(&ch, 1);
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        tail_.append(s, static_cast<size_t>(n));
        if (tail_.size() > 2 * kKept)
            tail_.erase(0, tail_.size() - kKept);
        return n;
    }

private:
    static constexpr size_t kKept = 4000;
    std::string tail_ = std::string(2 * kKept + 1, ' ');
};

// Plays the rounds in one run of the program. The heap is read on the
// scenario's two waits, after the warm-up rounds and after the last round
// (a timer of one millisecond fires once on each "wait 1"), while the
// program still runs with the form open.
std::vector<size_t> gHeapSamples;
void measureHeap(platform::Window*, platform::Message, uintptr_t, uint32_t)
{
    gHeapSamples.push_back(heapInUse());
}
int runMeasuredProgram()
{
    static const char instanceTag = 0;
    createModuleObjects();
    platform::setTimer(nullptr, 0xEA7, 1, measureHeap);
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

void playRounds(const std::string& name, const std::string& start, const std::string& round, int warmUp, int rounds)
{
    const fs::path dir = testing_support::makeProgramDirectory("endurance-" + name, "results");
    std::string scenario = start;
    for (int i = 0; i < warmUp; ++i)
        scenario += round;
    scenario += "wait 1\n";
    for (int i = warmUp; i < rounds; ++i)
        scenario += round;
    scenario += "wait 1\nok\nexpect dialog 102\n";
    platform::script::ScenarioOptions options;
    options.programDirectory = dir.string() + "/";
    options.shotsDirectory = dir.string();
    TailBuffer buffer;
    std::ostream transcript(&buffer);
    gHeapSamples.clear();
    const int status = platform::script::runScenario(options, scenario, runMeasuredProgram, transcript);
    EXPECT_EQ(status, 0) << buffer.tail();
    ASSERT_EQ(gHeapSamples.size(), 2u);
    std::cout << "[ endurance ] " << name << ": " << rounds << " rounds, heap in use after " << warmUp << " rounds "
              << gHeapSamples[0] << " bytes, after the last " << gHeapSamples[1] << " bytes\n";
    if (gHeapSamples[0] > 0) {
        // Everything of a round is released by the next: what remains after
        // thousands of rounds is the same as after the first hundred.
        EXPECT_LT(gHeapSamples[1], gHeapSamples[0] + 512 * 1024)
            << "the heap grew from " << gHeapSamples[0] << " to " << gHeapSamples[1] << " bytes";
    }
}

TEST(Endurance, TenThousandSearchesInOneRun)
{
    // Red wines ticked; each round searches, shows the first hit and goes
    // back to the form.
    playRounds("searches", "tap 1007\ntap 1015\n", "tap 1011\ntree 1001 #0 #0\nok\n", 200, 10000);
}

TEST(Endurance, ThousandBookmarkSaveAndDeleteCyclesInOneRun)
{
    playRounds("bookmarks", "tap 1007\ntap 1015\n",
               "tap 1011\ntree 1001 #0 #0\ntab 1002 2\ntap 1067\ntype 1065 \"Notiz\"\ntap 1066\n"
               "expect box HINWEIS \"Das Lesezeichen wurde gespeichert.\"\nanswer ok\n"
               "tap 1067\nanswer yes\nok\n",
               100, 1000);
}

// A form with only the animation's picture, as the search form has it.
struct PictureForm {
    platform::Dialog dialog;
    platform::Window* picture = nullptr;
    PictureForm()
    {
        dialog.controlClass = platform::ControlClass::Dialog;
        dialog.dialog = &dialog;
        dialog.templateId = 126;
        auto control = std::make_unique<platform::Window>();
        control->controlClass = platform::ControlClass::Static;
        control->id = kAnimationControl;
        control->style = platform::SS_BITMAP;
        control->bitmap = kFirstAnimationFrame;
        control->rect = platform::Rect{40, 117, 159, 106};
        control->visible = false;
        control->dialog = &dialog;
        picture = control.get();
        dialog.controls.push_back(std::move(control));
    }
};

TEST(Endurance, ThousandQuickStartStopCyclesOfTheAnimation)
{
    if (searchForm == nullptr)
        createModuleObjects();
    PictureForm form;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(0, 3);
    for (int cycle = 0; cycle < 1000; ++cycle) {
        // Every fourth cycle without an open form; the others stop before
        // the first frame (no pause), during the first frames, or twice.
        const bool formOpen = cycle % 4 != 3;
        searchForm->dialog = formOpen ? &form.dialog : nullptr;
        startSearchAnimation();
        const int kind = pause(random);
        if (kind > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(kind * 300));
        stopSearchAnimation();
        if (kind == 3)
            stopSearchAnimation();
        ASSERT_FALSE(searchForm->animationThread.joinable()) << "cycle " << cycle;
        ASSERT_EQ(searchForm->stopAnimation.load(), 1) << "cycle " << cycle;
        if (formOpen) {
            ASSERT_FALSE(form.picture->visible) << "cycle " << cycle;
        }
    }
    searchForm->dialog = nullptr;
}

} // namespace
