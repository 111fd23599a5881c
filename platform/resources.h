// platform/resources.h: the program's resources, dialog templates, bitmaps
// and the string table, and the mapping of dialog units to pixels.
//
// The templates themselves are data in resources/templates.cpp; bitmaps are
// PNG files in resources/bitmaps/ compiled into the program.
#pragma once

#include "platform/window.h"

#include <span>

namespace platform {

enum class Initially { Shown, Hidden };

// List box and tab control styles that the templates use beside those of
// platform/types.h. LBS_NOSEL: tapping a row selects nothing (the grape
// introduction, the imprint); LBS_DISABLENOSCROLL: the scroll bar stays
// visible when nothing needs scrolling; LBS_NOINTEGRALHEIGHT: the box keeps
// its height even when that cuts a row; TCS_BOTTOM, TCS_RAGGEDRIGHT: tabs
// along the bottom edge, each only as wide as its label.
constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr uint32_t LBS_DISABLENOSCROLL = 0x1000;
constexpr uint32_t LBS_NOSEL = 0x4000;
constexpr uint32_t TCS_BOTTOM = 0x0002;
constexpr uint32_t TCS_RAGGEDRIGHT = 0x0800;

// One control of a dialog template. The rectangle is in dialog units.
struct ControlTemplate {
    int id; // -1 for controls without id
    ControlClass controlClass;
    const char16_t* text; // caption, or null
    int bitmap; // static picture's bitmap id, or 0
    Rect rect; // dialog units
    uint32_t style; // SS_*, BS_*, ES_*, CBS_*, WS_* styles that matter
    Initially initially;
};

struct DialogTemplate {
    int id;
    const char16_t* title;
    const char16_t* fontFace;
    int fontPoints;
    Rect rect; // dialog units
    uint32_t style;
    std::span<const ControlTemplate> controls;
};

// One text of a string table.
struct StringResource {
    int id;
    const char16_t* text;
};

// The name a screen reader gives a control that has no text of its own and
// no static text beside it to be named by (a template's picture or edit).
struct ControlName {
    int templateId;
    int controlId;
    const char16_t* name;
};

// The program's own resources: its dialog templates and its string table,
// each in ascending id order, and the names of controls for a screen reader. The program installs them once at its start
// (the module objects' creation, and the tests' main function, install
// resources/program_resources.h's); until then there are none. The
// platform keeps the spans, so the tables must live as long as the process.
struct ProgramResources {
    std::span<const DialogTemplate> templates;
    std::span<const StringResource> strings;
    std::span<const ControlName> names;
};
void installResources(const ProgramResources& resources);

// The template with that id, or null.
const DialogTemplate* findTemplate(int templateId);
// The screen reader's name of a template's control, or null where the
// resources give it none.
const char16_t* controlName(int templateId, int controlId);
// Every template, in id order.
std::span<const DialogTemplate> allTemplates();

// The screen's geometry in pixels: the device screen is 240 x 320, the title
// bar above and the menu bar below the client area are 26 pixels high.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kTitleBarHeight = 26;
constexpr int kMenuBarHeight = 26;
constexpr int kClientWidth = 240;
constexpr int kClientHeight = kScreenHeight - kTitleBarHeight - kMenuBarHeight; // 268

// Dialog units to pixels for a template. An 8-point template maps a
// horizontal unit to 1.5 px and a vertical unit to 1.625 px (base units of
// 6 x 13 px); the units grow in proportion to the template's font size, and a
// template that would then be wider or taller than the client area is
// scaled down to fit it.
struct UnitScale {
    double horizontal;
    double vertical;
    Rect toPixels(const Rect& units) const;
};
UnitScale unitScaleFor(const DialogTemplate& dialogTemplate);

// The cell height in pixels of a template's font, for controls that receive
// no font of their own.
int templateFontCellHeight(const DialogTemplate& dialogTemplate);

// A bitmap of the resources.
struct BitmapInfo {
    int width = 0;
    int height = 0;
};
// Size of a bitmap, or {0, 0} when there is no such bitmap.
BitmapInfo bitmapInfo(int bitmapId);

// A text of the string table; false when there is no such string.
bool loadString(int stringId, Text& text);

} // namespace platform
