#pragma once

#include "IconFormat/Appearance.h"
#include "IconFormat/Specializable.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace vorla {

// The editor's rules for changing a per-appearance property for one appearance.
//
// Terms, for a list of entries:
// - the default entry is the first entry without appearance and without unknown keys; it holds the value
//   shared by every appearance without an entry of its own, light included;
// - an own entry of appearance A is an entry for A without unknown keys. The default entry is never one, so
//   light has an own entry only when the list holds an explicit "light" entry.
// Entries that carry unknown keys were written by another tool: they are never matched, changed or removed
// here, though they still count as overridden appearances and still decide what their appearance shows.
//
// Setting the Default (light) appearance of a plain property keeps it plain, so that a file that never
// used per-appearance values does not start to.

// Every value the property holds: the plain value, or each entry's value in entry order, duplicates kept.
template <typename T> QList<T> allValues(const Specializable<T> &property) {
    if (const T *single = property.plainValue())
        return {*single};
    QList<T> values;
    for (const Specialization<T> &entry : *property.specializations())
        values.append(entry.value);
    return values;
}

template <typename T> bool isOwnEntry(const Specialization<T> &entry, const std::optional<Appearance> &appearance) {
    return entry.appearance == appearance && entry.unknown.empty();
}

template <typename T> bool hasOwnValue(const Specializable<T> &property, const Appearance &appearance) {
    const QList<Specialization<T>> *entries = property.specializations();
    return entries &&
           std::ranges::any_of(*entries, [&](const Specialization<T> &entry) { return isOwnEntry(entry, appearance); });
}

// The appearances that have entries, in first-seen order; entries with unknown keys count.
template <typename T> QList<Appearance> overriddenAppearances(const Specializable<T> &property) {
    QList<Appearance> appearances;
    if (const QList<Specialization<T>> *entries = property.specializations()) {
        for (const Specialization<T> &entry : *entries) {
            if (entry.appearance && !appearances.contains(*entry.appearance))
                appearances.append(*entry.appearance);
        }
    }
    return appearances;
}

// The simplest equivalent form: entries for an appearance that repeat the default entry's value are
// dropped, and a default entry left alone becomes a plain value.
template <typename T> Specializable<T> collapsed(const Specializable<T> &property) {
    const QList<Specialization<T>> *entries = property.specializations();
    if (!entries)
        return property;
    const auto defaultEntry = std::ranges::find_if(
        *entries, [](const Specialization<T> &entry) { return isOwnEntry(entry, std::optional<Appearance>()); });
    if (defaultEntry == entries->end())
        return property;
    QList<Specialization<T>> kept;
    for (const Specialization<T> &entry : *entries) {
        if (!(entry.appearance && entry.unknown.empty() && entry.value == defaultEntry->value))
            kept.append(entry);
    }
    if (kept.size() == 1)
        return Specializable<T>::plain(kept.front().value);
    return Specializable<T>::specialized(kept);
}

// Which entry a value set for the appearance goes to: light writes the default entry (no appearance) unless
// the list holds an explicit light entry.
template <typename T>
std::optional<Appearance> ownEntryAppearance(const Specializable<T> &property, const Appearance &appearance) {
    if (appearance.kind() == Appearance::Kind::light && !hasOwnValue(property, appearance))
        return std::nullopt;
    return appearance;
}

// The property with the value set for the appearance only; the other appearances keep what they show.
template <typename T>
Specializable<T> setting(const Specializable<T> &property, const T &value, const Appearance &appearance) {
    if (const T *single = property.plainValue()) {
        if (appearance.kind() == Appearance::Kind::light)
            return Specializable<T>::plain(value);
        return collapsed(Specializable<T>::specialized({
            Specialization<T>{std::nullopt, *single, {}},
            Specialization<T>{appearance, value, {}},
        }));
    }
    const std::optional<Appearance> target = ownEntryAppearance(property, appearance);
    QList<Specialization<T>> entries = *property.specializations();
    const auto own =
        std::ranges::find_if(entries, [&](const Specialization<T> &entry) { return isOwnEntry(entry, target); });
    if (own != entries.end())
        own->value = value;
    else if (target)
        entries.append(Specialization<T>{target, value, {}});
    else
        entries.prepend(Specialization<T>{std::nullopt, value, {}});
    return collapsed(Specializable<T>::specialized(entries));
}

// For a property that may be unset: an absent property counts as the plain default value.
template <typename T>
Specializable<T> setting(const std::optional<Specializable<T>> &property, const T &value, const Appearance &appearance,
                         const T &defaultValue) {
    return setting(property.value_or(Specializable<T>::plain(defaultValue)), value, appearance);
}

// The property without the appearance's own entries; nothing when no entry is left (the property is then
// removed). Resetting light removes only an explicit light entry, never the default entry.
template <typename T>
std::optional<Specializable<T>> resetting(const Specializable<T> &property, const Appearance &appearance) {
    if (!hasOwnValue(property, appearance))
        return property;
    QList<Specialization<T>> entries = *property.specializations();
    entries.removeIf([&](const Specialization<T> &entry) { return isOwnEntry(entry, appearance); });
    if (entries.isEmpty())
        return std::nullopt;
    return collapsed(Specializable<T>::specialized(entries));
}

// Whether removing the appearance's own entries makes it show what the Default appearance shows.
template <typename T> bool resetShowsDefault(const Specializable<T> &property, const Appearance &appearance) {
    const QList<Specialization<T>> *entries = property.specializations();
    if (!entries)
        return true;
    if (appearance.kind() == Appearance::Kind::light || hasOwnValue(property, Appearance(Appearance::Kind::light)))
        return false;
    return std::ranges::any_of(*entries, [](const Specialization<T> &entry) { return !entry.appearance; });
}

} // namespace vorla
