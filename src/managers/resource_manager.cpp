/*
 * Fills the shared icon cache and moves the two currency balances. Adding and spending check the
 * amount first, then change the balance, then call notify_resource_changed, so listeners receive
 * the new values. While the batch flag is set that call stays silent, and end_batch emits the
 * final balances.
 */
#include "managers/resource_manager.h"

#include <limits>
#include <string>

#include "data/game_data_items.h"
#include "data/game_data_production.h"
#include "services.h"

namespace {

// Sums that cannot wrap around: a balance pinned at the top is better than
// one that turns negative.
std::int64_t saturating_add(std::int64_t balance, std::int64_t amount) {
    // The test subtracts because balance + amount could itself overflow; it needs an amount of 0
    // or more, which the callers check. A balance of kMax - 5 plus 10 gives kMax.
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    return balance > kMax - amount ? kMax : balance + amount;
}

}  // namespace

void ResourceManagerBase::start() {
    auto& cache = _services.GameData.item_icon_cache;
    cache.clear();
    for (const auto& entry : GameData::ITEM_ICON_PATHS) {
        auto picture = _services.images.load(std::string(entry.value));
        if (picture) cache[std::string(entry.key)] = std::move(picture);
    }
}

// ---------------------------------------------------------------------------
// Currencies
// ---------------------------------------------------------------------------

void ResourceManagerBase::add_ling_shi(std::int64_t amount) {
    if (amount <= 0) return;
    ling_shi = saturating_add(ling_shi, amount);
    notify_resource_changed();
}

void ResourceManagerBase::add_ling_cao(std::int64_t amount) {
    if (amount <= 0) return;
    ling_cao = saturating_add(ling_cao, amount);
    notify_resource_changed();
}

bool ResourceManagerBase::spend_ling_shi(std::int64_t amount) {
    // A negative spend would be a hidden gift; no caller means one.
    if (amount < 0 || ling_shi < amount) return false;
    ling_shi -= amount;
    notify_resource_changed();
    return true;
}

bool ResourceManagerBase::spend_ling_cao(std::int64_t amount) {
    if (amount < 0 || ling_cao < amount) return false;
    ling_cao -= amount;
    notify_resource_changed();
    return true;
}

bool ResourceManagerBase::spend_exploration_fee() { return spend_ling_shi(GameData::MINE_EXPLORE_COST); }

// ---------------------------------------------------------------------------
// Resource batch
// ---------------------------------------------------------------------------

void ResourceManagerBase::end_batch() {
    // The flag drops before the emit, so a change made by a listener raises its own notice instead
    // of being held back.
    _batch_mode = false;
    resource_changed.emit(ling_shi, ling_cao);
}

void ResourceManagerBase::notify_resource_changed() {
    if (_batch_mode) return;
    resource_changed.emit(ling_shi, ling_cao);
}
