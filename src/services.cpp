#include "services.h"

#include "managers/game_time_manager.h"
#include "managers/skill_manager.h"

Services::Services(Platform platform)
    : files(platform.files),
      wall_clock(platform.wall_clock),
      ticks(platform.ticks),
      random(platform.random),
      audio(platform.audio),
      images(platform.images),
      GameTimeManager(std::make_unique<GameTimeManagerBase>(*this)),
      SkillManager(std::make_unique<SkillManagerBase>(*this)) {}

Services::~Services() = default;

void Services::start_all() {
    if (_started) return;
    _started = true;
    // The one start list. Its order is the order of subscription to
    // month_changed; keep it in step with the test that pins it.
    SkillManager->start();
    GameTimeManager->start();
}
