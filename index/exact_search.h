// index/exact_search.h: a search's condition answered from the catalogue's
// exact index (index/position_sets.h), without reading the entry table.
//
// The search form's condition is a tree of ANDs and ORs over three kinds of
// comparison: a LIKE on a searched column, an integer comparison on a flag
// or quality column, and the country code's equality. Each comparison has a
// set of positions: exactly its rows where the index knows them (a term of
// up to three units is one stored set; a longer term without a separator is
// the union of the sets of the words that hold it; a flag's condition is the
// union of the sets of the values that meet it), or else a superset of them
// (a term with a separator or a star inside, a surrogate). There is no NOT in
// the tree, so ANDs and ORs of such sets give a set that holds every row of
// the condition, and exactly them when every part was exact.
//
// The answer's set is kept on the connection and read by the table-valued
// function suche_treffer(key), which gives its positions in order (as the
// rowid of the list table, position + 1): the result list's rows in
// headword order without a sort.
//
// Anything that cannot be read, or fails a check the builder stored with it
// (a set's check word, its bitmap, a position beyond the entries, a
// directory's check word), makes the whole answer unusable: the caller then
// runs the plain statement, so a damaged index never changes an answer.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <optional>
#include <vector>

struct sqlite3;

namespace exact_index {

using platform::Text;

struct Condition {
    enum class Kind { And, Or, Like, Compare, Equals };
    Kind kind = Kind::And;
    std::vector<Condition> parts; // And, Or
    // Like: 0 headword, 1 description, 2 region (TextColumn); Compare: the
    // value column (kValueColumns); Equals: the country code.
    int column = 0;
    Text pattern; // Like: the LIKE pattern as written (a star for any run); Equals: the code
    enum class Op { Less, LessOrEqual, Equal, GreaterOrEqual, Greater, NotEqual };
    Op op = Op::Equal; // Compare
    int64_t number = 0; // Compare
};

// Registers suche_treffer on a connection; answer() does it on a
// connection's first search. Returns an SQLite result code.
int registerFunctions(sqlite3* db);

// Whether the catalogue on db has a usable exact index: its tables, its
// state row written for the present entry table and this layout, its
// triggers. The number of entries in entries.
bool hasExactIndex(sqlite3* db, uint32_t* entries = nullptr);

// What the index answers for a condition.
struct Answer {
    bool exact = false; // the set is exactly the condition's rows; else a superset
    uint64_t count = 0; // the set's size
    int64_t key = 0; // the argument of suche_treffer that gives the set
};

// Answers a condition over the index of db, or nothing when the index is
// missing, damaged or cannot answer a part (then the plain statement runs).
std::optional<Answer> answer(sqlite3* db, const Condition& condition);

// The statements of an answer: the rows the result list reads (positions 0,
// 1 and 4 to 8 of the entry table, from the list table) for an exact answer
// with the count statement that gives its size; for a superset, the rows of
// the set that meet `condition` (the statement's own condition as SQL: over
// the list table's copies of the columns with onList, the list's rows; else
// over the entry table, the entry rows), and no count statement (the rows
// are counted as they come).
struct Statements {
    Text statement;
    Text countStatement;
};
Statements statementsFor(const Answer& answer, const Text& condition, bool onList = false);

} // namespace exact_index
