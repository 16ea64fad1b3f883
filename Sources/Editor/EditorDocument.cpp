/*
 * Keeps an open bundle as parallel lists of contents and identities and changes it through
 * commands. apply hands the payload to the matching perform overload, which finds its elements,
 * edits contents and identity lists together, brings the index up to date and returns the inverse.
 * Lookups come in two forms: those that return an optional, and groupIndex, layerIndex and
 * referenceIndex, which throw so that a perform stops before its first change. Decoded shapes and
 * stretchable names are caches over the asset bytes and have to be refreshed after those bytes
 * change.
 */
#include "Editor/EditorDocument.h"

#include "Editor/EditorError.h"
#include "SVG/Stretchability.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// A position equal to the count is valid and appends: with 3 elements, 0 to 3 are accepted, -1 and
// 4 are not.
bool isInsertPosition(qsizetype at, qsizetype count) {
    return at >= 0 && at <= count;
}

// `to` counts in the list after the element has been taken out, so it is the final position:
// moving 0 to 2 in [A, B, C, D] leaves [B, C, D], then gives [B, C, A, D]. Moving 2 to 0 undoes
// it.
template <typename T> void moveElement(QList<T> &list, qsizetype from, qsizetype to) {
    list.insert(to, list.takeAt(from));
}

} // namespace

// ---- Opening and saving

EditorDocument::EditorDocument(const IconBundle &bundle) : m_bundle(bundle), m_sidecar(m_bundle.otherFiles) {
    // Has to come before the assets are decoded at the end, because it can replace their bytes,
    // and after the sidecar is read, because the legacy shapes come from there.
    bringShapeAssetsUpToDate();
    for (const IconGroup &group : m_bundle.document.groups) {
        m_groupIDs.append(GroupID::fresh());
        QList<LayerID> ids;
        for (qsizetype i = 0; i < group.layers.size(); ++i)
            ids.append(LayerID::fresh());
        // Appended for a group without layers too, as an empty list; otherwise the later entries
        // would no longer line up with their groups.
        m_layerIDs.append(ids);
    }
    for (qsizetype i = 0; i < m_sidecar.contents.references.size(); ++i)
        m_referenceIDs.append(ReferenceID::fresh());
    reindexGroups(0, m_groupIDs.size());
    for (qsizetype g = 0; g < m_groupIDs.size(); ++g)
        indexLayers(m_layerIDs[g], m_groupIDs[g]);
    for (const auto &[name, bytes] : m_bundle.assets)
        updateDerivedAssets(name);
}

IconBundle EditorDocument::bundleForSaving() const {
    // The sidecar is written into a copy, so a write that throws leaves this document as it was,
    // with the sidecar still apart from the bundle.
    IconBundle saved = m_bundle;
    m_sidecar.write(saved.otherFiles);
    return saved;
}

// Earlier versions kept a drawn shape in the sidecar beside a plain SVG asset; an asset still holding exactly the
// SVG written for its shape becomes a self-describing shape asset again. One changed since by another tool stays
// artwork. Shape assets with the legacy metadata id take the current one.
void EditorDocument::bringShapeAssetsUpToDate() {
    for (const auto &[name, legacy] : m_sidecar.legacyShapes()) {
        const auto asset = m_bundle.assets.find(AssetName(name));
        if (asset == m_bundle.assets.end())
            continue;
        // `legacy.svg` is compared with the SHA-256 of the asset's bytes as hex text, not with the
        // SVG itself. toHex gives lowercase digits, and the comparison is exact.
        const QByteArray digest = QCryptographicHash::hash(asset->second, QCryptographicHash::Sha256).toHex();
        if (QString::fromLatin1(digest) == legacy.svg)
            asset->second = legacy.shape.svg();
    }
    // Goes over every asset, including those just rewritten above. Only mapped values are
    // replaced, never keys, so changing them during the iteration is fine.
    for (auto &[name, bytes] : m_bundle.assets) {
        if (auto renamed = ParametricShape::renamingLegacyMetadata(bytes))
            bytes = std::move(*renamed);
    }
}

// Reads the bytes as they are now, so it has to be called after the change. A name no longer among
// the assets gives null bytes and drops out of both caches, which is how a deletion is followed.
void EditorDocument::updateDerivedAssets(const AssetName &name) {
    const auto asset = m_bundle.assets.find(name);
    const QByteArray *bytes = asset == m_bundle.assets.end() ? nullptr : &asset->second;
    if (auto shape = bytes ? ParametricShape::fromSvg(*bytes) : std::nullopt)
        m_shapeAssets.insert_or_assign(name, std::move(*shape));
    else
        m_shapeAssets.erase(name);
    if (bytes && svgCanStretch(*bytes))
        m_stretchableAssets.insert(name);
    else
        m_stretchableAssets.remove(name);
}

// ---- Lookups

// ---- The identity index

void EditorDocument::reindexGroups(qsizetype from, qsizetype to) {
    // Inserting overwrites the position an identity had before, so groups that have shifted need
    // no removal first. An identity that has left the document does, as this loop never meets it.
    for (qsizetype i = from; i < to; ++i)
        m_groupPositions.insert(m_groupIDs[i], i);
}

void EditorDocument::indexLayers(const QList<LayerID> &layers, const GroupID &group) {
    for (const LayerID &layer : layers)
        m_layerGroups.insert(layer, group);
}

std::optional<qsizetype> EditorDocument::groupPosition(const GroupID &id) const {
    const auto found = m_groupPositions.constFind(id);
    if (found == m_groupPositions.cend())
        return std::nullopt;
    return *found;
}

std::optional<IconGroup> EditorDocument::group(const GroupID &id) const {
    const std::optional<qsizetype> i = groupPosition(id);
    if (!i)
        return std::nullopt;
    return m_bundle.document.groups[*i];
}

// The hash leads straight to the layer's group, and only that group's list is then searched for
// the layer.
std::optional<EditorDocument::LayerIndex> EditorDocument::index(const LayerID &id) const {
    const auto group = m_layerGroups.constFind(id);
    if (group == m_layerGroups.cend())
        return std::nullopt;
    // value() would give 0 for a group missing from the index, silently pointing at the first
    // group. This relies on every group named in m_layerGroups having an entry in
    // m_groupPositions.
    const qsizetype g = m_groupPositions.value(*group);
    return LayerIndex{g, m_layerIDs[g].indexOf(id)};
}

std::optional<IconLayer> EditorDocument::layer(const LayerID &id) const {
    const auto at = index(id);
    if (!at)
        return std::nullopt;
    return m_bundle.document.groups[at->group].layers[at->layer];
}

std::optional<GroupID> EditorDocument::groupContaining(const LayerID &id) const {
    const auto group = m_layerGroups.constFind(id);
    if (group == m_layerGroups.cend())
        return std::nullopt;
    return *group;
}

QList<LayerID> EditorDocument::layerIDs(const GroupID &id) const {
    const std::optional<qsizetype> i = groupPosition(id);
    return i ? m_layerIDs[*i] : QList<LayerID>();
}

bool EditorDocument::contains(const ElementID &element) const {
    if (const GroupID *id = element.groupID())
        return m_groupPositions.contains(*id);
    if (const LayerID *id = element.layerID())
        return m_layerGroups.contains(*id);
    // An element that is neither a group nor a layer is taken to be a reference, so the pointer is
    // used without a check. References have no hash index; their list is searched.
    return m_referenceIDs.contains(*element.referenceID());
}

std::optional<Reference> EditorDocument::reference(const ReferenceID &id) const {
    const qsizetype i = m_referenceIDs.indexOf(id);
    if (i < 0)
        return std::nullopt;
    return m_sidecar.contents.references[i];
}

// Gives nothing in two cases: the reference is unknown, or no image is stored under the file name
// it carries.
std::optional<QByteArray> EditorDocument::referenceImage(const ReferenceID &id) const {
    const auto found = reference(id);
    if (!found)
        return std::nullopt;
    const auto image = m_sidecar.contents.images.find(found->image);
    if (image == m_sidecar.contents.images.end())
        return std::nullopt;
    return image->second;
}

// Clears the backdrop in two copies and leaves the rest to the full ==, so whatever that operator
// compares, identities included, counts as a difference. Equal backdrops return early, so two
// equal documents give false.
bool EditorDocument::differsOnlyInBackdrop(const EditorDocument &other) const {
    if (canvasBackdrop() == other.canvasBackdrop())
        return false;
    EditorDocument a = *this;
    EditorDocument b = other;
    a.m_sidecar.contents.backdrop.reset();
    b.m_sidecar.contents.backdrop.reset();
    return a == b;
}

qsizetype EditorDocument::groupIndex(const GroupID &id) const {
    const std::optional<qsizetype> i = groupPosition(id);
    if (!i)
        throw EditorError::unknownElement();
    return *i;
}

qsizetype EditorDocument::referenceIndex(const ReferenceID &id) const {
    const qsizetype i = m_referenceIDs.indexOf(id);
    if (i < 0)
        throw EditorError::unknownElement();
    return i;
}

EditorDocument::LayerIndex EditorDocument::layerIndex(const LayerID &id) const {
    const auto at = index(id);
    if (!at)
        throw EditorError::unknownElement();
    return *at;
}

// Reads the cache of decoded shapes, so no SVG is parsed here and the answer is only as current as
// the last updateDerivedAssets for that asset.
std::optional<ParametricShape> EditorDocument::shape(const LayerID &id) const {
    const std::optional<IconLayer> found = layer(id);
    if (!found || !found->imageName)
        return std::nullopt;
    const AssetName *name = found->imageName->plainValue();
    if (!name)
        return std::nullopt;
    const auto shape = m_shapeAssets.find(*name);
    if (shape == m_shapeAssets.end())
        return std::nullopt;
    return shape->second;
}

// ---- Reference images

bool EditorDocument::canStoreReferenceImage(const QByteArray &data, const QString &name) const {
    // A name that would leave the sidecar folder is never stored; the caller then picks a unique one.
    if (!Sidecar::isFolderFileName(name))
        return false;
    const QString folded = name.toLower();
    const Sidecar::Contents &contents = m_sidecar.contents;
    // A file among the extras blocks its name even when the bytes are the same; only an image can
    // be shared.
    for (const auto &[extra, bytes] : contents.extras) {
        if (extra.toLower() == folded)
            return false;
    }
    for (const auto &[image, bytes] : contents.images) {
        // The first image whose name matches apart from case decides. The same spelling with the
        // same bytes is accepted, as the file can be shared; with "Photo.png" stored, "photo.png"
        // is refused even for equal bytes.
        if (image.toLower() == folded)
            return image == name && bytes == data;
    }
    return true;
}

// Collects all names in lowercase and tries candidates until one is free: for "png", with
// "reference.png" and "Reference 2.png" taken, the result is "Reference 3.png". The taken names
// are finite, so the loop ends.
QString EditorDocument::uniqueReferenceImageName(const QString &extension) const {
    QSet<QString> taken;
    for (const Sidecar::Files *files : {&m_sidecar.contents.images, &m_sidecar.contents.extras}) {
        for (const auto &[file, bytes] : *files)
            taken.insert(file.toLower());
    }
    QString candidate = QStringLiteral("Reference.") + extension;
    for (int n = 2; taken.contains(candidate.toLower()); ++n)
        candidate = QStringLiteral("Reference %1.").arg(n) + extension;
    return candidate;
}

// ---- Applying commands

// Every single command makes all its checks before it changes anything, and a batch takes back the members it
// has applied when a later one fails; so a failure changes nothing without first copying the document, which
// would copy the bundle's maps of files on every edit.
EditorCommand EditorDocument::apply(const EditorCommand &command) {
    return applyInPlace(command);
}

EditorCommand EditorDocument::applyInPlace(const EditorCommand &command) {
    // The overload is chosen at compile time from the payload's type, so a new alternative in the
    // variant does not compile until it has a perform of its own.
    return std::visit([this](const auto &payload) { return perform(payload); }, command.payload());
}

EditorCommand EditorDocument::perform(const EditorCommand::Batch &command) {
    std::vector<EditorCommand> inverses;
    inverses.reserve(command.commands.size());
    try {
        // Members go through applyInPlace, so a batch may hold batches. One that fails inside has
        // already taken back its own members when the error arrives here.
        for (const EditorCommand &member : command.commands)
            inverses.push_back(applyInPlace(member));
    } catch (const EditorError &) {
        // Inverses are exact, so taking the applied members back restores the document as it was.
        for (auto inverse = inverses.rbegin(); inverse != inverses.rend(); ++inverse)
            applyInPlace(*inverse);
        // Passed on so that an enclosing batch takes back its members too, and the caller learns
        // why the command was refused.
        throw;
    }
    // The last change has to be undone first. For "insert group G, insert layer L into G" the
    // inverse removes L, then G; in the other order L would be gone along with G, and removing it
    // would throw unknownElement.
    std::reverse(inverses.begin(), inverses.end());
    return EditorCommand::batch(std::move(inverses));
}

EditorCommand EditorDocument::perform(const EditorCommand::InsertGroup &command) {
    QList<IconGroup> &groups = m_bundle.document.groups;
    if (m_groupPositions.contains(command.id))
        throw EditorError::invalidStructure();
    if (command.layerIDs.size() != command.group.layers.size() || !isInsertPosition(command.at, groups.size()))
        throw EditorError::invalidStructure();
    // The group's layers bring identities of their own; one the document already holds, or one listed twice,
    // would name two layers.
    const QSet<LayerID> newLayers(command.layerIDs.cbegin(), command.layerIDs.cend());
    if (newLayers.size() != command.layerIDs.size() ||
        std::ranges::any_of(command.layerIDs, [&](const LayerID &id) { return m_layerGroups.contains(id); }))
        throw EditorError::invalidStructure();
    groups.insert(command.at, command.group);
    m_groupIDs.insert(command.at, command.id);
    m_layerIDs.insert(command.at, command.layerIDs);
    // Groups from the insert position on have moved back by one, and those before it keep their
    // positions: inserting at 1 among 3 groups renumbers 1 to 3.
    reindexGroups(command.at, m_groupIDs.size());
    indexLayers(command.layerIDs, command.id);
    return EditorCommand::removeGroup(command.id);
}

EditorCommand EditorDocument::perform(const EditorCommand::RemoveGroup &command) {
    const qsizetype i = groupIndex(command.id);
    // The group's contents and the identities of its layers are moved into the inverse, so undoing
    // brings back the same identities and other commands that name them still find them.
    IconGroup removed = m_bundle.document.groups.takeAt(i);
    m_groupIDs.removeAt(i);
    QList<LayerID> removedLayerIDs = m_layerIDs.takeAt(i);
    m_groupPositions.remove(command.id);
    // Runs after the removal, when the following groups have moved forward by one: taking group 1
    // out of 4 renumbers positions 1 and 2.
    reindexGroups(i, m_groupIDs.size());
    for (const LayerID &layer : removedLayerIDs)
        m_layerGroups.remove(layer);
    return EditorCommand::insertGroup(command.id, std::move(removed), std::move(removedLayerIDs), i);
}

EditorCommand EditorDocument::perform(const EditorCommand::InsertLayer &command) {
    // An unknown group throws unknownElement; a layer identity already in use, in whichever group,
    // throws invalidStructure. Both are found before the lists are touched.
    const qsizetype g = groupIndex(command.in);
    if (index(command.id))
        throw EditorError::invalidStructure();
    QList<IconLayer> &layers = m_bundle.document.groups[g].layers;
    if (!isInsertPosition(command.at, layers.size()))
        throw EditorError::invalidStructure();
    layers.insert(command.at, command.layer);
    m_layerIDs[g].insert(command.at, command.id);
    m_layerGroups.insert(command.id, command.in);
    return EditorCommand::removeLayer(command.id);
}

EditorCommand EditorDocument::perform(const EditorCommand::RemoveLayer &command) {
    const LayerIndex at = layerIndex(command.id);
    IconLayer removed = m_bundle.document.groups[at.group].layers.takeAt(at.layer);
    m_layerIDs[at.group].removeAt(at.layer);
    m_layerGroups.remove(command.id);
    // Removing a layer moves no group, so at.group still names the right one here.
    return EditorCommand::insertLayer(command.id, std::move(removed), m_groupIDs[at.group], at.layer);
}

EditorCommand EditorDocument::perform(const EditorCommand::MoveGroup &command) {
    const qsizetype i = groupIndex(command.id);
    // The count itself is refused, unlike when inserting, because `to` is a final position and the
    // number of groups stays the same: with 3 groups, 0 to 2.
    if (command.to < 0 || command.to >= m_groupIDs.size())
        throw EditorError::invalidStructure();
    // Contents, group identities and layer identities are parallel lists, so all three take the
    // same move; leaving one out would attach identities to the wrong groups.
    moveElement(m_bundle.document.groups, i, command.to);
    moveElement(m_groupIDs, i, command.to);
    moveElement(m_layerIDs, i, command.to);
    // Only groups between the two positions change place: moving 3 to 1 renumbers 1, 2 and 3. The
    // + 1 is there because the upper bound is excluded.
    reindexGroups(std::min(i, command.to), std::max(i, command.to) + 1);
    return EditorCommand::moveGroup(command.id, i);
}

EditorCommand EditorDocument::perform(const EditorCommand::MoveLayer &command) {
    const LayerIndex from = layerIndex(command.id);
    const GroupID source = m_groupIDs[from.group];
    const qsizetype target = groupIndex(command.to);
    QList<IconGroup> &groups = m_bundle.document.groups;
    // Within one group the layer is taken out before it is put back, so one position fewer is
    // available: in a group of 3 layers `at` may be 0 to 2, while moving into another group of 3
    // allows 0 to 3.
    const qsizetype count = groups[target].layers.size() - (target == from.group ? 1 : 0);
    if (!isInsertPosition(command.at, count))
        throw EditorError::invalidStructure();
    IconLayer layer = groups[from.group].layers.takeAt(from.layer);
    m_layerIDs[from.group].removeAt(from.layer);
    groups[target].layers.insert(command.at, std::move(layer));
    m_layerIDs[target].insert(command.at, command.id);
    // Replaces the layer's old entry; a move within one group writes the same group again.
    m_layerGroups.insert(command.id, command.to);
    return EditorCommand::moveLayer(command.id, source, from.layer);
}

EditorCommand EditorDocument::perform(const EditorCommand::SetHidden &command) {
    if (const ReferenceID *id = command.element.referenceID()) {
        Reference &reference = m_sidecar.contents.references[referenceIndex(*id)];
        const bool wasHidden = reference.isHidden;
        // A reference has a plain switch. No value at all, or one without a plain value, leaves
        // `plain` null and shows the reference.
        const bool *plain = command.hidden ? command.hidden->plainValue() : nullptr;
        reference.isHidden = plain && *plain;
        return EditorCommand::setHidden(command.element, Specializable<bool>::plain(wasHidden));
    }
    std::optional<Specializable<bool>> *hidden;
    if (const GroupID *id = command.element.groupID()) {
        hidden = &m_bundle.document.groups[groupIndex(*id)].hidden;
    } else {
        const LayerIndex at = layerIndex(*command.element.layerID());
        hidden = &m_bundle.document.groups[at.group].layers[at.layer].hidden;
    }
    // `hidden` points into the document, so the old value has to be copied into the inverse before
    // the assignment overwrites it.
    EditorCommand inverse = EditorCommand::setHidden(command.element, *hidden);
    *hidden = command.hidden;
    return inverse;
}

EditorCommand EditorDocument::perform(const EditorCommand::SetGroupProperties &command) {
    IconGroup &stored = m_bundle.document.groups[groupIndex(command.id)];
    IconGroup old = stored;
    IconGroup replacement = command.group;
    // Keeping the stored layers keeps them in step with m_layerIDs, which this command does not
    // change. The inverse carries the old layers along, but they are ignored in the same way when
    // it is applied.
    replacement.layers = stored.layers;
    stored = std::move(replacement);
    return EditorCommand::setGroupProperties(command.id, std::move(old));
}

// Replaces the layer's contents in place; its identity, group and position stay, so the index
// needs no update.
EditorCommand EditorDocument::perform(const EditorCommand::SetLayer &command) {
    const LayerIndex at = layerIndex(command.id);
    IconLayer &stored = m_bundle.document.groups[at.group].layers[at.layer];
    EditorCommand inverse = EditorCommand::setLayer(command.id, stored);
    stored = command.layer;
    return inverse;
}

EditorCommand EditorDocument::perform(const EditorCommand::SetBackground &command) {
    EditorCommand inverse = EditorCommand::setBackground(m_bundle.document.fill);
    m_bundle.document.fill = command.fill;
    return inverse;
}

EditorCommand EditorDocument::perform(const EditorCommand::SetAsset &command) {
    // Stays empty when no such asset exists, so the inverse of adding an asset deletes it again.
    std::optional<QByteArray> old;
    if (const auto stored = m_bundle.assets.find(command.name); stored != m_bundle.assets.end())
        old = stored->second;
    // Only a missing value deletes the asset; an empty byte array is stored as an empty file.
    if (command.data)
        m_bundle.assets.insert_or_assign(command.name, *command.data);
    else
        m_bundle.assets.erase(command.name);
    updateDerivedAssets(command.name);
    return EditorCommand::setAsset(command.name, std::move(old));
}

EditorCommand EditorDocument::perform(const EditorCommand::InsertReference &command) {
    Sidecar::Contents &contents = m_sidecar.contents;
    if (!canEditReferences())
        throw EditorError::readOnlySidecar();
    if (m_referenceIDs.contains(command.id) || !isInsertPosition(command.at, m_referenceIDs.size()))
        throw EditorError::invalidStructure();
    // The image file name becomes a path in the bundle: it must stay inside the sidecar folder, and must not
    // take the place of a file holding other bytes.
    const QString &name = command.reference.image;
    if (!Sidecar::isFolderFileName(name))
        throw EditorError::invalidStructure();
    // Equal bytes under the same name are let through, which is how several references come to
    // share one image file.
    for (const Sidecar::Files *files : {&contents.images, &contents.extras}) {
        if (const auto stored = files->find(name); stored != files->end() && stored->second != command.image)
            throw EditorError::invalidStructure();
    }
    contents.references.insert(command.at, command.reference);
    contents.images.insert_or_assign(name, command.image);
    m_referenceIDs.insert(command.at, command.id);
    return EditorCommand::removeReference(command.id);
}

EditorCommand EditorDocument::perform(const EditorCommand::RemoveReference &command) {
    Sidecar::Contents &contents = m_sidecar.contents;
    const qsizetype i = referenceIndex(command.id);
    Reference removed = contents.references.takeAt(i);
    m_referenceIDs.removeAt(i);
    // The bytes are copied out before the file may be erased below, because the inverse has to
    // bring them back.
    const auto stored = contents.images.find(removed.image);
    const QByteArray image = stored == contents.images.end() ? QByteArray() : stored->second;
    // The removed reference has already left the list, so a match means that another one still
    // shows the file. With two references to one image, removing the first keeps the file and
    // removing the second erases it.
    const bool shared = std::any_of(contents.references.cbegin(), contents.references.cend(),
                                    [&](const Reference &other) { return other.image == removed.image; });
    if (!shared)
        contents.images.erase(removed.image);
    return EditorCommand::insertReference(command.id, std::move(removed), image, i);
}

EditorCommand EditorDocument::perform(const EditorCommand::SetReference &command) {
    const qsizetype i = referenceIndex(command.id);
    if (!canEditReferences())
        throw EditorError::readOnlySidecar();
    Reference &stored = m_sidecar.contents.references[i];
    // The command carries no image bytes, so it could not supply the file for a different name.
    if (command.reference.image != stored.image)
        throw EditorError::invalidStructure();
    EditorCommand inverse = EditorCommand::setReference(command.id, stored);
    stored = command.reference;
    return inverse;
}

EditorCommand EditorDocument::perform(const EditorCommand::SetCanvasBackdrop &command) {
    if (!canEditReferences())
        throw EditorError::readOnlySidecar();
    // A backdrop that was not set is kept as none, so undoing the first one clears it again.
    EditorCommand inverse = EditorCommand::setCanvasBackdrop(m_sidecar.contents.backdrop);
    m_sidecar.contents.backdrop = command.backdrop;
    return inverse;
}

} // namespace vorla
