// tools/catalog/exact_index.h: the catalogue's exact search index, written
// by the builder once every entry is in (index/position_sets.h describes its
// tables).
#pragma once

#include <string>

struct sqlite3;

namespace catalog {

// Writes the exact index into the catalogue open on db, inside the builder's
// transaction, from the entries already written. False with a message in
// error when the engine refuses.
bool writeExactIndex(sqlite3* db, std::string& error);

} // namespace catalog
