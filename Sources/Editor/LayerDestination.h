#pragma once

#include "Editor/ElementID.h"

#include <QtGlobal>

#include <variant>

namespace vorla {

// Where dropped layers go: into an existing group before the layer at an index, or into a new group inserted
// at a group index. Indexes are not checked here; the builder refuses those out of range.
class LayerDestination {
public:
    // Before the layer at `index` of the group's current list (the moving layers counted); the layer count
    // means at the back.
    struct Group {
        GroupID id;
        qsizetype index = 0;
        friend bool operator==(const Group &, const Group &) = default;
    };
    // A new group at that group index: 0 in front of all groups, the group count behind them.
    struct NewGroup {
        qsizetype index = 0;
        friend bool operator==(const NewGroup &, const NewGroup &) = default;
    };

    static LayerDestination group(const GroupID &id, qsizetype index) { return LayerDestination(Group{id, index}); }
    static LayerDestination newGroup(qsizetype index) { return LayerDestination(NewGroup{index}); }

    // The payload when the destination is of that case, else nullptr.
    const Group *asGroup() const { return std::get_if<Group>(&m_value); }
    const NewGroup *asNewGroup() const { return std::get_if<NewGroup>(&m_value); }

    friend bool operator==(const LayerDestination &, const LayerDestination &) = default;

private:
    explicit LayerDestination(std::variant<Group, NewGroup> value) : m_value(value) {}

    std::variant<Group, NewGroup> m_value;
};

} // namespace vorla
