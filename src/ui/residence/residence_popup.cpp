/*
 * Lists the sect's residences and lets the player build new ones or open a cave. _setup finds the
 * controls, connects them and subscribes to two manager signals; from then on a sect change
 * redraws everything and a roster change redraws only the disciple bar. Each redraw reads the
 * managers afresh, and a cave card keeps just its uid, as a property. Presses on the mask and on
 * cave cards arrive through eventFilter, which asks for closing or opens the detail. A confirmed
 * build goes to SectManager and, when it succeeds, ends in a full redraw.
 */
#include "ui/residence/residence_popup.h"

#include "common/tool_utils.h"
#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

#include <array>
#include <fmt/printf.h>

#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/text_look.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/residence/build_confirm_popup.h"
#include "ui/residence/cave_detail_popup.h"
#include "ui/residence/residence_style.h"
#include "ui/sect/building_popup_room.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"

using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

const QString kTag = QStringLiteral("ResidencePopup");
// Ends with a slash, so content_path takes tails without a leading one: "TopBar" gives
// "MainPanel/ContentMargin/ContentVBox/TopBar".
constexpr char16_t kContent[] = u"MainPanel/ContentMargin/ContentVBox/";
QString content_path(const char16_t* tail) { return QString::fromUtf16(kContent) + QString::fromUtf16(tail); }

// One section of the list. type is compared with the residence's "type" entry, so it must match
// the manager's spelling exactly; name and color are for display only.
struct ResidenceGroup {
    const char* type;
    const char* name;
    Color color;
};
// The order here is the order of the sections on screen. _make_card repeats the same colours for
// its titles, so a colour changed here has to be changed there as well.
const std::array<ResidenceGroup, 4> kGroups{{
    {"cave", "洞天洞府", UiStyleManager::C_SCENE_SECT_SECTION_GOLD},
    {"inner_yard", "静修独院", UiStyleManager::C_SCENE_SECT_SECTION_BLUE},
    {"outer_dorm", "青衫寮舍", UiStyleManager::C_SCENE_SECT_SECTION_GREEN},
    {"bare_house", "百工通舍", UiStyleManager::C_SCENE_SECT_SECTION_GRAY},
}};

StyleBox card_style() {
    return flat_card_style(UiStyleManager::C_SEM_BG_CARD, 8, 12, 1, UiStyleManager::C_SCENE_CARD_BORDER);
}

// Links _make_card, which sets the property on cave cards only, with eventFilter, which knows a
// card by it.
const char* kCardUidProperty = "residence_uid";

}  // namespace

// Keeps a reference to ctx, which must outlive the popup. The controls are not looked up here but
// in _setup, once create has loaded the layout.
ResidencePopup::ResidencePopup(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

ResidencePopup::~ResidencePopup() {
    // The sub-popups are children and go with the popup. The scroller's
    // gesture recogniser is only freed when it is let go.
    if (_scroll_viewport) QScroller::ungrabGesture(_scroll_viewport);
    // Both handlers capture this, so they have to be cut off before the popup's members are gone.
    _sect_connection.disconnect();
    _roster_connection.disconnect();
}

// Returns null when the layout cannot be loaded; _setup is then not run.
ResidencePopup* ResidencePopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<ResidencePopup>(QStringLiteral("ui/residence/ResidencePopup"), parent, kTag);
    if (popup) popup->_setup();
    return popup;
}

// Runs once per popup. The order matters at the end: the controls are found and styled before the
// last call fills them with data.
void ResidencePopup::_setup() {
    stretch_over_parent(this);
    _mask = find_control<QWidget>(this, u"MaskBg", kTag);
    _main_panel = find_control<QWidget>(this, u"MainPanel", kTag);
    _top_bar = find_control<QWidget>(this, content_path(u"TopBar"), kTag);
    keep_building_panel_placed(this, _main_panel);
    // The mask is a plain widget without a click signal, so its presses are caught in eventFilter.
    if (_mask) _mask->installEventFilter(this);
    _content_box = find_control<QWidget>(this, content_path(u"ContentScroll/ContentBox"), kTag);
    if (auto* scroll = find_control<QScrollArea>(this, content_path(u"ContentScroll"), kTag)) {
        _scroll_viewport = scroll->viewport();
        // Lets a finger drag scroll the list. The viewport is remembered because the destructor
        // has to release the gesture on the same widget.
        QScroller::grabGesture(_scroll_viewport, QScroller::TouchGesture);
        make_scroll_clear(scroll);
    }
    style_residence_label(find_control<QLabel>(this, content_path(u"TopBar/TitleLabel"), kTag),
                          UiStyleManager::C_SEM_TEXT_TITLE, 22);

    auto* close_btn = find_control<QPushButton>(this, content_path(u"TopBar/CloseBtn"), kTag);
    _build_outer = find_control<QPushButton>(this, content_path(u"BuildRowPanel/BuildRow/BuildOuterBtn"), kTag);
    _build_inner = find_control<QPushButton>(this, content_path(u"BuildRowPanel/BuildRow/BuildInnerBtn"), kTag);
    _build_cave = find_control<QPushButton>(this, content_path(u"BuildRowPanel/BuildRow/BuildCaveBtn"), kTag);
    _ctx.theme.apply_close_button_styles(close_btn);
    for (QPushButton* btn : {_build_outer.data(), _build_inner.data(), _build_cave.data()}) {
        _ctx.theme.apply_top_button_styles(btn);
        set_pixel_size(btn, RESIDENCE_BUTTON_PX);
    }
    // Only asks to be closed. The popup neither hides nor frees itself here; that is left to
    // whoever listens to close_requested.
    if (close_btn) connect(close_btn, &QPushButton::clicked, this, [this] { Q_EMIT close_requested(); });
    // Each button with the type key sent to the manager and the name shown to the player. The keys
    // must be those used in kGroups and _refresh_build_buttons. bare_house has a section in the
    // list but no build button.
    const std::array<std::pair<QPushButton*, std::pair<const char*, const char*>>, 3> builds{{
        {_build_outer, {"outer_dorm", "青衫寮舍"}},
        {_build_inner, {"inner_yard", "静修独院"}},
        {_build_cave, {"cave", "洞天洞府"}},
    }};
    for (const auto& [btn, type] : builds) {
        if (!btn) continue;
        // Made as separate strings so the handler can capture them by value; it runs long after
        // this loop and its local array are gone.
        const QString res_type = QString::fromUtf8(type.first);
        const QString name = QString::fromUtf8(type.second);
        connect(btn, &QPushButton::clicked, this, [this, res_type, name] { open_build_confirm(res_type, name); });
    }

    // The order is that of the ranks 0 to 3. _refresh_disciple_bar fills _status by the same
    // index, so the names, the colours and its texts must stay in step.
    static const char16_t* kStatus[4] = {u"StatusZhaoYi", u"StatusWaiMen", u"StatusNeiMen", u"StatusHeXin"};
    const Color status_colors[4] = {UiStyleManager::C_SCENE_SECT_ZHAIYE, UiStyleManager::C_SCENE_SECT_WAIMEN,
                                    UiStyleManager::C_SCENE_SECT_OWNER, UiStyleManager::C_SCENE_SECT_DONGZHU};
    for (int i = 0; i < 4; ++i) {
        _status[i] = find_control<QLabel>(
            this, content_path(u"DiscipleBarPanel/DiscipleBar/") + QString::fromUtf16(kStatus[i]), kTag);
        style_residence_label(_status[i], status_colors[i], 15);
        make_plain(_status[i]);
    }

    // A missing manager just means no subscription; the refresh methods check for it again on
    // their own.
    if (auto* sect = _ctx.services.SectManager.get()) {
        _sect_connection = ScopedConnection(sect->sect_data_changed.connect([this] { _refresh_all_sect_ui(); }));
    }
    if (auto* roster = _ctx.services.DiscipleManager.get()) {
        _roster_connection = ScopedConnection(roster->disciple_list_changed.connect([this] { _refresh_disciple_bar(); }));
    }
    _refresh_all_sect_ui();
}

// Watches the mask and the cave cards. Returning true ends the event here, so a handled press does
// not travel on to the widget; other events, such as a right click, go on to QWidget.
bool ResidencePopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _mask && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT close_requested();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
        auto* card = qobject_cast<QWidget*>(watched);
        // The test for TouchBegin comes first because a touch event is no QMouseEvent: the cast on
        // the right is reached only for a mouse press.
        const bool left = event->type() == QEvent::TouchBegin ||
                          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        // property returns an invalid value on a widget that never had it set, so the mask fails
        // this test and only cave cards pass.
        if (card && left && card->property(kCardUidProperty).isValid()) {
            // At once, also when the press starts a scroll.
            open_cave_detail(card->property(kCardUidProperty).toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ResidencePopup::_refresh_all_sect_ui() {
    _refresh_build_buttons();
    _refresh_disciple_bar();
    _refresh_list();
}

// A button is enabled while the sect can pay for its type. Without SectManager all three are
// disabled.
void ResidencePopup::_refresh_build_buttons() {
    SectManagerBase* sect = _ctx.services.SectManager.get();
    const std::array<std::pair<QPushButton*, const char*>, 3> buttons{
        {{_build_outer, "outer_dorm"}, {_build_inner, "inner_yard"}, {_build_cave, "cave"}}};
    for (const auto& [btn, type] : buttons) {
        if (btn) btn->setEnabled(sect && sect->can_afford(sect->get_build_cost_info(type)));
    }
}

// Sets the disciples of each rank against the places their residences give. An outer_dorm counts
// for 10, an inner_yard and a cave for one each: with 2, 3 and 1 of them the limits read 20, 3 and
// 1. Rank 0 is shown without a limit. If either manager is missing, the labels keep their text.
void ResidencePopup::_refresh_disciple_bar() {
    SectManagerBase* sect = _ctx.services.SectManager.get();
    DiscipleManagerBase* roster = _ctx.services.DiscipleManager.get();
    if (!sect || !roster) return;
    std::int64_t outer = 0, inner = 0, core = 0;
    const Variant residences = sect->get_all_residences();
    for (const Variant& res : residences) {
        if (!res.is_object()) continue;
        const std::string type = get_dict_string(res, "type", "");
        if (type == "outer_dorm") outer += 10;
        if (type == "inner_yard") inner += 1;
        if (type == "cave") core += 1;
    }
    const std::array<std::string, 4> texts{
        fmt::sprintf("杂役弟子：%d", roster->get_rank_count(0)),
        fmt::sprintf("外门弟子：%d / %d", roster->get_rank_count(1), outer),
        fmt::sprintf("内门弟子：%d / %d", roster->get_rank_count(2), inner),
        fmt::sprintf("核心弟子：%d / %d", roster->get_rank_count(3), core),
    };
    for (int i = 0; i < 4; ++i) {
        if (_status[i]) _status[i]->setText(QString::fromStdString(texts[static_cast<std::size_t>(i)]));
    }
}

// Rebuilds the whole list instead of updating single cards. Old cards leave the layout at once but
// live until the end of the frame, so a redraw started from one of their events does not delete
// the card under it.
void ResidencePopup::_refresh_list() {
    SectManagerBase* sect = _ctx.services.SectManager.get();
    if (!_content_box || !sect) return;
    clear_residence_box(_content_box);
    const Variant residences = sect->get_all_residences();
    bool any = false;
    for (const ResidenceGroup& group : kGroups) {
        // The pointers lead into the local residences, so they must not be kept beyond this call.
        // Cards take what they need as strings.
        std::vector<const Variant*> members;
        for (const Variant& res : residences) {
            if (!res.is_object()) continue;
            // Set for every readable residence before its type is compared, so the hint below
            // appears only when there are no residences at all, not when one group is empty.
            any = true;
            if (get_dict_string(res, "type", "") == group.type) members.push_back(&res);
        }
        // The heading comes also for an empty group, which then reads "共 0 座".
        add_residence_line(_content_box,
                           QString::fromStdString(fmt::sprintf("【%s】共 %d 座", group.name,
                                                               static_cast<std::int64_t>(members.size()))),
                           group.color, 18);
        for (const Variant* res : members) {
            QWidget* card = _make_card(*res, QString::fromUtf8(group.type));
            _content_box->layout()->addWidget(card);
            // A child added to a parent already on screen stays hidden until it is shown, so this
            // is done at once and not left to the layout.
            card->show();
        }
    }
    if (!any) {
        QLabel* hint = add_residence_line(_content_box, QStringLiteral("宗门尚未建造任何居所，请点击上方按钮开始建造"),
                                          UiStyleManager::C_SEM_TEXT_EMPTY, 16);
        hint->setAlignment(Qt::AlignCenter);
    }
    // Takes the spare height, so that a short list stays at the top instead of spreading out. The
    // cast needs ContentBox to have a QVBoxLayout.
    static_cast<QVBoxLayout*>(_content_box->layout())->addStretch(1);
}

// Builds one card with title, occupant line, followers for a cave, and spirit rate. It uses
// SectManager and _content_box without a check, so it may be called only after _refresh_list has
// tested both. The card belongs to _content_box; the caller puts it into the layout and shows it.
QWidget* ResidencePopup::_make_card(const Variant& res, const QString& type) {
    SectManagerBase* sect = _ctx.services.SectManager.get();
    auto* card = new QWidget(_content_box);
    set_style_override(card, StyleSlot::Panel, card_style());
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(16, 12, 16, 12);
    box->setSpacing(6);

    const Color title_color = type == u"cave"         ? UiStyleManager::C_SCENE_SECT_SECTION_GOLD
                              : type == u"inner_yard" ? UiStyleManager::C_SCENE_SECT_SECTION_BLUE
                              : type == u"outer_dorm" ? UiStyleManager::C_SCENE_SECT_SECTION_GREEN
                                                      : UiStyleManager::C_SCENE_SECT_SECTION_GRAY;
    std::string title, occupant;
    // Stays in force for the last branch below, which sets no colour of its own.
    Color occupant_color = UiStyleManager::C_SCENE_SECT_ZHAIYE;
    if (type == u"cave") {
        const std::string custom = get_dict_string(res, "custom_name", "");
        const std::int64_t level = get_dict_int(res, "level", 1);
        const std::int64_t max_level = get_dict_int(res, "max_level", 1);
        // At level 2 of 5 a cave named 云隐 reads "云隐 Lv 2 / 5", one without a custom name "洞天洞府 Lv
        // 2 / 5". CaveDetailPopup builds its title in the same way, so change both together.
        title = custom.empty() ? fmt::sprintf("洞天洞府 Lv %d / %d", level, max_level)
                               : fmt::sprintf("%s Lv %d / %d", custom, level, max_level);
        const std::string master = get_dict_string(res, "master_uid", "");
        occupant = master.empty() ? std::string("洞主：空置（可供核心弟子入住）")
                                  : "洞主：" + residence_occupant_name(_ctx.services, master);
        occupant_color = UiStyleManager::C_SCENE_SECT_DONGZHU;
    } else if (type == u"inner_yard") {
        title = "静修独院";
        const std::string owner = get_dict_string(res, "owner_uid", "");
        occupant = owner.empty() ? std::string("所有者：空置（可供内门弟子入住）")
                                 : "所有者：" + residence_occupant_name(_ctx.services, owner);
        occupant_color = UiStyleManager::C_SCENE_SECT_OWNER;
    } else if (type == u"outer_dorm") {
        title = "青衫寮舍";
        occupant = "外门弟子居所：宗门共享容纳上限";
        occupant_color = UiStyleManager::C_SCENE_SECT_WAIMEN;
    } else {
        title = "百工通舍";
        occupant = "杂役居所：无硬性人数限制";
    }
    add_residence_line(card, QString::fromStdString(title), title_color, 17);
    add_residence_line(card, QString::fromStdString(occupant), occupant_color, 14);
    if (type == u"cave") {
        const auto followers = static_cast<std::int64_t>(ToolUtils::get_dict_array(res, "follow_list").size());
        add_residence_line(card,
                           QString::fromStdString(fmt::sprintf("随从：%d / %d", followers, sect->get_cave_follow_capacity(res))),
                           UiStyleManager::C_SCENE_SECT_SUICONG, 14);
    }
    add_residence_line(card,
                       QString::fromStdString(fmt::sprintf("修炼灵气倍率：×%.2f", sect->get_residence_spirit_rate(res))),
                       UiStyleManager::C_SCENE_SECT_LINGQU_MULTIPLIER, 13);
    // The labels let presses through to the card, which alone carries the uid and the event
    // filter. This has to follow the last added line, since findChildren sees only the children
    // that exist by now.
    for (QWidget* line : card->findChildren<QWidget*>()) line->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (type == u"cave") {
        card->setProperty(kCardUidProperty, QString::fromStdString(get_dict_string(res, "uid", "")));
        // Without this attribute Qt delivers no touch events to the card, and the TouchBegin case
        // in eventFilter would not be reached.
        card->setAttribute(Qt::WA_AcceptTouchEvents);
        card->installEventFilter(this);
    } else {
        // The other cards have no detail to open, so presses pass through them to the widget
        // beneath.
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return card;
}

// Replaces a confirmation that is still open. The old one is queued for freeing, and
// _build_confirm moves on to the new one at once. If loading fails, the pointer is null and
// nothing opens.
void ResidencePopup::open_build_confirm(const QString& res_type, const QString& display_name) {
    if (_build_confirm) FrameEnd::free_later(_build_confirm);
    _build_confirm = BuildConfirmPopup::create(_ctx, this);
    if (!_build_confirm) return;
    connect(_build_confirm, &BuildConfirmPopup::build_confirmed, this,
            [this](const QString& type) { _on_build_confirmed(type); });
    // The handler frees the popup it was made for. Going through _build_confirm would be wrong for
    // an older popup, as the member may by then point to a newer one.
    BuildConfirmPopup* opened = _build_confirm;
    connect(_build_confirm, &BuildConfirmPopup::closed, this, [opened] { FrameEnd::free_later(opened); });
    _build_confirm->setup_with_type(res_type, display_name);
    keep_over_building_panel(_build_confirm, _main_panel, _top_bar);
}

// Runs when the player confirms. A refusal by the manager is logged with its reason and changes
// nothing on screen.
void ResidencePopup::_on_build_confirmed(const QString& res_type) {
    SectManagerBase* sect = _ctx.services.SectManager.get();
    if (!sect) return;
    const Variant result = sect->build_residence(res_type.toStdString());
    if (!ToolUtils::get_dict_bool(result, "ok", false)) {
        residence_log(_ctx.services, "建造失败：" + get_dict_string(result, "reason", ""),
                      UiStyleManager::C_SEM_STATUS_WARN);
        return;
    }
    // Called directly, so the new residence shows up whether or not the manager also emits
    // sect_data_changed.
    _refresh_all_sect_ui();
}

// Opens the detail for uid in place of one still open. create shows the popup without a cave
// first, and setup_with_uid then fills it; an empty uid leaves the 未指定洞府 message.
void ResidencePopup::open_cave_detail(const QString& uid) {
    if (_cave_detail) FrameEnd::free_later(_cave_detail);
    _cave_detail = CaveDetailPopup::create(_ctx, this);
    if (!_cave_detail) return;
    CaveDetailPopup* opened = _cave_detail;
    connect(_cave_detail, &CaveDetailPopup::closed, this, [this, opened] {
        FrameEnd::free_later(opened);
        // The cave may have been upgraded or renamed in the detail, so cards, costs and places are
        // read again on closing.
        _refresh_all_sect_ui();
    });
    _cave_detail->setup_with_uid(uid);
    // Over the list below the title bar, so that the bar's close button and
    // the rows beneath stay whole.
    keep_over_building_panel(_cave_detail, _main_panel, _top_bar);
}
