#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "common/color.h"
#include "ui/kit/drag_scroll.h"

class DisciplePickerPopup;
class QLabel;
class QPushButton;
class QScrollArea;
class UiContext;

// The frame of a popup layout (MaskBg, MainPanel with its TopBar title and
// close button, and a scroll list), as TreePopup::bind_frame finds it.
struct PopupFrame {
    QWidget* mask = nullptr;
    QWidget* panel = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* list_box = nullptr;
    QPushButton* close = nullptr;
};

// A building popup or picker that acts while it stands in the window's tree:
// on_enter_tree runs when it is first shown there (or given a parent there),
// on_leave_tree when it is hidden on its way out or is freed. The alchemy
// hall, the spirit garden and their pickers build on it.
class TreePopup : public QWidget {
    Q_OBJECT
public:
    explicit TreePopup(UiContext& ctx, QWidget* parent = nullptr);
    ~TreePopup() override;

    bool is_in_tree() const { return _in_tree; }

Q_SIGNALS:
    // The close button or a press on the mask; the opener frees the popup.
    void close_requested();

protected:
    virtual void on_enter_tree() {}
    virtual void on_leave_tree() {}
    bool event(QEvent* event) override;
    // Call from the subclass destructor, while its members still stand.
    void leave_tree_now();
    // Stretches the popup over its parent, finds and styles its frame (the
    // title at title_px) and keeps the panel in the middle; the close button
    // and a press on the mask ask for close_requested.
    PopupFrame bind_frame(QStringView scroll_path, QStringView list_path, const QString& owner_tag, int title_px);
    // Opens the common disciple picker over the popup, titled title with a
    // "派遣" button, in place of the one in slot: a pick goes to on_pick, a
    // close frees it and empties slot.
    void open_common_disciple_picker(QPointer<DisciplePickerPopup>& slot, const QString& title,
                                     const std::function<void(qint64)>& on_pick);
    // A notice with the one button "我知道了".
    void show_tip(const QString& title, const QString& text);
    // Keeps the panel ("MainPanel") of a popup opened over this one over its
    // rows below its top bar, so that its frame cuts none of their texts.
    void keep_over_rows(QWidget* child_popup);

    UiContext& _ctx;

private:
    bool _in_tree = false;
    QPointer<QWidget> _frame_panel;
    QPointer<QWidget> _frame_top_bar;
};

// Looks shared by these popups.
// The pixel size of their buttons, the close button's included.
inline constexpr int POPUP_BUTTON_PX = 16;
// A button's text at POPUP_BUTTON_PX; nothing for null.
void set_popup_button_font(QPushButton* button);
void set_popup_label_look(QLabel* label, const Color& color, int pixel_size);
// A plain-text label in that look.
QLabel* make_popup_label(QWidget* parent, const QString& text, const Color& color, int pixel_size,
                         const QString& object_name = {});
// The flat card panel of list rows and cards: C_SEM_BG_CARD with a thin
// C_SEM_BORDER_LIGHT border.
void set_card_panel(QWidget* card, int margin = 10);
// Splits the grid into `columns` columns of equal width, each at least
// min_width wide, whether or not a card stands in it yet.
void set_even_columns(QWidget* grid_box, int columns, int min_width);
// A thin bar in the game's colours: a dark groove and a filled part in fill.
void style_progress_bar(QWidget* bar, const Color& fill);
// Frees every direct child widget of box at the end of the frame and empties
// its layout at once, so the new rows can follow in the same frame.
void clear_box(QWidget* box);
