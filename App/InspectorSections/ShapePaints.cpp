/*
 * Turns an edit of one shape's paints into a command for the whole selection, and builds the
 * callbacks that paint rows and the canvas use to reach it. The last layer is the reference: the
 * edit runs on its paints first, and the difference is then carried to the others. The callbacks
 * hold identities, a member pointer and plain values, so when they fire they work on the paints
 * the document has at that moment. They also hold a bare pointer to the inspector, which must
 * outlive them.
 */
#include "App/InspectorSections/ShapePaints.h"

#include "App/Canvas/CanvasController.h"
#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/SymbolButton.h"
#include "Editor/GradientEditing.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/PaintEditing.h"

namespace vorla {

std::optional<EditorCommand> ShapePaints::command(const EditorDocument &document, const QList<LayerID> &ids,
                                                  const Edit &edit) {
    if (ids.isEmpty())
        return std::nullopt;
    const LayerID &reference = ids.back();
    const std::optional<ParametricShape::Paints> current = paints(document, reference);
    const std::optional<ParametricShape> shape = document.shape(reference);
    if (!current || !shape)
        return std::nullopt;
    ParametricShape::Paints edited = *current;
    edit(edited);
    // There is no difference to carry over, yet the other shapes may still need the edit. If the
    // last shape is already red and another is blue, choosing red changes nothing on the last one,
    // so the edit itself is run on each shape's paints instead.
    if (edited == *current) {
        if (ids.size() == 1)
            return std::nullopt;
        return setPaintsCommand(document, ids, [&edit](const ParametricShape::Paints &paints, const ParametricShape &) {
            ParametricShape::Paints own = paints;
            edit(own);
            return own;
        });
    }
    // Size of the frame the edit was made in; it is passed along with each shape's own size so the
    // change can be fitted to shapes of other proportions.
    const QSizeF editedSize = shape->drawnSize();
    return setPaintsCommand(document, 
        ids, [&](const ParametricShape::Paints &paints, const ParametricShape &own) {
            return taking(paints, edited, *current, own.drawnSize(), editedSize);
        });
}

void ShapePaints::set(InspectorController &inspector, const QList<LayerID> &ids, const QString &name, bool live,
                      const Edit &edit) {
    if (!inspector.editing())
        return;
    inspector.perform(command(inspector.document(), ids, edit), name, live);
}

std::optional<PaintRows::Gradient> ShapePaints::gradient(InspectorController &inspector,
                                                         const std::optional<Fill> &paint, const QString &title,
                                                         const std::function<QSizeF()> &size,
                                                         const QList<LayerID> &ids, const InspectorContext &context,
                                                         Member member) {
    if (!paint || paint->kind() != Fill::Kind::linearGradient)
        return std::nullopt;
    QList<double> angles;
    // A single shape has nothing to be compared with, so the list stays empty.
    if (ids.size() > 1) {
        for (const LayerID &id : ids) {
            const std::optional<ParametricShape::Paints> shown = paints(context.document(), id);
            const std::optional<Fill> own = shown ? (*shown).*member : std::nullopt;
            // Solid fills and missing paints have no direction and are left out, so they do not
            // make the angle mixed. A gradient without a stored orientation counts as having the
            // standard one.
            if (own && own->kind() == Fill::Kind::linearGradient)
                angles.append(angle(own->orientation().value_or(GradientOrientation::standard()),
                                    context.drawnSize(id)));
        }
    }
    PaintRows::Gradient made;
    made.size = size();
    made.isMixed = differ(angles);
    InspectorController *controller = &inspector;
    const QString direction = QStringLiteral("Change ") + title + QStringLiteral(" Direction");
    // The size is copied because the callback runs later, when the size function and the context
    // it reads may be gone.
    const QSizeF in = made.size;
    made.turn = [controller, ids, member, direction, in](double degrees, bool live) {
        set(*controller, ids, direction, live, [member, degrees, in](ParametricShape::Paints &paints) {
            std::optional<Fill> &own = paints.*member;
            // Tested again here because the edit runs on the document's current paint, which may
            // no longer be the gradient the rows were built for.
            if (own && own->kind() == Fill::Kind::linearGradient)
                own = Fill::linearGradient(
                    own->colors(), rotated(own->orientation().value_or(GradientOrientation::standard()), degrees, in));
        });
    };
    made.point = [controller, ids, member, direction](QuickDirection quick) {
        set(*controller, ids, direction, false, [member, quick](ParametricShape::Paints &paints) {
            std::optional<Fill> &own = paints.*member;
            // Only the direction is replaced; the colors stay those of the paint being edited.
            if (own && own->kind() == Fill::Kind::linearGradient)
                own = Fill::linearGradient(own->colors(), quick.orientation());
        });
    };
    made.swap = [controller, ids, member, title] {
        set(*controller, ids, QStringLiteral("Swap ") + title + QStringLiteral(" Colors"), false,
            [member](ParametricShape::Paints &paints) {
                std::optional<Fill> &own = paints.*member;
                if (own)
                    own = swappingStops(*own);
            });
    };
    return made;
}

std::optional<PaintRows::Ends> ShapePaints::ends(const QPointer<CanvasController> &canvas, const LayerID &layer,
                                                 GradientTarget target, const InspectorContext &context) {
    if (!canvas)
        return std::nullopt;
    PaintRows::Ends made;
    const std::optional<GradientEndFocus> &focus = context.gradientEnd();
    // The focus has to match in both layer and target. A focus on another paint of the same layer
    // leaves no end open here.
    if (focus && focus->layer == layer && focus->target == target)
        made.open = focus->end;
    made.pick = [canvas, layer, target](std::optional<GradientEnd> end) {
        // The guarded pointer becomes null when the canvas is destroyed, which can happen after
        // the callback was made, so the test above is not enough.
        if (!canvas)
            return;
        // No end given clears the canvas's pick.
        canvas->pickGradientEnd(end ? std::optional<GradientEndFocus>(GradientEndFocus{layer, *end, target})
                                    : std::nullopt);
    };
    made.show = [canvas, target] {
        if (canvas)
            canvas->editGradient(std::nullopt, target);
    };
    return made;
}

SymbolButton *ShapePaints::toggle(const QString &title, std::function<void()> handler) {
    return new SymbolButton(QStringLiteral("plus"), QStringLiteral("Add ") + title, QSize(28, 24), std::move(handler));
}

void ShapePaints::showToggle(SymbolButton *toggle, bool has, const QString &title) {
    toggle->setSymbol(has ? QStringLiteral("minus") : QStringLiteral("plus"));
    const QString text = (has ? QStringLiteral("Remove ") : QStringLiteral("Add ")) + title;
    // The tooltip doubles as the record of the last text, so the accessible name is written only
    // when the wording changes, for example from "Add Fill" to "Remove Fill".
    if (toggle->toolTip() != text) {
        toggle->setToolTip(text);
        toggle->setAccessibleName(text);
    }
}

} // namespace vorla
