#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"

class Services;
struct DiscipleData;

// The spirit garden: as many fields as the garden's level, and one disciple
// (status FIELD_WORK) who keeps them all. With a living keeper the herbs grow
// one month per settlement, ripen, are harvested into the warehouse at once
// and planted again; without one the garden is paused and everything waits.
// The keeper's realm sets the highest tier of herb that may be planted and
// shortens the growing time. Planting and clearing cost nothing.
//
// A field is a dictionary {field_index, crop_id, growth_months_left,
// total_growth_months, is_planting, is_ready, is_paused}; the array position
// is the field's number, and field_index always equals it.
//
// Keeper, fields and queries (field_manager_keeper.cpp), planting, clearing
// and growing times (field_manager_planting.cpp), harvest, monthly settlement
// and the `field` save section (field_manager_harvest.cpp).
class FieldManagerBase {
public:
    using DisciplePtr = std::shared_ptr<DiscipleData>;

    explicit FieldManagerBase(Services& services) : _services(services) {}
    // Makes a keeper still at work idle again, so no disciple is left posted
    // to a garden that is gone.
    ~FieldManagerBase();
    FieldManagerBase(const FieldManagerBase&) = delete;
    FieldManagerBase& operator=(const FieldManagerBase&) = delete;

    // Subscribes to the roster's disciple_updated and the buildings'
    // building_level_changed, builds the empty fields and checks the pause.
    void start();

    // ---- Events -----------------------------------------------------------
    // (field_index, crop_id, growth_months): a herb was planted, replanting
    // after a harvest included.
    Signal<int, std::string, int> field_planted;
    // (field_index, crop_id, harvest_amount), once per harvest.
    Signal<int, std::string, int> field_harvested;
    // (disciple_id): the keeper was sent away.
    Signal<std::int64_t> field_disciple_released;
    // Anything the garden screen shows has changed.
    Signal<> field_data_changed;

    // ---- Keeper and fields (field_manager_keeper.cpp) ---------------------
    // The garden level's entry of FIELD_SLOT_COUNT; at least 1.
    int get_field_count() const;
    // {"ok", "reason"}; reason "" on success.
    Variant assign_disciple(std::int64_t disciple_id);
    // False without a keeper. The herbs stay in their fields and wait.
    bool remove_disciple();
    // Frees the post without touching the keeper's status and without a log
    // line: he has died, left the roster, or holds another post. The garden
    // pauses. False without a keeper.
    bool drop_keeper();
    std::int64_t get_current_disciple_id() const { return _current_disciple_id; }
    // The keeper's record as the roster holds it, or null.
    DisciplePtr get_current_disciple() const;
    bool is_paused() const { return _is_paused; }
    // The live record, or an empty dictionary for a number outside the fields.
    const Variant& get_field_data(int field_index) const;
    // The live array of field records, in field order.
    const Variant& get_all_fields() const { return _fields; }
    // {disciple_id, disciple_data (the keeper's record as a dictionary, or
    // null), max_tier, is_paused, field_count, fields (a copy of the array)}.
    Variant get_field_status() const;
    int get_idle_disciple_count() const;
    std::vector<DisciplePtr> get_idle_disciples() const;

    // ---- Planting and growing time (field_manager_planting.cpp) -----------
    // {"ok", "reason", "growth_months"} (growth_months 0 on failure).
    Variant plant_crop(int field_index, std::string_view crop_id);
    // {"ok", "reason"}. Needs no keeper; nothing goes back to the warehouse.
    Variant clear_field(int field_index);
    // Months the herb takes under that disciple: 0 for a herb that is no
    // crop; without a living disciple of that id the base time.
    int calc_growth_months(std::int64_t disciple_id, std::string_view crop_id) const;
    // 0 without a living keeper; else 1 to 4 by his major realm.
    int get_max_crop_tier() const;

    // ---- Harvest, settlement, save (field_manager_harvest.cpp) ------------
    // {"ok", "reason", "crop_id" ("" on failure), "amount" (0 on failure)}.
    // Needs only a ripe field; replants the same herb when it can.
    Variant harvest_field(int field_index);
    // One month of growth, whatever the months of the notice:
    // {"harvested_count", "harvested_items" (the harvests' answers)}.
    Variant monthly_settle();
    // The `field` section: {current_disciple_id, fields}.
    Variant get_save_data() const;
    // Rebuilds the fields for the garden's current level, renumbered by
    // position, and puts the named keeper back to work when he is still in
    // the roster, alive and idle; otherwise the post is freed.
    void restore_data(const Variant& data);

private:
    static Variant _empty_field(int field_index);
    // The roster's living record of that id, or null (dead records are gone
    // for the garden).
    DisciplePtr _living_disciple(std::int64_t disciple_id) const;
    // Grows or shrinks the array to the field count, empty fields appended.
    void _resize_fields();
    // The garden runs only with a living keeper in the roster; the flag is
    // copied into every field. True when the flag changed.
    bool _check_pause();
    void _on_building_level_changed(int building_type, int level);
    void _on_disciple_updated(std::int64_t disciple_id);
    // The catalogue name of a herb, its id when the catalogue lacks it.
    static std::string _crop_name(std::string_view crop_id);
    void _log(const std::string& text, const Color& color) const;
    bool _valid_index(int field_index) const;
    // A saved field made safe: known herb, counts within range, renumbered.
    static Variant _restored_field(const Variant& saved, int field_index);
    // Whether the restored keeper can go back to work; re-posts him when he
    // is idle.
    bool _repost_keeper(std::int64_t disciple_id);

    Services& _services;
    std::int64_t _current_disciple_id = -1;
    Variant _fields = Variant::array();
    bool _is_paused = true;
    ScopedConnection _building_connection;
    ScopedConnection _disciple_connection;
};
