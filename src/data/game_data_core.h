#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/color.h"
#include "data/game_enums.h"
#include "data/table.h"

// The core progression tables of the game: title, clock and recruitment
// numbers, ranks, statuses, realms, attributes, spirit roots, grade colours
// and the name pools. Nothing changes them during a run.
namespace GameData {

// ---------------------------------------------------------------------------
// Title, clock and recruitment.
// ---------------------------------------------------------------------------

inline constexpr std::string_view SECT_NAME = "澄霄阁";
inline constexpr int MAX_MONTH = 9999999;
inline constexpr double BASE_SECONDS_PER_MONTH = 2.0;
inline constexpr double SPEED_BUFF_DURATION = 3600.0;
inline constexpr double SPEED_BUFF_MULTIPLIER = 2.0;
inline constexpr int AD_SKIP_MONTHS = 12;
inline constexpr int RECRUIT_COST_LING_SHI = 1000;
inline constexpr int RECRUIT_COST_LING_CAO = 0;

// Main hall level → disciples recruited free of charge each new year.
inline constexpr std::array<Entry<int, int>, 9> MAIN_HALL_RECRUIT_COUNT{{
    {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9},
}};

// A hall level that is not in the table (a damaged save, level 0) still
// brings one recruit a year.
int main_hall_recruit_count(std::int64_t level);

// ---------------------------------------------------------------------------
// Ranks.
// ---------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 5> RANK_NAMES{"杂役", "外门", "内门", "核心", "长老"};

inline constexpr int RANK_MAX = 4;

inline constexpr std::array<Entry<int, std::string_view>, 5> DISCIPLE_RANK_NAMES{{
    {DISCIPLE_RANK::ZAYI, "杂役弟子"},
    {DISCIPLE_RANK::WAI_MEN, "外门弟子"},
    {DISCIPLE_RANK::NEI_MEN, "内门弟子"},
    {DISCIPLE_RANK::HE_XIN, "核心弟子"},
    {DISCIPLE_RANK::ZHANG_LAO, "长老"},
}};

inline constexpr std::array<Entry<int, int>, 5> RANK_BASE_CAPACITY{{
    {DISCIPLE_RANK::ZAYI, 99999},
    {DISCIPLE_RANK::WAI_MEN, 50},
    {DISCIPLE_RANK::NEI_MEN, 20},
    {DISCIPLE_RANK::HE_XIN, 5},
    {DISCIPLE_RANK::ZHANG_LAO, 2},
}};

// The most contribution a disciple holds: far beyond any game, and far enough
// below the 64-bit limit that no sum of rewards can leave the range.
inline constexpr std::int64_t MAX_CONTRIBUTION = 1'000'000'000'000'000;

// What a disciple of the rank below needs to rise into a rank: the lowest
// realm value and the lowest contribution.
struct RankPromoteReq {
    int realm;
    int contribution;
};

// Target rank → requirement; rank 0 is where everyone starts, so it has none.
inline constexpr std::array<Entry<int, RankPromoteReq>, 4> RANK_PROMOTE_REQ{{
    {DISCIPLE_RANK::WAI_MEN, {0, 100}},
    {DISCIPLE_RANK::NEI_MEN, {10, 500}},
    {DISCIPLE_RANK::HE_XIN, {20, 2000}},
    {DISCIPLE_RANK::ZHANG_LAO, {30, 8000}},
}};

// The requirement to rise into `target_rank`, or nullptr for rank 0 and for
// anything outside 1..4.
const RankPromoteReq* rank_promote_req(std::int64_t target_rank);

inline constexpr std::array<Entry<int, double>, 5> RANK_CULTIVATION_BONUS{{
    {DISCIPLE_RANK::ZAYI, 1.0},
    {DISCIPLE_RANK::WAI_MEN, 1.2},
    {DISCIPLE_RANK::NEI_MEN, 1.5},
    {DISCIPLE_RANK::HE_XIN, 2.0},
    {DISCIPLE_RANK::ZHANG_LAO, 3.0},
}};

// Monthly cultivation multiplier of a rank; an unknown rank cultivates at 1.0.
// Inline: the month asks it of every disciple.
constexpr double rank_cultivation_bonus(std::int64_t rank) {
    const double* bonus = find_entry(RANK_CULTIVATION_BONUS, rank);
    return bonus ? *bonus : 1.0;
}

// ---------------------------------------------------------------------------
// Statuses. There is no status 6.
// ---------------------------------------------------------------------------

inline constexpr std::array<Entry<int, std::string_view>, 9> DISCIPLE_STATUS_NAMES{{
    {DISCIPLE_STATUS::IDLE, "待命"},
    {DISCIPLE_STATUS::TASK, "执行任务"},
    {DISCIPLE_STATUS::HUNT, "秘境讨伐"},
    {DISCIPLE_STATUS::CLEAN, "宗门清理"},
    {DISCIPLE_STATUS::TRAINING, "下山历练"},
    {DISCIPLE_STATUS::HEAL, "养伤"},
    {DISCIPLE_STATUS::MINE_GUARD, "矿场驻守"},
    {DISCIPLE_STATUS::FIELD_WORK, "灵药园驻守"},
    {DISCIPLE_STATUS::DEAD, "已陨落"},
}};

// ---------------------------------------------------------------------------
// Realms. A realm value is a major realm's base (0, 10, ... 60) plus the
// layer 0..9 within it.
// ---------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 7> REALM_NAMES{"练气", "筑基", "金丹", "元婴", "合体", "渡劫", "大乘"};

// Major realm base → multiplier of combat attributes.
inline constexpr std::array<Entry<int, double>, 7> REALM_BOOST{{
    {REALM::LIAN_QI, 1.0},
    {REALM::ZHU_JI, 2.5},
    {REALM::JIN_DAN, 6.0},
    {REALM::YUAN_YING, 15.0},
    {REALM::HE_TI, 40.0},
    {REALM::DU_JIE, 100.0},
    {REALM::DA_CHENG, 250.0},
}};

// The boost of the major realm that holds `realm_value` (looked up at
// realm_value / 10 * 10); 1.0 when the table has no such base.
double realm_boost(std::int64_t realm_value);

// Realm value 0..69 → experience needed to break through to the next value.
// Generated on first use and never changed afterwards.
const std::array<std::int64_t, 70>& REALM_EXP_CAP();

// The experience cap of realm value `stage`; 99999 outside 0..69.
std::int64_t get_realm_exp_cap(std::int64_t stage);

// "练气·1层" ... "筑基·大圆满"; the value is clamped to 0..69 first.
std::string get_realm_name(std::int64_t realm_val);

// ---------------------------------------------------------------------------
// Breakthrough and lifespan.
// ---------------------------------------------------------------------------

inline constexpr double BREAKTHROUGH_FAIL_EXP_LOSS_RATIO = 0.5;
inline constexpr int BREAK_FAIL_BONUS = 5;
inline constexpr int BASE_BREAK_CHANCE = 60;
inline constexpr int AD_BREAK_BONUS = 15;
inline constexpr int BASE_LIFESPAN = 100;
inline constexpr int LIFESPAN_PER_REALM = 500;
inline constexpr int MAX_LIFESPAN_BONUS = 10000;

// ---------------------------------------------------------------------------
// Attributes, indexed by ATTR.
// ---------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 11> ATTR_NAMES{
    "悟性", "寿命", "修炼速度", "血量", "法力", "攻击", "防御", "命中", "闪避", "暴击", "暴击效果",
};

// Base values of every disciple (and every enemy) before bonuses. The 100 of
// LIFESPAN is only the zero point of lifespan bonuses; the lifespan itself
// starts from BASE_LIFESPAN.
inline constexpr std::array<double, 11> DISCIPLE_BASE_ATTR{
    10.0,   // COMPREHENSION
    100.0,  // LIFESPAN
    5.0,    // CULTIVATION_SPEED
    100.0,  // HP
    50.0,   // MP
    10.0,   // ATK
    5.0,    // DEF
    50.0,   // HIT
    10.0,   // DODGE
    5.0,    // CRIT
    150.0,  // CRIT_EFF
};
static_assert(DISCIPLE_BASE_ATTR.size() == ATTR_COUNT && ATTR_NAMES.size() == ATTR_COUNT);

// ---------------------------------------------------------------------------
// Spirit roots, indexed by SPIRIT_ROOT_TYPE.
// ---------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 5> SPIRIT_ROOT_NAMES{"金", "木", "水", "火", "土"};
inline constexpr int MAX_SPIRIT_ROOTS = 5;

// ---------------------------------------------------------------------------
// Grades of talents and physiques, 0..3.
// ---------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 4> GRADE_NAMES{"普通", "优秀", "稀有", "绝世"};

inline constexpr std::array<Color, 4> TALENT_GRADE_COLORS{{
    {0.9, 0.9, 0.9, 1.0},
    {0.45, 0.75, 1.0, 1.0},
    {1.0, 0.55, 0.25, 1.0},
    {1.0, 0.35, 0.85, 1.0},
}};

inline constexpr std::array<Color, 4> PHYSIQUE_GRADE_COLORS{{
    {0.9, 0.9, 0.9, 1.0},
    {0.45, 0.75, 1.0, 1.0},
    {1.0, 0.55, 0.25, 1.0},
    {1.0, 0.35, 0.85, 1.0},
}};

// The colour of a grade, or nullptr outside 0..3 (the name stays uncoloured).
const Color* talent_grade_color(std::int64_t grade);
const Color* physique_grade_color(std::int64_t grade);

// ---------------------------------------------------------------------------
// Name pools: a surname followed directly by a given name of the disciple's
// gender.
// ---------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 40> SURNAMES{
    "林", "叶", "苏", "白", "沈", "萧", "楚", "秦", "姜", "赵", "李", "王", "刘", "陈",
    "周", "吴", "郑", "黄", "许", "韩", "唐", "宋", "魏", "徐", "江", "顾", "陆", "温",
    "慕", "纪", "上官", "欧阳", "司马", "诸葛", "东方", "慕容", "南宫", "独孤", "百里", "钟离",
};

inline constexpr std::array<std::string_view, 42> MALE_GIVEN{
    "宸", "珩", "屹", "骁", "辞", "渊", "川", "峥", "策", "尧", "昭", "舟", "风", "安",
    "扬", "青云", "长空", "星耀", "鸿飞", "逸尘", "明远", "惊鸿", "无悔", "瀚川", "凌峰", "玄策",
    "景渊", "沐宸", "承宇", "砚舟", "朔风", "靖安", "崇光", "修屹", "云峥", "望舒", "钧尧", "柏舟",
    "墨骁", "时衍", "沧澜", "慎之",
};

inline constexpr std::array<std::string_view, 39> FEMALE_GIVEN{
    "瑶", "禾", "汐", "卿", "烟", "宁", "雪", "菱", "凝", "柔", "绾", "微", "棠",
    "笙", "眠", "月隐", "紫梦", "凌寒", "清音", "若云", "天骄", "晚晴", "知予", "舒瑶",
    "清禾", "灵汐", "莞卿", "芷烟", "絮然", "眠月", "洛笙", "念微", "棠溪", "沁柔", "云绾",
    "栀宁", "慕雪", "菱歌", "晚凝",
};

}  // namespace GameData
