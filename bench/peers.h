// bench/peers.h: the peers of the program's searches, measured in the same
// run: an FTS5 trigram index over the same texts, and a one-thread scan in
// memory over the same texts in UTF-8; and the bytes a search writes.
#pragma once

#include <benchmark/benchmark.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct sqlite3;

namespace peers {

// One search of the bench: its name, the typed term, whether full text,
// and the form's filters: entry columns of which any must be above 0 (the
// colour group, the taste group) and the quality class (0: none) with or
// without "bes.gut".
struct PeerCase {
    std::string name;
    std::u16string term;
    bool fullText;
    std::vector<std::string> colours = {};
    std::vector<std::string> tastes = {};
    int quality = 0;
    bool outstanding = false;
};

// The filters of a case as an SQL condition over the entry table ("" when
// it has none).
std::string filterSql(const PeerCase& c);

// Registers peer/fts5/NAME/N and peer/scan/NAME/N for each case, after
// checking their hit counts and first 80 ids against the plain statement's
// (notes). programSearch runs the program's search for a case once.
void registerPeers(int entries, const std::filesystem::path& catalog, sqlite3* plain,
                   const std::vector<PeerCase>& cases, const std::function<void(const PeerCase&)>& programSearch,
                   std::vector<std::string>& notes,
                   const std::function<benchmark::internal::Benchmark*(benchmark::internal::Benchmark*)>& timed);

// The table of the searches next to their peers.
std::string peerTable(const std::map<std::string, double>& medians, const std::vector<int>& sizes,
                      const std::vector<PeerCase>& cases);

} // namespace peers
