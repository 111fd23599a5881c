// platform/database/exact_like.cpp: like_exact(pattern, text), the
// comparison code unit for code unit that the catalogue's dialect offers
// beside its case-insensitive LIKE: a star at the pattern's start or end
// stands for any run, every other code unit only for itself. It knows no
// table or column; which columns are compared with it is decided above the
// data-access layer (the catalogue's statement rewriter).
#include "platform/database/internal.h"

#include <sqlite3.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <string_view>

namespace platform::detail {

namespace {

// Whether text holds the run: the run's first unit is looked for eight
// units at a time, and each place where it stands is compared whole.
bool holds(std::u16string_view text, std::u16string_view run)
{
    if (run.empty()) {
        return true;
    }
    if (text.size() < run.size()) {
        return false;
    }
    const size_t last = text.size() - run.size(); // the last place the run can start
    const auto at = [&](size_t p) {
        return std::memcmp(text.data() + p, run.data(), run.size() * sizeof(char16_t)) == 0;
    };
    size_t p = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(run.front()));
    for (; p + 8 <= last + 1; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + p));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, first)));
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (at(p + bit / 2)) {
                return true;
            }
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; p <= last; ++p) {
        if (text[p] == run.front() && at(p)) {
            return true;
        }
    }
    return false;
}

// Whether text matches pattern: a star at the pattern's start or end stands
// for any run, every other code unit only for itself. The pattern of a
// scrambled column is the scrambled term between two stars, and a star
// inside it is a scrambled character (what the user typed scrambles to
// it), never a wildcard: the user's own "*" scrambles to another unit.
bool exactLike(std::u16string_view pattern, std::u16string_view text)
{
    const bool anyBefore = !pattern.empty() && pattern.front() == u'*';
    if (anyBefore) {
        pattern.remove_prefix(1);
    }
    const bool anyAfter = !pattern.empty() && pattern.back() == u'*';
    if (anyAfter) {
        pattern.remove_suffix(1);
    }
    if (anyBefore && anyAfter) {
        return holds(text, pattern);
    }
    if (anyBefore) {
        return text.size() >= pattern.size() && text.substr(text.size() - pattern.size()) == pattern;
    }
    if (anyAfter) {
        return text.substr(0, pattern.size()) == pattern;
    }
    return text == pattern;
}

void likeExactFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* pattern = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const int patternBytes = sqlite3_value_bytes16(argv[0]);
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(argv[1]));
    const int textBytes = sqlite3_value_bytes16(argv[1]);
    if (pattern == nullptr || text == nullptr) {
        return; // null, as LIKE gives
    }
    sqlite3_result_int(context, exactLike(std::u16string_view(pattern, static_cast<size_t>(patternBytes) / 2),
                                          std::u16string_view(text, static_cast<size_t>(textBytes) / 2))
                                    ? 1
                                    : 0);
}

} // namespace

int registerExactLike(sqlite3* db)
{
    int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    flags |= SQLITE_INNOCUOUS;
#endif
    return sqlite3_create_function(db, "like_exact", 2, flags, nullptr, likeExactFunction, nullptr, nullptr);
}

} // namespace platform::detail
