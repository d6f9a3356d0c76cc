/*
 * Builds a book card and the self-shortening label that holds its name. The constructor lays out
 * icon, name and button once; show_book then refills the same widgets and touches only what
 * differs from the book before. The card remembers the id of its current book, and both signals
 * carry that id, which is empty until show_book has run.
 */
#include "ui/sutra/sutra_book_card.h"

#include "data/palette.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/sutra/sutra_style.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"

namespace {

StyleBox card_style(const Color& border) {
    return flat_card_style(UiStyleManager::C_SCENE_SUTRA_DETAIL_BG, 6, 4, 2, border);
}

StyleBox icon_style() { return flat_card_style(UiStyleManager::C_BASE_NAVY_ICON, 4, 0); }

}  // namespace

SutraElidedLabel::SutraElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // The width comes from the card, never from the name.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
}

void SutraElidedLabel::set_full_text(const QString& text) {
    // An unchanged name is skipped because resizeEvent already keeps the cut right; the blank
    // check still lets an empty label be filled.
    if (text == _full && !QLabel::text().isEmpty()) return;
    _full = text;
    _elide();
}

void SutraElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    _elide();
}

void SutraElidedLabel::_elide() {
    // The width is held at 1 or more, so a label with no room yet still gives elidedText a
    // positive width.
    const QString shown = fontMetrics().elidedText(_full, Qt::ElideRight, std::max(contentsRect().width(), 1));
    // Setting a QLabel's text asks for a new layout, so an equal text is dropped to spare that
    // work during resizes.
    if (shown != QLabel::text()) setText(shown);
}

SutraBookCard::SutraBookCard(UiTheme& theme, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BookCard"));
    // Only the width is held at its least: the height is what icon, name
    // and button take one under the other (more than CARD_H), and a fixed
    // least height would let a crowded page squeeze the name over the icon.
    setMinimumWidth(CARD_W);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 6, 4, 6);
    box->setSpacing(4);

    _icon = new QLabel(this);
    _icon->setObjectName(QStringLiteral("IconRect"));
    _icon->setFixedSize(ICON_SIZE, ICON_SIZE);
    _icon->setAlignment(Qt::AlignCenter);
    _icon->setScaledContents(true);
    set_style_override(_icon, StyleSlot::Panel, icon_style());
    box->addWidget(_icon, 0, Qt::AlignHCenter);

    _name = new SutraElidedLabel(this);
    _name->setObjectName(QStringLiteral("NameLabel"));
    _name->setAlignment(Qt::AlignCenter);
    set_sutra_font_size(_name, NAME_PX);
    box->addWidget(_name);

    _take = new QPushButton(QStringLiteral("取出"), this);
    _take->setObjectName(QStringLiteral("TakeOutBtn"));
    _take->setMinimumHeight(28);
    theme.apply_button_styles(_take);
    set_sutra_font_size(_take, NAME_PX);
    for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed}) {
        set_font_color_override(_take, slot, UiStyleManager::C_BASE_ORANGE_WARM);
    }
    box->addWidget(_take);
    // The id is read when the click comes, so this one connection stays right after the card is
    // refilled.
    connect(_take, &QPushButton::clicked, this, [this] { Q_EMIT take_out_pressed(_item_id); });
}

void SutraBookCard::show_book(const QString& item_id, const QString& name, std::int64_t grade, const QPixmap& icon) {
    _item_id = item_id;
    _name->set_full_text(name);
    // _styled forces the first styling even for grade -1, the value _grade starts with.
    if (grade != _grade || !_styled) {
        // Restyle only when the grade changes: a month's redraw keeps most cards.
        _styled = true;
        _grade = grade;
        const Color color = sutra_grade_color(grade);
        set_style_override(this, StyleSlot::Panel, card_style(color));
        set_sutra_label_look(_name, color, NAME_PX);
    }
    // Copies of one pixmap share a cache key, so a card handed the same icon again keeps it
    // without a new setPixmap.
    if (icon.isNull()) {
        _icon->clear();
    } else if (_icon->pixmap().cacheKey() != icon.cacheKey()) {
        _icon->setPixmap(icon);
    }
}

void SutraBookCard::mousePressEvent(QMouseEvent* event) {
    // An accepted press ends here; other buttons take the base class's handling.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT pressed(_item_id);
        return;
    }
    QWidget::mousePressEvent(event);
}
