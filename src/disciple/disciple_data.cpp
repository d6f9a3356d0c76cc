/*
 * Derives a disciple's attributes, age, lifespan and breakthrough chance from his saved fields,
 * and converts him to and from the saved form. Trait bonuses are not stored: talents and physique
 * are kept by name and looked up in the pools. rebuild_attr_cache sums base values and bonuses
 * into a cache that depends on realm, talents, physique and learned skills, so a change to one of
 * these must mark it dirty. Loading constructs a disciple first and then overwrites his fields
 * from the save. The last part supplies raw memory for a block of records.
 */
#include "disciple/disciple_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <fmt/format.h>

#include "common/json_text.h"
#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/game_data_skills.h"
#include "data/physique_config.h"
#include "data/talent_config.h"
#include "managers/game_time_manager.h"
#include "managers/skill_manager.h"
#include "services.h"

namespace {

using ToolUtils::clamp_int;
using ToolUtils::get_dict_bool;
using ToolUtils::get_dict_float;
using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

// Upper bound for the failure count read from a save; each counted failure raises the breakthrough
// chance by BREAK_FAIL_BONUS.
constexpr int kMaxBreakFailStack = 10;
constexpr int kMaxGrade = 3;

// A whole-number field of the saved form, pulled into [lo, hi].
std::int64_t read_whole(const Variant& data, std::string_view key, std::int64_t fallback, std::int64_t lo,
                        std::int64_t hi) {
    return clamp_int(get_dict_int(data, key, fallback), lo, hi);
}

// The value is clamped before it is narrowed, so lo and hi must themselves fit an int.
int read_int(const Variant& data, std::string_view key, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
    return static_cast<int>(read_whole(data, key, fallback, lo, hi));
}

// Distinct roots 0..4 in the order first met; anything else is dropped.
std::vector<int> read_spirit_roots(const Variant& data) {
    // A saved list of 3, 9, 3, 0 gives 3, 0: the 9 is out of range and the second 3 is a repeat.
    // The range is tested before the cast to int, so an oversized number cannot wrap round into a
    // valid root.
    std::vector<int> roots;
    for (const auto& value : ToolUtils::get_dict_array(data, "spirit_roots")) {
        const auto root = ToolUtils::to_int(value);
        if (!root || *root < GameData::SPIRIT_ROOT_TYPE::METAL || *root > GameData::SPIRIT_ROOT_TYPE::EARTH) continue;
        const int r = static_cast<int>(*root);
        if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
    }
    return roots;
}

// Nameless talents are ignored, and of two entries with one name the first keeps its grade. The
// grade is pulled into 0 to 3, so a saved 7 becomes 3.
void add_talent(std::vector<TalentEntry>& talents, std::string name, std::int64_t grade) {
    if (name.empty()) return;
    // One disciple never holds the same talent twice; a repeat would count double.
    for (const auto& t : talents) {
        if (t.name == name) return;
    }
    talents.push_back({std::move(name), static_cast<int>(clamp_int(grade, 0, kMaxGrade))});
}

// The list [name, grade], or the older single talent_name / talent_grade.
std::vector<TalentEntry> read_talents(const Variant& data) {
    std::vector<TalentEntry> talents;
    const Variant& list = ToolUtils::get_dict_array(data, "talents");
    // A list with entries in it settles the matter: even if none of them is usable, the older
    // single fields are not consulted.
    if (!list.empty()) {
        for (const auto& entry : list) {
            if (!entry.is_array() || entry.empty() || !entry[0].is_string()) continue;
            add_talent(talents, entry[0].get<std::string>(), entry.size() > 1 ? ToolUtils::as_int(entry[1]) : 0);
        }
        return talents;
    }
    // Without the old field the name is empty, and add_talent then adds nothing.
    add_talent(talents, get_dict_string(data, "talent_name", ""), get_dict_int(data, "talent_grade", 0));
    return talents;
}

// The entries of a saved skill list; an entry without a usable id is dropped.
// `cap` (when not 0) is the most a disciple may hold: a longer list is a
// damaged save, and the rest is dropped with a warning.
SkillEntries read_skill_entries(const Variant& list, SkillKind kind, std::size_t cap, std::int64_t id,
                                std::string_view key) {
    SkillEntries out;
    out.reserve(list.size());
    for (const auto& value : list) {
        auto entry = SkillEntry::from_dict(kind, value);
        if (!entry) {
            push_warning(fmt::format("[读档] 弟子技能条目无效，已跳过 | id:{} 列表:{}", id, key));
            continue;
        }
        // The cap is tested after the entry has proved usable, so invalid entries take no place
        // and only a usable one too many ends the reading.
        if (cap != 0 && out.size() >= cap) {
            push_warning(fmt::format("[读档] 弟子技能超出上限，多余条目已舍弃 | id:{} 列表:{} 上限:{}", id, key, cap));
            break;
        }
        out.push_back(std::move(*entry));
    }
    return out;
}

// Catalogue id -> progress; at most `cap` studies, the places the pavilion
// leaves beside the learned books.
StudyMap read_studies(const Variant& dict, std::size_t cap, std::int64_t id, std::string_view key) {
    StudyMap out;
    for (const auto& item : dict.items()) {
        // A cap of 0 means no room at all here, unlike in read_skill_entries, where 0 lifts the
        // limit.
        if (out.size() >= cap) {
            push_warning(fmt::format("[读档] 弟子参悟超出上限，多余条目已舍弃 | id:{} 列表:{} 上限:{}", id, key, cap));
            break;
        }
        out[item.key()] = std::max<std::int64_t>(0, ToolUtils::as_int(item.value()));
    }
    return out;
}

// A trait pool by name. Every disciple's attribute cache looks up his talents
// and his physique, so the name is hashed once rather than compared with each
// row; the first row of a name answers, as the pool's own find does.
class TraitIndex {
public:
    // The index stores views of the names and pointers to the rows, not copies, so the pool must
    // outlive it and must not grow or move. emplace leaves a key that is already present alone,
    // which is why the first row of a name wins.
    explicit TraitIndex(const std::vector<TraitRow>& pool) {
        _rows.reserve(pool.size());
        for (const auto& row : pool) _rows.emplace(row.name, &row);
    }
    const TraitRow* find(std::string_view name) const {
        const auto it = _rows.find(name);
        return it == _rows.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::string_view, const TraitRow*> _rows;
};

// The index is built on the first lookup and kept for the rest of the run; a name that is not in
// the pool gives nullptr.
const TraitRow* find_talent(std::string_view name) {
    static const TraitIndex index(TalentConfig::TALENT_POOL());
    return index.find(name);
}

const TraitRow* find_physique(std::string_view name) {
    static const TraitIndex index(PhysiqueConfig::PHYSIQUE_POOL());
    return index.find(name);
}

// The row the hint names when it is still the row of `name`, else the
// lookup's answer, kept as the next hint.
inline const TraitRow* row_by_hint(const TraitRow*& hint, std::string_view name,
                                   const TraitRow* (*find)(std::string_view)) {
    // Comparing the name first means a hint never outlives a change of name: a stale one simply
    // leads to a new lookup. A name that is not found leaves the hint null, so it is looked up
    // again each time.
    if (hint != nullptr && hint->name == name) return hint;
    hint = find(name);
    return hint;
}

}  // namespace

// The hint is updated even though the method is const; it affects the speed of the lookup, not the
// answer.
const TraitRow* DiscipleData::physique_row() const { return row_by_hint(_physique_hint, physique_name, find_physique); }

const TraitRow* DiscipleData::talent_row(const TalentEntry& t) { return row_by_hint(t.row_hint, t.name, find_talent); }

DiscipleData::DiscipleData(const Services* services, std::int64_t d_id, std::string d_name, std::vector<int> roots,
                           std::vector<TalentEntry> t_list, std::string p_name, int p_grade, std::string d_gender)
    : id(d_id),
      services(services),
      name(std::move(d_name)),
      gender(std::move(d_gender)),
      spirit_roots(std::move(roots)),
      talents(std::move(t_list)),
      physique_name(std::move(p_name)),
      physique_grade(p_grade) {
    // A new disciple joins in the current month; from_dict later replaces this with the saved
    // month.
    join_month = current_total_months();

    // These fields hold plain starting values. rebuild_attr_cache begins from the same table
    // rather than from the fields, so changing a field here does not alter the cached attributes.
    const auto& base = GameData::DISCIPLE_BASE_ATTR;
    comprehension = base[GameData::ATTR::COMPREHENSION];
    cultivation_speed = base[GameData::ATTR::CULTIVATION_SPEED];
    hp = base[GameData::ATTR::HP];
    mp = base[GameData::ATTR::MP];
    atk = base[GameData::ATTR::ATK];
    defense = base[GameData::ATTR::DEF];
    hit = base[GameData::ATTR::HIT];
    dodge = base[GameData::ATTR::DODGE];
    crit = base[GameData::ATTR::CRIT];
    crit_eff = base[GameData::ATTR::CRIT_EFF];
    base_lifespan = GameData::BASE_LIFESPAN;
    // Comes last because the total starts from base_lifespan and adds what the talents and the
    // physique give, which must be set by now.
    lifespan = get_total_lifespan_years();
}

// Without a game clock the month is 0, so a disciple's age then stays at the age he joined with.
std::int64_t DiscipleData::current_total_months() const {
    if (services == nullptr || !services->GameTimeManager) return 0;
    return services->GameTimeManager->total_months;
}

// The division drops the last digit, so realms 30 to 39 share the boost of 30 and the boost can
// change only at every tenth realm.
double DiscipleData::get_realm_boost() const { return GameData::realm_boost(realm / 10 * 10); }

std::int64_t DiscipleData::get_realm_cap() const { return GameData::get_realm_exp_cap(realm); }

int DiscipleData::get_root_count() const { return static_cast<int>(spirit_roots.size()); }

double DiscipleData::get_root_efficiency() const { return 1.0; }

std::int64_t DiscipleData::get_age_total_months() const {
    const std::int64_t now = current_total_months();
    // A joining month later than the clock counts as no time passed, so the age never falls below
    // the joining age.
    const std::int64_t since_joining = now > join_month ? now - join_month : 0;
    return join_age_months + since_joining;
}

// Whole years only, with get_age_months_remainder giving the rest: joined at 192 months and 30
// months ago makes 222, which is 18 years and 6 months.
std::int64_t DiscipleData::get_age_years() const { return get_age_total_months() / 12; }

std::int64_t DiscipleData::get_age_months_remainder() const { return get_age_total_months() % 12; }

double DiscipleData::get_total_lifespan_years() const {
    double total = base_lifespan;
    // Only the part above the starting attribute is added, since base_lifespan already covers the
    // ordinary span; a negative difference does not shorten it.
    const double attr_gain =
        calc_final_attr(GameData::ATTR::LIFESPAN) - GameData::DISCIPLE_BASE_ATTR[GameData::ATTR::LIFESPAN];
    if (attr_gain > 0.0) total += attr_gain;
    // The physique's special bonus is added as flat years, outside the attribute sum and therefore
    // not multiplied by the realm boost.
    if (const TraitRow* physique = physique_row()) {
        total += static_cast<double>(physique->special_value("lifespan_bonus"));
    }
    return total;
}

std::int64_t DiscipleData::get_remaining_lifespan_months() const {
    // Rounding up counts a begun month as a whole one: 0.01 years is 0.12 months and gives 1, so
    // the result does not reach 0 while some time is left.
    return ToolUtils::clamp_real_to_int64(std::ceil(get_remaining_lifespan_years() * 12.0));
}

// Both fields must move together: base_lifespan is what get_total_lifespan_years starts from,
// while lifespan is the stored total, which is not worked out again here.
void DiscipleData::add_lifespan_years(double years) {
    base_lifespan += years;
    lifespan += years;
}

int DiscipleData::get_break_chance() const {
    // Each full ten of the realm costs 10 points and each step within it 5: realm 23 gives 80 - 20
    // - 15 = 45. A talent with a break_bonus of 6 then makes it 51.
    std::int64_t chance = 80 - (realm / 10) * 10 - (realm % 10) * 5;
    chance += static_cast<std::int64_t>(break_fail_stack) * GameData::BREAK_FAIL_BONUS;
    if (const TraitRow* physique = physique_row()) {
        chance += physique->special_value("break_bonus");
    }
    for (const auto& t : talents) {
        if (const TraitRow* talent = talent_row(t)) chance += talent->special_value("break_bonus");
    }
    // Clamped only at the end, so a bonus can first make up for a base below 0 before the chance
    // is held to 0 to 100.
    return static_cast<int>(clamp_int(chance, 0, 100));
}

// Recomputes the cached attributes from nothing, so calling it twice does not add a bonus twice.
// Martial skills are not part of the sum. Library skills depend on the skill manager, so removing
// one from the library also makes the cache stale.
void DiscipleData::rebuild_attr_cache() const {
    // One pass per source over all eleven attributes: each talent, the
    // physique and each skill is looked up once, and every attribute still
    // adds its bonuses in the order base, talents, physique, master skills.
    auto& values = _attr_cache;
    values = GameData::DISCIPLE_BASE_ATTR;
    auto add_all = [&values](const std::vector<GameData::AttrAmount>& attrs) {
        for (const auto& a : attrs) {
            // Attribute numbers index the array directly, so one outside the table is passed over
            // instead of writing beyond it.
            if (a.attr >= 0 && a.attr < GameData::ATTR_COUNT) values[static_cast<std::size_t>(a.attr)] += a.amount;
        }
    };
    for (const auto& t : talents) {
        if (const TraitRow* talent = talent_row(t)) add_all(talent->attrs);
    }
    if (const TraitRow* physique = physique_row()) add_all(physique->attrs);

    for (const auto& entry : learned_skills) {
        // A skill below layer 1 gives nothing; this also keeps a negative layer from subtracting.
        if (entry.layer < 1) continue;
        const double layers = static_cast<double>(entry.layer);
        if (!entry.from_library) {
            const auto* row = entry.master_row();
            if (row == nullptr) continue;
            for (const auto& tag : row->tag_base) {
                if (tag.attr < 0 || tag.attr >= GameData::ATTR_COUNT) continue;
                // The bonus grows in step with the layer: an amount of 2 with a coefficient of 1.5
                // at layer 3 adds 9.
                values[static_cast<std::size_t>(tag.attr)] += tag.amount * row->base_coeff * layers;
            }
        } else {
            const bool in_library = services != nullptr && services->SkillManager &&
                                    services->SkillManager->get_skill(entry.library_id()) != nullptr;
            // A skill from the library counts only while the library still holds it; without a
            // skill manager it adds nothing.
            if (!in_library) continue;
            // Library skills name no attributes of their own here: each layer adds the fixed
            // per-layer bonus to the whole row of attributes.
            for (std::size_t a = 0; a < values.size(); ++a) {
                values[a] += GameData::SKILL_TAG_BONUS_PER_LAYER[a] * layers;
            }
        }
    }

    // Critical chance and effect are percentages; they do not grow with the realm.
    const double boost = get_realm_boost();
    // The boost comes after the bonuses, so it multiplies them together with the base value: an HP
    // sum of 115 under a boost of 2 becomes 230.
    for (std::size_t a = 0; a < values.size(); ++a) {
        if (a == GameData::ATTR::CRIT || a == GameData::ATTR::CRIT_EFF) continue;
        values[a] *= boost;
    }
    // Comprehension acts as a percentage on speed, and both already carry the boost: a speed of 6
    // with a comprehension of 20 gives 6 × 1.2 = 7.2.
    _speed_x_comprehension = values[GameData::ATTR::CULTIVATION_SPEED] *
                             (1.0 + values[GameData::ATTR::COMPREHENSION] / 100.0);
    _attr_cache_valid = true;
}

// The working state and the disciple status are left out, since from_dict sets both itself.
// Talents are written as pairs of name and grade, the form read_talents expects.
Variant DiscipleData::to_dict() const {
    Variant talent_list = Variant::array();
    for (const auto& t : talents) talent_list.push_back(Variant::array({t.name, t.grade}));

    Variant d = Variant::object();
    d["id"] = id;
    d["name"] = name;
    d["gender"] = gender;
    d["rank"] = rank;
    d["realm"] = realm;
    d["spirit_roots"] = spirit_roots;
    d["assigned_peak"] = assigned_peak;
    d["comprehension"] = comprehension;
    d["lifespan"] = lifespan;
    d["base_lifespan"] = base_lifespan;
    d["cultivation_speed"] = cultivation_speed;
    d["hp"] = hp;
    d["mp"] = mp;
    d["atk"] = atk;
    d["defense"] = defense;
    d["hit"] = hit;
    d["dodge"] = dodge;
    d["crit"] = crit;
    d["crit_eff"] = crit_eff;
    d["cultivation_exp"] = cultivation_exp;
    d["break_fail_stack"] = break_fail_stack;
    d["lifespan_use_counts"] = lifespan_use_counts;
    d["learned_skills"] = skill_entries_to_dict(learned_skills);
    d["martial_skills"] = skill_entries_to_dict(martial_skills);
    d["studying_master"] = studying_master.to_dict();
    d["studying_martial"] = studying_martial.to_dict();
    d["talents"] = std::move(talent_list);
    d["physique_name"] = physique_name;
    d["physique_grade"] = physique_grade;
    d["join_month"] = join_month;
    d["join_age_months"] = join_age_months;
    d["contribution"] = contribution;
    d["is_dead"] = is_dead;
    d["residence_uid"] = residence_uid;
    d["is_focus_train"] = is_focus_train;
    d["injury_cooldown"] = injury_cooldown;
    d["avatar_full"] = avatar_full;
    d["head_frame"] = head_frame;
    d["eye_nose"] = eye_nose;
    d["mouth"] = mouth;
    return d;
}

// Writes the fields straight to the text without first building the whole dictionary. The keys and
// their sequence match to_dict, so a field added to one must be added to the other and read back
// in from_dict.
void DiscipleData::write_json(JsonTextWriter& out) const {
    auto field = [&out](std::string_view key, const Variant& value) {
        out.key(key);
        out.value(value);
    };
    auto skills = [&out](std::string_view key, const SkillEntries& entries) {
        out.key(key);
        out.begin_array();
        for (const auto& e : entries) {
            out.begin_object();
            out.key("id");
            // Each id is wrapped in a Variant because the two branches of the conditional need one
            // common type.
            out.value(e.from_library ? Variant(e.library_id()) : Variant(e.catalogue_id()));
            out.key("layer");
            out.value(e.layer);
            out.key("exp");
            out.value(e.exp);
            out.end_object();
        }
        out.end_array();
    };
    // A study is written with its catalogue id as the key and its progress as the value, which is
    // the shape read_studies takes apart.
    auto studies = [&out](std::string_view key, const StudyMap& map) {
        out.key(key);
        out.begin_object();
        for (const auto& [study, progress] : map) {
            out.key(study);
            out.value(progress);
        }
        out.end_object();
    };

    out.begin_object();
    field("id", id);
    field("name", name);
    field("gender", gender);
    field("rank", rank);
    field("realm", realm);
    out.key("spirit_roots");
    out.begin_array();
    for (const int root : spirit_roots) out.value(root);
    out.end_array();
    field("assigned_peak", assigned_peak);
    field("comprehension", comprehension);
    field("lifespan", lifespan);
    field("base_lifespan", base_lifespan);
    field("cultivation_speed", cultivation_speed);
    field("hp", hp);
    field("mp", mp);
    field("atk", atk);
    field("defense", defense);
    field("hit", hit);
    field("dodge", dodge);
    field("crit", crit);
    field("crit_eff", crit_eff);
    field("cultivation_exp", cultivation_exp);
    field("break_fail_stack", break_fail_stack);
    field("lifespan_use_counts", lifespan_use_counts);
    skills("learned_skills", learned_skills);
    skills("martial_skills", martial_skills);
    studies("studying_master", studying_master);
    studies("studying_martial", studying_martial);
    out.key("talents");
    out.begin_array();
    for (const auto& t : talents) {
        out.begin_array();
        out.value(t.name);
        out.value(t.grade);
        out.end_array();
    }
    out.end_array();
    field("physique_name", physique_name);
    field("physique_grade", physique_grade);
    field("join_month", join_month);
    field("join_age_months", join_age_months);
    field("contribution", contribution);
    field("is_dead", is_dead);
    field("residence_uid", residence_uid);
    field("is_focus_train", is_focus_train);
    field("injury_cooldown", injury_cooldown);
    field("avatar_full", avatar_full);
    field("head_frame", head_frame);
    field("eye_nose", eye_nose);
    field("mouth", mouth);
    out.end_object();
}

// The constructor fills in starting values, and the lines below replace them with the saved ones
// or with the fallbacks given here. Whole numbers with a limit go through read_int or read_whole,
// so a value out of range is pulled to the nearest bound instead of failing the load.
DiscipleData DiscipleData::from_dict(const Services* services, const Variant& data) {
    DiscipleData d(services, get_dict_int(data, "id", 0), get_dict_string(data, "name", "无名弟子"),
                   read_spirit_roots(data), read_talents(data), get_dict_string(data, "physique_name", "凡胎"),
                   read_int(data, "physique_grade", 0, 0, kMaxGrade), get_dict_string(data, "gender", "男"));

    d.rank = read_int(data, "rank", GameData::DISCIPLE_RANK::ZAYI, GameData::DISCIPLE_RANK::ZAYI,
                      GameData::DISCIPLE_RANK::ZHANG_LAO);
    d.realm = read_int(data, "realm", 0, 0, GameData::REALM_MAX);
    d.assigned_peak = read_int(data, "assigned_peak", -1, INT_MIN, INT_MAX);
    d.comprehension = get_dict_float(data, "comprehension", 10.0);
    d.lifespan = get_dict_float(data, "lifespan", 100.0);
    d.base_lifespan = get_dict_float(data, "base_lifespan", 100.0);
    d.cultivation_speed = get_dict_float(data, "cultivation_speed", 5.0);
    d.hp = get_dict_float(data, "hp", 100.0);
    d.mp = get_dict_float(data, "mp", 50.0);
    d.atk = get_dict_float(data, "atk", 10.0);
    d.defense = get_dict_float(data, "defense", 5.0);
    d.hit = get_dict_float(data, "hit", 50.0);
    d.dodge = get_dict_float(data, "dodge", 10.0);
    d.crit = get_dict_float(data, "crit", 5.0);
    d.crit_eff = get_dict_float(data, "crit_eff", 150.0);
    d.cultivation_exp = get_dict_float(data, "cultivation_exp", 0.0);
    d.break_fail_stack = read_int(data, "break_fail_stack", 0, 0, kMaxBreakFailStack);
    d.lifespan_use_counts = ToolUtils::get_dict_dict(data, "lifespan_use_counts");
    // Both ways of learning a master skill stop at the cap, so no game holds
    // more; the pavilion takes up no study beyond the caps either. Martial
    // skills granted from the library have no cap.
    constexpr auto kMasterCap = static_cast<std::size_t>(GameData::MAX_SKILL_PER_DISCIPLE);
    constexpr auto kMartialCap = static_cast<std::size_t>(GameData::MAX_MARTIAL_PER_DISCIPLE);
    d.learned_skills = read_skill_entries(ToolUtils::get_dict_array(data, "learned_skills"), SkillKind::master,
                                          kMasterCap, d.id, "learned_skills");
    d.martial_skills =
        read_skill_entries(ToolUtils::get_dict_array(data, "martial_skills"), SkillKind::martial, 0, d.id, "martial_skills");
    // A study takes one of the same places as a learned book: the learned
    // ones keep theirs, the studies fill what is left, in order.
    auto places_left = [](std::size_t cap, std::size_t learned) { return learned < cap ? cap - learned : 0; };
    // The learned lists must already be read, as their length decides how many studies fit. The
    // martial list has no cap, so 7 learned against a cap of 5 must leave 0 places; a plain
    // unsigned subtraction would wrap to a huge number.
    d.studying_master = read_studies(ToolUtils::get_dict_dict(data, "studying_master"),
                                     places_left(kMasterCap, d.learned_skills.size()), d.id, "studying_master");
    d.studying_martial = read_studies(ToolUtils::get_dict_dict(data, "studying_martial"),
                                      places_left(kMartialCap, d.martial_skills.size()), d.id, "studying_martial");
    // Must be read before the status is chosen below, which depends on it.
    d.injury_cooldown = read_whole(data, "injury_cooldown", 0, 0, MAX_INJURY_COOLDOWN);
    d.join_month = read_whole(data, "join_month", 0, 0, MAX_MONTH_COUNT);
    // A save without this field gets 192 months, an age of 16 years.
    d.join_age_months = read_whole(data, "join_age_months", 192, 0, MAX_MONTH_COUNT);
    d.contribution = read_whole(data, "contribution", 0, 0, GameData::MAX_CONTRIBUTION);
    d.is_dead = get_dict_bool(data, "is_dead", false);
    d.residence_uid = get_dict_string(data, "residence_uid", "");
    d.is_focus_train = get_dict_bool(data, "is_focus_train", false);
    d.head_frame = get_dict_string(data, "head_frame", "");
    d.eye_nose = get_dict_string(data, "eye_nose", "");
    d.mouth = get_dict_string(data, "mouth", "");

    // The avatar is later loaded as a picture: a path from the save may only
    // point into the avatar folder.
    std::string avatar = get_dict_string(data, "avatar_full", "");
    // A bad path costs the disciple his picture, not the load. The empty path passes the check, so
    // having no avatar raises no warning.
    if (!is_valid_avatar_path(avatar)) {
        push_warning(fmt::format("[读档] 弟子头像路径无效，已忽略 | id:{} 路径:{}", d.id, avatar));
        avatar.clear();
    }
    d.avatar_full = std::move(avatar);

    // The status is not saved: a disciple with healing left is healing, any
    // other is idle.
    d.disciple_status = d.injury_cooldown > 0 ? GameData::DISCIPLE_STATUS::HEAL : GameData::DISCIPLE_STATUS::IDLE;
    d.is_working = false;
    // The constructor worked out the lifespan before realm and skills were loaded, so attributes
    // cached at that point would not fit the finished disciple.
    d.mark_attr_cache_dirty();
    return d;
}

// Accepts the empty path, or a path inside the avatar folder made of plain segments. The test
// works on the text alone and does not look whether the picture exists.
bool DiscipleData::is_valid_avatar_path(std::string_view path) {
    if (path.empty()) return true;
    if (!path.starts_with(AVATAR_FOLDER)) return false;
    std::string_view rest = path.substr(AVATAR_FOLDER.size());
    if (rest.empty()) return false;
    for (const char c : path) {
        // Where char is signed, the bytes of a Chinese file name are negative and would count as
        // below 0x20; the cast keeps such names valid.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
    }
    while (true) {
        // Checks the part behind the folder segment by segment. "a/b.png" passes, while
        // "a//b.png", "../b.png" and "a/" fail, the last because an empty segment follows the
        // slash. At the last segment find gives npos, and substr then takes the whole rest.
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

// ---------------------------------------------------------------------------
// The block of a loaded roster.
// ---------------------------------------------------------------------------

namespace {

#if defined(__linux__)
// A huge page of the processors the game runs on; a block smaller than one
// gains nothing from asking.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to whole huge pages of 2 MiB: 5 MiB becomes 6 MiB, and 6 MiB stays as it is.
std::size_t huge_block_size(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
#endif

}  // namespace

// Returns raw memory in which no record has been constructed yet. Large blocks are mapped directly
// and smaller ones come from operator new; both ways throw std::bad_alloc on failure. The block
// must go back through free_record_block.
void* allocate_record_block(std::size_t bytes, std::size_t alignment) {
#if defined(__linux__)
    if (bytes >= kHugePage && alignment <= kHugePage) {
        // Mapped with a huge page's worth to spare, then trimmed to a start
        // on a huge page's boundary: only then can the system back it so.
        const std::size_t size = huge_block_size(bytes);
        void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const auto raw = reinterpret_cast<std::uintptr_t>(mapped);
        // For a 6 MiB block mapped at 3 MiB, the mapping reaches to 11 MiB and the start moves up
        // to 4 MiB. The first 1 MiB is given back, and the tail of 3 + 2 - 4 = 1 MiB behind 10 MiB
        // follows.
        const std::uintptr_t start = (raw + kHugePage - 1) / kHugePage * kHugePage;
        // An already aligned mapping has nothing to cut in front, and munmap rejects a length of
        // 0.
        if (start > raw) munmap(mapped, start - raw);
        if (const std::size_t tail = raw + kHugePage - start; tail > 0) {
            munmap(reinterpret_cast<void*>(start + size), tail);
        }
        void* block = reinterpret_cast<void*>(start);
        // Only a request: where the system keeps small pages the block works as well.
        madvise(block, size, MADV_HUGEPAGE);
        return block;
    }
#endif
    return ::operator new(bytes, std::align_val_t{alignment});
}

// Takes the same bytes and alignment as the allocation, because they alone decide between munmap
// and operator delete and give the mapped length again. Records in the block must be destroyed
// beforehand, as this releases only the memory.
void free_record_block(void* block, std::size_t bytes, std::size_t alignment) noexcept {
    if (block == nullptr) return;
#if defined(__linux__)
    if (bytes >= kHugePage && alignment <= kHugePage) {
        munmap(block, huge_block_size(bytes));
        return;
    }
#endif
    ::operator delete(block, std::align_val_t{alignment});
}
