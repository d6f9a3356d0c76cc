#pragma once

#include <QWidget>

class ScreenHost;
class Services;

// The top-level window: the 720 × 1280 design canvas on which every screen is
// laid out. Its screen host fills the canvas and holds the shown screen;
// without a screen the sect's backdrop shows.
class GameWindow : public QWidget {
    Q_OBJECT
public:
    explicit GameWindow(Services& services, QWidget* parent = nullptr);

    ScreenHost& host() const { return *_host; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Services& _services;
    ScreenHost* _host;
};
