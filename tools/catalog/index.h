// tools/catalog/index.h: the catalogue's search index, written by the
// builder once every entry is in (index/search_index.h describes it).
#pragma once

#include <string>

struct sqlite3;

namespace catalog {

// Writes the search index into the catalogue open on db, inside the
// builder's transaction, from the entries already written. False with a
// message in error when the engine refuses.
bool writeSearchIndex(sqlite3* db, std::string& error);

} // namespace catalog
