/*
 * Offers a fill for drawn shapes that enclose an area. The base class supplies the view, the
 * header button and the paint rows; this class names the paint they work on, decides when the
 * section appears and says what the button does. An update has to take the shapes first, because
 * the identities, the flag for an existing fill and the paints to show all come from that call.
 */
#include "App/InspectorSections/ShapeFillSection.h"

#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/InspectorSections/SectionScope.h"
#include "Editor/Operations/PaintEditing.h"

namespace vorla {

namespace {

const QString fillTitle = QStringLiteral("Fill");

} // namespace

ShapeFillSection::ShapeFillSection(InspectorController &inspector, QPointer<CanvasController> canvas)
    : ShapePaintSection(inspector, std::move(canvas), fillTitle, QStringLiteral("paintbrush.pointed"),
                        &ParametricShape::Paints::fill, GradientTarget::shapeFill) {}

QWidget *ShapeFillSection::makeView() { return makePaintView(); }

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
    // An open path encloses nothing, so it is treated like a line.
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
    const std::optional<ParametricShape::Paints> shown = takeShapes(context);
    setScope(SectionScope::of(ids()));
    if (!shown || !sectionView())
        return;
    // The two are equal just when the box is in the wrong state: hidden with a fill, or visible
    // without one.
    if (sectionView()->box()->isHidden() == has())
        sectionView()->box()->setHidden(!has());
    if (!has()) {
        paint()->hide();
        return;
    }
    showPaint(context, *shown);
}

void ShapeFillSection::addOrRemove() {
    // One decision for the whole selection, read from the last shape's flag, so the command name
    // and the edit agree.
    const bool has = this->has();
    ShapePaints::set(inspector(), ids(), has ? QStringLiteral("Remove Fill") : QStringLiteral("Add Fill"), false,
                     [has](ParametricShape::Paints &paints) {
                         paints.fill = has ? std::nullopt : std::optional<Fill>(Fill::solid(IconColor::white()));
                     });
}

} // namespace vorla
