#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace vorla {

class JSONValue;

// How a stroke's width varies along its length: stops of (position, relative width), positions being
// fractions of the whole stroke length over all subpaths together, widths factors of the stroke width.
// The stops are kept as given (unsorted, unchecked); `sanitized` brings them into order and range.
struct WidthProfile {
    struct Stop {
        double position = 0;
        double width = 0;

        // An object with the required keys "position" and "width"; throws DecodingError.
        static Stop fromJSON(const JSONValue &json);
        JSONValue toJSON() const;

        bool operator==(const Stop &) const = default;
    };

    static constexpr qsizetype maximumStops = 64;
    static constexpr double maximumWidth = 10;

    // The named profiles the inspector offers; `uniform` stands for no profile at all.
    class Preset {
    public:
        enum Value { uniform, wedge, taper, quarterTaper, eye, mirroredTaper };

        constexpr Preset(Value value) : m_value(value) {}
        constexpr operator Value() const { return m_value; }

        static QList<Preset> allCases();
        static std::optional<Preset> fromRawValue(QStringView text);
        // The preset a profile is, as it is or reversed; none for a custom profile.
        static std::optional<Preset> from(const std::optional<WidthProfile> &profile);

        QString rawValue() const;
        QString title() const;
        std::optional<WidthProfile> profile() const;

    private:
        Value m_value;
    };

    // Monotone cubic interpolation between the stops (no overshoot between two stops), built once and
    // evaluated at many positions. Expects ascending positions; any order still evaluates safely.
    class Interpolator {
    public:
        explicit Interpolator(const QList<Stop> &stops);

        double width(double position) const;

    private:
        qsizetype intervalBefore(double position) const;

        QList<double> m_positions;
        QList<double> m_widths;
        QList<double> m_tangents;
        bool m_ascending = true;
    };

    QList<Stop> stops;

    WidthProfile() = default;
    explicit WidthProfile(QList<Stop> stops) : stops(std::move(stops)) {}

    // Finite stops only, at most `maximumStops`, clamped and sorted stably; none when nothing is left.
    std::optional<WidthProfile> sanitized() const;
    // The largest relative width, 1 without stops.
    double widest() const;
    WidthProfile reversed() const;
    // Relative width at a position; builds an interpolator for this one call.
    double width(double position) const;

    // A bare array of stops; throws DecodingError. Reading does not sanitize.
    static WidthProfile fromJSON(const JSONValue &json);
    JSONValue toJSON() const;

    bool operator==(const WidthProfile &) const = default;
};

size_t qHash(const WidthProfile::Stop &stop, size_t seed = 0) noexcept;
size_t qHash(const WidthProfile &profile, size_t seed = 0) noexcept;

} // namespace vorla
