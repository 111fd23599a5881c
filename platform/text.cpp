// platform/text.cpp: lower-casing and German dictionary order, both by ICU.
//
// The catalogue keeps lower-case copies of its keyword and description
// columns, and the search lower-cases what the user typed; both use
// lowerCase() here so that they agree code point by code point. Sorted lists
// and the catalogue's "german" collation use germanCompare(), so a sorted
// combo box and an ORDER BY give the same order.
#include "platform/text.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace platform {

char32_t lowerCodePoint(char32_t c)
{
    // u_tolower() leaves surrogates and non-characters as they are, but it
    // takes a signed code point; values beyond Unicode are passed back
    // unchanged rather than handed to ICU.
    if (c > 0x10FFFF) {
        return c;
    }
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

Text lowerCase(const Text& text)
{
    Text result;
    result.reserve(text.size());
    const size_t length = text.size();
    size_t i = 0;
    while (i < length) {
        const Char unit = text[i];
        if (unit < 0x80) {
            // The common case, kept cheap: ASCII maps within ASCII.
            result.push_back(unit >= u'A' && unit <= u'Z' ? static_cast<Char>(unit + 32) : unit);
            ++i;
            continue;
        }
        if (U16_IS_LEAD(unit) && i + 1 < length && U16_IS_TRAIL(text[i + 1])) {
            const char32_t c = U16_GET_SUPPLEMENTARY(unit, text[i + 1]);
            const char32_t lower = lowerCodePoint(c);
            // The length must never change; a mapping that left the
            // supplementary planes (none does today) keeps the original.
            if (lower > 0xFFFF) {
                result.push_back(static_cast<Char>(U16_LEAD(lower)));
                result.push_back(static_cast<Char>(U16_TRAIL(lower)));
            } else {
                result.push_back(unit);
                result.push_back(text[i + 1]);
            }
            i += 2;
            continue;
        }
        // A BMP character or a lone surrogate (which maps to itself).
        const char32_t lower = lowerCodePoint(unit);
        result.push_back(lower <= 0xFFFF ? static_cast<Char>(lower) : unit);
        ++i;
    }
    return result;
}

namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// A collator is not safe for use by two threads at once, so each thread that
// compares gets its own (the engine may call the collation on any thread that
// runs a statement). Null when ICU has no collation data.
UCollator* threadCollator()
{
    thread_local std::unique_ptr<UCollator, CollatorCloser> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* opened = ucol_open("de", &status);
        if (U_FAILURE(status)) {
            if (opened != nullptr) {
                ucol_close(opened);
            }
            return std::unique_ptr<UCollator, CollatorCloser>();
        }
        // Secondary strength: accents count (after the letters), case does
        // not; "ß" equals "ss" at this strength.
        ucol_setStrength(opened, UCOL_SECONDARY);
        return std::unique_ptr<UCollator, CollatorCloser>(opened);
    }();
    return collator.get();
}

} // namespace

int germanCompare(const Char* a, int32_t aLength, const Char* b, int32_t bLength)
{
    aLength = std::max<int32_t>(aLength, 0);
    bLength = std::max<int32_t>(bLength, 0);
    // German dictionary order: the letters and digits decide first, blanks
    // and punctuation only between texts of the same letters, so "Riesling
    // Auslese", "Riesling-Hochgewächs", "Riesling Kabinett" and "St. Laurent"
    // reads as "StLaurent". The first comparison makes blanks and punctuation
    // ignorable (ICU's "shifted" handling); the collator of threadCollator()
    // counts them and decides ties. Case decides nothing either way.
    thread_local const std::unique_ptr<UCollator, CollatorCloser> letters = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* opened = ucol_open("de", &status);
        if (U_SUCCESS(status)) {
            ucol_setStrength(opened, UCOL_SECONDARY);
            ucol_setAttribute(opened, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &status);
        }
        if (U_FAILURE(status)) {
            if (opened != nullptr) {
                ucol_close(opened);
            }
            return std::unique_ptr<UCollator, CollatorCloser>();
        }
        return std::unique_ptr<UCollator, CollatorCloser>(opened);
    }();
    UCollator* marks = threadCollator();
    if (letters && marks) {
        const auto* left = reinterpret_cast<const UChar*>(a);
        const auto* right = reinterpret_cast<const UChar*>(b);
        const UCollationResult order = ucol_strcoll(letters.get(), left, aLength, right, bLength);
        return static_cast<int>(order != UCOL_EQUAL ? order : ucol_strcoll(marks, left, aLength, right, bLength));
    }
    // Without collation data, fall back to comparing the lower-cased code
    // units, letters and digits first: a stable order at least, if not the
    // dictionary one.
    const Text left = lowerCase(Text(a, static_cast<size_t>(aLength)));
    const Text right = lowerCase(Text(b, static_cast<size_t>(bLength)));
    const auto lettersOf = [](const Text& text) {
        Text kept;
        std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [](Char c) { return u_isalnum(c) != 0; });
        return kept;
    };
    int order = lettersOf(left).compare(lettersOf(right));
    if (order == 0) {
        order = left.compare(right);
    }
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int germanCompare(const Text& a, const Text& b)
{
    return germanCompare(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()));
}

} // namespace platform
