// bench/bench.h: what the parts of vinalis-bench share: its options, the
// results it collects, the catalogues and the tools it starts, the plain
// SQLite of the floors and the host without a window (bench_host.cpp), and
// the registered benchmarks with their search settings (benchmarks.cpp),
// which main.cpp runs and reports in its table.
#pragma once

#include "peers.h"
#include "platform/host.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace bench {

namespace fs = std::filesystem;

// --- options and results (bench_host.cpp) -----------------------------------------

struct Options {
    std::vector<int> sizes = {1000, 10000, 100000};
    bool quick = false; // one repetition, shortest time: a smoke run
    fs::path tools; // vinalis-catalog, vinalis-scenario, vinalis-gui-*: beside this program unless --tools
    fs::path catalogs; // the catalogue cache: ../bench-catalogs from this program unless --catalogs
};
extern Options options;

// The median of each benchmark, in milliseconds, by its name; a run with one
// repetition has no median and gives its one time.
extern std::map<std::string, double> medians;

// Keeps every benchmark's median (or its one time) in medians.
class Collector final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
};

// Other facts the table shows (hit counts, peak memory, mismatches).
extern std::vector<std::string> notes;

// A benchmark in milliseconds of real time, repeated (once with --quick).
benchmark::internal::Benchmark* timed(benchmark::internal::Benchmark* b, int repetitions = 5);

// --- the catalogues and the tools (bench_host.cpp) --------------------------------

fs::path catalogDirectory(int entries);
std::string tool(const char* name);
int runProcess(const std::vector<std::string>& args, rusage* usage = nullptr,
               const std::vector<std::string>& extraEnvironment = {}, const std::string& errorFile = {});

// Makes the catalogue of that size when the cache lacks it.
bool ensureCatalog(int entries);

// The builder's time for the whole catalogue and for its search index
// alone (from its log), in seconds; negative when not known.
std::pair<double, double> buildSeconds(int entries);

// --- plain SQLite: the floors (bench_host.cpp) ------------------------------------

struct PlainDb {
    sqlite3* db = nullptr;
    explicit PlainDb(const fs::path& file);
    ~PlainDb();
};

// Runs one statement to its last row, reading the given columns of every
// row as the program reads them (text as UTF-16, integers as integers);
// returns the number of rows, -1 when it fails.
int64_t stepAll(sqlite3* db, const std::string& sql, const std::vector<int>& columns);

std::string utf8(const platform::Text& text);

// --- the host (bench_host.cpp) ------------------------------------------------------

// A host without a window. The modal loop of a dialog runs what is set for
// its template and then ends the dialog; message boxes are answered Yes or
// OK.
class BenchHost final : public platform::Host {
public:
    std::map<int, std::function<void(platform::Dialog*)>> inLoop;
    void runModalLoop(platform::Dialog* dialog) override;
    int messageBox(platform::Dialog*, const platform::Text&, const platform::Text&, uint32_t flags) override;
    bool launchBrowser(const platform::Text&) override { return false; }
    uint64_t now() override { return 0; }
};

// --- the registered benchmarks (benchmarks.cpp) -------------------------------------

struct SearchCase {
    const char* name;
    std::u16string term;
    bool fullText = false;
    bool countryRegionQuality = false;
    std::vector<int> ticks; // check boxes of the form ("bes.gut" among them)
    int16_t quality = 0; // the quality class, without a country
};

extern const std::vector<SearchCase> kSearchCases;

// A benchmark's name for one catalogue size: op/N.
std::string nameOf(const std::string& op, int entries);

// The searches that have peers: all but the one with a country and its region.
std::vector<peers::PeerCase> peerCases();

// Registers and runs the benchmarks of one catalogue size; the frames with
// the first size only.
void runSize(int entries, bool withFrames, Collector& reporter);

void registerStartup(int entries);

// The scripted program's peak resident memory after a full-text search.
long peakAfterFullTextSearch(int entries);

// A full-text search through the GUI, its time as gui/fulltext_first/N and
// its peak memory in guiPeaks.
void measureGuiSearch(int entries);
extern std::map<int, long> guiPeaks; // KB, the highest of the runs

} // namespace bench
