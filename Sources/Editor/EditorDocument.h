#pragma once

#include "Editor/CanvasBackdrop.h"
#include "Editor/EditorCommand.h"
#include "Editor/ElementID.h"
#include "Editor/Reference.h"
#include "Editor/Sidecar.h"
#include "IconFormat/Appearance.h"
#include "IconFormat/IconBundle.h"
#include "Shapes/ParametricShape.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <map>
#include <optional>

namespace vorla {

// The editable model of one open bundle: the bundle (its sidecar files taken out), the sidecar, an identity for
// every group, layer and reference, and two caches derived from the assets. A value: every change is a command
// applied to a copy, and == tells whether an edit changed anything. The commands that edit it are built by the
// free functions in Editor/Operations/.
//
// Invariants, made by the constructor and kept by every command:
// - groupIDs()[i] names group i; layerIDs()[i][j] names layer j of group i; referenceIDs()[k] names
//   reference k of the sidecar; the arrays have exactly as many entries as there are elements;
// - no identity occurs twice among the groups, among all layers, or among the references;
// - shapeAssets() holds exactly the assets that decode as shape assets, stretchableAssets() exactly the
//   assets that can be stretched; both follow every change of an asset's bytes.
class EditorDocument {
public:
    // Where a layer is: its group's index and its own index in that group.
    struct LayerIndex {
        qsizetype group;
        qsizetype layer;
        friend bool operator==(const LayerIndex &, const LayerIndex &) = default;
    };

    // Takes the sidecar out of the bundle's other files, brings shape assets of earlier versions up to date,
    // makes fresh identities and decodes the assets. Never fails.
    explicit EditorDocument(const IconBundle &bundle);

    // A copy of the bundle with the sidecar's files put back. Throws EditorError::unwritableSidecar.
    IconBundle bundleForSaving() const;

    // Performs the command and returns its inverse; on failure throws EditorError and changes nothing.
    EditorCommand apply(const EditorCommand &command);
    // Applies the command when it is accepted; false, with the document unchanged, when it is refused.
    bool tryApply(const EditorCommand &command);

    const IconBundle &bundle() const { return m_bundle; }
    const Sidecar &sidecar() const { return m_sidecar; }
    const QList<GroupID> &groupIDs() const { return m_groupIDs; }
    const QList<QList<LayerID>> &layerIDs() const { return m_layerIDs; }
    const QList<ReferenceID> &referenceIDs() const { return m_referenceIDs; }
    const std::map<AssetName, ParametricShape> &shapeAssets() const { return m_shapeAssets; }
    const QSet<AssetName> &stretchableAssets() const { return m_stretchableAssets; }

    // ---- Lookups by identity

    std::optional<IconGroup> group(const GroupID &id) const;
    std::optional<IconLayer> layer(const LayerID &id) const;
    std::optional<LayerIndex> index(const LayerID &id) const;
    std::optional<GroupID> groupContaining(const LayerID &id) const;
    // Empty for a group the document does not hold.
    QList<LayerID> layerIDs(const GroupID &id) const;
    bool contains(const ElementID &element) const;
    // The system's own shape the layer shows: only through a plain image name that names a shape asset.
    std::optional<ParametricShape> shape(const LayerID &layer) const;

    QList<Reference> references() const { return m_sidecar.contents.references; }
    // Whether the sidecar could be read; references and the backdrop can be changed only then.
    bool canEditReferences() const { return m_sidecar.isEditable(); }
    std::optional<Reference> reference(const ReferenceID &id) const;
    std::optional<QByteArray> referenceImage(const ReferenceID &id) const;
    std::optional<CanvasBackdrop> canvasBackdrop() const { return m_sidecar.contents.backdrop; }
    // True when the backdrops differ and nothing else does.
    bool differsOnlyInBackdrop(const EditorDocument &other) const;
    // Whether image bytes may be stored under `name` beside the sidecar's files (names compared ignoring case).
    bool canStoreReferenceImage(const QByteArray &data, const QString &name) const;
    // "Reference.<ext>", else "Reference 2.<ext>", "Reference 3.<ext>", ...: the first no sidecar file takes.
    QString uniqueReferenceImageName(const QString &extension) const;

    // ---- Navigation and solo

    // The previous (toward the front) or next element, wrapping around: groups step among groups, anything
    // else through every layer in document order. With no element, or one not among them, the last or first.
    std::optional<ElementID> sibling(const std::optional<ElementID> &element, bool towardFront) const;
    // A group's front layer; nothing for anything else.
    std::optional<ElementID> firstChild(const ElementID &element) const;
    // The group holding a layer; nothing for anything else.
    std::optional<ElementID> parent(const ElementID &element) const;
    // A copy in which only the given groups and layers show, each group with one plain visibility. The
    // document itself unchanged when none of them is a group or layer it holds.
    EditorDocument soloed(const QList<ElementID> &elements) const;
    EditorDocument soloed(const ElementID &element) const;

    // ---- Names, visibility and overrides

    // A group's or layer's hidden property; a reference's switch as a plain value. Nothing when the element is
    // absent or the property unset.
    std::optional<Specializable<bool>> hiddenProperty(const ElementID &element) const;
    bool isHidden(const ElementID &element, const Appearance &appearance) const;
    // Whether the element's hidden property has values of its own for some appearance.
    bool visibilityVaries(const ElementID &element) const;
    // The name, else "Group"; the name, else the light image name without its extension, else "Layer"; the
    // reference's name, else "Reference".
    QString displayName(const ElementID &element) const;
    // The appearances with values of their own among the per-appearance properties of a group or layer, or
    // of the icon's background for no element.
    QSet<Appearance> overriddenAppearances(const std::optional<ElementID> &element) const;

    // The identity index follows from the identity lists, so it takes no part.
    friend bool operator==(const EditorDocument &a, const EditorDocument &b) {
        return a.m_bundle == b.m_bundle && a.m_sidecar == b.m_sidecar && a.m_referenceIDs == b.m_referenceIDs &&
               a.m_groupIDs == b.m_groupIDs && a.m_layerIDs == b.m_layerIDs && a.m_shapeAssets == b.m_shapeAssets &&
               a.m_stretchableAssets == b.m_stretchableAssets;
    }

private:
    // Performs one command on this document and returns its inverse.
    EditorCommand applyInPlace(const EditorCommand &command);
    EditorCommand perform(const EditorCommand::SetHidden &command);
    EditorCommand perform(const EditorCommand::SetGroupProperties &command);
    EditorCommand perform(const EditorCommand::SetLayer &command);
    EditorCommand perform(const EditorCommand::SetBackground &command);
    EditorCommand perform(const EditorCommand::InsertGroup &command);
    EditorCommand perform(const EditorCommand::RemoveGroup &command);
    EditorCommand perform(const EditorCommand::InsertLayer &command);
    EditorCommand perform(const EditorCommand::RemoveLayer &command);
    EditorCommand perform(const EditorCommand::MoveGroup &command);
    EditorCommand perform(const EditorCommand::MoveLayer &command);
    EditorCommand perform(const EditorCommand::SetAsset &command);
    EditorCommand perform(const EditorCommand::InsertReference &command);
    EditorCommand perform(const EditorCommand::RemoveReference &command);
    EditorCommand perform(const EditorCommand::SetReference &command);
    EditorCommand perform(const EditorCommand::SetCanvasBackdrop &command);
    EditorCommand perform(const EditorCommand::Batch &command);

    // Keeps the identity index: the positions of groups from..to-1, and the group of each listed layer.
    void reindexGroups(qsizetype from, qsizetype to);
    void indexLayers(const QList<LayerID> &layers, const GroupID &group);
    std::optional<qsizetype> groupPosition(const GroupID &id) const;

    // Positions of identities; throw EditorError::unknownElement when absent.
    qsizetype groupIndex(const GroupID &id) const;
    qsizetype referenceIndex(const ReferenceID &id) const;
    LayerIndex layerIndex(const LayerID &id) const;

    void bringShapeAssetsUpToDate();
    // Decodes the asset's bytes again into shapeAssets and stretchableAssets.
    void updateDerivedAssets(const AssetName &name);

    IconBundle m_bundle;
    Sidecar m_sidecar;
    QList<ReferenceID> m_referenceIDs;
    QList<GroupID> m_groupIDs;
    QList<QList<LayerID>> m_layerIDs;
    std::map<AssetName, ParametricShape> m_shapeAssets;
    QSet<AssetName> m_stretchableAssets;
    // The identity index: lookups by identity take constant time, so that building a command over many
    // elements grows linearly with them.
    QHash<GroupID, qsizetype> m_groupPositions;
    QHash<LayerID, GroupID> m_layerGroups;
};

} // namespace vorla
