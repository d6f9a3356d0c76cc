#pragma once

class QWidget;

// The confirm popups' shared look: title in the title gold, message in the
// primary text colour, both centred, sized in pixels.
void style_confirm_labels(QWidget* popup);
