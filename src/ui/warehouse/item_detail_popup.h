#pragma once

#include <QList>
#include <QLayout>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "common/variant.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
class UiContext;
class WarehouseDisciplePicker;

// The item detail (layout ui/warehouse/ItemDetailPopup): one warehouse stack
// with its icon, name, count, category, description, a book's effects and
// the price and effect line; it uses a herb or a pill on a disciple picked in
// the warehouse disciple picker and sells a chosen number. Refusals reach the
// player as a line of the event log. It lives in the warehouse page's popup
// area; it raises closed and frees itself on the back button and when a
// render finds its stack gone.
class ItemDetailPopup : public QWidget {
    Q_OBJECT
public:
    // Side of the fitted icon.
    static constexpr int ICON_SIDE = 128;
    static constexpr int PANEL_WIDTH = 680;
    static constexpr int PANEL_HEIGHT = 820;

    explicit ItemDetailPopup(UiContext& ctx, QWidget* parent = nullptr);
    // Made from its layout and stretched over parent; nullptr (with a
    // warning) when it cannot be.
    static ItemDetailPopup* create(UiContext& ctx, QWidget* parent);

    void setup_with_item_uid(const QString& item_uid);
    QString current_item_uid() const { return _current_item_uid; }
    const Variant& current_entry() const { return _current_entry; }

    // The amount typed: the run of digits at the start of the trimmed text,
    // pinned at the largest whole number rather than wrapping; the default
    // for an empty text, no leading digit or 0.
    static std::int64_t _read_batch_amount(const QString& text, std::int64_t default_amount);
    // The icon asset of a stack detail; empty when it has none.
    static std::string _get_icon_path(const Variant& entry);
    // The price and effect line of a stack detail.
    static std::string limit_info_text(const Variant& entry);

    // Reads the field as the use and sell buttons do: bounded by the count
    // held and at least 1.
    std::int64_t _read_action_amount() const;
    void _on_batch_text_submitted();
    void _on_use_pressed();
    void _on_sell_pressed();
    void _on_disciple_pick_confirmed(std::int64_t disciple_id, const QString& name, std::int64_t amount);

    QList<WarehouseDisciplePicker*> pickers() const;
    QLineEdit* batch_edit() const { return _batch_edit; }

Q_SIGNALS:
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _setup();
    void _render_detail_for_selected();
    void _close();
    void _log_failure(const std::string& text);
    void _fit_panel();
    int _content_height() const;
    void _set_compact(bool compact);
    std::int64_t _held_count() const;

    UiContext& _ctx;
    QString _current_item_uid;
    Variant _current_entry = Variant::object();

    QPointer<QWidget> _panel;
    // The loose spacing of the layout, and the icon's side, for the compact
    // look of a short page.
    struct LooseBox {
        QPointer<QLayout> layout;
        QMargins margins;
        int spacing = 0;
    };
    std::vector<LooseBox> _boxes;
    QPointer<QWidget> _icon_box;
    int _icon_side = 0;
    QPointer<QLabel> _icon;
    QPointer<QLabel> _icon_fallback;
    QPointer<QLabel> _name_label;
    QPointer<QLabel> _count_label;
    QPointer<QLabel> _type_label;
    QPointer<QLabel> _desc_title;
    QPointer<QLabel> _desc_label;
    QPointer<QLabel> _effect_title;
    QPointer<QLabel> _effect_label;
    QPointer<QLabel> _limit_info;
    QPointer<QWidget> _batch_row;
    QPointer<QLineEdit> _batch_edit;
    QPointer<QPushButton> _use_btn;
    QPointer<QPushButton> _sell_btn;
    QPointer<QPushButton> _split_btn;
};
