#pragma once

#include "CommandLaw.h"

#include "Editor/EditorDocument.h"
#include "Editor/EditorError.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"
#include "Support/Colors.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <map>

namespace vorla::test {

// A document of "icon.json" text, asset files and other files of the bundle.
inline EditorDocument documentFrom(const QByteArray &iconJson, const std::map<AssetName, QByteArray> &assets = {},
                                   const std::map<QString, QByteArray> &otherFiles = {}) {
    return EditorDocument(IconBundle(IconDocument::fromJsonData(iconJson), assets, otherFiles));
}

inline ParametricShape::Paints filled(const Fill &fill) {
    return ParametricShape::Paints{fill, std::nullopt, ParametricShape::StrokePosition::center};
}

inline ParametricShape::Paints stroked(const Fill &fill) {
    return ParametricShape::Paints{std::nullopt, fill, ParametricShape::StrokePosition::center};
}

// A sharp rectangle with a 24-point round stroke, sanitized as a shape asset stores it.
inline ParametricShape rectangleShape(QSizeF size, std::optional<ParametricShape::Paints> paints,
                                      std::optional<ParametricShape::Effects> effects = std::nullopt) {
    return ParametricShape(ParametricShape::Kind::Rectangle{}, size, ParametricShape::Stroke{}, std::move(paints),
                           std::move(effects))
        .sanitized();
}

// A line across its box, stroked in white unless it has paints.
inline ParametricShape lineShape(std::optional<ParametricShape::Paints> paints = std::nullopt) {
    return ParametricShape(ParametricShape::Kind::Line{{0, 0}, {1, 1}}, {100, 100}, ParametricShape::Stroke{},
                           std::move(paints), std::nullopt)
        .sanitized();
}

// Plain SVG artwork that is no shape asset, 24 points square and stretchable.
inline const QByteArray artworkSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M0 0h24v24z"/></svg>)";

} // namespace vorla::test
