/*
 * Draws the whole tab bar by hand instead of calling the base paint, while QTabBar still does
 * layout and selection. Each paint goes through the tabs in order and picks colours by whether the
 * tab is the current one.
 */
#include "ui/sutra/sutra_tab_bar.h"

#include "data/palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "ui/theme/style_box.h"

SutraTabBar::SutraTabBar(UiContext&, QWidget* parent) : QTabBar(parent) {
    setDrawBase(false);
    setExpanding(true);
    setDocumentMode(true);
}

QSize SutraTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    size.setHeight(std::max(size.height(), 48));
    return size;
}

void SutraTabBar::paintEvent(QPaintEvent*) {
    namespace U = UiStyleManager;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        // A tab rect 100 wide is drawn 94 wide, which leaves 6 px between neighbours.
        const QRectF r = QRectF(tabRect(i)).adjusted(3, 2, -3, 0);
        const bool open = i == currentIndex();
        QPainterPath shape;
        shape.addRoundedRect(r, 8, 8);
        p.fillPath(shape, to_qcolor(open ? U::C_SEM_BG_PANEL_ELEVATED : U::C_SEM_BG_PANEL));
        p.setPen(QPen(to_qcolor(open ? U::C_SEM_BORDER_ACCENT : U::C_SEM_BORDER_DEFAULT), 1));
        p.drawPath(shape);
        // Starting 12 px in keeps the underline clear of the 8 px rounded corners.
        if (open) p.fillRect(QRectF(r.left() + 12, r.bottom() - 3, r.width() - 24, 3), to_qcolor(U::C_BASE_GOLD));
        p.setPen(to_qcolor(open ? U::C_SEM_TEXT_TITLE : U::C_SEM_TEXT_SECONDARY));
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter, tabText(i));
    }
}
