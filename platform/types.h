// platform/types.h: the basic vocabulary of the device platform layer.
//
// The screens of the program were designed for a handheld toolkit that sends
// numbered messages to dialog procedures. This header gives that vocabulary
// our own names with the well-known message and style values, so that the
// screen code reads like the screens it was designed as, while nothing of a
// foreign toolkit is needed to build it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// 16-bit wide text: every text of the program, in its 16-bit code units.
using Text = std::u16string;
using Char = char16_t;

// A position and size in pixels of the client area.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// A colour as red, green and blue (0..255 each).
struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Color&) const = default;
};

constexpr Color kWhite{255, 255, 255};
constexpr Color kBlack{0, 0, 0};

// Parameters of a message, as a dialog procedure receives them.
using WParam = uintptr_t;
using LParam = intptr_t;
using Message = uint32_t;

// Messages that dialog procedures receive.
enum : Message {
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_PAINT = 0x000F,
    WM_SETTINGCHANGE = 0x001A,
    WM_DRAWITEM = 0x002B,
    WM_SETFONT = 0x0030,
    WM_NOTIFY = 0x004E,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_CTLCOLORSTATIC = 0x0138,
    WM_MOUSEMOVE = 0x0200,
};

// Command ids of the title bar and message boxes.
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// Notification codes carried in the high word of WM_COMMAND's first parameter.
enum : uint16_t {
    BN_CLICKED = 0,
    STN_CLICKED = 0,
    CBN_SELCHANGE = 1,
    LBN_SELCHANGE = 1,
    CBN_DROPDOWN = 7,
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
};

// WM_NOTIFY codes (negative, as the common controls define them).
enum : int32_t {
    TVN_SELCHANGED = -451,
    TCN_SELCHANGE = -551,
};

// Scroll codes carried in the low word of WM_HSCROLL's first parameter.
enum : uint16_t {
    SB_LINELEFT = 0,
    SB_LINERIGHT = 1,
    SB_PAGELEFT = 2,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_ENDSCROLL = 8,
};

// Window and control styles that the templates use.
enum : uint32_t {
    WS_POPUP = 0x80000000u,
    WS_VISIBLE = 0x10000000u,
    WS_DISABLED = 0x08000000u,
    WS_CAPTION = 0x00C00000u,
    WS_BORDER = 0x00800000u,
    WS_VSCROLL = 0x00200000u,
    WS_HSCROLL = 0x00100000u,
    WS_SYSMENU = 0x00080000u,
    WS_TABSTOP = 0x00010000u,
    DS_MODALFRAME = 0x00000080u,

    SS_LEFT = 0x0000,
    SS_CENTER = 0x0001,
    SS_RIGHT = 0x0002,
    SS_BITMAP = 0x000E,
    SS_NOTIFY = 0x0100,
    SS_CENTERIMAGE = 0x0200,
    SS_SUNKEN = 0x1000,

    BS_PUSHBUTTON = 0x0000,
    BS_DEFPUSHBUTTON = 0x0001,
    BS_AUTOCHECKBOX = 0x0003,
    BS_GROUPBOX = 0x0007,
    BS_OWNERDRAW = 0x000B,

    ES_LEFT = 0x0000,
    ES_MULTILINE = 0x0004,
    ES_AUTOVSCROLL = 0x0040,
    ES_AUTOHSCROLL = 0x0080,
    ES_READONLY = 0x0800,
    ES_WANTRETURN = 0x1000,

    CBS_DROPDOWN = 0x0002,
    CBS_DROPDOWNLIST = 0x0003,
    CBS_SORT = 0x0100,

    LBS_NOTIFY = 0x0001,
    LBS_SORT = 0x0002,

    SBS_HORZ = 0x0000,

    TVS_HASBUTTONS = 0x0001,
    TVS_HASLINES = 0x0002,
    TVS_LINESATROOT = 0x0004,
    TVS_SHOWSELALWAYS = 0x0020,
};

// Message box flags and results.
enum : uint32_t {
    MB_OK = 0x0000,
    MB_YESNO = 0x0004,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONWARNING = 0x0030,
    MB_ICONINFORMATION = 0x0040,
};

// Full-screen dialog set-up flags and full-screen state flags of the shell.
enum : uint32_t {
    SHIDIF_DONEBUTTON = 0x0001,
    SHIDIF_SIZEDLG = 0x0002,
    SHIDIF_SIZEDLGFULLSCREEN = 0x0004,
    SHIDIF_SIPDOWN = 0x0008,
    SHFS_SHOWTASKBAR = 0x0001,
    SHFS_HIDETASKBAR = 0x0002,
    SHFS_SHOWSIPBUTTON = 0x0004,
    SHFS_HIDESIPBUTTON = 0x0008,
};

// Drawing-text flags.
enum : uint32_t {
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_NOCLIP = 0x0100,
};

constexpr uint16_t lowWord(uintptr_t value)
{
    return static_cast<uint16_t>(value & 0xFFFF);
}
constexpr uint16_t highWord(uintptr_t value)
{
    return static_cast<uint16_t>((value >> 16) & 0xFFFF);
}
constexpr WParam makeWParam(uint16_t low, uint16_t high)
{
    return static_cast<WParam>(low) | (static_cast<WParam>(high) << 16);
}
constexpr LParam makeLParam(int16_t low, int16_t high)
{
    return static_cast<LParam>(static_cast<uint16_t>(low)) | (static_cast<LParam>(static_cast<uint16_t>(high)) << 16);
}
// The signed x and y of a WM_MOUSEMOVE second parameter.
constexpr int pointX(LParam value)
{
    return static_cast<int16_t>(value & 0xFFFF);
}
constexpr int pointY(LParam value)
{
    return static_cast<int16_t>((value >> 16) & 0xFFFF);
}

// UTF-8 <-> 16-bit text. Ill-formed 16-bit input (a lone surrogate) becomes
// U+FFFD in UTF-8; ill-formed UTF-8 becomes U+FFFD in 16-bit text.
std::string toUtf8(const Text& text);
Text fromUtf8(const std::string& text);

} // namespace platform
