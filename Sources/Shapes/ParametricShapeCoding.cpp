/*
 * Turns a shape and its nested kind, stroke, paints and effects into JSON values and back. Each
 * type has a toJSON and fromJSON pair, and the outer pair hands the nested parts to ObjectWriter
 * and ObjectReader. The kind is stored as an object whose one recognised key names the case and
 * whose value holds that case's fields, so reading first finds the name and then decodes the
 * payload. Enumerations travel as their raw text. A missing required value or an unknown text ends
 * in a thrown error, not in a partly filled shape.
 */
#include "Shapes/ParametricShape.h"

#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"
#include "Shapes/GeometryJSONCoding.h"

namespace vorla {

namespace {

// The top-level keys are shared by toJSON and fromJSON, so one edit changes both directions. Keys
// of the nested types are spelled out separately in the reading and the writing code and have to
// be changed in pairs.
const QString kindKey = QStringLiteral("kind");
const QString sizeKey = QStringLiteral("size");
const QString strokeKey = QStringLiteral("stroke");
const QString paintsKey = QStringLiteral("paints");
const QString effectsKey = QStringLiteral("effects");

// Unknown text throws instead of falling back to a default value. The type argument serves only
// the error message.
template <typename Enumeration> Enumeration decodeText(ObjectReader &reader, const QString &key, const char *type) {
    const QString text = reader.decodeRequired<QString>(key);
    if (const auto value = Enumeration::fromRawValue(text))
        return *value;
    throw DecodingError::dataCorrupted(
        QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(QLatin1String(type), text));
}

// Builds the payload of a case that Kind::fromJSON has already identified. The order inside the
// braces is also the order of the struct's members, so swapping the two doubles of an arc would
// still compile but exchange start and end.
ParametricShape::Kind decodeCase(ParametricShape::Kind::Case kindCase, const JSONValue &value) {
    using Kind = ParametricShape::Kind;
    ObjectReader reader(value);
    switch (kindCase) {
    case Kind::rectangle:
        return Kind::Rectangle{reader.decodeRequired<double>(QStringLiteral("cornerRadius")),
                               reader.decodeRequired<bool>(QStringLiteral("continuous"))};
    case Kind::ellipse:
        return Kind::Ellipse{};
    case Kind::capsule:
        return Kind::Capsule{};
    case Kind::line:
        return Kind::Line{reader.decodeRequired<QPointF>(QStringLiteral("from")),
                          reader.decodeRequired<QPointF>(QStringLiteral("to"))};
    case Kind::chart:
        return Kind::Chart{reader.decodeRequired<QList<double>>(QStringLiteral("values"))};
    case Kind::arc:
        return Kind::Arc{reader.decodeRequired<double>(QStringLiteral("start")),
                         reader.decodeRequired<double>(QStringLiteral("end"))};
    case Kind::ring:
        return Kind::Ring{};
    case Kind::path:
        return Kind::Path{reader.decodeRequired<QList<PathPoint>>(QStringLiteral("points")),
                          reader.decodeRequired<bool>(QStringLiteral("closed")),
                          reader.decodeRequired<bool>(QStringLiteral("stroked"))};
    }
    // Each case above returns, so a new Case value needs its own branch; reaching this statement
    // is undefined behaviour.
    Q_UNREACHABLE();
}

// The keys must match those read in decodeCase. Ellipse, capsule and ring have no branch because
// they carry no fields: their payload is the result of a writer that received nothing, and the
// case name alone tells them apart.
JSONValue encodeCase(const ParametricShape::Kind::Value &value) {
    using Kind = ParametricShape::Kind;
    ObjectWriter writer;
    if (const auto *rectangle = std::get_if<Kind::Rectangle>(&value)) {
        writer.encode(rectangle->cornerRadius, QStringLiteral("cornerRadius"));
        writer.encode(rectangle->continuous, QStringLiteral("continuous"));
    } else if (const auto *line = std::get_if<Kind::Line>(&value)) {
        writer.encode(line->from, QStringLiteral("from"));
        writer.encode(line->to, QStringLiteral("to"));
    } else if (const auto *chart = std::get_if<Kind::Chart>(&value)) {
        writer.encode(chart->values, QStringLiteral("values"));
    } else if (const auto *arc = std::get_if<Kind::Arc>(&value)) {
        writer.encode(arc->start, QStringLiteral("start"));
        writer.encode(arc->end, QStringLiteral("end"));
    } else if (const auto *path = std::get_if<Kind::Path>(&value)) {
        writer.encode(path->points, QStringLiteral("points"));
        writer.encode(path->closed, QStringLiteral("closed"));
        writer.encode(path->stroked, QStringLiteral("stroked"));
    }
    return writer.result();
}

} // namespace

// Writes exactly one case name with the fields under it, which is the form fromJSON insists on.
JSONValue ParametricShape::Kind::toJSON() const {
    ObjectWriter writer;
    writer.encode(encodeCase(m_value), caseName(kindCase()));
    return writer.result();
}

ParametricShape::Kind ParametricShape::Kind::fromJSON(const JSONValue &json) {
    const JSONValue::Object *object = json.objectValue();
    if (!object)
        throw DecodingError::typeMismatch(QStringLiteral("Dictionary"), json);
    // Keys other than the case names are ignored; exactly one case name must remain.
    std::optional<Case> found;
    const JSONValue *payload = nullptr;
    int count = 0;
    // Relies on the Case values being consecutive, with rectangle first and path last; a case
    // outside that range would not be looked up. The loop does not stop at the first hit, because
    // a second case name has to be counted too.
    for (int index = rectangle; index <= path; ++index) {
        const auto member = object->find(caseName(Case(index)));
        if (member == object->end())
            continue;
        ++count;
        found = Case(index);
        // Points into json, which outlives this call, so the payload is not copied.
        payload = &member->second;
    }
    // One case name beside an unrelated key counts 1 and passes. An empty object counts 0 and an
    // object with both a line and an arc counts 2, and both throw. Past this check found and
    // payload are set, so they can be dereferenced.
    if (count != 1)
        throw DecodingError(DecodingError::Case::typeMismatch,
                            QStringLiteral("Invalid number of keys found, expected one."));
    return decodeCase(*found, *payload);
}

JSONValue ParametricShape::Stroke::toJSON() const {
    ObjectWriter writer;
    writer.encode(width, QStringLiteral("width"));
    writer.encode(cap.rawValue(), QStringLiteral("cap"));
    writer.encode(join.rawValue(), QStringLiteral("join"));
    writer.encode(profile, QStringLiteral("profile"));
    return writer.result();
}

// Width, cap and join are mandatory. Without a profile the stroke is uniform, and paintedDrawing
// then writes a plain SVG stroke instead of a filled outline.
ParametricShape::Stroke ParametricShape::Stroke::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    Stroke stroke;
    stroke.width = reader.decodeRequired<double>(QStringLiteral("width"));
    stroke.cap = decodeText<Cap>(reader, QStringLiteral("cap"), "Cap");
    stroke.join = decodeText<Join>(reader, QStringLiteral("join"), "Join");
    stroke.profile = reader.decodeIfPresent<WidthProfile>(QStringLiteral("profile"));
    return stroke;
}

JSONValue ParametricShape::Paints::toJSON() const {
    ObjectWriter writer;
    writer.encode(fill, QStringLiteral("fill"));
    writer.encode(stroke, QStringLiteral("stroke"));
    writer.encode(strokePosition.rawValue(), QStringLiteral("strokePosition"));
    return writer.result();
}

// A missing fill or stroke is valid and means that part is not painted, while strokePosition is
// required even when there is no stroke to place.
ParametricShape::Paints ParametricShape::Paints::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    Paints paints;
    paints.fill = reader.decodeIfPresent<Fill>(QStringLiteral("fill"));
    paints.stroke = reader.decodeIfPresent<Fill>(QStringLiteral("stroke"));
    paints.strokePosition = decodeText<StrokePosition>(reader, QStringLiteral("strokePosition"), "StrokePosition");
    return paints;
}

JSONValue ParametricShape::Effects::toJSON() const {
    ObjectWriter writer;
    writer.encode(layerBlur, QStringLiteral("layerBlur"));
    writer.encode(intensity, QStringLiteral("intensity"));
    writer.encode(spread, QStringLiteral("spread"));
    return writer.result();
}

// Each value may be absent. Without a positive layerBlur the shape counts as unblurred, and
// overhang then ignores the spread as well.
ParametricShape::Effects ParametricShape::Effects::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    Effects effects;
    effects.layerBlur = reader.decodeIfPresent<double>(QStringLiteral("layerBlur"));
    effects.intensity = reader.decodeIfPresent<double>(QStringLiteral("intensity"));
    effects.spread = reader.decodeIfPresent<double>(QStringLiteral("spread"));
    return effects;
}

JSONValue ParametricShape::toJSON() const {
    ObjectWriter writer;
    writer.encode(kind, kindKey);
    writer.encode(size, sizeKey);
    writer.encode(stroke, strokeKey);
    writer.encode(paints, paintsKey);
    writer.encode(effects, effectsKey);
    return writer.result();
}

ParametricShape ParametricShape::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    Kind kind = reader.decodeRequired<Kind>(kindKey);
    const QSizeF size = reader.decodeRequired<QSizeF>(sizeKey);
    Stroke stroke = reader.decodeRequired<Stroke>(strokeKey);
    // Absent paints stay absent rather than becoming an empty Paints, because the two draw
    // differently: effectivePaints replaces absent paints with a white default, while a Paints
    // without fill and stroke paints nothing.
    std::optional<Paints> paints = reader.decodeIfPresent<Paints>(paintsKey);
    std::optional<Effects> effects = reader.decodeIfPresent<Effects>(effectsKey);
    return ParametricShape(std::move(kind), size, std::move(stroke), std::move(paints), effects);
}

} // namespace vorla
