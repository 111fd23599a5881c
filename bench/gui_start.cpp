// bench/gui_start.cpp: vinalis-gui-start, the program users run with one
// difference: it ends the process as soon as the window has painted its
// first frame. The benchmark starts it as a process of its own and takes the
// time from its start to its end, which is the start-up a user waits for.
//
// The program directory is the one this executable lies in (as for the
// real program), so the benchmark links it into the folder of a catalogue.
#include "app/main_menu.h"
#include "data/schema.h"
#include "installation/program_directory.h"
#include "platform/files.h"
#include "platform/qt/gui_main.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdlib>

namespace {

// Watches every event of the application; after the first paint event of
// any widget has been handled (the next turn of the event loop), the process
// ends at once, without tearing anything down.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

int runProgram()
{
    static FirstPaint watcher;
    qApp->installEventFilter(&watcher);
    // A window that never paints must not hang the benchmark.
    QTimer::singleShot(20000, [] { std::_Exit(3); });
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
