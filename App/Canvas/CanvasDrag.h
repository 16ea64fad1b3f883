#pragma once

#include "App/Canvas/GradientTool.h"
#include "App/Canvas/PointEditing.h"
#include "App/Canvas/StretchEdge.h"
#include "App/Canvas/WidthEditing.h"
#include "Editor/CanvasTransform.h"
#include "Editor/ElementID.h"
#include "Editor/Selection.h"
#include "Shapes/ParametricShape.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>
#include <variant>

namespace vorla {

// The canvas's one gesture in progress. Points are canvas points unless a field says otherwise.
struct CanvasDrag {
    // Space-drag panning; the last pointer position in view points.
    struct Pan {
        QPointF last;
    };
    // The mouse went down on elements a drag would move and has not passed the drag threshold yet; `click`
    // is selected alone when the mouse comes up without a drag.
    struct Pressed {
        QList<ElementID> elements;
        QPointF start;
        std::optional<ElementID> click;
    };
    struct Moving {
        QList<ElementID> elements;
        QPointF start;
        CanvasTransform transform;
    };
    // Scaling from the grabbed corner of the selection's frame at the mouse-down, about the anchor.
    struct Scaling {
        QList<ElementID> elements;
        QPointF corner;
        QPointF anchor;
        QRectF frame;
        CanvasTransform transform;
    };
    // One edge of a layer; `grab` is the distance from the pointer to the edge, `target` the frame shown now.
    struct Stretching {
        LayerID layer;
        StretchEdge edge = StretchEdge::left;
        QRectF frame;
        double grab = 0;
        QRectF target;
        bool symmetric = false;
    };
    // A rubber band from `start` adding to `base`.
    struct Marquee {
        QPointF start;
        Selection base;
    };
    // Arrow-key moves not committed yet.
    struct Nudging {
        QList<ElementID> elements;
        CanvasTransform transform;
    };
    // A press of the pen on point `index` (0 when closing the path).
    struct Pen {
        qsizetype index = 0;
        QPointF start;
        bool closing = false;
        bool moved = false;
    };
    // A shape tool's press; `ends` stays empty until the drag passes the threshold.
    struct Drawing {
        ParametricShape::Preset preset = ParametricShape::Preset::rectangle;
        QPointF start;
        std::optional<std::pair<QPointF, QPointF>> ends;
    };

    // Point editing's gestures.
    struct Points {
        PointEditing::Drag drag;
    };

    // Width editing's gestures.
    struct Width {
        WidthEditing::Drag drag;
    };

    // Gradient editing's gesture: an end or the line of the layer's gradient. `grab` is the end's canvas
    // position minus the press, (0, 0) for the line; `moved` is set once the drag threshold is passed.
    struct Gradient {
        LayerID layer;
        GradientTool::Part part = GradientTool::Part::line;
        QPointF start;
        QPointF grab;
        GradientOrientation original;
        GradientOrientation current;
        bool moved = false;
    };

    std::variant<Pan, Pressed, Moving, Scaling, Stretching, Marquee, Nudging, Points, Width, Gradient, Pen, Drawing>
        value;

    template <typename Case> Case *as() { return std::get_if<Case>(&value); }
    template <typename Case> const Case *as() const { return std::get_if<Case>(&value); }
    template <typename Case> bool is() const { return std::holds_alternative<Case>(value); }
};

} // namespace vorla
