#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "common/variant.h"

class QLabel;
class QProgressBar;
class QPushButton;
class UiContext;

// One furnace of the alchemy hall (layout ui/alchemy/AlchemyFurnaceCard):
// its number, what stands in it (a brew, an alchemist or nothing), the brew's
// progress and the one or two actions that state allows. The hall keeps its
// cards from one refresh to the next and only rewrites them.
class AlchemyFurnaceCard : public QWidget {
    Q_OBJECT
public:
    enum class State { Empty, Staffed, Brewing };

    explicit AlchemyFurnaceCard(UiContext& ctx, QWidget* parent = nullptr);
    // Made from its layout with its controls bound; nullptr (with a warning)
    // when the layout cannot be loaded.
    static AlchemyFurnaceCard* create(UiContext& ctx, QWidget* parent);

    void setup(int furnace_index);
    // Shows a furnace view record; one that comes before the controls exist
    // waits for them.
    void refresh(const Variant& furnace_data);

    int furnace_index() const { return _furnace_index; }
    State state() const { return _state; }
    bool has_pending_record() const { return _pending.has_value(); }

    // Brewing when is_active, else staffed with an alchemist id of 0 or more,
    // else empty.
    static State state_of(const Variant& furnace_data);

Q_SIGNALS:
    void request_assign(int furnace_index);
    void request_select_recipe(int furnace_index);
    void request_release(int furnace_index);
    void request_stop(int furnace_index);

private:
    bool bind_controls();
    void show_record(const Variant& furnace_data);

    UiContext& _ctx;
    int _furnace_index = -1;
    bool _bound = false;
    State _state = State::Empty;
    std::optional<Variant> _pending;

    QPointer<QLabel> _title;
    QPointer<QLabel> _icon;
    QPointer<QLabel> _name;
    QPointer<QLabel> _desc;
    QPointer<QProgressBar> _progress;
    QPointer<QLabel> _progress_label;
    QPointer<QPushButton> _assign;
    QPointer<QPushButton> _recipe;
    QPointer<QPushButton> _release;
    QPointer<QPushButton> _stop;
};
