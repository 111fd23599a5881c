// tools/catalog/source_files.h: how the source reader finds its folders
// and files: what a path is (following symbolic links), and reading a plain
// file without waiting on a FIFO. Every failure comes back as a German
// message part that the caller puts after the path.
#pragma once

#include <filesystem>
#include <string>

namespace catalog {

// True when nothing at all is at `path` (not even a symbolic link).
bool pathAbsent(const std::filesystem::path& path);

// Why `path` cannot serve as a folder (`folder`) or as a plain file of the
// source ("ist eine Datei, kein Ordner", "ist ein symbolischer Verweis, der
// im Kreis führt"), or empty when it can. Symbolic links are followed.
std::string unusablePath(const std::filesystem::path& path, bool folder);

// The whole content of a plain file into `text`; false with a message part
// in `problem` when it cannot be opened or read or is no plain file once
// open.
bool readWholeFile(const std::filesystem::path& path, std::string& text, std::string& problem);

// The system's reason for a failed call (an errno value), in German where
// it is a common one.
std::string systemReason(int error);

} // namespace catalog
