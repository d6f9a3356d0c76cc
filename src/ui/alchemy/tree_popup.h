#pragma once

#include <QString>
#include <QWidget>

#include "common/color.h"

class QLabel;
class QPushButton;
class QScrollArea;
class UiContext;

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

protected:
    virtual void on_enter_tree() {}
    virtual void on_leave_tree() {}
    bool event(QEvent* event) override;
    // Call from the subclass destructor, while its members still stand.
    void leave_tree_now();

    UiContext& _ctx;

private:
    void update_tree_state();
    bool _in_tree = false;
};

// The frame of a picker layout (MaskBg, MainPanel with its TopBar title and
// close button, and a scroll list), found under root and styled; root is
// stretched over its parent. The caller connects the close button.
struct PickerFrame {
    QWidget* mask = nullptr;
    QWidget* panel = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* list_box = nullptr;
    QPushButton* close = nullptr;
};
PickerFrame bind_picker_frame(UiContext& ctx, QWidget* root, QStringView scroll_path, QStringView list_path,
                              const QString& owner_tag);

// Looks shared by these popups.
void set_popup_label_look(QLabel* label, const Color& color, int pixel_size);
// A plain-text label in that look.
QLabel* make_popup_label(QWidget* parent, const QString& text, const Color& color, int pixel_size,
                         const QString& object_name = {});
// The flat card panel of list rows and cards: C_SEM_BG_CARD with a thin
// C_SEM_BORDER_LIGHT border.
void set_card_panel(QWidget* card, int margin = 10);
// A scroll area that lets the panel's picture show through and drags like a
// phone's list.
void make_clear_scroll(QScrollArea* area);
// Lets go of the drag gesture again; its recogniser lives until then.
void release_clear_scroll(QScrollArea* area);
// Splits the grid into `columns` columns of equal width, each at least
// min_width wide, whether or not a card stands in it yet.
void set_even_columns(QWidget* grid_box, int columns, int min_width);
// A thin bar in the game's colours: a dark groove and a filled part in fill.
void style_progress_bar(QWidget* bar, const Color& fill);
// Frees every direct child widget of box at the end of the frame and empties
// its layout at once, so the new rows can follow in the same frame.
void clear_box(QWidget* box);
