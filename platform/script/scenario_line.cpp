// platform/script/scenario_line.cpp: the scenario's line parser: words at
// blanks, double quotes around words that hold blanks, and the escapes
// \" \\ \n \r \t inside quotes. A line that is not well-formed UTF-8
// is refused as a whole, so no word of it reaches the screens or the
// transcript.
#include "platform/script/scenario_line.h"

#include <sstream>

namespace platform::script {

// Turns a scenario's text into numbered lines of words for runScenario, which plays nothing unless
// every line parses. readLines drives the work row by row: isUtf8 vets the raw bytes, splitLine
// cuts the row into words, and the caller's isVerb must know the first word. The first failure
// ends the reading with one message and its row number.
bool isUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must
        // lie in, so that overlong forms, surrogates and values past
        // U+10FFFF are refused (the table of well-formed sequences).
        size_t length = 0;
        // The range of an ordinary continuation byte; four leads narrow it. After E0, 80 would be
        // overlong, so A0 is the lowest; ED A0 would begin the surrogates at U+D800, and F4 90
        // would be U+110000.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length test must come first: it keeps the reads of the second and later bytes inside
        // the text when a sequence is cut off at its end.
        if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return false;
        i += length;
    }
    return true;
}

std::string inQuotes(const std::string& word)
{
    return "\"" + word + "\"";
}

// On failure message is set and words holds only the words before the faulty one.
bool splitLine(const std::string& line, std::vector<Word>& words, std::string& message)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        // Blanks at the end of the line add no word, whereas a quoted "" does add an empty one.
        if (i >= line.size())
            break;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word.text += c;
                    continue;
                }
                // A backslash that ends the line leaves closed false, so it is reported as a
                // missing closing quote.
                if (i >= line.size())
                    break;
                const char e = line[i++];
                switch (e) {
                case '"':
                    word.text += '"';
                    break;
                case '\\':
                    word.text += '\\';
                    break;
                case 'n':
                    word.text += '\n';
                    break;
                case 'r':
                    word.text += '\r';
                    break;
                case 't':
                    word.text += '\t';
                    break;
                default:
                    message = std::string("unbekannte Escape-Folge \\") + e;
                    return false;
                }
            }
            if (!closed) {
                message = "Anführungszeichen nicht geschlossen";
                return false;
            }
            // A closing quote must be followed by a blank or the line's end: "a"b is refused
            // rather than split in two.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                message = "Text nach dem schließenden Anführungszeichen";
                return false;
            }
        } else {
            // Quotes and backslashes inside an unquoted word are ordinary characters: a"b stays
            // one word of three characters.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word.text += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool readLines(const std::string& text, const std::function<bool(const std::string&)>& isVerb, std::vector<Line>& lines,
               LineError& error)
{
    lines.clear();
    std::istringstream in(text);
    std::string row;
    int number = 0;
    while (std::getline(in, row)) {
        // Blank and comment rows count too, so the number matches the row in the scenario's text.
        ++number;
        // Comments too: a transcript names the line, never quotes it.
        if (!isUtf8(row)) {
            error = {number, "die Zeile ist kein UTF-8"};
            return false;
        }
        const size_t first = row.find_first_not_of(" \t\r");
        // Skipping blank rows here guarantees splitLine at least one word, which the access to
        // words[0] below relies on. Only a leading # makes a comment; further along it is part of
        // a word.
        if (first == std::string::npos || row[first] == '#')
            continue;
        Line line;
        line.number = number;
        std::string message;
        if (!splitLine(row, line.words, message)) {
            error = {number, message};
            return false;
        }
        // A verb in quotes is refused even when its text is a known one.
        if (!isVerb(line.words[0].text) || line.words[0].quoted) {
            error = {number, "unbekannte Aktion " + inQuotes(line.words[0].text)};
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

} // namespace platform::script
