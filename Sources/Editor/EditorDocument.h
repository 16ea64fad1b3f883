#pragma once

#include "Editor/Align.h"
#include "Editor/Arrangement.h"
#include "Editor/CanvasBackdrop.h"
#include "Editor/CanvasTransform.h"
#include "Editor/EditorCommand.h"
#include "Editor/ElementClip.h"
#include "Editor/ElementID.h"
#include "Editor/LayerDestination.h"
#include "Editor/PastedArtwork.h"
#include "Editor/Reference.h"
#include "Editor/Sidecar.h"
#include "IconFormat/Appearance.h"
#include "IconFormat/AssetName.h"
#include "IconFormat/IconBundle.h"
#include "Platform/Path.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/PointPath.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace vorla {

class CanvasLayout;
struct Selection;

// The editable model of one open bundle: the bundle (its sidecar files taken out), the sidecar, an identity for
// every group, layer and reference, and two caches derived from the assets. A value: every change is a command
// applied to a copy, and == tells whether an edit changed anything.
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

    struct NewReference {
        EditorCommand command;
        ReferenceID reference;
    };

    // Takes the sidecar out of the bundle's other files, brings shape assets of earlier versions up to date,
    // makes fresh identities and decodes the assets. Never fails.
    explicit EditorDocument(const IconBundle &bundle);

    // A copy of the bundle with the sidecar's files put back. Throws EditorError::unwritableSidecar.
    IconBundle bundleForSaving() const;

    // Performs the command and returns its inverse; on failure throws EditorError and changes nothing.
    EditorCommand apply(const EditorCommand &command);

    const IconBundle &bundle() const { return m_bundle; }
    const Sidecar &sidecar() const { return m_sidecar; }
    const QList<GroupID> &groupIDs() const { return m_groupIDs; }
    const QList<QList<LayerID>> &layerIDs() const { return m_layerIDs; }
    const QList<ReferenceID> &referenceIDs() const { return m_referenceIDs; }
    const std::map<AssetName, ParametricShape> &shapeAssets() const { return m_shapeAssets; }
    const QSet<AssetName> &stretchableAssets() const { return m_stretchableAssets; }

    std::optional<IconGroup> group(const GroupID &id) const;
    std::optional<IconLayer> layer(const LayerID &id) const;
    std::optional<LayerIndex> index(const LayerID &id) const;
    std::optional<GroupID> groupContaining(const LayerID &id) const;
    // Empty for a group the document does not hold.
    QList<LayerID> layerIDs(const GroupID &id) const;
    bool contains(const ElementID &element) const;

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
    // The command that adds a reference image centred on the canvas, at the start of the list; none when
    // references cannot be edited or the size is not positive.
    std::optional<NewReference> addReferenceCommand(const QString &name, const QByteArray &image,
                                                    const QString &fileExtension, QSizeF size) const;

    // Navigation and solo (EditorDocumentNavigation.cpp).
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

    // Visibility, names and deletion (EditorDocumentVisibility.cpp). Builders return nothing when there is
    // nothing to do; a visibility change touches only the appearance edited.
    bool isHidden(const ElementID &element, const Appearance &appearance) const;
    // Whether the element's hidden property has values of its own for some appearance.
    bool visibilityVaries(const ElementID &element) const;
    std::optional<EditorCommand> toggleVisibility(const ElementID &element, const Appearance &appearance) const;
    // Hides them all, or shows them all when every one is hidden already.
    std::optional<EditorCommand> visibilityCommand(const QList<ElementID> &elements,
                                                   const Appearance &appearance) const;
    // The name, else "Group"; the name, else the light image name without its extension, else "Layer"; the
    // reference's name, else "Reference".
    QString displayName(const ElementID &element) const;
    // The typed name trimmed; empty removes a group's or layer's name. A reference cannot lose its name.
    std::optional<EditorCommand> renameCommand(const ElementID &element, const QString &name) const;
    // Removes the elements (a layer goes with its deleted group) and the assets only they used.
    std::optional<EditorCommand> deleteCommand(const QList<ElementID> &elements) const;
    std::optional<EditorCommand> deleteCommand(const ElementID &element) const;

    // The appearances with values of their own among the per-appearance properties of a group or layer, or
    // of the icon's background for no element (EditorDocumentOverrides.cpp).
    QSet<Appearance> overriddenAppearances(const std::optional<ElementID> &element) const;

    // ---- Content edits of shape layers, artwork and gradients (EditorDocumentShapeEditing.cpp,
    // EditorDocumentPaintEditing.cpp, EditorDocumentPointEditing.cpp, EditorDocumentStretch.cpp,
    // EditorDocumentEffects.cpp, EditorDocumentOwnArtwork.cpp, EditorDocumentGradients.cpp). Builders give none
    // when there is nothing to do and never change the document. Builders over many layers build each step on
    // a scratch copy left as the steps before it left it, and skip a layer whose step is refused.

    struct NewGlows {
        EditorCommand command;
        // One glow layer per layer that got one, in the order of the layers.
        QList<LayerID> glows;
    };

    // The blur radius a newly added layer blur starts with, and the blur and intensity of a glow.
    static constexpr double defaultLayerBlur = 4;
    static constexpr double glowBlur = 64;
    static constexpr double glowIntensity = 4;

    // The system's own shape the layer shows: only through a plain image name that names a shape asset.
    std::optional<ParametricShape> shape(const LayerID &layer) const;
    // Makes the layer show the shape, sanitized, regenerating the asset (a copy of its own when shared). None
    // when the layer shows no shape, the shape comes out as it is, or it holds a number that is not finite
    // where it is sized (size, stroke width, effects) or a NaN anywhere.
    std::optional<EditorCommand> setShapeCommand(const ParametricShape &shape, const LayerID &layer) const;
    // One batch changing the shape of every listed shape layer in turn, each step built on the document as the
    // steps before it left it; layers that are no shape layers, do not change or are refused are left out.
    std::optional<EditorCommand>
    setShapesCommand(const QList<LayerID> &layers,
                     const std::function<ParametricShape(const ParametricShape &)> &change) const;
    // The shape's own paints, or for a shape without any the paints its layer's light fill gives it.
    std::optional<ParametricShape::Paints> paints(const LayerID &layer) const;
    // The layer fill without the value every appearance shares (the default and light entries), dark and
    // tinted keeping what that default showed them; entries carrying unknown keys are always kept.
    static std::optional<Specializable<Fill>> withoutSharedValue(const std::optional<Specializable<Fill>> &fill);
    // Gives the layer's shape these paints; a shape without paints of its own also stops taking the shared
    // value of its layer fill. Always a batch: the asset step when the shape changes, then the layer step when
    // the layer changes.
    std::optional<EditorCommand> setPaintsCommand(const ParametricShape::Paints &paints, const LayerID &layer) const;
    // One batch over the listed shape layers, `change` making new paints from each layer's paints and shape.
    std::optional<EditorCommand> setPaintsCommand(
        const QList<LayerID> &layers,
        const std::function<ParametricShape::Paints(const ParametricShape::Paints &, const ParametricShape &)> &change)
        const;

    // Point editing of a shape layer, in canvas points for the appearance. Whether the layer shows a shape and can be
    // transformed in the appearance.
    bool canEditPoints(const LayerID &layer, const Appearance &appearance) const;
    // The shape's editable points, corner radii scaled with the drawing.
    std::optional<PointPath> points(const LayerID &layer, const Appearance &appearance) const;
    // The shape's outline, the centre line of its stroke.
    std::optional<Path> strokeCenterLine(const LayerID &layer, const Appearance &appearance) const;
    // Canvas points per shape unit.
    std::optional<double> pointScale(const LayerID &layer, const Appearance &appearance) const;
    // Makes the shape a pen path following the edited points, and moves the layer in every appearance so that
    // the drawing stays where the points put it. None for a path below its minimum count or holding a number
    // that is not finite, or when nothing changes.
    std::optional<EditorCommand> pointsCommand(const LayerID &layer, const PointPath &path,
                                               const Appearance &appearance) const;

    // Stretching: a shape gets a new size and keeps its stroke and blur widths; stretchable SVG artwork is
    // redrawn at the new size.
    bool canStretch(const LayerID &layer, const Appearance &appearance) const;
    // Resizes the layer's artwork so that its drawing fills the rectangle (canvas points); `anchor`, in unit
    // coordinates of the rectangle, places a drawing that comes out of another size. None for a rectangle
    // narrower or lower than 1 point or not finite, artwork that cannot stretch, or nothing that changes.
    std::optional<EditorCommand> stretchCommand(const LayerID &layer, const QRectF &rectangle, QPointF anchor,
                                                const Appearance &appearance) const;

    // Adds (a value) or removes (none) the layer blur of each listed shape layer; adding one where there was
    // none also turns the layer's glass off. A value that is not finite is refused.
    std::optional<EditorCommand> setLayerBlurCommand(const QList<LayerID> &layers, std::optional<double> blur) const;
    // Change the spread (0 or less stores none) or the intensity of the shapes that have a layer blur.
    std::optional<EditorCommand> setBlurSpreadCommand(const QList<LayerID> &layers, double spread) const;
    std::optional<EditorCommand> setBlurIntensityCommand(const QList<LayerID> &layers, double intensity) const;
    // The colour a glow of the layer takes: its fill's (first) colour, else its stroke's.
    std::optional<IconColor> glowColor(const LayerID &layer) const;
    // Puts behind each listed shape layer a blurred copy painted in its glow colour, in " Glow" assets.
    std::optional<NewGlows> addGlowCommand(const QList<LayerID> &layers) const;
    // Writes new SVG bytes for the asset the layer shows: in place when no other layer uses the asset, else to a
    // fresh asset, pointing `layer` at it (the caller then writes the layer back).
    EditorCommand ownArtworkCommand(const QByteArray &bytes, const AssetName &replacing, IconLayer &layer) const;
    // A setLayer per listed layer whose fill for the appearance is a linear gradient (readable), with the fill
    // `change` makes of its colours and orientation (the standard one when it has none).
    std::optional<EditorCommand>
    changingGradients(const QList<LayerID> &layers, const Appearance &appearance,
                      const std::function<Fill(const LayerID &, const QList<IconColor> &, const GradientOrientation &)>
                          &change) const;

    // ---- Structural edits: copy and paste, where new artwork goes, align and distribute, arrange and move,
    // group, duplicate and transform. Each builder reads the document and gives a command, with the identities
    // of the elements it creates, or none when there is nothing to do; none changes the document. Geometry
    // they write is rounded as GeometryRounding.h says. Each operation has its own EditorDocument<Operation>.cpp.

    struct PastedElements {
        EditorCommand command;
        // Groups (not their layers), loose layers and references, in the order they were pasted.
        QList<ElementID> pasted;
    };
    struct NewLayer {
        EditorCommand command;
        LayerID layer;
    };
    struct NewGroup {
        EditorCommand command;
        GroupID group;
    };
    struct Copies {
        EditorCommand command;
        // One per element that could be copied, in the order of the elements.
        QList<ElementID> copies;
    };

    // Applies the command when it is accepted; false, with the document unchanged, when it is refused. The
    // builders' scratch documents take their steps one by one through it.
    bool tryApply(const EditorCommand &command);

    // From this many shown groups on, new artwork joins a shown group instead of starting one.
    static constexpr qsizetype maximumVisibleGroups = 4;

    // The given groups, layers and references with the artwork and pictures they show; none when nothing of
    // them is found. A group and one of its own layers give the whole group once.
    std::optional<ElementClip> clip(const QList<ElementID> &elements) const;

    // Pastes the clip's assets under names that do not clash (equal bytes reuse an asset), whole groups as new
    // groups in front of the selected group, loose layers into the selected group (or the front-most shown
    // group when the group limit is reached, else a new group), and references at the start of the list.
    // Every layer keeps its place on the canvas. None for a clip with an unsafe file name, a refused asset or
    // nothing pasted; a refused group, layer or reference is only left out. Always a batch.
    std::optional<PastedElements> pasteCommand(const ElementClip &clip, const Selection &selection) const;
    // A new asset ("SVG Image.svg", "Image.png", or the next free number) and a layer of the same name showing
    // it at its natural size, placed as a new layer is (newLayerCommand).
    NewLayer pasteCommand(const PastedArtwork &artwork, const Selection &selection) const;

    // "<base>.<extension>", else "<base> 2.<extension>" and so on: the first name no asset takes, ignoring
    // case. Never longer than 255 bytes of UTF-8: the base is shortened at a character boundary.
    AssetName uniqueAssetName(const QString &base, const QString &extension) const;
    // The group that is selected itself or holds a selected layer, front-most first; none when no group or
    // layer is selected.
    std::optional<GroupID> selectedGroup(const Selection &selection) const;
    // False only for a group hidden in light, dark and tinted alike.
    static bool isShown(const IconGroup &group);
    qsizetype shownGroupCount() const;
    // With maximumVisibleGroups or more shown groups: the front-most shown group hidden in none of light, dark
    // and tinted, else the front-most shown group. None below the limit.
    std::optional<GroupID> frontmostGroupWhenFull() const;
    // The step that puts a new layer where new artwork goes: at the top of selectedGroup(), else of
    // frontmostGroupWhenFull(), its position compensated so that it shows where it would in a fresh group;
    // else as the only layer of a new front group.
    EditorCommand newLayerCommand(const LayerID &id, const IconLayer &layer, const Selection &selection) const;

    // Lines the elements' frames in the layout up on the line of their union (of the canvas, for one element),
    // or spaces three or more evenly; with the pixel grid, lines and left or top edges land on half points.
    // None when nothing moves by more than 1e-4 or any element that would move cannot be moved.
    std::optional<EditorCommand> alignCommand(const QList<ElementID> &elements, Align align, const CanvasLayout &layout,
                                              bool onPixelGrid) const;
    std::optional<EditorCommand> distributeCommand(const QList<ElementID> &elements, Distribute distribute,
                                                   const CanvasLayout &layout, bool onPixelGrid) const;

    // Restacks the selected groups among all groups and the selected layers within their own groups;
    // references are ignored. None when nothing moves.
    std::optional<EditorCommand> arrangeCommand(const QList<ElementID> &elements, Arrangement arrangement) const;
    std::optional<EditorCommand> arrangeCommand(const ElementID &element, Arrangement arrangement) const;
    // Moves a group before the group at index `before` (the group count: to the back). A single moveGroup.
    std::optional<EditorCommand> moveGroupCommand(const GroupID &id, qsizetype before) const;
    // Moves the groups, in document order and together, before the first unlisted group at or after `before`.
    std::optional<EditorCommand> moveGroupsCommand(const QList<GroupID> &ids, qsizetype before) const;
    // A single moveLayer within the layer's own group; a batch (with the position kept) otherwise.
    std::optional<EditorCommand> moveLayerCommand(const LayerID &id, const LayerDestination &destination) const;
    std::optional<EditorCommand> moveLayersCommand(const QList<LayerID> &ids,
                                                   const LayerDestination &destination) const;
    // The layer with a plain position that keeps its place and size on the canvas when it moves from one group
    // to the other; none when the groups are placed alike or a position is per appearance, unreadable or
    // cannot be compensated.
    static std::optional<IconLayer> keepingPlace(const IconLayer &layer, const IconGroup &from, const IconGroup &to);

    // Gathers the selected layers (all layers of selected groups) into a new group in place of the group of
    // the front-most one, with that group's properties but no name and not hidden; emptied groups are removed.
    std::optional<NewGroup> groupCommand(const QList<ElementID> &elements) const;
    bool canGroup(const QList<ElementID> &elements) const;

    // A copy of each element directly in front of it, the copies then moved by the offset in the appearance
    // when all of them can be. Elements that cannot be copied are skipped.
    std::optional<Copies> duplicateCommand(const QList<ElementID> &elements, QPointF offset,
                                           const Appearance &appearance) const;
    bool canDuplicate(const QList<ElementID> &elements) const;

    // The position for the appearance: none when the owner keeps its position as unreadable JSON; the
    // identity (scale 1 at (0, 0)) when unset or without a value for the appearance.
    static std::optional<Position> position(const std::optional<Specializable<Position>> &property,
                                            const JSONValue::Object &unknown, const Appearance &appearance);
    // As position(), but also none for a per-appearance position: the one that may be rewritten plainly.
    static std::optional<Position> editablePosition(const std::optional<Specializable<Position>> &property,
                                                    const JSONValue::Object &unknown);
    // Writes the transformed placement of a group, layer or reference for the appearance only. None for a
    // scale that is not finite and greater than 0, an element that is missing, unreadably placed, in a group
    // of scale 0, a locked reference or any reference of a read-only sidecar, and a placement that would not
    // be finite. For several elements, none unless every one can be transformed; one element's command alone.
    std::optional<EditorCommand> transformCommand(const ElementID &element, const CanvasTransform &transform,
                                                  const Appearance &appearance) const;
    std::optional<EditorCommand> transformCommand(const QList<ElementID> &elements, const CanvasTransform &transform,
                                                  const Appearance &appearance) const;
    bool canTransform(const ElementID &element, const Appearance &appearance) const;
    bool canTransform(const QList<ElementID> &elements, const Appearance &appearance) const;

    // ---- Inserting the system's own shapes (EditorDocumentShapeEditing.cpp), placed as new artwork is.

    // Adds the shape as a new layer of that name in a new asset of that name (or the next free number), its
    // centre on the canvas point, where new artwork goes. Gives the new layer's identity to select.
    NewLayer insertShapeCommand(const ParametricShape &shape, const QString &name, QPointF centeredAt,
                                const Selection &selection) const;
    // The preset's starting shape, named after the preset, at the canvas centre.
    NewLayer insertShapeCommand(ParametricShape::Preset preset, const Selection &selection) const;

    friend bool operator==(const EditorDocument &, const EditorDocument &) = default;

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
};

} // namespace vorla
