/*
 * Writes a shape as an SVG that carries its own JSON recipe, and reads the shape back only when
 * the picture still matches that recipe's digest. svgParts() makes the root tag and the drawing;
 * the static svg() hashes the two joined and puts the metadata between them. fromSvg() reverses
 * this: it cuts the metadata out, hashes the remaining bytes and compares. Both directions insist
 * on a sane shape, the writer by switching to the sanitized copy, the reader by returning none.
 */
#include "Shapes/ParametricShape.h"

#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONValue.h"
#include "IconFormat/JSONWriter.h"
#include "IconFormat/ObjectReader.h"
#include "Platform/Path.h"
#include "SVG/SVGNumber.h"
#include "Shapes/PathData.h"

#include <QCryptographicHash>

#include <cmath>
#include <limits>

namespace vorla {

namespace {

// The metadata tags a shape asset may carry right after its root tag: the current one first, then the one an
// earlier version wrote, which is still read but never written.
const QByteArray currentTag = QByteArrayLiteral("<metadata id=\"com.drumwettle.vorla.shape\">");
const QByteArray legacyTag = QByteArrayLiteral("<metadata id=\"com.drumwettle.plumtor.shape\">");
const QByteArray metadataEnd = QByteArrayLiteral("</metadata>");

// Where the root tag must have ended.
constexpr qsizetype rootTagLimit = 512;

QByteArray digest(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The index of the ">" that ends the root tag, when it comes early enough.
std::optional<qsizetype> rootTagEnd(const QByteArray &data) {
    // Only the first 512 bytes are searched, and the first ">" found is taken as the end, so the
    // root tag must not hold one inside an attribute value.
    const qsizetype end = data.left(rootTagLimit).indexOf('>');
    if (end < 0)
        return std::nullopt;
    return end;
}

// The recipe spells numbers JSON cannot hold as the strings "inf", "-inf" and "nan"; no text of a shape
// is one of these, so every such string stands for its number.
JSONValue withNonFiniteNumbers(const JSONValue &value) {
    // Rebuilds arrays and objects recursively and leaves keys alone. It undoes the asStrings
    // option used when the recipe is written.
    switch (value.kind()) {
    case JSONValue::Kind::string: {
        const QString &text = *value.stringValue();
        if (text == u"inf")
            return JSONValue(std::numeric_limits<double>::infinity());
        if (text == u"-inf")
            return JSONValue(-std::numeric_limits<double>::infinity());
        if (text == u"nan")
            return JSONValue(std::numeric_limits<double>::quiet_NaN());
        return value;
    }
    case JSONValue::Kind::array: {
        JSONValue::Array array;
        array.reserve(value.arrayValue()->size());
        for (const JSONValue &element : *value.arrayValue())
            array.append(withNonFiniteNumbers(element));
        return JSONValue(std::move(array));
    }
    case JSONValue::Kind::object: {
        JSONValue::Object object;
        for (const auto &[key, member] : *value.objectValue())
            object.emplace(key, withNonFiniteNumbers(member));
        return JSONValue(std::move(object));
    }
    default:
        return value;
    }
}

} // namespace

QByteArray ParametricShape::svg() const {
    const ParametricShape sane = sanitized();
    // Sanitizing is idempotent, so the copy passes this test and the recursion ends after one
    // step. A sanitized() that left a NaN behind would recurse without end.
    if (!(sane == *this))
        return sane.svg();
    const auto [root, drawing] = svgParts(OutsideStroke::masked);
    return svg(root, drawing, *this);
}

QByteArray ParametricShape::drawingSvg() const {
    const ParametricShape sane = sanitized();
    if (!(sane == *this))
        return sane.drawingSvg();
    const auto [root, drawing] = svgParts(OutsideStroke::cutOut);
    return root + drawing;
}

std::pair<QByteArray, QByteArray> ParametricShape::svgParts(OutsideStroke outside) const {
    const double margin = overhang();
    // Grows the box equally on all sides: a 512 by 512 shape with an overhang of 12 gets a box
    // from (-12, -12) that is 536 wide and high.
    const QRectF box(-margin, -margin, size.width() + 2 * margin, size.height() + 2 * margin);
    QString drawing;
    // A blur takes precedence over the other two forms. The outside mode reaches only
    // paintedDrawing(), so blurred and plain shapes come out the same in both modes.
    if (const std::optional<double> blur = drawnBlur()) {
        drawing = blurredDrawing(*blur, box);
    } else if (!paints && !stroke.profile) {
        drawing = QStringLiteral("<path d=\"") + pathData(path()) + QStringLiteral("\" ");
        if (isStroked()) {
            drawing += QStringLiteral("fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"") + svgNumber(stroke.width, 3) +
                       QStringLiteral("\" stroke-linecap=\"") + stroke.cap.rawValue() +
                       QStringLiteral("\" stroke-linejoin=\"") + stroke.join.rawValue() + u'"';
        } else {
            drawing += QStringLiteral("fill=\"#FFFFFF\"");
        }
        drawing += QStringLiteral("/>");
    } else {
        // A shape without paints gets here when its stroke has a width profile, which a plain
        // stroke-width cannot express; it is then painted in its effective white.
        drawing = paintedDrawing(paints.value_or(effectivePaints()), box, outside);
    }
    // The closing tag belongs to the drawing, so root and drawing joined are a complete document,
    // with or without metadata between them.
    drawing += QStringLiteral("</svg>");
    return {svgRootTag(box).toUtf8(), drawing.toUtf8()};
}

QByteArray ParametricShape::svg(const QByteArray &root, const QByteArray &drawing, const ParametricShape &recipe) {
    JSONValue::Object object;
    // The digest covers the document without its metadata, since it is itself stored in there.
    object.emplace(QStringLiteral("drawing"), QString::fromLatin1(digest(root + drawing)));
    object.emplace(QStringLiteral("shape"), recipe.toJSON());
    // Escaped slashes keep the closing metadata tag out of the JSON text.
    const JSONWriter::Options options{JSONWriter::Layout::compact, true, JSONWriter::NonFinite::asStrings};
    QByteArray json;
    try {
        json = JSONWriter::write(JSONValue(std::move(object)), options);
    } catch (const EncodingError &) {
        // The picture remains drawable, but fromSvg() will find no recipe in it.
        return root + drawing;
    }
    return root + currentTag + json + metadataEnd + drawing;
}

std::optional<ParametricShape> ParametricShape::fromSvg(const QByteArray &svg) {
    if (!svg.startsWith("<svg "))
        return std::nullopt;
    const std::optional<qsizetype> rootEnd = rootTagEnd(svg);
    if (!rootEnd)
        return std::nullopt;
    const qsizetype tagStart = *rootEnd + 1;
    qsizetype recipeStart = -1;
    for (const QByteArray &tag : {currentTag, legacyTag}) {
        if (QByteArrayView(svg).sliced(tagStart).startsWith(tag)) {
            recipeStart = tagStart + tag.size();
            break;
        }
    }
    if (recipeStart < 0)
        return std::nullopt;
    // The first closing tag is the right one because slashes inside the JSON are escaped.
    const qsizetype recipeEnd = svg.indexOf(metadataEnd, recipeStart);
    if (recipeEnd < 0)
        return std::nullopt;

    ParametricShape shape;
    QString drawnDigest;
    try {
        ObjectReader recipe(withNonFiniteNumbers(JSONParser::parse(svg.sliced(recipeStart, recipeEnd - recipeStart))));
        drawnDigest = recipe.decodeRequired<QString>(QStringLiteral("drawing"));
        shape = ParametricShape::fromJSON(recipe.decodeRequired<JSONValue>(QStringLiteral("shape")));
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    // Joins the bytes before and after the metadata, which must equal root + drawing as hashed by
    // svg(). One changed byte in either part, even whitespace, makes the digests differ.
    const QByteArray drawn = svg.first(tagStart) + svg.sliced(recipeEnd + metadataEnd.size());
    if (drawnDigest != QLatin1StringView(digest(drawn)))
        return std::nullopt;
    // fromJSON() does not sanitize, so a recipe with, say, a corner radius of -5 gets this far and
    // is turned away here. A NaN fails too, being unequal to itself.
    if (!(shape.sanitized() == shape))
        return std::nullopt;
    return shape;
}

std::optional<QByteArray> ParametricShape::renamingLegacyMetadata(const QByteArray &data) {
    const std::optional<qsizetype> rootEnd = rootTagEnd(data);
    if (!rootEnd || !QByteArrayView(data).sliced(*rootEnd + 1).startsWith(legacyTag))
        return std::nullopt;
    // Swaps only the tag. The digest leaves the metadata out, so it still matches afterwards and
    // the recipe stays readable.
    return data.first(*rootEnd + 1) + currentTag + data.sliced(*rootEnd + 1 + legacyTag.size());
}

} // namespace vorla
