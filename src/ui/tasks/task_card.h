#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>

#include "common/variant.h"

class QLabel;
class QPushButton;
class UiContext;

// One posted task in the task hall's list: name, the enemy button of a
// battle task, type tag, state, reward and the abandon button, in one row.
// The hall keeps its cards and binds them to the pool's records again on
// every redraw, so a month's redraw changes texts, not widgets.
class TaskCard : public QWidget {
    Q_OBJECT
public:
    TaskCard(UiContext& ctx, QWidget* parent);

    // Shows the record with the given state text; the abandon button is
    // enabled only while nobody is on the task.
    void bind(const Variant& task, const QString& state_text);

    const Variant& task() const { return _task; }
    const std::string& task_id() const { return _task_id; }
    QLabel* name_label() const { return _name; }
    QPushButton* enemy_button() const { return _enemy; }
    QLabel* tag_label() const { return _tag; }
    QLabel* state_label() const { return _state; }
    QLabel* reward_label() const { return _reward; }
    QPushButton* abandon_button() const { return _abandon; }

Q_SIGNALS:
    void abandon_pressed(const QString& task_id);
    void enemy_pressed(const Variant& task);

private:
    enum class Kind { None, Chore, Battle, Other };
    void set_kind(Kind kind);

    UiContext& _ctx;
    Variant _task;
    std::string _task_id;
    Kind _kind = Kind::None;
    bool _unassigned = false;
    QLabel* _name;
    QPushButton* _enemy;
    QLabel* _tag;
    QLabel* _state;
    QLabel* _reward;
    QPushButton* _abandon;
};
