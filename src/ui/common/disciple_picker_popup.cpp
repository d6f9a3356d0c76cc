/*
 * Shows a panel of disciples over its host, reports the one whose button is clicked and then asks
 * to be closed. create loads the layout and binds its controls; entering the window's tree styles
 * them, starts listening for roster changes and fills the list. build_list settles which records
 * are listed and how tall the list box is, then place_rows covers the part in view with pooled
 * rows. Scrolling and resizing come back to place_rows alone, while a changed roster or list goes
 * through build_list first. setup and set_custom_list may be called before entry, since what they
 * store is read then.
 */
#include "ui/common/disciple_picker_popup.h"

#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "services.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>

#include "ui/kit/drag_scroll.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/panel_frame.h"
#include "ui/kit/text_look.h"
#include "ui/kit/tree_state.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/kit/visible_rows.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"

namespace {

const QString kTag = QStringLiteral("DisciplePickerPopup");

// The content margin repeats the four numbers Row gives its layout, so a change to one belongs in
// both.
StyleBox row_panel_style() {
    StyleBox style = flat_card_style(UiStyleManager::C_SEM_BG_CARD, 6, MARGIN_UNSET, 1, UiStyleManager::C_SEM_BORDER_LIGHT);
    style.content_margin = {10, 8, 10, 8};
    return style;
}

}  // namespace

// One row: the disciple's name over the realm and rank line, and the pick
// button. Rows are kept and refilled with another disciple as the list
// scrolls.
class DisciplePickerPopup::Row : public QWidget {
public:
    Row(QWidget* parent, UiTheme& theme) : QWidget(parent) {
        setObjectName(QStringLiteral("DiscipleRow"));
        setMinimumHeight(ROW_MIN_HEIGHT);
        set_style_override(this, StyleSlot::Panel, row_panel_style());
        auto* hbox = new QHBoxLayout(this);
        hbox->setContentsMargins(10, 8, 10, 8);
        hbox->setSpacing(10);
        auto* column = new QVBoxLayout();
        column->setSpacing(2);
        name = new QLabel(this);
        name->setObjectName(QStringLiteral("NameLabel"));
        // Names are data: as plain text, a name holding angle brackets is shown as typed and not
        // read as markup.
        name->setTextFormat(Qt::PlainText);
        set_text_look(name, UiStyleManager::C_SEM_TEXT_PRIMARY, 13);
        info = new QLabel(this);
        info->setObjectName(QStringLiteral("InfoLabel"));
        info->setTextFormat(Qt::PlainText);
        set_text_look(info, UiStyleManager::C_SEM_TEXT_SECONDARY, 11);
        column->addWidget(name);
        column->addWidget(info);
        hbox->addLayout(column, 1);
        button = new QPushButton(this);
        button->setObjectName(QStringLiteral("PickBtn"));
        button->setMinimumSize(60, 32);
        theme.apply_primary_button_styles(button);
        QFont font = button->font();
        font.setPixelSize(14);
        button->setFont(font);
        hbox->addWidget(button, 0, Qt::AlignVCenter);
    }

    // Refills a pooled row. A rank outside RANK_NAMES leaves the part after the bar empty instead
    // of reading past the table.
    void show_disciple(const DiscipleData& d, const QString& button_text) {
        disciple_id = d.id;
        name->setText(QString::fromStdString(d.name));
        const std::string rank =
            d.rank >= 0 && d.rank < std::ssize(GameData::RANK_NAMES) ? std::string(GameData::RANK_NAMES[d.rank]) : "";
        info->setText(QString::fromStdString(fmt::sprintf("%s  |  %s", GameData::get_realm_name(d.realm), rank)));
        if (button->text() != button_text) button->setText(button_text);
    }

    QLabel* name;
    QLabel* info;
    QPushButton* button;
    // Rewritten on each refill; -1 until the first one. The click handler reads it at the moment
    // of the click.
    std::int64_t disciple_id = -1;
    // Position in _listed of the entry shown, or -1 for none. place_rows multiplies it by the
    // pitch to place the row.
    int index = -1;
};

DisciplePickerPopup::DisciplePickerPopup(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

// The roster handler captures this, so the connection is cut before the popup's members go.
DisciplePickerPopup::~DisciplePickerPopup() { _roster_changed.disconnect(); }

DisciplePickerPopup* DisciplePickerPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<DisciplePickerPopup>(QStringLiteral("ui/common/DisciplePickerPopup"), parent, kTag);
    if (popup) popup->bind_controls();
    return popup;
}

// Runs once, from create or from the first entry into the tree. A second run would connect the
// signals twice and add another empty label.
void DisciplePickerPopup::bind_controls() {
    if (_bound) return;
    _bound = true;
    _mask = find_widget(this, u"MaskBg", kTag);
    _panel = find_widget(this, u"MainPanel", kTag);
    _title = find_control<QLabel>(this, u"MainPanel/TopBar/TitleLabel", kTag);
    _close = find_control<QPushButton>(this, u"MainPanel/TopBar/CloseBtn", kTag);
    _scroll = find_control<QScrollArea>(this, u"MainPanel/DiscipleScroll", kTag);
    _list_box = find_widget(this, u"MainPanel/DiscipleScroll/DiscipleListVBox", kTag);

    if (_mask) {
        stretch_over_parent(_mask);
        _mask->installEventFilter(this);
    }
    if (_close) connect(_close, &QPushButton::clicked, this, [this] { Q_EMIT close_requested(); });
    if (_scroll) {
        // The list lies on the panel's own picture.
        _scroll->viewport()->setAutoFillBackground(false);
        _scroll->setAutoFillBackground(false);
        // Rows are real widgets only around the visible part, so each scroll step has to move and
        // refill them.
        connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place_rows(); });
        _scroll->viewport()->installEventFilter(this);
        // Drag to scroll, as on a phone; a press that does not move still
        // reaches the row's button at once.
        drag_to_scroll(_scroll->viewport());
    }
    if (_list_box) {
        _list_box->setAutoFillBackground(false);
        _list_box->installEventFilter(this);
        // A child of the list box, so it exists whenever _list_box does; later code tests only the
        // box before using it.
        _empty_label = new QLabel(QStringLiteral("暂无可派遣的空闲弟子"), _list_box);
        _empty_label->setObjectName(QStringLiteral("EmptyLabel"));
        _empty_label->setTextFormat(Qt::PlainText);
        _empty_label->setAlignment(Qt::AlignCenter);
        set_text_look(_empty_label, UiStyleManager::C_SEM_TEXT_EMPTY, 14);
        _empty_label->hide();
    }
    fit_panel();
}

void DisciplePickerPopup::setup(const QString& title, const QString& button_text) {
    _title_text = title;
    _button_text = button_text;
    // Outside the tree the texts are only stored; enter_tree puts them on screen.
    if (!_in_tree) return;
    if (_title) _title->setText(_title_text);
    build_list();
}

// There is no way back to the idle disciples: once set, even an empty custom list stays in force.
void DisciplePickerPopup::set_custom_list(DiscipleList disciple_list) {
    _custom_disciple_list = std::move(disciple_list);
    _use_custom_list = true;
    if (_in_tree) build_list();
}

// The base class handles the event first. Comparing the state after it with _in_tree makes
// enter_tree and leave_tree run once per real change, however many events arrive.
bool DisciplePickerPopup::event(QEvent* event) {
    const QEvent::Type type = event->type();
    const bool handled = QWidget::event(event);
    if (!may_change_tree_state(type)) return handled;
    const bool now = in_tree_after(_ctx, this, type, _in_tree);
    if (now && !_in_tree) enter_tree();
    if (!now && _in_tree) leave_tree();
    return handled;
}

void DisciplePickerPopup::enter_tree() {
    bind_controls();
    _in_tree = true;
    fit_panel();
    if (_title) {
        set_text_look(_title, UiStyleManager::C_SEM_TEXT_PRIMARY, 20);
        _title->setText(_title_text);
    }
    _ctx.theme.apply_close_button_styles(_close);
    // Connected on each entry and cut in leave_tree, so a popup outside the tree does no work when
    // the roster changes. The next entry rebuilds the list anyway.
    if (DiscipleManagerBase* dm = _ctx.services.DiscipleManager.get()) {
        _roster_changed = dm->disciple_list_changed.connect([this] {
            if (_in_tree) build_list();
        });
    }
    build_list();
}

void DisciplePickerPopup::leave_tree() {
    _in_tree = false;
    _roster_changed.disconnect();
}

// Null records are dropped from both sources, because place_rows dereferences entries without a
// check. Roster changes rebuild a custom list too, but from the same stored records.
void DisciplePickerPopup::build_list() {
    _listed.clear();
    if (_use_custom_list) {
        _listed.reserve(_custom_disciple_list.size());
        for (const auto& d : _custom_disciple_list)
            if (d) _listed.push_back(d);
    } else if (DiscipleManagerBase* dm = _ctx.services.DiscipleManager.get()) {
        _listed = dm->get_idle_disciples();
        std::erase(_listed, nullptr);
    } else {
        push_warning("[DisciplePickerPopup] DiscipleManager 未就绪，名单为空");
    }
    if (!_list_box) return;
    // A new list starts unbound: every row is refilled by place_rows.
    for (Row* row : _rows) row->index = -1;
    const bool empty = _listed.empty();
    _empty_label->setVisible(empty);
    // The last row has no gap below it: three rows of 50 with a gap of 8 take 3 * 58 - 8 = 166
    // pixels. The 80 for an empty list matches the label height in place_rows.
    const int height = empty ? 80 : int(_listed.size()) * row_pitch() - ROW_GAP;
    _list_box->setMinimumHeight(height);
    _list_box->setMaximumHeight(height);
    place_rows();
}

DisciplePickerPopup::Row* DisciplePickerPopup::make_row() {
    auto* row = new Row(_list_box, _ctx.theme);
    // The row is captured, not an id: the same button serves different disciples as the list
    // scrolls.
    connect(row->button, &QPushButton::clicked, this, [this, row] { pick(row->disciple_id); });
    if (_rows.empty()) _row_height = std::max(ROW_MIN_HEIGHT, row->sizeHint().height());
    return row;
}

// Works out which entries the viewport shows from the scroll value and the pitch, then hands the
// pool three steps: make a row, fill it for an entry, and place it.
void DisciplePickerPopup::place_rows() {
    if (!_list_box || !_scroll) return;
    const int width = _list_box->width();
    if (_listed.empty()) {
        visible_rows::hide_all(_rows);
        _empty_label->setGeometry(0, 0, width, 80);
        return;
    }
    const int pitch = row_pitch();
    const visible_rows::Range range = visible_rows::in_view(int(_listed.size()), pitch,
                                                            _scroll->verticalScrollBar()->value(), _scroll->viewport()->height());
    visible_rows::bind(
        _rows, range, [this] { return make_row(); },
        [this](Row* row, int i) { row->show_disciple(*_listed[i], _button_text); },
        [&](Row* row) {
            if (row->button->text() != _button_text) row->button->setText(_button_text);
            // With a pitch of 58, entry 10 sits at y = 580 in the list box, whichever pooled row
            // shows it.
            row->setGeometry(0, row->index * pitch, width, _row_height);
            row->show();
        });
}

// The whole pool, hidden rows included.
QList<QWidget*> DisciplePickerPopup::built_rows() const {
    QList<QWidget*> out;
    for (Row* row : _rows) out.push_back(row);
    return out;
}

// A matching index is not enough, as the row may be hidden. isVisibleTo asks only up to the list
// box, so the answer holds even while the popup itself is not shown.
QWidget* DisciplePickerPopup::row_for(int index) const {
    for (Row* row : _rows)
        if (row->index == index && row->isVisibleTo(_list_box)) return row;
    return nullptr;
}

// The id comes by value, so it does not depend on the row once handlers run.
void DisciplePickerPopup::pick(std::int64_t disciple_id) {
    // A host may free the popup on the first event; the second then stays
    // unsaid.
    QPointer<DisciplePickerPopup> alive(this);
    Q_EMIT disciple_picked(disciple_id);
    if (alive) Q_EMIT close_requested();
}

// Only watches: events are passed on to the base class. A left press or a touch on the mask asks
// to close; a resize of the viewport changes how many rows fit, and one of the list box changes
// their width.
bool DisciplePickerPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _mask && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Q_EMIT close_requested();
    } else if (watched == _mask && event->type() == QEvent::TouchBegin) {
        Q_EMIT close_requested();
    } else if (_scroll && watched == _scroll->viewport() && event->type() == QEvent::Resize) {
        place_rows();
    } else if (watched == _list_box && event->type() == QEvent::Resize) {
        place_rows();
    }
    return QWidget::eventFilter(watched, event);
}

void DisciplePickerPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_panel();
}

// Called after binding, on entering the tree and on each resize, so the panel follows the popup's
// current size.
void DisciplePickerPopup::fit_panel() {
    fit_panel_in(this, _panel, PANEL_WIDTH, PANEL_HEIGHT, PANEL_MARGIN, 2 * PANEL_MARGIN);
}
