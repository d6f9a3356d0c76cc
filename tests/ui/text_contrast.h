#pragma once

// How far a text stands out from what it is drawn on, as the WCAG measures
// it: 1 (none) to 21 (black on white). Screens want at least 3:1.

#include <QColor>

#include <algorithm>
#include <cmath>

inline double relative_luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrast_ratio(const QColor& a, const QColor& b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
