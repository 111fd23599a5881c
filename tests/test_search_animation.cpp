// tests/test_search_animation.cpp: the search form's busy animation and its
// thread, watched through a recording surface: which frames the thread draws,
// in which order, onto which surface and when it stops; and how the
// presenter shows them, also while a long statement holds the user-interface
// thread. Meant to pass under ThreadSanitizer as well.
#include "platform/database/database.h"
#include "platform/qt/device_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/render.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "search/search_animation.h"
#include "support/paint_counter.h"
#include "support/search_fixture.h"
#include "support/window_steps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using namespace std::chrono_literals;
using testing_support::OpenCatalog;
using testing_support::PaintCounter;
using testing_support::StepRunner;
using testing_support::StubHost;
using testing_support::tapAt;

// --- the recording surface ------------------------------------------------

// What the animation thread drew: each frame's bitmap, the surface it went
// to and the thread that drew it. The frames are drawn for real as well. A
// frame id in pauseAfter makes the thread wait after drawing it until the
// test releases it, so that a test can look at a frame on the screen.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> frames;
    std::vector<Surface*> surfaces;
    std::vector<std::thread::id> threads;
    int pauseAfter = 0;
    bool paused = false;

    size_t count()
    {
        std::lock_guard lock(mutex);
        return frames.size();
    }
    std::vector<int> framesSoFar()
    {
        std::lock_guard lock(mutex);
        return frames;
    }
    // Waits (at most 20 s, so that a fault fails instead of hanging) until n
    // frames have been drawn.
    bool waitForFrames(size_t n)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return frames.size() >= n; });
    }
    bool isPaused()
    {
        std::lock_guard lock(mutex);
        return paused;
    }
    bool waitUntilPaused()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return paused; });
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            pauseAfter = 0;
        }
        changed.notify_all();
    }
};

Recorder* recorder = nullptr;

void recordFrame(Surface& surface, int bitmapId)
{
    surface.drawBitmap(bitmapId, 0, 0);
    std::unique_lock lock(recorder->mutex);
    recorder->frames.push_back(bitmapId);
    recorder->surfaces.push_back(&surface);
    recorder->threads.push_back(std::this_thread::get_id());
    if (recorder->pauseAfter == bitmapId) {
        recorder->paused = true;
        recorder->changed.notify_all();
        recorder->changed.wait(lock, [] { return recorder->pauseAfter == 0; });
        recorder->paused = false;
    }
    recorder->changed.notify_all();
}

// Holds the thread before its first look at the stop flag until a stop has
// been asked for.
void waitForTheStopRequest()
{
    while (searchForm->stopAnimation.load() == 0)
        std::this_thread::yield();
}

// Installs the recorder for one test and puts everything back afterwards.
class RecorderScope {
public:
    explicit RecorderScope(void (*threadStarted)() = nullptr)
    {
        recorder = &record;
        setAnimationHooks(AnimationHooks{threadStarted, recordFrame});
    }
    ~RecorderScope()
    {
        // The test's form may have gone already; the thread must not outlive
        // the recorder.
        searchForm->dialog = nullptr;
        record.release();
        stopSearchAnimation();
        setAnimationHooks(AnimationHooks{});
        recorder = nullptr;
    }
    Recorder record;
};

// A form as the animation sees it: a dialog with the picture 1075 (hidden,
// showing bitmap 148), outside any modal loop.
struct PictureForm {
    Dialog dialog;
    Window* picture = nullptr;
    PictureForm()
    {
        dialog.controlClass = ControlClass::Dialog;
        dialog.dialog = &dialog;
        dialog.templateId = 126;
        auto control = std::make_unique<Window>();
        control->controlClass = ControlClass::Static;
        control->id = kAnimationControl;
        control->style = SS_BITMAP | WS_BORDER;
        control->bitmap = kFirstAnimationFrame;
        control->rect = Rect{40, 117, 159, 106};
        control->visible = false;
        control->dialog = &dialog;
        picture = control.get();
        dialog.controls.push_back(std::move(control));
    }
};

bool showsBitmap(const Surface& surface, int bitmapId)
{
    const QImage expected = bitmapImage(bitmapId).convertToFormat(QImage::Format_RGB32);
    const QImage shown = surface.image().convertToFormat(QImage::Format_RGB32);
    return !expected.isNull() && shown == expected;
}

// Whether a part of a picture of the screen shows the bitmap pixel for pixel.
bool screenShows(const QImage& screen, QPoint at, int bitmapId)
{
    const QImage expected = bitmapImage(bitmapId).convertToFormat(QImage::Format_RGB32);
    const QImage part = screen.copy(QRect(at, expected.size())).convertToFormat(QImage::Format_RGB32);
    return !expected.isNull() && part == expected;
}

// ---------------------------------------------------------------------------
// The thread

TEST(SearchAnimation, FramesRunFrom148To153AndAgainFrom148OnThePicturesSurface)
{
    RecorderScope scope;
    PictureForm form;
    searchForm->dialog = &form.dialog;

    startSearchAnimation();
    EXPECT_TRUE(form.picture->visible);
    ASSERT_NE(form.picture->pictureSurface, nullptr);
    ASSERT_TRUE(scope.record.waitForFrames(7));
    stopSearchAnimation();

    const std::vector<int> frames = scope.record.framesSoFar();
    ASSERT_GE(frames.size(), 7u);
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 7),
              (std::vector<int>{148, 149, 150, 151, 152, 153, 148}));
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(scope.record.surfaces[i], form.picture->pictureSurface.get());
        EXPECT_NE(scope.record.threads[i], std::this_thread::get_id());
    }
    EXPECT_TRUE(showsBitmap(*form.picture->pictureSurface, frames.back()));

    // Stopping joined the thread: nothing is drawn any more.
    EXPECT_FALSE(searchForm->animationThread.joinable());
    EXPECT_FALSE(form.picture->visible);
    std::this_thread::sleep_for(3 * kAnimationFramePeriod);
    EXPECT_EQ(scope.record.count(), frames.size());
}

TEST(SearchAnimation, SecondSearchStartsAtTheFirstFrameAgain)
{
    RecorderScope scope;
    PictureForm form;
    searchForm->dialog = &form.dialog;

    startSearchAnimation();
    ASSERT_TRUE(scope.record.waitForFrames(3));
    stopSearchAnimation();
    const size_t first = scope.record.count();
    EXPECT_FALSE(showsBitmap(*form.picture->pictureSurface, 148)) << "the first search ended on frame 148";

    startSearchAnimation();
    // The picture shows the first frame at once, before the thread draws.
    EXPECT_TRUE(showsBitmap(*form.picture->pictureSurface, 148));
    ASSERT_TRUE(scope.record.waitForFrames(first + 2));
    stopSearchAnimation();
    const std::vector<int> frames = scope.record.framesSoFar();
    EXPECT_EQ(frames[first], 148);
    EXPECT_EQ(frames[first + 1], 149);
}

TEST(SearchAnimation, StopBeforeTheFirstFrameDrawsNothing)
{
    RecorderScope scope(waitForTheStopRequest);
    PictureForm form;
    searchForm->dialog = &form.dialog;

    startSearchAnimation();
    stopSearchAnimation();
    EXPECT_FALSE(searchForm->animationThread.joinable());
    EXPECT_EQ(scope.record.count(), 0u);
    EXPECT_FALSE(form.picture->visible);
}

// A stop while the thread draws a frame waits until that frame is done and
// the thread has ended: afterwards nothing draws on the picture any more.
TEST(SearchAnimation, StopWaitsForTheFrameInProgressAndTheThreadsEnd)
{
    RecorderScope scope;
    PictureForm form;
    searchForm->dialog = &form.dialog;
    scope.record.pauseAfter = 149;
    startSearchAnimation();
    ASSERT_TRUE(scope.record.waitUntilPaused());

    std::atomic<bool> stopReturned{false};
    std::atomic<bool> frameDoneAtReturn{false};
    std::thread stopper([&] {
        stopSearchAnimation();
        frameDoneAtReturn = !scope.record.isPaused();
        stopReturned = true;
    });
    // However long the frame takes, the stop does not return before it.
    std::this_thread::sleep_for(2 * kAnimationFramePeriod);
    EXPECT_FALSE(stopReturned.load());
    scope.record.release();
    stopper.join();
    EXPECT_TRUE(frameDoneAtReturn.load());
    EXPECT_EQ(scope.record.framesSoFar(), (std::vector<int>{148, 149}));
}

TEST(SearchAnimation, StopWhileNoFormIsOpenOnlySetsTheFlag)
{
    RecorderScope scope;
    PictureForm closed;
    closed.picture->visible = true;
    searchForm->dialog = nullptr;
    searchForm->stopAnimation = 0;

    stopSearchAnimation();
    EXPECT_EQ(searchForm->stopAnimation.load(), 1);
    EXPECT_FALSE(searchForm->animationThread.joinable());
    EXPECT_TRUE(closed.picture->visible);
    EXPECT_EQ(scope.record.count(), 0u);

    // Nor does a start without a form start a thread.
    startSearchAnimation();
    EXPECT_FALSE(searchForm->animationThread.joinable());
    EXPECT_EQ(searchForm->stopAnimation.load(), 0);
}

TEST(SearchAnimation, DestroyingTheModuleObjectJoinsItsThread)
{
    RecorderScope scope;
    PictureForm form;
    SearchForm* const kept = searchForm;
    searchForm = new SearchForm();
    searchForm->dialog = &form.dialog;
    startSearchAnimation();
    ASSERT_TRUE(scope.record.waitForFrames(1));
    // A joinable std::thread in a destroyed object would end the process.
    delete searchForm;
    searchForm = kept;
    const size_t drawn = scope.record.count();
    std::this_thread::sleep_for(3 * kAnimationFramePeriod);
    EXPECT_EQ(scope.record.count(), drawn);
}

// ---------------------------------------------------------------------------
// The real form

class SearchFormAnimation : public testing::Test {
protected:
    static void SetUpTestSuite() { programDirectory = testing_support::searchProgramDirectory("search-animation"); }
    static void TearDownTestSuite() { std::filesystem::remove_all(programDirectory); }
    void SetUp() override { ASSERT_TRUE(catalog.opened); }

    static inline std::filesystem::path programDirectory;
    StubHost host;
    OpenCatalog catalog{host, programDirectory};
};

TEST_F(SearchFormAnimation, ClosingTheFormEndsTheAnimationBeforeTheFormGoes)
{
    RecorderScope scope;
    testing_support::withSearchForm(host, [&](Dialog*) {
        startSearchAnimation();
        ASSERT_TRUE(scope.record.waitForFrames(2));
        // The form closes now, with the animation running.
    });
    EXPECT_EQ(searchForm->dialog, nullptr);
    EXPECT_FALSE(searchForm->animationThread.joinable());
    const size_t drawn = scope.record.count();
    std::this_thread::sleep_for(3 * kAnimationFramePeriod);
    EXPECT_EQ(scope.record.count(), drawn);
}

// The screen shows, in the picture's place, the frame that the thread drew
// last, pixel for pixel (inside the picture's 1-pixel frame).
TEST_F(SearchFormAnimation, ScreenShowsTheFrameTheThreadDrew)
{
    RecorderScope scope;
    testing_support::withSearchForm(host, [&](Dialog* form) {
        const Rect picture = dialogItem(form, kAnimationControl)->rect;
        const QPoint at(picture.x, kTitleBarHeight + picture.y);
        EXPECT_FALSE(screenShows(renderDeviceScreen(), at, 148)) << "the picture is hidden until a search";

        // Settings made, as before a real search.
        Window* countries = dialogItem(form, 1013);
        input::select(countries, listFindExact(countries, u"Frankreich"));
        input::type(dialogItem(form, 1012), u"Bordeaux");
        input::tap(dialogItem(form, 1015));
        scope.record.pauseAfter = 150;
        startSearchAnimation();
        ASSERT_TRUE(scope.record.waitUntilPaused());
        const QImage screen = renderDeviceScreen();
        EXPECT_TRUE(screenShows(screen, at, 150));
        if (const char* dir = std::getenv("VINALIS_SEARCH_SHOTS"))
            screen.save(QString::fromLocal8Bit(dir) + QStringLiteral("/search-animation.png"));
        scope.record.release();
        stopSearchAnimation();
        EXPECT_FALSE(screenShows(renderDeviceScreen(), at, 150));
    });
}

// ---------------------------------------------------------------------------
// The presenter while the user-interface thread is busy

// A host that counts the busy ticks of the data-access layer.
class CountingHost final : public Host {
public:
    void runModalLoop(Dialog* dialog) override { endDialog(dialog, 0); }
    int messageBox(Dialog*, const Text&, const Text&, uint32_t) override { return IDOK; }
    bool launchBrowser(const Text&) override { return false; }
    uint64_t now() override { return 0; }
    void busyTick() override { ++ticks; }
    int ticks = 0;
};

TEST(BusyTick, ALongStatementTicksTheHost)
{
    const auto dir = testing_support::searchProgramDirectory("search-busy-tick");
    CountingHost host;
    installHost(&host, fromUtf8(dir.string()));
    Connection connection;
    ASSERT_EQ(connection.open(fromUtf8((dir / "vinalis2008.cdb").string())), DbResult::Ok);
    Recordset recordset;
    ASSERT_EQ(recordset.open(&connection,
                             u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) "
                             u"SELECT count(*) FROM c",
                             CursorType::Dynamic, LockType::Optimistic),
              DbResult::Ok);
    EXPECT_EQ(recordset.value(0).integer, 20000);
    recordset.close();
    connection.close();
    installHost(nullptr, u"/tmp/");
    std::filesystem::remove_all(dir);
    EXPECT_GT(host.ticks, 10);
}

// While a statement holds the user-interface thread no event loop runs: the
// busy tick repaints the animation's picture at once, and only that, with
// no input handled in between.
TEST(BusyTick, PresenterRepaintsTheDrawnPictureWithoutHandlingInput)
{
    const auto dir = testing_support::searchProgramDirectory("search-busy-presenter");
    DeviceWindow window;
    QtHost host(window);
    std::optional<OpenCatalog> catalog(std::in_place, host, dir);
    ASSERT_TRUE(catalog->opened);
    window.show();
    // The window system shows a window a little later; until then nothing
    // of it can be painted, busy or not.
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    RecorderScope scope;

    bool checked = false;
    // Whatever goes wrong, the form ends: the test fails instead of hanging.
    QTimer::singleShot(20000, &window, [&] { host.closeRequested(); });
    QTimer::singleShot(50, &window, [&] {
        Dialog* form = topDialog();
        ASSERT_NE(form, nullptr);
        const Rect rect = dialogItem(form, kAnimationControl)->rect;
        scope.record.pauseAfter = 149;
        startSearchAnimation();
        ASSERT_TRUE(scope.record.waitUntilPaused());

        // The picture's widget: the one at the control's place, frame included.
        QWidget* picture = nullptr;
        for (QWidget* w : window.findChildren<QWidget*>())
            if (w->isVisible() && w->geometry() == QRect(rect.x - 1, rect.y - 1, rect.width + 2, rect.height + 2))
                picture = w;
        ASSERT_NE(picture, nullptr);
        PaintCounter counter;
        picture->installEventFilter(&counter);
        bool inputHandled = false;
        QMetaObject::invokeMethod(
            &window, [&] { inputHandled = true; }, Qt::QueuedConnection);

        busyTick();
        EXPECT_GE(counter.paints, 1);
        EXPECT_FALSE(inputHandled);
        const QImage shown = picture->grab().toImage();
        EXPECT_TRUE(screenShows(shown, QPoint(1, 1), 149));

        picture->removeEventFilter(&counter);
        scope.record.release();
        stopSearchAnimation();
        QApplication::processEvents();
        EXPECT_TRUE(inputHandled);
        checked = true;
        host.closeRequested();
    });
    dialogBox(126, nullptr, searchFormDialogProc, 0);
    EXPECT_TRUE(checked);

    catalog.reset(); // closed before its folder goes
    std::filesystem::remove_all(dir);
}

// A whole search in the program's window: the button starts the animation,
// the result browser stops it (its thread joined) and the form shows no
// animation once the browser has closed.
TEST(SearchInTheWindow, SearchShowsTheBrowserAndEndsTheAnimation)
{
    const auto dir = testing_support::searchProgramDirectory("search-window");
    DeviceWindow window;
    QtHost host(window);
    std::optional<OpenCatalog> catalog(std::in_place, host, dir);
    ASSERT_TRUE(catalog->opened);
    window.show();

    std::vector<std::function<void()>> steps = {
        [&] {
            Dialog* form = topDialog();
            Window* countries = dialogItem(form, 1013);
            input::select(countries, listFindExact(countries, u"Frankreich"));
        },
        [&] {
            QPushButton* search = nullptr;
            for (QPushButton* button : window.findChildren<QPushButton*>())
                if (button->isVisible() && button->text() == QStringLiteral("Suche starten"))
                    search = button;
            ASSERT_NE(search, nullptr);
            search->click();
        },
        [&] {
            ASSERT_EQ(topDialog()->templateId, 109);
            EXPECT_FALSE(searchForm->animationThread.joinable()) << "the browser stops the animation";
            tapAt(&window, testing_support::okButton());
        },
        [&] {
            ASSERT_EQ(topDialog()->templateId, 126);
            EXPECT_FALSE(dialogItem(topDialog(), kAnimationControl)->visible);
            tapAt(&window, testing_support::okButton());
        },
    };
    const size_t count = steps.size();
    StepRunner runner(window, 100);
    runner.start(std::move(steps));
    // Whatever goes wrong, the dialogs end: the test fails instead of hanging.
    QTimer::singleShot(20000, &window, [&] {
        ADD_FAILURE() << "the steps did not end the form";
        host.closeRequested();
    });
    EXPECT_EQ(dialogBox(126, nullptr, searchFormDialogProc, 0), 1);
    EXPECT_EQ(runner.done(), count);
    EXPECT_FALSE(searchForm->animationThread.joinable());

    catalog.reset(); // closed before its folder goes
    std::filesystem::remove_all(dir);
}

} // namespace
