/*
 * Stores and compares JSON values in a variant whose alternatives stand in the same order as the
 * Kind enumerators, since kind() is a cast of the variant's index. The getters answer only for the
 * kind actually held, and both equality and hashing first look at the kind, then use the matching
 * getter. Equality and hashing recurse through arrays and objects and have to agree: values that
 * compare equal must hash alike.
 */
#include "IconFormat/JSONValue.h"

#include <QHashFunctions>

namespace vorla {

// The list moves into a shared constant block, so copies of the value can point to the same
// elements without one changing another's.
JSONValue::JSONValue(Array value) : m_storage(std::make_shared<const Array>(std::move(value))) {}

JSONValue::JSONValue(Object value) : m_storage(std::make_shared<const Object>(std::move(value))) {}

std::optional<bool> JSONValue::boolValue() const {
    if (const bool *value = std::get_if<bool>(&m_storage))
        return *value;
    return std::nullopt;
}

std::optional<double> JSONValue::numberValue() const {
    if (const double *value = std::get_if<double>(&m_storage))
        return *value;
    return std::nullopt;
}

// The pointer leads into this value's own storage, so it must not be used after the value is
// destroyed or assigned to.
const QString *JSONValue::stringValue() const {
    return std::get_if<QString>(&m_storage);
}

const JSONValue::Array *JSONValue::arrayValue() const {
    if (const auto *array = std::get_if<std::shared_ptr<const Array>>(&m_storage))
        return array->get();
    return nullptr;
}

const JSONValue::Object *JSONValue::objectValue() const {
    if (const auto *object = std::get_if<std::shared_ptr<const Object>>(&m_storage))
        return object->get();
    return nullptr;
}

QString JSONValue::describe(Kind kind) {
    switch (kind) {
    case Kind::null:
        return QStringLiteral("null");
    case Kind::boolean:
        return QStringLiteral("a boolean");
    case Kind::number:
        return QStringLiteral("a number");
    case Kind::string:
        return QStringLiteral("a string");
    case Kind::array:
        return QStringLiteral("an array");
    case Kind::object:
        return QStringLiteral("an object");
    }
    // Reached only by a number cast to Kind that matches no enumerator.
    return {};
}

bool operator==(const JSONValue &a, const JSONValue &b) {
    // Kinds never compare equal across each other, so false differs from 0. Past this check both
    // getters are known to match, which is why their results are dereferenced untested.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::null:
        return true;
    case JSONValue::Kind::boolean:
        return a.boolValue() == b.boolValue();
    case JSONValue::Kind::number:
        return *a.numberValue() == *b.numberValue();
    case JSONValue::Kind::string:
        return *a.stringValue() == *b.stringValue();
    case JSONValue::Kind::array: {
        const JSONValue::Array *left = a.arrayValue();
        const JSONValue::Array *right = b.arrayValue();
        // Copies that share one block are recognized by pointer without walking the elements;
        // otherwise the contents are compared recursively.
        return left == right || *left == *right;
    }
    case JSONValue::Kind::object: {
        const JSONValue::Object *left = a.objectValue();
        const JSONValue::Object *right = b.objectValue();
        return left == right || *left == *right;
    }
    }
    return false;
}

size_t qHash(const JSONValue &value, size_t seed) noexcept {
    // Mixing in the kind keeps apart values whose payloads could hash alike, such as null, an
    // empty array and false.
    seed = qHashMulti(seed, int(value.kind()));
    switch (value.kind()) {
    case JSONValue::Kind::null:
        return seed;
    case JSONValue::Kind::boolean:
        return qHashMulti(seed, *value.boolValue());
    case JSONValue::Kind::number:
        return qHashMulti(seed, *value.numberValue()); // Qt hashes both zeros alike, as they compare equal
    case JSONValue::Kind::string:
        return qHashMulti(seed, *value.stringValue());
    case JSONValue::Kind::array:
        for (const JSONValue &element : *value.arrayValue())
            seed = qHashMulti(seed, element);
        return seed;
    case JSONValue::Kind::object:
        return qHash(*value.objectValue(), seed);
    }
    return seed;
}

size_t qHash(const JSONValue::Object &object, size_t seed) noexcept {
    seed = qHashMulti(seed, object.size());
    // The map iterates in key order, so two equal objects feed their members in the same order and
    // get the same hash, whatever order they were filled in.
    for (const auto &[key, member] : object)
        seed = qHashMulti(seed, key, member);
    return seed;
}

} // namespace vorla
