#pragma once

#include "App/Inspector/InspectorContext.h"
#include "App/Shell/IconFileDocument.h"
#include "Editor/Operations/Insertion.h"
#include "Shell/ShellFixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace vorla::test {

// A document of two artwork groups (layers a and b, then c) to which a test adds drawn shapes, with its real
// edit path, and the inspector contexts of selections of its layers.
class ShapeLayersTest : public testing::Test {
protected:
    // Inserts the shape as a new layer; the insertion leaves no undo entry behind.
    LayerID insert(const ParametricShape &shape) {
        const auto inserted =
            insertShapeCommand(file.editor(), shape, QStringLiteral("Shape"), QPointF(512, 512), Selection());
        file.editing().perform(inserted.command, QStringLiteral("Insert"));
        file.undoStack()->clear();
        return inserted.layer;
    }

    struct Focus {
        std::optional<PointSelection> points;
        std::optional<WidthPointSelection> widthPoint;
        std::optional<GradientEndFocus> gradientEnd;
    };
    InspectorContext context(const QList<LayerID> &selected,
                             const Appearance &appearance = Appearance(Appearance::Kind::light),
                             const Focus &focus = {}) const {
        Selection selection;
        for (const LayerID &id : selected)
            selection.elements.append(id);
        return InspectorContext(file.editor(), selection, appearance, focus.points, focus.widthPoint, focus.gradientEnd,
                                {});
    }

    QString lastUndoName() { return file.undoStack()->text(file.undoStack()->count() - 1); }

    ManualTimer::State idle;
    IconFileDocument file{twoGroups(), std::nullopt, std::make_unique<ManualTimer>(idle)};
    const LayerID artA = file.editor().layerIDs()[0][0];
    const LayerID artB = file.editor().layerIDs()[0][1];
};

} // namespace vorla::test
