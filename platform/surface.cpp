// platform/surface.cpp: drawing surfaces over a Qt image.
//
// A surface is the picture of a dialog's client area that the dialog
// procedures draw on: fills, outlined rectangles, bitmap copies and text.
// Fills and copies are exact pixel operations without antialiasing, so that
// what a screen draws is what it gets pixel for pixel; only text is drawn
// antialiased. Every operation runs whole under the surface's lock, because
// the search animation draws from its own thread while the presenter reads
// the picture; each one raises the generation counter, by which the
// presenter learns that it must repaint.
#include "platform/surface.h"

#include "platform/qt_support.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The cell height of the default font that text drawn without a font gets:
// the handheld's system font.
constexpr int kDefaultFontCellHeight = 13;

// How many operations a surface remembers the areas of (drawnSince).
constexpr size_t kDamageHistory = 1024;

QColor qtColor(Color color)
{
    return QColor(color.red, color.green, color.blue);
}

Rect intersect(const Rect& a, const Rect& b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return Rect{left, top, 0, 0};
    return Rect{left, top, right - left, bottom - top};
}

bool isEmpty(const Rect& r)
{
    return r.width <= 0 || r.height <= 0;
}

Rect unite(const Rect& a, const Rect& b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return Rect{left, top, right - left, bottom - top};
}

} // namespace

// Text drawn on the surface, kept so that a zoomed screen can draw it again
// at its own resolution: its lines as laid out on the surface, the box it
// is clipped to (null: none), and the parts that later drawing covered.
struct DrawnText {
    QFont font;
    QColor color;
    QRect clip;
    std::vector<std::pair<QPoint, QString>> lines; // baseline start, text
    Rect touched;
    QRegion covered;
};

// How many drawn texts a surface keeps for drawing again; older ones stay
// in the picture as its pixels.
constexpr size_t kKeptTexts = 64;

struct Surface::Impl {
    QImage image;
    // The picture without the kept texts, which a zoomed screen draws
    // itself over it.
    QImage base;
    std::vector<DrawnText> texts;
    std::atomic<uint64_t> generation{0};

    // The areas of the last operations, as a ring: damage[i % size] holds
    // the operation of generation i + 1.
    std::array<Rect, kDamageHistory> damage{};

    Rect bounds() const { return Rect{0, 0, image.width(), image.height()}; }

    // Records one drawing operation that touched area (already clipped).
    void drawn(const Rect& area)
    {
        const uint64_t next = generation.load(std::memory_order_relaxed) + 1;
        damage[(next - 1) % kDamageHistory] = area;
        generation.store(next, std::memory_order_release);
    }

    // Fills a rectangle with a colour, clipped to the picture; returns the
    // area filled.
    Rect fill(const Rect& rect, Color color)
    {
        const Rect area = intersect(rect, bounds());
        if (isEmpty(area))
            return area;
        const QRgb rgb = qRgb(color.red, color.green, color.blue);
        for (QImage* picture : {&image, &base})
            for (int y = area.y; y < area.y + area.height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture->scanLine(y));
                std::fill(line + area.x, line + area.x + area.width, rgb);
            }
        cover(area);
        return area;
    }

    // Drawing other than text over area: the kept texts lose what it covers,
    // and a text covered whole is gone.
    void cover(const Rect& area)
    {
        if (isEmpty(area))
            return;
        for (auto it = texts.begin(); it != texts.end();) {
            const Rect part = intersect(area, it->touched);
            if (isEmpty(part)) {
                ++it;
            } else if (part.x == it->touched.x && part.y == it->touched.y && part.width == it->touched.width &&
                       part.height == it->touched.height) {
                it = texts.erase(it);
            } else {
                it->covered += QRect(area.x, area.y, area.width, area.height);
                ++it;
            }
        }
    }

    // Draws a kept text with painter, as far as nothing covered it.
    static void drawKept(QPainter& painter, const DrawnText& text, const QRect& bounds)
    {
        QRegion clip(text.clip.isNull() ? bounds : text.clip);
        clip -= text.covered;
        painter.setClipRegion(clip);
        painter.setFont(text.font);
        painter.setPen(text.color);
        for (const auto& [at, line] : text.lines)
            painter.drawText(at, line);
    }

    void keep(DrawnText text)
    {
        if (texts.size() >= kKeptTexts) {
            // The oldest becomes pixels of the picture for good.
            QPainter painter(&base);
            drawKept(painter, texts.front(), QRect(0, 0, base.width(), base.height()));
            texts.erase(texts.begin());
        }
        texts.push_back(std::move(text));
    }
};

Surface::Surface(int width, int height, Color fill) : impl_(std::make_unique<Impl>())
{
    resize(width, height, fill);
}

Surface::~Surface() = default;

int Surface::width() const
{
    std::lock_guard lock(mutex_);
    return impl_->image.width();
}

int Surface::height() const
{
    std::lock_guard lock(mutex_);
    return impl_->image.height();
}

void Surface::resize(int width, int height, Color fill)
{
    std::lock_guard lock(mutex_);
    impl_->image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    impl_->image.fill(qtColor(fill));
    impl_->base = impl_->image.copy();
    impl_->texts.clear();
    impl_->drawn(impl_->bounds());
}

void Surface::fillRect(const Rect& rect, Color color)
{
    std::lock_guard lock(mutex_);
    impl_->drawn(impl_->fill(rect, color));
}

void Surface::rectangle(const Rect& rect, const Pen& pen, const Brush& brush)
{
    std::lock_guard lock(mutex_);
    Impl& s = *impl_;
    Rect inner = rect;
    if (pen.style == Pen::Style::Solid && pen.width > 0) {
        // The outline lies inside the rectangle, pen.width pixels thick.
        const int w = std::min({pen.width, (rect.width + 1) / 2, (rect.height + 1) / 2});
        s.fill(Rect{rect.x, rect.y, rect.width, w}, pen.color);
        s.fill(Rect{rect.x, rect.y + rect.height - w, rect.width, w}, pen.color);
        s.fill(Rect{rect.x, rect.y, w, rect.height}, pen.color);
        s.fill(Rect{rect.x + rect.width - w, rect.y, w, rect.height}, pen.color);
        inner = Rect{rect.x + w, rect.y + w, rect.width - 2 * w, rect.height - 2 * w};
    }
    // Without a pen the brush fills the whole rectangle.
    if (brush.style == Brush::Style::Solid && !isEmpty(inner))
        s.fill(inner, brush.color);
    s.drawn(intersect(rect, s.bounds()));
}

bool Surface::drawBitmap(int bitmapId, int x, int y, int srcX, int srcY, int width, int height)
{
    // Loaded outside the lock: the bitmap cache has a lock of its own.
    QImage bitmap = bitmapImage(bitmapId);
    if (bitmap.isNull())
        return false;
    if (bitmap.format() != QImage::Format_RGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    std::lock_guard lock(mutex_);
    Impl& s = *impl_;
    // The part of the requested band that lies inside the bitmap ...
    const Rect source = intersect(Rect{srcX, srcY, width, height}, Rect{0, 0, bitmap.width(), bitmap.height()});
    // ... and the part of its destination that lies inside the surface.
    const Rect target =
        intersect(Rect{x + source.x - srcX, y + source.y - srcY, source.width, source.height}, s.bounds());
    if (!isEmpty(source) && !isEmpty(target)) {
        const int fromX = source.x + (target.x - (x + source.x - srcX));
        const int fromY = source.y + (target.y - (y + source.y - srcY));
        for (QImage* picture : {&s.image, &s.base})
            for (int row = 0; row < target.height; ++row) {
                const auto* from = reinterpret_cast<const QRgb*>(bitmap.constScanLine(fromY + row)) + fromX;
                auto* to = reinterpret_cast<QRgb*>(picture->scanLine(target.y + row)) + target.x;
                std::copy(from, from + target.width, to);
            }
        s.cover(target);
    }
    s.drawn(isEmpty(source) ? Rect{} : target);
    return true;
}

bool Surface::drawBitmap(int bitmapId, int x, int y)
{
    const QImage bitmap = bitmapImage(bitmapId);
    if (bitmap.isNull())
        return false;
    return drawBitmap(bitmapId, x, y, 0, 0, bitmap.width(), bitmap.height());
}

int Surface::drawText(const Text& text, const Rect& box, const Font* font, Color color, Background background,
                      uint32_t flags)
{
    const QFont qfont = qtFont(font, kDefaultFontCellHeight);
    std::lock_guard lock(mutex_);
    Impl& s = *impl_;
    if (text.empty()) {
        s.drawn(Rect{});
        return 0;
    }
    const QFontMetrics metrics(qfont, &s.image);
    const QStringList lines = textLines(text, metrics, box.width, flags);
    const int lineHeight = metrics.height();
    const int total = lineHeight * static_cast<int>(lines.size());

    int y = box.y;
    if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER))
        y = box.y + (box.height - lineHeight) / 2;

    const bool clipped = (flags & DT_NOCLIP) == 0;
    DrawnText kept{qfont, qtColor(color), clipped ? QRect(box.x, box.y, box.width, box.height) : QRect(), {}, {}, {}};
    QPainter painter(&s.image);
    painter.setFont(qfont);
    painter.setPen(kept.color);
    QPainter basePainter(&s.base);
    if (clipped) {
        painter.setClipRect(kept.clip);
        basePainter.setClipRect(kept.clip);
    }
    Rect touched;
    for (const QString& line : lines) {
        const int width = metrics.horizontalAdvance(line);
        int x = box.x;
        if (flags & DT_CENTER)
            x = box.x + (box.width - width) / 2;
        else if (flags & DT_RIGHT)
            x = box.x + box.width - width;
        if (background == Background::Opaque) {
            // The background is no text: it covers the texts under it.
            const QRect behind(x, y, width, lineHeight);
            painter.fillRect(behind, Qt::white);
            basePainter.fillRect(behind, Qt::white);
            s.cover(clipped ? intersect(Rect{x, y, width, lineHeight}, box) : Rect{x, y, width, lineHeight});
        }
        painter.drawText(x, y + metrics.ascent(), line);
        kept.lines.emplace_back(QPoint(x, y + metrics.ascent()), line);
        touched = unite(touched, Rect{x, y, width, lineHeight});
        y += lineHeight;
    }
    painter.end();
    basePainter.end();
    if (clipped)
        touched = intersect(touched, box);
    touched = intersect(touched, s.bounds());
    kept.touched = touched;
    if (!isEmpty(touched))
        s.keep(std::move(kept));
    s.drawn(touched);
    return total;
}

Color Surface::pixel(int x, int y) const
{
    std::lock_guard lock(mutex_);
    const QImage& image = impl_->image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return Color{};
    const QRgb rgb = image.pixel(x, y);
    return Color{static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)), static_cast<uint8_t>(qBlue(rgb))};
}

QImage Surface::image() const
{
    std::lock_guard lock(mutex_);
    return impl_->image.copy();
}

void Surface::paint(QPainter& painter, int x, int y) const
{
    std::lock_guard lock(mutex_);
    const Impl& s = *impl_;
    if (!painter.deviceTransform().isScaling() || s.texts.empty()) {
        painter.drawImage(QPoint(x, y), s.image);
        return;
    }
    painter.drawImage(QPoint(x, y), s.base);
    painter.save();
    painter.translate(x, y);
    const QRect bounds(0, 0, s.base.width(), s.base.height());
    for (const DrawnText& text : s.texts)
        Impl::drawKept(painter, text, bounds);
    painter.restore();
}

uint64_t Surface::generation() const
{
    return impl_->generation.load(std::memory_order_acquire);
}

bool Surface::drawnSince(uint64_t since, const Rect& area) const
{
    std::lock_guard lock(mutex_);
    const uint64_t now = impl_->generation.load(std::memory_order_relaxed);
    if (since >= now)
        return false;
    if (now - since > kDamageHistory)
        return true;
    for (uint64_t g = since + 1; g <= now; ++g)
        if (!isEmpty(intersect(impl_->damage[(g - 1) % kDamageHistory], area)))
            return true;
    return false;
}

} // namespace platform
