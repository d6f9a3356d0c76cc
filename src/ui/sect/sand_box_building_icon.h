#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "common/variant.h"

class QAbstractButton;
class QLabel;
class UiContext;

// A building drawn over the sect map: a square button with the building's
// name and "Lv.%d". The map of this game draws its buildings into its
// picture and makes no icons; the control is kept for maps that do.
// Controls: BuildingBtn, LevelLabel, NameLabel (made here unless
// with_controls is false, for a caller that adds its own).
class SandBoxBuildingIcon : public QWidget {
    Q_OBJECT
public:
    explicit SandBoxBuildingIcon(UiContext& ctx, QWidget* parent = nullptr, bool with_controls = true);

    // id, nav_target, name and size_level (default 1) of a table row; level
    // (default 1) of a building state.
    void set_building_data(const Variant& cfg, const Variant& state);
    void set_level(std::int64_t level);
    // Side of the square for size levels 0 to 3 (others held to that range).
    static int side_for_size_level(std::int64_t size_level);

    QString building_id() const { return _building_id; }
    QString nav_target() const { return _nav_target; }

Q_SIGNALS:
    void building_clicked(const QString& nav_target, const QString& building_id);

private:
    void _find_controls();
    QPointer<QAbstractButton> _icon_button;
    QPointer<QLabel> _level_label;
    QPointer<QLabel> _name_label;
    QString _building_id;
    QString _nav_target;
};
