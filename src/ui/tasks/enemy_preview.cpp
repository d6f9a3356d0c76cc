/*
 * Shows the enemy of one task in a centred panel above a mask. The constructor does the work in a
 * fixed order: mask, then content, then placing, then focus. The content comes from two sources:
 * the task record gives kind, grade, realm and traits, while the hall service answers the
 * attribute values, which are kept in _enemy. After that the labels don't change; a resize only
 * moves the panel, and the button and Escape both end in close_window.
 */
#include "ui/tasks/enemy_preview.h"

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "data/ui_style_constants.h"
#include "managers/task_hall_manager.h"
#include "services.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <fmt/printf.h>

#include "ui/kit/fill_parent.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/full_mask.h"
#include "ui/kit/nine_panel.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/ui_context.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"

using ToolUtils::get_dict_float;
using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

// The object name is optional: attribute captions go without one, and the value labels get theirs
// from the row key afterwards.
QLabel* line(QWidget* parent, const QString& text, const Color& color, int pixel_size, const char* name = nullptr) {
    auto* label = new PlainLabel(text, parent);
    if (name) label->setObjectName(QString::fromUtf8(name));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(pal);
    QFont font = label->font();
    font.setPixelSize(pixel_size);
    label->setFont(font);
    return label;
}

QFrame* separator(QWidget* parent) {
    auto* sep = new QFrame(parent);
    sep->setFrameShape(QFrame::HLine);
    sep->setFixedHeight(2);
    QPalette pal = sep->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(UiStyleManager::C_SEM_BORDER_LIGHT));
    sep->setPalette(pal);
    return sep;
}

// One attribute line: the caption, the key looked up in the hall's answer, the value shown when
// that key is missing, and whether it is written as a percentage.
struct AttrRow {
    const char* label;
    const char* key;
    double fallback;
    bool percent;
    Color color;
};

// The array order is the order on screen. The keys must match those in the hall's answer, or a row
// shows its fallback; they also form the object names, such as "Value_hp".
const std::array<AttrRow, 8> kRows{{
    {"血量", "hp", 100, false, UiStyleManager::C_BASE_RED},
    {"法力", "mp", 50, false, UiStyleManager::C_BASE_BLUE_MEDIUM},
    {"攻击", "atk", 10, false, UiStyleManager::C_BASE_ORANGE},
    {"防御", "defense", 5, false, UiStyleManager::C_BASE_GREEN},
    {"命中", "hit", 50, false, UiStyleManager::C_BASE_WHITE},
    {"闪避", "dodge", 10, false, UiStyleManager::C_BASE_WHITE},
    {"暴击", "crit", 5.0, true, UiStyleManager::C_BASE_GOLD_LIGHT},
    {"暴效", "crit_eff", 150.0, true, UiStyleManager::C_BASE_GOLD_LIGHT},
}};

}  // namespace

EnemyPreview::EnemyPreview(UiContext& ctx, const Variant& task, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(QStringLiteral("EnemyPreview"));
    stretch_over_parent(this);
    // Made before the panel, because later siblings stack on top in Qt; the other way round the
    // mask would cover the panel and take its presses.
    auto* mask = new FullMask(ctx, this);
    mask->setObjectName(QStringLiteral("PreviewMask"));
    stretch_over_parent(mask);
    // Must come before centre_panel, which needs the panel and the fixed size that build gives it.
    build(task);
    centre_panel();
    show();
    raise();
    // Key presses go to the widget with focus, so without this Escape might never reach
    // keyPressEvent.
    setFocus(Qt::PopupFocusReason);
}

void EnemyPreview::build(const Variant& task) {
    const std::int64_t realm = get_dict_int(task, "realm_req", 0);
    const std::string kind = get_dict_string(task, "target_type", "妖兽");
    const std::int64_t grade = get_dict_int(task, "tag_grade", 1);
    const std::string talent = get_dict_string(task, "target_talent", "");
    const std::string physique = get_dict_string(task, "target_physique", "");
    const std::string skill = get_dict_string(task, "target_skill", "");
    // Starts as an empty object, so that without the service the rows below still find something
    // to read and show their fallbacks, for example 100 for "hp".
    _enemy = Variant::object();
    if (TaskHallManagerBase* hall = _ctx.services.TaskHallManager.get()) _enemy = hall->get_enemy_preview_data(task);

    auto* panel = new NinePanel(_ctx, this);
    panel->setObjectName(QStringLiteral("PreviewPanel"));
    _panel = panel;
    // Placed over a building's rows the panel is larger than its content,
    // which then stands in its middle at its own width.
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(30, 26, 30, 24);
    outer->addStretch(1);
    auto* body = new QWidget(panel);
    body->setObjectName(QStringLiteral("PreviewBody"));
    // The 60 is the left and right margin of 30 each, so the body is 400 wide and just fills a
    // panel of the default 460.
    body->setFixedWidth(PANEL_WIDTH - 60);
    outer->addWidget(body, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    _title = line(body, QString::fromStdString(fmt::sprintf("%s · 属性预览", kind)), UiStyleManager::C_SEM_TEXT_TITLE, 20,
                  "TitleLabel");
    _title->setAlignment(Qt::AlignCenter);
    column->addWidget(_title);

    // Only 2 and 3 have a look of their own. A missing grade reads as 1 and falls to the ordinary
    // text and colour, as does any other number; the colour choice below must keep the same cases.
    const char* grade_text = grade == 2 ? "稀有" : grade == 3 ? "绝世" : "普通";
    const Color grade_color = grade == 2   ? UiStyleManager::C_BASE_ORANGE
                              : grade == 3 ? UiStyleManager::C_BASE_GOLD_RICH
                                           : UiStyleManager::C_GRADE_DIFFICULTY_NORMAL;
    auto* kind_row = new QHBoxLayout();
    kind_row->setSpacing(8);
    kind_row->addWidget(
        line(body, QString::fromStdString(fmt::sprintf("类型：%s", kind)), UiStyleManager::C_SCENE_TASK_NAME, 16, "KindLabel"));
    kind_row->addWidget(line(body, QString::fromStdString(fmt::sprintf("【%s】", grade_text)), grade_color, 16, "GradeLabel"));
    kind_row->addStretch(1);
    column->addLayout(kind_row);
    column->addWidget(line(body, QString::fromStdString(fmt::sprintf("境界：%s", GameData::get_realm_name(realm))),
                           UiStyleManager::C_SCENE_TASK_ENEMY, 16, "RealmLabel"));
    column->addWidget(separator(body));
    column->addWidget(line(body, QStringLiteral("战斗属性"), UiStyleManager::C_BASE_GOLD_LIGHT, 16, "AttrHeading"));

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    int r = 0;
    for (const AttrRow& row : kRows) {
        // Percent values are already in percent and aren't scaled: 5 is written "5.0%" and 150 is
        // written "150.0%".
        const double value = get_dict_float(_enemy, row.key, row.fallback);
        // Whole-number rows drop the fraction (12.5 shows as 12).
        const std::string text = row.percent ? fmt::sprintf("%.1f%%", value)
                                             : fmt::sprintf("%d", static_cast<std::int64_t>(value));
        QLabel* name = line(body, QString::fromUtf8(row.label), UiStyleManager::C_BASE_GRAY_HINT, 15);
        QLabel* shown = line(body, QString::fromStdString(text), row.color, 15);
        shown->setObjectName(QStringLiteral("Value_") + QString::fromUtf8(row.key));
        // value_of finds the row by this property, so it is set on the value label and not on the
        // caption beside it.
        shown->setProperty("row_label", QString::fromUtf8(row.label));
        grid->addWidget(name, r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(shown, r, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    // With no trait at all, the separator and the heading are left out too, so no empty section
    // remains.
    if (!talent.empty() || !physique.empty() || !skill.empty()) {
        column->addWidget(separator(body));
        column->addWidget(line(body, QStringLiteral("特性标签"), UiStyleManager::C_BASE_GOLD_LIGHT, 16, "TagHeading"));
        // Points at the local strings above, which outlive the loop; the two leading spaces indent
        // the lines under their heading.
        const std::array<std::pair<const char*, const std::string*>, 3> tags{
            {{"  天赋：%s", &talent}, {"  体质：%s", &physique}, {"  功法：%s", &skill}}};
        for (const auto& [format, value] : tags) {
            if (value->empty()) continue;
            QLabel* tag = line(body, QString::fromStdString(fmt::sprintf(format, *value)),
                               UiStyleManager::C_SCENE_TASK_REWARD, 15, "TagLine");
            tag->setWordWrap(true);
            column->addWidget(tag);
        }
    }

    column->addSpacing(6);
    _close = new QPushButton(QStringLiteral("关闭"), body);
    _close->setObjectName(QStringLiteral("CloseBtn"));
    _close->setMinimumSize(UiStyleManager::CLOSE_BTN_MIN_WIDTH, UiStyleManager::CLOSE_BTN_MIN_HEIGHT);
    _ctx.theme.apply_close_button_styles(_close);
    column->addWidget(_close, 0, Qt::AlignHCenter);
    connect(_close, &QPushButton::clicked, this, [this] { close_window(); });

    panel->setFixedWidth(PANEL_WIDTH);
    // Measured last, since the layout's size hint counts the rows added so far; taken earlier, the
    // panel would be too short for its content.
    panel->setFixedHeight(outer->sizeHint().height());
}

QString EnemyPreview::title_text() const { return _title ? _title->text() : QString(); }

// Searches the whole widget tree below this window, because the labels are children of the body
// and not of the window itself. An unknown caption gives an empty string.
QString EnemyPreview::value_of(const QString& row_label) const {
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->property("row_label").toString() == row_label) return label->text();
    }
    return {};
}

void EnemyPreview::close_window() {
    // Hiding at once gives the hall its input back, though the object lives on for a while.
    // Deleting it here would destroy the button while its own clicked signal is still running.
    hide();
    FrameEnd::free_later(this);
}

void EnemyPreview::centre_panel() {
    if (!_panel) return;
    // In a window 800 wide a panel of 460 gets x = (800 - 460) / 2 = 170. In one narrower than the
    // panel the result is negative, and the panel overhangs both sides about equally.
    _panel->move((width() - _panel->width()) / 2, (height() - _panel->height()) / 2);
}

void EnemyPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centre_panel();
}

void EnemyPreview::keyPressEvent(QKeyEvent* event) {
    // The window's own close action.
    if (event->key() == Qt::Key_Escape) {
        // Returning here keeps Escape from the base class, which would pass it on to the parent
        // widget.
        close_window();
        return;
    }
    QWidget::keyPressEvent(event);
}
