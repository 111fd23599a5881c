// bench/gui_search.cpp: vinalis-gui-search, the program users run, driven
// through a full-text search as a user would drive it: from the main menu to
// the search form, the term typed, "Volltextsuche" ticked, the search
// started; the time from that tap to the first painted frame of the result
// browser (the statement, the tree, the animation's repaints and the
// presenter's painting) is taken: the first search of a fresh process. The
// time goes, in milliseconds, to the file that VINALIS_BENCH_RESULT names;
// the process then ends at once.
//
// The program directory is the one this executable lies in, so the
// benchmark links it into the folder of a catalogue, as vinalis-gui-start.
#include "app/main_menu.h"
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "data/schema.h"
#include "installation/program_directory.h"
#include "platform/files.h"
#include "platform/qt/gui_main.h"
#include "resources/ids.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSearchButton = 1007; // the main menu's search
constexpr int kTermField = 1012;
constexpr int kFullTextBox = 1078;
constexpr int kStartSearch = 1011;

class Driver final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !scheduled_) {
            scheduled_ = true;
            QTimer::singleShot(0, [this] { next(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int top() const
    {
        platform::Dialog* dialog = platform::topDialog();
        return dialog ? dialog->templateId : 0;
    }

    // One step per painted frame: each waits until the screen it needs is
    // on top and painted.
    void next()
    {
        scheduled_ = false;
        using namespace platform;
        const int shown = top();
        if (std::getenv("VINALIS_BENCH_TRACE")) // which screen each step saw
            std::fprintf(stderr, "next: top %d searching %d\n", shown, searching_ ? 1 : 0);
        if (shown == ids::result_browser::kTemplate && searching_) {
            times_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started_).count());
            searching_ = false;
            if (const char* out = std::getenv("VINALIS_BENCH_RESULT"))
                std::ofstream(out) << times_[0] << "\n";
            std::_Exit(0);
        }
        if (shown == ids::search_form::kTemplate && !searching_) {
            Window* form = topDialog();
            input::type(dialogItem(form, kTermField), u"lindenhuber");
            input::tap(dialogItem(form, kFullTextBox));
            searching_ = true;
            QTimer::singleShot(0, [this] {
                started_ = Clock::now();
                input::tap(dialogItem(topDialog(), kStartSearch));
            });
            return;
        }
        Window* menuButton = topDialog() ? dialogItem(topDialog(), kSearchButton) : nullptr;
        if (times_.empty() && !searching_ && menuButton && !menuTapped_) {
            menuTapped_ = true;
            QTimer::singleShot(0, [menuButton] { input::tap(menuButton); });
        }
    }

    bool scheduled_ = false;
    bool searching_ = false;
    bool menuTapped_ = false;
    Clock::time_point started_;
    std::vector<double> times_;
};

int runProgram()
{
    static Driver driver;
    qApp->installEventFilter(&driver);
    // A search that never ends must not hang the benchmark.
    QTimer::singleShot(60000, [] { std::_Exit(3); });
    static const char instanceTag = 0;
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

} // namespace

int main(int argc, char** argv)
{
    // The folder of a catalogue that the benchmark made: the program runs
    // in place there, always.
    return runGui(argc, argv, runProgram,
                  [] { return platform::pathToText(installation::executableDirectory()) + u"/"; },
                  schema::kCatalogFileName);
}
