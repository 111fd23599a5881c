// platform/database/statement_hook.h: the one place where a layer above the
// data-access layer may change the statements that recordsets run.
//
// The data-access layer knows nothing of what its statements mean. A
// program that needs a statement run differently on its database (the
// catalogue's search over its own index, the exact comparison of a
// scrambled column) installs a rewriter here once, before its first
// statement; every Recordset::open then hands the statement to it first,
// before the statement's literals are translated into parameters.
#pragma once

#include "platform/types.h"

struct sqlite3;

namespace platform {

// What the rewriter makes of a statement: the statement to run instead
// (the given one when nothing is to change), and optionally a statement
// that counts its rows more cheaply than the statement itself (empty: the
// recordset counts as usual). Both are statement text of the catalogue's
// dialect, with their literals still in them.
struct RewrittenStatement {
    Text statement;
    Text countStatement;
};

// A rewriter: called on the thread that opens the recordset, with the open
// connection's handle (for look-ups of its schema only; it must not run a
// statement that changes anything) and the statement as given. It must
// not fail: a statement it does not understand comes back as it is.
using StatementRewriter = RewrittenStatement (*)(sqlite3* db, const Text& statement);

// Installs the rewriter for every connection of the process (null: none,
// every statement runs as written). Installed once at start, before any
// recordset opens; installing it again replaces it.
void installStatementRewriter(StatementRewriter rewriter);

// The rewriter installed, or null.
StatementRewriter installedStatementRewriter();

} // namespace platform
