#pragma once

#include "App/Inspector/InspectorSection.h"

#include <QString>

#include <functional>

namespace vorla {

class SwitchControl;

// A row that turns a group property on or off and sets its amount, 0 to 100 %: the label (scrubbing the
// amount by 1 % per point), the switch, then the amount field. Made once by the section that shows it.
struct SwitchAmountRow {
    InspectorRow *row;
    RowLabelView *label;
    SwitchControl *control;
    NumberFieldView *field;

    // `toggle` gets the switch's new state; `set` the amount in model units and whether it is a live step.
    static SwitchAmountRow make(InspectorSection &section, const QString &title, const QString &symbol,
                                std::function<void(bool)> toggle, std::function<void(double, bool)> set);
};

} // namespace vorla
