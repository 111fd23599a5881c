// platform/fonts.cpp: the program's fonts and bitmaps as Qt sees them.
//
// The screens ask for fonts by the handheld's face names and cell heights.
// The faces "Tahoma", "MS Sans Serif" and "BethHand" are not installed on a
// desktop machine, so each is replaced by an installed look-alike from the
// one substitution table below; a font is then sized so that its line height
// fits the cell height the screen asked for, which keeps every label of the
// templates inside its rectangle. The bitmaps of the resources are PNG files
// compiled into the program and are loaded once into a cache.
#include "platform/qt_support.h"

#include "platform/host.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QString>

#include <array>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace platform {

namespace {

// A stand-in family and the stretch it is drawn with (100: as designed).
struct StandIn {
    const char* family;
    int stretch;
};

struct Substitution {
    const char16_t* face;
    std::array<StandIn, 3> standIns; // the first installed one is taken
};

// The one substitution table. Tahoma is a narrow humanist sans serif; the
// condensed DejaVu Sans has its shapes, and drawn slightly narrower still it
// has Tahoma's widths, so that labels measured for Tahoma on the handheld
// ("Schäumend", "Impressum", the help menu's buttons) fit their rectangles.
// Liberation Sans and the generic sans serif are the fall-backs of machines
// without DejaVu. "MS Sans Serif" has the same widths as Tahoma at the sizes
// used. "BethHand" is a handwriting face: Dancing Script (Debian's
// fonts-dancingscript, which the setup installs) is a casual hand with a
// real bold cut, legible at the scroll's 13 px and narrow enough for its
// longest lines; URW's chancery script is the fall-back, else Tahoma's
// stand-in is used.
const Substitution kSubstitutions[] = {
    {u"Tahoma", {{{"DejaVu Sans", 82}, {"Liberation Sans", 94}, {"Sans Serif", 90}}}},
    {u"MS Sans Serif", {{{"DejaVu Sans", 82}, {"Liberation Sans", 94}, {"Sans Serif", 90}}}},
    {u"BethHand", {{{"Dancing Script", 100}, {"Z003", 100}, {"URW Chancery L", 100}}}},
};

// The colour emoji font (Debian's fonts-noto-color-emoji), behind every face.
constexpr const char* kEmojiFamily = "Noto Color Emoji";

const Substitution& tahoma()
{
    return kSubstitutions[0];
}

// The installed stand-in of a face, with its stretch.
StandIn standInFor(const Text& face)
{
    const Substitution* entry = nullptr;
    for (const Substitution& s : kSubstitutions)
        if (face == s.face)
            entry = &s;
    if (!entry) {
        // A face the table does not know stands for itself when installed.
        const QString family = QString::fromStdU16String(face);
        if (!face.empty() && QFontDatabase::hasFamily(family))
            return StandIn{nullptr, 100};
        entry = &tahoma();
    }
    for (const StandIn& candidate : entry->standIns)
        if (QFontDatabase::hasFamily(QString::fromLatin1(candidate.family)))
            return candidate;
    if (entry != &tahoma())
        for (const StandIn& candidate : tahoma().standIns)
            if (QFontDatabase::hasFamily(QString::fromLatin1(candidate.family)))
                return candidate;
    // No stand-in at all: the machine's default sans serif.
    return StandIn{"", 100};
}

// The Qt fonts made so far, by face, cell height and boldness: sizing a font
// measures it at several pixel sizes, which is worth doing once.
using FontKey = std::tuple<Text, int, bool>;
std::mutex fontCacheMutex;
std::map<FontKey, QFont> fontCache;

QFont makeFont(const Text& face, int cellHeight, bool bold)
{
    const StandIn standIn = standInFor(face);
    QFont font;
    if (!standIn.family)
        font.setFamily(QString::fromStdU16String(face));
    else if (*standIn.family)
        font.setFamily(QString::fromLatin1(standIn.family));
    // Characters that the face lacks (emoji typed into a note) come from
    // the colour emoji font rather than showing as empty boxes.
    if (QFontDatabase::hasFamily(QString::fromLatin1(kEmojiFamily)))
        font.setFamilies({font.family(), QString::fromLatin1(kEmojiFamily)});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    if (standIn.stretch != 100)
        font.setStretch(standIn.stretch);
    if (cellHeight < 0) {
        // A negative height is the character height without leading.
        font.setPixelSize(-cellHeight);
        return font;
    }
    // The largest pixel size whose line height fits the cell.
    for (int size = cellHeight; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= cellHeight)
            return font;
    }
    font.setPixelSize(1);
    return font;
}

// The fonts alive, so that deleting one that is not (twice, or a stray
// pointer) is noticed and ignored.
std::mutex liveFontsMutex;
std::set<const Font*> liveFonts;

std::mutex bitmapCacheMutex;
QHash<int, QImage> bitmapCache;

} // namespace

QString substituteFamily(const Text& face)
{
    const StandIn standIn = standInFor(face);
    if (!standIn.family)
        return QString::fromStdU16String(face);
    if (!*standIn.family)
        return QFont().defaultFamily();
    return QString::fromLatin1(standIn.family);
}

QFont qtFont(const Font* font, int fallbackCellHeight)
{
    Text face = u"Tahoma";
    int cellHeight = fallbackCellHeight;
    bool bold = false;
    if (font) {
        if (!font->face.empty())
            face = font->face;
        if (font->cellHeight != 0)
            cellHeight = font->cellHeight;
        bold = font->weight >= 600;
    }
    if (cellHeight == 0)
        cellHeight = 13;
    const FontKey key{face, cellHeight, bold};
    std::lock_guard lock(fontCacheMutex);
    auto it = fontCache.find(key);
    if (it == fontCache.end())
        it = fontCache.emplace(key, makeFont(face, cellHeight, bold)).first;
    return it->second;
}

const Font* createFont(int cellHeight, int weight, const Text& face)
{
    auto* font = new Font{cellHeight, weight, face};
    std::lock_guard lock(liveFontsMutex);
    liveFonts.insert(font);
    return font;
}

void deleteFont(const Font* font)
{
    if (!font)
        return;
    {
        std::lock_guard lock(liveFontsMutex);
        if (liveFonts.erase(font) == 0)
            return;
    }
    // Controls that still hold the font fall back to their dialog's font, so
    // that nothing is drawn with a font that is gone.
    PlatformState& s = state();
    for (Dialog* dialog : s.stack) {
        if (dialog->font == font) {
            dialog->font = nullptr;
            if (s.host)
                s.host->windowChanged(dialog);
        }
        for (auto& control : dialog->controls)
            if (control->font == font) {
                control->font = nullptr;
                if (s.host)
                    s.host->windowChanged(control.get());
            }
    }
    delete font;
}

QImage bitmapImage(int bitmapId)
{
    std::lock_guard lock(bitmapCacheMutex);
    auto it = bitmapCache.constFind(bitmapId);
    if (it != bitmapCache.constEnd())
        return *it;
    QImage image(QStringLiteral(":/bitmaps/%1.png").arg(bitmapId));
    if (!image.isNull() && image.format() != QImage::Format_RGB888)
        image = image.convertToFormat(QImage::Format_RGB888);
    // A missing bitmap is remembered too, as a null image.
    bitmapCache.insert(bitmapId, image);
    return image;
}

QString displayText(const Text& text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        if (c == u'\r' || c == u'\n') {
            // A carriage return and a line feed next to each other, in either
            // order, are one break.
            const Char other = c == u'\r' ? u'\n' : u'\r';
            if (i + 1 < text.size() && text[i + 1] == other)
                ++i;
            out += QLatin1Char('\n');
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QStringList textLines(const Text& text, const QFontMetrics& metrics, int width, uint32_t flags)
{
    QString all = displayText(text);
    if (flags & DT_SINGLELINE)
        return QStringList{all.remove(QLatin1Char('\n'))};
    const QStringList paragraphs = all.split(QLatin1Char('\n'));
    if (!(flags & DT_WORDBREAK) || width <= 0)
        return paragraphs;

    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        QString line;
        bool atParagraphStart = true;
        qsizetype i = 0;
        const qsizetype n = paragraph.size();
        while (i < n) {
            // The next token: the blanks before a word, and the word.
            const qsizetype blanksStart = i;
            while (i < n && paragraph[i] == QLatin1Char(' '))
                ++i;
            const QString blanks = paragraph.mid(blanksStart, i - blanksStart);
            const qsizetype wordStart = i;
            while (i < n && paragraph[i] != QLatin1Char(' '))
                ++i;
            const QString word = paragraph.mid(wordStart, i - wordStart);
            if (word.isEmpty()) {
                // Trailing blanks stay when they fit and vanish otherwise.
                if (metrics.horizontalAdvance(line + blanks) <= width)
                    line += blanks;
                break;
            }
            const QString candidate = line + blanks + word;
            if (atParagraphStart || metrics.horizontalAdvance(candidate) <= width) {
                line = candidate;
            } else {
                // The line breaks before the blanks; the next begins with the word.
                lines.push_back(line);
                line = word;
            }
            atParagraphStart = false;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace platform
