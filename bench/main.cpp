// bench/main.cpp: vinalis-bench, the benchmark of the program's speed and
// memory on synthetic catalogues of 1,000, 10,000 and 100,000 entries:
// its command line, the run of every benchmark and the table of results.
//
// Every operation is measured through the program's own code (the search
// form's buildSearchQuery, the result browser's fillResultTree and
// showEntry, the bookmark page's saveBookmark and toggleBookmark, the
// scripted driver, the GUI, the animation frames), and next to it, in the
// same run, its floor: the same statement by hand in plain SQLite (the "*"
// patterns as the engine's own LIKE with "%") on a connection without the
// catalogue's dialect, stepped to its last row with the same columns read,
// and for the full-text search a plain memmem scan over the very text bytes
// it compares. At the end a table gives each operation's median and its
// ratio to the floor, per catalogue size.
//
// The program's screens need an open search form and an open result
// browser: a host without a window opens them, and the measurements run
// inside the result browser's modal loop, as a user's actions would.
//
//   vinalis-bench [--sizes 1000,10000,100000] [--quick] [benchmark flags]
//
// The catalogues are made once with vinalis-catalog generate (seed 2008)
// and kept in the build directory (bench-catalogs/N/vinalis2008.cdb).
//
// The host and the catalogues are in bench_host.cpp, the registered
// benchmarks in benchmarks.cpp (bench.h: what they share).
#include "bench.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace bench;
namespace fs = std::filesystem;

namespace {

// --- the table ------------------------------------------------------------------------------

std::string cell(double value, int precision)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision(precision) << value;
    return s.str();
}

void printTable()
{
    struct Row {
        std::string op;
        std::string floor;
        double target; // 0: none
    };
    std::vector<Row> rows;
    for (const SearchCase& c : kSearchCases)
        rows.push_back({std::string("search/") + c.name, std::string("floor/search/") + c.name, 1.0});
    rows.push_back({"search/fulltext", "floor/scan", 4.0});
    rows.push_back({"show_entry", "floor/show_entry", 1.2});
    rows.push_back({"bookmark_save_delete", "floor/bookmark_save_delete", 0});
    rows.push_back({"startup/scripted", "", 0});
    rows.push_back({"startup/gui_first_frame", "", 0});
    rows.push_back({"gui/fulltext_first", "", 0});
    rows.push_back({"gui/fulltext_kirsche_first", "", 0});
    rows.push_back({"gui/colours_tastes_first", "", 0});

    std::ostringstream out;
    out << "\n| Operation | Boden | Einträge | Median ms | Boden ms | Verhältnis | Ziel |\n"
        << "|---|---|---:|---:|---:|---:|---|\n";
    for (const Row& row : rows) {
        for (int entries : options.sizes) {
            const auto own = medians.find(nameOf(row.op, entries));
            if (own == medians.end())
                continue;
            out << "| " << row.op << " | " << (row.floor.empty() ? "-" : row.floor) << " | " << entries << " | "
                << cell(own->second, 3) << " | ";
            const auto floor = row.floor.empty() ? medians.end() : medians.find(nameOf(row.floor, entries));
            if (floor != medians.end() && floor->second > 0) {
                const double ratio = own->second / floor->second;
                out << cell(floor->second, 3) << " | " << cell(ratio, 2) << " | ";
                // The search target counts from 10,000 entries on.
                const bool counts = row.target > 0 && (row.op.rfind("search/", 0) != 0 || entries >= 10000);
                if (counts)
                    out << "≤ " << cell(row.target, 1) << (ratio <= row.target ? " ja" : " **nein**");
                else
                    out << "-";
            } else {
                out << "- | - | -";
            }
            out << " |\n";
        }
    }
    for (const char* frame : {"frame/search_animation", "frame/temperature_scroll"}) {
        const auto own = medians.find(frame);
        if (own != medians.end())
            out << "| " << frame << " | - | - | " << cell(own->second, 4) << " | - | - | - |\n";
    }
    std::cout << out.str() << "\n";
    for (const std::string& note : notes)
        std::cout << note << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Our own flags first; the rest go to the benchmark library.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            options.quick = true;
        } else if (arg == "--tools" && i + 1 < argc) {
            options.tools = argv[++i];
        } else if (arg == "--catalogs" && i + 1 < argc) {
            options.catalogs = argv[++i];
        } else if (arg == "--sizes" && i + 1 < argc) {
            options.sizes.clear();
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                options.sizes.push_back(std::stoi(item));
        } else {
            rest.push_back(argv[i]);
        }
    }
    // The repetitions of the program's operations and of their floors are
    // interleaved, so that a disturbance of the machine hits both alike.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool interleaveGiven = false;
    for (char* arg : rest)
        interleaveGiven = interleaveGiven || std::string(arg).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!interleaveGiven)
        rest.push_back(interleave.data());
    // This program's own folder, for its tools and its cache.
    const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
    if (options.tools.empty())
        options.tools = self;
    if (options.catalogs.empty())
        options.catalogs = self.parent_path() / "bench-catalogs";
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    for (int entries : options.sizes) {
        if (!ensureCatalog(entries)) {
            std::cerr << "vinalis-bench: der Katalog mit " << entries << " Einträgen ließ sich nicht erzeugen\n";
            return 1;
        }
    }

    Collector reporter;
    for (size_t i = 0; i < options.sizes.size(); ++i)
        runSize(options.sizes[i], i == 0, reporter);

    for (int entries : options.sizes)
        registerStartup(entries);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();

    for (int entries : options.sizes) {
        measureGuiSearch(entries);
        const auto [total, index] = buildSeconds(entries);
        std::ostringstream note;
        note << "Bau des Katalogs mit " << entries << " Einträgen: ";
        if (total < 0)
            note << "unbekannt (vor diesem Lauf gebaut)";
        else
            note << cell(total, 1) << " s, davon Suchindex " << (index < 0 ? std::string("?") : cell(index, 1)) << " s";
        notes.push_back(note.str());
    }

    std::map<int, long> peaks;
    for (int entries : options.sizes) {
        peaks[entries] = peakAfterFullTextSearch(entries);
        notes.push_back("Spitzenspeicher nach Volltextsuche (vinalis-scenario), " + std::to_string(entries) +
                        " Einträge: " + std::to_string(peaks[entries]) + " KB");
    }
    if (peaks.size() > 1 && peaks.begin()->second > 0) {
        const auto& [smallest, low] = *peaks.begin();
        const auto& [largest, high] = *peaks.rbegin();
        const double ratio = static_cast<double>(high) / static_cast<double>(low);
        notes.push_back("Spitzenspeicher " + std::to_string(largest) + " / " + std::to_string(smallest) + ": " +
                        cell(ratio, 2) + " (Ziel ≤ 1.1: " + (ratio <= 1.1 ? "ja" : "nein") + ")");
    }
    for (const auto& [entries, kilobytes] : guiPeaks)
        notes.push_back("Spitzenspeicher der GUI nach Volltextsuche (vinalis-gui-search), " + std::to_string(entries) +
                        " Einträge: " + std::to_string(kilobytes) + " KB");
    if (guiPeaks.size() > 1 && guiPeaks.begin()->second > 0)
        notes.push_back("GUI-Spitzenspeicher " + std::to_string(guiPeaks.rbegin()->first) + " / " +
                        std::to_string(guiPeaks.begin()->first) + ": " +
                        cell(static_cast<double>(guiPeaks.rbegin()->second) / guiPeaks.begin()->second, 2));
    printTable();
    std::cout << peers::peerTable(medians, options.sizes, peerCases()) << "\n";
    return 0;
}
