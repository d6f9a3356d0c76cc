/*
 * Lists the crops up to a given tier as cards and reports the one that is picked. seeds_up_to
 * copies the matching table rows into _seeds, build_list turns them into cards, and a card's
 * button emits seed_picked with its crop id. Entering the tree and changing the tier both refresh
 * _seeds, but cards are built only while the popup is in the tree.
 */
#include "ui/spirit_garden/seed_picker_popup.h"

#include "common/tool_utils.h"
#include "data/game_data_items.h"
#include "data/game_data_production.h"
#include "data/palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/ui_theme.h"

namespace {
const QString kTag = QStringLiteral("SeedPickerPopup");
}  // namespace

SeedPickerPopup::SeedPickerPopup(UiContext& ctx, QWidget* parent) : TreePopup(ctx, parent) {}

SeedPickerPopup::~SeedPickerPopup() { release_clear_scroll(_scroll); }

SeedPickerPopup* SeedPickerPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<SeedPickerPopup>(QStringLiteral("ui/spirit_garden/SeedPickerPopup"), parent, kTag);
    if (popup) popup->bind_controls();
    return popup;
}

void SeedPickerPopup::bind_controls() {
    // Called from both create and on_enter_tree; the flag lets the frame be bound only once.
    if (_bound) return;
    _bound = true;
    const PopupFrame frame = bind_frame(u"MainPanel/ContentScroll", u"MainPanel/ContentScroll/ListBox", kTag, 22);
    _scroll = frame.scroll;
    _list_box = frame.list_box;
}

std::vector<SeedPickerPopup::Seed> SeedPickerPopup::seeds_up_to(int max_tier) {
    std::vector<Seed> out;
    for (const auto& entry : GameData::CROP_CONFIG) {
        const GameData::CropConfig& crop = entry.value;
        if (crop.tier > max_tier) continue;
        Seed seed;
        seed.crop_id = std::string(crop.crop_id);
        seed.tier = crop.tier;
        seed.base_months = crop.base_growth_months;
        // The id stands in until an item row with a name is found. A crop without an item row
        // still gets its card, with price 0 and no effect text.
        seed.name = seed.crop_id;
        if (const GameData::ItemRow* item = GameData::find_item(crop.crop_id)) {
            if (!item->name.empty()) seed.name = std::string(item->name);
            seed.sell_price = item->sell_price;
            if (item->effect) {
                seed.effect_type = std::string(item->effect->type);
                // Only these two effect types get a text; any other keeps its type with an empty
                // text. A cultivation value of 50 reads "修为+50".
                if (seed.effect_type == "cultivation") seed.effect_text = fmt::sprintf("修为+%d", item->effect->value);
                if (seed.effect_type == "lifespan") seed.effect_text = fmt::sprintf("寿命+%d年", item->effect->value);
            }
        }
        out.push_back(std::move(seed));
    }
    return out;
}

void SeedPickerPopup::on_enter_tree() {
    bind_controls();
    _seeds = seeds_up_to(_max_tier);
    build_list();
}

void SeedPickerPopup::set_max_tier(int tier) {
    _max_tier = tier;
    _seeds = seeds_up_to(_max_tier);
    // Outside the tree only the data changes; on_enter_tree builds the cards later.
    if (is_in_tree()) build_list();
}

void SeedPickerPopup::build_list() {
    if (!_list_box) return;
    // The list is rebuilt from nothing on every call, so the old cards have to go first.
    clear_box(_list_box);
    auto* box = qobject_cast<QVBoxLayout*>(_list_box->layout());
    if (!box) return;
    if (_seeds.empty()) {
        QLabel* empty = make_popup_label(_list_box, QStringLiteral("暂无可种植的灵草"), UiStyleManager::C_SCENE_EMPTY_HINT,
                                         16, QStringLiteral("EmptyLabel"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        box->addWidget(empty);
        // A child made under a parent that is already visible starts hidden, so it is shown
        // explicitly, as the cards below are.
        empty->show();
    }
    for (const Seed& seed : _seeds) {
        QWidget* card = make_card(seed);
        box->addWidget(card);
        card->show();
    }
    // Takes up the spare height, so a few cards stay together at the top instead of spreading out.
    box->addStretch(1);
}

QWidget* SeedPickerPopup::make_card(const Seed& seed) {
    using namespace UiStyleManager;
    auto* card = new QWidget(_list_box);
    card->setObjectName(QStringLiteral("SeedCard"));
    set_card_panel(card, 12);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // Every effect type other than cultivation, the empty one included, gets the second icon.
    QLabel* icon = make_popup_label(card, seed.effect_type == "cultivation" ? QStringLiteral("🌿") : QStringLiteral("🍀"),
                                    C_SEM_TEXT_PRIMARY, 30, QStringLiteral("IconLabel"));
    icon->setMinimumWidth(44);
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    // The name and the tier in their own colours; the name is escaped.
    auto* title = new QLabel(card);
    title->setObjectName(QStringLiteral("NameLabel"));
    title->setTextFormat(Qt::RichText);
    set_popup_label_look(title, C_SEM_TEXT_PRIMARY, 18);
    title->setText(rich_color(seed.name, C_SEM_TEXT_PRIMARY) + QStringLiteral(" ") +
                   rich_color(fmt::sprintf("%d阶", seed.tier), C_SEM_TEXT_ACCENT));
    column->addWidget(title);
    QLabel* info = make_popup_label(card,
                                    QString::fromStdString(fmt::sprintf("%s  |  基础%d月成熟  |  售价%d灵石/株",
                                                                        seed.effect_text, seed.base_months,
                                                                        seed.sell_price)),
                                    C_SEM_TEXT_SECONDARY, 14, QStringLiteral("InfoLabel"));
    info->setWordWrap(true);
    column->addWidget(info);
    // The stretch gives the text column all spare width, while the icon and button keep their own.
    row->addLayout(column, 1);
    auto* button = new QPushButton(QStringLiteral("选择"), card);
    button->setObjectName(QStringLiteral("PickBtn"));
    button->setMinimumSize(88, 44);
    _ctx.theme.apply_primary_button_styles(button);
    set_popup_button_font(button);
    // The handler holds its own copy of the id: seed refers into _seeds, which set_max_tier
    // replaces, so a captured reference could outlive its entry.
    const QString id = QString::fromStdString(seed.crop_id);
    connect(button, &QPushButton::clicked, this, [this, id] { Q_EMIT seed_picked(id); });
    row->addWidget(button, 0, Qt::AlignVCenter);
    return card;
}
