/*
 * Binds the frame shared by top-bar popups: it finds the controls by layout path, stretches the
 * popup and mask, and ties one on_close to both the frame and the close button. A control that is
 * missing leaves a null member in the returned TopBarFrame.
 */
#include "ui/common/top_bar_popup.h"

#include "data/palette.h"

#include <QLabel>
#include <QPushButton>

#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/panel_frame.h"
#include "ui/kit/text_look.h"
#include "ui/kit/ui_context.h"
#include "ui/theme/ui_theme.h"

QString top_bar_content_path(QStringView tail) {
    return QStringLiteral("MainPanel/ContentMargin/ContentVBox/").append(tail);
}

TopBarFrame bind_top_bar_frame(UiContext& ctx, QWidget* popup, const QString& owner_tag,
                               const std::function<void()>& on_close) {
    TopBarFrame frame;
    stretch_over_parent(popup);
    frame.mask = find_control<QWidget>(popup, u"MaskBg", owner_tag);
    frame.panel = find_control<QWidget>(popup, u"MainPanel", owner_tag);
    if (frame.mask) stretch_over_parent(frame.mask);
    new PanelFrame(popup, frame.mask, frame.panel, on_close);
    frame.title = find_control<QLabel>(popup, top_bar_content_path(u"TopBar/TitleLabel"), owner_tag);
    set_text_look(frame.title, UiStyleManager::C_SEM_TEXT_TITLE, 24);
    frame.close = find_control<QPushButton>(popup, top_bar_content_path(u"TopBar/CloseBtn"), owner_tag);
    ctx.theme.apply_close_button_styles(frame.close);
    if (frame.close) {
        // The popup is the connection's context, so this copy of on_close goes with the popup.
        QObject::connect(frame.close, &QPushButton::clicked, popup, on_close);
    }
    return frame;
}
