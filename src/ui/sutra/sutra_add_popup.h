#pragma once

#include <QLabel>
#include <QPointer>
#include <QSize>
#include <QString>

#include <vector>

#include "ui/kit/popup_window.h"

class QPushButton;
class QWidget;

// The add-book popup (layout ui/sutra/SutraAddPopup): the warehouse's skill
// books of one wing that stand on none of its floors, one button each. It
// only reports the choice; the pavilion page turns it into a shelving
// request. The list is taken when it opens and not followed while open.
class SutraAddPopup : public PopupWindow {
    Q_OBJECT
public:
    // Its size without a parent; in one it fills the parent less kRoomMargin
    // each side.
    static constexpr QSize kWindowSize{520, 720};
    // Gap between the popup and each edge of its parent, less than the
    // page's own margin around its panels.
    static constexpr int kRoomMargin = 12;

    explicit SutraAddPopup(UiContext& ctx, QWidget* parent = nullptr);
    // The popup from its layout, hidden; nullptr when the layout cannot be
    // loaded.
    static SutraAddPopup* create(UiContext& ctx, QWidget* parent);

    // Remembers floor and wing, shows the title, builds the list and shows
    // the popup centred.
    void show_popup(const QString& title, int floor, bool is_master);

    int floor() const { return _floor; }
    bool is_master() const { return _is_master; }
    // The book buttons now listed, in order.
    std::vector<QPushButton*> book_buttons() const;
    QLabel* empty_label() const { return _empty; }

Q_SIGNALS:
    void item_selected(const QString& item_id, int floor, bool is_master);

private:
    void _setup();
    void _build_list();
    QPushButton* _button_at(int index);
    void _choose(const QString& item_id);

    int _floor = 1;
    bool _is_master = true;
    QPointer<QLabel> _title;
    QPointer<QWidget> _list_box;
    QPointer<QLabel> _empty;
    // Buttons are kept and refilled: only the first _shown are listed.
    std::vector<QPushButton*> _buttons;
    int _shown = 0;
};
