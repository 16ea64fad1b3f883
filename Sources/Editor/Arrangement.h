#pragma once

#include <QHashFunctions>
#include <QList>

namespace vorla {

// A change of stacking order for the selected groups (among all groups) and layers (within their own group).
class Arrangement {
public:
    enum Value {
        forward,  // one place toward the front
        backward, // one place toward the back
        front,    // all the way to the front, keeping their order
        back,     // all the way to the back, keeping their order
    };

    constexpr Arrangement(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // In menu order.
    static QList<Arrangement> allCases() { return {forward, backward, front, back}; }

private:
    Value m_value;
};

inline size_t qHash(Arrangement arrangement, size_t seed = 0) noexcept {
    return qHashMulti(seed, int(Arrangement::Value(arrangement)));
}

} // namespace vorla
