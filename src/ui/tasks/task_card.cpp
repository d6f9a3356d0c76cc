/*
 * Builds one row of widgets once and fills it again for each task it is bound to. The constructor
 * makes the controls and connects the two buttons; bind then stores the record, picks the kind,
 * which sets border and tag colour, and writes the texts. The button handlers read the stored
 * fields when pressed, so they act on the latest binding and need no new connection. The card
 * changes no task itself: it only emits signals with the record or its id.
 */
#include "ui/tasks/task_card.h"

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_data_tasks.h"
#include "data/palette.h"
#include "managers/audio_manager.h"
#include "services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <fmt/printf.h>

#include "ui/kit/rich_text.h"
#include "ui/kit/text_look.h"
#include "ui/kit/ui_context.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"

using ToolUtils::get_dict_bool;
using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

QLabel* make_label(QWidget* parent, const char* name, const Color& color, int pixel_size) {
    auto* label = new PlainLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    set_text_look(label, color, pixel_size);
    return label;
}

// The border is the one part that differs between kinds; set_kind passes its colour in.
StyleBox card_style(const Color& border) {
    return flat_card_style(UiStyleManager::C_SEM_BG_CARD, 8, MARGIN_UNSET, 2, border);
}

StyleBox enemy_button_style() {
    return flat_card_style(UiStyleManager::C_SCENE_SECT_ENEMY_BTN_BG, 4, 6, 1, UiStyleManager::C_SCENE_SECT_ENEMY_BTN_BORDER);
}

}  // namespace

TaskCard::TaskCard(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(QStringLiteral("TaskCard"));
    setMinimumHeight(60);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 10, 8);
    row->setSpacing(8);

    _name = make_label(this, "NameLabel", UiStyleManager::C_SCENE_TASK_NAME, 15);
    // Ignored makes the layout disregard the width of the text, so a long name can't push the
    // other columns out. The name takes the space left over by its stretch of 1 and keeps at least
    // 60 px.
    _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _name->setMinimumWidth(60);
    row->addWidget(_name, 1);

    _enemy = new QPushButton(this);
    _enemy->setObjectName(QStringLiteral("EnemyBtn"));
    _enemy->setMinimumHeight(34);
    set_text_look(_enemy, UiStyleManager::C_SCENE_TASK_ENEMY, 14);
    // The three slots get the same box and text colour, so the button looks the same at rest,
    // under the pointer and pressed.
    for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed}) {
        set_style_override(_enemy, slot, enemy_button_style());
        set_font_color_override(_enemy, slot, UiStyleManager::C_SCENE_TASK_ENEMY);
    }
    row->addWidget(_enemy);

    _tag = make_label(this, "TagLabel", UiStyleManager::C_GRADE_DIFFICULTY_NORMAL, 14);
    row->addWidget(_tag);
    _state = make_label(this, "StateLabel", UiStyleManager::C_SCENE_TASK_STATUS_GREEN, 14);
    row->addWidget(_state);
    _reward = make_label(this, "RewardLabel", UiStyleManager::C_SCENE_TASK_REWARD, 14);
    row->addWidget(_reward);

    _abandon = new QPushButton(QStringLiteral("放弃"), this);
    _abandon->setObjectName(QStringLiteral("AbandonBtn"));
    _abandon->setMinimumSize(64, 38);
    set_text_look(_abandon, UiStyleManager::C_SCENE_SECT_ABANDON_FONT_NORMAL, 14);
    set_style_override(_abandon, StyleSlot::Normal, UiStyleManager::create_top_button_style_normal());
    set_style_override(_abandon, StyleSlot::Hover, UiStyleManager::create_top_button_style_hover());
    set_style_override(_abandon, StyleSlot::Pressed, UiStyleManager::create_top_button_style_pressed());
    set_style_override(_abandon, StyleSlot::Disabled, UiStyleManager::create_top_button_style_disabled());
    set_font_color_override(_abandon, StyleSlot::Normal, UiStyleManager::C_SCENE_SECT_ABANDON_FONT_NORMAL);
    set_font_color_override(_abandon, StyleSlot::Hover, UiStyleManager::C_SCENE_SECT_ABANDON_FONT_DARK);
    set_font_color_override(_abandon, StyleSlot::Pressed, UiStyleManager::C_BASE_WHITE);
    set_font_color_override(_abandon, StyleSlot::Disabled, UiStyleManager::C_SEM_TEXT_DISABLED);
    row->addWidget(_abandon);

    // These buttons are styled here, not by the theme's appliers, so they
    // play the click themselves.
    auto click = [this] {
        // Without an audio service the press still works, just silently.
        if (AudioManagerBase* audio = _ctx.services.AudioManager.get()) audio->play_ui_click();
    };
    connect(_enemy, &QPushButton::clicked, this, [this, click] {
        click();
        // Hands out the whole record, as the preview reads many of its fields; abandoning needs
        // only the id.
        Q_EMIT enemy_pressed(_task);
    });
    connect(_abandon, &QPushButton::clicked, this, [this, click] {
        // Only a task nobody has taken can be given up from here.
        if (!_unassigned) return;
        click();
        // The id is converted into a string of its own, so it stays valid even if a receiver binds
        // this card to another task.
        Q_EMIT abandon_pressed(QString::fromStdString(_task_id));
    });
}

void TaskCard::set_kind(Kind kind) {
    // Cards are bound again on every redraw, and this skips the restyling when the kind is
    // unchanged. _kind starts as None, which bind never passes, so the first bind always sets the
    // styles.
    if (kind == _kind) return;
    _kind = kind;
    const Color border = kind == Kind::Chore    ? UiStyleManager::C_GRADE_DIFFICULTY_NORMAL
                         : kind == Kind::Battle ? UiStyleManager::C_GRADE_DIFFICULTY_HARD
                                                : UiStyleManager::C_BASE_BLUE_MEDIUM;
    set_style_override(this, StyleSlot::Panel, card_style(border));
    set_text_look(_tag, kind == Kind::Battle ? UiStyleManager::C_GRADE_DIFFICULTY_HARD : UiStyleManager::C_GRADE_DIFFICULTY_NORMAL,
                  14);
}

void TaskCard::bind(const Variant& task, const QString& state_text) {
    _task = task;
    _task_id = get_dict_string(task, "task_id", "");
    // A record without a type counts as a chore.
    const std::string type = get_dict_string(task, "task_type", GameData::TASK_TYPE_ZAYI);
    set_kind(type == GameData::TASK_TYPE_ZAYI     ? Kind::Chore
             : type == GameData::TASK_TYPE_BATTLE ? Kind::Battle
                                                  : Kind::Other);
    const QString name = QString::fromStdString(get_dict_string(task, "name", "未知任务"));
    // Text and tooltip are always set together, so comparing the text covers both. The tooltip
    // gives the full name where the label is too narrow for it.
    if (_name->text() != name) {
        _name->setText(name);
        _name->setToolTip(name);
    }
    // The enemy button follows this flag, while border and tag follow the task type; the two are
    // read separately from the record.
    const bool battle = get_dict_bool(task, "battle", false);
    _enemy->setVisible(battle);
    if (battle) {
        _enemy->setText(QString::fromStdString(
            fmt::sprintf("敌:%s", GameData::get_realm_name(get_dict_int(task, "realm_req", 0)))));
    }
    _tag->setText(type == GameData::TASK_TYPE_ZAYI ? QStringLiteral("[杂役]") : QStringLiteral("[战斗]"));
    _state->setText(state_text);
    _reward->setText(QString::fromStdString(fmt::sprintf("灵石%d|贡献+%d", get_dict_int(task, "reward_shi", 0),
                                                         get_dict_int(task, "contribution", 0))));
    // A missing id reads as -1 and means nobody is on the task. Zero counts as a disciple: id 0
    // disables the button, -1 enables it. The click handler checks the same field.
    _unassigned = get_dict_int(task, "target_disciple_id", -1) < 0;
    _abandon->setEnabled(_unassigned);
}
