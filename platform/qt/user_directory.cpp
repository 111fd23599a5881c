// platform/qt/user_directory.cpp: the program directory, and the private
// program directory of a user of a system-wide installation.
//
// Nothing here may cost the user a bookmark. The user's copy of the
// catalogue is only ever replaced by a rename of a complete, synced file
// that already holds the user's bookmarks; every failure before that rename
// leaves the copy as it was. The stamp is written after the rename, so a
// crash between the two only makes the next start carry the bookmarks over
// once more, from the new copy into a fresh one: the same rows again.
#include "platform/qt/user_directory.h"

#include "platform/database/database.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

// What the stamp records of the installed catalogue a copy was made from.
struct Stamp {
    uintmax_t size = 0;
    int64_t modified = 0; // nanoseconds since the epoch
    std::string sha256; // lower-case hex
};

bool defaultWritable(const fs::path& path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

std::string systemError()
{
    return std::strerror(errno);
}

// Size and modification time of a regular file; nothing for anything else.
std::optional<Stamp> identity(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    Stamp stamp;
    stamp.size = static_cast<uintmax_t>(info.st_size);
    stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

// Read through the name's own bytes: a QFile would need the name as a
// QString, which cannot hold a name that is not UTF-8.
std::string sha256Of(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return {};
        }
        hash.addData(QByteArrayView(buffer, got));
    }
    ::close(fd);
    return hash.result().toHex().toStdString();
}

std::optional<Stamp> readStamp(const fs::path& path)
{
    std::ifstream in(path);
    std::string tag;
    Stamp stamp;
    if (!(in >> tag >> stamp.size >> stamp.modified >> stamp.sha256) || tag != "vinalis-katalog-1")
        return std::nullopt;
    return stamp;
}

bool syncFile(const fs::path& path, bool directory)
{
    const int fd = ::open(path.c_str(), O_RDONLY | (directory ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A new file in folder, named after base, open for writing; removed again
// when the object goes unless kept.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& folder, const std::string& base)
    {
        std::string pattern = (folder / (base + ".tmp-XXXXXX")).string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ >= 0)
            path_ = pattern;
    }
    ~TemporaryFile()
    {
        closeFile();
        if (!kept_ && !path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const fs::path& path() const { return path_; }
    bool closeFile()
    {
        if (fd_ < 0)
            return true;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }
    // Renames the file over target (after syncing it) and keeps it there.
    bool renameOver(const fs::path& target)
    {
        if (!closeFile() || !syncFile(path_, false))
            return false;
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        kept_ = true;
        syncFile(target.parent_path(), true);
        return true;
    }

private:
    fs::path path_;
    int fd_ = -1;
    bool kept_ = false;
};

bool copyInto(const fs::path& source, TemporaryFile& target, std::string& error)
{
    const int in = ::open(source.c_str(), O_RDONLY);
    if (in < 0) {
        error = source.string() + ": " + systemError();
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = source.string() + ": " + systemError();
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(target.fd(), buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                error = target.path().string() + ": " + systemError();
                ::close(in);
                return false;
            }
            done += put;
        }
    }
    ::close(in);
    return ok;
}

bool writeStamp(const fs::path& folder, const Stamp& stamp, std::string& error)
{
    TemporaryFile file(folder, kCatalogStampName);
    if (!file.valid()) {
        error = folder.string() + ": " + systemError();
        return false;
    }
    std::ostringstream text;
    text << "vinalis-katalog-1 " << stamp.size << ' ' << stamp.modified << ' ' << stamp.sha256 << '\n';
    const std::string bytes = text.str();
    if (::write(file.fd(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        !file.renameOver(folder / kCatalogStampName)) {
        error = (folder / kCatalogStampName).string() + ": " + systemError();
        return false;
    }
    return true;
}

// --- carrying the bookmarks over ----------------------------------------------

std::string quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

class Connection {
public:
    ~Connection()
    {
        if (db_)
            sqlite3_close(db_);
    }
    bool open(const fs::path& path)
    {
        return sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
               registerCatalogDialect(db_) == SQLITE_OK;
    }
    bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The first column of every row of a statement, as text.
    bool column(const std::string& sql, std::vector<std::string>& values, int index = 0)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, index);
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    }
    bool attach(const fs::path& path, const char* name)
    {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = std::string("ATTACH DATABASE ?1 AS ") + name;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    }
    void waitForLocks(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }
    bool close()
    {
        const bool ok = sqlite3_close(db_) == SQLITE_OK;
        db_ = nullptr;
        return ok;
    }
    std::string error() const { return db_ ? sqlite3_errmsg(db_) : "kein Speicher"; }

private:
    sqlite3* db_ = nullptr;
};

// Replaces the bookmark rows of the database at target by those of the
// user's copy at source, in one transaction, and closes it.
bool carryBookmarks(const fs::path& target, const fs::path& source, std::string& error)
{
    Connection db;
    if (!db.open(target) || !db.attach(source, "bisher")) {
        error = db.error();
        return false;
    }
    std::vector<std::string> newColumns;
    std::vector<std::string> oldColumns;
    if (!db.column("PRAGMA main.table_info(Lesezeichen)", newColumns, 1) ||
        !db.column("PRAGMA bisher.table_info(Lesezeichen)", oldColumns, 1)) {
        error = db.error();
        return false;
    }
    if (newColumns.empty()) {
        error = "der neue Katalog hat keine Tabelle Lesezeichen";
        return false;
    }
    std::string list;
    for (const std::string& column : oldColumns) {
        bool found = false;
        for (const std::string& candidate : newColumns)
            found = found || sqlite3_stricmp(candidate.c_str(), column.c_str()) == 0;
        if (!found) {
            error = "der neue Katalog hat keine Spalte Lesezeichen." + column;
            return false;
        }
        list += (list.empty() ? "" : ", ") + quoted(column);
    }
    std::vector<std::string> counts;
    // A deferred transaction: it writes only the new file, and reads the
    // old copy, whose write lock the caller holds (see updateCatalog).
    bool ok = db.exec("BEGIN") && db.exec("DELETE FROM main.Lesezeichen");
    if (ok && !oldColumns.empty())
        ok = db.exec("INSERT INTO main.Lesezeichen (" + list + ") SELECT " + list + " FROM bisher.Lesezeichen");
    // Every row of the user's table must have arrived, not one more.
    ok = ok && db.column("SELECT (SELECT count(*) FROM main.Lesezeichen) = " +
                             std::string(oldColumns.empty() ? "0" : "(SELECT count(*) FROM bisher.Lesezeichen)"),
                         counts);
    if (ok && (counts.size() != 1 || counts[0] != "1")) {
        error = "die Lesezeichen kamen nicht vollständig an";
        db.exec("ROLLBACK");
        return false;
    }
    ok = ok && db.exec("COMMIT") && db.exec("DETACH DATABASE bisher");
    if (!ok) {
        error = db.error();
        db.exec("ROLLBACK");
        return false;
    }
    if (!db.close()) {
        error = "die Datenbank ließ sich nicht schließen";
        return false;
    }
    return true;
}

// --- the parts of the private directory -----------------------------------------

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

// How long the upgrade waits for a running instance's save to end before
// it leaves the copy for the next start.
constexpr int kGuardWaitMs = 5000;

// Brings the user's copy of the catalogue up to date with the installed one.
void updateCatalog(const fs::path& installed, const fs::path& folder, const std::function<void()>& beforeReplace,
                   std::ostream& report)
{
    const fs::path copy = folder / kCatalogFileName;
    std::optional<Stamp> current = identity(installed);
    if (!current)
        return; // nothing installed: the user's copy, if any, goes on serving
    std::error_code error;
    const bool haveCopy = fs::exists(copy, error);
    const std::optional<Stamp> recorded = readStamp(folder / kCatalogStampName);
    if (haveCopy && recorded && recorded->size == current->size && recorded->modified == current->modified)
        return;
    current->sha256 = sha256Of(installed);
    if (current->sha256.empty()) {
        report << "vinalis: Der installierte Katalog " << installed.string() << " ist nicht lesbar.\n";
        return;
    }
    std::string reason;
    if (haveCopy && recorded && recorded->sha256 == current->sha256) {
        // Only touched: the same catalogue; remember its new time.
        if (!writeStamp(folder, *current, reason))
            report << "vinalis: " << reason << "\n";
        return;
    }

    TemporaryFile fresh(folder, kCatalogFileName);
    bool ok = fresh.valid();
    if (!ok)
        reason = folder.string() + ": " + systemError();
    ok = ok && copyInto(installed, fresh, reason) && fresh.closeFile();
    // A running instance of the program may save into the user's copy at any
    // time. From before its bookmarks are read until the new file has taken
    // its name, the old copy's write lock is held here, so that no save lands
    // in the old file after the bookmarks were carried over: such a save
    // waits for the lock, and then finds the file replaced and fails.
    Connection guard;
    bool guarded = false;
    if (ok && haveCopy) {
        ok = guard.open(copy);
        if (ok) {
            guard.waitForLocks(kGuardWaitMs);
            ok = guarded = guard.exec("BEGIN IMMEDIATE");
        }
        if (!ok)
            reason = guard.error();
    }
    if (ok && haveCopy)
        ok = carryBookmarks(fresh.path(), copy, reason);
    // A journal beside the new file would belong to another database.
    if (ok &&
        (fs::exists(fresh.path().string() + "-journal", error) || fs::exists(fresh.path().string() + "-wal", error))) {
        reason = "nach dem Übertragen blieb ein Journal zurück";
        ok = false;
    }
    if (ok && beforeReplace)
        beforeReplace();
    if (ok && !fresh.renameOver(copy)) {
        reason = copy.string() + ": " + systemError();
        ok = false;
    }
    if (guarded)
        guard.exec("ROLLBACK");
    if (!ok) {
        if (haveCopy)
            report << "vinalis: Der neue Katalog konnte nicht übernommen werden (" << reason
                   << "); die bisherige Kopie mit Ihren Lesezeichen bleibt in Gebrauch: " << copy.string() << "\n";
        else
            report << "vinalis: Der Katalog konnte nicht nach " << copy.string() << " kopiert werden (" << reason
                   << ").\n";
        return;
    }
    if (!writeStamp(folder, *current, reason))
        report << "vinalis: " << reason << "\n";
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

// Whether name is that of a temporary file that this code makes in the
// private folder: base + ".tmp-" + the six letters or digits of mkstemp,
// possibly with the suffix of a journal the engine left beside it.
bool isOwnTemporary(const std::string& name, const std::string& base)
{
    const std::string prefix = base + ".tmp-";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 6)
        return false;
    for (size_t i = prefix.size(); i < prefix.size() + 6; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    const std::string rest = name.substr(prefix.size() + 6);
    return rest.empty() || rest == "-journal" || rest == "-wal" || rest == "-shm";
}

// Every temporary file of ours is made, and renamed or removed, while the
// folder's lock is held; one found while holding it was left by a start that
// was killed (an upgrade leaves a file the size of the catalogue).
void removeStaleTemporaries(const fs::path& folder, std::ostream& report)
{
    std::error_code error;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isOwnTemporary(name, kCatalogFileName) || isOwnTemporary(name, kCatalogStampName) ||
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

fs::path executableDirectory()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error && executable.is_absolute())
        return executable.parent_path();
    const QByteArray native = QFile::encodeName(QCoreApplication::applicationDirPath());
    return fs::path(std::string(native.constData(), static_cast<size_t>(native.size())));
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
    const fs::path catalog = installed / kCatalogFileName;
    std::error_code error;
    // A folder the user may write runs in place, whatever its catalogue's
    // mode: its bookmarks are those of its own catalogue, always.
    if (writable(installed)) {
        if (fs::exists(catalog, error) && !writable(catalog))
            report << "vinalis: Verwendet wird der Katalog " << catalog.string()
                   << ", der im beschreibbaren Programmordner liegt, selbst aber schreibgeschützt ist: "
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

} // namespace platform
