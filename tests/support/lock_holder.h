// tests/support/lock_holder.h: another process on the catalogue: a child
// with its own SQLite connection that takes a lock (or does anything else
// on the file), tells the parent when it holds it, and keeps it until it is
// stopped. With BEGIN EXCLUSIVE it is a writer in its commit: no reader of
// another process gets in.
#pragma once

#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// A child process that runs body on its own connection to the catalogue and
// tells the parent once it holds what it should ('L'), then runs on until it
// is killed.
class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& catalog, const std::function<bool(sqlite3*, int ready)>& body)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            sqlite3* db = nullptr;
            sqlite3_open_v2(catalog.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            if (!body(db, ready[1])) {
                const char failed = 'F';
                (void)!::write(ready[1], &failed, 1);
            }
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        started_ = ::read(ready[0], &answer, 1) == 1 && answer == 'L';
        ::close(ready[0]);
    }
    ~ChildProcess() { stop(); }
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    bool started() const { return started_; }

    // Holds a write transaction begun with begin ("BEGIN EXCLUSIVE": no
    // reader gets in) until it is stopped.
    static std::function<bool(sqlite3*, int)> holding(const std::string& begin)
    {
        return [begin](sqlite3* db, int ready) {
            if (sqlite3_exec(db, (begin + "; DELETE FROM Lesezeichen;").c_str(), nullptr, nullptr, nullptr) !=
                SQLITE_OK)
                return false;
            const char locked = 'L';
            return ::write(ready, &locked, 1) == 1;
        };
    }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

} // namespace testing_support
