#pragma once

#include <QHashFunctions>
#include <QList>

namespace vorla {

// A line of a rectangle on the canvas (y down) that selected elements are lined up on.
class Align {
public:
    enum Value { left, center, right, top, middle, bottom };

    constexpr Align(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // In menu order.
    static QList<Align> allCases() { return {left, center, right, top, middle, bottom}; }

    // Whether the line is a constant x (the elements move along x).
    constexpr bool isHorizontal() const { return m_value == left || m_value == center || m_value == right; }

private:
    Value m_value;
};

// Even spacing of selected elements along one axis.
class Distribute {
public:
    enum Value { horizontally, vertically };

    constexpr Distribute(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static QList<Distribute> allCases() { return {horizontally, vertically}; }

private:
    Value m_value;
};

inline size_t qHash(Align align, size_t seed = 0) noexcept {
    return qHashMulti(seed, int(Align::Value(align)));
}

inline size_t qHash(Distribute distribute, size_t seed = 0) noexcept {
    return qHashMulti(seed, int(Distribute::Value(distribute)));
}

} // namespace vorla
