// installation/program_directory.h: where an installed program's data lie,
// and the directory the program runs from: the installed data themselves
// only in a folder made portable (a build folder, a copy made to run in
// place), otherwise the user's private program directory.
//
// The program reads its catalogue and guide from its program directory and
// writes bookmarks into that catalogue. The files of an installation are
// the package's: nobody writes them, root included, however the tree was
// unpacked or moved. So each user, root too, gets a private program
// directory, $XDG_DATA_HOME/vinalis/ (normally ~/.local/share/vinalis/),
// holding the user's own copy of the catalogue, a record of the installed
// catalogue it was copied from (vinalis2008.cdb.stamp) and a symbolic link
// "ratgeber" to the installed guide. When a different catalogue is
// installed (a new release of the package), the user's copy is replaced by
// it, and the user's bookmarks, the rows of the table Lesezeichen, are
// carried over into the new file before it takes the old one's place.
//
// This runs when a program starts, before its host and its screens: the GUI
// program and the scenario runner hand the directory it chooses to them.
#pragma once

#include "platform/files.h"
#include "platform/types.h"

#include <filesystem>
#include <functional>
#include <iosfwd>

namespace installation {

// The guide's folder in a program directory (the catalogue's file name is
// schema::kCatalogFileName).
inline constexpr char kGuideFolderName[] = "ratgeber";
// Beside the user's copy: which installed catalogue it came from.
inline constexpr char kCatalogStampName[] = "vinalis2008.cdb.stamp";
// A file of this name beside the executable makes its folder portable: the
// program then keeps its catalogue, guide and bookmarks in that folder. The
// build puts one into its bin/ folder.
inline constexpr char kPortableMarkerName[] = "vinalis.portabel";

// Where a program's data lie.
struct Installation {
    // The folder of the installed catalogue and guide.
    std::filesystem::path dataDirectory;
    // Whether the program runs in that folder itself (it is portable).
    bool portable = false;
};

// The data of the program whose executable lies in executableDirectory: that
// folder itself when it holds kPortableMarkerName, otherwise
// dataFromExecutable (a relative path such as "../share/vinalis", fixed by
// the build for each program) taken from that folder, so that a tree moved
// whole (another prefix, an unpacked package) finds its own data.
Installation findInstallation(const std::filesystem::path& executableDirectory,
                              const std::filesystem::path& dataFromExecutable);

struct ProgramDirectoryRequest {
    // The installed catalogue and guide lie here.
    std::filesystem::path installedDirectory;
    // The folder is portable: the program runs in it (findInstallation).
    bool portable = false;
    // The base of the user's data ($XDG_DATA_HOME); see defaultDataHome().
    std::filesystem::path dataHome;
    // Whether this user may write the file (for the note on a read-only
    // catalogue in a portable folder). Empty: access(W_OK). The tests put a
    // predicate here, since root may write everywhere.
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
// (from /proc/self/exe). A folder whose name is not UTF-8 keeps its name.
// Empty when it cannot be read.
std::filesystem::path executableDirectory();

// Chooses the program directory and, for a private one, brings it up to
// date with the installation:
// - A portable folder, unchanged and untouched. Its bookmarks are always
//   those of its own catalogue, so that making the file writable later never
//   makes bookmarks seem to vanish. A catalogue file there that the user may
//   not write is still used, with a note on report that names it and says
//   that bookmarks are shown but cannot be saved until the file may be
//   written. (Without a catalogue the program reports the missing catalogue
//   as always.)
// - Otherwise dataHome/vinalis/, made on the first start (mode 0700),
//   whoever the user is and whatever the installed files' modes:
//   - the guide: a symbolic link to the installed ratgeber/, renewed when it
//     points elsewhere; a real folder of that name is left alone;
//   - the catalogue: copied on the first start; on later starts the
//     installed file is compared with the stamp (size and modification time
//     first, then its SHA-256 when those differ, so that a file that was only
//     touched is not taken for a new one); a different installed catalogue
//     is copied into a temporary file, the user's bookmarks are copied into
//     it (the new file must have the bookmark table with all its columns),
//     and it replaces the user's copy by an atomic rename. If anything of
//     that fails, the user's copy stays as it was, the reason goes to report,
//     and the next start tries again.
//   A private directory that cannot be made leaves the program on the
//   installed folder, with a note on report. Two programs starting at once
//   take turns (a lock file). While it holds the lock, the program removes
//   temporary files of its own that an earlier start, killed in the middle
//   of an upgrade, left behind. While the copy is replaced, a write lock on
//   the old copy keeps a running instance from saving into it after its
//   bookmarks were carried over (such a save waits, then fails, and is never
//   lost unseen).
// Notes on report are German sentences, one a line, for a terminal.
ProgramDirectory chooseProgramDirectory(const ProgramDirectoryRequest& request, std::ostream& report);

// The whole choice for the running program: its installation as
// findInstallation finds it from the executable's folder, the user's data
// home, and chooseProgramDirectory; the directory as the program's text
// (pathToText), ending in "/". Notes go to report.
platform::Text programDirectoryOfThisProgram(const std::filesystem::path& dataFromExecutable, std::ostream& report);

} // namespace installation
