#pragma once

#include <QSize>
#include <QString>

#include "ui/kit/popup_window.h"

class QPushButton;

// The warning confirm popup (layout ui/common/PopupConfirmWarn), before
// irreversible actions. Controls inside ContentPanel/VBoxContainer:
// TitleLabel, TipContentLabel and the row BtnRow with BtnCancel and
// BtnConfirm. A button press raises its event (the connected callback runs
// first), then the popup stops being the active warning popup and frees
// itself at the end of the frame.
class PopupConfirmWarn : public PopupWindow {
    Q_OBJECT
public:
    explicit PopupConfirmWarn(UiContext& ctx, QWidget* parent = nullptr);

    // Writes title, message and the two button texts and stores the size.
    // Before the popup enters the tree the size waits for it; on a shown
    // popup it is applied at once, recentred, and ContentPanel takes it as
    // its minimum size.
    void setup(const QString& title, const QString& tip, const QString& confirm_text = QStringLiteral("确认"),
               const QString& cancel_text = QStringLiteral("取消"), int win_w = 260, int win_h = 150);

    QSize window_size{260, 150};

Q_SIGNALS:
    void confirm();
    void cancel();

protected:
    void enter_tree() override;

private:
    void on_button(bool confirmed);
    void apply_height_cap();
    bool _buttons_connected = false;
};
