// platform/script/scenario_line.cpp: the scenario's line parser: words at
// blanks, double quotes around words that hold blanks, and the escapes
// \" \\ \n \r \t inside quotes.
#include "platform/script/scenario_line.h"

#include <sstream>

namespace platform::script {

bool splitLine(const std::string& line, std::vector<Word>& words, std::string& message)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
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
                    message = std::string("unknown escape \\") + e;
                    return false;
                }
            }
            if (!closed) {
                message = "unclosed quote";
                return false;
            }
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                message = "text after a closing quote";
                return false;
            }
        } else {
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
        ++number;
        const size_t first = row.find_first_not_of(" \t\r");
        if (first == std::string::npos || row[first] == '#')
            continue;
        Line line;
        line.number = number;
        std::string message;
        if (!splitLine(row, line.words, message)) {
            error = {number, message};
            return false;
        }
        if (!isVerb(line.words[0].text) || line.words[0].quoted) {
            error = {number, "unknown action " + line.words[0].text};
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

} // namespace platform::script
