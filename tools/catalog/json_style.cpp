// tools/catalog/json_style.cpp: the source files' layout. nlohmann-json
// writes every scalar (so escaping and number formats are the library's);
// only the line breaks and indentation are laid out here, because the
// library's pretty printer puts each year of a vintage list on a line of its
// own, which makes the files long and their diffs noisy.
#include "json_style.h"

#include <algorithm>

namespace catalog {

namespace {

using json = nlohmann::ordered_json;

bool isPlain(const json& value)
{
    return !value.is_object() && !value.is_array();
}

void write(const json& value, int indent, std::string& out)
{
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    const std::string outer(static_cast<size_t>(indent), ' ');
    if (value.is_object()) {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto& item : value.items()) {
            if (!first) {
                out += ",\n";
            }
            first = false;
            out += inner;
            out += json(item.key()).dump(-1, ' ', false, json::error_handler_t::strict);
            out += ": ";
            write(item.value(), indent + 2, out);
        }
        out += "\n" + outer + "}";
    } else if (value.is_array()) {
        if (value.empty()) {
            out += "[]";
            return;
        }
        if (std::all_of(value.begin(), value.end(), isPlain)) {
            out += "[";
            for (size_t i = 0; i < value.size(); ++i) {
                if (i > 0) {
                    out += ", ";
                }
                out += value[i].dump(-1, ' ', false, json::error_handler_t::strict);
            }
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            if (i > 0) {
                out += ",\n";
            }
            out += inner;
            write(value[i], indent + 2, out);
        }
        out += "\n" + outer + "]";
    } else {
        out += value.dump(-1, ' ', false, json::error_handler_t::strict);
    }
}

} // namespace

std::string formatSourceJson(const nlohmann::ordered_json& value)
{
    std::string out;
    write(value, 0, out);
    out += "\n";
    return out;
}

} // namespace catalog
