/*
 * Fills the study area of a popup with rows rebuilt from a disciple's data and the sutra manager.
 * setup finds the controls and must come before refresh, which stores the disciple and draws. A
 * tab change or a notice of changed data leads to the same redraw, which reads the stored disciple
 * and tab index afresh, empties the list and adds notes and rows in order. A row's button changes
 * no data itself: it emits a request signal carrying the skill id, and the list shows the outcome
 * at a later redraw.
 */
#include "ui/disciple/disciple_sutra_logic.h"

#include "data/game_data_skills.h"
#include "data/palette.h"
#include "managers/sutra_manager.h"
#include "services.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>

#include <fmt/printf.h>

#include <algorithm>

#include "ui/disciple/disciple_info_logic.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/ui_context.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"
#include "ui/kit/text_look.h"

namespace {

const QString kTag = QStringLiteral("DiscipleSutraLogic");
constexpr QStringView kArea = u"RootMargin/Content/SutraArea";
constexpr QStringView kVBox = u"RootMargin/Content/SutraArea/SutraMargin/SutraVBox";

// Row kinds, by their button.
enum RowKind { MASTERED = 0, STUDYING = 1, AVAILABLE = 2 };

const Color kHeaderColor{0.55, 0.78, 1.0, 1.0};   // light blue
const Color kEmptyColor{0.55, 0.62, 0.75, 1.0};    // grey blue
const Color kFullColor{1.0, 0.72, 0.4, 1.0};       // light orange
const Color kBrownText{0.45, 0.27, 0.12, 1.0};
const Color kLightRedText{1.0, 0.55, 0.55, 1.0};

// The length is passed along, so the view needs no terminating zero.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Sets the default text colour only; in a rich text label, a span with its own colour still wins.
void set_label_color(QLabel* label, const Color& color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(pal);
}

// Gives both kinds of entry one text id that skill_info can look up: a library id of 12 becomes
// "12", while a catalogue id is already text.
std::string entry_id(const SkillEntry& e) {
    return e.from_library ? std::to_string(e.library_id()) : e.catalogue_id();
}

}  // namespace

DiscipleSutraLogic::DiscipleSutraLogic(UiContext& ctx, QObject* parent) : QObject(parent), _ctx(ctx) {}

// The flag picks the table, so the same id must always travel with the right is_master. A row
// without a name shows its id instead, so a returned name is empty only if the id is.
std::optional<DiscipleSutraLogic::SkillInfo> DiscipleSutraLogic::skill_info(const std::string& item_id, bool is_master) {
    SkillInfo info;
    if (is_master) {
        const GameData::SkillRow* row = GameData::find_skill(item_id);
        if (!row) return std::nullopt;
        info = {std::string(row->name), std::string(row->description), row->grade, row->element};
    } else {
        const GameData::MartialRow* row = GameData::find_martial(item_id);
        if (!row) return std::nullopt;
        info = {std::string(row->name), std::string(row->description), row->grade, row->element};
    }
    if (info.name.empty()) info.name = item_id;
    return info;
}

QString DiscipleSutraLogic::get_skill_name(const std::string& item_id, bool is_master) {
    const auto info = skill_info(item_id, is_master);
    return qs(info ? info->name : item_id);
}

// Each control is looked up on its own, and one that is not found just skips its styling here.
// Call this once per tab bar: a second call would connect currentChanged again and redraw twice
// for each change.
void DiscipleSutraLogic::setup(QWidget* root_node, UiTheme& style_mgr) {
    _root = root_node;
    _style_manager = &style_mgr;
    if (!_root) return;
    _area = find_widget(_root, kArea, kTag);
    const QString vbox = kVBox.toString();
    _tip = find_control<QLabel>(_root, QString(vbox + QStringLiteral("/TitleHBox/TipLabel")), kTag);
    _tab = find_control<QTabBar>(_root, QString(vbox + QStringLiteral("/SutraTab")), kTag);
    _list = find_widget(_root, QString(vbox + QStringLiteral("/SutraScroll/SutraList")), kTag);
    if (_area) {
        // Transparent and borderless: the popup's own panel shows through.
        StyleBox clear = StyleBox::flat();
        clear.as_flat()->bg_color = Color{0.0, 0.0, 0.0, 0.0};
        clear.as_flat()->set_border_width_all(0);
        set_style_override(_area, StyleSlot::Panel, clear);
    }
    if (_tip) {
        _tip->setTextFormat(Qt::RichText);
        set_pixel_size(_tip, 16);
        set_label_color(_tip, UiStyleManager::C_SEM_TEXT_PRIMARY);
    }
    if (_tab) {
        set_pixel_size(_tab, 17);
        connect(_tab, &QTabBar::currentChanged, this, [this](int index) {
            // Stored before redrawing, because redraw picks its tables, lists and slot limit from
            // this index.
            _cur_sutra_tab = index;
            redraw();
        });
    }
    if (_list) {
        _list->setAutoFillBackground(false);
        if (auto* scroll = _list->parentWidget()) scroll->setAutoFillBackground(false);
    }
}

void DiscipleSutraLogic::refresh(std::shared_ptr<DiscipleData> disciple) {
    _disciple = std::move(disciple);
    redraw();
}

// Skipping the redraw out of the tree loses nothing that refresh won't rebuild, since refresh
// draws without this check.
void DiscipleSutraLogic::on_sutra_data_changed() {
    if (_root && _ctx.frame_end().in_tree(_root)) redraw();
}

// Relies on redraw having checked that the list and its layout exist. Plain text format keeps any
// markup characters in the note literal.
void DiscipleSutraLogic::add_note(const QString& text, const Color& color) {
    auto* label = new QLabel(text, _list);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    set_pixel_size(label, 16);
    set_label_color(label, color);
    _list->layout()->addWidget(label);
    // A child created under an already visible parent starts hidden, so it is shown explicitly.
    label->show();
}

// Adds nothing when the id is not in its table. The kind decides the button's object name, text
// size, colours and the signal it emits; the caller supplies the matching caption.
void DiscipleSutraLogic::add_row(const std::string& id, bool is_master, const QString& detail, const QString& button_text,
                                 int kind) {
    const auto info = skill_info(id, is_master);
    if (!info) return;
    auto* row = new QWidget(_list);
    row->setObjectName(QStringLiteral("SkillRow"));
    auto* hbox = new QHBoxLayout(row);
    hbox->setContentsMargins(0, 2, 0, 2);
    hbox->setSpacing(8);
    auto* text = new QLabel(row);
    text->setObjectName(QStringLiteral("SkillText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    set_pixel_size(text, 16);
    set_label_color(text, UiStyleManager::C_SEM_TEXT_PRIMARY);
    // Both arguments are filled in by one call, so a "%1" inside a skill name is not taken for a
    // placeholder. The name is escaped because the label parses its text as HTML.
    QString html = QStringLiteral("<span style=\"color:%1\">%2</span>")
                       .arg(qs(GameData::skill_grade_color(info->grade)), rich_escape(info->name));
    if (info->element != GameData::SKILL_ELEMENT::NONE_ELEMENT) {
        html += rich_escape(fmt::sprintf("（%s）", std::string(GameData::skill_element_name(info->element))));
    }
    // A narrow row wraps between the description's clauses, never leaving a
    // last character alone.
    html += rich_escape(detail_text::clauses(detail));
    text->setText(html);
    hbox->addWidget(text, 1);

    auto* button = new QPushButton(button_text, row);
    button->setObjectName(kind == MASTERED ? QStringLiteral("ForgetBtn")
                                           : kind == STUDYING ? QStringLiteral("StopBtn") : QStringLiteral("StudyBtn"));
    button->setMinimumSize(72, 36);
    // The shared style goes on first, and the size and colours for this kind of row are laid over
    // it. A study button keeps the shared style's text colours.
    if (_style_manager) _style_manager->apply_top_button_styles(button);
    // The forget button's text is the smaller one, yet still readable.
    set_pixel_size(button, kind == MASTERED ? 14 : 15);
    if (kind == MASTERED) {
        for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed})
            set_font_color_override(button, slot, kBrownText);
    } else if (kind == STUDYING) {
        for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed})
            set_font_color_override(button, slot, kLightRedText);
    }
    // The click comes long after this call returns, so the lambda holds its own copy of the id
    // rather than the caller's reference.
    const QString qid = qs(id);
    connect(button, &QPushButton::clicked, this, [this, qid, is_master, kind] {
        if (kind == MASTERED) Q_EMIT request_forget_skill(qid, is_master);
        else if (kind == STUDYING) Q_EMIT request_stop_study(qid, is_master);
        else Q_EMIT request_start_study(qid, is_master);
    });
    hbox->addWidget(button, 0, Qt::AlignVCenter);
    _list->layout()->addWidget(row);
    row->show();
}

void DiscipleSutraLogic::redraw() {
    // Until setup has found the list and refresh has supplied a disciple, a tab change only
    // records its index and nothing is drawn.
    if (!_area || !_list || !_disciple || !_list->layout()) return;
    const DiscipleData& d = *_disciple;
    const SutraManagerBase* sutra = _ctx.services.SutraManager.get();

    if (_tip) {
        const int level = sutra ? sutra->get_level() : 1;
        const double bonus = sutra ? sutra->get_current_bonus() : 0.0;
        _tip->setText(rich_escape(fmt::sprintf("当前藏经阁等级%d，额外功法经验加成 ", level)) +
                      QStringLiteral("<span style=\"color:#88ff88\">%1</span>").arg(qs(fmt::sprintf("+%.2f", bonus))));
    }

    // Old rows go at the end of the frame; new ones are laid out now.
    QLayout* box = _list->layout();
    // Deleting a layout item does not delete its widget, so the two are released separately. A
    // click's request may lead back here while that button is still emitting, which is why its row
    // must outlive this loop. The trailing stretch has no widget and goes with its item.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) FrameEnd::free_later(w);
        delete item;
    }

    const bool is_master = _cur_sutra_tab == 0;
    const SkillEntries& mastered = is_master ? d.learned_skills : d.martial_skills;
    const StudyMap& studying = is_master ? d.studying_master : d.studying_martial;
    const int slots = is_master ? GameData::MAX_SKILL_PER_DISCIPLE : GameData::MAX_MARTIAL_PER_DISCIPLE;
    const std::string kind_word = is_master ? "心法" : "武技";
    const std::string wing = is_master ? "心法楼" : "武技楼";

    add_note(qs(fmt::sprintf("已掌握：%d/%d", mastered.size(), slots)), kHeaderColor);
    if (mastered.empty()) {
        add_note(qs(fmt::sprintf("  尚未掌握任何%s", kind_word)), kEmptyColor);
    } else {
        for (const SkillEntry& e : mastered) {
            const std::string id = entry_id(e);
            const auto info = skill_info(id, is_master);
            if (!info) continue;
            // The top layer depends on the grade and the skill's kind. Below it, the experience
            // target is the grade's base times the layer plus one: with a base of 100, layer 2 at
            // 150 experience reads "150 / 300".
            const int last = is_master ? GameData::skill_max_layer(info->grade) : GameData::martial_max_layer(info->grade);
            const std::string detail =
                e.layer >= last ? fmt::sprintf("  第%d层（满级）", e.layer)
                                : fmt::sprintf("  第%d层  %.0f / %.0f", e.layer, e.exp,
                                               static_cast<double>(GameData::grade_layer_fix_exp(info->grade, 0)) *
                                                   static_cast<double>(e.layer + 1));
            add_row(id, is_master, qs(detail), QStringLiteral("遗忘"), MASTERED);
        }
    }

    add_note(qs(fmt::sprintf("正在参悟：%d", studying.size())), kHeaderColor);
    if (studying.empty()) {
        add_note(QStringLiteral("  暂无正在参悟的功法"), kEmptyColor);
    } else {
        for (const auto& [id, exp] : studying) {
            // An id missing from its table gets no row, yet it still counts in the heading above
            // and towards the slots.
            const auto info = skill_info(id, is_master);
            if (!info) continue;
            const int need = GameData::grade_layer_fix_exp(info->grade, 0);
            // With 30 of 120 gathered this gives 25%; a need of zero shows 0% instead of dividing
            // by zero.
            const double pct = need > 0 ? static_cast<double>(exp) / need * 100.0 : 0.0;
            add_row(id, is_master, qs(fmt::sprintf("  参悟中  %d/%d（%.0f%%）", exp, need, pct)), QStringLiteral("终止"), STUDYING);
        }
    }

    // Mastered and studied skills share the slots: with a limit of 4, three mastered and one being
    // studied already close the list of skills to begin.
    if (static_cast<int>(mastered.size() + studying.size()) >= slots) {
        add_note(QStringLiteral("  功法槽位已满，无法新增参悟"), kFullColor);
    } else {
        add_note(qs(fmt::sprintf("可参悟（%s）：", wing)), kHeaderColor);
        std::vector<std::string> open;
        if (sutra) {
            open = is_master ? sutra->get_accessible_master_ids(d.rank, d.spirit_roots)
                             : sutra->get_accessible_martial_ids(d.rank, d.spirit_roots);
        }
        int shown = 0;
        for (const std::string& id : open) {
            // Skills being studied are keyed by text id, while mastered entries may hold a numeric
            // one, so those are compared through id_text_is.
            const bool known = studying.contains(id) ||
                               std::any_of(mastered.begin(), mastered.end(), [&id](const SkillEntry& e) { return e.id_text_is(id); });
            if (known) continue;
            ++shown;
            const auto info = skill_info(id, is_master);
            add_row(id, is_master, qs("  " + (info ? info->description : std::string())), QStringLiteral("参悟"), AVAILABLE);
        }
        if (shown == 0) add_note(QStringLiteral("  当前权限下所有功法均已掌握或正在参悟"), kEmptyColor);
    }
    // The stretch takes up the spare height, keeping short lists packed at the top. The next
    // redraw removes it with the rows, so stretches don't pile up.
    if (auto* vbox = qobject_cast<QVBoxLayout*>(box)) vbox->addStretch(1);
}
