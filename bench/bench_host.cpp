// bench/bench_host.cpp: vinalis-bench's scripted surroundings: its options
// and the results it collects, the synthetic catalogues (made once with
// vinalis-catalog generate, seed 2008, and kept in bench-catalogs/N/) and the
// tools it starts as processes of their own, the plain SQLite connection of
// the floors, and the host without a window in whose modal loops the
// measurements run.
#include "bench.h"

#include "app/main_menu.h"
#include "app/modules.h"
#include "data/text_codec.h"
#include "platform/host.h"
#include "platform/script/scenario.h"
#include "platform/surface.h"
#include "results/bookmarks.h"
#include "results/result_browser.h"
#include "search/search_animation.h"
#include "search/search_query.h"
#include "reference/temperature_screen.h"
#include "resources/ids.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Measurements need catalogues on disk, and the helpers here pass them along through files in one
// directory per size. ensureCatalog has runProcess start the builder and leaves the data, a log
// and the build time there, and buildSeconds reads the last two back later. options has to be
// filled before the path helpers or timed are called, because they read it at each call. Finished
// benchmarks pass through Collector into medians, while BenchHost lets work run inside a dialog
// that nobody operates.
extern char** environ;

using namespace platform;

namespace bench {

namespace {

// A cached catalogue is recognised by its files alone, so a new seed takes effect only once the
// cached directories are deleted.
constexpr uint32_t kSeed = 2008;

} // namespace

Options options;

// --- results -------------------------------------------------------------------

std::map<std::string, double> medians;

// The key is function_name, the name as registered, without suffixes for repetitions or minimum
// time, so it equals what nameOf built. A median aggregate overwrites whatever is stored; a plain
// run of a repeated benchmark only fills an empty place.
void Collector::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        const std::string name = run.run_name.function_name;
        const double ms = run.GetAdjustedRealTime(); // every benchmark here is in milliseconds
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median")
                medians[name] = ms;
        } else if (!medians.count(name) || run.repetitions <= 1) {
            medians[name] = ms;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

std::vector<std::string> notes;

// With options.quick there are no repetitions and hence no aggregates, so Collector stores the
// single plain run. Otherwise each repetition lasts at least 0.05 s and only the aggregates are
// displayed.
benchmark::internal::Benchmark* timed(benchmark::internal::Benchmark* b, int repetitions)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (options.quick) {
        b->Iterations(1);
    } else {
        b->Repetitions(repetitions)->ReportAggregatesOnly(true)->MinTime(0.05);
    }
    return b;
}

// --- the catalogues ---------------------------------------------------------------

fs::path catalogDirectory(int entries)
{
    return options.catalogs / std::to_string(entries);
}

std::string tool(const char* name)
{
    return (options.tools / name).string();
}

// Blocks until the child ends. args must hold at least the program, as a path, since posix_spawn
// does not search PATH. Returns the exit code, or -1 when the child could not be started or was
// ended by a signal.
int runProcess(const std::vector<std::string>& args, rusage* usage, const std::vector<std::string>& extraEnvironment,
               const std::string& errorFile)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.emplace_back(*e);
    envText.insert(envText.end(), extraEnvironment.begin(), extraEnvironment.end());
    // The pointers are taken only now that envText is complete: a later insertion could move the
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage own{};
    // wait4 reports the resource usage of this one child, not the sum over all children.
    wait4(pid, &status, 0, usage ? usage : &own);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes the catalogue of that size when the cache lacks it.
bool ensureCatalog(int entries)
{
    const fs::path dir = catalogDirectory(entries);
    const fs::path file = dir / "vinalis2008.cdb";
    const fs::path done = dir / "complete";
    // The marker is written only after the builder has exited with 0, so a first build that was
    // broken off leaves a file without it and is made again.
    if (fs::exists(done) && fs::exists(file))
        return true;
    fs::create_directories(dir);
    fs::remove(file);
    std::cerr << "vinalis-bench: erzeuge den Katalog mit " << entries << " Einträgen ...\n";
    // The builder's notes (the search index's time among them) go to a log
    // beside the catalogue; the whole build's time is kept with it.
    const auto start = std::chrono::steady_clock::now();
    if (runProcess({tool("vinalis-catalog"), "generate", "--entries", std::to_string(entries), "--seed",
                    std::to_string(kSeed), file.string()},
                   nullptr, {}, (dir / "generate.log").string()) != 0)
        return false;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ofstream(dir / "build-seconds") << seconds << "\n";
    std::ofstream(done) << entries << "\n";
    return true;
}

// The builder's time for the whole catalogue and for its search index
// alone (from its log), in seconds; negative when not known.
std::pair<double, double> buildSeconds(int entries)
{
    const fs::path dir = catalogDirectory(entries);
    double total = -1;
    double index = -1;
    // A missing file leaves total at -1, the value for not known.
    std::ifstream(dir / "build-seconds") >> total;
    std::ifstream log(dir / "generate.log");
    std::string line;
    const std::string mark = "Suchindex geschrieben in ";
    while (std::getline(log, line)) {
        const size_t at = line.find(mark);
        // atof stops at the first character that is not part of a number: "1.8 s" after the mark
        // gives 1.8. If several lines match, the last one counts.
        if (at != std::string::npos)
            index = std::atof(line.c_str() + at + mark.size());
    }
    return {total, index};
}

// --- plain SQLite: the floors -------------------------------------------------------

PlainDb::PlainDb(const fs::path& file)
{
    // Writing is needed for the bookmark floor. Without SQLITE_OPEN_CREATE a missing catalogue is
    // an error instead of a new, empty database.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // runSize keeps the program's own connection open beside this one, so a lock is waited for up
    // to 2000 ms.
    sqlite3_busy_timeout(db, 2000);
}

PlainDb::~PlainDb()
{
    sqlite3_close_v2(db);
}

int64_t stepAll(sqlite3* db, const std::string& sql, const std::vector<int>& columns)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::cerr << "floor refused: " << sql << ": " << sqlite3_errmsg(db) << "\n";
        sqlite3_finalize(stmt);
        return -1;
    }
    int64_t rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c : columns) {
            if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER) {
                benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
            } else {
                // NULL and real values also take this path. The text is fetched before its length,
                // so that the conversion to UTF-16 is done once and the byte count belongs to it.
                benchmark::DoNotOptimize(sqlite3_column_text16(stmt, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes16(stmt, c));
            }
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    // An error halfway gives -1 rather than a partial count, which registerSearch would otherwise
    // compare with the program's hits.
    return rc == SQLITE_DONE ? rows : -1;
}

std::string utf8(const Text& text)
{
    return toUtf8(text);
}

// --- the host ------------------------------------------------------------------------

void BenchHost::runModalLoop(Dialog* dialog)
{
    auto found = inLoop.find(dialog->templateId);
    if (found != inLoop.end()) {
        // The work is moved out and its entry erased before it runs, so it runs once, and it may
        // itself set work for further templates: the search form's work sets the result browser's
        // and opens it, nested in this call.
        auto work = std::move(found->second);
        inLoop.erase(found);
        work(dialog);
    }
    endDialog(dialog, 0);
}

int BenchHost::messageBox(Dialog*, const Text&, const Text&, uint32_t flags)
{
    // The mask ignores other bits in flags, such as an icon. Answering at once keeps an unattended
    // run from waiting.
    return (flags & MB_YESNO) == MB_YESNO ? IDYES : IDOK;
}

} // namespace bench
