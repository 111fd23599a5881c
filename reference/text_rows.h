// reference/text_rows.h: the pieces that the reference screens of fixed
// text share: a bold title font and a list box filled with printed rows.
#pragma once

#include "platform/window.h"

#include <span>

// Makes the bold Tahoma title font of a screen in the given cell height and
// gives it to the control titleId of dialog; returns the font, which the
// caller keeps and releases with releaseScreenFont() when the dialog is
// destroyed. A dialog without that control still gets the font made.
const platform::Font* setTitleFont(platform::Window* dialog, int titleId, int cellHeight = 20);

// Appends rows to the list box listId of dialog, one list row per text and
// in the order given (a sorted box places each as listAddString() does); a
// text of one blank or the empty text is a row of its own, so paragraphs
// stay apart. Nothing happens when the dialog has no such list control.
void addTextRows(platform::Window* dialog, int listId, std::span<const char16_t* const> rows);
