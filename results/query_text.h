// results/query_text.h: small helpers with which the result browser, the
// entry texts and the bookmarks hand their statements to the catalogue
// connection: writing queryBuffer, reading it back, fetching one value into
// a Text, and decimal numbers as text.
#pragma once

#include "data/catalog_connection.h"
#include "platform/types.h"

#include <cstdint>

// Writes a statement into queryBuffer with its terminator. A statement that
// does not fit (kQueryBufferChars - 1 characters) is not written and the
// result is false, so that no cut statement can run; false also when there
// is no buffer. The statements of the result browser are far shorter.
bool setQueryText(CatalogConnection& catalog, const platform::Text& statement);

// The statement now in queryBuffer, up to its terminator and never past the
// buffer's end; empty when there is no buffer.
platform::Text queryText(const CatalogConnection& catalog);

// Writes statement into queryBuffer and fetches the first value of its first
// row into value with fetchFirstValue and that capacity (terminator
// included, so at most capacity - 1 characters come back). As with
// fetchFirstValue, value keeps what it held (cut to the capacity) when the
// statement finds no row or fails; the result is false only when the
// statement could not be run.
bool fetchValue(CatalogConnection& catalog, const platform::Text& statement, int capacity,
                platform::Text& value);

// The decimal digits of a number, with a minus sign when it is negative.
platform::Text decimalText(int64_t number);
