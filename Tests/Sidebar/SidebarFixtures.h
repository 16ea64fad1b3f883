/*
 * Builds icon documents in memory for the sidebar tests and translates between names and element
 * IDs. fourGroups() feeds its JSON and the files made by referencesSidecar() to documentFrom(),
 * giving one document with groups, layers and references. Tests can then speak in names: named()
 * and namedList() find the IDs through a LayerTree, and namesOf() joins display names into one
 * string to compare.
 */
#pragma once

#include "App/Sidebar/LayerTree.h"
#include "Editor/EditorDocument.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace vorla::test {

inline EditorDocument documentFrom(const QByteArray &iconJson, const std::map<AssetName, QByteArray> &assets = {},
                                   const std::map<QString, QByteArray> &otherFiles = {}) {
    return EditorDocument(IconBundle(IconDocument::fromJsonData(iconJson), assets, otherFiles));
}

// A sidecar holding the references, each "name" or "name!" for a locked one.
inline std::map<QString, QByteArray> referencesSidecar(const QStringList &names) {
    QByteArray references;
    std::map<QString, QByteArray> files;
    // Each name is a copy, since the lock mark is cut off it: "Two!" becomes the name "Two" with
    // locked true.
    for (QString name : names) {
        const bool locked = name.endsWith(u'!');
        if (locked)
            name.chop(1);
        if (!references.isEmpty())
            references += ',';
        // Names go into the JSON unescaped, so one holding a quote or a backslash would break the
        // text.
        references += R"({"name": ")" + name.toUtf8() + R"(", "image": ")" + name.toUtf8() +
                      R"(.png", "x": 0, "y": 0, "width": 10, "height": 10, "opacity": 1, "hidden": false, "locked": )" +
                      (locked ? "true" : "false") + "}";
        // The bytes are just the text "png", not a picture that decodes. A name given twice keeps
        // one file here but gets two entries in the list.
        files.emplace("com.drumwettle.vorla/" + name + ".png", "png");
    }
    files.emplace("com.drumwettle.vorla.json", R"({"version": 1, "references": [)" + references + "]}");
    return files;
}

// Front[a b(hidden)] Hidden(hidden)[c] Empty[] Varies(hidden in dark)[d], references One and Two (locked).
inline EditorDocument fourGroups() {
    return documentFrom(R"({"groups": [
        {"name": "Front", "layers": [{"name": "a"}, {"name": "b", "hidden": true}]},
        {"name": "Hidden", "hidden": true, "layers": [{"name": "c"}]},
        {"name": "Empty"},
        {"name": "Varies", "hidden-specializations": [{"appearance": "dark", "value": true}],
         "layers": [{"name": "d"}]}]})",
                        {}, referencesSidecar({"One", "Two!"}));
}

// The element whose row carries that name.
inline ElementID named(const EditorDocument &document, const QString &name) {
    // Each group is compared before its own layers, and references come last, so the first match
    // in that order wins when names repeat.
    for (const LayerTree::Group &group : LayerTree(document, {}, Appearance(Appearance::Kind::light)).groups) {
        if (group.row.name == name)
            return group.row.id;
        for (const LayerTree::Row &layer : group.layers)
            if (layer.name == name)
                return layer.id;
    }
    for (const LayerTree::Row &reference : LayerTree(document, {}, Appearance(Appearance::Kind::light)).references)
        if (reference.name == name)
            return reference.id;
    ADD_FAILURE() << "no element named " << name.toStdString();
    // A value must still be returned after the recorded failure; this needs a document with at
    // least one group.
    return document.groupIDs().front();
}

inline QList<ElementID> namedList(const EditorDocument &document, const QStringList &names) {
    QList<ElementID> elements;
    for (const QString &name : names)
        elements.append(named(document, name));
    return elements;
}

// The names of the elements, space separated.
inline QString namesOf(const EditorDocument &document, const QList<ElementID> &elements) {
    QStringList names;
    for (const ElementID &element : elements)
        names.append(document.displayName(element));
    return names.join(u' ');
}

} // namespace vorla::test
