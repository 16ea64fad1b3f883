/*
 * Answers what a list of elements needs to show: whether an element is hidden, whether that
 * differs between appearances, and what to call it. hiddenProperty brings groups, layers and
 * references to one form, which isHidden and visibilityVaries then read. An element that is not
 * found counts as visible and gets a generic name, so no caller has to check for it first.
 */
#include "Editor/EditorDocument.h"
#include "Editor/SpecializableEditing.h"

namespace vorla {

namespace {

// The name without its last extension: "Logo.svg" shows as "Logo". A leading dot starts a name, not an
// extension.
QString withoutPathExtension(const QString &name) {
    // For "a/.b" the name starts at 2 and the last dot is also at 2, so nothing is cut. Without a
    // slash, lastIndexOf gives -1 and the name starts at 0.
    const qsizetype nameStart = name.lastIndexOf(u'/') + 1;
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > nameStart ? name.first(dot) : name;
}

} // namespace

// None means either that the element was not found or that its property is not set; callers treat
// both as not hidden.
std::optional<Specializable<bool>> EditorDocument::hiddenProperty(const ElementID &element) const {
    if (const GroupID *group = element.groupID()) {
        const std::optional<IconGroup> found = this->group(*group);
        return found ? found->hidden : std::nullopt;
    }
    if (const LayerID *layer = element.layerID()) {
        const std::optional<IconLayer> found = this->layer(*layer);
        return found ? found->hidden : std::nullopt;
    }
    const std::optional<Reference> found = reference(*element.referenceID());
    return found ? std::optional(Specializable<bool>::plain(found->isHidden)) : std::nullopt;
}

bool EditorDocument::isHidden(const ElementID &element, const Appearance &appearance) const {
    const std::optional<Specializable<bool>> hidden = hiddenProperty(element);
    return hidden && hidden->value(appearance).value_or(false);
}

bool EditorDocument::visibilityVaries(const ElementID &element) const {
    // A reference has a single flag for all appearances, so it cannot vary.
    if (!element.isGroupOrLayer())
        return false;
    const std::optional<Specializable<bool>> hidden = hiddenProperty(element);
    return hidden && !vorla::overriddenAppearances(*hidden).isEmpty();
}

QString EditorDocument::displayName(const ElementID &element) const {
    if (const GroupID *group = element.groupID()) {
        const std::optional<IconGroup> found = this->group(*group);
        return found && found->name ? *found->name : QStringLiteral("Group");
    }
    if (const LayerID *layer = element.layerID()) {
        const std::optional<IconLayer> found = this->layer(*layer);
        if (!found)
            return QStringLiteral("Layer");
        if (found->name)
            return *found->name;
        // An unnamed layer borrows the name of its image in the light appearance, so the label
        // stays the same whichever appearance is being viewed.
        if (found->imageName) {
            if (const std::optional<AssetName> image = found->imageName->value(Appearance(Appearance::Kind::light)))
                return withoutPathExtension(image->rawValue);
        }
        return QStringLiteral("Layer");
    }
    const std::optional<Reference> found = reference(*element.referenceID());
    return found ? found->name : QStringLiteral("Reference");
}

} // namespace vorla
