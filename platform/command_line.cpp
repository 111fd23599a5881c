// platform/command_line.cpp: the programs' command lines through GNU
// getopt_long (see command_line.h).
#include "platform/command_line.h"

#include <getopt.h>

#include <cstring>

namespace platform {

namespace {

// getopt_long reports a long option by its val; these lie above every letter.
constexpr int kFirstLong = 256;

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The option as the user writes it in full: "--name", or "-name" where
// single-dash words are names.
std::string spelled(const CommandLineOption& option, DashWords dashWords)
{
    return (dashWords == DashWords::Names ? "-" : "--") + std::string(option.name);
}

const CommandLineOption* byLetter(std::span<const CommandLineOption> table, int letter)
{
    for (const CommandLineOption& option : table)
        if (option.letter != 0 && option.letter == letter)
            return &option;
    return nullptr;
}

// The long options whose names begin with the word of argument (its dashes
// and any "=value" taken off): more than one means the beginning was
// ambiguous.
std::vector<std::string> namesBeginningLike(std::span<const CommandLineOption> table, const std::string& argument)
{
    std::string word = argument.substr(argument.find_first_not_of('-'));
    word = word.substr(0, word.find('='));
    std::vector<std::string> names;
    for (const CommandLineOption& option : table)
        if (std::strncmp(option.name, word.c_str(), word.size()) == 0)
            names.push_back(option.name);
    return names;
}

} // namespace

bool CommandLine::has(const char* name) const
{
    return value(name) != nullptr;
}

const std::string* CommandLine::value(const char* name) const
{
    const std::string* found = nullptr;
    for (const auto& [given, text] : options)
        if (given == name)
            found = &text;
    return found;
}

CommandLine readCommandLine(int argc, char* const* argv, std::span<const CommandLineOption> table, DashWords dashWords)
{
    CommandLine line;
    std::vector<option> longs;
    // A leading ':' makes a missing value ':' rather than '?'.
    std::string letters = ":";
    for (size_t i = 0; i < table.size(); ++i) {
        longs.push_back({table[i].name, table[i].takesValue ? required_argument : no_argument, nullptr,
                         kFirstLong + static_cast<int>(i)});
        if (table[i].letter != 0) {
            letters += table[i].letter;
            if (table[i].takesValue)
                letters += ':';
        }
    }
    longs.push_back({nullptr, 0, nullptr, 0});
    // getopt_long moves the operands behind the options: in a copy.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);

    // optind 0 starts getopt afresh (glibc), so a second reading in one
    // process begins at the first argument again; opterr 0 keeps its own
    // English messages off standard error.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int code = dashWords == DashWords::Names
                             ? getopt_long_only(argc, arguments.data(), letters.c_str(), longs.data(), nullptr)
                             : getopt_long(argc, arguments.data(), letters.c_str(), longs.data(), nullptr);
        if (code == -1)
            break;
        const CommandLineOption* option = code >= kFirstLong ? &table[code - kFirstLong] : byLetter(table, code);
        if (option != nullptr) {
            line.options.emplace_back(option->name, option->takesValue && optarg ? optarg : "");
            continue;
        }
        // The fault's option: getopt_long names a known one through optopt.
        const CommandLineOption* known = optopt >= kFirstLong ? &table[optopt - kFirstLong] : byLetter(table, optopt);
        const std::string argument = optind > 0 && optind <= argc ? arguments[optind - 1] : "";
        // The option as the user wrote it, without a value after "=".
        const std::string written = argument.starts_with('-') ? argument.substr(0, argument.find('='))
                                    : known                   ? spelled(*known, dashWords)
                                                              : argument;
        if (code == ':') {
            line.error = "die Option " + quoted(written) + " braucht einen Wert";
        } else if (known != nullptr && optopt >= kFirstLong) {
            line.error = "die Option " + quoted(written) + " nimmt keinen Wert";
        } else if (optopt != 0) {
            // A letter inside a word of letters ("-hallo"): getopt_long stays
            // on that word unless the letter was its last.
            std::string word = argument;
            const bool endsHere = word.size() > 1 && word[0] == '-' && word[1] != '-' && word.back() == optopt;
            if (!endsHere && optind < argc)
                word = arguments[optind];
            const std::string letter = std::string("-") + static_cast<char>(optopt);
            line.error = "unbekannte Option " + quoted(letter) + (word.size() > 2 ? " in " + quoted(word) : "");
        } else if (const auto names = namesBeginningLike(table, argument); names.size() > 1) {
            std::string candidates;
            for (const std::string& name : names)
                candidates +=
                    std::string(candidates.empty() ? "" : ", ") + (dashWords == DashWords::Names ? "-" : "--") + name;
            line.error = "die Option " + quoted(written) + " ist mehrdeutig (" + candidates + ")";
        } else {
            line.error = "unbekannte Option " + quoted(written);
        }
        return line;
    }
    for (int i = optind; i < argc; ++i)
        line.operands.emplace_back(arguments[i]);
    return line;
}

} // namespace platform
