/*
 * Fits a layer's artwork to a rectangle on the canvas by redrawing it, not by scaling it.
 * stretchCommand resolves the group and layer positions for the appearance, gets new bytes from
 * the shape's parameters or from the stretched SVG, and then works back from the drawn size to the
 * layer position that puts the drawing in the rectangle. Both ways of redrawing meet in Stretched,
 * so placing and writing are the same for shapes and other artwork.
 */
#include "Editor/Operations/Stretch.h"
#include "IconFormat/IconCanvas.h"

#include "Editor/GeometryRounding.h"
#include "Editor/Operations/OwnArtwork.h"
#include "Editor/Operations/Transform.h"
#include "Editor/SpecializableEditing.h"
#include "SVG/Stretchability.h"

#include <cmath>

namespace vorla {

namespace {

const Position identity{1, Translation{0, 0}};

bool isFinite(const QRectF &rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

// The new artwork and how big it is drawn on the canvas, with the layer scale that draws it so.
struct Stretched {
    QByteArray bytes;
    // In canvas points, with group and layer scale included. For a shape it can differ from the
    // rectangle, since sanitizing may change the size asked for.
    QSizeF drawn;
    double layerScale;
};

// A shape keeps its stroke and blur: only its box takes up what the rectangle adds or loses.
Stretched stretchedShape(const ParametricShape &shape, const QRectF &rectangle, double groupScale, double layerScale) {
    const double scale = groupScale * layerScale;
    // The overhang lies on both sides of the box, so it counts twice. With a total scale of 2, a
    // rectangle 100 wide and an overhang of 5, the box becomes 100 / 2 - 10 = 40 wide and is drawn
    // 2 * (10 + 40) = 100 wide.
    const double pad = 2 * shape.overhang();
    ParametricShape resized = shape;
    resized.size = QSizeF(roundedTranslation(rectangle.width() / scale - pad),
                          roundedTranslation(rectangle.height() / scale - pad));
    // A rectangle smaller than the overhang asks for a negative box, so the drawn size below is
    // worked out from the sanitized size and not from the rectangle.
    resized = resized.sanitized();
    // The layer scale is kept, because the stroke width stays in the shape's own units and another
    // scale would change how wide it looks on the canvas.
    return Stretched{resized.svg(), QSizeF(scale * (pad + resized.size.width()), scale * (pad + resized.size.height())),
                     layerScale};
}

// Artwork redrawn at the new size; where the position stays plain the layer scale goes into the artwork.
std::optional<Stretched> stretchedArtwork(const QByteArray &bytes, const IconLayer &layer, const Position &lp,
                                          const QRectF &rectangle, double groupScale, const Appearance &appearance) {
    // A trial run with scale 1 shows whether the position would be plain afterwards. If so, a
    // layer scale of 2 in a group of scale 1 turns a 200 wide rectangle into artwork 200 wide at
    // scale 1. If not, the artwork is made 100 wide and the scale stays 2, since the same asset
    // also serves appearances whose positions are not rewritten.
    const Specializable<Position> trial = setting(layer.position, Position{1, lp.translation}, appearance, identity);
    const double layerScale = trial.isPlain() ? 1 : lp.scale;
    const double scale = layerScale * groupScale;
    const std::optional<QByteArray> redrawn = svgStretched(
        bytes, QSizeF(roundedTranslation(rectangle.width() / scale), roundedTranslation(rectangle.height() / scale)));
    if (!redrawn)
        return std::nullopt;
    // The drawn size is the rectangle's own, so the anchor makes no difference for this kind of
    // artwork.
    return Stretched{*redrawn, rectangle.size(), layerScale};
}

} // namespace

bool canStretch(const EditorDocument &document, const LayerID &id, const Appearance &appearance) {
    const std::optional<IconLayer> found = document.layer(id);
    const AssetName *name = found && found->imageName ? found->imageName->plainValue() : nullptr;
    // Besides a known kind of asset, the layer needs a position that can be rewritten, which
    // canTransform finds out by a trial command.
    return name && (document.shapeAssets().contains(*name) || document.stretchableAssets().contains(*name)) &&
           canTransform(document, ElementID(id), appearance);
}

std::optional<EditorCommand> stretchCommand(const EditorDocument &document, const LayerID &id, const QRectF &rectangle,
                                            QPointF anchor, const Appearance &appearance) {
    if (!isFinite(rectangle) || !(rectangle.width() >= 1) || !(rectangle.height() >= 1) || !std::isfinite(anchor.x()) ||
        !std::isfinite(anchor.y()) || !canStretch(document, id, appearance))
        return std::nullopt;
    const std::optional<EditorDocument::LayerIndex> at = document.index(id);
    const std::optional<IconLayer> original = document.layer(id);
    if (!at || !original)
        return std::nullopt;
    const IconGroup &group = document.bundle().document.groups[at->group];
    const std::optional<Position> gp = position(group.position, group.unknown, appearance);
    const std::optional<Position> lp = position(original->position, original->unknown, appearance);
    const AssetName *name = original->imageName ? original->imageName->plainValue() : nullptr;
    // A layer without a plain name also ends up at end(), so the one check below covers both cases
    // and guards every later use of the name.
    const auto asset = name ? document.bundle().assets.find(*name) : document.bundle().assets.end();
    if (!gp || !lp || asset == document.bundle().assets.end())
        return std::nullopt;
    const double g = gp->scale;
    const double l = lp->scale;
    // The rectangle is divided by the product of the scales and the offset by the group scale, so
    // both must be greater than 0 and their product finite. Writing !(g > 0) also turns away NaN.
    if (!(g > 0) || !(l > 0) || !std::isfinite(g * l))
        return std::nullopt;

    std::optional<Stretched> stretched;
    if (const auto shape = document.shapeAssets().find(*name); shape != document.shapeAssets().end())
        stretched = stretchedShape(shape->second, rectangle, g, l);
    else
        stretched = stretchedArtwork(asset->second, *original, *lp, rectangle, g, appearance);
    if (!stretched)
        return std::nullopt;

    // The anchor decides where a drawing of another size than the rectangle sits in it.
    const QPointF corner(rectangle.x() + anchor.x() * (rectangle.width() - stretched->drawn.width()),
                         rectangle.y() + anchor.y() * (rectangle.height() - stretched->drawn.height()));
    // Positions place the centre of a drawing, not its corner. With a rectangle 100 wide at x 0, a
    // drawing 80 wide and an anchor of 1, the corner is at 0 + 1 * (100 - 80) = 20 and the centre
    // at 60.
    const QPointF centre = corner + QPointF(stretched->drawn.width() / 2, stretched->drawn.height() / 2);
    // Undoes the group's placement to get the layer's own translation. A centre 50 right of the
    // canvas centre, in a group moved by 10 and scaled by 2, gives (50 - 10) / 2 = 20.
    const Position placed{stretched->layerScale,
                          Translation{roundedTranslation((centre.x() - IconCanvas::centre - gp->translation.x) / g),
                                      roundedTranslation((centre.y() - IconCanvas::centre - gp->translation.y) / g)}};
    const Specializable<Position> newPosition = setting(original->position, placed, appearance, identity);
    // Bytes that come out the same leave the asset alone, and then only the layer is written.
    const bool bytesChanged = stretched->bytes != asset->second;
    if (!bytesChanged && original->position == newPosition)
        return std::nullopt;

    // The position goes into the copy before ownArtworkCommand gets to alter it, and setLayer
    // comes last, so that one layer command carries both changes.
    IconLayer changed = *original;
    changed.position = newPosition;
    std::vector<EditorCommand> steps;
    if (bytesChanged)
        steps.push_back(ownArtworkCommand(document, stretched->bytes, *name, changed));
    steps.push_back(EditorCommand::setLayer(id, changed));
    return EditorCommand::batch(std::move(steps));
}

} // namespace vorla
