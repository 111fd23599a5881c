// platform/database/internal.h: what the parts of the data-access layer
// share behind platform/database/database.h: a statement's literals, cut out of its
// text by the translation (translation.cpp) and bound as parameters
// by the recordset (recordset.cpp), and the prepared statements
// that an open connection keeps for its recordsets
// (connection.cpp).
#pragma once

#include "platform/types.h"

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::detail {

// A value cut out of a statement and bound as a parameter: a quoted text,
// or a decimal integer compared with something.
struct Literal {
    Text text;
    bool number = false; // text holds the digits of an integer
};

// Copies statement into sql with every single-quoted literal, and every
// plain integer right after a comparison, replaced by a numbered parameter
// "?N" whose value goes into literals, so that no literal's code units pass
// through the engine's parser. The statement is cut by the one lexer
// (platform/database/lexer.h). False when a literal or blob is not closed.
bool translateStatement(const Text& statement, Text& sql, std::vector<Literal>& literals);

// German dictionary order for ORDER BY on the program's connections, in a
// translated statement: a term that names a column declared COLLATE NOCASE
// (in a table that the statement names) gets COLLATE german, and a term's own
// COLLATE NOCASE becomes COLLATE german. The engine's NOCASE itself is left
// as it is, so an index on such a column stays in the order it was built in.
void orderInGerman(sqlite3* db, Text& sql);

// Registers like_exact(pattern, text) on a connection
// (platform/database/exact_like.cpp). Returns an SQLite result code.
int registerExactLike(sqlite3* db);

// Binds literals to the parameters ?1 to ?N of stmt. The texts are not
// copied: they must stay in place while the statement uses them. Returns an
// SQLite result code.
int bindLiterals(sqlite3_stmt* stmt, const std::vector<Literal>& literals);

// A statement that the open connection db keeps with exactly the translated
// text sql, taken out of its cache, or null.
sqlite3_stmt* takeKeptStatement(sqlite3* db, const Text& sql);

// Gives a statement that a recordset is done with back to its connection's
// cache (the oldest kept one goes when the cache is full), or finalizes it
// when its connection is closed.
void keepStatement(sqlite3* db, Text sql, sqlite3_stmt* stmt);

} // namespace platform::detail
