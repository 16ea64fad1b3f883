#pragma once

#include "Editor/ArtworkSizes.h"
#include "Editor/ElementID.h"
#include "IconFormat/Appearance.h"
#include "IconFormat/AssetName.h"
#include "IconFormat/Fill.h"
#include "IconFormat/Specializable.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace vorla {

class EditorDocument;

// The editor document resolved for one appearance into what the canvas draws and hit-tests: one item per
// layer (front group first, and within a group its front layer first), one per reference image, and the
// background. A value: callers compare layouts to tell whether anything visible changed, so frames compare
// exactly rather than with QRectF's fuzzy ==.
//
// Canvas coordinates are points on a 1024 × 1024 square, origin at the top left, y down. Every frame is
// finite and within 100000 points of the origin: one that would not be is the zero rectangle. Frames are not
// normalised, so a negative scale gives a negative width.
class CanvasLayout {
public:
    struct Item {
        LayerID id;
        GroupID group;
        // The layer's artwork for the appearance.
        std::optional<AssetName> asset;
        // Where the artwork is drawn; a bare point when its size is unknown.
        QRectF frame;
        std::optional<Fill> fill;
        // The group's opacity times the layer's.
        double opacity = 1;
        // The group or the layer is hidden.
        bool isHidden = false;

        friend bool operator==(const Item &a, const Item &b);
    };

    struct ReferenceItem {
        ReferenceID id;
        QRectF frame;
        double opacity = 1;
        bool isHidden = false;
        bool isLocked = false;

        friend bool operator==(const ReferenceItem &a, const ReferenceItem &b);
    };

    // Groups and layers that lack an identity (which a sound document never has) are left out.
    CanvasLayout(const EditorDocument &document, const ArtworkSizes &artworkSizes, const Appearance &appearance);

    const QList<Item> &items() const { return m_items; }
    const QList<ReferenceItem> &references() const { return m_references; }
    // What shows behind the icon for the appearance; nothing for none.
    const std::optional<Fill> &background() const { return m_background; }
    const Appearance &appearance() const { return m_appearance; }

    // The frame of a reference; the union of the non-empty frames of a group's or a layer's items. Nothing
    // when there is no such frame: an artwork without a size has none.
    std::optional<QRectF> frame(const ElementID &element) const;
    // The union of the frames of the elements that have one.
    std::optional<QRectF> frame(const QList<ElementID> &elements) const;
    // The shown items whose frame holds the point, front-most first. A frame holds its minimum x and y edges
    // but not its maximum ones, so two frames that touch never both hold a point.
    QList<Item> itemsAt(QPointF point) const;
    // A group's items (hidden ones included), or a layer's own item; none for a reference.
    QList<Item> itemsOf(const ElementID &element) const;

    // A linear gradient in sRGB from (0.167, 0.167, 0.163) at the top centre to (0.067, 0.067, 0.059) at
    // the bottom centre: what dark shows until the icon has a dark background of its own.
    static Fill appleDarkBackground();
    // Opaque white: what light shows without a background of the icon's own.
    static Fill appleLightBackground();
    // Whether dark shows the built-in gradient for the icon's background fill: only an entry for dark
    // without unknown keys replaces it; a plain fill or an entry without appearance does not.
    static bool showsAppleDarkBackground(const std::optional<Specializable<Fill>> &fill);

    friend bool operator==(const CanvasLayout &, const CanvasLayout &) = default;

private:
    static std::optional<Fill> background(const std::optional<Specializable<Fill>> &fill, const Appearance &appearance);
    static QRectF sanitized(const QRectF &frame);

    QList<Item> m_items;
    QList<ReferenceItem> m_references;
    std::optional<Fill> m_background;
    Appearance m_appearance;
};

} // namespace vorla
