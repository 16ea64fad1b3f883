#pragma once

#include "Editor/SpecializableEditing.h"
#include "IconFormat/Appearance.h"
#include "IconFormat/Specializable.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorla {

// Which appearances have values of their own for one property, seen from the appearance being edited: what
// the inspector's override markers show.
struct AppearanceOverrides {
    // The edited appearance has an own entry (an entry for it without unknown keys).
    bool isOwn = false;
    // The other appearances that have entries, in first-seen order.
    QList<Appearance> elsewhere;
    // Resetting the edited appearance would make it show the Default appearance's value.
    bool resetShowsDefault = true;

    AppearanceOverrides() = default;
    AppearanceOverrides(bool isOwn, QList<Appearance> elsewhere, bool resetShowsDefault)
        : isOwn(isOwn), elsewhere(std::move(elsewhere)), resetShowsDefault(resetShowsDefault) {}

    template <typename T>
    AppearanceOverrides(const std::optional<Specializable<T>> &property, const Appearance &editing)
        : isOwn(property && hasOwnValue(*property, editing)),
          resetShowsDefault(!isOwn || vorla::resetShowsDefault(*property, editing)) {
        if (property) {
            elsewhere = overriddenAppearances(*property);
            elsewhere.removeAll(editing);
        }
    }

    // Nothing overridden: what a property that cannot be read shows.
    static AppearanceOverrides none() { return {}; }

    friend bool operator==(const AppearanceOverrides &, const AppearanceOverrides &) = default;
};

// The name shown for an appearance: "Default", "Dark", "Clear & Tinted", or the appearance's own text.
QString appearanceTitle(const Appearance &appearance);

} // namespace vorla
