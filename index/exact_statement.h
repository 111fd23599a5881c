// index/exact_statement.h: a statement of the search form's shape, run over
// the exact index.
//
// The shape: "SELECT * FROM vinalis WHERE <condition> ORDER by STICHWORT",
// the condition made of ANDs, ORs and parentheses over "column LIKE 'text'"
// on the headword, the description or the region, "flag > 0" and the other
// integer comparisons on the flag and quality columns, and "Land = 'code'".
// Such a statement is answered from the index: the count from its set, the
// rows from the list table in headword order. Any other statement, a
// catalogue without a usable index, and a damaged index give nothing: the
// statement then runs as written.
#pragma once

#include "index/exact_search.h"

#include <optional>

struct sqlite3;

namespace exact_index {

// The condition of a statement of the search form's shape, or nothing.
std::optional<Condition> searchCondition(const Text& statement);

// The condition as SQL over the entry table (the description compared with
// like_exact), or with onList over the list table's copies of the columns
// (for a condition without the description), for the rows of an answer
// that only narrows.
Text conditionSql(const Condition& condition, bool onList = false);

// Whether the condition compares the description.
bool comparesDescription(const Condition& condition);

// The statements that run a statement of the search form's shape over the
// index of db, or nothing (then it runs as written).
std::optional<Statements> searchStatements(sqlite3* db, const Text& statement);

} // namespace exact_index
