#pragma once

#include <QPointer>
#include <QString>

#include <vector>

#include "common/signal.h"
#include "common/variant.h"
#include "ui/alchemy/tree_popup.h"

class AlchemyFurnaceCard;
class AlchemyManagerBase;
class DiscipleManagerBase;
class DisciplePickerPopup;
class QLabel;
class QPushButton;
class QScrollArea;
class RecipePickerPopup;

// The alchemy hall (layout ui/alchemy/AlchemyHallPopup): the number of
// furnaces, a button that buys one more and one card per furnace, through
// which an alchemist is posted or sent back and a brew is started or stopped.
// It calls AlchemyManager directly and redraws from its change events; every
// brew started here repeats by itself. Its pickers are its children.
class AlchemyHallPopup : public TreePopup {
    Q_OBJECT
public:
    explicit AlchemyHallPopup(UiContext& ctx, QWidget* parent = nullptr);
    ~AlchemyHallPopup() override;
    static AlchemyHallPopup* create(UiContext& ctx, QWidget* parent);

    void full_refresh();

    const std::vector<Variant>& furnace_views() const { return _furnace_views; }
    const std::vector<QPointer<AlchemyFurnaceCard>>& cards() const { return _cards; }
    const Variant& recipes() const { return _recipes; }
    int picker_furnace_index() const { return _picker_furnace_index; }
    DisciplePickerPopup* disciple_picker() const { return _disciple_picker; }
    RecipePickerPopup* recipe_picker() const { return _recipe_picker; }

Q_SIGNALS:
    void view_data_refresh();

protected:
    void on_enter_tree() override;
    void on_leave_tree() override;

private:
    void bind_controls();
    AlchemyManagerBase* alchemy() const;
    DiscipleManagerBase* roster() const;
    Variant make_view(const Variant& furnace) const;
    void refresh_new_furnace_button();
    void sync_cards();
    void place_card(AlchemyFurnaceCard* card, int index);

    void on_request_assign(int furnace_index);
    void on_request_select_recipe(int furnace_index);
    void on_request_release(int furnace_index);
    void on_request_stop(int furnace_index);
    void on_disciple_picked(qint64 disciple_id);
    void on_recipe_selected(const QString& recipe_id, bool auto_repeat);
    void on_new_furnace();

    bool _bound = false;
    std::vector<Variant> _furnace_views;
    std::vector<QPointer<AlchemyFurnaceCard>> _cards;
    Variant _recipes = Variant::array();
    int _picker_furnace_index = -1;
    QPointer<DisciplePickerPopup> _disciple_picker;
    QPointer<RecipePickerPopup> _recipe_picker;

    QPointer<QLabel> _hall_info;
    QPointer<QPushButton> _new_furnace;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _grid;
    int _columns = 2;

    ScopedConnection _alchemy_changed;
    ScopedConnection _roster_changed;
    ScopedConnection _resource_changed;
};
