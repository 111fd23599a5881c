// results/bookmarks.cpp: the bookmark list of the result browser, the
// bookmark page of a shown entry, and saving and deleting bookmarks in the
// table Lesezeichen.
//
// Only the entry's ID, a decimal number, enters the select and delete
// statements; the typed description and note enter only the insert, with
// their single quotes doubled. A bookmark is replaced in one transaction, so
// that a failed insert never loses the old row, and the user is told that it
// was saved only after the statements have worked.
#include "results/bookmarks.h"

#include "data/schema.h"
#include "data/statements.h"
#include "data/text_codec.h"
#include "platform/dialog.h"
#include "resources/ids.h"
#include "results/result_browser.h"

#include <functional>

using namespace platform;
using namespace ids::result_browser;
namespace bookmark = schema::bookmark;

namespace {

// The most characters of the description and of the note that are taken
// from their edits and stored.
constexpr int kBookmarkTextChars = 499;

constexpr char16_t kBookmarkRootText[] = u"Lesezeichen";
constexpr char16_t kBookmarkModeBoxLabel[] = u"Lesezeichen löschen";
constexpr char16_t kSavedText[] = u"Das Lesezeichen wurde gespeichert.";
constexpr char16_t kDeleteQuestion[] = u"Soll das Lesezeichen gelöscht werden?";
constexpr char16_t kChooseWineText[] =
    u"Bitte wählen Sie zuerst einen Wein aus der Liste aus. Das Lesezeichen gehört zu dem Wein, der "
    u"gerade angezeigt wird.";
constexpr char16_t kSaveFailedText[] = u"Das Lesezeichen konnte nicht gespeichert werden";
constexpr char16_t kDeleteFailedText[] = u"Das Lesezeichen konnte nicht gelöscht werden";
constexpr char16_t kReplacedSaveText[] =
    u"Das Lesezeichen konnte nicht gespeichert werden: Der Katalog wurde inzwischen durch ein anderes "
    u"gestartetes Vinalis erneuert. Bitte kopieren Sie Ihre Notiz, beenden Sie Vinalis und starten Sie es neu.";
constexpr char16_t kReplacedDeleteText[] =
    u"Das Lesezeichen konnte nicht gelöscht werden: Der Katalog wurde inzwischen durch ein anderes "
    u"gestartetes Vinalis erneuert. Bitte beenden Sie Vinalis und starten Sie es neu.";
constexpr char16_t kMovedSaveText[] =
    u"Das Lesezeichen konnte nicht gespeichert werden: Die Katalogdatei wurde inzwischen verschoben oder gelöscht. "
    u"Bitte kopieren Sie Ihre Notiz, beenden Sie Vinalis und starten Sie es neu.";
constexpr char16_t kMovedDeleteText[] =
    u"Das Lesezeichen konnte nicht gelöscht werden: Die Katalogdatei wurde inzwischen verschoben oder gelöscht. "
    u"Bitte beenden Sie Vinalis und starten Sie es neu.";
constexpr char16_t kNotLoadedText[] =
    u"Das Lesezeichen dieses Weins konnte nicht gelesen werden. Bitte wählen Sie den Wein noch einmal "
    u"aus, bevor Sie das Lesezeichen ändern.";

// Limits of the texts read back and of the ID compared as text.
constexpr int kReadBackChars = 4000;
constexpr int kIdChars = 100;

// The most bookmarks the list takes: one per entry at most, and far more
// than anyone keeps. A table (or a view in a hostile catalogue) with more
// rows is stopped there, so that it can never fill the memory.
constexpr int kMaxListedBookmarks = 10000;

constexpr char16_t kListFailedText[] = u"Die Lesezeichen konnten nicht gelesen werden";
constexpr char16_t kListCutText[] = u"Die Lesezeichen konnten nicht vollständig gelesen werden";
constexpr char16_t kPageFailedText[] = u"Das Lesezeichen dieses Weins konnte nicht gelesen werden";

// Why the last load of the bookmark page failed, for the refusal of a change
// on that page: a lock passes, a damaged table does not.
DbCause notLoadedCause = DbCause::None;

Window* control(int id)
{
    return browserControl(id);
}

// An edit's text as the bookmark takes it: at most 499 characters, and
// never half of a character that needs two 16-bit units (an emoji), which
// would come back as a broken character.
Text takenText(int editId)
{
    Text text = windowText(control(editId));
    if (text.size() > static_cast<size_t>(kBookmarkTextChars)) {
        size_t length = kBookmarkTextChars;
        const char16_t last = text[length - 1];
        if (last >= 0xD800 && last <= 0xDBFF) {
            --length;
        }
        text.resize(length);
    }
    return text;
}

// Whether a text is a decimal ID, the only thing that may stand bare in a
// statement.
bool isDecimalId(const Text& id)
{
    size_t start = !id.empty() && id[0] == u'-' ? 1 : 0;
    if (id.size() <= start) {
        return false;
    }
    for (size_t i = start; i < id.size(); ++i) {
        if (id[i] < u'0' || id[i] > u'9') {
            return false;
        }
    }
    return true;
}

bool run(CatalogConnection& catalog, const Text& statement)
{
    return !executeStatement(catalog, statement.c_str());
}

// Runs a statement; on failure cause (when given) gets the engine's reason.
bool run(CatalogConnection& catalog, const Text& statement, DbCause* cause)
{
    if (run(catalog, statement)) {
        return true;
    }
    if (cause != nullptr) {
        *cause = lastCatalogCause();
    }
    return false;
}

bool deleteBookmark(CatalogConnection& catalog, const Text& entryId, DbCause* cause = nullptr)
{
    if (!isDecimalId(entryId)) {
        if (cause != nullptr) {
            *cause = DbCause::Other;
        }
        return false;
    }
    return run(catalog, sql::deleteBookmark(entryId), cause);
}

// How a write of the bookmark page ended. Restart: another file has taken
// the catalogue's name and could not take the write; Gone: nothing has the
// name any more (the file was moved or deleted).
enum class WriteEnd { Done, Failed, Restart, Gone };

// Whether the catalogue's name now stands for no file at all.
bool catalogGone()
{
    const Connection* connection = catalogDatabase();
    return connection != nullptr && connection->fileState() == CatalogFile::Missing;
}

// Runs a write (a save or a delete) on the catalogue. When another instance
// of the program has replaced the file (an upgrade of the user's copy: a
// rename over it), the old connection can no longer write: the new file is
// opened and the write runs there, with the same texts. A write counts as
// done only when, after its COMMIT, the connection's file is still the one
// at the catalogue's name: a file moved, deleted or replaced between the
// first write and the COMMIT took the write into a file the program no
// longer reads. Restart: the new file could not be opened or take the
// write; Gone: the name stands for no file; in both cases only a new start
// of the program helps.
WriteEnd writeOnCatalog(const std::function<bool(DbCause&)>& write, DbCause& cause)
{
    CatalogConnection& catalog = *catalogConnection;
    auto reopen = [&] {
        const Connection* connection = catalogDatabase();
        return connection != nullptr && connection->fileState() == CatalogFile::Replaced && openCatalog(catalog);
    };
    auto unreachable = [&] { return catalogGone() ? WriteEnd::Gone : WriteEnd::Restart; };
    if (catalogReplaced() && !reopen()) {
        return unreachable();
    }
    cause = DbCause::None;
    const bool written = write(cause);
    if (written && !catalogReplaced()) {
        return WriteEnd::Done;
    }
    if (!written && !catalogReplaced() && cause != DbCause::Moved) {
        return WriteEnd::Failed;
    }
    if (!reopen()) {
        return unreachable();
    }
    if (write(cause) && !catalogReplaced()) {
        return WriteEnd::Done;
    }
    // On the new file a passing lock is told as such; anything else there
    // is beyond what this run can mend.
    if (cause == DbCause::Locked && !catalogReplaced()) {
        return WriteEnd::Failed;
    }
    return unreachable();
}

// The text of the box for a write that did not end Done.
Text writeFailureText(WriteEnd end, DbCause cause, bool save)
{
    switch (end) {
    case WriteEnd::Gone:
        return save ? kMovedSaveText : kMovedDeleteText;
    case WriteEnd::Restart:
        return save ? kReplacedSaveText : kReplacedDeleteText;
    case WriteEnd::Done:
    case WriteEnd::Failed:
        break;
    }
    return failureText(save ? kSaveFailedText : kDeleteFailedText, cause);
}

// The refusal of a change on a page whose reads failed. A lock passes, so
// the user is asked to show the entry again; a damaged table does not, and
// the box says so instead.
void tellNotLoaded()
{
    const bool passing =
        notLoadedCause == DbCause::Locked || notLoadedCause == DbCause::None || notLoadedCause == DbCause::Other;
    messageBox(resultBrowser->dialog, passing ? Text(kNotLoadedText) : failureText(kPageFailedText, notLoadedCause),
               u"FEHLER", MB_OK | MB_ICONERROR);
}

// Runs the statement in queryBuffer and appends one child of the bookmark
// root per row, in the table's order: the description (empty when null) as
// text, the entry's ID (0 when it is not an integer) as item data, at most
// kMaxListedBookmarks of them. False when the statement cannot be opened,
// when a row could not be read or when there are more rows than that (cause
// then says why, and partial whether rows were listed before it stopped);
// true otherwise (also without rows).
bool fillBookmarkTree(CatalogConnection& catalog, Window* tree, DbCause& cause, bool& partial)
{
    cause = DbCause::None;
    partial = false;
    Recordset* recordset = openListQuery(catalog);
    if (recordset == nullptr) {
        cause = catalogDatabase() == nullptr ? DbCause::Damaged : lastCatalogCause();
        return false;
    }
    int listed = 0;
    for (; !recordset->isEof(); recordset->moveNext()) {
        if (listed == kMaxListedBookmarks) {
            cause = DbCause::TooLarge;
            break;
        }
        const Value description = recordset->value(bookmark::kDescription);
        const Value id = recordset->value(bookmark::kEntryId);
        const Text text = description.kind == Value::Kind::Text ? description.text : Text();
        treeInsertItem(tree, resultBrowser->bookmarkRootItem, text, id.kind == Value::Kind::Integer ? id.integer : 0);
        ++listed;
    }
    if (cause == DbCause::None && recordset->stepResult() != DbResult::Ok) {
        cause = recordset->stepCause() == DbCause::None ? DbCause::Other : recordset->stepCause();
    }
    partial = cause != DbCause::None && listed > 0;
    recordset->close();
    return cause == DbCause::None;
}

// The tree as the bookmark list: the top-level item "Lesezeichen" and its
// children. The colour items of a search are gone with the rest. A list
// that could not be read whole says so in a "FEHLER" box: an empty list
// would tell the user that there are no bookmarks.
void listBookmarks(Window* tree)
{
    clearResultTree(tree);
    setBookmarkRoot(treeInsertItem(tree, nullptr, kBookmarkRootText, 0));
    putStatement(*catalogConnection, sql::allBookmarks());
    DbCause cause = DbCause::None;
    bool partial = false;
    if (!fillBookmarkTree(*catalogConnection, tree, cause, partial)) {
        messageBox(resultBrowser->dialog, failureText(partial ? kListCutText : kListFailedText, cause), u"FEHLER",
                   MB_OK | MB_ICONERROR);
    }
}

void tellChooseWine()
{
    messageBox(resultBrowser->dialog, kChooseWineText, u"HINWEIS", MB_OK | MB_ICONINFORMATION);
}

} // namespace

Text failureText(const Text& what, DbCause cause)
{
    switch (cause) {
    case DbCause::Locked:
        return what + u": Die Datenbank wird gerade von einem anderen Programm benutzt. Bitte versuchen Sie es "
                      u"später noch einmal.";
    case DbCause::ReadOnly:
        return what + u": Die Datenbank ist schreibgeschützt.";
    case DbCause::Moved:
        return what + u": Die Datenbank wurde inzwischen ersetzt. Bitte beenden Sie Vinalis und starten Sie es "
                      u"neu.";
    case DbCause::Damaged:
        return what + u": Die Datenbank ist beschädigt oder nicht lesbar.";
    case DbCause::Full:
        return what + u": Der Datenträger ist voll.";
    case DbCause::TooLarge:
        return what + u": Der Katalog liefert mehr, als Vinalis lesen kann. Er ist vermutlich beschädigt.";
    case DbCause::None:
    case DbCause::Other:
        break;
    }
    return what + u".";
}

void showBookmarkList()
{
    Window* tree = control(kTree);
    listBookmarks(tree);
    tabSetCurrentSelection(control(kTabs), kInfoPage);
    for (int id : {kDescriptionEdit, kNoteEdit, kBookmarkBox, kSaveButton, kVintageView}) {
        showWindow(control(id), Show::Hide);
    }
    showWindow(control(kInfoView), Show::Show);
    setWindowText(control(kBookmarkBox), kBookmarkModeBoxLabel);
}

void clearBookmarkPage()
{
    setWindowText(control(kDescriptionEdit), u"");
    setWindowText(control(kNoteEdit), u"");
    setCheck(control(kBookmarkBox), Check::Unchecked);
    showWindow(control(kSaveButton), Show::Hide);
    setEntryBookmarked(false);
    resultBrowser->bookmarkLoaded = false;
}

// The description and note read back (empty without a bookmark); the box is
// ticked and the entry counts as bookmarked when a row for the entry exists
// or either text is non-empty, and "Speichern" is shown only then and only
// while the bookmark page is current. A page of which one read failed is
// never shown half: it is emptied and marked not loaded, so that no save
// can write an empty text over one it could not read, and the caller tells
// the user (an empty page would say "not bookmarked").
bool loadBookmarkState(DbCause& cause)
{
    CatalogConnection& catalog = *catalogConnection;
    const Text& id = resultBrowser->entryIdText;

    cause = DbCause::None;
    auto check = [&](bool worked) {
        if (!worked && cause == DbCause::None) {
            cause = catalogDatabase() == nullptr ? DbCause::Damaged : lastCatalogCause();
            if (cause == DbCause::None) {
                cause = DbCause::Other;
            }
        }
    };
    Text description;
    check(fetchValue(catalog, sql::bookmarkDescription(id), kReadBackChars, description));
    Text note;
    check(fetchValue(catalog, sql::bookmarkNote(id), kReadBackChars, note));
    Text found;
    check(fetchValue(catalog, sql::bookmarkEntryId(id), kIdChars, found));
    if (cause != DbCause::None) {
        clearBookmarkPage();
        notLoadedCause = cause;
        return false;
    }
    setWindowText(control(kDescriptionEdit), description);
    setWindowText(control(kNoteEdit), note);

    // A row with both texts empty still counts: it is found by its ID.
    const bool bookmarked = !note.empty() || !description.empty() || found == id;
    Window* box = control(kBookmarkBox);
    if (bookmarked) {
        setCheck(box, Check::Checked);
        if (tabCurrentSelection(control(kTabs)) == kBookmarkPage) {
            showWindow(control(kSaveButton), Show::Show);
        }
        setEntryBookmarked(true);
    } else {
        setCheck(box, Check::Unchecked);
        showWindow(control(kSaveButton), Show::Hide);
        setEntryBookmarked(false);
    }
    resultBrowser->bookmarkLoaded = true;
    notLoadedCause = DbCause::None;
    return true;
}

// The texts are stored as they are, their single quotes doubled only in the
// statement. The delete of an earlier row and the insert run in one
// transaction, rolled back on any failure; a file that another program holds
// locked fails after the data-access layer's bounded wait.
bool writeBookmark(CatalogConnection& catalog, const Text& entryId, Text description, Text note, DbCause* cause)
{
    DbCause ignored = DbCause::None;
    DbCause& why = cause != nullptr ? *cause : ignored;
    if (!isDecimalId(entryId)) {
        why = DbCause::Other;
        return false;
    }
    // IMMEDIATE takes the write lock at once: a file that another program
    // holds fails here, after the bounded wait, before anything is changed.
    if (!run(catalog, u"BEGIN IMMEDIATE", &why)) {
        return false;
    }
    Text found;
    bool ok = fetchValue(catalog, sql::bookmarkEntryId(entryId), kIdChars, found);
    if (!ok) {
        why = lastCatalogCause();
    }
    if (ok && found == entryId) {
        ok = deleteBookmark(catalog, entryId, &why);
    }
    if (ok) {
        doubleQuotes(description);
        doubleQuotes(note);
        ok = run(catalog, sql::insertBookmark(entryId, description, note), &why);
    }
    if (ok) {
        ok = run(catalog, u"COMMIT", &why);
    }
    if (!ok) {
        run(catalog, u"ROLLBACK");
    }
    return ok;
}

// At most 499 characters of each text are stored. With no entry shown the
// table is not touched and a "HINWEIS" box asks the user to choose a wine.
void saveBookmark()
{
    Window* dialog = resultBrowser->dialog;
    if (resultBrowser->entryIdText.empty()) {
        tellChooseWine();
        return;
    }
    if (!resultBrowser->bookmarkLoaded) {
        tellNotLoaded();
        return;
    }
    // The texts are taken once: a write on a replaced file stores the same.
    const Text description = takenText(kDescriptionEdit);
    const Text note = takenText(kNoteEdit);
    DbCause cause = DbCause::None;
    const WriteEnd end = writeOnCatalog(
        [&](DbCause& why) {
            return writeBookmark(*catalogConnection, resultBrowser->entryIdText, description, note, &why);
        },
        cause);
    if (end != WriteEnd::Done) {
        // The page keeps the typed texts.
        messageBox(dialog, writeFailureText(end, cause, true), u"FEHLER", MB_OK | MB_ICONERROR);
        return;
    }
    setEntryBookmarked(true);
    // The tree is not built again: a changed description shows in the
    // bookmark list when the list is next built.
    messageBox(dialog, kSavedText, u"HINWEIS", MB_OK | MB_ICONINFORMATION);
}

// Ticked: "Speichern" is shown and the headword proposed as the
// description. Cleared while the entry counts as bookmarked: after "Soll das
// Lesezeichen gelöscht werden?" and Yes the row is deleted, the page emptied
// and the tree shows the bookmark list; a failed deletion ticks the box
// again. Ticking with no entry shown clears the box and asks for a wine.
void toggleBookmark()
{
    Window* dialog = resultBrowser->dialog;
    Window* box = control(kBookmarkBox);
    if (isChecked(box)) {
        if (resultBrowser->entryIdText.empty()) {
            setCheck(box, Check::Unchecked);
            tellChooseWine();
            return;
        }
        if (!resultBrowser->bookmarkLoaded) {
            setCheck(box, Check::Unchecked);
            tellNotLoaded();
            return;
        }
        showWindow(control(kSaveButton), Show::Show);
        setWindowText(control(kDescriptionEdit), resultBrowser->headwordText);
        return;
    }
    if (!resultBrowser->hasBookmark || resultBrowser->entryIdText.empty()) {
        return;
    }
    if (!resultBrowser->bookmarkLoaded) {
        setCheck(box, Check::Checked);
        tellNotLoaded();
        return;
    }
    if (messageBox(dialog, kDeleteQuestion, u"FRAGE", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    DbCause cause = DbCause::None;
    const WriteEnd end = writeOnCatalog(
        [&](DbCause& why) { return deleteBookmark(*catalogConnection, resultBrowser->entryIdText, &why); }, cause);
    if (end != WriteEnd::Done) {
        // The row is still there, so the page shows it as before.
        setCheck(box, Check::Checked);
        messageBox(dialog, writeFailureText(end, cause, false), u"FEHLER", MB_OK | MB_ICONERROR);
        return;
    }
    showWindow(control(kSaveButton), Show::Hide);
    setWindowText(control(kDescriptionEdit), u"");
    setWindowText(control(kNoteEdit), u"");
    setCheck(box, Check::Unchecked);
    listBookmarks(control(kTree));
    treeExpand(resultBrowser->bookmarkRootItem, Expand::Expand);
}
