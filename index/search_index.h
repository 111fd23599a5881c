// index/search_index.h: the search index of a catalogue, and the
// catalogue's statement rewriter: the exact comparison of the scrambled
// description and the search over the index.
//
// The catalogue builder may write, beside the entry table, a search index:
// a narrow table of the searched columns in German headword order
// (kOrderTable, its rowid is the place in that order) and three contentless
// FTS5 tables with the trigram tokenizer whose rowids are those places: the
// lower-case headword and the region, each folded as the catalogue's LIKE
// folds, and the scrambled lower-case description as it is stored (nothing
// readable: the description is indexed only in its scrambled form).
//
// installCatalogRewriter installs rewriteStatement as the data-access
// layer's statement rewriter (platform/database/statement_hook.h), which
// hands it every statement before it translates it. Two things happen there:
// - "Text_Klein LIKE '...'" becomes an exact comparison, code unit for code
//   unit: both sides of it were lower-cased before they were scrambled, so
//   folding the scrambled units again would match characters that merely
//   scramble to the two cases of one letter. Every other column keeps the
//   case-insensitive LIKE, and so does a comparison whose column or pattern
//   is only a part of an operand ("Text_Klein LIKE 'a' || '*'").
// - A search statement of the search form's shape ("SELECT * FROM vinalis
//   WHERE ... ORDER by STICHWORT" over the searched columns only) runs over
//   the index when the catalogue has one: the narrow table in its order (no
//   sort), each LIKE narrowed to the index's candidates and then decided by
//   the catalogue's own comparison, and the whole row read only for a hit.
//   The index can only narrow: a row the comparison accepts always holds
//   every trigram of the pattern, so it is always among the candidates.
//   A catalogue without the index runs the statement as it is.
#pragma once

#include "data/schema.h"
#include "platform/database/statement_hook.h"
#include "platform/types.h"

struct sqlite3;

namespace search_index {

using platform::Char;
using platform::Text;

// The index's tables, as the builder writes them.
inline constexpr char kOrderTable[] = "Suche_Reihe";
inline constexpr char kKeywordIndex[] = "Suche_Stichwort";
inline constexpr char kTextIndex[] = "Suche_Text";
inline constexpr char kRegionIndex[] = "Suche_Region";
// One row: the entry table's CREATE statement when the index was made.
// Three triggers on the entry table (kChangeTriggers) empty it on any
// insert, update or delete, and dropping the table drops them: an index
// whose entry table has been changed since it was made is never used.
inline constexpr char kStateTable[] = "Suche_Stand";
inline constexpr const char* kChangeTriggers[] = {"Suche_Neu", "Suche_Geaendert", "Suche_Geloescht"};

// The columns of kOrderTable besides its rowid, in this order; the search
// form's statement uses no other column but Text_Klein.
inline constexpr const Char* kOrderColumns[] = {
    schema::kEntryId,       schema::kEntryKeywordLower, schema::kEntryRegion, schema::kEntryCountry,
    schema::kEntryRed,      schema::kEntryRose,         schema::kEntryWhite,  schema::kEntryBrown,
    schema::kEntryDry,      schema::kEntryMediumSweet,  schema::kEntrySweet,  schema::kEntrySparkling,
    schema::kEntryQuality1, schema::kEntryQuality2,
};

// A text folded code point by code point the way the catalogue's LIKE folds
// (Unicode simple lower-case mapping): what the builder indexes for a
// case-insensitive column.
Text foldForSearch(const Text& text);

// The FTS5 query that every row holding this run of code units (a LIKE
// pattern's text between two stars, already folded where the column is)
// matches: its trigrams, joined by AND. Empty when the run gives no
// trigram that is safe to look for (fewer than three characters between
// surrogates).
Text trigramQuery(const Text& run);

// What a statement becomes on this connection: the statement to run, and
// for an indexed search the statement that counts its rows (empty: count
// as usual). The data-access layer's StatementRewriter.
platform::RewrittenStatement rewriteStatement(sqlite3* db, const Text& statement);

// Installs rewriteStatement for every connection of the process. The
// program, the scenario runner, the catalogue builder, the benchmarks and
// the tests call it once at their start.
void installCatalogRewriter();

// Whether the catalogue on this connection has the search index.
bool hasIndex(sqlite3* db);

} // namespace search_index
