#pragma once

#include <QByteArray>
#include <QImage>

namespace vorla {

// The tool's picture as PNG bytes: 8-bit RGBA with straight alpha, tagged sRGB. Written with libpng itself: Qt's
// image writer loads every image format plugin on the system, and the libraries they need, before it settles on
// its own PNG writer, which costs a tool run more than drawing a thumbnail does.
class PngEncoder {
public:
    // Throws IconToolError (output) when the image is null or libpng fails.
    static QByteArray encode(const QImage &image);
};

} // namespace vorla
