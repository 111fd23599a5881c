// tools/catalog/source_files.cpp: what a path of the source is, and reading
// a plain file, with the POSIX calls that tell a FIFO, a device, a symbolic
// link to nothing and one in a circle apart.
#include "source_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace catalog {

namespace fs = std::filesystem;

namespace {

// What kind of thing a stat() result is, for a message.
const char* kindName(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "ein Ordner";
    }
    if (S_ISREG(mode)) {
        return "eine Datei";
    }
    if (S_ISFIFO(mode)) {
        return "eine benannte Pipe (FIFO)";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "ein Gerät";
    }
    if (S_ISSOCK(mode)) {
        return "ein Socket";
    }
    return "etwas Unbekanntes";
}

} // namespace

// True when nothing at all is at `path` (not even a symbolic link).
bool pathAbsent(const fs::path& path)
{
    struct stat link {};
    return ::lstat(path.c_str(), &link) != 0 && errno == ENOENT;
}

// The system's reason for a failed call, in German where it is a common one.
std::string systemReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "keine Berechtigung";
    case ENOENT:
        return "nicht vorhanden";
    case EISDIR:
        return "ist ein Ordner";
    default:
        return std::strerror(error);
    }
}

// Why `path` cannot serve as a folder (`folder`) or as a plain file of the
// source, or empty when it can. Symbolic links are followed; one whose
// target is missing, or a chain of them that runs in a circle, is named as
// such.
std::string unusablePath(const fs::path& path, bool folder)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        return "lässt sich nicht prüfen (" + systemReason(errno) + ")";
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        const int error = errno;
        if (error == ELOOP) {
            return "ist ein symbolischer Verweis, der im Kreis führt";
        }
        if (error == ENOENT && S_ISLNK(link.st_mode)) {
            return "ist ein symbolischer Verweis auf ein Ziel, das es nicht gibt";
        }
        return "lässt sich nicht prüfen (" + systemReason(error) + ")";
    }
    if (folder ? S_ISDIR(target.st_mode) : S_ISREG(target.st_mode)) {
        return std::string();
    }
    return std::string("ist ") + kindName(target.st_mode) + (folder ? ", kein Ordner" : ", keine gewöhnliche Datei");
}

// The whole content of a plain file; false with a message part when it
// cannot be read. The file is opened without waiting (a FIFO put in its
// place since it was checked would otherwise hold the builder forever) and
// checked again once open.
bool readWholeFile(const fs::path& path, std::string& text, std::string& problem)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = "lässt sich nicht öffnen (" + systemReason(errno) + ")";
        return false;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        problem = std::string("ist ") + kindName(opened.st_mode) + ", keine gewöhnliche Datei";
        ::close(fd);
        return false;
    }
    text.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            text.append(chunk, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            problem = "lässt sich nicht lesen (" + systemReason(errno) + ")";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

} // namespace catalog
