// index/exact_search.cpp: a condition's set of positions from the exact
// index, the table-valued function suche_treffer that gives a kept set's
// positions in order, and the statements that read the result list by it.
#include "index/exact_search.h"

#include "data/schema.h"
#include "index/position_sets.h"
#include "platform/text.h"

#include <roaring/roaring.h>
#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace exact_index {

namespace {

// --- the sets kept on each connection --------------------------------------------

// The answers of the last few searches of one connection, by key. A
// recordset reads its answer right after it was made, so only the newest
// few are kept: memory stays flat whatever the catalogue's size.
struct Kept {
    static constexpr size_t kMost = 4;
    int64_t nextKey = 1;
    // What was read of the index, for the next searches, while the file's
    // data version and this connection's change count stay as they were.
    bool known = false;
    unsigned dataVersion = 0;
    int64_t changes = 0;
    bool usable = false;
    uint32_t entries = 0;
    std::map<int, Directory> directories;
    std::deque<std::pair<int64_t, std::shared_ptr<const PositionSet>>> sets;

    int64_t keep(PositionSet set)
    {
        const int64_t key = nextKey++;
        sets.emplace_back(key, std::make_shared<const PositionSet>(std::move(set)));
        while (sets.size() > kMost) {
            sets.pop_front();
        }
        return key;
    }

    std::shared_ptr<const PositionSet> find(int64_t key) const
    {
        for (const auto& [k, set] : sets) {
            if (k == key) {
                return set;
            }
        }
        return nullptr;
    }
};

std::mutex keptLock;
std::map<sqlite3*, Kept*>& keptByConnection()
{
    static std::map<sqlite3*, Kept*> map;
    return map;
}

void forgetKept(void* kept)
{
    const std::lock_guard<std::mutex> guard(keptLock);
    auto& map = keptByConnection();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->second == kept) {
            map.erase(it);
            break;
        }
    }
    delete static_cast<Kept*>(kept);
}

Kept* keptOf(sqlite3* db)
{
    const std::lock_guard<std::mutex> guard(keptLock);
    const auto found = keptByConnection().find(db);
    return found == keptByConnection().end() ? nullptr : found->second;
}

// --- suche_treffer(key): the positions of a kept set ------------------------------

struct HitsTable {
    sqlite3_vtab base{};
    Kept* kept = nullptr;
};

struct HitsCursor {
    sqlite3_vtab_cursor base{};
    std::shared_ptr<const PositionSet> set;
    roaring_uint32_iterator_t it{};
    bool eof = true;
};

constexpr int kRowColumn = 0; // reihe: position + 1, the list table's rowid
constexpr int kKeyColumn = 1; // menge: the hidden argument

int hitsConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**)
{
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(reihe INTEGER, menge HIDDEN)");
    if (rc != SQLITE_OK) {
        return rc;
    }
    auto* table = new HitsTable();
    table->kept = static_cast<Kept*>(aux);
    *out = &table->base;
    sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
    return SQLITE_OK;
}

int hitsDisconnect(sqlite3_vtab* table)
{
    delete reinterpret_cast<HitsTable*>(table);
    return SQLITE_OK;
}

int hitsBestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    int keyAt = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn == kKeyColumn && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            if (!c.usable) {
                return SQLITE_CONSTRAINT; // the set must be named
            }
            keyAt = i;
        }
    }
    if (keyAt < 0) {
        return SQLITE_CONSTRAINT;
    }
    info->aConstraintUsage[keyAt].argvIndex = 1;
    info->aConstraintUsage[keyAt].omit = 1;
    info->idxNum = 1;
    info->estimatedCost = 10;
    // The positions come in ascending order.
    if (info->nOrderBy == 1 && (info->aOrderBy[0].iColumn == kRowColumn || info->aOrderBy[0].iColumn == -1) &&
        !info->aOrderBy[0].desc) {
        info->orderByConsumed = 1;
    }
    return SQLITE_OK;
}

int hitsOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    auto* cursor = new HitsCursor();
    *out = &cursor->base;
    return SQLITE_OK;
}

int hitsClose(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<HitsCursor*>(cursor);
    return SQLITE_OK;
}

int hitsFilter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv)
{
    auto* cursor = reinterpret_cast<HitsCursor*>(base);
    auto* table = reinterpret_cast<HitsTable*>(base->pVtab);
    cursor->set = argc == 1 ? table->kept->find(sqlite3_value_int64(argv[0])) : nullptr;
    if (cursor->set == nullptr) {
        sqlite3_free(table->base.zErrMsg);
        table->base.zErrMsg = sqlite3_mprintf("suche_treffer: keine solche Menge");
        return SQLITE_ERROR;
    }
    roaring_init_iterator(cursor->set->bitmap(), &cursor->it);
    cursor->eof = !cursor->it.has_value;
    return SQLITE_OK;
}

int hitsNext(sqlite3_vtab_cursor* base)
{
    auto* cursor = reinterpret_cast<HitsCursor*>(base);
    cursor->eof = !roaring_advance_uint32_iterator(&cursor->it);
    return SQLITE_OK;
}

int hitsEof(sqlite3_vtab_cursor* base)
{
    return reinterpret_cast<HitsCursor*>(base)->eof ? 1 : 0;
}

int hitsColumn(sqlite3_vtab_cursor* base, sqlite3_context* context, int column)
{
    auto* cursor = reinterpret_cast<HitsCursor*>(base);
    if (column == kRowColumn) {
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(cursor->it.current_value) + 1);
    } else {
        sqlite3_result_null(context);
    }
    return SQLITE_OK;
}

int hitsRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid)
{
    *rowid = static_cast<sqlite3_int64>(reinterpret_cast<HitsCursor*>(base)->it.current_value) + 1;
    return SQLITE_OK;
}

sqlite3_module hitsModule()
{
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only: suche_treffer(key) in a FROM clause
    m.xConnect = hitsConnect;
    m.xBestIndex = hitsBestIndex;
    m.xDisconnect = hitsDisconnect;
    m.xOpen = hitsOpen;
    m.xClose = hitsClose;
    m.xFilter = hitsFilter;
    m.xNext = hitsNext;
    m.xEof = hitsEof;
    m.xColumn = hitsColumn;
    m.xRowid = hitsRowid;
    return m;
}

const sqlite3_module kHitsModule = hitsModule();

// --- reading the index -----------------------------------------------------------

std::string ascii(const char* s)
{
    return s;
}

// One search's reads of the index; any failure makes it unusable.
class Reader {
public:
    Reader(sqlite3* db, uint32_t entries, std::map<int, Directory>& directories)
        : db_(db), entries_(entries), directories_(directories)
    {}
    ~Reader()
    {
        sqlite3_finalize(directoryQuery_);
        sqlite3_finalize(setQuery_);
    }

    bool failed() const { return failed_; }
    uint32_t entries() const { return entries_; }

    // The directory of a kind, or null (and failed) when it is missing or damaged.
    const Directory* directory(int kind)
    {
        const auto found = directories_.find(kind);
        if (found != directories_.end()) {
            return &found->second;
        }
        std::string bytes;
        if (!readBlob(directoryQuery_, "SELECT Schluessel FROM " + ascii(kDirectoryTable) + " WHERE Art = ?", kind,
                      bytes)) {
            failed_ = true;
            return nullptr;
        }
        Directory& d = directories_[kind];
        if (!d.read(bytes)) {
            directories_.erase(kind);
            failed_ = true;
            return nullptr;
        }
        return &d;
    }

    // A stored set, or an empty set (and failed) when it is missing or damaged.
    PositionSet set(int64_t row)
    {
        std::string bytes;
        if (!readBlob(setQuery_, "SELECT Menge FROM " + ascii(kSetTable) + " WHERE rowid = ?", row, bytes)) {
            failed_ = true;
            return PositionSet();
        }
        std::optional<PositionSet> set = PositionSet::fromStored(bytes, entries_);
        if (!set) {
            failed_ = true;
            return PositionSet();
        }
        return std::move(*set);
    }

    // The set of a key in a kind's directory: empty when the key is not there.
    PositionSet keyed(int kind, std::u16string_view key)
    {
        const Directory* d = directory(kind);
        if (d == nullptr) {
            return PositionSet();
        }
        const int64_t row = d->find(key);
        return row < 0 ? PositionSet() : set(row);
    }

private:
    bool readBlob(sqlite3_stmt*& stmt, const std::string& sql, int64_t key, std::string& out)
    {
        if (stmt == nullptr && sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            return false;
        }
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, key);
        if (sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_type(stmt, 0) != SQLITE_BLOB) {
            sqlite3_reset(stmt);
            return false;
        }
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        out.assign(data, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        sqlite3_reset(stmt);
        return true;
    }

    sqlite3* db_;
    uint32_t entries_;
    bool failed_ = false;
    sqlite3_stmt* directoryQuery_ = nullptr;
    sqlite3_stmt* setQuery_ = nullptr;
    std::map<int, Directory>& directories_; // kept on the connection; only sound ones
};

// --- evaluating a condition ------------------------------------------------------

struct Partial {
    PositionSet set;
    bool exact = true;
};

bool isSurrogateOrNul(platform::Char u)
{
    return u == 0 || (u >= 0xD800 && u <= 0xDFFF);
}

// The most pieces read for one run that is only narrowed.
constexpr size_t kMostNarrowingPieces = 12;

// The rows whose keyed text of the column holds the run (units as keyed).
Partial holding(Reader& reader, TextColumn column, std::u16string_view run)
{
    bool clean = true;
    bool separated = false;
    for (const platform::Char u : run) {
        clean = clean && !isSurrogateOrNul(u);
        separated = separated || endsWord(column, u);
    }
    if (clean && run.size() <= kLongestPiece) {
        return {reader.keyed(pieceKind(column), run), true};
    }
    if (clean && !separated) {
        // Inside one word of every text that holds it: the union of the sets
        // of the words that hold it.
        Partial out{PositionSet(), true};
        const Directory* words = reader.directory(wordKind(column));
        if (words == nullptr) {
            return out;
        }
        for (size_t i = 0; i < words->size() && !reader.failed(); ++i) {
            if (words->key(i).find(run) != std::u16string_view::npos) {
                out.set.unite(reader.set(words->setRow(i)));
            }
        }
        return out;
    }
    if (clean) {
        // Words and separators: every row that holds the run holds each of
        // its stretches between separators (each answered exactly) and each
        // three units around a separator.
        Partial out{reader.keyed(pieceKind(column), u""), false};
        size_t start = 0;
        for (size_t i = 0; i <= run.size() && !reader.failed(); ++i) {
            if (i < run.size() && !endsWord(column, run[i])) {
                continue;
            }
            if (i > start) {
                out.set.intersect(holding(reader, column, run.substr(start, i - start)).set);
            }
            if (i < run.size()) {
                const size_t from = i == 0 ? 0 : std::min(i - 1, run.size() - std::min(run.size(), kLongestPiece));
                out.set.intersect(reader.keyed(pieceKind(column), run.substr(from, kLongestPiece)));
            }
            start = i + 1;
        }
        return out;
    }
    // Only narrowed: every row that holds the run holds each of its pieces
    // of up to three units that lie between surrogates and zeros.
    Partial out{reader.keyed(pieceKind(column), u""), false};
    size_t taken = 0;
    auto narrow = [&](size_t at, size_t length) {
        if (taken < kMostNarrowingPieces) {
            out.set.intersect(reader.keyed(pieceKind(column), run.substr(at, length)));
            ++taken;
        }
    };
    size_t start = 0;
    while (start < run.size()) {
        size_t end = start;
        while (end < run.size() && !isSurrogateOrNul(run[end])) {
            ++end;
        }
        if (end - start > 0 && end - start <= kLongestPiece) {
            narrow(start, end - start);
        } else if (end - start > kLongestPiece) {
            for (size_t p = start; p + kLongestPiece <= end; p += kLongestPiece) {
                narrow(p, kLongestPiece);
            }
            if ((end - start) % kLongestPiece != 0) {
                narrow(end - kLongestPiece, kLongestPiece);
            }
        }
        start = end + 1;
    }
    return out;
}

Partial like(Reader& reader, const Condition& c)
{
    const auto column = static_cast<TextColumn>(c.column);
    const Text& pattern = c.pattern;
    if (column == TextColumn::Description) {
        // Compared code unit for code unit: a star at the start or the end
        // for any run, every other unit as it stands.
        if (pattern == u"*") {
            return {reader.keyed(pieceKind(column), u""), true};
        }
        std::u16string_view core(pattern);
        const bool before = !core.empty() && core.front() == u'*';
        if (before) {
            core.remove_prefix(1);
        }
        const bool after = !core.empty() && core.back() == u'*';
        if (after) {
            core.remove_suffix(1);
        }
        Partial out =
            core.empty() ? Partial{reader.keyed(pieceKind(column), u""), true} : holding(reader, column, core);
        out.exact = out.exact && before && after;
        return out;
    }
    // A clear column: case ignored as the LIKE ignores it, a star for any
    // run wherever it stands.
    const Text folded = foldText(pattern);
    Partial out{reader.keyed(pieceKind(column), u""), true};
    size_t runs = 0;
    size_t start = 0;
    while (start <= folded.size()) {
        size_t star = folded.find(u'*', start);
        if (star == Text::npos) {
            star = folded.size();
        }
        if (star > start) {
            ++runs;
            Partial part = holding(reader, column, std::u16string_view(folded).substr(start, star - start));
            out.set.intersect(part.set);
            out.exact = out.exact && part.exact;
        }
        start = star + 1;
    }
    const bool stars = !folded.empty() && folded.front() == u'*' && folded.back() == u'*';
    out.exact = out.exact && stars && runs <= 1;
    return out;
}

bool meets(int64_t value, Condition::Op op, int64_t number)
{
    switch (op) {
    case Condition::Op::Less:
        return value < number;
    case Condition::Op::LessOrEqual:
        return value <= number;
    case Condition::Op::Equal:
        return value == number;
    case Condition::Op::GreaterOrEqual:
        return value >= number;
    case Condition::Op::Greater:
        return value > number;
    case Condition::Op::NotEqual:
        return value != number;
    }
    return false;
}

Partial evaluate(Reader& reader, const Condition& c)
{
    switch (c.kind) {
    case Condition::Kind::And:
    case Condition::Kind::Or: {
        const bool all = c.kind == Condition::Kind::And;
        Partial out{all ? PositionSet::range(reader.entries()) : PositionSet(), true};
        for (const Condition& part : c.parts) {
            Partial p = evaluate(reader, part);
            if (all) {
                out.set.intersect(p.set);
            } else {
                out.set.unite(p.set);
            }
            out.exact = out.exact && p.exact;
            if (reader.failed()) {
                break;
            }
        }
        return out;
    }
    case Condition::Kind::Like:
        return like(reader, c);
    case Condition::Kind::Compare: {
        Partial out{PositionSet(), true};
        const Directory* values = reader.directory(valueKind(c.column));
        if (values == nullptr) {
            return out;
        }
        for (size_t i = 0; i < values->size() && !reader.failed(); ++i) {
            const std::u16string_view key = values->key(i);
            int64_t value = 0;
            bool negative = !key.empty() && key.front() == u'-';
            for (size_t k = negative ? 1 : 0; k < key.size(); ++k) {
                value = value * 10 + (key[k] - u'0');
            }
            if (meets(negative ? -value : value, c.op, c.number)) {
                out.set.unite(reader.set(values->setRow(i)));
            }
        }
        return out;
    }
    case Condition::Kind::Equals:
        return {reader.keyed(kCountryKind, c.pattern), true};
    }
    return {PositionSet(), false};
}

std::string quotedName(const char* name)
{
    return std::string("'") + name + "'";
}

} // namespace

int registerFunctions(sqlite3* db)
{
    auto* kept = new Kept();
    {
        const std::lock_guard<std::mutex> guard(keptLock);
        keptByConnection()[db] = kept;
    }
    const int rc = sqlite3_create_module_v2(db, "suche_treffer", &kHitsModule, kept, forgetKept);
    if (rc != SQLITE_OK) {
        // The engine has already called forgetKept on failure.
        const std::lock_guard<std::mutex> guard(keptLock);
        keptByConnection().erase(db);
    }
    return rc;
}

bool hasExactIndex(sqlite3* db, uint32_t* entries)
{
    const std::string sql =
        "SELECT (SELECT Eintraege FROM " + ascii(kStateTable) + " WHERE Fassung = " + std::to_string(kLayoutVersion) +
        " AND Tabelle = (SELECT sql FROM sqlite_master WHERE name = '" + platform::toUtf8(schema::kEntryTable) +
        "')), (SELECT max(rowid) FROM " + ascii(kListTable) +
        "), (SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (" + quotedName(kChangeTriggers[0]) +
        ", " + quotedName(kChangeTriggers[1]) + ", " + quotedName(kChangeTriggers[2]) +
        ")), (SELECT count(*) FROM sqlite_master WHERE name IN (" + quotedName(kSetTable) + ", " +
        quotedName(kDirectoryTable) + "))";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt); // no state table or no list: no index
        return false;
    }
    bool found = false;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
        const int64_t count = sqlite3_column_int64(stmt, 0);
        const int64_t listed = sqlite3_column_type(stmt, 1) == SQLITE_NULL ? 0 : sqlite3_column_int64(stmt, 1);
        found = count == listed && count >= 0 && count < INT32_MAX && sqlite3_column_int(stmt, 2) == 3 &&
                sqlite3_column_int(stmt, 3) == 2;
        if (found && entries != nullptr) {
            *entries = static_cast<uint32_t>(count);
        }
    }
    sqlite3_finalize(stmt);
    return found;
}

namespace {

// The file's data version: it changes with every change of the file, by
// this connection or (seen when this connection next reads) another one.
unsigned dataVersion(sqlite3* db)
{
    unsigned version = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

std::optional<Answer> answerOnce(sqlite3* db, Kept& kept, const Condition& condition, bool& changed)
{
    const int64_t changes = sqlite3_total_changes(db);
    if (!kept.known || kept.dataVersion != dataVersion(db) || kept.changes != changes) {
        kept.directories.clear();
        kept.usable = hasExactIndex(db, &kept.entries);
        kept.dataVersion = dataVersion(db); // as of the check's own read
        kept.changes = changes;
        kept.known = true;
    }
    if (!kept.usable) {
        return std::nullopt;
    }
    Reader reader(db, kept.entries, kept.directories);
    Partial result = evaluate(reader, condition);
    // A change of the file seen while the sets were read: the check is
    // made again.
    changed = dataVersion(db) != kept.dataVersion;
    if (changed) {
        kept.known = false;
        return std::nullopt;
    }
    if (reader.failed()) {
        return std::nullopt;
    }
    Answer out;
    out.exact = result.exact;
    out.count = result.set.size();
    out.key = kept.keep(std::move(result.set));
    return out;
}

} // namespace

std::optional<Answer> answer(sqlite3* db, const Condition& condition)
{
    Kept* kept = keptOf(db);
    if (kept == nullptr) {
        // The connection's first search: suche_treffer is registered on it
        // (and goes with it when it closes).
        if (registerFunctions(db) != SQLITE_OK || (kept = keptOf(db)) == nullptr) {
            return std::nullopt;
        }
    }
    bool changed = false;
    std::optional<Answer> out = answerOnce(db, *kept, condition, changed);
    if (changed) {
        out = answerOnce(db, *kept, condition, changed);
    }
    return changed ? std::nullopt : out;
}

Statements statementsFor(const Answer& answer, const Text& condition, bool onList)
{
    const std::string key = "'" + std::to_string(answer.key) + "'";
    const std::string list = kListTable;
    Statements out;
    if (answer.exact || onList) {
        // The list's columns where the entry table has them; the unused
        // positions 2 and 3 (the description) as null.
        std::string sql = "SELECT l." + std::string(kListColumns[0]) + ", l." + kListColumns[1] + ", NULL, NULL";
        for (size_t i = 2; i < std::size(kListColumns); ++i) {
            sql += std::string(", l.") + kListColumns[i];
        }
        sql += " FROM suche_treffer(" + key + ") AS t CROSS JOIN " + list + " AS l ON l.rowid = t.reihe";
        if (answer.exact) {
            sql += " ORDER BY t.reihe";
            out.statement = platform::Text(sql.begin(), sql.end());
            const std::string count = "SELECT " + std::to_string(answer.count);
            out.countStatement = platform::Text(count.begin(), count.end());
            return out;
        }
        out.statement = platform::Text(sql.begin(), sql.end()) + u" WHERE (" + condition + u") ORDER BY t.reihe";
        return out;
    }
    const std::string entries = platform::toUtf8(schema::kEntryTable);
    const std::string sql = "SELECT " + entries + ".* FROM suche_treffer(" + key + ") AS t CROSS JOIN " + list +
                            " AS l ON l.rowid = t.reihe CROSS JOIN " + entries + " ON " + entries + "." +
                            platform::toUtf8(schema::kEntryId) + " = l." + kListColumns[0] + " WHERE (";
    out.statement = platform::Text(sql.begin(), sql.end()) + condition + u") ORDER BY t.reihe";
    return out;
}

} // namespace exact_index
