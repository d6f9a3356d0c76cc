/*
 * Builds backdrops that sit behind a screen's content and the two kinds of confirm popup. Both
 * kinds go through instantiate, which keeps a layout in the context's UiHelperState once read and
 * builds each popup from it; the show_ functions then set the popup up, connect the callbacks,
 * close the active warning and add the popup to the parent. The active warning is held as a
 * QPointer, so one destroyed elsewhere reads as null. The normal popup's buttons free it through
 * FrameEnd::free_later, not by a direct delete, because the click is still being handled.
 */
#include "ui/ui_helper.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPointer>
#include <QPushButton>

#include "common/warning.h"
#include "data/ui_style_constants.h"
#include "ui/common/popup_confirm_normal.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/kit/cover_picture.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/full_mask.h"
#include "ui/kit/nine_panel.h"
#include "ui/kit/popup_layer.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/ui_theme.h"

namespace {

const QString kNormalLayout = QStringLiteral("ui/common/PopupConfirmNormal");
const QString kWarnLayout = QStringLiteral("ui/common/PopupConfirmWarn");

// Without a parent the child is left as made, neither stretched nor shown. With one, the explicit
// show matters: Qt keeps a child hidden when it is added to a parent that is already visible.
void place_behind(QWidget* child, QWidget* parent) {
    if (!parent) return;
    stretch_over_parent(child);
    send_to_back(child);
    child->show();
}

// Where the empty stand-ins of failed popups live: never shown, freed with
// the context.
QWidget* limbo(UiHelperState& state) {
    if (!state._limbo) state._limbo = std::make_unique<QWidget>();
    return state._limbo.get();
}

// A popup of the kind from its cached layout, or an empty stand-in after the
// failure's error text.
template <typename P>
P* instantiate(UiContext& ctx, UiHelperState::_ConfirmPopupConfig kind, const QString& path, bool& ok) {
    UiHelperState& state = ctx.ui_helper();
    ok = false;
    if (!state._layout_cache[kind]) {
        state._layout_cache[kind] = ctx.loader().read_layout(path);
        // A failed read leaves the slot empty, so the next call tries the layout again.
        if (!state._layout_cache[kind]) {
            push_warning("[UIHelper] 加载确认弹窗场景失败: " + path.toStdString());
            return new P(ctx, limbo(state));
        }
    }
    QWidget* w = ctx.loader().create_from(*state._layout_cache[kind]);
    // Null both when nothing was built and when the layout's root is not a P; the delete frees a
    // root of the wrong type and does nothing for null.
    auto* popup = qobject_cast<P*>(w);
    if (!popup) {
        delete w;
        push_warning("[UIHelper] 实例化确认弹窗失败");
        return new P(ctx, limbo(state));
    }
    ok = true;
    return popup;
}

// The row must already have its layout, which is used without a check.
QPushButton* slot_button(UiContext& ctx, QWidget* row, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, row);
    b->setObjectName(name);
    b->setMinimumSize(96, 32);
    QFont font = b->font();
    font.setPixelSize(UiStyleManager::MIN_TEXT_PX);
    b->setFont(font);
    ctx.theme.apply_top_button_styles(b);
    row->layout()->addWidget(b);
    return b;
}

}  // namespace

NinePanel* UIHelper::create_nine_panel(UiContext& ctx, QWidget* parent, int margin_left, int margin_top,
                                       int margin_right, int margin_bottom) {
    auto* panel = new NinePanel(ctx, parent);
    panel->set_patch_margins(margin_left, margin_top, margin_right, margin_bottom);
    place_behind(panel, parent);
    return panel;
}

FullMask* UIHelper::create_full_mask(UiContext& ctx, QWidget* parent) {
    auto* mask = new FullMask(ctx, parent);
    place_behind(mask, parent);
    return mask;
}

CoverPicture* UIHelper::create_tab_bg(UiContext& ctx, QWidget* parent, std::string_view bg_texture) {
    auto* picture = new CoverPicture(ctx, parent);
    picture->set_texture_path(QString::fromUtf8(bg_texture.data(), qsizetype(bg_texture.size())));
    place_behind(picture, parent);
    return picture;
}

PopupConfirmNormal* UIHelper::show_confirm_normal(UiContext& ctx, QWidget* parent, const QString& title,
                                                  const QString& tip, const QString& confirm_text,
                                                  const QString& cancel_text, Callback on_confirmed,
                                                  Callback on_canceled) {
    bool ok = false;
    auto* popup = instantiate<PopupConfirmNormal>(ctx, UiHelperState::NORMAL, kNormalLayout, ok);
    if (!ok) return popup;
    popup->setup(title, tip, confirm_text, cancel_text, 260, 150);
    // With popup as the context object, the connection ends when the popup is destroyed.
    if (on_confirmed) QObject::connect(popup, &PopupConfirmNormal::confirm, popup, on_confirmed);
    if (on_canceled) QObject::connect(popup, &PopupConfirmNormal::cancel, popup, on_canceled);

    // A popup without a custom slot gets no buttons here; the callbacks stay connected to its
    // signals.
    if (QWidget* slot = popup->get_custom_slot()) {
        auto* row = new QWidget(slot);
        row->setObjectName(QStringLiteral("ButtonRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(16);
        // The buttons keep their own width, centred as a pair (or alone).
        h->addStretch(1);
        QPushButton* cancel = slot_button(ctx, row, QStringLiteral("BtnCancel"), cancel_text);
        QPushButton* confirm = slot_button(ctx, row, QStringLiteral("BtnConfirm"), confirm_text);
        h->addStretch(1);
        // A notice passes no cancel text: it shows its one button alone.
        if (cancel_text.isEmpty()) cancel->hide();
        if (slot->layout()) slot->layout()->addWidget(row);
        else stretch_over_parent(row);
        QPointer<PopupConfirmNormal> p(popup);
        QObject::connect(cancel, &QPushButton::clicked, popup, [p] {
            // The callback runs inside the emit and may destroy the popup, so the QPointer is
            // tested again before freeing.
            if (p) Q_EMIT p->cancel();
            if (p) FrameEnd::free_later(p);
        });
        QObject::connect(confirm, &QPushButton::clicked, popup, [p] {
            if (p) Q_EMIT p->confirm();
            if (p) FrameEnd::free_later(p);
        });
    }

    close_confirm_warn(ctx);
    add_popup_to(parent, popup);
    return popup;
}

PopupConfirmWarn* UIHelper::show_confirm_warn(UiContext& ctx, QWidget* parent, const QString& title, const QString& tip,
                                              const QString& confirm_text, const QString& cancel_text,
                                              Callback on_confirmed, Callback on_canceled, int win_w, int win_h) {
    bool ok = false;
    auto* popup = instantiate<PopupConfirmWarn>(ctx, UiHelperState::WARN, kWarnLayout, ok);
    if (!ok) return popup;
    popup->setup(title, tip, confirm_text, cancel_text, win_w, win_h);
    if (on_confirmed) QObject::connect(popup, &PopupConfirmWarn::confirm, popup, on_confirmed);
    if (on_canceled) QObject::connect(popup, &PopupConfirmWarn::cancel, popup, on_canceled);
    // Must run before the new popup is registered, or the new one would be closed. It also runs
    // without a parent, and then no warning is active afterwards.
    close_confirm_warn(ctx);
    if (parent) {
        add_popup_to(parent, popup);
        ctx.ui_helper()._active_warn_popup = popup;
    }
    return popup;
}

void UIHelper::close_confirm_warn(UiContext& ctx) {
    QPointer<PopupConfirmWarn>& active = ctx.ui_helper()._active_warn_popup;
    // A popup outside the tree is only forgotten, not freed: whoever holds it still has to free
    // it.
    if (active && ctx.frame_end().in_tree(active)) FrameEnd::free_later(active);
    active = nullptr;
}

QWidget* UIHelper::show_confirm_dialog(UiContext&, QWidget*, const QString&, const QString&, const QString&,
                                       const QString&, Callback, Callback) {
    push_warning("[UIHelper] show_confirm_dialog 已废弃，请改用 show_confirm_normal() 或 show_confirm_warn()");
    return nullptr;
}

PopupConfirmWarn* UIHelper::active_warn_popup(UiContext& ctx) { return ctx.ui_helper()._active_warn_popup; }

void UIHelper::set_active_warn_popup(UiContext& ctx, PopupConfirmWarn* popup) {
    // Replaces the pointer alone: the popup registered before is neither closed nor freed.
    ctx.ui_helper()._active_warn_popup = popup;
}

bool UIHelper::is_warn_active(UiContext& ctx) {
    PopupConfirmWarn* p = ctx.ui_helper()._active_warn_popup;
    // Stricter than active_warn_popup, which still returns a registered popup that has left the
    // tree.
    return p && ctx.frame_end().in_tree(p);
}

PopupConfirmNormal* UIHelper::create_confirm_normal(UiContext& ctx) {
    bool ok = false;
    PopupConfirmNormal* p = instantiate<PopupConfirmNormal>(ctx, UiHelperState::NORMAL, kNormalLayout, ok);
    if (!ok) return nullptr;
    return p;
}

PopupConfirmWarn* UIHelper::create_confirm_warn(UiContext& ctx) {
    bool ok = false;
    PopupConfirmWarn* p = instantiate<PopupConfirmWarn>(ctx, UiHelperState::WARN, kWarnLayout, ok);
    if (!ok) return nullptr;
    return p;
}
