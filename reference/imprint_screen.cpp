// reference/imprint_screen.cpp: the imprint "Impressum" (template 132).
//
// The credits are seven blocks of rows, separated by rows holding one
// blank: the publisher's address; the rights notices of the English book
// edition and of the German translation; the programming firm's address;
// and the credits for concept, project management, programming and
// graphics, each a heading row followed by names. Every name, firm and
// address below is made up for this edition.
#include "reference/imprint_screen.h"

#include "data/shared_services.h"
#include "reference/text_rows.h"
#include "resources/ids.h"

#include <iterator>

using namespace platform;

namespace {

using ids::imprint::kCredits;
using ids::imprint::kTitle;

constexpr const char16_t* kCreditRows[] = {
    u"© 2008 Vinalis, eine Marke der",
    u"Musterbuch Verlag GmbH",
    u"Musterstraße 1",
    u"12345 Musterstadt",
    u" ",
    u"Englische Buchausgabe: © 2007 Sample",
    u"Books Ltd., Sampleton",
    u"Deutsche Übersetzung: © 2008 Musterbuch",
    u"Verlag, ein Unternehmen der Mustermedien-",
    u"Gruppe GmbH & Co. KG, Musterstadt",
    u" ",
    u"Programmierung",
    u"Beispiel-Software GmbH",
    u"Beispielweg 2",
    u"54321 Beispielstadt",
    u" ",
    u"Konzept:",
    u"Erika Mustermann, Max Mustermann,",
    u"Anna Beispiel",
    u" ",
    u"Projektleitung Musterbuch:",
    u"Hans Muster",
    u" ",
    u"Programmierung:",
    u"Lena Beispiel, Paul Probe",
    u" ",
    u"Grafiken:",
    u"Maria Musterfrau",
};
static_assert(std::size(kCreditRows) == 28, "the imprint has 28 rows");

intptr_t onInitDialog(Window* dialog)
{
    initDialog(dialog, kScreenDialogFlags);
    imprintScreen->titleFont = setTitleFont(dialog, kTitle);
    setInputPanelVisibility(false, true);
    addTextRows(dialog, kCredits, kCreditRows);
    return 0;
}

intptr_t onCommand(Window* dialog, int id)
{
    if (id == IDOK)
        endDialog(dialog, 1);
    else
        reassertFullScreen();
    return 0;
}

} // namespace

intptr_t imprintDialogProc(Window* dialog, Message message, WParam first, LParam)
{
    imprintScreen->dialog = dialog;
    if (reassertOnScreenChange(message))
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_COMMAND:
        return onCommand(dialog, lowWord(first));
    case WM_DESTROY:
        releaseScreenFont(imprintScreen->titleFont);
        imprintScreen->dialog = nullptr;
        return 0;
    default:
        return 0;
    }
}
