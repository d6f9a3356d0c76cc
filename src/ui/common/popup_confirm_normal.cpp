/*
 * Fills and places a confirm popup whose content the opener supplies. setup writes the two labels
 * and stores the rest; enter_tree then reads the stored size, lays the form out to its width,
 * attaches the backdrop and shows it centred. So setup must run before the popup enters the tree
 * for its size to count there.
 */
#include "ui/common/popup_confirm_normal.h"

#include <QLabel>

#include "ui/common/confirm_popup_style.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/full_mask.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"

namespace {
const QString kTag = QStringLiteral("PopupConfirmNormal");
constexpr int kMaxCap = 500;
}  // namespace

PopupConfirmNormal::PopupConfirmNormal(UiContext& ctx, QWidget* parent) : PopupWindow(ctx, parent) {}

void PopupConfirmNormal::setup(const QString& title, const QString& tip, const QString& confirm_text,
                               const QString& cancel_text, int win_w, int win_h) {
    style_confirm_labels(this);
    if (auto* l = find_control<QLabel>(this, u"ContentPanel/VBoxContainer/TitleLabel", kTag)) l->setText(title);
    if (auto* l = find_control<QLabel>(this, u"ContentPanel/VBoxContainer/TipContentLabel", kTag)) l->setText(tip);
    store_confirm_text = confirm_text;
    store_cancel_text = cancel_text;
    target_window_size = QSize(win_w, win_h);
}

// Unlike setup, this acts at once. Only the width feeds the layout; the full size goes to the
// centring.
void PopupConfirmNormal::refresh_window_size(QSize size) {
    target_window_size = size;
    lay_out_confirm_popup(this, size.width());
    popup_centered(size);
}

QWidget* PopupConfirmNormal::get_custom_slot() const {
    return find_control<QWidget>(const_cast<PopupConfirmNormal*>(this), u"ContentPanel/VBoxContainer/Control", kTag);
}

void PopupConfirmNormal::enter_tree() {
    // An empty stand-in (its layout failed) is shown nowhere.
    if (!find_control_quiet<QWidget>(this, u"ContentPanel")) return;
    // Deferred to the frame end, so the cap applies after the layout and centring below.
    ctx().frame_end().defer(this, [this] { apply_height_cap(); });
    lay_out_confirm_popup(this, target_window_size.width());
    ModalBackdrop::attach(this);
    popup_centered(target_window_size);
}

void PopupConfirmNormal::apply_height_cap() { cap_height(height_cap(ctx().platform, kMaxCap)); }
