// installation/program_directory.cpp: where a program's data lie, and the
// program directory it runs from (program_directory.h). The user's copy of
// the catalogue is kept by catalog_copy.cpp.
#include "installation/program_directory.h"

#include "installation/catalog_copy.h"

#include "data/schema.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace installation {

namespace fs = std::filesystem;

namespace {

bool defaultWritable(const fs::path& path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

// The guide is not copied: a link finds the installed pages, which the
// package keeps up to date.
void linkGuide(const fs::path& installedGuide, const fs::path& link, std::ostream& report)
{
    std::error_code error;
    if (!fs::is_directory(installedGuide, error))
        return;
    const fs::file_status status = fs::symlink_status(link, error);
    if (fs::is_symlink(status)) {
        if (fs::read_symlink(link, error) == installedGuide)
            return;
    } else if (fs::exists(status)) {
        return; // the user's own folder of that name
    }
    // Made beside under another name and renamed over, so that a link that
    // is being renewed is never missing.
    const fs::path temporary = link.string() + ".tmp-link";
    fs::remove(temporary, error);
    fs::create_directory_symlink(installedGuide, temporary, error);
    if (!error)
        fs::rename(temporary, link, error);
    if (error) {
        fs::remove(temporary, error);
        report << "vinalis: Der Verweis auf den Ratgeber (" << link.string() << ") ließ sich nicht anlegen.\n";
    }
}

// An exclusive lock on a file of the folder, held while the object lives.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
    {
        fd_ = ::open((folder / ".sperre").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// Every temporary file of ours is made, and renamed or removed, while the
// folder's lock is held; one found while holding it was left by a start that
// was killed (an upgrade leaves a file the size of the catalogue).
void removeStaleTemporaries(const fs::path& folder, std::ostream& report)
{
    std::error_code error;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isOwnTemporary(name, schema::kCatalogFileName) || isOwnTemporary(name, kCatalogStampName) ||
            name == std::string(kGuideFolderName) + ".tmp-link")
            stale.push_back(it->path());
    }
    for (const fs::path& path : stale) {
        if (fs::is_directory(fs::symlink_status(path, error)))
            continue; // not one of ours
        if (fs::remove(path, error))
            report << "vinalis: Eine übrig gebliebene Zwischendatei wurde entfernt: " << path.string() << "\n";
    }
}

} // namespace

Installation findInstallation(const fs::path& executableDirectory, const fs::path& dataFromExecutable)
{
    std::error_code error;
    if (fs::is_regular_file(executableDirectory / kPortableMarkerName, error))
        return Installation{executableDirectory, true};
    return Installation{(executableDirectory / dataFromExecutable).lexically_normal(), false};
}

fs::path executableDirectory()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error && executable.is_absolute())
        return executable.parent_path();
    return {};
}

fs::path defaultDataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return fs::path(data);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return fs::path(home) / ".local" / "share";
    return {};
}

ProgramDirectory chooseProgramDirectory(const ProgramDirectoryRequest& request, std::ostream& report)
{
    const auto writable = request.writable ? request.writable : defaultWritable;
    const fs::path installed = request.installedDirectory;
    const fs::path catalog = installed / schema::kCatalogFileName;
    std::error_code error;
    // A portable folder runs in place, whatever its catalogue's mode: its
    // bookmarks are those of its own catalogue, always.
    if (request.portable) {
        if (fs::exists(catalog, error) && !writable(catalog))
            report << "vinalis: Verwendet wird der Katalog " << catalog.string()
                   << ", der im portablen Programmordner liegt, selbst aber schreibgeschützt ist: "
                      "seine Lesezeichen werden angezeigt, Änderungen lassen sich aber erst speichern, "
                      "wenn die Datei beschreibbar ist (chmod u+w).\n";
        return ProgramDirectory{installed, false};
    }

    if (request.dataHome.empty() || !request.dataHome.is_absolute()) {
        report << "vinalis: Kein Ordner für persönliche Daten (HOME, XDG_DATA_HOME); "
                  "Lesezeichen können nicht gespeichert werden.\n";
        return ProgramDirectory{installed, false};
    }
    const fs::path folder = request.dataHome / "vinalis";
    const bool made = fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        report << "vinalis: Der Ordner " << folder.string()
               << " ließ sich nicht anlegen; Lesezeichen können nicht gespeichert werden.\n";
        return ProgramDirectory{installed, false};
    }
    // Notes in bookmarks are the user's own: a new folder is the user's alone.
    if (made)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);

    FolderLock lock(folder);
    removeStaleTemporaries(folder, report);
    linkGuide(installed / kGuideFolderName, folder / kGuideFolderName, report);
    updateCatalog(catalog, folder, request.beforeReplace, report);
    return ProgramDirectory{folder, true};
}

platform::Text programDirectoryOfThisProgram(const fs::path& dataFromExecutable, std::ostream& report)
{
    const Installation installation = findInstallation(executableDirectory(), dataFromExecutable);
    ProgramDirectoryRequest request;
    request.installedDirectory = installation.dataDirectory;
    request.portable = installation.portable;
    request.dataHome = defaultDataHome();
    // The folder keeps the file system's bytes all the way, also a name that
    // is not UTF-8 (pathToText).
    platform::Text directory = platform::pathToText(chooseProgramDirectory(request, report).directory);
    if (directory.empty() || directory.back() != u'/')
        directory += u'/';
    return directory;
}

} // namespace installation
