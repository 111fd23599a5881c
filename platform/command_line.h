// platform/command_line.h: the command lines of the programs (vinalis,
// vinalis-catalog, vinalis-scenario), read in one way by GNU getopt_long.
//
// Every program declares its options in a table and gets back the options
// given, in order, and the operands. Long options take their value as
// "--name value" or "--name=value" and may be shortened to any unambiguous
// beginning; "--" ends the options. What cannot be read is reported as one
// German sentence, so that each program prints it in its own words and
// exits with 2. Nothing here links Qt: the catalogue builder uses it too.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One option of a program's table.
struct CommandLineOption {
    const char* name; // the long name without dashes, e.g. "program-dir"
    char letter; // the one-letter form ('h' for -h), or 0 for none
    bool takesValue;
};

// How single-dash words are read.
enum class DashWords {
    Letters, // "-hv" is -h and -v (the GNU tools' way)
    Names, // "-platform" is the option "platform", as Qt's programs read it;
    // a lone letter ("-h") is still the one-letter form
};

struct CommandLine {
    // The options given, in the order given: the long name and the value
    // ("" for an option without one).
    std::vector<std::pair<std::string, std::string>> options;
    // Everything that is not an option, in order ("-" among them).
    std::vector<std::string> operands;
    // Empty when the whole line was read; otherwise what is wrong with it,
    // a German sentence without the program's name, e.g.
    // "unbekannte Option \"--farbe\"".
    std::string error;

    // Whether the option was given at least once.
    bool has(const char* name) const;
    // The value of the option as last given, or nullptr when it was not.
    const std::string* value(const char* name) const;
};

// Reads argv[1] to argv[argc - 1] against the table. argv itself is left as
// it was (getopt_long reorders a copy), so a caller may hand it on, e.g. to
// Qt. Reading stops at the first fault, which is then in error.
CommandLine readCommandLine(int argc, char* const* argv, std::span<const CommandLineOption> table,
                            DashWords dashWords = DashWords::Letters);

} // namespace platform
