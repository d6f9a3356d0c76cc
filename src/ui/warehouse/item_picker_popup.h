#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/color.h"
#include "common/variant.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <cstdint>

#include "ui/kit/popup_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class UiContext;

// The item picker (layout ui/warehouse/ItemPickerPopup, whose root is the
// picker): the warehouse's herbs and pills, one row each with a use button,
// and for a pill an amount field. It knows nothing of the disciple: a use
// press raises confirmed(item_uid, amount), the back button closed(); after
// either it frees itself. The list is built once, when it is made.
class ItemPickerPopup : public PopupWindow {
    Q_OBJECT
public:
    static inline const QString LAYOUT = QStringLiteral("ui/warehouse/ItemPickerPopup");
    static constexpr int PANEL_WIDTH = 640;
    static constexpr int PANEL_HEIGHT = 820;

    explicit ItemPickerPopup(UiContext& ctx, QWidget* parent = nullptr);

    // Made from its layout, styled and listed; nullptr (with a warning) when
    // it cannot be.
    static ItemPickerPopup* create(UiContext& ctx);

    // The amount a field's text asks for: its digits read in order, every
    // other character skipped; 1 when that gives nothing above 0.
    static std::int64_t parse_amount(const QString& text);

    // The amount fields by stack uid (pill rows only).
    const QHash<QString, QPointer<QLineEdit>>& line_edits() const { return _line_edits; }
    QWidget* list_box() const { return _list; }

Q_SIGNALS:
    void confirmed(QString item_uid, qint64 use_num);
    void closed();

protected:
    void enter_tree() override;

private:
    void setup();
    void _render_items();
    void _add_row(const Variant& stack);
    void _show_empty(const Color& color);
    void _on_row_use_pressed(const QString& item_uid);
    void _on_back();

    bool _set_up = false;
    QPointer<QWidget> _list;
    QPointer<QPushButton> _back;
    QPointer<QLabel> _title;
    QHash<QString, QPointer<QLineEdit>> _line_edits;
};
