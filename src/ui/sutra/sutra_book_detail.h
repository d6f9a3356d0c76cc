#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>

// The book detail overlay of the pavilion page: a dim backdrop over the
// whole page that takes every press, with a card in its middle holding the
// icon, the title, the effect and the description. A press on the backdrop
// hides it; a press on the card does nothing.
class SutraBookDetail : public QWidget {
    Q_OBJECT
public:
    static constexpr int CARD_WIDTH = 560;

    explicit SutraBookDetail(QWidget* parent);

    // Fills the card and shows the overlay. A null icon keeps the picture
    // shown before.
    void show_book(const QPixmap& icon, const QString& title_html, const QString& effect_html,
                   const QString& desc_html);

    QWidget* card() const { return _card; }
    QLabel* icon_label() const { return _detail_icon; }
    QLabel* title_label() const { return _detail_title; }
    QLabel* attrs_label() const { return _detail_attrs; }
    QLabel* desc_label() const { return _detail_desc; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* _card;
    QLabel* _detail_icon;
    QLabel* _detail_title;
    QLabel* _detail_attrs;
    QLabel* _detail_desc;
};
