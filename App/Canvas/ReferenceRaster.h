#pragma once

#include "Editor/Reference.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vorla {

// The bitmaps of reference pictures on the canvas, at the canvas's density as for artwork. A picture is
// identified by its file name in the sidecar, not by its bytes; it has no fill, no colour rewriting and no
// alpha grid.
class ReferenceRaster {
public:
    ReferenceRaster() = delete;

    struct Key {
        QString image;
        int pixelWidth = 1;
        int pixelHeight = 1;

        friend bool operator==(const Key &, const Key &) = default;
    };

    // None unless the frame's size is finite and positive.
    static std::optional<Key> key(const Reference &reference, double pixelsPerPoint);
    // Blocking, for worker threads. A null image when the bytes cannot be drawn.
    static QImage make(const Key &key, const QByteArray &bytes);
    // The size a newly placed picture takes: the size it reports, its longer side brought down to 1024 points
    // (never up), each side rounded. None for a picture that cannot be read or reports no area. Blocking (SVG and
    // PDF are measured in the drawing helper): worker threads only.
    static std::optional<QSizeF> naturalSize(const QByteArray &bytes);
};

inline size_t qHash(const ReferenceRaster::Key &key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.image, key.pixelWidth, key.pixelHeight);
}

} // namespace vorla
