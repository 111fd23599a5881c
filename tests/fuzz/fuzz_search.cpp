// tests/fuzz/fuzz_search.cpp: libFuzzer target for the search statement
// (searchStatement of search/search_query.h).
//
// The first two bytes choose the form's settings (colours, tastes, full
// text, quality class, "bes.gut"); the rest, cut at NUL bytes and read as
// 16-bit units, gives the term, the country, the region and the country's
// code. The statement must have exactly the clauses of the statement made
// from the same settings with plain texts (its text outside the literals is
// the same, the literals only differ), and it must run on a small catalogue
// (fuzz-search.cdb in the current folder, which tools/fuzz.sh builds from
// tests/catalogs/tiny) without a fault: the engine may only refuse the
// statement of a form with nothing chosen.
#include "index/search_index.h"
#include "platform/database/database.h"
#include "search/search_query.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using platform::Char;
using platform::Text;

// The statement with every single-quoted literal replaced by '?'.
Text skeleton(const Text& statement)
{
    Text out;
    for (size_t i = 0; i < statement.size(); ++i) {
        if (statement[i] != u'\'') {
            out += statement[i];
            continue;
        }
        ++i;
        while (i < statement.size()) {
            if (statement[i] == u'\'') {
                if (i + 1 < statement.size() && statement[i + 1] == u'\'') {
                    i += 2;
                    continue;
                }
                break;
            }
            ++i;
        }
        out += u"'?'";
    }
    return out;
}

platform::Connection* catalog()
{
    static platform::Connection* connection = [] {
        search_index::installCatalogRewriter(); // the statements as the program runs them
        auto* c = new platform::Connection;
        const std::string path = std::filesystem::absolute("fuzz-search.cdb").string();
        if (c->open(platform::fromUtf8(path)) != platform::DbResult::Ok) {
            std::fprintf(stderr, "fuzz_search: cannot open %s (tools/fuzz.sh builds it)\n", path.c_str());
            std::abort();
        }
        return c;
    }();
    return connection;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    SearchSettings settings;
    const unsigned bits = data[0] | (data[1] << 8);
    settings.red = bits & 1;
    settings.rose = bits & 2;
    settings.white = bits & 4;
    settings.brown = bits & 8;
    settings.dry = bits & 16;
    settings.sweet = bits & 32;
    settings.mediumSweet = bits & 64;
    settings.sparkling = bits & 128;
    settings.fullText = bits & 256;
    settings.outstanding = bits & 512;
    settings.qualityClass = static_cast<int16_t>((bits >> 10) % 5);
    Text parts[4];
    int part = 0;
    for (size_t i = 2; i + 1 < size && part < 4; i += 2) {
        const Char unit = static_cast<Char>(data[i] | (data[i + 1] << 8));
        if (unit == 0) {
            ++part;
            continue;
        }
        parts[part] += unit;
    }
    SearchSettings plain = settings;
    settings.term = parts[0];
    settings.country = parts[1];
    settings.region = parts[2];
    const Text code = parts[3].empty() ? Text(u"\n") : parts[3];
    plain.country = namesChoice(settings.country) ? Text(u"Land") : Text();
    plain.region = namesChoice(settings.region) ? Text(u"Region") : Text();

    const Text statement = searchStatement(settings, code);
    const Text shape = skeleton(statement);
    // The term may be cut to nothing (before a character that cannot stand
    // in the statement), so either plain term fits.
    plain.term = u"x";
    const Text withTerm = skeleton(searchStatement(plain, u"DE"));
    plain.term.clear();
    const Text withoutTerm = skeleton(searchStatement(plain, u"DE"));
    if (shape != withTerm && shape != withoutTerm) {
        std::fprintf(stderr, "fuzz_search: the statement's clauses changed\n");
        std::abort();
    }
    platform::Recordset rs;
    const platform::DbResult result =
        rs.open(catalog(), statement, platform::CursorType::Static, platform::LockType::ReadOnly);
    const bool nothingChosen = statement.find(u"WHERE ()") != Text::npos;
    if (result == platform::DbResult::Fault || (result == platform::DbResult::Refused && !nothingChosen)) {
        std::fprintf(stderr, "fuzz_search: the engine did not run the statement (%d)\n", static_cast<int>(result));
        std::abort();
    }
    for (int row = 0; row < 20 && !rs.isEof(); ++row) {
        rs.moveNext();
    }
    return 0;
}
