/*
 * Builds and refreshes the inspector rows for the glass look of the selected groups: two pop-ups,
 * a refraction switch, and a pad beside two number fields. makeView creates the controls and wires
 * them to edits; update stores the group ids and then fills the rows from the context's document
 * and appearance. The control callbacks read m_ids when they run, so they act on the selection of
 * the latest update, while the reset callbacks carry a copy of the ids they were shown for.
 * m_lightings and m_speculars turn a pop-up index back into a value, so they must be rebuilt
 * together with the choices of their pop-up.
 */
#include "App/InspectorSections/LiquidGlassSection.h"

#include "App/Inspector/Differ.h"
#include "App/Inspector/FieldText.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/RefractionPadView.h"
#include "App/Inspector/ScrubbingView.h"
#include "App/Inspector/SwitchControl.h"
#include "App/InspectorSections/PropertyWriter.h"
#include "App/InspectorSections/SectionScope.h"

#include <QBoxLayout>

namespace vorla {

namespace {

const QStringList lightingTitles = {QStringLiteral("Individual"), QStringLiteral("Combined")};

// Puts one tip on the field, its accessory and its text field, so that hovering over any of the
// three shows the same text.
void setToolTips(NumberFieldView *field, const QString &tip) {
    field->setToolTip(tip);
    field->accessory()->setToolTip(tip);
    field->textField()->setToolTip(tip);
}

} // namespace

// The pad is made here and not in makeView, so pad() is usable before there is a view; the two
// number fields stay null until then.
LiquidGlassSection::LiquidGlassSection(InspectorController &inspector)
    : InspectorSection(inspector), m_pad(new RefractionPadView) {}

// m_padRow doubles as the ownership flag. makeView sets it after the pad has gone into a layout
// whose widget becomes the pad's Qt parent, and from then on that parent deletes it.
LiquidGlassSection::~LiquidGlassSection() {
    // Until the view takes it, the pad belongs to the section.
    if (!m_padRow)
        delete m_pad;
}

// No value and an unknown value are different cases: an empty optional reads "Automatic", while a
// value of kind other leaves the switch and reads "Other".
QString LiquidGlassSection::specularTitle(const std::optional<Specular> &specular) {
    if (!specular)
        return QStringLiteral("Automatic");
    switch (specular->kind()) {
    case Specular::Kind::off:
        return QStringLiteral("Off");
    case Specular::Kind::on:
        return QStringLiteral("On");
    case Specular::Kind::inside:
        return QStringLiteral("Inside");
    case Specular::Kind::outside:
        return QStringLiteral("Outside");
    case Specular::Kind::other:
        break;
    }
    return QStringLiteral("Other");
}

QWidget *LiquidGlassSection::makeView() {
    m_section = new InspectorSectionView(QStringLiteral("Liquid Glass"));
    m_mode = choiceRow(QStringLiteral("Mode"), QStringLiteral("square.on.square"), [this](int index) {
        if (const auto lighting = m_lightings.at(index))
            PropertyWriter::set(inspector(), m_ids, &IconGroup::lighting, QStringLiteral("Change Mode"), false,
                                PropertyWriter::to(*lighting));
    });
    m_mode.row->setToolTip(
        QStringLiteral("Individual: each layer is its own piece of glass. Combined: the group's layers are one."));
    m_specular =
        choiceRow(QStringLiteral("Specular"), QStringLiteral("sun.max"), [this](int index) { setSpecular(index); });
    // Changes the enabled flag and nothing else in the value it is given, so strength and depth
    // survive switching off and on again.
    m_refraction = switchRow(QStringLiteral("Refraction"), QStringLiteral("camera.filters"), [this](bool on) {
        PropertyWriter::set(inspector(), m_ids, &IconGroup::refractivity, QStringLiteral("Change Refraction"), false,
                            [on](Refractivity value) {
                                value.enabled = on;
                                return value;
                            });
    });

    // The strength runs from -1 to 1 and the depth below from 0 to 1, so a negative value is
    // possible for the strength alone.
    m_strength = track(new NumberFieldView(NumberFormat{100, QStringLiteral("%"), -1, 1, 0}, QStringLiteral("angle"),
                                           QString(), QStringLiteral("Strength")));
    // The empty optional leaves the depth as it is. Scrubbing the strength of two groups with
    // depths 0.2 and 0.6 keeps both depths; the pad, by contrast, sends both numbers and makes the
    // groups equal.
    m_strength->set = [this](double value, bool live) { setRefraction(live, value, std::nullopt); };
    setToolTips(m_strength,
                QStringLiteral("Strength: how much the glass bends what's behind it. Below 0 it bends the other way."));
    m_depth = track(new NumberFieldView(NumberFormat{100, QStringLiteral("%"), 0, 1, 0},
                                        QStringLiteral("arrow.up.and.down"), QString(), QStringLiteral("Depth")));
    m_depth->set = [this](double value, bool live) { setRefraction(live, std::nullopt, value); };
    setToolTips(m_depth, QStringLiteral("Depth: how far in from the edges the glass bends."));
    m_pad->set = [this](double strength, double depth, bool live) { setRefraction(live, strength, depth); };
    InspectorController *controller = &inspector();
    // The pad's steps arrive through set with their live flag, and this commits the live edit at
    // the end. The lambda holds the controller and not the section, so it needs just the
    // controller to be alive.
    m_pad->finish = [controller] { controller->commitLiveEdit(); };

    auto *content = new QWidget;
    auto *across = new QHBoxLayout(content);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(10);
    // The stretch factor of 1 gives the spare width to the pad rather than to the column of
    // fields.
    across->addWidget(m_pad, 1, Qt::AlignTop);
    auto *fields = new QVBoxLayout;
    fields->setSpacing(6);
    fields->addWidget(m_strength);
    fields->addWidget(m_depth);
    fields->addStretch();
    across->addLayout(fields);
    m_padRow = new InspectorRow(content);

    m_section->add({m_mode.row, m_specular.row, m_refraction.row, m_padRow});
    return m_section;
}

bool LiquidGlassSection::shows(const InspectorContext &context) {
    return !context.groups().isEmpty();
}

void LiquidGlassSection::update(const InspectorContext &context) {
    m_ids = context.groups();
    setScope(SectionScope::of(m_ids));
    // Ids and scope are stored even without a view, but the rows are null until makeView has run.
    if (!m_section)
        return;
    fillMode(context);
    fillSpecular(context);
    fillRefraction(context);
}

void LiquidGlassSection::fillMode(const InspectorContext &context) {
    const auto lighting =
        SelectionState<Lighting>::of(context.document(), m_ids, &IconGroup::lighting, context.appearance());
    if (!lighting)
        return;
    const QList<GroupID> ids = m_ids;
    // show takes the state and the reset action and gives back a value when there is one to
    // display. Without one the pop-up is left alone, and m_lightings still matches the choices it
    // had.
    const auto value = show(lighting->state, m_mode.row, m_mode.label,
                            [this, ids] { resetGroups(ids, &IconGroup::lighting, QStringLiteral("Reset Mode")); });
    if (!value)
        return;
    m_lightings = TextChoices<Lighting>(*value, lightingTitles);
    m_mode.popUp->setChoices(m_lightings.titles());
    // The index counts within the choices set just above, so selecting has to come last. Groups
    // with different modes select nothing.
    m_mode.popUp->select(lighting->mixed ? std::nullopt : m_lightings.index(*value));
}

// Compares optionals rather than plain values, because a group without the property must be told
// apart from a group that has one.
void LiquidGlassSection::fillSpecular(const InspectorContext &context) {
    const Appearance &appearance = context.appearance();
    QList<IconGroup> groups;
    for (const GroupID &id : m_ids) {
        if (const auto group = context.document().group(id))
            groups.append(*group);
    }
    // Groups that the document no longer holds were skipped above, and groups.back() further down
    // needs at least one entry.
    if (groups.isEmpty())
        return;
    const auto specular = SelectionState<Specular>::of(context.document(), m_ids, &IconGroup::specular, appearance);
    const QList<GroupID> ids = m_ids;
    const auto value = show(specular->state, m_specular.row, m_specular.label,
                            [this, ids] { resetGroups(ids, &IconGroup::specular, QStringLiteral("Reset Specular")); });
    if (!value)
        return;
    // Automatic removes the property in every appearance, so it is offered only where that changes nothing but
    // the edited value: a group without the property, or one whose single value the Default appearance edits.
    const bool light = appearance.kind() == Appearance::Kind::light;
    // One failing group withdraws Automatic for the whole selection. With one group that lacks the
    // property and another whose value is overridden for a further appearance, the second fails
    // and Automatic is not offered.
    const bool automatic = std::ranges::all_of(groups, [light](const IconGroup &group) {
        return !group.specular || (light && overriddenAppearances(*group.specular).isEmpty());
    });
    // Automatic shifts the positions: Off is index 1 when it is offered and index 0 when it is
    // not. That is why setSpecular looks the index up in this list.
    m_speculars.clear();
    if (automatic)
        m_speculars.append(std::nullopt);
    for (const auto kind : {Specular::Kind::off, Specular::Kind::on, Specular::Kind::inside, Specular::Kind::outside})
        m_speculars.append(Specular(kind));
    // A value this app does not know joins the list, so that indexOf below can find it and the
    // pop-up can show it as selected.
    if (value->kind() == Specular::Kind::other)
        m_speculars.append(*value);
    QStringList titles;
    for (const auto &item : std::as_const(m_speculars))
        titles.append(specularTitle(item));
    m_specular.popUp->setChoices(titles);

    // The last group decides the current entry. If it lacks the property but Automatic was
    // withdrawn because of another group, indexOf gives -1 and nothing is selected.
    const std::optional<Specular> current = groups.back().specular ? std::optional<Specular>(*value) : std::nullopt;
    QList<std::optional<Specular>> values;
    for (const IconGroup &group : std::as_const(groups))
        values.append(group.specular ? propertyState(group, &IconGroup::specular, appearance).value() : std::nullopt);
    const qsizetype index = m_speculars.indexOf(current);
    m_specular.popUp->select(differ(values) || index < 0 ? std::nullopt : std::optional<int>(int(index)));
}

void LiquidGlassSection::fillRefraction(const InspectorContext &context) {
    const Appearance &appearance = context.appearance();
    const auto refraction =
        SelectionState<Refractivity>::of(context.document(), m_ids, &IconGroup::refractivity, appearance);
    if (!refraction) {
        m_padRow->setHidden(true);
        return;
    }
    const QList<GroupID> ids = m_ids;
    const auto value = show(refraction->state, m_refraction.row, m_refraction.label, [this, ids] {
        resetGroups(ids, &IconGroup::refractivity, QStringLiteral("Reset Refraction"));
    });
    if (!value) {
        // show above was given the switch row alone, so the pad row has to be hidden separately on
        // both early returns.
        m_padRow->setHidden(true);
        return;
    }
    QList<double> strengths;
    QList<double> depths;
    for (const Refractivity &readable : refraction->readable) {
        strengths.append(readable.strength);
        depths.append(readable.depth);
    }
    m_refraction.control->setChecked(value->enabled);
    m_padRow->setHidden(!value->enabled);
    m_pad->setValues(value->strength, value->depth);
    // Strength and depth are compared separately. Groups with (0.5, 0.2) and (0.5, 0.6) show 0.5
    // as their common strength, and just the depth appears as mixed.
    m_strength->show(value->strength, refraction->mixed && differ(strengths));
    m_depth->show(value->depth, refraction->mixed && differ(depths));
}

void LiquidGlassSection::setSpecular(int index) {
    if (index < 0 || index >= m_speculars.size())
        return;
    const std::optional<Specular> chosen = m_speculars[index];
    // Automatic means that the property is absent. PropertyWriter::set writes a value and cannot
    // express that, so the property is removed directly from the groups.
    if (!chosen) {
        inspector().editGroups(m_ids, QStringLiteral("Change Specular"), false,
                               [](IconGroup &group) { group.specular.reset(); });
        return;
    }
    PropertyWriter::set(inspector(), m_ids, &IconGroup::specular, QStringLiteral("Change Specular"), false,
                        PropertyWriter::to(*chosen));
}

void LiquidGlassSection::setRefraction(bool live, std::optional<double> strength, std::optional<double> depth) {
    PropertyWriter::set(inspector(), m_ids, &IconGroup::refractivity, QStringLiteral("Change Refraction"), live,
                        [strength, depth](Refractivity value) {
                            // Setting either amount also switches refraction on. An empty argument
                            // falls back to the number already in the value, so (0.3, empty) on
                            // strength 0.5 and depth 0.2 gives 0.3 and 0.2.
                            value.enabled = true;
                            value.strength = strength.value_or(value.strength);
                            value.depth = depth.value_or(value.depth);
                            return value;
                        });
}

} // namespace vorla
