#pragma once

#include <QWidget>

class Services;

// The top-level window: the 720 × 1280 design canvas on which every screen is
// laid out. Until the title screen exists it shows only the sect's backdrop.
class GameWindow : public QWidget {
    Q_OBJECT
public:
    explicit GameWindow(Services& services, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Services& _services;
};
