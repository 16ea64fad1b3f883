#pragma once

#include "IconFormat/Fill.h"
#include "Platform/Path.h"
#include "Shapes/PathPoint.h"
#include "Shapes/WidthProfile.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <Qt>

#include <optional>
#include <utility>
#include <variant>

namespace vorla {

class JSONValue;
class Path;
struct PointPath;

// One of the system's own vector shapes: a figure with its parameters, the size of its box, its stroke,
// paints and effects. The figure is drawn in the box from (0, 0) to `size`, y pointing down; line ends and
// pen points are unit coordinates of the box, radii and widths are points, arc angles are degrees from
// 12 o'clock, clockwise.
//
// Invariants: numbers compare exactly (a NaN anywhere makes a shape unequal to itself); `sanitized()` is
// idempotent, and a shape is sane when it equals its sanitized copy. Only sane shapes are drawn from files,
// so drawing code may rely on finite, bounded values and bounded point lists.
struct ParametricShape {
    using WidthProfile = vorla::WidthProfile;

    // Where a closed shape's stroke lies relative to its outline.
    class StrokePosition {
    public:
        enum Value { inside, center, outside };

        constexpr StrokePosition(Value value) : m_value(value) {}
        constexpr operator Value() const { return m_value; }

        static QList<StrokePosition> allCases();
        static std::optional<StrokePosition> fromRawValue(QStringView text);
        QString rawValue() const;

    private:
        Value m_value;
    };

    // The fill of the interior and the paint of the stroke; none draws nothing.
    struct Paints {
        std::optional<Fill> fill;
        std::optional<Fill> stroke;
        StrokePosition strokePosition = StrokePosition::center;

        JSONValue toJSON() const;
        // Throws DecodingError; reads without sanitizing.
        static Paints fromJSON(const JSONValue &json);

        bool operator==(const Paints &) const = default;
    };

    // A layer blur, optionally widened by a spread and densified by stacked copies (the intensity).
    struct Effects {
        static constexpr double maximumBlur = 1000;
        static constexpr double maximumDrawnBlur = 200;
        static constexpr double maximumIntensity = 10;

        std::optional<double> layerBlur;
        std::optional<double> intensity;
        std::optional<double> spread;

        // None without a layer blur; otherwise every value within its drawable range, and an intensity of 1
        // or a spread of 0 stored as none.
        std::optional<Effects> sanitized() const;

        JSONValue toJSON() const;
        static Effects fromJSON(const JSONValue &json);

        bool operator==(const Effects &) const = default;
    };

    struct Stroke {
        class Cap {
        public:
            enum Value { butt, round, square };

            constexpr Cap(Value value) : m_value(value) {}
            constexpr operator Value() const { return m_value; }

            static QList<Cap> allCases();
            static std::optional<Cap> fromRawValue(QStringView text);
            QString rawValue() const;
            Qt::PenCapStyle penCapStyle() const;

        private:
            Value m_value;
        };

        class Join {
        public:
            enum Value { miter, round, bevel };

            constexpr Join(Value value) : m_value(value) {}
            constexpr operator Value() const { return m_value; }

            static QList<Join> allCases();
            static std::optional<Join> fromRawValue(QStringView text);
            QString rawValue() const;
            Qt::PenJoinStyle penJoinStyle() const;

        private:
            Value m_value;
        };

        double width = 24;
        Cap cap = Cap::round;
        Join join = Join::round;
        // None is a uniform width.
        std::optional<WidthProfile> profile;

        JSONValue toJSON() const;
        static Stroke fromJSON(const JSONValue &json);

        bool operator==(const Stroke &) const = default;
    };

    // The figure and its parameters.
    class Kind {
    public:
        struct Rectangle {
            double cornerRadius = 0;
            bool continuous = false;
            bool operator==(const Rectangle &) const = default;
        };
        struct Ellipse {
            bool operator==(const Ellipse &) const = default;
        };
        struct Capsule {
            bool operator==(const Capsule &) const = default;
        };
        struct Line {
            QPointF from;
            QPointF to;
            // Exact: QPointF's own comparison is fuzzy.
            bool operator==(const Line &other) const;
        };
        struct Chart {
            QList<double> values;
            bool operator==(const Chart &) const = default;
        };
        struct Arc {
            double start = 0;
            double end = 0;
            bool operator==(const Arc &) const = default;
        };
        struct Ring {
            bool operator==(const Ring &) const = default;
        };
        struct Path {
            QList<PathPoint> points;
            bool closed = false;
            bool stroked = false;
            bool operator==(const Path &) const = default;
        };

        // In the order of the cases, which is also the order of their JSON keys.
        enum Case { rectangle, ellipse, capsule, line, chart, arc, ring, path };
        using Value = std::variant<Rectangle, Ellipse, Capsule, Line, Chart, Arc, Ring, Path>;

        Kind(Rectangle value) : m_value(value) {}
        Kind(Ellipse value) : m_value(value) {}
        Kind(Capsule value) : m_value(value) {}
        Kind(Line value) : m_value(value) {}
        Kind(Chart value) : m_value(std::move(value)) {}
        Kind(Arc value) : m_value(value) {}
        Kind(Ring value) : m_value(value) {}
        Kind(Path value) : m_value(std::move(value)) {}

        Case kindCase() const { return static_cast<Case>(m_value.index()); }
        const Value &value() const { return m_value; }
        // The payload when the kind is that case, else null.
        template <class T> const T *as() const { return std::get_if<T>(&m_value); }
        template <class T> T *as() { return std::get_if<T>(&m_value); }

        // The case names used as JSON keys, in case order.
        static QString caseName(Case kindCase);

        JSONValue toJSON() const;
        // Throws DecodingError, "Invalid number of keys found, expected one." unless exactly one case
        // name is present.
        static Kind fromJSON(const JSONValue &json);

        bool operator==(const Kind &) const = default;

    private:
        Value m_value;
    };

    // The starting shapes of the drawing tools.
    class Preset {
    public:
        enum Value { rectangle, ellipse, line, arc };

        constexpr Preset(Value value) : m_value(value) {}
        constexpr operator Value() const { return m_value; }

        static QList<Preset> allCases();
        static std::optional<Preset> fromRawValue(QStringView text);
        QString rawValue() const;
        QString title() const;

        ParametricShape shape() const;

        struct Drawn;
        // The shape a drag between two canvas points draws, and the canvas point its box's centre goes to.
        Drawn drawn(QPointF from, QPointF to) const;

    private:
        Value m_value;
    };

    Kind kind = Kind::Rectangle{};
    QSizeF size{512, 512};
    Stroke stroke;
    // None draws the shape in plain white.
    std::optional<Paints> paints;
    std::optional<Effects> effects;

    ParametricShape() = default;
    ParametricShape(Kind kind, QSizeF size, Stroke stroke, std::optional<Paints> paints,
                    std::optional<Effects> effects);

    // Exact comparison of every number (QSizeF's own comparison is fuzzy).
    bool operator==(const ParametricShape &other) const;

    // ---- Model

    // Every value clamped into the range the system can draw and store.
    ParametricShape sanitized() const;

    // ---- Paints and effects

    // Whether the kind has an interior: rectangles, ellipses, capsules, rings and closed paths.
    bool isClosed() const;
    // The paints made to fit this shape's kind: open kinds lose their fill and stroke at the centre.
    Paints sanitizing(const Paints &paints) const;

    std::optional<double> layerBlur() const;
    // None removes the effects altogether; a value keeps the intensity and spread.
    void setLayerBlur(std::optional<double> blur);
    double blurIntensity() const;
    // Ignored while the shape has no effects.
    void setBlurIntensity(double intensity);
    double blurSpread() const;
    // Ignored while the shape has no effects.
    void setBlurSpread(double spread);
    // The blur radius actually drawn (capped), none without a blur.
    std::optional<double> drawnBlur() const;
    // How many blurred copies are stacked, 1 to maximumIntensity.
    int blurCopies() const;

    // ---- JSON

    JSONValue toJSON() const;
    // Throws DecodingError on a missing key, a wrong type or an unknown text; does not sanitize.
    static ParametricShape fromJSON(const JSONValue &json);

    // ---- Geometry

    // The outline of the shape in its box (the centre line of its stroke).
    Path path() const;
    bool isStroked() const;
    // How far the drawn stroke reaches beyond the box on each side, in points.
    double strokeOverhang() const;
    // The size of the shape's drawing: the box grown by the stroke overhang and the blur margin on each side.
    QSizeF drawnSize() const;
    // The largest corner radius that changes the outline; 0 for kinds without corners.
    double maxCornerRadius() const;
    // The shape as editable pen points in points of its box.
    PointPath pointPath() const;
    // The values spread evenly across the rectangle, the smallest at the bottom, the largest at the top.
    static QList<QPointF> chartPoints(const QList<double> &values, const QRectF &rect);
    // A rounded rectangle whose corners keep continuous curvature while the sides leave room for it, and turn
    // circular as the radius approaches half the shorter side. Runs clockwise from the top edge.
    static void addContinuousRoundedRect(const QRectF &rect, double radius, Path &path);

    // The outline of this shape's stroke (StrokeOutline.h) along a path (default: `path()`) at a width (default: the
    // stroke's).
    Path strokeOutline(const std::optional<Path> &along = std::nullopt,
                       std::optional<double> width = std::nullopt) const;

    // ---- Presets and drawn shapes

    struct Fitted;
    // A pen path in canvas points as a shape in a box of its own, and the canvas point of the box's top-left.
    static Fitted fitting(const PointPath &path, const Stroke &stroke, bool stroked,
                          const std::optional<Paints> &paints);

    // ---- Painted and blurred drawing

    // The paints the shape is drawn with: its own, or plain white (a stroke when stroked, else a fill).
    Paints effectivePaints() const;
    // SVG attributes painting with a fill under the property `property`, and the gradient they refer to by `id`.
    struct Paint {
        QString attributes;
        std::optional<QString> gradient;
    };
    static Paint paint(const Fill &fill, const QString &property, const QString &id, const QRectF &box);
    // How an outside stroke is kept off the shape: masked by it, as assets are written, or, for a stroke drawn as its
    // outline, with the shape cut out of that outline, which the SVG library fills a hundred times faster than it
    // masks and to the same pixels.
    enum class OutsideStroke { masked, cutOut };
    // The SVG definitions and elements of the painted shape; `box` is the rectangle the drawing covers. Every colour
    // is an sRGB hex attribute followed by a Display P3 style declaration.
    QString paintedDrawing(const Paints &paints, const QRectF &box,
                           OutsideStroke outside = OutsideStroke::masked) const;
    // How far the drawn shape reaches beyond its box on each side: the stroke overhang and the blur's margin.
    double overhang() const;
    // The areas a blur acts on, each with its paint and element id, in drawing order.
    struct BlurredArea;
    QList<BlurredArea> blurredAreas(const Paints &paints) const;
    // The SVG definitions and elements of the blurred shape: its areas under one Gaussian blur over `box`.
    QString blurredDrawing(double blur, const QRectF &box) const;
    // A stand-alone SVG of the areas the blur acts on, unblurred; none without a blur.
    std::optional<QByteArray> blurSource() const;

    // ---- Shape assets

    // The asset bytes: root tag, metadata with the recipe and the digest of the rest, drawing. Written from the
    // sanitized copy.
    QByteArray svg() const;
    // The same SVG without the metadata, all that drawing it reads, and an outlined outside stroke cut out rather
    // than masked.
    QByteArray drawingSvg() const;
    // The shape an untouched asset describes; none for anything else (other artwork, edited, cut or insane).
    static std::optional<ParametricShape> fromSvg(const QByteArray &svg);
    // The bytes with the metadata tag of an earlier version renamed; none when the data carries no such tag.
    static std::optional<QByteArray> renamingLegacyMetadata(const QByteArray &data);
    // Joins a root tag, a drawing and a recipe into asset bytes; without metadata when the recipe cannot be written.
    static QByteArray svg(const QByteArray &root, const QByteArray &drawing, const ParametricShape &recipe);

private:
    static PointPath corners(const QRectF &rect, double radius);
    // The root tag and the drawing of svg(), from a sanitized shape.
    std::pair<QByteArray, QByteArray> svgParts(OutsideStroke outside) const;
    // The opening tag of an SVG drawing that covers `box`.
    static QString svgRootTag(const QRectF &box);
};

struct ParametricShape::Preset::Drawn {
    ParametricShape shape;
    QPointF center;
};

struct ParametricShape::Fitted {
    ParametricShape shape;
    QPointF origin;
};

struct ParametricShape::BlurredArea {
    Path area;
    Fill paint;
    QString id;
};

size_t qHash(const ParametricShape &shape, size_t seed = 0) noexcept;

} // namespace vorla
