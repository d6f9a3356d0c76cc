/*
 * Runs the pavilion page: it finds the widgets of the loaded layout, adds four floor panels, and
 * fills them from the sutra and resource managers. Manager signals only mark the top bar or the
 * floors as dirty, and one deferred flush draws what was marked; a tab change draws the floors at
 * once. The open tab decides which catalogue, floor map and icon table are read, so _cur_tab must
 * be right before any draw. Presses leave the page as request signals, and the shelves change only
 * when the manager reports new data.
 */
#include "ui/sutra/sutra_main_panel.h"

#include "common/warning.h"
#include "data/game_data_items.h"
#include "data/game_data_skills.h"
#include "data/palette.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <string>

#include "ui/kit/drag_scroll.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/nine_panel.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/subscriptions.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/sutra/sutra_add_popup.h"
#include "ui/sutra/sutra_book_card.h"
#include "ui/sutra/sutra_book_detail.h"
#include "ui/sutra/sutra_style.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_theme.h"

namespace {

const QString kTag = QStringLiteral("SutraMainPanel");

// What the page shows of a catalogue book.
struct BookView {
    std::string name;
    std::int64_t grade = 0;
    std::int64_t element = GameData::SKILL_ELEMENT::NONE_ELEMENT;
    std::string description;
};

// Looks an id up in the skill or the martial table and copies the text out. An unknown id gives
// nullopt; a row with an empty name is shown under its id, so a card is not left nameless.
std::optional<BookView> find_book(bool is_master, const std::string& id) {
    BookView view;
    if (is_master) {
        const GameData::SkillRow* row = GameData::find_skill(id);
        if (!row) return std::nullopt;
        view = {std::string(row->name), row->grade, row->element, std::string(row->description)};
    } else {
        const GameData::MartialRow* row = GameData::find_martial(id);
        if (!row) return std::nullopt;
        view = {std::string(row->name), row->grade, row->element, std::string(row->description)};
    }
    if (view.name.empty()) view.name = id;
    return view;
}

// The second argument goes in as HTML and must already be escaped. Both values are filled in one
// arg() call, so a "%1" inside the text is not taken for a placeholder.
QString span(const QString& color, const QString& escaped) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color, escaped);
}

// The margins are set only on a layout that already exists, so a panel needs its layout before
// this call.
void lay_panel(QWidget* panel, const StyleBox& style) {
    set_style_override(panel, StyleSlot::Panel, style);
    if (QLayout* layout = panel->layout()) layout->setContentsMargins(style.effective_content_margins());
}

}  // namespace

// Only stores the context; the widgets are found and connected by _setup(), which create() calls
// once the layout is loaded.
SutraMainPanel::SutraMainPanel(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

// The subscriptions end with the page; the popup and the overlay are its
// children and go with it.
SutraMainPanel::~SutraMainPanel() = default;

SutraMainPanel* SutraMainPanel::create(UiContext& ctx, QWidget* parent) {
    auto* page = ctx.loader().load_as<SutraMainPanel>(QStringLiteral("ui/sutra/SutraMainPanel"), parent, kTag);
    if (page) page->_setup();
    return page;
}

void SutraMainPanel::_setup() {
    // A second run would add the tabs, floors and connections twice.
    if (_set_up) return;
    _set_up = true;
    // A lookup can leave any of these pointers null, so each later use tests its pointer and the
    // rest of the page still works.
    _top_bar = find_control<QWidget>(this, u"RootVBox/TopBar", kTag);
    _title = find_control<QLabel>(this, u"RootVBox/TopBar/TitleRow/TitleLabel", kTag);
    _bonus = find_control<QLabel>(this, u"RootVBox/TopBar/InfoRow/BonusLabel", kTag);
    _upgrade = find_control<QPushButton>(this, u"RootVBox/TopBar/InfoRow/UpgradeBtn", kTag);
    _tab_bar = find_control<QTabBar>(this, u"RootVBox/SutraTabBar", kTag);
    _content = find_control<QWidget>(this, u"RootVBox/ContentScroll/ContentVBox", kTag);

    if (_top_bar) lay_panel(_top_bar, UiStyleManager::create_panel_style());
    if (_title) {
        _title->setTextFormat(Qt::PlainText);
        set_sutra_label_look(_title, UiStyleManager::C_SEM_TEXT_TITLE, 26);
    }
    if (_bonus) {
        _bonus->setTextFormat(Qt::RichText);
        set_sutra_label_look(_bonus, UiStyleManager::C_SEM_TEXT_PRIMARY, 17);
    }
    if (_upgrade) {
        _ctx.theme.apply_primary_button_styles(_upgrade);
        set_sutra_font_size(_upgrade, 16);
        connect(_upgrade, &QPushButton::clicked, this, [this] { Q_EMIT request_upgrade_sutra(); });
    }
    if (_tab_bar) {
        _tab_bar->addTab(QStringLiteral("心法楼"));
        _tab_bar->addTab(QStringLiteral("武技楼"));
        _tab_bar->setExpanding(true);
        _tab_bar->setDrawBase(false);
        set_sutra_font_size(_tab_bar, 18);
        _tab_bar->setCurrentIndex(0);
        // Connected only after the tabs are in place: adding the first tab to a QTabBar emits
        // currentChanged, and that would draw floors whose labels do not exist yet.
        connect(_tab_bar, &QTabBar::currentChanged, this, [this](int index) { _on_tab_chosen(index); });
    } else {
        push_warning("[SutraMainPanel] 缺少标签栏 SutraTabBar，无法切换心法楼与武技楼");
    }
    if (auto* scroll = find_control_quiet<QScrollArea>(this, u"RootVBox/ContentScroll")) {
        make_sutra_scroll_clear(scroll);
        drag_to_scroll(scroll->viewport());
    }
    // The floors must be built before _draw_floors() below, which uses their titles and grids
    // without a null test.
    _build_floor_panels();

    _detail_popup = new SutraBookDetail(this);
    // The add-book popup opens in the page's room below the status bar.
    QWidget* popup_room = find_control_quiet<QWidget>(this, u"RootVBox");
    _add_popup = SutraAddPopup::create(_ctx, popup_room ? popup_room : this);
    if (_add_popup) {
        connect(_add_popup, &SutraAddPopup::item_selected, this,
                [this](const QString& id, int floor, bool is_master) { _on_item_selected(id, floor, is_master); });
    }
    // The first draw is done directly rather than queued, so the page is already filled when
    // create() returns.
    _subscribe();
    _draw_top_bar();
    _draw_floors();
}

void SutraMainPanel::_build_floor_panels() {
    if (!_content) return;
    // Whatever the layout put in the column gives way to the floors.
    for (QWidget* child : _content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        FrameEnd::free_later(child);
    }
    auto* column = qobject_cast<QVBoxLayout*>(_content->layout());
    if (!column) {
        // A widget holds one layout at a time, so one of another kind has to be deleted before the
        // column can be installed.
        delete _content->layout();
        column = new QVBoxLayout(_content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
    }
    _content->setAutoFillBackground(false);
    const StyleBox style = UiStyleManager::create_panel_style();
    for (int i = 0; i < FLOOR_COUNT; ++i) {
        // Floors are numbered from 1 in the game data and from 0 in _floors.
        const int floor_no = i + 1;
        Floor& floor = _floors[i];
        floor.panel = new QWidget(_content);
        floor.panel->setObjectName(QStringLiteral("Floor%1").arg(floor_no));
        auto* box = new QVBoxLayout(floor.panel);
        box->setSpacing(10);
        lay_panel(floor.panel, style);

        auto* title_row = new QHBoxLayout();
        title_row->setSpacing(10);
        floor.title = new QLabel(floor.panel);
        floor.title->setObjectName(QStringLiteral("FloorTitle"));
        floor.title->setTextFormat(Qt::PlainText);
        set_sutra_label_look(floor.title, UiStyleManager::C_BASE_GOLD, 17);
        title_row->addWidget(floor.title, 1);
        floor.add = new QPushButton(QStringLiteral("＋ 添加"), floor.panel);
        floor.add->setObjectName(QStringLiteral("AddBtn"));
        floor.add->setMinimumSize(96, 36);
        _ctx.theme.apply_secondary_button_styles(floor.add);
        set_sutra_font_size(floor.add, 15);
        // The floor number is captured by value, so each button keeps its own after the loop has
        // moved on.
        connect(floor.add, &QPushButton::clicked, this, [this, floor_no] { _on_add_pressed(floor_no); });
        title_row->addWidget(floor.add);
        box->addLayout(title_row);

        floor.grid_box = new QWidget(floor.panel);
        floor.grid_box->setObjectName(QStringLiteral("BookGrid"));
        floor.grid = new QGridLayout(floor.grid_box);
        floor.grid->setContentsMargins(0, 0, 0, 0);
        floor.grid->setHorizontalSpacing(8);
        floor.grid->setVerticalSpacing(8);
        // Cards have the width of a sixth of the row; a spare column past
        // the sixth takes what is left.
        floor.grid->setColumnStretch(GRID_COLUMNS, 1);
        // The page watches the grid box for resizes, because the card width follows from the width
        // of that box.
        floor.grid_box->installEventFilter(this);
        box->addWidget(floor.grid_box);
        column->addWidget(floor.panel);
    }
    // The stretch takes the spare height at the bottom, which keeps the floors together at the
    // top.
    column->addStretch(1);
}

bool SutraMainPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only the floor whose box was resized is measured again. The event is not consumed, so the
    // box still handles its own resize.
    if (event->type() == QEvent::Resize) {
        for (Floor& floor : _floors) {
            if (watched == floor.grid_box) _size_columns(floor);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SutraMainPanel::_size_columns(Floor& floor) {
    // Six columns have five gaps of 8, 40 pixels in all. A box 600 wide gives (600 - 40) / 6 = 93
    // per card, with 2 pixels left for the spare column; a box 400 wide would give 60 and is held
    // at 90.
    const int gaps = floor.grid->horizontalSpacing() * (GRID_COLUMNS - 1);
    const int share = std::max(CARD_W, (floor.grid_box->width() - gaps) / GRID_COLUMNS);
    // An unchanged share stops here, so small resizes do not set off another layout round.
    // Otherwise hidden spare cards are sized too and fit when they are used again.
    if (share == floor.card_width) return;
    floor.card_width = share;
    for (SutraBookCard* card : floor.cards) card->setFixedWidth(share);
}

void SutraMainPanel::_subscribe() {
    // A missing manager is skipped. Changed shelf data marks the floors as well, while a new level
    // or a resource change marks only the top bar.
    if (SutraManagerBase* sutra = _ctx.services.SutraManager.get()) {
        subscribe_once(_sutra_changed, sutra->sutra_data_changed.connect([this] { _queue_redraw(true); }));
        subscribe_once(_level_changed, sutra->sutra_level_changed.connect([this](int, double) { _queue_redraw(false); }));
    }
    if (ResourceManagerBase* res = _ctx.services.ResourceManager.get()) {
        subscribe_once(_resource_changed,
                       res->resource_changed.connect([this](std::int64_t, std::int64_t) { _queue_redraw(false); }));
    }
}

void SutraMainPanel::_queue_redraw(bool floors) {
    _top_dirty = true;
    // The floor mark is only ever added to here. If a shelf change is followed by a resource
    // change in the same frame, the second call passes false, yet the one flush still draws both
    // parts.
    _floors_dirty = _floors_dirty || floors;
    if (_redraw_queued) return;
    _redraw_queued = true;
    _ctx.frame_end().defer(this, [this] { _flush_redraw(); });
}

void SutraMainPanel::_flush_redraw() {
    // Each flag is cleared before its drawing starts, so a notice raised while drawing queues a
    // new flush instead of being lost.
    _redraw_queued = false;
    if (std::exchange(_top_dirty, false)) _draw_top_bar();
    if (std::exchange(_floors_dirty, false)) _draw_floors();
}

void SutraMainPanel::_draw_top_bar() {
    SutraManagerBase* sutra = _ctx.services.SutraManager.get();
    if (!sutra) return;
    const int level = sutra->get_level();
    if (_title) _title->setText(QString::fromStdString(fmt::sprintf("藏经阁  Lv.%d", level)));
    if (_bonus) {
        const QString bonus = QString::fromStdString(fmt::sprintf("+%.2f", sutra->get_current_bonus()));
        _bonus->setText(QStringLiteral("当前功法经验加成：") + span(QStringLiteral("#88ff88"), bonus));
    }
    // The title and bonus are already written here, so a layout without the button still shows
    // them.
    if (!_upgrade) return;
    // At the top level the button is shut and the cost is not asked for.
    if (level >= GameData::SUTRA_PAV_MAX_LEVEL) {
        _upgrade->setText(QStringLiteral("已满级"));
        _upgrade->setEnabled(false);
        return;
    }
    const int cost = sutra->get_upgrade_cost();
    ResourceManagerBase* res = _ctx.services.ResourceManager.get();
    // Without a resource manager the purse counts as 0, so any cost above 0 disables the button.
    const std::int64_t stones = res ? res->get_ling_shi() : 0;
    _upgrade->setText(QString::fromStdString(fmt::sprintf("升级（%d灵石）", cost)));
    _upgrade->setEnabled(stones >= cost);
}

void SutraMainPanel::_draw_floors() {
    SutraManagerBase* sutra = _ctx.services.SutraManager.get();
    if (!sutra || !_content) return;
    ++_floor_draws;
    const bool master = _is_master();
    const SutraManagerBase::FloorMap& floors = master ? sutra->master_floors : sutra->martial_floors;
    // A floor with no entry in the map uses this shared empty list, so the reference below stays
    // valid and no list is copied.
    static const std::vector<std::string> kNone;
    for (int i = 0; i < FLOOR_COUNT; ++i) {
        const int floor_no = i + 1;
        Floor& floor = _floors[i];
        const auto found = floors.find(floor_no);
        const std::vector<std::string>& ids = found != floors.end() ? found->second : kNone;
        floor.title->setText(QString::fromStdString(
            fmt::sprintf("%s（%d本）", std::string(GameData::sutra_floor_name(floor_no)), ids.size())));

        int shown = 0;
        // Cells are counted by books found, not by ids. With ids a, x, b and x unknown, a and b
        // take cells 0 and 1 without a gap, while the title says 3.
        for (const std::string& id : ids) {
            const std::optional<BookView> book = find_book(master, id);
            if (!book) continue;  // counted in the title, but no card
            SutraBookCard* card = _card_at(floor, shown);
            card->show_book(QString::fromStdString(id), QString::fromStdString(book->name), book->grade,
                            _grade_icon(book->grade));
            // Cards keep their cell while the floor keeps its books.
            const int row = shown / GRID_COLUMNS;
            // With six columns, shown = 7 gives row 1 and column 1, the eighth card.
            const int col = shown % GRID_COLUMNS;
            // The -1 values match no cell, so a card that is not in the grid is always placed.
            int at_row = -1, at_col = -1, span_r = 0, span_c = 0;
            const int index = floor.grid->indexOf(card);
            if (index >= 0) floor.grid->getItemPosition(index, &at_row, &at_col, &span_r, &span_c);
            if (at_row != row || at_col != col) {
                // The card leaves its old cell first, so the grid holds it once.
                if (index >= 0) floor.grid->removeWidget(card);
                floor.grid->addWidget(card, row, col);
            }
            card->show();
            ++shown;
        }
        // Cards beyond the books shown leave the grid and are hidden but not deleted; a longer
        // list takes them up again through _card_at.
        for (std::size_t k = shown; k < floor.cards.size(); ++k) {
            SutraBookCard* card = floor.cards[k];
            if (floor.grid->indexOf(card) >= 0) floor.grid->removeWidget(card);
            card->hide();
        }
        floor.shown = shown;
        // An empty floor shows only its title row.
        floor.grid_box->setVisible(shown > 0);
    }
}

// Grows the floor's pool until the index exists, so cards are made only when a floor needs more
// than it ever did before. A new card stays hidden until it has been filled and placed.
SutraBookCard* SutraMainPanel::_card_at(Floor& floor, int index) {
    while (int(floor.cards.size()) <= index) {
        auto* card = new SutraBookCard(_ctx.theme, floor.grid_box);
        // A new card takes the current share itself, since no resize need follow to set it.
        card->setFixedWidth(floor.card_width);
        card->hide();
        // Connected once per card; the id comes with the signal, so refilling needs no new
        // connection.
        connect(card, &SutraBookCard::pressed, this, [this](const QString& id) { _on_card_pressed(id); });
        connect(card, &SutraBookCard::take_out_pressed, this, [this](const QString& id) { _on_take_out(id); });
        floor.cards.push_back(card);
        ++_cards_created;
    }
    return floor.cards[index];
}

// Each path is loaded once and its pixmap kept, even a null one, so a failed load is not tried
// again. Sharing the pixmap also lets SutraBookCard recognise an unchanged icon by its cache key.
QPixmap SutraMainPanel::_grade_icon(std::int64_t grade) {
    const auto& table = _is_master() ? GameData::MASTER_GRADE_ICONS : GameData::MARTIAL_GRADE_ICONS;
    for (const auto& entry : table) {
        if (entry.key != grade) continue;
        const QString path = QString::fromUtf8(entry.value.data(), qsizetype(entry.value.size()));
        auto it = _icons.find(path);
        if (it == _icons.end()) it = _icons.insert(path, QPixmap::fromImage(load_texture(_ctx.theme, path)));
        return *it;
    }
    return {};
}

void SutraMainPanel::_on_tab_chosen(int index) {
    // QTabBar reports -1 when it has no current tab; only 0 and 1 stand for a wing.
    if (index < 0 || index > 1) return;
    _cur_tab = index;
    _draw_floors();
}

void SutraMainPanel::_on_add_pressed(int floor) {
    if (!_add_popup) return;
    const QString kind = _is_master() ? QStringLiteral("心法") : QStringLiteral("武技");
    const std::string_view name = GameData::sutra_floor_name(floor);
    const QString title = QStringLiteral("添加%1到【%2】")
                              .arg(kind, QString::fromUtf8(name.data(), qsizetype(name.size())));
    // The floor and the wing go to the popup with the title, and its item_selected signal brings
    // both back with the chosen book.
    _add_popup->show_popup(title, floor, _is_master());
}

void SutraMainPanel::_on_item_selected(const QString& item_id, int floor, bool is_master) {
    // The flag from the popup decides here, not the tab that is open when the answer comes.
    if (is_master) {
        Q_EMIT request_assign_master(item_id, floor);
    } else {
        Q_EMIT request_assign_martial(item_id, floor);
    }
}

// The open tab tells the kind of book, because a tab change refills the cards at once and those on
// show belong to it.
void SutraMainPanel::_on_take_out(const QString& item_id) {
    if (_is_master()) {
        Q_EMIT request_recycle_master(item_id);
    } else {
        Q_EMIT request_recycle_martial(item_id);
    }
}

void SutraMainPanel::_on_card_pressed(const QString& item_id) {
    if (!_detail_popup) return;
    const bool master = _is_master();
    const std::string id = item_id.toStdString();
    const std::optional<BookView> book = find_book(master, id);
    // A book the catalogue does not know opens nothing.
    if (!book) return;
    // The std::string copy ends in a null character, as fromUtf8 needs for a char pointer, and
    // lives until the text has been converted.
    const QString grade_name = QString::fromUtf8(std::string(GameData::skill_grade_name(book->grade)).c_str());
    const QString element_name = QString::fromUtf8(std::string(GameData::skill_element_name(book->element)).c_str());
    // Names are escaped before they go into the spans, so a character such as "<" in a name is
    // shown and not read as markup.
    const QString title = QStringLiteral("<b>%1</b>&nbsp;&nbsp;%2")
                              .arg(span(sutra_grade_hex(book->grade), rich_escape(book->name)),
                                   span(QStringLiteral("#aaaaaa"), rich_escape(grade_name + u'·' + element_name)));
    const int kind = master ? GameData::MANUAL_TYPE_SKILL : GameData::MANUAL_TYPE_MARTIAL;
    const QString heading_color = QStringLiteral("#88ccff");
    const QString effect = span(heading_color, QStringLiteral("功法效果：")) + QStringLiteral("<br>") +
                           rich_escape(GameData::get_manual_effect_text(id, kind));
    const QString desc = span(heading_color, QStringLiteral("功法描述：")) + QStringLiteral("<br>") +
                         rich_escape(book->description);
    _detail_popup->show_book(_grade_icon(book->grade), title, effect, desc);
}

QLabel* SutraMainPanel::floor_title(int floor) const {
    // Floor 1 is entry 0 and floor 4 is entry 3; any other number gives nullptr.
    return floor >= 1 && floor <= FLOOR_COUNT ? _floors[floor - 1].title : nullptr;
}

QPushButton* SutraMainPanel::floor_add_button(int floor) const {
    return floor >= 1 && floor <= FLOOR_COUNT ? _floors[floor - 1].add : nullptr;
}

QGridLayout* SutraMainPanel::floor_grid(int floor) const {
    return floor >= 1 && floor <= FLOOR_COUNT ? _floors[floor - 1].grid : nullptr;
}

std::vector<SutraBookCard*> SutraMainPanel::floor_cards(int floor) const {
    if (floor < 1 || floor > FLOOR_COUNT) return {};
    const Floor& f = _floors[floor - 1];
    // Only the first shown entries hold books of the open tab; those after them are hidden spares.
    // The caller gets a copy of the list, but the cards still belong to the page.
    return {f.cards.begin(), f.cards.begin() + f.shown};
}
