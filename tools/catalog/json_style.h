// tools/catalog/json_style.h: the layout in which the export writes the
// catalogue's source files.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace catalog {

// Formats a value as the source files are laid out: objects with one key per
// line and two blanks of indentation per level, keys in the value's own
// order, arrays of objects one object per line block, arrays of plain values
// (the years of a vintage category) on one line as [2000, 2004]; text as
// UTF-8 with only the characters escaped that JSON requires. The result ends
// with a line feed. The same value always gives the same bytes.
std::string formatSourceJson(const nlohmann::ordered_json& value);

} // namespace catalog
