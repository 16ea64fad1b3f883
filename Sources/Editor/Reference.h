#pragma once

#include "IconFormat/JSONValue.h"

#include <QRectF>
#include <QString>

namespace vorla {

// A picture placed on the canvas to trace or compare with. Its image is a file of the sidecar folder,
// named by `image`; several references may share one file.
struct Reference {
    QString name;
    QString image;
    QRectF frame; // canvas points, origin top left, y down
    double opacity = 1;
    bool isHidden = false;
    bool isLocked = false;

    // The form a reference travels in outside the sidecar file: "name", "image", "frame" as
    // [[x, y], [width, height]], "opacity", "isHidden", "isLocked", all required. Throws DecodingError.
    static Reference fromJSON(const JSONValue &json);
    JSONValue toJSON() const;

    // Exact comparison: QRectF's own == is fuzzy, and an edit that moves a reference by a hair is an edit.
    friend bool operator==(const Reference &a, const Reference &b);
};

} // namespace vorla
