#pragma once

#include "Editor/EditorDocument.h"
#include "Editor/ElementClip.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/PastedArtwork.h"

namespace vorla {

struct Selection;

struct PastedElements {
    EditorCommand command;
    // Groups (not their layers), loose layers and references, in the order they were pasted.
    QList<ElementID> pasted;
};

// The given groups, layers and references with the artwork and pictures they show; none when nothing of
// them is found. A group and one of its own layers give the whole group once.
std::optional<ElementClip> clip(const EditorDocument &document, const QList<ElementID> &elements);

// Pastes the clip's assets under names that do not clash (equal bytes reuse an asset), whole groups as new
// groups in front of the selected group, loose layers into the selected group (or the front-most shown
// group when the group limit is reached, else a new group), and references at the start of the list.
// Every layer keeps its place on the canvas. None for a clip with an unsafe file name, a refused asset or
// nothing pasted; a refused group, layer or reference is only left out. Always a batch.
std::optional<PastedElements> pasteCommand(const EditorDocument &document, const ElementClip &clip,
                                           const Selection &selection);
// A new asset ("SVG Image.svg", "Image.png", or the next free number) and a layer of the same name showing
// it at its natural size, placed as a new layer is (newLayerCommand).
NewLayer pasteCommand(const EditorDocument &document, const PastedArtwork &artwork, const Selection &selection);

} // namespace vorla
