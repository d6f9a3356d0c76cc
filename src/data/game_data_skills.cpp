/*
 * Holds the catalogue of techniques: the master skills, which carry attribute bonuses, and the
 * martial skills, which carry a ratio, a cost and a cooldown. Two small helpers turn the
 * hand-written entries into rows and fill in what follows from the grade, and two builders list
 * the entries. The accessors run their builder once, on first use, and hand out the same const
 * table from then on. The finders search those tables by id, and the dictionary functions copy a
 * single row into a Variant record.
 */
#include "data/game_data_skills.h"

#include <string>
#include <utility>

namespace GameData {
namespace {

// Stored as book_type in the master skill rows; together with the martial value below it tells the
// two kinds of record apart once they are plain dictionaries.
constexpr std::string_view kSkillBook = "skill_book";
constexpr std::string_view kMartialBook = "martial_book";

// Grade factor of a master skill's bonus.
constexpr double coeff_of(int grade) {
    // FAN has no case of its own and takes the default 1.0, as would a grade outside the four. A
    // new grade therefore needs a case here, or its skills silently get the lowest factor.
    switch (grade) {
        case SKILL_GRADE::LING: return 1.4;
        case SKILL_GRADE::XIAN: return 1.9;
        case SKILL_GRADE::SHEN: return 2.8;
        default: return 1.0;
    }
}

// Builds a master skill row, deriving the layer limit and the factor from the grade so that no
// entry can disagree with its grade. For example, an entry with XIAN gets base_coeff 1.9 without
// stating it.
SkillRow skill(std::string_view id, std::string_view name, int grade, int element, std::vector<AttrAmount> tag_base,
               std::string_view description) {
    // The values are matched by position, so this order must follow the fields of SkillRow. The
    // description moves from last argument to third place, where swapping it with the name would
    // still compile.
    return SkillRow{id, name, description, grade, element, skill_max_layer(grade), kSkillBook,
                    std::move(tag_base), coeff_of(grade)};
}

// Martial counterpart of the helper above; only the layer limit is derived, while ratio, mp and cd
// are given per entry. Type, grade and element are all plain ints standing side by side, as are mp
// and cd, so two swapped arguments compile without complaint and only show up as wrong data.
MartialRow martial(std::string_view id, std::string_view name, int martial_type, int grade, int element, double ratio,
                   int mp, int cd, std::string_view description) {
    return MartialRow{id, name, martial_type, description, grade, element, ratio, mp, cd, martial_max_layer(grade),
                      kMartialBook};
}

// Lists 28 skills in four blocks of rising grade, seven per block in the same element order:
// metal, wood, water, fire, earth, all five, none. An entry names only the attributes it raises.
// Cultivation speed keeps fixed proportions inside a block: the four elements other than water
// share the full value, water has 85% of it, all five 70% and none 55%. For XIAN that is 0.45,
// 0.3825, 0.315 and 0.2475, so changing one of them breaks the pattern unless the others follow.
std::vector<SkillRow> build_skills() {
    using namespace ATTR;
    using namespace SKILL_GRADE;
    using namespace SKILL_ELEMENT;
    // The ids are repeated by hand in ITEM_ICON_PATHS, so a skill added or renamed here needs the
    // same change there; otherwise item_icon_path returns an empty text for it.
    return {
        skill("skill_fan_jin", "锻金基础诀", FAN, METAL,
              {{CULTIVATION_SPEED, 0.1}, {ATK, 0.7}, {HIT, 2.5}, {CRIT, 0.5}},
              "淬炼金锐之气，主攻攻击与命中，锋锐精准、稳定高输出。"),
        skill("skill_fan_mu", "青木养身诀", FAN, WOOD, {{CULTIVATION_SPEED, 0.1}, {HP, 6}, {DEF, 0.8}},
              "吐纳青木生机，温养气血、稳固防御，根基扎实。"),
        skill("skill_fan_shui", "静水凝神诀", FAN, WATER,
              {{COMPREHENSION, 0.3}, {CULTIVATION_SPEED, 0.085}, {HP, 2.5}, {MP, 2.5}, {ATK, 0.35}, {DEF, 0.35},
               {DODGE, 0.5}, {CRIT, 0.35}},
              "以静水之意凝神，微增悟性与身法，攻守法力皆有兼顾。"),
        skill("skill_fan_huo", "明火冲脉诀", FAN, FIRE,
              {{CULTIVATION_SPEED, 0.1}, {ATK, 0.7}, {CRIT, 0.8}, {CRIT_EFF, 8}},
              "引明火冲开经脉，提升攻击与暴击，出手刚猛。"),
        skill("skill_fan_tu", "厚土固元诀", FAN, EARTH, {{CULTIVATION_SPEED, 0.1}, {HP, 5}, {DEF, 0.8}},
              "厚土之气固本培元，增厚气血与防御，稳如磐石。"),
        skill("skill_fan_wuxing", "五行初融诀", FAN, ALL_FIVE,
              {{COMPREHENSION, 0.3}, {CULTIVATION_SPEED, 0.07}, {HP, 3}, {MP, 2.5}, {ATK, 0.4}, {DEF, 0.4},
               {HIT, 1.5}, {DODGE, 0.4}, {CRIT, 0.4}},
              "五行之气初步相融，诸项属性各有小成，须五灵根俱全方可修。"),
        skill("skill_fan_wu", "凡俗平心诀", FAN, NONE_ELEMENT,
              {{CULTIVATION_SPEED, 0.055}, {HP, 4}, {MP, 2}, {ATK, 0.5}, {DEF, 0.5}},
              "平心凝气，均衡微提攻防与法力，无灵根亦可修。"),

        skill("skill_ling_jin", "锐金破煞经", LING, METAL,
              {{CULTIVATION_SPEED, 0.2}, {ATK, 1.4}, {HIT, 5}, {CRIT, 1}},
              "锐金之气破煞摧坚，大幅提升攻击与命中，兼增暴击。"),
        skill("skill_ling_mu", "苍木长生经", LING, WOOD, {{CULTIVATION_SPEED, 0.2}, {HP, 12}, {DEF, 1.1}},
              "参悟苍木长生之道，气血绵长、防御坚韧，久战不衰。"),
        skill("skill_ling_shui", "澜水悟心经", LING, WATER,
              {{COMPREHENSION, 0.7}, {CULTIVATION_SPEED, 0.17}, {HP, 5}, {MP, 5}, {ATK, 0.7}, {DEF, 0.7},
               {DODGE, 1}, {CRIT, 0.7}},
              "观澜悟心，悟性与身法并进，攻守法力俱有精进。"),
        skill("skill_ling_huo", "焚阳破阵经", LING, FIRE,
              {{CULTIVATION_SPEED, 0.2}, {ATK, 1.4}, {CRIT, 1.5}, {CRIT_EFF, 15}},
              "焚阳之火破阵摧敌，攻击、暴击与暴击伤害显著增强。"),
        skill("skill_ling_tu", "磐山镇岳经", LING, EARTH, {{CULTIVATION_SPEED, 0.2}, {HP, 11}, {DEF, 1.5}},
              "借磐山之势镇守己身，气血与防御大为稳固。"),
        skill("skill_ling_wuxing", "五行交融经", LING, ALL_FIVE,
              {{COMPREHENSION, 0.6}, {CULTIVATION_SPEED, 0.14}, {HP, 7}, {MP, 5}, {ATK, 0.8}, {DEF, 0.8},
               {HIT, 3}, {DODGE, 0.8}, {CRIT, 0.8}},
              "五行交融流转，悟性、气血、攻防与命中闪避全面提升。"),
        skill("skill_ling_wu", "灵台无垢经", LING, NONE_ELEMENT,
              {{CULTIVATION_SPEED, 0.11}, {HP, 9}, {MP, 4.5}, {ATK, 0.9}, {DEF, 0.9}, {DODGE, 0.9}},
              "灵台无垢，不拘灵根，气血法力、攻防与闪避稳步增长。"),

        skill("skill_xian_jin", "碎星金玄典", XIAN, METAL,
              {{CULTIVATION_SPEED, 0.45}, {ATK, 2.8}, {HIT, 10}, {CRIT, 2}},
              "金玄之力可碎星辰，攻击与命中冠绝同阶，暴击凌厉。"),
        skill("skill_xian_mu", "万象青木典", XIAN, WOOD, {{CULTIVATION_SPEED, 0.45}, {HP, 25}, {DEF, 2.3}},
              "万象青木生生不息，气血浑厚、防御惊人，修炼亦快。"),
        skill("skill_xian_shui", "沧海道源典", XIAN, WATER,
              {{COMPREHENSION, 1.5}, {CULTIVATION_SPEED, 0.3825}, {HP, 10}, {MP, 10}, {ATK, 1.4}, {DEF, 1.4},
               {DODGE, 2}, {CRIT, 1.4}},
              "以沧海为道源，悟性大进，气血法力与攻守身法全面精深。"),
        skill("skill_xian_huo", "九黎焚天典", XIAN, FIRE,
              {{CULTIVATION_SPEED, 0.45}, {ATK, 2.8}, {CRIT, 3}, {CRIT_EFF, 30}},
              "九黎焚天之火，攻击、暴击与暴击伤害皆臻化境。"),
        skill("skill_xian_tu", "洪荒镇地典", XIAN, EARTH, {{CULTIVATION_SPEED, 0.45}, {HP, 23}, {DEF, 3}},
              "借洪荒之力镇压大地，气血与防御坚不可摧。"),
        skill("skill_xian_wuxing", "五行道尊典", XIAN, ALL_FIVE,
              {{COMPREHENSION, 1.2}, {CULTIVATION_SPEED, 0.315}, {HP, 14}, {MP, 10}, {ATK, 1.6}, {DEF, 1.6},
               {HIT, 6}, {DODGE, 1.6}, {CRIT, 1.6}},
              "五行道尊之法，悟性与诸般属性全面大幅提升。"),
        skill("skill_xian_wu", "混元无妄典", XIAN, NONE_ELEMENT,
              {{CULTIVATION_SPEED, 0.2475}, {HP, 18}, {MP, 9}, {ATK, 1.8}, {DEF, 1.8}, {DODGE, 1.8}},
              "混元无妄，不依灵根，气血法力、攻防与闪避俱臻上乘。"),

        skill("skill_shen_jin", "鸿蒙碎星录", SHEN, METAL,
              {{CULTIVATION_SPEED, 0.8}, {ATK, 5}, {HIT, 18}, {CRIT, 3.5}},
              "鸿蒙金气碎星裂空，攻击、命中与暴击登峰造极。"),
        skill("skill_shen_mu", "造化长生录", SHEN, WOOD, {{CULTIVATION_SPEED, 0.8}, {HP, 45}, {DEF, 4}},
              "参透造化长生之秘，气血如海、防御如城，修为精进神速。"),
        skill("skill_shen_shui", "万化沧溟录", SHEN, WATER,
              {{COMPREHENSION, 2.8}, {CULTIVATION_SPEED, 0.68}, {HP, 18}, {MP, 18}, {ATK, 2.5}, {DEF, 2.5},
               {DODGE, 3.5}, {CRIT, 2.5}},
              "万化归于沧溟，悟性通神，攻守身法与法力无一不精。"),
        skill("skill_shen_huo", "混沌焚天录", SHEN, FIRE,
              {{CULTIVATION_SPEED, 0.8}, {ATK, 5}, {CRIT, 5}, {CRIT_EFF, 50}},
              "混沌神火焚天灭地，攻击与暴击伤害无可匹敌。"),
        skill("skill_shen_tu", "乾坤镇世录", SHEN, EARTH, {{CULTIVATION_SPEED, 0.8}, {HP, 40}, {DEF, 5.2}},
              "执掌乾坤镇世之力，气血与防御固若神山。"),
        skill("skill_shen_wuxing", "五行鸿蒙录", SHEN, ALL_FIVE,
              {{COMPREHENSION, 2.4}, {CULTIVATION_SPEED, 0.56}, {HP, 25}, {MP, 18}, {ATK, 3}, {DEF, 3},
               {HIT, 12}, {DODGE, 3}, {CRIT, 3}},
              "鸿蒙五行，诸属性尽数拉满，万法归一。"),
        skill("skill_shen_wu", "太初无极录", SHEN, NONE_ELEMENT,
              {{CULTIVATION_SPEED, 0.44}, {HP, 32}, {MP, 16}, {ATK, 3.2}, {DEF, 3.2}, {DODGE, 3.2}},
              "太初无极，无灵根亦可大成，气血法力、攻防与闪避皆至化境。"),
    };
}

// Lists 22 skills by element, then by rising grade. The five elements share one scale: ratio 1.3,
// 2.3, 3.3, 5.5, mp 8, 20, 38, 60 and cd 2, 3, 4, 6 from FAN to SHEN. The elementless skills exist
// only as FAN and SHEN and are weaker: 1.0 at no mp cost, and 5.0 for 55 mp. The martial type goes
// with the element: 0 for metal, 4 for wood and earth, 2 for the rest.
std::vector<MartialRow> build_martial_skills() {
    using namespace SKILL_GRADE;
    using namespace SKILL_ELEMENT;
    // As with the master skills, these ids have hand-written twins in ITEM_ICON_PATHS that must be
    // kept in step.
    return {
        martial("martial_metal_fan", "金锋诀", 0, FAN, METAL, 1.3, 8, 2, "锐金之气凝于招式，锋芒毕露、破敌于先。"),
        martial("martial_metal_ling", "裂金斩", 0, LING, METAL, 2.3, 20, 3, "剑走裂金之势，一斩开山，伤害远胜凡招。"),
        martial("martial_metal_xian", "碎星击", 0, XIAN, METAL, 3.3, 38, 4,
                "凝金气于一点，剑出如流星碎裂，摧坚破甲。"),
        martial("martial_metal_shen", "鸿蒙金芒", 0, SHEN, METAL, 5.5, 60, 6,
                "鸿蒙金芒横贯长空，一剑之威足以斩灭强敌。"),
        martial("martial_fire_fan", "烈焰诀", 2, FAN, FIRE, 1.3, 8, 2, "拳掌间燃起烈焰，灼伤敌身，刚猛直接。"),
        martial("martial_fire_ling", "焚天掌", 2, LING, FIRE, 2.3, 20, 3, "掌力挟焚天之火，所过之处烈焰翻腾。"),
        martial("martial_fire_xian", "九黎炎", 2, XIAN, FIRE, 3.3, 38, 4, "引九黎古炎入拳，炎浪层层叠加，焚尽顽敌。"),
        martial("martial_fire_shen", "混沌火陨", 2, SHEN, FIRE, 5.5, 60, 6,
                "召混沌火陨自天而降，威能浩荡，焚灭万物。"),
        martial("martial_wood_fan", "木灵诀", 4, FAN, WOOD, 1.3, 8, 2, "借草木灵气化入掌法，绵里藏针、生生不息。"),
        martial("martial_wood_ling", "长生拳", 4, LING, WOOD, 2.3, 20, 3, "拳意绵长如古木，劲力连绵不绝，久战愈强。"),
        martial("martial_wood_xian", "万象木皇", 4, XIAN, WOOD, 3.3, 38, 4,
                "万木随掌势而动，枝蔓缠缚，令敌无处可逃。"),
        martial("martial_wood_shen", "造化青木", 4, SHEN, WOOD, 5.5, 60, 6,
                "以造化之力催动青木，一掌落下生机与杀机并存。"),
        martial("martial_earth_fan", "厚土诀", 4, FAN, EARTH, 1.3, 8, 2, "掌力沉厚如大地，朴拙却难以撼动。"),
        martial("martial_earth_ling", "镇岳掌", 4, LING, EARTH, 2.3, 20, 3, "一掌镇岳，重若山峦，压得敌人难以喘息。"),
        martial("martial_earth_xian", "洪荒岩", 4, XIAN, EARTH, 3.3, 38, 4, "引洪荒巨岩之势轰击而下，力破千钧。"),
        martial("martial_earth_shen", "乾坤地裂", 4, SHEN, EARTH, 5.5, 60, 6, "掌落则乾坤震动、大地崩裂，万敌俱伏。"),
        martial("martial_water_fan", "沧澜诀", 2, FAN, WATER, 1.3, 8, 2, "拳势如沧澜起伏，柔中带刚，连绵不断。"),
        martial("martial_water_ling", "水月拳", 2, LING, WATER, 2.3, 20, 3, "拳影如水中之月，虚实难辨，出其不意。"),
        martial("martial_water_xian", "沧海剑", 2, XIAN, WATER, 3.3, 38, 4,
                "剑意如沧海横流，浪涛层叠，一波强过一波。"),
        martial("martial_water_shen", "万化沧溟", 2, SHEN, WATER, 5.5, 60, 6,
                "万化沧溟之水尽归一击，吞天没地，势不可挡。"),
        martial("martial_none_fan", "基础拳法", 2, FAN, NONE_ELEMENT, 1.0, 0, 1,
                "最朴实的拳法，无灵根弟子亦可修行，聊胜于无。"),
        martial("martial_none_shen", "太初无极", 2, SHEN, NONE_ELEMENT, 5.0, 55, 6,
                "返璞归真的无上拳意，不依灵根，一拳可破万法。"),
    };
}

}  // namespace

const std::vector<SkillRow>& SKILLS() {
    // A function-local static is built on the first call, and the language makes that
    // initialization thread-safe. The table is never modified afterwards, so row pointers remain
    // valid until program exit.
    static const std::vector<SkillRow> rows = build_skills();
    return rows;
}

// A linear scan over 28 rows. It compares the id text exactly, so a martial id or an empty id
// finds nothing and the caller must be ready for nullptr.
const SkillRow* find_skill(std::string_view skill_id) {
    for (const auto& row : SKILLS()) {
        if (row.skill_id == skill_id) return &row;
    }
    return nullptr;
}

// Makes an independent copy: the text views become owned strings, so changes to the record never
// reach the shared table.
Variant skill_row_to_dict(const SkillRow& row) {
    Variant tag_base = attr_amounts_to_dict(row.tag_base);

    Variant d = Variant::object();
    d["skill_id"] = std::string(row.skill_id);
    d["name"] = std::string(row.name);
    d["description"] = std::string(row.description);
    d["grade"] = row.grade;
    d["element"] = row.element;
    d["max_layer"] = row.max_layer;
    d["book_type"] = std::string(row.book_type);
    d["tag_base"] = std::move(tag_base);
    // The factor is stored beside the amounts and not multiplied in. The record of skill_ling_mu
    // holds HP 12 and base_coeff 1.4, not 16.8, so code that reads tag_base gets unscaled numbers.
    d["base_coeff"] = row.base_coeff;
    return d;
}

const std::vector<MartialRow>& MARTIAL_SKILLS() {
    // Built separately from the master table, so using one catalogue does not construct the other.
    static const std::vector<MartialRow> rows = build_martial_skills();
    return rows;
}

// Searches the martial table alone; a master skill id gives nullptr here, so the caller has to
// know which kind of technique it holds.
const MartialRow* find_martial(std::string_view martial_id) {
    for (const auto& row : MARTIAL_SKILLS()) {
        if (row.martial_id == martial_id) return &row;
    }
    return nullptr;
}

// Shares the name, description, grade, element, max_layer and book_type keys with the master
// record, but the id sits under martial_id and there is no tag_base or base_coeff. Code that
// handles both kinds must check which one it has before reading those keys.
Variant martial_row_to_dict(const MartialRow& row) {
    Variant d = Variant::object();
    d["martial_id"] = std::string(row.martial_id);
    d["name"] = std::string(row.name);
    d["martial_type"] = row.martial_type;
    d["description"] = std::string(row.description);
    d["grade"] = row.grade;
    d["element"] = row.element;
    d["ratio"] = row.ratio;
    d["mp"] = row.mp;
    d["cd"] = row.cd;
    d["max_layer"] = row.max_layer;
    d["book_type"] = std::string(row.book_type);
    return d;
}

}  // namespace GameData
