/*
 * Supplies the nested task, enemy tag and battle drop tables, plus the lookups and dictionary
 * converters that work on them. Each nested table is a constant built inside its function on the
 * first call and handed out by reference, so no set-up call is needed and later calls see the same
 * object. The lookups return pointers into constant tables, which callers must not free and must
 * test for null, since an unmatched key gives nullptr. The converters work from the inside out:
 * drop entries go into chore templates, and those join the battle templates and realm ranges in
 * one record for the whole configuration.
 */
#include "data/game_data_tasks.h"

#include "data/game_enums.h"

namespace GameData {

// The result points into the constant level table, so it stays valid for the whole run. Level 3,
// for example, gives a pool of 25 tasks, 4 chores and 4 battles a month, and a price of 2000.
const TaskHallLevelCfg* task_hall_level_cfg(std::int64_t level) {
    return find_entry(TASK_HALL_LEVEL_CFG, level);
}

const TaskConfig& TASK_CONFIG() {
    // The braces fill the structs by position, so values must follow the member order in the
    // header; swapping two neighbouring ints would still compile. The realm rows join without gap
    // or overlap from 0 to 69, and a new row should keep that. Realm 25 falls in the 20 to 29 row:
    // 200 stones, 50 contribution, 4 months, fail rate 0.25 and 3 months of injury.
    static const TaskConfig config{
        // zayi_templates
        {
            {"zayi_herb_collect", "采药", "前往后山采集灵草", 5, 5,
             {
                 {"ling_cao_thousand", "千年灵草", 6},
                 {"ling_cao_immortal", "仙灵灵草", 2},
                 {"longevity_grass_yellow", "黄芽延寿草", 8},
                 {"longevity_grass_green", "碧纹寿芝草", 3},
                 {"skill_fan_mu", "青木养身诀", 3},
                 {"martial_wood_fan", "木灵诀", 2},
             }},
            {"zayi_mine", "挖矿", "在矿区挖掘灵石与矿石", 8, 5,
             {
                 {"vein_low", "低阶灵脉", 12},
                 {"vein_mid", "中阶灵脉", 4},
                 {"vein_high", "高阶灵脉", 1},
                 {"spirit_marrow_primal", "混元灵髓", 1},
                 {"skill_fan_tu", "厚土固元诀", 3},
                 {"skill_fan_jin", "锻金基础诀", 3},
             }},
            {"zayi_patrol", "山门巡逻", "巡视山门防止外人闯入", 3, 5,
             {
                 {"skill_fan_wu", "凡俗平心诀", 4},
                 {"martial_none_fan", "基础拳法", 4},
             }},
        },
        // battle_templates
        {
            {"battle_beast", "妖兽讨伐", "讨伐为祸一方的妖兽", "妖兽"},
            {"battle_evil", "邪修追捕", "追捕作恶多端的邪修", "邪修"},
            {"battle_shelter", "庇护凡人", "保护凡人村落免受妖兽邪修侵扰", "妖兽"},
            {"battle_secret", "秘境探索", "探索神秘秘境，清除其中守卫", "妖兽"},
            {"battle_escort", "护送商队", "护送商队安全抵达目的地", "邪修"},
            {"battle_outpost", "铲除据点", "侦查并铲除邪修隐秘据点", "邪修"},
        },
        // battle_realm_ranges
        {
            {0, 9, 10, 5, 1, 0.1, 1, {{{"shen", 0.0}, {"xian", 0.0}, {"ling", 0.0}, {"fan", 0.03}}}},
            {10, 19, 30, 15, 2, 0.15, 2, {{{"shen", 0.0}, {"xian", 0.0}, {"ling", 0.03}, {"fan", 0.05}}}},
            {20, 29, 200, 50, 4, 0.25, 3, {{{"shen", 0.0}, {"xian", 0.03}, {"ling", 0.05}, {"fan", 0.07}}}},
            {30, 39, 800, 100, 7, 0.35, 5, {{{"shen", 0.03}, {"xian", 0.05}, {"ling", 0.07}, {"fan", 0.09}}}},
            {40, 49, 2000, 300, 10, 0.5, 7, {{{"shen", 0.05}, {"xian", 0.07}, {"ling", 0.09}, {"fan", 0.11}}}},
            {50, 59, 5000, 500, 12, 0.55, 8, {{{"shen", 0.07}, {"xian", 0.09}, {"ling", 0.11}, {"fan", 0.13}}}},
            {60, 69, 10000, 800, 15, 0.6, 10, {{{"shen", 0.09}, {"xian", 0.11}, {"ling", 0.13}, {"fan", 0.15}}}},
        },
        // task_expire_months
        3,
    };
    return config;
}

// Position carries the meaning here, as the list has no keys: id first, name second, weight third.
// The first mining drop becomes ["vein_low", "低阶灵脉", 12]. The texts are copied into std::string,
// so the record owns them instead of viewing the table.
Variant drop_entry_to_list(const DropEntry& entry) {
    Variant out = Variant::array();
    out.push_back(std::string(entry.id));
    out.push_back(std::string(entry.name));
    out.push_back(entry.weight);
    return out;
}

Variant zayi_template_to_dict(const ZayiTemplate& tmpl) {
    // The loot list is finished before the record is started, then moved into it at the end; it
    // must not be read after that move. A template without loot would still get the key, with an
    // empty list.
    Variant loot = Variant::array();
    for (const auto& entry : tmpl.task_unique_loot) loot.push_back(drop_entry_to_list(entry));
    Variant out = Variant::object();
    out["task_id"] = std::string(tmpl.task_id);
    out["name"] = std::string(tmpl.name);
    out["desc"] = std::string(tmpl.desc);
    out["reward_shi"] = tmpl.reward_shi;
    out["reward_contrib"] = tmpl.reward_contrib;
    out["task_unique_loot"] = std::move(loot);
    return out;
}

Variant battle_template_to_dict(const BattleTemplate& tmpl) {
    Variant out = Variant::object();
    out["task_id"] = std::string(tmpl.task_id);
    out["name"] = std::string(tmpl.name);
    out["desc"] = std::string(tmpl.desc);
    out["enemy_type"] = std::string(tmpl.enemy_type);
    return out;
}

// Field names become the keys, so renaming one here breaks any reader that looks it up by the old
// text.
Variant battle_realm_range_to_dict(const BattleRealmRange& range) {
    Variant probs = Variant::object();
    // Turns the list of pairs into a record keyed by grade. Zero chances are written too: the 10
    // to 19 row gives shen 0.0, xian 0.0, ling 0.03 and fan 0.05, so a reader finds a value for
    // each of the four grades.
    for (const auto& e : range.drop_probs) probs[std::string(e.key)] = e.value;
    Variant out = Variant::object();
    out["min_realm"] = range.min_realm;
    out["max_realm"] = range.max_realm;
    out["reward_shi"] = range.reward_shi;
    out["reward_contrib"] = range.reward_contrib;
    out["duration"] = range.duration;
    out["fail_rate"] = range.fail_rate;
    out["cooldown"] = range.cooldown;
    out["drop_probs"] = std::move(probs);
    return out;
}

// Builds a new tree on each call by running every row through its converter. The three lists keep
// the table order. Callers that need a single row can convert just that row and avoid the cost of
// the whole tree.
Variant task_config_to_dict() {
    const TaskConfig& config = TASK_CONFIG();
    Variant zayi = Variant::array();
    for (const auto& t : config.zayi_templates) zayi.push_back(zayi_template_to_dict(t));
    Variant battle = Variant::array();
    for (const auto& t : config.battle_templates) battle.push_back(battle_template_to_dict(t));
    Variant ranges = Variant::array();
    for (const auto& r : config.battle_realm_ranges) ranges.push_back(battle_realm_range_to_dict(r));
    Variant out = Variant::object();
    out["zayi_templates"] = std::move(zayi);
    out["battle_templates"] = std::move(battle);
    out["battle_realm_ranges"] = std::move(ranges);
    out["task_expire_months"] = config.task_expire_months;
    return out;
}

const std::vector<HuntTagKind>& HUNT_TAG_POOL() {
    using namespace ATTR;
    // Rows are name, grade, then pairs of attribute and percentage. An empty attribute list is
    // valid, as with "凡胎", so code that walks the pairs must cope with none. Within "skill" the
    // order matters, because the lookup by grade takes the first match.
    static const std::vector<HuntTagKind> pool{
        {"talent",
         {
             {"嗜血", 1, {{ATK, 10}}},
             {"敏捷", 1, {{DODGE, 10}, {HIT, 5}}},
             {"坚韧", 1, {{HP, 10}, {DEF, 5}}},
             {"狂暴", 2, {{ATK, 20}, {CRIT, 10}}},
             {"再生", 2, {{HP, 20}, {DEF, 10}}},
             {"天眼", 2, {{HIT, 15}, {CRIT, 10}, {CRIT_EFF, 10}}},
             {"无敌", 3, {{HP, 30}, {DEF, 20}, {ATK, 15}}},
             {"天命", 3, {{CRIT, 20}, {CRIT_EFF, 25}, {ATK, 15}}},
             {"混沌", 3,
              {{HP, 25}, {MP, 25}, {ATK, 25}, {DEF, 25}, {HIT, 25}, {DODGE, 25}, {CRIT, 25}, {CRIT_EFF, 25}}},
         }},
        {"physique",
         {
             {"凡胎", 1, {}},
             {"灵体", 1, {{MP, 10}, {CRIT_EFF, 5}}},
             {"玉骨", 2, {{DEF, 20}, {HP, 15}}},
             {"仙体", 2, {{HP, 25}, {MP, 15}, {DEF, 10}}},
             {"神躯", 3, {{HP, 40}, {ATK, 20}, {DEF, 25}}},
             {"混沌体", 3,
              {{HP, 35}, {MP, 35}, {ATK, 35}, {DEF, 35}, {HIT, 35}, {DODGE, 35}, {CRIT, 35}, {CRIT_EFF, 35}}},
         }},
        {"skill",
         {
             {"基础攻击", 1, {{ATK, 5}}},
             {"中级武技", 1, {{ATK, 10}, {HIT, 5}}},
             {"高级功法", 2, {{ATK, 20}, {HP, 10}}},
             {"仙阶武技", 2, {{ATK, 30}, {HIT, 15}, {CRIT, 10}}},
             {"神级功法", 3, {{ATK, 50}, {HP, 25}, {MP, 20}}},
             {"混沌法则", 3, {{ATK, 70}, {HP, 40}, {MP, 35}, {DEF, 30}}},
         }},
    };
    return pool;
}

const std::vector<HuntTag>* hunt_tag_list(std::string_view kind) {
    // The loop variable has to be a reference: the address returned below must be that of the list
    // in the static pool, not of a copy that dies with the loop.
    for (const auto& k : HUNT_TAG_POOL()) {
        if (k.kind == kind) return &k.tags;
    }
    return nullptr;
}

// Grade 1 yields "基础攻击" and never "中级武技", which has the same grade but stands later; grades 2 and
// 3 yield "高级功法" and "神级功法". Reordering the list therefore changes the answer. Grade 0 or 4
// matches nothing and gives nullptr.
const HuntTag* first_hunt_skill_tag(std::int64_t grade) {
    const auto* tags = hunt_tag_list("skill");
    // The kind is matched by its text, so renaming "skill" in the pool would end here with nullptr
    // instead of a bad dereference.
    if (tags == nullptr) return nullptr;
    for (const auto& tag : *tags) {
        if (tag.grade == grade) return &tag;
    }
    return nullptr;
}

// Compares the full name exactly and searches the skill list alone, so a talent name such as "嗜血"
// gives nullptr. Unlike the lookup by grade, it can reach each skill tag, since their names
// differ.
const HuntTag* find_hunt_skill_tag(std::string_view name) {
    const auto* tags = hunt_tag_list("skill");
    if (tags == nullptr) return nullptr;
    for (const auto& tag : *tags) {
        if (tag.name == name) return &tag;
    }
    return nullptr;
}

// Repeated rows are meaningful and should not be tidied away. The shen pool has nine positions,
// two of them "martial_none_shen", so a uniform draw gives that move 2 in 9 and any other entry 1
// in 9. Adding a row to a pool lowers the share of the rest.
const std::vector<BattleDropPool>& BATTLE_DROP_POOLS() {
    // The names are the catalogue names of the techniques.
    static const std::vector<BattleDropPool> pools{
        {"shen",
         {
             {"skill_shen_jin", "鸿蒙碎星录", 1},
             {"skill_shen_mu", "造化长生录", 1},
             {"skill_shen_shui", "万化沧溟录", 1},
             {"skill_shen_huo", "混沌焚天录", 1},
             {"skill_shen_tu", "乾坤镇世录", 1},
             {"skill_shen_wuxing", "五行鸿蒙录", 1},
             {"skill_shen_wu", "太初无极录", 1},
             {"martial_none_shen", "太初无极", 1},
             {"martial_none_shen", "太初无极", 1},
         }},
        {"xian",
         {
             {"skill_xian_jin", "碎星金玄典", 1},
             {"skill_xian_mu", "万象青木典", 1},
             {"skill_xian_shui", "沧海道源典", 1},
             {"skill_xian_huo", "九黎焚天典", 1},
             {"skill_xian_tu", "洪荒镇地典", 1},
             {"skill_xian_wuxing", "五行道尊典", 1},
             {"skill_xian_wu", "混元无妄典", 1},
             {"martial_none_shen", "太初无极", 1},
             {"martial_none_shen", "太初无极", 1},
         }},
        {"ling",
         {
             {"skill_ling_jin", "锐金破煞经", 1},
             {"skill_ling_mu", "苍木长生经", 1},
             {"skill_ling_shui", "澜水悟心经", 1},
             {"skill_ling_huo", "焚阳破阵经", 1},
             {"skill_ling_tu", "磐山镇岳经", 1},
             {"skill_ling_wuxing", "五行交融经", 1},
             {"skill_ling_wu", "灵台无垢经", 1},
             {"martial_metal_ling", "裂金斩", 1},
             {"martial_wood_ling", "长生拳", 1},
             {"martial_water_ling", "水月拳", 1},
             {"martial_fire_ling", "焚天掌", 1},
             {"martial_earth_fan", "厚土诀", 1},
             {"martial_earth_ling", "镇岳掌", 1},
             {"martial_fire_fan", "烈焰诀", 1},
             {"martial_water_fan", "沧澜诀", 1},
         }},
        {"fan",
         {
             {"skill_fan_jin", "锻金基础诀", 1},
             {"skill_fan_mu", "青木养身诀", 1},
             {"skill_fan_shui", "静水凝神诀", 1},
             {"skill_fan_huo", "明火冲脉诀", 1},
             {"skill_fan_tu", "厚土固元诀", 1},
             {"skill_fan_wuxing", "五行初融诀", 1},
             {"skill_fan_wu", "凡俗平心诀", 1},
             {"martial_none_fan", "基础拳法", 1},
             {"martial_wood_fan", "木灵诀", 1},
             {"martial_fire_fan", "烈焰诀", 1},
         }},
    };
    return pools;
}

// Takes the same grade texts that key the drop chances of the realm ranges, so the two sets of
// names must stay in step. The match is exact, and the returned list lives in the static pool.
const std::vector<DropEntry>* battle_drop_pool(std::string_view grade) {
    for (const auto& pool : BATTLE_DROP_POOLS()) {
        if (pool.grade == grade) return &pool.entries;
    }
    return nullptr;
}

// The type is used as an index and is not compared with the row's own type field, so a new trip
// must stand at the position equal to its type. Type 1 gives the trip of 2 months with reward
// multiplier 3.0.
const TrainingEvent* training_event(std::int64_t type) {
    return at_or_null(TRAINING_EVENTS, type);
}

}  // namespace GameData
