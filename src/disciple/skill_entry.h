#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/variant.h"

namespace GameData {
struct SkillRow;
struct MartialRow;
}  // namespace GameData

// Which of the two catalogues a technique belongs to.
enum class SkillKind : std::uint8_t { master, martial };

// One technique a disciple holds: an entry of learned_skills (master skills)
// or of martial_skills. The saved form is {"id", "layer", "exp"}, where the id
// is a catalogue id (text, a book of the pavilion) or the number of a record
// of the skill library. The month walks these entries, so they are typed; the
// catalogue row is found once, when the entry is made.
struct SkillEntry {
    // What the month reads. 16 bytes and plain to copy: the month walks two
    // short lists of these in every record of a large roster, and at this
    // size both lists, with the fields the month reads before them, fit the
    // record's first three cache lines.
    double exp = 0.0;
    std::int32_t layer = 0;
    // The catalogue row's grade (0..3); -1 for a library entry or an id the
    // catalogue lacks.
    std::int8_t grade = -1;

private:
    // Which id the entry names. A catalogue entry: the place of its id among
    // the texts kept for the process (0 is the empty id). A library entry:
    // its id itself below FAR_ID, else FAR_ID plus the place of the id among
    // the far ids kept for the process (the game numbers its library from 1,
    // so only an odd save brings a far one). Either way one id has one value
    // here, so the values compare as the ids would.
    std::uint32_t _ref : 23 = 0;

public:
    bool from_library : 1 = false;

    // Layers are kept within this (far beyond any technique's top layer),
    // so that the layer arithmetic can never overflow.
    static constexpr std::int64_t MAX_LAYER = 1'000'000'000;
    // Library ids from 0 up to this are kept in the entry itself.
    static constexpr std::uint32_t FAR_ID = 1u << 22;

    static SkillEntry catalogue(SkillKind kind, std::string_view id, std::int64_t layer = 0, double exp = 0.0);
    static SkillEntry library(std::int64_t id, std::int64_t layer = 0, double exp = 0.0);

    // A library entry's id; 0 for a catalogue entry.
    std::int64_t library_id() const {
        if (!from_library) return 0;
        return _ref < FAR_ID ? static_cast<std::int64_t>(_ref) : far_library_id();
    }
    // A catalogue entry's id; empty for a library entry.
    const std::string& catalogue_id() const;

    // The catalogue row, or null (a library entry, an unknown id).
    const GameData::SkillRow* master_row() const;
    const GameData::MartialRow* martial_row() const;

    // Whether the id, written as text (a library number in decimal), is `id`:
    // how the pavilion and the detail screen name a learned technique.
    bool id_text_is(std::string_view id) const;
    bool names_library_id(std::int64_t id) const { return from_library && library_id() == id; }

    Variant to_dict() const;
    // A dictionary with a text or whole-number "id"; anything else is no
    // entry. Layer and experience default to 0 and are never negative or
    // not finite.
    static std::optional<SkillEntry> from_dict(SkillKind kind, const Variant& entry);

    // Kind, id, layer and experience; the row and grade follow from the id.
    bool operator==(const SkillEntry& other) const {
        return from_library == other.from_library && _ref == other._ref && layer == other.layer && exp == other.exp;
    }

private:
    std::int64_t far_library_id() const;
};

static_assert(sizeof(SkillEntry) == 16 && std::is_trivially_copyable_v<SkillEntry>);

// A disciple's list of techniques (his master skills, or his moves). He
// holds a handful, and the month trains every one of them over a roster far
// larger than the cache: up to INLINE entries live inside the list itself, so
// inside the record, and only a longer list takes a block of its own. The
// interface is the part of a vector the game uses.
class SkillEntries {
public:
    // The most master skills a disciple may hold; most hold no more moves.
    static constexpr std::size_t INLINE = 3;

    using value_type = SkillEntry;
    using size_type = std::size_t;
    using reference = SkillEntry&;
    using const_reference = const SkillEntry&;
    using iterator = SkillEntry*;
    using const_iterator = const SkillEntry*;

    SkillEntries() noexcept {}
    SkillEntries(std::initializer_list<SkillEntry> entries);
    SkillEntries(const SkillEntries& other);
    SkillEntries(SkillEntries&& other) noexcept;
    SkillEntries& operator=(const SkillEntries& other);
    SkillEntries& operator=(SkillEntries&& other) noexcept;
    SkillEntries& operator=(std::initializer_list<SkillEntry> entries);
    ~SkillEntries();

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    std::size_t capacity() const { return _capacity; }
    SkillEntry* data() { return _on_heap() ? _store.heap : _store.items; }
    const SkillEntry* data() const { return _on_heap() ? _store.heap : _store.items; }
    iterator begin() { return data(); }
    iterator end() { return data() + _size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + _size; }
    SkillEntry& operator[](std::size_t i) { return data()[i]; }
    const SkillEntry& operator[](std::size_t i) const { return data()[i]; }
    SkillEntry& front() { return data()[0]; }
    const SkillEntry& front() const { return data()[0]; }
    SkillEntry& back() { return data()[_size - 1]; }
    const SkillEntry& back() const { return data()[_size - 1]; }

    void reserve(std::size_t n);
    void clear() noexcept;
    void push_back(const SkillEntry& entry) { emplace_back(entry); }
    void push_back(SkillEntry&& entry) { emplace_back(std::move(entry)); }
    template <class... Args>
    SkillEntry& emplace_back(Args&&... args) {
        // Made first: the arguments may name an entry of this list, which
        // growing would move.
        SkillEntry entry(std::forward<Args>(args)...);
        if (_size == _capacity) _grow(_capacity * 2);
        SkillEntry* at = std::construct_at(data() + _size, std::move(entry));
        ++_size;
        return *at;
    }
    // Removes one entry, keeping the order of the rest; answers the place
    // after it.
    iterator erase(const_iterator pos);

    bool operator==(const SkillEntries& other) const;

private:
    // Copies n entries (none of them this list's own) after the last.
    void _append_copies(const SkillEntry* from, std::size_t n);
    void _grow(std::size_t capacity);
    // Drops the entries and any block of its own: the list is then empty,
    // inline, as a new one.
    void _release() noexcept;
    void _take_entries(SkillEntries&& other) noexcept;
    // A list only grows past INLINE into a block of its own.
    bool _on_heap() const { return _capacity > INLINE; }

    std::uint32_t _size = 0;
    std::uint32_t _capacity = INLINE;
    // The entries while they fit inside, else the block that holds them: an
    // eight-byte head, so that two lists with their first entries fit the
    // run of lines the month reads.
    union Store {
        Store() {}
        ~Store() {}
        SkillEntry items[INLINE];
        SkillEntry* heap;
    } _store;
};

static_assert(sizeof(SkillEntries) == 8 + SkillEntries::INLINE * sizeof(SkillEntry));

// The dictionary forms of a list of entries.
Variant skill_entries_to_dict(const SkillEntries& entries);

// A disciple's studies in the scripture pavilion: catalogue id -> study
// experience, in the order they were taken up (the saved form is an object
// in that order). A handful of entries, so a flat list serves.
class StudyMap {
public:
    using value_type = std::pair<std::string, std::int64_t>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using iterator = std::vector<value_type>::iterator;

    StudyMap() = default;
    StudyMap(std::initializer_list<value_type> studies);

    bool empty() const { return _studies.empty(); }
    std::size_t size() const { return _studies.size(); }
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    // The progress of that study, or null.
    const std::int64_t* find(std::string_view id) const;
    std::int64_t* find(std::string_view id);
    // The progress, a new study at 0 appended when absent.
    std::int64_t& operator[](std::string_view id);
    bool erase(std::string_view id);
    void clear() { _studies.clear(); }
    // Keeps the studies for which keep(id, progress&) answers true, in order.
    template <class Keep>
    void retain(Keep keep) {
        std::erase_if(_studies, [&keep](value_type& s) { return !keep(s.first, s.second); });
    }

    const_iterator begin() const { return _studies.begin(); }
    const_iterator end() const { return _studies.end(); }
    iterator begin() { return _studies.begin(); }
    iterator end() { return _studies.end(); }

    Variant to_dict() const;
    bool operator==(const StudyMap&) const = default;

private:
    std::vector<value_type> _studies;
};
