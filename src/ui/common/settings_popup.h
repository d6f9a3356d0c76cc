#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <string_view>

#include "common/color.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QSlider;
class UiContext;

// The settings popup (layout ui/common/SettingsPopup), full-screen over a
// dimming mask: the two device volumes, the per-save auto-save choice and
// game speed, a manual save, and the two ways out. Every change is stored the
// moment it is made, so closing stores nothing. Opening hands the stored game
// speed to the clock, replacing whatever factor it ran at.
//
// It frees itself at the end of the frame after raising any of its three
// events, except when the way back to the title screen could not save: then
// the game and the popup stay, and a notice says so.
class SettingsPopup : public QWidget {
    Q_OBJECT
public:
    struct AutoSaveChoice {
        std::string_view text;
        int years;
    };
    // The entries of AutoSaveOption, in order.
    static constexpr std::array<AutoSaveChoice, 3> AUTO_SAVE_OPTIONS{{
        {"关闭自动存档", 0},
        {"每 50 年自动存档", 50},
        {"每 100 年自动存档", 100},
    }};

    struct SpeedChoice {
        std::string_view path;  // below Panel
        double speed;
    };
    static constexpr std::array<SpeedChoice, 4> SPEED_BUTTONS{{
        {"SpeedBtnRow/SpeedNormalBtn", 1.0},
        {"SpeedBtnRow/SpeedSlowBtn", 0.5},
        {"SpeedBtnRow/SpeedFast2Btn", 2.0},
        {"SpeedBtnRow/SpeedFast3Btn", 3.0},
    }};

    explicit SettingsPopup(UiContext& ctx, QWidget* parent = nullptr);

    // The speed shown as selected.
    double current_speed() const { return _current_speed; }
    // The layout's Panel, for tests and the screenshot.
    QWidget* panel() const { return _panel; }

Q_SIGNALS:
    void close_requested();
    void request_back_to_splash();
    void request_quit_game();

protected:
    bool event(QEvent* event) override;

private:
    // Runs once, the first time the popup has a parent or is shown.
    void _enter_tree();
    void _find_controls();
    void _style_controls();
    void _connect_controls();
    void _read_settings();
    void _style_speed_buttons();

    void _on_volume_moved(const char* key, QLabel* pct_label, int value);
    void _on_auto_save_chosen(int index);
    void _on_manual_save();
    void _on_speed_chosen(double speed);
    void _on_back_home();
    void _on_quit_game();
    void _on_close();
    // Raises nothing itself: the caller has raised its event.
    void _free_self();

    void _click();
    void _set_save_status(const char* text, const Color& color);

    UiContext& _ctx;
    QWidget* _form = nullptr;
    QWidget* _panel = nullptr;
    QLabel* _title = nullptr;
    std::array<QLabel*, 3> _section_titles{};
    QSlider* _music_slider = nullptr;
    QLabel* _music_pct = nullptr;
    QSlider* _sfx_slider = nullptr;
    QLabel* _sfx_pct = nullptr;
    QComboBox* _auto_save = nullptr;
    QAbstractButton* _manual_save = nullptr;
    QLabel* _save_status = nullptr;
    std::array<QAbstractButton*, 4> _speed_buttons{};
    QAbstractButton* _back_home = nullptr;
    QAbstractButton* _quit_game = nullptr;
    QAbstractButton* _close = nullptr;

    double _current_speed = 1.0;
    bool _entered = false;
};
