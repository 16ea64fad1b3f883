#pragma once

class QWidget;

namespace vorla {

// What the menus ask of a window's canvas: zooming and its editing modes. The canvas implements it and the
// window hands it to its menus; the shell never includes the canvas.
class CanvasCommandTarget {
public:
    virtual ~CanvasCommandTarget() = default;

    // Multiplies the scale by `factor` about the view's centre, within the canvas's own limits.
    virtual void zoomBy(double factor) = 0;
    // Sets the scale (1 shows a canvas point as one screen point), within the canvas's own limits.
    virtual void zoomToScale(double scale) = 0;
    virtual void zoomToFit() = 0;
    // Edits the gradient of the selected layer, no end highlighted; does nothing when there is none.
    virtual void editGradient() = 0;
    // Edits the points of the selected layer; does nothing when it has none that can be edited.
    virtual void editPoints() = 0;
    // Turns the stroke width editing of the edited path on or off.
    virtual void toggleWidthEditing() = 0;
    // The widget whose screen the home-screen zoom measures; none while the canvas has no view.
    virtual QWidget *view() = 0;
};

} // namespace vorla
