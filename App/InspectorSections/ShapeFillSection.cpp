#include "App/InspectorSections/ShapeFillSection.h"

#include "App/Canvas/CanvasController.h"
#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/SymbolButton.h"
#include "App/InspectorSections/ShapePaints.h"
#include "App/InspectorSections/SectionScope.h"
#include "Editor/Operations/PaintEditing.h"

namespace vorla {

namespace {

const QString fillTitle = QStringLiteral("Fill");

} // namespace

ShapeFillSection::ShapeFillSection(InspectorController &inspector, QPointer<CanvasController> canvas)
    : InspectorSection(inspector), m_canvas(std::move(canvas)),
      m_toggle(ShapePaints::toggle(fillTitle, [this] { addOrRemove(); })) {}

ShapeFillSection::~ShapeFillSection() {
    // Until the view takes it, the button belongs to the section.
    if (!m_section)
        delete m_toggle;
}

QWidget *ShapeFillSection::makeView() {
    m_section = new InspectorSectionView(fillTitle);
    m_section->setAccessories({m_toggle});
    m_paint = std::make_unique<PaintRows>(
        PaintRowsOptions{fillTitle, QStringLiteral("paintbrush.pointed"), QStringLiteral("Artwork Colors"), true, false},
        *this);
    m_paint->set = [this](const std::optional<Fill> &fill, bool live, const QString &name) {
        if (!fill)
            return;
        ShapePaints::set(inspector(), m_ids, name, live, [fill](ParametricShape::Paints &paints) { paints.fill = fill; });
    };
    m_paint->add(m_section);
    return m_section;
}

bool ShapeFillSection::shows(const InspectorContext &context) {
    const QList<LayerID> &shapes = context.shapes();
    if (shapes.isEmpty())
        return false;
    const std::optional<ParametricShape> shape = context.document().shape(shapes.back());
    if (!shape)
        return false;
    using Kind = ParametricShape::Kind;
    switch (shape->kind.kindCase()) {
    case Kind::line:
    case Kind::chart:
    case Kind::arc:
        return false;
    case Kind::path:
        if (!shape->kind.as<Kind::Path>()->closed)
            return false;
        break;
    case Kind::rectangle:
    case Kind::ellipse:
    case Kind::capsule:
    case Kind::ring:
        break;
    }
    return paints(context.document(), shapes.back()).has_value();
}

void ShapeFillSection::update(const InspectorContext &context) {
    m_ids = context.shapes();
    setScope(SectionScope::of(m_ids));
    if (m_ids.isEmpty())
        return;
    const LayerID reference = m_ids.back();
    const std::optional<ParametricShape::Paints> shown = paints(context.document(), reference);
    if (!shown)
        return;
    m_has = shown->fill.has_value();
    ShapePaints::showToggle(m_toggle, m_has, fillTitle);
    if (!m_section)
        return;
    if (m_section->box()->isHidden() == m_has)
        m_section->box()->setHidden(!m_has);
    if (!m_has) {
        m_paint->hide();
        return;
    }
    QList<std::optional<Fill>> fills;
    for (const LayerID &id : std::as_const(m_ids)) {
        const std::optional<ParametricShape::Paints> own = paints(context.document(), id);
        fills.append(own ? own->fill : std::nullopt);
    }
    const auto gradient = ShapePaints::gradient(
        inspector(), shown->fill, fillTitle, [&] { return context.drawnSize(reference); }, m_ids, context,
        &ParametricShape::Paints::fill);
    const auto ends = m_ids.size() == 1
                          ? ShapePaints::ends(m_canvas, reference, GradientTarget::shapeFill, context)
                          : std::nullopt;
    m_paint->show(shown->fill, differ(fills), false, gradient, ends, true);
}

void ShapeFillSection::didHide() {
    InspectorSection::didHide();
    if (m_paint)
        m_paint->hide();
}

void ShapeFillSection::scopeDidChange() {
    if (m_paint)
        m_paint->resetPicker();
}

void ShapeFillSection::addOrRemove() {
    const bool has = m_has;
    ShapePaints::set(inspector(), m_ids, has ? QStringLiteral("Remove Fill") : QStringLiteral("Add Fill"), false,
                     [has](ParametricShape::Paints &paints) {
                         paints.fill = has ? std::nullopt : std::optional<Fill>(Fill::solid(IconColor::white()));
                     });
}

} // namespace vorla
