#pragma once

#include <QString>
#include <QWidget>

#include "common/variant.h"

class QLabel;
class QPushButton;
class UiTheme;

// One mine of the mines list: grade and holder, months of mining left and
// the guard mark, and one action button (recall, send a guard, or seize).
// The list keeps a few of these for the rows in view and binds them again
// as it scrolls and redraws.
class MineCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 128;

    enum class Action { Recall, Guard, Seize };

    MineCard(UiTheme& theme, QWidget* parent);

    void bind(const Variant& mine);

    const QString& mine_uid() const { return _uid; }
    Action action() const { return _action; }
    QLabel* grade_label() const { return _grade; }
    QLabel* owner_label() const { return _owner; }
    QLabel* progress_label() const { return _progress; }
    QLabel* guard_label() const { return _guard; }
    QPushButton* action_button() const { return _button; }

    // The list entry this card shows; -1 for none.
    int index = -1;

Q_SIGNALS:
    void action_pressed(const QString& mine_uid, MineCard::Action action);

private:
    UiTheme& _theme;
    QString _uid;
    Action _action = Action::Seize;
    int _styled = -1;
    QLabel* _grade;
    QLabel* _owner;
    QLabel* _progress;
    QLabel* _guard;
    QPushButton* _button;
};
