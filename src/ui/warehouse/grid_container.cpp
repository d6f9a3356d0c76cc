/*
 * Lays cells out in list order, row by row: with 3 columns, cell 4 lands in row 4 / 3 = 1, column
 * 4 % 3 = 1.
 */
#include "ui/warehouse/grid_container.h"

#include <QGridLayout>

GridContainer::GridContainer(QWidget* parent) : QWidget(parent), _grid(new QGridLayout(this)) {
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSizeConstraint(QLayout::SetMinimumSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoFillBackground(false);
}

void GridContainer::set_columns(int columns) {
    // Refusing counts below 1 keeps the divisor in place() and add_cell from becoming zero.
    if (columns < 1 || columns == _columns) return;
    _columns = columns;
    place();
}

int GridContainer::gap() const { return _grid->horizontalSpacing(); }

void GridContainer::set_gap(int gap) {
    _grid->setHorizontalSpacing(gap);
    _grid->setVerticalSpacing(gap);
}

void GridContainer::add_cell(QWidget* cell) {
    const int i = int(_cells.size());
    _cells.push_back(cell);
    _grid->addWidget(cell, i / _columns, i % _columns);
}

QList<QWidget*> GridContainer::take_cells() {
    // removeWidget neither deletes nor reparents, so taken cells stay children of the container
    // until the caller moves or frees them.
    for (QWidget* cell : _cells) _grid->removeWidget(cell);
    QList<QWidget*> taken;
    taken.swap(_cells);
    return taken;
}

QList<QWidget*> GridContainer::take_last(int count) {
    QList<QWidget*> taken;
    while (count-- > 0 && !_cells.isEmpty()) {
        QWidget* cell = _cells.takeLast();
        _grid->removeWidget(cell);
        // Taken from the end but prepended, so the order holds: 2 of A B C D gives C D.
        taken.prepend(cell);
    }
    return taken;
}

void GridContainer::place() {
    for (QWidget* cell : _cells) _grid->removeWidget(cell);
    for (int i = 0; i < int(_cells.size()); ++i) _grid->addWidget(_cells[i], i / _columns, i % _columns);
}
