// tools/catalog/main.cpp: vinalis-catalog, the tool with which the guide's
// editors make the catalogue file vinalis2008.cdb from its source, turn a
// catalogue back into source, and make synthetic catalogues for benchmarks.
//
//   vinalis-catalog build SOURCE OUT
//   vinalis-catalog export CATALOGUE OUT
//   vinalis-catalog generate --entries N --seed S OUT
//
// Messages and progress go to stderr; the exit status is 0 on success and 1
// otherwise.
#include "export.h"
#include "generate.h"
#include "source.h"
#include "writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace catalog;

constexpr const char* kUsage =
    "Aufruf:\n"
    "  vinalis-catalog build QUELLORDNER KATALOG\n"
    "      baut die Katalogdatei aus dem Quellordner (siehe catalog/FORMAT.md)\n"
    "  vinalis-catalog export KATALOG ZIELORDNER\n"
    "      schreibt den Katalog als Quellordner zurück (Lesezeichen eingeschlossen)\n"
    "  vinalis-catalog generate --entries N --seed S KATALOG\n"
    "      erzeugt einen künstlichen Katalog mit N Einträgen für Messungen\n";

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
    return std::to_string(data.entries.size()) + " Einträge, " + std::to_string(data.countries.size()) +
           " Länder, " + std::to_string(data.regions.size()) + " Regionen, " + std::to_string(data.grapes.size()) +
           " Rebsorten, " + std::to_string(data.bookmarks.size()) + " Lesezeichen";
}

int build(const std::string& source, const std::string& out)
{
    CatalogData data;
    std::vector<std::string> errors;
    if (!readSource(source, data, errors)) {
        for (const auto& error : errors) {
            std::cerr << "vinalis-catalog: FEHLER: " << error << "\n";
        }
        std::cerr << "vinalis-catalog: " << errors.size() << (errors.size() == 1 ? " Fehler" : " Fehler")
                  << " in " << source << "; " << out << " wurde nicht geschrieben\n";
        return 1;
    }
    sortByKeys(data);
    CatalogWriter writer(out);
    if (!writer.begin() || !writeAll(data, writer) || !writer.commit()) {
        return failure(writer.error() + "; " + out + " wurde nicht geschrieben");
    }
    std::cerr << "vinalis-catalog: " << out << " gebaut: " << summary(data) << "\n";
    return 0;
}

int exportCatalogue(const std::string& catalogue, const std::string& out)
{
    CatalogData data;
    std::string error;
    if (!readCatalog(catalogue, data, error)) {
        return failure(error);
    }
    if (!writeSource(data, out, error)) {
        return failure(error);
    }
    std::cerr << "vinalis-catalog: " << out << " geschrieben: " << summary(data) << "\n";
    return 0;
}

template <typename T>
bool parseNumber(std::string_view text, T& value)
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
        return exportCatalogue(args[0], args[1]);
    }
    if (command == "generate") {
        return generate(args);
    }
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    return usage("unbekannter Befehl oder falsche Anzahl von Argumenten: \"" + command + "\"");
}
