/*
 * Connects a document to a canvas and checks that the canvas holds an equal document at once, and
 * again after a layer is deleted through the document's editing.
 */
#include "App/Canvas/CanvasWidget.h"
#include "App/Canvas/DocumentCanvas.h"
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "Editor/Operations/Deletion.h"
#include "FakeTimers.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

EditorDocument oneLayer() {
    return EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": [{"layers": [{"name": "a"}]}]})"), {}, {}));
}

// Until the document window composes the canvas, the minimal window's canvas follows every edit.
TEST(DocumentCanvas, ShowsTheDocumentAndFollowsItsEdits) {
    IconFileDocument document(oneLayer());
    test::FakeTimers timers;
    auto *canvas = new CanvasWidget(nullptr, timers.factory());
    // Declared after the timers, so the canvas goes first: a fake timer removes itself from the
    // factory's list when destroyed.
    const std::unique_ptr<CanvasWidget> owner(canvas);
    new DocumentCanvas(&document, nullptr, canvas);
    ASSERT_TRUE(canvas->document());
    EXPECT_TRUE(*canvas->document() == document.editor());

    // Read before the deletion, since afterwards the document no longer lists this layer.
    const LayerID layer = document.editor().layerIDs()[0][0];
    document.editing().perform(deleteCommand(document.editor(), ElementID(layer)), QStringLiteral("Delete"));
    EXPECT_TRUE(*canvas->document() == document.editor());
    EXPECT_EQ(canvas->itemLayer(layer), nullptr);
}

} // namespace
} // namespace vorla
