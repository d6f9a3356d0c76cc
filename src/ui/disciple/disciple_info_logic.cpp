/*
 * Fills the information section of the disciple popup: setup finds labels and buttons by their
 * layout paths, styles and connects them, and refresh writes one record into them, skipping
 * widgets that were not found. The text builders stand apart from the widgets; they take a record,
 * and services where needed, and fall back to a default text or value when a table row or service
 * is absent. The detail_text helpers put invisible joiners between characters so that lines break
 * between phrases. Refresh also stores the physique and talent tips, which a long press shows
 * through an event filter, a timer and a remembered target.
 */
#include "ui/disciple/disciple_info_logic.h"

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "data/physique_config.h"
#include "data/talent_config.h"
#include "managers/building_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

#include "ui/common/disciple_avatar.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"
#include "ui/kit/text_look.h"

namespace {

const QString kTag = QStringLiteral("DiscipleInfoLogic");
// Added per level to a factor of 1.0: a level 3 dwelling gives 1.0 + 3 × 0.05 = 1.15.
constexpr double kDwellingBonusPerLevel = 0.05;
// Used for a rank that has no promotion row. It is compared with the contribution like a real
// requirement, so the promote button stays disabled below it.
constexpr int kMissingRequirement = 99999;

QString qs(const std::string& text) { return QString::fromStdString(text); }

void set_label_color(QLabel* label, const Color& color) {
    if (!label) return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(pal);
}

template <std::size_t N>
std::string name_or_unknown(const std::array<std::string_view, N>& names, std::int64_t index) {
    // The index is compared as a signed number, so a negative one is caught here and cannot turn
    // into a huge position when it is cast below.
    if (index < 0 || index >= static_cast<std::int64_t>(N)) return "未知";
    return std::string(names[static_cast<std::size_t>(index)]);
}

// A rank without a house gives -1, which monthly_speed takes as no building bonus at all.
int rank_house(int rank) {
    switch (rank) {
        case GameData::DISCIPLE_RANK::ZAYI: return GameData::BUILDING_TYPE::ZAYI_HOUSE;
        case GameData::DISCIPLE_RANK::WAI_MEN: return GameData::BUILDING_TYPE::WAI_MEN_HOUSE;
        case GameData::DISCIPLE_RANK::NEI_MEN: return GameData::BUILDING_TYPE::NEI_MEN_HOUSE;
        case GameData::DISCIPLE_RANK::HE_XIN: return GameData::BUILDING_TYPE::HE_XIN_HOUSE;
        default: return -1;
    }
}

int promote_requirement(int next_rank) {
    const GameData::RankPromoteReq* req = GameData::rank_promote_req(next_rank);
    return req ? req->contribution : kMissingRequirement;
}

// "悟性+1.0", "暴效+1.0%": the bonus lines of a trait's attributes.
void append_attr_lines(const TraitRow& row, std::vector<std::string>& lines) {
    for (const auto& a : row.attrs) {
        // An attribute number outside the name table is skipped, so a row with attributes can
        // still yield no lines. Callers therefore test the lines and not the row.
        if (a.attr < 0 || a.attr >= std::ssize(GameData::ATTR_NAMES)) continue;
        const auto name = std::string(GameData::ATTR_NAMES[static_cast<std::size_t>(a.attr)]);
        lines.push_back(a.attr == GameData::ATTR::CRIT_EFF ? fmt::sprintf("%s+%.1f%%", name, a.amount)
                                                            : fmt::sprintf("%s+%.1f", name, a.amount));
    }
}

// Tells whether the row has the key, and writes its value on the way. The first match wins;
// without one the value is left as it was, which is why callers start it at 0.
const TraitRow* special_holder(const TraitRow& row, std::string_view key, std::int64_t& value) {
    for (const auto& s : row.special) {
        if (s.key == key) {
            value = s.value;
            return &row;
        }
    }
    return nullptr;
}

// The line break goes before each line, so the text ends without an empty line, and no lines give
// the bare title.
std::string join_lines(const std::string& title, const std::vector<std::string>& lines) {
    std::string out = title;
    for (const auto& line : lines) out += "\n" + line;
    return out;
}

StyleBox tooltip_style() {
    return flat_card_style(UiStyleManager::C_BASE_NAVY_ALPHA85, 6, MARGIN_UNSET, 1, UiStyleManager::C_BASE_GOLD_ALPHA80);
}

// The word joiner has no width and forbids a line break beside it. Chinese text may otherwise
// break between almost any two characters.
constexpr QChar kJoiner(0x2060);
constexpr QChar kNoBreakSpace(0x00A0);
// A clause this long would not fit a narrow column unbroken.
constexpr qsizetype kLongestUnbrokenClause = 14;
// What a long clause keeps together at its end.
constexpr qsizetype kKeptTail = 3;

// The mark counts as part of the clause it ends, so it is not carried over to the start of the
// next line.
bool ends_clause(QChar c) {
    return c == u'，' || c == u'、' || c == u'；' || c == u'。' || c == u'：';
}

}  // namespace

namespace detail_text {

// Makes a phrase wrap as one piece by putting a joiner before each character but the first: three
// characters become five. The result is for display; shown turns it back into plain text for
// comparing.
QString unbroken(const QString& phrase) {
    QString out;
    out.reserve(phrase.size() * 2);
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        // Never between the halves of a surrogate pair.
        if (i > 0 && !phrase[i].isLowSurrogate()) out += kJoiner;
        // The text layout breaks after any plain space, joiner or not.
        out += phrase[i] == u' ' ? kNoBreakSpace : phrase[i];
    }
    return out;
}

// Joins phrases so that a line can break just after a separator. The separator is split into a
// head, glued to the phrase before it, and its trailing spaces, which stay plain and give the
// break. "  |  " becomes "  |" and two spaces, so the bar ends the upper line and does not open
// the lower one. A separator of spaces alone has an empty head.
QString phrases(const QStringList& parts, const QString& sep) {
    qsizetype head = sep.size();
    while (head > 0 && sep[head - 1] == u' ') --head;
    const QString sep_head = sep.left(head);
    const QString sep_tail = sep.mid(head);
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size()) out += unbroken(parts[i] + sep_head) + sep_tail;
        else out += unbroken(parts[i]);
    }
    return out;
}

// Cuts a text after each punctuation mark and allows a break between the pieces, since no joiner
// is put there. Text after the last mark forms a final piece, and an empty text gives an empty
// result.
QString clauses(const QString& text) {
    QString out;
    qsizetype start = 0;
    auto add = [&out](const QString& clause) {
        if (clause.size() <= kLongestUnbrokenClause) {
            out += unbroken(clause);
        } else {
            // A long clause may break anywhere except within its last three characters, so its
            // closing mark does not stand alone on a line. Fourteen characters stay whole; with
            // fifteen, the first twelve are free and the last three are glued.
            out += clause.left(clause.size() - kKeptTail) + unbroken(clause.right(kKeptTail));
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!ends_clause(text[i])) continue;
        add(text.mid(start, i + 1 - start));
        start = i + 1;
    }
    if (start < text.size()) add(text.mid(start));
    return out;
}

// Undoes what the helpers above add. It cannot tell a no-break space of the original text from an
// added one, so both come out as plain spaces.
QString shown(const QString& text) {
    QString out = text;
    out.remove(kJoiner);
    out.replace(kNoBreakSpace, u' ');
    return out;
}

}  // namespace detail_text

DiscipleInfoLogic::DiscipleInfoLogic(UiContext& ctx, QObject* parent) : QObject(parent), _ctx(ctx) {}

DiscipleInfoLogic::~DiscipleInfoLogic() = default;

// ---- Texts ------------------------------------------------------------------

std::string DiscipleInfoLogic::realm_text(std::int64_t realm) {
    // The tens give the realm and the last digit its layer, counted from 0: 23 is realm 2 with
    // layer text "4层", and 29 is realm 2 at "大圆满". Negative numbers need their own test, because
    // -5 / 10 is 0 and would pass as the first realm.
    const std::int64_t major = realm / 10;
    if (realm < 0 || major >= std::ssize(GameData::REALM_NAMES)) return "未知";
    const int layer = static_cast<int>(realm % 10);
    const std::string layer_text = layer == 9 ? std::string("大圆满") : fmt::sprintf("%d层", layer + 1);
    return fmt::sprintf("%s·%s", GameData::REALM_NAMES[static_cast<std::size_t>(major)], layer_text);
}

// Idle has no word here and would read as unknown; refresh_recall_button deals with idle before it
// asks.
std::string DiscipleInfoLogic::status_word(int disciple_status) {
    namespace S = GameData::DISCIPLE_STATUS;
    switch (disciple_status) {
        case S::TASK: return "任务中";
        case S::HUNT: return "讨伐中";
        case S::CLEAN: return "清理中";
        case S::TRAINING: return "历练中";
        case S::HEAL: return "养伤中";
        case S::MINE_GUARD: return "矿场驻守";
        case S::FIELD_WORK: return "工作中";
        default: return "未知";
    }
}

// Returns -1 when there is no sect to ask, which differs from 0 for a full rank: the promote
// button stays usable on -1 and is disabled on 0.
int DiscipleInfoLogic::rank_vacancy(const Services& services, int rank) {
    const SectManagerBase* sect = services.SectManager.get();
    if (sect == nullptr) return -1;
    const Variant capacity = sect->get_rank_capacity();
    // Capacities are keyed by the rank number written as text. A rank that is not listed counts as
    // having no places.
    const std::int64_t cap = ToolUtils::get_dict_int(capacity, std::to_string(rank), 0);
    // Computed in 64 bits and limited before it is narrowed to int. With 5 places and 7 disciples
    // the difference is -2, reported as 0.
    const std::int64_t free = cap - sect->get_rank_occupancy(rank);
    // More disciples than places (a smaller house after a load, a promotion
    // by other means) leaves no place free, not a debt of places.
    return free > 0 ? static_cast<int>(std::min<std::int64_t>(free, 1'000'000'000)) : 0;
}

// The gain per month is the cultivation speed times factors for comprehension, rank and dwelling.
// A personal residence replaces the bonus of the rank's house; the two are not added.
double DiscipleInfoLogic::monthly_speed(const Services& services, const DiscipleData& d) {
    const double speed = d.calc_final_attr(GameData::ATTR::CULTIVATION_SPEED);
    const double comprehension = d.calc_final_attr(GameData::ATTR::COMPREHENSION);
    double building = 1.0;
    // Set once a residence has really been found. A uid that leads to no residence, or to an empty
    // one, falls back to the rank's house and does not lose the bonus.
    bool from_residence = false;
    if (!d.residence_uid.empty()) {
        if (const auto* sect = services.SectManager.get()) {
            const Variant* residence = sect->get_residence_live_by_uid(d.residence_uid);
            if (residence != nullptr && residence->is_object() && !residence->empty()) {
                // A residence without a level counts as level 1, a factor of 1.05.
                building = 1.0 + static_cast<double>(ToolUtils::get_dict_int(*residence, "level", 1)) * kDwellingBonusPerLevel;
                from_residence = true;
            }
        }
    }
    if (!from_residence) {
        const int house = rank_house(d.rank);
        if (house >= 0) {
            const auto* buildings = services.BuildingManager.get();
            // Without the building service the house is taken as level 1. A rank with no house
            // skips this block and keeps the factor 1.0.
            const int level = buildings ? buildings->get_building_level(house) : 1;
            building = 1.0 + static_cast<double>(level) * kDwellingBonusPerLevel;
        }
    }
    // Comprehension counts in percent. Speed 10, comprehension 20 and a level 2 dwelling give 10 ×
    // 1.2 × 1.1 = 13.2, before the rank's bonus.
    return speed * (1.0 + comprehension / 100.0) * GameData::rank_cultivation_bonus(d.rank) * building;
}

std::string DiscipleInfoLogic::physique_tooltip(const DiscipleData& d) {
    const TraitRow* row = PhysiqueConfig::find(d.physique_name);
    if (row == nullptr) return "此体质暂无额外加成";
    std::vector<std::string> attr_lines;
    append_attr_lines(*row, attr_lines);
    // The attribute lines are kept apart from the full list because the title depends on them:
    // with at least one attribute the tip is headed as attribute bonuses, even when special
    // effects follow, and with special effects alone it is headed as those.
    std::vector<std::string> lines = attr_lines;
    // The order of this table is the order of the lines in the tip. The doubled percent sign
    // prints a single one.
    const std::pair<std::string_view, const char*> specials[] = {{"break_bonus", "突破概率+%d%%"},
                                                                 {"damage_reduction", "伤害减免+%d%%"},
                                                                 {"training_boost", "修炼效率+%d%%"},
                                                                 {"lifespan_bonus", "寿元+%d年"}};
    for (const auto& [key, format] : specials) {
        std::int64_t value = 0;
        // The key's presence decides, so an effect whose value is 0 is listed too. fmt takes the
        // width from the argument, so %d is right for a 64-bit value.
        if (special_holder(*row, key, value)) lines.push_back(fmt::sprintf(format, value));
    }
    if (lines.empty()) return "此体质暂无额外加成";
    return join_lines(attr_lines.empty() ? "特殊效果：" : "属性加成：", lines);
}

std::string DiscipleInfoLogic::talent_tooltip(const DiscipleData& d) {
    std::vector<std::string> lines;
    for (const auto& talent : d.talents) {
        const TraitRow* row = TalentConfig::find(talent.name);
        // A talent missing from the table is passed over, and the others are still listed.
        if (row == nullptr) continue;
        std::vector<std::string> bonus;
        append_attr_lines(*row, bonus);
        std::int64_t value = 0;
        // Of the special effects, a talent's tip names the breakthrough bonus alone, unlike the
        // physique's tip with its four.
        if (special_holder(*row, "break_bonus", value)) bonus.push_back(fmt::sprintf("突破概率+%d%%", value));
        // Tested before the heading is written, so a talent without bonuses does not leave its
        // name standing over nothing.
        if (bonus.empty()) continue;
        lines.push_back(fmt::sprintf("【%s】", talent.name));
        for (const auto& b : bonus) lines.push_back("  " + b);
    }
    if (lines.empty()) return "暂无额外属性加成";
    return join_lines("属性加成：", lines);
}

// Builds the label's HTML, one talent to a line, with a colour where the grade has one. Talents
// missing from the table are left out, and if none remain the text is the same as for a disciple
// without talents.
QString DiscipleInfoLogic::talent_rich_text(const DiscipleData& d) {
    using namespace detail_text;
    QStringList parts;
    for (const auto& talent : d.talents) {
        const TraitRow* row = TalentConfig::find(talent.name);
        if (row == nullptr) continue;
        const QString name = qs(talent.name);
        // The opening bracket is glued to the name, and the closing one is added to the
        // description before it is cut into clauses. Neither bracket can then be parted from the
        // text it belongs to.
        const QString part = row->desc.empty() ? unbroken(name)
                                               : unbroken(name + u'（') + clauses(qs(std::string(row->desc)) + u'）');
        const Color* color = GameData::talent_grade_color(talent.grade);
        // Names and descriptions are escaped because they go into markup, where a "<" would start
        // a tag. HexRgb writes the colour as #rrggbb, without its alpha.
        parts << (color ? QStringLiteral("<span style=\"color:%1\">%2</span>")
                              .arg(to_qcolor(*color).name(QColor::HexRgb), rich_escape(part))
                        : rich_escape(part));
    }
    if (parts.isEmpty()) return QStringLiteral("天赋：无");
    // The title in a column of its own: the second and third talents, and a
    // talent's wrapped description, start under the first talent's name.
    return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr><td>天赋：</td><td>%1</td></tr></table>")
        .arg(parts.join(QStringLiteral("<br>")));
}

QString DiscipleInfoLogic::cultivation_text(const DiscipleData& d) {
    // Cut off and not rounded, so the text does not claim a point before it is earned: 99.9 of 100
    // reads "99 / 100" and 99.0%. The progress uses the same cut number, and a cap of 0 gives 0.0
    // instead of a division by zero.
    const double whole = std::trunc(d.cultivation_exp);
    const std::int64_t cap = d.get_realm_cap();
    const double progress = cap > 0 ? whole / static_cast<double>(cap) * 100.0 : 0.0;
    return detail_text::phrases({qs(fmt::sprintf("修为：%d / %d", static_cast<std::int64_t>(whole), cap)),
                                 qs(fmt::sprintf("（进度 %.1f%%）", progress))},
                                QStringLiteral(" "));
}

// ---- Setup ------------------------------------------------------------------

void DiscipleInfoLogic::setup(QWidget* root_node, UiTheme& style_mgr) {
    // Needed before the first refresh: until the labels and buttons are found here, refresh has
    // nothing to write into. The style manager is kept by pointer, so it has to outlive its use
    // here.
    _root = root_node;
    _style_manager = &style_mgr;
    if (!_root) return;
    _info_section = find_widget(_root, u"RootMargin/Content/InfoSection", kTag);
    _info_vbox = find_widget(_root, u"RootMargin/Content/InfoSection/InfoLabels/InfoVBox", kTag);
    _avatar_container = find_widget_quiet(_root, u"RootMargin/Content/InfoSection/AvatarBox/AvatarContainer");
    _btn_row = find_widget(_root, u"RootMargin/Content/BtnRow", kTag);
    // The lines come before the tooltip, which puts its event filter on the physique and talent
    // labels that prepare_lines finds.
    prepare_lines();
    prepare_tooltip();
    prepare_avatar();
    prepare_buttons();
}

void DiscipleInfoLogic::prepare_lines() {
    if (!_info_vbox) return;
    auto line = [this](QStringView name) { return find_control_quiet<QLabel>(_info_vbox, name); };
    _name = line(u"NameLabel");
    _realm = line(u"RealmLabel");
    _cultivation = line(u"CultivationLabel");
    _breakthrough = line(u"BreakthroughInfoLabel");
    _spirit_root = line(u"SpiritRootLabel");
    _comprehension = line(u"ComprehensionLabel");
    _combat = line(u"CombatLabel");
    _physique = line(u"PhysiqueLabel");
    _talent = line(u"TalentLabel");
    _rank = line(u"RankLabel");
    // The talent label is left out because it takes rich text and is set up on its own below.
    for (QLabel* label : {_name.data(), _realm.data(), _cultivation.data(), _breakthrough.data(), _spirit_root.data(),
                          _comprehension.data(), _combat.data(), _physique.data(), _rank.data()}) {
        if (!label) continue;
        // A label guesses its format by default, and a name that looks like markup would then be
        // rendered as such.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        set_pixel_size(label, 17);
    }
    // After the loop, which has just given this label the common size of 17.
    if (_name) set_pixel_size(_name, 20);
    if (_talent) {
        _talent->setTextFormat(Qt::RichText);
        _talent->setWordWrap(true);
        _talent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        _talent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        set_pixel_size(_talent, 17);
        set_label_color(_talent, UiStyleManager::C_SEM_TEXT_PRIMARY);
    }
}

void DiscipleInfoLogic::prepare_tooltip() {
    if (!_info_vbox || !_root) return;
    // A child of the root and not of a label, so it can lie over the lines beneath the pressed
    // one. It sits in no layout of the root; show_tooltip places it by hand in the root's
    // coordinates.
    auto* popup = new QWidget(_root);
    popup->setObjectName(QStringLiteral("LongPressTooltip"));
    set_style_override(popup, StyleSlot::Panel, tooltip_style());
    auto* box = new QVBoxLayout(popup);
    box->setContentsMargins(10, 8, 10, 8);
    auto* label = new QLabel(popup);
    label->setObjectName(QStringLiteral("TooltipLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The width of 260 less the two side margins of 10 set above.
    label->setMinimumWidth(260 - 20);
    set_pixel_size(label, 14);
    set_label_color(label, UiStyleManager::C_SEM_TEXT_PRIMARY);
    box->addWidget(label);
    // An explicit hide keeps the tooltip out of sight when the root is shown; a child left alone
    // would appear with its parent.
    popup->hide();
    _tooltip_popup = popup;
    _tooltip_label = label;
    for (QLabel* line : {_physique.data(), _talent.data()}) {
        if (!line) continue;
        // Qt delivers touch events only to widgets that ask for them. Without this the touch cases
        // in eventFilter would not be reached.
        line->setAttribute(Qt::WA_AcceptTouchEvents);
        line->installEventFilter(this);
    }
}

void DiscipleInfoLogic::prepare_avatar() {
    if (!_avatar_container) return;
    auto* avatar = _ctx.loader().load_as<DiscipleAvatar>(QStringLiteral("ui/common/DiscipleAvatar"), _avatar_container, kTag);
    if (!avatar) return;
    avatar->setObjectName(QStringLiteral("DetailAvatar"));
    avatar->set_circular(false);
    avatar->set_corner_radius(0.08);
    stretch_over_parent(avatar);
    // A child added to a parent that is already visible stays hidden until it is shown.
    avatar->show();
    _avatar = avatar;
}

void DiscipleInfoLogic::prepare_buttons() {
    if (!_btn_row) return;
    auto button = [this](QStringView name) { return find_control_quiet<QPushButton>(_btn_row, name); };
    _close_btn = button(u"CloseBtn");
    _use_item_btn = button(u"UseItemBtn");
    _promote_btn = button(u"PromoteBtn");
    _recall_btn = button(u"RecallBtn");
    _kick_btn = button(u"KickBtn");
    // Pairs each button with the signal its click raises. A button the layout lacks is null here
    // and is skipped in the loop.
    const std::pair<QPushButton*, void (DiscipleInfoLogic::*)()> wiring[] = {
        {_close_btn, &DiscipleInfoLogic::request_close},     {_use_item_btn, &DiscipleInfoLogic::request_use_item},
        {_promote_btn, &DiscipleInfoLogic::request_promote}, {_recall_btn, &DiscipleInfoLogic::request_recall},
        {_kick_btn, &DiscipleInfoLogic::request_kick}};
    for (const auto& [btn, signal] : wiring) {
        if (!btn) continue;
        btn->setMinimumHeight(BUTTON_MIN_HEIGHT);
        set_pixel_size(btn, 16);
        // An expulsion cannot be undone: its button reads as the game's
        // danger button, not as a pale top button that looks switched off.
        if (_style_manager) {
            if (btn == _kick_btn) _style_manager->apply_danger_button_styles(btn);
            else if (btn == _close_btn) _style_manager->apply_close_button_styles(btn);
            else _style_manager->apply_top_button_styles(btn);
        }
        // The click is connected straight to the signal, with no slot between. The checked flag
        // that clicked carries is dropped, as the requests take no argument.
        connect(btn, &QPushButton::clicked, this, signal);
    }
}

// ---- Refresh ------------------------------------------------------------------

void DiscipleInfoLogic::refresh(std::shared_ptr<DiscipleData> disciple) {
    // The shared pointer is stored before the reference is taken from it, so the record stays
    // alive while the labels are filled. A null record lets go of the old one and leaves the texts
    // as they were.
    _disciple = std::move(disciple);
    if (!_disciple) return;
    const DiscipleData& d = *_disciple;
    const Services& services = _ctx.services;
    namespace P = UiStyleManager;

    using namespace detail_text;
    if (_avatar) _avatar->set_disciple(&d);
    if (_name) {
        const std::string age = fmt::sprintf("%d岁%d月 / %d岁", d.get_age_years(), d.get_age_months_remainder(),
                                             static_cast<std::int64_t>(d.get_total_lifespan_years()));
        // Name and age each stay in one piece, and the line break between them is the one place
        // where this label divides.
        _name->setText(unbroken(qs(fmt::sprintf("弟子：%s", d.name))) + u'\n' +
                       unbroken(qs(fmt::sprintf("%s · %s", d.gender, age))));
        set_label_color(_name, P::C_SCENE_DISCIPLE_NAME);
    }
    if (_realm) {
        _realm->setText(unbroken(qs(fmt::sprintf("境界：%s", realm_text(d.realm)))));
        set_label_color(_realm, P::C_SCENE_DISCIPLE_REALM);
    }
    if (_cultivation) {
        _cultivation->setText(cultivation_text(d));
        set_label_color(_cultivation, P::C_SCENE_DISCIPLE_XIUWEI);
    }
    if (_breakthrough) {
        // The highest realm has no next one to name and no chance to show. Below it the next realm
        // is simply the number plus one: 19 leads to 20, the first layer of the following realm.
        if (d.realm < GameData::REALM_MAX) {
            _breakthrough->setText(phrases({qs(fmt::sprintf("下一境界：%s", realm_text(d.realm + 1))),
                                            qs(fmt::sprintf("突破概率：%d%%", d.get_break_chance()))},
                                           QStringLiteral("  |  ")));
            set_label_color(_breakthrough, P::C_SCENE_DISCIPLE_BREAKTHROUGH);
        } else {
            _breakthrough->setText(QStringLiteral("已达最高境界，无需突破"));
            set_label_color(_breakthrough, P::C_SCENE_DISCIPLE_MAX_REACHED);
        }
    }
    if (_spirit_root) {
        std::string roots;
        // Goes through the table of names and looks each one up in the record. The roots thus
        // appear in the table's order, a duplicate shows once, and a number without a name is
        // ignored.
        for (std::size_t i = 0; i < GameData::SPIRIT_ROOT_NAMES.size(); ++i) {
            if (std::find(d.spirit_roots.begin(), d.spirit_roots.end(), static_cast<int>(i)) == d.spirit_roots.end()) continue;
            if (!roots.empty()) roots += "、";
            roots += GameData::SPIRIT_ROOT_NAMES[i];
        }
        _spirit_root->setText(unbroken(qs("灵根属性：" + roots)));
        set_label_color(_spirit_root, P::C_SCENE_DISCIPLE_LINGGEN);
    }
    if (_comprehension) {
        // The fraction is dropped for display alone; monthly_speed works with the full value.
        const auto comprehension = static_cast<std::int64_t>(d.calc_final_attr(GameData::ATTR::COMPREHENSION));
        _comprehension->setText(phrases({qs(fmt::sprintf("悟性：%d", comprehension)),
                                         qs(fmt::sprintf("每月修炼增速：%.1f", monthly_speed(services, d)))},
                                        QStringLiteral("  |  ")));
        set_label_color(_comprehension, P::C_SCENE_DISCIPLE_WUXING);
    }
    if (_combat) {
        namespace A = GameData::ATTR;
        auto whole = [&d](int attr) { return static_cast<std::int64_t>(d.calc_final_attr(attr)); };
        // Four cells a line; a line too long for the column breaks in its
        // middle, two cells above two.
        const QString sep = QStringLiteral("  |  ");
        // The separator inside a pair becomes part of one phrase and cannot break. The one that
        // phrases puts between the two pairs can, so a narrow column shows two cells above two.
        auto pair = [&sep](const std::string& a, const std::string& b) { return qs(a) + sep + qs(b); };
        const QString first = phrases({pair(fmt::sprintf("攻击：%d", whole(A::ATK)), fmt::sprintf("防御：%d", whole(A::DEF))),
                                       pair(fmt::sprintf("血量：%d", whole(A::HP)), fmt::sprintf("法力：%d", whole(A::MP)))},
                                      sep);
        const QString second = phrases({pair(fmt::sprintf("命中：%d", whole(A::HIT)), fmt::sprintf("闪避：%d", whole(A::DODGE))),
                                        pair(fmt::sprintf("暴击：%.1f%%", d.calc_final_attr(A::CRIT)),
                                             fmt::sprintf("暴效：%.1f%%", d.calc_final_attr(A::CRIT_EFF)))},
                                       sep);
        _combat->setText(first + u'\n' + second);
        set_label_color(_combat, P::C_SCENE_DISCIPLE_COMBAT);
    }
    // Stored whether or not the label exists, because the long press reads this copy. The same
    // text serves as the label's ordinary tooltip.
    _physique_tip = qs(physique_tooltip(d));
    if (_physique) {
        const TraitRow* row = PhysiqueConfig::find(d.physique_name);
        const QString title = qs(fmt::sprintf("体质：%s", d.physique_name));
        // A physique missing from the table shows its name without brackets. The name and opening
        // bracket stay together, and the closing bracket belongs to the last clause.
        _physique->setText(row ? unbroken(title + u'（') + clauses(qs(std::string(row->desc)) + u'）') : unbroken(title));
        // A grade without a colour of its own gives null and takes the default colour.
        const Color* color = GameData::physique_grade_color(d.physique_grade);
        set_label_color(_physique, color ? *color : P::C_SCENE_DISCIPLE_TIZHI_DEFAULT);
        _physique->setToolTip(_physique_tip);
    }
    _talent_tip = qs(talent_tooltip(d));
    if (_talent) {
        _talent->setText(talent_rich_text(d));
        _talent->setToolTip(_talent_tip);
    }
    if (_rank) {
        // The bracket opened here is closed in one of three places: right away at the highest
        // rank, after the requirement when the vacancy is unknown, or after the number of free
        // places.
        QStringList parts{qs(fmt::sprintf("职位：%s（当前贡献 %d", name_or_unknown(GameData::RANK_NAMES, d.rank), d.contribution))};
        QString places;
        if (d.rank < GameData::RANK_MAX) {
            const int next = d.rank + 1;
            const int vacancy = rank_vacancy(services, next);
            const std::string next_name = name_or_unknown(GameData::RANK_NAMES, next);
            parts << qs(fmt::sprintf("晋升%s需贡献 %d%s", next_name, promote_requirement(next), vacancy >= 0 ? "，" : "）"));
            // Kept out of the parts so that no " / " is put before it. It follows the comma
            // directly, and the line may break there.
            if (vacancy >= 0) places = unbroken(qs(fmt::sprintf("剩余空位 %d）", vacancy)));
        } else {
            parts.back() += u'）';
        }
        _rank->setText(phrases(parts, QStringLiteral(" / ")) + places);
        set_label_color(_rank, P::C_SCENE_DISCIPLE_XIUWEI);
    }
    refresh_promote_button(d);
    refresh_recall_button(d);
    // A fallen record can be neither expelled, promoted nor fed.
    const bool alive = !d.is_fallen();
    if (_kick_btn) _kick_btn->setEnabled(alive);
    if (_use_item_btn) _use_item_btn->setEnabled(alive);
    // Closing stays possible for a fallen disciple, whose other commands are switched off.
    if (_close_btn) _close_btn->setEnabled(true);
}

void DiscipleInfoLogic::refresh_promote_button(const DiscipleData& d) {
    if (!_promote_btn) return;
    if (d.rank >= GameData::RANK_MAX) {
        _promote_btn->setText(QStringLiteral("已达最高职位"));
        _promote_btn->setEnabled(false);
        return;
    }
    const int next = d.rank + 1;
    // A rank without a name is shown by its number here, so the button still tells the ranks
    // apart.
    const std::string next_name = next >= 0 && next < std::ssize(GameData::RANK_NAMES)
                                      ? std::string(GameData::RANK_NAMES[static_cast<std::size_t>(next)])
                                      : fmt::sprintf("职位%d", next);
    const int need = promote_requirement(next);
    // Contribution is judged first, and free places are looked up once it suffices. Until then the
    // button shows how far the disciple has come, such as 80/100.
    if (d.contribution >= need) {
        const int vacancy = rank_vacancy(_ctx.services, next);
        _promote_btn->setText(qs(vacancy >= 0 ? fmt::sprintf("晋升为%s（空位%d）", next_name, vacancy)
                                              : fmt::sprintf("晋升为%s", next_name)));
        // Zero free places block the promotion, while -1, an unknown number, lets it through. A
        // disciple with 120 of 100 needed and no place left sees the count of 0 on a disabled
        // button.
        _promote_btn->setEnabled(vacancy != 0 && !d.is_fallen());
    } else {
        _promote_btn->setText(qs(fmt::sprintf("晋升为%s（贡献%d/%d）", next_name, d.contribution, need)));
        _promote_btn->setEnabled(false);
    }
}

void DiscipleInfoLogic::refresh_recall_button(const DiscipleData& d) {
    if (!_recall_btn) return;
    // Tested before the status, so a fallen disciple reads as dead whatever status the record
    // still carries.
    if (d.is_fallen()) {
        _recall_btn->setText(QStringLiteral("已死亡"));
        _recall_btn->setEnabled(false);
    } else if (d.disciple_status == GameData::DISCIPLE_STATUS::IDLE) {
        _recall_btn->setText(QStringLiteral("空闲中"));
        _recall_btn->setEnabled(false);
    } else {
        // Reached with any status but idle. One without a word of its own reads as unknown, yet
        // can still be recalled.
        _recall_btn->setText(qs(fmt::sprintf("召回（%s）", status_word(d.disciple_status))));
        _recall_btn->setEnabled(true);
    }
}

// ---- Long-press tooltip ---------------------------------------------------------

bool DiscipleInfoLogic::eventFilter(QObject* watched, QEvent* event) {
    // Presses only: a label being destroyed also passes through here, and
    // comparing it with the guarded pointers then would cast a half-destroyed
    // object.
    const QEvent::Type type = event->type();
    const bool press_or_release = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                                  type == QEvent::TouchBegin || type == QEvent::TouchEnd;
    auto* target = press_or_release ? qobject_cast<QWidget*>(watched) : nullptr;
    // The pointers may be null when the layout lacks a label; the target is not, so a missing
    // label cannot match.
    if (target && (target == _physique || target == _talent)) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                // Other mouse buttons neither start nor end a long press.
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) on_press(target);
                break;
            case QEvent::TouchBegin:
                on_press(target);
                break;
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) on_release();
                break;
            case QEvent::TouchEnd:
                on_release();
                break;
            default:
                break;
        }
    }
    // The base class answers false, so the label still receives the event; the press is watched,
    // not taken.
    return QObject::eventFilter(watched, event);
}

void DiscipleInfoLogic::on_press(QWidget* target) {
    _long_press_target = target;
    // A second press before the release starts the wait afresh, leaving one timer running and not
    // two.
    if (_long_press_timer) _long_press_timer->stop();
    _long_press_timer = _ctx.frame_end().after(this, LONG_PRESS_DURATION, [this] { show_tooltip(); });
}

// Ends the press in either state: before the time is up the timer is stopped and nothing appears,
// and afterwards the visible tooltip is hidden.
void DiscipleInfoLogic::on_release() {
    if (_long_press_timer) _long_press_timer->stop();
    _long_press_timer = nullptr;
    _long_press_target = nullptr;
    if (_tooltip_popup) _tooltip_popup->hide();
}

void DiscipleInfoLogic::show_tooltip() {
    // The timer has run out, so it is forgotten and a later release does not stop it again.
    _long_press_timer = nullptr;
    QWidget* target = _long_press_target;
    // The target is cleared on release, and the widgets may have gone while the timer ran; in
    // either case nothing is shown.
    if (!target || !_tooltip_popup || !_tooltip_label || !_root) return;
    // The filter lets just two labels through, so a target that is not the physique is the talent
    // label.
    const QString text = target == _physique ? _physique_tip : _talent_tip;
    if (text.isEmpty()) return;
    _tooltip_label->setText(text);
    // Eight pixels under the label's lower edge, converted to the root's coordinates because the
    // tooltip is the root's child.
    const QPoint below = target->mapTo(_root, QPoint(0, target->height() + 8));
    _tooltip_popup->setFixedWidth(TOOLTIP_WIDTH);
    QLayout* box = _tooltip_popup->layout();
    // The wrapped text's height depends on its width, so the width is fixed first and the height
    // is asked for that width. A layout that cannot tell falls back to the size hint.
    const int height = box && box->hasHeightForWidth() ? box->heightForWidth(TOOLTIP_WIDTH) : -1;
    _tooltip_popup->setFixedHeight(height > 0 ? height : _tooltip_popup->sizeHint().height());
    _tooltip_popup->move(below);
    _tooltip_popup->show();
    // Brings it above its siblings in the root, which could otherwise be painted over it.
    _tooltip_popup->raise();
}
