#pragma once

class QLabel;
class QWidget;

// The confirm popups' shared look: title in the title gold, message in the
// primary text colour, both centred, sized in pixels.
void style_confirm_labels(QWidget* popup);

// Lays out a confirm popup of width `win_w` so that everything sits inside
// its frame: the message wraps into lines of even length (never a lone
// character on the last line) and the buttons of BtnRow (when the layout has
// one) share the row's width, none wider than its share. Called whenever the
// texts, fonts, buttons or size may have changed.
void lay_out_confirm_popup(QWidget* popup, int win_w);

// The narrowest width, at most max_width, at which text in label's font
// wraps into as few lines as at max_width: lines of even length.
int balanced_wrap_width(const QLabel* label, int max_width);
