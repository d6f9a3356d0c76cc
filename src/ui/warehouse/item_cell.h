#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

#include <QLabel>
#include <QPushButton>
class UiContext;

// One cell of the warehouse grid (layout ui/warehouse/ItemCell): a stack's
// icon, its count and its name, or an empty slot that fills the last row.
// Its three looks are style assets named by the layout (styleEmpty,
// styleNormal, styleHover); a look the layout leaves unset is not applied.
class ItemCell : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString styleEmpty READ style_empty WRITE set_style_empty)
    Q_PROPERTY(QString styleNormal READ style_normal WRITE set_style_normal)
    Q_PROPERTY(QString styleHover READ style_hover WRITE set_style_hover)
public:
    static constexpr int ICON_SIDE = 64;

    explicit ItemCell(UiContext& ctx, QWidget* parent = nullptr);
    // Made from its layout; nullptr (with a warning) when it cannot be.
    static ItemCell* create(UiContext& ctx, QWidget* parent = nullptr);
    // The same from the layout's text, read once by a grid of many cells.
    static ItemCell* create_from_layout(UiContext& ctx, const QByteArray& ui_text, QWidget* parent);

    void set_item(const QString& item_id, std::int64_t count, bool is_manual = false, std::int64_t manual_type = 0,
                  std::int64_t grade = 0, const QString& item_name = QString());
    void set_empty();
    void set_batch_uid(const QString& uid) { _batch_uid = uid; }
    QString get_batch_uid() const { return _batch_uid; }
    QString get_item_id() const { return cur_item_id; }
    std::int64_t count() const { return _count; }
    QString name() const { return _name; }

    QString style_empty() const { return _style_paths[EMPTY]; }
    QString style_normal() const { return _style_paths[NORMAL]; }
    QString style_hover() const { return _style_paths[HOVER]; }
    void set_style_empty(const QString& path) { _style_paths[EMPTY] = path; }
    void set_style_normal(const QString& path) { _style_paths[NORMAL] = path; }
    void set_style_hover(const QString& path) { _style_paths[HOVER] = path; }

    // "empty", "normal" or "hover": the look in force.
    QString current_look() const;

    QLabel* icon_label() const { return _icon; }
    QLabel* count_label() const { return _count_label; }
    QLabel* name_label() const { return _name_label; }
    QPushButton* mask_button() const { return _mask_btn; }

Q_SIGNALS:
    void cell_clicked(const QString& item_id, const QString& batch_uid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Look { EMPTY = 0, NORMAL = 1, HOVER = 2 };
    void bind_controls();
    void apply_look(Look look);
    QPixmap find_icon(bool is_manual, std::int64_t manual_type, std::int64_t grade) const;

    UiContext& _ctx;
    QString cur_item_id;
    std::int64_t _count = 0;
    QString _name;
    QString _batch_uid;
    Look _prev_state = EMPTY;
    Look _look = EMPTY;
    bool _look_applied = false;
    QString _style_paths[3];
    QPointer<QLabel> _icon;
    QPointer<QLabel> _count_label;
    QPointer<QLabel> _name_label;
    QPointer<QPushButton> _mask_btn;
};
