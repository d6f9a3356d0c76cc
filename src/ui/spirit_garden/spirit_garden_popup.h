#pragma once

#include <QPointer>
#include <QString>

#include "common/signal.h"
#include "common/variant.h"
#include "ui/alchemy/tree_popup.h"

class DisciplePickerPopup;
class FieldManagerBase;
class QLabel;
class QPushButton;
class QScrollArea;
class SeedPickerPopup;

// The spirit garden (layout ui/spirit_garden/SpiritGardenPopup): the garden's
// level with its upgrade, the one keeper of all fields and a card per field,
// through which a crop is sown, cleared or harvested. It calls FieldManager
// and BuildingManager directly and redraws from their change events and
// after every settled month, so the growing fields count down while it is
// open. Its pickers and warnings are its children.
class SpiritGardenPopup : public TreePopup {
    Q_OBJECT
public:
    explicit SpiritGardenPopup(UiContext& ctx, QWidget* parent = nullptr);
    ~SpiritGardenPopup() override;
    static SpiritGardenPopup* create(UiContext& ctx, QWidget* parent);

    void full_refresh();

    const Variant& status() const { return _status; }
    int garden_level() const { return _level; }
    int seed_field_index() const { return _seed_field_index; }
    SeedPickerPopup* seed_picker() const { return _seed_picker; }
    DisciplePickerPopup* disciple_picker() const { return _disciple_picker; }
    QWidget* field_grid() const { return _grid; }
    // The keeper's post is taken: the caption and the press of AssignBtn
    // both follow it.
    bool keeper_post_taken() const;

Q_SIGNALS:

protected:
    void on_enter_tree() override;
    void on_leave_tree() override;

private:
    void bind_controls();
    void refresh_garden_row();
    void refresh_keeper_row();
    void rebuild_fields();
    QWidget* make_field_card(const Variant& field, int index, bool paused);

    void on_upgrade();
    void on_keeper_button();
    void open_disciple_picker();
    void on_disciple_picked(qint64 disciple_id);
    void on_harvest(int field_index);
    void on_clear(int field_index);
    void open_seed_picker(int field_index);
    void on_seed_picked(const QString& crop_id);

    bool _bound = false;
    Variant _status = Variant::object();
    int _level = 1;
    int _seed_field_index = -1;
    int _columns = 3;
    QPointer<SeedPickerPopup> _seed_picker;
    QPointer<DisciplePickerPopup> _disciple_picker;

    QPointer<QLabel> _level_label;
    QPointer<QPushButton> _upgrade;
    QPointer<QWidget> _keeper_row;
    QPointer<QLabel> _keeper_name;
    QPointer<QLabel> _keeper_desc;
    QPointer<QPushButton> _assign;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _grid;

    ScopedConnection _field_changed;
    ScopedConnection _roster_changed;
    ScopedConnection _month_settled;
};
