// tools/catalog/model.h: the catalogue's rows as the builder holds them
// between its source, the generator and the SQLite writer: clear text, years
// as numbers, nothing derived. The writer derives the stored forms (the
// scrambled description, the lower-case copies, the year codes).
#pragma once

#include "data/schema.h"
#include "platform/types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace catalog {

using platform::Text;

struct CountryRow {
    Text code; // Land.Land
    Text name; // Land.Bezeichnung
};

struct RegionRow {
    int64_t order = 0; // ID_REGION
    Text country; // Land
    Text name; // Regio_Lang
};

// The ten flags of an entry, by their source keys and column positions.
struct FlagField {
    const char* sourceKey;
    int position;
};
inline constexpr int kFlagCount = 10;
inline constexpr FlagField kFlagFields[kFlagCount] = {
    {"Rot", schema::entry::kRed},
    {"Rose", schema::entry::kRose},
    {"Weiss", schema::entry::kWhite},
    {"Braun", schema::entry::kBrown},
    {"Trocken", schema::entry::kDry},
    {"Lieblich", schema::entry::kMediumSweet},
    {"Suess", schema::entry::kSweet},
    {"Schaeumend", schema::entry::kSparkling},
    {"BaldigerVerbrauch", schema::entry::kRemarkDrinkSoon},
    {"OhneJahresangabe", schema::entry::kRemarkNoVintage},
};

struct EntryRow {
    int64_t id = 0;
    Text keyword; // STICHWORT
    std::optional<Text> listName; // position 1 (null: no list line)
    std::optional<Text> secondPart; // position 4
    Text country; // Land
    std::optional<Text> region; // Regio_Lang
    std::array<int, kFlagCount> flags{}; // in the order of kFlagFields, each 0 or 1
    int quality1 = 0;
    int quality2 = 0;
    // The years of each vintage category, in the order given; an empty list
    // is stored as null.
    std::array<std::vector<int>, schema::kVintageCategoryCount> vintages;
    std::optional<Text> description; // clear text
};

struct GrapeRow {
    int64_t order = 0; // ID_Rebsorte
    Text name;
    int colour = 0; // 1 red, 2 white
    Text text; // clear text
};

struct BookmarkRow {
    int64_t key = 0; // Nr
    int64_t entryId = 0;
    std::optional<Text> description;
    std::optional<Text> note;
};

struct CatalogData {
    std::vector<CountryRow> countries;
    std::vector<RegionRow> regions;
    std::vector<EntryRow> entries;
    std::vector<GrapeRow> grapes;
    std::vector<BookmarkRow> bookmarks;
};

// The source folder's five subfolders.
inline constexpr const char* kCountryFolder = "laender";
inline constexpr const char* kRegionFolder = "regionen";
inline constexpr const char* kEntryFolder = "weine";
inline constexpr const char* kGrapeFolder = "rebsorten";
inline constexpr const char* kBookmarkFolder = "lesezeichen";

} // namespace catalog
