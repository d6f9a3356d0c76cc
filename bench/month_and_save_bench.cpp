// The costs of a whole game by roster size: one month from the clock through
// the settlement and every month handler (task hall, training, furnaces,
// sect) against the month's loops over every disciple done bare, the
// training month alone against the same arithmetic over plain structs, and a
// save and a load of the whole game through its slot file. The month's
// growth from 10,000 to 50,000 disciples is timed with both rosters' months
// interleaved (BM_WholeMonthGrowth).
//
// A save and a load are each set against their bare baseline in the same
// run, interleaved iteration by iteration so that the machine's noise falls
// on both: a raw nlohmann dump of the very document the save writes, and a
// raw parse (no callback) of its text. The counter `ratio` is the real
// thing's time over the baseline's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "common/variant.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/game_data_tasks.h"
#include "data/game_enums.h"
#include "disciple/disciple_data.h"
#include "managers/alchemy_manager.h"
#include "managers/building_manager.h"
#include "managers/combat_system.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/game_time_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "managers/sect_manager.h"
#include "managers/sutra_manager.h"
#include "managers/task_hall_manager.h"
#include "managers/training_manager.h"
#include "services.h"

#include "bare_cultivation.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The save service's developer notes would flood the report.
struct Quiet {
    ScopedWarningCapture capture;
    void drop() { capture.clear(); }
};

// Recruits `count` disciples who never die of age during a measurement. In
// bulk mode each addition only notes the change, so the indexes are built
// and the rank check runs once at the end, not once per disciple.
void fill_roster(DiscipleManagerBase& roster, int count) {
    roster.start_bulk_settle();
    for (int i = 0; i < count; ++i) {
        auto d = roster.create_disciple();
        d->lifespan = 1e9;
        roster.add_disciple(d);
    }
    roster.end_bulk_settle();
}

struct Game {
    explicit Game(int disciples) {
        services.start_all();
        fill_roster(*services.DiscipleManager, disciples);
        services.SaveManager->create_new_save(0);
        // The new game replaced the roster: fill it again for the measurement.
        fill_roster(*services.DiscipleManager, disciples);
    }
    const std::string& slot_text() const { return fake.files.files.at("sect_save_slot_0.dat"); }

    FakePlatform fake;
    Services services{fake.platform()};
};

// The document of the slot as nlohmann holds it without our reader's
// conversions (integers stay integers), so that dumping it gives back the
// very text the save wrote. Anything else means the baseline would measure
// another document: the run stops with an error.
bool same_document(benchmark::State& state, const Variant& doc, const std::string& text) {
    if (doc.dump(-1, ' ', false, Variant::error_handler_t::replace) == text) return true;
    state.SkipWithError("the baseline's document is not the one the save wrote");
    return false;
}

void report(benchmark::State& state, double real_seconds, double baseline_seconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["real_ms"] = real_seconds / n * 1e3;
    state.counters["baseline_ms"] = baseline_seconds / n * 1e3;
    state.counters["ratio"] = baseline_seconds > 0.0 ? real_seconds / baseline_seconds : 0.0;
}


// ---------------------------------------------------------------------------
// The training month alone: every disciple idle, of every rank and realm, a
// third of them with a martial skill from the catalogue and a fifth with one
// from the library.
// ---------------------------------------------------------------------------

struct TrainingGame {
    static constexpr std::uint64_t kSeed = 4242;

    explicit TrainingGame(int disciples) {
        services.start_all();
        auto& roster = *services.DiscipleManager;
        for (int i = 0; i < disciples; ++i) {
            auto d = roster.create_disciple();
            d->rank = i % 5;
            d->realm = (i * 7) % 70;
            if (i % 3 == 0) d->martial_skills.push_back(SkillEntry::catalogue(SkillKind::martial, "martial_metal_fan", i % 4));
            if (i % 5 == 0) d->martial_skills.push_back(SkillEntry::library(1 + i % 22, i % 3));
            d->mark_attr_cache_dirty();
            roster.add_disciple(d);
        }
    }
    FakePlatform fake;
    SeededRandom random{kSeed};
    Services services{Platform{fake.files, fake.wall_clock, fake.ticks, random, fake.audio, fake.images}};
};

// The same trips and duels over plain structs: the moves resolved and the
// final attributes read once, no roster, no dictionaries, no log.
namespace bare {

struct Move {
    double ratio = 1.0;
    double mp_cost = 0.0;
    std::int64_t cd = 0;
    std::int64_t current_cd = 0;
    std::int64_t layer = 0;
};
struct Side {
    double hp = 0, mp = 0, atk = 0, defense = 0, hit = 0, dodge = 0, crit = 0, crit_eff = 0;
    std::vector<Move> moves;
    bool alive = true;
    bool standing() const { return hp > 0.0 && alive; }
};
struct Disciple {
    double comprehension = 0;
    int rank = 0;
    int realm = 0;
    Side side;
    double exp = 0;
};

std::vector<Disciple> of_roster(const DiscipleManagerBase::DiscipleList& disciples) {
    std::vector<Disciple> out;
    for (const auto& d : disciples) {
        Disciple b;
        b.comprehension = d->comprehension;
        b.rank = d->rank;
        b.realm = d->realm;
        const Variant data = TaskHallManagerBase::disciple_to_combat_data(d.get());
        const auto unit = CombatSystemBase::make_unit(data);
        b.side = {unit.hp, unit.mp, unit.atk, unit.defense, unit.hit, unit.dodge, unit.crit, unit.crit_eff, {}, true};
        for (const auto& m : unit.martial_list) b.side.moves.push_back({m.ratio, m.mp_cost, m.cd, 0, m.layer});
        b.exp = d->cultivation_exp;
        out.push_back(std::move(b));
    }
    return out;
}

void act(Random& random, Side& a, Side& b) {
    if (b.dodge > a.hit && random.randf() < 0.5) return;
    std::int64_t ready = 0;
    for (const Move& m : a.moves) ready += (m.current_cd <= 0 && m.mp_cost <= a.mp) ? 1 : 0;
    const double reduction = std::clamp(b.defense / (b.defense + 600.0), 0.0, 0.7);
    double damage = 0.0;
    if (ready == 0) {
        damage = std::max(a.atk * (1.0 - reduction), static_cast<double>(GameData::MIN_DAMAGE));
    } else {
        std::int64_t pick = random.randi_range(0, ready - 1);
        for (Move& m : a.moves) {
            if (!(m.current_cd <= 0 && m.mp_cost <= a.mp) || pick-- > 0) continue;
            damage = std::max(m.ratio * (1.0 + static_cast<double>(m.layer) * 0.2) * a.atk * (1.0 - reduction),
                              static_cast<double>(GameData::MIN_DAMAGE));
            a.mp -= m.mp_cost;
            m.current_cd = m.cd;
            break;
        }
    }
    if (static_cast<double>(random.randi_range(0, 99)) < a.crit) damage *= a.crit_eff / 100.0;
    b.hp -= damage;
    if (b.hp <= 0.0) b.alive = false;
    for (Move& m : a.moves) {
        if (m.current_cd > 0) --m.current_cd;
    }
}

void pass(Random& random, std::vector<Disciple>& disciples, Side& me, Side& bandit) {
    for (Disciple& d : disciples) {
        if (random.randf() > 0.3 + d.comprehension * 0.005) continue;
        int kind = 0;
        if (d.rank >= GameData::DISCIPLE_RANK::NEI_MEN && random.randf() < 0.3) kind = 1;
        const GameData::TrainingEvent* trip = GameData::training_event(kind);
        const double mult = trip->reward_mult * (1.0 + d.comprehension * 0.02);
        if (random.randf() < trip->battle_chance) {
            me = d.side;
            const double boost = GameData::realm_boost(d.realm);
            const double r = static_cast<double>(d.realm);
            bandit.hp = 50.0 * boost;
            bandit.mp = 25.0 * boost;
            bandit.atk = 5.0 * boost;
            bandit.defense = 3.0 * boost;
            bandit.hit = 30.0 + r * 2.0;
            bandit.dodge = 5.0 + r;
            bandit.crit = r;
            bandit.crit_eff = 130.0 + r;
            bandit.moves.assign(1, Move{});
            bandit.alive = true;
            for (int round = 0; me.standing() && bandit.standing() && round < TrainingManagerBase::BANDIT_MAX_ROUNDS;) {
                ++round;
                act(random, me, bandit);
                if (!bandit.standing()) break;
                act(random, bandit, me);
            }
            if (bandit.standing()) continue;
        }
        d.exp += static_cast<double>(
            ToolUtils::clamp_real_to_int64(static_cast<double>(GameData::TRAINING_BASE_REWARD) * 0.5 * mult));
    }
}

}  // namespace bare

// ---------------------------------------------------------------------------
// One whole month, the same month every iteration. The game is made once,
// played a few months (so that tasks, posts and trips are under way) and
// saved; each iteration puts that slot file back, loads it, reseeds the
// draws, delivers what the load left for the next frame and warms what a
// running game has warm, all untimed, and then times the one frame that
// settles the month: the settlement with the
// cultivation, every month handler, and the delivery of the month's log.
//
// The baseline is the month's two walks over every disciple done bare over
// plain arrays of the same roster: the cultivation (bare_cultivation.h) and
// the training trips of the idle disciples (bare::pass). It is a floor, not
// the same month: the draws of the real month are shared with the task hall
// and the breakthroughs, so the two do not end with the same numbers.
// ---------------------------------------------------------------------------

struct MonthGame {
    static constexpr std::uint64_t kSeed = 20261231;
    static constexpr int kMonthsPlayed = 3;
    static constexpr const char* kSlot = "sect_save_slot_0.dat";

    explicit MonthGame(int disciples) {
        services.start_all();
        services.SaveManager->create_new_save(0);
        fill_roster(*services.DiscipleManager, disciples);
        for (int i = 0; i < kMonthsPlayed; ++i) play_month();
        services.SaveManager->save_game();
        slot = fake.files.files.at(kSlot);
    }

    // The fake ticks never move, so the month settles within the frame.
    void play_month() { services.game_loop.frame(GameData::BASE_SECONDS_PER_MONTH); }

    // A load leaves every disciple's attribute cache and residence hint cold,
    // which only the first month after it pays for; in a game under way the
    // month before has warmed them, as here.
    void restore() {
        fake.files.files[kSlot] = slot;  // a month's autosave may have written it
        services.SaveManager->load_slot_save(0);
        random.seed(kSeed);
        services.game_loop.frame(0.0);
        for (const auto& d : services.DiscipleManager->disciples) {
            d->calc_final_attr(0);
            services.SectManager->residence_of(*d);
        }
    }

    FakePlatform fake;
    SeededRandom random{kSeed};
    Services services{Platform{fake.files, fake.wall_clock, fake.ticks, random, fake.audio, fake.images}};
    std::string slot;
};

// What the month leaves behind, as the next save would write it.
std::string month_result(MonthGame& game) {
    game.services.SaveManager->save_to_slot(1);
    return game.fake.files.files.at("sect_save_slot_1.dat");
}

// The month's two walks done bare (see above) over the restored roster of a
// game, untimed set-up included: the records before their month and the
// plain structs of its idle disciples.
struct MonthBaseline {
    explicit MonthBaseline(MonthGame& game) {
        game.restore();
        for (const auto& d : game.services.DiscipleManager->disciples) pristine.push_back(*d);
        records = pristine;
        inputs = bare_cultivation::bare_inputs(game.services);
        plain_pristine = bare::of_roster(game.services.DiscipleManager->get_idle_disciples());
        plain = plain_pristine;
    }

    // One bare month from the same starting point every time: seconds.
    double run() {
        for (std::size_t i = 0; i < pristine.size(); ++i) records[i] = pristine[i];
        plain = plain_pristine;
        SeededRandom random(MonthGame::kSeed);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(bare_cultivation::bare_month(records, inputs, 1.0));
        bare::pass(random, plain, me, bandit);
        benchmark::ClobberMemory();
        return seconds_since(start);
    }

    std::vector<DiscipleData> pristine;
    std::vector<DiscipleData> records;
    std::vector<bare_cultivation::BareInputs> inputs;
    std::vector<bare::Disciple> plain_pristine;
    std::vector<bare::Disciple> plain;
    bare::Side me;
    bare::Side bandit;
};

// Every iteration must settle the very same month.
bool same_month_each_time(benchmark::State& state, MonthGame& game) {
    game.restore();
    game.play_month();
    const std::string first = month_result(game);
    game.restore();
    game.play_month();
    if (month_result(game) == first) return true;
    state.SkipWithError("the month settled from the restored state is not the same each time");
    return false;
}

// One timed month of a restored game: seconds.
double timed_month(MonthGame& game, Quiet& quiet) {
    game.restore();
    quiet.drop();
    const auto start = Clock::now();
    game.play_month();
    const double real = seconds_since(start);
    quiet.drop();
    return real;
}

void BM_WholeMonth(benchmark::State& state) {
    Quiet quiet;
    MonthGame game(static_cast<int>(state.range(0)));
    if (!same_month_each_time(state, game)) return;
    MonthBaseline baseline(game);

    double real_seconds = 0.0;
    double baseline_seconds = 0.0;
    for (auto _ : state) {
        const double real = timed_month(game, quiet);
        baseline_seconds += baseline.run();
        real_seconds += real;
        state.SetIterationTime(real);
    }
    report(state, real_seconds, baseline_seconds);
    state.counters["us_per_disciple"] =
        real_seconds * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeMonth)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// How the month grows with the roster: a game of kGrowthReference disciples
// and one of the row's size settle their month in turn, in alternating
// order, so that the shared machine's wandering and the process's history
// fall on both (BM_WholeMonth's rows, timed one after the other, give ratios
// from 1.3 to 1.9 between the same two sizes from run to run). The counter
// x_per_disciple is the larger roster's time per disciple over the smaller
// one's; bare_x_per_disciple is the same for the bare walks over both
// rosters, timed beside them: what the machine's memory alone adds.
constexpr int kGrowthReference = 10000;
constexpr int kGrowthWarmRounds = 5;

void BM_WholeMonthGrowth(benchmark::State& state) {
    Quiet quiet;
    MonthGame small(kGrowthReference);
    MonthGame large(static_cast<int>(state.range(0)));
    if (!same_month_each_time(state, small) || !same_month_each_time(state, large)) return;
    MonthBaseline small_bare(small);
    MonthBaseline large_bare(large);

    // The same month costs less after some rounds in a process than at its
    // start (by up to half at 10,000): both games play some untimed first.
    for (int round = 0; round < kGrowthWarmRounds; ++round) {
        timed_month(small, quiet);
        timed_month(large, quiet);
    }

    double small_s = 0.0, large_s = 0.0, small_bare_s = 0.0, large_bare_s = 0.0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        const bool small_first = rounds % 2 == 0;
        double both = 0.0;
        for (MonthGame* game : small_first ? std::array{&small, &large} : std::array{&large, &small}) {
            const double took = timed_month(*game, quiet);
            (game == &small ? small_s : large_s) += took;
            both += took;
        }
        // The bare walks take turns as well.
        const auto bare_order = small_first ? std::array{&small_bare, &large_bare} : std::array{&large_bare, &small_bare};
        for (MonthBaseline* bare : bare_order) {
            (bare == &small_bare ? small_bare_s : large_bare_s) += bare->run();
        }
        state.SetIterationTime(both);
        ++rounds;
    }
    const auto per_disciple_ns = [&](double seconds, int disciples) {
        return seconds * 1e9 / static_cast<double>(rounds) / static_cast<double>(disciples);
    };
    const double small_ns = per_disciple_ns(small_s, kGrowthReference);
    const double large_ns = per_disciple_ns(large_s, static_cast<int>(state.range(0)));
    state.counters["ns_per_disciple_10k"] = small_ns;
    state.counters["ns_per_disciple"] = large_ns;
    state.counters["x_per_disciple"] = small_ns > 0.0 ? large_ns / small_ns : 0.0;
    const double small_bare_ns = per_disciple_ns(small_bare_s, kGrowthReference);
    const double large_bare_ns = per_disciple_ns(large_bare_s, static_cast<int>(state.range(0)));
    state.counters["bare_x_per_disciple"] = small_bare_ns > 0.0 ? large_bare_ns / small_bare_ns : 0.0;
}
// Each round restores both games untimed (about a second at 50,000).
BENCHMARK(BM_WholeMonthGrowth)->Arg(50000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TrainingMonth(benchmark::State& state) {
    TrainingGame game(static_cast<int>(state.range(0)));
    auto& training = *game.services.TrainingManager;
    auto plain = bare::of_roster(game.services.DiscipleManager->disciples);
    bare::Side me;
    bare::Side bandit;

    // The baseline must be the same arithmetic: from the same seed both make
    // the same draws and gains.
    {
        game.random.seed(TrainingGame::kSeed);
        training.process_training();
        SeededRandom random(TrainingGame::kSeed);
        bare::pass(random, plain, me, bandit);
        const auto& roster = game.services.DiscipleManager->disciples;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            if (plain[i].exp != roster[i]->cultivation_exp) {
                state.SkipWithError("the bare pass is not the training's arithmetic");
                return;
            }
        }
    }

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) training.process_training();
    const auto live = std::chrono::steady_clock::now() - start;

    SeededRandom random(TrainingGame::kSeed);
    const auto bare_start = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) bare::pass(random, plain, me, bandit);
    const auto bare_time = std::chrono::steady_clock::now() - bare_start;
    benchmark::DoNotOptimize(plain.data());

    const double passes = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(bare_time).count() / passes;
    state.counters["x_bare"] = std::chrono::duration<double>(live).count() /
                               std::max(std::chrono::duration<double>(bare_time).count(), 1e-12);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TrainingMonth)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// A fixed game: one seed, a roster with every post (tasks, mines, the garden,
// a furnace, the pavilion's books on every floor, training), played month by
// month and by skips, and saved. Work on the month's speed must leave this
// text unchanged to the byte. With SECT_PLAYED_GAME_TEXT naming a file, the
// first run writes the text there and every later run compares against it
// (the row fails on a difference); the counter `digest` is the text's hash.
// ---------------------------------------------------------------------------

std::string played_game_text(int disciples, int months) {
    FakePlatform fake;
    SeededRandom random{777};
    Services services{Platform{fake.files, fake.wall_clock, fake.ticks, random, fake.audio, fake.images}};
    services.start_all();
    services.SaveManager->create_new_save(0);
    auto& roster = *services.DiscipleManager;
    services.ResourceManager->add_ling_shi(50'000'000);
    services.ResourceManager->add_ling_cao(500'000);
    namespace BT = GameData::BUILDING_TYPE;
    for (int type : {BT::TASK_HALL, BT::LING_FIELD, BT::MINE, BT::ALCHEMY, BT::SCRIPTURE_PAV}) {
        for (int i = 0; i < 3; ++i) services.BuildingManager->upgrade_building(type);
    }
    services.SutraManager->upgrade_sutra();
    roster.start_bulk_settle();
    for (int i = 0; i < disciples; ++i) {
        auto d = roster.create_disciple();
        d->realm = (i * 7) % 60;
        d->rank = i % 5;
        d->comprehension = 5.0 + (i % 40);
        if (i % 3 == 0) d->martial_skills.push_back(SkillEntry::catalogue(SkillKind::martial, "martial_metal_fan", i % 4));
        if (i % 5 == 0) d->martial_skills.push_back(SkillEntry::library(1 + i % 22, i % 3));
        if (i % 4 == 0) d->learned_skills.push_back(SkillEntry::library(1 + i % 14, i % 2));
        if (i % 9 == 0) d->lifespan = 1.5;  // some die of age during the game
        d->mark_attr_cache_dirty();
        roster.add_disciple(d);
    }
    roster.end_bulk_settle();

    // Books of every grade on every floor of both towers.
    const char* masters[] = {"skill_fan_jin", "skill_fan_mu", "skill_ling_shui", "skill_ling_huo",
                             "skill_xian_tu",  "skill_xian_wu", "skill_shen_jin",  "skill_fan_wuxing"};
    const char* martials[] = {"martial_none_fan", "martial_fire_fan", "martial_water_ling", "martial_wood_ling",
                              "martial_earth_xian", "martial_metal_xian", "martial_none_shen", "martial_fire_shen"};
    for (int i = 0; i < 8; ++i) {
        services.ResourceManager->add_manual_item(masters[i], SutraManagerBase::MANUAL_MASTER);
        services.SutraManager->assign_master_to_floor(masters[i], 1 + i / 2);
        services.ResourceManager->add_manual_item(martials[i], SutraManagerBase::MANUAL_MARTIAL);
        services.SutraManager->assign_martial_to_floor(martials[i], 1 + i / 2);
    }

    auto post_everyone = [&] {
        for (int i = 0; i < 4; ++i) services.MineManager->explore_new_mine();
        for (const auto& mine : services.MineManager->get_all_mines()) {
            const auto free = roster.get_idle_disciples();
            if (free.empty() || mine.value("guarded", false)) continue;
            services.MineManager->assign_guard(mine["mine_uid"].get<std::string>(), free.back()->id);
        }
        if (services.FieldManager->get_current_disciple_id() < 0 && !roster.get_idle_disciples().empty()) {
            services.FieldManager->assign_disciple(roster.get_idle_disciples().front()->id);
        }
        for (int f = 0; f < services.FieldManager->get_field_count(); ++f) {
            services.FieldManager->plant_crop(f, f % 2 == 0 ? "ling_cao_basic" : "longevity_grass_yellow");
        }
        services.ResourceManager->add_item("ling_cao_basic", 20);
        if (!services.AlchemyManager->get_furnace(0).value("is_active", false) && !roster.get_idle_disciples().empty()) {
            services.AlchemyManager->assign_alchemist(0, roster.get_idle_disciples().front()->id);
            services.AlchemyManager->start_alchemy(0, "xiu_wei_pill_small", true);
        }
    };
    post_everyone();
    for (int month = 0; month < months; ++month) {
        // Every fifth step a skip of three months.
        services.game_loop.frame(GameData::BASE_SECONDS_PER_MONTH * (month % 5 == 4 ? 3.0 : 1.0));
        if (month % 12 == 11) post_everyone();
    }
    services.SaveManager->save_to_slot(1);
    return fake.files.files.at("sect_save_slot_1.dat");
}

void BM_PlayedGameText(benchmark::State& state) {
    Quiet quiet;
    std::string text;
    for (auto _ : state) {
        text = played_game_text(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        quiet.drop();
    }
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    state.counters["digest"] = static_cast<double>(hash >> 12);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    const char* path = std::getenv("SECT_PLAYED_GAME_TEXT");
    if (path == nullptr || *path == '\0') return;
    const std::string file = std::string(path) + "." + std::to_string(state.range(0)) + "." +
                             std::to_string(state.range(1));
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::ofstream(file, std::ios::binary) << text;
        return;
    }
    std::stringstream kept;
    kept << in.rdbuf();
    if (kept.str() != text) state.SkipWithError("the fixed game's save is not the text kept in SECT_PLAYED_GAME_TEXT");
}
BENCHMARK(BM_PlayedGameText)->Args({300, 40})->Args({2000, 14})->Iterations(1)->Unit(benchmark::kMillisecond);

// save_game against Variant::dump of the document it writes.
void BM_SaveGame(benchmark::State& state) {
    Quiet quiet;
    Game game(static_cast<int>(state.range(0)));
    game.services.SaveManager->save_game();
    const Variant doc = Variant::parse(game.slot_text());
    if (!same_document(state, doc, game.slot_text())) return;
    state.counters["text_bytes"] = static_cast<double>(game.slot_text().size());

    double real = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(game.services.SaveManager->save_game());
        real += seconds_since(start);

        state.PauseTiming();
        quiet.drop();
        const auto base_start = Clock::now();
        std::string text = doc.dump(-1, ' ', false, Variant::error_handler_t::replace);
        benchmark::DoNotOptimize(text.data());
        baseline += seconds_since(base_start);
        state.ResumeTiming();
    }
    report(state, real, baseline);
    same_document(state, doc, game.slot_text());
    // The share of the records' own conversion, which the save cannot avoid.
    const auto convert_start = Clock::now();
    for (const auto& d : game.services.DiscipleManager->disciples) {
        Variant record = d->to_dict();
        benchmark::DoNotOptimize(record.size());
    }
    state.counters["to_dict_ms"] = seconds_since(convert_start) * 1e3;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveGame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// load_slot_save against Variant::parse of the slot's text.
void BM_LoadSlot(benchmark::State& state) {
    Quiet quiet;
    Game game(static_cast<int>(state.range(0)));
    game.services.SaveManager->save_game();
    const std::string text = game.slot_text();
    if (!same_document(state, Variant::parse(text), text)) return;

    double real = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(game.services.SaveManager->load_slot_save(0));
        real += seconds_since(start);

        state.PauseTiming();
        quiet.drop();
        const auto base_start = Clock::now();
        {
            Variant parsed = Variant::parse(text);
            benchmark::DoNotOptimize(parsed.size());
        }
        baseline += seconds_since(base_start);
        state.ResumeTiming();
    }
    report(state, real, baseline);
    // The share of the records' own conversion, which the load cannot avoid.
    const Variant& saved = game.services.SaveManager->raw_save_data["disciples"];
    const auto convert_start = Clock::now();
    for (const auto& entry : saved) {
        DiscipleData d = DiscipleData::from_dict(&game.services, entry);
        benchmark::DoNotOptimize(d.id);
    }
    state.counters["from_dict_ms"] = seconds_since(convert_start) * 1e3;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSlot)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
