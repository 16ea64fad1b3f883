#pragma once

#include "IconFormat/JSONValue.h"
#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"
#include "IconFormat/Specializable.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <tuple>
#include <type_traits>

namespace vorla {

// The members of a model object as "icon.json" stores them. Each model type lists its members once, in
// `ModelFields<Owner>::all()`: a tuple of the three kinds of field below. The reader, the writer, the hash and
// the editor's per-appearance views walk that table, so a key is written in one place.

// A per-appearance property, under its key or the key + "-specializations". `fallback` is the value shown
// while the property is not set; none where absence means something of its own (a fill, an image).
template <typename Owner, typename T> struct PropertyField {
    QString key;
    std::optional<Specializable<T>> Owner::*member;
    std::optional<T> fallback;
};

// One optional value. An unreadable one stays raw among the owner's unknown keys.
template <typename Owner, typename T> struct OptionalField {
    QString key;
    std::optional<T> Owner::*member;
};

// The owner's children: absent reads as none, a value that is not a list of readable children fails the
// owner, and the list is always written.
template <typename Owner, typename T> struct ChildrenField {
    QString key;
    QList<T> Owner::*member;
};

template <typename Owner, typename T>
PropertyField<Owner, T> propertyField(const QString &key, std::optional<Specializable<T>> Owner::*member,
                                      std::type_identity_t<std::optional<T>> fallback = std::nullopt) {
    return {key, member, std::move(fallback)};
}

template <typename Owner, typename T>
OptionalField<Owner, T> optionalField(const QString &key, std::optional<T> Owner::*member) {
    return {key, member};
}

template <typename Owner, typename T>
ChildrenField<Owner, T> childrenField(const QString &key, QList<T> Owner::*member) {
    return {key, member};
}

// Specialized by each model type: `static const auto &all()` gives its table, in the order the members are read
// and written.
template <typename Owner> struct ModelFields;

namespace ModelFieldsWalk {

template <typename Owner, typename T>
void read(ObjectReader &reader, Owner &owner, const PropertyField<Owner, T> &field) {
    owner.*field.member = reader.decodeSpecializable<T>(field.key);
}

template <typename Owner, typename T>
void read(ObjectReader &reader, Owner &owner, const OptionalField<Owner, T> &field) {
    owner.*field.member = reader.decode<T>(field.key);
}

template <typename Owner, typename T>
void read(ObjectReader &reader, Owner &owner, const ChildrenField<Owner, T> &field) {
    owner.*field.member = reader.decodeStrict<QList<T>>(field.key).value_or(QList<T>());
}

template <typename Owner, typename T>
void write(ObjectWriter &writer, const Owner &owner, const PropertyField<Owner, T> &field) {
    writer.encodeSpecializable(owner.*field.member, field.key);
}

template <typename Owner, typename T>
void write(ObjectWriter &writer, const Owner &owner, const OptionalField<Owner, T> &field) {
    writer.encode(owner.*field.member, field.key);
}

template <typename Owner, typename T>
void write(ObjectWriter &writer, const Owner &owner, const ChildrenField<Owner, T> &field) {
    writer.encode(owner.*field.member, field.key);
}

// An absent member hashes differently from any present one.
template <typename T> size_t hash(size_t seed, const std::optional<T> &value) {
    return value ? qHashMulti(seed, 1, *value) : qHashMulti(seed, 0);
}

template <typename T> size_t hash(size_t seed, const QList<T> &value) {
    return qHashMulti(seed, value);
}

} // namespace ModelFieldsWalk

// Reads an open object: every member of the table, then the keys not understood into `unknown`. Throws
// DecodingError when the value is not an object or a children field cannot be read.
template <typename Owner> Owner readModelFields(const JSONValue &value) {
    ObjectReader reader(value);
    Owner owner;
    std::apply([&](const auto &...field) { (ModelFieldsWalk::read(reader, owner, field), ...); },
               ModelFields<Owner>::all());
    owner.unknown = reader.unknownKeys();
    return owner;
}

// Writes every member of the table, then the raw values of `unknown` under keys not written.
template <typename Owner> JSONValue writeModelFields(const Owner &owner) {
    ObjectWriter writer;
    std::apply([&](const auto &...field) { (ModelFieldsWalk::write(writer, owner, field), ...); },
               ModelFields<Owner>::all());
    writer.finish(owner.unknown);
    return writer.result();
}

template <typename Owner> size_t hashModelFields(const Owner &owner, size_t seed) {
    std::apply([&](const auto &...field) { ((seed = ModelFieldsWalk::hash(seed, owner.*field.member)), ...); },
               ModelFields<Owner>::all());
    return qHashMulti(seed, owner.unknown);
}

// Calls `visit(field, value)` for each per-appearance property of the owner, in table order.
template <typename Owner, typename Visit> void forEachProperty(const Owner &owner, Visit &&visit) {
    const auto visitOne = [&]<typename Field>(const Field &field) {
        if constexpr (requires { field.fallback; })
            visit(field, owner.*field.member);
    };
    std::apply([&](const auto &...field) { (visitOne(field), ...); }, ModelFields<Owner>::all());
}

// The table's field for a per-appearance property member.
template <typename Owner, typename T>
const PropertyField<Owner, T> &propertyFieldOf(std::optional<Specializable<T>> Owner::*member) {
    const PropertyField<Owner, T> *found = nullptr;
    const auto match = [&]<typename Field>(const Field &field) {
        if constexpr (std::is_same_v<Field, PropertyField<Owner, T>>) {
            if (field.member == member)
                found = &field;
        }
    };
    std::apply([&](const auto &...field) { (match(field), ...); }, ModelFields<Owner>::all());
    Q_ASSERT(found);
    return *found;
}

} // namespace vorla
