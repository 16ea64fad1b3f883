#pragma once

#include "ContentEditingFixtures.h"
#include "EditorFixtures.h"

#include "Editor/EditorDocument.h"
#include "Editor/EditorError.h"
#include "IconFormat/JSONTesting.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

namespace vorla::test {

// A document from a short "icon.json" literal, with the given assets, beside the sidecar of the three
// references that EditorFixtures.h describes (Three is locked).
inline EditorDocument documentWithReferences(const char *iconJson, std::map<AssetName, QByteArray> assets = {}) {
    return EditorDocument(
        bundleWith(QByteArray(iconJson), sidecarFiles(threeReferencesSidecarJson), std::move(assets)));
}

// "name(scale, x, y)" for a plain position, "name[(scale, x, y) dark(scale, x, y)]" for entries, "name-" for
// none and "name?" when the position is kept raw: one text shows a placement in failure messages.
inline QString placementText(const Position &position) {
    return QStringLiteral("(%1, %2, %3)")
        .arg(position.scale, 0, 'g', 10)
        .arg(position.translation.x, 0, 'g', 10)
        .arg(position.translation.y, 0, 'g', 10);
}

inline QString placementText(const std::optional<Specializable<Position>> &property) {
    if (!property)
        return QStringLiteral("-");
    if (const Position *plain = property->plainValue())
        return placementText(*plain);
    QStringList entries;
    for (const Specialization<Position> &entry : *property->specializations())
        entries.append((entry.appearance ? entry.appearance->rawValue() : QString()) + placementText(entry.value));
    return u'[' + entries.join(u' ') + u']';
}

// Names of the groups and their layers in order: "A[a b] B[]".
inline QString stacking(const EditorDocument &document) {
    return outline(document).section(QStringLiteral(" / "), 0, 0);
}

// The identity of the first group or layer with that name.
inline GroupID groupNamed(const EditorDocument &document, const QString &name) {
    const QList<IconGroup> &groups = document.bundle().document.groups;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (groups[g].name == name)
            return document.groupIDs()[g];
    }
    ADD_FAILURE() << "no group " << name.toStdString();
    return GroupID();
}

inline LayerID layerNamed(const EditorDocument &document, const QString &name) {
    const QList<IconGroup> &groups = document.bundle().document.groups;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        for (qsizetype l = 0; l < groups[g].layers.size(); ++l) {
            if (groups[g].layers[l].name == name)
                return document.layerIDs()[g][l];
        }
    }
    ADD_FAILURE() << "no layer " << name.toStdString();
    return LayerID();
}

// An element by a short name: "ref" or "ref:k" is reference k (0 by default), a name starting with a capital
// the first group of that name, any other the first layer of that name.
inline ElementID elementNamed(const EditorDocument &document, const QString &name) {
    if (name.startsWith(u"ref"))
        return document.referenceIDs().value(name.section(u':', 1).toInt());
    if (name.front().isUpper())
        return groupNamed(document, name);
    return layerNamed(document, name);
}

inline QList<ElementID> elementsNamed(const EditorDocument &document, const QStringList &names) {
    QList<ElementID> elements;
    for (const QString &name : names)
        elements.append(elementNamed(document, name));
    return elements;
}

} // namespace vorla::test
