/*
 * Holds the fixed table of talents and serves draws and lookups over it through the shared
 * TraitPool helpers. Both random draws hand a filter to the weighted draw and return the chosen
 * row's name, which find or get_by_name turns back into bonuses. The table is built on the first
 * call and then stays unchanged until the program ends, so pointers to its rows can be kept.
 */
#include "data/talent_config.h"

#include <algorithm>

#include "data/game_enums.h"

namespace {

namespace A = GameData::ATTR;

bool is_excluded(const std::vector<std::string>& exclude, std::string_view name) {
    return std::find(exclude.begin(), exclude.end(), name) != exclude.end();
}

// A draw without candidates yields nullptr, which becomes the empty text here; callers must check
// for it before using the name.
std::string name_or_empty(const TraitRow* row) { return row != nullptr ? std::string(row->name) : std::string(); }

}  // namespace

const std::vector<TraitRow>& TalentConfig::TALENT_POOL() {
    // A talent's lifespan works through its LIFESPAN attribute; a lifespan_bonus
    // here would not be counted.
    static const std::vector<TraitRow> pool = {
        {"凡心苦修", "心性坚韧，耐得住清苦，修炼速度略有提升", 0, 30, {{A::CULTIVATION_SPEED, 0.3}}, {}},
        {"粗皮厚肉", "肉身生来强健，抗打耐揍，血量小幅增加", 0, 25, {{A::HP, 5}, {A::DEF, 2}}, {}},
        {"灵识初醒", "神魂略有感应，理解功法比常人稍快，突破稍有加成", 0, 25, {{A::COMPREHENSION, 1}},
         {{"break_bonus", 2}}},
        {"引气顺畅", "天地灵气入体无碍，法力恢复与储量小幅提升", 0, 20, {{A::MP, 3}}, {}},
        {"出手迅捷", "动作利落，战斗时命中能力略有优势", 0, 20, {{A::HIT, 3}, {A::ATK, 1}}, {}},
        {"潜心悟道者", "心神澄澈，参悟大道事半功倍，悟性与修炼速度双提升，突破更易", 1, 15,
         {{A::COMPREHENSION, 2}, {A::CULTIVATION_SPEED, 0.6}}, {{"break_bonus", 3}}},
        {"铁骨身躯", "筋骨经过天地灵气滋养，攻防能力稳步增强", 1, 15, {{A::HP, 15}, {A::DEF, 3}}, {}},
        {"灵海渊深", "丹田灵海广阔，法力浑厚绵长，术法威力见长", 1, 15, {{A::MP, 10}, {A::ATK, 2}}, {}},
        {"鹰眼识敌", "目光锐利，能捕捉对手破绽，命中与暴击小幅增强", 1, 15, {{A::HIT, 6}, {A::CRIT, 2}}, {}},
        {"踏风步影", "身形轻盈如风，闪避能力出众，游走对战更占优势", 1, 15,
         {{A::DODGE, 2}, {A::CULTIVATION_SPEED, 0.4}}, {}},
        {"慧根天成", "天生道慧扎根神魂，参悟绝学、突破境界远超同辈", 2, 8,
         {{A::COMPREHENSION, 4}, {A::CULTIVATION_SPEED, 1.2}}, {{"break_bonus", 6}}},
        {"金刚宝躯", "肉身堪比精金顽石，寻常攻击难以破防，生存能力极强", 2, 8, {{A::HP, 35}, {A::DEF, 6}}, {}},
        {"先天灵脉", "体内潜藏先天灵脉，灵气流转生生不息，术法暴击兼备", 2, 8,
         {{A::MP, 18}, {A::CRIT, 3}, {A::CRIT_EFF, 12}}, {}},
        {"战魂觉醒", "体内战魂苏醒，愈战愈强，攻伐命中全面爆发", 2, 8, {{A::ATK, 4}, {A::HIT, 9}, {A::CRIT, 2}}, {}},
        {"缥缈仙踪", "身法缥缈难寻，闪避冠绝同阶，修行亦得天地眷顾，突破更易", 2, 8,
         {{A::DODGE, 4}, {A::CULTIVATION_SPEED, 0.9}, {A::HIT, 5}}, {{"break_bonus", 4}}},
        {"无上道心", "天生圆满道心，万法皆可顿悟，全维度修行天赋拉满，突破无瓶颈", 3, 3,
         {{A::COMPREHENSION, 7}, {A::CULTIVATION_SPEED, 2.2}, {A::ATK, 4}, {A::HP, 25}, {A::MP, 15}},
         {{"break_bonus", 10}}},
        {"不灭灵魂", "神魂万古不磨，悟性通天，修炼速度冠绝天下，寿元绵长，突破如饮水", 3, 2,
         {{A::COMPREHENSION, 10}, {A::CULTIVATION_SPEED, 3.2}, {A::LIFESPAN, 40}}, {{"break_bonus", 12}}},
        {"万法灵源", "自身便是灵气之源，一切术法、神通威力倍增，暴击无双", 3, 2,
         {{A::MP, 30}, {A::ATK, 6}, {A::CRIT, 5}, {A::CRIT_EFF, 25}}, {}},
        {"太古战躯", "传承上古战神血脉，肉身无匹，攻防达到凡人极限", 3, 2,
         {{A::HP, 80}, {A::DEF, 14}, {A::LIFESPAN, 50}}, {}},
        {"诛仙剑胎", "体内孕育先天剑胎，一剑破万法，攻击与暴击无人能挡", 3, 2,
         {{A::ATK, 9}, {A::HIT, 18}, {A::CRIT, 6}, {A::CRIT_EFF, 30}}, {}},
        {"混元道种", "丹田凝结混元道种，造化无穷，全属性均衡达到当世顶峰，突破更易", 3, 1,
         {{A::COMPREHENSION, 6}, {A::CULTIVATION_SPEED, 1.8}, {A::HP, 35}, {A::MP, 20}, {A::ATK, 5}, {A::DEF, 7}},
         {{"break_bonus", 8}}},
    };
    return pool;
}

// The weights add up to 120, 75, 40 and 12 for grades 0 to 3; any other grade gives 0.
int TalentConfig::get_grade_weight_sum(int grade) { return TraitPool::grade_weight_sum(TALENT_POOL(), grade); }

// Excluded rows leave the total as well, so the others share their chance. For grade 0 with
// nothing excluded, point 31 of 120 passes the first row (30) and takes the second (55); with the
// first row excluded the total is 90, and point 31 passes 25 and takes the third row (50).
std::string TalentConfig::random_by_grade(Random& random, int grade, const std::vector<std::string>& exclude) {
    return name_or_empty(TraitPool::weighted_draw(random, TALENT_POOL(), [&](const TraitRow& r) {
        return r.grade == grade && !is_excluded(exclude, r.name);
    }));
}

// The grades compete by weight alone: with nothing excluded the total is 247, so a grade 3 talent
// comes up with a chance of 12 in 247.
std::string TalentConfig::random_excluding(Random& random, const std::vector<std::string>& exclude) {
    return name_or_empty(TraitPool::weighted_draw(random, TALENT_POOL(),
                                                  [&](const TraitRow& r) { return !is_excluded(exclude, r.name); }));
}

Variant TalentConfig::get_by_name(std::string_view name) {
    const TraitRow* row = find(name);
    return row != nullptr ? row->to_dict() : Variant::object();
}

const TraitRow* TalentConfig::find(std::string_view name) { return TraitPool::find(TALENT_POOL(), name); }
