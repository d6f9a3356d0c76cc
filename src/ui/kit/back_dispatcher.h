#pragma once

#include <QObject>
#include <QPointer>

class ScreenHost;
class ScreenPlatform;
class QWidget;

// What a screen implements to take the system back action itself.
class BackHandler {
public:
    virtual ~BackHandler() = default;
    virtual void handle_back() = 0;
};

// The system back action (Escape and Qt::Key_Back on the window): with the
// platform's quit-on-back switch on it ends the program; otherwise it goes to
// the shown screen when that is a BackHandler, and is dropped when not.
class BackDispatcher : public QObject {
    Q_OBJECT
public:
    BackDispatcher(ScreenPlatform& platform, ScreenHost& host, QWidget& window, QObject* parent = nullptr);
    ~BackDispatcher() override;

    // One back action, as if the key had been pressed.
    void dispatch_back();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScreenPlatform& _platform;
    ScreenHost& _host;
    QPointer<QWidget> _window;
};
