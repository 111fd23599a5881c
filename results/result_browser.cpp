// results/result_browser.cpp: the result browser (template 109): the tree
// of search hits or bookmarks, the heading and the three tab pages of the
// entry the user selects.
//
// One dialog procedure hands each message to a small handler. The search
// mode's tree is filled here; the bookmark list, the bookmark page's check
// box and "Speichern" live in results/bookmarks.cpp, the entry's texts in
// results/entry_text.cpp.
#include "results/result_browser.h"

#include "data/shared_services.h"
#include "data/statements.h"
#include "data/text_codec.h"
#include "platform/input.h"
#include "resources/ids.h"
#include "results/bookmarks.h"
#include "results/entry_text.h"
#include "search/search_animation.h"
#include "search/search_query.h"

#include <iterator>
#include <vector>

using namespace platform;
using namespace ids::result_browser;
namespace entry = schema::entry;

namespace {

// The most hits that the tree lists; the count of all hits is still told.
constexpr int kMaxListedHits = 80;

constexpr char16_t kNoHitsText[] = u"Ihre Suche ergab 0 Ergebnistreffer. Bitte verändern Sie Ihre Suchkriterien.";
constexpr char16_t kSearchFailedText[] = u"Die Suche konnte nicht ausgeführt werden";
constexpr char16_t kSearchModeBoxLabel[] = u"Lesezeichen setzen";

// What each tab page shows and hides; the bookmark page shows "Speichern"
// only while the check box is ticked (showPage).
struct PageControls {
    std::vector<int> shown;
    std::vector<int> hidden;
};
const PageControls kPages[] = {
    {{kInfoView}, {kDescriptionEdit, kNoteEdit, kBookmarkBox, kSaveButton, kVintageView}},
    {{kVintageView}, {kDescriptionEdit, kNoteEdit, kBookmarkBox, kSaveButton, kInfoView}},
    {{kDescriptionEdit, kNoteEdit, kBookmarkBox}, {kInfoView, kVintageView}},
};

Window* control(int id)
{
    return browserControl(id);
}

void showControls(const std::vector<int>& ids, Show show)
{
    for (int id : ids) {
        showWindow(control(id), show);
    }
}

// A value as the tree shows it: text as it stands, an integer in decimal,
// null as the empty text.
Text listText(const Value& value)
{
    if (value.kind == Value::Kind::Integer) {
        return decimalText(value.integer);
    }
    return value.text;
}

// Why a search that listed nothing did not run, or None when it ran and
// found nothing (or the engine refused the statement that the form built,
// which the zero-hits notice answers). A catalogue that is not open, or one
// that another program holds locked or that is damaged, must not be told as
// a search without hits: the user would take it that the wine does not
// exist. Nor may a search whose rows stopped coming part-way be shown as a
// shorter list: the wines it did not reach would be missing without a word,
// so any fault of the walk counts (one of unknown cause as Other). A count
// that failed while the rows read well is told the same way: the hit count
// and the notice of more than 80 hits would be missing without a word.
DbCause searchFailure()
{
    if (catalogDatabase() == nullptr) {
        return DbCause::Damaged;
    }
    if (lastCatalogResult() == DbResult::Ok) {
        const Recordset* recordset = catalogRecordset();
        if (recordset == nullptr) {
            return DbCause::None;
        }
        if (recordset->stepResult() != DbResult::Ok) {
            return recordset->stepCause() == DbCause::None ? DbCause::Other : recordset->stepCause();
        }
        if (recordset->countResult() != DbResult::Ok) {
            return recordset->countCause() == DbCause::None ? DbCause::Other : recordset->countCause();
        }
        return DbCause::None;
    }
    const DbCause cause = lastCatalogCause();
    return cause == DbCause::Other ? DbCause::None : cause;
}

// Removes a group item and forgets it, so that it counts as removed.
void removeGroup(Window* tree, TreeItem*& item)
{
    treeDeleteItem(tree, item);
    item = nullptr;
}

// The colours ticked on the search form that owns the browser; no form open
// (no search) counts as nothing ticked.
SearchSettings searchFormChoice()
{
    return readSearchSettings(searchForm != nullptr ? searchForm->dialog : nullptr, 0);
}

void showPage(int page)
{
    if (page < 0 || page >= static_cast<int>(std::size(kPages))) {
        return;
    }
    showControls(kPages[page].shown, Show::Show);
    showControls(kPages[page].hidden, Show::Hide);
    if (page == kBookmarkPage && isChecked(control(kBookmarkBox))) {
        showWindow(control(kSaveButton), Show::Show);
        resultBrowser->hasBookmark = true;
    }
}

intptr_t onInitDialog(Window* dialog)
{
    // Nothing of an earlier opening may carry over: a save before the
    // first selection must not land on the entry shown last time.
    resultBrowser->hasBookmark = false;
    resultBrowser->bookmarkLoaded = false;
    resultBrowser->headwordText.clear();
    resultBrowser->entryIdText.clear();

    initDialog(dialog, kScreenDialogFlags);
    // The tree's items are drawn in the heading's bold font, given to the
    // tree as its font.
    resultBrowser->titleFont = createScreenFont(15, 700, u"Tahoma");
    setControlFonts(dialog, resultBrowser->titleFont, {kHeading, kTree});
    setInputPanelVisibility(false, true);

    Window* tabs = dialogItem(dialog, kTabs);
    tabInsertItem(tabs, kInfoPage, u"Info");
    tabInsertItem(tabs, kVintagePage, u"Jahrgänge");
    tabInsertItem(tabs, kBookmarkPage, u"Notiz / Lesezeichen");

    if (!queryText(*catalogConnection).empty()) {
        if (!showSearchResults()) {
            return 0; // the dialog has ended; the user is back on the search form
        }
        setWindowText(dialogItem(dialog, kBookmarkBox), kSearchModeBoxLabel);
        // The info view is the visible text area of the Info page.
        showWindow(dialogItem(dialog, kVintageView), Show::Hide);
    } else {
        showBookmarkList();
    }
    stopSearchAnimation();
    return 0;
}

intptr_t onNotify(const input::NotifyHeader* header)
{
    if (header == nullptr) {
        return 0;
    }
    if (header->code == TVN_SELCHANGED && header->id == kTree) {
        showEntry(reinterpret_cast<const input::TreeViewNotify*>(header)->newItemData);
    } else if (header->code == TCN_SELCHANGE && header->id == kTabs) {
        showPage(tabCurrentSelection(header->from));
    }
    return 0;
}

intptr_t onCommand(Window* dialog, int id)
{
    switch (id) {
    case IDOK:
        endDialog(dialog, 1);
        break;
    case kSaveButton:
        saveBookmark();
        reassertFullScreen();
        break;
    case kBookmarkBox:
        toggleBookmark();
        break;
    default:
        reassertFullScreen();
        break;
    }
    return 0;
}

intptr_t onDestroy()
{
    releaseScreenFont(resultBrowser->titleFont);
    resultBrowser->headwordText = Text(); // its storage goes with it
    resultBrowser->redItem = resultBrowser->whiteItem = resultBrowser->roseItem = nullptr;
    resultBrowser->brownItem = resultBrowser->keywordItem = resultBrowser->bookmarkRootItem = nullptr;
    resultBrowser->dialog = nullptr;
    return 0;
}

} // namespace

Window* browserControl(int id)
{
    return dialogItem(resultBrowser->dialog, id);
}

void clearResultTree(Window* tree)
{
    treeDeleteAllItems(tree);
    resultBrowser->redItem = resultBrowser->whiteItem = resultBrowser->roseItem = nullptr;
    resultBrowser->brownItem = resultBrowser->keywordItem = resultBrowser->bookmarkRootItem = nullptr;
}

void setBookmarkRoot(TreeItem* item)
{
    resultBrowser->bookmarkRootItem = item;
}

void setEntryBookmarked(bool bookmarked)
{
    resultBrowser->hasBookmark = bookmarked;
}

void startSearchTree(Window* tree)
{
    clearResultTree(tree);
    resultBrowser->redItem = treeInsertItem(tree, nullptr, u"Rot", 0);
    resultBrowser->roseItem = treeInsertItem(tree, nullptr, u"Rosè", 0);
    resultBrowser->whiteItem = treeInsertItem(tree, nullptr, u"Weiß", 0);
    resultBrowser->brownItem = treeInsertItem(tree, nullptr, u"Braun", 0);
    resultBrowser->keywordItem = treeInsertItem(tree, nullptr, u"Stichwort", 0);
}

bool showSearchResults()
{
    Window* dialog = resultBrowser->dialog;
    Window* tree = control(kTree);
    startSearchTree(tree);

    int hitCount = 0;
    if (!fillResultTree(*catalogConnection, tree, hitCount)) {
        stopSearchAnimation();
        const DbCause failure = searchFailure();
        if (failure == DbCause::None) {
            messageBox(dialog, kNoHitsText, u"HINWEIS", MB_OK | MB_ICONINFORMATION);
        } else {
            messageBox(dialog, failureText(kSearchFailedText, failure), u"FEHLER", MB_OK | MB_ICONERROR);
        }
        endDialog(dialog, 0);
        return false;
    }
    if (hitCount > kMaxListedHits) {
        stopSearchAnimation();
        const Text text = u"Ihre Suche (" + decimalText(hitCount) +
                          u" Treffer) übersteigt die voreingestellte Anzahl von 80 Ergebnistreffern. "
                          u"Es werden nur die ersten 80 Ergebnisse angezeigt.";
        messageBox(dialog, text, u"Meldung", MB_OK | MB_ICONINFORMATION);
    }

    // Empty groups go; a removed group's item is null from here on.
    for (TreeItem** group : {&resultBrowser->redItem, &resultBrowser->whiteItem, &resultBrowser->roseItem,
                             &resultBrowser->brownItem, &resultBrowser->keywordItem}) {
        if (*group != nullptr && (*group)->children.empty()) {
            removeGroup(tree, *group);
        }
    }

    // A wine of several colours is listed under each; the colours that the
    // user ticked on the search form keep only theirs. Without any ticked
    // box every group stays, and "Stichwort" always does.
    const SearchSettings chosen = searchFormChoice();
    struct ColourFilter {
        bool ticked;
        TreeItem** item;
    };
    const ColourFilter filters[] = {
        {chosen.red, &resultBrowser->redItem},
        {chosen.rose, &resultBrowser->roseItem},
        {chosen.white, &resultBrowser->whiteItem},
        {chosen.brown, &resultBrowser->brownItem},
    };
    bool anyTicked = false;
    for (const ColourFilter& filter : filters) {
        anyTicked = anyTicked || filter.ticked;
    }
    if (anyTicked) {
        for (const ColourFilter& filter : filters) {
            if (!filter.ticked && *filter.item != nullptr) {
                removeGroup(tree, *filter.item);
            }
        }
    }
    return true;
}

bool fillResultTree(CatalogConnection& catalog, Window* tree, int& hitCount)
{
    Recordset* recordset = openListQuery(catalog);
    if (recordset == nullptr) {
        return false;
    }
    if (recordset->isEof()) {
        recordset->close();
        return false;
    }
    const int32_t count = recordset->recordCount();
    if (count < 0 && recordset->countResult() != DbResult::Ok) {
        recordset->close(); // the count's fault stays for searchFailure
        return false;
    }

    struct ColourGroup {
        int position;
        TreeItem* item;
    };
    const ColourGroup groups[] = {
        {entry::kRed, resultBrowser->redItem},
        {entry::kWhite, resultBrowser->whiteItem},
        {entry::kRose, resultBrowser->roseItem},
        {entry::kBrown, resultBrowser->brownItem},
    };
    // Every visited row counts towards the 80, also one without a name.
    for (int visited = 0; visited < kMaxListedHits && !recordset->isEof(); ++visited, recordset->moveNext()) {
        const Value name = recordset->value(entry::kListName);
        if (name.isNull()) {
            continue;
        }
        const Text text = listText(name) + u", " + listText(recordset->value(entry::kListSecondPart));
        const Value id = recordset->value(entry::kId);
        const intptr_t data = id.kind == Value::Kind::Integer ? id.integer : 0;
        bool coloured = false;
        for (const ColourGroup& group : groups) {
            const Value flag = recordset->value(group.position);
            if (flag.kind == Value::Kind::Integer && flag.integer > 0) {
                treeInsertItem(tree, group.item, text, data);
                coloured = true;
            }
        }
        if (!coloured) {
            treeInsertItem(tree, resultBrowser->keywordItem, text, data);
        }
    }
    // The walk ends at the 80th row, at the last row, or at a fault.
    const bool readWell = recordset->stepResult() == DbResult::Ok;
    recordset->close();
    if (readWell) {
        hitCount = count < 0 ? 0 : count;
    }
    return readWell;
}

void showEntry(intptr_t entryId)
{
    if (entryId == 0) {
        return;
    }
    CatalogConnection& catalog = *catalogConnection;
    const Text id = decimalText(entryId);
    resultBrowser->bookmarkLoaded = false;

    // Whether every read of the entry worked, and why the first one failed.
    bool read = true;
    DbCause cause = DbCause::None;
    auto check = [&](bool worked) {
        if (!worked && read) {
            read = false;
            cause = lastCatalogCause();
        }
    };

    putStatement(catalog, sql::entryRow(id));
    Window* infoView = control(kInfoView);
    Window* vintageView = control(kVintageView);
    setWindowText(infoView, u"");
    setWindowText(vintageView, u"");
    check(formatEntryTexts(catalog, infoView, vintageView));

    // A country code without a row in Land stays shown as the code. The
    // code comes from the catalogue; its quotes are doubled so that it
    // stays one literal of the statement, whatever it holds.
    Text country;
    check(fetchValue(catalog, sql::entryCountry(id), 100, country));
    check(fetchValue(catalog, sql::countryName(withDoubledQuotes(country)), 100, country));
    Text region;
    check(fetchValue(catalog, sql::entryRegion(id), 100, region));
    Text headword;
    check(fetchValue(catalog, sql::entryKeyword(id), 100, headword));
    setWindowText(control(kHeading), read ? country + u": " + region : Text());

    resultBrowser->headwordText = headword;
    resultBrowser->entryIdText = id;
    // The bookmark page's reads count like the entry's: a page that could
    // not be read is told, never shown as "not bookmarked".
    DbCause pageCause = DbCause::None;
    if (!loadBookmarkState(pageCause) && read) {
        read = false;
        cause = pageCause;
    }
    if (!read) {
        // Once, after all reads, however many of them failed.
        messageBox(resultBrowser->dialog, failureText(u"Der Wein konnte nicht gelesen werden", cause), u"FEHLER",
                   MB_OK | MB_ICONERROR);
    }
}

intptr_t resultBrowserDialogProc(Window* dialog, Message message, WParam first, LParam second)
{
    resultBrowser->dialog = dialog;
    if (reassertOnScreenChange(message))
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_NOTIFY:
        return onNotify(reinterpret_cast<const input::NotifyHeader*>(second));
    case WM_COMMAND:
        return onCommand(dialog, lowWord(first));
    case WM_DESTROY:
        return onDestroy();
    default:
        return 0;
    }
}
