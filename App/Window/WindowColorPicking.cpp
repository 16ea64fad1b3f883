/*
 * Turns a colour sampled from the screen into one undoable edit. The sampler gets a callback that
 * converts its colour and passes it to applyPickedColor, which reads the appearance, document and
 * selection at that moment, not when picking began. With nothing selected the icon's background
 * changes; otherwise the new layer fills and one command for all selected shapes' paints are
 * collected as steps and performed as a single batch.
 */
#include "App/Window/WindowColorPicking.h"

#include "App/Shell/ScreenSampler.h"
#include "App/Shell/UndoWords.h"
#include "App/Window/WindowState.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/PropertyState.h"

#include <QCoreApplication>

namespace vorla {

namespace {

// An automatic gradient stays one, in the new colour and its old direction; anything else becomes the colour.
Fill recoloured(const std::optional<Fill> &fill, const IconColor &color) {
    if (fill && fill->kind() == Fill::Kind::automaticGradient)
        return Fill::automaticGradient(color, fill->orientation());
    return Fill::solid(color);
}

} // namespace

WindowColorPicking::WindowColorPicking(WindowState &state, ScreenSampler *sampler)
    : m_state(state), m_sampler(sampler) {}

bool WindowColorPicking::isAvailable() const { return m_sampler && m_sampler->isAvailable(); }

void WindowColorPicking::pickColor() {
    if (m_state.isPreviewing() || !isAvailable())
        return;
    m_sampler->pick(m_context.get(), [this](const std::optional<PlatformColor> &picked) {
        if (!picked)
            return;
        // A picked colour that has no IconColor form changes nothing.
        if (const std::optional<IconColor> color = IconColor::fromPlatformColor(*picked))
            applyPickedColor(*color);
    });
}

ParametricShape::Paints WindowColorPicking::picked(ParametricShape::Paints paints, const ParametricShape &shape,
                                                   const IconColor &color) {
    // Only one paint changes: a shape with a red fill and a black stroke that gets blue ends with
    // a blue fill and still a black stroke.
    if (paints.fill)
        paints.fill = recoloured(paints.fill, color);
    else if (paints.stroke)
        paints.stroke = recoloured(paints.stroke, color);
    else if (shape.isClosed())
        paints.fill = Fill::solid(color);
    else
        paints.stroke = Fill::solid(color);
    return paints;
}

void WindowColorPicking::applyPickedColor(const IconColor &color) {
    const Appearance appearance = m_state.appearance();
    // Named after the appearance even when only shapes change, whose paints have none.
    const QString name = QCoreApplication::translate("WindowColorPicking", "Pick Color") + UndoWords::suffix(appearance);
    const EditorDocument &shown = m_state.editor();
    const QList<ElementID> &elements = m_state.selection().elements;
    if (elements.isEmpty()) {
        const IconDocument &icon = shown.bundle().document;
        // Two optionals with different meanings: when the outer one is empty there is no fill
        // state to work from and the pick ends, while an empty inner one is a state without a
        // fill, which recoloured answers with a solid colour.
        const std::optional<std::optional<Fill>> fill = fillState(icon, appearance).value();
        if (!fill)
            return;
        const auto background = settingBackground(icon.fill, recoloured(*fill, color), appearance);
        if (!background)
            return;
        m_state.editing().perform(EditorCommand::setBackground(*background), name);
        return;
    }

    QList<LayerID> shapes;
    std::vector<EditorCommand> steps;
    for (const ElementID &element : elements) {
        const LayerID *id = element.layerID();
        if (!id)
            continue;
        if (shown.shape(*id)) {
            shapes.append(*id);
            continue;
        }
        std::optional<IconLayer> layer = shown.layer(*id);
        if (!layer)
            continue;
        const std::optional<std::optional<Fill>> fill = fillState(*layer, appearance).value();
        if (!fill)
            continue;
        // The change is made on a local copy of the layer; the document stays as it is until the
        // batch is performed.
        layer->fill = settingFill(layer->fill, recoloured(*fill, color), appearance);
        steps.push_back(EditorCommand::setLayer(*id, *layer));
    }
    if (!shapes.isEmpty())
        if (std::optional<EditorCommand> paints = setPaintsCommand(
                shown, shapes,
                [&](const ParametricShape::Paints &paints, const ParametricShape &shape) {
                    return picked(paints, shape, color);
                }))
            steps.push_back(std::move(*paints));
    // A selection of groups alone gives no steps, and then no undo entry is made.
    if (steps.empty())
        return;
    m_state.editing().perform(EditorCommand::batch(std::move(steps)), name);
}

} // namespace vorla
