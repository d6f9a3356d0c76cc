#pragma once

#include "common/signal.h"
#include "managers/disciple_manager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class UiContext;

// The common disciple picker (layout "ui/common/DisciplePickerPopup"): a
// panel over its host listing the sect's idle disciples, one row each with a
// pick button; a pick reports the disciple's id. The host adds it to itself,
// calls setup, listens to disciple_picked and frees it on close_requested;
// the popup never frees itself.
//
// The list may hold the whole roster, so only the rows in view exist: a
// small pool of rows is moved and refilled as the list scrolls.
class DisciplePickerPopup : public QWidget {
    Q_OBJECT
public:
    using DiscipleList = DiscipleManagerBase::DiscipleList;

    // Gap between two rows and the least height of a row.
    static constexpr int ROW_GAP = 8;
    static constexpr int ROW_MIN_HEIGHT = 50;
    // Panel size on the 720 × 1280 canvas; smaller parents get a smaller one.
    static constexpr int PANEL_WIDTH = 600;
    static constexpr int PANEL_HEIGHT = 900;
    static constexpr int PANEL_MARGIN = 40;

    explicit DisciplePickerPopup(UiContext& ctx, QWidget* parent = nullptr);
    ~DisciplePickerPopup() override;

    // Made from its layout; nullptr (with a warning) when it cannot be.
    static DisciplePickerPopup* create(UiContext& ctx, QWidget* parent = nullptr);

    void setup(const QString& title, const QString& button_text = QStringLiteral("派遣"));
    // Lists these records instead of the idle disciples from now on.
    void set_custom_list(DiscipleList disciple_list);

    QString title_text() const { return _title_text; }
    QString button_text() const { return _button_text; }
    bool is_in_tree() const { return _in_tree; }
    bool listens_to_roster() const { return _roster_changed.connected(); }

    // What the list shows, in order, and the rows that exist for it.
    const DiscipleList& listed() const { return _listed; }
    int row_pitch() const { return _row_height + ROW_GAP; }
    QList<QWidget*> built_rows() const;
    // The row now showing entry `index` of listed(), or nullptr when that
    // entry is out of view.
    QWidget* row_for(int index) const;
    QScrollArea* scroll_area() const { return _scroll; }

Q_SIGNALS:
    void disciple_picked(qint64 disciple_id);
    void close_requested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Row;

    void bind_controls();
    void enter_tree();
    void leave_tree();
    void build_list();
    void place_rows();
    void fit_panel();
    Row* make_row();
    void pick(std::int64_t disciple_id);

    UiContext& _ctx;
    QString _title_text = QStringLiteral("选择弟子");
    QString _button_text = QStringLiteral("派遣");
    DiscipleList _custom_disciple_list;
    bool _use_custom_list = false;
    bool _in_tree = false;
    bool _bound = false;
    ScopedConnection _roster_changed;

    QPointer<QWidget> _mask;
    QPointer<QWidget> _panel;
    QPointer<QLabel> _title;
    QPointer<QPushButton> _close;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _list_box;
    QPointer<QLabel> _empty_label;

    DiscipleList _listed;
    std::vector<Row*> _rows;
    int _row_height = ROW_MIN_HEIGHT;
};
