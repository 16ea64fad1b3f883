#pragma once

#include "Editor/CanvasBackdrop.h"
#include "Editor/ElementID.h"
#include "Editor/Reference.h"
#include "IconFormat/AssetName.h"
#include "IconFormat/Fill.h"
#include "IconFormat/IconGroup.h"
#include "IconFormat/IconLayer.h"
#include "IconFormat/Specializable.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <variant>
#include <vector>

namespace vorla {

// One undoable edit of an editor document, as data: it names elements by identity and carries complete new
// values (a whole group, a whole layer, whole bytes), never differences.
//
// The contract every command keeps, through EditorDocument::apply:
// - applying the returned inverse to the result gives a document == the one the command was applied to;
// - the inverse of the inverse, applied to that document again, gives the first result back;
// - a command that fails throws EditorError and leaves the document exactly as it was.
//
// Indexes: group 0 is the front-most group, layer 0 the front-most layer of its group, reference 0 the first
// of the list. Inserting at n puts the element before the one that was at n; inserting at the count puts it
// last. A batch applies its members in order, each seeing what the ones before it did.
class EditorCommand {
public:
    // Sets or (with none) removes the hidden property. A reference keeps only a plain true as hidden.
    struct SetHidden {
        ElementID element;
        std::optional<Specializable<bool>> hidden;
        friend bool operator==(const SetHidden &, const SetHidden &) = default;
    };
    // Replaces every property of a group, never its layers: the layers of `group` are ignored.
    struct SetGroupProperties {
        GroupID id;
        IconGroup group;
        friend bool operator==(const SetGroupProperties &, const SetGroupProperties &) = default;
    };
    struct SetLayer {
        LayerID id;
        IconLayer layer;
        friend bool operator==(const SetLayer &, const SetLayer &) = default;
    };
    struct SetBackground {
        std::optional<Specializable<Fill>> fill;
        friend bool operator==(const SetBackground &, const SetBackground &) = default;
    };
    // `layerIDs` name the group's layers in order; the builder makes them fresh.
    struct InsertGroup {
        GroupID id;
        IconGroup group;
        QList<LayerID> layerIDs;
        qsizetype at = 0;
        friend bool operator==(const InsertGroup &, const InsertGroup &) = default;
    };
    struct RemoveGroup {
        GroupID id;
        friend bool operator==(const RemoveGroup &, const RemoveGroup &) = default;
    };
    struct InsertLayer {
        LayerID id;
        IconLayer layer;
        GroupID in;
        qsizetype at = 0;
        friend bool operator==(const InsertLayer &, const InsertLayer &) = default;
    };
    struct RemoveLayer {
        LayerID id;
        friend bool operator==(const RemoveLayer &, const RemoveLayer &) = default;
    };
    // `to` is the group's position after the move.
    struct MoveGroup {
        GroupID id;
        qsizetype to = 0;
        friend bool operator==(const MoveGroup &, const MoveGroup &) = default;
    };
    // Within one group, `at` is the layer's position after the move.
    struct MoveLayer {
        LayerID id;
        GroupID to;
        qsizetype at = 0;
        friend bool operator==(const MoveLayer &, const MoveLayer &) = default;
    };
    // Adds, replaces or (with none) deletes an asset file.
    struct SetAsset {
        AssetName name;
        std::optional<QByteArray> data;
        friend bool operator==(const SetAsset &, const SetAsset &) = default;
    };
    // `image` holds the bytes of the reference's image file; a file already stored under that name is shared
    // when its bytes are the same.
    struct InsertReference {
        ReferenceID id;
        Reference reference;
        QByteArray image;
        qsizetype at = 0;
        friend bool operator==(const InsertReference &, const InsertReference &) = default;
    };
    struct RemoveReference {
        ReferenceID id;
        friend bool operator==(const RemoveReference &, const RemoveReference &) = default;
    };
    // Cannot change which image file the reference shows.
    struct SetReference {
        ReferenceID id;
        Reference reference;
        friend bool operator==(const SetReference &, const SetReference &) = default;
    };
    struct SetCanvasBackdrop {
        std::optional<CanvasBackdrop> backdrop;
        friend bool operator==(const SetCanvasBackdrop &, const SetCanvasBackdrop &) = default;
    };
    struct Batch {
        std::vector<EditorCommand> commands;
        friend bool operator==(const Batch &, const Batch &) = default;
    };

    // In the order of the payload alternatives.
    enum class Kind {
        setHidden,
        setGroupProperties,
        setLayer,
        setBackground,
        insertGroup,
        removeGroup,
        insertLayer,
        removeLayer,
        moveGroup,
        moveLayer,
        setAsset,
        insertReference,
        removeReference,
        setReference,
        setCanvasBackdrop,
        batch,
    };

    using Payload = std::variant<SetHidden, SetGroupProperties, SetLayer, SetBackground, InsertGroup, RemoveGroup,
                                 InsertLayer, RemoveLayer, MoveGroup, MoveLayer, SetAsset, InsertReference,
                                 RemoveReference, SetReference, SetCanvasBackdrop, Batch>;

    template <typename Case>
    requires std::is_constructible_v<Payload, Case> EditorCommand(Case payload) : m_value(std::move(payload)) {}

    static EditorCommand setHidden(ElementID element, std::optional<Specializable<bool>> hidden);
    static EditorCommand setGroupProperties(GroupID id, IconGroup group);
    static EditorCommand setLayer(LayerID id, IconLayer layer);
    static EditorCommand setBackground(std::optional<Specializable<Fill>> fill);
    static EditorCommand insertGroup(GroupID id, IconGroup group, QList<LayerID> layerIDs, qsizetype at);
    static EditorCommand removeGroup(GroupID id);
    static EditorCommand insertLayer(LayerID id, IconLayer layer, GroupID in, qsizetype at);
    static EditorCommand removeLayer(LayerID id);
    static EditorCommand moveGroup(GroupID id, qsizetype to);
    static EditorCommand moveLayer(LayerID id, GroupID to, qsizetype at);
    static EditorCommand setAsset(AssetName name, std::optional<QByteArray> data);
    static EditorCommand insertReference(ReferenceID id, Reference reference, QByteArray image, qsizetype at);
    static EditorCommand removeReference(ReferenceID id);
    static EditorCommand setReference(ReferenceID id, Reference reference);
    static EditorCommand setCanvasBackdrop(std::optional<CanvasBackdrop> backdrop);
    static EditorCommand batch(std::vector<EditorCommand> commands);
    // A batch of the commands, or none when there are none: builders give none when there is nothing to do.
    static std::optional<EditorCommand> batchOrNone(std::vector<EditorCommand> commands);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    const Payload &payload() const { return m_value; }
    // The payload when the command is of that case, else nullptr.
    template <typename Case> const Case *as() const { return std::get_if<Case>(&m_value); }

    friend bool operator==(const EditorCommand &, const EditorCommand &) = default;

private:
    Payload m_value;
};

} // namespace vorla
