#pragma once

#include <QHashFunctions>
#include <QUuid>

#include <cstddef>
#include <functional>
#include <variant>

namespace vorla {

// A handle on one group, layer or reference of an open document. Identities are made fresh on every
// opening and by the builders of inserting commands; they are never written to any file. The tag keeps
// group, layer and reference identities apart as types, although they share one layout.
template <class Tag> struct Identity {
    QUuid rawValue;

    static Identity fresh() { return Identity{QUuid::createUuid()}; }

    friend bool operator==(const Identity &, const Identity &) = default;
    friend size_t qHash(const Identity &identity, size_t seed = 0) noexcept { return qHash(identity.rawValue, seed); }
};

struct GroupTag;
struct LayerTag;
struct ReferenceTag;

using GroupID = Identity<GroupTag>;
using LayerID = Identity<LayerTag>;
using ReferenceID = Identity<ReferenceTag>;

// Any one element of a document: a group, a layer or a reference, by its identity.
class ElementID {
public:
    enum class Kind { group, layer, reference };

    ElementID(GroupID id) : m_value(id) {}
    ElementID(LayerID id) : m_value(id) {}
    ElementID(ReferenceID id) : m_value(id) {}

    static ElementID group(GroupID id) { return ElementID(id); }
    static ElementID layer(LayerID id) { return ElementID(id); }
    static ElementID reference(ReferenceID id) { return ElementID(id); }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isGroupOrLayer() const { return kind() != Kind::reference; }

    // The identity of the element's own kind; nullptr for the other kinds.
    const GroupID *groupID() const { return std::get_if<GroupID>(&m_value); }
    const LayerID *layerID() const { return std::get_if<LayerID>(&m_value); }
    const ReferenceID *referenceID() const { return std::get_if<ReferenceID>(&m_value); }

    const QUuid &rawValue() const;

    friend bool operator==(const ElementID &, const ElementID &) = default;
    friend size_t qHash(const ElementID &element, size_t seed = 0) noexcept {
        return qHashMulti(seed, static_cast<int>(element.m_value.index()), element.rawValue());
    }

private:
    std::variant<GroupID, LayerID, ReferenceID> m_value;
};

} // namespace vorla

template <class Tag> struct std::hash<vorla::Identity<Tag>> {
    size_t operator()(const vorla::Identity<Tag> &identity) const noexcept { return qHash(identity); }
};

template <> struct std::hash<vorla::ElementID> {
    size_t operator()(const vorla::ElementID &element) const noexcept { return qHash(element); }
};
