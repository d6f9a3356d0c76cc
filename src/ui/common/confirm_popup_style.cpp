/*
 * Confirm popups get their text looks and their width layout here. The layout takes the window
 * width, subtracts the margins of the nested boxes, wraps the message evenly in what is left and
 * then shares the button row among its visible buttons. Fonts have to be set before the layout,
 * since each width is measured from the label's or button's current font. Parts a layout does not
 * have are skipped.
 */
#include "ui/common/confirm_popup_style.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontInfo>
#include <QLabel>

#include <algorithm>

#include "data/palette.h"
#include "data/ui_style_constants.h"
#include "ui/kit/find_control.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"

namespace {
// The height of a confirm box's buttons: room for a 14-pixel text and a
// little padding, so that three lines of message fit a 150-pixel box.
constexpr int kButtonHeight = 32;

// Font and palette are changed as copies of the label's own, so the family and the other colour
// roles stay as they were.
void style(QLabel* label, int pixel_size, bool bold, const Color& color) {
    if (!label) return;
    QFont f = label->font();
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(pal);
}

// The rectangle is far taller than any message, so only the width decides where lines break.
int wrapped_height(const QFontMetrics& fm, const QString& text, int width) {
    return fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignHCenter, text).height();
}

// Left and right margins of a layout, 0 without one.
int horizontal_margins(const QWidget* w) {
    if (!w || !w->layout()) return 0;
    const QMargins m = w->layout()->contentsMargins();
    return m.left() + m.right();
}
}  // namespace

void style_confirm_labels(QWidget* popup) {
    style(find_control_quiet<QLabel>(popup, u"ContentPanel/VBoxContainer/TitleLabel"), 18, true,
          UiStyleManager::C_SEM_TEXT_TITLE);
    style(find_control_quiet<QLabel>(popup, u"ContentPanel/VBoxContainer/TipContentLabel"), UiStyleManager::MIN_TEXT_PX,
          false, UiStyleManager::C_SEM_TEXT_PRIMARY);
}

// A binary search over widths. hi is always a width that keeps the line count of max_width, and lo
// moves past widths that need more lines. Ten Chinese characters of 14 pixels at a max_width of
// 100 take two lines of seven and three; the search narrows to about 70, which gives five and
// five.
int balanced_wrap_width(const QLabel* label, int max_width) {
    if (!label || max_width <= 0 || label->text().isEmpty()) return std::max(max_width, 0);
    const QFontMetrics fm(label->font());
    const int target = wrapped_height(fm, label->text(), max_width);
    int lo = 1;
    int hi = max_width;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (wrapped_height(fm, label->text(), mid) <= target) hi = mid;
        else lo = mid + 1;
    }
    // A pixel to spare, so rounding in the label's own layout keeps the lines.
    return std::min(max_width, hi + 1);
}

void lay_out_confirm_popup(QWidget* popup, int win_w) {
    auto* panel = find_control_quiet<QWidget>(popup, u"ContentPanel");
    auto* column = find_control_quiet<QWidget>(popup, u"ContentPanel/VBoxContainer");
    if (!panel || !column) return;
    // Every nested box takes its margins from the window width. Nothing is changed when no room is
    // left.
    const int inner = win_w - horizontal_margins(popup) - horizontal_margins(panel) - horizontal_margins(column);
    if (inner <= 0) return;

    if (auto* tip = find_control_quiet<QLabel>(popup, u"ContentPanel/VBoxContainer/TipContentLabel")) {
        tip->setFixedWidth(balanced_wrap_width(tip, inner));
        // The message is now usually narrower than the column, so it has to be centred as a whole.
        if (auto* box = qobject_cast<QBoxLayout*>(column->layout())) box->setAlignment(tip, Qt::AlignHCenter);
    }
    if (auto* title = find_control_quiet<QLabel>(popup, u"ContentPanel/VBoxContainer/TitleLabel")) {
        title->setMaximumWidth(inner);
    }

    auto* row = find_control_quiet<QWidget>(popup, u"ContentPanel/VBoxContainer/BtnRow");
    if (!row || !row->layout()) return;
    QList<QAbstractButton*> buttons;
    for (QObject* o : row->children()) {
        auto* b = qobject_cast<QAbstractButton*>(o);
        // isHidden looks at the button itself, so buttons count even while the popup around them
        // has not been shown yet.
        if (b && !b->isHidden()) buttons.push_back(b);
    }
    if (buttons.isEmpty()) return;
    const int row_inner = inner - horizontal_margins(row);
    const int spacing = std::max(row->layout()->spacing(), 0);
    // With 240 pixels inside, a spacing of 10 and two buttons, each share is (240 - 10) / 2 = 115.
    // The list is not empty here, so the division is sound.
    const int share = (row_inner - spacing * int(buttons.size() - 1)) / int(buttons.size());
    for (QAbstractButton* b : buttons) {
        QFont f = b->font();
        // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize would
        // return -1.
        if (QFontInfo(f).pixelSize() < UiStyleManager::MIN_TEXT_PX) {
            f.setPixelSize(UiStyleManager::MIN_TEXT_PX);
            b->setFont(f);
        }
        // Every button of the row is one height, whatever its family's
        // padding, and one wider than its share keeps its text whole by
        // giving up side padding (never below a few pixels).
        const QFontMetrics fm = b->fontMetrics();
        const int text_w = fm.horizontalAdvance(b->text());
        // A font 20 pixels high gets (32 - 20) / 2 = 6 above and below.
        const int pad_v = std::max(2, (kButtonHeight - fm.height()) / 2);
        const bool too_wide = b->sizeHint().width() > share;
        // For a share of 115 and a text of 95 pixels this is 20 / 2 - 2 = 8 on each side; a text
        // of 113 would give -1 and gets 4.
        const int pad_h = std::max(4, (share - text_w) / 2 - 2);
        for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed, StyleSlot::Disabled}) {
            // Slots without an override of their own keep what the theme gives them.
            const StyleBox* own = style_override(b, slot);
            if (!own) continue;
            StyleBox fitted = *own;
            fitted.content_margin[SIDE_TOP] = pad_v;
            fitted.content_margin[SIDE_BOTTOM] = pad_v;
            if (too_wide) {
                fitted.content_margin[SIDE_LEFT] = pad_h;
                fitted.content_margin[SIDE_RIGHT] = pad_h;
            }
            set_style_override(b, slot, std::move(fitted));
        }
        b->updateGeometry();
        // Measured again, because the new padding has changed the size hint. A button that wants
        // 90 of a 115 share stays at 90, and one that wants 140 is held to 115.
        const int wanted = std::max(b->sizeHint().width(), b->minimumWidth());
        b->setMinimumSize(0, 0);
        b->setFixedSize(std::min(wanted, share), kButtonHeight);
    }
}
