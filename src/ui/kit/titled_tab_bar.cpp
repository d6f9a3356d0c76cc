/*
 * Rebuilds a tab bar from a list of titles and paints each tab itself as a rounded, outlined box
 * with centred text, picking brighter colours for the current one.
 */
#include "ui/kit/titled_tab_bar.h"

#include <algorithm>

#include <QPainter>
#include <QSignalBlocker>

#include "data/palette.h"

namespace {
QColor qc(const Color& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }
}  // namespace

TitledTabBar::TitledTabBar(QWidget* parent) : QTabBar(parent) {
    setDrawBase(false);
    setExpanding(true);
}

QStringList TitledTabBar::tab_titles() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << tabText(i);
    return out;
}

void TitledTabBar::set_tab_titles(const QStringList& titles) {
    const int keep = currentIndex();
    // Holds back currentChanged while the tabs go and return, so listeners don't see the passing
    // indexes. When the old index is gone, say 3 with two titles left, the first tab added stays
    // current.
    const QSignalBlocker quiet(this);
    while (count() > 0) removeTab(0);
    for (const QString& title : titles) addTab(title);
    if (keep >= 0 && keep < count()) setCurrentIndex(keep);
}

QSize TitledTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    // Leaves 16 pixels beyond the text height: a font 18 high gives a tab of at least 34.
    size.setHeight(std::max(size.height(), fontMetrics().height() + 16));
    return size;
}

void TitledTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        const bool current = i == currentIndex();
        const QRectF r = QRectF(tabRect(i)).adjusted(2, 1, -2, -1);
        p.setPen(QPen(qc(current ? UiStyleManager::C_BASE_GOLD : UiStyleManager::C_BASE_GOLD_DARK), current ? 1.6 : 1.0));
        p.setBrush(qc(current ? UiStyleManager::C_BASE_NAVY_CARD : UiStyleManager::C_BASE_NAVY_DARK));
        p.drawRoundedRect(r, 6, 6);
        p.setPen(qc(current ? UiStyleManager::C_BASE_GOLD_LIGHT : UiStyleManager::C_BASE_GRAY_HINT));
        p.drawText(r, Qt::AlignCenter, tabText(i));
    }
}
