/*
 * Shows the living disciples in a scrolling list and reports the one picked. _render_list() takes
 * them from the disciple manager into _listed and gives the list box the height of the whole list;
 * place_rows() then binds a small set of Row widgets to the entries in view. Scrolling and
 * resizing call only place_rows(), while roster and month signals, connected as long as the picker
 * counts as in the tree, call _render_list(). A redraw that comes out of sight or during a press
 * waits in _render_pending.
 */
#include "ui/warehouse/warehouse_disciple_picker.h"

#include "data/game_data_core.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/game_time_manager.h"
#include "services.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>

#include <fmt/printf.h>

#include <algorithm>
#include <utility>

#include "ui/kit/drag_scroll.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/panel_frame.h"
#include "ui/kit/subscriptions.h"
#include "ui/kit/text_look.h"
#include "ui/kit/tree_state.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/kit/visible_rows.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

namespace {

const QString kTag = QStringLiteral("WarehouseDisciplePicker");

// The name's plate: the title brown reads on light gold, as on the game's
// buttons, where on the dark row it would not.
StyleBox name_plate_style() { return flat_card_style(UiStyleManager::C_BASE_GOLD_SOFT, 6, 0); }

StyleBox row_style() { return flat_card_style(UiStyleManager::C_SEM_BG_CARD_ROW, 8, 0); }

// Only sets what changed: a month's redraw then costs a comparison for most
// labels.
void set_text_if_changed(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

}  // namespace

// One row: name, realm, cultivation and the use button. Kept and refilled
// with another disciple as the list scrolls.
class WarehouseDisciplePicker::Row : public QWidget {
public:
    Row(QWidget* parent, UiTheme& theme) : QWidget(parent) {
        setObjectName(QStringLiteral("DiscipleRow"));
        set_style_override(this, StyleSlot::Panel, row_style());
        auto* hbox = new QHBoxLayout(this);
        // (72 - 52) / 2 leaves 10 pixels above and below, so the button's 52 fit exactly.
        hbox->setContentsMargins(14, (ROW_HEIGHT - BUTTON_HEIGHT) / 2, 10, (ROW_HEIGHT - BUTTON_HEIGHT) / 2);
        hbox->setSpacing(14);
        auto* plate = new QWidget(this);
        plate->setObjectName(QStringLiteral("NamePlate"));
        set_style_override(plate, StyleSlot::Panel, name_plate_style());
        auto* plate_box = new QHBoxLayout(plate);
        plate_box->setContentsMargins(10, 4, 10, 4);
        name = new QLabel(plate);
        name->setObjectName(QStringLiteral("NameLabel"));
        set_plain_label_look(name, UiStyleManager::C_SCENE_SECT_TEXT_TITLE_BROWN, 20, true);
        name->setAlignment(Qt::AlignCenter);
        plate_box->addWidget(name);
        plate->setMinimumWidth(110);
        realm = new QLabel(this);
        realm->setObjectName(QStringLiteral("RealmLabel"));
        set_plain_label_look(realm, UiStyleManager::C_SCENE_SECT_OWNER, 17);
        realm->setMinimumWidth(110);
        xiuwei = new QLabel(this);
        xiuwei->setObjectName(QStringLiteral("XiuweiLabel"));
        set_plain_label_look(xiuwei, UiStyleManager::C_SCENE_DISCIPLE_XIUWEI_GREEN, 17);
        button = new QPushButton(QStringLiteral("使用"), this);
        button->setObjectName(QStringLiteral("UseBtn"));
        // The texture button's own height, whole within the row.
        button->setFixedSize(96, BUTTON_HEIGHT);
        theme.apply_texture_button_styles(button);
        QFont font = button->font();
        font.setPixelSize(18);
        button->setFont(font);
        hbox->addWidget(plate, 0, Qt::AlignVCenter);
        hbox->addWidget(realm);
        hbox->addWidget(xiuwei, 1);
        hbox->addWidget(button, 0, Qt::AlignVCenter);
    }

    void show_disciple(const DiscipleData& d) {
        disciple_id = d.id;
        set_text_if_changed(name, QString::fromStdString(d.name));
        set_text_if_changed(realm, QString::fromStdString(GameData::get_realm_name(d.realm)));
        set_text_if_changed(xiuwei, QString::fromStdString(fmt::sprintf("修为: %.0f / %.0f", d.cultivation_exp,
                                                                         double(d.get_realm_cap()))));
    }

    QLabel* name;
    QLabel* realm;
    QLabel* xiuwei;
    QPushButton* button;
    std::int64_t disciple_id = -1;
    // The disciple the row showed when its button went down: the one a
    // click on it picks, even if the row was refilled meanwhile.
    std::int64_t pressed_id = -1;
    // Place in _listed of the entry shown; place_rows() derives the row's y from it and row_for()
    // searches by it. -1 means not bound yet.
    int index = -1;
};

WarehouseDisciplePicker::WarehouseDisciplePicker(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

WarehouseDisciplePicker::~WarehouseDisciplePicker() = default;

WarehouseDisciplePicker* WarehouseDisciplePicker::create(UiContext& ctx, QWidget* parent) {
    auto* picker =
        ctx.loader().load_as<WarehouseDisciplePicker>(QStringLiteral("ui/warehouse/DisciplePickerPopup"), parent, kTag);
    if (!picker) return nullptr;
    picker->_setup();
    if (parent) stretch_over_parent(picker);
    picker->show();
    picker->raise();
    // show() sends no Show event while an ancestor is hidden, so the state is worked out here as
    // well; a repeat that finds no change does nothing.
    picker->update_tree_state(QEvent::Show);
    return picker;
}

void WarehouseDisciplePicker::_setup() {
    if (auto* mask = find_widget_quiet(this, u"MaskBg")) stretch_over_parent(mask);
    _panel = find_widget(this, u"OuterVBox", kTag);
    if (_panel) UIHelper::create_nine_panel(_ctx, _panel);
    _scroll = find_control<QScrollArea>(this, u"OuterVBox/Scroll", kTag);
    _list_box = find_widget(this, u"OuterVBox/Scroll/ListVBox", kTag);
    auto* back = find_control<QPushButton>(this, u"OuterVBox/TopRow/BackBtn", kTag);
    if (auto* title = find_control<QLabel>(this, u"OuterVBox/TopRow/TitleLabel", kTag))
        set_plain_label_look(title, UiStyleManager::C_SEM_TEXT_TITLE, 24, true);
    if (back) {
        _ctx.theme.apply_texture_button_styles(back);
        QFont font = back->font();
        font.setPixelSize(20);
        back->setFont(font);
        connect(back, &QPushButton::clicked, this, [this] { Q_EMIT closed(); });
    }
    if (_scroll) {
        _scroll->setAutoFillBackground(false);
        _scroll->viewport()->setAutoFillBackground(false);
        connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place_rows(false); });
        // Two sizes matter to the rows: the viewport's height decides which entries are in view,
        // the list box's width how wide the rows are. eventFilter() watches both.
        _scroll->viewport()->installEventFilter(this);
        drag_to_scroll(_scroll->viewport());
    }
    if (_list_box) {
        _list_box->setAutoFillBackground(false);
        _list_box->installEventFilter(this);
        _empty_label = new QLabel(QStringLiteral("当前无弟子"), _list_box);
        _empty_label->setObjectName(QStringLiteral("EmptyLabel"));
        _empty_label->setAlignment(Qt::AlignCenter);
        set_plain_label_look(_empty_label, UiStyleManager::C_SCENE_EMPTY_HINT, 20);
        _empty_label->hide();
    }
    fit_panel();
    _render_list();
}

bool WarehouseDisciplePicker::event(QEvent* event) {
    const QEvent::Type type = event->type();
    const bool handled = QWidget::event(event);
    if (may_change_tree_state(type)) update_tree_state(type);
    if (type == QEvent::Show && _render_pending) _render_list();
    return handled;
}

// Acts only on a change of state, so enter_tree() and leave_tree() alternate however many events
// come.
void WarehouseDisciplePicker::update_tree_state(QEvent::Type why) {
    const bool now = in_tree_after(_ctx, this, why, _in_tree);
    if (now && !_in_tree) enter_tree();
    if (!now && _in_tree) leave_tree();
}

void WarehouseDisciplePicker::enter_tree() {
    _in_tree = true;
    if (DiscipleManagerBase* dm = _ctx.services.DiscipleManager.get())
        subscribe_once(_roster_changed, dm->disciple_list_changed.connect([this] { _render_list(); }));
    if (GameTimeManagerBase* clock = _ctx.services.GameTimeManager.get())
        subscribe_once(_month_changed, clock->month_changed.connect([this](std::int64_t, double) { _render_list(); }));
}

void WarehouseDisciplePicker::leave_tree() {
    _in_tree = false;
    _roster_changed.disconnect();
    _month_changed.disconnect();
}

bool WarehouseDisciplePicker::row_pressed() const {
    return std::any_of(_rows.begin(), _rows.end(), [](const Row* row) { return row->button->isDown(); });
}

// While _in_tree is false the visibility test does not apply, which lets the call from _setup()
// draw before the picker is shown.
void WarehouseDisciplePicker::_render_list() {
    // Out of sight (another page is shown) nothing is drawn until the
    // picker shows again; under a finger on a use button the rows stay as
    // they are until it lets go.
    if ((_in_tree && !isVisible()) || row_pressed()) {
        _render_pending = true;
        return;
    }
    _render_pending = false;
    _listed.clear();
    // Counts the dead as well, so it differs from _listed.empty(). Without a manager it stays true
    // and the label shows.
    bool roster_empty = true;
    if (DiscipleManagerBase* dm = _ctx.services.DiscipleManager.get()) {
        const DiscipleList& all = dm->get_all();
        roster_empty = all.empty();
        _listed.reserve(all.size());
        for (const auto& d : all)
            if (d && !d->is_dead) _listed.push_back(d);
    }
    if (!_list_box) return;
    // A roster of the dead only shows neither rows nor the label.
    _empty_label->setVisible(roster_empty);
    const int pitch = ROW_HEIGHT + ROW_GAP;
    // The last gap is dropped: 10 disciples give 10 * 80 - 8 = 792. With none living in a roster
    // that is not empty the sum is -8, and max() makes it 0.
    const int height = roster_empty ? 120 : std::max(0, int(_listed.size()) * pitch - ROW_GAP);
    // Equal minimum and maximum fix the height, which gives the scroll bar the range of the whole
    // list although few rows exist. Setting them only on change spares a new layout in a redraw
    // with the same count.
    if (_list_box->minimumHeight() != height || _list_box->maximumHeight() != height) {
        _list_box->setMinimumHeight(height);
        _list_box->setMaximumHeight(height);
    }
    // The same index may now stand for another disciple or new figures, so the rows in view have
    // to be filled again.
    place_rows(true);
}

// The row is a child of _list_box, which deletes it; _rows holds plain pointers.
WarehouseDisciplePicker::Row* WarehouseDisciplePicker::make_row() {
    auto* row = new Row(_list_box, _ctx.theme);
    connect(row->button, &QPushButton::pressed, this, [row] { row->pressed_id = row->disciple_id; });
    // Qt emits released before clicked. Drawing right here would change _listed before
    // _on_row_pick_pressed() has looked the disciple up in it, so the redraw goes to the end of
    // the frame.
    connect(row->button, &QPushButton::released, this, [this] {
        // The redraw held back during the press, once its click is handled.
        if (_render_pending) _ctx.frame_end().defer(this, [this] {
            // Asked again, as another redraw may have cleared the flag since.
            if (_render_pending) _render_list();
        });
    });
    connect(row->button, &QPushButton::clicked, this, [this, row] { _on_row_pick_pressed(row); });
    return row;
}

// Puts rows on the entries now in view without touching _listed or the list's height. refill_all
// is for changed data; scrolling and resizing pass false.
void WarehouseDisciplePicker::place_rows(bool refill_all) {
    if (!_list_box || !_scroll) return;
    const int width = _list_box->width();
    if (_listed.empty()) {
        visible_rows::hide_all(_rows);
        // The label is made together with the list box, so the check above covers it; its 120
        // matches the height set for an empty roster.
        _empty_label->setGeometry(0, 0, width, 120);
        return;
    }
    const int pitch = ROW_HEIGHT + ROW_GAP;
    // Entry i covers y from i * 80 to i * 80 + 72: scrolled to 160, entry 2 stands at the top of
    // the viewport.
    const visible_rows::Range range = visible_rows::in_view(int(_listed.size()), pitch,
                                                            _scroll->verticalScrollBar()->value(), _scroll->viewport()->height());
    visible_rows::bind(
        _rows, range, [this] { return make_row(); },
        [this](Row* row, int i) { row->show_disciple(*_listed[std::size_t(i)]); },
        [&](Row* row) {
            const QRect target(0, row->index * pitch, width, ROW_HEIGHT);
            if (row->geometry() != target) row->setGeometry(target);
            if (row->isHidden()) row->show();
        },
        refill_all);
}

QWidget* WarehouseDisciplePicker::row_for(int index) const {
    // A row out of use is hidden and may still carry an old index, so the index alone does not
    // prove that it shows the entry.
    for (Row* row : _rows)
        if (row->index == index && !row->isHidden()) return row;
    return nullptr;
}

bool WarehouseDisciplePicker::empty_label_shown() const { return _empty_label && !_empty_label->isHidden(); }

void WarehouseDisciplePicker::_on_row_pick_pressed(Row* row) {
    // Taking the id resets it, so one press picks at most once, and a click with no recorded press
    // does nothing.
    const std::int64_t id = std::exchange(row->pressed_id, -1);
    if (id < 0) return;
    // A disciple who left the list since the press matches nothing, and no signal goes out.
    for (const auto& d : _listed) {
        if (d->id == id) {
            // Nothing is touched after the signal, since a listener may free the picker.
            Q_EMIT confirmed(d->id, QString::fromStdString(d->name));
            return;
        }
    }
}

// Only looks on: the resize still reaches the watched widget after the rows are placed.
bool WarehouseDisciplePicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize &&
        ((_scroll && watched == _scroll->viewport()) || watched == _list_box.data()))
        place_rows(false);
    return QWidget::eventFilter(watched, event);
}

void WarehouseDisciplePicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_panel();
}

void WarehouseDisciplePicker::fit_panel() {
    fit_panel_in(this, _panel, PANEL_WIDTH, PANEL_HEIGHT, 20, 20);
}
