#pragma once

class QWidget;

// Keeps child covering its parent's whole rectangle (zero offsets), now and
// whenever the parent is resized. Nothing without a parent.
void stretch_over_parent(QWidget* child);

// Puts child beneath its siblings (drawn first: "behind the parent's other
// content").
void send_to_back(QWidget* child);
