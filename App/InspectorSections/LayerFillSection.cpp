/*
 * Shows and edits the paint of the selected layers in the current appearance, with the last layer
 * in the list as the reference whose value the rows display. update stores the layer ids and gives
 * the paint rows fresh gradient closures; an edit comes back through setFill or changeGradients,
 * which check that editing is allowed, build one command from the controller's current document
 * and pass it to perform. The static command builders work from their arguments alone and change
 * nothing themselves.
 */
#include "App/InspectorSections/LayerFillSection.h"

#include "App/Canvas/CanvasController.h"
#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/InspectorSections/ShapePaints.h"
#include "App/Shell/UndoWords.h"
#include "App/InspectorSections/SectionScope.h"
#include "Editor/GradientEditing.h"
#include "Editor/Operations/Gradients.h"
#include "Editor/PropertyState.h"
#include "Editor/SpecializableEditing.h"

namespace vorla {

namespace {

// An absent fill and a fill with no value for this appearance both come out as nullopt, so callers
// cannot tell them apart.
std::optional<Fill> valueIn(const std::optional<Specializable<Fill>> &fill, const Appearance &appearance) {
    return fill ? fill->value(appearance) : std::nullopt;
}

// A single command is returned as it is; otherwise the list goes to batchOrNone, which also
// handles the empty list left when no layer changes.
std::optional<EditorCommand> oneOrBatch(std::vector<EditorCommand> commands) {
    if (commands.size() == 1)
        return commands.front();
    return EditorCommand::batchOrNone(std::move(commands));
}

} // namespace

LayerFillSection::LayerFillSection(InspectorController &inspector, QPointer<CanvasController> canvas)
    : InspectorSection(inspector), m_canvas(std::move(canvas)) {}

QWidget *LayerFillSection::makeView() {
    m_section = new InspectorSectionView(QStringLiteral("Fill"));
    m_paint = std::make_unique<PaintRows>(PaintRowsOptions{QStringLiteral("Fill"), QStringLiteral("paintbrush.pointed"),
                                                           QStringLiteral("Artwork Colors"), false, false},
                                          *this);
    // The rows report live before the name, while setFill takes them the other way round.
    m_paint->set = [this](const std::optional<Fill> &fill, bool live, const QString &name) { setFill(fill, name, live); };
    m_paint->add(m_section);
    return m_section;
}

// One layer that is not a drawn shape is enough to show the section. When all of them are shapes,
// the last one decides: it needs paints of its own and a fill already set.
bool LayerFillSection::shows(const InspectorContext &context) {
    const QList<LayerID> &layers = context.layers();
    if (layers.isEmpty())
        return false;
    const EditorDocument &document = context.document();
    const std::optional<IconLayer> last = document.layer(layers.back());
    if (!last)
        return false;
    for (const LayerID &id : layers) {
        if (!document.shape(id))
            return true;
    }
    const std::optional<ParametricShape> shape = document.shape(layers.back());
    if (!shape || !shape->paints)
        return false;
    return last->fill.has_value();
}

void LayerFillSection::update(const InspectorContext &context) {
    // The ids are kept even when nothing more can be shown, because the edit methods read them
    // later.
    m_ids = context.layers();
    setScope(SectionScope::of(m_ids));
    if (m_ids.isEmpty())
        return;
    const EditorDocument &document = context.document();
    const LayerID reference = m_ids.back();
    const std::optional<IconLayer> layer = document.layer(reference);
    if (!layer || !m_section)
        return;
    m_section->setTitle(document.shape(reference) ? QStringLiteral("Layer Fill") : QStringLiteral("Fill"));
    const Appearance &appearance = context.appearance();
    // The reset closure holds its own copy, so it resets the layers this marker was shown for even
    // if m_ids changes meanwhile.
    const QList<LayerID> ids = m_ids;
    const auto value = show(fillState(*layer, appearance), m_paint->kindRow(), m_paint->kindLabel(),
                            [this, ids] { resetLayers(ids, &IconLayer::fill, QStringLiteral("Reset Fill")); });
    // The result is an optional within an optional: an empty outer one means there is no value to
    // show, so the rows are hidden, while an empty inner one is a layer without a fill and still
    // gets its rows.
    if (!value) {
        m_paint->hide();
        return;
    }
    QList<std::optional<Fill>> values;
    for (const LayerID &id : std::as_const(m_ids)) {
        const std::optional<IconLayer> own = document.layer(id);
        // Both levels are flattened here: a layer not found, a state without a value and a layer
        // without a fill all enter the comparison as nullopt and so count as equal to each other.
        const auto state = own ? fillState(*own, appearance).value() : std::nullopt;
        values.append(state ? *state : std::nullopt);
    }
    // Gradient ends are asked for only with a single layer, since they belong to one layer's
    // frame.
    const auto ends = m_ids.size() == 1 ? ShapePaints::ends(m_canvas, reference, GradientTarget::layerFill, context)
                                        : std::nullopt;
    m_paint->show(*value, differ(values), true, gradient(*value, context), ends, true);
}

// The rows are hidden along with the section; didHide can come before makeView, hence the test.
void LayerFillSection::didHide() {
    InspectorSection::didHide();
    if (m_paint)
        m_paint->hide();
}

void LayerFillSection::scopeDidChange() {
    if (m_paint)
        m_paint->resetPicker();
}

std::optional<EditorCommand> LayerFillSection::fillCommand(const EditorDocument &document, const QList<LayerID> &ids,
                                                           const std::optional<Fill> &fill,
                                                           const Appearance &appearance) {
    if (ids.isEmpty())
        return std::nullopt;
    const std::optional<IconLayer> reference = document.layer(ids.back());
    if (!reference)
        return std::nullopt;
    // The edit is worked out on the reference layer first: before and after are its values in this
    // appearance, and their difference is what the other layers receive.
    const std::optional<Fill> before = valueIn(reference->fill, appearance);
    const std::optional<Fill> after = valueIn(settingFill(reference->fill, fill, appearance), appearance);
    // Room for every layer at once: growing step by step frees blocks large enough that the heap gives its top
    // back to the system and takes it again on every live step.
    std::vector<EditorCommand> commands;
    commands.reserve(ids.size());
    for (const LayerID &id : ids) {
        const std::optional<IconLayer> layer = document.layer(id);
        if (!layer || fillState(*layer, appearance).kind() == PropertyState<std::optional<Fill>>::Kind::unreadable)
            continue;
        IconLayer changed = *layer;
        // The full paint is the starting point. It stands for the reference, for layers identical
        // to it and for layers with no value of their own here; the merge below replaces it for
        // the rest.
        changed.fill = settingFill(layer->fill, fill, appearance);
        const std::optional<Fill> current = valueIn(layer->fill, appearance);
        // What the user changed on the last layer (a stop colour, the direction) reaches each other layer's own
        // fill without overwriting what differs among them.
        if (!(*layer == *reference) && before && after && *before != *after && current)
            changed.fill = setting(*layer->fill, taking(*current, *after, *before), appearance);
        // Layers that end up as they were add no command, so setting the same paint again leaves
        // no edit behind.
        if (!(changed == *layer))
            commands.push_back(EditorCommand::setLayer(id, changed));
    }
    return oneOrBatch(std::move(commands));
}

std::optional<EditorCommand> LayerFillSection::gradientCommand(const EditorDocument &document,
                                                               const QList<LayerID> &ids, const Appearance &appearance,
                                                               const QHash<LayerID, QSizeF> &sizes,
                                                               const GradientChange &change) {
    return changingGradients(document, 
        ids, appearance,
        [&](const LayerID &id, const QList<IconColor> &colors, const GradientOrientation &orientation) {
            // A layer without an entry in sizes is treated as a 1 by 1 square.
            return change(colors, orientation, sizes.value(id, QSizeF(1, 1)));
        });
}

void LayerFillSection::setFill(const std::optional<Fill> &fill, const QString &name, bool live) {
    InspectorController &controller = inspector();
    if (!controller.editing())
        return;
    const Appearance appearance = controller.appearance();
    // The appearance suffix in the undo name comes from the same copy the command was built with,
    // so the name matches the value that was written.
    controller.perform(fillCommand(controller.document(), m_ids, fill, appearance),
                       name + UndoWords::suffix(appearance), live);
}

void LayerFillSection::changeGradients(const QString &name, bool live, const QHash<LayerID, QSizeF> &sizes,
                                       const GradientChange &change) {
    InspectorController &controller = inspector();
    if (!controller.editing())
        return;
    const Appearance appearance = controller.appearance();
    controller.perform(gradientCommand(controller.document(), m_ids, appearance, sizes, change),
                       name + UndoWords::suffix(appearance), live);
}

std::optional<PaintRows::Gradient> LayerFillSection::gradient(const std::optional<Fill> &fill,
                                                              const InspectorContext &context) {
    // Only a linear gradient gets direction and swap controls; any other fill returns nullopt.
    if (!fill || fill->kind() != Fill::Kind::linearGradient || m_ids.isEmpty())
        return std::nullopt;
    // Sizes are taken now and copied into each closure, so the edits do not need the context after
    // update returns. The ids, by contrast, are read from m_ids when an edit runs.
    QHash<LayerID, QSizeF> sizes;
    for (const LayerID &id : std::as_const(m_ids))
        sizes.insert(id, context.drawnSize(id));
    PaintRows::Gradient made;
    made.size = sizes.value(m_ids.back(), QSizeF(1, 1));
    made.isMixed = false;
    const QString direction = QStringLiteral("Change Gradient Direction");
    // Turning adds the same angle to each layer's own orientation and is the only one of the three
    // edits that uses the layer's size.
    made.turn = [this, sizes, direction](double degrees, bool live) {
        changeGradients(direction, live, sizes,
                        [degrees](const QList<IconColor> &colors, const GradientOrientation &orientation, QSizeF size) {
                            return Fill::linearGradient(colors, rotated(orientation, degrees, size));
                        });
    };
    // Pointing discards each layer's old orientation, so all the gradients end up in the same
    // direction but keep their colours. It is a single step, never live.
    made.point = [this, sizes, direction](QuickDirection quick) {
        changeGradients(direction, false, sizes,
                        [quick](const QList<IconColor> &colors, const GradientOrientation &, QSizeF) {
                            return Fill::linearGradient(colors, quick.orientation());
                        });
    };
    made.swap = [this, sizes] {
        changeGradients(QStringLiteral("Swap Gradient Colors"), false, sizes,
                        [](const QList<IconColor> &colors, const GradientOrientation &orientation, QSizeF) {
                            return swappingStops(Fill::linearGradient(colors, orientation));
                        });
    };
    return made;
}

} // namespace vorla
