/*
 * Turns the kind of an appearance into the label shown for it, falling back to the raw value where
 * no fixed label exists.
 */
#include "Editor/AppearanceOverrides.h"

namespace vorla {

QString appearanceTitle(const Appearance &appearance) {
    switch (appearance.kind()) {
    case Appearance::Kind::light:
        return QStringLiteral("Default");
    case Appearance::Kind::dark:
        return QStringLiteral("Dark");
    case Appearance::Kind::tinted:
        return QStringLiteral("Clear & Tinted");
    case Appearance::Kind::other:
        break;
    }
    return appearance.rawValue();
}

} // namespace vorla
