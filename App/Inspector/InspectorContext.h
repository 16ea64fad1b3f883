#pragma once

#include "Editor/ArtworkSizes.h"
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "Editor/GradientEndFocus.h"
#include "Editor/PointSelection.h"
#include "Editor/Selection.h"
#include "Editor/WidthPointSelection.h"
#include "IconFormat/Appearance.h"

#include <QList>
#include <QSizeF>

#include <functional>
#include <optional>

namespace vorla {

// What one update of the inspector knows: the shown document, the selection, the edited appearance and what
// the canvas has focused, with the values several sections derive from them computed on first use and kept
// for the rest of the update. Made for one update and dropped after it.
class InspectorContext {
public:
    // The natural sizes of a bundle's artwork: the window's memo, shared with the canvas.
    using ArtworkSizesOf = std::function<ArtworkSizes(const IconBundle &)>;

    InspectorContext(EditorDocument document, Selection selection, Appearance appearance,
                     std::optional<PointSelection> pointSelection, std::optional<WidthPointSelection> widthPoint,
                     std::optional<GradientEndFocus> gradientEnd, ArtworkSizesOf artworkSizes);

    const EditorDocument &document() const { return m_document; }
    const Selection &selection() const { return m_selection; }
    const Appearance &appearance() const { return m_appearance; }
    const std::optional<PointSelection> &pointSelection() const { return m_pointSelection; }
    const std::optional<WidthPointSelection> &widthPoint() const { return m_widthPoint; }
    const std::optional<GradientEndFocus> &gradientEnd() const { return m_gradientEnd; }
    const ArtworkSizesOf &artworkSizes() const { return m_artworkSizes; }

    // The document resolved for the edited appearance with its artwork's sizes.
    const CanvasLayout &layout() const;
    // The selected layers that still exist, in selection order; empty unless only layers are selected.
    const QList<LayerID> &layers() const;
    // The same for groups.
    const QList<GroupID> &groups() const;
    // The selected layers when every one of them is a drawn shape, else empty.
    const QList<LayerID> &shapes() const;
    // The one group that holds every selected layer; none for layers of several groups or no layers.
    std::optional<GroupID> layersGroup() const;
    // The layer's frame size in the layout; 1 × 1 when it has no frame with both sides above 0.
    QSizeF drawnSize(const LayerID &layer) const;

private:
    EditorDocument m_document;
    Selection m_selection;
    Appearance m_appearance;
    std::optional<PointSelection> m_pointSelection;
    std::optional<WidthPointSelection> m_widthPoint;
    std::optional<GradientEndFocus> m_gradientEnd;
    ArtworkSizesOf m_artworkSizes;
    mutable std::optional<CanvasLayout> m_layout;
    mutable std::optional<QList<LayerID>> m_layers;
    mutable std::optional<QList<GroupID>> m_groups;
    mutable std::optional<QList<LayerID>> m_shapes;
    mutable std::optional<std::optional<GroupID>> m_layersGroup;
};

} // namespace vorla
