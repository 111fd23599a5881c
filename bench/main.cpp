// bench/main.cpp: vinalis-bench, the benchmark of the program's speed and
// memory on synthetic catalogues of 1,000, 10,000 and 100,000 entries.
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
#include "peers.h"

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

extern char** environ;

using namespace platform;
using namespace ids::search_form;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kSeed = 2008;

struct Options {
    std::vector<int> sizes = {1000, 10000, 100000};
    bool quick = false; // one repetition, shortest time: a smoke run
    fs::path tools;     // vinalis-catalog, vinalis-scenario, vinalis-gui-*: beside this program unless --tools
    fs::path catalogs;  // the catalogue cache: ../bench-catalogs from this program unless --catalogs
};
Options options;

// --- results -------------------------------------------------------------------

// The median of each benchmark, in milliseconds, by its name; a run with one
// repetition has no median and gives its one time.
std::map<std::string, double> medians;

class Collector final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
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
};

// Other facts the table shows (hit counts, peak memory, mismatches).
std::vector<std::string> notes;

benchmark::internal::Benchmark* timed(benchmark::internal::Benchmark* b, int repetitions = 5)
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

int runProcess(const std::vector<std::string>& args, rusage* usage = nullptr,
               const std::vector<std::string>& extraEnvironment = {}, const std::string& errorFile = {})
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.emplace_back(*e);
    envText.insert(envText.end(), extraEnvironment.begin(), extraEnvironment.end());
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
    wait4(pid, &status, 0, usage ? usage : &own);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes the catalogue of that size when the cache lacks it.
bool ensureCatalog(int entries)
{
    const fs::path dir = catalogDirectory(entries);
    const fs::path file = dir / "vinalis2008.cdb";
    const fs::path done = dir / "complete";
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
    std::ifstream(dir / "build-seconds") >> total;
    std::ifstream log(dir / "generate.log");
    std::string line;
    const std::string mark = "Suchindex geschrieben in ";
    while (std::getline(log, line)) {
        const size_t at = line.find(mark);
        if (at != std::string::npos)
            index = std::atof(line.c_str() + at + mark.size());
    }
    return {total, index};
}

// --- plain SQLite: the floors -------------------------------------------------------

struct PlainDb {
    sqlite3* db = nullptr;
    explicit PlainDb(const fs::path& file)
    {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 2000);
    }
    ~PlainDb() { sqlite3_close_v2(db); }
};

// Runs one statement to its last row, reading the given columns of every
// row as the program reads them (text as UTF-16, integers as integers);
// returns the number of rows, -1 when it fails.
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
                benchmark::DoNotOptimize(sqlite3_column_text16(stmt, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes16(stmt, c));
            }
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? rows : -1;
}

std::string utf8(const Text& text)
{
    return toUtf8(text);
}

// --- the search settings ------------------------------------------------------------

struct SearchCase {
    const char* name;
    std::u16string term;
    bool fullText = false;
    bool countryRegionQuality = false;
    std::vector<int> ticks;
};

constexpr char16_t kTerm[] = u"lindenhuber";

const std::vector<SearchCase> kSearchCases = {
    {"keyword", kTerm, false, false, {}},
    {"fulltext", kTerm, true, false, {}},
    {"fulltext_short", u"er", true, false, {}},
    {"country_region_quality", u"", false, true, {}},
    {"colours_tastes", u"", false, false, {kRedBox, kRoseBox, kDryBox, kSweetBox}},
    {"no_hits", u"qxzyqx", false, false, {}},
    {"many_hits", u"er", false, false, {}},
};

// The columns that fillResultTree reads of each row.
const std::vector<int> kListedColumns = {0, 1, 4, 5, 6, 7, 8};

// The region that the third case chooses: the first of Germany's regions in
// the form's list.
Text chosenRegion;

// Sets the form's controls to the case, the way the form reads them.
void applyCase(SearchForm& form, const SearchCase& c)
{
    Window* dialog = form.dialog;
    for (int id : {kRedBox, kRoseBox, kWhiteBox, kBrownBox, kDryBox, kSweetBox, kMediumSweetBox, kSparklingBox,
                   kFullTextBox, kOutstandingBox})
        setCheck(dialogItem(dialog, id), Check::Unchecked);
    for (int id : c.ticks)
        setCheck(dialogItem(dialog, id), Check::Checked);
    setCheck(dialogItem(dialog, kFullTextBox), c.fullText ? Check::Checked : Check::Unchecked);
    setWindowText(dialogItem(dialog, kTermField), c.term);
    Window* countries = dialogItem(dialog, kCountryCombo);
    Window* regions = dialogItem(dialog, kRegionCombo);
    form.qualityClass = 0;
    if (c.countryRegionQuality) {
        listSetCurrentSelection(countries, listFindExact(countries, u"Deutschland"));
        refreshRegionList(false);
        chosenRegion = listCount(regions) > 1 ? listItemText(regions, 1) : Text();
        listSetCurrentSelection(regions, 1);
        form.qualityClass = 2;
    } else {
        listSetCurrentSelection(countries, -1);
        refreshRegionList(true);
        listSetCurrentSelection(regions, -1);
    }
}

// The statement of a case, by hand, in plain SQLite.
std::string floorStatement(const SearchCase& c)
{
    const std::string head = "SELECT * FROM vinalis WHERE ";
    const std::string tail = " ORDER BY STICHWORT";
    const std::string term = utf8(c.term);
    if (std::string(c.name) == "keyword" || std::string(c.name) == "no_hits" ||
        std::string(c.name) == "many_hits")
        return head + "(Stichwort_Klein LIKE '%" + term + "%')" + tail;
    if (c.fullText) {
        Text scrambled = c.term;
        scrambleText(scrambled);
        return head + "((Stichwort_Klein LIKE '%" + term + "%') OR (Text_Klein LIKE '%" + utf8(scrambled) +
               "%') OR (Regio_Lang LIKE '%" + term + "%'))" + tail;
    }
    if (std::string(c.name) == "country_region_quality")
        return head + "((Land = 'D') AND (Regio_Lang LIKE '%" + utf8(chosenRegion) +
               "%') AND (((Qualitaet1 = 2) OR (Qualitaet2 = 2)) OR ((Qualitaet1 = 6) OR (Qualitaet2 = 6))))" +
               tail;
    return head + "((Rot > 0) OR (Rose > 0)) AND ((Trocken > 0) OR (Suess > 0))" + tail;
}

// --- the plain scan -------------------------------------------------------------------

// The three texts that the full-text search compares, of every entry, each
// column one after another in memory, with the offset of each row's text.
struct ScanTexts {
    std::vector<char16_t> keyword, text, region; // Stichwort_Klein, Text_Klein, Regio_Lang
    std::vector<size_t> keywordAt, textAt, regionAt; // row r: [at[r], at[r + 1])
};

void loadColumn(sqlite3_stmt* stmt, int column, std::vector<char16_t>& into, std::vector<size_t>& at)
{
    at.push_back(into.size());
    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(stmt, column));
    const int bytes = sqlite3_column_bytes16(stmt, column);
    if (p)
        into.insert(into.end(), p, p + bytes / 2);
}

ScanTexts loadScanTexts(sqlite3* db)
{
    ScanTexts t;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT Stichwort_Klein, Text_Klein, Regio_Lang FROM vinalis", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        loadColumn(stmt, 0, t.keyword, t.keywordAt);
        loadColumn(stmt, 1, t.text, t.textAt);
        loadColumn(stmt, 2, t.region, t.regionAt);
    }
    sqlite3_finalize(stmt);
    t.keywordAt.push_back(t.keyword.size());
    t.textAt.push_back(t.text.size());
    t.regionAt.push_back(t.region.size());
    return t;
}

// Whether needle stands in [begin, end) at a whole code unit, by memmem.
bool contains(const char16_t* begin, const char16_t* end, const std::u16string& needle)
{
    const char* hay = reinterpret_cast<const char*>(begin);
    size_t left = static_cast<size_t>(end - begin) * 2;
    const size_t n = needle.size() * 2;
    while (left >= n) {
        const void* hit = memmem(hay, left, needle.data(), n);
        if (!hit)
            return false;
        const size_t offset = static_cast<size_t>(static_cast<const char*>(hit) - hay);
        if (offset % 2 == 0 && (reinterpret_cast<uintptr_t>(hit) - reinterpret_cast<uintptr_t>(begin)) % 2 == 0)
            return true;
        hay = static_cast<const char*>(hit) + 1;
        left -= offset + 1;
    }
    return false;
}

int64_t scanRows(const ScanTexts& t, const std::u16string& plain, const std::u16string& scrambled)
{
    int64_t rows = 0;
    const size_t n = t.keywordAt.size() - 1;
    for (size_t r = 0; r < n; ++r) {
        if (contains(t.keyword.data() + t.keywordAt[r], t.keyword.data() + t.keywordAt[r + 1], plain) ||
            contains(t.text.data() + t.textAt[r], t.text.data() + t.textAt[r + 1], scrambled) ||
            contains(t.region.data() + t.regionAt[r], t.region.data() + t.regionAt[r + 1], plain))
            ++rows;
    }
    return rows;
}

// --- the host ------------------------------------------------------------------------

// A host without a window. The modal loop of a dialog runs what is set for
// its template and then ends the dialog; message boxes are answered Yes or
// OK.
class BenchHost final : public Host {
public:
    std::map<int, std::function<void(Dialog*)>> inLoop;
    void runModalLoop(Dialog* dialog) override
    {
        auto found = inLoop.find(dialog->templateId);
        if (found != inLoop.end()) {
            auto work = std::move(found->second);
            inLoop.erase(found);
            work(dialog);
        }
        endDialog(dialog, 0);
    }
    int messageBox(Dialog*, const Text&, const Text&, uint32_t flags) override
    {
        return (flags & MB_YESNO) == MB_YESNO ? IDYES : IDOK;
    }
    bool launchBrowser(const Text&) override { return false; }
    uint64_t now() override { return 0; }
};

// --- one catalogue size ------------------------------------------------------------------

std::string nameOf(const std::string& op, int entries)
{
    return op + "/" + std::to_string(entries);
}

void registerSearch(int entries, const fs::path& file, PlainDb& plain, Window* tree)
{
    for (const SearchCase& c : kSearchCases) {
        // One search through the program, to check its hits against the floor's.
        applyCase(*searchForm, c);
        buildSearchQuery(*searchForm);
        const std::string statement = utf8(queryText(*catalogConnection));
        startSearchTree(tree);
        int hits = 0;
        fillResultTree(*catalogConnection, tree, hits);
        const std::string floorSql = floorStatement(c);
        const int64_t floorRows = stepAll(plain.db, floorSql, kListedColumns);
        std::ostringstream note;
        note << nameOf(std::string("search/") + c.name, entries) << ": " << hits << " Treffer";
        if (floorRows != hits)
            note << " (Boden: " << floorRows << " Zeilen: ABWEICHUNG)";
        notes.push_back(note.str());
        if (entries == options.sizes.front()) {
            notes.push_back(std::string("  Programm: ") + statement);
            notes.push_back(std::string("  Boden:    ") + floorSql);
        }

        timed(benchmark::RegisterBenchmark(nameOf(std::string("search/") + c.name, entries).c_str(),
                                           [c, tree](benchmark::State& state) {
                                               applyCase(*searchForm, c);
                                               for (auto _ : state) {
                                                   buildSearchQuery(*searchForm);
                                                   startSearchTree(tree);
                                                   int hitCount = 0;
                                                   fillResultTree(*catalogConnection, tree, hitCount);
                                                   benchmark::DoNotOptimize(hitCount);
                                               }
                                           }));
        timed(benchmark::RegisterBenchmark(nameOf(std::string("floor/search/") + c.name, entries).c_str(),
                                           [floorSql, &plain](benchmark::State& state) {
                                               for (auto _ : state)
                                                   benchmark::DoNotOptimize(stepAll(plain.db, floorSql, kListedColumns));
                                           }));
    }
    (void)file;
}

// Entries spread evenly over the catalogue.
std::vector<int> spreadIds(int entries)
{
    std::vector<int> ids;
    for (int i = 0; i < 16; ++i)
        ids.push_back(1 + static_cast<int>(static_cast<int64_t>(entries - 1) * i / 15));
    return ids;
}

// The eight statements of showing an entry, plainly: prepared, stepped,
// read and finalized one after another.
void plainShowEntry(sqlite3* db, int id)
{
    const std::string n = std::to_string(id);
    std::vector<int> all;
    for (int c = 1; c <= 34; ++c)
        all.push_back(c);
    stepAll(db, "select * from vinalis where ID = " + n, all);
    // The country code, then its name, as the program takes them.
    std::string country;
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, ("select Land from vinalis where ID = " + n).c_str(), -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            country = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    stepAll(db, "select Bezeichnung from Land where Land = '" + country + "'", {0});
    stepAll(db, "select REGIO_LANG from vinalis where ID = " + n, {0});
    stepAll(db, "select STICHWORT from vinalis where ID = " + n, {0});
    stepAll(db, "select Beschreibung from Lesezeichen where id_vinalis = " + n, {0});
    stepAll(db, "select Notiz from Lesezeichen where id_vinalis = " + n, {0});
    stepAll(db, "select id_vinalis from Lesezeichen where id_vinalis = " + n, {0});
}

void registerEntryAndBookmarks(int entries, PlainDb& plain)
{
    const std::vector<int> ids = spreadIds(entries);
    timed(benchmark::RegisterBenchmark(nameOf("show_entry", entries).c_str(), [ids](benchmark::State& state) {
        size_t i = 0;
        for (auto _ : state)
            showEntry(ids[i++ % ids.size()]);
    }));
    timed(benchmark::RegisterBenchmark(nameOf("floor/show_entry", entries).c_str(),
                                       [ids, &plain](benchmark::State& state) {
                                           size_t i = 0;
                                           for (auto _ : state)
                                               plainShowEntry(plain.db, ids[i++ % ids.size()]);
                                       }));

    const int bookmarked = ids[ids.size() / 2];
    timed(benchmark::RegisterBenchmark(nameOf("bookmark_save_delete", entries).c_str(),
                                       [bookmarked](benchmark::State& state) {
                                           showEntry(bookmarked);
                                           Window* dialog = resultBrowser->dialog;
                                           for (auto _ : state) {
                                               setWindowText(dialogItem(dialog, ids::result_browser::kDescriptionEdit),
                                                             u"Für den Sommer");
                                               setWindowText(dialogItem(dialog, ids::result_browser::kNoteEdit),
                                                             u"Zwei Flaschen im Keller, eine für Gäste.");
                                               setCheck(dialogItem(dialog, ids::result_browser::kBookmarkBox),
                                                        Check::Checked);
                                               saveBookmark();
                                               setCheck(dialogItem(dialog, ids::result_browser::kBookmarkBox),
                                                        Check::Unchecked);
                                               toggleBookmark();
                                           }
                                       }));
    timed(benchmark::RegisterBenchmark(
        nameOf("floor/bookmark_save_delete", entries).c_str(), [bookmarked, &plain](benchmark::State& state) {
            const std::string n = std::to_string(bookmarked);
            for (auto _ : state) {
                sqlite3_exec(plain.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                stepAll(plain.db, "select id_vinalis from Lesezeichen where id_vinalis = " + n, {0});
                sqlite3_exec(plain.db, ("DELETE FROM Lesezeichen WHERE id_vinalis = " + n).c_str(), nullptr, nullptr,
                             nullptr);
                sqlite3_exec(plain.db,
                             ("INSERT INTO Lesezeichen (id_vinalis, Beschreibung, Notiz) VALUES ('" + n +
                              "', 'Für den Sommer', 'Zwei Flaschen im Keller, eine für Gäste.')")
                                 .c_str(),
                             nullptr, nullptr, nullptr);
                sqlite3_exec(plain.db, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_exec(plain.db, ("DELETE FROM Lesezeichen WHERE id_vinalis = " + n).c_str(), nullptr, nullptr,
                             nullptr);
            }
        }));
}

// The full-text search's throughput next to the plain scan over its texts.
void registerScan(int entries, PlainDb& plain, std::shared_ptr<ScanTexts>& texts)
{
    texts = std::make_shared<ScanTexts>(loadScanTexts(plain.db));
    const std::u16string term = kTerm;
    Text scrambled = term;
    scrambleText(scrambled);
    const std::u16string scrambledTerm(scrambled.begin(), scrambled.end());
    const int64_t rows = scanRows(*texts, term, scrambledTerm);
    const double megabytes =
        static_cast<double>((texts->keyword.size() + texts->text.size() + texts->region.size()) * 2) / 1e6;
    std::ostringstream note;
    note << nameOf("floor/scan", entries) << ": " << rows << " Zeilen mit Treffer, " << std::fixed
         << std::setprecision(1) << megabytes << " MB Text";
    notes.push_back(note.str());
    timed(benchmark::RegisterBenchmark(nameOf("floor/scan", entries).c_str(),
                                       [texts, term, scrambledTerm](benchmark::State& state) {
                                           for (auto _ : state)
                                               benchmark::DoNotOptimize(scanRows(*texts, term, scrambledTerm));
                                       }));
}

// The two frames, measured once (they do not depend on the catalogue).
void registerAnimationFrame(Dialog* form)
{
    timed(benchmark::RegisterBenchmark("frame/search_animation", [form](benchmark::State& state) {
        searchForm->animationSurface = controlSurface(dialogItem(form, kAnimationControl));
        for (auto _ : state)
            drawAnimationFrame(*searchForm);
        searchForm->animationSurface.reset();
    }));
}

void runTemperatureFrame(BenchHost& host, Window* owner, Collector& reporter)
{
    host.inLoop[ids::temperature_screen::kTemplate] = [&reporter](Dialog* dialog) {
        timed(benchmark::RegisterBenchmark("frame/temperature_scroll", [dialog](benchmark::State& state) {
            for (auto _ : state) {
                // A frame in the middle of an unroll: the scroll half open,
                // with the text of 10 degrees.
                temperatureScreen->step = 9;
                temperatureScreen->targetLevel = 10;
                unrollStep(dialog, WM_TIMER, 1, 0);
            }
        }));
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::ClearRegisteredBenchmarks();
    };
    dialogBox(ids::temperature_screen::kTemplate, owner, temperatureDialogProc, 0);
}

// The searches that have peers: those with a typed term.
std::vector<peers::PeerCase> peerCases()
{
    std::vector<peers::PeerCase> cases;
    for (const SearchCase& c : kSearchCases)
        if (!c.term.empty())
            cases.push_back({c.name, c.term, c.fullText});
    return cases;
}

void runSize(int entries, bool withFrames, Collector& reporter)
{
    const fs::path dir = catalogDirectory(entries);
    BenchHost host;
    installHost(&host, fromUtf8(dir.string()));
    createModuleObjects();
    catalogConnection->queryBuffer = new Char[kQueryBufferChars]();
    if (!openCatalog(*catalogConnection)) {
        std::cerr << "vinalis-bench: der Katalog " << dir << " lässt sich nicht öffnen\n";
        std::exit(1);
    }
    PlainDb plain(dir / "vinalis2008.cdb");
    std::shared_ptr<ScanTexts> texts;

    host.inLoop[ids::search_form::kTemplate] = [&](Dialog* form) {
        host.inLoop[ids::result_browser::kTemplate] = [&](Dialog* browser) {
            Window* tree = dialogItem(browser, ids::result_browser::kTree);
            registerSearch(entries, dir / "vinalis2008.cdb", plain, tree);
            registerScan(entries, plain, texts);
            peers::registerPeers(entries, dir / "vinalis2008.cdb", plain.db, peerCases(), [&](const peers::PeerCase& p) {
                for (const SearchCase& c : kSearchCases)
                    if (p.name == c.name) {
                        applyCase(*searchForm, c);
                        buildSearchQuery(*searchForm);
                        startSearchTree(tree);
                        int hits = 0;
                        fillResultTree(*catalogConnection, tree, hits);
                    }
            }, notes, [](benchmark::internal::Benchmark* b) { return timed(b); });
            registerEntryAndBookmarks(entries, plain);
            if (withFrames)
                registerAnimationFrame(form);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            benchmark::ClearRegisteredBenchmarks();
            texts.reset();
            if (withFrames)
                runTemperatureFrame(host, browser, reporter);
        };
        // An empty buffer opens the browser on the bookmark list; the
        // measured searches then fill its tree.
        catalogConnection->queryBuffer[0] = 0;
        dialogBox(ids::result_browser::kTemplate, form, resultBrowserDialogProc, 0);
    };
    dialogBox(ids::search_form::kTemplate, nullptr, searchFormDialogProc, 0);

    closeCatalog(*catalogConnection);
    delete[] catalogConnection->queryBuffer;
    catalogConnection->queryBuffer = nullptr;
    installHost(nullptr, u"/tmp/");
}

// --- start-up and memory ----------------------------------------------------------------

int scriptedProgram()
{
    static const char instanceTag = 0;
    createModuleObjects();
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

void registerStartup(int entries)
{
    const std::string dir = catalogDirectory(entries).string();
    timed(benchmark::RegisterBenchmark(nameOf("startup/scripted", entries).c_str(), [dir](benchmark::State& state) {
        for (auto _ : state) {
            script::ScenarioOptions scenarioOptions;
            scenarioOptions.programDirectory = dir;
            std::ostringstream transcript;
            // An empty scenario: the program starts, waits idle in the main
            // menu, and the runner closes it.
            benchmark::DoNotOptimize(script::runScenario(scenarioOptions, "", scriptedProgram, transcript));
        }
    }));

    // The GUI in a process of its own, linked into the catalogue's folder so
    // that it finds the catalogue beside itself.
    const fs::path gui = catalogDirectory(entries) / "vinalis-gui-start";
    std::error_code error;
    fs::remove(gui, error);
    fs::create_hard_link(tool("vinalis-gui-start"), gui, error);
    if (error)
        fs::copy_file(tool("vinalis-gui-start"), gui, fs::copy_options::overwrite_existing, error);
    auto b = benchmark::RegisterBenchmark(nameOf("startup/gui_first_frame", entries).c_str(),
                                          [gui](benchmark::State& state) {
                                              for (auto _ : state) {
                                                  if (runProcess({gui.string()}, nullptr,
                                                                 {"QT_QPA_PLATFORM=offscreen"}) != 0) {
                                                      state.SkipWithError("vinalis-gui-start schlug fehl");
                                                      break;
                                                  }
                                              }
                                          });
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(options.quick ? 1 : 3);
    if (!options.quick)
        b->Repetitions(3)->ReportAggregatesOnly(true);
}

// The scripted program's peak resident memory after a full-text search.
long peakAfterFullTextSearch(int entries)
{
    const fs::path scenario = catalogDirectory(entries) / "fulltext.scn";
    std::ofstream(scenario) << "tap 1007\n"
                            << "type 1012 \"" << utf8(kTerm) << "\"\n"
                            << "tap 1078\n"
                            << "tap 1011\n";
    // The peak is taken by /usr/bin/time: a process started straight from
    // this one would inherit this process's high-water mark across exec.
    const fs::path peak = catalogDirectory(entries) / "fulltext.peak";
    fs::remove(peak);
    runProcess({"/usr/bin/time", "-f", "%M", "-o", peak.string(), tool("vinalis-scenario"), "--program-dir",
                catalogDirectory(entries).string(), scenario.string()},
               nullptr, {"QT_QPA_PLATFORM=offscreen"});
    long kilobytes = 0;
    std::ifstream(peak) >> kilobytes;
    return kilobytes;
}

// A full-text search through the GUI (vinalis-gui-search, offscreen): the
// first search of a fresh process, from the tap to the first painted frame
// of the result browser. The median of three runs, as gui/fulltext_first/N.
std::map<int, long> guiPeaks; // KB, the highest of the runs

void measureGuiSearch(int entries)
{
    const fs::path dir = catalogDirectory(entries);
    const fs::path gui = dir / "vinalis-gui-search";
    std::error_code error;
    fs::remove(gui, error);
    fs::create_hard_link(tool("vinalis-gui-search"), gui, error);
    if (error)
        fs::copy_file(tool("vinalis-gui-search"), gui, fs::copy_options::overwrite_existing, error);
    const fs::path result = dir / "gui-search.ms";
    std::vector<double> first;
    for (int run = 0; run < (options.quick ? 1 : 3); ++run) {
        fs::remove(result, error);
        // Its peak resident memory too, by /usr/bin/time as for the scenario runner.
        const fs::path peak = dir / "gui-search.peak";
        if (runProcess({"/usr/bin/time", "-f", "%M", "-o", peak.string(), gui.string()}, nullptr,
                       {"QT_QPA_PLATFORM=offscreen", "VINALIS_BENCH_RESULT=" + result.string()}, "/dev/null") != 0) {
            notes.push_back(nameOf("gui/fulltext", entries) + ": vinalis-gui-search schlug fehl");
            return;
        }
        double ms = 0;
        std::ifstream(result) >> ms;
        first.push_back(ms);
        long kilobytes = 0;
        std::ifstream(peak) >> kilobytes;
        guiPeaks[entries] = std::max(guiPeaks[entries], kilobytes);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    medians[nameOf("gui/fulltext_first", entries)] = median(first);
}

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
