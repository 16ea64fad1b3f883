/*
 * Derives what an inspector update needs to know about the selection, each value on its first
 * request, and stores it in a mutable optional. shapes() and layersGroup() build on layers(), and
 * drawnSize() on layout(). Stored values are not refreshed, and the references handed out point
 * into the context, so they must not outlive it.
 */
#include "App/Inspector/InspectorContext.h"

#include <QSet>

#include <algorithm>

namespace vorla {

namespace {

// The selected elements of one kind that still exist, in selection order; none when anything else is selected.
template <typename ID, typename Exists>
QList<ID> selectedOnly(const Selection &selection, const ID *(ElementID::*identity)() const, const Exists &exists) {
    QList<ID> ids;
    for (const ElementID &element : selection.elements) {
        if (const ID *id = (element.*identity)())
            ids.append(*id);
    }
    // Compared before missing elements are dropped: two layers and a group give 2 IDs against 3
    // selected elements, so the result is empty, while three layers of which one no longer exists
    // still give two.
    if (ids.size() != selection.count())
        return {};
    ids.removeIf([&](const ID &id) { return !exists(id); });
    return ids;
}

} // namespace

InspectorContext::InspectorContext(EditorDocument document, Selection selection, Appearance appearance,
                                   std::optional<PointSelection> pointSelection,
                                   std::optional<WidthPointSelection> widthPoint,
                                   std::optional<GradientEndFocus> gradientEnd, ArtworkSizesOf artworkSizes)
    : m_document(std::move(document)), m_selection(std::move(selection)), m_appearance(std::move(appearance)),
      m_pointSelection(std::move(pointSelection)), m_widthPoint(std::move(widthPoint)),
      m_gradientEnd(std::move(gradientEnd)), m_artworkSizes(std::move(artworkSizes)) {}

const CanvasLayout &InspectorContext::layout() const {
    if (!m_layout) {
        const ArtworkSizes sizes = m_artworkSizes ? m_artworkSizes(m_document.bundle()) : ArtworkSizes();
        m_layout.emplace(m_document, sizes, m_appearance);
    }
    return *m_layout;
}

const QList<LayerID> &InspectorContext::layers() const {
    if (!m_layers)
        m_layers = selectedOnly<LayerID>(m_selection, &ElementID::layerID,
                                         [this](const LayerID &id) { return m_document.layer(id).has_value(); });
    return *m_layers;
}

const QList<GroupID> &InspectorContext::groups() const {
    if (!m_groups)
        m_groups = selectedOnly<GroupID>(m_selection, &ElementID::groupID,
                                         [this](const GroupID &id) { return m_document.group(id).has_value(); });
    return *m_groups;
}

const QList<LayerID> &InspectorContext::shapes() const {
    if (!m_shapes) {
        const QList<LayerID> &all = layers();
        // all_of is true for an empty list, so no layers gives no shapes.
        const bool allShapes = std::all_of(all.begin(), all.end(),
                                           [this](const LayerID &id) { return m_document.shape(id).has_value(); });
        m_shapes = allShapes ? all : QList<LayerID>();
    }
    return *m_shapes;
}

std::optional<GroupID> InspectorContext::layersGroup() const {
    // The outer optional says whether the answer was worked out and the inner one holds it, so "no
    // group" is remembered too.
    if (!m_layersGroup) {
        // The set collapses layers of one group to a single entry; layers from two groups leave
        // two entries and give no answer.
        QSet<GroupID> holders;
        for (const LayerID &layer : layers()) {
            if (const auto group = m_document.groupContaining(layer))
                holders.insert(*group);
        }
        m_layersGroup = holders.size() == 1 ? std::optional<GroupID>(*holders.begin()) : std::nullopt;
    }
    return *m_layersGroup;
}

QSizeF InspectorContext::drawnSize(const LayerID &layer) const {
    const auto frame = layout().frame(ElementID(layer));
    if (frame && frame->width() > 0 && frame->height() > 0)
        return frame->size();
    // Both sides are above zero on either path, so a caller can divide by them.
    return {1, 1};
}

} // namespace vorla
