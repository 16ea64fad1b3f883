/*
 * Lists the blend modes for a menu and finds a mode's place in it. The list is fixed at
 * construction, and titles() and index() both follow its order.
 */
#include "App/InspectorSections/BlendModeChoices.h"

namespace vorla {

BlendModeChoices::BlendModeChoices(const BlendMode &shown) {
    if (shown.kind() == BlendMode::Kind::other)
        m_modes.append(shown);
    // Relies on the enum counting up from 0 without gaps and on other being its last value. A mode
    // added before other joins the list by itself, but needs its own case in title().
    for (int kind = 0; kind < int(BlendMode::Kind::other); ++kind)
        m_modes.append(BlendMode(BlendMode::Kind(kind)));
}

QStringList BlendModeChoices::titles() const {
    QStringList titles;
    for (const BlendMode &mode : m_modes)
        titles.append(title(mode));
    return titles;
}

std::optional<int> BlendModeChoices::index(const BlendMode &mode) const {
    // An unknown shown mode sits at 0 and moves each named mode down one place, so an index fits
    // only the instance that gave it.
    const qsizetype found = m_modes.indexOf(mode);
    return found < 0 ? std::nullopt : std::optional<int>(int(found));
}

QString BlendModeChoices::title(const BlendMode &mode) {
    switch (mode.kind()) {
    case BlendMode::Kind::normal:
        return QStringLiteral("Normal");
    case BlendMode::Kind::multiply:
        return QStringLiteral("Multiply");
    case BlendMode::Kind::screen:
        return QStringLiteral("Screen");
    case BlendMode::Kind::overlay:
        return QStringLiteral("Overlay");
    case BlendMode::Kind::darken:
        return QStringLiteral("Darken");
    case BlendMode::Kind::lighten:
        return QStringLiteral("Lighten");
    case BlendMode::Kind::softLight:
        return QStringLiteral("Soft Light");
    case BlendMode::Kind::hardLight:
        return QStringLiteral("Hard Light");
    case BlendMode::Kind::plusDarker:
        return QStringLiteral("Plus Darker");
    case BlendMode::Kind::plusLighter:
        return QStringLiteral("Plus Lighter");
    case BlendMode::Kind::other:
        break;
    }
    return mode.rawValue();
}

} // namespace vorla
