// platform/text.h: text helpers shared by the catalogue, its builder and the
// search, the sorted lists and the catalogue's collation: lower-casing by
// Unicode case mapping, and German dictionary order.
#pragma once

#include "platform/types.h"

namespace platform {

// Lower-cases text code point by code point with Unicode's simple case
// mapping (ICU), so the length in code units never changes and a lone
// surrogate stays as it is. The builder makes the catalogue's lower-case
// columns with it and the search lower-cases the typed term with it, so the
// two always agree ("Österreich" -> "österreich").
Text lowerCase(const Text& text);

// The simple lower-case mapping of one code point. A code point without a
// lower-case form (digits, lone surrogates, values above U+10FFFF) comes back
// unchanged.
char32_t lowerCodePoint(char32_t c);

// German dictionary order (ä as a, ö as o, ü as u, ß as ss, case ignored):
// negative, 0 or positive as a sorts before, with or after b. Sorted combo
// and list boxes use it, and the data-access layer registers the same order
// as a collation for the catalogue. Safe to call from any thread (each
// thread uses its own collator).
int germanCompare(const Text& a, const Text& b);

// The same order for two texts given as code units and lengths. The
// data-access layer's "german" collation calls this form, since the engine
// hands over raw code units.
int germanCompare(const Char* a, int32_t aLength, const Char* b, int32_t bLength);

} // namespace platform
