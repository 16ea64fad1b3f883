/*
 * Edits opacity, blend mode and the glass flag with one set of rows that serves either layers or
 * groups. update stores the selection in m_target, and the alternative held by that variant
 * decides which owner type the templates and setters work on. The setters visit m_target when a
 * control reports a change, so they act on the selection of the latest update. m_modes belongs to
 * the blend mode pop-up: it is rebuilt with the choices and turns a chosen index back into a mode.
 */
#include "App/InspectorSections/OpacitySection.h"

#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/SwitchControl.h"
#include "App/InspectorSections/PropertyWriter.h"
#include "App/InspectorSections/SectionScope.h"

namespace vorla {

OpacitySection::OpacitySection(InspectorController &inspector) : InspectorSection(inspector) {}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList &OpacitySection::blendModeTitles() {
    static const QStringList titles = {"Normal",  "Multiply",   "Screen",     "Overlay",     "Darken",
                                       "Lighten", "Soft Light", "Hard Light", "Plus Darker", "Plus Lighter"};
    return titles;
}

QWidget *OpacitySection::makeView() {
    // The title is just a start value; update replaces it once it knows what is selected and how
    // many.
    m_section = new InspectorSectionView(QStringLiteral("Layer"));
    m_opacity =
        numberRow(QStringLiteral("Opacity"), QStringLiteral("drop"), NumberFormat{100, QStringLiteral("%"), 0, 1, 1},
                  QString(), [this](double value, bool live) { setOpacity(value, live); });
    m_blendMode = choiceRow(QStringLiteral("Blend Mode"), QStringLiteral("square.2.layers.3d"),
                            [this](int index) { setBlendMode(index); });
    m_glass = switchRow(QStringLiteral("Glass"), QStringLiteral("cube.transparent"), [this](bool on) { setGlass(on); });
    m_glass.row->setToolTip(QStringLiteral("Off: the layer is drawn flat, without Liquid Glass."));
    m_section->add({m_opacity.row, m_blendMode.row, m_glass.row});
    return m_section;
}

bool OpacitySection::shows(const InspectorContext &context) {
    return !context.layers().isEmpty() || !context.groups().isEmpty();
}

void OpacitySection::update(const InspectorContext &context) {
    // Layers win if the context has both. With neither, m_target becomes an empty list of groups.
    if (!context.layers().isEmpty())
        m_target = context.layers();
    else
        m_target = context.groups();
    // Runs before the view check, so the scope is right even while there are no rows.
    std::visit([this](const auto &ids) { setScope(SectionScope::of(ids)); }, m_target);
    if (!m_section)
        return;
    if (const auto *layers = std::get_if<QList<LayerID>>(&m_target)) {
        m_section->setTitle(layers->size() == 1 ? QStringLiteral("Layer") : QStringLiteral("Layers"));
        fill<IconLayer>(context, *layers);
    } else {
        // The variant has two alternatives and the layers were ruled out above, so this get cannot
        // throw.
        const auto &groups = std::get<QList<GroupID>>(m_target);
        m_section->setTitle(groups.size() == 1 ? QStringLiteral("Group") : QStringLiteral("Groups"));
        fill<IconGroup>(context, groups);
    }
}

// Owner cannot be deduced from IdentityOf<Owner>, so callers must name it, as in fill<IconLayer>.
// The opacity and blend mode code is shared because both owner types have members of the same
// names.
template <typename Owner>
void OpacitySection::fill(const InspectorContext &context, const QList<IdentityOf<Owner>> &ids) {
    const EditorDocument &document = context.document();
    const Appearance &appearance = context.appearance();
    const auto opacity = SelectionState<double>::of(document, ids, &Owner::opacity, appearance);
    // The states further down are read for the same ids and rely on this return when there is
    // nothing to read.
    if (!opacity)
        return;
    if (const auto value = show(opacity->state, m_opacity.row, m_opacity.label,
                                [this, ids] { reset<Owner>(ids, &Owner::opacity, QStringLiteral("Reset Opacity")); })) {
        m_opacity.field->show(*value, opacity->mixed);
        m_opacity.field->setEnabled(true);
    }

    const auto blendMode = SelectionState<BlendMode>::of(document, ids, &Owner::blendMode, appearance);
    if (const auto value = show(blendMode->state, m_blendMode.row, m_blendMode.label, [this, ids] {
            reset<Owner>(ids, &Owner::blendMode, QStringLiteral("Reset Blend Mode"));
        })) {
        m_modes = TextChoices<BlendMode>(*value, blendModeTitles());
        m_blendMode.popUp->setChoices(m_modes.titles());
        // The index refers to the choices set on the line above; a mixed selection leaves the
        // pop-up without a selected entry.
        m_blendMode.popUp->select(blendMode->mixed ? std::nullopt : m_modes.index(*value));
    }

    // The choice has to be made at compile time, because IconLayer::glass does not go with group
    // ids. The same row widget serves both owners, so layers must show it again after groups have
    // hidden it.
    if constexpr (std::is_same_v<Owner, IconLayer>) {
        m_glass.row->setHidden(false);
        const auto glass = SelectionState<bool>::of(document, ids, &IconLayer::glass, appearance);
        if (const auto value = show(glass->state, m_glass.row, m_glass.label, [this, ids] {
                reset<IconLayer>(ids, &IconLayer::glass, QStringLiteral("Reset Glass"));
            }))
            m_glass.control->setChecked(*value);
    } else {
        m_glass.row->setHidden(true);
    }
}

// The branch that does not fit Owner is discarded at compile time; otherwise layer ids would have
// to compile against resetGroups.
template <typename Owner>
void OpacitySection::reset(const QList<IdentityOf<Owner>> &ids, auto member, const QString &name) {
    if constexpr (std::is_same_v<Owner, IconGroup>)
        resetGroups(ids, member, name);
    else
        resetLayers(ids, member, name);
}

// ID is deduced from whichever list m_target holds, and OwnerOf turns it into the owner type, so
// one lambda picks the right member pointer for layers and for groups.
void OpacitySection::setOpacity(double value, bool live) {
    std::visit(
        [&]<typename ID>(const QList<ID> &ids) {
            PropertyWriter::set(inspector(), ids, &OwnerOf<ID>::opacity, QStringLiteral("Change Opacity"), live,
                                PropertyWriter::to(value));
        },
        m_target);
}

void OpacitySection::setBlendMode(int index) {
    const std::optional<BlendMode> mode = m_modes.at(index);
    // An index without a mode behind it changes nothing.
    if (!mode)
        return;
    std::visit(
        [&]<typename ID>(const QList<ID> &ids) {
            PropertyWriter::set(inspector(), ids, &OwnerOf<ID>::blendMode, QStringLiteral("Change Blend Mode"), false,
                                PropertyWriter::to(*mode));
        },
        m_target);
}

// Groups have no glass flag here, so the call does nothing while groups are the target.
void OpacitySection::setGlass(bool on) {
    if (const auto *layers = std::get_if<QList<LayerID>>(&m_target))
        PropertyWriter::set(inspector(), *layers, &IconLayer::glass, QStringLiteral("Change Glass"), false,
                            PropertyWriter::to(on));
}

} // namespace vorla
