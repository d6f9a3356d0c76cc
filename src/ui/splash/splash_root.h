#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class SaveSelectPopup;
class UiContext;

// The title screen (layout ui/splash/SplashRoot), registered with the screen
// host under that path: the enter button opens the save-slot popup, the quit
// button ends the program. A new or loaded game switches to the main screen
// ("ui/main/main") at the end of the frame. The back action here ends the
// program through the platform's quit-on-back handling.
class SplashRoot : public QWidget {
    Q_OBJECT
public:
    explicit SplashRoot(UiContext& ctx, QWidget* parent = nullptr);

    // Fixes the item grids' column count for the run from a width in
    // interface units, if it is not fixed yet.
    void init_ui_grid_column(double base_ui_width);

    // The save-slot popup; null until the enter button was first pressed.
    SaveSelectPopup* save_popup() const { return _popup; }

private:
    void _on_enter_pressed();
    void _on_new_save(int slot_index);
    void _on_delete_slot(int slot_index);
    void _on_load_failed(const QString& message);

    UiContext& _ctx;
    QPointer<QPushButton> _btn_enter;
    QPointer<QPushButton> _btn_quit;
    QPointer<SaveSelectPopup> _popup;
};
