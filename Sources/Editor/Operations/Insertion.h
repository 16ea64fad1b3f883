#pragma once

#include "Editor/EditorDocument.h"

#include <QPointF>

namespace vorla {

struct Selection;

// Where new artwork goes, and inserting the system's own shapes there. Geometry written is rounded as
// GeometryRounding.h says.

// From this many shown groups on, new artwork joins a shown group instead of starting one.
inline constexpr qsizetype maximumVisibleGroups = 4;

struct NewLayer {
    EditorCommand command;
    LayerID layer;
};

// "<base>.<extension>", else "<base> 2.<extension>" and so on: the first name no asset takes, ignoring
// case. Never longer than 255 bytes of UTF-8: the base is shortened at a character boundary.
AssetName uniqueAssetName(const EditorDocument &document, const QString &base, const QString &extension);
// The group that is selected itself or holds a selected layer, front-most first; none when no group or
// layer is selected.
std::optional<GroupID> selectedGroup(const EditorDocument &document, const Selection &selection);
// False only for a group hidden in light, dark and tinted alike.
bool isShown(const IconGroup &group);
qsizetype shownGroupCount(const EditorDocument &document);
// With maximumVisibleGroups or more shown groups: the front-most shown group hidden in none of light, dark
// and tinted, else the front-most shown group. None below the limit.
std::optional<GroupID> frontmostGroupWhenFull(const EditorDocument &document);
// The step that puts a new layer where new artwork goes: at the top of selectedGroup(), else of
// frontmostGroupWhenFull(), its position compensated so that it shows where it would in a fresh group;
// else as the only layer of a new front group.
EditorCommand newLayerCommand(const EditorDocument &document, const LayerID &id, const IconLayer &layer,
                              const Selection &selection);

// Adds the shape as a new layer of that name in a new asset of that name (or the next free number), its
// centre on the canvas point, where new artwork goes. Gives the new layer's identity to select.
NewLayer insertShapeCommand(const EditorDocument &document, const ParametricShape &shape, const QString &name,
                            QPointF centeredAt, const Selection &selection);
// The preset's starting shape, named after the preset, at the canvas centre.
NewLayer insertShapeCommand(const EditorDocument &document, ParametricShape::Preset preset, const Selection &selection);

} // namespace vorla
