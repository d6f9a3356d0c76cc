#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/signal.h"
#include "common/variant.h"
#include "skill/skill_data.h"

class Services;

// The sect's master-skill library: SkillData records numbered by library id
// (the 14 seed rows of BASE_SKILLS become ids 1 to 14), the grants of library
// skills to disciples, lookups over the master-skill catalogue GameData::SKILLS
// and the sect's purchase level per catalogue id. Saved as the `skills`
// section. Skills taught by the scripture pavilion never pass through here.
class SkillManagerBase {
public:
    // Library ids read from a save above this are damage: no game comes near
    // it, and keeping them small keeps the next id from overflowing.
    static constexpr std::int64_t MAX_LIBRARY_ID = 1'000'000;

    explicit SkillManagerBase(Services& services) : _services(services) {}
    // Builds the default library.
    void start();

    // After the library is built or restored and after every successful grant
    // or purchase.
    Signal<> skill_list_changed;

    // The library, in build order; library ids are unique within it.
    std::vector<SkillData> skills;
    // Catalogue id -> level bought with learn_skill. Lives as long as the
    // program; not saved, and kept across a restore.
    std::map<std::string, std::int64_t, std::less<>> skill_levels;

    // Appends {"id": skill_id, "layer": 0, "exp": 0.0} to the disciple's
    // learned_skills. False, changing nothing, for an unknown disciple or
    // library id, a disciple who already holds MAX_SKILL_PER_DISCIPLE entries
    // or this id, or roots that do not suit the skill's element.
    bool disciple_learn_skill(std::int64_t disciple_id, std::int64_t skill_id);

    // The library record of that id, or nullptr. The pointer lives until the
    // library next changes (restore).
    const SkillData* get_skill(std::int64_t skill_id) const;
    // Copies of the records of that element (SKILL_ELEMENT), in library order.
    std::vector<SkillData> get_skills_by_type(std::int64_t elem) const;
    std::int64_t get_skills_count() const;
    // Copies of the records whose element these spirit roots satisfy, in
    // library order.
    std::vector<SkillData> get_studyable_skills(std::span<const int> spirit_roots) const;

    // The catalogue row as a dictionary, or an empty dictionary (with a
    // warning) for an empty or unknown id.
    Variant get_skill_cfg(std::string_view skill_id) const;
    // Buys the next level of a catalogue skill: base cost ("cost" of the row,
    // 0 when absent) x (level + 1) spirit stones. A skill can be bought up to
    // its own highest layer (max_layer of its row).
    bool learn_skill(std::string_view skill_id);
    // The catalogue id at that position of GameData::SKILLS, or "".
    static std::string get_skill_id_by_index(std::int64_t idx);

    // The `skills` section: one SkillData::to_dict per record, library order.
    Variant get_save_data() const;
    // Replaces the library. An empty list (or anything that is not a list)
    // rebuilds the default library with ids 1 to 14. Otherwise each entry
    // becomes a record; entries that are not dictionaries, whose id is not a
    // whole number from 1 to MAX_LIBRARY_ID, or that repeat an id read
    // before, are skipped with a warning. The next id is the largest id read
    // plus 1. A list of nothing but such entries rebuilds the default library.
    void restore_data(const Variant& data);

    // The library id the next record built here would receive.
    std::int64_t next_id() const { return _next_id; }

private:
    // The seed rows with ids from 1; only while the library is empty.
    void build_default_library();

    Services& _services;
    // The library id the next record built here receives.
    std::int64_t _next_id = 1;
};
