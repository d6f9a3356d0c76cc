/*
 * Draws a dimmed overlay with a centred card and fills it with one book's icon and texts. The
 * constructor builds the widgets once and leaves them hidden; show_book replaces the contents and
 * brings the overlay up, and a press on the backdrop hides it until the next call. The overlay
 * accepts the mouse and wheel events that reach it, so the page beneath does not react to them.
 */
#include "ui/sutra/sutra_book_detail.h"

#include "data/palette.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/kit/fill_parent.h"
#include "ui/sutra/sutra_book_card.h"
#include "ui/sutra/sutra_style.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/style_factories.h"

namespace {

// The card keeps presses to itself, so they never reach the backdrop.
class DetailCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

// Text set on these labels is read as HTML, so callers must escape plain names and descriptions
// before handing them over.
QLabel* rich_label(QWidget* parent, const char* name, int pixel_size) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    set_sutra_label_look(label, UiStyleManager::C_SEM_TEXT_PRIMARY, pixel_size);
    return label;
}

}  // namespace

SutraBookDetail::SutraBookDetail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DetailPopup"));
    stretch_over_parent(this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(40, 40, 40, 40);
    _card = new DetailCard(this);
    _card->setObjectName(QStringLiteral("DetailCard"));
    _card->setFixedWidth(CARD_WIDTH);
    StyleBox panel = UiStyleManager::create_panel_style();
    // Opaque, so the floors beneath never show through the text.
    if (FlatStyle* flat = panel.as_flat()) flat->bg_color.a = 1.0;
    set_style_override(_card, StyleSlot::Panel, panel);
    grid->addWidget(_card, 0, 0, Qt::AlignCenter);

    auto* box = new QVBoxLayout(_card);
    // The layout gets the panel style's own margins plus 8 pixels a side, which keeps the contents
    // clear of the border.
    const QMargins m = panel.effective_content_margins();
    box->setContentsMargins(m.left() + 8, m.top() + 8, m.right() + 8, m.bottom() + 8);
    box->setSpacing(14);
    _detail_icon = new QLabel(_card);
    _detail_icon->setObjectName(QStringLiteral("DetailIcon"));
    // Half as large again as on the shelf card: 64 * 3 / 2 = 96. Multiplying first keeps the
    // integer division exact.
    _detail_icon->setFixedSize(SutraBookCard::ICON_SIZE * 3 / 2, SutraBookCard::ICON_SIZE * 3 / 2);
    _detail_icon->setScaledContents(true);
    box->addWidget(_detail_icon, 0, Qt::AlignHCenter);
    _detail_title = rich_label(_card, "DetailTitle", 20);
    _detail_title->setAlignment(Qt::AlignCenter);
    box->addWidget(_detail_title);
    _detail_attrs = rich_label(_card, "DetailAttrs", 16);
    box->addWidget(_detail_attrs);
    _detail_desc = rich_label(_card, "DetailDesc", 16);
    box->addWidget(_detail_desc);
    // Hidden from the start, so nothing covers the page until a book is chosen.
    hide();
}

void SutraBookDetail::show_book(const QPixmap& icon, const QString& title_html, const QString& effect_html,
                                const QString& desc_html) {
    if (!icon.isNull()) _detail_icon->setPixmap(icon);
    _detail_title->setText(title_html);
    _detail_attrs->setText(effect_html);
    _detail_desc->setText(desc_html);
    // show() alone would leave the overlay under siblings stacked above it, hence the raise().
    show();
    raise();
}

void SutraBookDetail::paintEvent(QPaintEvent*) {
    // Child widgets are painted after their parent, so the dimming lies behind the card.
    QPainter p(this);
    p.fillRect(rect(), to_qcolor(UiStyleManager::C_SEM_BG_OVERLAY));
}

void SutraBookDetail::mousePressEvent(QMouseEvent* event) {
    event->accept();
    hide();
}

void SutraBookDetail::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void SutraBookDetail::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
// DetailCard does not handle the wheel itself, so a turn over the card can also come up to here
// and stop.
void SutraBookDetail::wheelEvent(QWheelEvent* event) { event->accept(); }
