// bench/gui_search.cpp: vinalis-gui-search, the program users run, driven
// through a search as a user would drive it: from the main menu to the
// search form, the settings made (the term typed, "Volltextsuche" and the
// other boxes ticked, the quality slider moved), the search started; the
// time from that tap to the first painted frame of the result browser (the
// statement, the count, the tree, the animation's repaints and the
// presenter's painting) is taken: the first search of a fresh process. A
// search with more than 80 hits shows its notice first: the time until the
// notice is painted and the time from its answer to the browser's frame are
// added (what the user waits for, without the user's own reading). The time
// goes, in milliseconds, to the file that VINALIS_BENCH_RESULT names; the
// process then ends at once.
//
//   vinalis-gui-search [--term TEXT] [--fulltext] [--tick ID]... [--quality N]
//
// Without options: the full-text search for "lindenhuber".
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
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSearchButton = 1007; // the main menu's search
constexpr int kTermField = 1012;
constexpr int kFullTextBox = 1078;
constexpr int kStartSearch = 1011;
constexpr int kQualitySlider = 1021;

// The search's settings, from the command line.
struct Settings {
    std::u16string term = u"lindenhuber";
    bool fullText = true;
    std::vector<int> ticks; // check boxes of the form
    int quality = 0; // the slider's position
};
Settings settings;
bool settingsGiven = false;

// The message box that is open, as the widget that takes its keys: the one
// with the box's two buttons ("OK" or "Ja", and "Nein").
QWidget* openMessageBox()
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->isVisible()) {
            continue;
        }
        const auto buttons = w->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        if (buttons.size() == 2 && buttons[1]->text() == QStringLiteral("Nein") &&
            (buttons[0]->text() == QStringLiteral("OK") || buttons[0]->text() == QStringLiteral("Ja")))
            return w;
    }
    return nullptr;
}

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
        if (searching_ && !answered_) {
            if (QWidget* box = openMessageBox()) {
                // The notice of more than 80 hits, painted: answered as the
                // user would, with Enter; its time on screen is not counted.
                answered_ = true;
                waited_ = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
                QTimer::singleShot(0, [this, box] {
                    started_ = Clock::now();
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QCoreApplication::sendEvent(box, &enter);
                });
                return;
            }
        }
        if (shown == ids::result_browser::kTemplate && searching_) {
            times_.push_back(waited_ + std::chrono::duration<double, std::milli>(Clock::now() - started_).count());
            searching_ = false;
            if (const char* out = std::getenv("VINALIS_BENCH_RESULT"))
                std::ofstream(out) << times_[0] << "\n";
            std::_Exit(0);
        }
        if (shown == ids::search_form::kTemplate && !searching_) {
            Window* form = topDialog();
            if (!settings.term.empty())
                input::type(dialogItem(form, kTermField), settings.term);
            if (settings.fullText)
                input::tap(dialogItem(form, kFullTextBox));
            for (int id : settings.ticks)
                input::tap(dialogItem(form, id));
            if (settings.quality != 0)
                input::scroll(dialogItem(form, kQualitySlider), SB_THUMBPOSITION, settings.quality);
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
    bool answered_ = false;
    double waited_ = 0; // until the notice was painted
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
    // Our options are taken out; the rest goes to the program.
    // Any of them starts from an empty form.
    std::vector<char*> rest = {argv[0]};
    auto given = [] {
        if (!settingsGiven)
            settings = Settings{u"", false, {}, 0};
        settingsGiven = true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--term" && i + 1 < argc) {
            given();
            const QString term = QString::fromUtf8(argv[++i]);
            settings.term.assign(reinterpret_cast<const char16_t*>(term.utf16()), static_cast<size_t>(term.size()));
        } else if (arg == "--fulltext") {
            given();
            settings.fullText = true;
        } else if (arg == "--tick" && i + 1 < argc) {
            given();
            settings.ticks.push_back(std::atoi(argv[++i]));
        } else if (arg == "--quality" && i + 1 < argc) {
            given();
            settings.quality = std::atoi(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    // The folder of a catalogue that the benchmark made: the program runs
    // in place there, always.
    return runGui(restCount, rest.data(), runProgram,
                  [] { return platform::pathToText(installation::executableDirectory()) + u"/"; },
                  schema::kCatalogFileName);
}
