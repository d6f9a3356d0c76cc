/*
 * Builds the save popup around a loaded layout and fills its column with a card for each slot
 * summary that SaveManager returns. Every redraw discards the old cards and makes new ones,
 * whether it was started by show_popup, by save_slot_changed or by a failed load. The cards answer
 * with signals: new-game and delete requests pass on to the host, while a load is carried out here
 * and ends in save_loaded or show_tip. Since a redraw can begin inside a card's own signal, old
 * cards are handed to FrameEnd instead of being deleted on the spot.
 */
#include "ui/save/save_select_popup.h"

#include "common/warning.h"
#include "data/palette.h"
#include "managers/save_manager.h"
#include "services.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/subscriptions.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/save/save_slot_card.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

namespace {

const QString kTag = QStringLiteral("SaveSelectPopup");
constexpr const char* kCardStyle = "assets/styles/panels/card_panel_normal";

}  // namespace

SaveSelectPopup* SaveSelectPopup::create(UiContext& ctx, QWidget* parent) {
    QWidget* form = ctx.loader().load_layout(QStringLiteral("ui/save/SaveSelectPopup"));
    // Stopping here means the constructor can use the form without a null check.
    if (!form) return nullptr;
    return new SaveSelectPopup(ctx, form, parent);
}

SaveSelectPopup::SaveSelectPopup(UiContext& ctx, QWidget* form, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(kTag);
    hide();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(form);
    // The title screen beneath is dimmed and cannot be pressed.
    UIHelper::create_full_mask(ctx, this);

    if (auto* title = find_control_quiet<QLabel>(form, u"SavePanel/MainVBox/TitleLabel")) {
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, to_qcolor(UiStyleManager::C_SEM_TEXT_TITLE));
        title->setPalette(pal);
    }
    _column = find_widget(form, u"SavePanel/MainVBox/SlotScrollContainer/SlotVBox", kTag);
    _btn_return = find_control<QPushButton>(form, u"SavePanel/MainVBox/BottomButtonHBox/BtnReturn", kTag);
    if (_column) {
        // The scroll area's page shows the panel through it.
        _column->setAutoFillBackground(false);
        if (QLayout* layout = _column->layout()) layout->setAlignment(Qt::AlignTop);
        if (QWidget* viewport = _column->parentWidget()) viewport->setAutoFillBackground(false);
    }
    _ctx.theme.apply_secondary_button_styles(_btn_return);
    if (_btn_return) {
        // The popup is already hidden when the host hears close_requested.
        connect(_btn_return, &QPushButton::clicked, this, [this] {
            hide_popup();
            Q_EMIT close_requested();
        });
    }
    if (auto* save = _ctx.services.SaveManager.get()) {
        // The slot number is ignored: a change to one slot rebuilds the whole column, even while
        // the popup is hidden. The handler captures this, so the connection is held in a member.
        subscribe_once(_slot_changed, save->save_slot_changed.connect([this](int) { _redraw(); }));
    }
}

QList<SaveSlotCard*> SaveSelectPopup::cards() const {
    QList<SaveSlotCard*> out;
    for (const auto& card : _cards) {
        // Cards already deleted or waiting to be freed are left out. A card that could not be made
        // is missing too, so a position in this list is not a slot number; ask the card for its
        // slot_index.
        if (card && !FrameEnd::is_freeing(card)) out.push_back(card);
    }
    return out;
}

void SaveSelectPopup::show_popup() {
    if (!_ctx.frame_end().in_tree(this)) {
        // Outside the tree only the wish is kept; event() tries again when the popup gets a new
        // parent.
        _show_pending = true;
        return;
    }
    _show_pending = false;
    show();
    raise();
    _redraw();
}

void SaveSelectPopup::hide_popup() {
    // Cancels a show that is still waiting, so a later change of parent does not bring the popup
    // up.
    _show_pending = false;
    hide();
}

bool SaveSelectPopup::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // show_popup tests the tree again, so a new parent that is itself outside it leaves the flag
    // set.
    if (event->type() == QEvent::ParentChange && _show_pending) show_popup();
    return handled;
}

void SaveSelectPopup::mousePressEvent(QMouseEvent* event) {
    // Presses beside the panel stop here, as on the mask beneath.
    event->accept();
}

void SaveSelectPopup::_drop_cards() {
    for (const auto& card : _cards) {
        if (!card) continue;
        // Cuts the lambda connections as well, because this is their context object. A card
        // waiting to be freed can then send no more requests through the popup.
        disconnect(card, nullptr, this, nullptr);
        // The card may be the one whose press led here: freed later.
        FrameEnd::free_later(card);
    }
    _cards.clear();
    if (!_column) return;
    if (QLayout* layout = _column->layout()) {
        // takeAt gives up the item but not its widget, so the two are released separately.
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget()) FrameEnd::free_later(w);
            delete item;
        }
    }
    // Catches direct children that no layout holds, such as cards parented straight to a column
    // without a layout.
    for (QWidget* child : _column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        FrameEnd::free_later(child);
    }
}

void SaveSelectPopup::_redraw() {
    // The old cards go before the checks below, so a missing SaveManager leaves an empty column,
    // not stale slots.
    _drop_cards();
    if (!_column) return;
    auto* save = _ctx.services.SaveManager.get();
    if (!save) return;
    const auto summaries = save->get_all_slot_summaries();
    for (int slot = 0; slot < static_cast<int>(summaries.size()); ++slot) {
        const SlotSummary& summary = summaries[static_cast<std::size_t>(slot)];
        SaveSlotCard* card = SaveSlotCard::create(_ctx, card_layout_path);
        if (!card) {
            push_warning("[SaveSelectPopup] 存档卡片预制体加载失败");
            // Skips this card only; slot still advances, so if slot 1 fails the next card is still
            // slot 2.
            continue;
        }
        card->apply_card_style(_ctx.theme.get_style_duplicate(kCardStyle));
        // Setup runs before the card joins the column; the ParentChange and Show events that
        // follow let it refresh from the stored slot.
        card->setup(slot, summary.meta, summary.state == SlotFileState::Damaged);
        connect(card, &SaveSlotCard::request_new_save, this, [this](int slot_index) {
            push_note(fmt::sprintf("[SaveSelectPopup] 收到卡片 request_new_save 信号, slot_index=%d, 转发给 SplashRoot",
                                   slot_index));
            Q_EMIT request_new_save(slot_index);
        });
        connect(card, &SaveSlotCard::request_load_slot, this, &SaveSelectPopup::_on_card_load);
        connect(card, &SaveSlotCard::request_delete_slot, this, &SaveSelectPopup::request_delete_slot);
        if (QLayout* layout = _column->layout()) {
            layout->addWidget(card);
        } else {
            card->setParent(_column);
        }
        card->show();
        _cards.push_back(card);
    }
}

void SaveSelectPopup::_on_card_load(int slot_index) {
    auto* save = _ctx.services.SaveManager.get();
    // A missing manager takes the same path as a failed load: redraw, then the tip.
    bool loaded = false;
    if (!save) {
        push_warning("[SaveSelectPopup] SaveManager 为空，无法加载存档");
    } else {
        loaded = save->load_slot_save(slot_index);
    }
    if (!loaded) {
        // The file may have changed since the list was drawn: the cards show
        // what the slots hold now, so a damaged one offers no second load.
        _redraw();
        Q_EMIT show_tip(QStringLiteral("存档加载失败，请重试"));
        return;
    }
    hide_popup();
    Q_EMIT save_loaded();
}
