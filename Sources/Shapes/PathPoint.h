#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

class JSONValue;

// One point of a pen path: an anchor with optional curve handles (absolute positions, not offsets), the
// coupling of its handles and the radius that rounds it when both its segments are straight. Values are not
// checked here: the shape that holds the points sanitizes them. Numbers compare exactly, so a NaN makes a
// point unequal to itself.
struct PathPoint {
    // How the two handles are coupled when one moves; ordered from the loosest coupling to the strictest.
    enum class Mirroring { none, angle, angleAndLength };

    // The four choices of a point's style offered for editing; derived, never stored.
    enum class Style { straight, mirrorAngleAndLength, mirrorAngle, noMirroring };

    QPointF position;
    std::optional<QPointF> handleIn;  // control point of the curve arriving here
    std::optional<QPointF> handleOut; // control point of the curve leaving here
    Mirroring mirroring = Mirroring::none;
    double cornerRadius = 0; // 0 is a sharp corner

    // Without a mirroring, the point takes the one its handles show (inferredMirroring()).
    explicit PathPoint(QPointF position, std::optional<QPointF> handleIn = std::nullopt,
                       std::optional<QPointF> handleOut = std::nullopt,
                       std::optional<Mirroring> mirroring = std::nullopt, double cornerRadius = 0);

    bool isCurved() const { return handleIn || handleOut; }
    Style style() const;
    // angleAndLength for handles mirrored through the anchor, angle for handles in line on opposite sides with
    // different lengths, none otherwise (a missing or zero-length handle included).
    Mirroring inferredMirroring() const;

    // {"position": [x, y], "handleIn": [x, y], "handleOut": [x, y], "mirroring": "angle", "cornerRadius": r},
    // each key after "position" written only when it differs from its default; absent or null reads as the
    // default, and no mirroring is inferred. Throws DecodingError.
    static PathPoint fromJSON(const JSONValue &json);
    JSONValue toJSON() const;

    static QString rawValue(Mirroring mirroring);
    static std::optional<Mirroring> mirroringFromRawValue(QStringView text);
    static QList<Style> allStyles();

    friend bool operator==(const PathPoint &a, const PathPoint &b);
};

size_t qHash(const PathPoint &point, size_t seed = 0) noexcept;

} // namespace vorla
