#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/signal.h"
#include "common/variant.h"
#include "martial_skill/martial_skill_data.h"

class Services;

// The sect's martial-skill library: one MartialSkillData per row of
// GameData::MARTIAL_SKILLS, numbered 1 to 22 in table order; the grants of
// library moves to disciples, lookups by position over both catalogues and the
// sect's purchase level per martial catalogue id. Saved as the
// `martial_skills` section. Moves taught by the scripture pavilion are
// catalogue ids and never pass through here.
class MartialSkillManagerBase {
public:
    // Library ids read from a save above this are damage (see SkillManagerBase).
    static constexpr std::int64_t MAX_LIBRARY_ID = 1'000'000;

    explicit MartialSkillManagerBase(Services& services) : _services(services) {}
    // Builds the default library.
    void start();

    // After the library is built or restored and after every successful grant
    // or purchase.
    Signal<> martial_list_changed;

    // The library, in build order; library ids are unique within it.
    std::vector<MartialSkillData> martial_skills;
    // Martial catalogue id -> level bought with learn_skill. Lives as long as
    // the program; not saved, and kept across a restore.
    std::map<std::string, std::int64_t, std::less<>> skill_levels;

    // Appends {"id": martial_id, "layer": 0, "exp": 0.0} to the disciple's
    // martial_skills. False, changing nothing, for an unknown disciple or
    // library id or a disciple who already holds this id. Neither the number
    // of moves held nor the spirit roots limit a grant.
    bool disciple_learn_martial(std::int64_t disciple_id, std::int64_t martial_id);

    // The library record of that id, or nullptr. The pointer lives until the
    // library next changes (restore).
    const MartialSkillData* get_martial_skill(std::int64_t martial_id) const;
    // Copies of the records whose grade is at most `rank`, in library order.
    std::vector<MartialSkillData> get_available_martial(std::int64_t rank) const;

    // The catalogue row as a dictionary, or an empty dictionary (with a
    // warning) for an empty or unknown id.
    Variant get_martial_cfg(std::string_view martial_id) const;
    // Buys the next level of a martial skill: the row's "cost" pair [spirit
    // stones, spirit herbs] ([0, 0] when absent) x (level + 1). A move can be
    // bought up to its own highest layer (max_layer of its row).
    bool learn_skill(std::string_view skill_idx);

    // Positional lookups over the catalogues, in table order. An index
    // outside the table answers "" (or an empty dictionary) with a "[工具]"
    // warning.
    static std::string get_skill_id_by_index(std::int64_t idx);
    static std::string get_martial_id_by_index(std::int64_t idx);
    static Variant get_skill_cfg_by_index(std::int64_t idx);
    static Variant get_martial_cfg_by_index(std::int64_t idx);

    // The `martial_skills` section: one MartialSkillData::to_dict per record,
    // library order.
    Variant get_save_data() const;
    // Replaces the library. An empty list (or anything that is not a list)
    // rebuilds the default library with ids 1 to 22. Otherwise each entry
    // becomes a record; entries that are not dictionaries, whose id is not a
    // whole number from 1 to MAX_LIBRARY_ID, or that repeat an id read
    // before, are skipped with a warning. The next id is the largest id read
    // plus 1. A list of nothing but such entries rebuilds the default library.
    void restore_data(const Variant& data);

    // The library id the next record built here would receive.
    std::int64_t next_id() const { return _next_id; }

private:
    // One record per catalogue row with ids from 1; only while the library is
    // empty.
    void build_default_library();

    Services& _services;
    // The library id the next record built here receives.
    std::int64_t _next_id = 1;
};
