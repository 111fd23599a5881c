// tools/catalog/main.cpp: vinalis-catalog, the tool with which the guide's
// editors make the catalogue file vinalis2008.cdb from its source, turn a
// catalogue back into source, and make synthetic catalogues for benchmarks.
//
//   vinalis-catalog build SOURCE OUT
//   vinalis-catalog export CATALOGUE OUT
//   vinalis-catalog generate --entries N --seed S OUT
//   vinalis-catalog --help | --version
//
// Options take their value as "--entries N" or "--entries=N". Messages and
// progress go to stderr; the exit status is 0 on success, 1 when the command
// failed and 2 for a command line that cannot be read.
#include "export.h"
#include "generate.h"
#include "source.h"
#include "writer.h"

#include "platform/command_line.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifndef VINALIS_VERSION
#define VINALIS_VERSION "unbekannt"
#endif

namespace {

using namespace catalog;

#ifndef VINALIS_FORMAT_DOC
#define VINALIS_FORMAT_DOC "../share/doc/vinalis/FORMAT.md"
#endif
#ifndef VINALIS_SOURCE_FORMAT_DOC
#define VINALIS_SOURCE_FORMAT_DOC "catalog/FORMAT.md"
#endif

constexpr const char* kUsage = "Aufruf:\n"
                               "  vinalis-catalog build QUELLORDNER KATALOG\n"
                               "      baut die Katalogdatei aus dem Quellordner\n"
                               "  vinalis-catalog export KATALOG ZIELORDNER\n"
                               "      schreibt den Katalog als Quellordner zurück (Lesezeichen eingeschlossen)\n"
                               "  vinalis-catalog generate --entries N --seed S KATALOG\n"
                               "      erzeugt einen künstlichen Katalog mit N Einträgen für Messungen\n"
                               "  vinalis-catalog --help | --version\n"
                               "      zeigt diese Hilfe oder die Version\n";

constexpr platform::CommandLineOption kOptions[] = {
    {"help", 'h', false},
    {"version", 0, false},
    {"entries", 0, true},
    {"seed", 0, true},
};

// The description of the source folder's format: installed as the
// package's documentation, VINALIS_FORMAT_DOC relative to the folder of the
// tool (so a moved installation still finds it); run from a build folder,
// the source tree's own file.
std::string formatDocument()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path installed = (self.parent_path() / VINALIS_FORMAT_DOC).lexically_normal();
    if (!error && std::filesystem::exists(installed, error)) {
        return installed.string();
    }
    if (std::filesystem::exists(VINALIS_SOURCE_FORMAT_DOC, error)) {
        return VINALIS_SOURCE_FORMAT_DOC;
    }
    return installed.string();
}

// Builds with at least this many entries report their progress.
constexpr size_t kProgressFrom = 20000;

// A command line that cannot be read: what is wrong, the usage, status 2.
int usage(const std::string& problem)
{
    std::cerr << "vinalis-catalog: FEHLER: " << problem << "\n" << kUsage;
    return 2;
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

int generate(const platform::CommandLine& line)
{
    int64_t entries = -1;
    uint32_t seed = 0;
    const std::string* entriesText = line.value("entries");
    const std::string* seedText = line.value("seed");
    if (!entriesText || !seedText || line.operands.size() != 2) {
        return usage("generate braucht --entries N, --seed S und die Zieldatei");
    }
    if (!parseNumber(*entriesText, entries) || entries < 0) {
        return usage("--entries braucht eine Zahl ab 0, nicht \"" + *entriesText + "\"");
    }
    if (!parseNumber(*seedText, seed)) {
        return usage("--seed braucht eine Zahl von 0 bis 4294967295, nicht \"" + *seedText + "\"");
    }
    const std::string& out = line.operands[1];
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
    const platform::CommandLine line = platform::readCommandLine(argc, argv, kOptions);
    if (!line.error.empty()) {
        return usage(line.error);
    }
    const std::vector<std::string>& words = line.operands;
    const bool alone = line.options.size() == 1 && words.empty();
    if ((line.has("help") || line.has("version")) && !alone) {
        return usage("--help und --version stehen allein");
    }
    if (line.has("help") || (words.size() == 1 && words[0] == "help" && line.options.empty())) {
        std::cout << "vinalis-catalog: baut den Katalog des Weinführers Vinalis (vinalis2008.cdb)\n\n"
                  << kUsage << "\nDas Format des Quellordners beschreibt " << formatDocument() << ".\n";
        return 0;
    }
    if (line.has("version")) {
        std::cout << "vinalis-catalog " << VINALIS_VERSION << "\n";
        return 0;
    }
    if (words.empty()) {
        return usage("kein Befehl angegeben");
    }
    const std::string& command = words[0];
    if (command == "generate") {
        return generate(line);
    }
    if (command != "build" && command != "export") {
        return usage("unbekannter Befehl \"" + command + "\"");
    }
    if (line.has("entries") || line.has("seed")) {
        return usage(command + " nimmt weder --entries noch --seed");
    }
    if (words.size() != 3) {
        return usage(command == "build" ? "build braucht den Quellordner und die Katalogdatei"
                                        : "export braucht die Katalogdatei und den Zielordner");
    }
    return command == "build" ? build(words[1], words[2]) : exportCatalog(words[1], words[2]);
}
