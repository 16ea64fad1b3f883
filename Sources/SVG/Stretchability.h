#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace vorla {

// Whether SVG artwork can be drawn at any width and height by rewriting its root tag: it needs a usable viewBox
// (its own, or one made from plain width and height), and either preserveAspectRatio "none" or lengths whose
// aspect matches the box, since otherwise the artwork would be letterboxed rather than stretched.
class Stretchability {
public:
    // From the root's width, height, viewBox and preserveAspectRatio texts; nothing when it cannot stretch.
    static std::optional<Stretchability> fromWidth(const std::optional<QString> &width,
                                                   const std::optional<QString> &height,
                                                   const std::optional<QString> &viewBox,
                                                   const std::optional<QString> &preserveAspectRatio);

    // The viewBox a stretch must add, as x, y, width, height; nothing when the artwork's own one stays.
    std::optional<std::array<double, 4>> viewBoxToWrite;

    bool operator==(const Stretchability &) const = default;
};

// Whether the SVG's root attributes, read with the XML parser, allow a stretch.
bool svgCanStretch(const QByteArray &data);

// The SVG with only its root start tag rewritten to the size: the new width and height, a viewBox when it had
// none, and preserveAspectRatio "none"; every other byte is copied unchanged. Only a root tag that ends within
// the first 64 KiB is found. Nothing when the size is not finite and positive or the SVG cannot stretch.
std::optional<QByteArray> svgStretched(const QByteArray &data, const QSizeF &size);

} // namespace vorla
