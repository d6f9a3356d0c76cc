#include "services.h"

#include "managers/ad_manager.h"
#include "managers/alchemy_manager.h"
#include "managers/audio_manager.h"
#include "managers/building_manager.h"
#include "managers/combat_system.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/martial_skill_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "managers/sect_manager.h"
#include "managers/skill_manager.h"
#include "managers/sutra_manager.h"
#include "managers/task_hall_manager.h"
#include "managers/training_manager.h"
#include "viewmodel/disciple_view_model.h"
#include "viewmodel/main_view_model.h"
#include "viewmodel/sect_sand_box_view_model.h"

Services::Services(Platform platform)
    : files(platform.files),
      wall_clock(platform.wall_clock),
      ticks(platform.ticks),
      random(platform.random),
      audio(platform.audio),
      images(platform.images),
      SaveManager(std::make_unique<SaveManagerBase>(*this)),
      AudioManager(std::make_unique<AudioManagerBase>(*this)),
      AdManager(std::make_unique<AdManagerBase>(*this)),
      GameTimeManager(std::make_unique<GameTimeManagerBase>(*this)),
      LogManager(std::make_unique<LogManagerBase>(*this)),
      ResourceManager(std::make_unique<ResourceManagerBase>(*this)),
      BuildingManager(std::make_unique<BuildingManagerBase>(*this)),
      SectManager(std::make_unique<SectManagerBase>(*this)),
      DiscipleManager(std::make_unique<DiscipleManagerBase>(*this)),
      SkillManager(std::make_unique<SkillManagerBase>(*this)),
      MartialSkillManager(std::make_unique<MartialSkillManagerBase>(*this)),
      SutraManager(std::make_unique<SutraManagerBase>(*this)),
      TaskHallManager(std::make_unique<TaskHallManagerBase>(*this)),
      CombatSystem(std::make_unique<CombatSystemBase>(*this)),
      TrainingManager(std::make_unique<TrainingManagerBase>(*this)),
      MineManager(std::make_unique<MineManagerBase>(*this)),
      AlchemyManager(std::make_unique<AlchemyManagerBase>(*this)),
      FieldManager(std::make_unique<FieldManagerBase>(*this)),
      DiscipleViewModel(std::make_unique<DiscipleViewModelBase>(*this)),
      MainViewModel(std::make_unique<MainViewModelBase>(*this)),
      SectSandBoxViewModel(std::make_unique<SectSandBoxViewModelBase>(*this)) {}

Services::~Services() = default;

void Services::start_all() {
    if (_started) return;
    _started = true;
    // The one start list. The month handlers subscribe in this order, and
    // month_changed calls them in it: the settlement of MainViewModel first,
    // then the services that settle themselves (the furnaces, the sect's
    // monthly adjustment, the task hall, the training). The save service
    // starts before the audio (the stored volumes) and the skill library
    // before the main view model (its cached skill count). Keep it in step
    // with the test that pins it.
    SaveManager->start();
    AudioManager->start();
    AdManager->start();
    LogManager->start();
    ResourceManager->start();
    BuildingManager->start();
    SkillManager->start();
    MartialSkillManager->start();
    DiscipleManager->start();
    DiscipleViewModel->start();
    SutraManager->start();
    MineManager->start();
    FieldManager->start();
    CombatSystem->start();
    // The month handlers, in their order.
    MainViewModel->start();
    AlchemyManager->start();
    SectManager->start();
    TaskHallManager->start();
    TrainingManager->start();
    // The sect map's cache reads the month's outcome, so it refreshes last.
    SectSandBoxViewModel->start();
    GameTimeManager->start();

    // The frame steps, after the tasks that wait for the next frame: the
    // clock first, then the log's delivery, so the lines of the months that
    // pass in a frame reach the view in that same frame.
    game_loop.add_frame_step("clock", [this](double delta) { GameTimeManager->process_frame(delta); });
    game_loop.add_frame_step("log", [this](double delta) { LogManager->process_frame(delta); });
}
