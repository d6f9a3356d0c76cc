#pragma once

#include <QStringList>
#include <QTabBar>

class UiContext;

// A tab bar without pages whose tab titles come from the layout (the
// tabTitles property), so a .ui can name the tabs of a bar it holds.
class TitledTabBar : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(QStringList tabTitles READ tab_titles WRITE set_tab_titles)
public:
    explicit TitledTabBar(QWidget* parent = nullptr);
    TitledTabBar(UiContext& ctx, QWidget* parent) : TitledTabBar(parent) { (void)ctx; }

    QStringList tab_titles() const;
    // Replaces every tab by one per title, keeping the current index when it
    // still exists.
    void set_tab_titles(const QStringList& titles);

protected:
    // Painted in the game's navy and gold rather than the platform's tabs.
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
};
