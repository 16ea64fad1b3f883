/*
 * Edits the shadow of the selected groups, its kind and opacity as two separate parts. An update
 * takes the groups, reads their joint state and rebuilds the list of kinds behind the pop-up. The
 * pop-up's callback turns a chosen index back into a kind through that same list, so the list and
 * the titles on screen have to come from one update. Each write changes one part of a group's
 * shadow and hands the other back untouched.
 */
#include "App/InspectorSections/ShadowSection.h"

#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/PopUpControl.h"
#include "App/InspectorSections/PropertyWriter.h"
#include "App/InspectorSections/SectionScope.h"

namespace vorla {

namespace {

const QString changeShadow = QStringLiteral("Change Shadow");

} // namespace

ShadowSection::ShadowSection(InspectorController &inspector)
    : InspectorSection(inspector),
      m_label(new RowLabelView(QStringLiteral("Shadow"), QStringLiteral("square.stack.3d.down.right"))),
      m_kind(new PopUpControl(QStringLiteral("Shadow"))) {}

ShadowSection::~ShadowSection() {
    // Until the row takes them, the label and the pop-up belong to the section.
    if (!m_row) {
        delete m_label;
        delete m_kind;
    }
}

const QStringList &ShadowSection::kindTitles() {
    static const QStringList titles = {QStringLiteral("Neutral"), QStringLiteral("Chromatic"), QStringLiteral("Off")};
    return titles;
}

QWidget *ShadowSection::makeView() {
    // Up to ten times the standard darkness: the file may hold any opacity, and 1000 % keeps them all reachable.
    m_opacity = track(new NumberFieldView(NumberFormat{100, QStringLiteral("%"), 0, 10, 1}, QString(), QString(),
                                          QStringLiteral("Shadow")));
    m_opacity->set = [this](double value, bool live) { setOpacity(value, live); };
    // Dragging the label uses the field's own callback, so the callback has to be assigned before
    // this line.
    m_label->setScrub(fieldScrub(m_opacity, 0.01, m_opacity->set));
    m_kind->onSelect = [this](int index) {
        // An index with no kind behind it writes nothing.
        if (const auto kind = m_kinds.at(index))
            PropertyWriter::set(inspector(), m_ids, &IconGroup::shadow, changeShadow, false, [kind](Shadow value) {
                value.kind = *kind;
                return value;
            });
    };
    m_row = new InspectorRow(m_label, {m_kind, m_opacity}, false);
    m_section = new InspectorSectionView(QStringLiteral("Shadow"));
    m_section->add({m_row});
    return m_section;
}

bool ShadowSection::shows(const InspectorContext &context) {
    return !context.groups().isEmpty();
}

void ShadowSection::update(const InspectorContext &context) {
    m_ids = context.groups();
    setScope(SectionScope::of(m_ids));
    if (!m_section)
        return;
    const auto shadow = SelectionState<Shadow>::of(context.document(), m_ids, &IconGroup::shadow, context.appearance());
    if (!shadow)
        return;
    // A copy, so a reset acts on the groups this update showed even if the member has since moved
    // on to another selection.
    const QList<GroupID> ids = m_ids;
    const auto value = show(shadow->state, m_row, m_label,
                            [this, ids] { resetGroups(ids, &IconGroup::shadow, QStringLiteral("Reset Shadow")); });
    if (!value)
        return;
    QList<ShadowKind> kinds;
    QList<double> opacities;
    for (const Shadow &readable : shadow->readable) {
        kinds.append(readable.kind);
        opacities.append(readable.opacity);
    }
    m_kinds = TextChoices<ShadowKind>(value->kind, kindTitles());
    m_kind->setChoices(m_kinds.titles());
    // Differing kinds leave the pop-up without a choice. Two groups at 50 %, one Neutral and one
    // Chromatic, give an empty pop-up while the opacity still reads a plain 50 %.
    m_kind->select(differ(kinds) ? std::nullopt : m_kinds.index(value->kind));
    m_opacity->show(value->opacity, differ(opacities));
    // The shown shadow alone decides this, even when other selected groups have a different kind.
    const bool casts = value->kind.kind() != ShadowKind::Kind::noShadow;
    m_opacity->setEnabled(casts);
    m_label->setCanScrub(casts);
}

void ShadowSection::setOpacity(double value, bool live) {
    // The kind is kept, so changing the opacity does not switch on a shadow that is Off in one of
    // the groups.
    PropertyWriter::set(inspector(), m_ids, &IconGroup::shadow, changeShadow, live, [value](Shadow shadow) {
        shadow.opacity = value;
        return shadow;
    });
}

} // namespace vorla
