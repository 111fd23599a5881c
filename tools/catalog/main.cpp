// tools/catalog/main.cpp: vinalis-catalog, the tool with which the guide's
// editors make the catalogue file vinalis2008.cdb from its source, turn a
// catalogue back into source, and make synthetic catalogues for benchmarks.
//
//   vinalis-catalog build SOURCE OUT
//   vinalis-catalog export CATALOGUE OUT
//   vinalis-catalog generate --entries N --seed S OUT
//   vinalis-catalog --help | --version
//
// Messages and progress go to stderr; the exit status is 0 on success and 1
// otherwise.
#include "export.h"
#include "generate.h"
#include "source.h"
#include "writer.h"

#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifndef VINALIS_VERSION
#define VINALIS_VERSION "unbekannt"
#endif

namespace {

using namespace catalog;

constexpr const char* kUsage = "Aufruf:\n"
                               "  vinalis-catalog build QUELLORDNER KATALOG\n"
                               "      baut die Katalogdatei aus dem Quellordner (siehe catalog/FORMAT.md)\n"
                               "  vinalis-catalog export KATALOG ZIELORDNER\n"
                               "      schreibt den Katalog als Quellordner zurück (Lesezeichen eingeschlossen)\n"
                               "  vinalis-catalog generate --entries N --seed S KATALOG\n"
                               "      erzeugt einen künstlichen Katalog mit N Einträgen für Messungen\n"
                               "  vinalis-catalog --help | --version\n"
                               "      zeigt diese Hilfe oder die Version\n";

// Builds with at least this many entries report their progress.
constexpr size_t kProgressFrom = 20000;

int usage(const std::string& problem)
{
    std::cerr << "vinalis-catalog: " << problem << "\n" << kUsage;
    return 1;
}

int failure(const std::string& message)
{
    std::cerr << "vinalis-catalog: FEHLER: " << message << "\n";
    return 1;
}

// The rows of keyed tables in key order, so the file's bytes depend on the
// rows alone and not on how they were spread over the source files.
void sortByKeys(CatalogData& data)
{
    std::stable_sort(data.regions.begin(), data.regions.end(),
                     [](const RegionRow& a, const RegionRow& b) { return a.order < b.order; });
    std::stable_sort(data.entries.begin(), data.entries.end(),
                     [](const EntryRow& a, const EntryRow& b) { return a.id < b.id; });
    std::stable_sort(data.grapes.begin(), data.grapes.end(),
                     [](const GrapeRow& a, const GrapeRow& b) { return a.order < b.order; });
    std::stable_sort(data.bookmarks.begin(), data.bookmarks.end(),
                     [](const BookmarkRow& a, const BookmarkRow& b) { return a.key < b.key; });
}

bool writeAll(const CatalogData& data, CatalogWriter& writer)
{
    for (const auto& row : data.countries) {
        if (!writer.addCountry(row)) {
            return false;
        }
    }
    for (const auto& row : data.regions) {
        if (!writer.addRegion(row)) {
            return false;
        }
    }
    const bool report = data.entries.size() >= kProgressFrom;
    for (size_t i = 0; i < data.entries.size(); ++i) {
        if (!writer.addEntry(data.entries[i])) {
            return false;
        }
        if (report && (i + 1) % 10000 == 0) {
            std::cerr << "vinalis-catalog: " << (i + 1) << " von " << data.entries.size() << " Einträgen geschrieben\n";
        }
    }
    for (const auto& row : data.grapes) {
        if (!writer.addGrape(row)) {
            return false;
        }
    }
    for (const auto& row : data.bookmarks) {
        if (!writer.addBookmark(row)) {
            return false;
        }
    }
    return true;
}

std::string summary(const CatalogData& data)
{
    return std::to_string(data.entries.size()) + " Einträge, " + std::to_string(data.countries.size()) + " Länder, " +
           std::to_string(data.regions.size()) + " Regionen, " + std::to_string(data.grapes.size()) + " Rebsorten, " +
           std::to_string(data.bookmarks.size()) + " Lesezeichen";
}

// The result list is sorted by the headword but shows each entry's name, so
// where the two sort differently the list the user reads looks unsorted.
// Returns one notice per entry with a list line whose name would sort into
// another place among the other entries' headwords than its own headword
// does ("Höllenberg" among the H's while "Assmannshäuser Höllenberg" puts it
// among the A's). A name that sorts into the same place ("Riesling" for
// "riesling", "Doctor" for "Bernkasteler Doctor" between "Bacharacher Hahn"
// and "Dornfelder") reads in order and is not named, nor is one whose whole
// list line is its headword ("Riesling, Nahe": entries of one name told
// apart by their addition).
std::vector<std::string> nameOrderNotices(const CatalogData& data)
{
    const auto compare = [](const Text& a, const Text& b) {
        return platform::germanCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                       static_cast<int32_t>(b.size()));
    };
    std::vector<const EntryRow*> listed;
    for (const auto& entry : data.entries) {
        if (entry.listName) {
            listed.push_back(&entry);
        }
    }
    // The list's order: headword, then ID.
    std::stable_sort(listed.begin(), listed.end(), [&](const EntryRow* a, const EntryRow* b) {
        const int order = compare(a->keyword, b->keyword);
        return order != 0 ? order < 0 : a->id < b->id;
    });
    // The places a text may take among all headwords: from the number of
    // headwords before it to the number of those not after it.
    const auto place = [&](const Text& text) {
        const auto first = std::partition_point(listed.begin(), listed.end(),
                                                [&](const EntryRow* e) { return compare(e->keyword, text) < 0; });
        const auto last = std::partition_point(first, listed.end(),
                                               [&](const EntryRow* e) { return compare(e->keyword, text) == 0; });
        return std::pair<size_t, size_t>(first - listed.begin(), last - listed.begin());
    };
    std::vector<std::string> notices;
    for (size_t i = 0; i < listed.size(); ++i) {
        const EntryRow& entry = *listed[i];
        const Text& name = *entry.listName;
        if (name == entry.keyword || (entry.secondPart && name + u", " + *entry.secondPart == entry.keyword)) {
            continue;
        }
        // Both ranges count the entry's own headword; they overlap when the
        // name can stand where the headword stands.
        const auto [nameFirst, nameLast] = place(name);
        const auto [ownFirst, ownLast] = place(entry.keyword);
        if (nameFirst <= ownLast && ownFirst <= nameLast) {
            continue;
        }
        std::string neighbours;
        if (i > 0) {
            neighbours += " nach \"" + platform::toUtf8(*listed[i - 1]->listName) + "\"";
        }
        if (i + 1 < listed.size()) {
            neighbours +=
                std::string(i > 0 ? " und" : "") + " vor \"" + platform::toUtf8(*listed[i + 1]->listName) + "\"";
        }
        notices.push_back("Eintrag ID " + std::to_string(entry.id) + ": der Name \"" + platform::toUtf8(name) +
                          "\" sortiert sich anders als das Stichwort \"" + platform::toUtf8(entry.keyword) +
                          "\" und steht in der Trefferliste" + neighbours + ", die dort unsortiert wirkt");
    }
    return notices;
}

// Every list line reads "name, addition": an entry with a list line but no
// addition shows a line that ends in a comma ("Chinon, "). The program can
// show it, so the catalogue is built all the same.
std::vector<std::string> additionNotices(const CatalogData& data)
{
    std::vector<std::string> notices;
    for (const auto& entry : data.entries) {
        const bool blank = !entry.secondPart || std::all_of(entry.secondPart->begin(), entry.secondPart->end(),
                                                            [](platform::Char c) { return c == u' '; });
        if (entry.listName && blank) {
            notices.push_back("Eintrag ID " + std::to_string(entry.id) + " (\"" + platform::toUtf8(entry.keyword) +
                              "\"): ohne \"Zusatz\"; die Trefferliste zeigt \"" + platform::toUtf8(*entry.listName) +
                              ", \"");
        }
    }
    return notices;
}

int build(const std::string& source, const std::string& out)
{
    CatalogData data;
    std::vector<std::string> errors;
    if (!readSource(source, data, errors)) {
        for (const auto& error : errors) {
            std::cerr << "vinalis-catalog: FEHLER: " << error << "\n";
        }
        std::cerr << "vinalis-catalog: " << errors.size() << (errors.size() == 1 ? " Fehler" : " Fehler") << " in "
                  << source << "; " << out << " wurde nicht geschrieben\n";
        return 1;
    }
    for (const auto& notice : additionNotices(data)) {
        std::cerr << "vinalis-catalog: HINWEIS: " << notice << "\n";
    }
    for (const auto& notice : nameOrderNotices(data)) {
        std::cerr << "vinalis-catalog: HINWEIS: " << notice << "\n";
    }
    sortByKeys(data);
    CatalogWriter writer(out);
    if (!writer.begin() || !writeAll(data, writer) || !writer.commit()) {
        return failure(writer.error() + "; " + out + " wurde nicht geschrieben");
    }
    std::cerr << "vinalis-catalog: " << out << " gebaut: " << summary(data) << "\n";
    return 0;
}

int exportCatalog(const std::string& catalog, const std::string& out)
{
    CatalogData data;
    std::string error;
    if (!readCatalog(catalog, data, error)) {
        return failure(error);
    }
    if (!writeSource(data, out, error)) {
        return failure(error);
    }
    std::cerr << "vinalis-catalog: " << out << " geschrieben: " << summary(data) << "\n";
    return 0;
}

template <typename T> bool parseNumber(std::string_view text, T& value)
{
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

int generate(const std::vector<std::string>& args)
{
    int64_t entries = -1;
    uint32_t seed = 0;
    bool haveSeed = false;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--entries" && i + 1 < args.size()) {
            if (!parseNumber(args[++i], entries) || entries < 0) {
                return usage("--entries braucht eine Zahl ab 0, nicht \"" + args[i] + "\"");
            }
        } else if (args[i] == "--seed" && i + 1 < args.size()) {
            if (!parseNumber(args[++i], seed)) {
                return usage("--seed braucht eine Zahl von 0 bis 4294967295, nicht \"" + args[i] + "\"");
            }
            haveSeed = true;
        } else if (out.empty() && !args[i].starts_with("--")) {
            out = args[i];
        } else {
            return usage("unerwartetes Argument \"" + args[i] + "\"");
        }
    }
    if (entries < 0 || !haveSeed || out.empty()) {
        return usage("generate braucht --entries N, --seed S und die Zieldatei");
    }
    CatalogWriter writer(out);
    const auto progress = [&](int64_t done) {
        std::cerr << "vinalis-catalog: " << done << " von " << entries << " Einträgen erzeugt\n";
    };
    if (!writer.begin() || !generateCatalog(entries, seed, writer, progress) || !writer.commit()) {
        return failure(writer.error() + "; " + out + " wurde nicht geschrieben");
    }
    std::cerr << "vinalis-catalog: " << out << " erzeugt: " << entries << " Einträge (Startwert " << seed << ")\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage("kein Befehl angegeben");
    }
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "build" && args.size() == 2) {
        return build(args[0], args[1]);
    }
    if (command == "export" && args.size() == 2) {
        return exportCatalog(args[0], args[1]);
    }
    if (command == "generate") {
        return generate(args);
    }
    if ((command == "--help" || command == "-h" || command == "help") && args.empty()) {
        std::cout << "vinalis-catalog: baut den Katalog des Weinführers Vinalis (vinalis2008.cdb)\n\n" << kUsage;
        return 0;
    }
    if (command == "--version" && args.empty()) {
        std::cout << "vinalis-catalog " << VINALIS_VERSION << "\n";
        return 0;
    }
    return usage("unbekannter Befehl oder falsche Anzahl von Argumenten: \"" + command + "\"");
}
