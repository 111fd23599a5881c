// tests/test_text_codec.cpp: the catalogue's text scramble and the doubling
// of single quotes, on zero-terminated 16-bit text and on whole texts.
#include "data/text_codec.h"

#include "platform/text.h"
#include "platform/types.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using platform::Char;
using platform::Text;

namespace {

// A zero-terminated copy of a text in a buffer with room to spare.
std::vector<Char> buffer(const Text& text, size_t spare = 0)
{
    std::vector<Char> chars(text.begin(), text.end());
    chars.resize(text.size() + 1 + spare, Char{0x7777}); // junk after the terminator
    chars[text.size()] = 0;
    return chars;
}

TEST(TextScramble, IsAOneToOneMappingOfEvery16BitValue)
{
    std::set<Char> stored;
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const Char s = scrambleChar(static_cast<Char>(c));
        stored.insert(s);
        ASSERT_EQ(unscrambleChar(s), static_cast<Char>(c)) << "character " << c;
    }
    EXPECT_EQ(stored.size(), 65536u);
    // The installation's constants must actually change text, or the
    // catalogue would hold its descriptions in clear.
    Text word = u"riesling";
    scrambleText(word);
    EXPECT_NE(word, u"riesling");
}

TEST(TextScramble, RoundTripsEveryNonZeroCharacterInPlace)
{
    Text all;
    for (uint32_t c = 1; c <= 0xFFFF; ++c) {
        all.push_back(static_cast<Char>(c));
    }
    // The whole-text form: every code unit, also those that turn into zero.
    Text text = all;
    scrambleText(text);
    EXPECT_EQ(text.size(), all.size());
    unscrambleText(text);
    EXPECT_EQ(text, all);

    // The zero-terminated form, in pieces that do not scramble to zero, so
    // that the stored text's length is the clear text's.
    for (const Text& piece : {Text(u"\x0001\x0002\x0003"), Text(u"\xFFFD\xFFFE\xFFFF"), Text(u"Grüner Veltliner"),
                              Text(u"\xD800\xDC00\xDBFF")}) {
        bool endsEarly = false;
        for (const Char c : piece) {
            endsEarly = endsEarly || scrambleChar(c) == 0;
        }
        if (endsEarly) {
            continue; // only with other scramble constants than these
        }
        auto chars = buffer(piece);
        scrambleText(chars.data());
        ASSERT_EQ(chars[piece.size()], 0) << "terminator touched";
        unscrambleText(chars.data());
        EXPECT_EQ(Text(chars.data()), piece);
    }
}

TEST(TextScramble, TakesTheLengthOnceEvenWhenACharacterTurnsIntoZero)
{
    Char toZero = 0;
    for (uint32_t c = 1; c <= 0xFFFF; ++c) {
        if (scrambleChar(static_cast<Char>(c)) == 0) {
            toZero = static_cast<Char>(c);
        }
    }
    ASSERT_NE(toZero, 0);
    Text text = u"a";
    text += toZero;
    text += u"b";
    auto chars = buffer(text, 2);
    scrambleText(chars.data());
    EXPECT_EQ(chars[0], scrambleChar(u'a'));
    EXPECT_EQ(chars[1], 0);
    EXPECT_EQ(chars[2], scrambleChar(u'b')) << "the walk stopped at the new zero";
    EXPECT_EQ(chars[3], 0);
    EXPECT_EQ(chars[4], Char{0x7777}) << "wrote past the terminator";
}

TEST(TextScramble, EmptyAndNullTextsAreLeftAlone)
{
    auto empty = buffer(u"", 1);
    scrambleText(empty.data());
    EXPECT_EQ(empty[0], 0);
    unscrambleText(empty.data());
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(empty[1], Char{0x7777});
    unscrambleText(static_cast<Char*>(nullptr));
    scrambleText(static_cast<Char*>(nullptr));
    Text none;
    scrambleText(none);
    unscrambleText(none);
    EXPECT_TRUE(none.empty());
}

TEST(TextScramble, ALowerCasedScrambledWordIsASubstringOfTheScrambledLowerCaseText)
{
    const Text description = u"Ein rassiger Weißwein. Er duftet nach grünem Apfel und PFIRSICH.";
    Text stored = platform::lowerCase(description);
    scrambleText(stored);
    for (const Text& term : {Text(u"Pfirsich"), Text(u"GRÜNEM APFEL"), Text(u"weißwein")}) {
        Text scrambledTerm = platform::lowerCase(term);
        const size_t clearAt = platform::lowerCase(description).find(scrambledTerm);
        ASSERT_NE(clearAt, Text::npos);
        scrambleText(scrambledTerm);
        EXPECT_EQ(stored.find(scrambledTerm), clearAt) << platform::toUtf8(term);
    }
}

struct QuoteCase {
    Text text;
    Text expected;
};

const QuoteCase kQuoteCases[] = {
    {u"O'Neil's", u"O''Neil''s"},
    {u"''", u"''''"},
    {u"'", u"''"},
    {u"'''", u"''''''"},
    {u"'am Anfang und am Ende'", u"''am Anfang und am Ende''"},
    {u"ohne Anführung", u"ohne Anführung"},
    {u"", u""},
};

TEST(DoubleQuotes, DoublesEachQuoteExactlyOnce)
{
    for (const auto& c : kQuoteCases) {
        SCOPED_TRACE(platform::toUtf8(c.text));
        Text text = c.text;
        doubleQuotes(text);
        EXPECT_EQ(text, c.expected);

        // The buffer form with exactly the room the grown text needs.
        auto chars = buffer(c.text, c.expected.size() - c.text.size());
        ASSERT_EQ(chars.size(), c.expected.size() + 1);
        EXPECT_TRUE(doubleQuotes(chars.data(), chars.size()));
        EXPECT_EQ(Text(chars.data()), c.expected);
    }
}

TEST(DoubleQuotes, BufferFormRefusesRatherThanOverflowsOrCuts)
{
    // One character short of the room needed: refused, text unchanged.
    auto chars = buffer(u"O'Neil's", 1);
    chars.push_back(Char{0x7777});
    EXPECT_FALSE(doubleQuotes(chars.data(), chars.size() - 1));
    EXPECT_EQ(Text(chars.data()), u"O'Neil's");
    EXPECT_EQ(chars.back(), Char{0x7777});

    // No terminator within the capacity: refused, nothing read beyond it.
    Char unterminated[3] = {u'a', u'\'', u'b'};
    EXPECT_FALSE(doubleQuotes(unterminated, 3));
    EXPECT_EQ(unterminated[1], u'\'');

    EXPECT_FALSE(doubleQuotes(nullptr, 10));
    Char empty[1] = {0};
    EXPECT_FALSE(doubleQuotes(empty, 0));
    EXPECT_TRUE(doubleQuotes(empty, 1));
}

} // namespace
