// platform/surface.h: drawing surfaces.
//
// A surface is a 24-bit picture of a window's client area that a dialog
// procedure draws on (in WM_PAINT, WM_DRAWITEM, a timer callback or, for the
// search animation, another thread). The presenters show it under the
// controls. Every operation locks the surface, so two threads may draw on
// one surface; each operation is drawn whole.
#pragma once

#include "platform/types.h"

#include <memory>
#include <mutex>

class QImage;
class QPainter;

namespace platform {

struct Font;

// A pen for outlines: none, or a solid line of a colour and width.
struct Pen {
    enum class Style { Null, Solid } style = Style::Null;
    Color color;
    int width = 1;
};
// A brush for fills: none (hollow), or a solid colour.
struct Brush {
    enum class Style { Null, Solid } style = Style::Null;
    Color color;
};

enum class Background { Opaque, Transparent };

class Surface {
public:
    Surface(int width, int height, Color fill = kWhite);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const;
    int height() const;
    // Changes the size; the picture is cleared to fill.
    void resize(int width, int height, Color fill = kWhite);

    void fillRect(const Rect& rect, Color color);
    // A rectangle outlined with pen and filled with brush.
    void rectangle(const Rect& rect, const Pen& pen, const Brush& brush);
    // Copies rows srcY .. srcY+height-1 and columns srcX .. srcX+width-1 of a
    // bitmap of the resources to (x, y). A missing bitmap draws nothing and
    // returns false. Parts outside either picture are skipped.
    bool drawBitmap(int bitmapId, int x, int y, int srcX, int srcY, int width, int height);
    // Draws the whole bitmap at (x, y).
    bool drawBitmap(int bitmapId, int x, int y);
    // Draws text in box with font (null: the default font), colour, background
    // and DT_* flags: DT_CENTER centres every line, DT_WORDBREAK wraps at
    // blanks; "\r\n" and "\n" break lines; the text is clipped to box unless
    // DT_NOCLIP. Returns the height of the text drawn.
    int drawText(const Text& text, const Rect& box, const Font* font, Color color, Background background,
                 uint32_t flags);

    Color pixel(int x, int y) const;
    // A copy of the picture, taken under the lock.
    QImage image() const;
    // Paints the picture with its top left corner at (x, y). On a painter
    // that scales (the zoomed screen), text drawn with drawText is drawn
    // again at the painter's resolution, in the same place and lines, over
    // the rest of the picture enlarged; elsewhere the pixels are image()'s.
    void paint(QPainter& painter, int x, int y) const;
    // How often the surface was drawn on; the presenters repaint when it grows.
    uint64_t generation() const;
    // Whether a drawing operation after generation `since` touched area. The
    // presenter asks it to learn that a dialog procedure drew over a picture
    // control on the dialog's surface (the serving temperature's scroll).
    // The surface remembers the areas of its last 1024 operations; a question
    // about older ones is answered true.
    bool drawnSince(uint64_t since, const Rect& area) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    mutable std::mutex mutex_;
};

} // namespace platform
