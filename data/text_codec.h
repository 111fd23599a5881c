// data/text_codec.h: the catalogue's text scramble, the doubling of single
// quotes for SQL literals and numbers as text.
//
// The catalogue stores the entry description, its lower-case copy Text_Klein
// and the grape descriptions scrambled, each 16-bit character alone with the
// constants of this installation. The scramble keeps lengths and positions,
// so a scrambled term is found with LIKE inside a scrambled column; the
// builder and the program share it.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

// The stored form of one clear character, and the clear form of one stored
// character. Inverse to each other for every 16-bit value.
platform::Char scrambleChar(platform::Char clear);
platform::Char unscrambleChar(platform::Char stored);

// Turn a zero-terminated text into its stored form, or back, in place, up to
// its terminator as it was before the first character turned; a null text
// is left alone.
void scrambleText(platform::Char* text);
void unscrambleText(platform::Char* text);

// The same two on a whole Text: every code unit is turned, embedded zero
// characters included, and the length never changes.
void scrambleText(platform::Text& text);
void unscrambleText(platform::Text& text);

// Doubles every single quote (') of the text, so that it can stand between
// single quotes in an SQL statement: O'Neil's -> O''Neil''s, '' -> ''''.
void doubleQuotes(platform::Text& text);
// The same, as a copy: the text ready to stand between single quotes.
platform::Text withDoubledQuotes(platform::Text text);

// The same in place on a zero-terminated text in a buffer of `capacity`
// characters (terminator included). When the grown text does not fit,
// nothing is changed and the result is false: the text is refused rather
// than cut, since a cut could split a doubled quote and leave a literal open.
bool doubleQuotes(platform::Char* text, size_t capacity);

// The decimal digits of a number, with a minus sign when it is negative.
platform::Text decimalText(int64_t number);
