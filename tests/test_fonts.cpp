// tests/test_fonts.cpp: the fonts of the Qt presenter, headless: the
// handheld's faces drawn with installed look-alikes, sizes that fit their
// cells, every label of the templates in its width, and fonts released from
// the controls that hold them.
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/qt/render.h"
#include "platform/qt_support.h"
#include "platform/resources.h"
#include "support/stub_host.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace platform;
using namespace testing_support;

// Each face goes through two checks: the name substituteFamily gives must be known to the font
// database, and the font that qtFont builds must resolve to that same family. QFontInfo reports
// the font actually matched, not the one requested, so a silent fall-back to another family shows
// up here.
TEST(Fonts, HandheldFacesAreDrawnWithInstalledLookAlikes)
{
    for (const char16_t* face : {u"Tahoma", u"MS Sans Serif", u"BethHand"}) {
        SCOPED_TRACE(toUtf8(face));
        const QString family = substituteFamily(face);
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
        const Font font{13, 700, face};
        // The family as the font database names it, without its foundry.
        const QString used = QFontInfo(qtFont(&font, 13)).family();
        // The section call keeps what stands before the first " [", so "Name [Foundry]" becomes
        // "Name"; a family without a bracket stays whole.
        EXPECT_EQ(used.section(QStringLiteral(" ["), 0, 0), family) << used.toStdString();
    }
    // A face nobody knows is drawn as Tahoma is.
    EXPECT_EQ(substituteFamily(u"Keine Schrift dieses Namens"), substituteFamily(u"Tahoma"));
}

// Two bounds pin the size: at the chosen pixel size the line height is at most the cell, and one
// pixel more makes it exceed the cell. For a cell of 13, a font whose line is 12 high passes only
// if the next size gives 14 or more.
TEST(Fonts, SizeIsTheLargestWhoseLineHeightFitsTheCell)
{
    for (const char16_t* face : {u"Tahoma", u"BethHand"})
        for (int cell : {8, 11, 13, 14, 15, 16, 20, 24})
            for (int weight : {0, 400, 700}) {
                SCOPED_TRACE(toUtf8(face) + " " + std::to_string(cell) + " / " + std::to_string(weight));
                const Font font{cell, weight, face};
                const QFont qfont = qtFont(&font, 13);
                EXPECT_LE(QFontMetrics(qfont).height(), cell);
                // A copy keeps family and weight, so the pixel size is the only difference between
                // the two measurements.
                QFont larger = qfont;
                larger.setPixelSize(qfont.pixelSize() + 1);
                EXPECT_GT(QFontMetrics(larger).height(), cell);
                // Weights 0 and 400 must both come out as not bold; of the three tried, only 700
                // is bold.
                EXPECT_EQ(qfont.bold(), weight == 700);
            }
    // Without a font, the fall-back cell height counts.
    EXPECT_LE(QFontMetrics(qtFont(nullptr, 20)).height(), 20);
    // The strict comparison shows that the fall-back height really drives the size: 20 must give a
    // larger font than 13.
    EXPECT_GT(qtFont(nullptr, 20).pixelSize(), qtFont(nullptr, 13).pixelSize());
}

// The fonts the screens give their labels (cell height, weight); every other
// label is drawn in its template's font.
const std::map<std::pair<int, int>, std::pair<int, int>>& screenFonts()
{
    // The key is template id and control id together, because control ids recur: 1007 is 14 high
    // in template 102 but 13 high in template 126. The face is not stored; the label test adds
    // Tahoma.
    static const std::map<std::pair<int, int>, std::pair<int, int>> fonts = {
        {{102, 1007}, {14, 700}}, {{102, 1008}, {14, 700}}, {{102, 1009}, {14, 700}}, {{102, 1010}, {14, 700}},
        {{102, 1023}, {13, 0}},   {{102, 1025}, {13, 0}},   {{102, 1026}, {13, 0}},   {{126, 1000}, {20, 700}},
        {{126, 1019}, {13, 700}}, {{126, 1007}, {13, 700}}, {{126, 1008}, {13, 700}}, {{126, 1009}, {13, 700}},
        {{126, 1010}, {13, 700}}, {{126, 1011}, {13, 700}}, {{109, 1045}, {15, 700}}, {{128, 1080}, {20, 700}},
        {{129, 1055}, {20, 700}}, {{132, 1057}, {20, 700}}, {{136, 1058}, {20, 700}}, {{137, 1057}, {20, 700}},
    };
    return fonts;
}

// Each text is wrapped at the pixels left for it and every resulting line is measured, so a
// failure points to a piece that wrapping could not make narrow enough, such as one long word.
TEST(Fonts, EveryLabelOfTheTemplatesFitsItsWidth)
{
    // The space taken by indicators and button margins comes from the application's current style,
    // so the widths left for text depend on that style.
    QStyle* style = QApplication::style();
    const int checkIndicator =
        style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const int buttonMargin = style->pixelMetric(QStyle::PM_ButtonMargin);
    for (const DialogTemplate& t : allTemplates()) {
        const UnitScale scale = unitScaleFor(t);
        const Font templateFont{templateFontCellHeight(t), 0, t.fontFace};
        for (const ControlTemplate& c : t.controls) {
            if (!c.text || !*c.text)
                continue;
            // From here on width is in pixels, while c.rect stays in dialog units; the 10-unit
            // test below therefore reads c.rect, and the style's pixel metrics are taken from
            // width.
            int width = scale.toPixels(c.rect).width;
            if (c.controlClass == ControlClass::CheckBox) {
                // The search form's 10-unit boxes hide their texts on purpose.
                if (c.rect.width <= 10)
                    continue;
                width -= checkIndicator;
            } else if (c.controlClass == ControlClass::Button) {
                width -= buttonMargin;
            } else if (c.controlClass != ControlClass::Static) {
                continue;
            }
            // Both calls return the same static map, so the iterator may be compared with end()
            // from the second call.
            const auto own = screenFonts().find({t.id, c.id});
            const Font font =
                own == screenFonts().end() ? templateFont : Font{own->second.first, own->second.second, u"Tahoma"};
            const QFontMetrics metrics(qtFont(&font, templateFont.cellHeight));
            for (const QString& line : textLines(c.text, metrics, width, DT_WORDBREAK))
                EXPECT_LE(metrics.horizontalAdvance(line), width)
                    << "template " << t.id << ", control " << c.id << ": \"" << line.toStdString() << "\"";
        }
    }
}

// The texts the screens put into labels at run time, in the label's width.
TEST(Fonts, RunTimeLabelsFitTheirWidth)
{
    // The rectangle is a copy of the label's place in dialog units, not looked up in the template,
    // so it must be kept in step when the label is resized. The template id serves only to find
    // the scale.
    struct Case {
        int templateId;
        Rect units;
        Font font;
        Text text;
    };
    const Case cases[] = {
        {137, {3, 6, 151, 13}, {20, 700, u"Tahoma"}, u"Hilfe für 'Weine von A - Z'"},
        {137, {3, 6, 151, 13}, {16, 700, u"Tahoma"}, u"Hilfe zu 'Die richtige Temperatur'"},
        {126, {10, 134, 98, 8}, {13, 0, u"Tahoma"}, u"überdurchschnittlich (**)"},
    };
    for (const Case& c : cases) {
        const DialogTemplate* t = findTemplate(c.templateId);
        ASSERT_NE(t, nullptr);
        const QFontMetrics metrics(qtFont(&c.font, 13));
        // The whole text is measured as one line, without wrapping.
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdU16String(c.text)),
                  unitScaleFor(*t).toPixels(c.units).width)
            << toUtf8(c.text);
    }
}

// Hands out the fonts while the dialog is being initialised: one shared by the dialog and controls
// 1007 and 1008, the other held by 1010 alone. The pointers are not kept here; the test reads them
// back from the controls.
intptr_t fontDialogProc(Window* dialog, Message message, WParam, LParam)
{
    if (message == WM_INITDIALOG) {
        const Font* shared = createFont(14, 700, u"Tahoma");
        const Font* other = createFont(11, 0, u"Tahoma");
        setWindowFont(dialog, shared, Redraw::No);
        setWindowFont(dialogItem(dialog, 1007), shared, Redraw::Yes);
        setWindowFont(dialogItem(dialog, 1008), shared, Redraw::Yes);
        setWindowFont(dialogItem(dialog, 1010), other, Redraw::Yes);
    }
    return 0;
}

TEST(Fonts, DeletingAFontReleasesItFromEveryControlThatHoldsIt)
{
    StubHost host;
    HostScope scope(&host);
    host.inLoop = [](Dialog* dialog) {
        // Both pointers are taken before any release, since deleteFont clears the fields they are
        // read from.
        const Font* shared = dialogItem(dialog, 1007)->font;
        const Font* other = dialogItem(dialog, 1010)->font;
        ASSERT_NE(shared, nullptr);
        deleteFont(shared);
        EXPECT_EQ(dialog->font, nullptr);
        EXPECT_EQ(dialogItem(dialog, 1007)->font, nullptr);
        EXPECT_EQ(dialogItem(dialog, 1008)->font, nullptr);
        // The other font must survive the first release: only holders of the deleted font are
        // cleared.
        EXPECT_EQ(dialogItem(dialog, 1010)->font, other);
        deleteFont(shared); // a second release is ignored
        deleteFont(other);
        EXPECT_EQ(dialogItem(dialog, 1010)->font, nullptr);
    };
    // Comes last because the host and its inLoop callback, which makes all the checks, must be in
    // place before the dialog runs.
    dialogBox(102, nullptr, fontDialogProc, 0);
}

} // namespace
