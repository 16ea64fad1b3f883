/*
 * Builds one inspector row from a switch, an amount field and a scrubbable label, and returns
 * pointers to its parts for the section.
 */
#include "App/InspectorSections/SwitchAmountRow.h"

#include "App/Inspector/SwitchControl.h"

namespace vorla {

SwitchAmountRow SwitchAmountRow::make(InspectorSection &section, const QString &title, const QString &symbol,
                                      std::function<void(bool)> toggle, std::function<void(double, bool)> set) {
    auto *control = new SwitchControl(title);
    control->onChange = std::move(toggle);
    auto *field = section.track(
        new NumberFieldView(NumberFormat{100, QStringLiteral("%"), 0, 1, 1}, QString(), QString(), title));
    // The field takes a copy because the scrub below moves the original away, so this line has to
    // come first.
    field->set = set;
    auto *label = new RowLabelView(title, symbol);
    label->setScrub(section.fieldScrub(field, 0.01, std::move(set)));
    auto *row = new InspectorRow(label, {control, field}, false);
    return {row, label, control, field};
}

} // namespace vorla
