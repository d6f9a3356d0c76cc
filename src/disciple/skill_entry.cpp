/*
 * Stores skill ids once per process and gives each entry a small number in their place, then keeps
 * entries and studies in small linear containers. An entry is built either from a catalogue text
 * or from a library number; from_dict picks between the two by the type of the saved id, and
 * to_dict writes the matching type back. The two stores are shared by all threads: adding an id
 * takes a lock, while reading goes through atomic block pointers. SkillEntries switches between
 * storage inside the list and a heap block, so its helpers depend on the order in which entries,
 * pointer and capacity change.
 */
#include "disciple/skill_entry.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_skills.h"
#include "data/table.h"

namespace {

// A plain scan that returns the first match, so of two rows with one id the earlier wins, and -1
// means no row has it.
template <class Rows, class Id>
std::int16_t row_index(const Rows& rows, std::string_view id, Id row_id) {
    // A kept id holds its rows in 16 bits; the catalogues hold a few dozen.
    const std::size_t count = std::min<std::size_t>(rows.size(), INT16_MAX);
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].*row_id == id) return static_cast<std::int16_t>(i);
    }
    return -1;
}

// Gives -1 for an id with no row in the catalogue of that kind, which keeps it apart from the
// grades that clamp_grade returns.
std::int8_t catalogue_grade(SkillKind kind, int row) {
    if (row < 0) return -1;
    const auto at = static_cast<std::size_t>(row);
    const int grade = kind == SkillKind::master ? GameData::SKILLS()[at].grade : GameData::MARTIAL_SKILLS()[at].grade;
    return static_cast<std::int8_t>(GameData::clamp_grade(grade));
}

// Saved layers and experience: finite and not negative, or a damaged record
// would hand out layers for nothing.
std::int64_t saved_layer(const Variant& entry) {
    return std::max<std::int64_t>(0, ToolUtils::get_dict_int(entry, "layer", 0));
}

// Clamps before narrowing, so a huge 64-bit layer ends at the limit instead of wrapping to an
// unrelated 32-bit value.
std::int32_t kept_layer(std::int64_t layer) {
    return static_cast<std::int32_t>(std::clamp(layer, -SkillEntry::MAX_LAYER, SkillEntry::MAX_LAYER));
}

double saved_exp(const Variant& entry) {
    const double exp = ToolUtils::get_dict_float(entry, "exp", 0.0);
    // NaN and the infinities fail isfinite and become 0, as do negative values.
    return std::isfinite(exp) && exp > 0.0 ? exp : 0.0;
}

// A catalogue id as kept: its text and its rows in both catalogues (an entry
// knows its kind only by the list that holds it).
struct KeptText {
    std::string text;
    std::int16_t master_row = -1;
    std::int16_t martial_row = -1;
    std::string_view key() const { return text; }
};

struct KeptNumber {
    std::int64_t number = 0;
    std::int64_t key() const { return number; }
};

// Ids kept once each for the life of the process, so that an entry names
// its id by a small number: the catalogue's few dozen texts and whatever
// unknown ids saves brought, and the library ids too large to sit in an
// entry. Reading one takes no lock (the month and the save read many); they
// lie in blocks that never move once published.
template <class Item, class Key>
class Kept {
public:
    // Places from 0 up to this; the entry's field holds no more.
    static constexpr std::size_t LIMIT = SkillEntry::FAR_ID;

    // The place of the item keyed `key`, made by make() when it is new;
    // none once every place is taken.
    template <class Make>
    std::optional<std::uint32_t> place_of(Key key, Make make) {
        // Held across the lookup, make() and the insertion, so two threads bringing the same new
        // id get one place. The mutex is not recursive: make() must not call place_of on the same
        // store.
        const std::lock_guard lock(_mutex);
        if (const auto it = _places.find(key); it != _places.end()) return it->second;
        const std::size_t place = _count;
        if (place >= LIMIT) return std::nullopt;
        // Relaxed is enough here, because block pointers are stored only under the mutex this
        // thread holds.
        Item* block = _blocks[place / BLOCK].load(std::memory_order_relaxed);
        if (block == nullptr) {
            _owned.push_back(std::make_unique<Item[]>(BLOCK));
            block = _owned.back().get();
            // Published after the block's items are constructed; the release pairs with the
            // acquire in at(), so a reader that sees the pointer sees constructed items too.
            _blocks[place / BLOCK].store(block, std::memory_order_release);
        }
        Item& kept = block[place % BLOCK];
        kept = make();
        // The key is taken from the stored item, not from the argument: for texts it is a view,
        // and the caller's string may be gone after the call. The item must therefore be filled
        // first, and never be moved or changed later.
        _places.emplace(kept.key(), static_cast<std::uint32_t>(place));
        ++_count;
        return static_cast<std::uint32_t>(place);
    }

    // A place handed out by place_of (an entry's own).
    const Item& at(std::uint32_t place) const {
        // The acquire covers the block, not an item filled in it later. Another thread must have
        // received the place through place_of or a synchronized handover of the entry.
        const Item* block = _blocks[place / BLOCK].load(std::memory_order_acquire);
        return block != nullptr ? block[place % BLOCK] : _none;
    }

protected:
    static constexpr std::size_t BLOCK = 1024;
    static constexpr std::size_t BLOCKS = LIMIT / BLOCK;

    std::mutex _mutex;
    std::array<std::atomic<Item*>, BLOCKS> _blocks{};
    std::vector<std::unique_ptr<Item[]>> _owned;
    std::size_t _count = 0;
    std::unordered_map<Key, std::uint32_t> _places;
    const Item _none{};
};

// Place 0 is the empty id, kept from the start.
class KeptTexts : public Kept<KeptText, std::string_view> {
public:
    static KeptTexts& instance() {
        static KeptTexts texts;
        return texts;
    }

    std::uint32_t place_of(std::string_view id) {
        if (id.empty()) return 0;
        // The lambda runs only for a text not yet kept, so both catalogue scans are paid once per
        // distinct id and later entries reuse the rows.
        const auto place = Kept::place_of(id, [id] {
            return KeptText{std::string(id), row_index(GameData::SKILLS(), id, &GameData::SkillRow::skill_id),
                            row_index(GameData::MARTIAL_SKILLS(), id, &GameData::MartialRow::martial_id)};
        });
        if (place) return *place;
        push_warning("too many distinct skill ids; \"" + std::string(id) + "\" is kept as an empty id");
        return 0;
    }

private:
    // Goes to the base's place_of, since the one above returns 0 for an empty id without storing
    // anything. Being the first call, it receives place 0.
    KeptTexts() { Kept::place_of(std::string_view{}, [] { return KeptText{}; }); }
};

class KeptNumbers : public Kept<KeptNumber, std::int64_t> {
public:
    static KeptNumbers& instance() {
        static KeptNumbers numbers;
        return numbers;
    }
};

}  // namespace

// An id found in no catalogue still makes an entry: its text is kept and saved again, and its
// grade is -1.
SkillEntry SkillEntry::catalogue(SkillKind kind, std::string_view id, std::int64_t layer, double exp) {
    SkillEntry e;
    e._ref = KeptTexts::instance().place_of(id);
    const KeptText& kept = KeptTexts::instance().at(e._ref);
    e.grade = catalogue_grade(kind, kind == SkillKind::master ? kept.master_row : kept.martial_row);
    e.layer = kept_layer(layer);
    e.exp = exp;
    return e;
}

SkillEntry SkillEntry::library(std::int64_t id, std::int64_t layer, double exp) {
    SkillEntry e;
    e.from_library = true;
    // Ids from 0 to FAR_ID - 1 are stored as they are. Negative or larger ones go to the number
    // store, and FAR_ID is added to their place to mark them: if -5 is the first such id, it gets
    // place 0 and _ref becomes FAR_ID, from which far_library_id subtracts FAR_ID to find -5
    // again.
    if (id >= 0 && id < FAR_ID) {
        e._ref = static_cast<std::uint32_t>(id);
    } else if (const auto place = KeptNumbers::instance().place_of(id, [id] { return KeptNumber{id}; })) {
        e._ref = FAR_ID + *place;
    } else {
        push_warning("too many distinct far skill ids; " + std::to_string(id) + " is kept as id 0");
        e._ref = 0;
    }
    e.layer = kept_layer(layer);
    e.exp = exp;
    return e;
}

std::int64_t SkillEntry::far_library_id() const { return KeptNumbers::instance().at(_ref - FAR_ID).number; }

const std::string& SkillEntry::catalogue_id() const {
    // Place 0 is the empty id.
    return KeptTexts::instance().at(from_library ? 0 : _ref).text;
}

const GameData::SkillRow* SkillEntry::master_row() const {
    // For a library entry _ref is a number or a far place, not a place among the texts, so it must
    // not be looked up there.
    if (from_library) return nullptr;
    const std::int16_t row = KeptTexts::instance().at(_ref).master_row;
    return row < 0 ? nullptr : GameData::at_or_null(GameData::SKILLS(), row);
}

const GameData::MartialRow* SkillEntry::martial_row() const {
    if (from_library) return nullptr;
    const std::int16_t row = KeptTexts::instance().at(_ref).martial_row;
    return row < 0 ? nullptr : GameData::at_or_null(GameData::MARTIAL_SKILLS(), row);
}

bool SkillEntry::id_text_is(std::string_view id) const {
    if (!from_library) return catalogue_id() == id;
    // The longest 64-bit number, with its sign, takes 20 characters, so the conversion fits and
    // needs no allocation. The texts must match exactly: id 12 equals "12" but not "012".
    char text[24];
    const auto [end, ec] = std::to_chars(std::begin(text), std::end(text), library_id());
    return ec == std::errc{} && std::string_view(text, static_cast<std::size_t>(end - text)) == id;
}

// The grade is not saved; catalogue() derives it again on loading. The type of "id" carries the
// origin, so a catalogue id "12" must stay a string or it would load as library id 12.
Variant SkillEntry::to_dict() const {
    Variant d = Variant::object();
    if (from_library) {
        d["id"] = library_id();
    } else {
        d["id"] = catalogue_id();
    }
    d["layer"] = layer;
    d["exp"] = exp;
    return d;
}

std::optional<SkillEntry> SkillEntry::from_dict(SkillKind kind, const Variant& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto it = entry.find("id");
    if (it == entry.end()) return std::nullopt;
    if (it->is_string()) return catalogue(kind, it->get<std::string>(), saved_layer(entry), saved_exp(entry));
    // A save gives every number back as a real.
    if (!it->is_number()) return std::nullopt;
    const auto id = ToolUtils::to_int(*it);
    if (!id) return std::nullopt;
    return library(*id, saved_layer(entry), saved_exp(entry));
}

// ---------------------------------------------------------------------------
// SkillEntries
// ---------------------------------------------------------------------------

SkillEntries::SkillEntries(std::initializer_list<SkillEntry> entries) { _append_copies(entries.begin(), entries.size()); }

SkillEntries::SkillEntries(const SkillEntries& other) { _append_copies(other.data(), other.size()); }

SkillEntries::SkillEntries(SkillEntries&& other) noexcept { _take_entries(std::move(other)); }

SkillEntries& SkillEntries::operator=(const SkillEntries& other) {
    // Without this check clear() would destroy the very entries about to be copied.
    if (this == &other) return *this;
    clear();
    _append_copies(other.data(), other.size());
    return *this;
}

SkillEntries& SkillEntries::operator=(SkillEntries&& other) noexcept {
    if (this == &other) return *this;
    _release();
    _take_entries(std::move(other));
    return *this;
}

SkillEntries& SkillEntries::operator=(std::initializer_list<SkillEntry> entries) {
    clear();
    _append_copies(entries.begin(), entries.size());
    return *this;
}

SkillEntries::~SkillEntries() { _release(); }

void SkillEntries::reserve(std::size_t n) {
    if (n > _capacity) _grow(n);
}

// Keeps the capacity, so a list that is refilled reuses its block.
void SkillEntries::clear() noexcept {
    std::destroy_n(data(), _size);
    _size = 0;
}

// Later entries move down one place and keep their order: erasing b from a, b, c, d leaves a, c,
// d, and the returned iterator points at c. The position must hold an entry, not be end().
SkillEntries::iterator SkillEntries::erase(const_iterator pos) {
    SkillEntry* at = data() + (pos - data());
    std::move(at + 1, end(), at);
    std::destroy_at(end() - 1);
    --_size;
    return at;
}

bool SkillEntries::operator==(const SkillEntries& other) const {
    return _size == other._size && std::equal(begin(), end(), other.begin());
}

// The source must not lie in this list, because reserve may free the block it points into.
void SkillEntries::_append_copies(const SkillEntry* from, std::size_t n) {
    reserve(_size + n);
    std::uninitialized_copy_n(from, n, data() + _size);
    _size += static_cast<std::uint32_t>(n);
}

void SkillEntries::_grow(std::size_t capacity) {
    std::allocator<SkillEntry> alloc;
    SkillEntry* block = alloc.allocate(capacity);
    // The old entries are moved out and destroyed, and an old heap block is freed with its old
    // capacity, before _store.heap and _capacity are overwritten. The new capacity must be at
    // least _size.
    std::uninitialized_move_n(data(), _size, block);
    std::destroy_n(data(), _size);
    if (_on_heap()) alloc.deallocate(_store.heap, _capacity);
    _store.heap = block;
    _capacity = static_cast<std::uint32_t>(capacity);
}

void SkillEntries::_release() noexcept {
    clear();
    if (_on_heap()) std::allocator<SkillEntry>().deallocate(_store.heap, _capacity);
    _capacity = INLINE;
}

// Expects a list without entries or a heap block, as after _release. A heap block changes hands
// whole, so its entries keep their addresses; inline entries are moved one by one into this list's
// own storage. Either way the source ends up empty and usable.
void SkillEntries::_take_entries(SkillEntries&& other) noexcept {
    if (other._on_heap()) {
        _store.heap = other._store.heap;
        _size = std::exchange(other._size, 0);
        _capacity = std::exchange(other._capacity, static_cast<std::uint32_t>(INLINE));
        return;
    }
    std::uninitialized_move_n(other._store.items, other._size, _store.items);
    _size = other._size;
    other.clear();
}

Variant skill_entries_to_dict(const SkillEntries& entries) {
    Variant out = Variant::array();
    for (const auto& e : entries) out.push_back(e.to_dict());
    return out;
}

// ---------------------------------------------------------------------------

StudyMap::StudyMap(std::initializer_list<value_type> studies) {
    // Goes through operator[], so a repeated id keeps its first position and takes the last value:
    // a 1, b 2, a 3 gives a 3, b 2.
    for (const auto& [id, progress] : studies) (*this)[id] = progress;
}

const std::int64_t* StudyMap::find(std::string_view id) const {
    for (const auto& s : _studies) {
        if (s.first == id) return &s.second;
    }
    return nullptr;
}

std::int64_t* StudyMap::find(std::string_view id) {
    for (auto& s : _studies) {
        if (s.first == id) return &s.second;
    }
    return nullptr;
}

// An unknown id is added at the end with progress 0, so use find to ask without adding. Adding may
// move the other studies, so don't hold the reference across another insertion.
std::int64_t& StudyMap::operator[](std::string_view id) {
    if (std::int64_t* progress = find(id)) return *progress;
    return _studies.emplace_back(std::string(id), 0).second;
}

bool StudyMap::erase(std::string_view id) {
    const auto it = std::find_if(_studies.begin(), _studies.end(), [id](const value_type& s) { return s.first == id; });
    if (it == _studies.end()) return false;
    _studies.erase(it);
    return true;
}

Variant StudyMap::to_dict() const {
    Variant out = Variant::object();
    for (const auto& [id, progress] : _studies) out[id] = progress;
    return out;
}
