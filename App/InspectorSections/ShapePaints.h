#pragma once

#include "App/InspectorSections/PaintRows.h"
#include "Editor/EditorCommand.h"
#include "Editor/EditorDocument.h"
#include "Editor/ElementID.h"
#include "Editor/GradientEndFocus.h"
#include "Shapes/ParametricShape.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace vorla {

class CanvasController;
class InspectorContext;
class InspectorController;
class SymbolButton;

// Editing the paints of drawn shapes: the one write path of their fill, stroke and stroke position, the
// direction and swap callbacks of a shape paint's rows, the ties of a paint's rows to the canvas's gradient
// ends, and the header button that adds or removes a paint. A shape's paints are the same in every appearance,
// so no undo name here takes an appearance suffix.
class ShapePaints {
public:
    using Edit = std::function<void(ParametricShape::Paints &)>;
    using Member = std::optional<Fill> ParametricShape::Paints::*;

    // The edit made on the last (reference) layer's paints and carried over to the others: each takes only
    // what changed there, measured in its own drawn size. An edit that changes nothing on the reference is
    // nothing for one layer and the same edit on each for several. None when nothing changes.
    static std::optional<EditorCommand> command(const EditorDocument &document, const QList<LayerID> &ids,
                                                const Edit &edit);
    // Sends the command for the inspector's document down its edit path under the name as it is.
    static void set(InspectorController &inspector, const QList<LayerID> &ids, const QString &name, bool live,
                    const Edit &edit);

    // The direction and swap callbacks for the paint at `member`; none unless the shown paint is a linear
    // gradient. Its angle is mixed when the linear gradients there point differently, each in its own frame.
    static std::optional<PaintRows::Gradient> gradient(InspectorController &inspector, const std::optional<Fill> &paint,
                                                       const QString &title, const std::function<QSizeF()> &size,
                                                       const QList<LayerID> &ids, const InspectorContext &context,
                                                       Member member);
    // The paint's rows tied to the canvas's gradient ends of that layer and target; none once the canvas is gone.
    static std::optional<PaintRows::Ends> ends(const QPointer<CanvasController> &canvas, const LayerID &layer,
                                               GradientTarget target, const InspectorContext &context);

    // The header's add button for a paint; the section installs its handler.
    static SymbolButton *toggle(const QString &title, std::function<void()> handler);
    // Plus and "Add <title>" without the paint, minus and "Remove <title>" with it.
    static void showToggle(SymbolButton *toggle, bool has, const QString &title);
};

} // namespace vorla
