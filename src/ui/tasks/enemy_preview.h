#pragma once

#include <QString>
#include <QWidget>

#include "common/variant.h"

class QLabel;
class QPushButton;
class UiContext;

// The enemy of a battle task, shown over the task hall as a modal window: a
// mask over the whole hall takes every press while it is open, so the hall
// beneath takes no input (the clock runs on; there is no nested event loop).
// Its content is fixed when it opens. "关闭" hides it and frees it at the end
// of the frame.
class EnemyPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int PANEL_WIDTH = 460;

    // Builds the window for the task record and shows it centred in parent
    // (the task hall then keeps its panel over the hall's rows).
    EnemyPreview(UiContext& ctx, const Variant& task, QWidget* parent);

    QString title_text() const;
    // The enemy as the hall answered it (empty without the service).
    const Variant& enemy() const { return _enemy; }
    QWidget* panel() const { return _panel; }
    QPushButton* close_button() const { return _close; }
    // The value shown in the attribute row of that label ("血量", ...), or "".
    QString value_of(const QString& row_label) const;

    void close_window();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build(const Variant& task);
    void centre_panel();

    UiContext& _ctx;
    Variant _enemy;
    QWidget* _panel = nullptr;
    QLabel* _title = nullptr;
    QPushButton* _close = nullptr;
};
