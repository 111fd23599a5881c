// index/search_index.h: the catalogue's statement rewriter: the search
// over the catalogue's exact index, and the exact comparison of the
// scrambled description.
//
// installCatalogRewriter installs rewriteStatement as the data-access
// layer's statement rewriter (platform/database/statement_hook.h), which
// hands it every statement before it translates it. Two things happen there:
// - A search statement of the search form's shape ("SELECT * FROM vinalis
//   WHERE ... ORDER by STICHWORT" over the searched columns only) is
//   answered from the exact index (index/exact_search.h) when the catalogue
//   has one that is current and passes its checks.
// - Any other statement, and a search on a catalogue without a usable exact
//   index, runs as it is, except that "Text_Klein LIKE '...'" becomes an
//   exact comparison, code unit for code unit: both sides of it were
//   lower-cased before they were scrambled, so folding the scrambled units
//   again would match characters that merely scramble to the two cases of
//   one letter. Every other column keeps the case-insensitive LIKE, and so
//   does a comparison whose column or pattern is only a part of an operand
//   ("Text_Klein LIKE 'a' || '*'").
// Tables of an index an earlier builder wrote are never read: such a
// catalogue searches with the plain statement, whatever they hold.
#pragma once

#include "platform/database/statement_hook.h"
#include "platform/types.h"

struct sqlite3;

namespace search_index {

using platform::Char;
using platform::Text;

// A text folded code point by code point the way the catalogue's LIKE folds
// (Unicode simple lower-case mapping): what a case-insensitive column's
// LIKE compares.
Text foldForSearch(const Text& text);

// What a statement becomes on this connection: the statement to run, and
// for a search over the exact index the statement that counts its rows
// (empty: count as usual). The data-access layer's StatementRewriter.
platform::RewrittenStatement rewriteStatement(sqlite3* db, const Text& statement);

// Installs rewriteStatement for every connection of the process. The
// program, the scenario runner, the catalogue builder, the benchmarks and
// the tests call it once at their start.
void installCatalogRewriter();

} // namespace search_index
