#pragma once

#include <QString>

#include <optional>

namespace vorla {

// How a number field shows model values: multiplied by `scale`, with at most `digits` fraction digits and an
// optional unit; typed, stepped and scrubbed values are clamped into minimum...maximum (model units).
struct NumberFormat {
    double scale = 1;
    QString unit;
    double minimum = 0;
    double maximum = 1;
    int digits = 0;

    double clamped(double value) const;

    // The shown value in the current locale: up to `digits` fraction digits without forced zeros, no group
    // separators, and never "-0".
    static QString text(double shown, int digits);
    // The typed number: leniently in the current locale, else as a plain C number; spaces and tabs around it
    // are ignored. None for anything else, a line break, or a number that is not finite.
    static std::optional<double> parse(const QString &text);

    friend bool operator==(const NumberFormat &, const NumberFormat &) = default;
};

} // namespace vorla
