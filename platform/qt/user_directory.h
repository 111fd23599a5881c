// platform/qt/user_directory.h: the directory the program runs from, and
// the private program directory of a user of a system-wide installation.
//
// The program reads its catalogue and guide from its program directory and
// writes bookmarks into that catalogue. Run from a folder the user may write
// (the build folder, a copied folder), the program directory is the folder
// of the executable, as always. Installed system-wide, that folder and the
// catalogue in it belong to root; then each user gets a private program
// directory, $XDG_DATA_HOME/vinalis/ (normally ~/.local/share/vinalis/),
// holding the user's own copy of the catalogue, a record of the installed
// catalogue it was copied from (vinalis2008.cdb.stamp) and a symbolic link
// "ratgeber" to the installed guide. When a different catalogue is
// installed (a new release of the package), the user's copy is replaced by
// it, and the user's bookmarks, the rows of the table Lesezeichen, are
// carried over into the new file before it takes the old one's place.
#pragma once

#include "platform/files.h"
#include "platform/types.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

namespace platform {

// The guide's folder in a program directory (the catalogue's file name is
// schema::kCatalogFileName, data/schema.h).
inline constexpr char kGuideFolderName[] = "ratgeber";
// Beside the user's copy: which installed catalogue it came from.
inline constexpr char kCatalogStampName[] = "vinalis2008.cdb.stamp";

struct ProgramDirectoryRequest {
    // The folder of the executable: the installed catalogue and guide lie here.
    std::filesystem::path installedDirectory;
    // The base of the user's data ($XDG_DATA_HOME); see defaultDataHome().
    std::filesystem::path dataHome;
    // Whether this user may write the folder or file. Empty: access(W_OK).
    // The tests put a predicate here, since root may write everywhere.
    std::function<bool(const std::filesystem::path&)> writable;
    // Called while the user's copy is being replaced, just before the new
    // file is renamed over it (the tests write to the old copy from here).
    std::function<void()> beforeReplace;
};

struct ProgramDirectory {
    std::filesystem::path directory; // where the program runs from
    bool isPrivate = false; // the user's private program directory
};

// $XDG_DATA_HOME when it is set to an absolute path, otherwise
// $HOME/.local/share, as the XDG base directory rules say; empty when
// neither gives an absolute path.
std::filesystem::path defaultDataHome();

// The folder of the running executable, in the file system's own bytes
// (from /proc/self/exe; Qt's application folder only when that cannot be
// read). A folder whose name is not UTF-8 keeps its name.
std::filesystem::path executableDirectory();

// pathToText/textToPath, FileIdentity, fileIdentity and catalogFileState:
// platform/files.h.

// Chooses the program directory and, for a private one, brings it up to
// date with the installation:
// - The installed folder, unchanged and untouched, when the user may write
//   the folder. The catalogue's own mode does not matter: a folder the user
//   may write is the user's (a copied or unpacked folder), and its bookmarks
//   are always those of its own catalogue, so that making the file writable
//   later never makes bookmarks seem to vanish. A catalogue file there that
//   the user may not write is still used, with a note on report that names
//   it and says that bookmarks are shown but cannot be saved until the file
//   may be written. (Without a catalogue the program reports the missing
//   catalogue as always.)
// - Otherwise dataHome/vinalis/, made on the first start (mode 0700):
//   - the guide: a symbolic link to the installed ratgeber/, renewed when it
//     points elsewhere; a real folder of that name is left alone;
//   - the catalogue: copied on the first start; on later starts the
//     installed file is compared with the stamp (size and modification time
//     first, then its SHA-256 when those differ, so that a file that was only
//     touched is not taken for a new one); a different installed catalogue
//     is copied into a temporary file, the user's bookmarks are copied into
//     it (every column the user's table has must exist in the new one), and
//     it replaces the user's copy by an atomic rename. If anything of that
//     fails, the user's copy stays as it was, the reason goes to report, and
//     the next start tries again.
//   A private directory that cannot be made leaves the program on the
//   installed folder (it can read, not write, the catalogue), with a note on
//   report. Two programs starting at once take turns (a lock file). While
//   it holds the lock, the program removes temporary files of its own that
//   an earlier start, killed in the middle of an upgrade, left behind. While
//   the copy is replaced, a write lock on the old copy keeps a running
//   instance from saving into it after its bookmarks were carried over (such
//   a save waits, then fails, and is never lost unseen).
// Notes on report are German sentences, one a line, for a terminal.
ProgramDirectory chooseProgramDirectory(const ProgramDirectoryRequest& request, std::ostream& report);

} // namespace platform
