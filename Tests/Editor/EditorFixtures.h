#pragma once

#include "Support/EditorPrinters.h"

#include "Editor/EditorDocument.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"
#include "Platform/TreeLimits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorla::test {

inline const QByteArray stretchableSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M0 0h24v24z"/></svg>)";
// A red pixel: a picture any reader reads.
inline const QByteArray pngBytes = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==");

// Three groups front to back: Front with layers a, b (hidden), c; Middle with d; Back with none.
inline const QByteArray threeGroupsJson = R"({
  "fill": {"automatic-gradient": "display-p3:0.20000,0.40000,0.60000,1.00000"},
  "groups": [
    {"name": "Front", "layers": [{"name": "a", "image-name": "a.svg"}, {"name": "b", "image-name": "b.png",
      "hidden": true}, {"name": "c", "image-name": "a.svg"}]},
    {"name": "Middle", "hidden-specializations": [{"appearance": "dark", "value": true}], "opacity": 0.5,
     "layers": [{"name": "d"}]},
    {"name": "Back", "vendor-extra": {"kept": [1, 2]}}
  ]
})";

// References One (one.png), Two and Three (sharing shared.png); a folder file no reference names; a backdrop.
inline const QByteArray threeReferencesSidecarJson = R"({"version": 1, "references": [
  {"name": "One", "image": "one.png", "x": 0, "y": 0, "width": 100, "height": 50, "opacity": 0.5,
   "hidden": false, "locked": false},
  {"name": "Two", "image": "shared.png", "x": 10, "y": 10, "width": 20, "height": 20, "opacity": 1,
   "hidden": true, "locked": false},
  {"name": "Three", "image": "shared.png", "x": 30, "y": 30, "width": 20, "height": 20, "opacity": 1,
   "hidden": false, "locked": true}],
  "backdrop": {"showsWallpaper": true, "wallpaper": "builtIn:6 - sine-gray.jpeg"}})";

inline IconBundle bundleWith(const QByteArray &iconJson, std::map<QString, QByteArray> otherFiles = {},
                             std::map<AssetName, QByteArray> assets = {{"a.svg", stretchableSvg},
                                                                       {"b.png", pngBytes}}) {
    return IconBundle(IconDocument::fromJsonData(iconJson), assets, otherFiles);
}

inline std::map<QString, QByteArray> sidecarFiles(const QByteArray &json) {
    return {{"com.drumwettle.vorla.json", json},
            {"com.drumwettle.vorla/one.png", "one"},
            {"com.drumwettle.vorla/shared.png", "shared"},
            {"com.drumwettle.vorla/notes.txt", "notes"}};
}

// The editable fixture: three groups, three references.
inline EditorDocument threeGroups() {
    return EditorDocument(bundleWith(threeGroupsJson, sidecarFiles(threeReferencesSidecarJson)));
}

// What the document's saved bundle comes to, every file counted.
inline qint64 savedByteCount(const EditorDocument &document) {
    const std::function<qint64(const FileWrapper &)> count = [&](const FileWrapper &tree) {
        qint64 total = tree.regularFileContents().size();
        for (const auto &[name, child] : tree.fileWrappers())
            total += count(child);
        return total;
    };
    return count(document.bundleForSaving().fileWrapper());
}

// The editable fixture with two large assets beside it, so that its saved bundle comes to `room` bytes under the
// most a bundle may hold. Both are views of `large` (TreeLimits::largestFile bytes, kept by the caller while the
// document lives): the test holds 256 MB, not 512.
inline EditorDocument nearlyFullDocument(const QByteArray &large, qint64 room) {
    IconBundle bundle = threeGroups().bundleForSaving();
    bundle.assets.insert_or_assign("large 1.bin", large);
    bundle.assets.insert_or_assign("large 2.bin", QByteArray());
    const qint64 rest = TreeLimits::largestTree - savedByteCount(EditorDocument(bundle)) - room;
    bundle.assets.insert_or_assign("large 2.bin", QByteArray::fromRawData(large.constData(), qsizetype(rest)));
    return EditorDocument(bundle);
}

// The same icon beside a sidecar from a newer version, which cannot be read.
inline EditorDocument threeGroupsReadOnlySidecar() {
    QByteArray newer = threeReferencesSidecarJson;
    newer.replace("\"version\": 1", "\"version\": 3");
    return EditorDocument(bundleWith(threeGroupsJson, sidecarFiles(newer)));
}

} // namespace vorla::test
