// results/entry_text.cpp: the info text and the vintage text of one wine
// entry, made from its row of the entry table.
#include "results/entry_text.h"

#include "data/text_codec.h"
#include "platform/dialog.h"

using platform::Text;
using platform::Value;
namespace entry = schema::entry;

namespace {

constexpr char16_t kLineBreak[] = u"\r\n";
// Each mark of a grid heading starts an indented line of its own.
constexpr char16_t kMarkBreak[] = u"\r\n  +";
constexpr char16_t kNoVintage[] = u"keine Angabe";
constexpr char16_t kDrinkSoon[] = u"Baldiger Verbrauch empfohlen";
constexpr char16_t kWithoutVintage[] = u"Flasche ohne Jahresangabe";
constexpr char16_t kQualityNone[] = u"egal";
constexpr char16_t kRangeArrow[] = u" -> ";

// The taste words of the type line, in their fixed order, each with its
// trailing blank.
struct TasteWord {
    int position;
    const char16_t* word;
};
constexpr TasteWord kTasteWords[] = {
    {entry::kDry, u"trocken "},
    {entry::kMediumSweet, u"lieblich "},
    {entry::kSweet, u"süß "},
    {entry::kSparkling, u"schäumend "},
};

// Categories 3 to 11 carry marks after "+" that the vintage text shows on
// lines of their own; 0 to 2 and the German 12 to 14 are shown as stored.
constexpr int kFirstMarkedCategory = 3;
constexpr int kLastMarkedCategory = 11;

// Flags and quality codes are 16-bit values on the handheld: only the low
// 16 bits of a stored integer count, and a value that is not an integer
// (null, text) counts as 0.
int16_t shortValue(const Value& value)
{
    return value.kind == Value::Kind::Integer ? static_cast<int16_t>(value.integer) : 0;
}

// The text of a value; null and integers give the empty text.
Text textValue(const Value& value)
{
    return value.kind == Value::Kind::Text ? value.text : Text();
}

Text typeLine(const EntryRow& row)
{
    Text line;
    for (const TasteWord& taste : kTasteWords) {
        if (shortValue(row[taste.position]) != 0) {
            line += taste.word;
        }
    }
    return line;
}

Text qualityLine(int16_t first, int16_t second)
{
    Text line;
    if (first != 0 && second != 0 && first != second) {
        Text upper;
        qualityText(first, line);
        qualityText(second, upper);
        line += kRangeArrow;
        line += upper;
    } else if (first != 0) {
        qualityText(first, line);
    } else if (second != 0) {
        qualityText(second, line);
    }
    return line;
}

// The four shapes of the info text, by quality line and description:
// "quality \r\n\r\ntype \r\ndescription \r\n", "quality \r\n\r\ntype \r\n",
// "type \r\ndescription \r\n" and "type \r\n"; every part ends with a blank
// before its line break.
Text infoText(const Text& quality, const Text& type, const Value& description)
{
    Text info;
    if (!quality.empty()) {
        info = quality + u" \r\n\r\n";
    }
    info += type + u" \r\n";
    if (description.kind == Value::Kind::Text) {
        Text clear = description.text;
        unscrambleText(clear);
        info += clear + u" \r\n";
    }
    return info;
}

// The heading of category k as the vintage text shows it.
Text shownHeading(int k)
{
    const Text stored = schema::kVintageCategories[k].heading;
    if (k < kFirstMarkedCategory || k > kLastMarkedCategory) {
        return stored;
    }
    Text shown;
    for (const char16_t c : stored) {
        if (c == u'+') {
            shown += kMarkBreak;
        } else {
            shown += c;
        }
    }
    return shown;
}

Text vintageText(const EntryRow& row)
{
    Text vintage;
    for (int k = 0; k < schema::kVintageCategoryCount; ++k) {
        const Text years = vintageYearList(textValue(row[schema::kVintageCategories[k].position]));
        if (years.empty()) {
            continue;
        }
        vintage += shownHeading(k);
        vintage += kLineBreak;
        vintage += years;
        vintage += kLineBreak;
    }
    if (shortValue(row[entry::kRemarkDrinkSoon]) != 0) {
        vintage += kLineBreak;
        vintage += kDrinkSoon;
    }
    if (shortValue(row[entry::kRemarkNoVintage]) != 0) {
        vintage += kLineBreak;
        vintage += kWithoutVintage;
    }
    return vintage.empty() ? Text(kNoVintage) : vintage;
}

} // namespace

// 0 "egal", 1 "einfach", 2 "überdurchschnittlich", 3 "bekannt",
// 4 "erstklassig", 5 "einfach+ besonders gut" (with the blank after the plus
// that this class has always shown), 6 to 8 the classes 2 to 4 with
// "+besonders gut"; a negative code, like any code above 8, "unbekannt".
void qualityText(int16_t code, Text& text)
{
    const auto unsignedCode = static_cast<uint16_t>(code);
    if (unsignedCode == schema::kQualityNone) {
        text = kQualityNone;
    } else if (unsignedCode > schema::kHighestQualityCode) {
        text = schema::kQualityUnknown;
    } else {
        text = schema::kQualityClassNames[schema::qualityClassOf(unsignedCode)];
        if (schema::isQualityMarked(unsignedCode)) {
            // The first marked class has always been shown with a blank
            // after its plus; the other three without.
            text += unsignedCode == schema::kQualityMarkOffset + 1 ? u"+ " : u"+";
            text += schema::kQualityMark;
        }
    }
}

// A code below 255 shows as the two digits of code mod 100 (98 "98", 100
// "00", 105 "05"), a code of 255 or more shows nothing but still gets its
// comma (98, 300, 99 give "98,,99"). No sorting, no removing of duplicates,
// no limit on their number; a null value read from the catalogue comes as an
// empty text. The codes are a text, which ends at its zero character: a code
// 0 ends the list (98, 0, 105 give "98").
Text vintageYearList(const Text& codes)
{
    Text list;
    for (size_t i = 0; i < codes.size() && codes[i] != 0; ++i) {
        if (i > 0) {
            list += u',';
        }
        const int digits = schema::shownYearDigits(codes[i]);
        if (digits >= 0) {
            list += static_cast<char16_t>(u'0' + digits / 10);
            list += static_cast<char16_t>(u'0' + digits % 10);
        }
    }
    return list;
}

// - type line: "trocken ", "lieblich ", "süß ", "schäumend " for the set
//   taste flags (positions 9 to 12, read as 16-bit values, non-zero = set);
// - quality line from positions 28 and 30: one class name when only one is
//   set or both are equal, "q1 -> q2" when both are set and differ, empty
//   when both are 0;
// - the description (position 2) unscrambled; a null (or non-text) value is
//   no description, an empty text is a present one;
// - the info text in one of four shapes by quality line and description
//   (infoText), never empty;
// - the vintage text: each category with years under its heading (the
//   headings of categories 3 to 11 broken before each "+" mark onto an
//   indented line), categories 12 to 14 after the grid, then the remarks
//   "Baldiger Verbrauch empfohlen" (position 32) and "Flasche ohne
//   Jahresangabe" (position 33), each after a line break; "keine Angabe"
//   when none of this is there.
EntryTexts formatEntryRow(const EntryRow& row)
{
    EntryTexts texts;
    const Text quality = qualityLine(shortValue(row[entry::kQuality1]), shortValue(row[entry::kQuality2]));
    texts.info = infoText(quality, typeLine(row), row[entry::kDescription]);
    texts.vintage = vintageText(row);
    return texts;
}

// Reads positions 1 to 34 of the first row. A fault of the database while
// the row is opened (a corrupt file, an I/O error) writes the line "in
// filter" to the debug output and opens the catalogue afresh, so that later
// queries run on a new connection. The recordset is closed on return.
bool formatEntryTexts(CatalogConnection& catalog, platform::Window* infoView, platform::Window* vintageView)
{
    platform::Recordset* recordset = catalogRecordset();
    if (recordset == nullptr) {
        return false;
    }
    const platform::DbResult opened =
        recordset->open(catalogDatabase(), queryText(catalog), platform::CursorType::Dynamic,
                        platform::LockType::Optimistic, platform::kCommandUnknown);
    if (opened == platform::DbResult::Fault) {
        // The database itself failed (its file is damaged or cannot be
        // read): the one diagnostic line of the program, and a new
        // connection, so that the next query does not run on a broken one.
        platform::debugOutput(u"in filter");
        recordset->close();
        openCatalog(catalog);
        return false;
    }
    if (opened != platform::DbResult::Ok) {
        recordset->close();
        return false;
    }
    if (recordset->isEof()) {
        recordset->close();
        return true;
    }
    EntryRow row;
    for (int position = 1; position <= entry::kLastFetched; ++position) {
        row[position] = recordset->value(position);
    }
    recordset->close();

    const EntryTexts texts = formatEntryRow(row);
    platform::setWindowText(infoView, texts.info);
    platform::setWindowText(vintageView, texts.vintage);
    return true;
}
