/*
 * Shows one cave, named by _current_uid, and turns the player's upgrade, rename and reset clicks
 * into SectManager calls. create loads the layout and runs _setup, which finds the controls and
 * connects the buttons; setup_with_uid then stores the uid and calls refresh. refresh rebuilds the
 * detail lines from the sect's live data, so the class stores the uid and no copy of the cave. The
 * three action handlers share one path: call the manager, read "ok" and "reason" from its result,
 * log the outcome, and refresh on success.
 */
#include "ui/residence/cave_detail_popup.h"

#include "common/tool_utils.h"
#include "data/palette.h"
#include "managers/sect_manager.h"
#include "services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/text_look.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/residence/residence_style.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {
const QString kTag = QStringLiteral("CaveDetailPopup");

// A result without an "ok" entry counts as a failure, so the handlers report success only when the
// manager says so.
bool result_ok(const Variant& result) { return ToolUtils::get_dict_bool(result, "ok", false); }
std::string result_reason(const Variant& result) { return get_dict_string(result, "reason", ""); }
}  // namespace

CaveDetailPopup::CaveDetailPopup(UiContext& ctx, QWidget* parent) : PopupWindow(ctx, parent) {}

// Loads the popup without a parent, sets it up, and only then attaches and centres it, so its
// controls are ready before it joins the parent. Returns null when the layout cannot be loaded,
// and callers must check for that. The last refresh runs with no uid yet, so the popup shows the
// 未指定洞府 line until setup_with_uid is called.
CaveDetailPopup* CaveDetailPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<CaveDetailPopup>(QStringLiteral("ui/residence/CaveDetailPopup"), nullptr, kTag);
    if (!popup) return nullptr;
    popup->_setup();
    if (parent) {
        popup->setParent(parent);
        popup->popup_centered(kWindowSize);
    }
    popup->refresh();
    return popup;
}

void CaveDetailPopup::enter_tree() { popup_centered(kWindowSize); }

// Runs once, before the first refresh: refresh does nothing while _detail_box is null, and a
// second run would connect the buttons twice, so that one click acted two times.
void CaveDetailPopup::_setup() {
    UIHelper::create_nine_panel(ctx(), this);
    _detail_box = find_control<QWidget>(this, u"OuterVBox/DetailScroll/DetailBox", kTag);
    // make_scroll_clear returns at once on null, so the lookup result needs no check here.
    make_scroll_clear(find_control_quiet<QWidget>(this, u"OuterVBox/DetailScroll"));
    _rename_panel = find_control<QWidget>(this, u"OuterVBox/RenamePanel", kTag);
    _name_edit = find_control<QLineEdit>(this, u"OuterVBox/RenamePanel/RenameVBox/NameLineEdit", kTag);
    _upgrade_btn = find_control<QPushButton>(this, u"OuterVBox/BottomRow/UpgradeBtn", kTag);
    auto* back_btn = find_control<QPushButton>(this, u"OuterVBox/TopBar/BackBtn", kTag);
    auto* rename_btn = find_control<QPushButton>(this, u"OuterVBox/RenamePanel/RenameVBox/RenameBtnRow/ConfirmRenameBtn", kTag);
    auto* reset_btn = find_control<QPushButton>(this, u"OuterVBox/RenamePanel/RenameVBox/RenameBtnRow/ResetNameBtn", kTag);

    style_residence_label(find_control<QLabel>(this, u"OuterVBox/TopBar/TitleLabel", kTag),
                          UiStyleManager::C_SEM_TEXT_TITLE, 26);
    style_residence_label(find_control<QLabel>(this, u"OuterVBox/RenamePanel/RenameVBox/RenameTitle", kTag),
                          UiStyleManager::C_SCENE_SECT_DONGZHU, 20);
    if (_rename_panel) set_style_override(_rename_panel, StyleSlot::Panel, UiStyleManager::create_panel_style());
    // The braced list must hold a single pointer type, hence .data() on _upgrade_btn, which is a
    // QPointer while the others are raw pointers.
    for (QPushButton* btn : {back_btn, rename_btn, reset_btn, _upgrade_btn.data()}) {
        ctx().theme.apply_texture_button_styles(btn);
        set_pixel_size(btn, RESIDENCE_BUTTON_PX);
    }
    set_pixel_size(_name_edit, RESIDENCE_BUTTON_PX);
    if (back_btn) {
        connect(back_btn, &QPushButton::clicked, this, [this] {
            // closed goes out before the popup is queued for freeing, so listeners run while it is
            // still whole.
            Q_EMIT closed();
            FrameEnd::free_later(this);
        });
    }
    if (_upgrade_btn) connect(_upgrade_btn, &QPushButton::clicked, this, [this] { _on_upgrade(); });
    if (rename_btn) connect(rename_btn, &QPushButton::clicked, this, [this] { _on_rename(); });
    if (reset_btn) connect(reset_btn, &QPushButton::clicked, this, [this] { _on_reset(); });
    if (_name_edit) _name_edit->setPlaceholderText(QStringLiteral("请输入2-8 个字的中文名称"));
}

// Serves for the first fill and for a switch to another cave. The uid is not checked here; refresh
// shows a message for an empty or unknown one.
void CaveDetailPopup::setup_with_uid(const QString& uid) {
    _current_uid = uid;
    refresh();
}

// The state with no cave to show: one message, and the controls that act on a cave are switched
// off. It appends to the box, so refresh clears the box first. A later refresh that finds a cave
// shows the rename panel again and sets the button anew.
void CaveDetailPopup::_show_single_line(const QString& text) {
    add_residence_line(_detail_box, text, UiStyleManager::C_SEM_TEXT_EMPTY, 20);
    if (_upgrade_btn) _upgrade_btn->setEnabled(false);
    if (_rename_panel) _rename_panel->hide();
}

void CaveDetailPopup::refresh() {
    SectManagerBase* sect = ctx().services.SectManager.get();
    // Checked before the clearing, so that without the manager the old lines stay instead of
    // leaving an empty box.
    if (!_detail_box || !sect) return;
    clear_residence_box(_detail_box);
    if (_current_uid.isEmpty()) {
        _show_single_line(QStringLiteral("未指定洞府"));
        return;
    }
    const Variant* found = sect->get_residence_live_by_uid(_current_uid.toStdString());
    if (!found || !found->is_object()) {
        _show_single_line(QStringLiteral("未找到洞府"));
        return;
    }
    // The lines below all read this one copy, not the manager's own entry through the pointer.
    const Variant cave = *found;
    if (_rename_panel) _rename_panel->show();

    // Missing values read as 1, so a cave with neither entry shows "Lv 1 / 1": it counts as fully
    // upgraded, gets no cost line and its button is disabled.
    const std::int64_t level = get_dict_int(cave, "level", 1);
    const std::int64_t max_level = get_dict_int(cave, "max_level", 1);
    const std::string custom_name = get_dict_string(cave, "custom_name", "");
    const std::string master = get_dict_string(cave, "master_uid", "");
    const auto followers = static_cast<std::int64_t>(ToolUtils::get_dict_array(cave, "follow_list").size());

    const std::string title = custom_name.empty() ? fmt::sprintf("洞天洞府 Lv %d / %d", level, max_level)
                                                  : fmt::sprintf("%s Lv %d / %d", custom_name, level, max_level);
    add_residence_line(_detail_box, QString::fromStdString(title), UiStyleManager::C_SCENE_SECT_SECTION_GOLD, 26);
    const std::string master_line = master.empty()
                                        ? std::string("洞主：空置（可供核心弟子入住）")
                                        : fmt::sprintf("洞主：%s（核心弟子）", residence_occupant_name(ctx().services, master));
    add_residence_line(_detail_box, QString::fromStdString(master_line), UiStyleManager::C_SCENE_SECT_DONGZHU, 20);
    add_residence_line(_detail_box,
                       QString::fromStdString(fmt::sprintf("随从：%d / %d", followers, sect->get_cave_follow_capacity(cave))),
                       UiStyleManager::C_SCENE_SECT_SUICONG, 20);
    add_residence_line(_detail_box,
                       QString::fromStdString(fmt::sprintf("修炼灵气倍率：×%.2f", sect->get_residence_spirit_rate(cave))),
                       UiStyleManager::C_SCENE_SECT_LINGQU_MULTIPLIER, 18);
    const Variant cost = sect->get_upgrade_cost_info(cave);
    // Joins the costs in the order of kResidenceCostKeys and skips those that are absent or not
    // above zero. With stone 500 and vein_low 2 the line reads "升级消耗：灵石 500、低阶灵脉 2"; with no cost
    // left over, no line is added.
    if (level < max_level) {
        std::string parts;
        for (const ResidenceCostKey& entry : kResidenceCostKeys) {
            const std::int64_t amount = get_dict_int(cost, entry.key, 0);
            if (amount <= 0) continue;
            if (!parts.empty()) parts += "、";
            parts += fmt::sprintf("%s %d", entry.name, amount);
        }
        if (!parts.empty()) {
            add_residence_line(_detail_box, QString::fromStdString("升级消耗：" + parts),
                               UiStyleManager::C_SCENE_SECT_TEXT_DESC, 18);
        }
    }
    // The stretch takes the spare height and keeps the lines at the top. The cast relies on the
    // layout file giving DetailBox a QVBoxLayout. clear_residence_box removes the stretch again,
    // so stretches do not pile up over refreshes.
    static_cast<QVBoxLayout*>(_detail_box->layout())->addStretch(1);

    if (_upgrade_btn) {
        // At level 3 of 5 the button reads "升级至 Lv 4" and is enabled if the sect can pay; at 5 of
        // 5 it is disabled whatever the sect owns.
        if (level >= max_level) {
            _upgrade_btn->setText(QStringLiteral("已达最高等级"));
            _upgrade_btn->setEnabled(false);
        } else {
            _upgrade_btn->setText(QStringLiteral("升级至 Lv %1").arg(level + 1));
            _upgrade_btn->setEnabled(sect->can_afford(cost));
        }
    }
    // The player's typing is left alone while the input has the focus.
    if (_name_edit && !_name_edit->hasFocus()) _name_edit->setText(QString::fromStdString(custom_name));
}

// The button's state dates from the last refresh and the sect's stock may have changed since, so
// the manager's result decides, not the button. A failure leaves the display as it was.
void CaveDetailPopup::_on_upgrade() {
    SectManagerBase* sect = ctx().services.SectManager.get();
    if (_current_uid.isEmpty() || !sect) return;
    const Variant result = sect->upgrade_residence(_current_uid.toStdString());
    if (!result_ok(result)) {
        residence_log(ctx().services, "升级失败：" + result_reason(result), UiStyleManager::C_SEM_STATUS_WARN);
        return;
    }
    residence_log(ctx().services, "洞府升级成功", UiStyleManager::C_SEM_STATUS_SUCCESS);
    refresh();
}

void CaveDetailPopup::_on_rename() {
    SectManagerBase* sect = ctx().services.SectManager.get();
    if (_current_uid.isEmpty() || !sect || !_name_edit) return;
    // Only the surrounding blanks are removed here. The length named in the placeholder is not
    // checked in this method; a refusal comes back from rename_cave as a reason, which is logged.
    const std::string name = _name_edit->text().trimmed().toStdString();
    const Variant result = sect->rename_cave(_current_uid.toStdString(), name);
    if (!result_ok(result)) {
        residence_log(ctx().services, "改名失败：" + result_reason(result), UiStyleManager::C_SEM_STATUS_WARN);
        return;
    }
    residence_log(ctx().services, "洞府改名成功", UiStyleManager::C_SEM_STATUS_SUCCESS);
    refresh();
}

void CaveDetailPopup::_on_reset() {
    SectManagerBase* sect = ctx().services.SectManager.get();
    if (_current_uid.isEmpty() || !sect) return;
    const Variant result = sect->reset_cave_name(_current_uid.toStdString());
    if (!result_ok(result)) {
        residence_log(ctx().services, "重置名称失败：" + result_reason(result), UiStyleManager::C_SEM_STATUS_WARN);
        return;
    }
    residence_log(ctx().services, "洞府名称已恢复默认", UiStyleManager::C_SEM_STATUS_SUCCESS);
    // Reads the cave again, so the title and, unless it has the focus, the input show the name the
    // manager now holds.
    refresh();
}
