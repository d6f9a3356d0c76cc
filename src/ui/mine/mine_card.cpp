/*
 * Shows one mine's record as a card and turns a press of its button into a signal. The constructor
 * builds the labels and the button once; bind can then be called repeatedly with other records and
 * changes a text, colour or button style only where it differs. bind also stores the mine's id and
 * the action its data calls for. The click handler reads both at the moment of the press, so the
 * signal speaks for the record bound last.
 */
#include "ui/mine/mine_card.h"

#include "common/tool_utils.h"
#include "data/game_data_production.h"
#include "data/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include "ui/kit/rich_text.h"
#include "ui/kit/text_look.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"

using ToolUtils::get_dict_bool;
using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

// Leaves the label alone when it already has the colour, which spares a palette change each time a
// card is bound again. Only the WindowText role is replaced, in a copy of the label's own palette,
// so its other roles stay as they were.
void set_color(QLabel* label, const Color& color) {
    const QColor c = to_qcolor(color);
    if (label->palette().color(QPalette::WindowText) == c) return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, c);
    label->setPalette(pal);
}

void set_text(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

QLabel* make_label(QWidget* parent, const char* name, int pixel_size) {
    auto* label = new PlainLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    set_text_look(label, UiStyleManager::C_SEM_TEXT_PRIMARY, pixel_size);
    return label;
}

// name points at a string literal, so a Named can be copied and returned freely and owns no text.
struct Named {
    const char* name;
    Color color;
};

// The match is exact and case-sensitive: "low" gives 下品矿脉, while "Low" or a type missing from the
// record ends at 未知矿脉.
Named grade_of(const std::string& type) {
    if (type == "low") return {"下品矿脉", UiStyleManager::C_GRADE_DIFFICULTY_NORMAL};
    if (type == "mid") return {"中品矿脉", UiStyleManager::C_BASE_GREEN_EASY};
    if (type == "high") return {"上品矿脉", UiStyleManager::C_GRADE_DIFFICULTY_HARD};
    if (type == "supreme") return {"极品矿脉", UiStyleManager::C_GRADE_DIFFICULTY_SUPR};
    return {"未知矿脉", UiStyleManager::C_SEM_TEXT_PRIMARY};
}

// An owner that is none of the three constants is shown as 无主, so an unfamiliar value still gets a
// caption and a colour.
Named holder_of(const std::string& owner) {
    if (owner == GameData::MINE_OWNER_PLAYER) return {"我方占领", UiStyleManager::C_SEM_STATUS_SUCCESS};
    if (owner == GameData::MINE_OWNER_SECT) return {"宗门占领", UiStyleManager::C_SCENE_LOG_INFO};
    if (owner == GameData::MINE_OWNER_BEAST) return {"妖兽占据", UiStyleManager::C_SEM_STATUS_DANGER};
    return {"无主", UiStyleManager::C_SEM_TEXT_DISABLED};
}

StyleBox card_style() {
    return flat_card_style(UiStyleManager::C_SEM_BG_CARD, 8, MARGIN_UNSET, 1, UiStyleManager::C_SEM_BORDER_LIGHT);
}

}  // namespace

MineCard::MineCard(UiTheme& theme, QWidget* parent) : QWidget(parent), _theme(theme) {
    setObjectName(QStringLiteral("MineCard"));
    set_style_override(this, StyleSlot::Panel, card_style());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(6);

    auto* first = new QHBoxLayout();
    _grade = make_label(this, "GradeLabel", 18);
    _owner = make_label(this, "OwnerLabel", 16);
    // Without a stretch of its own the holder keeps its natural width, and the grade, with stretch
    // 1, pushes it to the right edge. The second row works the same way.
    first->addWidget(_grade, 1);
    first->addWidget(_owner);
    column->addLayout(first);

    auto* second = new QHBoxLayout();
    _progress = make_label(this, "ProgressLabel", 15);
    set_text_look(_progress, UiStyleManager::C_SEM_TEXT_SECONDARY, 15);
    _guard = make_label(this, "GuardLabel", 15);
    second->addWidget(_progress, 1);
    second->addWidget(_guard);
    column->addLayout(second);

    _button = new QPushButton(this);
    _button->setObjectName(QStringLiteral("ActionBtn"));
    _button->setMinimumHeight(44);
    QFont font = _button->font();
    font.setPixelSize(16);
    _button->setFont(font);
    column->addWidget(_button);
    // Until the first bind the id is empty and the action is Seize.
    connect(_button, &QPushButton::clicked, this, [this] { Q_EMIT action_pressed(_uid, _action); });
}

// A record with the player as owner, guarded true and guard_disciple_id 7 shows 驻守中 and offers
// Recall in the secondary style. The same record with guard_disciple_id -1 shows 未驻守 and offers
// Guard in the primary style.
void MineCard::bind(const Variant& mine) {
    _uid = QString::fromStdString(get_dict_string(mine, "mine_uid", ""));
    const Named grade = grade_of(get_dict_string(mine, "mine_type", ""));
    const std::string owner = get_dict_string(mine, "owner", "");
    const Named holder = holder_of(owner);
    set_text(_grade, QString::fromUtf8(grade.name));
    set_color(_grade, grade.color);
    set_text(_owner, QString::fromUtf8(holder.name));
    set_color(_owner, holder.color);
    set_text(_progress, QString::fromStdString(fmt::sprintf("剩余开采: %d / %d 月", get_dict_int(mine, "months_remaining", 0),
                                                            get_dict_int(mine, "total_months", 0))));
    // Both the flag and a disciple id of 0 or more are needed. A flag without a disciple counts as
    // unguarded, so the card never offers to recall nobody.
    const bool guarded = get_dict_bool(mine, "guarded", false) && get_dict_int(mine, "guard_disciple_id", -1) >= 0;
    set_text(_guard, guarded ? QStringLiteral("驻守中") : QStringLiteral("未驻守"));
    set_color(_guard, guarded ? UiStyleManager::C_SEM_STATUS_SUCCESS : UiStyleManager::C_SEM_TEXT_DISABLED);

    const bool own = owner == GameData::MINE_OWNER_PLAYER;
    // The guard matters only for the player's own mine. A mine held by anyone else offers Seize
    // even when its guard mark is lit.
    _action = own ? (guarded ? Action::Recall : Action::Guard) : Action::Seize;
    {
        const QString caption = _action == Action::Recall  ? QStringLiteral("撤回驻守")
                                : _action == Action::Guard ? QStringLiteral("派遣驻守")
                                                           : QStringLiteral("抢占");
        if (_button->text() != caption) _button->setText(caption);
    }
    // Restyled only when the kind of button changes.
    const int style = _action == Action::Recall ? 1 : 0;
    // _styled starts at -1, so the first bind always applies a style. Guard and Seize share style
    // 0, so going from one to the other changes just the caption.
    if (style != _styled) {
        _styled = style;
        if (style == 1) {
            _theme.apply_secondary_button_styles(_button);
        } else {
            _theme.apply_primary_button_styles(_button);
        }
    }
}
