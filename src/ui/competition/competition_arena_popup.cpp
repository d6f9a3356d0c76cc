/*
 * Runs a sect competition from the choice of a rank to the promotions that end it.
 * open_competition checks for candidates and places, open_admission asks how many to take,
 * build_ranking sorts the candidates by power and stops the clock, and confirm_promotions changes
 * the ranks, unless request_close gives the run up. _is_showing_ranking separates the two states:
 * while it is set no other competition opens, and confirming, giving up or leaving the tree
 * resumes the clock. Manager signals are subscribed to in enter_tree and dropped in leave_tree.
 * The ranking uses a set of reused rows that place_ranking_rows binds to the entries in view.
 */
#include "ui/competition/competition_arena_popup.h"

#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/audio_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>

#include "common/tool_utils.h"
#include "ui/common/disciple_avatar.h"
#include "ui/common/popup_confirm_normal.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/popup_layer.h"
#include "ui/kit/visible_rows.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/subscriptions.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/sect/building_popup_room.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"
#include "ui/kit/text_look.h"

namespace {

const QString kTag = QStringLiteral("ArenaPopup");

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Takes null, so a control that was not found can be passed straight in. Leaving out bold clears
// it, so a label that should stay bold needs true on every call.
void set_label_look(QLabel* label, const Color& color, int pixel_size, bool bold = false) {
    if (!label) return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(pal);
    QFont font = label->font();
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    label->setFont(font);
}

// The parent owns the label. Plain text format keeps characters such as < or & in a disciple's
// name from being read as markup.
QLabel* make_label(QWidget* parent, const QString& text, const Color& color, int pixel_size, bool bold = false) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    set_label_look(label, color, pixel_size, bold);
    return label;
}

StyleBox row_style(bool admitted) {
    StyleBox style = flat_card_style(
        admitted ? UiStyleManager::C_SCENE_SECT_ADMISSION_BG : UiStyleManager::C_SCENE_SECT_NO_ADMISSION_BG, 6, MARGIN_UNSET, 1,
        admitted ? UiStyleManager::C_SCENE_SECT_ADMISSION_BORDER : UiStyleManager::C_SCENE_SECT_NO_ADMISSION_BORDER);
    style.content_margin = {10, 6, 10, 6};
    return style;
}

// Silver is the fallback: place 2 gets it, and so does every place from 4 on.
const Color& place_color(int place) {
    if (place == 1) return UiStyleManager::C_GRADE_RANK_GOLD;
    if (place == 3) return UiStyleManager::C_GRADE_RANK_BRONZE;
    return UiStyleManager::C_GRADE_RANK_SILVER;
}

}  // namespace

// One ranking row: place, portrait, name over the details, power. Rows are
// kept and refilled with another entry as the list scrolls.
class CompetitionArenaPopup::RankRow : public QWidget {
public:
    // Builds the controls empty; show_entry fills them later, any number of times. The portrait
    // comes from a layout and may be null, in which case the row does without it.
    RankRow(UiContext& ctx, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("RankRow"));
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(10, 6, 12, 6);
        h->setSpacing(10);
        place = make_label(this, QString(), UiStyleManager::C_GRADE_RANK_SILVER, 18, true);
        place->setObjectName(QStringLiteral("PlaceLabel"));
        place->setMinimumWidth(44);
        h->addWidget(place);
        avatar = ctx.loader().load_as<DiscipleAvatar>(QStringLiteral("ui/common/DiscipleAvatar"), this, kTag);
        if (avatar) {
            avatar->setObjectName(QStringLiteral("Avatar"));
            avatar->setFixedSize(AVATAR_SIDE, AVATAR_SIDE);
            h->addWidget(avatar);
        }
        auto* column = new QVBoxLayout();
        column->setSpacing(2);
        name = make_label(this, QString(), UiStyleManager::C_SEM_TEXT_PRIMARY, 16, true);
        name->setObjectName(QStringLiteral("NameLabel"));
        details = make_label(this, QString(), UiStyleManager::C_SCENE_LOG_INFO, 14);
        details->setObjectName(QStringLiteral("DetailLabel"));
        column->addWidget(name);
        column->addWidget(details);
        // The stretch gives the middle column all spare width, which pushes the power to the right
        // edge.
        h->addLayout(column, 1);
        power = make_label(this, QString(), UiStyleManager::C_SEM_TEXT_SECONDARY, 16, true);
        power->setObjectName(QStringLiteral("PowerLabel"));
        power->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(power);
    }

    // The row may have shown another entry before, so whatever depends on the entry or on
    // admission is set for both cases. Setting only the gold colours, for instance, would leave
    // them on a row reused for someone who is not admitted.
    void show_entry(const RankingEntry& entry, int place_number, bool is_admitted) {
        admitted = is_admitted;
        setProperty("admitted", admitted);
        set_style_override(this, StyleSlot::Panel, row_style(admitted));
        place->setText(qs(fmt::sprintf("#%d", place_number)));
        set_label_look(place, place_color(place_number), 18, true);
        if (avatar) avatar->set_disciple(entry.disciple_data);
        name->setText(qs(entry.name + (admitted ? "  ★录取" : "")));
        set_label_look(name, admitted ? UiStyleManager::C_GRADE_RANK_GOLD : UiStyleManager::C_SEM_TEXT_PRIMARY, 16, true);
        // A rank outside RANK_NAMES gives an empty string here, so the line still prints, with
        // nothing after the position's caption.
        details->setText(qs(fmt::sprintf("境界：%s  |  职位：%s  |  贡献：%d", GameData::get_realm_name(entry.realm),
                                         rank_name(entry.rank).toStdString(), entry.contribution)));
        power->setText(qs(fmt::sprintf("战力：%.0f", entry.power)));
        set_label_look(power, admitted ? UiStyleManager::C_GRADE_RANK_GOLD : UiStyleManager::C_SEM_TEXT_SECONDARY, 16,
                       true);
    }

    QLabel* place;
    DiscipleAvatar* avatar;
    QLabel* name;
    QLabel* details;
    QLabel* power;
    bool admitted = false;
    // Position in the ranking that the row stands for, counted from 0, so one less than the place
    // it displays. -1 marks a row that has to be filled again.
    int index = -1;
};

const QString CompetitionArenaPopup::LAYOUT = QStringLiteral("ui/competition/CompetitionArenaPopup");

// No control can be looked up yet: the layout's children are added to the popup after this
// constructor has run. bind_controls does the lookup.
CompetitionArenaPopup::CompetitionArenaPopup(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

// The context may already be gone here (the window outlives it), so nothing
// of it is touched; a popup freed the normal way has left the tree before.
CompetitionArenaPopup::~CompetitionArenaPopup() {
    _sect_changed.disconnect();
    _roster_changed.disconnect();
}

// Returns null when the layout cannot be loaded. The controls are bound before the caller gets the
// popup, so accessors such as ranking_scroll work before it is shown.
CompetitionArenaPopup* CompetitionArenaPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<CompetitionArenaPopup>(LAYOUT, parent, kTag);
    if (popup) popup->bind_controls();
    return popup;
}

// Depends on the record alone. Example: realm 3, experience 500, contribution 40, atk 100, defense
// 60, hp 400, mp 200, crit 10, one talent of grade 2 and physique grade 1 give 3000 + 50 + 200 +
// 200 + 90 + 200 + 60 + 10 + 400 + 150 = 4360. One realm thus weighs as much as 500 points of atk.
double CompetitionArenaPopup::combat_power(const DiscipleData& d) {
    double power = static_cast<double>(d.realm) * 1000.0;
    power += d.cultivation_exp * 0.1;
    power += static_cast<double>(d.contribution) * 5.0;
    power += d.atk * 2.0;
    power += d.defense * 1.5;
    power += d.hp * 0.5;
    power += d.mp * 0.3;
    power += d.crit * 1.0;
    for (const TalentEntry& t : d.talents) power += static_cast<double>(t.grade) * 200.0;
    power += static_cast<double>(d.physique_grade) * 150.0;
    return power;
}

QString CompetitionArenaPopup::rank_name(std::int64_t rank) {
    // The check has to come before the cast: a rank of -1 turned into size_t would be a huge
    // index. Callers get an empty string for an unlisted rank and need no check of their own.
    if (rank < 0 || rank >= std::ssize(RANK_NAMES)) return {};
    return QString::fromUtf8(RANK_NAMES[static_cast<std::size_t>(rank)]);
}

PopupConfirmNormal* CompetitionArenaPopup::admission_popup() const { return _admission_popup; }
QScrollArea* CompetitionArenaPopup::ranking_scroll() const { return _result_scroll; }

// ---------------------------------------------------------------------------
// Controls and the tree
// ---------------------------------------------------------------------------

void CompetitionArenaPopup::bind_controls() {
    // Both create and enter_tree call this. Without the flag the second call would connect every
    // button again, and one click would then act twice.
    if (_bound) return;
    _bound = true;
    _mask = find_widget(this, u"MaskBg", kTag);
    _panel = find_widget(this, u"MainPanel", kTag);
    _close = find_control<QPushButton>(this, u"MainPanel/ContentMargin/ContentVBox/TopBar/CloseBtn", kTag);
    auto* title = find_control<QLabel>(this, u"MainPanel/ContentMargin/ContentVBox/TopBar/TitleLabel", kTag);
    _tab_row = find_widget(this, u"MainPanel/ContentMargin/ContentVBox/TabRowPanel/TabRow", kTag);
    // Index i stands for target rank i + 1 in all loops over _rank_buttons. One arg call fills
    // both places of %1, so i = 2 looks for Rank3Col/Rank3Btn.
    for (int i = 0; i < 4; ++i) {
        const QString path = QStringLiteral("MainPanel/ContentMargin/ContentVBox/TabRowPanel/TabRow/Rank%1Col/Rank%1Btn")
                                 .arg(i + 1);
        _rank_buttons[i] = find_control<QPushButton>(this, path, kTag);
    }
    _content_scroll = find_control<QScrollArea>(this, u"MainPanel/ContentMargin/ContentVBox/ContentScroll", kTag);
    _content_box = find_widget(this, u"MainPanel/ContentMargin/ContentVBox/ContentScroll/ContentBox", kTag);
    _result_panel = find_widget(this, u"MainPanel/ContentMargin/ContentVBox/ResultPanel", kTag);
    _result_title = find_control<QLabel>(this, u"MainPanel/ContentMargin/ContentVBox/ResultPanel/ResultVBox/ResultTitle", kTag);
    _result_hint = find_control<QLabel>(this, u"MainPanel/ContentMargin/ContentVBox/ResultPanel/ResultVBox/ResultHint", kTag);
    _result_scroll =
        find_control<QScrollArea>(this, u"MainPanel/ContentMargin/ContentVBox/ResultPanel/ResultVBox/ResultScroll", kTag);
    _result_list =
        find_widget(this, u"MainPanel/ContentMargin/ContentVBox/ResultPanel/ResultVBox/ResultScroll/ResultList", kTag);
    _confirm_promote = find_control<QPushButton>(
        this, u"MainPanel/ContentMargin/ContentVBox/ResultPanel/ResultVBox/ConfirmPromoteBtn", kTag);

    if (_mask) {
        stretch_over_parent(_mask);
        // Presses on the mask are caught in eventFilter, since a plain widget has no clicked
        // signal to connect to.
        _mask->installEventFilter(this);
    }
    set_label_look(title, UiStyleManager::C_SEM_TEXT_TITLE, 24, true);
    set_label_look(_result_title, UiStyleManager::C_GRADE_RANK_GOLD, 20, true);
    set_label_look(_result_hint, UiStyleManager::C_SCENE_SECT_BATTLE_RESULT, 14);
    if (_close) {
        _ctx.theme.apply_close_button_styles(_close);
        connect(_close, &QPushButton::clicked, this, [this] { request_close(); });
    }
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = _rank_buttons[i];
        if (!b) continue;
        set_pixel_size(b, 16);
        _ctx.theme.apply_secondary_button_styles(b);
        // i is captured by value; a reference would point at a loop variable that is gone by the
        // time of the click.
        connect(b, &QPushButton::clicked, this, [this, i] { open_competition(i + 1); });
    }
    if (_tab_row) {
        // refresh_counts finds these labels by the same suffix, so a label renamed in the layout
        // must keep its name ending in Count or it loses both its look and its number.
        for (QLabel* count : _tab_row->findChildren<QLabel*>()) {
            if (count->objectName().endsWith(QStringLiteral("Count")))
                set_label_look(count, UiStyleManager::C_SEM_TEXT_SECONDARY, 14);
        }
    }
    if (_confirm_promote) {
        set_pixel_size(_confirm_promote, 18);
        _ctx.theme.apply_primary_button_styles(_confirm_promote);
        connect(_confirm_promote, &QPushButton::clicked, this, [this] { confirm_promotions(); });
    }
    // Both lists lie on the panel's own picture.
    for (QScrollArea* area : {_content_scroll.data(), _result_scroll.data()}) {
        if (!area) continue;
        area->setAutoFillBackground(false);
        area->viewport()->setAutoFillBackground(false);
        if (area->widget()) area->widget()->setAutoFillBackground(false);
    }
    if (_result_scroll) {
        // What is in view depends on the scroll position, the viewport's height and the list's
        // width. This connection covers the first, and the filters on the viewport and the list
        // cover the other two.
        connect(_result_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place_ranking_rows(); });
        _result_scroll->viewport()->installEventFilter(this);
    }
    if (_result_list) _result_list->installEventFilter(this);
    fit_panel();
}

// The base class handles the event first and its answer is returned as it is. The cases below only
// react to a change of parent or visibility; they never consume the event.
bool CompetitionArenaPopup::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
            if (parentWidget()) stretch_over_parent(this);
            update_tree_state();
            break;
        case QEvent::Show:
            update_tree_state();
            break;
        case QEvent::Hide:
            // Hidden on its way out (free_later) or by its opener. A hide
            // from the window closing leaves it be: the context may be gone.
            if (_in_tree && (isHidden() || FrameEnd::is_freeing(this))) leave_tree();
            break;
        default:
            break;
    }
    return handled;
}

// Acts only when the state differs from _in_tree, so several Show or ParentChange events in a row
// enter or leave once. isHidden asks about the popup itself: an ancestor that is merely not
// visible does not count as leaving.
void CompetitionArenaPopup::update_tree_state() {
    const bool now = !isHidden() && !FrameEnd::is_freeing(this) && _ctx.frame_end().in_tree(this);
    if (now && !_in_tree) enter_tree();
    if (!now && _in_tree) leave_tree();
}

void CompetitionArenaPopup::enter_tree() {
    bind_controls();
    _in_tree = true;
    fit_panel();
    if (SectManagerBase* sect = _ctx.services.SectManager.get()) {
        // The handler holds this as a bare pointer, so the connection must not outlast the popup:
        // leave_tree drops it, and so does the destructor. The _in_tree check makes a call that
        // comes outside that time do nothing.
        subscribe_once(_sect_changed, sect->sect_data_changed.connect([this] {
            if (_in_tree) refresh_counts();
        }));
    }
    if (DiscipleManagerBase* dm = _ctx.services.DiscipleManager.get()) {
        subscribe_once(_roster_changed, dm->disciple_list_changed.connect([this] {
            if (_in_tree) refresh_counts();
        }));
    }
    // Each entry starts from the opening state. A ranking given up by leaving the tree is not
    // taken up again.
    show_opening_state();
}

void CompetitionArenaPopup::leave_tree() {
    _in_tree = false;
    _sect_changed.disconnect();
    _roster_changed.disconnect();
    // pause_time ran only if a ranking is showing. Resuming without one would go by a
    // _was_paused_before left from an earlier run, and could start a clock that the player had
    // stopped.
    if (_is_showing_ranking) {
        resume_time();
        _is_showing_ranking = false;
    }
    // It lives in the main screen's layer and would outlast this popup.
    free_admission();
}

void CompetitionArenaPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_panel();
}

void CompetitionArenaPopup::fit_panel() {
    if (_panel) _panel->setGeometry(building_panel_rect(size()));
}

// Watches without consuming: the base class's answer is returned, so the mask, the viewport and
// the list still get their events.
bool CompetitionArenaPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _mask) {
        // A left press or the start of a touch on the mask asks to close, just as the close button
        // does; other mouse buttons do nothing.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            request_close();
        } else if (event->type() == QEvent::TouchBegin) {
            request_close();
        }
    } else if (event->type() == QEvent::Resize &&
               (watched == _result_list || (_result_scroll && watched == _result_scroll->viewport()))) {
        place_ranking_rows();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Opening state and counts
// ---------------------------------------------------------------------------

void CompetitionArenaPopup::refresh_counts() {
    SectManagerBase* sect = _ctx.services.SectManager.get();
    if (!sect || !_tab_row) return;
    // Columns are matched to ranks by position, not by name: the first child widget of the row
    // shows rank 1, the second rank 2. Reordering them in the layout would put the numbers under
    // the wrong buttons. With fewer than four columns the remaining ranks are skipped.
    const QList<QWidget*> columns = _tab_row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < std::min<qsizetype>(4, columns.size()); ++i) {
        QLabel* count = nullptr;
        for (QLabel* l : columns[i]->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (l->objectName().endsWith(QStringLiteral("Count"))) {
                count = l;
                break;
            }
        }
        if (!count) continue;
        const auto qualified = sect->get_qualified_for_competition(i + 1).size();
        // fmt formats by the argument's real type, so a size_t is printed correctly by %d here,
        // unlike with the C function.
        count->setText(qs(fmt::sprintf("可晋升：%d人", qualified)));
    }
}

void CompetitionArenaPopup::clear_box(QWidget* box) {
    if (!box) return;
    // findChildren returns a list of its own, so taking widgets out does not disturb the loop.
    // Each widget leaves the layout at once, though it is freed later, so lines added right
    // afterwards are not laid out among the old ones.
    for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (box->layout()) box->layout()->removeWidget(w);
        FrameEnd::free_later(w);
    }
}

// Reads _target_rank when on is false, so the target has to be set before the buttons are
// disabled; build_ranking sets it before it calls show_ranking.
void CompetitionArenaPopup::set_rank_buttons_enabled(bool on) {
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = _rank_buttons[i];
        if (!b) continue;
        b->setEnabled(on);
        // While its ranking is shown the chosen competition stays held down
        // among the greyed others, so the player sees which one runs.
        const bool chosen = !on && i + 1 == _target_rank;
        b->setCheckable(chosen);
        b->setChecked(chosen);
        _ctx.theme.apply_secondary_button_styles(b);
        if (chosen) {
            // The chosen button is disabled like the others, so its held-down look has to go into
            // the Disabled slot to be seen.
            set_style_override(b, StyleSlot::Disabled, UiStyleManager::create_secondary_button_style_pressed());
            set_font_color_override(b, StyleSlot::Disabled, UiStyleManager::C_BASE_GOLD);
        }
    }
}

// Clears the ranking flag but leaves the clock alone, so whoever ends a ranking through here must
// also call resume_time. _ranking_list keeps its old entries, and place_ranking_rows ignores them
// while the flag is off.
void CompetitionArenaPopup::show_opening_state() {
    free_admission();
    _is_showing_ranking = false;
    if (_result_panel) _result_panel->hide();
    if (_content_scroll) _content_scroll->show();
    set_rank_buttons_enabled(true);
    refresh_counts();
    if (!_content_box) return;
    // The two lines are made anew on each call; without this they would double whenever a ranking
    // ends and the popup comes back here.
    clear_box(_content_box);
    const std::pair<const char*, const Color*> lines[2] = {
        {"点击上方按钮开启对应职位的宗门大比，将按战力排名录取弟子晋升。", &UiStyleManager::C_SCENE_SECT_BATTLE_RESULT},
        {"晋升规则：满足贡献门槛的弟子按战力降序排列，前N名获得晋升。", &UiStyleManager::C_SCENE_EMPTY_HINT},
    };
    for (const auto& [text, color] : lines) {
        QLabel* l = make_label(_content_box, QString::fromUtf8(text), *color, 17);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        if (_content_box->layout()) _content_box->layout()->addWidget(l);
        // A child added to a parent that is already on screen does not appear at once by itself.
        l->show();
    }
    if (auto* box = qobject_cast<QBoxLayout*>(_content_box->layout())) {
        // One stretch at the end keeps the two lines at the top.
        for (int i = box->count() - 1; i >= 0; --i) {
            // clear_box removes widgets only, so the stretch of an earlier call is still in the
            // layout and would pile up with the new one. Going backwards keeps the remaining
            // indices right, and takeAt hands the item over to be deleted here.
            QLayoutItem* item = box->itemAt(i);
            if (item->spacerItem()) delete box->takeAt(i);
        }
        box->addStretch(1);
    }
}

// ---------------------------------------------------------------------------
// Opening a competition and the admission popup
// ---------------------------------------------------------------------------

void CompetitionArenaPopup::show_refusal(const QString& text) {
    log_line(text.toStdString(), UiStyleManager::C_SCENE_LOG_FAIL);
    UIHelper::show_confirm_normal(_ctx, this, QStringLiteral("无法开启大比"), text, QStringLiteral("我知道了"),
                                  QString());
}

void CompetitionArenaPopup::open_competition(int target_rank) {
    // A second run would call pause_time while the first run's pause is still on.
    // _was_paused_before would become true, and resume_time would then leave the clock stopped.
    if (_is_showing_ranking) return;
    // The lower bound is 1 because candidates come from the rank below: target 1 names rank 0 as
    // its source in the messages.
    if (target_rank < 1 || target_rank > 4) {
        push_warning(fmt::sprintf("[ArenaPopup] 无效的目标职位: %d", target_rank));
        return;
    }
    SectManagerBase* sect = _ctx.services.SectManager.get();
    if (!sect) {
        push_warning("[ArenaPopup] SectManager 未就绪，无法开启大比");
        return;
    }
    // These numbers decide whether the competition can open and how far the slider reaches. The
    // clock still runs while the admission popup is up, so build_ranking reads the candidates
    // again and confirm_promotions reads the places again.
    const auto qualified = static_cast<int>(sect->get_qualified_for_competition(target_rank).size());
    const int places = sect->get_vacant_slots(target_rank);
    const std::string source = rank_name(target_rank - 1).toStdString();
    const std::string target = rank_name(target_rank).toStdString();
    // Candidates are checked before places, so when both are lacking the player is told about the
    // candidates alone.
    if (qualified == 0) {
        show_refusal(qs(fmt::sprintf("%s升%s：暂无符合贡献门槛的弟子", source, target)));
        return;
    }
    if (places <= 0) {
        show_refusal(qs(fmt::sprintf("%s职位暂无空余名额", target)));
        return;
    }
    open_admission(target_rank, places, qualified);
}

// Does nothing but clear the pointers when no popup is open, so callers need not check. The popup
// is freed later because this also runs inside its own cancel and confirm signals, where deleting
// the sender at once would pull it away in the middle of its emission.
void CompetitionArenaPopup::free_admission() {
    if (_admission_popup) FrameEnd::free_later(_admission_popup);
    _admission_popup = nullptr;
    _slider = nullptr;
}

void CompetitionArenaPopup::open_admission(int target_rank, int places, int qualified) {
    free_admission();
    PopupConfirmNormal* popup = UIHelper::create_confirm_normal(_ctx);
    if (!popup) {
        // The helper keeps the layout once it has read it: without it the
        // layout itself was missing, with it the popup could not be made.
        if (!_ctx.ui_helper()._layout_cache[UiHelperState::NORMAL])
            push_warning("[ArenaPopup] 错误: 弹窗场景加载失败");
        else
            push_warning("[ArenaPopup] 错误: 弹窗实例化失败");
        return;
    }
    popup->setObjectName(QStringLiteral("AdmissionPopup"));
    _admission_popup = popup;
    // Set by hand because the slider gets its first value before valueChanged is connected. It is
    // also the number that stands when the popup offers no custom slot and so no slider is made.
    _promote_count = 1;

    // 4 places and 6 candidates allow 4. open_competition has turned away zero on either side, so
    // this is at least 1, which the slider's range and the clamps to 1..most below rely on.
    const int most = std::min(places, qualified);
    const std::string target = rank_name(target_rank).toStdString();
    const QString confirm_text = QStringLiteral("确认晋升");
    const QString cancel_text = QStringLiteral("取消");
    popup->setup(qs(fmt::sprintf("%s晋升录取", target)),
                 qs(fmt::sprintf("%s职位剩余空位%d，符合门槛弟子%d人，最大可录取%d人", target, places, qualified, most)),
                 confirm_text, cancel_text, ADMISSION_WIDTH, ADMISSION_HEIGHT);

    if (QWidget* slot = popup->get_custom_slot()) {
        auto* column = new QWidget(slot);
        column->setObjectName(QStringLiteral("AdmissionColumn"));
        auto* vbox = new QVBoxLayout(column);
        vbox->setContentsMargins(0, 0, 0, 0);
        vbox->setSpacing(12);

        auto* slider_row = new QWidget(column);
        slider_row->setObjectName(QStringLiteral("SliderRow"));
        // The slider's deep green reads on parchment, as the buttons below.
        set_style_override(slider_row, StyleSlot::Panel, UiStyleManager::create_top_button_style_normal());
        auto* slider_box = new QHBoxLayout(slider_row);
        slider_box->setContentsMargins(12, 6, 12, 6);
        slider_box->setSpacing(10);
        QLabel* caption = make_label(slider_row, QStringLiteral("录取人数："), UiStyleManager::C_SCENE_SECT_SLIDER_LABEL, 15);
        caption->setObjectName(QStringLiteral("CountCaption"));
        auto* slider = new QSlider(Qt::Horizontal, slider_row);
        slider->setObjectName(QStringLiteral("CountSlider"));
        slider->setRange(1, most);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        slider->setValue(1);
        slider->setMinimumHeight(28);
        QLabel* value = make_label(slider_row, QStringLiteral("1"), UiStyleManager::C_SCENE_SECT_SLIDER_LABEL, 15, true);
        value->setObjectName(QStringLiteral("CountValue"));
        value->setMinimumWidth(36);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        slider_box->addWidget(caption);
        slider_box->addWidget(slider, 1);
        slider_box->addWidget(value);
        // Every change of the slider, by hand or by a quick button, comes through here, so the
        // number shown and _promote_count stay equal. The label is held as a bare pointer since it
        // shares slider_row with the slider and is freed along with it.
        connect(slider, &QSlider::valueChanged, this, [this, value](int v) {
            _promote_count = v;
            value->setText(QString::number(v));
        });
        _slider = slider;
        vbox->addWidget(slider_row);

        auto make_row = [&](const QString& name) {
            auto* row = new QWidget(column);
            row->setObjectName(name);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(12);
            vbox->addWidget(row);
            return row;
        };
        auto make_button = [&](QWidget* row, const QString& name, const QString& text) {
            auto* b = new QPushButton(text, row);
            b->setObjectName(name);
            b->setMinimumSize(96, 36);
            set_pixel_size(b, 15);
            _ctx.theme.apply_top_button_styles(b);
            row->layout()->addWidget(b);
            return b;
        };

        QWidget* quick_row = make_row(QStringLiteral("QuickRow"));
        const std::pair<const char*, int> quick[3] = {{"录前3", 3}, {"录前5", 5}, {"填满空位", most}};
        int index = 0;
        for (const auto& [text, n] : quick) {
            QPushButton* b = make_button(quick_row, QStringLiteral("QuickBtn%1").arg(++index), QString::fromUtf8(text));
            // A quick button that asks for more than can be admitted is greyed instead of quietly
            // taking fewer. With most = 4 the first is enabled, the one for 5 is disabled, and the
            // last sets the slider to 4.
            b->setEnabled(n <= most);
            // The connection's context is the arena popup, which outlives the admission popup, so
            // the slider is guarded on its own.
            QPointer<QSlider> guarded(slider);
            const int wanted = std::clamp(n, 1, most);
            connect(b, &QPushButton::clicked, this, [guarded, wanted] {
                if (guarded) guarded->setValue(wanted);
            });
        }

        QWidget* button_row = make_row(QStringLiteral("ButtonRow"));
        // This stretch and the one after the two buttons keep the pair in the middle of the row.
        static_cast<QHBoxLayout*>(button_row->layout())->addStretch(1);
        QPushButton* cancel = make_button(button_row, QStringLiteral("BtnCancel"), popup->get_cancel_text());
        QPushButton* confirm = make_button(button_row, QStringLiteral("BtnConfirm"), popup->get_confirm_text());
        static_cast<QHBoxLayout*>(button_row->layout())->addStretch(1);
        QPointer<PopupConfirmNormal> p(popup);
        // The column's own buttons raise the popup's signals instead of acting themselves, so
        // cancelling and confirming are each handled in one place, the two connections to this
        // class further down.
        connect(cancel, &QPushButton::clicked, popup, [p] {
            if (p) Q_EMIT p->cancel();
        });
        connect(confirm, &QPushButton::clicked, popup, [p] {
            if (p) Q_EMIT p->confirm();
        });
        if (slot->layout()) slot->layout()->addWidget(column);
        else stretch_over_parent(column);
    }

    connect(popup, &PopupConfirmNormal::cancel, this, [this] { free_admission(); });
    // The target and the limit are captured by value, as this runs long after open_admission has
    // returned. The admission popup is given up before the ranking is built, so the two are not in
    // use together.
    connect(popup, &PopupConfirmNormal::confirm, this, [this, target_rank, most] {
        const int count = std::clamp(_promote_count, 1, most);
        free_admission();
        build_ranking(target_rank, count);
    });

    // Above every page in the main screen's top layer; inside this popup
    // when there is none.
    QWidget* layer = find_widget_quiet(&_ctx.host, u"MainUI/Layer_PopupTop");
    add_popup_to(layer ? layer : this, popup);
}

// ---------------------------------------------------------------------------
// The ranking
// ---------------------------------------------------------------------------

void CompetitionArenaPopup::build_ranking(int target_rank, int count) {
    SectManagerBase* sect = _ctx.services.SectManager.get();
    DiscipleManagerBase* dm = _ctx.services.DiscipleManager.get();
    _ranking_list.clear();
    if (sect && dm) {
        for (const Variant& q : sect->get_qualified_for_competition(target_rank)) {
            const std::int64_t id = ToolUtils::get_dict_int(q, "disciple_id", -1);
            auto d = dm->get_disciple(id);
            // A candidate whose record cannot be found is left out, so the ranking may be shorter
            // than the number of candidates named at admission.
            if (!d) continue;
            RankingEntry e;
            e.disciple_id = id;
            e.disciple_data = d;
            e.power = combat_power(*d);
            // This and the fields below are copied, so the ranking shows the figures of this
            // moment. confirm_promotions does not rely on them and looks each disciple up again by
            // id.
            e.name = d->name;
            e.realm = d->realm;
            e.rank = d->rank;
            e.contribution = d->contribution;
            _ranking_list.push_back(std::move(e));
        }
    }
    // Order decides who gets in, and a stable sort makes ties predictable: equal powers keep the
    // sect manager's order. With powers 4360, 5100, 4360 and two places, the 5100 and the first
    // 4360 are admitted.
    std::stable_sort(_ranking_list.begin(), _ranking_list.end(),
                     [](const RankingEntry& a, const RankingEntry& b) { return a.power > b.power; });
    _target_rank = target_rank;
    _promote_count = count;
    // The clock stops here and not when the admission popup opens, so cancelling that popup has no
    // pause to undo.
    pause_time();
    push_note(fmt::sprintf("[ArenaPopup] %s晋升排行：%d名参选，拟录取%d名", rank_name(target_rank).toStdString(),
                           _ranking_list.size(), count));
    show_ranking();
}

void CompetitionArenaPopup::show_ranking() {
    _is_showing_ranking = true;
    if (_content_scroll) _content_scroll->hide();
    if (_result_panel) _result_panel->show();
    set_rank_buttons_enabled(false);
    const std::string target = rank_name(_target_rank).toStdString();
    if (_result_title) _result_title->setText(qs(fmt::sprintf("%s晋升·战力排行榜", target)));
    if (_result_hint) {
        _result_hint->setText(qs(fmt::sprintf("共%d名弟子参选，将录取前%d名（金色高亮为拟录取）", _ranking_list.size(),
                                              _promote_count)));
    }
    if (!_result_list) return;
    // A new ranking starts unbound: every row is refilled by place_ranking_rows.
    for (RankRow* row : _rank_rows) row->index = -1;
    const int count = static_cast<int>(_ranking_list.size());
    // The last row has no gap below it: three rows of height 60 with a gap of 6 would need 3 * 66
    // - 6 = 192. Zero is handled apart because the formula would give a negative height.
    const int height = count == 0 ? 0 : count * (ROW_HEIGHT + ROW_GAP) - ROW_GAP;
    // The list gets the full height of all entries although rows exist only for some of them. That
    // gives the scroll bar its right range.
    _result_list->setMinimumHeight(height);
    _result_list->setMaximumHeight(height);
    if (_result_scroll) _result_scroll->verticalScrollBar()->setValue(0);
    // Called outright, because setting the bar to 0 raises no valueChanged when it already stood
    // there.
    place_ranking_rows();
}

CompetitionArenaPopup::RankRow* CompetitionArenaPopup::make_ranking_row() {
    // The list widget owns the row, but no layout holds it; place_ranking_rows sets its geometry.
    return new RankRow(_ctx, _result_list);
}

void CompetitionArenaPopup::place_ranking_rows() {
    if (!_result_list || !_result_scroll) return;
    const int count = static_cast<int>(_ranking_list.size());
    // Scroll and resize events also arrive when no ranking is shown, while the entries of the last
    // one are still held. The rows must stay hidden then.
    if (count == 0 || !_is_showing_ranking) {
        visible_rows::hide_all(_rank_rows);
        return;
    }
    const int pitch = ROW_HEIGHT + ROW_GAP;
    const visible_rows::Range range = visible_rows::in_view(count, pitch, _result_scroll->verticalScrollBar()->value(),
                                                            _result_scroll->viewport()->height());
    const int width = _result_list->width();
    visible_rows::bind(
        _rank_rows, range, [this] { return make_ranking_row(); },
        [this](RankRow* row, int i) {
            // i counts from 0 and places from 1. With three to admit, entries 0 to 2 show as
            // places 1 to 3 in gold, and entry 3 is the first without.
            row->show_entry(_ranking_list[static_cast<std::size_t>(i)], i + 1, i < _promote_count);
        },
        [&](RankRow* row) {
            // A row's position follows from its entry alone, not from its order in _rank_rows:
            // with a pitch of 66, entry 10 lies at y = 660 whichever row shows it.
            row->setGeometry(0, row->index * pitch, width, ROW_HEIGHT);
            row->show();
        });
}

// Gives null for an entry that has no row at the moment, such as one scrolled out of view.
// Visibility is asked relative to the list, so a row counts even while the popup itself is not on
// screen, and a hidden spare row does not.
QWidget* CompetitionArenaPopup::ranking_row_for(int index) const {
    for (RankRow* row : _rank_rows)
        if (row->index == index && row->isVisibleTo(_result_list)) return row;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Promotions, giving up, time
// ---------------------------------------------------------------------------

void CompetitionArenaPopup::confirm_promotions() {
    if (!_is_showing_ranking) return;
    SectManagerBase* sect = _ctx.services.SectManager.get();
    DiscipleManagerBase* dm = _ctx.services.DiscipleManager.get();
    const int rank = _target_rank;
    const int places = sect ? sect->get_vacant_slots(rank) : 0;
    // The lower bound is 0 here, not 1 as at admission, since places may have been filled
    // meanwhile: 3 chosen with 2 left makes 2.
    const int count = std::clamp(_promote_count, 0, places);
    // Ends the run with no promotion. A missing sect manager also lands here, because places is
    // then 0, so the code below can use sect without a check.
    if (count == 0) {
        resume_time();
        show_opening_state();
        return;
    }
    const GameData::RankPromoteReq* req = GameData::rank_promote_req(rank);
    // A rank without a listed requirement gets a threshold of 0.
    const std::int64_t threshold = req ? req->contribution : 0;

    std::vector<std::string> promoted;
    // Walks the whole ranking, not just the first count entries, so a place that one candidate
    // cannot take goes to the next below. With two places and A, B, C ranked in that order, a
    // fallen B means that A and C are promoted.
    for (const RankingEntry& entry : _ranking_list) {
        if (static_cast<int>(promoted.size()) >= count) break;
        auto d = dm ? dm->get_disciple(entry.disciple_id) : nullptr;
        // Judged by the current record, not by the figures copied into the ranking. Without a
        // disciple manager d is null for every entry, so dm is valid wherever the loop gets past
        // this line.
        if (!d || d->is_fallen() || d->contribution < threshold) continue;
        // Each promotion counts at once, so the places are read afresh.
        if (sect->get_vacant_slots(rank) <= 0) break;
        dm->set_disciple_rank(entry.disciple_id, rank);
        if (rank == 2 || rank == 3) sect->_assign_available_residence(d.get(), rank);
        promoted.push_back(d->name);
    }

    const std::string target = rank_name(rank).toStdString();
    // Written even when every candidate was skipped; the line then reports 0 promoted.
    log_line(fmt::sprintf("%s晋升%s：共录取%d人", rank_name(rank - 1).toStdString(), target, promoted.size()),
             UiStyleManager::C_SCENE_LOG_GOLD);
    for (const std::string& name : promoted)
        log_line(fmt::sprintf("%s 晋升为%s弟子", name, target), UiStyleManager::C_SCENE_LOG_PROMOTE);
    push_note(fmt::sprintf("[ArenaPopup] 大比结束：%s录取%d人", target, promoted.size()));

    // The popup changed the records itself, so it tells their listeners.
    QPointer<CompetitionArenaPopup> alive(this);
    // Raised after the loop, so the listeners see all promotions done. This popup is one of them
    // while it is in the tree, and its counts are refreshed here.
    if (sect) sect->sect_data_changed.emit();
    if (dm) dm->disciple_list_changed.emit();
    // A listener may have freed the popup, and from then on no member may be touched.
    if (!alive) return;
    resume_time();
    show_opening_state();
}

void CompetitionArenaPopup::request_close() {
    // With no ranking there is nothing to lose, so no question is asked. Closing is just an event
    // here: hiding or freeing the popup is left to whoever listens.
    if (!_is_showing_ranking) {
        free_admission();
        Q_EMIT close_requested();
        return;
    }
    QPointer<CompetitionArenaPopup> self(this);
    UIHelper::show_confirm_warn(
        _ctx, this, QStringLiteral("确认放弃本次大比？"), QStringLiteral("放弃本次大比将恢复时间流速，不执行任何晋升操作。"),
        QStringLiteral("放弃大比"), QStringLiteral("继续大比"),
        [self] {
            // The warning may still be open when this popup is gone, so its callback holds a
            // guarded pointer and does nothing without it.
            if (!self) return;
            self->free_admission();
            UIHelper::close_confirm_warn(self->_ctx);
            self->resume_time();
            self->show_opening_state();
            // Raised last, once the clock runs and the state is reset, because a listener may free
            // the popup in answer.
            Q_EMIT self->close_requested();
        },
        {});
}

void CompetitionArenaPopup::pause_time() {
    GameTimeManagerBase* clock = _ctx.services.GameTimeManager.get();
    // Keeps a pause that was there before the ranking. A running clock stores false, is stopped,
    // and runs again in resume_time; a clock already stopped stores true, and resume_time leaves
    // it stopped.
    _was_paused_before = clock ? clock->is_paused : false;
    if (clock) clock->set_paused(true);
}

void CompetitionArenaPopup::resume_time() {
    GameTimeManagerBase* clock = _ctx.services.GameTimeManager.get();
    if (clock && !_was_paused_before) clock->set_paused(false);
}

// Without a log manager the line is dropped; without a clock it is dated to month 0.
void CompetitionArenaPopup::log_line(const std::string& text, const Color& color) {
    LogManagerBase* log = _ctx.services.LogManager.get();
    if (!log) return;
    GameTimeManagerBase* clock = _ctx.services.GameTimeManager.get();
    log->add_log(clock ? clock->total_months : 0, text, color, "system");
}
