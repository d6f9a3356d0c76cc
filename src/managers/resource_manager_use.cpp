// The sect master's actions on one warehouse stack: using pieces on a
// disciple or on the whole sect, selling them, splitting special materials
// into currency, and the gift that is not open yet.
#include "managers/resource_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_items.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "services.h"

namespace {

constexpr std::string_view kReasonUnknown = "未知错误";
constexpr std::string_view kReasonTargetGone = "目标弟子不存在或已死亡";

// Each effective use of the same lifespan item halves what the next one
// gives; below the smallest gain the body takes nothing more from it.
constexpr double kLifespanDecay = 0.5;
constexpr double kLifespanMinGain = 0.01;

// What one piece of any special material splits into.
constexpr std::int64_t kSplitLingShi = 5;
constexpr std::int64_t kSplitLingCao = 3;

constexpr auto kMaxAmount = std::numeric_limits<std::int64_t>::max();

// Sums and products of non-negative amounts that pin at the top instead of
// wrapping into a negative balance.
std::int64_t saturating_add(std::int64_t total, std::int64_t amount) {
    return total > kMaxAmount - amount ? kMaxAmount : total + amount;
}

std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > kMaxAmount / b ? kMaxAmount : a * b;
}

Variant make_result() {
    Variant result = make_dict();
    result["ok"] = false;
    result["reason"] = std::string(kReasonUnknown);
    return result;
}

Variant refuse(Variant result, std::string_view reason) {
    result["reason"] = std::string(reason);
    return result;
}

// A record still alive by both of its marks: a disciple fallen at a mine
// stays in the roster as a dead record.
bool is_living(const DiscipleData& d) {
    return !d.is_dead && d.disciple_status != GameData::DISCIPLE_STATUS::DEAD;
}

bool is_material_type(std::string_view type) { return type == "special" || type == "material"; }

std::int64_t stack_count(const Variant& stack) { return ToolUtils::get_dict_int(stack, "count"); }

// The configuration's name, or the uid for loot that carries none.
std::string item_name(const Variant& cfg, std::string_view item_uid) {
    std::string name = ToolUtils::get_dict_string(cfg, "name");
    return name.empty() ? std::string(item_uid) : name;
}

// Feeds `pieces` pieces of a lifespan item (v years at full strength) to one
// disciple, each worth half the one before by his count of effective uses of
// that item. The pieces past the smallest gain give nothing. With add_each
// every gain is added as it comes, otherwise the sum once at the end.
// Answers the years gained.
double feed_lifespan(DiscipleData& d, const std::string& item_id, double v, std::int64_t pieces, bool add_each) {
    if (!d.lifespan_use_counts.is_object()) d.lifespan_use_counts = Variant::object();
    double total = 0.0;
    for (std::int64_t piece = 0; piece < pieces; ++piece) {
        // A damaged save's negative count must not multiply the gain.
        const std::int64_t used = std::max<std::int64_t>(ToolUtils::get_dict_int(d.lifespan_use_counts, item_id), 0);
        const double gain = v * std::pow(kLifespanDecay, static_cast<double>(used));
        if (!(gain >= kLifespanMinGain)) break;
        d.lifespan_use_counts[item_id] = used + 1;
        if (add_each) d.add_lifespan_years(gain);
        total += gain;
    }
    if (!add_each && total > 0.0) d.add_lifespan_years(total);
    return total;
}

}  // namespace

void ResourceManagerBase::log_item_action(const std::string& text, const Color& color) const {
    auto* log = _services.LogManager.get();
    if (log == nullptr) return;
    const std::int64_t months = _services.GameTimeManager ? _services.GameTimeManager->total_months : 0;
    log->add_log(months, text, color, "system");
}

// ---------------------------------------------------------------------------
// Use
// ---------------------------------------------------------------------------

Variant ResourceManagerBase::use_item(std::string_view item_uid, std::int64_t use_num, std::int64_t disciple_id) {
    Variant result = make_result();
    result["item_cfg"] = make_dict();
    if (use_num <= 0) return refuse(std::move(result), "使用数量必须大于 0");
    const Variant* stack = find_stack(item_uid);
    if (stack == nullptr) return refuse(std::move(result), "道具不存在");
    if (stack_count(*stack) < use_num) return refuse(std::move(result), "持有数量不足");

    const Variant cfg = live_config(*stack);
    // Copied now: the effects below raise roster events, and the stack
    // pointer does not outlive a change of the stacks.
    const std::string item_id = ToolUtils::get_dict_string(*stack, "item_id");
    stack = nullptr;
    result["item_cfg"] = cfg;

    const std::string item_type = ToolUtils::get_dict_string(cfg, "type");
    const bool on_disciple = disciple_id >= 0;
    if (on_disciple && is_material_type(item_type)) {
        return refuse(std::move(result), "材料类道具不可直接对弟子使用，请通过其他系统消耗");
    }

    DiscipleManagerBase* roster = _services.DiscipleManager.get();
    const DiscipleManagerBase::DisciplePtr target =
        on_disciple && roster != nullptr ? roster->get_disciple(disciple_id) : nullptr;

    std::string effect_text;
    const Variant& effect = ToolUtils::get_dict_dict(cfg, "effect");
    if (!effect.empty()) {
        const std::string effect_type = ToolUtils::get_dict_string(effect, "type");
        double v = ToolUtils::get_dict_float(effect, "value");
        if (item_type == "herb") v *= GameData::HERB_EFFECT_DISCOUNT;

        if (effect_type == GameData::ITEM_EFFECT_TYPE_CULTIVATION) {
            const double gain = v * static_cast<double>(use_num);
            if (on_disciple) {
                if (!target || !is_living(*target) || !roster->add_cultivation_exp_to(disciple_id, gain)) {
                    return refuse(std::move(result), kReasonTargetGone);
                }
                effect_text = fmt::sprintf("修为+%.0f", gain);
            } else if (roster != nullptr) {
                roster->add_cultivation_to_all(gain);
                effect_text = fmt::sprintf("全员修为+%.0f", gain);
            }
        } else if (effect_type == GameData::ITEM_EFFECT_TYPE_LIFESPAN) {
            if (on_disciple) {
                if (!target || !is_living(*target)) return refuse(std::move(result), kReasonTargetGone);
                const double total = feed_lifespan(*target, item_id, v, use_num, true);
                if (total > 0.0) effect_text = fmt::sprintf("寿命+%.1f年", total);
            } else if (roster != nullptr) {
                double sum = 0.0;
                int gainers = 0;
                for (const auto& d : roster->get_all()) {
                    if (!d || !is_living(*d)) continue;
                    const double gained = feed_lifespan(*d, item_id, v, use_num, false);
                    if (gained > 0.0) {
                        sum += gained;
                        ++gainers;
                    }
                }
                if (gainers > 0) effect_text = fmt::sprintf("全员寿命+%.1f年", sum / gainers);
            }
        } else if (effect_type == GameData::ITEM_EFFECT_TYPE_RESOURCE) {
            // An effect never takes currency away, whatever a loot record says.
            const std::int64_t per_piece = std::max<std::int64_t>(ToolUtils::get_dict_int(effect, "value"), 0);
            const std::int64_t amount = saturating_mul(per_piece, use_num);
            const std::string resource = ToolUtils::get_dict_string(effect, "resource", "ling_shi");
            if (resource == "ling_shi") {
                ling_shi = saturating_add(ling_shi, amount);
                effect_text = fmt::sprintf("灵石+%d", amount);
            } else if (resource == "ling_cao") {
                ling_cao = saturating_add(ling_cao, amount);
                effect_text = fmt::sprintf("灵草+%d", amount);
            }
        }
    }

    take_from_stack(item_uid, use_num);

    const std::string name = item_name(cfg, item_uid);
    const std::string summary = effect_text.empty() ? std::string() : "，成功获得" + effect_text;
    if (target) {
        log_item_action(fmt::sprintf("【宗主】给弟子【%s】使用了【%s】 × %d%s", target->name, name, use_num, summary),
                        UiStyleManager::C_SCENE_RESOURCE_USE);
    } else {
        log_item_action(fmt::sprintf("【宗主】使用了【%s】 × %d%s", name, use_num, summary),
                        UiStyleManager::COLOR_RESOURCE_USE);
    }
    result["ok"] = true;
    notify_resource_changed();
    return result;
}

// ---------------------------------------------------------------------------
// Sale and split
// ---------------------------------------------------------------------------

Variant ResourceManagerBase::sell_item(std::string_view item_uid, std::int64_t sell_num) {
    Variant result = make_result();
    if (sell_num <= 0) return refuse(std::move(result), "出售数量必须大于 0");
    const Variant* stack = find_stack(item_uid);
    if (stack == nullptr) return refuse(std::move(result), "道具不存在");
    if (stack_count(*stack) < sell_num) return refuse(std::move(result), "持有数量不足");

    const Variant cfg = live_config(*stack);
    const std::int64_t price = ToolUtils::get_dict_int(cfg, "sell_price", 0);
    if (price <= 0) return refuse(std::move(result), "该道具无法出售");

    const std::int64_t gain = saturating_mul(price, sell_num);
    take_from_stack(item_uid, sell_num);
    ling_shi = saturating_add(ling_shi, gain);
    log_item_action(fmt::sprintf("出售【%s】 × %d，获得灵石 %d", item_name(cfg, item_uid), sell_num, gain),
                    UiStyleManager::C_SCENE_RESOURCE_USE);
    result["ok"] = true;
    notify_resource_changed();
    return result;
}

Variant ResourceManagerBase::split_item(std::string_view item_uid, std::int64_t split_num) {
    Variant result = make_result();
    if (split_num <= 0) return refuse(std::move(result), "拆解数量必须大于 0");
    const Variant* stack = find_stack(item_uid);
    if (stack == nullptr) return refuse(std::move(result), "道具不存在");
    // The stack's own record decides, not the catalogue: splitting is for
    // the materials the warehouse was handed as such.
    const Variant stored_cfg = ToolUtils::get_dict_dict(*stack, "cfg");
    if (!is_material_type(ToolUtils::get_dict_string(stored_cfg, "type"))) {
        return refuse(std::move(result), "只有特殊材料类道具可拆解");
    }
    if (stack_count(*stack) < split_num) return refuse(std::move(result), "持有数量不足");

    const std::int64_t stones = saturating_mul(kSplitLingShi, split_num);
    const std::int64_t herbs = saturating_mul(kSplitLingCao, split_num);
    take_from_stack(item_uid, split_num);
    ling_shi = saturating_add(ling_shi, stones);
    ling_cao = saturating_add(ling_cao, herbs);
    log_item_action(fmt::sprintf("拆解【%s】 × %d，获得灵草 %d / 灵石 %d", item_name(stored_cfg, item_uid), split_num,
                                 herbs, stones),
                    UiStyleManager::C_SCENE_RESOURCE_USE);
    result["ok"] = true;
    notify_resource_changed();
    return result;
}

// ---------------------------------------------------------------------------
// Gift
// ---------------------------------------------------------------------------

Variant ResourceManagerBase::gift_item_to_disciple(std::string_view /*item_uid*/, std::int64_t /*disciple_id*/,
                                                   std::int64_t /*num*/) {
    return refuse(make_result(), "暂未开放赠予功能");
}
