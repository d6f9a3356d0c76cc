/*
 * Shows one save slot as empty, filled or damaged, and turns presses into requests that carry the
 * slot index. setup() stores the state, _refresh() turns it into visible parts and texts, and
 * event() repeats the refresh when the card is reparented or shown. Every request is held back
 * while the index is negative, so a card that was never set up asks for nothing. The card does not
 * load, create or delete a save itself; whoever is connected to its signals does.
 */
#include "ui/save/save_slot_card.h"

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/palette.h"
#include "services.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"

namespace {

const QString kTag = QStringLiteral("SaveSlotCard");

void set_text_color(QWidget* w, const Color& color) {
    // Lets callers pass controls that the layout did not provide.
    if (!w) return;
    QPalette pal = w->palette();
    // Only the WindowText role changes, which is the one a QLabel draws its text with; the rest of
    // the palette is kept.
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    w->setPalette(pal);
}

// A whole number of the meta read with its expected type: a value of
// another type counts as missing.
std::int64_t meta_whole(const Variant& meta, const char* key) {
    if (!meta.is_object()) return 0;
    auto it = meta.find(key);
    if (it == meta.end() || !it->is_number()) return 0;
    // The value passes through double, which is exact for whole numbers up to 2^53.
    return ToolUtils::clamp_real_to_int64(it->get<double>());
}

}  // namespace

SaveSlotCard* SaveSlotCard::create(UiContext& ctx, const QString& layout_path, QWidget* parent) {
    QWidget* form = ctx.loader().load_layout(layout_path);
    if (!form) return nullptr;
    return new SaveSlotCard(ctx, form, parent);
}

SaveSlotCard::SaveSlotCard(UiContext& ctx, QWidget* form, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(form);
    // Carries the form's minimum height over to the card, so a layout holding the card does not
    // squeeze it below that.
    setMinimumHeight(form->minimumHeight());

    QWidget* container = find_widget(form, u"CardContainer", kTag);
    _empty_layout = find_widget(form, u"CardContainer/EmptyLayout", kTag);
    _filled_layout = find_widget(form, u"CardContainer/FilledLayout", kTag);
    _slot_id_label = find_control<QLabel>(form, u"CardContainer/FilledLayout/InfoVBox/SlotIdLabel", kTag);
    _year_label = find_control<QLabel>(form, u"CardContainer/FilledLayout/InfoVBox/YearLabel", kTag);
    _last_time_label = find_control<QLabel>(form, u"CardContainer/FilledLayout/InfoVBox/LastTimeLabel", kTag);
    _btn_load = find_control<QPushButton>(form, u"CardContainer/FilledLayout/ButtonHBox/BtnLoad", kTag);
    _btn_delete = find_control<QPushButton>(form, u"CardContainer/FilledLayout/ButtonHBox/BtnDelete", kTag);

    // A tap anywhere outside the buttons reaches the card: the labels and
    // containers leave presses to their parents, the empty text ignores them.
    if (_empty_layout) _empty_layout->setAttribute(Qt::WA_TransparentForMouseEvents);
    (void)container;
    // QLabel otherwise guesses whether a text is rich text; plain format shows markup characters
    // as they are.
    for (QLabel* label : {_slot_id_label.data(), _year_label.data(), _last_time_label.data()}) {
        if (label) label->setTextFormat(Qt::PlainText);
    }
    // The empty part may be a label or a plain container; only a label has a text format.
    if (auto* empty = qobject_cast<QLabel*>(_empty_layout.data())) empty->setTextFormat(Qt::PlainText);

    set_text_color(_empty_layout, UiStyleManager::C_SEM_TEXT_EMPTY);
    set_text_color(_slot_id_label, UiStyleManager::C_SEM_TEXT_TITLE);
    set_text_color(_year_label, UiStyleManager::C_SEM_TEXT_PRIMARY);
    set_text_color(_last_time_label, UiStyleManager::C_SEM_TEXT_SECONDARY);

    _ctx.theme.apply_primary_button_styles(_btn_load);
    _ctx.theme.apply_danger_button_styles(_btn_delete);
    if (_btn_load) {
        connect(_btn_load, &QPushButton::clicked, this, [this] {
            if (_slot_index >= 0) Q_EMIT request_load_slot(_slot_index);
        });
    }
    if (_btn_delete) {
        connect(_btn_delete, &QPushButton::clicked, this, [this] {
            if (_slot_index >= 0) Q_EMIT request_delete_slot(_slot_index);
        });
    }
    // Runs without the tree test. No slot is set yet, so the card starts with its empty look.
    _refresh();
}

void SaveSlotCard::setup(int slot_index, const Variant& meta, bool damaged) {
    _slot_index = slot_index;
    // Anything but an object becomes an empty object, so the lookups here and in _refresh() have
    // something to search.
    _meta = meta.is_object() ? meta : Variant::object();
    auto it = _meta.find("has_save");
    // Only a real boolean true counts: a missing key, the number 1 or the text "true" all mean no
    // save.
    _has_save = it != _meta.end() && it->is_boolean() && it->get<bool>();
    // A readable save wins over the damaged flag, so _has_save and _damaged are never both true.
    _damaged = damaged && !_has_save;
    _refresh_if_in_tree();
}

void SaveSlotCard::apply_card_style(const std::optional<StyleBox>& style) {
    if (!style) return;
    set_style_override(this, StyleSlot::Panel, *style);
}

bool SaveSlotCard::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // ParentChange goes only to the widget that was moved. Show also gives a refresh to a card
    // whose ancestor entered the tree later.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) _refresh_if_in_tree();
    return handled;
}

void SaveSlotCard::mousePressEvent(QMouseEvent* event) {
    // Accepting keeps the press from travelling on to the popup behind the card.
    event->accept();
    _on_pressed();
}

void SaveSlotCard::_on_pressed() {
    if (_slot_index < 0) return;
    // A filled card is loaded only by its button; a press elsewhere on it leaves a note and never
    // starts a new game over the save.
    if (_has_save) {
        push_note("[SaveSlotCard] 该槽位已有存档，请点击【加载】按钮");
        return;
    }
    // A damaged file is never replaced by a tap: it can only be deleted.
    if (_damaged) {
        push_note(fmt::sprintf("[SaveSlotCard] 槽位 %d 存档已损坏，只能删除", _slot_index));
        return;
    }
    Q_EMIT request_new_save(_slot_index);
}

void SaveSlotCard::_refresh_if_in_tree() {
    if (_ctx.frame_end().in_tree(this)) _refresh();
}

void SaveSlotCard::_refresh() {
    const bool shows_slot = _has_save || _damaged;
    if (_empty_layout) _empty_layout->setVisible(!shows_slot);
    if (_filled_layout) _filled_layout->setVisible(shows_slot);
    // The filled part is hidden now, so its old texts can stay as they are.
    if (!shows_slot) return;

    // Slots count from 0 inside and from 1 on screen: slot 0 reads "存档 1".
    if (_slot_id_label) _slot_id_label->setText(QString::fromStdString(fmt::sprintf("存档 %d", _slot_index + 1)));
    // A damaged slot has _has_save false, so its load button disappears while delete stays.
    if (_btn_load) _btn_load->setVisible(_has_save);
    if (_btn_delete) _btn_delete->setVisible(true);
    if (_damaged) {
        if (_year_label) {
            _year_label->setText(QStringLiteral("存档损坏"));
            set_text_color(_year_label, UiStyleManager::C_SEM_STATUS_DANGER);
        }
        if (_last_time_label) _last_time_label->hide();
        return;
    }
    // Negative totals are raised to 0, since -1 % 12 + 1 would give month 0.
    const std::int64_t months = std::max<std::int64_t>(meta_whole(_meta, "total_months"), 0);
    const std::int64_t last_play = meta_whole(_meta, "last_play_time");
    if (_year_label) {
        // Undoes the danger colour that a damaged state may have left on this same label.
        set_text_color(_year_label, UiStyleManager::C_SEM_TEXT_PRIMARY);
        // Years and months both start at 1: a total of 0 reads year 1, month 1, and 14 reads year
        // 2, month 3 (14 / 12 + 1 and 14 % 12 + 1).
        _year_label->setText(QString::fromStdString(
            fmt::sprintf("世界时间：公元%d年%d月", static_cast<long long>(months / 12 + 1),
                          static_cast<long long>(months % 12 + 1))));
    }
    if (_last_time_label) {
        // Brings back the label that the damaged branch hides.
        _last_time_label->show();
        // A missing or wrongly typed time is read as 0 and so shows the "未知" text, as a negative
        // one does.
        const std::string when = last_play <= 0 ? std::string("未知") : format_local_datetime(_ctx.platform, last_play);
        _last_time_label->setText(QString::fromStdString(fmt::sprintf("上次游玩时间：%s", when)));
    }
}
