#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

using ToolUtils::get_dict_string;

namespace {

namespace RANK = GameData::DISCIPLE_RANK;

constexpr std::string_view kOuterDorm = "outer_dorm";
constexpr std::string_view kInnerYard = "inner_yard";
constexpr std::string_view kCave = "cave";

// Servants sleep anywhere; the number only has to be out of reach.
constexpr std::int64_t kServantPlaces = 99999;
constexpr std::int64_t kOuterPlacesPerDorm = 10;
// What a rank without a listed contribution asks: more than anyone holds early on.
constexpr std::int64_t kUnlistedContributionNeed = 9999;

// Holder fields name the disciple by his id as decimal text.
std::string holder_text(std::int64_t id) { return std::to_string(id); }

// The kind of residence a rank must own and the field that names its holder;
// empty for the ranks that need none of their own.
struct OwnedKind {
    std::string_view type;
    std::string_view holder_key;
};

OwnedKind owned_kind(int rank) {
    if (rank == RANK::HE_XIN) return {kCave, "master_uid"};
    if (rank == RANK::NEI_MEN) return {kInnerYard, "owner_uid"};
    return {};
}

Variant promote_result(bool ok, std::string reason) {
    Variant r = make_dict();
    r["ok"] = ok;
    r["reason"] = std::move(reason);
    // The direct promotion never asks for a duel.
    r["need_challenge"] = false;
    r["challenge_success"] = false;
    return r;
}

}  // namespace

void SectManagerBase::_connect_month() {
    auto* clock = _services.GameTimeManager.get();
    if (clock == nullptr) return;
    // Once per notice, however many months it carries: a dwelling is either
    // there or not, the months in between change nothing.
    _month_connection = clock->month_changed.connect([this](std::int64_t, double) { _check_and_adjust_residences(); });
}

// ---------------------------------------------------------------------------
// Capacity and occupancy
// ---------------------------------------------------------------------------

Variant SectManagerBase::get_rank_capacity() const {
    std::int64_t outer_dorms = 0;
    std::int64_t inner_yards = 0;
    std::int64_t caves = 0;
    if (residence_list.is_array()) {
        for (const Variant& rec : residence_list) {
            const std::string type = get_dict_string(rec, "type", "");
            if (type == kOuterDorm) ++outer_dorms;
            else if (type == kInnerYard) ++inner_yards;
            else if (type == kCave) ++caves;
        }
    }
    Variant out = make_dict();
    out[std::to_string(RANK::ZAYI)] = kServantPlaces;
    out[std::to_string(RANK::WAI_MEN)] = kOuterPlacesPerDorm * outer_dorms;
    out[std::to_string(RANK::NEI_MEN)] = inner_yards;
    // An elder keeps the cave he mastered as a core disciple.
    out[std::to_string(RANK::HE_XIN)] = caves;
    out[std::to_string(RANK::ZHANG_LAO)] = caves;
    return out;
}

int SectManagerBase::get_rank_occupancy(int target_rank) const {
    const auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return 0;
    int count = 0;
    for (const auto& d : roster->get_all()) {
        if (d && !d->is_fallen() && d->rank == target_rank) ++count;
    }
    return count;
}

std::shared_ptr<DiscipleData> SectManagerBase::find_weakest_in_rank(int target_rank) const {
    const auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return nullptr;
    std::shared_ptr<DiscipleData> weakest;
    for (const auto& d : roster->get_all()) {
        if (!d || d->is_fallen() || d->rank != target_rank) continue;
        if (!weakest || d->realm < weakest->realm ||
            (d->realm == weakest->realm && d->cultivation_exp < weakest->cultivation_exp)) {
            weakest = d;
        }
    }
    return weakest;
}

// ---------------------------------------------------------------------------
// Residences of the ranks
// ---------------------------------------------------------------------------

bool SectManagerBase::_has_own_residence(const DiscipleData& d, int rank) const {
    const OwnedKind kind = owned_kind(rank);
    if (kind.type.empty() || d.residence_uid.empty()) return false;
    const Variant* rec = get_residence_live_by_uid(d.residence_uid);
    if (rec == nullptr || get_dict_string(*rec, "type", "") != kind.type) return false;
    return get_dict_string(*rec, kind.holder_key, "") == holder_text(d.id);
}

void SectManagerBase::_release_residences(const DiscipleData& d, int kept_rank) {
    if (!residence_list.is_array()) return;
    const std::string me = holder_text(d.id);
    for (Variant& rec : residence_list) {
        if (!rec.is_object()) continue;
        const std::string type = get_dict_string(rec, "type", "");
        if (type == kCave && kept_rank != RANK::HE_XIN && get_dict_string(rec, "master_uid", "") == me) {
            // The followers lived with their master; they go with him.
            rec["master_uid"] = "";
            rec["follow_list"] = make_array();
        } else if (type == kInnerYard && kept_rank != RANK::NEI_MEN && get_dict_string(rec, "owner_uid", "") == me) {
            rec["owner_uid"] = "";
        }
    }
}

bool SectManagerBase::_has_free_inner_yard() const {
    if (!residence_list.is_array()) return false;
    for (const Variant& rec : residence_list) {
        if (get_dict_string(rec, "type", "") == kInnerYard && get_dict_string(rec, "owner_uid", "").empty()) {
            return true;
        }
    }
    return false;
}

bool SectManagerBase::_assign_available_residence(DiscipleData* d, int target_rank) {
    if (d == nullptr) return false;
    _release_residences(*d, target_rank);
    const OwnedKind kind = owned_kind(target_rank);
    if (kind.type.empty() || !residence_list.is_array()) return false;
    for (Variant& rec : residence_list) {
        if (!rec.is_object() || get_dict_string(rec, "type", "") != kind.type) continue;
        if (!get_dict_string(rec, kind.holder_key, "").empty()) continue;
        // A record without a uid could never be found again as his home.
        const std::string uid = get_dict_string(rec, "uid", "");
        if (uid.empty()) continue;
        rec[kind.holder_key] = holder_text(d->id);
        d->residence_uid = uid;
        return true;
    }
    return false;
}

void SectManagerBase::_demote(DiscipleData& d, int new_rank, std::string_view reason) {
    if (auto* roster = _services.DiscipleManager.get()) roster->set_disciple_rank(d.id, new_rank);
    _release_residences(d, new_rank);
    if (!owned_kind(new_rank).type.empty()) {
        _assign_available_residence(&d, new_rank);
    } else {
        d.residence_uid.clear();
    }
    log_line(fmt::sprintf("【宗门】弟子【%s】%s。", d.name, std::string(reason)), UiStyleManager::C_SCENE_LOG_WARN);
}

// ---------------------------------------------------------------------------
// Direct promotion
// ---------------------------------------------------------------------------

Variant SectManagerBase::try_promote_rank(std::int64_t disciple_id) {
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return promote_result(false, "弟子系统未就绪");
    const auto d = roster->get_disciple(disciple_id);
    if (!d) return promote_result(false, "目标弟子不存在");
    if (d->is_fallen()) return promote_result(false, "该弟子已陨落，无法晋升");
    if (d->rank >= GameData::RANK_MAX) return promote_result(false, "已达到宗门最高职位，无法继续晋升");

    const int next_rank = d->rank + 1;
    const auto* req = GameData::rank_promote_req(next_rank);
    const std::int64_t need = req != nullptr ? req->contribution : kUnlistedContributionNeed;
    if (d->contribution < need) {
        return promote_result(false, fmt::sprintf("贡献不足，当前：%d / 需求：%d", d->contribution, need));
    }

    const std::int64_t capacity = ToolUtils::get_dict_int(get_rank_capacity(), next_rank, 0);
    if (capacity <= get_rank_occupancy(next_rank)) return promote_result(false, "下一职位已满员，暂无晋升名额");

    roster->set_disciple_rank(d->id, next_rank);
    // No free residence is no refusal: the monthly adjustment settles it.
    if (!owned_kind(next_rank).type.empty()) _assign_available_residence(d.get(), next_rank);
    Variant result = promote_result(true, "");
    roster->disciple_list_changed.emit();
    sect_data_changed.emit();
    return result;
}

// ---------------------------------------------------------------------------
// Monthly adjustment
// ---------------------------------------------------------------------------

void SectManagerBase::_check_and_adjust_residences() {
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr || roster->get_all().empty()) return;
    // Only core and inner disciples can want a roof, and the passes below
    // change ranks only downwards, from those two: the rank index gives them,
    // in roster order, and the passes go over them alone (a large roster is
    // mostly of lower ranks). A copy: the rank changes below announce
    // themselves, and no listener may pull the roster from under the passes.
    DiscipleManagerBase::DiscipleList everyone = roster->get_disciples_of_ranks({RANK::HE_XIN, RANK::NEI_MEN});
    std::erase_if(everyone, [](const std::shared_ptr<DiscipleData>& d) { return !d || d->is_fallen(); });
    auto homeless = [this](const std::shared_ptr<DiscipleData>& d, int rank) {
        return d && !d->is_fallen() && d->rank == rank && !_has_own_residence(*d, rank);
    };

    bool changed = false;
    // Core disciples first: a cave freed or built goes to them before the
    // inner yards are handed round.
    for (const auto& d : everyone) {
        if (homeless(d, RANK::HE_XIN) && _assign_available_residence(d.get(), RANK::HE_XIN)) changed = true;
    }
    for (const auto& d : everyone) {
        if (homeless(d, RANK::NEI_MEN) && _assign_available_residence(d.get(), RANK::NEI_MEN)) changed = true;
    }
    for (const auto& d : everyone) {
        if (!homeless(d, RANK::HE_XIN)) continue;
        if (_has_free_inner_yard()) {
            _demote(*d, RANK::NEI_MEN, "洞天洞府不足，降级为内门弟子");
            changed = true;
        } else if (_assign_available_residence(d.get(), RANK::HE_XIN)) {
            changed = true;
        }
        // Else he stays core without a roof until a cave or a yard frees up.
    }
    for (const auto& d : everyone) {
        if (!homeless(d, RANK::NEI_MEN)) continue;
        _demote(*d, RANK::WAI_MEN, "静修独院不足，降级为外门弟子");
        changed = true;
    }

    if (!changed) return;
    sect_data_changed.emit();
    roster->disciple_list_changed.emit();
}
