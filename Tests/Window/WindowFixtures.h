#pragma once

#include "App/Shell/AppServices.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/Settings.h"
#include "Editor/EditorFixtures.h"
#include "Support/FakeTimer.h"
#include "Support/ToollessEnvironment.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace vorla::test {

// Services that find no renderer tool, with settings kept in memory.
inline std::unique_ptr<AppServices> servicesWithoutTools() {
    return std::make_unique<AppServices>(
        toollessEnvironment(), std::make_unique<Settings>(Settings::Storage::memory));
}

// Services that found the renderer tool (a fake one that renders nothing), with scratch folders made in
// `temporaryFolder`.
inline std::unique_ptr<AppServices> servicesWithTool(const QString &temporaryFolder = privateTemporaryFolder()) {
    auto services = std::make_unique<AppServices>(
        AppServices::Environment{std::make_shared<FakeFileSystem>(true), std::make_shared<FakeRunner>(),
                                 std::make_shared<FakeRunner>(), temporaryFolder},
        std::make_unique<Settings>(Settings::Storage::memory));
    QSignalSpy located(services.get(), &AppServices::locatingFinished);
    EXPECT_TRUE(located.wait());
    return services;
}

// The three-group fixture beside a sidecar without a backdrop.
inline EditorDocument threeGroupsWithoutBackdrop() {
    QByteArray sidecar = threeReferencesSidecarJson;
    sidecar.replace(R"(,
  "backdrop": {"showsWallpaper": true, "wallpaper": "builtIn:6 - sine-gray.jpeg"})",
                    "");
    return EditorDocument(bundleWith(threeGroupsJson, sidecarFiles(sidecar)));
}

inline QList<ElementID> layersOf(const EditorDocument &document, qsizetype group) {
    QList<ElementID> layers;
    for (const LayerID &layer : document.layerIDs()[group])
        layers.append(ElementID::layer(layer));
    return layers;
}

inline ElementID groupAt(const EditorDocument &document, qsizetype group) {
    return ElementID::group(document.groupIDs()[group]);
}

inline ElementID layerAt(const EditorDocument &document, qsizetype group, qsizetype layer) {
    return ElementID::layer(document.layerIDs()[group][layer]);
}

// Where the layer is: its group's index and its own, or none.
inline std::optional<std::pair<qsizetype, qsizetype>> placeOf(const EditorDocument &document, const LayerID &layer) {
    const QList<QList<LayerID>> layers = document.layerIDs();
    for (qsizetype group = 0; group < layers.size(); ++group)
        if (const qsizetype index = layers[group].indexOf(layer); index >= 0)
            return std::pair{group, index};
    return std::nullopt;
}

inline ElementID referenceAt(const EditorDocument &document, qsizetype reference) {
    return ElementID::reference(document.referenceIDs()[reference]);
}

} // namespace vorla::test
