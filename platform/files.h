// platform/files.h: file names and the program's 16-bit text, which file a
// name stands for, and starting another program with a file name.
//
// A file name is bytes; most are UTF-8, but an old archive may unpack
// "café" in Latin-1. Every path that the program builds as text (the
// program directory, the catalogue, the guide's start page) goes back to
// the file system through textToPath, so such a name keeps its bytes all the
// way. Nothing here needs Qt or SQLite.
#pragma once

#include "platform/types.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace platform {

// pathToText decodes the UTF-8 in a name and keeps every byte that is not
// part of well-formed UTF-8 as a lone low surrogate U+DC80 to U+DCFF (one per
// byte); textToPath encodes the text as UTF-8 and turns those surrogates back
// into their bytes, so that textToPath(pathToText(p)) is p, byte for byte.
// Any other lone surrogate, which no name gives, becomes U+FFFD.
Text pathToText(const std::filesystem::path& path);
std::filesystem::path textToPath(const Text& text);

// Which file a name stands for: the device and the inode. A file replaced
// by a rename over its name (the upgrade of the user's copy by another
// instance of the program) has another inode under the same name, while a
// file written in place keeps its own.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity of the file at path (symbolic links followed); nothing when
// there is none.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);
// The identity of an open file.
std::optional<FileIdentity> fileIdentity(int fd);

enum class CatalogFile {
    Same, // the name still stands for the file that was opened
    Replaced, // another file has taken the name: open it afresh
    Missing, // nothing (or nothing readable) has the name any more
};
// Whether the catalogue at path is still the file that was opened (whose
// identity was taken when it was opened).
CatalogFile catalogFileState(const std::filesystem::path& path, const FileIdentity& opened);

// Starts program (looked up in PATH when its name has no slash) with the one
// argument, both passed as their bytes, without a shell, and does not wait
// for it: the program runs on its own, also after this process ends. True
// when it was started.
bool startProgram(const std::filesystem::path& program, const std::filesystem::path& argument);

} // namespace platform
