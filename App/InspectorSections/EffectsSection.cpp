/*
 * Shows the blur, spread and intensity of the selected shapes and turns edits into document
 * commands. makeView() wires up the rows and the menu. update() stores the selected ids in m_ids,
 * which the rows, the menu items and the minus button read only when they fire, so an edit goes to
 * the shapes of the latest update(). The rows show the last shape's numbers, but their commands
 * are built for all of m_ids. A null m_section means that the view does not exist yet.
 */
#include "App/InspectorSections/EffectsSection.h"

#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/SymbolButton.h"

#include "Editor/Operations/Effects.h"

#include <QMenu>

#include <cmath>

namespace vorla {

namespace {

const NumberFormat blurFormat{1, QString(), 0, 200, 1};
const NumberFormat spreadFormat{1, QString(), 0, 1000, 1};
const NumberFormat intensityFormat{1, QStringLiteral("\u00D7"), 1, 10, 1};

// Empty means no blur at all, which is not the same as a blur of 0: update() hides the rows for
// the first and shows them for the second.
std::optional<double> layerBlur(const ParametricShape &shape) {
    return shape.effects ? shape.effects->layerBlur : std::nullopt;
}

double spread(const ParametricShape &shape) {
    return shape.effects ? shape.effects->spread.value_or(0) : 0;
}

// An unset intensity counts as 1, so a shape without one and a shape that stores 1 give the same
// number for comparison.
double intensity(const ParametricShape &shape) {
    return shape.effects ? shape.effects->intensity.value_or(1) : 1;
}

} // namespace

EffectsSection::EffectsSection(InspectorController &inspector)
    : InspectorSection(inspector),
      m_add(new SymbolButton(QStringLiteral("plus"), QStringLiteral("Add Effect"), QSize(28, 24))),
      m_remove(new SymbolButton(QStringLiteral("minus"), QStringLiteral("Remove Layer Blur"), QSize(28, 24),
                                [this] { removeLayerBlur(); })) {}

EffectsSection::~EffectsSection() {
    // Until the view takes them, the buttons and the menu belong to the section.
    if (!m_section) {
        delete m_add;
        delete m_remove;
    }
    // The menu is a child of the add button. If the button has already gone, the QPointer is null
    // and this does nothing.
    delete m_menu;
}

QWidget *EffectsSection::makeView() {
    m_section = new InspectorSectionView(QStringLiteral("Effects"));
    // Parented, so that the pop-up belongs to the window (Wayland places a pop-up only against its parent).
    m_menu = new QMenu(m_add);
    m_addBlur = m_menu->addAction(QStringLiteral("Layer Blur"));
    // With the menu as context the connection ends when the menu is deleted, which the destructor
    // does while the captured section still exists.
    QObject::connect(m_addBlur, &QAction::triggered, m_menu, [this] { addLayerBlur(); });
    m_addGlow = m_menu->addAction(QStringLiteral("Glow"));
    QObject::connect(m_addGlow, &QAction::triggered, m_menu, [this] { inspector().addGlow(m_ids); });
    m_add->setClickMenu(m_menu);

    InspectorController *controller = &inspector();
    // Makes a row's write function. The command is built from the controller's document at the
    // time of each edit, not from the one present when the view was made.
    auto send = [this, controller](const QString &name, auto command) {
        return [this, controller, name, command](double value, bool live) {
            controller->perform(command(controller->document(), value), name, live);
        };
    };
    m_blur = numberRow(QStringLiteral("Layer Blur"), QStringLiteral("drop.halffull"), blurFormat, QString(),
                       send(QStringLiteral("Change Layer Blur"), [this](const EditorDocument &document, double value) {
                           return setLayerBlurCommand(document, m_ids, value);
                       }));
    m_blur.row->setToolTip(QStringLiteral("Blurs the shape by this many points. Blurred artwork goes without glass."));
    m_spread = numberRow(QStringLiteral("Spread"), QStringLiteral("circle.dashed"), spreadFormat, QStringLiteral("S"),
                         send(QStringLiteral("Change Blur Spread"), [this](const EditorDocument &document, double value) {
                             // Spread is written as a whole number, 2.4 as 2, while the blur above
                             // goes in unrounded.
                             return setBlurSpreadCommand(document, m_ids, std::round(value));
                         }));
    m_spread.row->setToolTip(QStringLiteral(
        "Grows the shape by this many points before it's blurred, as a shadow's spread: a glow with a bright core."));
    m_intensity = numberRow(QStringLiteral("Intensity"), QStringLiteral("sun.max"), intensityFormat, QString(),
                            send(QStringLiteral("Change Blur Intensity"),
                                 [this](const EditorDocument &document, double value) {
                                     return setBlurIntensityCommand(document, m_ids, std::round(value));
                                 }));
    m_intensity.row->setToolTip(QStringLiteral("How heavy the blur is: its haze drawn this many times over. A few make "
                                               "a glow; many flatten it into a disk."));
    if (auto scrub = m_intensity.label->scrub()) {
        // The step is a tenth, but the command rounds what it gets: 1.4 is written as 1 and 1.6 as
        // 2.
        scrub->step = 0.1;
        m_intensity.label->setScrub(scrub);
    }
    m_section->setAccessories({m_add, m_remove});
    m_section->add({m_blur.row, m_spread.row, m_intensity.row});
    return m_section;
}

bool EffectsSection::shows(const InspectorContext &context) { return !context.shapes().isEmpty(); }

void EffectsSection::update(const InspectorContext &context) {
    // Stored before the early returns, so that the ids and the scope follow the selection even
    // without a view.
    m_ids = context.shapes();
    QList<QVariant> scope;
    for (const LayerID &id : m_ids)
        scope.append(QVariant::fromValue(id.rawValue));
    setScope(QVariant(scope));
    if (m_ids.isEmpty() || !m_section)
        return;
    const EditorDocument &document = context.document();
    // The last selected shape supplies the numbers shown; if the document does not have it, the
    // rows stay as they were.
    const auto last = document.shape(m_ids.back());
    if (!last)
        return;
    QList<ParametricShape> shapes;
    bool anyGlow = false;
    for (const LayerID &id : m_ids) {
        // Ids without a shape in the document are left out of the comparison.
        if (const auto shape = document.shape(id))
            shapes.append(*shape);
        anyGlow = anyGlow || glowColor(document, id).has_value();
    }
    // The last shape alone decides: if it has no blur, the rows and the minus button are hidden
    // and Layer Blur is offered, even when other selected shapes are blurred.
    const bool unblurred = !layerBlur(*last).has_value();
    m_addBlur->setEnabled(unblurred);
    m_addGlow->setEnabled(anyGlow);
    m_remove->setHidden(unblurred);
    m_section->box()->setHidden(unblurred);
    if (unblurred)
        return;
    QList<std::optional<double>> blurs;
    QList<double> spreads;
    QList<double> intensities;
    for (const ParametricShape &shape : shapes) {
        // An unblurred shape goes in as empty rather than 0, which keeps it apart from a shape
        // with a blur of 0.
        blurs.append(layerBlur(shape));
        spreads.append(spread(shape));
        intensities.append(intensity(shape));
    }
    m_blur.field->show(layerBlur(*last).value_or(0), differ(blurs));
    m_spread.field->show(spread(*last), differ(spreads));
    m_intensity.field->show(intensity(*last), differ(intensities));
    for (const NumberRow *row : {&m_blur, &m_spread, &m_intensity}) {
        row->field->setEnabled(true);
        row->label->setCanScrub(true);
    }
}

void EffectsSection::addLayerBlur() {
    const EditorDocument &document = inspector().document();
    QList<LayerID> unblurred;
    for (const LayerID &id : m_ids) {
        const auto shape = document.shape(id);
        // Shapes that already have a blur keep it: with blurs of 8, none and none, only the last
        // two are passed on to get the default.
        if (!shape || !layerBlur(*shape))
            unblurred.append(id);
    }
    inspector().perform(setLayerBlurCommand(document, unblurred, defaultLayerBlur),
                        QStringLiteral("Add Layer Blur"), false);
}

void EffectsSection::removeLayerBlur() {
    // An empty value in place of a number asks for removal, here for the whole selection and not
    // just the last shape.
    inspector().perform(setLayerBlurCommand(inspector().document(), m_ids, std::nullopt),
                        QStringLiteral("Remove Layer Blur"), false);
}

} // namespace vorla
