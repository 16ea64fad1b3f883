#pragma once

#include "Editor/Align.h"
#include "Editor/Arrangement.h"
#include "Editor/EditorCommand.h"
#include "Editor/ElementID.h"

#include <QList>
#include <QString>

#include <functional>

namespace vorla {

// What the layer list asks of its window. The list never edits the document itself: every command from its
// menu, keys, buttons, name fields and drops goes through these, and the window builds, applies and names the
// edit. The list always passes the elements it acts on. An action the window leaves unset does nothing.
struct LayerActions {
    std::function<void(const ElementID &)> toggleVisibility;
    std::function<void(const QList<ElementID> &)> setVisibility;
    std::function<void(const ElementID &, const QString &)> rename;
    // Delete.
    std::function<void(const QList<ElementID> &)> remove;
    std::function<void()> paste;
    std::function<void(const QList<ElementID> &)> copy;
    std::function<void(const QList<ElementID> &)> cut;
    // A drop: the move command and the dragged elements.
    std::function<void(const EditorCommand &, const QList<ElementID> &)> move;
    std::function<void(const QList<ElementID> &, Arrangement)> arrange;
    std::function<void(const QList<ElementID> &, Align)> align;
    std::function<void(const QList<ElementID> &, Distribute)> distribute;
    std::function<void(const QList<ElementID> &)> group;
    // Alt-click on an element's eye.
    std::function<void(const ElementID &)> solo;
    std::function<void(const ReferenceID &)> toggleLock;
};

} // namespace vorla
