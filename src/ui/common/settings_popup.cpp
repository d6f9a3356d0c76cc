// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/signal.h"
#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/palette.h"
#include "managers/audio_manager.h"
#include "managers/game_time_manager.h"
#include "managers/save_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

#include "ui/common/settings_popup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

namespace {

const QString kTag = QStringLiteral("SettingsPopup");
constexpr QStringView kPanelPath = u"RootMargin/ContentVBox/Panel";

constexpr double kDefaultVolume = 80.0;

// Passes the length along because a string_view need not end in a null byte.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

void set_text_color(QWidget* w, const Color& color) {
    if (!w) return;
    // Works on a copy of the widget's current palette, so the roles not set here keep their
    // colours.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    pal.setColor(QPalette::Text, to_qcolor(color));
    w->setPalette(pal);
}

// This popup plays the click itself on each press, so its buttons take the
// theme's flat looks without the appliers' click hook.
void style_flat_button(QAbstractButton* btn) {
    if (!btn) return;
    set_style_override(btn, StyleSlot::Normal, UiStyleManager::create_button_style_normal());
    set_style_override(btn, StyleSlot::Hover, UiStyleManager::create_button_style_hover());
    set_style_override(btn, StyleSlot::Pressed, UiStyleManager::create_button_style_pressed());
    set_style_override(btn, StyleSlot::Disabled, UiStyleManager::create_button_style_disabled_flat());
    set_font_color_override(btn, StyleSlot::Normal, UiStyleManager::C_SEM_TEXT_PRIMARY);
    set_font_color_override(btn, StyleSlot::Hover, UiStyleManager::C_BASE_GOLD_LIGHT);
    set_font_color_override(btn, StyleSlot::Pressed, UiStyleManager::C_SEM_TEXT_PRIMARY);
    set_font_color_override(btn, StyleSlot::Disabled, UiStyleManager::C_SEM_TEXT_DISABLED);
}

// A stored number; nothing, with a warning, for a value of another kind.
std::optional<double> stored_number(const Variant& value, const char* key) {
    // Infinities and NaN count as no number. A NaN would slip through the range test in
    // _read_settings, where both comparisons are false for it, and converting it to int is
    // undefined.
    if (auto number = ToolUtils::to_float(value); number && std::isfinite(*number)) return number;
    push_warning(fmt::format("[SettingsPopup] 设置 {} 不是数字，按默认值显示", key));
    return std::nullopt;
}

}  // namespace

SettingsPopup::SettingsPopup(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(kTag);
    // The form's content becomes the popup's own, so the layout's paths
    // (RootMargin/ContentVBox/Panel/...) start at the popup.
    _form = ctx.loader().adopt_layout_child(this, QStringLiteral("ui/common/SettingsPopup"), u"RootMargin", kTag);
    // Events sent while QWidget's own constructor runs cannot reach this class's event(), so a
    // parent given at construction is handled here. The form must already be adopted, since the
    // control paths are looked up from the popup.
    if (parent) _enter_tree();
}

// Covers the popup that is built without a parent: it enters when it gets one, or at the latest
// when it is first shown. Each new parent stretches the popup again, while the entry itself
// happens once. Being detached, with a null parent, does nothing.
bool SettingsPopup::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
            if (parentWidget()) {
                stretch_over_parent(this);
                _enter_tree();
            }
            break;
        case QEvent::Show:
            _enter_tree();
            break;
        default:
            break;
    }
    return handled;
}

void SettingsPopup::_enter_tree() {
    // The constructor, a parent change and each show can all lead here. A second run would add
    // another mask and connect every control twice, so one click would act twice.
    if (_entered) return;
    _entered = true;
    if (parentWidget()) stretch_over_parent(this);

    // 1. The mask, beneath the form.
    UIHelper::create_full_mask(_ctx, this);
    // Has to come before the numbered steps below, which all work through the pointers it stores.
    _find_controls();
    // 2. The auto-save entries.
    if (_auto_save) {
        const QSignalBlocker quiet(_auto_save);
        _auto_save->clear();
        for (const AutoSaveChoice& choice : AUTO_SAVE_OPTIONS) _auto_save->addItem(qs(choice.text), choice.years);
        // Qt selects the first entry when one is added to an empty combo box. This undoes that, so
        // no interval appears chosen until the stored one is read.
        _auto_save->setCurrentIndex(-1);
    }
    // 3. The speed buttons for the speed known so far.
    _style_controls();
    // Runs after the flat looks are in place, because it lays the selected look over them.
    // _read_settings repeats it once the stored speed is known.
    _style_speed_buttons();
    // 4. The controls.
    _connect_controls();
    // 5. The stored values.
    _read_settings();
    // 6. The titles' colours.
    set_text_color(_title, UiStyleManager::C_BASE_GOLD);
    for (QLabel* section : _section_titles) set_text_color(section, UiStyleManager::C_BASE_GOLD_LIGHT);
}

void SettingsPopup::_find_controls() {
    // The remaining paths are relative to this panel, not to the popup; without it no control is
    // looked up.
    _panel = find_widget(this, kPanelPath, kTag);
    if (!_panel) return;
    QWidget* p = _panel;
    _title = find_control<QLabel>(p, u"TopBar/TitleLabel", kTag);
    _close = find_control<QAbstractButton>(p, u"TopBar/CloseBtn", kTag);
    _section_titles = {find_control<QLabel>(p, u"AudioTitle", kTag), find_control<QLabel>(p, u"SaveTitle", kTag),
                       find_control<QLabel>(p, u"SpeedTitle", kTag)};
    _music_slider = find_control<QSlider>(p, u"MusicRow/MusicSlider", kTag);
    _music_pct = find_control<QLabel>(p, u"MusicRow/MusicPctLabel", kTag);
    _sfx_slider = find_control<QSlider>(p, u"SFXRow/SFXSlider", kTag);
    _sfx_pct = find_control<QLabel>(p, u"SFXRow/SFXPctLabel", kTag);
    _auto_save = find_control<QComboBox>(p, u"AutoSaveRow/AutoSaveOption", kTag);
    _manual_save = find_control<QAbstractButton>(p, u"ManualSaveBtn", kTag);
    _save_status = find_control<QLabel>(p, u"SaveStatus", kTag);
    for (std::size_t i = 0; i < SPEED_BUTTONS.size(); ++i) {
        _speed_buttons[i] = find_control<QAbstractButton>(p, qs(SPEED_BUTTONS[i].path), kTag);
    }
    _back_home = find_control<QAbstractButton>(p, u"BottomBtnRow/BackHomeBtn", kTag);
    _quit_game = find_control<QAbstractButton>(p, u"BottomBtnRow/QuitGameBtn", kTag);
}

void SettingsPopup::_style_controls() {
    // The panel is dark: every text of the form starts light.
    if (_form) {
        // Child widgets inherit the palette roles they do not set themselves, so one palette on
        // the form reaches its labels and inputs. The titles get their gold afterwards, in the
        // last step of _enter_tree.
        QPalette pal = _form->palette();
        pal.setColor(QPalette::WindowText, to_qcolor(UiStyleManager::C_SEM_TEXT_PRIMARY));
        pal.setColor(QPalette::Text, to_qcolor(UiStyleManager::C_SEM_TEXT_PRIMARY));
        pal.setColor(QPalette::ButtonText, to_qcolor(UiStyleManager::C_SEM_TEXT_PRIMARY));
        pal.setColor(QPalette::Base, to_qcolor(UiStyleManager::C_BASE_NAVY));
        pal.setColor(QPalette::Button, to_qcolor(UiStyleManager::C_BASE_NAVY));
        pal.setColor(QPalette::Window, to_qcolor(UiStyleManager::C_BASE_NAVY));
        pal.setColor(QPalette::Highlight, to_qcolor(UiStyleManager::C_BASE_GOLD));
        pal.setColor(QPalette::HighlightedText, to_qcolor(UiStyleManager::C_BASE_NAVY));
        _form->setPalette(pal);
    }
    _ctx.theme.apply_close_button_styles(_close);
    for (QAbstractButton* btn : {_manual_save, _back_home, _quit_game}) style_flat_button(btn);
    for (QAbstractButton* btn : _speed_buttons) style_flat_button(btn);
}

void SettingsPopup::_style_speed_buttons() {
    for (std::size_t i = 0; i < SPEED_BUTTONS.size(); ++i) {
        QAbstractButton* btn = _speed_buttons[i];
        if (!btn) continue;
        // Speeds are floating point, so a small difference still matches: against a button of 1.0,
        // a speed of 1.004 selects it and 1.02 does not. A speed near no button leaves them all
        // unselected.
        const bool selected = std::abs(SPEED_BUTTONS[i].speed - _current_speed) < 0.01;
        _ctx.theme.apply_selected_button_styles(btn, selected);
        // Not selected: back to the flat look the form gave it.
        if (!selected) set_style_override(btn, StyleSlot::Normal, UiStyleManager::create_button_style_normal());
    }
}

void SettingsPopup::_connect_controls() {
    if (_music_slider) {
        // Connected before the stored values are read, which is why _read_settings has to block
        // the sliders' signals while it sets them.
        connect(_music_slider, &QSlider::valueChanged, this,
                [this](int value) { _on_volume_moved("music_volume", _music_pct, value); });
    }
    if (_sfx_slider) {
        connect(_sfx_slider, &QSlider::valueChanged, this,
                [this](int value) { _on_volume_moved("sfx_volume", _sfx_pct, value); });
    }
    // activated: the player's choice only, not the popup's own setting.
    if (_auto_save) connect(_auto_save, &QComboBox::activated, this, &SettingsPopup::_on_auto_save_chosen);
    if (_manual_save) connect(_manual_save, &QAbstractButton::clicked, this, &SettingsPopup::_on_manual_save);
    for (std::size_t i = 0; i < SPEED_BUTTONS.size(); ++i) {
        if (!_speed_buttons[i]) continue;
        // Copied into the lambda, so each button keeps its own speed after the loop has moved on.
        const double speed = SPEED_BUTTONS[i].speed;
        connect(_speed_buttons[i], &QAbstractButton::clicked, this, [this, speed] { _on_speed_chosen(speed); });
    }
    if (_back_home) connect(_back_home, &QAbstractButton::clicked, this, &SettingsPopup::_on_back_home);
    if (_quit_game) connect(_quit_game, &QAbstractButton::clicked, this, &SettingsPopup::_on_quit_game);
    if (_close) connect(_close, &QAbstractButton::clicked, this, &SettingsPopup::_on_close);
}

// Brings the controls in line with the stored settings and passes the stored speed on to the
// clock. Without a save manager it changes nothing: the sliders stay as the layout made them, the
// auto-save box has no choice, and the speed buttons keep the look from the earlier styling.
void SettingsPopup::_read_settings() {
    SaveManagerBase* saves = _ctx.services.SaveManager.get();
    if (!saves) return;

    auto show_volume = [&](const char* key, QSlider* slider, QLabel* pct) {
        // A missing setting and one that is not a number both end up as the default volume.
        double volume = stored_number(saves->get_setting(key, kDefaultVolume), key).value_or(kDefaultVolume);
        if (slider && (volume < slider->minimum() || volume > slider->maximum())) {
            push_warning(fmt::format("[SettingsPopup] 设置 {} 超出范围: {}", key, volume));
            // Only the shown value is limited: on a slider from 0 to 100, a stored 130 appears as
            // 100 while the setting stays 130.
            volume = std::clamp(volume, double(slider->minimum()), double(slider->maximum()));
        }
        // Showing the stored value stores nothing.
        if (slider) {
            // Unblocked, setValue would reach _on_volume_moved and write the rounded number back:
            // a stored 62.7 would become 62.
            const QSignalBlocker quiet(slider);
            slider->setValue(int(volume));
        }
        // The blocked slider does not update the label, so it is written here, with the same
        // truncation: 62.7 reads as 62%.
        if (pct) pct->setText(QStringLiteral("%1%").arg(int(volume)));
    };
    show_volume("music_volume", _music_slider, _music_pct);
    show_volume("sfx_volume", _sfx_slider, _sfx_pct);

    if (_auto_save) {
        // Stays -1, an empty box, when the stored interval matches none of the offered ones.
        int index = -1;
        if (const auto years = stored_number(saves->get_setting("auto_save_interval", 0), "auto_save_interval")) {
            // A save read back holds 50 as 50.0: the whole value counts.
            for (std::size_t i = 0; i < AUTO_SAVE_OPTIONS.size(); ++i) {
                if (*years == AUTO_SAVE_OPTIONS[i].years) index = int(i);
            }
        }
        const QSignalBlocker quiet(_auto_save);
        _auto_save->setCurrentIndex(index);
    }

    _current_speed = stored_number(saves->get_setting("game_speed", 1.0), "game_speed").value_or(1.0);
    _style_speed_buttons();
    // Opening the popup also sets the running speed, so the clock follows the same value as the
    // highlighted button, 1.0 if none is stored.
    if (auto* clock = _ctx.services.GameTimeManager.get()) clock->set_speed_multiplier(_current_speed);
}

// ---- Controls ---------------------------------------------------------------

void SettingsPopup::_click() {
    if (auto* audio = _ctx.services.AudioManager.get()) audio->play_ui_click();
}

// Runs on each slider change, so a drag stores every step it reports. The label follows even
// without a save manager.
void SettingsPopup::_on_volume_moved(const char* key, QLabel* pct_label, int value) {
    if (auto* saves = _ctx.services.SaveManager.get()) saves->set_setting(key, double(value));
    if (pct_label) pct_label->setText(QStringLiteral("%1%").arg(value));
}

void SettingsPopup::_on_auto_save_chosen(int index) {
    // Guards the table access below. The box was filled from AUTO_SAVE_OPTIONS in order, so the
    // entry's index is also the table's index.
    if (index < 0 || index >= int(AUTO_SAVE_OPTIONS.size())) return;
    if (auto* saves = _ctx.services.SaveManager.get()) {
        saves->set_setting("auto_save_interval", AUTO_SAVE_OPTIONS[std::size_t(index)].years);
    }
    _click();
}

void SettingsPopup::_set_save_status(const char* text, const Color& color) {
    if (!_save_status) return;
    _save_status->setText(QString::fromUtf8(text));
    set_text_color(_save_status, color);
}

void SettingsPopup::_on_manual_save() {
    _click();
    _set_save_status("正在保存...", UiStyleManager::C_SEM_TEXT_SECONDARY);
    SaveManagerBase* saves = _ctx.services.SaveManager.get();
    // A missing save manager is reported to the player just like a save that returns false.
    if (saves && saves->save_game()) {
        _set_save_status("保存成功！", UiStyleManager::C_SEM_STATUS_SUCCESS);
    } else {
        _set_save_status("保存失败", UiStyleManager::C_SEM_STATUS_DANGER);
    }
}

void SettingsPopup::_on_speed_chosen(double speed) {
    _click();
    // Must be set before the restyling, which compares each button with _current_speed.
    _current_speed = speed;
    _style_speed_buttons();
    if (auto* saves = _ctx.services.SaveManager.get()) saves->set_setting("game_speed", speed);
    if (auto* clock = _ctx.services.GameTimeManager.get()) clock->set_speed_multiplier(speed);
}

void SettingsPopup::_on_back_home() {
    _click();
    // The main screen turns the request into the view model's save and
    // return, within this call; a failed save is told back here.
    bool save_failed = false;
    // Declared after the flag its handler writes to, so it is destroyed first and the handler
    // cannot outlive the flag. It also ends the watch on every return path.
    ScopedConnection watch;
    if (auto* vm = _ctx.services.MainViewModel.get()) {
        watch = vm->back_to_splash_save_failed.connect([&save_failed] { save_failed = true; });
    }
    // A handler of the request may destroy the popup. The guard then turns null and the method
    // leaves without touching a member.
    const QPointer<SettingsPopup> self(this);
    Q_EMIT request_back_to_splash();
    if (!self) return;
    // The popup stays open beneath the message, so the player can try again. Without a view model
    // the flag stays false and the popup closes.
    if (save_failed) {
        UIHelper::show_confirm_normal(_ctx, this, QStringLiteral("存档失败"),
                                      QStringLiteral("进度未能保存，游戏未退出。"), QStringLiteral("我知道了"),
                                      QString());
        return;
    }
    _free_self();
}

void SettingsPopup::_on_quit_game() {
    _click();
    const QPointer<SettingsPopup> self(this);
    Q_EMIT request_quit_game();
    // No failure is watched for here, unlike on the way back to the splash: once the request is
    // raised, the popup goes.
    if (self) _free_self();
}

// The close button's click sound is the theme's (its close look hooks it).
void SettingsPopup::_on_close() {
    const QPointer<SettingsPopup> self(this);
    Q_EMIT close_requested();
    if (self) _free_self();
}

// Called from handlers of the popup's own buttons, so the release is put off: deleting the popup
// at once would destroy a button still emitting its click.
void SettingsPopup::_free_self() { FrameEnd::free_later(this); }
