/*
 * Popups here run their enter and leave hooks from Qt events: event() works out after each
 * relevant event whether the widget stands in the tree, compares that with _in_tree and calls a
 * hook only on a change. A subclass normally calls bind_frame first, because it stores the panel
 * and top bar that keep_over_rows later uses for pickers opened on top. Closing goes through the
 * close_requested signal, so the popup does not free itself. The free functions below share looks
 * and list handling, and they hand widgets to FrameEnd so that none is deleted while its own
 * signal is still running.
 */
#include "ui/alchemy/tree_popup.h"

#include "data/palette.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>

#include "ui/common/disciple_picker_popup.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/panel_frame.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/text_look.h"
#include "ui/kit/tree_state.h"
#include "ui/kit/ui_context.h"
#include "ui/sect/building_popup_room.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

TreePopup::TreePopup(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

TreePopup::~TreePopup() = default;

// The flag is cleared before the hook runs, so a second call, or an event raised inside the hook,
// finds the popup already out and does nothing. Subclass destructors have to call this themselves:
// once the base destructor runs, the virtual call would no longer reach their override.
void TreePopup::leave_tree_now() {
    if (!_in_tree) return;
    _in_tree = false;
    on_leave_tree();
}

bool TreePopup::event(QEvent* event) {
    const QEvent::Type type = event->type();
    // QWidget handles the event first, so the tree state is worked out after show, hide or parent
    // handlers have run. The old flag goes into in_tree_after as the starting point.
    const bool handled = QWidget::event(event);
    if (!may_change_tree_state(type)) return handled;
    const bool now = in_tree_after(_ctx, this, type, _in_tree);
    if (now && !_in_tree) {
        _in_tree = true;
        on_enter_tree();
    } else if (!now && _in_tree) {
        leave_tree_now();
    }
    return handled;
}

void TreePopup::open_common_disciple_picker(QPointer<DisciplePickerPopup>& slot, const QString& title,
                                            const std::function<void(qint64)>& on_pick) {
    // The picker already in the slot goes first, so opening twice leaves one picker and not two
    // stacked ones.
    FrameEnd::free_later(slot);
    slot = DisciplePickerPopup::create(_ctx, this);
    if (!slot) return;
    stretch_over_parent(slot);
    slot->show();
    slot->raise();
    slot->setup(title, QStringLiteral("派遣"));
    keep_over_rows(slot);
    DisciplePickerPopup* opened = slot;
    connect(opened, &DisciplePickerPopup::disciple_picked, this, [on_pick](qint64 id) { on_pick(id); });
    // The handler keeps a reference to slot, so slot must live as long as this popup does, as a
    // member would. Comparing with opened matters when a replaced picker still sends its close:
    // the slot then holds the newer picker and must not be emptied.
    connect(opened, &DisciplePickerPopup::close_requested, this, [&slot, opened] {
        if (slot == opened) slot = nullptr;
        FrameEnd::free_later(opened);
    });
}

void TreePopup::keep_over_rows(QWidget* child_popup) {
    if (!child_popup) return;
    keep_over_building_panel(find_widget_quiet(child_popup, u"MainPanel"), _frame_panel, _frame_top_bar);
}

void TreePopup::show_tip(const QString& title, const QString& text) {
    UIHelper::show_confirm_normal(_ctx, this, title, text, QStringLiteral("我知道了"), QString(), [] {});
}

void set_popup_button_font(QPushButton* button) { set_pixel_size(button, POPUP_BUTTON_PX); }

void set_popup_label_look(QLabel* label, const Color& color, int pixel_size) {
    set_text_look(label, color, pixel_size);
}

QLabel* make_popup_label(QWidget* parent, const QString& text, const Color& color, int pixel_size,
                         const QString& object_name) {
    auto* label = new PlainLabel(text, parent);
    if (!object_name.isEmpty()) label->setObjectName(object_name);
    set_popup_label_look(label, color, pixel_size);
    return label;
}

void set_card_panel(QWidget* card, int margin) {
    set_style_override(card, StyleSlot::Panel,
                       flat_card_style(UiStyleManager::C_SEM_BG_CARD, 8, margin, 1, UiStyleManager::C_SEM_BORDER_LIGHT));
}

void clear_box(QWidget* box) {
    if (!box) return;
    // findChildren returns a list of its own, so taking widgets out of the layout does not disturb
    // the loop. The children stay children of box until the end of the frame.
    for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (box->layout()) box->layout()->removeWidget(child);
        FrameEnd::free_later(child);
    }
    // Spacers and other items without a child widget are still in the layout after the loop.
    // Deleting a layout item does not delete a widget it holds.
    if (QLayout* l = box->layout()) {
        while (QLayoutItem* item = l->takeAt(0)) delete item;
    }
}

// Equal stretch shares out the spare width. Only columns 0 to columns - 1 are touched, and a box
// without a grid layout is left alone.
void set_even_columns(QWidget* grid_box, int columns, int min_width) {
    auto* grid = grid_box ? qobject_cast<QGridLayout*>(grid_box->layout()) : nullptr;
    if (!grid) return;
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, min_width);
    }
}

void style_progress_bar(QWidget* bar, const Color& fill) {
    if (!bar) return;
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Base, to_qcolor(UiStyleManager::C_SEM_BG_CARD_ROW));
    pal.setColor(QPalette::Window, to_qcolor(UiStyleManager::C_SEM_BG_CARD_ROW));
    pal.setColor(QPalette::Highlight, to_qcolor(fill));
    bar->setPalette(pal);
}

PopupFrame TreePopup::bind_frame(QStringView scroll_path, QStringView list_path, const QString& owner_tag,
                                 int title_px) {
    PopupFrame frame;
    stretch_over_parent(this);
    frame.mask = find_widget(this, u"MaskBg", owner_tag);
    frame.panel = find_widget(this, u"MainPanel", owner_tag);
    // Kept for keep_over_rows, which has no frame to lift a child popup over until this has run.
    _frame_panel = frame.panel;
    _frame_top_bar = find_widget_quiet(this, u"MainPanel/TopBar");
    frame.scroll = find_control<QScrollArea>(this, scroll_path, owner_tag);
    frame.list_box = find_widget(this, list_path, owner_tag);
    make_clear_scroll(frame.scroll);
    auto* title = find_control<QLabel>(this, u"MainPanel/TopBar/TitleLabel", owner_tag);
    make_plain(title);
    set_popup_label_look(title, UiStyleManager::C_SEM_TEXT_TITLE, title_px);
    frame.close = find_control<QPushButton>(this, u"MainPanel/TopBar/CloseBtn", owner_tag);
    _ctx.theme.apply_close_button_styles(frame.close);
    new PanelFrame(this, frame.mask, frame.panel, [this] { Q_EMIT close_requested(); });
    if (frame.close) connect(frame.close, &QPushButton::clicked, this, [this] { Q_EMIT close_requested(); });
    return frame;
}
