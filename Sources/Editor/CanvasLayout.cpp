/*
 * Resolves an editor document for one appearance into positioned items, references and a
 * background, then answers questions about frames and hits from that result. The constructor does
 * all the resolving and passes each frame through one check, so the later queries need neither the
 * document nor the artwork sizes. Frames keep the sign of their extents, and the code that
 * compares edges normalises them first. Items stay in document order, which is what makes hit
 * results come out front-most first.
 */
#include "Editor/CanvasLayout.h"
#include "IconFormat/IconCanvas.h"

#include "Editor/EditorDocument.h"
#include "IconFormat/IconColor.h"
#include "IconFormat/IconDefaults.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// Bounds the position and extent of a normalised frame in sanitized; a value of exactly 100000
// still passes.
constexpr double frameLimit = 100000;

// Compares field by field because QRectF's own == is fuzzy and would hide tiny moves. Checked
// frames hold no NaN, so a frame equals itself.
bool sameRect(const QRectF &a, const QRectF &b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Tests for exactly zero instead of using QRectF::isEmpty, which also counts negative extents as
// empty and would drop mirrored artwork.
bool isEmptyFrame(const QRectF &frame) {
    return frame.width() == 0 || frame.height() == 0;
}

// The smallest rectangle holding both, whatever the signs of their extents.
QRectF unionOf(const QRectF &a, const QRectF &b) {
    // A mirrored frame with x 20 and width -10 covers 10 to 20; without normalising, its left edge
    // would be read as 20 and its right edge as 10.
    const QRectF first = a.normalized();
    const QRectF second = b.normalized();
    const double left = std::min(first.left(), second.left());
    const double top = std::min(first.top(), second.top());
    const double right = std::max(first.right(), second.right());
    const double bottom = std::max(first.bottom(), second.bottom());
    return QRectF(left, top, right - left, bottom - top);
}

std::optional<QRectF> unionOf(const QList<QRectF> &frames) {
    if (frames.isEmpty())
        return std::nullopt;
    // A single frame is returned untouched, so a mirrored one keeps its negative extent; a union
    // of two or more has extents of zero or more.
    if (frames.size() == 1)
        return frames.front();
    QRectF result = frames.front();
    for (qsizetype index = 1; index < frames.size(); ++index)
        result = unionOf(result, frames[index]);
    return result;
}

template <typename T>
std::optional<T> resolved(const std::optional<Specializable<T>> &property, const Appearance &appearance) {
    // A missing property and a property without a value for the appearance both give nothing, so
    // callers need one fallback for both.
    return property ? property->value(appearance) : std::nullopt;
}

IconColor sRGB(double red, double green, double blue) {
    return IconColor::fromSpace(ColorSpace(ColorSpace::Kind::sRGB), {red, green, blue, 1});
}

} // namespace

// The defaulted equality of CanvasLayout compares its lists through this and the operator below,
// so a field added to either struct must be added here too, or changes to it go unnoticed.
bool operator==(const CanvasLayout::Item &a, const CanvasLayout::Item &b) {
    return a.id == b.id && a.group == b.group && a.asset == b.asset && sameRect(a.frame, b.frame) && a.fill == b.fill &&
           a.opacity == b.opacity && a.isHidden == b.isHidden;
}

bool operator==(const CanvasLayout::ReferenceItem &a, const CanvasLayout::ReferenceItem &b) {
    return a.id == b.id && sameRect(a.frame, b.frame) && a.opacity == b.opacity && a.isHidden == b.isHidden &&
           a.isLocked == b.isLocked;
}

CanvasLayout::CanvasLayout(const EditorDocument &document, const ArtworkSizes &artworkSizes,
                           const Appearance &appearance)
    : m_appearance(appearance) {
    const QList<IconGroup> &groups = document.bundle().document.groups;
    const QList<GroupID> &groupIDs = document.groupIDs();
    const QList<QList<LayerID>> &layerIDs = document.layerIDs();
    // Identities are kept in lists parallel to the groups and matched by index; the shortest
    // length keeps every index below in range.
    const qsizetype groupCount = std::min({groups.size(), groupIDs.size(), layerIDs.size()});
    for (qsizetype groupIndex = 0; groupIndex < groupCount; ++groupIndex) {
        const IconGroup &group = groups[groupIndex];
        const std::optional<Position> groupPosition = resolved(group.position, appearance);
        const double groupScale = groupPosition ? groupPosition->scale : 1;
        // The group's translation is added unscaled; its scale acts only on what lies inside the
        // group.
        const QPointF centre =
            QPointF(IconCanvas::centre, IconCanvas::centre) +
            (groupPosition ? QPointF(groupPosition->translation.x, groupPosition->translation.y) : QPointF());
        const bool groupHidden = resolved(group.hidden, appearance).value_or(false);
        const double groupOpacity = resolved(group.opacity, appearance).value_or(IconDefaults::opacity);

        const qsizetype layerCount = std::min(group.layers.size(), layerIDs[groupIndex].size());
        for (qsizetype layerIndex = 0; layerIndex < layerCount; ++layerIndex) {
            const IconLayer &layer = group.layers[layerIndex];
            const std::optional<AssetName> asset = resolved(layer.imageName, appearance);
            // Without artwork or a known size the frame becomes a bare point at the anchor. The
            // item is still listed, but frame skips it and no point can hit it.
            const QSizeF size = asset ? artworkSizes.value(*asset, QSizeF(0, 0)) : QSizeF(0, 0);
            const std::optional<Position> position = resolved(layer.position, appearance);
            const double layerScale = position ? position->scale : 1;
            const QPointF translation =
                position ? QPointF(position->translation.x, position->translation.y) : QPointF();
            // The layer's translation is measured from the group centre in the group's scale; the artwork is
            // drawn at its natural size times both scales, centred there.
            const double scale = groupScale * layerScale;
            // With a canvas centre of 512, a group moved by (100, 0) at scale 2 and a layer moved
            // by (10, 0) at scale 0.5, the anchor is (612 + 20, 512). Artwork of 200 × 100 is then
            // drawn at scale 1, in the frame (532, 462, 200, 100).
            const QPointF anchor = centre + groupScale * translation;
            const QRectF frame(anchor.x() - size.width() * scale / 2, anchor.y() - size.height() * scale / 2,
                               size.width() * scale, size.height() * scale);
            // Opacities multiply, so a group at 0.5 with a layer at 0.5 gives 0.25, while hiding
            // either one hides the item.
            m_items.append(Item{
                layerIDs[groupIndex][layerIndex],
                groupIDs[groupIndex],
                asset,
                sanitized(frame),
                resolved(layer.fill, appearance),
                groupOpacity * resolved(layer.opacity, appearance).value_or(IconDefaults::opacity),
                groupHidden || resolved(layer.hidden, appearance).value_or(false),
            });
        }
    }

    const QList<Reference> references = document.references();
    const QList<ReferenceID> &referenceIDs = document.referenceIDs();
    for (qsizetype index = 0; index < std::min(references.size(), referenceIDs.size()); ++index) {
        const Reference &reference = references[index];
        m_references.append(ReferenceItem{referenceIDs[index], sanitized(reference.frame), reference.opacity,
                                          reference.isHidden, reference.isLocked});
    }

    m_background = background(document.bundle().document.fill, appearance);
}

std::optional<QRectF> CanvasLayout::frame(const ElementID &element) const {
    if (const ReferenceID *reference = element.referenceID()) {
        const auto found = std::ranges::find(m_references, *reference, &ReferenceItem::id);
        // A reference whose frame failed the check has become the zero rectangle, so it reports no
        // frame, like an unknown reference.
        if (found == m_references.end() || isEmptyFrame(found->frame))
            return std::nullopt;
        return found->frame;
    }
    QList<QRectF> frames;
    // Hidden items count too, so a hidden layer or group still has a frame.
    for (const Item &item : itemsOf(element)) {
        if (!isEmptyFrame(item.frame))
            frames.append(item.frame);
    }
    return unionOf(frames);
}

std::optional<QRectF> CanvasLayout::frame(const QList<ElementID> &elements) const {
    QList<QRectF> frames;
    for (const ElementID &element : elements) {
        if (const std::optional<QRectF> elementFrame = frame(element))
            frames.append(*elementFrame);
    }
    return unionOf(frames);
}

QList<CanvasLayout::Item> CanvasLayout::itemsAt(QPointF point) const {
    QList<Item> found;
    for (const Item &item : m_items) {
        // Normalising lets mirrored artwork be hit, since a negative width would put the left edge
        // to the right of the right one and no point would match.
        const QRectF frame = item.frame.normalized();
        if (!item.isHidden && point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
            point.y() < frame.bottom())
            found.append(item);
    }
    return found;
}

QList<CanvasLayout::Item> CanvasLayout::itemsOf(const ElementID &element) const {
    QList<Item> found;
    if (const GroupID *group = element.groupID()) {
        for (const Item &item : m_items) {
            if (item.group == *group)
                found.append(item);
        }
    } else if (const LayerID *layer = element.layerID()) {
        const auto item = std::ranges::find(m_items, *layer, &Item::id);
        if (item != m_items.end())
            found.append(*item);
    }
    return found;
}

Fill CanvasLayout::appleDarkBackground() {
    return Fill::linearGradient({sRGB(0.167, 0.167, 0.163), sRGB(0.067, 0.067, 0.059)},
                                GradientOrientation{{0.5, 0}, {0.5, 1}});
}

Fill CanvasLayout::appleLightBackground() {
    return Fill::solid(sRGB(1, 1, 1));
}

bool CanvasLayout::showsAppleDarkBackground(const std::optional<Specializable<Fill>> &fill) {
    // A null list means there is no fill or one without entries per appearance, so nothing can
    // replace the gradient.
    const QList<Specialization<Fill>> *entries = fill ? fill->specializations() : nullptr;
    if (!entries)
        return true;
    return std::ranges::none_of(*entries, [](const Specialization<Fill> &entry) {
        return entry.appearance && entry.appearance->kind() == Appearance::Kind::dark && entry.unknown.empty();
    });
}

std::optional<Fill> CanvasLayout::background(const std::optional<Specializable<Fill>> &fill,
                                             const Appearance &appearance) {
    switch (appearance.kind()) {
    case Appearance::Kind::tinted:
        // Only tinted returns without a fallback, so the background may be absent here; the other
        // appearances end in white at the latest.
        return resolved(fill, appearance);
    case Appearance::Kind::dark:
        // This must come before resolving, because a plain fill could otherwise resolve for dark
        // and take the gradient's place.
        if (showsAppleDarkBackground(fill))
            return appleDarkBackground();
        break;
    case Appearance::Kind::light:
    case Appearance::Kind::other:
        break;
    }
    return resolved(fill, appearance).value_or(appleLightBackground());
}

QRectF CanvasLayout::sanitized(const QRectF &frame) {
    // The normalised copy serves only the test; the frame is returned with its signs, so mirroring
    // survives. NaN and infinity fail the finite test, and one bad value turns the whole frame
    // into the zero rectangle.
    const QRectF extent = frame.normalized();
    const double values[] = {extent.x(), extent.y(), extent.width(), extent.height()};
    const bool sound =
        std::ranges::all_of(values, [](double value) { return std::isfinite(value) && std::abs(value) <= frameLimit; });
    return sound ? frame : QRectF();
}

} // namespace vorla
