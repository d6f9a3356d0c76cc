#pragma once

#include "common/color.h"
#include "ui/theme/style_box.h"

#include <QByteArray>
#include <QLabel>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DiscipleData;
class DiscipleAvatar;
class UiContext;

// One row of the disciple list (layout "ui/disciple/DiscipleCard"): a panel
// with the disciple's avatar, name, realm, rank and status, spirit roots,
// physique and talents, and a detail button. The list fills it with setup
// and refills it in place with whichever disciple stands at its place; it
// keeps nothing of the game but the id it shows.
//
// Presses and drags on the card body pass through to the list's scroll
// area; only the detail button reacts.
class DiscipleCard : public QWidget {
    Q_OBJECT
public:
    // Grades of the quality colours, 0..5.
    static constexpr int MAX_QUALITY_GRADE = 5;
    static Color quality_color(int grade);

    explicit DiscipleCard(UiContext& ctx, QWidget* parent = nullptr);

    // Made from its layout; nullptr (with a warning) when it cannot be.
    static DiscipleCard* create(UiContext& ctx, QWidget* parent = nullptr);
    // The same from the layout's text, read once by a list of many cards.
    static DiscipleCard* create_from_layout(UiContext& ctx, const QByteArray& ui_text, QWidget* parent);

    // Shows the record now, or once the card enters the tree. None keeps
    // what the card shows.
    void setup(const std::shared_ptr<DiscipleData>& data);
    void set_selected(bool selected);

    std::int64_t disciple_id() const { return _disciple_id; }
    bool is_selected() const { return _is_selected; }
    // The detail button is held down: the list keeps the card where it is.
    bool is_pressed() const;
    bool is_in_tree() const { return _in_tree; }
    bool has_pending() const { return _pending_data != nullptr; }

    // The texts a card derives from a record, for its labels.
    struct TraitText {
        std::string text;
        Color color;
    };
    static TraitText spirit_root_text(const DiscipleData& d);
    static TraitText talent_text(const DiscipleData& d);

Q_SIGNALS:
    void card_clicked(qint64 disciple_id);
    void detail_clicked(qint64 disciple_id);
    // The detail button let go, whether or not that was a click.
    void press_released();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void bind_controls();
    void update_tree_state(QEvent::Type why);
    void enter_tree();
    void leave_tree();
    void show_record(const DiscipleData& d);
    void apply_look();

    UiContext& _ctx;
    std::int64_t _disciple_id = -1;
    bool _is_selected = false;
    bool _in_tree = false;
    bool _bound = false;
    // Set on entering the tree: the body then lets the pointer through.
    bool _pointer_passes = false;
    std::shared_ptr<DiscipleData> _pending_data;
    std::optional<StyleBox> _style_normal;
    std::optional<StyleBox> _style_selected;
    // Which of the two looks the panel wears now.
    std::optional<bool> _applied_look;
    // The detail button's press and release. A click acts on the disciple
    // shown when the press began, even if the card was refilled since.
    std::vector<QMetaObject::Connection> _detail_connections;
    std::int64_t _pressed_id = -1;

    QPointer<DiscipleAvatar> _avatar;
    QPointer<QLabel> _name;
    QPointer<QLabel> _realm;
    QPointer<QLabel> _rank;
    QPointer<QLabel> _status;
    QPointer<QLabel> _root;
    QPointer<QLabel> _physique;
    QPointer<QLabel> _talent;
    QPointer<QPushButton> _detail;
};
