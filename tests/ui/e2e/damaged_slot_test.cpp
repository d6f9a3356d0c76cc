/*
 * Follows a save without its sect section from the title screen into the game and through the next
 * save. The fixture makes a real save in slot 0, cuts the section out, writes the text back and
 * only then opens the title screen. The test loads it by pressing the card's button, then checks
 * the warning, the surviving roster, the notice and the separate copy of the file. Saves live in
 * the world's fake file map, which the test reads directly.
 */
#include "ui/save/slot_screen_support.h"

#include "managers/disciple_manager.h"
#include "managers/save_manager.h"
#include "managers/sect_manager.h"

#include <QLabel>
#include <QPushButton>

#include <string>

#include "ui/common/popup_confirm_normal.h"
#include "ui/kit/popup_layer.h"
#include "ui/main/main_screen.h"
#include "ui/save/save_select_popup.h"
#include "ui/save/save_slot_card.h"
#include "ui/screen_registry.h"
#include "ui/splash/splash_root.h"

namespace {

// The game's own screens from the title screen on, with a slot whose save
// lost a section.
class DamagedSlotTest : public ::testing::Test {
protected:
    DamagedSlotTest() {
        register_game_screens(world.host());
        // A game played and saved, then cut short by the loss of its sect.
        SaveManagerBase& save = *world.services.SaveManager;
        EXPECT_TRUE(save.create_new_save(0));
        // Three disciples give the test something outside the lost section to count after the
        // load.
        for (int i = 0; i < 3; ++i) {
            world.services.DiscipleManager->add_disciple(world.services.DiscipleManager->create_disciple());
        }
        world.services.SectManager->sect_name = "玄天宗";
        EXPECT_TRUE(save.save_game());
        Variant doc = parse_json_text(world.fake.files.files.at(slot_path)).value_or(Variant());
        doc.erase("sect");
        // Holds the damaged text exactly as it goes into the slot, not the text save_game() wrote;
        // the copy is later compared with this string.
        original = to_json_text(doc);
        put_slot_text(world, 0, original);
        EXPECT_TRUE(world.host().change_screen_now(MainScreen::SPLASH_LAYOUT));
        QCoreApplication::processEvents();
    }

    // Gives nullptr while another screen is current, such as the title screen, and notice() relies
    // on that.
    MainScreen* main() { return qobject_cast<MainScreen*>(world.host().current()); }
    QPushButton* shown_button(QWidget* root, const QString& name) {
        if (!root) return nullptr;
        // The search covers the whole tree below root, hidden widgets included, so a button of the
        // same name on a closed panel has to be passed over.
        for (QPushButton* b : root->findChildren<QPushButton*>(name)) {
            if (b->isVisible()) return b;
        }
        return nullptr;
    }
    // The title screen's card of the slot, its popup opened first.
    SaveSlotCard* slot_card(int slot) {
        auto* title = qobject_cast<SplashRoot*>(world.host().current());
        if (!title) return nullptr;
        // The enter button is pressed only when the popup is not already showing, so repeated
        // calls are fine.
        if (!title->save_popup() || !title->save_popup()->isVisible()) {
            tap(world, shown_button(title, QStringLiteral("BtnEnterGame")));
            world.frame();
        }
        // value() gives nullptr for a slot that has no card, which the caller must check.
        return title->save_popup() ? title->save_popup()->cards().value(slot) : nullptr;
    }
    // The notice open over the main screen, or nullptr.
    PopupConfirmNormal* notice() {
        PopupLayer* layer = main() ? main()->popup_layer() : nullptr;
        if (!layer) return nullptr;
        for (QWidget* p : layer->popups()) {
            if (auto* n = qobject_cast<PopupConfirmNormal*>(p)) return n;
        }
        return nullptr;
    }

    const std::string slot_path = SaveManagerBase::get_slot_path(0);
    const std::string copy_path = SaveManagerBase::get_damaged_copy_path(0);
    ScreenWorld world;
    // Declared after world, so it is built before the constructor body runs and catches warnings
    // from the setup as well as from the load.
    ScopedWarningCapture warnings;
    std::string original;
};

TEST_F(DamagedSlotTest, APartlyReadSlotIsToldOverTheMainScreenAndItsOriginalOutlivesTheNextSave) {
    SaveSlotCard* card = slot_card(0);
    ASSERT_NE(card, nullptr);
    tap(world, shown_button(card, QStringLiteral("BtnLoad")));
    world.frame();
    world.frame();
    ASSERT_NE(main(), nullptr);
    EXPECT_TRUE(warnings.contains("[读档] 存档的 sect 部分缺失或类型不符"));
    // All three are back: the missing section did not cost the roster.
    EXPECT_EQ(world.services.DiscipleManager->get_disciple_count(), 3);

    PopupConfirmNormal* told = notice();
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->isVisible());
    EXPECT_EQ(told->findChild<QLabel*>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("存档部分损坏"));
    EXPECT_EQ(told->findChild<QLabel*>(QStringLiteral("TipContentLabel"))->text(),
              QStringLiteral("部分内容无法读取，已按新游戏补齐；原存档已另存一份。"));
    EXPECT_EQ(told->get_confirm_text(), QStringLiteral("我知道了"));
    save_screenshot(&world.window, "main_partial_load_notice");
    // Checked first because at() below needs the entry to exist.
    ASSERT_TRUE(world.fake.files.files.count(copy_path));
    EXPECT_EQ(world.fake.files.files.at(copy_path), original);

    tap(world, shown_button(told, QStringLiteral("BtnConfirm")));
    world.frame();
    EXPECT_EQ(notice(), nullptr);

    // The save writes the mended game into the slot; the copy stays as read.
    ASSERT_TRUE(world.services.SaveManager->save_game());
    const Variant saved = parse_json_text(world.fake.files.files.at(slot_path)).value_or(Variant());
    // The section was erased from the slot's text, so finding it here shows that the save wrote
    // out the running game.
    EXPECT_TRUE(saved.contains("sect"));
    // Had this save refreshed the copy too, the copy would now hold a sect section and differ from
    // original.
    EXPECT_EQ(world.fake.files.files.at(copy_path), original);
    // Told once: the notice does not come back with the next main screen.
    world.frame();
    EXPECT_EQ(notice(), nullptr);
}

}  // namespace
