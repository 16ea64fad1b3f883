/*
 * Decides whether an SVG can fill any width and height, and rewrites its root start tag to make it
 * do so. The yes-or-no question reads the root's attributes with the XML parser, while the rewrite
 * takes texts and byte offsets from a bounded byte scan. Both hand the same four texts to one
 * decision, which also says whether a viewBox has to be added. The rewrite then splices a new tag
 * between untouched bytes, so the rest of the document is never re-encoded.
 */
#include "SVG/Stretchability.h"

#include "SVG/RootTag.h"
#include "SVG/SVGIntrinsicSize.h"
#include "SVG/SVGNumber.h"

#include <QByteArrayView>

#include <cmath>

namespace vorla {

namespace {

// The root tag of real artwork sits far before this; a bound keeps the scan of a huge file cheap.
constexpr qsizetype rootTagScanLimit = 64 * 1024;

// Relative, so that rounded lengths still match: 100 by 33.333 against a box of 300 by 100 is off
// by about 0.00001 and passes.
constexpr double aspectTolerance = 0.0001;

bool isPositiveLength(double value) {
    return std::isfinite(value) && value > 0;
}

// An absent text and one that is not a plain length both give nothing, so callers cannot tell them
// apart.
std::optional<double> length(const std::optional<QString> &text) {
    return text ? userUnits(*text) : std::nullopt;
}

bool isNone(QStringView text) {
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text == u"none";
}

// Keeps an absent attribute apart from an empty one: a viewBox that is present but unusable rules
// out a stretch, an absent one can be made from the lengths.
std::optional<QString> attribute(const QHash<QString, QString> &attributes, const QString &name) {
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::nullopt : std::optional<QString>(*found);
}

// The value is written without escaping, which suffices for the numbers and the "none" passed
// here; other text would need it.
void appendAttribute(QByteArray &tag, const char *name, const QString &value) {
    tag += ' ';
    tag += name;
    tag += "=\"";
    tag += value.toUtf8();
    tag += '"';
}

} // namespace

std::optional<Stretchability> Stretchability::fromWidth(const std::optional<QString> &width,
                                                        const std::optional<QString> &height,
                                                        const std::optional<QString> &viewBox,
                                                        const std::optional<QString> &preserveAspectRatio) {
    const std::optional<double> w = length(width);
    const std::optional<double> h = length(height);
    // Lengths that are infinite could only give a box of infinite size.
    const bool hasLengths = w && h && isPositiveLength(*w) && isPositiveLength(*h);
    const QList<double> numbers = svgViewBoxNumbers(viewBox.value_or(QString()));

    Stretchability stretchability;
    std::array<double, 4> box;
    // An unusable viewBox is refused even when the lengths are good: the rewrite keeps the
    // artwork's own viewBox, so adding another would repeat the attribute.
    if (numbers.size() == 4 && std::isfinite(numbers[0]) && std::isfinite(numbers[1]) && isPositiveLength(numbers[2]) &&
        isPositiveLength(numbers[3]))
        box = {numbers[0], numbers[1], numbers[2], numbers[3]};
    else if (viewBox)
        return std::nullopt;
    else if (hasLengths) {
        box = {0, 0, *w, *h};
        stretchability.viewBoxToWrite = box;
    } else
        return std::nullopt;

    if (preserveAspectRatio && isNone(*preserveAspectRatio))
        return stretchability;
    // Without two positive lengths there is no aspect to compare and the box alone decides. With
    // 300 by 100 against a box of 100 by 50, 3 / 2 - 1 gives 0.5 and the stretch is refused.
    if (w && h && *w > 0 && *h > 0) {
        const double mismatch = std::abs((*w / *h) / (box[2] / box[3]) - 1);
        // Negated so that NaN, as from two infinite lengths, is refused too.
        if (!(mismatch < aspectTolerance))
            return std::nullopt;
    }
    return stretchability;
}

bool svgCanStretch(const QByteArray &data) {
    const auto attributes = svgRootAttributes(data);
    if (!attributes)
        return false;
    return Stretchability::fromWidth(attribute(*attributes, QStringLiteral("width")),
                                     attribute(*attributes, QStringLiteral("height")),
                                     attribute(*attributes, QStringLiteral("viewBox")),
                                     attribute(*attributes, QStringLiteral("preserveAspectRatio")))
        .has_value();
}

std::optional<QByteArray> svgStretched(const QByteArray &data, const QSizeF &size) {
    if (!isPositiveLength(size.width()) || !isPositiveLength(size.height()))
        return std::nullopt;
    const QByteArrayView bytes(data);
    // The shortened view starts at the same byte as the data, so the tag's offsets also hold in
    // the whole buffer.
    const auto tag = RootTag::fromBytes(bytes.first(std::min(data.size(), rootTagScanLimit)));
    if (!tag)
        return std::nullopt;
    const auto stretchability =
        Stretchability::fromWidth(tag->width, tag->height, tag->viewBox, tag->preserveAspectRatio);
    if (!stretchability)
        return std::nullopt;

    QByteArray result;
    result.reserve(data.size() + 128);
    result += bytes.first(tag->range.begin);
    result += '<';
    // Copied with any prefix, so that it still matches the end tag further on.
    result += bytes.sliced(tag->name.begin, tag->name.end - tag->name.begin);
    for (const RootTag::Attribute &kept : tag->attributes) {
        if (kept.isReplaced)
            continue;
        result += ' ';
        // Raw bytes keep the original quotes and character references.
        result += bytes.sliced(kept.text.begin, kept.text.end - kept.text.begin);
    }
    appendAttribute(result, "width", svgNumber(size.width(), 4));
    appendAttribute(result, "height", svgNumber(size.height(), 4));
    if (const auto &box = stretchability->viewBoxToWrite) {
        appendAttribute(result, "viewBox",
                        QStringList{svgNumber((*box)[0], 4), svgNumber((*box)[1], 4), svgNumber((*box)[2], 4),
                                    svgNumber((*box)[3], 4)}
                            .join(u' '));
    }
    appendAttribute(result, "preserveAspectRatio", QStringLiteral("none"));
    result += tag->isEmpty ? "/>" : ">";
    result += bytes.sliced(tag->range.end);
    return result;
}

} // namespace vorla
