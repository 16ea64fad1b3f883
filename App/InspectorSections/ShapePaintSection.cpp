/*
 * Carries one paint of the selected shapes between the document and a set of paint rows, with a
 * member pointer choosing which paint that is. A derived section builds the view once, then on
 * each update takes the shapes and, if there is a paint, shows it. The identities taken there are
 * also what later edits write to. The last shape is the reference: its paint is displayed, and its
 * size is the frame for the gradient controls.
 */
#include "App/InspectorSections/ShapePaintSection.h"

#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/SymbolButton.h"
#include "Editor/Operations/PaintEditing.h"

namespace vorla {

// The button only stores a call to addOrRemove, which is pure virtual here; it must not run before
// the derived section is constructed.
ShapePaintSection::ShapePaintSection(InspectorController &inspector, QPointer<CanvasController> canvas,
                                     const QString &title, const QString &symbol, ShapePaints::Member member,
                                     GradientTarget target)
    : InspectorSection(inspector), m_canvas(std::move(canvas)), m_title(title), m_symbol(symbol), m_member(member),
      m_target(target), m_toggle(ShapePaints::toggle(title, [this] { addOrRemove(); })) {}

ShapePaintSection::~ShapePaintSection() {
    // Until the view takes it, the button belongs to the section.
    if (!m_section)
        delete m_toggle;
}

InspectorSectionView *ShapePaintSection::makePaintView() {
    m_section = new InspectorSectionView(m_title);
    m_section->setAccessories({m_toggle});
    m_paint = std::make_unique<PaintRows>(PaintRowsOptions{m_title, m_symbol, QStringLiteral("Artwork Colors"), true, false},
                                          *this);
    m_paint->set = [this](const std::optional<Fill> &fill, bool live, const QString &name) {
        // The rows cannot remove a paint; an empty fill is ignored, and removal is left to the
        // header button.
        if (!fill)
            return;
        ShapePaints::set(inspector(), m_ids, name, live,
                         [fill, member = m_member](ParametricShape::Paints &paints) { paints.*member = fill; });
    };
    m_paint->add(m_section);
    return m_section;
}

std::optional<ParametricShape::Paints> ShapePaintSection::takeShapes(const InspectorContext &context) {
    m_ids = context.shapes();
    if (m_ids.isEmpty())
        return std::nullopt;
    // When this fails the flag keeps its earlier value, so has() is current only after a call that
    // returned paints.
    const std::optional<ParametricShape::Paints> shown = paints(context.document(), m_ids.back());
    if (!shown)
        return std::nullopt;
    m_has = ((*shown).*m_member).has_value();
    ShapePaints::showToggle(m_toggle, m_has, m_title);
    return shown;
}

void ShapePaintSection::showPaint(const InspectorContext &context, const ParametricShape::Paints &shown) {
    // A shape without this paint, or one whose paints cannot be read, adds an empty entry, so a
    // filled shape beside an unfilled one reads as mixed.
    QList<std::optional<Fill>> all;
    for (const LayerID &id : std::as_const(m_ids)) {
        const std::optional<ParametricShape::Paints> own = paints(context.document(), id);
        all.append(own ? (*own).*m_member : std::nullopt);
    }
    const LayerID reference = m_ids.back();
    // The size function captures locals by reference. That holds because gradient calls it before
    // returning and keeps only the result.
    const auto gradient = ShapePaints::gradient(
        inspector(), shown.*m_member, m_title, [&] { return context.drawnSize(reference); }, m_ids, context, m_member);
    const auto ends =
        m_ids.size() == 1 ? ShapePaints::ends(m_canvas, reference, m_target, context) : std::nullopt;
    m_paint->show(shown.*m_member, differ(all), false, gradient, ends, true);
}

void ShapePaintSection::didHide() {
    InspectorSection::didHide();
    if (m_paint)
        m_paint->hide();
}

void ShapePaintSection::scopeDidChange() {
    if (m_paint)
        m_paint->resetPicker();
}

} // namespace vorla
