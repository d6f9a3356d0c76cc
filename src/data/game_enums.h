#pragma once

// The enumerations of the game tables. Values are plain whole numbers: the
// game computes with them (a realm value is a major realm's base plus its
// layer), stores them in saves and indexes tables by them.
namespace GameData {

namespace DISCIPLE_RANK {
inline constexpr int ZAYI = 0;
inline constexpr int WAI_MEN = 1;
inline constexpr int NEI_MEN = 2;
inline constexpr int HE_XIN = 3;
inline constexpr int ZHANG_LAO = 4;
}  // namespace DISCIPLE_RANK

// There is no status 6.
namespace DISCIPLE_STATUS {
inline constexpr int IDLE = 0;
inline constexpr int TASK = 1;
inline constexpr int HUNT = 2;
inline constexpr int CLEAN = 3;
inline constexpr int TRAINING = 4;
inline constexpr int HEAL = 5;
inline constexpr int MINE_GUARD = 7;
inline constexpr int FIELD_WORK = 8;
inline constexpr int DEAD = 9;
}  // namespace DISCIPLE_STATUS

inline constexpr int DISCIPLE_STATUS_MINE_GUARD = 7;
inline constexpr int DISCIPLE_STATUS_FIELD_WORK = 8;

namespace REALM {
inline constexpr int NONE = -1;
inline constexpr int LIAN_QI = 0;
inline constexpr int ZHU_JI = 10;
inline constexpr int JIN_DAN = 20;
inline constexpr int YUAN_YING = 30;
inline constexpr int HE_TI = 40;
inline constexpr int DU_JIE = 50;
inline constexpr int DA_CHENG = 60;
}  // namespace REALM

inline constexpr int REALM_MAX = 69;

namespace ATTR {
inline constexpr int NONE = -1;
inline constexpr int COMPREHENSION = 0;
inline constexpr int LIFESPAN = 1;
inline constexpr int CULTIVATION_SPEED = 2;
inline constexpr int HP = 3;
inline constexpr int MP = 4;
inline constexpr int ATK = 5;
inline constexpr int DEF = 6;
inline constexpr int HIT = 7;
inline constexpr int DODGE = 8;
inline constexpr int CRIT = 9;
inline constexpr int CRIT_EFF = 10;
}  // namespace ATTR

// The number of attributes, 0 to 10.
inline constexpr int ATTR_COUNT = 11;

namespace SPIRIT_ROOT_TYPE {
inline constexpr int NONE = -1;
inline constexpr int METAL = 0;
inline constexpr int WOOD = 1;
inline constexpr int WATER = 2;
inline constexpr int FIRE = 3;
inline constexpr int EARTH = 4;
}  // namespace SPIRIT_ROOT_TYPE

namespace BUILDING_TYPE {
inline constexpr int MAIN_HALL = 0;
inline constexpr int ZAYI_HOUSE = 1;
inline constexpr int WAI_MEN_HOUSE = 2;
inline constexpr int NEI_MEN_HOUSE = 3;
inline constexpr int HE_XIN_HOUSE = 4;
inline constexpr int SCRIPTURE_PAV = 5;
inline constexpr int LING_FIELD = 6;
inline constexpr int TASK_HALL = 7;
inline constexpr int MINE = 8;
inline constexpr int ALCHEMY = 9;
}  // namespace BUILDING_TYPE

inline constexpr int BUILDING_TYPE_COUNT = 10;

namespace SKILL_ELEMENT {
inline constexpr int METAL = 0;
inline constexpr int WOOD = 1;
inline constexpr int WATER = 2;
inline constexpr int FIRE = 3;
inline constexpr int EARTH = 4;
inline constexpr int ALL_FIVE = 5;
inline constexpr int NONE_ELEMENT = 6;
}  // namespace SKILL_ELEMENT

namespace SKILL_GRADE {
inline constexpr int FAN = 0;
inline constexpr int LING = 1;
inline constexpr int XIAN = 2;
inline constexpr int SHEN = 3;
}  // namespace SKILL_GRADE

inline constexpr int SKILL_GRADE_COUNT = 4;

}  // namespace GameData
