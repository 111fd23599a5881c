// data/text_codec.cpp: the catalogue's text scramble, the doubling of
// single quotes and decimal numbers, on 16-bit text.
#include "data/text_codec.h"

#include "platform/database/lexer.h"

#include "vinalis_settings.h"

#include <cstdint>
#include <string>

using platform::Char;
using platform::Text;

namespace {

// The scramble works on each 16-bit character alone:
// stored = ((clear XOR M) + A) mod 65536 and back
// clear = ((stored - A) mod 65536) XOR M, with the addend A and the mask M
// of this installation (VINALIS_SCRAMBLE_ADDEND, VINALIS_SCRAMBLE_MASK). A
// catalogue written with one pair of constants can only be read with the
// same pair. The two constants are a setting of the installation; only their low 16 bits
// take part, as the scramble works on 16-bit characters.
constexpr uint16_t kAddend = static_cast<uint16_t>(VINALIS_SCRAMBLE_ADDEND);
constexpr uint16_t kMask = static_cast<uint16_t>(VINALIS_SCRAMBLE_MASK);

size_t lengthOf(const Char* text)
{
    size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

} // namespace

Char scrambleChar(Char clear)
{
    return static_cast<Char>(static_cast<uint16_t>((clear ^ kMask) + kAddend));
}

Char unscrambleChar(Char stored)
{
    return static_cast<Char>(static_cast<uint16_t>(stored - kAddend) ^ kMask);
}

// The length is taken once before the loop, so a character that turns into
// zero on the way does not shorten the walk; the terminator is not touched.
void scrambleText(Char* text)
{
    if (text == nullptr) {
        return;
    }
    const size_t n = lengthOf(text);
    for (size_t i = 0; i < n; ++i) {
        text[i] = scrambleChar(text[i]);
    }
}

void unscrambleText(Char* text)
{
    if (text == nullptr) {
        return;
    }
    const size_t n = lengthOf(text);
    for (size_t i = 0; i < n; ++i) {
        text[i] = unscrambleChar(text[i]);
    }
}

void scrambleText(Text& text)
{
    for (Char& c : text) {
        c = scrambleChar(c);
    }
}

void unscrambleText(Text& text)
{
    for (Char& c : text) {
        c = unscrambleChar(c);
    }
}

// Each quote of the text as passed in is doubled exactly once; the text
// grows by one character per quote, so no caller needs to reserve room.
void doubleQuotes(Text& text)
{
    const Text quoted = platform::statement::quotedLiteral(text);
    text = quoted.substr(1, quoted.size() - 2);
}

Text withDoubledQuotes(Text text)
{
    doubleQuotes(text);
    return text;
}

// A null text or a capacity of 0 changes nothing and gives false; so does a
// buffer in which no terminator is found within the capacity.
bool doubleQuotes(Char* text, size_t capacity)
{
    if (text == nullptr || capacity == 0) {
        return false;
    }
    size_t length = 0;
    size_t quotes = 0;
    while (length < capacity && text[length] != 0) {
        if (text[length] == u'\'') {
            ++quotes;
        }
        ++length;
    }
    if (length == capacity) {
        return false; // no terminator within the buffer
    }
    if (length + quotes + 1 > capacity) {
        return false;
    }
    // Move from the end towards the start, so each character is moved once
    // and every quote lands twice, the terminator first of all.
    size_t to = length + quotes;
    text[to] = 0;
    for (size_t from = length; from > 0; --from) {
        const Char c = text[from - 1];
        text[--to] = c;
        if (c == u'\'') {
            text[--to] = c;
        }
    }
    return true;
}

Text decimalText(int64_t number)
{
    const std::string digits = std::to_string(number);
    return Text(digits.begin(), digits.end());
}
