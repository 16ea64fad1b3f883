#pragma once

namespace vorla {

// A control that draws its own highlight while a click anywhere on its row would reach it.
class RowTarget {
public:
    virtual ~RowTarget() = default;
    virtual bool isRowTarget() const = 0;
    virtual void setRowTarget(bool target) = 0;
};

} // namespace vorla
