// reference/text_rows.cpp: the bold title font and the fixed text rows of
// the reference screens (help pages, imprint, grape varieties).
#include "reference/text_rows.h"

#include "data/shared_services.h"

using namespace platform;

const Font* setTitleFont(Window* dialog, int titleId, int cellHeight)
{
    const Font* font = createScreenFont(cellHeight, 700, u"Tahoma");
    setControlFonts(dialog, font, {titleId});
    return font;
}

void addTextRows(Window* dialog, int listId, std::span<const char16_t* const> rows)
{
    Window* box = dialogItem(dialog, listId);
    for (const char16_t* row : rows)
        listAddString(box, row);
}
