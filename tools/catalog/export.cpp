// tools/catalog/export.cpp: reading a catalogue file back into rows and
// writing them as the source folder.
//
// The export is the inverse of the build: building its output again gives
// the same rows, and, since the build writes rows in key order, the same
// bytes. Anything that the source cannot express is refused rather than
// changed, so an export never silently loses a value.
#include "export.h"

#include "data/text_codec.h"
#include "json_style.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>

namespace catalog {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;
using platform::toUtf8;

namespace {

// Owns the read-only connection for one readCatalog call. The destructor closes it on each early
// return, and sqlite3_close_v2 accepts the null handle left when open() fails before reaching
// SQLite. select() hands its statements to the caller, and readRows finalizes them.
class CatalogFile {
public:
    ~CatalogFile() { sqlite3_close_v2(db_); }

    bool open(const fs::path& path, std::string& error)
    {
        // With an error_code the check reports a missing or unreadable path as false instead of
        // throwing, so it ends in the message below.
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            error = path.string() + ": Katalogdatei nicht gefunden";
            return false;
        }
        // Read-only mode never creates a file. SQLite may set db_ even when opening fails, and the
        // destructor then releases that handle.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            error = path.string() + ": lässt sich nicht öffnen";
            return false;
        }
        path_ = path.string();
        return true;
    }

    // Prepares "SELECT columns FROM table ORDER BY key"; false with a message
    // when the file lacks the table or a column.
    sqlite3_stmt* select(const schema::Table& table, const char* orderBy, std::string& error)
    {
        // The columns are listed in schema order, so a result position equals the column's index
        // in table.columns. Readers rely on this when they pass positions such as e::kId or plain
        // 0, 1, 2.
        std::string sql = "SELECT ";
        for (int i = 0; i < table.columnCount; ++i) {
            sql += (i > 0 ? ", " : "") + toUtf8(table.columns[i].name);
        }
        sql += " FROM " + toUtf8(table.name) + " ORDER BY " + orderBy;
        sqlite3_stmt* stmt = nullptr;
        // SQLite reads the file lazily, so a file that is no database usually passes open() and is
        // refused here, as is a database without the expected table or columns.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            error = path_ + ": kein Vinalis-Katalog (Tabelle " + toUtf8(table.name) + ": " + sqlite3_errmsg(db_) + ")";
            sqlite3_finalize(stmt);
            return nullptr;
        }
        return stmt;
    }

    const std::string& path() const { return path_; }

private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

// Reads the values of one row and reports the first value that the source
// cannot express, naming the table and the row.
class RowReader {
public:
    RowReader(sqlite3_stmt* stmt, std::string where, std::string& error)
        : stmt_(stmt), where_(std::move(where)), error_(error)
    {}

    bool ok() const { return ok_; }

    // Only the first problem of a row reaches error_. The reading methods therefore return a
    // placeholder after failing and let the row be read to its end, and the caller checks ok()
    // once.
    void fail(const std::string& problem)
    {
        if (ok_) {
            error_ = where_ + ": " + problem;
        }
        ok_ = false;
    }

    std::optional<Text> text(int position)
    {
        if (sqlite3_column_type(stmt_, position) == SQLITE_NULL) {
            return std::nullopt;
        }
        // The text must be fetched before its byte count, because fetching may convert the value
        // to UTF-16 and the count applies to the converted form. Taking the length from the count
        // keeps zero units inside the text: 10 bytes in 2-byte units give 5 units.
        const auto* data = static_cast<const platform::Char*>(sqlite3_column_text16(stmt_, position));
        const int bytes = sqlite3_column_bytes16(stmt_, position);
        Text value = data != nullptr ? Text(data, static_cast<size_t>(bytes) / sizeof(platform::Char)) : Text();
        return value;
    }

    // A text that the source holds in UTF-8, so it must survive the trip.
    std::optional<Text> clearText(int position, const char* name)
    {
        auto value = text(position);
        // Comparing the text with its own round trip through UTF-8 finds whatever the conversion
        // cannot carry, such as half of a surrogate pair. A zero unit would survive the trip and
        // is refused separately.
        if (value && (platform::fromUtf8(toUtf8(*value)) != *value || value->find(u'\0') != Text::npos)) {
            fail(std::string(name) + " ist kein gültiger Unicode-Text");
        }
        return value;
    }

    Text requiredText(int position, const char* name)
    {
        auto value = clearText(position, name);
        if (!value) {
            fail(std::string(name) + " ist null");
            return Text();
        }
        return *value;
    }

    int64_t integer(int position, const char* name)
    {
        // The stored type is checked first because sqlite3_column_int64 would silently convert:
        // the text '5' or the real 5.7 would both come back as 5.
        if (sqlite3_column_type(stmt_, position) != SQLITE_INTEGER) {
            fail(std::string(name) + " ist keine ganze Zahl");
            return 0;
        }
        return sqlite3_column_int64(stmt_, position);
    }

    int ranged(int position, const char* name, int lowest, int highest)
    {
        // The range is tested on the 64-bit value, before narrowing. For a flag (0 to 1), a stored
        // 4294967297 is refused here, whereas a cast to int would usually turn it into 1. If
        // integer() has already failed, its message stays, since fail() keeps the first.
        const int64_t value = integer(position, name);
        if (value < lowest || value > highest) {
            fail(std::string(name) + " = " + std::to_string(value) + " liegt nicht zwischen " + std::to_string(lowest) +
                 " und " + std::to_string(highest));
            return lowest;
        }
        return static_cast<int>(value);
    }

private:
    sqlite3_stmt* stmt_;
    std::string where_;
    std::string& error_;
    bool ok_ = true;
};

// Steps through all rows; false when stepping fails.
template <typename Row> bool readRows(sqlite3_stmt* stmt, const std::string& path, std::string& error, Row row)
{
    // Takes over the statement and finalizes it on each way out, so callers must not use it
    // afterwards. When row() returns false it has already set error; only a failure of stepping
    // itself is reported here, from the saved code.
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!row()) {
            sqlite3_finalize(stmt);
            return false;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = path + ": Lesefehler (" + sqlite3_errstr(rc) + ")";
        return false;
    }
    return true;
}

const schema::Table& tableNamed(const platform::Char* name)
{
    for (const auto& table : schema::kTables) {
        if (table.name == name) {
            return table;
        }
    }
    // An unknown name yields the first table instead of an error, so pass only the schema's own
    // table constants.
    return schema::kTables[0];
}

std::string columnName(const schema::Column* columns, int position)
{
    return toUtf8(columns[position].name);
}

// --- writing the source ----------------------------------------------------------

// A country code as a file name: letters, digits, '-' and '_' stand as they
// are, any other byte as "%XX", so that every code gives its own safe name.
std::string fileNameForCode(const Text& code)
{
    std::string name;
    // The bytes are taken as unsigned so that those from 0x80 up print as two hex digits: "Ö" is
    // C3 96 in UTF-8 and gives "%C3%96.json". The percent sign is itself escaped, as "%25", so a
    // code containing "%2F" cannot collide with one containing "/".
    for (const unsigned char c : toUtf8(code)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            name += static_cast<char>(c);
        } else {
            // Holds the percent sign, two hex digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            name += escaped;
        }
    }
    return name + ".json";
}

ojson textOrNull(const std::optional<Text>& text)
{
    return text ? ojson(toUtf8(*text)) : ojson(nullptr);
}

// Builds the JSON object of one entry. ordered_json keeps keys in the order of insertion, so the
// order of the statements here is the order of the keys in the file.
ojson entryObject(const EntryRow& row)
{
    ojson o = ojson::object();
    o["ID"] = row.id;
    o["Stichwort"] = toUtf8(row.keyword);
    // An absent "Name" means the same text as "Stichwort". A list name that is null differs from
    // the keyword too, so it is written as an explicit null and stays distinct from the absent
    // key.
    if (row.listName != std::optional<Text>(row.keyword)) {
        o["Name"] = textOrNull(row.listName);
    }
    if (row.secondPart) {
        o["Zusatz"] = toUtf8(*row.secondPart);
    }
    o["Land"] = toUtf8(row.country);
    if (row.region) {
        o["Region"] = toUtf8(*row.region);
    }
    // The index f serves both row.flags and kFlagFields, which must stay in step. Flags 8 and 9
    // are written after the two quality codes, which is why the loop below stops at 8.
    auto flag = [&](int f) {
        if (row.flags[static_cast<size_t>(f)] != 0) {
            o[kFlagFields[f].sourceKey] = row.flags[static_cast<size_t>(f)];
        }
    };
    for (int f = 0; f < 8; ++f) {
        flag(f);
    }
    if (row.quality1 != 0) {
        o["Qualitaet1"] = row.quality1;
    }
    if (row.quality2 != 0) {
        o["Qualitaet2"] = row.quality2;
    }
    flag(8);
    flag(9);
    ojson vintages = ojson::object();
    for (int k = 0; k < schema::kVintageCategoryCount; ++k) {
        const auto& years = row.vintages[static_cast<size_t>(k)];
        if (!years.empty()) {
            vintages[schema::kVintageCategories[k].sourceKey] = years;
        }
    }
    if (!vintages.empty()) {
        o["Jahrgaenge"] = vintages;
    }
    if (row.description) {
        o["Beschreibung"] = toUtf8(*row.description);
    }
    return o;
}

bool writeFile(const fs::path& path, const ojson& rows, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string text = formatSourceJson(rows);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the test flushes the buffer, so a write error that appears only then, such as
    // a full disk, still makes the stream fail.
    out.close();
    if (!out) {
        error = path.string() + ": lässt sich nicht schreiben";
        return false;
    }
    return true;
}

} // namespace

// Reads the five tables one after another and stops at the first problem. Each row is appended
// before its reader is asked for ok(), so after a failure data may hold earlier rows and the
// refused one; callers should use it only when the result is true.
bool readCatalog(const fs::path& file, CatalogData& data, std::string& error)
{
    namespace e = schema::entry;
    data = CatalogData{};
    CatalogFile db;
    if (!db.open(file, error)) {
        return false;
    }
    const std::string& path = db.path();

    sqlite3_stmt* stmt = db.select(tableNamed(schema::kCountryTable), "rowid", error);
    if (stmt == nullptr || !readRows(stmt, path, error, [&] {
            // The row number in messages counts from 1: while the first row is read the list is
            // still empty, giving 0 + 1.
            RowReader r(stmt, path + ", Tabelle Land, Zeile " + std::to_string(data.countries.size() + 1), error);
            CountryRow row;
            row.code = r.requiredText(0, "Land");
            row.name = r.requiredText(1, "Bezeichnung");
            data.countries.push_back(std::move(row));
            return r.ok();
        })) {
        return false;
    }

    stmt = db.select(tableNamed(schema::kRegionTable), "ID_REGION", error);
    if (stmt == nullptr || !readRows(stmt, path, error, [&] {
            // The key is fetched directly here just to name the row in messages; r.integer() below
            // checks its type.
            RowReader r(stmt, path + ", Tabelle Region, ID_REGION " + std::to_string(sqlite3_column_int64(stmt, 2)),
                        error);
            RegionRow row;
            row.name = r.requiredText(0, "Regio_Lang");
            row.country = r.requiredText(1, "Land");
            row.order = r.integer(2, "ID_REGION");
            data.regions.push_back(std::move(row));
            return r.ok();
        })) {
        return false;
    }

    stmt = db.select(tableNamed(schema::kEntryTable), "ID", error);
    if (stmt == nullptr || !readRows(stmt, path, error, [&] {
            RowReader r(stmt, path + ", Tabelle vinalis, ID " + std::to_string(sqlite3_column_int64(stmt, e::kId)),
                        error);
            EntryRow row;
            row.id = r.integer(e::kId, "ID");
            row.keyword = r.requiredText(e::kKeyword, "STICHWORT");
            row.listName = r.clearText(e::kListName, "Name");
            row.secondPart = r.clearText(e::kListSecondPart, "Zusatz");
            row.country = r.requiredText(e::kCountry, "Land");
            row.region = r.clearText(e::kRegion, "Regio_Lang");
            for (int f = 0; f < kFlagCount; ++f) {
                row.flags[static_cast<size_t>(f)] = r.ranged(kFlagFields[f].position, kFlagFields[f].sourceKey, 0, 1);
            }
            row.quality1 = r.ranged(e::kQuality1, "Qualitaet1", 0, schema::kHighestQualityCode);
            row.quality2 = r.ranged(e::kQuality2, "Qualitaet2", 0, schema::kHighestQualityCode);
            for (int k = 0; k < schema::kVintageCategoryCount; ++k) {
                const int position = schema::kVintageCategories[k].position;
                // Each 16-bit unit of this column is a year code, not a character, so it is read
                // with text() and skips the Unicode check. A null column leaves the year list
                // empty, and entryObject then omits the category.
                const auto codes = r.text(position);
                if (!codes) {
                    continue;
                }
                for (const platform::Char code : *codes) {
                    if (!schema::isStorableYear(schema::yearOfCode(code))) {
                        r.fail("Jahrgangscode " + std::to_string(code) + " in " +
                               columnName(schema::kEntryColumns, position) + " ist kein Jahr bis " +
                               std::to_string(schema::kLastYear));
                    }
                    // A refused code is still appended, since fail() does not leave the loop; the
                    // whole row is rejected by r.ok() at the end.
                    row.vintages[static_cast<size_t>(k)].push_back(schema::yearOfCode(code));
                }
            }
            // Descriptions are stored scrambled, so the Unicode check makes sense only after
            // unscrambleText has restored the text in place. Null is allowed and leaves the
            // description unset.
            if (auto stored = r.text(e::kDescription)) {
                unscrambleText(*stored);
                if (platform::fromUtf8(toUtf8(*stored)) != *stored) {
                    r.fail("Beschreibung ist entschlüsselt kein gültiger Unicode-Text");
                }
                row.description = std::move(*stored);
            }
            data.entries.push_back(std::move(row));
            return r.ok();
        })) {
        return false;
    }

    stmt = db.select(tableNamed(schema::kGrapeTable), "ID_Rebsorte", error);
    if (stmt == nullptr || !readRows(stmt, path, error, [&] {
            RowReader r(stmt,
                        path + ", Tabelle Rebsorten, ID_Rebsorte " + std::to_string(sqlite3_column_int64(stmt, 2)),
                        error);
            GrapeRow row;
            row.name = r.requiredText(0, "Rebsorte");
            row.colour = r.ranged(1, "Farbe", schema::kGrapeRed, schema::kGrapeWhite);
            row.order = r.integer(2, "ID_Rebsorte");
            // Handled like an entry's description, except that a grape's text must not be null.
            auto stored = r.text(3);
            if (!stored) {
                r.fail("Text ist null");
            } else {
                unscrambleText(*stored);
                if (platform::fromUtf8(toUtf8(*stored)) != *stored) {
                    r.fail("Text ist entschlüsselt kein gültiger Unicode-Text");
                }
                row.text = std::move(*stored);
            }
            data.grapes.push_back(std::move(row));
            return r.ok();
        })) {
        return false;
    }

    stmt = db.select(tableNamed(schema::kBookmarkTable), "Nr", error);
    if (stmt == nullptr || !readRows(stmt, path, error, [&] {
            RowReader r(stmt, path + ", Tabelle Lesezeichen, Nr " + std::to_string(sqlite3_column_int64(stmt, 0)),
                        error);
            BookmarkRow row;
            row.key = r.integer(0, "Nr");
            row.entryId = r.integer(1, "id_vinalis");
            row.description = r.clearText(2, "Beschreibung");
            row.note = r.clearText(3, "Notiz");
            data.bookmarks.push_back(std::move(row));
            return r.ok();
        })) {
        return false;
    }
    return true;
}

// Checks the target, fills a temporary sibling folder and renames it as the last step. From
// mkdtemp on, failures go through cleanUp, which removes the temporary folder.
bool writeSource(const CatalogData& data, const fs::path& given, std::string& error)
{
    // "quellen/" (or "quellen/.") is the folder "quellen": its temporary sibling is made
    // beside it and renamed to its name, never inside it.
    fs::path folder = given.lexically_normal();
    // After normalising, "quellen/" still has an empty file name, and parent_path() turns it into
    // "quellen". The second condition ends the loop at a root such as "/", whose parent is itself.
    while (!folder.has_filename() && folder.has_relative_path()) {
        folder = folder.parent_path();
    }
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        // If the folder cannot be examined, both calls return false, so it is refused just like
        // one that is not empty.
        if (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec)) {
            error = folder.string() + ": Zielordner existiert und ist nicht leer";
            return false;
        }
    }
    fs::path parent = folder.parent_path();
    // A bare name such as "quellen" has an empty parent path, which is_directory would not accept;
    // "." stands for the current folder.
    if (parent.empty()) {
        parent = ".";
    }
    if (!fs::is_directory(parent, ec)) {
        error = parent.string() + ": Ordner existiert nicht";
        return false;
    }
    // The temporary folder shares the target's parent because rename cannot move a folder across
    // file systems. mkdtemp overwrites the six X characters in place, so the pattern must be a
    // modifiable string.
    std::string pattern = (parent / (folder.filename().string() + ".tmp-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = folder.string() + ": temporärer Ordner lässt sich nicht anlegen (" + std::strerror(errno) + ")";
        return false;
    }
    const fs::path temporary = pattern;
    ::chmod(
        temporary.c_str(), 0777 & ~[] {
            // mkdtemp creates the folder for its owner alone; the chmod gives it the permissions
            // of an ordinary new folder. The umask can be read only by setting it, so it is set to
            // 0 and put back at once. With a umask of 022 the result is 0777 & ~022 = 0755.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }());
    // Returns false so that callers can return its result directly. It uses its own error code, so
    // a failed removal leaves the message already in error untouched.
    auto cleanUp = [&] {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
        return false;
    };
    for (const char* sub : {kCountryFolder, kRegionFolder, kEntryFolder, kGrapeFolder, kBookmarkFolder}) {
        if (!fs::create_directory(temporary / sub, ec)) {
            error = (temporary / sub).string() + ": lässt sich nicht anlegen";
            return cleanUp();
        }
    }

    // Starting from an explicit array makes an empty table come out as an empty JSON list rather
    // than null.
    ojson countries = ojson::array();
    for (const auto& row : data.countries) {
        countries.push_back({{"Land", toUtf8(row.code)}, {"Bezeichnung", toUtf8(row.name)}});
    }
    ojson regions = ojson::array();
    for (const auto& row : data.regions) {
        regions.push_back({{"ID_REGION", row.order}, {"Land", toUtf8(row.country)}, {"Regio_Lang", toUtf8(row.name)}});
    }
    // Groups the entries by file name. Within a file they keep the order of data.entries, which is
    // by ID after readCatalog. A name seen for the first time yields a null value, which is turned
    // into an array before the first entry is added.
    std::map<std::string, ojson> entryFiles;
    for (const auto& row : data.entries) {
        ojson& rows = entryFiles[fileNameForCode(row.country)];
        if (rows.is_null()) {
            rows = ojson::array();
        }
        rows.push_back(entryObject(row));
    }
    ojson grapes = ojson::array();
    for (const auto& row : data.grapes) {
        grapes.push_back({{"ID_Rebsorte", row.order},
                          {"Rebsorte", toUtf8(row.name)},
                          {"Farbe", row.colour},
                          {"Text", toUtf8(row.text)}});
    }
    ojson bookmarks = ojson::array();
    for (const auto& row : data.bookmarks) {
        bookmarks.push_back({{"Nr", row.key},
                             {"id_vinalis", row.entryId},
                             {"Beschreibung", textOrNull(row.description)},
                             {"Notiz", textOrNull(row.note)}});
    }

    // The chain stops at the first file that fails, so its message is not overwritten; the loop
    // below skips the entry files for the same reason.
    bool ok = writeFile(temporary / kCountryFolder / "laender.json", countries, error) &&
              writeFile(temporary / kRegionFolder / "regionen.json", regions, error) &&
              writeFile(temporary / kGrapeFolder / "rebsorten.json", grapes, error) &&
              writeFile(temporary / kBookmarkFolder / "lesezeichen.json", bookmarks, error);
    for (const auto& [name, rows] : entryFiles) {
        ok = ok && writeFile(temporary / kEntryFolder / name, rows, error);
    }
    if (!ok) {
        return cleanUp();
    }
    // rename(2) replaces an empty folder of the target's name.
    if (::rename(temporary.c_str(), folder.c_str()) != 0) {
        // errno is read before cleanUp runs, because removing the temporary folder may change it.
        error = folder.string() + ": lässt sich nicht anlegen (" + std::strerror(errno) + ")";
        return cleanUp();
    }
    return true;
}

} // namespace catalog
