/*
 * Replaces a tab bar's titles as one list by rebuilding the tabs, keeping the selected index when
 * it still exists.
 */
#include "ui/disciple/titled_tab_bar.h"

#include <QSignalBlocker>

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
    // Rebuilding would otherwise emit currentChanged for passing selections.
    const QSignalBlocker quiet(this);
    while (count() > 0) removeTab(0);
    for (const QString& title : titles) addTab(title);
    if (keep >= 0 && keep < count()) setCurrentIndex(keep);
}
