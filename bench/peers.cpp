// bench/peers.cpp: the peers a user or an engineer would pick for the
// program's searches, over the same texts and in the same run:
// - peer/fts5: SQLite's FTS5 with the trigram tokenizer (the headword and
//   the region folded by the tokenizer, the scrambled description compared
//   as it is), the hits' rows read and sorted by the headword in German
//   order, as the program lists them;
// - peer/scan: one thread scanning the three texts of every entry in
//   memory, in UTF-8, with memmem (the entries held in German headword
//   order, so the hits need no sort).
// Both answer the same question as the program: the count and the first 80
// ids, which are checked against the plain statement's. Also noted: the
// bytes that one search of the program writes (wchar of /proc/self/io).
#include "peers.h"

#include "data/text_codec.h"
#include "platform/database/database.h"
#include "index/search_index.h"
#include "platform/text.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>

namespace peers {

namespace fs = std::filesystem;
using platform::Text;

namespace {

// Measures two rival search methods against the program's own search and checks that they find the
// same entries. For each case, registerPeers takes a reference answer from a plain SQL statement,
// runs the program's search once between two readings of the process's write counter, then runs
// both rivals and notes whether count and leading ids agree. The timed runs repeat the same run
// methods later, so what is checked is also what is measured. The byte counts stay in a map of
// this module until peerTable sets them beside the medians, so the table belongs after
// registration in the same process.
struct Answer {
    int64_t count = 0;
    std::vector<int64_t> first; // the first 80 ids
};

// Reads name and number pairs until the wanted counter turns up. The counter runs over the whole
// life of the process, so one reading means little and callers subtract two. Where the file cannot
// be read, the result is -1.
long long writtenBytes()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "wchar:")
            return value;
    }
    return -1;
}

// Quotes a term as one FTS5 string, so that operators and punctuation in it are searched for as
// text. An inner quote is doubled: a"b becomes "a""b". Going byte by byte is enough in UTF-8,
// since no byte of a multi-byte character equals the quote.
std::string phrase(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// The FTS5 peer's file beside the catalogue, made once.
bool ensurePeerFile(const fs::path& catalog, const fs::path& peer, std::vector<std::string>& notes)
{
    // A file that exists is taken as it is, without a look inside. After a change to the tables
    // below or to the catalogue's texts it has to be deleted, or the old index is measured.
    if (fs::exists(peer))
        return true;
    sqlite3* db = nullptr;
    sqlite3_open(peer.c_str(), &db);
    // SQLite attaches a database only if its text encoding equals the main one's, so the encoding
    // is set before the ATTACH and before any table exists. Each row keeps the catalogue's ID as
    // its rowid, which lets a match be used directly as an entry id. The scrambled text needs the
    // case-sensitive tokenizer, because folding would make different scrambled characters equal.
    const std::string sql = "PRAGMA encoding = 'UTF-16le'; ATTACH '" + catalog.string() +
                            "' AS c; BEGIN;"
                            "CREATE VIRTUAL TABLE kr USING fts5(k, r, tokenize = 'trigram');"
                            "CREATE VIRTUAL TABLE tx USING fts5(t, tokenize = 'trigram case_sensitive 1');"
                            "INSERT INTO kr (rowid, k, r) SELECT ID, Stichwort_Klein, Regio_Lang FROM c.vinalis;"
                            "INSERT INTO tx (rowid, t) SELECT ID, Text_Klein FROM c.vinalis; COMMIT;";
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        notes.push_back(std::string("peer/fts5: ") + (error ? error : "?"));
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

// The columns the filters read, in the scan peer's order.
const std::vector<std::string> kFilterColumns = {"Rot",      "Rose",  "Weiss",      "Braun",      "Trocken",
                                                 "Lieblich", "Suess", "Schaeumend", "Qualitaet1", "Qualitaet2"};

// The position found here is also the column's offset within an entry's block of flags.
// ScanPeer::run uses it as an index without a further check, so a case may name only columns of
// kFilterColumns.
int filterIndex(const std::string& column)
{
    for (size_t i = 0; i < kFilterColumns.size(); ++i)
        if (kFilterColumns[i] == column)
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::string filterSql(const PeerCase& c)
{
    // Each group and the quality condition become one bracketed part, and the parts are joined by
    // AND. The colours Rot and Rose give "((Rot > 0) OR (Rose > 0))"; an empty group adds no part
    // and so restricts nothing.
    std::vector<std::string> parts;
    for (const auto* group : {&c.colours, &c.tastes}) {
        std::string any;
        for (const std::string& column : *group)
            any += (any.empty() ? "(" : " OR (") + column + " > 0)";
        if (!any.empty())
            parts.push_back("(" + any + ")");
    }
    // A quality of 2 gives n = 2 and m = 6. With outstanding set, 6 must lie between Qualitaet1
    // and Qualitaet2, both ends included; otherwise one of the two columns must equal 2 or 6.
    // ScanPeer::run repeats this rule in C++, so both places have to change together.
    if (c.quality > 0) {
        const std::string n = std::to_string(c.quality);
        const std::string m = std::to_string(c.quality + 4);
        parts.push_back(c.outstanding ? "((Qualitaet1 <= " + m + ") AND (Qualitaet2 >= " + m + "))"
                                      : "((Qualitaet1 = " + n + ") OR (Qualitaet2 = " + n + ") OR (Qualitaet1 = " + m +
                                            ") OR (Qualitaet2 = " + m + "))");
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : " AND ") + p;
    return out;
}

namespace {

struct Fts5Peer {
    sqlite3* db = nullptr;
    Fts5Peer(const fs::path& catalog, const fs::path& peer)
    {
        sqlite3_open_v2(catalog.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        platform::registerCatalogDialect(db); // the German order of the headword
        sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr); // as the program's connections
        // The index is attached to the catalogue's connection so that one statement can take ids
        // from p.kr and p.tx and read, filter and sort the entries themselves.
        sqlite3_exec(db, ("ATTACH '" + peer.string() + "' AS p").c_str(), nullptr, nullptr, nullptr);
    }
    ~Fts5Peer() { sqlite3_close_v2(db); }

    Answer run(const PeerCase& c) const
    {
        // The term is folded before it is scrambled, since the description column holds scrambled
        // lower-case text. The headword and region are compared with the readable form, the
        // description with the scrambled one.
        const std::string term = platform::toUtf8(platform::lowerCase(Text(c.term.begin(), c.term.end())));
        Text scrambled = platform::lowerCase(Text(c.term.begin(), c.term.end()));
        scrambleText(scrambled);
        // A term of three characters or more by the trigrams' MATCH; a
        // shorter one by a scan of the index's own copy of the texts, which
        // is what FTS5 offers for it.
        const bool trigram = c.term.size() >= 3;
        const std::string filter = filterSql(c);
        std::string sql = "SELECT * FROM vinalis WHERE ";
        if (!c.term.empty()) {
            // (instr, since this connection's LIKE is the catalogue's own,
            // with "*" for its wildcard.)
            sql += trigram      ? "ID IN (SELECT rowid FROM p.kr WHERE kr MATCH ?1"
                   : c.fullText ? "ID IN (SELECT rowid FROM p.kr WHERE instr(k, ?1) > 0 OR instr(lower(r), ?1) > 0"
                                : "ID IN (SELECT rowid FROM p.kr WHERE instr(k, ?1) > 0";
            // The description lives in a table of its own, so its hits come in by UNION. An entry
            // found in both tables still counts once.
            if (c.fullText)
                sql += trigram ? " UNION SELECT rowid FROM p.tx WHERE tx MATCH ?2"
                               : " UNION SELECT rowid FROM p.tx WHERE instr(t, ?2) > 0";
            sql += ")";
        }
        if (!filter.empty())
            sql += (c.term.empty() ? "" : " AND ") + filter;
        sql += " ORDER BY STICHWORT";
        sqlite3_stmt* stmt = nullptr;
        Answer a;
        // A statement that fails to prepare is reported as -1. No reference count is negative, so
        // the note then shows a deviation instead of passing for a search without hits.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            a.count = -1;
            return a;
        }
        // The MATCH on kr would search headword and region alike; the prefix "k : " confines it to
        // the headword when full text is off. For riesling the bound text is k : "riesling"
        // without full text and "riesling" with it. A short term goes to instr and must stay
        // unquoted.
        const std::string k = trigram ? (c.fullText ? "" : "k : ") + phrase(term) : term;
        const std::string t = trigram ? phrase(platform::toUtf8(scrambled)) : platform::toUtf8(scrambled);
        if (!c.term.empty())
            sqlite3_bind_text(stmt, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        if (c.fullText)
            sqlite3_bind_text(stmt, 2, t.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Fetching the columns as UTF-16 makes the peer pay for reading its rows, not just for
            // finding them. DoNotOptimize keeps the compiler from dropping results that nobody
            // uses.
            for (int col : {0, 1, 4, 5, 6, 7, 8})
                benchmark::DoNotOptimize(sqlite3_column_text16(stmt, col));
            if (a.first.size() < 80)
                a.first.push_back(sqlite3_column_int64(stmt, 0));
            ++a.count;
        }
        sqlite3_finalize(stmt);
        return a;
    }
};

// The three texts of every entry in UTF-8, in German headword order.
struct ScanPeer {
    // Entry r has the same position in ids and in the three offset lists, and its flags start at r
    // times the number of filter columns. The constructor fills all of them row by row, and run
    // only reads them.
    std::vector<int64_t> ids;
    std::string keyword, text, region;
    // Start offsets into the joined strings, with one closing offset at the end. The texts "wein",
    // "" and "rot" give 0, 4, 4, 7, so the third text is the range from 4 up to 7.
    std::vector<size_t> keywordAt, textAt, regionAt;
    std::vector<int> flags; // kFilterColumns of every entry, one after another

    explicit ScanPeer(const fs::path& catalog)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(catalog.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        platform::registerCatalogDialect(db);
        sqlite3_stmt* stmt = nullptr;
        std::string sql = "SELECT ID, Stichwort_Klein, Text_Klein, Regio_Lang";
        for (const std::string& column : kFilterColumns)
            sql += ", " + column;
        sql += " FROM vinalis ORDER BY STICHWORT";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        // The offset is stored before the value is looked at, so a NULL column becomes an empty
        // range and the lists stay in step with ids. The byte count is asked for after the UTF-16
        // text, as it refers to that form, and halved to give characters of two bytes.
        auto add = [&](int col, std::string& into, std::vector<size_t>& at, bool lower) {
            at.push_back(into.size());
            const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(stmt, col));
            if (p) {
                Text t(p, static_cast<size_t>(sqlite3_column_bytes16(stmt, col)) / 2);
                into += platform::toUtf8(lower ? platform::lowerCase(t) : t);
            }
        };
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(stmt, 0));
            add(1, keyword, keywordAt, false);
            add(2, text, textAt, false);
            add(3, region, regionAt, true);
            // The filter columns were appended after the four fixed ones, so they start at result
            // column 4 in the order of kFilterColumns. Adding a fixed column to the SELECT means
            // moving this 4.
            for (size_t f = 0; f < kFilterColumns.size(); ++f)
                flags.push_back(sqlite3_column_int(stmt, 4 + static_cast<int>(f)));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        // The closing offsets give the last entry an end. Without them, holds would read past the
        // lists at at[r + 1].
        keywordAt.push_back(keyword.size());
        textAt.push_back(text.size());
        regionAt.push_back(region.size());
    }

    // The search is limited to the entry's own range, so a match cannot begin in one entry and end
    // in the next, although the texts are joined without a separator.
    static bool holds(const std::string& all, const std::vector<size_t>& at, size_t r, const std::string& needle)
    {
        return memmem(all.data() + at[r], at[r + 1] - at[r], needle.data(), needle.size()) != nullptr;
    }

    Answer run(const PeerCase& c) const
    {
        const Text lower = platform::lowerCase(Text(c.term.begin(), c.term.end()));
        Text scrambled = lower;
        scrambleText(scrambled);
        const std::string plain = platform::toUtf8(lower);
        const std::string hidden = platform::toUtf8(scrambled);
        std::vector<int> colours, tastes;
        for (const std::string& column : c.colours)
            colours.push_back(filterIndex(column));
        for (const std::string& column : c.tastes)
            tastes.push_back(filterIndex(column));
        const size_t width = kFilterColumns.size();
        const int q1 = filterIndex("Qualitaet1");
        const int q2 = filterIndex("Qualitaet2");
        // An empty group lets every entry through, just as filterSql writes no condition for it.
        auto anyOf = [&](const std::vector<int>& group, const int* row) {
            if (group.empty())
                return true;
            for (int i : group)
                if (row[i] > 0)
                    return true;
            return false;
        };
        auto filtered = [&](size_t r) {
            // With ten filter columns, the flags of entry 3 start at index 30.
            const int* row = flags.data() + r * width;
            if (!anyOf(colours, row) || !anyOf(tastes, row))
                return false;
            if (c.quality > 0) {
                const int n = c.quality;
                const int m = c.quality + 4;
                // For quality 3, n is 3 and m is 7. An entry with the values 5 and 8 passes when
                // outstanding is set, since 5 <= 7 and 8 >= 7, but fails otherwise, as neither
                // value is 3 or 7.
                return c.outstanding ? row[q1] <= m && row[q2] >= m
                                     : row[q1] == n || row[q2] == n || row[q1] == m || row[q2] == m;
            }
            return true;
        };
        Answer a;
        // The loop goes on after 80 ids because the full count is compared too. The headword is
        // tried first, and the description and region are searched only if it does not match and
        // full text is on.
        for (size_t r = 0; r < ids.size(); ++r) {
            if ((c.term.empty() || holds(keyword, keywordAt, r, plain) ||
                 (c.fullText && (holds(text, textAt, r, hidden) || holds(region, regionAt, r, plain)))) &&
                filtered(r)) {
                if (a.first.size() < 80)
                    a.first.push_back(ids[r]);
                ++a.count;
            }
        }
        return a;
    }
};

// The plain statement's answer: count and first 80 ids, with the
// catalogue's comparisons (its LIKE, the exact description, German order)
// on the entry table alone.
Answer plainAnswer(sqlite3* plain, const PeerCase& c)
{
    const std::string term = platform::toUtf8(platform::lowerCase(Text(c.term.begin(), c.term.end())));
    Text scrambled = platform::lowerCase(Text(c.term.begin(), c.term.end()));
    scrambleText(scrambled);
    std::string sql = "SELECT ID FROM vinalis WHERE ";
    if (!c.term.empty()) {
        sql += "((Stichwort_Klein LIKE '*' || ?1 || '*')";
        if (c.fullText)
            sql += " OR like_exact('*' || ?2 || '*', Text_Klein) OR (Regio_Lang LIKE '*' || ?1 || '*')";
        sql += ")";
    }
    const std::string filter = filterSql(c);
    if (!filter.empty())
        sql += (c.term.empty() ? "" : " AND ") + filter;
    sql += " ORDER BY STICHWORT";
    Answer a;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(plain, sql.c_str(), -1, &stmt, nullptr);
    // Both values are bound whatever the statement holds. For a parameter that is not in the text,
    // SQLite returns an error code and changes nothing, so the result can be ignored here.
    sqlite3_bind_text(stmt, 1, term.c_str(), -1, SQLITE_TRANSIENT);
    const std::string hidden = platform::toUtf8(scrambled);
    sqlite3_bind_text(stmt, 2, hidden.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (a.first.size() < 80)
            a.first.push_back(sqlite3_column_int64(stmt, 0));
        ++a.count;
    }
    sqlite3_finalize(stmt);
    return a;
}

// The bytes one search of the program wrote, by case and size.
std::map<std::string, long long> writtenBySearch;

// The pages of the search index's tables (dbstat), in MB, with the narrow
// table's share.
std::string indexSize(sqlite3* db)
{
    // A dbstat query without a schema name covers the main database. On the peer's connection that
    // is the catalogue, so the attached FTS5 file is not counted.
    sqlite3_stmt* stmt = nullptr;
    // dbstat exists only in SQLite builds that enable it. Where it is absent the prepare fails,
    // and the size is given as unknown while the bench goes on.
    if (sqlite3_prepare_v2(db,
                           "SELECT sum(pgsize), sum(CASE WHEN substr(name, 1, 11) = 'Suche_Reihe' THEN pgsize END) "
                           "FROM dbstat WHERE substr(name, 1, 5) = 'Suche'",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return "? (dbstat fehlt)";
    }
    std::ostringstream out;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        out << std::fixed << std::setprecision(1) << sqlite3_column_double(stmt, 0) / 1e6 << " MB (schmale Tabelle "
            << sqlite3_column_double(stmt, 1) / 1e6 << " MB)";
    sqlite3_finalize(stmt);
    return out.str();
}

// peerTable builds the same names to look up the medians, so a change of the pattern here has to
// be made there as well.
std::string name(const std::string& kind, const PeerCase& c, int entries)
{
    return "peer/" + kind + "/" + c.name + "/" + std::to_string(entries);
}

} // namespace

// If the FTS5 file cannot be made, neither peer is registered and the reason stands in the notes.
// Otherwise both peers are loaded once per catalogue size and shared by all its cases.
void registerPeers(int entries, const fs::path& catalog, sqlite3*, const std::vector<PeerCase>& cases,
                   const std::function<void(const PeerCase&)>& programSearch, std::vector<std::string>& notes,
                   const std::function<benchmark::internal::Benchmark*(benchmark::internal::Benchmark*)>& timed)
{
    const fs::path peerFile = catalog.parent_path() / "peer-fts5.db";
    if (!ensurePeerFile(catalog, peerFile, notes))
        return;
    // The benchmarks run after this function has returned, so their lambdas hold the peers by
    // shared pointer and the case by copy. The last lambda to go closes the connection and frees
    // the texts.
    auto fts = std::make_shared<Fts5Peer>(catalog, peerFile);
    auto scan = std::make_shared<ScanPeer>(catalog);
    std::error_code error;
    notes.push_back("Größen bei " + std::to_string(entries) + " Einträgen: Katalog " +
                    std::to_string(fs::file_size(catalog, error) / 1000000) + " MB, davon Suchindex " +
                    indexSize(fts->db) + ", FTS5-Vergleichsindex " +
                    std::to_string(fs::file_size(peerFile, error) / 1000000) + " MB");
    for (const PeerCase& c : cases) {
        // The reference runs on the FTS5 peer's connection because the catalogue's own comparisons
        // are registered there. It reads only the entry table, so an error in the peer's index
        // cannot reach it.
        const Answer reference = plainAnswer(fts->db, c);
        std::ostringstream note;
        note << "peer/" << c.name << "/" << entries << ": Boden " << reference.count << " Treffer";
        // Nothing but the program's search may stand between the two readings. A counter of
        // 5000000 before and 5004096 after gives 4096 bytes.
        const long long before = writtenBytes();
        programSearch(c);
        const long long written = writtenBytes() - before;
        writtenBySearch[c.name + "/" + std::to_string(entries)] = written;
        note << "; Programm schreibt " << written << " Bytes";
        {
            const Answer a = fts->run(c);
            note << "; fts5 " << a.count
                 << (a.count == reference.count && a.first == reference.first ? " gleich" : " ABWEICHUNG");
            timed(benchmark::RegisterBenchmark(name("fts5", c, entries).c_str(), [fts, c](benchmark::State& state) {
                for (auto _ : state)
                    benchmark::DoNotOptimize(fts->run(c).count);
            }));
        }
        const Answer s = scan->run(c);
        note << "; scan " << s.count
             << (s.count == reference.count && s.first == reference.first ? " gleich" : " ABWEICHUNG");
        notes.push_back(note.str());
        timed(benchmark::RegisterBenchmark(name("scan", c, entries).c_str(), [scan, c](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(scan->run(c).count);
        }));
    }
}

std::string peerTable(const std::map<std::string, double>& medians, const std::vector<int>& sizes,
                      const std::vector<PeerCase>& cases)
{
    // Values below 10 get two decimals and larger ones a single decimal: 9.876 becomes 9.88 and
    // 12.34 becomes 12.3. A search without a median shows a dash.
    auto cell = [&](const std::string& key) {
        const auto found = medians.find(key);
        if (found == medians.end())
            return std::string("-");
        std::ostringstream s;
        s << std::fixed << std::setprecision(found->second < 10 ? 2 : 1) << found->second;
        return s.str();
    };
    std::ostringstream out;
    out << "\n| Suche | Einträge | Programm ms | vorher: reines SQLite ms | FTS5-Trigramm ms | Scan UTF-8 ms | "
           "Programm / schnellerer Peer | geschrieben Bytes | Ziel ≤ 30 ms und ≤ Peer (ab 100k) "
           "|\n|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
    for (const PeerCase& c : cases) {
        for (int entries : sizes) {
            const std::string n = std::to_string(entries);
            const auto own = medians.find("search/" + c.name + "/" + n);
            out << "| " << c.name << " | " << entries << " | " << cell("search/" + c.name + "/" + n) << " | "
                << cell("floor/search/" + c.name + "/" + n) << " | " << cell("peer/fts5/" + c.name + "/" + n) << " | "
                << cell("peer/scan/" + c.name + "/" + n) << " | ";
            // Takes the smaller median of the two peers; -1 means that neither was measured. With
            // 20 and 8 ms for the peers and 12 ms for the program, the ratio column shows 1.50.
            double peer = -1;
            for (const char* kind : {"peer/fts5/", "peer/scan/"}) {
                const auto found = medians.find(kind + c.name + "/" + n);
                if (found != medians.end() && (peer < 0 || found->second < peer))
                    peer = found->second;
            }
            if (own != medians.end() && peer > 0)
                out << std::fixed << std::setprecision(2) << own->second / peer << " | ";
            else
                out << "- | ";
            // The key is the one registerPeers stored, case name and size. A size that was not
            // registered in this process shows a dash.
            const auto written = writtenBySearch.find(c.name + "/" + n);
            // The verdict is left open below 100000 entries or without a median for the program.
            // At 25 ms the answer is ja against a peer of 30 ms and nein against one of 20 ms;
            // without any peer only the limit of 30 ms counts.
            out << (written == writtenBySearch.end() ? std::string("-") : std::to_string(written->second)) << " | "
                << (own == medians.end() || entries < 100000                 ? "-"
                    : own->second <= 30 && (peer < 0 || own->second <= peer) ? "ja"
                                                                             : "**nein**")
                << " |\n";
        }
    }
    return out.str();
}

} // namespace peers
