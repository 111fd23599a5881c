// platform/script/scenario_line.h: the lines of a scenario: each split into
// words, blank lines and comments left out.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::script {

// One word of a scenario line: its text (quotes removed, escapes applied)
// and whether it stood in quotes.
struct Word {
    std::string text;
    bool quoted = false;
};

// A line to play: its number in the file (from 1) and its words.
struct Line {
    int number = 0;
    std::vector<Word> words;
};

// A word of the scenario as a message of the runner names it: in double
// quotes, so that an empty word or one with blanks reads plainly.
std::string inQuotes(const std::string& word);

// Splits a line into words; false (with a message) when a quote is open or
// an escape is unknown.
bool splitLine(const std::string& line, std::vector<Word>& words, std::string& message);

// Whether text is well-formed UTF-8 (no overlong form, no surrogate, nothing
// past U+10FFFF, no sequence cut short).
bool isUtf8(const std::string& text);

// Why a scenario could not be read: the line and what is wrong with it.
struct LineError {
    int line = 0;
    std::string message;
};

// Reads every line of a scenario that is not blank or a comment. Every line,
// comments included, must be UTF-8 (the file's encoding); each line that is
// played must split and begin with an unquoted word that isVerb knows. False
// at the first that does not, with error set.
bool readLines(const std::string& text, const std::function<bool(const std::string&)>& isVerb, std::vector<Line>& lines,
               LineError& error);

} // namespace platform::script
