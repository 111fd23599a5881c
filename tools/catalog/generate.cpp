// tools/catalog/generate.cpp: the synthetic benchmark catalogue.
//
// The rows are made one at a time and handed to the writer at once, so even
// 100,000 entries never sit in memory together. Every choice goes through
// Random below, whose mapping from the engine's 32-bit numbers to a range is
// plain integer arithmetic and therefore the same everywhere.
#include "generate.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

namespace {

using platform::fromUtf8;

// Each call of below, between, percent or pick takes exactly one number from the engine, even
// where the range holds a single value. The rows therefore depend on the order and number of
// calls: a draw added, dropped or moved changes everything drawn after it.
class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}

    // A number from 0 to n - 1 (n > 0), by scaling the engine's 32 bits.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(engine_()) * n) >> 32); }
    // A number from low to high, both included.
    int between(int low, int high) { return low + static_cast<int>(below(static_cast<uint32_t>(high - low + 1))); }
    // below(100) gives 0 to 99, so a chance of 0 is never met and a chance of 100 always is.
    bool percent(int chance) { return below(100) < static_cast<uint32_t>(chance); }
    // The result refers into the table itself, which must have at least one item: below(0) gives
    // 0, and there would be no item 0 to return.
    template <typename T, size_t N> const T& pick(const std::array<T, N>& items)
    {
        return items[below(static_cast<uint32_t>(N))];
    }
    template <typename T> const T& pick(const std::vector<T>& items)
    {
        return items[below(static_cast<uint32_t>(items.size()))];
    }

private:
    std::mt19937 engine_;
};

// The texts are UTF-8 and become 16-bit Text when a row is filled. The code ties regions and
// entries to their country; the name also stands in for the region in entries that have none.
struct Country {
    const char* code;
    const char* name;
    int weight; // share of the entries, in parts of the total weight
};

// The weights add up to 102, so Germany gets 24 of 102 entries on average, about 23.5 percent. The
// order counts too: the weighted draw walks the table from the front, and the regions are handed
// out by position.
constexpr std::array<Country, 20> kCountries = {{
    {"D", "Deutschland", 24},  {"F", "Frankreich", 20}, {"I", "Italien", 14},     {"E", "Spanien", 8},
    {"A", "Österreich", 6},    {"P", "Portugal", 4},    {"CH", "Schweiz", 3},     {"H", "Ungarn", 2},
    {"GR", "Griechenland", 2}, {"USA", "USA", 3},       {"AUS", "Australien", 3}, {"NZ", "Neuseeland", 2},
    {"ZA", "Südafrika", 2},    {"RCH", "Chile", 2},     {"RA", "Argentinien", 2}, {"SLO", "Slowenien", 1},
    {"BG", "Bulgarien", 1},    {"RO", "Rumänien", 1},   {"L", "Luxemburg", 1},    {"CDN", "Kanada", 1},
}};
// Times the 20 countries this needs 100 names, and 11 prefixes with 12 stems give 132. A larger
// value or more countries must stay within that product, or the lookup in names runs past its end.
constexpr int kRegionsPerCountry = 5;

constexpr std::array<std::string_view, 11> kRegionPrefixes = {"Ober",   "Unter", "Nieder", "Hoch", "Alt", "Neu",
                                                              "Mittel", "Süd",   "Nord",   "West", "Ost"};
constexpr std::array<std::string_view, 12> kRegionStems = {"stein", "berg", "tal",  "au",     "feld", "hang",
                                                           "hügel", "bach", "heim", "hausen", "ried", "wald"};

// Serves twice: as headwords of red entries and, in this order, as the first grape rows.
constexpr std::array<std::string_view, 20> kRedGrapes = {
    "Spätburgunder", "Dornfelder", "Trollinger",  "Lemberger",  "Portugieser", "Merlot",        "Cabernet Sauvignon",
    "Syrah",         "Grenache",   "Tempranillo", "Sangiovese", "Nebbiolo",    "Barbera",       "Zweigelt",
    "Blaufränkisch", "Pinotage",   "Malbec",      "Carménère",  "Zinfandel",   "Cabernet Franc"};
constexpr std::array<std::string_view, 20> kWhiteGrapes = {
    "Riesling",    "Müller-Thurgau",   "Silvaner",       "Grauburgunder", "Weißburgunder",
    "Chardonnay",  "Sauvignon Blanc",  "Gewürztraminer", "Kerner",        "Scheurebe",
    "Bacchus",     "Grüner Veltliner", "Chenin Blanc",   "Viognier",      "Sémillon",
    "Muskateller", "Elbling",          "Gutedel",        "Albariño",      "Furmint"};

constexpr std::array<std::string_view, 14> kStyles = {
    "Kabinett", "Spätlese",  "Auslese", "Qualitätswein", "Landwein", "Reserva", "Riserva",
    "Classic",  "Selection", "Eiswein", "Beerenauslese", "Sekt",     "Cuvée",   "Gran Reserva"};
constexpr std::array<std::string_view, 8> kProducerKinds = {
    "Weingut", "Château", "Domaine", "Bodega", "Tenuta", "Quinta", "Winzergenossenschaft", "Kellerei"};
constexpr std::array<std::string_view, 16> kNameParts = {"Stein", "Berg", "Roth",    "Hof",    "Linden", "Wald",
                                                         "Kirch", "Mühl", "Sonnen",  "Reben",  "Eich",   "Brunn",
                                                         "Hasel", "Fels", "Lerchen", "Schloss"};
constexpr std::array<std::string_view, 10> kNameEndings = {"er",    "mann",   "bauer",  "hauser", "berger",
                                                           "egger", "wieser", "thaler", "huber",  "maier"};

// Article, adjective and noun are drawn independently, so their genders and endings need not
// agree: "Das kräftige Säure" is a normal result.
constexpr std::array<std::string_view, 6> kArticles = {"Der", "Die", "Das", "Ein", "Eine", "Dieser"};
constexpr std::array<std::string_view, 40> kAdjectives = {
    "kräftige",     "elegante", "frische",  "fruchtige",  "würzige",     "samtige",     "mineralische",
    "lebendige",    "feine",    "dichte",   "saftige",    "harmonische", "komplexe",    "zarte",
    "rassige",      "milde",    "volle",    "tiefdunkle", "goldgelbe",   "strahlende",  "blumige",
    "geschmeidige", "reife",    "kühle",    "warme",      "spritzige",   "cremige",     "erdige",
    "würzig-herbe", "klare",    "duftige",  "runde",      "nachhaltige", "jugendliche", "gereifte",
    "leichte",      "schlanke", "opulente", "feinherbe",  "ausgewogene"};
constexpr std::array<std::string_view, 40> kNouns = {
    "Wein",    "Frucht",  "Säure",   "Nase",      "Farbe",     "Struktur",      "Lage",      "Rebe",
    "Traube",  "Kirsche", "Pflaume", "Brombeere", "Himbeere",  "Johannisbeere", "Pfirsich",  "Aprikose",
    "Zitrus",  "Apfel",   "Birne",   "Honig",     "Vanille",   "Mandel",        "Haselnuss", "Kräuter",
    "Pfeffer", "Tabak",   "Leder",   "Schiefer",  "Kalkstein", "Eiche",         "Barrique",  "Gerbstoff",
    "Abgang",  "Reife",   "Würze",   "Mineralik", "Blüte",     "Quitte",        "Feige",     "Schokolade"};
constexpr std::array<std::string_view, 20> kVerbs = {
    "zeigt",   "bietet",      "verbindet",   "entfaltet",     "besitzt",   "trägt",    "offenbart",
    "vereint", "duftet nach", "erinnert an", "schmeckt nach", "begleitet", "passt zu", "reift mit",
    "bewahrt", "betont",      "verspricht",  "umschmeichelt", "prägt",     "belebt"};
constexpr std::array<std::string_view, 16> kAdverbs = {
    "deutlich",     "sanft",   "herrlich", "angenehm", "kraftvoll", "zurückhaltend", "wunderbar", "lange",
    "überraschend", "typisch", "klar",     "dezent",   "intensiv",  "spürbar",       "elegant",   "ausdrucksvoll"};
constexpr std::array<std::string_view, 8> kLinks = {"mit", "und", "nach", "von", "zu", "neben", "über", "aus"};

// Both lengths count 16-bit characters, not UTF-8 bytes, so an umlaut counts as one.
constexpr size_t kShortestDescription = 200;
constexpr size_t kLongestDescription = 800;

// Article, adjective, noun, verb, sometimes an adverb, then adjective and noun again and up to two
// linked nouns. One sentence takes between 8 and 13 draws, depending on the adverb and the number
// of links.
std::string sentence(Random& random)
{
    std::string s;
    s += random.pick(kArticles);
    s += ' ';
    s += random.pick(kAdjectives);
    s += ' ';
    s += random.pick(kNouns);
    s += ' ';
    s += random.pick(kVerbs);
    if (random.percent(60)) {
        s += ' ';
        s += random.pick(kAdverbs);
    }
    s += ' ';
    s += random.pick(kAdjectives);
    s += ' ';
    s += random.pick(kNouns);
    const int more = random.between(0, 2);
    for (int i = 0; i < more; ++i) {
        s += ' ';
        s += random.pick(kLinks);
        s += ' ';
        s += random.pick(kNouns);
    }
    s += '.';
    return s;
}

// Sentences up to a length drawn between `shortest` and `longest` 16-bit
// characters; where the last sentence runs past `longest` it is cut at a
// blank and closed with a full stop.
Text paragraph(Random& random, size_t shortest, size_t longest)
{
    const size_t target = static_cast<size_t>(random.between(static_cast<int>(shortest), static_cast<int>(longest)));
    Text text;
    // Whole sentences are added until the target is reached, so the text usually ends a little
    // beyond it.
    while (text.size() < target) {
        if (!text.empty()) {
            text += u' ';
        }
        text += fromUtf8(sentence(random));
    }
    if (text.size() > longest) {
        // Searching from longest - 1 leaves room for the full stop: with a limit of 800 and the
        // last blank at 795, 795 characters stay and the stop makes 796. The result may fall below
        // the target. There must be a blank before the limit, which the short words of sentence()
        // provide; without one, rfind would give npos and resize would throw.
        text.resize(text.rfind(u' ', longest - 1));
        // The blank found may be the one between two sentences; the stop before it goes first, so
        // that the text does not end in two.
        if (text.back() == u'.') {
            text.pop_back();
        }
        text += u'.';
    }
    return text;
}

std::string producerName(Random& random)
{
    std::string name(random.pick(kNameParts));
    name += random.pick(kNameEndings);
    return name;
}

// Half the headwords are grape and style, three in ten a producer, two in ten region and style.
// Nothing checks for repeats, so several entries can share a headword. Entries without red,
// including those with no colour at all, take their grape from the white list.
std::string keyword(Random& random, const std::string& region, bool red)
{
    const int kind = random.between(0, 9);
    if (kind < 5) {
        std::string s(red ? random.pick(kRedGrapes) : random.pick(kWhiteGrapes));
        return s + " " + std::string(random.pick(kStyles));
    }
    if (kind < 8) {
        return std::string(random.pick(kProducerKinds)) + " " + producerName(random);
    }
    return region + " " + std::string(random.pick(kStyles));
}

} // namespace

bool generateCatalog(int64_t entries, uint32_t seed, CatalogWriter& writer,
                     const std::function<void(int64_t)>& progress)
{
    // One generator serves all phases in turn. With the same seed, entry 500 is therefore the same
    // in a catalogue of 1,000 and one of 100,000 entries, while the grape texts, drawn after the
    // entries, differ.
    Random random(seed);

    for (const auto& country : kCountries) {
        if (!writer.addCountry({fromUtf8(country.code), fromUtf8(country.name)})) {
            return false;
        }
    }

    // Every prefix with every stem, shuffled by the seed; the first hundred
    // names go to the countries, five each, so no two regions share a name.
    std::vector<std::string> names;
    for (const auto prefix : kRegionPrefixes) {
        for (const auto stem : kRegionStems) {
            names.push_back(std::string(prefix) + std::string(stem));
        }
    }
    // A Fisher-Yates shuffle from the back: place i swaps with one of 0 to i, itself included. It
    // is written out because the standard does not fix how std::shuffle uses the engine.
    for (size_t i = names.size() - 1; i > 0; --i) {
        std::swap(names[i], names[random.below(static_cast<uint32_t>(i + 1))]);
    }
    // Runs parallel to kCountries by index and keeps the names in UTF-8 for the entries below.
    std::vector<std::vector<std::string>> regionsOf(kCountries.size());
    int64_t order = 1;
    for (size_t c = 0; c < kCountries.size(); ++c) {
        for (int r = 0; r < kRegionsPerCountry; ++r) {
            // Country 2 (Italy) with r = 3 takes names[13], and that region gets order 14, as the
            // order runs on across countries.
            const std::string& name = names[c * kRegionsPerCountry + static_cast<size_t>(r)];
            regionsOf[c].push_back(name);
            if (!writer.addRegion({order++, fromUtf8(kCountries[c].code), fromUtf8(name)})) {
                return false;
            }
        }
    }

    int totalWeight = 0;
    for (const auto& country : kCountries) {
        totalWeight += country.weight;
    }

    for (int64_t id = 1; id <= entries; ++id) {
        EntryRow row;
        row.id = id;
        int draw = random.between(0, totalWeight - 1);
        size_t c = 0;
        // Takes off weights until the draw falls inside one: 50 becomes 26 after Germany, 6 after
        // France, and 6 < 14 chooses Italy. The draw is below the total, so the walk ends within
        // the table.
        while (draw >= kCountries[c].weight) {
            draw -= kCountries[c].weight;
            ++c;
        }
        // Wrapped in string_view to compare the characters; two const char pointers would compare
        // addresses.
        const bool german = std::string_view(kCountries[c].code) == "D";
        row.country = fromUtf8(kCountries[c].code);
        std::string region;
        // The other 15 percent keep region empty, which the headword and the second part below
        // read as "use the country's name".
        if (random.percent(85)) {
            region = random.pick(regionsOf[c]);
            row.region = fromUtf8(region);
        }

        // Colours: mostly one, some two, some none (keyword entries).
        enum { kRed, kRose, kWhite, kBrown };
        // In percent: 40 red, 32 white, 7 rosé, 4 brown, 5 red and white, 4 white and rosé. The
        // remaining 8, draws 92 to 99, match no branch and set no colour.
        const int colour = random.between(0, 99);
        auto setColour = [&](int which) { row.flags[static_cast<size_t>(which)] = 1; };
        if (colour < 40) {
            setColour(kRed);
        } else if (colour < 72) {
            setColour(kWhite);
        } else if (colour < 79) {
            setColour(kRose);
        } else if (colour < 83) {
            setColour(kBrown);
        } else if (colour < 88) {
            setColour(kRed);
            setColour(kWhite);
        } else if (colour < 92) {
            setColour(kWhite);
            setColour(kRose);
        }
        const bool red = row.flags[kRed] != 0;
        // These six are drawn independently of each other, so one entry can be both Trocken and
        // Lieblich.
        row.flags[4] = random.percent(55) ? 1 : 0; // Trocken
        row.flags[5] = random.percent(20) ? 1 : 0; // Lieblich
        row.flags[6] = random.percent(10) ? 1 : 0; // Suess
        row.flags[7] = random.percent(8) ? 1 : 0; // Schaeumend
        row.flags[8] = random.percent(6) ? 1 : 0; // BaldigerVerbrauch
        row.flags[9] = random.percent(5) ? 1 : 0; // OhneJahresangabe

        const std::string headword = keyword(random, region.empty() ? std::string(kCountries[c].name) : region, red);
        row.keyword = fromUtf8(headword);
        if (!random.percent(2)) {
            row.listName = row.keyword;
        }
        if (!random.percent(10)) {
            row.secondPart = fromUtf8(region.empty() ? std::string(kCountries[c].name) : region);
        }

        row.quality1 = random.between(0, schema::kHighestQualityCode);
        row.quality2 = row.quality1;
        // Code 0 stays 0 in both fields. Otherwise the second code is drawn from the first
        // upwards, so quality1 <= quality2 holds, and the two can still come out equal.
        if (row.quality1 > 0 && random.percent(30)) {
            row.quality2 = random.between(row.quality1, schema::kHighestQualityCode);
        }

        const int categories = random.between(0, 9) < 2 ? 0 : random.between(1, 3);
        for (int k = 0; k < categories; ++k) {
            // The 70 percent draw happens only for German entries, because && stops early for the
            // others. Those, and the remaining German ones, use the categories before
            // kFirstGermanVintageCategory.
            const int category =
                german && random.percent(70)
                    ? random.between(schema::kFirstGermanVintageCategory, schema::kVintageCategoryCount - 1)
                    : random.between(0, schema::kFirstGermanVintageCategory - 1);
            // The set drops repeated years, so fewer than count may remain.
            std::set<int> years;
            const int count = random.between(1, 8);
            for (int y = 0; y < count; ++y) {
                years.insert(random.between(1970, 2007));
            }
            auto& list = row.vintages[static_cast<size_t>(category)];
            list.insert(list.end(), years.begin(), years.end());
            // The same category can be drawn twice for one entry, so its list may already hold
            // years: 1998, 2001 joined by 1998, 2004 must become 1998, 2001, 2004. Sorting comes
            // first because std::unique removes only neighbouring duplicates.
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }

        if (!random.percent(5)) {
            row.description = paragraph(random, kShortestDescription, kLongestDescription);
        }
        if (!writer.addEntry(row)) {
            return false;
        }
        // Reached only after the writer took the row, so id is the number written. A last partial
        // block is not reported: 25,000 entries give calls at 10,000 and 20,000.
        if (progress && id % 10000 == 0) {
            progress(id);
        }
    }

    int64_t grapeOrder = 1;
    for (size_t i = 0; i < kRedGrapes.size() + kWhiteGrapes.size(); ++i) {
        const bool isRed = i < kRedGrapes.size();
        // Reds take orders 1 to 20, whites 21 to 40: i = 23 is kWhiteGrapes[3], Grauburgunder,
        // with order 24.
        const std::string_view name = isRed ? kRedGrapes[i] : kWhiteGrapes[i - kRedGrapes.size()];
        GrapeRow grape;
        grape.order = grapeOrder++;
        grape.name = fromUtf8(std::string(name));
        grape.colour = isRed ? schema::kGrapeRed : schema::kGrapeWhite;
        grape.text = paragraph(random, 300, 1500);
        if (!writer.addGrape(grape)) {
            return false;
        }
    }
    return true;
}

} // namespace catalog
