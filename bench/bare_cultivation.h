// The monthly cultivation as a bare loop, for the benchmarks' baselines.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "data/game_data_core.h"
#include "data/game_data_skills.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/martial_skill_manager.h"
#include "managers/skill_manager.h"
#include "services.h"

namespace bare_cultivation {

// A plain array of the same records, walked in order; what a service lookup
// answers (final attributes, bonuses, the grades of the techniques) is taken
// once beforehand into plain arrays beside it.

struct BareSkill {
    int max_layer;
    double fix_exp;
};

struct BareInputs {
    double speed;                 // final cultivation speed
    double comprehension_factor;  // 1 + final comprehension / 100
    double rank_bonus;
    double dwelling;
    std::int64_t cap;  // experience cap of the realm
    BareSkill master[4];
    BareSkill martial[4];
};

inline BareSkill bare_skill(int grade, int max_layer, int fallback) {
    return {max_layer, static_cast<double>(GameData::grade_layer_fix_exp(grade, fallback))};
}

inline std::vector<BareInputs> bare_inputs(const Services& services) {
    std::vector<BareInputs> out;
    const auto& roster = *services.DiscipleManager;
    for (const auto& d : roster.disciples) {
        BareInputs b{};
        b.speed = d->calc_final_attr(GameData::ATTR::CULTIVATION_SPEED);
        b.comprehension_factor = 1.0 + d->calc_final_attr(GameData::ATTR::COMPREHENSION) / 100.0;
        b.rank_bonus = GameData::rank_cultivation_bonus(d->rank);
        b.dwelling = roster.get_dwelling_bonus(*d);
        b.cap = d->realm < GameData::REALM_MAX ? d->get_realm_cap() : INT64_MAX;
        int k = 0;
        for (const auto& e : d->learned_skills) {
            const int grade = e.from_library ? services.SkillManager->get_skill(e.library_id())->grade : e.grade;
            b.master[k++] = bare_skill(grade, GameData::skill_max_layer(grade), 100);
        }
        k = 0;
        for (const auto& e : d->martial_skills) {
            const int grade =
                e.from_library ? services.MartialSkillManager->get_martial_skill(e.library_id())->grade : e.grade;
            b.martial[k++] = bare_skill(grade, GameData::martial_max_layer(grade), 80);
        }
        out.push_back(b);
    }
    return out;
}

inline void bare_train(SkillEntry& e, const BareSkill& s, double gain) {
    if (e.layer >= s.max_layer) return;
    double exp = e.exp + gain;
    double need = s.fix_exp * static_cast<double>(e.layer + 1);
    while (exp >= need && e.layer < s.max_layer) {
        exp -= need;
        e.layer += 1;
        need = s.fix_exp * static_cast<double>(e.layer + 1);
    }
    e.exp = exp;
}

// One month of the same arithmetic; answers how many reached their cap (the
// real run would draw a breakthrough for them) or died.
inline int bare_month(std::vector<DiscipleData>& records, const std::vector<BareInputs>& inputs, double months) {
    int events = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        DiscipleData& d = records[i];
        const BareInputs& b = inputs[i];
        if (d.is_dead) continue;
        d.lifespan -= months / 12.0;
        d.cultivation_exp += b.speed * b.comprehension_factor * b.rank_bonus * b.dwelling * months;
        if (d.cultivation_exp >= static_cast<double>(b.cap)) ++events;
        const double master_gain = 5.0 * (1.0 + d.comprehension / 50.0) * months;
        for (std::size_t k = 0; k < d.learned_skills.size(); ++k) bare_train(d.learned_skills[k], b.master[k], master_gain);
        const double martial_gain = 3.0 * months;
        for (std::size_t k = 0; k < d.martial_skills.size(); ++k) bare_train(d.martial_skills[k], b.martial[k], martial_gain);
        if (d.lifespan <= 0.001) ++events;
    }
    return events;
}

// ---------------------------------------------------------------------------
// The same month over one compact array: per disciple only the fields the
// month reads and writes, its skills inline (192 bytes), walked in order,
// with the same multiplications (the rank's and the dwelling's factors are
// fields here, looked up beforehand). This is the floor of the cultivation's
// own loop.
// ---------------------------------------------------------------------------

struct CompactSkill {
    double exp;
    std::int32_t layer;
    std::int16_t max_layer;
    std::int16_t fix_exp;
};

struct CompactDisciple {
    double lifespan;
    double cultivation_exp;
    double comprehension;
    double speed_x_comprehension;  // final speed x (1 + final comprehension / 100)
    double rank_bonus;
    double dwelling;
    std::int64_t cap;
    bool is_dead;
    std::uint8_t masters;
    std::uint8_t martials;
    CompactSkill skills[8];  // the master skills, then the martial ones
};
static_assert(sizeof(CompactDisciple) == 192);

inline std::vector<CompactDisciple> compact_roster(const std::vector<DiscipleData>& records,
                                                   const std::vector<BareInputs>& inputs) {
    std::vector<CompactDisciple> out(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DiscipleData& d = records[i];
        const BareInputs& b = inputs[i];
        CompactDisciple& c = out[i];
        c = CompactDisciple{};
        c.lifespan = d.lifespan;
        c.cultivation_exp = d.cultivation_exp;
        c.comprehension = d.comprehension;
        c.speed_x_comprehension = b.speed * b.comprehension_factor;
        c.rank_bonus = b.rank_bonus;
        c.dwelling = b.dwelling;
        c.cap = b.cap;
        c.is_dead = d.is_dead;
        std::size_t k = 0;
        auto put = [&](const SkillEntry& e, const BareSkill& s) {
            c.skills[k++] = {e.exp, static_cast<std::int32_t>(e.layer), static_cast<std::int16_t>(s.max_layer),
                             static_cast<std::int16_t>(s.fix_exp)};
        };
        for (std::size_t m = 0; m < d.learned_skills.size() && k < 4; ++m) put(d.learned_skills[m], b.master[m]);
        c.masters = static_cast<std::uint8_t>(k);
        for (std::size_t m = 0; m < d.martial_skills.size() && k < 8; ++m) put(d.martial_skills[m], b.martial[m]);
        c.martials = static_cast<std::uint8_t>(k - c.masters);
    }
    return out;
}

inline void compact_train(CompactSkill& s, double gain) {
    if (s.layer >= s.max_layer) return;
    double exp = s.exp + gain;
    const double fix = static_cast<double>(s.fix_exp);
    double need = fix * static_cast<double>(s.layer + 1);
    while (exp >= need && s.layer < s.max_layer) {
        exp -= need;
        s.layer += 1;
        need = fix * static_cast<double>(s.layer + 1);
    }
    s.exp = exp;
}

inline int compact_month(std::vector<CompactDisciple>& roster, double months) {
    int events = 0;
    for (CompactDisciple& c : roster) {
        if (c.is_dead) continue;
        c.lifespan -= months / 12.0;
        c.cultivation_exp += c.speed_x_comprehension * c.rank_bonus * c.dwelling * months;
        if (c.cultivation_exp >= static_cast<double>(c.cap)) ++events;
        const double master_gain = 5.0 * (1.0 + c.comprehension / 50.0) * months;
        for (int k = 0; k < c.masters; ++k) compact_train(c.skills[k], master_gain);
        const double martial_gain = 3.0 * months;
        for (int k = c.masters; k < c.masters + c.martials; ++k) compact_train(c.skills[k], martial_gain);
        if (c.lifespan <= 0.001) ++events;
    }
    return events;
}

// Whether the record and its compact form hold the same numbers.
inline bool same_as_compact(const DiscipleData& d, const CompactDisciple& c) {
    if (d.lifespan != c.lifespan || d.cultivation_exp != c.cultivation_exp) return false;
    if (d.learned_skills.size() != c.masters || d.martial_skills.size() != c.martials) return false;
    std::size_t k = 0;
    for (const auto* list : {&d.learned_skills, &d.martial_skills}) {
        for (const SkillEntry& e : *list) {
            if (e.layer != c.skills[k].layer || e.exp != c.skills[k].exp) return false;
            ++k;
        }
    }
    return true;
}

}  // namespace bare_cultivation
