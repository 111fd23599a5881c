// tools/catalog/generate.h: a synthetic catalogue for benchmarks.
#pragma once

#include "writer.h"

#include <cstdint>
#include <functional>

namespace catalog {

// Writes a synthetic catalogue of `entries` entries into a writer on which
// begin() has succeeded (commit is the caller's): 20 countries, 100 regions
// (5 per country), 40 grape varieties, no bookmarks, and entries with IDs 1
// to `entries` whose descriptions are 200 to 800 characters of German-looking
// sentences from a fixed word list, with spreads of colours, tastes, quality
// codes and vintages like those of a real guide. The same seed gives the
// same rows, on every platform: the random numbers come from std::mt19937,
// whose sequence the C++ standard fixes, mapped to ranges by our own
// arithmetic instead of the library's distributions, which may differ from
// one standard library to the next. `progress` (may be empty) is called with
// the number of entries written every 10000 entries. False when the writer
// refuses a row (its error() says why).
bool generateCatalog(int64_t entries, uint32_t seed, CatalogWriter& writer,
                     const std::function<void(int64_t)>& progress);

} // namespace catalog
