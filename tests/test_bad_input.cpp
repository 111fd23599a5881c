// tests/test_bad_input.cpp: bad input typed by the user, through the real
// search form and result browser.
//
// One table of nasty texts (quotes and runs of them, the LIKE and pattern
// characters of other dialects, backslashes, control characters, long
// texts, umlauts, emoji, right-to-left text). Each is typed as the search
// term and searched: the result browser must open (with hits or the
// zero-hits notice) and nothing may fail or crash. Each is also typed as a
// bookmark's description and note, saved, and read back both from the
// table (with the plain SQLite API) and from the page when the entry is
// shown again: exactly the text typed, cut to the edits' 499 characters
// (never inside a surrogate pair).
// Lone surrogates cannot be written in a scenario (its file is UTF-8);
// tests/fuzz/fuzz_statement.cpp sends them through the data-access layer.
#include "app/modules.h"
#include "platform/script/scenario.h"
#include "platform/types.h"
#include "support/catalog_fixture.h"
#include "support/raw_db.h"
#include "support/scenario_support.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;
using platform::Text;
using testing_support::runProgram;

namespace {

struct Nasty {
    const char* name;
    Text text;
};

Text repeated(const Text& piece, size_t units)
{
    Text out;
    while (out.size() < units)
        out += piece;
    out.resize(units);
    return out;
}

const std::vector<Nasty>& nastyTexts()
{
    static const std::vector<Nasty> table = {
        {"apostrophe", u"l'été"},
        {"apostrophe_runs", u"''' '' ' x''''"},
        {"only_apostrophe", u"'"},
        {"star", u"*"},
        {"percent_underscore", u"%_%"},
        {"question_brackets", u"?[a-z]]["},
        {"backslashes", u"\\\\'\\"},
        {"control_characters", u"a\tb\x01\x1f\x7f"},
        {"statement_text", u"x'; DROP TABLE vinalis; --"},
        {"comment_and_quotes", u"/* \" ` [ -- '"},
        {"umlauts", u"Größe Äpfel Übermaß ß"},
        {"emoji", u"Wein \U0001F377\U0001F1E9\U0001F1EA"},
        {"right_to_left", u"\u05D9\u05D9\u05DF \u0646\u0628\u064A\u0630 \u202Eabc"},
        {"chars_149", repeated(u"Riesling'", 149)},
        {"chars_500", repeated(u"Spätlese*%", 500)},
        {"chars_5000", repeated(u"ß'\U0001F377", 5000)},
    };
    return table;
}

// The text as a quoted word of a scenario line.
std::string quoted(const Text& text)
{
    std::string out = "\"";
    for (const char c : platform::toUtf8(text)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

int play(const fs::path& programDir, const std::string& scenario, std::string& transcript)
{
    platform::script::ScenarioOptions options;
    options.programDirectory = programDir.string() + "/";
    options.shotsDirectory = programDir.string();
    std::ostringstream out;
    const int status = platform::script::runScenario(options, scenario, runProgram, out);
    transcript = out.str();
    return status;
}

// The description and note of every bookmark, as 16-bit texts.
std::vector<std::pair<Text, Text>> storedBookmarks(const fs::path& path)
{
    std::vector<std::pair<Text, Text>> rows;
    testing_support::RawDb db(path, testing_support::RawOpen::ReadOnly);
    db.eachRow("SELECT Beschreibung, Notiz FROM Lesezeichen ORDER BY Nr", [&](sqlite3_stmt* stmt) {
        auto text = [&](int i) {
            const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(stmt, i));
            return p ? Text(p, sqlite3_column_bytes16(stmt, i) / 2) : Text(u"<null>");
        };
        rows.emplace_back(text(0), text(1));
    });
    return rows;
}

class BadInput : public testing::TestWithParam<Nasty> {};

TEST_P(BadInput, SearchTermOpensTheResultsWithoutAFault)
{
    const Nasty& nasty = GetParam();
    const fs::path dir = testing_support::makeProgramDirectory(std::string("bad-term-") + nasty.name, "results");
    std::string transcript;
    const int status =
        play(dir, "tap 1007\ntype 1012 " + quoted(nasty.text) + "\ntap 1011\nexpect dialog 109\n", transcript);
    EXPECT_EQ(status, 0) << transcript;
    EXPECT_EQ(transcript.find("\"event\":\"error\""), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("FEHLER"), std::string::npos) << transcript;
}

TEST_P(BadInput, BookmarkTextsComeBackAsTyped)
{
    const Nasty& nasty = GetParam();
    const fs::path dir = testing_support::makeProgramDirectory(std::string("bad-bookmark-") + nasty.name, "results");
    const Text note = u"Notiz: " + nasty.text;
    // Cut to 499 code units, never inside a surrogate pair.
    auto cut = [](const Text& text) {
        Text out = text.substr(0, 499);
        if (text.size() > 499 && out.back() >= 0xD800 && out.back() <= 0xDBFF)
            out.pop_back();
        return out;
    };
    const Text storedDescription = cut(nasty.text);
    const Text storedNote = cut(note);
    const std::string show = "tap 1011\ntree 1001 #0 #0\ntab 1002 2\n";
    const std::string scenario =
        "tap 1007\ntap 1015\n" + show + "tap 1067\ntype 1064 " + quoted(nasty.text) + "\ntype 1065 " + quoted(note) +
        "\ntap 1066\nexpect box HINWEIS \"Das Lesezeichen wurde gespeichert.\"\nanswer ok\nok\n" + show +
        "expect checked 1067\nexpect text 1064 " + quoted(storedDescription) + "\nexpect text 1065 " +
        quoted(storedNote) + "\n";
    std::string transcript;
    const int status = play(dir, scenario, transcript);
    EXPECT_EQ(status, 0) << transcript;
    const auto rows = storedBookmarks(dir / "vinalis2008.cdb");
    const bool found = std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
        return row.first == storedDescription && row.second == storedNote;
    });
    EXPECT_TRUE(found) << "the bookmark is not stored as typed";
}

// A text ends at its zero character, so a U+0000 cannot be part of a
// bookmark: the edit refuses it with a notice and keeps every other
// character, and the save stores what the edit then shows.
TEST(BadInputZero, ZeroCharacterIsRefusedAtTheEditAndTheSaveSucceeds)
{
    const fs::path dir = testing_support::makeProgramDirectory("bad-bookmark-zero", "results");
    const std::string notice =
        "expect box HINWEIS \"Das Zeichen U+0000 (Nullzeichen) kann nicht eingegeben werden; es wurde entfernt.\"\n"
        "answer ok\n";
    const std::string show = "tap 1011\ntree 1001 #0 #0\ntab 1002 2\n";
    const std::string scenario = "tap 1007\ntap 1015\n" + show + "tap 1067\ntype 1064 " + quoted(Text(u"Öl\0Wein", 7)) +
                                 "\n" + notice + "expect text 1064 ÖlWein\ntype 1065 " +
                                 quoted(Text(u"\0a\0\0b\0", 6)) + "\n" + notice +
                                 "expect text 1065 ab\ntap 1066\nexpect box HINWEIS \"Das Lesezeichen wurde "
                                 "gespeichert.\"\nanswer ok\nok\n" +
                                 show + "expect checked 1067\nexpect text 1064 ÖlWein\nexpect text 1065 ab\n";
    std::string transcript;
    const int status = play(dir, scenario, transcript);
    EXPECT_EQ(status, 0) << transcript;
    const auto rows = storedBookmarks(dir / "vinalis2008.cdb");
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& row) {
        return row.first == u"ÖlWein" && row.second == u"ab";
    })) << transcript;
}

INSTANTIATE_TEST_SUITE_P(Texts, BadInput, testing::ValuesIn(nastyTexts()),
                         [](const testing::TestParamInfo<Nasty>& info) { return std::string(info.param.name); });

} // namespace
