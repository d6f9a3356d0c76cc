/*
 * Shows a two-button warning and turns a press into confirm or cancel, then retires the popup.
 * enter_tree wires both buttons to on_button, which emits the signal and, if the popup outlives
 * the handlers, clears it as the active warning and queues its release. window_size links setup
 * with enter_tree: setup applies it at once only on a visible popup already in the tree, otherwise
 * enter_tree picks it up.
 */
#include "ui/common/popup_confirm_warn.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "ui/common/confirm_popup_style.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/full_mask.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

namespace {
const QString kTag = QStringLiteral("PopupConfirmWarn");
constexpr int kMaxCap = 260;
}  // namespace

PopupConfirmWarn::PopupConfirmWarn(UiContext& ctx, QWidget* parent) : PopupWindow(ctx, parent) {}

void PopupConfirmWarn::setup(const QString& title, const QString& tip, const QString& confirm_text,
                             const QString& cancel_text, int win_w, int win_h) {
    style_confirm_labels(this);
    if (auto* l = find_control<QLabel>(this, u"ContentPanel/VBoxContainer/TitleLabel", kTag)) l->setText(title);
    if (auto* l = find_control<QLabel>(this, u"ContentPanel/VBoxContainer/TipContentLabel", kTag)) l->setText(tip);
    if (auto* b = find_control<QPushButton>(this, u"ContentPanel/VBoxContainer/BtnRow/BtnConfirm", kTag)) {
        b->setText(confirm_text);
    }
    if (auto* b = find_control<QPushButton>(this, u"ContentPanel/VBoxContainer/BtnRow/BtnCancel", kTag)) {
        b->setText(cancel_text);
    }
    window_size = QSize(win_w, win_h);
    if (entered_tree() && isVisible()) {
        lay_out_confirm_popup(this, window_size.width());
        popup_centered(window_size);
        if (auto* panel = find_control_quiet<QWidget>(this, u"ContentPanel")) panel->setMinimumSize(window_size);
    }
}

void PopupConfirmWarn::enter_tree() {
    // An empty stand-in (its layout failed) is shown nowhere.
    if (!find_control_quiet<QWidget>(this, u"ContentPanel")) return;
    // Should enter_tree run again, a second connect would make one press call on_button twice.
    if (!_buttons_connected) {
        _buttons_connected = true;
        if (auto* b = find_control<QPushButton>(this, u"ContentPanel/VBoxContainer/BtnRow/BtnConfirm", kTag)) {
            ctx().theme.apply_danger_button_styles(b);
            connect(b, &QPushButton::clicked, this, [this] { on_button(true); });
        }
        if (auto* b = find_control<QPushButton>(this, u"ContentPanel/VBoxContainer/BtnRow/BtnCancel", kTag)) {
            ctx().theme.apply_top_button_styles(b);
            connect(b, &QPushButton::clicked, this, [this] { on_button(false); });
        }
    }
    // Queued first but run at the frame end, once the layout and centring below are done.
    ctx().frame_end().defer(this, [this] { apply_height_cap(); });
    lay_out_confirm_popup(this, window_size.width());
    ModalBackdrop::attach(this);
    popup_centered(window_size);
}

void PopupConfirmWarn::on_button(bool confirmed) {
    // Turns null if a handler deletes the popup during the emit; no member may be touched after
    // that.
    QPointer<PopupConfirmWarn> self(this);
    // The callback runs first; it may close this popup itself.
    if (confirmed) Q_EMIT confirm();
    else Q_EMIT cancel();
    if (!self) return;
    // A handler may have opened another warning and made it the active one; the comparison keeps
    // this popup from clearing that entry.
    if (UIHelper::active_warn_popup(ctx()) == this) UIHelper::set_active_warn_popup(ctx(), nullptr);
    FrameEnd::free_later(this);
}

void PopupConfirmWarn::apply_height_cap() { cap_height(height_cap(ctx().platform, kMaxCap)); }
