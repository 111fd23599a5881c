// platform/database/dialect.cpp: the catalogue's dialect, taught to each
// connection of the engine: a LIKE with "*" as its only wildcard that
// ignores case by Unicode's simple case mapping, the "german" collation
// (German dictionary order) and like_exact (exact_like.cpp).
//
// Both are registered for UTF-16, so that the engine hands them the stored
// code units as they are; a lone surrogate is read as a code point of its
// own.
#include "platform/database/database.h"
#include "platform/database/internal.h"
#include "platform/text.h"

#include <sqlite3.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <new>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Reads one code point and moves on; a lone surrogate is read as itself.
inline char32_t nextCodePoint(const Char*& p, const Char* end)
{
    char32_t c = *p++;
    if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(*p++) - 0xDC00);
    }
    return c;
}

// Steps back over one code point, never before begin; pairs are read the
// same way as nextCodePoint reads them.
inline void previousCodePoint(const Char*& p, const Char* begin)
{
    --p;
    if (*p >= 0xDC00 && *p <= 0xDFFF && p > begin && p[-1] >= 0xD800 && p[-1] <= 0xDBFF) {
        --p;
    }
}

// The simple lower-case mapping of a code point (lowerCodePoint), with the
// texts of the catalogue's usual letters answered inline: ASCII, and Latin-1,
// whose capitals U+00C0..U+00DE (but U+00D7) map 0x20 up and whose other
// characters map to themselves.
inline char32_t fold(char32_t c)
{
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    }
    if (c < 0x100) {
        return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c;
    }
    return lowerCodePoint(c);
}

// The first code unit in [s, limit) that may begin a run whose folded first
// code point is the ASCII character a: a itself, its capital b (a again
// when it has none), or any unit outside ASCII, which may fold to it (the
// Kelvin sign folds to "k") or begin a surrogate pair. Every ASCII unit
// skipped folds to something else, so a search that goes on from the unit
// found misses no match; eight units are looked at in one step where the
// processor has SSE2. limit when there is none.
inline const Char* skipToCandidate(const Char* s, const Char* limit, Char a, Char b)
{
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi16(static_cast<short>(a));
    const __m128i second = _mm_set1_epi16(static_cast<short>(b));
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    while (limit - s >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), zero);
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, first), _mm_cmpeq_epi16(units, second)),
                                         _mm_andnot_si128(ascii, _mm_cmpeq_epi16(zero, zero)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) {
            return s + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        }
        s += 8;
    }
#endif
    while (s < limit && *s != a && *s != b && *s < 0x80) {
        ++s;
    }
    return s;
}

// A LIKE pattern made ready for matching: its code points lower-cased once,
// cut at the stars into the runs of plain code points between them.
struct LikePattern {
    Text source; // the pattern as given, to tell whether it changed
    char32_t escape = 0;
    bool valid = true; // false: an escape with nothing after it (matches nothing)
    bool anyStar = false;
    bool leadingStar = false;
    bool trailingStar = false;
    std::vector<char32_t> codePoints; // all runs, one after another
    std::vector<std::pair<uint32_t, uint32_t>> runs; // [begin, end) in codePoints

    LikePattern(const Char* pattern, const Char* end, char32_t escapeCodePoint)
        : source(pattern, end), escape(escapeCodePoint)
    {
        codePoints.reserve(source.size());
        uint32_t runBegin = 0;
        bool lastWasStar = false;
        const Char* p = pattern;
        while (p < end) {
            char32_t c = nextCodePoint(p, end);
            bool literal = false;
            if (escape != 0 && c == escape) {
                if (p >= end) {
                    valid = false;
                    return;
                }
                c = nextCodePoint(p, end);
                literal = true;
            }
            if (!literal && c == '*') {
                if (!anyStar && codePoints.empty()) {
                    leadingStar = true;
                }
                anyStar = true;
                if (codePoints.size() > runBegin) {
                    runs.emplace_back(runBegin, static_cast<uint32_t>(codePoints.size()));
                }
                runBegin = static_cast<uint32_t>(codePoints.size());
                lastWasStar = true;
                continue;
            }
            codePoints.push_back(fold(c));
            lastWasStar = false;
        }
        if (codePoints.size() > runBegin || !anyStar) {
            runs.emplace_back(runBegin, static_cast<uint32_t>(codePoints.size()));
        }
        trailingStar = lastWasStar;
    }

    bool sameAs(const Char* pattern, const Char* end, char32_t escapeCodePoint) const
    {
        return escape == escapeCodePoint && source.size() == static_cast<size_t>(end - pattern) &&
               std::char_traits<Char>::compare(source.data(), pattern, source.size()) == 0;
    }

    // Whether the run matches the text at p (within limit); after it, p
    // stands behind the matched code points.
    bool matchAt(const std::pair<uint32_t, uint32_t>& run, const Char*& p, const Char* limit) const
    {
        for (uint32_t i = run.first; i < run.second; ++i) {
            if (p >= limit || fold(nextCodePoint(p, limit)) != codePoints[i]) {
                return false;
            }
        }
        return true;
    }

    // Whether text matches: a first run without a star before it must stand
    // at the start, a last run without a star after it at the end, and the
    // runs between are found one after the other, each at its leftmost place
    // (which is exact when the only wildcard is "any run"). No memory is
    // taken, and every code point of the text is looked at about once.
    bool matches(const Char* text, const Char* end) const
    {
        if (!valid) {
            return false;
        }
        const Char* s = text;
        if (!anyStar) {
            return matchAt(runs.front(), s, end) && s == end;
        }
        size_t first = 0;
        size_t last = runs.size();
        if (!leadingStar && first < last) {
            if (!matchAt(runs[first], s, end)) {
                return false;
            }
            ++first;
        }
        const Char* limit = end;
        if (!trailingStar && first < last) {
            const auto& run = runs[last - 1];
            const Char* tail = end;
            for (uint32_t i = run.first; i < run.second; ++i) {
                if (tail <= s) {
                    return false;
                }
                previousCodePoint(tail, s);
            }
            const Char* p = tail;
            if (!matchAt(run, p, end)) {
                return false;
            }
            limit = tail;
            --last;
        }
        for (size_t r = first; r < last; ++r) {
            const auto& run = runs[r];
            const char32_t head = codePoints[run.first];
            const std::pair<uint32_t, uint32_t> rest(run.first + 1, run.second);
            // An ASCII head is looked for by skipToCandidate first.
            const bool asciiHead = head < 0x80;
            const Char headUnit = static_cast<Char>(head);
            const Char headCapital = head >= 'a' && head <= 'z' ? static_cast<Char>(head - 0x20) : headUnit;
            bool found = false;
            while (s < limit) {
                if (asciiHead) {
                    s = skipToCandidate(s, limit, headUnit, headCapital);
                    if (s >= limit) {
                        break;
                    }
                }
                if (fold(nextCodePoint(s, limit)) != head) {
                    continue;
                }
                const Char* p = s;
                if (matchAt(rest, p, limit)) {
                    s = p;
                    found = true;
                    break;
                }
            }
            if (!found) {
                return false;
            }
        }
        return true;
    }
};

void deleteLikePattern(void* pattern)
{
    delete static_cast<LikePattern*>(pattern);
}

// like(pattern, text [, escape]) as the engine calls it for "text LIKE
// pattern [ESCAPE escape]". The arguments arrive as UTF-16 in native order;
// a null argument gives null, as the engine's own LIKE does. The prepared
// pattern is kept with the statement while the pattern stays the same (a
// literal, bound as a parameter), so a scan over many rows prepares it once.
void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* pattern = static_cast<const Char*>(sqlite3_value_text16(argv[0]));
    const int patternBytes = sqlite3_value_bytes16(argv[0]);
    const auto* text = static_cast<const Char*>(sqlite3_value_text16(argv[1]));
    const int textBytes = sqlite3_value_bytes16(argv[1]);
    if (pattern == nullptr || text == nullptr) {
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const auto* escapeText = static_cast<const Char*>(sqlite3_value_text16(argv[2]));
        if (escapeText == nullptr) {
            return;
        }
        const Char* end = escapeText + sqlite3_value_bytes16(argv[2]) / 2;
        const Char* p = escapeText;
        if (p < end) {
            escape = nextCodePoint(p, end);
        }
        if (p == escapeText || p != end) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const Char* patternEnd = pattern + patternBytes / 2;
    auto* kept = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
    if (kept != nullptr && kept->sameAs(pattern, patternEnd, escape)) {
        sqlite3_result_int(context, kept->matches(text, text + textBytes / 2) ? 1 : 0);
        return;
    }
    auto* prepared = new (std::nothrow) LikePattern(pattern, patternEnd, escape);
    if (prepared == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    sqlite3_result_int(context, prepared->matches(text, text + textBytes / 2) ? 1 : 0);
    // Handed over after use: the engine may delete it at once.
    sqlite3_set_auxdata(context, 0, prepared, deleteLikePattern);
}

int germanCollation(void*, int leftBytes, const void* left, int rightBytes, const void* right)
{
    return germanCompare(static_cast<const Char*>(left), leftBytes / 2, static_cast<const Char*>(right),
                         rightBytes / 2);
}

} // namespace

int registerCatalogDialect(sqlite3* db)
{
    if (db == nullptr) {
        return SQLITE_MISUSE;
    }
    int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    flags |= SQLITE_INNOCUOUS;
#endif
    // The catalogue declares its sorted text columns COLLATE NOCASE, a
    // collation that every SQLite shell knows, so the file stays readable,
    // sortable and checkable there. NOCASE is never given another order here
    // (an index on such a column would then be kept in one order and read
    // in another): ORDER BY on such a column sorts in German order because
    // the statement's translation names this collation (orderInGerman).
    int rc = sqlite3_create_collation_v2(db, "german", SQLITE_UTF16_ALIGNED, nullptr, germanCollation, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = detail::registerExactLike(db);
    }
    return rc;
}

} // namespace platform
