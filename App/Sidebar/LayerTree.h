#pragma once

#include "Editor/ElementID.h"
#include "IconFormat/Appearance.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vorla {

class EditorDocument;

// What the layer list shows of a document, row by row in outline order: each group with its layers, front
// first, then the reference images in stored order. A value rebuilt on every update and compared as a whole, so
// an update that changes nothing shown costs one comparison.
struct LayerTree {
    struct Row {
        ElementID id;
        QString name;
        // Hidden in the shown appearance.
        bool isHidden = false;
        // Out of view for a reason other than its own hidden flag: inside a hidden group, or left out by solo.
        bool isDimmed = false;
        // The hidden property has per-appearance values.
        bool varies = false;
        bool isSoloed = false;
        // References only: whether locked. Groups and layers have no lock at all.
        std::optional<bool> isLocked;
        // Layers showing one of our own shapes: the symbol of the shape's kind.
        std::optional<QString> shapeSymbol;
        // Layers whose picture is not drawn (too large, or unreadable): why the canvas shows nothing of them. Empty
        // otherwise.
        QString notDrawn;

        friend bool operator==(const Row &, const Row &) = default;
    };

    struct Group {
        Row row;
        QList<Row> layers;

        friend bool operator==(const Group &, const Group &) = default;
    };

    QList<Group> groups;
    QList<Row> references;

    LayerTree() = default;
    // `soloed` in any order, duplicates allowed; solo is active when it is not empty. `notDrawn` tells why, for
    // each layer whose picture is not drawn.
    LayerTree(const EditorDocument &document, const QList<ElementID> &soloed, const Appearance &appearance,
              const QHash<LayerID, QString> &notDrawn = {});

    // The first row standing for the element: groups with their layers, then references.
    const Row *row(const ElementID &element) const;

    friend bool operator==(const LayerTree &, const LayerTree &) = default;
};

} // namespace vorla
