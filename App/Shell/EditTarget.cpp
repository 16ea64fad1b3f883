/*
 * Climbs the parent chain, cross-casting each widget, since EditTarget is no QWidget; null focus
 * gives null.
 */
#include "App/Shell/EditTarget.h"

#include <QWidget>

namespace vorla {

EditTarget *EditTarget::of(QWidget *focused) {
    for (QWidget *widget = focused; widget; widget = widget->parentWidget())
        if (auto *target = dynamic_cast<EditTarget *>(widget))
            return target;
    return nullptr;
}

} // namespace vorla
