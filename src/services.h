#pragma once

#include <memory>

#include "common/game_loop.h"
#include "common/platform.h"
#include "data/game_data_state.h"

class AdManagerBase;
class AlchemyManagerBase;
class AudioManagerBase;
class BuildingManagerBase;
class CombatSystemBase;
class DiscipleManagerBase;
class DiscipleViewModelBase;
class FieldManagerBase;
class GameTimeManagerBase;
class LogManagerBase;
class MainViewModelBase;
class MartialSkillManagerBase;
class MineManagerBase;
class ResourceManagerBase;
class SaveManagerBase;
class SectSandBoxViewModelBase;
class SectManagerBase;
class SkillManagerBase;
class SutraManagerBase;
class TaskHallManagerBase;
class TrainingManagerBase;

// The services context: one object of every global service, named as the game
// names it. Two phases: the constructor builds every service (constructors
// only store the context), start_all() then starts them one at a time in one
// fixed order, which is also the order of subscription to month_changed.
class Services {
public:
    explicit Services(Platform platform);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    void start_all();
    bool started() const { return _started; }

    // Platform.
    FileStore& files;
    WallClock& wall_clock;
    Ticks& ticks;
    Random& random;
    AudioBackend& audio;
    ImageLoader& images;
    GameLoop game_loop;

    // Run-time fields of the game tables (the tables themselves are the
    // constants of namespace GameData).
    GameDataState GameData;

    // Services.
    std::unique_ptr<SaveManagerBase> SaveManager;
    std::unique_ptr<AudioManagerBase> AudioManager;
    std::unique_ptr<AdManagerBase> AdManager;
    std::unique_ptr<GameTimeManagerBase> GameTimeManager;
    std::unique_ptr<LogManagerBase> LogManager;
    std::unique_ptr<ResourceManagerBase> ResourceManager;
    std::unique_ptr<BuildingManagerBase> BuildingManager;
    std::unique_ptr<SectManagerBase> SectManager;
    std::unique_ptr<DiscipleManagerBase> DiscipleManager;
    std::unique_ptr<SkillManagerBase> SkillManager;
    std::unique_ptr<MartialSkillManagerBase> MartialSkillManager;
    std::unique_ptr<SutraManagerBase> SutraManager;
    std::unique_ptr<TaskHallManagerBase> TaskHallManager;
    std::unique_ptr<CombatSystemBase> CombatSystem;
    std::unique_ptr<TrainingManagerBase> TrainingManager;
    std::unique_ptr<MineManagerBase> MineManager;
    std::unique_ptr<AlchemyManagerBase> AlchemyManager;
    std::unique_ptr<FieldManagerBase> FieldManager;

    // View models.
    std::unique_ptr<DiscipleViewModelBase> DiscipleViewModel;
    std::unique_ptr<MainViewModelBase> MainViewModel;
    std::unique_ptr<SectSandBoxViewModelBase> SectSandBoxViewModel;

private:
    bool _started = false;
};
