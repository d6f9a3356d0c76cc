/*
 * Builds the title screen and carries out what the save-slot popup asks for. The popup is made on
 * the first press of the enter button, connected once and then reused. Creating and deleting a
 * save go through SaveManager here, while a loaded save only needs the change of screen. A failed
 * creation or deletion is logged and leaves the player on this screen.
 */
#include "ui/splash/splash_root.h"

#include "common/warning.h"
#include "data/game_data_items.h"
#include "managers/save_manager.h"
#include "services.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/save/save_select_popup.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

namespace {

const QString kTag = QStringLiteral("SplashRoot");
const QString kMainScreen = QStringLiteral("ui/main/main");

}  // namespace

SplashRoot::SplashRoot(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(kTag);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // If the layout can't be loaded, both button pointers stay null and the screen comes up empty,
    // which is why they are tested before connecting.
    if (QWidget* form = ctx.loader().load_layout(QStringLiteral("ui/splash/SplashRoot"))) {
        box->addWidget(form);
        _btn_enter = find_control<QPushButton>(form, u"ButtonVBox/BtnEnterGame", kTag);
        _btn_quit = find_control<QPushButton>(form, u"ButtonVBox/BtnQuitGame", kTag);
    }
    // Here the back action ends the program; the main screen turns this off
    // while it is shown.
    ctx.platform.set_quit_on_back(true);
    init_ui_grid_column(ctx.platform.visible_screen_width());

    ctx.theme.apply_texture_button_styles(_btn_enter);
    ctx.theme.apply_texture_button_styles(_btn_quit);
    if (_btn_enter) connect(_btn_enter, &QPushButton::clicked, this, &SplashRoot::_on_enter_pressed);
    if (_btn_quit) connect(_btn_quit, &QPushButton::clicked, this, [this] { _ctx.platform.quit_program(); });
}

void SplashRoot::init_ui_grid_column(double base_ui_width) {
    int& columns = _ctx.services.GameData.global_grid_column_count;
    // Zero means not fixed yet. The count lives in the shared GameData, so a title screen built
    // later in the run keeps the first value even if the width has changed.
    if (columns != 0) return;
    columns = GameData::grid_column_count_for_width(base_ui_width);
}

void SplashRoot::_on_enter_pressed() {
    // Later presses only show the existing popup. Running the connections below again would handle
    // each of its signals twice.
    if (_popup) {
        _popup->show_popup();
        return;
    }
    _popup = SaveSelectPopup::create(_ctx, this);
    if (!_popup) return;
    stretch_over_parent(_popup);
    connect(_popup, &SaveSelectPopup::save_loaded, this, [this] { _ctx.host.change_screen_to(kMainScreen); });
    connect(_popup, &SaveSelectPopup::close_requested, this, [this] {
        if (_popup) _popup->hide_popup();
    });
    connect(_popup, &SaveSelectPopup::request_new_save, this, &SplashRoot::_on_new_save);
    connect(_popup, &SaveSelectPopup::request_delete_slot, this, &SplashRoot::_on_delete_slot);
    // The popup raises this tip on a failed load; the player is told here.
    connect(_popup, &SaveSelectPopup::show_tip, this, &SplashRoot::_on_load_failed);
    // The popup is new: it shows itself at the end of the frame.
    _ctx.frame_end().defer(_popup, [popup = _popup] {
        if (popup) popup->show_popup();
    });
}

void SplashRoot::_on_new_save(int slot_index) {
    push_note(fmt::sprintf("[SplashRoot] 收到 request_new_save 信号, slot_index=%d, 开始创建存档", slot_index));
    auto* save = _ctx.services.SaveManager.get();
    bool created = false;
    if (!save) {
        push_warning("[SplashRoot] SaveManager 为空，无法创建存档");
    } else {
        // Without a manager created stays false, so that case also ends in the failure branch
        // below. The popup is then left open and the screen doesn't change.
        created = save->create_new_save(slot_index);
    }
    if (!created) {
        push_warning(fmt::sprintf("[SplashRoot] 新建存档失败，slot_index=%d", slot_index));
        return;
    }
    if (_popup) _popup->hide_popup();
    _ctx.host.change_screen_to(kMainScreen);
}

void SplashRoot::_on_delete_slot(int slot_index) {
    // Slots count from zero in code and from one for the player: slot_index 0 is shown as 1.
    const QString tip = QString::fromStdString(fmt::sprintf("确定要删除存档 %d 吗？此操作不可恢复！", slot_index + 1));
    UIHelper::show_confirm_warn(
        _ctx, this, QStringLiteral("删除存档"), tip, QStringLiteral("确认删除"), QStringLiteral("取消"),
        [this, slot_index] {
            // The manager is fetched when the player confirms, not when the question is asked.
            auto* save = _ctx.services.SaveManager.get();
            bool deleted = false;
            if (!save) {
                push_warning("[SplashRoot] SaveManager 为空，无法删除存档");
            } else {
                deleted = save->delete_slot_save(slot_index);
            }
            if (!deleted) {
                push_warning(fmt::sprintf("[SplashRoot] 删除存档失败，slot_index=%d", slot_index));
                return;
            }
            // Reached only after a successful deletion. The popup is tested because it may have
            // gone while the question was open.
            if (_popup) _popup->show_popup();
        },
        {}, 260, 150);
}

void SplashRoot::_on_load_failed(const QString& message) {
    UIHelper::show_confirm_normal(_ctx, this, QStringLiteral("加载失败"), message, QStringLiteral("我知道了"),
                                  QString());
}
