// installation/catalog_copy.cpp: the user's copy of the installed catalogue
// and the bookmarks carried over into a new one (catalog_copy.h).
//
// Nothing here may cost the user a bookmark. The user's copy of the
// catalogue is only ever replaced by a rename of a complete, synced file
// that already holds the user's bookmarks; every failure before that rename
// leaves the copy as it was. The stamp is written after the rename, so a
// crash between the two only makes the next start carry the bookmarks over
// once more, from the new copy into a fresh one: the same rows again.
#include "installation/catalog_copy.h"

#include "data/schema.h"
#include "data/text_codec.h"
#include "installation/program_directory.h"
#include "platform/database/database.h"
#include "platform/files.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

namespace installation {

namespace fs = std::filesystem;
using platform::Text;

namespace {

// What the stamp records of the installed catalogue a copy was made from.
struct Stamp {
    uintmax_t size = 0;
    int64_t modified = 0; // nanoseconds since the epoch
    std::string sha256; // lower-case hex
};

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

std::string utf8(const Text& text)
{
    return platform::textToPath(text).string();
}

// Runs a statement that returns no rows; false when it did not run.
bool run(platform::Connection& db, const Text& statement)
{
    platform::Recordset recordset;
    return recordset.open(&db, statement, platform::CursorType::Dynamic, platform::LockType::Optimistic) ==
           platform::DbResult::Ok;
}

// Every column of the bookmark table, in the schema's order, as a list for
// a statement: "Nr, id_vinalis, Beschreibung, Notiz".
Text bookmarkColumnList()
{
    Text list;
    for (const schema::Column& column : schema::kBookmarkColumns)
        list += (list.empty() ? u"" : u", ") + Text(column.name);
    return list;
}

// One value as it stands in an INSERT: a text between single quotes (bound
// as a parameter with every code unit by the data-access layer), an integer
// as its digits, null as NULL.
Text literal(const platform::Value& value)
{
    switch (value.kind) {
    case platform::Value::Kind::Null:
        return u"NULL";
    case platform::Value::Kind::Integer:
        return decimalText(value.integer);
    case platform::Value::Kind::Text:
        break;
    }
    return u"'" + withDoubledQuotes(value.text) + u"'";
}

// The INSERT statements that give the bookmark table the rows that the
// user's copy holds, read on the connection that holds its write lock.
bool readBookmarks(platform::Connection& old, std::vector<Text>& inserts, std::string& error)
{
    const Text columns = bookmarkColumnList();
    platform::Recordset rows;
    if (rows.open(&old, u"SELECT " + columns + u" FROM " + schema::kBookmarkTable, platform::CursorType::Dynamic,
                  platform::LockType::ReadOnly) != platform::DbResult::Ok) {
        error = "die Lesezeichen der bisherigen Kopie ließen sich nicht lesen";
        return false;
    }
    for (; !rows.isEof(); rows.moveNext()) {
        Text values;
        for (int i = 0; i < schema::bookmark::kColumnCount; ++i)
            values += (i ? u", " : u"") + literal(rows.value(i));
        inserts.push_back(u"INSERT INTO " + Text(schema::kBookmarkTable) + u" (" + columns + u") VALUES (" + values +
                          u")");
    }
    if (rows.stepResult() != platform::DbResult::Ok) {
        error = "die Lesezeichen der bisherigen Kopie ließen sich nicht vollständig lesen";
        return false;
    }
    return true;
}

// Replaces the bookmark rows of the database at target by the rows of the
// old copy (read on old), in one transaction, and closes it.
bool carryBookmarks(const fs::path& target, platform::Connection& old, std::string& error)
{
    std::vector<Text> inserts;
    if (!readBookmarks(old, inserts, error))
        return false;
    platform::Connection db;
    if (db.open(platform::pathToText(target)) != platform::DbResult::Ok) {
        error = "der neue Katalog ist keine lesbare Datenbank";
        return false;
    }
    if (!db.hasTable(schema::kBookmarkTable)) {
        error = "der neue Katalog hat keine Tabelle " + utf8(schema::kBookmarkTable);
        return false;
    }
    bool ok = run(db, u"BEGIN") && run(db, u"DELETE FROM " + Text(schema::kBookmarkTable));
    for (size_t i = 0; ok && i < inserts.size(); ++i)
        ok = run(db, inserts[i]);
    if (!ok) {
        error = "die Lesezeichen passen nicht in die Tabelle " + utf8(schema::kBookmarkTable) + " des neuen Katalogs";
        run(db, u"ROLLBACK");
        return false;
    }
    // Every row of the user's table must have arrived, not one more.
    platform::Recordset count;
    const bool counted =
        count.open(&db, u"SELECT count(*) FROM " + Text(schema::kBookmarkTable), platform::CursorType::Dynamic,
                   platform::LockType::ReadOnly) == platform::DbResult::Ok &&
        !count.isEof() && count.value(0).kind == platform::Value::Kind::Integer &&
        count.value(0).integer == static_cast<int32_t>(inserts.size());
    count.close();
    if (!counted) {
        error = "die Lesezeichen kamen nicht vollständig an";
        run(db, u"ROLLBACK");
        return false;
    }
    if (!run(db, u"COMMIT")) {
        error = "die Lesezeichen ließen sich nicht in den neuen Katalog schreiben";
        run(db, u"ROLLBACK");
        return false;
    }
    db.close();
    return true;
}

// How long the upgrade waits for a running instance's save to end before
// it leaves the copy for the next start.
constexpr auto kGuardWait = std::chrono::milliseconds(5000);

// Takes the write lock of the user's copy on guard (opened on it), waiting
// for a running instance's save to end.
bool lockCopy(platform::Connection& guard, const fs::path& copy, std::string& error)
{
    if (guard.open(platform::pathToText(copy)) != platform::DbResult::Ok) {
        error = "die bisherige Kopie ist keine lesbare Datenbank";
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Each try may wait for the lock once more (the data-access layer's
        // bounded wait of one user action).
        platform::beginUserAction();
        platform::Recordset begin;
        if (begin.open(&guard, u"BEGIN IMMEDIATE", platform::CursorType::Dynamic, platform::LockType::Optimistic) ==
            platform::DbResult::Ok)
            return true;
        if (begin.openCause() != platform::DbCause::Locked || std::chrono::steady_clock::now() - start >= kGuardWait) {
            error = begin.openCause() == platform::DbCause::Locked
                        ? "ein laufendes Vinalis hält die bisherige Kopie gesperrt"
                        : "die bisherige Kopie ließ sich nicht sperren";
            return false;
        }
    }
}

} // namespace

void updateCatalog(const fs::path& installed, const fs::path& folder, const std::function<void()>& beforeReplace,
                   std::ostream& report)
{
    const fs::path copy = folder / schema::kCatalogFileName;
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

    TemporaryFile fresh(folder, schema::kCatalogFileName);
    bool ok = fresh.valid();
    if (!ok)
        reason = folder.string() + ": " + systemError();
    ok = ok && copyInto(installed, fresh, reason) && fresh.closeFile();
    // A running instance of the program may save into the user's copy at any
    // time. From before its bookmarks are read until the new file has taken
    // its name, the old copy's write lock is held here, so that no save lands
    // in the old file after the bookmarks were carried over: such a save
    // waits for the lock, and then finds the file replaced and fails.
    platform::Connection guard;
    bool guarded = false;
    if (ok && haveCopy)
        ok = guarded = lockCopy(guard, copy, reason);
    if (ok && haveCopy)
        ok = carryBookmarks(fresh.path(), guard, reason);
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
        run(guard, u"ROLLBACK");
    guard.close();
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

} // namespace installation
