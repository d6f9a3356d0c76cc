#pragma once

#include "common/json_text.h"
#include "common/variant.h"

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>

#include "ui/screen_fixture.h"

// A press as the player makes it: at a point of `target`, delivered to the
// window, which finds the widget under the point itself.
inline void tap(ScreenWorld& world, QWidget* target, QPoint local = QPoint(-1, -1)) {
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->isVisible()) << target->objectName().toStdString();
    if (local.x() < 0) local = target->rect().center();
    const QPoint at = target->mapTo(&world.window, local);
    QTest::mouseClick(world.device(), Qt::LeftButton, Qt::NoModifier, world.device_point(at));
}

// A slot file holding a game at `total_months`, last played at `last_play`.
inline void put_slot_game(ScreenWorld& world, int slot, std::int64_t total_months, std::int64_t last_play) {
    const Variant doc = {{"create_time", 1000},
                         {"last_play_time", last_play},
                         {"play_duration", 3},
                         {"time", {{"total_months", total_months}}},
                         {"resources", {{"ling_shi", 4321}}}};
    world.fake.files.files["sect_save_slot_" + std::to_string(slot) + ".dat"] = to_json_text(doc);
}

inline void put_slot_text(ScreenWorld& world, int slot, const std::string& text) {
    world.fake.files.files["sect_save_slot_" + std::to_string(slot) + ".dat"] = text;
}
