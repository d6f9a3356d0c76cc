#pragma once

// A colour as the game hands it to the log, toasts and labels: red, green,
// blue and alpha, each from 0 to 1.
struct Color {
    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
    double a = 1.0;

    constexpr bool operator==(const Color&) const = default;
};
