// tests/test_text.cpp: lower-casing, German dictionary order and the UTF-8
// conversions of the platform's text helpers.
#include "platform/text.h"
#include "platform/types.h"

#include <gtest/gtest.h>

#include <string>

using platform::Text;

namespace {

TEST(LowerCase, MapsEachCodePointAndKeepsTheLength)
{
    struct Case {
        Text text;
        Text expected;
    } cases[] = {
        {u"Österreich", u"österreich"},
        {u"ÄÖÜ äöü", u"äöü äöü"},
        {u"STRASSE Straße", u"strasse straße"}, // simple mapping: ß has no upper-case partner here
        {u"ABC-123_xyz", u"abc-123_xyz"},
        {u"ΣΟΦΊΑ", u"σοφία"},
        {u"\U00010400\U00010401", u"\U00010428\U00010429"}, // supplementary letters
        {Text(u"A\xD800"
              u"B"),
         Text(u"a\xD800"
              u"b")}, // a lone surrogate stays
        {Text(u"\xDC00"
              u"Z\xD801"),
         Text(u"\xDC00"
              u"z\xD801")},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.text));
        const Text lower = platform::lowerCase(c.text);
        EXPECT_EQ(lower, c.expected);
        EXPECT_EQ(lower.size(), c.text.size());
    }
    EXPECT_EQ(platform::lowerCodePoint(U'Ö'), U'ö');
    EXPECT_EQ(platform::lowerCodePoint(0x10400), char32_t{0x10428});
    EXPECT_EQ(platform::lowerCodePoint(0xD800), char32_t{0xD800});
    EXPECT_EQ(platform::lowerCodePoint(0x110000), char32_t{0x110000});
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

TEST(GermanCompare, DictionaryOrderWithUmlautsBesideTheirBaseLetters)
{
    struct Case {
        Text a;
        Text b;
        int expected;
    } cases[] = {
        {u"Neuseeland", u"Österreich", -1},
        {u"Österreich", u"Portugal", -1},
        {u"Ähre", u"Ahorn", 1}, // ä counts as a: r after o
        {u"Ähre", u"Ahz", -1},
        {u"Apfel", u"Äpfel", -1}, // the plain letter first when all else is equal
        {u"müller", u"Müller", 0}, // case ignored
        {u"Maßband", u"Massel", -1}, // ß counts as ss
        {u"Straße", u"Strasse", 1}, // and comes after it when all else is equal
        {u"Strasse", u"Strasze", -1},
        {u"", u"a", -1},
        {u"Wein", u"Wein", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.a) + " vs " + platform::toUtf8(c.b));
        EXPECT_EQ(sign(platform::germanCompare(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(platform::germanCompare(c.b, c.a)), -c.expected);
        EXPECT_EQ(sign(platform::germanCompare(c.a.data(), static_cast<int32_t>(c.a.size()), c.b.data(),
                                               static_cast<int32_t>(c.b.size()))),
                  c.expected);
    }
}

// German dictionary order: the letters decide first; blanks and punctuation
// only between texts of the same letters (blank before punctuation), and
// case never. Every sorted list of the program uses this order: the
// catalogue's ORDER BY, the sorted combo boxes and the builder's headword
// order.
TEST(GermanCompare, LettersDecideBeforeBlanksAndPunctuation)
{
    struct Case {
        Text a;
        Text b;
        int expected;
    } cases[] = {
        {u"Riesling Auslese", u"Riesling-Hochgewächs", -1},
        {u"Riesling-Hochgewächs", u"Riesling Kabinett", -1},
        {u"Riesling-Hochgewächs", u"Riesling Spätlese", -1},
        {u"Riesling-Sekt", u"Riesling Spätlese", -1},
        {u"Riesling", u"Riesling Auslese", -1},
        {u"Riesling Kabinett, Ruwer", u"Riesling, Nahe", -1},
        {u"St. Laurent", u"Stellenbosch", 1}, // "StLaurent"
        {u"St. Laurent", u"Steirische Klassik", 1},
        {u"Côte d'Or", u"Côte-Rôtie", -1},
        {u"Côte-Rôtie", u"Côtes de Provence", -1},
        {u"Hawke's Bay", u"Hawkes Bay Syrah", -1},
        {u"Korkschmecker", u"Körper", -1},
        {u"Egri Bikavér – Erlauer Stierblut", u"Egri Leányka", -1},
        // The same letters: blanks and punctuation decide, before letters.
        {u"Riesling Hochgewächs", u"Riesling-Hochgewächs", -1},
        {u"Hawke's Bay", u"Hawkes Bay", -1},
        {u"Sekt b.A.", u"Sekt bA", -1}, // punctuation before a letter
        {u"Riesling-Hochgewächs", u"riesling-hochgewächs", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.a) + " vs " + platform::toUtf8(c.b));
        EXPECT_EQ(sign(platform::germanCompare(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(platform::germanCompare(c.b, c.a)), -c.expected);
    }
}

TEST(Utf8, ConvertsBothWaysAndReplacesIllFormedSequences)
{
    const Text text = u"Grüße aus Österreich \U0001F377";
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F"
                             "e aus \xC3\x96sterreich \xF0\x9F\x8D\xB7";
    EXPECT_EQ(platform::toUtf8(text), utf8);
    EXPECT_EQ(platform::fromUtf8(utf8), text);

    EXPECT_EQ(platform::toUtf8(Text(u"a\xD800"
                                    u"b")),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(platform::toUtf8(Text(u"\xDC00\xD800")), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(platform::fromUtf8("a\xC3"), Text(u"a\xFFFD"));
    EXPECT_EQ(platform::fromUtf8("\xFF"
                                 "b"),
              Text(u"\xFFFD"
                   u"b"));
    EXPECT_EQ(platform::fromUtf8(std::string("a\0b", 3)), Text(u"a\0b", 3));
    EXPECT_EQ(platform::toUtf8(Text()), "");
    EXPECT_EQ(platform::fromUtf8(""), Text());
}

} // namespace
