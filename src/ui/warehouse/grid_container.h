#pragma once

#include <QWidget>

class QGridLayout;

// A grid that lays its cells out row by row in a settable number of columns,
// like the toolkit's grid container: cells are appended in order and the
// grid takes only the width of its columns.
class GridContainer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int columns READ columns WRITE set_columns)
    Q_PROPERTY(int gap READ gap WRITE set_gap)
public:
    explicit GridContainer(QWidget* parent = nullptr);

    int columns() const { return _columns; }
    // A count below 1 is not applied.
    void set_columns(int columns);
    int gap() const;
    void set_gap(int gap);

    void add_cell(QWidget* cell);
    // Takes every cell out of the grid (the caller frees them).
    QList<QWidget*> take_cells();
    // Takes the last `count` cells out of the grid (the caller frees them).
    QList<QWidget*> take_last(int count);
    const QList<QWidget*>& cells() const { return _cells; }

private:
    void place();
    QGridLayout* _grid;
    QList<QWidget*> _cells;
    int _columns = 4;
};
