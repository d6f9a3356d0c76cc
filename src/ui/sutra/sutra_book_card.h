#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>

class QPushButton;
class UiTheme;

// A label that shows its text on one line, cut with an ellipsis when it is
// wider than the label.
class SutraElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit SutraElidedLabel(QWidget* parent = nullptr);
    void set_full_text(const QString& text);
    QString full_text() const { return _full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _elide();
    QString _full;
};

// One shelved book on a floor of the pavilion page: the grade's icon on a
// dark square, the name in the grade colour and the "取出" button, on a
// panel whose border tells the grade. Cards are kept and refilled with
// another book when the floors are drawn again.
class SutraBookCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int CARD_W = 90;
    static constexpr int CARD_H = 110;
    static constexpr int ICON_SIZE = 64;
    // The pixel size of the name and of the "取出" button.
    static constexpr int NAME_PX = 14;

    SutraBookCard(UiTheme& theme, QWidget* parent = nullptr);

    // A null pixmap shows no picture.
    void show_book(const QString& item_id, const QString& name, std::int64_t grade, const QPixmap& icon);

    QString item_id() const { return _item_id; }
    std::int64_t grade() const { return _grade; }
    QLabel* icon_label() const { return _icon; }
    SutraElidedLabel* name_label() const { return _name; }
    QPushButton* take_button() const { return _take; }

Q_SIGNALS:
    // A left press on the card outside its button.
    void pressed(const QString& item_id);
    void take_out_pressed(const QString& item_id);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString _item_id;
    std::int64_t _grade = -1;
    bool _styled = false;
    QLabel* _icon;
    SutraElidedLabel* _name;
    QPushButton* _take;
};
