/*
 * Shows the opacity and lock of a single selected reference and writes changes back as
 * whole-reference commands. One lookup decides both whether the section appears and what it
 * displays. An update remembers the reference's identity and scope, then fills the rows. A row's
 * callback later goes through the shared edit path, which reads the reference from the inspector's
 * document again, so what is written starts from the document's state and not from values kept
 * since the update.
 */
#include "App/InspectorSections/ReferenceSection.h"

#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/SwitchControl.h"
#include "App/InspectorSections/SectionScope.h"

namespace vorla {

namespace {

// Empty unless the selection yields one element, that element is a reference, and the document
// still holds it. The last test is what lets update dereference its own lookup unchecked.
std::optional<ReferenceID> shownReference(const InspectorContext &context) {
    const std::optional<ElementID> single = context.selection().single();
    const ReferenceID *id = single ? single->referenceID() : nullptr;
    if (!id || !context.document().reference(*id))
        return std::nullopt;
    return *id;
}

} // namespace

ReferenceSection::ReferenceSection(InspectorController &inspector) : InspectorSection(inspector) {}

QWidget *ReferenceSection::makeView() {
    auto *section = new InspectorSectionView(QStringLiteral("Reference"));
    // The model stores a fraction from 0 to 1 and the field shows it times 100, so 0.35 reads as
    // 35 %.
    m_opacity = numberRow(QStringLiteral("Opacity"), QStringLiteral("drop"),
                          NumberFormat{100, QStringLiteral("%"), 0, 1, 1}, QString(), [this](double value, bool live) {
                              edit(QStringLiteral("Change Opacity"), live,
                                   [value](Reference &reference) { reference.opacity = value; });
                          });
    m_locked = switchRow(QStringLiteral("Locked"), QStringLiteral("lock"), [this](bool on) {
        edit(on ? QStringLiteral("Lock Reference") : QStringLiteral("Unlock Reference"), false,
             [on](Reference &reference) { reference.isLocked = on; });
    });
    m_locked.row->setToolTip(QStringLiteral("A locked reference can't be clicked or moved on the canvas."));
    section->add({m_opacity.row, m_locked.row});
    return section;
}

bool ReferenceSection::shows(const InspectorContext &context) { return shownReference(context).has_value(); }

void ReferenceSection::update(const InspectorContext &context) {
    const std::optional<ReferenceID> id = shownReference(context);
    if (!id)
        return;
    // The row callbacks get no context, so edit finds its target through this identity.
    m_id = id;
    setScope(SectionScope::of(m_id));
    if (!m_opacity.row)
        return;
    const Reference reference = *context.document().reference(*id);
    const bool editable = context.document().canEditReferences();
    m_opacity.field->show(reference.opacity, false);
    m_opacity.field->setEnabled(editable);
    m_opacity.label->setCanScrub(editable);
    m_locked.control->setChecked(reference.isLocked);
    m_locked.control->setEnabled(editable);
    m_locked.label->setCanScrub(editable);
}

void ReferenceSection::edit(const QString &name, bool live, const std::function<void(Reference &)> &change) {
    if (!m_id)
        return;
    const std::optional<Reference> reference = inspector().document().reference(*m_id);
    if (!reference)
        return;
    // The command carries a whole reference, so the change is made on a full copy and the other
    // properties go back as they were.
    Reference changed = *reference;
    change(changed);
    if (changed == *reference)
        return;
    inspector().perform(EditorCommand::setReference(*m_id, changed), name, live);
}

} // namespace vorla
