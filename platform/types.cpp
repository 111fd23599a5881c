// platform/types.cpp: conversions between the program's 16-bit text and
// UTF-8, for file names, diagnostics and the scenario transcripts.
//
// Both directions go through ICU, which replaces every ill-formed sequence
// (a lone surrogate in 16-bit text, a bad byte sequence in UTF-8) by U+FFFD
// instead of failing, so a conversion always gives a text.
#include "platform/types.h"

#include <unicode/ustring.h>

#include <climits>

namespace platform {

std::string toUtf8(const Text& text)
{
    if (text.empty()) {
        return {};
    }
    // One code unit gives at most three bytes (a lone surrogate becomes the
    // three bytes of U+FFFD; a pair of two units gives four bytes).
    if (text.size() > static_cast<size_t>(INT32_MAX / 3)) {
        return {};
    }
    std::string result(text.size() * 3, '\0');
    int32_t written = 0;
    int32_t substitutions = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &written,
                       reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0xFFFD,
                       &substitutions, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    result.resize(static_cast<size_t>(written));
    return result;
}

Text fromUtf8(const std::string& text)
{
    if (text.empty()) {
        return {};
    }
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        return {};
    }
    // One byte gives at most one code unit (a bad byte becomes one U+FFFD,
    // four bytes give a surrogate pair).
    Text result(text.size(), u'\0');
    int32_t written = 0;
    int32_t substitutions = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()), &written,
                         text.data(), static_cast<int32_t>(text.size()), 0xFFFD, &substitutions, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    result.resize(static_cast<size_t>(written));
    return result;
}

} // namespace platform
