#pragma once

#include <QPointer>
#include <QString>

#include "ui/kit/popup_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The cave detail (layout ui/residence/CaveDetailPopup): one cave's name and
// level, master, followers, spirit rate and next level's cost; it upgrades
// the cave, renames it and restores its default name through SectManager,
// logs the outcome and refreshes itself. It follows no event: it refreshes
// on setup_with_uid and after each successful action.
class CaveDetailPopup : public PopupWindow {
    Q_OBJECT
public:
    static constexpr QSize kWindowSize{620, 980};

    explicit CaveDetailPopup(UiContext& ctx, QWidget* parent = nullptr);
    static CaveDetailPopup* create(UiContext& ctx, QWidget* parent);

    void setup_with_uid(const QString& uid);
    QString current_uid() const { return _current_uid; }
    void refresh();

Q_SIGNALS:
    void closed();

protected:
    void enter_tree() override;

private:
    void _setup();
    void _on_upgrade();
    void _on_rename();
    void _on_reset();
    void _show_single_line(const QString& text);

    QString _current_uid;
    QPointer<QWidget> _detail_box;
    QPointer<QWidget> _rename_panel;
    QPointer<QLineEdit> _name_edit;
    QPointer<QPushButton> _upgrade_btn;
};
