#pragma once

#include "Shapes/ParametricShape.h"

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>

namespace vorla {

// Small monochrome glyphs of our own, named by symbol names ("rectangle", "circle", …), tinted with a
// palette's text colour. An unknown name gives a null icon.
class Symbols {
public:
    static QIcon icon(const QString &name, const QPalette &palette);
    // Whether a glyph exists for the name.
    static bool contains(const QString &name);
    // The symbol that stands for a shape's kind.
    static QString nameOf(const ParametricShape &shape);
    // The yellow every warning sign is drawn in, whatever the text colour around it, so that it reads as a warning.
    static QColor warningColor();
};

} // namespace vorla
