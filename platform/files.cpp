// platform/files.cpp: file names as text, file identities and starting a
// program with a file name (platform/files.h).
#include "platform/files.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

// Converts file names between raw bytes and UTF-16 text, tells whether a name still leads to the
// same file, and starts programs. pathToText walks the bytes with wellFormedAt and maps each
// undecodable byte to a surrogate of its own, which textToPath maps back, so the two must change
// together. An identity taken from an open descriptor or a path is later compared by
// catalogFileState with a fresh look at the path. startProgram passes names on as bytes and leaves
// the child to a detached thread.
extern char** environ;

namespace platform {

namespace fs = std::filesystem;

namespace {

// --- file names as text ----------------------------------------------------------

void appendUtf8(std::string& out, char32_t c)
{
    // Each continuation byte carries six bits: U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
    // Surrogates are not checked for here, so textToPath has to sort them out first.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at bytes[i] (Unicode's table
// of well-formed byte sequences: no overlong form, no surrogate, nothing
// above U+10FFFF), with its code point; 0 when there is none.
size_t wellFormedAt(const std::string& bytes, size_t i, char32_t& code)
{
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b0 = at(i);
    if (b0 < 0x80) {
        code = b0;
        return 1;
    }
    size_t length = 0;
    // These bounds apply to the second byte alone, where the lead byte can narrow the range: E0 80
    // would begin an overlong form and ED A0 a surrogate.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        low = b0 == 0xE0 ? 0xA0 : 0x80;
        high = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        low = b0 == 0xF0 ? 0x90 : 0x80;
        high = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Tested before the loop, so a sequence cut off by the end of the name is malformed and never
    // read past.
    if (i + length > bytes.size())
        return 0;
    // The mask drops the length marker of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    code = b0 & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const unsigned char b = at(i + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
            return 0;
        code = (code << 6) | (b & 0x3F);
    }
    return length;
}

} // namespace

Text pathToText(const fs::path& path)
{
    const std::string& bytes = path.native();
    Text text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        const size_t length = wellFormedAt(bytes, i, code);
        if (length == 0) {
            // ASCII always decodes, so only 0x80 and above get here: a Latin-1 E9 becomes U+DCE9.
            // Advancing by one byte lets the next one start a valid sequence.
            text += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(code);
        }
        i += length;
    }
    return text;
}

fs::path textToPath(const Text& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Pairs are consumed whole, or the low half of U+10080 (D800 DC80) would be written as the
        // bare byte 80.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(bytes, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            bytes += static_cast<char>(unit - 0xDC00); // a byte kept by pathToText
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(bytes, 0xFFFD);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return fs::path(bytes);
}

std::optional<FileIdentity> fileIdentity(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> fileIdentity(int fd)
{
    struct stat info {};
    // Asks the descriptor, so the answer stays that of the opened file even after its name is
    // taken over.
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

CatalogFile catalogFileState(const fs::path& path, const FileIdentity& opened)
{
    const std::optional<FileIdentity> now = fileIdentity(path);
    if (!now)
        return CatalogFile::Missing;
    return *now == opened ? CatalogFile::Same : CatalogFile::Replaced;
}

bool startProgram(const fs::path& program, const fs::path& argument)
{
    const std::string name = program.native();
    const std::string value = argument.native();
    if (name.empty()) {
        return false;
    }
    char* argv[] = {const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str()), nullptr};
    pid_t child = 0;
    // The error comes back as the return value, not through errno.
    if (::posix_spawnp(&child, name.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    // Nobody waits for the program; a thread of its own collects it when it
    // ends, so that no finished child is left behind.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated; other errors end it.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace platform
