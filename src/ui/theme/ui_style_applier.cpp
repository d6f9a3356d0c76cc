/*
 * Turns a role key into calls on the theme for the widget that owns the styler. apply_style looks
 * the key up in a fixed table, the role chooses the button or the panel path, and the parent is
 * cast to the kind that path needs before the theme is called. attach_style_appliers makes the
 * stylers for a whole widget tree from the widgets' properties. Each constructor queues its own
 * first run, so those looks land once control is back in the event loop.
 */
#include "ui/theme/ui_style_applier.h"

#include <QAbstractButton>
#include <QFrame>
#include <QVariant>
#include <QWidget>

#include <array>
#include <string_view>

#include "common/warning.h"
#include "data/game_const.h"
#include "data/table.h"
#include "ui/kit/nine_panel.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_theme.h"

namespace {

enum class Role {
    PrimaryButton,
    SecondaryButton,
    DangerButton,
    SmallButton,
    IconButton,
    MainPanel,
    ElevatedPanel,
    PopupPanel,
    ListItem,
    BottomNav,
    CloseButton,
};

// The size is part of the type, so a new role needs the 11 raised as well as its row, an
// enumerator and a case below.
constexpr std::array<GameData::Entry<std::string_view, Role>, 11> kRoles = {{
    {"primary_button", Role::PrimaryButton},
    {"secondary_button", Role::SecondaryButton},
    {"danger_button", Role::DangerButton},
    {"small_button", Role::SmallButton},
    {"icon_button", Role::IconButton},
    {"main_panel", Role::MainPanel},
    {"elevated_panel", Role::ElevatedPanel},
    {"popup_panel", Role::PopupPanel},
    {"list_item", Role::ListItem},
    {"bottom_nav", Role::BottomNav},
    {"close_button", Role::CloseButton},
}};

// Any role not listed counts as a button, so a new panel role has to be named here; otherwise its
// parent is cast to QAbstractButton and left unstyled.
bool is_button_role(Role role) {
    switch (role) {
        case Role::MainPanel:
        case Role::ElevatedPanel:
        case Role::PopupPanel:
        case Role::ListItem: return false;
        default: return true;
    }
}

// The plain panel: a bare QWidget or QFrame without a layout. Labels, scroll
// areas and the like derive from QFrame but are no panels.
bool is_plain_panel(QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || w->layout()) return false;
    // The exact class is compared: QLabel has a meta-object of its own and fails, while a subclass
    // without Q_OBJECT reports its base's and passes.
    const QMetaObject* kind = w->metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject;
}

}  // namespace

UiStyleApplier::UiStyleApplier(UiTheme* theme, QObject* parent, const QString& style_type, bool auto_apply)
    : QObject(parent), _theme(theme), _style_type(style_type), _auto_apply(auto_apply) {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Read when the queued call runs, so set_auto_apply(false) straight after construction
            // still holds the styling back. A styler deleted before then takes the call with it.
            if (_auto_apply) apply_style();
        },
        Qt::QueuedConnection);
}

void UiStyleApplier::apply_style() {
    if (!_theme) {
        push_warning("UiStyleManager 未找到，无法应用样式");
        return;
    }
    QObject* target = parent();
    if (!target) return;
    const std::string key = _style_type.toStdString();
    const Role* role = GameData::find_entry(kRoles, std::string_view(key));
    if (!role) {
        push_warning("未知的样式类型: " + key);
        return;
    }
    if (is_button_role(*role)) {
        auto* button = qobject_cast<QAbstractButton*>(target);
        if (!button) return;
        switch (*role) {
            case Role::PrimaryButton: _theme->apply_primary_button_styles(button); break;
            case Role::SecondaryButton: _theme->apply_secondary_button_styles(button); break;
            case Role::DangerButton: _theme->apply_danger_button_styles(button); break;
            case Role::SmallButton: _theme->apply_top_button_styles(button); break;
            case Role::IconButton: _theme->apply_icon_button_styles(button); break;
            // A role key carries no selection, so the button starts unselected; a selected one
            // needs its own call with true.
            case Role::BottomNav: _theme->apply_bottom_nav_style(button, false); break;
            case Role::CloseButton: _theme->apply_close_button_styles(button); break;
            default: break;
        }
        return;
    }
    // The popup frame: a nine-patch panel shows the one popup edge, the
    // popup panel picture at its default margins, whatever its layout set.
    if (*role == Role::PopupPanel) {
        if (auto* nine = qobject_cast<NinePanel*>(target)) {
            nine->set_texture_path(QString::fromUtf8(GameConst::BG_POPUP_PANEL.data(),
                                                     qsizetype(GameConst::BG_POPUP_PANEL.size())));
            nine->set_patch_margins(-1, -1, -1, -1);
            return;
        }
    }
    if (!is_plain_panel(target)) return;
    auto* panel = static_cast<QWidget*>(target);
    switch (*role) {
        case Role::MainPanel: _theme->apply_main_panel_style(panel); break;
        case Role::ElevatedPanel: _theme->apply_elevated_panel_style(panel); break;
        case Role::PopupPanel:
            set_style_override(panel, StyleSlot::Panel, UiStyleManager::create_popup_panel_style());
            break;
        case Role::ListItem: _theme->apply_list_item_style(panel, false); break;
        default: break;
    }
}

void attach_style_appliers(QWidget* root, UiTheme* theme) {
    if (!root) return;
    // findChildren searches all depths but leaves out root itself, hence the prepend.
    QList<QWidget*> controls = root->findChildren<QWidget*>();
    controls.prepend(root);
    for (QWidget* w : controls) {
        const QVariant key = w->property("style_type");
        if (!key.isValid()) continue;
        const QVariant auto_apply = w->property("auto_apply");
        // The widget owns its styler. A missing auto_apply property counts as on; the text "false"
        // or "0" turns it off.
        new UiStyleApplier(theme, w, key.toString(), auto_apply.isValid() ? auto_apply.toBool() : true);
    }
}
