// data/text_codec.h: the catalogue's text scramble, the doubling of single
// quotes for SQL literals and numbers as text.
//
// The catalogue stores the entry description, its lower-case copy Text_Klein
// and the grape descriptions scrambled. The scramble works on each 16-bit
// character alone: stored = ((clear XOR M) + A) mod 65536 and back
// clear = ((stored - A) mod 65536) XOR M, with the addend A and the mask M
// of this installation (VINALIS_SCRAMBLE_ADDEND, VINALIS_SCRAMBLE_MASK). It
// keeps lengths and positions, so a scrambled term is found with LIKE inside
// a scrambled column. A catalogue written with one pair of constants can only
// be read with the same pair; the builder and the program share them.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

// The stored form of one clear character, and the clear form of one stored
// character. Inverse to each other for every 16-bit value.
platform::Char scrambleChar(platform::Char clear);
platform::Char unscrambleChar(platform::Char stored);

// Turns a zero-terminated clear text into its stored form in place. The
// length is taken once before the loop, so a character that turns into zero
// on the way does not shorten the walk; the terminator is not touched. An
// empty text stays empty. Callers must not pass null; a null text is left
// alone all the same.
void scrambleText(platform::Char* text);

// Turns a zero-terminated stored text into clear text in place, with the
// same rules as scrambleText. A null text (a null value read from the
// catalogue) is left alone.
void unscrambleText(platform::Char* text);

// The same two on a whole Text: every code unit is turned, embedded zero
// characters included, and the length never changes.
void scrambleText(platform::Text& text);
void unscrambleText(platform::Text& text);

// Doubles every single quote (') of the text, so that it can stand between
// single quotes in an SQL statement: O'Neil's -> O''Neil''s, '' -> ''''.
// Each quote of the text as passed in is doubled exactly once; a text
// without quotes (and the empty text) is left unchanged. The text grows by
// one character per quote, so no caller needs to reserve room.
void doubleQuotes(platform::Text& text);
// The same, as a copy: the text ready to stand between single quotes.
platform::Text withDoubledQuotes(platform::Text text);

// The same on a zero-terminated text in a buffer of `capacity` characters
// (terminator included). When the grown text and its terminator fit, the
// quotes are doubled in place and the result is true. Otherwise nothing is
// changed and the result is false: the text is refused rather than cut,
// since a cut could split a doubled quote and leave a literal open. A null
// text or a capacity of 0 changes nothing and gives false; so does a buffer
// in which no terminator is found within the capacity.
bool doubleQuotes(platform::Char* text, size_t capacity);

// The decimal digits of a number, with a minus sign when it is negative.
platform::Text decimalText(int64_t number);
