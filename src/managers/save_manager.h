#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json_text.h"
#include "common/signal.h"
#include "common/variant.h"

class Services;

// Keeps the game on the device: three save slots, a copy of the last saved
// game (sect_save.dat), the raw save dictionary of the game in play with its
// per-save settings, and the device-wide settings (settings.dat). It builds
// the save document by asking every service for its section and hands each
// section of a loaded save back to its service in a fixed order.
//
// Every file is written whole and atomically, so a file on disk always holds
// either the old game or the new one. Nothing here is shown to the player:
// failures answer false with a "[存档]", "[读档]" or "[设置]" warning and the
// screens say what they say.
// What a slot's file holds, as the slot list tells it: nothing, a game, or a
// file that is there but cannot be read as a game. A damaged file must never
// be taken for an empty slot: a new game there would overwrite it.
enum class SlotFileState { Missing, Damaged, Game };

struct SlotSummary {
    SlotFileState state = SlotFileState::Missing;
    // The slot meta (get_slot_meta); the empty meta unless state is Game.
    Variant meta;
};

class SaveManagerBase {
public:
    static constexpr int SAVE_SLOT_COUNT = 3;
    static constexpr std::string_view SAVE_PATH = "sect_save.dat";
    static constexpr std::string_view GLOBAL_SETTINGS_PATH = "settings.dat";
    // The device keys; every other setting belongs to the save.
    static constexpr std::array<std::string_view, 2> _GLOBAL_SETTING_KEYS = {"music_volume", "sfx_volume"};

    // {"music_volume": 80.0, "sfx_volume": 80.0}
    static const Variant& GLOBAL_SETTING_DEFAULTS();
    // {"auto_save_interval": 0, "game_speed": 1.0}
    static const Variant& SETTING_DEFAULTS();

    // "sect_save_slot_%d.dat"; "" for an index outside 0..SAVE_SLOT_COUNT-1.
    static std::string get_slot_path(int slot_index);
    // Where a damaged slot's original is kept: "sect_save_slot_%d.dat.damaged".
    static std::string get_damaged_copy_path(int slot_index);
    static bool is_valid_slot(int slot_index) { return slot_index >= 0 && slot_index < SAVE_SLOT_COUNT; }
    static bool is_global_setting_key(std::string_view key);

    explicit SaveManagerBase(Services& services) : _services(services) {}
    // Reads the device settings, then the copy of the last saved game into
    // raw_save_data (load_game). Hands nothing to the services.
    void start();

    // ---- Settings ---------------------------------------------------------
    // Device key: the device value, else its default. Per-save key: the
    // save's value, else its per-save default, else default_val.
    Variant get_setting(const std::string& key, const Variant& default_val = Variant()) const;
    // Device key: stored and settings.dat rewritten at once. Per-save key:
    // stored in the raw save only (it reaches the slot with the next save).
    // Then setting_changed(key, value).
    void set_setting(const std::string& key, const Variant& value);

    // ---- The game in play -------------------------------------------------
    // Writes the game to sect_save.dat and to the current slot. True when the
    // game reached the current slot's file (with no slot current: when it
    // reached sect_save.dat).
    bool save_game();
    // save_game with developer notes (the ways out of a game).
    bool auto_save_current_slot();
    // Reads sect_save.dat into raw_save_data; the default document and false
    // when it is missing, unreadable or not a JSON object.
    bool load_game();
    // Hands every section of the raw save to its service, in the fixed order.
    // A save without a `sect` section returns the sect to its initial state.
    void distribute_data();

    // ---- Slots ------------------------------------------------------------
    // {has_save, create_time, last_play_time, play_duration, total_months,
    // sect_name}; the empty summary for a bad index or an unreadable slot.
    Variant get_slot_meta(int slot_index) const;
    // The three summaries in slot order.
    Variant get_all_slots_meta() const;
    // The meta with the state of the slot's file, from one reading of it. A
    // damaged file (unreadable, not JSON, not an object) warns "[存档] 槽位 %d
    // 存档文件损坏"; a bad index answers Missing.
    SlotSummary get_slot_summary(int slot_index) const;
    std::array<SlotSummary, SAVE_SLOT_COUNT> get_all_slot_summaries() const;
    // A new game in the slot, which becomes the game in play.
    bool create_new_save(int slot_index);
    // The slot's game becomes the game in play and the clock runs.
    bool load_slot_save(int slot_index);
    // Writes the game to that slot only; the current slot stays.
    bool save_to_slot(int slot_index);
    // Removes the slot's file; the current slot and sect_save.dat stay.
    bool delete_slot_save(int slot_index);

    // (key, value) after every set_setting.
    Signal<std::string, Variant> setting_changed;
    // After a slot file was created, saved or deleted.
    Signal<int> save_slot_changed;

    // The save document of the game in play; always an object.
    Variant raw_save_data = Variant::object();
    // Slot of the game in play; -1 for none.
    int current_slot_index = -1;
    // The clock's month count when the game in play was last created, loaded
    // or saved: the start of the settings' auto-save interval.
    std::int64_t last_store_months = 0;
    // Whether the last load of a slot had to replace or drop part of the
    // save (its original is kept beside the slot). The main screen tells the
    // player and clears it.
    bool last_load_partial = false;
    // The device settings; always an object.
    Variant global_settings = Variant::object();

private:
    void _mark_stored();
    void _load_global_settings();
    bool _write_global_settings();

    // The document of a new game: no `sect`, `create_time` or `play_duration`.
    Variant _get_default_data() const;
    // The document of the game the services hold now, its sections moved in.
    // With roster_apart the `disciples` section is left null, for
    // _document_text to write straight from the records.
    Variant _collect_all_data(bool roster_apart = false) const;
    // The document as JSON text, the roster (when held apart) written record
    // by record, so the whole roster is never held as one Variant; nothing
    // when it cannot be written.
    std::optional<std::string> _document_text(const Variant& data, bool roster_apart) const;
    // Hands the sections out. For a loaded slot a missing section, or one of
    // the wrong kind, is read as the empty section of its kind (the service
    // starts as in a new game); otherwise it leaves its service untouched.
    // A missing `sect` warns only when sect_expected (the slot was saved).
    void _distribute(bool fresh_when_missing, bool sect_expected);
    // Keeps the slot's text beside it as "<slot file>.damaged" before a
    // partial load can be saved over it: once per text, never over another.
    // False when no copy could be made.
    bool _keep_damaged_original(int slot_index);
    // A month settlement that waits between frames is finished first, so a
    // save or a load never catches half a month.
    void _finish_open_settlement();
    // The per-save settings of the raw save, or nullptr when it has none.
    const Variant* _save_settings() const;
    // Writes the raw save to sect_save.dat with the notes of creation and load:
    // the text given, which must be the raw save's, or else the raw save
    // written anew.
    void _sync_global_save(std::optional<std::string> text = std::nullopt);
    // The raw save's text made from the text of the slot it was read from:
    // the members the load left as they were are copied from what the reader
    // rewrote, only the load's stamps are written anew. Nothing when the
    // reading gave no rewrite.
    std::optional<std::string> _loaded_save_text(const JsonRewrite& rewrite) const;

    // Sections of services that join later. Each collector answers the
    // section (the empty object while the service does not exist yet), each
    // restorer hands a section of the right kind to its service.
    Variant _collect_tasks() const;
    void _restore_tasks(const Variant& section);
    Variant _collect_sutra() const;
    void _restore_sutra(const Variant& section);
    Variant _collect_mine() const;
    void _restore_mine(const Variant& section);
    Variant _collect_field() const;
    void _restore_field(const Variant& section);
    Variant _collect_alchemy() const;
    void _restore_alchemy(const Variant& section);

    std::int64_t _now() const;
    // Counts the changes set_setting made to the raw save, so a text made of
    // the raw save is known to be still its text.
    std::uint64_t _raw_save_changes = 0;
    // The size of the last save text read or written: the room to make for
    // the next, so that the text grows in place rather than by copies.
    std::size_t _last_text_size = 0;
    // The document as JSON text; nothing when it cannot be written.
    static std::optional<std::string> _to_text(const Variant& data);

    Services& _services;
};
