// tools/catalog/source.h: reading and checking the catalogue's source folder
// (the JSON files that catalog/FORMAT.md describes).
#pragma once

#include "model.h"

#include <filesystem>
#include <string>
#include <vector>

namespace catalog {

// Reads the source folder (laender/, regionen/, weine/, rebsorten/,
// lesezeichen/; the *.json files of each folder in the order of their names,
// their arrays joined; a missing folder gives no rows) and checks every row.
// Returns true with the rows in `data` when the source is sound. Otherwise
// returns false and adds one German message per fault to `errors`, each
// naming the file (relative to the folder) and the entry (its key, or its
// place in the file when the key itself is at fault). Faults: a file that is
// not JSON or not an array of objects, an unknown or doubled key, a required
// key missing, a value of the wrong JSON type, a duplicate key value, an
// unknown country code, a region missing from regionen/, a quality code
// outside 0 to 8 or an upper one below the lower, a year outside 1901 to
// 2154, a flag not 0 or 1, an addition naming a colour that the flags do
// not give, a text longer than the program keeps, one of the five folders
// that is no folder or a *.json in it that is no plain readable file (each
// named by its path), and the further rules of FORMAT.md that keep the
// program's statements and work texts sound. `data` is left in an
// unspecified state on failure.
bool readSource(const std::filesystem::path& folder, CatalogData& data, std::vector<std::string>& errors);

} // namespace catalog
