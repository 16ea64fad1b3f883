#pragma once

#include "Editor/Align.h"
#include "Editor/Arrangement.h"
#include "Editor/CanvasTransform.h"
#include "Editor/ElementID.h"
#include "Editor/GradientEndFocus.h"
#include "IconFormat/Fill.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/PointPath.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

namespace vorla {

// The window's editing actions that the canvas calls when a gesture ends. The window fills every one; an
// unset action does nothing (those with an answer then refuse). The canvas learns the outcome only from the
// next document it is shown.
struct CanvasActions {
    // A move, a scale or a nudge ended.
    std::function<void(const QList<ElementID> &, const CanvasTransform &)> transform;
    // A stretch ended with the layer's new canvas frame and the anchor in unit coordinates of that frame;
    // false means refused.
    std::function<bool(const LayerID &, const QRectF &, QPointF)> stretch;
    std::function<void()> paste;
    // The selected elements are to be deleted.
    std::function<void()> remove;
    std::function<void()> duplicate;
    // An Alt-drag starts: copies go into the document in place; their identities, or none when refused.
    std::function<std::optional<QList<ElementID>>(const QList<ElementID> &)> duplicateInPlace;
    // An Alt-drag copy ended: the originals and the drag, or none when it was abandoned.
    std::function<void(const QList<ElementID> &, const std::optional<CanvasTransform> &)> finishDuplicateDrag;
    std::function<void(const QList<ElementID> &, Arrangement)> arrange;
    std::function<void(const QList<ElementID> &, Align)> align;
    std::function<void(const QList<ElementID> &, Distribute)> distribute;
    std::function<void()> group;
    // A shape tool gesture ended: its start and end, or no end for a click.
    std::function<void(ParametricShape::Preset, QPointF, const std::optional<QPointF> &)> drawShape;
    std::function<void(const PointPath &)> drawPath;
    // False means refused.
    std::function<bool(const LayerID &, const PointPath &)> editPoints;
    std::function<bool(const LayerID &, const std::optional<WidthProfile> &)> setStrokeProfile;
    std::function<void()> endPreview;
    std::function<void()> pickColor;
    std::function<void()> copy;
    std::function<void()> cut;
    std::function<void(const LayerID &, GradientTarget, const GradientOrientation &)> setGradient;
};

} // namespace vorla
