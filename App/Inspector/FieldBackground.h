#pragma once

#include <QPalette>
#include <QRect>

class QPainter;

namespace vorla {

// The look the colour picker's value and hex fields share: a rounded fill, with an accent ring while focused.
class FieldBackground {
public:
    static void draw(QPainter &painter, const QRect &rect, const QPalette &palette, bool focused);
};

} // namespace vorla
