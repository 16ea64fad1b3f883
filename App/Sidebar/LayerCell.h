#pragma once

#include "App/Sidebar/LayerTree.h"

#include <QString>

namespace vorla {

// What the cell of one row shows: its symbol, name and tone, and the eye and lock buttons with their symbols
// and tooltips. A visible, unsoloed row shows its eye only under the pointer; an open lock likewise.
struct LayerCell {
    enum class Tone { plain, quiet, emphasized };

    // A warning sign in place of the kind's symbol for a layer whose picture is not drawn.
    QString icon;
    // The warning sign takes the warning yellow, on any row.
    bool iconInWarning = false;
    QString name;
    // Of the row outside its buttons: why its picture is not drawn; empty for any other row.
    QString toolTip;
    // Of the icon and the name: emphasized on a row drawn as selected, quiet when hidden or dimmed.
    Tone tone = Tone::plain;

    bool showsEye = false;
    QString eyeSymbol;
    QString eyeDescription;
    QString eyeToolTip;
    // A soloed eye takes the accent colour, except on a row drawn as selected.
    bool eyeInAccent = false;

    // Reference rows only.
    bool hasLock = false;
    bool showsLock = false;
    QString lockSymbol;
    QString lockDescription;
    QString lockToolTip;

    // `isHovering`: the pointer is over the row's cell; `isEmphasized`: the row is drawn as selected.
    LayerCell(const LayerTree::Row &row, bool isHovering, bool isEmphasized);
};

} // namespace vorla
