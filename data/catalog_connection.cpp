// data/catalog_connection.cpp: the program's one connection to the catalogue
// and its three small query operations.
//
// The connection and the one recordset on which every query of the program
// runs live here at module level, beside the CatalogConnection object that
// the application creates. They are plain objects that live as long as the
// program, so the pointers that catalogRecordset() and catalogDatabase() hand
// out stay valid when the catalogue is opened afresh; opening again closes
// both and opens the connection on the file anew.
#include "data/catalog_connection.h"

#include "data/schema.h"
#include "data/text_codec.h"
#include "platform/dialog.h"
#include "platform/files.h"

#include <algorithm>
#include <vector>

using platform::Char;
using platform::CursorType;
using platform::DbResult;
using platform::LockType;
using platform::Text;

namespace {

// Made on first use, so that no order of static initialisation between the
// program's modules matters; the connection is made first, so the recordset,
// which may hold a statement of the connection, is destroyed first at exit.
platform::Connection& theConnection()
{
    static platform::Connection instance;
    return instance;
}

platform::Recordset& theRecordset()
{
    theConnection();
    static platform::Recordset instance;
    return instance;
}

// Whether openCatalog made the platform objects (closeCatalog reports it).
bool created = false;

// Opens the shared recordset with the dynamic cursor and optimistic lock of
// the three query operations; a failed open leaves it closed.
bool openQuery(const Text& statement)
{
    const DbResult result = theRecordset().open(&theConnection(), statement, CursorType::Dynamic, LockType::Optimistic,
                                                platform::kCommandUnknown);
    if (result != DbResult::Ok) {
        theRecordset().close();
        return false;
    }
    return true;
}

} // namespace

bool openCatalog(CatalogConnection& catalog)
{
    (void)catalog;
    // The old recordset and connection go first, whether or not the file
    // opens again: after a failed open every query reports failure rather
    // than running on the old file.
    theRecordset().close();
    theConnection().close();
    created = true;

    Text path = platform::moduleFileName();
    const size_t slash = path.rfind(u'/');
    path.resize(slash == Text::npos ? 0 : slash + 1);
    path += platform::fromUtf8(schema::kCatalogFileName);

    if (theConnection().open(path) != DbResult::Ok) {
        return false;
    }
    // Only the entry table makes a catalogue (one that lacks one of the other
    // four tables still opens; the queries on that table fail on their own,
    // and every other screen works). A table that another program's lock
    // keeps from being looked up counts as there: a busy catalogue is no
    // missing one.
    if (theConnection().lacksTable(schema::kEntryTable)) {
        theConnection().close();
        return false;
    }
    return true;
}

void createQueryBuffer(CatalogConnection& catalog)
{
    if (catalog.queryBuffer == nullptr) {
        catalog.queryBuffer = new Char[kQueryBufferChars]();
    }
}

void releaseQueryBuffer(CatalogConnection& catalog)
{
    delete[] catalog.queryBuffer;
    catalog.queryBuffer = nullptr;
}

Text queryText(const CatalogConnection& catalog)
{
    if (catalog.queryBuffer == nullptr) {
        return {};
    }
    size_t length = 0;
    while (length < static_cast<size_t>(kQueryBufferChars) && catalog.queryBuffer[length] != 0) {
        ++length;
    }
    return Text(catalog.queryBuffer, length);
}

bool putStatement(CatalogConnection& catalog, const Text& statement, size_t limit)
{
    if (catalog.queryBuffer == nullptr) {
        return false;
    }
    limit = std::min(limit, static_cast<size_t>(kQueryBufferChars));
    if (statement.size() + 1 > limit) {
        catalog.queryBuffer[0] = 0;
        return false;
    }
    std::copy(statement.begin(), statement.end(), catalog.queryBuffer);
    catalog.queryBuffer[statement.size()] = 0;
    return true;
}

bool closeCatalog(CatalogConnection& catalog)
{
    (void)catalog;
    if (!created) {
        return false;
    }
    theRecordset().close();
    theConnection().close();
    created = false;
    return true;
}

bool executeStatement(CatalogConnection& catalog, const Char* statement)
{
    (void)catalog;
    if (statement == nullptr || statement[0] == 0) {
        return false;
    }
    const bool ran = openQuery(Text(statement));
    theRecordset().close();
    return !ran;
}

bool fetchFirstValue(CatalogConnection& catalog, Char* destination, int capacity)
{
    if (!openQuery(queryText(catalog))) {
        return false;
    }
    // The open stands on the first row already, so no move is needed.
    if (theRecordset().isEof()) {
        theRecordset().close();
        return true;
    }
    const platform::Value value = theRecordset().value(0);
    theRecordset().close();
    if (destination == nullptr || capacity <= 0) {
        return true; // no room even for the terminator: nothing is written
    }
    Text text;
    if (value.kind == platform::Value::Kind::Text) {
        text = value.text;
    } else if (value.kind == platform::Value::Kind::Integer) {
        text = decimalText(static_cast<int>(value.integer)); // the handheld's 32-bit integer
    }
    const size_t length = std::min(text.size(), static_cast<size_t>(capacity - 1));
    text.copy(destination, length);
    destination[length] = 0;
    return true;
}

bool fetchValue(CatalogConnection& catalog, const Text& statement, int capacity, Text& value)
{
    if (capacity < 1) {
        return false;
    }
    // The destination starts with what the caller's text holds, so that a
    // query without a row leaves it as it was, as fetchFirstValue promises.
    std::vector<Char> destination(static_cast<size_t>(capacity), 0);
    const size_t kept = std::min(value.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(value.begin(), kept, destination.begin());
    if (!putStatement(catalog, statement)) {
        value.resize(kept);
        return false;
    }
    const bool ran = fetchFirstValue(catalog, destination.data(), capacity);
    value = Text(destination.data());
    return ran;
}

namespace {

// The most rows that one list takes from the catalogue: far more countries,
// regions or grape varieties than any catalogue holds, few enough that a
// sorted box stays quick and the memory small.
constexpr int kMaxListRows = 10000;

// Why a bounded read stopped, as its box says after what could not be read.
constexpr char16_t kTooLargeReason[] =
    u"Der Katalog liefert mehr, als Vinalis lesen kann. Er ist vermutlich beschädigt.";

// A list that the catalogue would make endless (a view without end, a table
// of millions of rows) is stopped and told, once per list.
void tellListTooLarge(platform::Window* comboBox)
{
    platform::messageBox(comboBox->dialog,
                         Text(u"Die Liste konnte nicht vollständig gelesen werden: ") + kTooLargeReason, u"FEHLER",
                         platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace

bool fetchLookupValue(CatalogConnection& catalog, platform::Window* owner, const Text& what,
                      platform::Char* destination, int capacity)
{
    if (fetchFirstValue(catalog, destination, capacity)) {
        return true;
    }
    if (lastCatalogCause() == platform::DbCause::TooLarge) {
        platform::messageBox(owner, what + u": " + kTooLargeReason, u"FEHLER",
                             platform::MB_OK | platform::MB_ICONERROR);
    }
    return false;
}

bool fillListFromQuery(CatalogConnection& catalog, platform::Window* comboBox)
{
    if (comboBox == nullptr) {
        return false;
    }
    if (!openQuery(queryText(catalog))) {
        if (lastCatalogCause() == platform::DbCause::TooLarge) {
            tellListTooLarge(comboBox);
        }
        return false;
    }
    int rows = 0;
    bool tooLarge = false;
    for (; !theRecordset().isEof(); theRecordset().moveNext()) {
        if (rows++ == kMaxListRows) {
            tooLarge = true;
            break;
        }
        const platform::Value value = theRecordset().value(0);
        if (value.kind == platform::Value::Kind::Text) {
            platform::listAddString(comboBox, value.text);
        }
    }
    tooLarge = tooLarge || theRecordset().stepCause() == platform::DbCause::TooLarge;
    theRecordset().close();
    if (tooLarge) {
        tellListTooLarge(comboBox);
        return false;
    }
    return true;
}

platform::Recordset* catalogRecordset()
{
    return theConnection().isOpen() ? &theRecordset() : nullptr;
}

platform::Recordset* openListQuery(CatalogConnection& catalog)
{
    platform::Recordset* recordset = catalogRecordset();
    if (recordset == nullptr) {
        return nullptr;
    }
    if (recordset->open(catalogDatabase(), queryText(catalog), CursorType::Static, LockType::ReadOnly,
                        platform::kCommandUnknown) != DbResult::Ok) {
        recordset->close();
        return nullptr;
    }
    return recordset;
}

platform::Connection* catalogDatabase()
{
    return theConnection().isOpen() ? &theConnection() : nullptr;
}

DbResult lastCatalogResult()
{
    return theRecordset().openResult();
}

platform::DbCause lastCatalogCause()
{
    return theRecordset().openCause();
}

bool catalogReplaced()
{
    return theConnection().isOpen() && theConnection().fileState() != platform::CatalogFile::Same;
}
