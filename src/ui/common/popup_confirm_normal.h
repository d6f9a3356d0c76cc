#pragma once

#include <QSize>
#include <QString>

#include "ui/kit/popup_window.h"

class QLabel;

// The normal confirm popup (layout ui/common/PopupConfirmNormal): a title, a
// message and an empty slot (`Control`) into which the opener puts the
// content and the buttons. It never raises confirm or cancel itself; the
// buttons in its slot do. Controls inside ContentPanel/VBoxContainer:
// TitleLabel, TipContentLabel, Control.
class PopupConfirmNormal : public PopupWindow {
    Q_OBJECT
public:
    explicit PopupConfirmNormal(UiContext& ctx, QWidget* parent = nullptr);

    // Writes title and message, keeps the two texts, stores the size (taken
    // when the popup enters the tree). Call before adding it to a parent.
    void setup(const QString& title, const QString& tip, const QString& confirm_text = QStringLiteral("确认"),
               const QString& cancel_text = QStringLiteral("取消"), int win_w = 320, int win_h = 220);
    // Stores the size, fixes the popup to it and shows it centred.
    void refresh_window_size(QSize size);
    QWidget* get_custom_slot() const;
    QString get_confirm_text() const { return store_confirm_text; }
    QString get_cancel_text() const { return store_cancel_text; }

    QSize target_window_size{320, 220};
    QString store_confirm_text = QStringLiteral("确认");
    QString store_cancel_text = QStringLiteral("取消");

Q_SIGNALS:
    void confirm();
    void cancel();

protected:
    void enter_tree() override;

private:
    void apply_height_cap();
};
