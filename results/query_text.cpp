// results/query_text.cpp: statements into queryBuffer, single values out of
// the catalogue, decimal numbers as text.
#include "results/query_text.h"

#include <algorithm>
#include <string>
#include <vector>

using platform::Char;
using platform::Text;

bool setQueryText(CatalogConnection& catalog, const Text& statement)
{
    if (catalog.queryBuffer == nullptr || statement.size() >= static_cast<size_t>(kQueryBufferChars)) {
        return false;
    }
    std::copy(statement.begin(), statement.end(), catalog.queryBuffer);
    catalog.queryBuffer[statement.size()] = 0;
    return true;
}

Text queryText(const CatalogConnection& catalog)
{
    if (catalog.queryBuffer == nullptr) {
        return {};
    }
    size_t length = 0;
    while (length < static_cast<size_t>(kQueryBufferChars) && catalog.queryBuffer[length] != 0) {
        ++length;
    }
    return Text(catalog.queryBuffer, length);
}

bool fetchValue(CatalogConnection& catalog, const Text& statement, int capacity, Text& value)
{
    if (capacity < 1) {
        return false;
    }
    // The destination starts with what the caller's text holds, so that a
    // query without a row leaves it as it was, as fetchFirstValue promises.
    std::vector<Char> destination(static_cast<size_t>(capacity), 0);
    const size_t kept = std::min(value.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(value.begin(), kept, destination.begin());
    if (!setQueryText(catalog, statement)) {
        value.resize(kept);
        return false;
    }
    const bool ran = fetchFirstValue(catalog, destination.data(), capacity);
    value = Text(destination.data());
    return ran;
}

Text decimalText(int64_t number)
{
    const std::string digits = std::to_string(number);
    return Text(digits.begin(), digits.end());
}
