#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class UiContext;

// Owns the one shown screen inside the game window; the screen fills the
// host. Screens are registered by their layout path with a factory; a change
// of screen happens at the end of the frame and frees the old screen with
// everything it holds. Other screens reach the shown screen's controls from
// the host: find_control<PopupLayer>(&host, u"MainUI/Layer_PopupTop", ...).
class ScreenHost : public QWidget {
    Q_OBJECT
public:
    // Builds the screen as a child of parent (the host); nullptr on failure.
    using ScreenFactory = std::function<QWidget*(UiContext& ctx, QWidget* parent)>;

    explicit ScreenHost(QWidget* parent = nullptr);

    // Called once by UiContext.
    void bind(UiContext& ctx) { _ctx = &ctx; }

    void register_screen(const QString& layout_path, ScreenFactory factory);
    bool has_screen(const QString& layout_path) const { return _factories.contains(layout_path); }

    // Swaps the whole screen at the end of the frame. An unregistered path or
    // a factory that fails keeps the current screen, with a developer warning.
    // Several calls in one frame: the last wins.
    void change_screen_to(const QString& layout_path);
    // The same, at once (the first screen at start-up). False on failure.
    bool change_screen_now(const QString& layout_path);

    QWidget* current() const { return _current; }
    QString current_path() const { return _current_path; }

Q_SIGNALS:
    void screen_changed(QWidget* screen);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    UiContext* _ctx = nullptr;
    QHash<QString, ScreenFactory> _factories;
    QPointer<QWidget> _current;
    QString _current_path;
    QString _pending_path;
    bool _change_pending = false;
};
