/*
 * Turns each round the sect announces into a list of uniform match dictionaries and passes it on
 * to the view. The list is built anew each time, with every id read through read_id, so an id that
 * cannot be read becomes -1.
 */
#include "viewmodel/arena_match_view_model.h"

#include <array>
#include <string_view>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "managers/sect_manager.h"
#include "services.h"

namespace {

constexpr std::string_view kLeft = "left_disciple_id";
constexpr std::string_view kRight = "right_disciple_id";
constexpr std::string_view kWinner = "winner_id";

// One static value, so a reference to it outlives the call.
const Variant& missing_id() {
    static const Variant minus_one = -1;
    return minus_one;
}

// A whole-number id, or -1 when the key is missing or holds anything else
// (a real number is warned about by the reader).
std::int64_t read_id(const Variant& match, std::string_view key) {
    if (!match.is_object()) return -1;
    const Variant& v = ToolUtils::get_dict_safe(match, key, missing_id(), VariantKind::number_integer);
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return -1;
}

}  // namespace

MatchArenaViewModel::MatchArenaViewModel(Services& services) {
    if (SectManagerBase* sect = services.SectManager.get()) {
        _round_connection =
            sect->match_round_update.connect([this](const Variant& round_data) { _on_match_round_update(round_data); });
    } else {
        push_warning("[MatchArenaViewModel] SectManager 未就绪，不接收对阵更新");
    }
}

// Null empties the list silently, anything else that is no array does so with a warning, and the
// view is notified in each case. An element that is no dictionary still yields a match, with all
// three ids -1, so places in the list stay in step with the announcement.
void MatchArenaViewModel::_on_match_round_update(const Variant& round_data) {
    match_round_list = make_array();
    if (round_data.is_array()) {
        for (const Variant& battle : round_data) {
            Variant match = make_dict();
            match[kLeft] = read_id(battle, kLeft);
            match[kRight] = read_id(battle, kRight);
            match[kWinner] = read_id(battle, kWinner);
            match_round_list.push_back(std::move(match));
        }
    } else if (!round_data.is_null()) {
        push_warning("[MatchArenaViewModel] 对阵数据不是数组，已按空轮次处理");
    }
    view_data_refresh.emit(match_round_list);
}

int MatchArenaViewModel::get_winner_slot(const Variant& match_data) {
    // No opponent comes first: a bye goes on even while its winner is unset.
    const std::int64_t right = read_id(match_data, kRight);
    if (right < 0) return 0;
    const std::int64_t left = read_id(match_data, kLeft);
    const std::int64_t winner = read_id(match_data, kWinner);
    // With left 4 and right 9, winner 4 gives 0, winner 9 gives 1 and an unset winner of -1 gives
    // -1.
    if (winner == left) return 0;
    if (winner == right) return 1;
    return -1;
}

std::int64_t MatchArenaViewModel::get_match_count() const {
    return static_cast<std::int64_t>(match_round_list.size());
}

Variant MatchArenaViewModel::get_match_at(std::int64_t index) const {
    // Checked before the cast below, which would turn a negative index into a huge one.
    if (index < 0 || index >= get_match_count()) return make_dict();
    return match_round_list[static_cast<std::size_t>(index)];
}

void MatchArenaViewModel::clear_all() {
    match_round_list = make_array();
    view_data_refresh.emit(match_round_list);
}
