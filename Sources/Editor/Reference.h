#pragma once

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

    // Exact comparison: QRectF's own == is fuzzy, and an edit that moves a reference by a hair is an edit.
    friend bool operator==(const Reference &a, const Reference &b);
};

} // namespace vorla
