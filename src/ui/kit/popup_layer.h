#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class UiContext;

// The popup layer (the main screen's Layer_PopupTop): every widget added to
// it as a child is a popup, kept in opening order, the last on top. While no
// popup is shown the layer hides itself, so presses reach the pages beneath;
// while one is shown the layer covers its parent and takes the presses that
// no popup takes. What lies beneath the topmost popup (the pages and the
// popups under it) is veiled by one backdrop, unless that popup brings a
// veil of its own (a FullMask child). Controls named by keep_clear stay
// above every popup: the layer leaves their rectangles to what lies beneath,
// neither drawing nor taking presses there.
class PopupLayer : public QWidget {
    Q_OBJECT
public:
    explicit PopupLayer(UiContext& ctx, QWidget* parent = nullptr);

    // Adds popup as the topmost child and shows it. Adding any widget with
    // setParent(layer) + show() does the same.
    void add_popup(QWidget* popup);
    // The popups in opening order, without those being freed.
    QList<QWidget*> popups() const;
    // The last opened popup still in the tree, or nullptr.
    QWidget* top_popup() const;
    // Frees every popup at the end of the frame (FrameEnd::free_later).
    void free_all();
    // The controls (beneath the layer) that stay live and unveiled while
    // popups are open, in place of any named before; followed as they move.
    // Null entries are skipped.
    void keep_clear(const QList<QWidget*>& controls);
    // The backdrop under the topmost popup (hidden while none is needed).
    QWidget* backdrop() const;

Q_SIGNALS:
    void popups_changed();

protected:
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void track(QWidget* child);
    void update_shown();
    void fit_parent();
    void update_backdrop();
    void update_clear_mask();
    QWidget* topmost_shown() const;
    UiContext& _ctx;
    QList<QPointer<QWidget>> _popups;
    QWidget* _backdrop = nullptr;
    QList<QPointer<QWidget>> _kept_clear;
};

// Adds popup to parent: through PopupLayer::add_popup when parent is a popup
// layer, else as a shown, raised child. Null parent or popup: nothing.
void add_popup_to(QWidget* parent, QWidget* popup);
