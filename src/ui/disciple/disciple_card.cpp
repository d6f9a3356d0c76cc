/*
 * Shows one disciple as a card and reports a press on its detail button by id. A factory loads the
 * layout and binds the child controls. Qt events then drive enter_tree and leave_tree, which style
 * the card and connect or disconnect the button. setup takes a record at any time: outside the
 * tree it is parked in _pending_data, and enter_tree shows it; inside the tree show_record fills
 * the labels at once. Selection works alike, since apply_look waits until enter_tree has built the
 * two styles.
 */
#include "ui/disciple/disciple_card.h"

#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "services.h"
#include "viewmodel/disciple_view_model.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <utility>

#include "ui/common/disciple_avatar.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_theme.h"

namespace {

const QString kTag = QStringLiteral("DiscipleCard");

// Indexed by quality grade. The size is tied to MAX_QUALITY_GRADE, the same bound quality_color
// clamps to, so change the table and the constant together.
constexpr std::array<Color, DiscipleCard::MAX_QUALITY_GRADE + 1> QUALITY_COLORS{{
    {0.9, 0.9, 0.9, 1.0},    // light grey
    {0.3, 0.8, 0.3, 1.0},    // green
    {0.3, 0.6, 1.0, 1.0},    // blue
    {0.75, 0.45, 0.95, 1.0},  // purple
    {0.95, 0.8, 0.3, 1.0},   // gold
    {1.0, 0.35, 0.25, 1.0},  // red
}};

// Rank names for a card shown without the view model.
constexpr std::array<const char*, 5> kFallbackRankNames{"杂役", "外门", "内门", "核心", "长老"};

void set_font_size(QLabel* label, int pixel_size) {
    if (!label) return;
    QFont font = label->font();
    font.setPixelSize(pixel_size);
    label->setFont(font);
}

// Colour changes go through the palette only when the colour changes: a
// palette change ripples through the label's children and repaints.
void set_text_color(QLabel* label, const Color& color) {
    if (!label) return;
    const QColor wanted = to_qcolor(color);
    if (label->palette().color(QPalette::WindowText) == wanted) return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, wanted);
    label->setPalette(pal);
}

// The string is read as UTF-8; a control that is missing from the layout is skipped.
void set_text(QLabel* label, const std::string& text) {
    if (label) label->setText(QString::fromStdString(text));
}

}  // namespace

// Out-of-range grades are clamped instead of rejected: -2 gives the light grey of grade 0, and
// anything above MAX_QUALITY_GRADE gives the last colour.
Color DiscipleCard::quality_color(int grade) {
    return QUALITY_COLORS[static_cast<std::size_t>(std::clamp(grade, 0, MAX_QUALITY_GRADE))];
}

// Binds nothing itself; the create functions call bind_controls once the layout is loaded, and
// enter_tree calls it again in case neither was used.
DiscipleCard::DiscipleCard(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

DiscipleCard* DiscipleCard::create(UiContext& ctx, QWidget* parent) {
    auto* card = ctx.loader().load_as<DiscipleCard>(QStringLiteral("ui/disciple/DiscipleCard"), parent, kTag);
    if (card) card->bind_controls();
    return card;
}

DiscipleCard* DiscipleCard::create_from_layout(UiContext& ctx, const QByteArray& ui_text, QWidget* parent) {
    QWidget* root = ctx.loader().create_from(ui_text, parent);
    auto* card = qobject_cast<DiscipleCard*>(root);
    if (!card) {
        // A root of another type is destroyed here, so it does not stay behind as a child of
        // parent. If loading gave null, the cast gives null too and the delete does nothing.
        delete root;
        push_warning("[DiscipleCard] 卡片布局的根不是 DiscipleCard");
        return nullptr;
    }
    card->bind_controls();
    return card;
}

// Runs once per card. The flag is set before the lookups, so a control that is absent is not
// searched for again; its pointer stays null, which is why the users of these members test them
// first.
void DiscipleCard::bind_controls() {
    if (_bound) return;
    _bound = true;
    _avatar = find_control<DiscipleAvatar>(this, u"HBox/Avatar", kTag);
    _name = find_control<QLabel>(this, u"HBox/MiddleVBox/NameLabel", kTag);
    _realm = find_control<QLabel>(this, u"HBox/MiddleVBox/RealmHBox/RealmLabel", kTag);
    _rank = find_control<QLabel>(this, u"HBox/MiddleVBox/RealmHBox/RankLabel", kTag);
    _status = find_control<QLabel>(this, u"HBox/MiddleVBox/RealmHBox/StatusLabel", kTag);
    _root = find_control<QLabel>(this, u"HBox/MiddleVBox/TalentHBox/RootLabel", kTag);
    _physique = find_control<QLabel>(this, u"HBox/MiddleVBox/TalentHBox/PhysiqueLabel", kTag);
    _talent = find_control<QLabel>(this, u"HBox/MiddleVBox/TalentHBox/TalentLabel", kTag);
    _detail = find_control<QPushButton>(this, u"HBox/DetailBtn", kTag);
    // Names come from the game's records: never read as markup.
    for (QLabel* label : {_name.data(), _realm.data(), _rank.data(), _status.data(), _root.data(), _physique.data(),
                          _talent.data()}) {
        if (label) label->setTextFormat(Qt::PlainText);
    }
}

// The base class handles the event first, so the tree state is judged after Qt has done its own
// part. ParentChange reaches only the widget that was itself moved; when an ancestor is attached
// instead, Show is what brings the card in.
bool DiscipleCard::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
        case QEvent::Hide:
            update_tree_state(event->type());
            break;
        default:
            break;
    }
    return handled;
}

void DiscipleCard::update_tree_state(QEvent::Type why) {
    // Hidden: it leaves only on its way out (free_later hides it). Asked
    // without the context, which the window's own teardown outlives.
    if (why == QEvent::Hide) {
        // An ordinary hide, with the card still in place, keeps the button connections and any
        // press under way.
        if (_in_tree && FrameEnd::is_freeing(this)) leave_tree();
        return;
    }
    // Comparing with _in_tree makes repeated events harmless: enter_tree and leave_tree run only
    // on a real change.
    const bool now = _ctx.frame_end().in_tree(this);
    if (now && !_in_tree) enter_tree();
    if (!now && _in_tree) leave_tree();
}

// Can run again after leave_tree. Binding, styles and connections are each guarded against being
// done twice, while fonts, colours and mouse transparency are simply set again.
void DiscipleCard::enter_tree() {
    bind_controls();
    _in_tree = true;

    // The pointer passes through everything but buttons (whose own children
    // are theirs), so the list scrolls from anywhere on a card.
    _pointer_passes = true;
    // Covers the children that exist now; a widget added later stays opaque to the mouse until the
    // next entry.
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        bool in_button = false;
        for (QWidget* w = child; w && w != this; w = w->parentWidget()) {
            if (qobject_cast<QAbstractButton*>(w)) {
                in_button = true;
                break;
            }
        }
        // Containers on the way to a button must still find it under the
        // pointer; they pass the press on by not taking it.
        const bool holds_button = !child->findChildren<QAbstractButton*>().isEmpty();
        if (!in_button && !holds_button) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    if (!_style_normal) {
        _style_normal = UiStyleManager::create_panel_style();
        // Starts from the same panel style and changes only background and border. If the style is
        // not flat, the selected look equals the normal one.
        StyleBox selected = UiStyleManager::create_panel_style();
        if (FlatStyle* flat = selected.as_flat()) {
            flat->bg_color = UiStyleManager::C_BASE_NAVY_ALPHA95;
            flat->border_color = UiStyleManager::C_SEM_BORDER_ACCENT;
            flat->set_border_width_all(2);
        }
        _style_selected = selected;
    }
    if (_detail) {
        _ctx.theme.apply_button_styles(_detail);
        QFont font = _detail->font();
        font.setPixelSize(15);
        _detail->setFont(font);
    }

    set_font_size(_name, 18);
    set_text_color(_name, UiStyleManager::C_SEM_TEXT_PRIMARY);
    set_font_size(_realm, 14);
    set_text_color(_realm, UiStyleManager::C_BASE_GOLD);
    set_font_size(_rank, 14);
    set_text_color(_rank, UiStyleManager::C_SEM_BORDER_ACCENT);
    // Only the size is set for this and the next labels; their colours depend on the record and
    // come from show_record.
    set_font_size(_status, 14);
    set_font_size(_root, 13);
    set_font_size(_physique, 13);
    set_font_size(_talent, 13);

    if (_detail && _detail_connections.empty()) {
        _detail_connections.push_back(
            connect(_detail, &QPushButton::pressed, this, [this] { _pressed_id = _disciple_id; }));
        // Qt emits released before clicked, so listeners of press_released run while _pressed_id
        // still holds the id.
        _detail_connections.push_back(connect(_detail, &QPushButton::released, this, [this] { Q_EMIT press_released(); }));
        _detail_connections.push_back(connect(_detail, &QPushButton::clicked, this, [this] {
            // Taking the id also clears it to -1, so one press gives at most one detail_clicked.
            const std::int64_t id = std::exchange(_pressed_id, -1);
            if (id >= 0) Q_EMIT detail_clicked(id);
        }));
    }

    if (_pending_data) {
        // The local pointer keeps the record alive through show_record while the member is already
        // empty, so a later entry does not show this old record again.
        const std::shared_ptr<DiscipleData> pending = std::move(_pending_data);
        _pending_data.reset();
        show_record(*pending);
    }
    apply_look();
}

// Disconnects the button so a card outside the tree emits nothing from it, and drops a
// half-finished press so it cannot complete after a return. Clearing the list is what lets
// enter_tree connect again.
void DiscipleCard::leave_tree() {
    _in_tree = false;
    for (const QMetaObject::Connection& c : _detail_connections) disconnect(c);
    _detail_connections.clear();
    _pressed_id = -1;
}

// A null record changes nothing. The id is updated at once even when display has to wait; of
// several calls made outside the tree, only the last record is shown.
void DiscipleCard::setup(const std::shared_ptr<DiscipleData>& data) {
    if (!data) return;
    _disciple_id = data->id;
    if (!_in_tree) {
        _pending_data = data;
        return;
    }
    show_record(*data);
}

bool DiscipleCard::is_pressed() const { return _detail && _detail->isDown(); }

// May be called before the card enters the tree: the flag is kept, and the apply_look at the end
// of enter_tree uses it.
void DiscipleCard::set_selected(bool selected) {
    _is_selected = selected;
    apply_look();
}

void DiscipleCard::apply_look() {
    const std::optional<StyleBox>& look = _is_selected ? _style_selected : _style_normal;
    // No style exists before the first enter_tree.
    if (!look) return;
    // Refills call this for every card; an unchanged look is left as it is
    // (a new one is always a fresh copy).
    if (_applied_look == std::optional<bool>(_is_selected) && style_override(this, StyleSlot::Panel)) return;
    set_style_override(this, StyleSlot::Panel, *look);
    _applied_look = _is_selected;
}

void DiscipleCard::show_record(const DiscipleData& d) {
    set_text(_name, d.name);
    if (_rank) {
        if (_ctx.services.DiscipleViewModel) {
            set_text(_rank, DiscipleViewModelBase::get_rank_text(d.rank));
        } else {
            // Guards the table index: rank 4 gives "长老", while -1 or 5 gives "未知".
            const bool known = d.rank >= 0 && d.rank < std::ssize(kFallbackRankNames);
            _rank->setText(QString::fromUtf8(known ? kFallbackRankNames[static_cast<std::size_t>(d.rank)] : "未知"));
        }
    }
    // Without the view model the realm and status keep what they show.
    if (_ctx.services.DiscipleViewModel) {
        set_text(_realm, DiscipleViewModelBase::format_realm_short(d.realm));
        set_text(_status, DiscipleViewModelBase::get_status_text(&d));
        set_text_color(_status, DiscipleViewModelBase::get_status_color(&d));
    }
    const TraitText roots = spirit_root_text(d);
    set_text(_root, roots.text);
    set_text_color(_root, roots.color);
    set_text(_physique, d.physique_name);
    set_text_color(_physique, quality_color(d.physique_grade));
    const TraitText talents = talent_text(d);
    set_text(_talent, talents.text);
    set_text_color(_talent, talents.color);
    // Hands over a plain pointer; the card itself keeps no ownership of a record it has shown.
    if (_avatar) _avatar->set_disciple(&d);
}

DiscipleCard::TraitText DiscipleCard::spirit_root_text(const DiscipleData& d) {
    if (d.spirit_roots.empty()) return {"无灵根", quality_color(0)};
    std::string names;
    for (int root : d.spirit_roots) {
        // A value outside the name table adds no text but still counts in the size taken below.
        if (root >= 0 && root < std::ssize(GameData::SPIRIT_ROOT_NAMES))
            names += GameData::SPIRIT_ROOT_NAMES[static_cast<std::size_t>(root)];
    }
    // Fewer roots are the rarer gift.
    const std::size_t count = d.spirit_roots.size();
    const int grade = count >= 5 ? 3 : count == 4 ? 2 : count == 3 ? 1 : 0;
    return {names + "灵根", quality_color(grade)};
}

// Names at most the first two talents but colours the text by the best grade of the whole list.
// With grades 1, 2 and 5, the first two names appear in the colour of grade 5.
DiscipleCard::TraitText DiscipleCard::talent_text(const DiscipleData& d) {
    // Saved talents are read as pairs (name, grade); a malformed one never
    // becomes an entry, so every entry here has both parts.
    std::string names;
    int shown = 0;
    int best = 0;
    for (const TalentEntry& t : d.talents) {
        if (shown < 2) {
            if (shown > 0) names += "、";
            names += t.name;
            ++shown;
        }
        best = std::max(best, t.grade);
    }
    // Zero here means the talent list was empty.
    if (shown == 0) return {"无", UiStyleManager::C_SEM_TEXT_DISABLED};
    return {names, quality_color(best)};
}

// Emits card_clicked only while _pointer_passes is unset, for a left press on a card that has an
// id. Otherwise the event is ignored, which makes Qt offer it to the parent widget.
void DiscipleCard::mousePressEvent(QMouseEvent* event) {
    if (!_pointer_passes && event->button() == Qt::LeftButton && _disciple_id >= 0) {
        event->accept();
        Q_EMIT card_clicked(_disciple_id);
        return;
    }
    // Let the list's scroll area have it.
    event->ignore();
}
