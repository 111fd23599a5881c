// tools/catalog/exact_index.cpp: the exact search index: the entries'
// places in German headword order (ties by ID, the order in which a sort of
// the entry table by its headword gives them), what the result list shows
// of each entry in that order, and a set of places per indexed thing: per
// searched column every piece of 1 to 3 code units and every word, per
// country code and per value of each flag and quality column. The headword
// and the region are keyed folded as the catalogue's LIKE folds; the
// description only in its scrambled form, as the entry table holds it, so
// the file holds no clear copy of it.
#include "exact_index.h"

#include "data/schema.h"
#include "index/position_sets.h"
#include "platform/database/database.h"
#include "platform/text.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

namespace catalog {

namespace ei = exact_index;

namespace {

bool run(sqlite3* db, const std::string& sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = "SQL-Fehler beim Suchindex (\"" + sql + "\"): " + (message ? message : "?");
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::string entryColumn(int position)
{
    return platform::toUtf8(schema::kEntryColumns[position].name);
}

// One set being filled, with the last position added, so that a piece that
// stands twice in one text is added once. The entries come in the entry
// table's order, not in headword order, and a compressed set takes
// positions in no order only slowly: a set is gathered as a list of
// positions while it is small and as a plain bitmap of all entries once it
// is large, and made a compressed set, in order, when it is done.
struct Slot {
    static uint32_t entries; // the catalogue's entry count, for the bitmaps
    static constexpr size_t kBatch = 4096;
    std::vector<uint32_t> listed; // the positions; once there is a bitmap, those not yet in it
    std::vector<uint64_t> bits; // empty while the list is all
    uint32_t last = UINT32_MAX;

    void add(uint32_t position)
    {
        if (last == position) {
            return;
        }
        last = position;
        listed.push_back(position);
        // Positions go into the bitmap a batch at a time, while it is in
        // the cache; a list is larger than the bitmap from one position in
        // 32 on.
        if (!bits.empty() ? listed.size() == kBatch : listed.size() > entries / 32 + kBatch) {
            if (bits.empty()) {
                bits.assign((entries + 63) / 64, 0);
            }
            for (const uint32_t p : listed) {
                bits[p >> 6] |= uint64_t{1} << (p & 63);
            }
            listed.clear();
        }
    }

    ei::PositionSet done()
    {
        if (!bits.empty()) {
            for (const uint32_t p : listed) {
                bits[p >> 6] |= uint64_t{1} << (p & 63);
            }
            listed.clear();
            for (size_t w = 0; w < bits.size(); ++w) {
                for (uint64_t word = bits[w]; word != 0; word &= word - 1) {
                    listed.push_back(static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(word))));
                }
            }
            bits = std::vector<uint64_t>();
        } else {
            std::sort(listed.begin(), listed.end());
        }
        ei::PositionSet set;
        set.addSorted(listed.data(), listed.size());
        listed = std::vector<uint32_t>();
        return set;
    }
};
uint32_t Slot::entries = 0;

// The pieces of 0 to 3 units of one column, keyed by length and units in one
// 64-bit number, in a table with open addressing (the pieces of a text are
// looked up many times per entry).
class PieceSlots {
    using Char = platform::Char;

public:
    PieceSlots() : table_(1u << 12, kEmpty) {}

    Slot& at(uint64_t key)
    {
        size_t i = hash(key) & (table_.size() - 1);
        while (table_[i] != kEmpty) {
            if (slots_[table_[i]].first == key) {
                return slots_[table_[i]].second;
            }
            i = (i + 1) & (table_.size() - 1);
        }
        table_[i] = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back(key, Slot());
        if (slots_.size() * 2 > table_.size()) {
            grow();
        }
        return slots_.back().second;
    }

    static uint64_t keyOf(const Char* units, size_t length)
    {
        uint64_t key = static_cast<uint64_t>(length) << 48;
        for (size_t k = 0; k < length; ++k) {
            key |= static_cast<uint64_t>(units[k]) << (32 - 16 * k);
        }
        return key;
    }

    static platform::Text textOf(uint64_t key)
    {
        platform::Text text;
        for (size_t k = 0; k < (key >> 48); ++k) {
            text.push_back(static_cast<Char>((key >> (32 - 16 * k)) & 0xFFFF));
        }
        return text;
    }

    std::vector<std::pair<uint64_t, Slot>>& slots() { return slots_; }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    static uint64_t hash(uint64_t key)
    {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
        return key;
    }

    void grow()
    {
        std::vector<uint32_t> table(table_.size() * 2, kEmpty);
        for (uint32_t s = 0; s < slots_.size(); ++s) {
            size_t i = hash(slots_[s].first) & (table.size() - 1);
            while (table[i] != kEmpty) {
                i = (i + 1) & (table.size() - 1);
            }
            table[i] = s;
        }
        table_.swap(table);
    }

    std::vector<uint32_t> table_;
    std::vector<std::pair<uint64_t, Slot>> slots_;
};

// What is gathered of one searched column.
struct ColumnSets {
    ei::TextColumn column;
    PieceSlots pieces;
    std::unordered_map<std::u16string, Slot> words;

    void addText(std::u16string_view stored, uint32_t position)
    {
        const platform::Text keyed =
            column == ei::TextColumn::Description ? platform::Text(stored) : ei::foldText(stored);
        pieces.at(PieceSlots::keyOf(nullptr, 0)).add(position); // the column has a value
        const size_t n = keyed.size();
        for (size_t i = 0; i < n; ++i) {
            for (size_t length = 1; length <= ei::kLongestPiece && i + length <= n; ++length) {
                pieces.at(PieceSlots::keyOf(keyed.data() + i, length)).add(position);
            }
        }
        size_t start = 0;
        for (size_t i = 0; i <= n; ++i) {
            if (i == n || ei::endsWord(column, keyed[i])) {
                if (i > start) {
                    words[keyed.substr(start, i - start)].add(position);
                }
                start = i + 1;
            }
        }
    }
};

// Writes the sets of one kind and its directory.
class SetWriter {
public:
    SetWriter(sqlite3* db, std::string& error) : db_(db), error_(error)
    {
        const std::string setSql = std::string("INSERT INTO ") + ei::kSetTable + " (Menge) VALUES (?)";
        const std::string dirSql =
            std::string("INSERT INTO ") + ei::kDirectoryTable + " (Art, Schluessel) VALUES (?, ?)";
        ok_ = sqlite3_prepare_v2(db, setSql.c_str(), -1, &insertSet_, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, dirSql.c_str(), -1, &insertDirectory_, nullptr) == SQLITE_OK;
    }
    ~SetWriter()
    {
        sqlite3_finalize(insertSet_);
        sqlite3_finalize(insertDirectory_);
    }

    // keyed: (key, slot) in any order.
    bool write(int kind, std::vector<std::pair<platform::Text, Slot*>> keyed)
    {
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<ei::DirectoryEntry> entries;
        entries.reserve(keyed.size());
        for (auto& [key, slot] : keyed) {
            ei::PositionSet set = slot->done();
            const std::string blob = set.stored();
            sqlite3_bind_blob(insertSet_, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
            ok_ = ok_ && sqlite3_step(insertSet_) == SQLITE_DONE;
            sqlite3_reset(insertSet_);
            entries.push_back({key, sqlite3_last_insert_rowid(db_)});
        }
        const std::string directory = ei::storedDirectory(entries);
        sqlite3_bind_int(insertDirectory_, 1, kind);
        sqlite3_bind_blob(insertDirectory_, 2, directory.data(), static_cast<int>(directory.size()), SQLITE_TRANSIENT);
        ok_ = ok_ && sqlite3_step(insertDirectory_) == SQLITE_DONE;
        sqlite3_reset(insertDirectory_);
        if (!ok_) {
            error_ = std::string("Suchindex: die Mengen lassen sich nicht schreiben: ") + sqlite3_errmsg(db_);
        }
        return ok_;
    }

    bool ok() const { return ok_; }

private:
    sqlite3* db_;
    std::string& error_;
    sqlite3_stmt* insertSet_ = nullptr;
    sqlite3_stmt* insertDirectory_ = nullptr;
    bool ok_ = false;
};

const char* declaredType(int position)
{
    return schema::kEntryColumns[position].type == schema::ColumnType::Integer ? "INTEGER" : "TEXT";
}

bool writeTables(sqlite3* db, std::string& error)
{
    // The German order for the sort below. Registered once per connection:
    // when it is there already, the engine refuses to register it again
    // while the builder's statements are prepared, and the sort finds it.
    platform::registerCatalogDialect(db);
    // The list in headword order.
    std::string declared;
    std::string listColumns;
    std::string entryColumns;
    for (size_t i = 0; i < std::size(ei::kListColumns); ++i) {
        const int position = ei::kListedEntryPositions[i];
        declared += std::string(i ? ", " : "") + ei::kListColumns[i] + " " + declaredType(position);
        listColumns += std::string(i ? ", " : "") + ei::kListColumns[i];
        entryColumns += std::string(i ? ", " : "") + entryColumn(position);
    }
    for (const int position : ei::kConditionEntryPositions) {
        declared += ", Zeile_" + entryColumn(position) + " " + declaredType(position);
        listColumns += ", Zeile_" + entryColumn(position);
        entryColumns += ", " + entryColumn(position);
    }
    const std::string entryTable = platform::toUtf8(schema::kEntryTable);
    const std::string list = ei::kListTable;
    if (!run(db, "CREATE TABLE " + list + " (" + declared + ")", error) ||
        !run(db,
             "INSERT INTO " + list + " (" + listColumns + ") SELECT " + entryColumns + " FROM " + entryTable +
                 " ORDER BY " + platform::toUtf8(schema::kEntryKeyword) + " COLLATE german, " +
                 platform::toUtf8(schema::kEntryId),
             error) ||
        !run(db, std::string("CREATE TABLE ") + ei::kSetTable + " (Menge BLOB)", error) ||
        !run(db, std::string("CREATE TABLE ") + ei::kDirectoryTable + " (Art INTEGER PRIMARY KEY, Schluessel BLOB)",
             error)) {
        return false;
    }

    // Each entry's place, by its ID.
    std::unordered_map<int64_t, uint32_t> placeOf;
    uint32_t entries = 0;
    {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT rowid, " + std::string(ei::kListColumns[0]) + " FROM " + list;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            error = std::string("Suchindex: ") + sqlite3_errmsg(db);
            return false;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            placeOf[sqlite3_column_int64(stmt, 1)] = static_cast<uint32_t>(sqlite3_column_int64(stmt, 0) - 1);
            ++entries;
        }
        sqlite3_finalize(stmt);
    }

    Slot::entries = entries;
    // Every entry once, in the entry table's own order.
    ColumnSets texts[ei::kTextColumnCount] = {
        {ei::TextColumn::Keyword, {}, {}}, {ei::TextColumn::Description, {}, {}}, {ei::TextColumn::Region, {}, {}}};
    std::map<platform::Text, Slot> countries;
    bool countriesIndexed = true;
    std::map<int64_t, Slot> values[ei::kValueColumnCount];
    bool valuesIndexed[ei::kValueColumnCount];
    std::fill(std::begin(valuesIndexed), std::end(valuesIndexed), true);
    {
        std::string sql = "SELECT " + platform::toUtf8(schema::kEntryId) + ", " +
                          platform::toUtf8(schema::kEntryKeywordLower) + ", " +
                          platform::toUtf8(schema::kEntryTextLower) + ", " + platform::toUtf8(schema::kEntryRegion) +
                          ", " + platform::toUtf8(schema::kEntryCountry);
        for (const char* column : ei::kValueColumns) {
            sql += std::string(", ") + column;
        }
        sql += " FROM " + entryTable;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            error = std::string("Suchindex: ") + sqlite3_errmsg(db);
            return false;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto found = placeOf.find(sqlite3_column_int64(stmt, 0));
            if (found == placeOf.end()) {
                continue; // cannot be: every entry is in the list
            }
            const uint32_t place = found->second;
            for (int c = 0; c < ei::kTextColumnCount; ++c) {
                const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt, 1 + c));
                if (text != nullptr) {
                    texts[c].addText(
                        std::u16string_view(text, static_cast<size_t>(sqlite3_column_bytes16(stmt, 1 + c)) / 2), place);
                }
            }
            const int countryType = sqlite3_column_type(stmt, 4);
            if (countryType == SQLITE_TEXT) {
                const auto* code = static_cast<const char16_t*>(sqlite3_column_text16(stmt, 4));
                countries[platform::Text(code, static_cast<size_t>(sqlite3_column_bytes16(stmt, 4)) / 2)].add(place);
            } else if (countryType != SQLITE_NULL) {
                countriesIndexed = false; // a code that is no text: compared by the engine's own rules
            }
            for (int v = 0; v < ei::kValueColumnCount; ++v) {
                const int type = sqlite3_column_type(stmt, 5 + v);
                if (type == SQLITE_INTEGER) {
                    values[v][sqlite3_column_int64(stmt, 5 + v)].add(place);
                } else if (type != SQLITE_NULL) {
                    valuesIndexed[v] = false;
                }
            }
        }
        sqlite3_finalize(stmt);
    }

    SetWriter writer(db, error);
    if (!writer.ok()) {
        error = std::string("Suchindex: ") + sqlite3_errmsg(db);
        return false;
    }
    for (ColumnSets& t : texts) {
        std::vector<std::pair<platform::Text, Slot*>> keyed;
        for (auto& [key, slot] : t.pieces.slots()) {
            keyed.emplace_back(PieceSlots::textOf(key), &slot);
        }
        if (!writer.write(ei::pieceKind(t.column), std::move(keyed))) {
            return false;
        }
        keyed.clear();
        for (auto& [word, slot] : t.words) {
            keyed.emplace_back(word, &slot);
        }
        if (!writer.write(ei::wordKind(t.column), std::move(keyed))) {
            return false;
        }
    }
    if (countriesIndexed) {
        std::vector<std::pair<platform::Text, Slot*>> keyed;
        for (auto& [code, slot] : countries) {
            keyed.emplace_back(code, &slot);
        }
        if (!writer.write(ei::kCountryKind, std::move(keyed))) {
            return false;
        }
    }
    for (int v = 0; v < ei::kValueColumnCount; ++v) {
        if (!valuesIndexed[v]) {
            continue; // no sets: a comparison on it runs as written
        }
        std::vector<std::pair<platform::Text, Slot*>> keyed;
        for (auto& [value, slot] : values[v]) {
            keyed.emplace_back(platform::fromUtf8(std::to_string(value)), &slot);
        }
        if (!writer.write(ei::valueKind(v), std::move(keyed))) {
            return false;
        }
    }

    // The state: which entry table the index describes, and how many entries.
    const std::string state = ei::kStateTable;
    if (!run(db, "CREATE TABLE " + state + " (Tabelle TEXT, Eintraege INTEGER, Fassung INTEGER)", error) ||
        !run(db,
             "INSERT INTO " + state + " SELECT sql, " + std::to_string(entries) + ", " +
                 std::to_string(ei::kLayoutVersion) + " FROM sqlite_master WHERE name = '" + entryTable + "'",
             error)) {
        return false;
    }
    const char* events[] = {"INSERT", "UPDATE", "DELETE"};
    for (int i = 0; i < 3; ++i) {
        if (!run(db,
                 std::string("CREATE TRIGGER ") + ei::kChangeTriggers[i] + " AFTER " + events[i] + " ON " + entryTable +
                     " BEGIN DELETE FROM " + state + "; END",
                 error)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool writeExactIndex(sqlite3* db, std::string& error)
{
    const auto start = std::chrono::steady_clock::now();
    const bool ok = writeTables(db, error);
    if (ok) {
        // The benchmark reads this line for the index's share of the build.
        std::fprintf(stderr, "vinalis-catalog: Suchindex geschrieben in %.2f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return ok;
}

} // namespace catalog
