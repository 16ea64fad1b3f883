/*
 * Shows the selected groups' translucency and blur, each as a switch with an amount, and writes
 * changes back through PropertyWriter. makeView builds the two rows with one callback for the
 * switch and one for the amount; update stores the ids those callbacks use and then fills the
 * rows. The two values differ in shape, which explains why their code is not symmetrical:
 * translucency keeps its amount while it is off, whereas blur that is off has no amount at all.
 */
#include "App/InspectorSections/MaterialSection.h"

#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/SwitchControl.h"
#include "App/InspectorSections/PropertyWriter.h"
#include "App/InspectorSections/SectionScope.h"

namespace vorla {

MaterialSection::MaterialSection(InspectorController &inspector) : InspectorSection(inspector) {}

QWidget *MaterialSection::makeView() {
    m_section = new InspectorSectionView(QStringLiteral("Material"));
    // Both callbacks copy this name, since they run long after the local variable is gone.
    const QString changeTranslucency = QStringLiteral("Change Translucency");
    m_translucency = SwitchAmountRow::make(
        *this, QStringLiteral("Translucency"), QStringLiteral("circle.dashed"),
        [this, changeTranslucency](bool on) {
            // Flips the flag in the value it is given and keeps the amount, so switching off and
            // on again returns to the same translucency.
            PropertyWriter::set(inspector(), m_ids, &IconGroup::translucency, changeTranslucency, false,
                                [on](Translucency value) {
                                    value.enabled = on;
                                    return value;
                                });
        },
        [this, changeTranslucency](double amount, bool live) {
            // Writes a whole value with the flag on, so an amount set for several groups also
            // switches on those that were off.
            PropertyWriter::set(inspector(), m_ids, &IconGroup::translucency, changeTranslucency, live,
                                PropertyWriter::to(Translucency{true, amount}));
        });
    const QString changeBlur = QStringLiteral("Change Blur");
    m_blur = SwitchAmountRow::make(
        *this, QStringLiteral("Blur"), QStringLiteral("aqi.medium"),
        [this, changeBlur](bool on) {
            // Off keeps no amount, so switching on always starts again from the standard amount.
            PropertyWriter::set(
                inspector(), m_ids, &IconGroup::blurMaterial, changeBlur, false,
                PropertyWriter::to(on ? BlurMaterial::amount(IconDefaults::blurAmount) : BlurMaterial::off()));
        },
        [this, changeBlur](double amount, bool live) {
            // A blur with an amount counts as on, so no separate flag has to be written here.
            PropertyWriter::set(inspector(), m_ids, &IconGroup::blurMaterial, changeBlur, live,
                                PropertyWriter::to(BlurMaterial::amount(amount)));
        });
    m_section->add({m_translucency.row, m_blur.row});
    return m_section;
}

bool MaterialSection::shows(const InspectorContext &context) {
    return !context.groups().isEmpty();
}

void MaterialSection::update(const InspectorContext &context) {
    m_ids = context.groups();
    setScope(SectionScope::of(m_ids));
    // The callbacks and the scope depend on the lines above; the rows themselves exist only after
    // makeView.
    if (!m_section)
        return;
    fillTranslucency(context);
    fillBlur(context);
}

void MaterialSection::fillTranslucency(const InspectorContext &context) {
    const Appearance &appearance = context.appearance();
    const auto translucency =
        SelectionState<Translucency>::of(context.document(), m_ids, &IconGroup::translucency, appearance);
    if (!translucency)
        return;
    const QList<GroupID> ids = m_ids;
    const auto value = show(translucency->state, m_translucency.row, m_translucency.label, [this, ids] {
        resetGroups(ids, &IconGroup::translucency, QStringLiteral("Reset Translucency"));
    });
    if (!value)
        return;
    // Groups that differ only in being switched on or off share the amount.
    QList<double> amounts;
    for (const Translucency &readable : translucency->readable)
        amounts.append(readable.value);
    m_translucency.control->setChecked(value->enabled);
    // Both tests are needed. Groups at (on, 0.5) and (off, 0.5) are mixed but share the amount, so
    // 0.5 is shown; 0.3 beside 0.6 appears as mixed.
    m_translucency.field->show(value->value, translucency->mixed && differ(amounts));
    m_translucency.field->setEnabled(value->enabled);
    // The label is a second way to change the amount, and any amount written switches the property
    // on, so it is blocked together with the field.
    m_translucency.label->setCanScrub(value->enabled);
}

void MaterialSection::fillBlur(const InspectorContext &context) {
    const Appearance &appearance = context.appearance();
    const auto blur = SelectionState<BlurMaterial>::of(context.document(), m_ids, &IconGroup::blurMaterial, appearance);
    if (!blur)
        return;
    const QList<GroupID> ids = m_ids;
    const auto value = show(blur->state, m_blur.row, m_blur.label,
                            [this, ids] { resetGroups(ids, &IconGroup::blurMaterial, QStringLiteral("Reset Blur")); });
    if (!value)
        return;
    // Off counts as -1 here, so that off next to any amount shows as mixed.
    QList<double> amounts;
    for (const BlurMaterial &readable : blur->readable)
        amounts.append(readable.amountValue().value_or(-1));
    const bool on = !value->isOff();
    m_blur.control->setChecked(on);
    // Blur that is off shows the standard amount, which is also what switching it on writes. Two
    // groups that are off give -1 and -1 and are not mixed; one off beside one at 0.5 gives -1 and
    // 0.5 and is.
    m_blur.field->show(value->amountValue().value_or(IconDefaults::blurAmount), differ(amounts));
    m_blur.field->setEnabled(on);
    m_blur.label->setCanScrub(on);
}

} // namespace vorla
