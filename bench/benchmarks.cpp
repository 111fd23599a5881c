// bench/benchmarks.cpp: the benchmarks that vinalis-bench registers, each
// operation through the program's own code next to its floor: the searches
// and their statements by hand in plain SQLite, the full-text search next to
// a plain scan over its texts, showing an entry and saving a bookmark, the
// animation frames, the start-up of the scripted program and of the GUI,
// and the peak memory after a full-text search.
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

using namespace platform;
using namespace ids::search_form;

namespace bench {

// --- the search settings ------------------------------------------------------------

namespace {

constexpr char16_t kTerm[] = u"lindenhuber";

} // namespace

// The searches users make: a rare name, ordinary words of the descriptions
// (each in about half of them), one and two letters, a word of many
// headwords, the form's filters alone, and a term without hits.
const std::vector<SearchCase> kSearchCases = {
    {"keyword", kTerm, false, false, {}},
    {"fulltext", kTerm, true, false, {}},
    {"fulltext_kirsche", u"kirsche", true, false, {}},
    {"fulltext_frucht", u"frucht", true, false, {}},
    {"fulltext_kirsche_rot_trocken", u"kirsche", true, false, {kRedBox, kDryBox}},
    {"fulltext_short", u"er", true, false, {}},
    {"fulltext_e", u"e", true, false, {}},
    {"keyword_wein", u"wein", false, false, {}},
    {"country_region_quality", u"", false, true, {}},
    {"colours_tastes", u"", false, false, {kRedBox, kRoseBox, kDryBox, kSweetBox}},
    {"quality4_outstanding", u"", false, false, {kOutstandingBox}, 4},
    {"no_hits", u"qxzyqx", false, false, {}},
    {"many_hits", u"er", false, false, {}},
    {"fulltext_two_words", u"riesling auslese", true, false, {}},
    {"keyword_inner_star", u"rie*ling", false, false, {}},
};

namespace {

// The columns that fillResultTree reads of each row.
const std::vector<int> kListedColumns = {0, 1, 4, 5, 6, 7, 8};

// The region that the third case chooses: the first of Germany's regions in
// the form's list.
Text chosenRegion;

// A case as the peers take it: its term and its filters by column.
peers::PeerCase peerCaseOf(const SearchCase& c)
{
    peers::PeerCase p{c.name, c.term, c.fullText};
    const std::pair<int, const char*> colours[] = {
        {kRedBox, "Rot"}, {kWhiteBox, "Weiss"}, {kRoseBox, "Rose"}, {kBrownBox, "Braun"}};
    const std::pair<int, const char*> tastes[] = {
        {kDryBox, "Trocken"}, {kMediumSweetBox, "Lieblich"}, {kSweetBox, "Suess"}, {kSparklingBox, "Schaeumend"}};
    auto ticked = [&](int id) { return std::find(c.ticks.begin(), c.ticks.end(), id) != c.ticks.end(); };
    for (const auto& [id, column] : colours)
        if (ticked(id))
            p.colours.push_back(column);
    for (const auto& [id, column] : tastes)
        if (ticked(id))
            p.tastes.push_back(column);
    p.quality = c.quality;
    p.outstanding = ticked(kOutstandingBox);
    return p;
}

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
    form.qualityClass = c.quality;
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
    if (std::string(c.name) == "country_region_quality")
        return head + "((Land = 'D') AND (Regio_Lang LIKE '%" + utf8(chosenRegion) +
               "%') AND (((Qualitaet1 = 2) OR (Qualitaet2 = 2)) OR ((Qualitaet1 = 6) OR (Qualitaet2 = 6))))" + tail;
    std::string where;
    if (!c.term.empty()) {
        where = "(Stichwort_Klein LIKE '%" + term + "%')";
        if (c.fullText) {
            Text scrambled = c.term;
            scrambleText(scrambled);
            where = "(" + where + " OR (Text_Klein LIKE '%" + utf8(scrambled) + "%') OR (Regio_Lang LIKE '%" + term +
                    "%'))";
        }
    }
    const std::string filter = peers::filterSql(peerCaseOf(c));
    if (!filter.empty())
        where += (where.empty() ? "" : " AND ") + filter;
    return head + where + tail;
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

} // namespace

// --- one catalogue size ------------------------------------------------------------------

std::string nameOf(const std::string& op, int entries)
{
    return op + "/" + std::to_string(entries);
}

namespace {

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
                                                   benchmark::DoNotOptimize(
                                                       stepAll(plain.db, floorSql, kListedColumns));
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
    timed(benchmark::RegisterBenchmark(
        nameOf("bookmark_save_delete", entries).c_str(), [bookmarked](benchmark::State& state) {
            showEntry(bookmarked);
            Window* dialog = resultBrowser->dialog;
            for (auto _ : state) {
                setWindowText(dialogItem(dialog, ids::result_browser::kDescriptionEdit), u"Für den Sommer");
                setWindowText(dialogItem(dialog, ids::result_browser::kNoteEdit),
                              u"Zwei Flaschen im Keller, eine für Gäste.");
                setCheck(dialogItem(dialog, ids::result_browser::kBookmarkBox), Check::Checked);
                saveBookmark();
                setCheck(dialogItem(dialog, ids::result_browser::kBookmarkBox), Check::Unchecked);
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

} // namespace

// The searches that have peers: all but the one with a country and its region.
std::vector<peers::PeerCase> peerCases()
{
    std::vector<peers::PeerCase> cases;
    for (const SearchCase& c : kSearchCases)
        if (!c.countryRegionQuality)
            cases.push_back(peerCaseOf(c));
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
            peers::registerPeers(
                entries, dir / "vinalis2008.cdb", plain.db, peerCases(),
                [&](const peers::PeerCase& p) {
                    for (const SearchCase& c : kSearchCases)
                        if (p.name == c.name) {
                            applyCase(*searchForm, c);
                            buildSearchQuery(*searchForm);
                            startSearchTree(tree);
                            int hits = 0;
                            fillResultTree(*catalogConnection, tree, hits);
                        }
                },
                notes, [](benchmark::internal::Benchmark* b) { return timed(b); });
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

namespace {

int scriptedProgram()
{
    static const char instanceTag = 0;
    createModuleObjects();
    return entryFunction(&instanceTag, nullptr, u"", 0);
}

} // namespace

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
    auto b = benchmark::RegisterBenchmark(
        nameOf("startup/gui_first_frame", entries).c_str(), [gui](benchmark::State& state) {
            for (auto _ : state) {
                if (runProcess({gui.string()}, nullptr, {"QT_QPA_PLATFORM=offscreen"}) != 0) {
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

// Searches through the GUI (vinalis-gui-search, offscreen): the first search
// of a fresh process, from the tap to the first painted frame of the result
// browser, the notice of more than 80 hits answered on the way. The median
// of three runs each, as gui/NAME_first/N: the full-text search for the rare
// name, the one for an ordinary word, and the colours with the tastes.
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
    struct GuiCase {
        const char* name;
        std::vector<std::string> options;
    };
    const GuiCase cases[] = {
        {"gui/fulltext_first", {}},
        {"gui/fulltext_kirsche_first", {"--term", "kirsche", "--fulltext"}},
        {"gui/colours_tastes_first",
         {"--tick", std::to_string(kRedBox), "--tick", std::to_string(kRoseBox), "--tick", std::to_string(kDryBox),
          "--tick", std::to_string(kSweetBox)}},
    };
    for (const GuiCase& c : cases) {
        std::vector<double> first;
        for (int run = 0; run < (options.quick ? 1 : 3); ++run) {
            fs::remove(result, error);
            // Its peak resident memory too, by /usr/bin/time as for the scenario runner.
            const fs::path peak = dir / "gui-search.peak";
            std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", peak.string(), gui.string()};
            args.insert(args.end(), c.options.begin(), c.options.end());
            if (runProcess(args, nullptr, {"QT_QPA_PLATFORM=offscreen", "VINALIS_BENCH_RESULT=" + result.string()},
                           "/dev/null") != 0) {
                notes.push_back(nameOf(c.name, entries) + ": vinalis-gui-search schlug fehl");
                break;
            }
            double ms = 0;
            std::ifstream(result) >> ms;
            first.push_back(ms);
            long kilobytes = 0;
            std::ifstream(peak) >> kilobytes;
            guiPeaks[entries] = std::max(guiPeaks[entries], kilobytes);
        }
        if (first.empty())
            continue;
        std::sort(first.begin(), first.end());
        medians[nameOf(c.name, entries)] = first[first.size() / 2];
    }
}

} // namespace bench
