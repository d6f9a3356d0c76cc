#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class CoverPicture;
class FullMask;
class NinePanel;
class PopupConfirmNormal;
class PopupConfirmWarn;
class UiContext;

// The confirm popups' run-wide state, held by the UiContext: the warning
// popup open now (at most one) and one layout cache per popup kind, filled on
// first use and never emptied.
struct UiHelperState {
    enum _ConfirmPopupConfig { NORMAL = 0, WARN = 1 };
    QPointer<PopupConfirmWarn> _active_warn_popup;
    std::optional<QByteArray> _layout_cache[2];
    // Holds the empty stand-ins answered when a layout fails; never shown.
    std::unique_ptr<QWidget> _limbo;
};

// The screens' shared toolbox: decorations put behind content and the two
// confirm popups. Class-wide operations only; the state is the context's
// UiHelperState.
class UIHelper {
public:
    UIHelper() = delete;

    using Callback = std::function<void()>;

    // Decorations. Each is added to parent when one is given and stretched
    // over its whole rectangle.
    // A nine-patch of BG_POPUP_PANEL, edges and centre tiled; a negative
    // margin takes the default 24; behind the parent's other content.
    static NinePanel* create_nine_panel(UiContext& ctx, QWidget* parent, int margin_left = -1, int margin_top = -1,
                                        int margin_right = -1, int margin_bottom = -1);
    // Black at 50 %, beneath everything else of the parent, takes every press.
    static FullMask* create_full_mask(UiContext& ctx, QWidget* parent);
    // bg_texture covering the parent, aspect kept, cropped; behind the rest.
    static CoverPicture* create_tab_bg(UiContext& ctx, QWidget* parent, std::string_view bg_texture);

    // The normal confirm popup, 260 × 150: a notice or a mild confirmation
    // with a cancel and a confirm button in its slot; a press runs the
    // callback and frees the popup at the end of the frame. Closes the active
    // warning popup first. Without a parent the popup is made but neither
    // shown nor owned: the caller owns it and frees it (a press frees it too).
    static PopupConfirmNormal* show_confirm_normal(UiContext& ctx, QWidget* parent, const QString& title,
                                                   const QString& tip,
                                                   const QString& confirm_text = QStringLiteral("确认"),
                                                   const QString& cancel_text = QStringLiteral("取消"),
                                                   Callback on_confirmed = {}, Callback on_canceled = {});
    // The warning confirm popup before irreversible actions, win_w × win_h;
    // closes the active one and becomes it (only with a parent). A press runs
    // the callback and frees it at the end of the frame. Without a parent it
    // is neither shown nor owned: the caller owns it and frees it.
    static PopupConfirmWarn* show_confirm_warn(UiContext& ctx, QWidget* parent, const QString& title,
                                               const QString& tip, const QString& confirm_text = QStringLiteral("确认"),
                                               const QString& cancel_text = QStringLiteral("取消"),
                                               Callback on_confirmed = {}, Callback on_canceled = {},
                                               int win_w = 260, int win_h = 150);
    // Frees the active warning popup at the end of the frame if it is in the
    // tree, and forgets it in any case; its events are not raised.
    static void close_confirm_warn(UiContext& ctx);
    // Retired: opens nothing, reports an error, answers nullptr.
    static QWidget* show_confirm_dialog(UiContext& ctx, QWidget* parent, const QString& title, const QString& text,
                                        const QString& ok_text = QStringLiteral("确认"),
                                        const QString& cancel_text = QStringLiteral("取消"),
                                        Callback on_confirmed = {}, Callback on_canceled = {});

    // The active warning popup (null when none); the main screen registers
    // its quit dialog here.
    static PopupConfirmWarn* active_warn_popup(UiContext& ctx);
    static void set_active_warn_popup(UiContext& ctx, PopupConfirmWarn* popup);
    // Registered and still in the tree (the main screen's back action holds
    // still while it is).
    static bool is_warn_active(UiContext& ctx);

    // A popup of that kind from its cached layout, not yet set up or added;
    // nullptr after the same failure texts as the show_ operations. For openers that build a confirm popup themselves (the
    // quit dialog, the competition's admission popup).
    static PopupConfirmNormal* create_confirm_normal(UiContext& ctx);
    static PopupConfirmWarn* create_confirm_warn(UiContext& ctx);
};
