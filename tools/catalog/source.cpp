// tools/catalog/source.cpp: reading and checking the catalogue's source.
//
// Every file is parsed by nlohmann-json; a parse callback notes keys that
// appear twice in one object, which the library itself would silently merge.
// Rows are checked one by one, all faults are collected, and each message
// names the file and the entry so that an editor can go straight to it.
// What a path is and how a file is read (source_files.cpp) is refused by
// the path alone.
#include "source.h"

#include "source_files.h"

#include "data/text_codec.h"
#include "platform/text.h"

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace catalog {

namespace fs = std::filesystem;
using json = nlohmann::json;
using platform::fromUtf8;
using platform::toUtf8;

namespace {

constexpr int64_t kLargestKey = INT32_MAX; // keys arrive in the program as 32-bit integers
// The search form adds a country or region condition only for a chosen text
// of at least three characters.
constexpr size_t kShortestChosenName = 3;

// The longest texts the program keeps whole, in 16-bit units. The entry's
// heading reads its country code, the country's name, its region and its
// headword with room for 99 each (the headword is also the bookmark's
// offered description); the grape screen takes at most 99 units of a chosen
// variety's name and shows 2000 of its description; a bookmark keeps 499 of
// its description and of its note. A longer text would reach the user cut.
constexpr size_t kLongestHeadingText = 99;
constexpr size_t kLongestGrapeName = 99;
constexpr size_t kLongestGrapeText = schema::kGrapeTextShownChars;
constexpr size_t kLongestBookmarkText = 499;
constexpr const char* kHeadingKeeps = "die Kopfzeile eines Eintrags zeigt davon";

struct LoadedFile {
    std::string name; // relative to the source folder, with '/'
    json rows; // an array
    // Keys that appeared twice in one object: the 0-based row and the key.
    std::vector<std::pair<size_t, std::string>> doubledKeys;
};

class Diagnostics {
public:
    explicit Diagnostics(std::vector<std::string>& errors) : errors_(errors) {}
    void add(std::string message) { errors_.push_back(std::move(message)); }
    size_t count() const { return errors_.size(); }

private:
    std::vector<std::string>& errors_;
};

std::string quote(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string germanTypeName(const json& value)
{
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::object:
        return "Objekt";
    case json::value_t::array:
        return "Array";
    case json::value_t::string:
        return "Text";
    case json::value_t::boolean:
        return "Wahrheitswert";
    case json::value_t::number_float:
        return "Kommazahl";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "ganze Zahl";
    default:
        return "unbekannter Typ";
    }
}

// Reads one file; false (with a message) when it is not a JSON array.
bool loadFile(const fs::path& path, const std::string& name, LoadedFile& file, Diagnostics& diag)
{
    std::string text;
    std::string problem;
    if (!readWholeFile(path, text, problem)) {
        diag.add(name + ": " + problem);
        return false;
    }

    // One set of keys per open object; arrays get an unused set so that the
    // stack follows the nesting. A row is an object directly inside the
    // top-level array.
    std::vector<std::set<std::string>> open;
    std::vector<bool> isObject;
    size_t row = 0;
    bool rowStarted = false;
    file.doubledKeys.clear();
    const json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            if (isObject.size() == 1) {
                if (rowStarted) {
                    ++row;
                }
                rowStarted = true;
            }
            open.emplace_back();
            isObject.push_back(event == json::parse_event_t::object_start);
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            if (!open.empty()) {
                open.pop_back();
                isObject.pop_back();
            }
            break;
        case json::parse_event_t::key:
            if (!open.empty() && parsed.is_string() && !open.back().insert(parsed.get<std::string>()).second) {
                file.doubledKeys.emplace_back(row, parsed.get<std::string>());
            }
            break;
        case json::parse_event_t::value:
            if (isObject.size() == 1) {
                if (rowStarted) {
                    ++row;
                }
                rowStarted = true;
            }
            break;
        }
        return true;
    };
    // Every exception of the JSON library (a syntax error, a number out of
    // range, nesting too deep) is a refusal of this file. The library's
    // message may quote the bytes it choked on, which need not be UTF-8, so it
    // passes through the 16-bit form, where bad bytes become U+FFFD.
    try {
        file.rows = json::parse(text, callback);
    } catch (const json::exception& error) {
        diag.add(name + ": kein gültiges JSON (" + toUtf8(fromUtf8(error.what())) + ")");
        return false;
    }
    if (!file.rows.is_array()) {
        diag.add(name + ": muss ein JSON-Array von Objekten sein, ist " + germanTypeName(file.rows));
        return false;
    }
    file.name = name;
    return true;
}

// The *.json files of one subfolder, in the order of their names; a missing
// folder gives none. Files whose names start with a dot (editor backups) are
// skipped, and so are names that do not end in ".json". Anything else that
// cannot be read as it should (the subfolder itself not a folder, a *.json
// that is a folder, a FIFO, a device, a symbolic link to nothing or in a
// circle) is a refusal naming its path.
std::vector<LoadedFile> loadFolder(const fs::path& root, const char* folder, Diagnostics& diag)
{
    std::vector<LoadedFile> files;
    const fs::path dir = root / folder;
    if (pathAbsent(dir)) {
        return files;
    }
    const std::string whyNot = unusablePath(dir, true);
    if (!whyNot.empty()) {
        diag.add(std::string(folder) + ": " + whyNot);
        return files;
    }
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator item(dir, error);
    for (; !error && item != fs::directory_iterator(); item.increment(error)) {
        const std::string name = item->path().filename().string();
        if (name.empty() || name[0] == '.' || item->path().extension() != ".json") {
            continue;
        }
        const std::string problem = unusablePath(item->path(), false);
        if (problem.empty()) {
            names.push_back(name);
        } else {
            diag.add(std::string(folder) + "/" + name + ": " + problem);
        }
    }
    if (error) {
        diag.add(std::string(folder) + "/: Ordner lässt sich nicht lesen (" + systemReason(error.value()) + ")");
    }
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        LoadedFile file;
        if (loadFile(dir / name, std::string(folder) + "/" + name, file, diag)) {
            files.push_back(std::move(file));
        }
    }
    return files;
}

// Checks the fields of one row and reports its faults under the row's name.
class Checker {
public:
    Checker(Diagnostics& diag, const LoadedFile& file, size_t row, std::string entry, const json& object)
        : diag_(diag), file_(file.name), entry_(std::move(entry)), object_(object)
    {
        for (const auto& [index, key] : file.doubledKeys) {
            if (index == row) {
                fail("Schlüssel " + quote(key) + " kommt doppelt vor");
            }
        }
    }

    void fail(const std::string& problem)
    {
        diag_.add(file_ + ", " + entry_ + ": " + problem);
        ok_ = false;
    }
    bool ok() const { return ok_; }
    // The file and the entry, for messages of other rows that refer to this one.
    std::string where() const { return file_ + ", " + entry_; }

    void onlyKeys(std::initializer_list<std::string_view> keys)
    {
        for (const auto& item : object_.items()) {
            if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
                fail("unbekannter Schlüssel " + quote(item.key()));
            }
        }
    }

    const json* find(const char* key, bool required)
    {
        const auto it = object_.find(key);
        if (it == object_.end()) {
            if (required) {
                fail("Pflichtfeld " + quote(key) + " fehlt");
            }
            return nullptr;
        }
        return &*it;
    }

    void wrongType(const char* key, const char* expected, const json& value)
    {
        fail(quote(key) + " hat den falschen JSON-Typ: erwartet " + expected + ", gefunden " + germanTypeName(value));
    }

    // An integer field; nullopt when absent (reported if required) or at fault.
    std::optional<int64_t> integer(const char* key, bool required)
    {
        const json* value = find(key, required);
        if (value == nullptr) {
            return std::nullopt;
        }
        return integerValue(key, *value);
    }

    std::optional<int64_t> integerValue(const char* key, const json& value)
    {
        if (!value.is_number_integer()) {
            wrongType(key, "ganze Zahl", value);
            return std::nullopt;
        }
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
            fail(quote(key) + " ist zu groß");
            return std::nullopt;
        }
        return value.get<int64_t>();
    }

    // A key of 1 to 2147483647.
    std::optional<int64_t> key(const char* name)
    {
        const auto value = integer(name, true);
        if (value && (*value < 1 || *value > kLargestKey)) {
            fail(quote(name) + " muss zwischen 1 und " + std::to_string(kLargestKey) + " liegen, ist " +
                 std::to_string(*value));
            return std::nullopt;
        }
        return value;
    }

    struct TextField {
        bool present = false;
        bool null = false;
        Text text;
    };

    // A text field. A null value is accepted only where `nullable`; a
    // required field must be present. Texts must not hold the zero
    // character, since the program's texts end at it.
    TextField text(const char* key, bool required, bool nullable)
    {
        TextField field;
        const json* value = find(key, required);
        if (value == nullptr) {
            return field;
        }
        if (value->is_null() && nullable) {
            field.present = true;
            field.null = true;
            return field;
        }
        if (!value->is_string()) {
            wrongType(key, nullable ? "Text oder null" : "Text", *value);
            return field;
        }
        field.text = fromUtf8(value->get<std::string>());
        if (field.text.find(u'\0') != Text::npos) {
            fail(quote(key) + " enthält das Nullzeichen (\\u0000)");
            return field;
        }
        field.present = true;
        return field;
    }

    // A required text that names something: not empty and at least
    // `shortest` characters. Single quotes are allowed: the program doubles
    // them wherever it puts a name into a statement. A name at fault is
    // still given back (the row itself is refused), so that rows referring
    // to it are not reported as well.
    std::optional<Text> name(const char* key, size_t shortest)
    {
        const TextField field = text(key, true, false);
        if (!field.present) {
            return std::nullopt;
        }
        if (field.text.empty()) {
            fail(quote(key) + " darf nicht leer sein");
        } else if (field.text.size() < shortest) {
            fail(quote(key) + " " + quote(toUtf8(field.text)) + " ist kürzer als " + std::to_string(shortest) +
                 " Zeichen; die Suche kann es nicht auswählen");
        }
        return field.text;
    }

    // A text the program would keep only in part: longer than `longest`
    // 16-bit units. `keeper` says where it would be cut.
    void atMost(const char* key, const Text& text, size_t longest, const char* keeper)
    {
        if (text.size() > longest) {
            fail(quote(key) + " ist " + std::to_string(text.size()) + " Zeichen lang; " + keeper + " nur " +
                 std::to_string(longest));
        }
    }

    // A text that is stored scrambled must not hold a character whose stored
    // form is the zero character, which would end the text early.
    void checkScrambled(const char* key, const Text& text)
    {
        for (const platform::Char c : text) {
            if (scrambleChar(c) == 0) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                fail(quote(key) + " enthält das Zeichen " + code + ", das verschlüsselt zum Textende würde");
                return;
            }
        }
    }

private:
    Diagnostics& diag_;
    std::string file_;
    std::string entry_;
    const json& object_;
    bool ok_ = true;
};

// How a row is named in messages: by its key where that key is readable
// (prefix and key value, e.g. 'Eintrag ID 1203 ("Riesling")'), otherwise by
// its place in the file.
std::string rowName(const char* prefix, const json& row, size_t index, const char* keyName, const char* labelName)
{
    std::string name;
    const auto key = row.find(keyName);
    if (key != row.end() && (key->is_number_integer() || key->is_string())) {
        name = std::string(prefix) + " " + (key->is_string() ? quote(key->get<std::string>()) : key->dump());
    } else {
        name = "Eintrag " + std::to_string(index + 1) + " (ohne gültiges " + quote(keyName) + ")";
    }
    if (labelName != nullptr) {
        const auto label = row.find(labelName);
        if (label != row.end() && label->is_string()) {
            name += " (" + quote(label->get<std::string>()) + ")";
        }
    }
    return name;
}

// Reports rows that are not objects; true for an object.
bool isRowObject(Diagnostics& diag, const LoadedFile& file, size_t index, const json& row)
{
    if (row.is_object()) {
        return true;
    }
    diag.add(file.name + ", Eintrag " + std::to_string(index + 1) + ": muss ein JSON-Objekt sein, ist " +
             germanTypeName(row));
    return false;
}

class SourceReader {
public:
    SourceReader(const fs::path& root, CatalogData& data, Diagnostics& diag) : root_(root), data_(data), diag_(diag) {}

    // The row being read, for a message about a fault that no check foresaw.
    const std::string& where() const { return where_; }
    void at(const LoadedFile& file, size_t index) { where_ = file.name + ", Eintrag " + std::to_string(index + 1); }

    void readCountries()
    {
        std::map<Text, std::string> names;
        for (const auto& file : loadFolder(root_, kCountryFolder, diag_)) {
            for (size_t i = 0; i < file.rows.size(); ++i) {
                at(file, i);
                const json& row = file.rows[i];
                if (!isRowObject(diag_, file, i, row)) {
                    continue;
                }
                Checker c(diag_, file, i, rowName("Land", row, i, "Land", nullptr), row);
                c.onlyKeys({"Land", "Bezeichnung"});
                CountryRow country;
                const auto code = c.name("Land", 1);
                const auto name = c.name("Bezeichnung", kShortestChosenName);
                if (code) {
                    c.atMost("Land", *code, kLongestHeadingText, kHeadingKeeps);
                }
                if (name) {
                    c.atMost("Bezeichnung", *name, kLongestHeadingText, kHeadingKeeps);
                }
                if (code) {
                    const auto [it, added] = countryCodes_.emplace(*code, c.where());
                    if (!added) {
                        c.fail("Ländercode " + quote(toUtf8(*code)) + " doppelt (schon in " + it->second + ")");
                    }
                }
                if (name) {
                    // The search turns a chosen name back into its code by equality.
                    const auto [it, added] = names.emplace(*name, c.where());
                    if (!added) {
                        c.fail("Bezeichnung " + quote(toUtf8(*name)) + " doppelt (schon in " + it->second + ")");
                    }
                }
                if (c.ok() && code && name) {
                    data_.countries.push_back({*code, *name});
                }
            }
        }
    }

    void readRegions()
    {
        std::map<int64_t, std::string> orders;
        for (const auto& file : loadFolder(root_, kRegionFolder, diag_)) {
            for (size_t i = 0; i < file.rows.size(); ++i) {
                at(file, i);
                const json& row = file.rows[i];
                if (!isRowObject(diag_, file, i, row)) {
                    continue;
                }
                Checker c(diag_, file, i, rowName("Region ID_REGION", row, i, "ID_REGION", "Regio_Lang"), row);
                c.onlyKeys({"ID_REGION", "Land", "Regio_Lang"});
                const auto order = c.key("ID_REGION");
                const auto country = countryCode(c, "Land");
                const auto name = c.name("Regio_Lang", kShortestChosenName);
                if (name) {
                    c.atMost("Regio_Lang", *name, kLongestHeadingText, kHeadingKeeps);
                }
                if (order) {
                    const auto [it, added] = orders.emplace(*order, c.where());
                    if (!added) {
                        c.fail("ID_REGION " + std::to_string(*order) + " doppelt (schon in " + it->second + ")");
                    }
                }
                if (country && name) {
                    const auto [it, added] = regions_.emplace(std::make_pair(*country, *name), c.where());
                    if (!added) {
                        c.fail("Region " + quote(toUtf8(*name)) + " gibt es für Land " + quote(toUtf8(*country)) +
                               " schon (in " + it->second + ")");
                    }
                }
                if (c.ok() && order && country && name) {
                    data_.regions.push_back({*order, *country, *name});
                }
            }
        }
    }

    void readEntries()
    {
        for (const auto& file : loadFolder(root_, kEntryFolder, diag_)) {
            for (size_t i = 0; i < file.rows.size(); ++i) {
                at(file, i);
                const json& row = file.rows[i];
                if (!isRowObject(diag_, file, i, row)) {
                    continue;
                }
                readEntry(file, i, row);
            }
        }
    }

    void readGrapes()
    {
        std::map<int64_t, std::string> orders;
        for (const auto& file : loadFolder(root_, kGrapeFolder, diag_)) {
            for (size_t i = 0; i < file.rows.size(); ++i) {
                at(file, i);
                const json& row = file.rows[i];
                if (!isRowObject(diag_, file, i, row)) {
                    continue;
                }
                Checker c(diag_, file, i, rowName("Rebsorte ID_Rebsorte", row, i, "ID_Rebsorte", "Rebsorte"), row);
                c.onlyKeys({"ID_Rebsorte", "Rebsorte", "Farbe", "Text"});
                GrapeRow grape;
                const auto order = c.key("ID_Rebsorte");
                const auto name = c.name("Rebsorte", 1);
                const auto colour = c.integer("Farbe", true);
                const auto text = c.text("Text", true, false);
                if (name) {
                    c.atMost("Rebsorte", *name, kLongestGrapeName, "die Rebsortenseite liest davon");
                }
                if (text.present) {
                    c.atMost("Text", text.text, kLongestGrapeText, "die Rebsortenseite zeigt davon");
                }
                if (order) {
                    const auto [it, added] = orders.emplace(*order, c.where());
                    if (!added) {
                        c.fail("ID_Rebsorte " + std::to_string(*order) + " doppelt (schon in " + it->second + ")");
                    }
                }
                if (colour && *colour != schema::kGrapeRed && *colour != schema::kGrapeWhite) {
                    c.fail("\"Farbe\" muss 1 (rot) oder 2 (weiß) sein, ist " + std::to_string(*colour));
                }
                if (text.present) {
                    c.checkScrambled("Text", text.text);
                }
                if (c.ok() && order && name && colour && text.present) {
                    data_.grapes.push_back({*order, *name, static_cast<int>(*colour), text.text});
                }
            }
        }
    }

    void readBookmarks()
    {
        std::map<int64_t, std::string> keys;
        std::map<int64_t, std::string> marked;
        for (const auto& file : loadFolder(root_, kBookmarkFolder, diag_)) {
            for (size_t i = 0; i < file.rows.size(); ++i) {
                at(file, i);
                const json& row = file.rows[i];
                if (!isRowObject(diag_, file, i, row)) {
                    continue;
                }
                Checker c(diag_, file, i, rowName("Lesezeichen Nr", row, i, "Nr", nullptr), row);
                c.onlyKeys({"Nr", "id_vinalis", "Beschreibung", "Notiz"});
                const auto key = c.integer("Nr", true);
                const auto entryId = c.integer("id_vinalis", true);
                const auto description = c.text("Beschreibung", false, true);
                const auto note = c.text("Notiz", false, true);
                for (const auto* field : {&description, &note}) {
                    if (field->present && !field->null) {
                        c.atMost(field == &description ? "Beschreibung" : "Notiz", field->text, kLongestBookmarkText,
                                 "ein Lesezeichen speichert davon");
                    }
                }
                if (key) {
                    const auto [it, added] = keys.emplace(*key, c.where());
                    if (!added) {
                        c.fail("Nr " + std::to_string(*key) + " doppelt (schon in " + it->second + ")");
                    }
                }
                if (entryId) {
                    if (entryIds_.count(*entryId) == 0) {
                        c.fail("id_vinalis " + std::to_string(*entryId) + " ist kein Eintrag in weine/");
                    } else {
                        // The program keeps at most one bookmark per entry.
                        const auto [it, added] = marked.emplace(*entryId, c.where());
                        if (!added) {
                            c.fail("Eintrag " + std::to_string(*entryId) + " hat schon ein Lesezeichen (in " +
                                   it->second + ")");
                        }
                    }
                }
                if (c.ok() && key && entryId) {
                    BookmarkRow bookmark;
                    bookmark.key = *key;
                    bookmark.entryId = *entryId;
                    if (description.present && !description.null) {
                        bookmark.description = description.text;
                    }
                    if (note.present && !note.null) {
                        bookmark.note = note.text;
                    }
                    data_.bookmarks.push_back(std::move(bookmark));
                }
            }
        }
    }

private:
    // A required country code that must be in laender/.
    std::optional<Text> countryCode(Checker& c, const char* key)
    {
        const auto field = c.text(key, true, false);
        if (!field.present) {
            return std::nullopt;
        }
        if (countryCodes_.count(field.text) == 0) {
            c.fail("Ländercode " + quote(toUtf8(field.text)) + " ist unbekannt (nicht in laender/)");
            return std::nullopt;
        }
        return field.text;
    }

    void readEntry(const LoadedFile& file, size_t index, const json& row)
    {
        Checker c(diag_, file, index, rowName("Eintrag ID", row, index, "ID", "Stichwort"), row);
        std::vector<std::string_view> keys = {"ID",     "Stichwort",  "Name",       "Zusatz",     "Land",
                                              "Region", "Qualitaet1", "Qualitaet2", "Jahrgaenge", "Beschreibung"};
        for (const auto& flag : kFlagFields) {
            keys.push_back(flag.sourceKey);
        }
        for (const auto& item : row.items()) {
            if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
                c.fail("unbekannter Schlüssel " + quote(item.key()));
            }
        }

        EntryRow entry;
        const auto id = c.key("ID");
        if (id) {
            const auto [it, added] = entryWhere_.emplace(*id, c.where());
            if (!added) {
                c.fail("ID " + std::to_string(*id) + " doppelt (schon in " + it->second + ")");
            }
            entryIds_.insert(*id);
            entry.id = *id;
        }
        const auto keyword = c.text("Stichwort", true, false);
        if (keyword.present) {
            if (keyword.text.empty()) {
                c.fail("\"Stichwort\" darf nicht leer sein");
            }
            c.atMost("Stichwort", keyword.text, kLongestHeadingText, "Kopfzeile und Lesezeichen übernehmen davon");
            entry.keyword = keyword.text;
        }
        const auto name = c.text("Name", false, true);
        if (!name.present) {
            entry.listName = entry.keyword;
        } else if (!name.null) {
            entry.listName = name.text;
        }
        const auto secondPart = c.text("Zusatz", false, true);
        if (secondPart.present && !secondPart.null) {
            entry.secondPart = secondPart.text;
        }
        const auto country = countryCode(c, "Land");
        if (country) {
            entry.country = *country;
        }
        const auto region = c.text("Region", false, true);
        if (region.present && !region.null) {
            if (country && regions_.count({*country, region.text}) == 0) {
                c.fail("Region " + quote(toUtf8(region.text)) + " fehlt in regionen/ (für Land " +
                       quote(toUtf8(*country)) + ")");
            }
            entry.region = region.text;
        }
        for (int f = 0; f < kFlagCount; ++f) {
            const auto value = c.integer(kFlagFields[f].sourceKey, false);
            if (value && *value != 0 && *value != 1) {
                c.fail(quote(kFlagFields[f].sourceKey) + " muss 0 oder 1 sein, ist " + std::to_string(*value));
            } else if (value) {
                entry.flags[static_cast<size_t>(f)] = static_cast<int>(*value);
            }
        }
        const auto quality1 = qualityCode(c, "Qualitaet1");
        const auto quality2 = qualityCode(c, "Qualitaet2");
        entry.quality1 = quality1.value_or(schema::kQualityNone);
        entry.quality2 = quality2.value_or(schema::kQualityNone);
        // The range runs from Qualitaet1 to Qualitaet2. An upper code below
        // the lower one (0 included) reads backwards, and the search with
        // "bes.gut", which asks for Qualitaet2 at or above the class, would
        // miss the entry.
        if (quality1 && quality2 && entry.quality2 < entry.quality1) {
            c.fail("\"Qualitaet2\" (" + std::to_string(entry.quality2) + ") liegt unter \"Qualitaet1\" (" +
                   std::to_string(entry.quality1) + "); die Spanne reicht von Qualitaet1 bis Qualitaet2");
        }
        if (entry.secondPart) {
            checkColourNamed(c, *entry.secondPart, entry.flags);
        }
        readVintages(c, entry);
        const auto description = c.text("Beschreibung", false, true);
        if (description.present && !description.null) {
            c.checkScrambled("Beschreibung", description.text);
            entry.description = description.text;
        }
        if (c.ok()) {
            data_.entries.push_back(std::move(entry));
        }
    }

    // An addition that names a wine's colour ("Rotwein", "Rosé") must agree
    // with the colour flags: that colour set and no other, since the result
    // list shows the addition under every colour that is set.
    static void checkColourNamed(Checker& c, const Text& addition, const std::array<int, kFlagCount>& flags)
    {
        struct ColourWord {
            const char16_t* word; // lower case
            int flag; // index into kFlagFields
        };
        static constexpr ColourWord kWords[] = {
            {u"rotwein", 0},   {u"rotweine", 0},  {u"rosé", 1},      {u"roséwein", 1},
            {u"roséweine", 1}, {u"rosewein", 1},  {u"rosado", 1},    {u"rosato", 1},
            {u"weißwein", 2},  {u"weißweine", 2}, {u"weisswein", 2}, {u"weissweine", 2},
        };
        // The addition's words, lower-cased, split at everything but letters.
        const Text lower = platform::lowerCase(addition);
        size_t start = 0;
        while (start < lower.size()) {
            size_t end = start;
            while (end < lower.size() && u_isalpha(lower[end])) {
                ++end;
            }
            const Text word = lower.substr(start, end - start);
            for (const auto& colour : kWords) {
                if (word != colour.word) {
                    continue;
                }
                for (int f = 0; f < 4; ++f) {
                    const bool named = f == colour.flag;
                    if (named != (flags[static_cast<size_t>(f)] == 1)) {
                        c.fail("\"Zusatz\" " + quote(toUtf8(addition)) + " nennt die Farbe \"" +
                               kFlagFields[colour.flag].sourceKey + "\", aber \"" + kFlagFields[f].sourceKey +
                               (named ? "\" ist nicht gesetzt" : "\" ist gesetzt"));
                    }
                }
            }
            start = end + 1;
        }
    }

    // An optional quality code 0 to 8 (0 when absent); nullopt at fault.
    static std::optional<int> qualityCode(Checker& c, const char* key)
    {
        if (c.find(key, false) == nullptr) {
            return schema::kQualityNone;
        }
        const auto value = c.integer(key, false);
        if (!value) {
            return std::nullopt;
        }
        if (*value < schema::kQualityNone || *value > schema::kHighestQualityCode) {
            c.fail(quote(key) + " muss zwischen 0 und 8 liegen, ist " + std::to_string(*value));
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }

    void readVintages(Checker& c, EntryRow& entry)
    {
        const json* vintages = c.find("Jahrgaenge", false);
        if (vintages == nullptr) {
            return;
        }
        if (!vintages->is_object()) {
            c.wrongType("Jahrgaenge", "Objekt", *vintages);
            return;
        }
        for (const auto& item : vintages->items()) {
            const auto category =
                std::find_if(std::begin(schema::kVintageCategories), std::end(schema::kVintageCategories),
                             [&](const schema::VintageCategory& k) { return item.key() == k.sourceKey; });
            if (category == std::end(schema::kVintageCategories)) {
                c.fail("unbekannte Jahrgangskategorie " + quote(item.key()) + " in \"Jahrgaenge\"");
                continue;
            }
            const std::string label = "Jahrgaenge." + item.key();
            if (!item.value().is_array()) {
                c.wrongType(label.c_str(), "Array von Jahreszahlen", item.value());
                continue;
            }
            if (item.value().size() > static_cast<size_t>(schema::kMaxYearsPerCategory)) {
                c.fail(quote(label) + " hat " + std::to_string(item.value().size()) + " Jahre; höchstens " +
                       std::to_string(schema::kMaxYearsPerCategory) + " passen in die Jahrgangsliste");
                continue;
            }
            std::vector<int>& years =
                entry.vintages[static_cast<size_t>(category - std::begin(schema::kVintageCategories))];
            for (const json& year : item.value()) {
                const auto value = c.integerValue(label.c_str(), year);
                if (!value) {
                    continue;
                }
                // 1900 would be code 0, which ends the vintage list.
                if (*value <= schema::kFirstYear) {
                    c.fail("Jahr " + std::to_string(*value) + " in " + quote(label) + " liegt vor " +
                           std::to_string(schema::kFirstYear + 1));
                } else if (*value > schema::kLastYear) {
                    c.fail("Jahr " + std::to_string(*value) + " in " + quote(label) + " liegt nach " +
                           std::to_string(schema::kLastYear));
                } else {
                    years.push_back(static_cast<int>(*value));
                }
            }
        }
    }

    const fs::path& root_;
    CatalogData& data_;
    std::string where_;
    Diagnostics& diag_;
    std::map<Text, std::string> countryCodes_;
    std::map<std::pair<Text, Text>, std::string> regions_;
    std::map<int64_t, std::string> entryWhere_;
    std::set<int64_t> entryIds_;
};

} // namespace

bool readSource(const fs::path& folder, CatalogData& data, std::vector<std::string>& errors)
{
    Diagnostics diag(errors);
    const size_t before = diag.count();
    if (pathAbsent(folder)) {
        diag.add(folder.string() + ": Quellordner nicht gefunden");
        return false;
    }
    const std::string whyNot = unusablePath(folder, true);
    if (!whyNot.empty()) {
        diag.add(folder.string() + ": Quellordner " + whyNot);
        return false;
    }
    bool anyFolder = false;
    for (const char* name : {kCountryFolder, kRegionFolder, kEntryFolder, kGrapeFolder, kBookmarkFolder}) {
        // Anything under one of the names counts: a file called weine is
        // then refused by its name below rather than overlooked.
        anyFolder = anyFolder || !pathAbsent(folder / name);
    }
    if (!anyFolder) {
        diag.add(folder.string() +
                 ": kein Katalog-Quellordner (keiner der Ordner laender/, regionen/, weine/, rebsorten/, "
                 "lesezeichen/ vorhanden)");
        return false;
    }
    data = CatalogData{};
    SourceReader reader(folder, data, diag);
    // The checks test each value's type before taking it, so nothing below
    // should throw; should the JSON library throw all the same, the source is
    // refused at the row being read rather than ending the builder.
    try {
        reader.readCountries();
        reader.readRegions();
        reader.readEntries();
        reader.readGrapes();
        reader.readBookmarks();
    } catch (const std::exception& error) {
        const std::string place = reader.where().empty() ? folder.string() : reader.where();
        diag.add(place + ": nicht lesbar (" + toUtf8(fromUtf8(error.what())) + ")");
        data = CatalogData{};
        return false;
    }
    return diag.count() == before;
}

} // namespace catalog
