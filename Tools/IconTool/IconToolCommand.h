#pragma once

#include "Rendering/Rendition.h"
#include "Rendering/Tint.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorla {

// One run of the tool, read from its command line:
//   ictool --version
//   ictool <bundle> --export-image --output-file <png> --platform iOS --rendition <name>
//          --width <points> --height <points> --scale <factor> [--tint-color <hue> --tint-strength <strength>]
// The options after the bundle may come in any order, each at most once.
struct IconToolCommand {
    enum class Action { version, exportImage };

    // Largest side of the image written, in pixels (width or height times the scale).
    static constexpr int maximumPixelSide = 10240;

    Action action = Action::version;
    QString bundle;
    QString outputFile;
    Rendition rendition = Rendition::default_;
    int width = 0;
    int height = 0;
    int scale = 1;
    std::optional<double> tintHue;
    std::optional<double> tintStrength;

    // Throws IconToolError (usage) on anything it does not accept.
    static IconToolCommand fromArguments(const QStringList &arguments);

    // The tint asked for, the standard one's hue or strength standing in for what is not given.
    Tint tint() const {
        return Tint(tintHue.value_or(Tint::standard().hue), tintStrength.value_or(Tint::standard().strength));
    }

    // The size of the image written: width and height times the scale.
    QSize pixelSize() const { return QSize(width * scale, height * scale); }

    friend bool operator==(const IconToolCommand &, const IconToolCommand &) = default;
};

} // namespace vorla
