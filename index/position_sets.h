// index/position_sets.h: sets of entry positions and the way the exact
// index keeps them in the catalogue.
//
// A position is an entry's place in the German headword order (0 for the
// first). A PositionSet is a compressed bitmap of positions (CRoaring); the
// builder stores each one as a BLOB with a check word in front, and the
// search reads it back only when the check word, the bitmap's own format and
// the catalogue's entry count all agree. A directory names, for one kind of
// thing (the 1- to 3-unit pieces of a column, its words, the values of a
// flag), every key and the row of its set, sorted by key so that a key is
// found without reading the directory into a map.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct roaring_bitmap_s;

namespace exact_index {

using platform::Char;
using platform::Text;

// The index's tables as the builder writes them.
// Suche_Liste: rowid = position + 1; what the result list shows of an entry.
inline constexpr char kListTable[] = "Suche_Liste";
// The columns of kListTable after its rowid, with the entry columns they copy
// (positions 0, 1 and 4 to 8 of the entry table): the names differ from the
// entry table's so that both can stand in one statement.
inline constexpr const char* kListColumns[] = {"Eintrag",    "Zeile",       "Zeile_Zusatz", "Farbe_Rot",
                                               "Farbe_Rose", "Farbe_Weiss", "Farbe_Braun"};
inline constexpr int kListedEntryPositions[] = {0, 1, 4, 5, 6, 7, 8};
// Further columns of kListTable: the entry columns that the search form's
// condition compares (the headword, the region, the country code and the
// taste and quality columns; the colours are above), so that a condition
// whose terms the sets only narrow is decided on the list rather than on
// the entry rows. By entry column name; the list's name is "Zeile_" and it.
inline constexpr int kConditionEntryPositions[] = {36, 38, 39, 9, 10, 11, 12, 28, 30};
// Suche_Mengen: rowid, Menge (a stored set).
inline constexpr char kSetTable[] = "Suche_Mengen";
// Suche_Verzeichnis: Art (the kind, primary key), Schluessel (its directory).
inline constexpr char kDirectoryTable[] = "Suche_Verzeichnis";
// Suche_Gueltig: one row, the entry table's CREATE statement when the index
// was made, the number of entries and the layout's version. Three triggers
// (kChangeTriggers) empty it on any change of the entry table, so an index
// that no longer describes its entries is never used.
inline constexpr char kStateTable[] = "Suche_Gueltig";
inline constexpr const char* kChangeTriggers[] = {"Suche_Gueltig_Neu", "Suche_Gueltig_Geaendert",
                                                  "Suche_Gueltig_Geloescht"};
inline constexpr int kLayoutVersion = 2;

// The searched text columns, in the order of their kinds.
enum class TextColumn { Keyword = 0, Description = 1, Region = 2 };
inline constexpr int kTextColumnCount = 3;
// The integer columns with a set per value (flags and quality codes), in the
// order of their kinds.
inline constexpr const char* kValueColumns[] = {"Rot",      "Rose",  "Weiss",      "Braun",      "Trocken",
                                                "Lieblich", "Suess", "Schaeumend", "Qualitaet1", "Qualitaet2"};
inline constexpr int kValueColumnCount = 10;

// The kind numbers of the directories.
inline int pieceKind(TextColumn column)
{
    return static_cast<int>(column) * 2; // keys of 0 to 3 units; the empty key: a value at all
}
inline int wordKind(TextColumn column)
{
    return static_cast<int>(column) * 2 + 1;
}
inline constexpr int kCountryKind = 6; // keys: the country codes as stored
inline int valueKind(int valueColumn)
{
    return 10 + valueColumn; // keys: the decimal values
}

// The longest piece that has sets of its own: a term of up to this many units
// is answered by one set.
inline constexpr size_t kLongestPiece = 3;

// Whether a clear code unit ends a word: ASCII that is neither letter nor
// digit. Any other unit belongs to a word, so a term without such a unit
// lies inside one word of every text that holds it.
inline bool isSeparator(Char unit)
{
    return unit < 0x80 &&
           !((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9'));
}

// How a column's text is keyed: the headword and the region folded as the
// catalogue's LIKE folds them (Unicode simple lower-case mapping, code point
// by code point), the scrambled description as it is stored.
Text foldText(std::u16string_view text);

// Whether a unit of a column's keyed text ends a word: for the description
// the clear unit it stands for decides.
bool endsWord(TextColumn column, Char unit);

// A 64-bit check word of a byte range (not a cryptographic hash: it tells a
// damaged set from the one the builder stored).
uint64_t checkWord(const void* data, size_t bytes);

// A set of positions; empty when made.
class PositionSet {
public:
    PositionSet();
    ~PositionSet();
    PositionSet(PositionSet&& other) noexcept;
    PositionSet& operator=(PositionSet&& other) noexcept;
    PositionSet(const PositionSet&) = delete;
    PositionSet& operator=(const PositionSet&) = delete;

    // All positions below count.
    static PositionSet range(uint32_t count);

    void add(uint32_t position);
    // Adds positions given in ascending order, faster than one by one.
    void addSorted(const uint32_t* positions, size_t count);
    uint64_t size() const;
    bool empty() const { return size() == 0; }
    bool contains(uint32_t position) const;
    // The set's positions from the lowest, at most limit of them.
    std::vector<uint32_t> first(size_t limit) const;
    void unite(const PositionSet& other);
    void intersect(const PositionSet& other);
    PositionSet copy() const;

    // The stored form: the check word (8 bytes, little-endian) of the rest,
    // then the bitmap in CRoaring's portable format.
    std::string stored();
    // A set from its stored form, or nothing when the check word does not
    // match, the bitmap cannot be read, or a position is not below entries.
    static std::optional<PositionSet> fromStored(std::string_view stored, uint32_t entries);

    const roaring_bitmap_s* bitmap() const { return bitmap_; }

private:
    explicit PositionSet(roaring_bitmap_s* bitmap) : bitmap_(bitmap) {}
    roaring_bitmap_s* bitmap_;
};

// A directory: sorted keys, each with the row of its set.
struct DirectoryEntry {
    Text key;
    int64_t setRow = 0;
};

// The stored form of a directory whose entries are sorted by key: the check
// word of the rest, the entry count, a fixed record per entry (key offset,
// key length in units, set row), then the keys' units.
std::string storedDirectory(const std::vector<DirectoryEntry>& sortedEntries);

// A stored directory, read from a copy of its bytes.
class Directory {
public:
    // False when the check word does not match or the layout is broken.
    bool read(std::string_view stored);
    size_t size() const { return count_; }
    std::u16string_view key(size_t i) const;
    int64_t setRow(size_t i) const;
    // The row of a key's set, or -1 when the directory has no such key.
    int64_t find(std::u16string_view key) const;

private:
    std::vector<uint64_t> words_; // the stored bytes, aligned for their records and units
    size_t count_ = 0;
    const Char* keys_ = nullptr;
};

} // namespace exact_index
