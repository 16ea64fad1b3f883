/*
 * Decides how one row of the layer list looks, as plain values that are read for drawing and
 * hit-testing, with no painting here. The constructor takes the row with its hover and selection
 * state, gets the symbol from iconOf and the eye's tooltip from eyeToolTipOf, and settles the rest
 * itself. It keeps no link to the row, so a change of hover or selection needs a new cell.
 */
#include "App/Sidebar/LayerCell.h"

namespace vorla {

namespace {

QString iconOf(const LayerTree::Row &row) {
    if (!row.notDrawn.isEmpty())
        return QStringLiteral("exclamationmark.triangle.fill");
    switch (row.id.kind()) {
    case ElementID::Kind::group:
        return QStringLiteral("folder");
    case ElementID::Kind::layer:
        return row.shapeSymbol.value_or(QStringLiteral("square.on.square.dashed"));
    case ElementID::Kind::reference:
        return QStringLiteral("photo");
    }
    return {};
}

QString eyeToolTipOf(const LayerTree::Row &row) {
    if (row.isSoloed)
        return QStringLiteral("Soloed. Alt-click to show everything.");
    return (row.isHidden ? QStringLiteral("Show") : QStringLiteral("Hide")) +
           (row.varies ? QStringLiteral(" in the appearance shown; it differs per appearance.") : QStringLiteral(".")) +
           QStringLiteral(" Alt-click to solo.");
}

} // namespace

LayerCell::LayerCell(const LayerTree::Row &row, bool isHovering, bool isEmphasized)
    : icon(iconOf(row)), iconInWarning(!row.notDrawn.isEmpty()), name(row.name), toolTip(row.notDrawn) {
    // Selection wins over hidden and dimmed: a hidden row drawn as selected is emphasized, not
    // quiet.
    tone = isEmphasized ? Tone::emphasized : row.isHidden || row.isDimmed ? Tone::quiet : Tone::plain;

    showsEye = row.isHidden || isHovering || row.isSoloed;
    // Solo is tested before hidden, as in eyeToolTipOf, so a row that is both gets the soloed eye
    // and the tooltip that matches it.
    if (row.isSoloed) {
        eyeSymbol = QStringLiteral("eye.circle.fill");
        eyeDescription = QStringLiteral("Soloed");
    } else if (row.isHidden) {
        eyeSymbol = QStringLiteral("eye.slash");
        eyeDescription = QStringLiteral("Show");
    } else {
        eyeSymbol = QStringLiteral("eye");
        eyeDescription = QStringLiteral("Hide");
    }
    eyeToolTip = eyeToolTipOf(row);
    eyeInAccent = row.isSoloed && !isEmphasized;

    hasLock = row.isLocked.has_value();
    const bool locked = row.isLocked.value_or(false);
    // A row without a lock counts as unlocked above, so hasLock is what keeps an open lock off it
    // under the pointer.
    showsLock = locked || (hasLock && isHovering);
    lockSymbol = locked ? QStringLiteral("lock.fill") : QStringLiteral("lock.open");
    lockDescription = locked ? QStringLiteral("Unlock") : QStringLiteral("Lock");
    lockToolTip = locked ? QStringLiteral("Locked: it can't be clicked or moved on the canvas. Click to unlock.")
                         : QStringLiteral("Lock");
}

} // namespace vorla
