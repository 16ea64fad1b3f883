/*
 * Replaces the linear gradient that each listed layer shows in one appearance with the fill a
 * callback makes from its colours and orientation. Layers without such a gradient are skipped, and
 * the rest give one setLayer step each.
 */
#include "Editor/Operations/Gradients.h"

#include "Editor/PropertyState.h"
#include "Editor/SpecializableEditing.h"

namespace vorla {

std::optional<EditorCommand> changingGradients(
    const EditorDocument &document, const QList<LayerID> &layers, const Appearance &appearance,
    const std::function<Fill(const LayerID &, const QList<IconColor> &, const GradientOrientation &)> &change) {
    std::vector<EditorCommand> steps;
    steps.reserve(layers.size());
    for (const LayerID &id : layers) {
        std::optional<IconLayer> changed = document.layer(id);
        if (!changed || !changed->fill)
            continue;
        const std::optional<std::optional<Fill>> shown = fillState(*changed, appearance).value();
        // The outer optional tells whether there is a value to read, the inner one whether that
        // value is a fill; both must hold before the kind is read.
        if (!shown || !*shown || (*shown)->kind() != Fill::Kind::linearGradient)
            continue;
        const Fill &gradient = **shown;
        const Fill newFill =
            change(id, gradient.colors(), gradient.orientation().value_or(GradientOrientation::standard()));
        const Specializable<Fill> written = setting(*changed->fill, newFill, appearance);
        const Fill *single = written.plainValue();
        // A plain noFill is stored as no fill at all. One that applies to some appearances only
        // has no plain value here, so it is written out.
        if (single && single->kind() == Fill::Kind::noFill)
            changed->fill.reset();
        else
            changed->fill = written;
        steps.push_back(EditorCommand::setLayer(id, *changed));
    }
    return EditorCommand::batchOrNone(std::move(steps));
}

} // namespace vorla
