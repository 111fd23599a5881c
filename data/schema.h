// data/schema.h: the catalogue's tables and columns, the positions at which
// the screens read the two tables fetched with "SELECT *", the fifteen
// vintage categories, year codes and quality codes.
//
// This is the one place in code where the catalogue's layout is written
// down: the screens take their column positions and texts from here, and the
// catalogue builder creates its tables from the column lists here, so the
// two cannot drift apart. Plain constant data and constexpr helpers only, so
// that screen code can include it.
#pragma once

#include "platform/types.h"

#include <cstddef>

namespace schema {

using platform::Char;

// --- the file -------------------------------------------------------------------

// The catalogue's file name in the program directory: the one place for it.
inline constexpr char kCatalogFileName[] = "vinalis2008.cdb";

// --- tables -------------------------------------------------------------------

inline constexpr Char kEntryTable[] = u"vinalis";
inline constexpr Char kCountryTable[] = u"Land";
inline constexpr Char kRegionTable[] = u"Region";
inline constexpr Char kBookmarkTable[] = u"Lesezeichen";
inline constexpr Char kGrapeTable[] = u"Rebsorten";

enum class ColumnType { Integer, Text };

// One column of a table as the builder declares it. A sorted column is a text
// column that the program puts in alphabetical order (ORDER BY); the builder
// declares it COLLATE NOCASE, which the plain sqlite3 shell knows, and the
// program's data-access layer sorts it in German dictionary order by giving
// the ORDER BY its own "german" collation. NOCASE itself keeps the engine's
// order everywhere, so an index on such a column stays sound.
struct Column {
    const Char* name;
    ColumnType type;
    bool sorted = false;
    bool primaryKey = false; // INTEGER PRIMARY KEY: the row's key, an alias of the rowid
};

struct Table {
    const Char* name;
    const Column* columns;
    int columnCount;
};

// --- vinalis: one row per wine entry ------------------------------------------

// 0-based positions of the entry table in the order "SELECT *" returns them.
// Positions 0 to 34 are fetched when an entry is shown; 3, 29, 31 and 34 are
// fetched and not used. The five named columns behind them are read by name
// only; their positions here are the builder's choice.
namespace entry {
inline constexpr int kId = 0; // integer key above 0
inline constexpr int kListName = 1; // clear text, first part of the result line; null: no line
inline constexpr int kDescription = 2; // scrambled text; null: no description
inline constexpr int kUnused3 = 3;
inline constexpr int kListSecondPart = 4; // clear text after the comma; null: empty
inline constexpr int kRed = 5; // flags: 0 no, above 0 yes
inline constexpr int kRose = 6;
inline constexpr int kWhite = 7;
inline constexpr int kBrown = 8;
inline constexpr int kDry = 9;
inline constexpr int kMediumSweet = 10;
inline constexpr int kSweet = 11;
inline constexpr int kSparkling = 12;
inline constexpr int kFirstVintage = 13; // categories 0 to 14 at positions 13 to 27
inline constexpr int kLastVintage = 27;
inline constexpr int kQuality1 = 28; // lower quality code of the range
inline constexpr int kUnused29 = 29;
inline constexpr int kQuality2 = 30; // upper quality code of the range
inline constexpr int kUnused31 = 31;
inline constexpr int kRemarkDrinkSoon = 32; // flag: "Baldiger Verbrauch empfohlen"
inline constexpr int kRemarkNoVintage = 33; // flag: "Flasche ohne Jahresangabe"
inline constexpr int kUnused34 = 34;
inline constexpr int kLastFetched = 34; // the last position read by position
inline constexpr int kKeyword = 35; // STICHWORT
inline constexpr int kKeywordLower = 36; // Stichwort_Klein
inline constexpr int kTextLower = 37; // Text_Klein
inline constexpr int kRegion = 38; // Regio_Lang
inline constexpr int kCountry = 39; // Land
inline constexpr int kColumnCount = 40;
} // namespace entry

// Names of the entry columns that statements write.
inline constexpr Char kEntryId[] = u"ID";
inline constexpr Char kEntryRed[] = u"Rot";
inline constexpr Char kEntryRose[] = u"Rose";
inline constexpr Char kEntryWhite[] = u"Weiss";
inline constexpr Char kEntryBrown[] = u"Braun";
inline constexpr Char kEntryDry[] = u"Trocken";
inline constexpr Char kEntryMediumSweet[] = u"Lieblich";
inline constexpr Char kEntrySweet[] = u"Suess";
inline constexpr Char kEntrySparkling[] = u"Schaeumend";
inline constexpr Char kEntryQuality1[] = u"Qualitaet1";
inline constexpr Char kEntryQuality2[] = u"Qualitaet2";
inline constexpr Char kEntryKeyword[] = u"STICHWORT";
inline constexpr Char kEntryKeywordLower[] = u"Stichwort_Klein";
inline constexpr Char kEntryTextLower[] = u"Text_Klein";
inline constexpr Char kEntryRegion[] = u"Regio_Lang";
inline constexpr Char kEntryCountry[] = u"Land";

// All columns of the entry table, index = position.
inline constexpr Column kEntryColumns[entry::kColumnCount] = {
    {kEntryId, ColumnType::Integer, false, true},
    {u"Name", ColumnType::Text},
    {u"Beschreibung", ColumnType::Text},
    {u"Frei_3", ColumnType::Text},
    {u"Zusatz", ColumnType::Text},
    {kEntryRed, ColumnType::Integer},
    {kEntryRose, ColumnType::Integer},
    {kEntryWhite, ColumnType::Integer},
    {kEntryBrown, ColumnType::Integer},
    {kEntryDry, ColumnType::Integer},
    {kEntryMediumSweet, ColumnType::Integer},
    {kEntrySweet, ColumnType::Integer},
    {kEntrySparkling, ColumnType::Integer},
    {u"Jg_Empfohlen", ColumnType::Text},
    {u"Jg_Genussreif", ColumnType::Text},
    {u"Jg_Bevorzugt", ColumnType::Text},
    {u"Jg_Empfohlen_Besonders", ColumnType::Text},
    {u"Jg_Genussreif_Besonders", ColumnType::Text},
    {u"Jg_Bevorzugt_Besonders", ColumnType::Text},
    {u"Jg_Empfohlen_Vorlaeufig", ColumnType::Text},
    {u"Jg_Genussreif_Vorlaeufig", ColumnType::Text},
    {u"Jg_Bevorzugt_Vorlaeufig", ColumnType::Text},
    {u"Jg_Empfohlen_Besonders_Vorlaeufig", ColumnType::Text},
    {u"Jg_Genussreif_Besonders_Vorlaeufig", ColumnType::Text},
    {u"Jg_Bevorzugt_Besonders_Vorlaeufig", ColumnType::Text},
    {u"Jg_Normal", ColumnType::Text},
    {u"Jg_Klassisch", ColumnType::Text},
    {u"Jg_Kuehl", ColumnType::Text},
    {kEntryQuality1, ColumnType::Integer},
    {u"Frei_29", ColumnType::Integer},
    {kEntryQuality2, ColumnType::Integer},
    {u"Frei_31", ColumnType::Integer},
    {u"Baldiger_Verbrauch", ColumnType::Integer},
    {u"Ohne_Jahresangabe", ColumnType::Integer},
    {u"Frei_34", ColumnType::Integer},
    {kEntryKeyword, ColumnType::Text, true},
    {kEntryKeywordLower, ColumnType::Text},
    {kEntryTextLower, ColumnType::Text},
    {kEntryRegion, ColumnType::Text},
    {kEntryCountry, ColumnType::Text},
};

// --- the fifteen vintage categories --------------------------------------------

inline constexpr int kVintageCategoryCount = 15;

// One vintage category: its column position, the heading under which the
// entry's vintage text lists it (every heading ends with a colon and one
// blank) and its key in the catalogue's source files.
struct VintageCategory {
    int position;
    const Char* heading;
    const char* sourceKey;
};

// Category k lies at position 13 + k. Categories 0 to 11 are the
// international judgements (k = 3 x column + row: rows recommended, ready,
// best drunk in 2008; columns plain, "besonders gut ausgefallen",
// "vorläufige Bewertung", both); 12 to 14 are the three used for German wines.
inline constexpr VintageCategory kVintageCategories[kVintageCategoryCount] = {
    {13, u"empfohlener Jahrgang: ", "empfohlen"},
    {14, u"genussreifer Jahrgang: ", "genussreif"},
    {15, u"2008 bevorzugt zu genießen: ", "bevorzugt"},
    {16, u"empfohlener Jahrgang+besonders gut ausgefallen: ", "empfohlen_besonders"},
    {17, u"genussreifer Jahrgang+besonders gut ausgefallen: ", "genussreif_besonders"},
    {18, u"2008 bevorzugt zu genießender Jahrgang+besonders gut ausgefallen: ", "bevorzugt_besonders"},
    {19, u"empfohlener Jahrgang+vorläufige Bewertung: ", "empfohlen_vorlaeufig"},
    {20, u"genussreifer Jahrgang+vorläufige Bewertung: ", "genussreif_vorlaeufig"},
    {21, u"2008 bevorzugt zu genießender Jahrgang+vorläufige Bewertung: ", "bevorzugt_vorlaeufig"},
    {22, u"empfohlener Jahrgang+besonders gut ausgefallen+vorläufige Bewertung: ", "empfohlen_besonders_vorlaeufig"},
    {23, u"genussreifer Jahrgang+besonders gut ausgefallen+vorläufige Bewertung: ", "genussreif_besonders_vorlaeufig"},
    {24, u"2008 bevorzugt zu genießender Jahrgang+besonders gut ausgefallen+vorläufige Bewertung: ",
     "bevorzugt_besonders_vorlaeufig"},
    {25, u"normaler, guter Jahrgang: ", "normal"},
    {26, u"klassischer, vollreifer Jahrgang: ", "klassisch"},
    {27, u"kühler Jahrgang: ", "kuehl"},
};

// The first of the three categories of German wines.
inline constexpr int kFirstGermanVintageCategory = 12;

// --- year codes ----------------------------------------------------------------

// A vintage column is a text in which each 16-bit character is one year code.
// The builder writes code = year - 1900; a code below 255 shows as the two
// digits of code mod 100 (98 -> "98", 100 -> "00", 105 -> "05"); a code of
// 255 or more shows nothing.
inline constexpr int kYearCodeBase = 1900;
inline constexpr int kFirstYear = 1900; // code 0
inline constexpr int kLastYear = 2154; // code 254, the last code shown
inline constexpr unsigned kFirstHiddenYearCode = 255;
// The entry's vintage text builds one category's list in a work text of 104
// characters: at most 34 two-digit years with their commas fit in it.
inline constexpr int kMaxYearsPerCategory = 34;

// Whether a year can be stored as a year code that shows.
constexpr bool isStorableYear(int year)
{
    return year >= kFirstYear && year <= kLastYear;
}

// The year code of a year; the year must be storable (isStorableYear).
constexpr Char yearCode(int year)
{
    return static_cast<Char>(year - kYearCodeBase);
}

// The year that a code stands for (code + 1900), also for codes that show
// nothing.
constexpr int yearOfCode(Char code)
{
    return static_cast<int>(code) + kYearCodeBase;
}

// The two-digit number that a code shows (0 to 99), or -1 when it shows
// nothing (code 255 and above).
constexpr int shownYearDigits(Char code)
{
    return code < kFirstHiddenYearCode ? static_cast<int>(code % 100) : -1;
}

// --- quality codes ---------------------------------------------------------------

// Codes of Qualitaet1 and Qualitaet2: 0 none, 1 to 4 the four classes, 5 to 8
// the same classes with the mark "besonders gut" (code = class + 4); the
// search builds its conditions on this numbering.
inline constexpr int kQualityNone = 0;
inline constexpr int kQualityClassCount = 4;
inline constexpr int kQualityMarkOffset = 4;
inline constexpr int kHighestQualityCode = 8;

// Class names, index = class 1 to 4 (index 0 is the empty text of "none").
inline constexpr const Char* kQualityClassNames[kQualityClassCount + 1] = {
    u"", u"einfach", u"überdurchschnittlich", u"bekannt", u"erstklassig",
};
inline constexpr Char kQualityMark[] = u"besonders gut";
// What any code outside 0 to 8 reads.
inline constexpr Char kQualityUnknown[] = u"unbekannt";

constexpr bool isQualityCode(int code)
{
    return code >= kQualityNone && code <= kHighestQualityCode;
}

// The class 1 to 4 of a code 1 to 8; 0 for code 0 and for codes outside 0 to 8.
constexpr int qualityClassOf(int code)
{
    if (code < 1 || code > kHighestQualityCode) {
        return 0;
    }
    return code > kQualityClassCount ? code - kQualityMarkOffset : code;
}

// Whether a code carries the mark "besonders gut" (codes 5 to 8).
constexpr bool isQualityMarked(int code)
{
    return code > kQualityClassCount && code <= kHighestQualityCode;
}

// --- Land, Region -------------------------------------------------------------------

inline constexpr Char kCountryCode[] = u"Land";
inline constexpr Char kCountryName[] = u"Bezeichnung";
inline constexpr Column kCountryColumns[] = {
    {kCountryCode, ColumnType::Text},
    {kCountryName, ColumnType::Text, true},
};

inline constexpr Char kRegionName[] = u"Regio_Lang";
inline constexpr Char kRegionCountry[] = u"Land";
inline constexpr Char kRegionOrder[] = u"ID_REGION";
inline constexpr Column kRegionColumns[] = {
    {kRegionName, ColumnType::Text, true},
    {kRegionCountry, ColumnType::Text},
    {kRegionOrder, ColumnType::Integer, false, true},
};

// --- Lesezeichen: the bookmarks, read by position with "SELECT *" -------------

namespace bookmark {
inline constexpr int kKey = 0; // integer key the program never names; the insert leaves it to the database
inline constexpr int kEntryId = 1; // id_vinalis, the entry's ID
inline constexpr int kDescription = 2; // Beschreibung, clear text
inline constexpr int kNote = 3; // Notiz, clear text, read by name only
inline constexpr int kColumnCount = 4;
} // namespace bookmark

inline constexpr Char kBookmarkKey[] = u"Nr";
inline constexpr Char kBookmarkEntryId[] = u"id_vinalis";
inline constexpr Char kBookmarkDescription[] = u"Beschreibung";
inline constexpr Char kBookmarkNote[] = u"Notiz";
inline constexpr Column kBookmarkColumns[bookmark::kColumnCount] = {
    {kBookmarkKey, ColumnType::Integer, false, true},
    {kBookmarkEntryId, ColumnType::Integer},
    {kBookmarkDescription, ColumnType::Text},
    {kBookmarkNote, ColumnType::Text},
};

// --- Rebsorten: the grape varieties -----------------------------------------------

inline constexpr Char kGrapeName[] = u"Rebsorte";
inline constexpr Char kGrapeColour[] = u"Farbe";
inline constexpr Char kGrapeOrder[] = u"ID_Rebsorte";
inline constexpr Char kGrapeText[] = u"Text"; // scrambled
inline constexpr Column kGrapeColumns[] = {
    {kGrapeName, ColumnType::Text, true},
    {kGrapeColour, ColumnType::Integer},
    {kGrapeOrder, ColumnType::Integer, false, true},
    {kGrapeText, ColumnType::Text},
};
inline constexpr int kGrapeRed = 1;
inline constexpr int kGrapeWhite = 2;
// The grape screen reads at most this many characters of a description.
inline constexpr int kGrapeTextShownChars = 2000;

// --- the five tables, in the order the builder creates them --------------------------

template <size_t N> constexpr Table makeTable(const Char* name, const Column (&columns)[N])
{
    return Table{name, columns, static_cast<int>(N)};
}

inline constexpr Table kTables[] = {
    makeTable(kEntryTable, kEntryColumns),   makeTable(kCountryTable, kCountryColumns),
    makeTable(kRegionTable, kRegionColumns), makeTable(kBookmarkTable, kBookmarkColumns),
    makeTable(kGrapeTable, kGrapeColumns),
};

// The layout above is fixed by what the screens read; these checks keep it
// from slipping when a column is added or moved.
static_assert(kEntryColumns[entry::kQuality1].name == kEntryQuality1);
static_assert(kEntryColumns[entry::kKeyword].name == kEntryKeyword);
static_assert(kEntryColumns[entry::kCountry].name == kEntryCountry);
static_assert(entry::kLastVintage - entry::kFirstVintage + 1 == kVintageCategoryCount);
static_assert([] {
    for (int k = 0; k < kVintageCategoryCount; ++k) {
        if (kVintageCategories[k].position != entry::kFirstVintage + k) {
            return false;
        }
    }
    return true;
}());

} // namespace schema
