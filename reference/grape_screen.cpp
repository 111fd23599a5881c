// reference/grape_screen.cpp: the grape varieties screen "Rebsorten"
// (template 128).
//
// The upper half shows a short essay on varieties and origins, one list row
// per printed line. Below it the red and the white varieties of the
// catalogue stand in two drop-down lists, which keep themselves in German
// dictionary order whatever order the catalogue returns. Choosing a variety
// shows its description, which the catalogue stores scrambled.
#include "reference/grape_screen.h"

#include "data/catalog_connection.h"
#include "data/schema.h"
#include "data/shared_services.h"
#include "data/statements.h"
#include "data/text_codec.h"
#include "reference/text_rows.h"
#include "resources/ids.h"

#include <iterator>

using namespace platform;
using namespace ids::grape_screen;

namespace {

// The chosen name is read with at most this many characters.
constexpr size_t kNameChars = 99;

// The introduction: an essay set as a printed column of about 40
// characters, so the breaks fall inside sentences and one word is split.
constexpr const char16_t* kIntroduction[] = {
    u"In den vergangenen zwei Jahrzehnten",
    u"sind die Namen einiger Rebsorten zu",
    u"geläufigen Bezeichnungen für Weine",
    u"geworden. Wer einen Chardonnay oder",
    u"einen Cabernet Sauvignon bestellt, meint",
    u"damit einen Stil und einen Geschmack,",
    u"kaum noch eine bestimmte Herkunft. Die",
    u"Weinländer der Neuen Welt haben diese",
    u"Art der Benennung groß gemacht; ihre",
    u"Weine werden meist unter dem Namen der",
    u"Traube verkauft. Die alten Weinländer",
    u"Europas halten dagegen an der Herkunft",
    u"fest: Dort trägt der Wein den Namen",
    u"seines Ortes, seiner Lage oder seines",
    u"Anbaugebietes. Das gilt bis heute",
    u"insbesondere in Frankreich und Italien, be-",
    u"rühmte Namen wie Chablis oder Barolo",
    u"verraten die Traube nicht einmal auf",
    u"dem Etikett. So stehen Sortennamen und",
    u"Herkunftsnamen heute im Wettbewerb um",
    u"die Gunst der Weintrinker, und manches",
    u"Land erlaubt inzwischen beides auf",
    u"einem Etikett. Dennoch lohnt es sich,",
    u"die Rebsorte zu kennen: Sie prägt Duft,",
    u"Säure, Gerbstoff und Körper eines",
    u"Weines stärker als fast alles andere.",
    u"Ein Wein, der ganz oder überwiegend aus",
    u"einer einzigen Sorte gekeltert wird,",
    u"heißt «sortenreiner Wein»; er zeigt den",
    u"Charakter seiner Traube am deutlichsten.",
    u"Wer die Sorte kennt, kann deshalb auch",
    u"einen unbekannten Wein recht gut",
    u"einschätzen, gleich woher er stammt.",
    u"Sieben Rebsorten sind inzwischen zu",
    u"internationalen Kategorien geworden:",
    u"Cabernet Sauvignon, Pinot noir,",
    u"Riesling, Sauvignon blanc, Chardonnay,",
    u"Gewürztraminer und Muskat. Daneben",
    u"sind weitere Sorten weit über ihre",
    u"Heimat hinaus bekannt und auf vielen",
    u"Etiketten zu finden. Zu ihnen zählen",
    u"unter den roten wie den weißen Trauben",
    u"Merlot, Malbec, Syrah, Sémillon,",
    u"Chenin blanc, Pinot blanc, Pinot gris,",
    u"Silvaner, Viognier, Nebbiolo,",
    u"Sangiovese, Tempranillo",
};
static_assert(std::size(kIntroduction) == 46, "the introduction has 46 lines");

void fillList(Window* dialog, int listId, const Text& query)
{
    // A failed query leaves the list empty; nothing is reported.
    if (catalogConnection && putStatement(*catalogConnection, query))
        fillListFromQuery(*catalogConnection, dialogItem(dialog, listId));
}

intptr_t onInitDialog(Window* dialog)
{
    initDialog(dialog, kScreenDialogFlags);
    grapeScreen->titleFont = setTitleFont(dialog, kTitle);
    setInputPanelVisibility(false, true);

    addTextRows(dialog, kIntroductionList, kIntroduction);

    fillList(dialog, kRedList, sql::grapeNames(schema::kGrapeRed));
    fillList(dialog, kWhiteList, sql::grapeNames(schema::kGrapeWhite));
    return 0;
}

// The description of the variety chosen in the list, unscrambled and cut
// to the characters shown; empty when nothing is chosen, when the lookup
// fails or finds no row (a look-up stopped by the time limit says so in a
// "FEHLER" box).
Text descriptionOf(const Window* list)
{
    const int chosen = listCurrentSelection(list);
    if (chosen < 0)
        return Text();
    Text name = listItemText(list, chosen);
    if (name.size() > kNameChars)
        name.resize(kNameChars);
    const Text statement = grapeDescriptionStatement(name);
    if (statement.empty() || !catalogConnection || !putStatement(*catalogConnection, statement))
        return Text();

    // Starts out empty, so a lookup without a row shows an empty field.
    // One place more than the characters shown, for the terminator.
    Char description[schema::kGrapeTextShownChars + 1] = {};
    if (!fetchLookupValue(*catalogConnection, list->dialog,
                          u"Die Beschreibung der Rebsorte konnte nicht gelesen werden", description,
                          static_cast<int>(std::size(description))))
        return Text();
    unscrambleText(description);
    return Text(description);
}

void onVarietyChosen(Window* dialog, int listId)
{
    Window* chosen = dialogItem(dialog, listId);
    Window* other = dialogItem(dialog, listId == kRedList ? kWhiteList : kRedList);
    // Only one variety is shown as chosen at a time.
    listSetCurrentSelection(other, -1);
    setWindowText(dialogItem(dialog, kDescriptionField), descriptionOf(chosen));
}

intptr_t onCommand(Window* dialog, int id, int code)
{
    if (id == IDOK) {
        endDialog(dialog, 1);
        return 0;
    }
    if ((id == kRedList || id == kWhiteList) && code == CBN_SELCHANGE)
        onVarietyChosen(dialog, id);
    reassertFullScreen();
    return 0;
}

intptr_t onDestroy()
{
    // The input panel is left as it is.
    releaseScreenFont(grapeScreen->titleFont);
    grapeScreen->dialog = nullptr;
    return 0;
}

} // namespace

// The statement is refused rather than cut: a cut could split a doubled
// quote and leave a different, valid statement.
Text grapeDescriptionStatement(const Text& name)
{
    const Text statement = sql::grapeDescription(withDoubledQuotes(name));
    if (statement.size() > static_cast<size_t>(kGrapeStatementChars))
        return Text();
    return statement;
}

intptr_t grapeScreenDialogProc(Window* dialog, Message message, WParam first, LParam)
{
    grapeScreen->dialog = dialog;
    if (reassertOnScreenChange(message))
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_COMMAND:
        return onCommand(dialog, lowWord(first), highWord(first));
    case WM_DESTROY:
        return onDestroy();
    default:
        return 0;
    }
}
