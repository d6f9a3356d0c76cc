/*
 * Keeps the fixed table of physiques and answers queries on it by grade or by name. The queries
 * all read the one table and pass the searching, summing and drawing to TraitPool; this code adds
 * the grade filter and the results for a miss. The table is built on first use and not changed
 * afterwards, so no set-up call is needed.
 */
#include "data/physique_config.h"

#include "data/game_enums.h"

namespace {

namespace A = GameData::ATTR;

}  // namespace

const std::vector<TraitRow>& PhysiqueConfig::PHYSIQUE_POOL() {
    // A row gives name, description, grade, weight, attribute bonuses and named extra bonuses. The
    // static local is built once, on the first call, and initialisation is thread-safe in C++.
    // Returned references and row pointers stay valid until static destruction at exit.
    static const std::vector<TraitRow> pool = {
        {"凡胎", "普通凡人，无特殊体质", 0, 40, {}, {}},
        {"强身健体", "全身属性小幅提升", 1, 25, {{A::HP, 10}, {A::DEF, 3}}, {}},
        {"心境平和", "心神稳固，悟性微增，突破稍有加成", 1, 20, {{A::COMPREHENSION, 1}, {A::CRIT, 1}},
         {{"break_bonus", 2}}},
        {"灵体初成", "法力与修炼速度小幅提升", 1, 20, {{A::MP, 6}, {A::CULTIVATION_SPEED, 0.3}}, {}},
        {"稳步悟道", "悟性与修炼小幅提升，突破略有加成", 1, 20,
         {{A::COMPREHENSION, 1}, {A::CULTIVATION_SPEED, 0.4}}, {{"break_bonus", 3}}},
        {"肉身坚韧", "防御与血量小幅提升", 1, 20, {{A::HP, 8}, {A::DEF, 2}}, {}},
        {"七窍玲珑心", "悟性大幅提升，暴击效果增强", 2, 10, {{A::COMPREHENSION, 3}, {A::CRIT_EFF, 15}},
         {{"break_bonus", 5}}},
        {"纯阴之体", "法力深厚，修炼速度中幅提升，突破更易", 2, 10, {{A::MP, 18}, {A::CULTIVATION_SPEED, 0.8}},
         {{"training_boost", 10}, {"break_bonus", 5}}},
        {"纯阳之体", "攻击暴击大幅提升", 2, 10, {{A::ATK, 3}, {A::CRIT, 2}, {A::CRIT_EFF, 10}},
         {{"break_bonus", 5}}},
        {"厚土守御体", "血量防御大幅提升", 2, 10, {{A::HP, 40}, {A::DEF, 8}}, {{"damage_reduction", 10}}},
        {"疾风灵动体", "闪避命中大幅提升，突破稍有加成", 2, 10, {{A::DODGE, 3}, {A::HIT, 12}},
         {{"training_boost", 5}, {"break_bonus", 3}}},
        {"灵根亲和体", "修炼效率全面提升，突破更易", 2, 10, {{A::CULTIVATION_SPEED, 1.2}, {A::MP, 12}},
         {{"break_bonus", 6}}},
        {"先天道胎", "万道本源所化，天生契合天地法则，修行无瓶颈", 3, 3,
         {{A::COMPREHENSION, 6}, {A::CULTIVATION_SPEED, 2.0}, {A::HP, 30}, {A::MP, 20}, {A::ATK, 4}, {A::DEF, 5}},
         {{"break_bonus", 10}, {"lifespan_bonus", 500}}},
        {"太古龙皇体", "上古龙族至尊血脉，肉身霸绝天下，攻防一体，突破亦有加成", 3, 2,
         {{A::HP, 90}, {A::DEF, 12}, {A::ATK, 7}, {A::CRIT, 3}},
         {{"damage_reduction", 18}, {"lifespan_bonus", 900}, {"break_bonus", 8}}},
        {"九转涅槃体", "不死不灭之体，每一次重创都会蜕变变强，暴击能力冠绝当世", 3, 2,
         {{A::ATK, 10}, {A::CRIT, 5}, {A::CRIT_EFF, 35}, {A::HP, 45}},
         {{"break_bonus", 12}, {"lifespan_bonus", 700}}},
        {"鸿蒙混沌体", "开天辟地最初本源体质，包容万法，全属性均衡暴涨", 3, 1,
         {{A::COMPREHENSION, 7},
          {A::CULTIVATION_SPEED, 2.5},
          {A::HP, 55},
          {A::MP, 30},
          {A::ATK, 6},
          {A::DEF, 7},
          {A::HIT, 18},
          {A::DODGE, 5}},
         {{"break_bonus", 15}}},
        {"虚无吞天体", "可吞噬灵气、功法、对手力量化为己用，法力深不见底，突破更易", 3, 2,
         {{A::MP, 50}, {A::CULTIVATION_SPEED, 3.0}, {A::COMPREHENSION, 5}},
         {{"training_boost", 25}, {"lifespan_bonus", 600}, {"break_bonus", 10}}},
        {"九天仙凰体", "仙界至尊神鸟血脉，身法灵动，闪避与恢复能力超凡", 3, 2,
         {{A::DODGE, 7}, {A::HIT, 22}, {A::MP, 25}, {A::CRIT_EFF, 25}},
         {{"damage_reduction", 12}, {"break_bonus", 8}}},
        {"星辰战帝体", "引诸天星辰之力淬炼肉身，纯战斗向神体，攻伐无双，突破亦有加成", 3, 2,
         {{A::ATK, 11}, {A::DEF, 7}, {A::CRIT, 4}, {A::HIT, 18}},
         {{"damage_reduction", 16}, {"lifespan_bonus", 400}, {"break_bonus", 7}}},
        {"万古不灭体", "岁月难侵，肉身永恒，极致生存能力，寿命远超同辈，突破稳如磐石", 3, 1,
         {{A::HP, 75}, {A::DEF, 14}, {A::CULTIVATION_SPEED, 1.8}},
         {{"lifespan_bonus", 2200}, {"damage_reduction", 20}, {"break_bonus", 6}}},
        {"万法圣魂体", "神魂通天彻地，悟性逆天，研习功法、突破境界事半功倍", 3, 2,
         {{A::COMPREHENSION, 9}, {A::CULTIVATION_SPEED, 4.0}, {A::CRIT_EFF, 20}},
         {{"training_boost", 22}, {"break_bonus", 14}}},
        {"幽冥魔主体", "执掌幽冥魔气，杀伐凌厉，命中与暴击能力极强，诡道无敌", 3, 1,
         {{A::ATK, 9}, {A::HIT, 28}, {A::CRIT, 6}, {A::DODGE, 4}},
         {{"damage_reduction", 14}, {"break_bonus", 9}}},
    };
    return pool;
}

// Sums one grade's weights, the total its draw is shared over. The rows give 40 for grade 0, 105
// for grade 1, 60 for grade 2 and 18 for grade 3.
int PhysiqueConfig::get_grade_weight_sum(int grade) { return TraitPool::grade_weight_sum(PHYSIQUE_POOL(), grade); }

std::string PhysiqueConfig::random_by_grade(Random& random, int grade) {
    // The filter limits the draw to one grade, so weights compete only within it: in grade 3 a row
    // of weight 3 has 3 chances in 18.
    const TraitRow* row =
        TraitPool::weighted_draw(random, PHYSIQUE_POOL(), [grade](const TraitRow& r) { return r.grade == grade; });
    // A null row means nothing was drawn, as for grade 4, which has no rows; the default name is
    // returned instead.
    return std::string(row != nullptr ? row->name : DEFAULT_PHYSIQUE);
}

Variant PhysiqueConfig::get_by_name(std::string_view name) {
    const TraitRow* row = find(name);
    // An unknown name yields an empty object, so callers test for missing content, not for null.
    return row != nullptr ? row->to_dict() : Variant::object();
}

// The pointer refers into the shared table: callers must not delete it and must check it for null.
const TraitRow* PhysiqueConfig::find(std::string_view name) { return TraitPool::find(PHYSIQUE_POOL(), name); }
