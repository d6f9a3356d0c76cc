/*
 * Lists the recipes offered for a furnace, one card each, and reports the chosen one through
 * recipe_selected. setup stores the recipes and success rates, and build_list turns them into
 * cards, either at once or when the popup enters the tree. The popup starts no brew itself; the
 * hall that opened it does so on receiving the signal.
 */
#include "ui/alchemy/recipe_picker_popup.h"

#include "common/tool_utils.h"
#include "data/palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <fmt/printf.h>

#include "ui/kit/fill_parent.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/find_control.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/ui_theme.h"

using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {
const QString kTag = QStringLiteral("RecipePickerPopup");
}  // namespace

RecipePickerPopup::RecipePickerPopup(UiContext& ctx, QWidget* parent) : TreePopup(ctx, parent) {}

RecipePickerPopup::~RecipePickerPopup() { release_clear_scroll(_scroll); }

RecipePickerPopup* RecipePickerPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<RecipePickerPopup>(QStringLiteral("ui/alchemy/RecipePickerPopup"), parent, kTag);
    if (popup) popup->bind_controls();
    return popup;
}

void RecipePickerPopup::bind_controls() {
    if (_bound) return;
    _bound = true;
    const PopupFrame frame = bind_frame(u"MainPanel/RecipeScroll", u"MainPanel/RecipeScroll/RecipeVBox", kTag, 22);
    _scroll = frame.scroll;
    _list_box = frame.list_box;
}

// Builds from whatever is stored, so a setup call made before the popup entered the tree takes
// effect here.
void RecipePickerPopup::on_enter_tree() {
    bind_controls();
    build_list();
}

// Outside the tree the data is just stored and on_enter_tree builds the list later, so setup works
// in either order. A value that is not an array becomes an empty one, which gives the message for
// no recipes.
void RecipePickerPopup::setup(int furnace_index, const Variant& recipes, const RateMap& success_rate_map) {
    _furnace_index = furnace_index;
    _recipes = recipes.is_array() ? recipes : Variant::array();
    _rates = success_rate_map;
    if (is_in_tree()) build_list();
}

QString RecipePickerPopup::grade_text(const std::string& grade) {
    if (grade == "mid") return QStringLiteral("灵品");
    if (grade == "high") return QStringLiteral("仙品");
    if (grade == "supreme") return QStringLiteral("神品");
    // Covers "low", the default used by make_card, and any grade not named above.
    return QStringLiteral("凡品");
}

// Clears the box first, so a repeated call replaces the list instead of adding to it.
void RecipePickerPopup::build_list() {
    if (!_list_box) return;
    clear_box(_list_box);
    auto* box = qobject_cast<QVBoxLayout*>(_list_box->layout());
    if (!box) return;
    int shown = 0;
    for (const Variant& recipe : _recipes) {
        // Without an id the signal would have nothing to name the recipe by, so no card is made.
        if (get_dict_string(recipe, "recipe_id", "").empty()) continue;
        QWidget* card = make_card(recipe);
        box->addWidget(card);
        card->show();
        ++shown;
    }
    if (_recipes.empty()) {
        QLabel* empty = make_popup_label(_list_box, QStringLiteral("暂无可用丹方"), UiStyleManager::C_SEM_TEXT_EMPTY, 16,
                                         QStringLiteral("EmptyLabel"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        box->addWidget(empty);
        empty->show();
    }
    // Takes up the spare height below, which keeps the cards together at the top.
    box->addStretch(1);
}

// Fills gaps with defaults: the id for a missing name, the lowest grade, one month, and a rate of
// 0 for a recipe not in the map. The caller adds the card to the layout and shows it.
QWidget* RecipePickerPopup::make_card(const Variant& recipe) {
    const std::string id = get_dict_string(recipe, "recipe_id", "");
    const std::string name = get_dict_string(recipe, "name", id);
    const std::string grade = get_dict_string(recipe, "grade", "low");
    const std::int64_t months = get_dict_int(recipe, "exp_month", 1);
    const auto found = _rates.find(id);
    const double rate = found == _rates.end() ? 0.0 : found->second;
    // Cuts the fraction off instead of rounding: a rate of 0.856 is shown as 85%.
    const auto percent = static_cast<std::int64_t>(std::trunc(rate * 100.0));

    auto* card = new QWidget(_list_box);
    card->setObjectName(QStringLiteral("RecipeCard"));
    set_card_panel(card, 12);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    column->addWidget(make_popup_label(card, QString::fromStdString(name), UiStyleManager::C_SEM_TEXT_PRIMARY, 18,
                                       QStringLiteral("NameLabel")));
    const std::string info =
        fmt::sprintf("%s | 耗时%d月 | 成功率%d%%", grade_text(grade).toStdString(), months, percent);
    column->addWidget(make_popup_label(card, QString::fromStdString(info), UiStyleManager::C_SEM_TEXT_SECONDARY, 14,
                                       QStringLiteral("InfoLabel")));
    row->addLayout(column, 1);
    auto* button = new QPushButton(QStringLiteral("炼丹"), card);
    button->setObjectName(QStringLiteral("BrewBtn"));
    button->setMinimumSize(96, 44);
    _ctx.theme.apply_primary_button_styles(button);
    set_popup_button_font(button);
    // The handler captures its own copy of the id, so the click does not depend on the recipe
    // record, which a later setup may replace.
    const QString qid = QString::fromStdString(id);
    // The second argument is passed by the hall to start_alchemy as auto_repeat.
    connect(button, &QPushButton::clicked, this, [this, qid] { Q_EMIT recipe_selected(qid, true); });
    row->addWidget(button, 0, Qt::AlignVCenter);
    return card;
}
