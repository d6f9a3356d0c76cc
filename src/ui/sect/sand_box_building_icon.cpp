/*
 * Shows a building as a flat square button with its level and name, and reports clicks as
 * building_clicked. The constructor makes the controls when asked to, then _find_controls() looks
 * them up by object name and connects the button. set_building_data() supplies the two ids that
 * the signal carries, along with the texts and the size.
 */
#include "ui/sect/sand_box_building_icon.h"

#include "common/tool_utils.h"
#include "common/warning.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "ui/kit/find_control.h"
#include "ui/kit/rich_text.h"

SandBoxBuildingIcon::SandBoxBuildingIcon(UiContext& ctx, QWidget* parent, bool with_controls) : QWidget(parent) {
    (void)ctx;
    if (with_controls) {
        auto* btn = new QPushButton(this);
        btn->setObjectName(QStringLiteral("BuildingBtn"));
        btn->setFlat(true);
        auto* box = new QVBoxLayout(btn);
        box->setContentsMargins(4, 4, 4, 4);
        auto* level = new PlainLabel(btn);
        level->setObjectName(QStringLiteral("LevelLabel"));
        level->setAlignment(Qt::AlignCenter);
        // Presses on the text fall through to the button; the name label is set the same way.
        level->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* name = new PlainLabel(btn);
        name->setObjectName(QStringLiteral("NameLabel"));
        name->setAlignment(Qt::AlignCenter);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The stretch takes the spare height, pushing both labels to the bottom edge.
        box->addStretch(1);
        box->addWidget(level);
        box->addWidget(name);
    }
    _find_controls();
}

void SandBoxBuildingIcon::_find_controls() {
    _icon_button = find_control_quiet<QAbstractButton>(this, u"BuildingBtn");
    _level_label = find_control_quiet<QLabel>(this, u"BuildingBtn/LevelLabel");
    _name_label = find_control_quiet<QLabel>(this, u"BuildingBtn/NameLabel");
    if (!_icon_button) {
        push_warning("[IconReady] 致命：_icon_button 获取为空，无法接收点击");
        return;
    }
    connect(_icon_button, &QAbstractButton::clicked, this, [this] {
        // Clicks are dropped until both ids are filled in.
        if (!_nav_target.isEmpty() && !_building_id.isEmpty()) Q_EMIT building_clicked(_nav_target, _building_id);
    });
}

int SandBoxBuildingIcon::side_for_size_level(std::int64_t size_level) {
    static constexpr std::array<int, 4> kSides{90, 120, 165, 210};
    // The clamp keeps the index inside the table: level 1 gives 120, level 7 gives 210 and level
    // -2 gives 90.
    return kSides[static_cast<std::size_t>(std::clamp<std::int64_t>(size_level, 0, 3))];
}

void SandBoxBuildingIcon::set_building_data(const Variant& cfg, const Variant& state) {
    _building_id = QString::fromStdString(ToolUtils::get_dict_string(cfg, "id"));
    _nav_target = QString::fromStdString(ToolUtils::get_dict_string(cfg, "nav_target"));
    if (_name_label) _name_label->setText(QString::fromStdString(ToolUtils::get_dict_string(cfg, "name")));
    const int side = side_for_size_level(ToolUtils::get_dict_int(cfg, "size_level", 1));
    setFixedSize(side, side);
    // No layout manages the button, so its size has to follow the icon's by hand.
    if (_icon_button) _icon_button->setGeometry(0, 0, side, side);
    set_level(ToolUtils::get_dict_int(state, "level", 1));
}

void SandBoxBuildingIcon::set_level(std::int64_t level) {
    if (_level_label) _level_label->setText(QStringLiteral("Lv.%1").arg(level));
}
