// index/position_sets.cpp: sets of positions over CRoaring, their stored
// form with its check word, and the stored directories of keys.
#include "index/position_sets.h"

#include "platform/text.h"

#include <vinalis_settings.h>

#include <roaring/roaring.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace exact_index {

namespace {

// Holds the exact index's two stored forms, position sets and key directories, each led by a check
// word over the bytes that follow it. PositionSet owns one CRoaring bitmap; stored() writes it and
// fromStored() reads it back, refusing bytes that do not fit. A Directory is filled by read(),
// after which find() looks a key up by binary search and gives the row of its set. foldText() and
// endsWord() work on the keyed text instead: one makes keys comparable, the other finds where
// words end.
uint64_t readWord(const char* p)
{
    uint64_t w = 0;
    std::memcpy(&w, p, sizeof w); // the machine's order: the file stays on the machine that built it
    return w;
}

void appendWord(std::string& out, uint64_t w)
{
    out.append(reinterpret_cast<const char*>(&w), sizeof w);
}

constexpr size_t kHeaderBytes = 16; // check word, entry count
constexpr size_t kRecordBytes = 16; // key offset (units), key length (units), set row

} // namespace

Text foldText(std::u16string_view text)
{
    Text out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = text[i++];
        // Joins a surrogate pair before folding, since the mapping works on code points: D801 DC00
        // becomes 0x10400, and if that folds to 0x10428 it is written back as D801 DC28. A
        // surrogate without its partner goes on as a single unit.
        if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i++]) - 0xDC00);
        }
        const char32_t f = c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 0x20 : c) : platform::lowerCodePoint(c);
        if (f > 0xFFFF) {
            out.push_back(static_cast<Char>(0xD800 + ((f - 0x10000) >> 10)));
            out.push_back(static_cast<Char>(0xDC00 + ((f - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<Char>(f));
        }
    }
    return out;
}

bool endsWord(TextColumn column, Char unit)
{
    // The clear unit of a stored one, with this installation's constants,
    // as data/text_codec.cpp turns it back (the index sits below the screens'
    // codec; the exact index's test checks that both agree on every unit).
    if (column == TextColumn::Description) {
        // Subtract first, then apply the mask. The cast cuts the difference to 16 bits, so a unit
        // smaller than the addend wraps around instead of turning negative.
        unit = static_cast<Char>(static_cast<uint16_t>(unit - VINALIS_SCRAMBLE_ADDEND) ^ VINALIS_SCRAMBLE_MASK);
    }
    return isSeparator(unit);
}

uint64_t checkWord(const void* data, size_t bytes)
{
    // Eight bytes at a time, each mixed in with a multiply and a rotation;
    // the length is mixed in first, so that a cut blob never matches.
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (bytes * 0xC2B2AE3D27D4EB4Full);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, 8);
        h ^= w * 0x87C37B91114253D5ull;
        h = (h << 31 | h >> 33) * 0x4CF5AD432745937Full;
    }
    uint64_t tail = 0;
    // The last zero to seven bytes, first byte lowest: 01 02 03 gives 0x030201. With no bytes left
    // tail stays 0 and the closing mix still runs.
    for (size_t k = 0; i + k < bytes; ++k) {
        tail |= static_cast<uint64_t>(p[i + k]) << (8 * k);
    }
    h ^= tail * 0x87C37B91114253D5ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

// --- PositionSet ------------------------------------------------------------------

PositionSet::PositionSet() : bitmap_(roaring_bitmap_create())
{
    if (bitmap_ == nullptr) {
        throw std::bad_alloc();
    }
}

PositionSet::~PositionSet()
{
    // The pointer can be null when the move constructor could not make a replacement bitmap.
    if (bitmap_ != nullptr) {
        roaring_bitmap_free(bitmap_);
    }
}

// Takes the bitmap over and gives the source a new empty one, because the other methods hand
// bitmap_ to CRoaring without testing it.
PositionSet::PositionSet(PositionSet&& other) noexcept : bitmap_(other.bitmap_)
{
    other.bitmap_ = roaring_bitmap_create();
}

// Swapping hands the old bitmap to other, whose destructor frees it. Assigning a set to itself
// changes nothing.
PositionSet& PositionSet::operator=(PositionSet&& other) noexcept
{
    std::swap(bitmap_, other.bitmap_);
    return *this;
}

PositionSet PositionSet::range(uint32_t count)
{
    // CRoaring gives no bitmap for an empty range, so zero needs its own set. The upper end is
    // exclusive: a count of 3 gives 0, 1 and 2.
    if (count == 0) {
        return PositionSet();
    }
    return PositionSet(roaring_bitmap_from_range(0, count, 1));
}

void PositionSet::add(uint32_t position)
{
    roaring_bitmap_add(bitmap_, position);
}

// Builds a separate bitmap and unites it with this one, so positions already in the set stay and
// duplicates do no harm.
void PositionSet::addSorted(const uint32_t* positions, size_t count)
{
    if (count == 0) {
        return;
    }
    roaring_bitmap_t* more = roaring_bitmap_of_ptr(count, positions);
    if (more == nullptr) {
        throw std::bad_alloc();
    }
    roaring_bitmap_or_inplace(bitmap_, more);
    roaring_bitmap_free(more);
}

uint64_t PositionSet::size() const
{
    return roaring_bitmap_get_cardinality(bitmap_);
}

bool PositionSet::contains(uint32_t position) const
{
    return roaring_bitmap_contains(bitmap_, position);
}

std::vector<uint32_t> PositionSet::first(size_t limit) const
{
    // Sized by the smaller of limit and the set's size: a limit of 100 on a set of 7 reserves 7
    // places, and the iterator is not asked for more than that.
    std::vector<uint32_t> out(static_cast<size_t>(std::min<uint64_t>(limit, size())));
    if (!out.empty()) {
        roaring_uint32_iterator_t it;
        roaring_init_iterator(bitmap_, &it);
        const uint32_t got = roaring_read_uint32_iterator(&it, out.data(), static_cast<uint32_t>(out.size()));
        out.resize(got);
    }
    return out;
}

void PositionSet::unite(const PositionSet& other)
{
    roaring_bitmap_or_inplace(bitmap_, other.bitmap_);
}

void PositionSet::intersect(const PositionSet& other)
{
    roaring_bitmap_and_inplace(bitmap_, other.bitmap_);
}

PositionSet PositionSet::copy() const
{
    return PositionSet(roaring_bitmap_copy(bitmap_));
}

std::string PositionSet::stored()
{
    // Compresses runs in place, which is why stored() is not const. It must come before the size
    // is taken, since it can change the number of bytes to be written.
    roaring_bitmap_run_optimize(bitmap_);
    const size_t bytes = roaring_bitmap_portable_size_in_bytes(bitmap_);
    std::string out(8 + bytes, '\0');
    roaring_bitmap_portable_serialize(bitmap_, out.data() + 8);
    const uint64_t check = checkWord(out.data() + 8, bytes);
    std::memcpy(out.data(), &check, 8);
    return out;
}

std::optional<PositionSet> PositionSet::fromStored(std::string_view stored, uint32_t entries)
{
    if (stored.size() < 8 || readWord(stored.data()) != checkWord(stored.data() + 8, stored.size() - 8)) {
        return std::nullopt;
    }
    roaring_bitmap_t* bitmap = roaring_bitmap_portable_deserialize_safe(stored.data() + 8, stored.size() - 8);
    if (bitmap == nullptr) {
        return std::nullopt;
    }
    // From here set owns the bitmap, so the refusal below frees it too.
    PositionSet set(bitmap);
    // The bitmap must use up all the bytes, so leftovers behind it are refused. The emptiness test
    // comes first because the maximum of an empty bitmap is 0, which would fail against an entry
    // count of 0.
    if (roaring_bitmap_portable_size_in_bytes(bitmap) != stored.size() - 8 ||
        (!roaring_bitmap_is_empty(bitmap) && roaring_bitmap_maximum(bitmap) >= entries)) {
        return std::nullopt;
    }
    return set;
}

// --- directories ------------------------------------------------------------------

std::string storedDirectory(const std::vector<DirectoryEntry>& sortedEntries)
{
    std::string body;
    appendWord(body, sortedEntries.size());
    uint64_t offset = 0;
    for (const DirectoryEntry& e : sortedEntries) {
        // Offset in the low 32 bits, length in the high 32, both in units; offsets must therefore
        // stay below 2^32. For the keys "ab" and "c" the records hold (0, 2) and (2, 1), and the
        // whole blob has 8 + 8 + 32 + 6 = 54 bytes.
        appendWord(body, offset | static_cast<uint64_t>(e.key.size()) << 32);
        appendWord(body, static_cast<uint64_t>(e.setRow));
        offset += e.key.size();
    }
    for (const DirectoryEntry& e : sortedEntries) {
        body.append(reinterpret_cast<const char*>(e.key.data()), e.key.size() * sizeof(Char));
    }
    std::string out;
    appendWord(out, checkWord(body.data(), body.size()));
    return out + body;
}

bool Directory::read(std::string_view stored)
{
    // Cleared first, so that after a failed read find() sees no entries and gives -1.
    count_ = 0;
    keys_ = nullptr;
    if (stored.size() < kHeaderBytes || readWord(stored.data()) != checkWord(stored.data() + 8, stored.size() - 8)) {
        return false;
    }
    const uint64_t count = readWord(stored.data() + 8);
    // Dividing instead of multiplying keeps a huge count from overflowing. A blob of 54 bytes has
    // room for (54 - 16) / 16 = 2 records.
    if (count > (stored.size() - kHeaderBytes) / kRecordBytes) {
        return false;
    }
    // Rounded up to whole words: 54 bytes take 7 words, the last one padded with zeros. keys_
    // points into this buffer.
    words_.assign((stored.size() + 7) / 8, 0);
    std::memcpy(words_.data(), stored.data(), stored.size());
    const size_t keyBytes = stored.size() - kHeaderBytes - count * kRecordBytes;
    if (keyBytes % sizeof(Char) != 0) {
        return false;
    }
    keys_ = reinterpret_cast<const Char*>(reinterpret_cast<const char*>(words_.data()) + kHeaderBytes +
                                          count * kRecordBytes);
    const uint64_t units = keyBytes / sizeof(Char);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t at = words_[2 + 2 * i];
        // Both halves are below 2^32, so their 64-bit sum cannot wrap. Checking each record here
        // lets key() work without bounds tests.
        if ((at & 0xFFFFFFFFu) + (at >> 32) > units) {
            return false;
        }
    }
    count_ = static_cast<size_t>(count);
    return true;
}

std::u16string_view Directory::key(size_t i) const
{
    // Two header words come before the records, and each record takes two: record 1 has its offset
    // and length in word 4 and its set row in word 5.
    const uint64_t at = words_[2 + 2 * i];
    return std::u16string_view(keys_ + (at & 0xFFFFFFFFu), static_cast<size_t>(at >> 32));
}

int64_t Directory::setRow(size_t i) const
{
    return static_cast<int64_t>(words_[3 + 2 * i]);
}

// Finds the first key not less than the wanted one and then tests for equality. Keys compare by
// UTF-16 unit, so the builder must have sorted them that way; an empty directory gives -1.
int64_t Directory::find(std::u16string_view wanted) const
{
    size_t low = 0;
    size_t high = count_;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (key(mid) < wanted) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low < count_ && key(low) == wanted ? setRow(low) : -1;
}

} // namespace exact_index
