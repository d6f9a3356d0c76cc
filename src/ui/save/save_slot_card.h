#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/variant.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "ui/theme/style_box.h"

class QLabel;
class QPushButton;
class UiContext;

// One save slot in the slot popup (layout ui/save/SaveSlotCard): an empty
// slot, which starts a new game when tapped anywhere; a slot that holds a
// game, with its number, world time, last-played time and the load and
// delete buttons; or a damaged slot, which only offers the delete button.
// A card never changes its slot after setup.
class SaveSlotCard : public QWidget {
    Q_OBJECT
public:
    // The card with its form; nullptr when the layout cannot be loaded.
    static SaveSlotCard* create(UiContext& ctx, const QString& layout_path = QStringLiteral("ui/save/SaveSlotCard"),
                                QWidget* parent = nullptr);

    // Gives the card its slot and meta; the texts are filled in at once when
    // the card is in the tree, else when it enters it. A damaged slot's meta
    // is the empty one.
    void setup(int slot_index, const Variant& meta, bool damaged = false);
    // The card's panel style; nothing when none is given.
    void apply_card_style(const std::optional<StyleBox>& style);

    int slot_index() const { return _slot_index; }
    bool has_save() const { return _has_save; }
    bool is_damaged() const { return _damaged; }

Q_SIGNALS:
    void request_new_save(int slot_index);
    void request_load_slot(int slot_index);
    void request_delete_slot(int slot_index);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SaveSlotCard(UiContext& ctx, QWidget* form, QWidget* parent);
    void _refresh_if_in_tree();
    void _refresh();
    void _on_pressed();

    UiContext& _ctx;
    int _slot_index = -1;
    bool _has_save = false;
    bool _damaged = false;
    Variant _meta = Variant::object();

    QPointer<QWidget> _empty_layout;
    QPointer<QWidget> _filled_layout;
    QPointer<QLabel> _slot_id_label;
    QPointer<QLabel> _year_label;
    QPointer<QLabel> _last_time_label;
    QPointer<QPushButton> _btn_load;
    QPointer<QPushButton> _btn_delete;
};
