/*
 * Builds the objects the screens share and wires them to one window, then fills the loader's
 * registry with widget classes. The services, theme, platform and window are held by reference and
 * must outlive the context; the rest it owns.
 */
#include "ui/kit/ui_context.h"

#include "ui/common/popup_confirm_normal.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/kit/back_dispatcher.h"
#include "ui/kit/canvas_tool_tip.h"
#include "ui/kit/cover_picture.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/full_mask.h"
#include "ui/kit/nine_panel.h"
#include "ui/kit/titled_tab_bar.h"
#include "ui/kit/popup_layer.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/ui_loader.h"
#include "ui/main/game_window.h"
#include "ui/screen_registry.h"
#include "ui/ui_helper.h"

// The loader receives this context while it is half built: the members declared after it don't
// exist yet, so its constructor may only keep the reference.
UiContext::UiContext(Services& services_, UiTheme& theme_, ScreenPlatform& platform_, GameWindow& window_)
    : services(services_),
      theme(theme_),
      platform(platform_),
      window(window_),
      host(window_.host()),
      _frame_end(std::make_unique<FrameEnd>()),
      _loader(std::make_unique<UiLoader>(*this)),
      _ui_helper(std::make_unique<UiHelperState>()),
      _back(std::make_unique<BackDispatcher>(platform_, window_.host(), window_)),
      _tool_tip(std::make_unique<CanvasToolTip>(window_)) {
    _frame_end->set_tree_root(&window);
    host.bind(*this);
    UiLoader& l = *_loader;
    l.register_type<PopupLayer>(QStringLiteral("PopupLayer"));
    l.register_type<NinePanel>(QStringLiteral("NinePanel"));
    l.register_type<TitledTabBar>(QStringLiteral("TitledTabBar"));
    l.register_type<CoverPicture>(QStringLiteral("CoverPicture"));
    l.register_type<FullMask>(QStringLiteral("FullMask"));
    // PlainLabel takes no context, so it needs its own factory instead of register_type.
    l.register_class(QStringLiteral("PlainLabel"),
                     [](UiContext&, QWidget* parent) -> QWidget* { return new PlainLabel(parent); });
    l.register_type<PopupConfirmNormal>(QStringLiteral("PopupConfirmNormal"));
    l.register_type<PopupConfirmWarn>(QStringLiteral("PopupConfirmWarn"));
    register_game_widgets(l);
}

// This body runs before the owned members are destroyed, so the screen's destructor can still
// reach the frame end, loader and back dispatcher.
UiContext::~UiContext() {
    // The shown screen may hold pointers into the context: let it go first.
    if (QWidget* screen = host.current()) delete screen;
}
