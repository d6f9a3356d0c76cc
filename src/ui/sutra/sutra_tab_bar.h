#pragma once

#include <QTabBar>

class UiContext;

// A bar of tabs without pages for layouts (Qt's form loader does not make a
// bare QTabBar). Painted in the theme's colours: the open tab on a raised
// panel with gold text and a gold underline, the others dim.
class SutraTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit SutraTabBar(UiContext& ctx, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
};
