#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/signal.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;
class QVBoxLayout;
class SaveSlotCard;
class UiContext;

// The save-slot popup over the title screen (layout ui/save/SaveSelectPopup):
// one card per slot of SaveManager, in slot order. It loads a slot itself;
// a new game and a deletion it hands to its host by its events. Made hidden;
// its host shows and hides it and it lives as long as the host.
class SaveSelectPopup : public QWidget {
    Q_OBJECT
public:
    // The popup with its form; nullptr when the layout cannot be loaded.
    static SaveSelectPopup* create(UiContext& ctx, QWidget* parent = nullptr);

    // Shows the popup and redraws its cards, once it is in the tree.
    void show_popup();
    void hide_popup();

    // The cards made by the last redraw, in slot order.
    QList<SaveSlotCard*> cards() const;
    // The layout the cards are made from.
    QString card_layout_path = QStringLiteral("ui/save/SaveSlotCard");

Q_SIGNALS:
    void close_requested();
    void save_loaded();
    void show_tip(const QString& message);
    void request_new_save(int slot_index);
    void request_delete_slot(int slot_index);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SaveSelectPopup(UiContext& ctx, QWidget* form, QWidget* parent);
    void _redraw();
    void _drop_cards();
    void _on_card_load(int slot_index);

    UiContext& _ctx;
    QPointer<QWidget> _column;
    QPointer<QPushButton> _btn_return;
    QList<QPointer<SaveSlotCard>> _cards;
    ScopedConnection _slot_changed;
    bool _show_pending = false;
};
